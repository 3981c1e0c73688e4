/*
 * Moves a figure made of GUI windows as a tree of jointed segments. Each segment's angle is stored
 * as the x position of a separate value window, so the ordinary GUI tweens can animate angles;
 * Update reads these values and turns the visible windows. Rebuild comes first and makes the value
 * windows, then BindJoints attaches the visible ones and measures their joints. SwingTo and
 * SwingAlong start the tweens and schedule callback 0 for when the swing and its hold are over.
 */
#include "game/scenekit/Ragdoll.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/sceneUtils.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <numbers>
#include <string>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

Vec2 ScenePixelToWorld(float x, float y)
{
    // The scene picture begins 128 pixels left of the logical screen, so scene x 128 becomes 0 and
    // scene x 640 becomes 512.
    return pixelToWorldF(x - 128.0f, y);
}

// printf's "%<width>.<precision>f" in the C locale, whatever the process locale is.
std::string Fixed(float value, int precision, int width)
{
    // A float has at most 39 digits before the point, so with a sign, the point and the 4 decimals
    // asked for here the text takes at most 45 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, precision);
    std::string text(buffer, result.ptr);
    // Pads on the left and never cuts: 0.5 with precision 4 and width 7 is "0.5000", six
    // characters, so one space goes in front.
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}
} // namespace

// --- Segment ---

void Ragdoll::Segment::Reset()
{
    // The owner is kept, because Rebuild sets the owners before it resets the segments.
    m_parent = nullptr;
    m_window = nullptr;
    m_windowId = -1;
    m_anchorOffset = {};
    m_parentOffset = {};
    m_length = -1.0f;
    m_restAngle = -1.0f;
}

Ragdoll::Segment* Ragdoll::Segment::SetOwner(Ragdoll* owner)
{
    m_owner = owner;
    return this;
}

Ragdoll::Segment* Ragdoll::Segment::SetParent(Segment* parent)
{
    m_parent = parent;
    return this;
}

void Ragdoll::Segment::BindWindow(int id)
{
    m_windowId = id;
    // Cleared first, so a failed lookup leaves no old window behind; SetAnchor, ComputeRest and
    // SetAngle then do nothing.
    m_window = nullptr;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui && m_owner ? gui->GetGroup(m_owner->GetGroup()) : nullptr;
    if (!group)
        return;
    m_window = group->GetComponent(id);
    if (m_window)
        m_window->SetFilter(2);
}

void Ragdoll::Segment::SetAnchor(float x, float y)
{
    if (!m_window)
        return;
    const Vec2 a = ScenePixelToWorld(x, y);
    const Vec2 position = *m_window->GetPosition();
    m_anchorOffset = {a.x - position.x, a.y - position.y};
    if (m_parent) {
        // EndPoint needs the parent's length and rest angle, so a parent must be bound before its
        // children.
        const Vec2 end = m_parent->EndPoint();
        m_parentOffset = {a.x - end.x, a.y - end.y};
    }
}

void Ragdoll::Segment::ComputeRest(float x, float y)
{
    if (!m_window)
        return;
    const Vec2 e = ScenePixelToWorld(x, y);
    const Vec2 a = AnchorPoint();
    m_length = std::hypot(e.x - a.x, e.y - a.y);
    // A joint without length has no direction, and the division below would be by zero.
    if (m_length <= 0.0f) {
        m_restAngle = 0.0f;
        return;
    }
    // The clamp guards against rounding that takes the ratio just past 1, for which acos gives
    // NaN.
    m_restAngle = std::acos(std::clamp((e.x - a.x) / m_length, -1.0f, 1.0f));
    // acos covers only 0 to pi, so an end below the anchor is mirrored. With the end straight
    // below, acos(0) is pi/2 and the result is 3/2 pi.
    if (a.y > e.y)
        m_restAngle = 2.0f * kPi - m_restAngle;
}

Vec2 Ragdoll::Segment::AnchorPoint() const
{
    if (!m_window)
        return m_anchorOffset;
    const Vec2 position = *m_window->GetPosition();
    return {position.x + m_anchorOffset.x, position.y + m_anchorOffset.y};
}

Vec2 Ragdoll::Segment::EndPoint() const
{
    const Vec2 a = AnchorPoint();
    // The rest angle is the segment's direction at window rotation 0, so the current rotation is
    // added to it.
    const float angle = (m_window ? m_window->GetRotation() : 0.0f) + m_restAngle;
    return {a.x + m_length * std::cos(angle), a.y + m_length * std::sin(angle)};
}

void Ragdoll::Segment::SetAngle(float angle)
{
    if (!m_window)
        return;
    // Placed first, so that the pivot of the turn is where the anchor now is.
    if (m_parent) {
        const Vec2 end = m_parent->EndPoint();
        // Solves position + m_anchorOffset = parent's end + m_parentOffset, which keeps the gap
        // between the joints as it was measured at binding.
        m_window->SetPosition(
            {end.x + m_parentOffset.x - m_anchorOffset.x, end.y + m_parentOffset.y - m_anchorOffset.y});
    }
    m_window->SetRotationAboutPivot(angle, AnchorPoint());
}

// --- Ragdoll ---

void Ragdoll::SetSegmentCount(int n)
{
    // Segments point to their parents inside this container, and a resize may move them. Rebuild
    // therefore resets every segment afterwards, and BindJoints links them again.
    m_segments.resize(static_cast<size_t>(n < 0 ? 0 : n));
    for (Segment& s : m_segments)
        s.SetOwner(this);
}

void Ragdoll::Rebuild(int groupId, int count, int firstValueId, int state, const int* const* poses, int poseCount)
{
    // Tweens are stopped while the old value windows are still listed; CreateWindows clears that
    // list.
    StopTweens();
    CancelAllCallbacks();
    m_hold = -1.0f;
    SetSegmentCount(count);
    for (Segment& segment : m_segments)
        segment.Reset();
    // The group has to be known before CreateWindows, which adds its windows to it.
    SetGroup(groupId);
    m_pendingEvent = state;
    CreateWindows(firstValueId);
    SetPoseTable(poses, poseCount);
}

void Ragdoll::BindJoints(const sJoint* joints, int count)
{
    if (!joints)
        return;
    for (int i = 0; i < count && i < GetSegmentCount(); ++i) {
        const sJoint& joint = joints[i];
        Segment& segment = GetSegment(i);
        // The order matters: the anchor is measured from the window and the parent's end, and the
        // rest pose from the anchor. A parent index out of range makes the segment a root.
        segment.BindWindow(joint.window);
        segment.SetParent(joint.parent >= 0 && joint.parent < GetSegmentCount() ? &GetSegment(joint.parent) : nullptr);
        segment.SetAnchor(joint.anchorX, joint.anchorY);
        segment.ComputeRest(joint.endX, joint.endY);
    }
}

void Ragdoll::ForgetWindows()
{
    // Only drops pointers and calls nothing on the windows, so it also suits a group whose windows
    // are already gone.
    CancelAllCallbacks();
    m_valueWindows.clear();
    for (Segment& segment : m_segments)
        segment.Reset();
}

void Ragdoll::FadeSegments(int first, int end, float from, float to, float seconds)
{
    // The end is exclusive: first 2 and end 5 fade segments 2, 3 and 4.
    for (int i = std::max(first, 0); i < end && i < GetSegmentCount(); ++i)
        FadeComponent(m_segments[static_cast<size_t>(i)].GetWindow(), from, to, seconds);
}

void Ragdoll::CreateWindows(int firstId)
{
    m_firstValueId = firstId;
    m_valueWindows.clear();
    cGUIManager* gui = cGUIManager::Instance();
    for (size_t i = 0; i < m_segments.size(); ++i) {
        cWindow* w = gui ? gui->AddWindow(m_groupId) : nullptr;
        if (w)
            w->Init(0, firstId + static_cast<int>(i), &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
        // A null is stored too, so that index i stays the value of segment i.
        m_valueWindows.push_back(w);
    }
}

iGUIComponent* Ragdoll::ValueWindow(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_valueWindows.size())
        return nullptr;
    return m_valueWindows[static_cast<size_t>(i)];
}

float Ragdoll::GetValue(int i) const
{
    const iGUIComponent* w = ValueWindow(i);
    return w ? w->GetPosition()->x : 0.0f;
}

void Ragdoll::SetSegmentOffsets(const float* values, int event)
{
    // Sets the angles at once, without a tween. With null values they stay as they are, but the
    // pending event still changes.
    for (int i = 0; i < GetSegmentCount(); ++i)
        if (iGUIComponent* w = ValueWindow(i); w && values)
            w->SetPosition({values[i], 0.0f});
    m_pendingEvent = event;
}

void Ragdoll::SwingTo(const float* values, float duration, float hold, int event, int easing)
{
    for (int i = 0; i < GetSegmentCount() && values; ++i) {
        iGUIComponent* w = ValueWindow(i);
        cGUITransform* tween = w ? w->GetTransform() : nullptr;
        if (!tween)
            continue;
        tween->StopAll();
        // Starts from the current value, so a swing that interrupts another continues without a
        // jump.
        tween->Move({w->GetPosition()->x, 0.0f}, {values[i], 0.0f}, duration, 0, easing, false, 0.0f);
    }
    m_pendingEvent = event;
    m_hold = hold;
    // Drops the end of an interrupted swing, so that only the new one reports. A duration of 0.5
    // and a hold of 0.2 schedule it at 0.7, even when null values moved nothing.
    CancelCallback(0);
    Schedule(0, duration + hold);
}

void Ragdoll::SwingAlong(const float* const* paths, float duration, float hold, int event, int easing)
{
    int count = 0;
    // The list of poses ends with a null pointer, and each pose needs one value per segment.
    while (paths && paths[count])
        ++count;
    for (int i = 0; i < GetSegmentCount() && count > 0; ++i) {
        iGUIComponent* w = ValueWindow(i);
        cGUITransform* tween = w ? w->GetTransform() : nullptr;
        if (!tween)
            continue;
        // The curve starts with four control points (missing ones repeat the last given);
        // further poses extend it.
        const float p1 = paths[0][i];
        // With two poses A and B the curve runs through the control points current value, A, B, B.
        const float p2 = count > 1 ? paths[1][i] : p1;
        const float p3 = count > 2 ? paths[2][i] : p2;
        tween->StopAll();
        tween->MoveAlongBezier({w->GetPosition()->x, 0.0f}, {p1, 0.0f}, {p2, 0.0f}, {p3, 0.0f}, duration, 0, easing,
                               false, 0.0f);
        // Poses 0 to 2 are already in the curve.
        for (int k = 3; k < count; ++k)
            tween->GetBezierCurve().AddPoint({paths[k][i], 0.0f});
    }
    m_pendingEvent = event;
    m_hold = hold;
    CancelCallback(0);
    Schedule(0, duration + hold);
}

void Ragdoll::StopTweens()
{
    for (iGUIComponent* w : m_valueWindows)
        if (cGUITransform* tween = w ? w->GetTransformIfMade() : nullptr)
            tween->StopAll();
}

void Ragdoll::ResetTint()
{
    for (Segment& s : m_segments)
        if (s.GetWindow())
            s.GetWindow()->SetColourBytes(255, 255, 255);
    if (!m_poseHighlight || !m_poseTable || m_selection < 0 || m_selection >= m_poseCount)
        return;
    // A pose row lists segment indices and ends with -1. Its segments are coloured after all were
    // reset to white, so an earlier selection leaves no tint.
    for (const int* p = m_poseTable[m_selection]; p && *p != -1; ++p)
        if (*p >= 0 && *p < GetSegmentCount() && GetSegment(*p).GetWindow())
            GetSegment(*p).GetWindow()->SetColourBytes(255, 0, 255);
}

void Ragdoll::NudgePose(float degrees)
{
    if (m_poseTable && m_selection >= 0 && m_selection < m_poseCount) {
        // Values are radians: 10 degrees add about 0.1745 to each segment of the pose, visible
        // after the next ApplyValues.
        const float delta = degToRad(degrees);
        for (const int* p = m_poseTable[m_selection]; p && *p != -1; ++p)
            if (iGUIComponent* w = ValueWindow(*p))
                w->SetPosition({w->GetPosition()->x + delta, w->GetPosition()->y});
    }
    DumpPositions();
}

void Ragdoll::DumpPositions()
{
    std::string line = "{ ";
    for (int i = 0; i < GetSegmentCount(); ++i) {
        if (i > 0)
            line += ", ";
        // Builds a C++ initializer row, such as {  0.5000f, -1.2000f };, in the form of the values
        // that SwingTo takes.
        line += Fixed(GetValue(i), 4, 7) + "f";
    }
    line += " };\n";
    plat::DebugOutput(line);
}

void Ragdoll::ApplyValues()
{
    // Runs in index order, and SetAngle places a child at its parent's current end, so a parent
    // needs a lower index than its children.
    for (int i = 0; i < GetSegmentCount(); ++i)
        GetSegment(i).SetAngle(GetValue(i));
}

void Ragdoll::Update(float)
{
    // The elapsed time is not needed, since the tweens move the values.
    ApplyValues();
}
