/*
 * Runs a pond puzzle in which the player drags a fishing line down until it catches the clock
 * hand, while fish that touch the float knock the line back up. Init builds the windows, Start
 * looks them up by number and sets the looping animations going, Update moves what follows the
 * leaves and the line, and OnStep advances the timed chains by private events. The saved bit
 * kBitCaught decides whether the puzzle is still open. While it is, m_dragging says the mouse
 * holds the line and m_busy says the line is being thrown or pushed back.
 */
#include "game/scenes/scene71/cScene71.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cSceneRecord.h"

#include <cmath>
#include <iterator>
#include <string>

using S = cScene71;

namespace {

constexpr int kLinear = 2;
constexpr int kGotoTemple = 110118;
// Given as the duration of tweens that should outlast any visit; 100000 seconds is more than 27
// hours.
constexpr float kForever = 100000.0f;
constexpr const wchar_t* kMistTexture = L"data/ui/smoke32.dds";
// Leaf shadows and frog overlays (first) against their leaves (second).
constexpr int kOnLeaf[4][2] = {{112, 114}, {113, 115}, {116, 115}, {117, 115}};

Vec2 Px(int x, int y)
{
    return pixelToWorld(x, y);
}

// The window is the number the builder gave the mesh, so a row is tied to the order of the calls
// in BuildPond.
struct sRippleRow {
    int window;
    float x, y, frequency, speed, amplitude;
};
// Distance scale 10 and border 1 for all.
constexpr sRippleRow kRipples[7] = {
    {107, -0.3075f, -0.2458f, 984.0f, 7.0f, 1.0f},     {110, 0.0f, 0.0f, 1000.0f, 8.0f, 0.7f},
    {111, -0.5736f, 0.0504f, 5000.0f, 8.45f, 0.45f},   {112, -0.3075f, -0.2458f, 984.0f, 7.0f, 1.0f},
    {113, -0.3075f, -0.2458f, 984.0f, 7.0f, 1.0f},     {121, 0.3436f, -0.1391f, 1000.0f, 7.95f, 0.45f},
    {122, -0.8127f, -0.1767f, 5000.0f, 8.25f, 0.2f},
};

// Bubble i of a row gets the id firstId + i. The first ids lie 50 apart, so a row must stay below
// 50 bubbles to keep out of the next one's range.
struct sBubbleRow {
    float x, y;
    int count, firstId, mod, add;
    float scale;
    int riseMin, riseMax;
    float speed;
};
// Texture index: i mod `mod` + `add` (mod 0: i + add).
constexpr sBubbleRow kBubbleRows[] = {
    {-0.5044f, -0.0338f, 3, 6850, 3, 2, 0.75f, 130, 210, 7.5f}, {-0.2338f, -0.1376f, 5, 6900, 5, 0, 0.4f, 230, 310, 9.5f},
    {0.0008f, 0.0699f, 4, 6950, 3, 1, 0.55f, 90, 130, 6.5f},    {0.9209f, -0.1917f, 2, 7000, 0, 1, 0.95f, 210, 290, 9.5f},
    {0.4924f, 0.0218f, 3, 7050, 5, 0, 0.65f, 150, 230, 8.5f},   {0.1045f, 0.0173f, 3, 6800, 3, 0, 0.45f, 100, 150, 5.0f},
    {-0.6909f, -0.0895f, 5, 7100, 5, 0, 0.45f, 100, 150, 7.5f}, {-0.8968f, -0.115f, 3, 7150, 2, 2, 0.85f, 200, 250, 10.5f},
    {0.2383f, 0.0474f, 4, 7200, 3, 1, 0.65f, 100, 200, 7.5f},   {0.7209f, 0.0308f, 3, 7250, 3, 2, 0.55f, 150, 200, 6.5f},
    {-0.318f, 0.1195f, 4, 7300, 3, 1, 0.45f, 50, 100, 5.5f},
};

// The corner counts, 6 here and 8 below, are repeated by hand in BuildMist and must change
// together with the points.
constexpr Vec2 kMistPolygon1[] = {{-0.95f, 0.1f},  {-0.5f, 0.16f}, {0.0f, 0.12f},
                                  {0.0f, -0.05f}, {-0.5f, -0.1f}, {-0.95f, -0.05f}};
constexpr Vec2 kMistPolygon2[] = {{-0.2f, 0.15f}, {0.2f, 0.18f},  {0.6f, 0.14f},  {0.95f, 0.1f},
                                  {0.95f, -0.1f}, {0.6f, -0.15f}, {0.2f, -0.12f}, {-0.2f, -0.08f}};

// The target is an absolute position, not a distance; the move starts from wherever the window
// stands now. Without a transform nothing moves and the event that should follow is not requested.
void MoveBy(iGUIComponent* w, const Vec2& to, float seconds, int eventId, int easing)
{
    if (cGUITransform* t = TransformOf(w))
        t->Move(*w->GetPosition(), to, seconds, eventId, easing, false, 0.0f);
}

// Asks for an existing transform only, so that the question itself does not create one.
bool TweensRun(iGUIComponent* w)
{
    cGUITransform* t = w ? w->GetTransformIfMade() : nullptr;
    return t && t->IsRunning();
}

// Caught: the hand is out of the pond and the cover takes no clicks.
constexpr sRestore kRestore[] = {
    {S::kBitCaught, S::kPond, S::kClockHand, 0},
    {S::kBitCaught, S::kPond, S::kCover, -1, 0},
};

} // namespace

// The schools receive full event ids for their five steps. These come back through OnStep, which
// passes them on to m_schools. The rest sets up what a release resets and how the puzzle counts as
// solved, cut short or played for the player.
cScene71::cScene71()
    : cHandBuiltScene(71, L"data/scene71/"),
      m_schools({ScenePrivateEvent(71, kNewSchool), ScenePrivateEvent(71, kNextSchool),
                 ScenePrivateEvent(71, kCarrierBack), ScenePrivateEvent(71, kFishBack),
                 ScenePrivateEvent(71, kFishDone)})
{
    SetFootstepSurface(0);
    // These point to things made for one visit, so they must not survive the release of the scene.
    ResetOnRelease(m_ripples);
    ResetOnRelease(m_bubbles);
    ResetOnRelease(m_leaves[0]);
    ResetOnRelease(m_leaves[1]);
    ResetOnRelease(m_line);
    ResetOnRelease(m_float);
    ResetOnRelease(m_flash);
    ResetOnRelease(m_builder);
    ResetOnRelease(m_dragging);
    ResetOnRelease(m_busy);
    SetRestoreRows(kRestore);
    // The schools hand their carriers back while the windows stand and forget them once the
    // group is gone.
    EndOnRelease(m_schools, &cScene71Schools::ReturnAll, eVisitEnd::kFirst);
    EndOnRelease(m_schools, &cScene71Schools::Clear, eVisitEnd::kAfterGroups);
    // Caught, the puzzle takes no press on the line and no skip: the catch hands the clock hand out.
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitCaught); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        if (m_line)
            out.push_back(m_line);
    });
    puzzle.SetMoveSteps({kLinePressed});
    // The line dragged below the catch is caught on the next frame; leaving in between, it is
    // caught then.
    puzzle.SetJudgement([this] { return m_line && m_line->GetPosition()->y < kCatchY; }, [this] {
        // The same saved result as Caught, but with no sound or animation, because the player is
        // already leaving.
        SetBit(kBitCaught);
        SetPondInterest(false);
        HandOutClockHand();
    });
    // The catch pulls the clock hand out before it reaches the bag: leaving, it lands there at once.
    m_catchRun = puzzle.DefineRun({{kCatchStart, kCatchSwing, kCatchPull, kCatchEnd}, cPuzzleLifecycle::eEnding::kFinish,
                                   [this](ePuzzleCut) { HandOutClockHand(); },
                                   static_cast<unsigned>(ePuzzleCut::kLeave)});
    // The line grabbed and pulled down below the catch.
    puzzle.SetSolvingMove(nullptr, [this] {
        if (!m_line)
            return false;
        // Solving takes two rounds. The first presses the line and reports false; once
        // kLinePressed has set m_dragging, the next round can move it.
        if (!m_dragging) {
            cPuzzleLifecycle::PostPress(m_line);
            return false;
        }
        // The catch needs a height strictly below kCatchY, hence the extra 0.01. Update then
        // notices it as it would a real drag.
        m_line->SetPosition({m_line->GetPosition()->x, kCatchY - 0.01f});
        return true;
    });
}

// Reached from the end of the catch, from a catch cut short by leaving, from the leaving judgement
// and from Start on a solved pond. HandOutOnce lets just one of them collect the hand.
void cScene71::HandOutClockHand()
{
    if (PuzzleLifecycle().HandOutOnce(kClockHand))
        CollectItem(Component(kPond, kClockHand), -1);
}

void cScene71::Init()
{
    // The sound ids from grab to hooked must stay consecutive, and each is also its file name.
    for (int id = kGrabSound; id <= kHookedSound; ++id)
        LoadSoundPath((L"data/Scene71/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    AddSceneGroup(kPond);
    BuildPond();
}

// The builder numbers windows from 100 in the order of the calls, leaving out the clock hand,
// which has its own id. So water.png is 107, the leaves 114 and 115, the frog 116 and 117, and
// ca_shadow.png 123. The ripple table, kOnLeaf, Start, Update and OnStep rely on these numbers; a
// new picture in the middle shifts all that come after it.
void cScene71::BuildPond()
{
    cSceneBuilder* b = MakeBuilder(kPond, 100, 0);
    m_builder = b;
    if (!b)
        return;
    b->AddImage(L"back_a.jpg", Px(-128, 0));
    b->AddImage(L"back_b.jpg", Px(896, 0));
    if (cWindow* hand = b->AddPickUp({kClockHand, L"clock_arrow.png", Px(375, 475), EVT_COLLECT_ITEM})) {
        // The hand lies in view but takes no click, since the line has to fetch it.
        hand->SetEnabled(false);
        hand->SetFilter(kLinear);
    }
    SharedSceneTexture(GetTextures(), L"data/Inventory/clock_hand_1_big.png");
    b->AddImage(L"ca_mask.png", Px(395, 491));
    b->StartSparkleAt(&m_sparkle, -0.1722f, -0.3451f, kCover);
    b->AddImage(L"ca_mask_sec.png", Px(177, 545));
    b->AddBlendedImageSized(L"light_1.jpg", Px(-128, 0), 1280, 768);
    // The same light is added twice on purpose: as 105 and 106 the copies turn differently in
    // Start and fade in turn with 104 in LightCycle.
    b->AddBlendedImageSized(L"light_2.jpg", Px(135, 150), 1017, 436);
    b->AddBlendedImageSized(L"light_2.jpg", Px(135, 150), 1017, 436);
    b->AddMesh(L"water.png", {-1.029f, 0.6022f}, 1393, 256, 32);
    b->AddImage(L"flower_1.png", Px(772, 3));
    b->AddImage(L"flower_2.png", Px(309, -57));
    // A braced list is evaluated from left to right, so the two meshes reliably become 110 and
    // 111.
    for (cMesh* shine : {b->AddMesh(L"light_water_shine_1.jpg", Px(-106, 0), 409, 65, 8),
                         b->AddMesh(L"light_water_shine_2.jpg", Px(-128, 0), 497, 132, 8)})
        if (shine)
            ApplyRenderStates(*shine, kRenderAddedClamped);
    b->AddMesh(L"floating_leaf_1_shadow.png", {0.2413f, 0.5495f}, 358, 78, 8);
    b->AddMesh(L"floating_leaf_2_shadow.png", Px(-166, 82), 512, 128, 8);
    SetLinearFilter(b->AddImage(L"floating_leaf_1.png", Px(586, -14)));
    SetLinearFilter(b->AddImage(L"floating_leaf_2.png", Px(-158, -19)));
    // The picture starts transparent and is pulsed by kThroatOn and kThroatOff. Its click sends
    // the shared event kFrogClick, which is why OnSharedEvent answers it and not OnStep.
    if (cWindow* throat = b->AddImage(L"frog_body.png", Px(20, -6))) {
        throat->SetAlpha(0.0f);
        SetHitQuadOf(throat, {-0.9254f, 0.5736f}, {-0.9254f, 0.3225f}, {-0.4037f, 0.3225f}, {-0.4037f, 0.5736f},
                     false);
        throat->SetClickEvent(kFrogClick);
    }
    SetAlphaOf(b->AddImage(L"frog_eyes.png", Px(167, 51)), 0.0f);

    const Vec2 polygons[2][4] = {
        {{0.5318f, 0.5855f}, {0.5544f, 0.5311f}, {0.7856f, 0.5396f}, {0.733f, 0.5916f}},
        {{-0.7149f, 0.4127f}, {-0.7149f, 0.3936f}, {-0.5857f, 0.4071f}, {-0.5857f, 0.4558f}},
    };
    // Each Leaf wanders inside its polygon with an empty texture and serves as an invisible guide.
    // Ids 1114 and 1115 belong to the visible leaves 114 and 115, which Update places on them.
    for (int i = 0; i < 2; ++i) {
        Leaf& leaf = MakeForVisit<Leaf>();
        m_leaves[i] = &leaf;
        leaf.Reset().SetGroup(GetGroupId(kPond)).SetId(1114 + i).SetUserValue(0).CreateWindow(&GetNullTexture()).SetScale(
            1.0f);
        leaf.SetPolygon(polygons[i][0], polygons[i][1], polygons[i][2], polygons[i][3]);
        leaf.PlaceRandomly()
            .SetTurnAngle(45.0f)
            .SetTurnStep(10.0f)
            .SetStepLength(11.0f)
            .SetMoveDuration(i == 0 ? 6.0f : 5.0f)
            .SetFixedOrientation(true)
            .SetPathPointCount(4)
            .Move();
    }

    const float h60 = pixelSizeToWorld(0, 60).y;
    if (cWindow* line = b->AddImage(L"hook.png", Px(626, -612 + 60))) {
        line->SetFilter(kLinear);
        line->SetPressEvent(GetPrivateEvent(kLinePressed));
        line->SetHoverEvent(EVT_CURSOR_HAND);
        line->SetDragOverEvent(EVT_CURSOR_GRAB);
        SetHitQuadOf(line, {0.1767f, 0.8676f + h60}, {0.1496f, 0.1511f + h60}, {0.2353f, 0.1511f + h60},
                     {0.2308f, 0.8706f + h60}, true);
    }
    // The float hangs at a fixed offset from the line. Update repeats the same 46 and 807, so the
    // two places must agree or the float jumps on the first frame.
    const Vec2 floatOffset = pixelSizeToWorld(46, 807);
    const Vec2 lineAt = Px(626, -552);
    SetLinearFilter(b->AddImage(L"bubble_yellow.png", {lineAt.x - floatOffset.x, lineAt.y - floatOffset.y}));
    // The red picture lies exactly over the yellow one and stays transparent until Jerk flashes
    // it.
    if (cWindow* flash = b->AddImage(L"bubble_red.png", {lineAt.x - floatOffset.x, lineAt.y - floatOffset.y}))
        flash->SetAlpha(0.0f);
    for (cMesh* shine : {b->AddMesh(L"light_water_shine_3.jpg", Px(606, 295), 546, 211, 8),
                         b->AddMesh(L"light_water_shine_4.jpg", Px(-122, 389), 507, 261, 8)})
        if (shine) {
            ApplyRenderStates(*shine, kRenderAddedClamped);
            shine->SetAlpha(0.4f);
        }
    b->AddImageSized(L"ca_shadow.png", {-0.2082f, -0.2143f}, 82, 144);

    // Fish and carriers of an earlier visit are forgotten before new ones are added. The new ones
    // wait 2048 pixels off, out of sight, until a school needs them.
    m_schools.Clear();
    const Vec2 away = pixelSizeToWorld(2048, 2048);
    for (int i = 0; i < cScene71Schools::kFishPerPool; ++i)
        m_schools.AddFish(b->AddImage(L"fish_to_left_type_2.png", away), false);
    // The flag tells the two pools apart: false for fish drawn facing left, true for those facing
    // right.
    for (int i = 0; i < cScene71Schools::kFishPerPool; ++i)
        m_schools.AddFish(b->AddImage(L"fish_to_right_type_3.png", away), true);
    b->AddBlendedImageSized(L"light_4.jpg", {-0.7916f, 0.6056f}, 1166, 603);
    // Carriers are fully transparent hotlinks with consecutive ids from kFirstCarrier.
    if (cGUIManager* gui = cGUIManager::Instance())
        for (int i = 0; i < cScene71Schools::kCarriers; ++i)
            if (cHotlink* carrier = gui->AddHotlink(GetGroupId(kPond))) {
                carrier->Init(0, cScene71Schools::kFirstCarrier + i, away, {0.1f, 0.1f});
                carrier->SetAlpha(0.0f);
                m_schools.AddCarrier(carrier);
            }

    // This has to follow the AddMesh calls, since the meshes are found by number. m_ripples needs
    // room for every row of kRipples.
    for (size_t i = 0; i < std::size(kRipples); ++i) {
        const sRippleRow& r = kRipples[i];
        m_ripples[i] = &MakeForVisit<cMeshRipple>();
        iGUIComponent* mesh = Component(kPond, r.window);
        m_ripples[i]->Init(mesh ? mesh->AsMesh() : nullptr, r.x, r.y, r.frequency, r.speed, r.amplitude, 10.0f, 1);
    }
    BuildBubbles();
    BuildMist();
}

// Creates the bubbles row by row until the table or m_bubbles runs out, sharing five textures
// among them.
void cScene71::BuildBubbles()
{
    cTexture* textures[5] = {};
    for (int i = 0; i < 5; ++i)
        textures[i] = SharedSceneTexture(GetTextures(), (L"data/Scene71/bubble_" + std::to_wstring(i) + L".png").c_str());
    size_t n = 0;
    for (const sBubbleRow& r : kBubbleRows)
        for (int i = 0; i < r.count && n < m_bubbles.size(); ++i) {
            // The first row has mod 3 and add 2, so its three bubbles use textures 2, 3 and 4.
            // With mod 0 and add 1, two bubbles use 1 and 2. The result must stay below 5, the
            // size of the texture array.
            const int index = (r.mod > 0 ? i % r.mod : i) + r.add;
            cVFXBubble& bubble = MakeForVisit<cVFXBubble>();
            m_bubbles[n++] = &bubble;
            bubble.SetPosition(r.x, r.y).SetRiseDistance(r.riseMin, r.riseMax).SetSpeed(r.speed);
            bubble.Init(GetGroupId(kPond), r.firstId + i, textures[index], r.scale);
            bubble.Rise(false);
        }
}

// Two emitters spread faint mist over the water, each spawning inside its own polygon. The points
// are added before Start so that the first puffs already keep to it.
void cScene71::BuildMist()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    cTexture* texture = SharedSceneTexture(GetTextures(), kMistTexture);
    const struct {
        int id;
        float alpha;
        const Vec2* polygon;
        int corners;
        Vec2 centre;
    } rows[2] = {{11001, 0.15f, kMistPolygon1, 6, {-0.5f, 0.03f}}, {11002, 0.12f, kMistPolygon2, 8, {0.4f, 0.03f}}};
    for (const auto& r : rows) {
        cEmitter* e = gui->AddEmitter(GetGroupId(kPond));
        if (!e)
            continue;
        e->Init(0, r.id, {1.0f, 0.3f}, r.centre, texture, {6.0f, 9.0f}, {0.2f, 0.3f}, {0.4f, 0.5f},
                {0.005f, -0.002f}, {0.015f, 0.002f}, {0.3f, 0.7f}, 1.0f, 2, 2, 0, {255.0f, 255.0f},
                {255.0f, 255.0f}, {255.0f, 255.0f}, 64);
        e->SetFilter(kLinear);
        for (int i = 0; i < r.corners; ++i)
            e->AddSpawnPolygonPoint(r.polygon[i]);
        e->SetAlpha(r.alpha);
        e->Start();
    }
}

// Sets or removes the pond's mark on the temple's map entry: on when an unsolved visit starts, off
// as soon as the catch is saved.
void cScene71::SetPondInterest(bool on)
{
    SetSceneMapMark(kTempleScene, kPondInterest, on);
}

// A solved pond hands out the clock hand if that is still due, shows itself and leaves on the next
// frame. Otherwise the puzzle mode, the animations and the fish are started, and the line is
// looked up last.
void cScene71::Start()
{
    iGUIComponent* hand = Component(kPond, kClockHand);
    const bool caught = GetBit(kBitCaught);
    RestoreFromRecord();
    if (caught) {
        HandOutClockHand();
        PostStepNextFrame(kBack);
    }
    PlaySoundSet(MainSoundSet(105084));
    ShowSceneGroup(kPond);
    PostBackTarget(GetPrivateEvent(kBack));
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kTempleScene);
    // m_line is not looked up on this path, so Update stops after the leaves and ripples.
    if (caught)
        return;

    EnterPuzzleMode(L"help", 0);
    m_dragging = false;
    const struct {
        int id;
        Vec2 pivot;
        float from, to;
        int easing;
    } turns[4] = {{kRay, {-0.0459f, 0.5751f}, -0.05f, 0.05f, 101},
                  {104, {-0.0594f, 0.5465f}, 0.03f, -0.04f, 102},
                  {105, {0.0f, 0.0f}, 0.03f, 0.0f, 101},
                  {106, {0.0f, 0.0f}, -0.07f, -0.04f, 102}};
    for (const auto& t : turns)
        if (cGUITransform* tr = TransformOf(Component(kPond, t.id)))
            tr->RotateAboutPivot(t.pivot, t.from, t.to, kForever, -1, t.easing, 0.0f);

    // Remembers how far each overlay lies from its leaf before anything drifts. With a leaf at
    // 0.30 and its shadow at 0.25 the offset is 0.05; when the leaf reaches 0.40, Update puts the
    // shadow at 0.35. kOnLeaf needs a row for each offset.
    for (size_t i = 0; i < m_offsets.size(); ++i)
        if (const auto [w, leaf] = OverlayOnLeaf(i); w && leaf) {
            const Vec2 a = leaf->GetCentre();
            const Vec2 c = w->GetCentre();
            m_offsets[i] = {a.x - c.x, a.y - c.y};
        }

    PostStep(kLightCycle, 0.0f, 104);
    PostStep(kRayDrift);
    m_busy = false;
    SetPondInterest(true);
    PostStep(kIdleBob);
    // The first blink comes after 3 to 5 seconds.
    PostStep(kBlinkOn, 4.0f + randomFloat(-1.0f, 1.0f));
    PostStep(kThroatOn);

    for (int lane = 0; lane < cScene71Schools::kLanes; ++lane) {
        m_schools.FillLane(lane);
        m_schools.NewSchool(lane);
    }

    const Vec2 pivot{-0.1015f, -0.3481f};
    iGUIComponent* shadow = Component(kPond, 123);
    // Hand and shadow turn by the same 1.2 radians, about 69 degrees, around one pivot, so they
    // stay together. kCatchPull uses the same angle for its direction.
    for (iGUIComponent* w : {hand, shadow})
        if (w)
            w->SetRotationAboutPivot(1.2f, pivot);
    if (hand) {
        const Vec2 shift = pixelSizeToWorld(10, 35);
        hand->SetPosition({hand->GetPosition()->x - shift.x, hand->GetPosition()->y + shift.y});
    }

    m_line = Component(kPond, kLine);
    m_float = Component(kPond, kFloat);
    m_flash = Component(kPond, kFlash);
    // The negative sign matters: it makes FishTouch step from the float towards the fish instead
    // of away from it.
    m_touchDistance = pixelSizeToWorld(-29, 0).x;
    FadeComponent(m_float, -1.0f, 0.5f, kForever, -1, 102);
}

// Either half may be null, so callers check both before using the pair.
std::pair<iGUIComponent*, iGUIComponent*> cScene71::OverlayOnLeaf(size_t i)
{
    return {Component(kPond, kOnLeaf[i][0]), Component(kPond, kOnLeaf[i][1])};
}

// The order matters within a frame: leaves take their guides' places first, then the overlays
// follow the leaves, and the float follows the line once the line has moved. Done the other way
// round, the followers would trail by a frame.
void cScene71::Update()
{
    for (int i = 0; i < 2; ++i) {
        iGUIComponent* leaf = Component(kPond, 114 + i);
        cWindow* creature = m_leaves[i] ? m_leaves[i]->GetWindow() : nullptr;
        if (leaf && creature)
            leaf->SetCentre(creature->GetCentre());
    }
    for (size_t i = 0; i < m_offsets.size(); ++i)
        if (const auto [w, leaf] = OverlayOnLeaf(i); w && leaf) {
            const Vec2 a = leaf->GetCentre();
            w->SetCentre({a.x - m_offsets[i].x, a.y - m_offsets[i].y});
        }
    for (cMeshRipple* r : m_ripples)
        if (r)
            r->UpdateLongWave();
    if (!m_line)
        return;

    const bool caught = GetBit(kBitCaught);
    if (!caught) {
        // The catch is tested before the drag, so a line already low enough is caught and no
        // longer follows the mouse.
        if (m_line->GetPosition()->y < kCatchY) {
            Caught();
        } else if (m_dragging) {
            DragWindowWithMouse(1, m_line, m_dragOffset.x, m_dragOffset.y);
            const Vec2 mouse = getMouseWorldPos();
            const Vec2 at = *m_line->GetPosition();
            // The sides are judged by the mouse, the top by the line itself. PushBack ends the
            // drag, so the player has to grab the line again.
            if (mouse.x < -kSideLimit) {
                RestartSound(kReleaseSound);
                PushBack({-0.65f, at.y});
            } else if (mouse.x > kSideLimit) {
                PushBack({0.65f, at.y});
                RestartSound(kReleaseSound);
            } else if (at.y > kTopLimit) {
                PushBack({at.x, 1.721f});
                RestartSound(kReleaseSound);
            }
        }
    }
    if (m_float) {
        const Vec2 offset = pixelSizeToWorld(46, 807);
        const Vec2 at = *m_line->GetPosition();
        m_float->SetPosition({at.x - offset.x, at.y - offset.y});
        if (m_flash)
            m_flash->SetPosition(*m_float->GetPosition());
    }
    // The bit is read afresh because Caught may have set it a few lines above; the earlier copy
    // would still let a fish knock the hooked line away.
    if (!GetBit(kBitCaught))
        FishTouch();
}

// Tests one point per fish, on the edge of the float facing that fish. For a fish straight to the
// left theta is 0, so the point lies 29 pixels left of the float's centre. The cosine passed to
// Jerk is then 1, which throws the line to the right, away from the fish.
void cScene71::FishTouch()
{
    if (!m_float)
        return;
    const Vec2 f = m_float->GetCentre();
    for (iGUIComponent* fish : m_schools.ActiveFish()) {
        const Vec2 c = fish->GetCentre();
        const float theta = std::atan2(f.y - c.y, f.x - c.x);
        const Vec2 p{f.x + m_touchDistance * std::cos(theta), f.y + m_touchDistance * std::sin(theta)};
        // A touch while the line already jumps starts nothing, so the sound does not stutter.
        if (!m_busy && fish->HitTestPixel(p.x, p.y)) {
            Jerk(std::cos(theta));
            RestartSound(kHitSound);
            return;
        }
    }
}

// Saving the bit first keeps Update from catching again on the next frame, as the line is still
// below kCatchY. The run is begun before its first step is posted, so leaving at any later moment
// still hands out the clock hand.
void cScene71::Caught()
{
    RestartSound(kHookedSound);
    SetBit(kBitCaught);
    SetPondInterest(false);
    // Solved, the line takes no press while the catch runs.
    if (m_line)
        m_line->SetEnabled(false);
    PuzzleLifecycle().Begin(m_catchRun);
    PostStep(kCatchStart);
}

// Throws the line up by 0.25 in 0.4 seconds and sideways by at most 0.0625, depending on c. The
// line stays disabled and busy until kMoveDone, so neither a grab nor a second touch can interrupt
// it.
void cScene71::Jerk(float c)
{
    if (m_busy || !m_line)
        return;
    m_busy = true;
    m_dragging = false;
    m_line->SetEnabled(false);
    const float s = 0.25f * c * 0.25f;
    const Vec2 p = *m_line->GetPosition();
    if (cGUITransform* t = TransformOf(m_line))
        t->MoveAlongBezier(p, {p.x + s, p.y}, {p.x + s, p.y}, {p.x + s, p.y + 0.25f}, 0.4f,
                           GetPrivateEvent(kMoveDone), 104, false, 0.0f);
    FadeComponent(m_flash, 0.0f, 1.0f, 0.4f, -1, 125);
}

// Works like Jerk but slides to a given point. It takes 4 seconds per world unit, adding both
// directions: from x -0.9 to -0.65 at the same height is 0.25, so one second.
void cScene71::PushBack(const Vec2& target)
{
    if (m_busy || !m_line)
        return;
    m_busy = true;
    m_dragging = false;
    m_line->SetEnabled(false);
    const Vec2 p = *m_line->GetPosition();
    MoveBy(m_line, target, 4.0f * (std::fabs(target.x - p.x) + std::fabs(target.y - p.y)),
           GetPrivateEvent(kMoveDone), 104);
}

// Fades g out and h in, then repeats with the next light 1.5 seconds later. From 104 the fades out
// go 104, 106, 105 and the fades in 105, 104, 106. A light thus starts to fade out 3 seconds after
// it began to appear, just when it is fully lit.
void cScene71::LightCycle(int g)
{
    int h = 105;
    int next = 105;
    if (g == 104) {
        h = 105;
        next = 106;
    } else if (g == 105) {
        h = 106;
        next = 104;
    } else if (g == 106) {
        h = 104;
        next = 105;
    } else {
        return;
    }
    FadeComponent(Component(kPond, h), -1.0f, 1.0f, 3.0f, -1, 113);
    FadeComponent(Component(kPond, g), -1.0f, 0.0f, 4.5f, -1, 113);
    PostStep(kLightCycle, 1.5f, next);
}

void cScene71::OnBack()
{
    PostStep(kBack, 0.7f);
}

void cScene71::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    // Skipping saves the result at once and jumps to the last catch step, leaving out the swing
    // and the pull.
    case EVT_PUZZLE_SKIPPED:
        SetBit(kBitCaught);
        DisableComponent(Component(kPond, kCover));
        SetPondInterest(false);
        if (m_line)
            m_line->SetEnabled(false);
        HideComponent(m_float);
        PostStep(kCatchEnd);
        break;
    case EVT_MOUSE_LEFT_UP:
        if (m_dragging) {
            m_dragging = false;
            PostStep(kLineReturn);
            // The hooked sound is not covered by the release sound when the button comes up just
            // after the catch.
            if (!cSoundEngine::Instance().IsSfxPlaying(kHookedSound))
                RestartSound(kReleaseSound);
        }
        break;
    case kFrogClick:
        RestartSound(kFrogSound);
        break;
    default:
        break;
    }
}

// Private events of the scene arrive here. Looping steps post themselves again, while the catch
// steps name the next one as the event at the end of their move.
void cScene71::OnStep(int k, void* data, int param)
{
    iGUIComponent* hand = Component(kPond, kClockHand);
    switch (k) {
    case kBack:
        PostEvent(kGotoTemple);
        break;
    case kLinePressed:
        if (!m_line)
            break;
        RestartSound(kGrabSound);
        m_dragging = true;
        // A bob or a return still running would pull against the mouse, so it is stopped first.
        if (cGUITransform* t = m_line->GetTransformIfMade())
            t->StopAll();
        {
            // Keeping the distance from the mouse to the line's centre stops the line from jumping
            // to the cursor when grabbed.
            const Vec2 c = m_line->GetCentre();
            const Vec2 mouse = getMouseWorldPos();
            m_dragOffset = {c.x - mouse.x, c.y - mouse.y};
        }
        break;
    case kMoveDone:
        if (m_line)
            m_line->SetEnabled(true);
        // Must be cleared before the bob comes round, since kIdleBob does nothing while m_busy is
        // set.
        m_busy = false;
        PostStep(kIdleBob);
        break;
    case kLightCycle:
        LightCycle(param);
        break;
    case kRayDrift:
        if (iGUIComponent* ray = Component(kPond, kRay))
            MoveBy(ray, {ray->GetPosition()->x + 0.08f, ray->GetPosition()->y}, 30.0f, -1, 126);
        // Posted again after 30 seconds, the length of the move, so the next drift begins from
        // where this one ended.
        PostStep(kRayDrift, 30.0f);
        break;
    case kCatchStart:
        DisableComponent(Component(kPond, kCover));
        if (m_line) {
            m_line->SetEnabled(false);
            MoveBy(m_line, {-0.2052f, 0.9886f}, 0.4f, GetPrivateEvent(kCatchSwing), 0);
        }
        break;
    case kCatchSwing:
        MoveBy(m_line, {-0.2052f, 1.011f}, 0.3f, GetPrivateEvent(kCatchPull), 111);
        break;
    case kCatchPull:
        if (m_line)
            MoveBy(m_line, {m_line->GetPosition()->x, m_line->GetPosition()->y + 0.06f}, 1.0f,
                   GetPrivateEvent(kCatchEnd), 13);
        // The hand leaves along its own tilt: 0.06 at 1.2 radians is about 0.056 across and 0.022
        // up. It covers the same 0.06 as the line in the same second, while all three pictures
        // fade out.
        if (hand)
            MoveBy(hand,
                   {hand->GetPosition()->x + std::sin(1.2f) * 0.06f, hand->GetPosition()->y + std::cos(1.2f) * 0.06f},
                   1.0f, -1, 13);
        for (iGUIComponent* w : {hand, m_line, m_float})
            FadeComponent(w, -1.0f, 0.0f, 1.0f, -1, 121);
        break;
    case kCatchEnd:
        // The run is closed before the hand is given, and the scene goes back by kBack once the
        // location mode is restored.
        PuzzleLifecycle().Done(m_catchRun);
        HideComponent(m_line);
        HandOutClockHand();
        PostLocationMode(GetPrivateEvent(kBack));
        break;
    case kIdleBob:
        // The bob renews itself by its own event. It dies out when the line is held, thrown or
        // already moving, so two bobs cannot run at once; kMoveDone and kLineReturn start it
        // again.
        if (m_line && !m_dragging && !m_busy && !TweensRun(m_line))
            MoveBy(m_line, {m_line->GetPosition()->x, m_line->GetPosition()->y - 0.01f}, 2.5f,
                   GetPrivateEvent(kIdleBob), 125);
        break;
    case kLineReturn:
        // A disabled line is being thrown, pushed or caught, and that movement must not be
        // replaced. Otherwise the line returns to kRestY at 3 seconds per world unit, so 0.5 away
        // takes 1.5 seconds.
        if (m_line && m_line->IsEnabled()) {
            const Vec2 p = *m_line->GetPosition();
            MoveBy(m_line, {p.x, kRestY}, std::fabs(p.y - kRestY) * 3.0f, GetPrivateEvent(kIdleBob), 104);
        }
        break;
    case kBlinkOn:
        FadeComponent(Component(kPond, 117), -1.0f, 1.0f, 0.25f);
        // The eyes stay on for 0.3 seconds, slightly longer than their fade of 0.25, and the next
        // blink follows 3 to 5 seconds after they begin to fade.
        PostStep(kBlinkOff, 0.3f);
        break;
    case kBlinkOff:
        FadeComponent(Component(kPond, 117), -1.0f, 0.0f, 0.25f);
        PostStep(kBlinkOn, 4.0f + randomFloat(-1.0f, 1.0f));
        break;
    case kThroatOn:
        FadeComponent(Component(kPond, 116), -1.0f, 1.0f, 0.3f);
        // On and off alternate after 0.33 and 0.3 seconds, a pulse of 0.63 seconds that goes on
        // for the whole visit.
        PostStep(kThroatOff, 0.33f);
        break;
    case kThroatOff:
        FadeComponent(Component(kPond, 116), -1.0f, 0.0f, 0.3f);
        PostStep(kThroatOn, 0.3f);
        break;
    // These five steps belong to m_schools, which was given their event ids in the constructor;
    // param and data are passed through unchanged.
    case kNewSchool:
        m_schools.NewSchool(param);
        break;
    case kNextSchool:
        m_schools.NextSchool(param);
        break;
    case kCarrierBack:
        m_schools.CarrierBack(data);
        break;
    case kFishBack:
        m_schools.FishBack(data, param);
        break;
    case kFishDone:
        m_schools.FishDone(data);
        break;
    default:
        break;
    }
}
