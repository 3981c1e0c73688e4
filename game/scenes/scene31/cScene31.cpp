/*
 * Sets up a visit to the observatory hall, brings it in line with the saved progress and runs its
 * per-frame motion. The constructor registers the restore rows and everything to be reset on
 * release, Init loads sounds and texts and builds the views, and Start clears the visit's state
 * before reading the record. Most changes go through numbered steps posted with a delay; a solved
 * step is usually posted again with param 1 on entry. The sun clock's hands live in a static
 * shared by all visits and travel to and from the record as text such as "13|1". Update then moves
 * the camera, the circling figures, the snake video and a dragged hand.
 */
#include "game/scenes/scene31/cScene31.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwingRow.h"
#include "game/scenes/scene49/cScene49.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <cmath>
#include <cwctype>
#include <sstream>

namespace {

constexpr int kAmbience = 105085;
constexpr int kFootsteps = 0;

using S = cScene31;

// The solved steps' ends: the snake on the cube and the side it shows, the relief's tablet and the hand lowered once the
// book is taken, the floating figures fallen (until then no broken ones), the beam of the second
// hand, the open gate and the taken sun clock piece.
constexpr sRestore kRestore[] = {
    {S::kBitSnakePlaced, S::kHall, S::kSnakeOnCube, 1},
    {S::kBitSnakePlaced, S::kHall, S::kCubeClosed, 0},
    {S::kBitSnakePlaced, S::kHall, S::kCubeBottle, 1},
    {S::kBitPotionTaken, S::kHall, S::kCubeClosed, 0},
    {S::kBitPotionTaken, S::kHall, S::kCubeBottle, 0},
    {S::kBitPotionTaken, S::kHall, S::kCubeNoBottle, 1},
    {S::kBitPotionTaken, S::kHall, S::kCubeSpot, -1, 0},
    {S::kBitEyepieceDone, S::kTelescope, S::kEyepiece, -1, 0},
    {S::kBitPlatePlaced, S::kHall, S::kReliefSpot, -1, 0},
    {S::kBitPlatePlaced, S::kHall, S::kTablet, 1},
    {S::kBitBookTaken, S::kHall, S::kFallenBook, 0, 0},
    {S::kBitBookTaken, S::kHall, S::kLoweredHand, 1},
    {S::kBitCompassPlaced, S::kHall, S::kFigureCube, 0},
    {S::kBitCompassPlaced, S::kHall, S::kFigurePyramid, 0},
    {S::kBitCompassPlaced, S::kHall, S::kFigureIcosahedron, 0},
    {S::kBitCompassPlaced, S::kHall, S::kBrokenFigures, 0, -1, -1.0f, true},
    {S::kBitCompassPlaced, S::kHall, S::kBrokenFiguresSpot, -1, 0, -1.0f, true},
    {S::kBitSecondHand, S::kSunClock, S::kBeam, 1, -1, 1.0f},
    {S::kBitGateOpen, S::kHall, S::kGateClosed, 0},
    {S::kBitGateOpen, S::kHall, S::kGateOpened, 1},
    {S::kBitGateOpen, S::kHall, S::kGateSpot, -1, 1},
    {S::kBitGateOpen, S::kHall, S::kSunClockSpot, -1, 0},
    {S::kBitPieceTaken, S::kRunes, S::kSunClockPiece, 0, 0},
};

// The cuckoo, once in the bag, is gone from the hall.
constexpr sPickUp kPickUps[] = {
    {S::kCuckoo, S::kHall, S::kCuckoo, -1, true},
};

// A decimal number of at most 65535 at pos (white space before it skipped); false leaves
// value and pos alone.
bool ReadNumber(const std::wstring& text, size_t& pos, std::uint16_t& value)
{
    // Parsing moves a copy of the position, so a failure halfway leaves the caller's position
    // where it was.
    size_t at = pos;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at])))
        ++at;
    unsigned long n = 0;
    const size_t first = at;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') {
        n = n * 10 + static_cast<unsigned long>(text[at] - L'0');
        // Checked after each digit, so n cannot overflow however long the text is. For "70000" n
        // is 7000 after four digits and 70000 after the fifth, which fails.
        if (n > 65535)
            return false;
        ++at;
    }
    // No digit was read: the text was at its end, held only white space or went on with another
    // character.
    if (at == first)
        return false;
    value = static_cast<std::uint16_t>(n);
    pos = at;
    return true;
}

} // namespace

// The first delays differ, so the three windows do not begin flickering together.
const cScene31::sFlickerRow cScene31::kFlickerRows[3] = {
    {130, 0.18f, 0.55f, 0.1f}, {131, 0.15f, 0.7f, 0.15f}, {132, 0.16f, 0.6f, 0.4f}};

cScene31::sHands& cScene31::Hands()
{
    // Created on the first call and kept after the scene object is gone, so Start has to reset it
    // on each visit.
    static sHands hands;
    return hands;
}

cScene31::sLightCycle& cScene31::LightCycle()
{
    static sLightCycle cycle;
    return cycle;
}

// A saved hand outside the dial would turn its hand to no mark and could never win, so it
// counts as a number that does not parse.
static bool ReadSector(const std::wstring& text, size_t& pos, std::uint16_t& value)
{
    // The number goes into locals first: one that parses but lies outside 1-25 must leave both
    // value and pos unchanged.
    size_t at = pos;
    std::uint16_t read = 0;
    if (!ReadNumber(text, at, read) || read < cScene31::kFirstSector || read > cScene31::kLastSector)
        return false;
    value = read;
    pos = at;
    return true;
}

// The hands are read independently up to the first failure: "13|40" sets the first to 13 and
// leaves the second as the caller had it. Callers therefore need sensible values in place
// beforehand.
void cScene31::ReadSunClock(const std::wstring& text, sHands& hands)
{
    if (text.empty())
        return;
    size_t pos = 0;
    if (!ReadSector(text, pos, hands.first))
        return;
    if (pos >= text.size())
        return;
    ++pos; // the separator, whatever it is
    ReadSector(text, pos, hands.second);
}

// The angle is 0 straight down and pi straight up, growing anticlockwise, so subtracting it counts
// sectors clockwise. Straight up gives ceil(0.26 - 12) + 12 = 1, right gives ceil(0.26 - 6) + 12 =
// 7, and straight down gives ceil(0.26) + 12 = 13. The added 0.26 moves each border about 4
// degrees anticlockwise, which is what makes sector 25 a strip of that width.
int cScene31::SectorOf(Vec2 point)
{
    const float a = std::atan2(point.x - kDialCentre.x, kDialCentre.y - point.y);
    return static_cast<int>(std::ceil(kSectorAngle - a / kSectorAngle)) + 12;
}

// The counterpart of ReadSunClock: first hand, bar, second hand, so {1, 13} becomes "1|13".
std::wstring cScene31::WriteSunClock(const sHands& hands)
{
    std::wostringstream out;
    out << hands.first << L'|' << hands.second;
    return out.str();
}

cScene31::cScene31() : cHandBuiltScene(31, L"data/scene31/")
{
    SetFootstepSurface(kFootsteps);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    OwnEventTimer(&m_cameraTimer);
    ResetOnRelease(m_cubeSide);
    ResetOnRelease(m_fireflies);
    // The loop takes references so that the member pointers themselves are registered, not a loop
    // variable that ends with the loop. The builders below need the same.
    for (cUVScroller*& cropper : m_croppers)
        ResetOnRelease(cropper);
    for (cSceneBuilder*& builder : m_builders)
        ResetOnRelease(builder);
    // A dialogue cut short would go on talking over the next scene; the kit releases the
    // videos, and the builder loaded their sounds.
    for (int dialogue : {kCuckooDialogueId, kFiguresDialogueId}) {
        StopDialogueOnRelease(dialogue);
        UnloadSoundOnRelease(dialogue);
    }
    // Goes through the members' addresses for the same reason: the pointers to reset are the
    // scene's own.
    for (cLibtheoraPlayer** player : {&m_snakePlayer, &m_cuckooPlayer, &m_figuresPlayer})
        ResetOnRelease(*player);
    DefinePuzzle();
    ResetOnRelease(m_dragging);
    ResetOnRelease(m_draggedHand);
    ResetOnRelease(m_hookPending);
    ResetOnRelease(m_currentKey);
    ResetOnRelease(m_nextKey);
    ResetOnRelease(m_zoomRunning);
    for (cSparkleInfo* s :
         {&m_pieceSparkle, &m_cubeSparkle, &m_lockSparkle, &m_potionSparkle, &m_telescopeSparkle, &m_eyepieceSparkle,
          &m_bookSparkle, &m_runesSparkle, &m_compassSlotSparkle, &m_brokenFiguresSparkle, &m_sunClockSparkle,
          &m_handSlotsSparkle, &m_reliefSparkle, &m_formSparkle, &m_cuckooSparkle})
        *s = {1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};
    SetupHints();
}

cScene31::~cScene31() = default;

// Without a record nothing is written, and the hands keep their place only in the shared static.
void cScene31::SaveSunClock()
{
    if (cSceneRecord* record = Record())
        record->extrainfo = WriteSunClock(Hands());
}

// Changes only what the text supplies, so the hands must hold their defaults before this is
// called, as Start sees to.
void cScene31::RestoreSunClock()
{
    if (const cSceneRecord* record = Record())
        ReadSunClock(record->extrainfo, Hands());
}

void cScene31::Init()
{
    // Only the videos this visit makes may be played or updated.
    m_snakePlayer = m_cuckooPlayer = m_figuresPlayer = nullptr;
    // The number is both the file's name and the sound's id: 477 loads "477.ogg", and so on up to
    // 485.
    for (int id = kFirstSound; id <= kLastSound; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();

    AddSceneGroup(kHall);
    m_builders[kHall] = MakeBuilder(kHall, 100, 0);
    BuildHall(m_builders[kHall]);

    BuildCloseUps();
}

// Creates the builder and scene group for one close-up; k is the view number used for both.
cSceneBuilder* cScene31::MakeCloseUp(int k, int firstId)
{
    cSceneBuilder* b = MakeBuilder(k, firstId, 0);
    AddSceneGroup(k);
    return b;
}

void cScene31::Start()
{
    StartPrologue(kAmbience, GetPrivateEvent(kBack));

    m_introPlayed = false;
    // With both hands placed, or the zoom already shown, the zoom-in runs again from the next
    // frame, cut to 0.1 so that the dial reaches its end position almost at once. Otherwise the
    // length is 3 and nothing is posted here.
    if ((GetBit(kBitFirstHand) && GetBit(kBitSecondHand)) || GetBit(kBitZoomShown)) {
        m_introPlayed = true;
        m_zoomDuration = 0.1f;
        PostStepNextFrame(kZoomInStart);
    } else {
        m_zoomDuration = 3.0f;
    }
    // The second key carries the movement's length. It is written on every visit, since the array
    // may still hold the short value of an earlier one.
    m_zoomKeys[1].duration = m_zoomDuration;
    m_currentKey = m_nextKey = nullptr;
    m_zoomRunning = false;

    const int cropped[3] = {503, 500, 504};
    // A missing window leaves its cropper null, hence the tests before cropping. The first, for
    // the dial's frame, is made without a crop here.
    for (int i = 0; i < 3; ++i) {
        iGUIComponent* window = Component(kSunClock, cropped[i]);
        m_croppers[i] = window ? &MakeForVisit<cUVScroller>(window) : nullptr;
    }
    if (m_croppers[1])
        m_croppers[1]->CropRightKeepV(0.04f);
    if (m_croppers[2])
        m_croppers[2]->CropBottomBy(0.068f);

    m_formulaZoom = false;
    m_hookPending = false;
    // The cuckoo is in the bag but the hook has not been received. Both the found state and the
    // inventory are asked, so a hook the player already has is not given twice.
    if (Found(kCuckoo)) {
        const cPlayerProfile* profile = Profile();
        if (!Found(kHookAndString) && !(profile && profile->IsItemInInventory(kHookAndString)))
            GiveHookLater(0.5f);
    }

    // Back to 8 and 2 before RestoreSunClock, because an empty or unreadable text changes nothing
    // and would leave the hands of the previous visit.
    Hands() = {};
    m_dragging = false;
    m_draggedHand = nullptr;
    m_breathing = true;

    // The side the rows show is the one that breathes.
    m_cubeSide = Component(kHall, GetBit(kBitPotionTaken)   ? kCubeNoBottle
                                   : GetBit(kBitSnakePlaced) ? kCubeBottle
                                                             : kCubeClosed);

    PostStep(kBreathe, 0.0f, -1);
    StartSwaying();
    PostStep(kLightCycle, 0.0f, kFirstRay);
    RestoreSunClock();
    PuzzleLifecycle().Judge();
    // The open gate shows the hands where they opened it, whatever the record kept.
    if (GetBit(kBitGateOpen) && !AreHandsSolved(Hands())) {
        // Sector 1 is straight up and sector 13 is (13 - 1) x 15 = 180 degrees from it. Saving at
        // once makes the record agree with the dial.
        Hands() = {1, 13};
        SaveSunClock();
    }

    m_runesPulseStarted = false;
    m_frameClock.Reset();
    // The step gets a pointer to the row and runs later, which works because the rows are static.
    // The cast only fits the untyped data parameter; the rows are constant and must not be written
    // through it.
    for (const sFlickerRow& row : kFlickerRows)
        PostStep(kFlicker, row.first, -1, const_cast<sFlickerRow*>(&row));

    RestoreFromBits();
}

void cScene31::StartSwaying()
{
    // The rows name windows by view and id; the lambda passed along with them turns each pair into
    // the window.
    static constexpr sSwingRow kSways[] = {{kHall, 116, {0.0f, 0.0f}, 0.02f, 0.0f, 101},
                                       {kHall, 143, {-0.9585f, 0.5751f}, 0.0f, -0.02f, 101},
                                       {kHall, 120, {0.3165f, -0.4398f}, -0.05f, 0.0f, 101},
                                       {kHall, 137, {-0.3225f, -0.3947f}, 0.05f, -0.05f, 102},
                                       {kHall, 138, {-0.1195f, -0.3826f}, 0.06f, -0.06f, 102}};
    StartSwings(kSways, [this](int view, int id) { return Component(view, id); });
}

// Steps 13-25 of the entry: the solved steps replay at once (param 1) or show their end.
void cScene31::RestoreFromBits()
{
    // Rows cannot replay steps, set map marks, turn hit areas or say a condition on another scene or a found object.
    if (GetBit(kBitSnakePlaced))
        PostStep(kSnakeClimbs, 0.0f, 1);
    if (GetBit(kBitPotionTaken))
        ClearMapInterest(kInterestCube);
    if (GetBit(kBitSpyglassPlaced)) {
        // Param 1 marks the step as a replay on entry. The telescope spot then drops its own event
        // tag and leads straight to scene 49.
        PostStep(kSpyglassInPlace, 0.0f, 1);
        if (iGUIComponent* telescope = Component(kHall, kTelescopeSpot)) {
            telescope->SetEventTag(-1);
            telescope->SetClickEvent(GotoSceneEvent(49));
        }
    }
    if (GetBit(kBitEyepieceDone))
        ClearMapInterest(kInterestTelescope);
    if (GetBit(kBitPlatePlaced)) {
        // Cuts the book's animation down to the single frame 12, so it appears fallen without
        // falling again. A missing window, or one of another type, is passed over.
        if (auto* book = dynamic_cast<cAnimatedWindowUV2*>(Component(kHall, kFallenBook))) {
            book->ClearFrames();
            book->AddFrame(12, 1);
        }
        PostStep(kBookReady, 0.0f, -1);
    }
    // The book's step, run at once above, offered a taken book again.
    RestoreFromRecord();
    // Comes after the spyglass block, which gives the telescope its way to scene 49; a finished
    // puzzle there closes the spot again.
    if (cScene49::IsPuzzleDone()) {
        Enable(kHall, kTelescopeSpot, false);
        ClearMapInterest(kInterestTelescope);
    }
    // Setting the flag stops Update from circling the three figures. The map mark stays until the
    // pyramid has been found.
    if (GetBit(kBitCompassPlaced)) {
        m_figuresFallen = true;
        PostStep(kCompassInPlace, 0.0f, 1);
        if (Found(kEmeraldPyramid))
            ClearMapInterest(kInterestRound);
        else
            SetMapInterest(kInterestRound);
    } else {
        m_figuresFallen = false;
    }
    // The fireflies exist only between placing the compass and finding the pyramid.
    if (GetBit(kBitCompassPlaced) && !Found(kEmeraldPyramid))
        MakeFireflies();
    // The restore rows know only the compass bit, so the broken figures have to be hidden here
    // once the pyramid has been taken from them.
    if (Found(kEmeraldPyramid)) {
        Enable(kHall, kBrokenFiguresSpot, false);
        Show(kHall, kBrokenFigures, false);
    }
    const bool first = GetBit(kBitFirstHand);
    const bool second = GetBit(kBitSecondHand);
    // Each hand is shown by its own step on the next frame, so a single placed hand is restored
    // too. The wheels start turning only when both are there.
    if (first)
        PostStepNextFrame(kFirstHandShown);
    if (second)
        PostStepNextFrame(kSecondHandShown);
    if (first && second) {
        PostStep(kBothHandsPlaced, 0.0f, 1);
        PostStep(kWheel502Turn, 0.0f, -1);
        PostStep(kWheel501Turn, 0.0f, -1);
    }
    if (GetBit(kBitPieceTaken)) {
        if (iGUIComponent* slot = Component(kRunes, 4806))
            slot->ClearHitPolygon();
        // The bit is set but the piece never reached the bag: the taking step is posted again with
        // the piece's window as its data, so the item is not lost.
        if (!Found(kSunClockPiece))
            PostStep(kPieceTaken, 0.5f, -1, Component(kRunes, kSunClockPiece));
    }
    m_shadowOffset = pixelSizeToWorld(5, 2);
    // The eyelids' blinking is started only while the first hidden figure has not been found.
    if (!GetBit(kBitFirstFigure))
        PostStep(kBlink, 1.5f);
}

// Called from RestoreFromBits for a hall whose figures have already fallen. Group, spread, count
// and position are all set before Create.
void cScene31::MakeFireflies()
{
    m_fireflies = &MakeForVisit<cVFXFireflySwarm>();
    m_fireflies->SetGroup(GetGroupId(kHall)).SetFirstId(13770).SetSpread(70).SetCount(28);
    m_fireflies->SetPosition(-0.1511f, -0.2954f);
    m_fireflies->Create();
}

void cScene31::Update()
{
    UpdateCameraZoom();
    if (!m_figuresFallen) {
        m_frameClock.Update();
        // One angle drives all three figures. Their phases are 90, 210 and 330 degrees, which
        // keeps them 120 degrees apart, and a full turn takes 2 pi / 0.35, about 18 units of the
        // clock. At angle 0 the cube stands at the right of the circle, 0.035 from its centre.
        const float a = kOrbitSpeed * m_frameClock.GetElapsed();
        const struct {
            int id;
            float phase;
        } figures[] = {{kFigureCube, 1.5707964f}, {kFigurePyramid, 3.6651917f}, {kFigureIcosahedron, 5.759587f}};
        for (const auto& f : figures)
            if (iGUIComponent* c = Component(kHall, f.id))
                c->SetCentre({kOrbitX + kOrbitRadius * std::sin(a + f.phase),
                              kOrbitY + kOrbitRadius * std::cos(a + f.phase)});
    }
    // The pointer is null unless this visit made the video, since Init clears it first.
    if (m_snakePlayer)
        m_snakePlayer->Update();
    // While a hand is held, the pointer's position is turned into a sector on every frame, so the
    // hand moves from mark to mark.
    if (m_dragging && m_draggedHand)
        UpdateDrag(SectorOf(getMouseWorldPos()));
}

// --- Helpers ---

void cScene31::FadeTo(int k, int id, float to, float seconds, int easing)
{
    if (cGUITransform* t = TransformOf(Component(k, id)))
        t->Fade(-1.0f, to, seconds, -1, easing, 0.0f, false);
}

// Alpha goes to 0 before the window becomes visible; the other way round it could appear at its
// old strength before the fade begins.
void cScene31::FadeInFromClear(int k, int id, float to, float seconds, int easing)
{
    if (iGUIComponent* c = Component(k, id)) {
        c->SetAlpha(0.0f);
        c->SetVisible(true);
        FadeTo(k, id, to, seconds, easing);
    }
}

// The offset is added to where the window stands at the call, so repeated calls add up, and one
// made during a move starts from the point reached.
void cScene31::MoveBy(int k, int id, Vec2 delta, float seconds)
{
    iGUIComponent* c = Component(k, id);
    cGUITransform* t = TransformOf(c);
    if (!t)
        return;
    const Vec2 from = *c->GetPosition();
    t->Move(from, from + delta, seconds, -1, 0, false, 0.0f);
}
