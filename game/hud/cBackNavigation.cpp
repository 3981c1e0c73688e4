/*
 * Decides where "back" leads from the bottom bar and when a press may use it. The current target
 * is the event tag of the bar's hotlink component, with -1 for none; while a close-up holds it,
 * the location's target waits in the shared HUD state instead. The two layout methods place the
 * bar's components and set a new target, and the filtered methods check pointer and events before
 * they post. Methods that need the bar do nothing when it does not exist.
 */
#include "game/hud/cBackNavigation.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/bagEventIds.h"
#include "game/hud/cBottomBarBuilder.h"
#include "game/hud/cPanelSlide.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"

namespace {

cGUIMenu* Bar()
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(cBottomBarBuilder::kGroup) : nullptr;
}

iGUIComponent* BarComponent(cGUIMenu& bar, int id)
{
    // HasComponent is asked first so that a fallback in GetComponent cannot hand over a component
    // the bar does not hold.
    return bar.HasComponent(id) ? bar.GetComponent(id) : nullptr;
}

void SetOffset(cGUIMenu& bar, int id, const Vec2& offset)
{
    if (iGUIComponent* c = BarComponent(bar, id))
        c->SetOffset(offset, false);
}

void HidePuzzleButtons(cGUIMenu& bar)
{
    for (int id : {cBackNavigation::kResetButton, cBackNavigation::kHelpButton})
        if (iGUIComponent* c = BarComponent(bar, id)) {
            c->SetEnabled(false);
            c->SetVisible(false);
        }
}

} // namespace

cBackNavigation::cBackNavigation(sHudState& state, cPanelSlide& slide, iFrameworkCartridge& owner)
    : m_state(state)
    , m_slide(slide)
    , m_owner(owner)
{
    m_ignoreRects.reserve(16);
}

int cBackNavigation::GetBackTarget() const
{
    cGUIMenu* bar = Bar();
    iGUIComponent* hotlink = bar ? BarComponent(*bar, kHotlink) : nullptr;
    return hotlink ? hotlink->GetEventTag() : -1;
}

void cBackNavigation::SetHotlinkTarget(int target)
{
    cGUIMenu* bar = Bar();
    if (iGUIComponent* hotlink = bar ? BarComponent(*bar, kHotlink) : nullptr)
        hotlink->SetEventTag(target);
}

void cBackNavigation::SetBackTarget(int target)
{
    // During a hold the hotlink has to stay at -1, so the new target is only stored and takes
    // effect on release.
    if (m_state.backHeld)
        m_state.savedBackTarget = target;
    else
        SetHotlinkTarget(target);
}

int cBackNavigation::LocationBackTarget() const
{
    return m_state.backHeld ? m_state.savedBackTarget : GetBackTarget();
}

void cBackNavigation::HoldForCloseUp()
{
    // Saved before the hotlink is overwritten. Holds do not nest: a second one would read the -1
    // written by the first and save that.
    m_state.savedBackTarget = GetBackTarget();
    m_state.backHeld = true;
    SetHotlinkTarget(-1);
}

void cBackNavigation::ReleaseFromCloseUp()
{
    // A saved -1 is not written back, so the hotlink then keeps whatever tag it has.
    if (m_state.backHeld && m_state.savedBackTarget >= 0)
        SetHotlinkTarget(m_state.savedBackTarget);
    DropHold();
}

void cBackNavigation::DropHold()
{
    // The hotlink itself is not touched here; a caller that wants the saved target back goes
    // through ReleaseFromCloseUp.
    m_state.backHeld = false;
    m_state.savedBackTarget = -1;
}

void cBackNavigation::SetLocationLayout(int target)
{
    cGUIMenu* bar = Bar();
    if (!bar)
        return;
    // Remembered before panelLayout is overwritten, because the slide is needed only when coming
    // from another layout, both here and at the end.
    const bool wasOther = m_state.panelLayout != 0;
    if (wasOther)
        m_slide.StartDown();

    m_state.panelLayout = 0;
    for (int i = 0; i < m_state.bagSlotCount; ++i) {
        SetOffset(*bar, 10 + i, {0.0f, 0.0f});
        SetOffset(*bar, 810 + i, {0.0f, 0.0f});
    }
    for (int id : {1002, 5050, 0, 6, 7, 8})
        SetOffset(*bar, id, {0.0f, 0.0f});
    // Ignore rectangles last until the next location layout; the hidden-object layout keeps them.
    m_ignoreRects.clear();

    // Only the upper edge follows backStripHeight: a height of 0.05 puts it at -0.3526, while the
    // lower edge stays at -0.5751.
    if (iGUIComponent* hotlink = BarComponent(*bar, kHotlink))
        hotlink->SetHitRect({-0.4638f, m_state.backStripHeight - 0.4026f, 0.4353f, -0.5751f}, false);
    // Goes through SetBackTarget, so a layout change under an open close-up does not end the hold.
    SetBackTarget(target);

    iGUIComponent* help = BarComponent(*bar, kHelpButton);
    if (help && help->IsVisible()) {
        cGUITransform* t = help->GetTransformIfMade();
        // A help button that is visible but disabled, with its transform still running, is left to
        // finish. In the other visible cases the owner is told to leave puzzle mode.
        if (!(t && t->IsRunning()) || help->IsEnabled())
            m_owner.OnEvent(EVT_PUZZLE_MODE_OFF, nullptr, -1);
    } else if (help) {
        HidePuzzleButtons(*bar);
    }

    // Runs after the offsets above were zeroed, so the slide has the last word on this frame's
    // positions.
    if (wasOther)
        m_slide.Update();
}

void cBackNavigation::SetHiddenObjectLayout(int target)
{
    cGUIMenu* bar = Bar();
    if (!bar)
        return;
    m_state.panelLayout = 1;
    // One whole world unit down takes the slots and components 6, 7 and 8 off their places; the
    // loop after them keeps the other three where they are.
    const Vec2 away{0.0f, -1.0f};
    for (int i = 0; i < m_state.bagSlotCount; ++i) {
        SetOffset(*bar, 10 + i, away);
        SetOffset(*bar, 810 + i, away);
    }
    for (int id : {6, 7, 8})
        SetOffset(*bar, id, away);
    for (int id : {0, 1002, 5050})
        SetOffset(*bar, id, {0.0f, 0.0f});
    if (iGUIComponent* hotlink = BarComponent(*bar, kHotlink))
        hotlink->SetHitRect({-0.4593f, -0.4228f, 0.4503f, -0.5992f}, false);
    SetBackTarget(target);
    HidePuzzleButtons(*bar);
}

bool cBackNavigation::InIgnoreRect(const Vec2& p) const
{
    for (const HudRect& r : m_ignoreRects)
        if (pointInRect(p, {r.left, r.top}, {r.right, r.bottom}))
            return true;
    return false;
}

bool cBackNavigation::Blocked(cGUIMenu& bar, const Vec2& p, bool cursor) const
{
    const cEventQueue& queue = cEventQueue::Instance();
    if (queue.WasPostedThisFrame(EVT_DIALOG_EXCLUSIVE_FOLLOWED) || queue.WasPostedThisFrame(EVT_DIALOG_ENDED))
        return true;
    if (InIgnoreRect(p))
        return true;
    // A click on a dialog line rules out only the cursor; FilteredBack passes false and is not
    // stopped by it.
    if (cursor && queue.WasPostedThisFrame(EVT_DIALOG_LINE_CLICK))
        return true;
    // The bar counts as an obstacle only in the location layout (0).
    if (m_state.panelLayout == 0 && cPanelSlide::PointerOverBar(bar, p))
        return true;
    for (int id : {kMapButton, kTasksButton})
        if (iGUIComponent* c = BarComponent(bar, id); c && c->IsMouseOver(p.x, p.y))
            return true;
    return false;
}

bool cBackNavigation::ItemTargetWithoutItem(const iGUIComponent& component)
{
    // Item targets carry the tag the GUI filters on while an item is held.
    return component.GetEventTag() == kHeldItemInputTag && GetGUIInputTagFilter() != kHeldItemInputTag;
}

unsigned long long cBackNavigation::AnswerStamp()
{
    // A remark or a move is an event; a scene may play a sound straight away.
    return cEventQueue::Instance().GetPostCount() + cSoundEngine::Instance().GetPlayAskCount();
}

void cBackNavigation::FilteredBack()
{
    cGUIMenu* bar = Bar();
    if (!bar || Blocked(*bar, getMouseWorldPos(), false))
        return;
    // One press, one action: whatever component took the press or its release acts alone.
    if (cGUIManager* gui = cGUIManager::Instance(); gui && gui->PressTaken(false))
        return;
    cEventQueue::Instance().Post(GetBackTarget(), nullptr, -1);
}

void cBackNavigation::FilteredBackCursor()
{
    cGUIMenu* bar = Bar();
    // Without a target there is nowhere to go back to, so the cursor is not asked for.
    if (!bar || GetBackTarget() < 0 || Blocked(*bar, getMouseWorldPos(), true))
        return;
    cEventQueue::Instance().Post(EVT_CURSOR_SOUTH, nullptr, -1);
}

void cBackNavigation::BackNow()
{
    // Unlike FilteredBack this looks at neither pointer nor dialog events; only a missing target
    // stops it.
    const int target = GetBackTarget();
    if (target >= 0)
        cEventQueue::Instance().Post(target, nullptr, -1);
}

void cBackNavigation::AddIgnoreRect(const HudRect* rect)
{
    if (!rect) {
        ReportErrorLineAndEvents("cUICartridge", 6554);
        return;
    }
    // The rectangle is copied, so the caller's may go away afterwards.
    m_ignoreRects.push_back(*rect);
}

void cBackNavigation::BlockInputAfterReward()
{
    // All four edges at -1 leave a rectangle without area, which shuts the pointer out until
    // EVT_INPUT_UNBLOCK is posted after the delay.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f);
    cEventQueue::Instance().Post(EVT_INPUT_UNBLOCK, nullptr, -1, kUnblockDelay);
}

void cBackNavigation::UnblockInput()
{
    // Opens the rectangle to -1..1 on both axes first, then goes back at once if the first reward
    // flag is set.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
    if (m_state.rewardFlags[0])
        cEventQueue::Instance().Post(EVT_BACK_NOW, nullptr, -1);
}
