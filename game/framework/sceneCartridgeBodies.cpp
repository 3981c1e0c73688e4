/*
 * Shared Stop and Update bodies that run the iFrameworkScene versions of a scene.
 */
#include "game/framework/sceneCartridgeBodies.h"

#include "game/framework/actions/ActionList.h"
#include "game/framework/iFrameworkScene.h"

void SceneStopToBase(iFrameworkScene& scene)
{
    // The qualified name bypasses virtual dispatch, so an override may call this without
    // recursing.
    scene.iFrameworkScene::Stop();
}

void SceneUpdateWithActions(iFrameworkScene& scene)
{
    scene.iFrameworkScene::Update();
    Actions::ActionList::Instance().Update();
}

void SceneUpdate(iFrameworkScene& scene, bool withActions)
{
    if (withActions)
        SceneUpdateWithActions(scene);
    else
        scene.iFrameworkScene::Update();
}
