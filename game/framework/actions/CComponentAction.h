#pragma once
#include "game/framework/actions/IAction.h"

class cGUITransform;
class iGUIComponent;

namespace Actions {

// What the component animation kinds share: the target component (found when the file is
// loaded), its tween object, time, style and the kind's private timer event.
class CComponentAction : public IAction {
public:
    explicit CComponentAction(int privateEvent)
        : m_event(privateEvent)
    {
    }

    // While running, the kind's own timer event ends it.
    bool OnEvent(int eventId, void* data, int param) override;

    iGUIComponent* GetTarget() const { return m_target; }
    float GetTime() const { return m_time; }

protected:
    // The id, the target ("sceneGuid" defaulting to the current scene or to 0), its tween
    // object, "time" and "style".
    void LoadTarget(const tinyxml2::XMLElement* element, bool groupDefaultsToCurrentScene = true,
                    float defaultTime = 0.0f);
    // Running, the start event, then the private event after time.
    void RunTimed();
    void StopTween();

    iGUIComponent* m_target = nullptr;
    cGUITransform* m_tween = nullptr;
    float m_time = 0.0f;
    int m_style = 0;
    int m_event;
};

} // namespace Actions
