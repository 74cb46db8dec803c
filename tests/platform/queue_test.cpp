// The one message queue: order, sent against posted, the quit message, and
// that an empty queue waits in the toolkit instead of spinning.
#include "fake_backend.h"
#include "traffic.h"

#include <gtest/gtest.h>

namespace {

// Checks the message queue and the platform's input entry points against a fake toolkit. The
// fixture registers a class whose procedure records each message in the static TrafficLog::log,
// and make_window empties that log once the window exists. Table cases cause something on a shown
// window, let a fake event post the quit, and compare the log after run_loop, which marks what it
// dispatches as posted. The other tests mostly call GetMessage themselves and look at the order
// taken, the number left queued and the fake's counters.
const ResourceModule kNoResources{"TEST", {}, {}, {}, {}, {}};
// A click's wParam bits for the keys held.
constexpr WPARAM kClickShift = 0x0004;
// The bits combine: Shift and Ctrl held together give 0x0004 | 0x0008 = 0x000C.
constexpr WPARAM kClickCtrl = 0x0008;

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is static and outlives a test, so entries left by the previous one must go
        // first.
        TrafficLog::log.clear();
        instance = platform::create_instance(kNoResources);
        WNDCLASS wc{};
        wc.lpfnWndProc = TrafficLog::CALLBACK_proc;
        wc.hInstance = instance;
        wc.lpszClassName = "TESTWINDOW";
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its class.
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    // Creation itself sends WM_CREATE, WM_SIZE and WM_MOVE to the procedure; clearing the log
    // afterwards keeps them out of a test's expectations. The result is not checked for null here.
    HWND make_window() {
        HWND hwnd = CreateWindow("TESTWINDOW", "T", WS_CAPTION | WS_SYSMENU, 10, 20, 300, 200, nullptr,
                                 nullptr, instance, nullptr);
        TrafficLog::log.clear();
        return hwnd;
    }

    FakeBackend fake;
    HINSTANCE instance = nullptr;
};

// Menu choices share the queue with PostMessage, so on_menu_command's 3 comes out after 1 and 2.
// The quit then ends the loop with its code 5 in wParam.
TEST_F(QueueTest, PostedMessagesComeOutInOrderOfPostingAndQuitEndsTheLoop) {
    HWND a = make_window();
    HWND b = make_window();
    PostMessage(a, WM_COMMAND, 1, 0);
    PostMessage(b, WM_COMMAND, 2, 0);
    platform::on_menu_command(a, 3);
    PostQuitMessage(5);
    PostMessage(a, WM_COMMAND, 4, 0);  // after the quit: never taken

    MSG msg;
    std::vector<std::pair<HWND, WPARAM>> order;
    while (GetMessage(&msg, nullptr, 0, 0)) order.emplace_back(msg.hwnd, msg.wParam);

    const std::vector<std::pair<HWND, WPARAM>> expected{{a, 1}, {b, 2}, {a, 3}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5);
    // The one message left is command 4, queued behind the quit.
    EXPECT_EQ(platform::test::queued_message_count(), 1);
    EXPECT_EQ(fake.waits, 0) << "a full queue never waits";
}

TEST_F(QueueTest, FilteredGetMessageTakesTheFirstMatchAndLeavesTheRestInOrder) {
    HWND a = make_window();
    HWND b = make_window();
    PostMessage(a, WM_COMMAND, 1, 0);
    PostMessage(b, WM_COMMAND, 2, 0);
    PostMessage(a, WM_LBUTTONDOWN, 3, 0);
    MSG msg;
    // The window filter passes over a's command 1 and takes b's 2. The message range below then
    // takes the click 3, although 1 is older, and the unfiltered call finds 1 still waiting.
    ASSERT_TRUE(GetMessage(&msg, b, 0, 0));
    EXPECT_EQ(msg.wParam, 2);
    ASSERT_TRUE(GetMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP));
    EXPECT_EQ(msg.wParam, 3);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1);
    // The quit message matches every filter, so a filtered loop still ends.
    PostMessage(a, WM_COMMAND, 4, 0);
    PostQuitMessage(6);
    // Should the quit message be passed over, the wait ends the call anyway.
    fake.events.push_back([&] {
        ADD_FAILURE() << "the quit message was passed over";
        PostMessage(b, WM_LBUTTONDOWN, 0, 0);
    });
    EXPECT_FALSE(GetMessage(&msg, b, WM_LBUTTONDOWN, WM_LBUTTONUP));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 6);
    // Taking the quit uses it up: this call returns true with command 4, which was queued before
    // the quit but matched neither b nor the mouse range.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 4);
}

// What reaches the window procedure, and how, for each thing that happens.
struct TrafficCase {
    const char* name;
    std::function<void(HWND)> cause;
    // Compared whole and in order, so an extra message fails as surely as a missing one. Each
    // entry holds whether it was posted, the message and its wParam; lParam is not recorded.
    std::vector<Traffic> expected;
};

void PrintTo(const TrafficCase& c, std::ostream* os) { *os << c.name; }

class TrafficTest : public QueueTest, public ::testing::WithParamInterface<TrafficCase> {};

TEST_P(TrafficTest, MatchesTheTable) {
    HWND hwnd = make_window();
    ShowWindow(hwnd, SW_SHOW);
    // Drops whatever showing the window sent, so the table holds just the effects of cause.
    TrafficLog::log.clear();
    GetParam().cause(hwnd);
    // Fake events run when GetMessage finds the queue empty and waits. A quit posted directly
    // would stand ahead of messages that handling the earlier ones adds, such as the WM_CHAR made
    // from a key-down.
    fake.events.push_back([] { PostQuitMessage(0); });  // once everything is handled
    EXPECT_EQ(run_loop(), 0);
    EXPECT_EQ(TrafficLog::log, GetParam().expected);
}

const TrafficCase kTraffic[] = {
    {"KeysArePosted",
     [](HWND h) {
         platform::on_key(h, true, VK_F2, false, 0);
         platform::on_key(h, false, VK_F2, false, 0);
     },
     {{true, WM_KEYDOWN, VK_F2}, {true, WM_KEYUP, VK_F2}}},
    {"LettersAlsoGiveACharacter",
     [](HWND h) { platform::on_key(h, true, 'Q', false, platform::kModShift); },
     {{true, WM_KEYDOWN, 'Q'}, {true, WM_CHAR, 'Q'}}},
    {"AltMakesSystemKeys",
     [](HWND h) { platform::on_key(h, true, VK_F1, false, platform::kModAlt); },
     {{true, WM_SYSKEYDOWN, VK_F1}}},
    {"AltLetterGivesASystemCharacter",
     [](HWND h) { platform::on_key(h, true, 'Q', false, platform::kModAlt); },
     {{true, WM_SYSKEYDOWN, 'Q'}, {true, WM_SYSCHAR, 'q'}}},
    {"F10IsTheSystemsMenuKey",
     [](HWND h) {
         // Both keys are queued before the loop starts, yet SC_KEYMENU appears between them: it is
         // sent while the key-down is being handled. CALLBACK_proc clears the dispatching mark
         // around DefWindowProc, so it is logged as sent.
         platform::on_key(h, true, VK_F10, false, 0);
         platform::on_key(h, false, VK_F10, false, 0);
     },
     {{true, WM_SYSKEYDOWN, VK_F10}, {false, WM_SYSCOMMAND, SC_KEYMENU}, {true, WM_SYSKEYUP, VK_F10}}},
    {"F10WithShiftOrCtrlIsNoMenuKey",
     [](HWND h) {
         platform::on_key(h, true, VK_F10, false, platform::kModShift);
         platform::on_key(h, true, VK_F10, false, platform::kModControl);
     },
     {{true, WM_SYSKEYDOWN, VK_F10}, {true, WM_SYSKEYDOWN, VK_F10}}},
    {"MenuChoiceIsPostedAsCommand", [](HWND h) { platform::on_menu_command(h, 1100); },
     {{true, WM_COMMAND, 1100}}},
    {"ClicksArePosted",
     [](HWND h) {
         // The button pressed adds no bit of its own to wParam; with no keys held it is 0.
         platform::on_mouse_button(h, WM_LBUTTONDOWN, 5, 6, 0);
         platform::on_mouse_button(h, WM_LBUTTONUP, 5, 6, 0);
     },
     {{true, WM_LBUTTONDOWN, 0}, {true, WM_LBUTTONUP, 0}}},
    {"ClicksCarryShiftAndCtrl",
     [](HWND h) {
         platform::on_mouse_button(h, WM_LBUTTONDOWN, 5, 6, platform::kModShift);
         platform::on_mouse_button(h, WM_RBUTTONDOWN, 5, 6, platform::kModControl);
         platform::on_mouse_button(h, WM_LBUTTONDBLCLK, 5, 6, platform::kModShift | platform::kModControl);
     },
     {{true, WM_LBUTTONDOWN, kClickShift}, {true, WM_RBUTTONDOWN, kClickCtrl},
      {true, WM_LBUTTONDBLCLK, kClickShift | kClickCtrl}}},
    {"TitleBarCloseIsSentAndDestroys", [](HWND h) { platform::on_close_request(h); },
     {{false, WM_SYSCOMMAND, SC_CLOSE}, {false, WM_CLOSE, 0}, {false, WM_DESTROY, 0}}},
    {"MinimiseAndRestoreAreSent",
     [](HWND h) {
         platform::on_minimized(h);
         platform::on_minimized(h);  // already minimised: nothing more
         platform::on_restored(h);
     },
     {{false, WM_SYSCOMMAND, SC_MINIMIZE},
      {false, WM_SIZE, SIZE_MINIMIZED},
      {false, WM_SYSCOMMAND, SC_RESTORE},
      {false, WM_SIZE, SIZE_RESTORED}}},
    {"SendMessageCallsAtOncePostMessageWaits",
     [](HWND h) {
         // Posted first but logged second: SendMessage runs the procedure before it returns, while
         // command 1 waits for run_loop.
         PostMessage(h, WM_COMMAND, 1, 0);
         SendMessage(h, WM_COMMAND, 2, 0);
     },
     {{false, WM_COMMAND, 2}, {true, WM_COMMAND, 1}}},
    {"PostedToADestroyedWindowIsDropped",
     [](HWND h) {
         // This command is accepted but still queued when the window goes, and it must not reach
         // the procedure later. The loop ends through the fake's quit event, not through the
         // destruction.
         PostMessage(h, WM_COMMAND, 1, 0);
         DestroyWindow(h);
         EXPECT_FALSE(PostMessage(h, WM_COMMAND, 2, 0));
     },
     {{false, WM_DESTROY, 0}}},
};

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Queue, TrafficTest, ::testing::ValuesIn(kTraffic),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu key reaches the toolkit as the window's own: F10 alone, not with
// Shift or Ctrl.
TEST_F(QueueTest, F10AloneHandsTheKeyboardToTheWindowsMenuBar) {
    HWND hwnd = make_window();
    ShowWindow(hwnd, SW_SHOW);
    // The presses with Shift and Ctrl come first; if either entered the menu, the list below would
    // hold more than one handle.
    platform::on_key(hwnd, true, VK_F10, false, platform::kModShift);
    platform::on_key(hwnd, true, VK_F10, false, platform::kModControl);
    platform::on_key(hwnd, true, VK_F10, false, 0);
    fake.events.push_back([] { PostQuitMessage(0); });
    EXPECT_EQ(run_loop(), 0);
    EXPECT_EQ(fake.menus_entered, std::vector<HWND>{hwnd});
}

TEST_F(QueueTest, CreateWindowSendsCreateSizeMoveAndQueuesNothing) {
    // Calls CreateWindow directly because make_window would clear the very messages checked here.
    HWND hwnd = CreateWindow("TESTWINDOW", "T", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, instance,
                             nullptr);
    ASSERT_NE(hwnd, nullptr);
    const std::vector<Traffic> expected{{false, WM_CREATE, 0}, {false, WM_SIZE, SIZE_RESTORED}, {false, WM_MOVE, 0}};
    EXPECT_EQ(TrafficLog::log, expected);
    EXPECT_EQ(platform::test::queued_message_count(), 0);
}

// An empty queue waits in the toolkit once per event, never polling: the
// third event is the key that ends the wait.
TEST_F(QueueTest, EmptyQueueWaitsInTheToolkitWithoutPolling) {
    HWND hwnd = make_window();
    fake.events.push_back([] {});
    fake.events.push_back([] {});
    // The two empty events queue nothing, so GetMessage waits again after each; this third one
    // supplies the key, which makes three waits.
    fake.events.push_back([hwnd] { platform::on_key(hwnd, true, VK_F3, false, 0); });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(fake.waits, 3);
    EXPECT_EQ(fake.polls, 0);
    EXPECT_GE(fake.wakes, 1) << "posting wakes a wait in progress";
}

// A nested loop (a modal dialog's) takes from the same queue; what it does
// not handle before its end is left to the outer loop in order.
TEST_F(QueueTest, NestedLoopSharesTheQueue) {
    HWND hwnd = make_window();
    bool inner_done = false;
    std::vector<WPARAM> inner, outer;
    PostMessage(hwnd, WM_COMMAND, 1, 0);
    PostMessage(hwnd, WM_COMMAND, 2, 0);
    PostMessage(hwnd, WM_COMMAND, 3, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    outer.push_back(msg.wParam);
    // The flag is tested before GetMessage. The other way round, the inner loop would take command
    // 3 after finishing with 2, and the outer loop would miss it.
    while (!inner_done && GetMessage(&msg, nullptr, 0, 0)) {
        inner.push_back(msg.wParam);
        inner_done = msg.wParam == 2;
    }
    PostQuitMessage(0);
    while (GetMessage(&msg, nullptr, 0, 0)) outer.push_back(msg.wParam);
    EXPECT_EQ(inner, (std::vector<WPARAM>{2}));
    EXPECT_EQ(outer, (std::vector<WPARAM>{1, 3}));
}

TEST_F(QueueTest, WithoutAToolkitAnEmptyQueueEndsTheLoop) {
    platform::Backend* mine = platform::set_backend(nullptr);
    MSG msg;
    // With no backend there is nothing to wait in, so GetMessage reports a quit nobody posted. The
    // checks are EXPECT, not ASSERT, so a failure still reaches the line that puts the fake back.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    platform::set_backend(mine);
}

}  // namespace
