/*
 * Flies a bug through the garden and lands it on one of three stamens or on the blossom, then
 * keeps it on the frog's tongue once it is caught. Move builds a path, starts the flight and
 * schedules callback 1 for its end; OnCallback then advances m_state, which decides whether the
 * bug perches, waits on the blossom or flies again. FaceDirection reads the same state every frame
 * to pick the sprites and the point they are drawn at. Landing times and the sway amplitude link
 * the perching code with the path search.
 */
#include "game/scenes/scene10/cScene10Bug.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/bezierPath.h"
#include "Engine/dev/vfx/scheduleLoop.h"
#include "game/framework/sceneAngles.h"
#include "game/scenes/scene10/cScene10.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kBuzz = 162;
constexpr int kBugWindow = 51;
constexpr int kBodyRight = 52;
constexpr int kWingsRight = 53;
constexpr int kFoldedRight = 54;
constexpr int kBodyLeft = 55;
constexpr int kWingsLeft = 56;
constexpr int kFoldedLeft = 57;
constexpr int kTongueTip = 22;
constexpr int kFirstStamen = 30;

struct sSpot {
    float tipX, tipY;
    float pivotX, pivotY;
};

// Pixel positions: the tip is where the bug lands, the pivot is the point its stamen turns about.
// The index also selects the stamen window (kFirstStamen + index) and the landing state.
constexpr sSpot kSpots[cScene10Bug::kSpotCount] = {
    {156, 475, 100, 612},
    {236, 577, 80, 603},
    {187, 589, 79, 611},
};

// The centre the flying sprite last stood at, run-wide.
struct sPrevious {
    Vec2 centre;
    // False until the first flying frame, which then measures no movement and keeps the facing.
    bool set = false;
};

sPrevious& Previous()
{
    static sPrevious previous;
    return previous;
}

} // namespace

cScene10Bug::cScene10Bug()
{
    // Starts the timer at the full rest, so the first turn need not wait for it.
    m_flipTimer.SetElapsed(kFlipRest);
}

float& cScene10Bug::SwayAmplitude()
{
    // In degrees. Being static, it outlasts the bug object, and Reset leaves it as it is.
    static float degrees = 1.7f;
    return degrees;
}

Vec2 cScene10Bug::LandingPoint(int spot)
{
    // A negative index gives spot 0 and a large one wraps, so 4 gives spot 1.
    const sSpot& s = kSpots[spot < 0 ? 0 : spot % kSpotCount];
    return pixelToWorldF(s.tipX, s.tipY);
}

Vec2 cScene10Bug::StamenPivot(int spot)
{
    const sSpot& s = kSpots[spot < 0 ? 0 : spot % kSpotCount];
    return pixelToWorldF(s.pivotX, s.pivotY);
}

Vec2 cScene10Bug::BlossomPoint()
{
    return pixelToWorldF(492.0f, 516.0f);
}

// Returns 1 for right and 0 for left. A move of (0.3, 1) turns right; (0.1, 1) stays under the
// limit of 0.2 and keeps the current facing.
int cScene10Bug::WantedFacing(float dx, float dy, int current)
{
    // dx / |dy| above 0.2 or below -0.2, without dividing: a purely sideways move (dy = 0)
    // turns the sprite towards it, a standstill keeps the facing.
    const float limit = 0.2f * std::fabs(dy);
    if (dx > limit)
        return 1;
    if (dx < -limit)
        return 0;
    return current;
}

cScene10Bug& cScene10Bug::Reset()
{
    cVFXRoamingCreature::Reset();
    m_flipTimer.SetElapsed(kFlipRest);
    m_state = kRoaming;
    // -1 stands for no landing yet; LandedTwiceRecently needs both times above 0.
    m_olderLanding = -1.0f;
    m_newerLanding = -1.0f;
    m_flightSeconds = 0.0f;
    m_toBlossom = false;
    return *this;
}

Vec2 cScene10Bug::GetBugCentre() const
{
    return m_window ? m_window->GetCentre() : Vec2{};
}

bool cScene10Bug::LandedTwiceRecently() const
{
    const float now = m_landingClock.GetElapsed();
    // Both times are tested because EndIntro can make the older one the later of the two.
    return m_olderLanding > 0.0f && m_newerLanding > 0.0f && now - m_olderLanding < kLandingRest &&
           now - m_newerLanding < kLandingRest;
}

// --- Windows ---

namespace {

iGUIComponent* Part(cScene10* owner, int id)
{
    return owner ? owner->GetCache().Find(id) : nullptr;
}

void ShowPart(cScene10* owner, int id, bool on)
{
    if (iGUIComponent* c = Part(owner, id))
        c->SetVisible(on);
}

} // namespace

void cScene10Bug::ShowFlying()
{
    const bool right = m_facing == 1;
    ShowPart(m_owner, kBodyRight, right);
    ShowPart(m_owner, kWingsRight, right);
    ShowPart(m_owner, kBodyLeft, !right);
    ShowPart(m_owner, kWingsLeft, !right);
    ShowPart(m_owner, kFoldedRight, false);
    ShowPart(m_owner, kFoldedLeft, false);
}

void cScene10Bug::FoldWings()
{
    ShowPart(m_owner, kWingsRight, false);
    ShowPart(m_owner, kWingsLeft, false);
    ShowPart(m_owner, kFoldedRight, m_facing == 1);
    ShowPart(m_owner, kFoldedLeft, m_facing != 1);
}

void cScene10Bug::PlaceSprite(const Vec2& point)
{
    // Relies on the six part ids being consecutive. Hidden parts move too, so a change of facing
    // or wings shows them in the right place.
    for (int id = kBodyRight; id <= kFoldedLeft; ++id)
        if (iGUIComponent* c = Part(m_owner, id))
            c->SetCentre(point);
}

void cScene10Bug::PlaceOnFirstSpot()
{
    SetCentre(LandingPoint(2));
    ShowPart(m_owner, kBodyLeft, true);
    ShowPart(m_owner, kFoldedLeft, true);
    SwayAmplitude() = 0.2f;
    m_facing = 0;
    // Posing as a flight that ends at once sends the bug through the normal landing in OnCallback
    // and Perch.
    m_state = kToSpot0 + 2;
    Schedule(1, 0.0f);
}

void cScene10Bug::EndIntro()
{
    // Counts as a second landing beside the one from Perch, so a bug fresh from the intro does not
    // soon settle again.
    m_olderLanding = m_landingClock.GetElapsed();
    if (m_owner)
        m_owner->HoldBug(false);
    Schedule(0, 2.5f);
}

// --- Callbacks ---

void cScene10Bug::Perch()
{
    FoldWings();
    // The next flight sets off diagonally towards the side the bug faces.
    m_heading = degToRad(m_facing == 1 ? 45.0f : 135.0f);
    m_olderLanding = m_newerLanding;
    m_newerLanding = m_landingClock.GetElapsed();
    // While the intro holds the bug no departure is scheduled; EndIntro does that instead.
    if (!m_owner || !m_owner->IsBugHeld())
        Schedule(0, 2.5f);
}

void cScene10Bug::OnCallback(int param)
{
    if (param == 0) {
        // Take-off ends the gentle 0.2 degree sway of the intro.
        SwayAmplitude() = 1.7f;
        cVFXRoamingCreature::OnCallback(0);
        return;
    }
    if (param != 1) {
        cVFXRoamingCreature::OnCallback(param);
        return;
    }
    switch (m_state) {
    case kRoaming:
    case kFleeing:
        m_state = kRoaming;
        Move();
        break;
    case kToSpot0:
    case kToSpot0 + 1:
    case kToSpot0 + 2:
        // Turns "flying to spot n" into "sitting on spot n", so kOnSpot0 must lie exactly three
        // above kToSpot0.
        m_state += 3;
        Perch();
        break;
    case kToBlossom:
        m_state = kOnBlossom;
        FoldWings();
        cEventQueue::Instance().Post(ScenePrivateEvent(10, cScene10::kStrikeBlossom), nullptr, -1, 0.4f);
        break;
    default:
        break;
    }
}

// --- Paths ---

void cScene10Bug::BuildPath()
{
    m_toBlossom = false;
    const bool grown = m_owner && m_owner->IsFlowerGrown();
    const Vec2 centre = GetBugCentre();
    const Vec2 blossom = BlossomPoint();
    // The flight to the blossom starts only from roaming, from far enough away and while the frog
    // is not striking. In other cases an ordinary path is built, which also sets the state back to
    // roaming.
    if (m_window && grown && m_state == kRoaming && distance2D(centre, blossom) > kBlossomReach &&
        m_owner->GetFrogState() != cScene10::kFrogStriking) {
        m_state = kToBlossom;
        m_toBlossom = true;
        m_path.resize(4);
        m_path[0] = centre;
        m_path[1] = centre + Vec2{std::cos(m_heading), std::sin(m_heading)} * m_step;
        m_path[3] = blossom;
        // The midpoint needs points 1 and 3 first. Both inner points are then shifted by up to a
        // third of their distance on each axis, while start and blossom stay exact.
        m_path[2] = (m_path[1] + m_path[3]) * 0.5f;
        const float r = distance2D(m_path[1], m_path[3]) / 3.0f;
        for (int i = 1; i <= 2; ++i) {
            const float dx = randomFloat(-r, r);
            const float dy = randomFloat(-r, r);
            m_path[static_cast<size_t>(i)] = m_path[static_cast<size_t>(i)] + Vec2{dx, dy};
        }
        return;
    }
    m_state = kRoaming;
    // Restores the full length, since a blossom flight or a landing may have left the path
    // shorter.
    m_path.resize(static_cast<size_t>(m_pathCount));
    cVFXRoamingCreature::BuildPath();
    if (!grown && !m_stuck)
        SearchLanding();
}

void cScene10Bug::SearchLanding()
{
    if (LandedTwiceRecently())
        return;
    // Stops at size - 2 so that point k + 1 exists. With 8 points, a landing found at k = 3 puts
    // the spot at index 4 and cuts the path to 5 points.
    for (int k = 2; k <= static_cast<int>(m_path.size()) - 2; ++k) {
        bool taken = false;
        for (int i = 0; i < kSpotCount; ++i) {
            const Vec2 spot = LandingPoint(i);
            // A path point within one step of a spot lands there about 70 times in 100. If several
            // spots succeed for the same point, the last one wins.
            if (distance2D(m_path[static_cast<size_t>(k)], spot) <= m_step && randomInt(0, 100) < 70) {
                m_path[static_cast<size_t>(k + 1)] = spot;
                m_path.resize(static_cast<size_t>(k + 2));
                m_state = kToSpot0 + i;
                taken = true;
            }
        }
        if (taken)
            break;
    }
}

void cScene10Bug::Move()
{
    if (m_stuck)
        return;
    BuildPath();
    // Checked again because building the path can leave the bug stuck.
    if (m_stuck || m_path.size() < 2)
        return;
    const int count = static_cast<int>(m_path.size());
    // Shortened paths take proportionally less time: 4 of 8 points take half of m_moveDuration.
    float seconds = m_moveDuration * static_cast<float>(count) / static_cast<float>(m_pathCount);
    if (m_toBlossom && m_step > 0.0f) {
        // Scaled from the set-up duration every time, so flights to the blossom never compound.
        const float factor = 4.0f * distance2D(m_path[2], m_path[3]) / (static_cast<float>(m_pathCount) * m_step);
        // The factor follows the last leg: with 8 points, a step of 0.1 and a leg of 0.4 it is 1.6
        // / 0.8 = 2.
        seconds *= factor;
    }
    m_flightSeconds = seconds;
    MoveAlongBezierPath(m_window, m_path.data(), count, seconds, m_moveEasing, true);
    // Uses the same duration as the move, so the state changes just as the flight ends.
    ScheduleLoop(*this, 1, seconds);
}

// --- Strike and end ---

void cScene10Bug::Flee()
{
    if (m_state == kOnBlossom || m_state == kCaught || !m_window)
        return;
    m_state = kFleeing;
    const Vec2 c = GetBugCentre();
    const Vec2 target{kFleeX, c.y};
    // A distance of 1.2 takes 1.4 seconds. The target keeps the bug's height, so it flees
    // sideways.
    const float seconds = distance2D(c, target) / 0.6f * 0.7f;
    m_heading = VectorAngle(c.x, c.y, target.x, target.y);
    if (cGUITransform* t = m_window->GetTransform()) {
        t->StopAll();
        t->Move(c, target, seconds, -1, 113, true, 0.0f);
    }
    // Without this, the end callback of the interrupted flight would start a new path in the
    // middle of the escape.
    CancelCallback(1);
    ScheduleLoop(*this, 1, seconds);
}

void cScene10Bug::FadeOut()
{
    // Only a caught bug fades, and the change to kEaten makes repeated calls do nothing.
    if (m_state != kCaught)
        return;
    m_state = kEaten;
    for (int id = kBodyRight; id <= kFoldedLeft; ++id)
        if (iGUIComponent* c = Part(m_owner, id))
            if (cGUITransform* t = c->GetTransform())
                t->Fade(c->GetAlpha(), 0.0f, 0.5f, -1, 0, 0.0f, false);
}

void cScene10Bug::FlickerWings(int nextEvent)
{
    for (int id : {kWingsRight, kWingsLeft})
        if (iGUIComponent* c = Part(m_owner, id))
            if (cGUITransform* t = c->GetTransform())
                t->Fade(1.0f, 0.0f, 0.02f, id == kWingsRight ? nextEvent : -1, 106, 0.0f, false);
}

// --- Every frame ---

void cScene10Bug::FaceDirection()
{
    FaceDirection(m_owner ? m_owner->GetSceneTime() : 0.0f);
}

void cScene10Bug::FaceDirection(float t)
{
    // Perch and LandedTwiceRecently read this clock, so it must advance in every state.
    m_landingClock.Update();
    const Vec2 c = GetBugCentre();
    Vec2 point = c;
    cSoundEngine& sound = cSoundEngine::Instance();
    switch (m_state) {
    case kRoaming:
    case kToSpot0:
    case kToSpot0 + 1:
    case kToSpot0 + 2:
    case kFleeing:
    case kToBlossom: {
        if (!sound.IsSfxPlaying(kBuzz))
            sound.PlaySfx(kBuzz, 1.0f, 0.0f, 0.0f, 0, true);
        sPrevious& previous = Previous();
        if (!previous.set) {
            previous.centre = c;
            previous.set = true;
        }
        const int wanted = WantedFacing(c.x - previous.centre.x, c.y - previous.centre.y, m_facing);
        m_flipTimer.Update();
        // The rest between turns stops the sprite from flipping back and forth on a wobbly path.
        if (wanted != m_facing && m_flipTimer.GetElapsed() > kFlipRest) {
            m_facing = wanted;
            m_flipTimer.Reset();
        }
        ShowFlying();
        previous.centre = c;
        break;
    }
    case kOnSpot0:
    case kOnSpot0 + 1:
    case kOnSpot0 + 2: {
        sound.StopSfx(kBuzz, 0.0f);
        const int n = m_state - kOnSpot0;
        // Swings 1.2 times a second, reaching full amplitude first at about t = 0.21.
        const float a = degToRad(SwayAmplitude()) * std::sin(2.0f * kPi * 1.2f * t);
        const Vec2 pivot = StamenPivot(n);
        const Vec2 tip = LandingPoint(n);
        if (iGUIComponent* stamen = Part(m_owner, kFirstStamen + n))
            stamen->SetRotationAboutPivot(a, pivot);
        const float length = distance2D(pivot, tip);
        const float angle = VectorAngle(pivot.x, pivot.y, tip.x, tip.y) + a;
        // Turns the tip by the same angle about the same pivot as the stamen, so the bug stays on
        // it.
        point = pivot + Vec2{std::cos(angle), std::sin(angle)} * length;
        break;
    }
    case kCaught:
    case kEaten:
        sound.StopSfx(kBuzz, 0.0f);
        // The parts follow the tongue tip, also during the fade; without that window they stay at
        // the bug's own centre.
        if (iGUIComponent* tip = Part(m_owner, kTongueTip))
            point = tip->GetRotatedCentre();
        break;
    default:
        break;
    }
    PlaceSprite(point);
}
