/*
 * Runs the scene's main location: it wires hotspots to event ids, reacts to those events and
 * supplies the hint rows. RefreshLocation derives what is shown and clickable from record bits,
 * item states and running actions. Clicks arrive in OnSharedEvent, which changes the record or the
 * bag and then refreshes, or passes control to one of the three close-ups. State must therefore be
 * changed before the refresh that reads it. The forge's delayed steps come in separately through
 * OnStep.
 */
#include "game/scenes/scene15/cScene15.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/sceneCoords.h"
#include "game/state/mathUtils.h"

namespace {

constexpr int kGuid = cScene15::kGuid;

// Scene-record bits.
constexpr int kMazeSolved = 1;
// Set as soon as action 104 is started, so that later refreshes do not start it again.
constexpr int kMazeRewardShown = 6;
constexpr int kFigureTaken = 7;
constexpr int kPodTaken = 8;
constexpr int kFeatherMade = 11;
constexpr int kFruitTaken = 12;
constexpr int kKey1Placed = 13;
constexpr int kKey2Placed = 14;
constexpr int kIntroSeen = 15;
constexpr int kHiddenFigureFound = 18;
constexpr int kFirstFigureFound = 22;
constexpr int kSecondFigureFound = 23;
// The third figure keeps its find apart from the second.
constexpr int kThirdFigureFound = 24;

// Items.
constexpr int kFigureItem = 500070;
constexpr int kFeatherWindow = 500071;
constexpr int kPodItem = 500072;
constexpr int kShrinkWater = 500073;
constexpr int kGreenFruit = 500075;
constexpr int kCrown = 500077;
constexpr int kButton = 500079;
constexpr int kIngot = 500080;
constexpr int kStone1 = 500050;
constexpr int kStone2 = 500059;
constexpr int kStone3 = 500060;
constexpr int kStatueKey1 = 500104;
constexpr int kStatueKey2 = 500105;

// Scene events of its files.
constexpr int kEnable = 16001;
constexpr int kDisable = 16002;
constexpr int kOpenBasket = 16003;
constexpr int kOpenForge = 16004;
constexpr int kFruitPlace = 16006;
constexpr int kTakeFigure = 16007;
constexpr int kTakePod = 16008;
constexpr int kRefresh = 16022;
constexpr int kTakeCrown = 16023;
constexpr int kOpenKeys = 16024;
constexpr int kPlay152 = 16025;
constexpr int kHiddenFigure = 16026;

// Components of the location.
constexpr int kBasketSpot = 170;
constexpr int kForgeSpot = 171;
constexpr int kMazeExit = 172;
constexpr int kFruitSpot = 1501;
constexpr int kExit17 = 1502;
constexpr int kExit16 = 1672;
constexpr int kKeysSpot = 1676;
constexpr int kKeysWheel = 112;
constexpr int kWaterMark = 113;
constexpr int kStatueAnim = 1500;
constexpr int kFigureCover = 3362;
constexpr int kPlacedKey1 = 3338;
constexpr int kPlacedKey2 = 3339;

// Hidden at the start of the scene once the green fruit has been used; until then action 100 plays
// instead.
constexpr int kOvergrowth[] = {120, 121, 122, 132, 123, 124, 125, 126, 1104, 128, 127, 130, 131, 129};

struct sFigure {
    int event;
    int window;
    // A second window that is hidden while the figure is still to be found, or -1 when the figure
    // has none.
    int other;
    int bit;
    const char* picture;
};
constexpr sFigure kFigures[] = {
    {172300, 3364, -1, kFirstFigureFound, "1_f.png"},
    {172301, 3365, 3366, kSecondFigureFound, "2_f.png"},
    {172302, 3367, 3368, kThirdFigureFound, "3_f.png"},
};

// Clears the old frames before adding the new one, so repeated refreshes do not pile them up. A
// null component or one that is not an animated window is ignored.
void SetFrames(iGUIComponent* component, int first, int repeat)
{
    cAnimatedWindowUV2* window = component ? component->AsAnimatedWindowUV2() : nullptr;
    if (!window)
        return;
    window->ClearFrames();
    window->AddFrame(first, repeat);
    window->SetVisible(true);
}

} // namespace

cScene15::cScene15() : cDataDrivenScene(15, kGuid, 2, "data/Scene15/")
{
    SetSceneSounds(406, 417);
    SetAmbience(105043);
    AddDust({kGuid, 190001, 5, 200, 500, 0.1f, 0.15f, 40.0f, 50.0f, 0.25f, -1, -1});
    AddDust({kGuid, 190011, 5, 0, 768, 0.05f, 0.1f, 80.0f, 90.0f, 0.25f, -1, -1});
    SetFootstepSurface(5);
    // The object events of its files: the location's, the basket's, the forge's, the keys'.
    CancelRangeOnRelease(16000, 16027);
    CancelRangeOnRelease(16201, 16204);
    CancelRangeOnRelease(190101, 190118);
    CancelRangeOnRelease(1090101, 1090103);
    SetHintRows();
}

// OnSharedEvent and OnStep use these pointers without a null test, so they must be set before the
// first event arrives.
void cScene15::CreateObjects()
{
    m_basket = AddObject<Basket>();
    m_forge = AddObject<Forge>();
    m_keys = AddObject<Keys>();
}

void cScene15::Start()
{
    cDataDrivenScene::Start();
    RefreshLocation();
    // The fruit was used on an earlier visit, so the overgrowth is simply hidden; the action that
    // follows the use, 106, is not played again.
    if (IsItemUsed(kGreenFruit)) {
        for (int id : kOvergrowth)
            Show(kGuid, id, false);
    } else {
        PlayAction(100);
    }
    if (!GetSceneBit(kIntroSeen))
        PlayAction(202);
    RestoreCollectibles();
}

// Puts out the figures whose bit is still clear. For event 172301 that means hiding 3366 and
// showing 3365 as a clickable window; a figure already found is left as it is.
void cScene15::RestoreCollectibles()
{
    for (const sFigure& f : kFigures) {
        if (GetSceneBit(f.bit))
            continue;
        if (f.other >= 0) {
            Show(kGuid, f.other, false);
            EnableSpot(kGuid, f.other, false);
        }
        Show(kGuid, f.window, true);
        EnableSpot(kGuid, f.window, true);
        if (iGUIComponent* c = Component(f.window))
            c->SetClickEvent(f.event);
    }
}

bool cScene15::KeysComplete() const
{
    // A placed key counts only when its own action, 151 for the second and 150 for the first, has
    // ended, so the bits alone are not enough.
    return GetSceneBit(kKey2Placed) && !IsActionRunning(151) && GetSceneBit(kKey1Placed) && !IsActionRunning(150);
}

// With key 1 settled and action 151 still running for key 2, this is already true while
// KeysComplete is still false.
bool cScene15::CrownOffered() const
{
    return (GetSceneBit(kKey1Placed) && !IsActionRunning(150)) || (GetSceneBit(kKey2Placed) && !IsActionRunning(151));
}

// May run at any time and repeatedly. Most blocks set both the open and the finished case, and
// effects of running actions are left alone until those actions end.
void cScene15::RefreshLocation()
{
    AddHudIgnoreRect(0, 530, 1280, 50);

    if (GetSceneBit(kFruitTaken)) {
        EnableSpot(kGuid, kBasketSpot, false);
    } else {
        SetSpot(kGuid, kBasketSpot, kOpenBasket, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kBasketSpot, 805, 587);
    }

    if (GetSceneBit(kFeatherMade)) {
        EnableSpot(kGuid, kForgeSpot, false);
        ClearMapInterest(6);
    } else {
        SetMapInterest(6);
        SetSpot(kGuid, kForgeSpot, kOpenForge, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kForgeSpot, 779, 223);
    }

    if (iGUIComponent* exit17 = Component(kExit17)) {
        // Closed by default on each pass; it opens again below only when both the water and the
        // fruit have been used and action 106 is over.
        exit17->SetEnabled(false);
        exit17->SetClickEvent(SceneNumberToTravelEvent(17));
        exit17->SetHoverEvent(EVT_CURSOR_NORTHEAST);
    }
    if (iGUIComponent* place = Component(kFruitSpot)) {
        place->SetClickEvent(kFruitPlace);
        place->SetHoverEvent(EVT_CURSOR_GEARS);
        place->SetDragOverEvent(EVT_CURSOR_GEARS);
    }
    if (IsItemUsed(kShrinkWater)) {
        Show(kGuid, kWaterMark, true);
        if (IsItemUsed(kGreenFruit)) {
            ClearMapInterest(4);
            EnableSpot(kGuid, kFruitSpot, false);
            if (!IsActionRunning(106))
                EnableSpot(kGuid, kExit17, true);
        }
    }
    // The fruit's place keeps 6501 as its sparkle window: 5000 + its id.
    SparkleSpot(kGuid, kFruitSpot, 944, 485);

    if (GetSceneBit(kFigureTaken)) {
        EnableSpot(kGuid, kFigureItem, false);
        CancelAction(400);
        Show(kGuid, kFigureCover, false);
    } else {
        SetSpot(kGuid, kFigureItem, kTakeFigure, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kFigureItem, 675, 260);
        PlayAction(400, true);
    }

    if (GetSceneBit(kPodTaken)) {
        EnableSpot(kGuid, kPodItem, false);
        if (IsActionRunning(108))
            CancelAction(108);
    } else {
        SetSpot(kGuid, kPodItem, kTakePod, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kPodItem, 207, 337);
    }

    if (iGUIComponent* maze = Component(kMazeExit)) {
        // Disabled first and enabled again only in the unsolved branch below, so a solved maze
        // cannot be entered from here.
        maze->SetEnabled(false);
        maze->SetClickEvent(SceneNumberToTravelEvent(63));
        maze->SetHoverEvent(EVT_CURSOR_ZOOM);
    }

    if (GetSceneBit(kMazeSolved)) {
        if (GetSceneBit(kMazeRewardShown)) {
            // The four windows stay untouched while action 104 runs and are hidden by the first
            // refresh after it.
            if (!IsActionRunning(104))
                for (int id : {1673, 1674, 1675, 110})
                    Show(kGuid, id, false);
            ClearMapInterest(3);
        } else {
            // The first refresh after the maze is solved plays the reward once. The bit must be
            // set before the posted refresh arrives, or that refresh would restart the sound and
            // the action. The refresh carries param 0, meaning the location, and then takes the
            // branch above.
            RestartSound(417);
            MarkRevealed(16);
            PlayAction(104);
            SetSceneBit(kMazeRewardShown, true);
            cEventQueue::Instance().Post(kRefresh, nullptr, 0, 0.1f);
            SetMapInterest(3);
        }
        SetSpot(kGuid, kExit16, SceneNumberToTravelEvent(16), EVT_CURSOR_NORTHWEST);
    } else {
        EnableSpot(kGuid, kMazeExit, true);
        // One window for each stone already used. The order is crossed: 1674 belongs to kStone3
        // and 1675 to kStone2.
        Show(kGuid, 1673, IsItemUsed(kStone1));
        Show(kGuid, 1674, IsItemUsed(kStone3));
        Show(kGuid, 1675, IsItemUsed(kStone2));
        SparkleSpot(kGuid, kMazeExit, 286, 491);
        SetMapInterest(3);
    }

    // Set on each pass and cleared again below only when both keys are placed, the crown is found
    // and at least one key's action is over.
    SetMapInterest(5);
    if (GetSceneBit(kKey2Placed))
        Show(kGuid, kPlacedKey2, true);
    if (GetSceneBit(kKey1Placed))
        Show(kGuid, kPlacedKey1, true);
    const bool bothKeys = GetSceneBit(kKey1Placed) && GetSceneBit(kKey2Placed);

    // The statue turns for the first key; the keyholes wait for the second, which the player
    // only finds after the crown has opened the way beyond the bridge.
    if (CrownOffered()) {
        // While action 105 runs, the wheel and frame 22 are left alone so that a refresh does not
        // cut into it.
        if (!IsActionRunning(105)) {
            if (iGUIComponent* wheel = Component(kKeysWheel))
                wheel->SetRotationAboutPivot(-1.0f, ToScenePoint(398, 218));
            SetFrames(Component(kStatueAnim), 22, 1);
        }
        if (IsItemFound(kCrown)) {
            EnableSpot(kGuid, kCrown, false);
            // Comes after frame 22 and replaces it, so once the crown is found the statue ends up
            // on frame 23.
            SetFrames(Component(kStatueAnim), 23, 1);
            if (bothKeys)
                ClearMapInterest(5);
        } else {
            SetSpot(kGuid, kCrown, kTakeCrown, EVT_CURSOR_HAND);
            SparkleSpot(kGuid, kCrown, 764, 553);
        }
    }
    if (bothKeys) {
        EnableSpot(kGuid, kKeysSpot, false);
    } else {
        SetSpot(kGuid, kKeysSpot, kOpenKeys, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kKeysSpot, 445, 556);
    }
}

// Handles two cases: holding the green fruit uses it, and an empty hand, a negative id, gives a
// random one of two comments. Holding a different item does nothing.
void cScene15::UseGreenFruitPlace()
{
    const int held = HeldItemId();
    if (held == kGreenFruit) {
        RestartSound(410);
        MarkRevealed(17);
        UseHeldItem();
        // Action 100 is the one Start plays while the fruit is unused, so it is stopped before 106
        // takes over.
        CancelAction(100);
        PlayAction(106);
    } else if (held < 0) {
        RestartSound(406);
        ShowComment(RandomBool() ? L"hint2" : L"hint10");
        SetMapInterest(4);
    }
}

// The data pointer is cast to a component without a check, so the sender of these events must pass
// one. The bit set here is what makes RestoreCollectibles skip the figure next time.
void cScene15::FindCollectible(int eventId, void* data)
{
    for (const sFigure& f : kFigures) {
        if (f.event != eventId)
            continue;
        SetSceneBit(f.bit, true);
        if (f.other >= 0)
            Show(kGuid, f.window, false);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), f.picture, 40);
    }
}

void cScene15::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    // The param names the component to switch, so one pair of events serves all spots of the
    // location.
    case kEnable:
    case kDisable:
        EnableSpot(kGuid, param, eventId == kEnable);
        break;
    case kOpenBasket:
        m_basket->OpenBasket();
        break;
    case kOpenForge:
        m_forge->OpenForge();
        break;
    case kFruitPlace:
        UseGreenFruitPlace();
        break;
    case kTakeFigure:
    case kTakePod:
        // Both the item and its bit must be settled before the refresh, which reads the bit to
        // decide whether the spot is still offered.
        CollectItem(Component(eventId == kTakeFigure ? kFigureItem : kPodItem));
        SetSceneBit(eventId == kTakeFigure ? kFigureTaken : kPodTaken, true);
        RefreshLocation();
        break;
    // The param picks the target: 0 the location, 1 the basket, 2 the forge. Other values are
    // ignored.
    case kRefresh:
        if (param == 0)
            RefreshLocation();
        else if (param == 1)
            m_basket->Refresh();
        else if (param == 2)
            m_forge->Refresh();
        break;
    case kTakeCrown:
        // The crown has no record bit; the refresh asks whether the item is found, so it has to be
        // collected first.
        CollectItem(Component(kCrown));
        RefreshLocation();
        break;
    case kOpenKeys:
        m_keys->OpenKeys();
        break;
    case kPlay152:
        PlayAction(152);
        break;
    case kHiddenFigure:
        CancelAction(208);
        SetSceneBit(kHiddenFigureFound, true);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), "zodod1b.png", 40);
        break;
    case 172300:
    case 172301:
    case 172302:
        FindCollectible(eventId, data);
        break;
    default:
        break;
    }
}

// Other step numbers are ignored.
void cScene15::OnStep(int k, void*, int)
{
    if (k == kForgeToggleStep)
        m_forge->ToggleSmelting();
    else if (k == kForgeHeatStep)
        m_forge->Heat();
}

// --- Hints ---

// The location's rows end in one without a point: with the location in front, no close-up's
// row answers.
void cScene15::SetHintRows()
{
    // Record bits that only the hints read in this function; GetSceneBit takes them like the ones
    // at the top.
    constexpr int kWaterPoured = 4;
    // Chooses the point of the forge hint once button and ingot are used: (600, 257) when set,
    // (848, 270) when clear. That row computes its point through a function because the bit can
    // change after the rows are made.
    constexpr int kBellowsPulled = 16;
    // Moves x left by 128 before making the reply, so at(952, 476) becomes Pixel(824, 476). Points
    // in the rows are written in the same coordinates as the sparkles.
    const auto at = [](int x, int y) { return sHintReply::Pixel(x - 128, y); };
    const auto keyHeld = [this] { return HasItem(kStatueKey1) || HasItem(kStatueKey2); };
    const auto forgeOpen = [this] { return !GetSceneBit(kFeatherMade); };
    // The order of the rows matters. With the fruit in the bag and the water used, the first row
    // points to the fruit's place, although the second row's condition holds too. Helpers are
    // captured by copy, so the rows do not refer to locals of this function.
    SetHints({
        // The basket and the fruit's place.
        {kGuid, [this] { return IsItemUsed(kShrinkWater) && !IsItemUsed(kGreenFruit) && HasItem(kGreenFruit); },
         at(952, 476)},
        {kGuid,
         [this] {
             // Before the water is used, the basket is hinted only if the water has been found;
             // afterwards, until the fruit is used.
             return IsItemUsed(kShrinkWater) ? !IsItemUsed(kGreenFruit) : IsItemFound(kShrinkWater);
         },
         at(805, 587)},
        // The pick-ups and the keys.
        {kGuid, [this] { return !IsItemFound(kFigureItem); }, at(676, 260)},
        {kGuid, [this] { return !IsItemFound(kPodItem); }, at(206, 342)},
        {kGuid, [this] { return (GetSceneBit(kKey1Placed) || GetSceneBit(kKey2Placed)) && !IsItemFound(kCrown); },
         at(764, 553)},
        {kGuid, [this, keyHeld] { return !(GetSceneBit(kKey1Placed) && GetSceneBit(kKey2Placed)) && keyHeld(); },
         at(445, 556)},
        // The forge.
        {kGuid,
         [this] {
             if (GetSceneBit(kFeatherMade))
                 return false;
             // Before the button is used it must have been found; after that the hint waits until
             // the ingot is found or used.
             return IsItemUsed(kButton) ? IsItemUsed(kIngot) || IsItemFound(kIngot) : IsItemFound(kButton);
         },
         at(811, 155)},
        // The maze.
        {kGuid,
         [this] {
             // A stone in the bag is enough. Without one, all three must be in place and the maze
             // unsolved, so two placed stones with the third still unfound give no hint.
             return HasItem(kStone1) || HasItem(kStone2) || HasItem(kStone3) ||
                    (IsItemUsed(kStone1) && IsItemUsed(kStone2) && IsItemUsed(kStone3) && !GetSceneBit(kMazeSolved));
         },
         at(286, 494)},
        {kGuid, nullptr, sHintReply::None()},
        {kBasketGroup,
         [this] {
             // Before the water is poured the hint needs it in the bag; afterwards it lasts until
             // the fruit is taken.
             return GetSceneBit(kWaterPoured) ? !GetSceneBit(kFruitTaken) : HasItem(kShrinkWater);
         },
         at(627, 255)},
        {kKeysGroup, [this, keyHeld] { return keyHeld() && !GetSceneBit(kKey2Placed); }, at(558, 305)},
        {kKeysGroup, [this, keyHeld] { return keyHeld() && !GetSceneBit(kKey1Placed); }, at(558, 140)},
        {kForgeGroup, [this, forgeOpen] { return forgeOpen() && !IsItemUsed(kButton) && IsItemFound(kButton); },
         at(848, 270)},
        {kForgeGroup, [this, forgeOpen] { return forgeOpen() && IsItemUsed(kButton) && IsItemUsed(kIngot); }, {},
         [this, at] { return GetSceneBit(kBellowsPulled) ? at(600, 257) : at(848, 270); }},
        {kForgeGroup, [this, forgeOpen] { return forgeOpen() && IsItemUsed(kButton) && IsItemFound(kIngot); },
         at(600, 257)},
    });
}
