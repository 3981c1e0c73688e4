/*
 * Runs a scene built around an egg in a nest, which hatches, is fed and flies away. Init builds
 * the windows, Start rebuilds the picture from used items and saved bits, and Update drives the
 * endless motion from the scene clock. The story moves through delayed steps: OnItemUsed starts
 * LayScarf or Feed, these post steps, and OnStep turns each step into the next call. Closing the
 * close-up after feeding starts the departure. A visit can end partway, so whatever an event
 * changes must agree with the branch in Start that restores it.
 */
#include "game/scenes/scene20/cScene20.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenes/scene27/cScene27.h"
#include "game/scenes/scene32/cScene32.h"
#include "game/scenekit/sRenderStates.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

using S = cScene20;

namespace {

constexpr int kLocation = S::kLocation;
constexpr int kCloseUp = S::kCloseUp;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kLinear = kPictureLinear;
constexpr int kHidden = kPictureHidden;

// Sounds.
constexpr int kScarfSound = 393;
constexpr int kRefuseSound = 394;
constexpr int kEatSound = 395;
constexpr int kGryphonSound = 396;

// Location windows.
constexpr int kShield = 4;
constexpr int kSheen = 5;
// Base of four consecutive ids, 6 to 9. The lightning steps carry an index from 0 to 3 and add it
// to this.
constexpr int kFirstLightning = 6;
constexpr int kNest = 1;
constexpr int kCabin = 0;
constexpr int kWayOn = 2;
constexpr int kFarKey = 124;
constexpr int kBabyBody = 125;
constexpr int kBabyEyelids = 126;
constexpr int kBabyWingL = 127;
constexpr int kBabyWingR = 128;
constexpr int kAdultEyelids = 130;
constexpr int kAdultWingL = 131;
constexpr int kAdultWingR = 132;
constexpr int kEgg = 133;
constexpr int kEggScarf = 134;
constexpr int kAura = 135;
constexpr int kAuraCarrier = 136;
constexpr int kGear = 137;
constexpr int kFlight = 138;
constexpr int kCabinLight = 142;

// Close-up windows.
constexpr int kEggSpot = 1166;
constexpr int kBabySpot = 1167;
constexpr int kBeakOpen = 1168;
constexpr int kEyelids = 1172;
constexpr int kScarfMesh = 1175;
constexpr int kWingL = 1177;
constexpr int kWingR = 1178;
constexpr int kWormShadow = 1179;
constexpr int kWorm = 1180;
constexpr int kBeakMask = 1181;
constexpr int kCloseUpScarf = 1183;
// Base of the crack windows 1185 to 1188; the kCrack step adds its index, so the ids must stay
// consecutive.
constexpr int kFirstCrack = 1185;

// The egg, its scarf and the four cracks. The egg mask, 1182, is not listed and so stays in place
// after hatching.
constexpr int kEggList[] = {1183, 1184, 1185, 1186, 1187, 1188};
// What hatching reveals. The open beak (1168), the worm and its shadow are left out, because they
// appear only for moments during idling or feeding.
constexpr int kBabyList[] = {1169, 1170, 1171, 1172, 1173, 1174, 1175, 1176, 1177, 1178, 1181};
// The pieces that tilt with the head; they share the pivot below.
constexpr int kHeadList[] = {1168, 1172, 1173, 1181};
constexpr int kBabyInNest[] = {125, 126, 127, 128};
constexpr int kAdult[] = {129, 130, 131, 132};

// Scene pixels. Tilting and straightening must use the same pivot, or the head would not return to
// its place.
constexpr int kHeadPivotX = 470;
constexpr int kHeadPivotY = 310;

// Flat x, y pairs, so the point count is half the array size: 14 numbers make 7 points.
const float kNestPolygon[] = {828, 484, 823, 363, 905, 328, 979, 325, 1036, 390, 1019, 471, 914, 504};
const float kWayOnPolygon[] = {820, 559, 824, 356, 910, 314, 954, 313, 1021, 225, 1024, 164,
                               895, 38,  593, 72,  585, 220, 647, 394, 690, 489};

// The tree's segments: window, parent, anchor and end in scene pixels.
constexpr Ragdoll::sJoint kTreeJoints[10] = {
    {18, -1, 1083, 265, 966, 250}, {18, -1, 1083, 265, 992, 232}, {18, -1, 1083, 265, 904, 123},
    {12, 0, 966, 250, 831, 265},   {13, 1, 992, 232, 964, 181},   {13, 1, 992, 232, 996, 128},
    {14, 2, 903, 123, 800, 123},   {15, 5, 996, 130, 800, 130},   {16, 4, 964, 180, 800, 180},
    {17, 3, 829, 265, 800, 265},
};

// x and y place the picture, while centreX and centreY give the origin of its ripple. A row's
// index is also its slot in m_ripples.
struct sRibbon {
    int id;
    const wchar_t* file;
    int x, y;
    int centreX, centreY;
};
constexpr sRibbon kRibbons[4] = {
    {14, L"tree_ribbon_0.png", 710, 103, 781, 103},
    {15, L"tree_ribbon_1.png", 809, 111, 1007, 190},
    {16, L"tree_ribbon_2.png", 777, 173, 678, 208},
    {17, L"tree_ribbon_3.png", 644, 257, 777, 257},
};

// One swing of 0.6 shared by all nine plants; their rows differ in the other numbers.
constexpr float kPlantDegrees = 2.0f * 0.3f;
constexpr sSwayRow kPlants[9] = {
    {S::kLocation, 146, -14, 900, 4.0f, 0.6f, kPlantDegrees}, {S::kLocation, 148, 229, 900, 3.0f, 0.1f, kPlantDegrees},
    {S::kLocation, 150, 149, 656, 4.1f, 0.2f, kPlantDegrees}, {S::kLocation, 152, 229, 744, 3.2f, 0.3f, kPlantDegrees},
    {S::kLocation, 154, 630, 745, 3.3f, 0.5f, kPlantDegrees}, {S::kLocation, 156, -71, 780, 3.4f, 0.7f, kPlantDegrees},
    {S::kLocation, 158, 171, 533, 3.8f, 0.8f, kPlantDegrees}, {S::kLocation, 159, 484, 476, 3.6f, 0.0f, kPlantDegrees},
    {S::kLocation, 160, 913, 540, 3.5f, 0.9f, kPlantDegrees},
};

// The dialogue number also serves as the id of the voice sound and of the video window. The bit
// records that the line has been started.
struct sTalkingHead {
    int dialogue;
    const wchar_t* voice;
    const wchar_t* video;
    const wchar_t* texture;
    int bit;
};
constexpr sTalkingHead kTalkingHeads[3] = {
    {S::kIntroDialogue, L"av_158.ogg", L"data/Scene20/av_158.ogv", L"av_158", S::kBitIntro},
    // The grown gryphon speaks with the magic tree's video of scene 14.
    {S::kGrownDialogue, L"av_161.ogg", L"data/Scene14/av_110_112.ogv", L"av_161", S::kBitGrownSaid},
    {S::kEggDialogue, L"av_163.ogg", L"data/Scene20/av_163.ogv", L"av_163", S::kBitEggSaid},
};

constexpr sPickUp kPickUps[] = {
    {S::kKey, kCloseUp, S::kKey, -1, true},
};

// Gives the size of the texture, not the window's current size, so the result stays the same after
// the window is enlarged. A missing or non-window component gives a zero size.
Vec2 TextureSize(iGUIComponent* c)
{
    cWindow* w = c ? c->AsWindow() : nullptr;
    return w ? textureWorldSize(w->GetTexture()) : Vec2{};
}

// Imitates endless scrolling with one very long tween. The sky's 6000 spread over 1000000 is a
// rate of 0.006, the mist's 4000 a rate of 0.004. The wrapped render states let the picture repeat
// once the offset passes its edge.
void ScrollForever(cWindow* w, float du)
{
    if (!w)
        return;
    ApplyRenderStates(*w, kRenderLaidOverWrapped);
    if (cGUITransform* t = w->GetTransform())
        t->ScrollTexture({du, 0.0f}, 1000000.0f, -1, -1, 0.0f);
}

} // namespace

// --- The tree ---

void cScene20::Tree::Animate(float t)
{
    // One swing takes 3 s. The branches follow the same sine shifted by 72 degrees either way, so
    // they do not move in unison with the trunk.
    const float w = 2.0f * kPi * t / 3.0f;
    const float e = 0.01f * std::sin(w);
    const float f = 0.01f * std::sin(w - 2.0f * kPi / 5.0f);
    const float g = 0.01f * std::sin(w + 2.0f * kPi / 5.0f);
    // The last four entries are the ribbons, each turned by -3 times the summed angles of the
    // segments it hangs from. Joint 9 hangs from 3, and 3 from 0, hence e + f. At t = 0.75 e is
    // 0.01 and f about 0.0031, so that ribbon gets about -0.039. Changing a parent in kTreeJoints
    // means changing its entry here.
    m_angles = {e, e, e, f, g, g, -3.0f * e, -3.0f * (e + g), -3.0f * (e + g), -3.0f * (e + f)};
    // Bounded by both the segment count and the table, and segments without a window are skipped,
    // so the call is harmless before the joints are bound.
    for (int i = 0; i < GetSegmentCount() && i < static_cast<int>(m_angles.size()); ++i)
        if (GetSegment(i).GetWindow())
            GetSegment(i).SetAngle(m_angles[static_cast<size_t>(i)]);
    ResetTint();
}

// --- Floats through an event's param ---

int cScene20::FloatToParam(float value)
{
    // A step's param is an int, so the float travels as its raw bits. A plain conversion would
    // turn the 0.2 s fade into 0.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<int>(bits);
}

// Exact inverse of FloatToParam, meant only for values made by it: an ordinary integer such as 1
// would come out as a tiny fraction, not 1.0.
float cScene20::ParamToFloat(int param)
{
    const auto bits = static_cast<std::uint32_t>(param);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// --- Construction ---

cScene20::cScene20() : cHandBuiltScene(20, L"data/Scene20/")
{
    OwnCallbacks(&m_tree);
    for (cVideo& video : m_videos)
        OwnVideo(&video);
    SetFootstepSurface(7);
    SetPickUps(kPickUps);
    SetHintRows();
    // Both refer to objects built for a single visit, the ripples and the scarf's mesh, so they
    // must not carry over into the next one.
    ResetOnRelease(m_ripples);
    ResetOnRelease(m_scarfGrid);
    // The dust sets and the tree outlive the visit; only what they hold of it goes.
    for (cFloatingParticleArray& set : m_dust)
        EndOnRelease(set, &cFloatingParticleArray::Allocate, eVisitEnd::kFirst, 0);
    EndOnRelease(m_tree, &Ragdoll::ForgetWindows, eVisitEnd::kAfterGroups);
}

cScene20::~cScene20() = default;

// --- Helpers ---

void cScene20::Fade(int k, int id, float from, float to, float seconds, int easing)
{
    FadeComponent(Component(k, id), from, to, seconds, -1, easing);
}

// Starts from the window's present alpha, so a fade that interrupts another goes on without a
// jump. Fade, by contrast, forces its starting value.
void cScene20::FadeTo(int k, int id, float to, float seconds)
{
    if (iGUIComponent* c = Component(k, id))
        FadeComponent(c, c->GetAlpha(), to, seconds);
}

// Takes degrees and a pivot in scene pixels and converts both for the transform. A missing window
// is ignored.
void cScene20::Rotate(int k, int id, float fromDegrees, float toDegrees, float seconds, int px, int py, int easing)
{
    if (cGUITransform* t = TransformOf(Component(k, id)))
        t->RotateAboutPivot(pixelToWorld(px, py), degToRad(fromDegrees), degToRad(toDegrees), seconds, -1, easing,
                            0.0f);
}

void cScene20::ShowList(const int* ids, int count, bool on)
{
    for (int i = 0; i < count; ++i)
        Show(kCloseUp, ids[i], on);
}

// --- Init ---

void cScene20::Init()
{
    // The numbers double as file names: 393 loads 393.ogg, and so on up to 396. The sound
    // constants must therefore stay consecutive.
    for (int id = kScarfSound; id <= kGryphonSound; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    GetTextures().Load(L"data/Common/dust_particle.png", plat::PixelFormat::A8R8G8B8, nullptr);
    LoadSceneTexture(L"zodod_2_f.png");
    LoadSceneTexture(L"anim_gear.png", L"anim_gear.xml");
    LoadSceneTexture(L"anim_gryphon_flight.png", L"anim_gryphon_flight.xml");
    // State of the previous visit is dropped before anything is built. A stale m_departing would
    // keep CloseUpClosed from starting the departure.
    m_ripples.fill(nullptr);
    m_departing = false;
    m_scarfGrid = cMeshGrid16();

    // The group has to exist first, because SetUpDust stores its id. SetUpDust in turn precedes
    // BuildLocation, which launches the particles.
    AddSceneGroup(kLocation);
    SetUpDust();
    BuildLocation();
    AddHotlinkRegion(kLocation, kNest, kNestPolygon, static_cast<int>(std::size(kNestPolygon) / 2),
                     {GetPrivateEvent(kOpenNest), EVT_CURSOR_ZOOM, true});
    SparkleOnComponent(kLocation, kNest, 907, 390);
    BuildCloseUp();
    BuildHotlinks();
    BuildDialogues();
}

// Refills three particle sets that outlive the visit. The first has a count of zero and is not
// launched; the other two differ in size and speed. All particles share a fixed starting x of
// 1200.
void cScene20::SetUpDust()
{
    struct sDust {
        int count, yMax;
        float scaleMin, scaleMax, timeMin, timeMax;
    };
    constexpr sDust kDust[3] = {{0, 0, 0, 0, 0, 0}, {20, 650, 0.03f, 0.05f, 20, 30}, {40, 550, 0.013f, 0.028f, 70, 130}};
    // A member rather than a local, since the sets are given its address and go on using it after
    // this method returns.
    m_dustIds = {GetGroupId(kLocation), 165, 0, 180.0f};
    for (int i = 0; i < 3; ++i) {
        cFloatingParticleArray& set = m_dust[i];
        const sDust& d = kDust[i];
        set.Allocate(0); // the previous visit's particles go first
        set.SetIdRecord(&m_dustIds);
        set.SetXRange(1200, 1200);
        set.SetYRange(0, d.yMax);
        set.SetScaleRange(d.scaleMin, d.scaleMax);
        set.SetDurationRange(d.timeMin, d.timeMax);
        set.SetAlpha(0.2f);
        set.SetColour(255, 255, 255);
        set.SetWobble(0.1f);
        set.SetTexturePath(L"data/Common/dust_particle.png");
        // Comes last, when the ranges, colour and texture for this visit are already in place.
        set.Allocate(d.count);
    }
}

// Adds the windows from the sky through the tree and the nest to the plants. A new picture belongs
// at its depth in this sequence, not simply at the end.
void cScene20::BuildLocation()
{
    cGUIManager* gui = cGUIManager::Instance();
    const int group = GetGroupId(kLocation);

    if (cWindow* sky = AddPicture(kLocation, {3, L"sky.jpg", 40, -2, kLinear})) {
        sky->SetSize(pixelSizeToWorld(1270, 430));
        ScrollForever(sky, 6000.0f);
    }
    AddPicture(kLocation, {kShield, L"energy_shield.png", 492, 179, kLinear});
    if (cWindow* sheen = AddPicture(kLocation, {kSheen, L"energy_shield_sheen.png", 569, 196, kLinear}))
        sheen->SetSize(TextureSize(sheen) * 2.0f);
    constexpr sPicture lightning[4] = {
        {6, L"energy_shield_lightning_0.png", 526, 254, kPictureClear},
        {7, L"energy_shield_lightning_1.png", 651, 300, kPictureClear},
        {8, L"energy_shield_lightning_2.png", 622, 200, kPictureClear},
        {9, L"energy_shield_lightning_3.png", 758, 229, kPictureClear},
    };
    AddPictures(kLocation, lightning);
    AddPicture(kLocation, {10, L"bg.png", 45, 67});
    if (cWindow* mist = AddPicture(kLocation, {11, L"mist.png", 19, 333, kLinear})) {
        mist->SetSize(pixelSizeToWorld(1080, 446));
        ScrollForever(mist, 4000.0f);
    }
    constexpr sPicture tree[3] = {
        {18, L"tree_trunk.png", 512, -99},
        {12, L"tree_branch_0.png", 604, 167},
        {13, L"tree_branch_1.png", 737, 42},
    };
    AddPictures(kLocation, tree);
    for (size_t r = 0; r < std::size(kRibbons); ++r) {
        const sRibbon& ribbon = kRibbons[r];
        cMesh* mesh = AddMeshPicture(kLocation, ribbon.id, ribbon.file, static_cast<float>(ribbon.x),
                                     static_cast<float>(ribbon.y), 32);
        m_ripples[r] = &MakeForVisit<cMeshRipple>();
        if (mesh) {
            // The table holds scene pixels, while the ripple works in world units.
            const Vec2 centre = pixelToWorld(ribbon.centreX, ribbon.centreY);
            m_ripples[r]->Init(mesh, centre.x, centre.y, 2048.0f, 7.0f, 0.02f, 1.0f, 1);
        }
    }
    // The joints name windows 12 to 18, so the trunk, branches and ribbons must all have been
    // added before this.
    m_tree.Rebuild(group, 10, 19, -1, nullptr, 0);
    m_tree.BindJoints(kTreeJoints, 10);

    constexpr sPicture scene[] = {
        {120, L"fg_0.png", -128, 0},
        {121, L"fg_1.png", 896, 0},
        {122, L"fg_2.png", -128, 512},
        {123, L"fg_3.jpg", 896, 512},
        {161, L"zodod_0.png", 150, 132, kPictureHotspot, 0, S::kFigure10, -1, 151, 146, 177, 186},
        {162, L"zodod_1.png", 936, 474, kPictureHotspot, 0, S::kFigure11, -1, 940, 491, 963, 525},
        {163, L"zodod_2_f.png", 565, 522, kHidden},
        {164, L"zodod_2_h.png", 565, 522, kPictureHotspot, 0, S::kFigure1, -1, 578, 530, 613, 571},
    };
    AddPictures(kLocation, scene);
    // Four times the texture size, the same factor UpdateAura uses for its base size; the two must
    // agree.
    if (cWindow* aura = AddPicture(kLocation, {kAura, L"gryphon_aura.png", 770, 244, kLinear}))
        aura->SetSize(TextureSize(aura) * 4.0f);
    // An empty, invisible window that serves only as a fade value. Events fade its alpha, and
    // UpdateAura multiplies that into the aura, so the slow fade and the quick pulse do not
    // overwrite each other. Alpha starts at zero, which keeps the aura unseen until the departure.
    if (cWindow* carrier = gui ? gui->AddWindow(group) : nullptr) {
        carrier->Init(0, kAuraCarrier, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
        carrier->SetAlpha(0.0f);
    }
    // Both forms of the bird are created hidden. Hatch and Start reveal the young one, Depart and
    // Start the grown one, so no windows have to be built in the middle of a visit.
    constexpr sPicture gryphons[] = {
        {kFarKey, L"key.png", 850, 373},
        {kBabyWingR, L"gryphon_baby_wing_R.png", 907, 361, kLinear | kHidden},
        {kBabyWingL, L"gryphon_baby_wing_L.png", 871, 362, kLinear | kHidden},
        {kBabyBody, L"gryphon_baby_body.png", 838, 348, kHidden},
        {kBabyEyelids, L"gryphon_baby_eyelids.png", 889, 358, kHidden},
        {kAdultWingR, L"gryphon_adult_wing_R.png", 904, 291, kLinear | kHidden},
        {129, L"gryphon_adult_body.png", 834, 301, kHidden},
        {kAdultEyelids, L"gryphon_adult_eyelids.png", 893, 335, kHidden},
        {kAdultWingL, L"gryphon_adult_wing_L.png", 788, 286, kLinear | kHidden},
        {kEgg, L"gryphon_egg.png", 877, 370},
        {kEggScarf, L"gryphon_egg_scarf.png", 875, 370, kHidden},
    };
    AddPictures(kLocation, gryphons);
    // Built stopped; Start sets it looping only once all three gear parts have been used.
    if (cAnimatedWindowUV2* gear = gui ? gui->AddAnimatedWindowUV2(group) : nullptr) {
        gear->Init(0, kGear, FindTexture(L"data/Scene20/anim_gear.png"), pixelToWorld(-128, 0), 0.5f, 0);
        gear->SetId(kGear);
        gear->SetLoop(false);
        gear->Stop();
    }
    constexpr sPicture cabinAndPlants[] = {
        {139, L"cabin.png", 137, 235, kLinear},
        {140, L"cabin_door_locked.png", 273, 264, kLinear},
        {141, L"cabin_door_unlocked.png", 275, 265, kLinear},
        {143, L"cabin_mask.png", 115, 333},
        {kCabinLight, L"cabin_light.png", -188, 30, kLinear},
        {144, L"plant_0.png", 232, 675, kLinear},
        {145, L"plant_0_mask.png", 231, 713},
        {146, L"plant_1.png", -43, 665, kLinear},
        {147, L"plant_1_mask.png", -49, 687},
        {148, L"plant_2.png", 195, 680, kLinear},
        {149, L"plant_2_mask.png", 205, 723},
        {150, L"plant_3.png", 113, 573, kLinear},
        {151, L"plant_3_mask.png", 115, 586},
        {152, L"plant_4.png", 148, 580, kLinear},
        {153, L"plant_4_mask.png", 146, 608},
        {154, L"plant_5.png", 601, 604, kLinear},
        {155, L"plant_5_mask.png", 599, 631},
        {156, L"plant_6.png", -112, 633, kLinear},
        {157, L"plant_6_mask.png", -111, 672},
        {158, L"plant_7.png", 105, 407, kLinear},
        {159, L"plant_8.png", 449, 375, kLinear},
        {160, L"plant_9.png", 844, 436, kLinear},
    };
    AddPictures(kLocation, cabinAndPlants);
    SpawnAndLaunch(m_dust[1]);
    SpawnAndLaunch(m_dust[2]);
    // Waits stopped and hidden until FlyAway plays it. The 4.5 matches the duration FlyAway
    // assumes when this window is missing.
    if (cAnimatedWindowUV2* flight = gui ? gui->AddAnimatedWindowUV2(group) : nullptr) {
        flight->Init(0, kFlight, FindTexture(L"data/Scene20/anim_gryphon_flight.png"), pixelToWorld(-128, 0), 4.5f, 0);
        flight->SetId(kFlight);
        flight->SetLoop(false);
        flight->Stop();
        flight->SetVisible(false);
    }
}

void cScene20::BuildCloseUp()
{
    AddSceneGroup(kCloseUp);
    if (cWindow* back = AddPicture(kCloseUp, {1189, L"zn_bg.jpg", 137, -50, kLinear})) {
        back->SetSize(pixelSizeToWorld(751, 751));
        setWindowSourceRect(back, 0, 0, 751, 580);
    }
    GetTextures().Load(L"data/Inventory/statue_key1_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cWindow* key = AddPicture(kCloseUp, {kKey, L"zn_key.png", 0, 0})) {
        key->SetPosition({-0.4593f, 0.1737f});
        key->SetHitRect({-0.3736f, 0.1346f, -0.1722f, -0.1421f}, false);
        key->SetHoverEvent(EVT_CURSOR_HAND);
        key->SetClickEvent(GetPrivateEvent(kKeyClick));
        SparkleOnComponent(kCloseUp, kKey, 332, 372);
    }
    // The cracks are created clear rather than hidden because the kCrack step only raises their
    // alpha and does not call Show. The scarf is hidden, as LayScarf shows it outright.
    constexpr sPicture egg[] = {
        {1184, L"zn_gryphon_egg.png", 405, 262},
        {1185, L"zn_gryphon_egg_crack_0.png", 409, 286, kPictureClear},
        {1186, L"zn_gryphon_egg_crack_1.png", 404, 240, kPictureClear},
        {1187, L"zn_gryphon_egg_crack_2.png", 401, 245, kPictureClear},
        {1188, L"zn_gryphon_egg_crack_3.png", 394, 229, kPictureClear},
        {kCloseUpScarf, L"zn_gryphon_egg_scarf.png", 301, 148, kHidden},
        {1182, L"zn_gryphon_egg_mask.png", 73, 192},
    };
    AddPictures(kCloseUp, egg);
    AddHotlinkWorldRect(kCloseUp, kEggSpot, -0.1857f, 0.2443f, 0.2624f, -0.2308f,
                        {GetPrivateEvent(kEggClick), EVT_CURSOR_GEARS, true});
    SparkleOnComponent(kCloseUp, kEggSpot, 531, 378);
    AddHotlinkPixelRect(kCloseUp, kBabySpot, kBabyRect[0], kBabyRect[1], kBabyRect[2], kBabyRect[3],
                        {GetPrivateEvent(kBabyClick), EVT_CURSOR_GEARS, true});
    // Egg spot and baby spot are alternatives: Hatch and ShowHatched turn one off as they turn the
    // other on.
    Enable(kCloseUp, kBabySpot, false);
    constexpr sPicture baby[] = {
        {1176, L"zn_gryphon_baby_scarf_1.png", 259, 241, kHidden},
        {1171, L"zn_gryphon_baby_eggshell_1.png", 155, 297, kHidden},
        {kWingR, L"zn_gryphon_baby_wing_R.png", 452, 301, kLinear | kHidden},
        {kWingL, L"zn_gryphon_baby_wing_L.png", 334, 292, kLinear | kHidden},
        {1169, L"zn_gryphon_baby_body.png", 346, 277, kHidden},
        {1173, L"zn_gryphon_baby_head.png", 339, 177, kLinear | kHidden},
        {kBeakOpen, L"zn_gryphon_baby_beak_open.png", 440, 298, kLinear | kHidden},
        {kEyelids, L"zn_gryphon_baby_eyelids.png", 406, 267, kLinear | kHidden},
        {1170, L"zn_gryphon_baby_eggshell_0.png", 289, 273, kHidden},
        {1174, L"zn_gryphon_baby_mask.png", 239, 351, kHidden},
    };
    AddPictures(kCloseUp, baby);
    // The right wing rests at 30 degrees, not zero. kWingTwitch and Settle start their turns from
    // 30, so the three places must change together.
    if (iGUIComponent* wing = Component(kCloseUp, kWingR))
        wing->SetRotationAboutPivot(degToRad(30.0f), pixelToWorld(515, 346));
    // The grid records the undisturbed vertices here, and UpdateScarfWave offsets them on each
    // update. Hiding the mesh afterwards does not affect what was captured.
    if (cMesh* scarf = AddMeshPicture(kCloseUp, kScarfMesh, L"zn_gryphon_baby_scarf_0.png", 190, 421, 16)) {
        m_scarfGrid.Capture(scarf);
        scarf->SetVisible(false);
    }
    // Worm and shadow start clear because Feed brings them in by alpha alone. The beak mask is
    // hidden and switched with Show.
    constexpr sPicture worm[] = {
        {kWormShadow, L"zn_gryphon_baby_worm_shadow.png", 441, 285, kLinear | kPictureClear},
        {kWorm, L"zn_gryphon_baby_worm.png", 439, 317, kLinear | kPictureClear},
        {kBeakMask, L"zn_gryphon_baby_beak_mask.png", 439, 306, kHidden},
    };
    AddPictures(kCloseUp, worm);
    PostPopupFrame(kCloseUp, 782, 608, 512, 324);
}

void cScene20::BuildHotlinks()
{
    AddHotlinkPixelRect(kLocation, kCabin, 134, 221, 407, 520, {107673, EVT_CURSOR_NORTH});
    SparkleOnComponent(kLocation, kCabin, 308, 404);
    AddHotlinkRegion(kLocation, kWayOn, kWayOnPolygon, static_cast<int>(std::size(kWayOnPolygon) / 2),
                     {GotoSceneEvent(21), EVT_CURSOR_NORTH});
}

void cScene20::BuildDialogues()
{
    // The video windows are parked at x 2000, outside the picture, both before creation and again
    // on the window once it exists.
    const Vec2 away = pixelToWorld(2000, 0);
    for (size_t i = 0; i < std::size(kTalkingHeads); ++i) {
        const sTalkingHead& head = kTalkingHeads[i];
        cVideo& video = m_videos[i];
        // Each voice is loaded under its dialogue number, the same id that Say plays and that
        // BindDialogueVideo ties to the video.
        LoadSceneSound(head.voice, head.dialogue, false, 1);
        video.SetDefaults();
        video.SetGroup(GetGroupId(kLocation)).SetId(head.dialogue).SetFile(head.video);
        video.SetTextureName(head.texture).SetAlphaChannel(true).SetPosition(away.x, away.y);
        // The flag passed is false when the line has already been spoken on an earlier visit.
        video.Create(!GetBit(head.bit));
        if (iGUIComponent* w = video.GetWindow())
            w->SetPosition(away);
        BindDialogueVideo(head.dialogue, video);
    }
}

// --- Start ---

void cScene20::Start()
{
    PostSceneStateChanged();
    StartLocation(105022, GotoSceneEvent(19));

    // With the shield down, windows 4 to 9 are hidden, which covers the shield, its sheen and the
    // four bolts. The lightning steps are not started either.
    if (cScene27::IsShieldDown()) {
        for (int id = kShield; id <= kFirstLightning + 3; ++id)
            Show(kLocation, id, false);
    } else {
        // A million turns in one tween: 6283185.5 radians over 150000000, or one turn in 150 units
        // of its time.
        if (cGUITransform* t = TransformOf(Component(kLocation, kShield)))
            t->Rotate(0.0f, 6283185.5f, 150000000.0f, -1, 0, 0.0f);
        // Each bolt gets its own chain of steps with its index as param. The random start keeps
        // the four from flashing together.
        for (int i = 0; i < 4; ++i)
            PostStep(kLightning, randomFloat(0.0f, 2.0f), i);
    }
    const bool keyFound = IsItemFound(kKey);
    if (keyFound)
        Show(kLocation, kFarKey, false);
    // Progress is restored in layers: a used scarf means hatched, used worms on top of that mean
    // grown, and kBitFlown means gone. Each inner layer undoes what the outer one has just shown
    // or posted.
    if (IsItemUsed(kScarf)) {
        ShowHatched();
        Show(kLocation, kEgg, false);
        Show(kLocation, kEggScarf, false);
        for (int id : kBabyInNest)
            Show(kLocation, id, true);
        PostStep(kIdle, 0.8f);
        // The young bird was set up a few lines earlier, so its idle step is cancelled and its
        // windows are hidden before the grown one is shown.
        if (IsItemUsed(kWorms)) {
            CancelStep(kIdle);
            Show(kLocation, kBabyEyelids, true);
            Show(kCloseUp, kEyelids, true);
            Enable(kCloseUp, kBabySpot, false);
            SetBit(kBitFed);
            for (int id : kBabyInNest)
                Show(kLocation, id, false);
            ShowList(kBabyList, static_cast<int>(std::size(kBabyList)), false);
            for (int id : kAdult)
                Show(kLocation, id, true);
            PostStep(kBlink, 0.8f);
            // The bird having arrived in scene 32 proves it has left here, even if the flight was
            // not recorded in this scene.
            if (cScene32::HasGriffonArrived())
                SetBit(kBitFlown);
            if (GetBit(kBitFlown)) {
                CancelStep(kBlink);
                for (int id : kAdult)
                    Show(kLocation, id, false);
            } else {
                // Fed but not yet flown: the visit ended before the flight began. The departure is
                // replayed at once with a zero fade, and input stays locked until the kFlown step
                // releases it.
                RestartSound(kGryphonSound);
                LockInput(true);
                PostStep(kDepart, 0.0f, FloatToParam(0.0f));
            }
            if (keyFound)
                Enable(kLocation, kNest, false);
        }
    }
    // All three parts are required; with any one missing the gear stays stopped as BuildLocation
    // left it.
    if (IsItemUsed(kGearPartA) && IsItemUsed(kGearPartB) && IsItemUsed(kGearPartC))
        if (auto* gear = dynamic_cast<cAnimatedWindowUV2*>(Component(kLocation, kGear))) {
            gear->SetLoop(true);
            gear->Play();
        }
    // Input is held for the second before the introduction, and the kIntro step releases it.
    if (!GetBit(kBitIntro)) {
        LockInput(true);
        PostStep(kIntro, 1.0f);
    }
}

// --- Update ---

void cScene20::Update()
{
    const float t = SceneClock();
    m_tree.Animate(t);
    for (cMeshRipple* ripple : m_ripples)
        if (ripple)
            ripple->UpdateLongWave();

    // The cabin and both door pictures turn by the same angle about one pivot, so the doors stay
    // fitted to the wall. The swing is 0.008 radians either way in 3 s.
    const float cabin = 0.008f * std::sin(2.0f * kPi * t / 3.0f);
    for (int id : {139, 140, 141})
        if (iGUIComponent* c = Component(kLocation, id))
            c->SetRotationAboutPivot(cabin, pixelToWorld(247, 208));
    if (iGUIComponent* light = Component(kLocation, kCabinLight)) {
        // Moves a sine into the range 0 to 1. Averaging three waves of different periods stays in
        // that range but gives an uneven flicker instead of a regular pulse.
        auto wave = [t](float period) { return (std::sin(2.0f * kPi * t / period) + 1.0f) / 2.0f; };
        light->SetAlpha((wave(1.7f) + wave(1.1f) + wave(1.95f)) / 3.0f);
    }
    // Swings between 0 and 7 degrees every 2 s: 3.5 at t = 0 and 7 at t = 0.5. The wings take
    // opposite signs to beat as mirror images.
    const float beat = degToRad(7.0f) * (std::sin(kPi * t) + 1.0f) / 2.0f;
    if (iGUIComponent* wing = Component(kLocation, kAdultWingL))
        wing->SetRotationAboutPivot(-beat, pixelToWorld(889, 347));
    if (iGUIComponent* wing = Component(kLocation, kAdultWingR))
        wing->SetRotationAboutPivot(beat, pixelToWorld(924, 353));
    SwayComponents(kPlants, t, [this](int view, int id) { return Component(view, id); });
    if (iGUIComponent* sheen = Component(kLocation, kSheen))
        sheen->SetAlpha((std::sin(2.0f * kPi * t / 10.0f) + 1.0f) / 2.0f);
    UpdateScarfWave(t);
    UpdateAura(t);
}

void cScene20::UpdateScarfWave(float t)
{
    cMesh* mesh = m_scarfGrid.GetMesh();
    if (!mesh)
        return;
    // The tenth power turns a smooth 5 s sine into short gusts. At the middle of the wave 0.5
    // becomes about 0.001, so the scarf hangs almost still until the peak, where the value reaches
    // 1.
    const float gust = std::pow((std::sin(2.0f * kPi * t / 5.0f) + 1.0f) / 2.0f, 10.0f);
    const float wave = (std::sin(2.0f * kPi * t / 0.4f) + 1.0f) / 2.0f;
    // At most 4 scene pixels, at the height of a gust. The 0.4 s wave supplies the flutter within
    // it.
    const float reach = pixelSizeToWorldF(4.0f * gust, 0.0f).x * wave;
    // A direction of 180 degrees makes the cosine -1 and the sine practically zero, so the cloth
    // is pushed towards negative x.
    const float along = degToRad(180.0f);
    const float alongX = std::cos(along);
    const float alongY = std::sin(along);
    for (int r = 0; r < cMeshGrid16::kSize; ++r)
        for (int c = 0; c < cMeshGrid16::kSize; ++c) {
            // Every vertex is computed from its captured rest position, not from where the last
            // update left it, so the displacement cannot build up.
            const plat::Vec3& rest = m_scarfGrid.GetVertex(r, c);
            // The falloff is centred on row 10, column 4, and the weight scales the push for each
            // vertex by its distance in rows and columns from there.
            const float s = reach * m_scarfFalloff.Weight(r - 10, c - 4);
            mesh->SetVertex(r, c, rest.x + s * alongX, rest.y + s * alongY, rest.z);
        }
}

void cScene20::UpdateAura(float t)
{
    iGUIComponent* aura = Component(kLocation, kAura);
    iGUIComponent* carrier = Component(kLocation, kAuraCarrier);
    if (!aura)
        return;
    // Measured once per run: the picture does not change between visits.
    if (m_auraBase.x == 0.0f && m_auraBase.y == 0.0f)
        m_auraBase = TextureSize(aura) * 4.0f;
    // Runs from 0 to 1 every 0.7 s and drives both pulses: alpha between 0.9 and 1, size between
    // 0.99 and 1 of the base.
    const float a = (std::sin(2.0f * kPi * t / 0.7f) + 1.0f) / 2.0f;
    // Last update's factors are removed before the two new ones are added, otherwise they would
    // pile up. The carrier's alpha is the second factor, and a missing carrier counts as zero,
    // which hides the aura.
    aura->RemoveAlphaMultiplier(0);
    aura->AddAlphaMultiplier(0.9f + 0.1f * a, 0);
    aura->AddAlphaMultiplier(carrier ? carrier->GetAlpha() : 0.0f, 0);
    aura->SetSizeKeepCentre(m_auraBase * (0.99f + 0.01f * a));
}

// --- Events ---

void cScene20::Say(const wchar_t* avatar, int dialogueId)
{
    // The avatar is optional: with a null name only the dialogue plays.
    cNPCDialogs::Instance().Play(dialogueId);
    if (avatar)
        PostDialogAvatar(avatar, dialogueId);
}

void cScene20::OpenNest()
{
    OpenCloseUp(kCloseUp);
    // After the flight the nest is no longer marked on the map; FlyAway has cleared that mark.
    if (!GetBit(kBitFlown))
        SetMapInterest(0);
    if (IsItemFound(kKey))
        Show(kCloseUp, kKey, false);
}

void cScene20::LayScarf()
{
    RestartSound(kScarfSound);
    ConsumeHeldItem();
    Show(kLocation, kEggScarf, true);
    Show(kCloseUp, kCloseUpScarf, true);
    PostStep(kCracks, 0.8f);
}

// The first click plays the spoken line and sets its bit; later clicks give only the short
// comment.
void cScene20::EggWithoutScarf()
{
    if (GetBit(kBitEggSaid)) {
        ShowComment(L"need_wool_scarf");
        return;
    }
    SetBit(kBitEggSaid);
    Say(L"av_163", kEggDialogue);
}

// Cross-fades egg and bird in the close-up over 0.4 s, while the distant nest behind it switches
// at once. The egg windows end up clear, not hidden. ShowHatched produces the same result without
// the fades, so a change here usually needs one there.
void cScene20::Hatch()
{
    for (int id : kEggList)
        FadeTo(kCloseUp, id, 0.0f, 0.4f);
    for (int id : kBabyList) {
        Show(kCloseUp, id, true);
        Fade(kCloseUp, id, 0.0f, 1.0f, 0.4f);
    }
    Show(kLocation, kEgg, false);
    Show(kLocation, kEggScarf, false);
    for (int id : kBabyInNest)
        Show(kLocation, id, true);
    PostStep(kIdle, 0.8f);
    Enable(kCloseUp, kEggSpot, false);
    Enable(kCloseUp, kBabySpot, true);
    SparkleOnComponent(kCloseUp, kBabySpot, 473, 385);
}

// The settled form of Hatch for a return visit. It covers the close-up only; Start switches the
// location windows itself.
void cScene20::ShowHatched()
{
    ShowList(kEggList, static_cast<int>(std::size(kEggList)), false);
    ShowList(kBabyList, static_cast<int>(std::size(kBabyList)), true);
    Enable(kCloseUp, kEggSpot, false);
    Enable(kCloseUp, kBabySpot, true);
    SparkleOnComponent(kCloseUp, kBabySpot, 473, 385);
}

// One round of blinking and fidgeting that posts its own successor after 2.2 to 4 s. The chain
// runs until kIdle is cancelled, as Feed and Start do.
void cScene20::Idle()
{
    Show(kCloseUp, kEyelids, true);
    Show(kLocation, kBabyEyelids, true);
    PostStep(kEyesOpen, 0.15f);
    // Beak openings are 0.2 s apart and each lasts 0.13 s, so one closes before the next begins.
    // With r = 0.5 the first runs from 0.5 to 0.63 and the second starts at 0.7.
    float r = randomFloat(0.2f, 0.8f);
    for (int k = 0, n = randomInt(0, 3); k < n; ++k)
        PostStep(kBeakOpen, r + 0.2f * static_cast<float>(k));
    // Gives a head tilt in roughly three rounds out of ten.
    if (randomInt(0, 100) > 70)
        PostStep(kTilt, 0.2f);
    r = randomFloat(0.2f, 0.8f);
    for (int k = 0, n = randomInt(0, 4); k < n; ++k)
        PostStep(kWingTwitch, r + 0.4f * static_cast<float>(k));
    PostStep(kIdle, randomFloat(2.2f, 4.0f));
}

void cScene20::Feed()
{
    ConsumeHeldItem();
    Show(kLocation, kEggScarf, true);
    // Switched off straight away, so the bird cannot be clicked or fed again while it eats.
    Enable(kCloseUp, kBabySpot, false);
    // All idle steps are dropped so that none breaks into the meal. That includes closing steps
    // still waiting, which is why the next three are posted afresh.
    for (int k : {kIdle, kEyesOpen, kBeakOpen, kBeakClose, kTilt, kUntilt, kWingTwitch})
        CancelStep(k);
    // Whatever moment the idling was cut off at, these open the eyes, close the beak and
    // straighten the head before chewing starts at 0.6 s.
    PostStep(kEyesOpen, 0.4f);
    PostStep(kBeakClose, 0.4f);
    PostStep(kUntilt, 0.4f);
    FadeTo(kCloseUp, kWorm, 1.0f, 0.1f);
    FadeTo(kCloseUp, kWormShadow, 1.0f, 0.1f);
    PostStep(kWormFades, 0.6f);
    // Each chew holds the beak open for 0.2 s, leaving 0.1 s closed before the next. The last one
    // ends at 1.7 s, just ahead of kSettle at 1.8 s.
    for (float delay : {0.6f, 0.9f, 1.2f, 1.5f})
        PostStep(kChew, delay);
    // Set now rather than after the meal, so closing the view early still lets CloseUpClosed start
    // the departure.
    SetBit(kBitFed);
    PostStep(kSettle, 1.8f);
    RestartSound(kEatSound);
}

// Closes the eyes and brings both wings to 15 degrees, the left from 0 and the right from its rest
// at 30.
void cScene20::Settle()
{
    Show(kLocation, kBabyEyelids, true);
    Show(kCloseUp, kEyelids, true);
    Fade(kCloseUp, kEyelids, 0.0f, 1.0f, 0.5f);
    Rotate(kCloseUp, kWingL, 0.0f, 15.0f, 0.6f, 406, 339, 113);
    Rotate(kCloseUp, kWingR, 30.0f, 15.0f, 0.6f, 515, 346, 113);
    // The view closes itself 0.1 s after the wings stop. OnSharedEvent then passes the close on to
    // CloseUpClosed.
    PostSharedLater(EVT_ZOOM_CLOSE, nullptr, -1, 0.7f);
}

void cScene20::CloseUpClosed()
{
    // The settling's own close and the player's may both arrive; the departure starts once.
    if (IsItemUsed(kScarf) && IsItemUsed(kWorms) && GetBit(kBitFed) && !GetBit(kBitFlown) && !m_departing) {
        m_departing = true;
        Fade(kLocation, kAuraCarrier, 0.0f, 1.0f, 0.9f);
        // The aura has 0.9 s to fade in before the bird changes form at 1.5 s.
        PostStep(kDepart, 1.5f, FloatToParam(0.2f));
    }
    // With the key gone and the bird fed, the nest has nothing left to offer and its hotspot goes.
    // If the key is still there it stays usable.
    if (IsItemFound(kKey)) {
        Show(kLocation, kFarKey, false);
        if (GetBit(kBitFed))
            Enable(kLocation, kNest, false);
    }
}

// Swaps the young bird for the grown one and schedules the flight. The fade is 0.2 s after feeding
// and zero when Start replays the departure.
void cScene20::Depart(float fadeSeconds)
{
    m_departing = true;
    CancelStep(kBlink);
    // The range takes in the open beak, worm and shadow as well as kBabyList, so nothing of the
    // young bird remains in the close-up.
    for (int id = 1168; id <= 1181; ++id)
        Show(kCloseUp, id, false);
    for (int id : kBabyInNest)
        Fade(kLocation, id, 1.0f, 0.0f, fadeSeconds);
    for (int id : kAdult) {
        Show(kLocation, id, true);
        Fade(kLocation, id, 0.0f, 1.0f, fadeSeconds);
    }
    PostStep(kFlyAway, 1.5f);
    if (!GetBit(kBitGrownSaid)) {
        SetBit(kBitGrownSaid);
        // The payload is an untyped, non-const pointer, hence the cast; OnStep restores the const.
        // A string literal lasts for the whole run, so the pointer is still valid when the step
        // arrives 1.5 s later.
        PostStep(kSay, 1.5f, kGrownDialogue, const_cast<wchar_t*>(L"av_161"));
    }
}

// Records the flight as it begins, so leaving the scene partway does not bring the bird back. The
// animation's own length then sets when kFlown ends the sequence.
void cScene20::FlyAway()
{
    SetBit(kBitFlown);
    ClearMapInterest(0);
    for (int id : kAdult)
        Show(kLocation, id, false);
    float duration = 4.5f;
    if (auto* flight = dynamic_cast<cAnimatedWindowUV2*>(Component(kLocation, kFlight))) {
        flight->SetVisible(true);
        flight->Play();
        duration = flight->GetDuration();
    }
    PostStep(kFlown, duration);
    Fade(kLocation, kAuraCarrier, 1.0f, 0.0f, 4.0f);
}

// Posts a burst of flashes 0.2 s apart for bolt i, then its own next call 1 to 5 s later, so each
// bolt keeps a separate rhythm.
void cScene20::Lightning(int i)
{
    for (int k = 0, n = randomInt(2, 4); k < n; ++k)
        PostStep(kFlash, 0.2f * static_cast<float>(k), i);
    PostStep(kLightning, randomFloat(1.0f, 5.0f), i);
}

void cScene20::Flash(int i)
{
    // Between 0.09 and 0.12 s to light up; kFlashEnd comes exactly then and fades the bolt over
    // 0.18 to 0.24 s. The next flash of a burst may arrive before that is over, and FadeTo simply
    // continues from the current alpha.
    const float d = randomFloat(0.9f, 1.2f) * 0.1f;
    FadeTo(kLocation, kFirstLightning + i, 1.0f, d);
    PostStep(kFlashEnd, d, i);
}

// Single entry point for delayed steps and for clicks posted as private events. Data and param
// mean something different for each step, so a new PostStep call must match what its case reads.
void cScene20::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kIntro:
        if (GetBit(kBitIntro))
            break;
        SetBit(kBitIntro);
        LockInput(false);
        Say(L"av_158", kIntroDialogue);
        break;
    case kSay:
        Say(static_cast<const wchar_t*>(data), param);
        break;
    case kOpenNest:
        OpenNest();
        break;
    case kEggClick:
        EggWithoutScarf();
        break;
    case kCracks:
        // The cracks start at 0, 0.3, 0.6 and 0.9 s and take 0.3 s each, so the last is complete
        // just as kHatch arrives at 1.2 s.
        for (int c = 0; c < 4; ++c)
            PostStep(kCrack, 0.3f * static_cast<float>(c), c);
        PostStep(kHatch, 1.2f);
        break;
    case kCrack:
        // Keeps the computed id within the four crack windows.
        if (param >= 0 && param < 4)
            FadeTo(kCloseUp, kFirstCrack + param, 1.0f, 0.3f);
        break;
    case kHatch:
        Hatch();
        break;
    case kBabyClick:
        RestartSound(kRefuseSound);
        ShowComment(L"need_can_of_worms");
        break;
    case kWormFades:
        FadeTo(kCloseUp, kWorm, 0.0f, 1.5f);
        FadeTo(kCloseUp, kWormShadow, 0.0f, 1.5f);
        break;
    case kCloseWhenDone:
        // Posted by OnBack. When both key and meal are done the view is closed here, and a close
        // still waiting from Settle is cancelled so that it does not arrive a second time.
        if (IsViewOpen(kCloseUp) && IsItemFound(kKey) && GetBit(kBitFed)) {
            cEventQueue::Instance().CancelPending(EVT_ZOOM_CLOSE);
            CloseCloseUp();
        }
        break;
    case kIdle:
        Idle();
        break;
    case kBeakOpen:
        Show(kCloseUp, kBeakOpen, true);
        PostStep(kBeakClose, 0.13f);
        break;
    case kEyesOpen:
        Show(kCloseUp, kEyelids, false);
        Show(kLocation, kBabyEyelids, false);
        break;
    case kBeakClose:
        Show(kCloseUp, kBeakOpen, false);
        // Brings back the mask that a chew hides while the beak is open.
        Show(kCloseUp, kBeakMask, true);
        break;
    case kTilt:
        for (int id : kHeadList) {
            const float s = randomFloat(0.0f, 100.0f) < 49.0f ? 1.0f : -1.0f;
            Rotate(kCloseUp, id, 0.0f, s * 2.0f, 0.2f, kHeadPivotX, kHeadPivotY, 113);
        }
        PostStep(kUntilt, 0.9f);
        break;
    case kUntilt:
        // Each piece is turned back from its own present angle, so this works in the middle of a
        // tilt and does nothing visible when the head is already straight.
        for (int id : kHeadList)
            if (iGUIComponent* c = Component(kCloseUp, id))
                if (cGUITransform* t = c->GetTransform())
                    t->RotateAboutPivot(pixelToWorld(kHeadPivotX, kHeadPivotY), c->GetRotation(), 0.0f, 0.5f, -1,
                                        113, 0.0f);
        break;
    case kChew:
        Show(kCloseUp, kBeakOpen, true);
        Show(kCloseUp, kBeakMask, false);
        PostStep(kBeakClose, 0.2f);
        break;
    case kWingTwitch:
        // Moves the wings in the close-up and in the distant nest together. Each turn starts from
        // that wing's rest angle, which is 30 degrees for the close-up's right wing and zero for
        // the others.
        Rotate(kCloseUp, kWingL, 0.0f, -5.0f, 0.3f, 406, 339, 126);
        Rotate(kCloseUp, kWingR, 30.0f, 35.0f, 0.3f, 515, 346, 126);
        Rotate(kLocation, kBabyWingL, 0.0f, -7.0f, 0.3f, 893, 374, 126);
        Rotate(kLocation, kBabyWingR, 0.0f, 3.5f, 0.3f, 913, 374, 126);
        break;
    case kSettle:
        Settle();
        break;
    case kBlink:
        Show(kLocation, kAdultEyelids, true);
        PostStep(kBlinkEnd, 0.15f);
        // Repeats itself until Start or Depart cancels it.
        PostStep(kBlink, randomFloat(2.2f, 4.0f));
        break;
    case kBlinkEnd:
        Show(kLocation, kAdultEyelids, false);
        break;
    case kDepart:
        Depart(ParamToFloat(param));
        break;
    case kFlyAway:
        FlyAway();
        break;
    case kFlown:
        FadeTo(kLocation, kFlight, 0.0f, 3.0f);
        // Releases the lock Start takes when it replays the departure.
        LockInput(false);
        break;
    case kLightning:
        Lightning(param);
        break;
    case kFlash:
        Flash(param);
        break;
    case kFlashEnd:
        FadeTo(kLocation, kFirstLightning + param, 0.0f, randomFloat(0.9f, 1.2f) * 0.2f);
        break;
    case kFigure10:
    case kFigure11:
    case kFigure1: {
        const int id = k == kFigure10 ? 161 : k == kFigure11 ? 162 : 164;
        // Uses the window sent with the click, or looks it up by id when the event carries none.
        iGUIComponent* window = data ? static_cast<iGUIComponent*>(data) : Component(kLocation, id);
        const int number = k == kFigure10 ? 10 : k == kFigure11 ? 11 : 1;
        PostCollectibleFound(window, k == kFigure1 ? FindTexture(L"data/Scene20/zodod_2_f.png") : nullptr, number);
        break;
    }
    case kKeyClick:
        TakePickUp(kKey, param);
        break;
    default:
        break;
    }
}

// The target is the click step of the spot the item was used on. Returning true reports the item
// as handled; every other pairing returns false and leaves the scene unchanged.
bool cScene20::OnItemUsed(int target, int item)
{
    if (target == kEggClick && item == kScarf) {
        LayScarf();
        return true;
    }
    if (target == kBabyClick && item == kWorms) {
        Feed();
        return true;
    }
    return false;
}

// Each view's rows end in one without a point, so a view in front never falls through to
// another's rows.
void cScene20::SetHintRows()
{
    // An item counts as left when it has been found but not yet used. The worms also require a
    // used scarf, since there is no bird to feed before that.
    const auto scarfLeft = [this] { return IsItemFound(kScarf) && !IsItemUsed(kScarf); };
    const auto wormsLeft = [this] { return IsItemUsed(kScarf) && IsItemFound(kWorms) && !IsItemUsed(kWorms); };
    const auto keyFound = [this] { return IsItemFound(kKey); };
    // The nest, kept on the screen while something is to be given to the bird.
    const auto nestKept = [] {
        const Vec2 nest = pixelToWorldF(907.0f, 390.0f);
        return sHintReply::Keep(nest.x, nest.y);
    };
    // Order matters, with the unconditional row last in each view. In the location, an unused
    // scarf keeps the nest in view even if the key has been found; with nothing left to give, a
    // found key means no hint, and otherwise the nest is pointed out.
    SetHints({
        {kLocation, [=] { return scarfLeft() || wormsLeft(); }, {}, nestKept},
        {kLocation, keyFound, sHintReply::None()},
        {kLocation, nullptr, sHintReply::Pixel(907, 390)},
        {kCloseUp, scarfLeft, sHintReply::Pixel(531, 378)},
        {kCloseUp, wormsLeft, sHintReply::Pixel(469, 313)},
        {kCloseUp, keyFound, sHintReply::None()},
        {kCloseUp, nullptr, sHintReply::Pixel(332, 372)},
    });
}

// The half second lets a key taken just now register before the kCloseWhenDone step checks for it.
void cScene20::OnBack()
{
    PostStep(kCloseWhenDone, 0.5f);
}

// Reached by the player's own closing and by the one Settle posts, so CloseUpClosed has to
// tolerate being called twice.
void cScene20::OnSharedEvent(int eventId, void*, int)
{
    if (eventId == EVT_ZOOM_CLOSE)
        CloseUpClosed();
}
