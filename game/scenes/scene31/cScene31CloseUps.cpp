// The cube close-up with its snake lock and the potion, the telescope with the spyglass, the
// runes with the compass and the falling figures, and the relief with the formula plate and
// the book. A step posted with param 1 replays at load: at once, silent, without videos.
#include "game/scenes/scene31/cScene31.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene44/cScene44.h"

#include <cmath>

namespace {

// Each step runs its method, which changes a few windows and posts the step that follows, usually
// with a delay matched to the fade or slide it has just started, so the chains pace themselves
// through the step queue. The two step handlers return false for a step that is not theirs, and
// the scene's dispatcher then offers it elsewhere. Where a chain must know whether it is
// replaying, param travels along with it. Bits mark the progress that other steps test, and pairs
// of steps that can come in either order check each other's bit, so the later one tidies up.
constexpr bool Replaying(int param)
{
    // Any other value, including the -1 of ordinary steps, counts as live play.
    return param == 1;
}

// The four pieces that slide apart when the cube opens: angle, distance and end scale.
struct sPiece {
    // Window id inside the cube close-up; Breathe moves these same windows.
    int id;
    // In radians, measured from the positive x axis.
    float angle;
    float distance;
    float scale;
};
// Piece 207, for instance, goes 0.085 along 2.88 rad: x changes by 0.085 * cos = -0.082 and y by
// 0.085 * sin = +0.022, while it shrinks to 0.87.
constexpr sPiece kPieces[] = {
    {207, 2.8797932f, 0.085f, 0.87f},
    {208, 1.3089969f, 0.115f, 0.92f},
    {209, 4.4505897f, 0.1f, 1.04f},
    {210, 5.941386f, 0.105f, 1.04f},
};

} // namespace

// Returns true when the step was one of the cube's; on false, OnStep tries OnCloseUpStep and then
// OnSunClockStep.
bool cScene31::OnCubeStep(int k, void* data, int param)
{
    switch (k) {
    case kCubeClick:
        SetMapInterest(kInterestCube);
        OpenCloseUp(kCube);
        return true;
    case kLockTry:
        ShowComment(L"hint0");
        return true;
    case kSnakeClimbs:
        SnakeClimbs(param);
        return true;
    case kLightsOut:
        LightsOut(param);
        return true;
    case kPiecesSlide:
        PiecesSlide(param);
        return true;
    // Clearing the flag made Breathe return without reposting itself, so the loop has to be
    // started again as well as allowed again. In live play the 4 s of lights and sliding outlast
    // one 2.5 s breath, so the old loop has run out by now.
    case kBreathingResumes:
        m_breathing = true;
        PostStep(kBreathe, 0.0f, -1);
        return true;
    case kPotionReady:
        PotionReady(param);
        return true;
    case kCuckooDialogue:
        cNPCDialogs::Instance().Play(kCuckooDialogueId);
        PostDialogAvatar(L"scene_31_fey_video", kCuckooDialogueId);
        return true;
    case kPotionTaken:
        TakePotion(data, param);
        return true;
    default:
        return false;
    }
}

// Reached from OnItemUsed while the snake is still held. The bit also makes Breathe leave window
// 212 alone from the next breath on.
void cScene31::PlaceSnake()
{
    RestartSound(484);
    SetBit(kBitSnakePlaced);
    UseHeldItem();
    PostStep(kSnakeClimbs, 0.0f, -1);
    Show(kHall, kSnakeOnCube, true);
    SwapCubeSide(kCubeBottle);
}

// The hall's cube shows another side and rises a little.
void cScene31::SwapCubeSide(int id)
{
    // No side has been chosen before the first call, hence the test.
    if (m_cubeSide)
        m_cubeSide->SetVisible(false);
    // The pointer is kept because Breathe moves whichever side is showing.
    m_cubeSide = Component(kHall, id);
    Show(kHall, id, true);
    MoveBy(kHall, id, {0.0f, 0.005f}, 2.5f);
}

void cScene31::SnakeClimbs(int param)
{
    // A replay shows the still picture of the snake in place of the video.
    if (Replaying(param)) {
        Show(kCube, kSnakeStill, true);
    } else {
        if (m_snakePlayer)
            m_snakePlayer->Play();
        FadeTo(kCube, kSnakeVideo, 1.0f, 1.0f, 0);
    }
    // No delay here: in live play the lights start to fade while the snake video is still running.
    PostStep(kLightsOut, 0.0f, param);
    Enable(kCube, kCubeLock, false);
}

void cScene31::LightsOut(int param)
{
    // One value serves as both the fade time and the wait for the next step, so the pieces do not
    // move before the lights are out.
    const float d = Replaying(param) ? 0.0f : 2.5f;
    FadeTo(kCube, kCubeLights, 0.0f, d, 104);
    FadeTo(kCube, kLockLight, 0.0f, d, 104);
    // The cube stands still while it opens.
    m_breathing = false;
    PostStep(kPiecesSlide, d, param);
}

void cScene31::PiecesSlide(int param)
{
    const float d = Replaying(param) ? 0.0f : 1.5f;
    for (const sPiece& p : kPieces) {
        iGUIComponent* c = Component(kCube, p.id);
        cGUITransform* t = TransformOf(c);
        if (!t)
            continue;
        // The end point is worked out from where the piece stands now. This relies on breathing
        // being off, as a breath would be moving the same window.
        const Vec2 from = *c->GetPosition();
        t->Move(from, {from.x + p.distance * std::cos(p.angle), from.y + p.distance * std::sin(p.angle)}, d, -1, 104,
                false, 0.0f);
        t->Scale({1.0f, 1.0f}, {p.scale, p.scale}, d, -1, 104, 0.0f);
    }
    // Breathing restarts the same way in both modes, so it gets -1; the potion step needs the real
    // param to decide on the dialogue.
    PostStep(kBreathingResumes, d, -1);
    PostStep(kPotionReady, d, param);
}

void cScene31::PotionReady(int param)
{
    Enable(kCube, kFertilityPotion, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_potionSparkle, -1, 0.0f);
    // The potion and its sparkle are needed after a load too, but the dialogue is for live play.
    if (!Replaying(param))
        PostStep(kCuckooDialogue);
}

void cScene31::TakePotion(void* data, int param)
{
    // Without the pressed window there is nothing to collect, so the step stops before any bit or
    // map mark changes.
    if (!data) {
        ReportMissingData(__LINE__);
        return;
    }
    SetBit(kBitPotionTaken);
    // Scene 44's round is to be played again, and the map points at scene 22.
    cScene44::ForgetVisit();
    SetSceneMapMark(cScene44::kParent, cScene44::kParentMapInterest, true);
    SwapCubeSide(kCubeNoBottle);
    CollectItem(static_cast<iGUIComponent*>(data), param);
    CloseCloseUp();
    // With the potion gone the cube has nothing more to give, so its spot in the hall no longer
    // opens the close-up.
    Enable(kHall, kCubeSpot, false);
    ClearMapInterest(kInterestCube);
}

// --- The telescope, the runes and the relief ---

bool cScene31::OnCloseUpStep(int k, void* data, int param)
{
    switch (k) {
    case kTelescopeClick:
        SetMapInterest(kInterestTelescope);
        OpenCloseUp(kTelescope);
        return true;
    case kEyepieceTry:
        ShowComment(L"hint1");
        return true;
    case kSpyglassInPlace:
        SpyglassInPlace(param);
        return true;
    case kToScene49:
        GoToScene(49);
        return true;
    case kRunesClick:
        // The pulse reposts itself for good, so a second start on reopening the runes would run
        // two loops side by side.
        if (!m_runesPulseStarted) {
            m_runesPulseStarted = true;
            PostStep(kSideLightPulse);
        }
        SetMapInterest(kInterestRunes);
        OpenCloseUp(kRunes);
        return true;
    case kSideLightPulse:
        FadeTo(kRunes, kSideLight, 0.6f, 10.0f, 125);
        // The wait equals the fade time, so one pulse begins as the last one ends.
        PostStep(kSideLightPulse, 10.0f);
        return true;
    case kRunesTry:
        ShowComment(L"hint3");
        return true;
    case kCompassInPlace:
        CompassInPlace(param);
        return true;
    // The lights overlap: counted from the compass they start at 0, 1.0 and 1.5 s and are full at
    // 2.5, 2.5 and 3.0 s. The close comes at 3.0 s, just when the third is full.
    case kSecondLight:
        RunesLight(kRunesLight2, 1.5f, kThirdLight, 0.5f, param);
        return true;
    case kThirdLight:
        RunesLight(kRunesLight3, 1.5f, kRunesClose, 1.5f, param);
        return true;
    case kRunesClose:
        CloseRunes(param);
        return true;
    case kFiguresFall:
        FiguresFall();
        return true;
    case kFirefliesGather:
        FirefliesGather();
        return true;
    case kFiguresDialogue:
        cNPCDialogs::Instance().Play(kFiguresDialogueId);
        PostDialogAvatar(L"scene_31_fey_video_2", kFiguresDialogueId);
        return true;
    case kPieceTaken:
        TakePiece(data, param);
        return true;
    case kReliefClick:
        SetMapInterest(kInterestRelief);
        OpenCloseUp(kRelief);
        return true;
    case kFormTry:
        ShowComment(L"hint2");
        return true;
    case kPlateInPlace:
        PlateInPlace();
        return true;
    case kReliefClose:
        // The flag is dropped when a close-up closes, so if the player has already left the relief
        // this does not close something else.
        if (m_formulaZoom)
            CloseCloseUp();
        PostStep(kBookFalls, 0.2f);
        return true;
    case kBookFalls:
        // If the window is missing or is not an animation, the book becomes ready at once and the
        // chain does not stall.
        if (auto* book = dynamic_cast<cAnimatedWindowUV2*>(Component(kHall, kFallenBook))) {
            book->Play();
            PostStep(kBookReady, book->GetDuration());
        } else {
            PostStep(kBookReady);
        }
        return true;
    case kBookReady:
        Enable(kHall, kFallenBook, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_bookSparkle, -1, 0.0f);
        return true;
    case kBookTaken:
        TakeBook(param);
        return true;
    default:
        return false;
    }
}

void cScene31::SpyglassInPlace(int param)
{
    // Live play goes on to scene 49 after a second; a replay must not leave the hall, so it just
    // makes the telescope ready to look through.
    if (Replaying(param))
        Enable(kTelescope, kLookThrough, true);
    else
        PostStep(kToScene49, 1.0f);
    Enable(kTelescope, kEyepiece, false);
    Show(kTelescope, kSmallTelescope, true);
    Show(kHall, kHallTelescope, true);
}

void cScene31::CompassInPlace(int param)
{
    // The runes are finished when the compass is in and the piece is taken. TakePiece makes the
    // matching check for the other order.
    if (GetBit(kBitPieceTaken))
        ClearMapInterest(kInterestRunes);
    Show(kRunes, kRunesCompass, true);
    Enable(kRunes, kCompassSlot, false);
    Show(kHall, kHallCompass, true);
    RunesLight(kRunesLight1, 2.5f, kSecondLight, 1.0f, param);
}

// One light of the runes comes on; the next step follows after the delay.
void cScene31::RunesLight(int id, float fade, int next, float delay, int param)
{
    const bool replay = Replaying(param);
    // The light starts from clear and stops at 0.9, a little short of full.
    if (cGUITransform* t = TransformOf(Component(kRunes, id)))
        t->Fade(0.0f, 0.9f, replay ? 0.0f : fade, -1, 104, 0.0f, false);
    PostStep(next, replay ? 0.0f : delay, param);
}

void cScene31::CloseRunes(int param)
{
    // The player may have closed the runes during the three seconds of lights.
    if (IsViewOpen(kRunes))
        CloseCloseUp();
    // While the piece is still there the spot stays active, so that the player can come back for
    // it.
    if (GetBit(kBitPieceTaken))
        Enable(kHall, kRunesSpot, false);
    if (!Replaying(param))
        PostStep(kFiguresFall, 0.5f, -1);
}

void cScene31::FiguresFall()
{
    // Set first, because Flicker tests it and stops fading the figures that are hidden here.
    m_figuresFallen = true;
    for (int id : {kFigureCube, kFigurePyramid, kFigureIcosahedron})
        Show(kHall, id, false);
    // Stays 0 when there is no animation, so the fireflies and the dialogue follow at once.
    float seconds = 0.0f;
    if (auto* fall = dynamic_cast<cAnimatedWindowUV2*>(Component(kHall, kFallingFigures))) {
        fall->SetVisible(true);
        fall->Play();
        seconds = fall->GetDuration();
    }
    PostStep(kFirefliesGather, seconds);
    PostStep(kFiguresDialogue, seconds, -1);
}

void cScene31::FirefliesGather()
{
    if (!m_fireflies)
        MakeFireflies();
    Enable(kHall, kBrokenFiguresSpot, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_brokenFiguresSparkle, -1, 0.0f);
}

void cScene31::TakePiece(void* data, int param)
{
    if (!data) {
        ReportMissingData(__LINE__);
        return;
    }
    SetBit(kBitPieceTaken);
    CollectItem(static_cast<iGUIComponent*>(data), param);
    Enable(kRunes, kSunClockPiece, false);
    Show(kRunes, kSunClockPiece, false);
    // The slot falls back to its rectangle.
    if (iGUIComponent* slot = Component(kRunes, kCompassSlot))
        slot->ClearHitPolygon();
    // If the compass is not in yet, the close-up stays open and the hall's spot stays active,
    // since the slot still has to be filled.
    if (GetBit(kBitCompassPlaced)) {
        CloseCloseUp();
        Enable(kHall, kRunesSpot, false);
        ClearMapInterest(kInterestRunes);
    }
}

void cScene31::PlateInPlace()
{
    // Tells kReliefClose that the relief is still open; a close by the player in the meantime
    // resets it.
    m_formulaZoom = true;
    ClearMapInterest(kInterestRelief);
    Enable(kRelief, kForm, false);
    Enable(kHall, kReliefSpot, false);
    Show(kHall, kTablet, true);
    if (iGUIComponent* stone = Component(kRelief, kFormStone)) {
        // Made clear before it is shown, so the stone does not appear at full strength ahead of
        // its fade.
        stone->SetAlpha(0.0f);
        stone->SetVisible(true);
        if (cGUITransform* t = stone->GetTransform())
            t->Fade(-1.0f, 1.0f, 0.2f, -1, 0, 0.0f, false);
    }
    // Twice the length of the fade, which leaves the finished stone in view for 0.2 s.
    PostStep(kReliefClose, 0.4f);
}

void cScene31::TakeBook(int param)
{
    SetBit(kBitBookTaken);
    // The item flies from window kBook, while the fallen book, a separate window, is disabled and
    // hidden below.
    if (iGUIComponent* from = Component(kHall, kBook))
        CollectItem(from, param);
    Enable(kHall, kFallenBook, false);
    Show(kHall, kFallenBook, false);
    Show(kHall, kLoweredHand, true);
}
