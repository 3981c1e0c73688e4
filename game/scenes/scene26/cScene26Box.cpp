// The box close-up: three flower keys free the lock's arms; with the sickle gone too the box
// opens and gives the gauge.
#include "game/scenes/scene26/cScene26.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/sceneUtils.h"

namespace {

constexpr int kKeySound = 422;
constexpr int kOpenSound = 424;
constexpr int kReplay = 1;
constexpr int kLightWindow = 316;
constexpr int kLockedDoor = 308;
constexpr int kOpenedDoor = 309;

// One row per key item: the item to hold, the bit that records it, and the box ids of its flower
// picture, the off-screen hotlink with its slot's sparkle, and its lock arm. Flower and arm ids
// follow the order of images in BuildBox, so adding an image there shifts them.
struct sKey {
    int item;
    int bit;
    int flower;
    int anchor;
    int arm;
};

constexpr sKey kKeys[] = {
    {cScene26::kMetalTulip, cScene26::kBitTulipIn, 312, 4811, 302},
    {cScene26::kWagonKey, cScene26::kBitWagonKeyIn, 310, 4809, 304},
    {cScene26::kWoodenRose, cScene26::kBitRoseIn, 311, 4810, 303},
};

} // namespace

// Returns true when k is a box step, false otherwise. In the animated steps a param of kReplay
// restores a finished state with zero durations; the two pick-ups hand param on to CollectItem
// instead. A key used on the lock goes through UseLock, which posts FlowerIn, SlideArm and
// TestLock in that order.
bool cScene26::OnBoxStep(int k, void* data, int param)
{
    switch (k) {
    // No lock test is posted here, so with the three keys already in, the door waits for a later
    // test.
    case kSickleTaken:
        m_sickleTakenThisVisit = true;
        SetBit(kBitSickleTaken);
        Show(kMain, 119, false);
        CollectItem(static_cast<iGUIComponent*>(data), param);
        return true;
    case kLockClick:
        UseLock();
        return true;
    case kFlowerIn:
        FlowerIn(data, param == kReplay);
        return true;
    case kArmSlide:
        SlideArm(data, param == kReplay);
        return true;
    case kLockTest:
        TestLock(data, param);
        return true;
    case kFlowersGlow:
        for (int id : {313, 314, 315})
            FadeComponent(Component(kBox, id), 0.0f, 1.0f, 1.2f, -1, 125);
        return true;
    case kDoorOpens:
        OpenDoor(data, param);
        return true;
    case kDoorOpenedIn:
        DoorOpenedIn(param);
        return true;
    case kGaugeReady:
        GaugeReady();
        return true;
    case kGaugeTaken:
        SetBit(kBitGaugeTaken);
        ClearMapInterest(kInterestBox);
        CollectItem(static_cast<iGUIComponent*>(data), param);
        CloseCloseUp();
        // With the gauge gone the box's spot in the main view is switched off, so it no longer
        // leads back here.
        Enable(kMain, 4807, false);
        Show(kMain, 121, false);
        return true;
    case kBoxLightUp:
        BoxLight(true);
        return true;
    case kBoxLightDown:
        BoxLight(false);
        return true;
    default:
        return false;
    }
}

void cScene26::UseLock()
{
    const int held = HeldItemId();
    for (const sKey& key : kKeys) {
        if (held != key.item)
            continue;
        RestartSound(kKeySound);
        // Set before the steps are posted, because FlowerIn and TestLock read the bit when they
        // run.
        SetBit(key.bit);
        UseHeldItem();
        PostStep(kFlowerIn, 0.0f, -1, Component(kBox, key.flower));
        Enable(kBox, key.anchor, false);
        // The slide starts at 0.1 s and lasts 0.7 s, so the test at 0.8 s comes as the arm stops.
        PostStep(kArmSlide, 0.1f, -1, Component(kBox, key.arm));
        PostStep(kLockTest, 0.8f);
        return;
    }
    ShowComment(L"hint7");
}

void cScene26::FlowerIn(void* data, bool replay)
{
    iGUIComponent* flower = static_cast<iGUIComponent*>(data);
    if (!flower) {
        ReportMissingData(__LINE__);
        return;
    }
    flower->SetAlpha(0.0f);
    flower->SetVisible(true);
    FadeComponent(flower, 0.0f, 1.0f, replay ? 0.0f : 0.1f);
    // Once the three bits are set there is nothing left to insert, and the lock's hotlink stops
    // taking clicks.
    if (GetBit(kBitTulipIn) && GetBit(kBitWagonKeyIn) && GetBit(kBitRoseIn))
        Enable(kBox, 4808, false);
}

void cScene26::SlideArm(void* data, bool replay)
{
    iGUIComponent* arm = static_cast<iGUIComponent*>(data);
    if (!arm) {
        ReportMissingData(__LINE__);
        return;
    }
    // The target is relative to where the arm stands now, so a second run for the same arm would
    // push it one step further.
    const Vec2 from = *arm->GetPosition();
    if (cGUITransform* t = arm->GetTransform())
        t->Move(from, from + m_armStep, replay ? 0.0f : 0.7f, -1, 104, false, 0.0f);
}

void cScene26::TestLock(void* data, int param)
{
    if (!GetBit(kBitSickleTaken) || !GetBit(kBitTulipIn) || !GetBit(kBitWagonKeyIn) || !GetBit(kBitRoseIn))
        return;
    // The door opens once: a later test (the close button after the sickle) finds it open.
    if (m_boxOpened)
        return;
    // Set before the delayed door step, so a test arriving during the 1.2 s wait cannot open the
    // door twice.
    m_boxOpened = true;
    const bool replay = param == kReplay;
    if (!replay) {
        RestartSound(kOpenSound);
        PostStep(kFlowersGlow);
    }
    PostStep(kDoorOpens, replay ? 0.0f : 1.2f, param, data);
}

void cScene26::OpenDoor(void* data, int param)
{
    // The two door pictures overlap: the locked one fades from 0 to 0.2 s, the opened one from 0.1
    // to 0.3 s, and the gauge is released at 0.3 s.
    const float t = param == kReplay ? 0.0f : 0.2f;
    FadeComponent(Component(kBox, kLockedDoor), -1.0f, 0.0f, t);
    PostStep(kDoorOpenedIn, t / 2.0f, param, data);
    for (int id : {120, 121}) {
        if (iGUIComponent* c = Component(kMain, id)) {
            c->SetAlpha(0.0f);
            c->SetVisible(true);
            FadeComponent(c, 0.0f, 1.0f, 2.0f * t);
        }
    }
}

void cScene26::DoorOpenedIn(int param)
{
    const float t = param == kReplay ? 0.0f : 0.2f;
    if (iGUIComponent* door = Component(kBox, kOpenedDoor)) {
        door->SetAlpha(0.0f);
        door->SetVisible(true);
        FadeComponent(door, 0.0f, 1.0f, t);
    }
    PostStep(kGaugeReady, t);
}

void cScene26::GaugeReady()
{
    // A gauge taken on an earlier visit stays gone.
    if (GetBit(kBitGaugeTaken)) {
        Show(kBox, kGauge, false);
        Enable(kBox, kGauge, false);
        return;
    }
    Enable(kBox, kGauge, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleGauge), -1, 0.0f);
}

void cScene26::BoxLight(bool up)
{
    // A closed view skips just the fade. The next step is still posted, so the light keeps its
    // cycle of 15 s up and 9 s down; a second start would add a second, interleaved chain.
    if (IsViewOpen(kBox))
        FadeComponent(Component(kBox, kLightWindow), -1.0f, up ? 0.6f : 0.0f, 6.5f);
    if (up)
        PostStep(kBoxLightDown, 15.0f);
    else
        PostStep(kBoxLightUp, 9.0f);
}
