#pragma once
#include "game/state/TaskPopupParams.h"

class cTexture;
class iGUIComponent;
struct sHudState;

// The hidden-object list of the bottom bar: twelve picture slots (components 110-121 of group
// 103000), each showing a round's object while it is to be found and its "found" picture
// after. A slot's event tag is the object (group) id it stands for.
class cHOList {
public:
    static constexpr int kGroup = 103000;
    static constexpr int kFirstSlot = 110;
    static constexpr int kSlots = 12;
    static constexpr int kFadedOutEvent = 107148; // EVT_HUD_FADED_OUT

    explicit cHOList(sHudState& state);

    // EVT_HO_LIST_SHOW: fill the slots from the record's round and show or hide them.
    void Show(const TaskPopupParams& request);
    // The found mark: the slot of the found object's group gets its "found" picture.
    void MarkFound(const TaskPopupParams& request);
    // The reward window closed over a shown list: it goes at once.
    void HideAfterReward();
    void HideAll();

    // The list is what found objects fly to: the task text is hidden and slot 110 shows.
    bool IsListMode() const;
    // The first slot whose event tag is the group id, or null.
    iGUIComponent* FindSlot(int groupId) const;
    // The last request, kept: its fade time is what staggered slots fade in with.
    const TaskPopupParams& GetParams() const { return m_params; }

private:
    void Place(iGUIComponent& slot, cTexture* texture, const Vec2& centre);

    sHudState& m_state;
    TaskPopupParams m_params;
};
