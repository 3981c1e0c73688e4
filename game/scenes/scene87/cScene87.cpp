/*
 * Runs a snowfield location where one item is picked up and another, used on a spot, opens a
 * second exit. Input arrives as events in OnSharedEvent. The handlers that take or use an item
 * change the bag and the record first and then call RefreshLocation, which works out spots,
 * pictures, sparkles and map interests from that state. Init prepares three snowfall sets and
 * Start launches them around a restacking of the pictures, so Start relies on Init having run.
 * Events without a case here go on to the collectible pieces.
 */
#include "game/scenes/scene87/cScene87.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sceneHintPixels.h"

namespace {

constexpr int kGuid = cScene87::kGuid;
constexpr int kCrossingSound = 571;
constexpr int kAmbience = 105123;
constexpr int kFootstepSurface = 9;

constexpr sCollectiblePiece kPieces[] = {
    {cScene87::kHiddenFigure, cScene87::kBitHiddenFigure, EVT_COLLECTIBLE_PIECE_1, "1_f.png"},
};

// The snowfall: dust far and near, then the big flakes.
constexpr sSnowfallSet kSnowfall[3] = {
    {90, 0.01f, 0.02f, 40.0f, 80.0f, 1.0f, 0.25f, kDustTexture},
    {50, 0.005f, 0.01f, 20.0f, 40.0f, 1.0f, 0.27f, kDustTexture},
    {40, 0.1f, 0.25f, 15.0f, 38.0f, 1.0f, 0.3f, kSnowflakeTexture},
};

// Drawn in front of the dust, in this order.
constexpr int kInFrontOfDust[] = {cScene87::kFrontDrift, cScene87::kHiddenFigure, cScene87::kFigurinePicture};

// Scene points of the hints and sparkles.
constexpr int kFigurineX = 255;
constexpr int kFigurineY = 492;
constexpr int kSnowshoeX = 474;
constexpr int kSnowshoeY = 405;

} // namespace

cScene87::cScene87() : cDataDrivenScene(87, kGuid, 85, "data/CE/Scene87/"), m_pieces(kPieces)
{
    SetSceneSounds(kCrossingSound, kCrossingSound);
    SetSoundSet(ChapterSoundSet(kAmbience));
    SetFootstepSurface(kFootstepSurface);
    // The range covers the object events of this scene, kRefresh (16001) to kDialogueLine (16006).
    // A new event id outside it would stay queued after the scene is released.
    CancelRangeOnRelease(16000, 16007);
    OwnParticleSets(m_snowfall);
    SetHints({
        {kGuid, [this] { return !IsItemFound(kBirdFigurine); }, ScenePixelHint(kFigurineX, kFigurineY)},
        {kGuid, [this] { return HasItem(kSnowshoes); }, ScenePixelHint(kSnowshoeX, kSnowshoeY)},
    });
}

void cScene87::Init()
{
    cDataDrivenScene::Init();
    InitFloatingParticles(kFirstFlake);
}

// Only sets things up: the spawn target, with window ids counted from firstId, is given before the
// table is filled in. No set is launched until Start.
void cScene87::InitFloatingParticles(int firstId)
{
    SharedSceneTexture(m_textures, kSnowflakeTexture);
    m_snowfall.SetSpawnTarget(kGuid, firstId, 0, -90.0f);
    m_snowfall.InitSnowfall(kSnowfall);
}

void cScene87::Start()
{
    // The prologue posts the back target to scene 85 and the location mode with it.
    cDataDrivenScene::Start();
    RefreshLocation();
    // The field's picture repeats beyond its edges.
    if (iGUIComponent* field = Component(kSnowfield))
        ApplyRenderStates(*field, kRenderLaidOverWrapped);
    LaunchFloatingParticles();
    m_pieces.Show(*this);
}

// The launch order makes the depth order. Sets 0 and 1 (dust) are spawned first, then the listed
// pictures are raised above them, and set 2 (flakes) is spawned last so that it lies over those
// pictures too. Spawning all three together would put the pictures in front of the flakes.
void cScene87::LaunchFloatingParticles()
{
    m_snowfall.SpawnAndLaunch(0);
    m_snowfall.SpawnAndLaunch(1);
    cGUIManager* gui = cGUIManager::Instance();
    if (cGUIMenu* menu = gui ? gui->FindGroup(kGuid) : nullptr)
        for (int id : kInFrontOfDust)
            menu->MoveComponentToFront(id);
    m_snowfall.SpawnAndLaunch(2);
}

void cScene87::Update()
{
    cDataDrivenScene::Update();
    SwayWindows(m_snowfall, SceneClock());
}

void cScene87::RefreshLocation()
{
    // This exit has no condition and travels straight from its click. The exit to 89 sends
    // kWayTo89 instead, because a record bit has to be set before the travel event is posted.
    SetSpot(kGuid, kExitTo88, SceneNumberToTravelEvent(88), EVT_CURSOR_NORTHEAST);

    if (!IsItemFound(kBirdFigurine)) {
        if (iGUIComponent* spot = Component(kFigurineSpot)) {
            spot->SetClickEvent(kTakeFigurine);
            spot->SetHoverEvent(EVT_CURSOR_HAND);
            spot->SetDragOverEvent(EVT_CURSOR_HAND);
        }
        SparkleSpot(kGuid, kFigurineSpot, kFigurineX, kFigurineY);
        SetMapInterest(kInterestFigurine);
    } else {
        EnableSpot(kGuid, kFigurineSpot, false);
        Show(kGuid, kFigurinePicture, false);
        ClearMapInterest(kInterestFigurine);
    }

    // Until the snowshoes are used the routine ends inside this branch, so the code for the tracks
    // and the exit to 89 below is not reached.
    if (!IsItemUsed(kSnowshoes)) {
        SetSpot(kGuid, kSnowshoeSpot, kSnowshoeSpotClick, EVT_CURSOR_GEARS);
        SparkleSpot(kGuid, kSnowshoeSpot, kSnowshoeX, kSnowshoeY);
        SetMapInterest(kInterestSnowshoes);
        return;
    }
    EnableSpot(kGuid, kSnowshoeSpot, false);
    ClearMapInterest(kInterestSnowshoes);
    // The way opens once the crossing has been shown.
    if (!IsActionRunning(kActionCrossing)) {
        Show(kGuid, kTracks, true);
        EnableSpot(kGuid, kExitTo89, true);
    }
    if (iGUIComponent* exit = Component(kExitTo89)) {
        exit->SetClickEvent(kWayTo89);
        exit->SetHoverEvent(EVT_CURSOR_NORTHWEST);
        exit->SetDragOverEvent(EVT_CURSOR_NORTHWEST);
    }
}

void cScene87::ClickSnowshoeSpot()
{
    // A negative id means an empty hand, which is why the test for any other item is held >= 0 and
    // comes after the two known items.
    const int held = HeldItemId();
    if (held == kSnowshoes) {
        RestartSound(kCrossingSound);
        // The item is used and the action started before RefreshLocation runs. The refresh then
        // sees the snowshoes as used and the crossing as running, so it holds back the tracks and
        // the exit until a later kRefresh.
        UseHeldItem();
        MarkRevealed(89);
        SetSceneBit(kBitSnowshoesUsed, true);
        EnableSpot(kGuid, kSnowshoeSpot, false);
        PlayAction(kActionCrossing, false);
        RefreshLocation();
    } else if (held == kSnowshoeFrames) {
        PostEvent(EVT_HELD_ITEM_RETURN);
        ShowComment(L"hint0a");
    } else if (held >= 0) {
        // Another item: the HUD takes it back.
    } else if (GetSceneBit(kBitSnowshoesUsed)) {
        ShowComment(L"hint0");
    } else {
        PlayAction(kActionSinking, true);
        // Until the action's end asks for the refresh.
        EnableSpot(kGuid, kSnowshoeSpot, false);
    }
}

void cScene87::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kRefresh:
        RefreshLocation();
        return;
    case kTakeFigurine:
        // Collected before the refresh, which reads IsItemFound to decide whether the figurine's
        // spot and picture go away.
        CollectItem(Component(kBirdFigurine), -1);
        RefreshLocation();
        return;
    case kSnowshoeSpotClick:
        ClickSnowshoeSpot();
        return;
    case kComment:
        ShowComment(L"hint1");
        return;
    case kWayTo89:
        SetSceneBit(kBitWayTo89Taken, true);
        PostEvent(SceneNumberToTravelEvent(89));
        return;
    case kDialogueLine:
        ShowComment(L"dlg2_adv0");
        return;
    default:
        m_pieces.OnEvent(*this, eventId, data, param);
        return;
    }
}
