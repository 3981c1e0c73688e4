// How the cut-scene place builds its groups.
#include "game/scenes/scene38/cScene38.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "game/scenekit/blackCover.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"

#include <initializer_list>
#include <vector>

using S = cScene38;

// One particle emitter of the scene: its look and motion.
struct sEmitterRow {
    // The rows below fill these fields by position, so a field moved or inserted here shifts the
    // values of all six rows. The order is that of cEmitter's Init, except that the texture comes
    // first here and third there.
    const wchar_t* texture;
    Vec2 area;
    Vec2 centre;
    Vec2 lifetime;
    Vec2 startSize;
    Vec2 endSize;
    Vec2 velocityMin;
    Vec2 velocityMax;
    Vec2 fades;
    float interval;
    int rate;
    int burst;
    Vec2 red;
    Vec2 green;
    Vec2 blue;
    int max;
};

namespace {

constexpr const wchar_t* kMicro = L"data/ui/tolv_ho_microparticle.png";
constexpr const wchar_t* kSparkle = L"data/ui/tolv_sparkle.png";
// One text file holds the paths of all the path emitters. Each path is looked up by its own
// marker, "emitter0" to "emitter6", and read up to "<end>".
constexpr const wchar_t* kEmitterPaths = L"data/scene38/emitter.txt";
constexpr Vec2 kFull{255.0f, 255.0f};

// The two mote rows share a centre and drift, and both get the spawn polygon kP1. They are the
// only emitters here that BuildLocationEmitters starts at once.
constexpr sEmitterRow kMotesA = {kMicro,       {1.7f, 1.7f},     {-0.739f, 0.3436f}, {1.0f, 2.0f}, {0.01f, 0.015f},
                                 {0.01f, 0.015f}, {0.014f, -0.003f}, {0.01f, -0.002f}, {0.2f, 0.8f}, 0.75f,
                                 40,           2,                kFull,              kFull,        kFull,
                                 256};
constexpr sEmitterRow kMotesB = {kMicro,           {1.5f, 1.5f},      {-0.739f, 0.3436f}, {1.0f, 2.0f},
                                 {0.0126f, 0.0189f}, {0.0132f, 0.0198f}, {0.014f, -0.003f},  {0.01f, -0.002f},
                                 {0.25f, 0.25f},   1.0f,              12,                 1,
                                 kFull,            kFull,             kFull,              768};
constexpr sEmitterRow kRiseA = {kSparkle,           {0.065f, 0.01f},  {-0.0023f, -0.2037f}, {20.0f, 24.0f},
                                {0.008f, 0.012f},   {0.008f, 0.012f}, {-0.00125f, 0.015f},  {0.00125f, 0.015f},
                                {0.2f, 0.8f},       0.75f,            5,                    100,
                                {100.0f, 100.0f},   {225.0f, 235.0f}, kFull,                256};
// The larger and slower-fading partner of kRiseA: it climbs 0.0175 * 28 = 0.49 to 0.0175 * 32 =
// 0.56, with a rate of 2 against 5.
constexpr sEmitterRow kRiseB = {kSparkle,           {0.065f, 0.01f},  {-0.0023f, -0.2037f}, {28.0f, 32.0f},
                                {0.015f, 0.015f},   {0.02f, 0.02f},   {-0.00125f, 0.0175f}, {0.00125f, 0.0175f},
                                {0.2f, 0.8f},       0.75f,            2,                    56,
                                {100.0f, 150.0f},   {225.0f, 235.0f}, kFull,                256};
constexpr sEmitterRow kCloseUpA = {kSparkle,         {0.3f, 0.3f},      {0.0143f, 0.1676f}, {1.8462f, 2.6923f},
                                   {0.0104f, 0.0156f}, {0.0104f, 0.0156f}, {-0.0065f, 0.078f}, {0.0065f, 0.078f},
                                   {0.3f, 0.8f},     0.75f,             30,                 70,
                                   {100.0f, 100.0f}, {225.0f, 235.0f},  kFull,              256};
constexpr sEmitterRow kCloseUpB = {kSparkle,         {0.3f, 0.3f},      {0.0143f, 0.1676f}, {2.6923f, 3.1538f},
                                   {0.0195f, 0.0195f}, {0.026f, 0.026f}, {-0.0065f, 0.091f}, {0.0065f, 0.091f},
                                   {0.3f, 0.8f},     0.75f,             12,                 45,
                                   {100.0f, 150.0f}, {225.0f, 235.0f},  kFull,              256};

const std::vector<Vec2> kP1 = {{-0.8863f, 0.5721f}, {-0.8593f, -0.1631f}, {-0.5495f, -0.2579f},
                               {0.0007518f, -0.06691f}, {0.07893f, 0.2654f}, {-0.1361f, 0.4308f}};
// World y grows upwards, so this shape is a funnel: about 0.075 wide at its foot and 0.1 wide at
// its top.
const std::vector<Vec2> kP2 = {{-0.06089f, 0.1376f}, {-0.04285f, -0.2188f}, {0.03233f, -0.2188f}, {0.03984f, 0.1376f}};
const std::vector<Vec2> kP3 = {{-0.1361f, 0.2127f}, {-0.04586f, 0.112f}, {0.05488f, 0.1015f}, {0.1451f, 0.1481f},
                               {-0.1075f, 0.2353f}, {-0.02631f, 0.2639f}, {0.09247f, 0.2473f}, {0.1541f, 0.2022f}};

// The dust: 15 large motes, 50 middling, 70 fine ones.
constexpr sDustLayer kDust[3] = {{15, 400, 0.04f, 0.05f, 40.0f, 58.0f, 0.25f},
                                 {50, 600, 0.03f, 0.05f, 70.0f, 80.0f, 0.45f},
                                 {70, 550, 0.013f, 0.028f, 90.0f, 140.0f, 0.4f}};

// A picture and its top left corner in scene pixels. Negative x is valid, since the location's
// pictures begin at x = -128.
struct sPlaced {
    const wchar_t* file;
    int x;
    int y;
};

// The factors of the seven pairs of path emitters: a, s, v, c, d.
struct sPathFactors {
    // The dim emitter of a pair takes a for lifetime and s for size, the bright one c and d; v
    // scales the speed of both. Speed is also divided by the lifetime factor, so the distance
    // travelled depends on v alone. For a = 0.6 and v = 1.2 the longer life is 6 * 0.6 = 3.6 and
    // the speed 0.06 * 1.2 / 0.6 = 0.12, which gives 0.432, the same as 6 * 0.06 * 1.2.
    float a, s, v, c, d;
};
// The index of a row is also the number in the path's marker, so rows can't be reordered without
// reordering the path file.
constexpr sPathFactors kPathFactors[7] = {{1.0f, 1.45f, 1.0f, 1.0f, 1.15f}, {0.8f, 1.45f, 1.1f, 0.8f, 1.15f},
                                          {0.6f, 1.75f, 1.2f, 0.6f, 1.2f},  {0.8f, 1.75f, 1.2f, 0.8f, 1.2f},
                                          {0.9f, 1.3f, 0.9f, 0.9f, 1.1f},   {1.0f, 1.3f, 0.9f, 1.0f, 1.1f},
                                          {1.2f, 1.1f, 0.7f, 1.2f, 1.0f}};

// Falls back to the null texture, so an emitter's Init gets a usable pointer even when the picture
// can't be loaded.
cTexture* Shared(cTextureGroup& textures, const wchar_t* path)
{
    cTexture* t = SharedSceneTexture(textures, path);
    return t ? t : &GetNullTexture();
}

// The hotlink is created with no size and no position; its clickable area comes from the quad
// alone. Returns null if the builder made no hotlink.
cHotlink* AddQuadHotlink(cSceneBuilder* b, int id, int cursor, const Vec2 (&quad)[4], int click)
{
    cHotlink* h = b->AddHotlink({id, 0.0f, 0.0f, 0.0f, cursor, 0.0f, 0.0f});
    if (!h)
        return nullptr;
    SetHitQuadOf(h, quad, true);
    h->SetClickEvent(click);
    return h;
}

} // namespace

// Creates and configures an emitter but doesn't start it. The caller still adds the spawn polygon
// and the alpha, and has to test for null, which comes back when there is no GUI manager or the
// emitter couldn't be added.
cEmitter* cScene38::AddEmitter(int k, int id, const sEmitterRow& row)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* e = gui ? gui->AddEmitter(GetGroupId(k)) : nullptr;
    if (!e)
        return nullptr;
    e->Init(kLayer, id, row.area, row.centre, Shared(GetTextures(), row.texture), row.lifetime, row.startSize,
            row.endSize, row.velocityMin, row.velocityMax, row.fades, row.interval, row.rate, row.burst, 0, row.red,
            row.green, row.blue, row.max);
    e->SetFilter(2);
    return e;
}

void cScene38::BuildLocation()
{
    AddSceneGroup(kLocation);
    // Pictures get their ids by counting up from 100 in the order they are added: the sky is 100,
    // the two figures 104 and 105, the lights 116, 117 and 119, the hand 123 and the pendant 124.
    // The header's constants rely on this, so adding, removing or moving a picture means
    // renumbering them.
    cSceneBuilder* b = m_builderScene = MakeBuilder(kLocation, 100, kLayer);
    GetTextures().Load(L"data/Common/dust_particle.png", plat::PixelFormat::A8R8G8B8, nullptr);
    cSceneDust& dust = MakeDust(kLocation, kFirstDustId, kLayer, {255, 255, 255, false}, kDust);

    if (cWindow* sky = b->AddImageSized(L"sky.jpg", pixelToWorld(-128, 0), 1357, 422)) {
        SetFilterOf(sky, 2);
        sky->SetRenderStates(1, 5, 6, 4, 2, 0);
        // The shift of 400 is spread over a duration of 100000, so the clouds creep by 0.004 per
        // time unit.
        if (cGUITransform* t = TransformOf(sky))
            t->ScrollTexture({-400.0f, 0.0f}, 100000.0f, -1, 0, 0.0f);
    }
    // The dust was set up before the sky but is spawned only now, between the sky and the two back
    // pictures, to keep its place in the order of components.
    dust.Spawn();
    b->AddImage(L"back_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back_b.png", pixelToWorld(896, 0));
    b->AddBlendedImageSized(L"lights_blue.jpg", {-0.963f, 0.3781f}, 1250, 586);
    if (cWindow* figure = b->AddImage(L"zodod_1.png", pixelToWorld(965, 329))) {
        figure->SetPressEvent(GetPrivateEvent(kFigure1Press));
        // Only a small rectangle of the picture reacts to a press, here about 0.056 by 0.065 world
        // units, not the whole image.
        SetHitQuadOf(figure, {0.6758f, 0.06991f}, {0.6758f, 0.005262f}, {0.7315f, 0.005262f}, {0.7315f, 0.06991f},
                     true);
        SetFilterOf(figure, 2);
    }
    if (cWindow* figure = b->AddImage(L"zodod_2.png", pixelToWorld(794, 539))) {
        figure->SetPressEvent(GetPrivateEvent(kFigure2Press));
        SetHitQuadOf(figure, {0.4729f, -0.2323f}, {0.4729f, -0.3225f}, {0.5676f, -0.3225f}, {0.5676f, -0.2323f},
                     true);
        SetFilterOf(figure, 2);
    }
    constexpr sPlaced kPlants[] = {{L"plant_1.png", 883, 503}, {L"plant_2.png", -25, 363}, {L"plant_3.png", 780, 418},
                                   {L"plant_4.png", -98, 592}, {L"plant_5.png", -133, 634}, {L"plant_6.png", 1093, 602},
                                   {L"plant_7.png", -62, 665}};
    for (const sPlaced& p : kPlants)
        SetFilterOf(b->AddImage(p.file, pixelToWorld(p.x, p.y)), 2);
    b->AddImage(L"jane_dad.png", pixelToWorld(627, 89));
    b->AddImage(L"jane_mom.png", pixelToWorld(306, 418));
    b->AddImage(L"time_keeper_right.png", pixelToWorld(173, 39));
    b->AddBlendedImageSized(L"light_1.jpg", {-0.8157f, 0.5781f}, 687, 526);
    SetAlphaOf(b->AddBlendedImageSized(L"light_2.jpg", {-0.9269f, 0.5691f}, 680, 260), 0.7f);
    b->AddImage(L"time_keeper_left.png", pixelToWorld(22, 59));
    // Called in the middle of the pictures on purpose: the motes come after the time keeper and
    // before the third light and the rock mask.
    BuildLocationEmitters();
    b->AddBlendedImageSized(L"light_3.jpg", {-1.052f, 0.2909f}, 692, 396);
    if (cWindow* centre = b->AddBlendedImageSized(L"light_center.jpg", {-0.1165f, 0.542f}, 152, 544))
        centre->SetColour(0.7f, 0.7f, 0.9f);
    b->AddImage(L"rock_mask.png", pixelToWorld(53, 474));
    b->AddBlendedImageSized(L"light_mask.jpg", {-0.6473f, -0.1496f}, 76, 108);

    constexpr Vec2 kRockQuad[4] = {{-0.5841f, 0.4262f}, {-0.7525f, -0.1917f}, {-0.2744f, -0.1691f}, {-0.1676f, 0.4262f}};
    constexpr Vec2 kKeeperQuad[4] = {{0.2639f, 0.2488f}, {0.2127f, -0.1451f}, {0.4518f, -0.1556f}, {0.4638f, 0.2488f}};
    AddQuadHotlink(b, kRockSpot, EVT_CURSOR_ZOOM_FLIP, kRockQuad, GetPrivateEvent(kRockClick));
    AddQuadHotlink(b, kKeeperSpot, EVT_CURSOR_ZOOM_FLIP, kKeeperQuad, GetPrivateEvent(kKeeperClick));

    // This emitter and the next are left idle here; unlike the motes they get no Start call in the
    // build.
    if (cEmitter* e = AddEmitter(kLocation, 13502, kRiseA)) {
        for (const Vec2& p : kP2)
            e->AddSpawnPolygonPoint(p);
        e->SetAlpha(0.8f);
    }
    if (cEmitter* e = AddEmitter(kLocation, 13503, kRiseB)) {
        for (const Vec2& p : kP2)
            e->AddSpawnPolygonPoint(p);
        e->SetAlpha(0.8f);
    }
    BuildPathEmitters();

    // Cleared first, because on later visits no entry clip is built and GetEntryVideo must then
    // return null, not the player of an earlier visit.
    m_entryVideo = nullptr;
    if (!GetBit(kBitEntryPlayed)) {
        m_entryVideo = AddBuilderVideo(b, DialogueClip(kEntryDialogue, L"entry_video.ogv", L"scene_38_entry",
                                                       {0.0f, 0.0f}, false, L"entry_audio.ogg"));
        // Seen only in the HUD's dialogue frame.
        if (iGUIComponent* w = Component(kLocation, kEntryDialogue))
            w->SetOffset(pixelSizeToWorld(2048, 2048), true);
    }

    // The hand and the pendant are built hidden and must stay the last two pictures in this order,
    // since kHand and kPendantWindow are their counted ids.
    HideComponent(b->AddImage(L"jane_hand.png", pixelToWorld(-189, -2)));
    if (cWindow* pendant = b->AddImage(L"feys_pendant.png", {-0.2203f, 0.1827f})) {
        pendant->SetVisible(false);
        SetFilterOf(pendant, 2);
    }
    // The edge strip is made under tag 0 and not under the scene's layer. The tag has to be set
    // back to kLayer before the close-up spot is added.
    b->SetTag(0);
    // A black strip from x = 1145 to 1155. The location's pictures end at -128 + 1280 = 1152, so
    // it covers their last seven columns and a little beyond.
    const Vec2 edge = pixelToWorld(1145, 0);
    const Vec2 edgeSize = pixelSizeToWorld(10, 768);
    if (cHotlink* h = b->AddHotlink({kRightEdge, 1.0f, edgeSize.x, edgeSize.y, -1, edge.x, edge.y}))
        h->SetColour(0.0f, 0.0f, 0.0f);
    b->SetTag(kLayer);
    if (cHotlink* h = b->AddHotlink({kCloseUpSpot, 0.0f, 0.3879f, 0.2661f, EVT_CURSOR_ZOOM, -0.1962f, -0.04736f})) {
        h->SetClickEvent(GetPrivateEvent(kOpenCloseUp));
        // Marks the spot as a place where an item may be used, besides its plain click.
        h->SetEventTag(kItemTargetTag);
        // The sparkle sits on the middle of the spot across: -0.1962 + 0.3879 / 2 is about
        // -0.0023.
        b->StartSparkleAt(&m_sparkleScene, -0.0023f, -0.2112f, kCloseUpSpot);
    }
}

void cScene38::BuildLocationEmitters()
{
    if (cEmitter* e = AddEmitter(kLocation, 13500, kMotesA)) {
        for (const Vec2& p : kP1)
            e->AddSpawnPolygonPoint(p);
        e->SetAlpha(1.0f);
        e->Start();
    }
    if (cEmitter* e = AddEmitter(kLocation, 13501, kMotesB)) {
        for (const Vec2& p : kP1)
            e->AddSpawnPolygonPoint(p);
        // The second layer of motes is dimmed to half through a multiplier, while the first is set
        // to full alpha.
        e->AddAlphaMultiplier(0.5f, 0);
        e->Start();
    }
}

// Builds fourteen emitters, a dim and a bright one for each of seven paths, and starts none of
// them. The step kPathEmitter carries an emitter's id, so the numbering used here is what that
// step relies on.
void cScene38::BuildPathEmitters()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    cTexture* texture = Shared(GetTextures(), kSparkle);
    auto make = [&](int id, int k, bool bright) {
        const sPathFactors& f = kPathFactors[k];
        cEmitterP* e = gui->AddEmitterP(GetGroupId(kLocation));
        if (!e)
            return;
        // Bright particles are larger, live longer and come at a rate of 6; dim ones come at 15.
        // Both have a burst of 0, so a path fills gradually after the start.
        if (bright)
            e->Init(kLayer, id, texture, {7.0f * f.c, 8.0f * f.c}, {0.015f * f.d, 0.015f * f.d},
                    {0.02f * f.d, 0.02f * f.d}, {-0.01f * f.v / f.c, 0.07f * f.v / f.c},
                    {0.01f * f.v / f.c, 0.07f * f.v / f.c}, {0.2f, 0.8f}, 0.75f, 6, 0, 0, {120.0f, 160.0f},
                    {225.0f, 235.0f}, kFull, 256);
        else
            e->Init(kLayer, id, texture, {5.0f * f.a, 6.0f * f.a}, {0.008f * f.s, 0.012f * f.s},
                    {0.008f * f.s, 0.012f * f.s}, {-0.01f * f.v / f.a, 0.06f * f.v / f.a},
                    {0.01f * f.v / f.a, 0.06f * f.v / f.a}, {0.2f, 0.8f}, 0.75f, 15, 0, 0, {90.0f, 110.0f},
                    {225.0f, 235.0f}, kFull, 256);
        // Both emitters of a pair load the same path, so the bright sparkles follow the dim ones.
        const std::wstring marker = L"emitter" + std::to_wstring(k);
        e->LoadPath(kEmitterPaths, marker.c_str(), L"<end>");
        e->SetRenderStates(3, 5, 6, 4, 2, 0);
        e->SetFilter(1);
        e->SetAlpha(1.0f);
    };
    for (int k = 0; k < 7; ++k) {
        // Even offsets are dim, odd ones bright: k = 3 gives 13513 and 13514, and k = 6 ends at
        // 13520, which is kLastPathEmitter.
        make(kFirstPathEmitter + 2 * k, k, false);
        make(kFirstPathEmitter + 2 * k + 1, k, true);
    }
}

void cScene38::BuildCloseUp()
{
    AddSceneGroup(kCloseUp);
    // Ids count from 200 here, so the hand, the fifth picture added, becomes 204, the value of
    // kRevealHand.
    cSceneBuilder* b = m_builderCloseUp = MakeBuilder(kCloseUp, 200, kLayer);
    // Moves the whole close-up 297 pixels right and 54 down. The 683 by 512 picture then covers x
    // 169 to 852 and y 54 to 566, and its middle, about (510, 310), is the point given to the
    // popup frame below. The frame of 701 by 530 leaves a border of 9 pixels on each side.
    const Vec2 v = pixelSizeToWorld(297, -54);
    auto at = [&v](int x, int y) { return pixelToWorld(x, y) + v; };

    if (cWindow* back = b->AddImage(L"a_back.jpg", at(-128, 0))) {
        b->SetClipRect(0, 683, 0, 512, back);
        // The position is set again after clipping, so that the cut picture's corner lies where
        // the glows are placed.
        back->SetPosition(at(-128, 0));
    }
    b->AddBlendedImageSized(L"a_light_glow_1.jpg", at(-128, 0), 683, 512);
    b->AddBlendedImageSized(L"a_light_glow_2.jpg", at(117, 59), 204, 238);
    b->AddBlendedImageSized(L"a_light_glow_3.jpg", at(62, 0), 323, 287);
    m_closeUpEmitter1 = AddEmitter(kCloseUp, 13505, kCloseUpA);
    m_closeUpEmitter2 = AddEmitter(kCloseUp, 13506, kCloseUpB);
    // Either emitter may be null, and the members then stay null too, so later users of them need
    // the same test.
    for (cEmitter* e : {m_closeUpEmitter1, m_closeUpEmitter2}) {
        if (!e)
            continue;
        for (const Vec2& p : kP3)
            e->AddSpawnPolygonPoint(p);
        e->SetAlpha(0.8f);
    }
    HideComponent(b->AddImage(L"a_jane_hand.png", {-0.4278f, 0.8578f}));
    b->AddBlendedImageSized(L"a_light_1.jpg", at(-128, 0), 652, 506);
    b->AddBlendedImageSized(L"a_light_2.jpg", at(-128, 0), 683, 202);
    if (cHotlink* h = b->AddHotlink({kPendantTarget, 0.0f, 0.8299f, 0.5322f, EVT_CURSOR_GEARS, -0.4172f, 0.4503f})) {
        h->SetEventTag(kItemTargetTag);
        h->SetClickEvent(GetPrivateEvent(kPendantClick));
        b->StartSparkleAt(&m_sparkleCloseUp, 0.0113f, 0.1631f, kPendantTarget);
    }
    b->PostPopupWindow(701, 530, 299, 510, 310, EVT_ZOOM_CLOSE);
}

// Unlike the entry clip, the cut-scene is built on every visit. Its black cover is added before
// the video and has the same origin, so it forms the backdrop.
void cScene38::BuildCutscene()
{
    AddSceneGroup(kCutscene);
    cSceneBuilder* b = m_builderCutscene = MakeBuilder(kCutscene, 300, 0);
    const Vec2 origin = sceneOriginWorld();
    const Vec2 size = pixelSizeToWorld(1280, 768);
    if (cHotlink* h = b->AddHotlink({kBlackCover, 0.0f, size.x, size.y, -1, origin.x, origin.y}))
        h->SetColour(0.0f, 0.0f, 0.0f);
    m_cutsceneVideo = AddBuilderVideo(
        b, DialogueClip(kCutsceneDialogue, L"cutscene.ogv", L"scene38_cutscene", origin, false, L"cutscene.ogg"));
}

void cScene38::BuildFade()
{
    AddBlackCover(kFadeGroup);
}
