// Scene files ("scene.mis"): layers of sprites, meshes, videos, states and components, loaded
// into a framework scene that is then started and run for a few frames.
#include "fuzz/SceneFuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::OpenSceneWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("data/Scene15/scene.mis", data, size);
    fuzz::RunScene(6);
    return 0;
}
