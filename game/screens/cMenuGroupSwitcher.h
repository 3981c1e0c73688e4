#pragma once
#include <vector>

class cGUITransform;
class iGUIComponent;

// How every shell page appears and goes: EVT_MENU_GROUP_SHOW puts the group on top of the
// shown stack, invisible and disabled, and in the same dispatch (EVT_MENU_GROUP_SHOWN)
// visible and enabled; EVT_MENU_GROUP_HIDE disables the group at once and hides it two logic
// frames later (EVT_MENU_GROUP_HIDE_STEP posts itself again after 2 frames). Fades that end in
// EVT_HIDE_FADED_COMPONENT hide their component.
//
// A hide in flight remembers its group by id, so a group removed meanwhile is left alone
// instead of being reached through a tween object that went with it.
class cMenuGroupSwitcher {
public:
    // True when the event is one of the switcher's.
    bool OnEvent(int eventId, void* data, int param);
    // Forgets the hides in flight.
    void Clear() { m_pending.clear(); }
    int GetPendingHideCount() const { return static_cast<int>(m_pending.size()); }

private:
    struct sPendingHide {
        const cGUITransform* transform;
        const iGUIComponent* component;
        int groupId;
    };

    void Show(int groupId);
    void Shown(void* data);
    void Hide(int groupId);
    void HideStep(void* data, int param);
    void HideFaded(void* data);

    std::vector<sPendingHide> m_pending;
};
