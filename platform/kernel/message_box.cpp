// The message-box front: every box goes to the presenter the program
// installed. Without one (the command-line tool), a box is a line on
// standard error, "caption: text".
#include "platform/kernel.h"

#include <cstdio>
#include <utility>

namespace {

MessageBoxPresenter& presenter() {
    static MessageBoxPresenter current;
    return current;
}

int print_on_stderr(const MessageBoxRequest& request) {
    const std::string caption = request.caption.value_or(kDefaultMessageBoxTitle);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), request.text.c_str());
    std::fflush(stderr);
    return IDOK;
}

}  // namespace

MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter next) {
    return std::exchange(presenter(), std::move(next));
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MessageBoxRequest request{owner, text ? text : "", std::nullopt, type};
    if (caption) request.caption = caption;
    // A copy, so a presenter may replace itself while its box is up.
    const MessageBoxPresenter show = presenter();
    return show ? show(request) : print_on_stderr(request);
}
