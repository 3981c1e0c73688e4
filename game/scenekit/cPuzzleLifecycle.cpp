/*
 * Keeps track of a puzzle's runs, which are moves spread over several events, and decides how they
 * are cut short and which events may pass. Begin and Done mark a run, Admit answers whether an
 * event goes on and ends runs on skip, reset and close, and Leave ends what is left and lets Judge
 * settle the layout. The scene supplies its own knowledge as callbacks. The later functions test
 * whether the board still takes a press, both for IsStuck and for posting presses and clicks as
 * the GUI does.
 */
#include "game/scenekit/cPuzzleLifecycle.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneTable.h"

#include <algorithm>

cPuzzleLifecycle::cPuzzleLifecycle(int sceneNumber)
    : m_sceneNumber(sceneNumber)
    , m_eventBase(SceneEventBase(sceneNumber))
{
}

int cPuzzleLifecycle::DefineRun(sRun run)
{
    // The returned index is the handle for SetLandsSolved, Begin, Done and IsRunning; the first
    // run gets 0.
    m_runs.push_back(sState{std::move(run)});
    return static_cast<int>(m_runs.size()) - 1;
}

void cPuzzleLifecycle::SetLandsSolved(int run, std::function<bool()> landsSolved)
{
    if (run >= 0 && run < static_cast<int>(m_runs.size()))
        m_runs[static_cast<std::size_t>(run)].landsSolved = std::move(landsSolved);
}

void cPuzzleLifecycle::SetSolvedTest(std::function<bool()> solved) { m_solved = std::move(solved); }

void cPuzzleLifecycle::SetBoard(std::function<void(std::vector<iGUIComponent*>&)> board)
{
    m_board = std::move(board);
}

void cPuzzleLifecycle::AddBoardComponent(int group, int id, std::vector<iGUIComponent*>& out)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (cGUIMenu* menu = gui ? gui->FindGroup(group) : nullptr; menu && menu->HasComponent(id))
        out.push_back(menu->GetComponent(id));
}

void cPuzzleLifecycle::SetLayoutTexts(std::function<std::wstring()> start, std::function<std::wstring()> saved)
{
    m_startText = std::move(start);
    m_savedText = std::move(saved);
}

void cPuzzleLifecycle::SetJudgement(std::function<bool()> layoutSolved, std::function<void()> solve)
{
    m_layoutSolved = std::move(layoutSolved);
    m_solve = std::move(solve);
}

void cPuzzleLifecycle::Begin(int run)
{
    if (run < 0 || run >= static_cast<int>(m_runs.size()))
        return;
    sState& s = m_runs[static_cast<std::size_t>(run)];
    s.running = true;
    // Beginning a run again gives it a new, higher number, so it moves to the back of the order in
    // which EndRunning ends runs.
    s.order = m_nextOrder++;
}

void cPuzzleLifecycle::Done(int run)
{
    if (run >= 0 && run < static_cast<int>(m_runs.size()))
        m_runs[static_cast<std::size_t>(run)].running = false;
}

bool cPuzzleLifecycle::IsRunning(int run) const
{
    return run >= 0 && run < static_cast<int>(m_runs.size()) && m_runs[static_cast<std::size_t>(run)].running;
}

bool cPuzzleLifecycle::IsAnyRunning() const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [](const sState& s) { return s.running; });
}

// Answers how many runs were cut. The collected pointers lead into m_runs, so an end callback must
// not call DefineRun, which could move the vector's storage.
int cPuzzleLifecycle::EndRunning(ePuzzleCut cut)
{
    // Collected first: an end may begin or end other runs.
    std::vector<sState*> ending;
    for (sState& s : m_runs)
        if (s.running && (s.run.cuts & static_cast<unsigned>(cut)) != 0)
            ending.push_back(&s);
    std::sort(ending.begin(), ending.end(), [](const sState* a, const sState* b) { return a->order < b->order; });
    // The collected runs are stopped and their pending steps dropped before the first end is
    // called. That end therefore sees none of them running, and steps posted by an end are not
    // cancelled here afterwards.
    for (sState* s : ending) {
        s->running = false;
        if (cEventQueue::IsAlive())
            for (int k : s->run.steps)
                cEventQueue::Instance().CancelPending(m_eventBase + k);
    }
    for (sState* s : ending)
        if (s->run.end)
            s->run.end(cut);
    return static_cast<int>(ending.size());
}

bool cPuzzleLifecycle::Admit(int eventId)
{
    switch (eventId) {
    case EVT_PUZZLE_SKIPPED:
        // A solved puzzle has nothing left to skip, so the event is refused and the runs are left
        // alone.
        if (IsSolved())
            return false;
        EndRunning(ePuzzleCut::kSkip);
        return true;
    case EVT_PUZZLE_RESET:
        // A reset between the solving move and its judgement would throw away a solve the player
        // saw happen: it meets a solved puzzle.
        if (IsSolved() || IsSolveUnderWay())
            return false;
        EndRunning(ePuzzleCut::kReset);
        return true;
    case EVT_ZOOM_CLOSE:
        // The close goes on (the HUD closes its frame whatever the scene does); the move lands.
        if (!IsSolveUnderWay())
            EndRunning(ePuzzleCut::kClose);
        return true;
    default:
        break;
    }
    // Steps count from the scene's event base, so base + 12 gives k = 12. An event outside 0 to
    // 999 is no step of this scene and passes.
    const int k = eventId - m_eventBase;
    if (k < 0 || k > 999 || m_moveSteps.empty())
        return true;
    // A listed move step is refused once the puzzle is solved, so a late move cannot act on the
    // finished board; other steps pass either way.
    return std::find(m_moveSteps.begin(), m_moveSteps.end(), k) == m_moveSteps.end() || !IsSolved();
}

bool cPuzzleLifecycle::IsSolveUnderWay() const
{
    if (!HasPuzzle() || IsSolved())
        return false;
    // The layout can be complete before IsSolved says so, and that gap counts as under way.
    if (IsLayoutSolved())
        return true;
    // A running move counts only when it has a landsSolved test that answers true; one without a
    // test is taken as not solving.
    return std::any_of(m_runs.begin(), m_runs.end(),
                       [](const sState& s) { return s.running && s.landsSolved && s.landsSolved(); });
}

bool cPuzzleLifecycle::Judge()
{
    // The IsSolved test keeps m_solve from being called again for a puzzle that already counts as
    // solved. HasJudgement stands first because m_layoutSolved is called without a test of its
    // own.
    if (!HasJudgement() || !HasPuzzle() || IsSolved() || !m_layoutSolved())
        return false;
    m_solve();
    return true;
}

void cPuzzleLifecycle::Leave()
{
    // The ends come first because they may still change the layout; Judge then sees the final one.
    EndRunning(ePuzzleCut::kLeave);
    Judge();
    // This also stops runs whose cuts leave out kLeave and runs that an end has begun, without
    // calling their ends.
    for (sState& s : m_runs)
        s.running = false;
    m_handedOut.clear();
}

bool cPuzzleLifecycle::HandOutOnce(int item)
{
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (!profile)
        return false;
    // Both address and name are compared, because another profile can turn up at the same address.
    // A change empties the list, so one player's items do not block another's.
    if (profile != m_rewardProfile || profile->name != m_rewardProfileName) {
        m_rewardProfile = profile;
        m_rewardProfileName = profile->name;
        m_handedOut.clear();
    }
    // The list covers an item that was handed out but is not yet found in the profile, so a second
    // request in between answers false.
    if (profile->IsItemFound(item) || std::find(m_handedOut.begin(), m_handedOut.end(), item) != m_handedOut.end())
        return false;
    m_handedOut.push_back(item);
    return true;
}

void cPuzzleLifecycle::GetBoard(std::vector<iGUIComponent*>& out) const
{
    if (!m_board)
        return;
    // Entries the caller already had in the vector are left alone; the filter starts at the first
    // one added here.
    const std::size_t first = out.size();
    m_board(out);
    // A scene may keep its board's pointers from visit to visit: between its leave and the next
    // build they name components that went with their groups, which no query may read.
    const cGUIManager* gui = cGUIManager::Instance();
    // Null entries are kept, and TakesPress answers false for them. Without a GUI manager every
    // other pointer counts as gone.
    const auto gone = [gui](const iGUIComponent* c) { return c && !(gui && gui->HoldsComponent(c)); };
    out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), gone), out.end());
}

bool cPuzzleLifecycle::TakesPress(iGUIComponent* component)
{
    if (!component || !component->IsEnabled())
        return false;
    const cGUIMenu* group = component->GetGroup();
    const cGUIManager* gui = cGUIManager::Instance();
    // The component being enabled is not enough: its group must be visible and enabled, and the
    // manager must show it.
    return group && group->IsVisible() && group->IsEnabled() && gui && gui->IsGroupShown(group->GetId());
}

namespace {

// The component's event as the GUI posts it; false for none.
bool PostAsTheGui(iGUIComponent* component, int event)
{
    // PostPress and PostClick pass 0 when no press is taken, and that ends here before the
    // component is used, so it may be null.
    if (event <= 0 || !cEventQueue::IsAlive())
        return false;
    cEventQueue::Instance().Post(event, component, component->GetEventTag(), 0.0f);
    return true;
}

} // namespace

bool cPuzzleLifecycle::PostPress(iGUIComponent* component)
{
    return PostAsTheGui(component, TakesPress(component) ? component->GetPressEvent(0.0f, 0.0f) : 0);
}

bool cPuzzleLifecycle::PostClick(iGUIComponent* component)
{
    return PostAsTheGui(component, TakesPress(component) ? component->GetClickEvent(0.0f, 0.0f) : 0);
}

bool cPuzzleLifecycle::IsStuck(bool puzzleMode) const
{
    // A board may take no press for a moment while a move runs, so it is not called stuck until
    // the runs are over.
    if (!HasPuzzle() || !HasBoard() || !(puzzleMode || IsShown()) || IsSolved() || IsAnyRunning())
        return false;
    m_boardNow.clear();
    GetBoard(m_boardNow);
    // An empty board gives true as well, since none_of holds for an empty range.
    return std::none_of(m_boardNow.begin(), m_boardNow.end(), &TakesPress);
}

std::wstring cPuzzleLifecycle::GetStartLayoutText() const { return m_startText ? m_startText() : std::wstring(); }

std::wstring cPuzzleLifecycle::GetSavedLayoutText() const { return m_savedText ? m_savedText() : std::wstring(); }

cPuzzleLifecycle* cPuzzleLifecycle::Of(iFrameworkCartridge* scene)
{
    // The cast gives null both for a null scene and for one that is no iPuzzleLifecycleOwner.
    auto* owner = dynamic_cast<iPuzzleLifecycleOwner*>(scene);
    return owner ? &owner->PuzzleLifecycle() : nullptr;
}

cPuzzleLifecycle* cPuzzleLifecycle::OfScene(int sceneNumber)
{
    // Scenes from 60 on have cartridge ids of their own.
    const sSceneTableRow* row = cSceneTable::FindScene(sceneNumber);
    // The table row's id comes first; the id computed from the scene number serves scenes without
    // a row.
    return Of(cCartridgeManager::Instance().Find(row ? row->cartridgeId : SceneCartridgeId(sceneNumber)));
}
