/*
 * Runs a snowy location where two sockets take crystals, and plays the chapter's ending there once
 * the puzzle of scene 98 is solved. Start picks between the two from IsEnding. On an ordinary
 * visit a talk may open first; a click fills a socket, and when both done events have come in,
 * travel to scene 98 is posted. In the ending, Update watches the closing video, whose last second
 * leads through kEndChapter and a fade to black to the main menu. Steps hand over to each other
 * through the event queue, and progress is kept in scene bits that RefreshLocation reads back.
 */
#include "game/scenes/scene91/cScene91.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/iScene.h"
#include "game/scenekit/blackCover.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenes/scene98/cScene98.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

namespace {

constexpr int kGuid = cScene91::kGuid;

// Components of the location.
constexpr int kSocket1 = 151;
constexpr int kSocket2 = 152;
constexpr int kSocket1Picture = 139;
constexpr int kSocket2Picture = 138;
constexpr int kWayOpen = 166;
constexpr int kEndingHidden[] = {131, 133};
constexpr int kEndingFaded[] = {135, 136};
constexpr int kFinalVideo = 2040;

// Actions of "animations.anim".
constexpr int kActionIdle = 107;
constexpr int kActionEnding = 108;
constexpr int kActionTalkSide = 300;
constexpr int kActionSocket2Idle = 500;
constexpr int kActionSocket1Idle = 501;
constexpr int kActionSocket2Set = 502;
constexpr int kActionSocket1Set = 503;
constexpr int kActionSocket1Crystal = 221;
constexpr int kActionSocket2Crystal = 222;
constexpr int kActionAfterTalk = 2030;

constexpr int kAmbience = 105136;
constexpr int kEndingParams = 106004;
constexpr float kTalkDelay = 1.5f;
constexpr float kSnowFadeDelay = 20.1f;

// What differs between the two sockets, so that the click handler, the refresh and the hint share
// one code path. The position x, y serves both the sparkle and the pixel hint.
struct sSocket {
    int spot;
    int picture;
    int bit;
    int interest;
    int click;
    int setSound;
    int emptySound;
    int playAction;
    int cancelAction;
    int crystalAction;
    int x;
    int y;
};

// The order counts: OnSharedEvent passes 0 for kSocket1Click and 1 for kSocket2Click, and the hint
// offers the first empty row.
constexpr sSocket kSockets[2] = {
    {kSocket1, kSocket1Picture, cScene91::kBitSocket1, cScene91::kInterestSocket1, cScene91::kSocket1Click,
     cScene91::kSoundSocket1Set, cScene91::kSoundSocket1Empty, kActionSocket1Set, kActionSocket1Idle,
     kActionSocket1Crystal, 451, 289},
    {kSocket2, kSocket2Picture, cScene91::kBitSocket2, cScene91::kInterestSocket2, cScene91::kSocket2Click,
     cScene91::kSoundSocket2Set, cScene91::kSoundSocket2Empty, kActionSocket2Set, kActionSocket2Idle,
     kActionSocket2Crystal, 847, 289},
};

// The snowfall, fully opaque, spawned as far right as 2000 pixels and not drawn additively.
constexpr sSnowfallSet kSnowRows[3] = {
    {80, 0.1f, 0.25f, 5.0f, 10.0f, 1.0f, 0.3f, kSnowflakeTexture, 128, 2000, false},
    {180, 0.01f, 0.02f, 10.0f, 20.0f, 1.0f, 0.25f, kDustTexture, -128, 2000, false},
    {300, 0.003f, 0.005f, 20.0f, 40.0f, 1.0f, 0.25f, kDustTexture, -128, 2000, false},
};

// Looks through the pending events for one with this id. SocketDone uses it so as not to post the
// same journey twice.
bool LivePending(int eventId)
{
    bool live = false;
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { live = live || e.id == eventId; });
    return live;
}

// The snowfall's windows, looked up without complaint: a set may be smaller than its row.
template <class F>
void ForEachSnowWindow(F f)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGuid) : nullptr;
    if (!group)
        return;
    for (int k = 0; k < cScene91::kSnowWindows; ++k)
        if (group->HasComponent(cScene91::kFirstSnowWindow + k))
            f(group->GetComponent(cScene91::kFirstSnowWindow + k));
}

// Either crystal fits either socket: SocketClicked asks no more than this before it fills one.
bool IsCrystal(int item)
{
    return item == cScene91::kCrystal1 || item == cScene91::kCrystal2;
}

} // namespace

cScene91::cScene91() : cDataDrivenScene(kScene, kGuid, kParentScene, "data/CE/Scene91/")
{
    SetSceneSounds(kSoundSocket1Empty, kSoundLast);
    SetSoundSet(LocationSoundSet());
    CancelRangeOnRelease(16000, kLastObjectEvent);
    OwnParticleSets(m_snow);
    ResetOnRelease(m_talk);
    ResetOnRelease(m_watched);
    // With a crystal in the bag, the first empty socket whatever is in front.
    const auto socketToFill = [this]() -> const sSocket* {
        if (IsEnding() || !(HasItem(kCrystal1) || HasItem(kCrystal2)))
            return nullptr;
        for (const sSocket& s : kSockets)
            if (!GetSceneBit(s.bit))
                return &s;
        return nullptr;
    };
    // The pixel function dereferences the socket without a test, so it relies on the condition in
    // the first function holding when it is asked.
    SetHints({{sHint::kAnyView, [socketToFill] { return socketToFill() != nullptr; },
               {},
               [socketToFill] { return ScenePixelHint(socketToFill()->x, socketToFill()->y); }}});
    // The black cover goes before the groups, the talk's group (not the scene file's) after
    // them; footsteps only for a player who walked out by the back button.
    RemoveGroupOnRelease(kBlackGroup, eVisitEnd::kFirst);
    SetFootstepSurface([this] { return m_leftByBack ? kFootsteps : -1; });
    RemoveGroupOnRelease(kTalkGroup, eVisitEnd::kAfterGroups);
}

sSceneSoundSet cScene91::LocationSoundSet()
{
    return ChapterSoundSet(kAmbience);
}

sSceneSoundSet cScene91::EndingSoundSet()
{
    sSceneSoundSet set;
    // The same music goes into each track slot, so whichever slot is played, the ending sounds the
    // same.
    for (int& track : set.tracks)
        track = kEndingMusic;
    set.ambience = kEndingAmbience;
    set.paramsKey = kEndingParams;
    return set;
}

bool cScene91::IsEnding() const
{
    // Asked afresh on each call and not stored in this scene's record, so the mode follows the
    // puzzle's own state.
    return cScene98::IsSolved();
}

void cScene91::CreateObjects()
{
    m_talk = AddObject<Zking>();
}

// --- Cartridge ---

void cScene91::Init()
{
    // Back to false for each visit; left true by an earlier exit through the back button, it would
    // give footsteps to an exit of another kind.
    m_leftByBack = false;
    m_watched = nullptr;
    m_talk = nullptr;
    if (!GetSceneBit(kBitTalkDone))
        LoadSceneSound(kTalkMelody, "melody10.ogg");
    // Start plays the ending's set whenever the puzzle is solved, sockets filled or not.
    if (IsEnding() || (GetSceneBit(kBitSocket1) && GetSceneBit(kBitSocket2))) {
        LoadSceneSound(kEndingMusic, "melody12.ogg");
        LoadSceneSound(kEndingAmbience, "ambience.ogg");
    }
    AddBlackCover(kBlackGroup);
    cDataDrivenScene::Init();
    InitFloatingParticles(kFirstSnowWindow);
}

void cScene91::InitFloatingParticles(int firstWindowId)
{
    LoadSceneTexture("data/Common/snowflake_0.png");
    m_snow.SetSpawnTarget(kGuid, firstWindowId, 0, -135.0f);
    m_snow.InitSnowfall(kSnowRows);
}

void cScene91::Start()
{
    // The set given in the constructor is replaced on each start, since the puzzle may have been
    // solved in the meantime.
    const bool ending = IsEnding();
    SetSoundSet(ending ? EndingSoundSet() : LocationSoundSet());
    cDataDrivenScene::Start();
    // The HUD's back button asks the scene first, so that leaving that way is heard.
    cEventQueue::Instance().Post(EVT_SET_BACK_TARGET, nullptr, kBack, 0.0f);
    if (ending)
        StartEnding();
    RefreshLocation();
    ResetFloatingParticleSets(m_snow);
    // The talk would open over the closing video: the ending has none.
    if (!ending && !GetSceneBit(kBitTalkDone)) {
        // The melody starts at once and the talk opens 1.5 seconds later through kOpenTalk.
        Intro().PlayMelody(kTalkMelody);
        cEventQueue::Instance().Post(kOpenTalk, nullptr, -1, kTalkDelay);
    }
}

void cScene91::Update()
{
    cDataDrivenScene::Update();
    SwayWindows(m_snow, SceneClock());
    if (IsEnding())
        UpdateEnding();
}

// --- Events ---

void cScene91::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kOpenTalk:
        if (m_talk)
            m_talk->OpenZoom();
        break;
    case kSocket1Click:
        SocketClicked(0);
        break;
    case kSocket2Click:
        SocketClicked(1);
        break;
    case kSocket1Done:
        SocketDone(kBitSocket1Done);
        break;
    case kSocket2Done:
        SocketDone(kBitSocket2Done);
        break;
    case kPlayAfterTalk:
        PlayAction(kActionAfterTalk);
        break;
    case kBack:
        // The flag is set before the journey is posted, so the footstep surface already sees it
        // when the scene is left.
        m_leftByBack = true;
        cEventQueue::Instance().Post(SceneNumberToTravelEvent(kParentScene), nullptr, -1, 0.0f);
        break;
    case kGiveInputBack:
        LockInput(false);
        break;
    case kSnowFades:
        FadeSnowOut();
        break;
    case kSnowGone:
        HideSnow();
        break;
    case kPlayFinalVideo:
        PlayAction(kFinalDialogue);
        FadeComponent(Component(kFinalVideo), 0.0f, 1.0f, 0.5f);
        break;
    case kEndChapter:
        EndChapter();
        break;
    case kBlackIn:
        cEventQueue::Instance().Post(EVT_RETURN_TO_MAIN_MENU, nullptr, 1, 0.0f);
        break;
    case EVT_DIALOG_ENDED:
        Intro().OnDialogueEnded(EventPayload<void>(data, param));
        break;
    default:
        break;
    }
}

// --- Sockets ---

void cScene91::SocketClicked(int socket)
{
    const sSocket& s = kSockets[socket];
    // A negative id means an empty hand: the player gets the sound and the remark, and nothing
    // changes.
    const int held = HeldItemId();
    if (held < 0) {
        RestartSound(s.emptySound);
        ShowComment(L"hint_golem");
        return;
    }
    // Another item stays the player's and fills nothing.
    if (!IsCrystal(held))
        return;
    RestartSound(s.setSound);
    UseHeldItem();
    FadeComponent(Component(s.picture), 1.0f, 0.0f, 0.15f);
    // The bit must be set before RefreshLocation at the end, which then disables the spot, so that
    // the socket can't take a second crystal.
    SetSceneBit(s.bit, true);
    PlayAction(s.playAction);
    CancelAction(s.cancelAction);
    PlayAction(s.crystalAction);
    RefreshLocation();
}

void cScene91::SocketDone(int bit)
{
    // Filled and done are separate bits: the first is set by the click, the second here by the
    // later event. With socket 1 done and socket 2 still empty, the bit is recorded and nothing
    // else happens; the order of the two makes no difference.
    SetSceneBit(bit, true);
    if (!GetSceneBit(kBitSocket1Done) || !GetSceneBit(kBitSocket2Done))
        return;
    const int gotoPuzzle = SceneNumberToTravelEvent(cScene98::kScene);
    // A repeated done event within the second before the journey stops here and doesn't start the
    // fade again.
    if (LivePending(gotoPuzzle))
        return;
    cEventQueue::Instance().Post(gotoPuzzle, nullptr, -1, 1.0f);
    CancelAction(kActionIdle);
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* group = gui->FindGroup(kGuid); group && Component(kWayOpen))
            group->MoveComponentToFront(kWayOpen);
    // Fades from the present alpha, so a component already partly visible doesn't jump. The half
    // second fits within the one-second wait for the journey.
    if (iGUIComponent* way = Component(kWayOpen))
        FadeComponent(way, way->GetAlpha(), 1.0f, 0.5f);
}

// --- Refresh and hints ---

void cScene91::RefreshLocation()
{
    // In the ending the sockets are scenery: their pictures are hidden and no spot, sparkle or map
    // interest is set.
    if (IsEnding()) {
        Show(kGuid, kSocket1Picture, false);
        Show(kGuid, kSocket2Picture, false);
        return;
    }
    for (const sSocket& s : kSockets) {
        if (!GetSceneBit(s.bit)) {
            SetSpot(kGuid, s.spot, s.click, EVT_CURSOR_GEARS);
            SparkleSpot(kGuid, s.spot, s.x, s.y);
            SetMapInterest(s.interest);
        } else {
            EnableSpot(kGuid, s.spot, false);
            // While the setting action runs the picture is left alone, because SocketClicked has
            // just begun its 0.15-second fade and hiding it would cut that short.
            if (!IsActionRunning(s.playAction))
                Show(kGuid, s.picture, false);
            ClearMapInterest(s.interest);
        }
    }
}

// --- The ending ---

void cScene91::SetChapterEnded()
{
    // Assigned, not counted up, so the repeated calls from StartEnding and EndChapter leave the
    // index at 2. Without a current profile nothing is stored, but the event is still posted.
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->chapterindex = 2;
    cEventQueue::Instance().Post(EVT_STORY_END_2, nullptr, -1, 0.0f);
}

void cScene91::StartEnding()
{
    cEventQueue& queue = cEventQueue::Instance();
    RestartSound(kSoundEnding);
    cGUIManager* gui = cGUIManager::Instance();
    if (gui)
        gui->HideGroup(kHudGroup);
    SetChapterEnded();
    for (int id : kEndingHidden)
        Show(kGuid, id, false);
    CancelAction(kActionIdle);
    PlayAction(kActionEnding);
    queue.Post(kSnowFades, nullptr, -1, kSnowFadeDelay);
    for (int id : kEndingFaded)
        queue.Post(EVT_GO_DISABLE, nullptr, id, 0.0f);
    for (int id : kEndingFaded)
        if (iGUIComponent* c = Component(id))
            FadeComponent(c, c->GetAlpha(), 0.0f, 0.5f);
    LockInput(true);
    SetChapterEnded();
    if (GetSceneBit(kBitEndingDone)) {
        // An ending left in its last second: no video to wait for.
        queue.Post(kEndChapter, nullptr, -1, 0.0f);
        return;
    }
    // UpdateEnding polls this binding. The early return above leaves it null, so kEndChapter isn't
    // posted a second time from there.
    m_watched = cNPCDialogs::Instance().FindBinding(kFinalDialogue);
}

void cScene91::UpdateEnding()
{
    // Repeated on each update, so a HUD shown again after StartEnding doesn't stay on screen.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kHudGroup);
    if (!m_watched || !m_watched->video)
        return;
    const float duration = VideoDuration(m_watched->video);
    // Ends one second early: with a video of 30 seconds, 28.9 still waits and 29.0 goes on. A
    // video of one second or less passes at the first look.
    if (VideoTime(m_watched->video) + 1.0f < duration)
        return;
    SetSceneBit(kBitEndingDone, true);
    cEventQueue::Instance().Post(kEndChapter, nullptr, -1, 0.0f);
    // Clearing the binding makes this a single shot; otherwise each further update would post
    // kEndChapter again.
    m_watched = nullptr;
}

void cScene91::FadeSnowOut()
{
    ForEachSnowWindow([](iGUIComponent* c) { FadeComponent(c, 1.0f, 0.0f, 0.5f); });
    // HideSnow comes at 0.45 seconds, just before the half-second fade runs out.
    cEventQueue::Instance().Post(kSnowGone, nullptr, -1, 0.45f);
}

void cScene91::HideSnow()
{
    ForEachSnowWindow([](iGUIComponent* c) { c->SetVisible(false); });
    // Hiding the windows doesn't touch the particle set, so its relaunches are cancelled as well.
    m_snow.CancelRelaunches();
}

void cScene91::EndChapter()
{
    SetChapterEnded();
    // Groups are hidden before the cover fades in; the other way round would hide the cover's
    // group too. When the fade is over, kBlackIn returns to the main menu.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideAllGroups();
    cSoundEngine::Instance().StopSoundSet();
    FadeToBlack(kBlackGroup, 1.0f, kBlackIn);
}

// --- The talk ---

void cScene91::Zking::OpenZoom()
{
    cScene91* scene = Owner();
    if (!scene)
        return;
    Open();
    scene->PlayAction(kTalkDialogue);
    scene->PlayAction(kActionTalkSide);
    // Stays set until kTalkVideoNearEnd, which lets the closing code tell a talk seen to its end
    // from one broken off.
    SetSceneBit(kBitTalkVideoPlaying, true);
    const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(kTalkDialogue);
    const float duration = binding ? VideoDuration(binding->video) : 0.0f;
    // A video of 12 seconds posts the event after 11.9. Without a binding, or with 0.1 seconds or
    // less, the delay is 0 and never negative.
    cEventQueue::Instance().Post(kTalkVideoNearEnd, nullptr, -1, duration > 0.1f ? duration - 0.1f : 0.0f);
    if (iGUIComponent* window = Component(kTalkDialogue))
        window->SetLayer(2);
}

bool cScene91::Zking::OnCloseUpEvent(int eventId, void*, int)
{
    cScene91* scene = Owner();
    if (!scene)
        return false;
    if (eventId == kCloseTalk) {
        Close();
        if (scene->IsActionRunning(kTalkDialogue)) {
            scene->CancelAction(kTalkDialogue);
            scene->CancelAction(kActionTalkSide);
        }
        // A talk closed before the last tenth of a second still has the bit set, so the follow-up
        // action isn't posted.
        if (!GetSceneBit(kBitTalkVideoPlaying))
            cEventQueue::Instance().Post(kPlayAfterTalk, nullptr, -1, 0.5f);
    } else if (eventId == kTalkVideoNearEnd) {
        SetSceneBit(kBitTalkVideoPlaying, false);
    }
    // Not consumed, even when handled here.
    return false;
}
