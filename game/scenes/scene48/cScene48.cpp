/*
 * Runs a puzzle in which knots joined by vines are dragged until no two vines cross and none
 * crosses the gate's border. Start builds the graph from the tables, loads the layout from the
 * record's extrainfo, judges it and then sets the arms and the view. From then on the knots'
 * components hold the positions, and Update lays every vine and leaf after them each frame. A
 * press starts a drag, and the drop saves the layout and tests it. A pass posts the solved event,
 * which sets the solved bit, fades the graph and draws the gate's arms in.
 */
#include "game/scenes/scene48/cScene48.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOCursorHelper.h"
#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/mathUtils.h"
#include "game/state/xmlUtils.h"

#include <cmath>

namespace {

using S = cScene48;

constexpr int kGuid = S::kGuid;
constexpr int kLayer = 1;
constexpr int kFilterLinear = 2;
constexpr int kWitherEasing = 110;
constexpr float kWitherSeconds = 1.0f;
// Longer than kWitherSeconds, so the one-second fades are over before UpdateView hides the knots,
// vines and leaves.
constexpr float kWitherDoneDelay = 1.5f;
constexpr float kIgnoreRectsDelay = 0.25f;
constexpr float kDragAreaLowestY = -0.4097f;
// Knot positions read back from the record are world points; anything beyond is no layout.
constexpr float kLayoutLimit = 4.0f;
// Ten degrees in radians: the most a leaf leans to either side of its vine's direction.
constexpr float kLeafTurn = 0.17453294f;

// The pendulum's place, for its sparkle and the hint (scene pixels).
constexpr int kPendulumX = 602;
constexpr int kPendulumY = 565;

// Map interest of scene 35's record that marks the way in here.
constexpr int kScene35WayOn = 0;

// Fixed knots are never enabled for dragging, are left off the lifecycle's board and have no row
// in kUntangling. Changing this list means changing that table too.
constexpr bool IsFixedKnot(int number)
{
    return number == 2 || number == 4 || number == 6 || number == 10 || number == 12;
}

// The free knots untangled: each centre from where the default layout has it to a place where no
// vine crosses another or the gate's frame (scene pixels).
struct sKnotMove {
    int number;
    // Just the difference counts: SolvedLayoutText adds "to" minus "from" to the knot's stored
    // position. Knot 1 goes from (593, 553) to (57, 256), a shift of -536 and -297 pixels. If the
    // default layout moves a knot, its "from" must follow.
    int fromX, fromY, toX, toY;
};
constexpr sKnotMove kUntangling[] = {
    {1, 593, 553, 57, 256},  {3, 293, 50, 725, 66},    {5, 356, 518, 883, 58},   {7, 315, 167, 762, 398},
    {8, 711, 155, 866, 245}, {9, 167, 441, 233, 249},  {11, 510, 195, 977, 444}, {13, 814, 585, 176, 411},
    {14, 560, 316, 53, 135}, {15, 882, 345, 885, 367}, {16, 17, 330, 208, 72},
};

// Vines in creation order: the two knots, the random leaves and up to two placed leaves
// (variant, t).
struct sVineRow {
    int a, b;
    int randomLeaves;
    // How many entries of leaves are in use; the rest stay zero and are not read.
    int placed;
    struct {
        int variant;
        // Fraction of the way from knot a to knot b: 0 is at a, 0.5 halfway, 1 at b.
        float t;
    } leaves[2];
};
// A row's index gives its vine the component id kFirstVine + index, and leaf ids are handed out
// along the rows from kFirstLeaf. Inserting or moving a row therefore renumbers the windows after
// it.
constexpr sVineRow kVineRows[S::kVineCount] = {
    {1, 2, 0, 1, {{0, 0.5f}}},   {1, 12, 2, 0, {}},  {1, 14, 0, 1, {{0, 0.5f}}},  {16, 14, 3, 0, {}},
    {16, 4, 3, 0, {}},           {16, 2, 2, 0, {}},  {2, 14, 2, 0, {}},           {3, 4, 1, 0, {}},
    {3, 5, 0, 1, {{1, 0.5f}}},   {3, 10, 1, 0, {}},  {5, 11, 0, 1, {{0, 0.5f}}},  {6, 7, 3, 0, {}},
    {6, 8, 2, 0, {}},            {6, 10, 3, 0, {}},  {6, 11, 2, 0, {}},
    {9, 2, 0, 2, {{0, 0.5f}, {1, 0.25f}}},           {7, 10, 2, 0, {}},
    {8, 15, 0, 1, {{0, 0.75f}}}, {8, 11, 3, 0, {}},  {9, 12, 2, 0, {}},           {9, 13, 2, 0, {}},
    {12, 13, 1, 0, {}},          {11, 15, 2, 0, {}},
};

// Every variant from 2 up shares the third picture, so of the random draws 0 to 4 three give that
// one.
const char* LeafTexture(int variant)
{
    switch (variant) {
    case 0:
        return "data/Scene48/tpl_vines1_f.png";
    case 1:
        return "data/Scene48/tpl_vines2_f.png";
    default:
        return "data/Scene48/tpl_vines3_f.png";
    }
}

// The four arms: end A, end B, vine, direction and the arm moved along with it.
struct sArmRow {
    // The value of next is an index into kArmRows, or -1 when the arm moves no other.
    int endA, endB, vine, direction, next;
};
// Arm 0 carries arm 1 and arm 3 carries arm 2, so setting arms 0 and 3 moves all four. The chains
// must end in -1: SetArmExtension follows them by recursion, and a loop would never return.
constexpr sArmRow kArmRows[S::kArmCount] = {
    {187, 186, 185, 1, 1},
    {184, 183, 182, 1, -1},
    {181, 180, 179, 0, -1},
    {178, 177, 176, 0, 2},
};

float PixelsX(float px)
{
    return pixelSizeToWorldF(px, 0.0f).x;
}

float PixelsY(float px)
{
    return pixelSizeToWorldF(0.0f, px).y;
}

float Distance(const Vec2& a, const Vec2& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

cPlayerProfile* CurrentProfile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

// Null when there is no GUI manager or the group is not found, so callers test it before use.
cGUIMenu* Group()
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(kGuid) : nullptr;
}

} // namespace

cScene48::cScene48() : cDataDrivenScene(48, kGuid, kParentScene, "data/Scene48/")
{
    SetSceneSounds(kSoundPull, kSoundSolved);
    SetAmbience(105093);
    SetFootstepSurface(0);
    CancelRangeOnRelease(16000, kEvtLast);
    ResetOnRelease(m_knots);
    ResetOnRelease(m_vines);
    ResetOnRelease(m_drag); // went with the objects
    ResetOnRelease(m_opening);
    ResetOnRelease(m_pulling);
    ResetOnRelease(m_withering);
    DefinePuzzle();
    // The first row points at the pendulum while the puzzle is solved and the item not yet found.
    // The second has no condition of its own and stands after it as the fallback.
    SetHints({{sHint::kAnyView, [this] { return GetSceneBit(kBitSolved) && !IsItemFound(kClockPendulum); },
               ScenePixelHint(kPendulumX, kPendulumY)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

// Hands the lifecycle the callbacks it works with. They capture the scene and read its members
// when called, so the constructor can register them before any knot exists.
void cScene48::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetSceneBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (const Knot& knot : m_knots)
            if (iGUIComponent* c = knot.fixed ? nullptr : KnotComponent(knot.number))
                out.push_back(c);
    });
    // A reset writes the default layout.
    puzzle.SetLayoutTexts([] { return std::wstring(kDefaultLayout); }, [this] {
        cPlayerProfile* profile = CurrentProfile();
        return profile ? profile->GetSceneRecord(GetSceneNumber()).extrainfo : std::wstring();
    });
    puzzle.SetSolvedLayoutText([] { return SolvedLayoutText(); });
    // A skip or a reset lets go of the knot being dragged: no drop follows, so nothing of the drag
    // is saved over the reset's layout. Leaving drops it where it is, as a release would, so that
    // the judgement reads the layout the record keeps.
    m_dragRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                  [this](ePuzzleCut cut) {
                                      if (cut == ePuzzleCut::kLeave) {
                                          SaveLayout();
                                          return;
                                      }
                                      // The ignore rectangles go at once here, without the quarter
                                      // second that PutKnotDown waits after a drop.
                                      EndCursorDrag();
                                      PutKnotBack();
                                      ClearHudIgnoreRects();
                                  },
                                  static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kReset) |
                                      static_cast<unsigned>(ePuzzleCut::kLeave)});
    // The drop saves the layout and solves a step later; a leave in between solves there, and
    // entering judges the layout the record kept.
    puzzle.SetJudgement([this] { return IsUntangled(); }, [this] { SetSceneBit(kBitSolved, true); });
    // The untangled layout but for knot 3, pulled into the gate: picked up, carried back to its
    // place and let go there.
    puzzle.SetSolvingMove(nullptr, [this, placed = Vec2{}]() mutable {
        // The move takes several calls, with placed kept in the lambda between them. The first
        // lays out the solution with knot 3 at the gate and returns false; the next finds it there
        // and posts the press; once the drag runs, a further call puts the knot in its place,
        // posts the drop and returns true.
        constexpr int kLast = 3;
        iGUIComponent* knot = KnotComponent(kLast);
        if (!knot)
            return false;
        if (PuzzleLifecycle().IsRunning(m_dragRun)) {
            // The pointer brings it to its place and the button goes up.
            knot->SetPosition(placed);
            // The same event a real drag ends with, so PutKnotDown closes the run, saves and tests
            // as it does for the player.
            PostEvent(kEvtKnotDown);
            return true;
        }
        const Vec2 gate = pixelToWorld(500, 300);
        const Vec2 at = knot->GetCentre();
        if (std::fabs(at.x - gate.x) > 1e-4f || std::fabs(at.y - gate.y) > 1e-4f) {
            if (cPlayerProfile* profile = CurrentProfile())
                profile->GetSceneRecord(GetSceneNumber()).extrainfo = SolvedLayoutText();
            LoadLayout();
            // Must be read after LoadLayout and before the knot is moved to the gate. It is a
            // position, not a centre, because the drop step hands it to SetPosition.
            placed = *knot->GetPosition();
            knot->SetCentre(gate);
            SaveLayout();
            for (const Vine& vine : m_vines)
                UpdateVine(vine);
            return false;
        }
        cPuzzleLifecycle::PostPress(knot);
        return false;
    });
}

void cScene48::Init()
{
    // Left over from an earlier visit, a true flag would keep UpdateView from hiding the graph of
    // a solved puzzle.
    m_withering = false;
    cDataDrivenScene::Init();
}

void cScene48::Start()
{
    // The prologue: sound set, group, location mode with the back target, framework start.
    cDataDrivenScene::Start();
    // A puzzle screen reports the location it belongs to.
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    BuildGraph();
    // Needs the graph: IsUntangled is false while m_knots is empty. The solved bit is read after
    // this call because judging a kept layout may set it.
    PuzzleLifecycle().Judge();
    const bool solved = GetSceneBit(kBitSolved);
    if (solved) {
        // Solved is shown untangled, whatever layout the record kept.
        if (!IsUntangled()) {
            if (cPlayerProfile* profile = CurrentProfile())
                profile->GetSceneRecord(GetSceneNumber()).extrainfo = SolvedLayoutText();
            LoadLayout();
            for (const Vine& vine : m_vines)
                UpdateVine(vine);
        }
        // AddKnot enabled the free knots if the bit was still clear at that time, so a puzzle
        // solved by the judgement just above has to disable them here.
        EnableKnots(false);
        SetBackTarget();
    } else {
        EnterPuzzleMode(L"help0", true);
    }
    InitArms(solved);
    UpdateView();
}

// The graph stays until Release: leaving judges the layout it holds.
void cScene48::Stop() { iFrameworkScene::Stop(); }

void cScene48::Update()
{
    cDataDrivenScene::Update();
    // Laid anew each frame, so vines and leaves follow a dragged knot and also the knots a reset
    // has moved, without any call from those places.
    for (const Vine& vine : m_vines)
        UpdateVine(vine);
    AnimateGate();
}

void cScene48::ClearGraph()
{
    m_knots.clear();
    m_vines.clear();
}

// --- The graph ---

void cScene48::BuildGraph()
{
    // A vine's index is the size of m_vines when it is added, so leftovers would shift the indices
    // and component ids of all the new vines.
    ClearGraph();
    m_nextLeaf = kFirstLeaf;
    for (int k = 0; k < 4; ++k)
        m_border[k] = ToScenePoint(kBorder[k][0], kBorder[k][1]);
    // Five pixels as a world length, used for vines against vines and for vines against the
    // border.
    m_tolerance = PixelsX(5.0f);

    // Component ids run backwards: knot 1 is 165 and knot 16 is 150. Adding the knots in number
    // order puts knot n at index n - 1, which the saved layout relies on because its parts carry
    // no numbers. The vines come afterwards, since AddVine enters itself in the knots' lists.
    for (int number = 1; number <= kKnotCount; ++number)
        AddKnot(number, 166 - number, IsFixedKnot(number));
    for (const sVineRow& row : kVineRows) {
        AddVine(row.a, row.b);
        // The reference holds until the next AddVine grows the vector; the leaves of this row are
        // added before that.
        Vine& vine = m_vines.back();
        for (int i = 0; i < row.placed; ++i)
            AddLeaf(vine, row.leaves[i].variant, row.leaves[i].t);
        AddRandomLeaves(vine, row.randomLeaves);
    }

    m_drag = new cSOCursorHelper();
    Add(m_drag, 15);

    LoadLayout();
    for (const Vine& vine : m_vines)
        UpdateVine(vine);
    // Done last, when all vine and leaf windows are in the group, so the knots take their place in
    // the finished order.
    if (cGUIMenu* group = Group())
        for (const Knot& knot : m_knots)
            group->ReorderComponent(knot.component, kKnotsBefore, false);
}

// The record is stored even when the component is missing, so the later knots keep their index and
// with it their part of the layout text.
void cScene48::AddKnot(int number, int component, bool fixed)
{
    Knot knot;
    knot.number = number;
    knot.fixed = fixed;
    knot.component = component;
    m_knots.push_back(knot);

    iGUIComponent* c = Component(component);
    if (!c)
        return;
    c->SetEnabled(!GetSceneBit(kBitSolved) && !fixed);
    c->SetVisible(true);
    c->SetFilter(kFilterLinear);
    c->SetHoverEvent(EVT_CURSOR_FINGER);
    c->SetDragOverEvent(EVT_CURSOR_FINGER);
    c->SetPressEvent(kEvtPickKnot);
    // The tag comes back as the parameter of kEvtPickKnot and tells PickKnot which knot was
    // pressed.
    c->SetEventTag(number);
    c->SetPixelHitTest(true, 0.0f);
}

void cScene48::AddVine(int a, int b)
{
    Vine vine;
    vine.index = static_cast<int>(m_vines.size());
    vine.component = kFirstVine + vine.index;
    vine.knotA = a;
    vine.knotB = b;

    cGUIManager* gui = cGUIManager::Instance();
    if (cWindow* window = gui ? gui->AddWindow(kGuid) : nullptr) {
        cTexture* texture = LoadSceneTexture("data/Scene48/tpl_vines0.png");
        // Place and size are provisional; UpdateVine stretches the window between its knots once
        // the layout is loaded.
        window->Init(kLayer, vine.component, texture, ToScenePoint(0, 0), texture->GetWorldSize());
        window->SetVisible(true);
        window->SetEnabled(false);
        window->SetFilter(kFilterLinear);
        if (cGUIMenu* group = Group())
            group->ReorderComponent(vine.component, kVinesAfter, true);
    }

    m_vines.push_back(std::move(vine));
    const int index = m_vines.back().index;
    for (Knot& knot : m_knots)
        if (knot.number == a || knot.number == b)
            knot.vines.push_back(index);
}

void cScene48::AddLeaf(Vine& vine, int variant, float t)
{
    Leaf leaf;
    leaf.component = m_nextLeaf++;
    leaf.variant = variant;
    leaf.t = t;
    // Drawn once and kept in the record, so the leaf holds its lean while UpdateVine turns it with
    // the vine.
    leaf.turn = RandomRange(-kLeafTurn, kLeafTurn);

    cGUIManager* gui = cGUIManager::Instance();
    if (cWindow* window = gui ? gui->AddWindow(kGuid) : nullptr) {
        cTexture* texture = LoadSceneTexture(LeafTexture(variant));
        window->Init(kLayer, leaf.component, texture, ToScenePoint(0, 0), texture->GetWorldSize());
        window->SetVisible(true);
        window->SetEnabled(true);
        window->SetFilter(kFilterLinear);
        window->SetPressEvent(kEvtPuzzleClick);
        window->SetEventTag(leaf.component);
        if (cGUIMenu* group = Group())
            group->ReorderComponent(leaf.component, vine.component, true);
    }
    vine.leaves.push_back(leaf);
}

// The layout text holds knot positions and no leaves, so these are drawn anew each time the graph
// is built.
void cScene48::AddRandomLeaves(Vine& vine, int count)
{
    for (int i = 0; i < count; ++i) {
        const int variant = RandomBelow(5);
        const float t = RandomUnit();
        AddLeaf(vine, variant, t);
    }
}

// Offset of a leaf from the straight line between the knots, as a share of 32 pixels. It rises to
// 0.25 at t = 0.25, falls through 0 at 0.5 to -0.25 at 0.75, starts again just below 0 and ends at
// -0.25; that is at most 8 pixels either way. A t of 0 or outside the range gives 0.
float cScene48::LeafLift(float t)
{
    if (t > 0.0f && t <= 0.25f)
        return t;
    if (t > 0.25f && t <= 0.75f)
        return 0.5f - t;
    // The jump at 0.75 is the look of the original vines.
    if (t > 0.75f && t <= 1.0f)
        return 0.75f - t;
    return 0.0f;
}

Vec2 cScene48::KnotCentre(int number) const
{
    iGUIComponent* c = KnotComponent(number);
    return c ? c->GetCentre() : Vec2{0.0f, 0.0f};
}

iGUIComponent* cScene48::KnotComponent(int number) const
{
    cGUIMenu* group = Group();
    const int id = 166 - number;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

void cScene48::UpdateVine(const Vine& vine)
{
    cGUIMenu* group = Group();
    if (!group || !group->HasComponent(vine.component))
        return;
    const Vec2 a = KnotCentre(vine.knotA);
    const Vec2 b = KnotCentre(vine.knotB);
    const float angle = std::atan2(b.y - a.y, b.x - a.x);

    iGUIComponent* window = group->GetComponent(vine.component);
    window->SetSize({Distance(a, b), window->GetSize()->y});
    window->SetPosition({a.x, a.y + PixelsY(16.0f)});
    window->SetRotationAboutPivot(angle, a);

    for (const Leaf& leaf : vine.leaves) {
        if (!group->HasComponent(leaf.component))
            continue;
        // Cut to whole pixels: t = 0.6 gives -0.1, times 32 is -3.2, so the leaf is shifted by -3.
        const float lift = std::trunc(32.0f * LeafLift(leaf.t));
        const Vec2 at{a.x + leaf.t * (b.x - a.x), a.y + leaf.t * (b.y - a.y) + PixelsY(lift)};
        iGUIComponent* picture = group->GetComponent(leaf.component);
        picture->SetCentre(at);
        picture->SetRotationAboutPivot(angle + leaf.turn, at);
    }
}

// Tests knot centres, not pictures, and stops at the first hit. Vines 1-2 and 1-12 are passed over
// because both end at knot 1, while 1-2 and 3-4 are tested.
bool cScene48::VinesCross() const
{
    Vec2 hit;
    for (const Vine& v : m_vines) {
        for (const Vine& w : m_vines) {
            if (&v == &w)
                continue;
            // Vines that share a knot meet there; that is no crossing.
            if (v.knotA == w.knotA || v.knotA == w.knotB || v.knotB == w.knotA || v.knotB == w.knotB)
                continue;
            if (IntersectSegments2D(KnotCentre(v.knotA), KnotCentre(v.knotB), KnotCentre(w.knotA),
                                    KnotCentre(w.knotB), hit, m_tolerance))
                return true;
        }
    }
    return false;
}

bool cScene48::CrossesBorder() const
{
    Vec2 hit;
    // The modulo closes the outline: the side for k = 3 runs from corner 3 back to corner 0.
    for (const Vine& v : m_vines)
        for (int k = 0; k < 4; ++k)
            if (IntersectSegments2D(KnotCentre(v.knotA), KnotCentre(v.knotB), m_border[k], m_border[(k + 1) % 4], hit,
                                    m_tolerance))
                return true;
    return false;
}

// An empty graph does not count as untangled, otherwise a judgement made before BuildGraph would
// set the solved bit.
bool cScene48::IsUntangled() const { return !m_knots.empty() && !VinesCross() && !CrossesBorder(); }

// Derives the solution from the default layout by shifting the free knots and leaving the fixed
// ones where they are. The result has the form SaveLayout writes, so it can go straight into the
// record.
std::wstring cScene48::SolvedLayoutText()
{
    std::vector<Vec2> at;
    for (const std::wstring& part : SplitWideString(kDefaultLayout, L';')) {
        if (part.empty())
            continue;
        cPuzzleStateReader in(part);
        const float x = in.Float(-kLayoutLimit, kLayoutLimit, L',');
        const float y = in.Float(-kLayoutLimit, kLayoutLimit);
        // An unreadable part still takes a slot, because the index in this list stands for the
        // knot number.
        at.push_back(in.Finish() ? Vec2{x, y} : Vec2{0.0f, 0.0f});
    }
    for (const sKnotMove& move : kUntangling)
        if (move.number >= 1 && move.number <= static_cast<int>(at.size())) {
            Vec2& p = at[static_cast<std::size_t>(move.number - 1)];
            // The table gives centres and the text gives positions. Adding the difference works
            // for both, as a knot's size does not change between the two places.
            p = p + ToScenePoint(move.toX, move.toY) - ToScenePoint(move.fromX, move.fromY);
        }
    cPuzzleStateWriter out;
    for (const Vec2& p : at)
        out.Float(p.x, 4, L',').Float(p.y, 4, L';');
    return out.Get();
}

// Writes "x,y;" for each knot in number order. A knot without a component is written as zeros to
// keep its slot, so the parts after it still match their knots.
void cScene48::SaveLayout()
{
    cPlayerProfile* profile = CurrentProfile();
    if (!profile)
        return;
    cPuzzleStateWriter out;
    for (const Knot& knot : m_knots) {
        iGUIComponent* c = KnotComponent(knot.number);
        const Vec2 at = c ? *c->GetPosition() : Vec2{0.0f, 0.0f};
        out.Float(at.x, 4, L',').Float(at.y, 4, L';');
    }
    profile->GetSceneRecord(GetSceneNumber()).extrainfo = out.Get();
}

// An empty text, as in a record with no layout yet, means the default layout. Part i belongs to
// m_knots[i], and each part is read by itself, so one bad part does not stop the others.
void cScene48::LoadLayout()
{
    cPlayerProfile* profile = CurrentProfile();
    std::wstring text = profile ? profile->GetSceneRecord(GetSceneNumber()).extrainfo : std::wstring();
    if (text.empty())
        text = kDefaultLayout;
    const std::vector<std::wstring> parts = SplitWideString(text, L';');
    for (std::size_t i = 0; i < m_knots.size(); ++i) {
        // A missing, short or unreadable part leaves the knot where it is.
        if (i >= parts.size() || parts[i].size() <= 1)
            continue;
        cPuzzleStateReader in(parts[i]);
        const float x = in.Float(-kLayoutLimit, kLayoutLimit, L',');
        const float y = in.Float(-kLayoutLimit, kLayoutLimit);
        if (!in.Finish())
            continue;
        if (iGUIComponent* c = KnotComponent(m_knots[i].number))
            c->SetPosition({x, y});
    }
}

// --- Puzzle mode and view ---

void cScene48::SetBackTarget()
{
    PostLocationMode(SceneNumberToTravelEvent(kParentScene));
}

void cScene48::EnterPuzzleMode(const wchar_t* key, bool resetButton)
{
    PostEvent(EVT_SET_BACK_TARGET, 0.0f, SceneNumberToTravelEvent(kParentScene));
    cDataDrivenScene::EnterPuzzleMode(key, resetButton ? -1 : 0);
}

// Sets the spots from three facts: the solved bit, m_withering and whether the pendulum was found.
// Unsolved, the puzzle and pull areas work; solved, the pendulum can be taken; after that the
// passage opens. It has to run again whenever one of these changes.
void cScene48::UpdateView()
{
    if (!GetSceneBit(kBitSolved)) {
        EnableSpot(kGuid, kPendulumSpot, false);
        if (iGUIComponent* area = Component(kPuzzleArea)) {
            area->SetEnabled(true);
            area->SetClickEvent(kEvtPuzzleClick);
        }
        if (iGUIComponent* pull = Component(kPullArea)) {
            pull->SetEnabled(true);
            pull->SetPressEvent(kEvtPull);
        }
        SetScene35Mark(true);
        return;
    }
    EnableSpot(kGuid, kPuzzleArea, false);
    EnableSpot(kGuid, kPullArea, false);
    // While the graph withers its fades are still running, and hiding it now would cut them off.
    // kEvtWitherDone clears the flag and calls this method again.
    if (!m_withering) {
        cGUIMenu* group = Group();
        auto hide = [group](int id) {
            if (group && group->HasComponent(id))
                group->GetComponent(id)->SetVisible(false);
        };
        for (const Knot& knot : m_knots)
            hide(knot.component);
        for (const Vine& vine : m_vines) {
            hide(vine.component);
            for (const Leaf& leaf : vine.leaves)
                hide(leaf.component);
        }
    }
    if (!IsItemFound(kClockPendulum)) {
        SetSpot(kGuid, kPendulumSpot, kEvtTakePendulum, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kPendulumSpot, kPendulumX, kPendulumY);
        return;
    }
    EnableSpot(kGuid, kPendulumSpot, false);
    Show(kGuid, kPendulumPicture, false);
    // The mark on scene 35 stays until the pendulum is taken; solving alone does not remove it.
    SetScene35Mark(false);
    SetSpot(kGuid, kPassage, kEvtPassage, EVT_CURSOR_NORTH);
}

void cScene48::SetScene35Mark(bool on)
{
    SetSceneMapMark(kParentScene, kScene35WayOn, on);
}

// --- Events ---

void cScene48::OnStep(int k, void*, int)
{
    if (k == kStepClearIgnoreRects)
        ClearHudIgnoreRects();
}

void cScene48::OnSharedEvent(int eventId, void*, int param)
{
    switch (eventId) {
    case kEvtPickKnot:
        PickKnot(param);
        break;
    case kEvtKnotDown:
        PutKnotDown();
        break;
    case kEvtKnotFlewHome:
        // As a step of the scene, so that leaving cancels it with the visit.
        PostStep(kStepClearIgnoreRects, kIgnoreRectsDelay);
        break;
    case kEvtSolved:
        Solve();
        break;
    case kEvtEnableKnots:
        EnableKnots(true);
        break;
    case kEvtDisableKnots:
        EnableKnots(false);
        break;
    case kEvtTakePendulum:
        if (PuzzleLifecycle().HandOutOnce(kClockPendulum))
            CollectItem(Component(kClockPendulum));
        UpdateView();
        break;
    case kEvtWither:
        Wither();
        break;
    case kEvtPassage:
        PostEvent(SceneNumberToTravelEvent(36));
        break;
    case kEvtPull:
        Pull();
        break;
    case kEvtWitherDone:
        m_withering = false;
        UpdateView();
        break;
    case EVT_PUZZLE_SKIPPED:
        // A skip takes the same path as a solved drop. Solve does not look at the layout, so the
        // knots may still be tangled when they wither.
        PostEvent(kEvtSolved);
        break;
    case EVT_PUZZLE_RESET:
        // The record is written first because LoadLayout reads from it. The vines follow in the
        // next Update.
        if (cPlayerProfile* profile = CurrentProfile())
            profile->GetSceneRecord(GetSceneNumber()).extrainfo = kDefaultLayout;
        LoadLayout();
        break;
    default:
        break;
    }
}

void cScene48::PickKnot(int number)
{
    iGUIComponent* knot = KnotComponent(number);
    // A press that reaches the solved puzzle moves no knot.
    if (!knot || number < 1 || number > kKnotCount || !PuzzleLifecycle().TakesMove())
        return;
    RestartSound(kSoundPick);
    const Vec2 centre = knot->GetCentre();
    CursorDragInfo info;
    info.Reset();
    info.dragged = knot;
    // Keeps the knot from jumping to the pointer: with the centre at (0.50, 0.20) and the mouse at
    // (0.48, 0.17) the offset is (0.02, 0.03).
    info.grabOffset = centre - getMouseWorldPos();
    info.home = centre;
    info.endEvent = kEvtKnotDown;
    info.dropEvent = kEvtKnotDown;
    info.areaLowestY = kDragAreaLowestY;
    info.noFlyBack = true;
    info.flyBackEvent = kEvtKnotFlewHome;
    info.reserved2 = number; // the drag parameter: the knot
    info.owner = m_drag;
    BeginCursorDrag(&info);
    // Marks the drag as running, so that a skip, reset or leave during it reaches the cut handler
    // in DefinePuzzle.
    PuzzleLifecycle().Begin(m_dragRun);
    AddHudIgnoreRect(0, 0, 1280, 768);
}

// Ends the drag before anything is saved, then writes the layout and tests the same positions.
// Solving is posted as an event and not called, so it starts after this drop is finished.
void cScene48::PutKnotDown()
{
    PuzzleLifecycle().Done(m_dragRun);
    RestartSound(kSoundDrop);
    EndCursorDrag();
    PutKnotBack();
    SaveLayout();
    if (!GetSceneBit(kBitSolved) && !VinesCross() && !CrossesBorder())
        PostEvent(kEvtSolved);
    PostStep(kStepClearIgnoreRects, kIgnoreRectsDelay);
}

// The dragged knot back to its place in the drawing order, under the vines.
void cScene48::PutKnotBack()
{
    // Both callers have already ended the drag, so the helper must keep its info beyond that
    // point. Without a helper the number is 0 and nothing is reordered.
    const int number = m_drag ? m_drag->GetInfo().reserved2 : 0;
    if (number >= 1 && number <= kKnotCount) {
        if (cGUIMenu* group = Group())
            group->ReorderComponent(166 - number, kKnotsBefore, false);
    }
}

void cScene48::Solve()
{
    RestartSound(kSoundSolved);
    SetSceneBit(kBitSolved, true);
    PostEvent(kEvtDisableKnots);
    SetBackTarget();
    // Set before kEvtWither is posted, so an UpdateView that comes in between leaves the graph
    // visible for its fade.
    m_withering = true;
    PostEvent(kEvtWither);
}

void cScene48::EnableKnots(bool on)
{
    for (const Knot& knot : m_knots)
        if (iGUIComponent* c = KnotComponent(knot.number))
            c->SetEnabled(on && !knot.fixed);
}

void cScene48::Wither()
{
    m_opening = true;
    // Pulling and opening share this timer. If a pull is still under way, the reset makes the
    // opening start from zero, and AnimateGate looks at m_opening first.
    m_gateTimer.Reset();
    cGUIMenu* group = Group();
    if (!group)
        return;
    for (const Knot& knot : m_knots) {
        if (!group->HasComponent(knot.component))
            continue;
        cGUITransform* tween = group->GetComponent(knot.component)->GetTransform();
        if (!tween)
            continue;
        tween->Scale({1.0f, 1.0f}, {0.5f, 0.5f}, kWitherSeconds, -1, kWitherEasing, 0.0f);
        tween->Fade(1.0f, 0.0f, kWitherSeconds, -1, kWitherEasing, 0.0f, false);
    }
    auto fade = [group](int id) {
        if (!group->HasComponent(id))
            return;
        if (cGUITransform* tween = group->GetComponent(id)->GetTransform())
            tween->Fade(1.0f, 0.0f, kWitherSeconds, -1, kWitherEasing, 0.0f, false);
    };
    for (const Vine& vine : m_vines) {
        fade(vine.component);
        for (const Leaf& leaf : vine.leaves)
            fade(leaf.component);
    }
    PostEvent(kEvtWitherDone, kWitherDoneDelay, -1);
}

bool cScene48::MouseOverKnot() const
{
    const Vec2 mouse = getMouseWorldPos();
    // Fixed knots count as well. Pull uses this to ignore a press that lands on a knot, which is
    // meant for the knot and not the gate.
    for (const Knot& knot : m_knots)
        if (iGUIComponent* c = KnotComponent(knot.number); c && c->IsMouseOver(mouse.x, mouse.y))
            return true;
    return false;
}

void cScene48::Pull()
{
    if (m_pulling || GetSceneBit(kBitSolved) || MouseOverKnot())
        return;
    // Both tests run before a comment is chosen, since the pair decides it: hint3 for both faults,
    // hint1 for the border alone, hint2 for vines alone and no comment for neither.
    const bool border = CrossesBorder();
    const bool vines = VinesCross();
    if (border && vines)
        ShowComment(L"hint3");
    else if (border)
        ShowComment(L"hint1");
    else if (vines)
        ShowComment(L"hint2");
    RestartSound(kSoundPull);
    m_pulling = true;
    m_gateTimer.Reset();
}

// --- The gate's arms ---

void cScene48::MakeArm(Arm& arm, int endA, int endB, int vine, int direction, Arm* next)
{
    arm = Arm{};
    arm.endA = endA;
    arm.endB = endB;
    arm.vine = vine;
    arm.direction = direction;
    arm.next = next;
    const iGUIComponent* a = Component(endA);
    const iGUIComponent* b = Component(endB);
    iGUIComponent* v = Component(vine);
    if (a)
        arm.startA = *a->GetPosition();
    if (b)
        arm.startB = *b->GetPosition();
    if (v) {
        arm.vineCentre = v->GetCentre();
        arm.vineSize = *v->GetSize();
    }
    // Measured from where the ends stand now, so it has to happen before SetArmExtension moves
    // them. If both ends are missing it is 0, and UpdateArmVisual then leaves the arm alone.
    arm.restLength = Distance(arm.startA, arm.startB);
}

void cScene48::SetArmExtension(Arm& arm, float x)
{
    // An x of 0 means as short as allowed, not a length of zero.
    const float e = Clamp(x, kMinExtension, 1.0f);
    const float length = arm.restLength * e;
    iGUIComponent* a = Component(arm.endA);
    iGUIComponent* b = Component(arm.endB);
    if (!a || !b)
        return;
    // End A is the anchor and B moves along x: with a rest length of 0.4 and e = 0.5, B lands 0.2
    // to the right of A. The next arm's A is set 20 pixels beyond B before that arm is sized,
    // because it is the anchor there.
    if (arm.direction == 1) {
        const Vec2 anchor = *a->GetPosition();
        b->SetPosition({anchor.x + length, anchor.y});
        if (arm.next) {
            if (iGUIComponent* nextA = Component(arm.next->endA))
                nextA->SetPosition({b->GetPosition()->x + PixelsX(20.0f), b->GetPosition()->y});
            SetArmExtension(*arm.next, e);
        }
        return;
    }
    // The mirror case: B stays, A moves to the left and the next arm hangs on by its B end.
    const Vec2 anchor = *b->GetPosition();
    a->SetPosition({anchor.x - length, anchor.y});
    if (arm.next) {
        if (iGUIComponent* nextB = Component(arm.next->endB))
            nextB->SetPosition({a->GetPosition()->x - PixelsX(20.0f), a->GetPosition()->y});
        SetArmExtension(*arm.next, e);
    }
}

void cScene48::UpdateArmVisual(const Arm& arm)
{
    const iGUIComponent* a = Component(arm.endA);
    const iGUIComponent* b = Component(arm.endB);
    iGUIComponent* vine = Component(arm.vine);
    // The rest length is the divisor below, so an arm that was not measured must stop here.
    if (!a || !b || !vine || arm.restLength <= 0.0f)
        return;
    const float d = Distance(*a->GetPosition(), *b->GetPosition());
    // Half the distance is added to A's x, which relies on A being the left end; SetArmExtension
    // keeps it so for both directions.
    vine->SetCentre({a->GetPosition()->x + d / 2.0f + PixelsX(15.0f), arm.vineCentre.y});
    vine->SetSizeKeepCentre({arm.vineSize.x * d / arm.restLength, arm.vineSize.y});
}

void cScene48::InitArms(bool solved)
{
    m_opening = false;
    m_pulling = false;
    // All arms are measured before the next loop moves any, because extending arm 0 or 3 also
    // shifts the arm it carries.
    for (int i = 0; i < kArmCount; ++i) {
        const sArmRow& row = kArmRows[i];
        MakeArm(m_arms[i], row.endA, row.endB, row.vine, row.direction, row.next >= 0 ? &m_arms[row.next] : nullptr);
    }
    for (Arm& arm : m_arms)
        SetArmExtension(arm, 1.0f);
    if (!solved)
        return;
    SetArmExtension(m_arms[0], 0.0f);
    SetArmExtension(m_arms[3], 0.0f);
    for (const Arm& arm : m_arms)
        UpdateArmVisual(arm);
}

void cScene48::AnimateGate()
{
    float a = 0.0f;
    if (m_opening) {
        m_gateTimer.Update();
        // Runs from 1 down to 0 over kOpenSeconds; halfway through it is 0.5.
        a = (kOpenSeconds - m_gateTimer.GetElapsed()) / kOpenSeconds;
    } else if (m_pulling) {
        m_gateTimer.Update();
        // A pull shortens the arms by a sixth at most when PingPong peaks at 1: a goes from 1 to
        // about 0.83 and back.
        a = 1.0f - PingPong(m_gateTimer.GetElapsed() / kPullSeconds) / 6.0f;
    } else {
        return;
    }
    // The last frame can overshoot kOpenSeconds and make a negative, so it is clamped before
    // smoothing.
    const float c = SmoothStep01(Clamp(a, 0.0f, 1.0f));
    SetArmExtension(m_arms[0], c);
    SetArmExtension(m_arms[3], c);
    for (const Arm& arm : m_arms)
        UpdateArmVisual(arm);
    // The flag falls after the arms were set for this frame, so the frame that passes the end
    // still puts the gate in its final, fully drawn-in position.
    if (m_opening) {
        if (m_gateTimer.GetElapsed() >= kOpenSeconds)
            m_opening = false;
    } else if (m_gateTimer.GetElapsed() >= kPullSeconds) {
        m_pulling = false;
    }
}
