// How the griffon gate builds its three groups and the visit's idle motion.
#include "game/scenes/scene16/cScene16.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sRenderStates.h"

#include <cmath>
#include <numbers>

using S = cScene16;

namespace {

constexpr int kLinear = 2;
constexpr int kFirstDustId = 5250;
constexpr const wchar_t* kEmitterPaths = L"data/Scene16/emitter.txt";
constexpr const wchar_t* kMoteTexture = L"data/ui/tolv_ho_microparticle.png";
constexpr const wchar_t* kSmokeTexture = L"data/ui/smoke32.dds";
constexpr const wchar_t* kBugTexture = L"data/Scene16/bug.png";

// Settings shared by the bugs of one flock. The scale is the middle value, which each bug varies
// by the spread as a fraction; moveFactor is divided by the resulting scale to give the move time.
// The polygon has a fixed six points, so a simpler outline must fill the rest.
struct sFlock {
    int count;
    float scale;
    float spread;
    float moveFactor;
    float step;
    float turnAngle;
    float turnStep;
    int colourLow;
    int colourHigh;
    Vec2 polygon[6];
};

// The counts 10, 15 and 40 add up to kBugCount, the size of the scene's bug array. The first two
// make 25, so the third flock starts at window 12200 + 25 = 12225, which is kThirdFlockFirstWindow
// in the bug class; a changed count has to be carried over to both constants. The first flock's
// outline has four corners and repeats the last one to fill its six points.
constexpr sFlock kFlocks[3] = {
    {10, 0.6f, 0.15f, 3.06405f, 96.96f, 7.54f, 3.872f, 190, 199,
     {{-1.163f, -0.0781f}, {-1.163f, -0.6736f}, {1.163f, -0.6706f}, {1.163f, -0.0766f}, {1.163f, -0.0766f},
      {1.163f, -0.0766f}}},
    {15, 0.315f, 0.35f, 2.0124f, 81.22f, 54.08f, 6.0f, 210, 219,
     {{-0.7059f, 0.1315f}, {-0.0534f, 0.2338f}, {0.6728f, 0.1646f}, {0.8202f, -0.4218f}, {-0.0203f, -0.5195f},
      {-0.6232f, -0.4278f}}},
    {40, 0.265f, 0.35f, 2.5077f, 90.4f, 35.91f, 26.79f, 250, 254,
     {{-0.0684f, 0.3751f}, {-0.5255f, 0.2323f}, {-0.4353f, -0.1105f}, {0.115f, -0.2052f}, {0.545f, 0.0609f},
      {0.336f, 0.2864f}}},
};

// The outlines below are flat lists of x and y in turn, in world units, and must hold an even
// number of values.
constexpr float kBookPolygon[] = {-0.2353f, -0.2188f, -0.2353f, -0.3255f, -0.08796f, -0.3255f, -0.08796f, -0.2188f};
constexpr float kFigurePolygon[] = {-0.3466f, -0.2308f, -0.3466f, -0.336f, -0.2804f, -0.336f, -0.2804f, -0.2308f};
constexpr float kCastlePolygon[] = {-0.1015f, 0.5135f, -0.1797f, 0.0624f, -0.1045f, 0.05037f, -0.05337f,
                                    -0.03684f, 0.1571f, -0.0218f, 0.115f, 0.5135f};
constexpr float kLabyrinthPolygon[] = {-0.04886f, -0.05337f, -0.04586f, -0.321f, 0.1045f, -0.336f,
                                       0.2714f, -0.2984f, 0.2518f, -0.06841f};
constexpr float kLionClawsPolygon[] = {-0.07593f, -0.03233f, 0.02481f, -0.1436f, 0.112f, -0.08495f, 0.05789f, 0.0624f};
constexpr float kGriffonClawsPolygon[] = {-0.07593f, 0.08194f, -0.115f, -0.04736f, 0.09698f, -0.1105f, 0.124f, 0.01428f};
constexpr float kFigurinePolygon[] = {-0.04135f, 0.03984f, -0.04135f, -0.112f, 0.1075f, -0.1135f, 0.1075f, 0.03984f};
constexpr float kHandlePolygon[] = {-0.3811f, -0.05488f, -0.3811f, -0.2759f, 0.2699f, -0.2759f, -0.2338f, -0.05488f};
constexpr float kRivetPolygon[] = {-0.1301f, 0.09698f, -0.1286f, -0.08645f, 0.003759f, -0.03233f, 0.003759f, 0.09547f};
constexpr float kPebblePolygon[] = {0.1511f, -0.01879f, 0.08345f, -0.1316f, -0.01428f, -0.09397f, 0.0624f, 0.04586f};

constexpr float kMainMotes[] = {-0.04586f, 0.5766f, -0.4593f, 0.5751f, 0.03383f, 0.03684f, 0.4067f, 0.339f};
constexpr float kLionMotes[] = {-0.3857f, 0.5029f, -0.3841f, 0.2338f, -0.3045f, 0.1406f,
                                -0.1466f, 0.2594f, -0.03082f, 0.4157f, -0.1466f, 0.5089f};
constexpr float kGriffonMotes[] = {-0.3646f, 0.5059f, -0.3646f, 0.1752f, 0.01278f, -0.08946f,
                                   0.3511f, 0.1812f, 0.3616f, 0.5059f};

// Takes the point count from the array's own size, so an outline can gain or lose points without a
// second edit: the castle's 12 values give 6 points.
template <size_t N>
constexpr int Pairs(const float (&)[N])
{
    return static_cast<int>(N / 2);
}

// A null component is skipped, so callers may pass on the result of a builder call unchecked.
void AddPolygon(iGUIComponent* c, const float* points, int count)
{
    if (!c)
        return;
    for (int i = 0; i < count; ++i)
        c->AddHitPoint({points[2 * i], points[2 * i + 1]}, false);
}

} // namespace

// Row i belongs to window 125 + i and to the picture numbered i + 1, so moving a row changes which
// stone gets its motion. The pixel position is both where the stone is built and the rest point
// that StoneDrift and StoneBob work from.
const cScene16::sStoneRow cScene16::kStones[kStoneCount] = {
    {468, 63, -45.0f, 10.0f, 8.8f},   {484, 58, -90.0f, 70.0f, 6.4f},  {501, 135, 90.0f, 50.0f, 7.2f},
    {546, 100, 120.0f, 30.0f, 5.6f},  {526, 119, 120.0f, 60.0f, 7.52f}, {515, 50, 210.0f, 20.0f, 8.32f},
    {483, 56, 0.0f, 5.0f, 8.16f},     {538, 62, -150.0f, 90.0f, 6.88f}, {455, 49, 0.0f, 30.0f, 8.48f},
    {438, 113, 0.0f, 55.0f, 9.44f},   {463, 110, 0.0f, 40.0f, 9.92f},   {451, 47, 90.0f, 80.0f, 6.56f},
    {486, 44, 270.0f, 25.0f, 6.24f},  {464, 48, -200.0f, 15.0f, 8.16f}, {437, 18, -163.6f, 85.0f, 7.2f},
    {454, 32, 0.0f, 35.0f, 8.8f},     {449, 84, 0.0f, 65.0f, 8.32f},    {467, 85, 0.0f, 5.0f, 6.4f},
};

// The builder numbers its plain windows from 100 in the order they are added, and other methods
// reach them by these numbers: 119 to 121 are the tree shadow and the trees, 122 and 123 the rays,
// 125 to 142 the stones, 143 to 146 the flies and 148 the pulsing light. A picture put in or taken
// out here shifts the ids after it. The book, the hotlinks, the motes and the bugs have ids of
// their own and do not count.
void cScene16::BuildLocation()
{
    cSceneBuilder* b = MakeBuilder(kLocation, 100, 0);
    m_builders[kLocation] = b;
    if (!b)
        return;

    // The scroll covers -200 in 100000 s, or 0.002 a second, in one long tween that needs no
    // restart during a visit. The fog below does the same at 0.01 a second the other way.
    if (cWindow* sky = b->AddImageSized(L"sky.jpg", {-0.745f, 0.5781f}, 1039, 149)) {
        sky->SetFilter(kLinear);
        ApplyRenderStates(*sky, kRenderLaidOverWrapped);
        if (cGUITransform* t = sky->GetTransform())
            t->ScrollTexture({-200.0f, 0.0f}, 100000.0f, -1, 0, 0.0f);
    }
    cMesh* labyrinth = b->AddMesh(L"labirinth.png", {-1.54f, 0.1902f}, 2048, 512, 32);
    cMesh* water = b->AddMesh(L"water.png", {-1.54f, 0.1586f}, 2048, 512, 32);
    b->AddImage(L"back_1_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back_1_b.png", pixelToWorld(896, 0));
    cMesh* reflection = b->AddMesh(L"reflection.png", {-0.963f, -0.03383f}, 1280, 273, 8);
    // Each ripple is bound to the mesh it bends, so the three meshes have to exist before this
    // point.
    m_ripples[0].Init(labyrinth, 0.0308f, -0.306f, 5000.0f, 7.0f, 0.15f, 10.0f, 1);
    m_ripples[1].Init(water, 0.1661f, 0.1601f, 5000.0f, 5.45f, 0.7f, 10.0f, 7);
    m_ripples[2].Init(reflection, -0.0819f, 0.3766f, 5000.0f, 7.35f, 0.75f, 10.0f, 1);
    if (cWindow* fog = b->AddBlendedImageSized(L"fog.jpg", {-0.9803f, 0.112f}, 1285, 220)) {
        fog->SetAlpha(0.5f);
        ApplyRenderStates(*fog, kRenderAddedWrapped);
        fog->SetFilter(kLinear);
        if (cGUITransform* t = fog->GetTransform())
            t->ScrollTexture({1000.0f, 0.0f}, 100000.0f, -1, 0, 0.0f);
    }
    b->AddImage(L"back_mask.png", pixelToWorld(941, 267));
    // The reference is kept because the dust is spawned in two places: layers 2 and 1 here,
    // between the two background pictures, and layer 0 only after the motes. Its ids start at
    // 5250, clear of the builder's numbers.
    cSceneDust& dust = MakeDust(kLocation, kFirstDustId, 0, {});
    dust.SpawnLayer(2);
    dust.SpawnLayer(1);
    b->AddImage(L"back_2_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back_2_b.png", pixelToWorld(896, 0));
    b->AddImage(L"cellar_rivet_main.png", pixelToWorld(918, 513));
    b->AddImage(L"rune_pebble_main.png", pixelToWorld(941, 523));
    b->AddImage(L"sceptre_handle_main.png", pixelToWorld(125, 544));
    b->AddImage(L"human_figurine_main.png", pixelToWorld(179, 518));
    b->AddImage(L"griffon_claws.png", pixelToWorld(896, 461));
    b->AddImage(L"lion_claws.png", pixelToWorld(138, 464));
    // The griffon and lion pictures start hidden, so at first the two claws pictures just above
    // stand for the statues; RevealOpenStatue swaps an open statue for a closed one.
    if (cWindow* griffon = b->AddImage(L"griffon.png", pixelToWorld(927, 464)))
        griffon->SetVisible(false);
    if (cWindow* lion = b->AddImage(L"lion.png", pixelToWorld(173, 471)))
        lion->SetVisible(false);
    if (cAnimatedWindowUV2* bird = b->AddAtlasAnimationCentred(L"bird_f.png", L"bird_f.xml", 0.5f, {0.0f, 0.0f})) {
        bird->SetLoop(false);
        bird->SetVisible(false);
        bird->SetFilter(kLinear);
    }
    SetLinearFilter(b->AddImageSized(L"tree_1_shadow.png", {-1.086f, -0.2883f}, 506, 174));
    SetLinearFilter(b->AddImage(L"tree_1.png", pixelToWorld(-310, 118)));
    SetLinearFilter(b->AddImage(L"tree_2.png", pixelToWorld(986, 296)));
    SetAlphaOf(b->AddBlendedImageSized(L"ray_1.jpg", pixelToWorld(-128, 0), 703, 671), 0.5f);
    SetAlphaOf(b->AddBlendedImageSized(L"ray_2.jpg", pixelToWorld(-128, 0), 751, 476), 0.5f);
    if (cWindow* figure = b->AddImage(L"zodod_1.png", pixelToWorld(287, 541))) {
        figure->SetPressEvent(GetPrivateEvent(kFigurePressed));
        AddPolygon(figure, kFigurePolygon, Pairs(kFigurePolygon));
        // The figure, the book, the castle and the labyrinth are built disabled and wait for a
        // later step to enable them, while the sky and the two statues can be clicked from the
        // start.
        figure->SetEnabled(false);
    }
    BuildStones(b);
    GetTextures().Load(L"data/Inventory/book_6_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // The book sends the shared collect event directly. The objects in the close-ups send private
    // steps instead, because taking one also changes the scene around it.
    if (cWindow* book = b->AddSparklingPickUpWithPoint(
            {kBook, L"book_scene.png", &m_bookSparkle, -0.1616f, -0.2849f, pixelToWorld(371, 551), EVT_COLLECT_ITEM})) {
        AddPolygon(book, kBookPolygon, Pairs(kBookPolygon));
        book->SetEnabled(false);
    }
    // The order gives the flies_2 pictures the ids 143 and 145 and the flies_1 pictures 144 and
    // 146. In the ambience table the odd ids turn by -1 and the even ones by 1, so the two
    // pictures of a pair circle in opposite directions.
    b->AddImage(L"flies_2.png", {-0.6593f, 0.07292f});
    b->AddImage(L"flies_1.png", {-0.6458f, 0.06089f});
    b->AddImage(L"flies_2.png", pixelToWorld(781, 338));
    b->AddImage(L"flies_1.png", pixelToWorld(803, 343));
    // Once the whistle has been used the flocks are gone for good, so a later visit builds none
    // and GetBug returns null. Leaving them out does not shift the ids of the windows below, since
    // bugs number themselves.
    if (!GetBit(kBitWhistle))
        BuildBugs();
    if (cAnimatedWindowUV2* bird = b->AddAtlasAnimationCentred(L"bird.png", L"bird.xml", 0.5f, {0.0f, 0.0f})) {
        bird->SetLoop(false);
        bird->SetVisible(false);
        bird->SetFilter(kLinear);
    }
    SetAlphaOf(b->AddBlendedImageSized(L"ray.jpg", {-0.303f, 0.5841f}, 402, 241), 1.0f);
    // Two emitters share one outline, a coarse one and a fine one with half the size and about
    // twice the rate. LightPulse fades both by the ids 11500 and 11501.
    BuildMotes(kLocation, 11500, 0.01f, 0.02f, 7, 0.5f, {-0.0068f, 0.3676f}, kMainMotes, Pairs(kMainMotes));
    BuildMotes(kLocation, 11501, 0.005f, 0.01f, 15, 0.5f, {-0.0068f, 0.3676f}, kMainMotes, Pairs(kMainMotes));
    dust.SpawnLayer(0);

    // The area starts at x -0.9615 and is 1.923 wide, so it ends at 0.9615 and lies evenly about
    // the middle of the screen.
    if (cHotlink* sky = b->AddHotlink({4803, 0.0f, 1.923f, 0.875f, EVT_CURSOR_GEARS, -0.9615f, 0.5766f})) {
        sky->SetEventTag(kItemTargetTag);
        sky->SetClickEvent(GetPrivateEvent(kSkyClick));
    }
    // The outline reaches up to y 0.5135, far beyond the 0.1 by 0.1 rectangle at the origin, so
    // the polygon and not the rectangle describes the castle. The labyrinth and the claws hotlinks
    // are set up the same way.
    if (cHotlink* castle = b->AddHotlink({4805, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f})) {
        castle->SetClickEvent(GetPrivateEvent(kCastleClick));
        AddPolygon(castle, kCastlePolygon, Pairs(kCastlePolygon));
        castle->SetEnabled(false);
    }
    if (cHotlink* labyrinthSpot = b->AddHotlink({4806, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f})) {
        labyrinthSpot->SetClickEvent(GetPrivateEvent(kLabyrinthClick));
        AddPolygon(labyrinthSpot, kLabyrinthPolygon, Pairs(kLabyrinthPolygon));
        labyrinthSpot->SetEnabled(false);
    }
    if (cHotlink* lion = b->AddHotlink({4800, 0.0f, 0.2714f, 0.3037f, EVT_CURSOR_ZOOM, -0.6352f, -0.003759f})) {
        lion->SetClickEvent(GetPrivateEvent(kLionClick));
        lion->SetEventTag(kItemTargetTag);
        Sparkle(m_lionSparkle, kLocation, 4800, -0.4714f, -0.1526f);
    }
    BuildLion();
    if (cHotlink* griffon = b->AddHotlink({4801, 0.0f, 0.3293f, 0.2947f, EVT_CURSOR_ZOOM, 0.4774f, -0.01128f})) {
        griffon->SetClickEvent(GetPrivateEvent(kGriffonClick));
        griffon->SetEventTag(kItemTargetTag);
        Sparkle(m_griffonSparkle, kLocation, 4801, 0.6788f, -0.1451f);
    }
    BuildGriffon();
}

// Expects the builder's next id to be kFirstStone, which means exactly 25 numbered windows, 100 to
// 124, added before the call. The ambience steps find the stones by that id alone.
void cScene16::BuildStones(cSceneBuilder* b)
{
    for (int i = 0; i < kStoneCount; ++i) {
        const std::wstring file = L"stone_" + std::to_wstring(i + 1) + L".png";
        SetLinearFilter(b->AddImage(file.c_str(), pixelToWorld(kStones[i].x, kStones[i].y)));
    }
}

// The index runs on across the flocks, so the bugs fill the array without gaps and get the windows
// 12200 to 12264. That order matters later, because BuildPath tells a bug's flock only by its
// window id. The texture is fetched once and shared by the bugs.
void cScene16::BuildBugs()
{
    cTexture* texture = SharedSceneTexture(GetTextures(), kBugTexture);
    int index = 0;
    for (const sFlock& flock : kFlocks) {
        for (int i = 0; i < flock.count; ++i, ++index) {
            // For the first flock, 0.6 with a spread of 0.15 gives scales from 0.51 to 0.69; for
            // the third, 0.265 with 0.35 gives about 0.17 to 0.36.
            const float scale = (1.0f + randomFloat(-flock.spread, flock.spread)) * flock.scale;
            Bug& bug = MakeForVisit<Bug>();
            m_bugs[static_cast<size_t>(index)] = &bug;
            // Reset comes before the setters, so that it cannot undo them, and it clears the halt
            // flag.
            bug.Reset();
            bug.SetGroup(GetGroupId(kLocation));
            bug.SetId(kFirstBugWindow + index);
            bug.SetUserValue(0);
            bug.CreateWindow(texture);
            bug.SetScale(scale);
            for (const Vec2& p : flock.polygon)
                bug.AddPolygonPoint(p);
            bug.PlaceRandomly();
            bug.SetTurnAngle(flock.turnAngle);
            bug.SetTurnStep(flock.turnStep);
            bug.SetStepLength(flock.step);
            // A smaller bug takes longer over a move, which makes it look farther away: at scale
            // 0.6 the first flock needs 3.06405 * 0.2 / 0.6, about 1.02 s, and at 0.265 the third
            // needs about 1.89 s.
            bug.SetMoveDuration(flock.moveFactor * 0.2f / scale);
            bug.SetFixedOrientation(false);
            bug.SetPathPointCount(4);
            bug.Move();
            // The channels are drawn separately from a narrow range, so each bug gets a nearly
            // grey tint of its own, and the third flock stays the lightest.
            if (cWindow* w = bug.GetWindow())
                w->SetColourBytes(randomInt(flock.colourLow, flock.colourHigh), randomInt(flock.colourLow, flock.colourHigh),
                                  randomInt(flock.colourLow, flock.colourHigh));
        }
    }
    m_bugsCreated = true;
}

// The spawn area is larger in the location than in the close-ups. The outline holds x and y in
// turn, so points is half the number of floats, and it is added before Start so that the first
// motes already keep to it. The rate is cut to a whole number, and without an emitter nothing is
// built.
void cScene16::BuildMotes(int k, int id, float minSize, float maxSize, float rate, float alpha, const Vec2& centre,
                          const float* polygon, int points)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* e = gui ? gui->AddEmitter(GetGroupId(k)) : nullptr;
    if (!e)
        return;
    const Vec2 area = k == kLocation ? Vec2{0.8f, 0.8f} : Vec2{0.5f, 0.5f};
    e->Init(0, id, area, centre, SharedSceneTexture(GetTextures(), kMoteTexture), {2.0f, 3.0f}, {minSize, maxSize},
            {minSize, maxSize}, {0.015f, -0.01f}, {0.015f, -0.01f}, {0.2f, 0.8f}, 0.75f, static_cast<int>(rate), 5, 0,
            {255.0f, 255.0f}, {255.0f, 255.0f}, {224.0f, 224.0f}, 256);
    for (int i = 0; i < points; ++i)
        e->AddSpawnPolygonPoint({polygon[2 * i], polygon[2 * i + 1]});
    e->SetFilter(kLinear);
    e->SetAlpha(alpha);
    e->Start();
}

// The smoke follows a path read from the shared emitter file, where pathName picks the entry and
// the end mark closes it. Unlike BuildMotes this makes no Start call; SetSmoke switches the smoke
// by view and id.
void cScene16::BuildSmoke(int k, int id, const wchar_t* pathName)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitterP* e = gui ? gui->AddEmitterP(GetGroupId(k)) : nullptr;
    if (!e)
        return;
    e->Init(0, id, SharedSceneTexture(GetTextures(), kSmokeTexture), {1.0f, 2.0f}, {0.03f, 0.03f}, {0.06f, 0.06f},
            {-0.001f, -0.02f}, {0.001f, -0.02f}, {0.2f, 0.8f}, 0.75f, 50, 50, 0, {148.0f, 148.0f}, {146.0f, 146.0f},
            {123.0f, 123.0f}, 256);
    e->LoadPath(kEmitterPaths, pathName, L"<end>");
    ApplyRenderStates(*e, kRenderLaidOverClamped);
    e->SetFilter(1);
    e->SetAlpha(0.25f);
}

// The group is added before its builder is made. Numbering starts at 200, and later code relies on
// it: 201 is the lower claws, 204 the upper claws, 205 their light, and 207 and 208 the rays. The
// pick-ups, the smoke, the motes and the hotlinks have ids of their own and can be moved without
// changing these.
void cScene16::BuildLion()
{
    AddSceneGroup(kLion);
    cSceneBuilder* b = MakeBuilder(kLion, 200, 0);
    m_builders[kLion] = b;
    if (!b)
        return;
    // Positions given in pixels go through this helper, which adds the close-up's common offset;
    // those written as plain world coordinates already include it. Changing the offset therefore
    // moves only part of the view.
    const Vec2 offset = pixelSizeToWorld(382, 200);
    auto at = [&offset](int x, int y) { return pixelToWorld(x, y) + offset; };

    if (cWindow* back = b->AddImage(L"l_back.jpg", {0.0f, 0.0f})) {
        b->SetClipRect(0, 512, 246, 777, back);
        back->SetPosition(at(-128, 246));
    }
    GetTextures().Load(L"data/Inventory/human_figurine_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* figurine = b->AddSparklingPickUpWithPoint({kFigurine, L"l_little_human_inv.png", &m_figurineSparkle,
                                                            0.0308f, -0.0474f, at(88, 547),
                                                            GetPrivateEvent(kFigurineTaken)})) {
        AddPolygon(figurine, kFigurinePolygon, Pairs(kFigurinePolygon));
        // The figurine is locked until the claws let it go, whereas the handle further down is
        // left enabled.
        figurine->SetEnabled(false);
    }
    b->AddImage(L"l_lower_claws.png", {-0.209f, 0.05258f});
    b->AddImage(L"l_mask.png", at(-383, 386));
    BuildSmoke(kLion, 11502, L"emitter0");
    b->AddImageSized(L"l_claws_shadow.png", {-0.2939f, 0.7796f}, 287, 493);
    // The upper claws are built 85 logical pixels away from the 0.545 at which their light is
    // placed; H turns the pixels into world height.
    b->AddImage(L"l_claws.png", {-0.2639f, 0.545f + H(-85.0f)});
    b->AddBlendedImageSized(L"l_claws_light.jpg", {-0.2639f, 0.545f}, 289, 218);
    b->AddImage(L"l_top_mask.png", at(-383, 246));
    GetTextures().Load(L"data/Inventory/scepter_handle_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* handle = b->AddSparklingPickUpWithPoint({kHandle, L"l_scepter_inv.png", &m_handleSparkle, -0.124f,
                                                          -0.2097f, at(-194, 581), GetPrivateEvent(kHandleTaken)}))
        AddPolygon(handle, kHandlePolygon, Pairs(kHandlePolygon));
    b->AddBlendedImageSized(L"l_ray_1.jpg", {-0.3902f, 0.5089f}, 486, 496);
    b->AddBlendedImageSized(L"l_ray_2.jpg", {-0.3902f, 0.5089f}, 473, 486);
    // Despite the name of its picture this is the crown, kept hidden until it has been placed on
    // the statue.
    if (cWindow* crown = b->AddImage(L"l_ring.png", at(47, 339)))
        crown->SetVisible(false);
    if (cHotlink* place = b->AddHotlink({4802, 0.0f, 0.3248f, 0.3127f, EVT_CURSOR_GEARS, -0.2022f, 0.4157f})) {
        place->SetEventTag(kItemTargetTag);
        place->SetClickEvent(GetPrivateEvent(kCrownPlace));
        Sparkle(m_crownPlaceSparkle, kLion, 4802, -0.0564f, 0.2729f);
    }
    if (cHotlink* claws = b->AddHotlink({4807, 0.0f, 0.1f, 0.1f, EVT_CURSOR_HAND, 0.0f, 0.0f})) {
        claws->SetClickEvent(GetPrivateEvent(kLionClawsClick));
        AddPolygon(claws, kLionClawsPolygon, Pairs(kLionClawsPolygon));
    }
    BuildMotes(kLion, 11503, 0.01f, 0.02f, 5, 0.5f, {-0.2684f, 0.2759f}, kLionMotes, Pairs(kLionMotes));
    BuildMotes(kLion, 11504, 0.005f, 0.01f, 10, 0.5f, {-0.2684f, 0.2759f}, kLionMotes, Pairs(kLionMotes));
    b->PostPopupWindow(530, 550, 299, 510, 310, EVT_ZOOM_CLOSE);
}

// Works like BuildLion with numbers from 300: 301 is the lower claw, 302 the upper claw, and 305
// and 306 the rays. Both objects here, the rivet and the pebble, are held by the claws and so
// start disabled.
void cScene16::BuildGriffon()
{
    AddSceneGroup(kGriffon);
    cSceneBuilder* b = MakeBuilder(kGriffon, 300, 0);
    m_builders[kGriffon] = b;
    if (!b)
        return;
    const Vec2 offset = pixelSizeToWorld(377, 204);
    auto at = [&offset](int x, int y) { return pixelToWorld(x, y) + offset; };

    if (cWindow* back = b->AddImage(L"g_back.jpg", at(-128, 0)))
        b->SetClipRect(14, 498, 246, 777, back);
    GetTextures().Load(L"data/Inventory/cellar_rivet_part_3_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* rivet = b->AddSparklingPickUpWithPoint({kRivet, L"g_cellar_rivet.png", &m_rivetSparkle, -0.0519f,
                                                         0.0008f, at(39, 516), GetPrivateEvent(kRivetTaken)})) {
        AddPolygon(rivet, kRivetPolygon, Pairs(kRivetPolygon));
        rivet->SetEnabled(false);
    }
    GetTextures().Load(L"data/Inventory/rune_pebble_3_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* pebble = b->AddSparklingPickUpWithPoint({kPebble, L"g_rune_pebble.png", &m_pebbleSparkle, 0.0594f,
                                                          -0.0429f, at(144, 590), GetPrivateEvent(kPebbleTaken)})) {
        AddPolygon(pebble, kPebblePolygon, Pairs(kPebblePolygon));
        pebble->SetEnabled(false);
    }
    BuildSmoke(kGriffon, 11507, L"emitter1");
    b->AddImage(L"g_lower_claw.png", {-0.2729f, 0.2067f});
    // The 100 pixels of this shift match the 100 that MakeCroppers cuts from the top of the same
    // window, so the two values should change together.
    b->AddImage(L"g_upper_claw.png", {-0.08044f, 0.4578f + H(100.0f)});
    b->AddImage(L"g_mask.png", at(-128, 0));
    if (cWindow* ring = b->AddImage(L"g_ring.png", at(146, 353)))
        ring->SetVisible(false);
    b->AddBlendedImageSized(L"g_ray_1.jpg", {-0.3616f, 0.5089f}, 483, 461);
    b->AddBlendedImageSized(L"g_ray_2.jpg", {-0.3616f, 0.5089f}, 483, 461);
    // These ids repeat those of the lion's motes. The two pairs are in different groups, so a
    // lookup needs the view as well as the id.
    BuildMotes(kGriffon, 11503, 0.01f, 0.02f, 5, 0.8f, {-0.0008f, 0.3511f}, kGriffonMotes, Pairs(kGriffonMotes));
    BuildMotes(kGriffon, 11504, 0.005f, 0.01f, 10, 0.8f, {-0.0008f, 0.3511f}, kGriffonMotes, Pairs(kGriffonMotes));
    if (cHotlink* place = b->AddHotlink({4804, 0.0f, 0.2947f, 0.3142f, EVT_CURSOR_GEARS, -0.04736f, 0.4202f})) {
        place->SetEventTag(kItemTargetTag);
        place->SetClickEvent(GetPrivateEvent(kRingPlace));
        Sparkle(m_ringPlaceSparkle, kGriffon, 4804, 0.115f, 0.2729f);
    }
    if (cHotlink* claws = b->AddHotlink({4808, 0.0f, 0.1f, 0.1f, EVT_CURSOR_HAND, 0.0f, 0.0f})) {
        claws->SetClickEvent(GetPrivateEvent(kGriffonClawsClick));
        AddPolygon(claws, kGriffonClawsPolygon, Pairs(kGriffonClawsPolygon));
    }
    b->PostPopupWindow(501, 549, 399, 510, 310, EVT_ZOOM_CLOSE);
}

// Each tween lasts 100000 s, nearly 28 hours, and carries no event, so it is started once per
// visit and nothing has to renew it. The window ids come from the order of the build methods,
// which must have run first.
void cScene16::StartIdleTweens()
{
    constexpr float kForever = 100000.0f;
    auto turn = [this](int k, int id, const Vec2& pivot, float from, float to, int easing) {
        iGUIComponent* c = Component(k, id);
        if (cGUITransform* t = c ? c->GetTransform() : nullptr)
            t->RotateAboutPivot(pivot, from, to, kForever, -1, easing, 0.0f);
    };
    turn(kLocation, 120, {-1.0066f, -0.3481f}, 0.015f, 0.0f, 102);
    if (iGUIComponent* shadow = Component(kLocation, 119)) {
        // The shadow sways 0.005 to either side of where it stands at this moment; a second call
        // while it is off centre would take that spot as the new middle.
        const Vec2 p = *shadow->GetPosition();
        if (cGUITransform* t = shadow->GetTransform())
            t->Move({p.x - 0.005f, p.y}, {p.x + 0.005f, p.y}, kForever, -1, 102, false, 0.0f);
    }
    turn(kLocation, 121, {0.954f, -0.5751f}, 0.0f, 0.04f, 102);

    if (iGUIComponent* light = Component(kLion, 205))
        if (cGUITransform* t = light->GetTransform())
            t->Fade(-1.0f, 0.0f, kForever, -1, 101, 0.0f, false);
    // The two rays of a close-up turn in opposite directions, here from 0.03 to -0.04 and from
    // -0.03 to 0.04, so they cross each other.
    turn(kLion, 207, {-0.3841f, 0.5089f}, 0.03f, -0.04f, 101);
    turn(kLion, 208, {-0.3841f, 0.5089f}, -0.03f, 0.04f, 101);
    turn(kGriffon, 305, {-0.3616f, 0.5104f}, 0.02f, -0.01f, 102);
    turn(kGriffon, 306, {-0.3661f, 0.515f}, -0.01f, 0.03f, 102);
}

// Wraps the claws' windows in croppers that last for the visit. A missing window leaves a null
// pointer, so users of these members have to check them.
void cScene16::MakeCroppers()
{
    auto make = [this](int k, int id) -> cUVScroller* {
        iGUIComponent* c = Component(k, id);
        return c ? &MakeForVisit<cUVScroller>(c) : nullptr;
    };
    m_lionUpperCrop = make(kLion, 204);
    m_lionLowerCrop = make(kLion, 201);
    m_griffonUpperCrop = make(kGriffon, 302);
    m_griffonLowerCrop = make(kGriffon, 301);
    // Only the griffon's claws start out cropped, by 100 pixels at the top of the upper one and
    // 180 at the bottom of the lower one; the lion's are left whole here.
    if (m_griffonUpperCrop)
        m_griffonUpperCrop->CropTop(H(100.0f));
    if (m_griffonLowerCrop)
        m_griffonLowerCrop->CropBottom(H(180.0f));
}
