/*
 * Runs the close-up in which the player places a pod, pours syrup into it and takes it away full
 * of fireflies. Start creates the fireflies and Update keeps them facing their direction. Refresh
 * works out from the used and found items which of the three places is active, so the click
 * handlers use or collect the item first and then call it. The kGathered event sets the lasting
 * bit and sends the fireflies off; a later Start reads that bit and puts them at the pod straight
 * away.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene18/cScene18.h"

namespace {

constexpr int kPodPlaceSpot = 193;
constexpr int kSyrupPlaceSpot = 194;
constexpr int kFullPodSpot = 195;
constexpr int kLid = 191;
constexpr int kGlow = 190;
constexpr int kGlowFront = 192;
constexpr int kPodPlacing = 300;
constexpr int kSyrupPouring = 301;
constexpr int kGatheredIdle = 302;
constexpr int kCloseUpIdle = 303;
// The click event of the pod, syrup and full-pod places: their id + this.
constexpr int kClickOffset = 16307;

struct sCluster {
    int count;
    float x;
    float y;
};
// The counts add up to 14 and must not exceed kCount, because MakeFireflies indexes a list of
// kCount fireflies with one running number.
constexpr sCluster kClusters[] = {{4, 600.0f, 154.0f}, {4, 497.0f, 275.0f}, {6, 695.0f, 234.0f}};
constexpr float kFirstX = 723.0f;
constexpr float kFirstY = 352.0f;
constexpr float kSecondX = 724.0f;
constexpr float kSecondY = 417.0f;

} // namespace

void cScene18::Fireflyes::Start()
{
    cScene18* scene = Owner();
    if (!scene)
        return;
    MakeFireflies();
    scene->PlayAction(kCloseUpIdle, true);
    // Played only between the gathering and the taking of the full pod.
    if (GetSceneBit(kBitGathered) && !scene->IsItemFound(kCapturedFireflies))
        scene->PlayAction(kGatheredIdle, true);
}

void cScene18::Fireflyes::MakeFireflies()
{
    cScene18* scene = Owner();
    // Comes before the list is cleared or resized: either can destroy or move the fireflies, and a
    // pending callback would then reach an object that is gone.
    for (CrystalFirefly& fly : m_fireflies)
        fly.CancelAllCallbacks();
    const bool gathered = GetSceneBit(kBitGathered);
    // The fireflies have left with the pod, so the list stays empty and Update has nothing to
    // turn.
    if (gathered && scene->IsItemFound(kCapturedFireflies)) {
        m_fireflies.clear();
        return;
    }
    m_fireflies.resize(kCount);
    cTexture* texture = FindTexture(scene->MakePath("zm_fireflyes_bug0a.png").c_str());
    int n = 0;
    for (int r = 0; r < 3; ++r) {
        const sCluster& cluster = kClusters[r];
        for (int i = 0; i < cluster.count; ++i, ++n) {
            CrystalFirefly& fly = m_fireflies[static_cast<size_t>(n)];
            // These three have to come before Launch, which keeps them and already starts the
            // first flight.
            fly.SetTargets(kFirstX, kFirstY, kSecondX, kSecondY);
            fly.SetFollower(true);
            fly.SetWide(true);
            CrystalFirefly::sLaunch l;
            l.group = kFirefliesGroup;
            // The number n runs on across the clusters while i starts again: the third firefly of
            // the second cluster has n = 6 and i = 2.
            l.id = kFirstId + n;
            l.indexInRow = i;
            l.texture = texture;
            l.scale = 1.0f;
            l.clusterX = cluster.x;
            l.clusterY = cluster.y;
            const float row = static_cast<float>(r);
            if (gathered) {
                // A gathered firefly starts settled round the second target, with the same radius
                // of 40 that the wide flag gives one that flew there.
                l.circleX = kSecondX;
                l.circleY = kSecondY;
                l.radius = 40.0f;
                l.moveTime = 0.6f + 0.02f * row;
                l.state = CrystalFirefly::kSettled;
                l.wait = 1.4f + 0.05f * static_cast<float>(n);
            } else {
                l.circleX = cluster.x;
                l.circleY = cluster.y;
                l.radius = 80.0f;
                l.moveTime = 0.3f + 0.02f * row;
                l.state = CrystalFirefly::kRoaming;
                // The wait grows by 0.5 per firefly, from 1.4 for the first to 7.9 for the
                // fourteenth, so they become due to leave the first target one after another.
                l.wait = 1.4f + 0.5f * static_cast<float>(n);
            }
            fly.Launch(l);
        }
    }
}

void cScene18::Fireflyes::Update()
{
    for (CrystalFirefly& fly : m_fireflies)
        fly.FaceDirection();
}

void cScene18::Fireflyes::Refresh()
{
    cScene18* scene = Owner();
    if (!scene)
        return;
    int target = kPodPlaceSpot;
    int cursor = EVT_CURSOR_GEARS;
    if (scene->IsItemUsed(kFireflyPod)) {
        EnableSpot(kPodPlaceSpot, false);
        const bool syrupUsed = scene->IsItemUsed(kSweetSyrup);
        // While the placing action runs, the pod's parts are left to it.
        if (!scene->IsActionRunning(kPodPlacing)) {
            for (int id : {176, 177, 182, kLid})
                Show(id, true);
            // The lid stays turned aside until the syrup has been used.
            if (!syrupUsed)
                if (iGUIComponent* lid = Component(kLid))
                    lid->SetRotationAboutPivot(-1.5f, ToScenePoint(758, 352));
        }
        if (syrupUsed) {
            EnableSpot(kSyrupPlaceSpot, false);
            const bool pouring = scene->IsActionRunning(kSyrupPouring);
            if (!pouring) {
                Show(179, true);
                Show(kGlow, true);
            }
            // With the full pod taken no place is active, so this returns before a spot is set up
            // or sparkles.
            if (scene->IsItemFound(kCapturedFireflies)) {
                EnableSpot(kFullPodSpot, false);
                return;
            }
            // During the pouring the spot is not switched on yet, though its events are already
            // set below.
            if (!pouring)
                EnableSpot(kFullPodSpot, true);
            target = kFullPodSpot;
            cursor = EVT_CURSOR_HAND;
        } else {
            EnableSpot(kSyrupPlaceSpot, true);
            target = kSyrupPlaceSpot;
        }
    } else {
        EnableSpot(kPodPlaceSpot, true);
    }
    if (iGUIComponent* spot = Component(target)) {
        // Gives 193 the event 16500, 194 the event 16501 and 195 the event 16502. OnCloseUpEvent's
        // kPodPlace, kSyrupPlace and kFullPod have to match these sums.
        spot->SetClickEvent(target + kClickOffset);
        spot->SetHoverEvent(cursor);
        spot->SetDragOverEvent(cursor);
    }
    SparkleSpot(target, 719, 445);
}

void cScene18::Fireflyes::Gather()
{
    SetSceneBit(kBitGathered, true);
    // Roaming is the state from which a follower's next callback can send it to the first target.
    for (CrystalFirefly& fly : m_fireflies)
        fly.SetState(CrystalFirefly::kRoaming);
    if (iGUIComponent* glow = Component(kGlow)) {
        // Made transparent before it is shown, so the glow does not flash up ahead of its fade.
        glow->SetAlpha(0.0f);
        glow->SetVisible(true);
        FadeComponent(glow, 0.0f, 1.0f, 0.5f);
    }
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* menu = gui->FindGroup(kFirefliesGroup)) {
            // The order matters: kGlowFront is moved last and so ends up in front of kGlow.
            menu->MoveComponentToFront(kGlow);
            menu->MoveComponentToFront(kGlowFront);
        }
}

void cScene18::Fireflyes::ClickPodPlace()
{
    cScene18* scene = Owner();
    const int held = scene->HeldItemId();
    if (held < 0) {
        scene->ShowComment(L"hint6");
    } else if (held == kFireflyPod) {
        scene->RestartSound(kSoundPod);
        scene->UseHeldItem();
        // Started before Refresh, which would otherwise show the pod's parts at once.
        scene->PlayAction(kPodPlacing, true);
        SetSceneBit(kBitPodPlaced, true);
        scene->RefreshLocation();
        Refresh();
    }
}

void cScene18::Fireflyes::ClickSyrupPlace()
{
    cScene18* scene = Owner();
    const int held = scene->HeldItemId();
    if (held < 0) {
        scene->ShowComment(L"hint7");
    } else if (held == kSweetSyrup) {
        scene->RestartSound(kSoundSyrup);
        cSoundEngine::Instance().StopSfx(kSoundBuzzing, 8.0f);
        scene->UseHeldItem();
        // The full pod cannot be taken while the syrup is pouring; Refresh leaves this spot off as
        // long as that action runs.
        EnableSpot(kFullPodSpot, false);
        scene->PlayAction(kSyrupPouring, true);
        scene->RefreshLocation();
        Refresh();
    }
}

void cScene18::Fireflyes::TakeFullPod()
{
    cScene18* scene = Owner();
    scene->CollectItem(scene->Component(kCapturedFireflies));
    // Follows the collecting, because Refresh switches the spot off once the item counts as found.
    Refresh();
    scene->RefreshLocation();
}

bool cScene18::Fireflyes::OnCloseUpEvent(int eventId, void*, int)
{
    if (!Owner())
        return false;
    switch (eventId) {
    case kGathered:
        Gather();
        break;
    case kPodPlace:
        ClickPodPlace();
        break;
    case kSyrupPlace:
        ClickSyrupPlace();
        break;
    case kFullPod:
        TakeFullPod();
        break;
    default:
        break;
    }
    return false;
}
