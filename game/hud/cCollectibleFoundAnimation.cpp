/*
 * Plays the find of a figure as a chain of events. OnFound records the find in the profile,
 * refreshes the counter, dresses the bar's two windows as the scene's figure and starts the first
 * tween; each tween's end event comes back through OnEvent to Step, which starts the next one.
 * m_flightVariant picks the chain and must stay unchanged while it runs. The chain ends with
 * EVT_COLLECTIBLE_FLIGHT_DONE, which clears m_flightRunning.
 */
#include "game/hud/cCollectibleFoundAnimation.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/cCollectibleCounter.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/state/cPlayerProfile.h"

namespace {

constexpr const char* kSource = "cUICartridge";
constexpr int kBar = 103000;
constexpr int kStep2 = EVT_COLLECTIBLE_STEP_1 + 1; // 107998
constexpr int kStep3 = EVT_COLLECTIBLE_STEP_1 + 2; // 107999
constexpr int kStep4 = EVT_COLLECTIBLE_STEP_1 + 3; // 108000
// Indexed by variant, so it needs kVariantCount entries.
constexpr int kFoundSounds[] = {86, 88, 87};
// The hop of the second variant: offsets in logical pixels, up and to the right of the
// figure's centre, for the left side and the right side.
constexpr float kHopPaths[2][4][2] = {{{0, 0}, {0, 64}, {-8, 128}, {-64, 96}}, {{0, 0}, {0, 64}, {8, 128}, {64, 96}}};

iGUIComponent* Bar(int id)
{
    return PanelComponent(kBar, id);
}

// Logical pixels count downwards, hence the minus: callers give heights as positive numbers.
Vec2 Up(float right, float up)
{
    return PxShift(right, -up);
}

} // namespace

bool cCollectibleFoundAnimation::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_COLLECTIBLE_FOUND:
        OnFound(data, param);
        return true;
    case EVT_COLLECTIBLE_STEP_1:
    case kStep2:
    case kStep3:
    case kStep4:
    case EVT_COLLECTIBLE_STEP_5:
        Step(eventId);
        return true;
    case EVT_COLLECTIBLE_FLIGHT_DONE:
        m_flightRunning = false;
        return true;
    case EVT_HO_LIST_CLEAR:
        // Part of the layout reset, which others handle as well.
        m_flightRunning = false;
        return false;
    case EVT_COLLECTIBLE_TIP_SHOW:
        ShowTip();
        return true;
    case EVT_COLLECTIBLE_TIP_CLOSE:
        cEventQueue::Instance().Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
        HideHudGroup(kTipGroup);
        return true;
    default:
        return false;
    }
}

void cCollectibleFoundAnimation::OnFound(void* data, int param)
{
    cPlayerProfile* profile = HudProfile();
    cEventQueue& queue = cEventQueue::Instance();
    // Either bit alone is enough to keep the tip away. Input stays locked for the 2 seconds until
    // ShowTip, which unlocks it.
    if (profile && !getBit(profile->tutbits, kIntroducedBit) && !getBit(profile->tutbits, kIntroducingBit)) {
        setBit(profile->tutbits, kIntroducedBit, true);
        setBit(profile->tutbits, kIntroducingBit, true);
        LockHudInput();
        queue.Post(EVT_COLLECTIBLE_TIP_SHOW, nullptr, -1, 2.0f);
    }
    const auto* info = EventPayload<CollectibleFoundInfo>(data, param);
    if (!info) {
        ReportErrorLineAndEvents(kSource, 3190);
        return;
    }
    m_lift = info->lift;
    iGUIComponent* figure = info->window;
    if (!figure) {
        ReportErrorLineAndEvents(kSource, 3199);
        return;
    }
    figure->SetEnabled(false);
    figure->SetVisible(false);
    if (profile) {
        // Must come before m_counter.Refresh, which reads this number from the profile. Saving the
        // window as neither visible nor enabled keeps the figure from returning with the scene.
        ++profile->foundZododCount;
        if (cGUIMenu* group = figure->GetGroup())
            profile->SaveObjectState(figure->GetId(), group->GetId(), false, false, figure->GetAlpha());
    }
    m_counter.Refresh(true);

    // Variants go round in turn unless the record names one: after 2 comes 3, which wraps to 0. As
    // m_flightVariant starts at 0, the first find without a named variant plays 1. A named variant
    // that is too large also becomes 0.
    int variant = m_flightVariant + 1;
    if (info->variant >= 0)
        variant = info->variant;
    if (variant >= kVariantCount)
        variant = 0;
    m_flightVariant = variant;
    m_flightRunning = true;
    // A hop still waiting from the last figure must not cut this one short.
    queue.CancelPending(kStep4);

    // The record's own picture wins; otherwise the figure's window supplies it, and a figure that
    // is no window gets the null texture.
    cTexture* picture = info->texture;
    if (!picture) {
        cWindow* own = figure->AsWindow();
        picture = own ? own->GetTexture() : &GetNullTexture();
    }
    RestartSfx(kFoundSounds[variant]);

    const Vec2 offset = *figure->GetOffset();
    const Vec2 centre = figure->GetCentre();
    for (int id : {kFigure, kGlow}) {
        iGUIComponent* c = Bar(id);
        cWindow* w = c ? c->AsWindow() : nullptr;
        if (!w)
            continue;
        // The last flight left these windows shrunk and faded, perhaps with tweens still running,
        // so both are reset before the new picture, size and place go on.
        w->RestoreState();
        StopTweens(w);
        w->SetTexture(picture);
        w->SetSize(*figure->GetSize());
        w->SetCentre({centre.x + offset.x, centre.y + offset.y});
        w->SetVisible(true);
        w->SetFilter(2);
    }
    // Only the wobble shows the glow, fading it in to half strength; the squash variants keep it
    // at alpha 0.
    iGUIComponent* glow = Bar(kGlow);
    if (glow && variant != 2)
        glow->SetAlpha(0.0f);
    else if (cGUITransform* t = Tween(glow))
        t->Fade(0.0f, 0.5f, 0.4f, -1, 121, 0.0f, false);

    if (variant == 2)
        Tilt(0.0f, -0.2f, 0.2f, EVT_COLLECTIBLE_STEP_1);
    else
        Squash({1.0f, 1.0f}, {1.05f, 0.95f}, EVT_COLLECTIBLE_STEP_1);
}

// The point that squashes and tilts turn on: half the figure's height from its centre, then raised
// by the record's lift. It is worked out afresh for each step from where the figure is now.
Vec2 cCollectibleFoundAnimation::Pivot() const
{
    iGUIComponent* figure = Bar(kFigure);
    if (!figure)
        return {0.0f, 0.0f};
    const Vec2 centre = figure->GetCentre();
    const Vec2 lift = Up(0.0f, static_cast<float>(m_lift));
    return {centre.x, centre.y - figure->GetSize()->y / 2.0f + lift.y};
}

void cCollectibleFoundAnimation::Squash(const Vec2& from, const Vec2& to, int endEvent)
{
    if (cGUITransform* t = Tween(Bar(kFigure)))
        t->ScaleAboutPoint(Pivot(), from, to, 0.2f, endEvent, 0, 0.0f);
}

// Figure and glow turn about the same pivot, so they stay together. Normally only the figure's
// tween carries the end event; otherwise the next step would run twice.
void cCollectibleFoundAnimation::Tilt(float from, float to, float seconds, int endEvent, bool glowEndsToo)
{
    const Vec2 pivot = Pivot();
    if (cGUITransform* t = Tween(Bar(kFigure)))
        t->RotateAboutPivot(pivot, from, to, seconds, endEvent, 0, 0.0f);
    if (cGUITransform* t = Tween(Bar(kGlow)))
        t->RotateAboutPivot(pivot, from, to, seconds, glowEndsToo ? endEvent : -1, 0, 0.0f);
}

void cCollectibleFoundAnimation::FollowFigure()
{
    iGUIComponent* figure = Bar(kFigure);
    iGUIComponent* glow = Bar(kGlow);
    if (!figure || !glow)
        return;
    glow->SetSize(*figure->GetSize());
    glow->SetCentre(figure->GetCentre());
}

void cCollectibleFoundAnimation::Step(int eventId)
{
    if (m_flightVariant == 2)
        StepWobble(eventId);
    else
        StepSquash(eventId);
}

// Each squash starts at the scale where the one before ended: 1.05 by 0.95, then 0.9 by 1.1, then
// 1.15 by 0.85. Changing one end means changing the next start, or the figure jumps.
void cCollectibleFoundAnimation::StepSquash(int eventId)
{
    switch (eventId) {
    case EVT_COLLECTIBLE_STEP_1:
        FollowFigure();
        Squash({1.05f, 0.95f}, {0.9f, 1.1f}, kStep2);
        return;
    case kStep2:
        FollowFigure();
        Squash({0.9f, 1.1f}, {1.15f, 0.85f}, kStep3);
        return;
    case kStep3: {
        FollowFigure();
        // Carries no end event, because the jump or the hop below brings on kStep4.
        Squash({1.15f, 0.85f}, {0.8f, 1.2f}, -1);
        iGUIComponent* figure = Bar(kFigure);
        cGUITransform* t = Tween(figure);
        if (!t)
            return;
        const Vec2 centre = figure->GetCentre();
        if (m_flightVariant == 0) {
            const Vec2 jump = Up(0.0f, 64.0f);
            t->Move(centre, {centre.x, centre.y + jump.y}, 0.25f, kStep4, 111, true, 0.0f);
            return;
        }
        // Hops alternate sides. m_hopSide starts at 0 and is switched before use, so the first hop
        // goes to side 1, the right.
        m_hopSide = m_hopSide >= 1 ? 0 : m_hopSide + 1;
        t->Rotate(0.0f, m_hopSide == 0 ? 7.14f : -7.14f, 0.7f, -1, 128, 0.0f);
        Vec2 points[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 d = Up(kHopPaths[m_hopSide][i][0], kHopPaths[m_hopSide][i][1]);
            points[i] = {centre.x + d.x, centre.y + d.y};
        }
        t->MoveAlongBezier(points[0], points[1], points[2], points[3], 0.6f, -1, 0, true, 0.0f);
        // The vanishing starts at 0.5 s and takes 0.1 s, so it finishes together with the 0.6 s
        // curve. This event is queued rather than tied to a tween, which is why OnFound has to
        // cancel it.
        cEventQueue::Instance().Post(kStep4, nullptr, -1, 0.5f);
        return;
    }
    case kStep4:
        Vanish(m_flightVariant == 0 ? 0.05f : 0.1f, false);
        Burst();
        return;
    default:
        return;
    }
}

// A dying swing: the tilt goes -0.2, 0.15, -0.1, 0.05, -0.025 and back to 0, each step starting at
// the angle where the last one stopped. With the first tilt from OnFound it lasts about 0.79 s.
void cCollectibleFoundAnimation::StepWobble(int eventId)
{
    switch (eventId) {
    case EVT_COLLECTIBLE_STEP_1:
        Tilt(-0.2f, 0.15f, 0.17f, kStep2);
        return;
    case kStep2:
        Tilt(0.15f, -0.1f, 0.15f, kStep3);
        return;
    case kStep3:
        Tilt(-0.1f, 0.05f, 0.12f, kStep4);
        return;
    case kStep4:
        Tilt(0.05f, -0.025f, 0.1f, EVT_COLLECTIBLE_STEP_5);
        return;
    case EVT_COLLECTIBLE_STEP_5:
        // Here the tilt reports the end of the flight, as Vanish with the glow sends no event.
        // Both tweens may report it, since it only clears a flag.
        Tilt(-0.025f, 0.0f, 0.05f, EVT_COLLECTIBLE_FLIGHT_DONE, true);
        Vanish(0.05f, true);
        Burst();
        return;
    default:
        return;
    }
}

// Shrinks the figure to a quarter while it fades. Without the glow, the scale tween's end is what
// finishes the flight; with it, StepWobble's last tilt does.
void cCollectibleFoundAnimation::Vanish(float seconds, bool withGlow)
{
    iGUIComponent* figure = Bar(kFigure);
    if (cGUITransform* t = Tween(figure)) {
        t->Scale({1.0f, 1.0f}, {0.25f, 0.25f}, seconds, withGlow ? -1 : EVT_COLLECTIBLE_FLIGHT_DONE, 0, 0.0f);
        t->Fade(1.0f, 0.0f, seconds, -1, 0, 0.0f, false);
    }
    if (!withGlow)
        return;
    iGUIComponent* glow = Bar(kGlow);
    if (cGUITransform* t = Tween(glow)) {
        t->Scale({1.0f, 1.0f}, {0.25f, 0.25f}, seconds, -1, 0, 0.0f);
        // Starts from the present alpha, because the glow was only faded in to 0.5 and a start at
        // 1 would flash.
        t->Fade(glow->GetAlpha(), 0.0f, seconds, -1, 0, 0.0f, false);
    }
}

void cCollectibleFoundAnimation::Burst()
{
    iGUIComponent* figure = Bar(kFigure);
    if (!figure)
        return;
    // Taken at the moment of the burst, so the sparkles appear where the flight has brought the
    // figure.
    const Vec2 centre = figure->GetCentre();
    for (int id : {kSparkles, kBurst}) {
        iGUIComponent* c = Bar(id);
        if (cEmitter* emitter = c ? c->AsEmitter() : nullptr) {
            emitter->SetCentre(centre);
            emitter->Emit();
        }
    }
}

void cCollectibleFoundAnimation::ShowTip()
{
    // Releases the lock OnFound took when it queued this tip.
    UnlockHudInput();
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_UI_SOUND_OPEN, nullptr, -1);
    ShowHudGroup(kTipGroup);
    HudRect tip = PxRect(263.0f, 212.0f, 794.0f, 522.0f);
    queue.Post(EVT_OUTSIDE_CLICK_ARM, &tip, kTipGroup);
}
