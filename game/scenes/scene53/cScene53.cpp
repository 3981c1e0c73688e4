/*
 * Runs a lock of four coupled wheels that takes four gems and then gives up a pitcher. Wheel
 * clicks arrive as private steps in OnStep: at first they place a gem, and once that wheel's gem
 * is in they turn it. A turn updates m_wheels at once, animates, and ends in one event that saves,
 * relights and judges. A win posts a chain of steps that open, sink and slide the mechanism and
 * enable the pitcher; it runs timed after a win and without delays on a visit where the lock is
 * already open.
 */
#include "game/scenes/scene53/cScene53.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <cmath>
#include <numbers>

using S = cScene53;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kQuarter = kPi / 2.0f;
constexpr float kDegree = kPi / 180.0f;
constexpr int kBack = 110066; // scene 3's go-to event

constexpr int kSoundGemA = 113;
constexpr int kSoundNotReady = 115;
constexpr int kSoundActivated = 116;
constexpr int kSoundTurnA = 117;
constexpr int kSoundTurnB = 118;
constexpr int kSoundOpen = 119;

constexpr int kEaseGear = 104;
constexpr int kEaseThereAndBack = 106;
constexpr int kEaseWheel = 113;
constexpr int kEaseDust = 122;

// The pitcher's row starts disabled, so it stays out of reach until EnablePitcher runs at the end
// of the opening. The dust rows start at y -512, above the picture, and wait there for DropDust.
constexpr sPicture kPictures[] = {
    {0, L"back_wall_0.jpg", -128, 0},
    {1, L"back_wall_1.jpg", 896, 0},
    {2, L"back_wall_2.jpg", -128, 512},
    {3, L"back_wall_3.jpg", 896, 512},
    {S::kPitcherShadow, L"pitcher_s.png", 427, 124},
    {S::kPitcher, L"pitcher.png", 391, 192, kPictureHotspot | kPicturePixelHit | kPictureDisabled, 0, S::kPitcherClick,
     EVT_CURSOR_HAND},
    {4, L"back_puzzle.png", 0, 0, kPictureLinear, 1},
    {9, L"gear_0s.png", 160, 266, kPictureLinear, 1},
    {6, L"gear_0.png", 157, 259, kPictureLinear, 1},
    {10, L"gear_1s.png", 350, 42, kPictureLinear, 1},
    {7, L"gear_1.png", 344, 40, kPictureLinear, 1},
    {11, L"gear_2s.png", 508, 256, kPictureLinear, 1},
    {8, L"gear_2.png", 497, 252, kPictureLinear, 1},
    {12, L"plate.png", 13, -133, kPictureLinear, 1},
    {13, L"wheel_0.png", 253, 404, 0, 1},
    {17, L"wheel_0.png", 253, 404, 0, 1},
    {14, L"wheel_1.png", 253, 93, 0, 1},
    {18, L"wheel_1.png", 253, 93, 0, 1},
    {15, L"wheel_2.png", 542, 94, 0, 1},
    {19, L"wheel_2.png", 542, 94, 0, 1},
    {16, L"wheel_3.png", 542, 403, 0, 1},
    {20, L"wheel_3.png", 542, 403, 0, 1},
    {21, L"mask_0.png", 273, 508, 0, 1},
    {22, L"mask_1.png", 360, 118, 0, 1},
    {23, L"mask_2.png", 569, 119, 0, 1},
    {24, L"mask_3.png", 561, 541, 0, 1},
    {25, L"center.png", 269, 122, kPictureLinear, 1},
    {26, L"gem_wheel_0.png", 394, 457, kPictureAdditive | kPictureClear},
    {27, L"gem_wheel_1.png", 391, 232, kPictureAdditive | kPictureClear},
    {28, L"gem_wheel_2.png", 594, 233, kPictureAdditive | kPictureClear},
    {29, L"gem_wheel_3.png", 594, 459, kPictureAdditive | kPictureClear},
    {30, L"gem_center_0.png", 437, 403, kPictureAdditive | kPictureClear},
    {31, L"gem_center_1.png", 436, 286, kPictureAdditive | kPictureClear},
    {32, L"gem_center_2.png", 552, 284, kPictureAdditive | kPictureClear},
    {33, L"gem_center_3.png", 553, 404, kPictureAdditive | kPictureClear},
    {34, L"pillar_left.png", -199, -128, 0, 2},
    {35, L"pillar_right.png", 915, -128, 0, 2},
    {36, L"leaves_0.png", -143, 289, kPictureLinear, 2},
    {37, L"leaves_1.png", -151, -43, kPictureLinear, 2},
    {38, L"leaves_2.png", 380, -21, kPictureLinear, 2},
    {39, L"leaves_3.png", 897, 317, kPictureLinear, 2},
    {40, L"dust.png", 100, -512, kPictureLinear, 3},
    {41, L"dust.png", 230, -512, 0, 3},
    {42, L"dust.png", 400, -512, 0, 3},
    {43, L"dust.png", 700, -512, 0, 3},
    {44, L"dust.png", 900, -512, 0, 3},
    {45, L"ray_0.png", -512, -128, 0, 3},
    {46, L"ray_1.png", -316, -38, 0, 3},
    {47, L"ray_2.png", -512, -195, 0, 3},
};

// Socket centres of wheels 0-3 and the pitcher's hint point, logical pixels.
constexpr int kGemPixels[S::kWheels][2] = {{334, 579}, {433, 175}, {625, 176}, {621, 579}};
constexpr int kPitcherHint[2] = {536, 418};
constexpr int kPitcherSparkle[2] = {523, 308};

// What a click on wheel k drags along, and how it turns the gears.
constexpr const char* kCoupling[S::kWheels] = {"1:2 2:-2", "2:2 3:-2", "3:2 0:-2", "0:2 1:-2"};
// Gear turns are in degrees, unlike the quarter turns of kCoupling. A click on wheel 0 turns gear
// 0 by -30, gear 1 by 70 and gear 2 by 20. They are for show: judging looks at the wheels alone.
constexpr const char* kGearTurns[S::kWheels] = {"0:-30\t1:70\t2:20", "0:-90\t1:30\t2:80", "0:-45\t1:80\t2:-50",
                                                "0:30\t1:-10\t2:-90"};

// One brightness per wheel, shared by its lit gem and its lit segment.
constexpr float kLitAlpha[S::kWheels] = {0.7f, 0.75f, 0.3f, 0.35f};

// The mechanism that sinks and slides away, in this order.
constexpr int kMechanism[] = {25, 12, 13, 14, 15, 16, 17, 18, 19, 20, 30, 31, 32, 33, 26, 27, 28, 29,
                              6,  7,  8,  9,  10, 11, 4};

// Two separate motions of a leaf picture: the first two rows feed the sway about a pivot, the rest
// the shift of one corner's texture coordinate in UpdateLeaves.
struct sLeaf {
    int pivotX, pivotY;
    float low, high, speed, phase;
    // A half cycle in seconds, the time offset, and the corner's reach at a wind of 1. The wind
    // peaks at 0.6, so an amplitude of 0.015 moves the corner by 0.009 at most.
    float period, phaseT, amplitude;
    int corner;
    // The corner's texture coordinate at rest; it must match the corner index, or the picture is
    // skewed for good.
    float u, v;
};
constexpr sLeaf kLeaves[4] = {
    {-97, 373, -0.015f, 0.01f, 1.8f, 13.0f, 0.6f, 1.0f, 0.002f, 1, 0.0f, 0.0f},
    {-95, 9, -0.01f, 0.01f, 2.8f, 10.0f, 2.2f, 1.9f, 0.006f, 2, 1.0f, 1.0f},
    {1120, 23, -0.011f, 0.011f, 1.6f, 7.0f, 1.0f, 2.1f, 0.015f, 0, 0.0f, 1.0f},
    {1110, 748, -0.005f, 0.01f, 2.8f, 13.0f, 0.7f, 2.7f, 0.006f, 1, 0.0f, 0.0f},
};

// Half cycles in seconds: the sine runs over pi * t / period, so the first ray takes 6 s to
// brighten, fade and come back.
constexpr float kRayPeriods[3] = {3.0f, 4.1f, 2.7f};
constexpr float kRayPhases[3] = {0.0f, 0.7f, 1.9f};

// Stops the sound before playing it, so a quick repeat starts it over instead of laying a second
// copy on top.
void PlayOnce(int soundId)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, 1.0f, 0.0f, 0.0f, 0, false);
}

void SetEvents(iGUIComponent* c, int click, int hover)
{
    if (!c)
        return;
    c->SetClickEvent(click);
    c->SetHoverEvent(hover);
}

// The present alpha, for fades that go on from where a component stands.
float AlphaOf(iGUIComponent* c) { return c ? c->GetAlpha() : 0.0f; }

// A placed gem's mask is gone from its wheel.
constexpr sRestore kRestore[] = {
    {S::kBitGemFirst, S::kLock, S::kMaskFirst, 0, 0},
    {S::kBitGemFirst + 1, S::kLock, S::kMaskFirst + 1, 0, 0},
    {S::kBitGemFirst + 2, S::kLock, S::kMaskFirst + 2, 0, 0},
    {S::kBitGemFirst + 3, S::kLock, S::kMaskFirst + 3, 0, 0},
};

} // namespace

// Reads entries of the form index:value into out and returns how many it stored. "1:2 2:-2" gives
// {1, 2} and {2, -2}. The index is a single digit. The first malformed entry ends the reading and
// the entries before it stay; null text gives 0.
int cScene53::ReadTurns(const char* text, sTurn* out, int capacity)
{
    int count = 0;
    const char* p = text;
    while (p && count < capacity) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            ++p;
        if (*p < '0' || *p > '9')
            break;
        sTurn turn;
        turn.index = *p++ - '0';
        if (*p != ':')
            break;
        ++p;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        if (*p < '0' || *p > '9')
            break;
        int value = 0;
        // The bound keeps value from overflowing: once it reaches 100000 no further digit is
        // taken, so it never passes 999999. Digits left over are then tried as the next entry's
        // index.
        while (*p >= '0' && *p <= '9' && value < 100000)
            value = value * 10 + (*p++ - '0');
        turn.value = negative ? -value : value;
        out[count++] = turn;
    }
    return count;
}

cScene53::cScene53() : cHandBuiltScene(53, L"data/Scene53/")
{
    SetFootstepSurface(0);
    SetRestoreRows(kRestore);
    for (int k = 0; k < kWheels; ++k)
        m_gemPoints[k] = pixelToWorld(kGemPixels[k][0], kGemPixels[k][1]);
    for (int i = 0; i < 4; ++i)
        m_leafPivots[i] = pixelToWorld(kLeaves[i].pivotX, kLeaves[i].pivotY);
    // A scene left mid-slide keeps no shake; the kit puts the layers back to neutral.
    ResetOnRelease(m_shake);
    // A release during a turn or the gear spin would otherwise leave the flag set, and TurnWheel
    // ignores clicks while it is.
    ResetOnRelease(m_busy);
    DefinePuzzle();
    // The first gem in the bag whose wheel still lacks it, or -1.
    const auto gemToSet = [this] {
        // Gem ids run in wheel order from kEmerald, so the gem for wheel k is kEmerald + k;
        // PlaceGem relies on the same order.
        for (int k = 0; k < kWheels; ++k)
            if (HasItem(kEmerald + k) && !GetBit(kBitGemFirst + k))
                return k;
        return -1;
    };
    SetHints({{sHint::kAnyView, [gemToSet] { return gemToSet() >= 0; },
               {},
               [this, gemToSet] {
                   // The row's condition has to hold here: gemToSet returns -1 when there is no
                   // gem to place, which would index before the array.
                   const Vec2 at = m_gemPoints[gemToSet()];
                   return sHintReply::World(at.x, at.y);
               }},
              {sHint::kAnyView,
               [this] {
                   // The open bit is set when the opening starts, so the enabled test is what
                   // holds this hint back until the mechanism has slid far enough and
                   // EnablePitcher has run.
                   iGUIComponent* pitcher = Component(kLock, kPitcher);
                   return GetBit(kBitLockOpen) && !GetBit(kBitContentTaken) && pitcher && pitcher->IsEnabled();
               },
               sHintReply::Pixel(kPitcherHint[0], kPitcherHint[1])},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene53::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitLockOpen); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int k = 0; k < kWheels; ++k)
            if (iGUIComponent* wheel = Component(kLock, kWheelFirst + k))
                out.push_back(wheel);
    });
    // A click on a wheel that reaches the open lock turns nothing: the skip keeps the wheels.
    puzzle.SetMoveSteps({kTurnWheel});
    // A skip during a turn ends it where it was going, before the lock opens; leaving keeps the
    // wheels where it was taking them.
    m_turnRun = puzzle.DefineRun({{kTurnEnded}, cPuzzleLifecycle::eEnding::kFinish,
                                  [this](ePuzzleCut cut) {
                                      // RotateWheel stores the end positions when a turn starts,
                                      // so on leaving it is enough to save them; the windows need
                                      // no care. A skip stays in the scene and needs the windows
                                      // put right as well.
                                      if (cut == ePuzzleCut::kLeave)
                                          SaveWheels();
                                      else
                                          FinishTurn();
                                  },
                                  static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kLeave)});
    // The turn that brings every gem to the top opens the lock when it ends, and 0.2 s later; a
    // leave before solves there, and entering judges the wheels the record kept.
    puzzle.SetJudgement(
        [this] {
            for (int p : m_wheels)
                if (p != 3)
                    return false;
            return true;
        },
        [this] { SetBit(kBitLockOpen); });
    // The gems in and every wheel's gem at the top but for what a last turn of wheel 3 brings
    // there: that turn.
    puzzle.SetSolvingMove(
        [this] {
            constexpr int kLast = kWheels - 1;
            // The items are marked found and used as well as the gem bits set, so the bag does not
            // still offer gems that already sit in the wheels.
            if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
                for (int k = 0; k < kWheels; ++k) {
                    profile->MarkItemFound(kEmerald + k);
                    profile->MarkItemUsed(kEmerald + k);
                }
            for (int k = 0; k < kWheels; ++k)
                SetBit(kBitGemFirst + k);
            // Without this bit RefreshWheels would take the gems as just completed and play the 3
            // s gear spin, during which turns are ignored.
            SetBit(kBitActivated);
            for (int& p : m_wheels)
                p = 3;
            m_wheels[kLast] = 2;
            sTurn turns[4];
            const int coupled = ReadTurns(kCoupling[kLast], turns, 4);
            // Undoes the last turn's effect on the coupled wheels. For wheel 3 the coupling is 0:2
            // and 1:-2, so wheel 0 gets (3 - 2) % 4 = 1 and wheel 1 gets (3 + 2) % 4 = 1. The
            // wheels then stand at 1, 1, 3, 2, and one click on wheel 3 brings them all to 3.
            for (int i = 0; i < coupled; ++i)
                if (turns[i].index >= 0 && turns[i].index < kWheels)
                    m_wheels[turns[i].index] = ((3 - turns[i].value) % 4 + 4) % 4;
            // Start reads the wheels back from the record, so the position has to be stored there
            // too.
            SaveWheels();
        },
        [this] { return !m_busy && cPuzzleLifecycle::PostClick(Component(kLock, kWheelFirst + kWheels - 1)); });
}

void cScene53::Init()
{
    m_busy = false;
    m_shake = false;
    m_opening = false;
    for (int id = 113; id <= 119; ++id)
        LoadSoundPath((L"data/scene53/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    for (const wchar_t* path : {L"data/Inventory/pitcher_big.png", L"data/Inventory/ruby_big.png",
                                L"data/Inventory/emerald_big.png", L"data/Inventory/topaz_big.png"})
        SharedSceneTexture(GetTextures(), path);
    AddSceneGroup(kLock);
    AddPictures(kLock, kPictures);

    // The plate is drawn 2 % larger and then centred anew, so its place does not depend on which
    // point SetSize grows it from.
    if (iGUIComponent* plate = Component(kLock, 4)) {
        const Vec2 size = *plate->GetSize();
        plate->SetSize({size.x * 1.02f, size.y * 1.02f});
        plate->SetCentre(pixelToWorld(522, 385));
    }
    // The first and third rays are drawn at four times the size of their pictures; the middle one
    // keeps its own.
    for (int id : {45, 47})
        if (iGUIComponent* ray = Component(kLock, id)) {
            const Vec2 size = *ray->GetSize();
            ray->SetSize({size.x * 4.0f, size.y * 4.0f});
        }
    for (int k = 0; k < kWheels; ++k)
        if (iGUIComponent* wheel = Component(kLock, kWheelFirst + k))
            wheel->SetHoverEvent(EVT_CURSOR_GEARS);
    for (int k = 0; k < kWheels; ++k)
        SparkleOnComponent(kLock, kMaskFirst + k, kGemPixels[k][0], kGemPixels[k][1]);
    for (int i = 0; i < 4; ++i) {
        const sLeaf& leaf = kLeaves[i];
        m_leaves[i].Init(Component(kLock, 36 + i), &m_leafPivots[i], 0.0f, leaf.low, leaf.high, leaf.speed,
                         leaf.phase);
    }
}

void cScene53::Start()
{
    // The order below matters: the wheels are loaded before they are judged, and the windows get
    // their rotation and place-gem click before RefreshWheels swaps that click for a turn on
    // wheels that have their gem.
    PlaySceneSoundSet(105005);
    LoadWheels();
    PuzzleLifecycle().Judge();
    for (int k = 0; k < kWheels; ++k) {
        // Position p stands p quarter turns in the negative direction from the picture's own pose;
        // 3, the solved position, is -270 degrees.
        const float angle = -m_wheels[k] * kQuarter;
        if (iGUIComponent* wheel = Component(kLock, kWheelFirst + k)) {
            SetLinearFilter(wheel);
            wheel->SetRotation(angle);
            // Wheels 0 and 3 answer only to a hit rectangle given in pixels, while the other two
            // use the plain pixel test.
            if (k == 0)
                SetPixelHitRect(wheel, 261, 424, 486, 624);
            else if (k == 3)
                SetPixelHitRect(wheel, 560, 420, 780, 626);
            else
                wheel->SetPixelHitTest(true, 0.0f);
            wheel->SetEventTag(kItemTargetTag);
            wheel->SetClickEvent(GetPrivateEvent(kPlaceGem));
        }
        if (iGUIComponent* glow = Component(kLock, kGlowFirst + k)) {
            // The glow copy lies over its wheel with the same rotation, so it has to follow each
            // turn; at alpha 0 it adds nothing until PlaceGem flashes it.
            SetLinearFilter(glow);
            glow->SetRotation(angle);
            SetAdditiveBlend(glow);
            glow->SetAlpha(0.0f);
        }
    }
    RefreshWheels(false);
    CheckWin(false);
    ShowSceneGroup(kLock);
    PostLocationMode(kBack);
    // RefreshWheels enters puzzle mode only when the last gem has just gone in or the gear spin
    // never finished. This covers a return to a lock that is running but not yet open.
    if (AllGemsPlaced() && !GetBit(kBitLockOpen))
        EnterPuzzleMode(L"help", 0);
    // The opening chain posted by CheckWin still runs on such a visit; EnablePitcher checks the
    // same two conditions and leaves the pitcher hidden.
    if (GetBit(kBitContentTaken) || IsItemFound(kPitcher))
        HidePitcher();

    const Vec2 a = pixelToWorld(218, 538);
    const Vec2 b = pixelToWorld(796, 630);
    // The event carries the rectangle's address, so it is kept in a member and not in a local that
    // would be gone before delivery.
    m_ignoreRect = {a.x, a.y, b.x, b.y};
    cEventQueue::Instance().Post(EVT_HUD_IGNORE_RECT_ADD, &m_ignoreRect, -1, 0.0f);
    cEventQueue::Instance().Post(EVT_SCENE_STATE_CHANGED, nullptr, kParentScene, 0.0f);
}

// --- Update ---

void cScene53::Update()
{
    UpdateRays();
    UpdateLeaves();
    // Each frame picks a new offset around neutral instead of adding to the last one, so the shake
    // cannot drift. kShakeOff sets the offset back to zero.
    if (m_shake)
        SetLayerTransform(1, 1, 1.0f, {randomFloat(-0.00065f, 0.00065f), randomFloat(-0.00065f, 0.00065f)});
}

void cScene53::UpdateRays()
{
    m_rayTimer.Update();
    const float t = m_rayTimer.GetElapsed();
    // Alpha swings between 0 and 0.6. The first ray stands at 0.3 at time 0, at 0.6 after 1.5 s
    // and at 0 after 4.5 s.
    for (int i = 0; i < 3; ++i)
        if (iGUIComponent* ray = Component(kLock, 45 + i))
            ray->SetAlpha(0.3f * std::sin(kPi * (t + kRayPhases[i]) / kRayPeriods[i]) + 0.3f);
}

void cScene53::UpdateLeaves()
{
    m_leafTimer.Update();
    m_windTimer.Update();
    const float t1 = m_leafTimer.GetElapsed();
    // The wind swings between 0 and 0.6 over 8 s on its own timer and scales the flutter of all
    // four leaves, so they calm down and pick up together.
    const float wind = 0.3f * std::sin(kPi * m_windTimer.GetElapsed() / 4.0f) + 0.3f;
    for (int i = 0; i < 4; ++i) {
        const sLeaf& leaf = kLeaves[i];
        iGUIComponent* window = Component(kLock, 36 + i);
        if (!window)
            continue;
        const float s = std::sin(kPi * (t1 + leaf.phaseT) / leaf.period) * 0.5f + 0.5f;
        const float reach = leaf.amplitude * wind;
        // Maps s from 0..1 to -reach..reach, so the corner moves evenly around its resting
        // coordinate.
        const float o = -reach + (2.0f * reach) * s;
        window->SetCornerUV(leaf.corner, {leaf.u + o, leaf.v + o});
        m_leaves[i].Update();
    }
}

// --- Events ---

void cScene53::OnBack()
{
    PostStep(kLeave, 0.5f);
}

void cScene53::OnSharedEvent(int eventId, void*, int)
{
    // A skip opens the lock whatever the wheels show. The guards keep it from starting a second
    // opening, which would shift the mechanism twice.
    if (eventId == EVT_PUZZLE_SKIPPED && !m_opening && !GetBit(kBitLockOpen)) {
        EnableWheels(false);
        OpenLock(true);
    }
}

bool cScene53::OnItemUsed(int, int)
{
    // The wheels judge the held gem themselves (OnStep).
    return false;
}

void cScene53::OnStep(int k, void* data, int param)
{
    // Only the three opening steps read param this way; for the wheel, glow and dust steps it is
    // an index.
    const bool animated = param == 1;
    switch (k) {
    case kPlaceGem:
        if (const int wheel = WheelOf(data); wheel >= 0)
            PlaceGem(wheel);
        else
            ReportMissingData(__LINE__);
        break;
    case kTurnWheel:
        if (const int wheel = WheelOf(data); wheel >= 0)
            TurnWheel(wheel);
        else
            ReportMissingData(__LINE__);
        break;
    case kSpinGears:
        SpinGears();
        break;
    case kGearSpinDone:
        // The activated bit is set only when the spin ends, so leaving during those 3 s makes the
        // next visit play it again.
        m_busy = false;
        SetBit(kBitActivated);
        break;
    case kWobble:
        if (param >= 0 && param < kWheels)
            Wobble(param);
        break;
    case kTurnEnded:
        // The wheels are enabled before CheckWin, which disables them again on a win; the other
        // way round a solved lock would stay clickable. m_busy is cleared first, as no turn is
        // under way any more.
        PuzzleLifecycle().Done(m_turnRun);
        m_busy = false;
        SaveWheels();
        EnableWheels(true);
        RefreshWheels(true);
        CheckWin(true);
        break;
    case kGlowIn:
        if (param >= 0 && param < kWheels)
            FadeComponent(Component(kLock, kGlowFirst + param), 0.0f, 0.5f, 0.15f);
        break;
    case kGlowOut:
        // With PlaceGem's delays the flash rises to 0.5 in 0.15 s, holds until 0.45 s and is gone
        // at 0.8 s.
        if (param >= 0 && param < kWheels)
            FadeComponent(Component(kLock, kGlowFirst + param), 0.5f, 0.0f, 0.35f);
        break;
    case kLightGem:
        if (param >= 0 && param < kWheels)
            LightGem(param, true);
        break;
    case kUnlightGem:
        if (param >= 0 && param < kWheels)
            UnlightGem(param);
        break;
    case kOpenLock:
        // A skip in the 0.2 s between the win and this step has already opened the lock; the late
        // step must not do it again.
        if (!m_opening)
            OpenLock(animated);
        break;
    case kSinkMechanism:
        SinkMechanism(animated);
        break;
    case kSlideMechanism:
        SlideMechanism(animated);
        break;
    case kShakeOn:
        m_shake = true;
        break;
    case kShakeOff:
        m_shake = false;
        SetLayerTransform(1, 1, 1.0f, {0.0f, 0.0f});
        break;
    case kDropDust:
        if (param >= 0 && param < 5)
            DropDust(param);
        break;
    case kEnablePitcher:
        EnablePitcher();
        break;
    case kPitcherClick:
        TakePitcher(data, param);
        break;
    case kLeave:
        GoToScene(kParentScene);
        break;
    default:
        break;
    }
}

// --- Wheels ---

int cScene53::WheelOf(void* data) const
{
    if (!data)
        return -1;
    // data must be a GUI component, as the cast is unchecked; only its id is tested, and ids
    // outside the wheels give -1.
    const int k = static_cast<iGUIComponent*>(data)->GetId() - kWheelFirst;
    return k >= 0 && k < kWheels ? k : -1;
}

bool cScene53::AllGemsPlaced() const
{
    for (int k = 0; k < kWheels; ++k)
        if (!GetBit(kBitGemFirst + k))
            return false;
    return true;
}

void cScene53::LoadWheels()
{
    const bool saved = GetBit(kBitWheelsSaved);
    // Each position takes two bits, low bit first: 2 is stored as 0, 1 and 3 as 1, 1. Before the
    // first save the wheels stand at 0. Gear angles are not kept and start at 0 on each visit.
    for (int k = 0; k < kWheels; ++k)
        m_wheels[k] = saved ? int(GetBit(kBitWheelFirst + 2 * k)) + 2 * int(GetBit(kBitWheelFirst + 2 * k + 1)) : 0;
    for (int& angle : m_gears)
        angle = 0;
}

void cScene53::SaveWheels()
{
    SetBit(kBitWheelsSaved);
    for (int k = 0; k < kWheels; ++k) {
        SetBit(kBitWheelFirst + 2 * k, (m_wheels[k] & 1) != 0);
        SetBit(kBitWheelFirst + 2 * k + 1, (m_wheels[k] & 2) != 0);
    }
}

void cScene53::PlaceGem(int k)
{
    // There are four cases: an empty hand gets a comment, the right gem goes in, another wheel's
    // gem returns to the bag with a comment, and an unrelated item gets no reaction here.
    const int held = HeldItemId();
    if (held < 0) {
        ShowComment(L"need_gem");
        return;
    }
    if (held == kEmerald + k) {
        SetBit(kBitGemFirst + k);
        ConsumeHeldItem();
        PlayOnce(kSoundGemA + randomInt(0, 2));
        const bool all = AllGemsPlaced();
        // The last gem flashes all four wheels; an earlier one flashes just its own.
        for (int i = 0; i < kWheels; ++i)
            if (all || i == k) {
                PostStep(kGlowIn, 0.0f, i);
                PostStep(kGlowOut, 0.45f, i);
            }
        RefreshWheels(true);
        return;
    }
    if (held >= kEmerald && held <= kTopaz) {
        ReturnHeldItem();
        ShowComment(L"wrong_wheel");
    }
}

// Brings the wheels in line with the record and can run again at no harm: wheels with a gem lose
// the mask and get the turn click, and those at position 3 are lit. The first call with all gems
// in also starts the gear spin.
void cScene53::RefreshWheels(bool animated)
{
    for (int k = 0; k < kWheels; ++k) {
        if (!GetBit(kBitGemFirst + k))
            continue;
        ShowSolved(kBitGemFirst + k);
        iGUIComponent* wheel = Component(kLock, kWheelFirst + k);
        SetEvents(wheel, -1, -1);
        SetEvents(wheel, GetPrivateEvent(kTurnWheel), EVT_CURSOR_FINGER);
    }
    if (AllGemsPlaced() && !GetBit(kBitActivated)) {
        PlayOnce(kSoundActivated);
        SpinGears();
        EnterPuzzleMode(L"help", 0);
    }
    for (int k = 0; k < kWheels; ++k)
        if (m_wheels[k] == 3)
            LightGem(k, animated);
}

void cScene53::CheckWin(bool animated)
{
    // The open bit counts before the wheels do, because a skip opens the lock without bringing
    // them to the top.
    bool won = GetBit(kBitLockOpen);
    if (!won) {
        won = true;
        for (int p : m_wheels)
            won = won && p == 3;
    }
    if (!won)
        return;
    EnableWheels(false);
    // A param of 0 passes down the whole chain and makes each step jump to its end, which is how
    // an opened lock is restored on entry.
    PostStep(kOpenLock, animated ? 0.2f : 0.0f, animated ? 1 : 0);
}

void cScene53::EnableWheels(bool on)
{
    for (int k = 0; k < kWheels; ++k)
        Enable(kLock, kWheelFirst + k, on);
}

void cScene53::TurnWheel(int k)
{
    // This test comes first, so clicks during a turn or the gear spin are dropped without a sound
    // or comment.
    if (m_busy)
        return;
    if (!AllGemsPlaced()) {
        PlayOnce(kSoundNotReady);
        ShowComment(L"not_ready");
        Wobble(k);
        return;
    }
    m_busy = true;
    PuzzleLifecycle().Begin(m_turnRun);
    EnableWheels(false);
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(kSoundTurnA, 0.0f);
    sound.StopSfx(kSoundTurnB, 0.0f);
    sound.PlaySfx(kSoundTurnA + randomInt(0, 2), 1.0f, 0.0f, 0.0f, 0, false);

    // Only the clicked wheel carries the end event. The coupled wheels and the gears also take 0.5
    // s, so one event closes the whole turn.
    RotateWheel(k, 1, GetPrivateEvent(kTurnEnded));
    sTurn turns[4];
    // From 0, 0, 0, 0 a click on wheel 0 gives 1, 2, 2, 0: the couplings 2 and -2 end alike but
    // turn opposite ways. Three clicks on each wheel solve the lock from there, as each wheel gets
    // 3 + 6 - 6 = 3.
    const int coupled = ReadTurns(kCoupling[k], turns, 4);
    for (int i = 0; i < coupled; ++i)
        if (turns[i].index < kWheels)
            RotateWheel(turns[i].index, turns[i].value, -1);
    const int gears = ReadTurns(kGearTurns[k], turns, 4);
    for (int i = 0; i < gears; ++i)
        if (turns[i].index < kGears)
            RotateGear(turns[i].index, turns[i].value, 0.5f);
}

// Turns wheel k and its glow copy by the quarters, puts its gem out and keeps its position.
void cScene53::RotateWheel(int k, int quarters, int doneEvent)
{
    const int p = m_wheels[k];
    const float from = -p * kQuarter;
    // The target is not wrapped, so the wheel travels the short way on: from position 3 it goes
    // from -270 to -360 degrees, and the stored 0 looks the same.
    const float to = -(p + quarters) * kQuarter;
    if (cGUITransform* t = TransformOf(Component(kLock, kWheelFirst + k)))
        t->Rotate(from, to, 0.5f, doneEvent, kEaseWheel, 0.0f);
    if (iGUIComponent* glow = Component(kLock, kGlowFirst + k)) {
        if (cGUITransform* t = TransformOf(glow))
            t->Rotate(from, to, 0.5f, -1, kEaseWheel, 0.0f);
        glow->SetAlpha(0.0f);
    }
    UnlightGem(k);
    // The remainder of a negative number is negative in C++, hence the added 4: position 1 turned
    // by -2 gives -1 and is stored as 3.
    m_wheels[k] = ((p + quarters) % 4 + 4) % 4;
}

// The turn's end at once (its end event no longer comes): the wheels at their positions, kept
// for the next visit, and the gems of wheels at the top lit.
void cScene53::FinishTurn()
{
    for (int k = 0; k < kWheels; ++k)
        for (int id : {kWheelFirst + k, kGlowFirst + k})
            if (iGUIComponent* c = Component(kLock, id)) {
                // The running rotation has to stop first, or it would go on and override the angle
                // set below.
                if (cGUITransform* t = TransformOf(c))
                    t->StopAll();
                c->SetRotation(-m_wheels[k] * kQuarter);
            }
    m_busy = false;
    SaveWheels();
    RefreshWheels(true);
}

void cScene53::Wobble(int k)
{
    // The stored position stays as it is and no end event is posted, so a wobble neither sets
    // m_busy nor counts as a turn.
    const float from = -m_wheels[k] * kQuarter;
    for (int id : {kWheelFirst + k, kGlowFirst + k})
        if (cGUITransform* t = TransformOf(Component(kLock, id)))
            t->Rotate(from, from - 10.0f * kDegree, 0.15f, -1, kEaseThereAndBack, 0.0f);
}

void cScene53::LightGem(int k, bool animated)
{
    for (int id : {kLitGemFirst + k, kLitSegmentFirst + k}) {
        iGUIComponent* c = Component(kLock, id);
        if (!c)
            continue;
        // The fade starts from the present alpha, so a gem still fading out does not jump. The
        // immediate branch stops a running fade first, since that would overwrite the value.
        if (animated)
            FadeComponent(c, AlphaOf(c), kLitAlpha[k], 0.4f);
        else {
            if (cGUITransform* t = TransformOf(c))
                t->StopAll();
            c->SetAlpha(kLitAlpha[k]);
        }
    }
}

void cScene53::UnlightGem(int k)
{
    // The gem goes dark at once, as its lit picture does not turn with the wheel; the segment
    // fades over 0.3 s and is out before the 0.5 s turn ends and may light it again.
    if (iGUIComponent* gem = Component(kLock, kLitGemFirst + k)) {
        if (cGUITransform* t = TransformOf(gem))
            t->StopAll();
        gem->SetAlpha(0.0f);
    }
    iGUIComponent* segment = Component(kLock, kLitSegmentFirst + k);
    FadeComponent(segment, AlphaOf(segment), 0.0f, 0.3f);
}

// --- Gears ---

void cScene53::SpinGears()
{
    // Wheel clicks are ignored until kGearSpinDone, which is posted for the moment the 3 s
    // rotation ends.
    m_busy = true;
    constexpr int kSpin[kGears] = {380, -370, 320};
    for (int g = 0; g < kGears; ++g)
        RotateGear(g, kSpin[g], 3.0f);
    PostStep(kGearSpinDone, 3.0f);
}

void cScene53::RotateGear(int g, int degrees, float seconds)
{
    const float from = -m_gears[g] * kDegree;
    const float to = -(m_gears[g] + degrees) * kDegree;
    // The shadow turns by the same angles as its gear, so the two stay matched.
    for (int id : {kGearFirst + g, kGearShadowFirst + g}) {
        iGUIComponent* c = Component(kLock, id);
        if (!c)
            continue;
        cGUITransform* t = TransformOf(c);
        if (seconds > 0.0f && t) {
            t->Rotate(from, to, seconds, -1, kEaseGear, 0.0f);
        } else {
            if (t)
                t->StopAll();
            c->SetRotation(to);
        }
    }
    // Only the remainder is kept, sign included: 380 becomes 20 and -370 becomes -10. The next
    // turn starts from an angle that looks the same.
    m_gears[g] = (m_gears[g] + degrees) % 360;
}

// --- The opening ---

void cScene53::OpenLock(bool animated)
{
    m_opening = true;
    if (animated)
        PlayOnce(kSoundOpen);
    // The bit is set as the opening starts, so a player who leaves halfway finds the lock open
    // next time.
    SetBit(kBitLockOpen);
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SKIP_DISABLE, nullptr, -1, 0.0f);
    queue.Post(EVT_SET_BACK_TARGET, nullptr, kBack, 0.0f);
    queue.Post(EVT_HUD_NORMAL_MODE, nullptr, -1, 0.0f);
    if (animated) {
        PostStep(kDropDust, 0.05f, 0);
        PostStep(kDropDust, 0.11f, 2);
    }
    constexpr int kTurn[kGears] = {-280, 270, -220};
    for (int g = 0; g < kGears; ++g)
        RotateGear(g, kTurn[g], animated ? 2.0f : 0.0f);
    // The gears turn for 2.0 s and the sinking starts at 2.1 s, so one gear rotation ends before
    // the next begins. On a win the pitcher becomes clickable 2.1 + 1.5 + 3.445 = 7.045 s after
    // the opening starts.
    PostStep(kSinkMechanism, animated ? 2.1f : 0.0f, animated ? 1 : 0);
}

void cScene53::SinkMechanism(bool animated)
{
    if (animated) {
        PostStep(kShakeOn);
        PostStep(kDropDust, 0.4f, 1);
        PostStep(kDropDust, 0.2f, 3);
        PostStep(kDropDust, 0.6f, 4);
    }
    constexpr int kTurn[kGears] = {180, -270, 120};
    for (int g = 0; g < kGears; ++g)
        RotateGear(g, kTurn[g], animated ? 1.3f : 0.0f);
    for (int id : kMechanism) {
        iGUIComponent* c = Component(kLock, id);
        if (!c)
            continue;
        const Vec3 from = c->GetCentre3D();
        // The target is relative to where the part stands now, so this step may run once per
        // visit. An equal shift for each part keeps their depth order among themselves.
        const Vec3 to{from.x, from.y, from.z + 0.025f};
        cGUITransform* t = TransformOf(c);
        if (animated && t) {
            t->Move3D(from, to, 1.3f, -1, kEaseGear, true, 0.0f);
        } else {
            c->SetDepth(to.z);
        }
    }
    if (animated) {
        // The shake stops at nine tenths of the 1.3 s sinking, and the slide waits until 1.5 s,
        // when the parts have come to rest.
        PostStep(kShakeOff, 1.17f);
        PostStep(kSlideMechanism, 1.5f, 1);
    } else {
        PostStep(kSlideMechanism, 0.0f, 0);
    }
}

void cScene53::SlideMechanism(bool animated)
{
    if (animated)
        PostStep(kShakeOn);
    constexpr int kTurn[kGears] = {-470, -370, -520};
    for (int g = 0; g < kGears; ++g)
        RotateGear(g, kTurn[g], animated ? 5.3f : 0.0f);
    for (int id : kMechanism) {
        iGUIComponent* c = Component(kLock, id);
        if (!c)
            continue;
        const Vec2 from = c->GetCentre();
        // Also relative to the present place, and the same for each part, so the mechanism leaves
        // as one block.
        const Vec2 to{from.x + 1.3f, from.y};
        cGUITransform* t = TransformOf(c);
        if (animated && t)
            t->Move(from, to, 5.3f, -1, kEaseGear, true, 0.0f);
        else
            c->SetCentre(to);
    }
    if (animated) {
        PostStep(kShakeOff, 4.77f);
        // The pitcher is enabled at 65 % of the 5.3 s slide, before the parts have stopped moving.
        PostStep(kEnablePitcher, 3.445f);
    } else {
        PostStep(kEnablePitcher);
    }
}

void cScene53::EnablePitcher()
{
    // A pitcher already taken stays hidden, with no sparkle on the empty niche.
    if (GetBit(kBitContentTaken) || IsItemFound(kPitcher))
        return;
    Enable(kLock, kPitcher, true);
    SparkleOnComponent(kLock, kPitcher, kPitcherSparkle[0], kPitcherSparkle[1]);
}

void cScene53::TakePitcher(void* data, int param)
{
    // HandOutOnce comes before anything is recorded, so a second click already on its way changes
    // nothing.
    if (!PuzzleLifecycle().HandOutOnce(kPitcher))
        return;
    // From here on the hint, Start and EnablePitcher treat the niche as empty.
    SetBit(kBitContentTaken);
    SetSceneMapMark(kParentScene, kParentMapInterest, false);
    CollectItem(static_cast<iGUIComponent*>(data), param);
    HidePitcher();
}

void cScene53::HidePitcher()
{
    Show(kLock, kPitcherShadow, false);
    Show(kLock, kPitcher, false);
    SetEvents(Component(kLock, kPitcher), 0, 0);
}

void cScene53::DropDust(int k)
{
    iGUIComponent* c = Component(kLock, kDustFirst + k);
    cGUITransform* t = TransformOf(c);
    if (!t)
        return;
    // The drop starts from where the dust hangs now, so a piece falls properly once per visit. The
    // opening uses each of the five once: 0 and 2 in OpenLock, 1, 3 and 4 in SinkMechanism.
    const Vec2 from = c->GetCentre();
    t->Move(from, {from.x, -0.9f}, 1.0f, -1, kEaseDust, true, 0.0f);
}
