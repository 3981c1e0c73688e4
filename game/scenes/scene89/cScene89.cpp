/*
 * Runs a stormy scene with a main view and three close-ups, driven by delayed events. Init loads
 * the sounds and texts and builds the views; Start then resets the visit's state, launches the
 * clouds and replays saved progress. Clicks, used items and timers arrive as step numbers in
 * OnStep, which calls the matching handler or posts further steps. Record bits hold what the
 * player has done, and Replay turns them back into the same steps. Clouds and lightning keep
 * themselves going by posting their own next step, and the clouds share a fixed ring of windows.
 */
#include "game/scenes/scene89/cScene89.h"
#include "game/scenes/scene89/placedPictures.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneBuilderUtils.h"

#include <cmath>
#include <string>

using S = cScene89;

namespace {

using scene89::Px;
using scene89::sPlaced;

// The storm: six patterns of up to four small lights, and per pattern the delay and fade time
// of the left (180) and the right (179) big light.
constexpr S::FlashStep kFlashes[6][4] = {
    {{181, 0.3f, 0.6f}, {182, 0.2f, 0.5f}, {183, 0.0f, 0.8f}, {184, 0.2f, 0.7f}},
    {{182, 0.1f, 0.6f}, {183, 0.15f, 0.75f}, {0, 0.0f, 0.0f}, {0, 0.0f, 0.0f}},
    {{181, 0.0f, 0.7f}, {182, 0.1f, 0.5f}, {0, 0.0f, 0.0f}, {0, 0.0f, 0.0f}},
    {{181, 0.0f, 0.55f}, {182, 0.05f, 0.6f}, {183, 0.12f, 0.8f}, {0, 0.0f, 0.0f}},
    {{181, 0.2f, 0.5f}, {182, 0.08f, 0.65f}, {184, 0.0f, 0.6f}, {0, 0.0f, 0.0f}},
    {{183, 0.0f, 0.65f}, {184, 0.15f, 0.8f}, {0, 0.0f, 0.0f}, {0, 0.0f, 0.0f}},
};

// One row belongs to the flash pattern of the same index. The delays are used when the steps are
// posted, the fades when they arrive.
struct sBigLights {
    float leftDelay, leftFade, rightDelay, rightFade;
};
constexpr sBigLights kBigLightTimes[6] = {
    {0.0f, 0.65f, 0.2f, 0.8f},   {0.1f, 0.6f, 0.15f, 0.7f}, {0.05f, 0.65f, 0.0f, 0.0f},
    {0.05f, 0.66f, 0.12f, 0.8f}, {0.1f, 0.6f, 0.0f, 0.6f},  {0.1f, 0.1f, 0.1f, 0.75f},
};

// The values follow the field order of CloudFlightParams. With the time scale of 11, a flight
// lasts 9 * 11 = 99 to 12 * 11 = 132 seconds, and launches are 1.1 to 2.2 seconds apart.
constexpr S::CloudFlightParams kCloudFlight {0.72f, 0.83f, 0.91f, 1.24f,   0.4242f, 0.7729f, 9.0f,
                                             12.0f, 0.15f, 0.05f, 0.8036f, -1.729f, 11.0f};

// The flash curve rises and falls back, so each light goes dark again by itself.
constexpr int kFlashEasing = 125;

// Position and size are in pixels. The order of the rows decides the window ids, so the first row
// must stay the right light, 179, and the second the left one, 180.
struct sBlended {
    const wchar_t* file;
    int x;
    int y;
    int width;
    int height;
};

// Lights 179-184.
constexpr sBlended kLights[] = {
    {L"light_lightning_right.jpg", 460, 0, 692, 523},
    {L"light_lightning_left.jpg", -128, 0, 719, 514},
    {L"light_1.jpg", 100, 0, 579, 292},
    {L"light_2.jpg", 420, 40, 345, 403},
    {L"light_3.jpg", 560, 0, 489, 460},
    {L"light_4.jpg", 220, 90, 505, 326},
};

// The energy disk taken leaves the far view's compartment empty.
constexpr sPickUp kPickUps[] = {
    {S::kEnergyDisk, S::kLocation, S::kFarEnergyDisk},
};

} // namespace

cScene89::cScene89()
    : cHandBuiltScene(89, L"data/CE/scene89/")
{
    SetFootstepSurface(12);
    OwnParticleSets(m_snowfall);
    StopDialogueOnRelease(kFeyDialogueId);
    // The video builder loads the dialogue's voice outside the scene's sound list.
    UnloadSoundOnRelease(kFeyDialogueId);
    ResetOnRelease(m_feyVideo);
    ResetOnRelease(m_burnerLit);
    ResetOnRelease(m_lastAnimated);
    // Count, head and pointers of the ring are reset together. A count left over without its
    // pointers would make LaunchCloud take a null window.
    ResetOnRelease(m_freeCount);
    ResetOnRelease(m_freeHead);
    ResetOnRelease(m_freeClouds);
    ResetOnRelease(m_sparkles);
    // The loop runs over addresses so that *builder is the member itself; a loop over the plain
    // pointers would hand over a local copy.
    for (cSceneBuilder** builder : {&m_tunnelBuilder, &m_mechanismBuilder, &m_shelterBuilder, &m_locationBuilder})
        ResetOnRelease(*builder);
    SetPickUps(kPickUps);
    SetHints(HintRows());
    DefineCutRun();
}

cScene89::~cScene89() = default;

// --- Init ---

void cScene89::Init()
{
    // File names equal sound ids, 578.ogg to 587.ogg, so the ids between kThunderFirst and
    // kVaneSound must stay consecutive.
    for (int id = kThunderFirst; id <= kVaneSound; ++id)
        LoadSoundPath((L"data/ce/Scene89/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    BuildLocation();
    BuildShelter();
    BuildMechanism();
    BuildTunnel();
}

// Windows are numbered from 100 in the order they are added, and the constants in the header rely
// on it: sky 100-101, clouds 102-161, back pictures 162-163, parts 164-178, lights 179-184, snow
// from 185. Adding or moving an image shifts the ids after it. The same order layers the view,
// which is why the snow sets are launched at different points.
void cScene89::BuildLocation()
{
    AddSceneGroup(kLocation);
    cSceneBuilder* b = m_locationBuilder = MakeBuilder(kLocation, 100, 0);
    GetTextures().Load(kSnowflakeTexture, plat::PixelFormat::A8R8G8B8, nullptr);
    m_snowfall.SetSpawnTarget(GetGroupId(kLocation), kFirstSnow, 0, -90.0f);
    m_snowfall.InitSnowfall();

    b->AddImage(L"back_sky_a.jpg", Px(-128, 0));
    b->AddImage(L"back_sky_b.jpg", Px(896, 0));
    // The six pictures repeat through i % 6 + 1, so windows 102 and 108 both show cloud_1. The
    // clouds wait far outside the view until a launch gives them a path.
    for (int i = 0; i < kCloudCount; ++i) {
        const std::wstring file = L"cloud_" + std::to_wstring(i % 6 + 1) + L".png";
        SetLinearFilter(b->AddImage(file.c_str(), Px(2048, -2048)));
    }
    // The finest dust drifts behind the scene picture, in the sky only.
    m_snowfall.SpawnAndLaunch(2);
    b->AddImage(L"big_back_a.png", Px(-128, 0));
    b->AddImage(L"big_back_b.png", Px(896, 0));
    constexpr sPlaced kParts[] = {
        {L"mech_compartment_back.png", 826, 318},
        {L"shelter_io_fish.png", 236, 548},
        {L"shelter_fish_ice.png", 228, 536},
        {L"shelter_bag_opened.png", 140, 512},
        {L"shelter_io_nippers.png", 150, 528},
        {L"shelter_io_compass.png", 196, 580},
        {L"zodod_1.png", 186, 299},
        {L"zodod_1_mask.png", 186, 330},
        {L"mech_compartment_opened.png", 826, 318},
        {L"mech_io_energy_disk.png", 834, 326},
        {L"mech_paddle_both.png", 749, 213},
        {L"mech_paddle.png", 749, 267},
        {L"gates_closed.png", 683, 400},
        {L"gates_opened.png", 683, 400},
        {L"chain_closed.png", 710, 470},
    };
    // Fifteen parts take the ids 164 to 178, so kFigure (170) is the seventh row and kChainOnGate
    // (178) the last.
    for (const sPlaced& p : kParts)
        b->AddImage(p.file, Px(p.x, p.y));
    // These windows show states that come later in the scene, so they start hidden.
    // RestoreFromRecord and the replayed steps run after this, in Start.
    for (int id : {kCompartmentBack, kFarBagOpen, kFarNippers, kFarCompartmentOpen, kFarEnergyDisk, kPaddlesSpinning})
        HideComponent(Location(id));
    SetLinearFilter(Location(kPaddlesSpinning));
    SetLinearFilter(Location(kPaddleIdle));
    // The opened gate is made transparent instead of hidden, so a change of alpha is enough to
    // bring it up over the closed one.
    SetAlphaOf(Location(kGateOpened), 0.0f);
    if (iGUIComponent* figure = Location(kFigure)) {
        SetHitQuadOf(figure, {-0.4849f, 0.1466f}, {-0.4232f, 0.1466f}, {-0.4232f, 0.0624f}, {-0.4849f, 0.0624f}, false);
        figure->SetPressEvent(GetPrivateEvent(kFigurePress));
        figure->SetHoverEvent(EVT_CURSOR_HAND);
        figure->SetDragOverEvent(EVT_CURSOR_HAND);
    }
    // The lights stay in place at alpha 0 and Flash raises them for a moment.
    for (const sBlended& l : kLights)
        SetAlphaOf(b->AddBlendedImageSized(l.file, Px(l.x, l.y), l.width, l.height), 0.0f);
    m_snowfall.SpawnAndLaunch(1);
    m_snowfall.SpawnAndLaunch(0);

    m_feyVideo = nullptr;
    // The clip is built only while the dialogue is still to come; afterwards m_feyVideo stays
    // null. Its name must match the one given to PostDialogAvatar in the kFeyDialogue step.
    if (!GetBit(kBitFeyTalked)) {
        // The HUD shows the picture in its dialogue frame; the window itself stays out of view.
        m_feyVideo = AddBuilderVideo(b, DialogueClip(kFeyDialogueId, L"video_fey.ogv", L"scene89_fey_video",
                                                     Px(2048, 2048), false, L"video_fey.ogg"));
    }
    if (!GetBit(kBitJaneRemarked))
        LoadSceneSound(L"video_jane.ogg", kJaneLine);

    AddHotlinkPixelRect(kLocation, kTowerSpot, 430, 20, 610, 330, {GetPrivateEvent(kTowerClick), EVT_CURSOR_ZOOM});
    if (cHotlink* h = AddHotlinkPixelRect(kLocation, kShelterSpot, 120, 450, 320, 630,
                                          {GetPrivateEvent(kShelterClick), EVT_CURSOR_ZOOM, true}))
        h->SetDragOverEvent(EVT_CURSOR_ZOOM);
    // The sparkle record lives in m_sparkles because PostSparkle later posts the address of the
    // same slot.
    b->StartSparkleAt(&m_sparkles[kSparkShelter], -0.4503f, -0.2112f, kShelterSpot);
}

// --- Start ---

void cScene89::Start()
{
    // The visit's counters and flags are cleared before Replay, so whatever the replayed steps set
    // is kept.
    m_thunder = 0;
    StartPrologue(ChapterSoundSet(105137), GetPrivateEvent(kBack));
    StartClouds(kCloudFlight);
    m_burnerLit = false;
    m_running = false;
    m_cutting = false;

    // The idle swings of the wing, its shadow and the location's paddle; the pointer at rest.
    const Vec2 wingPivot {-0.1511f, 0.3857f};
    // Wing and shadow share pivot, duration and easing, and both turn through 0.09 (3.09 to 3.0
    // and 0.09 to 0), so the shadow keeps step with the wing. kIdleStops ends these very long
    // turns.
    Turn(Mechanism(kIdleWing), wingPivot, 3.09f, 3.0f, 100000.0f, 102);
    Turn(Mechanism(kWingShadow), wingPivot, 0.09f, 0.0f, 100000.0f, 102);
    Turn(Location(kPaddleIdle), {0.4774f, 0.1391f}, 3.51f, 3.42f, 100000.0f, 102);
    // Equal angles and zero seconds set the pointer's resting angle without a visible turn.
    Turn(Mechanism(kPointer), {0.0263f, -0.0579f}, -0.36f, -0.36f, 0.0f, 0);

    m_gatePending = false;
    m_lastPattern = 0;
    Replay();

    // Again after the replay, whose start-up shows the far energy disk.
    RestoreFromRecord();
    // With the disk taken the mechanism has nothing more to give, so its spot and its map mark go.
    if (IsItemFound(kEnergyDisk)) {
        Enable(kLocation, kMechanismSpot, false);
        ClearMapInterest(kInterestMechanism);
    }
    // Posted on each start; the bit tested in the step keeps the dialogue from playing twice.
    PostStep(kFeyDialogue);
    // One post is enough, since Lightning posts its own successor. A second one would start a
    // second storm alongside the first.
    PostStep(kLightning, 0.5f);
    Turn(Shelter(kNeedle), {-0.2037f, -0.0564f}, -0.29f, -0.23f, 100000.0f, 102);
}

// Rebuilds saved progress by posting the steps that the player's actions post. The order follows
// cause and effect: the bag opens before the nippers go, and the ice melts before the fish is
// taken.
void cScene89::Replay()
{
    // The named object keeps the replay in force until the function returns, so the posts below
    // must stay inside its scope.
    const cReplay::Scope replay(cHandBuiltScene::Replay());
    if (GetBit(kBitBagOpen))
        PostStep(kBagOpens);
    if (GetBit(kBitNippersTaken))
        PostStep(kNippersClick);
    if (GetBit(kBitCompassTaken))
        PostStep(kCompassClick);
    if (GetBit(kBitIceMelted))
        PostStep(kMelting);
    if (GetBit(kBitFishTaken))
        PostStep(kFishClick);
    if (GetBit(kBitChainCut)) {
        PostStep(kCutting);
        PostStep(kGateOpens);
        // The cut is saved separately from the chain itself. If the player left between the two,
        // the chain is still handed out here, and the item check prevents a second one.
        if (!IsItemFound(kChain))
            PostStep(kChainHandOut, 0.5f);
    }
    if (GetBit(kBitVaneIn)) {
        CancelStep(kWingSpin);
        PostStep(kStartUp);
    }
}

// --- Every frame ---

void cScene89::Update()
{
    // Both ripples belong to the burner, so nothing needs moving until it is lit.
    if (!m_burnerLit)
        return;
    m_flameRipple.UpdateLongWave();
    m_hazeRipple.UpdateLongWave();
}

// --- Events ---

void cScene89::OnStep(int k, void* data, int param)
{
    // What data and param carry depends on the step: a FlashStep row, a window, a pattern number
    // or a stage of an animation.
    switch (k) {
    case kBack:
        GoToScene(87);
        break;
    case kShelterClick:
        OpenShelter();
        break;
    case kMechanismClick:
        OpenMechanism();
        break;
    case kTunnelClick:
        SetMapInterest(kInterestTunnel);
        OpenCloseUp(kTunnel);
        break;
    case kFlashStep:
        if (const auto* step = static_cast<const FlashStep*>(data))
            Flash(step->window, step->fade);
        else
            ReportMissingData(__LINE__);
        break;
    case kLightning:
        Lightning();
        break;
    case kFeyDialogue:
        // The bit is set before the dialogue starts, so a repeated step finds it and does nothing.
        if (GetBit(kBitFeyTalked))
            break;
        SetBit(kBitFeyTalked);
        cNPCDialogs::Instance().Play(kFeyDialogueId);
        PostDialogAvatar(L"scene89_fey_video", kFeyDialogueId);
        break;
    case kJaneRemark:
        if (GetBit(kBitJaneRemarked))
            break;
        SetBit(kBitJaneRemarked);
        cNPCDialogs::Instance().PlayLine(kJaneLine, L"jane0", GetGroupId(kLocation), 0, false);
        break;
    case kLockClick:
        ShowComment(L"hint0");
        break;
    case kBagOpens:
        BagOpens(param);
        break;
    case kNippersClick:
    case kCompassClick:
    case kFishClick:
        TakeFromShelter(k);
        break;
    case kShelterCheck:
        ShelterCheck();
        break;
    case kIceClick:
        // -1 stands for a click without an item. OnItemUsed calls the same function with the real
        // item, so both cases are decided in one place.
        IceClicked(-1);
        break;
    case kMelting:
        Melting(param);
        break;
    case kBurnerFlame:
        BurnerFlame(param);
        break;
    case kSphereSpin:
        SphereSpin(data, param);
        break;
    case kChainClick:
        ChainClicked(-1);
        break;
    case kCutting:
        Cutting(param);
        break;
    case kRocking:
        Rocking(param);
        break;
    case kChainFalls:
        ChainFalls(param);
        break;
    case kChainHandOut:
        // The cutting flag and the run are closed before the chain is given, so the cut already
        // counts as finished by then.
        m_cutting = false;
        PuzzleLifecycle().Done(m_cutRun);
        GiveChain();
        break;
    case kGateOpens:
        GateOpens(param);
        break;
    case kThroughGate:
        GoToScene(90);
        break;
    case kEnableSpot:
        // The spot to enable travels in data, so one step serves different windows after a delay.
        if (auto* c = static_cast<iGUIComponent*>(data))
            c->SetEnabled(true);
        break;
    case kVaneClick:
        ShowComment(L"hint3");
        break;
    case kStartUp:
        StartUp(param);
        break;
    case kWingSpin:
        WingSpin(data);
        break;
    case kIdleStops:
        for (iGUIComponent* c : {Location(kPaddleIdle), Mechanism(kIdleWing), Mechanism(kWingShadow)})
            if (cGUITransform* t = TransformOf(c)) {
                t->StopAll();
                // The fade ended with the swing's stop; nothing of the idle wing stays faintly.
                c->SetAlpha(0.0f);
            }
        break;
    case kCompartmentOpens:
        MoveTo(Mechanism(kCompartmentDoor), {-0.0639f, 0.006766f}, 1.2f, 104);
        // The next step comes at 0.9 s, 0.3 s before the door stops moving. StepTime shortens both
        // in a replay.
        PostStep(kCompartmentOpen, StepTime(0.9f));
        break;
    case kCompartmentOpen:
        CompartmentOpen();
        break;
    case kToPuzzle:
        GoToScene(94);
        break;
    case kPaddleSpin:
        PaddleSpin();
        break;
    case kCloudLanded:
        CloudLanded(data);
        break;
    case kCloudLaunch:
        CloudLaunch();
        break;
    case kFigurePress: {
        CollectibleFound record;
        // An event without a window falls back to the figure's own.
        record.window = static_cast<iGUIComponent*>(data) ? static_cast<iGUIComponent*>(data) : Location(kFigure);
        record.texture = nullptr;
        record.lift = 12;
        record.variant = -1;
        cEventQueue::Instance().Post(EVT_COLLECTIBLE_FOUND, &record, -1, 0.0f);
        break;
    }
    case kTowerClick:
        ShowComment(L"hint_tower");
        break;
    case kLeftLight:
    case kRightLight: {
        // A param outside 0-5, such as the default -1, uses row 0 instead of reading past the
        // table.
        const int pattern = param >= 0 && param < 6 ? param : 0;
        const sBigLights& l = kBigLightTimes[pattern];
        if (k == kLeftLight)
            Flash(kLightLeft, l.leftFade);
        else
            Flash(kLightRight, l.rightFade);
        break;
    }
    case kBigLights: {
        const int pattern = param >= 0 && param < 6 ? param : 0;
        // Only the delays are applied here. The pattern goes along as param so that each light's
        // step can look up its fade in the same row.
        PostStep(kLeftLight, kBigLightTimes[pattern].leftDelay, pattern, data);
        PostStep(kRightLight, kBigLightTimes[pattern].rightDelay, pattern, data);
        break;
    }
    default:
        break;
    }
}

// The target is the step number of the spot the item was dropped on. Lock and vane spot refuse a
// wrong item with false; ice and chain report true for whatever they get and leave the answer to
// their handlers.
bool cScene89::OnItemUsed(int target, int item)
{
    switch (target) {
    case kLockClick:
        if (item != kBagRingKey)
            return false;
        RestartSound(kKeySound);
        // The bit is saved before the animation step is posted. If the player leaves halfway,
        // Replay opens the bag on the next visit.
        SetBit(kBitBagOpen);
        UseHeldItem();
        PostStep(kBagOpens);
        return true;
    case kIceClick:
        IceClicked(item);
        return true;
    case kChainClick:
        ChainClicked(item);
        return true;
    case kVaneClick:
        if (item != kVane)
            return false;
        cSoundEngine::Instance().StopSfx(kRunningSound, 0.2f);
        RestartSound(kVaneSound);
        // Scene 94 and the travel map read this bit through IsCompartmentOpen, so the compartment
        // counts as open from here on, before the start-up has played.
        SetBit(kBitVaneIn);
        UseHeldItem();
        PostStep(kStartUp);
        return true;
    default:
        return false;
    }
}

void cScene89::OnBack()
{
    // The gate waits for the return from the close-up. Clearing the flag before the post keeps a
    // second return from opening it again.
    if (!m_gatePending)
        return;
    m_gatePending = false;
    PostStep(kGateOpens);
}

void cScene89::OnSharedEvent(int eventId, void*, int)
{
    if (eventId != EVT_ZOOM_CLOSE)
        return;
    cSoundEngine& sound = cSoundEngine::Instance();
    // A mechanism still running is turned down to 0.02 when a close-up closes, so it stays as a
    // faint background sound.
    if (sound.IsSfxPlaying(kRunningSound))
        sound.SetSfxSoundVolume(kRunningSound, 0.02f);
    if (m_running)
        MechanismClosed();
}

std::vector<sHint> cScene89::HintRows()
{
    // The conditions are asked later, long after this function has returned, so the lambdas
    // capture each other by value and share just the scene pointer. For example, with the key used
    // and the nippers not found, the location row points to the shelter and the shelter row to the
    // bag.
    const auto found = [this](int item) { return IsItemFound(item); };
    const auto used = [this](int item) { return IsItemUsed(item); };
    const auto open = [=](int item) { return found(item) && !used(item); };
    const auto shelterLeft = [=] {
        return !found(kCompass) || open(kBagRingKey) || open(kGasBurner) || (used(kBagRingKey) && !found(kNippers))
            || (used(kGasBurner) && !found(kFish));
    };
    return {
        {kLocation, shelterLeft, sHintReply::Keep(-0.4653f, -0.2097f)},
        {kLocation, [=] { return open(kNippers); }, sHintReply::Keep(0.3781f, -0.2007f)},
        {kLocation, [=] { return open(kVane) || (used(kVane) && !found(kEnergyDisk)); },
         sHintReply::Keep(0.5165f, 0.0684f)},
        {kShelter, [=] { return !found(kCompass); }, sHintReply::World(-0.2067f, -0.0398f)},
        {kShelter, [=] { return open(kBagRingKey); }, sHintReply::World(-0.3375f, 0.3436f)},
        {kShelter, [=] { return open(kGasBurner); }, sHintReply::World(0.1782f, 0.1947f)},
        {kShelter, [=] { return used(kBagRingKey) && !found(kNippers); }, sHintReply::World(-0.3315f, 0.3481f)},
        {kShelter, [=] { return used(kGasBurner) && !found(kFish); }, sHintReply::World(0.2007f, 0.1887f)},
        {kTunnel, [=] { return open(kNippers); }, sHintReply::World(-0.0008f, 0.0985f)},
        {kMechanism, [=] { return open(kVane); }, sHintReply::World(-0.1511f, 0.2624f)},
        {kMechanism, [=] { return used(kVane) && !found(kEnergyDisk); }, sHintReply::World(0.0308f, 0.0459f)},
    };
}

// --- The sky ---

void cScene89::StartClouds(const CloudFlightParams& params)
{
    // The copy comes first because LaunchCloud reads m_cloudParams, not the argument.
    m_cloudParams = params;
    m_freeHead = 0;
    m_freeCount = 0;
    // Missing windows are skipped, so the ring holds its pointers without gaps from index 0.
    for (int i = 0; i < kCloudCount; ++i)
        if (iGUIComponent* c = Location(kFirstCloud + i))
            m_freeClouds[static_cast<std::size_t>(m_freeCount++)] = c;
    // Half the span is the mean flight factor. Here (9 + 12) / 2 = 10.5, divided by the interval
    // 0.15, gives about 70 clouds for an evenly filled sky.
    const float span = params.timeFactorMin + params.timeFactorMax;
    const int n = static_cast<int>(std::floor(span / (2.0f * params.intervalBase)));
    // The launch jitter as half its share of a mean flight: 0.05 / 10.5 * 0.5 is about 0.0024,
    // well below the slot width of 1/70, so the clouds keep their order and p stays above 0.
    const float jitter = params.intervalJitter / (span * 0.5f) * 0.5f;
    // Each cloud starts near the middle of its slot, the first at about 0.5 / 70 = 0.007 of its
    // flight. There are 60 windows, so once they are used up the remaining calls return without
    // effect.
    for (int i = 0; i < n; ++i)
        LaunchCloud(randomFloat(-jitter, jitter) + (static_cast<float>(i) + 0.5f) / static_cast<float>(n));
    // The launches go on with the parameters the scene keeps for the visit.
    PostStep(kCloudLaunch, 0.0f, -1, &m_cloudParams);
}

void cScene89::LaunchCloud(float p)
{
    if (m_freeCount <= 0)
        return;
    // The back of the ring is head + count - 1, wrapped. With head 0 and 60 free clouds that is
    // index 59.
    const int back = (m_freeHead + m_freeCount - 1) % kCloudCount;
    iGUIComponent* cloud = m_freeClouds[static_cast<std::size_t>(back)];
    m_freeClouds[static_cast<std::size_t>(back)] = nullptr;
    --m_freeCount;
    const CloudFlightParams& f = m_cloudParams;
    const Vec2 start {f.startX, randomFloat(f.startYMin, f.startYMax)};
    const float h = randomFloat(f.midYMin, f.midYMax);
    // The control points lie at one and two thirds of the way, about -0.04 and -0.88 between
    // 0.8036 and -1.729. Even spacing keeps the sideways motion steady while the shared height h
    // bends the path.
    const Vec2 c1 {f.startX * 2.0f / 3.0f + f.endX / 3.0f, h};
    const Vec2 c2 {f.endX * 2.0f / 3.0f + f.startX / 3.0f, h};
    const Vec2 end {f.endX, randomFloat(f.endYMin, f.endYMax)};
    const float t = randomFloat(f.timeFactorMin, f.timeFactorMax);
    if (cGUITransform* tr = TransformOf(cloud)) {
        tr->MoveAlongBezier(start, c1, c2, end, f.timeScale * t, -1, 0, false, 0.0f);
        // Starts the flight part-way. With p = 0.5 and t = 10 the flight takes 110 s, begins at 55
        // s and lands 55 s later, which is the delay posted below.
        tr->GetMoveTimer()->SetElapsed(p * t * f.timeScale);
    }
    // Posted outside the transform check, because landing is the way a cloud gets back into the
    // ring.
    PostStep(kCloudLanded, (1.0f - p) * t * f.timeScale, -1, cloud);
}

void cScene89::CloudLanded(void* data)
{
    auto* cloud = static_cast<iGUIComponent*>(data);
    // A full ring takes nothing more; another entry would overwrite a free cloud.
    if (!cloud || m_freeCount >= kCloudCount)
        return;
    // Steps the head back by one. Adding kCloudCount - 1 avoids a negative remainder: head 0
    // becomes 59.
    m_freeHead = (m_freeHead + kCloudCount - 1) % kCloudCount;
    m_freeClouds[static_cast<std::size_t>(m_freeHead)] = cloud;
    ++m_freeCount;
}

void cScene89::CloudLaunch()
{
    // With no free cloud this launch is skipped, but the next one is still posted, so the chain
    // goes on once clouds have landed.
    LaunchCloud(0.0f);
    const CloudFlightParams& f = m_cloudParams;
    PostStep(kCloudLaunch, (randomFloat(-f.intervalJitter, f.intervalJitter) + f.intervalBase) * f.timeScale, -1,
             &m_cloudParams);
}

void cScene89::Lightning()
{
    // Thunder is quieter, at 0.2, while the main view is not the open one.
    const float volume = IsViewOpen(kLocation) ? 1.0f : 0.2f;
    cSoundEngine::Instance().PlaySfx(kThunderFirst + m_thunder, volume, 0.0f, 0.0f, 0, false);
    m_thunder = m_thunder >= 2 ? 0 : m_thunder + 1;
    int d = randomInt(0, 5);
    // A repeated draw moves on to the next pattern, so 2 after 2 becomes 3. Pattern 5 has no next
    // row and may repeat; the test keeps d inside the table.
    if (d == m_lastPattern && m_lastPattern != 5)
        ++d;
    m_lastPattern = d;
    // The posted pointers outlive the delay because kFlashes is static. The cast drops const for
    // the event's void pointer, and the handler reads the row as const again.
    for (const FlashStep& step : kFlashes[d])
        if (step.window != 0)
            PostStep(kFlashStep, step.delay, -1, const_cast<FlashStep*>(&step));
    PostStep(kBigLights, 0.0f, d);
    // The next flash follows in 1 to 3 seconds.
    PostStep(kLightning, 2.0f + randomFloat(-1.0f, 1.0f));
}

void cScene89::Flash(int window, float fade)
{
    // -1 as the start value means the light's current alpha, so a flash that overlaps the last one
    // does not jump to dark first.
    if (cGUITransform* t = TransformOf(Location(window)))
        t->Fade(-1.0f, 1.0f, fade, -1, kFlashEasing, 0.0f, false);
}

// --- Helpers ---

void cScene89::PostSparkle(SparkleSlot slot)
{
    cSparkleInfo& record = m_sparkles[static_cast<std::size_t>(slot)];
    // A record without a target has not been set up yet, so there is nothing to show.
    if (record.target)
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &record, -1, 0.0f);
}

void cScene89::FadeTo(iGUIComponent* c, float to, float seconds, int easing)
{
    m_lastAnimated = c;
    FadeComponent(c, -1.0f, to, StepTime(seconds), -1, easing);
}

void cScene89::FadeIn(iGUIComponent* c, float to, float seconds, int easing)
{
    if (!c)
        return;
    // Alpha goes to 0 before the window is shown; otherwise it could appear at its old alpha
    // before the fade begins.
    c->SetAlpha(0.0f);
    c->SetVisible(true);
    FadeTo(c, to, seconds, easing);
}

// Unlike FadeTo and MoveTo, this passes the seconds on unscaled, so a caller that wants the turn
// shortened in a replay must apply StepTime itself.
void cScene89::Turn(iGUIComponent* c, const Vec2& pivot, float from, float to, float seconds, int easing)
{
    if (cGUITransform* t = TransformOf(c)) {
        m_lastAnimated = c;
        t->RotateAboutPivot(pivot, from, to, seconds, -1, easing, 0.0f);
    }
}

void cScene89::MoveTo(iGUIComponent* c, const Vec2& to, float seconds, int easing)
{
    if (cGUITransform* t = TransformOf(c)) {
        m_lastAnimated = c;
        // The move starts from the current position, so a window caught in mid-move goes on from
        // there without a jump.
        t->Move(*c->GetPosition(), to, StepTime(seconds), -1, easing, false, 0.0f);
    }
}
