/*
 * Runs a small location whose pictures, spots, sparkles and map interests are worked out from item
 * and scene state on each refresh. Start plays the standing actions, refreshes, and then either
 * begins the opening or, on a later visit, sends the diadem if it is still missing. Clicks and
 * scene data come back as events through OnSharedEvent, where a pick-up is collected first and the
 * scene refreshed after. Unknown events pass to the theme handler, and each event is finally
 * offered to the collectible handler. Progress of the close-up is asked from cScene46.
 */
#include "game/scenes/scene28/cScene28.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/scenes/scene46/cScene46.h"

namespace {

constexpr int kGuid = cScene28::kGuid;
constexpr int kParentScene = 20;

// Components of the location.
constexpr int kFirstResult[] = {113, 114};
constexpr int kLaterResult = 115;
constexpr int kCommentSpot1 = 153;
constexpr int kCloseUpSpot = 154;
constexpr int kCommentSpot2 = 155;
constexpr int kScarfSpot = 158;
constexpr int kBookPicture = 160;
constexpr int kScarfPictures[] = {170, 171};
constexpr int kBookSpot = 172;
constexpr int kPiece1 = 174;
constexpr int kPiece2 = 175;

// Map interests of record 28.
constexpr int kInterestCloseUp = 0;
constexpr int kInterestScarf = 1;
constexpr int kInterestBook = 2;

// Scene points of the sparkles and hints.
constexpr int kCloseUpX = 860;
constexpr int kCloseUpY = 305;
constexpr int kScarfX = 228;
constexpr int kScarfY = 433;
constexpr int kBookX = 383;
constexpr int kBookY = 551;

constexpr int kPiece1Click = 172300;
constexpr int kPiece2Click = 172301;

// Actions of "animations.anim".
constexpr int kEveryStartActions[] = {100, 101, 102, 103, 104, 200};
constexpr int kDiademAction = 2010;
constexpr int kFigureAction = 106;

constexpr float kDiademDelay = 1.0f;

} // namespace

cScene28::cScene28() : cDataDrivenScene(28, kGuid, kParentScene, "data/Scene28/")
{
    SetAmbience(105030);
    SetFootstepSurface(0);
    // The range takes in the scene's own events 16001 to 16009. Start may leave kEvtDiadem waiting
    // for a second, and it must not arrive once the scene is gone.
    CancelRangeOnRelease(16000, 16010);
    // The scene has one view, and its rows hold even while its group takes no input.
    const sHintReply closeUp = ScenePixelHint(kCloseUpX, kCloseUpY);
    // Row order carries meaning, running from special case to fallback. With scene 46 done and the
    // charged battery found, the third row gives no hint; the fourth row's condition holds then
    // too, so placed first it would still point at the close-up. The last row has no condition and
    // catches the rest.
    SetHints({{sHint::kAnyView, [this] { return !IsItemFound(kScarf); }, ScenePixelHint(kScarfX, kScarfY)},
              {sHint::kAnyView, [this] { return !IsItemFound(kBook); }, ScenePixelHint(kBookX, kBookY)},
              {sHint::kAnyView, [this] { return cScene46::IsTaskDone() && IsItemFound(kBatteryCharged); },
               sHintReply::None()},
              {sHint::kAnyView, [] { return cScene46::IsTaskDone(); }, closeUp},
              {sHint::kAnyView, [this] { return HasItem(kBattery) || HasItem(kEnergyBall); }, closeUp},
              {sHint::kAnyView, [this] { return !IsItemUsed(kBattery) || !IsItemUsed(kEnergyBall); },
               sHintReply::None()},
              {sHint::kAnyView, nullptr, closeUp}});
}

void cScene28::Init()
{
    // The theme is only wanted while the opening has not played.
    if (!GetSceneBit(kBitOpeningPlayed))
        LoadSceneSound(kTheme, "melody27.ogg");
    cDataDrivenScene::Init();
}

void cScene28::Start()
{
    cDataDrivenScene::Start();
    for (int action : kEveryStartActions)
        PlayAction(action);
    RefreshScene();
    PlayAction(kDiademAction);
    // If the opening has played but the diadem is not in the bag, for instance because the player
    // left in between, its event is posted here after kDiademDelay.
    if (GetSceneBit(kBitOpeningPlayed)) {
        if (!IsItemFound(kDiadem))
            cEventQueue::Instance().Post(kEvtDiadem, nullptr, -1, kDiademDelay);
    } else {
        PlayAction(kOpeningDialogue);
    }
    ShowCollectibles();
}

void cScene28::RefreshScene()
{
    for (int id : kFirstResult)
        Show(kGuid, id, cScene46::ShowsFirstResult());
    Show(kGuid, kLaterResult, cScene46::ShowsLaterResult());

    // Once scene 46 is done and the battery charged the spot keeps whatever events it has.
    if (cScene46::IsTaskDone() && IsItemFound(kBatteryCharged)) {
        EnableSpot(kGuid, kCloseUpSpot, true);
        ClearMapInterest(kInterestCloseUp);
    } else {
        SetSpot(kGuid, kCloseUpSpot, kEvtToScene46, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kCloseUpSpot, kCloseUpX, kCloseUpY);
        SetMapInterest(kInterestCloseUp);
    }

    if (IsItemFound(kScarf)) {
        // Hiding the pictures and disabling the spot go together, so a scarf already in the bag
        // can be neither seen nor collected twice. The other branch does not show the pictures; it
        // relies on them being visible already.
        for (int id : kScarfPictures)
            Show(kGuid, id, false);
        EnableSpot(kGuid, kScarfSpot, false);
        ClearMapInterest(kInterestScarf);
    } else {
        SetSpot(kGuid, kScarfSpot, kEvtScarf, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kScarfSpot, kScarfX, kScarfY);
        SetMapInterest(kInterestScarf);
    }

    if (IsItemFound(kBook)) {
        Show(kGuid, kBookPicture, false);
        EnableSpot(kGuid, kBookSpot, false);
        ClearMapInterest(kInterestBook);
    } else {
        SetSpot(kGuid, kBookSpot, kEvtBook, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kBookSpot, kBookX, kBookY);
        SetMapInterest(kInterestBook);
    }

    SetSpot(kGuid, kCommentSpot1, kEvtComment1, EVT_CURSOR_ZOOM_FLIP);
    SetSpot(kGuid, kCommentSpot2, kEvtComment2, EVT_CURSOR_ZOOM_FLIP);
}

// Called from Start and not from the refresh. A piece whose bit is set is skipped and keeps the
// state it already has; the others are shown, enabled and given their own click id.
void cScene28::ShowCollectibles()
{
    const struct {
        int bit;
        int window;
        int click;
    } pieces[] = {{kBitPiece1, kPiece1, kPiece1Click}, {kBitPiece2, kPiece2, kPiece2Click}};
    for (const auto& p : pieces) {
        if (GetSceneBit(p.bit))
            continue;
        Show(kGuid, p.window, true);
        EnableSpot(kGuid, p.window, true);
        if (iGUIComponent* c = Component(p.window))
            c->SetClickEvent(p.click);
    }
}

void cScene28::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kEvtToScene46:
        cEventQueue::Instance().Post(SceneNumberToTravelEvent(46), nullptr, -1, 0.0f);
        break;
    case kEvtDiadem:
        PlayAction(kDiademAction);
        CollectItem(Component(kDiadem));
        RefreshScene();
        break;
    case kEvtScarf:
        // The item is collected before the refresh, because the refresh decides by IsItemFound
        // whether to take the scarf away.
        CollectItem(Component(kScarf));
        RefreshScene();
        break;
    case kEvtBook:
        CollectItem(Component(kBook));
        RefreshScene();
        break;
    case kEvtHiddenFigure:
        CancelAction(kFigureAction);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), "zodod1b.png", 40);
        break;
    case kEvtComment1:
        ShowComment(L"hint2_0");
        break;
    case kEvtComment2:
        ShowComment(L"hint2_1");
        break;
    case kEvtInputOn:
    case kEvtInputOff:
        // One call serves both events: kEvtInputOff makes the comparison true and locks,
        // kEvtInputOn makes it false and unlocks.
        LockInput(eventId == kEvtInputOff);
        break;
    default:
        OnThemeEvent(eventId, data, param);
        break;
    }
    OnCollectibleClick(eventId, data);
}

void cScene28::OnThemeEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kEvtThemeStart:
        Intro().PlayMelody(kTheme, kOpeningDialogue);
        break;
    case EVT_DIALOG_ENDED:
        Intro().OnDialogueEnded(data);
        break;
    case EVT_SCENE_SOUND_STOPPED:
        // The base gave the music back when the theme it plays stopped; any other stop of the
        // theme does it here.
        if (param == kTheme)
            Intro().ReturnMusic();
        break;
    default:
        break;
    }
}

// Called for each event OnSharedEvent receives, so ids other than the two piece clicks must leave
// early. The bit set here is what ShowCollectibles reads on the next visit to leave the piece out.
void cScene28::OnCollectibleClick(int eventId, void* data)
{
    const char* picture = nullptr;
    if (eventId == kPiece1Click) {
        SetSceneBit(kBitPiece1, true);
        picture = "1_f.png";
    } else if (eventId == kPiece2Click) {
        SetSceneBit(kBitPiece2, true);
        picture = "2_f.png";
    } else {
        return;
    }
    PostCollectibleFound(static_cast<iGUIComponent*>(data), picture, 40);
}
