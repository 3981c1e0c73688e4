#pragma once
#include <vector>

// The search tree of a hint search over the map: every scene asked, with the entry it was
// reached from. Parents are indexes, so the list may grow past its first room without
// leaving a dangling link.
class cHintSearchPath {
public:
    static constexpr int kNoParent = -1;
    static constexpr int kInitialRoom = 100;
    static constexpr int kMaxClimb = 100;

    struct sEntry {
        int parent = kNoParent;
        int scene = -1;
    };

    // What a climb found: the first scene on the way from the origin, or the error line.
    struct sStep {
        int scene = -1;
        int errorLine = 0;
    };

    cHintSearchPath() { m_entries.reserve(kInitialRoom); }

    void Reset(int origin);
    // Appends {the last entry of parentScene, scene}; false when no entry holds parentScene.
    bool Append(int parentScene, int scene);
    // Climbs from the first entry of scene to the entry right below the root.
    sStep FirstStepTowards(int scene) const;
    const std::vector<sEntry>& Entries() const { return m_entries; }

private:
    int FindFirst(int scene) const;
    int FindLast(int scene) const;

    std::vector<sEntry> m_entries;
};
