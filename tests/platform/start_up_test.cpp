// What the start-up settles before the toolkit runs, and how it ends when the
// window system goes: which session bus the toolkit may use, and the one
// line and status 1 for a display lost in any of the toolkit's wordings.
#include "common/display_loss.h"
#include "common/session_bus.h"

#include <QtGlobal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An environment variable set for one test and put back after it.
class EnvSaved {
public:
    explicit EnvSaved(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) value_ = v;
    }
    ~EnvSaved() {
        if (value_) setenv(name_, value_->c_str(), 1);
        else unsetenv(name_);
    }
    void set(const std::optional<std::string>& value) const {
        if (value) setenv(name_, value->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

struct BusCase {
    const char* name;
    std::optional<std::string> address;  // DBUS_SESSION_BUS_ADDRESS; nullopt: unset
    bool runtime_bus;                    // a bus socket in $XDG_RUNTIME_DIR
    std::optional<std::string> after;    // what the toolkit then reads
};

void PrintTo(const BusCase& c, std::ostream* os) { *os << c.name; }

class SessionBus : public ::testing::TestWithParam<BusCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zidodi-bus-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (socket_ >= 0) close(socket_);
        fs::remove_all(dir_);
    }
    void listen_at(const fs::path& path) {
        socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(path.string().size(), sizeof addr.sun_path);
        path.string().copy(addr.sun_path, sizeof addr.sun_path - 1);
        ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(listen(socket_, 1), 0);
    }
    fs::path dir_;
    int socket_ = -1;
    EnvSaved address_{"DBUS_SESSION_BUS_ADDRESS"};
    EnvSaved runtime_{"XDG_RUNTIME_DIR"};
};

TEST_P(SessionBus, NoBusOfOurOwn) {
    const BusCase& c = GetParam();
    runtime_.set(dir_.string());
    if (c.runtime_bus) listen_at(dir_ / "bus");
    address_.set(c.address);
    platform::qt::use_no_new_session_bus(nullptr);
    const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, c.after);
}

const BusCase kBuses[] = {
    {"NoneAnywhere", std::nullopt, false, "disabled:"},
    {"AnEmptyAddressIsNone", "", false, "disabled:"},
    {"TheDesktopsAddressIsKept", "unix:path=/run/user/1000/bus", false, "unix:path=/run/user/1000/bus"},
    // The library finds the runtime folder's bus itself when no address is set.
    {"TheRuntimeFoldersBus", std::nullopt, true, std::nullopt},
    {"AnEmptyAddressLeavesTheRuntimeFoldersBus", "", true, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Sessions, SessionBus, ::testing::ValuesIn(kBuses),
                         [](const auto& info) { return std::string(info.param.name); });

struct LossCase {
    const char* name;
    QtMsgType type;
    const char* message;  // as the toolkit words it
    const char* line;     // the program's one line
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class DisplayLost : public ::testing::TestWithParam<LossCase> {};

// In a child forked from this process: the line is all it prints from
// then on, and its status is 1.
TEST_P(DisplayLost, OneLineAndStatusOne) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const LossCase& c = GetParam();
    EXPECT_EXIT(
        {
            setenv("WAYLAND_DISPLAY", "wayland-gone", 1);
            setenv("DISPLAY", ":97", 1);
            platform::qt::hold_start_up_messages("zidodi");
            platform::qt::end_on_lost_display();
            if (c.type == QtFatalMsg) qFatal("%s", c.message);
            else qWarning("%s", c.message);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), ::testing::Eq(std::string("zidodi: ") + c.line + "\n"));
}

const LossCase kLosses[] = {
    {"WaylandBroke", QtFatalMsg, "The Wayland connection broke. Did the Wayland compositor die?",
     "lost the connection to the Wayland display \"wayland-gone\""},
    {"WaylandFatalError", QtFatalMsg, "The Wayland connection experienced a fatal error: Protocol error",
     "lost the connection to the Wayland display \"wayland-gone\""},
    {"X11Broke", QtWarningMsg, "The X11 connection broke (error 1). Did the X11 server die?",
     "lost the connection to the display \":97\""},
    {"AnyOtherFatalMessage", QtFatalMsg, "QXcbConnection: XCB error\nsecond line",
     "the window system failed (QXcbConnection: XCB error)"},
};

INSTANTIATE_TEST_SUITE_P(Wordings, DisplayLost, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
