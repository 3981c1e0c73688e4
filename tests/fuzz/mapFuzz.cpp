// The XML database of the travel map's locations, read from its file as the game reads it.
#include "fuzz/FuzzSupport.h"
#include "game/state/cMapDatabase.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = fuzz::Wide(fuzz::WriteFile("data/scripts/map.xml", data, size));
    cMapDatabase database;
    database.Load(path);
    for (const cMapLocation& location : database.GetLocations())
        database.FindByIndex(location.index);
    return 0;
}
