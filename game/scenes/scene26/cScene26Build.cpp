// How the tavern garden builds its four groups.
#include "game/scenes/scene26/cScene26.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sCloseUpFrame.h"
#include "game/scenekit/sharedTexture.h"
#include "game/scenekit/sceneUtils.h"

using S = cScene26;

namespace {

constexpr int kLinear = 2;
constexpr const wchar_t* kEmitterPaths = L"data/scene26/emitter.txt";
constexpr const wchar_t* kGlitterTexture = L"data/ui/tolv_ho_microparticle.png";

// Four corners of a click area in world units, given in order around the outline. Areas with five
// corners keep the last one in a separate constant and add it with AddHitPoint after the quad is
// set.
struct sQuad {
    Vec2 p[4];
};

// Hover and drag-over show the cursor.
void Cursor(iGUIComponent* c, int cursor)
{
    if (!c)
        return;
    c->SetHoverEvent(cursor);
    c->SetDragOverEvent(cursor);
}

constexpr sQuad kFirstFigureQuad = {{{0.2939f, -0.115f}, {0.2939f, -0.2338f}, {0.3841f, -0.2338f}, {0.3841f, -0.115f}}};
constexpr sQuad kSecondFigureQuad = {
    {{0.4849f, 0.4683f}, {0.4849f, 0.3902f}, {0.5405f, 0.3902f}, {0.5405f, 0.4683f}}};
constexpr sQuad kBookQuad = {
    {{-0.08345f, -0.1421f}, {-0.08345f, -0.3135f}, {0.1391f, -0.3135f}, {0.1391f, -0.1421f}}};
constexpr sQuad kClothComment = {
    {{-0.5901f, 0.5736f}, {-0.8111f, 0.03233f}, {0.3676f, 0.03233f}, {0.02481f, 0.5736f}}};
constexpr sQuad kTreesComment = {
    {{0.3902f, 0.00526f}, {0.3676f, 0.3541f}, {0.7209f, 0.3781f}, {0.8142f, 0.00526f}}};

constexpr sQuad kWingQuad = {
    {{-0.1045f, 0.1045f}, {-0.1045f, -0.1225f}, {0.1376f, -0.1541f}, {0.1376f, -0.01879f}}};
constexpr sQuad kPestleQuad = {
    {{-0.1316f, 0.4368f}, {-0.04736f, 0.2744f}, {-0.1556f, 0.2744f}, {-0.1873f, 0.3841f}}};
constexpr sQuad kCoralDustQuad = {
    {{-0.08796f, 0.4262f}, {-0.08796f, 0.3045f}, {0.06691f, 0.3045f}, {0.07142f, 0.4262f}}};
constexpr sQuad kPotQuad = {
    {{-0.4653f, 0.4894f}, {-0.5044f, 0.3962f}, {-0.4037f, 0.2729f}, {-0.1887f, 0.3375f}}};
constexpr Vec2 kPotFifthPoint = {-0.2127f, 0.4909f};
constexpr sQuad kBugQuad = {
    {{0.03834f, 0.1722f}, {0.03834f, -0.1301f}, {0.3676f, -0.1301f}, {0.3676f, 0.1706f}}};
constexpr sQuad kMortarQuad = {{{-0.127f, 0.4503f}, {-0.1301f, 0.2744f}, {0.1075f, 0.2744f}, {0.1075f, 0.4503f}}};
constexpr sQuad kBugSpotQuad = {{{-0.5119f, -0.106f}, {-0.336f, 0.2669f}, {0.4293f, 0.2278f}, {0.4683f, -0.2188f}}};
constexpr sQuad kPestleSpotQuad = {
    {{-0.1225f, 0.4638f}, {-0.04135f, 0.2744f}, {0.1075f, 0.2744f}, {0.106f, 0.4638f}}};
constexpr sQuad kHoleQuad = {{{-0.315f, 0.2518f}, {-0.4894f, -0.09547f}, {0.4368f, -0.1947f}, {0.3992f, 0.1992f}}};
constexpr sQuad kBeanQuad = {{{-0.315f, 0.2563f}, {0.4007f, 0.2067f}, {0.4428f, -0.2037f}, {-0.4954f, -0.0985f}}};
constexpr sQuad kRecipeQuad = {{{-0.5225f, 0.4894f}, {-0.5255f, -0.2669f}, {0.515f, -0.2714f}, {0.5165f, 0.4202f}}};
constexpr Vec2 kRecipeFifthPoint = {0.4142f, 0.4969f};

constexpr sQuad kGaugeQuad = {{{-0.2729f, 0.1556f}, {-0.1782f, -0.00977f}, {0.04736f, 0.1782f}, {-0.1015f, 0.2894f}}};
constexpr sQuad kSickleQuad = {{{-0.315f, 0.2849f}, {-0.1436f, 0.07142f}, {0.07142f, 0.2293f}, {-0.1691f, 0.3932f}}};
constexpr sQuad kLockQuad = {{{-0.09397f, 0.05488f}, {0.05638f, -0.1286f}, {0.4172f, 0.1947f}, {0.2789f, 0.3781f}}};
constexpr Vec2 kGlitterPolygon[] = {{-0.5901f, 0.4909f}, {-0.5916f, -0.2699f}, {-0.05939f, 0.07893f}, {0.2067f, 0.4969f}};

constexpr sQuad kTapHandleQuad = {
    {{0.2819f, 0.2203f}, {0.2819f, 0.03233f}, {0.4939f, 0.03233f}, {0.4939f, 0.2203f}}};

// One light picture blended over the main view. The order of the rows in the two tables is the
// order of their window ids, so a new row in the middle renumbers the windows after it.
struct sLight {
    const wchar_t* file;
    Vec2 position; // world units, unless the logical pixel below is given
    int width;
    int height;
    float alpha;
    // When true, px and py are converted at build time and position is ignored: light_7.jpg stands
    // at pixel (591, 1) although its position is left empty.
    bool atPixel = false;
    int px = 0;
    int py = 0;
};

// Windows 122-125, then 129-136.
constexpr sLight kLightsBack[] = {
    {L"light_1.jpg", {-0.981f, 0.3872f}, 811, 576, 0.35f},
    {L"light_2.jpg", {-0.981f, 0.5901f}, 972, 388, 0.35f},
    {L"light_3.jpg", {-1.001f, 0.5886f}, 844, 547, 0.35f},
    {L"light_4.jpg", {-0.96f, 0.5796f}, 624, 497, 0.35f},
};
constexpr sLight kLightsFront[] = {
    {L"light_5.jpg", {0.121f, 0.5736f}, 457, 382, 0.7f},
    {L"light_6.jpg", {0.5571f, 0.4413f}, 268, 404, 0.7f},
    {L"light_7.jpg", {}, 512, 256, 0.7f, true, 591, 1},
    {L"light_8.jpg", {}, 256, 256, 0.7f, true, 609, -15},
    {L"light_9.jpg", {0.7149f, 0.5616f}, 169, 83, 0.7f},
    {L"light_10.jpg", {0.727f, 0.5089f}, 178, 94, 0.7f},
    {L"light_11.jpg", {0.7104f, 0.5465f}, 193, 95, 0.7f},
    {L"light_12.jpg", {0.315f, 0.5811f}, 405, 212, 1.0f},
};

// A picture and its place in logical pixels. The hidden flag is read just by the loop over the
// main view's mirrors; the tree, earth and flower loops ignore it.
struct sPlaced {
    const wchar_t* file;
    int x;
    int y;
    bool hidden = false;
};

} // namespace

// Ties a sparkle record to the window or hotlink with the given id, at a point in world units.
// Callers pass the id as a literal, so it has to agree with the number the builder gave that
// window. A null builder is ignored.
void cScene26::StartSparkle(cSceneBuilder* b, eSparkle s, int windowId, float x, float y)
{
    if (b)
        b->StartSparkleAt(&Sparkle(s), x, y, windowId);
}

// Builds the main view from back to front. The builder numbers images in the order they are added
// and other code finds them by number, so the order sets both the layering and the ids. Anything
// added or removed here must keep the later numbers in place, as the barrel does with SkipIds.
void cScene26::BuildMain()
{
    cSceneBuilder* b = m_builders[kMain];
    if (!b)
        return;
    cSceneDust& dust = MakeDust(kMain, 5250, 0, {255, 255, 255, true});

    // Each backdrop is two tiles whose left edges are 1024 pixels apart, from -128 to 896, so they
    // meet without a gap.
    b->AddImage(L"back_1_a.jpg", pixelToWorld(-128, 0));
    b->AddImage(L"back_1_b.jpg", pixelToWorld(896, 0));
    // Dust is spawned between the planes, layer 2 behind the first tree and layer 0 in front of
    // the mirrors, which is why these calls are spread through the method.
    dust.SpawnLayer(2);
    SetLinearFilter(b->AddImage(L"tree_1.png", pixelToWorld(232, 69)));
    b->AddImage(L"back_2_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back_2_b.png", pixelToWorld(896, 0));
    dust.SpawnLayer(1);
    constexpr sPlaced kTrees[] = {{L"tree_2_1.png", 578, -13},
                                  {L"tree_2_2.png", 753, -69},
                                  {L"tree_2_3.png", 768, -135},
                                  {L"tree_2_4.png", 500, -164},
                                  {L"tree_3.png", -243, -59}};
    for (const sPlaced& t : kTrees)
        SetLinearFilter(b->AddImage(t.file, pixelToWorld(t.x, t.y)));
    b->AddImage(L"back_3_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back_3_b.png", pixelToWorld(896, 0));
    // What the close-ups change in the main view: the bed, the tree, the bug, the box.
    constexpr sPlaced kMirrors[] = {{L"earth_worked_main.png", 170, 472, true},
                                    {L"seed_main.png", 282, 518, true},
                                    {L"tree_main.png", 242, 453, true},
                                    {L"tree_with_fruits_main.png", 242, 453, true},
                                    {L"wing_main.png", 298, 540, true},
                                    {L"bug.png", 275, 475, true},
                                    {L"bug_with_rakes.png", 335, 518, true},
                                    {L"sickle_main.png", 829, 449, false},
                                    {L"box_opened_main.png", 742, 322, true},
                                    {L"gauge_main.png", 801, 456, true}};
    // The ten mirrors take ids 112 to 121, just before the first light at 122. The box steps rely
    // on this: 119 is the sickle, 120 the opened box and 121 the gauge. Of the ten, the sickle
    // alone starts visible.
    for (const sPlaced& m : kMirrors)
        if (cWindow* w = b->AddImage(m.file, pixelToWorld(m.x, m.y)))
            w->SetVisible(!m.hidden);
    dust.SpawnLayer(0);

    auto addLight = [b](const sLight& l) {
        const Vec2 p = l.atPixel ? pixelToWorld(l.px, l.py) : l.position;
        SetAlphaOf(b->AddBlendedImageSized(l.file, p, l.width, l.height), l.alpha);
    };
    // The back lights end at 125, the two cloths and their mask take 126 to 128, and the front
    // lights go on from 129. The cloth thus lies between the two sets of lights.
    for (const sLight& l : kLightsBack)
        addLight(l);
    cMesh* cloth1 = b->AddMesh(L"red_cloth_1.png", {-0.07894f, 0.6082f}, 512, 128, 8);
    cMesh* cloth2 = b->AddMesh(L"red_cloth_2.png", {0.536f, 0.6172f}, 256, 128, 8);
    m_clothRipple1.Init(cloth1, 0.3285f, 0.4774f, 1373.0f, 4.5f, 0.1f, 10.0f, 0);
    m_clothRipple2.Init(cloth2, 0.5931f, 0.551f, 1000.0f, 4.5f, 0.035f, 10.0f, 1);
    b->AddImage(L"red_cloth_mask.png", {0.4353f, 0.6367f});
    for (const sLight& l : kLightsFront)
        addLight(l);
    SetLinearFilter(b->AddImage(L"tree_4.png", pixelToWorld(-169, -115)));

    // The barrel: its first rolls only while the cut-scene is to come, its last once the keys
    // are all found; skipped ids keep 142-145 in place.
    const bool played = GetBit(kBitCutScenePlayed);
    const bool keys = HasLockKeys();
    // A row that is not built still uses up one id. A row that is built but hidden waits for a
    // later step to show it.
    struct sBarrel {
        const wchar_t* image;
        const wchar_t* atlas;
        float seconds;
        bool built;
        bool hidden;
    };
    const sBarrel barrels[] = {
        {L"ani_barell_1.png", L"ani_barell_1.xml", 0.6f, !played, false},
        {L"ani_barell_2.png", L"ani_barell_2.xml", 0.45f, keys && !played, true},
        {L"ani_barell_3.png", L"ani_barell_3.xml", 0.6f, keys && !played, true},
        {L"ani_barell_4.png", L"ani_barell_4.xml", 0.3f, keys, true},
    };
    for (const sBarrel& barrel : barrels) {
        if (!barrel.built) {
            // The four rows stand for ids 138 to 141. Without this skip the fall mask and the
            // figures behind it would move down, and lookups by number would hit the wrong window.
            b->SkipIds(1);
            continue;
        }
        cAnimatedWindowUV2* a = b->AddAtlasAnimationCentred(barrel.image, barrel.atlas, barrel.seconds,
                                                             pixelToWorld(512, 384));
        if (!a)
            continue;
        // Each roll plays through once and stops instead of starting over.
        a->SetLoop(false);
        if (barrel.hidden)
            a->SetVisible(false);
    }
    b->AddImage(L"barell_fall_mask.png", pixelToWorld(-179, 516));
    if (cWindow* figure = b->AddImage(L"zodod_1.png", pixelToWorld(706, 438))) {
        figure->SetPressEvent(GetPrivateEvent(kFirstFigure));
        SetHitQuadOf(figure, kFirstFigureQuad.p, false);
    }
    b->AddImage(L"zodod_2_h.png", pixelToWorld(837, 67));
    // Lies on the same pixel as the picture before it, (837, 67), but starts hidden and is the one
    // that carries the press event and the click area.
    if (cWindow* figure = b->AddImage(L"zodod_2_f.png", pixelToWorld(837, 67))) {
        figure->SetVisible(false);
        figure->SetPressEvent(GetPrivateEvent(kSecondFigure));
        SetHitQuadOf(figure, kSecondFigureQuad.p, false);
        SetLinearFilter(figure);
    }
}

// Loads the melody, the two dialogue clips and the fey's effects sound into the main group. It
// needs the main builder and does nothing without it.
void cScene26::BuildCutSceneVideos()
{
    cSceneBuilder* b = m_builders[kMain];
    if (!b)
        return;
    LoadSoundPath(L"data/Scene26/melody25.ogg", kMelody, false, 1);
    m_shadowVideo = AddBuilderVideo(
        b, DialogueClip(kShadowDialogue, L"video_shadow.ogv", L"scene26_shadow_video", {-0.963f, 0.5781f}, false));
    m_feyVideo = AddBuilderVideo(
        b, DialogueClip(kFeyDialogue, L"video_fey.ogv", L"scene26_fey_video", {0.0f, 0.0f}, false, L"video_fey.ogg"));
    // Either player can be null when its clip gives no video, so each is tested before it is told
    // to restart by itself.
    for (cLibtheoraPlayer* player : {m_shadowVideo, m_feyVideo})
        if (player)
            player->SetAutoRestart(true);
    // The HUD shows the fey in its dialogue frame; the scene's own window stays out of sight.
    if (iGUIComponent* w = Component(kMain, kFeyDialogue))
        w->SetOffset(pixelSizeToWorld(2048, 2048), false);
    LoadSceneSound(L"video_fey_SFX.ogg", kFeyEffects);
}

// Adds the book and the spots of the main view that lead to a comment or to the garden. The spots
// for the box and the bar are added by BuildBox and BuildBar, next to the close-ups they open.
void cScene26::BuildMainHotlinks()
{
    cSceneBuilder* b = m_builders[kMain];
    if (!b)
        return;
    // The item's big inventory picture is loaded together with the scene, so it is ready before
    // the book is picked up. The other pick-ups do the same.
    GetTextures().Load(L"data/Inventory/book_4_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* book = b->AddSparklingPickUpWithPoint({kBook, L"book.png", &Sparkle(kSparkleBook), 0.0188f, -0.2353f,
                                                        pixelToWorld(397, 481), GetPrivateEvent(kBookTaken)}))
        SetHitQuadOf(book, kBookQuad.p, false);
    // The small rectangle at the origin does not match the cloth; the quad set below gives the
    // spot its real outline. The trees and most garden spots are shaped the same way.
    if (cHotlink* cloth = b->AddHotlink({4813, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM_FLIP, 0.0f, 0.0f})) {
        cloth->SetClickEvent(GetPrivateEvent(kCommentCloth));
        SetHitQuadOf(cloth, kClothComment.p, false);
    }
    if (cHotlink* trees = b->AddHotlink({4814, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f})) {
        trees->SetClickEvent(GetPrivateEvent(kCommentTrees));
        SetHitQuadOf(trees, kTreesComment.p, false);
    }
    if (cHotlink* garden = b->AddHotlink({4800, 0.0f, 0.3473f, 0.2255f, EVT_CURSOR_ZOOM, -0.5074f, -0.106f})) {
        // Marks the spot as a place where a held item may be used. The cloth and the trees go
        // without the tag because they just give a comment.
        garden->SetEventTag(kItemTargetTag);
        garden->SetClickEvent(GetPrivateEvent(kGardenClick));
        StartSparkle(b, kSparkleGardenSpot, 4800, -0.327f, -0.2158f);
    }
}

// Builds the garden close-up with image ids from 200. Pictures for later stages of the puzzle are
// created now and hidden, so the steps have only to show them and the ids do not depend on
// progress. Pick-ups and hotlinks bring their own ids and do not use up a number.
void cScene26::BuildGarden()
{
    AddSceneGroup(kGarden);
    cSceneBuilder* b = MakeBuilder(kGarden, 200, 0);
    m_builders[kGarden] = b;
    // Turns pixels of the close-up's artwork into world positions, shifted by (127, -54) pixels.
    // Positions written as plain world pairs further down bypass this shift.
    const sCloseUpFrame at{pixelSizeToWorld(127, -54)};

    if (cWindow* back = b->AddImage(L"g_back.jpg", at(-128, 0)))
        b->SetClipRect(163, 861, 0, 512, back);
    GetTextures().Load(L"data/Inventory/ws_door_part_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Added before the ground and the six earth pieces, so they cover it. It stays disabled until
    // a later step enables it, which keeps it from being taken through the earth.
    if (cWindow* wing = b->AddSparklingPickUpWithPoint({kWing, L"g_butterfly_wing.png", &Sparkle(kSparkleWing), 0.0098f,
                                                        -0.0609f, at(271, 237), GetPrivateEvent(kWingTaken)})) {
        wing->SetEnabled(false);
        SetHitQuadOf(wing, kWingQuad.p, false);
    }
    b->AddImage(L"g_ground_raw_1.png", at(-146, 57));
    constexpr sPlaced kEarth[] = {{L"g_ground_on_wing_1.png", 279, 328}, {L"g_ground_on_wing_2.png", 279, 328},
                                  {L"g_ground_on_wing_3.png", 280, 321}, {L"g_ground_on_wing_4.png", 279, 313},
                                  {L"g_ground_on_wing_5.png", 257, 310}, {L"g_ground_on_wing_6.png", 277, 310}};
    // The pieces take ids 202 to 207, after the backdrop at 200 and the raw ground at 201.
    for (const sPlaced& e : kEarth)
        b->AddImage(e.file, at(e.x, e.y));
    HideComponent(b->AddImage(L"g_rake_trace_1.png", {0.1526f, 0.112f}));
    HideComponent(b->AddImage(L"g_rake_trace_2.png", {-0.6503f, 0.2067f}));
    b->AddImage(L"g_mortar.png", at(226, 47));
    // This is image 211: six earth pieces to 207, two rake traces at 208 and 209, the mortar at
    // 210. The sparkle call below names 211 outright. The pestle starts disabled, like hotlink
    // 4803, which posts the same step.
    if (cWindow* pestle = b->AddImage(L"g_pestle.png", at(264, 46))) {
        pestle->SetEnabled(false);
        SetHitQuadOf(pestle, kPestleQuad.p, false);
        Cursor(pestle, EVT_CURSOR_HAND);
        pestle->SetPressEvent(GetPrivateEvent(kPestleTaken));
        SetLinearFilter(pestle);
        StartSparkle(b, kSparklePestle, 211, -0.1346f, 0.3345f);
    }
    HideComponent(b->AddImage(L"g_pestle_raised.png", at(355, 1)));
    b->AddImage(L"g_pestle_grass.png", at(266, 48));
    HideComponent(b->AddImage(L"g_coral_dust.png", at(129, 186)));
    HideComponent(b->AddImage(L"g_coral_in_mortar_1.png", at(212, -31)));
    HideComponent(b->AddImage(L"g_coral_in_mortar_2.png", at(210, -26)));
    GetTextures().Load(L"data/Inventory/coral_dust_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Both hidden and disabled, since the dust exists for the player only after the coral has been
    // ground in the mortar.
    if (cWindow* dust = b->AddSparklingPickUpWithPoint({kCoralDust, L"g_coral_in_mortar_3.png",
                                                        &Sparkle(kSparkleCoralDust), -0.0113f, 0.3721f, at(312, 32),
                                                        GetPrivateEvent(kCoralDustTaken)})) {
        dust->SetVisible(false);
        dust->SetEnabled(false);
        SetHitQuadOf(dust, kCoralDustQuad.p, false);
    }
    HideComponent(b->AddImage(L"g_to_plant_hole.png", at(313, 243)));
    HideComponent(b->AddImage(L"g_magic_bean.png", {-0.04886f, 0.08645f}));
    if (cWindow* mask = b->AddImage(L"g_hole_ground_mask.jpg", at(160, 230))) {
        // Replaces the position given at creation with a plain world one, outside the close-up's
        // pixel shift.
        mask->SetPosition({-0.0654f, 0.106f});
        b->SetClipRect(20, 105, 30, 98, mask);
        mask->SetVisible(false);
    }
    HideComponent(b->AddImage(L"g_water_on_ground.png", at(200, 224)));
    // Two copies of the same 5.5 s growth animation, ids 221 and 222, lie on one spot. Both start
    // hidden and play without looping.
    for (int i = 0; i < 2; ++i)
        if (cAnimatedWindowUV2* tree = b->AddAtlasAnimationCentred(L"ani_tree.png", L"ani_tree.xml", 5.5f, {0.0f, 0.0f})) {
            tree->SetPosition({-0.5292f, 0.4894f});
            tree->SetLoop(false);
            tree->SetVisible(false);
        }
    HideComponent(b->AddImage(L"g_ground_mask.png", at(-131, 391)));
    b->AddImage(L"g_pot_static.png", at(18, -39));
    b->AddImage(L"g_pot_static_water.png", at(27, 11));
    if (cWindow* pot = b->AddImage(L"g_pot_dynamic.png", {-0.5345f, 0.5916f})) {
        Cursor(pot, EVT_CURSOR_HAND);
        SetLinearFilter(pot);
        pot->SetPressEvent(GetPrivateEvent(kPotPress));
        SetHitQuadOf(pot, kPotQuad.p, false);
        // Added after the quad, so it becomes the fifth corner and closes the outline between the
        // fourth and the first.
        pot->AddHitPoint(kPotFifthPoint, false);
        // Taken while the pot still stands where it was built, before any step moves it, so it is
        // the place to return to.
        m_potHome = pot->GetCentre();
        pot->SetVisible(false);
        StartSparkle(b, kSparklePot, 226, -0.3466f, 0.3902f);
    }
    if (cMesh* water = b->AddMesh(L"g_pot_dynamic_water.png", at(315, 109), 128, 256, 8)) {
        // Starts fully transparent, yet the ripple is set up now so the water is ready when it is
        // faded in.
        water->SetAlpha(0.0f);
        m_potRipple.Init(water, 0.0f, 0.0f, 1000.0f, 17.3f, 0.4f, 10.0f, 1);
    }
    // Has to come right here: the last image was 227, and the bug's windows must be 228 to 231.
    // The popup frame has its own fixed id, 299.
    BuildGardenBug(b);
    BuildGardenHotlinks(b);
    BuildGardenEmitters();
    b->PostPopupWindow(716, 530, 299, 510, 310, EVT_ZOOM_CLOSE);
}

// Builds the bug's two walks, its start animation and the bug without the rake. The animations are
// needed only while the walk is still to come and both the toy and the rake have been found;
// otherwise light hotlinks take their ids. Either way the last window is 231.
void cScene26::BuildGardenBug(cSceneBuilder* b)
{
    if (!GetBit(kBitBugWalked) && IsItemFound(kBugToy) && IsItemFound(kRake)) {
        struct sWalk {
            const wchar_t* image;
            const wchar_t* atlas;
            int lastFrame;
        };
        constexpr sWalk kWalks[] = {{L"ani_bug_1.png", L"ani_bug_1.xml", 41}, {L"ani_bug_2.png", L"ani_bug_2.xml", 37}};
        for (const sWalk& walk : kWalks) {
            cAnimatedWindowUV2* a = b->AddAtlasAnimationCentred(walk.image, walk.atlas, 4.5f, {0.0f, 0.0f});
            if (!a)
                continue;
            a->SetPosition({-0.527f, 0.5119f});
            a->SetLoop(false);
            a->SetVisible(false);
            // The atlas frames are dropped and added again from last to first, so the walk plays
            // backwards. The first atlas runs from frame 41 to 0, 42 frames in all, and the second
            // from 37 to 0, 38 frames.
            a->ClearFrames();
            for (int frame = walk.lastFrame; frame >= 0; --frame)
                a->AddFrame(frame, 1);
        }
        if (cAnimatedWindowUV2* start =
                b->AddAtlasAnimationCentred(L"ani_bug_start.png", L"ani_bug_start.xml", 0.4f, {0.0f, 0.0f})) {
            start->SetPosition({-0.2616f, 0.3961f});
            start->SetLoop(false);
            // Adds frame 0 once more at the end, so the animation comes to rest on its opening
            // picture.
            start->AddFrame(0, 1);
            start->SetVisible(false);
            start->SetEnabled(false);
            SetHitQuadOf(start, kBugQuad.p, false);
            Cursor(start, EVT_CURSOR_HAND);
            start->SetClickEvent(GetPrivateEvent(kBugStartClick));
            start->SetEventTag(1);
        }
    } else {
        // Empty hotlinks, with no cursor and no event, keep ids 228 to 230 valid, so the sparkle
        // tied to 230 below finds an owner in both branches.
        for (int id : {228, 229, 230})
            b->AddHotlink({id, 0.0f, 0.1f, 0.1f, -1, 0.0f, 0.0f});
        // Hotlinks with given ids do not move the builder's counter, so it is moved by hand from
        // 228 to 231 for the next image.
        b->SkipIds(3);
    }
    StartSparkle(b, kSparkleBugStart, 230, 0.1722f, 0.112f);
    if (cWindow* bug = b->AddImage(L"g_bug_no_rake.png", {-0.00225f, 0.2082f})) {
        bug->SetVisible(false);
        bug->SetEnabled(false);
        SetHitQuadOf(bug, kBugQuad.p, false);
        Cursor(bug, EVT_CURSOR_GEARS);
        bug->SetEventTag(kItemTargetTag);
        bug->SetClickEvent(GetPrivateEvent(kBugNoRakeClick));
        StartSparkle(b, kSparkleBugNoRake, 231, 0.309f, -0.0278f);
    }
}

// Creates the garden's click spots from a table, then the fruits and the recipe. Several spots
// cover the same place for different stages of the puzzle, so which of them is enabled decides
// what a click there does.
void cScene26::BuildGardenHotlinks(cSceneBuilder* b)
{
    struct sSpot {
        int id;
        const sQuad* quad;
        int cursor;
        int step;
        bool enabled;
        bool itemTarget;
        // kSparkleCount means the spot has no sparkle, and point is then unused, as for 4803.
        eSparkle sparkle;
        Vec2 point;
    };
    const sSpot spots[] = {
        {4801, &kMortarQuad, EVT_CURSOR_GEARS, kMortarClick, true, true, kSparkleMortar, {-0.0113f, 0.333f}},
        {4802, &kBugSpotQuad, EVT_CURSOR_GEARS, kBugSpotClick, true, true, kSparkleBug, {-0.0098f, 0.0789f}},
        {4803, &kPestleSpotQuad, EVT_CURSOR_HAND, kPestleTaken, false, false, kSparkleCount, {}},
        {4804, &kHoleQuad, EVT_CURSOR_HAND, kHoleClick, false, true, kSparkleHole, {-0.0053f, 0.0429f}},
        {4805, &kBeanQuad, EVT_CURSOR_GEARS, kBeanSpotClick, false, true, kSparkleBeanSpot, {-0.0053f, 0.0429f}},
        // The bed spot takes clicks only once its sparkle record is filled.
        {4806, &kBugSpotQuad, EVT_CURSOR_GEARS, kBedSpotClick, false, true, kSparkleBedSpot, {-0.0053f, 0.0429f}},
    };
    for (const sSpot& s : spots) {
        cHotlink* h = b->AddHotlink({s.id, 0.0f, 0.1f, 0.1f, s.cursor, 0.0f, 0.0f});
        if (!h)
            continue;
        SetHitQuadOf(h, (*s.quad).p, false);
        h->SetClickEvent(GetPrivateEvent(s.step));
        if (s.itemTarget)
            h->SetEventTag(kItemTargetTag);
        if (s.sparkle != kSparkleCount)
            StartSparkle(b, s.sparkle, s.id, s.point.x, s.point.y);
        h->SetEnabled(s.enabled);
    }
    GetTextures().Load(L"data/Inventory/magic_fruits_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Unlike the spots in the table, this one uses its own rectangle, 0.4916 by 0.3488, as the
    // click area.
    if (cHotlink* fruits = b->AddHotlink({kMagicFruits, 0.0f, 0.4916f, 0.3488f, EVT_CURSOR_HAND, -0.1887f, 0.4563f})) {
        fruits->SetClickEvent(GetPrivateEvent(kFruitsClick));
        StartSparkle(b, kSparkleFruits, kMagicFruits, -0.0038f, 0.3496f);
        fruits->SetEnabled(false);
    }
    // Has no cursor of its own, so nothing shows on hover, but it still takes clicks and held
    // items. Its outline has five corners.
    if (cHotlink* recipe = b->AddHotlink({4815, 0.0f, 0.1f, 0.1f, -1, 0.0f, 0.0f})) {
        SetHitQuadOf(recipe, kRecipeQuad.p, false);
        recipe->AddHitPoint(kRecipeFifthPoint, false);
        recipe->SetClickEvent(GetPrivateEvent(kRecipeArea));
        recipe->SetEventTag(kItemTargetTag);
    }
}

// Sets up the garden's smoke and the coral dust's magic. Both follow paths from one text file, the
// smoke the section emitter1 and the magic emitter0. Without a GUI manager the garden is built
// without them.
void cScene26::BuildGardenEmitters()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    if (cEmitterP* smoke = gui->AddEmitterP(GetGroupId(kGarden))) {
        smoke->Init(0, 11503, SharedTexture(GetTextures(), L"data/ui/smoke32.dds"), {0.64f, 0.68f}, {0.028f, 0.028f},
                    {0.073f, 0.0075f}, {0.0216f, 0.127f}, {0.03f, 0.082f}, {0.2f, 0.8f}, 0.75f, 305, 0, 0,
                    {132.0f, 132.0f}, {106.0f, 106.0f}, {69.0f, 69.0f}, 512);
        smoke->LoadPath(kEmitterPaths, L"emitter1", L"<end>");
        smoke->SetRenderStates(3, 5, 6, 4, 2, 0);
        smoke->SetFilter(1);
        smoke->SetAlpha(0.4f);
    }
    if (cEmitterP* magic = gui->AddEmitterP(GetGroupId(kGarden))) {
        magic->Init(0, 11500, SharedTexture(GetTextures(), L"data/Scene26/coral_dust.png"), {1.05f, 1.4f},
                    {0.0105f, 0.0105f}, {0.012f, 0.012f}, {-0.105f, -0.21f}, {0.105f, -0.21f}, {0.2f, 0.8f}, 0.75f,
                    200, 0, 0, {156.0f, 176.0f}, {0.0f, 171.0f}, {169.0f, 256.0f}, 512);
        magic->LoadPath(kEmitterPaths, L"emitter0", L"<end>");
        magic->SetRenderStates(3, 5, 6, 4, 2, 0);
        magic->SetFilter(1);
        magic->SetAlpha(1.0f);
    }
}

// Adds the box's spot to the main view, then builds the close-up with image ids from 300. A
// missing main builder costs just the spot. The ids must match kKeys and the door and light
// constants in the box steps, so images may not be added or moved without changing those.
void cScene26::BuildBox()
{
    cSceneBuilder* main = m_builders[kMain];
    if (cHotlink* box = main ? main->AddHotlink({4807, 0.0f, 0.3248f, 0.2932f, EVT_CURSOR_ZOOM_FLIP, 0.3872f, -0.005262f})
                             : nullptr) {
        box->SetEventTag(kItemTargetTag);
        box->SetClickEvent(GetPrivateEvent(kBoxClick));
        StartSparkle(main, kSparkleBoxSpot, 4807, 0.5525f, -0.1436f);
    }
    AddSceneGroup(kBox);
    cSceneBuilder* b = MakeBuilder(kBox, 300, 0);
    m_builders[kBox] = b;
    const sCloseUpFrame at{pixelSizeToWorld(246, -54)};

    if (cWindow* back = b->AddImage(L"b_back.jpg", {0.0f, 0.0f})) {
        b->SetClipRect(0, 785, 0, 512, back);
        back->SetPosition(at(-128, 0));
    }
    GetTextures().Load(L"data/Inventory/gauge_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Lies under the locks and the door because it is added first. It stays disabled until
    // GaugeReady enables it after the door has opened.
    if (cWindow* gauge = b->AddSparklingPickUpWithPoint({kGauge, L"b_gauge.png", &Sparkle(kSparkleGauge), -0.112f,
                                                         0.1541f, at(54, 138), GetPrivateEvent(kGaugeTaken)})) {
        gauge->SetEnabled(false);
        SetHitQuadOf(gauge, kGaugeQuad.p, false);
    }
    b->AddImage(L"b_locks.png", at(257, 118));
    // The arms are 302, 303 and 304, in this order. The masks that follow, 305 to 307, lie over
    // them, so an arm slides behind its mask.
    SetLinearFilter(b->AddImage(L"b_lock_arm_1.png", at(399, 108)));
    SetLinearFilter(b->AddImage(L"b_lock_arm_2.png", at(336, 165)));
    SetLinearFilter(b->AddImage(L"b_lock_arm_3.png", at(257, 232)));
    b->AddImage(L"b_lock_1_mask.png", at(402, 120));
    b->AddImage(L"b_lock_2_mask.png", at(326, 180));
    b->AddImage(L"b_lock_3_mask.png", at(244, 246));
    // The locked door is 308 and the opened one 309. The second stays hidden until the two are
    // cross-faded.
    b->AddImage(L"b_box_door_locked.png", at(-249, -66));
    HideComponent(b->AddImage(L"b_box_door_opened.png", at(-333, -108)));
    constexpr sPlaced kFlowers[] = {
        {L"b_flower_placed_1.png", 283, 245}, {L"b_flower_placed_2.png", 360, 177}, {L"b_flower_placed_3.png", 429, 118}};
    // The placed flowers are 310 to 312 and begin transparent; FlowerIn fades in the one whose key
    // was used.
    for (const sPlaced& f : kFlowers)
        SetAlphaOf(b->AddImage(f.file, at(f.x, f.y)), 0.0f);
    // A second copy of the same flowers, 313 to 315, with its own render states and tint. It lies
    // over the first and is faded in when the lock gives way.
    for (const sPlaced& f : kFlowers)
        if (cWindow* glow = b->AddImage(f.file, at(f.x, f.y))) {
            glow->SetAlpha(0.0f);
            glow->SetRenderStates(3, 5, 2, 4, 2, 0);
            SetLinearFilter(glow);
            glow->SetColourBytes(223, 205, 187);
        }
    GetTextures().Load(L"data/Inventory/sickle_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Enabled from the start and added after the doors, so it lies in front of them and can be
    // taken before any key is used.
    if (cWindow* sickle = b->AddSparklingPickUpWithPoint({kSickle, L"b_sickle.png", &Sparkle(kSparkleSickle), -0.1541f,
                                                          0.1827f, at(60, 115), GetPrivateEvent(kSickleTaken)}))
        SetHitQuadOf(sickle, kSickleQuad.p, false);

    if (cGUIManager* gui = cGUIManager::Instance()) {
        struct sGlitter {
            int id;
            float sizeMin;
            float sizeMax;
            int rate;
        };
        // The two glitter emitters differ in id, size and rate: the finer grains, 0.005 to 0.01,
        // come with a rate of 20, the coarser ones with 10.
        constexpr sGlitter kGlitter[] = {{11501, 0.01f, 0.02f, 10}, {11502, 0.005f, 0.01f, 20}};
        for (const sGlitter& g : kGlitter) {
            cEmitter* e = gui->AddEmitter(GetGroupId(kBox));
            if (!e)
                continue;
            e->Init(0, g.id, {0.5f, 0.5f}, {-0.33f, 0.2563f}, SharedTexture(GetTextures(), kGlitterTexture),
                    {2.0f, 3.0f}, {g.sizeMin, g.sizeMax}, {g.sizeMin, g.sizeMax}, {0.015f, -0.01f}, {0.015f, -0.01f},
                    {0.2f, 0.8f}, 0.75f, g.rate, 5, 0, {255.0f, 255.0f}, {255.0f, 255.0f}, {224.0f, 224.0f}, 256);
            e->SetFilter(kLinear);
            e->SetAlpha(1.0f);
            // The spawn area is completed before Start, so no particle appears outside it.
            for (const Vec2& p : kGlitterPolygon)
                e->AddSpawnPolygonPoint(p);
            e->Start();
        }
    }
    // Window 316, the one BoxLight fades. It starts at 0.6, the same value BoxLight uses for its
    // upper end.
    SetAlphaOf(b->AddBlendedImageSized(L"b_light_front.jpg", at(-128, 0), 785, 512), 0.6f);
    if (cHotlink* lock = b->AddHotlink({4808, 0.0f, 0.1f, 0.1f, EVT_CURSOR_GEARS, 0.0f, 0.0f})) {
        SetHitQuadOf(lock, kLockQuad.p, false);
        lock->SetEventTag(kItemTargetTag);
        lock->SetClickEvent(GetPrivateEvent(kLockClick));
    }
    // The slots' sparkles hang on hotlinks out of sight.
    const Vec2 away = pixelSizeToWorld(2048, 2048);
    struct sSlot {
        int id;
        eSparkle sparkle;
        Vec2 point;
    };
    constexpr sSlot kSlots[] = {{4809, kSparkleSlotA, {0.0699f, 0.0489f}},
                                {4810, kSparkleSlotB, {0.1887f, 0.1526f}},
                                {4811, kSparkleSlotC, {0.2954f, 0.2383f}}};
    for (const sSlot& s : kSlots)
        if (b->AddHotlink({s.id, 0.0f, 0.1f, 0.1f, -1, away.x, away.y}))
            StartSparkle(b, s.sparkle, s.id, s.point.x, s.point.y);
    b->PostPopupWindow(803, 530, 399, 510, 310, EVT_ZOOM_CLOSE);
}

// Adds the bar's spot to the main view and builds its close-up with image ids from 400, in the
// same manner as the box. The close-up is built even when the spot cannot be.
void cScene26::BuildBar()
{
    cSceneBuilder* main = m_builders[kMain];
    if (cHotlink* bar = main ? main->AddHotlink({4812, 0.0f, 0.4315f, 0.2917f, EVT_CURSOR_ZOOM, -0.2939f, -0.05037f})
                             : nullptr) {
        bar->SetEventTag(kItemTargetTag);
        bar->SetClickEvent(GetPrivateEvent(kBarClick));
        StartSparkle(main, kSparkleBarSpot, 4812, -0.088f, -0.2368f);
        // The bar starts closed to clicks, unlike the garden and the box, until a later step
        // enables its spot.
        bar->SetEnabled(false);
    }
    AddSceneGroup(kBar);
    cSceneBuilder* b = MakeBuilder(kBar, 400, 0);
    m_builders[kBar] = b;
    const sCloseUpFrame at{pixelSizeToWorld(285, -54)};

    if (cWindow* back = b->AddImage(L"bar_back.jpg", at(-286, 0)))
        b->SetClipRect(159, 865, 0, 512, back);
    GetTextures().Load(L"data/Inventory/tap_handle_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Can be taken as soon as the close-up is open, since nothing here hides or disables it.
    if (cWindow* handle = b->AddSparklingPickUpWithPoint({kTapHandle, L"bar_tap_handle.png", &Sparkle(kSparkleTapHandle),
                                                          0.4262f, 0.124f, at(378, 207), GetPrivateEvent(kTapHandleTaken)}))
        SetHitQuadOf(handle, kTapHandleQuad.p, false);
    b->AddBlendedImageSized(L"bar_light_front.jpg", at(-128, 0), 707, 512);
    b->PostPopupWindow(724, 530, 499, 510, 310, EVT_ZOOM_CLOSE);
}
