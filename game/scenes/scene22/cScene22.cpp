/*
 * Builds and runs a waterfall location with a floodgate close-up, where setting two pinwheels and
 * pulling a lever starts the water, the wheel and the house lights. Init loads the media and
 * builds the windows, hotspots and videos; Start then picks the state to show from saved bits and
 * item records, and Update drives what moves continuously. Clicks and delayed actions arrive as
 * steps in OnStep, and most longer sequences are chains in which one step posts the next. The
 * lever's chain runs kGearsTurn, kGateRises, kWheelStarts, kWaterArrives, kWheelTurns, kLightsOn,
 * with the camera path running beside its later part. Lasting progress is held in bits set before
 * the animation plays, so a visit cut short can resume from them.
 */
#include "game/scenes/scene22/cScene22.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/scenes/scene23/cScene23.h"
#include "game/scenes/scene25/cScene25.h"
#include "game/scenes/scene44/cScene44.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenekit/sRenderStates.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <string>

using S = cScene22;

namespace {

constexpr int kLocation = S::kLocation;
constexpr int kFloodgate = S::kFloodgate;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kLinear = kPictureLinear;
constexpr int kHidden = kPictureHidden;
constexpr int kClear = kPictureClear;
// Every window of the location is on layer 1, the layer the camera moves.
constexpr int kSceneLayer = 1;

constexpr int kAmbience = 105024;

// The rake, once found: its animation hidden and its hotspot off.
constexpr sPickUp kPickUps[] = {
    {S::kRake, kLocation, S::kRakeAnimation},
    {S::kRake, kLocation, S::kRake},
};
constexpr int kCameraEasing = 103;
constexpr float kCameraTick = 0.1f;

// Location windows.
constexpr int kOpenDoor = 14;
constexpr int kSplashWindow = 17;
// UpdateReflection sets the alpha of this window and of kRightRod from the rods numbered kFirstRod
// to kLastRod, so their brightness follows that range.
constexpr int kReflection = 37;
constexpr int kRightRod = 38;
constexpr int kGnomeBody = 39;
constexpr int kShutterClosed = 1043;
constexpr int kShutterOpen = 1044;
// The rods are walked as a contiguous id range, 30 to 36. kRightRod is 38, outside it, so LightsOn
// has to start that one separately. OnStep repeats these ids in a literal list, which must be
// changed together with the range.
constexpr int kFirstRod = 30;
constexpr int kLastRod = 36;
// LightsOn fades these in array order, while kRestore names them by index and OnStep checks them
// against its own list 25 to 29. A light added here needs an entry in both of those places too.
constexpr int kHouseLights[] = {25, 26, 27, 28, 29};

// The water running: the wheel, floodgate and lever off, the shutter open, the gutter full
// and the house lit.
constexpr sRestore kRestore[] = {
    {S::kBitWaterRuns, kLocation, S::kWheelSpot, -1, 0},
    {S::kBitWaterRuns, kLocation, S::kFloodgateSpot, -1, 0},
    {S::kBitWaterRuns, kFloodgate, S::kLeverSpot, -1, 0},
    {S::kBitWaterRuns, kLocation, kShutterClosed, 0},
    {S::kBitWaterRuns, kLocation, kShutterOpen, 1},
    {S::kBitWaterRuns, kLocation, S::kGutterWater, 1},
    {S::kBitWaterRuns, kLocation, kOpenDoor, -1, -1, 1.0f},
    {S::kBitWaterRuns, kLocation, kHouseLights[0], -1, -1, 1.0f},
    {S::kBitWaterRuns, kLocation, kHouseLights[1], -1, -1, 1.0f},
    {S::kBitWaterRuns, kLocation, kHouseLights[2], -1, -1, 1.0f},
    {S::kBitWaterRuns, kLocation, kHouseLights[3], -1, -1, 1.0f},
    {S::kBitWaterRuns, kLocation, kHouseLights[4], -1, -1, 1.0f},
    // A pinwheel set on the floodgate: its windows shown, its gear train done with.
    sRestore(sRestore::kNoBit, kFloodgate, 1066, 1).OnItem(S::kPinwheel1, kItemUsed),
    sRestore(sRestore::kNoBit, kFloodgate, 1065, 1).OnItem(S::kPinwheel1, kItemUsed),
    sRestore(sRestore::kNoBit, kFloodgate, 1064, 1).OnItem(S::kPinwheel1, kItemUsed),
    sRestore(sRestore::kNoBit, kFloodgate, S::kGearTrainA, -1, 0).OnItem(S::kPinwheel1, kItemUsed),
    sRestore(sRestore::kNoBit, kFloodgate, 1069, 1).OnItem(S::kPinwheel2, kItemUsed),
    sRestore(sRestore::kNoBit, kFloodgate, 1068, 1).OnItem(S::kPinwheel2, kItemUsed),
    sRestore(sRestore::kNoBit, kFloodgate, 1067, 1).OnItem(S::kPinwheel2, kItemUsed),
    sRestore(sRestore::kNoBit, kFloodgate, S::kGearTrainB, -1, 0).OnItem(S::kPinwheel2, kItemUsed),
};

// Close-up windows.
constexpr int kStreaks = 1054;
// OpenGate scrolls the texture of both ropes, so BuildFloodgate gives both the wrapped render
// states.
constexpr int kRopes[] = {1055, 1056};
constexpr int kGate = 1058;
constexpr int kGateReflection = 1060;
// SetPinwheelIn walks whichever of these two arrays it picks with a loop counting to 3, so both
// must keep exactly three ids. The same ids stand in kRestore, which shows them again on a later
// visit.
constexpr int kPinwheel1Windows[] = {1066, 1065, 1064};
constexpr int kPinwheel2Windows[] = {1069, 1068, 1067};
// The pivot is in logical pixels and is shared by the jammed jolt and the full pull, so the lever
// swings about one point in both.
constexpr int kLeverPivotX = 552;
constexpr int kLeverPivotY = 497;

// The gear train: each gear and how far it turns (degrees) when the lever is pulled.
struct sGear {
    int id;
    float turn;
};
// A wheel and its shadow carry the same turn, as 1065 and 1066 do with 200, so they stay aligned.
// TurnGears multiplies these values: gear 1062 goes -200 degrees on the first stroke (factor 1)
// and +400 on the second (factor -2), ending 200 degrees on from where it began.
constexpr sGear kGears[] = {{1061, 90},   {1062, -200}, {1063, 30},  {1065, 200}, {1066, 200}, {1068, -300},
                            {1069, -300}, {1070, 400},  {1071, 400}, {1072, -90}, {1073, -90}};

// The two plants that sway: component, pivot (logical pixels), period, phase, amplitude (degrees).
constexpr sSwayRow kSway[] = {{cScene22::kLocation, 41, 900, 800, 5.4f, 0.0f, 0.6f},
                              {cScene22::kLocation, 13, 959, 800, 4.4f, 0.1f, 0.6f}};

// Polygons are flat lists of x, y pairs in logical pixels, so the point count passed on is the
// array size halved: 12 numbers here make 6 points. An odd number of values would lose the last
// one.
const float kWheelPolygon[] = {367, 602, 599, 606, 594, 466, 535, 339, 383, 348, 323, 450};
const float kLeverPolygon[] = {563, 291, 694, 387, 764, 351, 787, 179, 735, 115, 651, 114};
const float kGearPolygon[] = {444, 607, 444, 234, 522, 140, 787, 145, 789, 608};

// The animation strips: id, file (its atlas has the same name), position, seconds, loop, hidden.
struct sStrip {
    int id;
    const wchar_t* file;
    const wchar_t* atlas;
    int x, y;
    float seconds;
    bool loop;
    bool hidden;
};

// Angles are in radians; callers convert from degrees first. A component without a transform is
// left alone.
void Rotate(iGUIComponent* c, float from, float to, float seconds, int easing)
{
    if (cGUITransform* t = TransformOf(c))
        t->Rotate(from, to, seconds, -1, easing, 0.0f);
}

// The scroll is one very long move: the offset given is spread over 100000 seconds, a little under
// 28 hours. A dv of -60000 therefore means -0.6 a second, and the sky's du of 210 only 0.0021 a
// second. To change a speed, multiply the wanted rate by 100000.
void ScrollForever(cWindow* w, float du, float dv)
{
    if (!w)
        return;
    ApplyRenderStates(*w, kRenderLaidOverWrapped);
    if (cGUITransform* t = w->GetTransform())
        t->ScrollTexture({du, dv}, 100000.0f, -1, -1, 0.0f);
}

} // namespace

// --- The camera path ---

const cScene22::sCameraLeg cScene22::kCameraPath[4] = {
    {0.0f, true, 0.0f, 0.0f, 1.0f, 0.0f},
    {0.1f, true, 21.0f, 95.0f, 0.51f, 1.6f},
    {0.6f, true, 0.0f, 0.0f, 1.0f, 4.0f},
    {0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f},
};

// Adds up the waits and durations of the whole path, here 0.7 seconds of waiting and 5.6 of
// movement, 6.3 in total. StartWater uses it to time the rake's release, so editing the path moves
// that release too.
float cScene22::CameraPathSeconds()
{
    float total = 0.0f;
    for (const sCameraLeg& leg : kCameraPath)
        total += leg.wait + leg.duration;
    return total;
}

// --- Construction ---

cScene22::cScene22() : cHandBuiltScene(22, L"data/Scene22/")
{
    // The videos are members that live as long as the scene, so they are registered once here,
    // while BuildVideos sets them up afresh on each Init.
    for (cVideo& video : m_videos)
        OwnVideo(&video);
    OwnEventTimer(&m_cameraTimer);
    SetFootstepSurface(0);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetHintRows();
    // The ripples and the fireflies are made for one visit, and Update follows the ripple and
    // camera pointers whenever they are not null. They have to go back to null when the visit's
    // objects are released.
    ResetOnRelease(m_ripples);
    ResetOnRelease(m_fireflies);
    ResetOnRelease(m_cameraLeg);
    ResetOnRelease(m_cameraTarget);
}

cScene22::~cScene22() = default;

// --- Init ---

void cScene22::Init()
{
    // Sound ids and file names are the same number, so the ids from kLeverJammed to kPotionGiven
    // must stay contiguous, with an .ogg named after each one in the range.
    for (int id = kLeverJammed; id <= kPotionGiven; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    // These members describe one visit only. Clearing m_wheelSaid makes the first wheel click of a
    // visit play the dialogue rather than the short reminder, once the wheel talk is open.
    m_wheelSaid = false;
    m_pinwheelBusy = false;
    m_cameraLeg = nullptr;
    m_cameraTarget = nullptr;
    m_ripples.fill(nullptr);
    m_fireflies = nullptr;
    LoadSceneTexts();
    // Textures come before the windows because AddStrip looks its atlas up with FindTexture
    // instead of loading it.
    LoadTextures();

    // A group has to exist before its windows, since the builders fetch it by GetGroupId. The
    // videos come last and join the location's group.
    AddSceneGroup(kLocation);
    BuildLocation();
    AddSceneGroup(kFloodgate);
    BuildFloodgate();
    BuildVideos();
}

void cScene22::LoadTextures()
{
    // The two large item pictures lie outside the scene's folder, so they are loaded by full path,
    // not through LoadSceneTexture.
    for (const wchar_t* path : {L"data/Inventory/rake_big.png", L"data/Inventory/grass_glue_big.png"})
        GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    for (const wchar_t* strip : {L"anim_gutter_water", L"anim_gutter_water_foam", L"anim_wheel_start",
                                 L"anim_wheel_looped", L"anim_rake", L"anim_wheel_water_start",
                                 L"anim_wheel_water_looped"}) {
        // The picture and its frame table share one stem, so a new strip needs both a .png and an
        // .xml of that name.
        const std::wstring name(strip);
        LoadSceneTexture((name + L".png").c_str(), (name + L".xml").c_str());
    }
}

// Makes an animated window in the location from an atlas already loaded. The file is given
// relative to the scene's folder, with its extension. Returns null when there is no GUI manager or
// the window can't be made; callers here ignore the result and find the strip later by id.
cWindow* cScene22::AddStrip(int id, const wchar_t* file, int x, int y, float seconds, bool loop, bool hidden)
{
    cGUIManager* gui = cGUIManager::Instance();
    cAnimatedWindowUV2* strip = gui ? gui->AddAnimatedWindowUV2(GetGroupId(kLocation)) : nullptr;
    if (!strip)
        return nullptr;
    strip->Init(kSceneLayer, id, FindTexture((GetFolder() + file).c_str()), pixelToWorld(x, y), seconds, 0);
    strip->SetId(id);
    SetLinearFilter(strip);
    strip->SetLoop(loop);
    // A strip that plays once waits on its first frame until the scene plays it.
    if (!loop)
        strip->Stop();
    strip->SetVisible(!hidden);
    return strip;
}

void cScene22::BuildLocation()
{
    // The order of adding matters within the group: the rake's strip is added before the wheel
    // mask, and kRakeInFront later has to move it relative to that mask.
    AddPicture(kLocation, {8, L"waterfall_bg.jpg", 476, 93, kLinear, kSceneLayer});
    if (cWindow* sky = AddPicture(kLocation, {5, L"sky.jpg", -128, 0, kLinear, kSceneLayer})) {
        // The scenery reaches past the screen on both sides: starting at -128 and 1280 wide, the
        // sky ends at 1152. That leaves picture to show when the camera moves the layer.
        sky->SetSize(pixelSizeToWorld(1280, 132));
        ScrollForever(sky, 210.0f, 0.0f);
    }
    if (cWindow* fall = AddPicture(kLocation, {6, L"waterfall.png", 559, 398, kLinear, kSceneLayer})) {
        fall->SetSize(pixelSizeToWorld(116, 160));
        ScrollForever(fall, 0.0f, -60000.0f);
    }
    if (cWindow* fall = AddPicture(kLocation, {7, L"waterfall.png", 499, 140, kLinear, kSceneLayer})) {
        fall->SetSize(pixelSizeToWorld(90, 201));
        ScrollForever(fall, 0.0f, -60000.0f);
    }
    constexpr sPicture backdrop[] = {
        {9, L"bg_0.png", -128, 0, kLinear, kSceneLayer},
        {10, L"bg_1.png", 896, 0, kLinear, kSceneLayer},
        {11, L"bg_2.jpg", -128, 512, kLinear, kSceneLayer},
        {12, L"bg_3.jpg", 896, 512, 0, kSceneLayer},
        {13, L"plant_1.png", 856, 576, kLinear, kSceneLayer},
        {kOpenDoor, L"open_door.png", -45, 310, kLinear | kHidden, kSceneLayer},
    };
    AddPictures(kLocation, backdrop);
    if (cWindow* river = AddPicture(kLocation, {20, L"water_under_bridge.png", -156, 634, kLinear, kSceneLayer})) {
        river->SetSize(pixelSizeToWorld(630, 160));
        // The rotation is in radians, so 0.24 is a tilt of nearly 14 degrees.
        river->SetRotation(0.24f);
        ScrollForever(river, 20000.0f, 0.0f);
    }
    // Hidden and not looped, this strip stands ready on its first frame until kWheelStarts plays
    // it. Its 1.35 seconds are also the delay used there for the splash, which thus appears as the
    // water reaches the end of the gutter.
    AddStrip(S::kGutterWater, L"anim_gutter_water.png", -128, 0, 1.35f, false, true);
    AddStrip(S::kGutterFoam, L"anim_gutter_water_foam.png", -128, 0, 0.3f, true, true);
    AddPicture(kLocation, {kSplashWindow, L"gutter_water_splash.png", 310, -14, kLinear | kClear, kSceneLayer});
    // Shown but stopped, this strip's first frame serves as the standing wheel. Its 1.5 seconds
    // match the delay StartWater gives kWheelTurns, which swaps in the looped strip; change the
    // two together, or the swap will cut the start short or leave it waiting.
    AddStrip(S::kWheelStart, L"anim_wheel_start.png", -128, 0, 1.5f, false, false);
    AddStrip(S::kWheelLooped, L"anim_wheel_looped.png", -128, 0, 0.7f, true, true);
    AddStrip(S::kRakeAnimation, L"anim_rake.png", -121, -2, 1.9f, false, false);
    AddStrip(S::kWheelWaterStart, L"anim_wheel_water_start.png", -128, 0, 1.5f, false, true);
    AddStrip(S::kWheelWaterLooped, L"anim_wheel_water_looped.png", -128, 0, 0.7f, true, true);
    AddPicture(kLocation, {S::kWheelMask, L"wheel_mask.png", -180, 293, kLinear, kSceneLayer});

    // The house lights are drawn at twice their pictures' size.
    constexpr sPicture lights[] = {
        {25, L"house_light_lamp_L.png", -207, 238, kLinear | kClear, kSceneLayer},
        {26, L"house_light_lamp_R.png", 195, 273, kLinear | kClear, kSceneLayer},
        {27, L"house_light_pole_base.png", -68, -91, kLinear | kClear, kSceneLayer},
        {28, L"house_light_window_L.png", -84, 117, kLinear | kClear, kSceneLayer},
        {29, L"house_light_window_R.png", 362, -40, kLinear | kClear, kSceneLayer},
    };
    // The size is read from the window's own texture, so a replacement picture is scaled by the
    // same factor without further edits.
    for (const sPicture& row : lights)
        if (cWindow* w = AddPicture(kLocation, row))
            w->SetSize(w->GetTexture()->GetWorldSize() * 2.0f);
    constexpr sPicture rods[] = {
        {30, L"electric_light_rod_L_0.png", 23, 102, kLinear | kClear, kSceneLayer},
        {31, L"electric_light_rod_L_1.png", 7, 21, kLinear | kClear, kSceneLayer},
        {32, L"electric_light_rod_L_2.png", 2, -15, kLinear | kClear, kSceneLayer},
        {33, L"electric_light_rod_R_0.png", 239, 104, kLinear | kClear, kSceneLayer},
        {34, L"electric_light_rod_R_1.png", 197, 119, kLinear | kClear, kSceneLayer},
        {35, L"electric_light_rod_R_2.png", 251, 35, kLinear | kClear, kSceneLayer},
        {36, L"electric_light_rod_R_3.png", 274, 37, kLinear | kClear, kSceneLayer},
        {kReflection, L"electric_light_reflection.png", 186, 12, kLinear | kClear, kSceneLayer},
        {kRightRod, L"electric_light_rod_R.png", 206, 23, kLinear | kClear, kSceneLayer},
        {kGnomeBody, L"gnome_body.png", 592, 311, kLinear | kHidden, kSceneLayer},
    };
    AddPictures(kLocation, rods);
    if (cWindow* lamp = AddPicture(kLocation, {S::kGnomeLamp, L"gnome_lamp_light.png", 584, 333, kLinear | kHidden, kSceneLayer}))
        lamp->SetSize(lamp->GetTexture()->GetWorldSize() * 2.0f);
    // An empty window of no size, which exists so that kHandOverGlue has a component with the
    // item's id to pass to CollectItem.
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cWindow* glue = gui->AddWindow(GetGroupId(kLocation)))
            glue->Init(0, S::kGrassGlue, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
    constexpr sPicture front[] = {
        {41, L"plant_0.png", 704, 661, kLinear, kSceneLayer},
        {kShutterClosed, L"floodgate_shutter_closed.png", 515, 67, kLinear, kSceneLayer},
        {kShutterOpen, L"floodgate_shutter_opened.png", 515, 67, kLinear | kHidden, kSceneLayer},
        {1045, L"zodod_0.png", 171, 266, kLinear | kPictureHotspot, kSceneLayer, S::kFigure7, -1, 176, 280, 199, 327},
        {1046, L"zodod_1.png", 855, 150, kLinear | kPictureHotspot, kSceneLayer, S::kFigure0, -1, 869, 156, 903, 213},
    };
    AddPictures(kLocation, front);

    if (cHotlink* east = AddHotspotRow(kLocation, {S::kEastExit, 928, 152, 1151, 560, -1, EVT_CURSOR_EAST}))
        east->SetClickEvent(GotoSceneEvent(23));
    // A click here first means the locked door remark. Start replaces the click event with a move
    // to scene 44 once the gnome has come, as long as that scene has not been visited.
    AddHotspotRow(kLocation, {S::kDoorSpot, -56, 351, 266, 546, S::kDoorClick, EVT_CURSOR_ZOOM});
    AddHotspotRow(kLocation, {S::kRake, 490, 415, 598, 529, S::kRakeClick, EVT_CURSOR_HAND});
    // The rake can't be taken while it is still caught in the wheel; kRakeLoose turns this hotspot
    // on after the water has started.
    Enable(kLocation, S::kRake, false);
    AddHotlinkRegion(kLocation, S::kWheelSpot, kWheelPolygon, static_cast<int>(std::size(kWheelPolygon) / 2),
                     {GetPrivateEvent(S::kWheelClick), EVT_CURSOR_ZOOM});
    SparkleOnComponent(kLocation, S::kWheelSpot, 550, 481);
    AddHotspotRow(kLocation, {S::kGnomeSpot, 600, 267, 864, 608, S::kGnomeClick, EVT_CURSOR_GEARS, true});
    // Off until Refresh finds that the gnome is here and still wants the potion.
    Enable(kLocation, S::kGnomeSpot, false);
    AddHotspotRow(kLocation,
                  {S::kFloodgateSpot, 436, 74, 681, 226, S::kOpenFloodgate, EVT_CURSOR_ZOOM, true, kSceneLayer, 537, 85});
}

// Builds the close-up in its state before the lever is pulled. It needs no rebuilt final state,
// because running water turns off the hotspot that opens it.
void cScene22::BuildFloodgate()
{
    if (cWindow* back = AddPicture(kFloodgate, {1050, L"zf_bg.jpg", 237, 43, kLinear, kSceneLayer}))
        back->SetSize(pixelSizeToWorld(548, 560));
    struct sWater {
        int id;
        const wchar_t* file;
        int x, y, centreX, centreY;
        float speed, amplitude;
    };
    constexpr sWater kWater[2] = {{1053, L"zf_water.png", 136, 345, 503, 480, 7.0f, 0.05f},
                                  {kStreaks, L"zf_water_streaks.png", 123, 404, 394, 428, 27.0f, 0.06f}};
    for (size_t i = 0; i < std::size(kWater); ++i) {
        const sWater& w = kWater[i];
        cMesh* mesh = AddMeshPicture(kFloodgate, w.id, w.file, static_cast<float>(w.x), static_cast<float>(w.y), 32);
        // The ripple is created before the mesh is checked, so a failed mesh leaves a ripple that
        // was never given one. Update tests GetMesh for that reason.
        m_ripples[i] = &MakeForVisit<cMeshRipple>();
        if (!mesh)
            continue;
        mesh->SetLayer(kSceneLayer);
        SetLinearFilter(mesh);
        const Vec2 centre = pixelToWorld(w.centreX, w.centreY);
        m_ripples[i]->Init(mesh, centre.x, centre.y, 2048.0f, w.speed, w.amplitude, 1.0f, 1);
    }
    // The streaks start fully clear and are faded in by OpenGate when the water begins to flow.
    SetComponentAlpha(kFloodgate, kStreaks, 0.0f);

    // The ropes are one picture turned two ways: 1.62 radians is about 93 degrees, and -0.72 about
    // -41. The wrapped states let OpenGate scroll the texture past its edge.
    if (cWindow* rope = AddPicture(kFloodgate, {kRopes[0], L"zf_rope.png", 236, 258, kLinear})) {
        rope->SetSize(pixelSizeToWorld(200, 8));
        rope->SetRotation(1.62f);
        ApplyRenderStates(*rope, kRenderLaidOverWrapped);
    }
    if (cWindow* rope = AddPicture(kFloodgate, {kRopes[1], L"zf_rope.png", 313, 242, kLinear})) {
        rope->SetSize(rope->GetTexture()->GetWorldSize() * 1.1f);
        rope->SetRotation(-0.72f);
        ApplyRenderStates(*rope, kRenderLaidOverWrapped);
    }
    constexpr sPicture cabinet[] = {
        {1057, L"zf_rope_mask.png", 322, 130},
        {kGate, L"zf_floodgate.png", 279, 354, kLinear},
        {1059, L"zf_floodgate_mask.png", 224, 222},
        {kGateReflection, L"zf_floodgate_reflection.png", 284, 400, kLinear},
        {1061, L"zf_inside_wheel_0.png", 590, 402, kLinear},
        {1062, L"zf_inside_wheel_1.png", 547, 403, kLinear},
        {1063, L"zf_inside_wheel_big.png", 437, 267, kLinear},
        {1052, L"zf_cabinet.png", 380, 175},
        {1064, L"zf_wheel_1_shadow_big.png", 555, 296, kHidden},
        {1065, L"zf_wheel_1_shadow.png", 545, 293, kLinear | kHidden},
        {1066, L"zf_wheel_1.png", 542, 292, kLinear | kHidden},
        {1067, L"zf_wheel_2_shadow_big.png", 590, 329, kHidden},
        {1068, L"zf_wheel_2_shadow.png", 618, 354, kLinear | kHidden},
        {1069, L"zf_wheel_2.png", 615, 354, kLinear | kHidden},
        {1070, L"zf_wheel_3_shadow.png", 608, 390, kLinear},
        {1071, L"zf_wheel_3.png", 605, 390, kLinear},
        {1072, L"zf_wheel_4_shadow.png", 511, 384, kLinear},
        {1073, L"zf_wheel_4.png", 508, 383, kLinear},
        {S::kLever, L"zf_lever.png", 602, 142, kLinear},
        {1075, L"zf_lever_mask.png", 524, 233},
        {1051, L"zf_fg.png", 163, 486},
    };
    AddPictures(kFloodgate, cabinet);

    AddHotlinkRegion(kFloodgate, S::kLeverSpot, kLeverPolygon, static_cast<int>(std::size(kLeverPolygon) / 2),
                     {GetPrivateEvent(S::kLeverClick), EVT_CURSOR_HAND});
    SparkleOnComponent(kFloodgate, S::kLeverSpot, 682, 229);
    // Both gear train hotspots use the same outline and send the same event, so a click does not
    // say which pinwheel is meant; SetPinwheelIn goes by the held item. Setting a pinwheel turns
    // off just its own hotspot, and the other goes on catching clicks for the one still to come.
    const int gearPoints = static_cast<int>(std::size(kGearPolygon) / 2);
    AddHotlinkRegion(kFloodgate, S::kGearTrainA, kGearPolygon, gearPoints,
                     {GetPrivateEvent(S::kGearTrainClick), EVT_CURSOR_GEARS, true});
    // The two sparkle points differ although the outlines are the same. They are also the points
    // the hint rows give for the two pinwheels, so move them together.
    SparkleOnComponent(kFloodgate, S::kGearTrainA, 606, 356);
    AddHotlinkRegion(kFloodgate, S::kGearTrainB, kGearPolygon, gearPoints,
                     {GetPrivateEvent(S::kGearTrainClick), EVT_CURSOR_GEARS, true});
    SparkleOnComponent(kFloodgate, S::kGearTrainB, 651, 386);
    PostPopupFrame(kFloodgate, 572, 576, 512, 330);
}

void cScene22::BuildVideos()
{
    struct sHead {
        int id;
        const wchar_t* voice;
        const wchar_t* file;
        const wchar_t* texture;
        int layer;
        int x, y;
    };
    // Rows here, the asVideo flags below and m_videos are matched by index, so all three must keep
    // the same order. A layer of -1 means none is set, and a null voice or texture is skipped.
    constexpr sHead kHeads[4] = {
        {S::kIdleVideo, nullptr, L"data/Scene22/av_idle.ogv", nullptr, kSceneLayer, 666, 299},
        {S::kFirstDialogue, L"av_170.ogg", L"data/Scene22/av_170.ogv", L"av_170", kSceneLayer, 666, 299},
        {S::kPotionDialogue, L"av_172.ogg", L"data/Scene22/av_172.ogv", L"av_172", kSceneLayer, 666, 299},
        {S::kWheelDialogue, L"av_174.ogg", L"data/Scene22/av_174.ogv", L"av_174", -1, 2000, 0},
    };
    const bool gnomeHere = cScene25::HasGnomeComeToWaterfall();
    // A dialogue is wanted as video only while it can still happen. With the gnome here and his
    // first words heard but the potion not drunk, the flags are true, false, true, and the wheel's
    // flag depends on its own talk being open and the water not running.
    const bool asVideo[4] = {gnomeHere, gnomeHere && !GetBit(kBitFirstWords), gnomeHere && !GetBit(kBitPotionDrunk),
                             !GetBit(kBitWaterRuns) && cScene23::IsWheelTalkOpen()};
    for (size_t i = 0; i < std::size(kHeads); ++i) {
        const sHead& head = kHeads[i];
        // The first words and their tune are heard once.
        if (head.id == kFirstDialogue && !GetBit(kBitFirstWords)) {
            LoadSceneSound(head.voice, head.id, true, 1);
            LoadSceneSound(L"melody24.ogg", kTune, true, 1);
        } else if (head.voice && head.id != kFirstDialogue) {
            LoadSceneSound(head.voice, head.id, true, 1);
        }
        cVideo& video = m_videos[i];
        const Vec2 at = pixelToWorld(head.x, head.y);
        video.SetDefaults();
        video.SetGroup(GetGroupId(kLocation)).SetId(head.id).SetFile(head.file);
        if (head.texture)
            video.SetTextureName(head.texture);
        if (head.layer >= 0)
            video.SetLayer(head.layer);
        video.SetAlphaChannel(true).SetPosition(at.x, at.y);
        // Create comes after the setters, so the group, id, file, position and layer are in place
        // before the video is made.
        video.Create(asVideo[i]);
        // The idle loop is the one head that plays from the start. The two gnome dialogues are
        // hidden at first, and the wheel's talk is left as created because it sits at x 2000, well
        // outside the scenery, and is shown through PostDialogAvatar.
        if (head.id == kIdleVideo) {
            video.SetLooping(true);
            video.Play();
        } else if (head.id != kWheelDialogue) {
            if (iGUIComponent* w = video.GetWindow())
                w->SetVisible(false);
        }
        BindDialogueVideo(head.id, video);
    }
}

// --- Start ---

void cScene22::Start()
{
    PostSceneStateChanged();
    StartLocation(kAmbience, GotoSceneEvent(21));
    // The bit is set the moment the lever is pulled, so this also covers a player who left during
    // the sequence: the visit opens with the finished state instead of resuming the animation.
    if (GetBit(kBitWaterRuns))
        ShowWaterRunning();
    // Again after the water's frames, where the rake has always been put away.
    RestoreFromRecord();
    // Without the gnome there are no lamp, open door, fireflies or dialogues to arrange, so the
    // hotspots are refreshed and Start ends here.
    if (!cScene25::HasGnomeComeToWaterfall()) {
        PostStep(kRefresh);
        return;
    }
    Show(kLocation, kGnomeBody, true);
    Show(kLocation, kGnomeLamp, true);
    Show(kLocation, kOpenDoor, true);
    // Scene 44 is entered through this door only until it has been visited; afterwards the hotspot
    // and map interest 0 are both switched off.
    if (cScene44::WasVisited()) {
        Enable(kLocation, kDoorSpot, false);
        ClearMapInterest(0);
    } else {
        // The swarm calls its fireflies back for as long as it lives: it lives for the visit.
        m_fireflies = &MakeForVisit<cVFXFireflySwarm>();
        const Vec2 door = pixelToWorldF(112.0f, 426.0f);
        m_fireflies->SetGroup(GetGroupId(kLocation)).SetFirstId(1076).SetLayer(kSceneLayer).SetSpread(90).SetCount(50);
        m_fireflies->SetPosition(door.x, door.y);
        m_fireflies->Create();
        if (iGUIComponent* door = Component(kLocation, kDoorSpot)) {
            door->SetClickEvent(GotoSceneEvent(44));
            door->SetEnterEvent(EVT_UI_SOUND_HOVER);
        }
        SetMapInterest(0);
    }
    // No kRefresh is posted on this path. The dialogue's end, kFirstWordsEnded, posts it, so the
    // gnome can't be clicked while he is still speaking his first words.
    if (!GetBit(kBitFirstWords)) {
        PostStep(kFirstWords, 0.5f);
        return;
    }
    PostStep(kRefresh);
    // The potion was drunk but the glue never collected, as happens when the player leaves during
    // the gnome's talk. The hand-over is repeated so the item can't be lost.
    if (GetBit(kBitPotionDrunk)) {
        if (!IsItemFound(kGrassGlue))
            PostStep(kHandOverGlue, 1.0f);
    } else if (IsItemUsed(kPotion)) {
        // Left before the gnome drank it: the potion was given all the same.
        PostStep(kDrinkPotion, 0.5f);
    }
}

// Jumps to the end of the sequence that StartWater and LightsOn play out over time. Any lasting
// change added to those two needs its counterpart here or in kRestore.
void cScene22::ShowWaterRunning()
{
    // Rows show the water's windows; the sound, the strips' frames and the rods' flicker stay here.
    PlayWaterLoop(0.0f);
    CutToLastFrame(kGutterWater, L"anim_gutter_water.png");
    for (int id : {kGutterFoam, kWheelWaterLooped, kWheelLooped})
        PlayStrip(id);
    for (int id = kFirstRod; id <= kLastRod; ++id)
        PostStep(kRodUp, 0.0f, -1, Component(kLocation, id));
    CutToLastFrame(kRakeAnimation, L"anim_rake.png");
    // Init builds the rake's strip behind in the order each time, so the reordering has to be
    // repeated on every visit with running water.
    PostStep(kRakeInFront);
    PostStep(kRakeLoose);
}

// --- Update ---

void cScene22::Update()
{
    const float t = SceneClock();
    UpdatePlants(t);
    UpdateLamp();
    UpdateReflection();
    UpdateCamera();
    // A slot is null before the close-up is built, and a ripple may be without a mesh, so both are
    // tested.
    for (cMeshRipple* ripple : m_ripples)
        if (ripple && ripple->GetMesh())
            ripple->UpdateLongWave();
    GetVideo(kIdleVideo).Update();
}

void cScene22::UpdatePlants(float t)
{
    SwayComponents(kSway, t, [this](int view, int id) { return Component(view, id); });
}

// The lamp runs on two timers: m_lampStep limits changes to at most 25 a second and is reset each
// time, while m_lampWave is never reset here, so the waves run on without jumps.
void cScene22::UpdateLamp()
{
    m_lampStep.Update();
    m_lampWave.Update();
    if (m_lampStep.GetElapsed() < 0.04f)
        return;
    m_lampStep.Reset();
    const float u = m_lampWave.GetElapsed();
    // The five waves together add between 0 and 1, so the raw value lies between 0.6 and 1.6 and
    // averages about 1.1. Capped at 1, the lamp stays fully bright much of the time and dips now
    // and then, never below 0.6.
    const float alpha = 0.6f + 0.075f * (std::sin(25.0f * u) + 1.0f) + 0.125f * (std::sin(10.0f * u) + 1.0f) +
                        0.1f * (std::sin(5.0f * u) + 1.0f) + 0.15f * (std::cos(1.5f * u) + 1.0f) +
                        0.05f * (std::cos(u) + 1.0f);
    SetComponentAlpha(kLocation, kGnomeLamp, std::min(1.0f, alpha));
}

// Sums the alpha of the seven rods and divides by 5, capped at 1. FlickerRod takes a rod to about
// 0.5, so four lit rods give 2.0 / 5 = 0.4, and with none lit both windows are clear.
void cScene22::UpdateReflection()
{
    float sum = 0.0f;
    for (int id = kFirstRod; id <= kLastRod; ++id)
        if (iGUIComponent* rod = Component(kLocation, id))
            sum += rod->GetAlpha();
    const float s = std::min(1.0f, sum / 5.0f);
    SetComponentAlpha(kLocation, kReflection, s);
    SetComponentAlpha(kLocation, kRightRod, s);
}

// Moves the layer from the current leg's place and zoom towards the target's by the eased timer
// progress. Halfway from zoom 1 to 0.51 gives 0.755. Between legs there is no target, so the
// function returns early and the layer stays where it was put last.
void cScene22::UpdateCamera()
{
    if (!m_cameraLeg || !m_cameraTarget)
        return;
    const float p = Ease(m_cameraTimer.GetProgress(), kCameraEasing, 1.0f);
    const sCameraLeg& a = *m_cameraLeg;
    const sCameraLeg& b = *m_cameraTarget;
    const Vec2 from = pixelSizeToWorld(static_cast<int>(a.x), static_cast<int>(a.y));
    const Vec2 to = pixelSizeToWorld(static_cast<int>(b.x), static_cast<int>(b.y));
    SetLayerTransform(kSceneLayer, kSceneLayer, lerp(a.zoom, b.zoom, p), {lerp(from.x, to.x, p), lerp(from.y, to.y, p)});
}

// --- Release ---

// --- Steps ---

void cScene22::PlayStrip(int id)
{
    // The cast gives null both for a missing component and for one that is not a strip, and then
    // nothing is played. Making it visible first matters because most strips are built hidden.
    if (auto* strip = dynamic_cast<cAnimatedWindowUV2*>(Component(kLocation, id))) {
        strip->SetVisible(true);
        strip->Play();
    }
}

// Shows a finished animation at once by replacing the strip's frames with the atlas's last one:
// with 20 frames, index 19. Nothing changes if the strip or atlas is missing or the atlas is
// empty. After this the strip can't play its full run again until it is rebuilt.
void cScene22::CutToLastFrame(int id, const wchar_t* file)
{
    auto* strip = dynamic_cast<cAnimatedWindowUV2*>(Component(kLocation, id));
    cTexture* texture = FindTexture((GetFolder() + file).c_str());
    cMultiTexture* atlas = texture ? texture->AsMultiTexture() : nullptr;
    if (!strip || !atlas || atlas->GetFrameCount() < 1)
        return;
    strip->ClearFrames();
    strip->AddFrame(atlas->GetFrameCount() - 1, 1);
}

void cScene22::PlayWaterLoop(float fadeIn)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // The test keeps a second loop from being laid over one already playing.
    if (!sound.IsSfxPlaying(kFlowingWater))
        sound.PlaySfx(kFlowingWater, 1.0f, fadeIn, 0.0f, 0, true);
}

void cScene22::ShowIdleVideo(bool on)
{
    if (iGUIComponent* w = GetVideo(kIdleVideo).GetWindow())
        w->SetVisible(on);
}

// Turns on the hotspots that the saved progress allows. It never turns one off; the click handlers
// and the camera step do that. It can therefore be posted repeatedly, after a dialogue or at the
// end of the camera path.
void cScene22::Refresh()
{
    if (!GetBit(kBitWaterRuns)) {
        Enable(kLocation, kFloodgateSpot, true);
        SparkleOnComponent(kLocation, kFloodgateSpot, 537, 85);
        Enable(kLocation, kWheelSpot, true);
        SparkleOnComponent(kLocation, kWheelSpot, 550, 481);
    }
    // A potion already given waits for the gnome to drink it, not for another.
    if (cScene25::HasGnomeComeToWaterfall() && !GetBit(kBitPotionDrunk) && !IsItemUsed(kPotion)) {
        Enable(kLocation, kGnomeSpot, true);
        SparkleOnComponent(kLocation, kGnomeSpot, 708, 437);
    }
}

// Until the talk in scene 23 is open, a click brings only the plain remark. After that, clicks
// alternate: the first plays the dialogue and sets m_wheelSaid, the second gives the short
// reminder and clears it, the third plays the dialogue again.
void cScene22::WheelClicked()
{
    if (!cScene23::IsWheelTalkOpen()) {
        ShowComment(L"wheel_is_stuck");
        return;
    }
    if (m_wheelSaid) {
        ShowComment(L"wheel_is_stuck_must_start");
        m_wheelSaid = false;
        return;
    }
    // This bit also withdraws the hint that points at the wheel.
    SetBit(kBitWheelWords);
    cNPCDialogs::Instance().Play(kWheelDialogue);
    PostDialogAvatar(L"av_174", kWheelDialogue);
    m_wheelSaid = true;
}

void cScene22::GnomeClicked()
{
    if (!IsHolding(kPotion)) {
        ShowComment(L"need_potion");
        return;
    }
    // The potion becomes used now, while its bit is set only when kDrinkPotion runs half a second
    // later. If the player leaves in between, Start sees a used potion without the bit and posts
    // the step again.
    RestartSound(kPotionGiven);
    ConsumeHeldItem();
    PostStep(kDrinkPotion, 0.5f);
    // Turned off at once so that a second click can't arrive before the gnome drinks.
    Enable(kLocation, kGnomeSpot, false);
}

void cScene22::SetPinwheelIn()
{
    // Both gear train hotspots lie over each other and send the same event. The flag lets one call
    // through and drops further ones until kPinwheelsFree clears it on the next frame, so a click
    // can't both set a pinwheel and bring the remark about a missing one.
    if (m_pinwheelBusy)
        return;
    m_pinwheelBusy = true;
    PostStepNextFrame(kPinwheelsFree);
    // The id is read before ConsumeHeldItem takes the item from the hand, because the windows and
    // the hotspot below are chosen by it.
    const int held = HeldItemId();
    if (held != kPinwheel1 && held != kPinwheel2) {
        PostStep(kSayWhatIsMissing);
        return;
    }
    RestartSound(kPinwheelSetIn);
    ConsumeHeldItem();
    const int* windows = held == kPinwheel1 ? kPinwheel1Windows : kPinwheel2Windows;
    for (int i = 0; i < 3; ++i) {
        Show(kFloodgate, windows[i], true);
        FadeComponent(Component(kFloodgate, windows[i]), 0.0f, 1.0f, 0.1f);
    }
    Enable(kFloodgate, held == kPinwheel1 ? kGearTrainA : kGearTrainB, false);
}

void cScene22::PullLever()
{
    // With a pinwheel missing the lever only jolts. The second jolt is posted at 0.24 seconds,
    // just after the first, which lasts 0.22, so they don't run into each other.
    if (!IsItemUsed(kPinwheel1) || !IsItemUsed(kPinwheel2)) {
        RestartSound(kLeverJammed);
        PostStep(kLeverJams);
        PostStep(kLeverJams, 0.24f);
        PostStep(kSayWhatIsMissing);
        return;
    }
    RestartSound(kLeverPulled);
    // Progress is recorded before any animation. From here the steps add up to the gate opening at
    // 0.85 seconds, the gutter filling at 3.1, StartWater at 4.35 and the looped wheel at 5.85.
    SetBit(kBitWaterRuns);
    ClearMapInterest(1);
    SetMapInterest(2);
    // The same three hotspots are switched off by kRestore on later visits, so the two lists must
    // agree.
    Enable(kLocation, kWheelSpot, false);
    Enable(kLocation, kFloodgateSpot, false);
    Enable(kFloodgate, kLeverSpot, false);
    PostStep(kGearsTurn);
}

// Turns the lever between two absolute angles and the gears relative to where they stand, in
// degrees. Since gears start from their current rotation, strokes add up, and a stroke must be
// over before the next begins or it would start from a halfway angle.
void cScene22::TurnGears(float lever0, float lever1, float seconds, int leverEasing, float turnFactor, int gearEasing)
{
    if (cGUITransform* t = TransformOf(Component(kFloodgate, kLever)))
        t->RotateAboutPivot(pixelToWorld(kLeverPivotX, kLeverPivotY), degToRad(lever0), degToRad(lever1), seconds, -1,
                            leverEasing, 0.0f);
    for (const sGear& gear : kGears)
        if (iGUIComponent* c = Component(kFloodgate, gear.id))
            Rotate(c, c->GetRotation(), c->GetRotation() + degToRad(turnFactor * gear.turn), seconds, gearEasing);
}

void cScene22::OpenGate()
{
    constexpr float kSeconds = 2.5f;
    // The lever picks up at -12 degrees, where the kGearsTurn stroke left it, and the gears turn
    // back twice as far as they came.
    TurnGears(-12.0f, 6.0f, kSeconds, 113, -2.0f, 13);
    for (int id : kRopes)
        if (cGUITransform* t = TransformOf(Component(kFloodgate, id)))
            t->ScrollTexture({-0.2f, 0.0f}, kSeconds, -1, 113, 0.0f);
    // The gate and its reflection move by equal and opposite heights, as a mirror image does.
    const struct {
        int id;
        int dy;
    } moves[2] = {{kGate, 35}, {kGateReflection, -35}};
    for (const auto& m : moves)
        if (iGUIComponent* c = Component(kFloodgate, m.id))
            if (cGUITransform* t = c->GetTransform()) {
                // The start is copied by value, so the end point is worked out from where the
                // window stands before the move begins.
                const Vec2 from = *c->GetPosition();
                t->Move(from, from + pixelSizeToWorld(-2, m.dy), kSeconds, -1, 113, false, 0.0f);
            }
    if (iGUIComponent* streaks = Component(kFloodgate, kStreaks))
        FadeComponent(streaks, -1.0f, 1.0f, kSeconds);
    // The close-up closes after 1.75 seconds, while the gate is still moving, and the gutter
    // starts at 2.25. That half second brings the location back into view before the water
    // arrives.
    PostSharedLater(EVT_ZOOM_CLOSE, nullptr, -1, 1.75f);
    PostStep(kWheelStarts, 2.25f);
}

void cScene22::StartWater()
{
    PlayWaterLoop(0.4f);
    PlayStrip(kGutterFoam);
    PlayStrip(kWheelWaterStart);
    PostStep(kRakeTurns, 0.5f);
    // Step data is an untyped pointer, hence the cast. The step only compares the address with the
    // start of the path and never writes through it.
    PostStep(kCameraStart, 0.5f, -1, const_cast<sCameraLeg*>(&kCameraPath[0]));
    PostStep(kRakeInFront, 1.7f);
    PostStep(kRakeLoose, CameraPathSeconds());
    PlayStrip(kWheelStart);
    PostStep(kWheelTurns, 1.5f);
}

// The rods get random starts within one second so that they don't flicker in unison. The house
// lights follow in a fixed row at 0.6, 0.7, 0.8, 0.9 and 1.0 seconds.
void cScene22::LightsOn()
{
    PostStep(kRodUp, 0.0f, -1, Component(kLocation, kRightRod));
    for (int id = kFirstRod; id <= kLastRod; ++id)
        PostStep(kRodUp, randomFloat(0.0f, 1.0f), -1, Component(kLocation, id));
    float delay = 0.6f;
    for (int id : kHouseLights) {
        PostStep(kLightFades, delay, -1, Component(kLocation, id));
        delay += 0.1f;
    }
}

// Fades a rod one way and posts the opposite step, so a started rod keeps flickering by itself for
// as long as its steps arrive and its window is found.
void cScene22::FlickerRod(iGUIComponent* rod, bool up)
{
    const float s = SceneClock();
    // A sine with a period of 4 seconds sets the odds between two paces. At its peak the threshold
    // is 1, so the quick 0.03 is chosen; at its trough it is 0, so nearly always the slow 0.12.
    // The flicker thus comes in waves.
    const float pace = randomFloat(0.0f, 1.0f) > 0.5f + 0.5f * std::sin(kTwoPi * 0.25f * s) ? 0.12f : 0.03f;
    const float d = randomFloat(0.9f, 1.1f) * pace;
    if (up) {
        FadeComponent(rod, -1.0f, randomFloat(0.9f, 1.1f) * 0.5f, d);
        // The wait is at least the fade's own length, so a fade ends before the next begins. With
        // d at 0.12, a rod starts to go down after 0.12 to 0.16 seconds, then stays down longer,
        // coming up again after 0.36 to 0.72.
        PostStep(kRodDown, randomFloat(0.0f, d / 3.0f) + d, -1, rod);
    } else {
        FadeComponent(rod, -1.0f, 0.0f, d);
        PostStep(kRodUp, randomFloat(2.0f * d, 5.0f * d) + d, -1, rod);
    }
}

void cScene22::OnStep(int k, void* data, int param)
{
    // Steps that carry a window take only one of this scene's rods or lights.
    auto ownWindow = [this, data](std::initializer_list<int> ids) -> iGUIComponent* {
        // The pointer is only compared with living windows, never followed. One left from an
        // earlier visit matches nothing, the result is null, and the chain of steps ends there.
        for (int id : ids)
            if (iGUIComponent* c = Component(kLocation, id); c && c == data)
                return c;
        return nullptr;
    };
    switch (k) {
    case kFirstWords:
        if (GetBit(kBitFirstWords))
            break;
        // BuildVideos loads the tune and the voice only while the bit is clear, so they are ready
        // here. The bit is set straight away, and a repeated step stops at the test above.
        Intro().PlayMelody(kTune);
        SetBit(kBitFirstWords);
        ShowIdleVideo(false);
        cNPCDialogs::Instance().Play(kFirstDialogue);
        SetMapInterest(3);
        break;
    case kFirstWordsEnded:
    case kWheelWordsEnded:
        // Only the gnome's own dialogues hide the idle video, so the end of the wheel's talk must
        // not touch it.
        if (k == kFirstWordsEnded)
            ShowIdleVideo(true);
        PostStepNextFrame(kRefresh);
        break;
    case kDrinkPotion:
        if (GetBit(kBitPotionDrunk))
            break;
        SetBit(kBitPotionDrunk);
        ShowIdleVideo(false);
        cNPCDialogs::Instance().Play(kPotionDialogue);
        break;
    case kPotionWordsEnded:
        ShowIdleVideo(true);
        PostStepNextFrame(kRefresh);
        PostStep(kHandOverGlue, 0.5f);
        break;
    case kFigure7:
    case kFigure0: {
        const int id = k == kFigure7 ? 1045 : 1046;
        iGUIComponent* window = ownWindow({id});
        PostCollectibleFound(window ? window : Component(kLocation, id), nullptr, k == kFigure7 ? 7 : 0);
        break;
    }
    case kHandOverGlue:
        CollectItem(Component(kLocation, kGrassGlue), -1);
        // Map interest 3 was set when the gnome first spoke and lasts until the glue is handed
        // over.
        ClearMapInterest(3);
        break;
    case kRefresh:
        Refresh();
        break;
    case kWheelClick:
        WheelClicked();
        break;
    case kGnomeClick:
        GnomeClicked();
        break;
    case kDoorClick:
        ShowComment(L"door_locked");
        break;
    case kOpenFloodgate:
        OpenCloseUp(kFloodgate);
        // Map interest 1 marks the floodgate from its first opening until PullLever clears it.
        if (!GetBit(kBitWaterRuns))
            SetMapInterest(1);
        break;
    case kWheelStarts:
        PlayStrip(kGutterWater);
        Show(kLocation, kShutterClosed, false);
        Show(kLocation, kShutterOpen, true);
        // The gutter strip takes 1.35 seconds. The wheel is set going at 1.25, just before the
        // water reaches the end, and the splash follows at 1.35.
        PostStep(kWaterArrives, 1.25f);
        PostStep(kSplash, 1.35f);
        break;
    case kSplash:
        FadeComponent(Component(kLocation, kSplashWindow), -1.0f, 1.0f, 0.1f, GetPrivateEvent(kSplashFades));
        break;
    case kSplashFades:
        FadeComponent(Component(kLocation, kSplashWindow), -1.0f, 0.0f, 0.4f);
        break;
    case kWaterArrives:
        StartWater();
        break;
    case kRakeTurns:
        PlayStrip(kRakeAnimation);
        break;
    case kRakeInFront:
        if (cGUIManager* gui = cGUIManager::Instance())
            if (cGUIMenu* group = gui->FindGroup(GetGroupId(kLocation)))
                group->ReorderComponent(kRakeAnimation, kWheelMask, true);
        break;
    case kWheelTurns:
        // The starting strips are hidden as the looped ones take their place; otherwise both would
        // be drawn on top of each other.
        Show(kLocation, kWheelWaterStart, false);
        PlayStrip(kWheelWaterLooped);
        Show(kLocation, kWheelStart, false);
        PlayStrip(kWheelLooped);
        PostStep(kLightsOn, 0.5f);
        break;
    case kLightsOn:
        LightsOn();
        break;
    case kRodUp:
    case kRodDown:
        if (iGUIComponent* rod = ownWindow({30, 31, 32, 33, 34, 35, 36, kRightRod}))
            FlickerRod(rod, k == kRodUp);
        break;
    case kLightFades:
        if (iGUIComponent* light = ownWindow({25, 26, 27, 28, 29}))
            FadeComponent(light, -1.0f, 1.0f, 1.0f);
        break;
    case kRakeLoose:
        // A rake already taken neither wakes nor sparkles.
        if (IsItemFound(kRake))
            break;
        Enable(kLocation, kRake, true);
        SparkleOnComponent(kLocation, kRake, 544, 473);
        break;
    case kRakeClick:
        CollectItem(Component(kLocation, kRake), param);
        ClearMapInterest(2);
        // The strip is hidden and the hotspot turned off here for the current visit; kPickUps
        // brings about the same state when the scene is built again.
        Show(kLocation, kRakeAnimation, false);
        Enable(kLocation, kRake, false);
        break;
    case kGearTrainClick:
        SetPinwheelIn();
        break;
    case kPinwheelsFree:
        m_pinwheelBusy = false;
        break;
    case kLeverClick:
        PullLever();
        break;
    case kLeverJams:
        if (cGUITransform* t = TransformOf(Component(kFloodgate, kLever)))
            t->RotateAboutPivot(pixelToWorld(kLeverPivotX, kLeverPivotY), 0.0f, degToRad(-1.0f), 0.22f, -1, 126, 0.0f);
        break;
    case kSayWhatIsMissing: {
        // The count is taken when the step runs, not when it was posted, so it reflects pinwheels
        // set by then. With both in place nothing is said.
        const int used = (IsItemUsed(kPinwheel1) ? 1 : 0) + (IsItemUsed(kPinwheel2) ? 1 : 0);
        if (used < 2)
            ShowComment(used == 0 ? L"need_2_pinwheels" : L"need_1_pinwheel");
        break;
    }
    case kGearsTurn:
        TurnGears(0.0f, -12.0f, 0.7f, 13, 1.0f, 13);
        // The first stroke lasts 0.7 seconds. The 0.85 leaves a short pause and makes sure lever
        // and gears are at rest before OpenGate reads their rotation.
        PostStep(kGateRises, 0.85f);
        break;
    case kGateRises:
        OpenGate();
        break;
    case kCameraStart:
        // Only this scene's path starts the camera.
        if (data != &kCameraPath[0])
            break;
        // The gnome's hotspot is off while the camera moves; the kRefresh posted at the end of the
        // path turns it on again if he still wants the potion.
        Enable(kLocation, kGnomeSpot, false);
        m_cameraLeg = &kCameraPath[0];
        m_cameraTarget = nullptr;
        PostStep(kCameraLeg, m_cameraLeg[1].wait);
        break;
    case kCameraLeg:
        // Looking one row ahead stays inside the path because its last row has no target and so
        // never becomes the current leg.
        if (!m_cameraLeg || !m_cameraLeg[1].hasTarget)
            break;
        m_cameraTarget = m_cameraLeg + 1;
        m_cameraTimer.Start(m_cameraTarget->duration, kCameraTick, -1, nullptr, -1, GetPrivateEvent(kCameraLegEnded));
        break;
    case kCameraLegEnded:
        // A late end of a leg cut short by leaving finds nothing to do.
        if (!m_cameraTarget)
            break;
        // The target reached becomes the next start, so the following leg continues from exactly
        // there. The legs go out to zoom 0.51 and back to 1, after which the row without a target
        // ends the path.
        m_cameraLeg = m_cameraTarget;
        m_cameraTarget = nullptr;
        if (m_cameraLeg[1].hasTarget)
            PostStep(kCameraLeg, m_cameraLeg[1].wait);
        else
            PostStep(kRefresh);
        break;
    default:
        break;
    }
}

// Each view's rows end in one without a point, so a view in front never falls through to
// another's rows.
void cScene22::SetHintRows()
{
    // An item counts as in the bag when it has been found but not yet used. These helpers are
    // locals, so the rows below capture them by copy; a captured reference would dangle as soon as
    // this function returns.
    const auto inBag = [this](int item) { return IsItemFound(item) && !IsItemUsed(item); };
    const auto bothSet = [this] { return IsItemUsed(kPinwheel1) && IsItemUsed(kPinwheel2); };
    const auto water = [this] { return GetBit(kBitWaterRuns); };
    // A point kept on the screen, worked out when asked (logical pixels).
    const auto keep = [](float x, float y) {
        // The numbers are captured by value for the same reason, and the conversion to world units
        // waits until a hint is asked for.
        return [x, y] {
            const Vec2 p = pixelToWorldF(x, y);
            return sHintReply::Keep(p.x, p.y);
        };
    };
    // Within a view the rows run from the most pressing to the least. With a pinwheel in the bag,
    // the location's row points at the floodgate (539, 103) and the close-up's at that pinwheel's
    // place, such as (606, 356). Once both are set, the hint moves on to the lever at (682, 229).
    SetHints({
        {kLocation, [] { return cScene25::HasGnomeComeToWaterfall() && !cScene44::WasVisited(); }, {}, keep(112.0f, 426.0f)},
        {kLocation,
         [this] { return !IsItemFound(kRake) && !GetBit(kBitWheelWords) && cScene23::IsWheelWorthAHint(); }, {},
         keep(550.0f, 481.0f)},
        {kLocation, [=] { return inBag(kPinwheel1) || inBag(kPinwheel2) || (bothSet() && !water()); }, {},
         keep(539.0f, 103.0f)},
        {kLocation, [=, this] { return water() && !IsItemFound(kRake); }, sHintReply::Pixel(544, 473)},
        {kLocation, [=] { return inBag(kPotion); }, sHintReply::Pixel(708, 437)},
        {kLocation, nullptr, sHintReply::None()},
        {kFloodgate, [=] { return inBag(kPinwheel1); }, sHintReply::Pixel(606, 356)},
        {kFloodgate, [=] { return inBag(kPinwheel2); }, sHintReply::Pixel(651, 386)},
        {kFloodgate, [=] { return bothSet() && !water(); }, sHintReply::Pixel(682, 229)},
    });
}
