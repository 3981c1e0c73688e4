/*
 * Keeps a cell's rotation count and makes its windows follow it, at once through SetRotation or
 * animated through a turn. A turn runs from StartTurn, which answers its length, to EndTurn, which
 * lowers the count by one; CancelTurn goes back to the old count instead. Junction light and
 * pieces turn about the picture's centre, so they move as one with it. End cells show their state
 * by grey level and glow, and the glow's user flags remember whether it was lit.
 */
#include "game/scenes/scene94/HexCell.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenes/scene94/HexLink.h"

#include <cstddef>

namespace {

constexpr int kEvtTurnClick = 16005;
constexpr int kEvtRightClick = 16007;
constexpr int kFirstPicture = 108;
constexpr int kFirstGlow = 408;
constexpr float kLightAlpha = 0.5f;
constexpr int kTurnEasing = 13;
constexpr int kPulseEasing = 126;
constexpr float kPulseSize = 0.98f;
constexpr float kPulseGrey = 0.7f;
constexpr float kGlowOutSeconds = 0.5f;
constexpr int kDarkGrey = 200;
constexpr int kLinks = 4;

iGUIComponent* Find(cGUIMenu* group, int id)
{
    // A null group or an id of -1 gives null, which lets the board's logic run without windows.
    return group && id >= 0 && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

} // namespace

// In C++ % keeps the sign of the left operand, so 6 is added before the second reduction: -1 gives
// 5, and -32 gives -2 and then 4.
int HexCell::NormaliseSide(int side) { return ((side % kSides) + kSides) % kSides; }

void HexCell::Reset(int number, cGUIMenu* group)
{
    (void)group;
    m_neighbours.fill(nullptr);
    m_rotation = 0;
    m_number = number;
    m_turning = false;
    m_links.clear();
    m_links.reserve(kLinks);
}

void HexCell::InitTurning(int number, int junctionLight, cGUIMenu* group)
{
    Reset(number, group);
    m_end = false;
    m_group = -1;
    m_pictureId = kFirstPicture + number;
    m_glowId = kFirstGlow + number;
    m_junctionId = junctionLight;
    m_picture = Find(group, m_pictureId);
    m_glow = Find(group, m_glowId);
    m_junction = Find(group, m_junctionId);
    if (m_picture) {
        m_picture->SetEventTag(number);
        m_picture->SetEnabled(true);
        m_picture->SetHoverEvent(EVT_CURSOR_FINGER);
        m_picture->SetDragOverEvent(EVT_CURSOR_FINGER);
        m_picture->SetClickEvent(kEvtTurnClick);
        m_picture->SetRightClickEvent(kEvtRightClick);
        // Taken while the picture is at rest: StartTurn pulses from this size and CancelTurn
        // restores it.
        m_pictureWidth = m_picture->GetSize()->x;
        m_pictureHeight = m_picture->GetSize()->y;
    }
    if (m_junction) {
        m_junction->SetAlpha(kLightAlpha);
        m_junction->SetVisible(true);
    }
}

void HexCell::InitEnd(int number, int picture, int chainGroup, cGUIMenu* group)
{
    Reset(number, group);
    m_end = true;
    m_group = chainGroup;
    m_pictureId = picture;
    m_glowId = picture + 1;
    m_junctionId = -1;
    m_picture = Find(group, m_pictureId);
    m_glow = Find(group, m_glowId);
    m_junction = nullptr;
    if (m_picture) {
        m_picture->SetEventTag(number);
        m_picture->SetRightClickEvent(kEvtRightClick);
        m_pictureWidth = m_picture->GetSize()->x;
        m_pictureHeight = m_picture->GetSize()->y;
    }
    if (m_glow) {
        m_glow->SetAlpha(0.0f);
        m_glow->SetVisible(true);
        // With flags 0 the SetEndState below greys the picture without starting a fade. m_end has
        // to be set by then, or that call would return at once.
        m_glow->SetUserFlags(0);
    }
    SetEndState(kDark);
}

void HexCell::Link(int side, HexCell* neighbour)
{
    if (!neighbour || side < 0 || side >= kSides)
        return;
    std::size_t here = static_cast<std::size_t>(side);
    std::size_t there = static_cast<std::size_t>(Opposite(side));
    if (!m_neighbours[here])
        m_neighbours[here] = neighbour;
    if (!neighbour->m_neighbours[there])
        neighbour->m_neighbours[there] = this;
}

HexCell* HexCell::Neighbour(int side) const
{
    if (side < 0 || side >= kSides)
        return nullptr;
    return m_neighbours[static_cast<std::size_t>(side)];
}

void HexCell::SetRotation(int count)
{
    m_rotation = NormaliseSide(count);
    const float angle = Angle();
    if (m_picture)
        m_picture->SetRotation(angle);
    if (m_glow)
        m_glow->SetRotation(angle);
    if (!m_picture)
        return;
    const Vec2 pivot = m_picture->GetCentre();
    if (m_junction)
        m_junction->SetRotationAboutPivot(angle, pivot);
    for (HexLink* link : m_links)
        if (iGUIComponent* w = link->Window())
            w->SetRotationAboutPivot(angle, pivot);
}

float HexCell::StartTurn()
{
    // 0 says that no new turn began; a cell without a picture still answers kTurnSeconds and waits
    // for EndTurn.
    if (m_turning)
        return 0.0f;
    m_turning = true;
    if (!m_picture)
        return kTurnSeconds;
    // Stays disabled until EndTurn or CancelTurn. m_rotation also waits for the end, so a save in
    // between keeps the old position.
    m_picture->SetEnabled(false);
    const Vec2 pivot = m_picture->GetCentre();
    m_picture->GetTransform()->RotateBy(kStepAngle, kTurnSeconds, -1, kTurnEasing, 0.0f);
    if (m_glow)
        m_glow->GetTransform()->RotateBy(kStepAngle, kTurnSeconds, -1, kTurnEasing, 0.0f);
    if (m_junction)
        m_junction->GetTransform()->RotateByAboutPivot(pivot, kStepAngle, kTurnSeconds, -1, kTurnEasing, 0.0f);
    for (HexLink* link : m_links)
        if (iGUIComponent* w = link->Window())
            w->GetTransform()->RotateByAboutPivot(pivot, kStepAngle, kTurnSeconds, -1, kTurnEasing, 0.0f);
    const Vec2 size {m_pictureWidth, m_pictureHeight};
    const Vec2 pulsed {m_pictureWidth * kPulseSize, m_pictureHeight * kPulseSize};
    cGUITransform* t = m_picture->GetTransform();
    t->SizeTo(size, pulsed, kTurnSeconds, -1, kPulseEasing, 0.0f);
    t->Fade(1.0f, kPulseGrey, kTurnSeconds, -1, kPulseEasing, 0.0f, true);
    return kTurnSeconds;
}

void HexCell::EndTurn()
{
    // An end that arrives after CancelTurn stops here and leaves the count alone; otherwise 4
    // becomes 3 and 0 becomes 5.
    if (!m_turning)
        return;
    m_turning = false;
    // The tweens ended a quarter second ago; the angle is set again from the count so that
    // the turns never add up rounding errors.
    SetRotation(m_rotation - 1);
    EnablePicture(true);
}

void HexCell::CancelTurn()
{
    if (!m_turning)
        return;
    m_turning = false;
    StopTweens(m_picture);
    StopTweens(m_glow);
    StopTweens(m_junction);
    for (HexLink* link : m_links)
        StopTweens(link->Window());
    // Stopped tweens may leave the picture shrunken and grey. The size returns around the same
    // centre that SetRotation below uses as pivot.
    if (m_picture) {
        m_picture->SetSizeKeepCentre({m_pictureWidth, m_pictureHeight});
        m_picture->SetColour(1.0f, 1.0f, 1.0f);
    }
    // StopAll also ends other tweens of the glow, such as the fade-out from SetEndState, so its
    // alpha is set from the flag: 0.5 when lit, else 0.
    if (m_glow)
        m_glow->SetAlpha(m_glow->GetUserFlags() == 1 ? kLightAlpha : 0.0f);
    SetRotation(m_rotation);
    EnablePicture(true);
}

void HexCell::EnablePicture(bool on)
{
    if (m_picture)
        m_picture->SetEnabled(on);
}

void HexCell::UpdateJunctionLight()
{
    if (!m_junction)
        return;
    int lit = 0;
    for (const HexLink* link : m_links)
        if (link->Window() && link->Marks() != 0)
            ++lit;
    // Exactly one lit piece hides the light: with 0 or 2 lit it shows at 0.5, with 1 at 0. Pieces
    // without a window do not count.
    m_junction->SetAlpha(lit == 1 ? 0.0f : kLightAlpha);
}

void HexCell::SetEndState(int state)
{
    if (!m_end)
        return;
    cEventQueue& queue = cEventQueue::Instance();
    if (state == kComplete) {
        if (m_picture)
            m_picture->SetColourBytes(255, 255, 255);
        // The flag keeps a repeated kComplete from restarting a blink already begun.
        if (m_glow && m_glow->GetUserFlags() == 0) {
            queue.CancelPendingWithData(kEvtBlink, m_glow);
            m_glow->SetUserFlags(1);
            StopTweens(m_glow);
            queue.Post(kEvtBlink, m_glow, 1, 0.0f);
        }
        return;
    }
    const int grey = state == kHalfLit ? 255 : kDarkGrey;
    if (m_picture)
        m_picture->SetColourBytes(grey, grey, grey);
    if (!m_glow)
        return;
    // Blink events are matched by the glow pointer and pulse events by its id, so those of other
    // end cells stay queued. The flag limits the fade-out to a glow that was lit.
    queue.CancelPendingWithData(kEvtBlink, m_glow);
    if (m_glow->GetUserFlags() == 1) {
        queue.CancelPendingMatching(kEvtPulse, nullptr, m_glowId);
        m_glow->SetUserFlags(0);
        StopTweens(m_glow);
        m_glow->GetTransform()->Fade(-1.0f, 0.0f, kGlowOutSeconds, -1, 0, 0.0f, false);
    }
}
