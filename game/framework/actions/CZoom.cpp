/*
 * Zooms a range of layers towards a point, holds, and returns. Play takes the input block if asked
 * and starts phase 1; Update moves through phases 1 to 3, then posts a private event that OnEvent
 * turns into Finish. Finish and the destructor both go through Restore, whose flags ensure that
 * each effect is undone only once.
 */
#include "game/framework/actions/CZoom.h"

#include "game/framework/actions/actionUtils.h"
#include "game/framework/actions/layerTransform.h"
#include "game/framework/sceneCoords.h"
#include "game/state/mathUtils.h"

namespace Actions {

CZoom::~CZoom()
{
    Restore();
}

void CZoom::Restore()
{
    if (m_blocking) {
        m_blocking = false;
        UnblockInput();
    }
    if (m_transformed) {
        m_transformed = false;
        SetActionLayerTransform(m_aliasStart, m_aliasEnd, 1.0f, {0.0f, 0.0f});
    }
}

void CZoom::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_time = AttrFloat(element, "time", 2.0f);
    // The default is the same point as m_start in Play, so without x and y the zoom does not pan.
    m_target = ToScenePoint(AttrInt(element, "x", 640), AttrInt(element, "y", 384));
    m_factor = AttrFloat(element, "factor", 2.0f);
    m_aliasStart = AttrInt(element, "aliasStart", -100);
    m_aliasEnd = AttrInt(element, "aliasEnd", 100);
    m_freeze = AttrBool(element, "freeze", true);
}

void CZoom::Play()
{
    if (!(m_time > 0.0f)) {
        Finish();
        return;
    }
    // BlockInput counts its holders, so a replay during a run must not take a second block:
    // Restore gives back only one.
    if (m_freeze && !m_blocking) {
        m_blocking = true;
        BlockInput();
    }
    m_phase = 1;
    m_start = ToScenePoint(640, 384);
    m_phaseLength = m_time / 3.0f;
    m_timer.SetPaused(false);
    m_timer.Reset();
    BeginRun(EVT_ACTION_ZOOM);
}

void CZoom::Update()
{
    if (!m_running || m_phase == 0)
        return;
    m_timer.Update();
    const float t = m_timer.GetElapsed() / m_phaseLength;
    if (m_phase == 1 || m_phase == 3) {
        const Vec2 from = m_phase == 1 ? m_start : m_target;
        const Vec2 to = m_phase == 1 ? m_target : m_start;
        const float zoom = m_phase == 1 ? SmoothLerp(1.0f, m_factor, t) : SmoothLerp(m_factor, 1.0f, t);
        const Vec2 point{SmoothLerp(from.x, to.x, t), SmoothLerp(from.y, to.y, t)};
        m_transformed = true;
        // The offset carries the current point to where m_start was: with the start at (0, 0) and
        // the point at (3, 1) it is (-3, -1). Phase 2 sets nothing, so the last transform of phase
        // 1 holds.
        SetActionLayerTransform(m_aliasStart, m_aliasEnd, zoom, {m_start.x - point.x, m_start.y - point.y});
    }
    if (t < 1.0f)
        return;
    if (m_phase < 3) {
        m_timer.Reset();
        ++m_phase;
        return;
    }
    m_timer.SetPaused(true);
    // Phase 0 makes Update return early, so the end event is posted only once while the action
    // still counts as running.
    m_phase = 0;
    PostPrivate(EVT_ACTION_ZOOM, 0.0f);
}

bool CZoom::OnEvent(int eventId, void* data, int)
{
    if (!m_running || !IsOwnEvent(EVT_ACTION_ZOOM, eventId, data))
        return false;
    Finish();
    return true;
}

void CZoom::Finish()
{
    // The view snaps back and the input as it was before the zoom returns.
    Restore();
    IAction::Finish();
}

void CZoom::Cancel()
{
    m_phase = 0;
    m_timer.SetPaused(true);
    Finish();
}

} // namespace Actions
