/*
 * Sends one or two windows along a random eight-point path, hides them when it ends and launches
 * them again after a pause. The group, window count, ids and layer must be set before
 * CreateWindows, which reads them once; the flight settings are read at the next Launch. Launch
 * books callback 1 for the end of the flight, and callback 1 books callback 0 for the next one, so
 * one call to Launch keeps the cycle going. Tumble runs beside this cycle and changes only the
 * rotation.
 */
#include "Engine/dev/vfx/cVFXFloatingParticle.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/bezierPath.h"
#include "Engine/dev/vfx/scheduleLoop.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpawnTries = 10;
// A path never needs more steps than this to leave the scene; a bound in case of odd screens.
constexpr int kMaxExitSteps = 1000;

} // namespace

cVFXFloatingParticle::cVFXFloatingParticle()
{
    // Random speeds and phases keep particles built separately from turning in step; a copied
    // particle takes over the same values.
    m_tumbleSpeed = {randomFloat(1.8f, 2.3f), randomFloat(1.8f, 2.3f), randomFloat(1.8f, 2.3f)};
    m_tumblePhase = {randomFloat(0.0f, 3.0f), randomFloat(0.0f, 3.0f), randomFloat(0.0f, 3.0f)};
}

cVFXFloatingParticle& cVFXFloatingParticle::SetDefaults()
{
    m_spawn = {};
    m_polygon = nullptr;
    m_direction = 0.0f;
    m_duration = 10.0f;
    m_respawnMin = 0.0f;
    m_respawnMax = 10.0f;
    m_fadeIn = 0.0f;
    m_startScale = 1.0f;
    m_endScale = 1.0f;
    m_alpha = 1.0f;
    m_groupId = -1;
    m_windowCount = -1;
    m_ids = {-1, -1};
    m_layer = 0;
    // Forgets the windows without hiding or removing them, so CreateWindows has to run again
    // before the next flight can show anything.
    m_windows = {};
    m_texture = nullptr;
    m_visible = true;
    m_growingJitter = false;
    m_wobble = 0.1f;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetGroup(int groupId)
{
    m_groupId = groupId;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetWindowCount(int count)
{
    // Caps the upper end only; a negative count, such as the default -1, is stored and WindowCount
    // turns it into no windows.
    m_windowCount = std::min(count, kMaxWindows);
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetIds(int id0, int id1)
{
    m_ids = {id0, id1};
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetLayer(int layer)
{
    m_layer = layer;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetDirection(float degrees)
{
    m_direction = degToRad(degrees);
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetStartScale(float scale)
{
    m_startScale = scale;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetEndScale(float scale)
{
    m_endScale = scale;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetRespawnDelay(float minSeconds, float maxSeconds)
{
    m_respawnMin = minSeconds;
    m_respawnMax = maxSeconds;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetFadeInFraction(float fraction)
{
    m_fadeIn = fraction;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetGrowingJitter(bool on)
{
    m_growingJitter = on;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetWobble(float wobble)
{
    m_wobble = wobble;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetSpawnPoint(float x, float y)
{
    m_spawn = {x, y};
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetFlightDuration(float seconds)
{
    m_duration = seconds;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetSpawnPolygon(const std::vector<Vec2>* points)
{
    m_polygon = points;
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetAlpha(float alpha)
{
    // Kept as well as applied, because Launch sets or fades to this value again.
    m_alpha = alpha;
    for (int i = 0; i < WindowCount(); ++i)
        if (cWindow* w = m_windows[static_cast<size_t>(i)])
            w->SetAlpha(alpha);
    return *this;
}

cVFXFloatingParticle& cVFXFloatingParticle::SetColour(int red, int green, int blue)
{
    // The colour is not stored, so this has an effect only after CreateWindows.
    for (int i = 0; i < WindowCount(); ++i)
        if (cWindow* w = m_windows[static_cast<size_t>(i)])
            w->SetColourBytes(red, green, blue);
    return *this;
}

int cVFXFloatingParticle::WindowCount() const
{
    return std::clamp(m_windowCount, 0, kMaxWindows);
}

cWindow* cVFXFloatingParticle::GetWindow(int index) const
{
    return index >= 0 && index < kMaxWindows ? m_windows[static_cast<size_t>(index)] : nullptr;
}

void cVFXFloatingParticle::CreateWindows(cTexture* texture, bool additive)
{
    cGUIManager* gui = cGUIManager::Instance();
    m_texture = texture;
    for (int i = 0; i < WindowCount(); ++i) {
        cWindow* w = gui ? gui->AddWindow(m_groupId) : nullptr;
        // Without a GUI manager the slot stays null, and the loops over the windows skip it.
        m_windows[static_cast<size_t>(i)] = w;
        if (!w)
            continue;
        w->Init(m_layer, m_ids[static_cast<size_t>(i)], texture, {0.0f, 0.0f}, textureWorldSize(texture));
        w->SetVisible(false);
        w->SetFilter(2);
        if (additive)
            w->SetBlendMode(false, true, false, false);
    }
}

// Draws points from the polygon's bounding box until one falls inside. A triangle that fills half
// its box misses all ten tries about once in 1024 calls; the middle of the box then serves, which
// can lie outside a polygon of uneven shape.
Vec2 cVFXFloatingParticle::SpawnPoint() const
{
    if (!m_polygon || m_polygon->empty())
        return m_spawn;
    Vec2 low = (*m_polygon)[0];
    Vec2 high = low;
    for (const Vec2& p : *m_polygon) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    for (int i = 0; i < kSpawnTries; ++i) {
        const Vec2 p = randomPointInBox(low, high);
        if (pointInPolygon(p, *m_polygon))
            return p;
    }
    return (low + high) * 0.5f;
}

void cVFXFloatingParticle::Launch(bool fresh)
{
    m_path[0] = SpawnPoint();
    // A seventh of 1280 logical pixels, about 183, so the six steps carry the path some 1097
    // pixels from its start before any jitter.
    const float step = pixelSizeToWorldF(1280.0f, 0.0f).x / 7.0f;
    const Vec2 advance{std::cos(m_direction) * step, std::sin(m_direction) * step};
    for (int i = 1; i <= 6; ++i) {
        m_path[static_cast<size_t>(i)] = m_path[static_cast<size_t>(i - 1)] + advance;
        if (m_growingJitter) {
            const Vec2 jitter = randomPointInBox({-m_wobble, -m_wobble}, {m_wobble, m_wobble});
            // The next point is built on this shifted one, so the shifts add up: with a wobble of
            // 0.1, point 3 can be off by 0.1 + 0.2 + 0.3 = 0.6 along an axis.
            m_path[static_cast<size_t>(i)] = m_path[static_cast<size_t>(i)] + jitter * static_cast<float>(i);
        }
    }
    // A second pass over the finished straight line, so a shift does not carry over to later
    // points. With a wobble of 0.1, point 3 is off by at most 3 x 0.05 = 0.15 along an axis.
    if (!m_growingJitter) {
        const float half = m_wobble / 2.0f;
        for (int i = 1; i <= 6; ++i) {
            const Vec2 jitter = randomPointInBox({-half, -half}, {half, half});
            m_path[static_cast<size_t>(i)] = m_path[static_cast<size_t>(i)] + jitter * static_cast<float>(i);
        }
    }
    // The last point lies outside the scene picture (100 pixels beyond every side).
    const Vec2 boundA = pixelToWorldF(-228.0f, 868.0f);
    const Vec2 boundB = pixelToWorldF(1252.0f, -100.0f);
    // Goes on from point 6 in whole steps without jitter until outside, so the windows are out of
    // view when they are hidden. If point 6 is already outside, both points coincide.
    m_path[7] = m_path[6];
    for (int i = 0; i < kMaxExitSteps && pointInRect(m_path[7], boundA, boundB); ++i)
        m_path[7] = m_path[7] + advance;

    // The part of the flight already behind the particle. With g = 0.25 and a flight of 10 s, the
    // size starts a quarter of the way to its end value and changes for 7.5 s, the move begins 2.5
    // s in, and the flight ends after 7.5 s.
    const float g = fresh ? 0.0f : randomFloat(0.0f, 1.0f);
    m_progress = g;
    const Vec2 textureSize = textureWorldSize(m_texture);
    for (int i = 0; i < WindowCount(); ++i) {
        cWindow* w = m_windows[static_cast<size_t>(i)];
        if (!w)
            continue;
        MoveAlongBezierPath(w, m_path.data(), kPathPoints, m_duration, 113, true);
        cGUITransform* t = w->GetTransform();
        if (t)
            t->SizeTo(textureSize * (m_startScale + (m_endScale - m_startScale) * g), textureSize * m_endScale,
                      (1.0f - g) * m_duration, 0, 0, 0.0f);
        w->SetOrbitOnly(false);
        w->SetVisible(m_visible);
        if (fresh && t)
            t->Fade(0.0f, m_alpha, m_fadeIn * m_duration, 0, 0, 0.0f, false);
        else
            w->SetAlpha(m_alpha);
        if (t) {
            // The move was started for the full duration, so its timer is wound forward here,
            // after MoveAlongBezierPath; the Update then applies that position at once instead of
            // leaving the window at the path's start.
            t->GetMoveTimer()->SetElapsed(g * m_duration);
            t->Update();
        }
    }
    ScheduleLoop(*this, 1, (1.0f - g) * m_duration);
}

// The angles come from the time itself and do not accumulate, so the caller must pass a steadily
// running clock; a jump in time is a jump in rotation.
void cVFXFloatingParticle::Tumble(float time)
{
    for (int i = 0; i < WindowCount(); ++i) {
        cWindow* w = m_windows[static_cast<size_t>(i)];
        if (!w)
            continue;
        // Turns the second window 0.2 further on all three axes, so the pair does not lie in one
        // plane.
        const float shift = 0.2f * static_cast<float>(i);
        w->SetRotation3D(time * m_tumbleSpeed.x + m_tumblePhase.x + shift,
                         time * m_tumbleSpeed.y + m_tumblePhase.y + shift,
                         time * m_tumbleSpeed.z + m_tumblePhase.z + shift, w->GetCentre3D());
    }
}

void cVFXFloatingParticle::OnCallback(int param)
{
    if (param == 0) {
        Launch(true);
    } else if (param == 1) {
        for (int i = 0; i < WindowCount(); ++i)
            if (cWindow* w = m_windows[static_cast<size_t>(i)])
                w->SetVisible(false);
        Schedule(0, randomFloat(m_respawnMin, m_respawnMax));
    }
}
