/*
 * Runs a tile-matching wall in which clicking two open rocks with the same ornament removes them,
 * and an empty wall yields a key. Init builds three pictures per tile, and Start loads the saved
 * wall, settles whether it is already solved and posts the steps that open or lock the rocks.
 * Pointer events come back as steps through OnStep, which checks the component and hands on to
 * hovering, selecting or matching. The board object is the truth about which tiles remain: it
 * changes and is saved at the moment of a match, while the fades and the solved test follow later.
 * Rocks that are uncovered but held in from the sides are disabled and kept in a list, so that a
 * click on them can be answered with a shake.
 */
#include "game/scenes/scene45/cScene45.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <array>
#include <string>

using S = cScene45;
using B = cScene45Board;

namespace {

constexpr int kBackToParent = 110114; // scene 27's go-to event

constexpr int kSoundNoPebble = 247;
constexpr int kSoundTileSelected = 251;
constexpr int kSoundBlocked = 252;
constexpr int kSoundPairRemoved = 253;
constexpr int kSoundWallCleared = 254;

constexpr int kEaseThereAndBack = 125;
constexpr int kEaseReset = 104;

constexpr float kWobbleAngle = 0.07f;

// Indexed by the board's OrnamentOf. The same index picks the tint in BuildTiles, so reordering
// the names changes colours as well as pictures.
const wchar_t* const kOrnamentFiles[24] = {
    L"orn_cube.png",     L"orn_peace.png",  L"orn_mushroom.png", L"orn_cross.png",  L"orn_bird.png",
    L"orn_hook.png",     L"orn_letter.png", L"orn_human.png",    L"orn_key.png",    L"orn_parrot.png",
    L"orn_print.png",    L"orn_turtle.png", L"orn_zodod.png",    L"orn_leaf.png",   L"orn_bug.png",
    L"orn_fire.png",     L"orn_mountain.png", L"orn_fish.png",   L"orn_flower.png", L"orn_hawk.png",
    L"orn_cloud.png",    L"orn_medusa.png", L"orn_snail.png",    L"orn_moon.png",
};

// x and y are the picture's top left corner in pixels, and linear asks for the smoothing filter.
struct sPictureAt {
    int id;
    const wchar_t* file;
    int x, y;
    bool linear;
};
// Init passes no id to AddImage, so the ids here only mirror the order of creation, counted from
// the 100 given to MakeBuilder. Inserting or moving a row shifts the ids of whatever follows.
constexpr sPictureAt kSquirrelPictures[] = {
    {100, L"back_a.jpg", -128, 0, false},
    {101, L"back_b.jpg", 896, 0, false},
    {S::kTail, L"squirell_tail.png", 651, -123, true},
    {103, L"squirell_mask.png", 516, 37, false},
    {S::kSquirrelKey, L"squirell_key.png", 684, 208, false},
    {S::kRightPaw, L"squirell_hand_right.png", 669, 188, true},
    {S::kLeftPaw, L"squirell_hand_left.png", 663, 160, true},
    {107, L"squirell_bag.png", 653, 252, false},
    {S::kHead, L"squirell_head.png", 546, -37, true},
    {S::kEyelids, L"squirell_eyelids.png", 624, 55, true},
};

// The rock picture of a row and column; row 1, column 0 reuses row 0's first.
std::wstring RockFile(int row, int column, bool highlight)
{
    // Row 1, column 2 gives rock_2_3.png, while row 1, column 0 gives rock_1_1.png, the same as
    // row 0, column 0.
    const int r = row == 1 && column == 0 ? 1 : row + 1;
    return L"rock_" + std::to_wstring(r) + L"_" + std::to_wstring(column + 1) + (highlight ? L"_hl.png" : L".png");
}

// The tile's jitter in pixels: x to the right, y upwards.
int JitterX(int row, int column) { return (6 * row + column) / 5 % 3; }
// A zero layer, row or column makes the whole product zero, so those tiles are not shifted
// upwards. Layer 2, row 1, column 3 gives 9 * 3 * 1 * 2 = 54, and 54 % 7 = 5 pixels.
int JitterY(int layer, int row, int column) { return (6 * row + column) * column * row * layer % 7; }

void PlayOnce(int soundId)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, 1.0f, 0.0f, 0.0f, 0, false);
}

// A missing component counts as transparent, so the fade lengths worked out from this value stay
// defined.
float AlphaOf(iGUIComponent* c) { return c ? c->GetAlpha() : 0.0f; }

void SetEnabledOf(iGUIComponent* c, bool on)
{
    if (c)
        c->SetEnabled(on);
}

void SetVisibleOf(iGUIComponent* c, bool on)
{
    if (c)
        c->SetVisible(on);
}

// The solved wall keeps no key and takes no clicks of the squirrel's; the pebble place takes
// none once the pebbles are set.
constexpr sRestore kRestore[] = {
    {S::kBitSolved, S::kBoard, S::kSquirrelKey, 0},
    {S::kBitSolved, S::kBoard, S::kPebblePlace, -1, 0},
    {S::kBitSolved, S::kBoard, S::kSquirrelArea, -1, 0},
    {S::kBitPlayable, S::kBoard, S::kPebblePlace, -1, 0},
};

} // namespace

// Clears cell by cell, so the result does not depend on what a newly made board holds.
cScene45Board cScene45::EmptyWall()
{
    B wall;
    for (int cell = 0; cell < B::kCells; ++cell)
        wall.Set(cell, false);
    return wall;
}

// A tile owns three ids in a row: rock, highlight, ornament. Tile 4 has its rock at kRockFirst +
// 12, its highlight at + 13 and its ornament at + 14. A cell without a tile gives -1.
int cScene45::RockOfCell(int cell)
{
    const int tile = B::TileOf(cell);
    return tile < 0 ? -1 : kRockFirst + 3 * tile;
}

// The inverse of RockOfCell, accepting rock ids only: kRockFirst + 12 leads to tile 4, while + 13,
// a highlight, leaves a remainder and gives -1. RockFrom relies on this to reject wrong
// components.
int cScene45::CellOfRock(int rockId)
{
    const int offset = rockId - kRockFirst;
    if (offset < 0 || offset % 3 != 0)
        return -1;
    return B::CellOfTile(offset / 3);
}

// The cells of the three tiles that stay hidden until their pebble is set; Start goes through p
// from 0 to 2.
int cScene45::PebbleCell(int p)
{
    switch (p) {
    case 0:
        return B::CellOf(1, 0, 1);
    case 1:
        return B::CellOf(4, 2, 3);
    case 2:
        return B::CellOf(1, 3, 2);
    default:
        return -1;
    }
}

cScene45::cScene45() : cHandBuiltScene(45, L"data/scene45/")
{
    SetFootstepSurface(6);
    SetRestoreRows(kRestore);
    // The windows go with the group: nothing of this visit may be pointed at any more.
    ResetOnRelease(m_flashTile);
    ResetOnRelease(m_flashDriver);
    ResetOnRelease(m_flashing);
    DefinePuzzle();
    SetHints({{sHint::kAnyView,
               [this] { return HasItem(kRunePebble1) || HasItem(kRunePebble2) || HasItem(kRunePebble3); },
               sHintReply::World(-0.1451f, 0.0068f)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene45::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        // Lists the rock and its highlight, the two pictures of a tile that carry click events.
        // The ornament at rock + 2 has none and is left out.
        for (int cell = 0; cell < B::kCells; ++cell)
            if (const int rock = RockOfCell(cell); rock >= 0)
                for (int id : {rock, rock + 1})
                    if (iGUIComponent* c = Component(kBoard, id))
                        out.push_back(c);
    });
    // A reset clears the text: the wall starts from its start layout.
    puzzle.SetLayoutTexts([] { return std::wstring(); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] { return EmptyWall().Save(); });
    puzzle.SetMoveSteps({kRockClick, kHighlightClick, kEnableRock});
    // The wall as it lies: a pair leaves the board at once, so an empty wall is solved however
    // soon the player goes, and a saved empty wall is solved on entry.
    puzzle.SetJudgement([this] { return m_board.IsCleared(); }, [this] { MarkSolved(); });
    // A skip or a reset drops the judgement a pair left due: the skip solves the wall itself, and
    // the reset's wall is not the one judged. Leaving drops it too: the lifecycle judges the wall.
    m_matchRun = puzzle.DefineRun({{kSolvedTest}, cPuzzleLifecycle::eEnding::kAbandon, nullptr,
                                   static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kReset) |
                                       static_cast<unsigned>(ePuzzleCut::kLeave)});
    // A skip drops the selection: its tile stops wobbling on the solved wall. A reset deselects
    // by itself.
    m_selectRun = puzzle.DefineRun({{kWobble}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut) { DropSelection(); },
                                    static_cast<unsigned>(ePuzzleCut::kSkip)});
    // The pebbles placed and the wall down to its last pair: one rock clicked, then the other.
    const std::array<int, 2> lastPair = {cScene45Board::CellOf(0, 0, 0), cScene45Board::CellOf(2, 1, 2)};
    puzzle.SetSolvingMove(
        [this, lastPair] {
            // Counts through the bits, so the pebble bits and kBitPlayable must keep consecutive
            // numbers.
            for (int bit = kBitPebble1; bit <= kBitPlayable; ++bit)
                SetBit(bit);
            cScene45Board two;
            for (int cell = 0; cell < cScene45Board::kCells; ++cell)
                two.Set(cell, false);
            for (int cell : lastPair)
                two.Set(cell, true);
            // The two-tile wall goes into the record's text and not into m_board, because Start
            // fills m_board from that text.
            if (cSceneRecord* record = Record())
                record->extrainfo = two.Save();
        },
        [this, lastPair] {
            // The selection tells which click is due. With nothing selected the first rock is
            // clicked and false is returned; with a tile selected the second is clicked and true
            // ends the sequence.
            const bool second = m_selected >= 0;
            const int rock = RockOfCell(lastPair[second ? 1 : 0]);
            iGUIComponent* c = Rock(rock);
            // The clickable picture of a tile changes with its state: the rock normally, the
            // highlight while the tile is selected.
            if (!cPuzzleLifecycle::TakesPress(c))
                c = Rock(rock + 1);
            if (!cPuzzleLifecycle::TakesPress(c))
                return false;
            // The pointer over the rock, then the button let go there.
            PostStep(kRockEnter, 0.0f, -1, Rock(rock));
            cPuzzleLifecycle::PostClick(c);
            return second;
        });
}

void cScene45::DropSelection()
{
    if (m_selected >= 0) {
        iGUIComponent* highlight = Component(kBoard, m_selected + 1);
        // The fade's length follows the alpha left to lose: a full highlight takes 0.1, a half
        // faded one 0.05. The speed is therefore the same wherever the fade starts.
        FadeComponent(highlight, -1.0f, 0.0f, AlphaOf(highlight) * 0.1f);
    }
    m_selected = -1;
}

// --- Init ---

void cScene45::Init()
{
    for (int id = 247; id <= 254; ++id)
        LoadSoundPath((L"data/Scene45/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    AddSceneGroup(kBoard);
    cSceneBuilder* b = MakeBuilder(kBoard, 100, 0);
    if (!b)
        return;
    for (const sPictureAt& p : kSquirrelPictures) {
        cWindow* w = b->AddImage(p.file, pixelToWorld(p.x, p.y));
        if (p.linear)
            SetLinearFilter(w);
    }
    SetAlphaOf(Component(kBoard, kEyelids), 0.0f);
    BuildTiles(b);
    BuildAreas(b);
    m_tailPivot = {0.5525f, 0.0669f};
    m_leftPawPivot = {0.2594f, 0.2669f};
    m_rightPawPivot = {0.4683f, 0.2263f};
    m_headPivot = {0.3496f, 0.303f};
}

// Makes rock, highlight and ornament in that order for each tile, in tile order, which is what
// RockOfCell's id arithmetic expects.
void cScene45::BuildTiles(cSceneBuilder* b)
{
    const Vec2 pixel = pixelSizeToWorld(1, 1);
    for (int tile = 0; tile < B::kTiles; ++tile) {
        const int cell = B::CellOfTile(tile);
        const int layer = B::LayerOf(cell);
        const int row = B::RowOf(cell);
        const int column = B::ColumnOf(cell);
        const int jx = JitterX(row, column);
        const int jy = JitterY(layer, row, column);
        // Cells are 85 pixels apart, and each layer sits 4 pixels further right and 14 higher.
        // Layer 2, row 1, column 3 with jitters 1 and 5 lands at x = 129 + 255 + 8 + 1 = 393 and y
        // = 245 + 85 - 28 - 5 = 297.
        const Vec2 topLeft = pixelToWorld(129 + 85 * column + 4 * layer + jx, 245 + 85 * row - 14 * layer - jy);

        cWindow* rock = b->AddImage(RockFile(row, column, false).c_str(), topLeft);
        if (rock) {
            // Tiles overlap, so the hit test goes by the picture's pixels and not by its
            // rectangle.
            rock->SetPixelHitTest(true, 0.0f);
            rock->SetEnterEvent(GetPrivateEvent(kRockEnter));
            rock->SetLeaveEvent(GetPrivateEvent(kRockLeave));
            rock->SetClickEvent(GetPrivateEvent(kRockClick));
            rock->SetHoverEvent(EVT_CURSOR_FINGER);
            rock->SetDragOverEvent(EVT_CURSOR_FINGER);
            SetLinearFilter(rock);
            // A rock with a tile on top starts disabled. This is provisional, as the saved wall is
            // loaded in Start and Refresh then sets every rock again.
            if (layer < B::kLayers - 1 && m_board.IsSet(B::CellOf(layer + 1, row, column)))
                rock->SetEnabled(false);
        }
        cWindow* highlight = b->AddImage(RockFile(row, column, true).c_str(), topLeft);
        if (highlight) {
            highlight->SetAlpha(0.0f);
            highlight->SetEnabled(false);
            SetLinearFilter(highlight);
            highlight->SetClickEvent(GetPrivateEvent(kHighlightClick));
            highlight->SetPixelHitTest(true, 0.0f);
            highlight->SetHoverEvent(EVT_CURSOR_FINGER);
            highlight->SetDragOverEvent(EVT_CURSOR_FINGER);
        }
        Vec2 centre = highlight ? highlight->GetCentre() : topLeft;
        // The ornament is shifted from the centre of the rock's picture. In column 3 with jitters
        // 1 and 5 that makes -8 + 1 = -7 pixels across and 8 + 5 = 13 along y.
        centre.x += pixel.x * static_cast<float>((column > 0 ? -8 : 0) + jx);
        centre.y += pixel.y * static_cast<float>(8 + jy);
        const int ornament = B::OrnamentOf(cell);
        cWindow* carving = b->AddImageCentred(kOrnamentFiles[ornament], centre);
        if (carving) {
            SetLinearFilter(carving);
            // Ornaments 0 to 4 and 15 to 19 turn red, 5 to 9 and 20 to 23 blue, and 10 to 14 keep
            // their own colour.
            if (ornament / 5 % 3 == 0)
                carving->SetColour(1.0f, 0.0f, 0.0f);
            else if (ornament / 5 % 3 == 1)
                carving->SetColour(0.0f, 0.0f, 1.0f);
        }
    }
    for (int cell = 0; cell < B::kCells; ++cell) {
        const int column = B::ColumnOf(cell);
        if (m_board.IsSet(cell) && column >= 1 && column <= 4 && m_board.IsBlocked(cell))
            SetEnabledOf(Rock(RockOfCell(cell)), false);
    }
}

void cScene45::BuildAreas(cSceneBuilder* b)
{
    if (cHotlink* place = b->AddHotlink({kPebblePlace, 0.0f, 0.7788f, 0.5533f, EVT_CURSOR_GEARS, -0.5616f, 0.2112f})) {
        place->SetEventTag(kItemTargetTag);
        place->SetClickEvent(GetPrivateEvent(kPebblePlaceClick));
    }
    b->StartSparkleAt(&m_pebbleSparkle, -0.1481f, 0.0128f, kPebblePlace);

    cGUIManager* gui = cGUIManager::Instance();
    cTexture* sparkle = SharedSceneTexture(GetTextures(), L"data/ui/tolv_sparkle.png");
    // These emitters form the ring that PlaceSparkleEmitter walks through, with ids running on
    // from kEmitterFirst. Even ones spread over a wider area than odd ones, 0.05 against 0.01.
    for (int i = 0; i < kEmitters; ++i) {
        cEmitter* e = gui ? gui->AddEmitter(GetGroupId(kBoard)) : nullptr;
        if (!e)
            break;
        const float area = i % 2 == 0 ? 0.05f : 0.01f;
        e->Init(0, kEmitterFirst + i, {area, area}, {0.0f, 0.0f}, sparkle, {0.0f, 1.0f}, {0.01f, 0.01f},
                {0.02f, 0.02f}, {-0.08f, -0.08f}, {0.08f, 0.08f}, {0.1f, 0.6f}, 0.75f, 0, 200, 0, {255.0f, 255.0f},
                {185.0f, 245.0f}, {100.0f, 150.0f}, 256);
        SetLinearFilter(e);
        e->SetAlpha(1.0f);
    }

    SharedSceneTexture(GetTextures(), L"data/Inventory/statue_key2_big.png");
    // Disabled because it is not there to be clicked: it is the component passed to CollectItem
    // when the key is handed out.
    if (cHotlink* key = b->AddHotlink({kStatueKey2, 0.0f, 0.1f, 0.1f, -1, 0.0f, 0.0f}))
        key->SetEnabled(false);
    if (cHotlink* squirrel = b->AddHotlink({kSquirrelArea, 0.0f, 0.4856f, 0.6255f, -1, 0.2533f, 0.5766f}))
        squirrel->SetClickEvent(GetPrivateEvent(kSquirrelClick));
    // The driver lies far off the screen and is never meant to be seen. Its alpha is merely an
    // animated number, which Update turns into the colour of the flashing tile.
    const Vec2 away = pixelToWorld(2048, 2048);
    if (cHotlink* driver = b->AddHotlink({kFlashDriver, 0.0f, 0.1f, 0.1f, -1, away.x, away.y}))
        driver->SetEnabled(false);
}

// --- Start and Update ---

void cScene45::Start()
{
    PlaySceneSoundSet(105034);
    ShowSceneGroup(kBoard);
    PostBackTarget(GetPrivateEvent(kBackTarget));
    cEventQueue::Instance().Post(EVT_SCENE_STATE_CHANGED, nullptr, kParentScene, 0.0f);
    PostNormalMode();

    // The wall must be loaded before the judgement below, which looks at m_board and may set
    // kBitSolved for the test that follows.
    LoadBoardState();
    // A solved wall is an empty one, whatever the text kept (the skip empties it); an empty wall
    // is a solved one, also in a save whose judgement never came.
    if (GetBit(kBitSolved))
        m_board = EmptyWall();
    else
        PuzzleLifecycle().Judge();
    if (GetBit(kBitSolved)) {
        SetSceneMapMark(kParentScene, kParentMapInterest, false);
        PostBackTarget(GetPrivateEvent(kBackTarget));
        PostNormalMode();
        // With the key already taken there is nothing left to do here and the player goes straight
        // back. Otherwise a solved wall still owes the key, and it is handed over now.
        if (IsItemFound(kStatueKey2))
            PostStep(kBackTarget);
        else if (PuzzleLifecycle().HandOutOnce(kStatueKey2))
            CollectItem(Component(kBoard, kStatueKey2));
    } else {
        SetSceneMapMark(kParentScene, kParentMapInterest, true);
    }

    m_selected = m_hovered = m_previousHovered = -1;
    m_squirrelBusy = m_feedbackBusy = m_previewBusy = false;
    m_flashTile = nullptr;
    m_flashing = false;
    m_flashDriver = Component(kBoard, kFlashDriver);

    StartSquirrel();

    // Refresh only adds to this list, so rocks left from an earlier visit have to go before it
    // runs.
    m_blocked.clear();
    PostStep(kRefresh);

    // Covers a visit that ended after the last pebble was set but before the kPlayable step came.
    // It precedes RestoreFromRecord because one restore row depends on this bit.
    if (AllPebblesSet())
        SetBit(kBitPlayable);
    RestoreFromRecord();
    // A solved wall never goes back into puzzle mode: no skip or reset for it.
    PostStep(!GetBit(kBitSolved) && GetBit(kBitPlayable) ? kPuzzleMode : kLockTiles);

    for (int p = 0; p < 3; ++p)
        if (!GetBit(kBitPebble1 + p)) {
            // Hides the rock and the ornament of each tile whose pebble is missing. The highlight
            // needs no hiding, as BuildTiles gave it alpha 0.
            const int rock = RockOfCell(PebbleCell(p));
            Show(kBoard, rock, false);
            Show(kBoard, rock + 2, false);
        }
}

void cScene45::Update()
{
    if (!m_flashTile || !m_flashDriver)
        return;
    cGUITransform* t = m_flashDriver->GetTransformIfMade();
    // A driver that has not been faded yet may have no transform at all, which counts as not
    // running.
    const bool running = t && t->IsFading();
    if (running || m_flashing) {
        // The tile turns red and back with the driver's alpha; one last frame after the fade
        // puts it back where the driver ended.
        const float d = m_flashDriver->GetAlpha();
        // Green and blue follow the driver while red stays at the tile's own alpha: on a fully
        // visible tile a driver value of 0.8 gives 1, 0.8, 0.8, a light red.
        m_flashTile->SetColour(m_flashTile->GetAlpha(), d, d);
    }
    m_flashing = running;
}

// --- Events ---

void cScene45::OnBack()
{
    PostStep(kBackTarget, 0.8f);
    SetSceneMapMark(kParentScene, kParentMapInterest, false);
}

void cScene45::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    // Blocked rocks are disabled and send no clicks of their own, so every release of the button
    // is checked against them.
    case EVT_MOUSE_LEFT_UP:
        BlockedTest();
        break;
    default:
        break;
    }
}

void cScene45::OnPuzzleSkipped()
{
    // A skip after the wall is solved would hand the key out twice.
    if (GetBit(kBitSolved))
        return;
    // The kept layout no longer matters: once kBitSolved is set, Start replaces whatever it loads
    // with an empty wall.
    if (cSceneRecord* record = Record())
        record->extrainfo.clear();
    RunSolvedSteps();
}

bool cScene45::OnItemUsed(int, int)
{
    // The pebble place judges the held object itself (SetPebble).
    return false;
}

void cScene45::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kBackTarget:
        GoToScene(kParentScene);
        break;
    case kRockEnter:
        if (const int rock = RockFrom(data, 0, __LINE__); rock >= 0)
            Enter(rock);
        break;
    case kRockLeave:
        if (const int rock = RockFrom(data, 0, __LINE__); rock >= 0)
            Leave(rock);
        break;
    case kRockClick:
        // Only the rock that holds the highlight reacts. Where tiles overlap, this ties the click
        // to the one shown as chosen.
        if (const int rock = RockFrom(data, 0, __LINE__); rock >= 0 && rock == m_hovered)
            SelectOrMatch(rock);
        break;
    case kHighlightClick:
        // The component here is the highlight, one id above its rock, hence the offset. Deselect
        // wants the highlight's id, so the one is added back.
        if (const int rock = RockFrom(data, 1, __LINE__); rock >= 0)
            Deselect(rock + 1, param);
        break;
    case kEnableRock:
        // The param is 1 when the deselection came from Reset, which has already opened and closed
        // the rocks for the start layout. Enabling this one afterwards could open a covered tile.
        if (const int rock = RockFrom(data, 1, __LINE__); rock >= 0 && param != 1)
            SetEnabledOf(Rock(rock), true);
        break;
    case kWobble:
        // Wobble posts this same step again after 0.5, so the tile keeps rocking until the
        // selection is gone.
        if (const int rock = RockFrom(data, 0, __LINE__); rock >= 0 && m_selected >= 0)
            Wobble(rock, 0.5f, kWobble);
        break;
    case kRemovePair:
        RemovePair();
        break;
    case kGestureNod:
    case kGestureWave:
    case kGestureBoth:
        Gesture(k, param);
        break;
    case kSquirrelFree:
        m_squirrelBusy = false;
        break;
    case kPaws:
        Paws(param == 1);
        break;
    case kNod:
        Nod();
        break;
    case kNodBack:
        NodBack();
        break;
    case kSway:
        Sway();
        break;
    case kSolvedTest:
        // Two pairs in quick succession leave two judgements due; the run lasts to the last.
        if (!cEventQueue::Instance().IsPending(GetPrivateEvent(kSolvedTest)))
            PuzzleLifecycle().Done(m_matchRun);
        SolvedTest();
        break;
    case kSquirrelClick:
        PlayOnce(248);
        ShowComment(L"hint0");
        break;
    case kBlockedFeedback:
        if (const int rock = RockFrom(data, 0, __LINE__); rock >= 0)
            BlockedFeedback(rock);
        break;
    case kShake:
    case kShakeAgain:
        // The first shake of 0.35 leads to a second one that ends the chain. Together they fill
        // the 0.7 of the red flash and of the busy time set in BlockedFeedback.
        if (const int rock = RockFrom(data, 0, __LINE__); rock >= 0)
            Wobble(rock, 0.35f, k == kShake ? kShakeAgain : -1);
        break;
    case kFeedbackOver:
        m_feedbackBusy = false;
        break;
    case kBlink:
        Blink();
        break;
    case kLockTiles:
        LockTiles();
        break;
    case kPuzzleMode:
        EnterPuzzleMode(L"help", -1);
        break;
    case kPebblePlaceClick:
        SetPebble();
        break;
    case kPebbleCount:
        PebbleCount();
        break;
    case kShowPebbleTile:
        if (const int rock = RockFrom(data, 0, __LINE__); rock >= 0) {
            FadeInTile(rock, param == 1 ? 0.0f : 0.4f, kEaseReset);
            if (AllPebblesSet()) {
                PlayOnce(250);
                PostStep(kAllPebbles);
            }
        }
        break;
    case kGlimpseAll:
        GlimpseAll();
        break;
    case kGlimpse:
        if (const int rock = RockFrom(data, 0, __LINE__); rock >= 0)
            FadeInTile(rock, param == 1 ? 0.0f : 0.8f, 126);
        break;
    case kAllPebbles:
        AllPebbles();
        break;
    case kPreviewOver:
        m_previewBusy = false;
        break;
    case kPlayable:
        SetBit(kBitPlayable);
        PostStep(kRefresh);
        break;
    case kRefresh:
        Refresh();
        break;
    default:
        break;
    }
}

// --- The wall ---

int cScene45::RockFrom(void* data, int offset, int line) const
{
    // Null, a wrong kind of component and an id outside the wall all end up as -1 and are reported
    // under the caller's line.
    const int rock = data ? static_cast<iGUIComponent*>(data)->GetId() - offset : -1;
    if (CellOfRock(rock) < 0) {
        ReportMissingData(line);
        return -1;
    }
    return rock;
}

// Two tiles can be under the pointer at once: m_hovered has the highlight, and m_previousHovered
// remembers the lower one. With kRockFirst + 12 lit, entering kRockFirst + 6 only remembers it,
// and Leave lights it once + 12 is left.
void cScene45::Enter(int rock)
{
    if (rock < m_hovered) {
        // Of two overlapping tiles the higher one, made later, keeps the highlight.
        m_previousHovered = rock;
        return;
    }
    iGUIComponent* highlight = Component(kBoard, rock + 1);
    const float a = AlphaOf(highlight);
    // Takes only the time for the alpha still missing: from 0.4 the fade lasts 0.06.
    FadeComponent(highlight, a, 1.0f, (1.0f - a) * 0.1f);
    if (m_hovered >= 0 && m_hovered != rock) {
        iGUIComponent* other = Component(kBoard, m_hovered + 1);
        FadeComponent(other, -1.0f, 0.0f, AlphaOf(other) * 0.1f);
        m_previousHovered = m_hovered;
    }
    m_hovered = rock;
}

void cScene45::Leave(int rock)
{
    // A tile without the highlight was left, so there is nothing to fade, and no tile is
    // remembered to fall back on.
    if (m_hovered != rock) {
        m_previousHovered = -1;
        return;
    }
    iGUIComponent* highlight = Component(kBoard, rock + 1);
    FadeComponent(highlight, -1.0f, 0.0f, AlphaOf(highlight) * 0.1f);
    if (m_previousHovered >= 0) {
        iGUIComponent* lower = Component(kBoard, m_previousHovered + 1);
        const float a = AlphaOf(lower);
        FadeComponent(lower, a, 1.0f, (1.0f - a) * 0.1f);
        m_hovered = m_previousHovered;
        m_previousHovered = -1;
        return;
    }
    m_hovered = -1;
}

void cScene45::SelectOrMatch(int rock)
{
    if (m_selected < 0) {
        PlayOnce(kSoundTileSelected);
        // The rock hands its clicks to its highlight, so a second click on the selected tile
        // arrives as kHighlightClick and deselects it. Hovering is cleared because the rock no
        // longer takes part in it.
        SetEnabledOf(Rock(rock), false);
        m_hovered = m_previousHovered = -1;
        m_selected = rock;
        PuzzleLifecycle().Begin(m_selectRun);
        PostStep(kWobble, 0.0f, -1, Rock(rock));
        iGUIComponent* highlight = Component(kBoard, rock + 1);
        SetEnabledOf(highlight, true);
        const float a = AlphaOf(highlight);
        FadeComponent(highlight, a, 1.0f, (1.0f - a) * 0.1f);
        return;
    }
    const int selected = m_selected;
    const int selectedCell = CellOfRock(selected);
    const int cell = CellOfRock(rock);
    if (B::OrnamentOf(selectedCell) == B::OrnamentOf(cell)) {
        // Kept in fields of their own because m_selected is cleared below, before the posted
        // kRemovePair step reads the two ids.
        m_pairFirst = selected;
        m_pairSecond = rock;
        // Both cells are emptied before the four calls below: those ask the board what is covered
        // or blocked and must not count either tile of the pair.
        m_board.Set(selectedCell, false);
        m_board.Set(cell, false);
        UncoverTileBelow(selectedCell);
        UncoverTileBelow(cell);
        FreeSideNeighbours(selectedCell);
        FreeSideNeighbours(cell);
        PlayOnce(kSoundPairRemoved);
        PostStep(kRemovePair);
        m_hovered = m_previousHovered = m_selected = -1;
        PuzzleLifecycle().Done(m_selectRun);
        CancelStep(kWobble);
        if (!m_squirrelBusy)
            PostStep(kGestureNod + randomInt(0, 3));
        // The judgement waits 0.5 so that the pair's 0.2 fade is over before the wall is declared
        // solved. The layout itself is saved at once, so leaving early loses nothing.
        PostStep(kSolvedTest, 0.5f);
        PuzzleLifecycle().Begin(m_matchRun);
        SaveBoardState();
        return;
    }
    // No match: the old tile is deselected first, then the click on the new rock is posted again
    // and finds nothing selected, so it selects that rock. m_hovered must name the new rock, or
    // OnStep would drop the repeated click.
    PostStep(kHighlightClick, 0.0f, -1, Component(kBoard, selected + 1));
    m_hovered = rock;
    CancelStep(kWobble);
    PostStep(kRockClick, 0.0f, -1, Rock(rock));
}

void cScene45::Deselect(int highlightId, int param)
{
    const int rock = highlightId - 1;
    // The wobble is stopped before the highlight's fade starts, as StopAll would end that fade
    // too.
    for (int id : {rock, rock + 1, rock + 2})
        if (iGUIComponent* c = Component(kBoard, id))
            if (cGUITransform* t = c->GetTransformIfMade())
                t->StopAll();
    iGUIComponent* highlight = Component(kBoard, highlightId);
    // The rock takes clicks again one frame later, after the highlight above it has stopped taking
    // them.
    PostStepNextFrame(kEnableRock, param, highlight);
    // Clicks count only on the hovered rock, so the deselected tile becomes the hovered one unless
    // another already is.
    if (m_hovered < 0)
        m_hovered = rock;
    SetEnabledOf(highlight, false);
    FadeComponent(highlight, -1.0f, 0.0f, AlphaOf(highlight) * 0.1f);
    m_selected = -1;
    PuzzleLifecycle().Done(m_selectRun);
    CancelStep(kWobble);
}

// The rock, its highlight and its ornament tip about the ornament's centre and back; the next
// step (-1: none) follows after the seconds.
void cScene45::Wobble(int rock, float seconds, int nextStep)
{
    iGUIComponent* carving = Component(kBoard, rock + 2);
    iGUIComponent* stone = Rock(rock);
    if (!carving || !stone)
        return;
    const Vec2 pivot = carving->GetCentre();
    const float a0 = stone->GetRotation();
    // Tips to one side and back by turns: from 0 the target is 0.07, and from 0.07 it is 0 again.
    // All three pictures turn about the same pivot, which keeps them in line.
    const float a1 = a0 < 0.01f ? a0 + kWobbleAngle : a0 - kWobbleAngle;
    for (int id : {rock, rock + 1, rock + 2})
        if (cGUITransform* t = TransformOf(Component(kBoard, id)))
            t->RotateAboutPivot(pivot, a0, a1, seconds, -1, kEaseThereAndBack, 0.0f);
    if (nextStep >= 0)
        PostStep(nextStep, seconds, -1, stone);
}

void cScene45::RemovePair()
{
    const int f = m_pairFirst;
    const int s = m_pairSecond;
    if (CellOfRock(f) < 0 || CellOfRock(s) < 0)
        return;
    // Clicks stop at once while the pictures fade. They are not removed from the group, since
    // Reset brings the same components back.
    for (int id : {f, f + 1, s, s + 1})
        SetEnabledOf(Component(kBoard, id), false);
    for (int id : {f, s, f + 1, s + 1, f + 2})
        FadeComponent(Component(kBoard, id), -1.0f, 0.0f, 0.2f);
    Burst(Component(kBoard, f + 2));
    FadeComponent(Component(kBoard, s + 2), -1.0f, 0.0f, 0.2f);
    Burst(Component(kBoard, s + 2));
}

void cScene45::Burst(iGUIComponent* window)
{
    const int id = PlaceSparkleEmitter(window);
    if (iGUIComponent* c = Component(kBoard, id))
        if (cEmitter* e = c->AsEmitter())
            e->Emit();
}

int cScene45::PlaceSparkleEmitter(iGUIComponent* window)
{
    const int id = m_nextEmitter;
    // Goes round the ring: after kEmitterFirst + kEmitters - 1 comes kEmitterFirst. Bursts close
    // together thus use different emitters, and the two ornaments of a pair can sparkle in their
    // own places.
    m_nextEmitter = id + 1 > kEmitterFirst + kEmitters - 1 ? kEmitterFirst : id + 1;
    if (iGUIComponent* c = Component(kBoard, id))
        if (cEmitter* e = c->AsEmitter(); e && window)
            e->SetCentre(window->GetCentre());
    return id;
}

void cScene45::EnableRock(int cell, bool on)
{
    SetEnabledOf(Rock(RockOfCell(cell)), on);
}

void cScene45::AddToBlocked(int rock)
{
    // The list holds uncovered rocks that are shut in from the sides. The search keeps a rock from
    // entering twice, as Refresh may run more than once in a visit.
    if (std::find(m_blocked.begin(), m_blocked.end(), rock) == m_blocked.end())
        m_blocked.push_back(rock);
}

void cScene45::RemoveFromBlocked(int rock)
{
    m_blocked.erase(std::remove(m_blocked.begin(), m_blocked.end(), rock), m_blocked.end());
}

void cScene45::UncoverTileBelow(int cell)
{
    // The tile under a removed one is either free to click or still shut in by its neighbours. In
    // the second case it stays disabled and joins the list that BlockedTest searches.
    const int layer = B::LayerOf(cell);
    if (layer == 0)
        return;
    const int below = B::CellOf(layer - 1, B::RowOf(cell), B::ColumnOf(cell));
    if (!m_board.IsSet(below))
        return;
    if (m_board.IsBlocked(below))
        AddToBlocked(RockOfCell(below));
    else
        EnableRock(below, true);
}

void cScene45::FreeSideNeighbours(int cell)
{
    const int layer = B::LayerOf(cell);
    if (layer >= B::kLayers - 1)
        return;
    const int row = B::RowOf(cell);
    const int column = B::ColumnOf(cell);
    // A neighbour is opened without asking IsBlocked, as its side towards the emptied cell is now
    // open. Cells off the wall, cells already empty and covered tiles are passed over.
    for (int side : {column - 1, column + 1}) {
        const int neighbour = B::CellOf(layer, row, side);
        if (neighbour < 0 || !m_board.IsSet(neighbour) || m_board.IsCovered(neighbour))
            continue;
        EnableRock(neighbour, true);
        RemoveFromBlocked(RockOfCell(neighbour));
    }
}

void cScene45::SolvedTest()
{
    // Runs after every matched pair, so most calls end here. The sound and the closing steps
    // belong to the last pair alone.
    if (!m_board.IsCleared())
        return;
    PlayOnce(kSoundWallCleared);
    RunSolvedSteps();
}

void cScene45::MarkSolved()
{
    SetBit(kBitSolved);
    // Scene 27's way here has nothing more to do, however the visit ends.
    SetSceneMapMark(kParentScene, kParentMapInterest, false);
    // MarkSolved is reached both from the lifecycle's judgement and from RunSolvedSteps, and
    // HandOutOnce keeps the key from being collected twice.
    if (PuzzleLifecycle().HandOutOnce(kStatueKey2))
        CollectItem(Component(kBoard, kStatueKey2));
}

void cScene45::RunSolvedSteps()
{
    Show(kBoard, kSquirrelKey, false);
    MarkSolved();
    // The location mode puts the back button on scene 27 and makes the skip unavailable.
    PostLocationMode(GetPrivateEvent(kBackTarget));
    // After a skip m_board still holds tiles, and this step disables them. After the last pair it
    // finds none.
    PostStep(kLockTiles);
    for (int id : {kSquirrelArea, kFlashDriver, kPebblePlace})
        Enable(kBoard, id, false);
}

void cScene45::BlockedTest()
{
    // A hovered rock is an open one and handles its own click, so no blocked rock is looked for
    // beneath it.
    if (m_hovered >= 0 || m_feedbackBusy || GetBit(kBitSolved))
        return;
    const Vec2 mouse = getMouseWorldPos();
    // The selected rock is disabled and not hovered, so a click on it needs its own test here, or
    // a blocked rock behind it would shake.
    if (m_selected >= 0)
        if (iGUIComponent* selected = Rock(m_selected); selected && selected->HitTestPixel(mouse.x, mouse.y))
            return;
    const std::vector<int> blocked = m_blocked;
    // Each blocked rock under the pointer posts a step, but m_feedbackBusy lets only the first one
    // shake until its 0.7 is over.
    for (int rock : blocked)
        if (iGUIComponent* c = Rock(rock); c && c->HitTestPixel(mouse.x, mouse.y))
            PostStep(kBlockedFeedback, 0.0f, -1, c);
}

void cScene45::BlockedFeedback(int rock)
{
    if (m_feedbackBusy || !GetBit(kBitPlayable))
        return;
    m_feedbackBusy = true;
    iGUIComponent* stone = Rock(rock);
    cGUITransform* own = stone ? stone->GetTransformIfMade() : nullptr;
    // A rock that is missing or still moving gets no feedback, and the busy flag is released at
    // once, because no kFeedbackOver step would come to do it.
    if (!stone || (own && own->IsRunning())) {
        m_feedbackBusy = false;
        return;
    }
    PlayOnce(kSoundBlocked);
    ShowComment(L"hint1");
    m_flashTile = stone;
    FadeComponent(m_flashDriver, 1.0f, 0.8f, 0.7f, -1, kEaseThereAndBack);
    PostStep(kShake, 0.0f, -1, stone);
    PostStep(kFeedbackOver, 0.7f);
}

void cScene45::LockTiles()
{
    for (int cell = 0; cell < B::kCells; ++cell)
        if (m_board.IsSet(cell)) {
            // Cells already empty are skipped, as RemovePair has disabled their pictures.
            const int rock = RockOfCell(cell);
            SetEnabledOf(Rock(rock), false);
            SetEnabledOf(Component(kBoard, rock + 1), false);
        }
}

void cScene45::Refresh()
{
    for (int cell = 0; cell < B::kCells; ++cell) {
        const int rock = RockOfCell(cell);
        if (rock < 0 || !Rock(rock))
            continue;
        const bool present = m_board.IsSet(cell);
        for (int id : {rock, rock + 1, rock + 2})
            SetVisibleOf(Component(kBoard, id), present);
        // Everything is closed first, then opened by rule: an uncovered rock goes on, and a
        // blocked one goes off again. Of the blocked ones, those uncovered and below the top layer
        // join the list for BlockedTest.
        SetEnabledOf(Rock(rock), false);
        SetEnabledOf(Component(kBoard, rock + 1), false);
        if (!present)
            continue;
        const int layer = B::LayerOf(cell);
        const bool open = !m_board.IsCovered(cell);
        if (open)
            EnableRock(cell, true);
        if (m_board.IsBlocked(cell)) {
            EnableRock(cell, false);
            if (layer < B::kLayers - 1 && open)
                AddToBlocked(rock);
        }
    }
}

void cScene45::Reset()
{
    m_blocked.clear();
    if (m_selected >= 0) {
        // The param 1 travels through Deselect to kEnableRock, which then leaves the rock as the
        // loop below set it. Deselect also clears m_selected and closes the selection's run.
        PostStep(kHighlightClick, 0.0f, 1, Component(kBoard, m_selected + 1));
        m_hovered = m_previousHovered = -1;
    }
    if (cSceneRecord* record = Record())
        record->extrainfo.clear();
    m_board.SetStartLayout();
    for (int cell = 0; cell < B::kCells; ++cell) {
        const int rock = RockOfCell(cell);
        if (rock < 0 || !Rock(rock))
            continue;
        for (int id : {rock, rock + 1, rock + 2})
            SetVisibleOf(Component(kBoard, id), true);
        // The rock is opened first, and the tests below close it again when it is blocked or
        // covered. A covered tile stays out of m_blocked, so clicking it brings no shake.
        EnableRock(cell, true);
        SetEnabledOf(Component(kBoard, rock + 1), false);
        // Removed tiles were left at alpha 0 by RemovePair, so the rock and the ornament fade in
        // again. The highlight stays as it is until the pointer enters.
        FadeComponent(Rock(rock), -1.0f, 1.0f, 0.2f, -1, kEaseReset);
        FadeComponent(Component(kBoard, rock + 2), -1.0f, 1.0f, 0.2f, -1, kEaseReset);
        const int layer = B::LayerOf(cell);
        const bool covered = m_board.IsCovered(cell);
        if (m_board.IsBlocked(cell)) {
            EnableRock(cell, false);
            if (layer < B::kLayers - 1 && !covered)
                AddToBlocked(rock);
        }
        if (covered)
            EnableRock(cell, false);
    }
}

void cScene45::SaveBoardState()
{
    if (cSceneRecord* record = Record())
        record->extrainfo = m_board.Save();
}

void cScene45::LoadBoardState()
{
    const cSceneRecord* record = Record();
    // Without a record the board loads an empty text, the same text a reset leaves behind.
    m_board.Load(record ? record->extrainfo : std::wstring());
}
