/*
 * Joins data-driven scenes to the flowgraph. Start-up code registers the node types family by
 * family and then hands the scenes a plain function pointer; a scene later calls through it to get
 * a loaded graph that already knows its owner.
 */
#include "game/framework/flowgraph/sceneGraphFactory.h"

#include "game/framework/flowgraph/Graph.h"
#include "game/framework/flowgraph/animation/animationNodeTypes.h"
#include "game/framework/flowgraph/components/componentNodeTypes.h"
#include "game/framework/flowgraph/hiddenobject/hiddenObjectNodeTypes.h"
#include "game/framework/flowgraph/hud/hudNodeTypes.h"
#include "game/framework/flowgraph/script/scriptNodeTypes.h"
#include "game/framework/flowgraph/vfx/effectNodeTypes.h"
#include "game/framework/iFrameworkScene.h"

iSceneObject* MakeSceneGraph(iFrameworkScene& scene, const char* path)
{
    auto graph = std::make_unique<Graph>();
    graph->SetOwnerScene(&scene);
    if (path)
        graph->Load(path);
    else
        graph->Load(std::string());
    // Ownership leaves the unique_ptr here, so the caller has to delete the graph.
    return graph.release();
}

void InstallFlowgraphFactory()
{
    // Types go in before the factory is installed, so no scene can build a graph through it while
    // node names are still unknown.
    RegisterScriptNodeTypes();
    RegisterAnimationNodeTypes();
    RegisterComponentNodeTypes();
    RegisterHiddenObjectNodeTypes();
    RegisterEffectNodeTypes();
    RegisterHudNodeTypes();
    iFrameworkScene::SetFlowgraphFactory(&MakeSceneGraph);
}
