#pragma once
// The Ogg targets' oracle besides the sanitizers: every call that reads a data file is served
// within the budget its size allows, and nothing reads one outside such a call. Either aborts
// with a line saying what it cost, so libFuzzer keeps the input. It watches once OggDataFile
// tells the cost of its calls (SetCallWatch); a build whose OggDataFile does not yet checks the
// sanitizers alone.
#include "platform/os/OggDataFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace detail {

template <class File, class Cost>
void CheckCall(const Cost& cost)
{
    const int64_t budget = File::CallBudget(cost.size);
    if (!cost.inCall) {
        std::fprintf(stderr,
                     "==ogg-oracle== ERROR: a read outside any call: %" PRId64 " bytes read, %" PRId64 " served, %" PRId64
                     " reads, of a file of %" PRId64 " bytes\n",
                     cost.read, cost.served, cost.reads, cost.size);
        std::abort();
    }
    if (cost.read > budget || cost.served > budget) {
        std::fprintf(stderr,
                     "==ogg-oracle== ERROR: a call over its budget: %" PRId64 " bytes read, %" PRId64 " served, %" PRId64
                     " reads, of a file of %" PRId64 " bytes whose budget is %" PRId64 "\n",
                     cost.read, cost.served, cost.reads, cost.size, budget);
        std::abort();
    }
}

} // namespace detail

// Starts the watch; false when OggDataFile tells no costs.
template <class File = plat::OggDataFile>
bool WatchOggCalls()
{
    if constexpr (requires(int64_t size) {
                      File::CallBudget(size);
                      File::SetCallWatch(nullptr);
                      typename File::CallCost;
                  }) {
        File::SetCallWatch(&detail::CheckCall<File, typename File::CallCost>);
        return true;
    } else {
        return false;
    }
}

} // namespace fuzz
