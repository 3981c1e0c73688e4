// How the mill village builds its three groups: the location, the bridge door and the cart.
#include "game/scenes/scene21/cScene21.h"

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
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwingRow.h"
#include "game/scenekit/sRenderStates.h"

#include <cmath>
#include <string>
#include <vector>

using S = cScene21;

namespace {

constexpr int kLinear = 2;
// The scroll distances are spread over this time: the sky's -300 over 100000 is -0.003 of its
// texture per unit of time, the mill water's -56000 is -0.56. Changing it alters the pace of the
// strips.
constexpr float kForever = 100000.0f;
constexpr const wchar_t* kGlintTexture = L"data/UI/fx1.png";
constexpr const wchar_t* kMoteTexture = L"data/ui/tolv_ho_microparticle.png";
constexpr int kFirstDustId = 5000;

// The beetles roam the foreground, logical pixels.
constexpr int kBugPolygon[] = {-228, 800, 1248, 800, 1248, 400, -228, 400};

// A lit strip: smooth filtering, additive blending and a texture that scrolls for ever.
void Scroll(cWindow* w, const Vec2& uv)
{
    if (!w)
        return;
    w->SetFilter(kLinear);
    // The offset runs far past one texture width, so the strip needs a state that wraps the
    // texture.
    ApplyRenderStates(*w, kRenderLaidOverWrapped);
    if (cGUITransform* t = w->GetTransform())
        t->ScrollTexture(uv, kForever, -1, -1, 0.0f);
}

// The exits to scene 22: first as built, then once figure 1 no longer needs its place left free.
constexpr Vec2 kBridgeExit[2][4] = {
    {{0.1887f, 0.4067f}, {0.1676f, -0.2353f}, {0.5044f, -0.2503f}, {0.5044f, 0.1361f}},
    {{0.2518f, 0.1571f}, {0.1511f, -0.2293f}, {0.3932f, -0.3285f}, {0.942f, 0.1571f}},
};
// The first index is the value of bit 5. Before it is set, the two quads meet along the edge from
// (0.1887, 0.4067) to (0.5044, 0.1361), and figure 1, at x 0.5375 to 0.5976, lies right of the
// first and below the second. Afterwards the first quad covers the figure's place: at x 0.5976 its
// lower edge is near -0.148, under the figure's bottom of -0.0323.
constexpr Vec2 kSecondExit[2][4] = {
    {{0.1887f, 0.4067f}, {0.9585f, 0.5405f}, {0.9585f, -0.05187f}, {0.5044f, 0.1361f}},
    {{0.2518f, 0.1571f}, {0.1195f, 0.3045f}, {0.9209f, 0.548f}, {0.9299f, 0.1586f}},
};

struct sFigure {
    const wchar_t* file;
    int x;
    int y;
    Vec2 quad[4];
};
// The index links a figure to its press step: entry 0 raises step 34, entry 2 step 36. The order
// also fixes the window ids, 120 to 122.
constexpr sFigure kFigures[3] = {
    {L"zodod_1.png", 873, 339, {{0.5375f, 0.0624f}, {0.5375f, -0.03233f}, {0.5976f, -0.03233f}, {0.5976f, 0.0624f}}},
    {L"zodod_2.png", 636, 561, {{0.1827f, -0.2744f}, {0.1827f, -0.3436f}, {0.2413f, -0.3436f}, {0.2413f, -0.2744f}}},
    {L"zodod_3.png", 33, 523, {{-0.7194f, -0.2052f}, {-0.7194f, -0.3045f}, {-0.6367f, -0.3045f}, {-0.6367f, -0.2052f}}},
};

struct sPixelPicture {
    const wchar_t* file;
    int x;
    int y;
};
constexpr sPixelPicture kLightning[5] = {{L"lightning_1.png", 143, 85},
                                         {L"lightning_2.png", 107, 149},
                                         {L"lightning_3.png", 189, 96},
                                         {L"lightning_4.png", 267, 108},
                                         {L"lightning_5.png", 91, 123}};
// Added in this order they become windows 123 to 131, the numbers StartSways uses; swapping two
// entries would give each the other's swing.
constexpr sPixelPicture kPlants[9] = {{L"plant_1.png", 503, 577}, {L"plant_2.png", 533, 561},
                                      {L"plant_3.png", 911, 514}, {L"plant_4.png", 840, 437},
                                      {L"plant_5.png", 861, 486}, {L"plant_6.png", 730, 477},
                                      {L"plant_7.png", 919, 470}, {L"plant_8.png", 789, 473},
                                      {L"plant_9.png", 684, 408}};
struct sLamp {
    const wchar_t* file;
    int x;
    int y;
    int width;
    int height;
};
// The lamps become windows 136 to 139, and m_flicker takes 139, so reordering the rows changes
// which lamp that is.
constexpr sLamp kLamps[4] = {{L"light_candle_1.jpg", 946, 307, 102, 33},
                             {L"light_candle_2.jpg", 875, 132, 86, 65},
                             {L"light_candle_3.jpg", 645, 169, 88, 58},
                             {L"light_candle_4.jpg", 630, 374, 66, 66}};

constexpr Vec2 kExit27Quad[4] = {{-0.96f, 0.4608f}, {-0.957f, -0.1646f}, {-0.3481f, -0.1391f}, {-0.1015f, 0.1556f}};
constexpr Vec2 kVillageQuad[4] = {{0.1556f, 0.4187f}, {0.1556f, 0.1676f}, {0.9555f, 0.1676f}, {0.9555f, 0.5135f}};
constexpr Vec2 kSocketQuad[4] = {{0.01128f, 0.1301f}, {0.03082f, -0.121f}, {0.2443f, -0.03834f}, {0.1451f, 0.1691f}};
constexpr Vec2 kPebbleQuad[4] = {{-0.1601f, 0.2233f}, {-0.1195f, 0.1105f}, {-0.003759f, 0.1391f}, {-0.04586f, 0.2503f}};
constexpr Vec2 kDoorMotes[6] = {{-0.3841f, 0.4999f}, {-0.3857f, 0.103f},   {-0.2203f, -0.0624f},
                                {0.006766f, 0.07893f}, {0.0233f, 0.3405f}, {-0.1782f, 0.5014f}};

// The dust of the village: a few large motes, many middling and many fine ones.
constexpr sDustLayer kDust[3] = {{5, 400, 0.1f, 0.15f, 30.0f, 38.0f, 0.25f},
                                 {50, 900, 0.03f, 0.05f, 70.0f, 80.0f, 0.45f},
                                 {70, 850, 0.013f, 0.028f, 90.0f, 140.0f, 0.4f}};

} // namespace

// Running ids start at 100 and go up by one for each picture or mesh added through the builder,
// hidden or not. StartSways, m_flicker and the glint carriers count on those numbers, so a new
// picture in the middle shifts whatever follows it. The last one, the sun, gets 140, just below
// the first carrier at 141.
void cScene21::BuildLocation()
{
    cSceneBuilder* b = MakeBuilder(kLocation, 100, 0);
    m_builders[kLocation] = b;
    if (!b)
        return;

    Scroll(b->AddImageSized(L"sky.jpg", pixelToWorld(-128, 0), 1280, 256), {-300.0f, 0.0f});
    if (cWindow* river = b->AddImageSized(L"river_in_motion_hack.jpg", {-0.2804f, 0.1045f}, 1024, 256)) {
        Scroll(river, {-6080.0f, 0.0f});
        river->SetRotation(-0.14f);
    }
    b->AddImageSized(L"river1.png", {-0.1301f, 0.1842f}, 512, 256);
    // The ripple works on a mesh, so this strip cannot be a plain image.
    cMesh* river2 = b->AddMesh(L"river2.png", {0.4097f, 0.07142f}, 512, 256, 32);
    m_ripple = &MakeForVisit<cMeshRipple>();
    m_ripple->Init(river2, 0.6518f, 0.518f, 4010.0f, 10.0f, 0.4f, 10.0f, 1);

    // Called here so that the glint windows join the group after the river and before the back
    // pictures. They carry their own ids and leave the running count alone: the river mesh is 103
    // and the mill water still gets 104.
    BuildGlints(b);

    Scroll(b->AddImageSized(L"mill_water.png", {0.2548f, 0.2894f}, 53, 71), {0.0f, -56000.0f});
    b->AddImage(L"back_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back_b.png", pixelToWorld(896, 0));
    b->AddImage(L"back_c.jpg", pixelToWorld(-128, 256));
    b->AddImage(L"barrier_dust.png", pixelToWorld(-9, 1));
    // Built transparent, so a flash has a window whose alpha it can raise.
    for (const sPixelPicture& p : kLightning)
        if (cWindow* w = b->AddImage(p.file, pixelToWorld(p.x, p.y)))
            w->SetAlpha(0.0f);
    b->AddImage(L"barrier.png", pixelToWorld(-3, 118));
    b->AddImage(L"barrier_mask.png", pixelToWorld(-16, -12));
    b->AddImage(L"ani_mill_wheel.png", pixelToWorld(708, 215));
    HideComponent(b->AddImage(L"cart_opened.png", pixelToWorld(511, 426)));
    b->AddImage(L"bridge_door_closed.png", pixelToWorld(698, 311));
    HideComponent(b->AddImage(L"bridge_door_opened.png", pixelToWorld(699, 326)));
    for (int i = 0; i < 3; ++i) {
        const sFigure& f = kFigures[i];
        if (cWindow* w = b->AddImage(f.file, pixelToWorld(f.x, f.y))) {
            w->SetPressEvent(GetPrivateEvent(kFirstFigure + i));
            SetHitQuadOf(w, f.quad, true);
        }
    }
    for (const sPixelPicture& p : kPlants)
        SetLinearFilter(b->AddImage(p.file, pixelToWorld(p.x, p.y)));
    b->AddImage(L"door_closed_mark_back.png", pixelToWorld(740, 365));
    HideComponent(b->AddImage(L"door_closed_mark.png", pixelToWorld(741, 381)));
    HideComponent(b->AddImage(L"door_opened_mark.png", pixelToWorld(751, 373)));
    SetLinearFilter(b->AddImage(L"plant_10.png", pixelToWorld(-117, 582)));
    for (const sLamp& l : kLamps)
        if (cWindow* w = b->AddBlendedImageSized(l.file, pixelToWorld(l.x, l.y), l.width, l.height))
            w->SetAlpha(0.6f);
    m_flicker = Component(kLocation, 139);
    if (cWindow* sun = b->AddBlendedImageSized(L"light_sun.jpg", pixelToWorld(-138, 70), 482, 410))
        sun->SetAlpha(0.6f);

    // The 0.1 square at the origin is just a start value; the quad set next gives the real area.
    if (cHotlink* exit = b->AddHotlink({800, 0.0f, 0.1f, 0.1f, EVT_CURSOR_NORTHWEST, 0.0f, 0.0f})) {
        exit->SetClickEvent(GotoSceneEvent(27));
        SetHitQuadOf(exit, kExit27Quad, true);
    }
    // Two hotlinks lead to the same scene because their joined area has more corners than one quad
    // can hold. They start disabled, as the way to scene 22 depends on the bridge door.
    for (int id : {801, 802})
        if (cHotlink* exit = b->AddHotlink({id, 0.0f, 0.1f, 0.1f, EVT_CURSOR_NORTHEAST, 0.0f, 0.0f})) {
            exit->SetClickEvent(GotoSceneEvent(22));
            exit->SetEnabled(false);
        }
    ShapeExits();
    if (cHotlink* village = b->AddHotlink({kVillageSpot, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f})) {
        village->SetClickEvent(GetPrivateEvent(kVillageClick));
        SetHitQuadOf(village, kVillageQuad, true);
    }
    BuildBugs();
    if (cHotlink* door = b->AddHotlink({kDoorSpot, 0.0f, 0.3143f, 0.43f, EVT_CURSOR_ZOOM, 0.2127f, 0.1511f})) {
        door->SetClickEvent(GetPrivateEvent(kDoorClick));
        door->SetEventTag(kItemTargetTag);
        Sparkle(m_doorSparkle, kLocation, kDoorSpot, 0.3345f, -0.0819f);
    }
}

// Chooses the pair of quads from the scene record, so a visit that begins with bit 5 set gets the
// second shape at once. It finds the hotlinks by id, so both must be built before the call.
// Whether they are enabled is left untouched.
void cScene21::ShapeExits()
{
    const int shape = GetBit(kBitFigure1) ? 1 : 0;
    SetHitQuadOf(Component(kLocation, 801), kBridgeExit[shape], true);
    SetHitQuadOf(Component(kLocation, 802), kSecondExit[shape], true);
}

// Each glint is a pair sharing one index: a carrier particle with an empty texture that makes the
// flight, and a separate window with the glint picture. Glint 0 is carrier 141 and window 1142,
// glint 44 is carrier 185 and window 1186. Without a GUI manager the window entries are null.
void cScene21::BuildGlints(cSceneBuilder*)
{
    cGUIManager* gui = cGUIManager::Instance();
    cTexture* texture = SharedSceneTexture(GetTextures(), kGlintTexture);
    for (int i = 0; i < kGlintCount; ++i) {
        cVFXFloatingParticle& p = MakeForVisit<cVFXFloatingParticle>();
        m_glintCarriers[static_cast<size_t>(i)] = &p;
        // The carriers share their spawn point and heading; the random flight times of 30 to 60
        // and the wobble keep the 45 from moving as one.
        p.SetDefaults()
            .SetGroup(GetGroupId(kLocation))
            .SetWindowCount(1)
            .SetIds(kFirstGlintCarrier + i, -1)
            .SetVisible(false)
            .SetAlpha(1.0f)
            .SetSpawnPoint(-0.0819f, 0.103f)
            .SetDirection(347.0f)
            .SetStartScale(0.1f)
            .SetEndScale(0.2f)
            .SetFlightDuration(randomFloat(30.0f, 60.0f))
            .SetGrowingJitter(false)
            .SetWobble(0.03f);
        p.CreateWindows(&GetNullTexture(), true);
        p.Launch(false);
        cWindow* glint = gui ? gui->AddWindow(GetGroupId(kLocation)) : nullptr;
        m_glints[static_cast<size_t>(i)] = glint;
        if (glint) {
            glint->Init(0, kFirstGlint + i, texture, pixelToWorld(0, 0), textureWorldSize(texture));
            glint->SetFilter(kLinear);
            glint->SetAlpha(0.0f);
        }
    }
}

// The carriers take ids 5300 to 5302. The body ids come from the user value, 5304 to 5306 and 5307
// to 5309, so a kBugCount above 3 would make the two ranges overlap: a fourth beetle would claim
// 5307 for its body A.
void cScene21::BuildBugs()
{
    cTexture* bodyA = SharedSceneTexture(GetTextures(), L"data/Scene21/bug_0.png");
    cTexture* bodyB = SharedSceneTexture(GetTextures(), L"data/Scene21/bug_1.png");
    std::vector<Vec2> polygon;
    // Eight numbers make four corners. The area reaches 100 pixels left of the sky's edge at -128
    // and 96 right of its other edge at 1152, so a beetle can wander out of the picture.
    AppendPixelPointsToWorld(std::begin(kBugPolygon), std::end(kBugPolygon), polygon);
    for (int i = 0; i < kBugCount; ++i) {
        Bug& bug = MakeForVisit<Bug>();
        m_bugs[static_cast<size_t>(i)] = &bug;
        bug.Reset();
        bug.SetGroup(GetGroupId(kLocation));
        bug.SetId(5300 + i);
        bug.SetUserValue(i);
        bug.CreateWindow(&GetNullTexture());
        bug.CreateBodyWindows(bodyA, bodyB);
        // Starting scales of 0.09, 0.11 and 0.13; the first FaceDirection replaces them with the
        // scale for the beetle's distance.
        bug.SetScale(0.09f + 0.02f * static_cast<float>(i));
        for (const Vec2& p : polygon)
            bug.AddPolygonPoint(p);
        // A random place inside the polygon needs its points, so this follows the loop that adds
        // them.
        bug.PlaceRandomly();
        bug.SetTurnAngle(10.0f);
        bug.SetTurnStep(30.0f);
        bug.SetStepLength(100.0f);
        bug.SetMoveDuration(6.0f);
        bug.SetFixedOrientation(false);
        bug.SetPathPointCount(9);
        bug.SetDebugMarkers(false, 100000);
    }
}

// The door view counts its ids from 200. The light picture is the ninth added and so gets 208, the
// id StartSways swings; the two emitters have fixed ids, 250 and 251, outside the count.
void cScene21::BuildDoor()
{
    AddSceneGroup(kDoor);
    cSceneBuilder* b = MakeBuilder(kDoor, 200, 0);
    m_builders[kDoor] = b;
    if (!b)
        return;
    // The pictures' pixel positions are shifted as a whole: x -128 lands at 254. The river, the
    // mote outline and the lock's hotlink are given in world units and do not follow this offset,
    // so moving the view means changing them too.
    const Vec2 offset = pixelSizeToWorld(382, -54);
    auto at = [&offset](int x, int y) { return pixelToWorld(x, y) + offset; };

    if (cWindow* river = b->AddImageSized(L"river_in_motion_hack.jpg", {-0.3902f, 0.2188f}, 1024, 256)) {
        Scroll(river, {-30080.0f, 0.0f});
        b->SetClipRect(20, 540, 0, 256, river);
        river->SetPosition({-0.3917f, 0.2443f});
    }
    b->AddImage(L"bd_back.png", at(-128, 0));
    b->AddImage(L"bd_door.png", at(-1, 70));
    SetLinearFilter(b->AddImage(L"bd_door_mark_back.png", at(62, 159)));
    if (cWindow* mark = b->AddImage(L"bd_door_mark.png", at(64, 165))) {
        mark->SetFilter(kLinear);
        mark->SetVisible(false);
    }
    b->AddImage(L"bd_lock.png", at(37, 272));
    HideComponent(b->AddImage(L"bd_lock_raised.png", at(35, 310)));
    // Hidden until the swing is due, and without a loop so that the door swings once.
    if (cAnimatedWindowUV2* swing = b->AddAtlasAnimation(L"bd_door_animation.png", L"bd_door_animation.xml", 0.4f,
                                                         at(-128, 0))) {
        swing->SetLoop(false);
        swing->SetVisible(false);
    }
    // Two layers of motes rise from one outline: many fine ones, with rate 150 and burst 100, and
    // a few larger ones, with rate 15 and burst 3.
    BuildDoorEmitter(250, {0.0081f, 0.01215f}, {0.009f, 0.0135f}, {0.006f, -0.005f}, {0.004f, -0.003f}, 150, 100,
                     0.55f);
    BuildDoorEmitter(251, {0.0144f, 0.0216f}, {0.015f, 0.0225f}, {0.006f, -0.007f}, {0.004f, -0.005f}, 15, 3, 0.5f);
    b->AddBlendedImageSized(L"bd_light_front.jpg", at(-128, 0), 512, 381);
    if (cHotlink* lock = b->AddHotlink({kLockSpot, 0.0f, 0.3744f, 0.5413f, EVT_CURSOR_GEARS, -0.1977f, 0.2969f})) {
        lock->SetClickEvent(GetPrivateEvent(kLockClick));
        lock->SetEventTag(kItemTargetTag);
        Sparkle(m_lockSparkle, kDoor, kLockSpot, -0.0083f, 0.1601f);
    }
    b->PostPopupWindow(530, 530, 299, 510, 310, EVT_ZOOM_CLOSE);
}

void cScene21::BuildDoorEmitter(int id, const Vec2& startSize, const Vec2& endSize, const Vec2& velocityMin,
                                const Vec2& velocityMax, int rate, int burst, float alpha)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* e = gui ? gui->AddEmitter(GetGroupId(kDoor)) : nullptr;
    if (!e)
        return;
    e->Init(0, id, {0.9f, 0.9f}, {0.0654f, 0.2594f}, SharedSceneTexture(GetTextures(), kMoteTexture), {1.0f, 2.0f},
            startSize, endSize, velocityMin, velocityMax, {0.25f, 0.25f}, 1.0f, rate, burst, 0, {255.0f, 255.0f},
            {255.0f, 255.0f}, {255.0f, 255.0f}, 768);
    e->SetFilter(kLinear);
    e->AddAlphaMultiplier(alpha, 0);
    for (const Vec2& p : kDoorMotes)
        e->AddSpawnPolygonPoint(p);
}

// Running ids start at 400. The key and the pebble go by their item ids and do not use up the
// count, which is why the beetle is 408 and the two shadows are 409 and 410, the numbers kBeetle
// and StartSways rely on.
void cScene21::BuildCart()
{
    AddSceneGroup(kCart);
    cSceneBuilder* b = MakeBuilder(kCart, 400, 0);
    m_builders[kCart] = b;
    if (!b)
        return;

    if (cWindow* back = b->AddImage(L"c_back.jpg", {-0.4368f, 0.4849f}))
        b->SetClipRect(224, 800, 8, 504, back);
    b->AddImage(L"c_compartment_closed.png", {-0.2789f, 0.3676f});
    b->AddImage(L"c_compartment_lock.png", {0.07593f, 0.1932f});
    b->AddImage(L"c_compartment_ornament_big.png", {-0.2729f, 0.3706f});
    // This is window 404, the id its sparkle names. It starts hidden and disabled because the
    // horse is not in its socket until the player puts it there.
    if (cWindow* figure = b->AddImage(L"c_horse_figure.png", {0.03082f, 0.08946f})) {
        figure->SetVisible(false);
        figure->SetEnabled(false);
        Sparkle(m_figureSparkle, kCart, 404, 0.121f, -0.0639f);
    }
    if (cAnimatedWindowUV2* turn =
            b->AddAtlasAnimationCentred(L"horse_figure_ani.png", L"horse_figure_anixml.xml", 0.5f, {0.1421f, -0.0007518f})) {
        turn->SetLoop(false);
        turn->SetVisible(false);
    }
    HideComponent(b->AddImage(L"c_compartment_opened.png", {-0.312f, 0.3616f}));
    b->AddImage(L"c_compartment_ornament_small.png", {-0.06991f, 0.2323f});
    GetTextures().Load(L"data/Inventory/wagon_key_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Hidden and without input, so the key cannot be taken while the compartment is closed.
    if (cWindow* key = b->AddSparklingPickUpCentred(
            {kWagonKey, L"c_key_inv.png", &m_keySparkle, {0.08345f, -0.03533f}, GetPrivateEvent(kKeyTaken)})) {
        key->SetEnabled(false);
        key->SetVisible(false);
    }
    if (cAnimatedWindowUV2* beetle = b->AddAtlasAnimationCentred(L"c_bug.png", L"c_bugxml.xml", 0.8f, {0.0f, 0.0f})) {
        beetle->SetPosition({pixelSizeToWorld(2, 0).x - 0.4503f, -0.2112f});
        beetle->SetFilter(kLinear);
        beetle->SetLoop(true);
    }
    GetTextures().Load(L"data/Inventory/rune_pebble_2_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* pebble = b->AddSparklingPickUpWithPoint({kRunePebble, L"c_rune_pebble.png", &m_pebbleSparkle,
                                                          -0.0834f, 0.1737f, {-0.1797f, 0.2082f},
                                                          GetPrivateEvent(kPebbleTaken)}))
        SetHitQuadOf(pebble, kPebbleQuad, true);
    SetLinearFilter(b->AddImageSized(L"c_tree_shadow_left.png", {-0.4375f, 0.4849f}, 211, 402));
    if (cWindow* shadow =
            b->AddImageSized(L"c_tree_shadow_right.png", {-0.2766f - pixelSizeToWorld(30, 0).x, 0.4856f}, 525, 453)) {
        b->SetClipRect(0, 495, 0, 453, shadow);
        shadow->SetFilter(kLinear);
    }
    if (cHotlink* socket = b->AddHotlink({kSocketSpot, 0.0f, 0.3202f, 0.3202f, EVT_CURSOR_GEARS, -0.05638f, 0.1827f})) {
        socket->SetClickEvent(GetPrivateEvent(kSocketClick));
        socket->SetEventTag(kItemTargetTag);
        SetHitQuadOf(socket, kSocketQuad, true);
        Sparkle(m_socketSparkle, kCart, kSocketSpot, 0.1105f, 0.0083f);
    }
    // Built with the same place and size as the socket's hotlink. It starts disabled, so the
    // socket answers clicks until the horse is in place.
    if (cHotlink* figure = b->AddHotlink({kFigureSpot, 0.0f, 0.3202f, 0.3202f, EVT_CURSOR_HAND, -0.05638f, 0.1827f})) {
        figure->SetClickEvent(GetPrivateEvent(kFigureClick));
        figure->SetEnabled(false);
    }
    b->PostPopupWindow(600, 510, 299, 510, 310, EVT_ZOOM_CLOSE);
}

// Spawns the three layers of kDust by index; the loop's bound must grow with that table, or an
// added layer would not be spawned here.
void cScene21::BuildDust()
{
    SharedSceneTexture(GetTextures(), L"data/Common/dust_particle.png");
    cSceneDust& dust = MakeDust(kLocation, kFirstDustId, 0, {}, kDust);
    for (int i = 0; i < 3; ++i)
        dust.SpawnLayer(i);
}

// The rows name windows by running id: 123 to 131 and 135 are the plants, 208 is the door light,
// 409 and 410 are the tree shadows. The three views must be built first, because the ids are
// looked up in them here.
void cScene21::StartSways()
{
    static constexpr sSwingRow kSways[] = {
        {kLocation, 123, {0.0834f, -0.4488f}, 0.05f, -0.05f, 101, 0.0f},
        {kLocation, 125, {0.6518f, -0.3405f}, 0.11f, -0.11f, 102, 0.9f},
        {kLocation, 126, {0.518f, -0.2278f}, 0.025f, -0.02f, 117, 0.0f},
        {kLocation, 127, {0.533f, -0.2308f}, 0.025f, -0.02f, 117, 0.2f},
        {kLocation, 128, {0.3706f, -0.3075f}, 0.07f, -0.07f, 102, 0.0f},
        {kLocation, 129, {0.6367f, -0.3135f}, 0.03f, -0.03f, 117, 0.7f},
        {kLocation, 131, {0.2699f, -0.2052f}, 0.06f, -0.04f, 102, 1.2f},
        {kLocation, 124, {0.1631f, -0.5661f}, 0.04f, -0.035f, 102, 0.5f},
        {kLocation, 130, {0.4563f, -0.2969f}, 0.06f, -0.06f, 102, 0.5f},
        {kLocation, 135, {-0.7615f, -0.5706f}, -0.03f, 0.1f, 102, 1.5f},
        {kDoor, 208, {-0.3872f, 0.5029f}, 0.02f, 0.0f, 101, 0.0f},
        {kCart, 409, {-0.5781f, 0.5992f}, 0.005f, -0.025f, 101, 0.0f},
        {kCart, 410, {0.4383f, 0.4849f}, 0.02f, -0.01f, 102, 0.0f},
    };
    StartSwings(kSways, [this](int view, int id) { return Component(view, id); });
}
