// Flowgraph files: the nodes and links a scene's "flowgraph" element names, loaded by the scene,
// started (its Start node fires) and run for a few frames with events passing through.
#include "fuzz/SceneFuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::OpenSceneWorld();
    fuzz::WriteFile("data/Scene15/scene.mis",
                    "<scene dictionary=\"text.txt\"><layers><layer>"
                    "<hotlink guid=\"7\" x=\"300\" y=\"200\" w=\"100\" h=\"50\"/>"
                    "<sprite guid=\"8\" x=\"100\" y=\"100\" texture=\"a.png\"/>"
                    "</layer></layers><flowgraph src=\"flow.xml\"/></scene>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("data/Scene15/flow.xml", data, size);
    fuzz::RunScene(8);
    return 0;
}
