// The hint objectives of a scene ("objectives.xml"): conditions on bits, the inventory and
// windows, and the hint actions they lead to, asked for by the HUD's hint request.
#include "fuzz/SceneFuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::OpenSceneWorld();
    fuzz::WriteFile("data/Scene15/scene.mis",
                    "<scene dictionary=\"text.txt\"><layers><layer>"
                    "<hotlink guid=\"7\" x=\"300\" y=\"200\" w=\"100\" h=\"50\"/>"
                    "</layer></layers></scene>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("data/Scene15/objectives.xml", data, size);
    fuzz::RunScene(3, [](fuzz::FuzzScene& scene) {
        scene.ShowObjectiveHint();
        scene.ShowObjectiveHint(); // the first may have consumed an objective
    });
    return 0;
}
