/*
 * Animates one GUI component by blending its alpha or grey, size, position, rotation and texture
 * coordinates between two values over time. A starting operation checks the end event id and the
 * component, stores the end values, resets the channel's sTiming through Begin, raises a running
 * flag and takes the first step itself. After that, Update steps the running channels: Advance
 * turns timer time into eased progress, the step applies the blended value, and PostEnd comes
 * last. Some channels share one sTiming, so their running flags decide which of them steps.
 */
#include "Engine/dev/gui/cGUITransform.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <algorithm>

namespace {

constexpr const char* kSource = "cGUITransform";

// Report sites: one per starting operation, for a refused end event id.
enum : int {
    kLineFade = 166,
    kLineSizeTo = 193,
    kLineScaleAboutPoint = 218,
    kLineScaleTo = 255,
    kLineScale = 270,
    kLineMoveAlongBezier = 294,
    kLineMove3D = 320,
    kLineMove = 369,
    kLineMoveAtVelocity = 396,
    kLineScrollTexture = 418,
    kLineRotateX = 474,
    kLineRotateY = 500,
    kLineRotate = 551,
    kLineRotateAboutPivot = 577,
    kLineRotateBy = 603,
    kLineRotateByAboutPivot = 618,
};

// Ids below this are the engine's own; a tween may not end with one of them.
constexpr int kFirstEndEventId = 1000;

// Gives exactly from at e = 0 and to at e = 1. e is not limited here, so a curve that overshoots
// carries the value past its end: Mix(10, 20, 1.2) is 22.
inline float Mix(float from, float to, float e)
{
    return (1.0f - e) * from + e * to;
}

inline Vec2 Mix(const Vec2& from, const Vec2& to, float e)
{
    return {Mix(from.x, to.x, e), Mix(from.y, to.y, e)};
}

inline Vec2 Times(const Vec2& a, const Vec2& b)
{
    return {a.x * b.x, a.y * b.y};
}

} // namespace

cGUITransform::cGUITransform() = default;

// Refuses only 1 to 999; zero, negative ids and 1000 upward pass. Starting operations call it
// before they write anything, so a refused call leaves a tween already running on that channel
// undisturbed.
bool cGUITransform::AcceptEventId(int eventId, int line)
{
    if (eventId >= 1 && eventId < kFirstEndEventId) {
        ReportErrorLine(kSource, line);
        return false;
    }
    return true;
}

// Restarts the clock but leaves the running flags to the caller, which must set them before its
// first step. The accumulator's start value decides whether that first step is due at once or has
// to wait for the interval.
void cGUITransform::Begin(sTiming& timing, float duration, int eventId, int easing, float stepInterval,
                          float accumulator)
{
    timing.duration = duration;
    timing.eventId = eventId;
    timing.easing = easing;
    timing.stepInterval = stepInterval;
    timing.accumulator = accumulator;
    timing.timer.Reset();
}

// When it returns false, e and ended are left untouched and the caller must apply nothing. It does
// not look at running on entry, so callers have to check the flag themselves before they step a
// channel.
bool cGUITransform::Advance(sTiming& timing, bool& running, bool linear3D, float& e, bool& ended) const
{
    timing.timer.Update();
    timing.accumulator += timing.timer.GetDelta();
    if (timing.accumulator < timing.stepInterval)
        return false;
    // The excess is dropped, not carried over: with an interval of 0.1 and frames of 0.04, a step
    // comes at 0.12 and counting restarts at 0. Progress does not lag, because it is taken from
    // the elapsed time and not from the number of steps.
    timing.accumulator = 0.0f;

    const float elapsed = timing.timer.GetElapsed();
    float t = timing.duration <= 0.0f ? 1.0f : elapsed / timing.duration;
    // The end is noticed only on a step that is due. With a duration of 1 and an interval of 0.4,
    // steps fall near 0, 0.4, 0.8 and 1.2; the last one is capped to t = 1 below and ends the
    // channel. A duration of zero ends on the first step.
    if (elapsed >= timing.duration) {
        running = false;
        ended = true;
    }
    t = std::min(t, 1.0f);
    // Only the X and Y rotations pass linear3D; with easing 0 they use t directly and skip both
    // Ease and the clamp setting.
    if (linear3D && timing.easing == 0) {
        e = std::clamp(t, 0.0f, 1.0f);
        return true;
    }
    e = Ease(t, timing.easing, timing.duration);
    // Cuts overshoot above 1 on every step, not just the last. Values below 0 still pass, so a
    // curve that first pulls back keeps that movement.
    if (m_clampEase && e >= 1.0f)
        e = 1.0f;
    return true;
}

void cGUITransform::PostEnd(const sTiming& timing, bool ended)
{
    // IsAlive is asked before Instance, so a tween that ends while the queue is down posts
    // nothing. By now Advance has cleared the running flag and the step has applied its value, so
    // the event describes a finished channel.
    if (ended && timing.eventId >= 1 && cEventQueue::IsAlive())
        cEventQueue::Instance().Post(timing.eventId, this, -1);
}

void cGUITransform::PlaceAt(const Vec2& point, bool byCentre)
{
    if (byCentre)
        m_component->SetCentre(point);
    else
        m_component->SetPosition(point);
}

// --- Channel steps ---

void cGUITransform::StepFadeChannel()
{
    float e = 0.0f;
    bool ended = false;
    // The component is tested first, so without one the timer is not advanced either. The other
    // steps follow the same pattern.
    if (!m_component || !Advance(m_fade, m_fadeRunning, false, e, ended))
        return;
    const float v = Mix(m_fadeFrom, m_fadeTo, e);
    if (m_fadeAsGrey)
        m_component->SetColour(v, v, v);
    else
        m_component->SetAlpha(v);
    PostEnd(m_fade, ended);
}

void cGUITransform::StepSize()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_size, m_sizeRunning, false, e, ended))
        return;
    // The centre is read before the resize and put back after it, so the component grows evenly on
    // both sides whichever point SetSize holds still. Reading it afresh at each step lets a move
    // run at the same time.
    const Vec2 centre = m_component->GetCentre();
    m_component->SetSize(Mix(m_fromSize, m_toSize, e));
    m_component->SetCentre(centre);
    PostEnd(m_size, ended);
}

void cGUITransform::StepScale()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_size, m_scaleRunning, false, e, ended))
        return;
    // Size and centre are blended with the same e, which is what holds the pivot point still
    // between the two ends. The centre goes last so that the resize cannot shift it.
    m_component->SetSize(Mix(m_fromSize, m_toSize, e));
    m_component->SetCentre(Mix(m_fromCentre, m_toCentre, e));
    PostEnd(m_size, ended);
}

void cGUITransform::StepMove()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_move, m_moveRunning, false, e, ended))
        return;
    PlaceAt(Mix(m_moveFrom, m_moveTo, e), m_moveByCentre);
    PostEnd(m_move, ended);
}

void cGUITransform::StepBezier()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_move, m_bezierRunning, false, e, ended))
        return;
    PlaceAt(m_curve.Evaluate(e), m_moveByCentre);
    PostEnd(m_move, ended);
}

void cGUITransform::StepMove3D()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_move3D, m_move3DRunning, false, e, ended))
        return;
    // Only x and y go through PlaceAt; z is blended separately into the depth.
    PlaceAt({Mix(m_move3DFrom.x, m_move3DTo.x, e), Mix(m_move3DFrom.y, m_move3DTo.y, e)}, m_move3DByCentre);
    m_component->SetDepth(Mix(m_move3DFrom.z, m_move3DTo.z, e));
    PostEnd(m_move3D, ended);
}

void cGUITransform::StepRotate()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_rotation, m_rotateRunning, false, e, ended))
        return;
    m_component->SetRotation(Mix(m_fromAngle, m_toAngle, e));
    PostEnd(m_rotation, ended);
}

void cGUITransform::StepPivotRotate()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_rotation, m_pivotRotateRunning, false, e, ended))
        return;
    m_component->SetRotationAboutPivot(Mix(m_fromAngle, m_toAngle, e), m_pivot);
    PostEnd(m_rotation, ended);
}

void cGUITransform::StepRotateX()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_rotationX, m_rotateXRunning, true, e, ended))
        return;
    m_component->SetRotationX(Mix(m_fromAngleX, m_toAngleX, e), m_pivotX);
    PostEnd(m_rotationX, ended);
}

void cGUITransform::StepRotateY()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_rotationY, m_rotateYRunning, true, e, ended))
        return;
    m_component->SetRotationY(Mix(m_fromAngleY, m_toAngleY, e), m_pivotY);
    PostEnd(m_rotationY, ended);
}

void cGUITransform::StepScroll()
{
    float e = 0.0f;
    bool ended = false;
    if (!m_component || !Advance(m_scroll, m_scrollRunning, false, e, ended))
        return;
    // Each corner is worked out from its saved start, not from its current value, so rounding does
    // not build up over many steps.
    for (int i = 0; i < 4; ++i)
        m_component->SetCornerUV(i, {m_startUV[i].x + e * m_uvDelta.x, m_startUV[i].y + e * m_uvDelta.y});
    PostEnd(m_scroll, ended);
}

void cGUITransform::StepFade()
{
    // Without this check a finished fade would pass Advance again, as its elapsed time is still
    // beyond the duration, and would post its end event a second time.
    if (m_fadeRunning)
        StepFadeChannel();
}

void cGUITransform::Update()
{
    // Pairs that share their timer take turns: the first running one of a pair steps.
    if (m_rotateXRunning)
        StepRotateX();
    if (m_rotateYRunning)
        StepRotateY();
    if (m_rotateRunning)
        StepRotate();
    else if (m_pivotRotateRunning)
        StepPivotRotate();
    if (m_fadeRunning)
        StepFadeChannel();
    if (m_sizeRunning)
        StepSize();
    else if (m_scaleRunning)
        StepScale();
    // Moves come after the size channels, so when both step in one update the move has the last
    // word on position. Move3D has its own timer but still waits for the other two, since all
    // three place the component.
    if (m_moveRunning)
        StepMove();
    else if (m_bezierRunning)
        StepBezier();
    else if (m_move3DRunning)
        StepMove3D();
    if (m_scrollRunning)
        StepScroll();
}

// --- Starting operations ---

void cGUITransform::Fade(float from, float to, float duration, int eventId, int easing, float stepInterval,
                         bool asGrey)
{
    if (!AcceptEventId(eventId, kLineFade) || !m_component)
        return;
    const float alpha = m_component->GetAlpha();
    // The alpha is read once, before the first step changes it. At alpha 0.4, from = -1 and to = 1
    // fades from 0.4 to 1, while from = 0 and to = -1 fades from 0 up to 0.4.
    m_fadeFrom = from < 0.0f ? alpha : from;
    m_fadeTo = to < 0.0f ? alpha : to;
    m_fadeAsGrey = asGrey;
    // Starting the accumulator above the interval makes the step below due at once, so the from
    // value shows without waiting: an interval of 0.5 starts at 1.5. The other channels do the
    // same, except the texture scroll.
    Begin(m_fade, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    m_fadeRunning = true;
    StepFadeChannel();
}

void cGUITransform::SizeTo(const Vec2& fromSize, const Vec2& toSize, float duration, int eventId, int easing,
                           float stepInterval)
{
    if (!AcceptEventId(eventId, kLineSizeTo) || !m_component)
        return;
    m_fromSize = fromSize;
    m_toSize = toSize;
    Begin(m_size, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    m_sizeRunning = true;
    StepSize();
}

void cGUITransform::ScaleTo(const Vec2& scale, float duration, int eventId, int easing, float stepInterval)
{
    // Checked here as well as in SizeTo, so that a refusal is reported with this operation's own
    // constant. The other operations that hand over to another one do likewise.
    if (!AcceptEventId(eventId, kLineScaleTo) || !m_component)
        return;
    // The factor applies to the size at the moment of the call, so two finished calls with a scale
    // of 2 make the component four times as large.
    const Vec2 size = *m_component->GetSize();
    SizeTo(size, Times(size, scale), duration, eventId, easing, stepInterval);
}

void cGUITransform::Scale(const Vec2& fromScale, const Vec2& toScale, float duration, int eventId, int easing,
                          float stepInterval)
{
    if (!AcceptEventId(eventId, kLineScale) || !m_component)
        return;
    const Vec2 size = *m_component->GetSize();
    // Both factors refer to the current size: 100 by 50 with scales 0.5 and 2 runs from 50 by 25
    // to 200 by 100, and the first step jumps to the smaller size.
    SizeTo(Times(size, fromScale), Times(size, toScale), duration, eventId, easing, stepInterval);
}

void cGUITransform::ScaleAboutPoint(const Vec2& pivot, const Vec2& fromScale, const Vec2& toScale, float duration,
                                    int eventId, int easing, float stepInterval)
{
    if (!AcceptEventId(eventId, kLineScaleAboutPoint) || !m_component)
        return;
    const Vec2 size = *m_component->GetSize();
    const Vec2 c = m_component->GetCentre();
    // The arm from pivot to centre is scaled by the same factors as the size. With the pivot at
    // (0, 0), the centre at (10, 5) and a scale going from 1 to 2, the centre travels from (10, 5)
    // to (20, 10).
    const Vec2 arm{c.x - pivot.x, c.y - pivot.y};
    m_fromSize = Times(size, fromScale);
    m_toSize = Times(size, toScale);
    m_fromCentre = {pivot.x + arm.x * fromScale.x, pivot.y + arm.y * fromScale.y};
    m_toCentre = {pivot.x + arm.x * toScale.x, pivot.y + arm.y * toScale.y};
    Begin(m_size, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    // Size and scale share m_size and the from and to sizes, and Update prefers the size channel.
    // Left set, this flag would make Update run StepSize on the new values and ignore the centres.
    m_sizeRunning = false;
    m_scaleRunning = true;
    StepScale();
}

void cGUITransform::Move(const Vec2& from, const Vec2& to, float duration, int eventId, int easing, bool byCentre,
                         float stepInterval)
{
    if (!AcceptEventId(eventId, kLineMove) || !m_component)
        return;
    m_moveFrom = from;
    m_moveTo = to;
    m_moveByCentre = byCentre;
    Begin(m_move, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    m_moveRunning = true;
    StepMove();
}

void cGUITransform::MoveAtVelocity(const Vec2& velocity, float duration, int eventId, int easing, bool byCentre,
                                   float stepInterval)
{
    if (!AcceptEventId(eventId, kLineMoveAtVelocity) || !m_component)
        return;
    // The start is the same point that Move will place, centre or corner; mixing them would make
    // the component jump by half its size.
    const Vec2 start = byCentre ? m_component->GetCentre() : *m_component->GetPosition();
    // The velocity only fixes the end point, and easing shapes the speed on the way there: (50, 0)
    // over 2 seconds ends 100 to the right.
    Move(start, {start.x + velocity.x * duration, start.y + velocity.y * duration}, duration, eventId, easing,
         byCentre, stepInterval);
}

void cGUITransform::MoveAlongBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float duration,
                                    int eventId, int easing, bool byCentre, float stepInterval)
{
    if (!AcceptEventId(eventId, kLineMoveAlongBezier) || !m_component)
        return;
    // Points of an earlier path, including those appended through GetBezierCurve, must go first or
    // they would become part of this one.
    m_curve.Clear();
    m_curve.AddPoint(p0);
    m_curve.AddPoint(p1);
    m_curve.AddPoint(p2);
    m_curve.AddPoint(p3);
    m_moveByCentre = byCentre;
    Begin(m_move, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    // Both moves use m_move, and Update tries the straight one first, so its flag has to be down
    // for the curve to be followed.
    m_moveRunning = false;
    m_bezierRunning = true;
    StepBezier();
}

void cGUITransform::Move3D(const Vec3& from, const Vec3& to, float duration, int eventId, int easing, bool byCentre,
                           float stepInterval)
{
    if (!AcceptEventId(eventId, kLineMove3D) || !m_component)
        return;
    m_move3DFrom = from;
    m_move3DTo = to;
    m_move3DByCentre = byCentre;
    Begin(m_move3D, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    m_move3DRunning = true;
    StepMove3D();
}

void cGUITransform::Rotate(float fromAngle, float toAngle, float duration, int eventId, int easing,
                           float stepInterval)
{
    if (!AcceptEventId(eventId, kLineRotate) || !m_component)
        return;
    m_fromAngle = fromAngle;
    m_toAngle = toAngle;
    Begin(m_rotation, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    // The two rotations share the timer and both angles. If the pivot flag stayed up, Update would
    // turn to the pivot rotation with these angles once this one ended.
    m_pivotRotateRunning = false;
    m_rotateRunning = true;
    StepRotate();
}

void cGUITransform::RotateAboutPivot(const Vec2& pivot, float fromAngle, float toAngle, float duration, int eventId,
                                     int easing, float stepInterval)
{
    if (!AcceptEventId(eventId, kLineRotateAboutPivot) || !m_component)
        return;
    m_fromAngle = fromAngle;
    m_toAngle = toAngle;
    m_pivot = pivot;
    Begin(m_rotation, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    // Update prefers the plain rotation, so its flag must be down or the pivot would be ignored.
    m_rotateRunning = false;
    m_pivotRotateRunning = true;
    StepPivotRotate();
}

void cGUITransform::RotateBy(float delta, float duration, int eventId, int easing, float stepInterval)
{
    if (!AcceptEventId(eventId, kLineRotateBy) || !m_component)
        return;
    // Starts from the angle reached so far, so a call during a rotation goes on without a jump: at
    // 0.5 radians, a delta of 1 ends at 1.5.
    const float angle = m_component->GetRotation();
    Rotate(angle, angle + delta, duration, eventId, easing, stepInterval);
}

void cGUITransform::RotateByAboutPivot(const Vec2& pivot, float delta, float duration, int eventId, int easing,
                                       float stepInterval)
{
    if (!AcceptEventId(eventId, kLineRotateByAboutPivot) || !m_component)
        return;
    const float angle = m_component->GetRotation();
    RotateAboutPivot(pivot, angle, angle + delta, duration, eventId, easing, stepInterval);
}

void cGUITransform::RotateX(const Vec3& pivot, float fromAngle, float toAngle, float duration, int eventId,
                            int easing, float stepInterval)
{
    if (!AcceptEventId(eventId, kLineRotateX) || !m_component)
        return;
    m_fromAngleX = fromAngle;
    m_toAngleX = toAngle;
    m_pivotX = pivot;
    // X and Y rotations each have their own timing, so they can run together and alongside the
    // plain or pivot rotation.
    Begin(m_rotationX, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    m_rotateXRunning = true;
    StepRotateX();
}

void cGUITransform::RotateY(const Vec3& pivot, float fromAngle, float toAngle, float duration, int eventId,
                            int easing, float stepInterval)
{
    if (!AcceptEventId(eventId, kLineRotateY) || !m_component)
        return;
    m_fromAngleY = fromAngle;
    m_toAngleY = toAngle;
    m_pivotY = pivot;
    Begin(m_rotationY, duration, eventId, easing, stepInterval, stepInterval + 1.0f);
    m_rotateYRunning = true;
    StepRotateY();
}

void cGUITransform::ScrollTexture(const Vec2& uvDelta, float duration, int eventId, int easing, float stepInterval)
{
    if (!AcceptEventId(eventId, kLineScrollTexture) || !m_component)
        return;
    // The coordinates are copied by value, because the steps overwrite the component's corners
    // while these must stay at their start.
    for (int i = 0; i < 4; ++i)
        m_startUV[i] = *m_component->GetCornerUV(i);
    m_uvDelta = uvDelta;
    // Unlike the other channels, the first step waits for the step interval.
    Begin(m_scroll, duration, eventId, easing, stepInterval, 0.0f);
    m_scrollRunning = true;
    // With an interval of 0 this still steps at once, as the accumulator already meets it.
    StepScroll();
}

// --- Other operations ---

void cGUITransform::Attach(iGUIComponent* component)
{
    // Release is final: nothing clears m_released, so a later Attach has no effect.
    if (m_released)
        return;
    if (!m_owner)
        m_owner = component;
    m_component = component;
    // Values and timers of the previous component's tweens must not carry on with the new one, so
    // everything stops, and no end events are posted.
    StopAll();
}

void cGUITransform::Release()
{
    m_owner = nullptr;
    m_component = nullptr;
    m_released = true;
    StopAll();
}

bool cGUITransform::StopAll()
{
    // Only the flags are cleared; the component keeps its last applied values. A new channel needs
    // its flag added both here and in IsRunning.
    m_fadeRunning = m_sizeRunning = m_scaleRunning = false;
    m_moveRunning = m_bezierRunning = m_move3DRunning = false;
    m_rotateRunning = m_pivotRotateRunning = m_rotateXRunning = m_rotateYRunning = false;
    m_scrollRunning = false;
    return false;
}

bool cGUITransform::IsRunning() const
{
    return m_fadeRunning || m_sizeRunning || m_scaleRunning || m_moveRunning || m_bezierRunning || m_move3DRunning ||
           m_rotateRunning || m_pivotRotateRunning || m_rotateXRunning || m_rotateYRunning || m_scrollRunning;
}

void cGUITransform::ResetTextureCoords()
{
    if (!m_component)
        return;
    m_component->SetCornerUV(0, {0.0f, 1.0f});
    m_component->SetCornerUV(1, {0.0f, 0.0f});
    m_component->SetCornerUV(2, {1.0f, 1.0f});
    m_component->SetCornerUV(3, {1.0f, 0.0f});
}

void cGUITransform::FlipTextureVertical()
{
    if (!m_component)
        return;
    // All four corners are copied before any is written. GetCornerUV returns a pointer, and
    // swapping in place could read back a value just overwritten.
    const Vec2 c[4] = {*m_component->GetCornerUV(0), *m_component->GetCornerUV(1), *m_component->GetCornerUV(2),
                       *m_component->GetCornerUV(3)};
    // After ResetTextureCoords, corners 0 and 1 are (0, 1) and (0, 0): same u, different v, so the
    // swap turns the image upside down. A second flip restores it.
    m_component->SetCornerUV(0, c[1]);
    m_component->SetCornerUV(1, c[0]);
    m_component->SetCornerUV(2, c[3]);
    m_component->SetCornerUV(3, c[2]);
}

void cGUITransform::FlipTextureHorizontal()
{
    if (!m_component)
        return;
    const Vec2 c[4] = {*m_component->GetCornerUV(0), *m_component->GetCornerUV(1), *m_component->GetCornerUV(2),
                       *m_component->GetCornerUV(3)};
    // Corners 0 and 2 differ only in u after a reset, (0, 1) and (1, 1), so this swap mirrors left
    // and right. Flip before starting a scroll, whose steps count from the corners it saved.
    m_component->SetCornerUV(0, c[2]);
    m_component->SetCornerUV(2, c[0]);
    m_component->SetCornerUV(1, c[3]);
    m_component->SetCornerUV(3, c[1]);
}
