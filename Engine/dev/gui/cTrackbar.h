#pragma once
#include "Engine/dev/gui/cCompoundComponent.h"
#include "Engine/dev/gui/cWindow.h"

#include <memory>

class cTexture;

// A slider: a track window and a thumb window. Clicking or dragging along the track moves
// the thumb under the pointer (kept inside the track) and sets a value from 0 at the left end
// to 1 at the right end. A turned track bar follows the pointer along its own length.
class cTrackbar : public cCompoundComponent {
public:
    cTrackbar();
    ~cTrackbar() override = default;

    // The thumb sits at the track's top-left until a value or a position is set.
    void Init(int layer, int id, cTexture* track, cTexture* thumb, const Vec2& position, const Vec2& trackSize,
              const Vec2& thumbSize);
    // Keeps the value as given; the thumb goes to the matching place, inside the track.
    void SetValue(float value);
    float GetValue() const { return m_value; }
    cWindow* GetTrack() { return &m_track; }
    cWindow* GetThumb() { return &m_thumb; }

    // Both move the thumb to the pointer before answering.
    int GetDragOverEvent(float x, float y) override;
    int GetClickEvent(float x, float y) override;
    // The thumb turns with the track, about the track's centre.
    void SetRotation(float angle) override;
    void SetRotationAboutPivot(float angle, const Vec2& pivot) override;
    void AddAlphaMultiplier(float value, int key) override;
    void RemoveAlphaMultiplier(int key) override;
    void SetOffset(const Vec2& offset, bool move) override;
    void SetPosition(const Vec2& position) override;
    // The thumb is scaled by the same factors as the bar.
    void SetSize(const Vec2& size) override;
    cTrackbar* AsTrackbar() override { return this; }

protected:
    std::unique_ptr<iGUIComponent> MakeBackup() const override;

private:
    // The pointer turned into the track's unturned frame, without its offset.
    void FollowPointer(float x, float y);
    // Centres the thumb at x (track frame) on the track's middle line; the value follows
    // unless SetValue is placing it.
    void PlaceThumb(float x);
    void PlaceThumbForValue(float value);
    // The thumb's turn about the track's drawn centre, after the track moved or turned.
    void TurnThumbWithTrack();

    cWindow m_track;
    cWindow m_thumb;
    float m_value = 0.5f;
    bool m_settingValue = false;
    // Turned about a pivot the caller gave, rather than about the track's centre.
    bool m_aboutPivot = false;
};
