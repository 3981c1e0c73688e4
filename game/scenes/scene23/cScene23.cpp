/*
 * Runs the location of scene 23 from saved progress: scene bits and found items decide which
 * arrival plays, which spots can be clicked and what the map marks as unfinished. Start plays the
 * arrival through Arrive and then calls RefreshScene, which works out the spots and windows again
 * from that progress. Clicks come back as events in OnSharedEvent, which opens the Kids or
 * Workshop close-up, records what was taken and refreshes the location where needed. Scene 22's
 * water and scene 25's gnome also matter here, as they choose the arrival and the comment on
 * offer.
 */
#include "game/scenes/scene23/cScene23.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene22/cScene22.h"
#include "game/scenes/scene25/cScene25.h"

namespace {

constexpr int kGuid = cScene23::kGuid;

// Components of the location.
constexpr int kBehindDust3 = 104;
constexpr int kOpenWayWindow = 106;
constexpr int kBehindFireflies = 142;
constexpr int kBugToyThere = 145;
constexpr int kWorkshopSpot = 147;
constexpr int kExit26 = 148;
constexpr int kScene69Spot = 149;
constexpr int kExit25 = 150;
constexpr int kKidsSpot = 151;
constexpr int kKidsSparkle = 206;
constexpr int kWorkshopSparkle = 207;
constexpr int kPinwheelThere = 212;
constexpr int kBookThere = 213;
constexpr int kPinwheelSpot = 216;
// Runs in parallel with kCommentKeys: spot i posts kComment1 + i, and the handler turns that back
// into key i. The four comment events must therefore stay consecutive and both arrays the same
// length.
constexpr int kCommentSpots[] = {218, 219, 220, 227};
constexpr const wchar_t* kCommentKeys[] = {L"hint1", L"hint2", L"hint3", L"hint4a"};
constexpr int kCollectibleWindow1 = 230;
constexpr int kCollectibleWindow2 = 231;
constexpr int kCollectibleShade2 = 232;

constexpr int kGoto69 = 107663;

// Actions.
constexpr int kActionsOnStart[] = {100, 104};
constexpr int kSecondArrival = 101;
constexpr int kFirstFigureIdle = 102;
constexpr int kPlainArrival = 103;
constexpr int kKidsIdle = 106;
constexpr int kSecondFigureIdle = 109;
constexpr int kFirstArrival = 2000;
constexpr int kSecondArrivalWalk = 2002;
constexpr int kArrivalFallback = 2005;

} // namespace

cScene23::cScene23() : cDataDrivenScene(23, kGuid, 22, "data/Scene23/")
{
    SetSceneSounds(kWorkshopLoop, kMechanismSound);
    SetAmbience(105025);
    AddDust({kGuid, 190001, 5, 0, 400, 0.1f, 0.15f, 24.0f, 30.0f, 0.25f, -1, -1});
    AddDust({kGuid, 190101, 50, 0, 600, 0.03f, 0.05f, 70.0f, 100.0f, 0.45f, kBehindFireflies, -1});
    AddDust({kGuid, 190201, 70, 0, 200, 0.013f, 0.028f, 150.0f, 200.0f, 0.4f, kBehindDust3, -1});
    SetFootstepSurface(4);
    CancelRangeOnRelease(16000, 16020);
    CancelOnRelease(kTakeBugToy);
    // The members are registered while they are still empty; CreateObjects fills the two close-ups
    // and Start fills the fireflies.
    ResetOnRelease(m_kids);
    ResetOnRelease(m_workshop);
    // The fireflies take their pending flights with them; the kids' melody is a second intro.
    ResetOnRelease(m_fireflies);
    EndOnRelease(m_kidsMelody, &cDialogueIntro::OnLeave, eVisitEnd::kFirst);
    SetHintRows();
}

// Defined here, where cVFXFireflySwarm is a complete type, which std::unique_ptr needs in order to
// delete the swarm.
cScene23::~cScene23() = default;

// The first melody's bit is set in Arrive, when the melody is played, so on the visit that plays
// it the bit is still clear here and the sound gets loaded.
void cScene23::Init()
{
    // Each melody plays once in the game; once heard it is not loaded again.
    if (!GetSceneBit(kBitFirstMelody))
        LoadSceneSound(kFirstMelody, "melody18.ogg");
    if (!GetSceneBit(kBitKidsMelody))
        LoadSceneSound(kKidsMelody, "melody19.ogg");
    cDataDrivenScene::Init();
}

void cScene23::CreateObjects()
{
    m_kids = AddObject<Kids>();
    m_workshop = AddObject<Workshop>();
}

void cScene23::Start()
{
    cDataDrivenScene::Start();
    for (int id : kActionsOnStart)
        PlayAction(id);
    Arrive();
    if (!GetSceneBit(kBitBugToy))
        PlayAction(kKidsIdle);
    // The swarm is only configured here. Its windows come into being when the kFireflies event
    // reaches MakeFireflies, and that event is posted only while scene 69 is pending.
    m_fireflies = std::make_unique<cVFXFireflySwarm>();
    const Vec2 home = ToScenePoint(920, 190);
    m_fireflies->SetGroup(kGuid).SetFirstId(kFirstFireflyWindow).SetPosition(home.x, home.y).SetSpread(70).SetCount(
        kFireflyCount);
    if (IsScene69Pending())
        PostEvent(kFireflies);
    ShowCollectibles();
    // Comes last so that the spots reflect the state left by the arrival and the actions above.
    RefreshScene();
}

// Picks one of three arrivals: the water still stands, the water runs and this was seen before, or
// the water runs for the first time. The bits make the melody and the second arrival happen once,
// while the still-water branch is taken again on each visit until scene 22's water runs.
void cScene23::Arrive()
{
    if (!cScene22::IsWaterRunning()) {
        if (!GetSceneBit(kBitFirstMelody)) {
            SetSceneBit(kBitFirstMelody, true);
            Intro().PlayMelody(kFirstMelody);
        }
        PlayAction(kFirstArrival);
        // PlayAction may leave the action not running, so the state is checked right after the
        // call and the fallback is played in its place. The second arrival's walk below is handled
        // the same way.
        if (!IsActionRunning(kFirstArrival))
            PlayAction(kArrivalFallback);
    } else if (GetSceneBit(kBitSecondArrival)) {
        PlayAction(kPlainArrival);
        PlayAction(kArrivalFallback);
    } else {
        PlayAction(kSecondArrival);
        PlayAction(kSecondArrivalWalk);
        if (!IsActionRunning(kSecondArrivalWalk))
            PlayAction(kArrivalFallback);
        // Set only after the branch has been chosen; the next visit with running water then takes
        // the plain arrival.
        SetSceneBit(kBitSecondArrival, true);
    }
}

// True in two separate stretches of the game: until kPinwheel2 is found, and again from finding
// kEnergyBall until kBattery is found. With the pinwheel found and no energy ball yet it is false,
// and finding the ball makes it true again. It needs no scene object, so the hint table can take
// it as a plain function; that is why it calls the global IsItemFound.
bool cScene23::IsScene69Pending()
{
    if (!::IsItemFound(kPinwheel2))
        return true;
    return ::IsItemFound(kEnergyBall) && !::IsItemFound(kBattery);
}

void cScene23::MakeFireflies()
{
    // Create must come before the loop below, which reorders the swarm's windows by id. The ids
    // run from kFirstFireflyWindow for kFireflyCount entries, the same values Start gave the
    // swarm.
    if (m_fireflies)
        m_fireflies->Create();
    cGUIManager* gui = cGUIManager::Instance();
    if (cGUIMenu* menu = gui ? gui->FindGroup(kGuid) : nullptr)
        for (int id = kFirstFireflyWindow; id < kFirstFireflyWindow + kFireflyCount; ++id)
            menu->ReorderComponent(id, kBehindFireflies, false);
    SetSpot(kGuid, kScene69Spot, SceneNumberToTravelEvent(26), EVT_CURSOR_ZOOM);
    if (iGUIComponent* spot = Component(kScene69Spot))
        spot->SetEnterEvent(EVT_UI_SOUND_HOVER);
}

// Leaves one comment spot active and switches off the earlier ones. Spot 0 belongs to the running
// water and is handled apart from the other three.
void cScene23::SetCommentSpots()
{
    const bool waterRuns = cScene22::IsWaterRunning();
    if (waterRuns)
        SetSpot(kGuid, kCommentSpots[0], kComment1, EVT_CURSOR_ZOOM);
    else
        EnableSpot(kGuid, kCommentSpots[0], false);
    // Index of the spot to activate. Still water gives 1, so spot 219 posts kComment1 + 1 and
    // shows hint2. Running water gives 2, and once the gnome has come it gives 3, so spot 227
    // shows hint4a.
    int active = 1;
    if (waterRuns) {
        EnableSpot(kGuid, kCommentSpots[1], false);
        active = 2;
        if (cScene25::HasGnomeComeToWaterfall()) {
            EnableSpot(kGuid, kCommentSpots[2], false);
            active = 3;
        }
    }
    SetSpot(kGuid, kCommentSpots[active], kComment1 + active, EVT_CURSOR_ZOOM);
}

// Can be called again at any time after a change: it reads the bits and items afresh and sets the
// spots to match. Start calls it, and so do the handlers that take the bean and the pinwheel.
void cScene23::RefreshScene()
{
    SetCommentSpots();

    // The kids.
    const bool bugToy = IsItemFound(kBugToy);
    const bool book = IsItemFound(kBook);
    // The close-up stays open to the player until both items are found, while the map marks follow
    // each item on its own. With the bug toy found and the book not, the spot still opens the
    // close-up and only kInterestBook is set.
    if (bugToy && book) {
        EnableSpot(kGuid, kKidsSpot, false);
        ClearMapInterest(kInterestBugToy);
        ClearMapInterest(kInterestBook);
    } else {
        SetSpot(kGuid, kKidsSpot, kOpenKids, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kKidsSparkle, 537, 560);
        bugToy ? ClearMapInterest(kInterestBugToy) : SetMapInterest(kInterestBugToy);
        book ? ClearMapInterest(kInterestBook) : SetMapInterest(kInterestBook);
    }
    const bool bugToyTaken = GetSceneBit(kBitBugToy);
    Show(kGuid, kBugToyThere, !bugToyTaken);
    // Must follow the block above, which calls SparkleSpot whenever either item is missing. Once
    // the bug toy is taken the sparkle is switched off, even if the book still keeps the spot
    // clickable.
    EnableSpot(kGuid, kKidsSparkle, !bugToyTaken);

    // The workshop, and once it is done the way to scene 24.
    const bool doorOpen = GetSceneBit(kBitDoorOpen);
    const bool recipePart = GetSceneBit(kBitRecipePart);
    // All three conditions are needed before the spot changes from opening the close-up to
    // travelling to scene 24. With the door open and the recipe part taken but no bean, both map
    // marks are cleared and the click still opens the workshop.
    if (doorOpen && recipePart && IsItemFound(kMagicBean)) {
        EnableSpot(kGuid, kWorkshopSparkle, false);
        Show(kGuid, kOpenWayWindow, true);
        SetSpot(kGuid, kWorkshopSpot, SceneNumberToTravelEvent(24), EVT_CURSOR_NORTHWEST);
        ClearMapInterest(kInterestDoor);
        ClearMapInterest(kInterestRecipePart);
    } else {
        SetSpot(kGuid, kWorkshopSpot, kOpenWorkshop, EVT_CURSOR_ZOOM);
        EnableSpot(kGuid, kWorkshopSparkle, true);
        SparkleSpot(kGuid, kWorkshopSparkle, 334, 148);
        doorOpen ? ClearMapInterest(kInterestDoor) : SetMapInterest(kInterestDoor);
        recipePart ? ClearMapInterest(kInterestRecipePart) : SetMapInterest(kInterestRecipePart);
    }

    SetSpot(kGuid, kExit26, SceneNumberToTravelEvent(26), EVT_CURSOR_NORTH);
    SetSpot(kGuid, kExit25, SceneNumberToTravelEvent(25), EVT_CURSOR_NORTHEAST);

    if (IsItemFound(kPinwheel1)) {
        EnableSpot(kGuid, kPinwheelSpot, false);
        Show(kGuid, kPinwheelThere, false);
        ClearMapInterest(kInterestPinwheel);
    } else {
        SetSpot(kGuid, kPinwheelSpot, kTakePinwheel, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kPinwheelSpot, 171, 396);
        SetMapInterest(kInterestPinwheel);
    }
    if (book)
        Show(kGuid, kBookThere, false);

    if (IsScene69Pending()) {
        SetSpot(kGuid, kScene69Spot, kGoto69, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kScene69Spot, 922, 219);
        SetMapInterest(kInterestScene69);
    } else {
        EnableSpot(kGuid, kScene69Spot, false);
        ClearMapInterest(kInterestScene69);
    }
}

void cScene23::ShowCollectibles()
{
    // Makes a window visible and clickable with its own event; an id with no component is skipped.
    auto offer = [this](int id, int click) {
        if (iGUIComponent* c = Component(id)) {
            c->SetVisible(true);
            c->SetEnabled(true);
            c->SetClickEvent(click);
        }
    };
    if (!GetSceneBit(kBitCollectible1))
        offer(kCollectibleWindow1, kCollectible1);
    if (!GetSceneBit(kBitCollectible2)) {
        // The shade is hidden and disabled only while the second collectible is still to be found.
        Show(kGuid, kCollectibleShade2, false);
        EnableSpot(kGuid, kCollectibleShade2, false);
        offer(kCollectibleWindow2, kCollectible2);
    }
}

// Receives every event OnSharedEvent does not recognise, so ids other than the two collectibles
// must fall through without effect. The bit is what keeps ShowCollectibles from offering the piece
// on the next visit.
void cScene23::OnCollectibleClick(int eventId, void* data)
{
    auto* window = static_cast<iGUIComponent*>(data);
    if (eventId == kCollectible1) {
        SetSceneBit(kBitCollectible1, true);
        PostCollectibleFound(window, "1_f.png", 40);
    } else if (eventId == kCollectible2) {
        SetSceneBit(kBitCollectible2, true);
        Show(kGuid, kCollectibleWindow2, false);
        PostCollectibleFound(window, "2_f.png", 40);
    }
}

// The end of a dialogue does not say which melody it concerns, so both intros are told.
void cScene23::StopMelodies()
{
    Intro().OnDialogueEnded();
    m_kidsMelody.OnDialogueEnded();
}

void cScene23::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kOpenKids:
        if (m_kids)
            m_kids->OpenZoom();
        break;
    case kOpenWorkshop:
        if (m_workshop)
            m_workshop->OpenZoom();
        break;
    case kFirstFigure:
    // For these events data carries the figure's window. The idle action is cancelled before the
    // find is announced.
    case kSecondFigure: {
        const bool first = eventId == kFirstFigure;
        CancelAction(first ? kFirstFigureIdle : kSecondFigureIdle);
        SetSceneBit(first ? kBitFirstFigure : kBitSecondFigure, true);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), first ? "zodod_2.png" : "zodod1b.png", 40);
        break;
    }
    case kTakeBean:
        // The item id doubles as the id of the component to collect. The workshop is refreshed as
        // well as the location, because the bean belongs to both: it lies in the close-up and
        // helps decide where the workshop spot leads.
        CollectItem(Component(kMagicBean));
        RefreshScene();
        if (m_workshop)
            m_workshop->Refresh();
        break;
    case kTakePinwheel:
        CollectItem(Component(kPinwheel1));
        RefreshScene();
        break;
    case kFireflies:
        MakeFireflies();
        break;
    case EVT_DIALOG_ENDED:
        StopMelodies();
        break;
    case EVT_SCENE_SOUND_STOPPED:
        // The first melody's end reaches the kit's intro before this handler.
        m_kidsMelody.OnSceneSoundStopped(param);
        break;
    default:
        // The range check guards the index into kCommentKeys; anything outside it goes on to the
        // collectibles.
        if (eventId >= kComment1 && eventId <= kComment4)
            ShowComment(kCommentKeys[eventId - kComment1]);
        else
            OnCollectibleClick(eventId, data);
        break;
    }
}

// --- Hints ---

void cScene23::SetHintRows()
{
    auto bit = [this](int b) { return GetSceneBit(b); };
    auto found = [this](int item) { return IsItemFound(item); };
    // The door deserves a hint only when the player already has the part for it: closed door and
    // part found gives true, closed door without the part gives false. The lambdas capture by
    // value because they outlive this method and its local helpers.
    auto doorPartWaits = [=] { return !bit(kBitDoorOpen) && found(kDoorPart); };
    SetHints({
        {kGuid, [=] { return !bit(kBitBugToy); }, {}, KeptAtScenePixel(506, 591)},
        {kGuid, [=] { return !found(kPinwheel1); }, ScenePixelHint(171, 396)},
        {kGuid, [=] { return !found(kBook); }, ScenePixelHint(627, 594)},
        {kGuid, IsScene69Pending, ScenePixelHint(922, 221)},
        {kGuid, [=] { return !bit(kBitRecipePart) || doorPartWaits() || !found(kMagicBean); }, ScenePixelHint(335, 150)},
        // Nothing at the location: the close-ups are not asked.
        {kGuid, nullptr, sHintReply::None()},
        {kKidsGroup, [=] { return !bit(kBitBugToy); }, ScenePixelHint(599, 437)},
        {kKidsGroup, [=] { return !found(kBook); }, ScenePixelHint(901, 505)},
        {kWorkshopGroup, [=] { return !bit(kBitRecipePart); }, ScenePixelHint(402, 259)},
        {kWorkshopGroup, doorPartWaits, ScenePixelHint(649, 323)},
        {kWorkshopGroup, [=] { return !found(kMagicBean); }, ScenePixelHint(869, 310)},
    });
}
