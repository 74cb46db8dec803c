// Preloaded (LD_PRELOAD) into any Wayland client, ours or another toolkit's,
// to time its start-up the same way: at its first commit of a surface that
// has been given a buffer, the moment it hands the compositor its first
// frame, it prints "painted NS 0 0" (CLOCK_MONOTONIC, ns) on standard
// output, as the start-up harness does, and ends with status 0.
//
// Every request a client sends goes through wl_proxy_marshal_flags (the
// code wayland-scanner makes since libwayland 1.20) or its array form. The
// variadic one is passed on with as many word-sized arguments as a request
// can carry; on x86-64 each argument, pointer or integer, takes one such
// word, and the real function reads only those the request has.
#include <wayland-client-core.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#if !defined(__x86_64__)
#error "the argument passing assumes x86-64"
#endif

namespace {

constexpr uint32_t kAttach = 1;  // wl_surface requests, in the order of the core protocol
constexpr uint32_t kCommit = 6;

wl_proxy* given_buffer = nullptr;  // the last surface a buffer was attached to

void report_and_end() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "painted %lld 0 0\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (write(STDOUT_FILENO, line, static_cast<size_t>(n)) != n) _exit(3);
    _exit(0);
}

void note(wl_proxy* proxy, uint32_t opcode, const void* first_argument) {
    if (std::strcmp(wl_proxy_get_class(proxy), "wl_surface") != 0) return;
    if (opcode == kAttach && first_argument) given_buffer = proxy;
    else if (opcode == kCommit && proxy == given_buffer) report_and_end();
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

wl_proxy* wl_proxy_marshal_array_flags(wl_proxy* proxy, uint32_t opcode, const wl_interface* interface,
                                       uint32_t version, uint32_t flags, wl_argument* args) {
    using Fn = wl_proxy* (*)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t, wl_argument*);
    static const Fn next = real<Fn>("wl_proxy_marshal_array_flags");
    // A commit ends the process once it is queued; the others go on.
    const bool commit = opcode == kCommit;
    if (!commit) note(proxy, opcode, args ? args[0].o : nullptr);
    wl_proxy* made = next(proxy, opcode, interface, version, flags, args);
    if (commit) note(proxy, opcode, nullptr);
    return made;
}

wl_proxy* wl_proxy_marshal_flags(wl_proxy* proxy, uint32_t opcode, const wl_interface* interface, uint32_t version,
                                 uint32_t flags, ...) {
    constexpr int kWords = 20;  // WL_CLOSURE_MAX_ARGS
    std::uintptr_t w[kWords];
    va_list ap;
    va_start(ap, flags);
    for (auto& word : w) word = va_arg(ap, std::uintptr_t);
    va_end(ap);
    using Fn = wl_proxy* (*)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t, ...);
    static const Fn next = real<Fn>("wl_proxy_marshal_flags");
    const bool commit = opcode == kCommit;
    if (!commit) note(proxy, opcode, reinterpret_cast<const void*>(w[0]));
    wl_proxy* made = next(proxy, opcode, interface, version, flags, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7],
                          w[8], w[9], w[10], w[11], w[12], w[13], w[14], w[15], w[16], w[17], w[18], w[19]);
    if (commit) note(proxy, opcode, nullptr);
    return made;
}

}  // extern "C"
