#pragma once
#include <string>

namespace tinyxml2 {
class XMLElement;
}
class INode;
class iGUIComponent;
class iScene;
class cPlayerProfile;

namespace vuzu::Components {

// Text keys of the scene's string table are kept to this many characters.
constexpr std::size_t kHintKeyLength = 128;

// The node's "hint_id" attribute as a text-table key; empty when missing.
std::wstring ReadHintKey(const tinyxml2::XMLElement* element);
// The scene the node belongs to: its owner scene, else the current framework scene.
iScene* NodeScene(const INode& node);
// The scene's text for the key; null for an empty key, a missing entry or no scene.
const wchar_t* SceneText(iScene* scene, const std::wstring& key);
// The scene's number, the current framework scene's without a scene; -1 without either.
int SceneNumberOf(const iScene* scene);
// Points the HUD's back button at the go-to event of the scene.
void PostBackTarget(int sceneNumber);
// The current player's profile; null when no profile is loaded.
cPlayerProfile* CurrentProfile();

} // namespace vuzu::Components
