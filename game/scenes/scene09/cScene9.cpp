/*
 * Builds and runs a fountain clearing with two close-ups, a table with two crown stands and a
 * panel with two slots. Init creates the three groups and their clips, Start brings them to the
 * state that the saved bits describe, and Update moves the ripples, the tremble and the flare.
 * Clicks and used items arrive as numbered steps in OnStep; solving one sets its bit first and
 * then posts timed steps for the animation, so a visit left halfway keeps its progress. Windows
 * are looked up by number, and those numbers follow creation order, which ties the Build methods
 * to the handlers.
 */
#include "game/scenes/scene09/cScene9.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene08/cScene8.h"
#include "game/scenes/scene09/cRingHandOver.h"
#include "game/scenes/scene57/cScene57.h"
#include "game/scenes/scene58/cScene58.h"

#include <cmath>
#include <vector>

namespace {

// The first three are views: each picks a group, its builder and its hint rows, and is the first
// argument of FindComponent, Show and Enable. The builders count from 100, 200 and 300, so the
// hundreds digit of a window number tells which view it belongs to. kScene58 is a scene number and
// must not be passed as a view.
constexpr int kLocation = 0;
constexpr int kTable = 1;
constexpr int kPanelView = 2;
constexpr int kScene58 = 58;

constexpr int kLittleStoneItem = 500107;
constexpr int kBigStoneItem = 500108;
constexpr int kBronzeCrown = 500133;
constexpr int kScepterBall = 500062;
constexpr int kWebThread = 500132;
constexpr int kGoldenCrown = 500134;
constexpr int kMachete = 500090;
constexpr int kGoldenHeart = 500063;
constexpr int kGoldenFeather = 500071;
constexpr int kPhoenixFeather = 500056;

// Sparkle record slots.
enum { kSparkScepter, kSparkCrown, kSparkLittle, kSparkBig, kSpark5501, kSpark5500, kSpark5503, kSpark5504,
       kSpark5505, kSpark5506, kSpark5507, kSpark5508 };

// Cut points are fractions of a clip and must rise, because cRingHandOver::Delay takes the first
// one that is not behind the current progress. With the red list and a clip of 4 s at 0.30, the
// next cut is 0.49 and the wait is 0.19 * 4 = 0.76 s. At 0.80 no cut is left, so the wait runs to
// the clip's end, 0.8 s.
const std::vector<float> kTwoRingCuts = {0.49f};
const std::vector<float> kRedCuts = {0.26f, 0.49f, 0.75f};
const std::vector<float> kBlueCuts = {0.16f, 0.33f, 0.49f, 0.66f, 0.82f};

// One row of an image table. With world set, x and y are world units and are used as they stand;
// otherwise they are logical pixels and the view's offset is added. A hidden image is still
// created, so it can be shown later by its number. A filter of 0 leaves the window's own filter
// alone.
struct sImage {
    const wchar_t* file;
    float x, y;
    bool world;
    bool hidden;
    int filter;
};

Vec2 At(const sImage& image, const Vec2& offset)
{
    // The offset is left out for world positions, so rows of both kinds can share one table. In
    // the kings table the crowns move with the offset while the three ring images keep their exact
    // place.
    return image.world ? Vec2{image.x, image.y} : pixelToWorld(image.x, image.y) + offset;
}

iGUIComponent* AddImages(cSceneBuilder* b, const sImage* images, int count, const Vec2& offset)
{
    iGUIComponent* last = nullptr;
    for (int i = 0; i < count; ++i) {
        cWindow* w = b->AddImage(images[i].file, At(images[i], offset));
        // A window that could not be created is skipped and the rest of the table is still built.
        if (!w)
            continue;
        if (images[i].filter)
            w->SetFilter(images[i].filter);
        if (images[i].hidden)
            w->SetVisible(false);
        last = w;
    }
    return last;
}

cHotlink* AddHotspot(cSceneBuilder* b, const sHotlinkDesc& desc, int clickEvent, bool tagged)
{
    cHotlink* h = b->AddHotlink(desc);
    if (!h)
        return nullptr;
    // A negative event leaves the hotspot without a click event. That suits areas that just carry
    // a sparkle or serve as a component to look up, such as 5503, 5504 and the web thread.
    if (clickEvent >= 0)
        h->SetClickEvent(clickEvent);
    // The tag marks hotspots on which a held item can be used. The branch, the two stands and the
    // panel carry it, as do the two hotspots that open the close-ups; the stones and the rings do
    // not.
    if (tagged)
        h->SetEventTag(kItemTargetTag);
    return h;
}

// A pick-up of the kings table with its sparkle at a point of its own (world units).
sSparklingPickUpAtPointDesc TablePickUp(int item, const wchar_t* file, cSparkleInfo* sparkle, Vec2 sparkleAt,
                                        Vec2 position, int clickEvent)
{
    // The sparkle has its own point because the window's position is a corner of the image, while
    // the sparkle belongs on the visible object. The crown, for example, is placed by pixels plus
    // the view's offset, but its sparkle is given in world units.
    sSparklingPickUpAtPointDesc d;
    d.itemId = item;
    d.file = file;
    d.sparkle = sparkle;
    d.sparkleX = sparkleAt.x;
    d.sparkleY = sparkleAt.y;
    d.position = position;
    d.clickEvent = clickEvent;
    return d;
}

// What a solved step shows on later visits.
constexpr sRestore kRestore[] = {
    {cScene9::kBitBranchCut, kTable, 217, 0},
    {cScene9::kBitBranchCut, kTable, 5506, -1, 0},
    {cScene9::kBitBronzePlaced, kTable, 212, 1},
    {cScene9::kBitBronzePlaced, kLocation, 106, 1},
    {cScene9::kBitBronzePlaced, kTable, 207, 1},
    {cScene9::kBitBronzePlaced, kTable, 5507, -1, 0},
    {cScene9::kBitGoldenPlaced, kTable, 213, 1},
    {cScene9::kBitGoldenPlaced, kLocation, 108, 1},
    {cScene9::kBitGoldenPlaced, kTable, 209, 1},
    {cScene9::kBitGoldenPlaced, kTable, 5508, -1, 0},
    {cScene9::kBitScepterTaken, kLocation, 109, 0},
    {cScene9::kBitScepterTaken, kTable, kScepterBall, 0, 0},
    {cScene9::kBitFirstFigure, kLocation, 132, 0},
    {cScene9::kBitFirstFigure, kLocation, 133, 0, 0},
    {cScene9::kBitSecondFigure, kLocation, 134, 0},
    {cScene9::kBitSecondFigure, kLocation, 135, 0, 0},
};

// These three items are restored from the inventory state. The scepter ball is missing because its
// pick-up runs a step of its own and its bit has rows in kRestore; the web thread is missing
// because RestoreKingsTable decides whether it must still be handed out.
constexpr sPickUp kPickUps[] = {
    {kLittleStoneItem, kLocation, kLittleStoneItem},
    {kBigStoneItem, kLocation, kBigStoneItem},
    {kBronzeCrown, kTable, kBronzeCrown},
};

} // namespace

// Each row holds a delay, a texture corner, and the start and end of that corner's UV. Corners 1
// and 3 move in pairs at 0, 1 and 2 s. Every row starts where the previous row of its corner
// ended, and the last pair returns to the first pair's start, so the fire ends undistorted. Keep
// that chain when changing a number, or the picture jumps between steps.
const cScene9::sFlareStep cScene9::kFlareTable[kFlareSteps] = {
    {0.0f, 1, {0.0f, 0.0f}, {-0.3f, -0.3f}}, {0.0f, 3, {1.0f, 0.0f}, {0.7f, -0.3f}},
    {1.0f, 1, {-0.3f, -0.3f}, {0.3f, -0.2f}}, {1.0f, 3, {0.7f, -0.3f}, {1.3f, -0.2f}},
    {2.0f, 1, {0.3f, -0.2f}, {0.0f, 0.0f}},   {2.0f, 3, {1.3f, -0.2f}, {1.0f, 0.0f}},
};

cScene9::cScene9() : cHandBuiltScene(9, L"data/scene9/")
{
    // The fairy's voice is registered by the builder's video, not by LoadSceneSound.
    UnloadSoundOnRelease(kFairyDialogue);
    // The HUD runs no dialogue while the game is away from the scenes, so a clip of this visit
    // would still count as playing on the next one, which then could not start it again.
    for (int id : kSceneDialogues)
        StopDialogueOnRelease(id);
    // The scene object outlives a visit, while Init creates the builders and ripples again for the
    // next one. Clearing the pointers on release keeps a later visit from reaching into objects
    // that went with the old groups.
    ResetOnRelease(m_flareRunning);
    ResetOnRelease(m_trembling);
    ResetOnRelease(m_dust);
    for (cMeshRipple*& ripple : m_ripples)
        ResetOnRelease(ripple);
    ResetOnRelease(m_location);
    ResetOnRelease(m_table);
    ResetOnRelease(m_panel);
    SetFootstepSurface(0);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetUpHints();
}

void cScene9::SetUpHints()
{
    // The small conditions are captured by value, since the hint rows keep them and call them long
    // after this method has returned; capturing these locals by reference would leave them
    // dangling.
    auto found = [this](int id) { return IsItemFound(id); };
    auto used = [this](int id) { return IsItemUsed(id); };
    // An item is open when it has been found but not yet used. A machete in the bag therefore
    // sends the location's hint to the table and the table's hint to the branch, and both stop
    // once it has been used.
    auto open = [=](int id) { return found(id) && !used(id); };
    // Nothing has to be carried here: both crowns stand in place and the ball lies ready, so the
    // hint must depend on the ball not being found yet.
    auto ballWaits = [=] { return used(kGoldenCrown) && used(kBronzeCrown) && !found(kScepterBall); };
    auto panelOpens = [=] { return !cScene58::IsRingTaken() && used(kGoldenHeart) && used(kGoldenFeather); };
    const sHintReply table = sHintReply::Keep(0.2503f, 0.2112f);
    // Within a view the rows go from the first useful action to the last, and a row without a
    // condition closes the view with no hint. A new row has to stand before that closing row of
    // its view. The location's table row gathers the reasons to open the table, and the table's
    // own rows then point at the exact spot.
    SetHints({
        {kLocation, [=] { return !found(kLittleStoneItem); }, sHintReply::World(0.3962f, -0.1812f)},
        {kLocation, [=] { return !found(kBigStoneItem); }, sHintReply::World(0.3932f, -0.0669f)},
        {kLocation,
         [=] { return !found(kBronzeCrown) || open(kMachete) || open(kBronzeCrown) || open(kGoldenCrown) || ballWaits(); },
         table},
        {kLocation, [=] { return open(kGoldenHeart) || open(kGoldenFeather) || panelOpens(); },
         sHintReply::Keep(-0.4548f, -0.0774f)},
        {kLocation, nullptr, sHintReply::None()},
        {kTable, [=] { return !found(kBronzeCrown); }, sHintReply::World(-0.2308f, -0.1767f)},
        {kTable, [=] { return open(kMachete); }, sHintReply::World(0.1496f, -0.0429f)},
        {kTable, [=] { return open(kBronzeCrown); }, sHintReply::World(-0.312f, 0.3541f)},
        {kTable, [=] { return open(kGoldenCrown); }, sHintReply::World(0.2774f, 0.3616f)},
        {kTable, ballWaits, sHintReply::World(0.0158f, 0.1451f)},
        {kTable, nullptr, sHintReply::None()},
        {kPanelView, [=] { return open(kGoldenFeather); }, sHintReply::World(-0.1511f, 0.0128f)},
        {kPanelView, [=] { return open(kGoldenHeart); }, sHintReply::World(0.1391f, -0.0053f)},
        {kPanelView, panelOpens, sHintReply::World(-0.0053f, 0.1015f)},
    });
}

cScene9::~cScene9() = default;

// A clip of the location that plays as the dialogue of its id; pixels > 0 gives its window
// that square size.
iGUIComponent* cScene9::AddLocationVideo(cSceneBuilder* b, int id, const wchar_t* clip, const wchar_t* texture,
                                         Vec2 at, bool alpha, int pixels)
{
    // The clip is registered as a dialogue, which is why the rest of the scene starts and stops it
    // through cNPCDialogs by the same id that finds its window.
    AddBuilderVideo(b, DialogueClip(id, clip, texture, at, alpha));
    iGUIComponent* w = FindComponent(kLocation, id);
    if (w && pixels > 0)
        w->SetSize(pixelSizeToWorld(pixels, pixels));
    return w;
}

cLibtheoraPlayer* cScene9::Player(int dialogueId) const
{
    // Returns null when no clip is bound to the id, which is normal: a ring's clips are not built
    // once its crown stands in place. Callers have to test the result before using it.
    const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(dialogueId);
    return binding ? binding->video : nullptr;
}

void cScene9::Show(int k, int id, bool visible)
{
    // An id that is not in the view is ignored without a message. This lets the handlers name
    // clips that were not built on this visit, but it also means that a wrong window number shows
    // up just as a missing effect.
    if (iGUIComponent* c = FindComponent(k, id))
        c->SetVisible(visible);
}

void cScene9::Enable(int k, int id, bool enabled)
{
    if (iGUIComponent* c = FindComponent(k, id))
        c->SetEnabled(enabled);
}

void cScene9::Fade(int k, int id, float to, float seconds, int easing)
{
    iGUIComponent* c = FindComponent(k, id);
    // The fade starts from the present alpha, so calling it in the middle of another fade causes
    // no jump. The direct Fade calls elsewhere in the scene give a fixed start instead.
    if (c && c->GetTransform())
        c->GetTransform()->Fade(c->GetAlpha(), to, seconds, -1, easing, 0.0f, false);
}

// --- Init ---

void cScene9::Init()
{
    // Sounds are loaded under the number in their file name, so 442 is 442.ogg, and the handlers
    // play them by that number.
    for (int sound = 442; sound <= 450; ++sound)
        LoadSceneSound((std::to_wstring(sound) + L".ogg").c_str(), sound);
    LoadSceneTexts();
    BuildLocation();
    BuildKingsTable();
    // This hotspot goes to the location's builder, so BuildLocation must have run before it. Start
    // disables it once the ring of scene 58 is taken.
    if (cHotlink* h = AddHotspot(m_location, {5500, 0.0f, 0.4691f, 0.4044f, EVT_CURSOR_ZOOM, -0.7164f, 0.124f},
                                 GetPrivateEvent(kPanelHotspot), true)) {
        (void)h;
        m_location->StartSparkleAt(&m_sparkles[kSpark5500], -0.4488f, -0.0083f, 5500);
    }
    BuildPanel();
}

void cScene9::BuildLocation()
{
    AddSceneGroup(kLocation);
    // The dust has to be prepared before the SpawnLayer calls below, which use m_dust without a
    // test. Layer 0 is spawned behind the front images, layers 1 and 2 near the end of the build.
    PrepareDust();
    // Images, blended images and meshes take the next number from 100 in the order they are
    // created, while videos and hotspots bring their own ids. So water_back is 100, the globe 109,
    // the puzzle mask 110, ray_1 113 and the first figure 132 and 133. Inserting or removing an
    // image shifts the later numbers, and the restore rows and handlers must then be changed too.
    cSceneBuilder* b = m_location = MakeBuilder(kLocation, 100, 0);
    const Vec2 none{0.0f, 0.0f};
    static const sImage kWaterBack[] = {{L"water_back.png", 884, 1162, false, false, 0}};
    AddImages(b, kWaterBack, 1, none);
    if (cMesh* streams = b->AddMesh(L"fountain__streams.jpg", {-0.1451f, 0.005251f}, 185, 315, 8)) {
        streams->SetFilter(2);
        ApplyRenderStates(*streams, kRenderLaidOverWrapped);
        if (cGUITransform* t = streams->GetTransform())
            t->ScrollTexture({0.0f, -35000.0f}, 100000.0f, -1, -1, 0.0f);
    }
    static const sImage kBack[] = {
        {L"back_1_a.png", -128, 0, false, false, 0},          {L"back_1_b.png", 896, 0, false, false, 0},
        {L"triangle_hole_mask.png", 149, 384, false, true, 0}, {L"crown_main.png", 178, 421, false, true, 0},
        {L"rings_red_scene.png", 0.1616f, 0.2353f, true, true, 0}, {L"rings_green_scene.png", 0.2233f, 0.2338f, true, false, 0},
        {L"rings_blue_scene.png", 0.2849f, 0.2428f, true, true, 0}, {L"tk_globe.png", 0.2398f, 0.2112f, true, true, 0},
        {L"puzzle_mask.png", 148, 383, false, false, 0},      {L"golden_feather.png", 155, 433, false, true, 0},
        {L"golden_heart.png", 237, 459, false, true, 0},
    };
    // The table is added in two parts, seven rows here and four below, so that the ring clips are
    // created after the three ring images and before the globe. The clips take no number from the
    // count, so the globe is still 109.
    AddImages(b, kBack, 7, none);
    // The bronze crown belongs to the red ring and the golden crown to the blue one. With no crown
    // placed, three clips are built: both rings together, and each ring alone for after the first
    // flight. With the bronze crown placed only the blue clip is needed, and with both placed none
    // is.
    const bool red = GetBit(kBitBronzePlaced), blue = GetBit(kBitGoldenPlaced);
    if (!red || !blue) {
        auto ring = [&](int id, const wchar_t* clip, const wchar_t* texture) {
            AddLocationVideo(b, id, clip, texture, {0.2172f, 0.2338f}, true, 60);
        };
        if (!red && !blue)
            ring(3015, L"rings_two_idle.ogv", L"scene9_rings_two_idle");
        if (!blue)
            ring(3017, L"rings_blue_idle.ogv", L"scene9_rings_blue_idle");
        if (!red)
            ring(3018, L"rings_red_idle.ogv", L"scene9_rings_red_idle");
    }
    AddImages(b, kBack + 7, 4, none);
    if (iGUIComponent* globe = FindComponent(kLocation, 109))
        globe->SetSize(pixelSizeToWorld(15, 15));
    b->AddBlendedImageSized(L"ray_1.jpg", pixelToWorld(-128, 0), 771, 580)->SetAlpha(0.7f);
    static const sImage kTree[] = {{L"tree_1.png", -63, 226, false, false, 2}};
    AddImages(b, kTree, 1, none);
    AddRippleMesh(0, L"water_circle_a.png", 4, 531, 512, 128, 16);
    AddRippleMesh(1, L"water_circle_b.png", 484, 521, 512, 128, 16);
    b->AddBlendedImageSized(L"ray_2.jpg", pixelToWorld(-128, 0), 1016, 768)->SetAlpha(0.7f);
    if (cMesh* fog = AddRippleMesh(3, L"fog.jpg", -128, 0, 1280, 768, 16))
        ApplyRenderStates(*fog, kRenderAddedClamped);
    AddRippleMesh(2, L"water_circle_2.png", -18, 475, 1024, 256, 16);
    b->AddBlendedImageSized(L"ray_3.jpg", Vec2{-0.6518f, 0.5796f} + pixelSizeToWorld(0, 50), 1071, 466)->SetAlpha(0.7f);
    if (iGUIComponent* lamp = AddLocationVideo(b, kLampFire, L"fire.ogv", L"scene9_video_fire_lamp", {0.0f, 0.0f}, false, 50)) {
        lamp->SetPosition({-0.4588f, 0.2369f});
        ApplyRenderStates(*lamp, kRenderAddedClamped);
    }
    m_dust->SpawnLayer(0);

    AddBuilderVideo(b,
                    DialogueClip(kFountainFire, L"fire.ogv", L"scene9_video_fire_fountain", {-0.09848f, 0.1406f}, false));
    if (iGUIComponent* w = FindComponent(kLocation, kFountainFire))
        ApplyRenderStates(*w, kRenderAddedClamped);

    static const sImage kFront[] = {
        {L"back_2_a.png", -128, 0, false, false, 0},  {L"back_2_b.png", 896, 0, false, false, 0},
    };
    AddImages(b, kFront, 2, none);
    AddRippleMesh(4, L"fountain_water.png", 378, 581, 256, 64, 16);
    static const sImage kPlants[] = {
        {L"fountain_mask.png", 255, 545, false, false, 0},
        {L"lamp.png", 173, 63, false, false, 2},       {L"plant_1.png", 273, 157, false, false, 2},
        {L"plant_2.png", 300, 176, false, false, 2},   {L"tree_2.png", 693, -112, false, false, 2},
        {L"plant_3.png", 214, 57, false, false, 2},    {L"plant_4.png", 186, 73, false, false, 2},
    };
    AddImages(b, kPlants, 7, none);
    // The stone's clip exists only while the stone can still be taken. Its hotspot further down is
    // built in either case, and the pick-up rows deal with it on later visits.
    if (!IsItemFound(kLittleStoneItem))
        if (iGUIComponent* w = AddLocationVideo(b, 3036, L"video_little_stone.ogv", L"scene9_video_little_stone",
                                                {0.3736f, -0.1391f}, true, 0))
            w->SetColour(0.86f, 0.86f, 0.86f);
    if (!IsItemFound(kBigStoneItem))
        AddLocationVideo(b, 3037, L"video_big_stone.ogv", L"scene9_video_big_stone", {0.3601f, -0.02481f}, true, 0);
    static const sImage kSmokeMask[] = {{L"smoke_mask.png", -0.3436f, 0.5044f, true, false, 0}};
    AddImages(b, kSmokeMask, 1, none);

    GetTextures().Load(L"data/Inventory/chess_crystal_0_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    GetTextures().Load(L"data/Inventory/chess_crystal_1_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cHotlink* h = AddHotspot(b, {kLittleStoneItem, 0.0f, 0.1f, 0.1f, EVT_CURSOR_HAND, 0.0f, 0.0f},
                                 GetPrivateEvent(kLittleStone), false)) {
        // The quad gives the real clickable area in world units, so the size and position in the
        // descriptor above do not matter for the click. The same holds for the other hotspots
        // described as 0.1 by 0.1 at the origin.
        h->SetHitQuad({0.339f, -0.1186f}, {0.339f, -0.2503f}, {0.4593f, -0.2503f}, {0.4593f, -0.1186f}, true);
        b->StartSparkleAt(&m_sparkles[kSparkLittle], 0.3962f, -0.1767f, kLittleStoneItem);
    }
    if (cHotlink* h = AddHotspot(b, {kBigStoneItem, 0.0f, 0.1f, 0.1f, EVT_CURSOR_HAND, 0.0f, 0.0f},
                                 GetPrivateEvent(kBigStone), false)) {
        h->SetHitQuad({0.324f, -0.114f}, {0.324f, 0.01879f}, {0.4593f, 0.01879f}, {0.4593f, -0.114f}, true);
        b->StartSparkleAt(&m_sparkles[kSparkBig], 0.3917f, -0.0729f, kBigStoneItem);
    }

    static const sImage kFigures[] = {
        {L"zodod_1_h.png", 372, 154, false, false, 2}, {L"zodod_1_f.png", 372, 154, false, true, 2},
        {L"zodod_2_h.png", 600, 551, false, false, 2}, {L"zodod_2_f.png", 600, 555, false, true, 2},
    };
    AddImages(b, kFigures, 4, none);
    // Each figure is a pair of windows, the even number with the surroundings and the odd one with
    // the figure itself, which starts hidden. The press event and the area go on the odd one; the
    // restore rows switch off both once the figure is found.
    if (iGUIComponent* f = FindComponent(kLocation, 133)) {
        f->SetPressEvent(GetPrivateEvent(kFirstFigure));
        f->SetHitQuad({-0.2112f, 0.336f}, {-0.2112f, 0.2624f}, {-0.1586f, 0.2639f}, {-0.1586f, 0.336f}, false);
    }
    if (iGUIComponent* f = FindComponent(kLocation, 135)) {
        f->SetPressEvent(GetPrivateEvent(kSecondFigure));
        f->SetHitQuad({0.127f, -0.2654f}, {0.127f, -0.339f}, {0.1902f, -0.339f}, {0.1902f, -0.2654f}, false);
    }
    // Start sets this bit after Init has run, so the melody, the smoke and the fairy are loaded on
    // the first visit and skipped afterwards. Start tests the same bit before it plays them; the
    // two tests must stay in step.
    if (!GetBit(kBitOpeningSeen)) {
        LoadSoundPath(L"data/Scene9/melody15.ogg", kMelody, true);
        AddLocationVideo(b, kSmoke, L"smoke.ogv", L"scene9_smoke_video", {-0.8487f, 0.4127f}, true, 0);
    }
    b->AddBlendedImageSized(L"ray_4.jpg", pixelToWorld(-128, 0), 1280, 623)->SetAlpha(0.7f);
    if (!GetBit(kBitOpeningSeen)) {
        LoadSceneSound(L"video_fey_SFX.ogg", 442000);
        // The clip's window is put 2048 pixels out, beyond the picture. The fairy is seen in the
        // HUD instead, which the kFairy step gives the name of this clip's texture, so the name
        // must be the same in both places.
        sVideoDesc fey =
            DialogueClip(kFairyDialogue, L"video_fey.ogv", L"scene9_video_fey", pixelSizeToWorld(2048, 2048), true);
        fey.soundFile = L"video_fey.ogg";
        AddBuilderVideo(b, fey);
    }
    AddLocationEmitters();
    m_dust->SpawnLayer(1);
    m_dust->SpawnLayer(2);
    AddHotspot(b, {5501, 0.0f, 0.5022f, 0.4014f, EVT_CURSOR_ZOOM, -0.01729f, 0.3962f}, GetPrivateEvent(kTableHotspot),
               true);
    if (iGUIComponent* h = FindComponent(kLocation, 5501))
        h->SetHitQuad({0.02631f, 0.3751f}, {0.02631f, 0.06089f}, {0.4503f, 0.06089f}, {0.4503f, 0.3751f}, true);
    b->StartSparkleAt(&m_sparkles[kSpark5501], 0.2503f, 0.1992f, 5501);
}

void cScene9::BuildKingsTable()
{
    AddSceneGroup(kTable);
    // Numbers count from 200 here by the same rule as in the location: 207 and 209 are the crowns
    // on their stands, 211 to 213 the green, red and blue rings, 214 the glow, 215 and 217 the two
    // branches and 216 the machete. The two pick-ups are found by their item id and take no
    // number.
    cSceneBuilder* b = m_table = MakeBuilder(kTable, 200, 0);
    // Shifts the images given in pixels so that the close-up sits in the middle of the screen. Hit
    // areas and sparkles below are already in world units and are not shifted.
    const Vec2 offset = pixelSizeToWorld(342, -29);
    const Vec2 backAt = pixelToWorld(-128, 0) + offset;
    if (cWindow* back = b->AddImage(L"tk_back.jpg", backAt)) {
        b->SetClipRect(0, 592, 0, 592, back);
        back->SetPosition(backAt);
    }
    static const sImage kTrees[] = {
        {L"tk_tree_1.png", 237, 56, false, false, 2}, {L"tk_tree_2.png", -137, 97, false, false, 2},
    };
    AddImages(b, kTrees, 2, offset);
    b->AddBlendedImageSized(L"tk_light_ray_1.jpg", pixelToWorld(-128, 0) + offset, 568, 454)->SetAlpha(0.7f);
    static const sImage kKings[] = {{L"tk_kings.png", -344, -216, false, false, 0},
                                    {L"tk_spider_web.png", -110, 387, false, false, 0}};
    AddImages(b, kKings, 2, offset);

    GetTextures().Load(L"data/Inventory/bronze_crown_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* w = b->AddSparklingPickUpWithPoint(TablePickUp(kBronzeCrown, L"tk_crown_down.png",
                                                                &m_sparkles[kSparkCrown], {-0.2503f, -0.1857f},
                                                                pixelToWorld(-50, 417) + offset, EVT_COLLECT_ITEM)))
        w->SetHitQuad({-0.3195f, -0.1075f}, {-0.3195f, -0.2548f}, {-0.1601f, -0.2548f}, {-0.1601f, -0.1075f}, false);

    static const sImage kStands[] = {
        {L"tk_crown_down_mask.png", 14, 498, false, false, 0}, {L"tk_crown_bronze.png", -69, 8, false, true, 0},
        {L"tk_crown_bronze_mask.png", -66, 6, false, false, 0}, {L"tk_crown_gold.png", 318, 5, false, true, 0},
        {L"tk_crown_gold_mask.png", 304, 24, false, false, 0}, {L"tk_rings_green.png", -0.106f, 0.2699f, true, false, 2},
        {L"tk_rings_red.png", -0.2685f, 0.294f, true, true, 2}, {L"tk_rings_blue.png", 0.08944f, 0.2774f, true, true, 2},
    };
    AddImages(b, kStands, 8, offset);

    GetTextures().Load(L"data/Inventory/scepter_ball_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* w = b->AddSparklingPickUpWithPoint(TablePickUp(kScepterBall, L"tk_globe.png",
                                                                &m_sparkles[kSparkScepter], {0.0143f, 0.1436f},
                                                                pixelToWorld(138, 237) + offset,
                                                                GetPrivateEvent(kScepterTaken)))) {
        // The ball can be seen from the start but not taken until kScepterReady enables it, which
        // needs both crowns in place.
        w->SetEnabled(false);
        w->SetSize(pixelSizeToWorld(57, 57));
        w->SetPosition({-0.02932f, 0.1857f});
        w->SetHitQuad({-0.05488f, 0.2203f}, {-0.05337f, 0.08044f}, {0.07593f, 0.08044f}, {0.07593f, 0.2203f}, false);
    }
    // A second copy of the ball lies exactly over the first, added to the picture and fully
    // transparent. kGlowPulse fades it as window 214, so its size and position must follow the
    // ball's.
    if (cWindow* glow = b->AddImage(L"tk_globe.png", {-0.02932f, 0.1857f})) {
        glow->SetSize(pixelSizeToWorld(57, 57));
        glow->SetAlpha(0.0f);
        ApplyRenderStates(*glow, kRenderAddedClamped);
    }
    static const sImage kBranchImage[] = {{L"tk_branch_1.png", -80, 196, false, false, 2}};
    AddImages(b, kBranchImage, 1, offset);

    // A ring's idle clip and flight clip are built only while its crown is missing. The flights
    // start hidden and are shown in the same step that plays them.
    const bool red = GetBit(kBitBronzePlaced), blue = GetBit(kBitGoldenPlaced);
    auto video = [&](int id, const wchar_t* clip, const wchar_t* texture, Vec2 at, bool hidden) {
        AddBuilderVideo(b, DialogueClip(id, clip, texture, at, true));
        if (hidden)
            Show(kTable, id, false);
    };
    const Vec2 idleAt{-0.06691f, 0.2278f};
    if (!red && !blue)
        video(kTwoRingsIdle, L"rings_two_idle_zoomer.ogv", L"scene9_rings_two_idle_zoomer", idleAt, false);
    if (!red) {
        video(kRedIdle, L"rings_red_idle_zoomer.ogv", L"scene9_rings_red_idle_zoomer", idleAt, false);
        video(3019, L"rings_red_flight.ogv", L"scene9_rings_red_flight", {-0.2759f, 0.2639f}, true);
    }
    if (!blue) {
        video(kBlueIdle, L"rings_blue_idle_zoomer.ogv", L"scene9_rings_blue_idle_zoomer", idleAt, false);
        video(3020, L"rings_blue_flight.ogv", L"scene9_rings_blue_flight", {-0.07292f, 0.2503f}, true);
    }

    // The position does not matter while the alpha is 0; the first swing sets the place, the angle
    // and the fade together.
    if (cWindow* machete = b->AddImage(L"tk_machete.png", {0.0f, 0.0f})) {
        machete->SetAlpha(0.0f);
        machete->SetFilter(2);
    }
    static const sImage kBranch2[] = {{L"tk_branch_2.png", 154, 243, false, false, 2}};
    AddImages(b, kBranch2, 1, offset);
    b->AddBlendedImageSized(L"tk_light_ray_2.jpg", pixelToWorld(-128, 0) + offset, 592, 592)->SetAlpha(0.7f);
    b->AddBlendedImageSized(L"tk_light_ray_3.jpg", pixelToWorld(-128, 0) + offset, 588, 370)->SetAlpha(0.7f);

    if (cHotlink* h = AddHotspot(b, {5506, 0.0f, 0.1f, 0.1f, EVT_CURSOR_GEARS, 0.0f, 0.0f}, GetPrivateEvent(kBranch), true))
        h->SetHitQuad({-0.01579f, -0.124f}, {0.01879f, -0.2834f}, {0.3781f, 0.02631f}, {0.2413f, 0.1977f}, true);
    b->StartSparkleAt(&m_sparkles[kSpark5506], 0.118f, -0.0654f, 5506);
    if (cHotlink* h = AddHotspot(b, {5507, 0.0f, 0.2631f, 0.2887f, EVT_CURSOR_GEARS, -0.3781f, 0.4864f},
                                 GetPrivateEvent(kBronzeStand), true))
        h->SetHitQuad({-0.4368f, -0.2563f}, {-0.1977f, 0.15488f}, {-0.1977f, 0.5044f}, {-0.4383f, 0.5044f}, true);
    b->StartSparkleAt(&m_sparkles[kSpark5507], -0.2909f, 0.4653f, 5507);
    if (cHotlink* h = AddHotspot(b, {5508, 0.0f, 0.2f, 0.3157f, EVT_CURSOR_GEARS, 0.109f, 0.4879f},
                                 GetPrivateEvent(kGoldenStand), true))
        h->SetHitQuad({0.1737f, 0.2143f}, {0.4187f, 0.2383f}, {0.3932f, 0.4909f}, {0.1541f, 0.4909f}, true);
    b->StartSparkleAt(&m_sparkles[kSpark5508], 0.2533f, 0.4623f, 5508);
    GetTextures().Load(L"data/Inventory/web_thread_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // The thread has no picture, size, cursor or click. It exists so that the collect event has a
    // component to carry, and OnSharedEvent recognises the thread by comparing with this
    // component.
    AddHotspot(b, {kWebThread, 0.0f, 0.0f, 0.0f, -1, 0.0f, 0.0f}, -1, false);
    // This area covers the whole area of the scepter ball beneath the rings. It has to be disabled
    // as soon as both crowns are placed, or it would stay in the way of picking up the ball;
    // OnCrownStand does this during play and RestoreKingsTable on later visits.
    if (cHotlink* h = AddHotspot(b, {5509, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f}, GetPrivateEvent(kRingsClick),
                                 false))
        h->SetHitQuad({-0.08645f, 0.2383f}, {-0.08645f, 0.0624f}, {0.1075f, 0.0624f}, {0.1075f, 0.2383f}, true);
    AddTableEmitters();
    b->PostPopupWindow(610, 610, 299, 510, 325, EVT_ZOOM_CLOSE);
}

void cScene9::BuildPanel()
{
    AddSceneGroup(kPanelView);
    cSceneBuilder* b = m_panel = MakeBuilder(kPanelView, 300, 0);
    const Vec2 offset = pixelSizeToWorld(261, -54);
    static const sImage kImages[] = {
        {L"js_puzzle.jpg", 114, 146, false, false, 0},      {L"js_triangle.png", 122, 141, false, false, 2},
        {L"js_back.png", -240, -261, false, false, 0},      {L"js_golden_heart.png", 293, 263, false, false, 0},
        {L"js_golden_feather.png", 119, 261, false, false, 0},
    };
    AddImages(b, kImages, 5, offset);
    // The heart and the feather start transparent instead of hidden, because OnFlashSlots shows
    // them for a moment as a hint. Placing a piece sets its alpha to 1.
    for (int id : {303, 304})
        if (iGUIComponent* piece = FindComponent(kPanelView, id))
            piece->SetAlpha(0.0f);
    AddHotspot(b, {5502, 0.0f, 0.5698f, 0.5112f, EVT_CURSOR_GEARS, -0.2864f, 0.3556f}, GetPrivateEvent(kPanelClick), true);
    AddHotspot(b, {5503, 0.0f, 0.2406f, 0.2541f, -1, -0.2699f, 0.1376f}, -1, false);
    b->StartSparkleAt(&m_sparkles[kSpark5503], -0.1526f, 0.0098f, 5503);
    AddHotspot(b, {5504, 0.0f, 0.2361f, 0.2376f, -1, 0.02631f, 0.115f}, -1, false);
    b->StartSparkleAt(&m_sparkles[kSpark5504], 0.1391f, -0.0128f, 5504);
    AddHotspot(b, {5505, 0.0f, 0.3819f, 0.3804f, EVT_CURSOR_ZOOM, -0.1947f, 0.2864f}, GotoSceneEvent(kScene58), false);
    b->StartSparkleAt(&m_sparkles[kSpark5505], -0.0023f, 0.097f, 5505);
    // The way to scene 58 stays shut until kOpeningReady, so the player cannot go through before
    // the triangle has moved aside.
    Enable(kPanelView, 5505, false);
    AddPanelEmitters();
    b->PostPopupWindow(772, 530, 399, 510, 310, EVT_ZOOM_CLOSE);
}

// --- Start ---

void cScene9::Start()
{
    StartPrologue(105040, GetPrivateEvent(kBack));
    PostStep(kRays, 0.0f, 113);
    PostStep(kTableRays, 0.0f, 203);
    StartSways();
    // These flags belong to one visit. The step that would have cleared one may never have run if
    // the last visit was left early, and a flashing flag left set would block OnFlashSlots for
    // good.
    m_flashing = false;
    m_redBobbing = m_blueBobbing = false;
    m_flareRunning = false;
    for (bool& running : m_flareStepRunning)
        running = false;
    if (GetBit(kBitFeather))
        PostStep(kFeatherShown);
    if (GetBit(kBitHeart))
        PostStep(kHeartShown);
    if (cScene58::IsRingTaken())
        Enable(kLocation, 5500, false);
    RestoreKingsTable();
    // Posted on each visit, since OnPanelSolved returns at once unless both pieces are in. The 1
    // means restoring: the triangle jumps to its end position without tremble or sound.
    PostStep(kPanelSolved, 0.0f, 1);
    m_trembling = false;
    m_trembleStep = pixelSizeToWorld(1, 0) * 0.5f;
    m_trembleClock.Reset();
    // The negative time is a marker. UpdateTremble resets the clock when it sees it, so the time
    // counts from the first frame and leaves out whatever passed between Start and that frame.
    m_trembleClock.SetElapsed(-1.0f);
    StartRingDialogues();

    if (!GetBit(kBitOpeningSeen)) {
        cSoundEngine::Instance().PlaySfx(442000, 1.0f);
        Intro().PlayMelody(kMelody);
        // The bit is set as the opening begins, not as it ends, so a player who leaves halfway
        // does not see it again.
        SetBit(kBitOpeningSeen);
        cNPCDialogs::Instance().Play(kSmoke);
        PostStep(kFlare, 1.3f);
        PostStep(kFairy, 0.4f);
    }
    if (!IsTaken(kLittleStoneItem))
        cNPCDialogs::Instance().Play(3036);
    if (!IsTaken(kBigStoneItem))
        cNPCDialogs::Instance().Play(3037);
    cNPCDialogs::Instance().Play(kLampFire);
    cNPCDialogs::Instance().Play(kFountainFire);
    if (cLibtheoraPlayer* fire = Player(kFountainFire))
        fire->SetSpeed(0.9f);
    // The open lock shows the hole and the crown behind it, and the taken ring then hides the
    // crown again. The second test must come last, because the lock may be open and the ring taken
    // at the same time.
    if (cScene58::IsLockOpen()) {
        Show(kLocation, 104);
        Show(kLocation, 105);
    }
    if (cScene58::IsRingTaken())
        Show(kLocation, 105, false);
}

// The rows of the bits went with the prologue; what depends on more than one bit follows.
void cScene9::RestoreKingsTable()
{
    // A visit left during the machete's swings hands the thread out now; the relay drops it
    // if this visit is left first, as its window goes with the table.
    if (GetBit(kBitBranchCut) && !IsItemFound(kWebThread))
        PostSharedLater(EVT_COLLECT_ITEM, FindComponent(kTable, kWebThread), -1, 0.5f);
    // The 1 suppresses the glow, which belongs to the moment the last ring has flown. The step
    // checks both crown bits itself, so posting it too early does no harm.
    if (!IsItemFound(kScepterBall))
        PostStep(kScepterReady, 0.0f, 1);
    if (GetBit(kBitBronzePlaced) && GetBit(kBitGoldenPlaced)) {
        Show(kLocation, 109, !GetBit(kBitScepterTaken));
        Enable(kTable, 5509, false);
    }
    // The crown flew to the bag: its window, disabled by the pick-up row, goes from view too.
    if (IsTaken(kBronzeCrown))
        Show(kTable, kBronzeCrown, false);
    // With both the thread and the ball in the bag the table has nothing more to give, so it is
    // closed and its mark is taken off the map. Otherwise the rings start to bob again.
    if (IsItemFound(kWebThread) && IsItemFound(kScepterBall)) {
        Enable(kLocation, 5501, false);
        ClearMapInterest(0);
    } else {
        PostStep(kGreenBob);
        PostStepNextFrame(kStartBobbing, 1);
    }
}

void cScene9::StartRingDialogues()
{
    const bool red = GetBit(kBitBronzePlaced), blue = GetBit(kBitGoldenPlaced);
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    // Each case starts the small clip in the location together with the matching large one of the
    // close-up, so opening the table shows the same rings. With both crowns placed no ring idles
    // and nothing is started.
    if (!red && !blue) {
        dialogs.Play(3015);
        dialogs.Play(kTwoRingsIdle);
    } else if (red && !blue) {
        dialogs.Play(3017);
        dialogs.Play(kBlueIdle);
    } else if (blue && !red) {
        dialogs.Play(3018);
        dialogs.Play(kRedIdle);
    }
}

// --- Update ---

void cScene9::Update()
{
    for (cMeshRipple* ripple : m_ripples)
        if (ripple && ripple->GetMesh())
            ripple->UpdateLongWave();
    UpdateTremble();
    // The flights are started on their players directly and not through cNPCDialogs, so they are
    // advanced here. Once a crown is placed, later visits have no player for its flight and skip
    // it.
    for (int id : {3019, 3020})
        if (cLibtheoraPlayer* flight = Player(id))
            flight->Update();
    UpdateFlare();
}

void cScene9::UpdateTremble()
{
    if (m_trembleClock.GetElapsed() < 0.0f)
        m_trembleClock.Reset();
    m_trembleClock.Update();
    if (!m_trembling)
        return;
    // The offset is added to the present centre in each frame and not to a stored rest position.
    // The step is half a logical pixel sideways: at 0.0157 s the sine is close to 1 and the
    // triangle moves by nearly that half pixel, and half a period later by as much the other way.
    if (iGUIComponent* triangle = FindComponent(kPanelView, 301))
        triangle->SetCentre(triangle->GetCentre() + m_trembleStep * std::sin(100.0f * m_trembleClock.GetElapsed()));
}

void cScene9::UpdateFlare()
{
    if (!m_flareRunning)
        return;
    iGUIComponent* flare = FindComponent(kLocation, kFountainFire);
    for (int i = 0; i < kFlareSteps; ++i) {
        if (!m_flareStepRunning[i])
            continue;
        m_flareTimers[i].Update();
        // Each step has its own clock, reset when its kFlareStep arrives, so steps with different
        // delays can run side by side. If two steps of one corner overlap, the later row is
        // written last and wins.
        const float t = m_flareTimers[i].GetElapsed();
        if (t > kFlareStepSeconds) {
            m_flareStepRunning[i] = false;
            continue;
        }
        const float f = Ease(t / kFlareStepSeconds, kFlareEasing, 1.0f);
        const sFlareStep& s = kFlareTable[i];
        // A straight mix of the two ends by the eased time. Halfway, with f at 0.5, the first row
        // puts corner 1 at (-0.15, -0.15).
        if (flare)
            flare->SetCornerUV(s.corner, s.to * f + s.from * (1.0f - f));
    }
}

// --- Events ---

void cScene9::OnSharedEvent(int eventId, void* data, int)
{
    // Sounds 443 and 444 belong to the open table and stop with it. The event does not tell which
    // close-up was closed, but stopping them after the panel changes nothing.
    if (eventId == EVT_ZOOM_CLOSE) {
        cSoundEngine::Instance().StopSfx(443, 0.0f);
        cSoundEngine::Instance().StopSfx(444, 0.0f);
    } else if (eventId == EVT_COLLECT_ITEM && data && data == FindComponent(kTable, kWebThread)) {
        // However the thread is handed out, the table counts it: the scepter ball closes it.
        SetBit(kBitThreadHanded);
    }
}

bool cScene9::OnItemUsed(int target, int item)
{
    switch (target) {
    case kBranch:
        if (item != kMachete)
            return false;
        RestartSound(447);
        // The bit is set before the first swing. If the player leaves during the animation, the
        // next visit finds the branch cut and RestoreKingsTable hands out the thread.
        SetBit(kBitBranchCut);
        UseHeldItem();
        PostStep(kSwing1);
        return true;
    case kPanelClick:
        // Only the two golden pieces are taken here. The phoenix feather is refused, and
        // OnPanelClick has its own answer for it. The stands are not in this switch because
        // OnCrownStand looks at the held item itself.
        if (item != kGoldenFeather && item != kGoldenHeart)
            return false;
        PostStep(item == kGoldenFeather ? kFitFeather : kFitHeart, 0.0f, kItemTargetTag);
        return true;
    default:
        return false;
    }
}

void cScene9::OnStep(int k, void* data, int param)
{
    cSoundEngine* sound = &cSoundEngine::Instance();
    switch (k) {
    case kBack: GoToScene(8); break;
    case kDialoguePicture:
        Intro().SetHudPictureOpaque();
        break;
    case kScepterReady:
        if (GetBit(kBitBronzePlaced) && GetBit(kBitGoldenPlaced)) {
            Enable(kTable, kScepterBall);
            PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_sparkles[kSparkScepter]);
            // The glow is for the moment the ball becomes free; Start and its helpers pass 1 when
            // they merely restore it.
            if (param != 1)
                PostStep(kGlowPulse);
        }
        break;
    case kRays: OnRays(param); break;
    case kTableRays: OnTableRays(param); break;
    case kGreenBob:
    case kRedBob:
    case kBlueBob: OnBob(k); break;
    case kStartBobbing: OnStartBobbing(param); break;
    case kTwoRingsHandedOver: OnTwoRingsHandedOver(); break;
    case kRedFlight:
    case kBlueFlight: {
        // Reached when the second crown's ring leaves its solo clip, so this flight completes the
        // table: the ball is freed, and the small globe and the small ring appear in the location.
        const int flight = k == kRedFlight ? 3019 : 3020;
        if (cLibtheoraPlayer* p = Player(flight))
            p->Play();
        Show(kTable, flight);
        PostStep(kScepterReady);
        Show(kLocation, 109);
        Show(kLocation, k == kRedFlight ? 106 : 108);
        PostStep(kStartBobbing);
        break;
    }
    case kTableHotspot:
        // Each missing crown has a sound that plays while the table is open. It is stopped before
        // it is started, so opening the table again does not lay a second copy over the first.
        if (!GetBit(kBitBronzePlaced)) {
            sound->StopSfx(443, 0.0f);
            sound->PlaySfx(443, 1.0f, 0.0f, 0.0f, 0, true);
        }
        if (!GetBit(kBitGoldenPlaced)) {
            sound->StopSfx(444, 0.0f);
            sound->PlaySfx(444, 1.0f, 0.0f, 0.0f, 0, true);
        }
        SetMapInterest(0);
        OpenCloseUp(kTable);
        break;
    case kPanelHotspot:
        // Once both pieces are in, the close-up has no more use and the click leads straight to
        // scene 58.
        if (GetBit(kBitFeather) && GetBit(kBitHeart)) {
            PostEvent(GotoSceneEvent(kScene58));
        } else {
            SetMapInterest(1);
            OpenCloseUp(kPanelView);
        }
        break;
    case kFitHeart:
    case kFitFeather: {
        const bool heart = k == kFitHeart;
        // The step was posted by OnItemUsed and runs later, so it checks again that the piece is
        // still in the hand before it marks the slot as filled.
        if (!IsHolding(heart ? kGoldenHeart : kGoldenFeather))
            break;
        RestartSound(449);
        SetBit(heart ? kBitHeart : kBitFeather);
        UseHeldItem();
        PostStep(heart ? kHeartShown : kFeatherShown);
        // Posted after each piece, but OnPanelSolved acts only once both bits are set, so the
        // order of heart and feather does not matter. The -1 asks for the full animation with its
        // sound.
        PostStep(kPanelSolved, 0.0f, -1);
        break;
    }
    case kPanelSolved: OnPanelSolved(data, param); break;
    case kFeatherShown:
    case kHeartShown: {
        const bool heart = k == kHeartShown;
        Enable(kPanelView, heart ? 5504 : 5503, false);
        Show(kPanelView, heart ? 303 : 304);
        if (iGUIComponent* piece = FindComponent(kPanelView, heart ? 303 : 304))
            piece->SetAlpha(1.0f);
        Show(kLocation, heart ? 112 : 111);
        break;
    }
    case kTriangleSlide: OnTriangleSlide(data, param); break;
    case kOpeningReady:
        Enable(kPanelView, 5505);
        PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_sparkles[kSpark5505]);
        break;
    case kTremble: m_trembling = true; break;
    case kPanelClick: OnPanelClick(); break;
    case kPanelComment: ShowComment(GetBit(kBitHeart) || GetBit(kBitFeather) ? L"hint2" : L"hint1"); break;
    case kBranch: ShowComment(L"hint3"); break;
    case kSwing1: case kSwing2: case kSwing3: case kSwing4: case kBlow: case kBranchFalls: case kBranchFades:
    case kThreadHanded:
        OnMachete(k, param);
        break;
    case kBronzeStand: OnCrownStand(true); break;
    case kGoldenStand: OnCrownStand(false); break;
    case kBronzePlaced: OnCrownPlaced(true); break;
    case kGoldenPlaced: OnCrownPlaced(false); break;
    case kScepterTaken: OnScepterTaken(data, param); break;
    case kTableDone: OnTableDone(); break;
    case kLittleStone:
    case kBigStone:
        sound->PlaySfx(442, 1.0f);
        TakePickUp(k == kLittleStone ? kLittleStoneItem : kBigStoneItem, param);
        cNPCDialogs::Instance().Stop(k == kLittleStone ? 3036 : 3037);
        break;
    case kStandComment:
        ShowComment(GetBit(kBitBronzePlaced) || GetBit(kBitGoldenPlaced) ? L"hint5" : L"hint4");
        break;
    case kFairy:
        cNPCDialogs::Instance().Play(kFairyDialogue);
        // The event carries a pointer to the texture name. A string literal lives as long as the
        // program, so the pointer is still good when the event is delivered.
        PostEvent(EVT_DIALOG_AVATAR, 0.0f, kFairyDialogue, const_cast<wchar_t*>(L"scene9_video_fey"));
        PostStep(kFairyDone, VideoDuration(Player(kFairyDialogue)));
        break;
    case kFairyDone: Intro().FadeOutHudPicture(0.7f); break;
    case kFlashSlots: OnFlashSlots(); break;
    case kFlashDone: m_flashing = false; break;
    case kRingsClick:
        ShowComment(GetBit(kBitBronzePlaced) || GetBit(kBitGoldenPlaced) ? L"one_ring_in_the_way"
                                                                         : L"two_rings_in_the_way");
        break;
    // Both steps do the same, because OnTwoRingsHandedOver reads from the bits which ring flies.
    // This matters if the second crown was placed during the wait.
    case kTwoRingsRed:
    case kTwoRingsBlue:
        cNPCDialogs::Instance().Stop(kTwoRingsIdle);
        Show(kTable, kTwoRingsIdle, false);
        PostStep(kTwoRingsHandedOver);
        break;
    case kRedIdleDone:
    case kBlueIdleDone: {
        const int idle = k == kRedIdleDone ? kRedIdle : kBlueIdle;
        cNPCDialogs::Instance().Stop(idle);
        Show(kTable, idle, false);
        PostStep(k == kRedIdleDone ? kRedFlight : kBlueFlight);
        break;
    }
    case kFlare:
        m_flareRunning = true;
        // Each row of the table is posted at its own delay with its index as the parameter, and
        // kFlareStep uses that index for the clock and the running flag.
        for (int i = 0; i < kFlareSteps; ++i)
            PostStep(kFlareStep, kFlareTable[i].delay, i);
        PostStep(kFlareDone, 4.0f);
        break;
    case kFlareStep:
        if (param >= 0 && param < kFlareSteps) {
            m_flareTimers[param].Reset();
            m_flareStepRunning[param] = true;
        }
        break;
    case kFlareDone: m_flareRunning = false; break;
    case kGlowPulse: Fade(kTable, 214, 1.0f, 1.7f, 125); break;
    case kFirstFigure:
    case kSecondFigure: {
        const bool first = k == kFirstFigure;
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, first ? 14 : 12);
        SolveStep(first ? kBitFirstFigure : kBitSecondFigure);
        break;
    }
    default: break;
    }
}

void cScene9::OnCrownStand(bool bronze)
{
    const int held = HeldItemId();
    const int right = bronze ? kBronzeCrown : kGoldenCrown;
    const int wrong = bronze ? kGoldenCrown : kBronzeCrown;
    if (held == right) {
        // The bit has to be set before the tests below and before kBronzePlaced or kGoldenPlaced
        // runs, as those use the other crown's bit to tell the first crown from the second.
        SetBit(bronze ? kBitBronzePlaced : kBitGoldenPlaced);
        UseHeldItem();
        if (cSoundEngine* sound = &cSoundEngine::Instance()) {
            sound->StopSfx(bronze ? 443 : 444, 0.5f);
            sound->PlaySfx(bronze ? 445 : 446, 1.0f);
        }
        PostStep(bronze ? kBronzePlaced : kGoldenPlaced);
        if (GetBit(bronze ? kBitGoldenPlaced : kBitBronzePlaced))
            Enable(kTable, 5509, false);
    } else if (held == wrong) {
        // The other crown is put back with a remark of its own, so it is not lost on the wrong
        // stand. An empty hand or some other item gets the general stand comment.
        PostEvent(EVT_HELD_ITEM_CLEAR);
        ShowComment(L"hint7");
    } else {
        PostStep(kStandComment);
    }
}

void cScene9::OnCrownPlaced(bool bronze)
{
    Enable(kTable, bronze ? 5507 : 5508, false);
    Show(kTable, bronze ? 207 : 209);
    // For the second crown the remaining ring idles alone, so its own clip is handed over. For the
    // first crown both rings are still in one clip: that one is handed over, and the location
    // switches at once to the ring that stays. Bronze first, for example, stops 3015, starts 3017
    // and waits with kTwoRingsRed.
    if (GetBit(bronze ? kBitGoldenPlaced : kBitBronzePlaced)) {
        cNPCDialogs::Instance().Stop(bronze ? 3018 : 3017);
        HandOver(bronze ? kRedIdle : kBlueIdle, bronze ? kRedIdleDone : kBlueIdleDone);
    } else {
        cNPCDialogs::Instance().Stop(3015);
        cNPCDialogs::Instance().Play(bronze ? 3017 : 3018);
        HandOver(kTwoRingsIdle, bronze ? kTwoRingsRed : kTwoRingsBlue);
    }
}

void cScene9::HandOver(int idleDialogue, int event)
{
    cLibtheoraPlayer* idle = Player(idleDialogue);
    // The loop is switched off so that the clip cannot begin again before the posted step arrives,
    // as the wait is worked out once from the progress at this moment.
    if (idle)
        idle->SetAutoRestart(false);
    // A missing clip counts as finished. A progress of 1 lies past every cut and past the late
    // limit, so the delay is 0 and the flight follows at once.
    const float progress = idle ? idle->GetProgress() : 1.0f;
    const std::vector<float>& cuts =
        idleDialogue == kTwoRingsIdle ? kTwoRingCuts : idleDialogue == kRedIdle ? kRedCuts : kBlueCuts;
    PostStep(event, cRingHandOver::Delay(cuts, progress, VideoDuration(idle)));
}

void cScene9::OnTwoRingsHandedOver()
{
    const bool red = GetBit(kBitBronzePlaced), blue = GetBit(kBitGoldenPlaced);
    // Both bits are set here if the second crown was placed while the two-ring clip was still
    // running to its cut. Both rings then fly together and the ball is freed right away.
    if (red && blue) {
        for (int flight : {3019, 3020}) {
            if (cLibtheoraPlayer* p = Player(flight))
                p->Play();
            Show(kTable, flight);
        }
        for (int id : {109, 106, 108})
            Show(kLocation, id);
        PostStep(kScepterReady);
        PostStep(kStartBobbing);
    } else if (blue || red) {
        // The ring of the placed crown flies to it; the other idles on alone.
        cNPCDialogs::Instance().Play(blue ? kRedIdle : kBlueIdle);
        const int flight = blue ? kBlueFlightClip : kRedFlightClip;
        if (cLibtheoraPlayer* p = Player(flight))
            p->Play();
        Show(kTable, flight);
        Show(kLocation, blue ? 108 : 106);
        PostStep(kStartBobbing);
    } else {
        PostStep(kStartBobbing);
    }
}

void cScene9::OnMachete(int k, int param)
{
    iGUIComponent* machete = FindComponent(kTable, 216);
    cGUITransform* tm = machete ? machete->GetTransform() : nullptr;
    iGUIComponent* branch = FindComponent(kTable, 217);
    cGUITransform* tb = branch ? branch->GetTransform() : nullptr;
    switch (k) {
    case kSwing1:
        SetBit(kBitBranchCut);
        Enable(kTable, 5506, false);
        // Each stroke starts at the angle and point where the last one ended: the first turns to
        // 1.16688 and the second starts from there. Changing one end means changing the next
        // start, or the blade jumps.
        if (tm) {
            tm->Rotate(0.0f, 1.16688f, 0.375f, -1, 103, 0.0f);
            tm->Fade(0.0f, 1.0f, 0.3f, -1, 0, 0.0f, false);
            tm->MoveAlongBezier({-0.01478f, -0.1225f}, {-0.03483f, -0.1105f}, {-0.03483f, -0.1105f},
                                {-0.05488f, -0.09f}, 0.375f, -1, 103, true, 0.0f);
        }
        PostStep(kSwing2, 0.375f);
        break;
    case kSwing2:
        if (tm) {
            tm->Rotate(1.16688f, 0.0f, 0.5f, -1, 121, 0.0f);
            tm->MoveAlongBezier({-0.05488f, -0.09f}, {-0.03483f, -0.1105f}, {-0.01478f, -0.1225f},
                                {0.005262f, -0.1581f}, 0.5f, -1, 121, true, 0.0f);
        }
        // The next raise waits 0.6 s although this stroke lasts 0.5 s, and the blow falls shortly
        // before the stroke ends. Counted from the first swing, the first blow comes at 0.375 +
        // 0.475 = 0.85 s and the third swing at 0.975 s.
        PostStep(kSwing3, 0.6f);
        PostStep(kBlow, 0.475f);
        break;
    case kSwing3:
        if (tm) {
            tm->Rotate(0.0f, 1.0472f, 0.6f, -1, 103, 0.0f);
            tm->MoveAlongBezier({0.005262f, -0.1581f}, {-0.03483f, -0.1005f}, {-0.03483f, -0.1005f},
                                {-0.05488f, -0.09f}, 0.6f, -1, 103, true, 0.0f);
        }
        PostStep(kSwing4, 0.6f);
        break;
    case kSwing4:
        if (tm) {
            tm->Rotate(1.0472f, -1.0472f, 0.6f, -1, 121, 0.0f);
            tm->MoveAlongBezier({-0.05488f, -0.09f}, {-0.03483f, -0.1205f}, {-0.01478f, -0.1425f},
                                {0.005262f, -0.1881f}, 0.5f, -1, 121, true, 0.0f);
        }
        // The second blow and the fall share one delay, so the branch breaks off at the moment it
        // is hit, at about 2.04 s after the first swing. The parameter 1 tells kBlow that this is
        // the last blow.
        PostStep(kBlow, 0.461538f, 1);
        PostStep(kBranchFalls, 0.461538f, 1);
        break;
    case kBlow: {
        const Vec2 pivot{-0.0353f, -0.2759f};
        // On the last blow the front branch is left out, since it starts to fall at the same
        // moment and gets its own rotation. Branch 215 stays on the table and shakes both times.
        if (param != 1 && tb)
            tb->RotateAboutPivot(pivot, 0.0f, -0.03f, 0.05f, -1, 125, 0.0f);
        if (iGUIComponent* b1 = FindComponent(kTable, 215))
            if (b1->GetTransform())
                b1->GetTransform()->RotateAboutPivot(pivot, 0.0f, -0.03f, 0.05f, -1, 125, 0.0f);
        break;
    }
    case kBranchFalls:
        if (tb) {
            // Any jolt still running has to be stopped first, or it would work against the fall.
            // The path takes 1.36 s, but the branch fades from 0.3 to 0.6 s, so it is gone before
            // it reaches the end.
            tb->StopAll();
            tb->Rotate(0.0f, 0.5f, 0.8f, -1, 123, 0.0f);
            tb->MoveAlongBezier({0.1466f, 0.006766f}, {0.1636f, -0.03834f}, {0.1807f, -0.118f}, {0.1977f, -0.2744f},
                                1.36f, -1, 128, true, 0.0f);
        }
        PostStep(kBranchFades, 0.3f);
        break;
    case kBranchFades:
        if (tm)
            tm->Fade(1.0f, 0.0f, 0.3f, -1, 0, 0.0f, false);
        if (tb)
            tb->Fade(1.0f, 0.0f, 0.3f, -1, 0, 0.0f, false);
        PostStep(kThreadHanded, 0.3f);
        break;
    case kThreadHanded:
        SetBit(kBitThreadHanded);
        // The step is only queued here, so the thread is collected before OnTableDone looks at
        // whether the table can close.
        PostStep(kTableDone);
        CollectItem(FindComponent(kTable, kWebThread), -1);
        break;
    default: break;
    }
}

void cScene9::OnScepterTaken(void* data, int param)
{
    SetBit(kBitScepterTaken);
    cScene57::ForgetVisit();
    cScene8::MarkScene57Due();
    Show(kLocation, 109, false);
    // The ball's window posts kScepterTaken in place of the usual collect event, so the collecting
    // is passed on here with the same window and parameter. Without it the ball would never reach
    // the bag.
    PostEvent(EVT_COLLECT_ITEM, 0.0f, param, data);
    // The table closes with whichever of the two finds comes last. If the thread is already handed
    // out it closes here; if the ball comes first, OnTableDone closes it after the thread.
    if (GetBit(kBitThreadHanded)) {
        PostEvent(EVT_ZOOM_CLOSE);
        Enable(kLocation, 5501, false);
        ClearMapInterest(0);
    }
}

void cScene9::OnTableDone()
{
    if (!GetBit(kBitBranchCut) || !GetBit(kBitScepterTaken))
        return;
    // The thread is handed out by a timer, and the player may have left the close-up by then. The
    // close event is therefore sent only if the table is still open.
    if (cGUIManager::Instance() && cGUIManager::Instance()->IsGroupActive(GetGroupId(kTable)))
        PostEvent(EVT_ZOOM_CLOSE);
    Enable(kLocation, 5501, false);
    ClearMapInterest(0);
    for (int bob : {kGreenBob, kBlueBob, kRedBob})
        CancelStep(bob);
}

void cScene9::OnPanelClick()
{
    const int held = HeldItemId();
    // The phoenix feather looks right but does not fit, so it goes back to the bag with a remark
    // of its own. Once the golden feather is in place this case no longer applies, and the general
    // comment is given.
    if (held == kPhoenixFeather && !GetBit(kBitFeather)) {
        PostStep(kFlashSlots);
        ReturnHeldItem();
        ShowComment(L"hint6");
        return;
    }
    if (held < 0)
        RestartSound(448);
    PostStep(kFlashSlots);
    PostStep(kPanelComment);
}

void cScene9::OnFlashSlots()
{
    // A second click during the flash is ignored, so the fade does not start over. The flag is
    // held for 0.9 s, as long as the fade itself, and the two times should change together.
    if (m_flashing)
        return;
    m_flashing = true;
    // Just the empty slots flash. A piece already placed is fully opaque, and a fade starting at 0
    // would make it vanish for a moment.
    if (!GetBit(kBitHeart))
        if (iGUIComponent* c = FindComponent(kPanelView, 303); c && c->GetTransform())
            c->GetTransform()->Fade(0.0f, 1.0f, 0.9f, -1, 125, 0.0f, false);
    if (!GetBit(kBitFeather))
        if (iGUIComponent* c = FindComponent(kPanelView, 304); c && c->GetTransform())
            c->GetTransform()->Fade(0.0f, 1.0f, 0.9f, -1, 125, 0.0f, false);
    PostStep(kFlashDone, 0.9f);
}

void cScene9::OnPanelSolved(void* data, int param)
{
    if (!GetBit(kBitFeather) || !GetBit(kBitHeart))
        return;
    // The parameter chooses between restoring (1) and playing the scene (-1 from the fitting
    // step). When played, the triangle shrinks for 1.2 s and trembles from 0.15 s, then slides;
    // the way opens 1.5 s into the slide, so 2.7 s after the last piece. When restored, these
    // times are 0.
    const float d = param == 1 ? 0.0f : 1.2f;
    if (iGUIComponent* t = FindComponent(kPanelView, 301); t && t->GetTransform())
        t->GetTransform()->Scale({1.0f, 1.0f}, {0.97f, 0.97f}, d, -1, 104, 0.0f);
    PostStep(kTriangleSlide, d, param, data);
    for (int id : kPanelEmitters)
        if (iGUIComponent* c = FindComponent(kPanelView, id))
            if (iParticleEmitter* sparks = c->AsParticleEmitter())
                sparks->Start();
    Enable(kPanelView, 5502, false);
    ClearMapInterest(1);
    if (param != 1)
        PostStep(kTremble, 0.15f);
    if (param == -1)
        RestartSound(450);
}

void cScene9::OnTriangleSlide(void* /*data*/, int param)
{
    const float d = param == 1 ? 0.0f : 2.0f;
    if (iGUIComponent* t = FindComponent(kPanelView, 301); t && t->GetTransform()) {
        // The start is read when the slide begins and not when the panel is solved, so the move
        // takes up the triangle from wherever it stands by then.
        const Vec2 from = *t->GetPosition();
        t->GetTransform()->Move(from, {from.x, from.y - 0.209f}, d, -1, 104, false, 0.0f);
    }
    // The mask over the panel in the location goes as well, so the opening can also be seen from
    // there.
    Show(kLocation, 110, false);
    PostStep(kOpeningReady, param == 1 ? 0.0f : d - 0.5f);
    // The tremble ends where the slide begins, which keeps the two from moving the triangle at the
    // same time.
    m_trembling = false;
}
