/*
 * Turns the player's saved progress, bag and running actions into what the main view shows and
 * accepts, and handles the clicks made there. Events arrive in OnSharedEvent, which records a
 * change in a scene bit or the inventory; RefreshLocation then works out spots, sparkles, pictures
 * and map interests again. The close-up objects made in CreateObjects have refreshes of their own,
 * reached through the same event switch. Start sets up sounds, actions and the swarm before the
 * first refresh, since that refresh may already use them. Release runs in the opposite spirit:
 * callbacks and events that carry addresses are cancelled before the things they point at go away.
 */
#include "game/scenes/scene18/cScene18.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/CSOGuide.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene65/cScene65.h"
#include "game/state/mathUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGuid = cScene18::kGuid;

// Components of the main view.
constexpr int kExit19 = 116;
constexpr int kWayTo65 = 117;
constexpr int kStoneSpot = 129;
constexpr int kDoorSpot = 140;
constexpr int kFirefliesSpot = 169;
constexpr int kSpores1 = 167;
constexpr int kSpores2 = 173;
constexpr int kWebSpot = 168;
constexpr int kFigureSpot = 201;
constexpr int kFigurePicture = 200;
constexpr int kPiece1Spot = 302;
constexpr int kPiece2Spot = 303;
constexpr int kPiece2Shade = 304;
constexpr int kOpenDoorPicture = 112;
constexpr int kHandlePicture = 146;
constexpr int kWebThreadPicture = 157;
constexpr int kWebThreadGone = 202;
constexpr int kPodPicture = 155;
constexpr int kPodLid = 156;
constexpr int kSyrupPicture = 172;
constexpr int kMeshes[] = {109, 110, 111, 153};

// Actions.
constexpr int kFigureIdle = 112;
constexpr int kDoorOpening = 118;
constexpr int kWebFalling = 123;
constexpr int kPodPlacing = 300;
constexpr int kSyrupPouring = 301;
constexpr int kGatheredIdle = 302;
// Started one after the other in every Start, whatever the progress; the refresh that follows
// corrects what no longer fits.
constexpr int kStartActions[] = {124, 101, 102, 103, 104, 105, 106, 107, 400, 401};

// Map interests.
constexpr int kInterestDoor = 0;
constexpr int kInterestWeb = 1;
constexpr int kInterestStone = 2;
constexpr int kInterestFireflies = 3;
constexpr int kInterestFigure = 4;
constexpr int kInterestWay65 = 5;

// The crystal fireflies of the main view: count, cluster centre (scene pixels), follower.
struct sCluster {
    int count;
    float x;
    float y;
    bool follower;
};
// The counts must add up to kMainFireflyCount, because MakeFireflies sizes its vector by that
// constant and fills it by these rows: 4 + 4 + 6 + 7 + 6 + 4 = 31. The follower rows hold 4 + 6 +
// 7 = 17 of them, the others 14.
constexpr sCluster kClusters[] = {
    {4, 305.0f, 643.0f, false}, {4, 486.0f, 518.0f, true},  {6, 545.0f, 573.0f, true},
    {7, 638.0f, 532.0f, true},  {6, 1093.0f, 606.0f, false}, {4, 828.0f, 489.0f, false},
};
// The two flight targets handed to each firefly, in scene pixels. The second one is also the
// centre of the small circle in which already gathered followers start.
constexpr float kFirstX = 585.0f;
constexpr float kFirstY = 555.0f;
constexpr float kSecondX = 586.0f;
constexpr float kSecondY = 573.0f;

constexpr int kCollectibleLift = 40;
constexpr float kEggDelay = 0.25f;
constexpr float kQuietFactor = 0.1f;

} // namespace

// Reads the scene record by scene number, not through an instance, so a firefly can ask without
// holding a pointer to the scene.
bool cScene18::FirefliesGathered()
{
    return SceneRecordBit(kScene, kBitGathered);
}

// A null or disabled spot is skipped without a word, so a spot has to be enabled before its
// sparkle is asked for. The marker window number follows from the spot: spot 140 uses window 5140.
void cScene18::SparkleAt(int group, iGUIComponent* spot, Vec2 world)
{
    if (!spot || !spot->IsEnabled())
        return;
    PostSparkleAtWorld(spot, MarkerWindow(group, 5000 + spot->GetId()), world);
}

// Most of the clean-up is registered here once, next to what it belongs to. Release adds by hand
// only what these registrations do not cover.
cScene18::cScene18() : cDataDrivenScene(kScene, kGuid, 2, "data/Scene18/")
{
    SetSceneSounds(kSoundStone, kSoundSyrup);
    SetAmbience(105048);
    AddDust({kGuid, 190001, 5, 200, 500, 0.1f, 0.15f, 40.0f, 50.0f, 0.25f, -1, -1});
    AddDust({kGuid, 190011, 5, 0, 768, 0.05f, 0.1f, 80.0f, 90.0f, 0.25f, -1, -1});
    SetFootstepSurface(0);
    // The scene's events and its close-ups' object events.
    CancelRangeOnRelease(16021, 16203);
    // Each range is written as its first and last constant, so it relies on their numeric order:
    // 16500 to 16502, 170500 to 170505 and 180010 to 180016. A new close-up event has to fall
    // inside one of them to be cancelled as well.
    CancelRangeOnRelease(kPodPlace, kFullPod);
    CancelRangeOnRelease(kDoorClick, kHandlePulled);
    CancelRangeOnRelease(kMachetePlace, kDragEnd);
    UnloadSoundOnRelease(kSoundBuzzing);
    ResetOnRelease(m_stone);
    ResetOnRelease(m_door);
    ResetOnRelease(m_fireflyes);
    ResetOnRelease(m_guide);
    SetHintRows();
}

// Defined here and not in the header, because destroying the unique_ptr needs the complete
// cVFXFireflySwarm, which the header only forward declares.
cScene18::~cScene18() = default;

// The scene keeps ownership. The pointer must not be held past Release, which destroys the swarm,
// or past the next Start, which replaces it.
const cVFXFireflySwarm* cScene18::GetSwarm() const
{
    return m_swarm.get();
}

void cScene18::Init()
{
    cDataDrivenScene::Init();
    // The buzzing is numbered apart from its file.
    cSoundEngine::Instance().LoadSound(MakePath("391a.ogg").c_str(), kSoundBuzzing, false, 0);
    // Cleared first, so that a view without component 126 leaves a null guide, which Release tests
    // for, and not a stale one from before.
    m_guide = nullptr;
    if (iGUIComponent* crank = Component(kStoneGroup, 126)) {
        const Vec2 pivot = ToScenePoint(690, 251);
        m_guide = new CSOGuide(crank, pivot.x, pivot.y, kDragStart, kDragEnd, kDragStep);
        Add(m_guide, 15);
    }
}

void cScene18::CreateObjects()
{
    m_stone = AddObject<Stone>();
    m_door = AddObject<Door>();
    m_fireflyes = AddObject<Fireflyes>();
    // Used syrup implies gathered fireflies, so the bit is brought into line with the inventory.
    // This has to come before MakeFireflies, which reads the bit to decide where the followers
    // start.
    if (IsItemUsed(kSweetSyrup))
        SetSceneBit(kBitGathered, true);
    MakeFireflies();
}

void cScene18::Start()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Both sounds are started once per visit, and from then on the code here only moves their
    // volume: Update does it for the grinding, opening and closing a close-up for the buzzing.
    sound.PlaySfx(kSoundGrinding, 0.0f, 0.0f, 0.0f, 0, true);
    sound.PlaySfx(kSoundBuzzing, 0.0f, 0.0f, 0.0f, 0, true);
    m_swarmCreations = 0;
    m_shimmer.Reset();
    cDataDrivenScene::Start();
    for (int id : kStartActions)
        PlayAction(id);
    // Only configured here; RefreshDoor calls Create when the way into scene 65 opens. It must
    // exist before RefreshLocation below, because with the door already open that first refresh
    // may create the swarm at once.
    m_swarm = std::make_unique<cVFXFireflySwarm>();
    const Vec2 home = ToScenePoint(288, 426);
    m_swarm->SetGroup(kGuid).SetFirstId(10001).SetPosition(home.x, home.y).SetSpread(100).SetCount(40);
    PlayAction(2009);
    if (cScene65::WasVisited()) {
        if (IsItemFound(kWire))
            ClearMapInterest(kInterestWay65);
        else
            SetMapInterest(kInterestWay65);
    }
    RestoreCollectibles();
    RefreshLocation();
}

void cScene18::MakeFireflies()
{
    // Must come before the resize: callbacks still pending from an earlier fill name the old
    // elements, which a reallocation would move. On an empty vector it does nothing.
    CancelFireflyCallbacks();
    // Sized once: the callbacks that the moves post carry the fireflies' addresses.
    m_fireflies.resize(kMainFireflyCount);
    const bool gathered = GetSceneBit(kBitGathered);
    // True only between catching the fireflies and using them up.
    const bool caught = IsItemFound(kCapturedFireflies) && !IsItemUsed(kCapturedFireflies);
    cTexture* texture = FindTexture(MakePath("tolv_sparkle.png").c_str());
    int c = 0;
    for (int r = 0; r < 6; ++r) {
        const sCluster& cluster = kClusters[r];
        for (int i = 0; i < cluster.count; ++i, ++c) {
            CrystalFirefly& fly = m_fireflies[static_cast<size_t>(c)];
            // Follower flag, targets and wide flag are not part of sLaunch, so they are set before
            // Launch, which makes the first move.
            fly.SetFollower(cluster.follower);
            fly.SetTargets(kFirstX, kFirstY, kSecondX, kSecondY);
            fly.SetWide(false);
            CrystalFirefly::sLaunch l;
            l.group = kGuid;
            l.id = c;
            l.indexInRow = i;
            l.texture = texture;
            l.scale = 0.2f;
            // Staggers the starts by the running index over all rows: firefly 0 waits 1.4 seconds,
            // firefly 30 waits 1.4 + 1.5 = 2.9.
            l.wait = 1.4f + 0.05f * static_cast<float>(c);
            l.clusterX = cluster.x;
            l.clusterY = cluster.y;
            const float row = static_cast<float>(r);
            // Once gathered, followers skip the flight and start at the end of it. A firefly of
            // row 1 then circles (586, 573) with radius 10 and a move time of 1.62; before that it
            // circles its own centre (486, 518) with radius 20 and 0.62.
            const bool settled = cluster.follower && gathered;
            if (settled) {
                l.circleX = kSecondX;
                l.circleY = kSecondY;
                l.radius = 10.0f;
                l.moveTime = 1.6f + 0.02f * row;
                l.state = CrystalFirefly::kSettled;
            } else {
                l.circleX = cluster.x;
                l.circleY = cluster.y;
                l.radius = 20.0f;
                l.moveTime = 0.6f + 0.02f * row;
                l.state = CrystalFirefly::kRoaming;
            }
            fly.Launch(l);
            if (cWindow* window = fly.GetWindow(); window && settled && caught)
                window->SetVisible(false);
        }
    }
}

void cScene18::CancelFireflyCallbacks()
{
    for (CrystalFirefly& fly : m_fireflies)
        fly.CancelAllCallbacks();
}

void cScene18::Update()
{
    if (m_stone) {
        // The elapsed value of the close-up's countdown serves directly as the volume, cut off at
        // 0 so that a run-out countdown gives silence. Outside the grindstone close-up it is
        // scaled down: 0.5 becomes 0.05.
        cTimer& countdown = m_stone->SoundCountdown();
        countdown.UpdateCountdown();
        float volume = std::max(countdown.GetElapsed(), 0.0f);
        cGUIManager* gui = cGUIManager::Instance();
        if (!gui || !gui->IsGroupShown(kStoneGroup))
            volume *= kQuietFactor;
        cSoundEngine::Instance().SetSfxSoundVolume(kSoundGrinding, volume);
    }
    cDataDrivenScene::Update();
    Shimmer();
}

void cScene18::Shimmer()
{
    m_shimmer.Update();
    const float t = m_shimmer.GetElapsed();
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* menu = gui ? gui->FindGroup(kGuid) : nullptr;
    if (!menu)
        return;
    for (int m : kMeshes) {
        cMesh* mesh = menu->HasComponent(m) ? menu->GetComponent(m)->AsMesh() : nullptr;
        if (!mesh)
            continue;
        const int n = mesh->GetResolution();
        // The wave runs along i only, so cells with the same i share one alpha. Adding 1 and
        // halving brings the sine into 0 to 1. The component number shifts the phase: at t = 0 and
        // i = 0, mesh 109 gets 0.5 and mesh 110 about 0.92, so the meshes do not pulse together.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                mesh->SetCellAlpha(i, j,
                                   (std::sin(t + 0.1f * static_cast<float>(i) + static_cast<float>(m - 109)) + 1.0f) *
                                       0.5f);
    }
}

void cScene18::Release()
{
    // The fireflies are sized in Start and a pending event names this visit's guide: no registration.
    // All go before the kit ends the visit's objects, whose windows their callbacks name.
    CancelFireflyCallbacks();
    // The swarm's fireflies take their pending flights with them.
    m_swarm.reset();
    // A grinding finished in the last frame still names the guide that goes now.
    if (m_guide)
        cEventQueue::Instance().CancelPendingWithData(EVT_REMOVE_SCENE_OBJECT, m_guide);
    cDataDrivenScene::Release();
}

// --- Refresh of the main view ---

void cScene18::RefreshLocation()
{
    AddHudIgnoreRect(0, 0, 1280, 630);
    if (iGUIComponent* exit = Component(kExit19)) {
        exit->SetClickEvent(SceneNumberToTravelEvent(19));
        exit->SetHoverEvent(EVT_CURSOR_NORTHEAST);
        exit->SetDragOverEvent(EVT_CURSOR_NORTHEAST);
    }
    RefreshDoor();

    if (GetSceneBit(kBitSharpened)) {
        ClearMapInterest(kInterestStone);
        EnableSpot(kGuid, kStoneSpot, false);
    } else {
        SetSpot(kGuid, kStoneSpot, kOpenStone, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kStoneSpot, 924, 483);
        SetMapInterest(kInterestStone);
    }

    // Both spots post the same event and depend on one bit, so taking the spores at either place
    // closes the other too.
    if (GetSceneBit(kBitSporesTaken)) {
        EnableSpot(kGuid, kSpores1, false);
        EnableSpot(kGuid, kSpores2, false);
    } else {
        SetSpot(kGuid, kSpores1, kTakeSpores, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kSpores1, 167, 425);
        SetSpot(kGuid, kSpores2, kTakeSpores, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kSpores2, 1158, 400);
    }

    RefreshWeb();
    RefreshFireflies();
    RefreshFigure();
}

void cScene18::RefreshDoor()
{
    // Works through three stages in order: handle not fitted, handle fitted but door shut, door
    // open. The first two return early, so everything below them may assume an open door.
    if (!IsItemUsed(kDoorHandle)) {
        SetMapInterest(kInterestDoor);
        SetSpot(kGuid, kDoorSpot, kOpenDoor, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kDoorSpot, 313, 424);
        return;
    }
    if (!GetSceneBit(kBitDoorOpen)) {
        SetSpot(kGuid, kDoorSpot, kOpenDoor, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kDoorSpot, 313, 424);
        return;
    }
    ClearMapInterest(kInterestDoor);
    EnableSpot(kGuid, kDoorSpot, false);
    // While the opening action runs, these pictures are left to it; swapping them now would cut
    // the animation short. A refresh after its end hides the four parts and shows the open door.
    if (!IsActionRunning(kDoorOpening)) {
        for (int id : {143, 144, 145, 146})
            Show(kGuid, id, false);
        Show(kGuid, kOpenDoorPicture, true);
    }
    // The exit at the door serves only until scene 65 has been visited; after that the spot is
    // switched off here.
    if (cScene65::WasVisited()) {
        ClearMapInterest(kInterestWay65);
        EnableSpot(kGuid, kWayTo65, false);
        return;
    }
    iGUIComponent* way = Component(kWayTo65);
    if (!way)
        return;
    SetSpot(kGuid, kWayTo65, SceneNumberToTravelEvent(65), EVT_CURSOR_ZOOM);
    way->SetEnterEvent(EVT_UI_SOUND_HOVER);
    // 117's flags are new with every visit's scene file: one swarm per visit.
    if (way->GetUserFlags() == 0) {
        if (m_swarm) {
            m_swarm->Create();
            ++m_swarmCreations;
        }
        SetMapInterest(kInterestWay65);
        // Marks the block above as done for this visit. RefreshLocation runs after many clicks,
        // and without the mark each run would create another swarm.
        way->SetUserFlags(1);
    }
}

void cScene18::RefreshWeb()
{
    if (!IsItemUsed(kWebThread)) {
        SetSpot(kGuid, kWebSpot, kWebClick, EVT_CURSOR_GEARS);
        SparkleSpot(kGuid, kWebSpot, 872, 56);
        SetMapInterest(kInterestWeb);
        return;
    }
    ClearMapInterest(kInterestWeb);
    EnableSpot(kGuid, kWebSpot, false);
    // Nothing below may happen during the fall, neither hiding the thread nor handing out the egg.
    // Both wait for a refresh that comes after the action has ended.
    if (IsActionRunning(kWebFalling))
        return;
    if (IsItemFound(kPhoenixEgg)) {
        for (int id : {kWebThreadPicture, 159, 160, 161})
            Show(kGuid, id, false);
    } else if (!cEventQueue::Instance().IsPending(kGiveEgg)) {
        // The IsPending test keeps refreshes within the quarter second from queuing the egg twice.
        // The handler of kGiveEgg collects it and refreshes again, and once the egg counts as
        // found the other branch hides the pictures.
        cEventQueue::Instance().Post(kGiveEgg, nullptr, -1, kEggDelay);
    }
    if (iGUIComponent* gone = Component(kWebThreadGone))
        gone->SetAlpha(0.0f);
}

void cScene18::RefreshFireflies()
{
    if (IsItemFound(kCapturedFireflies)) {
        EnableSpot(kGuid, kFirefliesSpot, false);
        ClearMapInterest(kInterestFireflies);
        EnableSpot(kGuid, 170, false);
        CancelAction(kGatheredIdle);
        for (int id : {154, kPodPicture, kSyrupPicture, kPodLid, 197})
            Show(kGuid, id, false);
        // Only the followers vanish with the catch; the 14 fireflies of the other rows go on
        // roaming.
        for (CrystalFirefly& fly : m_fireflies)
            if (fly.IsFollower())
                if (cWindow* window = fly.GetWindow()) {
                    window->SetVisible(false);
                    window->SetAlpha(0.0f);
                }
        return;
    }
    SetSpot(kGuid, kFirefliesSpot, kOpenFireflies, EVT_CURSOR_ZOOM);
    SparkleSpot(kGuid, kFirefliesSpot, 556, 561);
    SetMapInterest(kInterestFireflies);
    if (!IsItemUsed(kFireflyPod))
        return;
    Show(kGuid, 154, true);
    Show(kGuid, kPodPicture, true);
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* menu = gui->FindGroup(kGuid))
            menu->MoveComponentToFront(kPodPicture);
    Show(kGuid, kPodLid, true);
    const Vec2 pivot = ToScenePoint(595, 554);
    iGUIComponent* lid = Component(kPodLid);
    // With the pod in place the lid stands turned by -1.0 about the pivot. During the placing
    // action it is left alone, as the action and this line would otherwise both set its rotation.
    if (lid && !IsActionRunning(kPodPlacing))
        lid->SetRotationAboutPivot(-1.0f, pivot);
    // Runs after the lid was turned open above and overrides it with rotation 0.0. While the syrup
    // is still being poured the condition fails, so the lid stays open until a later refresh.
    if (IsItemUsed(kSweetSyrup) && GetSceneBit(kBitGathered) && !IsActionRunning(kSyrupPouring)) {
        Show(kGuid, kSyrupPicture, true);
        if (lid)
            lid->SetRotationAboutPivot(0.0f, pivot);
    }
}

void cScene18::RefreshFigure()
{
    if (IsItemFound(kFigureHideout)) {
        ClearMapInterest(kInterestFigure);
        EnableSpot(kGuid, kFigureSpot, false);
        Show(kGuid, kFigurePicture, false);
        return;
    }
    SetMapInterest(kInterestFigure);
    SetSpot(kGuid, kFigureSpot, kTakeFigure, EVT_CURSOR_HAND);
    SparkleSpot(kGuid, kFigureSpot, 430, 538);
}

void cScene18::RestoreCollectibles()
{
    // Acts only on pieces whose bit is not set. A piece already taken is not touched here and
    // stays as the scene file left it.
    if (!GetSceneBit(kBitPiece1)) {
        Show(kGuid, kPiece1Spot, true);
        EnableSpot(kGuid, kPiece1Spot, true);
        if (iGUIComponent* piece = Component(kPiece1Spot))
            piece->SetClickEvent(kPiece1);
    }
    if (!GetSceneBit(kBitPiece2)) {
        // Component 304 is switched off as long as piece 2 itself can still be clicked.
        Show(kGuid, kPiece2Shade, false);
        EnableSpot(kGuid, kPiece2Shade, false);
        Show(kGuid, kPiece2Spot, true);
        EnableSpot(kGuid, kPiece2Spot, true);
        if (iGUIComponent* piece = Component(kPiece2Spot))
            piece->SetClickEvent(kPiece2);
    }
}

// --- Events ---

void cScene18::ClickWeb()
{
    // A negative id means an empty hand, which brings the comment and a small tug at the thread.
    // Holding some item other than the thread does nothing.
    const int held = HeldItemId();
    if (held == kWebThread) {
        RestartSound(kSoundWeb);
        UseHeldItem();
        // The action has to be running before the refresh: RefreshWeb sees the item used, finds
        // the fall in progress and leaves pictures and egg alone.
        PlayAction(kWebFalling);
        RefreshLocation();
    } else if (held < 0) {
        ShowComment(L"hint5");
        if (iGUIComponent* web = Component(kWebThreadPicture))
            if (cGUITransform* t = TransformOf(web)) {
                // Start and target both come from one copy of the current position, the target
                // lying two pixels further along y.
                const Vec2 from = *web->GetPosition();
                t->Move(from, {from.x, from.y + pixelSizeToWorld(0, 2).y}, 0.25f, -1, 127, false, 0.0f);
            }
    }
}

void cScene18::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kRefresh:
        // The param picks the view: 0 the main view, 1 the grindstone, 2 the door, 4 the
        // fireflies. The value 3 means all four; it is not a combination of bits.
        if (param == 0 || param == 3)
            RefreshLocation();
        if (param == 2 || param == 3)
            m_door->Refresh();
        if (param == 1 || param == 3)
            m_stone->Refresh();
        if (param == 4 || param == 3)
            m_fireflyes->Refresh();
        break;
    case kFigureCollectible:
        CancelAction(kFigureIdle);
        SetSceneBit(kBitFigure, true);
        // The data pointer is cast without a check, so whoever posts this event must pass the
        // component that was clicked. The same holds for both piece events below.
        PostCollectibleFound(static_cast<iGUIComponent*>(data), "zodod1b.png", kCollectibleLift);
        break;
    case kOpenStone:
        m_stone->Open();
        break;
    case kOpenDoor:
        m_door->Open();
        break;
    case kOpenFireflies:
        m_fireflyes->Open();
        if (cSoundEngine::Instance().IsSfxPlaying(kSoundBuzzing))
            cSoundEngine::Instance().SetSfxSoundVolume(kSoundBuzzing, 1.0f);
        break;
    case kTakeSpores:
        RestartSound(kSoundSpores);
        CollectItem(Component(kSpores));
        // Set before the refresh, which reads this bit to decide whether the two spots are still
        // open.
        SetSceneBit(kBitSporesTaken, true);
        RefreshLocation();
        break;
    case kWebClick:
        ClickWeb();
        break;
    case kGiveEgg:
        CollectItem(Component(kPhoenixEgg));
        SetSceneBit(kBitEggGiven, true);
        RefreshLocation();
        break;
    case kGathered:
        RefreshLocation();
        break;
    case kTakeFigure:
        CollectItem(Component(kFigureHideout));
        RefreshLocation();
        break;
    case EVT_ZOOM_CLOSE:
        // The event does not say here which close-up was shut, so the buzzing drops to 0.01 after
        // each of them. Opening the fireflies close-up raises it to 1.0 again.
        if (cSoundEngine::Instance().IsSfxPlaying(kSoundBuzzing))
            cSoundEngine::Instance().SetSfxSoundVolume(kSoundBuzzing, 0.01f);
        break;
    case kPiece1:
        SetSceneBit(kBitPiece1, true);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), "1_f.png", kCollectibleLift);
        break;
    case kPiece2:
        SetSceneBit(kBitPiece2, true);
        Show(kGuid, kPiece2Spot, false);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), "2_f.png", kCollectibleLift);
        break;
    default:
        break;
    }
}

// --- Hints ---

// The rows of each view end in one without a point, so a view in front never falls through to
// another's rows.
void cScene18::SetHintRows()
{
    // True when the next step at the pod can be taken. A pod still in the bag is enough by itself;
    // a placed pod also needs the syrup, held or already poured. A placed pod without syrup gives
    // false. The rows capture this helper by value, so they do not depend on this function's
    // locals.
    const auto podReady = [this] {
        const bool podUsed = IsItemUsed(kFireflyPod);
        return (podUsed && (HasItem(kSweetSyrup) || IsItemUsed(kSweetSyrup))) || (!podUsed && HasItem(kFireflyPod));
    };
    // Hint points are written with an x that lies 128 to the right of what Pixel takes: at(430,
    // 538) asks for pixel 302, 538.
    const auto at = [](int x, int y) { return sHintReply::Pixel(x - 128, y); };
    SetHints({
        {kGuid, [this] { return !IsItemFound(kFigureHideout); }, at(430, 538)},
        {kGuid, [this] { return !GetSceneBit(kBitSporesTaken); }, {},
         [at] { return RandomBool() ? at(151, 425) : at(1148, 387); }},
        {kGuid,
         [this] {
             // Two situations share this row: the door is shut and the handle is held or fitted,
             // or the door is open and scene 65 has not been visited. With the door shut and no
             // handle the row is passed over.
             const bool doorOpen = GetSceneBit(kBitDoorOpen);
             return (!doorOpen && (IsItemUsed(kDoorHandle) || HasItem(kDoorHandle))) ||
                    (doorOpen && !cScene65::WasVisited());
         },
         at(310, 426)},
        {kGuid, [this] { return !GetSceneBit(kBitSharpened) && (HasItem(kDullMachete) || IsItemUsed(kDullMachete)); },
         at(924, 483)},
        {kGuid, [this] { return !GetSceneBit(kBitEggGiven) && HasItem(kWebThread); }, at(872, 54)},
        {kGuid, [this, podReady] { return !IsItemFound(kCapturedFireflies) && podReady(); }, at(556, 561)},
        {kGuid, nullptr, sHintReply::None()},
        {kStoneGroup, [this] { return !GetSceneBit(kBitSharpened) && HasItem(kDullMachete); }, at(690, 249)},
        // The text says what to do; the crank is shown without spending a hint.
        {kStoneGroup, [this] { return !GetSceneBit(kBitSharpened) && IsItemUsed(kDullMachete); }, {},
         [this] {
             ShowComment(RandomBool() ? L"hint3_a" : L"hint3_b");
             const Vec2 crank = ToScenePoint(690, 251);
             return sHintReply::Keep(crank.x, crank.y);
         }},
        {kStoneGroup, [this] { return !GetSceneBit(kBitSharpened); }, sHintReply::None()},
        {kDoorGroup,
         [this] { return !GetSceneBit(kBitDoorOpen) && (IsItemUsed(kDoorHandle) || HasItem(kDoorHandle)); },
         at(671, 350)},
        {kDoorGroup, [this] { return !GetSceneBit(kBitDoorOpen); }, sHintReply::None()},
        {kFirefliesGroup, [this, podReady] { return !IsItemFound(kCapturedFireflies) && podReady(); }, at(723, 395)},
    });
}
