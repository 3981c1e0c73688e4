// The XML database of the streaming-mode settings, read from its file as the game reads it.
#include "fuzz/FuzzSupport.h"
#include "game/state/cStreamingConfig.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = fuzz::Wide(fuzz::WriteFile("streaming_config.xml", data, size));
    cStreamingConfig database;
    database.Load(path);
    return 0;
}
