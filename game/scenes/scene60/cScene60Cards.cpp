// The two card belts inside the opened box.
#include "game/scenes/scene60/cScene60.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <cmath>

using S = cScene60;
using R = cScene60Rows;

namespace {

constexpr float kLowerTurnSeconds = 0.35f;
constexpr float kUpperTurnSeconds = 0.25f;
// Leaving and coming back in have to fit into one turn: 0.175 + 0.125 = 0.3 of 0.35 seconds below,
// 0.125 + 0.125 = exactly 0.25 above. Lengthen one of these only together with its turn.
constexpr float kLowerWrapOutSeconds = 0.175f;
constexpr float kUpperWrapOutSeconds = 0.125f;
constexpr float kWrapInSeconds = 0.125f;
constexpr float kBetweenRowsSeconds = 0.48f;
constexpr float kBumpSeconds = 0.8f;
constexpr float kNudgeSeconds = 0.2f;
constexpr float kBumpReach = 0.21801f;
constexpr float kNudgeDepth = 0.004501f;
constexpr float kGrow = 1.05f;
constexpr float kScaleSeconds = 0.2f;
// Used where a card is pushed without a change of the layout: no later slide brings it back to its
// slot, so the easing itself has to return it.
constexpr int kEaseThereAndBack = 125;
constexpr int kEaseGlow = 106;
constexpr int kSettleAfterTurn = 10;
// Packs row and cell into the single step parameter: cell 6 is sent as 6 for the lower belt and as
// 16 for the upper one.
constexpr int kUpperTagBase = 10;
// These must match the tags of the up and down entries in the arrow table of the build code.
constexpr int kUp = 3;
constexpr int kDown = 2;

float Distance(Vec2 a, Vec2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// Cells 0 to kSlots - 1 are the slots. kSlots is the point beyond the right end, pixel 722 + 87 =
// 809, and kSlots + 1 the one beyond the left end, 202 - 87 = 115; cards leave and enter the belt
// there. Other values are clamped to the nearest slot.
Vec2 cScene60::CellPoint(bool upper, int cell) const
{
    const float outer = pixelSizeToWorld(87, 0).x;
    Vec2 p;
    if (cell == R::kSlots)
        p = {m_slots[R::kSlots - 1].x + outer, m_slots[R::kSlots - 1].y};
    else if (cell == R::kSlots + 1)
        p = {m_slots[0].x - outer, m_slots[0].y};
    else
        p = m_slots[static_cast<std::size_t>(std::clamp(cell, 0, R::kSlots - 1))];
    if (upper)
        p.y += m_rowOffset;
    return p;
}

// With instant set the buttons work at once. Otherwise the arrows flash first, and
// m_arrowsFlashing makes Reset refuse until that has ended.
void cScene60::StartCardPuzzle(bool instant)
{
    if (instant) {
        EnableRange(kFirstButton, kLastButton, true);
    } else {
        m_arrowsFlashing = true;
        PuzzleLifecycle().Begin(m_flashRun);
        PostStep(kFlashArrows, 0.2f);
    }
    EnterPuzzleMode(L"help", -1);
    Enable(kBox, kTray, false);
}

void cScene60::LoadLayout()
{
    const cSceneRecord* record = Record();
    // Falls back to the initial layout when there is no record, nothing is stored, or the stored
    // text does not parse.
    if (!record || record->extrainfo.empty() || !m_rows.Parse(record->extrainfo))
        m_rows.SetInitial();
    PlaceCards();
}

// Called as soon as the rows change, before the cards have finished sliding, so leaving in the
// middle of a move still keeps the new layout. Without a record nothing is stored.
void cScene60::SaveLayout()
{
    if (cSceneRecord* record = Record())
        record->extrainfo = m_rows.Format();
}

cScene60::sPlacedCard cScene60::PlacedCard(int card)
{
    sPlacedCard p;
    iGUIComponent* w = CardWindow(card);
    if (w && m_rows.Find(card, p.upper, p.cell))
        p.window = w;
    return p;
}

void cScene60::PlaceCards()
{
    for (int card = 1; card <= R::kCards; ++card)
        if (const sPlacedCard p = PlacedCard(card); p.window) {
            // Scaling about the centre changes both size and top-left corner, so both are set
            // again.
            p.window->SetSize(m_cardSize[static_cast<std::size_t>(card)]);
            p.window->SetPosition(CellPoint(p.upper, p.cell));
        }
}

void cScene60::SlideCard(iGUIComponent* card, Vec2 to, float seconds, int easing)
{
    if (cGUITransform* t = TransformOf(card))
        t->Move(*card->GetPosition(), to, seconds, -1, easing, false, 0.0f);
}

// Sizes are set against the card's own size, so a shrink never takes it below it.
void cScene60::ScaleCardTo(int card, float factor, float seconds)
{
    iGUIComponent* w = CardWindow(card);
    if (!w)
        return;
    const Vec2 normal = m_cardSize[static_cast<std::size_t>(card)];
    const Vec2 now = *w->GetSize();
    // Keeps a window without a size out of the division below.
    if (now.x == 0.0f || now.y == 0.0f)
        return;
    // The transform scales from the present size, so the target is a ratio. For a card 100 wide
    // now standing at 105, factor 1.0 gives about 0.952, and factor 1.05 gives 1.0, which leaves
    // an already enlarged card as it is.
    const Vec2 to{normal.x * factor / now.x, normal.y * factor / now.y};
    if (cGUITransform* t = TransformOf(w))
        t->ScaleAboutPoint(w->GetCentre(), {1.0f, 1.0f}, to, seconds, -1, 0, 0.0f);
}

// Each counter holds the number of waiting moves less one: -1 is none, 2 is three. A tag other
// than kRight selects the left counter, so callers check the tag first.
int* cScene60::Queue(bool upper, int tag)
{
    const bool right = tag == R::kRight;
    return upper ? (right ? &m_upperRight : &m_upperLeft) : (right ? &m_lowerRight : &m_lowerLeft);
}

const int* cScene60::Queue(bool upper, int tag) const
{
    return const_cast<cScene60*>(this)->Queue(upper, tag);
}

bool cScene60::AnyPending(bool upper) const
{
    return *Queue(upper, R::kRight) >= 0 || *Queue(upper, R::kLeft) >= 0;
}

void cScene60::QueueMove(bool upper, int tag)
{
    int& same = *Queue(upper, tag);
    int& opposite = *Queue(upper, -tag);
    // A press first cancels a waiting move the other way. Otherwise it is added, up to three: four
    // presses to the right take the counter from -1 to 0, 1, 2 and 2, and one to the left then
    // brings it to 1.
    if (opposite > -1)
        --opposite;
    else if (same < 2)
        ++same;
}

// Takes one waiting move off its counter, left before right, and sends it through the ordinary
// button step. If the belts are busy when it arrives, that step puts it back into the queue.
void cScene60::IssueMove(bool upper)
{
    int tag = 0;
    if (upper)
        tag = m_upperLeft >= 0 ? R::kLeft : m_upperRight >= 0 ? R::kRight : 0;
    else
        tag = m_lowerLeft < 0 && m_lowerRight >= 0 ? R::kRight : m_lowerLeft >= 0 ? R::kLeft : 0;
    if (tag == 0)
        return;
    --*Queue(upper, tag);
    PostStep(upper ? kUpperButton : kLowerButton, 0.0f, tag);
}

// Several steps may be posted here although only one can start: the first to arrive sets m_busy
// and the others queue themselves again.
void cScene60::IssueMoves(int param)
{
    if (param == 1) {
        IssueMove(true);
        IssueMove(false);
    }
    if (AnyPending(false))
        IssueMove(false);
    if (AnyPending(true))
        IssueMove(true);
}

// Turns a belt by one cell. The rows change first; then each card slides to its new cell, while
// the one that wraps round goes out at one end and WrapIn brings it in at the other. Cards are
// slid by the new layout, so R::Turn has to come before the loop.
void cScene60::TurnRow(bool upper, int tag)
{
    if (tag != R::kRight && tag != R::kLeft)
        return;
    m_busy = true;
    PuzzleLifecycle().Begin(m_moveRun);
    R::Row& row = m_rows.Of(upper);
    int from = 0;
    int to = 0;
    const int wrapping = R::Turn(row, tag, from, to);
    for (int cell = 0; cell < R::kSlots; ++cell) {
        const int card = row[static_cast<std::size_t>(cell)];
        // Gaps are skipped, and so is the wrapping card, which would otherwise cross the whole
        // belt in view.
        if (card > 0 && !(card == wrapping && cell == to))
            SlideCard(CardWindow(card), CellPoint(upper, cell), upper ? kUpperTurnSeconds : kLowerTurnSeconds);
    }
    if (wrapping > 0) {
        const float out = upper ? kUpperWrapOutSeconds : kLowerWrapOutSeconds;
        SlideCard(CardWindow(wrapping), CellPoint(upper, tag == R::kRight ? R::kSlots : R::kSlots + 1), out);
        PostStep(kWrapIn, out, to + (upper ? kUpperTagBase : 0));
    }
    // Closing turns the lower belt after the solved bit is set, and those turns stay silent.
    if (!upper && !GetBit(kBitSolved))
        RestartSound(kSoundRowTurns);
    SaveLayout();
    // The upper belt ends by settling, which may enlarge its new middle card. The lower belt has
    // no enlarged card and goes straight on to the waiting moves.
    if (upper) {
        PostStep(kSettleNextFrame, kUpperTurnSeconds, kSettleAfterTurn);
    } else {
        PostStep(kLowerTurnEnd, kLowerTurnSeconds);
        PostStep(kIssueMoves, kLowerTurnSeconds, -1);
    }
}

// Second half of a wrap. The rows already hold the card in its new end cell, so the card is found
// there; 16 means cell 6 of the upper belt. Only the two end cells are accepted.
void cScene60::WrapIn(int param)
{
    const bool upper = param >= kUpperTagBase;
    const int cell = upper ? param - kUpperTagBase : param;
    if (cell != 0 && cell != R::kSlots - 1)
        return;
    iGUIComponent* w = CardWindow(m_rows.Of(upper)[static_cast<std::size_t>(cell)]);
    if (!w)
        return;
    // It comes in from the other end of the belt.
    w->SetPosition(CellPoint(upper, cell == 0 ? R::kSlots + 1 : R::kSlots));
    SlideCard(w, CellPoint(upper, cell), kWrapInSeconds);
}

void cScene60::LowerButton(int tag)
{
    if (tag != R::kRight && tag != R::kLeft)
        return;
    if (m_busy) {
        QueueMove(false, tag);
        return;
    }
    TurnRow(false, tag);
}

// Handles turns of the upper belt and both moves between the belts. An enlarged middle card is
// first shrunk for kScaleSeconds and the real step posted after that; with no card there, or an
// unenlarged one on a turn, the move starts without the wait.
void cScene60::UpperButton(int tag)
{
    const bool turn = tag == R::kRight || tag == R::kLeft;
    if (!turn && tag != kUp && tag != kDown)
        return;
    if (m_busy) {
        // Moves between the rows are dropped while anything runs.
        if (turn)
            QueueMove(true, tag);
        return;
    }
    m_busy = true;
    PuzzleLifecycle().Begin(m_moveRun);
    const bool silent = GetBit(kBitSolved);
    // Up with nothing below it does nothing, so m_busy, taken just above, has to be released
    // again.
    if (tag == kUp && LowerMiddle() <= 0) {
        m_busy = false;
        return;
    }
    const int card = UpperMiddle();
    if (card <= 0) {
        if (tag == kDown) {
            m_busy = false;
        } else if (tag == kUp) {
            MoveUp();
            RestartSound(kSoundCardMoves);
        } else {
            PostStep(kUpperTurn, 0.0f, tag);
            if (!silent)
                RestartSound(kSoundRowTurns);
        }
        return;
    }
    if (!m_enlarged && turn) {
        PostStep(kUpperTurn, 0.0f, tag);
        if (!silent)
            RestartSound(kSoundRowTurns);
        return;
    }
    ScaleCardTo(card, 1.0f, kScaleSeconds);
    m_enlarged = false;
    if (tag == kDown) {
        // Noted before the shrink, since the rows themselves change only when MoveDown runs.
        m_cardGoingDown = LowerMiddle() <= 0;
        PostStep(kMoveDown, kScaleSeconds);
        RestartSound(LowerMiddle() <= 0 ? kSoundCardMoves : kSoundBump);
    } else if (tag == kUp) {
        PostStep(kMoveUp, kScaleSeconds);
        // This branch is the bump, with both middle slots filled. 1.0 is the 0.2 of the shrink
        // plus the 0.8 of the bump; MoveUp posts no settling of its own for that case.
        PostStep(kSettle, 1.0f, -1);
        RestartSound(kSoundBump);
    } else {
        PostStep(kUpperTurn, kScaleSeconds, tag);
        if (!silent)
            RestartSound(kSoundRowTurns);
    }
}

cScene60Rows cScene60::RowsAfterTheFall() const
{
    // Works on a copy, so m_rows stays as it is until MoveDown makes the same change for real.
    cScene60Rows rows = m_rows;
    if (UpperMiddle() > 0 && LowerMiddle() <= 0) {
        rows.Lower()[R::kMiddle] = UpperMiddle();
        rows.Upper()[R::kMiddle] = -1;
    }
    return rows;
}

// Over a gap the card changes rows and WinTest follows once it has landed; m_busy stays set until
// then. Over another card it only bumps, the layout is unchanged, and Settle ends the move.
void cScene60::MoveDown()
{
    m_cardGoingDown = false;
    const int card = UpperMiddle();
    iGUIComponent* w = CardWindow(card);
    if (!w) {
        m_busy = false;
        return;
    }
    if (LowerMiddle() <= 0) {
        m_rows.Lower()[R::kMiddle] = card;
        m_rows.Upper()[R::kMiddle] = -1;
        SlideCard(w, CellPoint(false, R::kMiddle), kBetweenRowsSeconds);
        PostStep(kWinTest, kBetweenRowsSeconds);
        SaveLayout();
        return;
    }
    const Vec2 slot = CellPoint(false, R::kMiddle);
    // The card stops 0.21801 - 0.004501 = 0.213509 above the lower slot, then returns.
    SlideCard(w, {slot.x, slot.y + kBumpReach - kNudgeDepth}, kBumpSeconds, kEaseThereAndBack);
    PostStep(kSettle, kBumpSeconds, -1);
    const float y = slot.y;
    // Times the push of the struck card to about the middle of the bump: 0.4 is half of
    // kBumpSeconds, reduced by the ratio of the two heights. For a slot at y = 0 that gives about
    // 0.39 seconds.
    PostStep(kNudgeLower, ((y + kBumpReach - kNudgeDepth) * 0.4f) / (y + kBumpReach));
}

// The mirror of MoveDown. A card that rises into the gap is settled afterwards, which enlarges it;
// no win test follows, as the lower belt has just lost a card.
void cScene60::MoveUp()
{
    const int card = LowerMiddle();
    iGUIComponent* w = CardWindow(card);
    if (!w)
        return;
    if (UpperMiddle() <= 0) {
        m_rows.Upper()[R::kMiddle] = card;
        m_rows.Lower()[R::kMiddle] = -1;
        SlideCard(w, CellPoint(true, R::kMiddle), kBetweenRowsSeconds);
        PostStep(kSettleNextFrame, kBetweenRowsSeconds, -1);
        SaveLayout();
        return;
    }
    const Vec2 slot = CellPoint(true, R::kMiddle);
    SlideCard(w, {slot.x, slot.y - (kBumpReach - kNudgeDepth)}, kBumpSeconds, kEaseThereAndBack);
    const float y = CellPoint(false, R::kMiddle).y;
    PostStep(kNudgeUpper, ((y + kBumpReach - kNudgeDepth) * 0.4f) / (y + kBumpReach));
}

void cScene60::Nudge(bool upperCard)
{
    iGUIComponent* w = CardWindow(upperCard ? UpperMiddle() : LowerMiddle());
    if (!w)
        return;
    const Vec2 slot = CellPoint(upperCard, R::kMiddle);
    // The struck card gives way in the direction of the blow: the upper one upwards, the lower one
    // downwards.
    SlideCard(w, {slot.x, slot.y + (upperCard ? kNudgeDepth : -kNudgeDepth)}, kNudgeSeconds, kEaseThereAndBack);
}

// Ends a move of the upper belt. With no middle card, or with turns waiting, the belts are freed
// at once and the card stays at its own size; otherwise it grows first and m_busy holds until that
// is done.
void cScene60::Settle(int param)
{
    const bool afterTurn = param == kSettleAfterTurn;
    const int card = UpperMiddle();
    if (card <= 0 || AnyPending(true)) {
        if (card > 0)
            m_enlarged = false;
        m_busy = false;
        if (afterTurn)
            IssueMoves(1);
        return;
    }
    m_enlarged = true;
    ScaleCardTo(card, kGrow, kScaleSeconds);
    PostStep(kNotBusy, kScaleSeconds);
    // Presses made while the card grows were queued, so the queues are looked at again when it has
    // finished.
    if (afterTurn)
        PostStep(kIssueMoves, kScaleSeconds, 1);
}

// When the row is not solved the belts are simply freed. When it is, m_busy stays set and the
// buttons are disabled, so no move can come between here and Closing.
void cScene60::WinTest()
{
    if (!R::IsSolved(m_rows.Lower())) {
        m_busy = false;
        return;
    }
    PostPuzzleOver(false);
    SetBit(kBitSolved);
    EnableRange(kFirstArrow, kLastButton, false);
    for (int id = kFirstButton; id <= kLastButton; ++id)
        if (iGUIComponent* b = At(id)) {
            // Stopped before the alpha is set, or a running fade would light the button again.
            if (cGUITransform* t = b->GetTransformIfMade())
                t->StopAll();
            b->SetAlpha(0.0f);
        }
    PostStep(kClosing);
}

// Runs once or twice. If the row does not start with card 1, the first run turns it and posts
// itself again; m_aligning then lets the second run go on to the glow whatever card is first. The
// counter is set directly and may pass the limit of three that QueueMove keeps.
void cScene60::Closing()
{
    const int first = m_rows.Lower()[0];
    if (first == 1 || m_aligning || first <= 0) {
        RestartSound(kSoundSolved);
        PostStep(kGlowNext, 0.5f);
        return;
    }
    // Card 1 of an ascending row comes to the left end: 8 - first turns to the left.
    m_lowerLeft = R::kCards - first;
    m_aligning = true;
    // Without this LowerButton would queue the turn instead of making it.
    m_busy = false;
    IssueMoves(-1);
    // With card 5 first, three turns are needed. IssueMoves has already taken one off, so two are
    // pending and the wait is (2 + 2) x 0.35 = 1.4 seconds, one turn longer than the 1.05 they
    // take.
    PostStep(kClosing, static_cast<float>(Pending(false, R::kLeft) + 2) * kLowerTurnSeconds);
}

// Lights one cell per call from left to right and posts itself until the last slot is done.
void cScene60::GlowNext()
{
    if (m_glowIndex < 0 || m_glowIndex >= R::kSlots)
        return;
    const int card = m_rows.Lower()[static_cast<std::size_t>(m_glowIndex)];
    iGUIComponent* glow = card > 0 ? At(kFirstGlow - 1 + card) : nullptr;
    iGUIComponent* w = CardWindow(card);
    if (glow && w) {
        glow->SetCentre(w->GetCentre());
        if (cGUITransform* t = TransformOf(glow))
            t->Fade(0.0f, 0.7f, 0.4f, -1, kEaseGlow, 0.0f, false);
    }
    ++m_glowIndex;
    // Glows start 0.25 seconds apart and so overlap; after the last one the wait is 0.4, the
    // length of its fade.
    if (m_glowIndex < R::kSlots)
        PostStep(kGlowNext, 0.25f);
    else
        PostStep(kSlideAway, 0.4f);
}

void cScene60::SlideAway()
{
    Show(kBox, kCompartment, true);
    float longest = 0.0f;
    const Vec2 out = CellPoint(false, R::kSlots);
    for (int cell = 0; cell < R::kSlots; ++cell) {
        iGUIComponent* w = CardWindow(m_rows.Lower()[static_cast<std::size_t>(cell)]);
        if (!w)
            continue;
        // Half the distance as time gives all cards the same speed, two world units a second. The
        // longest of these times tells when the compartment is clear.
        const float seconds = Distance(*w->GetPosition(), out) / 2.0f;
        SlideCard(w, out, seconds);
        longest = std::max(longest, seconds);
    }
    PostLocationMode(GetPrivateEvent(kLeave));
    PostStep(kKeyReady, longest);
    Show(kBox, kKeyHalf, true);
}

void cScene60::Highlight(void* data, float alpha)
{
    // data is only compared with the present buttons and not used as a window itself, so a value
    // that matches none has no effect.
    for (int id = kFirstButton; id <= kLastButton; ++id)
        if (iGUIComponent* b = At(id); b && b == data)
            b->SetAlpha(alpha);
}

// Refused while a move, a flash or another reset or skip is running, and once the puzzle is
// solved.
void cScene60::Reset()
{
    if (!GetBit(kBitLive) || GetBit(kBitSolved) || m_busy || m_resetting || m_arrowsFlashing)
        return;
    m_resetting = true;
    PuzzleLifecycle().Begin(m_resetRun);
    m_upperRight = m_upperLeft = m_lowerRight = m_lowerLeft = -1;
    // Kept at once: leaving while the cards are dealt still finds the initial layout.
    if (cSceneRecord* record = Record()) {
        // Only the record takes the initial layout here; m_rows still describes where the cards
        // stand.
        cScene60Rows initial;
        initial.SetInitial();
        record->extrainfo = initial.Format();
    }
    EnableRange(kFirstArrow, kLastButton, false);
    PostStep(kResetShrink);
}

// Sets the solved bit before any card moves, so leaving during the animation keeps the result.
// m_resetting blocks a second skip or a reset meanwhile.
void cScene60::Skip()
{
    if (!GetBit(kBitLive) || GetBit(kBitSolved) || m_busy || m_resetting)
        return;
    m_resetting = true;
    m_upperRight = m_upperLeft = m_lowerRight = m_lowerLeft = -1;
    PostPuzzleOver(false);
    SetBit(kBitSolved);
    RestartSound(kSoundSkipped);
    EnableRange(kFirstArrow, kLastButton, false);
    // An enlarged card is brought back to its own size before the gathering starts, which delays
    // it by 0.2 seconds.
    if (m_enlarged && UpperMiddle() > 0) {
        ScaleCardTo(UpperMiddle(), 1.0f, kScaleSeconds);
        PostStep(kSkipGather, kScaleSeconds);
    } else {
        PostStep(kSkipGather);
    }
    m_enlarged = false;
}

float cScene60::GatherCards()
{
    float longest = 0.0f;
    for (int card = 1; card <= R::kCards; ++card)
        if (const sPlacedCard p = PlacedCard(card); p.window) {
            const Vec2 to = CellPoint(p.upper, R::kSlots);
            const float seconds = Distance(*p.window->GetPosition(), to) / 2.0f;
            SlideCard(p.window, to, seconds);
            longest = std::max(longest, seconds);
        }
    return longest;
}

// Starts with the rightmost card of each row, so a card with further to go is ahead of those
// behind it. Gaps take no time: cards in cells 6, 5 and 3 start at 0, 1 and 2 times the spacing.
// Both rows begin together, hence the larger count is returned.
int cScene60::DealCards(float spacing)
{
    int most = 0;
    for (bool upper : {true, false}) {
        int k = 0;
        for (int cell = R::kCells - 1; cell >= 0; --cell) {
            const int card = m_rows.Of(upper)[static_cast<std::size_t>(cell)];
            if (card <= 0)
                continue;
            PostStep(kDealCard, static_cast<float>(k) * spacing, card);
            ++k;
        }
        most = std::max(most, k);
    }
    return most;
}

void cScene60::DealCard(int card)
{
    const auto [w, upper, cell] = PlacedCard(card);
    if (!w)
        return;
    Vec2 start = CellPoint(upper, 0);
    start.x -= pixelSizeToWorld(upper ? 94 : 87, 0).x;
    w->SetVisible(true);
    w->SetPosition(start);
    // The time is that of the whole way to the last slot, so all cards of a row take equally long
    // and those with nearer cells move more slowly.
    SlideCard(w, CellPoint(upper, cell), Distance(start, CellPoint(upper, R::kSlots - 1)) / 2.0f);
}

void cScene60::Dealt()
{
    // Leaves the middle card enlarged, as Settle does after a move, and holds the arrows back
    // until it has grown.
    if (const int card = UpperMiddle(); card > 0) {
        ScaleCardTo(card, kGrow, kScaleSeconds);
        m_enlarged = true;
        PostStep(kArrowsReady, kScaleSeconds);
    } else {
        PostStep(kArrowsReady);
    }
}

void cScene60::StopCards()
{
    for (int card = 1; card <= R::kCards; ++card)
        if (cGUITransform* t = TransformOf(CardWindow(card)))
            t->StopAll();
}

void cScene60::EndFlash()
{
    for (int id = kFirstButton; id <= kLastButton; ++id)
        if (iGUIComponent* b = At(id)) {
            if (cGUITransform* t = b->GetTransformIfMade())
                t->StopAll();
            b->SetAlpha(0.0f);
        }
    m_arrowsFlashing = false;
}

// Every card on its cell of the layout at its own size; no move waits.
void cScene60::StandCards()
{
    m_cardGoingDown = false;
    m_upperRight = m_upperLeft = m_lowerRight = m_lowerLeft = -1;
    // Running slides have to stop before the cards are placed, or they would carry them off their
    // cells again. PlaceCards also restores the sizes, which is why m_enlarged is cleared after
    // it.
    StopCards();
    PlaceCards();
    m_enlarged = false;
    m_busy = false;
}

// The reset's end at once: the initial layout on its cells, every card shown.
void cScene60::FinishReset()
{
    // Comes first because saving, placing and the lookup in the loop below all read m_rows.
    m_rows.SetInitial();
    SaveLayout();
    StopCards();
    PlaceCards();
    for (int card = 1; card <= R::kCards; ++card)
        if (iGUIComponent* w = PlacedCard(card).window)
            w->SetVisible(true);
    m_enlarged = false;
    m_resetting = false;
}

// Goes by the windows and not by the layout, so a card missing from the rows fades too, starting
// from the alpha it has now.
void cScene60::FadeOutCards()
{
    for (int card = 1; card <= R::kCards; ++card)
        if (iGUIComponent* w = CardWindow(card))
            if (cGUITransform* t = TransformOf(w))
                t->Fade(w->GetAlpha(), 0.0f, 0.7f, -1, 0, 0.0f, false);
}
