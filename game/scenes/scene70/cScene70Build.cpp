// How the cable-car station builds its landscape, its cabin and the overlay of the ride.
#include "game/scenes/scene70/cScene70.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sceneUtils.h"

using S = cScene70;

namespace {

constexpr int kLinear = 2;

// The dust blows from the right: a few large motes, many middling ones, many fine ones.
constexpr sDustLayer kDust[3] = {{7, 400, 0.06f, 0.1f, 40.0f, 58.0f, 0.25f},
                                 {50, 600, 0.03f, 0.05f, 70.0f, 80.0f, 0.45f},
                                 {70, 550, 0.013f, 0.028f, 90.0f, 140.0f, 0.4f}};
// These three are indexes into kDust, whose rows run from large to fine, so a reordered table
// needs the matching change here.
constexpr int kFineDust = 2;
constexpr int kMiddleDust = 1;
constexpr int kLargeDust = 0;

// A hotlink of the station: its id, cursor, hit quad (world units), click step and sparkle.
struct sPlace {
    int id;
    int cursor;
    Vec2 quad[4];
    int step;
    bool itemTarget;
};

constexpr sPlace kPlaces[] = {
    {S::kHandlePlace, EVT_CURSOR_GEARS, {{-0.0609f, -0.1075f}, {-0.0819f, -0.3f}, {0.2308f, -0.2984f}, {0.2022f, -0.106f}},
     S::kHandlePlaceClick, true},
    {S::kGaugePlace, EVT_CURSOR_GEARS, {{0.2548f, 0.0443f}, {0.2548f, -0.2097f}, {0.5375f, -0.2097f}, {0.4097f, 0.0443f}},
     S::kGaugePlaceClick, true},
    {S::kFuelPlace, EVT_CURSOR_GEARS,
     {{-0.5074f, -0.0278f}, {-0.5706f, -0.3375f}, {-0.2338f, -0.3375f}, {-0.2338f, -0.0278f}}, S::kFuelPlaceClick, true},
    {S::kRideAgain, EVT_CURSOR_NORTH, {{-0.1586f, 0.4518f}, {-0.2834f, 0.0278f}, {0.3796f, 0.0278f}, {0.2533f, 0.4518f}},
     S::kHandleClick, false},
    {4804, EVT_CURSOR_ZOOM, {{-0.9615f, 0.2518f}, {-0.9615f, -0.0564f}, {-0.7179f, 0.0459f}, {-0.8066f, 0.2819f}},
     S::kLookLeft, false},
    {4805, EVT_CURSOR_ZOOM, {{-0.8893f, 0.5074f}, {-0.7405f, 0.5074f}, {-0.6262f, 0.2774f}, {-0.8111f, 0.306f}},
     S::kLookSky, false},
    {4806, EVT_CURSOR_ZOOM, {{0.948f, 0.3962f}, {0.7615f, 0.3826f}, {0.7224f, 0.0759f}, {0.948f, -0.0233f}},
     S::kLookRight, false},
    {4807, EVT_CURSOR_ZOOM, {{0.7856f, 0.4819f}, {0.766f, 0.3511f}, {0.6788f, 0.3511f}, {0.7014f, 0.4834f}},
     S::kLookTower, false},
    {S::kCabinLook, EVT_CURSOR_ZOOM, {{-0.0955f, 0.4819f}, {-0.2473f, 0.0759f}, {0.3436f, 0.0759f}, {0.2143f, 0.4819f}},
     S::kLookCabin, false},
};

Vec2 Px(int x, int y)
{
    return pixelToWorld(x, y);
}

// Leaves the picture in place at zero alpha, for the lightning, the red lamps and the closed tank.
// The bulbs go through HideComponent instead.
void Clear(iGUIComponent* c)
{
    SetAlphaOf(c, 0.0f);
}

} // namespace

// Sounds, texts and the dust texture come first, then the station group, then the builder that
// fills it. The windows are looked up by number at the end, so the filter loop has to stay after
// the build calls.
void cScene70::Init()
{
    // File name and sound id are the same number here: id 306 loads data/Scene70/306.ogg.
    for (int id = 306; id <= 311; ++id)
        LoadSoundPath((L"data/Scene70/" + std::to_wstring(id) + L".ogg").c_str(), id);
    // A name with a letter in it cannot serve as an id, so this one gets 311000.
    LoadSoundPath(L"data/Scene70/311a.ogg", 311000);
    // The melody is needed only until the ride has been taken.
    if (!GetBit(kBitRidden))
        LoadSoundPath(L"data/Scene70/melody26.ogg", kMelody, true);
    LoadSceneTexts();
    GetTextures().Load(L"data/Common/dust_particle.png", plat::PixelFormat::A8R8G8B8, nullptr);
    AddSceneGroup(kStation);
    m_builder = MakeBuilder(kStation, 100, 0);
    // Without a builder the scene stays empty, and the overlay is not made either.
    if (!m_builder)
        return;
    BuildLandscape(*m_builder);
    BuildCabin(*m_builder);
    BuildHotlinks(*m_builder);
    // Once kBitFairy is set the clip is not loaded again. Its position of (-2048, 2048) lies far
    // outside the 1280 by 768 picture.
    if (!GetBit(kBitFairy)) {
        AddBuilderVideo(m_builder, DialogueClip(kFairyDialogue, L"fey_great.ogv", L"scene_70_fey_video",
                                                Px(-2048, 2048), false, L"fey_great.ogg"));
    }
    BuildOverlay();
    // The builder numbers windows from 100 in the order they are added. The ten landscape pictures
    // take 100 to 109, so 110 is the cabin and 131 the last figure. A picture inserted earlier
    // shifts these numbers.
    for (int id : {110, 111, 113, 114, 115, 116, 122, 123, 124, 117, 118, 119, 121, 125, 126, 127, 128, 129, 130,
                   kRune, 4800, 4801, 4802, 4804, 4805, 4806, 4807, 120, 112, 131})
        SetFilterOf(Station(id), kLinear);
}

// The calls run from back to front. The fine dust is spawned before the two back_sec pictures and
// the larger motes after the rail, which puts the scenery between the layers.
void cScene70::BuildLandscape(cSceneBuilder& b)
{
    // The view spans pixel columns -128 to 1152, so motes starting at 1200 enter from beyond the
    // right edge, heading almost straight left at 190 degrees.
    sDustLook look;
    look.additive = true;
    look.startX = 1200;
    look.direction = 190.0f;
    cSceneDust& dust = MakeDust(kStation, kFirstDust, 0, look, kDust);

    // The wrapped render state lets the texture repeat while it scrolls. Moving -500 over a
    // duration of 100000 gives a slow, steady drift of -0.005 per time unit.
    if (cWindow* sky = b.AddImageSized(L"sky.jpg", Px(-128, 0), 1280, 512)) {
        sky->SetFilter(kLinear);
        ApplyRenderStates(*sky, kRenderLaidOverWrapped);
        if (cGUITransform* t = sky->GetTransform())
            t->ScrollTexture({-500.0f, 0.0f}, 100000.0f, -1, 0, 0.0f);
    }
    SetFilterOf(b.AddImage(L"castle.png", Px(553, 280)), kLinear);
    SetAlphaOf(b.AddBlendedImageSized(L"light.jpg", Px(-128, 0), 1280, 627), 0.6f);
    SetFilterOf(b.AddImage(L"back.png", Px(-334, 162)), kLinear);
    SetFilterOf(b.AddImage(L"force_shield.png", Px(576, 258)), kLinear);
    dust.SpawnLayer(kFineDust);
    // The second half starts at 896, which is 1024 pixels to the right of the first at -128.
    SetFilterOf(b.AddImage(L"back_sec_a.png", Px(-128, 0)), kLinear);
    SetFilterOf(b.AddImage(L"back_sec_b.png", Px(896, 0)), kLinear);
    Clear(b.AddImage(L"lightning_1.png", Px(634, 219)));
    Clear(b.AddImage(L"lightning_2.png", Px(693, 254)));
    // The rail alone carries the ride tag. The tag goes back to 0 straight away because the same
    // builder goes on to make the cabin.
    b.SetTag(kRideLayer);
    SetFilterOf(b.AddImage(L"rail.png", Px(401, -25)), kLinear);
    b.SetTag(0);
    dust.SpawnLayer(kMiddleDust);
    dust.SpawnLayer(kLargeDust);
}

// Layering depends on the order of the calls: each gauge needle is added before its mask, and the
// fuel stream lies between the can and the front part of the can.
void cScene70::BuildCabin(cSceneBuilder& b)
{
    b.AddImage(L"cabin.png", Px(-128, 0));
    SetFilterOf(b.AddImage(L"gas_arrow.png", Px(174, 436)), kLinear);
    // The mirrored twin of the fuel needle stays hidden at first, while the one above is visible.
    if (cWindow* full = b.AddImage(L"gas_arrow.png", {-0.4603f, -0.0789f})) {
        if (cGUITransform* t = full->GetTransform())
            t->FlipTextureHorizontal();
        full->SetVisible(false);
        full->SetFilter(kLinear);
    }
    b.AddImage(L"gas_arrow_mask.png", Px(190, 426));
    HideComponent(b.AddBlendedImageSized(L"bulb_light_1.jpg", {0.318f, -0.1496f}, 53, 53));
    HideComponent(b.AddBlendedImageSized(L"bulb_light_2.jpg", {0.327f, -0.1842f}, 53, 53));
    HideComponent(b.AddBlendedImageSized(L"bulb_light_3.jpg", {0.339f, -0.2278f}, 52, 53));

    m_handle = b.AddAtlasAnimationCentred(L"handle.png", L"handle.xml", 1.2f, Px(512, 384));
    if (m_handle) {
        m_handle->SetCentre({0.0068f, -0.0008f});
        // The frames are replaced by the same atlas run backwards, 5 down to 0, and with looping
        // off it plays through once.
        m_handle->ClearFrames();
        for (int frame = 5; frame >= 0; --frame)
            m_handle->AddFrame(frame, 1);
        m_handle->SetLoop(false);
        m_handle->SetHoverEvent(EVT_CURSOR_HAND);
        m_handle->SetDragOverEvent(EVT_CURSOR_HAND);
        m_handle->SetClickEvent(GetPrivateEvent(kHandleClick));
        SetHitQuadOf(m_handle, {-0.0519f, -0.0008f}, {-0.0819f, -0.3045f}, {0.2308f, -0.3f}, {0.2158f, -0.0008f}, true);
        b.StartSparkleAt(&m_handleSparkle, 0.0759f, -0.0865f, kHandle);
        // The handle starts both hidden and disabled, so it has to be shown and enabled again
        // before it can be used.
        m_handle->SetVisible(false);
        m_handle->SetEnabled(false);
    }

    HideComponent(b.AddImage(L"speedometer.png", Px(635, 315)));
    if (cWindow* needle = b.AddImage(L"speedometer_arrow.png", {0.3451f, -0.0865f})) {
        // The angle is in radians: 1.07 is about 61 degrees around the given pivot.
        needle->SetRotationAboutPivot(1.07f, {0.3796f, -0.1195f});
        needle->SetVisible(false);
        needle->SetFilter(kLinear);
    }
    if (cWindow* moving = b.AddImage(L"speedometer_arrow.png", {0.3676f, -0.0865f})) {
        if (cGUITransform* t = moving->GetTransform())
            t->FlipTextureHorizontal();
        moving->SetVisible(false);
        moving->SetFilter(kLinear);
    }
    HideComponent(b.AddImage(L"speedometer_mask.png", Px(749, 455)));
    Clear(b.AddBlendedImageSized(L"light_red_1.jpg", Px(737, 536), 54, 53));
    Clear(b.AddBlendedImageSized(L"light_red_2.jpg", Px(730, 509), 53, 53));
    Clear(b.AddBlendedImageSized(L"light_red_3.jpg", Px(723, 484), 52, 53));

    GetTextures().Load(L"data/Inventory/rune_pebble_1_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // The clickable area is a circle of 45 pixels around the centre, converted to world units.
    if (cWindow* rune = b.AddSparklingPickUp({kRune, L"rune.png", &m_runeSparkle, Px(380, 493), EVT_COLLECT_ITEM}))
        rune->SetHitCircle(rune->GetCentre(), pixelSizeToWorld(45, 0).x, true);

    if (cWindow* can = b.AddImage(L"gas_can.png", Px(254, 207))) {
        can->SetVisible(false);
        can->SetFilter(kLinear);
    }
    // The stream starts 20 pixels to the left of the written x. The ripple is set up only when the
    // mesh exists, since it works on that mesh.
    if (cMesh* stream = b.AddMesh(L"gas.png", {-0.3646f - pixelSizeToWorld(20, 0).x, -0.0263f}, 32, 205, 32)) {
        stream->SetVisible(false);
        stream->SetAlpha(1.0f);
        stream->SetFilter(kLinear);
        ApplyRenderStates(*stream, kRenderLaidOverWrapped);
        m_ripple.Init(stream, 0.0293f, -0.1917f, 1090.0f, 13.7f, 1.1f, 10.0f, 1);
    }
    if (cWindow* front = b.AddImage(L"gas_can_mask.png", Px(288, 216))) {
        front->SetVisible(false);
        front->SetFilter(kLinear);
    }
    b.AddImage(L"gas_mask.png", Px(200, 526));
    // The closed tank starts transparent and the opened one visible.
    Clear(b.AddImage(L"gas_tank_closed.png", Px(203, 500)));
    b.AddImage(L"gas_tank_opened.png", Px(126, 393));
    if (cWindow* figure = b.AddImage(L"zodod_1.png", Px(56, 301))) {
        figure->SetPressEvent(GetPrivateEvent(kFigure));
        SetHitQuadOf(figure, {-0.6638f, 0.121f}, {-0.6638f, -0.0714f}, {-0.53f, -0.0624f}, {-0.53f, 0.1346f}, true);
        figure->SetFilter(kLinear);
    }
}

void cScene70::BuildHotlinks(cSceneBuilder& b)
{
    for (const sPlace& p : kPlaces) {
        // The 0.1 by 0.1 box is just a starting size; the quad from the table becomes the hit area
        // below.
        cHotlink* h = b.AddHotlink({p.id, 0.0f, 0.1f, 0.1f, p.cursor, 0.0f, 0.0f});
        if (!h)
            continue;
        SetHitQuadOf(h, p.quad, true);
        h->SetClickEvent(GetPrivateEvent(p.step));
        if (p.itemTarget)
            h->SetEventTag(kItemTargetTag);
    }
    b.StartSparkleAt(&m_handlePlaceSparkle, 0.0714f, -0.1992f, kHandlePlace);
    b.StartSparkleAt(&m_gaugePlaceSparkle, 0.3721f, -0.1165f, kGaugePlace);
    b.StartSparkleAt(&m_fuelPlaceSparkle, -0.3706f, -0.2624f, kFuelPlace);
    // The ride-again place starts disabled, unlike the other hotlinks.
    DisableComponent(Station(kRideAgain));
}

// The overlay has a group of its own, apart from the station. It is black and shown from the
// start, but at zero alpha, so raising the alpha alone darkens the picture.
void cScene70::BuildOverlay()
{
    AddSceneGroup(kFade);
    cGUIManager* gui = cGUIManager::Instance();
    cHotlink* overlay = gui ? gui->AddHotlink(GetGroupId(kFade)) : nullptr;
    if (!overlay)
        return;
    const Vec2 size = pixelSizeToWorld(1280, 768);
    overlay->Init(0, kOverlay, {0.0f, 0.0f}, size);
    // Centred on 512 with a width of 1280, it covers -128 to 1152 across, and 0 to 768 down.
    overlay->SetCentre(Px(512, 384));
    overlay->SetShow(true);
    overlay->SetAlpha(0.0f);
    overlay->SetColour(0.0f, 0.0f, 0.0f);
}
