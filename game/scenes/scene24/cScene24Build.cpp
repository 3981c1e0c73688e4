// How the safe room builds its three groups: the room, the safe and the barrel close-ups.
#include "game/scenes/scene24/cScene24.h"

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
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneUtils.h"

using S = cScene24;

namespace {

constexpr int kLinear = 2;
constexpr const wchar_t* kMoteTexture = L"data/ui/tolv_ho_microparticle.png";
constexpr const wchar_t* kSparkTexture = L"data/ui/tolv_sparkle.png";

struct sQuad {
    Vec2 p[4];
};

// Takes the result of AddImage as it comes: when no window was made, the click is simply left out.
void Click(iGUIComponent* c, int event)
{
    if (c)
        c->SetClickEvent(event);
}

// One emitter row of the room and the safe close-up.
struct sEmitterRow {
    int id;
    // BuildEmitters compares this with the view it is asked for and also takes the emitter's group
    // from it, so a row names its view once.
    int view;
    // Picks the texture, kSparkTexture or kMoteTexture. The spawn outline is chosen separately by
    // polygon, so a new row has to set both to match.
    bool spark;
    Vec2 area;
    Vec2 centre;
    Vec2 life;
    Vec2 startSize;
    Vec2 endSize;
    Vec2 velocityMin;
    Vec2 velocityMax;
    Vec2 fade;
    float burstEvery;
    int rate;
    int burstCount;
    Vec2 red;
    Vec2 green;
    Vec2 blue;
    int max;
    float alpha;
    bool multiplier; // the alpha as multiplier 0, not as the alpha itself
    int polygon;     // 0: the room's motes, 1: the window's sparks, 2: the safe's motes
};

// One channel's pair, not a whole colour: the mote rows name it for red, green and blue, while the
// spark rows use it for blue alone beside kSparkRed and kSparkGreen.
constexpr Vec2 kWhite{255.0f, 255.0f};
constexpr Vec2 kSparkRed{100.0f, 100.0f};
constexpr Vec2 kSparkGreen{225.0f, 235.0f};
constexpr Vec2 kDrift0{-0.01f, -0.005f};
constexpr Vec2 kDrift1{-0.008f, -0.006f};
constexpr Vec2 kFall0{0.007f, -0.01f};
constexpr Vec2 kFall1{0.01f, -0.015f};

// The rows come in pairs that share area, centre and outline: 11500 with 11501, 11502 with 11503,
// 11504 with 11505. A pair that moves has to be changed in both rows and in the outline its
// polygon number selects. In the mote pairs the second row is the one that sets its alpha as a
// multiplier.
constexpr sEmitterRow kEmitters[] = {
    {11500, S::kRoom, false, {1.5f, 1.0f}, {0.3405f, 0.0895f}, {1.5f, 2.5f}, {0.01f, 0.01f}, {0.01f, 0.01f}, kDrift0,
     kDrift1, {0.2f, 0.8f}, 0.75f, 40, 5, kWhite, kWhite, kWhite, 256, 0.7f, false, 0},
    {11501, S::kRoom, false, {1.5f, 1.0f}, {0.3405f, 0.0895f}, {1.5f, 2.5f}, {0.0126f, 0.0189f}, {0.0132f, 0.0198f},
     kDrift0, kDrift1, {0.25f, 0.25f}, 1.0f, 10, 3, kWhite, kWhite, kWhite, 768, 0.35f, true, 0},
    {11502, S::kRoom, true, {0.7f, 1.5f}, {-0.4157f, 0.4984f}, {3.0f, 4.0f}, {0.008f, 0.01f}, {0.008f, 0.01f}, kFall0,
     kFall1, {0.2f, 0.8f}, 0.75f, 5, 10, kSparkRed, kSparkGreen, kWhite, 256, 0.3f, false, 1},
    {11503, S::kRoom, true, {0.7f, 1.5f}, {-0.4157f, 0.4984f}, {2.5f, 3.0f}, {0.006f, 0.008f}, {0.006f, 0.008f}, kFall0,
     kFall1, {0.2f, 0.8f}, 0.75f, 10, 15, kSparkRed, kSparkGreen, kWhite, 256, 0.5f, false, 1},
    {11504, S::kSafe, false, {0.5f, 0.5f}, {-0.3165f, 0.3105f}, {1.5f, 2.5f}, {0.015f, 0.015f}, {0.015f, 0.015f},
     kDrift0, kDrift1, {0.2f, 0.8f}, 0.75f, 10, 5, kWhite, kWhite, kWhite, 256, 1.0f, false, 2},
    {11505, S::kSafe, false, {0.5f, 0.5f}, {-0.3165f, 0.3105f}, {1.5f, 2.5f}, {0.0126f, 0.0189f}, {0.0132f, 0.0198f},
     kDrift0, kDrift1, {0.25f, 0.25f}, 1.0f, 4, 3, kWhite, kWhite, kWhite, 768, 0.55f, true, 2},
};

// BuildEmitters hands the points over one by one in this order. Its loops take the length from the
// array, so an outline may have another number of points, as kSafeMotes has four against five
// here.
constexpr Vec2 kRoomMotes[] = {
    {0.2759f, 0.2022f}, {-0.1872f, -0.321f}, {0.2218f, -0.321f}, {0.4879f, 0.1015f}, {0.4232f, 0.2127f}};
constexpr Vec2 kWindowSparks[] = {
    {-0.2353f, -0.2173f}, {-0.5992f, 0.5555f}, {-0.3105f, 0.5781f}, {-0.1466f, 0.3225f}, {-0.03984f, -0.1165f}};
constexpr Vec2 kSafeMotes[] = {{-0.4578f, 0.4909f}, {-0.4503f, -0.1706f}, {-0.2714f, 0.006766f}, {-0.09698f, 0.4909f}};

} // namespace

// The pictures get their ids from the order of these calls, starting at 100 for back_2_a.jpg:
// safe_handle_right.png becomes 102, crank_eyes.png 115, zodod_1.png 116 and light_blue_2.jpg 128.
// The events name those numbers, so a picture added or removed in the middle shifts the later ones
// and the steps then act on the wrong windows. The fire video and the hotlinks bring their own ids
// and don't count.
void cScene24::BuildRoom(cSceneBuilder* b)
{
    b->AddImage(L"back_2_a.jpg", pixelToWorld(-128, 0));
    b->AddImage(L"back_2_b.jpg", pixelToWorld(896, 0));
    // Window 102, the room's small view of the placed handle. ShowHandle reveals it once the
    // handle sits in the close-up.
    HideComponent(b->AddImage(L"safe_handle_right.png", pixelToWorld(708, 448)));
    b->AddImage(L"safe_handle_left.png", pixelToWorld(660, 446));
    b->AddImage(L"safe_closed.png", pixelToWorld(653, 452));
    // Windows 105 to 107 are the open safe with its flower and horse. They stay hidden until
    // OpenDoor shows them.
    HideComponent(b->AddImage(L"safe_opened.png", pixelToWorld(591, 473)));
    HideComponent(b->AddImage(L"safe_flower.png", pixelToWorld(674, 495)));
    HideComponent(b->AddImage(L"safe_horse_handle.png", pixelToWorld(686, 478)));
    b->AddImage(L"magic_fruits.png", pixelToWorld(41, 381));
    // Windows 109 and 110 are the closed and the opened tap handle. ShowRing shows the first, and
    // FlowFuel and CloseTap then swap the two.
    HideComponent(b->AddImage(L"barell_handle_closed.png", pixelToWorld(403, 502)));
    HideComponent(b->AddImage(L"barell_handle_opened.png", pixelToWorld(377, 502)));
    b->AddImage(L"fuel_canister.png", pixelToWorld(362, 531));
    b->AddImage(L"pot.png", pixelToWorld(244, 447));
    SetLinearFilter(b->AddImage(L"crank_ear_left.png", pixelToWorld(448, 246)));
    SetLinearFilter(b->AddImage(L"crank_ear_right.png", pixelToWorld(494, 253)));
    // The eyes start at alpha 0 instead of hidden, since kEyesOn and kEyesOff work by fading that
    // alpha up and down.
    SetAlphaOf(b->AddImage(L"crank_eyes.png", pixelToWorld(463, 314)), 0.0f);

    cWindow* figure = b->AddImage(L"zodod_1.png", pixelToWorld(893, 177));
    Click(figure, GetPrivateEvent(kFirstFigure));
    SetHitQuadOf(figure, {{0.6142f, 0.2849f}, {0.6142f, 0.1571f}, {0.733f, 0.1556f}, {0.733f, 0.2849f}}, true);
    b->AddImage(L"zodod_2_h.png", pixelToWorld(565, 446));
    figure = b->AddImage(L"zodod_2_f.png", pixelToWorld(566, 447));
    Click(figure, GetPrivateEvent(kSecondFigure));
    SetHitQuadOf(figure, {{0.09247f, -0.1331f}, {0.09247f, -0.2308f}, {0.1616f, -0.2308f}, {0.1616f, -0.1331f}}, true);
    // Hidden but not disabled, unlike the pick-ups of the safe, because this window also carries
    // the click that finds the figure. The third figure below is set up the same way.
    HideComponent(figure);
    b->AddImage(L"zodod_3_h.png", pixelToWorld(20, 167));
    figure = b->AddImage(L"zodod_3_f.png", pixelToWorld(20, 167));
    HideComponent(figure);
    Click(figure, GetPrivateEvent(kThirdFigure));
    SetHitQuadOf(figure, {{-0.6969f, 0.336f}, {-0.6969f, 0.2308f}, {-0.5961f, 0.2308f}, {-0.5961f, 0.336f}}, true);

    b->AddImage(L"light_floor.png", pixelToWorld(298, 651));
    SetAlphaOf(b->AddBlendedImageSized(L"light_window_1.jpg", {-0.1391f, 0.2819f}, 472, 394), 0.5f);
    // This is window 123. Together with 127 and 128, the two blue lights below, it belongs to
    // StepLightCycle, and 0.5 is the same peak alpha the cycle fades to.
    SetAlphaOf(b->AddBlendedImageSized(L"light_window_2.jpg", {-0.3872f, 0.4729f}, 937, 795), 0.5f);

    m_firePlayer = AddBuilderVideo(b, {kFireVideo, kFireVideo, nullptr, L"fire.ogv", L"scene_24_fire_video", {0.0f, 0.0f}, false});
    // The video was added at the origin, so its real size, place and blending are set here on the
    // finished window. Without a window this is skipped.
    if (iGUIComponent* fire = FindComponent(kRoom, kFireVideo)) {
        fire->SetRenderStates(3, 5, 2, 4, 2, 0);
        fire->SetSize(pixelSizeToWorld(81, 51));
        fire->SetPosition({0.09096f, 0.4533f});
    }

    SetLinearFilter(b->AddImage(L"candle.png", pixelToWorld(557, -170)));
    SetLinearFilter(b->AddBlendedImageSized(L"candle_light.jpg", {0.04135f, 0.539f}, 158, 158));
    b->AddBlendedImageSized(L"oven_light.jpg", {-0.6668f, -0.2368f}, 282, 226);
    SetAlphaOf(b->AddBlendedImageSized(L"light_blue_1.jpg", {-0.7781f, 0.5811f}, 496, 594), 0.5f);
    SetAlphaOf(b->AddBlendedImageSized(L"light_blue_2.jpg", {-0.963f, 0.5736f}, 748, 700), 0.5f);
    b->AddBlendedImageSized(L"light_green.jpg", {0.2684f, 0.3466f}, 461, 590);

    // The 0.1 by 0.1 box at the origin is just a start: the quad set next gives the area that
    // takes the click, and the sparkle's point lies inside it.
    if (cHotlink* pot = b->AddHotlink({4805, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f})) {
        SetHitQuadOf(pot, {{-0.6803f, 0.09247f}, {-0.5059f, -0.2984f}, {-0.2488f, -0.2984f}, {-0.2488f, 0.09247f}},
                     true);
        // Leads straight to another scene, while the crank and the safe post private steps that
        // OnStep handles.
        pot->SetClickEvent(GotoSceneEvent(42));
        b->StartSparkleAt(&m_potSparkle, -0.4849f, -0.0083f, 4805);
    }
    BuildEmitters(kRoom);
    if (cHotlink* crank = b->AddHotlink({4806, 0.0f, 0.3142f, 0.2947f, EVT_CURSOR_ZOOM, -0.1977f, 0.2278f}))
        crank->SetClickEvent(GetPrivateEvent(kCrankClick));
    // The numbers are width and height, then after the cursor the top left corner, with y growing
    // upwards. The box runs from x 0.1706 to 0.4563 and from y -0.0564 down to -0.3165, which
    // holds the sparkle at 0.3015, -0.1887.
    if (cHotlink* safe = b->AddHotlink({4800, 0.0f, 0.2857f, 0.2601f, EVT_CURSOR_ZOOM, 0.1706f, -0.05638f})) {
        safe->SetClickEvent(GetPrivateEvent(kSafeClick));
        safe->SetEventTag(kItemTargetTag);
        b->StartSparkleAt(&m_safeSparkle, 0.3015f, -0.1887f, 4800);
    }
}

// Makes the emitters of one view from the shared table. BuildEmitters(kRoom) makes 11500 to 11503
// and BuildEmitters(kSafe) makes 11504 and 11505. The barrel has no rows and doesn't call this.
void cScene24::BuildEmitters(int view)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    for (const sEmitterRow& r : kEmitters) {
        if (r.view != view)
            continue;
        // A failed emitter costs its own row alone; the loop goes on with the next one.
        cEmitter* e = gui->AddEmitter(GetGroupId(r.view));
        if (!e)
            continue;
        e->Init(0, r.id, r.area, r.centre, SharedSceneTexture(GetTextures(), r.spark ? kSparkTexture : kMoteTexture),
                r.life, r.startSize, r.endSize, r.velocityMin, r.velocityMax, r.fade, r.burstEvery, r.rate,
                r.burstCount, 0, r.red, r.green, r.blue, r.max);
        e->SetFilter(kLinear);
        // The last branch catches any number other than 0 and 1, so a new outline needs a branch
        // of its own or its emitter spawns over the safe's motes.
        if (r.polygon == 0)
            for (const Vec2& p : kRoomMotes)
                e->AddSpawnPolygonPoint(p);
        else if (r.polygon == 1)
            for (const Vec2& p : kWindowSparks)
                e->AddSpawnPolygonPoint(p);
        else
            for (const Vec2& p : kSafeMotes)
                e->AddSpawnPolygonPoint(p);
        if (r.multiplier)
            e->AddAlphaMultiplier(r.alpha, 0);
        else
            e->SetAlpha(r.alpha);
        // Started last, once the filter, the spawn outline and the alpha are in place.
        e->Start();
    }
}

// Ids run from 200 in the order the pictures are added: the rods are 201 and 202, the open door
// 204, the handles 205 to 207 and the light 208. The rose and the horse are known by their item
// ids and take no number, so the handles added after them still begin at 205.
void cScene24::BuildSafe(cSceneBuilder* b)
{
    // Moves positions measured in the room's pixel grid into the close-up. The points written
    // directly as world coordinates, such as those of the rods and handles, already include it and
    // must not go through at().
    const Vec2 shift = pixelSizeToWorld(126, -54);
    auto at = [&shift](int x, int y) { return pixelToWorld(x, y) + shift; };

    // The clip keeps the visible part where it lies in the whole picture.
    if (cWindow* back = b->AddImage(L"s_back.jpg", at(-128, 0))) {
        b->SetClipRect(207, 817, 0, 512, back);
        // After the clip the window begins at the picture's column 207, so its position moves on
        // by the same amount: -128 + 207 = 79. Left at -128, the visible part would sit 207 pixels
        // too far to the left.
        back->SetPosition(at(-128 + 207, 0));
    }
    SetLinearFilter(b->AddImage(L"s_rod_left.png", {-0.03082f, 0.2097f}));
    SetLinearFilter(b->AddImage(L"s_rod_right.png", {-0.02782f, 0.2052f}));
    b->AddImage(L"s_rod_mask.png", {-0.112f, 0.2533f});
    // Window 204, faded in by OpenDoor.
    HideComponent(b->AddImage(L"s_door_opened.png", {-0.4142f, 0.3691f}));

    GetTextures().Load(L"data/Inventory/wooden_rose_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* rose = b->AddSparklingPickUpWithPoint(
            {kWoodenRose, L"s_flower.png", &m_roseSparkle, -0.1f, 0.0729f, at(279, 256), GetPrivateEvent(kRoseTaken)})) {
        // Hidden and disabled are undone at different times: OpenDoor fades the rose in, and
        // ReadyContents enables it when the fade is over. The horse below goes the same way.
        HideComponent(rose);
        DisableComponent(rose);
        // The corners are view coordinates, not offsets from the picture: the rose's sparkle at
        // -0.1, 0.0729 falls inside them.
        SetHitQuadOf(rose, {{-0.1752f, 0.1782f}, {-0.1992f, -0.002255f}, {-0.07893f, -0.0218f}, {-0.05939f, 0.1646f}},
                     true);
    }
    GetTextures().Load(L"data/Inventory/horse_figurine_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* horse = b->AddSparklingPickUpWithPoint({kHorseFigurine, L"s_horse_handle.png", &m_figurineSparkle,
                                                         0.0338f, 0.0579f, at(252, 233),
                                                         GetPrivateEvent(kFigurineTaken)})) {
        HideComponent(horse);
        DisableComponent(horse);
        SetHitQuadOf(horse, {{0.1406f, 0.1316f}, {0.1045f, -0.03383f}, {-0.07442f, -0.01428f}, {-0.03834f, 0.1481f}},
                     true);
    }
    SetLinearFilter(b->AddImage(L"s_handle_left.png", {-0.1676f, 0.324f}));
    SetLinearFilter(b->AddImage(L"s_handle_wheel.png", {0.00373f, 0.3255f}));
    cWindow* right = b->AddImage(L"s_handle_right.png", {0.01278f, 0.3541f});
    HideComponent(right);
    SetLinearFilter(right);

    if (cHotlink* socket = b->AddHotlink({4802, 0.0f, 0.445f, 0.2556f, EVT_CURSOR_GEARS, -0.2188f, 0.4082f})) {
        socket->SetEventTag(kItemTargetTag);
        socket->SetClickEvent(GetPrivateEvent(kSocketClick));
        b->StartSparkleAt(&m_socketSparkle, 0.0413f, 0.2894f, 4802);
    }
    if (cHotlink* wheel = b->AddHotlink({4803, 0.0f, 0.4195f, 0.1804f, EVT_CURSOR_HAND, -0.1947f, 0.3631f})) {
        // The wheel's box lies within the box of socket 4802, so the two must not be enabled
        // together. ShowHandle turns the socket off, and kWheelReady turns this one on a frame
        // later.
        wheel->SetEnabled(false);
        wheel->SetClickEvent(GetPrivateEvent(kTurn));
        b->StartSparkleAt(&m_wheelSparkle, 0.0143f, 0.2849f, 4803);
    }
    BuildEmitters(kSafe);
    // Window 208, the light that Beam pulses while this close-up is open.
    b->AddImageSized(L"s_light.png", {-0.4683f, 0.5014f}, 612, 514);
    b->PostPopupWindow(628, 530, 299, 510, 310, EVT_ZOOM_CLOSE);
}

// Ids run from 300, and here the mesh and the atlas animation take a number as well: the gas is
// 301 and 302, the mask 303, the tap 304, the ring 305 and the turning tap 306. The canister is
// known by its item id.
void cScene24::BuildBarrel(cSceneBuilder* b)
{
    const Vec2 shift = pixelSizeToWorld(382, 202);
    auto at = [&shift](int x, int y) { return pixelToWorld(x, y) + shift; };

    if (cWindow* back = b->AddImage(L"b_back.jpg", at(-123, 0))) {
        // The bounds are left, right, top and bottom. Here the cut is at the top, so the 241 rows
        // removed go into y below, while the safe's clip moved x.
        b->SetClipRect(0, 512, 241, 783, back);
        back->SetPosition(at(-123, 241));
    }
    GetTextures().Load(L"data/Inventory/fuel_canister_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* canister = b->AddSparklingPickUpWithPoint({kFuelCanister, L"b_gas_canister.png", &m_canisterSparkle,
                                                            -0.0534f, -0.0489f, {-0.4939f, 0.3646f},
                                                            GetPrivateEvent(kCanisterTaken)})) {
        SetHitQuadOf(canister, {{-0.2127f, 0.2143f}, {-0.2127f, -0.2789f}, {0.1661f, -0.2789f}, {0.1661f, 0.2143f}},
                     true);
        // In sight from the start but not clickable until ReadyCanister, after the fuel has run.
        DisableComponent(canister);
    }
    if (cMesh* gas = b->AddMesh(L"b_gas_static.png", at(46, 399), 64, 128, 8)) {
        // The gas is built hidden. FlowFuel fades it in together with the stream below, and
        // CloseTap fades both out.
        HideComponent(gas);
        m_gasRipple.Init(gas, -0.0609f, -0.0098f, 1144.0f, 27.95f, 0.5f, 10.0f, 1);
    }
    if (cWindow* stream = b->AddImageSized(L"b_gas_flowing.png", {-0.127f, 0.2233f}, 64, 280)) {
        stream->SetFilter(kLinear);
        stream->SetRenderStates(1, 5, 6, 4, 2, 0);
        // A shift of -120000 over 100000 seconds works out at -1.2 a second; the huge duration
        // keeps the stream running for as long as anyone stays.
        if (cGUITransform* t = stream->GetTransform())
            t->ScrollTexture({0.0f, -120000.0f}, 100000.0f, -1, 0, 0.0f);
        HideComponent(stream);
    }
    b->AddImage(L"b_gas_mask.png", at(42, 437));
    b->AddImage(L"b_tap.png", at(0, 216));
    HideComponent(b->AddImage(L"b_handle_ring.png", at(80, 309)));
    if (cAnimatedWindowUV2* tap =
            b->AddAtlasAnimationCentred(L"b_ani_tap.png", L"b_ani_tap.xml", 0.7f, {-0.4496f, 0.7397f})) {
        tap->SetPosition({-0.4496f, 0.7457f});
        // The tap plays once for opening and once, with its frames reversed by CloseTap, for
        // closing. Looping would keep it turning.
        tap->SetLoop(false);
        HideComponent(tap);
        DisableComponent(tap);
        SetHitQuadOf(tap, {{-0.1165f, 0.4623f}, {-0.1165f, 0.2834f}, {0.1225f, 0.2834f}, {0.1225f, 0.4623f}}, true);
        // The hotlinks get their cursor when they are added; this window is an animation, so its
        // hand cursor is set here.
        tap->SetDragOverEvent(EVT_CURSOR_HAND);
        tap->SetHoverEvent(EVT_CURSOR_HAND);
        tap->SetClickEvent(GetPrivateEvent(kTapOpen));
        // 306 is the number this animation gets from its place in the order. If pictures are added
        // before it, this number and the ones in the tap's steps have to change too.
        b->StartSparkleAt(&m_tapSparkle, 0.0158f, 0.3631f, 306);
    }
    if (cHotlink* socket = b->AddHotlink({4804, 0.0f, 0.3894f, 0.3443f, EVT_CURSOR_GEARS, -0.2173f, 0.4819f})) {
        // The tag is also on the safe and its socket, the other places where a held item is used.
        // ShowRing disables this socket, whose box covers the tap, before the tap takes clicks.
        socket->SetEventTag(kItemTargetTag);
        socket->SetClickEvent(GetPrivateEvent(kTapSocketClick));
        b->StartSparkleAt(&m_barrelTapSparkle, -0.0519f, 0.3676f, 4804);
    }
    b->PostPopupWindow(530, 560, 399, 510, 310, EVT_ZOOM_CLOSE);
}
