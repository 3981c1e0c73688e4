#pragma once
#include <optional>
#include <string_view>

class IAnchor;
class INode;
class iGUIComponent;

// What the scene-facing nodes read at activation: an input's value, or a fallback when
// nothing answers the request.
std::optional<int> InputInt(INode& node, std::string_view name);
int InputInt(INode& node, std::string_view name, int fallback);
float InputFloat(INode& node, std::string_view name, float fallback);
bool InputBool(INode& node, std::string_view name, bool fallback);
bool HasInputValue(INode& node, std::string_view name);

// Fires the port when the node has it.
void FirePort(IAnchor* port);

// The current framework scene's GUI group id and scene number; -1 without a current scene.
int CurrentSceneGroupId();
int CurrentSceneNumber();

// The target of the nodes that work on any scene: group "sceneGuid" (the current scene's group
// without a value), component "guid" (0 without a value). The ids looked up are handed back
// when asked for.
iGUIComponent* FindNodeTarget(INode& node, int* groupId = nullptr, int* componentId = nullptr);
// The component with exactly this id in the group; null when the group or the id is missing.
// The GUI's own lookups answer some other window for a wrong id, which a node would then move
// or reconfigure by mistake.
iGUIComponent* FindGuiComponent(int groupId, int componentId);
