// The accelerator table turns a key into a command only when the shift
// state matches the entry exactly and only for a key-down.
#include "fake_backend.h"
#include "res/KIRVAD.h"
#include "res/resources.h"
#include "traffic.h"

#include <gtest/gtest.h>

namespace {

// One case is one key event: it goes in through platform::on_key, comes back out of GetMessage and
// is offered to TranslateAccelerator. The return value and the traffic log must then agree on
// whether a command came of it.
struct KeyCase {
    const char* name;
    UINT vk;
    BYTE modifiers;
    bool key_up;
    int command;  // 0: not translated
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class AcceleratorTest : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        TrafficLog::log.clear();
        instance = platform::create_instance(zidodi_resources);
        WNDCLASS wc{};
        wc.lpfnWndProc = TrafficLog::CALLBACK_proc;
        wc.hInstance = instance;
        wc.lpszClassName = "ACCELTEST";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd = CreateWindow("ACCELTEST", "T", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr);
        accel = LoadAccelerators(instance, "zidodi");  // names match without regard to case
        ASSERT_NE(accel, nullptr);
        // Creating the window may already have reached the window procedure. Clearing again leaves
        // only what the key itself causes, which the tests compare as a whole.
        TrafficLog::log.clear();
    }
    // Constructed before SetUp runs, so the window is created on this backend; its destructor
    // resets the windows and puts the previous backend back.
    FakeBackend fake;
    HINSTANCE instance = nullptr;
    HWND hwnd = nullptr;
    HACCEL accel = nullptr;
};

TEST_P(AcceleratorTest, TranslatesOnlyAnExactMatch) {
    const KeyCase& k = GetParam();
    // on_key wants to know whether the key is down, hence the negation of key_up.
    platform::on_key(hwnd, !k.key_up, k.vk, false, k.modifiers);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    const int handled = TranslateAccelerator(hwnd, accel, &msg);
    if (k.command) {
        EXPECT_NE(handled, 0);
        const std::vector<Traffic> expected{{false, WM_COMMAND, static_cast<WPARAM>(k.command)}};
        // The whole log is compared, so a second command or a stray message fails as well.
        EXPECT_EQ(TrafficLog::log, expected);
    } else {
        EXPECT_EQ(handled, 0);
        EXPECT_TRUE(TrafficLog::log.empty());
    }
}

// Near misses surround each hit: Shift+Esc closes, while Esc alone (a modifier too few) and
// Ctrl+Shift+Esc (one too many) must both give 0.
const KeyCase kKeys[] = {
    {"F1", VK_F1, 0, false, IDM_ABOUT},
    {"F2", VK_F2, 0, false, IDM_ANOTHERQUOTE},
    {"F3", VK_F3, 0, false, IDM_SEARCH},
    {"ShiftEsc", VK_ESCAPE, platform::kModShift, false, IDM_CLOSE},
    {"EscAlone", VK_ESCAPE, 0, false, 0},
    {"CtrlShiftEsc", VK_ESCAPE, platform::kModShift | platform::kModControl, false, 0},
    {"ShiftF2", VK_F2, platform::kModShift, false, 0},
    {"CtrlF2", VK_F2, platform::kModControl, false, 0},
    {"AltF1", VK_F1, platform::kModAlt, false, 0},
    {"F2Released", VK_F2, 0, true, 0},
    {"F4", VK_F4, 0, false, 0},
    {"CtrlC", 'C', platform::kModControl, false, IDM_COPY},
    {"CtrlInsert", VK_INSERT, platform::kModControl, false, IDM_COPY},
    {"CAlone", 'C', 0, false, 0},
    {"CtrlShiftC", 'C', platform::kModShift | platform::kModControl, false, 0},
    {"ShiftInsert", VK_INSERT, platform::kModShift, false, 0},
    {"CtrlCReleased", 'C', platform::kModControl, true, 0},
};

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Zidodi, AcceleratorTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// The shift state is the one that came with the key, not the one of
// whatever was taken from the queue before it.
TEST_F(AcceleratorTest, ShiftStateTravelsWithItsKey) {
    // Both keys are queued before either is read, so the two states can differ only if each is
    // stored with its message.
    platform::on_key(hwnd, true, VK_ESCAPE, false, platform::kModShift);
    platform::on_key(hwnd, true, VK_ESCAPE, false, 0);
    MSG first, second;
    ASSERT_TRUE(GetMessage(&first, nullptr, 0, 0));
    ASSERT_TRUE(GetMessage(&second, nullptr, 0, 0));
    EXPECT_EQ(TranslateAccelerator(hwnd, accel, &second), 0);
    // Negative means down. Escape is down and Shift is not, as the second message had it, although
    // the first came with Shift.
    EXPECT_LT(GetKeyState(VK_ESCAPE), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

}  // namespace
