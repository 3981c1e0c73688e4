#pragma once
// Whether a piece of work leaves memory no one holds, told by LeakSanitizer in a sanitized build
// (tests only). The work runs in a child process, so the test's own goes on and is checked at its
// exit as ever.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTA_TEST_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORTA_TEST_LSAN 1
#endif
#ifdef VORTA_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

// True when work leaked; nullopt where it cannot be told (no LeakSanitizer, or leaks before it).
inline std::optional<bool> LeavesALeak(const std::function<void()>& work)
{
#ifdef VORTA_TEST_LSAN
    const pid_t child = ::fork();
    if (child == 0) {
        if (__lsan_do_recoverable_leak_check() != 0)
            ::_exit(2);
        work();
        ::_exit(__lsan_do_recoverable_leak_check() != 0 ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 1;
#else
    (void)work;
    return std::nullopt;
#endif
}

} // namespace testsupport
