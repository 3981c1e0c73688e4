/*
 * Runs a scene in which a snail keeps a table out of reach until it has been fed and combed, and
 * boiled water frees an iced door to scene 96. Init builds pictures, hot spots and close-ups, and
 * Start then brings back what earlier visits solved. Clicks and timers arrive as steps in OnStep,
 * where a step starts an animation and posts its successor with a matching delay. s_snailState and
 * s_steps tie these chains to Update, which recomputes the snail's meshes and shell from rest
 * positions plus the distance crawled. Steps that OnStep does not handle go on to OnWorktableStep.
 */
#include "game/scenes/scene84/cScene84.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/Pulse.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sPolygonEmitterRow.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenes/scene96/cScene96.h"

#include <cmath>
#include <numbers>
#include <span>
#include <utility>

using S = cScene84;

// Rest vertices of the snail's swaying parts; entry r belongs to row r of kSnailMeshWobbleTable,
// so the two sizes must stay equal.
std::array<cMeshGrid16, 20> cScene84::s_wobbleGrids;
// Set by a click on the snail's spot and cleared one frame later, so that the carrot place, which
// overlaps that spot, ignores the same click.
bool cScene84::s_snailGuard = false;
// Number of crawl steps the snail has made, from 0 at its first place through 1 at the carrots to
// 5 at its sleeping place. Pixel positions tied to the awake snail are shifted right by
// kStepPixels * s_steps.
int cScene84::s_steps = 0;
// Decides which per-frame code may touch the snail: wobble stops while it crawls or eats, and the
// shell is not positioned while it crawls.
int cScene84::s_snailState = cScene84::kAwake;
// Alternates the reply to a click on the ice without the water: false plays the spoken line, true
// shows the written comment.
bool cScene84::s_doorToggle = false;
// Component id of the tool spot under the pointer, or -1 for none.
int cScene84::s_hoveredTool = -1;
float cScene84::s_pickUpTime = 0.0f;
// The tool in the hand, or -1 for an empty hand; the cursor is brought back on release when this
// is not -1.
int cScene84::s_heldTool = -1;
bool cScene84::s_toolBusy = false;
bool cScene84::s_instructionsAnimating = false;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kAmbience = 105127;
constexpr int kToScene83 = 107691;
constexpr int kToScene96 = 107730;
constexpr int kFootsteps = 13;
// Init uses the sound id as the file name, from 546.ogg to 564.ogg with both ends included, so a
// gap in the numbering would ask for a file that is not there.
constexpr int kFirstSound = 546;
constexpr int kLastSound = 564;

constexpr const wchar_t* kSmoke = L"data/UI/smoke32.dds";
constexpr const wchar_t* kSparkle = L"data/UI/tolv_sparkle.png";
constexpr const wchar_t* kYellow = L"data/UI/New_particle_yellow_solid.png";
constexpr const wchar_t* kZ = L"data/CE/Scene84/z.png";

constexpr unsigned kHid = kPictureHidden;
constexpr unsigned kLin = kPictureLinear;
constexpr unsigned kFigure = kPictureHotspot | kPicturePress | kLin;

// Location pictures up to the snail (drawing order).
constexpr sPicture kBackground[] = {
    {6, L"bg_0.jpg", -128, 0}, {7, L"bg_1.jpg", 896, 0}, {8, L"bg_2.jpg", -128, 512}, {9, L"bg_3.jpg", 896, 512},
    {61, L"bowl.png", 132, 424, kLin},
    {62, L"zodod_0.png", 717, 86, kFigure, 0, S::kFigure1Press, -1, 721, 98, 744, 140},
    {63, L"zodod_1.png", 7, 373, kFigure, 0, S::kFigure2Press, -1, 24, 386, 54, 432},
    {59, L"table_drawer_closed.png", 317, 436, kLin}, {60, L"table_drawer_open.png", 328, 412, kLin | kHid},
    {58, L"plant.png", 932, 513, kLin},
};
constexpr sPicture kDoorPictures[] = {
    {48, L"carrots.png", 569, 359, kLin | kHid},
    {53, L"door_locked_light.png", 803, 231, kLin},
    {51, L"door_locked_bolt.png", 780, 339, kLin},
    {52, L"door_locked_ice.png", 780, 321, kLin},
    {49, L"door_open.png", 777, 136, kLin | kHid},
    {50, L"door_open_light.png", 802, 236, kLin | kHid},
};

// A picture placed by its top-left pixel; cells is the mesh resolution, and 0 in the snail table
// makes a plain window that cannot be bent.
struct sMeshPicture {
    int id;
    const wchar_t* file;
    float x, y;
    int cells;
};
// The row order matches m_ribbons and the kSecondPeriods table in UpdateRibbons.
constexpr sMeshPicture kRibbons[] = {
    {54, L"ribbon_0.png", 721, -43, 16}, {55, L"ribbon_1.png", 757, -12, 16}, {56, L"ribbon_2.png", 777, -37, 16}};

// The snail, in drawing order: windows and meshes (cells 0: a window).
constexpr sMeshPicture kSnailParts[] = {
    {32, L"snail_shell.png", -11, 177, 0},
    {12, L"snail_back_L_eye.png", 328, 246, 0},
    {17, L"snail_back_R_eye.png", 443, 156, 0},
    {13, L"snail_back_L_moustache_neat.png", 352, 364, 16},
    {10, L"snail_back_L_ear_neat.png", 354, 323, 16},
    {14, L"snail_back_L_moustache_ruffled.png", 386, 369, 16},
    {11, L"snail_back_L_ear_ruffled.png", 372, 319, 16},
    {20, L"snail_body.png", 30, 241, 32},
    {18, L"snail_back_R_moustache_neat.png", 477, 357, 16},
    {15, L"snail_back_R_ear_neat.png", 404, 267, 16},
    {19, L"snail_back_R_moustache_ruffled.png", 432, 329, 16},
    {16, L"snail_back_R_ear_ruffled.png", 403, 267, 16},
    {24, L"snail_front_L_eye.png", 410, 175, 0},
    {29, L"snail_front_R_eye.png", 341, 179, 0},
    {21, L"snail_face.png", 390, 337, 0},
    {23, L"snail_front_L_ear_ruffled.png", 459, 260, 16},
    {26, L"snail_front_L_moustache_ruffled.png", 452, 366, 16},
    {22, L"snail_front_L_ear_neat.png", 432, 273, 16},
    {25, L"snail_front_L_moustache_neat.png", 452, 361, 16},
    {28, L"snail_front_R_ear_ruffled.png", 338, 279, 16},
    {31, L"snail_front_R_moustache_ruffled.png", 353, 335, 16},
    {27, L"snail_front_R_ear_neat.png", 344, 314, 16},
    {30, L"snail_front_R_moustache_neat.png", 314, 367, 16},
    {36, L"snail_asleep_body.png", 374, 427, 0},
    {41, L"snail_asleep_shell.png", 341, 203, 0},
    {37, L"snail_asleep_ear_L.png", 701, 491, 16},
    {38, L"snail_asleep_ear_R.png", 586, 498, 16},
    {39, L"snail_asleep_eye_L.png", 668, 439, 16},
    {40, L"snail_asleep_eye_R.png", 639, 366, 16},
};

// The front and back views share the body and the shell, which is why neither 20 nor 32 is in
// these two lists.
constexpr int kFrontViewIds[] = {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 21};
constexpr int kBackViewIds[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// kRuffled and kNeat hold the two variants of the same eight ears and moustaches over both views.
// A view step shows both variants, and kTidyView then hides the one that does not fit.
constexpr int kRuffled[] = {11, 14, 16, 19, 23, 26, 28, 31};
constexpr int kNeat[] = {10, 13, 15, 18, 22, 25, 27, 30};
// Parts that move together in a crawl step, hidden view included, so a later switch between front
// and back finds its parts in the right place. The shell is left out because it starts slightly
// later.
constexpr int kCrawlingParts[] = {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 20, 21,
                                  10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
constexpr int kAsleepParts[] = {36, 37, 38, 39, 40, 41};
constexpr int kShell = 32;

struct sLight {
    int id;
    const wchar_t* file;
    float x, y, period, phase;
};
constexpr sLight kLights[] = {
    {43, L"light_0.png", 699, -8, 15.0f, 0.0f},   {44, L"light_1.png", -153, 79, 13.4f, 0.1f},
    {45, L"light_2.png", 87, 82, 15.1f, 0.2f},    {46, L"light_3.png", 296, -24, 14.9f, 0.3f},
    {47, L"light_blue.png", 293, -150, 16.2f, 0.4f},
};

// The pivot is the foot of the stalk in location pixels for a snail that has not crawled;
// RotateEyes adds the crawled distance. Front eyes 24 and 29 and back eyes 12 and 17 turn alike.
struct sEyeStalk {
    int id;
    float pivotX, pivotY, degrees;
};
constexpr sEyeStalk kEyeStalks[] = {{24, 455, 361, 5}, {29, 432, 362, -5}, {12, 433, 363, -5}, {17, 453, 356, 5}};

// One comb stroke: the comb turns from one angle to the other while it follows the Bezier curve p,
// and the ruffled part "out" gives way to the neat part "in". Points are pixels for a snail that
// has not crawled, and the angles are used without degToRad.
struct sCombStroke {
    float from, to;
    Vec2 p[4];
    int out, in;
};
// Strokes run in row order. Both parts of a row belong to the front view, the view in which the
// snail is combed.
constexpr sCombStroke kCombStrokeTable[] = {
    {-0.61f, -2.56f, {{444, 350}, {423, 382}, {368, 383}, {324, 345}}, 31, 30},
    {0.71f, 2.74f, {{435, 345}, {449, 360}, {489, 362}, {531, 315}}, 26, 25},
    {-1.25f, -2.74f, {{435, 319}, {404, 319}, {380, 314}, {342, 264}}, 28, 27},
    {1.83f, 2.67f, {{416, 325}, {445, 321}, {468, 297}, {490, 257}}, 23, 22},
};

// How one mesh sways: (column, row) is the vertex the falloff is measured from, degrees gives the
// direction and amplitude the size in pixels. Periods are in seconds and flutterPhase is a
// fraction of a full turn. follows is true for parts that must be shifted by the distance crawled.
struct sWobble {
    int column, row;
    float degrees, amplitude, flutterPeriod, flutterPhase, envelopePeriod;
    bool follows;
    int mesh;
};
// The four sleeping parts at the end have follows false, because their pictures are already drawn
// at the place where the snail ends up. Mesh 20, the body, is absent since m_body bends it, and
// two writers would overwrite each other's vertices.
constexpr sWobble kSnailMeshWobbleTable[20] = {
    {7, 2, 150, 3, 0.3f, 0.0f, 3.7f, true, 23},   {3, 2, 220, 3, 0.3f, 0.15f, 3.7f, true, 28},
    {14, 1, 130, 2, 0.3f, 0.0f, 3.0f, true, 26},  {3, 3, 10, 2, 0.3f, 0.15f, 3.0f, true, 31},
    {7, 2, 150, 4, 0.3f, 0.0f, 3.7f, true, 22},   {3, 2, 220, 4, 0.3f, 0.15f, 3.7f, true, 27},
    {14, 1, 130, 1, 0.3f, 0.0f, 3.0f, true, 25},  {3, 3, 10, 2, 0.3f, 0.15f, 3.0f, true, 30},
    {2, 2, 45, 2, 0.3f, 0.0f, 3.7f, true, 11},    {8, 1, 150, 2, 0.3f, 0.2f, 3.7f, true, 16},
    {1, 1, 170, 1, 0.3f, 0.0f, 1.0f, true, 14},   {10, 2, 150, 2, 0.3f, 0.2f, 1.0f, true, 19},
    {2, 2, 45, 3, 0.3f, 0.0f, 3.7f, true, 10},    {8, 1, 150, 3, 0.3f, 0.2f, 3.7f, true, 15},
    {3, 2, 30, 2, 0.3f, 0.0f, 1.0f, true, 13},    {10, 2, 150, 1, 0.3f, 0.2f, 2.0f, true, 18},
    {13, 2, 120, 2, 0.3f, 0.0f, 2.0f, false, 37}, {7, 2, 80, 2, 0.3f, 0.1f, 2.0f, false, 38},
    {6, 0, 170, 2, 0.3f, 0.4f, 2.0f, false, 39},  {4, 2, 20, 2, 0.3f, 0.5f, 2.0f, false, 40},
};

// Hot-spot outlines, (x, y) pairs of logical pixels.
constexpr float kTableOutline[] = {469, 580, 435, 500, 440, 431, 465, 350, 449, 270, 132, 266, 139, 547, 179, 587};
// Serves both the door's close-up spot and the exit to scene 96, which take turns: one is disabled
// before the other is enabled.
constexpr float kDoorOutline[] = {704, 158, 708, 380, 782, 511, 785, 574, 1149, 571, 1145, 159};
// Outline for s_steps = 0; kSnailOutline shifts it and installs it as the hit polygon.
constexpr float kSnailOutlinePoints[] = {496, 600, 579, 375, 496, 221, 153, 229, 58, 426, 85, 556, 150, 608};
constexpr float kSleepingOutline[] = {514, 598, 721, 589, 757, 524, 745, 452, 622, 325,
                                      506, 334, 452, 423, 447, 507, 471, 568};
// Left, top, right, bottom in pixels. The rectangle lies inside kTableOutline, so OnTableClick has
// to leave clicks in it to the bowl.
constexpr int kBowlRect[] = {168, 431, 254, 532};

constexpr Vec2 kEatingPoints[] = {{562, 419}, {556, 423}, {557, 433}, {562, 435}, {568, 431}, {568, 418}};
constexpr Vec2 kZPoints[] = {{738, 530}, {726, 538}, {735, 550}, {742, 542}};

// The ice's outline in the door close-up: 59 points round the ice picture.
const std::array<Vec2, 59>& IceOutline()
{
    // A function-local static is built on first call, which guarantees that the points exist when
    // the kEmitterRows table below is initialised with them.
    static const std::array<Vec2, 59> outline = [] {
        std::array<Vec2, 59> points{};
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Dividing by the number of points leaves the closing point out, so the first is not
            // repeated: i = 0 gives (745, 249), and i = 58 stops one 59th of a turn before it.
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(points.size());
            // An ellipse about (509, 249) with half-axes of 236 and 118 pixels, so x runs from 273
            // to 745 and y from 131 to 367.
            points[i] = {509.0f + 236.0f * std::cos(a), 249.0f + 118.0f * std::sin(a)};
        }
        return points;
    }();
    return outline;
}

// The emitters in the order they are made; no bursts, the same range for every colour channel.
const sPolygonEmitterRow kEmitterRows[] = {
    {33, kEatingPoints, kYellow, {1.5f, 2.5f}, {0.004f, 0.005f}, {0.003f, 0.005f}, {-0.025f, 0.025f},
     {-0.14f, -0.09f}, {0.2f, 0.6f}, 0.0f, 80, 0, {100, 255}, {100, 255}, {100, 255}},
    {34, kZPoints, kZ, {2.5f, 3.5f}, {0.01f, 0.01f}, {0.05f, 0.07f}, {0.021f, 0.023f}, {0.05f, 0.05f},
     {0.2f, 0.6f}, 0.0f, 2, 0, {255, 255}, {255, 255}, {255, 255}},
    {141, IceOutline(), kSparkle, {0.8f, 1.0f}, {0.02f, 0.03f}, {0.005f, 0.007f}, {0, 0}, {0, 0}, {0.2f, 0.5f},
     0.0f, 5, 0, {255, 255}, {255, 255}, {255, 255}, 1.0f, true},
    {143, IceOutline(), kSmoke, {0.8f, 2.0f}, {0.09f, 0.1f}, {0.11f, 0.14f}, {-0.03f, 0.03f}, {0.2f, 0.2f},
     {0.2f, 0.5f}, 0.0f, 300, 0, {255, 255}, {255, 255}, {255, 255}, 0.2f},
    {142, IceOutline(), kSmoke, {0.4f, 0.5f}, {0.05f, 0.06f}, {0.07f, 0.08f}, {-0.03f, 0.03f}, {0.3f, 0.32f},
     {0.2f, 0.5f}, 0.0f, 100, 0, {150, 255}, {150, 255}, {150, 255}, 0.5f},
};
// Indices into kEmitterRows, to be changed whenever its rows are reordered. BuildDoor makes the
// block from kGlintsRow to kSteam142Row, which is emitters 141, 143 and 142.
constexpr int kEatingRow = 0;
constexpr int kZRow = 1;
constexpr int kGlintsRow = 2;
constexpr int kSteam142Row = 4;

// A door close-up picture: id, file, top-left.
constexpr sPicture kDoorCloseUp[] = {
    {134, L"zd_bg.jpg", 256, 68, kLin},          {137, L"zd_light.png", 310, 68, kLin},
    {135, L"zd_bolt.png", 242, 275, kLin},       {138, L"zd_mask_0.png", 311, 233, kLin},
    {139, L"zd_mask_1.png", 431, 235, kLin},     {140, L"zd_mask_2.png", 592, 234, kLin},
    {136, L"zd_ice.png", 253, 121, kLin},
};

// Turns a pixel offset into a world offset. Pixel y grows downwards and world y upwards, hence the
// minus sign: PixelStep(40, 0) goes 40 pixels right, PixelStep(0, 3) goes 3 pixels down.
Vec2 PixelStep(float px, float py)
{
    const Vec2 size = pixelSizeToWorldF(px, py);
    return {size.x, -size.y};
}

// A fade over the seconds, or the end alpha at once when there are none.
void FadeOrSet(iGUIComponent* c, float from, float to, float seconds, int doneEvent = -1)
{
    if (!c)
        return;
    // With no seconds the alpha is set directly and doneEvent is not posted, so a chain that waits
    // for that event must not use a zero duration.
    if (seconds > 0.0f)
        FadeComponent(c, from, to, seconds, doneEvent);
    else
        c->SetAlpha(to);
}

// Enlarges a component relative to the size it has now, so a second call multiplies again.
void ScaleFromPicture(iGUIComponent* c, float factor)
{
    if (c)
        c->SetSize(*c->GetSize() * factor);
}

// What a solved step shows on later visits: the straps fastened on the shoes, the carrots
// eaten, and the ice melted by the boiled water with the bolt free to draw.
constexpr sRestore kRestore[] = {
    {S::kBitStrapA, S::kWorktable, 80, 1},
    {S::kBitStrapB, S::kWorktable, 81, 1},
    sRestore(sRestore::kNoBit, S::kLocation, 48, 0).OnItem(S::kCarrot, kItemUsed),
    sRestore(sRestore::kNoBit, S::kLocation, S::kCarrotPlaceSpot, -1, 0).OnItem(S::kCarrot, kItemUsed),
    sRestore(sRestore::kNoBit, S::kDoor, S::kIceSpot, -1, 0).OnItem(S::kBoiledWater, kItemUsed),
    sRestore(sRestore::kNoBit, S::kDoor, 136, 0).OnItem(S::kBoiledWater, kItemUsed),
    sRestore(sRestore::kNoBit, S::kLocation, 52, 0).OnItem(S::kBoiledWater, kItemUsed),
    sRestore(sRestore::kNoBit, S::kDoor, 141, 0).OnItem(S::kBoiledWater, kItemUsed),
    sRestore(sRestore::kNoBit, S::kDoor, S::kBoltSpot, -1, 1).OnItem(S::kBoiledWater, kItemUsed),
};

// The drawer's fork (66) and fragment (65) pictures go with their objects.
constexpr sPickUp kPickUps[] = {
    {S::kBowl, S::kLocation, 61},
    {S::kBowl, S::kLocation, S::kBowl},
    {S::kTuningFork, S::kWorktable, 66},
    {S::kTuningFork, S::kWorktable, S::kTuningFork},
    {S::kLockFragment, S::kWorktable, 65},
    {S::kLockFragment, S::kWorktable, S::kLockFragment},
};

} // namespace

// Registers what must be undone when the visit ends, then hands over the restore, pick-up and hint
// tables. The static members outlive a visit, which is why they are listed here one by one and
// also set again in Init.
cScene84::cScene84() : cHandBuiltScene(84, L"data/CE/Scene84/")
{
    SetFootstepSurface(kFootsteps);
    OwnParticleSets(m_snow);
    OwnVideo(&m_jane);
    OwnVideo(&m_fey);
    // The needle is registered for callbacks here and told to forget its windows at release, ahead
    // of the other visit-end work, since those windows go with their groups.
    OwnCallbacks(&m_needle);
    // A tool in the hand hid the cursor.
    ShowCursorOnRelease([] { return s_heldTool != -1; });
    // The needle's ragdoll keeps windows of the groups that go.
    EndOnRelease(m_needle, &Ragdoll::ForgetWindows, eVisitEnd::kFirst);
    DefinePuzzle();
    ResetOnRelease(s_snailGuard);
    ResetOnRelease(m_fireflies);
    ResetOnRelease(s_heldTool, -1);
    ResetOnRelease(s_hoveredTool, -1);
    ResetOnRelease(s_toolBusy);
    ResetOnRelease(s_instructionsAnimating);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetHintRows();
}

// --- Init ---

void cScene84::Init()
{
    for (int id = kFirstSound; id <= kLastSound; ++id)
        LoadSoundPath((L"data/ce/Scene84/" + std::to_wstring(id) + L".ogg").c_str(), id);
    // The statics still hold the values of the previous visit if there was one. They must have
    // their start values before the building code and the first Update read them.
    s_snailGuard = false;
    s_steps = 0;
    s_snailState = kAwake;
    s_doorToggle = false;
    s_hoveredTool = -1;
    s_pickUpTime = 0.0f;
    s_heldTool = -1;
    s_toolBusy = false;
    s_instructionsAnimating = false;
    m_fireflies = nullptr;
    LoadSceneTexts();

    cTextureGroup& textures = GetTextures();
    for (const wchar_t* path : {L"data/Inventory/tuning_fork_big.png", L"data/Inventory/lock_fragment_1_big.png",
                                L"data/Inventory/snowshoes_big.png", L"data/Inventory/bowl_big.png", kYellow,
                                kSnowflakeTexture, kSmoke, kSparkle, kZ, L"data/UI/tolv_ho_microparticle.png"})
        textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);

    BuildLocation();
    BuildLocationSpots();
    BuildVideos();
}

// Pictures are added in drawing order, so the order of these calls is also the layering: canopy
// and ribbons over the background, then the door, the snail and the light patches on top.
void cScene84::BuildLocation()
{
    AddSceneGroup(kLocation);
    const int group = GetGroupId(kLocation);
    m_snow.SetSpawnTarget(group, 10145, 0, -90.0f);
    m_snow.InitSnowfall();
    AddPictures(kLocation, kBackground);
    if (cMesh* canopy = AddMeshPicture(kLocation, 57, L"canopy.png", -187, -21, 32)) {
        SetLinearFilter(canopy);
        // Centre of the canopy's wave in pixels; BuildSnail gives the body a wave of the same kind
        // with its own centre.
        const Vec2 c = pixelToWorld(467, 213);
        m_canopy.Init(canopy, c.x, c.y, 1024.0f, 5.0f, 0.04f, 2.0f, 1);
    }
    for (std::size_t k = 0; k < m_ribbons.size(); ++k) {
        const sMeshPicture& r = kRibbons[k];
        cMesh* ribbon = AddMeshPicture(kLocation, r.id, r.file, r.x, r.y, r.cells);
        SetLinearFilter(ribbon);
        // Captured before the first Update bends the ribbon, so the stored vertices are the rest
        // shape that UpdateRibbons adds its offsets to.
        m_ribbons[k].Capture(ribbon);
    }
    AddPictures(kLocation, kDoorPictures);
    BuildSnail();
    for (const sLight& l : kLights) {
        cWindow* light = AddPicture(kLocation, l.id, l.file, l.x, l.y, true);
        // The light pictures are shown at four times their own size, so their table positions go
        // with the enlarged picture.
        ScaleFromPicture(light, 4.0f);
    }
    for (int set = 0; set < 3; ++set)
        m_snow.SpawnAndLaunch(set);
}

// Builds the snail in layers: eating sparkles first, then awake and sleeping parts in table order,
// then the sleeping snail's emitter, and the comb last so that it passes in front.
void cScene84::BuildSnail()
{
    const int group = GetGroupId(kLocation);
    MakeEmitters(kLocation, kEatingRow, kEatingRow);
    for (const sMeshPicture& p : kSnailParts) {
        iGUIComponent* part = nullptr;
        if (p.cells > 0)
            part = AddMeshPicture(kLocation, p.id, p.file, p.x, p.y, p.cells);
        else
            part = AddPicture(kLocation, p.id, p.file, p.x, p.y, true);
        SetLinearFilter(part);
    }
    // The sleeping snail stays hidden until FallAsleep shows it.
    for (int id : kAsleepParts)
        Show(kLocation, id, false);
    MakeEmitters(kLocation, kZRow, kZRow);
    // Must run after the meshes exist and before RestoreSnail moves them: UpdateWobble adds the
    // crawled distance itself, so a grid captured after the shift would count it twice.
    for (std::size_t r = 0; r < s_wobbleGrids.size(); ++r)
        s_wobbleGrids[r].Capture(Component(kLocation, kSnailMeshWobbleTable[r].mesh));
    const Vec2 c = pixelToWorld(363, 662);
    m_body.Init(dynamic_cast<cMesh*>(Component(kLocation, 20)), c.x, c.y, 1024.0f, 8.0f, 0.03f, 2.0f, 1);

    cGUIManager* gui = cGUIManager::Instance();
    // An invisible window of zero size whose alpha serves as the depth of the snail's breathing.
    // Fading it with the ordinary fade calls lets UpdateBreathing swell or calm down smoothly.
    if (cWindow* control = gui ? gui->AddWindow(group) : nullptr)
        control->Init(0, kBreathControl, &GetNullTexture(), pixelToWorld(0, 0), {0.0f, 0.0f});
    if (cWindow* comb = AddPicture(kLocation, kCombAtWork, L"comb.png", 0, 0, true)) {
        comb->SetVisible(false);
        // The full size is kept because kCombBegins shrinks the comb to half of it.
        m_combSize = *comb->GetSize();
    }
}

// Makes the emitters of rows firstRow to lastRow, the last one included.
void cScene84::MakeEmitters(int k, int firstRow, int lastRow)
{
    for (int r = firstRow; r <= lastRow; ++r)
        MakePolygonEmitter(GetGroupId(k), kEmitterRows[r]);
}

// Creates the click areas with the state of a first visit: bowl, table, sleeping snail and exit
// start disabled and are enabled by the steps that make them reachable. Start then adjusts them
// for later visits.
void cScene84::BuildLocationSpots()
{
    AddHotlinkPixelRect(kLocation, kBowl, kBowlRect[0], kBowlRect[1], kBowlRect[2], kBowlRect[3],
                        {GetPrivateEvent(kBowlClick), EVT_CURSOR_HAND});
    Enable(kLocation, kBowl, false);
    // The count passed with an outline is in points, half the number of floats: 16 floats make 8
    // points here.
    AddHotlinkRegion(kLocation, kTableSpot, kTableOutline, 8,
                     {GetPrivateEvent(kTableClick), EVT_CURSOR_ZOOM, true});
    Enable(kLocation, kTableSpot, false);
    AddSceneGroup(kWorktable);
    BuildWorktable();
    PostPopupFrame(kWorktable, 900, 608, 512, 324);
    BuildInstructions();
    AddHotlinkRegion(kLocation, kDoorSpot, kDoorOutline, 6, {GetPrivateEvent(kDoorClick), EVT_CURSOR_ZOOM, true});
    SparkleOnComponent(kLocation, kDoorSpot, 848, 359);
    BuildDoor();

    // Made now, the fireflies fly only once the way to scene 96 opens.
    AddHotlink(kLocation, kSnailSpot, {GetPrivateEvent(kSnailClick), EVT_CURSOR_GEARS, true});
    SparkleOnComponent(kLocation, kSnailSpot, 453, 446);
    // A wide target to the right of the snail where the carrot can be put down. It overlaps the
    // snail's own spot, and clicks on it without the carrot do nothing.
    AddHotlinkPixelRect(kLocation, kCarrotPlaceSpot, 477, 168, 702, 591,
                        {GetPrivateEvent(kCarrotPlaceClick), -1, true});
    AddHotlinkRegion(kLocation, kSleepingSpot, kSleepingOutline, 9,
                     {GetPrivateEvent(kSleepingClick), EVT_CURSOR_ZOOM_FLIP});
    Enable(kLocation, kSleepingSpot, false);
    // Sends the scene-change event itself instead of a private step, so no code in OnStep runs
    // when the player leaves this way.
    if (cHotlink* exit = AddHotlinkRegion(kLocation, kExitSpot, kDoorOutline, 6, {kToScene96, EVT_CURSOR_ZOOM}))
        exit->SetEnterEvent(EVT_UI_SOUND_HOVER);
    Enable(kLocation, kExitSpot, false);
}

void cScene84::BuildDoor()
{
    AddSceneGroup(kDoor);
    AddPictures(kDoor, kDoorCloseUp);
    MakeEmitters(kDoor, kGlintsRow, kSteam142Row);
    AddHotlinkPixelRect(kDoor, kIceSpot, 253, 90, 769, 578, {GetPrivateEvent(kIceClick), EVT_CURSOR_GEARS, true});
    SparkleOnComponent(kDoor, kIceSpot, 518, 291);
    AddHotlinkPixelRect(kDoor, kBoltSpot, 256, 193, 765, 412, {GetPrivateEvent(kBoltClick), EVT_CURSOR_HAND});
    // The bolt can be drawn once the ice has gone: kIceMelted enables this during the visit, a
    // kRestore row on later ones.
    Enable(kDoor, kBoltSpot, false);
    PostPopupFrame(kDoor, 540, 540, 512, 324);
}

void cScene84::BuildVideos()
{
    // The videos are placed at x = 2000, to the right of the location's pictures, and are
    // presented through PostDialogAvatar.
    const Vec2 away = pixelToWorld(2000, 0);
    LoadSoundPath(L"data/CE/Scene84/av_jane_whatahuge.ogg", kJaneDialogue);
    LoadSoundPath(L"data/CE/Scene84/av_fey_lookslikeits.ogg", kFeyDialogue);
    m_jane.SetDefaults();
    m_jane.SetGroup(GetGroupId(kLocation)).SetId(kJaneDialogue).SetFile(L"data/Scene14/av_110_112.ogv");
    m_jane.SetTextureName(L"av_jane_whatahuge").SetAlphaChannel(true).SetPosition(away.x, away.y);
    // True while the remark is still to come. The other video uses the boiled water in the same
    // way: once that is used, the ice spot is disabled and its line can no longer be asked for.
    m_jane.Create(!GetBit(kBitJaneRemark));
    BindDialogueVideo(kJaneDialogue, m_jane);
    m_fey.SetDefaults();
    m_fey.SetGroup(GetGroupId(kLocation)).SetId(kFeyDialogue).SetFile(L"data/CE/Scene84/av_fey_lookslikeits.ogv");
    m_fey.SetTextureName(L"av_fey_lookslikeits").SetAlphaChannel(true).SetPosition(away.x, away.y);
    m_fey.Create(!IsItemUsed(kBoiledWater));
    BindDialogueVideo(kFeyDialogue, m_fey);
}

// --- Start ---

void cScene84::Start()
{
    StartPrologue(ChapterSoundSet(kAmbience), kToScene83);
    // Posted ahead of the steps from RestoreSnail, so the view is chosen before a fed and combed
    // snail is put to sleep.
    PostStep(kFrontView);
    RestoreSnail();
    PostStep(kJaneRemark, 1.0f);
    if (IsItemFound(kSnowshoes) && IsItemFound(kTuningFork) && IsItemFound(kLockFragment))
        Enable(kLocation, kTableSpot, false);
    RestoreWorktable();
    RestoreDoor();
    // Parameter 1 opens the door without a fade; OpenDoor returns at once if the bolt has not been
    // drawn.
    PostStep(kDoorOpens, 0.0f, 1);
}

// Rebuilds the snail from two facts, carrot used and comb used. With the carrot alone it stands
// one step to the right; with both it is asleep and the table is reachable; with the comb alone or
// neither it is at its first place.
void cScene84::RestoreSnail()
{
    // Rows cannot say it: positions, steps posted and map interests hang on objects used.
    const bool carrot = IsItemUsed(kCarrot);
    const bool comb = IsItemUsed(kComb);
    if (!carrot)
        SetMapInterest(kInterestCarrot);
    if (!comb)
        SetMapInterest(kInterestComb);
    if (carrot && !comb) {
        const Vec2 step = PixelStep(kStepPixels, 0);
        // Moves the parts directly instead of running Crawl, which would animate and end in
        // kCrawlDone, starting the meal again. Setting s_steps to 1 afterwards keeps wobble,
        // outline, pivots and hints in line with the shift.
        for (int id : kCrawlingParts)
            if (iGUIComponent* c = Component(kLocation, id))
                c->SetPosition(*c->GetPosition() + step);
        if (iGUIComponent* shell = Component(kLocation, kShell))
            shell->SetPosition(*shell->GetPosition() + step);
        s_steps = 1;
        PostStep(kEyesOut, randomFloat(0.5f, 1.5f));
    } else if (carrot && comb) {
        PostStep(kFallAsleep, 0.0f, 1);
        PostStep(kTableReachable);
    } else {
        PostStep(kEyesOut, randomFloat(0.5f, 1.5f));
    }
    PostStep(kSnailOutline);
}

void cScene84::RestoreDoor()
{
    // Rows cannot say it: the melted ice's emitter stopped and the bolt's sparkle.
    if (!IsItemUsed(kBoiledWater))
        return;
    StartEmitter(kDoor, 141, false);
    SparkleOnComponent(kDoor, kBoltSpot, 586, 298);
}

// --- Events ---

void cScene84::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kTableClick: OnTableClick(); break;
    case kDoorClick:
        OpenCloseUp(kDoor);
        if (!GetBit(kBitDoorOpen))
            SetMapInterest(kInterestDoor);
        break;
    case kFigure1Press:
    case kFigure2Press: {
        auto* clicked = static_cast<iGUIComponent*>(data);
        // The event may carry the clicked component; if it does not, the figure's own picture, 62
        // or 63, is used.
        PostCollectibleFound(clicked ? clicked : Component(kLocation, k == kFigure1Press ? 62 : 63), nullptr,
                             k == kFigure1Press ? 8 : 6);
        break;
    }
    case kClearSnailGuard: s_snailGuard = false; break;
    case kBowlClick:
        // Picture and hot spot are separate components, so the picture has to be hidden here as
        // well.
        Show(kLocation, 61, false);
        CollectItem(static_cast<iGUIComponent*>(data), param);
        break;
    case kTableReachable:
        Enable(kLocation, kTableSpot, true);
        SparkleOnComponent(kLocation, kTableSpot, 354, 434);
        // A bowl already in the bag is not offered twice.
        if (!IsItemFound(kBowl)) {
            Enable(kLocation, kBowl, true);
            SparkleOnComponent(kLocation, kBowl, 215, 484);
        }
        break;
    case kJaneRemark:
        // Made once in the game, and left out if the snail has already been given something. Start
        // posts this step with a delay of one second, so the player may have acted by then.
        if (!GetBit(kBitJaneRemark) && !IsItemUsed(kComb) && !IsItemUsed(kCarrot)) {
            SetBit(kBitJaneRemark);
            cNPCDialogs::Instance().Play(kJaneDialogue);
            PostDialogAvatar(L"av_jane_whatahuge", kJaneDialogue);
        }
        break;
    case kSnailOutline:
        if (iGUIComponent* spot = Component(kLocation, kSnailSpot)) {
            // The old polygon is cleared first, otherwise the shifted points would be added to it.
            // Seven points are read as x, y pairs.
            spot->ClearHitPolygon();
            const float shift = static_cast<float>(kStepPixels * s_steps);
            for (std::size_t i = 0; i + 1 < std::size(kSnailOutlinePoints); i += 2)
                spot->AddHitPoint(pixelToWorldF(kSnailOutlinePoints[i] + shift, kSnailOutlinePoints[i + 1]), true);
        }
        break;
    case kFrontView:
        SetPartsShown(kFrontViewIds, true);
        SetPartsShown(kBackViewIds, false);
        // Tidying is a step of its own after the view change, because the lines above show both
        // the ruffled and the neat variant.
        PostStep(kTidyView);
        break;
    case kBackView:
        SetPartsShown(kFrontViewIds, false);
        SetPartsShown(kBackViewIds, true);
        PostStep(kTidyView);
        break;
    case kTidyView:
        // Hides the ruffled set once the comb has been used and the neat set before that. It does
        // not show anything, so it must follow a view step.
        SetPartsShown(IsItemUsed(kComb) ? std::span<const int>(kRuffled) : std::span<const int>(kNeat), false);
        break;
    case kEyesOut:
        if (s_snailState != kCrawling) {
            RotateEyes(true, 0.8f, false);
            // The pause is counted from the end of the 0.8 second turn: a random 1.2 gives 2.0
            // seconds to the next step and 3.2 gives 4.0. kEyesOut and kEyesBack keep posting each
            // other until they are cancelled or the snail crawls.
            PostStep(kEyesBack, randomFloat(1.2f, 3.2f) + 0.8f);
        }
        break;
    case kEyesBack:
        if (s_snailState != kCrawling) {
            RotateEyes(false, 1.5f, false);
            PostStep(kEyesOut, randomFloat(1.2f, 3.2f) + 1.5f);
        }
        break;
    // Starts from the angle the eyes have now, since the cycle may have been cancelled halfway
    // through a turn.
    case kEyesReset: RotateEyes(false, 0.3f, true); break;
    case kSnailClick: OnSnailClick(false); break;
    case kCarrotPlaceClick: OnSnailClick(true); break;
    case kSleepingClick: ShowComment(L"snail_is_asleep"); break;
    // Calms the snail before it moves: the eye cycle is cancelled, the back view comes at 0.3 and
    // breathing reaches 0 at 0.32, exactly when the crawl begins. A shell still breathing at that
    // moment would start its move away from its rest place.
    case kFeedBegins:
        CancelStep(kEyesOut);
        CancelStep(kEyesBack);
        PostStep(kEyesReset, 0.1f);
        PostStep(kBackView, 0.3f);
        FadeComponent(Component(kLocation, kBreathControl), -1.0f, 0.0f, 0.32f);
        PostStep(kCrawl, 0.32f, 1);
        break;
    case kChew:
        // The parameter counts the bites left. Four bites of 0.9 seconds take 3.6 seconds, the
        // length of the fade in kCarrotsFade, so changing one means changing the other. At 0 the
        // meal ends and the front view returns.
        if (param >= 1) {
            Chew(param);
        } else {
            PostStep(kEatingSparkleOff);
            PostStep(kFrontView, 0.3f);
            PostStep(kEyesOut, 0.35f);
            PostStep(kTreatDone);
        }
        break;
    case kEatingSparkleOn: StartEmitter(kLocation, 33, true); break;
    case kEatingSparkleOff: StartEmitter(kLocation, 33, false); break;
    case kCarrotsFade: FadeComponent(Component(kLocation, 48), -1.0f, 0.0f, 3.6f); break;
    case kCombBegins:
        if (iGUIComponent* comb = Component(kLocation, kCombAtWork)) {
            // The size is set back to full before the comb appears at the pointer and shrinks to
            // half over the same 0.65 seconds in which it travels to the first stroke.
            comb->SetSize(m_combSize);
            comb->SetCentre(getMouseWorldPos());
            comb->SetVisible(true);
            if (cGUITransform* t = comb->GetTransform()) {
                t->Fade(0.0f, 1.0f, 0.1f, -1, 0, 0.0f, false);
                t->SizeTo(m_combSize, m_combSize * 0.5f, 0.65f, -1, 0, 0.0f);
            }
        }
        // Input stays locked through the first three strokes; CombStroke unlocks it when the
        // fourth begins.
        LockInput(true);
        PostStep(kCombToStroke, 0.0f, 0);
        break;
    case kTreatDone: TreatDone(); break;
    case kCrawl: Crawl(param); break;
    case kCrawlPart:
        if (iGUIComponent* c = Component(kLocation, param))
            if (cGUITransform* t = c->GetTransform()) {
                const Vec2 from = *c->GetPosition();
                t->Move(from, from + PixelStep(kStepPixels, 0), 1.3f, -1, 104, false, 0.0f);
            }
        break;
    case kCrawlDone:
        // One step means the snail has reached the carrots and eats; five means it has reached its
        // sleeping place. Other counts end the chain here, so Feed and TreatDone must ask for step
        // numbers that add up to these.
        if (s_steps == 1) {
            s_snailState = kEating;
            PostStep(kChew, 0.32f, 4);
            FadeComponent(Component(kLocation, kBreathControl), -1.0f, 0.5f, 0.3f);
            PostStep(kEatingSparkleOn, 0.32f);
            PostStep(kCarrotsFade, 0.32f);
        } else if (s_steps == 5) {
            PostStep(kFallAsleep, 0.1f, 0);
        }
        break;
    case kFallAsleep: FallAsleep(param == 1); break;
    case kAsleep: s_snailState = kSleeping; break;
    case kCombToStroke:
        if (param >= 0 && param < 4) {
            const sCombStroke& s = kCombStrokeTable[param];
            iGUIComponent* comb = Component(kLocation, kCombAtWork);
            if (cGUITransform* t = comb ? comb->GetTransform() : nullptr) {
                // The stroke table was measured on a snail that has not crawled, so a snail that
                // ate first needs the points moved one step to the right.
                const Vec2 shift{static_cast<float>(kStepPixels * s_steps), 0.0f};
                t->Move(*comb->GetPosition(), pixelToWorldF(s.p[0].x + shift.x, s.p[0].y), 0.65f, -1, 103, false,
                        0.0f);
                t->Rotate(comb->GetRotation(), s.from, 0.65f, -1, 103, 0.0f);
            }
            // Waits for the 0.65 second approach, so that the curve starts where the comb has just
            // arrived.
            PostStep(kCombStroke, 0.65f, param);
        }
        break;
    case kCombStroke: CombStroke(param); break;
    case kCombTidies:
        if (param >= 0 && param < 4) {
            const sCombStroke& s = kCombStrokeTable[param];
            // The ruffled part fades out while the neat one fades in over the second half of the
            // stroke, from 0.375 to 0.75 seconds.
            FadeComponent(Component(kLocation, s.out), -1.0f, 0.0f, 0.375f);
            Show(kLocation, s.in, true);
            FadeComponent(Component(kLocation, s.in), 0.0f, 1.0f, 0.375f);
        }
        break;
    case kCombAway:
        if (iGUIComponent* comb = Component(kLocation, kCombAtWork))
            if (cGUITransform* t = comb->GetTransform()) {
                t->Move(*comb->GetPosition(), pixelToWorld(600, -70), 1.0f, -1, 13, false, 0.0f);
                t->Rotate(comb->GetRotation(), 10.0f, 1.0f, -1, 13, 0.0f);
                t->Fade(-1.0f, 0.0f, 1.0f, -1, 0, 0.0f, false);
            }
        break;
    case kToolSpotEnter:
        if (auto* c = static_cast<iGUIComponent*>(data))
            s_hoveredTool = c->GetId();
        break;
    case kToolSpotLeave:
    case kInstructionsEnlarged: s_hoveredTool = -1; break;
    case kIceClick: OnIce(); break;
    // Reached when the ice picture's fade ends. The steam takes another two seconds to thin out,
    // while the bolt can already be clicked.
    case kIceMelted:
        Show(kDoor, 136, false);
        Show(kLocation, 52, false);
        Show(kDoor, 141, false);
        StartEmitter(kDoor, 141, false);
        FadeComponent(Component(kDoor, 142), -1.0f, 0.0f, 2.0f, GetPrivateEvent(kSteamGone));
        FadeComponent(Component(kDoor, 143), -1.0f, 0.0f, 2.0f);
        Enable(kDoor, kBoltSpot, true);
        SparkleOnComponent(kDoor, kBoltSpot, 586, 298);
        break;
    // The steam emitters are stopped after their fade, not at its start, so the cloud thins out
    // instead of breaking off.
    case kSteamGone:
        for (int id : {142, 143}) {
            Show(kDoor, id, false);
            StartEmitter(kDoor, id, false);
        }
        break;
    case kBoltClick:
        RestartSound(kSoundBolt);
        // Recorded before the bolt starts to slide, so the door counts as open even if the slide
        // is not seen to its end.
        SetBit(kBitDoorOpen);
        ClearMapInterest(kInterestDoor);
        Enable(kDoor, kBoltSpot, false);
        Enable(kLocation, kDoorSpot, false);
        if (iGUIComponent* bolt = Component(kDoor, 135))
            if (cGUITransform* t = bolt->GetTransform()) {
                const Vec2 from = *bolt->GetPosition();
                // The end of the slide sends EVT_ZOOM_CLOSE, and OnSharedEvent answers that by
                // posting kDoorOpens; this is how the location learns that the door may swing
                // open.
                t->Move(from, from + PixelStep(40, 0), 1.0f, EVT_ZOOM_CLOSE, 0, false, 0.0f);
            }
        break;
    case kDoorOpens: OpenDoor(param == 1); break;
    default: OnWorktableStep(k, data, param); break;
    }
}

// Opens the worktable close-up and marks on the map what is still to be found there. While the
// bowl stands on the table, a click in its rectangle is left to the bowl's own hot spot, as the
// two areas overlap.
void cScene84::OnTableClick()
{
    if (!IsItemFound(kBowl)) {
        const Vec2 a = pixelToWorld(kBowlRect[0], kBowlRect[1]);
        const Vec2 b = pixelToWorld(kBowlRect[2], kBowlRect[3]);
        if (pointInRect(getMouseWorldPos(), a, b))
            return;
    }
    OpenCloseUp(kWorktable);
    const std::pair<int, int> wanted[] = {
        {kSnowshoes, kInterestSnowshoes}, {kTuningFork, kInterestTuningFork}, {kLockFragment, kInterestLockFragment}};
    for (auto [item, interest] : wanted)
        if (!IsItemFound(item))
            SetMapInterest(interest);
}

void cScene84::OnIce()
{
    // The ice spot is disabled straight away, so further clicks cannot start the two-second
    // melting again. The fade of picture 136 carries the chain on to kIceMelted.
    if (IsHolding(kBoiledWater)) {
        RestartSound(kSoundWater);
        ConsumeHeldItem();
        Enable(kDoor, kIceSpot, false);
        FadeComponent(Component(kDoor, 136), -1.0f, 0.0f, 2.0f, GetPrivateEvent(kIceMelted));
        FadeComponent(Component(kLocation, 52), -1.0f, 0.0f, 1.0f);
        FadeComponent(Component(kDoor, 141), -1.0f, 0.0f, 1.0f);
        StartEmitter(kDoor, 142, true);
        StartEmitter(kDoor, 143, true);
        return;
    }
    RestartSound(kSoundIce);
    if (s_doorToggle) {
        ShowComment(L"need_bowl_boiling_water");
        s_doorToggle = false;
    } else {
        cNPCDialogs::Instance().Play(kFeyDialogue);
        PostDialogAvatar(L"av_fey_lookslikeits", kFeyDialogue);
        s_doorToggle = true;
    }
}

// Handles both the snail's spot and the carrot place next to it. The comb is accepted on the snail
// itself, the carrot on either.
void cScene84::OnSnailClick(bool fromCarrotPlace)
{
    if (fromCarrotPlace) {
        if (!s_snailGuard && IsHolding(kCarrot))
            Feed();
        return;
    }
    s_snailGuard = true;
    // The guard lasts until the next frame, long enough to cover the second handler of the same
    // click and short enough not to swallow a new one.
    PostStepNextFrame(kClearSnailGuard);
    if (IsHolding(kCarrot)) {
        Feed();
    } else if (IsHolding(kComb)) {
        RestartSound(kSoundComb);
        ConsumeHeldItem();
        ClearMapInterest(kInterestComb);
        Enable(kLocation, kSnailSpot, false);
        PostStep(kCombBegins);
    } else {
        RestartSound(kSoundSnailNo);
        // The comment names the treats still missing. With both used nothing is shown, as the
        // snail is then on its way to sleep.
        const bool comb = IsItemUsed(kComb);
        const bool carrot = IsItemUsed(kCarrot);
        if (comb && !carrot)
            ShowComment(L"need_carrot");
        else if (carrot && !comb)
            ShowComment(L"need_comb");
        else if (!carrot && !comb)
            ShowComment(L"need_comb_and_carrot");
    }
}

// Takes the carrot and starts the meal: kFeedBegins, one crawl step, kChew four times, then
// kTreatDone. Both spots are disabled so that nothing can be given in between.
void cScene84::Feed()
{
    RestartSound(kSoundCarrot);
    ConsumeHeldItem();
    ClearMapInterest(kInterestCarrot);
    Show(kLocation, 48, true);
    Enable(kLocation, kSnailSpot, false);
    Enable(kLocation, kCarrotPlaceSpot, false);
    PostStep(kFeedBegins);
}

// Plays one bite and posts the next with one fewer left. Neat and ruffled moustaches turn
// together, so the hidden variant stays in step with the shown one.
void cScene84::Chew(int left)
{
    const auto turn = [this](int id, Vec2 pivot, float degrees) {
        if (iGUIComponent* c = Component(kLocation, id))
            if (cGUITransform* t = c->GetTransform())
                t->RotateAboutPivot(pivot, 0.0f, degToRad(degrees), 0.9f, -1, 106, 0.0f);
    };
    // These pivots contain no crawl shift because kCrawlDone starts the chewing at s_steps = 1
    // alone; eating at another place would need them moved.
    const Vec2 leftPivot = pixelToWorldF(495, 412);
    const Vec2 rightPivot = pixelToWorldF(542, 412);
    turn(14, leftPivot, 20.0f);
    turn(13, leftPivot, 20.0f);
    turn(19, rightPivot, -20.0f);
    turn(18, rightPivot, -20.0f);
    for (int id : {20, 12, 17})
        if (iGUIComponent* c = Component(kLocation, id))
            if (cGUITransform* t = c->GetTransform()) {
                const Vec2 from = *c->GetPosition();
                t->Move(from, from + PixelStep(1.1f, 0.3f), 0.9f, -1, 106, false, 0.0f);
            }
    PostStep(kChew, 0.9f, left - 1);
}

// Draws one 0.75 second stroke and posts the next approach for its end. With the 0.65 second
// approach a stroke takes 1.4 seconds, so four take 5.6.
void cScene84::CombStroke(int k)
{
    if (k < 0 || k >= 4)
        return;
    const sCombStroke& s = kCombStrokeTable[k];
    const float shift = static_cast<float>(kStepPixels * s_steps);
    const auto at = [shift](Vec2 p) { return pixelToWorldF(p.x + shift, p.y); };
    if (iGUIComponent* comb = Component(kLocation, kCombAtWork))
        if (cGUITransform* t = comb->GetTransform()) {
            t->MoveAlongBezier(at(s.p[0]), at(s.p[1]), at(s.p[2]), at(s.p[3]), 0.75f, -1, 103, false, 0.0f);
            t->Rotate(s.from, s.to, 0.75f, -1, 103, 0.0f);
        }
    PostStep(kCombTidies, 0.375f, k);
    if (k == 3) {
        LockInput(false);
        PostStep(kCombAway, 0.75f);
        // Not delayed until the stroke ends: if the carrot was eaten before, the crawl starts 0.4
        // seconds later, just after kCombTidies has begun at 0.375.
        PostStep(kTreatDone);
    } else {
        PostStep(kCombToStroke, 0.75f, k + 1);
    }
}

// Common end of both treats. After the first the snail wakes up again and can be clicked; after
// the second it crawls away and falls asleep.
void cScene84::TreatDone()
{
    if (IsItemUsed(kCarrot) && IsItemUsed(kComb)) {
        RestartSound(kSoundSnailLeaves);
        s_snailState = kCrawling;
        CancelStep(kEyesOut);
        CancelStep(kEyesBack);
        // A turn of 0.3 seconds starting at 0.1 ends at 0.4, the moment the crawl begins, so the
        // eyes are upright before they move.
        PostStep(kEyesReset, 0.1f);
        FadeComponent(Component(kLocation, kBreathControl), -1.0f, 0.0f, 0.3f);
        // Tops the count up to five: the carrot has already cost one step, so 5 - 1 = 4 remain,
        // starting at 0.4, 1.9, 3.4 and 4.9 seconds.
        PostStep(kCrawl, 0.4f, 5 - s_steps);
        // At 2.25 seconds the second of the four steps is under way, so the table can be used
        // before the snail is asleep.
        PostStep(kTableReachable, 2.25f);
        return;
    }
    s_snailState = kAwake;
    Enable(kLocation, kSnailSpot, true);
    PostStep(kSnailOutline);
    SparkleOnComponent(kLocation, kSnailSpot, 453, 446);
}

void cScene84::Crawl(int steps)
{
    s_snailState = kCrawling;
    if (steps < 1) {
        PostStep(kCrawlDone);
        return;
    }
    for (int id : kCrawlingParts)
        PostStep(kCrawlPart, 0.0f, id);
    // The shell starts 0.025 seconds after the body and so seems to be dragged along; it still
    // arrives at 1.325, inside the 1.5 second rhythm.
    PostStep(kCrawlPart, 0.025f, kShell);
    PostStep(kCrawl, 1.5f, steps - 1);
    // Counted when the step starts, not when it ends. This causes no jump, since UpdateWobble and
    // the shell's positioning pause while the state is kCrawling.
    ++s_steps;
}

// Cross-fades the awake snail into the sleeping one, or swaps them at once for a return visit. The
// awake parts go by alpha, not by visibility.
void cScene84::FallAsleep(bool atOnce)
{
    const float d = atOnce ? 0.0f : 0.7f;
    const float e = atOnce ? 0.0f : 0.6f;
    for (int id : kCrawlingParts)
        FadeOrSet(Component(kLocation, id), -1.0f, 0.0f, d);
    // Breathing comes back much more slowly than the picture changes: 7 seconds against 0.7.
    FadeOrSet(Component(kLocation, kBreathControl), 0.0f, 1.0f, 10.0f * d);
    // The state changes after the awake parts have faded, which keeps wobble from touching them
    // while they are still visible after a crawl.
    PostStep(kAsleep, d);
    FadeOrSet(Component(kLocation, kShell), -1.0f, 0.0f, d);
    for (int id : kAsleepParts) {
        FadeOrSet(Component(kLocation, id), 0.0f, 1.0f, e);
        Show(kLocation, id, true);
    }
    Enable(kLocation, kSnailSpot, false);
    Enable(kLocation, kSleepingSpot, true);
    StartEmitter(kLocation, 34, true);
}

// Runs at Start and after the closing of a close-up, so it must do nothing when repeated: it
// returns unless the bolt has been drawn and the open door is not yet showing.
void cScene84::OpenDoor(bool atOnce)
{
    iGUIComponent* open = Component(kLocation, 49);
    if (!GetBit(kBitDoorOpen) || !open || open->IsVisible())
        return;
    const float f = atOnce ? 0.0f : 0.1f;
    Enable(kLocation, kDoorSpot, false);
    FadeOrSet(Component(kLocation, 51), -1.0f, 0.0f, f);
    for (int id : {49, 50}) {
        Show(kLocation, id, true);
        FadeOrSet(Component(kLocation, id), 0.0f, 1.0f, f);
    }
    // Once scene 96 has been visited the door still shows open, but this method no longer enables
    // the exit, the fireflies or the map mark.
    if (!cScene96::WasVisited())
        OpenWayToScene96();
}

void cScene84::OpenWayToScene96()
{
    Enable(kLocation, kExitSpot, true);
    // Configured once per visit. The pointer is cleared in Init and at release, so a later visit
    // makes a new swarm instead of using the old one.
    if (!m_fireflies) {
        m_fireflies = &MakeForVisit<cVFXFireflySwarm>();
        const Vec2 home = pixelToWorld(866, 374);
        m_fireflies->SetGroup(GetGroupId(kLocation)).SetFirstId(144).SetSpread(95).SetCount(40);
        m_fireflies->SetPosition(home.x, home.y);
    }
    m_fireflies->Create();
    SetMapInterest(kInterestWayTo96);
}

// Turns the four eye stalks about their feet. Without fromCurrent the start angle is assumed to be
// the opposite end of the move, which holds as long as kEyesOut and kEyesBack alternate.
void cScene84::RotateEyes(bool out, float seconds, bool fromCurrent)
{
    const float shift = static_cast<float>(kStepPixels * s_steps);
    for (const sEyeStalk& e : kEyeStalks) {
        iGUIComponent* eye = Component(kLocation, e.id);
        cGUITransform* t = eye ? eye->GetTransform() : nullptr;
        if (!t)
            continue;
        const float angle = degToRad(e.degrees);
        const float from = fromCurrent ? eye->GetRotation() : (out ? 0.0f : angle);
        const float to = out ? angle : 0.0f;
        t->RotateAboutPivot(pixelToWorldF(e.pivotX + shift, e.pivotY), from, to, seconds, -1, 113, 0.0f);
    }
}

void cScene84::SetPartsShown(std::span<const int> ids, bool on)
{
    for (int id : ids)
        Show(kLocation, id, on);
}

void cScene84::OnBack()
{
    PostStep(kCloseCheck, 0.9f);
}

void cScene84::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_ZOOM_CLOSE:
        // The tool travels with the step: the held tool is forgotten before the step runs.
        PostStep(kToolBack, 0.0f, s_heldTool);
        s_hoveredTool = -1;
        s_heldTool = -1;
        s_toolBusy = false;
        // The 0.1 seconds let the close-up begin to go before the door changes; for closings
        // unrelated to the bolt, OpenDoor returns early.
        PostStep(kDoorOpens, 0.1f, 0);
        break;
    case EVT_MOUSE_LEFT_UP: OnLeftRelease(); break;
    case EVT_MOUSE_RIGHT_UP: {
        const Vec2 p = getMouseWorldPos();
        // A right-button release starts the body's wave afresh around the pointer, with the same
        // numbers as in BuildSnail apart from the centre.
        m_body.Init(dynamic_cast<cMesh*>(Component(kLocation, 20)), p.x, p.y, 1024.0f, 8.0f, 0.03f, 2.0f, 1);
        break;
    }
    default: break;
    }
}

// --- Hint ---

void cScene84::SetHintRows()
{
    // Found but not yet used, so the hint points to the place where the player can use the item
    // now.
    const auto waiting = [this](int item) { return IsItemFound(item) && !IsItemUsed(item); };
    const auto tableWaits = [this] { return FindTableHint().event != 0; };
    const auto waterWaits = [waiting] { return waiting(kBoiledWater); };
    const auto doorShut = [this] { return IsItemUsed(kBoiledWater) && !GetBit(kBitDoorOpen); };
    const auto snailFed = [this] { return IsItemUsed(kComb) && IsItemUsed(kCarrot); };
    // The close-up rows cover the worktable and the door, the others the location. The snail's
    // point is computed when asked for, because it moves: with s_steps = 1 it lies one kStepPixels
    // right of x = 460.
    SetHints({
        {kWorktable, tableWaits, sHintReply::None(), [this] { return TableHintReply(FindTableHint()); }},
        {kDoor, waterWaits, sHintReply::Pixel(518, 291)},
        {kDoor, doorShut, sHintReply::Pixel(586, 298)},
        // The snail's treats: where the snail has crawled to.
        {kLocation, [waiting] { return waiting(kComb) || waiting(kCarrot); }, sHintReply::None(),
         [] { return sHintReply::Pixel(460 + kStepPixels * s_steps, 394); }},
        {kLocation, [=, this] { return snailFed() && !IsItemFound(kBowl); }, sHintReply::Pixel(215, 484)},
        {kLocation, [=] { return snailFed() && tableWaits(); }, sHintReply::Pixel(354, 434)},
        {kLocation,
         [=, this] { return waterWaits() || doorShut() || (GetBit(kBitDoorOpen) && !cScene96::WasVisited()); },
         sHintReply::Pixel(848, 369)},
    });
}

// --- Emitters ---

void cScene84::StartEmitter(int k, int id, bool on) { SwitchEmitter(Component(k, id), on); }

// --- Update ---

void cScene84::Update()
{
    // One time value is shared by the calls that take it, so their periodic motions stay in step
    // within a frame.
    const float t = SceneClock();
    FollowPointer(t);
    UpdateWorktableLights(t);
    m_needle.Update(t);
    UpdateRibbons(t);
    m_canopy.UpdateLongWave();
    m_body.UpdateLongWave();
    UpdateLights(t);
    UpdateWobble(t);
    UpdateBreathing(t);
}

void cScene84::UpdateLights(float t)
{
    for (const sLight& l : kLights)
        SetComponentAlpha(kLocation, l.id, Pulse(t, l.period, l.phase));
    // The mean of three pulses with unequal periods gives an irregular flicker: with all three at
    // 0 the alpha is 0.9, with all at 1 it is 1.0. Closed and open door use the same value, so
    // their light matches when one replaces the other.
    const float door = 0.9f + 0.1f * (Pulse(t, 0.34f, 0.0f) + Pulse(t, 0.51f, 0.4f) + Pulse(t, 0.71f, 0.1f)) / 3.0f;
    SetComponentAlpha(kLocation, 53, door);
    SetComponentAlpha(kLocation, 50, door);
}

// Bends the ribbons from their stored rest shape, so rounding does not build up over time. Row i =
// 0 has f = 0 and stays pinned, while row 8 swings half as far as row 16 would.
void cScene84::UpdateRibbons(float t)
{
    constexpr float kSecondPeriods[] = {2.0f, 2.05f, 2.1f};
    for (std::size_t k = 0; k < m_ribbons.size(); ++k) {
        const cMeshGrid16& grid = m_ribbons[k];
        cMesh* mesh = grid.GetMesh();
        if (!mesh)
            continue;
        for (int i = 0; i < cMeshGrid16::kSize; ++i) {
            const float fi = static_cast<float>(i);
            const float f = fi / 16.0f;
            const float a = 0.005f * f * (0.5f + 0.5f * std::sin(kTwoPi * t / 5.0f + 0.01f * fi));
            // The second wave differs a little between ribbons, with periods of 2.0, 2.05 and 2.1
            // seconds, so they drift out of step.
            const float b = 0.015f * f * (0.5f + 0.5f * std::sin(kTwoPi * t / kSecondPeriods[k] + 0.2f * fi));
            for (int j = 0; j < cMeshGrid16::kSize; ++j) {
                const plat::Vec3& rest = grid.GetVertex(i, j);
                mesh->SetVertex(i, j, rest.x - a, rest.y, rest.z + b);
            }
        }
    }
}

// Sways ears, moustaches and sleeping parts by rewriting vertices from the rest grids. It pauses
// during crawling and eating, when transforms move the same parts.
void cScene84::UpdateWobble(float t)
{
    if (s_snailState == kCrawling || s_snailState == kEating)
        return;
    const float follow = pixelSizeToWorldF(static_cast<float>(kStepPixels * s_steps), 0.0f).x;
    for (std::size_t r = 0; r < s_wobbleGrids.size(); ++r) {
        const cMeshGrid16& grid = s_wobbleGrids[r];
        cMesh* mesh = grid.GetMesh();
        if (!mesh)
            continue;
        const sWobble& w = kSnailMeshWobbleTable[r];
        // A slow envelope scales a fast flutter. For the first row at t = 0 both sines are 0, so
        // half of 3 pixels times 0.5 gives 0.75 pixels, before the falloff weight.
        const float envelope =
            pixelSizeToWorldF((0.5f + 0.5f * std::sin(kTwoPi * t / w.envelopePeriod)) * w.amplitude, 0.0f).x;
        const float flutter = 0.5f + 0.5f * std::sin(kTwoPi * t / w.flutterPeriod + kTwoPi * w.flutterPhase);
        const float dx = std::cos(degToRad(w.degrees));
        const float dy = std::sin(degToRad(w.degrees));
        const float shift = w.follows ? follow : 0.0f;
        for (int i = 0; i < cMeshGrid16::kSize; ++i)
            for (int j = 0; j < cMeshGrid16::kSize; ++j) {
                // The weight depends on the vertex's distance in rows and columns from the row's
                // centre vertex, so the sway is local to one area of the mesh.
                const float l = envelope * flutter * m_wobbleFalloff.Weight(i - w.row, j - w.column);
                const plat::Vec3& rest = grid.GetVertex(i, j);
                mesh->SetVertex(i, j, rest.x + dx * l + shift, rest.y + dy * l, rest.z);
            }
    }
}

// Lets the shell rise and tilt with a period of 3 seconds, scaled by the alpha of the breath
// control; at alpha 0 the shell rests exactly at its place.
void cScene84::UpdateBreathing(float t)
{
    iGUIComponent* control = Component(kLocation, kBreathControl);
    iGUIComponent* shell = Component(kLocation, kShell);
    if (!control || !shell)
        return;
    const float a = control->GetAlpha();
    const float s = 0.5f + 0.5f * std::sin(kTwoPi * t / 3.0f);
    shell->SetRotation(-0.005f * s * a);
    if (s_snailState != kCrawling)
        shell->SetPosition(pixelToWorldF(-11.0f + 1.5f * s * a + static_cast<float>(kStepPixels * s_steps),
                                         177.0f + 0.3f * s * a));
    if (s_snailState == kSleeping)
        if (iGUIComponent* asleep = Component(kLocation, 41)) {
            // The sleeping shell breathes more slowly and deeply, over 5 seconds and up to 4
            // pixels down. It needs no crawl shift, as its picture is drawn at the final place.
            const float s5 = 0.5f + 0.5f * std::sin(kTwoPi * t / 5.0f);
            asleep->SetPosition(pixelToWorldF(341.0f + 1.5f * s5 * a, 203.0f + 4.0f * s5 * a));
        }
}
