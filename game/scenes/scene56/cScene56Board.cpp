// The channel board of scene 56: tile kinds, the stored layout, the board windows, selection,
// swaps, the flow test and the running liquid.
#include "game/scenes/scene56/cScene56.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cSceneRecord.h"

#include <cmath>

using S = cScene56;

namespace {

// Each side is its own bit, so the two openings of a channel fit in one mask, and Turn can clear
// the entry side to be left with the exit.
constexpr int kOpenN = 1;
constexpr int kOpenS = 2;
constexpr int kOpenE = 4;
constexpr int kOpenW = 8;

constexpr int kSoundSelect = 197;
constexpr int kSoundSwap = 198;

constexpr float kMoveSeconds = 0.25f;
constexpr float kWobbleSeconds = 0.25f;
constexpr float kWobbleAngle = 0.1f;
constexpr float kSelectedScale = 0.95f;
constexpr float kBump = 0.03f;
constexpr float kFlowFade = 0.3f;
// A new cell starts every 0.06 s and takes 0.3 s to fade in, so about five cells brighten at once
// behind the front of the flow.
constexpr float kFlowStep = 0.06f;
constexpr float kStoppedShort = 0.4f;

// element: 0 fire, 1 water, -1 a crossing; openings of the channel (for a crossing, its water).
struct sKind {
    char16_t code;
    int element;
    int openings;
    // Part of the tile's file name. A crossing gives the sides of its water channel here, matching
    // its openings mask.
    const wchar_t* openingsWord;
    // Null in either liquid field means the kind carries no such liquid. GetLiquidImages turns
    // that into an empty path, and BuildBoard then makes no window for it.
    const wchar_t* fireLiquid;
    const wchar_t* waterLiquid;
};
// The two crossings mirror each other: '╪' runs water north-south and fire west-east, '╫' the
// reverse. A new plain kind needs only a row here, but a new crossing must be added to IsCrossing
// as well.
constexpr sKind kKinds[] = {
    {u'─', S::kWater, kOpenW | kOpenE, L"WE", nullptr, L"tile_water_liquid_WE.png"},
    {u'│', S::kWater, kOpenN | kOpenS, L"NS", nullptr, L"tile_water_liquid_NS.png"},
    {u'┌', S::kWater, kOpenS | kOpenE, L"SE", nullptr, L"tile_water_liquid_SE.png"},
    {u'┐', S::kWater, kOpenS | kOpenW, L"SW", nullptr, L"tile_water_liquid_SW.png"},
    {u'└', S::kWater, kOpenN | kOpenE, L"NE", nullptr, L"tile_water_liquid_NE.png"},
    {u'┘', S::kWater, kOpenN | kOpenW, L"NW", nullptr, L"tile_water_liquid_NW.png"},
    {u'═', S::kFire, kOpenW | kOpenE, L"WE", L"tile_fire_liquid_WE.png", nullptr},
    {u'║', S::kFire, kOpenN | kOpenS, L"NS", L"tile_fire_liquid_NS.png", nullptr},
    {u'╔', S::kFire, kOpenS | kOpenE, L"SE", L"tile_fire_liquid_SE.png", nullptr},
    {u'╗', S::kFire, kOpenS | kOpenW, L"SW", L"tile_fire_liquid_SW.png", nullptr},
    {u'╚', S::kFire, kOpenN | kOpenE, L"NE", L"tile_fire_liquid_NE.png", nullptr},
    {u'╝', S::kFire, kOpenN | kOpenW, L"NW", L"tile_fire_liquid_NW.png", nullptr},
    {u'╪', -1, kOpenN | kOpenS, L"NS", L"tile_fire_liquid_WE.png", L"tile_water_liquid_NS.png"},
    {u'╫', -1, kOpenW | kOpenE, L"WE", L"tile_fire_liquid_NS.png", L"tile_water_liquid_WE.png"},
};

// Returns a pointer into the constant table, or null for a code that is no kind. The other lookups
// build on this and must handle the null.
const sKind* FindKind(char16_t code)
{
    for (const sKind& kind : kKinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

// The side a tracer travelling that way comes in by, and the way out through a side.
int EntrySide(int direction)
{
    switch (direction) {
    case S::kNorth: return kOpenS;
    case S::kSouth: return kOpenN;
    case S::kEast: return kOpenW;
    case S::kWest: return kOpenE;
    // 0 is no side at all; Turn takes it as a direction it cannot follow.
    default: return 0;
    }
}

// Expects exactly one bit. An empty mask or one with several sides left falls to -1, which callers
// read as no way on.
int DirectionOut(int side)
{
    switch (side) {
    case kOpenN: return S::kNorth;
    case kOpenS: return S::kSouth;
    case kOpenE: return S::kEast;
    case kOpenW: return S::kWest;
    default: return -1;
    }
}

bool HasLiquid(char16_t kind, int element)
{
    // A crossing passes for either element. For a plain tile the known-kind test comes first,
    // because ElementOf answers -1 both for an unknown code and for a crossing.
    return S::IsCrossing(kind) || (S::IsKnownKind(kind) && S::ElementOf(kind) == element);
}

constexpr const wchar_t* kFolder = L"data/Scene56/";

cTexture* LoadBoardTexture(cTextureGroup& textures, const std::wstring& path)
{
    textures.Load(path.c_str(), plat::PixelFormat::A8R8G8B8, nullptr);
    return FindTexture(path.c_str());
}

} // namespace

// --- Kinds ---

bool cScene56::IsKnownKind(char16_t kind)
{
    return FindKind(kind) != nullptr;
}

bool cScene56::IsCrossing(char16_t kind)
{
    return kind == u'╪' || kind == u'╫';
}

int cScene56::ElementOf(char16_t kind)
{
    const sKind* k = FindKind(kind);
    return k ? k->element : -1;
}

std::wstring cScene56::GetTileImage(char16_t kind)
{
    const sKind* k = FindKind(kind);
    if (!k)
        return {};
    // A crossing has element -1 and so takes the water name: '╪' gives tile_water_NS.png, the same
    // picture as '│'.
    const wchar_t* element = k->element == kFire ? L"fire" : L"water";
    return std::wstring(kFolder) + L"tile_" + element + L"_" + k->openingsWord + L".png";
}

std::pair<std::wstring, std::wstring> cScene56::GetLiquidImages(char16_t kind)
{
    const sKind* k = FindKind(kind);
    if (!k)
        return {};
    return {k->fireLiquid ? std::wstring(kFolder) + k->fireLiquid : std::wstring(),
            k->waterLiquid ? std::wstring(kFolder) + k->waterLiquid : std::wstring()};
}

// Returns the direction in which a liquid leaves a tile entered while travelling in the given
// direction, or -1 if it cannot pass. The element is not checked here; StepTracer asks HasLiquid
// first.
int cScene56::Turn(int direction, char16_t kind)
{
    const sKind* k = FindKind(kind);
    const int entry = EntrySide(direction);
    if (!k || !entry)
        return -1;
    // A crossing carries both liquids straight on, along either of its channels.
    if (IsCrossing(kind))
        return direction;
    // The tile must be open on the side the liquid arrives at. Going north into '─' means entering
    // by the south side (2), which its mask 12 lacks, so the flow is blocked.
    if (!(k->openings & entry))
        return -1;
    // Going west into '┌' enters by the east side: the mask 6 without 4 leaves 2, the south
    // opening, so the liquid turns south.
    return DirectionOut(k->openings & ~entry);
}

// Accepts a stored layout only as a whole. One cell that fails a test brings back the complete
// initial layout, so a half-repaired board is never returned.
std::u16string cScene56::CheckedLayout(const std::wstring& stored)
{
    const std::u16string initial(kInitialLayout);
    if (stored.size() != static_cast<std::size_t>(kCells))
        return initial;
    std::u16string layout(static_cast<std::size_t>(kCells), u'?');
    for (std::size_t k = 0; k < layout.size(); ++k) {
        const wchar_t c = stored[k];
        // Where wchar_t is wider than 16 bits, the cast below would cut a large value down to a
        // valid kind: 0x12550 would become 0x2550, which is '═'.
        if (c < 0 || c > 0xFFFF)
            return initial;
        const char16_t kind = static_cast<char16_t>(c);
        // Tiles only swap within their element, so each cell keeps the element it began with.
        if (!IsKnownKind(kind) || IsCrossing(kind) != IsCrossing(initial[k]) || ElementOf(kind) != ElementOf(initial[k]))
            return initial;
        layout[k] = kind;
    }
    return layout;
}

std::u16string cScene56::GetLayout() const
{
    // Cells are read row by row, the same order in which CheckedLayout compares them and
    // BuildBoard places them.
    std::u16string layout;
    layout.reserve(kCells);
    for (const ChannelCell& cell : m_cells)
        layout.push_back(cell.kind);
    return layout;
}

Vec2 cScene56::CellPosition(int column, int row)
{
    // Cells lie 57 pixels apart both ways. Column 2, row 1 gives pixel (368.2, 93.5), which is
    // then converted to world units.
    return pixelToWorldF(254.2f + 57.0f * static_cast<float>(column), 36.5f + 57.0f * static_cast<float>(row));
}

// --- Building ---

void cScene56::BuildBoard()
{
    // Restores the board from the scene record. Without a record the initial layout is used and
    // nothing is written back.
    cSceneRecord* record = Record();
    const std::wstring stored = record ? record->extrainfo : std::wstring();
    const std::u16string layout = CheckedLayout(stored);
    const std::wstring wide(layout.begin(), layout.end());
    // An empty text, or one no board can be built from, starts over from the initial layout.
    if (record && wide != stored)
        record->extrainfo = wide;

    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(GetGroupId(kBoard)) : nullptr;
    // Tiles and liquid strips are created the same way, each as large as its texture. Null comes
    // back when there is no GUI or no window could be added, so cells may hold null pointers.
    const auto addWindow = [&](int id, const std::wstring& path, const Vec2& at) -> cWindow* {
        cWindow* w = gui ? gui->AddWindow(GetGroupId(kBoard)) : nullptr;
        if (!w)
            return nullptr;
        cTexture* texture = LoadBoardTexture(GetTextures(), path);
        w->Init(0, id, texture, at, texture->GetWorldSize());
        w->SetFilter(2);
        return w;
    };

    for (int k = 0; k < kCells; ++k) {
        ChannelCell& cell = m_cells[static_cast<std::size_t>(k)];
        // Clears whatever pointers the cell held from an earlier build before new windows are
        // assigned.
        cell = ChannelCell{};
        const int column = k % kSize;
        const int row = k / kSize;
        cell.kind = layout[static_cast<std::size_t>(k)];
        // Only movable tiles get a click event below, so crossings and cells marked 'X' can never
        // be selected or swapped. That keeps every crossing where CheckedLayout expects it.
        cell.movable = kImmovableMask[k] != 'X' && !IsCrossing(cell.kind);
        const Vec2 at = CellPosition(column, row);
        // The id comes from the cell the tile is built in and does not change when the tile is
        // swapped elsewhere. Crossings are numbered among the water tiles.
        const int tileId = ElementOf(cell.kind) == kFire ? kFireTileFirst + k : kWaterTileFirst + k;
        cell.tile = addWindow(tileId, GetTileImage(cell.kind), at);
        const auto [fireLiquid, waterLiquid] = GetLiquidImages(cell.kind);
        // The strips start fully transparent and are faded in by FlowStep when the liquid reaches
        // the cell.
        if (!fireLiquid.empty())
            if ((cell.fireLiquid = addWindow(kFireLiquidFirst + k, fireLiquid, at)))
                cell.fireLiquid->SetAlpha(0.0f);
        if (!waterLiquid.empty())
            if ((cell.waterLiquid = addWindow(kWaterLiquidFirst + k, waterLiquid, at)))
                cell.waterLiquid->SetAlpha(0.0f);
        if (cell.movable && cell.tile) {
            cell.tile->SetPixelHitTest(true, 0.0f);
            cell.tile->SetHoverEvent(EVT_CURSOR_FINGER);
            cell.tile->SetClickEvent(GetPrivateEvent(kTileClick));
        }
        // Water tiles lie under the shadows of the trees, fire tiles over them.
        if (group && cell.tile)
            group->ReorderComponent(tileId, kShadows, cell.waterLiquid == nullptr);
    }
    m_selectedColumn = m_selectedRow = -1;
}

// --- Selection and moves ---

std::pair<int, int> cScene56::FindCell(const iGUIComponent* window) const
{
    if (!window)
        return {-1, -1};
    // Compares window pointers rather than ids, since a swap moves the pointers between cells
    // while the ids still name the cells of the first build.
    for (int row = 0; row < kSize; ++row)
        for (int column = 0; column < kSize; ++column)
            if (m_cells[static_cast<std::size_t>(Index(column, row))].tile == window)
                return {column, row};
    return {-1, -1};
}

void cScene56::OnTileClick(iGUIComponent* window)
{
    if (!m_inputAllowed)
        return;
    const auto [column, row] = FindCell(window);
    // Only the board's own tiles post the click; anything else is no tile.
    if (column < 0)
        return;
    // The old selection has to be copied first, because DeselectTile resets it to -1.
    const int previousColumn = m_selectedColumn;
    const int previousRow = m_selectedRow;
    // Runs for every valid click, so the earlier tile is back at full size and stops wobbling
    // before it is swapped, bumped or just released. Clicking the selected tile again ends here as
    // a plain deselect.
    DeselectTile();
    if (column == previousColumn && row == previousRow)
        return;
    if (previousColumn < 0) {
        RestartSound(kSoundSelect);
        m_selectedColumn = column;
        m_selectedRow = row;
        iGUIComponent* tile = m_cells[static_cast<std::size_t>(Index(column, row))].tile;
        if (cWindow* w = tile ? tile->AsWindow() : nullptr) {
            // Scaling starts from the texture's size, not the window's current one, so repeated
            // selections do not shrink the tile step by step.
            const Vec2 size = w->GetTexture() ? w->GetTexture()->GetWorldSize() : *w->GetSize();
            w->SetSizeKeepCentre({size.x * kSelectedScale, size.y * kSelectedScale});
        }
        PostStep(kWobble, 0.0f, 1);
        return;
    }
    const ChannelCell& a = m_cells[static_cast<std::size_t>(Index(previousColumn, previousRow))];
    const ChannelCell& b = m_cells[static_cast<std::size_t>(Index(column, row))];
    // A movable tile is no crossing and has one strip at most, so sharing a strip of the same
    // liquid means sharing the element. Swapping across elements would make CheckedLayout reject
    // the saved board.
    const bool sameElement = (a.waterLiquid && b.waterLiquid) || (a.fireLiquid && b.fireLiquid);
    if (sameElement)
        SwapTiles(previousColumn, previousRow, column, row);
    else
        NudgeTiles(previousColumn, previousRow, column, row);
}

void cScene56::StartWobble(int flag)
{
    // A step that still arrives after the selection is gone ends the chain here instead of posting
    // another.
    if (m_selectedColumn < 0)
        return;
    iGUIComponent* tile = m_cells[static_cast<std::size_t>(Index(m_selectedColumn, m_selectedRow))].tile;
    if (cGUITransform* t = TransformOf(tile))
        t->Rotate(0.0f, flag != 0 ? -kWobbleAngle : kWobbleAngle, kWobbleSeconds, -1, 125, 0.0f);
    // Each step posts the next one with the flag reversed: 1 turns to -0.1, then after 0.25 s 0
    // turns to 0.1, and so on until the tile is deselected.
    PostStep(kWobble, kWobbleSeconds, flag == 0 ? 1 : 0);
}

void cScene56::DeselectTile()
{
    if (m_selectedColumn < 0)
        return;
    iGUIComponent* tile = m_cells[static_cast<std::size_t>(Index(m_selectedColumn, m_selectedRow))].tile;
    if (tile) {
        const float angle = tile->GetRotation();
        if (cGUITransform* t = tile->GetTransform())
            t->Rotate(angle, 0.0f, std::fabs(angle) / kWobbleAngle * 0.125f, -1, 108, 0.0f);
        if (cWindow* w = tile->AsWindow(); w && w->GetTexture())
            w->SetSize(w->GetTexture()->GetWorldSize());
        // Shrinking around the centre and restoring the size can leave the window shifted, so it
        // is put back on its cell's exact place.
        tile->SetPosition(CellPosition(m_selectedColumn, m_selectedRow));
    }
    CancelStep(kWobble);
    m_selectedColumn = m_selectedRow = -1;
}

void cScene56::SwapTiles(int ac, int ar, int bc, int br)
{
    RestartSound(kSoundSwap);
    ChannelCell& a = m_cells[static_cast<std::size_t>(Index(ac, ar))];
    ChannelCell& b = m_cells[static_cast<std::size_t>(Index(bc, br))];
    // Each window goes from where it stands to the other cell's own place: a tile caught in a
    // bump still lands square on its new cell.
    const auto move = [](iGUIComponent* c, const Vec2& end, int doneEvent) {
        if (cGUITransform* t = TransformOf(c))
            t->Move(*c->GetPosition(), end, kMoveSeconds, doneEvent, 0, false, 0.0f);
    };
    const Vec2 cellA = CellPosition(ac, ar);
    const Vec2 cellB = CellPosition(bc, br);
    // Only one of the six moves carries the done event, so a swap reports its end once.
    move(a.tile, cellB, GetPrivateEvent(kMoveDone));
    move(a.fireLiquid, cellB, -1);
    move(a.waterLiquid, cellB, -1);
    move(b.tile, cellA, -1);
    move(b.fireLiquid, cellA, -1);
    move(b.waterLiquid, cellA, -1);
    // The whole cells trade places: kind, movable flag and all windows. The layout is therefore
    // already the new one while the windows are still travelling.
    std::swap(a, b);
    // Clicks are refused from here until OnMoveDone, which also closes the run begun on the next
    // line.
    m_inputAllowed = false;
    PuzzleLifecycle().Begin(m_swapRun);
}

void cScene56::NudgeTiles(int ac, int ar, int bc, int br)
{
    iGUIComponent* a = m_cells[static_cast<std::size_t>(Index(ac, ar))].tile;
    iGUIComponent* b = m_cells[static_cast<std::size_t>(Index(bc, br))].tile;
    if (!a || !b)
        return;
    // From their cells' places, so that a bump started during another comes back square.
    const Vec2 pa = CellPosition(ac, ar);
    const Vec2 pb = CellPosition(bc, br);
    const float dx = pb.x - pa.x;
    const float dy = pb.y - pa.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Unit vector from a to b, so the bump has the same length for near and far tiles. With dx 0.3
    // and dy 0.4 the length is 0.5, d is (0.6, 0.8) and tile a shifts by (0.018, 0.024). The zero
    // test avoids a division by zero.
    const Vec2 d = length > 0.0f ? Vec2{dx / length, dy / length} : Vec2{0.0f, 0.0f};
    a->GetTransform()->Move(pa, {pa.x + kBump * d.x, pa.y + kBump * d.y}, kMoveSeconds, GetPrivateEvent(kMoveDone),
                            126, false, 0.0f);
    // Tile b moves against d, so the two tiles bump towards each other. Only a's move carries the
    // done event.
    b->GetTransform()->Move(pb, {pb.x - kBump * d.x, pb.y - kBump * d.y}, kMoveSeconds, -1, 126, false, 0.0f);
}

void cScene56::SaveLayout()
{
    // Writes one character per cell in board order, which is the form CheckedLayout reads back.
    // Without a record nothing is kept.
    if (cSceneRecord* record = Record()) {
        record->extrainfo.clear();
        for (const ChannelCell& cell : m_cells)
            record->extrainfo.push_back(static_cast<wchar_t>(cell.kind));
    }
}

void cScene56::OnMoveDone()
{
    PuzzleLifecycle().Done(m_swapRun);
    m_inputAllowed = true;
    SaveLayout();
    // One move changes tiles of one element only, so it never completes both channels.
    if (!GetBit(kBitWaterDone) && IsComplete(TraceFromStart(kWater))) {
        PostStep(kPourWater);
        return;
    }
    if (!GetBit(kBitFireDone) && IsComplete(TraceFromStart(kFire)))
        PostStep(kPourFire);
}

// --- The running liquid ---

ChannelTracer cScene56::StartOf(int element)
{
    // Both start one cell outside the top row, fire on the left heading east and water on the
    // right heading west. The first step then brings them onto the board at column 0 or column
    // kSize - 1.
    return element == kFire ? ChannelTracer{kFire, -1, 0, kEast, 0} : ChannelTracer{kWater, kSize, 0, kWest, 0};
}

bool cScene56::IsComplete(const ChannelTracer& tracer)
{
    // A tracer still running has not arrived, whatever its position.
    if (tracer.stopped != 1)
        return false;
    // Success is read from where the tracer left the board: past the right end of the bottom row
    // for fire, past the left end for water. A tracer blocked inside the board can match neither.
    return tracer.element == kFire ? tracer.x == kSize && tracer.y == kSize - 1 : tracer.x == -1 && tracer.y == kSize - 1;
}

// Moves one cell first and then asks whether that cell lets the liquid through. On failure the
// tracer stays on the cell or off-board place it reached, and IsComplete depends on that position.
void cScene56::StepTracer(ChannelTracer& t) const
{
    switch (t.direction) {
    case kNorth: --t.y; break;
    case kSouth: ++t.y; break;
    case kEast: ++t.x; break;
    case kWest: --t.x; break;
    default: t.stopped = 1; return;
    }
    // Must come before the cell lookup, since the position is about to become an index into
    // m_cells.
    if (t.x < 0 || t.x >= kSize || t.y < 0 || t.y >= kSize) {
        t.stopped = 1;
        return;
    }
    const char16_t kind = m_cells[static_cast<std::size_t>(Index(t.x, t.y))].kind;
    const int next = HasLiquid(kind, t.element) ? Turn(t.direction, kind) : -1;
    if (next < 0) {
        t.stopped = 1;
        return;
    }
    t.stopped = 0;
    // The direction kept is the one leaving this cell, so the next step moves straight to the
    // neighbour.
    t.direction = next;
}

bool cScene56::AreBothChannelsComplete() const
{
    return IsComplete(TraceFromStart(kFire)) && IsComplete(TraceFromStart(kWater));
}

ChannelTracer cScene56::TraceFromStart(int element) const
{
    // Works on a local tracer, so testing a channel does not disturb m_fire or m_water while a
    // liquid is running.
    ChannelTracer t = StartOf(element);
    // A channel visits each cell at most twice (crossings), so a longer run cannot happen.
    for (int steps = 0; steps <= 2 * kCells && t.stopped == 0; ++steps)
        StepTracer(t);
    // If the step limit ended the loop, the tracer is still on the board, so marking it stopped
    // does not make it count as complete.
    t.stopped = 1;
    return t;
}

// Advances the visible liquid by one cell and posts itself again until the tracer stops. The
// position lives in m_fire or m_water between steps, so that tracer must stand at its start before
// the first one.
void cScene56::FlowStep(int element)
{
    ChannelTracer& t = element == kFire ? m_fire : m_water;
    // Clears the stop mark left in the tracer; StepTracer sets it again if this step cannot go on.
    t.stopped = 0;
    StepTracer(t);
    if (t.stopped == 0) {
        const ChannelCell& cell = m_cells[static_cast<std::size_t>(Index(t.x, t.y))];
        FadeComponent(element == kFire ? cell.fireLiquid : cell.waterLiquid, 0.0f, 1.0f, kFlowFade);
        PostStep(element == kFire ? kFireFlow : kWaterFlow, kFlowStep);
        return;
    }
    // The same test as in OnMoveDone decides the ending: arrival is posted at once, while a liquid
    // that stopped short stays for 0.4 s before it recedes.
    if (IsComplete(t))
        PostStep(element == kFire ? kFireArrived : kWaterArrived);
    else
        PostStep(element == kFire ? kFireRecedes : kWaterRecedes, kStoppedShort);
}

// --- Input ---

void cScene56::SetTilesEnabled(int element, bool enabled)
{
    for (ChannelCell& cell : m_cells) {
        const bool hasLiquid = element == kFire ? cell.fireLiquid != nullptr : cell.waterLiquid != nullptr;
        // Crossings carry both strips, so without the movable test they would be enabled along
        // with either element.
        if (cell.movable && hasLiquid && cell.tile)
            cell.tile->SetEnabled(enabled);
    }
}

void cScene56::DisableEveryTile()
{
    for (ChannelCell& cell : m_cells)
        if (cell.tile)
            cell.tile->SetEnabled(false);
}

void cScene56::RefreshInput()
{
    // While the puzzle takes no moves, both bowls and all tiles are shut, crossings and fixed
    // tiles included.
    if (!PuzzleLifecycle().TakesMove()) {
        m_inputAllowed = false;
        Enable(kBoard, kFireBowlSpot, false);
        Enable(kBoard, kWaterBowlSpot, false);
        DisableEveryTile();
        return;
    }
    // Each element stays open until its own done bit is set. With fire done and water not, the
    // fire bowl and tiles are off, the water ones are on, and clicks are still accepted.
    const bool fireOpen = !GetBit(kBitFireDone);
    Enable(kBoard, kFireBowlSpot, fireOpen);
    SetTilesEnabled(kFire, fireOpen);
    const bool waterOpen = !GetBit(kBitWaterDone);
    Enable(kBoard, kWaterBowlSpot, waterOpen);
    SetTilesEnabled(kWater, waterOpen);
    m_inputAllowed = fireOpen || waterOpen;
}
