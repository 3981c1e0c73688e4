/*
 * Builds and animates one butterfly from a body picture, two wing pictures and two zero-sized
 * driver windows. The drivers show nothing: tweens move them, and their x position is read back as
 * the wing angle and as the progress along the flight path. Callbacks start the wing strokes and
 * the flight, while UpdateFrame reads the drivers and turns seat, path and flap into three
 * matrices. Reset comes first, then the number, since window ids are made from it, then the driver
 * windows, whose group the pictures share.
 */
#include "game/scenes/scene14/cScene14Butterfly.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "platform/gfx/Math.h"

#include <cstring>

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kLinear = 2;
// Ids are the butterfly's number times ten plus an offset. Number 3 gets 1131 and 1132 for its
// drivers, 1138 for the body and 1139 and 1140 for the wings, while number 4 starts at 1141, so
// neighbours do not collide.
constexpr int kFlapDriverOffset = 1101;
constexpr int kProgressDriverOffset = 1102;
constexpr int kBodyOffset = 1108;
constexpr int kLeftWingOffset = 1109;
constexpr int kRightWingOffset = 1110;

ButterflyFlapParams DrawFlap(float halfPeriod, float lowDegrees, float highDegrees, float shortest)
{
    ButterflyFlapParams p;
    p.halfPeriod = halfPeriod * randomFloat(shortest, 1.0f);
    p.spare = randomFloat(0.0f, kPi);
    // The random factors keep butterflies from beating alike: resting wings swing between a low of
    // 36 to 40 degrees and a high of 67.5 to 75. The angles are stored in radians.
    p.low = degToRad(lowDegrees) * randomFloat(0.9f, 1.0f);
    p.high = degToRad(highDegrees) * randomFloat(0.9f, 1.0f);
    return p;
}

} // namespace

const ButterflyKind Butterfly::kKinds[kKindCount] = {
    {0, L"data/Scene14/B_RED_B.png", 502, 365, L"data/Scene14/B_RED_WL.png", 481, 372, L"data/Scene14/B_RED_WR.png", 509,
     372},
    {1, L"data/Scene14/B_BLUE_B.png", 510, 378, L"data/Scene14/B_BLUE_WL.png", 485, 352, L"data/Scene14/B_BLUE_WR.png",
     507, 352},
    {2, L"data/Scene14/B_GREEN_B.png", 509, 373, L"data/Scene14/B_GREEN_WL.png", 484, 368,
     L"data/Scene14/B_GREEN_WR.png", 507, 368},
    {3, L"data/Scene14/B_YELLOW_B.png", 502, 365, L"data/Scene14/B_YELLOW_WL.png", 483, 371,
     L"data/Scene14/B_YELLOW_WR.png", 508, 371},
    {4, L"data/Scene14/B_MAGENTA_B.png", 507, 366, L"data/Scene14/B_MAGENTA_WL.png", 483, 370,
     L"data/Scene14/B_MAGENTA_WR.png", 508, 370},
};

const ButterflyKind* Butterfly::FindKind(int kind)
{
    for (const ButterflyKind& row : kKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

Butterfly& Butterfly::Reset()
{
    m_kind = -1;
    m_number = -1;
    m_group = -1;
    // The pointers are only dropped here; no window or texture is released.
    m_body = m_leftWing = m_rightWing = nullptr;
    m_bodyTexture = m_leftWingTexture = m_rightWingTexture = nullptr;
    m_flapDriver = m_progressDriver = nullptr;
    m_path = nullptr;
    m_pathLength = -1;
    m_red = m_green = m_blue = 255;
    m_scale = 1.0f;
    // The resting beat's half-period is drawn from 0.5 .. 1 of 3 s, the flying one's from
    // 0.9 .. 1 of 0.11 s.
    m_resting = DrawFlap(3.0f, 40.0f, 75.0f, 0.5f);
    m_flying = DrawFlap(0.11f, 1.0f, 80.0f, 0.9f);
    return *this;
}

Butterfly& Butterfly::CreateDriverWindows(int groupId)
{
    // CreatePicture adds its windows to this group, so this must run before the body and wings are
    // made.
    m_group = groupId;
    cGUIManager* gui = cGUIManager::Instance();
    for (auto [offset, driver] : {std::pair{kFlapDriverOffset, &m_flapDriver},
                                  std::pair{kProgressDriverOffset, &m_progressDriver}}) {
        cWindow* w = gui ? gui->AddWindow(groupId) : nullptr;
        if (w) {
            w->Init(0, m_number * 10 + offset, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
            // The tween is made while the scene loads: all three hundred take off in the first
            // visit, and their first beats would otherwise make theirs during play.
            w->GetTransform();
        }
        *driver = w;
    }
    return *this;
}

iGUIComponent* Butterfly::CreatePicture(cTexture* texture, int x, int y, int offset, cTexture*& keptTexture)
{
    // The texture is kept even when no window can be made, so the caller's member still holds it.
    keptTexture = texture;
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(m_group) : nullptr;
    if (!w)
        return nullptr;
    // A missing texture still gives a window, which matters because UpdateFrame poses nothing
    // unless the body and both wings exist.
    cTexture* shown = texture ? texture : &GetNullTexture();
    w->Init(0, m_number * 10 + offset, shown, pixelToWorld(x, y), shown->GetWorldSize());
    w->SetFilter(kLinear);
    // The whole quad turns with the 3D transform, not only its centre.
    w->SetOrbitOnly(false);
    return w;
}

Butterfly& Butterfly::CreateBody(cTexture* texture, int x, int y)
{
    m_body = CreatePicture(texture, x, y, kBodyOffset, m_bodyTexture);
    return *this;
}

Butterfly& Butterfly::CreateLeftWing(cTexture* texture, int x, int y)
{
    m_leftWing = CreatePicture(texture, x, y, kLeftWingOffset, m_leftWingTexture);
    return *this;
}

Butterfly& Butterfly::CreateRightWing(cTexture* texture, int x, int y)
{
    m_rightWing = CreatePicture(texture, x, y, kRightWingOffset, m_rightWingTexture);
    return *this;
}

// Also replaces the white that Reset sets, so it has to come after Reset.
void Butterfly::SetSeat(const ButterflySeat& seat)
{
    m_kind = seat.kind;
    m_x = seat.x;
    m_y = seat.y;
    m_pitch = seat.pitch;
    m_yaw = seat.yaw;
    m_roll = seat.roll;
    m_red = seat.red;
    m_green = seat.green;
    m_blue = seat.blue;
}

void Butterfly::SetPath(const ButterflySeat* path, int length)
{
    // Only the pointer is kept, so the array must stay alive for as long as the butterfly may fly.
    // A null path gets length -1, and the butterfly then stays at its seat.
    m_path = path;
    m_pathLength = path ? length : -1;
}

// Drops the pointers without deleting the windows. UpdateFrame and MoveDriver do nothing from then
// on.
void Butterfly::ForgetWindows()
{
    m_body = m_leftWing = m_rightWing = nullptr;
    m_flapDriver = m_progressDriver = nullptr;
}

void Butterfly::MoveDriver(iGUIComponent* driver, float to, float seconds, int easing)
{
    cGUITransform* t = driver ? driver->GetTransform() : nullptr;
    if (t)
        t->Move(*driver->GetPosition(), {to, 0.0f}, seconds, -1, easing, false, 0.0f);
}

void Butterfly::SetState(int state)
{
    m_state = state;
    if (state == kResting) {
        // Even numbers start at the low angle and beat up, odd ones start at the high angle and
        // beat down. With the random delay of up to 3 s, the swarm does not move in step.
        const bool even = m_number % 2 == 0;
        if (m_flapDriver)
            m_flapDriver->SetPosition({even ? m_resting.low : m_resting.high, 0.0f});
        const int first = even ? kFlapUp : kFlapDown;
        CancelCallback(first);
        Schedule(first, randomFloat(0.0f, 3.0f));
    } else if (state == kFlying) {
        CancelCallback(kFlapDown);
        Schedule(kFlapDown, 0.0f);
    }
}

void Butterfly::OnCallback(int param)
{
    // Chosen anew at each callback, so strokes that begin after take-off use the fast beat.
    const ButterflyFlapParams& p = m_state == kResting ? m_resting : m_flying;
    switch (param) {
    case kFlapUp:
        MoveDriver(m_flapDriver, p.high, p.halfPeriod, 13);
        // Each stroke schedules the opposite one for the moment it ends, so a whole beat lasts two
        // half-periods, about 0.2 s in flight.
        Schedule(kFlapDown, p.halfPeriod);
        break;
    case kFlapDown:
        MoveDriver(m_flapDriver, p.low, p.halfPeriod, 103);
        Schedule(kFlapUp, p.halfPeriod);
        break;
    case kTakeOff:
        m_state = kFlying;
        CancelCallback(kFlapDown);
        Schedule(kFlapDown, 0.0f); // the fast beat starts now
        if (m_progressDriver)
            if (cGUITransform* t = m_progressDriver->GetTransform())
                t->Move({0.0f, 0.0f}, {1.0f, 0.0f}, kFlightSeconds, -1, 100, false, 0.0f);
        // Same length as the progress tween, so the pictures are hidden as the path runs out.
        Schedule(kVanish, kFlightSeconds);
        break;
    case kVanish:
        for (iGUIComponent* w : {m_body, m_leftWing, m_rightWing})
            if (w)
                w->SetVisible(false);
        break;
    default:
        break;
    }
}

float Butterfly::SamplePath(float t, float start, ButterflyField field) const
{
    return SampleButterflyPath(m_path, m_pathLength, t, start, field);
}

void Butterfly::UpdateFrame(float, int)
{
    if (m_state == kIdle || !m_body || !m_leftWing || !m_rightWing || !m_flapDriver)
        return;
    float x = m_x, y = m_y, pitch = m_pitch, yaw = m_yaw, roll = m_roll;
    // Two points are the minimum, because the start is extrapolated from the first two.
    if (m_state == kFlying && m_progressDriver && m_path && m_pathLength >= 2) {
        const float t = m_progressDriver->GetPosition()->x;
        // The path is moved so that its start, one step before its first point, is the seat.
        const float rx = 2.0f * m_path[0].x - m_path[1].x;
        const float ry = 2.0f * m_path[0].y - m_path[1].y;
        // With first points at x 100 and 110 the start is 90. A seat at 300 then shifts the path
        // by 210, and the first point lands at 310.
        x = SamplePath(t, rx, ButterflyField::kX) + (m_x - rx);
        y = SamplePath(t, ry, ButterflyField::kY) + (m_y - ry);
        // Angles get no such shift: the seat's angle is only the start value, and the path's own
        // angles apply after it.
        pitch = SamplePath(t, m_pitch, ButterflyField::kPitch);
        yaw = SamplePath(t, m_yaw, ButterflyField::kYaw);
        roll = SamplePath(t, m_roll, ButterflyField::kRoll);
    }
    Pose({x, y, pitch, yaw, roll, m_scale}, m_flapDriver->GetPosition()->x);
    m_body->SetTransformMatrix(m_bodyMatrix);
    m_leftWing->SetTransformMatrix(m_leftMatrix);
    m_rightWing->SetTransformMatrix(m_rightMatrix);
    for (iGUIComponent* w : {m_body, m_leftWing, m_rightWing})
        w->SetColourBytes(m_red, m_green, m_blue);
}

void Butterfly::Pose(const std::array<float, 6>& pose, float flap)
{
    // Compares the raw bytes with the last pose. A resting butterfly changes only its flap, so the
    // body matrix is reused and just the wings are rebuilt.
    const bool samePose = m_posed && std::memcmp(pose.data(), m_posedFrom.data(), sizeof pose) == 0;
    if (samePose && std::memcmp(&flap, &m_posedFlap, sizeof flap) == 0)
        return;
    if (!samePose) {
        const auto [x, y, pitch, yaw, roll, scale] = pose;
        m_bodyMatrix = plat::MatrixScaling(scale, scale, scale) * plat::MatrixRotationYawPitchRoll(yaw, pitch, roll)
                       * plat::MatrixTranslation(x, y, 0.0f);
    }
    // The wing turns about its own axis first, and the body matrix then scales, turns and places
    // it, so wings follow the body. Opposite signs make the two mirror each other.
    m_leftMatrix = plat::MatrixRotationYawPitchRoll(-flap, 0.0f, 0.0f) * m_bodyMatrix;
    m_rightMatrix = plat::MatrixRotationYawPitchRoll(flap, 0.0f, 0.0f) * m_bodyMatrix;
    m_posed = true;
    m_posedFrom = pose;
    m_posedFlap = flap;
}
