// Scene 43: the pearl-key close-up. The halves and the pearls are laid on the key, the tweezers
// carry the pearls one by one from the tray into the sockets, and the glowing key is taken.
#include "game/scenes/scene43/cScene43.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

#include <numbers>

using S = cScene43;

namespace {

// The tweezers lie on the table turned by minus a quarter turn: PickTweezers turns their image
// from there to upright, and PutBack turns it down again on the way back.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;
// DropTest ignores a release until more than this has passed on the scene clock since the pick, so
// the click that lifts a pearl cannot also let it fall.
constexpr float kDropDelay = 0.3f;
// In screen pixels. FallBack adds it to both ends of the pearl's flight before converting to world
// units, which shifts the path without changing its length.
const Vec2 kTipOffset{-190.0f, 12.0f};

constexpr int kSoundKeyHalf = 239;
constexpr int kSoundPearlsOnTray = 240;
constexpr int kSoundTweezersUp = 241;
constexpr int kSoundTweezersDown = 242;
constexpr int kSoundPearlPicked = 243;
constexpr int kSoundPearlFalls = 244;
constexpr int kSoundPearlSet = 245;
constexpr int kSoundAllSet = 246;

// The stop comes before the start, so a sound asked for again while it is still running starts
// over instead of playing on top of itself.
void Play(int id)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(id, 0.0f);
    sound.PlaySfx(id, 1.0f, 0.0f, 0.0f, 0, false);
}

// FollowPointer compares the pointer with limits in pixels and FallBack adds a pixel offset to it,
// so the world position is converted here.
Vec2 PointerPixel()
{
    return worldToScreen(getMouseWorldPos());
}

Vec2 WorldOfPixel(const Vec2& p)
{
    return pixelToWorldF(p.x, p.y);
}

} // namespace

void cScene43::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    // Only reads the bits, so the lifecycle can ask as often as it likes. AreAllSocketsFilled
    // makes the same test but also sets kBitAllSockets.
    const auto socketsFilled = [this] {
        for (int j = 0; j < kPearlCount; ++j)
            if (!GetBit(kBitSocketFirst + j))
                return false;
        return true;
    };
    puzzle.SetSolvedTest(socketsFilled);
    // The place for the key's parts, the tweezers, and each pearl's grip, tray place and socket.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        const int group = GetGroupId(kKeyView);
        cPuzzleLifecycle::AddBoardComponent(group, kPartsArea, out);
        cPuzzleLifecycle::AddBoardComponent(group, kTweezersArea, out);
        for (int i = 0; i < kPearlCount; ++i)
            for (int first : {kGripFirst, kTrayAreaFirst, kSocketAreaFirst})
                cPuzzleLifecycle::AddBoardComponent(group, first + i, out);
    });
    // The HUD shows no puzzle mode here: the key is in front while its close-up is open.
    puzzle.SetShownTest([this] { return IsViewOpen(kKeyView); });
    puzzle.SetMoveSteps({kPickTweezers, kPickPearl, kSetPearl});
    // The board is the sockets' bits, each set as its pearl goes in: laid out solved is solved.
    puzzle.SetJudgement(socketsFilled, [this] { SetBit(kBitAllSockets); });
    // The key's parts laid and eight pearls in their sockets: the key opened, the tweezers taken,
    // the last pearl picked and set into the last socket.
    puzzle.SetSolvingMove(
        [this] {
            // PartsUsed must hold before the tweezers are offered, so the three parts are marked
            // used. Without a profile the marks are skipped, but the bits below are still set.
            if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
                for (int item : {kPearls, kKeyHalf1, kKeyHalf2}) {
                    profile->MarkItemFound(item);
                    profile->MarkItemUsed(item);
                }
            // The bound stops one short of kPearlCount: the last pearl and the last socket keep
            // their bits clear, which leaves the moves below something to do.
            for (int i = 0; i + 1 < kPearlCount; ++i) {
                SetBit(kBitPearlFirst + i);
                SetBit(kBitSocketFirst + i);
            }
        },
        [this] {
            constexpr int kLast = kPearlCount - 1;
            // Each call looks at the current state, posts the one move that fits it and returns
            // false until the release over the socket has been posted. It has to be called
            // repeatedly to get through the sequence.
            const cGUIManager* gui = cGUIManager::Instance();
            if (!gui || !gui->IsGroupShown(GetGroupId(kKeyView))) {
                // The press is posted only if the click was not. When the view is already open but
                // its group is not shown yet, nothing is posted and the next call looks again.
                if (iGUIComponent* key = Component(kBench, kKeyArea); !IsViewOpen(kKeyView))
                    cPuzzleLifecycle::PostClick(key) || cPuzzleLifecycle::PostPress(key);
                return false;
            }
            // States not listed, such as the flight back to the table, fall to the default and
            // simply wait for a later call.
            switch (m_tweezers) {
            case kNoTweezers:
                cPuzzleLifecycle::PostPress(Component(kKeyView, kTweezersArea));
                return false;
            case kTweezersHeld:
                cPuzzleLifecycle::PostPress(Component(kKeyView, kGripFirst + kLast));
                return false;
            case kHoldingPearl: {
                iGUIComponent* socket = Component(kKeyView, kSocketAreaFirst + kLast);
                if (!cPuzzleLifecycle::TakesPress(socket))
                    return false;
                // The pointer over the socket, then the button let go there.
                PostStep(kSocketEnter, 0.0f, -1, socket);
                return cPuzzleLifecycle::PostClick(socket);
            }
            default:
                return false;
            }
        });
}

bool cScene43::PartsUsed() const
{
    return IsItemUsed(kPearls) && IsItemUsed(kKeyHalf1) && IsItemUsed(kKeyHalf2);
}

// Not a plain query: when the last socket proves filled it also sets kBitAllSockets, which makes
// RefreshPearlAreas switch off the grips, tray places and sockets.
bool cScene43::AreAllSocketsFilled()
{
    for (int j = 0; j < kPearlCount; ++j)
        if (!GetBit(kBitSocketFirst + j))
            return false;
    SetBit(kBitAllSockets);
    return true;
}

// Turns a component into its pearl index. With first as kGripFirst, the id kGripFirst + 3 gives 3,
// while kGripFirst + kPearlCount gives -1. A null component is reported and also gives -1, so
// callers must test for a negative result.
int cScene43::IndexOf(void* data, int first) const
{
    const auto* c = static_cast<const iGUIComponent*>(data);
    if (!c) {
        ReportMissingData(__LINE__);
        return -1;
    }
    const int i = c->GetId() - first;
    return i >= 0 && i < kPearlCount ? i : -1;
}

// Rebuilds the close-up from the item marks and the saved bits alone, setting alphas directly
// instead of fading them.
void cScene43::RestoreKeyView()
{
    if (IsItemUsed(kKeyHalf1))
        Alpha(kKeyView, kZkHalf1, 1.0f);
    if (IsItemUsed(kKeyHalf2))
        Alpha(kKeyView, kZkHalf2, 1.0f);
    if (IsItemUsed(kPearls))
        for (int i = 0; i < kPearlCount; ++i) {
            // Tray and sockets have separate bits because a pearl may go into a socket of another
            // number. A pearl that was only being carried has no bit yet and so lies on the tray
            // again.
            Alpha(kKeyView, kTrayPearlFirst + i, GetBit(kBitPearlFirst + i) ? 0.0f : 1.0f);
            Alpha(kKeyView, kSocketPearlFirst + i, GetBit(kBitSocketFirst + i) ? 1.0f : 0.0f);
        }
    PostStep(kOfferTweezers);
    if (AreAllSocketsFilled()) {
        m_tweezers = kKeyFinished;
        Alpha(kKeyView, kTweezersOnTable, 0.0f);
        Enable(kKeyView, kTweezersArea, false);
        Enable(kKeyView, kGardenKey, true);
        SparkleOnComponent(kKeyView, kGardenKey, 551, 308);
    }
    if (IsItemFound(kGardenKey))
        Enable(kBench, kKeyArea, false);
    PostStep(kRefreshPearls);
}

void cScene43::OpenKeyView()
{
    OpenCloseUp(kKeyView); // with an object held, its drop test goes first
    if (!IsItemFound(kGardenKey))
        SetSceneMapMark(kParentScene, kInterestKey, true);
}

void cScene43::LayPart()
{
    const int held = HeldItemId();
    if (held == kPearls) {
        Play(kSoundPearlsOnTray);
        ConsumeHeldItem();
        // The pearls land one after another, 0.02 apart: pearl 0 at once, pearl 4 after 0.08. Each
        // step carries its pearl's index.
        for (int i = 0; i < kPearlCount; ++i)
            PostStep(kPearlDrops, 0.02f * static_cast<float>(i), i);
        PostStepNextFrame(kOfferTweezers);
        Show(kBench, kBenchPearls, true);
    } else if (held == kKeyHalf1 || held == kKeyHalf2) {
        // The half is worked out before the held item is used up, as both the fade and the bench
        // picture depend on it.
        const bool first = held == kKeyHalf1;
        Play(kSoundKeyHalf);
        ConsumeHeldItem();
        Fade(kKeyView, first ? kZkHalf1 : kZkHalf2, -1.0f, 1.0f, 0.2f);
        Show(kBench, first ? kBenchHalf1 : kBenchHalf2, true);
        // Posted after every part laid. OfferTweezers tests PartsUsed itself, so only the last of
        // the three parts brings the tweezers into play.
        PostStepNextFrame(kOfferTweezers);
    } else {
        ShowComment(L"need_parts");
        return;
    }
    // OfferTweezers switches on all the grips and sockets, so this later refresh narrows them to
    // what the tweezers' state allows.
    PostStep(kRefreshPearls, 0.2f);
}

void cScene43::DropPearl(int i)
{
    if (i < 0 || i >= kPearlCount)
        return;
    iGUIComponent* pearl = Component(kKeyView, kTrayPearlFirst + i);
    if (!pearl)
        return;
    // The pearl's present position is taken as its resting place, so it must be read before the
    // move starts. The pearl then comes in from 5 and 20 pixels away.
    const Vec2 p = worldToScreen(*pearl->GetPosition());
    FadeComponent(pearl, -1.0f, 1.0f, 0.05f);
    if (cGUITransform* t = TransformOf(pearl))
        t->Move(WorldOfPixel(p + Vec2{5.0f, 20.0f}), WorldOfPixel(p), 0.1f, -1, 111, false, 0.0f);
}

void cScene43::OfferTweezers()
{
    if (!PartsUsed())
        return;
    Enable(kKeyView, kPartsArea, false);
    Enable(kKeyView, kTweezersArea, true);
    SparkleOnComponent(kKeyView, kTweezersArea, 818, 453);
    for (int i = 0; i < kPearlCount; ++i) {
        Enable(kKeyView, kGripFirst + i, true);
        Enable(kKeyView, kSocketAreaFirst + i, true);
    }
}

void cScene43::PickTweezers()
{
    Play(kSoundTweezersUp);
    Enable(kKeyView, kTweezersArea, false);
    Fade(kKeyView, kTweezersOnTable, -1.0f, 0.0f, 0.1f);
    Fade(kKeyView, kTweezersEmpty, -1.0f, 1.0f, 0.1f);
    if (cGUITransform* t = TransformOf(Component(kKeyView, kTweezersEmpty)))
        t->Rotate(-kQuarterTurn, 0.0f, 0.1f, -1, 0, 0.0f);
    // The state changes before the refresh is posted, because the refresh opens the grips only in
    // kTweezersHeld. The cursor stays hidden until PutBackDone, as the tweezers' image stands in
    // for it.
    m_tweezers = kTweezersHeld;
    PostStep(kRefreshPearls);
    cEventQueue::Instance().Post(EVT_CURSOR_HIDE, nullptr, -1, 0.0f);
}

void cScene43::FollowPointer()
{
    const Vec2 p = PointerPixel();
    const Vec2 w = WorldOfPixel(p);
    // Both images follow the pointer, the hidden one too, so swapping them when a pearl is picked
    // or set causes no jump.
    for (int id : {kTweezersEmpty, kTweezersWithPearl})
        if (iGUIComponent* c = Component(kKeyView, id))
            c->SetCentre(w);
    // Leaving the working area puts the tweezers down. The comparisons are strict: x at 1100 still
    // counts as inside, 1101 does not.
    if (p.x < -33.0f || p.x > 1100.0f || p.y < 7.0f || p.y > 634.0f) {
        // Tested before the state is overwritten below, otherwise a carried pearl would not be
        // sent back to the tray.
        if (m_tweezers == kHoldingPearl)
            PostStep(kFallBack);
        m_tweezers = kPuttingBack;
        PostStep(kRefreshPearls);
        PostStep(kPutBack);
    }
}

void cScene43::RefreshPearlAreas()
{
    // The state picks at most one kind of area: tray places without tweezers, grips with empty
    // tweezers, sockets with a pearl held. Any other state closes all three. If pearl 3 sits in
    // socket 5, grip 3 and socket 5 stay off while the rest follow the state.
    const bool active = PartsUsed() && !GetBit(kBitAllSockets);
    for (int i = 0; i < kPearlCount; ++i) {
        Enable(kKeyView, kGripFirst + i, active && !GetBit(kBitPearlFirst + i) && m_tweezers == kTweezersHeld);
        Enable(kKeyView, kSocketAreaFirst + i,
               active && !GetBit(kBitSocketFirst + i) && m_tweezers == kHoldingPearl);
        Enable(kKeyView, kTrayAreaFirst + i, active && !GetBit(kBitPearlFirst + i) && m_tweezers == kNoTweezers);
    }
}

void cScene43::Highlight(void* data, bool on)
{
    // Requests to switch off are dropped under the same conditions, so PickPearl has to fade the
    // highlight of the pearl it takes.
    const int i = IndexOf(data, kGripFirst);
    if (i < 0 || m_tweezers != kTweezersHeld || GetBit(kBitPearlFirst + i) || m_heldPearl >= 0)
        return;
    Fade(kKeyView, kHighlightFirst + i, -1.0f, on ? 0.3f : 0.0f, 0.2f);
}

void cScene43::PickPearl(void* data)
{
    const int i = IndexOf(data, kGripFirst);
    // No bit is set on picking: the pearl counts as gone from the tray only once SetPearl has
    // placed it, so a fall needs nothing undone in the record.
    if (i < 0 || m_heldPearl >= 0 || GetBit(kBitPearlFirst + i))
        return;
    Fade(kKeyView, kTrayPearlFirst + i, -1.0f, 0.0f, 0.1f);
    Fade(kKeyView, kHighlightFirst + i, -1.0f, 0.0f, 0.05f);
    Alpha(kKeyView, kTweezersEmpty, 0.0f);
    Alpha(kKeyView, kTweezersWithPearl, 1.0f);
    m_tweezers = kHoldingPearl;
    m_pickTime = SceneClock();
    PostStep(kRefreshPearls);
    m_heldPearl = i;
    Play(kSoundPearlPicked);
}

void cScene43::DropTest()
{
    if (m_tweezers != kHoldingPearl)
        return;
    // A release over a free socket is left to SetPearl. Elsewhere, a pearl picked at 10.0 survives
    // a release at 10.2 and falls on one at 10.4.
    const bool overFreeSocket = m_hoveredSocket >= 0 && !GetBit(kBitSocketFirst + m_hoveredSocket);
    if (!overFreeSocket && SceneClock() - m_pickTime > kDropDelay)
        PostStep(kFallBack);
}

void cScene43::SetPearl()
{
    const int j = m_hoveredSocket;
    if (m_tweezers != kHoldingPearl || j < 0 || m_heldPearl < 0 || GetBit(kBitSocketFirst + j))
        return;
    Play(kSoundPearlSet);
    // The pearl and the socket are recorded separately, and any pearl fits any free socket: pearl
    // 2 in socket 6 sets kBitPearlFirst + 2 and kBitSocketFirst + 6.
    SetBit(kBitPearlFirst + m_heldPearl);
    SetBit(kBitSocketFirst + j);
    Alpha(kKeyView, kSocketPearlFirst + j, 1.0f);
    Alpha(kKeyView, kTweezersEmpty, 1.0f);
    Alpha(kKeyView, kTweezersWithPearl, 0.0f);
    m_tweezers = kTweezersHeld;
    PostStep(kRefreshPearls);
    m_heldPearl = -1;
    if (!AreAllSocketsFilled())
        return;
    Play(kSoundAllSet);
    // Replaces the kTweezersHeld set above, so that PutBackDone does not lay the tweezers out on
    // the table again. The glow waits 0.3, just past the put-back's 0.25.
    m_tweezers = kKeyFinished;
    PostStep(kRefreshPearls);
    PostStep(kPutBack);
    PostStep(kKeyGlow, 0.3f);
    Show(kBench, kBenchPearls, false);
}

void cScene43::FallBack()
{
    m_tweezers = kTweezersHeld;
    PostStep(kRefreshPearls);
    Alpha(kKeyView, kTweezersEmpty, 1.0f);
    Alpha(kKeyView, kTweezersWithPearl, 0.0f);
    // m_heldPearl is left set here: it gives the grip to fly to, and it makes Highlight and
    // PickPearl refuse another pearl meanwhile. kFallBackDone falls due as the 0.1 flight ends.
    if (m_heldPearl < 0)
        return;
    const Vec2 start = WorldOfPixel(PointerPixel() + kTipOffset);
    const Vec2 target = WorldOfPixel(GripPoint(m_heldPearl) + kTipOffset);
    iGUIComponent* pearl = Component(kKeyView, kFreePearl);
    FadeComponent(pearl, 1.0f, 0.0f, 0.1f);
    if (distance2D(start, target) > 0.01f)
        Play(kSoundPearlFalls);
    if (cGUITransform* t = TransformOf(pearl))
        t->Move(start, target, 0.1f, -1, 0, true, 0.0f);
    PostStep(kFallBackDone, 0.1f);
}

void cScene43::PutBack()
{
    iGUIComponent* tweezers = Component(kKeyView, kTweezersEmpty);
    iGUIComponent* table = Component(kKeyView, kTweezersOnTable);
    if (!tweezers || !table)
        return;
    const Vec2 pointer = getMouseWorldPos();
    const Vec2 rest = table->GetCentre();
    // No sound when the tweezers are already at their place on the table, as nothing is seen to
    // move then.
    if (distance2D(pointer, rest) > 0.01f)
        Play(kSoundTweezersDown);
    if (cGUITransform* t = TransformOf(tweezers)) {
        t->Rotate(tweezers->GetRotation(), -kQuarterTurn, 0.25f, -1, 0, 0.0f);
        t->Move(pointer, rest, 0.25f, -1, 0, true, 0.0f);
        t->Fade(-1.0f, 0.0f, 0.25f, -1, 0, 0.0f, false);
    }
    // Falls due together with the end of the turn, the flight and the fade, so PutBackDone can
    // swap in the picture on the table.
    PostStep(kPutBackDone, 0.25f);
}

void cScene43::PutBackDone()
{
    if (m_tweezers != kKeyFinished) {
        m_tweezers = kNoTweezers;
        PostStep(kRefreshPearls);
        // Offered again only where the parts lie on the key: a close-up shut before they were
        // laid keeps the tweezers on the table.
        if (PartsUsed()) {
            Enable(kKeyView, kTweezersArea, true);
            SparkleOnComponent(kKeyView, kTweezersArea, 818, 453);
        }
        Fade(kKeyView, kTweezersOnTable, -1.0f, 1.0f, 0.1f);
    }
    // Clears the turn PutBack left on the image, which has faded out by now. This and the cursor's
    // return apply to the finished key as well.
    if (iGUIComponent* tweezers = Component(kKeyView, kTweezersEmpty))
        tweezers->SetRotation(0.0f);
    cEventQueue::Instance().Post(EVT_CURSOR_SHOW, nullptr, -1, 0.0f);
}

void cScene43::TakeKey(void* data, int param)
{
    if (!data) {
        ReportMissingData(__LINE__);
        return;
    }
    // Both areas close before the hand-out test, so the key stops taking clicks even when it was
    // already given and the rest is skipped.
    Enable(kBench, kKeyArea, false);
    Enable(kKeyView, kGardenKey, false);
    if (!PuzzleLifecycle().HandOutOnce(kGardenKey))
        return;
    CollectItem(static_cast<iGUIComponent*>(data), param);
    SetSceneMapMark(kParentScene, kInterestKey, false);
    // The close-up shows the key as several pictures, so the set pearls, the shadow, the base and
    // both halves must each be hidden once it is collected.
    for (int j = 0; j < kPearlCount; ++j)
        Alpha(kKeyView, kSocketPearlFirst + j, 0.0f);
    for (int id : {kZkShadow, kZkKeyBase, kZkHalf1, kZkHalf2})
        Alpha(kKeyView, id, 0.0f);
    for (int id : {kBenchKey, kBenchHalf1, kBenchHalf2})
        Show(kBench, id, false);
}
