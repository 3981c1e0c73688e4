#pragma once

class iFrameworkScene;

// The cartridge bodies the scene classes share.

// The Stop of every data-driven scene: the framework scene's own.
void SceneStopToBase(iFrameworkScene& scene);
// The Update of the scenes that play actions: the scene's objects, then the action list
// (made on first use).
void SceneUpdateWithActions(iFrameworkScene& scene);
// The objects, then the actions when the scene has any.
void SceneUpdate(iFrameworkScene& scene, bool withActions);
