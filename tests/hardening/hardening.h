// Shared pieces of the hardening tests: the program run in-process on the
// offscreen platform (the GUI fixture), zidodi-quotes run as its own process
// in the same folder, and collections built to order.
#pragma once

#include "gui_fixture.h"
#include "../tool/run_tool.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hardening {

// A collection the tool calls sound: quotes 0 to 102, quote k being
// "<eol>Quote k.<eol>" (quote 0 loses its first byte, as always).
std::string sound(const std::string& eol = "\n");

// A clock second at which the random draw gives quote num (0 to 102).
std::time_t second_drawing(int num);

// Runs the hook once, right before the next read() the store makes of the
// file at path, that is after the load has asked the file's size. Used to
// make a file grow or shrink at exactly that moment.
void before_next_read(const std::filesystem::path& path, std::function<void()> hook);

// The test binary itself, or the tool, for runs under another user: copies
// in a fresh folder anyone may enter.
std::string shared_copy(const std::string& program, const std::string& as_name);

// The unprivileged account to run as, or empty when there is none.
struct Account {
    unsigned uid = 0;
    unsigned gid = 0;
    bool found = false;
};
Account unprivileged_account();

}  // namespace hardening

class Hardening : public GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder the program runs in: the one place a collection is found.
    std::filesystem::path here() const { return here_; }
    // zidodi-quotes with args, in this folder, finding what the program finds.
    tool_test::ToolRun tool(const std::vector<std::string>& args) const;
    // Runs WinMain with the clock at second s, returning its exit status.
    int run_at(std::time_t s, std::vector<std::function<void()>> steps);

private:
    std::filesystem::path here_;
    std::string tool_;
    std::vector<std::string> env_;
};
