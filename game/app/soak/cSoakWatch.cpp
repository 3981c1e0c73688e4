/*
 * Watches the game during a soak run and collects what is wrong as findings. Error reports and
 * events reach the active watch through static callbacks, which note state, check arrivals and
 * scene leaves, and pass moments and hints on to the listeners. AfterFrame then runs the frame's
 * checks in a fixed order, TrackScenes first, because the later ones read its list of visits. A
 * visit stays in that list after its scene is gone, until the leave has been checked. AfterFrame
 * returns one finding and drops the others of that frame.
 */
#include "game/app/soak/cSoakWatch.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/app/cFramework.h"
#include "game/app/frameworkEventIds.h"
#include "game/framework/actions/actionUtils.h"
#include "game/hud/bagEventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/cSceneTable.h"
#include "game/state/cSoundHolds.h"
#include "game/state/sItemReceived.h"

#include <algorithm>
#include <filesystem>

namespace {

// The watch the static callbacks work on. It is null while no watch exists, and the callbacks then
// return without doing anything.
cSoakWatch*& Active()
{
    static cSoakWatch* active = nullptr;
    return active;
}

// Gives no address, since addresses differ from run to run and the finding's text should not.
std::string Hex(const void* pointer)
{
    return pointer ? "with data" : "without data";
}

} // namespace

cSoakWatch::cSoakWatch()
{
    // Set before the callbacks are registered, as they look the watch up here.
    Active() = this;
    SetErrorLineObserver(&cSoakWatch::OnErrorLine);
    // Before the framework's listener: an entered scene is seen before its Start runs.
    cEventQueue::Instance().AddListener(&cSoakWatch::OnEvent);
}

cSoakWatch::~cSoakWatch()
{
    SetErrorLineObserver(nullptr);
    Active() = nullptr;
}

bool cSoakWatch::IsAllowedReport(const std::string& source, int line)
{
    struct sAllowed {
        const char* source;
        int line;
    };
    static constexpr sAllowed kAllowed[] = {
        // The off-screen video driver lists no display modes.
        {"cDirect3D9Graphics", 212},
        {"cDirect3D9Graphics", 318},
        {"cDirect3D9Graphics", 488},
        // A map point of a place that cannot be travelled to (the prologue's rooms) was clicked.
        {"cUICartridge", 2900},
    };
    // Source and line must both match: the same source reporting from another line is still a
    // finding.
    return std::any_of(std::begin(kAllowed), std::end(kAllowed),
                       [&](const sAllowed& a) { return source == a.source && line == a.line; });
}

void cSoakWatch::OnErrorLine(const char* source, int line)
{
    cSoakWatch* watch = Active();
    // Kept as text until AfterFrame turns it into a finding, so a report made in the middle of a
    // frame does not interrupt it.
    if (watch && !IsAllowedReport(source, line))
        watch->m_reports.push_back(std::string(source) + ", on line:" + std::to_string(line));
}

void cSoakWatch::OnEvent(int eventId, void* data, int param)
{
    cSoakWatch* watch = Active();
    // Keyboard events are told by their param and dropped before any id is compared.
    if (!watch || IsKeyboardEvent(param))
        return;
    if (eventId == EVT_HINT_SHOW_POS || eventId == EVT_HINT_SHOW_POS_KEEP) {
        if (const auto* target = EventPayload<cHintTarget>(data, param); target && watch->m_hintListener)
            watch->m_hintListener(*target);
        return;
    }
    switch (eventId) {
    case EVT_ITEM_RECEIVED:
        // A waiting reward's turn (no record) arrived before.
        if (const auto* record = EventPayload<sItemReceived>(data, param)) {
            watch->CheckArrival(record->itemId);
            watch->Moment(cSoakPlayer::eMoment::Reward);
        }
        return;
    case EVT_COLLECT_ITEM:
    case EVT_PICKUP_TO_BAG:
        watch->Moment(cSoakPlayer::eMoment::HandOut);
        return;
    case EVT_PUZZLE_RESET:
        // m_resetScene has three states: -1 until CheckPuzzle fills in the scene, the scene's
        // number while the reset settles, and 0 when nothing is left to check. Another reset
        // starts the settling again. A press after the reset may change the layout, so
        // m_clickedSinceReset lifts the comparison with the start layout.
        watch->m_resetScene = -1; // the scene shown at the next frame's check
        watch->m_resetAt = watch->m_frame;
        watch->m_clickedSinceReset = false;
        return;
    case EVT_MOUSE_LEFT_DOWN:
        watch->m_clickedSinceReset = true;
        watch->m_focus.PressTaken(watch->m_frame);
        // A press on an open puzzle is a move, whatever it meets.
        if (watch->m_puzzleModeScene != 0)
            watch->m_focus.Heard(cSoakFocusWatch::kMove, watch->m_frame);
        return;
    case EVT_MOUSE_LEFT_UP:
        watch->m_focus.PressTaken(watch->m_frame);
        return;
    case EVT_APP_DEACTIVATED:
        watch->m_focus.FocusLost(watch->m_frame, watch->UnderWay());
        return;
    case EVT_APP_ACTIVATED:
        watch->m_focus.FocusBack(watch->m_frame);
        return;
    case EVT_START_MAIN_MENU:
        // Stays set for the rest of the run; UnderWay tells the start-up from later play by it.
        watch->m_menuStarted = true;
        return;
    case EVT_SOVIDEO_PLAY:
        watch->Moment(cSoakPlayer::eMoment::Video);
        return;
    case EVT_DIALOG_STEP: {
        // A dialogue whose speaker talks in a video is a video too.
        const auto* voice = EventPayload<cNPCDialogVoice>(data, param);
        // An event without a voice or a dialog counts as a plain dialogue.
        const bool video = voice && voice->dialog && voice->dialog->video;
        watch->Moment(video ? cSoakPlayer::eMoment::Video : cSoakPlayer::eMoment::Dialogue);
        return;
    }
    case EVT_SCENE_TRANSITION:
        watch->Moment(cSoakPlayer::eMoment::SceneSwitch);
        return;
    case EVT_SKIP_ENABLE:
        if (const auto* info = EventPayload<cPuzzleInfo>(data, param)) {
            // Holds the scene the skip names until the mode closes or that scene is left.
            // m_puzzleModeOpened asks CheckPuzzle for one comparison with the scene on stage, made
            // after the frame rather than here.
            watch->m_puzzleModeScene = info->sceneNumber;
            watch->m_puzzleModeOpened = true;
        }
        watch->Moment(cSoakPlayer::eMoment::CloseUp);
        return;
    case EVT_SKIP_DISABLE:
    case EVT_PUZZLE_MODE_OFF:
        watch->m_puzzleModeScene = 0;
        watch->m_puzzleModeOpened = false;
        return;
    case EVT_OPEN_ZOOM:
        watch->Moment(cSoakPlayer::eMoment::CloseUp);
        return;
    default:
        break;
    }
    // The entered events come from the scene table, so they cannot be cases of the switch. An
    // entry means that the next screen has started: leaves still waiting are checked now, before
    // the new scene can change the state they left behind, and stateChecked keeps AfterFrame from
    // checking them again.
    if (const sSceneTableRow* row = cSceneTable::FindByEntered(eventId)) {
        if (row->scene == cSceneTable::kIntroMovie)
            watch->Moment(cSoakPlayer::eMoment::Video);
        for (sVisit& visit : watch->m_visits)
            if (visit.leftAt >= 0 && !visit.stateChecked) {
                watch->CheckState(visit);
                visit.stateChecked = true;
            }
    }
}

// Passes a moment to the listener and, for the three kinds below, to m_focus as well. Puzzle moves
// reach m_focus straight from OnEvent, which does not send them through here.
void cSoakWatch::Moment(cSoakPlayer::eMoment moment)
{
    // A switch to another window during these meets them.
    switch (moment) {
    case cSoakPlayer::eMoment::Video:
        m_focus.Heard(cSoakFocusWatch::kVideo, m_frame);
        break;
    case cSoakPlayer::eMoment::Dialogue:
        m_focus.Heard(cSoakFocusWatch::kDialogue, m_frame);
        break;
    case cSoakPlayer::eMoment::SceneSwitch:
        m_focus.Heard(cSoakFocusWatch::kSceneSwitch, m_frame);
        break;
    default:
        break;
    }
    if (m_momentListener)
        m_momentListener(moment);
}

// Tells m_focus, as a set of bits, what a loss of focus meets. The loading screen hides the
// start-up: while it is active the start-up bit stays clear, even before the main menu has
// started. A playing dialogue is added to either.
unsigned cSoakWatch::UnderWay() const
{
    unsigned underWay = 0;
    const iFrameworkCartridge* loading = cCartridgeManager::Instance().Find(cFramework::kLoadingCartridge);
    if (loading && loading->IsActive())
        underWay |= cSoakFocusWatch::Bit(cSoakFocusWatch::kLoadingScreen);
    else if (!m_menuStarted)
        underWay |= cSoakFocusWatch::Bit(cSoakFocusWatch::kStartUp);
    if (const cNPCDialogs* dialogs = cNPCDialogs::IfExists(); dialogs && dialogs->CountPlaying() > 0)
        underWay |= cSoakFocusWatch::Bit(cSoakFocusWatch::kDialogue);
    return underWay;
}

// The first three tests exclude each other, so an item that is in the bag and also marked as used
// gives one finding. The test for a repeated reward stands apart and can add a second.
void cSoakWatch::CheckArrival(int itemId)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (itemId < 0 || !profile)
        return;
    const std::string item = "item " + std::to_string(itemId);
    if (profile->IsItemInInventory(itemId))
        Find(item + " is handed out while it is in the bag");
    else if (const cInventoryObject* held = profile->GetHeldItem(); held && held->GetId() == itemId)
        Find(item + " is handed out while it is held");
    else if (profile->IsItemUsed(itemId))
        Find(item + " is handed out after it was used up");
    // The rewards are remembered by profile name, so the same item may come once in each profile.
    // The insert fails when the item is already in the set.
    if (!m_rewarded[profile->name].insert(itemId).second)
        Find(item + "'s reward comes a second time");
}

// While two scenes are loaded during a switch, the one entered later wins, as visits are kept in
// order of entry. Gives 0, with cartridge 0, when no scene is loaded.
int cSoakWatch::SceneOnStage(int& cartridge) const
{
    int scene = 0;
    cartridge = 0;
    for (const sVisit& visit : m_visits)
        if (visit.leftAt < 0) {
            scene = visit.scene;
            cartridge = visit.cartridge;
        }
    return scene;
}

void cSoakWatch::CheckPuzzle()
{
    int cartridge = 0;
    const int scene = SceneOnStage(cartridge);
    // Scenes from 60 on have cartridge ids of their own: the visit's is the one to ask.
    cPuzzleLifecycle* puzzle = scene > 0 ? cPuzzleLifecycle::Of(cCartridgeManager::Instance().Find(cartridge)) : nullptr;
    // The flag waits until a scene is on stage, so a mode opened between two scenes is still
    // compared.
    if (m_puzzleModeOpened && scene > 0) {
        m_puzzleModeOpened = false;
        CheckPuzzleDeclared(scene, puzzle);
    }
    if (!puzzle || !puzzle->HasPuzzle()) {
        // Without a puzzle all three clocks are cleared; otherwise a count begun on one scene's
        // board would run on into the next.
        m_boardOpenSince = -1;
        m_stuckSince = -1;
        m_resetScene = 0;
        return;
    }
    m_puzzlesRead.insert(scene);
    const std::string name = "scene " + std::to_string(scene);
    const iGUIComponent* open = nullptr;
    // An open board is a fault only once the puzzle is solved; before that it has to take presses.
    if (puzzle->IsSolved()) {
        m_board.clear();
        puzzle->GetBoard(m_board);
        // Hidden or not: a hidden press area (scene 55's arrows) takes presses all the same.
        for (iGUIComponent* c : m_board)
            if (cPuzzleLifecycle::TakesPress(c)) {
                open = c;
                break;
            }
    }
    if (!open) {
        m_boardOpenSince = -1;
    } else if (m_boardOpenSince < 0) {
        // The count starts at the first frame a press is taken and restarts if the board closes in
        // between. The equality below reports a board that stays open once, at the end of the
        // grace, and not at the frames after it.
        m_boardOpenSince = m_frame;
    } else if (m_frame - m_boardOpenSince == kSolvedGraceFrames) {
        Find(name + "'s puzzle is solved, yet its board's component " + std::to_string(open->GetId()) +
             " has taken moves since frame " + std::to_string(m_boardOpenSince));
    }
    CheckStuck(scene, *puzzle);
    // The reset event is handled without asking for its scene, so the scene on stage at this first
    // check is taken.
    if (m_resetScene < 0)
        m_resetScene = scene;
    // A reset is compared only with its own scene on stage, once the settling is over, and once:
    // the scene is cleared before the layouts are looked at.
    if (m_resetScene == scene && m_frame >= m_resetAt + kResetSettleFrames) {
        m_resetScene = 0;
        // A reset that met a solve under way was refused: the board keeps the layout that solves it.
        if (!m_clickedSinceReset && !puzzle->IsSolved() && !puzzle->IsSolveUnderWay() && puzzle->HasLayoutText() &&
            puzzle->GetSavedLayoutText() != puzzle->GetStartLayoutText())
            Find(name + " was reset at frame " + std::to_string(m_resetAt) +
                 ", yet the layout it saved is not its start layout");
    }
}

// The mode naming another scene is tested first, since the puzzle at hand then says nothing about
// the one the skip belongs to.
void cSoakWatch::CheckPuzzleDeclared(int scene, const cPuzzleLifecycle* puzzle)
{
    // The skip names the scene whose puzzle it skips; that is the scene on stage.
    if (m_puzzleModeScene != scene)
        Find("the HUD's puzzle mode opened for scene " + std::to_string(m_puzzleModeScene) + " while scene " +
             std::to_string(scene) + " is on stage");
    else if (!puzzle || !puzzle->HasPuzzle())
        Find("scene " + std::to_string(scene) +
             " shows a puzzle's skip, yet its lifecycle declares no puzzle: the puzzle checks cannot read it");
}

void cSoakWatch::CheckStuck(int scene, const cPuzzleLifecycle& puzzle)
{
    // The in-game menu freezes the game, and a locked input waits for a sequence: neither is a
    // board the player lost.
    if (!puzzle.IsStuck(m_puzzleModeScene == scene) || cSoakPlayer::InputLocked() || cTimer::IsMostlyFrozen()) {
        // Any of these reasons restarts the count, so the frames that lead to a finding are
        // consecutive ones of unlocked, unfrozen play.
        m_stuckSince = -1;
        return;
    }
    if (m_stuckSince < 0)
        m_stuckSince = m_frame;
    else if (m_frame - m_stuckSince == kStuckSettleFrames)
        Find("scene " + std::to_string(scene) + "'s puzzle is stuck: in front and not solved, yet since frame " +
             std::to_string(m_stuckSince) + " no run has run and no component of its board takes a press");
}

void cSoakWatch::Find(const std::string& text)
{
    m_findings.push_back(text);
}

// Compares the loaded cartridges with the open visits: a loaded one without an open visit is an
// entry, an open visit without its cartridge is a leave. A scene entered again soon after its
// leave has two visits, the left one and a new one, which is why the search asks for leftAt < 0.
void cSoakWatch::TrackScenes(long frame)
{
    const cCartridgeManager& cartridges = cCartridgeManager::Instance();
    for (const sSceneTableRow& row : cSceneTable::Rows()) {
        if (row.scene == cSceneTable::kIntroMovie)
            continue;
        iFrameworkCartridge* scene = cartridges.Find(row.cartridgeId);
        auto visit = std::find_if(m_visits.begin(), m_visits.end(),
                                  [&](const sVisit& v) { return v.cartridge == row.cartridgeId && v.leftAt < 0; });
        if (scene && visit == m_visits.end()) {
            sVisit entered;
            entered.scene = row.scene;
            entered.cartridge = row.cartridgeId;
            // The scene's block, offsets 0 to 999, stands for its private events unless a
            // hand-built scene gives its own range. The range is copied now because CheckPending
            // needs it when the scene is already gone.
            entered.privateFirst = ScenePrivateEvent(row.scene, 0);
            entered.privateLast = ScenePrivateEvent(row.scene, 999);
            if (const auto* handBuilt = dynamic_cast<const cHandBuiltScene*>(scene)) {
                entered.privateFirst = handBuilt->GetPrivateFirst();
                entered.privateLast = handBuilt->GetPrivateLast();
            }
            m_visits.push_back(entered);
        } else if (!scene && visit != m_visits.end()) {
            visit->leftAt = frame;
            // The scene may go without an event that closes the mode; left set, presses in the
            // next scene would count as puzzle moves.
            if (m_puzzleModeScene == row.scene)
                m_puzzleModeScene = 0;
        }
    }
}

void cSoakWatch::CheckState(const sVisit& visit)
{
    const std::string left = "scene " + std::to_string(visit.scene) + " left at frame " + std::to_string(visit.leftAt);
    cGUIManager* gui = cGUIManager::Instance();
    if (const cSpriteRenderEngine* batch = gui ? gui->GetSpriteBatch() : nullptr; batch && !sceneLeave::IsNeutral(*batch))
        Find(left + ": the layer transform is not the neutral one");
    CheckSoundHolds(left);
    // The transition holds input until the next screen has started; from then on it is watched.
    m_inputWatchFrom = m_frame + kInputSettleFrames;
    m_inputWatchScene = visit.scene;
    m_inputWatchLeftAt = visit.leftAt;
}

void cSoakWatch::CheckSoundHolds(const std::string& left)
{
    // The leave lifts every hold of what went with the scene, of any kind, whatever its factor;
    // only a fade back to 1 may follow it (a dialogue frame's own close as its dialogue stops).
    // What outlives a leave (the menus) holds nothing away from 1 by now.
    std::vector<cSoundEngine::sHold> holds;
    cSoundEngine::Instance().GetHolds(holds);
    // A hold that settles at 0.5 is reported whoever owns it. One that settles at 1 is reported if
    // its owner goes with the leave and it is not fading; an owner that outlives the leave may
    // keep it.
    for (const cSoundEngine::sHold& hold : holds)
        if (hold.settlesAt != 1.0f || (cSoundHolds::GoesWithLeave(hold.owner) && !hold.fading))
            Find(left + ": the " + cSoundEngine::KindName(hold.kind) + " volume is still held by owner " +
                 std::to_string(hold.owner) + " (" + cSoundHolds::What(hold.owner) + ") at factor " +
                 std::to_string(hold.factor) + ", settling at " + std::to_string(hold.settlesAt));
}

// Two checks share the lock's start: one for a lock that lasts too long during play, whatever led
// to it, and one for a lock that outlasts the change to the next screen after a leave.
void cSoakWatch::WatchInput()
{
    const bool locked = cSoakPlayer::InputLocked();
    if (!locked) {
        m_lockedSince = -1;
    } else if (m_lockedSince < 0) {
        // Frame and scene are taken when the lock begins and kept while it lasts, so a finding
        // names where it started even if the scene has changed since. The scene is 0 when none is
        // loaded.
        m_lockedSince = m_frame;
        m_lockedIn = 0;
        for (const sVisit& visit : m_visits)
            if (visit.leftAt < 0)
                m_lockedIn = visit.scene;
    }
    // The player waits a lock out, as a player must: one that does not end is a game nobody can
    // go on with.
    if (!locked)
        m_lockedFrames = 0;
    else if (!cTimer::IsMostlyFrozen() && ++m_lockedFrames == kHeldLockFrames)
        Find("input has stayed locked since frame " + std::to_string(m_lockedSince) + " (in scene " +
             std::to_string(m_lockedIn) + "): for " + std::to_string(kHeldLockFrames) +
             " frames of play nothing took a press");
    // -1 means that no leave is being watched; before the start frame the transition may still
    // hold input.
    if (m_inputWatchFrom < 0 || m_frame < m_inputWatchFrom)
        return;
    if (!locked) {
        // One frame with input open ends the watch: a lock that comes later belongs to the new
        // screen, not to the leave.
        m_inputWatchFrom = -1;
        return;
    }
    if (m_frame >= m_inputWatchFrom + kInputLockFrames) {
        Find("scene " + std::to_string(m_inputWatchScene) + " left at frame " + std::to_string(m_inputWatchLeftAt) +
             ": input has stayed locked since frame " + std::to_string(m_lockedSince) + " (in scene " +
             std::to_string(m_lockedIn) + "), " + std::to_string(kInputLockFrames) +
             " frames after the next screen started");
        m_inputWatchFrom = -1;
    }
}

// Looks for events that outlive the scene that posted them and would arrive when it is gone. The
// caller leaves this out when the same cartridge is loaded again.
void cSoakWatch::CheckPending(const sVisit& visit)
{
    const std::string left = "scene " + std::to_string(visit.scene) + " left at frame " + std::to_string(visit.leftAt);
    // Blocks overlap other scenes' fixed ids (scene 27's 172303 lies in scene 52's block): what a
    // scene on stage now has posted is its own.
    auto postedByScenePresent = [&](int owner) {
        return owner != visit.cartridge && std::any_of(m_visits.begin(), m_visits.end(), [&](const sVisit& v) {
                   return v.cartridge == owner && v.leftAt < 0;
               });
    };
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
        const bool own = e.owner == visit.cartridge;
        std::string what;
        // An event in the private range counts whoever posted it, apart from shared ids and the
        // posts of another scene on stage. Outside that, the scene's own posts count if they are
        // callbacks or carry data; its plain events without data may stay pending.
        if (e.id >= visit.privateFirst && e.id <= visit.privateLast && !IsSharedEventInSceneBlocks(e.id) &&
            !postedByScenePresent(e.owner))
            what = "its private event ";
        else if (own && e.id == EVT_CALLBACK)
            what = "a callback it scheduled, ";
        else if (own && e.data)
            what = "an event it posted with data, ";
        else
            return;
        Find(left + ": " + what + std::to_string(e.id) + " (param " + std::to_string(e.param) + ", " + Hex(e.data) +
             ", posted by " + std::to_string(e.owner) + ") is still pending");
    });
}

void cSoakWatch::CheckProfiles()
{
    const std::filesystem::path folder(cPlayerProfileDB::Instance().GetFolder());
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        // The extension is the last suffix alone, so "a.pro.corrupt" is caught here and not taken
        // for a profile. Nothing here removes the file: each later check reports it again while it
        // is there.
        if (path.extension() == ".corrupt") {
            Find("a saved profile was found damaged and moved aside: " + path.string());
            continue;
        }
        if (path.extension() != ".pro")
            continue;
        cPlayerProfile profile;
        if (profile.LoadFile(path.wstring()) != cPlayerProfile::eLoadResult::kLoaded)
            Find("a saved profile does not load: " + path.string());
        ++m_profilesChecked;
    }
}

std::string cSoakWatch::AfterFrame(long frame)
{
    // Set before the checks, which measure their waits from it. Events of the coming frame are
    // stamped with this number too, until the next call.
    m_frame = frame;
    for (const std::string& report : m_reports)
        Find("error report: " + report);
    m_reports.clear();

    TrackScenes(frame);
    WatchInput();
    CheckPuzzle();
    const cFramework* framework = cFramework::Existing();
    if (std::string focus = m_focus.AfterFrame(frame, framework && framework->IsPaused()); !focus.empty())
        Find(focus);
    const bool blocked = Actions::GetInputBlockCount() > 0;
    // The moment is told when the block begins, not at each frame it lasts.
    if (blocked && !m_inputBlocked)
        Moment(cSoakPlayer::eMoment::Sequence);
    m_inputBlocked = blocked;
    // A profile made anew under a name used before has had no reward yet.
    if (const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
        profile && profile->foundInvObjects.empty())
        if (auto it = m_rewarded.find(profile->name); it != m_rewarded.end())
            m_rewarded.erase(it);
    // The next screen has started: the container switches two frames after the leaving, and
    // the next scene enters in the frame after and fades in.
    bool left = false;
    for (auto it = m_visits.begin(); it != m_visits.end();) {
        if (it->leftAt >= 0 && frame >= it->leftAt + kNextScreenFrames) {
            // Still unchecked when no scene was entered meanwhile, as when the main menu follows
            // the scene.
            if (!it->stateChecked)
                CheckState(*it);
            // Entered again meanwhile: what is pending now is the new visit's.
            const int cartridge = it->cartridge;
            // Pending events carry their owner's cartridge id, which is the same for both visits
            // of a scene, so the old visit's events cannot be told from the new one's.
            if (std::none_of(m_visits.begin(), m_visits.end(),
                             [&](const sVisit& v) { return v.cartridge == cartridge && v.leftAt < 0; }))
                CheckPending(*it);
            ++m_leavesChecked;
            left = true;
            // Erased after its checks, which still read the visit; erase gives the next element,
            // so the loop does not step on by itself here.
            it = m_visits.erase(it);
        } else {
            ++it;
        }
    }
    // Leaving saves the profile.
    if (left)
        CheckProfiles();

    if (m_findings.empty())
        return {};
    // Findings made while the frame's events ran stand before those of the checks above, so an
    // arrival's or a leave's finding is returned ahead of an error report from the same frame.
    std::string first = m_findings.front();
    m_findings.clear();
    return first;
}
