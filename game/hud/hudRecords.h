#pragma once
#include "Engine/dev/vfx/cSparkleInfo.h"

class cTexture;
class iGUIComponent;

// The records scenes post to the HUD by pointer. They live on the poster's side; the HUD
// reads them during the nested dispatch and copies what it keeps.

// Using the held item. A press on a bag slot lifts the object; the next left release offers it
// to the scene. While it is held only components whose event tag is 107475 get mouse input
// (their events carry param 107475), so everything a held object can be used on carries that
// tag. The HUD posts EVT_HELD_ITEM_DROPPED deferred, so it fires after the release's clicks
// have reached the scene; in its click handler the scene compares
// cPlayerProfile::GetHeldItem()->GetId() with the ids it takes and does one of three things:
// - accept: post EVT_USE_HELD_ITEM (or EVT_HELD_ITEM_CONSUMED) with no delay and play its own
//   use animation; the HUD cancels the pending drop, marks the object used, redraws the bag
//   and saves the profile. The object never comes back.
// - consume the event but keep the object in hand (a close-up opens, say): take
//   EVT_HELD_ITEM_DROPPED off this frame's events (cEventQueue::Consume) and cancel its pending
//   copy (cEventQueue::CancelPending); PostOpenZoom does both.
// - ignore it: the drop fires, the object wobbles for 0.3 s with a "cantusetip" remark and
//   flies back to the slot it came from.
// A scene may end the holding itself: EVT_HELD_ITEM_RETURN wobbles the object (no remark) and
// sends it back, EVT_HELD_ITEM_CLEAR sends it back at once. Scenes never clear the profile's
// held object themselves.

// The data of EVT_OPEN_ZOOM: the group to show as a close-up.
struct ZoomRequest {
    int groupId = -1;
    // Components of the close-up on this layer do not keep it open when clicked; -1 none.
    int excludedLayer = -1;
};
static_assert(sizeof(ZoomRequest) == 8);

// The data of EVT_HUD_IGNORE_RECT_ADD: back-area clicks inside do not go back. World units;
// a point counts when it lies strictly between the corners, in either order.
struct HudRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
static_assert(sizeof(HudRect) == 16);

// The data of EVT_SHOW_SPARKLE: {period, x, y, kind, watched window, sparkle window, unread,
// scale}. The engine's effects and the scene toolkit already fill this record.
using SparkleRequest = cSparkleInfo;

// The data of EVT_TUTORIAL_SHOW: one step of the tutorial panel. Positions are whole logical
// pixels; the panel position is its centre (y down), every other position is an offset from
// that centre with x to the right and y upwards. A null text or picture hides its part.
struct TutorialStepParams {
    static constexpr int kFrames = 5;

    int panelX = 512;
    int panelY = 384;

    const wchar_t* body = nullptr; // text 2
    int bodyX = 0;
    int bodyY = 0;
    int bodyFont = -1;             // below 1: 101008
    int bodyExtraWidth = 0;        // added to the 410 x 280 box
    int bodyExtraHeight = 0;

    const wchar_t* second = nullptr; // text 7
    int secondX = 0;
    int secondY = 0;
    int secondExtraWidth = 0;
    int secondExtraHeight = 0;

    cTexture* anim1Frames[kFrames] = {}; // animated window 8; a null first frame hides it
    int anim1X = 0;
    int anim1Y = 0;
    float anim1Duration = 0.5f;          // one pass over the frames, seconds
    float anim1Scale = 1.0f;             // of the first frame's size

    cTexture* anim2Frames[kFrames] = {}; // animated window 9
    int anim2X = 0;
    int anim2Y = 0;
    float anim2Duration = 0.5f;
    float anim2Scale = 1.0f;

    int yesEvent = -1; // button 3; below 0 hides it
    int noEvent = -1;  // button 4; below 0 hides it
    int yesX = 0;
    int yesY = 0;
    int noX = 0;
    int noY = 0;

    cTexture* marker1 = nullptr; // windows 10 and 1010
    int marker1X = 0;
    int marker1Y = 0;
    cTexture* marker2 = nullptr; // windows 11 and 1111
    int marker2X = 0;
    int marker2Y = 0;

    const wchar_t* title = nullptr; // text 1
    int titleX = 0;
    int titleY = 0;

    unsigned char showSkip = 1;
    float dimAlpha = 0.0f;        // the full-screen dimmer 100
    unsigned char onTop = 0;      // 1 above every group, 0 right under the bottom bar
    unsigned char passesInput = 0;
};

// The data of EVT_COLLECTIBLE_FOUND: the clicked figure, the picture the HUD animates (null:
// the figure window's own), how far above the figure's feet its squash and wobble turn, and
// the animation variant (0-2, or -1 for the next one in turn).
struct CollectibleFoundInfo {
    iGUIComponent* window = nullptr;
    cTexture* texture = nullptr;
    int lift = 0;     // logical pixels
    int variant = -1;
};

// The names the scene code knows these records by.
using cTutorialStep = TutorialStepParams;
using cSparkleRecord = SparkleRequest;
using CollectibleFound = CollectibleFoundInfo;
