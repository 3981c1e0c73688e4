/*
 * Runs the in-game HUD: it builds the HUD's groups, resets them when play starts, steps them each
 * frame and hands events to the helper that deals with them. Init builds everything once per run,
 * Start brings the HUD into a known state, Update does the work of each frame, and Release gives
 * up the advisor video. Most helpers share m_state, so a change made by one is seen by the others
 * without a call between them. OnEvent is the common entry: a chain of helpers gets the first
 * look, and what they decline reaches the switch.
 */
#include "game/hud/cUICartridge.h"

#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/hud/cBottomBarBuilder.h"
#include "game/hud/cCollectiblesBuilder.h"
#include "game/hud/cHudPanelsBuilder.h"
#include "game/hud/cRecipePanelsBuilder.h"
#include "game/hud/cTravelMapBuilder.h"
#include "game/hud/bagEventIds.h"
#include "game/hud/cSkipConfirmBuilder.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudSounds.h"
#include "game/hud/inventorySnapshotFlag.h"
#include "game/state/cGameSettings.h"
#include "game/state/cHiddenObjectManager.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/TaskPopupParams.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/cSceneRecord.h"

#include <string>

namespace {

constexpr const char* kSource = "cUICartridge";

cGUIMenu* Group(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(id) : nullptr;
}

// Null stands for a missing GUI, group or component alike, so the callers below can simply skip
// parts that are not there.
iGUIComponent* Component(int groupId, int id)
{
    cGUIMenu* group = Group(groupId);
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

bool Shown(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->IsGroupShown(groupId);
}

void HideGroup(int groupId)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(groupId);
}

void SetShown(iGUIComponent* c, bool shown)
{
    if (c)
        c->SetVisible(shown);
}

} // namespace

// The helpers receive references to m_state and to each other. C++ constructs members in the order
// the class declares them, not in the order of this list, so a constructor here should store such
// a reference rather than use the object behind it.
cUICartridge::cUICartridge()
    : m_barFade(m_state)
    , m_slide(m_state)
    , m_gears(m_state, m_slide)
    , m_back(m_state, m_slide, *this)
    , m_zoom(m_state, m_back)
    , m_sparkles(m_state, m_textures)
    , m_bag(m_state, m_textures)
    , m_skip(m_state)
    , m_hint(m_state)
{
    InventorySnapshotFlag() = false;
    // The round the found list shows goes with its scene.
    cHiddenObjectManager::SetGoneListener([this](const cHiddenObjectManager* round) {
        if (m_state.hoListSource == round)
            m_state.hoListSource = nullptr;
    });
}

// Without this a round that ends later would call into a destroyed HUD.
cUICartridge::~cUICartridge()
{
    cHiddenObjectManager::SetGoneListener(nullptr);
}

// The lines before the group check run on each call; building happens only the first time. The
// bottom bar's group serves as the mark that the HUD has been built.
void cUICartridge::Init()
{
    m_state.backStripHeight = pixelSizeToWorld(0, 38).y;
    m_state.slideDistance = 0.15f;
    cNPCDialogs::Instance().SetTextGroup(kDialogueTextGroup);
    m_slide.LoadTextures(m_textures);

    cGUIManager* gui = cGUIManager::Instance();
    // Registered once per run; a second registration finds its groups built.
    if (!gui || gui->FindGroup(kBarGroup))
        return;
    // Has to run before the bar is built, since the bar takes the advisor's texture from here.
    BuildAdvisorVideo();
    // One builder makes the panels in two halves, around the bar, so the order of these calls is
    // the order in which the groups come into being.
    cHudPanelsBuilder panels(m_textures);
    panels.BuildBeforeBar();
    cBottomBarBuilder bar(m_state, m_textures);
    bar.Build(m_advisorTextures.Find(L"advisor_idle0"));
    panels.BuildAfterBar();
    cRecipePanelsBuilder(m_textures).Build();
    cCollectiblesBuilder(m_textures).Build();
    cTravelMapBuilder(m_textures).Build();
    m_flight.Build();
    m_reward.Build();
    m_hintMarker.Build(m_textures);
    cSkipConfirmBuilder::Build(m_textures);
    m_textWindow.Build(m_textures);
    m_tutorial.Build(m_textures);
    m_hoFlight.Build(m_textures);
    m_taskText.Init();
    // Binding needs both the video and component 10000 of the bar, so it waits until the bar is
    // built.
    if (iGUIComponent* advisor = Component(kBarGroup, 10000))
        cNPCDialogs::Instance().Bind(kAdvisorDialogue, kBarGroup, m_advisorVideo, advisor);
}

// Makes an empty texture for the video to draw into. The texture is added even if the video cannot
// be created, so the bar still has something to show.
void cUICartridge::BuildAdvisorVideo()
{
    m_advisorTextures.AddEmpty(L"advisor_idle0");
    cTexture* texture = m_advisorTextures.Find(L"advisor_idle0");
    // The null texture is shared by other windows, so it must not become the target of the video
    // or be filled below.
    if (!resourceManager::Exists() || !texture || texture == &GetNullTexture())
        return;
    m_advisorVideo = resourceManager::Instance().CreateVideo();
    if (m_advisorVideo)
        m_advisorVideo->Load(L"data/Video/advisor_idle0.ogv", texture, true);
    // Clears the texture to fully transparent, so the advisor shows nothing stray before the video
    // has drawn a frame.
    texture->Fill(0.0f, 0.0f, 0.0f, 0.0f);
}

// Brings the HUD into its state for play. The order matters: profile and inventory are put right
// first, then the panel is rebuilt from them, then leftovers of earlier play are reset, and the
// bar is shown last.
void cUICartridge::Start()
{
    m_book.OnHudStart();
    cEventQueue& queue = cEventQueue::Instance();

    // An item still owed to the player is handed over here. The id goes back to -1 even when no
    // object has it, so an unknown id is tried just once. Negative means nothing is waiting.
    if (cPlayerProfile* profile = Profile(); profile && profile->waitingInvItem >= 0) {
        if (cInventoryObject* object = cInventoryObjectManager::Instance().FindById(profile->waitingInvItem)) {
            profile->AddToInventory(object, true);
            profile->MarkItemFound(profile->waitingInvItem);
        }
        profile->waitingInvItem = -1;
    }
    RefreshCollectibleCounter(false);
    cNPCDialogs::Instance().Play(kAdvisorDialogue);
    ApplyLock();
    // Has to come before the inventory panel is rebuilt and before the flag is cleared further
    // down, or the snapshot would never be put back.
    if (InventorySnapshotFlag())
        UndoInventorySnapshot();

    // Before the held-item reset stops the icon's moves.
    m_flight.LandNow();
    m_hintMarker.Reset();
    // Comes after the lock and the snapshot, so where both touch the same component the saved
    // state wins.
    RestoreSavedComponentStates();
    if (cPlayerProfile* profile = Profile())
        profile->RebuildInventoryPanel();
    queue.Post(EVT_INVENTORY_REFRESH, nullptr, -1);
    m_bag.UpdateScrollArrows();

    m_sparkles.ResetSpacing();
    m_slide.ResetAwayTimer();
    // -1 is the released value, the same one EVT_PANEL_HOLD_RELEASE sets.
    m_state.panelHold = -1;
    m_state.hoListSource = nullptr;
    m_state.releaseCounter = 0;
    m_held.Reset();
    m_state.openZoomGroup = -1;
    m_state.zoomClosing = false;
    m_back.DropHold();
    m_textWindow.Reset();
    InventorySnapshotFlag() = false;

    HideGroup(kItemFlightGuard);
    HideGroup(kHOFlightGuard);
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    if (cSpriteRenderEngine* batch = gui->GetSpriteBatch())
        batch->SetLayerTransform(-100, -100, 1.0f, {0.0f, 0.0f});
    gui->ShowGroup(kBarGroup, false, true);
}

// Brings checkbox, shared state and panel mask into line with the setting. Unlocked, the panel
// hides after a delay of 0.35; locked, the delay is 1e7, so large that it does not come due in
// practice.
void cUICartridge::ApplyLock()
{
    const bool locked = cGameSettings::Live().lockinv;
    if (iGUIComponent* box = Component(kBarGroup, 5050))
        if (cCheckbox* check = box->AsCheckbox())
            check->SetChecked(locked);
    m_state.lockCopy = locked;
    m_state.hideDelay = locked ? 1e7f : 0.35f;
    // The mask has a separate picture for each lock state, so it must be swapped whenever the
    // setting is applied.
    if (iGUIComponent* mask = Component(kBarGroup, cPanelSlide::kMask))
        if (cWindow* w = mask->AsWindow())
            w->SetTexture(m_textures.Get(locked ? L"data/UI/uipanel_perpixelcheck_invlocked.png"
                                                : L"data/UI/uipanel_perpixelcheck.png"));
}

// Puts the inventory back to its snapshot and drops the item in hand. The flag is cleared at the
// outset, so the snapshot is not restored twice. The posted events wait in the queue, while the
// profile and the components change at once.
void cUICartridge::UndoInventorySnapshot()
{
    cEventQueue& queue = cEventQueue::Instance();
    InventorySnapshotFlag() = false;
    ClearGUIInputTagFilter();
    SetShown(Component(cHudPanelsBuilder::kHeldItem, 0), false);
    queue.Post(EVT_HELD_ICON_HIDDEN, nullptr, -1);
    HideGroup(kItemFlightGuard);
    // Slots have the ids from 10 upwards, so with 8 slots this covers 10 to 17. The tag -1 takes
    // off whatever the slot carried.
    for (int i = 0; i < m_state.bagSlotCount; ++i)
        if (iGUIComponent* slot = Component(kBarGroup, 10 + i))
            slot->SetEventTag(-1);
    if (cPlayerProfile* profile = Profile()) {
        profile->RestoreInventory();
        profile->ClearHeldItem();
    }
    queue.Post(EVT_CURSOR_OPAQUE, nullptr, -1);
    SetShown(Component(cHudPanelsBuilder::kHeldItem, 0), false);
    SetShown(Component(cHudPanelsBuilder::kHeldItem, 1), false);
}

// Calls OnEvent directly instead of posting, so the bag has scrolled to its end by the time this
// returns.
void cUICartridge::RefreshInventoryPanel()
{
    OnEvent(EVT_BAG_SCROLL_TO_END, nullptr, -1);
}

// Applies the enabled, visible and alpha values that the profile keeps for single components.
void cUICartridge::RestoreSavedComponentStates()
{
    const cPlayerProfile* profile = Profile();
    if (!profile)
        return;
    for (const cPlayerProfile::sObjectState& s : profile->objectStates) {
        cGUIMenu* group = Group(s.groupId);
        // A group that is not there is passed over silently, while a missing component in an
        // existing group is reported. Either way the remaining states are still applied.
        if (!group)
            continue;
        if (!group->HasComponent(s.componentId)) {
            ReportErrorLineAndEvents(kSource, 1801);
            continue;
        }
        iGUIComponent* c = group->GetComponent(s.componentId);
        c->SetEnabled(s.enabled);
        c->SetVisible(s.visible);
        c->SetAlpha(s.alpha);
    }
}

void cUICartridge::RefreshCollectibleCounter(bool animate)
{
    m_counter.Refresh(animate);
}

// Hints are switched off and the book is put away; groups and textures stay, so Start can follow
// again.
void cUICartridge::Stop()
{
    m_state.hintEnabled = false;
    m_book.PutAwayIfLeftOpen();
}

// The dialogues must forget the video before it is released, or they would hold a dangling
// pointer. IfExists avoids creating the dialogue object merely to clean up after it. The pointer
// is nulled at the end, which makes a second call do nothing.
void cUICartridge::Release()
{
    if (!m_advisorVideo)
        return;
    if (cNPCDialogs* dialogs = cNPCDialogs::IfExists())
        dialogs->ForgetVideo(m_advisorVideo);
    if (resourceManager::Exists())
        resourceManager::Instance().Release(m_advisorVideo);
    m_advisorVideo = nullptr;
}

// Steps the HUD once per frame. Dialogues are pumped before the speaker's picture is updated, so a
// dialogue that ends in this frame also loses its picture in this frame.
void cUICartridge::Update()
{
    // Hidden on each frame, so a flash lasts no longer than until the next Update.
    HideGroup(kFoundFlashGroup);
    m_held.Follow();
    UpdateSparkles();
    KeepOptionsOnTop();
    UpdatePanelSlide();
    UpdateGears();
    m_bag.StepRocking();
    m_bag.StepLabel();
    m_flight.StepTrail();
    PumpDialogues();
    m_barFade.Step();
    UpdateDialoguePicture();
    m_skip.Update();
    m_hint.Update();
    PlaceHintButton();
    m_teleport.Update();
    UpdateNoticeCatcher();
}

// Raises the options page when it is shown but has lost the top place. Groups 103131 and 103197
// are the exceptions: while either is shown, the page stays beneath.
void cUICartridge::KeepOptionsOnTop()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (gui && gui->IsGroupShown(cHudPause::kOptionsPage) && !gui->IsGroupActive(cHudPause::kOptionsPage) &&
        !gui->IsGroupShown(103131) && !gui->IsGroupShown(103197))
        gui->BringGroupToTop(cHudPause::kOptionsPage);
}

// Advances the dialogues and takes the dialogue frame down once they are done.
void cUICartridge::PumpDialogues()
{
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    dialogs.Update();
    // One update may ask for another straight away, and the limit keeps such a chain from hanging
    // the frame. The update above counts as the first: with a limit of 5 there are at most 5
    // updates, then the error is reported and the rest waits for the next frame.
    for (int pass = 1; dialogs.IsReplayPending(); ++pass) {
        if (pass >= kMaxDialoguePasses) {
            ReportErrorLineAndEvents(kSource, 9223);
            break;
        }
        dialogs.Update();
    }
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->IsGroupShown(kDialogueFrame))
        return;
    if (iGUIComponent* frame = Component(kDialogueFrame, 100); frame && frame->IsVisible()) {
        gui->HideGroup(kDialogueFrame);
        gui->ShowGroup(kDialogueFrame, false, false);
    }
    // Both tests are needed, because lines may still be waiting when nothing is playing. Closing
    // also takes back the change to the music volume, which would otherwise outlast the dialogue.
    if (dialogs.CountPlaying() == 0 && !m_dialogue.HasLines()) {
        cSoundEngine::Instance().RemoveMusicVolumeModifier(cDialogueFrame::kMusicOwner);
        gui->HideGroup(kDialogueFrame);
        m_dialogueStep = -1;
    }
}

// Hides both speaker pictures, on the bar and in the dialogue frame, once the current dialogue has
// stopped. The value 0 is left out of the check, so with it the pictures are not touched here.
void cUICartridge::UpdateDialoguePicture()
{
    if (m_state.currentDialogue != 0 && !cNPCDialogs::Instance().IsPlaying(m_state.currentDialogue)) {
        m_state.currentDialogue = -1;
        SetShown(Component(kBarGroup, 9999), false);
        SetShown(Component(kDialogueFrame, 9999), false);
    }
    iGUIComponent* speaker = Component(kBarGroup, 9999);
    // The advisor and the speaker share the spot: the advisor is shown exactly when the speaker's
    // component exists and is hidden.
    SetShown(Component(kBarGroup, 10000), speaker && !speaker->IsVisible());
}

// Runs every frame, so a change of difficulty shows at once. At difficulty 3 the button is moved
// far off the screen instead of being hidden, which leaves its visible flag to other code, and
// components 15000 and 15001 are shown.
void cUICartridge::PlaceHintButton()
{
    const cPlayerProfile* profile = Profile();
    iGUIComponent* hint = Component(kBarGroup, 30);
    if (!profile || !hint)
        return;
    const bool unavailable = profile->GetDifficulty() == 3;
    hint->SetCentre(unavailable ? Vec2{-10.0f, -10.0f} : pixelToWorld(82, 754));
    SetShown(Component(kBarGroup, 15000), unavailable);
    SetShown(Component(kBarGroup, 15001), unavailable);
}

// The catcher's event tag holds the id of the notice group it serves. Once that group is no longer
// shown, the catcher has to go too, or it would stay up with nothing behind it.
void cUICartridge::UpdateNoticeCatcher()
{
    if (!Shown(cHudPanelsBuilder::kNoticeCatcher))
        return;
    iGUIComponent* catcher = Component(cHudPanelsBuilder::kNoticeCatcher, 0);
    if (catcher && !Shown(catcher->GetEventTag()))
        HideGroup(cHudPanelsBuilder::kNoticeCatcher);
}

// Accepts scenes 0 to 99. A negative number changes nothing; 100 or more is reported and sets the
// current scene to 0 without marking a visit.
void cUICartridge::OnSceneStateChanged(int param)
{
    if (param < 0)
        return;
    if (param >= 100) {
        ReportErrorLineAndEvents(kSource, 2974);
        m_state.currentScene = 0;
        return;
    }
    m_state.currentScene = param;
    if (cPlayerProfile* profile = Profile())
        profile->GetSceneRecord(param).MarkMapVisited();
}

// Clears what belonged to the scenes that have just gone: dialogue, speaker pictures, puzzle,
// close-up, flight, book and panels.
void cUICartridge::OnScenesUnloaded()
{
    m_state.currentDialogue = -1;
    m_dialogue.ClearLines();
    if (iGUIComponent* speaker = Component(kBarGroup, 9999)) {
        if (cWindow* w = speaker->AsWindow())
            w->SetTexture(&GetNullTexture());
        speaker->SetVisible(false);
    }
    if (iGUIComponent* speaker = Component(kDialogueFrame, 9999)) {
        speaker->SetPosition({-0.7254f, -0.0248f});
        if (cWindow* w = speaker->AsWindow())
            w->SetTexture(&GetNullTexture());
        speaker->SetVisible(false);
    }
    // The skip and its confirmation belong to the puzzle that went with the scenes: a yes
    // answered later would skip nothing.
    m_state.currentPuzzleScene = -1;
    // So does a close-up left open: the next scene's way back is set before the HUD starts.
    m_back.DropHold();
    m_hoFlight.Drop();
    m_book.PutAwayIfLeftOpen();
    ClosePanels();
    // Posted rather than run here, so the layout is reset when the queue delivers the event, after
    // the clearing below.
    cEventQueue::Instance().Post(EVT_HUD_RESET_LAYOUT, nullptr, -1);
    for (int id = 0; id < 50; ++id) {
        iGUIComponent* line = Component(kDialogueFrame, id);
        if (!line)
            continue;
        line->SetVisible(false);
        line->SetAlpha(0.0f);
        // A fade still running would bring the line back, so it is stopped. GetTransformIfMade
        // leaves lines that were never animated without a transform.
        if (cGUITransform* t = line->GetTransformIfMade())
            t->StopAll();
    }
    // Particles already in the air would otherwise stay over the next scene.
    for (int id : {1022, 1023})
        if (iGUIComponent* e = Component(kBarGroup, id))
            if (cEmitter* emitter = e->AsEmitter())
                emitter->ClearParticles();
    if (iGUIComponent* gradient = Component(kBarGroup, 1026)) {
        if (cGUITransform* t = gradient->GetTransformIfMade())
            t->StopAll();
        gradient->SetAlpha(0.0f);
    }
}

// The payload, its sparkle window and its target are checked one by one, each with a report number
// of its own, so the log tells which one was missing. Nothing is added unless all three are there.
void cUICartridge::OnShowSparkle(void* data, int param)
{
    const auto* request = EventPayload<SparkleRequest>(data, param);
    if (!request) {
        ReportErrorLineAndEvents(kSource, 6026);
        return;
    }
    if (!request->sparkleWindow) {
        ReportErrorLineAndEvents(kSource, 6031);
        return;
    }
    if (!request->target) {
        ReportErrorLineAndEvents(kSource, 6036);
        return;
    }
    AddSparkle(request->sparkleWindow, request->target, request->associationType, request->x, request->y,
               request->period, request->sizeFactor);
}

// Closes the reward and then blocks input; EVT_INPUT_UNBLOCK lifts the block again.
void cUICartridge::OnRewardClosed()
{
    m_reward.Close();
    m_back.BlockInputAfterReward();
}

// The skip button is disabled and loses its tag as well as being hidden, so nothing of the old
// puzzle stays attached to it.
void cUICartridge::ClosePanels()
{
    if (iGUIComponent* skip = Component(kBarGroup, 26)) {
        skip->SetEnabled(false);
        skip->SetEventTag(-1);
        skip->SetVisible(false);
    }
    HideGroup(cHudPanelsBuilder::kHelpPanel);
    HideGroup(cHudPanelsBuilder::kSkipConfirm);
    if (iGUIComponent* fill = Component(kBarGroup, 1027))
        fill->SetOffset({2.0f, 2.0f}, false);
}

void cUICartridge::ShowHelp()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(cHudPanelsBuilder::kHelpPanel, true, false);
    cEventQueue::Instance().Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
}

// A puzzle without an instruction leaves the previous help text in place.
void cUICartridge::SetHelpText(void* data, int param)
{
    const auto* info = EventPayload<cPuzzleInfo>(data, param);
    if (!info || !info->instruction)
        return;
    if (iGUIComponent* c = Component(cHudPanelsBuilder::kHelpPanel, 2))
        if (cText* text = c->AsText()) {
            text->SetText(info->instruction);
            text->SetFont(FindFontById(101014));
        }
}

// Takes its duration from the found list's parameters. With a duration of 0 or less, or without a
// transform, the component goes straight to full alpha.
void cUICartridge::FadeInBarComponent(int componentId)
{
    iGUIComponent* c = Component(kBarGroup, componentId);
    if (!c)
        return;
    const float duration = m_hoList.GetParams().fadeDuration;
    cGUITransform* t = duration > 0.0f ? c->GetTransform() : nullptr;
    if (!t) {
        c->SetAlpha(1.0f);
        return;
    }
    t->Fade(0.0f, 1.0f, duration, -1, 0, 0.0f, false);
    // The first step is taken at once, so the component is not drawn for a frame with the alpha it
    // had before the fade.
    t->StepFade();
}

// Sends an event to its handler. The helpers are asked in turn and the first to return true ends
// the search, so an event taken there never reaches the switch or the helpers after it. Moving a
// helper within the chain can therefore change who gets an event. Unknown events are ignored.
void cUICartridge::OnEvent(int eventId, void* data, int param)
{
    if (m_catcher.OnEvent(eventId, data, param) || m_map.OnEvent(eventId, data, param) ||
        m_recipeWindow.OnEvent(eventId, data, param) || m_recipeBook.OnEvent(eventId, data, param) ||
        m_counter.OnEvent(eventId) || m_book.OnEvent(eventId, data, param) || m_found.OnEvent(eventId, data, param))
        return;
    if (m_skip.OnConfirmEvent(eventId) || m_hint.OnEvent(eventId, data, param) ||
        m_hintRouter.OnEvent(eventId, data, param) || m_hintMarker.OnEvent(eventId, data, param) ||
        m_puzzleButtons.OnEvent(eventId, data, param))
        return;
    if (m_dialogue.OnEvent(eventId, data, param))
        return;
    if (m_held.OnEvent(eventId, data, param) || m_flight.OnEvent(eventId, data, param))
        return;
    switch (eventId) {
    case EVT_SHOW_TEXT:
        // The pointer is used as it stands, so the sender must pass a wide string in data and
        // nothing else.
        m_textWindow.Show(static_cast<const wchar_t*>(data));
        return;
    case EVT_TEXT_WINDOW_FADE:
        m_textWindow.Hide();
        return;
    case cHudTextWindow::kHiddenEvent:
        m_textWindow.OnHidden();
        return;
    case EVT_TUTORIAL_SHOW:
        // The record also comes straight from data; a null one is turned away by Show.
        m_tutorial.Show(static_cast<const TutorialStepParams*>(data));
        return;
    case EVT_TUTORIAL_SKIP:
        m_tutorial.OnSkip();
        return;
    case EVT_TUTORIAL_CLOSED:
        m_tutorial.OnClosed();
        return;
    case EVT_GAME_RESUMED:
        m_pause.OnResumed();
        break;
    case EVT_BACK_AREA_CLICK:
        m_back.FilteredBack();
        break;
    case EVT_BACK_NOW:
        m_back.BackNow();
        break;
    case EVT_BACK_TARGET_CLEAR:
        m_back.SetBackTarget(-1);
        break;
    case EVT_BACK_AREA_HOVER:
        m_back.FilteredBackCursor();
        break;
    // The reward is closed first and the found list hidden after it.
    case EVT_BACK:
        OnRewardClosed();
        m_hoList.HideAfterReward();
        break;
    case EVT_INPUT_UNBLOCK:
        m_back.UnblockInput();
        break;
    case EVT_HUD_PANELS_CLOSE:
        ClosePanels();
        break;
    case EVT_BACK_TARGET_SET_PLAIN:
        m_back.SetBackTarget(param);
        break;
    case EVT_SHOW_SPARKLE:
        OnShowSparkle(data, param);
        break;
    case EVT_SPARKLE_POP:
        m_sparkles.Pop(EventPayload<iGUIComponent>(data, param));
        break;
    case EVT_SPARKLE_POP_END:
        cSparkleList::PopEnd(EventPayload<cGUITransform>(data, param));
        break;
    case EVT_SPARKLE_STOP:
        m_sparkles.Stop(EventPayload<iGUIComponent>(data, param));
        break;
    case EVT_HUD_IGNORE_RECT_ADD:
        m_back.AddIgnoreRect(EventPayload<HudRect>(data, param));
        break;
    case EVT_HELP_PANEL_SHOW:
        ShowHelp();
        break;
    case EVT_HELP_PANEL_CLOSE:
        HideGroup(cHudPanelsBuilder::kHelpPanel);
        break;
    case EVT_HELP_TEXT_SET:
        SetHelpText(data, param);
        break;
    case EVT_OPEN_ZOOM:
        m_zoom.Open(EventPayload<ZoomRequest>(data, param));
        break;
    case EVT_ZOOM_BACKDROP_ENABLE:
        m_zoom.EnableBackdrop();
        break;
    case EVT_ZOOM_CLOSE:
        m_zoom.BeginClose();
        break;
    case EVT_ZOOM_CLOSED:
        m_zoom.FinishClose();
        break;
    case EVT_ZOOM_BACKDROP_CLICK:
        m_zoom.BackdropClick();
        break;
    case EVT_CLOSE_OPTIONS:
        m_pause.ResumeFromOptions();
        break;
    case EVT_PAUSE_TO_MAIN_MENU:
        m_pause.LeaveForMainMenu();
        break;
    case EVT_HUD_MENU_CLICK:
        m_pause.PauseFromMenu();
        break;
    case EVT_HUD_COMPONENT_FADE_IN:
        FadeInBarComponent(param);
        break;
    case EVT_CURTAIN_DONE:
        HideGroup(kTransitionGroup);
        break;
    case EVT_INPUT_FILTER_CLEAR:
        ClearGUIInputTagFilter();
        break;
    case EVT_SET_BACK_TARGET_HO:
        m_back.SetHiddenObjectLayout(param);
        break;
    case EVT_SET_BACK_TARGET:
        m_back.SetLocationLayout(param);
        break;
    case EVT_PANEL_HOLD:
        // 0 holds the panel and -1 releases it.
        m_state.panelHold = 0;
        break;
    case EVT_PANEL_HOLD_RELEASE:
        m_state.panelHold = -1;
        break;
    case EVT_FOOTSTEPS:
        PlayFootsteps(param);
        break;
    case EVT_HUD_IGNORE_RECTS_CLEAR:
        m_back.ClearIgnoreRects();
        break;
    case EVT_SKIP_ENABLE:
        m_skip.OnPuzzleEnable(data, param);
        break;
    case EVT_SKIP_DISABLE:
        m_skip.OnSkipDisable();
        break;
    case EVT_TASK_BUBBLE:
        // A missing payload drops the request without a report, here and for the two found list
        // events that follow.
        if (const auto* request = EventPayload<TaskPopupParams>(data, param))
            m_taskText.Apply(*request);
        break;
    case EVT_HO_LIST_SHOW:
        if (const auto* request = EventPayload<TaskPopupParams>(data, param))
            m_hoList.Show(*request);
        break;
    case EVT_HO_LIST_MARK_FOUND:
        if (const auto* request = EventPayload<TaskPopupParams>(data, param))
            m_hoList.MarkFound(*request);
        break;
    // The flight's stages come back as separate events, and m_hoFlight handles each of them.
    case EVT_HO_LIST_SOURCE:
        m_hoFlight.SetSource(EventPayload<void>(data, param));
        break;
    case EVT_HO_FOUND_EFFECT:
        m_hoFlight.Start(data, param);
        break;
    case EVT_HO_FLIGHT_SWELL_END:
        m_hoFlight.OnSwellEnd(data, param);
        break;
    case EVT_HO_FLIGHT_PATH:
        m_hoFlight.OnPathStart(data, param);
        break;
    case EVT_HO_FLIGHT_ARRIVED:
        m_hoFlight.OnArrived(data, param);
        break;
    case EVT_HO_FLIGHT_FADE:
        m_hoFlight.OnFadeOut(data, param);
        break;
    case EVT_HO_FLIGHT_DONE:
        m_hoFlight.OnFlightEnd(data, param);
        break;
    case EVT_HO_FLIGHT_TRAIL:
        m_hoFlight.OnTrailTick();
        break;
    case EVT_HUD_RESET_LAYOUT:
        // Run from the queue, which is how OnScenesUnloaded asks for it.
        m_layoutReset.Run();
        break;
    case EVT_SCENES_UNLOADED:
        OnScenesUnloaded();
        break;
    case EVT_UI_SOUND_HOVER:
        PlayHoverSound();
        break;
    case EVT_BAR_FADE_OUT:
        m_barFade.StartOut();
        break;
    case EVT_BAR_FADE_IN:
        m_barFade.StartIn();
        break;
    case EVT_SCENE_STATE_CHANGED:
        OnSceneStateChanged(param);
        break;
    case EVT_COLLECT_ITEM:
        m_reward.Collect(EventPayload<iGUIComponent>(data, param));
        break;
    case EVT_ITEM_RECEIVED:
        m_reward.Receive(EventPayload<sItemReceived>(data, param), param);
        break;
    case EVT_PICKUP_TO_BAG:
        m_reward.PickUpToBag(EventPayload<iGUIComponent>(data, param));
        break;
    case EVT_LOCK_TOGGLE:
        m_bag.ApplyLockToggle();
        // The slide is updated right after the toggle, so the panel answers to the new lock state
        // without waiting for the next frame.
        UpdatePanelSlide();
        break;
    // The three steps share one handler, which gets the event id to tell them apart.
    case EVT_BAG_SLOT_ROCK_1:
    case EVT_BAG_SLOT_ROCK_2:
    case EVT_BAG_SLOT_ROCK_3:
        m_bag.OnRockStep(eventId, EventPayload<cGUITransform>(data, param));
        break;
    case EVT_INVENTORY_REFRESH:
        m_bag.Redraw();
        break;
    case EVT_BAG_SCROLL_LEFT:
        m_bag.ScrollBack();
        break;
    case EVT_BAG_SCROLL_RIGHT:
        m_bag.ScrollForward();
        break;
    case EVT_BAG_SCROLL_TO_END:
        m_bag.ScrollToEnd();
        break;
    case EVT_GIVE_ITEM:
        m_bag.GiveItem(param);
        break;
    case EVT_BAG_SLOT_HOVER:
        // Here data itself must be the slot's component, as the cast checks nothing.
        m_bag.OnSlotHover(static_cast<iGUIComponent*>(data));
        break;
    default:
        break;
    }
}
