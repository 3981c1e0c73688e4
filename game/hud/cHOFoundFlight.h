#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/vectors.h"

class cGUITransform;
class cHOList;
class cHudTextureSource;
class cTaskText;
class iGUIComponent;
struct sHudState;

// A found hidden object flying into the list: a copy of its picture swells where it was
// found, spins along a curve to its list slot (or to the task text when no list shows),
// marks the slot found and fades out. Ten flight sets in group 103178 (copy k, burst emitter
// 500000 + 100000 k, trail emitter 500001 + 100000 k, glow 500002 + 100000 k) let ten fly at
// once; the bar takes no input while any flies. Each step is the end event of a tween on
// the copy: 107481 -> 107469 -> 107471 -> 107473 -> 107472 -> 107489 -> 107149 to the scene.
class cHOFoundFlight {
public:
    static constexpr int kGroup = 103178;
    static constexpr int kSets = 10;
    static constexpr int kGuardGroup = 103176;
    static constexpr int kBarGroup = 103000;
    static constexpr float kScaleBack = 0.8333f;

    cHOFoundFlight(sHudState& state, cHOList& list, cTaskText& text);

    // The ten flight sets, once.
    void Build(cHudTextureSource& textures);

    // EVT_HO_LIST_SOURCE.
    void SetSource(void* round);
    // EVT_HO_FOUND_EFFECT: data = the found object's window, param 1 = start turned as it is.
    void Start(void* window, int param);
    void OnSwellEnd(void* data, int param);   // 107469
    void OnPathStart(void* data, int param);  // 107471
    void OnArrived(void* data, int param);    // 107473
    void OnFadeOut(void* data, int param);    // 107472
    void OnFlightEnd(void* data, int param);  // 107489
    void OnTrailTick();                       // 107474
    // The scenes are going, and with them the pictures the copies show: every flight ends
    // where it is and lets go of them.
    void Drop();

    bool IsTrailRunning() const { return m_trail.IsRunning(); }
    int GetLastSet() const { return m_lastSet; }

private:
    // The flying copy a step's tween belongs to, or null for anything else.
    iGUIComponent* CopyOf(void* data, int param) const;
    // The slot a copy flies to in list mode; null after a reported miss or with no slot.
    iGUIComponent* ListTarget(iGUIComponent& copy, int noSourceLine) const;
    int ChooseSet(bool& lastFree) const;
    void PlayFindSound();
    // A flight that cannot reach a target still ends, so the bar comes back.
    void Abandon(iGUIComponent& copy);

    sHudState& m_state;
    cHOList& m_list;
    cTaskText& m_text;
    cEventTimer m_trail;
    int m_lastSet = 0;
    float m_flightScale = kScaleBack;
    int m_soundCounter = 0;
    iGUIComponent* m_lastStarted = nullptr;
};
