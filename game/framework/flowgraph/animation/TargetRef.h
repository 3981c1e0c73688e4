#pragma once

class INode;
class iGUIComponent;

namespace Main::Animation {

// The component an animation node works on: group "sceneGuid" (the current scene's group
// without a value), component "guid" (0 without a value), with the GUI lookups' fallbacks.
// Null, with an error line, when no current scene can stand in for a missing "sceneGuid" or
// the GUI has nothing to offer. The component id asked for is handed back when wanted.
iGUIComponent* FindAnimationTarget(INode& node, int* componentId = nullptr);

// A component kept from one activation to a later event. Its group may be deleted in between,
// so every use first checks that the group still holds it.
class TargetRef {
public:
    // A component outside any group is not kept.
    void Set(iGUIComponent* component);
    void Clear() { m_component = nullptr; }
    // The component while its group still holds it; else null.
    iGUIComponent* Get() const;

private:
    iGUIComponent* m_component = nullptr;
    int m_groupId = 0;
};

} // namespace Main::Animation
