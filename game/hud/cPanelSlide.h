#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"

class cTexture;
class cGUIMenu;
class cHudTextureSource;
struct sHudState;

// The bottom bar hides itself in a location: it slides down once the pointer has been away
// from it for the hide delay and comes back up when the pointer returns over its mask. In a
// hidden-object round it stays put; in a puzzle the puzzle layout owns it.
class cPanelSlide {
public:
    static constexpr int kMask = 5000;
    static constexpr int kModePicture = 1002;
    static constexpr int kFirstBagSlot = 10;

    explicit cPanelSlide(sHudState& state);

    // Looks up the mode pictures; once the textures can be had.
    void LoadTextures(cHudTextureSource& textures);
    // Start: the away time counts from now.
    void ResetAwayTimer() { m_awayTimer.Reset(); }
    // The location layout comes back: the bar starts fully down.
    void StartDown();
    // Once per frame, and at once where a layout changes.
    void Update();

    // Where the pointer counts as being for the slide (world units).
    Vec2 SlidePointer();
    // Whether the pointer is over the bar's opaque mask.
    static bool PointerOverBar(cGUIMenu& bar, const Vec2& pointer);

    float GetPreviousGearOffset() const { return m_previousGearOffset; }
    void SetPreviousGearOffset(float offset) { m_previousGearOffset = offset; }

private:
    float RiseFactor(cGUIMenu& bar) const;
    void SetModePicture(cGUIMenu& bar, cTexture* texture);
    void PlaceSlideList(cGUIMenu& bar);
    void UpdateLocation(cGUIMenu& bar);
    void UpdateHiddenObject(cGUIMenu& bar);

    sHudState& m_state;
    cTimer m_awayTimer;
    cTexture* m_locationMode = nullptr;
    cTexture* m_roundMode = nullptr;
    float m_previousGearOffset = 0.0f;

    friend class cGearTrain;
};
