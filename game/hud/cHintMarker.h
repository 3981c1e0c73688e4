#pragma once
#include "game/state/HintMarker.h"

class cHudTextureSource;
class cTexture;
struct sHudState;

// The hint marker (group 103175): spinning rings at one or two points, or a pulsing arrow at
// an exit. It fades in, holds and fades out on a time unit T, 0.5 s for a scene's hint and
// 0.7 s otherwise. Showing it uses up a stored hint unless the answer said not to, and starts
// the recharge over.
class cHintMarker {
public:
    static constexpr int kGroup = 103175;
    static constexpr int kShow = 107461;
    static constexpr int kFadedIn = 107462;
    static constexpr int kHeld = 107463;
    static constexpr int kFadedOut = 107464;
    static constexpr int kNextPoint = 107923;
    static constexpr int kSound = 32;
    static constexpr float kDefaultTimeUnit = 0.7f;
    static constexpr int kArrowCount = 6;

    explicit cHintMarker(sHudState& state) : m_state(state) {}

    void Build(cHudTextureSource& textures);
    // The HUD's Start: no marker phase survives a scene change.
    void Reset();
    // False for events that are not the marker's.
    bool OnEvent(int eventId, void* data, int param);

    const HintMarker& GetRecord() const { return m_record; }

private:
    void Show(const HintMarker& marker);
    void ShowPoint(int index, const Vec2& point, int endEvent);
    void ShowArrow(int arrow);
    void Hold();
    void FadeOut();
    void Hide();
    void SetRingTexture();

    sHudState& m_state;
    HintMarker m_record;
    cTexture* m_ring = nullptr;
    cTexture* m_ringBonus = nullptr;
    // Per arrow: the frames 0, 1 and 2.
    cTexture* m_arrows[kArrowCount][3] = {};
};
