/*
 * Converts pointer positions into a value and values into thumb positions. Clicks and drags go
 * through FollowPointer into PlaceThumb, which derives m_value from the thumb's place; SetValue
 * works the other way and raises m_settingValue so that this derivation is skipped. Moves, resizes
 * and turns change the track first, because the thumb's place and rotation are computed from the
 * track's current geometry.
 */
#include "Engine/dev/gui/cTrackbar.h"

#include <algorithm>
#include <memory>

// The base class is built before m_track and m_thumb, so the addresses it receives here belong to
// windows that are not constructed yet.
cTrackbar::cTrackbar()
    : cCompoundComponent(&m_track, &m_thumb, 2)
{
}

void cTrackbar::Init(int layer, int id, cTexture* track, cTexture* thumb, const Vec2& position, const Vec2& trackSize,
                     const Vec2& thumbSize)
{
    m_base.id = id;
    m_base.layer = layer;
    m_track.Init(layer, 0, track, position, trackSize);
    m_thumb.Init(layer, 0, thumb, position, thumbSize);
    // The base versions are named because the overrides also act on the windows: from the default
    // width of 0.1, a track 0.4 wide would scale the thumb to four times its width.
    iGUIComponent::SetPosition(position);
    iGUIComponent::SetSize(trackSize);
}

// --- Value and thumb ---

void cTrackbar::SetValue(float value)
{
    m_value = value;
    PlaceThumbForValue(value);
}

void cTrackbar::PlaceThumbForValue(float value)
{
    // Placed in the track's own frame: the pointer turn of a drag does not apply here.
    const float trackX = m_track.GetPosition()->x;
    const float trackWidth = m_track.GetSize()->x;
    const float thumbWidth = m_thumb.GetSize()->x;
    // Without the flag PlaceThumb would overwrite a value such as 1.5 with the clamped 1.
    m_settingValue = true;
    // A track at x 0 with width 1 and a thumb 0.2 wide put value 0.25 at 0.1 + 0.25 * 0.8 = 0.3;
    // PlaceThumb turns 0.3 back into 0.25.
    PlaceThumb(trackX + thumbWidth / 2.0f + value * (trackWidth - thumbWidth));
    m_settingValue = false;
}

void cTrackbar::PlaceThumb(float x)
{
    const Vec2 trackPos = *m_track.GetPosition();
    const Vec2 trackSize = *m_track.GetSize();
    const float thumbWidth = m_thumb.GetSize()->x;
    const float left = trackPos.x + thumbWidth / 2.0f;
    const float right = trackPos.x + trackSize.x - thumbWidth / 2.0f;
    const float freeLength = right - left;
    // A thumb as wide as the track (or wider) has nowhere to go and no value to give.
    x = freeLength > 0.0f ? std::clamp(x, left, right) : (left + right) / 2.0f;
    m_thumb.SetCentre({x, trackPos.y - trackSize.y / 2.0f});
    if (!m_settingValue && freeLength > 0.0f)
        m_value = (x - trackPos.x - thumbWidth / 2.0f) / freeLength;
}

void cTrackbar::FollowPointer(float x, float y)
{
    if (m_track.IsRotated())
        m_track.RotatePoint(x, y, true);
    // The track is drawn (and hit) at its offset; the thumb is placed without it.
    PlaceThumb(x - m_track.GetOffset()->x);
}

void cTrackbar::TurnThumbWithTrack()
{
    if (m_aboutPivot)
        return;
    if (!m_track.IsRotated()) {
        m_thumb.SetRotation(0.0f);
        return;
    }
    const Vec2 centre = m_track.GetCentre();
    const Vec2 offset = *m_track.GetOffset();
    // GetCentre leaves the offset out, while a pivot is used exactly as given, so the offset is
    // added here.
    m_thumb.SetRotationAboutPivot(m_track.GetRotation(), {centre.x + offset.x, centre.y + offset.y});
}

// --- Input ---

int cTrackbar::GetDragOverEvent(float x, float y)
{
    FollowPointer(x, y);
    return m_base.dragOverEvent;
}

int cTrackbar::GetClickEvent(float x, float y)
{
    FollowPointer(x, y);
    return m_base.clickEvent;
}

// --- Appearance ---

void cTrackbar::SetRotation(float angle)
{
    iGUIComponent::SetRotation(angle);
    m_track.SetRotation(angle);
    // Cleared before the call below, which returns early while the flag is set.
    m_aboutPivot = false;
    TurnThumbWithTrack();
}

void cTrackbar::SetRotationAboutPivot(float angle, const Vec2& pivot)
{
    cCompoundComponent::SetRotationAboutPivot(angle, pivot);
    // Set last: a path through the virtual SetRotation, such as iGUIComponent's version takes,
    // clears the flag.
    m_aboutPivot = true;
}

void cTrackbar::AddAlphaMultiplier(float value, int key)
{
    iGUIComponent::AddAlphaMultiplier(value, key);
    m_track.AddAlphaMultiplier(value, key);
    m_thumb.AddAlphaMultiplier(value, key);
}

void cTrackbar::RemoveAlphaMultiplier(int key)
{
    iGUIComponent::RemoveAlphaMultiplier(key);
    m_track.RemoveAlphaMultiplier(key);
    m_thumb.RemoveAlphaMultiplier(key);
}

// --- Geometry ---

void cTrackbar::SetOffset(const Vec2& offset, bool move)
{
    // The thumb goes with the track, so that it stays on it.
    cCompoundComponent::SetOffset(offset, move);
    TurnThumbWithTrack();
}

void cTrackbar::SetPosition(const Vec2& position)
{
    if (!MovingByOffset()) {
        m_track.SetPosition(position);
        // Needs the track's new position. A value stored outside the range is pulled in here, so
        // 1.5 becomes 1.
        SetValue(std::clamp(m_value, 0.0f, 1.0f));
        TurnThumbWithTrack();
    }
    iGUIComponent::SetPosition(position);
}

void cTrackbar::SetSize(const Vec2& size)
{
    const Vec2 old = m_base.size;
    // Uses the size from before the change; a zero dimension has no ratio, so the thumb keeps its
    // own there.
    const float fx = old.x != 0.0f ? size.x / old.x : 1.0f;
    const float fy = old.y != 0.0f ? size.y / old.y : 1.0f;
    const Vec2 thumb = *m_thumb.GetSize();
    iGUIComponent::SetSize(size);
    m_track.SetSize(size);
    m_thumb.SetSize({thumb.x * fx, thumb.y * fy});
    // The track's middle line and free length have changed.
    PlaceThumbForValue(m_value);
    TurnThumbWithTrack();
}

// --- Saved state ---

std::unique_ptr<iGUIComponent> cTrackbar::MakeBackup() const
{
    return std::make_unique<cTrackbar>();
}
