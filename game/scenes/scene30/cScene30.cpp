/*
 * Runs a location whose windows are addressed by id: a statue that takes stars, an umbrella to
 * collect, two comment spots, a hidden piece and a set of floating windows. RefreshScene derives
 * the spots, lights and sparkles from the stored items and bits, so it can be run again after a
 * change. Clicks and timers both arrive in OnSharedEvent, which passes them on. Each float queues
 * its own next round, so Start sets the loops going once and Stop has to cancel them.
 */
#include "game/scenes/scene30/cScene30.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/mathUtils.h"
#include "game/scenekit/sceneHintPixels.h"

#include <cmath>

namespace {

constexpr int kGuid = cScene30::kGuid;
constexpr int kParentScene = 34;
constexpr int kAmbience = 105091;
constexpr int kFootsteps = 0;

// Components of the location.
constexpr int kStatueSpot = 166;
constexpr int kUmbrellaSpot = 167;
constexpr int kUmbrellaPictures[] = {164, 165};
constexpr int kCommentSpot = 171;
constexpr int kFlashSpot = 214;
constexpr int kFlash = 215;
constexpr int kStickInStatue = 209;
// The lights that each filled socket turns on (sockets 1, 2, 3), and the ones lit only once
// the statue is whole.
constexpr int kSocketLights[] = {202, 206, 204};
constexpr int kOtherLights[] = {201, 203, 205, 207};
constexpr int kPiece = 226;
// Shown in place of the piece; ShowCollectible hides it as it reveals the piece.
constexpr int kPieceCover = 227;
constexpr int kPieceClick = 172300;

// Map interests of record 30.
constexpr int kInterestStatue = 0;
constexpr int kInterestUmbrella = 1;

// Scene points of the sparkles and hints.
constexpr int kStatueSparkleX = 600;
constexpr int kStatueSparkleY = 358;
constexpr int kStatueHintX = 600;
constexpr int kStatueHintY = 361;
constexpr int kUmbrellaX = 532;
constexpr int kUmbrellaY = 584;

// The floating pairs: event, first window, second window.
struct sPair {
    int event;
    int first;
    int second;
};
// The first number is both the event that drives the pair and the key Float looks it up by. An
// event without a row here moves nothing and isn't queued again.
constexpr sPair kPairs[] = {
    {16004, 157, 158}, {16005, 154, 155}, {16006, 151, 152}, {16007, 148, 149}, {16008, 159, 160},
};
// The pairs Start sets floating; 16007 waits for the scene files.
constexpr int kStartedPairs[] = {16004, 16005, 16006, 16008};
// Queued by the scene files; Stop drops it with the floats.
constexpr int kEvtFilesStep = 16002;
// This pair moves differently: each window gets an offset of its own, the offsets are smaller, and
// a round lasts from 5 up to 9 seconds instead of 6.
constexpr int kOddPairEvent = 16008;

constexpr int kFloatEasing = 125;
constexpr float kFloatPause = 0.5f;
constexpr float kFlashSeconds = 1.0f;

constexpr int kIntroAction = 102;

} // namespace

// Clearing m_homeKnown on release makes the next visit learn the windows' home places afresh.
// m_home itself needs no reset, because a slot is read only when its flag is set.
cScene30::cScene30() : cDataDrivenScene(30, kGuid, kParentScene, "data/Scene30/")
{
    SetSceneSounds(kCommentSound, kActivationSound);
    SetAmbience(kAmbience);
    SetFootstepSurface(kFootsteps);
    CancelRangeOnRelease(16000, kEvtLastObjectEvent);
    ResetOnRelease(m_statue);
    ResetOnRelease(m_homeKnown);
    SetHintRows();
}

void cScene30::CreateObjects()
{
    m_statue = AddObject<Statue>();
}

// The base class starts first, since the steps after it work on the location's windows.
void cScene30::Start()
{
    cDataDrivenScene::Start();
    SetBackTarget();
    RefreshScene();
    StartFloats();
    if (!GetSceneBit(kBitIntroSeen))
        PlayAction(kIntroAction);
    ShowCollectible();
}

void cScene30::SetBackTarget()
{
    PostLocationMode(SceneNumberToTravelEvent(kParentScene));
}

// The float events queue themselves again, so they would go on firing after the scene has ended.
// They are cancelled before the base class stops.
void cScene30::Stop()
{
    CancelEventsById(kEvtFloat, 40);
    for (const sPair& pair : kPairs)
        CancelEventsById(pair.event, 10);
    CancelEventsById(kEvtFilesStep, 10);
    cDataDrivenScene::Stop();
}

// --- State ---

bool cScene30::AreAllStarsUsed() const
{
    for (int star : kStars)
        if (!IsItemUsed(star))
            return false;
    return true;
}

// Looks at stars in the inventory, while AreAllStarsUsed looks at stars already placed. Both are
// false as long as no star is held and at least one is still to be placed.
bool cScene30::HasAnyStar() const
{
    for (int star : kStars)
        if (HasItem(star))
            return true;
    return false;
}

// Sockets count from 0 and their bits lie side by side, so socket 2 reads kBitSocket1 + 2.
bool cScene30::IsSocketFilled(int socket) const
{
    return GetSceneBit(kBitSocket1 + socket);
}

// --- Refresh ---

void cScene30::RefreshScene()
{
    if (!IsItemFound(kPowerStick)) {
        SetSpot(kGuid, kStatueSpot, kEvtOpenStatue, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kStatueSpot, kStatueSparkleX, kStatueSparkleY);
        SetMapInterest(kInterestStatue);
        Show(kGuid, kStickInStatue, true);
        // A whole statue lights everything. Before that only the filled sockets shine: with just
        // socket 0 filled, 202 is shown and 206 and 204 are hidden. The other lights are only ever
        // switched on here, never off.
        const bool whole = AreAllStarsUsed();
        for (int id : kOtherLights)
            if (whole)
                Show(kGuid, id, true);
        for (int socket = 0; socket < 3; ++socket)
            Show(kGuid, kSocketLights[socket], whole || IsSocketFilled(socket));
    } else {
        Show(kGuid, kStickInStatue, false);
        for (int id : kOtherLights)
            Show(kGuid, id, true);
        for (int id : kSocketLights)
            Show(kGuid, id, true);
        EnableSpot(kGuid, kStatueSpot, false);
        ClearMapInterest(kInterestStatue);
    }

    if (IsItemFound(kUmbrella)) {
        for (int id : kUmbrellaPictures)
            Show(kGuid, id, false);
        EnableSpot(kGuid, kUmbrellaSpot, false);
        ClearMapInterest(kInterestUmbrella);
    } else {
        SetSpot(kGuid, kUmbrellaSpot, kEvtUmbrella, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kUmbrellaSpot, kUmbrellaX, kUmbrellaY);
        SetMapInterest(kInterestUmbrella);
    }

    SetSpot(kGuid, kCommentSpot, kEvtComment, EVT_CURSOR_ZOOM);
    SetSpot(kGuid, kFlashSpot, kEvtFlashComment, EVT_CURSOR_ZOOM);
    // A refresh within the second after the comment keeps the spot resting.
    if (cEventQueue::Instance().IsPending(kEvtFlashComment))
        EnableSpot(kGuid, kFlashSpot, false);
}

void cScene30::ShowCollectible()
{
    if (GetSceneBit(kBitPiece))
        return;
    Show(kGuid, kPieceCover, false);
    Show(kGuid, kPiece, true);
    EnableSpot(kGuid, kPiece, true);
    if (iGUIComponent* c = Component(kPiece))
        c->SetClickEvent(kPieceClick);
}

// Receives whatever event OnSharedEvent doesn't know, so it must check the id itself. The data is
// the clicked component, needed for the found effect. Setting the bit keeps ShowCollectible from
// offering the piece again.
void cScene30::OnCollectibleClick(int eventId, void* data)
{
    if (eventId != kPieceClick || !data)
        return;
    SetSceneBit(kBitPiece, true);
    PostCollectibleFound(static_cast<iGUIComponent*>(data), "1_f.png", 40);
}

// --- Events ---

void cScene30::OnSharedEvent(int eventId, void* data, int param)
{
    if (eventId == kEvtFloat || (eventId >= kEvtFloatPairFirst && eventId <= kEvtFloatPairLast)) {
        Float(eventId, param);
        return;
    }
    switch (eventId) {
    case kEvtOpenStatue:
        if (m_statue)
            m_statue->Open();
        break;
    case kEvtUmbrella:
        // The refresh has to follow the pick-up, because it decides by IsItemFound whether to hide
        // the umbrella's pictures and close its spot.
        CollectItem(Component(kUmbrella));
        RefreshScene();
        break;
    case kEvtComment:
        ShowComment(L"hint0");
        break;
    case kEvtFlashComment:
        FlashComment(param);
        break;
    default:
        OnCollectibleClick(eventId, data);
        break;
    }
}

// One event plays two parts. With -1 it is the click: sound, comment and flash, and the spot is
// disabled so that further clicks can't pile up. The click queues the same event with 0 a second
// later, and that call only enables the spot again.
void cScene30::FlashComment(int param)
{
    if (param != -1) {
        EnableSpot(kGuid, kFlashSpot, true);
        return;
    }
    RestartSound(kCommentSound);
    ShowComment(L"hint2");
    EnableSpot(kGuid, kFlashSpot, false);
    cEventQueue::Instance().Post(kEvtFlashComment, nullptr, 0, kFlashSeconds);
    FadeComponent(Component(kFlash), 0.0f, 0.5f, kFlashSeconds, -1, kFloatEasing);
}

// --- Floats ---

void cScene30::StartFloats()
{
    // Each post starts a loop that renews itself, so calling this twice would double the loops. A
    // single float carries its window id as the parameter; a pair carries -1 and is known by its
    // event.
    cEventQueue& queue = cEventQueue::Instance();
    for (int id = kFirstFloat; id <= kLastFloat; ++id)
        queue.Post(kEvtFloat, nullptr, id, 0.0f);
    for (int event : kStartedPairs)
        queue.Post(event, nullptr, -1, 0.0f);
}

// Picks a random pixel shift. If RandomUpTo gives 5, aw is 7, and a RandomUnit of 0.5 makes dx
// int(-3.5) = -3; the cast drops the fraction, so small draws give no shift at all. A negative
// range can turn the direction: a draw of -4 makes aw -2, and 0.75 of that gives dx = 1.
Vec2 cScene30::FloatOffset(float rangeX, float rangeY)
{
    const float aw = 2.0f + RandomUpTo(rangeX);
    const float ah = 2.0f + RandomUpTo(rangeY);
    const int dx = static_cast<int>(-(RandomUnit() * aw));
    const int dy = static_cast<int>(-(RandomUnit() * ah));
    return pixelSizeToWorld(dx, dy);
}

void cScene30::Float(int eventId, int param)
{
    if (eventId == kEvtFloat && param == -1)
        return;
    const float seconds = 5.0f + RandomUpTo(eventId == kOddPairEvent ? 4.0f : 1.0f);
    bool floated = false;
    if (eventId == kEvtFloat) {
        // A missing window ends its loop here, as nothing is queued again.
        if (!Component(param))
            return;
        FloatWindow(param, FloatOffset(8.0f, 8.0f), seconds);
        floated = true;
    } else {
        for (const sPair& pair : kPairs) {
            if (pair.event != eventId)
                continue;
            // Ordinary pairs use one offset for both windows and so move as a unit. The odd pair
            // draws twice, with a negative x range for the second window, so its halves can part.
            const Vec2 first = eventId == kOddPairEvent ? FloatOffset(4.0f, 4.0f) : FloatOffset(8.0f, 8.0f);
            const Vec2 second = eventId == kOddPairEvent ? FloatOffset(-4.0f, 4.0f) : first;
            FloatWindow(pair.first, first, seconds);
            FloatWindow(pair.second, second, seconds);
            floated = true;
        }
    }
    // The next round waits until the move is over plus the pause: a move of 5.6 seconds is
    // followed by the next after 6.1.
    if (floated)
        cEventQueue::Instance().Post(eventId, nullptr, eventId == kEvtFloat ? param : -1, seconds + kFloatPause);
}

// The first float of a window in the tracked range stores its place as home, and later ones start
// from there, not from where the window happens to be. Otherwise the random shifts would add up
// and the window would wander off. Ids outside the range start from their current place.
void cScene30::FloatWindow(int id, Vec2 offset, float seconds)
{
    iGUIComponent* c = Component(id);
    cGUITransform* t = TransformOf(c);
    if (!t)
        return;
    t->StopAll();
    Vec2 from = *c->GetPosition();
    if (id >= kFirstFloat && id <= kLastFloatingWindow) {
        const auto slot = static_cast<std::size_t>(id - kFirstFloat);
        if (m_homeKnown[slot])
            from = m_home[slot];
        m_home[slot] = from;
        m_homeKnown[slot] = true;
    }
    t->Move(from, from + offset, seconds, -1, kFloatEasing, false, 0.0f);
}

// --- Hints ---

void cScene30::SetHintRows()
{
    auto found = [this](int item) { return IsItemFound(item); };
    // Used stars count too: once all are placed the statue still has to be visited for the stick.
    // The row before this one already covers the stick being found.
    auto starsToPlace = [this] { return AreAllStarsUsed() || HasAnyStar(); };
    std::vector<sHint> rows = {
        {kGuid, [=] { return !found(kUmbrella); }, ScenePixelHint(kUmbrellaX, kUmbrellaY)},
        {kGuid, [=] { return found(kPowerStick); }, sHintReply::None()},
        {kGuid, starsToPlace, ScenePixelHint(kStatueHintX, kStatueHintY)},
        {kGuid, nullptr, sHintReply::None()},
        {kStatueGroup, [=] { return found(kPowerStick); }, sHintReply::None()},
        {kStatueGroup, [this] { return AreAllStarsUsed(); }, ScenePixelHint(636, 277)},
        {kStatueGroup, [this] { return !HasAnyStar(); }, sHintReply::None()},
    };
    // One point per socket, in socket order. These rows come after the one for having no star in
    // hand, and each captures its socket by value because the condition outlives the loop.
    static constexpr int kSocketHints[3][2] = {{459, 217}, {448, 401}, {845, 303}};
    for (int socket = 0; socket < 3; ++socket)
        rows.push_back({kStatueGroup, [this, socket] { return !IsSocketFilled(socket); },
                        ScenePixelHint(kSocketHints[socket][0], kSocketHints[socket][1])});
    SetHints(std::move(rows));
}
