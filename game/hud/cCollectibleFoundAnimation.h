#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/hud/hudRecords.h"

class cCollectibleCounter;

// A collectible figure found (EVT_COLLECTIBLE_FOUND): the HUD counts it, hides the scene's
// figure window for good (its state goes into the profile) and plays the figure on the bottom
// bar's windows 2000 and 2001 (a squash with a jump, a squash with a hop and spin, or a wobble
// with a glow, in turn) ending in bursts of sparkles. The first find of a profile also opens
// the collectibles tip (103401) after 2 s, unless a scene's tutorial step has introduced the
// figures already.
class cCollectibleFoundAnimation {
public:
    static constexpr int kTipGroup = 103401;
    static constexpr int kFigure = 2000;
    static constexpr int kGlow = 2001;
    static constexpr int kBurst = 1998;
    static constexpr int kSparkles = 1999;
    static constexpr int kIntroducedBit = 10;
    static constexpr int kIntroducingBit = 30;
    static constexpr int kVariantCount = 3;

    explicit cCollectibleFoundAnimation(cCollectibleCounter& counter) : m_counter(counter) {}

    // False for events that are not the animation's or the tip's.
    bool OnEvent(int eventId, void* data, int param);

    int GetVariant() const { return m_flightVariant; }
    int GetHopSide() const { return m_hopSide; }
    bool IsRunning() const { return m_flightRunning; }

private:
    void OnFound(void* data, int param);
    void Step(int eventId);
    void StepSquash(int eventId);
    void StepWobble(int eventId);
    void Squash(const Vec2& from, const Vec2& to, int endEvent);
    void Tilt(float from, float to, float seconds, int endEvent, bool glowEndsToo = false);
    void FollowFigure();
    void Vanish(float seconds, bool withGlow);
    void Burst();
    Vec2 Pivot() const;
    void ShowTip();

    cCollectibleCounter& m_counter;
    // Of the found record only the lift is read after the find: its window and picture are
    // the scene's, gone with it, and the bar's windows show the picture meanwhile.
    int m_lift = 0;
    int m_flightVariant = 0;
    int m_hopSide = 0;
    bool m_flightRunning = false;
};
