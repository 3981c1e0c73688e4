/*
 * Runs one location whose look follows from stored scene bits and from which items were found or
 * used. Start draws that state through RefreshScene, then hides the flock or starts its flights,
 * depending on whether the gun has fired. Posted events drive the rest: OnSharedEvent opens the
 * close-ups, passes flights on, starts the two mesh effects and hands what it does not know to
 * OnCollectibleClick. Update advances a mesh effect only while its flag is set, and the effect
 * clears that flag itself. The clock close-up calls RefreshScene after changing bits, so a change
 * must be stored before the refresh.
 */
#include "game/scenes/scene27/cScene27.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOEarthQuake.h"
#include "game/scenes/scene45/cScene45.h"
#include "game/state/mathUtils.h"
#include "game/scenekit/sceneHintPixels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGuid = cScene27::kGuid;

// Events of the location's spots and of its files.
constexpr int kOpenClock = 16001;
constexpr int kOpenGun = 16002;
constexpr int kBirdsVanish = 16005;
constexpr int kRefresh = 16012;
constexpr int kFirstFlight = 16017;
constexpr int kFlight = 16018;
constexpr int kFadeOut = 16019;
constexpr int kFlockComment = 16023;
constexpr int kSignpost = 16024;
constexpr int kHiddenFigure = 16025;
constexpr int kStartDissolve = 16027;
constexpr int kStartSink = 16028;
constexpr int kPiece1Click = 172300;
constexpr int kPiece2Click = 172301;
constexpr int kPiece3Click = 172302;
constexpr int kWobble = 172303;

// Location components.
constexpr int kBatteryShown = 111;
constexpr int kCuckooShown1 = 112;
constexpr int kCuckooShown2 = 113;
constexpr int kGunSpot = 150;
constexpr int kClockSpot = 151;
constexpr int kSignpostSpot = 152;
constexpr int kWaySpot = 153;
constexpr int kNorthExit = 154;
constexpr int kFlockSpot = 1400;
// These ids lie just outside the flying range of 303 to 399, so loops over that range miss them
// and they are hidden and faded separately.
constexpr int kStillBirds[] = {300, 301, 302, 400, 401};
// The clock opens; its hand can be taken once it has.
constexpr int kClockOpensAction = 300;
constexpr int kWardMeshes[] = {102, 103, 217};
// Windows of the clock close-up, not of the location: UpdateSink looks them up in kClockGroup.
constexpr int kDoorMeshes[] = {161, 162, 163, 164, 165};

// Map interests.
constexpr int kInterestWay = 0;
constexpr int kInterestClock = 1;
constexpr int kInterestGun = 2;

// Actions.
constexpr int kPerchedBirdsAction = 102;
constexpr int kWayOpenAction = 103;
constexpr int kWayWaitsAction = 104;
constexpr int kShotAction = 123;
constexpr int kHiddenFigureAction = 500;
constexpr int kSkyClearsAction = 1102;

// The last ward cell reaches alpha 0 after 2.25 seconds, so the effect has fully played out before
// this limit ends it.
constexpr float kDissolveSeconds = 5.0f;
constexpr float kSinkSeconds = 3.0f;

// NextComment wraps its turn at 4, so adding or removing a key here means changing that number
// too.
constexpr const wchar_t* kComments[] = {L"hint5", L"hint5_1", L"hint5_2", L"hint5_3"};

} // namespace

cScene27::cScene27() : cDataDrivenScene(27, kGuid, 21, "data/Scene27/")
{
    SetSceneSounds(kBirdsSound, kShotSound);
    SetAmbience(105029);
    AddDust({kGuid, 190001, 5, 0, 400, 0.1f, 0.15f, 24.0f, 30.0f, 0.25f, -1, -1});
    AddDust({kGuid, 190101, 50, 0, 600, 0.03f, 0.05f, 52.0f, 70.0f, 0.45f, 109, -1});
    AddDust({kGuid, 190201, 70, 0, 200, 0.013f, 0.028f, 74.0f, 100.0f, 0.4f, 109, -1});
    SetFootstepSurface(7);
    // The object events of its files, and the birds' sound fading after the shot.
    CancelRangeOnRelease(16000, 16029);
    CancelOnRelease(kBirdsSoundFadeEvent);
    // The rows hold conditions rather than results, so registering them once is enough: they read
    // the bits and the bag when they are called.
    SetHintRows();
}

void cScene27::Init()
{
    cDataDrivenScene::Init();
    // Start sets this bit on the first visit, so later visits neither load nor play the melody.
    if (!GetSceneBit(kBitMelody))
        LoadSceneSound(kMelody, "melody17.ogg");
    // The scene object outlives a visit, so an effect cut short by leaving must not carry on at
    // the next one.
    m_dissolveActive = false;
    m_sinkActive = false;
}

void cScene27::CreateObjects()
{
    m_bird = AddObject<Bird>();
    m_gun = AddObject<Gun>();
    AddObject<cSOEarthQuake>();
}

void cScene27::Start()
{
    if (!GetSceneBit(kBitMelody)) {
        SetSceneBit(kBitMelody, true);
        Intro().PlayMelody(kMelody);
    }
    cDataDrivenScene::Start();
    RefreshScene();
    // The action depends only on scene 45, which can be solved between two visits, so it is chosen
    // anew at each start.
    PlayAction(cScene45::IsSolved() ? kWayOpenAction : kWayWaitsAction);

    // The size set here is the one a flight ends with, because Fly shrinks a bird from three times
    // its current size. A bird scaled to 0.2 therefore sets off at 0.6 of its loaded size and
    // arrives at 0.2. The birds seen through the gun get a larger range of factors.
    for (int id = kFirstBird; id <= kLastBird; ++id) {
        if (iGUIComponent* bird = Component(kGuid, id))
            bird->SetSizeKeepCentre(*bird->GetSize() * RandomRange(0.15f, 0.5f));
        if (iGUIComponent* bird = Component(kGunGroup, id + kGunBirdOffset))
            bird->SetSizeKeepCentre(*bird->GetSize() * RandomRange(0.35f, 0.75f));
    }

    // With the gun fired no flight is scheduled, and as each flight is posted by the one before
    // it, the flock stays away for the whole visit.
    if (IsGunFired()) {
        MarkRevealed(29);
        MarkRevealed(31);
        for (int id = kFirstBird; id <= kLastBird; ++id) {
            Show(kGuid, id, false);
            Show(kGunGroup, id + kGunBirdOffset, false);
        }
        for (int id : kStillBirds)
            Show(kGuid, id, false);
        CancelAction(kPerchedBirdsAction);
        // These two loops split one run of ids between two groups: 1402 to 1408 belong to the
        // location, 1409 to 1414 to the gun close-up.
        for (int id = 1409; id <= 1414; ++id)
            Show(kGunGroup, id, false);
        for (int id = 1402; id <= 1408; ++id)
            Show(kGuid, id, false);
    } else {
        cSoundEngine::Instance().PlaySfx(kBirdsSound, 1.0f, 0.0f, 0.0f, 0, true);
        ScheduleFlights();
    }
    ShowCollectibles();
}

void cScene27::Stop()
{
    iFrameworkScene::Stop();
    if (cGUIManager* gui = cGUIManager::Instance())
        for (int group : {kClockGroup, kGunGroup})
            if (gui->FindGroup(group))
                gui->RemoveGroup(group);
}

void cScene27::Update()
{
    cDataDrivenScene::Update();
    // The flags are raised by events 16027 and 16028; each effect runs once per frame from here
    // until its time is up.
    if (m_dissolveActive)
        UpdateDissolve();
    if (m_sinkActive)
        UpdateSink();
}

bool cScene27::IsCuckooPlaced(int n) const
{
    if (n == 0)
        return GetSceneBit(kBitCuckoo1);
    if (n == 1)
        return GetSceneBit(kBitCuckoo2);
    return GetSceneBit(kBitCuckoo1) && GetSceneBit(kBitCuckoo2);
}

const wchar_t* cScene27::NextComment()
{
    // The key is read before the turn moves on: at turn 3 this returns hint5_3 and (3 + 1) % 4
    // starts again at 0.
    const wchar_t* key = kComments[m_commentTurn];
    m_commentTurn = (m_commentTurn + 1) % 4;
    return key;
}

void cScene27::RefreshScene()
{
    // Each state that can change is written in both directions, spot and map interest together, so
    // the routine can follow any change of the record without knowing what was shown before.
    if (cScene45::IsSolved()) {
        EnableSpot(kGuid, kWaySpot, false);
        ClearMapInterest(kInterestWay);
    } else {
        SetSpot(kGuid, kWaySpot, SceneNumberToTravelEvent(45), EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kWaySpot, 1084, 434);
        SetMapInterest(kInterestWay);
    }

    Show(kGuid, kCuckooShown1, GetSceneBit(kBitCuckoo1));
    Show(kGuid, kCuckooShown2, GetSceneBit(kBitCuckoo2));

    if (IsClockHandFound()) {
        EnableSpot(kGuid, kClockSpot, false);
        ClearMapInterest(kInterestClock);
    } else {
        SetSpot(kGuid, kClockSpot, kOpenClock, EVT_CURSOR_ZOOM_FLIP);
        SparkleSpot(kGuid, kClockSpot, 247, 370);
        SetMapInterest(kInterestClock);
    }

    Show(kGuid, kBatteryShown, IsBatteryUsed());
    SetSpot(kGuid, kSignpostSpot, kSignpost, EVT_CURSOR_ZOOM);
    SetSpot(kGuid, kNorthExit, SceneNumberToTravelEvent(29), EVT_CURSOR_NORTH);
    // The exit gets its event and cursor but stays shut; only the part below the early return,
    // reached once the gun has fired, enables it.
    EnableSpot(kGuid, kNorthExit, false);

    if (!IsGunFired()) {
        SetSpot(kGuid, kGunSpot, kOpenGun, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kGunSpot, 790, 434);
        SetMapInterest(kInterestGun);
        SetSpot(kGuid, kFlockSpot, kFlockComment, EVT_CURSOR_ZOOM_FLIP);
        // Everything after this return belongs to the fired state, so steps needed in both states
        // must stand above it.
        return;
    }
    EnableSpot(kGuid, kFlockSpot, false);
    EnableSpot(kGuid, kGunSpot, false);
    ClearMapInterest(kInterestGun);
    EnableSpot(kGuid, kNorthExit, true);
    // The ward dissolves while the shot plays.
    if (!IsActionRunning(kShotAction)) {
        // If the shot is still running, hiding is left to a later refresh, by event 16012 or by
        // the next start.
        Show(kGuid, 103, false);
        Show(kGuid, 102, false);
    }
}

void cScene27::ShowCollectibles()
{
    // Makes a piece visible, enables its spot and gives it the click event that OnCollectibleClick
    // expects. Pieces already found are never offered, so their windows are not touched here.
    auto offer = [this](int id, int click) {
        Show(kGuid, id, true);
        EnableSpot(kGuid, id, true);
        if (iGUIComponent* piece = Component(id))
            piece->SetClickEvent(click);
    };
    if (!GetSceneBit(kBitPiece1))
        offer(1420, kPiece1Click);
    if (!GetSceneBit(kBitPiece2)) {
        for (int id : {1421, 1422}) {
            Show(kGuid, id, true);
            if (iGUIComponent* part = Component(id))
                part->SetAlpha(1.0f);
        }
        // Starts the wobble chain after 1 to 2 seconds; from then on the handler of kWobble posts
        // the next one itself.
        cEventQueue::Instance().Post(kWobble, nullptr, -1, RandomRange(1.0f, 2.0f));
        Show(kGuid, 1426, false);
        offer(1423, kPiece2Click);
    }
    if (!GetSceneBit(kBitPiece3)) {
        Show(kGuid, 1425, false);
        offer(1424, kPiece3Click);
    }
}

void cScene27::OnCollectibleClick(int eventId, void* data)
{
    // Every event that OnSharedEvent does not know arrives here, so the pointer is only passed on
    // in the click cases; for kWobble it is null.
    auto* window = static_cast<iGUIComponent*>(data);
    switch (eventId) {
    case kPiece1Click:
        SetSceneBit(kBitPiece1, true);
        PostCollectibleFound(window, "1_f.png", 40);
        break;
    case kPiece3Click:
        SetSceneBit(kBitPiece3, true);
        PostCollectibleFound(window, "3_f.png", 40);
        break;
    case kPiece2Click:
        SetSceneBit(kBitPiece2, true);
        // The wobble renews itself without end, so the pending event has to go before the two
        // parts are hidden.
        cEventQueue::Instance().CancelPending(kWobble);
        for (int id : {1421, 1422}) {
            Show(kGuid, id, false);
            if (iGUIComponent* part = Component(id))
                part->SetAlpha(0.0f);
        }
        PostCollectibleFound(window, "2_f.png", 40);
        break;
    case kWobble: {
        const struct {
            int id;
            float angle;
            int x;
            int y;
        } parts[] = {{1421, 0.5f, 818, 63}, {1422, -0.5f, 830, 64}};
        // The two parts turn by the same angle in opposite directions, each about its own pivot in
        // scene pixels. The turn takes 0.5 seconds and the next wobble comes at least 1 second
        // later, so turns do not overlap.
        for (const auto& p : parts)
            if (iGUIComponent* part = Component(p.id))
                if (cGUITransform* tween = part->GetTransform())
                    tween->RotateByAboutPivot(ToScenePoint(p.x, p.y), p.angle, 0.5f, -1, 125, 0.0f);
        cEventQueue::Instance().Post(kWobble, nullptr, -1, RandomRange(1.0f, 3.0f));
        break;
    }
    default:
        break;
    }
}

// The events the close-up objects handle reach them before this handler (the kit offers
// every event to the objects first); what they leave is the location's.
void cScene27::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kOpenClock:
        // The event only opens the close-up; what is clicked inside it is handled by the object
        // itself.
        if (m_bird)
            m_bird->OpenZoom();
        break;
    case kOpenGun:
        if (m_gun)
            m_gun->OpenZoom();
        break;
    case kBirdsVanish:
        BirdsVanish();
        break;
    case kRefresh:
        RefreshScene();
        break;
    case kFirstFlight:
        // A flight event carries the path index in data and the window id in param; the fade-out
        // below needs only the window id.
        StartFirstFlight(data, param);
        break;
    case kFlight:
        StartFlight(data, param);
        break;
    case kFadeOut:
        FadeOutBird(kGuid, param);
        break;
    case kFlockComment:
        ShowComment(NextComment());
        break;
    case kSignpost:
        cSoundEngine::Instance().PlaySfx(kSignpostSound, 1.0f, 0.0f, 0.0f, 0, false);
        ShowComment(L"hint6");
        break;
    case kHiddenFigure:
        CancelAction(kHiddenFigureAction);
        SetSceneBit(kBitHiddenFigure, true);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), "zodod1b.png", 40);
        break;
    case kStartDissolve:
        m_dissolveActive = true;
        // The timer restarts with the flag, because the effect computes its alpha from the time
        // elapsed since this moment.
        m_dissolveTimer.Reset();
        break;
    case kStartSink:
        m_sinkActive = true;
        m_sinkTimer.Reset();
        break;
    case EVT_DIALOG_ENDED:
        Intro().OnDialogueEnded(data);
        break;
    case EVT_ZOOM_CLOSE:
        CloseUpClosed();
        break;
    default:
        OnCollectibleClick(eventId, data);
        break;
    }
}

void cScene27::BirdsVanish()
{
    cEventQueue& queue = cEventQueue::Instance();
    // Each flight posts its own fade-out and successor, so both events must leave the queue. A
    // kFlight left behind would make its bird visible again and fade it back in. This covers the
    // location's events only; the flock in the gun close-up runs on 16021 and 16022.
    for (int id : {kFlight, kFadeOut}) {
        queue.CancelPending(id);
        for (int i = 0; i < 200; ++i)
            queue.Consume(id);
    }
    CancelAction(kPerchedBirdsAction);
    PlayAction(kSkyClearsAction);
    // The fade takes a quarter of a second and only lowers the alpha; the windows themselves are
    // hidden by Start on the next visit.
    auto fade = [this](int id) {
        if (iGUIComponent* bird = Component(kGuid, id))
            if (cGUITransform* tween = bird->GetTransform())
                tween->Fade(1.0f, 0.0f, 0.25f, -1, 0, 0.0f, false);
    };
    for (int id = kFirstBird; id <= kLastBird; ++id)
        fade(id);
    for (int id : kStillBirds)
        fade(id);
}

void cScene27::CloseUpClosed()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Undoes the quarter volume set when the clock was opened. The check keeps this from touching
    // the birds' sound when it no longer plays.
    if (sound.IsSfxPlaying(kBirdsSound))
        sound.SetSfxSoundVolume(kBirdsSound, 1.0f);
    // The close event does not tell which close-up it was, so the sounds of both are stopped.
    sound.StopSfx(kClockTickSound, 0.0f);
    sound.StopSfx(kHumSound, 0.0f);
}

// --- Mesh effects ---

void cScene27::UpdateDissolve()
{
    m_dissolveTimer.Update();
    const float t = m_dissolveTimer.GetElapsed();
    // Falls from 1 at the start through 0 after 1 second to -0.5 after 2.25 seconds, quickly at
    // first and then more slowly.
    const float fall = 1.0f - std::sqrt(std::max(t, 0.0f));
    for (int id : kWardMeshes) {
        iGUIComponent* c = Component(kGuid, id);
        cMesh* mesh = c ? c->AsMesh() : nullptr;
        // A missing window or one that is not a mesh gets resolution 0, which skips its loops.
        const int n = mesh ? mesh->GetResolution() : 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const float u = static_cast<float>(i) / static_cast<float>(n) - 0.5f;
                const float v = static_cast<float>(j) / static_cast<float>(n) - 0.5f;
                // The distance from the middle adds up to 0.5 at a corner, so a hole opens in the
                // centre and spreads outwards. After 1 second the centre is at 0 and the corner
                // still at 0.5; after 2.25 seconds the corner is at 0 as well. The clamp is needed
                // because the sum starts as high as 1.5 and later turns negative.
                const float alpha = std::sqrt(u * u + v * v) / 1.4142135f + fall;
                mesh->SetCellAlpha(i, j, std::clamp(alpha, 0.0f, 1.0f));
            }
    }
    if (t >= kDissolveSeconds)
        m_dissolveActive = false;
}

void cScene27::UpdateSink()
{
    m_sinkTimer.Update();
    const float t = m_sinkTimer.GetElapsed();
    // The 40 pixels are converted on the first sink only and the result is reused after that.
    if (!m_sinkDepthKnown) {
        m_sinkDepth = pixelSizeToWorld(0, 40).y;
        m_sinkDepthKnown = true;
    }
    // The share of the full depth that belongs to this frame: a frame of 0.03 seconds gives 0.03 /
    // 3, a hundredth of the depth or 0.4 pixels.
    const float d = m_sinkDepth * m_sinkTimer.GetDelta() / kSinkSeconds;
    for (int id : kDoorMeshes) {
        iGUIComponent* c = Component(kClockGroup, id);
        cMesh* mesh = c ? c->AsMesh() : nullptr;
        const int n = mesh ? mesh->GetResolution() : 0;
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column) {
                const plat::Vec3 v = mesh->GetVertex(row, column);
                // Vertices move relative to where they are now, so the steps add up over the
                // frames, and starting the effect again would sink the doors further from their
                // current place.
                mesh->SetVertex(row, column, v.x, v.y - d, v.z);
            }
    }
    if (t >= kSinkSeconds)
        m_sinkActive = false;
}

// --- Hints ---

void cScene27::SetHintRows()
{
    auto bit = [this](int b) { return GetSceneBit(b); };
    auto has = [this](int item) { return HasItem(item); };
    // Any one of the three pebbles is enough to point at the way to scene 45.
    auto pebbleWaits = [=] { return has(kRunePebbles[0]) || has(kRunePebbles[1]) || has(kRunePebbles[2]); };
    // True while a perch is still empty and the given cuckoo is in the bag; a filled perch asks
    // for nothing.
    auto cuckooWaits = [=](int cuckooBit, int cuckoo) { return !bit(cuckooBit) && has(cuckoo); };
    auto bothCuckoos = [=] { return bit(kBitCuckoo1) && bit(kBitCuckoo2); };
    // The conditions are kept after this function returns, so they copy the helper lambdas by
    // value; capturing them by reference would leave them pointing at dead locals. The location's
    // rows stand before those of the close-ups.
    SetHints({
        {kGuid, [=] { return !cScene45::IsSolved() && pebbleWaits(); }, ScenePixelHint(1084, 434)},
        {kGuid,
         [=, this] {
             // The clock is worth a hint while a cuckoo can be placed, and again when both are in
             // and the hand has not been taken.
             return cuckooWaits(kBitCuckoo1, kCuckoo) || cuckooWaits(kBitCuckoo2, kCuckoo1) ||
                    (bothCuckoos() && !IsClockHandFound());
         },
         ScenePixelHint(247, 370)},
        {kGuid, [=, this] { return !IsGunFired() && (IsBatteryUsed() || has(kBatteryCharged)); }, ScenePixelHint(790, 434)},
        // Nothing at the location: the close-ups are not asked.
        {kGuid, nullptr, sHintReply::None()},
        {kClockGroup, [=] { return cuckooWaits(kBitCuckoo1, kCuckoo); }, ScenePixelHint(440, 262)},
        {kClockGroup, [=] { return cuckooWaits(kBitCuckoo2, kCuckoo1); }, ScenePixelHint(777, 377)},
        {kClockGroup, [=, this] { return bothCuckoos() && !IsActionRunning(kClockOpensAction) && !IsClockHandFound(); },
         ScenePixelHint(538, 344)},
        {kGunGroup, [=, this] { return !IsBatteryUsed() && has(kBatteryCharged); }, ScenePixelHint(699, 495)},
        {kGunGroup, [this] { return IsBatteryUsed() && !IsGunFired(); }, ScenePixelHint(842, 265)},
    });
}

void cScene27::OnHintRequest()
{
    // While the clock opens the request stays unanswered: the hand is not yet there to take.
    if (!IsGroupActive(kGuid) && IsGroupActive(kClockGroup) && GetSceneBit(kBitCuckoo1) && GetSceneBit(kBitCuckoo2) &&
        IsActionRunning(kClockOpensAction))
        return;
    // During the opening none of the clock's rows would hold: both perches are full and the row
    // for the hand waits for the action to end. Hence the early return above instead of a call
    // with no match.
    cDataDrivenScene::OnHintRequest();
}
