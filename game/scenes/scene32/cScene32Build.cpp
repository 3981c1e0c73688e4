// How the rock garden builds its five groups.
#include "game/scenes/scene32/cScene32.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sCloseUpFrame.h"
#include "game/scenekit/sharedTexture.h"

#include <initializer_list>

using S = cScene32;

namespace {

// Filter value for the polygon emitters and the bush emitter; the path emitters in BuildEmitters
// pass 1 instead.
constexpr int kLinear = 2;
// One text file holds both particle paths; BuildEmitters picks one by its marker.
constexpr const wchar_t* kEmitterPaths = L"data/scene32/emitter.txt";
constexpr const wchar_t* kMicroTexture = L"data/ui/tolv_ho_microparticle.png";
constexpr const wchar_t* kSparkleTexture = L"data/ui/tolv_sparkle.png";

// Four corners in world units, listed so that neighbours in the array are neighbours on the
// outline. The winding is not the same in all the tables below. Wrapping the array in a struct
// lets a table entry point to it.
struct sQuad {
    Vec2 p[4];
};

// A picture and its pixel position within a close-up, converted to world units when the window is
// added.
struct sPlaced {
    const wchar_t* file;
    int x;
    int y;
};

constexpr sQuad kSnakeQuad = {{{-0.3225f, -0.2278f}, {-0.3225f, -0.3826f}, {-0.1571f, -0.3826f}, {-0.1571f, -0.2278f}}};
constexpr sQuad kFigureQuad = {{{-0.521f, -0.2293f}, {-0.521f, -0.3045f}, {-0.4698f, -0.3045f}, {-0.4698f, -0.2293f}}};
// The two north quads share the edge from (0.312, -0.1556) to (0.5886, -0.1541), so together they
// cover one bent area. Move that edge in both, or a gap or overlap appears.
constexpr sQuad kNorthQuadA = {{{0.1872f, -0.2909f}, {0.312f, -0.1556f}, {0.5886f, -0.1541f}, {0.4759f, -0.2969f}}};
constexpr sQuad kNorthQuadB = {{{0.3466f, 0.2398f}, {0.312f, -0.1556f}, {0.5886f, -0.1541f}, {0.5871f, 0.2353f}}};
constexpr sQuad kBushZoomQuad = {{{0.6833f, -0.08495f}, {0.5255f, -0.3075f}, {0.9465f, -0.324f}, {0.942f, -0.08645f}}};
constexpr sQuad kFigurineQuad = {{{-0.127f, -0.1421f}, {-0.121f, -0.2969f}, {0.1406f, -0.2353f}, {0.1195f, -0.07593f}}};
constexpr sQuad kLensQuad = {{{0.03082f, 0.2458f}, {0.02782f, -0.04736f}, {0.2819f, -0.05037f}, {0.2819f, 0.2428f}}};

// A hotlink of the table: its rectangle (world, top-left and size), cursor, click, whether it
// takes held objects, its sparkle and whether it takes input at Init.
struct sSpot {
    int id;
    float width;
    float height;
    float x;
    float y;
    int cursor;
    int click; // private step, or a shared event when shared is set
    bool shared;
    bool itemTarget;
    S::eSparkle sparkle;
    Vec2 point;
    bool enabled;
    // Replaces the rectangle as the hit area. The loop over the exits dereferences it unchecked,
    // so each entry there must set one.
    const sQuad* quad = nullptr;
};

} // namespace

// Hands over the address of the scene's own sparkle record. Later EVT_SHOW_SPARKLE posts pass the
// same address, which is how they refer to the sparkle started here.
void cScene32::StartSparkle(cSceneBuilder* b, eSparkle s, int windowId, float x, float y)
{
    if (b)
        b->StartSparkleAt(&Sparkle(s), x, y, windowId);
}

// Adds a hotlink that also carries the tag for held items, and ties its sparkle to the same id. It
// returns null when there is no builder or no hotlink, so callers that go on to change the result
// must check it.
cHotlink* cScene32::AddItemSpot(cSceneBuilder* b, const sHotlinkDesc& desc, int k, eSparkle s, float x, float y)
{
    cHotlink* h = b ? b->AddHotlink(desc) : nullptr;
    if (!h)
        return nullptr;
    h->SetClickEvent(GetPrivateEvent(k));
    h->SetEventTag(kItemTargetTag);
    StartSparkle(b, s, desc.id, x, y);
    return h;
}

// Adds the pictures from back to front. Other methods address them by number in the order of these
// calls: the sky is 100, the pendulum 109, the griffon's flight 111, the right rock and its glow
// 115 and 116. A picture inserted in the middle shifts the later numbers and breaks those steps.
void cScene32::BuildLocation()
{
    cSceneBuilder* b = m_builders[kLocation];
    if (!b)
        return;
    cSceneDust& dust = MakeDust(kLocation, kFirstDustId, kCameraLayer, {255, 255, 255, false});

    if (cWindow* sky = b->AddImageSized(L"sky.jpg", pixelToWorld(-128, 0), 1280, 598)) {
        SetLinearFilter(sky);
        sky->SetRenderStates(1, 5, 6, 4, 2, 0);
        // An offset of -700 spread over 100000 is 0.007 per unit of time, a drift so slow that the
        // end of the scroll is out of reach in normal play.
        if (cGUITransform* t = TransformOf(sky))
            t->ScrollTexture({-700.0f, 0.0f}, 100000.0f, -1, -1, 0.0f);
    }
    // The small motes fly behind the rocks.
    dust.SpawnLayer(2);
    b->AddImage(L"broken_bridge.png", pixelToWorld(-255, 266));
    b->AddImage(L"back_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back_b.png", pixelToWorld(896, 0));
    b->AddImage(L"back_c.jpg", pixelToWorld(-128, 512));
    b->AddImage(L"back_d.jpg", pixelToWorld(896, 512));
    // Hidden pictures are still created here, so they hold their number and their place in the
    // stack until a step shows them.
    HideComponent(b->AddImage(L"secret_compartment_opened.png", pixelToWorld(237, 503)));
    b->AddImage(L"clock_broken.png", pixelToWorld(545, 393));
    HideComponent(b->AddImage(L"clock_whole.png", pixelToWorld(514, 393)));
    if (cWindow* pendulum = b->AddImage(L"pendulum.png", pixelToWorld(253, 380))) {
        SetLinearFilter(pendulum);
        // PendulumHung shows it once the pendulum is in place.
        pendulum->SetVisible(false);
    }
    b->AddImage(L"pendulum_mask.png", pixelToWorld(244, 379));
    if (cAnimatedWindowUV2* flight =
            b->AddAtlasAnimationCentred(L"ani_griffon_flight.png", L"ani_griffon_flight.xml", 9.0f, pixelToWorld(512, 384))) {
        flight->SetLoop(false);
        flight->SetVisible(false);
        // Played backwards.
        flight->ClearFrames();
        // Fifty frames over 9 seconds give each about 0.18 s. The frames are listed from 49 down
        // to 0 in place of the cleared list.
        for (int frame = 49; frame >= 0; --frame)
            flight->AddFrame(frame, 1);
    }
    // Stays hidden until kGriffonLands plays one full pass; after that kGriffonIdles cuts the
    // frame list and makes it loop.
    if (cAnimatedWindowUV2* idle =
            b->AddAtlasAnimationCentred(L"ani_griffon_idle.png", L"ani_griffon_idle.xml", 3.1f, pixelToWorld(512, 384))) {
        idle->SetLoop(false);
        idle->SetVisible(false);
    }
    HideComponent(b->AddImage(L"griffon_paw.png", pixelToWorld(974, 265)));
    b->AddImage(L"griffon_mask.png", pixelToWorld(914, 238));
    // Called between the griffon's mask and the rocks so that the path particles come before the
    // rocks in the order of adding.
    BuildEmitters();
    SetLinearFilter(b->AddImage(L"rock_right.png", pixelToWorld(530, 11)));
    SetLinearFilter(b->AddBlendedImageSizedCentred(L"rock_right_glow.jpg", {0.127f, 0.3691f}, 97, 177));
    SetLinearFilter(b->AddImage(L"rock_left.png", pixelToWorld(209, 46)));
    if (cWindow* glow = b->AddBlendedImageSizedCentred(L"rock_left_glow.jpg", {-0.3586f, 0.321f}, 102, 174)) {
        SetLinearFilter(glow);
        // 0.5 is the upper value of the left rock's pulse, so the first downward step fades from
        // the peak without a jump.
        glow->SetAlpha(0.5f);
    }
    HideComponent(b->AddBlendedImageSized(L"bush_glow.jpg", {0.4653f, -0.07893f}, 310, 222));
    // Emitter 2800 is prepared but not started here. The step that opens the bush starts it, or
    // SunClockDone does when it sets the finished state.
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cEmitter* e = gui->AddEmitter(GetGroupId(kLocation))) {
            e->Init(kCameraLayer, 2800, {0.01f, 0.01f}, {0.6818f, -0.3165f}, SharedTexture(GetTextures(), kSparkleTexture),
                    {1.0f, 2.0f}, {0.01f, 0.03f}, {0.005f, 0.01f}, {-0.01f, 0.01f}, {0.01f, 0.03f}, {0.2f, 0.8f}, 0.75f,
                    8, 25, 0, {255.0f, 255.0f}, {255.0f, 255.0f}, {224.0f, 255.0f}, 256);
            // The four points outline the area in which particles appear, so they must follow the
            // bush if its picture is moved.
            for (const Vec2& p : {Vec2{0.6533f, -0.1887f}, Vec2{0.4819f, -0.324f}, Vec2{0.733f, -0.3496f},
                                  Vec2{0.8457f, -0.2609f}})
                e->AddSpawnPolygonPoint(p);
            e->SetFilter(kLinear);
            e->SetAlpha(1.0f);
        }
    SetLinearFilter(b->AddImage(L"bush.png", pixelToWorld(795, 465)));
    // The three column glows are made transparent rather than hidden, so a later fade is enough to
    // bring them up.
    SetAlphaOf(b->AddBlendedImageSized(L"right_column_broken_glow.jpg", {0.1917f, -0.2503f}, 425, 167), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"right_column_glow.jpg", {0.04586f, 0.07292f}, 132, 261), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"left_column_glow.jpg", {-0.4157f, 0.08345f}, 121, 301), 0.0f);
    SetLinearFilter(b->AddImage(L"bush_sec.png", pixelToWorld(1031, 517)));
    SetLinearFilter(b->AddImage(L"bush_th.png", pixelToWorld(307, 491)));
    SetLinearFilter(b->AddImage(L"bush_frth.png", pixelToWorld(-191, 626)));
    // No window here uses the large picture; the call just puts it into the scene's texture group
    // along with the rest of the scene.
    GetTextures().Load(L"data/Inventory/metal_snake_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* snake = b->AddSparklingPickUpWithPoint({kMetalSnake, L"metal_snake_inv.png", &Sparkle(kSparkleSnake),
                                                         -0.2398f, -0.2849f, pixelToWorld(300, 537),
                                                         GetPrivateEvent(kSnakeClick)})) {
        // The hit quad replaces the picture's own rectangle for clicks.
        SetHitQuadOf(snake, kSnakeQuad.p, false);
        SetLinearFilter(snake);
    }
    HideComponent(b->AddImage(L"commet_main.png", pixelToWorld(240, 531)));
    if (cWindow* figure = b->AddImage(L"zodod_1.png", pixelToWorld(167, 529))) {
        // The figure reacts to the press event, not to a click as the snake does.
        figure->SetPressEvent(GetPrivateEvent(kFigurePress));
        SetHitQuadOf(figure, kFigureQuad.p, false);
        SetLinearFilter(figure);
    }
    // The large and the middling motes fly in front of everything built so far.
    dust.SpawnLayer(0);
    dust.SpawnLayer(1);
}

// Two paths get two emitters each: a dense one at rate 40 and a sparse sparkle at rate 5 with
// alpha 0.8. None is started here. PendulumHung starts 2807 and 2808 on the first path,
// SunClockDone starts 2809 and 2810 on the second.
void cScene32::BuildEmitters()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    struct sPath {
        int id;
        const wchar_t* texture;
        const wchar_t* marker;
        int rate;
        float alpha;
    };
    constexpr sPath kPaths[] = {{2808, kMicroTexture, L"emitter1", 40, 1.0f},
                                {2807, kSparkleTexture, L"emitter1", 5, 0.8f},
                                {2810, kMicroTexture, L"emitter2", 40, 1.0f},
                                {2809, kSparkleTexture, L"emitter2", 5, 0.8f}};
    for (const sPath& p : kPaths) {
        cEmitterP* e = gui->AddEmitterP(GetGroupId(kLocation));
        if (!e)
            continue;
        e->Init(kCameraLayer, p.id, SharedTexture(GetTextures(), p.texture), {1.0f, 2.0f}, {0.008f, 0.02f},
                {0.004f, 0.01f}, {-0.01f, 0.01f}, {0.01f, 0.03f}, {0.2f, 0.8f}, 0.75f, p.rate, 5, 0,
                {255.0f, 255.0f}, {255.0f, 255.0f}, {224.0f, 255.0f}, 256);
        // The marker selects which path of the shared file this emitter follows, up to the end
        // mark.
        e->LoadPath(kEmitterPaths, p.marker, L"<end>");
        e->SetRenderStates(3, 5, 6, 4, 2, 0);
        e->SetFilter(1);
        e->SetAlpha(p.alpha);
    }
}

// Needs the windows of BuildLocation, since it looks them up by number to set their filter.
void cScene32::BuildLocationHotspots()
{
    cSceneBuilder* b = m_builders[kLocation];
    if (!b)
        return;
    // Both spots lead to scene 33. Their 0.1 by 0.1 rectangles at the origin are only a formality,
    // because the quads take over as hit areas.
    const sSpot exits[] = {
        {0, 0.1f, 0.1f, 0.0f, 0.0f, EVT_CURSOR_NORTH, GotoSceneEvent(33), true, false, kSparkleCount, {}, true, &kNorthQuadA},
        {1, 0.1f, 0.1f, 0.0f, 0.0f, EVT_CURSOR_NORTH, GotoSceneEvent(33), true, false, kSparkleCount, {}, true, &kNorthQuadB},
    };
    for (const sSpot& s : exits)
        if (cHotlink* h = b->AddHotlink({s.id, 0.0f, s.width, s.height, s.cursor, s.x, s.y})) {
            SetHitQuadOf(h, (*s.quad).p, false);
            h->SetClickEvent(s.click);
        }
    for (int id = 100; id <= 127; ++id)
        SetLinearFilter(Component(kLocation, id));
    // This opener takes input from the start. The other three are added by the close-up builders:
    // spot 2 in BuildPendulumWall, 4 in BuildSunWall and 5 in BuildBush.
    AddItemSpot(b, {3, 0.0f, 0.1774f, 0.2345f, EVT_CURSOR_ZOOM, -0.4488f, 0.05187f}, kOpenPendulumWall,
                kSparklePendulumZoom, -0.3721f, -0.0353f);
}

// Creates the group, then a builder that numbers its windows from 200, and stores the builder for
// later use. PendulumHung relies on that numbering: the cogs are 201, the two column lights 203
// and 206, the pendulum 208. The location's builder must already exist, because an opener is added
// to it at the end.
void cScene32::BuildPendulumWall()
{
    AddSceneGroup(kPendulumWall);
    cSceneBuilder* b = MakeBuilder(kPendulumWall, 200, 0);
    m_builders[kPendulumWall] = b;
    // Only positions passed through this frame follow its origin. Those written directly in world
    // units have to be moved by hand.
    const sCloseUpFrame at{pixelSizeToWorld(385, 221)};

    if (cWindow* back = b->AddImage(L"pw_back.png", at(-128, 40)))
        b->SetClipRect(3, 509, 267, 835, back);
    GetTextures().Load(L"data/Inventory/saturn_figurine_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* figurine = b->AddSparklingPickUpWithPoint({kSaturnFigurine, L"saturn_figurine_inv.png",
                                                            &Sparkle(kSparkleFigurine), -0.0654f, -0.2097f,
                                                            {-0.1902f, -0.109f}, GetPrivateEvent(kFigurineClick)})) {
        SetHitQuadOf(figurine, kFigurineQuad.p, false);
        // The figurine is visible to the code from the start but takes no input until something
        // enables it.
        figurine->SetEnabled(false);
    }
    if (cAnimatedWindowUV2* cogs =
            b->AddAtlasAnimationCentred(L"pw_clock_cogs_ani.png", L"pw_clock_cogs_ani.xml", 0.4f, {0.0f, 0.2165f}))
        cogs->SetLoop(false);
    if (cWindow* column = b->AddImage(L"pw_column.png", at(-128, 130)))
        b->SetClipRect(0, 512, 260, 1024, column);
    SetAlphaOf(b->AddBlendedImageSizedCentred(L"pw_column_light2.jpg", {-0.1887f, -0.2105f}, 88, 27), 0.0f);
    SetLinearFilter(b->AddImage(L"pw_rock_mask.png", at(-16, 569)));
    b->AddImage(L"pw_column_mask.png", {-0.3902f, -0.1676f});
    SetAlphaOf(b->AddBlendedImageSizedCentred(L"pw_column_light.jpg", {0.05713f, 0.1368f}, 399, 505), 0.0f);
    SetLinearFilter(b->AddImage(L"pw_plant.png", at(-155, 585)));
    if (cAnimatedWindowUV2* pendulum =
            b->AddAtlasAnimationCentred(L"pw_pendulum_ani.png", L"pw_pendulum_ani.xml", 2.0f, {-0.03007f, 0.2331f})) {
        pendulum->SetLoop(false);
        // Hidden until PendulumHung shows window 208.
        pendulum->SetVisible(false);
    }
    b->AddImage(L"pw_pendulum_upper.png", at(35, 288));
    b->AddImage(L"pw_mask.png", {-0.2654f, 0.4864f});
    // The same light goes in twice, as 211 and 212. The ambient steps pulse 211 between 0.2 and
    // 1.0, so the light swells over a steady copy.
    b->AddBlendedImageSized(L"pw_sun_light1.jpg", {-0.3872f, 0.5135f}, 506, 535);
    b->AddBlendedImageSized(L"pw_sun_light1.jpg", {-0.3872f, 0.5135f}, 506, 535);
    AddPolygonEmitter(2805, kPendulumWall, kMicroTexture,
                      {{-0.3841f, 0.5074f}, {-0.3857f, 0.2969f}, {-0.2624f, 0.09998f}, {0.01729f, 0.2248f},
                       {0.09096f, 0.5135f}},
                      0.75f, 30, 5, 256, 0.6f, true);
    AddItemSpot(b, {8, 0.0f, 0.3654f, 0.5503f, EVT_CURSOR_GEARS, -0.2278f, 0.5029f}, kPendulumGearsClick,
                kSparklePendulumGears, -0.0519f, 0.4112f);
    // The lever's rectangle lies wholly inside that of the gears spot 8, so only one of them
    // should take input at a time. Spot 8 starts enabled and this one disabled, and PendulumHung
    // swaps them.
    if (cHotlink* lever = b->AddHotlink({9, 0.0f, 0.2376f, 0.4811f, EVT_CURSOR_HAND, -0.1601f, 0.4924f})) {
        lever->SetClickEvent(GetPrivateEvent(kLeverClick));
        StartSparkle(b, kSparkleLever, 9, -0.0474f, 0.1346f);
        lever->SetEnabled(false);
    }
    b->PostPopupWindow(530, 580, 299, 510, 325, EVT_ZOOM_CLOSE);

    // The location's opener of the sun-clock wall.
    AddItemSpot(m_builders[kLocation], {2, 0.0f, 0.1744f, 0.2361f, EVT_CURSOR_ZOOM, 0.0218f, 0.0203f}, kOpenSunWall,
                kSparkleSunZoom, 0.088f, -0.1075f);
}

// Windows are numbered from 300 in the order added, and the ambient steps depend on it: the light
// is 301, the column light 303, the clock piece 315 and the second light 317.
void cScene32::BuildSunWall()
{
    AddSceneGroup(kSunWall);
    cSceneBuilder* b = MakeBuilder(kSunWall, 300, 0);
    m_builders[kSunWall] = b;
    const sCloseUpFrame at{pixelSizeToWorld(380, 100)};

    // The loop keeps the light between the back and the column in the stack, although it is built
    // in a different way.
    for (const wchar_t* file : {L"sw_back.jpg", L"sw_light.jpg", L"sw_column.png"}) {
        // Comparing through a string view tests the characters. Two equal literals need not share
        // an address, so comparing the pointers would not be reliable.
        if (file == std::wstring_view(L"sw_light.jpg")) {
            SetAlphaOf(b->AddBlendedImageSized(file, {-0.3917f, 0.5195f}, 506, 489), 0.8f);
            continue;
        }
        if (cWindow* w = b->AddImage(file, {-0.3917f, 0.5059f})) {
            b->SetClipRect(0, 512, 255, 820, w);
            // The position is set again after the clip, so the picture ends up at this spot
            // whatever the clip did to it.
            w->SetPosition({-0.3917f, 0.5059f});
        }
    }
    SetAlphaOf(b->AddBlendedImageSized(L"sw_column_light.jpg", {-0.3458f, 0.3022f}, 449, 431), 0.0f);
    SetLinearFilter(b->AddImage(L"sw_plant_shade.png", {-0.3646f, -0.1586f}));
    SetLinearFilter(b->AddImage(L"sw_plant.png", {-0.4067f, -0.05187f}));
    // The rocks take the numbers 306 to 314. Adding or removing one shifts the clock piece and the
    // second light after them.
    constexpr sPlaced kRocks[] = {{L"sw_rock1.png", -143, 166}, {L"sw_rock2.png", -89, 214}, {L"sw_rock3.png", -127, 268},
                                  {L"sw_rock4.png", -85, 296},  {L"sw_rock5.png", 151, 144}, {L"sw_rock6.png", 200, 203},
                                  {L"sw_rock7.png", 244, 190},  {L"sw_rock8.png", 128, 228}, {L"sw_rock9.png", 264, 292}};
    for (const sPlaced& r : kRocks)
        SetLinearFilter(b->AddImage(r.file, at(r.x, r.y)));
    // SunClockDone shows this piece as window 315.
    HideComponent(b->AddImage(L"sw_clock_piece.png", {-0.05488f, 0.1917f}));
    b->AddImage(L"sw_clock_mask.png", {-0.006766f, 0.1797f});
    SetAlphaOf(b->AddBlendedImageSized(L"sw_light_sec.jpg", {-0.3841f, 0.518f}, 454, 570), 0.8f);
    // Emitter 2801 runs from the start, and the sun-light steps fade it in time with window 301.
    AddPolygonEmitter(2801, kSunWall, kMicroTexture,
                      {{-0.3721f, 0.5059f}, {-0.3811f, -0.339f}, {-0.08796f, -0.1376f}, {-0.1286f, 0.4323f}}, 0.75f, 60,
                      5, 256, 1.0f, true);
    AddPolygonEmitter(2802, kSunWall, kMicroTexture,
                      {{0.6533f, -0.1887f}, {0.4819f, -0.324f}, {0.733f, -0.3496f}, {0.8457f, -0.2609f}}, 1.0f, 15, 3,
                      768, 0.5f, true);
    // SunClockDone disables this spot and the location's opener 2 together, so the finished wall
    // can be neither worked nor opened again.
    AddItemSpot(b, {6, 0.0f, 0.4496f, 0.4465f, EVT_CURSOR_GEARS, -0.1511f, 0.2443f}, kSunGearsClick, kSparkleSunGears,
                0.0865f, 0.0233f);
    b->PostPopupWindow(524, 580, 399, 510, 325, EVT_ZOOM_CLOSE);

    // The location's opener of the spiked bush, closed until the sun clock is done.
    if (cHotlink* h = AddItemSpot(m_builders[kLocation], {4, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f}, kOpenBush,
                                  kSparkleBushZoom, 0.7465f, -0.2939f)) {
        // The quad stands in for the dummy rectangle given above. The spot is enabled by
        // kBushOpens, or by SunClockDone with param 1.
        SetHitQuadOf(h, kBushZoomQuad.p, false);
        h->SetEnabled(false);
    }
}

// Windows are numbered from 400 in the order added, which puts the five leaves at 411 to 415 and
// the three rays at 416 to 418.
void cScene32::BuildBush()
{
    AddSceneGroup(kBush);
    cSceneBuilder* b = MakeBuilder(kBush, 400, 0);
    m_builders[kBush] = b;

    if (cWindow* back = b->AddImage(L"b_back.jpg", {-0.4623f, 0.4533f})) {
        b->SetClipRect(206, 817, 28, 483, back);
        back->SetPosition({-0.4623f, 0.4533f});
    }
    b->AddImage(L"b_light_grooves.png", {-0.763035f, 0.361596f});
    b->AddImage(L"b_light_grooves_sec.png", {-0.763035f, 0.351071f});
    GetTextures().Load(L"data/Inventory/lens_2_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* lens = b->AddSparklingPickUpWithPoint({kLens, L"b_lens.png", &Sparkle(kSparkleLens), 0.1391f, 0.091f,
                                                        {0.01278f, 0.25785f}, GetPrivateEvent(kLensClick)})) {
        SetHitQuadOf(lens, kLensQuad.p, false);
        lens->SetEnabled(false);
    }
    b->AddImage(L"b_lens_grooves_reflection.png", {0.053375f, 0.283413f});
    b->AddImage(L"b_shade.png", {-0.7721f, 0.4954f});
    b->AddImage(L"b_branches_bottom.png", {-0.3451f, 0.4774f});
    b->AddImage(L"b_branches_sides.png", {-0.7721f, 0.4954f});
    // The shard starts hidden at the origin, so whatever shows it must place it first.
    if (cWindow* shard = b->AddImage(L"b_shard.png", {0.0f, 0.0f})) {
        shard->SetVisible(false);
        SetLinearFilter(shard);
    }
    SetLinearFilter(b->AddImage(L"b_branch_right.png", {0.03984f, 0.5856f}));
    SetLinearFilter(b->AddImage(L"b_branch_middle.png", {-0.127f, 0.5781f}));
    SetLinearFilter(b->AddImage(L"b_branch_left.png", {-0.3285f, 0.5435f}));
    struct sLeaf {
        const wchar_t* file;
        Vec2 at;
    };
    constexpr sLeaf kLeaves[] = {{L"b_leaf_1.png", {0.2368f, 0.09247f}},
                                 {L"b_leaf_2.png", {-0.0007517f, 0.0624f}},
                                 {L"b_leaf_3.png", {0.05789f, 0.336f}},
                                 {L"b_leaf_4.png", {-0.0233f, 0.2849f}},
                                 {L"b_leaf_5.png", {-0.1842f, 0.1376f}}};
    for (const sLeaf& l : kLeaves)
        SetLinearFilter(b->AddImage(l.file, l.at));
    struct sRay {
        const wchar_t* file;
        Vec2 at;
        int width;
        int height;
    };
    // SunRay walks these three windows by number. A fourth ray, or a picture added before them,
    // means changing the numbers there too.
    constexpr sRay kRays[] = {{L"b_sun_ray_1.jpg", {-0.4759f, 0.4638f}, 613, 293},
                              {L"b_sun_ray_2.jpg", {-0.4668f, 0.4683f}, 614, 389},
                              {L"b_sun_ray_3.jpg", {-0.4698f, 0.3451f}, 614, 354}};
    // 0.61 lies between SunRay's targets of 0.1 and 0.7, so the first fades have room in both
    // directions.
    for (const sRay& r : kRays)
        SetAlphaOf(b->AddBlendedImageSized(r.file, r.at, r.width, r.height), 0.61f);
    AddPolygonEmitter(2804, kBush, kMicroTexture,
                      {{-0.4653f, 0.4593f}, {-0.4623f, 0.2849f}, {0.002255f, 0.07142f}, {0.1601f, 0.2158f}}, 0.75f, 15,
                      5, 256, 0.6f, true);
    AddItemSpot(b, {7, 0.0f, 0.7833f, 0.5954f, EVT_CURSOR_GEARS, -0.3917f, 0.4082f}, kBushGearsClick, kSparkleBushGears,
                0.0383f, 0.0534f);
    b->PostPopupWindow(630, 480, 499, 510, 310, EVT_ZOOM_CLOSE);

    // The location's opener of the griffon, closed until it has arrived.
    if (cHotlink* h = AddItemSpot(m_builders[kLocation], {5, 0.0f, 0.2135f, 0.2496f, EVT_CURSOR_ZOOM, 0.6067f, 0.2759f},
                                  kOpenGriffon, kSparkleGriffonZoom, 0.7029f, 0.1571f)) {
        // kGriffonLands enables this spot, and taking the star disables it again.
        h->SetEnabled(false);
    }
}

// Windows are numbered from 500 in the order added; the griffon's steps use 502 for the star's
// mask, 503 for the idle, 504 for the kick and 505 for the star.
void cScene32::BuildGriffon()
{
    AddSceneGroup(kGriffon);
    cSceneBuilder* b = MakeBuilder(kGriffon, 500, 0);
    m_builders[kGriffon] = b;
    const sCloseUpFrame at{pixelSizeToWorld(382, 172)};
    // Shifts the positions written in world units by -30 pixels. StarFalls repeats the same offset
    // for its curve, so change both together or the star leaves its path.
    const Vec2 o = pixelSizeToWorld(0, -30);

    if (cWindow* back = b->AddImage(L"g_back.jpg", at(-128, 0)))
        b->SetClipRect(34, 478, 242, 782, back);
    b->AddImage(L"g_bush.png", at(-67, 397));
    b->AddImage(L"g_star_mask.png", at(145, 651));
    // Idle and kick share one position, so swapping them does not make the griffon jump.
    const Vec2 griffonAt = o + Vec2{-0.3413f, 0.518f};
    if (cAnimatedWindowUV2* idle = b->AddAtlasAnimation(L"g_griffon_idle.png", L"g_griffon_idle.xml", 3.1f, griffonAt)) {
        idle->SetLoop(true);
        idle->Play();
    }
    if (cAnimatedWindowUV2* kick = b->AddAtlasAnimation(L"g_griffon_kick.png", L"g_griffon_kick.xml", 3.1f, griffonAt)) {
        kick->SetLoop(false);
        kick->SetVisible(false);
    }
    if (cWindow* star = b->AddImage(L"g_star.png", at(87, 290))) {
        star->SetPosition(o + Vec2{-0.06992f, 0.4699f});
        SetLinearFilter(star);
        // The star hangs at 0.7 of its size, and StarFalls divides by the same factor to bring it
        // to full size on landing.
        star->SetSize(*star->GetSize() * 0.7f);
        if (cGUITransform* t = TransformOf(star))
            t->Rotate(0.0f, 1.0f, 0.0f, -1, 0, 0.0f);
    }
    b->AddImage(L"g_griffon_mask.png", at(77, 317));
    b->AddImage(L"g_roof_mask.png", at(13, 293));
    b->AddImage(L"g_griffon_paw.png", at(157, 281));
    GetTextures().Load(L"data/Inventory/crystal_star2_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    const Vec2 starSpot = o + Vec2{0.0654f, -0.02481f};
    // The star is clicked through this separate hotlink at the landing place, not through picture
    // 505. It stays disabled until kStarTakeable, when the flight is over.
    if (cHotlink* h = b->AddHotlink({kCrystalStar, 0.0f, 0.1789f, 0.1789f, EVT_CURSOR_HAND, starSpot.x, starSpot.y})) {
        h->SetClickEvent(GetPrivateEvent(kStarClick));
        const Vec2 point = o + Vec2{0.1526f, -0.1225f};
        StartSparkle(b, kSparkleStar, kCrystalStar, point.x, point.y);
        h->SetEnabled(false);
    }
    b->PostPopupWindow(460, 558, 599, 510, 340, EVT_ZOOM_CLOSE);
}

// The position given to Init is zero because the polygon points say where particles appear. With
// started false the emitter is set up but left idle for a later Start.
void cScene32::AddPolygonEmitter(int id, int view, const wchar_t* texture, std::initializer_list<Vec2> points,
                                 float interval, int rate, int count, int max, float alpha, bool started)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* e = gui ? gui->AddEmitter(GetGroupId(view)) : nullptr;
    if (!e)
        return;
    e->Init(0, id, {0.5f, 0.5f}, {0.0f, 0.0f}, SharedTexture(GetTextures(), texture), {1.5f, 3.0f}, {0.005f, 0.012f},
            {0.003f, 0.008f}, {-0.01f, 0.01f}, {0.01f, 0.02f}, {0.2f, 0.8f}, interval, rate, count, 0,
            {255.0f, 255.0f}, {255.0f, 255.0f}, {224.0f, 255.0f}, max);
    // The outline is complete before Start, so the first particles already spawn inside it.
    for (const Vec2& p : points)
        e->AddSpawnPolygonPoint(p);
    e->SetFilter(kLinear);
    e->SetAlpha(alpha);
    if (started)
        e->Start();
}

// The window has a null texture and exists so that Bind has something to attach the dialogue to.
// GriffonArrives plays that dialogue through the same kDialogue id, so this must have run before.
void cScene32::BuildDialogueAnchor()
{
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* anchor = gui ? gui->AddWindow(GetGroupId(kLocation)) : nullptr;
    if (!anchor)
        return;
    anchor->Init(0, kDialogue, &GetNullTexture(), pixelSizeToWorld(2048, 2048), {0.1f, 0.1f});
    cNPCDialogs::Instance().Bind(kDialogue, GetGroupId(kLocation), nullptr, anchor);
}
