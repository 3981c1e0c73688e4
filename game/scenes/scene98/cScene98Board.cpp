/*
 * Runs the match-three board: deals the pieces, takes clicks, trades two neighbours, finds runs of
 * three or more and refills the columns until nothing moves. Work passes through timed events into
 * HandleEvent: a click on a second neighbour posts kSwap, which starts the flight and posts
 * kSwapTest; a run posts kRemove for its pieces, and Settle posts itself again until a pass finds
 * nothing to do. m_cells says which piece stands where and changes ahead of the pictures in falls
 * and jumps, while m_recycle keeps removed pieces by column for reuse. Build must come before
 * play.
 */
#include "game/scenes/scene98/cScene98.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sRenderStates.h"
#include "game/state/mathUtils.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <numbers>

using Board = cScene98::Board;
using Piece = cScene98::Piece;

namespace {

// 1 playable, 0 a hole inside the board, 2 outside it; row 0 at the top.
constexpr int kKinds[Board::kRows][Board::kCols] = {
    {2, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2},
    {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2},
    {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1},
    {1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1},
    {1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1},
    {2, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 2},
    {2, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2},
};

constexpr int kCellPx = 55;
constexpr int kOriginX = 305;
constexpr int kOriginY = 366;
constexpr float kWiggleAngle = std::numbers::pi_v<float> / 12.0f;
constexpr float kWiggleStep = 0.05f;
constexpr float kSwapTime = 0.25f;
// Longer than the 0.25 s flight, so the pictures have arrived when the test runs. It also delays
// the first settle after a run past the 0.25 s that RemovePiece waits before parking.
constexpr float kSwapWait = 0.3f;
constexpr float kSparkleTime = 0.3f;
// Half of kDuration: the picture vanishes for one half and appears for the other, so a jump lands
// after 0.25 s, before the next settle at 0.3 s.
constexpr float kJumpHalf = 0.125f;

// Stops the sound first, so quick repeats start over instead of piling up; Play lets them overlap.
void Restart(int sound)
{
    cSoundEngine& s = cSoundEngine::Instance();
    s.StopSfx(sound, 0.0f);
    s.PlaySfx(sound, 1.0f, 0.0f, 0.0f, 0, false);
}

void Play(int sound)
{
    cSoundEngine::Instance().PlaySfx(sound, 1.0f, 0.0f, 0.0f, 0, false);
}

cGUITransform* Tween(iGUIComponent* c)
{
    return c ? c->GetTransform() : nullptr;
}

void Fade(iGUIComponent* c, float from, float to, float seconds, int easing)
{
    if (cGUITransform* t = Tween(c))
        t->Fade(from, to, seconds, -1, easing, 0.0f, false);
}

// Starts from the picture's present position, so a move that replaces another does not jump back.
void MoveTo(iGUIComponent* c, const Vec2& to, float seconds, int easing)
{
    if (cGUITransform* t = Tween(c))
        t->Move(*c->GetPosition(), to, seconds, -1, easing, false, 0.0f);
}

// Alpha and flag must change together: UpdateHover reads the flag as "lit", and a dark glow still
// flagged 1 would not fade in again.
void SetGlowIdle(Piece* p)
{
    if (p->glow) {
        p->glow->SetAlpha(0.0f);
        p->glow->SetUserFlags(0);
    }
}

void EnableMain(Piece* p, bool on)
{
    if (p && p->main)
        p->main->SetEnabled(on);
}

} // namespace

Board::Board(cScene98& scene) : m_scene(scene)
{
    m_run.reserve(kCells);
    m_matchQueue.reserve(kCells);
    for (std::vector<Piece*>& queue : m_recycle)
        queue.reserve(kRows);
}

Board::~Board() = default;

void Board::DefineRuns(cPuzzleLifecycle& puzzle)
{
    constexpr auto kSkip = static_cast<unsigned>(ePuzzleCut::kSkip);
    constexpr auto kReset = static_cast<unsigned>(ePuzzleCut::kReset);
    // The board's events are the data's ids, not private steps: the ends cancel them.
    constexpr auto kLeave = static_cast<unsigned>(ePuzzleCut::kLeave);
    // Leaving, the swap lands: its pieces are counted into the meters, which the judgement reads.
    m_swapRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                  [this](ePuzzleCut cut) {
                                      if (cut == ePuzzleCut::kLeave)
                                          m_scene.LandSwap();
                                      else
                                          AbandonSwap();
                                  },
                                  kSkip | kReset | kLeave});
    puzzle.SetLandsSolved(m_swapRun, [this] { return m_scene.SwapFillsEveryMeter(); });
    m_cascadeRun =
        puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kFinish, [this](ePuzzleCut) { RestAtOnce(); }, kSkip});
}

// --- Grid ---

int Board::Kind(int col, int row)
{
    if (col < 0 || col >= kCols || row < 0 || row >= kRows)
        return 2;
    return kKinds[row][col];
}

// Column 0 starts at row 2, column 3 at row 0. A column without playable cells would give kRows
// here and -1 from BottomRow, which leaves CollapseColumn's loop empty.
int Board::TopRow(int col)
{
    for (int row = 0; row < kRows; ++row)
        if (IsPlayable(col, row))
            return row;
    return kRows;
}

int Board::BottomRow(int col)
{
    for (int row = kRows - 1; row >= 0; --row)
        if (IsPlayable(col, row))
            return row;
    return -1;
}

// Rows grow downwards on the board but towards negative y on screen, hence the minus. Column 3,
// row 2 lies 165 pixels right of the origin and 110 below it; row -1 lies 55 above.
Vec2 Board::CellPoint(int col, int row)
{
    return ToScenePoint(kOriginX, kOriginY) + pixelSizeToWorld(kCellPx * col, -kCellPx * row);
}

// Null stands for an empty cell, a hole and a place off the grid alike, so neighbour and run tests
// need no bounds checks of their own.
Piece* Board::PieceAt(int col, int row) const
{
    if (col < 0 || col >= kCols || row < 0 || row >= kRows)
        return nullptr;
    return m_cells[static_cast<std::size_t>(CellIndex(col, row))];
}

// Slots are filled in Build and stay with their piece however far it travels; use PieceAt to ask
// who stands in a cell now.
Piece* Board::PieceOfSlot(int slot) const
{
    return slot >= 0 && slot < kCells ? m_slots[static_cast<std::size_t>(slot)] : nullptr;
}

int Board::RecycleCount(int col) const
{
    return col >= 0 && col < kCols ? static_cast<int>(m_recycle[static_cast<std::size_t>(col)].size()) : 0;
}

cEmitterB* Board::Trail(int colour) const
{
    return colour >= 0 && colour < kColours ? m_trails[static_cast<std::size_t>(colour)] : nullptr;
}

cEmitter* Board::Sparkle(int slot) const
{
    return slot >= 0 && slot < kSparkles ? m_sparkles[static_cast<std::size_t>(slot)] : nullptr;
}

// A removed piece keeps its col and row, so the cell itself must be asked whether it still holds
// the piece.
bool Board::IsOnBoard(const Piece* piece) const
{
    return piece && PieceAt(piece->col, piece->row) == piece;
}

// Compares addresses without following the pointer, so an event that names a piece already freed
// is dropped rather than read through.
Piece* Board::Owned(void* data) const
{
    for (const std::unique_ptr<Piece>& p : m_pieces)
        if (p.get() == data)
            return p.get();
    return nullptr;
}

// The two neighbours rule out at most two of the six colours, so the loop ends. Only left and up
// are looked at, because the callers go through columns left to right and rows top to bottom; a
// full deal therefore starts without runs.
int Board::DrawColourApartFrom(int col, int row)
{
    const Piece* left = PieceAt(col - 1, row);
    const Piece* up = PieceAt(col, row - 1);
    for (;;) {
        const int colour = m_random.Below(kColours);
        if ((!left || left->colour != colour) && (!up || up->colour != colour))
            return colour;
    }
}

// --- Building ---

void Board::Build()
{
    // Clears the old pieces and every raw pointer to them before new ones are made.
    Free();
    m_random.Seed(plat::ClockSeed());
    m_missCounter = 0;
    m_missReload = kMissReload;
    m_locked = false;
    m_first = m_second = nullptr;
    for (const wchar_t* picture : kPiecePictures)
        m_scene.GetTextures().Load(picture, plat::PixelFormat::A8R8G8B8, nullptr);
    m_cells.fill(nullptr);
    m_slots.fill(nullptr);
    for (int col = 0; col < kCols; ++col)
        for (int row = 0; row < kRows; ++row) {
            if (!IsPlayable(col, row))
                continue;
            auto piece = std::make_unique<Piece>();
            // The id follows from the cell: column 5, row 2 has index 5 + 12 * 2 = 29 and id
            // 1111140. The colour is drawn before the piece enters its cell, so it is compared
            // with its neighbours only.
            piece->Init(kFirstId + CellIndex(col, row), DrawColourApartFrom(col, row), col, row);
            Cell(col, row) = piece.get();
            m_slots[static_cast<std::size_t>(CellIndex(col, row))] = piece.get();
            m_pieces.push_back(std::move(piece));
        }

    cGUIManager* gui = cGUIManager::Instance();
    cTexture* dust = SharedSceneTexture(m_scene.GetTextures(), kDustTexture);
    // One hidden emitter for each sparkle slot, started by StartSparkle when a piece goes. Without
    // a GUI manager the slots stay null, which the users of Sparkle check.
    for (int slot = 0; slot < kSparkles; ++slot) {
        cEmitter* e = gui ? gui->AddEmitter(kGuid) : nullptr;
        m_sparkles[static_cast<std::size_t>(slot)] = e;
        if (!e)
            continue;
        e->Init(2, kFirstSparkle + slot, pixelSizeToWorld(32, 32), {0.0f, 0.0f}, dust, {0.5f, 1.0f}, {0.02f, 0.04f},
                {0.03f, 0.06f}, {-0.2f, -0.2f}, {0.2f, 0.2f}, {0.5f, 0.5f}, 0.0f, 30, 0, 0, {255.0f, 255.0f},
                {255.0f, 255.0f}, {255.0f, 255.0f}, 256);
        e->SetFilter(2);
        e->AddAlphaMultiplier(0.8f, 0);
        ApplyRenderStates(*e, kRenderAddedClamped);
        e->SetVisible(false);
    }
    for (int colour = 0; colour < kColours; ++colour)
        m_trails[static_cast<std::size_t>(colour)] = m_scene.MakeMeterTrail(colour);
}

// Recolours the standing pieces and fills the gaps from each column's queue. Does nothing while
// the board is locked, so it cannot cut into a cascade.
void Board::NewBoard()
{
    if (m_locked)
        return;
    Deselect();
    SetInputEnabled(false);
    for (int col = 0; col < kCols; ++col) {
        std::vector<Piece*>& queue = m_recycle[static_cast<std::size_t>(col)];
        for (int row = 0; row < kRows; ++row) {
            if (!IsPlayable(col, row))
                continue;
            if (Piece* p = PieceAt(col, row)) {
                p->SetColour(DrawColourApartFrom(col, row));
                continue;
            }
            if (queue.empty())
                continue;
            Piece* p = queue.front();
            queue.erase(queue.begin());
            if (p->main)
                p->main->SetAlpha(1.0f);
            if (p->glow)
                p->glow->SetAlpha(0.0f);
            p->falling = false;
            p->selected = false;
            // Drawn without regard to neighbours, so a refilled cell can complete a run; the
            // closing Settle finds and removes it.
            p->SetColour(m_random.Below(kColours));
            p->PlaceAtCell(col, row, true, true);
            Cell(col, row) = p;
        }
        queue.clear();
    }
    m_matchQueue.clear();
    // Unlocks the input again, at once if the board is still or at the end of the cascade it
    // starts.
    Settle(kDuration);
}

// A call that changes nothing returns early. Only pieces standing in cells are switched; one that
// comes back from a queue is disabled by SpawnAtTop and enabled with the others at the next
// unlock.
void Board::SetInputEnabled(bool enable)
{
    if (!enable) {
        if (m_locked)
            return;
        m_locked = true;
    } else {
        if (!m_locked || m_scene.GetSceneBit(kBitSolved))
            return;
        m_locked = false;
    }
    for (Piece* p : m_cells)
        EnableMain(p, enable);
}

// m_pieces owns the pieces, while the cells, slots, queues and selection only point at them and
// must be emptied with it. The emitters are merely forgotten here.
void Board::Free()
{
    m_swaps = 0;
    m_pieces.clear();
    m_cells.fill(nullptr);
    m_slots.fill(nullptr);
    m_first = m_second = nullptr;
    m_matchQueue.clear();
    for (std::vector<Piece*>& queue : m_recycle)
        queue.clear();
    m_sparkleUsed.fill(false);
    m_sparkles.fill(nullptr);
    m_trails.fill(nullptr);
    if (cEventQueue::IsAlive())
        CancelEventsById(kSparkleEnd, 20);
}

// --- Selection ---

void Board::Select(Piece* piece)
{
    if (!m_first) {
        m_first = piece;
        piece->selected = true;
        PostEvent(kWiggle, 0.0f, -1, piece);
        return;
    }
    if (m_second)
        return;
    if (IsNeighbour(m_first, piece)) {
        m_second = piece;
        piece->selected = true;
    } else {
        Deselect();
    }
}

// Looks up the four cells around a, so diagonals do not count and neither does a piece across a
// hole.
bool Board::IsNeighbour(const Piece* a, const Piece* b) const
{
    return PieceAt(a->col, a->row - 1) == b || PieceAt(a->col + 1, a->row) == b || PieceAt(a->col, a->row + 1) == b ||
           PieceAt(a->col - 1, a->row) == b;
}

void Board::Deselect()
{
    if (m_second) {
        m_second->selected = false;
        m_second = nullptr;
    }
    if (m_first) {
        Piece* first = m_first;
        // The pending turn has to go first, or the wiggle would carry on after the piece is let
        // go. Phase 3 then turns the pictures back to upright and posts no successor.
        cEventQueue::Instance().CancelPending(kWiggle);
        PostEvent(kWiggle, 0.0f, 3, first);
        first->selected = false;
        m_first = nullptr;
    }
}

// Phases -1, 0, 1 and 2 form a loop: to -15 degrees, back, to +15 degrees, back, at 0.05 s each,
// so one round takes 0.2 s. The table is indexed with phase + 1.
void Board::Wiggle(Piece* piece, int phase)
{
    struct sTurn {
        float from, to;
        int next;
    };
    static constexpr sTurn kTurns[4] = {
        {0.0f, -kWiggleAngle, 0}, {-kWiggleAngle, 0.0f, 1}, {0.0f, kWiggleAngle, 2}, {kWiggleAngle, 0.0f, -1}};
    for (iGUIComponent* c : {piece->main, piece->glow}) {
        cGUITransform* t = Tween(c);
        if (!t)
            continue;
        if (phase == 3)
            t->Rotate(c->GetRotation(), 0.0f, kWiggleStep, -1, 0, 0.0f);
        else if (phase >= -1 && phase <= 2)
            t->Rotate(kTurns[phase + 1].from, kTurns[phase + 1].to, kWiggleStep, -1, 0, 0.0f);
    }
    if (phase >= -1 && phase <= 2)
        PostEvent(kWiggle, kWiggleStep, kTurns[phase + 1].next, piece);
}

// The glow's user flag remembers the state last asked for, so a fade starts only when hover or
// selection changes and not on each call. Fading from the present alpha keeps a reversal smooth.
void Board::UpdateHover()
{
    const Vec2 mouse = getMouseWorldPos();
    for (Piece* p : m_cells) {
        if (!p || !p->glow)
            continue;
        const bool hot =
            (p->main && p->main->IsEnabled() && p->main->IsMouseOver(mouse.x, mouse.y)) || p->selected;
        const bool lit = p->glow->GetUserFlags() == 1;
        if (hot && !lit) {
            Fade(p->glow, p->glow->GetAlpha(), 1.0f, 0.25f, 0);
            p->glow->SetUserFlags(1);
        } else if (!hot && lit) {
            Fade(p->glow, p->glow->GetAlpha(), 0.0f, 0.05f, 0);
            p->glow->SetUserFlags(0);
        }
    }
}

// --- Swapping and runs ---

void Board::SwapAnimation()
{
    // Deselect below clears m_first and m_second, so the pair is kept in locals.
    Piece* a = m_first;
    Piece* b = m_second;
    if (!a || !b)
        return;
    Deselect();
    EnableMain(a, false);
    EnableMain(b, false);
    const Vec2 toB = CellPoint(b->col, b->row);
    const Vec2 toA = CellPoint(a->col, a->row);
    for (iGUIComponent* c : {a->main, a->glow})
        MoveTo(c, toB, kSwapTime, 103);
    for (iGUIComponent* c : {b->main, b->glow})
        MoveTo(c, toA, kSwapTime, 103);
    // Only the pictures have moved so far; the cells are traded at the test. An event carries one
    // pointer and one number, so a travels as data and b as its slot.
    PostEvent(kSwapTest, kSwapWait, b->slot, a);
}

// After the coordinates are traded, each piece takes its new cell only if the other still stands
// there, so a third piece is not overwritten. The first write leaves a in both cells, and the
// second puts b into a's old one. A second call undoes the trade.
void Board::SwapCells(Piece* a, Piece* b)
{
    std::swap(a->col, b->col);
    std::swap(a->row, b->row);
    if (PieceAt(a->col, a->row) == b)
        Cell(a->col, a->row) = a;
    if (PieceAt(b->col, b->row) == a)
        Cell(b->col, b->row) = b;
}

// Returns the run's length with the piece itself, which is not listed beforehand but is found
// again from its neighbour. In a row A B C of one colour, starting at A: B is added, B adds A and
// C, giving 1 + 2 = 3. A lone piece gives 0, and the list check ends the recursion. The list must
// start empty.
int Board::HorizontalRun(Piece* piece, std::vector<Piece*>& list) const
{
    int n = 0;
    for (int dc : {-1, 1}) {
        Piece* q = PieceAt(piece->col + dc, piece->row);
        if (q && q->colour == piece->colour && std::find(list.begin(), list.end(), q) == list.end()) {
            list.push_back(q);
            n += 1 + HorizontalRun(q, list);
        }
    }
    return n;
}

int Board::VerticalRun(Piece* piece, std::vector<Piece*>& list) const
{
    int n = 0;
    for (int dr : {-1, 1}) {
        Piece* q = PieceAt(piece->col, piece->row + dr);
        if (q && q->colour == piece->colour && std::find(list.begin(), list.end(), q) == list.end()) {
            list.push_back(q);
            n += 1 + VerticalRun(q, list);
        }
    }
    return n;
}

// The horizontal run wins: with three or more across, a vertical run through the same piece is not
// looked for. On false the list may still hold a lone pair, so use it only after true.
bool Board::RunTest(Piece* piece, std::vector<Piece*>& list) const
{
    list.clear();
    int h = HorizontalRun(piece, list);
    if (h < 3) {
        list.clear();
        h = VerticalRun(piece, list);
    }
    return h > 2;
}

// Each piece of the piece's run goes at once; false without a run.
bool Board::RemoveRun(Piece* piece)
{
    if (!RunTest(piece, m_run))
        return false;
    // Removal may test again: work on a copy of the list.
    Piece* run[kCells];
    const std::size_t n = std::min<std::size_t>(m_run.size(), kCells);
    std::copy_n(m_run.begin(), n, run);
    // Removal goes through events, so the pieces stay in their cells until the queue delivers them
    // and a caller can test further pieces on the unchanged board.
    for (std::size_t i = 0; i < n; ++i)
        PostEvent(kRemove, 0.0f, -1, run[i]);
    return true;
}

bool Board::SwapMakesMatch(Piece* a, Piece* b)
{
    bool found = false;
    // Two pieces of one colour leave the colours as they were, so testing the first is enough.
    // Otherwise both are tested, since each may complete a run at its new place.
    for (Piece* p : {a, b}) {
        if (p == b && a->colour == b->colour)
            break;
        if (IsOnBoard(p) && RemoveRun(p))
            found = true;
    }
    return found;
}

// --- Removal and refilling ---

void Board::StartSparkle(Piece* piece)
{
    for (int slot = 0; slot < kSparkles; ++slot) {
        if (m_sparkleUsed[static_cast<std::size_t>(slot)])
            continue;
        m_sparkleUsed[static_cast<std::size_t>(slot)] = true;
        if (cEmitter* e = Sparkle(slot)) {
            if (piece->main)
                e->SetCentre(piece->main->GetCentre());
            e->SetVisible(true);
            e->Start();
        }
        PostEvent(kSparkleEnd, kSparkleTime, slot);
        return;
    }
}

void Board::RemovePiece(Piece* piece, float d)
{
    // A piece found by two tests goes once.
    if (!IsOnBoard(piece))
        return;
    StartSparkle(piece);
    piece->falling = true;
    EnableMain(piece, false);
    // The cell is free from here on, although the picture is still fading. The piece keeps its
    // column, which names the queue it waits in.
    Cell(piece->col, piece->row) = nullptr;
    m_recycle[static_cast<std::size_t>(piece->col)].push_back(piece);
    piece->StopTweens();
    for (iGUIComponent* c : {piece->main, piece->glow})
        if (c)
            c->SetRotation(0.0f);
    Deselect();
    Fade(piece->main, 1.0f, 0.0f, d / 2.0f, 0);
    Fade(piece->glow, 0.0f, 1.0f, d / 2.0f, 125);
    // The colour is sent as a number because the piece gets a new one when it is dealt again.
    PostEvent(kPieceRemoved, 0.0f, piece->colour);
    // Parking waits the full 0.25 s; the fades take half of that, so the picture is gone before it
    // moves.
    PostEvent(kPark, d, -1, piece);
}

// Moves the faded picture above the board, as many cells over row 0 as the queue is long: with two
// waiting, to row -2. A piece that has left the queue is back in play and stays put.
void Board::ParkPiece(Piece* piece)
{
    const std::vector<Piece*>& queue = m_recycle[static_cast<std::size_t>(piece->col)];
    if (std::find(queue.begin(), queue.end(), piece) == queue.end())
        return;
    piece->PlaceAtCell(piece->col, -static_cast<int>(queue.size()), false, true);
}

// Moves the piece one row in the grid at once and lets the picture follow. The cell below must be
// playable and empty, as nothing here checks it. A fresh piece starts above its column's top and
// holds no cell yet, hence the test before clearing.
void Board::FallOne(Piece* piece, float d)
{
    Play(kSoundFall);
    const Vec2 to = CellPoint(piece->col, piece->row + 1);
    for (iGUIComponent* c : {piece->main, piece->glow})
        MoveTo(c, to, d, 103);
    if (PieceAt(piece->col, piece->row) == piece)
        Cell(piece->col, piece->row) = nullptr;
    piece->row += 1;
    Cell(piece->col, piece->row) = piece;
    PostEvent(kLanded, d, -1, piece);
}

// Carries a piece past a hole: the grid changes now, the picture fades out, and FinishJump shows
// it at the new cell.
void Board::JumpDown(Piece* piece, int targetRow, float d)
{
    if (PieceAt(piece->col, piece->row) == piece)
        Cell(piece->col, piece->row) = nullptr;
    piece->row = targetRow;
    Cell(piece->col, targetRow) = piece;
    Fade(piece->main, 1.0f, 0.0f, d, 0);
    SetGlowIdle(piece);
    PostEvent(kJumpEnd, kJumpHalf, -1, piece);
}

void Board::FinishJump(Piece* piece)
{
    piece->PlaceAtCell(piece->col, piece->row, false, true);
    Fade(piece->main, 0.0f, 1.0f, kJumpHalf, 0);
    SetGlowIdle(piece);
    PostEvent(kLanded, kJumpHalf, -1, piece);
}

// Reuses the piece that has waited longest. It is placed one row above the column's top and falls
// in from there, so the top cell must be empty.
void Board::SpawnAtTop(int col, float d)
{
    std::vector<Piece*>& queue = m_recycle[static_cast<std::size_t>(col)];
    if (queue.empty())
        return;
    Piece* piece = queue.front();
    queue.erase(queue.begin());
    piece->SetColour(m_random.Below(kColours));
    piece->PlaceAtCell(col, TopRow(col) - 1, true, true);
    piece->selected = false;
    piece->falling = true;
    Fade(piece->main, 0.0f, 1.0f, d, 121);
    SetGlowIdle(piece);
    EnableMain(piece, false);
    FallOne(piece, d);
}

// One step of the column, from the second lowest cell up, so a cell emptied below can be filled by
// the piece above in the same pass and a stack moves down together. True means something was set
// moving and another pass is needed.
bool Board::CollapseColumn(int col, float d)
{
    bool moved = false;
    const int top = TopRow(col);
    for (int j = BottomRow(col) - 1; j >= top; --j) {
        if (Piece* p = PieceAt(col, j)) {
            // A piece with another beneath it is tested for a run but only queued; removal waits
            // until no column moves.
            if (PieceAt(col, j + 1)) {
                if (RunTest(p, m_run) && std::find(m_matchQueue.begin(), m_matchQueue.end(), p) == m_matchQueue.end())
                    m_matchQueue.push_back(p);
            } else if (IsPlayable(col, j + 1)) {
                // The fall has just emptied the top cell, so its successor is sent in during the
                // same pass.
                FallOne(p, d);
                if (j == top)
                    SpawnAtTop(col, d);
                moved = true;
            }
        } else if (j == top) {
            SpawnAtTop(col, d);
            // Acts at the lowest hole cell of a gap. In column 2 row 3 is a hole: if row 4 is
            // empty, the nearest piece above, say in row 2, jumps to row 4. In column 3, with
            // holes at rows 3 and 4, only row 4 qualifies. With no piece above, a new one enters
            // at the top.
            moved = true;
        } else if (Kind(col, j) == 0 && Kind(col, j + 1) != 0 && !PieceAt(col, j + 1) && IsPlayable(col, j + 1)) {
            Piece* above = nullptr;
            for (int k = j - 1; k >= 0 && !above; --k)
                above = PieceAt(col, k);
            if (above)
                JumpDown(above, j + 1, d);
            else
                SpawnAtTop(col, d);
            moved = true;
        }
    }
    return moved;
}

// One pass of the cascade: first everything falls, then queued runs go, then the bottom row is
// tested, and only a pass that finds none of these unlocks the board. Each earlier outcome posts
// the next pass 0.05 s after its moves end.
void Board::Settle(float d)
{
    bool moved = false;
    // The column is collapsed before the or, so an earlier move does not skip the remaining
    // columns.
    for (int col = 0; col < kCols; ++col)
        moved = CollapseColumn(col, d) || moved;
    cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
    if (moved || !m_matchQueue.empty()) {
        SetInputEnabled(false);
        if (!puzzle.IsRunning(m_cascadeRun))
            puzzle.Begin(m_cascadeRun);
    }
    if (moved) {
        PostEvent(kSettle, d + 0.05f);
        return;
    }
    if (!m_matchQueue.empty()) {
        // Removal does not touch the queue; pieces already gone are passed over.
        for (std::size_t i = 0; i < m_matchQueue.size(); ++i)
            if (IsOnBoard(m_matchQueue[i]))
                RemoveRun(m_matchQueue[i]);
        m_matchQueue.clear();
        PostEvent(kSettle, d + 0.05f);
        return;
    }
    bool found = false;
    // CollapseColumn does not test a column's lowest piece. Elsewhere a tested neighbour covers
    // it, for instance column 2 for a run over columns 0 to 2 in row 4, but a horizontal run in
    // row 6 has nothing beneath it. Columns 3 to 8 are that row's playable cells.
    for (int col = 3; col <= 8; ++col) {
        Piece* p = PieceAt(col, kRows - 1);
        if (p && !p->falling && RemoveRun(p))
            found = true;
    }
    if (found) {
        if (!puzzle.IsRunning(m_cascadeRun))
            puzzle.Begin(m_cascadeRun);
        PostEvent(kSettle, d + 0.05f);
        return;
    }
    puzzle.Done(m_cascadeRun);
    SetInputEnabled(true);
}

// --- Cut short ---

void Board::AbandonSwap()
{
    m_swaps = 0;
    if (cEventQueue::IsAlive())
        for (int id : {kSwap, kSwapTest})
            cEventQueue::Instance().CancelPending(id);
    Deselect();
    // Untested swaps have not traded cells yet; the rest of the board is still while one flies.
    for (Piece* p : m_cells)
        if (p)
            Still(p);
}

// Finds the pair through the pending kSwapTest, so before the flight has begun there is nothing to
// report. The cells are traded for the tests to see the board as it will be; the pieces themselves
// are not removed. Colours are appended, one for each piece taken, even if both runs share it.
void Board::SwapTakes(std::vector<int>& colours, bool land)
{
    Piece* a = nullptr;
    Piece* b = nullptr;
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
        if (e.id == kSwapTest) {
            a = Owned(const_cast<void*>(e.data));
            b = PieceOfSlot(e.param);
        }
    });
    if (!IsOnBoard(a) || !IsOnBoard(b))
        return;
    SwapCells(a, b);
    std::vector<Piece*> taken;
    for (Piece* p : {a, b}) {
        // As the test: a same-colour swap tests its first piece only.
        if (p == b && a->colour == b->colour)
            break;
        if (RunTest(p, m_run))
            for (Piece* q : m_run)
                if (std::find(taken.begin(), taken.end(), q) == taken.end())
                    taken.push_back(q);
    }
    for (const Piece* q : taken)
        colours.push_back(q->colour);
    if (land) {
        m_swaps = 0;
        cEventQueue::Instance().CancelPending(kSwapTest);
    } else {
        SwapCells(a, b);
    }
}

void Board::RestAtOnce()
{
    m_swaps = 0;
    // kPieceRemoved is not among these, so pieces already taken off still report their colours.
    // Dropping kRemove leaves pieces that were only due to go on the board.
    if (cEventQueue::IsAlive())
        for (int id : {kSwap, kSwapTest, kRemove, kPark, kSettle, kLanded, kJumpEnd})
            cEventQueue::Instance().CancelPending(id);
    m_matchQueue.clear();
    Deselect();
    for (int col = 0; col < kCols; ++col) {
        // Collected from the top down and taken from the end, so the lowest piece lands lowest and
        // the order is kept. In column 2, pieces at rows 1 and 4 end at rows 4 and 5, and rows 2
        // and 1 are filled from the queue.
        Piece* standing[kRows];
        int n = 0;
        for (int row = 0; row < kRows; ++row)
            if (Piece* p = PieceAt(col, row)) {
                standing[n++] = p;
                Cell(col, row) = nullptr;
            }
        std::vector<Piece*>& queue = m_recycle[static_cast<std::size_t>(col)];
        std::size_t dropped = 0;
        for (int row = BottomRow(col); row >= 0; --row) {
            if (!IsPlayable(col, row))
                continue;
            Piece* p = nullptr;
            if (n > 0) {
                p = standing[--n];
            } else if (dropped < queue.size()) {
                p = queue[dropped++];
                p->SetColour(m_random.Below(kColours));
            }
            if (!p)
                break;
            Cell(col, row) = p;
            // Still places the piece by its own col and row, so these must be set first.
            p->PlaceAtCell(col, row, true, false);
            Still(p);
        }
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
}

// Ends whatever the piece was doing: back on its cell, upright, opaque and unlit. It becomes
// clickable only if the board is not locked.
void Board::Still(Piece* piece)
{
    piece->PlaceAtCell(piece->col, piece->row, false, true);
    piece->falling = false;
    piece->selected = false;
    for (iGUIComponent* c : {piece->main, piece->glow})
        if (c)
            c->SetRotation(0.0f);
    if (piece->main)
        piece->main->SetAlpha(1.0f);
    SetGlowIdle(piece);
    EnableMain(piece, !m_locked);
}

// --- Events ---

bool Board::HandleEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kPieceClick: {
        Piece* piece = PieceOfSlot(param);
        if (!IsOnBoard(piece) || !m_scene.PuzzleLifecycle().TakesMove())
            return true;
        Select(piece);
        if (m_second) {
            Restart(kSoundSwap);
            ++m_swaps;
            m_scene.PuzzleLifecycle().Begin(m_swapRun);
            // The swap starts from the queue; its run begins now, so a skip or reset before the
            // flight can still take it back.
            PostEvent(kSwap);
        } else {
            Restart(kSoundSelect);
        }
        return true;
    }
    case kWiggle:
        if (Piece* piece = Owned(data))
            Wiggle(piece, param);
        return true;
    case kSwap:
        SwapAnimation();
        return true;
    case kSwapTest: {
        Piece* a = Owned(data);
        Piece* b = PieceOfSlot(param);
        // Counted down before the pieces are checked, so the swap's run ends even if one of them
        // has left the board.
        if (m_swaps > 0 && --m_swaps == 0)
            m_scene.PuzzleLifecycle().Done(m_swapRun);
        if (!IsOnBoard(a) || !IsOnBoard(b))
            return true;
        SwapCells(a, b);
        if (SwapMakesMatch(a, b)) {
            Restart(kSoundRun);
            SetInputEnabled(false);
            m_scene.PuzzleLifecycle().Begin(m_cascadeRun);
            PostEvent(kSettle, kSwapWait);
        } else {
            // Without a run the two pieces stay traded; they only become clickable again after
            // SwapAnimation disabled them.
            Restart(kSoundNoRun);
            EnableMain(a, true);
            EnableMain(b, true);
            PostEvent(kNoRun);
        }
        return true;
    }
    case kRemove:
        if (Piece* piece = Owned(data))
            RemovePiece(piece, kDuration);
        return true;
    case kPark:
        if (Piece* piece = Owned(data))
            ParkPiece(piece);
        return true;
    case kSettle:
        Settle(kDuration);
        return true;
    case kLanded:
        if (Piece* piece = Owned(data))
            piece->falling = false;
        return true;
    case kJumpEnd:
        if (Piece* piece = Owned(data))
            FinishJump(piece);
        return true;
    case kSparkleEnd:
        if (param >= 0 && param < kSparkles) {
            // The slot is given back even without an emitter, matching StartSparkle, which claims
            // it either way.
            m_sparkleUsed[static_cast<std::size_t>(param)] = false;
            if (cEmitter* e = Sparkle(param))
                e->Stop();
        }
        return true;
    default:
        return false;
    }
}
