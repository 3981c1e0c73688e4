/*
 * Flies a glow and its trail as a chain of callbacks over one shared counter, m_current. Callback
 * 0 picks the points and duration, then LaunchNext sends off one window per callback 1, counting
 * m_current up, and books a callback 2 for it. FadeOne counts m_current back down, so the trail's
 * end fades first and the glow last. Reaching zero books the next callback 0, which closes the
 * loop.
 */
#include "Engine/dev/vfx/cVFXFirefly.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/bezierPath.h"

namespace {

constexpr const wchar_t* kGlowTexture = L"data/UI/glow_particle_dark.png";
constexpr const wchar_t* kTrailTexture = L"data/UI/New_particle_yellow_solid.png";
constexpr float kTrailDelay = 0.06f;
constexpr float kGlowAlpha = 0.4f;

} // namespace

cVFXFirefly::cVFXFirefly(int groupId, int& nextId, int layer, float x, float y, int spreadPixels, int index)
    : m_groupId(groupId)
    , m_layer(layer)
    , m_home{x, y}
    , m_spread(spreadPixels)
    , m_index(index)
{
    cGUIManager* gui = cGUIManager::Instance();
    cTexture* glow = FindTexture(kGlowTexture);
    cTexture* trail = FindTexture(kTrailTexture);
    for (int i = kWindowCount - 1; i >= 0; --i) {
        m_ids[static_cast<size_t>(i)] = nextId++;
        cWindow* w = gui ? gui->AddWindow(groupId) : nullptr;
        m_windows[static_cast<size_t>(i)] = w;
        if (!w)
            continue;
        Vec2 size;
        cTexture* texture = nullptr;
        if (i == 0) {
            texture = glow;
            size = textureWorldSize(glow) * 1.3f;
        } else {
            texture = trail;
            // The trail narrows towards its end: window 1 gets taper 1.0, a third of the texture's
            // size, and window 13 gets 0.2 + 0.8/13, about 0.26, which is some 0.09 of that size.
            const float taper = 0.2f + 0.8f * (1.0f - static_cast<float>(i - 1) / 13.0f);
            size = textureWorldSize(trail) * (taper / 3.0f);
        }
        w->Init(layer, m_ids[static_cast<size_t>(i)], texture, {0.0f, 0.0f}, size);
        w->SetFilter(2);
        w->SetAlpha(0.0f);
        w->SetBlendMode(false, true, false, false);
        // Made now, with the scene, so that the flights allocate nothing while it plays.
        w->GetTransform();
    }
    Schedule(0, static_cast<float>(index) * 0.1f);
}

cWindow* cVFXFirefly::GetWindow(int index) const
{
    return index >= 0 && index < kWindowCount ? m_windows[static_cast<size_t>(index)] : nullptr;
}

int cVFXFirefly::GetWindowId(int index) const
{
    return index >= 0 && index < kWindowCount ? m_ids[static_cast<size_t>(index)] : -1;
}

// The flight starts within a sixth of the spread from home, swings through three points anywhere
// in the full spread and ends exactly at home.
void cVFXFirefly::BuildFlight()
{
    const Vec2 near = pixelSizeToWorld(m_spread / 6, m_spread / 6);
    const Vec2 far = pixelSizeToWorld(m_spread, m_spread);
    m_start = m_home + randomPointInBox({-near.x, -near.y}, near);
    for (Vec2& c : m_control)
        c = m_home + randomPointInBox({-far.x, -far.y}, far);
    m_end = m_home;
    m_current = 0;
    m_duration = randomFloat(5.0f, 6.5f);
    LaunchNext();
}

void cVFXFirefly::LaunchNext()
{
    if (m_current < 0 || m_current >= kWindowCount)
        return;
    if (cWindow* w = m_windows[static_cast<size_t>(m_current)]) {
        // These points and m_duration stay fixed until the next BuildFlight, so the windows trace
        // the same curve and kTrailDelay alone keeps them apart.
        const Vec2 path[5] = {m_start, m_control[0], m_control[1], m_control[2], m_end};
        MoveAlongBezierPath(w, path, 5, m_duration, 104, true);
        const float alpha =
            m_current == 0 ? kGlowAlpha : static_cast<float>(13 - m_current) / 14.0f * kGlowAlpha;
        if (cGUITransform* t = w->GetTransform())
            t->Fade(0.0f, alpha, 0.2f * m_duration, 0, 0, 0.0f, false);
    }
    // The last window leaves 13 x 0.06 = 0.78 s after the glow, while the first fade comes after
    // at least 0.6 x 5 = 3 s. Launching is therefore over before FadeOne starts to lower
    // m_current; longer delays or shorter flights must keep that order.
    Schedule(2, 0.6f * m_duration);
    ++m_current;
    if (m_current < kWindowCount)
        Schedule(1, kTrailDelay);
}

void cVFXFirefly::FadeOne()
{
    if (m_current <= 0)
        return;
    --m_current;
    if (cWindow* w = m_windows[static_cast<size_t>(m_current)]) {
        if (cGUITransform* t = w->GetTransform())
            t->Fade(-1.0f, 0.0f, 0.2f * m_duration, 0, 0, 0.0f, false);
    }
    // The 0.2 x m_duration lets the glow's own fade finish before the rest of 1 to 3 s begins.
    if (m_current == 0)
        Schedule(0, 0.2f * m_duration + randomFloat(1.0f, 3.0f));
}

void cVFXFirefly::OnCallback(int param)
{
    switch (param) {
    case 0:
        BuildFlight();
        break;
    case 1:
        LaunchNext();
        break;
    case 2:
        FadeOne();
        break;
    default:
        break;
    }
}
