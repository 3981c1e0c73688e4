/*
 * Decides which tutorial step is due from the tutbits of the current profile, shows it after a
 * delay and takes it down again. Check posts a step's show event, which comes back through
 * HandleEvent to Show; Complete or Skip then ends the step. m_holding records that mouse input is
 * blocked while a show event is awaited, m_limited remembers groups whose rectangles must be
 * restored, and m_current keeps the step shown last, even after it has ended.
 */
#include "game/scenekit/cTutorialController.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <algorithm>

namespace {

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

void WholeScreenInput()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
}

// All four edges meet in one corner, so the input rectangle has no area left.
void BlockInput()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f);
}

void HidePanel()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kTutorialPanelGroup);
}

void EnableGroup(int groupId, bool on)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr)
        group->SetEnabled(on);
}

} // namespace

int cTutorialController::AddStep(const sStep& step)
{
    m_steps.push_back(step);
    return static_cast<int>(m_steps.size()) - 1;
}

bool cTutorialController::IsTutorialMode()
{
    const cPlayerProfile* profile = Profile();
    return profile && profile->GetDifficulty() == 1;
}

bool cTutorialController::GetTutBit(int bit)
{
    const cPlayerProfile* profile = Profile();
    return profile && getBit(profile->tutbits, bit) != 0;
}

// Without a profile the write is dropped, and GetTutBit keeps answering false.
void cTutorialController::SetTutBit(int bit, bool on)
{
    if (cPlayerProfile* profile = Profile())
        setBit(profile->tutbits, bit, on);
}

bool cTutorialController::IsPanelShown()
{
    const cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->IsGroupShown(kTutorialPanelGroup);
}

bool cTutorialController::IsDone(const sStep& step)
{
    return GetTutBit(step.doneBit < 0 ? kAnsweredBit : step.doneBit);
}

// Walks the steps in the order they were added, so the question has to come before the ordinary
// steps: with bit 0 clear, an ordinary step met first ends the search with -1. With bits 0 and 2
// set and the first ordinary step done, the question and that step are passed over and the second
// ordinary step is tested.
int cTutorialController::FindDueStep() const
{
    if (!IsTutorialMode())
        return -1;
    const bool answered = GetTutBit(kAnsweredBit);
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const sStep& step = m_steps[i];
        if (step.doneBit < 0) {
            // A question that is not ready yields -1 instead of letting the search move on to
            // later steps.
            if (!answered)
                return step.ready && !step.ready() ? -1 : static_cast<int>(i);
            continue;
        }
        // Declined, skipped, or the question still open: no ordinary step is due.
        if (!answered || !GetTutBit(kOnBit))
            return -1;
        if (IsDone(step))
            continue;
        // Steps run in order: the first open one waits for its own condition.
        return step.ready && !step.ready() ? -1 : static_cast<int>(i);
    }
    return -1;
}

bool cTutorialController::Check()
{
    const int index = FindDueStep();
    if (index < 0) {
        // Input is reopened only when this controller holds it, so a rectangle set by someone else
        // stays as it is.
        if (m_holding)
            WholeScreenInput();
        m_holding = false;
        return false;
    }
    // Blocked before the show event is posted, so the player cannot click during the 1.0 s until
    // Show reopens input.
    HoldInput();
    cEventQueue::Instance().Post(m_steps[static_cast<std::size_t>(index)].showEvent, nullptr, -1, kShowDelay);
    return true;
}

void cTutorialController::HoldInput()
{
    BlockInput();
    m_holding = true;
}

void cTutorialController::OnLeave()
{
    if (m_holding)
        WholeScreenInput();
    m_holding = false;
}

// Sets the rectangle only when the step names a group and an area and the group exists. The id is
// noted once, however many steps limit the same group, so that RestoreRects can find it.
void cTutorialController::Limit(int groupId, const sArea& area)
{
    if (groupId < 0 || !area.set)
        return;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr;
    if (!group)
        return;
    group->SetRect(area.left, area.top, area.right, area.bottom);
    if (std::find(m_limited.begin(), m_limited.end(), groupId) == m_limited.end())
        m_limited.push_back(groupId);
}

void cTutorialController::Show(int index)
{
    if (index < 0 || index >= GetStepCount())
        return;
    sStep& step = m_steps[static_cast<std::size_t>(index)];
    m_current = index;
    // The awaited show event has arrived, so a later OnLeave has no hold to give back.
    m_holding = false;
    WholeScreenInput();
    // The event carries the bare record pointer, so the scene's record must still exist when the
    // HUD handles it.
    cEventQueue::Instance().Post(EVT_TUTORIAL_SHOW, step.record, -1, 0.0f);
    Limit(step.groupId, step.groupArea);
    Limit(kHudMainGroup, step.hudArea);
    if (step.disableHudPanel)
        EnableGroup(kHudPanelGroup, false);
    if (step.onShow)
        step.onShow();
}

void cTutorialController::RestoreRects()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    // The HUD's main group is reset even when no step limited it. Without a GUI manager the
    // function has already returned, leaving the list for a later call.
    if (std::find(m_limited.begin(), m_limited.end(), kHudMainGroup) == m_limited.end())
        m_limited.push_back(kHudMainGroup);
    for (int id : m_limited)
        if (cGUIMenu* group = gui->FindGroup(id))
            group->SetRect(-1.0f, 1.0f, 1.0f, -1.0f);
    m_limited.clear();
}

// Works for any valid index, not just the current step. The done bit is set before onEnd runs, so
// a check made from onEnd already finds this step finished.
void cTutorialController::Complete(int index)
{
    if (index < 0 || index >= GetStepCount())
        return;
    const sStep& step = m_steps[static_cast<std::size_t>(index)];
    SetTutBit(step.doneBit < 0 ? kAnsweredBit : step.doneBit, true);
    HidePanel();
    WholeScreenInput();
    RestoreRects();
    if (step.disableHudPanel)
        EnableGroup(kHudPanelGroup, true);
    if (step.onEnd)
        step.onEnd();
}

void cTutorialController::Skip()
{
    // Bit 0 stays set, so the question does not come back, while the cleared bit 2 makes
    // FindDueStep return -1 at the first ordinary step.
    SetTutBit(kOnBit, false);
    HidePanel();
    RestoreRects();
    if (m_current >= 0 && m_current < GetStepCount() && m_steps[static_cast<std::size_t>(m_current)].onEnd)
        m_steps[static_cast<std::size_t>(m_current)].onEnd();
    EnableGroup(kHudPanelGroup, true);
    BlockInput();
    cEventQueue::Instance().PostDeferred(EVT_TUTORIAL_CLOSED, nullptr, -1);
}

bool cTutorialController::CompleteOnClick()
{
    if (m_current < 0 || m_current >= GetStepCount())
        return false;
    const sStep& step = m_steps[static_cast<std::size_t>(m_current)];
    // The click arrives deferred, so the state is tested again here. m_current survives
    // completion, and the IsDone test keeps a second click from running Complete and onEnd twice.
    if (!step.completesOnClick || !IsPanelShown() || !GetTutBit(kOnBit) || IsDone(step))
        return false;
    Complete(m_current);
    // Complete does this only for steps that disabled the panel; after a click it is enabled in
    // either case.
    EnableGroup(kHudPanelGroup, true);
    return true;
}

// One matching step is enough: three click steps still give one event per release. Which step is
// current is left to CompleteOnClick.
void cTutorialController::OnLeftRelease() const
{
    for (const sStep& step : m_steps)
        if (step.completesOnClick) {
            cEventQueue::Instance().PostDeferred(EVT_TUTORIAL_CLICK, nullptr, -1);
            return;
        }
}

bool cTutorialController::HandleEvent(int eventId, void*, int param)
{
    if (IsKeyboardEvent(param))
        return false;
    // The controller's fixed events count as handled even when they change nothing, for example a
    // click with no panel up.
    if (eventId == EVT_TUTORIAL_CHECK) {
        Check();
        return true;
    }
    if (eventId == EVT_TUTORIAL_SKIP) {
        Skip();
        return true;
    }
    if (eventId == EVT_TUTORIAL_CLICK) {
        CompleteOnClick();
        return true;
    }
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        // If two steps share a show event, the one added first is shown.
        if (m_steps[i].showEvent == eventId) {
            Show(static_cast<int>(i));
            return true;
        }
    }
    return false;
}
