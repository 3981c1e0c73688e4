#pragma once
#include "game/framework/flowgraph/INode.h"

class cGUITransform;

namespace Main::Animation {

// A node that starts one tween on a scene component and reports its end: activation starts
// the tween, posts the node's completion event (data = this node) after the duration and
// fires "Sync"; the event coming back fires "onFinish". Disposing stops the component's
// tweens and withdraws the waiting completion events, so "onFinish" never fires after a Stop.
//
// Without a target (reported) no tween starts, but the flow carries on as if it had: "Sync"
// fires and "onFinish" follows after the duration, so a graph waiting for it does not hang.
class ITweenNode : public INode {
public:
    explicit ITweenNode(int finishEventId);
    // A completion event still waiting must not reach another node born at this address.
    ~ITweenNode() override;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Dispose() override;

    int GetFinishEventId() const { return m_finishEventId; }

    // The "interpolation" easing of the nodes that read one.
    static constexpr int kDefaultEasing = 103;

protected:
    // Attributes beyond guid and ports.
    virtual void LoadAttributes(const tinyxml2::XMLElement& element) { (void)element; }
    // The tween's duration in seconds (read at activation, before the tween starts).
    virtual float ReadDuration();
    virtual void StartTween(iGUIComponent& component, cGUITransform& tween, float duration) = 0;
    // The completion event's parameter.
    virtual int FinishParam(int componentId) const
    {
        (void)componentId;
        return -1;
    }
    // Just before "onFinish" fires.
    virtual void OnFinished() {}
    // The component whose tweens Dispose stops: the inputs' target, found again.
    virtual iGUIComponent* FindDisposeTarget();

    // "interpolation" (default kDefaultEasing) and "centered" (default false).
    static int EasingAttribute(const tinyxml2::XMLElement& element);
    static bool CenteredAttribute(const tinyxml2::XMLElement& element);

private:
    int m_finishEventId;
    IAnchor* m_sync = nullptr;
    IAnchor* m_onFinish = nullptr;
};

} // namespace Main::Animation
