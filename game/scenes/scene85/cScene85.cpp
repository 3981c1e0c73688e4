/*
 * Ties a data-driven location to saved progress, one visit running through Init, Start, a
 * per-frame Update and Release. Start plays the opening of the current story phase, then
 * RefreshLocation derives spots, decorations and map interests from items and record bits. Clicks
 * and delayed events reach OnSharedEvent, which opens a close-up, plays something, or changes
 * progress and refreshes again. Light trails are created during Start, advanced by Update and
 * forgotten by the next Init, so their emitter pointers serve one visit only. Record bits keep the
 * intro, the light show and the crystal's appearance from repeating.
 */
#include "game/scenes/scene85/cScene85.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/iScene.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/scenes/scene86/cScene86.h"
#include "game/scenes/scene93/cScene93.h"

namespace {

constexpr int kGuid = cScene85::kGuid;

// Components of the location.
constexpr int kForeground[] = {105, 132, 134};
constexpr int kDecorBeforeFish = 126;
constexpr int kGremlinSpot = 152;
constexpr int kExitTo86 = 154;
constexpr int kExitTo87 = 155;
constexpr int kShipsSpot = 157;
constexpr int kDecorAfterFish = 166;
constexpr int kDecorHorseshoeWaiting = 179;
constexpr int kDecorPuzzleDone = 180;
constexpr int kDecorBeforeXelophone = 186;
constexpr int kDecorAfterXelophone = 187;
constexpr int kCrystalPictures[] = {188, 189};
constexpr int kPhaseAAnimation = 193;
constexpr int kCrystalSpot = 194;
constexpr int kFairy = 306;
constexpr int kEvilGremlin = 307;
constexpr int kCrystalDecor = 308;
constexpr int kControlDecor1 = 309;
constexpr int kControlDecor2 = 310;
constexpr int kAnimated2035 = 2035;
constexpr int kAnimated2037 = 2037;
constexpr int kAnimated2038 = 2038;
constexpr int kRaisedLayer = 3;

// Actions of "animations.anim".
constexpr int kActionLightShow = 109;
constexpr int kActionRedTrail = 110;
constexpr int kActionIntro = 111;
constexpr int kActionCrystalAppears = 112;
constexpr int kActionCrystalIdle = 113;
constexpr int kActionIntroTalk = 2026;
constexpr int kAction2027 = 2027;

constexpr int kFootsteps = 9;
constexpr int kAmbience = 105130;

constexpr sCollectiblePiece kPieces[] = {
    {159, 13, 172300, "f_1.png"},
    {160, 14, 172301, "2_f.png"},
    {161, 15, 172302, "3_f.png"},
};

// Hover and drag-over cursor and click, leaving the enabled flag as it is.
void Arm(iGUIComponent* c, int click, int cursor)
{
    // Callers pass the result of Component() straight in, so an absent component is simply
    // skipped.
    if (!c)
        return;
    c->SetClickEvent(click);
    c->SetHoverEvent(cursor);
    c->SetDragOverEvent(cursor);
}

} // namespace

cScene85::cScene85() : cDataDrivenScene(kSceneNumber, kGuid, kParentScene, "data/CE/Scene85/"), m_pieces(kPieces)
{
    SetSceneSounds(kSoundTrail, 636);
    SetSoundSet(ChapterSoundSet(kAmbience));
    SetFootstepSurface(kFootsteps);
    // The range 16000 to 16016 includes the delayed kLightRedTrail (16010), so leaving before it
    // is due keeps it from firing after the visit.
    CancelRangeOnRelease(16000, kLastObjectEvent);
    OwnParticleSets(m_snow);
    ResetOnRelease(m_gremlin);
    ResetOnRelease(m_ships);
    // The emitters go with the group: no later visit may reach them.
    for (LightTrail& trail : m_trails)
        ResetOnRelease(trail);
    // Joins the conditions of the two gremlin close-up hints below, so the location points at the
    // close-up while there is something to do inside it. Keep them in step.
    const auto fishWaits = [this] { return HasItem(kFish) || (IsItemUsed(kFish) && !IsItemFound(kHorseshoe)); };
    // Joins the three ships close-up hints in the same way. With the puzzle solved and the frames
    // found but the straps missing, the last term still makes it true.
    const auto shipsWait = [this] {
        const bool puzzleDone = cScene93::IsPuzzleSolved();
        return (!puzzleDone && ControlElementsReady()) || (puzzleDone && !IsItemFound(kSnowshoeFrames)) ||
               !IsItemFound(kLeatherStraps);
    };
    // The kGuid hints use the same pixels as the SparkleSpot calls in RefreshLocation, such as
    // 268, 474 for the gremlin; move both together.
    SetHints({
        {kGremlinGroup, [this] { return HasItem(kFish); }, ScenePixelHint(630, 383)},
        {kGremlinGroup, [this] { return IsItemUsed(kFish) && !IsItemFound(kHorseshoe); }, ScenePixelHint(650, 480)},
        {kShipsGroup, [this] { return !cScene93::IsPuzzleSolved() && ControlElementsReady(); },
         ScenePixelHint(662, 231)},
        {kShipsGroup, [this] { return cScene93::IsPuzzleSolved() && !IsItemFound(kSnowshoeFrames); },
         ScenePixelHint(635, 277)},
        {kShipsGroup, [this] { return !IsItemFound(kLeatherStraps); }, ScenePixelHint(694, 497)},
        {kGuid, fishWaits, ScenePixelHint(268, 474)},
        {kGuid, shipsWait, ScenePixelHint(853, 499)},
        {kGuid, [this] { return IsPhaseB() && !IsItemFound(kIceCrystal); }, ScenePixelHint(516, 434)},
    });
}

bool cScene85::IsPhaseB()
{
    return cScene86::IsIcePrisonBroken();
}

void cScene85::CreateObjects()
{
    m_gremlin = AddObject<Gremlin>();
    m_ships = AddObject<Ships>();
}

// --- Cartridge ---

void cScene85::Init()
{
    ForgetTrails();
    // Each melody is loaded only while its record bit is clear. StartPhaseA and StartPhaseB test
    // the same bits before playing, so the conditions must match.
    if (!GetSceneBit(kBitLeftOnce))
        LoadSceneSound(kIntroMelody, "melody6.ogg");
    if (!GetSceneBit(kBitLightShowPlayed))
        LoadSceneSound(kLightShowMelody, "melody7.ogg");
    cDataDrivenScene::Init();
    InitFloatingParticles(kFirstSnowWindow);
}

void cScene85::Start()
{
    cDataDrivenScene::Start();
    ResetFloatingParticleSets(m_snow);
    if (IsPhaseB())
        StartPhaseB();
    else
        StartPhaseA();
    // Runs after the phase opening because it asks whether the crystal's appearing action is
    // running and keeps the crystal spot disabled during it.
    RefreshLocation();
    m_pieces.Show(*this);
}

void cScene85::StartPhaseA()
{
    // A return visit enables trail 0 at once. On the first visit the trail is created but stays
    // disabled until LightRedTrail restarts it.
    if (GetSceneBit(kBitLeftOnce)) {
        Show(kGuid, kPhaseAAnimation, true);
        PlayAction(kAnimated2035);
        RaiseWithForeground(kAnimated2035);
        CreateTrail(0, true);
        m_trails[0].Enable();
    } else {
        Intro().PlayMelody(kIntroMelody, kIntroDialogue);
        Show(kGuid, kPhaseAAnimation, false);
        PlayAction(kActionIntro);
        PostEvent(kLightRedTrail, kRedTrailDelay);
        PlayAction(kActionIntroTalk);
        // RaiseWithForeground moves the same foreground parts each time, so they end up next to
        // the last id raised, here 2035. Swapping the two calls would leave them next to 2038.
        RaiseWithForeground(kAnimated2038);
        RaiseWithForeground(kAnimated2035);
        CreateTrail(0, true);
    }
    UnpauseAnimation(kPhaseAAnimation);
}

void cScene85::StartPhaseB()
{
    Show(kGuid, kPhaseAAnimation, false);
    if (!GetSceneBit(kBitLightShowPlayed))
        PlayLightShow();
    // Once the crystal is taken, neither of its actions may play, or it would seem to be back.
    if (IsItemFound(kIceCrystal))
        return;
    // The bit is set as the appearance starts, not when it ends, so a player who leaves halfway
    // finds the idle crystal on the next visit.
    if (GetSceneBit(kBitCrystalShown)) {
        PlayAction(kActionCrystalIdle);
    } else {
        PlayAction(kActionCrystalAppears);
        SetSceneBit(kBitCrystalShown, true);
    }
}

void cScene85::PlayLightShow()
{
    for (int k = 0; k < kTrailCount; ++k) {
        CreateTrail(k, false);
        m_trails[k].Enable();
    }
    cGUIMenu* menu = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(kGuid) : nullptr;
    for (int k = 0; k < kTrailCount; ++k) {
        // Light and trail share an index: k from 0 to 5 gives components 300 to 305, and Update
        // relies on the same pairing.
        const int light = kFirstLight + k;
        if (menu && Component(light))
            menu->ReorderComponent(light, kAnimated2037, true);
        Show(kGuid, light, true);
        UnpauseAnimation(light);
    }
    RaiseWithForeground(kAnimated2037);
    PlayAction(kActionLightShow);
    SetSceneBit(kBitLightShowPlayed, true);
    cSoundEngine::Instance().PlaySfx(kSoundLightShow, 1.0f, 0.0f, 0.0f, 0, false);
    Intro().PlayMelody(kLightShowMelody, cDialogueIntro::kNoDialogue);
}

void cScene85::RaiseWithForeground(int id)
{
    iGUIComponent* raised = Component(id);
    if (!raised)
        return;
    // The layer is set first because the foreground parts are then placed relative to this
    // component.
    raised->SetLayer(kRaisedLayer);
    cGUIMenu* menu = cGUIManager::Instance()->FindGroup(kGuid);
    for (int part : kForeground)
        if (Component(part))
            menu->ReorderComponent(part, id, true);
}

void cScene85::UnpauseAnimation(int id)
{
    iGUIComponent* c = Component(id);
    if (cAnimatedWindowUV2* window = c ? c->AsAnimatedWindowUV2() : nullptr)
        window->SetPaused(false);
}

void cScene85::Update()
{
    cDataDrivenScene::Update();
    SwayWindows(m_snow, SceneClock());
    const float seconds = GameClockTimer().GetDelta();
    if (!IsPhaseB()) {
        UpdateTrail(0, seconds);
        return;
    }
    // The first light stands for the whole show: while it is absent or hidden, no trail is
    // advanced. Visits after the show create no trails in this phase, which the Exists test below
    // covers.
    const iGUIComponent* first = Component(kFirstLight);
    if (!first || !first->IsVisible())
        return;
    for (int k = 0; k < kTrailCount; ++k) {
        if (!m_trails[k].Exists())
            continue;
        const iGUIComponent* light = Component(kFirstLight + k);
        // A trail follows its own light and needs an alpha above 0.5; at exactly 0.5 it is
        // disabled. Nothing in this loop enables it again.
        if (light && light->GetAlpha() > 0.5f)
            UpdateTrail(k, seconds);
        else
            m_trails[k].Disable();
    }
}

void cScene85::UpdateTrail(int k, float seconds)
{
    // Update must stay the left operand, since it advances the trail in both phases. With the
    // phase test first, short-circuiting would freeze the trails of the light show. The sound
    // below is for the first phase only.
    if (!m_trails[k].Update(seconds) || IsPhaseB())
        return;
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stopping the previous sound first keeps bursts from overlapping. The volume is chosen at
    // this moment: 1.0 with the location active, 0.1 otherwise.
    sound.StopSfx(kSoundTrail, 0.0f);
    sound.PlaySfx(kSoundTrail, TrailSoundVolume(), 0.0f, 0.0f, 0, false);
}

float cScene85::TrailSoundVolume() const
{
    return IsGroupActive(kGuid) ? 1.0f : 0.1f;
}

void cScene85::Release()
{
    // Leaving is a record bit (the next visit skips the intro); the kit registers no record writes.
    SetSceneBit(kBitLeftOnce, true);
    cDataDrivenScene::Release();
}

void cScene85::ForgetTrails()
{
    for (LightTrail& trail : m_trails)
        trail.Forget();
}

// --- Events ---

void cScene85::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kOpenGremlin:
        // The pointer is set by CreateObjects and registered for reset on release, so an event
        // outside a visit does nothing.
        if (m_gremlin)
            m_gremlin->Open();
        break;
    case kOpenShips:
        if (m_ships)
            m_ships->Open();
        break;
    case kPlay2027:
        if (!GetSceneBit(kBitAction2027Played)) {
            PlayAction(kAction2027);
            SetSceneBit(kBitAction2027Played, true);
        }
        break;
    case kCrystalClick:
        RestartSound(kSoundCrystal);
        // The item is collected before the refresh, which reads IsItemFound to hide the crystal
        // and clear its map interest. Both actions are cancelled because either may be showing it.
        CollectItem(Component(kIceCrystal));
        CancelAction(kActionCrystalAppears);
        CancelAction(kActionCrystalIdle);
        RefreshLocation();
        break;
    case kLightRedTrail:
        LightRedTrail();
        break;
    case kFairyClick:
        ShowComment(L"hint_fairy");
        break;
    case kPlay2038:
        PlayAction(kAnimated2038);
        break;
    case kEvilClick:
        RestartSound(kSoundEvil);
        ShowComment(L"hint_evil");
        break;
    case kCrystalReady:
        // Ends the wait set up by RefreshLocation, which has already given the spot its click and
        // cursor but left it disabled during the appearance.
        EnableSpot(kGuid, kCrystalSpot, true);
        break;
    case EVT_DIALOG_ENDED:
        Intro().OnDialogueEnded(EventPayload<void>(data, param));
        break;
    default:
        // Ids without a case here are offered to the collectible pieces, so a new case must not
        // take one of theirs.
        m_pieces.OnEvent(*this, eventId, data, param);
        break;
    }
}

void cScene85::LightRedTrail()
{
    // Drops a copy of the event still queued by StartPhaseA, so the switch from the intro to the
    // red trail is not run twice.
    CancelEventsById(kLightRedTrail, 1);
    SetSceneBit(kBitRedTrailLit, true);
    CancelAction(kActionIntro);
    CancelAction(kAnimated2038);
    PlayAction(kActionRedTrail);
    PlayAction(kAnimated2035);
    m_trails[0].RestartIn(1.0f);
}

// --- Refresh ---

void cScene85::RefreshLocation()
{
    // Arm leaves the enabled flag alone, so refreshing never opens an exit that is disabled.
    Arm(Component(kExitTo87), SceneNumberToTravelEvent(87), EVT_CURSOR_NORTHEAST);
    Arm(Component(kExitTo86), SceneNumberToTravelEvent(86), EVT_CURSOR_NORTHWEST);

    // Three stages: before the fish is used, the decorations keep their present state; after it,
    // 126 is hidden while 166 and 179 show; with the horseshoe taken, 179 goes too and the spot
    // closes.
    if (IsItemFound(kHorseshoe)) {
        EnableSpot(kGuid, kGremlinSpot, false);
        ClearMapInterest(kInterestGremlin);
        Show(kGuid, kDecorHorseshoeWaiting, false);
        Show(kGuid, kDecorBeforeFish, false);
        Show(kGuid, kDecorAfterFish, true);
    } else {
        Arm(Component(kGremlinSpot), kOpenGremlin, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kGremlinSpot, 268, 474);
        SetMapInterest(kInterestGremlin);
        if (IsItemUsed(kFish)) {
            Show(kGuid, kDecorBeforeFish, false);
            Show(kGuid, kDecorHorseshoeWaiting, true);
            Show(kGuid, kDecorAfterFish, true);
        }
    }

    const bool puzzleDone = cScene93::IsPuzzleSolved();
    // The spot closes only when all three are done. Straps and frames in hand with the puzzle
    // unsolved still leave it open.
    if (puzzleDone && IsItemFound(kSnowshoeFrames) && IsItemFound(kLeatherStraps)) {
        EnableSpot(kGuid, kShipsSpot, false);
        ClearMapInterest(kInterestShips);
    } else {
        SetSpot(kGuid, kShipsSpot, kOpenShips, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kShipsSpot, 853, 499);
        SetMapInterest(kInterestShips);
    }

    if (puzzleDone) {
        Show(kGuid, kDecorPuzzleDone, true);
        Show(kGuid, kControlDecor2, false);
        Show(kGuid, kControlDecor1, false);
    } else {
        Show(kGuid, kControlDecor2, !IsItemUsed(kControlPart2));
        Show(kGuid, kControlDecor1, !IsItemUsed(kControlPart1));
    }

    if (IsPhaseB()) {
        if (!IsItemFound(kIceCrystal)) {
            // While the crystal is appearing, the still pictures are not switched on and the spot
            // stays shut, so it cannot be clicked early.
            if (!IsActionRunning(kActionCrystalAppears)) {
                for (int id : kCrystalPictures)
                    Show(kGuid, id, true);
                EnableSpot(kGuid, kCrystalSpot, true);
            } else {
                EnableSpot(kGuid, kCrystalSpot, false);
            }
            Arm(Component(kCrystalSpot), kCrystalClick, EVT_CURSOR_HAND);
            SparkleSpot(kGuid, kCrystalSpot, 516, 434);
            SetMapInterest(kInterestCrystal);
        } else {
            for (int id : kCrystalPictures)
                Show(kGuid, id, false);
            Show(kGuid, kCrystalDecor, false);
            EnableSpot(kGuid, kCrystalSpot, false);
            ClearMapInterest(kInterestCrystal);
        }
    } else {
        // These two spots are set up in the first phase only; a refresh in the second leaves them
        // untouched.
        SetSpot(kGuid, kFairy, kFairyClick, EVT_CURSOR_ZOOM);
        SetSpot(kGuid, kEvilGremlin, kEvilClick, EVT_CURSOR_ZOOM_FLIP);
    }

    const bool xelophoneUsed = IsItemUsed(kXelophone);
    const bool forkUsed = IsItemUsed(kTuningFork);
    // With neither item used, only 186 shows; with just the xelophone used, both show; with both
    // used, both are hidden. The fork alone gives the same picture as neither.
    Show(kGuid, kDecorBeforeXelophone, !xelophoneUsed || !forkUsed);
    Show(kGuid, kDecorAfterXelophone, xelophoneUsed && !forkUsed);
}

// --- Hints ---

bool cScene85::ControlElementsReady() const
{
    // One part in the bag is enough, as it can be placed now. Part 1 used with part 2 not yet
    // found gives false, so no hint sends the player there for nothing.
    return (IsItemUsed(kControlPart1) && IsItemUsed(kControlPart2)) || HasItem(kControlPart1) ||
           HasItem(kControlPart2);
}
