// How the moonlit garden builds its garden and its three close-ups.
#include "game/scenes/scene29/cScene29.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sceneUtils.h"

#include <string>

using S = cScene29;

namespace {

constexpr int kLinear = 2;
// Dust ids start in a range of their own, so the three SpawnLayer calls in BuildGarden use up none
// of the builder's ids.
constexpr int kFirstDustId = 5250;
constexpr int kGotoScene31 = 110122;
constexpr const wchar_t* kMoteTexture = L"data/ui/tolv_ho_microparticle.png";

// Sparkle records (index = record - 1).
constexpr int kCrescentSocketSparkle = 0;
constexpr int kCrescentSpotSparkle = 1;
constexpr int kCockooSparkle = 2;
constexpr int kCometSpotSparkle = 3;
constexpr int kCometSocketSparkle = 4;
constexpr int kTabletSpotSparkle = 5;
constexpr int kPlateSparkle = 6;
constexpr int kPondSparkle = 7;

Vec2 Px(int x, int y)
{
    return pixelToWorld(x, y);
}

// Gets its endless look from one very long scroll: du is the whole horizontal travel, spread over
// 100000. The sign sets the direction, so the sky (-200) and the mist (450) drift opposite ways,
// the mist 2.25 times as fast. A null window is ignored, which lets the caller pass on a builder's
// result as it is.
void ScrollForever(cWindow* w, float du, int states2)
{
    if (!w)
        return;
    w->SetRenderStates(1, 5, states2, 4, 2, 0);
    if (cGUITransform* t = w->GetTransform())
        t->ScrollTexture({du, 0.0f}, 100000.0f, -1, -1, 0.0f);
}

// A stone's place in one of two units. With pixels set, x and y are cast to int and go through Px,
// as for stone 1 at (778, 352); otherwise they are world units already, as for stone 3 at (0.4714,
// 0.07292).
struct sStoneAt {
    bool pixels;
    float x, y;
};
// Row i belongs to lev_stone_(i + 1).png, so the order must follow the file numbers. A row left
// out would be zero-filled, which puts its stone at world (0, 0).
constexpr sStoneAt kStones[S::kStoneCount] = {
    {true, 778, 352},  {true, 785, 342},        {false, 0.4714f, 0.07292f}, {false, 0.2669f, 0.1586f},
    {true, 659, 267},  {true, 694, 245},        {true, 666, 227},           {true, 663, 198},
    {false, 0.2789f, 0.5074f}, {true, 708, 10}, {true, 732, 41},            {true, 687, -10},
};

// Pixel places before m_rockOffset is added. Row i belongs to t_lev_rock_(i + 2).png, as the file
// numbers begin at 2.
constexpr int kRocks[S::kRockCount][2] = {{226, 252}, {-13, 506}, {-10, 485}, {-56, 485}, {-35, 460},
                                          {-48, 434}, {-44, 410}, {-60, 355}, {-55, 267}, {-94, 261}};

// BuildEmitters reads five points through a bare pointer, with no length to check against. This
// table and kTabletMotes must therefore keep at least five entries, and a sixth would be ignored.
constexpr Vec2 kGardenMotes[] = {{-0.9645f, 0.4939f}, {-0.975f, -0.01128f}, {-0.6202f, -0.1556f},
                                 {-0.005262f, 0.0007517f}, {0.0007518f, 0.2458f}};
constexpr Vec2 kTabletMotes[] = {{-0.4052f, 0.4939f}, {-0.4067f, 0.1767f}, {0.08044f, -0.2007f},
                                 {0.1541f, -0.09096f}, {-0.0218f, 0.4984f}};

// One emitter's settings. The view picks the group and decides which BuildEmitters call creates
// it; the id also decides its alpha. The blue value fills both ends of the last colour pair while
// the other two pairs stay at 255, so 224 gives slightly yellower motes than 255. The polygon
// points to one of the static tables above and isn't owned.
struct sEmitterRow {
    int view;
    int id;
    Vec2 area, centre, lifetime, startSize, endSize, velocityMin, velocityMax, fade;
    float burstInterval;
    int rate, burstCount;
    float blue;
    int maxParticles;
    const Vec2* polygon;
};

} // namespace

// Used for the garden's stones and the comet view's rocks, both of which drift; the linear filter
// keeps their edges smooth between whole pixels. The builder must not be null, and both callers
// return early if it is.
cWindow* cScene29::Stone(cSceneBuilder* b, const wchar_t* file, const Vec2& at)
{
    cWindow* w = b->AddImage(file, at);
    SetLinearFilter(w);
    return w;
}

// The order of the Add calls is part of the scene's logic. The builder numbers windows from 100 in
// call order, and the constants in the header rely on it: 14 pictures come before the stones, so
// the first stone is 114, the column 132 and the frog 161. Adding, removing or moving a picture
// shifts each later id, so those constants must change with it. Dust, emitters and hotlinks don't
// take part in this count.
void cScene29::BuildGarden()
{
    cSceneBuilder* b = MakeBuilder(kGarden, 100, 0);
    m_builders[kGarden] = b;
    // Without a garden builder the close-ups are not built either, since BuildTablet, BuildComet
    // and BuildCrescent are called from further down in this method.
    if (!b)
        return;

    if (cWindow* sky = b->AddImageSized(L"sky.jpg", Px(-128, 0), 1280, 512)) {
        sky->SetFilter(kLinear);
        ScrollForever(sky, -200.0f, 6);
    }
    b->AddImage(L"back_1_a.png", Px(-128, 0));
    b->AddImage(L"back_1_b.png", {0.5766f, 0.303f});
    // The dust is spawned in three separate goes among the scenery: layer 2 after the back_1
    // pictures, layer 1 after back_2 and layer 0 after tree_5. Moving a SpawnLayer call changes
    // which pictures its motes are created between.
    cSceneDust& dust = MakeDust(kGarden, kFirstDustId, 0, {255, 255, 255, true});
    dust.SpawnLayer(2);
    if (cWindow* mist = b->AddBlendedImageSized(L"mist.jpg", {-0.963f, 0.2774f}, 1280, 273)) {
        ScrollForever(mist, 450.0f, 2);
        mist->SetAlpha(0.6f);
    }
    b->AddImage(L"back_2_a.png", Px(-128, 0));
    b->AddImage(L"back_2_b.png", Px(896, 0));
    dust.SpawnLayer(1);
    b->AddImageSized(L"ray_1_shadow.png", {-0.8036f, 0.1556f}, 740, 274);
    SetAlphaOf(b->AddBlendedImageSized(L"ray_1.jpg", {-0.8788f, 0.3811f}, 1053, 405), 0.8f);
    SetLinearFilter(b->AddImage(L"tree_1.png", Px(902, -34)));
    SetLinearFilter(b->AddImage(L"tree_2.png", Px(677, 85)));
    SetLinearFilter(b->AddImage(L"tree_3.png", {0.08645f, 0.5525f}));
    b->AddImage(L"back_3_a.png", {-0.963f, 0.1932f});
    b->AddImage(L"back_3_b.png", Px(896, 0));
    b->AddImage(L"back_3_c.png", {0.1917f, 0.5781f});
    // Stone i gets file number i + 1 and window id 114 + i, so the last one, i = 11, is
    // lev_stone_12.png in window 125. FloatStones can only match windows to rest places while this
    // run stays unbroken.
    for (int i = 0; i < kStoneCount; ++i) {
        const sStoneAt& s = kStones[i];
        const std::wstring file = L"lev_stone_" + std::to_wstring(i + 1) + L".png";
        Stone(b, file.c_str(),
              s.pixels ? Px(static_cast<int>(s.x), static_cast<int>(s.y)) : Vec2{s.x, s.y});
    }
    b->AddImage(L"lev_stone_mask.png", Px(754, 221));
    SetLinearFilter(b->AddImage(L"tree_4.png", Px(818, -29)));
    SetAlphaOf(b->AddBlendedImageSized(L"light_reflection.jpg", {0.0008f, -0.2774f}, 283, 189), 0.6f);
    cMesh* pond = b->AddMesh(L"pond_over.png", Px(453, 519), 512, 256, 32);
    // The ripple object works on the mesh made just before it, so the mesh has to exist first. The
    // array keeps plain pointers; nothing here deletes them.
    m_ripples[0] = &MakeForVisit<cMeshRipple>();
    m_ripples[0]->Init(pond, 0.2699f, -0.091f, 1000.0f, 5.25f, 0.35f, 10.0f, 1);
    b->AddImage(L"pond_under.png", Px(452, 380));
    b->AddBlendedImageSized(L"light_pool_bottom.jpg", Px(685, 581), 119, 118);
    b->AddImage(L"column.png", Px(385, 382));
    SetLinearFilter(b->AddImage(L"tablet.png", Px(420, 414)));
    SetLinearFilter(b->AddImage(L"column_upper.png", Px(385, 388)));
    b->AddImage(L"column_mask.png", Px(385, 463));
    SetAlphaOf(b->AddImage(L"column_shadow.png", Px(440, 466)), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"column_light.jpg", {-0.1511f, -0.002255f}, 52, 95), 0.6f);
    SetLinearFilter(b->AddImage(L"column_right.png", Px(380, 417)));
    // The comet in its socket is created hidden instead of when the figure is placed. It takes id
    // 139 (kCometInColumn) from the start, and the windows after it keep their numbers. The moon,
    // window 141, is handled the same way.
    if (cWindow* comet = b->AddImage(L"comet_inv.png", Px(390, 444))) {
        comet->SetVisible(false);
        comet->SetFilter(kLinear);
    }
    SetLinearFilter(b->AddImage(L"column_left.png", Px(252, 422)));
    HideComponent(b->AddImage(L"moon_inv.png", Px(250, 436)));
    b->AddImage(L"column_lr_mask.png", Px(219, 460));
    b->AddImage(L"column_right_shadow.png", Px(405, 497));
    b->AddImage(L"column_left_shadow.png", Px(268, 463));
    // The four socket lights, windows 145 to 148, start fully transparent and not hidden, so
    // raising their alpha is enough to bring them up.
    SetAlphaOf(b->AddBlendedImageSized(L"column_right_light.jpg", {-0.2248f, -0.1812f}, 104, 52), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"column_left_light.jpg", {-0.4262f, -0.127f}, 81, 37), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"column_right_point_light.jpg", {-0.1797f, -0.09998f}, 26, 26), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"column_left_point_light.jpg", {-0.3887f, -0.06991f}, 20, 20), 0.0f);
    SetLinearFilter(b->AddImage(L"flower_1.png", Px(-79, 382)));
    SetLinearFilter(b->AddImage(L"flower_2.png", Px(-127, 359)));
    SetLinearFilter(b->AddImage(L"grass_1.png", {-1.109f, 0.07743f}));
    b->AddImage(L"grass_1_mask.png", Px(-183, 434));
    SetLinearFilter(b->AddImage(L"flower_3.png", Px(886, 485)));
    SetLinearFilter(b->AddImage(L"flower_4.png", Px(841, 468)));
    SetLinearFilter(b->AddImage(L"grass_2.png", Px(881, 431)));
    SetLinearFilter(b->AddImage(L"grass_3.png", Px(949, 517)));
    b->AddImage(L"grass_23_mask.png", Px(888, 601));
    b->AddImage(L"back_4_a.png", Px(-128, 473));
    b->AddImage(L"back_4_b.png", Px(896, 0));
    cMesh* lilies = b->AddMesh(L"water_lilies.png", {-0.05789f, -0.1917f}, 512, 256, 8);
    m_ripples[1] = &MakeForVisit<cMeshRipple>();
    m_ripples[1]->Init(lilies, -0.3165f, -0.0819f, 1000.0f, 7.0f, 0.25f, 10.0f, 3);
    SetLinearFilter(b->AddImage(L"frog_ani.png", Px(786, 514)));
    b->AddImage(L"fish_rod_base.png", Px(445, 459));
    cMesh* ripples = b->AddMesh(L"water_ripples.png", {0.118f, -0.318f}, 64, 32, 8);
    if (ripples) {
        ripples->SetRenderStates(3, 5, 2, 4, 2, 0);
        ripples->SetAlpha(0.4f);
        ripples->SetVisible(false);
    }
    m_ripples[2] = &MakeForVisit<cMeshRipple>();
    m_ripples[2]->Init(ripples, -0.3165f, -0.0819f, 1000.0f, 7.0f, 0.25f, 10.0f, 0);

    Rod& rod = MakeForVisit<Rod>();
    m_rod = &rod;
    // The marker is a real window with its own id, but the null texture gives it nothing to draw.
    // Reset comes first so that it can't wipe the settings made after it.
    rod.Reset()
        .SetGroup(GetGroupId(kGarden))
        .SetId(kRodMarkerId)
        .SetUserValue(0)
        .CreateWindow(&GetNullTexture())
        .SetScale(1.0f);
    // The float roams in a small patch, roughly 0.06 by 0.04 world units. The polygon is set
    // before PlaceRandomly, which needs an area to choose from, and Move comes last, once turn,
    // step and duration are known.
    rod.SetPolygon({0.2714f, -0.3481f}, {0.2654f, -0.3841f}, {0.324f, -0.3872f}, {0.3195f, -0.3466f});
    rod.PlaceRandomly()
        .SetTurnAngle(45.0f)
        .SetTurnStep(10.0f)
        .SetStepLength(11.0f)
        .SetMoveDuration(5.0f)
        .SetFixedOrientation(true)
        .SetPathPointCount(4)
        .Move();

    // Hook, rod and line take ids 164, 165 and 166 and stay hidden until the pond puzzle shows
    // them.
    HideComponent(b->AddImage(L"fish_rod_hook_and_string.png", Px(499, 301)));
    HideComponent(b->AddImage(L"fish_rod.png", Px(473, 334)));
    if (cWindow* line = b->AddImage(L"fish_rod_string.png", {0.2443f, 0.0233f})) {
        line->SetFilter(kLinear);
        line->SetVisible(false);
    }
    // Reacts to the press and not to a completed click, unlike the hotlinks below, and only inside
    // its own quad.
    if (cWindow* figure = b->AddImage(L"zodod_1.png", Px(712, 360))) {
        figure->SetPressEvent(GetPrivateEvent(kFigure));
        SetHitQuadOf(figure, {0.3105f, 0.03984f}, {0.3105f, -0.06691f}, {0.3826f, -0.06691f}, {0.3826f, 0.03984f},
                     false);
    }
    SetLinearFilter(b->AddImage(L"tree_5.png", Px(-455, -68)));
    dust.SpawnLayer(0);
    b->AddImageSized(L"ray_2_shadow.png", Px(-163, 66), 816, 421);
    SetAlphaOf(b->AddBlendedImageSized(L"ray_2.jpg", Px(-163, 108), 744, 462), 0.8f);
    SetAlphaOf(b->AddBlendedImageSized(L"sky_glow.jpg", Px(-128, 0), 1280, 311), 0.6f);

    BuildEmitters(kGarden);

    // The large picture is loaded together with the scene, so it is already in the scene's
    // textures when the item is picked up.
    GetTextures().Load(L"data/Inventory/metalic_cockoo_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Collecting goes through the shared event. The formula plate in BuildTablet sends a private
    // step instead, because the scene has work of its own to do then.
    if (cWindow* cockoo = b->AddSparklingPickUp(
            {kCockoo, L"metalic_cockoo_inv.png", &m_sparkles[kCockooSparkle], Px(279, 532), EVT_COLLECT_ITEM}))
        SetHitQuadOf(cockoo, {-0.3766f, -0.2263f}, {-0.3766f, -0.3135f}, {-0.2503f, -0.3135f}, {-0.2503f, -0.2263f},
                     false);

    if (cHotlink* north = b->AddHotlink({kNorthExit, 0.0f, 0.1f, 0.1f, EVT_CURSOR_NORTH, 0.0f, 0.0f})) {
        north->SetClickEvent(kGotoScene31);
        SetHitQuadOf(north, {-0.2112f, 0.4413f}, {-0.1376f, 0.02782f}, {0.2759f, 0.02782f}, {0.2759f, 0.4413f}, false);
    }
    if (cHotlink* tablet = b->AddHotlink({kTabletSpot, 0.0f, 0.1443f, 0.1714f, EVT_CURSOR_ZOOM, -0.1887f, 0.006766f})) {
        tablet->SetClickEvent(GetPrivateEvent(kOpenTablet));
        tablet->SetEventTag(kItemTargetTag);
        // The tablet can be reached only after the column has risen, so its spot starts disabled.
        // The comet and crescent spots are left enabled, as their sockets must be filled first.
        tablet->SetEnabled(false);
        b->StartSparkleAt(&m_sparkles[kTabletSpotSparkle], -0.115f, -0.0925f, kTabletSpot);
    }
    // Each close-up is built right after the garden spot that opens it, in the same pass, so
    // opening a view later needs no building.
    BuildTablet();
    if (cHotlink* comet = b->AddHotlink({kCometSpot, 0.0f, 0.2135f, 0.2797f, EVT_CURSOR_ZOOM, -0.2579f, -0.0233f})) {
        comet->SetClickEvent(GetPrivateEvent(kOpenComet));
        comet->SetEventTag(kItemTargetTag);
        SetHitQuadOf(comet, {-0.1195f, -0.303f}, {-0.04435f, -0.05337f}, {-0.2413f, -0.05337f}, {-0.2413f, -0.2969f},
                     false);
        b->StartSparkleAt(&m_sparkles[kCometSpotSparkle], -0.1631f, -0.1466f, kCometSpot);
    }
    BuildComet();
    if (cHotlink* crescent =
            b->AddHotlink({kCrescentSpot, 0.0f, 0.1759f, 0.203f, EVT_CURSOR_ZOOM, -0.4593f, -0.01428f})) {
        crescent->SetClickEvent(GetPrivateEvent(kOpenCrescent));
        crescent->SetEventTag(kItemTargetTag);
        b->StartSparkleAt(&m_sparkles[kCrescentSpotSparkle], -0.3736f, -0.1075f, kCrescentSpot);
    }
    BuildCrescent();
    // One spot serves both stages of the pond: placing the rod, placing the hook and string, and
    // then opening the close-up all start from kPondClick, which has to tell them apart by the
    // scene's state.
    if (cHotlink* pond = b->AddHotlink({kPondSpot, 0.0f, 0.1f, 0.1f, EVT_CURSOR_GEARS, 0.0f, 0.0f})) {
        pond->SetClickEvent(GetPrivateEvent(kPondClick));
        pond->SetEventTag(kItemTargetTag);
        SetHitQuadOf(pond, {-0.04586f, -0.103f}, {-0.0624f, -0.3405f}, {0.5811f, -0.3405f}, {0.5029f, -0.07743f},
                     false);
        b->StartSparkleAt(&m_sparkles[kPondSparkle], 0.3015f, -0.2849f, kPondSpot);
    }
}

// Called once for the garden and once for the tablet view, and each call creates just the rows of
// that view: kTabletView skips rows 0 and 1 and makes 2 and 3. The comet and crescent views have
// no rows.
void cScene29::BuildEmitters(int view)
{
    // The second garden emitter is centred 90 pixels to the right of the first. The distance is
    // converted as a size, not as a position, so no screen origin gets mixed in. This runtime
    // value is also why the rows can't be a constexpr table.
    const float right = pixelSizeToWorld(90, 0).x - 0.2879f;
    const sEmitterRow rows[4] = {
        {kGarden, 0, {1.2f, 1.2f}, {-0.2879f, 0.1962f}, {1, 2}, {0.01f, 0.01f}, {0.012f, 0.003f}, {0.01f, -0.002f},
         {0.01f, -0.01f}, {0.2f, 0.8f}, 0.75f, 20, 5, 255.0f, 512, kGardenMotes},
        {kGarden, 1, {1.2f, 1.2f}, {right, 0.1962f}, {1, 2}, {0.0096f, 0.0144f}, {0.0102f, 0.0153f},
         {0.012f, -0.003f}, {0.01f, -0.002f}, {0.25f, 0.25f}, 1.0f, 7, 3, 255.0f, 768, kGardenMotes},
        {kTabletView, 2, {0.5f, 0.5f}, {-0.0008f, 0.3511f}, {2, 3}, {0.01f, 0.02f}, {0.01f, 0.02f},
         {0.015f, -0.01f}, {0.015f, -0.01f}, {0.2f, 0.8f}, 0.75f, 10, 5, 224.0f, 256, kTabletMotes},
        {kTabletView, 3, {0.5f, 0.5f}, {-0.0008f, 0.3511f}, {2, 3}, {0.005f, 0.01f}, {0.005f, 0.01f},
         {0.015f, -0.01f}, {0.015f, -0.01f}, {0.2f, 0.8f}, 0.75f, 20, 5, 224.0f, 256, kTabletMotes},
    };
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    // The emitters share this one texture, fetched once before the loop.
    cTexture* texture = SharedSceneTexture(GetTextures(), kMoteTexture);
    for (const sEmitterRow& r : rows) {
        if (r.view != view)
            continue;
        cEmitter* e = gui->AddEmitter(GetGroupId(r.view));
        if (!e)
            continue;
        e->Init(0, r.id, r.area, r.centre, texture, r.lifetime, r.startSize, r.endSize, r.velocityMin, r.velocityMax,
                r.fade, r.burstInterval, r.rate, r.burstCount, 0, {255.0f, 255.0f}, {255.0f, 255.0f},
                {r.blue, r.blue}, r.maxParticles);
        e->SetFilter(kLinear);
        // The spawn area is complete before Start, so no mote can appear outside it.
        for (int i = 0; i < 5; ++i)
            e->AddSpawnPolygonPoint(r.polygon[i]);
        e->Start();
        // Row 1, the right-hand garden emitter, is dimmed to half through a multiplier; the other
        // three get full alpha.
        if (r.id == 1)
            e->AddAlphaMultiplier(0.5f, 0);
        else
            e->SetAlpha(1.0f);
    }
}

// The view's group is added before its builder is made, as in the other two close-ups. Ids count
// from 400 here.
void cScene29::BuildTablet()
{
    AddSceneGroup(kTabletView);
    cSceneBuilder* b = MakeBuilder(kTabletView, 400, 0);
    m_builders[kTabletView] = b;
    if (!b)
        return;
    // The same shift goes on the backdrop and the plate, so the plate keeps its place in the
    // picture: 354 pixels right of the backdrop's left edge (226 + 128) whatever the shift is. The
    // ray below is given in world units and doesn't move with it.
    const Vec2 t = pixelSizeToWorld(127, -53);
    if (cWindow* back = b->AddImage(L"t_back.jpg", Px(-128, 0) + t))
        b->SetClipRect(242, 783, 0, 512, back);
    GetTextures().Load(L"data/Inventory/formula_plate_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* plate = b->AddSparklingPickUp({kFormulaPlate, L"t_tablet.png", &m_sparkles[kPlateSparkle],
                                                Px(226, -46) + t, GetPrivateEvent(kPlateTaken)}))
        SetHitQuadOf(plate, {-0.1706f, 0.4157f}, {-0.1706f, -0.06841f}, {0.09397f, -0.06841f}, {0.09397f, 0.4157f},
                     false);
    SetAlphaOf(b->AddBlendedImageSized(L"t_ray.jpg", {-0.4127f, 0.4999f}, 541, 513), 0.8f);
    BuildEmitters(kTabletView);
    // The third number follows the view's base id: 400 gives 499 here, just as 200 gives 299 and
    // 300 gives 399 in the other close-ups. Windows added to a view should stay below it.
    b->PostPopupWindow(530, 559, 499, 510, 310, EVT_ZOOM_CLOSE);
}

// Windows count from 200: the backdrop, then the hidden comet 201, the rocks 202 to 211 and the
// light 212. The offsets must be taken before this runs, because the places are worked out from
// them here.
void cScene29::BuildComet()
{
    AddSceneGroup(kCometView);
    cSceneBuilder* b = MakeBuilder(kCometView, 200, 0);
    m_builders[kCometView] = b;
    if (!b)
        return;
    if (cWindow* back = b->AddImage(L"c_back.jpg", Px(-128, 0))) {
        // The clip is set while the backdrop is still at its plain place, and only then is the
        // backdrop moved by m_cometOffset. The hidden comet gets the same offset and so stays in
        // line with its socket.
        b->SetClipRect(26, 486, 242, 782, back);
        back->SetPosition(Px(-128, 0) + m_cometOffset);
    }
    HideComponent(b->AddImage(L"c_comet.png", Px(39, 127) + m_cometOffset));
    // Rock i has file number i + 2 and window id 202 + i: t_lev_rock_2.png is 202 and
    // t_lev_rock_11.png is 211. The rocks have an offset of their own, separate from the
    // backdrop's.
    for (int i = 0; i < kRockCount; ++i) {
        const std::wstring file = L"t_lev_rock_" + std::to_wstring(i + 2) + L".png";
        Stone(b, file.c_str(), Px(kRocks[i][0], kRocks[i][1]) + m_rockOffset);
    }
    SetAlphaOf(b->AddBlendedImageSized(L"c_light.jpg", {-0.2203f, 0.08495f}, 326, 113), 0.0f);
    if (cHotlink* socket = b->AddHotlink({kCometSocket, 0.0f, 0.2285f, 0.3864f, EVT_CURSOR_GEARS, -0.109f, 0.4383f})) {
        socket->SetClickEvent(GetPrivateEvent(kPlaceSaturn));
        socket->SetEventTag(kItemTargetTag);
        b->StartSparkleAt(&m_sparkles[kCometSocketSparkle], -0.0083f, 0.2639f, kCometSocket);
    }
    b->PostPopupWindow(558, 478, 299, 510, 310, EVT_ZOOM_CLOSE);
}

// Windows count from 300, which makes the hidden crescent 301 and its light 302. Unlike the comet
// view, the backdrop is created already shifted, before the clip is set.
void cScene29::BuildCrescent()
{
    AddSceneGroup(kCrescentView);
    cSceneBuilder* b = MakeBuilder(kCrescentView, 300, 0);
    m_builders[kCrescentView] = b;
    if (!b)
        return;
    if (cWindow* back = b->AddImage(L"m_back.jpg", Px(-128, 0) + m_crescentOffset))
        b->SetClipRect(38, 473, 0, 512, back);
    HideComponent(b->AddImage(L"m_crescent_inv.png", Px(27, 143) + m_crescentOffset));
    SetAlphaOf(b->AddBlendedImageSized(L"m_light.jpg", {-0.2624f, 0.08194f}, 374, 219), 0.0f);
    if (cHotlink* socket =
            b->AddHotlink({kCrescentSocket, 0.0f, 0.3774f, 0.5082f, EVT_CURSOR_GEARS, -0.2323f, 0.4698f})) {
        socket->SetClickEvent(GetPrivateEvent(kPlaceCrescent));
        socket->SetEventTag(kItemTargetTag);
        b->StartSparkleAt(&m_sparkles[kCrescentSocketSparkle], -0.094f, 0.1977f, kCrescentSocket);
    }
    b->PostPopupWindow(530, 453, 399, 510, 310, EVT_ZOOM_CLOSE);
}
