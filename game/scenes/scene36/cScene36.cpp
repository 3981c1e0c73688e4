/*
 * Lets the umbrella free the compass and keeps the location in step with the scene record. Compass
 * holds the puzzle: UseHeldItem starts the umbrella's action, a later event leads to TakeCompass,
 * and that sets the bit which both refresh routines read. Init and Start share the melody bit,
 * which Init must still find clear on the first visit in order to load the sound. Events of the
 * location itself go through OnSharedEvent, apart from the exit's, which the close-up answers.
 */
#include "game/scenes/scene36/cScene36.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneHintPixels.h"

namespace {

constexpr int kGuid = cScene36::kGuid;
constexpr int kParentScene = 35;
// The tag is the number of the scene behind the exit. The kEvtExit handler turns a scene number
// from its param into a travel event, so the number is not repeated there.
constexpr int kExitTag = 51;

// Map interest of record 36 while the compass is still there.
constexpr int kInterestCompass = 0;

// Scene points of the close-up spot and of the compass inside the close-up.
constexpr int kSpotX = 863;
constexpr int kSpotY = 503;
constexpr int kCompassX = 752;
constexpr int kCompassY = 258;

// Actions played on every start.
constexpr int kStartActions[] = {100, 101, 2020};

} // namespace

cScene36::cScene36() : cDataDrivenScene(36, kGuid, kParentScene, "data/Scene36/")
{
    SetAmbience(105118);
    // Set 1's opacity is negative in the original data: it draws nothing.
    AddDust({kGuid, 190001, 5, 0, 400, 0.1f, 0.15f, 24.0f, 30.0f, -0.75f, -1, -1});
    AddDust({kGuid, 190101, 50, 0, 600, 0.03f, 0.05f, 70.0f, 100.0f, 0.45f, kBehindDust2, -1});
    AddDust({kGuid, 190201, 70, 0, 200, 0.013f, 0.028f, 150.0f, 200.0f, 0.4f, kBehindDust3, -1});
    SetFootstepSurface(0);
    CancelRangeOnRelease(16000, 16008);
    // The objects go with the visit.
    ResetOnRelease(m_compass);
    SetHintRows();
}

void cScene36::Init()
{
    // The melody is only wanted while the first visit is still to come.
    if (!GetSceneBit(kBitMelodyPlayed))
        LoadSceneSound(kMelody, "melody28.ogg");
    LoadSceneSound(kUseSound);
    LoadSceneSound(kCommentSound);
    cDataDrivenScene::Init();
}

void cScene36::CreateObjects()
{
    m_compass = AddObject<Compass>();
}

void cScene36::Start()
{
    for (int scene : {36, 51, 37})
        MarkRevealed(scene);
    cDataDrivenScene::Start();
    // The bit is set as soon as the melody starts, so leaving halfway through does not bring it
    // back on the next visit.
    if (!GetSceneBit(kBitMelodyPlayed)) {
        SetSceneBit(kBitMelodyPlayed, true);
        Intro().PlayMelody(kMelody);
    }
    for (int action : kStartActions)
        PlayAction(action);
    ShowCollectible();
    RefreshScene();
}

void cScene36::RefreshScene()
{
    // The record's bit decides, not the bag, so the spot stays off whatever later becomes of the
    // compass.
    if (GetSceneBit(kBitCompassTaken)) {
        EnableSpot(kGuid, kCompassSpot, false);
        ClearMapInterest(kInterestCompass);
    } else {
        SetSpot(kGuid, kCompassSpot, kEvtOpenCompass, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kCompassSpot, kSpotX, kSpotY);
        SetMapInterest(kInterestCompass);
    }
    // The exit and the comment spot do not depend on the puzzle and are set on every refresh.
    SetSpot(kGuid, kExitTo51, kEvtExit, EVT_CURSOR_NORTHWEST);
    if (iGUIComponent* exit = Component(kExitTo51))
        exit->SetEventTag(kExitTag);
    SetSpot(kGuid, kCommentSpot, kEvtComment, EVT_CURSOR_ZOOM);
}

void cScene36::ShowCollectible()
{
    if (GetSceneBit(kBitPieceFound))
        return;
    Show(kGuid, kPiece, true);
    EnableSpot(kGuid, kPiece, true);
    if (iGUIComponent* piece = Component(kPiece))
        piece->SetClickEvent(kEvtPieceClick);
}

void cScene36::OnCollectibleClick(int eventId, void* data)
{
    // OnSharedEvent passes every event in here, so anything but the piece's click has to leave
    // without effect.
    if (eventId != kEvtPieceClick)
        return;
    SetSceneBit(kBitPieceFound, true);
    PostCollectibleFound(static_cast<iGUIComponent*>(data), "1_f.png", 40);
}

void cScene36::OnSharedEvent(int eventId, void* data, int)
{
    switch (eventId) {
    case kEvtOpenCompass:
        if (m_compass)
            m_compass->Open();
        break;
    case kEvtComment:
        RestartSound(kCommentSound);
        ShowComment(L"hint1");
        break;
    case kEvtHiddenFigure:
        CancelAction(kFigureAction);
        SetSceneBit(kBitFigureFound, true);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), "zodod1b.png", 40);
        break;
    // The end of a dialogue is passed to the same intro object that Start asked to play the
    // melody.
    case EVT_DIALOG_ENDED:
        Intro().OnDialogueEnded(data);
        break;
    default:
        break;
    }
    OnCollectibleClick(eventId, data);
}

// --- Hints ---

void cScene36::SetHintRows()
{
    // The bit covers the time after the umbrella was used but before the compass is in the bag.
    // With bit 1 set and bit 0 clear the hint still applies, even without the umbrella in the bag.
    auto compassWaits = [this] {
        const bool umbrellaReady = HasItem(kUmbrella) || GetSceneBit(kBitUmbrellaUsed);
        return !GetSceneBit(kBitCompassTaken) && umbrellaReady;
    };
    // The same condition serves the location and the close-up; only the pixel differs, 863, 503
    // for the spot outside and 752, 258 for the compass inside.
    SetHints({
        {kGuid, compassWaits, {}, KeptAtScenePixel(kSpotX, kSpotY)},
        {kGuid, nullptr, sHintReply::None()},
        {kCompassGroup, compassWaits, {}, KeptAtScenePixel(kCompassX, kCompassY)},
    });
}

// --- The compass close-up ---

void cScene36::Compass::Refresh()
{
    cScene36* scene = Owner();
    if (!scene)
        return;
    if (GetSceneBit(kBitCompassTaken)) {
        // The animation that freed it still shows it until it ends.
        if (!scene->IsActionRunning(kUmbrellaAction))
            Show(kCompassPicture, false);
        EnableSpot(kCompassTarget, false);
        return;
    }
    Show(kCompassPicture, true);
    // Umbrella used but compass not taken means the visit ended before the hand-over. The action
    // is played again so that its end can still free the compass; setting the target again would
    // ask for an umbrella already spent.
    if (GetSceneBit(kBitUmbrellaUsed))
        scene->PlayAction(kUmbrellaAction, true);
    else
        SetSpot(kCompassTarget, kEvtUseOnCompass, EVT_CURSOR_GEARS);
    AddSparkle(kCompassX, kCompassY, kCompassTarget);
}

void cScene36::Compass::AddSparkle(int x, int y, int componentId)
{
    SparkleSpot(componentId, x, y);
}

void cScene36::Compass::TakeCompass()
{
    cScene36* scene = Owner();
    // Taken once: the files may send 16002 again.
    if (!scene || GetSceneBit(kBitCompassTaken))
        return;
    scene->CollectItem(scene->Component(kCompass));
    // Both refreshes below read this bit. It also makes a second kEvtTakeCompass return at the
    // guard above, so the compass is collected once.
    SetSceneBit(kBitCompassTaken, true);
    Refresh();
    scene->RefreshScene();
}

void cScene36::Compass::UseHeldItem()
{
    cScene36* scene = Owner();
    if (!scene)
        return;
    if (!UseHeldItemHere(kUmbrella, kUseSound, L"hint0"))
        return;
    // The target goes off at once so that it cannot be clicked during the animation. The compass
    // is not handed over here; that waits for kEvtCompassFreed or kEvtTakeCompass.
    EnableSpot(kCompassTarget, false);
    scene->PlayAction(kUmbrellaAction, true);
    SetSceneBit(kBitUmbrellaUsed, true);
}

void cScene36::Compass::OnBack()
{
    cScene36* scene = Owner();
    if (!scene)
        return;
    scene->RefreshScene();
    Close();
}

bool cScene36::Compass::OnCloseUpEvent(int eventId, void*, int param)
{
    cScene36* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kEvtTakeCompass:
        TakeCompass();
        break;
    case kEvtUseOnCompass:
        UseHeldItem();
        break;
    // Posted as an event of its own instead of calling TakeCompass, so both ways of freeing the
    // compass meet in the case above and its guard.
    case kEvtCompassFreed:
        cEventQueue::Instance().Post(kEvtTakeCompass, nullptr, -1, 0.0f);
        break;
    case kEvtExit:
        cEventQueue::Instance().Post(SceneNumberToTravelEvent(param), nullptr, -1, 0.0f);
        break;
    default:
        break;
    }
    return false;
}
