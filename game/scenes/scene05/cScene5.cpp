/*
 * Builds and runs a scene with one location and two close-ups, an incubator and a bird feeder.
 * Init makes the pictures, hot regions and emitters, Start brings them to the state held in record
 * bits and item flags, and OnStep drives the play through posted steps. A step often posts its
 * successor with a delay, so the falling remover, the drip, the vents and the sparrow flocks are
 * chains of events, not loops. Several Show helpers serve both the moment a puzzle step is solved
 * and the later visits, so the two end in the same state.
 */
#include "game/scenes/scene05/cScene5.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/CreatePolygonEmitter.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenes/scene54/cScene54.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <string>

namespace {

using S = cScene5;
constexpr int kLocation = S::kLocation;
constexpr int kIncubatorView = S::kIncubatorView;
constexpr int kFeederView = S::kFeederView;

constexpr int kGoToLatchPuzzle = 110168;
constexpr int kBackToScene4 = 110068;
constexpr float kPi = std::numbers::pi_v<float>;

// Window ids are computed as first id plus index: the tumbling frames from 1040, the vents from
// 3091.
constexpr int kFirstRustFrame = 1040;
constexpr int kDrip = 1056;
constexpr int kFirstVent = 3091;
// With the sixteen positions listed below this is 1055, right before the drip's 1056, so one more
// frame would collide with that id.
constexpr int kLastRustFrame = kFirstRustFrame + S::kRustFrames - 1;

// What a solved step shows on later visits.
constexpr sRestore kRestore[] = {
    {S::kBitValveTurned, kLocation, 0, -1, 0},
    {S::kBitValveTurned, kIncubatorView, 3193, -1, 0},
    {S::kBitValveTurned, kLocation, 2, -1, 1, -1.0f, false, 937, 358},
    {S::kBitValveTurned, kIncubatorView, 3194, -1, 1, -1.0f, false, 458, 379},
    {S::kBitValveTurned, kIncubatorView, 3200, -1, -1, 1.0f},
    {S::kBitRustFallen, kLocation, kLastRustFrame, 1},
    {S::kBitRustFallen, kLocation, S::kRustRemover, -1, 1, -1.0f, false, 915, 428},
};

// An item can have several rows, one for each window that has to go with it. The feather, for
// example, has its close-up picture 3204, its small picture 22 in the location and its own hot
// region.
constexpr sPickUp kPickUps[] = {
    {S::kRainbowCoal, kLocation, 30, S::kBitCoalTaken},
    {S::kRainbowCoal, kLocation, S::kRainbowCoal, S::kBitCoalTaken},
    {S::kMetalStar, kLocation, 29},
    {S::kMetalStar, kLocation, S::kMetalStar},
    {S::kBirdWhistle, kLocation, S::kBirdWhistle},
    {S::kRustRemover, kLocation, kLastRustFrame},
    {S::kRustRemover, kLocation, S::kRustRemover},
    {S::kFeather, kIncubatorView, 3204},
    {S::kFeather, kLocation, 22},
    {S::kFeather, kIncubatorView, S::kFeather},
    {S::kBook, kIncubatorView, 3203},
    {S::kBook, kLocation, 21},
    {S::kBook, kIncubatorView, S::kBook},
    {S::kBirdSeed, kFeederView, S::kBirdSeed},
    {S::kPictureSlide, kFeederView, 3209},
    {S::kPictureSlide, kLocation, 2060},
    {S::kPictureSlide, kFeederView, S::kPictureSlide},
};

constexpr unsigned kLinear = kPictureLinear;

// The location's pictures, in drawing order between what the scene makes in code.
constexpr sPicture kBackdrop[] = {
    {7, L"bg_0.jpg", -128, 0, kLinear},
    {8, L"bg_1.jpg", 896, 0, kLinear},
    {9, L"bg_2.jpg", -128, 512, kLinear},
};
constexpr sPicture kForestMasks[] = {
    {10, L"forest_mask_0.png", -183, -147, kLinear},
    {11, L"forest_mask_1.png", -16, 37, kLinear},
};
constexpr sPicture kForeground[] = {
    {15, L"tree_1.png", -159, -108, kLinear},  {16, L"fore_0.png", -128, 0, kLinear},
    {17, L"fore_1.jpg", 896, 0, kLinear},      {18, L"fore_2.png", -128, 512, kLinear},
    {19, L"fore_3.jpg", 896, 512, kLinear},
};
constexpr sPicture kIncubatorPictures[] = {
    {28, L"valve_handle.png", 918, 257, kLinear | kPictureHidden},
    {20, L"incubator_basket.png", 831, 278, kLinear},
    {21, L"incubator_book.png", 889, 303, kLinear},
    {22, L"incubator_feather.png", 888, 329, kLinear},
    {23, L"incubator_egg.png", 896, 324, kLinear | kPictureHidden},
    {25, L"incubator_cover.png", 840, 281, kLinear},
    {26, L"incubator_lockplate.png", 904, 295, kLinear},
    {24, L"incubator_mask.png", 819, 291, kLinear},
};
constexpr sPicture kFeederAndFinds[] = {
    {2058, L"bird_feeder.png", 83, 83, kLinear},
    {2059, L"bird_feeder_groove.png", 286, 399, kLinear | kPictureHidden},
    {2060, L"bird_feeder_picture.png", 310, 393, kLinear | kPictureHidden},
    {29, L"metal_star.png", 260, 530, kLinear},
    {30, L"coal_0.png", 396, 501, kLinear},
};
constexpr sPicture kPerchedPhoenix[] = {
    {32, L"phoenix_perched_body.png", 710, 78, kLinear | kPictureClear},
    {34, L"phoenix_perched_grip.png", 725, 207, kLinear | kPictureClear},
    {35, L"phoenix_perched_head_0.png", 714, 41, kLinear | kPictureClear},
    {36, L"phoenix_perched_head_1.png", 746, 41, kLinear | kPictureClear | kPictureHidden},
};
constexpr sPicture kBirds[] = {
    {3062, L"bird_A_body.png", 414, 304, kLinear},
    {3063, L"bird_A_head.png", 422, 287, kLinear},
    {3064, L"bird_A_perch_mask.png", 426, 364, kLinear},
    {3065, L"bird_A_tail.png", 431, 369, kLinear},
    {3066, L"bird_B_0.png", 786, 324, kLinear},
    {3067, L"bird_B_1.png", 784, 324, kLinear | kPictureHidden},
    {3072, L"bird_D_R_crown.png", 196, 352, kLinear},
    {3073, L"bird_D_R_crown_turned.png", 198, 351, kLinear | kPictureClear},
    {3074, L"bird_D_R_head.png", 202, 349, kLinear},
    {3075, L"bird_D_R_head_turned.png", 193, 347, kLinear | kPictureClear},
    {3071, L"bird_D_R_body.png", 176, 361, kLinear},
    {3077, L"bird_D_L_crown.png", 194, 352, kLinear},
    {3078, L"bird_D_L_crown_turned.png", 193, 351, kLinear | kPictureClear},
    {3079, L"bird_D_L_head.png", 189, 349, kLinear},
    {3080, L"bird_D_L_head_turned.png", 198, 347, kLinear | kPictureClear},
    {3076, L"bird_D_L_body.png", 182, 361, kLinear},
    {3082, L"bird_E_head.png", 342, 288, kLinear},
    {3083, L"bird_E_tail.png", 247, 270, kLinear},
    {3081, L"bird_E_body.png", 311, 315, kLinear},
    {3085, L"bird_F_head.png", 72, 323, kLinear},
};
constexpr sPicture kIncubatorCloseUp[] = {
    {3205, L"zi_egg.png", 408, 315, kLinear | kPictureHidden},
    {3203, L"zi_book.png", 269, 273, kLinear},
    {3204, L"zi_feather.png", 432, 258, kLinear},
};
constexpr sPicture kIncubatorCover[] = {
    {3198, L"zi_cover_unsolved.png", 301, 280, kLinear},
    {3199, L"zi_lockplate.png", 331, 254, kLinear},
    {3197, L"zi_border.png", 268, 51, kLinear},
    {3202, L"zi_valve_handle.png", 334, 62, kLinear | kPictureClear},
};
constexpr sPicture kFeederCloseUp[] = {
    {3206, L"zf_bg.png", -1, 68, kLinear},
    {3207, L"zf_feeder.png", 0, 6, kLinear},
    {3208, L"zf_groove.png", 389, 50, kLinear | kPictureHidden},
    {3209, L"zf_picture.png", 387, 120, kLinear | kPictureHidden},
};

struct sPixel {
    int x, y;
};
// Indexed by frame number; BuildLocation uses the same index for the file name and the window id,
// so the order is the order of the fall.
const sPixel kRustFramePositions[cScene5::kRustFrames] = {
    {900, 34},  {857, 91},  {838, 129}, {826, 166}, {829, 186}, {839, 248}, {818, 183}, {812, 228},
    {808, 270}, {801, 293}, {791, 362}, {774, 351}, {712, 355}, {828, 382}, {843, 392}, {838, 416},
};

// A vent's place in logical pixels and its blowing direction in degrees. The order of the table
// matters: ChooseVent and kVentPuff know the vent that blows the remover loose by its index 3.
struct sVent {
    int x, y;
    float direction;
};
const sVent kVents[4] = {{1033, 523, -75.0f}, {1103, 364, 215.0f}, {955, 286, 130.0f}, {1025, 102, 190.0f}};

// One kind of sparrow. The window of slot s is firstId + s. The paired values are those for slot 0
// and slot 20, with the slots between blended by Lerp20: a is the heading and t the turn per step,
// both in degrees, x and y the starting point in logical pixels.
struct sSparrowKind {
    int firstId;
    const wchar_t* picture;
    float a0, a1, t0, t1, stepFactor, x0, x1, y0, y1;
};
// StartFlock draws an index into this table and LaunchSparrow checks it against 7, so both numbers
// have to follow a change in its length.
const sSparrowKind kSparrowKinds[7] = {
    {1057, L"sparrow_left_0.png", 145, 146, -10, -10.2f, 0.96f, 830, 890, 790, 790},
    {1157, L"sparrow_left_1.png", 170, 172, -10, -10.2f, 0.98f, 1200, 1200, 670, 750},
    {1357, L"sparrow_left_3.png", 210, 210, -10, -10, 1.01f, 1300, 1300, 50, 120},
    {1557, L"sparrow_right_0.png", 30, 35, 4, 5.6f, 0.96f, -200, -200, 730, 680},
    {1657, L"sparrow_right_1.png", 10, 11, 14, 14.2f, 0.98f, -200, -200, 550, 500},
    {1857, L"sparrow_right_3.png", -10, -11, 12, 12.2f, 1.03f, -200, -200, 370, 320},
    {1957, L"sparrow_right_4.png", -30, -35, 12, 12.2f, 1.05f, -200, -200, 220, 140},
};

float Lerp20(float first, float second, int slot)
{
    // Moves a twentieth of the way per slot: from 830 to 890, slot 5 gives 845 and slot 19 gives
    // 887.
    return first + (second - first) / 20.0f * static_cast<float>(slot);
}

// The (x, y) pairs of a polygon of logical pixels.
template <std::size_t N>
constexpr int Pairs(const float (&)[N])
{
    // The 14 numbers of kIncubatorPolygon make 7 points; an odd count would lose its last number.
    return static_cast<int>(N / 2);
}

const float kIncubatorPolygon[] = {855, 277, 910, 227, 956, 245, 1106, 236, 1120, 410, 1057, 414, 856, 395};
const float kFeederPolygon[] = {191, 471, 281, 516, 397, 517, 492, 465, 447, 398, 388, 361, 301, 358, 239, 386, 189, 459};
const float kRustPolygon[] = {851, 444, 853, 401, 978, 415, 960, 468, 888, 457};
const float kBookPolygon[] = {438, 347, 440, 435, 594, 474, 682, 446, 673, 382};
const float kFeatherPolygon[] = {436, 348, 436, 455, 624, 381, 641, 302, 590, 312, 575, 341, 489, 330};
const float kSeedPolygon[] = {218, 150, 200, 272, 309, 413, 648, 425, 851, 306, 817, 207, 657, 104, 497, 90, 354, 111};

cGUIManager* Gui()
{
    return cGUIManager::Instance();
}

void PostPixelRect(int eventId, int left, int top, int right, int bottom)
{
    // The HUD copies the rectangle when the event is dispatched, at once.
    static float rect[4];
    // The event carries just a pointer to the static array, so it outlives this call, but a
    // further call overwrites the same four numbers.
    const Vec2 a = pixelToWorld(left, top);
    const Vec2 b = pixelToWorld(right, bottom);
    rect[0] = a.x;
    rect[1] = a.y;
    rect[2] = b.x;
    rect[3] = b.y;
    cEventQueue::Instance().Post(eventId, rect, -1, 0.0f);
}

} // namespace

// Entry n is how long frame n stays before frame n + 1 replaces it. The last frame stays for good
// and needs no entry. The whole fall takes about 1.22 s.
const float cScene5::kRustFrameTimes[kRustFrames - 1] = {0.1f,   0.095f, 0.092f, 0.085f, 0.075f, 0.06f, 0.065f, 0.065f,
                                                         0.065f, 0.065f, 0.09f,  0.09f,  0.09f,  0.09f, 0.09f};

cScene5::cScene5() : cHandBuiltScene(5, L"data/Scene5/")
{
    for (cVideo& video : m_videos)
        OwnVideo(&video);
    SetFootstepSurface(1);
    // The idle loop never ends by itself: left playing, it would still run on the next visit
    // and its late end would hide that visit's gnome.
    for (int dialogue :
         {kIdleDialogue, kGreetingDialogue, kStarDialogue, kPhoenixDialogue, kEggDialogue, kWhistleDialogue})
        StopDialogueOnRelease(dialogue);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetHintTable();
    // Frames the remover no longer needs are not made: a missing window is missing.
}

cScene5::~cScene5() = default;

// --- Building ---

void cScene5::AddPickupWindow(int k, int id)
{
    cGUIManager* gui = Gui();
    if (cWindow* w = gui ? gui->AddWindow(GetGroupId(k)) : nullptr) {
        // The window gets no texture and no size, so by itself it shows nothing.
        w->Init(0, id, nullptr, {0.0f, 0.0f}, {0.0f, 0.0f});
        SetLinearFilter(w);
    }
}

iGUIComponent* cScene5::AddGlow(int k, int id, const wchar_t* file, int x, int y)
{
    iGUIComponent* w = AddPicture(k, id, file, x, y, true);
    if (w) {
        // Copied before the resize, since GetSize returns a pointer. The picture is stretched four
        // times both ways, so one 128 wide covers 512.
        const Vec2 size = *w->GetSize();
        w->SetSize({4.0f * size.x, 4.0f * size.y});
    }
    return w;
}

void cScene5::Init()
{
    // Sound ids equal the file names, 219.ogg to 226.ogg; RestartSound below plays them by these
    // numbers.
    for (int id = 219; id <= 226; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    // Has to exist before BuildLocation and BuildBirds, which hand their meshes to it.
    m_ambience = &MakeForVisit<sAmbience>();
    // These members outlive a visit, so they are set back here; a vent pause left over from before
    // would otherwise stop the first kVentChoose.
    m_phoenix.busy = 0;
    m_phoenix.lastFlutter = SceneClock();
    m_sparrows.Reset();
    ResetBirds();
    m_starToggle = false;
    m_ventsPaused = false;
    LoadSceneTexts();
    // smoke32.png has to be loaded before BuildLocation, which looks it up for the vents with
    // FindTexture.
    for (const wchar_t* file :
         {L"data/Inventory/rainbow_coal_big.png", L"data/Inventory/rust_remover_big.png", L"data/Inventory/bird_seed_big.png",
          L"data/Inventory/picture_slide_2_big.png", L"data/Inventory/metal_star_big.png", L"data/Inventory/book_1_big.png",
          L"data/Inventory/phoenix_feather_big.png", L"data/Inventory/bird_whistle_big.png", L"data/UI/smoke32.png"})
        GetTextures().Load(file, plat::PixelFormat::A8R8G8B8, nullptr);

    // A view's group is added before its builder runs, because the builder places its components
    // through the group's id.
    AddSceneGroup(kLocation);
    BuildLocation();
    AddSceneGroup(kIncubatorView);
    BuildIncubator();
    PostPopupFrame(kIncubatorView, 560, 460, 512, 320);
    AddHotlinkRegion(kLocation, 1, kFeederPolygon, Pairs(kFeederPolygon), {GetPrivateEvent(kFeeder), EVT_CURSOR_ZOOM});
    SparkleOnComponent(kLocation, 1, 342, 434);
    AddSceneGroup(kFeederView);
    BuildFeeder();
    PostPopupFrame(kFeederView, 734, 528, 512, 320);
    BuildVideos();
    // Covers the same polygon as region 0 but leads to the latch puzzle. It stays off until the
    // valve has been turned, when kGasFills or, on a later visit, a row of kRestore enables it;
    // StartFromRecord turns it off again once the latch is solved.
    if (cHotlink* h = AddHotlinkRegion(kLocation, 2, kIncubatorPolygon, Pairs(kIncubatorPolygon),
                                       {kGoToLatchPuzzle, EVT_CURSOR_ZOOM}))
        h->SetEnabled(false);
    // Off while the remover is stuck or falling; the last kRustFrame step enables it, or its row
    // in kRestore on a later visit.
    if (cHotlink* h = AddHotlinkRegion(kLocation, kRustRemover, kRustPolygon, Pairs(kRustPolygon),
                                       {GetPrivateEvent(kRustTaken), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
}

void cScene5::BuildLocation()
{
    AddPictures(kLocation, kBackdrop);
    // The windows for the slots are made up front and reused by later flocks. They wait clear at x
    // = 2000, to the right of the backdrop, until LaunchSparrow moves one and fades it in. They
    // are made between backdrop and forest masks, so the birds pass behind the masks.
    for (const sSparrowKind& kind : kSparrowKinds)
        for (int s = 0; s < cSparrowFlock::kSlots; ++s)
            AddPicture(kLocation, {kind.firstId + s, kind.picture, 2000, 0, kLinear | kPictureClear});
    AddPictures(kLocation, kForestMasks);
    BuildFogAndDust();
    if (cMesh* grille = AddMeshPicture(kLocation, 13, L"oven_grille.png", 815, 484, 16)) {
        grille->SetFilter(2);
        const Vec2 centre = pixelToWorld(152, 448);
        m_ambience->ovenRipple.Init(grille, centre.x, centre.y, 2048.0f, 23.0f, 0.05f, 1.0f, 1);
    }
    AddPicture(kLocation, {14, L"tree_0.png", -192, 273, kLinear});
    BuildLeaves();
    AddPictures(kLocation, kForeground);
    BuildBirds();
    AddPictures(kLocation, kIncubatorPictures);
    m_ambience->gnomeGrid.Capture(AddMeshPicture(kLocation, 27, L"gnome_body.png", 405, 125, 32));
    AddHotlinkPixelRect(kLocation, 6, 497, 202, 785, 607, {GetPrivateEvent(kGnome), EVT_CURSOR_ZOOM, true});
    SparkleOnComponent(kLocation, 6, 656, 350);
    AddPictures(kLocation, kFeederAndFinds);
    AddHotlinkPixelRect(kLocation, 3, 417, 524, 493, 603, {GetPrivateEvent(kCoal), EVT_CURSOR_HAND});
    SparkleOnComponent(kLocation, 3, 445, 566);
    AddPickupWindow(kLocation, kRainbowCoal);
    // Off until kStarOffer enables it.
    if (cHotlink* h = AddHotlinkPixelRect(kLocation, 5, 256, 535, 380, 647, {GetPrivateEvent(kStar), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    AddPickupWindow(kLocation, kMetalStar);
    AddPickupWindow(kLocation, kBirdWhistle);
    AddPicture(kLocation, {3089, L"zodod_1.png", 66, 88, kLinear | kPictureHotspot, 0, kCollectible, -1, 74, 92, 114, 147});
    AddPicture(kLocation, {3090, L"zodod_1_mask.png", 55, 62, kLinear});
    // Windows 33 and 37 are made by hand, while 32 and 34 to 36 come from kPerchedPhoenix. The ids
    // have to stay one run, because GiveThePhoenix and StartFromRecord bring up 32 to 37 in a
    // loop.
    if (iGUIComponent* w = AddGlow(kLocation, 33, L"phoenix_perched_glow.png", 220, -233))
        w->SetAlpha(0.0f);
    if (cMesh* tail = AddMeshPicture(kLocation, 37, L"phoenix_perched_tail.png", 714, 193, 32)) {
        m_ambience->phoenixTail.Capture(tail);
        tail->SetAlpha(0.0f);
    }
    AddPictures(kLocation, kPerchedPhoenix);
    // Once it has fallen the remover only lies at the bottom: the tumbling frames are not made.
    const int firstFrame = GetBit(kBitRustFallen) ? kRustFrames - 1 : 0;
    for (int a = firstFrame; a < kRustFrames; ++a) {
        wchar_t file[32];
        std::swprintf(file, 32, L"rust_remover_%02d.png", a);
        // Frame 0 is the one stuck above and starts visible. After the fall just the last frame is
        // made, hidden like the other later frames, and its row in kRestore shows it.
        AddPicture(kLocation, {kFirstRustFrame + a, file, float(kRustFramePositions[a].x),
                               float(kRustFramePositions[a].y), kLinear | (a == 0 ? 0u : kPictureHidden)});
    }
    AddPicture(kLocation, {kDrip, L"rust_remover_drop.png", 855, 427, kLinear | kPictureClear});
    if (iGUIComponent* w = AddGlow(kLocation, 38, L"oven_glow.png", 84, 268))
        w->SetAlpha(0.5f);

    cTexture* smoke = FindTexture(L"data/UI/smoke32.png");
    for (int i = 0; i < 4; ++i) {
        const sVent& v = kVents[i];
        // The smoke is born within an octagon of radius 2 pixels around the vent, one corner per
        // 45 degrees.
        Vec2 circle[8];
        for (int k = 0; k < 8; ++k)
            circle[k] = {v.x + 2.0f * std::cos(degToRad(45.0f * k)), v.y + 2.0f * std::sin(degToRad(45.0f * k))};
        // The direction becomes a velocity of length 0.5: 215 degrees gives about (-0.41, -0.29).
        // The emitter is given a range from 0.96 of it up to the whole.
        const Vec2 velocity = {0.5f * std::cos(degToRad(v.direction)), 0.5f * std::sin(degToRad(v.direction))};
        // The emitter is transparent at first; kVentPuff fades it in and starts it, kVentQuiet
        // fades it out and stops it.
        if (cEmitter* e = CreatePolygonEmitter(GetGroupId(kLocation), 0, kFirstVent + i, circle, 8, smoke, {0.2f, 0.24f},
                                               {0.01f, 0.015f}, {0.03f, 0.045f}, {velocity.x * 0.96f, velocity.y * 0.96f}, velocity,
                                               {0.07f, 0.7f}, 1.0f, 40, 0, 0, {146, 146}, {182, 182}, {190, 190}, 200))
            e->SetAlpha(0.0f);
    }
    AddHotlinkRegion(kLocation, 0, kIncubatorPolygon, Pairs(kIncubatorPolygon),
                     {GetPrivateEvent(kIncubator), EVT_CURSOR_ZOOM, true});
    SparkleOnComponent(kLocation, 0, 937, 358);
}

void cScene5::BuildBirds()
{
    AddPictures(kLocation, kBirds);
    const wchar_t* tails[3] = {L"bird_F_tail_1.png", L"bird_F_tail_2.png", L"bird_F_tail_3.png"};
    // The three tail meshes are captured in the ambience by index, so entry k belongs to window
    // 3086 + k. The body is added after them and so is drawn over the roots of the tails.
    for (int k = 0; k < 3; ++k)
        m_ambience->birdFTails[k].Capture(AddMeshPicture(kLocation, 3086 + k, tails[k], 70, 387, 32));
    AddPicture(kLocation, {3084, L"bird_F_body.png", 63, 364, kLinear});
}

void cScene5::BuildIncubator()
{
    if (iGUIComponent* w = AddPicture(kIncubatorView, 3196, L"zi_bg.jpg", 0, 62, true))
        setWindowSourceRect(w->AsWindow(), 243, 39, 781, 472);
    AddPictures(kIncubatorView, kIncubatorCloseUp);
    // The book and feather polygons overlap, so their regions are enabled one after the other: the
    // feather first, the book once the feather is gone.
    if (cHotlink* h = AddHotlinkRegion(kIncubatorView, kBook, kBookPolygon, Pairs(kBookPolygon),
                                       {GetPrivateEvent(kBookTaken), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    if (cHotlink* h = AddHotlinkRegion(kIncubatorView, kFeather, kFeatherPolygon, Pairs(kFeatherPolygon),
                                       {GetPrivateEvent(kFeatherTaken), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    if (iGUIComponent* w = AddGlow(kIncubatorView, 3200, L"zi_gas.png", 302, 87))
        w->SetAlpha(0.0f);
    if (iGUIComponent* w = AddPicture(kIncubatorView, 3201, L"zi_glass_solved.png", 240, 252, true))
        ApplyRenderStates(*w, kRenderLaidOverWrapped);
    AddPictures(kIncubatorView, kIncubatorCover);
    // Regions 3192 to 3195 lie over one another and stand for the stages in turn: seat the valve,
    // turn it, go to the latch puzzle, place the egg. A stage's region is turned off before the
    // next one is enabled, so a click has one meaning.
    AddHotlinkPixelRect(kIncubatorView, 3192, 254, 111, 772, 533,
                        {GetPrivateEvent(kValveSeat), EVT_CURSOR_GEARS, true});
    SparkleOnComponent(kIncubatorView, 3192, 460, 190);
    if (cHotlink* h = AddHotlinkPixelRect(kIncubatorView, 3193, 372, 109, 538, 272,
                                          {GetPrivateEvent(kValveTurn), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    if (cHotlink* h =
            AddHotlinkPixelRect(kIncubatorView, 3194, 254, 111, 772, 533, {kGoToLatchPuzzle, EVT_CURSOR_ZOOM}))
        h->SetEnabled(false);
    if (cHotlink* h = AddHotlinkPixelRect(kIncubatorView, 3195, 254, 111, 772, 533,
                                          {GetPrivateEvent(kEggSlot), EVT_CURSOR_GEARS, true}))
        h->SetEnabled(false);
}

void cScene5::BuildFeeder()
{
    AddPictures(kFeederView, kFeederCloseUp);
    AddHotlinkRegion(kFeederView, kBirdSeed, kSeedPolygon, Pairs(kSeedPolygon),
                     {GetPrivateEvent(kSeed), EVT_CURSOR_HAND});
    SparkleOnComponent(kFeederView, kBirdSeed, 510, 186);
    // Uses the same polygon as the seed and therefore stays off until ShowSeedTaken swaps the two.
    if (cHotlink* h = AddHotlinkRegion(kFeederView, kPictureSlide, kSeedPolygon, Pairs(kSeedPolygon),
                                       {GetPrivateEvent(kSlide), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
}

// --- Start ---

void cScene5::Start()
{
    StartLocation(105011, kBackToScene4);
    PostStep(kOvenGlowUp);
    // First visit: melody event at 1.0 s, dialogue at 1.5 s, input back at 1.6 s, clip at 4.2 s.
    // The bit is set by the kDialogue step, not here, which is why input stays locked until just
    // after it.
    if (!GetBit(kBitGreetingStarted)) {
        LockInput(true);
        PostEvent(108093, 1.0f);
        // Step data travels as void*, hence the cast; kDialogue turns it back into a const string
        // and does not write to it.
        PostStep(kDialogue, 1.5f, kGreetingDialogue, const_cast<wchar_t*>(L"av_059"));
        PostStep(kInputBack, 1.6f);
        PostStep(kGreetingClip, 4.2f);
    }
    StartFromRecord();
    PostSceneStateChanged();
    // Starts the chain of flocks; from then on StartFlock posts the next one itself.
    PostStep(kFlock, randomFloat(3.0f, 6.0f));
    cNPCDialogs::Instance().Play(kIdleDialogue);
}

// The kit has applied the rows of the record bits and the taken pick-ups; what hangs on objects
// used or found elsewhere, and what starts moving, follows here.
void cScene5::StartFromRecord()
{
    if (IsItemFound(kRainbowCoal)) {
        Enable(kLocation, 3, false);
    } else {
        // The rectangle repeats that of coal region 3 in BuildLocation; the two have to change
        // together.
        if (!GetBit(kBitCoalTaken))
            PostPixelRect(EVT_HUD_IGNORE_RECT_ADD, 417, 524, 493, 603);
        SetMapInterest(1);
    }
    if (!IsItemFound(kMetalStar)) {
        // The phoenix was handed over but the player left before the star arrived, so the reward
        // is given now.
        if (IsItemUsed(kCapturedPhoenix) && GetBit(kBitPhoenixGiven))
            PostStep(kStarReward, 1.0f);
        else
            PostStep(kStarOffer);
    }
    if (IsItemUsed(kCapturedPhoenix)) {
        Enable(kLocation, 6, false);
        // Same windows as in GiveThePhoenix, but shown at once instead of faded in.
        for (int id = 32; id <= 37; ++id)
            SetComponentAlpha(kLocation, id, 1.0f);
        PostStep(kPhoenixIdle);
    }
    if (IsItemUsed(kValveHandle))
        ShowValveSeated();
    if (cScene54::IsLatchSolved()) {
        // The row for the turned valve has just disabled this region in favour of the puzzle. With
        // the latch solved, the close-up is needed again for the feather, the book and the egg.
        Enable(kLocation, 0, true);
        SparkleOnComponent(kLocation, 0, 937, 358);
        Enable(kLocation, 2, false);
        Enable(kIncubatorView, 3194, false);
        Show(kIncubatorView, 3198, false);
        // The opening is played once, on the first return with the latch solved: the close-up
        // opens in the next frame and the cover moves at 0.3 s. The bit is set before that, so
        // leaving midway leads to an open incubator next time.
        if (GetBit(kBitIncubatorOpened)) {
            OpenIncubator(true);
        } else {
            SetBit(kBitIncubatorOpened);
            PostStepNextFrame(kIncubator);
            PostStep(kIncubatorOpens, 0.3f);
            RestartSound(223);
        }
        ClearMapInterest(5);
        if (!IsItemFound(kBook))
            SetMapInterest(6);
        if (!IsItemFound(kFeather))
            SetMapInterest(7);
    }
    StartBirds();
    if (!IsTaken(kRustRemover)) {
        if (GetBit(kBitRustFallen))
            PostStep(kDrip, 0.5f);
        // A greeting begun on an earlier visit counts as over, or ChooseVent would not pick the
        // vent that frees the remover.
        if (GetBit(kBitGreetingStarted))
            SetBit(kBitGreetingOver);
    }
    // -1 means no previous vent, so no vent is ruled out as a repeat.
    PostStep(kVentChoose, 2.0f, -1);
    if (GetBit(kBitAskedAboutStar))
        if (iGUIComponent* h = Component(kLocation, 6))
            h->SetHoverEvent(EVT_CURSOR_GEARS);
    if (IsItemFound(kBirdSeed))
        ShowSeedTaken();
    if (IsItemFound(kPictureSlide))
        ShowSlideTaken();
    // The egg stage needs all three finds. With the egg already used, its placed state is shown
    // and a whistle missed by leaving early is given after a second; otherwise the egg dialogue is
    // played.
    if (IsItemFound(kEgg) && IsItemFound(kFeather) && IsItemFound(kBook)) {
        if (IsItemUsed(kEgg)) {
            ShowEggPlaced();
            if (GetBit(kBitEggPlaced) && !IsItemFound(kBirdWhistle))
                PostStep(kWhistleReward, 1.0f);
        } else {
            PostStep(kDialogue, 1.0f, kEggDialogue);
        }
    }
}

void cScene5::OpenIncubator(bool immediate)
{
    // Other times in this method are multiples of d, so on later visits d = 0 puts everything in
    // its final place without animation. In play the gas takes 3.6 s to fade and the next region
    // opens after 1.08 s.
    const float d = immediate ? 0.0f : 1.8f;
    if (iGUIComponent* cover = Component(kLocation, 25))
        if (cGUITransform* t = cover->GetTransform()) {
            // The target is taken from the cover's present place, 90 pixels to the left and 1
            // further in y. Init rebuilds the cover on each visit, so the shift does not add up.
            const Vec2 from = *cover->GetPosition();
            const Vec2 pixel = worldToScreen(from);
            t->Move(from, pixelToWorldF(pixel.x - 90.0f, pixel.y + 1.0f), d, -1, 113, false, 0.0f);
        }
    if (iGUIComponent* glass = Component(kIncubatorView, 3201))
        if (cGUITransform* t = glass->GetTransform())
            t->ScrollTexture({0.13f, 0.04f}, d, -1, -1, 0.0f);
    FadeComponent(Component(kIncubatorView, 3200), 1.0f, 0.0f, 2.0f * d);
    // The feather and the book, once taken, stay hidden through their pick-up rows.
    int next = kFeatherReady;
    if (IsTaken(kFeather))
        next = IsTaken(kBook) ? kEggSlotReady : kBookReady;
    // Resumes the chain feather, book, egg slot at the first thing still there: with the feather
    // taken and the book left, kBookReady runs.
    PostStep(next, 0.6f * d);
}

// --- What a solved step leaves behind, when it is solved and on the visits after ---

void cScene5::ShowValveSeated()
{
    // A valve already turned takes no more turns: its row of the record leaves it disabled.
    Enable(kIncubatorView, 3193, !GetBit(kBitValveTurned));
    Enable(kIncubatorView, 3192, false);
    SparkleOnComponent(kIncubatorView, 3193, 460, 190);
    SetComponentAlpha(kIncubatorView, 3202, 1.0f);
    Show(kLocation, 28, true);
    SetComponentAlpha(kIncubatorView, 3199, 0.0f);
    SetComponentAlpha(kLocation, 26, 0.0f);
}

void cScene5::ShowSeedTaken()
{
    // The groove, and the picture in it until the slide is taken, come to light.
    const bool slideThere = !IsTaken(kPictureSlide);
    Show(kFeederView, 3208, true);
    Show(kLocation, 2059, true);
    Show(kFeederView, 3209, slideThere);
    Show(kLocation, 2060, slideThere);
    Enable(kFeederView, kBirdSeed, false);
    Enable(kFeederView, kPictureSlide, slideThere);
    SparkleOnComponent(kFeederView, kPictureSlide, 510, 186);
}

void cScene5::ShowSlideTaken()
{
    // The slide can be reached only after the seed, so the feeder is now empty and its entrance in
    // the location is closed too.
    Enable(kFeederView, kPictureSlide, false);
    Enable(kLocation, 1, false);
}

void cScene5::ShowEggPlaced()
{
    Show(kIncubatorView, 3205, true);
    Enable(kIncubatorView, 3195, false);
    Show(kLocation, 23, true);
    // With the egg in place nothing is left to do in the incubator, so its close-up can no longer
    // be opened from the location.
    Enable(kLocation, 0, false);
}


// --- Events ---

int cScene5::ChooseVent(int lastVent) const
{
    // With the greeting over and the remover still stuck, vent 3 is forced while the location is
    // in view, because its puff in kVentPuff starts the fall and the player should see it.
    if (GetBit(kBitGreetingOver) && !GetBit(kBitRustFallen) && IsViewOpen(kLocation))
        return 3;
    // Draws again on a repeat of the last vent, and on vent 3 until the remover has fallen. After
    // ten misses it settles for vent 0, even if that repeats.
    for (int tries = 0; tries < 10; ++tries) {
        const int v = randomInt(0, 4);
        if (v != lastVent && (v != 3 || GetBit(kBitRustFallen)))
            return v;
    }
    return 0;
}

void cScene5::GiveThePhoenix()
{
    RestartSound(224);
    ConsumeHeldItem();
    for (int id = 32; id <= 37; ++id)
        FadeComponent(Component(kLocation, id), 0.0f, 1.0f, 0.3f);
    // Gnome and star both stop taking clicks: the star now comes as the reward, through
    // kPhoenixTalkOver and kStarReward.
    Enable(kLocation, 6, false);
    PostStep(kPhoenixIdle);
    // Set before the talk, so that StartFromRecord can still hand over the star if the player
    // leaves during it.
    SetBit(kBitPhoenixGiven);
    PostStep(kDialogue, 0.5f, kPhoenixDialogue);
    Enable(kLocation, 5, false);
}

void cScene5::SeatTheValve()
{
    RestartSound(221);
    ConsumeHeldItem();
    // The seat's region gives way to the one that turns the handle. No record bit is set: on later
    // visits IsItemUsed(kValveHandle) tells StartFromRecord that the valve is seated.
    Enable(kIncubatorView, 3192, false);
    FadeComponent(Component(kIncubatorView, 3202), 0.0f, 1.0f, 0.3f);
    Enable(kIncubatorView, 3193, true);
    SparkleOnComponent(kIncubatorView, 3193, 460, 190);
    Show(kLocation, 28, true);
}

void cScene5::PlaceTheEgg()
{
    RestartSound(225);
    ConsumeHeldItem();
    ShowEggPlaced();
    // The close-up closes at 0.5 s and the talk starts at 1.0 s, so it is heard back in the
    // location.
    PostEvent(EVT_ZOOM_CLOSE, 0.5f);
    // Lets StartFromRecord give the whistle if the player leaves before kWhistleReward.
    SetBit(kBitEggPlaced);
    PostStep(kWhistleTalk, 1.0f);
}

void cScene5::OnStar()
{
    SetBit(kBitAskedAboutStar);
    SetMapInterest(8);
    // Both regions stay off until the next kStarOffer, so clicks cannot pile up during the reply.
    Enable(kLocation, 5, false);
    Enable(kLocation, 6, false);
    // Clicks alternate between the full dialogue and a short comment, starting with the dialogue
    // on each visit. The comment has no end event here, so it posts the new offer itself after 0.3
    // s.
    if (m_starToggle) {
        ShowComment(L"need_phoenix_2");
        PostStep(kStarOffer, 0.3f);
        m_starToggle = false;
    } else {
        cNPCDialogs::Instance().Play(kStarDialogue);
        m_starToggle = true;
    }
}

void cScene5::StartFlock()
{
    // Two independent bits for the whole flock, each set about one time in five: bit 0 for full
    // size at the start of the flight, bit 1 for full size at its end.
    const int sizeFlags = (randomFloat(0.0f, 100.0f) >= 80.0f ? 1 : 0) | (randomFloat(0.0f, 100.0f) >= 80.0f ? 2 : 0);
    m_sparrows.Refill(randomInt(0, 20));
    const int count = randomInt(4, 21);
    const int kind = randomInt(0, 7);
    float t = 0.0f;
    for (int i = 0; i < count; ++i) {
        // The kind sits in the low eight bits and the size flags above them: kind 3 with flag 2 is
        // posted as 515, and LaunchSparrow splits it again.
        PostStep(kSparrow, t, kind | (sizeFlags << 8));
        t += randomFloat(0.02f, 0.2f);
    }
    // The longest flight is 5.7 s, so with one second to spare the last sparrow is gone before the
    // next flock reuses the slots. On top comes a pause of 7 to 10 s or, about one time in ten, 2
    // to 3 s.
    PostStep(kFlock, t + 5.7f + 1.0f + (randomInt(0, 100) > 90 ? randomFloat(2.0f, 3.0f) : randomFloat(7.0f, 10.0f)));
}

void cScene5::LaunchSparrow(int param)
{
    const int k = param & 0xff;
    const int sizeFlags = param >> 8;
    // The kind comes from a step parameter and indexes the table, so anything outside 0 to 6 is
    // dropped.
    if (k < 0 || k >= 7)
        return;
    const sSparrowKind& kind = kSparrowKinds[k];
    const int s = m_sparrows.PickSparrowSlot();
    const float scale = randomFloat(0.8f, 1.0f);
    // Goes from 1.0 for the smallest bird down to 0.8 for the largest. Large birds thus fly
    // faster, 4.56 s instead of 5.7 s, and turn less, since the turn is scaled by q squared, 0.64
    // at the lowest.
    const float q = 1.0f - (scale - 0.8f);
    const Vec2 start = pixelToWorldF(Lerp20(kind.x0, kind.x1, s), Lerp20(kind.y0, kind.y1, s));
    const float heading = degToRad(Lerp20(kind.a0, kind.a1, s));
    const float turn = degToRad(Lerp20(kind.t0, kind.t1, s)) * q * q;
    const float flight = 5.7f * q;
    const Vec2 a = pixelToWorld(-266, -400);
    const Vec2 b = pixelToWorld(1034, 1168);
    // Sorted per axis, because which corner is smaller in world units depends on the way the axes
    // run.
    const Vec2 lo = {std::fmin(a.x, b.x), std::fmin(a.y, b.y)};
    const Vec2 hi = {std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
    // A seventh of the diagonal of the flight area, about 291 logical pixels.
    const float step = std::hypot(b.x - a.x, b.y - a.y) / 7.0f;
    Vec2 points[cSparrowFlock::kMaxPoints];
    const int count = cSparrowFlock::BuildPath(start, heading, turn, step, kind.stepFactor, lo, hi, points);

    iGUIComponent* w = GetSceneComponent(kind.firstId + s);
    cGUITransform* t = w ? w->GetTransform() : nullptr;
    if (!t)
        return;
    // The curve is created from the first four points and the rest are appended, so this relies on
    // BuildPath returning at least four.
    t->MoveAlongBezier(points[0], points[1], points[2], points[3], flight, -1, 0, true, 0.0f);
    for (int n = 4; n < count; ++n)
        t->GetBezierCurve().AddPoint(points[n]);
    t->Fade(-1.0f, 1.0f, 0.1f, -1, 0, 0.0f, false);
    // The cast is needed because GetWorldSize is not const. A missing picture gives size zero, and
    // the bird flies unseen.
    const cTexture* picture = FindTexture((GetFolder() + kind.picture).c_str());
    const Vec2 size = picture ? const_cast<cTexture*>(picture)->GetWorldSize() : Vec2{0.0f, 0.0f};
    // A fifth of the picture size at most: with scale 0.9 the factor is 0.18 when the flag is set
    // and 0.144 when it is not.
    const float from = 0.2f * scale * ((sizeFlags & 1) ? 1.0f : 0.8f);
    const float to = 0.2f * scale * ((sizeFlags & 2) ? 1.0f : 0.8f);
    t->SizeTo({size.x * from, size.y * from}, {size.x * to, size.y * to}, flight, -1, 0, 0.0f);
    const Vec2 d = {points[count - 1].x - points[count - 2].x, points[count - 1].y - points[count - 2].y};
    const float length = std::hypot(d.x, d.y);
    // acos covers just the half circle from 0 to pi, so directions with negative y are mirrored to
    // the other half: (0, -1) gives pi / 2 and then 3 pi / 2. A last segment of zero length counts
    // as angle 0.
    float last = length > 0.0f ? std::acos(d.x / length) : 0.0f;
    if (d.y < 0.0f)
        last = 2.0f * kPi - last;
    // The picture is drawn already facing its starting heading, so it turns by the difference to
    // the final direction.
    t->Rotate(0.0f, last - heading, flight, -1, 0, 0.0f);
    // With 5% of the flight left, at least 0.22 s, the fade of 0.1 s is finished before the bird
    // stops. The window travels as step data.
    PostStep(kSparrowFade, 0.95f * flight, -1, w);
}

void cScene5::SetHintTable()
{
    auto found = [this](int item) { return IsItemFound(item); };
    auto used = [this](int item) { return IsItemUsed(item); };
    // True while the seed or the slide is still there, not only while both are.
    auto feederFull = [=] { return !found(kBirdSeed) || !found(kPictureSlide); };
    auto latch = [] { return cScene54::IsLatchSolved(); };
    using R = sHintReply;
    // The table is set in the constructor, but its conditions are lambdas that read items and bits
    // when called, so they follow the game's progress.
    SetHints({
        {kLocation, [=] { return !found(kRainbowCoal); }, R::Pixel(445, 566)},
        {kLocation, [=, this] { return !found(kRustRemover) && GetBit(kBitRustFallen); }, R::Pixel(915, 429)},
        {kLocation, feederFull, R::Pixel(343, 447)},
        {kLocation, [=] { return found(kValveHandle) && (!found(kFeather) || !found(kBook)); }, R::Pixel(937, 358)},
        {kLocation, [=, this] { return !found(kMetalStar) && !GetBit(kBitAskedAboutStar); }, R::Pixel(319, 591)},
        {kLocation, [=] { return found(kEgg) && !used(kEgg); }, R::Pixel(937, 358)},
        {kLocation, [=] { return found(kCapturedPhoenix) && !used(kCapturedPhoenix); }, R::Pixel(617, 259)},
        {kFeederView, feederFull, R::Pixel(510, 186)},
        {kIncubatorView, [=] { return found(kValveHandle) && !used(kValveHandle); }, R::Pixel(472, 207)},
        {kIncubatorView, [=, this] { return used(kValveHandle) && !GetBit(kBitValveTurned); }, R::Pixel(460, 190)},
        {kIncubatorView, [=] { return used(kValveHandle) && !latch(); }, R::Pixel(458, 379)},
        {kIncubatorView, [=] { return latch() && !found(kFeather); }, R::Pixel(540, 379)},
        {kIncubatorView, [=] { return latch() && !found(kBook); }, R::Pixel(552, 383)},
    });
}

void cScene5::OnSharedEvent(int eventId, void*, int)
{
    // Start posts 108093 at 1.0 s and the greeting bit is set at 1.5 s, so the bit is still clear
    // on the first visit and the melody plays.
    if (eventId == EVT_DIALOG_ENDED)
        PostTutorialCheck();
    else if (eventId == 108093 && !GetBit(kBitGreetingStarted))
        Intro().PlayMelody(kGreetingMelody);
}

void cScene5::OnBack()
{
    // The step checks again when it runs, and closes the feeder only if that view is still open
    // and both its items are taken.
    PostStep(kFeederEmpty, 0.9f);
}

bool cScene5::OnItemUsed(int target, int item)
{
    // Targets are the step numbers posted by the hot regions. The same numbers reach OnStep on a
    // plain click, where they give a comment instead; false tells the caller that the item does
    // not fit here.
    if (target == kGnome && item == kCapturedPhoenix)
        GiveThePhoenix();
    else if (target == kValveSeat && item == kValveHandle)
        SeatTheValve();
    else if (target == kEggSlot && item == kEgg)
        PlaceTheEgg();
    else
        return false;
    return true;
}

void cScene5::OnStep(int k, void* data, int param)
{
    // Birds and ambience are asked first, so a step they handle does not reach the switch.
    if (OnBirdEvent(k, data, param) || OnAmbientEvent(k, data, param))
        return;
    switch (k) {
    case kDialogue:
        if (param == kGreetingDialogue)
            SetBit(kBitGreetingStarted);
        cNPCDialogs::Instance().Play(param);
        // Data is the avatar's name and is passed by the greeting in Start; the egg dialogue sends
        // none and leaves the avatar alone.
        if (data)
            PostDialogAvatar(static_cast<const wchar_t*>(data), param);
        break;
    case kInputBack:
        LockInput(false);
        break;
    case kGreetingClip: {
        cVideo& clip = m_videos[kGreetingClipVideo];
        if (iGUIComponent* w = clip.GetWindow())
            w->SetVisible(true);
        clip.Play();
        if (iGUIComponent* w = m_videos[kIdleLoop].GetWindow())
            w->SetVisible(false);
        PostStep(kIdleBack, 21.8f);
        // The vents are held from 3 s before the clip's end until kGreetingOver resumes them, so
        // the puff that frees the remover comes after the greeting.
        PostStep(kVentPause, VideoDuration(clip.GetPlayer()) - 3.0f);
        break;
    }
    case kIdleBack:
        if (iGUIComponent* w = m_videos[kIdleLoop].GetWindow())
            w->SetVisible(true);
        break;
    case kGreetingOver:
        // The greeting may end before its clip was due or while it still plays, so the pending
        // start is cancelled, the clip stopped and hidden, and the idle loop shown at once.
        PostStep(kIdleBack);
        CancelStep(kGreetingClip);
        if (iGUIComponent* w = m_videos[kGreetingClipVideo].GetWindow())
            w->SetVisible(false);
        m_videos[kGreetingClipVideo].Stop();
        // The pause the greeting clip asked for belongs to the greeting: it ends with it, or
        // the vents would stay still for the rest of the visit.
        CancelStep(kVentPause);
        SetBit(kBitGreetingOver);
        // With the bit set, the resumed choice settles on vent 3, and its puff makes the remover
        // fall.
        PostStep(kVentResume, 1.0f);
        Enable(kLocation, 1, true);
        Enable(kLocation, 0, true);
        break;
    case kStarOffer:
        // The offer is posted from several places, among them the coal and the star's comment, so
        // it has to check that the star is still to be had.
        if (IsItemFound(kMetalStar) || IsItemUsed(kCapturedPhoenix))
            break;
        Enable(kLocation, 5, true);
        SparkleOnComponent(kLocation, 5, 319, 591);
        PostPixelRect(EVT_HUD_IGNORE_RECT_ADD, 256, 535, 380, 647);
        Enable(kLocation, 6, true);
        if (iGUIComponent* h = Component(kLocation, 6))
            h->SetHoverEvent(EVT_CURSOR_GEARS);
        SparkleOnComponent(kLocation, 6, 656, 350);
        break;
    case kStar: OnStar(); break;
    case kGnome: ShowComment(GetBit(kBitAskedAboutStar) ? L"need_phoenix_1" : L"gnome_is_birdkeeper"); break;
    case kPhoenixTalkOver: PostStep(kStarReward, 1.0f); break;
    case kStarReward:
        TakePickUp(kMetalStar);
        PostEvent(EVT_HUD_IGNORE_RECTS_CLEAR);
        ClearMapInterest(8);
        break;
    case kWhistleTalk: cNPCDialogs::Instance().Play(kWhistleDialogue); break;
    case kWhistleTalkOver: PostStep(kWhistleReward, 1.0f); break;
    case kWhistleReward:
        RestartSound(226);
        TakePickUp(kBirdWhistle);
        ClearMapInterest(9);
        break;
    case kCoal:
        Enable(kLocation, 3, false);
        PostEvent(EVT_HUD_IGNORE_RECTS_CLEAR);
        TakePickUp(kRainbowCoal);
        // The clear above takes away the star's rectangle along with the coal's, so the offer is
        // repeated a frame later to add it again.
        PostStepNextFrame(kStarOffer);
        ClearMapInterest(1);
        break;
    case kCollectible: PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 4); break;
    case kFlock: StartFlock(); break;
    case kSparrow: LaunchSparrow(param); break;
    case kSparrowFade:
        FadeComponent(static_cast<iGUIComponent*>(data), 1.0f, 0.0f, 0.1f);
        break;
    case kRustFalls:
        RestartSound(219);
        // Set as the fall begins: vent 3 is no longer forced, and a visit ended midway finds the
        // remover lying at the bottom.
        SetBit(kBitRustFallen);
        Show(kLocation, kFirstRustFrame, true);
        for (int id = kFirstRustFrame + 1; id < kFirstRustFrame + kRustFrames; ++id)
            Show(kLocation, id, false);
        // Input stays locked through the tumble; the last kRustFrame step releases it.
        LockInput(true);
        PostStep(kRustFrame, 0.0f, 0);
        break;
    case kRustFrame:
        if (param < 0 || param >= kRustFrames)
            break;
        // Shows one frame at a time by hiding the one before; frame 0 has none before it.
        if (param >= 1)
            Show(kLocation, kFirstRustFrame - 1 + param, false);
        Show(kLocation, kFirstRustFrame + param, true);
        if (param < kRustFrames - 1) {
            PostStep(kRustFrame, kRustFrameTimes[param], param + 1);
        } else {
            Enable(kLocation, kRustRemover, true);
            SparkleOnComponent(kLocation, kRustRemover, 915, 428);
            SetMapInterest(0);
            PostStep(kDrip, 0.5f);
            LockInput(false);
        }
        break;
    case kDrip:
        // One window serves for the drops in turn: it goes back to the top, fades in, falls
        // through kDripMove, fades out in kDripEnd and after 4 s starts over.
        if (iGUIComponent* w = Component(kLocation, kDrip))
            w->SetPosition(pixelToWorld(855, 427));
        FadeComponent(Component(kLocation, kDrip), -1.0f, 1.0f, 0.1f, GetPrivateEvent(kDripMove));
        break;
    case kDripMove:
        if (cGUITransform* t = TransformOf(Component(kLocation, kDrip)))
            t->Move(pixelToWorld(855, 427), pixelToWorld(855, 609), 0.4f, -1, 110, false, 0.0f);
        // Comes slightly before the 0.4 s fall ends, so the drop fades as it lands.
        PostStep(kDripEnd, 0.36f);
        break;
    case kDripEnd:
        FadeComponent(Component(kLocation, kDrip), -1.0f, 0.0f, 0.1f);
        if (!IsItemFound(kRustRemover))
            PostStep(kDrip, 4.0f);
        break;
    case kRustTaken:
        TakePickUp(kRustRemover, param);
        Enable(kLocation, kRustRemover, false);
        // Drops the repeat that may be waiting; a drop already falling finishes, and kDripEnd
        // posts no new one once the item is found.
        CancelStep(kDrip);
        ClearMapInterest(0);
        break;
    case kVentChoose:
        // While paused the chain ends here without a follow-up, so kVentResume has to start it
        // afresh.
        if (m_ventsPaused)
            break;
        PostStep(kVentPuff, 0.0f, ChooseVent(param));
        break;
    case kVentPuff:
        if (param < 0 || param > 3)
            break;
        if (iGUIComponent* e = Component(kLocation, kFirstVent + param)) {
            FadeComponent(e, -1.0f, 1.0f, 0.4f);
            if (cEmitter* emitter = dynamic_cast<cEmitter*>(e))
                emitter->Start();
        }
        // The first puff of vent 3 after the greeting knocks the remover loose; kRustFalls sets
        // the bit, so later puffs are just smoke.
        if (param == 3 && GetBit(kBitGreetingOver) && !GetBit(kBitRustFallen))
            PostStep(kRustFalls);
        PostStep(kVentQuiet, randomFloat(0.8f, 1.2f), param);
        break;
    case kVentQuiet:
        if (iGUIComponent* e = Component(kLocation, kFirstVent + param)) {
            FadeComponent(e, -1.0f, 0.0f, 1.0f);
            if (cEmitter* emitter = dynamic_cast<cEmitter*>(e))
                emitter->Stop();
        }
        // Passes on the vent that has just blown, so that ChooseVent avoids it next time.
        PostStep(kVentChoose, randomFloat(3.0f, 5.0f), param);
        break;
    case kVentPause: m_ventsPaused = true; break;
    case kVentResume:
        m_ventsPaused = false;
        PostStep(kVentChoose, 0.0f, -1);
        break;
    case kIncubator:
        OpenCloseUp(kIncubatorView);
        if (!IsItemUsed(kValveHandle))
            SetMapInterest(4);
        break;
    case kValveSeat: ShowComment(L"need_valve_handle"); break;
    case kValveTurn:
        RestartSound(222);
        SetBit(kBitValveTurned);
        Enable(kIncubatorView, 3193, false);
        // Turns the handle by 324 degrees about the valve's centre in 1.4 s. The gas starts at
        // 0.84 s, 60% of the way, and the plates fade when the turn is done.
        if (cGUITransform* t = TransformOf(Component(kIncubatorView, 3202)))
            t->RotateAboutPivot(pixelToWorld(460, 190), 0.0f, 5.654867f, 1.4f, -1, 113, 0.0f);
        PostStep(kGasFills, 0.84f);
        PostStep(kPlatesVanish, 1.4f);
        ClearMapInterest(4);
        SetMapInterest(5);
        break;
    case kGasFills:
        Enable(kLocation, 2, true);
        SparkleOnComponent(kLocation, 2, 937, 358);
        Enable(kIncubatorView, 3194, true);
        SparkleOnComponent(kIncubatorView, 3194, 458, 379);
        FadeComponent(Component(kIncubatorView, 3200), 0.0f, 1.0f, 1.3f);
        break;
    case kPlatesVanish:
        FadeComponent(Component(kIncubatorView, 3199), -1.0f, 0.0f, 0.5f);
        FadeComponent(Component(kLocation, 26), -1.0f, 0.0f, 0.2f);
        break;
    case kIncubatorOpens: OpenIncubator(false); break;
    case kFeatherReady:
        Enable(kIncubatorView, kFeather, true);
        SparkleOnComponent(kIncubatorView, kFeather, 540, 379);
        break;
    case kBookReady:
        Enable(kIncubatorView, kBook, true);
        SparkleOnComponent(kIncubatorView, kBook, 552, 383);
        break;
    case kFeatherTaken:
        TakePickUp(kFeather, param);
        Enable(kIncubatorView, kFeather, false);
        // Opens the next stage in the same place: after the feather the book, and after the book
        // the egg slot.
        PostStepNextFrame(kBookReady);
        ClearMapInterest(7);
        break;
    case kBookTaken:
        TakePickUp(kBook, param);
        Enable(kIncubatorView, kBook, false);
        PostStepNextFrame(kEggSlotReady);
        ClearMapInterest(6);
        SetMapInterest(9);
        break;
    case kEggSlotReady:
        Enable(kIncubatorView, 3195, true);
        SparkleOnComponent(kIncubatorView, 3195, 541, 419);
        break;
    case kEggSlot: ShowComment(L"need_egg"); break;
    case kFeeder:
        OpenCloseUp(kFeederView);
        if (!IsItemFound(kBirdSeed))
            SetMapInterest(2);
        if (!IsItemFound(kPictureSlide))
            SetMapInterest(3);
        break;
    case kSeed:
        RestartSound(220);
        TakePickUp(kBirdSeed, param);
        // Needs the seed taken first and then uncovers the groove, with the slide still in it if
        // that has not been found.
        ShowSeedTaken();
        ClearMapInterest(2);
        break;
    case kSlide:
        TakePickUp(kPictureSlide, param);
        ShowSlideTaken();
        ClearMapInterest(3);
        break;
    case kFeederEmpty:
        if (IsViewOpen(kFeederView) && IsItemFound(kBirdSeed) && IsItemFound(kPictureSlide))
            CloseCloseUp();
        break;
    default: break;
    }
}
