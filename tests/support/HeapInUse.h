#pragma once
// The bytes the process holds from malloc now (tests): memory a piece of work leaves held shows as
// more after it than before, in any build, whatever leaked earlier in the process.
#include <malloc.h>

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTA_TEST_ASAN_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORTA_TEST_ASAN_HEAP 1
#endif
#ifdef VORTA_TEST_ASAN_HEAP
// The sanitizer's own count: it keeps its heap apart from malloc's.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testsupport {

inline size_t HeapInUse()
{
#ifdef VORTA_TEST_ASAN_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace testsupport
