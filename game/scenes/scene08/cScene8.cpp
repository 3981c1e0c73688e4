/*
 * Plays a jungle clearing in which a cobweb is burnt, vines are cut by a swinging machete and
 * three disks open a door, while rays pulse, plants sway and small figures doze and blink. Init
 * builds the pictures in drawing order, and Start reads the record bits and item states and posts
 * the first steps. From then on OnStep does most of the work: a step changes a few components and
 * posts its successor with a delay, so loops live in the event queue. Update handles what needs a
 * value per frame. The parts find one another through component ids, so tables, builders and steps
 * must agree on them.
 */
#include "game/scenes/scene08/cScene8.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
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
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenes/scene57/cScene57.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kSceneNumber = 8;
constexpr int kLinear = 2;
constexpr int kAmbience = 105006;
constexpr int kBackTarget = 110064; // scene 2
constexpr int kFootsteps = 6;
constexpr int kFirstScene57Item = 500130;
constexpr int kSecondScene57Item = 500062;
constexpr int kScene57Done = 500131;
constexpr int kCameraEasing = 103;
constexpr float kCameraTick = 0.1f;
constexpr int kDialogueEndedLine = 1302;

// The dozing figure's rocking carrier and the figures' windows.
constexpr int kRockCarrier = 1108;
// Pictures 1103 to 1107 make up this figure and 1109 to 1112 the second one. The steps hide them,
// and the rocking turns them, by id range, so the numbers have to stay contiguous.
constexpr int kDozingBody = 1103;
constexpr int kSecondBody = 1109;
constexpr int kFlower = 1113;
// The flower's place while the second figure is there; kFlowerB with the tilt is where it ends up
// once the figure is found.
constexpr float kFlowerA[2] = {40.0f, 297.0f};
constexpr float kFlowerB[2] = {42.0f, 301.0f};
constexpr float kFlowerTilt = -20.0f; // degrees

// In world units, and used both for the hint and for the sparkle, so the two point at the same
// spot.
const Vec2 kCloseUpSparkle{-0.0444f, -0.1661f};
const Vec2 kEmeraldSparkle{-0.6292f, -0.1661f};

void AlphaOf(iGUIComponent* c, float alpha)
{
    if (c)
        c->SetAlpha(alpha);
}

// Four times the texture's size.
void Times4(iGUIComponent* c)
{
    // Multiplies the present size, so a second call on the same component would give sixteen times
    // the texture's size.
    if (c)
        c->SetSize(*c->GetSize() * 4.0f);
}

// The sway table: component, pivot (logical pixels), period (s), phase (cycles), amplitude (degrees).
constexpr sSwayRow kSway[20] = {
    {0, 75, -44, 900, 3.7f, 0.0f, 0.8f},   {0, 76, 62, 900, 3.7f, 0.15f, 0.7f},   {0, 77, 417, 900, 2.4f, 0.3f, 0.5f},
    {0, 78, 816, 743, 2.7f, 0.0f, 0.4f},   {0, 22, 1071, 752, 3.4f, 0.0f, 0.5f},  {0, 23, 757, 736, 2.7f, 0.03f, 0.9f},
    {0, 24, 904, 457, 1.7f, 0.0f, 0.3f},   {0, 25, 239, 605, 1.85f, 0.15f, 0.9f}, {0, 57, 7, 386, 2.9f, 0.0f, 0.22f},
    {0, 58, 58, 385, 3.9f, 0.1f, 0.3f},    {0, 59, 157, 320, 3.9f, 1.05f, 0.8f},  {0, 65, 1172, 230, 3.0f, 0.0f, 0.3f},
    {0, 66, 1152, 130, 3.0f, 0.1f, 0.4f},  {0, 67, 1152, 130, 3.0f, 0.1f, 0.4f},  {0, 68, 856, 287, 3.2f, 0.0f, 0.5f},
    {0, 69, 800, 171, 3.2f, 0.05f, 0.7f},  {0, 70, 824, 176, 3.2f, 0.7f, 0.5f},   {0, 71, 837, 252, 3.2f, 0.07f, 0.5f},
    {0, 72, 800, 171, 3.2f, 0.05f, 0.7f},  {0, 3, 241, 356, 2.7f, 0.0f, 1.5f},
};

// The light pulse table: component, rising, additive, colour.
struct sPulse {
    int id;
    // True for light, which gains alpha when the scene brightens; false for shadow, which loses
    // it.
    bool rising;
    bool additive;
    // Applied to rising rows alone, so the zeros in the first two rows do not blacken anything.
    int r, g, b;
};
// Row order is the order of the wave: PulseRays moves to the next row every 0.4 seconds, so the
// last of the ten starts 3.6 seconds after the first. Rows 64 and 63 also feed UpdateGlows.
constexpr sPulse kPulse[10] = {
    {16, false, false, 0, 0, 0},        {21, false, false, 0, 0, 0},        {17, true, false, 255, 255, 255},
    {26, true, false, 255, 255, 255},   {27, true, true, 80, 80, 80},       {64, true, false, 236, 179, 98},
    {63, true, false, 236, 179, 98},    {62, true, false, 236, 179, 98},    {61, true, false, 236, 179, 98},
    {60, true, false, 236, 179, 98},
};

// The spark emitters' spawn polygons, logical pixels.
constexpr int kPolygonA[9][2] = {{607, 455}, {579, 463}, {565, 494}, {580, 540}, {634, 561},
                                 {672, 536}, {686, 497}, {668, 464}, {646, 453}};
// An outline's length is passed next to it as a plain number in BuildCobweb, so adding or removing
// a point here means changing each call that uses it.
constexpr int kPolygonB[11][2] = {{639, 399}, {550, 399}, {485, 434}, {432, 487}, {375, 530}, {384, 573},
                                  {484, 611}, {614, 601}, {739, 530}, {761, 447}, {732, 370}};
constexpr int kPolygonC[13][2] = {{757, 347}, {672, 355}, {465, 396}, {304, 388}, {211, 400},
                                  {164, 500}, {193, 597}, {353, 644}, {540, 616}, {661, 597},
                                  {732, 563}, {761, 516}, {775, 378}};
constexpr int kPolygonD[11][2] = {{98, 290},  {91, 555},  {188, 701}, {374, 718}, {524, 694}, {360, 639},
                                  {283, 607}, {226, 506}, {249, 419}, {329, 377}, {90, 278}};
constexpr int kPolygonE[24][2] = {{803, 232}, {755, 294}, {657, 354}, {524, 383}, {632, 384}, {682, 405},
                                  {712, 454}, {715, 508}, {681, 563}, {612, 588}, {547, 585}, {468, 586},
                                  {421, 597}, {392, 630}, {374, 674}, {392, 717}, {574, 659}, {591, 628},
                                  {653, 627}, {695, 629}, {744, 591}, {775, 501}, {776, 407}, {808, 334}};

// When the burn starts and stops each emitter, seconds after the click, in posting groups.
struct sBurnStep {
    // Zero marks a filler entry that pads a group to four; BurnCobweb skips it.
    int id;
    float start;
    float stop;
};
// One group per outline, A to E, starting at 0.0, 0.3, 0.6, 0.9 and 0.9 seconds so the fire
// spreads. Inside a group the bright sparks lead and the dark ones start last, such as 41 and 42
// at 0.3 and 43 at 1.1. The last emitters stop at 3.6.
constexpr sBurnStep kBurnGroups[5][4] = {
    {{37, 0.0f, 2.2f}, {38, 0.0f, 2.2f}, {40, 0.6f, 2.5f}, {39, 0.8f, 2.7f}},
    {{41, 0.3f, 2.5f}, {42, 0.3f, 2.5f}, {44, 0.9f, 2.8f}, {43, 1.1f, 3.0f}},
    {{45, 0.6f, 2.4f}, {46, 0.6f, 2.4f}, {47, 1.4f, 3.3f}, {0, 0.0f, 0.0f}},
    {{48, 0.9f, 3.1f}, {49, 0.9f, 3.1f}, {50, 1.7f, 3.6f}, {0, 0.0f, 0.0f}},
    {{51, 0.9f, 3.1f}, {52, 0.9f, 3.1f}, {53, 1.7f, 3.6f}, {0, 0.0f, 0.0f}},
};
// kSparksOn and kSparksOff accept only ids in this range as their param; a new emitter outside it
// would be ignored.
constexpr int kFirstEmitter = 37;
constexpr int kLastEmitter = 53;

// The cobweb hotspot's two outlines, logical pixels.
constexpr int kCobwebOutline[13][2] = {{770, 595}, {315, 585}, {295, 494}, {280, 470}, {189, 392},
                                       {148, 342}, {140, 303}, {252, 347}, {437, 379}, {593, 363},
                                       {757, 261}, {813, 244}, {819, 401}};
// Takes effect through kCobwebReshape when the dozing figure is absent or has just been found.
constexpr int kCobwebOutlineFree[9][2] = {{761, 594}, {164, 593}, {143, 539}, {165, 496}, {121, 305},
                                          {452, 377}, {740, 255}, {799, 241}, {820, 486}};

// The machete: poses in radians (arm, blade).
constexpr float kRaisedPose[2] = {-1.2479f, 1.1606f};
// Arm and blade angles along one stroke. The arm swings from -0.576 to 0.9948 and returns to
// -1.3439, close to the raised pose, so lifting it for the next stroke is a short move.
constexpr float kStroke0[2] = {-0.576f, 1.6842f};
constexpr float kStroke1[2] = {0.1222f, 1.8588f};
constexpr float kStroke2[2] = {0.9948f, 2.0333f};
constexpr float kStroke3[2] = {0.6109f, 2.2078f};
constexpr float kStroke4[2] = {0.4014f, 1.6842f};
constexpr float kStroke5[2] = {-0.6458f, -0.4102f};
constexpr float kStroke6[2] = {-1.1694f, -0.7592f};
constexpr float kStroke7[2] = {-1.3439f, -0.9337f};
// The null entry ends the path; SwingAlong gets no count, so it must stay last.
const float* const kStrokePath[9] = {kStroke0, kStroke1, kStroke2, kStroke3, kStroke4,
                                     kStroke5, kStroke6, kStroke7, nullptr};
// Index lists closed by -1: the arm takes value 0 of a pose and the blade value 1, matching the
// order in kRaisedPose and the strokes.
const int kPoseArm[2] = {0, -1};
const int kPoseBlade[2] = {1, -1};
const int* const kPoseTable[2] = {kPoseArm, kPoseBlade};
// The arm (79) turns about its shoulder; the blade (80) hangs on the arm's end. Scene pixels.
constexpr Ragdoll::sJoint kMacheteJoints[2] = {{79, -1, 637, 415, 686, 415}, {80, 0, 686, 415, 848, 415}};

// The vine pieces' paths, logical pixels, each ended by (0, 0).
using Point = cScene8::sPathPoint;
// FlyVineFragment reads four points without looking for the end and then continues to the (0, 0)
// marker. A path therefore needs at least four points, and none of them may be (0, 0).
constexpr Point kPathA[7] = {{657, 445}, {617, 380}, {557, 340}, {503, 352}, {441, 415}, {392, 525}, {0, 0}};
constexpr Point kPathB[7] = {{953, 599}, {947, 537}, {897, 453}, {842, 386}, {784, 344}, {759, 338}, {0, 0}};
constexpr Point kPathC[9] = {{666, 679}, {654, 639}, {629, 582}, {592, 561}, {556, 563},
                             {534, 580}, {513, 611}, {509, 632}, {0, 0}};
constexpr Point kPathD[6] = {{208, 683}, {249, 582}, {297, 553}, {358, 540}, {406, 540}, {0, 0}};
constexpr Point kPathE[8] = {{212, 703}, {207, 627}, {193, 551}, {174, 509}, {156, 506}, {145, 541}, {139, 571}, {0, 0}};
// The paths a kVinePiece step may carry. One that is used in kStrokePieces but not listed here
// would have its pieces silently dropped.
const Point* const kPaths[5] = {kPathA, kPathB, kPathC, kPathD, kPathE};

// The pieces each stroke sends: (path, piece), by the swing index.
struct sPiece {
    const Point* path;
    // Picks window 81 + k, so it runs from 0 to 2. Pieces of the same stroke need different
    // values, or one flight would replace the other in the shared window.
    int k;
};
// The row is the swing index, 0 to 3; a null path marks an unused slot.
const sPiece kStrokePieces[4][3] = {
    {{kPathA, 0}, {kPathB, 1}, {nullptr, -1}},
    {{kPathC, 1}, {kPathD, 2}, {nullptr, -1}},
    {{kPathA, 0}, {kPathB, 1}, {kPathE, 2}},
    {{kPathC, 1}, {kPathE, 2}, {nullptr, -1}},
};

// Looks for the address itself and does not read through it, so step data that is not one of the
// paths is turned away before it is treated as points.
bool IsKnownPath(const void* data)
{
    return std::find(std::begin(kPaths), std::end(kPaths), data) != std::end(kPaths);
}

Vec2 PixelOf(const float (&p)[2])
{
    return pixelToWorldF(p[0], p[1]);
}

} // namespace

// --- Camera keyframes ---

namespace {
constexpr cScene8::sCameraTarget kT0 = {0, 0, 1.0f};
constexpr cScene8::sCameraTarget kT1 = {2, -136, 0.592f};
constexpr cScene8::sCameraTarget kT2 = {-49, -187, 0.511f};
constexpr cScene8::sCameraTarget kT3 = {-33, -146, 0.619f};
} // namespace

// An entry describes the move that arrives at it, so the first is just the starting view. The null
// target ends the list and must stay last, because the steps always look one entry ahead. The last
// view equals the first, which leaves the scene unshifted.
const cScene8::sCameraKeyframe cScene8::kCameraKeys[6] = {
    {0.0f, &kT0, 0.0f}, {0.1f, &kT1, 2.5f}, {0.0f, &kT2, 6.0f},
    {0.0f, &kT3, 2.1f}, {0.0f, &kT0, 0.75f}, {-1.0f, nullptr, -1.0f},
};

// The arm's place for swings 0 to 3. FlyVineFragment uses the same entry, so the pieces start from
// wherever the blade is.
const cScene8::sPathPoint cScene8::kArmPositions[4] = {{840, 396}, {835, 436}, {840, 376}, {850, 456}};

// --- The machete ---

void cScene8::Machete::Setup(int groupId)
{
    // -1 means that no cutting has begun; LaunchFragments and FlyVineFragment do nothing in that
    // state.
    m_swing = -1;
    SetPoseHighlight(false);
    SetSelection(0);
    Rebuild(groupId, 2, 84, -1, kPoseTable, 2);
}

// Has to wait until pictures 79 and 80 exist, so BuildTrees calls it after adding them, while
// Setup runs earlier in Init.
void cScene8::Machete::BindSegments()
{
    BindJoints(kMacheteJoints, 2);
}

// Begins the first of four strokes: the arm goes to its first place, the blade appears and the
// raise takes 4/15 of a second. Its end is marked with event 2, which Step turns into a stroke.
void cScene8::Machete::Start()
{
    m_swing = 0;
    if (iGUIComponent* arm = m_scene.Component(0, 79))
        arm->SetPosition(pixelToWorldF(kArmPositions[0].x, kArmPositions[0].y));
    m_scene.SetComponentAlpha(0, 80, 1.0f);
    SwingTo(kRaisedPose, 4.0f / 15.0f, 0.0f, 2, 113);
}

void cScene8::Machete::OnCallback(int param)
{
    if (param == 0)
        Step();
}

void cScene8::Machete::Update(float)
{
    ApplyValues();
    ResetTint();
}

// Alternates between two events: 2 means the blade is raised and strikes, 3 means a stroke is over
// and the blade is raised again. With m_swing going 0, 1, 2, 3 there are four strokes and three
// moves between them, about 0.27 + 4 x 0.7 + 3 x 0.4 = 4.3 seconds before the way opens. Event 4,
// set by the last raise, has no case, so the machete comes to rest.
void cScene8::Machete::Step()
{
    switch (m_pendingEvent) {
    case 2:
        SwingAlong(kStrokePath, 0.7f, 0.0f, 3, 113);
        // The pieces are posted 0.5 seconds ahead and the stroke lasts 0.7, so they fly while
        // m_swing still has this stroke's value. A delay longer than the stroke would place them
        // at the next arm position.
        LaunchFragments();
        break;
    case 3:
        if (m_swing < 0)
            break;
        if (m_swing < 3) {
            SwingTo(kRaisedPose, 0.4f, 0.0f, 2, 113);
            iGUIComponent* arm = m_scene.Component(0, 79);
            // m_swing is at most 2 here, so the entry after it exists. It is raised only after
            // both places have been read.
            if (cGUITransform* t = TransformOf(arm)) {
                const sPathPoint& from = kArmPositions[m_swing];
                const sPathPoint& to = kArmPositions[m_swing + 1];
                t->Move(pixelToWorldF(from.x, from.y), pixelToWorldF(to.x, to.y), 0.4f, -1, 113, false, 0.0f);
            }
            ++m_swing;
        } else {
            SwingTo(kRaisedPose, 1.8f, 0.0f, 4, 113);
            m_scene.Fade(80, 1.0f, 0.0f, 0.7f);
            m_scene.Fade(10, 1.0f, 0.0f, 1.0f);
            // The exit opens with the last stroke, not with the click, so the player sees the
            // vines go first. On later visits the restore row for kBitVines enables it.
            m_scene.Enable(0, kExitNine, true);
        }
        break;
    default:
        break;
    }
}

void cScene8::Machete::LaunchFragments()
{
    if (m_swing < 0 || m_swing > 3)
        return;
    // The path travels as the step's data, which is not const, hence the cast; the receiver only
    // reads it.
    for (const sPiece& piece : kStrokePieces[m_swing])
        if (piece.path)
            m_scene.PostStep(kVinePiece, 0.5f, piece.k, const_cast<Point*>(piece.path));
}

// --- Construction ---

namespace {

// What a solved step shows on later visits.
constexpr sRestore kRestore[] = {
    {cScene8::kBitCobweb, 0, cScene8::kCobwebHotspot, -1, 0},
    {cScene8::kBitCobweb, 0, 34, 0},
    {cScene8::kBitCobweb, 0, 35, 0},
    {cScene8::kBitCobweb, 0, cScene8::kExitTen, -1, 1},
    {cScene8::kBitVines, 0, cScene8::kExitNine, -1, 1},
    {cScene8::kBitVines, 0, cScene8::kVinesHotspot, -1, 0},
    {cScene8::kBitVines, 0, 10, 0},
};

// Three components belong to the one emerald: its plain picture, its glow and the hotspot, which
// shares the item's number.
constexpr sPickUp kPickUps[] = {
    {cScene8::kEmeraldItem, 0, 73},
    {cScene8::kEmeraldItem, 0, 74},
    {cScene8::kEmeraldItem, 0, cScene8::kEmeraldItem},
};

// The clearing's pictures in drawing order, between the pieces built by hand. Rays and shadows
// are drawn at four times their pictures' size.
constexpr sPicture kBackground[] = {
    {1, L"bg_0.png", -232, 96},
    {2, L"bg_1.png", 640, 18},
    {3, L"bg_tree.png", 148, 226, kPictureLinear},
    {4, L"ruins_bg.png", -68, 0},
    {5, L"door_disk_air.png", 710, 375, kPictureHidden},
    {6, L"door_disk_fire.png", 701, 313, kPictureHidden},
    {7, L"door_disk_water.png", 697, 374, kPictureHidden},
    {8, L"mid_door_open.png", 664, 226, kPictureHidden},
    {17, L"mid_rays_1.png", -152, -1, kPictureLinear},
    {9, L"mid_gate_mask.png", 860, 170},
    {10, L"mid_gate_vines.png", 897, 183},
    {11, L"mid_gate_vines.png", 897, 183, kPictureAdditive | kPictureClear},
    {12, L"mid_bg_0.png", -128, 0},
    {13, L"mid_bg_1.png", 896, 0},
    {14, L"mid_bg_2.jpg", -128, 512},
    {15, L"mid_bg_3.png", 896, 512},
    {16, L"mid_pole_shadow.png", 66, 111, kPictureLinear},
    {19, L"statue_berries_1.png", 414, 287},
    {20, L"statue_plant.png", 444, 275},
    {21, L"statue_shadow.png", 389, 42, kPictureLinear},
    {18, L"statue_berries_0.png", 499, 312},
    {25, L"mid_plant_3.png", 181, 510, kPictureLinear},
    {26, L"mid_rays_0.png", -83, -46, kPictureLinear},
    {27, L"mid_rays_0.png", -83, -46},
    {28, L"mid_shadow.png", 155, 598, kPictureLinear},
    {24, L"mid_plant_2.png", 839, 374, kPictureLinear},
    {23, L"mid_plant_1.png", 623, 601, kPictureLinear},
    {22, L"mid_plant_0.png", 941, 488, kPictureLinear},
    {29, L"mid_tree_stump.png", 36, 477},
};
// The glow picture 74 follows the plain emerald so that it adds its light on top; UpdateGlows sets
// its strength.
constexpr sPicture kForeground[] = {
    {31, L"fg_log_1.png", 640, 651},
    {30, L"fg_log_0.png", -251, 534},
    {32, L"fg_log_shadow.png", 228, 671, kPictureLinear},
    {33, L"fg_tree_trunk.png", -329, -99},
    {73, L"emerald_no_glow.png", 61, 478},
    {74, L"emerald_with_glow.png", 29, 408, kPictureAdditive},
};
constexpr unsigned kFigureSpot = kPictureLinear | kPictureHotspot;
// The starting look is asleep: relaxed ears and eyelids are shown and the pricked ears are clear.
// The eyelids come after the body so they cover the eyes.
constexpr sPicture kDozingFigurePictures[] = {
    {1104, L"zodod_1_ears.png", 181, 552, kPictureLinear},
    {1105, L"zodod_1_ears_pricked.png", 181, 549, kPictureLinear | kPictureClear},
    {kDozingBody, L"zodod_1_body.png", 181, 396, kFigureSpot, 0, cScene8::kDozingFigure, -1, 194, 544, 231,
     592},
    {1106, L"zodod_1_eyelids.png", 199, 558, kPictureLinear},
    {1107, L"zodod_1_wraps.png", 185, 385, kPictureLinear},
};
// This figure starts awake, with its eyelids clear, the opposite of the dozing one.
constexpr sPicture kOtherFigurePictures[] = {
    {kSecondBody, L"zodod_2_body.png", 28, 286, kFigureSpot, 0, cScene8::kSecondFigure, -1, 37, 284, 82,
     345},
    {1110, L"zodod_2_ear_L.png", 31, 282, kPictureLinear},
    {1111, L"zodod_2_ear_R.png", 55, 278, kPictureLinear},
    {1112, L"zodod_2_eyelids.png", 44, 303, kPictureLinear | kPictureClear},
    {kFlower, L"zodod_2_flower.png", 40, 297, kPictureLinear},
    {1115, L"zodod_3.png", 838, 462, kFigureSpot, 0, cScene8::kThirdFigure, -1, 847, 469, 888, 523},
    {1114, L"zodod_3_mask.png", 837, 487},
};
constexpr sPicture kRightTrees[] = {
    {72, L"tree_2_shadow_1.png", 741, 21, kPictureLinear},
    {71, L"tree_2_shadow_0.png", 755, 125, kPictureLinear},
    {70, L"tree_2_leaves_2.png", 727, -54, kPictureLinear},
    {69, L"tree_2_leaves_1.png", 619, -50, kPictureLinear},
    {68, L"tree_2_leaves_0.png", 664, 103, kPictureLinear},
    {67, L"tree_1_shadow.png", 992, 160, kPictureLinear},
    {66, L"tree_1_leaves_1.png", 763, -52, kPictureLinear},
    {65, L"tree_1_leaves_0.png", 788, 44, kPictureLinear},
    {79, L"machete_h.png", 500, 410, kPictureLinear | kPictureClear},
};
constexpr sPicture kLeftTree[] = {
    {64, L"tree_0_rays_4.png", -341, 174, kPictureLinear},
    {59, L"tree_0_leaves_2.png", -391, -45, kPictureLinear},
    {58, L"tree_0_leaves_1.png", -394, -142, kPictureLinear},
    {63, L"tree_0_rays_3.png", -222, 36, kPictureLinear},
    {62, L"tree_0_rays_2.png", -281, 224, kPictureLinear},
    {57, L"tree_0_leaves_0.png", -200, -94, kPictureLinear},
    {61, L"tree_0_rays_1.png", -178, -28, kPictureLinear},
    {60, L"tree_0_rays_0.png", -119, 39, kPictureLinear},
    {75, L"fg_plant_0.png", -285, 568, kPictureLinear},
    {77, L"fg_plant_2.png", 315, 573, kPictureLinear},
    {76, L"fg_plant_1.png", -131, 562, kPictureLinear},
    {1096, L"fg_tree_shadow.png", -382, 21, kPictureLinear},
    {78, L"fg_plant_3.png", 759, 607, kPictureLinear},
};
// These pictures must already have been added when the builders enlarge them, and each id may be
// listed only once because Times4 multiplies.
constexpr int kBackgroundTimesFour[] = {17, 16, 21, 26, 28};
constexpr int kLeftTreeTimesFour[] = {64, 63, 62, 61, 60, 1096};

// The dust layers, spawned the third first.
constexpr sDustLayer kDust[3] = {{5, 400, 0.1f, 0.15f, 30.0f, 38.0f, 0.25f},
                                 {30, 600, 0.03f, 0.05f, 70.0f, 80.0f, 0.45f},
                                 {30, 550, 0.013f, 0.028f, 90.0f, 140.0f, 0.4f}};

} // namespace

bool cScene8::AllDisksUsed() const
{
    return IsItemUsed(kFireDisk) && IsItemUsed(kWaterDisk) && IsItemUsed(kAirDisk);
}

int cScene8::GetFireflyCount() const
{
    return m_fireflies ? m_fireflies->GetFireflyCount() : 0;
}

void cScene8::MarkScene57Due()
{
    SetSceneMapMark(kSceneNumber, 1, true);
}

cScene8::cScene8() : cHandBuiltScene(kSceneNumber, L"data/Scene8/"), m_machete(*this)
{
    // Registrations are made once, in the constructor, and cover every visit; whatever a visit
    // creates is then given up without a separate teardown here.
    OwnCallbacks(&m_machete);
    // The machete holds on to the scene's windows, so it has to forget them when the visit's
    // groups go.
    EndOnRelease(m_machete, &Ragdoll::ForgetWindows, eVisitEnd::kAfterGroups);
    OwnVideo(&m_openingHead);
    OwnVideo(&m_smoke);
    OwnVideo(&m_cutscene);
    OwnVideo(&m_cobwebHead);
    OwnEventTimer(&m_cameraTimer);
    // The camera pointers and the visit-made dust, fireflies and ripples are set back on release,
    // so the null checks in Update and GetFireflyCount hold on the next visit. m_followerRest is
    // not among them, because it is meant to last.
    ResetOnRelease(m_cameraTo);
    ResetOnRelease(m_cameraFrom);
    ResetOnRelease(m_dust);
    ResetOnRelease(m_fireflies);
    for (cMeshRipple*& ripple : m_ripples)
        ResetOnRelease(ripple);
    // The first-visit sounds go whether this visit loaded them or not.
    for (int id : {kOpeningDialogue, 8000, kMelody})
        UnloadSoundOnRelease(id);
    SetFootstepSurface(kFootsteps);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetUpHints();
}

void cScene8::SetUpHints()
{
    // The conditions outlive this function, so the hints capture these small helpers by value; a
    // reference capture would dangle.
    auto found = [this](int id) { return IsItemFound(id); };
    auto open = [this](int id) { return IsItemFound(id) && !IsItemUsed(id); };
    auto bit = [this](int b) { return GetBit(b); };
    // The door remains a goal after all the disks are in, until scene 57 has been visited; Start
    // uses the same test to enable the door.
    auto doorLeadsOn = [this] { return AllDisksUsed() && Profile() && !cScene57::WasVisited(); };
    SetHints({
        {0, [=] { return !found(kEmeraldItem); }, sHintReply::Pixel(91, 494)},
        {0, [=] { return !bit(kBitCobweb) && found(kFlame); }, sHintReply::Pixel(470, 499)},
        {0, [=] { return bit(kBitCobweb) && !found(kCloseUpItem); },
         sHintReply::World(kCloseUpSparkle.x, kCloseUpSparkle.y)},
        {0, [=] { return !bit(kBitVines) && found(kMachete); }, sHintReply::Pixel(1006, 421)},
        {0, [=] { return open(kAirDisk) || open(kFireDisk) || open(kWaterDisk) || doorLeadsOn(); },
         sHintReply::Pixel(710, 362)},
    });
}

cScene8::~cScene8() = default;

// --- Helpers ---

void cScene8::Fade(int id, float from, float to, float seconds, int easing)
{
    Fade(Component(0, id), from, to, seconds, easing);
}

void cScene8::Fade(iGUIComponent* c, float from, float to, float seconds, int easing)
{
    FadeComponent(c, from, to, seconds, -1, easing);
}

void cScene8::SparkleAt(int id, Vec2 world)
{
    if (iGUIComponent* c = Component(0, id))
        PostSparkleAtComponent(c, world.x, world.y, 0);
}

// --- Init ---

void cScene8::Init()
{
    // With either pointer null UpdateCamera leaves the view alone, so nothing moves until
    // kCameraStart.
    m_cameraTo = nullptr;
    m_cameraFrom = nullptr;
    LoadSceneTexts();
    LoadSoundPath(L"data/scene8/209.ogg", 209, false, 0);
    LoadSoundPath(L"data/scene8/210.ogg", 210, false, 0);
    LoadTextures();
    AddSceneGroup(0);
    // Only the dust object is made here. Its layers are spawned between the builders, 2 after the
    // cobweb, 1 after the vine pieces and 0 at the end, so dust drifts at three depths of the
    // picture.
    m_dust = &MakeDust(0, 95, 0, {255, 255, 255, true}, kDust);
    m_machete.Setup(GetGroupId(0));

    BuildBackground();
    BuildCobweb();
    BuildForeground();
    BuildFigures();
    BuildTrees();
    BuildHotlinks();
    // Comes after the trees because half of the pulse rows, 60 to 64, are pictures BuildTrees
    // adds.
    BuildLightPulse();

    // Read before Start sets the bit, so both the opening's media and the filtering below see the
    // first visit as such.
    const bool firstVisit = !GetBit(kBitOpening);
    BuildCutscene(firstVisit);
    if (firstVisit) {
        cGUIManager* gui = cGUIManager::Instance();
        // The camera moves belong to the first visit and zoom out as far as 0.511, so everything
        // in the group is filtered for drawing at other than its own size. This runs after
        // BuildCutscene to include what that adds.
        if (cGUIMenu* group = gui ? gui->FindGroup(GetGroupId(0)) : nullptr)
            for (int i = 0; i < group->GetComponentCount(); ++i)
                SetLinearFilter(group->GetComponentAt(i));
    }
}

void cScene8::LoadTextures()
{
    cTextureGroup& textures = GetTextures();
    // Loaded ahead because later code asks for textures by path with FindTexture: the particle for
    // the sparks, the vine fragment and the found pictures of the figures.
    for (const wchar_t* path :
         {L"data/Scene8/microparticle.png", L"data/Common/dust_particle.png", L"data/Inventory/emerald_big.png"})
        textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    for (const wchar_t* file :
         {L"sky.jpg", L"bg_0.png", L"bg_1.png", L"bg_tree.png", L"ruins_bg.png", L"door_disk_air.png",
          L"door_disk_fire.png", L"door_disk_water.png", L"mid_door_open.png", L"mid_rays_1.png",
          L"mid_gate_mask.png", L"mid_gate_vines.png", L"mid_bg_0.png", L"mid_bg_1.png", L"mid_bg_2.jpg",
          L"mid_bg_3.png", L"mid_pole_shadow.png", L"statue_berries_1.png", L"statue_plant.png",
          L"statue_shadow.png", L"statue_berries_0.png", L"mid_plant_3.png", L"mid_rays_0.png", L"mid_shadow.png",
          L"mid_plant_2.png", L"mid_plant_1.png", L"mid_plant_0.png", L"mid_tree_stump.png", L"cobweb.png",
          L"cobweb_hl.png", L"cobweb_burning.png", L"fg_log_1.png", L"fg_log_0.png", L"fg_log_shadow.png",
          L"fg_tree_trunk.png", L"emerald_no_glow.png", L"emerald_with_glow.png", L"zodod_1_ears.png",
          L"zodod_1_ears_pricked.png", L"zodod_1_body.png", L"zodod_1_eyelids.png", L"zodod_1_wraps.png",
          L"zodod_2_body.png", L"zodod_2_ear_L.png", L"zodod_2_ear_R.png", L"zodod_2_eyelids.png",
          L"zodod_2_flower.png", L"zodod_3.png", L"zodod_3_mask.png", L"tree_2_shadow_1.png",
          L"tree_2_shadow_0.png", L"tree_2_leaves_2.png", L"tree_2_leaves_1.png", L"tree_2_leaves_0.png",
          L"tree_1_shadow.png", L"tree_1_leaves_1.png", L"tree_1_leaves_0.png", L"machete_h.png", L"machete.png",
          L"vine_fragment.png", L"tree_0_rays_4.png", L"tree_0_leaves_2.png", L"tree_0_leaves_1.png",
          L"tree_0_rays_3.png", L"tree_0_rays_2.png", L"tree_0_leaves_0.png", L"tree_0_rays_1.png",
          L"tree_0_rays_0.png", L"fg_plant_0.png", L"fg_plant_2.png", L"fg_plant_1.png", L"fg_tree_shadow.png",
          L"fg_plant_3.png", L"zodod_1_found.png", L"zodod_2_found.png"})
        LoadSceneTexture(file);
}

void cScene8::BuildBackground()
{
    // The sky scrolls by 400 over 100000 seconds, 0.004 a second on average, which goes far beyond
    // one picture width. That is why it needs the wrapped render state and not the clamped one.
    if (cWindow* sky = AddPicture(0, 0, L"sky.jpg", -128, 0)) {
        sky->SetSize(pixelSizeToWorld(1192, 300));
        SetLinearFilter(sky);
        ApplyRenderStates(*sky, kRenderLaidOverWrapped);
        if (cGUITransform* t = sky->GetTransform())
            t->ScrollTexture({400.0f, 0.0f}, 100000.0f, -1, -1, 0.0f);
    }
    AddPictures(0, kBackground);
    for (int id : kBackgroundTimesFour)
        Times4(Component(0, id));
}

void cScene8::BuildCobweb()
{
    cGUIManager* gui = cGUIManager::Instance();
    const Vec2 at = pixelToWorld(-14, -46);
    const Vec2 centre = pixelToWorld(467, 428);
    // Three meshes share the spot: the web, its additive highlight, whose picture is enlarged four
    // times, and the burning web, which starts clear.
    const struct {
        int id;
        const wchar_t* file;
    } meshes[3] = {{34, L"cobweb.png"}, {35, L"cobweb_hl.png"}, {36, L"cobweb_burning.png"}};
    for (int i = 0; i < 3; ++i) {
        cTexture* texture = LoadSceneTexture(meshes[i].file);
        cMesh* m = gui ? gui->AddMesh(GetGroupId(0)) : nullptr;
        // A mesh that could not be added leaves its ripple unset, which Update allows for.
        if (!m)
            continue;
        m->Init(0, meshes[i].id, texture, at, texture->GetWorldSize(), 32);
        SetLinearFilter(m);
        if (meshes[i].id == 35) {
            Times4(m);
            SetAdditiveBlend(m);
        }
        if (meshes[i].id == 36)
            m->SetAlpha(0.0f);
        m_ripples[i] = &MakeForVisit<cMeshRipple>();
        // All three get the same centre and wave numbers, so web, highlight and flames move as one
        // sheet.
        m_ripples[i]->Init(m, centre.x, centre.y, 208.0f, 3.2f, 0.02f, 1.0f, 1);
    }

    // For each outline the first two emitters are yellow and orange and another is black or dark
    // grey. Outlines A and B also have a sparse pale blue one, 40 and 44. The ids tie them to the
    // times in kBurnGroups.
    BuildSparkEmitter(37, 50, 245, 240, 124, 0.4f, 0.6f, 0.03f, 0.1f, kPolygonA, 9);
    BuildSparkEmitter(38, 50, 250, 205, 97, 0.4f, 0.6f, 0.03f, 0.1f, kPolygonA, 9);
    BuildSparkEmitter(39, 20, 0, 0, 0, 0.6f, 0.8f, 0.05f, 0.12f, kPolygonA, 9);
    BuildSparkEmitter(40, 2, 180, 180, 255, 0.6f, 0.8f, 0.04f, 0.12f, kPolygonA, 9);
    BuildSparkEmitter(41, 150, 245, 240, 124, 0.4f, 0.6f, 0.03f, 0.1f, kPolygonB, 11);
    BuildSparkEmitter(42, 150, 250, 205, 97, 0.4f, 0.6f, 0.03f, 0.1f, kPolygonB, 11);
    BuildSparkEmitter(43, 120, 30, 30, 30, 0.6f, 0.8f, 0.05f, 0.12f, kPolygonB, 11);
    BuildSparkEmitter(44, 3, 180, 180, 255, 0.6f, 0.8f, 0.04f, 0.12f, kPolygonB, 11);
    BuildSparkEmitter(45, 200, 245, 240, 124, 0.4f, 0.5f, 0.03f, 0.1f, kPolygonC, 13);
    BuildSparkEmitter(46, 200, 250, 205, 97, 0.4f, 0.5f, 0.03f, 0.1f, kPolygonC, 13);
    BuildSparkEmitter(47, 270, 30, 30, 30, 0.7f, 1.0f, 0.05f, 0.12f, kPolygonC, 13);
    BuildSparkEmitter(48, 200, 245, 240, 124, 0.4f, 0.5f, 0.03f, 0.1f, kPolygonD, 11);
    BuildSparkEmitter(49, 200, 250, 205, 97, 0.4f, 0.5f, 0.03f, 0.1f, kPolygonD, 11);
    BuildSparkEmitter(50, 270, 40, 40, 40, 0.7f, 1.0f, 0.05f, 0.12f, kPolygonD, 11);
    BuildSparkEmitter(51, 150, 245, 240, 124, 0.4f, 0.5f, 0.03f, 0.1f, kPolygonE, 24);
    BuildSparkEmitter(52, 150, 250, 205, 97, 0.4f, 0.5f, 0.03f, 0.1f, kPolygonE, 24);
    BuildSparkEmitter(53, 200, 40, 40, 40, 0.7f, 1.0f, 0.05f, 0.12f, kPolygonE, 24);

    if (cHotlink* web = AddHotlink(0, kCobwebHotspot)) {
        for (const auto& p : kCobwebOutline)
            web->AddHitPoint(pixelToWorld(p[0], p[1]), true);
        web->SetHoverEvent(EVT_CURSOR_GEARS);
        web->SetClickEvent(GetPrivateEvent(kCobwebClick));
        web->SetEventTag(kItemTargetTag);
        const Vec2 sparkle = pixelToWorldF(470.0f, 499.0f);
        PostSparkleAtComponent(web, sparkle.x, sparkle.y, 0);
    }
    // Spawned here to lie over the cobweb and behind the foreground.
    m_dust->SpawnLayer(2);
}

void cScene8::BuildSparkEmitter(int id, int n, int r, int g, int b, float lifeMin, float lifeMax, float riseMin,
                                float riseMax, const int (*polygon)[2], int count)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* e = gui ? gui->AddEmitter(GetGroupId(0)) : nullptr;
    if (!e || count <= 0)
        return;
    // The emitter wants a box, so the outline's bounds are collected first. Outline A spans x 565
    // to 686 and y 453 to 561, giving an area of 121 by 108 pixels centred on (625.5, 507). The
    // outline itself is added at the end to shape the spawning inside the box.
    Vec2 low = pixelToWorldF(static_cast<float>(polygon[0][0]), static_cast<float>(polygon[0][1]));
    Vec2 high = low;
    for (int i = 1; i < count; ++i) {
        const Vec2 p = pixelToWorldF(static_cast<float>(polygon[i][0]), static_cast<float>(polygon[i][1]));
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const Vec2 area{high.x - low.x, high.y - low.y};
    const Vec2 centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};
    const float fr = static_cast<float>(r);
    const float fg = static_cast<float>(g);
    const float fb = static_cast<float>(b);
    // Both amounts follow from n: 50 gives 100 and 10. The division is whole-number, so the sparse
    // emitters with n of 2 or 3 pass 0 there. Minimum and maximum colour are equal, so the sparks
    // of an emitter share one tint.
    e->Init(0, id, area, centre, FindTexture(L"data/Scene8/microparticle.png"), {lifeMin, lifeMax}, {0.01f, 0.01f},
            {0.01f, 0.1f}, {0.0f, riseMin}, {0.0f, riseMax}, {0.4f, 0.2f}, 0.75f, 2 * n, n / 5, 0, {fr, fr},
            {fg, fg}, {fb, fb}, 2000);
    e->SetUpdateInterval(0.03f);
    ApplyRenderStates(*e, kRenderLaidOverClamped);
    e->SetFilter(kLinear);
    for (int i = 0; i < count; ++i)
        e->AddSpawnPolygonPoint(pixelToWorldF(static_cast<float>(polygon[i][0]), static_cast<float>(polygon[i][1])));
}

void cScene8::BuildForeground()
{
    AddPictures(0, kForeground);
}

void cScene8::BuildFigures()
{
    AddPictures(0, kDozingFigurePictures);
    cGUIManager* gui = cGUIManager::Instance();
    // This window has no size and shows nothing. Its x position is a number, the rocking strength
    // in degrees, so an ordinary move animation can ease it between 0.5 at rest and 1.6 when
    // awake.
    if (cWindow* carrier = gui ? gui->AddWindow(GetGroupId(0)) : nullptr)
        carrier->Init(0, kRockCarrier, &GetNullTexture(), {0.5f, 0.0f}, {0.0f, 0.0f});
    AddPictures(0, kOtherFigurePictures);
}

void cScene8::BuildTrees()
{
    AddPictures(0, kRightTrees);
    if (cWindow* blade = AddPicture(0, 80, L"machete.png", 550, 378)) {
        // FlyVineFragment applies the same 4/9 to the texture's width to find the blade's end, so
        // the two factors must change together.
        blade->SetSize(*blade->GetSize() * (4.0f / 9.0f));
        SetLinearFilter(blade);
        blade->SetAlpha(0.0f);
    }
    // Both machete pictures exist from here on.
    m_machete.BindSegments();

    const float scales[3] = {1.0f, 0.8f, 0.6f};
    cGUIManager* gui = cGUIManager::Instance();
    cTexture* piece = FindTexture(L"data/Scene8/vine_fragment.png");
    // Keeps the size calculation below valid when the picture is missing.
    if (!piece)
        piece = &GetNullTexture();
    for (int k = 0; k < 3; ++k)
        if (cWindow* w = gui ? gui->AddWindow(GetGroupId(0)) : nullptr) {
            // Ids 81 to 83 at full, 0.8 and 0.6 size. They are reused by the strokes and stay
            // clear between flights.
            w->Init(0, 81 + k, piece, {0.0f, 0.0f}, piece->GetWorldSize() * scales[k]);
            SetLinearFilter(w);
            w->SetAlpha(0.0f);
            SetAdditiveBlend(w);
        }
    m_dust->SpawnLayer(1);
    AddPictures(0, kLeftTree);
    for (int id : kLeftTreeTimesFour)
        Times4(Component(0, id));
    m_dust->SpawnLayer(0);
}

void cScene8::BuildHotlinks()
{
    // A hotspot clicked inside its outline (world units).
    auto outlined = [this](int id, std::span<const Vec2> outline, int hover, int click) {
        // Hands the hotspot back even if null, so callers can add the extras, such as a tag or a
        // disabled start, under one test.
        cHotlink* h = AddHotlink(0, id);
        if (h) {
            for (const Vec2& p : outline)
                h->AddHitPoint(p, true);
            h->SetHoverEvent(hover);
            h->SetClickEvent(click);
        }
        return h;
    };
    static const Vec2 vines[8] = {{0.7014f, 0.4232f},  {0.5616f, 0.306f},   {0.542f, 0.0429f},
                                  {0.5992f, -0.1541f}, {0.6533f, -0.2909f}, {0.8848f, -0.3345f},
                                  {0.9435f, 0.2533f},  {0.7886f, 0.4473f}};
    if (cHotlink* h = outlined(kVinesHotspot, vines, EVT_CURSOR_GEARS, GetPrivateEvent(kVinesClick))) {
        h->SetEventTag(kItemTargetTag);
        const Vec2 sparkle = pixelToWorldF(1006.0f, 421.0f);
        PostSparkleAtComponent(h, sparkle.x, sparkle.y, 0);
    }
    if (cHotlink* h = AddHotlink(0, kExitNine)) {
        h->SetHitRect({0.5345f, 0.4202f, 0.9585f, -0.3586f}, false);
        h->SetHoverEvent(EVT_CURSOR_NORTHEAST);
        h->SetClickEvent(GotoSceneEvent(9));
        // Built disabled like the other exits, the close-up and the door; solving the step, or the
        // record on a later visit, enables it.
        h->SetEnabled(false);
    }
    static const Vec2 north[6] = {{-0.3962f, 0.303f},   {-0.4217f, -0.0624f}, {-0.33f, -0.1391f},
                                  {-0.1586f, -0.1255f}, {-0.1255f, 0.0098f},  {-0.1391f, 0.3165f}};
    if (cHotlink* h = outlined(kExitTen, north, EVT_CURSOR_NORTH, GotoSceneEvent(10)))
        h->SetEnabled(false);
    static const Vec2 closeUp[5] = {
        {-0.1511f, -0.1962f}, {-0.1451f, -0.1015f}, {-0.1075f, -0.0008f}, {0.0098f, -0.0083f}, {0.088f, -0.2127f}};
    if (cHotlink* h = outlined(kCloseUp, closeUp, EVT_CURSOR_ZOOM, GotoSceneEvent(56)))
        h->SetEnabled(false);
    if (cHotlink* h = AddHotlink(0, kDoor)) {
        sSceneRect r;
        const float pixels[4] = {652.0f, 274.0f, 775.0f, 472.0f};
        PixelRectToWorldF(r, pixels);
        h->SetHitRect({r.left, r.top, r.right, r.bottom}, false);
        h->SetHoverEvent(EVT_CURSOR_ZOOM);
        h->SetClickEvent(GotoSceneEvent(57));
        // Entering the door's area sends a shared event, so the answer is in OnSharedEvent and not
        // in OnStep.
        h->SetEnterEvent(kDoorEnter);
        h->SetEnabled(false);
    }
    if (cHotlink* h = AddHotlink(0, kEmeraldItem)) {
        h->SetHitRect({-0.7164f, -0.094f, -0.5465f, -0.2308f}, false);
        h->SetHoverEvent(EVT_CURSOR_HAND);
        h->SetClickEvent(GetPrivateEvent(kEmerald));
        PostSparkleAtComponent(h, kEmeraldSparkle.x, kEmeraldSparkle.y, 0);
    }
}

// Puts each row in its bright state, light at 0.9 and shadow at 0.5. Start posts kDim first, and
// its fades begin from exactly these values, so the first pulse does not jump.
void cScene8::BuildLightPulse()
{
    for (const sPulse& row : kPulse) {
        iGUIComponent* c = Component(0, row.id);
        if (!c)
            continue;
        if (row.additive)
            SetAdditiveBlend(c);
        if (row.rising) {
            c->SetAlpha(0.9f);
            c->SetColourBytes(row.r, row.g, row.b);
        } else {
            c->SetAlpha(0.5f);
        }
    }
}

void cScene8::BuildCutscene(bool firstVisit)
{
    const int main = GetGroupId(0);
    // The opening plays once, so its sounds are loaded for that visit alone; the cobweb line
    // further down can be asked for on any visit and is always loaded.
    if (firstVisit) {
        LoadSceneSound(L"smoke_plus_cutscene_073.ogg", kOpeningDialogue, false, 1);
        LoadSceneSound(L"smoke_plus_cutscene_073_SFX.ogg", 8000, false, 1);
        LoadSceneSound(L"melody8.ogg", kMelody, false, 1);
    }
    // Far outside the picture: the heads are not seen at this place, and the dialogue's avatar
    // refers to the clip by its texture name.
    const Vec2 away = pixelToWorld(2000, 0);
    m_openingHead.SetDefaults();
    // The opening line's head shares the cobweb line's clip under a texture name of its own.
    m_openingHead.SetGroup(main).SetId(kOpeningDialogue).SetFile(L"data/Scene8/av_075.ogv").SetTextureName(L"av_073");
    m_openingHead.SetAlphaChannel(true).SetPosition(away.x, away.y);
    m_openingHead.Create(firstVisit);
    BindDialogueVideo(kOpeningDialogue, m_openingHead);

    const Vec2 smokeAt = pixelToWorld(-128, 0);
    m_smoke.SetDefaults();
    m_smoke.SetGroup(main).SetLayer(0).SetId(kSmokeVideo).SetFile(L"data/Scene8/smoke.ogv");
    m_smoke.SetPosition(smokeAt.x, smokeAt.y).SetAlphaChannel(true);
    m_smoke.Create(firstVisit);

    cGUIManager* gui = cGUIManager::Instance();
    // A clear black sheet over the whole picture, added after the smoke and before the cutscene,
    // so it can darken the scene while the cutscene plays in front of it.
    if (cWindow* cover = gui ? gui->AddWindow(main) : nullptr) {
        cover->Init(0, kCover, &GetNullTexture(), pixelToWorld(-128, 0), pixelSizeToWorld(1280, 768));
        cover->SetColourBytes(0, 0, 0);
        cover->SetAlpha(0.0f);
    }

    const Vec2 origin = pixelToWorld(0, 0);
    m_cutscene.SetDefaults();
    m_cutscene.SetGroup(main).SetId(kCutsceneVideo).SetFile(L"data/Scene8/cutscene.ogv");
    m_cutscene.SetPosition(origin.x, origin.y).SetAlphaChannel(false);
    m_cutscene.Create(firstVisit);
    // The window exists from the start but stays clear until kCutsceneIn fades it in.
    AlphaOf(m_cutscene.GetWindow(), 0.0f);

    LoadSceneSound(L"av_075.ogg", kCobwebDialogue, false, 1);
    m_cobwebHead.SetDefaults();
    m_cobwebHead.SetGroup(main).SetId(kCobwebDialogue).SetFile(L"data/Scene8/av_075.ogv").SetTextureName(L"av_075");
    m_cobwebHead.SetAlphaChannel(true).SetPosition(away.x, away.y);
    m_cobwebHead.Load();
    BindDialogueVideo(kCobwebDialogue, m_cobwebHead);
}

// --- Start ---

void cScene8::Start()
{
    // Both items in hand but the next one missing means scene 57 has more to do, so its visit is
    // forgotten. This must come before the door test below, which would otherwise leave the door
    // closed to the player.
    if (IsItemFound(kFirstScene57Item) && IsItemFound(kSecondScene57Item) && !IsItemFound(kScene57Done)) {
        cScene57::ForgetVisit();
        SetMapInterest(1);
    }
    StartPrologue(kAmbience, kBackTarget);
    // Starts the endless pulse with row 0; PulseRays posts all that follows.
    PostStep(kDim, randomFloat(2.0f, 4.0f), 0);

    if (GetBit(kBitCobweb))
        PostStep(kCloseUpOpen);
    if (IsItemFound(kCloseUpItem))
        Enable(0, kCloseUp, false);
    Show(0, 6, IsItemUsed(kFireDisk));
    Show(0, 7, IsItemUsed(kWaterDisk));
    Show(0, 5, IsItemUsed(kAirDisk));
    // With all disks in, the open door is shown, but it can be clicked only while scene 57 is
    // unvisited. With disks missing, the burnt web is what makes the door reachable.
    if (AllDisksUsed()) {
        Show(0, 8, true);
        if (Profile() && !cScene57::WasVisited()) {
            Enable(0, kDoor, true);
            // The swarm calls its fireflies back for as long as it lives: it lives for the visit.
            m_fireflies = &MakeForVisit<cVFXFireflySwarm>();
            const Vec2 door = pixelToWorldF(710.0f, 362.0f);
            m_fireflies->SetGroup(GetGroupId(0)).SetFirstId(1116).SetSpread(90).SetCount(50);
            m_fireflies->SetPosition(door.x, door.y);
            m_fireflies->Create();
        }
    } else if (GetBit(kBitCobweb)) {
        PostStep(kDoorOpen);
    }
    if (!GetBit(kBitOpening)) {
        // Set at once, not when the opening ends, so leaving halfway does not bring it back on the
        // next visit.
        SetBit(kBitOpening);
        PostStep(kOpening);
        m_smoke.Play();
        // The keyframe list travels as the step's data; kCameraStart compares it with the table
        // before using it.
        PostStep(kCameraStart, 0.0f, -1, const_cast<sCameraKeyframe*>(&kCameraKeys[0]));
    }
    PostStepNextFrame(kDozeCheck);
    PostStepNextFrame(kFigureCheck);
}

// --- Update ---

void cScene8::Update()
{
    const float t = SceneClock();
    UpdateSway(t);
    UpdateGlows();
    m_machete.Update(t);
    // A ripple without a mesh is passed over.
    for (cMeshRipple* ripple : m_ripples)
        if (ripple && ripple->GetMesh())
            ripple->UpdateLongWave();
    m_smoke.Update();
    m_cutscene.Update();
    // Radians a second, about 4, 4.8 and 5.6 turns. The pieces turn all the time, also while
    // clear, so a flight needs no start of its own for the spin.
    const float spins[3] = {25.0f, 30.0f, 35.0f};
    for (int k = 0; k < 3; ++k)
        if (iGUIComponent* piece = Component(0, 81 + k))
            piece->SetRotation(t * spins[k]);
    UpdateDozingFigure(t);
    UpdateCamera();
}

void cScene8::UpdateSway(float t)
{
    // Goes first, because the followers below use the rotation it has just given to leaf 57.
    SwayComponents(kSway, t, [this](int view, int id) { return Component(view, id); });

    // Rays and shadows under the left tree follow its lowest leaves. Their rest positions are
    // the same on every visit, so they are kept for the run once all five are there.
    static constexpr int kFollowers[5] = {60, 61, 63, 28, 32};
    std::optional<Vec2>* rest = m_followerRest;
    iGUIComponent* followers[5];
    for (int i = 0; i < 5; ++i) {
        followers[i] = Component(0, kFollowers[i]);
        // Taken before any offset has been applied. Reading the position again later would include
        // the last offset and the pictures would creep away.
        if (!rest[i] && followers[i])
            rest[i] = *followers[i]->GetPosition();
    }
    iGUIComponent* leaf = Component(0, 57);
    if (!leaf)
        return;
    const float r = leaf->GetRotation();
    // The rays 60, 61 and 63 shift vertically by a third of the leaf's angle, the shadows 28 and
    // 32 sideways by 1 and 1.4 times it. At 0.22 degrees, 0.00384 radians, that is 0.0013, 0.0038
    // and 0.0054 world units.
    const Vec2 offsets[5] = {{0.0f, r / 3.0f}, {0.0f, r / 3.0f}, {0.0f, r / 3.0f}, {r, 0.0f}, {1.4f * r, 0.0f}};
    for (int i = 0; i < 5; ++i)
        if (followers[i] && rest[i])
            followers[i]->SetPosition({rest[i]->x + offsets[i].x, rest[i]->y + offsets[i].y});
}

// Ties two highlights to the rays falling on them. A ray's alpha runs from 0.5 to 0.9, stretched
// here to 0 to 0.85 for the emerald and 0 to 1 for the cobweb: at 0.7 they get 0.425 and 0.5. The
// clamp covers values outside that range.
void cScene8::UpdateGlows()
{
    if (iGUIComponent* ray = Component(0, 64))
        AlphaOf(Component(0, 74), std::clamp((ray->GetAlpha() - 0.5f) / 0.4f * 0.85f, 0.0f, 1.0f));
    if (iGUIComponent* ray = Component(0, 63))
        AlphaOf(Component(0, 35), std::clamp((ray->GetAlpha() - 0.5f) / 0.4f, 0.0f, 1.0f));
}

void cScene8::UpdateDozingFigure(float t)
{
    iGUIComponent* carrier = Component(0, kRockCarrier);
    if (!carrier)
        return;
    // The carrier's x is the full swing in degrees. The sine has a period of 1.6 seconds, and the
    // expression comes to half of s times a, so 0.5 rocks the figure a quarter of a degree to
    // either side and 1.6 rocks it 0.8.
    const float a = degToRad(carrier->GetPosition()->x);
    const float s = std::sin(kTwoPi * t / 1.6f);
    const float angle = ((s * 0.5f + 0.5f) - 0.5f) * a;
    const Vec2 pivot = pixelToWorld(215, 418);
    // Stops at 1106 on purpose of the drawing: the wraps, 1107, stay still while ears, body and
    // eyelids turn about the common pivot.
    for (int id = 1103; id <= 1106; ++id)
        if (iGUIComponent* c = Component(0, id))
            c->SetRotationAboutPivot(angle, pivot);
}

void cScene8::UpdateCamera()
{
    // Between moves m_cameraTo is null and the view keeps the last transform it was given.
    if (!m_cameraTo || !m_cameraFrom || !m_cameraTo->target || !m_cameraFrom->target)
        return;
    const float t = Ease(m_cameraTimer.GetProgress(), kCameraEasing, 1.0f);
    const sCameraTarget& a = *m_cameraFrom->target;
    const sCameraTarget& b = *m_cameraTo->target;
    const Vec2 from = pixelSizeToWorld(a.x, a.y);
    const Vec2 to = pixelSizeToWorld(b.x, b.y);
    SetLayerTransform(0, 0, lerp(a.zoom, b.zoom, t), {lerp(from.x, to.x, t), lerp(from.y, to.y, t)});
}

// --- Events ---

void cScene8::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_DIALOG_ENDED:
        OnDialogueEnded(data, param);
        break;
    // The hover sound is held to the time when the door can still be entered, while the open door
    // is shown whenever all disks are in.
    case kDoorEnter:
        if (AllDisksUsed()) {
            Show(0, 8, true);
            if (Profile() && !cScene57::WasVisited())
                PostEvent(EVT_UI_SOUND_HOVER);
        }
        break;
    default:
        break;
    }
}

bool cScene8::OnItemUsed(int target, int item)
{
    // The target is the hotspot's click step, not its component id. Returning false for any other
    // pairing tells the caller that the item did nothing here.
    if (target == kCobwebClick && item == kFlame)
        BurnCobweb();
    else if (target == kVinesClick && item == kMachete)
        CutVines();
    else
        return false;
    return true;
}

void cScene8::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kCutsceneAway:
        Fade(m_cutscene.GetWindow(), -1.0f, 0.0f, 0.3f);
        Fade(kCover, -1.0f, 0.0f, 0.3f);
        break;
    case kOpening: {
        cNPCDialogs::Instance().Play(kOpeningDialogue);
        // The cover needs half a second to turn black, so it starts that long before the smoke
        // clip ends: a clip of 10 seconds gives 9.5. A clip shorter than that, or of no length,
        // starts it at once.
        PostStep(kCutsceneIn, std::max(0.0f, VideoDuration(m_smoke.GetPlayer()) - 0.5f));
        Intro().PlayMelody(kMelody, kOpeningDialogue);
        break;
    }
    case kCutsceneIn:
        Fade(kCover, -1.0f, 1.0f, 0.5f);
        m_cutscene.Play();
        Fade(m_cutscene.GetWindow(), -1.0f, 1.0f, 0.2f);
        PostStep(kCutsceneOut, std::max(0.0f, VideoDuration(m_cutscene.GetPlayer()) - 0.4f));
        break;
    case kCutsceneOut:
        Fade(m_cutscene.GetWindow(), -1.0f, 0.0f, 0.4f, 123);
        // The black cover lifts only after the cutscene has faded for its full 0.4 seconds, so the
        // clearing does not show through it.
        PostStep(kCoverOut, 0.4f);
        break;
    case kCoverOut:
        Fade(kCover, -1.0f, 0.0f, 1.2f, 103);
        break;
    case kCameraStart:
        // Only a keyframe list of this scene starts the camera.
        if (data != &kCameraKeys[0])
            break;
        m_cameraFrom = &kCameraKeys[0];
        m_cameraTo = nullptr;
        // Looks at the entry after the current one; an entry carries the wait before its own move.
        PostStep(kCameraNext, m_cameraFrom[1].wait);
        break;
    case kCameraNext:
        if (!m_cameraFrom || !m_cameraFrom[1].target)
            break;
        m_cameraTo = m_cameraFrom + 1;
        // No tick event is asked for, since UpdateCamera reads the progress itself every frame;
        // only the end is reported.
        m_cameraTimer.Start(m_cameraTo->duration, kCameraTick, -1, nullptr, -1, GetPrivateEvent(kCameraEnded));
        break;
    case kCameraEnded:
        // A late end of a move cut short by leaving finds nothing to do.
        if (!m_cameraTo)
            break;
        m_cameraFrom = m_cameraTo;
        m_cameraTo = nullptr;
        // The closing entry has no target, so nothing is posted after the last move and the chain
        // ends.
        if (m_cameraFrom[1].target)
            PostStep(kCameraNext, m_cameraFrom[1].wait);
        break;
    case kNothing:
        break;
    case kCobwebTalk:
        cNPCDialogs::Instance().Play(kCobwebDialogue);
        PostDialogAvatar(L"av_075", kCobwebDialogue);
        break;
    case kBrighten:
    case kDim:
        PulseRays(param, k == kBrighten);
        break;
    case kCobwebClick:
        cNPCDialogs::Instance().Play(kCobwebDialogue);
        PostDialogAvatar(L"av_075", kCobwebDialogue);
        // Unlike kCobwebTalk, a click also marks the map; BurnCobweb clears the same mark.
        SetMapInterest(2);
        break;
    case kCobwebFade:
        Fade(34, 1.0f, 0.0f, 2.0f);
        break;
    case kBurningIn:
        Fade(36, 0.0f, 1.0f, 1.5f);
        break;
    case kBurningOut:
        Fade(36, 1.0f, 0.0f, 1.5f);
        break;
    case kCloseUpOpen:
        Enable(0, kCloseUp, true);
        SparkleAt(kCloseUp, kCloseUpSparkle);
        break;
    case kDoorOpen:
        Enable(0, kDoor, true);
        SparkleAt(kDoor, pixelToWorldF(710.0f, 362.0f));
        break;
    case kSparksOn:
    case kSparksOff:
        // The param comes from the queue, so ids that are not spark emitters are dropped before
        // the lookup.
        if (param < kFirstEmitter || param > kLastEmitter)
            break;
        if (iGUIComponent* c = Component(0, param)) {
            iParticleEmitter* emitter = c->AsParticleEmitter();
            if (k == kSparksOn) {
                Fade(c, 0.0f, 1.0f, 0.7f);
                if (emitter)
                    emitter->Start();
            } else if (emitter) {
                emitter->Stop();
            }
        }
        break;
    case kVinesClick:
        OnVinesClick();
        break;
    case kEmerald:
        // The hotspot is disabled in the same step, so the emerald cannot be clicked a second
        // time.
        TakePickUp(kEmeraldItem, param);
        Enable(0, kEmeraldItem, false);
        break;
    case kVinePiece:
        // Both the path and the piece number are checked before the cast, as window 81 + param
        // must be one of the three.
        if (IsKnownPath(data) && param >= 0 && param <= 2)
            FlyVineFragment(static_cast<const sPathPoint*>(data), param);
        break;
    case kCobwebReshape:
        if (iGUIComponent* web = Component(0, kCobwebHotspot)) {
            web->ClearHitPolygon();
            for (const auto& p : kCobwebOutlineFree)
                web->AddHitPoint(pixelToWorldF(static_cast<float>(p[0]), static_cast<float>(p[1])), true);
        }
        break;
    case kDozeCheck: {
        iGUIComponent* body = Component(0, kDozingBody);
        if (body && body->IsVisible()) {
            // A number of whole rocks of 1.6 seconds plus a quarter of one; 3 gives 5.2 seconds.
            PostStep(kWake, static_cast<float>(randomInt(2, 5)) * 1.6f + 0.4f);
        } else {
            for (int id = 1103; id <= 1107; ++id)
                Show(0, id, false);
            PostStep(kCobwebReshape);
        }
        break;
    }
    case kWake: {
        if (iGUIComponent* carrier = Component(0, kRockCarrier))
            if (cGUITransform* t = carrier->GetTransform())
                t->Move(*carrier->GetPosition(), {1.6f, 0.0f}, randomFloat(0.3f, 0.3f), -1, 0, false, 0.0f);
        PostStep(kEyesOpen, 0.4f);
        PostStep(kBlink, randomFloat(0.1f, 0.2f) + 0.4f);
        PostStep(kEarsPricked, 0.4f);
        PostStep(kDozeOff, randomFloat(3.0f, 5.0f));
        // Any pending wake is dropped before the next is posted, so there is one chain. The next
        // comes 8 seconds later or more, while dozing off ends at most 5 + 2.5 = 7.5 seconds after
        // this step, so the figure is asleep again in time.
        CancelStep(kWake);
        PostStep(kWake, static_cast<float>(randomInt(5, 8)) * 1.6f);
        break;
    }
    case kDozeOff:
        if (iGUIComponent* carrier = Component(0, kRockCarrier))
            if (cGUITransform* t = carrier->GetTransform())
                t->Move(*carrier->GetPosition(), {0.5f, 0.0f}, randomFloat(2.5f, 3.0f), -1, 0, false, 0.0f);
        // The eyes shut first and kBlinkEnd then stops the blinking, both when the rocking has
        // settled or is about to.
        PostStep(kEyesShut, 2.5f);
        PostStep(kBlinkEnd, 2.5f);
        break;
    case kEyesOpen:
        SetComponentAlpha(0, 1106, 0.0f);
        break;
    case kEyesShut:
        SetComponentAlpha(0, 1106, 1.0f);
        break;
    case kBlink:
        PostStep(kEyesShut);
        PostStep(kEyesOpen, 0.1f);
        // A blink posts the next one and so goes on until kBlinkEnd cancels it.
        PostStep(kBlink, randomFloat(2.0f, 2.7f) + 0.1f);
        break;
    case kBlinkEnd:
        CancelStep(kBlink);
        // A blink caught halfway has a kEyesOpen on its way, which would leave the sleeper with
        // open eyes.
        CancelStep(kEyesOpen);
        PostStep(kEarsRelaxed);
        break;
    case kEarsPricked:
        // The ears are two pictures swapped by alpha, so one must go clear whenever the other is
        // shown.
        SetComponentAlpha(0, 1104, 0.0f);
        SetComponentAlpha(0, 1105, 1.0f);
        break;
    case kEarsRelaxed:
        SetComponentAlpha(0, 1104, 1.0f);
        SetComponentAlpha(0, 1105, 0.0f);
        break;
    case kFigureCheck: {
        iGUIComponent* body = Component(0, kSecondBody);
        if (body && body->IsVisible()) {
            PostStep(kLidBlink, randomFloat(1.0f, 3.0f));
            PostStep(kEarChoice, randomFloat(3.0f, 7.0f));
            PostStep(kFlowerUp, randomFloat(5.0f, 7.0f), 2);
        } else {
            for (int id = 1109; id <= 1112; ++id)
                Show(0, id, false);
            // With the figure already found, the flower is put straight into the pose that
            // kSecondFigure animates to.
            if (iGUIComponent* flower = Component(0, kFlower)) {
                flower->SetPosition(PixelOf(kFlowerB));
                flower->SetRotation(degToRad(kFlowerTilt));
            }
        }
        break;
    }
    case kLidsUp:
        SetComponentAlpha(0, 1112, 0.0f);
        break;
    case kLidsDown:
        SetComponentAlpha(0, 1112, 1.0f);
        break;
    case kLidBlink:
        PostStep(kLidsDown);
        PostStep(kLidsUp, 0.1f);
        PostStep(kLidBlink, randomFloat(3.0f, 3.7f) + 0.1f);
        break;
    case kEarChoice:
        // Clears what is left of the former ear movement, so that tilting and twitching cannot run
        // at the same time.
        for (int step : {kEarTilt, kEarStraighten, kTwitchOut, kTwitchBack})
            CancelStep(step);
        if (randomInt(0, 100) < 50)
            PostStep(kEarTilt);
        else
            PostStep(kTwitchOut, 0.0f, randomInt(3, 6));
        break;
    case kEarTilt:
        TiltEars(0.4f, true);
        PostStep(kEarStraighten, randomFloat(0.0f, 1.0f) + 0.4f);
        break;
    case kEarStraighten:
        TiltEars(0.8f, false);
        PostStep(kEarTilt, randomFloat(1.0f, 3.0f) + 0.8f);
        break;
    case kTwitchOut:
        // The param counts the twitches left. With 3 the ears go out and back three times, 0.06
        // seconds each way, 0.36 in all, and at 0 a new choice is posted.
        if (param < 1) {
            PostStep(kEarChoice, randomFloat(3.0f, 7.0f));
        } else {
            TiltEars(0.06f, true);
            PostStep(kTwitchBack, 0.06f, param);
        }
        break;
    case kTwitchBack:
        TiltEars(0.06f, false);
        PostStep(kTwitchOut, 0.06f, param - 1);
        break;
    case kFlowerUp:
        // A param of 2 lifts the flower by half a pixel twice, a tenth of a second up and a tenth
        // down; at 0 it rests for 4 to 7 seconds and starts again with 2.
        if (param < 1) {
            PostStep(kFlowerUp, randomFloat(4.0f, 7.0f), 2);
        } else {
            if (iGUIComponent* flower = Component(0, kFlower))
                flower->SetPosition(pixelPointToWorld({kFlowerA[0], kFlowerA[1] - 0.5f}));
            PostStep(kFlowerDown, 0.1f, param);
        }
        break;
    case kFlowerDown:
        if (iGUIComponent* flower = Component(0, kFlower))
            flower->SetPosition(PixelOf(kFlowerA));
        PostStep(kFlowerUp, 0.1f, param - 1);
        break;
    case kDozingFigure:
        // The clicked component comes as data; without one the figure's body stands in for it.
        PostCollectibleFound(data ? static_cast<iGUIComponent*>(data) : Component(0, kDozingBody),
                             FindTexture(L"data/Scene8/zodod_1_found.png"), 58);
        for (int id = 1103; id <= 1107; ++id)
            Show(0, id, false);
        // With the figure gone its corner belongs to the cobweb's hotspot, so the outline is
        // changed as well.
        PostStepNextFrame(kCobwebReshape);
        break;
    case kSecondFigure:
        PostCollectibleFound(data ? static_cast<iGUIComponent*>(data) : Component(0, kSecondBody),
                             FindTexture(L"data/Scene8/zodod_2_found.png"), 8);
        for (int id = 1109; id <= 1112; ++id)
            Show(0, id, false);
        if (cGUITransform* t = TransformOf(Component(0, kFlower))) {
            t->Move(PixelOf(kFlowerA), PixelOf(kFlowerB), 0.2f, -1, 122, false, 0.0f);
            t->Rotate(0.0f, degToRad(kFlowerTilt), 0.2f, -1, 122, 0.0f);
        }
        // A nod still pending would put the flower back at kFlowerA and spoil its fall.
        CancelStep(kFlowerUp);
        CancelStep(kFlowerDown);
        break;
    case kThirdFigure:
        PostCollectibleFound(data ? static_cast<iGUIComponent*>(data) : Component(0, 1115), nullptr, 6);
        break;
    default:
        break;
    }
}

// The intro ends the melody when the opening line ends; an end without its dialogue while the
// melody plays is reported.
void cScene8::OnDialogueEnded(void* data, int param)
{
    if (Intro().IsMelodyPlaying() && !EventPayload<cNPCDialog>(data, param))
        ReportMissingData(kDialogueEndedLine);
}

void cScene8::BurnCobweb()
{
    RestartSound(209);
    MarkRevealed(10);
    // The record is set before the fire is shown, so leaving during the burn still counts as
    // solved.
    SetBit(kBitCobweb);
    Enable(0, kCobwebHotspot, false);
    Enable(0, kExitTen, true);
    ConsumeHeldItem();

    // The emitters overlap the picture fades posted after them. The burning web comes in from 1.7
    // to 3.2 seconds and goes out from 3.2 to 4.7, while the plain web fades under it from 2.2 to
    // 4.2. The close-up and the door open at 4.0, when little of the web is left.
    for (const auto& group : kBurnGroups) {
        for (const sBurnStep& s : group)
            if (s.id)
                PostStep(kSparksOn, s.start, s.id);
        for (const sBurnStep& s : group)
            if (s.id)
                PostStep(kSparksOff, s.stop, s.id);
    }
    PostStep(kBurningIn, 1.7f);
    PostStep(kCobwebFade, 2.2f);
    PostStep(kBurningOut, 3.2f);
    PostStep(kCloseUpOpen, 4.0f);
    PostStep(kDoorOpen, 4.0f);
    ClearMapInterest(2);
}

void cScene8::CutVines()
{
    RestartSound(210);
    SetBit(kBitVines);
    MarkRevealed(9);
    ConsumeHeldItem();
    // Back into the bag as found and not used: the machete is wanted again.
    if (cPlayerProfile* profile = Profile())
        profile->RemoveItem(kMachete);
    PostEvent(EVT_GIVE_ITEM, 0.0f, kMachete);
    // Disabled before the swing starts, so a second use cannot restart the machete in the middle
    // of its strokes.
    Enable(0, kVinesHotspot, false);
    m_machete.Start();
    ClearMapInterest(3);
}

void cScene8::OnVinesClick()
{
    // The knife gets a remark of its own and goes back to the bag; any other click tells the
    // player what is needed and marks the map until CutVines clears it.
    if (HeldItemId() == kKnife) {
        ReturnHeldItem();
        ShowComment(L"knife_wont_do");
    } else {
        ShowComment(L"need_machete");
        SetMapInterest(3);
    }
}

void cScene8::FlyVineFragment(const sPathPoint* path, int k)
{
    const int swing = m_machete.GetSwingIndex();
    // The paths are tied to a stroke's arm position, so without a swing in 0 to 3 there is no
    // starting place.
    if (!path || swing < 0 || swing > 3)
        return;
    // The blade's drawn width, taken once the picture is there.
    if (m_bladeWidth < 0.0f)
        if (cTexture* blade = FindTexture(L"data/Scene8/machete.png"); blade && blade->GetSize().x > 0.0f)
            m_bladeWidth = blade->GetSize().x * 4.0f / 9.0f;
    // A negative width means not measured yet; it counts as 0 here and is tried again at the next
    // piece.
    const float w = std::max(m_bladeWidth, 0.0f);
    const sPathPoint& h = kArmPositions[swing];
    // Shifts the whole path so that its first point lies by the blade's end, keeping the shape.
    // For swing 0 and path A, dx is 840 - 657 + w + 49 = 232 + w and dy is 396 - 445 + 20 = -29,
    // so the piece starts at (889 + w, 416).
    const float dx = h.x - path[0].x + w + 49.0f;
    const float dy = h.y - path[0].y + 20.0f;
    auto at = [dx, dy](const sPathPoint& p) { return pixelToWorldF(p.x + dx, p.y + dy); };

    iGUIComponent* piece = Component(0, 81 + k);
    if (cGUITransform* t = TransformOf(piece)) {
        // The first four points open the curve and the rest are appended one by one, which has to
        // follow this call because it sets up the curve they join.
        t->MoveAlongBezier(at(path[0]), at(path[1]), at(path[2]), at(path[3]), 0.6f, -1, 111, true, 0.0f);
        for (const sPathPoint* p = path + 4; p->x != 0.0f || p->y != 0.0f; ++p)
            t->GetBezierCurve().AddPoint(at(*p));
    }
    // Lasts as long as the flight, so the piece is gone when it arrives. Picture 11, the additive
    // copy of the vines, lights up with the hit.
    Fade(piece, 1.0f, 0.0f, 0.6f);
    Fade(11, 0.0f, 1.0f, 0.15f, 106);
}

void cScene8::PulseRays(int row, bool brighten)
{
    if (row < 0 || row >= 10)
        return;
    const sPulse& p = kPulse[row];
    // Brightening lifts the rays and fades the shadows; dimming the reverse.
    const bool up = p.rising == brighten;
    Fade(p.id, up ? 0.5f : 0.9f, up ? 0.9f : 0.5f, 2.0f, 113);
    // One row hands over to the next, and the last one turns the direction round. Its pause is at
    // least 3 seconds and the fade takes 2, so every row has arrived before the wave returns.
    if (row + 1 < 10)
        PostStep(brighten ? kBrighten : kDim, 0.4f, row + 1);
    else if (brighten)
        PostStep(kDim, randomFloat(3.0f, 8.0f), 0);
    else
        PostStep(kBrighten, randomFloat(3.0f, 6.0f), 0);
}

void cScene8::TiltEars(float seconds, bool out)
{
    // The ears mirror each other, 10 degrees one way and 10 the other, each about its own base.
    // The start angle is given and not read, so a call with out false must follow one with out
    // true, or the ears would jump.
    const float tilt = degToRad(10.0f);
    if (cGUITransform* t = TransformOf(Component(0, 1110)))
        t->RotateAboutPivot(pixelToWorldF(52.0f, 307.0f), out ? 0.0f : -tilt, out ? -tilt : 0.0f, seconds, -1, 0, 0.0f);
    if (cGUITransform* t = TransformOf(Component(0, 1111)))
        t->RotateAboutPivot(pixelToWorldF(65.0f, 306.0f), out ? 0.0f : tilt, out ? tilt : 0.0f, seconds, -1, 0, 0.0f);
}
