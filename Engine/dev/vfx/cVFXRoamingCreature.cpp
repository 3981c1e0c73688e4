/*
 * Lets a window wander inside a polygon by chaining short random paths. Group, id and layer must
 * be set before CreateWindow, and the polygon before PlaceRandomly, which chooses the start and
 * heading. Move builds a path from the window's present centre, starts the flight and books
 * callback 1, which calls Move again. m_heading carries over from point to point and path to path,
 * while m_stuck ends the chain when no way on is found. FaceDirection stands apart from the chain
 * and turns the window after its actual movement.
 */
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/bezierPath.h"
#include "Engine/dev/vfx/scheduleLoop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr const char* kSource = "cVFXRoamingCreature";

enum : int {
    kLinePathTooShort = 121,
    kLinePathTooLong = 126,
};

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDefaultStepPixels = 50.0f;
constexpr float kDefaultTurnAngle = 12.0f;
constexpr float kDefaultTurnStep = 18.0f;
constexpr int kPlaceTries = 100;
// Headings tried per point never exceed this, whatever tiny turn step a scene gives.
constexpr int kMaxTurnTries = 20000;

// Converts a length, not a position: subtracting the converted zero cancels the offset of the
// world's origin.
float PixelsToWorldX(float pixels)
{
    return pixelToWorldF(pixels, 0.0f).x - pixelToWorldF(0.0f, 0.0f).x;
}

// The direction of (dx, dy) in 0..2 pi, for a vector of the given (non-zero) length.
float VectorAngle(float dx, float dy, float length)
{
    // Rounding can push dx / length just past 1, where acos gives NaN; the clamp prevents that.
    const float angle = std::acos(std::clamp(dx / length, -1.0f, 1.0f));
    // acos covers only 0 to pi, so directions with negative dy are mirrored: (0, -1) gives pi/2
    // from acos and becomes 3 pi/2.
    return dy < 0.0f ? 2.0f * kPi - angle : angle;
}

} // namespace

cVFXRoamingCreature::cVFXRoamingCreature()
{
    Reset();
}

// Also empties the polygon and forgets the window, so both must be supplied again before the
// creature can move.
cVFXRoamingCreature& cVFXRoamingCreature::Reset()
{
    m_groupId = -1;
    m_id = -1;
    m_layer = 0;
    m_userValue = -1;
    m_window = nullptr;
    m_texture = nullptr;
    m_scale = -1.0f;
    m_stuck = false;
    m_heading = -1.0f;
    m_moveDuration = 7.0f;
    m_previousCentre = {};
    m_pathCount = kMinPathPoints;
    m_path.assign(static_cast<size_t>(m_pathCount), Vec2{});
    m_step = PixelsToWorldX(kDefaultStepPixels);
    m_turnStep = degToRad(kDefaultTurnStep);
    m_turnAngle = degToRad(kDefaultTurnAngle);
    m_fixedOrientation = false;
    m_debugMarkers = false;
    m_firstMarkerId = -1;
    m_moveEasing = 100;
    m_polygon.clear();
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetGroup(int groupId)
{
    m_groupId = groupId;
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetId(int id)
{
    m_id = id;
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetLayer(int layer)
{
    m_layer = layer;
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetUserValue(int value)
{
    m_userValue = value;
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::CreateWindow(cTexture* texture)
{
    cGUIManager* gui = cGUIManager::Instance();
    m_texture = texture;
    m_window = gui ? gui->AddWindow(m_groupId) : nullptr;
    if (m_window) {
        m_window->Init(m_layer, m_id, texture, {0.0f, 0.0f}, textureWorldSize(texture));
        m_window->SetFilter(2);
        if (!texture || texture == &GetNullTexture())
            m_window->SetVisible(false);
    }
    return *this;
}

// Clears m_stuck, so a creature that had stopped may move again, but starts no move itself; that
// still takes callback 0 or a call to Move.
cVFXRoamingCreature& cVFXRoamingCreature::SetCentre(const Vec2& point)
{
    if (m_window) {
        m_window->SetCentre(point);
        m_stuck = false;
    }
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::PlaceRandomly()
{
    m_heading = randomFloat(0.0f, 2.0f * kPi);
    m_previousCentre = {};
    if (m_polygon.empty()) {
        m_stuck = true;
        return *this;
    }
    Vec2 low = m_polygon[0];
    Vec2 high = low;
    for (const Vec2& p : m_polygon) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    // Tries random points of the bounding box. A very thin polygon can miss all of them, and the
    // creature then counts as stuck and stays where it is.
    for (int i = 0; i < kPlaceTries; ++i) {
        const float x = randomFloat(low.x, high.x);
        const float y = randomFloat(low.y, high.y);
        if (pointInPolygon({x, y}, m_polygon)) {
            SetCentre({x, y});
            return *this;
        }
    }
    m_stuck = true;
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetScale(float factor)
{
    m_scale = factor;
    // Sized from the texture and not from the window, so repeated calls do not multiply: 0.5 twice
    // is still half size. CreateWindow uses the plain texture size, so the scale has to be set
    // after it.
    if (m_window)
        m_window->SetSize(textureWorldSize(m_texture) * factor);
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetPathPointCount(int count)
{
    // The move takes four points at least, and its curve holds no more than ten.
    if (count < kMinPathPoints) {
        ReportErrorLine(kSource, kLinePathTooShort);
        count = kMinPathPoints;
    } else if (count > kMaxPathPoints) {
        ReportErrorLine(kSource, kLinePathTooLong);
        count = kMaxPathPoints;
    }
    m_pathCount = count;
    m_path.resize(static_cast<size_t>(count));
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetStepLength(float pixels)
{
    m_step = PixelsToWorldX(pixels);
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetMoveDuration(float seconds)
{
    m_moveDuration = seconds;
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetTurnAngle(float degrees)
{
    m_turnAngle = degToRad(degrees);
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetTurnStep(float degrees)
{
    m_turnStep = degToRad(degrees);
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetFixedOrientation(bool fixed)
{
    m_fixedOrientation = fixed;
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetMoveEasing(int easing)
{
    m_moveEasing = easing;
    return *this;
}

cVFXRoamingCreature& cVFXRoamingCreature::SetDebugMarkers(bool on, int firstId)
{
    m_debugMarkers = on;
    m_firstMarkerId = firstId;
    return *this;
}

void cVFXRoamingCreature::SetPolygon(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    m_polygon.clear();
    m_polygon.push_back(p0);
    m_polygon.push_back(p1);
    m_polygon.push_back(p2);
    m_polygon.push_back(p3);
}

int cVFXRoamingCreature::GetTurnTries() const
{
    // 360 over the step in radians: the game's count (1145 for 18 degrees), kept as it is.
    if (!(m_turnStep > 0.0f))
        return 1;
    const float tries = 360.0f / m_turnStep;
    // The limit is tested while the value is still a float, since converting one too large for an
    // int is undefined. At least one try remains even for a step above 360 radians.
    return tries >= static_cast<float>(kMaxTurnTries) ? kMaxTurnTries : std::max(static_cast<int>(tries), 1);
}

// Looks for a point one step from the previous one and inside the polygon, so index must be at
// least 1. The heading that succeeds stays in m_heading and is where the next point's search
// begins, which makes the path bend instead of zigzag.
bool cVFXRoamingCreature::NextPoint(int index)
{
    const Vec2 from = m_path[static_cast<size_t>(index - 1)];
    float a = randomFloat(0.9f, 1.1f) * m_turnAngle;
    float side = randomInt(0, 100) < 50 ? 1.0f : -1.0f;
    const int tries = GetTurnTries();
    for (int i = 0; i < tries; ++i) {
        // The turns add up, so the tries swing to either side of the first heading, wider each time.
        m_heading += side * a;
        const Vec2 candidate = from + Vec2{std::cos(m_heading), std::sin(m_heading)} * m_step;
        if (pointInPolygon(candidate, m_polygon)) {
            m_path[static_cast<size_t>(index)] = candidate;
            return true;
        }
        a += m_turnStep;
        side = -side;
    }
    return false;
}

void cVFXRoamingCreature::BuildPath()
{
    if (!m_window) {
        m_stuck = true;
        return;
    }
    // Back to the full count, in case an earlier path was cut shorter.
    m_path.resize(static_cast<size_t>(m_pathCount));
    // Starting at the window's centre with the last heading joins this path to the previous one
    // without a jump or a sharp corner, as long as straight on stays inside.
    m_path[0] = m_window->GetCentre();
    m_path[1] = m_path[0] + Vec2{std::cos(m_heading), std::sin(m_heading)} * m_step;
    // Straight on is taken when it stays inside; otherwise the first step turns like the
    // others, so no path point ever lies outside the polygon.
    if (!pointInPolygon(m_path[1], m_polygon) && !NextPoint(1)) {
        m_stuck = true;
        return;
    }
    for (int i = 2; i < m_pathCount; ++i) {
        if (!NextPoint(i)) {
            m_stuck = true;
            return;
        }
    }
}

void cVFXRoamingCreature::Move()
{
    if (m_stuck)
        return;
    // Can set m_stuck after filling only part of m_path, so the flag is tested again before the
    // points are used. Returning there books no callback, which is what ends the chain.
    BuildPath();
    if (m_stuck)
        return;
    if (m_debugMarkers) {
        cGUIManager* gui = cGUIManager::Instance();
        cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
        // Runs to the largest path size and not to m_pathCount, so markers left over from a longer
        // path get hidden. Ids with no component in the group are skipped.
        for (int i = 0; group && i < kMaxPathPoints; ++i) {
            const int markerId = m_firstMarkerId + i;
            if (!group->HasComponent(markerId))
                continue;
            iGUIComponent* marker = group->GetComponent(markerId);
            if (i < m_pathCount) {
                marker->SetCentre(m_path[static_cast<size_t>(i)]);
                marker->SetVisible(true);
            } else {
                marker->SetVisible(false);
            }
        }
    }
    // Shortens the time with the path to keep the pace: 8 points out of a count of 10 at 7 s take
    // 5.6 s.
    const float time = m_moveDuration * static_cast<float>(m_path.size()) / static_cast<float>(m_pathCount);
    // A creature whose own BuildPath stops early holds fewer points than its count.
    MoveAlongBezierPath(m_window, m_path.data(), static_cast<int>(m_path.size()), time, m_moveEasing, true);
    ScheduleLoop(*this, 1, time);
}

// Compares the centre with the one seen at the previous call, so it has to be called repeatedly
// while the window moves.
void cVFXRoamingCreature::FaceDirection()
{
    if (m_fixedOrientation || !m_window)
        return;
    const Vec2 centre = m_window->GetCentre();
    const float dx = centre.x - m_previousCentre.x;
    const float dy = centre.y - m_previousCentre.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Standing still has no direction: keep facing the way it last moved.
    if (length > 0.0f)
        m_window->SetRotation(VectorAngle(dx, dy, length) - kPi / 2.0f);
    m_previousCentre = centre;
}

void cVFXRoamingCreature::OnMoveDone()
{
    Move();
}

// Callback 0 starts the chain and callback 1 continues it from where the last path ended.
void cVFXRoamingCreature::OnCallback(int param)
{
    if (param == 0)
        Move();
    else if (param == 1)
        OnMoveDone();
}
