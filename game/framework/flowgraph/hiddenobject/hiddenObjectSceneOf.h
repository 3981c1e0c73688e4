#pragma once

class iGUIComponent;
class iHidenObjectScene;
class iSceneObject;

// The hidden-object nodes work only inside a hidden-object scene: its lists hold the round.
// Null when the node's owner scene is none or another kind of scene.
iHidenObjectScene* HiddenObjectSceneOf(const iSceneObject& node);
// The window with exactly this id in the owner scene's group; null when the group has no such
// window (the GUI lookup's fallback to another window would make a stranger the object).
iGUIComponent* FindOwnWindow(const iSceneObject& node, int id);
