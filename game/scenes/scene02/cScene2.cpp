/*
 * Builds and runs a location where a plant bars two of the three exits, a ferret, a knife, a
 * handle and a recipe part can be taken, and a phoenix is lured into a cage with seed. The
 * constructor registers what the base class handles, Init builds the windows in drawing order, and
 * Start brings them into line with the bits of the scene record. Update then moves the idle
 * pictures from one clock. Clicks and timed effects arrive as private steps in OnStep, many of
 * which post the next step themselves, and items used on a target arrive in OnItemUsed. The record
 * bits are the state that links the puzzles and survives between visits, while the window pointers
 * hold for a single visit.
 */
#include "game/scenes/scene02/cScene2.h"

#include "Engine/dev/core/eventIds.h"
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
#include "Engine/dev/sound/cSoundSet.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenekit/sTutorialRow.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenes/scene05/cScene5.h"
#include "game/uikit/uiTexts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>

// These lists end with 0, which ShowCage takes as the stop mark, so no window in them may have the
// id 0. The open and shut cages share 84, 86 and 88 and differ in the lid windows: 90 when open,
// 85 and 89 when shut.
const int cScene2::kOpenCage[5] = {84, 86, 88, 90, 0};
const int cScene2::kShutCage[6] = {84, 85, 86, 88, 89, 0};
// A list of nothing but the stop mark: ShowCage clears the cage windows and brings none back.
const int cScene2::kNoCage[1] = {0};

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
using S = cScene2;
constexpr int kLocation = S::kLocation;
constexpr int kNestView = S::kNestView;
constexpr int kKnifeView = S::kKnifeView;
constexpr int kFerretView = S::kFerretView;
constexpr int kPaperView = S::kPaperView;
constexpr int kBackTarget = 11017410;
constexpr int kToScene8 = 110076;
constexpr int kToScene15 = 110090;
constexpr int kToScene18 = 110096;
// Every id used in kOpenCage and kShutCage has to be here too, or ShowCage would not clear it when
// it changes to the other list. The bird 87, the seed 91 and the flash 92 are left out and are
// handled one by one.
constexpr int kCageWindows[6] = {84, 85, 86, 88, 89, 90};
// Pictures that sway about a pivot (logical pixels): amplitude in degrees.
constexpr sSwayRow kSways[6] = {{kLocation, 23, 1300, 241, 5.4f, 0.0f, 0.6f},
                             {kLocation, 21, 1300, 241, 5.4f, 0.0f, 0.8f},
                             {kLocation, 22, 1300, 241, 5.4f, -0.1f, 0.5f},
                             {cScene2::kKnifeView, 99, 438, 574, 2.4f, 0.0f, 1.2f},
                             {cScene2::kKnifeView, 100, 718, 556, 2.0f, 0.0f, 1.1f},
                             {cScene2::kKnifeView, 101, 476, 560, 1.7f, 0.0f, 0.9f}};
// Windows of the ferret close-up that breathe and sway together.
constexpr int kFerretParts[8] = {104, 111, 106, 107, 108, 109, 110, 105};

// Drops the const so that a text can travel as the void pointer of an event. It is used with
// string literals, which live as long as the program, so a delayed step can still read them.
void* Key(const wchar_t* key)
{
    return const_cast<wchar_t*>(key);
}

void Alpha(iGUIComponent* c, float alpha)
{
    if (c)
        c->SetAlpha(alpha);
}

// Here u is the distance in texture widths covered in 100000 s, more than 27 hours, so in practice
// the scroll does not end during a visit.
void Scroll(iGUIComponent* c, float u)
{
    if (cGUITransform* t = c ? c->GetTransform() : nullptr)
        t->ScrollTexture({u, 0.0f}, 100000.0f, -1, 0, 0.0f);
}

// The ferret close-up's rest centres, taken on the first frame of the run: the windows are
// built at the same places on every visit.
// What a solved step shows on later visits.
constexpr sRestore kRestore[] = {
    {S::kBitPlantWithered, kLocation, 3, -1, 0},
    {S::kBitKnifeTaken, kLocation, 5, -1, 0},
    {S::kBitKnifeTaken, kLocation, 4, -1, 1},
    {S::kBitKnifeTaken, kKnifeView, S::kKnife, -1, 0},
    {S::kBitFerretCaught, kLocation, 6, -1, 0},
    {S::kBitHandleTaken, kLocation, 7, -1, 0},
    {S::kBitHandleTaken, kNestView, S::kHandle, 0, 0},
    {S::kBitPaperTaken, kPaperView, 3143, 0},
    {S::kBitPaperTaken, kLocation, 96, 0},
    {S::kBitPaperTaken, kLocation, 8, -1, 0},
    {S::kBitCagePlaced, kLocation, 4, -1, 0},
};

// One item can have several rows, one for each window tied to it: the knife has its picture in the
// location, its picture in the close-up and the hotlink over it. A new window for an item needs
// its own row here.
constexpr sPickUp kPickUps[] = {
    {S::kKnife, kLocation, 20, S::kBitKnifeTaken},
    {S::kKnife, kKnifeView, 103, S::kBitKnifeTaken},
    {S::kKnife, kKnifeView, S::kKnife, S::kBitKnifeTaken},
    {S::kFerret, kLocation, 93, S::kBitFerretCaught},
    {S::kFerret, kLocation, 95, S::kBitFerretCaught},
    {S::kFerret, kFerretView, S::kFerret, S::kBitFerretCaught},
    {S::kHandle, kLocation, 83, S::kBitHandleTaken},
    {S::kHandle, kNestView, S::kHandle, S::kBitHandleTaken},
};

// The pictures of the views, in drawing order between what the scene makes in code.
constexpr unsigned kLin = kPictureLinear;
constexpr unsigned kClear = kPictureClear;
// The phoenix on its branch: clicked where its pixels are.
constexpr unsigned kPerched = kPictureHotspot | kPicturePixelHit;

// 10000 and 25000 texture widths over 100000 s: a tenth and a quarter of a width a second.
constexpr sPicture kWaterSurfaces[] = {
    {10, L"water_moving_0.png", 0, 409, kLin | kPictureWrapped},
    {11, L"water_moving_1.png", 0, 465, kLin | kPictureWrapped},
};
// Paired by index with kWaterSurfaces in BuildWater, so the two tables must keep the same length
// and order.
constexpr float kWaterScroll[] = {10000.0f, 25000.0f};
// The two background halves start 1024 pixels apart, at -128 and 896. Update writes the places of
// 3131 and 3132 anew on each frame from the same numbers, 259, 134 and 365, 155, so a change here
// needs the same change there.
constexpr sPicture kBackdrop[] = {
    {14, L"bg_0.png", -128, 0},
    {15, L"bg_1.png", 896, 0},
    {3131, L"levitating_crystal.png", 259, 134, kLin},
    {3132, L"levitating_ring.png", 365, 155, kLin},
};
constexpr sPicture kForeground[] = {
    {16, L"fore_0.png", -128, 0},
    {17, L"fore_1.png", 896, 0},
    {18, L"fore_2.jpg", -128, 512},
    {19, L"fore_3.jpg", 896, 512},
    {20, L"knife_scene.png", 133, 538, kPictureAdditive},
};
constexpr sPicture kTree[] = {
    {97, L"rock_scene.png", 697, 490},
    {23, L"tree_trunk.png", 801, -139, kLin},
    {22, L"tree_foliage_small.png", 702, 23, kLin},
    {21, L"tree_foliage_big.png", 760, -408, kLin},
};
// The plant shows from the record (StartFromRecord).
constexpr sPicture kPlantBody[] = {
    {33, L"plant_segment_3.png", 392, 160, kClear}, {32, L"plant_segment_2.png", 479, 246, kClear},
    {31, L"plant_segment_1.png", 479, 247, kClear}, {25, L"plant_hair.png", 449, 351, kClear},
    {62, L"plant_dead_hair.png", 449, 351, kClear}, {29, L"plant_jaw_2.png", 541, 437, kClear},
    {66, L"plant_dead_jaw_2.png", 541, 437, kClear},
};
// Here and in the body table the hair, head, jaws and jaw mask each have a dead twin at the same
// spot: 25 and 62, 26 and 63, 27 and 64, 28 and 65, 29 and 66. Move both pictures of a pair
// together, or the plant will jump when one takes the other's place. Segments 31 to 33 have no
// twin.
constexpr sPicture kPlantHead[] = {
    {27, L"plant_jaw_1.png", 520, 404, kClear},      {64, L"plant_dead_jaw_1.png", 520, 404, kClear},
    {26, L"plant_head.png", 453, 317, kClear},       {63, L"plant_dead_head.png", 453, 317, kClear},
    {28, L"plant_jaw_1_mask.png", 591, 404, kClear}, {65, L"plant_dead_jaw_1_mask.png", 591, 404, kClear},
};
constexpr sPicture kPlantBase[] = {
    {30, L"plant_pole_mask.png", 200, -127, kLin},
    {24, L"plant_base.png", 348, 306, kLin | kClear},
    {34, L"plant_shadow.png", 468, 506, kLin | kClear},
};
// The reflection comes first, then the leaf, then the ferret, so that each is drawn over the one
// before. Update rocks 93 and 94 one way and 95 the other.
constexpr sPicture kFerretOnBank[] = {
    {95, L"ferret_scene_reflection.png", 264, 440, kLin},
    {94, L"ferret_scene_leaf.png", 240, 441, kLin},
    {93, L"ferret_scene.png", 240, 420, kLin},
    {3145, L"zodod_1.png", 53, 120, kPictureHotspot, 0, S::kFigure1, -1, 70, 132, 99, 172},
    {3146, L"zodod_2.png", 282, 465, kPictureHotspot, 0, S::kFigure2, -1, 296, 521, 340, 567},
};
// The two heads are the same bird looking two ways. 71 starts hidden, and the steps kHeadTurned
// and kHeadBack swap it with 70, so one of them should be visible at a time. The tail takes no
// clicks.
constexpr sPicture kPerchedPhoenix[] = {
    {68, L"bird_perched_body.png", 92, 227, kPerched, 0, S::kPhoenixClick, EVT_CURSOR_ZOOM},
    {69, L"bird_perched_tail.png", 42, 340, kLin},
    {70, L"bird_perched_head_0.png", 89, 153, kPerched, 0, S::kPhoenixClick, EVT_CURSOR_ZOOM},
    {71, L"bird_perched_head_1.png", 120, 153, kPerched | kPictureHidden, 0, S::kPhoenixClick, EVT_CURSOR_ZOOM},
};
constexpr sPicture kFlyingPhoenix[] = {
    {72, L"bird_flying_wing_L_0.png", 30, 206, kClear},   {73, L"bird_flying_wing_L_1.png", -38, 175, kClear},
    {74, L"bird_flying_wing_L_2.png", -167, 176, kClear}, {75, L"bird_flying_wing_R_0.png", 141, 206, kClear},
    {76, L"bird_flying_wing_R_1.png", 215, 175, kClear},  {77, L"bird_flying_wing_R_2.png", 215, 176, kClear},
    {78, L"bird_flying_tail.png", 80, 296, kClear},       {79, L"bird_flying_body.png", 90, 143, kClear},
};
// The cage shows when it is placed (ShowCage).
constexpr sPicture kCage[] = {
    {84, L"cage_bg.png", 100, 459, kClear},
    {85, L"cage_bg_lid_closed.png", 163, 406, kClear},
    {86, L"cage_bg_lid_opened.png", 99, 502, kClear},
    {87, L"cage_bird.png", 169, 410, kLin | kClear},
    {91, L"cage_bird_seed.png", 196, 600, kClear},
    {88, L"cage_fg.png", 100, 456, kClear},
    {89, L"cage_fg_lid_closed.png", 163, 406, kClear},
    {90, L"cage_fg_lid_opened.png", -30, 501, kClear},
    {92, L"cage_closed_flash.png", 100, 403, kPictureAdditive | kClear},
};
constexpr sPicture kNest[] = {
    {81, L"bird_glow.png", 1, 96},
    {82, L"bird_nest.png", 14, 284},
    {83, L"bird_nest_handle.png", 117, 293},
};
constexpr sPicture kKnifeCloseUp[] = {
    {98, L"knife_back.jpg", 256, 131},
    {103, L"knife.png", 349, 180},
    {102, L"knife_grass.png", 256, 88},
    {101, L"knife_flower_2.png", 433, 345, kLin},
    {100, L"knife_flower_1.png", 667, 340, kLin},
    {99, L"knife_flower_0.png", 404, 316, kLin},
};
// kFerret and 104 use the same picture at the same place. kFerret carries the click and the item
// target and is not among kFerretParts, so it keeps still while 104 breathes and sways. The ears
// 109 and 110 and the shut eyes 111 start hidden and are shown for short moments by the twitch and
// blink steps.
constexpr sPicture kFerretCloseUp[] = {
    {112, L"ferret_water_moving.png", 208, 148, kLin | kPictureWrapped},
    {S::kFerret, L"ferret.png", 9, 77, kPictureHidden | kPicturePixelHit | kPictureItemTarget | kPictureHotspot, 0,
     S::kFerretClick, EVT_CURSOR_GEARS},
    {105, L"ferret_leaf_shadow.png", 312, 251, kLin},
    {104, L"ferret.png", 9, 77, kLin},
    {106, L"ferret_breathe.png", 217, 114, kLin | kClear},
    {107, L"ferret_ear_L.png", 200, 265, kLin},
    {108, L"ferret_ear_R.png", 448, 130, kLin},
    {109, L"ferret_ear_L2.png", 201, 264, kLin | kPictureHidden},
    {110, L"ferret_ear_R2.png", 446, 129, kLin | kPictureHidden},
    {111, L"ferret_eyes_shut.png", 385, 332, kLin | kPictureHidden},
};

} // namespace

cScene2::cScene2() : cHandBuiltScene(2, L"data/Scene2/")
{
    OwnVideo(&m_smoke);
    OwnVideo(&m_dialogue);
    OwnVideo(&m_cutscene);
    SetFootstepSurface(0);
    // Start fills these two arrays with windows of the current visit. Clearing them on release
    // makes Update skip the entries instead of following pointers to windows that are gone.
    for (iGUIComponent*& part : m_ferretParts)
        ResetOnRelease(part);
    for (iGUIComponent*& part : m_swaying)
        ResetOnRelease(part);
    // The first-visit sounds are unloaded whether this visit loaded them or not.
    for (int id : {kDialogueId, 2000, kMelody})
        UnloadSoundOnRelease(id);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetHintTable();

    cTutorialController::sStep step;
    step.record = &m_step;
    step.doneBit = kTutorialDoneBit;
    step.showEvent = kTutorialShow;
    step.groupId = GetGroupId(kLocation);
    // The location takes no input while the panel is up.
    step.groupArea = {true, -1.0f, -1.0f, -1.0f, -1.0f};
    step.completesOnClick = true;
    // The panel waits for the recipe part. The check is posted in Start and again when the bag
    // window closes, and the step becomes ready once TakePaper has solved kBitPaperTaken.
    step.ready = [this] { return GetBit(kBitPaperTaken); };
    Tutorial().AddStep(step);
}

cScene2::~cScene2() = default;

// --- Building helpers ---

void cScene2::ShowSourceRect(int k, int id, int left, int top, int right, int bottom)
{
    if (iGUIComponent* c = Component(k, id))
        setWindowSourceRect(c->AsWindow(), left, top, right, bottom);
}

// Moves a window of the location to just after or before another in the group's order, which is
// also the drawing order. Nothing happens when the GUI manager or the group does not exist.
void cScene2::Reorder(int id, int otherId, bool after)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (cGUIMenu* group = gui ? gui->FindGroup(GetGroupId(kLocation)) : nullptr)
        group->ReorderComponent(id, otherId, after);
}

// --- Operations the creatures share ---

void cScene2::ShowCage(const int* ids, bool instant)
{
    // Sets one window's alpha, either at once or over half a second, and passes over ids that have
    // no window.
    auto to = [this, instant](int id, float alpha) {
        iGUIComponent* c = Component(kLocation, id);
        if (!c)
            return;
        if (instant) {
            // A fade still running would go on writing alpha after this call and undo the instant
            // value. GetTransformIfMade is used so that a window without a transform does not get
            // one just to be stopped.
            if (cGUITransform* t = c->GetTransformIfMade())
                t->StopAll();
            c->SetAlpha(alpha);
        } else {
            FadeComponent(c, -1.0f, alpha, 0.5f);
        }
    };
    // First everything goes down, then the listed windows come up; the other way round nothing
    // would stay visible. With kShutCage, 84, 85, 86, 88 and 89 end at 1 and 90 ends at 0. A null
    // list counts as empty.
    for (int id : kCageWindows)
        to(id, 0.0f);
    for (const int* p = ids; p && *p != 0; ++p)
        to(*p, 1.0f);
}

// Sends a window from its present centre along a Bezier path given in logical pixels. At least
// three points are needed, since the move takes three after the start; with fewer the window stays
// where it is.
void cScene2::FlyAlong(int windowId, const Vec2* points, int count, float seconds)
{
    iGUIComponent* w = Component(kLocation, windowId);
    cGUITransform* t = w ? w->GetTransform() : nullptr;
    if (!t || !points || count < 3)
        return;
    const Vec2 p1 = pixelToWorldF(points[0].x, points[0].y);
    const Vec2 p2 = pixelToWorldF(points[1].x, points[1].y);
    const Vec2 p3 = pixelToWorldF(points[2].x, points[2].y);
    t->MoveAlongBezier(w->GetCentre(), p1, p2, p3, seconds, -1, 100, true, 0.0f);
    // MoveAlongBezier accepts three points, so the fourth and later ones are added to the
    // transform's curve after the call. With six points, three go in with the call and three are
    // added here.
    for (int i = 3; i < count; ++i)
        t->GetBezierCurve().AddPoint(pixelToWorldF(points[i].x, points[i].y));
}

// Turns a length in pixels into world units by the horizontal scale. UpdateFerret uses it for a
// vertical shift and UpdateWind for slanted ones.
float cScene2::PixelWidth(float pixels)
{
    return pixelSizeToWorldF(pixels, pixels).x;
}

// --- Init ---

void cScene2::Init()
{
    // The number is both the sound's id and its file name: 207 loads 207.ogg, which PlaceCage
    // later restarts by that id.
    for (int id : {111, 112, 205, 206, 207, 208})
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    LoadTextures();

    // These four objects have to exist before the builders run, because BuildDust, BuildWater,
    // BuildPlant and BuildPhoenix use them without a check. Plant and Bird get their group id
    // after AddSceneGroup has made the group.
    m_ambience = &MakeForVisit<sAmbience>();
    m_glints = &MakeForVisit<cScene2Glints>();
    m_plant = &MakeForVisit<Plant>(*this);
    m_bird = &MakeForVisit<Bird>(*this);
    AddSceneGroup(kLocation);
    m_plant->Setup(GetGroupId(kLocation));
    m_bird->Setup(GetGroupId(kLocation));
    // Windows are drawn in the order they are added, so these calls are a stack from the back to
    // the front. Moving one changes what covers what, besides breaking calls that need earlier
    // windows.
    BuildDust();
    BuildWater();
    BuildScenery();
    BuildPlant();
    BuildFerretOnBank();
    BuildPhoenix();
    BuildCage();

    BuildKnifeView();
    if (cHotlink* ferret = AddHotlinkWorldRect(kLocation, 6, -0.3721f, -0.0579f, -0.2579f, -0.1556f,
                                               {GetPrivateEvent(kOpenFerret), EVT_CURSOR_ZOOM, true}))
        PostSparkleAtComponent(ferret, -0.3075f, -0.1f, 0);
    BuildFerretView();
    // The nest cannot be opened at first. StartFromRecord enables this link once the phoenix is
    // caught, for as long as the handle has not been taken.
    if (cHotlink* nest = AddHotlinkWorldRect(kLocation, 7, -0.6954f, 0.1812f, -0.4458f, -0.0023f,
                                             {GetPrivateEvent(kOpenNest), EVT_CURSOR_ZOOM, true}))
        nest->SetEnabled(false);
    BuildNestView();
    if (cHotlink* rock = AddHotlinkWorldRect(kLocation, 8, 0.3736f, -0.2052f, 0.5691f, -0.3405f,
                                             {GetPrivateEvent(kOpenPaper), EVT_CURSOR_ZOOM, true}))
        PostSparkleAtComponent(rock, 0.4217f, -0.2819f, 0);
    BuildPaperView();
    BuildExits();
    BuildVideos();
    FillTutorialStep();
}

// FindTexture asks for some of these again by the same path: fx1 in BuildWater, and firemap,
// smoke128 and tolv_ho_microparticle in BuildPlant. A path changed here must be changed there as
// well.
void cScene2::LoadTextures()
{
    cTextureGroup& textures = GetTextures();
    for (const wchar_t* path :
         {L"data/Common/dust_particle.png", L"data/UI/smoke128.dds", L"data/Scene2/flare.png",
          L"data/Inventory/knife_big.png", L"data/Inventory/captured_phoenix_big.png",
          L"data/Inventory/bird_cage_big.png", L"data/Inventory/bird_seed_big.png",
          L"data/Inventory/weed_killer_recipe_0_big.png", L"data/Inventory/slide_handle_big.png",
          L"data/Inventory/ferret_big.png", L"data/Scene2/firemap.png", L"data/UI/fx1.png",
          L"data/UI/tolv_ho_microparticle.png"})
        textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    // Given relative to the scene's folder here, but looked up in OnStep by the full path
    // data/Scene2/zodod_1_full.png when the first figure is found.
    for (const wchar_t* file : {L"recipe0part0.png", L"zodod_1_full.png"})
        LoadSceneTexture(file);
}

// Sets up the three particle layers without starting them. Each is launched at its own depth:
// dustC between backdrop and foreground in BuildScenery, dustB and dustA after the nest in
// BuildCage.
void cScene2::BuildDust()
{
    // Golden motes, quicker than the common dust and spread over the whole height.
    static constexpr sDustLayer kLayers[3] = {{5, 600, 0.1f, 0.15f, 24.0f, 30.0f, 0.25f},
                                              {50, 600, 0.03f, 0.05f, 52.0f, 70.0f, 0.45f},
                                              {70, 600, 0.013f, 0.028f, 74.0f, 100.0f, 0.4f}};
    constexpr sDustLook kGold{252, 215, 40};
    sAmbience& a = *m_ambience;
    a.dustIds = {GetGroupId(kLocation), 2118, 0, 0.0f};
    cFloatingParticleArray* sets[3] = {&a.dustA, &a.dustB, &a.dustC};
    for (int i = 0; i < 3; ++i)
        SetUpDust(*sets[i], a.dustIds, kLayers[i], kGold);
}

void cScene2::BuildWater()
{
    AddPicture(kLocation, {9, L"sky.png", -433, -111});
    const struct {
        int id;
        const wchar_t* file;
        float x;
    } reflections[2] = {{12, L"water_reflection_0.png", 26}, {13, L"water_reflection_1.png", 609}};
    // A ripple is initialised only when its mesh was made, and Update tests GetMesh before moving
    // it, so a reflection that fails to build simply stays away. The third ripple belongs to the
    // ferret close-up.
    for (int r = 0; r < 2; ++r)
        if (cMesh* m = AddMeshPicture(kLocation, reflections[r].id, reflections[r].file, reflections[r].x, 338, 32)) {
            SetLinearFilter(m);
            m_ambience->ripples[r].Init(m, -0.0188f, -0.094f, 2048.0f, 13.0f, 0.06f, 1.0f, 1);
        }
    AddPictures(kLocation, kWaterSurfaces);
    for (int i = 0; i < 2; ++i)
        Scroll(Component(kLocation, kWaterSurfaces[i].id), kWaterScroll[i]);
    m_glints->Build(GetGroupId(kLocation), FindTexture(L"data/UI/fx1.png"));
}

void cScene2::BuildScenery()
{
    AddPictures(kLocation, kBackdrop);
    SpawnAndLaunch(m_ambience->dustC);
    AddPictures(kLocation, kForeground);
    // The scene's paper takes wind grid 6 and the close-up paper takes 7; the feathers of the nest
    // have 0 to 5. The index also picks the row of the winds table in UpdateWind.
    if (cMesh* paper = AddMeshPicture(kLocation, 96, L"paper_scene.png", 725, 560, 16))
        m_ambience->windGrids[6].Capture(paper);
    AddPictures(kLocation, kTree);
}

void cScene2::BuildPlant()
{
    AddPictures(kLocation, kPlantBody);

    cGUIManager* gui = cGUIManager::Instance();
    // Added between the body and the head pictures, so the smoke is drawn over the neck and behind
    // the head. Its id 60 is what kBreathStart and kBreathStop look for.
    if (cEmitter* breath = gui ? gui->AddEmitter(GetGroupId(kLocation)) : nullptr) {
        cTexture* mask = FindTexture(L"data/Scene2/firemap.png");
        // The spawn area is a tenth of the mask's size in the world, and shrinks to a point when
        // the mask texture is not found.
        const Vec2 area = (mask ? mask->GetWorldSize() : Vec2{}) * 0.1f;
        breath->Init(0, 60, area, pixelToWorld(670, 420), FindTexture(L"data/UI/smoke128.dds"), {0.45f, 0.55f},
                     {0.1f, 0.13f}, {0.01f, 0.03f}, {0.36f, -0.004f}, {0.44f, 0.12f}, {0.2f, 0.2f}, 0.0f, 10, 1, 0,
                     {50.0f, 100.0f}, {80.0f, 80.0f}, {0.0f, 0.0f}, 1512);
        breath->SetEmissionMask(mask);
        breath->SetAlpha(0.5f);
        SetLinearFilter(breath);
    }

    AddPictures(kLocation, kPlantHead);
    m_plant->BindSegments();

    if (cEmitter* dust = gui ? gui->AddEmitter(GetGroupId(kLocation)) : nullptr) {
        dust->Init(0, 61, {0.5954f, 0.3458f}, {0.0834f, -0.0925f}, FindTexture(L"data/UI/tolv_ho_microparticle.png"),
                   {0.5f, 1.25f}, {0.02f, 0.04f}, {0.03f, 0.06f}, {0.0f, 0.02f}, {0.0f, 0.035f}, {0.5f, 0.5f}, 0.75f,
                   300, 10, 0, {255.0f, 255.0f}, {205.0f, 205.0f}, {205.0f, 205.0f}, 300);
        dust->SetUpdateInterval(0.03f);
        ApplyRenderStates(*dust, kRenderLaidOverClamped);
        SetLinearFilter(dust);
        static const Vec2 polygon[17] = {
            {-0.2413f, -0.1842f}, {-0.1225f, -0.1962f}, {-0.0654f, -0.0504f}, {-0.1090f, 0.0444f},
            {0.0368f, 0.0489f},   {0.0819f, -0.0970f},  {0.1902f, -0.2007f},  {0.3766f, -0.2127f},
            {0.3947f, -0.1090f},  {0.2413f, -0.0323f},  {0.1511f, -0.0398f},  {0.1030f, 0.0970f},
            {-0.0474f, 0.1436f},  {-0.1857f, 0.0639f},  {-0.1541f, -0.0429f}, {-0.2308f, -0.1060f},
            {-0.2082f, -0.1782f}};
        // The polygon narrows the spawn area to an irregular band, so the motes do not fill the
        // whole rectangle given to Init.
        for (const Vec2& p : polygon)
            dust->AddSpawnPolygonPoint(p);
    }

    // Added last, so the pole mask, the base and the shadow cover the segments. On later visits
    // Start moves the mask 30 back to just after segment 32.
    AddPictures(kLocation, kPlantBase);
    static const float polygon[11][2] = {{-0.2368f, -0.0068f}, {-0.2323f, -0.0444f}, {-0.2188f, -0.2007f},
                                         {0.3977f, -0.1857f},  {0.3962f, -0.1301f},  {0.1812f, 0.0338f},
                                         {-0.0323f, 0.0504f},  {-0.0489f, 0.2428f},  {-0.1045f, 0.2263f},
                                         {-0.1090f, 0.0549f},  {-0.1767f, 0.0504f}};
    // The outline is passed as a flat run of x, y pairs, so the count 11 must match the rows of
    // the array. The link starts disabled; on later visits Start enables it while the plant has
    // not withered.
    if (cHotlink* plant =
            AddHotlinkWorldRegion(kLocation, 3, polygon[0], 11, {GetPrivateEvent(kPlantClick), EVT_CURSOR_GEARS, true}))
        plant->SetEnabled(false);
}

void cScene2::BuildFerretOnBank()
{
    AddPictures(kLocation, kFerretOnBank);
}

void cScene2::BuildPhoenix()
{
    AddPictures(kLocation, kPerchedPhoenix);
    SparkleOnComponent(kLocation, 68, 154, 283);
    AddPictures(kLocation, kFlyingPhoenix);
    m_bird->BindSegments();
    AddPicture(kLocation, {Bird::kCarrier, L"bird_flying_body.png", 90, 143, kLin | kPictureHidden});
}

void cScene2::BuildCage()
{
    // The table order puts the bird and the seed between the back windows 84 to 86 and the front
    // windows 88 to 90, so both appear inside the cage, with the flash on top.
    AddPictures(kLocation, kCage);
    // Starts disabled. The kBitKnifeTaken row of kRestore with a final 1 enables it, so the cage
    // can be placed after the knife is taken, and ShowCagePlaced disables it again.
    if (cHotlink* spot = AddHotlinkWorldRect(kLocation, 4, -0.9525f, 0.5586f, 0.9540f, -0.4037f,
                                             {GetPrivateEvent(kCageSpot), -1, true}))
        spot->SetEnabled(false);
    static const float polygon[8][2] = {{-0.4638f, -0.0308f}, {-0.5330f, -0.1586f}, {-0.5270f, -0.3721f},
                                        {-0.4428f, -0.3992f}, {-0.3270f, -0.3751f}, {-0.3300f, -0.1706f},
                                        {-0.3766f, -0.1150f}, {-0.4067f, -0.0398f}};
    // The link's id is also the id of the item it yields: IsItemFound is asked about the same
    // number that finds this component.
    if (cHotlink* cage = AddHotlinkWorldRegion(kLocation, kCagedPhoenix, polygon[0], 8,
                                               {GetPrivateEvent(kCageClick), EVT_CURSOR_GEARS, true}))
        cage->SetEnabled(false);
    AddPictures(kLocation, kNest);
    SpawnAndLaunch(m_ambience->dustB);
    SpawnAndLaunch(m_ambience->dustA);
    // This outline is in logical pixels and goes through AddHotlinkRegion; the plant and cage
    // outlines are in world units and use AddHotlinkWorldRegion.
    static const float knife[20] = {76, 594, 125, 602, 157, 639, 162, 662, 208, 657,
                                    266, 656, 276, 571, 241, 508, 127, 508, 77,  531};
    AddHotlinkRegion(kLocation, 5, knife, 10, {GetPrivateEvent(kOpenKnife), EVT_CURSOR_ZOOM});
    SparkleOnComponent(kLocation, 5, 170, 572);
}

void cScene2::BuildKnifeView()
{
    AddSceneGroup(kKnifeView);
    AddPictures(kKnifeView, kKnifeCloseUp);
    ShowSourceRect(kKnifeView, 98, 0, 0, 512, 398);
    if (cHotlink* knife = AddHotlinkWorldRect(kKnifeView, kKnife, -0.1601f, 0.1661f, 0.0233f, 0.0083f,
                                              {GetPrivateEvent(kKnifeTake), EVT_CURSOR_HAND, true}))
        PostSparkleAtComponent(knife, -0.0398f, 0.0714f, 0);
    // The frame is centred on the cropped picture: 512 by 398 pixels placed at 256, 131 has its
    // middle at 512, 330. At 524 by 408 it stands out 6 pixels at each side and 5 above and below.
    PostPopupFrame(kKnifeView, 524, 408, 512, 330);
}

void cScene2::BuildFerretView()
{
    AddSceneGroup(kFerretView);
    // Added before the picture table, so the waves are drawn beneath the moving water 112 and the
    // ferret.
    if (cMesh* waves = AddMeshPicture(kFerretView, 113, L"ferret_water_waves.png", 208, 148, 32)) {
        SetAdditiveBlend(waves);
        SetLinearFilter(waves);
        m_ambience->ripples[2].Init(waves, 0.0f, 0.0f, 1024.0f, 5.0f, 0.09f, 1.0f, 1);
    }
    AddPictures(kFerretView, kFerretCloseUp);
    if (iGUIComponent* water = Component(kFerretView, 112)) {
        water->SetSize(pixelSizeToWorld(606, 512));
        water->SetColourBytes(170, 170, 255);
        // At 55000 widths in 100000 s the water moves by 0.55 of a width a second, more than twice
        // the speed of the faster surface in the location.
        Scroll(water, 55000.0f);
    }
    if (iGUIComponent* ferret = Component(kFerretView, kFerret))
        PostSparkleAtComponent(ferret, 0.0669f, 0.1962f, 0);
    PostPopupFrame(kFerretView, 614, 372, 512, 330);
}

void cScene2::BuildNestView()
{
    AddSceneGroup(kNestView);
    AddPicture(kNestView, {3133, L"zn_bg.jpg", 0, 90});
    ShowSourceRect(kNestView, 3133, 225, 22, 798, 489);
    // The order of the rows is the drawing order, while grid names the wind grid and with it the
    // row of winds in UpdateWind. Because the number is written out, a feather can change its
    // depth and keep its own movement.
    const struct {
        int id;
        const wchar_t* file;
        float x, y;
        int grid;
    } feathers[] = {{3137, L"zn_feather_red.png", 374, 324, 0},    {3139, L"zn_feather_white.png", 532, 310, 1},
                    {3136, L"zn_feather_orange.png", 198, 284, 2}, {3138, L"zn_feather_violet.png", 430, 328, 3},
                    {3134, L"zn_feather_blue.png", 629, 392, 4},   {3135, L"zn_feather_gold.png", 483, 198, 5}};
    for (const auto& f : feathers) {
        if (cMesh* m = AddMeshPicture(kNestView, f.id, f.file, f.x, f.y, 16))
            m_ambience->windGrids[f.grid].Capture(m);
        if (f.id != 3137)
            continue;
        // The handle lies between the red and the white feather.
        AddPicture(kNestView, {kHandle, L"zn_handle.png", 319, 262, kPictureHotspot, 0, kHandleTake, EVT_CURSOR_HAND});
        SparkleOnComponent(kNestView, kHandle, 430, 402);
    }
    AddMeshPicture(kNestView, 3141, L"zn_pin.png", 531, 242, 1);
    AddMeshPicture(kNestView, 3140, L"zn_fore.png", 0, 332, 1);
    PostPopupFrame(kNestView, 590, 484, 512, 344);
}

void cScene2::BuildPaperView()
{
    AddSceneGroup(kPaperView);
    AddPicture(kPaperView, {3142, L"zp_bg.jpg", 0, -200});
    ShowSourceRect(kPaperView, 3142, 36, 217, 987, 807);
    // The paper is a mesh so that the wind can bend it. The six hit points limit the click to the
    // visible sheet, and they are fixed pixels that do not follow the bending.
    if (cMesh* paper = AddMeshPicture(kPaperView, 3143, L"zp_paper.png", 43, 179, 16)) {
        static const int region[6][2] = {{221, 378}, {192, 296}, {279, 245}, {334, 222}, {457, 329}, {273, 386}};
        for (const auto& p : region)
            paper->AddHitPoint(pixelToWorld(p[0], p[1]), false);
        paper->SetClickEvent(GetPrivateEvent(kPaperTake));
        paper->SetHoverEvent(EVT_CURSOR_HAND);
        paper->SetEventTag(kItemTargetTag);
        SparkleOnComponent(kPaperView, 3143, 326, 294);
        m_ambience->windGrids[7].Capture(paper);
    }
    PostPopupFrame(kPaperView, 962, 594, 512, 312);
}

// East goes straight to its target event. The two northern exits post private steps instead, so
// that OnStep can refuse them until the plant has withered.
void cScene2::BuildExits()
{
    static const float east[7][2] = {{0.5014f, -0.1015f}, {0.5195f, -0.1661f}, {0.7089f, -0.2428f},
                                     {0.9585f, -0.1436f}, {0.9585f, 0.1511f},  {0.8322f, 0.0880f},
                                     {0.6533f, 0.0474f}};
    static const float northWest[8][2] = {{-0.1240f, 0.0594f}, {-0.1842f, 0.0519f}, {-0.2729f, -0.0128f},
                                          {-0.4518f, 0.0263f}, {-0.5089f, 0.3075f}, {-0.3962f, 0.5180f},
                                          {-0.2428f, 0.3526f}, {-0.1180f, 0.2263f}};
    static const float northEast[7][2] = {{-0.0308f, 0.0564f}, {0.1797f, 0.0474f}, {0.2774f, -0.0353f},
                                          {0.4698f, -0.0248f}, {0.5691f, 0.2037f}, {0.4879f, 0.4984f},
                                          {-0.0353f, 0.2293f}};
    AddHotlinkWorldRegion(kLocation, 0, east[0], 7, {kToScene8, EVT_CURSOR_EAST});
    AddHotlinkWorldRegion(kLocation, 1, northWest[0], 8, {GetPrivateEvent(kExitNorthWest), EVT_CURSOR_NORTHWEST});
    AddHotlinkWorldRegion(kLocation, 2, northEast[0], 7, {GetPrivateEvent(kExitNorthEast), EVT_CURSOR_NORTHEAST});
}

void cScene2::BuildVideos()
{
    // Read before Start sets kBitVisited. The sounds and the videos must be prepared from this one
    // value, since StartFirstVisit plays them.
    const bool firstVisit = !GetBit(kBitVisited);
    if (firstVisit) {
        LoadSceneSound(L"av_036.ogg", kDialogueId);
        LoadSceneSound(L"av_036_SFX.ogg", 2000);
        LoadSceneSound(L"melody6.ogg", kMelody);
    }
    const int main = GetGroupId(kLocation);
    const Vec2 away = pixelToWorld(2000, 0);
    m_dialogue.SetDefaults();
    m_dialogue.SetGroup(main).SetId(kDialogueId).SetFile(L"data/Scene2/av_036.ogv").SetTextureName(L"av_036");
    m_dialogue.SetPosition(away.x, away.y).SetAlphaChannel(true);
    m_dialogue.Create(firstVisit);
    if (iGUIComponent* w = m_dialogue.GetWindow())
        w->SetPosition(*w->GetPosition() + pixelSizeToWorld(-2048, 2048));
    BindDialogueVideo(kDialogueId, m_dialogue);

    const Vec2 smokeAt = pixelToWorld(72, 31);
    m_smoke.SetDefaults();
    m_smoke.SetGroup(main).SetId(114).SetFile(L"data/Scene2/smoke.ogv").SetAlphaChannel(true);
    m_smoke.SetPosition(smokeAt.x, smokeAt.y);
    m_smoke.Create(firstVisit);

    cGUIManager* gui = cGUIManager::Instance();
    // A black sheet 1280 pixels wide from -128, so it reaches past the 1024 pixels of the screen
    // on both sides. It is added before the cutscene window and therefore lies behind it, hiding
    // the scene while the video fades in and out.
    if (cWindow* curtain = gui ? gui->AddWindow(main) : nullptr) {
        curtain->Init(0, 3130, nullptr, pixelToWorld(-128, 0), pixelSizeToWorld(1280, 768));
        curtain->SetColour(0.0f, 0.0f, 0.0f);
        curtain->SetAlpha(0.0f);
    }
    const Vec2 origin = pixelToWorld(0, 0);
    m_cutscene.SetDefaults();
    m_cutscene.SetGroup(main).SetId(5016).SetFile(L"data/Scene2/cutscene.ogv").SetAlphaChannel(false);
    m_cutscene.SetPosition(origin.x, origin.y);
    m_cutscene.Create(firstVisit);
    // The window exists from the start of the visit, so it is kept transparent until kCutsceneIn
    // fades it in.
    Alpha(m_cutscene.GetWindow(), 0.0f);
}

void cScene2::FillTutorialStep()
{
    LoadSceneTexture(L"arrow0.png");
    LoadSceneTexture(L"bag.png");
    static constexpr sTutorialRow kRow{
        .panelX = 600, .panelY = 370, .bodyKey = L"tutorial9", .bodyY = 57, .bodyFont = 101008,
        .secondKey = L"tutorial9a", .secondY = -104,
        .anim1 = {.files = {L"data/scene2/bag.png"}, .y = -40, .scale = 0.8f},
        .marker1 = {L"data/scene2/arrow0.png", 260, -200}, .onTop = 1};
    // Filled in place, because the step registered in the constructor holds the address of m_step.
    FillTutorialParams(m_step, kRow, GetUITextTable());
}

// --- Start ---

void cScene2::Start()
{
    PostSceneStateChanged();
    StartLocation(105003, kBackTarget);
    PostTutorialCheck();
    m_clock.Reset();
    // m_ferretParts keeps the order of kFerretParts, and m_ferretCentres uses the same index.
    // Reordering the ids is harmless within a run only if all three follow.
    for (int i = 0; i < 8; ++i)
        m_ferretParts[i] = Component(kFerretView, kFerretParts[i]);
    for (int i = 0; i < 6; ++i)
        m_swaying[i] = Component(kSways[i].view, kSways[i].id);

    // Taken before StartFirstVisit sets the bit and then handed to StartFromRecord, which would
    // otherwise treat a first visit as a later one and show the plant at once.
    const bool wasVisited = GetBit(kBitVisited);
    if (wasVisited) {
        m_plant->Pose(Plant::Rest(), 9);
        m_plant->SetSway(0.018f);
        // A withered plant takes no more objects: its row of the record leaves it disabled.
        Enable(kLocation, 3, !GetBit(kBitPlantWithered));
        SparkleOnComponent(kLocation, 3, 488, 399);
        Reorder(30, 32, true);
        if (!IsItemUsed(kWeedKiller))
            SetMapInterest(5);
    } else {
        StartFirstVisit();
    }
    StartFromRecord(wasVisited);
}

// Starts the timeline of the opening. The bit is set first, so leaving halfway still counts as a
// visit and the opening does not run again. The cutscene steps begin at 32.4 s, and the picture
// hidden at 0.5 s comes back 4.5 s later.
void cScene2::StartFirstVisit()
{
    SetBit(kBitVisited);
    m_plant->Pose(Plant::Buried(), 1);
    m_plant->SetSway(0.004f);
    m_smoke.Play();
    PostStep(kDialogue, 0.0f, kDialogueId, Key(L"av_036"));
    PostStep(kHidePicture, 0.5f);
    PostStep(kCutsceneBegin, 32.4f);
    m_plant->Schedule(3, 5.2f);
    m_plant->Schedule(1, 6.0f);
    m_plant->Schedule(2, 7.0f);
}

// The kit has applied the rows of the record bits and the taken pick-ups; the plant, the cage
// and the phoenix follow here.
void cScene2::StartFromRecord(bool wasVisited)
{
    // The living pictures are shown only on a later visit with the plant unharmed. On a first
    // visit they stay clear, and after withering they give way to the dead ones.
    const bool plantShown = wasVisited && !GetBit(kBitPlantWithered);
    for (int id : {33, 32, 31, 25, 26, 29, 27, 28, 34, 24})
        Alpha(Component(kLocation, id), plantShown ? 1.0f : 0.0f);

    // The three blocks follow the progress of the trap and build on each other: cage placed, seed
    // inside, bird caught. Later ones override windows that earlier ones have set, so their order
    // matters.
    if (GetBit(kBitCagePlaced)) {
        ShowCagePlaced(true);
        if (!GetBit(kBitSeedInCage))
            m_bird->RefreshPerched();
    }
    if (GetBit(kBitSeedInCage)) {
        Enable(kLocation, kCagedPhoenix, false);
        Alpha(Component(kLocation, 91), 1.0f);
        // The seed is in but the bird may not have come yet, for instance if the player left in
        // between, so the same callback that PutSeedInCage schedules is set again.
        m_bird->Schedule(1, 0.5f);
        for (int id : {68, 70, 71})
            Enable(kLocation, id, false);
    }
    if (GetBit(kBitPhoenixCaught)) {
        Enable(kLocation, kCagedPhoenix, false);
        PostStepNextFrame(kCageOffered);
        if (iGUIComponent* cage = Component(kLocation, kCagedPhoenix))
            cage->SetHoverEvent(EVT_CURSOR_HAND);
        // When the seed bit is set as well, the block above has just scheduled this callback.
        // Without the cancel, the approach would be played again for a bird that is already
        // caught.
        m_bird->CancelCallback(1);
        ShowCage(kShutCage, true);
        Alpha(Component(kLocation, 87), 1.0f);
        // Clears the perched pictures and also disables them, since the body and the heads would
        // otherwise still take clicks on an empty branch.
        for (int id = 68; id <= 71; ++id) {
            Alpha(Component(kLocation, id), 0.0f);
            Enable(kLocation, id, false);
        }
        Alpha(Component(kLocation, 91), 0.0f);
        Enable(kLocation, 7, !GetBit(kBitHandleTaken));
        SparkleOnComponent(kLocation, 7, 151, 338);
    } else {
        // The tail and head loops run only while the bird is still on its branch. Each then renews
        // itself from its own steps.
        PostStep(kTailSwingStart, randomFloat(3.0f, 5.0f));
        PostStep(kHeadTurned, randomFloat(2.0f, 4.5f));
    }
    // Has to come after the blocks above: for a caught bird they show the shut cage with the
    // phoenix in it, and this removes both once the item has been collected.
    if (IsItemFound(kCagedPhoenix))
        ShowCageTaken();
    else
        SetMapInterest(0);

    PostStep(kBlinkLoop, randomFloat(1.0f, 4.0f));
    PostStep(kBreatheIn, 1.0f);
    const Vec2 a = pixelToWorld(22, 502);
    const Vec2 b = pixelToWorld(280, 665);
    // Kept in a member because the event carries its address and is read after this function has
    // returned. The rectangle, from 22, 502 to 280, 665, encloses the knife's hotspot.
    m_ignoreRect = {a.x, a.y, b.x, b.y};
    PostEvent(EVT_HUD_IGNORE_RECT_ADD, 0.0f, -1, &m_ignoreRect);

    if (cScene5::WasAskedAboutStar())
        for (int id : {68, 70, 71})
            if (iGUIComponent* c = Component(kLocation, id))
                c->SetHoverEvent(EVT_CURSOR_GEARS);
}

// --- Update ---

void cScene2::Update()
{
    m_clock.Update();
    const float t = m_clock.GetElapsed();
    m_plant->Update(t);
    m_bird->Update(t);

    // A rocking of 0.005 radians, about 0.29 degrees, every 0.9 s round a fixed point on the bank.
    // The reflection gets the opposite angle and so mirrors the ferret.
    const float a = 0.005f * std::sin(kTwoPi * t / 0.9f + std::numbers::pi_v<float>);
    const Vec2 bank{-0.3526f, -0.1496f};
    for (int id : {93, 94})
        if (iGUIComponent* c = Component(kLocation, id))
            c->SetRotationAboutPivot(a, bank);
    if (iGUIComponent* reflection = Component(kLocation, 95))
        reflection->SetRotationAboutPivot(-a, bank);

    UpdateFerret(t);
    UpdateSways(t);
    m_glints->Update(t);
    UpdateWind(t);

    // The term in brackets runs from 0 to 1, so the crystal moves between 134 and 136 pixels,
    // below its built place and never above it. The ring has a period of 2.7 s against 2.6 s, so
    // the two slowly fall out of step.
    if (iGUIComponent* crystal = Component(kLocation, 3131))
        crystal->SetPosition(pixelToWorldF(259.0f, 134.0f + 2.0f * (0.5f * std::sin(kTwoPi * t / 2.6f) + 0.5f)));
    if (iGUIComponent* ring = Component(kLocation, 3132))
        ring->SetPosition(pixelToWorldF(365.0f, 155.0f + 2.0f * (0.5f * std::sin(kTwoPi * t / 2.7f) + 0.5f)));

    for (cMeshRipple& ripple : m_ambience->ripples)
        if (ripple.GetMesh())
            ripple.UpdateLongWave();
    m_smoke.Update();
    m_cutscene.Update();
}

// Moves all the ferret's windows as one body: up and down by 2.5 pixels in 0.9 s and turning by
// 0.8 degrees in 2.12 s round one pivot. Hidden windows move too, so that an ear or eyelid is in
// the right place when it is shown.
void cScene2::UpdateFerret(float t)
{
    std::optional<Vec2>* centres = m_ferretCentres;
    const float dy = std::sin(kTwoPi * t / 0.9f) * PixelWidth(2.5f);
    const float angle = degToRad(std::sin(kTwoPi * t / 2.12f) * 0.8f);
    const Vec2 pivot{-0.2879f, -0.3857f};
    for (int i = 0; i < 8; ++i) {
        iGUIComponent* part = m_ferretParts[i];
        if (!part)
            continue;
        // Taken once and kept for later visits. The offset is added to this stored centre and not
        // to the present one, because otherwise the ferret would creep away frame by frame.
        if (!centres[i])
            centres[i] = part->GetCentre();
        part->SetCentre({centres[i]->x, centres[i]->y + dy});
        part->SetRotationAboutPivot(angle, pivot);
    }
}

void cScene2::UpdateSways(float t)
{
    // Start fills m_swaying from this same table, so a window and its row share an index.
    SwayComponents(kSways, m_swaying, t, {.angle = eSwayAngle::kRadiansOfProduct});
}

void cScene2::UpdateWind(float t)
{
    struct sWind {
        int column, row;
        float direction, pixels, wavePeriod, wavePhase, gustPeriod;
    };
    // One row for each wind grid. Column and row name the vertex that moves furthest, direction is
    // in degrees with 0 to the right and 90 upwards, and pixels is the reach at the height of a
    // gust.
    static const sWind winds[8] = {{3, 10, 150, 2, 0.3f, 0.1f, 5.0f},  {6, 6, 40, 2, 0.4f, 0.15f, 2.0f},
                                   {4, 3, 45, 2, 0.25f, 0.0f, 7.0f},   {10, 4, 0, 2, 0.2f, 0.2f, 7.5f},
                                   {7, 3, 130, 2, 0.2f, 0.3f, 4.0f},   {12, 12, 10, 2, 0.25f, 0.5f, 9.0f},
                                   {3, 8, 95, 12, 0.25f, 0.0f, 2.0f},  {4, 8, 105, 30, 0.35f, 0.0f, 2.0f}};
    for (int g = 0; g < 8; ++g) {
        cMesh* mesh = m_ambience->windGrids[g].GetMesh();
        if (!mesh)
            continue;
        const sWind& w = winds[g];
        // The tenth power turns a smooth cycle into short gusts: at the peak the factor is 1, but
        // halfway it is 0.5 to the tenth, about 0.001. A feather with a reach of 2 pixels then
        // moves 0.002, so it rests for most of the period.
        const float gust = std::pow(0.5f * std::sin(kTwoPi * t / w.gustPeriod) + 0.5f, 10.0f) * w.pixels;
        const float wave = 0.5f * std::sin(kTwoPi * t / w.wavePeriod + kTwoPi * w.wavePhase) + 0.5f;
        const float reach = PixelWidth(gust) * wave;
        const float alpha = degToRad(w.direction);
        const Vec2 along{std::cos(alpha), std::sin(alpha)};
        for (int r = 0; r < cMeshGrid16::kSize; ++r)
            for (int c = 0; c < cMeshGrid16::kSize; ++c) {
                const float dr = static_cast<float>(r - w.row);
                const float dc = static_cast<float>(c - w.column);
                // Movement dies away quickly with distance from the chosen vertex. Three rows and
                // four columns off is a distance of 5, which gives 1 - 5 / 22.624 = 0.779, and its
                // tenth power leaves about 0.08 of the full shift.
                const float falloff = std::pow(1.0f - std::sqrt(dr * dr + dc * dc) / 22.624f, 10.0f);
                const plat::Vec3& rest = m_ambience->windGrids[g].GetVertex(r, c);
                const float shift = reach * falloff;
                // Starts from the vertex recorded by Capture and not from the mesh's present one,
                // so shifts do not add up from frame to frame.
                mesh->SetVertex(r, c, rest.x + shift * along.x, rest.y + shift * along.y, rest.z);
            }
    }
}

// --- Events ---

void cScene2::OnBack()
{
    // Both are posted without a check. Each handler closes the view only if its own is open and
    // its item has been found, so at most one of them has an effect.
    PostStep(kCloseKnife, 0.5f);
    PostStep(kCloseNest, 0.5f);
}

void cScene2::OnSharedEvent(int eventId, void*, int)
{
    // Stops the sound that opening the ferret view started. The event is not tied to one view, so
    // closing any close-up stops it.
    if (eventId == EVT_ZOOM_CLOSE)
        cSoundEngine::Instance().StopSfx(112, 0.0f);
    else if (eventId == EVT_BAG_WINDOW_CLOSE)
        PostTutorialCheck();
}

// The target is the step that a plain click on the same place would post, which is why click
// constants are compared here. Returning false says that the pair means nothing here; the net, the
// cage and the seed each work on one target only.
bool cScene2::OnItemUsed(int target, int item)
{
    if (target == kFerretClick && item == kNet)
        CatchFerret(kItemTargetTag);
    else if (target == kCageSpot && item == kBirdCage)
        PlaceCage();
    else if (target == kCageClick && item == kBirdSeed && !GetBit(kBitPhoenixCaught))
        PutSeedInCage();
    else
        return false;
    return true;
}

void cScene2::OnStep(int k, void* data, int param)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    switch (k) {
    case kStopCutscene:
        // Relies on the cutscene steps standing together in the enum from kCutsceneBegin to
        // kCurtainOut. A cutscene step placed outside that range would still fire after the stop.
        for (int step = kCutsceneBegin; step <= kCurtainOut; ++step)
            CancelStep(step);
        FadeComponent(m_cutscene.GetWindow(), -1.0f, 0.0f, 0.1f);
        FadeComponent(Component(kLocation, 3130), -1.0f, 0.0f, 0.1f);
        break;
    case kExitNorthWest:
    case kExitNorthEast:
        // The plant guards both northern exits: until it has withered, a click makes it threaten
        // and the player stays.
        if (GetBit(kBitPlantWithered))
            PostEvent(k == kExitNorthWest ? kToScene15 : kToScene18);
        else
            m_plant->Threaten();
        break;
    case kPlantClick:
        m_plant->UseItem();
        break;
    case kBreathStart:
    case kBreathStop:
        if (iGUIComponent* c = Component(kLocation, 60))
            if (iParticleEmitter* breath = c->AsParticleEmitter())
                k == kBreathStart ? breath->Start() : breath->Stop();
        break;
    case kPhoenixClick:
        PostStep(kComment, 0.0f, -1,
                 const_cast<wchar_t*>(cScene5::WasAskedAboutStar() ? L"so_this_is_the_phoenix" : L"beautiful_bird"));
        break;
    case kTailSwingStart:
        m_bird->SetTailDamping(randomFloat(0.4f, 0.9f));
        // The step's parameter is an int, so the angle travels as the raw bits of a float and is
        // turned back in kTailSwingStep. A numeric cast would lose the fraction that the swing
        // needs.
        PostStep(kTailSwingStep, 0.0f, std::bit_cast<int>(randomFloat(2.0f, 6.0f)));
        break;
    case kTailSwingStep:
        SwingTail(std::bit_cast<float>(param));
        break;
    case kHeadTurned:
        Show(kLocation, 70, false);
        Show(kLocation, 71, true);
        PostStep(kHeadBack, randomFloat(1.0f, 1.2f));
        break;
    case kHeadBack:
        Show(kLocation, 70, true);
        Show(kLocation, 71, false);
        PostStep(kHeadTurned, randomFloat(5.0f, 7.5f));
        break;
    case kOpenNest:
        OpenView(kNestView, 1);
        break;
    case kOpenKnife:
        OpenView(kKnifeView, 2);
        break;
    case kOpenFerret:
        OpenView(kFerretView, 3);
        // Stopped first, so that opening the view again does not lay a second copy of the sound
        // over the first.
        sound.StopSfx(112, 0.0f);
        sound.PlaySfx(112, 1.0f, 0.0f, 0.0f, 0, false);
        PostStep(kEarLoop, 0.5f);
        break;
    case kOpenPaper:
        OpenView(kPaperView, 4);
        break;
    case kKnifeTake:
        ClearMapInterest(2);
        TakePickUp(kKnife, param);
        // Besides hiding the knife, the rows for this bit enable hotlink 4, the spot where the
        // cage can be placed.
        ShowSolved(kBitKnifeTaken);
        break;
    case kEarLoop: {
        const float a = randomFloat(0.1f, 0.2f);
        const float b = randomFloat(0.1f, 0.2f);
        PostStep(kTwitchLeft, a);
        PostStep(kTwitchRight, b);
        // Each ear starts at its own random moment and is stopped 0.4 s after that, which ends the
        // swapping that the twitch step repeats every 0.2 s.
        PostStep(kStopTwitchLeft, a + 0.4f);
        PostStep(kStopTwitchRight, b + 0.4f);
        PostStep(kEarLoop, randomFloat(3.0f, 6.0f));
        break;
    }
    case kFerretClick:
        ShowComment(L"need_net");
        break;
    case kPaperTake:
        TakePaper();
        break;
    case kBlinkLoop:
        PostStep(kEyesShut);
        // About three times in ten the ferret blinks twice. The eyes shut at 0, open at 0.08 s,
        // shut again at 0.18 s and open at 0.26 s.
        if (randomInt(0, 100) > 70)
            PostStep(kEyesShut, 0.18f);
        PostStep(kBlinkLoop, randomFloat(1.0f, 6.0f));
        break;
    case kEyesShut:
        Show(kFerretView, 111, true);
        PostStep(kEyesOpen, 0.08f);
        break;
    case kEyesOpen:
        Show(kFerretView, 111, false);
        break;
    case kBreatheIn:
        FadeComponent(Component(kFerretView, 106), -1.0f, 1.0f, 0.5f);
        // The next step comes 0.05 s after the fade of 0.5 s has ended, so two fades do not
        // overlap and a full breath takes 1.1 s.
        PostStep(kBreatheOut, 0.55f);
        break;
    case kBreatheOut:
        FadeComponent(Component(kFerretView, 106), -1.0f, 0.0f, 0.5f);
        PostStep(kBreatheIn, 0.55f);
        break;
    case kTwitchLeft:
    case kTwitchRight: {
        const bool left = k == kTwitchLeft;
        iGUIComponent* ear = Component(kFerretView, left ? 107 : 108);
        iGUIComponent* twitched = Component(kFerretView, left ? 109 : 110);
        if (ear && twitched) {
            // Swaps the two pictures whichever is showing, so the same step serves for the twitch
            // and for the way back. It relies on exactly one of them being visible.
            const bool shown = ear->IsVisible();
            ear->SetVisible(twitched->IsVisible());
            twitched->SetVisible(shown);
        }
        PostStep(k, 0.2f);
        break;
    }
    case kStopTwitchLeft:
        // Removes the repeat that the last twitch has posted; without it the ear would go on
        // swapping.
        CancelStep(kTwitchLeft);
        break;
    case kStopTwitchRight:
        CancelStep(kTwitchRight);
        break;
    case kHandleTake:
        ClearMapInterest(1);
        TakePickUp(kHandle, param);
        ShowSolved(kBitHandleTaken);
        break;
    // A bare click on the spot does nothing. The cage is placed through OnItemUsed, which receives
    // this same step as its target.
    case kCageSpot:
        break;
    case kCageClick:
        UseCage();
        break;
    case kLidShut:
        ShowCage(kShutCage, false);
        FadeComponent(Component(kLocation, 92), 0.0f, 1.0f, 7.0f / 30.0f, -1, 100);
        // The flash rises in 7/30 s, about 0.233, and its fading is posted for 5/22 s, about
        // 0.227, so it turns round just as it reaches full strength. The cage can be taken from
        // 0.55 s on, while the flash is still dying away.
        PostStep(kFlashFade, 5.0f / 22.0f);
        PostStep(kCageOffered, 0.55f);
        break;
    case kFlashFade:
        FadeComponent(Component(kLocation, 92), 1.0f, 0.0f, 7.0f / 9.0f, -1, 100);
        break;
    case kSeedVanish:
        FadeComponent(Component(kLocation, 91), -1.0f, 0.0f, 0.3f);
        break;
    case kCageOffered:
        // StartFromRecord posts this step on every visit after the catch, so a cage that has
        // already been collected must not become clickable again.
        if (!IsItemFound(kCagedPhoenix))
            if (iGUIComponent* cage = Component(kLocation, kCagedPhoenix)) {
                cage->SetEnabled(true);
                SparkleOnComponent(kLocation, kCagedPhoenix, 228, 537);
                cage->SetHoverEvent(EVT_CURSOR_HAND);
            }
        break;
    case kCloseKnife:
        if (IsViewOpen(kKnifeView) && IsItemFound(kKnife))
            CloseCloseUp();
        break;
    case kCloseNest:
        if (IsViewOpen(kNestView) && IsItemFound(kHandle))
            CloseCloseUp();
        break;
    case kComment:
        if (data)
            ShowComment(static_cast<const wchar_t*>(data));
        else
            ReportMissingData(__LINE__);
        break;
    case kFigure1:
    case kFigure2: {
        // The step may arrive without the clicked window; the figure is then looked up by its id.
        iGUIComponent* figure =
            data ? static_cast<iGUIComponent*>(data) : Component(kLocation, k == kFigure1 ? 3145 : 3146);
        PostCollectibleFound(figure, k == kFigure1 ? FindTexture(L"data/Scene2/zodod_1_full.png") : nullptr,
                             k == kFigure1 ? 8 : 24);
        break;
    }
    case kDialogue:
        Intro().Play(param, static_cast<const wchar_t*>(data), kMelody);
        break;
    case kCutsceneBegin:
        PostStep(kCurtainIn);
        PostStep(kCutsceneIn, 1.0f);
        break;
    case kCutsceneIn:
        FadeComponent(m_cutscene.GetWindow(), -1.0f, 1.0f, 0.9f);
        m_cutscene.Play();
        // Fades out before the last frame. For a video of 10 s this step comes after 9 s, the fade
        // ends at 9.4 and the curtain lifts from 9.9 to 10.6. The limit at 0 covers a video
        // shorter than a second or one with no duration.
        PostStep(kCutsceneOut, std::max(0.0f, VideoDuration(m_cutscene.GetPlayer()) - 1.0f));
        break;
    case kCutsceneOut:
        FadeComponent(m_cutscene.GetWindow(), -1.0f, 0.0f, 0.4f);
        PostStep(kCurtainOut, 0.9f);
        break;
    case kCurtainIn:
        FadeComponent(Component(kLocation, 3130), -1.0f, 1.0f, 0.4f);
        break;
    case kCurtainOut:
        FadeComponent(Component(kLocation, 3130), -1.0f, 0.0f, 0.7f);
        break;
    case kHidePicture:
        // Back (faded in) at 5 s from the visit's start.
        Intro().HideHudPictureFor(4.5f);
        break;
    default:
        break;
    }
}

// The interest number marks the view on the map and is cleared when its item is taken: 1 nest, 2
// knife, 3 ferret, 4 paper. The number passed here must match the one in the matching
// ClearMapInterest call.
void cScene2::OpenView(int k, int interest)
{
    OpenCloseUp(k);
    SetMapInterest(interest);
}

void cScene2::SwingTail(float degrees)
{
    // The value comes from raw bits, so it is tested before it reaches the transform. Leaving here
    // posts no further step.
    if (!std::isfinite(degrees))
        return;
    if (iGUIComponent* tail = Component(kLocation, 69))
        if (cGUITransform* t = tail->GetTransform())
            t->RotateAboutPivot(pixelToWorld(132, 344), tail->GetRotation(), degToRad(degrees), 0.2f, -1, 113, 0.0f);
    // Each swing goes the other way and is smaller. From 4 degrees with a damping of 0.5 the tail
    // goes to 4, -2, 1, -0.5, 0.25 and -0.125; the next, 0.0625, is below 0.1, so a new pause of 3
    // to 5 s begins. A damping of 1 or more would never settle.
    const float next = -degrees * m_bird->GetTailDamping();
    if (std::fabs(next) > 0.1f)
        PostStep(kTailSwingStep, 0.2f, std::bit_cast<int>(next));
    else
        PostStep(kTailSwingStart, randomFloat(3.0f, 5.0f));
}

// Used for the net on the ferret, not for a click. The net is consumed before the ferret is taken,
// so the hand is free, and the view stays open for 0.4 s to show the result. The ear loop would
// renew itself without end, so it is cancelled here.
void cScene2::CatchFerret(int param)
{
    ClearMapInterest(3);
    ConsumeHeldItem();
    TakePickUp(kFerret, param);
    ShowSolved(kBitFerretCaught);
    PostEvent(EVT_ZOOM_CLOSE, 0.4f);
    cSoundEngine::Instance().StopSfx(112, 0.0f);
    CancelStep(kEarLoop);
}



// The recipe part goes to the bag through its own event and is not an item, so there is no
// TakePickUp here. Solving the bit is also what makes the tutorial step ready.
void cScene2::TakePaper()
{
    SolveStep(kBitPaperTaken);
    PostEvent(EVT_RECIPE_PART_FOUND, 0.0f, -1, Key(L"data/Bag/weed_killer_part_0.png"));
    ClearMapInterest(4);
    PostEvent(EVT_ZOOM_CLOSE, 0.2f);
}

void cScene2::PlaceCage()
{
    RestartSound(207);
    ConsumeHeldItem();
    // The bit is set before the windows change, so that the hints, and the cage on a later visit,
    // follow from the record.
    SetBit(kBitCagePlaced);
    ShowCagePlaced(false);
    m_bird->RefreshPerched();
}

void cScene2::UseCage()
{
    // The same link serves two stages. Before the catch a click only brings a remark about the
    // seed; afterwards it collects the cage with the bird.
    if (!GetBit(kBitPhoenixCaught)) {
        m_bird->ShowSeedComment();
        return;
    }
    iGUIComponent* cage = Component(kLocation, kCagedPhoenix);
    CollectItem(cage, cage ? cage->GetEventTag() : -1);
    // Taken once: the empty spot gives nothing more.
    ShowCageTaken();
    ClearMapInterest(0);
}

void cScene2::PutSeedInCage()
{
    RestartSound(208);
    ConsumeHeldItem();
    SetBit(kBitSeedInCage);
    // The cage takes no clicks or items while the bird comes down, so seed cannot be put in twice.
    // kCageOffered enables it again after the lid has shut.
    Enable(kLocation, kCagedPhoenix, false);
    FadeComponent(Component(kLocation, 91), 0.0f, 1.0f, 0.5f);
    m_bird->Schedule(1, 0.3f);
}

// --- What a solved step leaves behind, at once or from the record ---





void cScene2::ShowCagePlaced(bool instant)
{
    // Shared by the moment of placing, with fades, and by a later visit, at once. The spot gives
    // way to the cage link, so the next item is used on the cage itself.
    Enable(kLocation, 4, false);
    Enable(kLocation, kCagedPhoenix, true);
    SparkleOnComponent(kLocation, kCagedPhoenix, 228, 618);
    ShowCage(kOpenCage, instant);
}

void cScene2::ShowCageTaken()
{
    Enable(kLocation, kCagedPhoenix, false);
    // Instant, so that any fade still running on the cage windows is stopped. The bird and the
    // seed are not in ShowCage's list and have to be hidden separately.
    ShowCage(kNoCage, true);
    Show(kLocation, 87, false);
    Show(kLocation, 91, false);
}

void cScene2::SetHintTable()
{
    auto found = [this](int item) { return IsItemFound(item); };
    auto bit = [this](int b) { return GetBit(b); };
    // The cage and the seed hints also say what is missing.
    auto cageSpot = [this] {
        // This reply has a side effect: it speaks as well as points, so it is given as a function
        // that runs when the hint is asked for, not as a fixed reply.
        ShowComment(L"need_cage");
        const Vec2 a = pixelToWorld(150, 272);
        const Vec2 b = pixelToWorld(284, 607);
        return sHintReply::FromTo(a.x, a.y, b.x, b.y);
    };
    auto seedSpot = [this] {
        m_bird->ShowSeedComment();
        return sHintReply::Pixel(230, 562);
    };
    using R = sHintReply;
    // The rows run from one goal to the next and the location ends with a row without a condition,
    // the answer when nothing else applies. The conditions copy the small helpers by value because
    // they are kept after this function has returned. The points repeat the sparkle positions or
    // lie close to them, so moving a hotspot means changing its hint too.
    SetHints({
        {kLocation, [=] { return !bit(kBitFerretCaught) && found(kNet); }, R::World(-0.3075f, -0.1f)},
        {kLocation, [=] { return !bit(kBitKnifeTaken); }, R::Pixel(169, 568)},
        {kLocation, [=] { return !bit(kBitPaperTaken); }, R::Pixel(818, 563)},
        {kLocation, [=] { return !bit(kBitCagePlaced) && found(kBirdCage); }, {}, cageSpot},
        {kLocation, [=] { return !bit(kBitSeedInCage) && found(kBirdSeed) && bit(kBitCagePlaced); }, {}, seedSpot},
        {kLocation, [=] { return bit(kBitPhoenixCaught) && !found(kCagedPhoenix); }, R::Pixel(228, 537)},
        {kLocation, [=] { return !bit(kBitHandleTaken) && found(kCagedPhoenix); }, R::Pixel(151, 336)},
        {kLocation, [=] { return !bit(kBitPlantWithered) && found(kWeedKiller); }, R::Pixel(582, 457)},
        {kLocation, nullptr, R::None()},
        {kFerretView, [=] { return found(kNet) && !bit(kBitFerretCaught); }, R::Pixel(451, 371)},
        {kKnifeView, [=] { return !bit(kBitKnifeTaken); }, R::World(-0.0398f, 0.0714f)},
        {kNestView, [=] { return !bit(kBitHandleTaken); }, R::Pixel(430, 402)},
        {kPaperView, [=] { return !bit(kBitPaperTaken); }, R::Pixel(326, 294)},
    });
}
