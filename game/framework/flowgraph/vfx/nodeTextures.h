#pragma once
#include <string>

class cTexture;
class iSceneObject;

// A picture for a node: loaded into its owner scene's textures (so the scene releases it) and
// taken by name from any group. The null texture when it cannot be had; never null.
cTexture* LoadNodeTexture(const iSceneObject& node, const std::string& path);
// The file name in the owner scene's folder; the name as written without an owner scene.
std::string NodeScenePath(const iSceneObject& node, const std::string& name);
