/*
 * Gets pictures for nodes by loading them into the owner scene's textures and then looking them up
 * by name, and resolves file names against that scene's folder.
 */
#include "game/framework/flowgraph/vfx/nodeTextures.h"

#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/framework/dataFilePaths.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneobjects/iSceneObject.h"
#include "platform/os/TextConv.h"

cTexture* LoadNodeTexture(const iSceneObject& node, const std::string& path)
{
    // A refused path never reaches the loader.
    if (!AcceptDataPath(path, "nodeTextures", __LINE__))
        return &GetNullTexture();
    const std::wstring wide = plat::Utf8ToWide(path);
    // Without an owner scene nothing is loaded, but a texture already present under this name can
    // still be found below.
    if (iScene* scene = node.GetOwnerScene())
        scene->GetTextures().Load(wide.c_str(), plat::PixelFormat::A8R8G8B8);
    return FindTexture(wide.c_str());
}

std::string NodeScenePath(const iSceneObject& node, const std::string& name)
{
    const iScene* scene = node.GetOwnerScene();
    return scene ? scene->JoinPath(name.c_str()) : name;
}
