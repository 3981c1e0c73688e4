#pragma once

class iFrameworkScene;
class iSceneObject;

// The graph a data-driven scene builds for its "flowgraph" element: owned by the scene, loaded
// from path (no path: an empty graph). The scene adds and later deletes it.
iSceneObject* MakeSceneGraph(iFrameworkScene& scene, const char* path);

// Registers the script and scene node types and installs MakeSceneGraph as the scenes' flowgraph
// factory; the game calls it once at start-up.
void InstallFlowgraphFactory();
