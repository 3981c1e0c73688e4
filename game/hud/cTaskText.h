#pragma once
#include "Engine/dev/core/vectors.h"

struct TaskPopupParams;

// The task text of the bottom bar (text 100 of group 103000) and its twin 200, which carries
// the previous words while they fade out under the new ones.
class cTaskText {
public:
    static constexpr int kGroup = 103000;
    static constexpr int kText = 100;
    static constexpr int kOldText = 200;
    static constexpr int kFadedOutEvent = 107148; // EVT_HUD_FADED_OUT

    // The home sizes, from the texts as built.
    void Init();
    // EVT_TASK_BUBBLE: show, hide, move or cross-fade the text.
    void Apply(const TaskPopupParams& request);
    // A found object arrived at the text: both texts back to their home sizes, then a pulse.
    void Pulse();

private:
    Vec2 m_homeSize;
    Vec2 m_oldHomeSize;
};
