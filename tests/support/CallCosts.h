#pragma once
#include "platform/os/OggDataFile.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

// Keeps what every decoder call on an Ogg data file cost (OggDataFile::SetCallWatch) for the life
// of the object, from whatever thread the call came.
class CallCosts {
public:
    using Cost = plat::OggDataFile::CallCost;

    CallCosts()
    {
        Take();
        plat::OggDataFile::SetCallWatch(&Keep);
    }
    ~CallCosts() { plat::OggDataFile::SetCallWatch(nullptr); }
    CallCosts(const CallCosts&) = delete;
    CallCosts& operator=(const CallCosts&) = delete;

    // The calls since the last take.
    std::vector<Cost> Take()
    {
        std::lock_guard lock(Mutex());
        std::vector<Cost> costs;
        costs.swap(Costs());
        return costs;
    }

    // What a call costs against its budget.
    static int64_t Charged(const Cost& cost) { return plat::OggDataFile::Charged(cost); }
    static int64_t Budget(const Cost& cost) { return plat::OggDataFile::CallBudget(cost.size); }

    static const Cost* Dearest(const std::vector<Cost>& costs)
    {
        auto it = std::max_element(costs.begin(), costs.end(),
                                   [](const Cost& a, const Cost& b) { return Charged(a) < Charged(b); });
        return it == costs.end() ? nullptr : &*it;
    }
    static size_t OutsideACall(const std::vector<Cost>& costs)
    {
        return static_cast<size_t>(std::count_if(costs.begin(), costs.end(), [](const Cost& c) { return !c.inCall; }));
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<Cost>& Costs()
    {
        static std::vector<Cost> costs;
        return costs;
    }
    static void Keep(const Cost& cost)
    {
        std::lock_guard lock(Mutex());
        Costs().push_back(cost);
    }
};
