/*
 * Runs a puzzle in which rectangular pieces must cover a cell grid. A piece has two windows, a
 * loose one beside the board and a placed one on it, and which of them is enabled tells where it
 * lies; a grid cell holds the id of the placed window covering it, or 0. Init builds the windows
 * and the fresh layout, then LoadBoard lays the saved text over it. OnStep routes posted steps to
 * the moves, and SaveBoard turns grid and windows back into text. Reset and Skip start flights
 * that later steps finish.
 */
#include "game/scenes/scene62/cScene62.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sRenderStates.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

using S = cScene62;

// Each row starts with width and height in cells and ends with the centre beside the board and the
// centre on the solved board. The areas add up to 216 cells; IsBoardFull can come true only while
// the pieces cover the whole grid, so a changed size needs a matching change elsewhere in the
// table.
const std::array<S::sPiece, S::kPieces> S::kPieceTable = {{
    {9, 2, 6, {-0.2789f, -0.3736f}, {-0.109478f, -0.160683f}},
    {1, 1, 0, {-0.4969f, 0.0819f}, {0.353605f, 0.155055f}},
    {3, 2, 4, {-0.6382f, 0.088f}, {-0.235773f, -0.076486f}},
    {5, 5, 3, {-0.5736f, 0.2909f}, {-0.277871f, 0.070858f}},
    {2, 3, 1, {-0.2203f, 0.4338f}, {-0.214724f, 0.239252f}},
    {10, 1, 4, {-0.333f, 0.4593f}, {0.037867f, 0.281351f}},
    {2, 4, 5, {-0.0639f, 0.4698f}, {-0.341019f, -0.118585f}},
    {3, 3, 2, {0.1722f, 0.3947f}, {0.311507f, 0.239252f}},
    {2, 9, 1, {-0.6022f, -0.1361f}, {0.206261f, 0.070858f}},
    {2, 11, 0, {0.6894f, 0.3f}, {0.122064f, 0.02876f}},
    {5, 2, 3, {0.3526f, -0.3436f}, {0.269409f, -0.160683f}},
    {6, 7, 2, {0.6142f, -0.0985f}, {-0.04633f, 0.02876f}},
    {6, 2, 5, {0.6277f, -0.333f}, {-0.04633f, 0.218203f}},
    {3, 5, 6, {0.3285f, 0.5225f}, {0.311507f, -0.013339f}},
    {2, 2, 5, {0.1992f, -0.3661f}, {0.290458f, 0.134006f}},
    {3, 3, 0, {0.0278f, -0.3751f}, {-0.31997f, 0.239252f}},
    {1, 1, 4, {-0.0849f, -0.339f}, {0.353605f, 0.112957f}},
}};

// Read in step with kFixedPieces: entry f is the centre PlaceFixedPieces gives to the piece at
// index f, so the two lists must keep the same order.
const std::array<Vec2, 2> S::kFixedStart = {{{-0.2744f, 0.0744f}, {0.3015f, -0.0038f}}};

// Five pixels left of the drawn board's corner, as the cells were laid.
const Vec2 S::kBoardOrigin = {-0.3756f - 5.0f / 665.1075f, 0.3024f};

namespace {

constexpr int kAmbience = 105016;
constexpr int kFootsteps = 6;
constexpr float kSkipSeconds = 1.0f;
constexpr float kSkipWinDelay = 1.2f;
constexpr float kLeaveDelay = 2.0f;
constexpr float kSparkleSeconds = 0.5f;
constexpr float kFadeInSeconds = 0.2f;
constexpr int kEaseFlight = 103;

// Where the board's sparkles are born (world units).
constexpr Vec2 kSparklePolygon[4] = {
    {-0.385652f, 0.310476f}, {-0.384148f, -0.206733f}, {0.370617f, -0.202223f}, {0.373624f, 0.305966f}};

std::wstring PieceFile(const wchar_t* pattern, int k)
{
    wchar_t name[32];
    std::swprintf(name, 32, pattern, k);
    return name;
}

// Loose and placed ids alternate within one range and the placed ones are odd, so the parity test
// turns away a loose id that the range alone would let through.
bool IsPlacedId(int id)
{
    return id >= S::PlacedId(1) && id <= S::PlacedId(S::kPieces) && id % 2 == 1;
}

// The float as the C++ stream writes it by default (six significant digits), whatever the
// process locale.
std::wstring DefaultNotation(float value)
{
    char digits[32];
    // Six digits keep binary noise out of the text: -0.04633f comes out as -0.04633. No
    // terminating null is written, so the string has to be built from the end pointer.
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    if (ec != std::errc())
        return L"0";
    return std::wstring(digits, end);
}

// A missing window, or one without a transform, counts as being at rest.
bool Running(iGUIComponent* c)
{
    cGUITransform* t = c ? c->GetTransformIfMade() : nullptr;
    return t && t->IsRunning();
}

} // namespace

// Gives the one-based piece number for either of a piece's two windows, or 0 for an id outside the
// range. Offsets 0 and 1 from the first window give piece 1, offsets 2 and 3 give piece 2. Tables
// and arrays are indexed with the result minus 1, so callers must deal with 0 first.
int cScene62::PieceOf(int windowId)
{
    if (windowId < LooseId(1) || windowId > PlacedId(kPieces))
        return 0;
    return (windowId - kFirstPieceWindow) / 2 + 1;
}

cScene62::cScene62() : cHandBuiltScene(kScene, L"data/scene62/")
{
    SetFootstepSurface(kFootsteps);
    // The windows go with the group.
    ResetOnRelease(m_dragged);
    ResetOnRelease(m_dragging);
    ResetOnRelease(m_pieceHeld);
    // -1 stands for no highlighted glow, the value Start and Reset also store.
    ResetOnRelease(m_highlightedGlow, -1);
    ResetOnRelease(m_grid);
    ResetOnRelease(m_pieces);
    DefinePuzzle();
    SetHints({{sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

// Runs from the constructor, before Init has made any window. The callbacks therefore look up the
// windows, the grid and the record at the moment they are called, and must not capture them here.
void cScene62::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int id = kFirstPieceWindow; id <= kLastPieceWindow; ++id)
            if (iGUIComponent* c = Window(id))
                out.push_back(c);
        if (m_grid)
            for (int id = kFirstCell; id <= kLastCell; ++id)
                if (iGUIComponent* c = Window(id))
                    out.push_back(c);
    });
    // A reset clears the text: the next visit starts from the fresh layout.
    puzzle.SetLayoutTexts([] { return std::wstring(); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] { return FormatBoard(SolvedBoard()); });
    // A full board is a solved one: each drop kept clear of its kind.
    puzzle.SetJudgement([this] { return IsBoardFull(); }, [this] {
        SetBit(kBitSolved);
        SetSceneMapMark(kParentScene, kParentMapInterest, false);
    });
    puzzle.SetMoveSteps({kPickUp, kCellPress});
    // A reset meeting the fixed pieces on their way back puts them in place first, so that the
    // new reset's snap finds their cells free and no earlier snap lands on them twice.
    m_returnRun = puzzle.DefineRun({{kSnapNextFrame, kSnap}, cPuzzleLifecycle::eEnding::kFinish,
                                    [this](ePuzzleCut cut) {
                                        // Cleared before FinishFixedReturns, whose calls of Snap
                                        // then find no return outstanding and do not report this
                                        // run as done while it is being cut.
                                        m_returning = 0;
                                        // The skip flies every piece to its place itself.
                                        if (cut == ePuzzleCut::kReset)
                                            FinishFixedReturns();
                                    },
                                    static_cast<unsigned>(ePuzzleCut::kReset) | static_cast<unsigned>(ePuzzleCut::kSkip) |
                                        static_cast<unsigned>(ePuzzleCut::kLeave)});
    // Every piece on its place but piece 12, loose beside the board: picked up, carried to its
    // place and let go there.
    static constexpr int kLastPiece = 12;
    puzzle.SetSolvingMove(
        [this] {
            sBoardText board = SolvedBoard();
            const int last = PlacedId(kLastPiece);
            // The piece must go from the cells as well as from the entries: ParseBoard refuses an
            // entry whose piece covers no cell. Piece 12 is 6 by 7, so 42 cells become free.
            std::replace(board.cells.begin(), board.cells.end(), last, 0);
            board.entries.erase(std::remove_if(board.entries.begin(), board.entries.end(),
                                               [last](const sBoardText::sEntry& e) { return e.id == last; }),
                                board.entries.end());
            if (cSceneRecord* record = Record())
                record->extrainfo = FormatBoard(board);
        },
        [this] {
            // The piece table and m_dragged count from 0, while window ids are made from the
            // one-based number.
            constexpr int kLast = kLastPiece - 1;
            // The press is only posted, so the piece is not in hand yet when this call ends. It
            // answers false, and a later call finds the piece held and goes on to the drop.
            if (!m_pieceHeld) {
                cPuzzleLifecycle::PostPress(Window(LooseId(kLastPiece)));
                return false;
            }
            iGUIComponent* held = m_dragged[kLast];
            if (!held)
                return false;
            // The pointer brings it over its place and the button goes up.
            held->SetCentre(kPieceTable[kLast].solved);
            PostEvent(EVT_MOUSE_LEFT_UP);
            return true;
        });
}

// --- The board text ---

cScene62::sBoardText cScene62::SolvedBoard()
{
    // Derives the cells from the solved centres in the piece table, so there is no second list to
    // keep in step. The cell index is not checked against the grid: a centre that puts part of a
    // piece outside the board would write beyond the intended row or the array.
    sBoardText board;
    const Vec2 cell = pixelSizeToWorld(kCellPixels, kCellPixels);
    for (int k = 1; k <= kPieces; ++k) {
        const sPiece& p = kPieceTable[k - 1];
        // Distance from the left edge in cells, less half the width, gives the first column: a
        // piece 9 cells wide whose centre lies 6.5 cells in starts at column 2. Rounding absorbs
        // the error of the decimal centres; plain truncation could land one column short.
        const int column = static_cast<int>(std::lround((p.solved.x - kBoardOrigin.x) / cell.x - p.width / 2.0f));
        // World y grows upwards and rows count downwards from the top edge, hence the reversed
        // subtraction.
        const int row = static_cast<int>(std::lround((kBoardOrigin.y - p.solved.y) / cell.y - p.height / 2.0f));
        for (int r = row; r < row + p.height; ++r)
            for (int c = column; c < column + p.width; ++c)
                board.cells[r * kColumns + c] = PlacedId(k);
        board.entries.push_back({PlacedId(k), p.solved.x, p.solved.y});
    }
    return board;
}

// Writes the cells row by row, each closed by '|', then one entry for each listed piece. The
// solved entry of piece 1 is 'p', its placed id, then "c-0.109478,-0.160683". ParseBoard depends
// on this order and on these marks.
std::wstring cScene62::FormatBoard(const sBoardText& board)
{
    cPuzzleStateWriter out;
    for (int value : board.cells)
        out.Int(value, L'|');
    for (const sBoardText::sEntry& e : board.entries) {
        out.Char(L'p').Int(e.id, L'c');
        out.Text(DefaultNotation(e.x).c_str()).Char(L',').Text(DefaultNotation(e.y).c_str());
    }
    return out.Get();
}

// Reads the text into a board of its own and gives up at the first broken rule, so a refused text
// never reaches the grid or the windows. The cells are checked first, because the entries are then
// tested against the pieces found there.
std::optional<cScene62::sBoardText> cScene62::ParseBoard(const std::wstring& text)
{
    sBoardText board;
    cPuzzleStateReader in(text);
    for (int& value : board.cells) {
        value = in.Int(0, PlacedId(kPieces), L'|');
        if (value != 0 && !IsPlacedId(value))
            return std::nullopt;
    }
    if (!in.Ok())
        return std::nullopt;

    // Each piece on the board covers exactly its own rectangle.
    std::array<int, kPieces> count{};
    std::array<int, kPieces> top{}, bottom{}, left{}, right{};
    // The bounds start inside out, so the first cell found for a piece sets all four of them.
    top.fill(kRows);
    left.fill(kColumns);
    bottom.fill(-1);
    right.fill(-1);
    for (int cell = 0; cell < kCells; ++cell) {
        const int k = PieceOf(board.cells[cell]);
        if (k == 0)
            continue;
        const int i = k - 1;
        ++count[i];
        top[i] = std::min(top[i], cell / kColumns);
        bottom[i] = std::max(bottom[i], cell / kColumns);
        left[i] = std::min(left[i], cell % kColumns);
        right[i] = std::max(right[i], cell % kColumns);
    }
    for (int i = 0; i < kPieces; ++i) {
        if (count[i] == 0)
            continue;
        const sPiece& p = kPieceTable[i];
        // Count and extent are needed together. Piece 5 is 2 by 3: six cells in a line would pass
        // the count alone, and two opposite corners would pass the extent alone. Six cells within
        // a box of that size leave no gap.
        if (count[i] != p.width * p.height || right[i] - left[i] + 1 != p.width || bottom[i] - top[i] + 1 != p.height)
            return std::nullopt;
    }

    // The entries follow the last cell; 'p' opens each and ends the number before it.
    const std::wstring rest = text.substr(std::min(in.GetPosition(), text.size()));
    // Cells without any entry are accepted. LoadBoard then frees the cells of each piece that no
    // entry names.
    if (rest.find_first_not_of(L" \t\r\n") == std::wstring::npos)
        return board;
    if (rest[0] != L'p')
        return std::nullopt;
    std::array<bool, kPieces> listed{};
    std::size_t at = 1;
    while (at <= rest.size()) {
        // After the last entry find gives npos, which becomes the length of the text; the next
        // start is then one past it and ends the loop. A lone 'p' at the end still gets its turn
        // as an empty entry and is refused.
        const std::size_t next = std::min(rest.find(L'p', at), rest.size());
        // Closed by a mark of its own, so that nothing may follow y.
        cPuzzleStateReader entry(rest.substr(at, next - at) + L";");
        sBoardText::sEntry e{};
        e.id = entry.Int(PlacedId(1), PlacedId(kPieces), L'c');
        e.x = entry.Float(-1.0f, 1.0f, L',');
        e.y = entry.Float(-1.0f, 1.0f, L';');
        const int k = PieceOf(e.id);
        // The order of the tests matters: an id that belongs to no piece gives k = 0, and
        // IsPlacedId has to stop it before k - 1 is used as an index. The last two tests refuse a
        // piece that covers no cell and one listed twice.
        if (!entry.Finish() || !IsPlacedId(e.id) || count[k - 1] == 0 || listed[k - 1])
            return std::nullopt;
        listed[k - 1] = true;
        board.entries.push_back(e);
        at = next + 1;
    }
    return board;
}

// Lays the saved board over the fresh layout, so the grid, the windows and the fixed pieces must
// exist before it is called. Without a record, a text or a grid it changes nothing. Start calls it
// a second time after writing the solved text.
void cScene62::LoadBoard()
{
    cSceneRecord* record = Record();
    if (!record || record->extrainfo.empty() || !m_grid)
        return;
    const std::optional<sBoardText> board = ParseBoard(record->extrainfo);
    if (!board) {
        // Not a board this scene wrote: the fresh layout, and the next drop writes a whole one.
        ReportMissingData(__LINE__);
        return;
    }
    // Every cell is written, zeros included, which also wipes the cells PlaceFixedPieces has just
    // taken.
    for (int cell = 0; cell < kCells; ++cell)
        m_grid->SetValue(cell / kColumns, cell % kColumns, board->cells[cell]);
    std::array<bool, kPieces> listed{};
    for (const sBoardText::sEntry& e : board->entries) {
        const int k = PieceOf(e.id);
        listed[k - 1] = true;
        if (iGUIComponent* placed = Window(PlacedId(k))) {
            placed->SetVisible(true);
            // Enabled as after a drop, so that the next save keeps it.
            placed->SetEnabled(true);
            placed->SetAlpha(1.0f);
            placed->SetCentre({e.x, e.y});
            if (cGUIMenu* group = placed->GetGroup())
                group->MoveComponentToFront(PlacedId(k));
        }
        // The loose window is disabled as well as hidden, because SaveBoard and Reset read its
        // enabled flag to tell whether the piece has left the side.
        if (iGUIComponent* loose = Window(LooseId(k))) {
            loose->SetVisible(false);
            loose->SetEnabled(false);
        }
    }
    // A piece without an entry belongs beside the board. Only the fixed ones have to be moved
    // there, since Init has put them on the board; the others are loose already. Cells still
    // carrying the piece's id are freed, or they would block drops with nothing to be seen there.
    for (int k = 1; k <= kPieces; ++k) {
        if (listed[k - 1])
            continue;
        if (IsFixed(k))
            ShowLoose(k);
        m_grid->ClearValue(PlacedId(k));
    }
}

void cScene62::SaveBoard()
{
    cSceneRecord* record = Record();
    if (!record || !m_grid)
        return;
    sBoardText board;
    // The cells are copied as they stand, even those of a piece passed over below. Such a piece
    // gets no entry, and LoadBoard frees its cells again.
    for (int cell = 0; cell < kCells; ++cell)
        board.cells[cell] = m_grid->GetValue(cell / kColumns, cell % kColumns);
    for (int k = 1; k <= kPieces; ++k) {
        iGUIComponent* loose = Window(LooseId(k));
        iGUIComponent* placed = Window(PlacedId(k));
        // A piece on its way somewhere is not kept; the fade of a piece just picked up is no
        // way, and a drop within it must keep the piece.
        cGUITransform* tween = placed ? placed->GetTransformIfMade() : nullptr;
        const bool moving = tween && (tween->IsMoving() || tween->IsMovingAlongBezier());
        // Only a piece at rest on the board gets an entry: loose window off, placed window on, no
        // flight under way and not in the player's hand.
        if (!loose || !placed || loose->IsEnabled() || !placed->IsEnabled() || moving || m_dragged[k - 1])
            continue;
        // A piece waiting to fly home after a clash covers no cells: it is not on the board.
        if (std::find(board.cells.begin(), board.cells.end(), PlacedId(k)) == board.cells.end())
            continue;
        const Vec2 centre = placed->GetCentre();
        board.entries.push_back({PlacedId(k), centre.x, centre.y});
    }
    record->extrainfo = FormatBoard(board);
}

// Without a grid the answer is false, so the judgement cannot find a win before the board has been
// built.
bool cScene62::IsBoardFull() const
{
    if (!m_grid)
        return false;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (m_grid->GetValue(r, c) == 0)
                return false;
    return true;
}

// --- Init ---

void cScene62::Init()
{
    for (int id = kSoundPickUp; id <= kSoundBoardFull; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    SharedSceneTexture(GetTextures(), L"data/Inventory/sun_symbol_big.png");
    LoadSceneTexts();
    AddSceneGroup(kBoard);

    // Kept as a member because Reset sends the pieces home through the same builder.
    cSceneBuilder* b = m_pieces = MakeBuilder(kBoard, kBack1, 0);
    if (!b)
        return;
    b->AddImage(L"back1.jpg", pixelToWorld(-128, 0));
    b->AddImage(L"back2.jpg", pixelToWorld(896, 0));
    // Moves the builder on to a fixed id, since windows are later looked up by constant ids. A
    // picture added ahead of this line is absorbed by the difference, as long as the next id has
    // not passed the target.
    b->SkipIds(kWaterBed - b->GetNextId());
    b->AddImage(L"water_bed.png", pixelToWorld(256, 96));
    b->SkipIds(kFirstPieceWindow - b->GetNextId());

    if (cHotlink* board = b->AddHotlink({kBoardArea, 0.0f, 0.7653f, 0.5112f, -1, -0.3857f, 0.306f}))
        board->SetLeaveEvent(GetPrivateEvent(kBoardGlowOff));
    if (cHotlink* area = b->AddHotlink({kPiece4Area, 0.0f, 0.209f, 0.2075f, -1, -0.3826f, 0.1752f}))
        area->SetEnterEvent(GetPrivateEvent(kBoardGlowOff));
    if (cHotlink* area = b->AddHotlink({kPiece14Area, 0.0f, 0.1248f, 0.2075f, -1, 0.2503f, 0.09096f}))
        area->SetEnterEvent(GetPrivateEvent(kBoardGlowOff));

    m_grid = &MakeForVisit<cCellGrid>(GetGroupId(kBoard), 0.0f, kRows, kColumns, kCellPixels, kCellPixels,
                                      kBoardOrigin, kFirstCell, GetPrivateEvent(kCellPress),
                                      GetPrivateEvent(kCellHover), -1, -1, 0.0f, 0.0f);
    BuildPieces(b);
    b->AddImageCentred(L"shadow.png", {-0.0038f, -0.0774f});
    b->AddImage(L"backShadow1.png", pixelToWorld(-128, 0));
    b->AddImage(L"backShadow2.png", pixelToWorld(896, 0));
    // The sizes have to be known before PlaceFixedPieces, which names a piece to the grid by its
    // id alone.
    for (int k = 1; k <= kPieces; ++k)
        m_grid->AddPiece(PlacedId(k), kPieceTable[k - 1].width, kPieceTable[k - 1].height);
    PlaceFixedPieces();
    // This set takes whatever ids the builder has reached, while the second gets a builder that
    // starts at LooseGlowId(1). A picture added to b after the pieces would shift the ids of the
    // first set.
    BuildGlows(b, L"piece%if.png");
    BuildGlows(MakeBuilder(kBoard, LooseGlowId(1), 0), L"piece%ih.png");
    LoadBoard();
    BuildSparkle();
    MakeDust(kBoard, kFirstDust, 0, sDustLook{}).Spawn();
}

void cScene62::BuildPieces(cSceneBuilder* b)
{
    const Vec2 halfCell = pixelSizeToWorld(kCellPixels / 2, kCellPixels / 2);
    for (int k = 1; k <= kPieces; ++k) {
        const sPiece& p = kPieceTable[k - 1];
        cWindow* loose = b->AddPieceWithHighlight(PieceFile(L"piece%ih.png", k).c_str(),
                                                  PieceFile(L"piece%if.png", k).c_str(), GetPrivateEvent(kPickUp),
                                                  p.loose);
        if (loose) {
            loose->SetEnterEvent(GetPrivateEvent(kSideGlowOn));
            loose->SetLeaveEvent(GetPrivateEvent(kSideGlowOff));
            // The piece itself, not the transparent rest of its picture.
            const float hx = halfCell.x * static_cast<float>(p.width);
            // Half a cell for each cell of the piece: one of 9 by 2 reaches 4.5 cells to either
            // side of its centre and 1 cell up and down.
            const float hy = halfCell.y * static_cast<float>(p.height);
            // The corners run clockwise from the upper left.
            SetHitQuadOf(loose, {p.loose.x - hx, p.loose.y + hy}, {p.loose.x + hx, p.loose.y + hy},
                         {p.loose.x + hx, p.loose.y - hy}, {p.loose.x - hx, p.loose.y - hy}, false);
        }
        SetFilterOf(Window(PlacedId(k)), 1);
    }
}

void cScene62::PlaceFixedPieces()
{
    for (int f = 0; f < 2; ++f) {
        const int k = kFixedPieces[f];
        iGUIComponent* placed = Window(PlacedId(k));
        iGUIComponent* loose = Window(LooseId(k));
        if (!placed || !loose)
            continue;
        placed->SetCentre(kFixedStart[f]);
        // Entered in the grid as well as shown, so that the cells under the piece count as taken.
        m_grid->ClampPiece(PlacedId(k), 0);
        placed->SetVisible(true);
        placed->SetEnabled(true);
        loose->SetVisible(false);
        loose->SetEnabled(false);
    }
}

void cScene62::BuildGlows(cSceneBuilder* b, const wchar_t* pattern)
{
    if (!b)
        return;
    for (int k = 1; k <= kPieces; ++k) {
        cWindow* glow = b->AddImageCentred(PieceFile(pattern, k).c_str(), kPieceTable[k - 1].loose);
        if (!glow)
            continue;
        // Built invisible; a glow shows only once something raises its alpha.
        glow->SetAlpha(0.0f);
        ApplyRenderStates(*glow, kRenderAddedClamped);
        glow->SetFilter(2);
    }
}

void cScene62::BuildSparkle()
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* e = gui ? gui->AddEmitter(GetGroupId(kBoard)) : nullptr;
    if (!e)
        return;
    const Vec2 cell = pixelSizeToWorld(kCellPixels, kCellPixels);
    // The origin is the upper left corner, so the middle lies half the width to the right and half
    // the height down.
    const Vec2 centre{kBoardOrigin.x + cell.x * kColumns / 2.0f, kBoardOrigin.y - cell.y * kRows / 2.0f};
    cTexture* sparkle = SharedSceneTexture(GetTextures(), L"data/ui/tolv_sparkle.png");
    e->Init(0, kSparkle, {0.75f, 0.75f}, centre, sparkle, {2.0f, 3.0f}, {0.005f, 0.02f}, {0.005f, 0.02f},
            {-0.1f, -0.1f}, {0.1f, 0.1f}, {0.4f, 0.8f}, 0.75f, 90, 60, 0, {255.0f, 255.0f}, {255.0f, 255.0f},
            {255.0f, 255.0f}, 256);
    for (const Vec2& p : kSparklePolygon)
        e->AddSpawnPolygonPoint(p);
    e->SetFilter(2);
}

// Swaps a piece over to its window beside the board. The grid is left alone: a caller whose piece
// still covers cells must free them itself, as LoadBoard does with ClearValue.
void cScene62::ShowLoose(int k)
{
    if (iGUIComponent* placed = Window(PlacedId(k))) {
        placed->SetVisible(false);
        placed->SetEnabled(false);
    }
    if (iGUIComponent* loose = Window(LooseId(k))) {
        loose->SetCentre(kPieceTable[k - 1].loose);
        loose->SetAlpha(1.0f);
        loose->SetVisible(true);
        loose->SetEnabled(true);
    }
}

// --- Start and Update ---

void cScene62::Start()
{
    // A full board whose win a leave cut short is won now; a won one lies solved and shut,
    // whatever its text.
    PuzzleLifecycle().Judge();
    if (GetBit(kBitSolved)) {
        // The bit can be set while the text still holds an unfinished board, since Skip flies the
        // windows home without filling the grid. The solved text is then written and loaded like
        // any saved one.
        if (!IsBoardFull()) {
            if (cSceneRecord* record = Record())
                record->extrainfo = FormatBoard(SolvedBoard());
            LoadBoard();
        }
        LockPieces();
        // A solved board has nothing left to play, so the scene is left again at once.
        PostStep(kLeave);
    } else {
        // The mark stays on the parent's map while the puzzle is open; the win callback and Skip
        // take it off.
        SetSceneMapMark(kParentScene, kParentMapInterest, true);
    }
    PlaySceneSoundSet(kAmbience);
    ShowSceneGroup(kBoard);
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    if (GetBit(kBitSolved)) {
        PostLocationMode(GetPrivateEvent(kLeave));
    } else {
        PostBackTarget(GetPrivateEvent(kLeave));
        EnterPuzzleMode(L"help", -1);
    }
    m_dragged.fill(nullptr);
    m_dragging = false;
    m_pieceHeld = false;
    m_flashTime = kFlashTime;
    m_highlightedGlow = -1;
}

void cScene62::Update()
{
    FollowMouse();
}

// --- Events ---

void cScene62::OnSharedEvent(int eventId, void*, int param)
{
    switch (eventId) {
    case EVT_MOUSE_LEFT_UP:
        if (m_pieceHeld)
            Drop(param);
        break;
    default:
        break;
    }
}

// Turns a step's untyped data into a window, and reports and refuses null or an id outside the
// range the step expects. The pointer must have been an iGUIComponent pointer when it was posted,
// since the cast back assumes exactly that type. The line passed in is the caller's, so that the
// report points to the step concerned.
iGUIComponent* cScene62::DataWindow(void* data, int first, int last, int line)
{
    auto* c = static_cast<iGUIComponent*>(data);
    if (!c || c->GetId() < first || c->GetId() > last) {
        ReportMissingData(line);
        return nullptr;
    }
    return c;
}

void cScene62::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kPickUp:
        if (iGUIComponent* w = DataWindow(data, kFirstPieceWindow, kLastPieceWindow, __LINE__))
            PickUp(w, param);
        break;
    case kBackToSide:
    case kBackToSideLater:
        if (iGUIComponent* w = DataWindow(data, kFirstPieceWindow, kLastPieceWindow, __LINE__))
            BackToSide(w, k == kBackToSide);
        break;
    case kCellPress:
        if (iGUIComponent* cell = DataWindow(data, kFirstCell, kLastCell, __LINE__))
            PickUpFromBoard(cell);
        break;
    case kCellHover:
        if (iGUIComponent* cell = DataWindow(data, kFirstCell, kLastCell, __LINE__))
            BoardHighlight(cell, param);
        break;
    case kWin:
        Win();
        break;
    case kLeave:
        PostEvent(kGotoParent);
        break;
    case kFlash:
        Flash(param);
        break;
    case kFlyHome:
        // The step carries a piece index counted from 0, while FlyHome takes the number counted
        // from 1.
        if (param >= 0 && param < kPieces)
            FlyHome(param + 1);
        break;
    case kFlashFade:
        FlashFade(param);
        break;
    case kFlashOver:
        // A board won or skipped meanwhile stays shut.
        if (m_grid && IsPlacedId(param) && !GetBit(kBitSolved))
            m_grid->ActivateCellsOfValue(param);
        break;
    case kHideLoose:
        if (iGUIComponent* w = DataWindow(data, kFirstPieceWindow, kLastPieceWindow, __LINE__))
            w->SetVisible(false);
        break;
    case kStopSparkle:
        if (iGUIComponent* e = Window(kSparkle))
            if (iParticleEmitter* emitter = e->AsParticleEmitter())
                emitter->Stop();
        break;
    case kSideGlowOn:
    case kSideGlowOff:
        if (iGUIComponent* w = DataWindow(data, kFirstPieceWindow, kLastPieceWindow, __LINE__))
            SideGlow(w, k == kSideGlowOn);
        break;
    case kBoardGlowOffFromCell:
    case kBoardGlowOff:
        BoardGlowOff();
        break;
    case kSnap:
        if (iGUIComponent* w = DataWindow(data, kFirstPieceWindow, kLastPieceWindow, __LINE__))
            Snap(w);
        break;
    case kSnapNextFrame:
        // Passes window and parameter on unchanged, so the snap comes one frame after the flight's
        // time has run out.
        PostStepNextFrame(kSnap, param, data);
        break;
    default:
        break;
    }
}

// --- Win, skip and reset ---

void cScene62::LockPieces()
{
    for (int id = kFirstPieceWindow; id <= kLastPieceWindow; ++id)
        Enable(kBoard, id, false);
    if (m_grid)
        m_grid->DeactivateAll();
}

void cScene62::Win()
{
    RestartSound(kSoundBoardFull);
    LockPieces();
    if (cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(GetGroupId(kBoard)) : nullptr)
        group->MoveComponentToFront(kSparkle);
    if (iGUIComponent* e = Window(kSparkle))
        if (iParticleEmitter* emitter = e->AsParticleEmitter())
            emitter->Start();
    // On the way through Skip or the judgement the bit is already set when this step arrives.
    if (!GetBit(kBitSolved))
        SetBit(kBitSolved);
    // The sparkles stop after 0.5 seconds and the scene is left after 2, so the finished board
    // stays in view for a while between the two.
    PostStep(kLeave, kLeaveDelay);
    PostStep(kStopSparkle, kSparkleSeconds);
}

// Drops the pending steps and the drag state, but does not halt a window that is already moving;
// Skip does that itself through StopAll.
void cScene62::CancelFlights()
{
    // A flight still under way would put its piece back beside the board.
    for (int k : {kBackToSide, kFlyHome, kBackToSideLater, kSnap, kSnapNextFrame})
        CancelStep(k);
    m_dragged.fill(nullptr);
    m_dragging = false;
    m_pieceHeld = false;
}

void cScene62::Skip()
{
    // Set before anything moves, so that a kFlashOver step arriving during the flights does not
    // make cells active again.
    SetBit(kBitSolved);
    PostPuzzleOver(false);
    SetSceneMapMark(kParentScene, kParentMapInterest, false);
    LockPieces();
    CancelFlights();
    cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(GetGroupId(kBoard)) : nullptr;
    for (int k = 1; k <= kPieces; ++k) {
        Show(kBoard, LooseId(k), false);
        iGUIComponent* placed = Window(PlacedId(k));
        if (!placed)
            continue;
        placed->SetVisible(true);
        placed->SetAlpha(1.0f);
        if (cGUITransform* t = TransformOf(placed)) {
            // An earlier flight or fade has to end first, or it would go on working on the same
            // window as the new move.
            t->StopAll();
            t->Move(placed->GetCentre(), kPieceTable[k - 1].solved, kSkipSeconds, -1, kEaseFlight, true, 0.0f);
        }
        if (group)
            group->MoveComponentToFront(PlacedId(k));
    }
    // The flights take 1 second and the win follows at 1.2, when the pieces have arrived.
    PostStep(kWin, kSkipWinDelay);
}

void cScene62::Reset()
{
    // A single piece window still in motion calls off the whole reset, before the grid or the
    // saved text has been touched.
    for (int id = kFirstPieceWindow; id <= kLastPieceWindow; ++id)
        if (Running(Window(id)))
            return;
    if (!m_grid)
        return;
    // Emptied before the fixed pieces set out, so that they find their cells free when they snap.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            m_grid->SetValue(r, c, 0);
    for (int k : kFixedPieces)
        ReturnFixedPiece(k);
    cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(GetGroupId(kBoard)) : nullptr;
    for (int k = 1; k <= kPieces; ++k) {
        iGUIComponent* loose = Window(LooseId(k));
        iGUIComponent* placed = Window(PlacedId(k));
        // What remains are the pieces lying on the board: fixed ones have just been sent off
        // above, and an enabled loose window means the piece is already at the side.
        if (IsFixed(k) || !loose || !placed || loose->IsEnabled() || Running(placed))
            continue;
        const Vec2 home = kPieceTable[k - 1].loose;
        if (m_pieces)
            m_pieces->FlyWindowTo({PlacedId(k), home.x, home.y, GetPrivateEvent(kBackToSide)});
        if (group)
            group->MoveComponentToFront(PlacedId(k));
    }
    for (int k = 1; k <= kPieces; ++k)
        if (iGUIComponent* glow = Window(PlacedGlowId(k))) {
            // A fade still running would go on changing the alpha set to zero below.
            if (cGUITransform* t = glow->GetTransformIfMade())
                t->StopAll();
            glow->SetAlpha(0.0f);
        }
    m_highlightedGlow = -1;
    if (cSceneRecord* record = Record())
        record->extrainfo.clear();
}

// Flies a fixed piece to its place on the board, from the board or from the side. It only starts
// the flight; Snap enters the piece in the grid when the delayed step arrives.
void cScene62::ReturnFixedPiece(int k)
{
    iGUIComponent* placed = Window(PlacedId(k));
    iGUIComponent* loose = Window(LooseId(k));
    if (!placed || !loose)
        return;
    if (cGUITransform* t = placed->GetTransformIfMade())
        t->StopAll();
    // The piece lies at the side, so its placed window takes over and fades in during the flight.
    if (loose->IsEnabled()) {
        placed->SetVisible(true);
        placed->SetAlpha(0.0f);
        FadeComponent(placed, 0.0f, 1.0f, kFadeInSeconds);
        loose->SetVisible(false);
        // Hidden, it must not be picked up on its way back either.
        loose->SetEnabled(false);
    }
    const Vec2 solved = kPieceTable[k - 1].solved;
    // The distance is used as the time, which gives a speed of one world unit per second: 0.3
    // units take 0.3 seconds.
    const float seconds = distance2D(placed->GetCentre(), solved);
    if (cGUITransform* t = TransformOf(placed))
        t->Move(placed->GetCentre(), solved, seconds, -1, kEaseFlight, true, 0.0f);
    // Both fixed pieces share one run. The counter holds the snaps still to come, and only the one
    // that brings it to zero ends the run.
    ++m_returning;
    PuzzleLifecycle().Begin(m_returnRun);
    // Delayed by the length of the flight, so that the piece is not entered in the grid before it
    // gets there.
    PostStep(kSnapNextFrame, seconds, PlacedId(k), placed);
}

bool cScene62::IsOnBoard(int placedId) const
{
    if (!m_grid)
        return false;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (m_grid->GetValue(r, c) == placedId)
                return true;
    return false;
}

void cScene62::FinishFixedReturns()
{
    for (int k : kFixedPieces) {
        iGUIComponent* placed = Window(PlacedId(k));
        // A piece whose id is already in the grid has snapped, and a second snap would find its
        // own cells taken.
        if (!placed || IsOnBoard(PlacedId(k)))
            continue;
        if (cGUITransform* t = placed->GetTransformIfMade())
            t->StopAll();
        // The fade may have been halted halfway, which would leave the piece half transparent.
        placed->SetAlpha(1.0f);
        placed->SetVisible(true);
        placed->SetCentre(kPieceTable[k - 1].solved);
        Snap(placed);
    }
}

void cScene62::Snap(iGUIComponent* placed)
{
    const int k = PieceOf(placed->GetId());
    if (!m_grid || k == 0)
        return;
    // Counted before the clamp is tried, so that a piece which finds its place taken still closes
    // the run. With no return outstanding the counter stays at zero.
    if (m_returning > 0 && --m_returning == 0)
        PuzzleLifecycle().Done(m_returnRun);
    // The enabled flags are switched over together, placed on and loose off, which is how
    // SaveBoard recognises a piece on the board.
    placed->SetEnabled(true);
    Enable(kBoard, LooseId(k), false);
    if (!m_grid->ClampPiece(PlacedId(k), 0)) {
        // A piece dropped on its place meanwhile: it waits beside the board instead.
        FlyHome(k);
    }
}
