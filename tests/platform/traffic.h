// Records the messages a window procedure receives, and whether each came
// straight from a call (sent) or out of the queue (posted), so a test can
// compare the traffic with a table of what it expects.
#pragma once

#include "platform/user.h"

#include <ostream>
#include <string>
#include <vector>

struct Traffic {
    bool posted;
    UINT message;
    WPARAM wParam;
    bool operator==(const Traffic&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Traffic& t) {
    return os << (t.posted ? "posted " : "sent ") << std::hex << "0x" << t.message << " wParam 0x"
              << t.wParam << std::dec;
}

// The procedure every test window uses: it logs and then passes the message on.
struct TrafficLog {
    static inline std::vector<Traffic> log;
    static inline bool dispatching = false;  // set around DispatchMessage

    static LRESULT CALLBACK_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        log.push_back({dispatching, message, wParam});
        const bool was = dispatching;
        dispatching = false;  // whatever it causes now is sent
        const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        dispatching = was;
        return r;
    }
};

// Runs the loop the way WinMain does, marking dispatched messages as posted.
inline int run_loop(HWND accel_window = nullptr, HACCEL accel = nullptr) {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (accel && TranslateAccelerator(accel_window, accel, &msg)) continue;
        TranslateMessage(&msg);
        TrafficLog::dispatching = true;
        DispatchMessage(&msg);
        TrafficLog::dispatching = false;
    }
    return static_cast<short>(msg.wParam);
}
