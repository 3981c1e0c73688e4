/*
 * Builds and runs a scene made of one main view and two close-ups, a bag and a pool. Init makes
 * the three groups with their windows, meshes, videos and emitters; Start then sets them moving
 * and brings them in line with the saved bits. From there clicks, timers and delayed steps arrive
 * in OnStep, and items used on a target arrive in OnItemUsed. Steam blocks the main view at first:
 * its targets are built disabled, and ApplySteamCleared enables them, either at the end of the
 * spore sweep or straight from Start on a later visit.
 */
#include "game/scenes/scene07/cScene7.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenekit/sceneUtils.h"

#include <string>

namespace {

// View numbers, passed to AddSceneGroup, MakeBuilder, FindComponent and IsViewOpen. The rows of
// hints, pick-ups and restores use them too.
constexpr int kLocation = 0;
constexpr int kBagCloseUp = 1;
constexpr int kPoolCloseUp = 2;

// Item ids. Those of the crystals, the maze stone, the magnet, the hook and the shrink water are
// also the ids of their windows or hotlinks, which is why SetEnabled(kLocation, kMagnet, true)
// reaches the magnet. The spores, the net and the pitcher are used here as items held by the
// player.
constexpr int kSpores = 500044;
constexpr int kNet = 500047;
constexpr int kMagnet = 500043;
constexpr int kMazeStone = 500060;
constexpr int kBigCrystalItem = 500109;
constexpr int kLittleCrystalItem = 500110;
constexpr int kHook = 500045;
constexpr int kPitcher = 500006;
constexpr int kShrinkWater = 500073;

constexpr int kSteamEmitter = 8100;
constexpr int kSporeEmitter = 8101;
constexpr int kPoolEmitter = 12300;
constexpr int kPoolAmbience = 326;
constexpr int kSteamLoop = 319;

// One text file holds the paths of the three emitters; the path field of sEmitterValues names the
// section and "<end>" closes it.
constexpr const wchar_t* kEmitterPaths = L"data/scene7/emitter.txt";

// x and y give the upper left corner in world units, with y pointing up: hotlink 301 starts at x
// 0.1406 and is 0.35 wide, so it ends at 0.4906. Callers that pass a zero or token size set a hit
// quad afterwards.
sHotlinkDesc Hotlink(int id, float x, float y, float width, float height, int cursor)
{
    sHotlinkDesc d;
    d.id = id;
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    d.cursorEvent = cursor;
    return d;
}

// Hit quad x a .. b, y c .. d: the points (a, d), (a, c), (b, c), (b, d).
void SetHitBox(iGUIComponent* w, float a, float b, float c, float d)
{
    if (w)
        w->SetHitQuad({a, d}, {a, c}, {b, c}, {b, d}, true);
}

// Accepts null, so the result of a builder call can be wrapped directly without a check of its
// own.
void FilterLinear(iGUIComponent* w)
{
    if (w)
        w->SetFilter(2);
}

// Fog and water textures that run on for the whole visit.
void ScrollForEver(iGUIComponent* w, const Vec2& uv, int easing)
{
    if (cGUITransform* t = w ? w->GetTransform() : nullptr)
        t->ScrollTexture(uv, 100000.0f, -1, easing, 0.0f);
}

// A picture drawn over what lies below it, taking the mouse only about its middle.
void Glare(iGUIComponent* w)
{
    if (!w)
        return;
    ApplyRenderStates(*w, kRenderAddedClamped);
    w->SetHitRectScaled({0.1f, 0.1f}, false);
}

// The velocities are two corners of a box: x is taken between the two x values and y between the
// two y values. Colours run from 0 to 255. All fields go to cEmitterP::Init except path, filter
// and alpha, which BuildEmitters sets afterwards.
struct sEmitterValues {
    Vec2 lifetime, startSize, endSize, velocityMin, velocityMax, fades;
    float burstInterval;
    int rate, burstCount;
    Vec2 red, green, blue;
    int maxParticles;
    const wchar_t* path;
    int filter;
    float alpha;
};

// Velocity x lies between -0.03 and 0.03 and y between 0.03 and 0.04, so the steam drifts slowly
// upwards while each particle grows from about 0.11 to 0.145 up to 0.15 to 0.185.
const sEmitterValues kSteam = {{5.0f, 6.0f},      {0.11f, 0.145f},     {0.1525f, 0.185f}, {-0.03f, 0.03f},
                               {0.03f, 0.04f},    {0.1f, 0.7f},        1.5f,              30,
                               240,               {255.0f, 255.0f},    {255.0f, 255.0f},  {100.0f, 100.0f},
                               2048,              L"emitter0",         2,                 0.28f};
// Both y velocities are -0.3, so the spores all fall at one speed and differ only sideways, by up
// to 0.1 either way. The emitter itself is moved across the view in the kSteamClears step.
const sEmitterValues kSporeSweep = {{1.5f, 2.0f},     {0.007f, 0.007f},  {0.007f, 0.007f},  {-0.1f, -0.3f},
                                    {0.1f, -0.3f},    {0.2f, 0.8f},      0.75f,             160,
                                    0,                {180.0f, 230.0f},  {110.0f, 150.0f},  {255.0f, 255.0f},
                                    512,              L"emitter3",       1,                 1.0f};
const sEmitterValues kPoolMist = {{2.0f, 3.0f},      {0.03f, 0.07f},    {0.03f, 0.07f},    {-0.01f, 0.027f},
                                  {0.01f, 0.027f},   {0.2f, 0.8f},      0.75f,             40,
                                  10,                {145.0f, 145.0f},  {255.0f, 255.0f},  {235.0f, 255.0f},
                                  256,               L"emitter2",       1,                 0.2f};

// What a solved step shows on later visits.
constexpr sRestore kRestore[] = {
    {cScene7::kBitShrinkWater, kLocation, 301, -1, 0},
    {cScene7::kBitFirstFigure, kLocation, 205, 0},
    {cScene7::kBitFirstFigure, kLocation, 206, 0, 0},
    {cScene7::kBitSecondFigure, kLocation, 207, 0},
    {cScene7::kBitSecondFigure, kLocation, 208, 0, 0},
};

// Taken, the pick-up's window takes no more clicks; the maze stone and the magnet also go from
// view (Start).
constexpr sPickUp kPickUps[] = {
    {kBigCrystalItem, kLocation, kBigCrystalItem},
    {kLittleCrystalItem, kLocation, kLittleCrystalItem},
    {kMazeStone, kLocation, kMazeStone},
    {kMagnet, kLocation, kMagnet},
};

} // namespace

// Sets up what outlives a single visit: tables, hints, sparkle records and the list of things to
// undo on release. The registered pointers belong to objects made anew for each visit, so they
// have to be reset with it or the next visit would start with dangling ones.
cScene7::cScene7() : cHandBuiltScene(7, L"data/scene7/")
{
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetUpHints();
    // Init hands the addresses of these records to the builders, and Start and later steps post
    // them with events, so they must be members and hold values before Init runs.
    for (cSparkleInfo* s : {&m_poolSparkle, &m_hookSparkle, &m_magnetSparkle, &m_poolZoomSparkle, &m_bagZoomSparkle,
                            &m_bagSparkle, &m_mazeStoneSparkle, &m_bigCrystalSparkle, &m_littleCrystalSparkle})
        *s = {1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};
    // OnSharedEvent posts this event again each time it arrives, so the chain would not end by
    // itself when the scene goes.
    CancelOnRelease(kAmbientEvent);
    // What a visit made is gone with it.
    ResetOnRelease(m_puffs);
    ResetOnRelease(m_freePuffs);
    // The loops go over addresses of the members, so that the member itself is registered and not
    // a copy of its value at this moment.
    for (cSequencePlayer** player : {&m_shine, &m_waveA, &m_waveB, &m_snail})
        ResetOnRelease(*player);
    ResetOnRelease(m_dust);
    for (cMeshRipple** ripple : {&m_poolBottom, &m_poolSurface, &m_waterBubbles, &m_reflection})
        ResetOnRelease(*ripple);
    for (cLibtheoraPlayer** player : {&m_littleStone, &m_bigStone, &m_shadow})
        ResetOnRelease(*player);
    for (cSceneBuilder** builder : {&m_location, &m_bag, &m_pool})
        ResetOnRelease(*builder);
    SetFootstepSurface(6);
    OwnEventTimer(&m_cascadeTimer);
    for (int k = 0; k < kBubbles; ++k) {
        OwnEventTimer(&m_growth[k]);
        OwnEventTimer(&m_burst[k]);
    }
}

cScene7::~cScene7() = default;

void cScene7::SetUpHints()
{
    // The hint rows keep their conditions long after this method has returned. They therefore copy
    // these small helpers with [=]; a capture by reference would point at dead locals.
    auto found = [this](int id) { return IsItemFound(id); };
    auto cleared = [this] { return GetBit(kBitSteamCleared); };
    // The pool is worth hinting at just between two finds: the pitcher is there and the shrink
    // water is not yet. Both the main view and the pool close-up use this condition.
    auto waterWaits = [=] { return found(kPitcher) && !found(kShrinkWater); };
    SetHints({
        {kLocation, [=] { return cleared() && !found(kBigCrystalItem); }, sHintReply::World(-0.2398f, 0.0323f)},
        {kLocation, [=] { return cleared() && !found(kLittleCrystalItem); }, sHintReply::World(-0.5766f, 0.0759f)},
        {kLocation, [=] { return cleared() && !found(kMazeStone); }, sHintReply::World(-0.303f, -0.2233f)},
        {kLocation, [=] { return cleared() && !found(kMagnet) && found(kNet); },
         sHintReply::World(0.50142f, -0.28792f)},
        {kLocation, [=] { return cleared() && !found(kHook); }, sHintReply::Keep(-0.5721f, -0.1797f)},
        {kLocation, [=] { return cleared() && waterWaits(); }, sHintReply::Keep(0.3225f, -0.0849f)},
        // The spores point at the steam, and the scene says what they are for.
        {kLocation, [this, found] { return found(kSpores) && !IsItemUsed(kSpores); }, {},
         [this] {
             // This row needs a function as its reply because it also shows a comment, besides
             // returning the place to point at.
             ShowComment(L"hint3");
             return sHintReply::World(0.2458f, -0.1552f);
         }},
        {kBagCloseUp, [=] { return !found(kHook); }, {},
         [this] {
             // The target within the close-up moves once the bag is open, from the bag to the hook
             // that has appeared in it.
             return GetBit(kBitBagOpen) ? sHintReply::World(-0.0248f, 0.3781f) : sHintReply::World(-0.0308f, 0.3345f);
         }},
        {kPoolCloseUp, waterWaits, sHintReply::World(-0.094f, 0.0053f)},
    });
}

// --- Init ---

void cScene7::Init()
{
    // Nine sounds whose file names are their ids: 319 loads 319.ogg, 327 loads 327.ogg. The steps
    // below play them by these numbers.
    for (int id = 319; id <= 327; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    // The melody is loaded under the same condition under which Start plays it, and Start sets the
    // bit, so later visits skip both.
    if (!GetBit(kBitThemeHeard))
        LoadSceneSound(L"melody14.ogg", kTheme);
    for (const wchar_t* flight : {L"data/Inventory/pitcher_shrink_water_big.png", L"data/Inventory/magnet_big.png",
                                  L"data/Inventory/hook_big.png"})
        GetTextures().Load(flight, plat::PixelFormat::A8R8G8B8, nullptr);
    // The dust has to exist before BuildLocation, which spawns its three layers between the
    // images.
    m_dust = &MakeDust(kLocation, 800, 0, {});
    LoadSceneTexts();
    m_textToggle = false;
    // The players of the two stones are made further down only while their crystal's bit is clear.
    // Left null here, they tell Start that there is nothing to play.
    m_littleStone = m_bigStone = m_shadow = nullptr;
    for (bool& pending : m_popPending)
        pending = false;

    // The order matters: BuildLocation sets m_location, which the hotlink below and
    // AddLocationHotlinks both use. AddLocationHotlinks comes last, so its wide steam hotlink and
    // the crystals' hotlinks are added after the rest of the main view.
    BuildLocation();
    BuildBagCloseUp();
    if (cHotlink* h = m_location->AddHotlink(Hotlink(301, 0.140579f, 0.090963f, 0.35f, 0.3f, EVT_CURSOR_ZOOM))) {
        m_location->StartSparkleAt(&m_poolZoomSparkle, 0.325511f, -0.099984f, 301);
        h->SetClickEvent(GetPrivateEvent(kOpenPool));
        h->SetEventTag(kItemTargetTag);
        h->SetEnabled(false);
    }
    BuildPoolCloseUp();
    AddLocationHotlinks();
}

void cScene7::BuildLocation()
{
    AddSceneGroup(kLocation);
    // The builder numbers its plain windows from 100 in the order they are added; pick-ups and
    // hotlinks bring their own ids. The eyes thus become 103 to 106, and other methods address
    // windows by such numbers: 175 to 177 for the opened bag, from 179 for the bubbles, from 188
    // for their bursts, 205 to 208 for the figures. An image put in between shifts every later
    // number, and those uses and kRestore must follow.
    cSceneBuilder* b = m_location = MakeBuilder(kLocation, 100, 0);

    // The backdrop comes in two pieces that meet at x 896, which is -128 + 1024. It starts 128
    // pixels left of the logical zero, as do the second layer and the full-width lights below.
    b->AddImage(L"back1.jpg", pixelToWorld(-128, 0));
    b->AddImage(L"back2.jpg", pixelToWorld(896, 0));
    FilterLinear(b->AddImage(L"branch.png", pixelToWorld(534, 219)));
    const int eyes[4][2] = {{890, 263}, {269, 19}, {430, 261}, {617, 87}};
    for (int i = 0; i < 4; ++i)
        b->AddImage((L"eyes" + std::to_wstring(i + 1) + L".png").c_str(), pixelToWorld(eyes[i][0], eyes[i][1]));

    m_shadow = AddBuilderVideo(
        b, DialogueClip(kShadowDialogue, L"video_shadow.ogv", L"scene7_shadow_video", {-0.6773f, 0.5781f}, true));
    // Dust layers are spawned in the middle of the build so that they lie between the images:
    // layer 0 goes in before the fog and the leaves, layers 1 and 2 after them and before the
    // second background.
    m_dust->SpawnLayer(0);

    cWindow* fog1 = b->AddImageSizedCentred(L"fog1.jpg", {-0.018794f, -0.184181f}, 1312, 256);
    FilterLinear(fog1);
    if (fog1)
        ApplyRenderStates(*fog1, kRenderAddedWrapped);
    b->AddImageCentred(L"leaves1_2.png", {0.6698f, 0.0789f});
    b->AddImageCentred(L"leaves1_1.png", {-0.6698f, 0.0865f});
    FilterLinear(b->AddImage(L"leaves2.png", pixelToWorld(26, 242)));
    FilterLinear(b->AddImage(L"leaves3.png", pixelToWorld(-168, 18)));
    FilterLinear(b->AddImage(L"leaves4.png", pixelToWorld(668, 19)));
    BuildGlows();
    // Init only prepares the ripple; the mesh moves because Update calls UpdateLongWave on it. If
    // the mesh could not be made, m_reflection stays null and Update passes it over.
    if (cMesh* reflection = b->AddMesh(L"reflection.png", pixelToWorld(752, 483), 512, 256, 8))
        (m_reflection = &MakeForVisit<cMeshRipple>())->Init(reflection, 0.6157f, -0.4398f, 5000.0f, 6.55f, 0.12f, 10.0f, 1);
    m_dust->SpawnLayer(1);
    m_dust->SpawnLayer(2);
    b->AddImage(L"sec_back1.png", pixelToWorld(-128, 0));
    b->AddImage(L"sec_back2.png", pixelToWorld(896, 256));

    // The little crystal is seen as a video rather than an image, so once it has been taken the
    // video is simply not made.
    if (!GetBit(kBitLittleCrystal))
        m_littleStone = AddBuilderVideo(b, DialogueClip(kLittleStoneDialogue, L"video_little_stone.ogv",
                                                        L"scene7_video_little_stone", {-0.6112f, 0.1195f}, true));
    if (cWindow* spring = b->AddImageSized(L"spring.png", {0.3345f, -0.002255f}, 21, 48)) {
        spring->SetFilter(2);
        // The spring is laid over with wrapping because its texture coordinates run far beyond 1.
        // A scroll of -120000 over 100000 seconds averages -1.2 texture heights a second; the
        // pool's cascade, with -90000, averages -0.9.
        ApplyRenderStates(*spring, kRenderLaidOverWrapped);
        ScrollForEver(spring, {0.0f, -120000.0f}, -1);
    }
    b->AddImage(L"closed_bag.png", pixelToWorld(72, 463));
    // Windows 175, 176 and 177 are the opened bag, the hook and the mask over it. They start
    // hidden and ShowOpenedBag shows them; the closed bag, 174, stays visible beneath.
    // ApplyHookTaken later hides 176 and 177 again.
    b->AddImage(L"opened_bag.png", pixelToWorld(64, 471))->SetVisible(false);
    cWindow* hook = b->AddImage(L"hook.png", pixelToWorld(97, 471));
    hook->SetVisible(false);
    hook->SetEnabled(false);
    b->AddImage(L"hook_mask.png", pixelToWorld(80, 473))->SetVisible(false);
    if (cWindow* fog2 = b->AddImageSizedCentred(L"fog2.jpg", {0.00977288f, -0.2353f}, 1344, 512)) {
        fog2->SetFilter(2);
        ApplyRenderStates(*fog2, kRenderAddedWrapped);
    }

    sSparklingPickUpDesc magnet;
    magnet.itemId = kMagnet;
    magnet.file = L"magnet_scene.png";
    magnet.sparkle = &m_magnetSparkle;
    magnet.position = pixelToWorld(792, 548);
    // The magnet has a click event of its own, as a bare click must not collect it: OnStep answers
    // with a comment, and OnItemUsed gives the magnet only for the net. The tag set below marks
    // the window as a target for items.
    magnet.clickEvent = GetPrivateEvent(kMagnetClick);
    if (cWindow* w = b->AddSparklingPickUp(magnet)) {
        w->SetEnabled(false);
        w->SetHitRect({0.4203f, -0.212748f, 0.563662f, -0.333099f}, false);
        w->SetHoverEvent(EVT_CURSOR_GEARS);
        w->SetDragOverEvent(EVT_CURSOR_GEARS);
        w->SetEventTag(kItemTargetTag);
    }
    // The bubble windows must be built exactly here, after fog2 (178), because OnStep reaches them
    // as 179 + k and their bursts as 188 + k.
    BuildBubbles();
    for (int n = 0; n < 5; ++n)
        GetTextures().Load((L"data/Scene7/bubble_" + std::to_wstring(n) + L".png").c_str(),
                           plat::PixelFormat::A8R8G8B8, nullptr);
    GetTextures().Load(L"data/Inventory/maze_stone_part_3_big.png", plat::PixelFormat::A8R8G8B8, nullptr);

    sSparklingPickUpDesc stone;
    stone.itemId = kMazeStone;
    stone.file = L"lab_part_3_inv.png";
    stone.sparkle = &m_mazeStoneSparkle;
    stone.position = pixelToWorld(252, 509);
    // Unlike the magnet, the maze stone needs no tool, so its click goes directly to the general
    // collecting event. It is merely disabled until the steam has gone.
    stone.clickEvent = EVT_COLLECT_ITEM;
    if (cWindow* w = b->AddSparklingPickUp(stone)) {
        SetHitBox(w, -0.3796f, -0.2143f, -0.3015f, -0.1481f);
        w->SetEnabled(false);
    }

    b->AddImageCentred(L"rope_mask.png", {0.0654029f, -0.190195f});
    b->AddBlendedImageSized(L"light1.jpg", pixelToWorld(-128, 0), 1340, 768);
    b->AddImage(L"crystals1.png", pixelToWorld(-128, 256));
    b->AddImage(L"crystals2.png", pixelToWorld(896, 256));
    if (cWindow* fog4 = b->AddImageSizedCentred(L"fog4.jpg", {-0.0669065f, 0.00826935f}, 1411, 256)) {
        fog4->SetFilter(2);
        ApplyRenderStates(*fog4, kRenderAddedWrapped);
    }
    b->AddBlendedImageSized(L"crystal_lights.png", pixelToWorld(87, 503), 1024, 256);
    // The same picture is added twice on purpose of two separate windows, 203 and 204; taking one
    // away would also shift the figures from 205 onwards.
    b->AddBlendedImageSized(L"leaf_pulsing_lights.jpg", pixelToWorld(-128, 0), 1280, 768);
    b->AddBlendedImageSized(L"leaf_pulsing_lights.jpg", pixelToWorld(-128, 0), 1280, 768);

    FilterLinear(b->AddImage(L"zodod_1_h.png", pixelToWorld(948, 400)));
    // Each figure is a pair of windows, here 205 and 206. The second one carries the press event
    // and the hit box and stays disabled until ApplySteamCleared enables it; kRestore switches it
    // off again once the figure has been found.
    cWindow* figure1 = b->AddImage(L"zodod_1_f.png", pixelToWorld(948, 400));
    figure1->SetVisible(false);
    figure1->SetEnabled(false);
    figure1->SetPressEvent(GetPrivateEvent(kFigure1));
    SetHitBox(figure1, 0.6443f, 0.7119f, -0.106f, -0.02932f);
    figure1->SetFilter(2);
    FilterLinear(b->AddImage(L"zodod_2_h.png", pixelToWorld(121, 221)));
    cWindow* figure2 = b->AddImage(L"zodod_2_f.png", pixelToWorld(121, 213));
    figure2->SetVisible(false);
    figure2->SetEnabled(false);
    figure2->SetPressEvent(GetPrivateEvent(kFigure2));
    SetHitBox(figure2, -0.5976f, -0.527f, 0.1902f, 0.2533f);
    figure2->SetFilter(2);

    // The hotlink has no size of its own; the hit box gives it the upper right stretch from x
    // -0.504 to 0.96 and y 0.1601 to 0.5646.
    if (cHotlink* h = b->AddHotlink(Hotlink(4100, 0.0f, 0.0f, 0.0f, 0.0f, EVT_CURSOR_ZOOM_FLIP))) {
        h->SetClickEvent(GetPrivateEvent(kForestClick));
        SetHitBox(h, -0.504f, 0.96f, 0.1601f, 0.5646f);
        h->SetEnabled(false);
    }
    BuildEmitters(false);
    if (cHotlink* h = b->AddHotlink(Hotlink(300, -0.689362f, -0.081942f, 0.25f, 0.23f, EVT_CURSOR_ZOOM))) {
        b->StartSparkle(&m_bagZoomSparkle, 300);
        h->SetClickEvent(GetPrivateEvent(kOpenBag));
        h->SetEventTag(kItemTargetTag);
        h->SetEnabled(false);
    }
}

// Runs twice: with false from BuildLocation for the steam and the spores, with true from
// BuildPoolCloseUp for the mist. A single call would not do, since the pool's group does not exist
// yet when the main view is built. An emitter whose group or object can't be had is left out, and
// Emitter then returns null for it.
void cScene7::BuildEmitters(bool pool)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    const struct {
        int group, id;
        const sEmitterValues* values;
        const wchar_t* texture;
    } emitters[3] = {{kLocation, kSteamEmitter, &kSteam, L"data/UI/smoke32.dds"},
                     {kLocation, kSporeEmitter, &kSporeSweep, L"data/UI/smoke32.dds"},
                     {kPoolCloseUp, kPoolEmitter, &kPoolMist, L"data/ui/smoke32.dds"}};
    for (const auto& e : emitters) {
        // The pool's emitter is made with its close-up.
        if ((e.group == kPoolCloseUp) != pool)
            continue;
        if (!gui->FindGroup(GetGroupId(e.group)))
            continue;
        // The texture is looked up first and loaded only if absent, so emitters that share it
        // don't load it again.
        cTexture* texture = FindTexture(e.texture);
        if (!texture) {
            GetTextures().Load(e.texture, plat::PixelFormat::A8R8G8B8, nullptr);
            texture = FindTexture(e.texture);
        }
        cEmitterP* emitter = gui->AddEmitterP(GetGroupId(e.group));
        if (!emitter)
            continue;
        const sEmitterValues& v = *e.values;
        emitter->Init(0, e.id, texture, v.lifetime, v.startSize, v.endSize, v.velocityMin, v.velocityMax, v.fades,
                      v.burstInterval, v.rate, v.burstCount, 0, v.red, v.green, v.blue, v.maxParticles);
        emitter->LoadPath(kEmitterPaths, v.path, L"<end>");
        ApplyRenderStates(*emitter, kRenderLaidOverClamped);
        emitter->SetFilter(v.filter);
        emitter->SetAlpha(v.alpha);
        // The pool's mist runs from the start. The steam waits for StartSteam, which Start calls
        // only while the steam is uncleared, and the spores wait for the kSteamClears step.
        if (e.group == kPoolCloseUp)
            emitter->Start();
    }
    // The emitters have just been added on top of the main view, so the component numbered 1000
    // above the magnet is brought back in front of them.
    if (!pool)
        if (cGUIMenu* group = gui->FindGroup(GetGroupId(kLocation)))
            group->MoveComponentToFront(kMagnet + 1000);
}

void cScene7::BuildBagCloseUp()
{
    // Numbering starts at 200 here: the back picture is 200, the opened bag 201 and the hook's
    // mask 202, while the hook goes by its item id. ShowOpenedBag relies on exactly these.
    cSceneBuilder* b = m_bag = MakeBuilder(kBagCloseUp, 200, 0);
    AddSceneGroup(kBagCloseUp);
    b->AddImageCentred(L"bag_zoomer_back.jpg", pixelToWorld(502, 330));
    if (cHotlink* h = b->AddHotlink(Hotlink(610, -0.214251f, 0.465338f, 0.35f, 0.35f, EVT_CURSOR_HAND))) {
        h->SetClickEvent(GetPrivateEvent(kBagClick));
        b->StartSparkleAt(&m_bagSparkle, -0.0343f, 0.318f, 610);
    }
    b->AddImageCentred(L"z_bag_opened.png", {-0.089459f, 0.23079f})->SetVisible(false);
    sSparklingPickUpAtPointDesc hook;
    hook.itemId = kHook;
    hook.file = L"z_hook.png";
    hook.sparkle = &m_hookSparkle;
    hook.sparkleX = -0.096977f;
    hook.sparkleY = 0.361596f;
    hook.position = {-0.065403f, 0.378134f};
    hook.clickEvent = GetPrivateEvent(kHookClick);
    if (cWindow* w = b->AddSparklingPickUpCentredWithPoint(hook)) {
        // The hook is hidden and disabled separately: ShowOpenedBag makes it visible at once, but
        // it takes clicks only from the kHookTakeable step on.
        w->SetVisible(false);
        w->SetEnabled(false);
    }
    b->AddImageCentred(L"z_hook_mask.png", {-0.0398f, 0.3601f})->SetVisible(false);
    // The popup is centred on the same point as the back picture, (502, 330), so the two must be
    // moved together.
    b->PostPopupWindow(520, 520, 2000, 502, 330, EVT_ZOOM_CLOSE);
}

void cScene7::BuildPoolCloseUp()
{
    // Numbering starts at 600. Used elsewhere by number are the two waves (606, 607), the cascade
    // (609), the shine (612), the snail (615) and leaf 1 with its shadow (622, 621). Adding or
    // removing an image above any of them means changing those uses as well.
    cSceneBuilder* b = m_pool = MakeBuilder(kPoolCloseUp, 600, 0);
    AddSceneGroup(kPoolCloseUp);
    b->AddImage(L"z_pool_back.png", pixelToWorld(-9, 17));
    Glare(b->AddImageSized(L"z_pool_steam2.jpg", pixelToWorld(-9, 53), 1024, 256));
    Glare(b->AddImageSized(L"z_pool_steam.jpg", pixelToWorld(-9, 53), 1024, 256));
    b->AddImage(L"z_pool_back_rocks.png", pixelToWorld(-9, 75));
    if (cMesh* bottom = b->AddMeshCentred(L"z_pool_bottom.png", {-0.0338f, -0.0413f}, 1024, 512, 16))
        (m_poolBottom = &MakeForVisit<cMeshRipple>())->Init(bottom, 0.1015f, 0.0594f, 3000.0f, 10.0f, 0.3f, 10.0f, 1);
    if (cMesh* surface = b->AddMesh(L"z_pool_surface.png", {-0.4368f, 0.1586f}, 516, 261, 16)) {
        surface->SetAlpha(0.45f);
        (m_poolSurface = &MakeForVisit<cMeshRipple>())->Init(surface, 0.0113f, 0.0429f, 1000.0f, 15.0f, 0.5f, 10.0f, 1);
        surface->SetColourBytes(100, 255, 225);
    }
    if (cMesh* waveA = b->AddMesh(L"z_pool_waves.png", {-0.3811f, 0.1406f}, 512, 64, 16)) {
        waveA->SetAlpha(0.35f);
        waveA->SetColourBytes(100, 255, 225);
    }
    // The same wave picture again, as 607 and fully transparent at first. StartPoolPlayers runs it
    // out of step with the mesh 606, which starts at alpha 0.35.
    b->AddImage(L"z_pool_waves.png", {-0.3811f, 0.1406f})->SetAlpha(0.0f);
    Glare(b->AddImageSized(L"z_pool_light.jpg", pixelToWorld(-9, 74), 1024, 512));
    const Vec2 cascadeAt = Vec2{-0.05337f, 0.306f} + pixelSizeToWorld(7, 0);
    if (cWindow* cascade = b->AddImageSized(L"z_pool_cascade.png", cascadeAt, 64, 150)) {
        cascade->SetFilter(2);
        cascade->SetAlpha(0.7f);
        // 609 is the cascade just added, counted from 600, so the crop hits the wrong window if an
        // image is inserted before it.
        b->CropWindowHeight(609, 8);
        cascade->SetFilter(2);
        ApplyRenderStates(*cascade, kRenderLaidOverWrapped);
        ScrollForEver(cascade, {0.0f, -90000.0f}, -1);
    }
    FilterLinear(b->AddImage(L"z_pool_cascade_upper_mask.png", {-0.08645f, 0.3225f}));
    if (cWindow* mask = b->AddImage(L"z_pool_cascade_upper_mask.png", {-0.08645f, 0.3225f})) {
        mask->SetFilter(2);
        mask->SetAlpha(0.0f);
    }
    b->AddImage(L"z_pool_cascade_shine.png", pixelToWorld(452, 168))->SetAlpha(0.6f);
    if (cMesh* bubbles = b->AddMeshCentred(L"z_pool_water_bubbles.png", {0.0053f, 0.091f}, 105, 16, 8))
        (m_waterBubbles = &MakeForVisit<cMeshRipple>())->Init(bubbles, 0.0083f, 0.0895f, 1000.0f, 25.0f, 0.15f, 10.0f, 1);
    b->AddImage(L"z_pool_rocks.png", pixelToWorld(-9, 159));
    FilterLinear(b->AddImage(L"z_pool_snail.png", pixelToWorld(323, 442)));
    FilterLinear(b->AddImage(L"z_pool_snail_shell.png", {-0.2533f, -0.0955f}));
    // The mist is added at this point so that it comes after the snail and before the leaves and
    // the sign.
    BuildEmitters(true);
    FilterLinear(b->AddImage(L"z_pool_leaf3_sh.png", {-0.2759f, 0.4533f}));
    FilterLinear(b->AddImage(L"z_pool_leaf2_sh.png", {-0.3947f, 0.3405f}));
    FilterLinear(b->AddImageCentred(L"z_pool_leaf3.png", {-0.1902f, 0.3736f}));
    FilterLinear(b->AddImage(L"z_pool_leaf2.png", {-0.3947f, 0.3511f}));
    FilterLinear(b->AddImageCentred(L"z_pool_leaf1_sh.png", {-0.2969f, 0.3781f}));
    FilterLinear(b->AddImageCentred(L"z_pool_leaf1.png", {-0.3f, 0.3977f}));
    b->AddImage(L"z_spring_sign.png", {-0.3841f, 0.4548f});
    b->PostPopupWindow(600, 520, 2000, 502, 330, EVT_ZOOM_CLOSE);

    if (cHotlink* h = b->AddHotlink(Hotlink(710, -0.312f, 0.1135f, 0.45f, 0.27f, EVT_CURSOR_GEARS))) {
        h->SetClickEvent(GetPrivateEvent(kPoolClick));
        h->SetEventTag(kItemTargetTag);
        b->StartSparkleAt(&m_poolSparkle, -0.0654f, -0.0158f, 710);
    }
    if (cHotlink* h = b->AddHotlink(Hotlink(900, 0.0f, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM))) {
        h->SetHitQuad({-0.33f, 0.4533f}, {-0.3902f, 0.2594f}, {-0.04285f, 0.1737f}, {-0.0007518f, 0.3405f}, true);
        h->SetClickEvent(GetPrivateEvent(kSignClick));
    }
    // Never seen or clicked: it exists so that TakeShrinkWater has a component with the item's id
    // to give to CollectItem.
    if (cHotlink* h = b->AddHotlink(Hotlink(kShrinkWater, 0.0f, 0.0f, 0.0f, 0.0f, -1))) {
        h->SetEnabled(false);
        h->SetVisible(false);
    }
}

void cScene7::AddLocationHotlinks()
{
    cSceneBuilder* b = m_location;
    // Catches clicks and items for the steam over nearly the whole view, from x -0.957 to 0.953.
    // It is the one hotlink of the main view that starts enabled, and it is disabled as soon as
    // the spores are used.
    if (cHotlink* h = b->AddHotlink(Hotlink(600, -0.957f, 0.5706f, 1.91f, 0.9f, EVT_CURSOR_GEARS))) {
        h->SetClickEvent(GetPrivateEvent(kSteamClick));
        h->SetEventTag(kItemTargetTag);
    }
    // As with the little stone, the video is made only while the crystal is still there; its
    // hotlink below is an invisible area over the picture.
    if (!GetBit(kBitBigCrystal))
        m_bigStone = AddBuilderVideo(b, DialogueClip(kBigStoneDialogue, L"video_big_stone.ogv",
                                                     L"scene7_video_big_stone", {-0.3075f, 0.1481f}, true));
    GetTextures().Load(L"data/Inventory/chess_crystal_2_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    GetTextures().Load(L"data/Inventory/chess_crystal_3_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cHotlink* h = b->AddHotlink(Hotlink(kBigCrystalItem, 0.0f, 0.0f, 0.1f, 0.1f, EVT_CURSOR_HAND))) {
        h->SetClickEvent(GetPrivateEvent(kTakeBigCrystal));
        SetHitBox(h, -0.336f, -0.1466f, -0.07142f, 0.1391f);
        b->StartSparkleAt(&m_bigCrystalSparkle, -0.2368f, 0.0293f, kBigCrystalItem);
        h->SetEnabled(false);
    }
    if (cHotlink* h = b->AddHotlink(Hotlink(kLittleCrystalItem, 0.0f, 0.0f, 0.1f, 0.1f, EVT_CURSOR_HAND))) {
        h->SetClickEvent(GetPrivateEvent(kTakeLittleCrystal));
        h->SetHitQuad({-0.6352f, 0.1391f}, {-0.6352f, -0.01278f}, {-0.515f, -0.01278f}, {-0.515f, 0.1406f}, true);
        b->StartSparkleAt(&m_littleCrystalSparkle, -0.5751f, 0.0684f, kLittleCrystalItem);
        h->SetEnabled(false);
    }
}

// --- Start ---

void cScene7::Start()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // The bit is set as the melody begins, so it is played on the first visit only, even if the
    // player leaves in the middle.
    if (!GetBit(kBitThemeHeard)) {
        SetBit(kBitThemeHeard);
        Intro().PlayMelody(kTheme, cDialogueIntro::kNoDialogue);
    }
    // The first ambient sound comes within 20 seconds; after that OnSharedEvent spaces them 20 to
    // 40 seconds apart.
    PostEvent(kAmbientEvent, randomFloat(0.0f, 20.0f), 0);
    CreatePuffs();

    PlaySceneSoundSet(105039);
    ShowSceneGroup(kLocation);
    PostLocationMode(GotoSceneEvent(6));
    PostSceneStateChanged();

    StartIdleAnimations();
    for (bool& pending : m_popPending)
        pending = false;
    // The two states of the scene part here. With the steam cleared, everything it blocked is
    // enabled at once; otherwise the loop is stopped before it is played, so that one left running
    // is not doubled.
    if (GetBit(kBitSteamCleared)) {
        ApplySteamCleared();
    } else {
        sound.StopSfx(kSteamLoop, 0.0f);
        sound.PlaySfx(kSteamLoop, 1.0f, 0.0f, 0.0f, 0, true);
        StartSteam();
        for (cSparkleInfo* s : {&m_magnetSparkle, &m_poolZoomSparkle, &m_bagZoomSparkle}) {
            s->associationType = 0;
            cEventQueue::Instance().PostDeferred(EVT_SHOW_SPARKLE, s, -1);
        }
    }
    // Replays the saved bag states without the fade. The order counts: ShowOpenedBag shows the
    // small hook in the main view, and ApplyHookTaken hides it again if it has been taken.
    if (GetBit(kBitBagOpen))
        ShowOpenedBag(true);
    if (GetBit(kBitHookTaken))
        ApplyHookTaken();

    m_textToggle = false;
    PostStep(kCascadeStart);
    // Leaf 1 (622) and its shadow (621) swing about the same pivot through the same angles, so
    // that the shadow keeps to the leaf.
    for (int id : {622, 621})
        if (iGUIComponent* leaf = FindComponent(kPoolCloseUp, id))
            if (cGUITransform* t = leaf->GetTransform())
                t->RotateAboutPivot({-0.2639f, 0.4668f}, -0.04348f, 0.0433f, 100000.0f, -1, 102, 0.0f);
    StartPoolPlayers();
    // The length must be known before the first kShadow step, which adds it to the wait for the
    // next showing.
    m_shadowDuration = VideoDuration(m_shadow);
    PostStep(kShadow, 2.0f);

    // The big stone's video was among the last things added, so the component 1000 above its
    // crystal's id is moved after it, to the very front. HasComponent is asked first because the
    // video is absent once the crystal is gone.
    if (cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(GetGroupId(kLocation)) : nullptr)
        for (int id : {kBigStoneDialogue, kBigCrystalItem + 1000})
            if (group->HasComponent(id))
                group->MoveComponentToFront(id);

    // A stone plays only through the video this visit made: an older binding of its dialogue
    // may still name the last visit's window.
    const struct {
        int item, dialogue;
        cLibtheoraPlayer* video;
    } crystals[2] = {{kLittleCrystalItem, kLittleStoneDialogue, m_littleStone},
                     {kBigCrystalItem, kBigStoneDialogue, m_bigStone}};
    for (const auto& c : crystals)
        if (!IsTaken(c.item) && c.video)
            cNPCDialogs::Instance().Play(c.dialogue);
    // Last, over what the cleared steam enabled.
    RestoreFromRecord();
    // The maze stone and the magnet taken on an earlier visit are not left lying there again.
    for (int item : {kMazeStone, kMagnet})
        if (IsTaken(item))
            SetVisible(kLocation, item, false);
}

void cScene7::StartSteam()
{
    // The random start age is on just for this one Emit, so that the first particles have mixed
    // ages and the plume looks established. It goes off before Start, and later particles begin
    // their life at zero.
    if (cEmitterP* steam = Emitter(kSteamEmitter)) {
        steam->SetRandomStartAge(true);
        steam->Emit();
        steam->SetRandomStartAge(false);
        steam->Start();
    }
    // The bubbles start 0.6 seconds apart, bubble 0 at once and bubble 3 after 1.8 seconds, so
    // they don't swell in unison.
    for (int k = 0; k < kBubbles; ++k)
        PostStep(kBubbleGrow, 0.6f * static_cast<float>(k), k);
}

// Every Start makes the pool's players anew; they end with the visit.
void cScene7::StartPoolPlayers()
{
    m_waveA = &MakeSequencePlayer(true, -1);
    m_waveB = &MakeSequencePlayer(true, -1);
    // Both waves get the same steps, and the window id given with a step comes back as w, so one
    // pair of methods serves 606 and 607. Wave B is set off with 1.5 instead of 0 below, which
    // keeps the two apart.
    for (cSequencePlayer* wave : {m_waveA, m_waveB}) {
        const int window = wave == m_waveA ? 606 : 607;
        wave->AddStep({[this](int, int w) { return WaveGrow(w); }, 0, window});
        wave->AddStep({[this](int, int w) { return WaveFade(w); }, 0, window});
        wave->AddStep({[](int, int) { return 0.0f; }, 0, 0});
    }
    m_shine = &MakeSequencePlayer(true, -1);
    m_shine->AddStep({[this](int, int) { return ShineUp(); }, 0, 612});
    m_shine->AddStep({[this](int, int) { return ShineDown(); }, 0, 612});
    // The snail's player is given 8 where the others have -1, and it is not advanced here: the
    // kOpenPool step sets it off the first time the pool is opened.
    m_snail = &MakeSequencePlayer(true, 8);
    m_snail->AddStep({[this](int, int) { return SnailStretch(); }, 0, 615});
    m_snail->AddStep({[this](int, int) { return SnailContract(); }, 0, 615});

    m_waveA->Advance(0.0f);
    m_waveB->Advance(1.5f);
    m_shine->Advance(0.0f);
}

// --- Update, Release ---

void cScene7::Update()
{
    // The reflection is skipped while the main view is not open. The three pool ripples check just
    // for their player and its mesh, which may be null if a mesh was not made.
    if (m_reflection && m_reflection->GetMesh() && IsViewOpen(kLocation))
        m_reflection->UpdateLongWave();
    for (cMeshRipple* ripple : {m_poolBottom, m_poolSurface, m_waterBubbles})
        if (ripple && ripple->GetMesh())
            ripple->UpdateLongWave();
}

// --- Task logic ---

void cScene7::SetEnabled(int k, int id, bool on)
{
    // An id with no component is passed over in silence, here and in SetVisible, so callers need
    // not know which windows exist on this visit.
    if (iGUIComponent* c = FindComponent(k, id))
        c->SetEnabled(on);
}

void cScene7::SetVisible(int k, int id, bool on)
{
    if (iGUIComponent* c = FindComponent(k, id))
        c->SetVisible(on);
}

cEmitterP* cScene7::Emitter(int id)
{
    // Looks in the main view only, so the pool's mist is not found here. A component that is no
    // emitter of the right kind gives null as well, and callers must check for it.
    iGUIComponent* c = FindComponent(kLocation, id);
    cEmitter* e = c ? c->AsEmitter() : nullptr;
    return e ? e->AsEmitterP() : nullptr;
}

void cScene7::ShowSparkle(cSparkleInfo& record)
{
    PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &record);
}

void cScene7::ApplySteamCleared()
{
    // Reached from Start when the bit was saved earlier, and from kSweepEnd when the spores have
    // done their work. It sets states rather than toggling them, so both ways end alike.
    SetEnabled(kLocation, 4100, true);
    if (cEmitterP* steam = Emitter(kSteamEmitter))
        steam->Stop();
    SetEnabled(kLocation, 600, false);
    const std::pair<int, cSparkleInfo*> windows[] = {{300, &m_bagZoomSparkle},
                                                     {301, &m_poolZoomSparkle},
                                                     {kMagnet, &m_magnetSparkle},
                                                     {kBigCrystalItem, &m_bigCrystalSparkle},
                                                     {kMazeStone, &m_mazeStoneSparkle},
                                                     {kLittleCrystalItem, &m_littleCrystalSparkle}};
    // Each target is enabled together with its sparkle. Already taken ones are included here; on
    // entry RestoreFromRecord runs afterwards and corrects them.
    for (const auto& [id, sparkle] : windows) {
        SetEnabled(kLocation, id, true);
        ShowSparkle(*sparkle);
    }
    SetEnabled(kLocation, 206, true);
    SetEnabled(kLocation, 208, true);
}

void cScene7::ShowOpenedBag(bool immediately)
{
    SetEnabled(kBagCloseUp, 610, false);
    // The small bag in the main view changes at once, with no fade, since the close-up lies in
    // front when the player opens it.
    for (int id : {175, 176, 177})
        SetVisible(kLocation, id, true);
    for (int id : {201, kHook, 202}) {
        iGUIComponent* w = FindComponent(kBagCloseUp, id);
        if (!w)
            continue;
        // Alpha is set to 0 before the window becomes visible below, otherwise it could flash at
        // full strength before the fade begins.
        if (!immediately) {
            w->SetAlpha(0.0f);
            if (cGUITransform* t = w->GetTransform())
                t->Fade(0.0f, 1.0f, 0.15f, -1, 0, 0.0f, false);
        }
        w->SetVisible(true);
    }
    // The wait equals the fade of 0.15 seconds, so the hook can't be taken while it is still
    // appearing.
    PostStep(kHookTakeable, immediately ? 0.0f : 0.15f);
}

void cScene7::ApplyHookTaken()
{
    ClearMapInterest(1);
    // When Start calls this no close-up is open, so the close is asked for only if the bag's view
    // is really showing.
    if (IsViewOpen(kBagCloseUp))
        CloseCloseUp();
    SetVisible(kLocation, 176, false);
    SetVisible(kLocation, 177, false);
    // The bag has nothing more to give, so its zoom hotlink goes for good. The opened bag, 175,
    // stays in the picture.
    SetEnabled(kLocation, 300, false);
    SetVisible(kLocation, 300, false);
}

void cScene7::TakeShrinkWater()
{
    // Shared end of the pool task: the interest mark goes, the close-up closes and the water is
    // collected. Hotlink 301 is then switched off, and on later visits the kBitShrinkWater row of
    // kRestore does the same.
    ClearMapInterest(0);
    CloseCloseUp();
    CollectItem(FindComponent(kPoolCloseUp, kShrinkWater));
    SetEnabled(kLocation, 301, false);
    SetVisible(kLocation, 301, false);
}

void cScene7::OnSharedEvent(int eventId, void*, int)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    if (eventId == EVT_ZOOM_CLOSE) {
        // Closing a close-up turns the pool's sound down to 0.05 instead of stopping it, so it can
        // be heard faintly in the main view. The kOpenPool step turns it up again.
        if (sound.IsSfxPlaying(kPoolAmbience))
            sound.SetSfxSoundVolume(kPoolAmbience, 0.05f);
    } else if (eventId == kAmbientEvent) {
        RestartSound(325);
        PostEvent(kAmbientEvent, randomFloat(20.0f, 40.0f), 0);
    }
}

bool cScene7::OnItemUsed(int target, int item)
{
    // Targets are named by their click events. False means that the item does nothing here; true
    // means that the use has been dealt with.
    switch (target) {
    case kSteamClick:
        if (item != kSpores)
            return false;
        // The bit is saved before the sweep is shown. A player who leaves during those three
        // seconds finds the steam gone on return.
        SetBit(kBitSteamCleared);
        UseHeldItem();
        PostStepNextFrame(kSteamClears);
        return true;
    case kPoolClick:
        if (item != kPitcher)
            return false;
        RestartSound(327);
        SetBit(kBitShrinkWater);
        TakeShrinkWater();
        UseHeldItem();
        return true;
    case kMagnetClick:
        if (item != kNet)
            return false;
        // Caught already: nothing at all.
        if (!GetBit(kBitMagnetCaught)) {
            // Collects the magnet and sets two bits: the caught one also silences the comment in
            // the kMagnetClick step. A second use of the net before the window has gone ends above
            // in a plain true.
            RestartSound(324);
            SetBit(kBitMagnetCaught);
            UseHeldItem();
            SetBit(kBitMagnetTaken);
            CollectItem(Component(kLocation, kMagnet), kItemTargetTag);
        }
        return true;
    default:
        return false;
    }
}

void cScene7::OnStep(int k, void* data, int param)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // For clicks, data is the window that sent the event; other steps leave it null or use it
    // differently, as kPuffBack does, so only the cases that expect a window may touch this
    // pointer.
    auto* window = static_cast<iGUIComponent*>(data);
    switch (k) {
    case kEyeOpen:
    case kEyeClose:
        OnEye(k == kEyeOpen, param);
        break;
    case kBubbleGrow:
        // Starts a timer that sends kBubbleTick every 0.01 seconds with the bubble's number. The
        // number is checked in each bubble step because it indexes arrays and window ids.
        if (param >= 0 && param < kBubbles)
            m_growth[param].Start(100000.0f, 0.01f, GetPrivateEvent(kBubbleTick), nullptr, param, -1);
        break;
    case kBubbleTick:
        OnBubbleTick(param);
        break;
    case kBubbleFade:
        if (param >= 0 && param < kBubbles) {
            // The fade takes 0.1 seconds and the hiding follows after 0.3, so the window is hidden
            // when it is already transparent. The pending flag is released only then.
            PostStep(kBubbleHide, 0.3f, param);
            if (iGUIComponent* a = FindComponent(kLocation, 179 + param))
                if (cGUITransform* t = a->GetTransform())
                    t->Fade(-1.0f, 0.0f, 0.1f, -1, 0, 0.0f, false);
        }
        break;
    case kBubbleHide:
        if (param >= 0 && param < kBubbles) {
            SetVisible(kLocation, 179 + param, false);
            m_popPending[param] = false;
        }
        break;
    case kBubbleBurst:
        OnBubbleBurst(param);
        break;
    case kBurstTick:
        OnBurstTick(param);
        break;
    case kBurstFade:
        if (param >= 0 && param < kBubbles) {
            if (iGUIComponent* b = FindComponent(kLocation, 188 + param))
                if (cGUITransform* t = b->GetTransform())
                    t->Fade(-1.0f, 0.0f, 0.2f, -1, 0, 0.0f, false);
            // Here the hiding comes exactly as the 0.2 second fade of window 188 + param ends.
            PostStep(kBurstHide, 0.2f, param);
        }
        break;
    case kBurstHide:
        if (param >= 0 && param < kBubbles)
            SetVisible(kLocation, 188 + param, false);
        break;
    case kPuffBack:
        OnPuffBack(data);
        break;
    case kGlowDown:
    case kGlowUp:
    case kGlowFall:
    case kGlowRise:
        OnGlow(k, param);
        break;
    case kCascadeStart:
        m_cascadeTimer.Start(100000.0f, 0.01f, GetPrivateEvent(kCascadeTick), nullptr, -1, -1);
        break;
    case kCascadeTick:
        OnCascadeTick();
        break;
    case kShadow:
        if (m_shadow)
            cNPCDialogs::Instance().Play(kShadowDialogue);
        // The wait counts from the start of the video: its length plus 4 to 8 seconds. A video of
        // 10 seconds thus comes round again after 14 to 18. The step is posted even with no
        // player, so the chain goes on.
        PostStep(kShadow, randomFloat(-2.0f, 2.0f) + 6.0f + m_shadowDuration);
        break;
    case kOpenBag:
        SetMapInterest(1);
        OpenCloseUp(kBagCloseUp);
        break;
    case kSteamClick:
        // Repeated clicks on the steam alternate between two comments, beginning with hint0 on
        // each visit, as Start resets the toggle.
        ShowComment(m_textToggle ? L"hint3" : L"hint0");
        m_textToggle = !m_textToggle;
        break;
    case kSteamClears:
        // Start of a three second sequence: the loop fades out over 3 seconds, the spores travel
        // from x 0 to 1.1 in the same time, the steam stops halfway at 1.5, and kSweepEnd closes
        // it at 3. Change these times together.
        sound.StopSfx(kSteamLoop, 3.0f);
        sound.PlaySfx(320, 1.0f, 0.0f, 0.0f, 0, false);
        // Disabled now rather than with the other windows at the end, so that no click or second
        // item reaches the steam during the sweep.
        SetEnabled(kLocation, 600, false);
        if (cEmitterP* sweep = Emitter(kSporeEmitter)) {
            sweep->Start();
            // In world space the particles stay where they were born while the emitter moves on,
            // which leaves a trail across the view.
            sweep->SetWorldSpace(true);
            if (cGUITransform* t = sweep->GetTransform())
                t->Move({0.0f, -0.1f}, {1.1f, -0.1f}, 3.0f, -1, 105, true, 0.0f);
        }
        PostStep(kSteamStops, 1.5f);
        PostStep(kSweepEnd, 3.0f);
        break;
    case kSteamStops:
        if (cEmitterP* steam = Emitter(kSteamEmitter))
            steam->Stop();
        break;
    case kSweepEnd:
        if (cEmitterP* sweep = Emitter(kSporeEmitter))
            sweep->Stop();
        ApplySteamCleared();
        break;
    case kBagClick:
        RestartSound(322);
        SetBit(kBitBagOpen);
        ShowOpenedBag(false);
        break;
    case kHookTakeable:
        SetEnabled(kBagCloseUp, kHook, true);
        ShowSparkle(m_hookSparkle);
        break;
    case kHookClick:
        // ApplyHookTaken closes the close-up and hides the hook in the main view before the
        // clicked window is handed to CollectItem.
        SetBit(kBitHookTaken);
        ApplyHookTaken();
        CollectItem(window, param);
        break;
    case kOpenPool:
        // After an earlier visit to the pool the loop is still running at 0.05, so it only needs
        // its volume back. Otherwise it is started afresh.
        if (sound.IsSfxPlaying(kPoolAmbience)) {
            sound.SetSfxSoundVolume(kPoolAmbience, 1.0f);
        } else {
            sound.StopSfx(kPoolAmbience, 0.0f);
            sound.PlaySfx(kPoolAmbience, 1.0f, 0.0f, 0.0f, 0, true);
        }
        SetMapInterest(0);
        OpenCloseUp(kPoolCloseUp);
        // The snail crawls once in the whole game, not once per visit, because the bit is saved.
        if (!GetBit(kBitSnailCrawled)) {
            SetBit(kBitSnailCrawled);
            if (m_snail)
                m_snail->Advance(0.0f);
        }
        break;
    case kPoolClick:
        ShowComment(L"hint1");
        break;
    case kMagnetClick:
        // With the magnet caught, a late click while its window is leaving says nothing.
        if (GetBit(kBitMagnetCaught))
            break;
        RestartSound(323);
        ShowComment(L"hint2");
        break;
    case kTakeBigCrystal:
    case kTakeLittleCrystal: {
        // Both crystals follow one path and differ in bit, item and dialogue. The dialogue is
        // stopped because the crystal is seen as its video, and the hotlink is disabled so that it
        // can't be taken twice.
        const bool big = k == kTakeBigCrystal;
        sound.PlaySfx(321, 1.0f, 0.0f, 0.0f, 0, false);
        SetBit(big ? kBitBigCrystal : kBitLittleCrystal);
        TakePickUp(big ? kBigCrystalItem : kLittleCrystalItem, param);
        cNPCDialogs::Instance().Stop(big ? kBigStoneDialogue : kLittleStoneDialogue);
        SetEnabled(kLocation, big ? kBigCrystalItem : kLittleCrystalItem, false);
        break;
    }
    case kSignClick:
        ShowComment(L"hint_sign");
        break;
    case kForestClick:
        ShowComment(L"hint_forest");
        break;
    case kFigure1:
    case kFigure2: {
        const bool first = k == kFigure1;
        PostCollectibleFound(window, nullptr, first ? 12 : 10);
        // SolveStep gets the bit that the kRestore rows are tied to, so that the figure's windows
        // are switched off again on later visits.
        SolveStep(first ? kBitFirstFigure : kBitSecondFigure);
        break;
    }
    default:
        break;
    }
}
