#pragma once
#include <functional>
#include <vector>

// The three points of every base's Release at which what a scene registered ends, in this order.
enum class eVisitEnd {
    // Before the kit ends anything: the puzzle's runs, the intro (and the music it holds), the
    // tutorial and every window of the visit still stand.
    kFirst,
    // With the visit's dialogues, before the ledger's leave and before the visit's objects and
    // groups go.
    kWithVisit,
    // Once the visit's groups are gone, after the member resets.
    kAfterGroups,
};

// The endings a scene registers once, in its constructor, for every visit: each runs at its
// point of Release, in the order registered.
class cVisitEndings {
public:
    void Add(eVisitEnd when, std::function<void()> ending);
    void Run(eVisitEnd when) const;

private:
    static constexpr int kMoments = 3;
    std::vector<std::function<void()>> m_endings[kMoments];
};
