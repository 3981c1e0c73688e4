#pragma once
#include "game/state/cMapLocation.h"

#include <string>
#include <vector>

// The locations of "data/scripts/map.xml", read once and never changed.
class cMapDatabase {
public:
    // The global database, loaded from its file on first use.
    static cMapDatabase& Instance();

    // Empties the database, then reads the file. A missing or broken file leaves it empty.
    bool Load(const std::wstring& path);

    // The first location with that index. Null, with an error line, for a negative index or
    // an empty database; null when nothing matches.
    const cMapLocation* FindByIndex(int index) const;

    const std::vector<cMapLocation>& GetLocations() const { return m_locations; }
    size_t GetCount() const { return m_locations.size(); }

private:
    std::vector<cMapLocation> m_locations;
};
