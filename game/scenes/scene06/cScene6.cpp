/*
 * Runs a forest view and its four close-ups. Init creates the pictures, click areas, fireflies and
 * dialogue videos, and Start then brings them into the state that the record bits, the used items
 * and the taken pick-ups call for. From there clicks arrive as private steps in OnStep and held
 * objects in OnItemUsed; both set off timed chains of further steps through PostStep, while Update
 * only drives the ambient motion. What a live step changes for good is repeated by kRestore,
 * kPickUps or Start on a later visit, so the two sides have to be changed together.
 */
#include "game/scenes/scene06/cScene6.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene55/cScene55.h"
#include "game/state/cSceneRecord.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

using S = cScene6;
constexpr int kForest = S::kForest;
constexpr int kCartFront = S::kCartFront;
constexpr int kCover = S::kCover;
constexpr int kBag = S::kBag;
constexpr int kChest = S::kChest;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kFireflyScene = 7;
constexpr int kChestPuzzleScene = 55;
// RayFade takes this as the end of kRays. With fewer rows than this the array would be filled up
// with zeroed entries, and the chain would spend a turn on each of them.
constexpr int kRayCount = 5;
constexpr int kFootsteps = 5;
constexpr int kDarkAmbience = 105012;
constexpr int kLitAmbience = 105038;
// The grid resolution of the moss meshes.
constexpr int kMossResolution = 16;

// Window ids of the forest that several steps touch.
constexpr int kWayOnArea = 0;
constexpr int kDarkAreaHotlink = 1;
constexpr int kCartArea = 2;
constexpr int kCartFrontEntry = 3;
constexpr int kCoverEntry = 4;
constexpr int kBagEntry = 5;
constexpr int kChestEntry = 6;
constexpr int kWheel = 51;
constexpr int kRopeWithHook = 55;
constexpr int kLid = 77;

// The pulled-rope position of the rope with its hook: its start 20 pixels further down.
constexpr float kPulledRopeX = 759.0f;
// The 58 of the rope's row in kRopes plus the 20 pixels of the pull. PullRopeTight puts the rope
// here, and Start does so again on a later visit.
constexpr float kPulledRopeY = 78.0f;

float GameTime()
{
    return GameClockTimer().GetElapsed();
}

// Multiplies the present size, so repeated calls compound: a factor of 4 applied twice gives 16. A
// missing component is passed over.
void Times(iGUIComponent* c, float factor)
{
    if (c)
        c->SetSize(*c->GetSize() * factor);
}

// Sets an absolute size, so unlike Times it gives the same result however often it runs. It
// replaces whatever size the picture brought along.
void Sized(iGUIComponent* c, int width, int height)
{
    if (c)
        c->SetSize(pixelSizeToWorld(width, height));
}

// Shows only a pixel rectangle of the picture, its top-left corner put at the pixel.
void SourceRect(cWindow* w, int left, int top, int right, int bottom, float px, float py)
{
    // The position comes after the cut and only if the cut worked: cutting leaves the shown part
    // centred where the whole picture was, so the corner has to be put on its pixel afterwards.
    if (w && setWindowSourceRect(w, left, top, right, bottom))
        w->SetPosition(pixelToWorldF(px, py));
}

// Runs for 100000 seconds, more than 27 hours, so nothing has to restart it during a visit. The
// windows passed in come from kScrolling rows, because the texture has to repeat once the offset
// runs past its edge.
void ScrollForEver(iGUIComponent* c, float du)
{
    if (cGUITransform* t = TransformOf(c))
        t->ScrollTexture({du, 0.0f}, 100000.0f, -1, -1, 0.0f);
}

// Sway of the branches: window, pivot (logical pixels), period (s), phase (turns), amplitude (degrees).
constexpr sSwayRow kSway[4] = {
    {cScene6::kForest, 39, -130, 677, 3, 0.0f, 0.3f},
    {cScene6::kForest, 40, -130, 400, 3, 0.7f, 0.3f},
    {cScene6::kForest, 41, 1300, 150, 4, 0.4f, 0.2f},
    {cScene6::kForest, 73, 1300, 150, 4, 0.4f, 0.2f},
};

// One crystal glow: its window in the forest and the periods of the two sine waves that
// PulseCrystalGlows multiplies. The periods of a row differ, which keeps the flicker from looking
// like a plain pulse.
struct sGlow {
    int id;
    float p1, p2;
};
const sGlow kGlows[4] = {{46, 0.4f, 0.71f}, {47, 0.3f, 0.61f}, {48, 0.41f, 0.7f}, {49, 0.32f, 0.5f}};

// The ray chain: four rays of the forest, then the chest close-up's.
struct sRay {
    int k, id;
};
// The order is the order in which RayFade walks the rays. The last row belongs to another view,
// which is why each row carries its view as well as its window id.
const sRay kRays[kRayCount] = {{cScene6::kForest, 42}, {cScene6::kForest, 43}, {cScene6::kForest, 44},
                               {cScene6::kForest, 45}, {cScene6::kChest, 1130}};

// The bottle's fireflies by cluster: count, target x, y, radius (logical pixels), size factor.
struct sCluster {
    int count;
    float x, y, radius, sizeFactor;
};
// The counts add up to 37. BuildFireflies steps through the bottle's fireflies by these counts
// without comparing against the list's size, so kBottleFireflyCount has to be at least that sum.
const sCluster kClusters[10] = {
    {4, 175, 479, 30, 0.8f}, {4, 458, 519, 30, 0.9f}, {4, 260, 442, 15, 0.7f}, {4, 737, 576, 30, 1.0f},
    {4, 676, 506, 15, 0.8f}, {4, 883, 568, 25, 1.0f}, {4, 999, 463, 12, 0.7f}, {4, 1027, 535, 20, 0.9f},
    {3, 1051, 443, 10, 0.5f}, {2, 1067, 496, 11, 0.6f},
};

// The roaming areas of the member fireflies, world units.
const Vec2 kUpperPolygon[] = {{0.0038f, 0.2097f}, {-0.0068f, 0.1466f}, {0.0579f, 0.1301f},
                              {0.106f, 0.1767f},  {0.0955f, 0.2654f},  {0.0429f, 0.2533f}};
// The corner counts, 6 for the upper polygon and 7 for this one, are written out again in the
// calls in BuildFireflies and have to follow when a corner is added or removed here.
const Vec2 kLowerPolygon[] = {{0.0143f, -0.2894f}, {-0.0023f, -0.3405f}, {0.0278f, -0.4052f}, {0.1f, -0.4172f},
                              {0.1616f, -0.3811f}, {0.1526f, -0.3f},     {0.0744f, -0.2774f}};

// The dark layer: shadows, dark tree mask, both mists and the dark picture.
const int kDarkLayer[13] = {73, 72, 14, 19, 23, 25, 67, 65, 66, 60, 61, 62, 63};

// A text key travelling as event data to the step that shows it.
void* Key(const wchar_t* key)
{
    // The cast only fits the key into the untyped event data; kShowText reads it back as const.
    // The keys handed in are string literals, which last as long as the program, so a delayed step
    // can still read them.
    return const_cast<wchar_t*>(key);
}

// What a solved step shows on later visits.
constexpr sRestore kRestore[] = {
    {S::kBitRopePulledTight, kForest, 11, -1, -1, 0.0f},
    {S::kBitRopePulledTight, kForest, 52, -1, -1, 1.0f},
    {S::kBitBagSearchedOnce, kBag, 1109, -1, -1, 0.0f},
    {S::kBitBagSearchedOnce, kBag, 1110, -1, -1, 1.0f},
    {S::kBitBagSearchedTwice, kBag, 1113, -1, -1, 0.0f},
    {S::kBitBagSearchedTwice, kBag, 1114, -1, -1, 1.0f},
    {S::kBitBagSearchedThrice, kBag, 1117, -1, -1, 0.0f},
    {S::kBitBagSearchedThrice, kBag, 1118, -1, -1, 1.0f},
    {S::kBitBagSearchedThrice, kBag, 1120, -1, 0},
    {S::kBitBagSearchedThrice, kBag, S::kGoldenIngot, -1, 1, -1.0f, false, 499, 376},
    {S::kBitCartOut, kForest, kCartArea, -1, 0},
    {S::kBitCartOut, kForest, 33, -1, -1, 0.0f},
    {S::kBitCartOut, kForest, 58, -1, -1, 0.0f},
    {S::kBitCartOut, kForest, 28, -1, -1, 1.0f},
    {S::kBitCartOut, kForest, 32, -1, -1, 1.0f},
    {S::kBitCartOut, kForest, kCartFrontEntry, -1, 0},
    {S::kBitCartOut, kForest, kCoverEntry, -1, 1, -1.0f, false, 789, 500},
};

// One item may have several rows, since its picture can appear in the close-up and in the forest,
// next to its click area. The machete, for example, has picture 1104 on the cover, picture 32 in
// the forest and the area under its own id.
constexpr sPickUp kPickUps[] = {
    {S::kRopeItem, kBag, 1111},
    {S::kRopeItem, kBag, S::kRopeItem},
    {S::kGoldenIngot, kBag, 1115},
    {S::kGoldenIngot, kBag, S::kGoldenIngot},
    {S::kMacheteItem, kCover, 1104},
    {S::kMacheteItem, kForest, 32},
    {S::kMacheteItem, kCover, S::kMacheteItem},
    {S::kBarrelItem, kCover, 1099},
    {S::kBarrelItem, kForest, 27},
    {S::kBarrelItem, kCover, S::kBarrelItem},
    {S::kNetItem, kCover, 1105},
    {S::kNetItem, kCover, S::kNetItem},
    {S::kMazeStoneItem, kForest, 35},
    {S::kMazeStoneItem, kChest, 1122},
    {S::kMazeStoneItem, kChest, S::kMazeStoneItem},
};

// The pictures of the views, in drawing order between what the scene makes in code.
constexpr unsigned kLin = kPictureLinear;
constexpr unsigned kClear = kPictureClear;
// Two ways of starting unseen: clear pictures are brought in later through their alpha, by Fade,
// SetComponentAlpha or a restore row, while the hidden ones that the scene reveals are brought in
// with Show. Changing a flag here means changing the calls that reveal the picture.
constexpr unsigned kHidden = kPictureHidden;
// Repeating textures that scroll, filtered smoothly.
constexpr unsigned kScrolling = kPictureLinear | kPictureWrapped;

// The lit forest, the bag, the chest and the cart before and after it is pulled out.
constexpr sPicture kForestBack[] = {
    {7, L"bg_0.jpg", -128, 0, kHidden},
    {8, L"bg_1.jpg", 896, 0, kHidden},
    {9, L"bg_2.jpg", -128, 512, kHidden},
    {10, L"bg_3.jpg", 896, 512, kHidden},
    {38, L"bag_untied.png", 26, 340, kHidden},
    {35, L"chest_puzzle.png", 500, 519},
    {36, L"chest_lid.png", 500, 522},
    {37, L"chest_mask.png", 500, 508},
    {33, L"cart_in.png", 656, 421, kLin},
    {34, L"cart_in_mask.png", 560, 476},
    {28, L"cart_out.png", 659, 389, kClear},
    {32, L"cart_out_machete.png", 762, 493, kClear},
    {29, L"cart_out_coat_of_arms.png", 784, 465, kClear},
    {31, L"cart_out_cover_open_net.png", 669, 413, kClear},
    {30, L"cart_out_cover_open.png", 737, 448, kClear},
    {27, L"cart_out_barrel.png", 773, 457, kClear},
};
// A list of its own because its place in the drawing order lies between moss meshes that are made
// in code: seven of them come before it and moss 0 comes after it.
constexpr sPicture kMossMask[] = {
    {26, L"moss_mask.png", 30, -72},
    {78, L"zodod_0.png", 549, -5, kPictureHotspot, 0, S::kFigure0, -1, 558, 0, 600, 47},
};
// The ropes; the tight ones (52, 53) show once they are pulled.
constexpr sPicture kRopes[] = {
    {12, L"rope_loose_1.png", 592, 135},
    {11, L"rope_loose_0.png", 340, 53},
    {59, L"rope_suspenders.png", 545, -18},
    {52, L"rope_0.png", 279, 300, kScrolling | kClear},
    {53, L"rope_1.png", 577, 171, kScrolling | kClear},
    {54, L"rope_without_hook.png", 758, 170, kClear},
    {kRopeWithHook, L"rope_with_hook.png", 759, 58, kLin | kClear},
};
// The tight ropes: window, size and rotation (radians).
struct sTightRope {
    int id, width, height;
    float rotation;
};
// The angles are about 49 and -12 degrees. Both ropes use a repeating texture because PullCart
// slides it along the strip to make the rope seem to run.
constexpr sTightRope kTightRopes[] = {{52, 370, 10, 0.86f}, {53, 185, 10, -0.205f}};
// The rays start clear because RayFade brings them in one after the other. The wheel, the ring
// mask and the branches are filtered smoothly, being pictures that turn, slide or sway later.
constexpr sPicture kForestFront[] = {
    {58, L"rope_ring_mask.png", 771, 454, kLin},
    {56, L"rope_mask_0.png", 559, 139},
    {57, L"rope_mask_1.png", 753, 167},
    {kWheel, L"wheel.png", 264, 334, kLin},
    {50, L"wheel_shadow.png", 254, 328},
    {49, L"crystal_glow_3.png", 752, 510},
    {48, L"crystal_glow_2.png", 901, 401},
    {47, L"crystal_glow_1.png", 294, 280},
    {46, L"crystal_glow_0.png", 417, 120},
    {43, L"ray_1.png", -69, -75, kClear},
    {42, L"ray_0.png", -157, -116, kClear},
    {44, L"ray_2.png", -28, -254, kClear},
    {45, L"ray_3.png", 190, -128, kClear},
    {40, L"branch_LT.png", -241, -123, kLin},
    {39, L"branch_LC.png", -159, 172, kLin},
    {41, L"branch_RT.png", 241, -19, kLin},
    {79, L"zodod_1_f.png", 265, 490, kHidden},
    {80, L"zodod_1_h.png", 265, 490, kPictureHotspot, 0, S::kFigure1, -1, 283, 502, 314, 543},
};
// Drawn at four times their pictures' size.
constexpr int kQuadrupled[] = {49, 48, 46, 43, 42, 44, 45};
// The mists stretch over the whole width and drift opposite ways.
constexpr sPicture kMists[] = {
    {65, L"dark_mist_far.png", -128, 150, kScrolling},
    {66, L"dark_mist_near.png", -128, 380, kScrolling},
};
// Matched to kMists by index: the far mist gets 1600 and the near one -1700. The opposite signs
// make them drift apart, so a reordered kMists needs the same change here.
constexpr float kMistScroll[] = {1600.0f, -1700.0f};
// LightForest shows all four and lets the two glows fade away. A return to the lit forest shows
// only the bottle and its lid, as the glows belong to the moment of opening.
constexpr sPicture kBottle[] = {
    {74, L"bottle.png", 867, 474, kHidden},
    {kLid, L"bottle_lid.png", 899, 466, kLin | kHidden},
    {75, L"bottle_glow_hi.png", 797, 471, kHidden},
    {76, L"bottle_glow_lo.png", 864, 515, kHidden},
};
// The rope and the hook stay hidden until they are tied on: RopeAttached shows 1084, and
// HookAttached replaces it with 1085. MoveHook later shifts the hook from the place given here.
constexpr sPicture kCartFrontPictures[] = {
    {1082, L"zc1_bg.jpg", 0, 36},
    {1091, L"zc1_mist.png", 176, 136, kScrolling},
    {1083, L"zc1_fg.png", 0, 102},
    {1089, L"zc1_mist_static.png", 0, 71},
    {1084, L"zc1_rope.png", 568, 7, kHidden},
    {1085, L"zc1_hook.png", 517, -300, kLin | kHidden},
};
constexpr sPicture kCartFrontMasks[] = {
    {1090, L"zc1_ring_mask.png", 552, 151},
    {1092, L"zc1_top_mask.png", 380, 1},
};
// Drawn from the inside outwards: net, barrel and machete first, then the closed cover with its
// latches on top. The opened latches, the coat of arms and the open cover start clear and are
// faded in step by step once the emblem is used. Window 1091 also exists in the cart front, so it
// can only be told apart by its view.
constexpr sPicture kCoverPictures[] = {
    {1100, L"zc2_bg.png", 0, -64},
    {1091, L"zc1_mist.png", 176, 136, kScrolling},
    {1101, L"zc2_fg.png", 0, -188},
    {1105, L"zc2_net.png", 261, 50},
    {1099, L"zc2_barrel.png", 417, 111},
    {1104, L"zc2_machete.png", 363, 260},
    {1098, L"zc2_cover.png", 280, 85},
    {1097, L"zc2_cover_coat_of_arms.png", 464, 178, kClear},
    {1093, L"zc2_cover_latch_opened_L.png", 401, 211, kClear},
    {1094, L"zc2_cover_latch_opened_R.png", 526, 230, kClear},
    {1095, L"zc2_cover_latch_closed_L.png", 392, 240},
    {1096, L"zc2_cover_latch_closed_R.png", 517, 257},
    {1106, L"zc2_cover_open.png", 296, -13, kClear},
};
// Three pairs change places as the bag is searched: 1109 gives way to 1110, 1113 to 1114 and 1117
// to 1118. The ingot is drawn before flask 1113 and vase 1117 and so lies beneath them, and the
// tied bag 1111 comes last to cover the contents until the rope is taken.
constexpr sPicture kBagPictures[] = {
    {1108, L"zb_bg.jpg", 227, 34},
    {1112, L"zb_fg_jewels.png", 0, 178},
    {1114, L"zb_flask_2.png", 408, 269, kClear},
    {1115, L"zb_gold_ingot.png", 356, 252},
    {1113, L"zb_flask_1.png", 448, 220},
    {1109, L"zb_bracelet_1.png", 398, 356},
    {1110, L"zb_bracelet_2.png", 413, 312, kClear},
    {1117, L"zb_vase_1.png", 247, 255},
    {1118, L"zb_vase_2.png", 215, 260, kClear},
    {1116, L"zb_mask_mask.png", 324, 331},
    {1111, L"zb_fg_bag_tied.png", 0, 107},
};
// The maze stone comes right after the background, beneath the puzzle and the lid. It is therefore
// uncovered in two stages, first when lid 1128 fades and then when puzzle 1125 does. The stucco
// lies over the lid and fades along with it.
constexpr sPicture kChestPictures[] = {
    {1121, L"zc_bg.jpg", 0, 68},
    {1122, L"zc_maze_stone.png", 109, 182},
    {1125, L"zc_puzzle.png", -7, 151},
    {1126, L"zc_debris_0.png", 274, 184},
    {1127, L"zc_debris_1.png", 669, 240},
    {1123, L"zc_maze_stone_mask_0.png", 195, 81},
    {1124, L"zc_maze_stone_mask_1.png", 188, 312},
    {1129, L"zc_puzzle_unsolved.png", 388, 201},
    {1128, L"zc_lid.png", -11, 144},
    {1131, L"zc_stucco.png", 259, 133, kClear},
    {1130, L"zc_ray.png", 0, 62, kLin},
};

} // namespace

// Registers what doesn't depend on a particular visit: videos, restore rows, pick-ups and hints.
// The windows these tables name don't exist until Init has built them, so only ids are given here.
cScene6::cScene6() : cHandBuiltScene(6, L"data/Scene6/")
{
    OwnVideo(&m_wayVideo);
    OwnVideo(&m_cartVideo);
    SetFootstepSurface(kFootsteps);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetHintTable();
}

cScene6::~cScene6() = default;

// --- Building helpers ---

cWindow* cScene6::DarkLayerPicture(int id, const wchar_t* file, float px, float py, bool lit)
{
    // Both branches give the window the same id, so FadeOutDarkness can address the dark layer in
    // the same way whether the forest was already lit on entry or is lit during the visit.
    if (!lit)
        return AddPicture(kForest, {id, file, px, py});
    // Created all the same, without its picture: the dark layer once the forest is lit.
    cTexture* texture = FindTexture((GetFolder() + file).c_str());
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(GetGroupId(kForest)) : nullptr;
    if (w)
        w->Init(0, id, texture, pixelToWorldF(px, py), texture->GetWorldSize());
    return w;
}

// The events shared by the four forest areas that lead into close-ups. The click posts a private
// step rather than opening the view directly, which lets OnStep set the map marks along with it.
sHotlinkEvents cScene6::ZoomInto(int step) const
{
    return {.click = GetPrivateEvent(step), .hover = EVT_CURSOR_ZOOM, .itemTarget = true};
}

// The close-ups' drifting mist, window 1091 of view k.
void cScene6::ScrollMist(int k)
{
    // The cart front and the cover each have a window of this id, which is why the view has to be
    // given. Where the window is missing nothing happens.
    if (iGUIComponent* mist = Component(k, 1091)) {
        Sized(mist, 674, 386);
        ScrollForEver(mist, 2100.0f);
    }
}

void cScene6::Fade(int k, int id, float to, float seconds)
{
    FadeComponent(Component(k, id), -1.0f, to, seconds);
}

// --- Init ---

void cScene6::Init()
{
    // Starts the alternating dark-area texts afresh, so the first refusal of each visit is the
    // text ending in 0.
    m_podText = 0;
    // Both objects have to exist before the build methods run: BuildForest hands its moss meshes
    // to m_moss, and BuildFireflies fills the lists in m_fireflies.
    m_moss = &MakeForVisit<cScene6MossWave>();
    m_fireflies = &MakeForVisit<sFireflies>();
    // The files 333 to 345 are registered under their own numbers, and these are the ids that the
    // RestartSound calls further down use.
    for (int id = 333; id <= 345; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneSound(L"melody11.ogg", kMelody);
    LoadSceneTexts();
    for (const wchar_t* path :
         {L"data/Inventory/machete_dull_big.png", L"data/Inventory/gunpowder_barrel_big.png",
          L"data/Inventory/net_big.png", L"data/Inventory/rope_big.png", L"data/Inventory/golden_ingot_big.png",
          L"data/Inventory/maze_stone_part_1_big.png"})
        GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);

    // The forest's group has to come first: the methods for the close-ups also place their entry
    // areas in it, and the fireflies and dialogue videos are created in it too.
    AddSceneGroup(kForest);
    BuildForest();
    BuildFireflies();
    BuildCartFront();
    BuildCover();
    BuildBag();
    BuildChest();
    BuildForestAreas();
    BuildDialogueVideos();
}

// Windows are drawn in the order they are made, so lists and meshes alternate here. Seven moss
// meshes lie under the moss mask, moss 0 lies over it, the ropes follow, and moss 5 hangs in front
// of the ropes. The dark layer goes over the whole lit picture, and the bottle over the dark
// layer. Moving a call moves its pictures to the front or the back.
void cScene6::BuildForest()
{
    const bool lit = IsItemUsed(kCapturedFireflies);
    // The corners of the four quarters in reading order, the same as those of bg_0 to bg_3 in
    // kForestBack. Quarter 2, for example, starts at -128, 512, directly below quarter 0.
    static const int quarterX[4] = {-128, 896, -128, 896};
    static const int quarterY[4] = {0, 0, 512, 512};
    AddPictures(kForest, kForestBack);

    // id is the window, grid the number under which m_moss keeps the mesh. The two are
    // independent, but the grid number is what links a moss to its shadow further down.
    const struct {
        int id, grid;
        const wchar_t* file;
        float x, y;
    } moss[] = {
        {24, 8, L"moss_8.png", 909, 126}, {22, 7, L"moss_7.png", 828, 227}, {21, 6, L"moss_6.png", 800, 124},
        {18, 4, L"moss_4.png", 645, 45},  {17, 3, L"moss_3.png", 452, -62}, {16, 2, L"moss_2.png", 323, 54},
        {15, 1, L"moss_1.png", 202, 28},
    };
    for (const auto& m : moss)
        m_moss->Capture(m.grid, AddMeshPicture(kForest, m.id, m.file, m.x, m.y, kMossResolution));
    AddPictures(kForest, kMossMask);
    m_moss->Capture(0, AddMeshPicture(kForest, 13, L"moss_0.png", 265, -82, kMossResolution));
    AddPictures(kForest, kRopes);
    for (const sTightRope& r : kTightRopes)
        if (iGUIComponent* rope = Component(kForest, r.id)) {
            // The strip gets the length of the rope before it is turned: rope 52 becomes 370 by 10
            // pixels and is then rotated by 0.86 radians.
            Sized(rope, r.width, r.height);
            rope->SetRotation(r.rotation);
        }
    m_moss->Capture(5, AddMeshPicture(kForest, 20, L"moss_5.png", 739, 4, kMossResolution));
    AddPictures(kForest, kForestFront);
    // Has to run just once per build, straight after the pictures are made, because Times
    // multiplies the size it finds.
    for (int id : kQuadrupled)
        Times(Component(kForest, id), 4.0f);
    static const wchar_t* const dark4[4] = {L"dark_fg_0.jpg", L"dark_fg_1.jpg", L"dark_fg_2.jpg", L"dark_fg_3.jpg"};
    // Gives the windows 60 to 63, the last four entries of kDarkLayer.
    for (int i = 0; i < 4; ++i)
        DarkLayerPicture(60 + i, dark4[i], quarterX[i], quarterY[i], lit);
    AddPictures(kForest, kMists);
    for (int i = 0; i < 2; ++i)
        if (iGUIComponent* mist = Component(kForest, kMists[i].id)) {
            // 1280 pixels is the full width of the wide screen, from -128 to 1152, the same span
            // that LightForest covers.
            Sized(mist, 1280, 270);
            ScrollForEver(mist, kMistScroll[i]);
        }
    DarkLayerPicture(67, L"dark_tree_mask.png", 30, -241, lit);
    // Not part of kDarkLayer, so this glow keeps its alpha when the darkness fades.
    AddPicture(kForest, {64, L"cartwheel_glow.png", 696, 535});
    const struct {
        int id, grid;
        const wchar_t* file;
        float x, y;
    } shadows[] = {{25, 8, L"moss_8_shadow.png", 909, 126},
                   {23, 7, L"moss_7_shadow.png", 828, 227},
                   {19, 4, L"moss_4_shadow.png", 645, 45},
                   {14, 0, L"moss_0_shadow.png", 265, -82}};
    // The grid numbers 8, 7, 4 and 0 repeat those of the moss above, so each shadow is filed with
    // the moss that casts it. Unlike the windows from DarkLayerPicture, these keep their picture
    // even in a lit forest, where FadeOutDarkness sets their alpha to 0.
    for (const auto& s : shadows)
        m_moss->CaptureShadow(s.grid, AddMeshPicture(kForest, s.id, s.file, s.x, s.y, kMossResolution));
    AddPicture(kForest, {72, L"twig_shadow.png", 785, 279});
    // Smooth filtering is needed because this shadow sways. Its row in kSway has the same pivot,
    // period, phase and amplitude as branch 41, so the shadow stays with its branch.
    SetLinearFilter(DarkLayerPicture(73, L"branch_RT_shadow.png", 241, -19, lit));
    AddPictures(kForest, kBottle);
}

// Makes two kinds of firefly from one texture. Seven roam in their polygons from the start; those
// of the bottle are prepared here with a destination but stay hidden until ReleaseFireflies or
// RestoreFireflies uses it.
void cScene6::BuildFireflies()
{
    cTexture* texture = LoadSceneTexture(L"firefly1.png");
    const int group = GetGroupId(kForest);
    // Sets up one roaming firefly. Its polygon is filled corner by corner before it is placed, and
    // it is set moving only after the pace, the turning and the state are in place.
    auto roam = [&](CrystalFirefly& fly, int id, int i, const Vec2* polygon, int corners, float seconds) {
        fly.Reset().SetGroup(group).SetId(id).SetUserValue(i).CreateWindow(texture).SetScale(0.6f);
        for (int c = 0; c < corners; ++c)
            fly.AddPolygonPoint(polygon[c]);
        fly.PlaceRandomly()
            .SetTurnAngle(50)
            .SetTurnStep(10)
            .SetStepLength(30)
            .SetMoveDuration(seconds)
            .SetFixedOrientation(false)
            .SetPathPointCount(9)
            .SetUserValue(i);
        fly.SetState(CrystalFirefly::kRoaming);
        fly.Move();
    };
    // The ids run from 81 to 83 here and from 84 to 87 below. The paces differ a little, 2.2, 2.5
    // and 2.8 seconds for these three, so that neighbours don't turn at the same moment.
    for (int i = 0; i < 3; ++i)
        roam(m_fireflies->upper[i], 81 + i, i, kUpperPolygon, 6, 2.2f + 0.3f * static_cast<float>(i));
    for (int i = 0; i < 4; ++i)
        roam(m_fireflies->lower[i], 84 + i, i, kLowerPolygon, 7, 2.0f + 0.1f * static_cast<float>(i));

    // Sized once and never again, so the callbacks registered below keep pointing at them.
    m_fireflies->bottle.resize(kBottleFireflyCount);
    // p counts through all the clusters, q is the cluster and j the place within it. Firefly p = 9
    // is j = 1 of cluster q = 2: it gets a move duration of 0.64 seconds, a delay of 1.85 and the
    // user value 1.
    int p = 0;
    for (int q = 0; q < 10; ++q) {
        const sCluster& cluster = kClusters[q];
        for (int j = 0; j < cluster.count; ++j, ++p) {
            CrystalFirefly& fly = m_fireflies->bottle[static_cast<size_t>(p)];
            fly.Reset().SetGroup(group).SetId(kFirstBottleFireflyId + p).SetUserValue(j).CreateWindow(texture);
            fly.SetScale(0.6f);
            // For now the firefly is confined to a small circle in the bottle. The cluster's own
            // circle is only stored by SetTarget below, for the time after the release.
            fly.SetCirclePolygon(CrystalFirefly::kBottleX, CrystalFirefly::kBottleY, 20.0f);
            fly.PlaceRandomly()
                .SetTurnAngle(50)
                .SetTurnStep(10)
                .SetStepLength(9)
                .SetMoveDuration(0.6f + 0.02f * static_cast<float>(q))
                .SetFixedOrientation(false)
                .SetPathPointCount(9);
            fly.SetState(CrystalFirefly::kInBottle);
            fly.SetDelay(1.4f + 0.05f * static_cast<float>(p));
            fly.SetTarget(cluster.x, cluster.y, cluster.radius, cluster.sizeFactor);
            // Invisible while the lid is closed; both ways of getting the fireflies out of the
            // bottle make the window visible again.
            if (cWindow* w = fly.GetWindow())
                w->SetVisible(false);
        }
    }
}

void cScene6::BuildCartFront()
{
    // The entry belongs to the forest although the rest of the method fills the close-up. It
    // starts disabled because the forest is dark at first; kForestLit opens it, unless the cart is
    // already out.
    if (cHotlink* h = AddHotlinkPixelRect(kForest, kCartFrontEntry, 666, 434, 851, 603, ZoomInto(kOpenCartFront)))
        h->SetEnabled(false);
    AddSceneGroup(kCartFront);
    AddPictures(kCartFront, kCartFrontPictures);
    // The shown part stays centred where the whole picture was, in the middle of the frame.
    if (iGUIComponent* bg = Component(kCartFront, 1082))
        setWindowSourceRect(bg->AsWindow(), 0, 0, 674, 512);
    ScrollMist(kCartFront);
    Times(Component(kCartFront, 1089), 4.0f);
    // The area for tying things on. Its press goes to PressCartFront, which accepts the rope and
    // later the hook, and otherwise plays a dialogue or shows a text.
    if (cHotlink* h = AddHotlinkPixelRect(kCartFront, 1086, 347, 139, 788, 520,
                                          {.hover = EVT_CURSOR_ZOOM, .itemTarget = true})) {
        h->SetPressEvent(GetPrivateEvent(kCartFrontPress));
        SparkleOnComponent(kCartFront, 1086, 523, 334);
    }
    // This area and 1088 cover the same rectangle and take turns. RopeAttached enables this one
    // for the hook, HookAttached replaces it with 1088 for the pull, and PullRopeTight disables
    // that in the end.
    if (cHotlink* h = AddHotlinkPixelRect(kCartFront, 1087, 529, 43, 638, 138,
                                          {.hover = EVT_CURSOR_GEARS, .itemTarget = true})) {
        h->SetPressEvent(GetPrivateEvent(kHookOnRope));
        h->SetEnabled(false);
    }
    if (cHotlink* h = AddHotlinkPixelRect(kCartFront, 1088, 529, 43, 638, 138, {.hover = EVT_CURSOR_HAND})) {
        h->SetPressEvent(GetPrivateEvent(kPullTight));
        h->SetEnabled(false);
    }
    AddPictures(kCartFront, kCartFrontMasks);
    PostPopupFrame(kCartFront, 690, 590, 512, 324);
}

void cScene6::BuildCover()
{
    // Corners are given as x, y pairs and the count passed along is the number of corners, so
    // these twelve values make 6. The entry stays disabled until the cart has been pulled out.
    static const float entry[] = {749, 415, 674, 538, 689, 585, 846, 610, 896, 537, 884, 407};
    if (cHotlink* h = AddHotlinkRegion(kForest, kCoverEntry, entry, 6, ZoomInto(kOpenCover)))
        h->SetEnabled(false);
    AddSceneGroup(kCover);
    AddPictures(kCover, kCoverPictures);
    ScrollMist(kCover);
    static const float machete[] = {398, 265, 387, 328, 570, 382, 608, 305};
    if (AddHotlinkRegion(kCover, kMacheteItem, machete, 4,
                         {.click = GetPrivateEvent(kMachete), .hover = EVT_CURSOR_HAND}))
        SparkleOnComponent(kCover, kMacheteItem, 490, 309);
    // One outline serves three areas in turn: 1107 takes the emblem while the cover is closed, the
    // barrel's area opens with the cover, and the net's once the barrel is out. Only the first
    // starts enabled.
    static const float lid[] = {412, 119, 548, 109, 715, 163, 650, 297, 348, 252};
    if (AddHotlinkRegion(kCover, 1107, lid, 5,
                         {.click = GetPrivateEvent(kEmblem), .hover = EVT_CURSOR_GEARS, .itemTarget = true}))
        SparkleOnComponent(kCover, 1107, 528, 212);
    if (cHotlink* h = AddHotlinkRegion(kCover, kBarrelItem, lid, 5,
                                       {.click = GetPrivateEvent(kBarrel), .hover = EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    if (cHotlink* h = AddHotlinkRegion(kCover, kNetItem, lid, 5,
                                       {.click = GetPrivateEvent(kNet), .hover = EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    PostPopupFrame(kCover, 712, 606, 512, 324);
}

void cScene6::BuildBag()
{
    // The way into the bag, disabled until the forest is lit. It closes again for good when the
    // ingot has been taken.
    static const float entry[] = {29, 521, 23, 391, 78, 368, 120, 384, 139, 523, 100, 541};
    if (cHotlink* h = AddHotlinkRegion(kForest, kBagEntry, entry, 6, ZoomInto(kOpenBag)))
        h->SetEnabled(false);
    AddSceneGroup(kBag);
    AddPictures(kBag, kBagPictures);
    if (iGUIComponent* bg = Component(kBag, 1108)) {
        // Cut first, size second: the part shown is 525 by 574 pixels and is then stretched to 574
        // in width.
        SourceRect(bg->AsWindow(), 0, 0, 525, 574, 227, 34);
        Sized(bg, 574, 574);
    }
    static const float rope[] = {380, 117, 354, 256, 255, 365, 257, 605, 762, 605,
                                 756, 366, 722, 296, 658, 259, 652, 162, 569, 92};
    // The bag's areas open one after another: this one for the rope, then 1120 for the three
    // searches, then the ingot's. The latter two therefore start disabled.
    if (cHotlink* h = AddHotlinkRegion(kBag, kRopeItem, rope, 10, {.hover = EVT_CURSOR_HAND})) {
        h->SetPressEvent(GetPrivateEvent(kRope));
        SparkleOnComponent(kBag, kRopeItem, 511, 258);
    }
    static const float contents[] = {298, 334, 327, 463, 508, 524, 707, 442, 719, 366, 649, 295, 489, 275, 371, 296};
    if (cHotlink* h = AddHotlinkRegion(kBag, 1120, contents, 8, {.hover = EVT_CURSOR_HAND})) {
        h->SetPressEvent(GetPrivateEvent(kSearchBag));
        h->SetEnabled(false);
    }
    static const float ingot[] = {434, 301, 370, 344, 382, 388, 559, 463, 632, 404, 612, 346};
    if (cHotlink* h = AddHotlinkRegion(kBag, kGoldenIngot, ingot, 6, {.hover = EVT_CURSOR_HAND})) {
        h->SetPressEvent(GetPrivateEvent(kIngot));
        h->SetEnabled(false);
    }
    // Stays hidden while the bag is tied; ShowRopeTaken reveals it.
    AddPicture(kBag, {1119, L"zb_pendant.png", 636, 561, kHidden});
    PostPopupFrame(kBag, 542, 600, 512, 324);
}

// Three areas follow each other in this close-up: 1132 takes the stucco, 1133 leads to the puzzle
// once the lid is gone, and the maze stone's opens when the puzzle is solved. The first two share
// one rectangle, so their enabled states have to be switched together.
void cScene6::BuildChest()
{
    if (cHotlink* h = AddHotlinkPixelRect(kForest, kChestEntry, 498, 503, 653, 603, ZoomInto(kOpenChest)))
        h->SetEnabled(false);
    AddSceneGroup(kChest);
    AddPictures(kChest, kChestPictures);
    if (iGUIComponent* bg = Component(kChest, 1121))
        setWindowSourceRect(bg->AsWindow(), 195, 51, 828, 460);
    Times(Component(kChest, 1130), 4.0f);
    if (cHotlink* h = AddHotlinkPixelRect(kChest, 1132, 202, 127, 824, 524,
                                          {.hover = EVT_CURSOR_GEARS, .itemTarget = true})) {
        h->SetPressEvent(GetPrivateEvent(kStucco));
        SparkleOnComponent(kChest, 1132, 526, 251);
    }
    if (cHotlink* h = AddHotlinkPixelRect(kChest, 1133, 202, 127, 824, 524, {.hover = EVT_CURSOR_ZOOM})) {
        // Leaves for the puzzle's scene directly, without a private step. The result comes back
        // through cScene55::IsSolved, which Start asks on return.
        h->SetPressEvent(GotoSceneEvent(kChestPuzzleScene));
        h->SetEnabled(false);
    }
    if (cHotlink* h = AddHotlinkPixelRect(kChest, kMazeStoneItem, 200, 140, 617, 467, {.hover = EVT_CURSOR_HAND})) {
        h->SetPressEvent(GetPrivateEvent(kMazeStone));
        h->SetEnabled(false);
    }
    PostPopupFrame(kChest, 664, 438, 512, 324);
}

void cScene6::BuildForestAreas()
{
    static const float wayOn[] = {-127, 353, 99,  351, 121, 368, 158, 501, 185, 531, 224, 545,
                                  269,  399, 345, 336, 411, 230, 405, 9,   -126, 3};
    // Enabled from the beginning, even in the dark: the click then plays a dialogue, and only in
    // the lit forest does it lead onwards.
    AddHotlinkRegion(kForest, kWayOnArea, wayOn, 11, {.click = GetPrivateEvent(kWayOn), .hover = EVT_CURSOR_NORTH});
    static const float dark[] = {254, 534, 585, 28, 1124, 50, 1145, 600, 266, 601};
    // Covers much of the dark forest and takes the captured fireflies. It is switched off as soon
    // as they are used, since it would otherwise go on asking for them.
    AddHotlinkRegion(kForest, kDarkAreaHotlink, dark, 5,
                     {.click = GetPrivateEvent(kDarkArea), .hover = EVT_CURSOR_GEARS, .itemTarget = true});
    // The cart's first outline, 15 corners around rope, wheel and cart. HookAttached replaces it
    // with a narrower one once only pulling is left to do.
    static const float cart[] = {290, 417, 522, 91,  801, 155, 812, 420, 702, 410, 697, 251, 624, 246, 504, 442,
                                 484, 501, 419, 573, 342, 569, 339, 488, 317, 465, 278, 462, 290, 426};
    if (cHotlink* h = AddHotlinkRegion(kForest, kCartArea, cart, 15,
                                       {.click = GetPrivateEvent(kCart), .hover = EVT_CURSOR_GEARS,
                                        .itemTarget = true}))
        h->SetEnabled(false);
}

void cScene6::BuildDialogueVideos()
{
    // x = 2000 lies far beyond the right edge at 1152, so the video's own window stays out of
    // sight. The dialogue reaches the moving picture through the texture name, which is the name
    // given with the avatar event.
    const Vec2 offScreen = pixelToWorld(2000, 0);
    // asVideo is false once the dialogue can't come up any more: the way-on dialogue plays only in
    // the dark, and the cart dialogue only before the cart has been moved. Sound and video share
    // one id, by which the dialogue is played.
    const struct {
        cVideo* video;
        int id;
        const wchar_t* sound;
        const wchar_t* file;
        const wchar_t* texture;
        bool asVideo;
    } videos[] = {
        {&m_wayVideo, kWayDialogue, L"av_097.ogg", L"data/Scene6/av_097.ogv", L"av_097",
         !IsItemUsed(kCapturedFireflies)},
        {&m_cartVideo, kCartDialogue, L"av_099.ogg", L"data/Scene6/av_099.ogv", L"av_099", !GetBit(kBitCartOut)},
    };
    for (const auto& v : videos) {
        LoadSceneSound(v.sound, v.id);
        v.video->SetDefaults();
        v.video->SetGroup(GetGroupId(kForest)).SetId(v.id).SetFile(v.file);
        v.video->SetTextureName(v.texture).SetAlphaChannel(true).SetPosition(offScreen.x, offScreen.y);
        v.video->Create(v.asVideo);
        BindDialogueVideo(v.id, *v.video);
    }
}

// --- Start ---

void cScene6::Start()
{
    PostSceneStateChanged();
    const bool lit = IsItemUsed(kCapturedFireflies);
    PlaySceneSoundSet(lit ? kLitAmbience : kDarkAmbience);
    // The hidden figures can't be found in the dark; LightForest enables the same three windows.
    if (!lit)
        for (int id : {78, 80, 79})
            Enable(kForest, id, false);
    ShowSceneGroup(kForest);
    PostLocationMode(GotoSceneEvent(4));
    RestoreFromRecord();

    // The bit is set right away, so the introduction and its melody come up on the first visit
    // only.
    if (!GetBit(kBitVisited)) {
        SetBit(kBitVisited);
        Intro().PlayMelody(kMelody);
    }
    if (lit) {
        for (int id = 7; id <= 10; ++id)
            Show(kForest, id, true);
        // The instant form doesn't post kForestLit, so that step is posted separately at the end
        // of this branch to open the forest's areas.
        FadeOutDarkness(true);
        Enable(kForest, kDarkAreaHotlink, false);
        // Places the fireflies straight at their destinations, where ReleaseFireflies would let
        // them fly out of the bottle again.
        RestoreFireflies();
        Show(kForest, 74, true);
        Show(kForest, kLid, true);
        // The end position of the turn in LightForest, a quarter turn back about the same pivot at
        // 943, 510. Both places need the same pivot, or the lid would sit elsewhere on a later
        // visit.
        if (iGUIComponent* lid = Component(kForest, kLid))
            lid->SetRotationAboutPivot(-kPi / 2.0f, pixelToWorld(943, 510));
        PostStep(kForestLit);
    } else {
        // Mark 0 stands for the dark forest and is cleared by LightForest.
        SetMapInterest(0);
    }
    // The kit has applied the rows of the record bits and the taken pick-ups; what follows
    // hangs on objects used or found, and gives back no clicks a taken object took with it.
    if (IsTaken(kRopeItem))
        ShowRopeTaken();
    // Posted before kHookAttached below, and the order matters: the hook's step hides the loose
    // rope end and the area that this step brings in.
    if (IsItemUsed(kRopeItem))
        PostStep(kRopeAttached);
    if (IsTaken(kGoldenIngot))
        Enable(kForest, kBagEntry, false);
    if (IsItemUsed(kHook))
        PostStep(kHookAttached);
    if (GetBit(kBitRopePulledTight))
        if (iGUIComponent* rope = Component(kForest, kRopeWithHook))
            rope->SetPosition(pixelToWorldF(kPulledRopeX, kPulledRopeY));
    // Adds the way of the three pulls, 20 pixels each, to the pulled position set just above.
    // Without that position first, the rope would end up 20 pixels off.
    if (GetBit(kBitCartOut))
        if (iGUIComponent* rope = Component(kForest, kRopeWithHook))
            rope->SetPosition(*rope->GetPosition() + pixelSizeToWorld(0, 20) * 3.0f);
    // The end state of the chain that UseEmblem starts, set without fades. The emblem's area is
    // off, and the barrel can be clicked only if it is still there.
    if (IsItemUsed(kEmblemItem)) {
        for (int id : {1093, 1094, 1097, 1098})
            SetComponentAlpha(kCover, id, 0.0f);
        SetComponentAlpha(kCover, 1106, 1.0f);
        for (int id : {29, 31, 27})
            SetComponentAlpha(kForest, id, 1.0f);
        Enable(kCover, 1107, false);
        Enable(kCover, kBarrelItem, !IsTaken(kBarrelItem));
        SparkleOnComponent(kCover, kBarrelItem, 530, 236);
    }
    // The net shares its outline with the barrel, so it becomes clickable only after the barrel
    // has gone, and not again once taken itself.
    if (IsTaken(kBarrelItem)) {
        Enable(kCover, kNetItem, !IsTaken(kNetItem));
        SparkleOnComponent(kCover, kNetItem, 513, 218);
    }
    if (IsTaken(kNetItem))
        SetComponentAlpha(kForest, 30, 1.0f);
    // Has to follow the restore rows: the row for the pulled-out cart enables the cover's entry,
    // and this call shuts it again when machete and net are both found.
    CheckCoverEmptied();
    // Stucco used means the lid is gone, so it is hidden in the forest and in the close-up, and
    // the way to the puzzle is opened.
    if (IsItemUsed(kStuccoItem)) {
        Show(kForest, 36, false);
        Show(kChest, 1128, false);
        Enable(kChest, 1132, false);
        PostStep(kPuzzleReady);
    }
    if (cScene55::IsSolved()) {
        Show(kForest, 35, false);
        Enable(kChest, 1133, false);
        Show(kChest, 1129, false);
        // The first return from the solved puzzle: the close-up opens by itself, the puzzle fades
        // after 0.8 seconds and the stone can be taken after 1.2. The bit keeps this from playing
        // again; later visits go straight to the result.
        if (!GetBit(kBitChestOpened)) {
            RestartSound(345);
            SetBit(kBitChestOpened);
            PostStepNextFrame(kOpenChest);
            PostStep(kPuzzleFades, 0.8f);
            PostStep(kMazeStoneReady, 1.2f);
        } else {
            Show(kChest, 1125, false);
            PostStep(kMazeStoneReady);
        }
    }
    if (IsTaken(kMazeStoneItem))
        Enable(kForest, kChestEntry, false);
    // Starts the chain of rays, which keeps itself going from then on. A second start would set a
    // second chain running over the same rays.
    PostStep(kRayIn, randomFloat(1.0f, 3.0f), 0);
}

// --- Update ---

void cScene6::Update()
{
    // One clock reading is used for the branches, the moss and the glows, so things that belong
    // together, such as a branch and its shadow, are moved for the same moment.
    const float t = GameTime();
    SwayBranches(t);
    m_moss->Wave(t);
    PulseCrystalGlows(t);
    // Turns each firefly towards its flight once a frame. The bottle's list is included before the
    // release too, while its windows are still hidden.
    for (CrystalFirefly& fly : m_fireflies->upper)
        fly.FaceDirection();
    for (CrystalFirefly& fly : m_fireflies->lower)
        fly.FaceDirection();
    for (CrystalFirefly& fly : m_fireflies->bottle)
        fly.FaceDirection();
}


// --- Ambient motion ---

void cScene6::SwayBranches(float t)
{
    SwayComponents(kSway, t, [this](int view, int id) { return Component(view, id); });
}

void cScene6::PulseCrystalGlows(float t)
{
    for (const sGlow& g : kGlows)
        if (iGUIComponent* glow = Component(kForest, g.id)) {
            // Each bracket runs from 0 to 1, so u does too, and the alpha stays between 0.7 and 1.
            // At t = 0 both sines are 0, which gives u = 0.5 * 0.5 = 0.25 and an alpha of 0.775.
            // The value depends on the time alone, so no state has to be kept.
            const float u =
                (std::sin(2.0f * kPi * t / g.p1) * 0.5f + 0.5f) * (std::sin(2.0f * kPi * t / g.p2) * 0.5f + 0.5f);
            glow->SetAlpha(0.7f + u * (1.0f - 0.7f));
        }
}

// One link of an endless chain: fades one ray in or out, then posts the step for the next. All
// rays come in one by one, pause, go out one by one, pause again, and start over.
void cScene6::RayFade(bool in, int index)
{
    // The index comes from event data, so it is checked before it is used on kRays. Nothing is
    // posted in that case, which ends the chain.
    if (index < 0 || index >= kRayCount)
        return;
    iGUIComponent* ray = Component(kRays[index].k, kRays[index].id);
    // Fades from the present alpha, so a ray caught halfway doesn't jump. The peak lies between
    // 0.35 and 0.5, picked anew each time. If the ray is missing only the fade is left out; the
    // chain goes on below.
    if (cGUITransform* t = TransformOf(ray))
        t->Fade(ray->GetAlpha(), in ? randomFloat(0.7f, 1.0f) * 0.5f : 0.0f, 2.4f, -1, 113, 0.0f, false);
    const int self = in ? kRayIn : kRayOut;
    // The next ray starts 2.6 seconds after this one, 0.2 after its fade of 2.4 has ended. The
    // pauses after the last ray also count from the start of its fade, so a pause of 2 seconds
    // lets ray 0 begin while ray 4 is still changing.
    if (index + 1 < kRayCount)
        PostStep(self, 2.6f, index + 1);
    else if (in)
        PostStep(kRayOut, randomFloat(2.0f, 5.0f), 0);
    else
        PostStep(kRayIn, randomFloat(1.0f, 3.0f), 0);
}

void cScene6::ReleaseFireflies()
{
    for (CrystalFirefly& fly : m_fireflies->bottle) {
        if (cWindow* w = fly.GetWindow())
            w->SetVisible(true);
        // The user value is the firefly's place in its cluster, so a cluster of four leaves at 0,
        // 0.35, 0.7 and 1.05, while the clusters set off side by side.
        fly.Schedule(0, 0.35f * static_cast<float>(fly.GetUserValue()));
    }
}

// The result of a release on an earlier visit: the fireflies roam around their cluster's target at
// once. The circle of the bottle has to be replaced before they are placed, or they would turn up
// there.
void cScene6::RestoreFireflies()
{
    for (CrystalFirefly& fly : m_fireflies->bottle) {
        if (cWindow* w = fly.GetWindow())
            w->SetVisible(true);
        fly.SetState(CrystalFirefly::kRoaming);
        fly.SetCirclePolygon(fly.GetTargetX(), fly.GetTargetY(), fly.GetTargetRadius());
        fly.PlaceRandomly();
        fly.Move();
        // The factors come to 2, so a firefly of cluster 0 goes from 0.6 to 1.2 seconds a move:
        // slower among the trees than in the bottle.
        fly.SetMoveDuration(fly.GetMoveDuration() * 3.0f / 3.0f * 4.0f * 0.5f);
    }
}

// --- Events ---

void cScene6::OnBack()
{
    PostStep(kCoverBack, 0.5f);
    PostStep(kBagBack, 0.5f);
    PostStep(kChestBack, 0.5f);
}

// Accepts only the three matching pairs of area and object; false tells the caller that the object
// wasn't used. The rope and the hook aren't among them, because they are tied on by clicks,
// through TieOnHeld.
bool cScene6::OnItemUsed(int target, int item)
{
    if (target == kDarkArea && item == kCapturedFireflies)
        LightForest();
    else if (target == kEmblem && item == kEmblemItem)
        UseEmblem();
    else if (target == kStucco && item == kStuccoItem)
        UseStucco();
    else
        return false;
    return true;
}

// Carries out the private steps, whether posted by a click or by another step after a delay. The
// meaning of param depends on the step: a ray's index, the number of a pull, the part of the
// hook's motion. data is read only for the two figures and for kShowText, which report it when it
// is missing.
void cScene6::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kLightUp:
        // LightForest posts this step with 100, so the change of ambience comes at the moment the
        // darkness begins to fade.
        if (param == 100)
            PlaySceneSoundSet(kLitAmbience);
        FadeOutDarkness(false);
        break;
    case kFigure0:
    case kFigure1:
        if (!data) {
            ReportMissingData(__LINE__);
            break;
        }
        // data is the component of the figure that was found. The second figure also passes the
        // picture of window 79, since the one visible in the forest is a different picture of it.
        if (k == kFigure0)
            PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 5);
        else
            PostCollectibleFound(static_cast<iGUIComponent*>(data), FindTexture(L"data/Scene6/zodod_1_f.png"), 2);
        break;
    case kWayOn:
        if (IsItemUsed(kCapturedFireflies)) {
            PostEvent(GotoSceneEvent(kFireflyScene));
        } else {
            cNPCDialogs::Instance().Play(kWayDialogue);
            PostDialogAvatar(L"av_097", kWayDialogue);
        }
        break;
    case kDarkArea:
        // The two texts alternate: the first click shows the one ending in 0, the second the one
        // ending in 1, the third the first again.
        ShowComment(m_podText == 0 ? L"need_firefly_pod_0" : L"need_firefly_pod_1");
        m_podText = 1 - m_podText;
        break;
    case kCart:
        ClickCart();
        break;
    case kWheelWobble:
        if (cGUITransform* t = TransformOf(Component(kForest, kWheel)))
            t->Rotate(0.0f, 0.09f, 0.25f, -1, 106, 0.0f);
        break;
    case kPull:
        PullCart(param);
        break;
    case kCartOut:
        CartOut();
        break;
    case kRopeAttached:
        RopeAttached();
        break;
    case kHookAttached:
        HookAttached();
        break;
    case kForestLit:
        // Gives back what LightForest took away for the length of the change: the way on and the
        // HUD's share of the screen. Start posts this step too, for a forest that was lit earlier.
        Enable(kForest, kWayOnArea, true);
        PostEvent(EVT_HUD_IGNORE_RECTS_CLEAR);
        {
            // On a later visit the light comes back with the forest's state restored: an entry
            // whose work is done stays shut, or the cart front's area would cover the cover's.
            const bool cartOut = GetBit(kBitCartOut);
            const struct {
                int id, x, y;
                bool done;
            } entries[] = {{kCartArea, 391, 463, cartOut},
                           {kCartFrontEntry, 760, 521, cartOut},
                           {kBagEntry, 89, 439, IsTaken(kGoldenIngot)},
                           {kChestEntry, 563, 535, IsTaken(kMazeStoneItem)}};
            for (const auto& e : entries) {
                if (e.done)
                    continue;
                Enable(kForest, e.id, true);
                SparkleOnComponent(kForest, e.id, e.x, e.y);
            }
        }
        break;
    case kRayIn:
    case kRayOut:
        RayFade(k == kRayIn, param);
        break;
    case kOpenCartFront:
        OpenView(kCartFront, true);
        // The marks 4, 5 and 6 stand for machete, barrel and net in this order, and the TakeFrom
        // calls below clear them by the same numbers. They are set here, as the objects lie in the
        // cart, before the cover can be reached.
        for (int i = 0; i < 3; ++i) {
            static const int items[3] = {kMacheteItem, kBarrelItem, kNetItem};
            if (!IsItemFound(items[i]))
                SetMapInterest(4 + i);
        }
        break;
    case kOpenCover:
        OpenView(kCover, true);
        break;
    case kOpenBag:
        OpenView(kBag, false);
        // Each object is marked on its own: 1 for the rope and 2 for the ingot, so taking one
        // leaves the other's mark in place.
        if (!IsItemFound(kRopeItem))
            SetMapInterest(1);
        if (!IsItemFound(kGoldenIngot))
            SetMapInterest(2);
        break;
    case kOpenChest:
        OpenView(kChest, true);
        if (!IsItemFound(kMazeStoneItem))
            SetMapInterest(3);
        break;
    case kCartFrontPress:
        PressCartFront();
        break;
    case kHookOnRope:
        // TieOnHeld has to stand last, as it uses up the held hook when it succeeds. The text
        // comes only if the rope is on, the hook isn't, and the player isn't holding it.
        if (IsItemUsed(kRopeItem) && !IsItemUsed(kHook) && !TieOnHeld(true))
            PostStep(kShowText, 0.0f, -1, Key(L"need_hook_z"));
        break;
    case kPullTight:
        PullRopeTight();
        break;
    case kHookMotion:
        MoveHook(param);
        break;
    case kRopeRingReady:
        Enable(kCartFront, 1086, true);
        break;
    case kEmblem:
        ShowComment(L"need_coat_of_arms");
        break;
    case kMachete:
        TakeFrom(kCover, kMacheteItem, param, 4);
        // Names the machete because it may not yet count as found at this moment.
        CheckCoverEmptied(kMacheteItem);
        break;
    case kBarrel:
        // Net and barrel share one area: a barrel left clickable would be taken again with the net.
        TakeFrom(kCover, kBarrelItem, param, 5);
        Enable(kCover, kNetItem, true);
        SparkleOnComponent(kCover, kNetItem, 513, 218);
        break;
    case kNet:
        TakeFrom(kCover, kNetItem, param, 6);
        SetComponentAlpha(kForest, 30, 1.0f);
        CheckCoverEmptied(kNetItem);
        break;
    case kCoverBack:
        CloseWhenFound(kCover, {kMacheteItem, kBarrelItem, kNetItem});
        break;
    case kLatchLeft:
        // Each latch is a pair of pictures that change places, closed to opened, within a tenth of
        // a second.
        Fade(kCover, 1095, 0.0f, 0.1f);
        Fade(kCover, 1093, 1.0f, 0.1f);
        break;
    case kLatchRight:
        Fade(kCover, 1096, 0.0f, 0.1f);
        Fade(kCover, 1094, 1.0f, 0.1f);
        break;
    case kCoverOpens:
        // The closed cover and everything on it vanish almost at once, while the open cover takes
        // 0.3 seconds to appear. The forest's pictures are changed along with it, so they match
        // when the close-up is left.
        for (int id : {1093, 1094, 1097, 1098})
            Fade(kCover, id, 0.0f, 0.05f);
        Fade(kCover, 1106, 1.0f, 0.3f);
        SetComponentAlpha(kForest, 31, 1.0f);
        SetComponentAlpha(kForest, 27, 1.0f);
        Enable(kCover, kBarrelItem, true);
        SparkleOnComponent(kCover, kBarrelItem, 530, 236);
        break;
    case kRope:
        RestartSound(335);
        // Taking the rope disables its own area; the call after it opens the area for searching
        // the bag, which would otherwise stay out of reach.
        TakeFrom(kBag, kRopeItem, param, 1);
        ShowRopeTaken();
        break;
    case kSearchBag:
        SearchBag();
        break;
    case kIngot:
        TakeFrom(kBag, kGoldenIngot, param, 2);
        // The ingot is the last thing in the bag, so the way in closes.
        Enable(kForest, kBagEntry, false);
        break;
    case kBagBack:
        CloseWhenFound(kBag, {kGoldenIngot});
        break;
    case kStucco:
        ShowComment(L"need_stucco");
        break;
    case kLidFades:
        Fade(kChest, 1128, 0.0f, 0.7f);
        Fade(kChest, 1131, 0.0f, 0.6f);
        Fade(kForest, 36, 0.0f, 0.6f);
        // Half a second is a little less than the fades above take, so the puzzle can be clicked
        // while the last of the lid is disappearing.
        PostStep(kPuzzleReady, 0.5f);
        break;
    case kPuzzleReady:
        Enable(kChest, 1133, true);
        SparkleOnComponent(kChest, 1133, 526, 251);
        break;
    case kPuzzleFades:
        Fade(kChest, 1125, 0.0f, 0.5f);
        Fade(kForest, 35, 0.0f, 0.6f);
        break;
    case kMazeStoneReady:
        // Comes from Start only, once the puzzle in the other scene is solved.
        Enable(kChest, kMazeStoneItem, true);
        SparkleOnComponent(kChest, kMazeStoneItem, 368, 283);
        break;
    case kMazeStone:
        TakeFrom(kChest, kMazeStoneItem, param, 3);
        Enable(kForest, kChestEntry, false);
        break;
    case kChestBack:
        CloseWhenFound(kChest, {kMazeStoneItem});
        break;
    case kShowText:
        if (data)
            ShowComment(static_cast<const wchar_t*>(data));
        else
            ReportMissingData(__LINE__);
        break;
    default:
        break;
    }
}

// Opens a close-up in one of two ways, depending on what happens to an object held over the entry.
// The bag is the only view opened with false.
void cScene6::OpenView(int k, bool consumeDrop)
{
    if (consumeDrop) {
        OpenCloseUp(k);
        return;
    }
    // The bag opens over a held object without taking its drop: the object goes back.
    ZoomRequest request;
    request.groupId = GetGroupId(k);
    PostEvent(EVT_OPEN_ZOOM, 0.0f, -1, &request);
}

// The captured fireflies light the forest, in stages: the bottle appears and its lid swings open
// within a second, the fireflies leave, at 7 seconds the darkness starts to fade, and 2.8 seconds
// later kForestLit opens the forest's areas. Until then the way on is shut, so the player can't
// leave in the middle.
void cScene6::LightForest()
{
    RestartSound(333);
    MarkRevealed(kFireflyScene);
    ConsumeHeldItem();
    ClearMapInterest(0);
    // The lit background is shown now, still covered by the dark layer, so that it comes through
    // as that layer fades.
    for (int id : {7, 8, 9, 10, 74, 75, 76, kLid})
        Show(kForest, id, true);
    if (cGUITransform* t = TransformOf(Component(kForest, kLid)))
        t->RotateAboutPivot(pixelToWorld(943, 510), 0.0f, -kPi / 2.0f, 1.0f, -1, 103, 0.0f);
    Fade(kForest, 75, 0.0f, 3.5f);
    Fade(kForest, 76, 0.0f, 2.5f);
    Enable(kForest, kDarkAreaHotlink, false);
    ReleaseFireflies();
    // The rectangle spans the whole wide screen, 1280 by 768 pixels, and stays with the HUD until
    // kForestLit clears it.
    sSceneRect screen;
    PixelRectToWorld(screen, -128, 0, 1152, 768);
    HudRect ignore{screen.left, screen.top, screen.right, screen.bottom};
    PostEvent(EVT_HUD_IGNORE_RECT_ADD, 0.0f, -1, &ignore);
    PostStep(kLightUp, 7.0f, 100);
    Enable(kForest, kWayOnArea, false);
    Enable(kForest, kDarkAreaHotlink, false);
    for (int id : {78, 80, 79})
        Enable(kForest, id, true);
}

// Takes away the dark layer, either at once for a forest lit on an earlier visit or over 4 seconds
// during play.
void cScene6::FadeOutDarkness(bool instant)
{
    for (int id : kDarkLayer) {
        if (instant)
            SetComponentAlpha(kForest, id, 0.0f);
        else
            Fade(kForest, id, 0.0f, 4.0f);
    }
    // Posted before the 4 seconds are over, so the areas open while the last of the darkness is
    // still fading. The instant form leaves this to its caller.
    if (!instant)
        PostStep(kForestLit, 2.8f);
}

// The answer to a click with nothing fitting in hand: the wheel wobbles and the held object goes
// back. The text waits 0.3 seconds, just past the wobble's 0.25.
void cScene6::RefuseOnCart(const wchar_t* textKey)
{
    RestartSound(334);
    PostStep(kWheelWobble);
    ReturnHeldItem();
    PostStep(kShowText, 0.3f, -1, Key(textKey));
}

// Decides by what is already tied on. Without the hook it asks for the rope first and then for the
// hook; with both, an empty hand is needed, and the cart moves only if the rope was pulled tight
// in the close-up. Otherwise a text says what is still to be done.
void cScene6::ClickCart()
{
    const bool ropeUsed = IsItemUsed(kRopeItem);
    const bool hookUsed = IsItemUsed(kHook);
    if (!hookUsed) {
        if (!TieOnHeld(ropeUsed))
            RefuseOnCart(ropeUsed ? L"need_hook" : L"need_rope");
    } else if (ropeUsed && HeldItemId() < 0) {
        if (GetBit(kBitRopePulledTight)) {
            RestartSound(342);
            // Recorded at the first click, before the cart has moved, so leaving during the pulls
            // still counts as done. Both areas are switched off right away, which keeps a second
            // click from starting the pulls again.
            SetBit(kBitCartOut);
            Enable(kForest, kCartFrontEntry, false);
            Enable(kForest, kCartArea, false);
            // The pulls start at 0, 1.2 and 2.4 seconds and last 1 second each, so the last one
            // ends at 3.4 and the change of pictures at 3.6 follows a short rest.
            for (int pull = 0; pull < 3; ++pull)
                PostStep(kPull, 1.2f * static_cast<float>(pull), pull);
            PostStep(kCartOut, 3.6f);
        } else {
            RestartSound(334);
            PostStep(kWheelWobble);
            PostStep(kShowText, 0.3f, -1, Key(L"attach_hook_to_cart"));
        }
    }
}

// One of three equal pulls: a quarter turn of the wheel, a slide of the rope's texture and 20
// pixels of way for rope, cart and ring mask. Each starts from the present position and angle, so
// the one before must have ended; the spacing in ClickCart sees to that. Start repeats the rope's
// total way as three times the same 20 pixels.
void cScene6::PullCart(int)
{
    constexpr float seconds = 1.0f;
    constexpr int easing = 113;
    if (iGUIComponent* wheel = Component(kForest, kWheel))
        if (cGUITransform* t = wheel->GetTransform())
            t->Rotate(wheel->GetRotation(), wheel->GetRotation() + kPi / 2.0f, seconds, -1, easing, 0.0f);
    for (int id : {52, 53})
        if (cGUITransform* t = TransformOf(Component(kForest, id)))
            t->ScrollTexture({0.04f, 0.0f}, seconds, -1, easing, 0.0f);
    const Vec2 up = pixelSizeToWorld(0, 20);
    for (int id : {kRopeWithHook, 33, 58})
        if (iGUIComponent* w = Component(kForest, id))
            if (cGUITransform* t = w->GetTransform()) {
                const Vec2 from = *w->GetPosition();
                t->Move(from, from + up, seconds, -1, easing, false, 0.0f);
            }
}

// Changes the pictures of the cart inside for those of the cart outside and opens the way to its
// cover. The kRestore rows of kBitCartOut give the same result on a later visit.
void cScene6::CartOut()
{
    Fade(kForest, 33, 0.0f, 0.2f);
    Fade(kForest, 58, 0.0f, 0.1f);
    Fade(kForest, 28, 1.0f, 0.2f);
    Fade(kForest, 32, 1.0f, 0.2f);
    Enable(kForest, kCoverEntry, true);
    SparkleOnComponent(kForest, kCoverEntry, 789, 500);
}

// Shows the rope tied on, in the forest and in the cart front, and opens the area for the hook.
// Start uses the same step, so nothing here is faded and no sound is played.
void cScene6::RopeAttached()
{
    SetComponentAlpha(kForest, 12, 0.0f);
    SetComponentAlpha(kForest, 53, 1.0f);
    SetComponentAlpha(kForest, 54, 1.0f);
    Show(kCartFront, 1084, true);
    Enable(kCartFront, 1087, true);
    SparkleOnComponent(kCartFront, 1087, 584, 89);
}

// Replaces the rope without a hook by the one with it and leads on to pulling. It undoes parts of
// RopeAttached, so it has to run after that step when both are posted.
void cScene6::HookAttached()
{
    SetComponentAlpha(kForest, 54, 0.0f);
    SetComponentAlpha(kForest, kRopeWithHook, 1.0f);
    if (iGUIComponent* cart = Component(kForest, kCartArea)) {
        static const float rope[] = {288, 424, 374, 353, 445, 348, 498, 486, 474, 540,
                                     345, 577, 337, 571, 324, 487, 281, 457};
        // The old outline has to go first, or the nine new corners would be added to its fifteen.
        // The cursor changes to a hand because the cart is now there to be pulled.
        cart->ClearHitPolygon();
        for (int i = 0; i < 9; ++i)
            cart->AddHitPoint(pixelToWorldF(rope[2 * i], rope[2 * i + 1]), true);
        cart->SetHoverEvent(EVT_CURSOR_HAND);
    }
    Show(kCartFront, 1084, false);
    Show(kCartFront, 1085, true);
    // Rests for 1 second until kRopeRingReady enables it again.
    Enable(kCartFront, 1086, false);
    PostStep(kRopeRingReady, 1.0f);
    Enable(kCartFront, 1087, false);
    Enable(kCartFront, 1088, true);
    SparkleOnComponent(kCartFront, 1088, 582, 110);
}

// The close-up's counterpart to ClickCart, with the same order of rope and hook, but an empty or
// wrong hand gets a spoken dialogue. Once both are on, the text depends on whether the rope still
// has to be pulled tight.
void cScene6::PressCartFront()
{
    const bool ropeUsed = IsItemUsed(kRopeItem);
    const bool hookUsed = IsItemUsed(kHook);
    if (!hookUsed) {
        if (!TieOnHeld(ropeUsed)) {
            cNPCDialogs::Instance().Play(kCartDialogue);
            PostEvent(EVT_DIALOG_AVATAR, 0.0f, kCartDialogue, const_cast<wchar_t*>(L"av_099"));
        }
    } else if (ropeUsed) {
        const wchar_t* key = GetBit(kBitRopePulledTight) ? L"can_pull_cart_out" : L"attach_hook_to_cart_z";
        PostStep(kShowText, 0.0f, -1, Key(key));
    }
}

// The rope, or once it is tied on the hook, goes onto the cart when it is held: true then.
bool cScene6::TieOnHeld(bool ropeUsed)
{
    if (!IsHolding(ropeUsed ? kHook : kRopeItem))
        return false;
    // The visible change is left to the posted step, so that Start can repeat it without sound or
    // held object.
    RestartSound(ropeUsed ? 340 : 339);
    ConsumeHeldItem();
    PostStep(ropeUsed ? kHookAttached : kRopeAttached);
    return true;
}

// An object of close-up k taken: its click gone, its map mark cleared.
void cScene6::TakeFrom(int k, int item, int param, int mapMark)
{
    // The id of an item is also the id of its click area in the close-up, which is why item can be
    // passed to Enable.
    TakePickUp(item, param);
    ClearMapInterest(mapMark);
    Enable(k, item, false);
}

// The back button closes close-up k once nothing of it is left to take.
void cScene6::CloseWhenFound(int k, std::initializer_list<int> items)
{
    // The close event names no view, so without this test a finished close-up would shut whichever
    // other one is open.
    if (!IsViewOpen(k))
        return;
    for (int item : items)
        if (!IsItemFound(item))
            return;
    PostEvent(EVT_ZOOM_CLOSE);
}

// Pulls the hook down to the ring in two motions: the first runs from 0 to 0.8 seconds, the second
// from 0.8 to 1.9, and the close-up closes at 2.4. The forest behind it is changed at once and is
// ready by then.
void cScene6::PullRopeTight()
{
    RestartSound(341);
    SetBit(kBitRopePulledTight);
    Enable(kCartFront, 1088, false);
    PostStep(kHookMotion, 0.0f, 0);
    PostStep(kHookMotion, 0.8f, 1);
    if (iGUIComponent* rope = Component(kForest, kRopeWithHook))
        rope->SetPosition(pixelToWorldF(kPulledRopeX, kPulledRopeY));
    SetComponentAlpha(kForest, 11, 0.0f);
    SetComponentAlpha(kForest, 52, 1.0f);
    PostEvent(EVT_ZOOM_CLOSE, 2.4f);
}

void cScene6::MoveHook(int step)
{
    struct sStep {
        float seconds, dx, dy, degrees;
    };
    // Offsets are in pixels with y counting downwards. Together the two parts move the hook by
    // -19, 53 and turn it by 5 degrees: it swings too far first and then settles.
    static const sStep steps[2] = {{0.8f, 5, 77, 10}, {1.1f, -24, -24, -5}};
    if (step < 0 || step > 1)
        return;
    const sStep& s = steps[step];
    iGUIComponent* hook = Component(kCartFront, 1085);
    cGUITransform* t = TransformOf(hook);
    if (!t)
        return;
    // The offset is added in screen pixels and converted back, since world units have a different
    // scale. Starting from the present position means that the second part must not begin before
    // the first has ended.
    const Vec2 from = *hook->GetPosition();
    const Vec2 to = pixelPointToWorld(worldToScreen(from) + Vec2{s.dx, s.dy});
    t->Move(from, to, s.seconds, -1, 103, false, 0.0f);
    t->Rotate(hook->GetRotation(), hook->GetRotation() + degToRad(s.degrees), s.seconds, -1, 103, 0.0f);
}

// The coat of arms completes the cover: it appears at once, the left latch opens at 0.5 seconds,
// the right one at 1.2 and the cover itself at 1.8. The area is switched off at the start, and its
// outline is free for the barrel when the cover opens.
void cScene6::UseEmblem()
{
    RestartSound(343);
    ConsumeHeldItem();
    Fade(kCover, 1097, 1.0f, 0.1f);
    SetComponentAlpha(kForest, 29, 1.0f);
    Enable(kCover, 1107, false);
    PostStep(kLatchLeft, 0.5f);
    PostStep(kLatchRight, 1.2f);
    PostStep(kCoverOpens, 1.8f);
}

// The open bag, for the moment the rope is taken and for later visits alike: the pendant and the
// untied bag in the forest show, and the search area opens.
void cScene6::ShowRopeTaken()
{
    Show(kBag, 1119, true);
    Show(kForest, 38, true);
    // Searched three times, the bag has nothing more to show here.
    Enable(kBag, 1120, !GetBit(kBitBagSearchedThrice));
    SparkleOnComponent(kBag, 1120, 476, 381);
}

// The cover's close-up stays reachable until both the machete and the net are out of it; the
// object just taken counts as out whether or not the bag has marked it found yet.
void cScene6::CheckCoverEmptied(int justTaken)
{
    // The barrel needn't be asked about, because the net's area is enabled only after the barrel
    // has been taken.
    const bool machete = justTaken == kMacheteItem || IsItemFound(kMacheteItem);
    const bool net = justTaken == kNetItem || IsItemFound(kNetItem);
    if (machete && net)
        Enable(kForest, kCoverEntry, false);
}

// Each click does one of three searches, in a fixed order read from the record bits, so a search
// begun on one visit continues on the next. The third closes the search area and opens the
// ingot's.
void cScene6::SearchBag()
{
    if (!GetBit(kBitBagSearchedOnce)) {
        SetBit(kBitBagSearchedOnce);
        RestartSound(336);
        Fade(kBag, 1109, 0.0f, 0.1f);
        Fade(kBag, 1110, 1.0f, 0.1f);
    } else if (!GetBit(kBitBagSearchedTwice)) {
        SetBit(kBitBagSearchedTwice);
        RestartSound(337);
        Fade(kBag, 1113, 0.0f, 0.1f);
        Fade(kBag, 1114, 1.0f, 0.1f);
    } else if (!GetBit(kBitBagSearchedThrice)) {
        RestartSound(338);
        SetBit(kBitBagSearchedThrice);
        Enable(kBag, 1120, false);
        Enable(kBag, kGoldenIngot, true);
        SparkleOnComponent(kBag, kGoldenIngot, 499, 376);
        Fade(kBag, 1117, 0.0f, 0.1f);
        Fade(kBag, 1118, 1.0f, 0.1f);
    }
}

void cScene6::UseStucco()
{
    RestartSound(344);
    ConsumeHeldItem();
    // The stucco shows fully after 0.3 seconds and stays until 0.8, when kLidFades takes it away
    // together with the lid.
    Fade(kChest, 1131, 1.0f, 0.3f);
    Enable(kChest, 1132, false);
    PostStep(kLidFades, 0.8f);
}

// --- Hints ---

void cScene6::SetHintTable()
{
    // These closures look at the record when they are called, not when the table is made, so the
    // table can be set up once in the constructor and still follow the game.
    auto found = [this](int id) { return IsItemFound(id); };
    auto used = [this](int id) { return IsItemUsed(id); };
    auto bit = [this](int b) { return GetBit(b); };
    using R = sHintReply;
    const R none = R::None();
    // A search of the bag keeps its arrow until the player searches.
    auto keptAt = [](int x, int y) {
        // Wraps the position in a function, so it is converted only when the hint is asked for. x
        // and y are captured by value, since the arguments are gone by then.
        return [x, y] {
            const Vec2 p = pixelToWorld(x, y);
            return R::Keep(p.x, p.y);
        };
    };
    // The rows of a view are written to be read from the top, each relying on those above having
    // failed: the second forest row asks only for unused fireflies, because missing ones were
    // caught by the first. With the fireflies used, rope and ingot found and the rope not yet tied
    // on, the fourth row answers with 600, 305. A row with nullptr has no condition and closes its
    // view's list; none stands where nothing can be done in that view yet.
    SetHints({
        {kForest, [=] { return !found(kCapturedFireflies); }, none},
        {kForest, [=] { return !used(kCapturedFireflies); }, R::Pixel(547, 253)},
        {kForest, [=] { return !found(kRopeItem) || !found(kGoldenIngot); }, R::Pixel(89, 439)},
        {kForest, [=] { return !used(kRopeItem); }, R::Pixel(600, 305)},
        {kForest, [=] { return found(kHook) && !used(kHook); }, R::Pixel(766, 393)},
        {kForest, [=] { return used(kHook) && !bit(kBitRopePulledTight); }, R::Pixel(760, 521)},
        {kForest, [=] { return bit(kBitRopePulledTight) && !bit(kBitCartOut); }, R::Pixel(391, 463)},
        {kForest, [=] { return bit(kBitCartOut) && found(kEmblemItem) && !found(kNetItem); }, R::Pixel(789, 501)},
        {kForest, [=] { return !found(kStuccoItem) || found(kMazeStoneItem); }, none},
        {kForest, nullptr, R::Pixel(563, 535)},
        {kCartFront, [=] { return found(kRopeItem) && !used(kRopeItem); }, R::Pixel(550, 244)},
        {kCartFront, [=] { return used(kRopeItem) && found(kHook) && !used(kHook); }, R::Pixel(584, 89)},
        {kCartFront, [=] { return used(kHook) && !bit(kBitRopePulledTight); }, R::Pixel(565, 106)},
        {kCover, [=] { return !found(kMacheteItem); }, R::Pixel(490, 309)},
        {kCover, [=] { return !found(kEmblemItem); }, none},
        {kCover, [=] { return !used(kEmblemItem); }, R::Pixel(528, 212)},
        {kCover, [=] { return !found(kBarrelItem); }, R::Pixel(530, 236)},
        {kCover, [=] { return !found(kNetItem); }, R::Pixel(513, 218)},
        {kBag, [=] { return !found(kRopeItem); }, R::Pixel(511, 258)},
        {kBag, [=] { return !bit(kBitBagSearchedOnce); }, {}, keptAt(525, 412)},
        {kBag, [=] { return !bit(kBitBagSearchedTwice); }, {}, keptAt(526, 356)},
        {kBag, [=] { return !bit(kBitBagSearchedThrice); }, {}, keptAt(408, 365)},
        {kBag, [=] { return found(kGoldenIngot); }, none},
        {kBag, nullptr, R::Pixel(499, 376)},
        {kChest, [=] { return !found(kStuccoItem); }, none},
        {kChest, [=] { return !used(kStuccoItem) || !cScene55::IsSolved(); }, R::Pixel(526, 251)},
        {kChest, nullptr, R::Pixel(368, 283)},
    });
}
