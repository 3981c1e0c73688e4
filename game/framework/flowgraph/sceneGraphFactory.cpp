#include "game/framework/flowgraph/sceneGraphFactory.h"

#include "game/framework/flowgraph/Graph.h"
#include "game/framework/flowgraph/script/scriptNodeTypes.h"
#include "game/framework/iFrameworkScene.h"

iSceneObject* MakeSceneGraph(iFrameworkScene& scene, const char* path)
{
    auto graph = std::make_unique<Graph>();
    graph->SetOwnerScene(&scene);
    if (path)
        graph->Load(path);
    else
        graph->Load(std::string());
    return graph.release();
}

void InstallFlowgraphFactory()
{
    RegisterScriptNodeTypes();
    iFrameworkScene::SetFlowgraphFactory(&MakeSceneGraph);
}
