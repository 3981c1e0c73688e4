#pragma once
#include "game/framework/sceneobjects/iSceneObject.h"

namespace tinyxml2 {
class XMLElement;
}

// Scripted actions of "animations.anim". They live in a namespace of their own: the flowgraph
// has node classes of the same names.
namespace Actions {

// Private timer events: each timed kind posts its own id to itself.
constexpr int EVT_ACTION_MOVE = 268435458;
constexpr int EVT_ACTION_MOVETO = 268435459;
constexpr int EVT_ACTION_MOVEREL = 268435460;
constexpr int EVT_ACTION_MOVEALONG = 268435461;
constexpr int EVT_ACTION_PATH = 268435462;
constexpr int EVT_ACTION_ZOOM = 268435463;
constexpr int EVT_ACTION_SHAKE = 268435464;
constexpr int EVT_ACTION_ROTATE = 268435465;
constexpr int EVT_ACTION_ROTATEABOUT = 268435466;
constexpr int EVT_ACTION_ROTATEABOUTREL = 268435467;
constexpr int EVT_ACTION_ROTATEABOUTTO = 268435468;
constexpr int EVT_ACTION_ROTATEUVREL = 268435469;
constexpr int EVT_ACTION_SCALE = 268435470;
constexpr int EVT_ACTION_SCALEABOUT = 268435471;
constexpr int EVT_ACTION_FADE = 268435472;
constexpr int EVT_ACTION_TILT = 268435473;
constexpr int EVT_ACTION_ANIMTEXTURE = 268435474;
constexpr int EVT_ACTION_SPRITEANIM = 268435475;
constexpr int EVT_ACTION_EMITTER = 268435476;
constexpr int EVT_ACTION_DELAY = 268435477;
constexpr int EVT_ACTION_DIALOG = 268435478;
constexpr int EVT_ACTION_PLAY = 268435479;
constexpr int EVT_ACTION_FREEZE = 268435480;

// An action: played, runs for a while, announces its start and end (EVT_ACTION_STARTED,
// EVT_ACTION_FINISHED with the action as data and -1 as parameter).
class IAction : public iSceneObject {
public:
    IAction() = default;
    // Pending action-system events that carry this action are dropped.
    ~IAction() override;

    // Actions are built by CreateAction, not from scene files.
    bool Init(const tinyxml2::XMLElement* element, int sceneGuid, int guid) override;
    bool OnEvent(int eventId, void* data, int param) override;

    virtual void Play();
    virtual void Finish();
    virtual void Cancel();
    virtual void Load(const tinyxml2::XMLElement* element);

    bool IsRunning() const { return m_running; }
    int GetId() const { return m_id; }
    bool IsAuto() const { return m_auto; }
    void SetAuto(bool on) { m_auto = on; }

protected:
    // Running, then the start event; a replay first drops a still pending private event of
    // the earlier run so that it cannot end the new one.
    void BeginRun(int privateEvent);
    // The private event to itself after delay seconds (at once when the delay is 0).
    void PostPrivate(int privateEvent, float delay);
    void CancelPrivate(int privateEvent);
    bool IsOwnEvent(int privateEvent, int eventId, const void* data) const
    {
        return eventId == privateEvent && data == this;
    }

    bool m_running = false;
    int m_id = -1;
    bool m_auto = false;
};

} // namespace Actions
