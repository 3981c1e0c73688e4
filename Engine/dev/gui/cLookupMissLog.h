#pragma once
#include <set>
#include <string_view>
#include <tuple>

// The failed lookups reported so far. Screens and scenes look groups and components up every
// frame, so a lookup that keeps missing would write its error line every frame; each distinct
// miss (report site, group, id) is written once, and a repeated miss only searches the set.
class cLookupMissLog {
public:
    // Writes the error line of source and line the first time this group and id miss there.
    // True when it wrote.
    bool Report(const char* source, int line, int group, int id);
    void Clear() { m_reported.clear(); }

private:
    // The source names are the callers' string literals.
    std::set<std::tuple<std::string_view, int, int, int>> m_reported;
};
