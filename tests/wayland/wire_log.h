// The messages that went to the compositor, read by the one protocol-log
// reader the tests share (tests/harness/wayland_log.py, which knows each
// libwayland's way of writing them), run beside the test: a question a
// line, an answer a line. The log is the one tests/harness/wire_run.py names.
#pragma once

#include <QGuiApplication>
#include <QProcess>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <string>

class WireLog {
public:
    static WireLog& get() {
        static WireLog log;
        return log;
    }
    std::string ask(const std::string& question) {
        if (reader_.state() != QProcess::Running) return {};
        reader_.write((question + "\n").c_str());
        reader_.waitForBytesWritten(10000);
        while (!reader_.canReadLine())
            if (!reader_.waitForReadyRead(10000)) return {};
        return reader_.readLine().trimmed().toStdString();
    }
    bool yes(const std::string& question) { return ask(question) == "1"; }

private:
    WireLog() {
        const char* log = std::getenv("ZIDODI_WIRE_LOG");
        const char* reader = std::getenv("ZIDODI_WIRE_READER");
        reader_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader_.start("/usr/bin/python3", {"-B", reader ? reader : ZIDODI_WIRE_READER, "serve", log ? log : ""});
        reader_.waitForStarted(10000);
    }
    ~WireLog() {
        reader_.closeWriteChannel();
        reader_.waitForFinished(10000);
    }
    QProcess reader_;
};

// The id on the wire of one of the window's objects ("surface",
// "xdg_toplevel"), 0 if it has none.
inline uint32_t wire_id(const char* resource, QWindow* window) {
    void* p = QGuiApplication::platformNativeInterface()->nativeResourceForWindow(resource, window);
    return p ? wl_proxy_get_id(static_cast<wl_proxy*>(p)) : 0;
}
