/*
 * Runs a snowy location with a door, snails and a gnome, and a fire close-up where a bowl is set
 * on the flame, filled with snow and emptied of boiled water. Init loads resources and builds both
 * views in their starting state, then Start replays onto them whatever the found and used items
 * say is already done. After that, clicks and timers arrive as numbered steps in OnStep, which
 * often post the next step with a delay, so the long animations are chains of steps. Update drives
 * the continuous motion each frame. The static click guard, water flag and flame order carry state
 * between steps and are cleared in Init.
 */
#include "game/scenes/scene83/cScene83.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/Pulse.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/scenekit/sPolygonEmitterRow.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenes/scene81/cScene81.h"
#include "game/scenes/scene84/cScene84.h"
#include "game/scenekit/sRenderStates.h"

#include <cmath>
#include <span>
#include <tuple>
#include <utility>

using S = cScene83;

// Rest shapes of the three leaf meshes, captured in BuildLocation. UpdateLeaves reads them every
// frame, so entry g here must belong to the same leaf as entry g of kLeafWaves.
std::array<cMeshGrid16, 3> cScene83::s_leafGrids;
bool cScene83::s_clickGuard = false;
bool cScene83::s_waterTaken = false;
// Frame order of the last flame pass, kept so that the next pass can avoid opening with the frame
// that was just shown.
std::vector<int> cScene83::s_flameOrder;

namespace {

constexpr int kAmbience = 105126;
constexpr int kToScene82 = 107688;
constexpr int kToScene84 = 107694;
constexpr int kFootsteps = 8;
// Handed to the flame window when it is made. The start of the next pass is timed by the window's
// own GetDuration, not by this constant.
constexpr float kFlamePassSeconds = 0.6f;

constexpr const wchar_t* kSmoke = L"data/UI/smoke32.dds";
constexpr const wchar_t* kSparkle = L"data/UI/tolv_sparkle.png";
constexpr const wchar_t* kBubble = L"data/Scene52/bubble_2.png";
// The same file as hidden picture 33. The figure's step looks the texture up by this path, so the
// two names have to stay in agreement.
constexpr const wchar_t* kFigureFull = L"data/CE/Scene83/zodod_1_full.png";
constexpr const wchar_t* kFlameAtlas = L"zf_anim_flame.png";

// The path and shake of the shovel's top-left corner, logical pixels.
constexpr Vec2 kP0{-90.0f, 258.0f};
constexpr Vec2 kP1{-88.0f, 141.0f};
constexpr Vec2 kP2{59.0f, 10.0f};
// End of the swing and the resting point of the shakes. Each shake starts from and returns to this
// point, so the shovel does not jump between steps.
constexpr Vec2 kP3{260.0f, 0.0f};
// Pixels a shake carries the shovel down from kP3: y goes from 0 to 30 and back to 0.
constexpr float kShake = 30.0f;
// Seconds for the snow to fade off the shovel, and also for snow and water to fade into the bowl.
constexpr float kSnowFade = 1.62f;

constexpr unsigned kHid = kPictureHidden;
constexpr unsigned kLin = kPictureLinear;

// Location pictures before the flames, then after them (drawing order).
constexpr sPicture kBackground[] = {
    {2, L"bg_0.jpg", -128, 0}, {3, L"bg_1.jpg", 896, 0}, {4, L"bg_2.jpg", -128, 512}, {5, L"bg_3.jpg", 896, 512},
    {11, L"door_lock_opened.png", 907, 205, kHid}, {10, L"door_lock_closed.png", 900, 205},
    {9, L"door_ice.png", 898, 195},
};
// A separate list because it is added between the smoke and steam emitters, and the order of
// adding is the order of drawing.
constexpr sPicture kBowlOnFire[] = {{17, L"fire_bowl.png", 306, 122, kHid}};
// Two states of one picture, of which one is shown at a time. Start swaps them.
constexpr sPicture kSnails[] = {{24, L"snail_awake.png", 582, 132}, {23, L"snail_asleep.png", 653, 164, kHid}};
constexpr sPicture kMiddle[] = {
    {19, L"light_1.png", 676, 130},
    {6, L"bush.png", 785, 339, kLin}, {7, L"bush_mask.png", 884, 460},
    {30, L"tree_R_trunk.png", 706, -125}, {28, L"tree_R_foliage_1.png", 758, 29, kLin},
    {29, L"tree_R_foliage_2.png", 690, -70, kLin},
    {27, L"tree_L_trunk.png", -255, -5}, {25, L"tree_L_foliage_1.png", -169, -55, kLin},
    {26, L"tree_L_foliage_2.png", -204, -70, kLin},
    {8, L"carrot.png", 304, 349},
    {18, L"light_0.png", 355, -23},
    {12, L"fern.png", -161, 530, kLin},
    {34, L"zodod_1_hidden.png", 149, 487, kPictureHotspot | kPicturePress, 0, S::kFigurePress, -1, 153, 515, 207, 592},
    {35, L"zodod_1_eyelids.png", 165, 544, kHid},
    {33, L"zodod_1_full.png", 149, 487, kHid},
};
// The gnome starts both hidden and disabled, so Start has to show and enable him separately.
constexpr sPicture kFront[] = {
    {31, L"gnome.png", 15, 91, kHid | kPictureDisabled | kPictureHotspot, 0, S::kGnomeClick, EVT_CURSOR_ZOOM, 72, 129,
     213, 296},
    {32, L"vignette.png", -128, 0, kLin},
};
constexpr sHotspot kLocationSpots[] = {
    {S::kCarrot, 255, 367, 440, 512, S::kCarrotClick, EVT_CURSOR_HAND, false, 0, 355, 431},
    {1, 249, 1, 424, 213, S::kZoomClick, EVT_CURSOR_ZOOM_FLIP, true, 0, 337, 154},
};
// Seven x, y pairs in scene pixels. The count is passed by hand to AddHotlinkRegion, so adding a
// corner means changing the 7 there too.
constexpr float kWayNorth[] = {458, 100, 449, 295, 491, 380, 621, 458, 893, 476, 1150, 426, 1149, 100};

// Close-up pictures around the flame, the bowl and the shovel (drawing order).
constexpr sPicture kFireBack[] = {
    {1042, L"zf_fire_shadow.png", 0, 149},
    {1041, L"zf_fire_glow.png", 0, 155},
};
constexpr sPicture kFireMask[] = {
    {1045, L"zf_fire_mask.png", 266, 275},
    {1048, L"zf_bowl.png", 253, 29, kHid},
};
// The shovel lies under the puff emitter and its load of snow over it, hence the split between
// this list and kShovelSnow. Both shovel pictures start at the same corner, 71, 219.
constexpr sPicture kBowlSnow[] = {
    {1046, L"zf_bowl_snow.png", 392, 149, kHid},
    {1049, L"zf_shovel.png", 71, 219, kHid | kLin},
};
constexpr sPicture kShovelSnow[] = {
    {1050, L"zf_shovel_snow.png", 71, 219, kHid | kLin},
    {1054, L"zf_hat_figurine.png", 680, 254},
};
constexpr sPicture kFireLight[] = {{1055, L"zf_light.png", 0, -188, kLin}};
// The hat's spot is made first: within one frame its click comes before the fire place's.
constexpr sHotspot kFireSpots[] = {
    {S::kHatPart, 679, 238, 801, 340, S::kHatClick, EVT_CURSOR_HAND, false, 0, 733, 286},
    {1038, 222, 62, 790, 590, S::kFirePlaceClick, EVT_CURSOR_GEARS, true, 0, 518, 429},
    {1039, 222, 62, 790, 590, S::kBowlClick, EVT_CURSOR_GEARS, true},
    {S::kBoiledWater, 320, 114, 714, 441, S::kWaterClick, EVT_CURSOR_HAND},
};

// Emitters: points, texture, then the record's ranges.
constexpr Vec2 kSmokePoints[] = {{343, 117}, {339, 123}, {333, 121}, {336, 106}, {341, 109}};
// The smoke points moved up by 10 pixels, for example 343, 117 becomes 343, 107. If the smoke
// outline moves, this one should move with it.
constexpr Vec2 kSteamPoints[] = {{343, 107}, {339, 113}, {333, 111}, {336, 96}, {341, 99}};
constexpr Vec2 kSparklePoints[] = {
    {109, 429}, {126, 423}, {140, 425}, {140, 403}, {161, 398}, {161, 384}, {187, 370}, {198, 372}, {196, 395},
    {214, 393}, {231, 373}, {232, 360}, {228, 342}, {204, 330}, {155, 316}, {42, 299},  {44, 311},  {32, 319},
    {46, 328},  {41, 334},  {34, 336},  {47, 347},  {49, 367},  {58, 388},  {59, 391},  {75, 411},  {91, 409},
    {104, 428}};
constexpr Vec2 kBubblePoints[] = {{519, 205}, {559, 207}, {596, 219}, {616, 231}, {621, 240}, {588, 262}, {552, 269},
                                  {507, 270}, {449, 259}, {422, 243}, {421, 236}, {434, 222}, {472, 205}};
constexpr Vec2 kPuffPoints[] = {{429, 102}, {449, 128}, {470, 151}, {501, 138}, {484, 97}, {454, 63}, {427, 63}};
// The bubble outline raised by 40 pixels: 519, 205 becomes 519, 165, and so on for all thirteen
// points.
constexpr Vec2 kBowlSteamPoints[] = {{519, 165}, {559, 167}, {596, 179}, {616, 191}, {621, 200},
                                     {588, 222}, {552, 229}, {507, 230}, {449, 219}, {422, 203},
                                     {421, 196}, {434, 182}, {472, 165}};

// The first number in each of these records is the component id by which PrefillAndStart,
// StartEmitter and Show later address the emitter.
const sPolygonEmitterRow kSmokeRow{15, kSmokePoints, kSmoke, {3.9f, 7.1f}, {0.004f, 0.006f}, {0.05f, 0.065f},
                                   {-0.0135f, 0.001f}, {0.03f, 0.04f}, {0.1f, 0.6f}, 0.1f, 20, 40,
                                   {255, 255}, {255, 255}, {255, 255}};
const sPolygonEmitterRow kSteamRow{16, kSteamPoints, kSmoke, {1.9f, 2.1f}, {0.01f, 0.03f}, {0.01f, 0.03f},
                                   {-0.015f, 0.002f}, {0.06f, 0.07f}, {0.2f, 0.4f}, 1.0f, 20, 15,
                                   {100, 255}, {100, 255}, {100, 255}};
const sPolygonEmitterRow kSparkleRow{36, kSparklePoints, kSparkle, {0.8f, 2.0f}, {0.003f, 0.005f}, {0.005f, 0.011f},
                                     {0, 0}, {0, 0}, {0.2f, 0.5f}, 0.0f, 40, 0,
                                     {0, 155}, {0, 155}, {0, 255}};
const sPolygonEmitterRow kBubbleRow{1052, kBubblePoints, kBubble, {0.35f, 0.45f}, {0.004f, 0.0045f}, {0.055f, 0.07f},
                                    {-0.001f, 0.001f}, {0.07f, 0.08f}, {0.01f, 0.4f}, 1.0f, 70, 1,
                                    {255, 255}, {255, 255}, {255, 255}};
const sPolygonEmitterRow kPuffRow{1051, kPuffPoints, kSmoke, {0.9f, 1.1f}, {0.01f, 0.015f}, {0.01f, 0.015f},
                                  {0.07f, 0.11f}, {-0.2f, -0.17f}, {0.15f, 0.6f}, 0.0f, 500, 0,
                                  {255, 255}, {255, 255}, {255, 255}};
const sPolygonEmitterRow kBowlSteamRow{1053, kBowlSteamPoints, kSmoke, {2.7f, 3.5f}, {0.06f, 0.07f}, {0.25f, 0.3f},
                                       {-0.025f, 0.025f}, {0.11f, 0.14f}, {0.05f, 0.6f}, 1.0f, 40, 10,
                                       {200, 255}, {200, 255}, {200, 255}};

// How one leaf bends. Row and column name the grid vertex that moves furthest, direction is in
// degrees and amplitude in pixels. p1 and f1 feed the pulse of the swing itself, while p2 feeds a
// second pulse that makes the swing's strength rise and fall.
struct sLeafWave {
    int mesh, row, column;
    float direction, amplitude, p1, f1, p2;
};
// Indexed in step with s_leafGrids. BuildLocation uses the mesh ids to capture the grids, so a new
// row also needs a larger grid array and its own mesh.
constexpr sLeafWave kLeafWaves[3] = {
    {20, 2, 10, 90, 3, 0.4f, 0.0f, 2.7f},
    {21, 2, 9, 100, 3, 0.4f, 0.1f, 3.5f},
    {22, 4, 8, 120, 3, 0.4f, 0.3f, 3.6f},
};

// Each row gives the view, the component and then its pivot in scene pixels. A pivot may lie
// outside the visible picture, as with x 1400 and 1470 for the right tree's foliage.
constexpr sSwayRow kSways[] = {
    {S::kLocation, 6, 1060, 514, 2.7f, 0.0f, 0.6f},  {S::kLocation, 25, 0, 159, 3.4f, 0.1f, 0.5f},
    {S::kLocation, 26, 0, 111, 3.4f, 0.0f, 0.5f},    {S::kLocation, 28, 1400, 209, 4.0f, 0.8f, 0.4f},
    {S::kLocation, 29, 1470, 253, 4.0f, 0.7f, 0.4f}, {S::kLocation, 12, 86, 850, 2.4f, 0.0f, 0.4f},
};

Vec2 Px(Vec2 p)
{
    return pixelToWorldF(p.x, p.y);
}

// Enlarges a component relative to its present size, so it must run once per build: two calls with
// 4 would give 16 times the size. A null component is ignored.
void ScaleFromPicture(iGUIComponent* c, float factor)
{
    if (c)
        c->SetSize(*c->GetSize() * factor);
}

// Each item is listed twice, once with its picture and once with its clickable spot, whose
// component id equals the item id. These are the same pairs that the carrot step and OnHat hide
// and disable on collecting.
constexpr sPickUp kPickUps[] = {
    {S::kCarrot, S::kLocation, 8},
    {S::kCarrot, S::kLocation, S::kCarrot},
    {S::kHatPart, S::kFire, 1054},
    {S::kHatPart, S::kFire, S::kHatPart},
};

} // namespace

cScene83::cScene83() : cHandBuiltScene(83, L"data/CE/Scene83/")
{
    SetFootstepSurface(kFootsteps);
    OwnParticleSets(m_snow);
    OwnVideo(&m_voice);
    OwnVideo(&m_flameVideo);
    // The guard is static and outlives the scene object. Were the scene released between the hat
    // click and the clearing step, a guard left true would block clicks on the fire.
    ResetOnRelease(s_clickGuard);
    SetPickUps(kPickUps);
    // The first two rows serve the location: the carrot, then the way into the close-up while
    // FireHint has something to point at. The second row ignores the x and y that FireHint fills
    // in, as it points at the fire in the location instead. The third row uses them, calling
    // FireHint once to test and again for the position.
    SetHints({
        {kLocation, [this] { return !IsItemFound(kCarrot); }, sHintReply::Pixel(355, 431)},
        {kLocation, [this] { int x, y; return FireHint(x, y); },
         sHintReply::None(), [] { const Vec2 w = pixelToWorld(337, 138); return sHintReply::Keep(w.x, w.y); }},
        {kFire, [this] { int x, y; return FireHint(x, y); }, sHintReply::None(),
         [this] { int x = 0, y = 0; FireHint(x, y); return sHintReply::Pixel(x, y); }},
    });
}

// Returns the numbers 0 to n - 1 in random order, such that the first differs from the last of the
// previous order whenever n is above 1. For n of 0 or less the result is empty.
std::vector<int> cScene83::NextFlameOrder(const std::vector<int>& previous, int n)
{
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
        order.push_back(i);
    // A Fisher-Yates shuffle: position i swaps with a random position from 0 to i. It relies on
    // randomInt leaving out its upper bound, since at i = n - 1 the bound is n, one past the end.
    for (int i = 1; i < n; ++i)
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(randomInt(0, i + 1))]);
    // Avoids showing one frame twice in a row across two passes. If the last pass ended on 2 and
    // the new order is 2, 0, 1, the swap gives 1, 0, 2. As the numbers are distinct, the new first
    // one cannot be 2 as well.
    if (n > 1 && !previous.empty() && previous.back() == order.front())
        std::swap(order.front(), order.back());
    return order;
}

// --- Init ---

void cScene83::Init()
{
    for (int id : {kSoundCrackle, kSoundBowl, kSoundSnow, kSoundBoil})
        LoadSoundPath((L"data/ce/Scene83/" + std::to_wstring(id) + L".ogg").c_str(), id);
    // The statics may still hold values from an earlier stay. With the flame order empty, the
    // first pass has no previous frame to avoid.
    s_flameOrder.clear();
    s_clickGuard = false;
    s_waterTaken = false;
    LoadSceneTexts();

    cTextureGroup& textures = GetTextures();
    for (const wchar_t* path : {L"data/ui/smoke32.dds", kSnowflakeTexture, kDustTexture, L"data/Inventory/carrot_big.png",
                                L"data/Inventory/boiled_water_big.png", L"data/Inventory/hat_figurine_part2_big.png",
                                kSparkle, kBubble})
        textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    // The atlas has to be loaded before BuildFire, which looks it up by path when it makes the
    // flame window. PlayFlamePass looks it up again for its frame count.
    LoadSceneTexture(kFlameAtlas, L"zf_anim_flame.xml");

    BuildLocation();
    BuildFire();
    BuildVideos();
}

void cScene83::BuildLocation()
{
    // The order of the calls below is the drawing order. The pictures are split over several lists
    // so that flames, emitters, leaves and snow can be added between them.
    AddSceneGroup(kLocation);
    const int group = GetGroupId(kLocation);
    AddPictures(kLocation, kBackground);
    for (auto [id, file, x, y] : {std::tuple{13, L"fire_0.png", 310, 106}, std::tuple{14, L"fire_1.png", 307, 113}}) {
        cMesh* flame = AddMeshPicture(kLocation, id, file, static_cast<float>(x), static_cast<float>(y), 32);
        SetAdditiveBlend(flame);
        SetLinearFilter(flame);
    }
    MakePolygonEmitter(group, kSmokeRow);
    if (iGUIComponent* smoke = Component(kLocation, 15)) {
        ApplyRenderStates(*smoke, kRenderLaidOverClamped);
        smoke->SetFilter(1);
        smoke->SetAlpha(0.7f);
    }
    AddPictures(kLocation, kBowlOnFire);
    MakePolygonEmitter(group, kSteamRow);
    AddPictures(kLocation, kSnails);
    AddMeshPicture(kLocation, 20, L"plant_green_leaf_0.png", 593, 500, 16);
    AddMeshPicture(kLocation, 21, L"plant_green_leaf_1.png", 579, 476, 16);
    AddMeshPicture(kLocation, 22, L"plant_green_leaf_2.png", 560, 420, 16);
    AddPictures(kLocation, kMiddle);
    // The two light pictures are drawn at three and four times the size of their files. Update
    // then pulses their alpha.
    ScaleFromPicture(Component(kLocation, 19), 3.0f);
    ScaleFromPicture(Component(kLocation, 18), 4.0f);
    MakePolygonEmitter(group, kSparkleRow);
    PrefillAndStart(kLocation, 36);

    m_snow.SetSpawnTarget(group, 37, 0, -90.0f);
    m_snow.InitSnowfall();
    for (int set = 0; set < 3; ++set)
        m_snow.SpawnAndLaunch(set);

    AddPictures(kLocation, kFront);
    if (iGUIComponent* vignette = Component(kLocation, 32))
        vignette->SetSize(pixelSizeToWorld(1280, 1280));
    AddHotlinkRegion(kLocation, 0, kWayNorth, 7, {kToScene84, EVT_CURSOR_NORTH});
    AddHotspots(kLocation, kLocationSpots);
    // Must come after the leaf meshes are added and before the first Update, so that the
    // undistorted shape is what gets captured.
    for (std::size_t g = 0; g < s_leafGrids.size(); ++g)
        s_leafGrids[g].Capture(Component(kLocation, kLeafWaves[g].mesh));

    const auto rippleOf = [this](cMeshRipple& ripple, int k, int id, int px, int py, float speed, float amplitude) {
        const Vec2 c = pixelToWorld(px, py);
        ripple.Init(dynamic_cast<cMesh*>(Component(k, id)), c.x, c.y, 4096.0f, speed, amplitude, 2.0f, 1);
    };
    rippleOf(m_flame0, kLocation, 13, 416, 83, 25.0f, 0.04f);
    rippleOf(m_flame1, kLocation, 14, 393, 166, 25.0f, 0.04f);
}

void cScene83::BuildFire()
{
    AddSceneGroup(kFire);
    const int group = GetGroupId(kFire);
    // The window is 1120 by 560 pixels but shows a 738 by 560 part of the texture, so the picture
    // is widened about one and a half times and keeps its height.
    if (cWindow* bg = AddPicture(kFire, 1040, L"zf_bg.jpg", -48, 45, true)) {
        bg->SetSize(pixelSizeToWorld(1120, 560));
        setWindowSourceRect(bg, 0, 0, 738, 560);
    }
    AddPictures(kFire, kFireBack);
    ScaleFromPicture(FindComponent(kFire, 1042), 4.0f);

    cGUIManager* gui = cGUIManager::Instance();
    if (cAnimatedWindowUV2* flame = gui ? gui->AddAnimatedWindowUV2(group) : nullptr) {
        flame->Init(0, 1043, FindTexture((GetFolder() + kFlameAtlas).c_str()), pixelToWorld(136, 42),
                    kFlamePassSeconds, 0);
        flame->SetId(1043);
        // Looping is off because PlayFlamePass refills the frames in a new order for every pass
        // and restarts the window itself.
        flame->SetLoop(false);
        flame->SetBlendMode(false, true, false, false);
        flame->SetAlpha(0.3f);
    }
    // The flame video's window takes this place in the drawing order.
    const bool both = IsItemFound(kBoiledWater) && IsItemFound(kHatPart);
    const Vec2 at = pixelToWorld(155, 116);
    m_flameVideo.SetDefaults();
    m_flameVideo.SetGroup(group).SetId(kFlameVideo).SetFile(L"data/CE/Scene83/zf_flame.ogv");
    m_flameVideo.SetPosition(at.x, at.y).SetLayer(0);
    m_flameVideo.Create(!both);
    m_flameVideo.SetLooping(true);
    if (cLibtheoraPlayer* player = m_flameVideo.GetPlayer()) {
        player->SetSpeed(0.9f);
        if (iGUIComponent* w = m_flameVideo.GetWindow()) {
            ApplyRenderStates(*w, kRenderAddedClamped);
            // Narrows the flame to 70 percent of its width around its centre and leaves the height
            // alone.
            w->SetSizeKeepCentre({w->GetSize()->x * 0.7f, w->GetSize()->y});
        }
    }

    AddPictures(kFire, kFireMask);
    AddMeshPicture(kFire, 1047, L"zf_bowl_water.png", 389, 160, 32);
    Show(kFire, 1047, false);
    SetLinearFilter(FindComponent(kFire, 1047));
    MakePolygonEmitter(group, kBubbleRow);
    SetLinearFilter(FindComponent(kFire, 1052));
    AddPictures(kFire, kBowlSnow);
    // The full size is remembered here because the swing and the fly-off both resize the shovel.
    // They scale from this value and not from whatever size the last animation left.
    if (iGUIComponent* shovel = FindComponent(kFire, 1049))
        m_shovelSize = *shovel->GetSize();
    MakePolygonEmitter(group, kPuffRow);
    AddPictures(kFire, kShovelSnow);
    MakePolygonEmitter(group, kBowlSteamRow);
    SetComponentAlpha(kFire, 1053, 0.12f);
    AddPictures(kFire, kFireLight);
    ScaleFromPicture(FindComponent(kFire, 1055), 4.0f);
    AddHotspots(kFire, kFireSpots);
    // Spots 1038 and 1039 cover the same rectangle, so one of them has to be off. The first takes
    // the bowl, and once the bowl stands it hands over to the second, which takes the snow. The
    // water spot opens last, in kWaterReady.
    Enable(kFire, 1039, false);
    Enable(kFire, kBoiledWater, false);

    const Vec2 c = pixelToWorld(535, 237);
    m_water.Init(dynamic_cast<cMesh*>(FindComponent(kFire, 1047)), c.x, c.y, 4096.0f, 15.0f, 0.03f, 2.0f, 1);
    PostPopupFrame(kFire, 768, 588, 512, 324);
}

void cScene83::BuildVideos()
{
    LoadSoundPath(L"data/CE/Scene83/av_jane_everythingiscovered.ogg", kDialogue);
    const Vec2 away = pixelToWorld(2000, 0);
    m_voice.SetDefaults();
    m_voice.SetGroup(GetGroupId(kLocation)).SetId(kDialogue).SetFile(L"data/Scene14/av_110_112.ogv");
    // The window itself is placed far to the right, at x 2000. The texture name must equal the one
    // the remark step gives to PostDialogAvatar.
    m_voice.SetTextureName(L"av_jane_everythingiscovered").SetAlphaChannel(true).SetPosition(away.x, away.y);
    m_voice.Create(!GetBit(kBitRemark));
    BindDialogueVideo(kDialogue, m_voice);
}

// --- Start ---

void cScene83::Start()
{
    StartPrologue(ChapterSoundSet(kAmbience), kToScene82);
    // Starts the endless flame chain: each pass posts the next one.
    PostStep(kFlamePass);
    m_flameVideo.Play();
    RestoreFire();
    // The same end state that kCloseCheck reaches during play: with water and hat both taken, the
    // close-up no longer opens.
    if (IsItemFound(kBoiledWater) && IsItemFound(kHatPart))
        Enable(kLocation, 1, false);
    // Both items must be used before the snail sleeps. The swap is made only here, so it shows on
    // entering the scene.
    if (IsItemUsed(kCarrot) && IsItemUsed(kComb)) {
        Show(kLocation, 24, false);
        Show(kLocation, 23, true);
    }
    // The ice goes once the water is used. The lock is looked at only inside this branch, so an
    // opened lock never appears under ice.
    if (IsItemUsed(kBoiledWater)) {
        Show(kLocation, 9, false);
        if (cScene84::DoorIsOpen()) {
            Show(kLocation, 10, false);
            Show(kLocation, 11, true);
        }
    }
    if (!IsItemFound(kCarrot))
        SetMapInterest(kInterestCarrot);
    PostStepNextFrame(kBlinkOpen);
    if (cScene81::GnomeSent()) {
        Show(kLocation, 31, true);
        Enable(kLocation, 31, true);
        SetBit(kBitGnomeHere);
    }
    PostStep(kRemark, 1.0f);
}

// Rebuilds in one go what OnFirePlace, the snow steps and OnWater did during play. The blocks
// follow the order of the puzzle and a later one overrides an earlier one, so they must not be
// reordered. A change to the pictures or emitters in those methods usually needs its match here.
void cScene83::RestoreFire()
{
    // Rows cannot say it: what hangs on objects used, the emitters, and the boiled water taken,
    // which hides what the snow used shows and closes what the water's step opens before it.
    if (IsItemUsed(kBowl)) {
        Show(kFire, 1048, true);
        Enable(kFire, 1038, false);
        Enable(kFire, 1039, true);
        SparkleOnComponent(kFire, 1039, 523, 237);
        Show(kLocation, 17, true);
    } else {
        PrefillAndStart(kLocation, 15);
    }
    if (IsItemUsed(kShovelOfSnow)) {
        Show(kFire, 1047, true);
        // During play the water fades in. Here there is no fade, so full alpha is set directly.
        SetComponentAlpha(kFire, 1047, 1.0f);
        Show(kFire, 1046, false);
        Enable(kFire, 1039, false);
        PrefillAndStart(kFire, 1052);
        PrefillAndStart(kLocation, 16);
        PrefillAndStart(kFire, 1053);
        PostStep(kWaterReady);
    }
    if (IsItemFound(kBoiledWater)) {
        Enable(kFire, kBoiledWater, false);
        for (int id : {1048, 1047, 1052})
            Show(kFire, id, false);
        StartEmitter(kFire, 1052, false);
        Show(kLocation, 17, false);
        StartEmitter(kLocation, 16, false);
        // The steam emitters were prefilled just above, so they are hidden as well as switched
        // off. OnWater only switches them off.
        Show(kLocation, 16, false);
        StartEmitter(kFire, 1053, false);
        Show(kFire, 1053, false);
        PrefillAndStart(kLocation, 15);
    }
}

// --- Events ---

void cScene83::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kRemark:
        // The bit is set as the remark starts, so it is spoken once. BuildVideos reads the same
        // bit when it creates the voice video.
        if (!GetBit(kBitRemark)) {
            SetBit(kBitRemark);
            cNPCDialogs::Instance().Play(kDialogue);
            PostDialogAvatar(L"av_jane_everythingiscovered", kDialogue);
        }
        break;
    case kFigurePress:
        PostCollectibleFound(Component(kLocation, 34), FindTexture(kFigureFull), 26);
        Show(kLocation, 35, false);
        // Either blink step may be waiting. kBlinkShut does not check the figure, so if left
        // pending it would draw the eyelids again where the figure has gone.
        CancelStep(kBlinkOpen);
        CancelStep(kBlinkShut);
        break;
    // The eyes stay open for 3 to 5 seconds and shut for about a tenth of a second, each step
    // posting the other. When the figure is no longer visible nothing is posted and the blinking
    // ends.
    case kBlinkOpen:
        if (iGUIComponent* figure = Component(kLocation, 34); figure && figure->IsVisible()) {
            Show(kLocation, 35, false);
            PostStep(kBlinkShut, randomFloat(3.0f, 5.0f));
        }
        break;
    case kBlinkShut:
        Show(kLocation, 35, true);
        PostStep(kBlinkOpen, randomFloat(0.1f, 0.11f));
        break;
    case kClearGuard:
        s_clickGuard = false;
        break;
    case kCarrotClick:
        CollectItem(static_cast<iGUIComponent*>(data), param);
        ClearMapInterest(kInterestCarrot);
        Show(kLocation, 8, false);
        Enable(kLocation, kCarrot, false);
        break;
    case kZoomClick:
        OpenCloseUp(kFire);
        StartZoomSounds();
        if (!IsItemFound(kBoiledWater))
            SetMapInterest(kInterestWater);
        if (!IsItemFound(kHatPart))
            SetMapInterest(kInterestHat);
        break;
    case kGnomeClick:
        // The last comment needs water, hat part and carrot all found. Otherwise the choice
        // depends on s_waterTaken, which is set by OnWater and cleared in Init.
        if (IsItemFound(kBoiledWater) && IsItemFound(kHatPart) && IsItemFound(kCarrot))
            ShowComment(L"gnome_comment_2");
        else
            ShowComment(s_waterTaken ? L"gnome_comment_1" : L"gnome_comment_0");
        break;
    case kFlamePass:
        PlayFlamePass();
        break;
    case kFirePlaceClick:
        OnFirePlace();
        break;
    case kBowlClick:
        OnBowl();
        break;
    // The shovel travels along the curve for 1.1 seconds while it turns and shrinks to 65 percent.
    // Its size is reset first so that the shrinking starts from full size. The steps that follow
    // are posted even without a transform, so the water still becomes ready.
    case kShovelSwing:
        for (int id : {1049, 1050}) {
            Show(kFire, id, true);
            FadeComponent(FindComponent(kFire, id), 0.0f, 1.0f, 0.1f);
        }
        if (cGUITransform* t = TransformOfShovel()) {
            const Vec2 size = m_shovelSize;
            t->GetComponent()->SetSize(size);
            t->MoveAlongBezier(Px(kP0), Px(kP1), Px(kP2), Px(kP3), 1.1f, -1, 104, false, 0.0f);
            t->Rotate(0.0f, -0.35f, 1.1f, -1, 104, 0.0f);
            t->SizeTo(size, size * 0.65f, 1.1f, -1, 104, 0.0f);
        }
        PostStep(kShakesBegin, StepTime(1.1f), 3);
        break;
    // Starts three things at once: the shakes, the snow fading off the shovel and, half a second
    // later, the snow in the bowl. That last fade is complete after 0.5 + 1.62 = 2.12 seconds,
    // just before kShovelAway begins to melt it.
    case kShakesBegin:
        PostStep(kShakeDown, 0.0f, param);
        PostStep(kShovelSnowFade);
        PostStep(kBowlSnowIn, 0.5f);
        break;
    // Param is the number of shakes left. Starting from 3, the shovel dips at 0, 0.45 and 0.9
    // seconds, and the call at 1.35 seconds arrives with 0 and sends it away.
    case kShakeDown:
        if (cGUITransform* t = TransformOfShovel()) {
            const Vec2 down{kP3.x, kP3.y + kShake};
            if (param > 0) {
                t->Move(Px(kP3), Px(down), 0.15f, -1, 13, false, 0.0f);
            } else {
                // The turn continues from the angle at which the swing ended, since starting from
                // zero would make the shovel snap round.
                const float angle = t->GetComponent()->GetRotation();
                const Vec2 size = m_shovelSize;
                t->Move(Px(kP3), Px({kP3.x - 400.0f, kP3.y - 200.0f}), 1.0f, -1, 0, false, 0.0f);
                t->Fade(-1.0f, 0.0f, 1.0f, -1, 0, 0.0f, false);
                t->Rotate(angle, angle + 7.0f, 1.0f, -1, 0, 0.0f);
                t->SizeTo(size * 0.65f, size * 0.2f, 1.0f, -1, 0, 0.0f);
            }
        }
        if (param > 0) {
            // Snow puffs out only while the shovel moves down; kShakeUp switches the emitter off
            // again.
            StartEmitter(kFire, 1051, true);
            PostStep(kShakeUp, 0.15f, param);
        } else {
            PostStep(kShovelAway, 1.0f);
        }
        break;
    case kShakeUp:
        if (cGUITransform* t = TransformOfShovel())
            t->Move(Px({kP3.x, kP3.y + kShake}), Px(kP3), 0.2f, -1, 113, false, 0.0f);
        StartEmitter(kFire, 1051, false);
        PostStep(kShakeDown, 0.3f, param - 1);
        break;
    case kShovelSnowFade:
        FadeComponent(FindComponent(kFire, 1050), -1.0f, 0.0f, kSnowFade);
        break;
    case kBowlSnowIn:
        // Snow and water fade in together with the snow drawn on top. When kShovelAway fades the
        // snow out, the water is already there beneath it.
        for (int id : {1046, 1047}) {
            Show(kFire, id, true);
            FadeComponent(FindComponent(kFire, id), 0.0f, 1.0f, kSnowFade);
        }
        break;
    case kShovelAway:
        FadeComponent(FindComponent(kFire, 1046), -1.0f, 0.0f, 2.0f);
        PostStep(kBoilBegins, 3.5f);
        break;
    case kBoilBegins:
        // If the player has left the close-up the sound is not started here. StartZoomSounds does
        // it when the view is next opened.
        if (IsViewOpen(kFire))
            cSoundEngine::Instance().PlaySfx(kSoundBoil, 1.0f, 0.0f, 0.0f, 0, true);
        StartEmitter(kFire, 1052, true);
        StartEmitter(kLocation, 16, true);
        StartEmitter(kFire, 1053, true);
        PostStep(kWaterReady, 0.6f);
        break;
    // Only now can the water be taken. In play that is 0.6 seconds after the boil begins;
    // RestoreFire posts this step as well.
    case kWaterReady:
        Enable(kFire, kBoiledWater, true);
        SparkleOnComponent(kFire, kBoiledWater, 519, 295);
        break;
    case kWaterClick:
        OnWater(data, param);
        break;
    case kHatClick:
        OnHat(data, param);
        break;
    case kCloseCheck:
        // All conditions are tested when the step runs, as the player may have closed the view
        // during the delay.
        if (IsViewOpen(kFire) && IsItemFound(kBoiledWater) && IsItemFound(kHatPart)) {
            CloseCloseUp();
            Enable(kLocation, 1, false);
        }
        break;
    default:
        break;
    }
}

void cScene83::OnFirePlace()
{
    // The hat's spot overlaps this one, so a single click can reach both. The guard set by OnHat
    // makes this handler drop it instead of saying that a bowl is needed.
    if (s_clickGuard)
        return;
    if (!IsHolding(kBowl)) {
        ShowComment(L"need_bowl");
        return;
    }
    RestartSound(kSoundBowl);
    ConsumeHeldItem();
    Show(kFire, 1048, true);
    // Hands the shared rectangle over from the bowl's spot to the snow's spot. Smoke in the
    // location stops while the bowl covers the fire.
    Enable(kFire, 1038, false);
    Enable(kFire, 1039, true);
    SparkleOnComponent(kFire, 1039, 523, 237);
    Show(kLocation, 17, true);
    StartEmitter(kLocation, 15, false);
}

void cScene83::OnBowl()
{
    if (s_clickGuard)
        return;
    if (!IsHolding(kShovelOfSnow)) {
        // The first text is for a player who has the shovel of snow but is not holding it, the
        // second for one who has not found it yet.
        ShowComment(IsItemFound(kShovelOfSnow) ? L"need_snow_1" : L"need_snow_0");
        return;
    }
    RestartSound(kSoundSnow);
    ConsumeHeldItem();
    PostStep(kShovelSwing);
    // Closed at once, because the item is already consumed and another click during the animation
    // would answer that snow is needed.
    Enable(kFire, 1039, false);
}

void cScene83::OnWater(void* data, int param)
{
    if (s_clickGuard)
        return;
    cSoundEngine::Instance().StopSfx(kSoundBoil);
    CollectItem(static_cast<iGUIComponent*>(data), param);
    ClearMapInterest(kInterestWater);
    s_waterTaken = true;
    // Bowl, water and bubbles leave together with the item. The location's bowl and steam follow,
    // and its smoke returns because the fire is uncovered again.
    for (int id : {1048, 1047, 1052})
        Show(kFire, id, false);
    StartEmitter(kFire, 1052, false);
    Enable(kFire, kBoiledWater, false);
    Show(kLocation, 17, false);
    StartEmitter(kLocation, 16, false);
    StartEmitter(kFire, 1053, false);
    StartEmitter(kLocation, 15, true);
}

void cScene83::OnHat(void* data, int param)
{
    // Must be set before the overlapping spots get the same click. It is cleared on the next
    // frame, so only that one click is swallowed.
    s_clickGuard = true;
    PostStepNextFrame(kClearGuard);
    CollectItem(static_cast<iGUIComponent*>(data), param);
    ClearMapInterest(kInterestHat);
    Enable(kFire, kHatPart, false);
    Show(kFire, 1054, false);
}

// Gives the flame one pass through all atlas frames in a fresh random order, then posts itself for
// when the pass ends. If the window or the atlas is missing it returns without posting, and the
// chain stops.
void cScene83::PlayFlamePass()
{
    auto* flame = dynamic_cast<cAnimatedWindowUV2*>(FindComponent(kFire, 1043));
    cTexture* texture = FindTexture((GetFolder() + kFlameAtlas).c_str());
    cMultiTexture* atlas = texture ? texture->AsMultiTexture() : nullptr;
    if (!flame || !atlas)
        return;
    s_flameOrder = NextFlameOrder(s_flameOrder, atlas->GetFrameCount());
    flame->ClearFrames();
    for (int index : s_flameOrder)
        flame->AddFrame(index, 1);
    flame->Play();
    PostStep(kFlamePass, flame->GetDuration());
}

// Leaving the close-up turns the sounds down but does not stop them, so a sound that is still
// playing only gets its volume back. The boil is started afresh only between using the snow and
// taking the water.
void cScene83::StartZoomSounds()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    if (!sound.IsSfxPlaying(kSoundCrackle))
        sound.PlaySfx(kSoundCrackle, 1.0f, 0.0f, 0.0f, 0, true);
    else
        sound.SetSfxSoundVolume(kSoundCrackle, 1.0f);
    if (sound.IsSfxPlaying(kSoundBoil))
        sound.SetSfxSoundVolume(kSoundBoil, 1.0f);
    else if (IsItemUsed(kShovelOfSnow) && !IsItemFound(kBoiledWater))
        sound.PlaySfx(kSoundBoil, 1.0f, 0.0f, 0.0f, 0, true);
}

void cScene83::OnBack()
{
    PostStep(kCloseCheck, 0.9f);
}

void cScene83::OnSharedEvent(int eventId, void*, int)
{
    if (eventId != EVT_ZOOM_CLOSE)
        return;
    cSoundEngine& sound = cSoundEngine::Instance();
    // The fire stays faintly audible in the location at 5 percent volume. Starting the loops again
    // is left to StartZoomSounds.
    for (int id : {kSoundCrackle, kSoundBoil})
        if (sound.IsSfxPlaying(id))
            sound.SetSfxSoundVolume(id, 0.05f);
}

// Finds the next thing to do at the fire and writes its place in scene pixels. The hat comes first
// because it needs no item. It returns false, leaving px and py untouched, when nothing can be
// done here, for instance with the hat taken and the bowl not yet found.
bool cScene83::FireHint(int& px, int& py) const
{
    const auto at = [&](int x, int y) {
        px = x;
        py = y;
        return true;
    };
    if (!IsItemFound(kHatPart))
        return at(733, 286);
    if (IsItemFound(kBowl) && !IsItemUsed(kBowl))
        return at(515, 359);
    if (IsItemUsed(kBowl) && !IsItemUsed(kShovelOfSnow))
        return at(521, 214);
    if (IsItemUsed(kShovelOfSnow) && !IsItemFound(kBoiledWater))
        return at(521, 300);
    return false;
}

// --- Emitters ---

void cScene83::PrefillAndStart(int k, int id) { RestartEmitter(FindComponent(k, id)); }

void cScene83::StartEmitter(int k, int id, bool on) { SwitchEmitter(FindComponent(k, id), on); }

// May return null, so each shovel step tests the result before it moves anything.
cGUITransform* cScene83::TransformOfShovel()
{
    iGUIComponent* shovel = FindComponent(kFire, 1049);
    return shovel ? shovel->GetTransform() : nullptr;
}

// --- Update ---

void cScene83::Update()
{
    const float t = SceneClock();
    SwayWindows(m_snow, t);
    m_flame0.UpdateLongWave();
    m_flame1.UpdateLongWave();
    SetComponentAlpha(kLocation, 13, Pulse(t, 0.2f, 0.0f) * 0.3f + 0.4f);
    SetComponentAlpha(kLocation, 14, Pulse(t, 0.25f, 0.2f) * 0.3f + 0.4f);
    UpdateLeaves(t);
    UpdateSways(t);
    SetComponentAlpha(kLocation, 18, Pulse(t, 8.0f, 0.0f));
    SetComponentAlpha(kLocation, 19, Pulse(t, 9.0f, 0.7f));
    SetComponentAlpha(kFire, 1055, Pulse(t, 7.0f, 0.1f));
    // The average of two pulses of different speed makes an uneven flicker. With both at 0.5 the
    // glow's alpha is 0.9 and the shadow's 0.1; the two always add up to 1.
    const float glow = (Pulse(t, 0.4f, 0.0f) + Pulse(t, 0.17f, 0.1f)) / 2.0f * 0.2f + 0.8f;
    SetComponentAlpha(kFire, 1041, glow);
    SetComponentAlpha(kFire, 1042, 1.0f - glow);
    iGUIComponent* shovel = FindComponent(kFire, 1049);
    // The load of snow copies the shovel's size, centre and angle every frame, so only the shovel
    // needs animating. Alpha is not copied, which lets the snow fade while the shovel stays
    // visible.
    if (iGUIComponent* snow = FindComponent(kFire, 1050); shovel && snow) {
        snow->SetSizeKeepCentre(*shovel->GetSize());
        snow->SetCentre(shovel->GetCentre());
        snow->SetRotation(shovel->GetRotation());
    }
    m_water.UpdateLongWave();
    m_flameVideo.Update();
}

// Bends the three leaves by moving their vertices along a fixed direction. Positions are computed
// from the captured rest shape and not from the last frame, so the movement cannot drift.
void cScene83::UpdateLeaves(float t)
{
    for (std::size_t g = 0; g < s_leafGrids.size(); ++g) {
        const cMeshGrid16& grid = s_leafGrids[g];
        cMesh* mesh = grid.GetMesh();
        if (!mesh)
            continue;
        const sLeafWave& w = kLeafWaves[g];
        // The pixel amplitude is scaled by a slow pulse and converted to world units. The quicker
        // pulse on the next line then swings within that limit.
        const float a = pixelSizeToWorldF(Pulse(t, w.p2, 0.0f) * w.amplitude, 0.0f).x;
        const float swing = Pulse(t, w.p1, w.f1) * a;
        const float dx = std::cos(degToRad(w.direction));
        const float dy = std::sin(degToRad(w.direction));
        for (int i = 0; i < cMeshGrid16::kSize; ++i)
            for (int j = 0; j < cMeshGrid16::kSize; ++j) {
                const float di = static_cast<float>(i - w.row);
                const float dj = static_cast<float>(j - w.column);
                // The weight is 1 at the anchor vertex and drops steeply with distance in grid
                // cells. At 5.656 cells it is 0.75 to the sixth power, about 0.18, and at 11.312
                // cells about 0.016, so the far parts hardly move.
                const float weight = std::pow(1.0f - std::sqrt(di * di + dj * dj) / 22.624f, 6.0f);
                const float s = swing * weight;
                const plat::Vec3& rest = grid.GetVertex(i, j);
                mesh->SetVertex(i, j, rest.x + dx * s, rest.y + dy * s, rest.z);
            }
    }
}

void cScene83::UpdateSways(float t)
{
    // The pivots in kSways are scene pixels, so the option has to say so for the foliage to turn
    // about the intended points.
    SwayComponents(kSways, t, [this](int view, int id) { return Component(view, id); },
                   {.pivot = eSwayPivot::kScenePixels});
}
