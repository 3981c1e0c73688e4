// The hat board of scene 92: its windows, the saved text, moves, the win test, the ripple, the
// reset and the finishing run.
#include "game/scenes/scene92/cScene92.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cSceneRecord.h"

#include <string>
#include <utility>

namespace {

// World y grows upwards, so CellCorner subtracts the row step. Row 2, column 1 has its corner at x
// = -0.7841 + 0.296 = -0.4881 and y = 0.6232 - 2 * 0.1732 = 0.2768.
constexpr Vec2 kOrigin{-0.7841f, 0.6232f};
constexpr Vec2 kStep{0.296f, 0.1732f};
constexpr float kSwapSeconds = 0.14f;
constexpr float kGap = 0.07f;
constexpr float kShrinkFactor = 0.92f;
constexpr float kLightSeconds = 0.18f;
constexpr float kRippleSeconds = 0.6f;
constexpr float kRippleStep = 0.2f;
constexpr float kFinishSeconds = 0.5f;
constexpr float kFinishGap = 0.09f;
constexpr float kLastFadeSeconds = 0.3f;
constexpr float kExitDelay = 0.3f;
// The exchange has to fall in the pause while the hats are faded out: the shrink ends at 0.14, the
// grow starts at 0.14 + 0.07 = 0.21, and 0.175 lies halfway. A change to kSwapSeconds or kGap
// means moving this too.
constexpr float kExchangeAt = 0.175f;
// The grow ends at 0.21 + 0.14 = 0.35, so after a reset the board is tested once the hats are back
// at full size.
constexpr float kResetTestAt = 0.35f;
constexpr float kResetEndAt = 0.42f;
constexpr int kEaseSwap = 104;
constexpr int kEaseThereAndBack = 125;
constexpr wchar_t kColourLetters[] = L"rgbpc";

// Overlay offsets from the cell's corner, by shape then colour.
constexpr Vec2 kOverlayOffset[5][5] = {
    {{0.0f, -0.09171f}, {-0.001504f, -0.09322f}, {-0.001504f, -0.08871f}, {-0.004511f, -0.09472f},
     {-0.003007f, -0.09171f}},
    {{0.0f, -0.08871f}, {0.004511f, -0.09021f}, {0.0f, -0.08871f}, {-0.009021f, -0.09171f}, {-0.001504f, -0.09322f}},
    {{-0.001504f, -0.06766f}, {0.0f, -0.06615f}, {0.003007f, -0.06465f}, {-0.001504f, -0.06916f},
     {0.0f, -0.06615f}},
    {{0.004511f, -0.09021f}, {0.0f, -0.09021f}, {0.004511f, -0.09171f}, {-0.001504f, -0.09171f},
     {0.001504f, -0.09021f}},
    {{-0.003007f, -0.09322f}, {-0.003007f, -0.09021f}, {-0.003007f, -0.08871f}, {-0.004511f, -0.09171f},
     {0.003007f, -0.09472f}},
};

Vec2 Plus(const Vec2& a, const Vec2& b) { return {a.x + b.x, a.y + b.y}; }
Vec2 Minus(const Vec2& a, const Vec2& b) { return {a.x - b.x, a.y - b.y}; }

Vec2 OffsetOf(int shape, int colour) { return kOverlayOffset[shape][colour]; }

// Colour 1 with shape 2 gives hat_g2.png, or hat_g2_hl.png for the overlay. The colour indexes
// kColourLetters unchecked, so it must be 0 to 4.
std::wstring TileFile(int shape, int colour, bool overlay)
{
    std::wstring f = L"hat_";
    f += kColourLetters[colour];
    f += std::to_wstring(shape);
    f += overlay ? L"_hl.png" : L".png";
    return f;
}

void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

void SizeBy(iGUIComponent* c, float factor)
{
    cGUITransform* t = TransformOf(c);
    if (!t)
        return;
    // The factor applies to the size at the moment of the call, so a shrink must finish before its
    // grow begins. 0.92 followed by 1 / 0.92 restores the old size, while a grow begun in
    // mid-shrink would end too large.
    const Vec2 size = *c->GetSize();
    t->SizeTo(size, {size.x * factor, size.y * factor}, kSwapSeconds, -1, kEaseSwap, 0.0f);
}

void Glowing(iGUIComponent* c)
{
    if (!c)
        return;
    c->SetRenderStates(3, 5, 2, 4, 2, 0);
    c->SetFilter(2);
    c->SetAlpha(0.0f);
}

} // namespace

Vec2 cScene92::CellCorner(int row, int column)
{
    return {kOrigin.x + kStep.x * static_cast<float>(column), kOrigin.y - kStep.y * static_cast<float>(row)};
}

Vec2 cScene92::CellCentre(int row, int column) const
{
    const Vec2 c = CellCorner(row, column);
    return {c.x + m_tileSize.x * 0.5f, c.y - m_tileSize.y * 0.5f};
}

cHatBoard::Cells cScene92::Pairs() const
{
    // Window pointers mean nothing after the scene is gone, so the saved form keeps just the shape
    // and colour of each cell.
    cHatBoard::Cells cells{};
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = {m_board[i].shape, m_board[i].colour};
    return cells;
}

void cScene92::LoadBoardState()
{
    // The start layout is the fallback: with no record or an empty text the cells stay as they are
    // here.
    cHatBoard::Cells cells = cHatBoard::StartLayout();
    if (const cSceneRecord* r = Record())
        if (!r->extrainfo.empty())
            cHatBoard::Parse(r->extrainfo, cells);
    const cHatBoard::Cells& start = cHatBoard::StartLayout();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The tiles get a shape and a colour but no windows yet. BuildTiles picks its pictures
        // from these two numbers, so it has to run after this.
        m_board[i] = HatTile{cells[i].shape, cells[i].colour};
        m_start[i] = HatTile{start[i].shape, start[i].colour};
    }
}

void cScene92::SaveBoardState()
{
    if (cSceneRecord* r = Record())
        r->extrainfo = cHatBoard::Format(Pairs());
}

void cScene92::BuildTiles(cSceneBuilder& b)
{
    const Vec2 shift = pixelSizeToWorld(28, 69);
    for (int k = 0; k < cHatBoard::kCells; ++k) {
        HatTile& t = *TileAt(k);
        const Vec2 corner = CellCorner(k / cHatBoard::kSide, k % cHatBoard::kSide);
        const Vec2 overlayAt = Plus(corner, OffsetOf(t.shape, t.colour));
        // Glow and overlay glow share one hit area of exactly one grid step, moved 28 pixels right
        // and 69 down from the cell's corner. Neighbouring areas therefore meet without
        // overlapping, whatever the size of the pictures.
        const sWorldRect hit{corner.x + shift.x, corner.y - shift.y, corner.x + shift.x + kStep.x,
                             corner.y - shift.y - kStep.y};
        const std::wstring baseFile = TileFile(t.shape, t.colour, false);
        const std::wstring overFile = TileFile(t.shape, t.colour, true);

        t.base = b.AddImage(baseFile.c_str(), corner);
        SetFilterOf(t.base, 2);
        t.glow = b.AddImage(baseFile.c_str(), corner);
        Glowing(t.glow);
        if (t.glow) {
            t.glow->SetColour(0.7f, 0.7f, 0.7f);
            t.glow->SetClickEvent(GetPrivateEvent(kTileClick));
            t.glow->SetEventTag(k);
            t.glow->SetHitRect(hit, true);
        }
        t.overlay = b.AddImage(overFile.c_str(), overlayAt);
        SetFilterOf(t.overlay, 2);
        t.overlayGlow = b.AddImage(overFile.c_str(), overlayAt);
        Glowing(t.overlayGlow);
        if (t.overlayGlow) {
            t.overlayGlow->SetColour(1.0f, 1.0f, 1.0f);
            t.overlayGlow->SetEnterEvent(GetPrivateEvent(kHoverIn));
            t.overlayGlow->SetLeaveEvent(GetPrivateEvent(kHoverOut));
            t.overlayGlow->SetHoverEvent(EVT_CURSOR_FINGER);
            t.overlayGlow->SetDragOverEvent(EVT_CURSOR_FINGER);
            t.overlayGlow->SetHitRect(hit, true);
        }
        // Indexed by shape and colour rather than by cell, so the entry stays right however the
        // hats are moved later. Finish walks the hats in this order.
        m_index[static_cast<std::size_t>(t.shape * cHatBoard::kSide + t.colour)] = t;
        // The start layout may hold this hat in another cell, so it is found by its pair and given
        // the same windows. Reset can then copy m_start over the board without building anything.
        // The search ends at the first match, which relies on a pair occurring once.
        for (HatTile& s : m_start)
            if (s.shape == t.shape && s.colour == t.colour) {
                s = t;
                break;
            }
    }
    EnableTiles(false);
}

void cScene92::EnableTiles(bool on)
{
    for (const HatTile& t : m_board) {
        if (t.glow)
            t.glow->SetEnabled(on);
        if (t.overlayGlow)
            t.overlayGlow->SetEnabled(on);
    }
    // Reset reads this flag and refuses to start while the tiles are off.
    m_tilesEnabled = on;
}

// The first click picks a hat, a click on the same hat drops it, and a click on another starts the
// swap. The swap itself is a timeline of posted steps: shrink at 0, exchange at 0.175, grow and
// win test at 0.21.
void cScene92::ClickTile(int cell)
{
    const HatTile& t = *TileAt(cell);
    if (!m_selA.IsSet()) {
        RestartSound(kSoundSelect);
        m_selA = {cell / cHatBoard::kSide, cell % cHatBoard::kSide, t};
        PostStep(kMark, 0.0f, -1, t.overlayGlow);
        return;
    }
    // Hats are told apart by their base window, which belongs to one hat for the whole visit.
    if (m_selA.tile.base == t.base) {
        PostStep(kUnmark, 0.0f, -1, t.overlayGlow);
        m_selA = {};
        return;
    }
    RestartSound(kSoundSwap);
    PuzzleLifecycle().Begin(m_swapRun);
    m_exchangePending = true;
    m_selB = {cell / cHatBoard::kSide, cell % cHatBoard::kSide, t};
    for (const HatTileSelection* s : {&m_selA, &m_selB})
        if (iGUIComponent* g = s->tile.overlayGlow) {
            g->SetVisible(false);
            PostStep(kShowWindow, kSwapSeconds + kGap, -1, g);
        }
    PostStep(kDisableTiles);
    PostStep(kUnmark, 0.0f, -1, m_selA.tile.overlayGlow);
    PostStep(kHoverOut, 0.0f, -1, m_selA.tile.glow);
    PostStep(kHoverOut, 0.0f, -1, m_selB.tile.glow);
    // The steps get the address of the member, not a copy, so both selections must stay set until
    // the grow steps have run at 0.21.
    PostStep(kShrink, 0.0f, -1, &m_selA);
    PostStep(kShrink, 0.0f, -1, &m_selB);
    PostStep(kExchange, kExchangeAt);
    PostStep(kGrow, kSwapSeconds + kGap, -1, &m_selA);
    PostStep(kGrow, kSwapSeconds + kGap, -1, &m_selB);
    PostStep(kWinTest, kSwapSeconds + kGap);
}

void cScene92::Mark(iGUIComponent* g, bool on)
{
    if (!g)
        return;
    // A selected hat gets its own pair of hover events, so that the pointer passing over it is
    // handled apart from the ordinary hover.
    g->SetEnterEvent(GetPrivateEvent(on ? kSelectedHoverIn : kHoverIn));
    g->SetLeaveEvent(GetPrivateEvent(on ? kSelectedHoverOut : kHoverOut));
    if (on)
        g->SetColour(1.0f, 1.0f, 0.0f);
    else
        g->SetColour(1.0f, 1.0f, 1.0f);
}

void cScene92::Shrink(const HatTile& t)
{
    m_lastTweened = t.base;
    for (iGUIComponent* c : {t.base, t.glow, t.overlay, t.overlayGlow})
        SizeBy(c, kShrinkFactor);
    FadeComponent(t.base, -1.0f, 0.0f, kSwapSeconds, -1, kEaseSwap);
    FadeComponent(t.overlay, -1.0f, 0.0f, kSwapSeconds, -1, kEaseSwap);
    SetAlphaOf(t.overlayGlow, 0.0f);
}

void cScene92::Grow(const HatTile& t)
{
    m_lastTweened = t.base;
    for (iGUIComponent* c : {t.base, t.glow, t.overlay, t.overlayGlow})
        SizeBy(c, 1.0f / kShrinkFactor);
    FadeComponent(t.base, -1.0f, 1.0f, kSwapSeconds, -1, kEaseSwap);
    FadeComponent(t.overlay, -1.0f, 1.0f, kSwapSeconds, -1, kEaseSwap);
    SetAlphaOf(t.overlayGlow, 0.0f);
}

// Swaps two hats in three places that must agree: window positions, board cells and click tags.
// The selections hold copies of the tiles, so a and b still name the same hats after the board
// cells are swapped.
void cScene92::Exchange()
{
    HatTile& a = m_selA.tile;
    HatTile& b = m_selB.tile;
    if (!m_selA.IsSet() || !m_selB.IsSet() || !a.base || !b.base || !a.glow || !b.glow)
        return;
    m_exchangePending = false;
    const Vec2 baseA = *a.base->GetPosition();
    a.base->SetPosition(*b.base->GetPosition());
    b.base->SetPosition(baseA);
    const Vec2 glowA = *a.glow->GetPosition();
    const Vec2 glowB = *b.glow->GetPosition();
    a.glow->SetPosition(glowB);
    b.glow->SetPosition(glowA);
    // Overlays are moved by the distance between the cells instead of trading positions, because
    // their offset from the corner depends on the hat's own shape and colour. From column 0 to
    // column 1 of a row the move is 0.296 in x.
    const Vec2 moveA = Minus(glowB, glowA);
    const Vec2 moveB = Minus(glowA, glowB);
    for (iGUIComponent* c : {a.overlay, a.overlayGlow})
        if (c)
            c->SetPosition(Plus(*c->GetPosition(), moveA));
    for (iGUIComponent* c : {b.overlay, b.overlayGlow})
        if (c)
            c->SetPosition(Plus(*c->GetPosition(), moveB));
    const int cellA = m_selA.row * cHatBoard::kSide + m_selA.column;
    const int cellB = m_selB.row * cHatBoard::kSide + m_selB.column;
    std::swap(*TileAt(cellA), *TileAt(cellB));
    // ClickTile takes its cell from this tag; with the old value the next click would act on the
    // other hat.
    a.glow->SetEventTag(cellB);
    b.glow->SetEventTag(cellA);
    SaveBoardState();
}

void cScene92::WinTest()
{
    // Lighting is posted for the whole board before any dimming, so that a hat in a clash ends dim
    // and the others stay lit.
    for (const HatTile& t : m_board)
        PostStep(kLight, 0.0f, -1, t.glow);
    bool dimmed = false;
    for (int k = 0; k < cHatBoard::kCells; ++k) {
        const HatTile& t = *TileAt(k);
        // Looking right and down is enough to meet every neighbouring pair once. The last column
        // and the last row give -1, so no pair wraps round to the next row.
        const int neighbours[2] = {k % cHatBoard::kSide < cHatBoard::kSide - 1 ? k + 1 : -1,
                                   k + cHatBoard::kSide < cHatBoard::kCells ? k + cHatBoard::kSide : -1};
        for (int n : neighbours) {
            if (n < 0)
                continue;
            const HatTile& o = *TileAt(n);
            if (!cHatBoard::Clash({t.shape, t.colour}, {o.shape, o.colour}))
                continue;
            PostStep(kDim, 0.0f, -1, t.glow);
            PostStep(kDim, 0.0f, -1, o.glow);
            dimmed = true;
        }
    }
    if (!dimmed) {
        // The move is over: the skip it posts has no run of its own to end.
        PuzzleLifecycle().Done(m_swapRun);
        m_solvedByPlay = true;
        cEventQueue::Instance().Post(EVT_PUZZLE_SKIPPED, nullptr, -1, 0.0f);
        return;
    }
    PostStepNextFrame(kAfterTest);
}

void cScene92::Ripple(int cell)
{
    iGUIComponent* glow = TileAt(cell)->glow;
    if (!glow)
        return;
    // A glow still running marks a cell the wave has already reached. The neighbour's echo returns
    // after 0.2 + 0.2 = 0.4 seconds, within the 0.6 the fade lasts, so the wave dies out.
    // kRippleStep must stay below half of kRippleSeconds.
    if (const cGUITransform* t = glow->GetTransformIfMade(); t && t->IsRunning())
        return;
    FadeComponent(glow, 0.0f, 1.0f, kRippleSeconds, -1, kEaseThereAndBack);
    if (cell >= cHatBoard::kSide)
        PostStep(kRipple, kRippleStep, cell - cHatBoard::kSide);
    if (cell + cHatBoard::kSide < cHatBoard::kCells)
        PostStep(kRipple, kRippleStep, cell + cHatBoard::kSide);
    if (cell % cHatBoard::kSide > 0)
        PostStep(kRipple, kRippleStep, cell - 1);
    if (cell % cHatBoard::kSide < cHatBoard::kSide - 1)
        PostStep(kRipple, kRippleStep, cell + 1);
    // Cell 0 is passed once in a wave, which makes it the place to post the steps that must come
    // once: the tiles wake when its fade ends, and an unfinished board is tested.
    if (cell == 0) {
        PostStep(kEnableTiles, kRippleSeconds);
        if (!GetBit(kBitFinished))
            PostStep(kWinTest, kRippleSeconds);
    }
}

void cScene92::Reset()
{
    if (m_resetRunning || !m_tilesEnabled)
        return;
    // An empty text makes LoadBoardState fall back to the start layout on the next visit.
    if (cSceneRecord* r = Record())
        r->extrainfo.clear();
    m_resetRunning = true;
    if (m_selA.IsSet()) {
        Mark(m_selA.tile.overlayGlow, false);
        SetAlphaOf(m_selA.tile.glow, 0.0f);
    }
    PostStep(kDisableTiles);
    PostStep(kEnableTiles, kResetEndAt);
    PostStep(kResetDone, kResetEndAt);
    for (int k = 0; k < cHatBoard::kCells; ++k) {
        HatTile& t = *TileAt(k);
        // The board takes its start order at once, but the windows still stand in their old places
        // until PutBack moves them at 0.175, when they are faded out.
        t = m_start[static_cast<std::size_t>(k)];
        if (t.glow)
            t.glow->SetEventTag(k);
        SetAlphaOf(t.glow, 0.0f);
        SetAlphaOf(t.overlayGlow, 0.0f);
        m_selA = {k / cHatBoard::kSide, k % cHatBoard::kSide, t};
        StopTweens(t.base);
        Shrink(t);
    }
    PostStep(kPutBack, kExchangeAt);
    PostStep(kGrowAll, kSwapSeconds + kGap);
    PostStep(kWinTest, kResetTestAt);
}

void cScene92::PutBack()
{
    const Vec2 up = pixelSizeToWorld(0, 5);
    for (int k = 0; k < cHatBoard::kCells; ++k) {
        const HatTile& t = *TileAt(k);
        if (!t.base || !t.glow)
            continue;
        const Vec2 centre = CellCentre(k / cHatBoard::kSide, k % cHatBoard::kSide);
        // The hats are still at 0.92 of their size here, so they are set by their centre; setting
        // the corner would leave them off-centre after the grow.
        t.base->SetCentre(centre);
        t.glow->SetCentre(centre);
        // The shrunken base has its corner inside the full one's, so the overlays start from that
        // corner raised by 5 pixels before their own offset is added.
        const Vec2 over = Plus(Plus(*t.base->GetPosition(), {0.0f, up.y}), OffsetOf(t.shape, t.colour));
        if (t.overlay)
            t.overlay->SetPosition(over);
        if (t.overlayGlow)
            t.overlayGlow->SetPosition(over);
    }
}

// Puts out the glows one after another, each step posting the next. A lit glow delays its
// successor by 0.09 seconds, an unlit one by nothing. The last one leads to LastFade, after its
// own half-second fade if it was lit.
void cScene92::Finish(int a)
{
    const bool last = a == cHatBoard::kCells - 1;
    iGUIComponent* glow = m_index[static_cast<std::size_t>(a)].glow;
    if (glow && glow->GetAlpha() > 0.0f) {
        FadeComponent(glow, -1.0f, 0.0f, kFinishSeconds, -1, kEaseSwap);
        if (last)
            PostStep(kLastFade, kFinishSeconds);
        else
            PostStep(kFinish, kFinishGap, a + 1);
        return;
    }
    if (last)
        PostStep(kLastFade);
    else
        PostStep(kFinish, 0.0f, a + 1);
}

void cScene92::LastFade()
{
    for (const HatTile& t : m_board)
        FadeComponent(t.glow, -1.0f, 0.0f, kLastFadeSeconds);
    // The closing fade may be asked for again, but the exit is posted once. Its delay equals the
    // 0.3 seconds of the fade.
    if (m_exitPosted)
        return;
    m_exitPosted = true;
    PostStep(kExit, kExitDelay);
}
