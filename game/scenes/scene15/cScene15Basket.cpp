/*
 * Runs the basket close-up in two stages, water first and fruit second. Refresh works out the
 * active spot and the visible picture from item state and scene bits, and the two click events
 * change that state and then call Refresh again. The close-up keeps no progress of its own.
 */
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "game/scenes/scene15/cScene15.h"

namespace {

constexpr int kWaterPlace = 1648;
constexpr int kFruit = 1503;
constexpr int kFullBasket = 145;
constexpr int kEmptyBasket = 146;
constexpr int kShrinkWater = 500073;
constexpr int kGreenFruit = 500075;
constexpr int kWaterPoured = 4;
constexpr int kFruitTaken = 12;

constexpr int kEnable = 16201;
constexpr int kDisable = 16202;
constexpr int kClickPlace = 16203;
constexpr int kClickFruit = 16204;

} // namespace

void cScene15::Basket::OpenBasket()
{
    if (cScene15* scene = Owner())
        scene->SetMapInterest(4);
    Open();
}

void cScene15::Basket::Refresh()
{
    cScene15* scene = Owner();
    if (!scene)
        return;
    // Until the water item is used, the early return keeps the fruit's spot and the pictures
    // untouched.
    if (!scene->IsItemUsed(kShrinkWater)) {
        SetSpot(kWaterPlace, kClickPlace, EVT_CURSOR_GEARS);
        SparkleSpot(kWaterPlace, 632, 258);
        return;
    }
    EnableSpot(kWaterPlace, false);
    SetSpot(kFruit, kClickFruit, EVT_CURSOR_HAND);
    SparkleSpot(kFruit, 632, 258);
    if (scene->IsItemFound(kGreenFruit)) {
        EnableSpot(kFruit, false);
    } else if (!GetSceneBit(kWaterPoured)) {
        // Set before action 107 starts, so a later pass skips this branch and reaches the pictures
        // below; otherwise each Refresh would start the action again until the fruit is found.
        SetSceneBit(kWaterPoured, true);
        scene->PlayAction(107);
        scene->RefreshLocation();
        return;
    }
    Show(kFullBasket, true);
    Show(kEmptyBasket, false);
}

void cScene15::Basket::OnBack()
{
    cScene15* scene = Owner();
    if (!scene)
        return;
    Close();
}

bool cScene15::Basket::OnCloseUpEvent(int eventId, void*, int param)
{
    cScene15* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kEnable:
    case kDisable:
        EnableSpot(param, eventId == kEnable);
        break;
    case kClickPlace:
        if (UseHeldItemHere(kShrinkWater, 409, L"hint1"))
            Refresh();
        break;
    case kClickFruit:
        scene->CollectItem(Component(kGreenFruit));
        SetSceneBit(kFruitTaken, true);
        Refresh();
        scene->RefreshLocation();
        break;
    default:
        break;
    }
    return false;
}
