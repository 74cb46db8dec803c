// The one backend the window services show their windows through: start-up
// sets it before the first window is made, and a test may put its own in
// its place for a while.
#include "platform/backend.h"

namespace platform {
namespace {

Backend* current_backend = nullptr;

}  // namespace

Backend* set_backend(Backend* next) {
    Backend* previous = current_backend;
    current_backend = next;
    return previous;
}

Backend* backend() { return current_backend; }

}  // namespace platform
