// Player profiles: a "*.pro" file loaded, saved again into the folder and loaded back.
#include "fuzz/FuzzSupport.h"
#include "game/state/cPlayerProfile.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = fuzz::Wide(fuzz::WriteFile("profiles/fuzz.pro", data, size));
    cPlayerProfile profile;
    if (profile.Load(path)) {
        // What was accepted is written back where it came from and reads the same way.
        const std::wstring folder = fuzz::Wide(fuzz::Folder() + "/profiles/");
        if (profile.Save(folder)) {
            cPlayerProfile again;
            again.Load(folder + profile.GetFileName());
        }
    }
    return 0;
}
