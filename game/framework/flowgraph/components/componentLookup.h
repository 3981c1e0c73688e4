#pragma once

class INode;
class iGUIComponent;
class cSceneRecord;

namespace vuzu::Components {

// A window of the node's owner scene (its GUI group); null, with an error line from source at
// line, when that scene has no window of the id.
iGUIComponent* FindOwnerWindow(const INode& node, int id, const char* source, int line);

// The window named by the "sceneGuid" input (the current scene's group without a value) and
// the "guid" input (0 without one); the ids looked up are handed back. Null, with an error
// line, when there is no such window.
iGUIComponent* FindCurrentSceneWindow(INode& node, int& groupId, int& id, const char* source, int line);

// The record in the current profile of the scene the "sceneId" input names (the owner scene's
// number without a value); null without a current profile.
cSceneRecord* FindSceneRecord(INode& node);

} // namespace vuzu::Components
