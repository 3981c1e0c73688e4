/*
 * Runs a tile-swapping puzzle that opens once two missing tiles have been dropped on the board.
 * Init loads the saved board and builds its windows, and Start puts the progress held in the
 * record's bits back on screen. After that nearly everything travels as posted steps through
 * OnStep: a drop sets a bit and shows its tile, the second tile opens the puzzle, and clicks lead
 * to swaps and a win test. The finished bit is the lasting word on whether the puzzle is over: it
 * closes the board to moves and makes the next Start leave for the parent scene.
 */
#include "game/scenes/scene92/cScene92.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene81/cScene81.h"
#include "game/state/cSceneRecord.h"

#include <string>
#include <utility>

using S = cScene92;

namespace {

constexpr int kAmbience = 105129;
constexpr int kFootsteps = 8;
constexpr float kFinishedExitDelay = 0.3f;
constexpr float kMessageSeconds = 0.9f;
constexpr int kEaseThereAndBack = 125;
constexpr float kSolvedPause = 0.4f;
constexpr Vec2 kRedSparkle{-0.5931f, 0.4353f};
constexpr Vec2 kGreenSparkle{-0.2984f, -0.0865f};
constexpr Vec2 kRedHint{-0.5916f, 0.4368f};
constexpr Vec2 kGreenHint{-0.3f, -0.0865f};


} // namespace

cScene92::cScene92() : cHandBuiltScene(92, L"data/CE/scene92/")
{
    SetFootstepSurface(kFootsteps);
    ResetOnRelease(m_selA);
    ResetOnRelease(m_selB);
    ResetOnRelease(m_board);
    ResetOnRelease(m_start);
    ResetOnRelease(m_index);
    ResetOnRelease(m_lastTweened);
    ResetOnRelease(m_tilesEnabled);
    ResetOnRelease(m_resetRunning);
    ResetOnRelease(m_messageBusy);
    DefinePuzzle();
    SetHints({{sHint::kAnyView, [this] { return HasItem(kRedTile); }, sHintReply::World(kRedHint.x, kRedHint.y)},
              {sHint::kAnyView, [this] { return HasItem(kGreenTile); }, sHintReply::World(kGreenHint.x, kGreenHint.y)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

// Called from the constructor, before any board is loaded. The callbacks capture only this and
// read the board and the record when they are called, so they see the state of that moment.
void cScene92::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    // Being solved is read from the bit, not from the tiles, so a skipped puzzle counts as solved
    // as soon as EndPuzzle has set it.
    puzzle.SetSolvedTest([this] { return GetBit(kBitFinished); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (const HatTile& t : m_board)
            for (iGUIComponent* c : {t.glow, t.overlayGlow})
                if (c)
                    out.push_back(c);
    });
    // A reset clears the text: the board starts from its start layout.
    puzzle.SetLayoutTexts([] { return std::wstring(); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] { return cHatBoard::Format(cHatBoard::SolvedLayout()); });
    // The first callback tests the tiles, the second records the win. It only sets the bit and
    // clears the map mark; the sound and the closing steps belong to EndPuzzle.
    puzzle.SetJudgement([this] { return cHatBoard::ConflictCount(Pairs()) == 0; }, [this] {
        SetBit(kBitFinished);
        SetParentInterest(false);
    });
    puzzle.SetMoveSteps({kTileClick});
    // A skip during a swap drops its win test: the tiles finish trading places and stay out of
    // input, and the finished board is not judged again. Leaving, the two tiles trade places at
    // once if they have not yet, and the board they make is judged.
    m_swapRun = puzzle.DefineRun({{kWinTest, kAfterTest}, cPuzzleLifecycle::eEnding::kAbandon,
                                  [this](ePuzzleCut cut) {
                                      // Only a swap still pending is carried out here: a second
                                      // exchange would put the two tiles back where they came
                                      // from.
                                      if (cut == ePuzzleCut::kLeave && m_exchangePending)
                                          Exchange();
                                  },
                                  static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kLeave)});
    // Both hats placed, the board solved but for two tiles on each other's cells: a click on the
    // one, then on the other, trades them home.
    puzzle.SetSolvingMove(
        [this] {
            SetBit(kBitRedPlaced);
            SetBit(kBitGreenPlaced);
            // The solved layout has (3, 3) on cell 6 and (4, 4) on cell 18. Traded, cell 6 holds
            // (4, 4) beside (0, 4) on cell 7, a colour clash, so the board is not solved before
            // the last move.
            cHatBoard::Cells nearly = cHatBoard::SolvedLayout();
            std::swap(nearly[kSolvingCells[0]], nearly[kSolvingCells[1]]);
            if (cSceneRecord* record = Record())
                record->extrainfo = cHatBoard::Format(nearly);
        },
        [this] {
            // The move takes more than one call. The first clicks cell 6 and reports false; once
            // that click has set m_selA, a later call clicks cell 18 and reports its result.
            if (!m_tilesEnabled || m_exchangePending)
                return false;
            if (!m_selA.IsSet()) {
                cPuzzleLifecycle::PostClick(TileAt(kSolvingCells[0])->glow);
                return false;
            }
            return cPuzzleLifecycle::PostClick(TileAt(kSolvingCells[1])->glow);
        });
}

void cScene92::Init()
{
    // Sound ids double as file names, 536.ogg to 541.ogg, so a sound added to the range needs the
    // next number and a file of that name.
    for (int id = kSoundMissing; id <= kSoundFinished; ++id)
        LoadSoundPath((L"data/ce/Scene92/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    AddSceneGroup(kBoard);
    cSceneBuilder* b = MakeBuilder(kBoard, 100, 0);
    if (!b)
        return;
    // The order of these images matters. Counted from 100, the two tile backs are windows 104 and
    // 105, which ShowPlaced hides as kRedSlot and kGreenSlot. The 25 tiles with four windows each
    // then fill 106 to 205, and the sunlight is 206.
    b->AddImage(L"back_puzzle_a.jpg", pixelToWorld(-128, 0));
    b->AddImage(L"back_puzzle_b.jpg", pixelToWorld(896, 0));
    b->AddImage(L"big_front_puzzle_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"big_front_puzzle_b.png", pixelToWorld(896, 0));
    b->AddImage(L"red_hat_tile_back.png", CellCorner(0, 0));
    b->AddImage(L"green_hat_tile_back.png", CellCorner(3, 1));

    // The pairs must be in m_board before BuildTiles makes windows for them.
    LoadBoardState();
    // A finished board lies solved, whatever its text says.
    if (GetBit(kBitFinished) && cHatBoard::ConflictCount(Pairs()) > 0) {
        const cHatBoard::Cells solved = cHatBoard::SolvedLayout();
        // A fresh HatTile has null window pointers, so this replacement has to happen before the
        // windows are built.
        for (std::size_t i = 0; i < solved.size(); ++i)
            m_board[i] = HatTile{solved[i].shape, solved[i].colour};
        SaveBoardState();
    }
    BuildTiles(*b);
    // The two missing tiles exist from the start but are invisible; ShowPlaced raises the same two
    // windows to full alpha.
    for (int cell : {kRedCell, kGreenCell}) {
        SetAlphaOf(TileAt(cell)->base, 0.0f);
        SetAlphaOf(TileAt(cell)->overlay, 0.0f);
    }
    if (iGUIComponent* corner = TileAt(0)->base)
        m_tileSize = *corner->GetSize();

    b->AddBlendedImageSized(L"light_sun.jpg", pixelToWorld(-128, 0), 1280, 768);
    // Using an item here and clicking here both end in Drop: the first through OnItemUsed, the
    // second through step kDrop with the held item.
    if (cHotlink* drop = b->AddHotlink({kDropTarget, 0.0f, 1.615f, 0.8946f, EVT_CURSOR_GEARS, -0.8081f, 0.5766f})) {
        drop->SetEventTag(kItemTargetTag);
        drop->SetClickEvent(GetPrivateEvent(kDrop));
    }
    // A hotlink without size or event, there to give the sparkle an id. ShowPlaced disables it
    // once the red tile lies in its place; the green one works alike.
    b->AddHotlink({kRedAnchor, 0.0f, 0.0f, 0.0f, -1, 0.0f, 0.0f});
    b->StartSparkleAt(&m_redSparkle, kRedSparkle.x, kRedSparkle.y, kRedAnchor);
    b->AddHotlink({kGreenAnchor, 0.0f, 0.0f, 0.0f, -1, 0.0f, 0.0f});
    b->StartSparkleAt(&m_greenSparkle, kGreenSparkle.x, kGreenSparkle.y, kGreenAnchor);
}

void cScene92::Start()
{
    PlaySoundSet(ChapterSoundSet(kAmbience));
    ShowSceneGroup(kBoard);
    PostBackTarget(GetPrivateEvent(kExit));
    PostNormalMode();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    // Posted before the replay below, which posts kEnableTiles when both tiles are placed, so the
    // tiles begin locked and are opened afterwards.
    PostStep(kDisableTiles);
    m_resetRunning = false;
    m_solvedByPlay = false;
    m_exitPosted = false;
    m_exchangePending = false;
    // A board saved without a clash whose win test a leave cut short is finished now.
    PuzzleLifecycle().Judge();
    // Read after Judge, which may just have set the bit. A finished board is shown for 0.3 seconds
    // and then left for the parent scene.
    if (GetBit(kBitFinished)) {
        m_exitPosted = true;
        PostStep(kExit, kFinishedExitDelay);
    }
    SetParentInterest(!GetBit(kBitFinished));
    {
        // The steps are called directly, not posted, because they must run while the replay scope
        // is open. Run later, they would take the live path, with its sound and ripple.
        const cReplay::Scope replay(Replay());
        if (GetBit(kBitRedPlaced))
            OnStep(kShowRed, nullptr, -1);
        if (GetBit(kBitGreenPlaced))
            OnStep(kShowGreen, nullptr, -1);
    }
    m_messageBusy = false;
    m_selA = {};
    m_selB = {};
}

void cScene92::Release()
{
    // The kit registers no record writes: scene 81 hears through its writer that the player comes back.
    cScene81::SetBackFromPuzzle();
    cHandBuiltScene::Release();
}

// --- Events ---

bool cScene92::OnItemUsed(int target, int item)
{
    // The target arrives as the step number of the drop area's click event, not as its window id
    // 4800. Once it matches, the use counts as handled even for a wrong item, since Drop answers
    // that with a message.
    if (target != kDrop)
        return false;
    Drop(item);
    return true;
}

// What data points to depends on the step: a window for the hover, light, mark and show steps, but
// a HatTileSelection for kShrink and kGrow. Nothing checks the type, so whoever posts a step must
// send the matching pointer. For the steps that take a cell, param is its index, and values
// outside 0-24 are ignored.
void cScene92::OnStep(int k, void* data, int param)
{
    auto* c = static_cast<iGUIComponent*>(data);
    switch (k) {
    case kExit:
        GoToScene(kParentScene);
        break;
    case kHoverIn:
        m_lastTweened = c;
        // Hovering lights the glow to 0.6, below the full 1.0 of kLight, so a hovered tile looks
        // different from a lit one.
        FadeComponent(c, -1.0f, 0.6f, 0.18f);
        break;
    case kHoverOut:
    case kDim:
        FadeComponent(c, -1.0f, 0.0f, 0.18f);
        break;
    case kLight:
        FadeComponent(c, -1.0f, 1.0f, 0.18f);
        break;
    case kSelectedHoverIn:
        // Only the blue part changes: full yellow under the mouse, paler yellow when it leaves.
        if (c)
            c->SetColour(1.0f, 1.0f, 0.0f);
        break;
    case kSelectedHoverOut:
        if (c)
            c->SetColour(1.0f, 1.0f, 0.5f);
        break;
    case kEnableTiles:
        // A finished board takes no move, whatever step was still on its way.
        EnableTiles(PuzzleLifecycle().TakesMove());
        break;
    case kDisableTiles:
        EnableTiles(false);
        break;
    case kTileClick:
        if (param >= 0 && param < cHatBoard::kCells)
            ClickTile(param);
        break;
    case kMark:
        Mark(c, true);
        break;
    case kUnmark:
        Mark(c, false);
        break;
    case kShrink:
        if (data)
            Shrink(static_cast<HatTileSelection*>(data)->tile);
        break;
    case kGrow:
        if (data)
            Grow(static_cast<HatTileSelection*>(data)->tile);
        break;
    case kExchange:
        Exchange();
        break;
    case kWinTest:
        WinTest();
        break;
    case kAfterTest:
        // The run is closed before the tiles are asked back. kEnableTiles then checks TakesMove,
        // so a board finished by the win test stays locked. Clearing m_selA makes the next click a
        // first choice again.
        PuzzleLifecycle().Done(m_swapRun);
        PostStep(kEnableTiles);
        m_selA = {};
        break;
    case kDrop:
        Drop(HeldItemId());
        break;
    case kShowRed:
        ShowPlaced(kRedCell, kRedSlot, kRedAnchor);
        break;
    case kShowGreen:
        ShowPlaced(kGreenCell, kGreenSlot, kGreenAnchor);
        break;
    case kMissingMessage:
        MissingMessage();
        break;
    case kEnterPuzzle:
        EnterPuzzle();
        break;
    case kRipple:
        if (param >= 0 && param < cHatBoard::kCells)
            Ripple(param);
        break;
    case kMessageDone:
        m_messageBusy = false;
        break;
    case kPutBack:
        PutBack();
        break;
    case kGrowAll:
        for (const HatTile& t : m_board)
            Grow(t);
        break;
    case kResetDone:
        m_selA = {};
        m_resetRunning = false;
        break;
    case kFinish:
        if (param >= 0 && param < cHatBoard::kCells)
            Finish(param);
        break;
    case kLastFade:
        LastFade();
        break;
    case kShowWindow:
        if (c)
            c->SetVisible(true);
        break;
    default:
        break;
    }
}

// --- The scene around the board ---

void cScene92::SetParentInterest(bool on)
{
    if (!Profile())
        return;
    SetSceneMapMark(kParentScene, kParentMapInterest, on);
    PostEvent(EVT_SCENE_STATE_CHANGED);
}

void cScene92::Drop(int item)
{
    if (item == kRedTile || item == kGreenTile) {
        const bool red = item == kRedTile;
        RestartSound(kSoundPlaced);
        // The bit is set before the tile is shown, so a player who leaves in between finds it in
        // place at the next Start.
        SetBit(red ? kBitRedPlaced : kBitGreenPlaced);
        UseHeldItem();
        PostStep(red ? kShowRed : kShowGreen);
        return;
    }
    PostStep(kMissingMessage);
}

void cScene92::ShowPlaced(int cell, int slot, int anchor)
{
    Show(kBoard, slot, false);
    const HatTile& t = *TileAt(cell);
    // MissingMessage may still be fading this window in and out; left running, that fade would
    // overwrite the alpha set below.
    if (cGUITransform* tr = t.base ? t.base->GetTransformIfMade() : nullptr)
        tr->StopAll();
    SetAlphaOf(t.base, 1.0f);
    SetAlphaOf(t.overlay, 1.0f);
    Enable(kBoard, anchor, false);
    // In a replay the next step must run inside the replay scope, so it is called at once instead
    // of posted.
    if (IsReplaying())
        OnStep(kEnterPuzzle, nullptr, -1);
    else
        PostStep(kEnterPuzzle);
}

void cScene92::EnterPuzzle()
{
    // Reached after either tile is placed; with only one on the board it stops here and the drop
    // area stays open for the other.
    if (!GetBit(kBitRedPlaced) || !GetBit(kBitGreenPlaced))
        return;
    Enable(kBoard, kDropTarget, false);
    EnterPuzzleMode(L"help", -1);
    // On a return the board opens without sound or ripple, and the win test is posted as well. In
    // live play the ripple starts from the centre, cell 12.
    if (IsReplaying()) {
        PostStep(kEnableTiles);
        PostStep(kWinTest);
        return;
    }
    RestartSound(kSoundLit);
    PostStep(kRipple, 0.0f, kCentreCell);
}

void cScene92::MissingMessage()
{
    // One message at a time: further drops are ignored until kMessageDone clears the flag 0.9
    // seconds later, when the fades below end too.
    if (m_messageBusy)
        return;
    RestartSound(kSoundMissing);
    m_messageBusy = true;
    const bool red = GetBit(kBitRedPlaced);
    const bool green = GetBit(kBitGreenPlaced);
    // With just the red tile placed the flags differ and the text speaks of one missing hat; with
    // neither placed they are equal and it speaks of two.
    ShowComment(red != green ? L"hint_one_hat_missing" : L"hint_two_hats_missing");
    if (!red)
        FadeComponent(TileAt(kRedCell)->base, 0.0f, 1.0f, kMessageSeconds, -1, kEaseThereAndBack);
    if (!green)
        FadeComponent(TileAt(kGreenCell)->base, 0.0f, 1.0f, kMessageSeconds, -1, kEaseThereAndBack);
    PostStep(kMessageDone, kMessageSeconds);
}

// Also the way a skip ends the puzzle. The bit is set before the closing steps, so leaving during
// them still counts as finished.
void cScene92::EndPuzzle()
{
    RestartSound(kSoundFinished);
    SetBit(kBitFinished);
    SetParentInterest(false);
    PostStep(kDisableTiles);
    // The closing steps start at cell 0, after a 0.4 second pause if the player solved the board
    // and at once otherwise.
    PostStep(kFinish, m_solvedByPlay ? kSolvedPause : 0.0f, 0);
}
