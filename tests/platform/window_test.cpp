// Windows and classes: the frame the layer assumes, the fault switches,
// stale handles, and the resources an instance finds.
#include "fake_backend.h"
#include "res/KIRVAD.h"
#include "res/resources.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Sets up an instance over zidodi's resources, a class description and a fake toolkit, then checks
// the window calls from both sides: what they answer, and what reached the toolkit. The fixture
// only fills in the class; a test registers it before make() can give a window. Googletest builds
// a new fixture for each test, so the counts and recorded lists in the fake can be compared with
// exact numbers.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        instance = platform::create_instance(zidodi_resources);
        wc.lpfnWndProc = TrafficLog::CALLBACK_proc;
        wc.hInstance = instance;
        wc.lpszClassName = "ZIDODI";
        wc.lpszMenuName = "ZIDODI";
        wc.hIcon = LoadIcon(instance, "ZIDODI");
        // A class brush may be a system colour index plus one, so that index 0 differs from no
        // brush; the first test expects plain COLOR_WINDOW to reach the toolkit.
        wc.hbrBackground = colour_brush(COLOR_WINDOW + 1);
    }
    // Returns null instead of asserting, because the refusal tests need that result. The default
    // style lacks WS_VISIBLE, so the window starts hidden.
    HWND make(DWORD style = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) {
        return CreateWindow("ZIDODI", "KIRVA", style, 122, 100, 398, 228, nullptr, nullptr, instance, nullptr);
    }
    FakeBackend fake;
    HINSTANCE instance = nullptr;
    WNDCLASS wc{};
};

// Outer size as asked; the client area is that less a 1-pixel border each
// side, a caption of the font height + 4 and the menu bar.
TEST_F(WindowTest, ClientAreaIsTheOuterSizeLessTheAssumedFrame) {
    ASSERT_NE(RegisterClass(&wc), 0);
    fake.menu_height = 21;
    HWND hwnd = make();
    ASSERT_NE(hwnd, nullptr);
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(outer.left, 122);
    EXPECT_EQ(outer.right - outer.left, 398);
    EXPECT_EQ(outer.bottom - outer.top, 228);
    EXPECT_EQ(client.right, 398 - 2);
    // The caption takes 20, a font height of 16 plus 4, so 185 pixels are left.
    EXPECT_EQ(client.bottom, 228 - 2 - 20 - 21);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 123);
    EXPECT_EQ(origin.y, 100 + 1 + 20 + 21);

    ASSERT_EQ(fake.created.size(), 1u);
    const platform::WindowSetup& s = fake.created[0];
    EXPECT_EQ(s.title, "KIRVA");
    EXPECT_EQ(s.frame.left, 123);
    // The frame given to the toolkit leaves out border and caption but keeps the menu bar: its top
    // is 100 + 1 + 20 = 121, and its height of 206 is the client's 185 plus the menu's 21.
    EXPECT_EQ(s.frame.top, 121);
    EXPECT_EQ(s.frame.right - s.frame.left, 396);
    EXPECT_EQ(s.frame.bottom - s.frame.top, 228 - 2 - 20);
    ASSERT_NE(s.menu, nullptr);
    ASSERT_EQ(s.menu->popups.size(), 1u);
    EXPECT_STREQ(s.menu->popups[0].text, "&Help");
    ASSERT_EQ(s.menu->popups[0].items.size(), 4u);
    EXPECT_STREQ(s.menu->popups[0].items[3].text, "&Close\tshift+ESC");
    EXPECT_EQ(s.menu->popups[0].items[3].id, IDM_CLOSE);
    ASSERT_NE(s.icon, nullptr);
    EXPECT_EQ(s.background_colour, COLOR_WINDOW);
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "created hidden";
}

TEST_F(WindowTest, MoveWindowKeepsTheFrameAndMovesTheClientArea) {
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND hwnd = make();
    MoveWindow(hwnd, 10, 10, 200, 100, FALSE);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 198);
    // Reads the fake's own menu height, since this test does not set one.
    EXPECT_EQ(client.bottom, 100 - 2 - 20 - fake.menu_height);
    ASSERT_EQ(fake.placed.size(), 1u);
    EXPECT_EQ(fake.placed[0].left, 11);
    ASSERT_EQ(fake.placed_outer.size(), 1u) << "the toolkit is told the whole window's place too";
    const RECT outer = fake.placed_outer[0];
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 10);
    // Right and bottom are edges, not sizes: 10 + 200 and 10 + 100.
    EXPECT_EQ(outer.right, 210);
    EXPECT_EQ(outer.bottom, 110);
    EXPECT_EQ(fake.invalidations, 0) << "no repaint asked";
}

TEST_F(WindowTest, ARefusedRegistrationOrWindowLeavesNothingBehind) {
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0) << "a class is registered once";
    fake.refuse_windows = true;
    EXPECT_EQ(make(), nullptr);
    // The fake records a request even when it refuses it, so this counts requests, not windows.
    EXPECT_EQ(fake.created.size(), 1u) << "the toolkit was asked";
    EXPECT_EQ(platform::window_count(), 0) << "no window is left in the table";
    fake.refuse_windows = false;
    // Neither the second registration nor the refused window spoiled the class: it still makes
    // windows.
    EXPECT_NE(make(), nullptr);
}

TEST_F(WindowTest, ToolkitRefusalAndUnknownClassGiveNoWindow) {
    ASSERT_NE(RegisterClass(&wc), 0);
    fake.refuse_windows = true;
    EXPECT_EQ(make(), nullptr);
    fake.refuse_windows = false;
    // The refusal is switched off first, so only the unknown class name can account for the null.
    EXPECT_EQ(CreateWindow("NOSUCH", "", 0, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr), nullptr);
}

TEST_F(WindowTest, UnregisterThenRegisterAgain) {
    ASSERT_NE(RegisterClass(&wc), 0);
    // Class names match without regard to case. The next call uses the registered spelling, so it
    // fails because the class is gone, not because of its case.
    EXPECT_TRUE(UnregisterClass("zidodi", instance));
    EXPECT_FALSE(UnregisterClass("ZIDODI", instance));
    EXPECT_NE(RegisterClass(&wc), 0);
}

TEST_F(WindowTest, StaleHandleFindsNothing) {
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND first = make();
    ASSERT_TRUE(DestroyWindow(first));
    // Made only after the first is destroyed, when a freed handle value could be given out again.
    HWND second = make();
    EXPECT_NE(first, second) << "handles are not reused";
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_EQ(SendMessage(first, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(second));
    // The second DestroyWindow on the stale handle never reached the toolkit, or this would be 2.
    EXPECT_EQ(fake.destroyed, 1);
}

TEST_F(WindowTest, ShowAndUpdatePaintOnlyWhatIsVisibleAndInvalid) {
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND hwnd = make();
    UpdateWindow(hwnd);
    EXPECT_EQ(fake.paints_now, 0) << "hidden";
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    EXPECT_EQ(fake.paints_now, 1);
    ShowWindow(hwnd, SW_MINIMIZE);
    // Invalidated again so that there is something to paint; being minimised is then the only
    // reason left for the count to stay at 1.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    EXPECT_EQ(fake.paints_now, 1) << "minimised";
    EXPECT_TRUE(IsIconic(hwnd));
}

struct StringCase {
    UINT id;
    int buffer;
    const char* expected;
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << "string " << c.id << " into " << c.buffer << " bytes"; }

class LoadStringTest : public WindowTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(LoadStringTest, CopiesUpToTheBuffer) {
    char buffer[128];
    // Filled with non-zero bytes so that the terminating NUL has to come from LoadString, even for
    // the empty result.
    std::memset(buffer, 'x', sizeof buffer);
    const StringCase& c = GetParam();
    const int n = LoadString(instance, c.id, buffer, c.buffer);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
}

// The 7-byte case leaves room for six characters and the NUL, so "Window" comes back with a count
// of 6. Id 3 names no string and gives an empty one with a count of 0.
INSTANTIATE_TEST_SUITE_P(Strings, LoadStringTest,
                         ::testing::Values(StringCase{IDS_REGISTER_FAILED, 128, "Error registering window class"},
                                           StringCase{IDS_CREATE_FAILED, 128, "Window creation failed!"},
                                           StringCase{IDS_CREATE_FAILED, 7, "Window"},
                                           StringCase{3, 128, ""}));

TEST_F(WindowTest, IconsAndTablesAreFoundByName) {
    EXPECT_NE(LoadIcon(instance, "ZIDODI"), nullptr);
    EXPECT_NE(LoadIcon(instance, "MyIcon"), nullptr);
    EXPECT_EQ(LoadIcon(instance, "NOICON"), nullptr);
    // An icon can also be asked for by number; 100 matches none here.
    EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(100)), nullptr);
    EXPECT_NE(LoadAccelerators(instance, "ZIDODI"), nullptr);
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadString(nullptr, 1, nullptr, 0), 0);
}

}  // namespace
