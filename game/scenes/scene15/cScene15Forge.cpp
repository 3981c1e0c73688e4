/*
 * Runs the forge close-up, whose progress lives in item use, scene bits and running actions. Work
 * goes button, ingot, bellows, feather: Refresh derives the next place to offer from the stored
 * state, so click handlers change that state first and call Refresh afterwards. Events enter
 * through OnCloseUpEvent, which hands them to the handlers. The fire is a cycle of its own, in
 * which ToggleSmelting flips kFireOn, Heat sets kHeated and the kCool event clears it again.
 */
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/gui/sWorldRect.h"
#include "game/framework/sceneCoords.h"
#include "game/scenes/scene15/cScene15.h"

namespace {

constexpr int kButtonPlace = 3351;
constexpr int kBellows = 3352;
constexpr int kIngotPlace = 3353;
constexpr int kFeatherPlace = 3354;
constexpr int kButton = 500079;
constexpr int kIngot = 500080;
constexpr int kGoldenFeather = 500071;
constexpr int kPhoenixFeather = 500056;

// Scene-record bits.
constexpr int kIngotMelted = 10;
constexpr int kFeatherMade = 11;
constexpr int kBellowsPulled = 16;
constexpr int kMadeWhileOpen = 17;
constexpr int kHeated = 19;
constexpr int kFireOn = 20;
constexpr int kSeenOpening = 26;

constexpr int kEnable = 190101;
constexpr int kDisable = 190102;
constexpr int kToggle = 190103;
constexpr int kClickForge = 190104;
constexpr int kHeat = 190105;
constexpr int kCool = 190106;
constexpr int kSetIngot = 190107;
constexpr int kPlay116 = 190108;
constexpr int kMakeFeather = 190109;
constexpr int kShowButton = 190110;
constexpr int kHideButton1 = 190112;
constexpr int kHideButton2 = 190113;
constexpr int kClickButtonPlace = 190114;
constexpr int kClickBellows = 190115;
constexpr int kClickIngotPlace = 190117;
constexpr int kClickFeatherPlace = 190118;

} // namespace

void cScene15::Forge::Start()
{
    cScene15* scene = Owner();
    if (!scene)
        return;
    scene->PlayAction(112);
    // Both components get one shared hit area, given by its corners in picture pixels: 1077 - 188
    // = 889 wide and 601 - 91 = 510 high before conversion to scene coordinates.
    const Vec2 topLeft = ToScenePoint(188, 91);
    const Vec2 bottomRight = ToScenePoint(1077, 601);
    const sWorldRect rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    for (int id : {2128, 2104})
        if (iGUIComponent* c = Component(id))
            c->SetHitRect(rect, false);
    // Pulled bellows without a finished feather is a state the player can leave and come back to,
    // so action 207 is started again for it on entry.
    if (GetSceneBit(kBellowsPulled) && !GetSceneBit(kFeatherMade))
        scene->PlayAction(207);
}

void cScene15::Forge::OpenForge()
{
    cScene15* scene = Owner();
    scene->SetMapInterest(6);
    Open();
    // Action 120 plays at the first opening only, because the bit is set along with it; later
    // openings hide 3328 instead.
    if (GetSceneBit(kSeenOpening)) {
        Show(3328, false);
    } else {
        SetSceneBit(kSeenOpening, true);
        scene->PlayAction(120);
    }
}

// Offers one next place, starting from the button's and moving on once the button is used.
// Example: button used, bellows not pulled, ingot not used and no action running gives kIngotPlace
// with kClickIngotPlace and a sparkle at 602, 259. An early return means that no new place is
// offered in this pass.
void cScene15::Forge::Refresh()
{
    cScene15* scene = Owner();
    if (!scene)
        return;
    int spot = kButtonPlace;
    int click = kClickButtonPlace;
    int x = 854;
    int y = 274;
    if (scene->IsItemUsed(kButton)) {
        EnableSpot(kButtonPlace, false);
        Show(kButton, true);
        Show(2116, false);
        // With the golden feather found the forge has nothing left to do, so all four places are
        // closed.
        if (scene->IsItemFound(kGoldenFeather)) {
            for (int id : {kBellows, kButtonPlace, kIngotPlace, kFeatherPlace})
                EnableSpot(id, false);
            return;
        }
        // ClickButtonPlace starts action 204 and then calls Refresh; while that action runs, the
        // pass stops here and offers no further place.
        if (scene->IsActionRunning(204))
            return;
        // The fixed poses are applied only outside action 206, so a Refresh in the middle of it
        // leaves lid, tongs and hammer where they are.
        if (!scene->IsActionRunning(206)) {
            if (iGUIComponent* lid = Component(3320)) {
                lid->SetRotation(0.2f);
                lid->SetPosition(ToScenePoint(797, 191));
            }
            if (iGUIComponent* tongs = Component(2110))
                tongs->SetPosition(ToScenePoint(347, 181));
            if (iGUIComponent* hammer = Component(2111)) {
                hammer->SetPosition(ToScenePoint(622, 199));
                hammer->SetRotation(0.05f);
            }
        }
        if (GetSceneBit(kBellowsPulled)) {
            EnableSpot(kBellows, false);
            if (scene->IsActionRunning(206)) {
                EnableSpot(kFeatherPlace, false);
                Show(2110, true);
                Show(2111, true);
                return;
            }
            spot = kFeatherPlace;
        } else {
            // The bellows can be clicked with or without the ingot; ClickBellows decides between
            // the real pull and a hint.
            SetSpot(kBellows, kClickBellows, EVT_CURSOR_HAND);
            SparkleSpot(kBellows, 854, 274);
            if (scene->IsItemUsed(kIngot)) {
                EnableSpot(kIngotPlace, false);
                Show(kIngot, true);
                if (scene->IsActionRunning(206))
                    EnableSpot(kBellows, false);
                return;
            }
            if (scene->IsActionRunning(206))
                return;
            spot = kIngotPlace;
        }
        click = spot == kIngotPlace ? kClickIngotPlace : kClickFeatherPlace;
        x = 602;
        y = 259;
    }
    // The spot comes back one update later, enabled anew under the cursor.
    SetSpot(spot, click, EVT_CURSOR_GEARS);
    // The last argument carries the spot's id, which the kEnable case of OnCloseUpEvent passes to
    // EnableSpot. The spot must therefore already be set up when the event arrives.
    cEventQueue::Instance().PostDeferred(kEnable, nullptr, spot);
    SparkleSpot(spot, x, y);
    EnableSpot(spot, false);
}

// Flips the fire between on and off. A toggle that arrives while action 109, 110 or 111 runs is
// dropped, not queued, and kFireOn stays as it was.
void cScene15::Forge::ToggleSmelting()
{
    cScene15* scene = Owner();
    if (!scene || scene->IsActionRunning(109) || scene->IsActionRunning(110) || scene->IsActionRunning(111))
        return;
    // A placed ingot that has not been heated yet does not count, so the first lighting plays
    // action 110 alone; Heat sets kIngotMelted afterwards.
    const bool melting = scene->IsItemUsed(kIngot) && GetSceneBit(kIngotMelted);
    if (GetSceneBit(kFireOn)) {
        SetSceneBit(kFireOn, false);
        if (melting) {
            // Actions 113 and 114 are both cancelled before 115 starts, since either may belong to
            // the lit state being left.
            scene->CancelAction(113);
            scene->CancelAction(114);
            scene->PlayAction(115, true);
        }
        scene->PlayAction(111);
    } else {
        SetSceneBit(kFireOn, true);
        if (melting) {
            Show(kIngot, false);
            Show(2106, false);
            Show(2107, true);
            scene->CancelAction(113);
            scene->PlayAction(114, true);
        }
        scene->PlayAction(110);
    }
}

// Runs once per heating: kHeated blocks a second call until the kCool event clears it. An ingot in
// place at that moment is marked as melted, and later heatings leave that bit alone.
void cScene15::Forge::Heat()
{
    cScene15* scene = Owner();
    if (!scene || GetSceneBit(kHeated))
        return;
    SetSceneBit(kHeated, true);
    scene->PlayAction(109);
    scene->PlayAction(118);
    scene->PlayAction(119);
    if (iGUIComponent* glow = Component(3327))
        glow->SetAlpha(1.0f);
    if (scene->IsItemUsed(kIngot) && !GetSceneBit(kIngotMelted))
        SetSceneBit(kIngotMelted, true);
}

void cScene15::Forge::ClickForge()
{
    cScene15* scene = Owner();
    if (scene->IsItemUsed(kButton)) {
        // Clicks are ignored while the fire changes or action 117 plays, so toggles do not pile
        // up.
        for (int action : {109, 110, 111, 117})
            if (scene->IsActionRunning(action))
                return;
        PostEvent(kToggle);
        if (scene->IsItemUsed(kIngot) && !GetSceneBit(kIngotMelted)) {
            // An unmelted ingot gets the heat step 1.2 s after the toggle. In the other case the
            // toggle step follows after the same delay, together with a hint.
            scene->PostStep(kForgeHeatStep, 1.2f);
            return;
        }
        scene->RestartSound(413);
        scene->PostStep(kForgeToggleStep, 1.2f);
        scene->ShowCommentLater(L"hint5", 1.2f);
        return;
    }
    // A negative id is treated as an empty hand. Holding some other item matches neither branch
    // below, so such a click does nothing.
    const int held = scene->HeldItemId();
    if (held == kButton) {
        scene->RestartSound(412);
        scene->UseHeldItem();
        PostEvent(kToggle);
        Refresh();
    } else if (held < 0 && !scene->IsActionRunning(117)) {
        scene->RestartSound(411);
        scene->PlayAction(117);
        scene->ShowCommentLater(L"hint4", 0.5f);
    }
}

// Returns true when the click was dealt with, and false when an item that does not belong here is
// held. OnCloseUpEvent passes the result on to its caller. ClickIngotPlace follows the same rule.
bool cScene15::Forge::ClickButtonPlace()
{
    cScene15* scene = Owner();
    const int held = scene->HeldItemId();
    if (held == kButton) {
        scene->RestartSound(412);
        scene->UseHeldItem();
        scene->PlayAction(204, true);
        Refresh();
        return true;
    }
    if (held >= 0)
        return false;
    scene->RestartSound(411);
    scene->PlayAction(203, true);
    scene->ShowCommentLater(L"hint4", 0.5f);
    return true;
}

bool cScene15::Forge::ClickBellows()
{
    cScene15* scene = Owner();
    if (scene->IsItemUsed(kIngot)) {
        scene->RestartSound(415);
        scene->PlayAction(206, true);
        // Must come before Refresh, which picks its branch for pulled bellows by this bit.
        SetSceneBit(kBellowsPulled, true);
        Refresh();
        // Refresh can return before it reaches the bellows, for example while action 204 runs, so
        // the spot is closed here as well.
        EnableSpot(kBellows, false);
    } else {
        scene->RestartSound(413);
        scene->PlayAction(205, true);
        scene->ShowCommentLater(L"hint5", 1.0f);
    }
    return true;
}

// Places the ingot without touching the fire, unlike SetIngotInCrucible, which also posts a toggle
// and a heat step.
bool cScene15::Forge::ClickIngotPlace()
{
    cScene15* scene = Owner();
    const int held = scene->HeldItemId();
    if (held == kIngot) {
        scene->RestartSound(414);
        scene->UseHeldItem();
        Refresh();
        return true;
    }
    if (held >= 0)
        return false;
    scene->ShowComment(L"hint5");
    return true;
}

// Always reports the click as handled, because a wrong item is sent back here by
// EVT_HELD_ITEM_RETURN along with a hint.
bool cScene15::Forge::ClickFeatherPlace()
{
    cScene15* scene = Owner();
    const int held = scene->HeldItemId();
    if (held == kPhoenixFeather) {
        scene->RestartSound(416);
        // Leaves word for OnBack that the feather was made inside the close-up; MakeFeatherAtForge
        // does not set this bit.
        SetSceneBit(kMadeWhileOpen, true);
        SetSceneBit(kFeatherMade, true);
        scene->UseHeldItem();
        scene->CollectItem(scene->Component(kGuid, kGoldenFeather));
        Refresh();
    } else if (held >= 0) {
        PostEvent(EVT_HELD_ITEM_RETURN);
        scene->ShowComment(L"hint9");
    } else {
        scene->ShowComment(L"hint6");
    }
    return true;
}

void cScene15::Forge::SetIngotInCrucible()
{
    cScene15* scene = Owner();
    const int held = scene->HeldItemId();
    if (held == kIngot) {
        scene->UseHeldItem();
        EnableSpot(2106, false);
        // The ingot's place lies under the crucible: left enabled, the release of this very
        // press would be offered the ingot a second time.
        EnableSpot(kIngotPlace, false);
        Show(kIngot, true);
        // The toggle is posted at once and the heat step 1.2 s later. At the toggle the ingot is
        // not melted yet, so ToggleSmelting skips its melting actions.
        PostEvent(kToggle);
        scene->PostStep(kForgeHeatStep, 1.2f);
        scene->RestartSound(414);
    } else if (held < 0) {
        scene->ShowComment(L"hint5");
    }
}

void cScene15::Forge::MakeFeatherAtForge()
{
    cScene15* scene = Owner();
    const int held = scene->HeldItemId();
    if (held == kPhoenixFeather) {
        scene->UseHeldItem();
        scene->RestartSound(416);
        scene->CollectItem(scene->Component(kGuid, kGoldenFeather));
        SetSceneBit(kFeatherMade, true);
        scene->RefreshLocation();
    } else if (held >= 0) {
        PostEvent(EVT_HELD_ITEM_RETURN);
        scene->ShowComment(L"hint9");
    } else {
        scene->ShowComment(L"hint6");
    }
}

// The bit is cleared before anything else, so one feather leads to one popup close at most.
// Leaving without having made the feather here does nothing.
void cScene15::Forge::OnBack()
{
    cScene15* scene = Owner();
    if (!scene)
        return;
    if (GetSceneBit(kMadeWhileOpen)) {
        SetSceneBit(kMadeWhileOpen, false);
        if (scene->IsItemFound(kGoldenFeather)) {
            scene->RefreshLocation();
            scene->PostPopupClose();
        }
    }
}

bool cScene15::Forge::OnCloseUpEvent(int eventId, void*, int param)
{
    cScene15* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kEnable:
    case kDisable:
        EnableSpot(param, eventId == kEnable);
        return false;
    case kToggle:
        ToggleSmelting();
        return false;
    case kClickForge:
        ClickForge();
        return false;
    case kHeat:
        Heat();
        return false;
    // Clearing kHeated lets Heat run again; the toggle step follows half a second later.
    case kCool:
        SetSceneBit(kHeated, false);
        scene->PostStep(kForgeToggleStep, 0.5f);
        return false;
    case kSetIngot:
        SetIngotInCrucible();
        return false;
    case kPlay116:
        scene->PlayAction(116);
        return false;
    case kMakeFeather:
        MakeFeatherAtForge();
        return false;
    // The button and 2106 are switched as a pair, here and in the two hide cases, by events that
    // come back through kEnable and kDisable above.
    case kShowButton:
        PostEvent(kEnable, 0.0f, kButton);
        PostEvent(kEnable, 0.0f, 2106);
        cEventQueue::Instance().Post(16022, nullptr, 2, 0.0f);
        return false;
    case kHideButton1:
    case kHideButton2:
        PostEvent(kDisable, 0.0f, kButton);
        PostEvent(kDisable, 0.0f, 2106);
        return false;
    case kClickButtonPlace:
        return ClickButtonPlace();
    case kClickBellows:
        return ClickBellows();
    case kClickIngotPlace:
        return ClickIngotPlace();
    case kClickFeatherPlace:
        return ClickFeatherPlace();
    default:
        return false;
    }
}
