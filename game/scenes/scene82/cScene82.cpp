/*
 * Runs a snowy location with two close-ups, a lamp and a wheel, and the item puzzles that join
 * them. Tables describe the pictures, click areas and motion; Init builds the views from them,
 * Start brings them to the state reached on earlier visits, and Update animates them by the scene
 * clock. Clicks and timed actions arrive as step numbers in OnStep, which may post further steps
 * with a delay, while an item used on a spot goes to OnItemUsed. Progress is kept in item states
 * and scene bits, so lasting changes exist twice: as animated steps, and as end states in
 * RestoreLamp, RestoreWheel and OpenGate(true). Change both together.
 */
#include "game/scenes/scene82/cScene82.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/Pulse.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/sPolygonEmitterRow.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenes/scene81/cScene81.h"
#include "game/scenekit/sRenderStates.h"

#include <cmath>
#include <iterator>
#include <span>
#include <string>

using S = cScene82;

namespace {

constexpr float kPi = 3.14159265f;

constexpr unsigned kLin = kPictureLinear;

// Hidden rows are states that code reveals later: the open gate halves, the open chest, the
// gnome's body and the second picture of a bird. The hotspot rows add a click step, a cursor and a
// click box in scene pixels; 833, 444, 893, 509 is a box 60 wide and 65 high.
constexpr sPicture kLocationPictures[] = {
    {9, L"sky.jpg", 645, 0, kLin},
    {10, L"clouds.png", 645, 0, kLin | kPictureWrapped},
    {5, L"bg_0.png", -128, 0},
    {6, L"bg_1.png", 896, 0},
    {7, L"bg_2.jpg", -128, 512},
    {8, L"bg_3.jpg", 896, 512},
    {S::kGateOpenL, L"gate_open_L.png", 250, 60, kPictureHidden},
    {S::kGateOpenR, L"gate_open_R.png", 340, 60, kPictureHidden},
    {S::kGateClosed, L"gate_closed.png", 260, 68},
    {12, L"gate_mask.png", 240, 200},
    {S::kChestOpen, L"chest_open.png", 560, 230, kPictureHidden},
    {33, L"lamp_1.png", 840, 110, kLin},
    {32, L"lamp_1_glow.png", 808, 94, kLin},
    {31, L"lamp_0.png", 880, 0, kLin},
    {30, L"lamp_0_glow.png", 832, -32, kLin},
    {15, L"plant_b0.png", 360, 380, kLin},
    {16, L"plant_b1.png", 680, 410, kLin},
    {17, L"plant_b2.png", 800, 360, kLin},
    {18, L"plant_b3.png", 40, 620, kLin},
    {19, L"plant_b4.png", 760, 570, kLin},
    {20, L"plant_b5.png", 0, 640, kLin},
    {21, L"plant_g.png", 1060, 560, kLin},
    {22, L"plant_m0.png", 500, 360, kLin},
    {23, L"plant_m1.png", 190, 640, kLin},
    {24, L"plant_m2.png", 1000, 640, kLin},
    {25, L"plant_y0.png", 740, 340, kLin},
    {26, L"plant_y1.png", 820, 480, kLin},
    {27, L"plant_y2.png", -80, 540, kLin},
    {28, L"plant_y3.png", 400, 640, kLin},
    {34, L"light_house.png", 60, 200, kLin},
    {35, L"light_stall.png", 640, 300, kLin},
    {S::kGnomeBody, L"gnome_body.png", 350, 380, kPictureHidden},
    {36, L"lamp_mask.png", 380, 420},
    {37, L"lamp_plant.png", 300, 440, kLin},
    {39, L"zodod_1_f.png", 833, 444, kPictureHotspot, 0, S::kFigure1Click, EVT_CURSOR_HAND, 833, 444, 893, 509},
    {40, L"zodod_2_f.png", 275, 368, kPictureHidden},
    {41, L"zodod_2_h.png", 275, 368, kPictureHotspot, 0, S::kFigure2Click, EVT_CURSOR_HAND, 275, 368, 310, 415},
    {42, L"zodod_3_f.png", 40, 500, kPictureHotspot, 0, S::kFigure3Click, EVT_CURSOR_HAND, 40, 500, 82, 564},
    {44, L"bird_R.png", 197, 160, kLin},
    {43, L"bird_L.png", 197, 160, kLin | kPictureHidden},
    {45, L"bird_L.png", 152, 476, kLin},
    {46, L"bird_R.png", 152, 476, kLin | kPictureHidden},
    {S::kBlanketPicture, L"blanket.png", 870, 505},
};

// The blanket's click area is a component apart from its picture, kBlanketPicture, so taking the
// blanket has to deal with both. The box runs from 882, 512 to 994, 593, and the closing pair 935,
// 549 is a point inside it that the blanket's hint row uses too.
constexpr sHotspot kBlanketSpot[] = {
    {S::kBlanket, 882, 512, 994, 593, S::kBlanketClick, EVT_CURSOR_HAND, false, 0, 935, 549},
};

// Kept apart from the blanket's row because Init adds it later, after the lamp close-up is built.
// BuildLocationSpots gives kExit85Spot the same box, and the two take turns: this one is disabled
// once the ladder is down and the exit is enabled in its place.
constexpr sHotspot kWheelZoomSpot[] = {
    {S::kWheelSpot, 802, 0, 1152, 333, S::kWheelZoomClick, EVT_CURSOR_ZOOM, true, 0, 980, 196},
};

// Polygons are flat x, y lists in scene pixels, so callers pass half the array size as the number
// of points: 22 floats here make 11 corners. An odd number of values would drop the last one
// unnoticed.
constexpr float kLampSpotPolygon[] = {422, 222, 461, 234, 471, 246, 478, 261, 496, 269, 503, 276,
                                      510, 296, 639, 291, 639, 68,  434, 68,  427, 183};
constexpr float kGatePolygon[] = {424, 68, 424, 225, 374, 236, 358, 259, 321, 268, 293, 263, 265, 175, 260, 68};
constexpr float kGnomePolygon[] = {417, 235, 383, 245, 375, 261, 330, 279, 339, 406, 367, 513,
                                   505, 518, 524, 449, 574, 412, 570, 370, 469, 312, 440, 242};

constexpr sPicture kLampPictures[] = {
    {1052, L"zc_light_back.png", 658, 152},
    {1051, L"zc_light_ambient.png", 1, 20, kLin},
    {1055, L"zc_pot_0.png", 321, 46, kLin},
    {1056, L"zc_pot_1.png", 384, 22, kLin},
    {1057, L"zc_pot_2.png", 504, 60, kLin},
    {1058, L"zc_pot_3.png", 642, 77, kLin},
};
// The lamp's pictures are split over several tables so that BuildLampCloseUp can add the canopy
// mesh before this group and the sparkle emitter after it. Joining the tables would change the
// order in which the components are added.
constexpr sPicture kLampForeground[] = {
    {1059, L"zc_fg_0.png", -10, -80},
    {1060, L"zc_fg_1.png", 371, 48},
    {1061, L"zc_fg_2.png", 650, 48},
    {1062, L"zc_fg_3.png", 0, 190},
};
// kRods and kRodsFlashPicture use one file at one position. The second starts clear and is
// additive, so the kRodsFlash step can lay a flash over the rods just by fading it from 1 to 0.
constexpr sPicture kLampFront[] = {
    {S::kRods, L"zc_rods.png", 495, 313, kLin},
    {S::kRodsFlashPicture, L"zc_rods.png", 495, 313, kLin | kPictureAdditive | kPictureClear},
    {1071, L"zc_rod_mask.png", 468, 347},
    {S::kFigurineIn, L"zc_bird_inserted.png", 459, 346, kPictureHidden},
    {S::kLidClosed, L"zc_lid_closed.png", 180, 244},
    {S::kLidOpen, L"zc_lid_open.png", 151, 127, kPictureHidden},
    {S::kLeverPicture, L"zc_lever.png", 286, 256, kPictureHidden},
    {S::kLeverGlow, L"zc_lever_glow.png", 220, 161, kPictureHidden},
    {1074, L"zc_lamp_handle.png", 165, 297},
    {1073, L"zc_lamp_glow.png", 1, 321, kPictureAdditive},
    {1072, L"zc_lamp_fire_glow.png", 163, 418, kLin},
    {S::kShovelPicture, L"zc_shovel.png", 517, 283},
};
constexpr float kShovelPolygon[] = {596, 269, 557, 355, 619, 547, 729, 526, 698, 345, 632, 277};
// This area overlaps kShovelPolygon: the point 600, 400, for example, lies in both. That is why
// hovering the shovel is tracked in m_hoveredPickUp and makes the slot hold back its own answer.
constexpr float kSlotPolygon[] = {377, 590, 659, 522, 665, 308, 577, 245, 239, 274, 202, 320, 197, 528};
constexpr sHotspot kLeverSpot[] = {
    {S::kLever, 300, 251, 426, 393, S::kLeverClick, EVT_CURSOR_HAND},
};

constexpr sPicture kWheelPictures[] = {
    {1079, L"zb_bg.jpg", 212, 23, kLin},
};
constexpr sPicture kWheelMiddle[] = {
    {1088, L"zb_bird_R.png", 218, 309},
    {1087, L"zb_bird_L.png", 248, 309, kPictureHidden},
    {1086, L"zb_light.png", 563, 109},
    {1084, L"zb_plant_L.png", 204, 498, kLin},
    {1085, L"zb_plant_R.png", 689, 402, kLin},
    {1089, L"zb_plant_blue_0.png", 667, 503, kLin},
    {1090, L"zb_plant_blue_1.png", 664, 488, kLin},
    {1091, L"zb_wheel_belt.png", 339, 285},
};
constexpr sPicture kWheelFront[] = {
    {1094, L"zb_ladder_out_mask.png", 443, 428},
    {S::kLadderIn, L"zb_ladder_in.png", 504, 309, kPictureHidden},
    {1095, L"zb_ladder_in_mask.png", 437, 508},
};
// These areas overlap almost completely, so at most one is enabled at a time. The ladder spot
// comes first, the wheel takes over once the rope ladder is used, and kWayTo85 follows when the
// ladder is down. Leaving two enabled would make them compete for the same click.
constexpr sHotspot kWheelSpots[] = {
    {S::kLadderSpot, 211, 38, 813, 625, S::kLadderSpotClick, EVT_CURSOR_GEARS, true, 0, 564, 522},
    {S::kWheelHotspot, 326, 264, 478, 493, S::kWheelClick, EVT_CURSOR_HAND},
    {S::kWayTo85, 224, 38, 801, 617, -1, EVT_CURSOR_NORTH},
};

constexpr const wchar_t* kSparkleTexture = L"data/UI/tolv_sparkle.png";
constexpr const wchar_t* kMoteTexture = L"data/UI/tolv_ho_microparticle.png";

// A polygon emitter: spawn points (logical pixels), texture, then the record's ranges; the
// velocity pairs are x (min, max) and y (min, max), as the record keeps them.
constexpr Vec2 kLampSparklePoints[] = {
    {121, 68},  {120, 152}, {131, 186}, {128, 204}, {133, 235}, {141, 483}, {151, 264}, {154, 156}, {160, 336},
    {174, 283}, {196, 90},  {268, 64},  {289, 80},  {302, 71},  {312, 83},  {311, 157}, {332, 81},  {407, 61},
    {434, 73},  {481, 61},  {502, 74},  {599, 60},  {605, 55},  {773, 54},  {783, 207}, {800, 238}, {798, 161},
    {807, 128}, {807, 75},  {825, 58},  {835, 59},  {852, 85},  {850, 182}, {861, 94},  {874, 90},  {891, 103},
    {893, 120}, {895, 167}, {903, 117}, {900, 80},  {877, 56},  {135, 57}};
constexpr Vec2 kLampMotePoints[] = {{114, 48}, {873, 45}, {911, 428}, {111, 415}};
constexpr Vec2 kWheelMotePoints[] = {{259, 26}, {256, 121}, {310, 338}, {410, 554}, {728, 616}, {815, 619}, {813, 25}};

const sPolygonEmitterRow kLampSparkleRow{S::kLampSparkles, kLampSparklePoints, kSparkleTexture,
                                         {0.8f, 2.0f}, {0.005f, 0.007f}, {0.009f, 0.011f}, {0, 0}, {0, 0}, {0.2f, 0.2f},
                                         0.0f, 150, 0, {0, 155}, {0, 155}, {0, 255}, 1.0f, true};
const sPolygonEmitterRow kLampMoteRow{S::kLampMotes, kLampMotePoints, kMoteTexture,
                                      {5.7f, 6.3f}, {0.003f, 0.02f}, {0.003f, 0.02f}, {1.0f / 150.0f, 1.0f / 60.0f},
                                      {-0.05f, -1.0f / 60.0f}, {0.2f, 0.4f}, 1.0f, 30, 70, {100, 255}, {100, 255},
                                      {100, 255}};
const sPolygonEmitterRow kWheelMoteRow{S::kWheelMotes, kWheelMotePoints, kMoteTexture,
                                       {1.9f, 2.1f}, {0.003f, 0.02f}, {0.003f, 0.02f}, {-0.09f, -0.04f}, {-0.12f, -0.08f},
                                       {0.2f, 0.4f}, 1.0f, 130, 70, {100, 255}, {100, 255}, {100, 255}};

// The vine wave's periods (A, B) of grids 0 and 1.
constexpr float kVinePeriods[2][2] = {{3.0f, 2.05f}, {3.1f, 2.1f}};

// Glows and lights drawn larger than their pictures (soft, low-resolution art).
struct sEnlarged {
    int view, id;
    float factor;
};
constexpr sEnlarged kEnlarged[] = {
    {S::kLocation, 32, 2.0f}, {S::kLocation, 30, 4.0f}, {S::kLocation, 34, 4.0f}, {S::kLocation, 35, 4.0f},
    {S::kLamp, 1051, 4.0f},   {S::kLamp, 1064, 4.0f},   {S::kLamp, 1073, 4.0f},   {S::kLamp, 1072, 4.0f},
};

// After the view and id, each row gives a pivot in scene pixels, which may lie outside the picture
// or even above the screen, as with 1034, -10. A lamp and its glow (31 and 30, 33 and 32) carry
// identical values; change them as a pair or the glow drifts off its lamp.
constexpr sSwayRow kSways[] = {
    {S::kLocation, 15, 500, 433, 1.0f, 0.0f, 0.9f},  {S::kLocation, 16, 830, 466, 1.1f, 0.1f, 0.9f},
    {S::kLocation, 17, 953, 415, 1.2f, 0.2f, 0.9f},  {S::kLocation, 18, 178, 696, 1.1f, 0.4f, 0.7f},
    {S::kLocation, 19, 907, 637, 1.0f, 0.7f, 0.2f},  {S::kLocation, 20, 130, 900, 2.1f, 0.9f, 0.3f},
    {S::kLocation, 25, 893, 412, 1.0f, 0.8f, 0.6f},  {S::kLocation, 26, 969, 547, 1.0f, 0.9f, 0.3f},
    {S::kLocation, 27, 55, 609, 1.2f, 0.0f, 0.4f},   {S::kLocation, 28, 549, 744, 1.5f, 0.4f, 0.4f},
    {S::kLocation, 22, 659, 421, 2.5f, 0.0f, 0.6f},  {S::kLocation, 23, 330, 880, 2.8f, 0.3f, 0.4f},
    {S::kLocation, 24, 1225, 900, 2.4f, 0.1f, 0.5f}, {S::kLocation, 21, 1300, 690, 2.4f, 0.4f, 0.3f},
    {S::kLocation, 31, 1034, -10, 2.4f, 0.0f, 0.7f}, {S::kLocation, 30, 1034, -10, 2.4f, 0.0f, 0.7f},
    {S::kLocation, 33, 981, 119, 2.3f, 0.1f, 0.8f},  {S::kLocation, 32, 981, 119, 2.3f, 0.1f, 0.8f},
    {S::kLocation, 37, 445, 502, 2.2f, 0.9f, 0.8f},  {S::kLamp, 1055, 511, 0, 1.9f, 0.0f, 0.5f},
    {S::kLamp, 1056, 585, 0, 1.7f, 0.2f, 0.3f},      {S::kLamp, 1057, 679, 0, 1.8f, 0.6f, 0.4f},
    {S::kLamp, 1058, 827, 0, 1.85f, 0.9f, 0.5f},     {S::kWheel, 1084, 317, 643, 2.0f, 0.0f, 0.4f},
    {S::kWheel, 1085, 971, 649, 2.0f, 0.1f, 0.4f},   {S::kWheel, 1089, 830, 642, 1.4f, 0.0f, 0.4f},
    {S::kWheel, 1090, 855, 638, 1.4f, -0.2f, 0.4f},
};

// Update sets alpha to Pulse * depth + (1 - depth), so depth is how far the picture dims from
// full. With depth 0.4, a pulse of 0 gives 0.6 and a pulse of 1 gives 1.0.
struct sFlicker {
    int view, id;
    float period, phase, depth;
};
constexpr sFlicker kFlickers[] = {
    {S::kLocation, 30, 0.3f, 0.0f, 0.08f}, {S::kLocation, 32, 0.2f, 0.1f, 0.07f}, {S::kLocation, 35, 1.4f, 0.0f, 0.2f},
    {S::kLocation, 34, 1.3f, 0.1f, 0.2f},  {S::kLamp, 1051, 2.5f, 0.0f, 0.1f},    {S::kLamp, 1052, 2.5f, -0.2f, 0.4f},
    {S::kWheel, 1086, 3.5f, 0.0f, 0.3f},
};

// Picture a is the resting pose and starts visible, b is the turned pose and starts hidden. The x,
// y pair must equal a's position in its picture table, because the hop moves a from these absolute
// coordinates and a mismatch would make it jump.
struct sBird {
    int view, a, b, x, y;
};
// The index into this table is the parameter that the bird steps carry. Start posts indices 0 to 2
// and BirdStep rejects others, so a new row needs both limits raised.
constexpr sBird kBirds[] = {
    {S::kLocation, 44, 43, 197, 160},
    {S::kLocation, 45, 46, 152, 476},
    {S::kWheel, 1088, 1087, 218, 309},
};

// Moves the component the pixels down from where it is; at once for 0 seconds.
void MoveDown(iGUIComponent* c, int pixels, float seconds, int easing)
{
    cGUITransform* t = TransformOf(c);
    // A missing component, or one without a position, is left alone, so callers can pass the
    // result of Component unchecked.
    if (!t || !c->GetPosition())
        return;
    const Vec2 from = *c->GetPosition();
    // Subtracting the world position of pixel 0 turns a pixel position into a pure distance. The
    // start is wherever the component is now, so a second call adds to the first: two calls with
    // 30 pixels move it 60.
    const Vec2 to = {from.x, from.y + pixelToWorld(0, pixels).y - pixelToWorld(0, 0).y};
    t->Move(from, to, seconds, -1, easing, false, 0.0f);
}

// An item needs two rows because its picture and its click area are separate components. The lever
// has none, since whether it shows depends on the figurine as well; RestoreLamp handles it.
constexpr sPickUp kPickUps[] = {
    {S::kBlanket, S::kLocation, S::kBlanketPicture},
    {S::kBlanket, S::kLocation, S::kBlanket},
    {S::kShovel, S::kLamp, S::kShovelPicture},
    {S::kShovel, S::kLamp, S::kShovel},
};

} // namespace

bool cScene82::IsLadderDown()
{
    // Reads the bit through the scene number rather than through a member, unlike the GetBit calls
    // used elsewhere in this class.
    return SceneRecordBit(82, kBitLadderDown);
}

cScene82::cScene82() : cHandBuiltScene(82, L"data/CE/Scene82/")
{
    // The footsteps name the view left from.
    SetFootstepSurface([this] { return IsViewOpen(kWheel) ? 10 : 8; });
    OwnParticleSets(m_snow);
    // Registers the pointers themselves, by reference, because their objects are made anew for a
    // visit in BuildLampCloseUp and BuildWheelCloseUp. Update tests them for null before use,
    // which relies on no stale address staying in them.
    ResetOnRelease(m_canopy);
    for (cMeshRipple*& rope : m_ropes)
        ResetOnRelease(rope);
    // The meshes go with the group.
    ResetOnRelease(m_vines);
    SetPickUps(kPickUps);
    SetHintRows();
}

int cScene82::GetHoveredPickUp() const
{
    // Gives kShovel while the pointer is over the shovel's area and -1 otherwise.
    return m_hoveredPickUp;
}

void cScene82::Init()
{
    // Played by number later: 606 when the figurine goes in, 607 when the rope ladder is hung, 608
    // when the wheel turns and 609 when the gate opens.
    for (int id : {606, 607, 608, 609})
        LoadSoundPath((L"data/ce/Scene82/" + std::to_wstring(id) + L".ogg").c_str(), id);
    m_hoveredPickUp = -1;
    LoadSceneTexts();
    // These two calls name the XML that goes with each animation image. BuildWheelCloseUp asks for
    // the same textures by image name alone, and later code reads their frame counts from the
    // atlas, so keep this ahead of the Build calls.
    LoadSceneTexture(L"zb_wheel_anim.png", L"zb_wheel_anim.xml");
    LoadSceneTexture(L"zb_ladder_out_anim.png", L"zb_ladder_out_anim.xml");
    for (const wchar_t* shared : {kSnowflakeTexture, kSparkleTexture, kMoteTexture})
        SharedSceneTexture(GetTextures(), shared);

    BuildLocation();
    BuildLampCloseUp();
    AddHotspots(kLocation, kWheelZoomSpot);
    BuildWheelCloseUp();
    BuildLocationSpots();
    BuildVideos();
    // Runs after all views are built, since it looks the components up by id and skips those it
    // cannot find. The size is multiplied in place, so a second pass over the same components
    // would enlarge them again: a factor of 4 would become 16.
    for (const sEnlarged& e : kEnlarged)
        if (iGUIComponent* c = Component(e.view, e.id))
            c->SetSize({c->GetSize()->x * e.factor, c->GetSize()->y * e.factor});
}

void cScene82::BuildLocation()
{
    AddSceneGroup(kLocation);
    // The snow is tied to the location's group, which therefore has to exist already. The sets
    // themselves are launched further down, once the pictures have been added.
    m_snow.SetSpawnTarget(GetGroupId(kLocation), 48, 0, -90.0f);
    m_snow.InitSnowfall();
    AddPictures(kLocation, kLocationPictures);
    if (iGUIComponent* clouds = Component(kLocation, 10)) {
        ApplyRenderStates(*clouds, kRenderLaidOverWrapped);
        // A shift of 210 over a duration of 50000 is 0.0042 per unit of time, a barely visible
        // drift. The shift runs far past the texture's edge, which is why the clouds' row carries
        // the wrapped flag.
        if (cGUITransform* t = TransformOf(clouds))
            t->ScrollTexture({210.0f, 0.0f}, 50000.0f, -1, -1, 0.0f);
    }
    AddHotspots(kLocation, kBlanketSpot);
    for (int set = 0; set < 3; ++set)
        m_snow.SpawnAndLaunch(set);
    if (AddHotlinkRegion(kLocation, kLampSpot, kLampSpotPolygon, std::size(kLampSpotPolygon) / 2,
                         {GetPrivateEvent(kLampZoomClick), EVT_CURSOR_ZOOM, true}))
        SparkleOnComponent(kLocation, kLampSpot, 562, 222);
}

void cScene82::BuildLampCloseUp()
{
    AddSceneGroup(kLamp);
    if (cWindow* back = AddPicture(kLamp, 1050, L"zc_bg.jpg", -28, 53, true)) {
        back->SetSize(pixelSizeToWorld(1080, 540));
        setWindowSourceRect(back, 146, 0, 934, 540);
    }
    AddPictures(kLamp, kLampPictures);
    // Added between the picture tables so that the canopy takes its place among them. The ripple
    // is made only if the mesh exists, which leaves m_canopy null otherwise and Update skipping
    // it.
    if (cMesh* canopy = AddMeshPicture(kLamp, 1063, L"zc_canopy.png", 12, 39, 32)) {
        m_canopy = &MakeForVisit<cMeshRipple>();
        const Vec2 c = pixelToWorld(365, 187);
        m_canopy->Init(canopy, c.x, c.y, 1024.0f, 5.0f, 0.04f, 2.0f, 1);
    }
    AddPictures(kLamp, kLampForeground);
    MakePolygonEmitter(GetGroupId(kLamp), kLampSparkleRow);
    // "Blend mode (0, 1, 0, 0)" (1069, 1073) is the kit's additive blend, SetAdditiveBlend.
    AddPictures(kLamp, kLampFront);
    // Motes already spread when the close-up first opens.
    RestartEmitter(MakePolygonEmitter(GetGroupId(kLamp), kLampMoteRow));
    if (cHotlink* shovel = AddHotlinkRegion(kLamp, kShovel, kShovelPolygon, std::size(kShovelPolygon) / 2,
                                            {GetPrivateEvent(kShovelClick), EVT_CURSOR_HAND})) {
        // Enter and leave keep m_hoveredPickUp current. Without them the slot beneath would also
        // answer while the pointer is on the shovel.
        shovel->SetEnterEvent(GetPrivateEvent(kShovelEnter));
        shovel->SetLeaveEvent(GetPrivateEvent(kShovelLeave));
        SparkleOnComponent(kLamp, kShovel, 631, 371);
    }
    if (AddHotlinkRegion(kLamp, kSlot, kSlotPolygon, std::size(kSlotPolygon) / 2,
                         {GetPrivateEvent(kSlotClick), EVT_CURSOR_GEARS, true}))
        SparkleOnComponent(kLamp, kSlot, 529, 412);
    AddHotspots(kLamp, kLeverSpot);
    // The lever cannot be taken until the lid is open. The kLidOpens step enables it, or
    // RestoreLamp on a later visit.
    Enable(kLamp, kLever, false);
    PostPopupFrame(kLamp, 816, 568, 512, 318);
}

void cScene82::BuildWheelCloseUp()
{
    AddSceneGroup(kWheel);
    AddPictures(kWheel, kWheelPictures);
    if (iGUIComponent* back = Component(kWheel, kWheelBack))
        back->SetSize(pixelSizeToWorld(600, 600));
    const int ropeAt[2][2] = {{337, 260}, {532, 262}};
    const wchar_t* ropeFiles[2] = {L"zb_ropes_L.png", L"zb_ropes_R.png"};
    // For each rope: the ripple's centre in scene pixels, then the two wave values that differ
    // between the ropes and are handed on to Init. The row index matches m_ropes and the mesh ids
    // 1082 and 1083.
    const float ropeRipple[2][4] = {{1078, 561, 7.0f, 1.1f}, {1132, 33, 3.5f, 11.0f / 30.0f}};
    for (int i = 0; i < 2; ++i)
        if (cMesh* rope = AddMeshPicture(kWheel, 1082 + i, ropeFiles[i], ropeAt[i][0], ropeAt[i][1], 32)) {
            SetLinearFilter(rope);
            m_ropes[i] = &MakeForVisit<cMeshRipple>();
            const Vec2 c = pixelToWorld(ropeRipple[i][0], ropeRipple[i][1]);
            m_ropes[i]->Init(rope, c.x, c.y, 1024.0f, ropeRipple[i][2], ropeRipple[i][3], 2.5f, 1);
        }
    // The mesh is divided into 16 to match cMeshGrid16. Capture takes the vertices before any wave
    // has moved them, and WaveVines uses them as the rest shape, so capturing later would build a
    // bend into it.
    m_vines[0].Capture(AddMeshPicture(kWheel, kVinesLeft, L"zb_vines_L.png", 211, 67, 16));
    m_vines[1].Capture(AddMeshPicture(kWheel, kVinesRight, L"zb_vines_R.png", 652, 85, 16));
    AddPictures(kWheel, kWheelMiddle);
    cGUIManager* gui = cGUIManager::Instance();
    // Both animations play once per Play call instead of looping. The wheel's 1.0 second equals
    // the delay between kWheelTurn steps, so one turn ends as the next begins; change the two
    // together. The ladder stays hidden until the rope ladder is used.
    const struct {
        int id;
        const wchar_t* file;
        float seconds;
        bool shown;
    } anims[2] = {{kWheelAnim, L"zb_wheel_anim.png", 1.0f, true}, {kLadderAnim, L"zb_ladder_out_anim.png", 2.4f, false}};
    for (const auto& a : anims)
        if (cAnimatedWindowUV2* w = gui ? gui->AddAnimatedWindowUV2(GetGroupId(kWheel)) : nullptr) {
            w->Init(0, a.id, LoadSceneTexture(a.file), pixelToWorld(211, 35), a.seconds, 0);
            w->SetLoop(false);
            w->SetVisible(a.shown);
        }
    AddPictures(kWheel, kWheelFront);
    RestartEmitter(MakePolygonEmitter(GetGroupId(kWheel), kWheelMoteRow));
    AddHotspots(kWheel, kWheelSpots);
    Enable(kWheel, kWheelHotspot, false);
    Enable(kWheel, kWayTo85, false);
    // The spot's table row has -1 as its click step, because this click leaves the scene with a
    // shared event instead of coming back to OnStep.
    if (iGUIComponent* way = Component(kWheel, kWayTo85))
        way->SetClickEvent(kGotoScene85);
    PostPopupFrame(kWheel, 630, 628, 512, 324);
}

void cScene82::BuildLocationSpots()
{
    // The gate starts out locked: its click only leads to a comment. OpenGate later replaces the
    // cursors and the click event on this same spot, so no second area is needed.
    AddHotlinkRegion(kLocation, kGateSpot, kGatePolygon, std::size(kGatePolygon) / 2,
                     {GetPrivateEvent(kGateClick), EVT_CURSOR_ZOOM_FLIP});
    if (cHotlink* exit = AddHotlinkPixelRect(kLocation, kExit85Spot, 802, 0, 1152, 333,
                                             {kGotoScene85, EVT_CURSOR_NORTH}))
        exit->SetEnabled(false);
    if (cHotlink* gnome = AddHotlinkRegion(kLocation, kGnomeSpot, kGnomePolygon, std::size(kGnomePolygon) / 2,
                                           {GetPrivateEvent(kGnomeClick), EVT_CURSOR_ZOOM}))
        gnome->SetEnabled(false);
}

void cScene82::BuildVideos()
{
    // Both videos share one position, so hiding one and showing the other looks like a single
    // figure changing what it does. They are hidden after creation, and Start or the talk steps
    // decide which one appears. GetWindow may give null, hence the test at each use.
    const Vec2 at = pixelToWorld(319, 217);
    m_idleVideo.SetDefaults();
    m_idleVideo.SetGroup(GetGroupId(kLocation)).SetId(kIdleDialogue).SetFile(L"data/CE/Scene82/IDLE.ogv");
    m_idleVideo.SetAlphaChannel(true).SetPosition(at.x, at.y);
    m_idleVideo.Create(!cScene83::GnomeHasCome());
    m_talkVideo.SetDefaults();
    m_talkVideo.SetGroup(GetGroupId(kLocation)).SetId(kTalkDialogue).SetFile(L"data/CE/Scene82/L32-34.ogv");
    m_talkVideo.SetTextureName(L"av_ce_32_34").SetAlphaChannel(true).SetPosition(at.x, at.y);
    m_talkVideo.Create(!GetBit(kBitTalked));
    for (cVideo* v : {&m_idleVideo, &m_talkVideo})
        if (iGUIComponent* w = v->GetWindow())
            w->SetVisible(false);
    BindDialogueVideo(kIdleDialogue, m_idleVideo);
    BindDialogueVideo(kTalkDialogue, m_talkVideo);
    // The talk's sound is registered under the same id as its dialogue and video, kTalkDialogue.
    LoadSoundPath(L"data/CE/Scene82/L32-34.ogg", kTalkDialogue);
    // Start repeats this test before playing the melody, so an unregistered theme is not asked
    // for.
    if (ThemeRegistered())
        LoadSoundPath(L"data/ce/Scene82/melody5.ogg", kTheme);
}

void cScene82::Start()
{
    const bool gnomeCame = cScene81::GnomeSent();
    if (gnomeCame)
        PostEvent(EVT_MAP_REVEAL);
    StartPrologue(ChapterSoundSet(105125), kGotoScene81);
    // Each bird starts after its own random delay of up to a second, which keeps the three from
    // hopping in step.
    for (int bird = 0; bird < 3; ++bird)
        PostStep(kBirdIdle, randomFloat(0.0f, 1.0f), bird);
    // Map interest numbers used in this scene: 0 is the blanket, 1 the shovel, 2 the lever and 3
    // the wheel with its ladder. Taking the item or turning the wheel clears its number.
    if (!IsItemFound(kBlanket))
        SetMapInterest(0);
    // The lamp and wheel are restored before the early return below, because their puzzles do not
    // depend on the gnome having been sent.
    RestoreLamp();
    RestoreWheel();
    if (!gnomeCame)
        return;
    Show(kLocation, kGnomeBody, true);
    if (iGUIComponent* w = m_idleVideo.GetWindow())
        w->SetVisible(true);
    cNPCDialogs::Instance().Play(kIdleDialogue);
    if (!GetBit(kBitTalked)) {
        // A player who reached scene 83 before the first talk (only by travelling there)
        // gets the talk without the theme, which was never registered.
        if (ThemeRegistered())
            Intro().PlayMelody(kTheme);
        // Input stays locked for the one second until kTalkStarts, which releases it. If that step
        // were dropped, the player would stay locked out.
        LockInput(true);
        PostStep(kTalkStarts, 1.0f);
    } else {
        // The talked bit is set when the talk starts, not when it ends. A player who leaves
        // partway therefore finds the gate already open on the next visit and does not hear the
        // talk again.
        OpenGate(true);
    }
    // Has to come last: the code above has shown the body, and OpenGate(true) has enabled the
    // gnome's click area. Once the gnome has reached scene 83, both are taken back here.
    if (cScene83::GnomeHasCome()) {
        Show(kLocation, kGnomeBody, false);
        Enable(kLocation, kGnomeSpot, false);
    }
}

void cScene82::OpenGate(bool now)
{
    // The immediate form sets the end state silently for a return visit. The other form
    // cross-fades in 0.1 seconds with a sound. Both then share the code below that turns the gate
    // into an exit.
    if (now) {
        Show(kLocation, kGateClosed, false);
        Show(kLocation, kGateOpenL, true);
        Show(kLocation, kGateOpenR, true);
    } else {
        FadeComponent(Component(kLocation, kGateClosed), -1.0f, 0.0f, 0.1f);
        for (int id : {kGateOpenL, kGateOpenR}) {
            Show(kLocation, id, true);
            FadeComponent(Component(kLocation, id), 0.0f, 1.0f, 0.1f);
        }
        cSoundEngine::Instance().PlaySfx(609);
    }
    if (iGUIComponent* gate = Component(kLocation, kGateSpot)) {
        // The hover and the drag-over cursor change together, so the gate shows the same direction
        // with or without an item in hand.
        gate->SetHoverEvent(EVT_CURSOR_NORTHWEST);
        gate->SetDragOverEvent(EVT_CURSOR_NORTHWEST);
        gate->SetClickEvent(kGotoScene83);
    }
    Enable(kLocation, kGnomeSpot, true);
    MarkRevealed(83);
    MarkRevealed(84);
}

void cScene82::RestoreLamp()
{
    // Rows cannot say it: what hangs on the figurine used (it shows the lever, so a lever taken
    // is hidden after it) and a spot closed by two objects.
    if (IsItemUsed(kBirdFigurine)) {
        Show(kLamp, kFigurineIn, true);
        Enable(kLamp, kSlot, false);
        Enable(kLamp, kLever, true);
        SparkleOnComponent(kLamp, kLever, 359, 303);
        // The same 30 pixels as in the kRodsSink step, applied at once. If the two differed, the
        // rods would rest at another height after a return.
        MoveDown(Component(kLamp, kRods), 30, 0.0f, 0);
        Show(kLamp, kLidClosed, false);
        for (int id : {kLidOpen, kLeverPicture, kLeverGlow})
            Show(kLamp, id, true);
        Show(kLocation, kChestOpen, true);
    }
    if (IsItemFound(kLever)) {
        Show(kLamp, kLeverPicture, false);
        Show(kLamp, kLeverGlow, false);
        Enable(kLamp, kLever, false);
    }
    // With both items taken, nothing is left to do in the close-up, so its entrance is closed.
    // This is the state that kCloseCheck produces during play.
    if (IsItemFound(kShovel) && IsItemFound(kLever))
        Enable(kLocation, kLampSpot, false);
}

void cScene82::RestoreWheel()
{
    // Rows cannot say it: the wheel hangs on the ladder used; its animation and path are code.
    if (!IsItemUsed(kRopeLadder))
        return;
    Show(kWheel, kLadderIn, true);
    Show(kWheel, kLadderAnim, true);
    Enable(kWheel, kLadderSpot, false);
    Enable(kWheel, kWheelHotspot, true);
    SparkleOnComponent(kWheel, kWheelHotspot, 440, 439);
    // There are two saved stages. With the ladder hung but not yet lowered, the wheel is clickable
    // and the restore ends here; the rest applies only after the wheel has been turned.
    if (!GetBit(kBitLadderDown))
        return;
    Enable(kWheel, kWheelHotspot, false);
    iGUIComponent* ladder = Component(kWheel, kLadderAnim);
    if (cAnimatedWindowUV2* anim = ladder ? ladder->AsAnimatedWindowUV2() : nullptr) {
        // Leaves the animation with its last frame alone, so the ladder appears lowered without
        // being played again. With 24 frames the index is 23; without an atlas the count falls
        // back to 1 and the index is 0.
        const int frames = anim->GetAtlas() ? anim->GetAtlas()->GetFrameCount() : 1;
        anim->ClearFrames();
        anim->AddFrame(frames - 1, 1);
        anim->Play();
    }
    MoveDown(Component(kWheel, kLadderIn), 113, 0.0f, 0);
    Show(kWheel, kLadderIn, false);
    Enable(kLocation, kWheelSpot, false);
    // Uses the same step as the live sequence, but without its two-second delay, so the way on
    // opens in the close-up and in the location together.
    PostStep(kWayTo85Open);
    for (int n : {85, 86, 87, 88})
        MarkRevealed(n);
}

void cScene82::DropHeldItemDrop()
{
    // A negative id means an empty hand and nothing to remove. Otherwise both the drop event being
    // handled and those still queued are discarded, so that a click which opens a close-up with an
    // item in hand is not also answered as a drop.
    if (HeldItemId() < 0)
        return;
    cEventQueue::Instance().Consume(EVT_HELD_ITEM_DROPPED);
    cEventQueue::Instance().CancelPending(EVT_HELD_ITEM_DROPPED);
}

void cScene82::OnStep(int k, void* data, int param)
{
    // For click steps data is the component that was clicked. Timed steps do not use it and rely
    // on param instead, which holds a bird's index or the number of wheel turns left.
    iGUIComponent* clicked = static_cast<iGUIComponent*>(data);
    switch (k) {
    case kTalkStarts:
        SetBit(kBitTalked);
        if (iGUIComponent* w = m_idleVideo.GetWindow())
            w->SetVisible(false);
        if (iGUIComponent* w = m_talkVideo.GetWindow())
            w->SetVisible(true);
        cNPCDialogs::Instance().Play(kTalkDialogue);
        LockInput(false);
        break;
    case kGateOpens:
        if (iGUIComponent* w = m_idleVideo.GetWindow())
            w->SetVisible(true);
        if (iGUIComponent* w = m_talkVideo.GetWindow())
            w->SetVisible(false);
        OpenGate(false);
        break;
    case kGateClick:
        ShowComment(L"gate_locked");
        break;
    case kGnomeClick:
        ShowComment(L"gnome_comment");
        break;
    case kFigure1Click:
        PostCollectibleFound(clicked, nullptr, 5);
        break;
    case kFigure2Click:
        // The second figure is clicked through the picture zodod_2_h.png, so another texture,
        // zodod_2_f.png, is handed over for the find. The other two pass null.
        PostCollectibleFound(clicked, LoadSceneTexture(L"zodod_2_f.png"), 7);
        break;
    case kFigure3Click:
        PostCollectibleFound(clicked, nullptr, 31);
        break;
    case kBlanketClick:
        CollectItem(clicked, param);
        ClearMapInterest(0);
        Show(kLocation, kBlanketPicture, false);
        break;
    case kLampZoomClick:
        DropHeldItemDrop();
        // Opening the close-up marks what is still to be found in it on the map. The lever counts
        // even while the lid is closed, so its mark can appear before it can be reached.
        OpenCloseUp(kLamp);
        if (!IsItemFound(kShovel))
            SetMapInterest(1);
        if (!IsItemFound(kLever))
            SetMapInterest(2);
        break;
    case kWheelZoomClick:
        DropHeldItemDrop();
        OpenCloseUp(kWheel);
        if (!GetBit(kBitLadderDown))
            SetMapInterest(3);
        break;
    case kBirdIdle:
    case kBirdHop:
    case kBirdTurn:
    case kBirdBack:
        BirdStep(k, param);
        break;
    case kShovelEnter:
        m_hoveredPickUp = kShovel;
        break;
    case kShovelLeave:
        m_hoveredPickUp = -1;
        break;
    case kShovelClick:
        CollectItem(clicked, param);
        ClearMapInterest(1);
        Show(kLamp, kShovelPicture, false);
        // Taking the shovel must end the hover as well. Were the value left at kShovel, the slot
        // would stay silent and OnItemUsed would swallow the figurine without using it.
        m_hoveredPickUp = -1;
        break;
    case kSlotClick:
        if (m_hoveredPickUp == -1)
            ShowComment(L"need_bird_figurine");
        break;
    case kRodsFlash:
        FadeComponent(Component(kLamp, kRodsFlashPicture), 1.0f, 0.0f, 0.6f);
        break;
    case kRodsSink:
        MoveDown(Component(kLamp, kRods), 30, 1.4f, 113);
        break;
    case kLidOpens:
        FadeComponent(Component(kLamp, kLidClosed), 1.0f, 0.0f, 0.2f);
        for (int id : {kLidOpen, kLeverPicture, kLeverGlow}) {
            Show(kLamp, id, true);
            FadeComponent(Component(kLamp, id), 0.0f, 1.0f, 0.2f);
        }
        Show(kLocation, kChestOpen, true);
        // Enabled as the fade starts, so the lever can already be clicked during the 0.2 seconds
        // in which it appears.
        Enable(kLamp, kLever, true);
        SparkleOnComponent(kLamp, kLever, 359, 303);
        break;
    case kLeverClick:
        CollectItem(clicked, param);
        ClearMapInterest(2);
        Show(kLamp, kLeverPicture, false);
        Show(kLamp, kLeverGlow, false);
        break;
    case kCloseCheck:
        // The state is read afresh because the step arrives 0.7 seconds after OnBack. If the
        // player has left the close-up by then, or an item is missing, nothing happens.
        if (IsViewOpen(kLamp) && IsItemFound(kShovel) && IsItemFound(kLever)) {
            Enable(kLocation, kLampSpot, false);
            CloseCloseUp();
        }
        break;
    case kLadderSpotClick:
        ShowComment(L"need_rope_ladder");
        break;
    case kWheelClick:
        for (int n : {85, 86, 87, 88})
            MarkRevealed(n);
        cSoundEngine::Instance().PlaySfx(608);
        // The bit is set before the animation runs, so leaving during it still gives the lowered
        // ladder on the next visit, through RestoreWheel.
        SetBit(kBitLadderDown);
        ClearMapInterest(3);
        Enable(kWheel, kWheelHotspot, false);
        // From the click: the wheel plays at 0 and 1 second and settles at 2. Meanwhile the ladder
        // picture sinks for 2 seconds, begins to fade at 1 second and is gone at about 1.67, and
        // the way to scene 85 opens at 2.
        PostStep(kWheelTurn, 0.0f, 2);
        if (iGUIComponent* c = Component(kWheel, kLadderAnim))
            if (cAnimatedWindowUV2* ladder = c->AsAnimatedWindowUV2())
                ladder->Play();
        MoveDown(Component(kWheel, kLadderIn), 113, 2.0f, 0);
        PostStep(kLadderFades, 1.0f);
        Enable(kLocation, kWheelSpot, false);
        PostStep(kWayTo85Open, 2.0f);
        break;
    case kWheelTurn: {
        iGUIComponent* c = Component(kWheel, kWheelAnim);
        cAnimatedWindowUV2* wheel = c ? c->AsAnimatedWindowUV2() : nullptr;
        if (!wheel || param < 0)
            break;
        // param counts the full turns still to play. Starting from 2, the step plays with 2, then
        // with 1, and reaches the code below with 0, which posts nothing more and so ends the
        // chain.
        if (param > 0) {
            wheel->Play();
            PostStep(kWheelTurn, 1.0f, param - 1);
            break;
        }
        const int n = wheel->GetAtlas() ? wheel->GetAtlas()->GetFrameCount() : 1;
        wheel->ClearFrames();
        wheel->AddFrame(0, 1);
        wheel->AddFrame(1, 1);
        // Closes with a short movement over frames 0 and 1. Two of n frames take 2 / n of the
        // one-second turn, and the factor 1.2 slows that slightly: with 20 frames the duration is
        // 0.12 seconds.
        wheel->SetDuration(2.0f / static_cast<float>(n) * 1.2f);
        wheel->Play();
        break;
    }
    case kLadderFades:
        FadeComponent(Component(kWheel, kLadderIn), 1.0f, 0.0f, 2.0f / 3.0f);
        break;
    case kWayTo85Open:
        Enable(kWheel, kWayTo85, true);
        Enable(kLocation, kExit85Spot, true);
        break;
    default:
        break;
    }
}

bool cScene82::OnItemUsed(int target, int item)
{
    // The target is the click step of the spot, not its component id. Returning false leaves the
    // item unused; a true result means the drop was dealt with here.
    if (target == kSlotClick) {
        // The pointer is on the shovel lying over the slot. The drop counts as handled, but the
        // item is not consumed and stays with the player.
        if (m_hoveredPickUp != -1)
            return true;
        if (item != kBirdFigurine)
            return false;
        cSoundEngine::Instance().PlaySfx(606);
        ConsumeHeldItem();
        Show(kLamp, kFigurineIn, true);
        Enable(kLamp, kSlot, false);
        // The steps overlap on purpose in time: the flash runs from 0.1 to 0.7 seconds, the rods
        // sink from 0.4 to 1.8, and the lid opens at 1.5 while they are still moving.
        PostStep(kRodsFlash, 0.1f);
        PostStep(kRodsSink, 0.4f);
        PostStep(kLidOpens, 1.5f);
        return true;
    }
    if (target == kLadderSpotClick && item == kRopeLadder) {
        cSoundEngine::Instance().PlaySfx(607);
        for (int id : {kLadderIn, kLadderAnim}) {
            Show(kWheel, id, true);
            FadeComponent(Component(kWheel, id), 0.0f, 1.0f, 0.2f);
        }
        // Hanging the ladder passes control from its own spot to the wheel's. The order of puzzles
        // rests on this, since the wheel's spot is disabled until now.
        Enable(kWheel, kLadderSpot, false);
        Enable(kWheel, kWheelHotspot, true);
        SparkleOnComponent(kWheel, kWheelHotspot, 440, 439);
        ConsumeHeldItem();
        return true;
    }
    return false;
}

void cScene82::BirdStep(int k, int bird)
{
    if (bird < 0 || bird > 2)
        return;
    const sBird& b = kBirds[bird];
    switch (k) {
    case kBirdIdle:
        PostStep(kBirdHop, 0.0f, bird);
        // The first hop lasts 0.15 seconds, so the second one at 0.18 starts after it has
        // finished.
        PostStep(kBirdHop, 0.18f, bird);
        // The wait is 5.1 to 8.0 times 0.3, that is 1.53 to 2.4 seconds. kBirdBack waits just as
        // long before going idle again, so with the 0.3-second turn a full round takes 3.36 to 5.1
        // seconds and repeats without end.
        PostStep(kBirdTurn, randomFloat(5.1f, 8.0f) * 0.3f, bird);
        break;
    case kBirdHop:
        if (cGUITransform* t = TransformOf(Component(b.view, b.a))) {
            const Vec2 rest = pixelToWorldF(static_cast<float>(b.x), static_cast<float>(b.y));
            const Vec2 up = pixelToWorldF(static_cast<float>(b.x), static_cast<float>(b.y) - 1.5f);
            t->Move(rest, up, 0.15f, -1, 119, false, 0.0f);
        }
        break;
    case kBirdTurn:
        Show(b.view, b.a, false);
        Show(b.view, b.b, true);
        PostStep(kBirdBack, 0.3f, bird);
        break;
    case kBirdBack:
        Show(b.view, b.a, true);
        Show(b.view, b.b, false);
        PostStep(kBirdIdle, randomFloat(5.1f, 8.0f) * 0.3f, bird);
        break;
    default:
        break;
    }
}

void cScene82::SetHintRows()
{
    // These conditions are stored as functions and run when a hint is wanted, so they see the
    // progress of that moment. An item counts as waiting only once it is found and not yet used,
    // so no row points at a place whose item the player still lacks.
    const auto waiting = [this](int item) { return IsItemFound(item) && !IsItemUsed(item); };
    const auto shovelWaits = [this] { return !IsItemFound(kShovel); };
    const auto figurineWaits = [waiting] { return waiting(kBirdFigurine); };
    const auto leverWaits = [this] { return IsItemUsed(kBirdFigurine) && !IsItemFound(kLever); };
    const auto ladderWaits = [waiting] { return waiting(kRopeLadder); };
    const auto ladderUp = [this] { return IsItemUsed(kRopeLadder) && !GetBit(kBitLadderDown); };
    const auto keep = [](int x, int y) {
        // Delays the conversion to world coordinates until the reply is needed, instead of fixing
        // it when the rows are set in the constructor.
        return [x, y] { return sHintReply::Keep(pixelToWorld(x, y).x, pixelToWorld(x, y).y); };
    };
    // The location's rows combine the conditions of the close-up behind each entrance and name the
    // point of that entrance: 562, 222 for the lamp and 980, 196 for the wheel. A new task in a
    // close-up needs its own row and a place in the matching combined condition.
    SetHints({
        {kLamp, shovelWaits, sHintReply::Pixel(647, 421)},
        {kLamp, figurineWaits, sHintReply::Pixel(529, 412)},
        {kLamp, leverWaits, sHintReply::Pixel(359, 303)},
        {kWheel, ladderWaits, sHintReply::Pixel(564, 522)},
        {kWheel, ladderUp, sHintReply::Pixel(401, 378)},
        {kLocation, [=] { return shovelWaits() || figurineWaits() || leverWaits(); }, sHintReply::None(),
         keep(562, 222)},
        {kLocation, [=] { return ladderWaits() || ladderUp(); }, sHintReply::None(), keep(980, 196)},
        {kLocation, [this] { return !IsItemFound(kBlanket); }, sHintReply::Pixel(935, 549)},
    });
}

void cScene82::OnHintRequest()
{
    // Before the first talk, with the location not shown, the hint keeps the screen's corner
    // whichever view is open; the rows need an open view.
    const cGUIManager* gui = cGUIManager::Instance();
    const bool locationVisible = gui && gui->IsGroupShown(GetGroupId(kLocation));
    if (cScene81::GnomeSent() && !locationVisible && !GetBit(kBitTalked)) {
        const Vec2 w = pixelToWorld(0, 0);
        AnswerHintKeepWorld(w.x, w.y);
        return;
    }
    cHandBuiltScene::OnHintRequest();
}

void cScene82::OnBack()
{
    PostStep(kCloseCheck, 0.7f);
}

void cScene82::OnSharedEvent(int, void*, int) {}

void cScene82::Update()
{
    const float t = SceneClock();
    SwayComponents(kSways, t, [this](int view, int id) { return Component(view, id); },
                   {.pivot = eSwayPivot::kScenePixels});
    // Sets alpha outright every frame, so a fade started on one of these pictures would be
    // overwritten.
    for (const sFlicker& f : kFlickers)
        if (iGUIComponent* c = Component(f.view, f.id))
            c->SetAlpha(Pulse(t, f.period, f.phase) * f.depth + (1.0f - f.depth));
    // The average of three pulses with unequal periods looks less regular than one. Scaled by 0.2
    // and raised by 0.8, it gives 0.8 when all are 0 and 1.0 when all are 1.
    const float lampGlow = (Pulse(t, 0.31f, 0.0f) + Pulse(t, 0.4f, 0.0f) + Pulse(t, 0.26f, 0.2f)) / 3.0f * 0.2f + 0.8f;
    SetAlphaOf(Component(kLamp, 1072), lampGlow);
    SetAlphaOf(Component(kLamp, 1073), lampGlow);
    SetAlphaOf(Component(kLamp, kLeverGlow),
               (Pulse(t, 0.21f, 0.0f) + Pulse(t, 0.2f, 0.0f) + Pulse(t, 0.276f, 0.2f)) / 3.0f * 0.2f + 0.8f);
    // Follows the mean brightness of the two lights behind the motes, so it has to run after the
    // flicker loop that sets them. When both pulses are 0 their alphas are 0.9 and 0.6, and the
    // motes get 0.75.
    if (iGUIComponent* motes = Component(kLamp, kLampMotes)) {
        const iGUIComponent* ambient = Component(kLamp, 1051);
        const iGUIComponent* back = Component(kLamp, 1052);
        if (ambient && back)
            motes->SetAlpha((ambient->GetAlpha() + back->GetAlpha()) / 2.0f);
    }
    if (iGUIComponent* ambient = Component(kLamp, 1051))
        ambient->SetRotationAboutPivot(Pulse(t, 13.0f, 0.0f) * 0.07f, pixelToWorld(46, 18));
    SwayWindows(m_snow, t);
    if (m_canopy)
        m_canopy->UpdateLongWave();
    WaveVines(t);
    for (cMeshRipple* r : m_ropes)
        if (r)
            r->UpdateLongWave();
}

// Row 0 stays where it was captured; the sway grows towards row 15. The mesh's last row and
// column lie outside the grid and keep their places.
void cScene82::WaveVines(float t)
{
    constexpr int n = cMeshGrid16::kSize;
    for (std::size_t g = 0; g < m_vines.size(); ++g) {
        cMesh* mesh = m_vines[g].GetMesh();
        if (!mesh)
            continue;
        // The first period drives the movement in x, the second the one in z. Because 3.0 and 2.05
        // meet again only after 123 units of the clock, grid 0 does not visibly repeat; grid 1
        // takes 65.1.
        const float a = kVinePeriods[g][0];
        const float b = kVinePeriods[g][1];
        for (int r = 0; r < n; ++r) {
            // Dividing by 16 and not 15 gives the last row 15 / 16 = 0.9375 of the full sway, at
            // most about 0.0047 in x and 0.0141 in z.
            const float s = static_cast<float>(r) / static_cast<float>(n);
            const float fr = static_cast<float>(r);
            // The 0.5 + 0.5 * sin form stays between 0 and 1, so the vine leans to one side of its
            // rest shape and returns without crossing it. The row's share of the phase is small in
            // x, 0.3 radians at row 15, so the rows move nearly together. In z it is 6 radians,
            // almost a whole wave along the vine.
            const float dx = (0.5f + 0.5f * std::sin(0.02f * fr + 2.0f * kPi * t / a)) * 0.005f * s;
            const float dz = (0.5f + 0.5f * std::sin(0.4f * fr + 2.0f * kPi * t / b)) * 0.015f * s;
            for (int c = 0; c < n; ++c) {
                // Offsets are taken from the captured rest position, not from the mesh's present
                // one, so they cannot add up from frame to frame.
                const plat::Vec3& rest = m_vines[g].GetVertex(r, c);
                mesh->SetVertex(r, c, rest.x - dx, rest.y, rest.z + dz);
            }
        }
    }
}
