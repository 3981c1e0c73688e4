/*
 * Plays the visit to scene 38 as a chain of timed steps: PostStep queues a step with a delay,
 * OnStep runs it, and its handler posts the next. On arrival the chain hands the player the
 * pendant. Placing it in the close-up starts the reveal, the shake, the cut-scene and the return
 * to the main menu. Bits of the scene record carry progress between visits, while member flags
 * guard against steps that arrive twice within one. Init must build the views before Start looks
 * up their components.
 */
#include "game/scenes/scene38/cScene38.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/blackCover.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenekit/sSwingRow.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

using S = cScene38;

namespace {

constexpr int kAmbience = 105121;
constexpr int kSurface = 0;
constexpr float kRevealSeconds = 1.5f;
constexpr float kLightCycleSeconds = 6.75f;

constexpr sSwingRow kSways[] = {
    {S::kLocation, 106, {0.763f, -0.4563f}, 0.03f, -0.03f, 102},
    {S::kLocation, 107, {-0.7089f, -0.109f}, 0.01f, -0.12f, 101},
    {S::kLocation, 108, {0.5886f, -0.536f}, 0.04f, -0.04f, 101},
    {S::kLocation, 109, {-0.8713f, -0.4503f}, -0.11f, 0.11f, 101},
    {S::kLocation, 110, {-0.9224f, -0.515f}, 0.09f, -0.09f, 102},
    {S::kLocation, 111, {0.9119f, -0.4714f}, -0.07f, 0.07f, 102},
    {S::kLocation, 112, {-0.8066f, -0.5721f}, -0.1f, 0.1f, 102},
    {S::kLocation, 117, {-0.9585f, 0.4999f}, 0.02f, 0.0f, 101},
    {S::kLocation, 119, {-0.9284f, 0.0774f}, 0.03f, 0.0f, 102},
};

cEmitter* EmitterOf(iGUIComponent* c)
{
    return c ? c->AsEmitter() : nullptr;
}

// Random start ages apply to this one burst, so its particles look as if they had been in the air
// for a while. The setting is turned off again so that later emission begins with new particles.
void PreAgedBurst(cEmitter* e)
{
    if (!e)
        return;
    e->SetRandomStartAge(true);
    e->Emit();
    e->SetRandomStartAge(false);
}

} // namespace

cScene38::cScene38() : cHandBuiltScene(38, L"data/scene38/")
{
    // None at the chapter's end, where the player goes on without walking.
    SetFootstepSurface([this] {
        // The profile is read when the function is called, so the chapterindex of 1 that
        // PlacePendant writes counts within the same visit. Without a profile the normal surface
        // is used.
        const cPlayerProfile* profile = Profile();
        return profile && profile->chapterindex == 1 ? -1 : kSurface;
    });
    // The fade's group is the scene's own; the scroller and the shake go before their groups.
    RemoveGroupOnRelease(kFadeGroup, eVisitEnd::kFirst);
    ResetOnRelease(m_handScroller);
    ResetOnRelease(m_shake);
    // A dialogue whose clip goes with the scene would never end by its clip.
    StopDialogueOnRelease(kEntryDialogue);
    StopDialogueOnRelease(kCutsceneDialogue);
    // The clips' voices were loaded with their videos.
    UnloadSoundOnRelease(kEntryDialogue);
    UnloadSoundOnRelease(kCutsceneDialogue);
    // Both players are the kit's to release, once.
    ResetOnRelease(m_entryVideo);
    ResetOnRelease(m_cutsceneVideo);
    // The window and emitter pointers lead to components of the scene's views. Clearing them with
    // the running flag keeps Update from reaching components of a visit that is over.
    ResetOnRelease(m_revealWindow);
    ResetOnRelease(m_revealRunning);
    ResetOnRelease(m_closeUpEmitter1);
    ResetOnRelease(m_closeUpEmitter2);
    for (cSceneBuilder** builder : {&m_builderScene, &m_builderCloseUp, &m_builderCutscene})
        ResetOnRelease(*builder);
    ResetOnRelease(m_ending);
    // The location's point, else the other one whatever view is in front.
    SetHints({{kLocation, nullptr, sHintReply::Keep(-0.0098f, -0.1451f)},
              {sHint::kAnyView, nullptr, sHintReply::World(0.0008f, 0.2052f)}});
}

cScene38::~cScene38() = default;

void cScene38::Init()
{
    // Both flags let a step through once, so they must be cleared before the steps of a new visit
    // arrive.
    m_cutsceneEnded = false;
    m_ending = false;
    // The id doubles as the file name, so the ids from kHandOverSound to kPlacedSound must be
    // consecutive and each needs an .ogg file of that number.
    for (int id = kHandOverSound; id <= kPlacedSound; ++id)
        LoadSoundPath((L"data/Scene38/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSoundPath(L"data/Scene38/cutscene_music.ogg", kCutsceneMusic);
    LoadSoundPath(L"data/Scene38/cutscene_sfx.ogg", kCutsceneSfx);
    BuildFade();
    LoadSceneTexts();
    BuildLocation();
    BuildCloseUp();
    BuildCutscene();
}

void cScene38::Start()
{
    PlaySceneSoundSet(kAmbience);
    ShowSceneGroup(kLocation);
    PostBackTarget(GetPrivateEvent(kBackClick));
    PostNormalMode();
    PostSceneStateChanged();

    // Only set up here; kShakeStart sets it going. The first and last layer are the same, which
    // keeps the shake to kLayer, and the 10 seconds of baseDuration also time the black cover.
    m_shake = std::make_unique<cShakeWindow>();
    m_shake->zoom = 1.0f;
    m_shake->baseDuration = 10.0f;
    m_shake->amplitude = 0.007f;
    m_shake->firstLayer = kLayer;
    m_shake->lastLayer = kLayer;
    m_shake->easing = 100;
    m_emitCloseUp = true;

    StartSways();
    // The parameter names the light that fades out first; CycleLights then keeps itself going.
    PostStep(kLightCycle, 0.0f, kLight1);
    PreAge(kLocation, 13502, true);
    PreAge(kLocation, 13503, true);
    m_handOverStarted = false;

    // The bit is set before the dialogue plays, so leaving during it does not bring it back on the
    // next visit. The hand-over waits for the length of the entry clip.
    if (!GetBit(kBitEntryPlayed)) {
        SetBit(kBitEntryPlayed);
        cNPCDialogs::Instance().Play(kEntryDialogue);
        PostStep(kHandOver, VideoDuration(m_entryVideo));
        PostDialogAvatar(L"scene_38_entry", kEntryDialogue);
    } else if (!GetBit(kBitPendantPlaced) && !HasInventoryObject(kPendant)) {
        // Given back once, even when an earlier scene left it in both lists.
        PostStep(kHandOver);
    }

    m_revealRunning = false;
    MakeReveal();
    // With the pendant already placed in an earlier visit, the reveal and the cut-scene are
    // skipped and the visit goes straight to the ending.
    if (GetBit(kBitPendantPlaced))
        PostStep(kEnding);
    m_prefillCloseUp = false;
}

void cScene38::StartSways()
{
    // The table holds ids instead of pointers, so the windows are looked up at this moment and the
    // location must already be built.
    StartSwings(kSways, [this](int view, int id) { return Component(view, id); });
}

void cScene38::PreAge(int k, int id, bool start)
{
    cEmitter* e = EmitterOf(Component(k, id));
    PreAgedBurst(e);
    if (e && start)
        e->Start();
}

// Prepares the reveal without starting it. The window's resting position is lowered by 241 pixels
// and the height to uncover is 274 pixels, both converted to world units for UpdateReveal.
void cScene38::MakeReveal()
{
    m_revealWindow = Component(kCloseUp, kRevealHand);
    m_handScroller = std::make_unique<cUVScroller>(m_revealWindow);
    if (m_revealWindow) {
        m_revealWindowSize = *m_revealWindow->GetSize();
        m_revealPosition = *m_revealWindow->GetPosition() - pixelSizeToWorld(0, 241);
    }
    m_revealHeight = pixelSizeToWorld(0, 274).y;
}

void cScene38::Update()
{
    if (m_shake)
        m_shake->Update();
    if (IsViewOpen(kCloseUp)) {
        // The burst waits for the first frame in which the view is really open, and the flag
        // limits it to one per opening.
        if (m_prefillCloseUp) {
            m_prefillCloseUp = false;
            PreAgedBurst(m_closeUpEmitter1);
            PreAgedBurst(m_closeUpEmitter2);
        }
        if (m_emitCloseUp) {
            if (m_closeUpEmitter1)
                m_closeUpEmitter1->Emit();
            if (m_closeUpEmitter2)
                m_closeUpEmitter2->Emit();
        }
    }
    UpdateReveal();
}

void cScene38::UpdateReveal()
{
    // Elapsed time drives the uncovered height: at 0.75 s the ratio given to Ease is 0.5, and the
    // result scales m_revealHeight. The position is written after the scroller has run, so the
    // window ends the frame at m_revealPosition.
    if (!m_revealRunning || m_revealTimer.GetElapsed() > kRevealSeconds)
        return;
    m_revealTimer.Update();
    const float eased = Ease(m_revealTimer.GetElapsed() / kRevealSeconds, 104, 1.0f);
    if (m_handScroller)
        m_handScroller->ShowBottomPart(m_revealHeight * eased);
    if (m_revealWindow)
        m_revealWindow->SetPosition(m_revealPosition);
}

// --- Events ---

void cScene38::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kBackClick:
        GoToScene(37);
        break;
    case kCutsceneEnded:
        // The clip's end and the dialogue's end can both report the finish; the first one closes
        // the view and the second does nothing.
        if (m_cutsceneEnded)
            break;
        m_cutsceneEnded = true;
        if (cGUIManager* gui = cGUIManager::Instance())
            gui->HideGroup(GetGroupId(kCutscene));
        PostStep(kEnding);
        break;
    case kHandOver:
        HandOver();
        break;
    case kLightCycle:
        CycleLights(param);
        break;
    case kOpenCloseUp:
        OpenPendantCloseUp();
        break;
    case kRevealStart:
        m_revealTimer.Reset();
        m_revealRunning = true;
        Show(kCloseUp, kRevealHand, true);
        break;
    case kRevealEnd:
        m_revealRunning = false;
        break;
    case kPendantClick:
        PlacePendant();
        break;
    case kPendantPlaced:
        PendantPlaced();
        break;
    case kCutsceneStart:
        StartCutscene();
        break;
    case kBlackFade:
        // The cut-scene view comes up over the location with its cover darkening for 3 seconds.
        // The clip starts when that fade is over, so the switch of views is hidden by black.
        ShowSceneGroup(kCutscene);
        FadeWindow(kCutscene, kBlackCover, 1.0f, 3.0f);
        PostStep(kCutsceneStart, 3.0f);
        break;
    case kEnding:
        Ending();
        break;
    case kRockClick:
        RestartSound(kRockSound);
        ShowComment(L"hint1");
        break;
    case kKeeperClick:
        ShowComment(L"hint2");
        break;
    case kHandFades:
        // The pendant starts to appear 0.1 s into this 0.2 s fade, so hand and pendant blend into
        // each other.
        FadeWindow(kLocation, kHand, 0.0f, 0.2f);
        PostStep(kPendantAppears, 0.1f);
        break;
    case kPendantAppears:
        SetComponentAlpha(kLocation, kPendantWindow, 0.0f);
        Show(kLocation, kPendantWindow, true);
        FadeWindow(kLocation, kPendantWindow, 1.0f, 0.2f);
        PostStep(kPendantFlies, 0.5f);
        break;
    case kPendantFlies:
        if (iGUIComponent* p = Component(kLocation, kPendantWindow))
            if (cGUITransform* t = TransformOf(p)) {
                // Move and resize share the same 0.8 s. The fade-out starts at 0.7 s, just before
                // the flight ends, and the item is given at 1.0 s.
                t->Move(*p->GetPosition(), {-0.4668f, -0.2594f}, 0.8f, -1, 104, false, 0.0f);
                t->SizeTo(*p->GetSize(), pixelSizeToWorld(128, 128), 0.8f, -1, 104, 0.0f);
            }
        PostStep(kPendantFades, 0.7f);
        break;
    case kPendantFades:
        FadeWindow(kLocation, kPendantWindow, 0.0f, 0.3f);
        PostStep(kPendantGiven, 0.3f);
        break;
    case kPendantGiven:
        if (cPlayerProfile* profile = Profile())
            profile->RemoveItem(kPendant);
        cEventQueue::Instance().Post(EVT_GIVE_ITEM, nullptr, kPendant, 0.0f);
        // Ends the lock taken in HandOver, about 3.7 s earlier: 2.1 + 0.1 + 0.5 + 0.7 + 0.3.
        LockInput(false);
        break;
    case kCloseUpCloses:
        CloseCloseUp();
        PostStep(kPathEmitter, 0.0f, kLastPathEmitter);
        break;
    case kCloseUpSparklesEnd:
        m_emitCloseUp = false;
        break;
    case kShakeStart:
        if (m_shake)
            m_shake->Start();
        // The cover's 3 s fade is timed to end with the shake: 10 - 3 gives a start after 7 s, the
        // same value used when there is no shake.
        PostStep(kBlackFade, m_shake ? m_shake->baseDuration - 3.0f : 7.0f);
        break;
    case kPathEmitter:
        StartPathEmitter(param);
        break;
    case kPictureFades:
        Intro().FadeOutHudPicture(0.7f);
        break;
    case kFigure1Press:
    case kFigure2Press:
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, k == kFigure1Press ? 12 : 6);
        break;
    default:
        break;
    }
}

void cScene38::OnSharedEvent(int eventId, void* data, int)
{
    switch (eventId) {
    case EVT_ZOOM_CLOSE:
        OnCloseUpClosed();
        break;
    case EVT_DIALOG_ENDED:
        OnDialogueEnded(data);
        break;
    case kEndFadeDone:
        // The event is shared, so m_ending makes sure that it is this scene's own final fade that
        // leads to the menu.
        if (m_ending)
            cEventQueue::Instance().Post(EVT_RETURN_TO_MAIN_MENU, nullptr, -1, 0.0f);
        break;
    default:
        break;
    }
}

void cScene38::FadeWindow(int k, int id, float to, float seconds, int easing)
{
    FadeComponent(Component(k, id), -1.0f, to, seconds, -1, easing);
}

// --- The arrival ---

void cScene38::CycleLights(int fading)
{
    int incoming = kLight2;
    int next = kLight3;
    if (fading == kLight2) {
        incoming = kLight3;
        next = kLight1;
    } else if (fading == kLight3) {
        incoming = kLight1;
        next = kLight2;
    } else if (fading != kLight1) {
        return;
    }
    FadeWindow(kLocation, incoming, fading == kLight2 ? 0.7f : 1.0f, 3.0f, 113);
    FadeWindow(kLocation, fading, 0.0f, 4.5f, 113);
    PostStep(kLightCycle, kLightCycleSeconds, next);
}

void cScene38::HandOver()
{
    // A repeated step in the same visit must not lock input or start the hand again; it just
    // restores the picture.
    if (m_handOverStarted) {
        Intro().SetHudPictureOpaque();
        return;
    }
    cSoundEngine::Instance().PlaySfx(kHandOverSound, 1.0f, 0.0f, 0.0f, 0, false);
    Intro().SetHudPictureOpaque();
    PostStep(kPictureFades);
    m_handOverStarted = true;
    LockInput(true);
    if (iGUIComponent* hand = Component(kLocation, kHand)) {
        // The built position is read before the move begins, as it is where the hand must come to
        // rest. The slide takes 1.8 s, leaving 0.3 s of stillness before kHandFades.
        const Vec2 rest = *hand->GetPosition();
        hand->SetAlpha(0.0f);
        hand->SetVisible(true);
        if (cGUITransform* t = TransformOf(hand)) {
            t->Fade(0.0f, 1.0f, 0.8f, -1, 0, 0.0f, false);
            t->Move({-1.515f, -0.1887f}, rest, 1.8f, -1, 104, false, 0.0f);
        }
    }
    PostStep(kHandFades, 2.1f);
}

void cScene38::OpenPendantCloseUp()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Closing the view turns the loop down to 0.01 instead of stopping it, so reopening raises the
    // volume and the sound goes on without a restart.
    if (sound.IsSfxPlaying(kCloseUpLoop))
        sound.SetSfxSoundVolume(kCloseUpLoop, 1.0f);
    else
        sound.PlaySfx(kCloseUpLoop, 1.0f, 0.0f, 0.0f, 0, true);
    SetMapInterest(kInterestCloseUp);
    OpenCloseUp(kCloseUp);
    m_prefillCloseUp = true;
}

void cScene38::OnCloseUpClosed()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    if (sound.IsSfxPlaying(kCloseUpLoop))
        sound.SetSfxSoundVolume(kCloseUpLoop, 0.01f);
}

// --- The ending ---

void cScene38::PlacePendant()
{
    if (!IsHolding(kPendant)) {
        ShowComment(L"hint0");
        return;
    }
    RestartSound(kPlacedSound);
    // Recorded before the animation runs: if the player leaves midway, Start neither hands the
    // pendant over again nor repeats the placing, but goes to the ending.
    SetBit(kBitPendantPlaced);
    UseHeldItem();
    if (cPlayerProfile* profile = Profile())
        profile->chapterindex = 1;
    PostStep(kPendantPlaced);
}

// Lays out the whole sequence from one moment: reveal from 0 to 1.5 s, sparkles off at 0.6 s,
// shake at 1.7 s, close-up shut at 3.5 s. The black cover follows at 8.7 s and the cut-scene at
// 11.7 s, where StartCutscene unlocks the input.
void cScene38::PendantPlaced()
{
    LockInput(true);
    for (int id : {13502, 13503})
        if (cEmitter* e = EmitterOf(Component(kLocation, id))) {
            // Stopping ends the emission; clearing also removes the particles still alive.
            e->Stop();
            e->ClearParticles();
        }
    ClearMapInterest(kInterestCloseUp);
    PostStep(kRevealStart);
    PostStep(kRevealEnd, 1.5f);
    PostStep(kCloseUpSparklesEnd, 0.6f);
    // Both ways back are shut, so the pendant cannot be placed twice nor the close-up opened
    // again.
    Enable(kCloseUp, kPendantTarget, false);
    Enable(kLocation, kCloseUpSpot, false);
    PostStep(kCloseUpCloses, 3.5f);
    PostStep(kShakeStart, 1.7f);
}

void cScene38::StartPathEmitter(int id)
{
    // The chain runs downwards from kLastPathEmitter, 0.2 s apart, so with five emitters the last
    // to start would do so after 0.8 s. A missing component is passed over without breaking the
    // chain.
    if (id < kFirstPathEmitter || id > kLastPathEmitter)
        return;
    if (iGUIComponent* c = Component(kLocation, id))
        if (iParticleEmitter* e = c->AsParticleEmitter())
            e->Start();
    if (id != kFirstPathEmitter)
        PostStep(kPathEmitter, 0.2f, id - 1);
}

void cScene38::StartCutscene()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    PlaySceneSoundSet(-1);
    sound.PlaySfx(kCutsceneSfx, 1.0f, 0.0f, 0.0f, 0, false);
    Intro().PlayMelody(kCutsceneMusic);
    // The location can go now because the cover is fully black.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(GetGroupId(kLocation));
    cNPCDialogs::Instance().Play(kCutsceneDialogue);
    LockInput(false);
}

void cScene38::OnDialogueEnded(const void* dialogue)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Runs for whichever dialogue ended, but the effects play only from StartCutscene on, so the
    // entry dialogue's end changes nothing here.
    if (sound.IsSfxPlaying(kCutsceneSfx))
        sound.StopSfx(kCutsceneSfx, 0.5f);
    const auto* ended = static_cast<const cNPCDialog*>(dialogue);
    // The cut-scene's own end closes it, unless its end came already.
    if (ended && ended->id == kCutsceneDialogue && !m_cutsceneEnded)
        PostStep(kCutsceneEnded);
}

void cScene38::Ending()
{
    // Reached after the cut-scene or straight from Start; the flag keeps the story event and the
    // fade from being issued twice.
    if (m_ending)
        return;
    m_ending = true;
    cEventQueue::Instance().Post(EVT_STORY_END_1, nullptr, -1, 0.0f);
    cGUIManager* gui = cGUIManager::Instance();
    // Hiding comes before the fade, since afterwards it would take the fade's own group away too.
    if (gui)
        gui->HideAllGroups();
    cSoundEngine::Instance().StopSoundSet();
    FadeToBlack(kFadeGroup, 1.0f, kEndFadeDone);
}
