/*
 * Runs a location where four bells are hung one after another, each clearing one bank of fog, with
 * a den close-up that yields one of the bells. Init loads and builds the components, Start brings
 * them into line with the scene record and starts the repeating effects, and Update moves the
 * leaves, bells, jellyfish and fog videos from the clocks. Clicks, hovers and delayed actions come
 * back as numbered steps through OnStep, and many steps post the next one, which is how the longer
 * animations are chained. Progress lives in record bits, set as soon as an action is accepted, so
 * an interrupted animation still leaves the right state for the next visit.
 */
#include "game/scenes/scene04/cScene4.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <cmath>
#include <string>

namespace {

using S = cScene4;
constexpr int kMain = S::kMain;
constexpr int kDen = S::kDen;
constexpr float kTwoPi = 6.28318530718f;
constexpr int kBackTarget = 110066;
constexpr int kToScene5 = 110070;
constexpr int kToScene6 = 110072;

// Sounds: the ring, the knife, the hung bell, the den, the ferret, the last bell.
constexpr int kRingSound = 211;
constexpr int kKnifeSound = 212;
constexpr int kHangSound = 213;
constexpr int kDenSound = 214;
constexpr int kFerretSound = 216;
constexpr int kDenAfterSound = 217;
constexpr int kLastBellSound = 218;
constexpr int kMelody = 4000;
constexpr int kDialogue = 5017;

// Component ids of the location.
constexpr int kDenHotlink = 2;
constexpr int kForegroundBell = 3;
// Ids 3 to 7 run without a gap, and the code counts on it: a clicked id minus kFirstHook gives -1
// for the foreground bell and 0 to 3 for the hooks. The same index added to the kFirst constants
// below reaches the matching clapper, dome, glint or wave, so -1 leads to 47, 52, 57 and 62.
constexpr int kFirstHook = 4;
constexpr int kFogHotlink = 8;
// The four fog videos take ids 14 to 17, one for each hook, and the backdrop starts at 18.
// FogReturns checks for this range before it fades a window.
constexpr int kFirstFog = 14;
constexpr int kFerretPicture = 30;
constexpr int kTopazPicture = 40;
constexpr int kMushroomPicture = 42;
constexpr int kMushroomGlow = 43;
constexpr int kFirstClapper = 48; // 47 for the foreground bell
constexpr int kFirstDome = 53;    // 52
constexpr int kFirstGlint = 58;   // 57
constexpr int kFirstWave = 63;    // 62

// Component ids of the den.
constexpr int kBellShadow = 71;
constexpr int kFerretEyelids = 72;
constexpr int kFerretWindow = 73;
constexpr int kFerretShadow = 74;
constexpr int kLeafBehind = 75;
constexpr int kLeavesFront = 76;
constexpr int kCubEyelids0 = 79;
constexpr int kCubEyelids1 = 82;
constexpr int kLeaves = 83;

// Hook k is recorded in bit kFirstHookBit + k, so the four bits must lie side by side. HangBell
// sets kFirstHookBit + 3 for the last hook and then tests kLastHookBit, which therefore has to be
// the same bit.
constexpr int kFirstHookBit = S::kBitFirstHook;
constexpr int kLastHookBit = S::kBitLastHook;

// A point in scene pixels, which may be negative for pictures that start outside the view.
// Components are placed in world units, so it goes through pixelToWorld first.
struct sPixel {
    int x, y;
};
// Sparkle and hint position of each hook, indexed like the hook bits.
constexpr sPixel kHookPoints[4] = {{681, 189}, {332, 244}, {630, 290}, {372, 326}};
// Window ids of the light rays that fade in and out on their own, each with its own chain of steps
// started in Start.
constexpr int kRays[4] = {45, 46, 33, 31};

// The fifteen swinging windows: the domes and glints with their clappers.
struct sSwing {
    int window;
    float pivotX, pivotY;
    // The period is in clock time, the phase in fractions of a period and the amplitude in
    // degrees. A clapper's phase of -0.2 makes it trail its dome by a fifth of a period: 0.24 for
    // a period of 1.2.
    float period, phase, amplitude;
};
// Each row holds one bell as dome, glint and clapper, the foreground bell first. The dome and
// glint rows must stay identical, or the glint would slide off the dome it lies on. The waves, 62
// to 66, are not listed and so keep still while they spread.
constexpr sSwing kSwings[15] = {
    {52, 147, 127, 1.2f, 0.0f, 0.7f},  {57, 147, 127, 1.2f, 0.0f, 0.7f},  {47, 145, 149, 1.2f, -0.2f, 1.0f},
    {53, 679, 197, 1.0f, 0.0f, 0.8f},  {58, 679, 197, 1.0f, 0.0f, 0.8f},  {48, 679, 217, 1.0f, -0.2f, 1.1f},
    {54, 331, 249, 1.0f, 0.0f, 0.8f},  {59, 331, 249, 1.0f, 0.0f, 0.8f},  {49, 331, 262, 1.0f, -0.2f, 1.1f},
    {55, 629, 291, 1.0f, 0.0f, 0.8f},  {60, 629, 291, 1.0f, 0.0f, 0.8f},  {50, 629, 302, 1.0f, -0.2f, 1.1f},
    {56, 372, 325, 1.0f, 0.0f, 0.8f},  {61, 372, 325, 1.0f, 0.0f, 0.8f},  {51, 372, 334, 1.0f, -0.2f, 1.1f},
};

// Stops the sound before starting it, so opening the den again does not lay a second loop over one
// that is still running.
void RestartLooped(int soundId)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, 1.0f, 0.0f, 0.0f, 0, true);
}

// What a solved step shows on later visits.
constexpr sRestore kRestore[] = {
    {S::kBitFerretSent, kDen, kLeaves, -1, 0},
    {S::kBitFerretSent, kDen, kFerretWindow, -1, -1, 1.0f},
    {S::kBitFerretSent, kDen, kFerretShadow, -1, -1, 1.0f},
    {S::kBitFerretSent, kDen, kBellShadow, -1, -1, 1.0f},
    {S::kBitFerretSent, kMain, kFerretPicture, 1},
    {S::kBitDenBellTaken, kDen, S::kDenBell, -1, 0},
    {S::kBitDenBellTaken, kDen, kBellShadow, -1, -1, 0.0f},
    {S::kBitDenBellTaken, kMain, kDenHotlink, -1, 0},
    // The fourth bell: the fog is gone, the ways are open and no bell rings any more.
    {S::kBitLastHook, kMain, 0, -1, 1},
    {S::kBitLastHook, kMain, 1, -1, 1},
    {S::kBitLastHook, kMain, kFogHotlink, -1, 0},
    {S::kBitLastHook, kMain, kForegroundBell, -1, 0},
};

// The topaz and the mushroom need two rows, one for the picture and one for the hotlink over it.
// The den's bell is a picture that takes clicks itself, so one row does, and it also names its
// record bit.
constexpr sPickUp kPickUps[] = {
    {S::kTopaz, kMain, kTopazPicture},
    {S::kTopaz, kMain, S::kTopaz},
    {S::kMushroom, kMain, kMushroomPicture},
    {S::kMushroom, kMain, S::kMushroom},
    {S::kDenBell, kDen, S::kDenBell, S::kBitDenBellTaken},
};

// The location's pictures in drawing order, between the fog videos, bells and figures.
constexpr unsigned kLinear = kPictureLinear;
constexpr unsigned kClear = kPictureClear;
// The large paintings are cut into tiles: the second column starts at -128 + 1024 = 896 and the
// second row at 512. The same grid is used for the middle and the foreground, so the layers line
// up.
constexpr sPicture kBackdrop[] = {
    {18, L"bg_0.jpg", -128, 0},
    {19, L"bg_1.jpg", 896, 0},
    {20, L"bg_2.jpg", -128, 512},
};
constexpr sPicture kMiddle[] = {
    {32, L"leaf_5.png", 584, -93},
    {25, L"mid_0.png", -128, 0},
    {26, L"mid_1.png", 896, 0},
    {27, L"mid_2.jpg", -128, 512},
    {28, L"mid_3.jpg", 896, 512},
    {29, L"mid_blue_myst.png", 109, 302},
    {kFerretPicture, L"ferret_scene.png", 699, 409, kPictureHidden},
};
constexpr sPicture kForeground[] = {
    {21, L"fore_0.png", -128, 0},
    {22, L"fore_1.png", 896, 0},
    {23, L"fore_2.png", -128, 512},
    {24, L"fore_3.jpg", 896, 512},
};
// The foreground bell hangs from the start, so its clapper 47 and dome 52 are not clear, unlike
// the parts that AddBell makes for the four hooks. Its glint 57 and wave 62 do start clear and
// show when it glints or rings.
constexpr sPicture kFront[] = {
    {kTopazPicture, L"topaz_scene.png", 261, 495, kPictureAdditive},
    {41, L"fern_2.png", 513, 463},
    {kMushroomPicture, L"mushroom.png", 738, 313},
    {kMushroomGlow, L"mushroom.png", 738, 313, kPictureAdditive},
    {44, L"fern_1.png", -65, 472},
    {47, L"bell_fore_clapper.png", 139, 193, kLinear},
    {52, L"bell_fore_dome.png", 82, 107, kLinear},
    {57, L"bell_fore_dome.png", 82, 107, kLinear | kPictureAdditive | kClear},
    {62, L"bell_fore_dome.png", 82, 107, kLinear | kPictureAdditive | kClear},
    {45, L"ray_0.png", -267, -244, kLinear | kClear},
    {46, L"ray_1.png", -244, -11, kLinear | kClear},
};

} // namespace

// A hanging bell of the location: its clapper, its dome with the glint and the wave over it (all
// faded in when it rings) and its pole (none for bell 1).
struct cScene4::sBell {
    // Index of the bell's hook, 0 to 3, added to the first id of each kind of part.
    int n;
    const wchar_t* clapper;
    float clapperX, clapperY;
    const wchar_t* dome;
    float domeX, domeY;
    // Used when pole is set. AddBell tests the pole's file name, not this id, so a bell without a
    // pole needs a null name.
    int poleId;
    const wchar_t* pole;
    float poleX, poleY;
};

const cScene4::sBell cScene4::kBells[4] = {
    {0, L"bell_0_clapper.png", 676, 229, L"bell_0_dome.png", 663, 186, 67, L"bell_0_pole.png", 607, 53},
    {1, L"bell_1_clapper.png", 327, 268, L"bell_1_dome.png", 314, 234, -1, nullptr, 0, 0},
    {2, L"bell_2_clapper.png", 627, 307, L"bell_2_dome.png", 621, 288, 68, L"bell_2_pole.png", 605, 255},
    {3, L"bell_3_clapper.png", 369, 335, L"bell_3_dome.png", 364, 327, 69, L"bell_3_pole.png", 331, 254},
};

// The tables and the ownership of the fog videos are set up once here, as they stay the same
// between visits. What has to be fresh for a visit belongs in Init.
cScene4::cScene4() : cHandBuiltScene(4, L"data/Scene4/")
{
    for (cVideo& fog : m_fog)
        OwnVideo(&fog);
    SetFootstepSurface(6);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetHintTable();
}

cScene4::~cScene4() = default;


// --- Building helpers ---

// --- Init ---

void cScene4::Init()
{
    // The files are named after their sound ids, so id 211 loads 211.ogg.
    for (int id = 211; id <= 218; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);

    // The order is the upper cub's left and right ear, then the lower cub's left and right ear.
    // EarsUp and EarsDown list their angles and delays in this same order, so the arrays have to
    // change together.
    static const sPixel earPivots[4] = {{414, 404}, {485, 404}, {449, 470}, {510, 467}};
    static const int earWindows[4] = {80, 81, 77, 78};
    for (int k = 0; k < 4; ++k)
        m_ears[k] = {earWindows[k], pixelToWorld(earPivots[k].x, earPivots[k].y), 0.0f, 0.0f, 0.0f};
    // A calm leaf: it trembles only right after the ferret went through.
    m_leafTimer.SetElapsed(1000000.0f);
    // These flags belong to one visit. If m_earsUp stayed true from an earlier visit, EarsUp would
    // return at once and the newly built ears would stay down.
    m_earsUp = false;
    m_ringInProgress = false;
    m_bellClicked = false;
    m_bellHovered = false;
    m_fogText = 0;
    LoadSceneTexts();

    cTextureGroup& textures = GetTextures();
    for (const wchar_t* path : {L"data/Inventory/bell_2_big.png", L"data/Inventory/topaz_big.png",
                                L"data/Inventory/glowing_mushroom_big.png"})
        textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    for (const wchar_t* file : {L"jellyfish.png", L"jellyfish_sparkle_0.png", L"jellyfish_sparkle_1.png",
                                L"jellyfish_sparkle_2.png", L"jellyfish_sparkle_3.png", L"ghost_chin.png", L"ghost.png"})
        LoadSceneTexture(file);

    // Slot 0 is the foreground bell and slot k + 1 is the bell on hook k; m_ringing uses the same
    // shift. The size is kept because Ring stretches the wave to three times the dome, and
    // kRingWaveEnd needs the old size to put it back.
    m_domeSize[0] = LoadSceneTexture(L"bell_fore_dome.png")->GetWorldSize();
    for (int k = 0; k < 4; ++k)
        m_domeSize[k + 1] = LoadSceneTexture((L"bell_" + std::to_wstring(k) + L"_dome.png").c_str())->GetWorldSize();
    // Glint skips a bell whose flag is set, so a flag left from a visit that ended in mid-ring
    // would keep that bell's glint from starting.
    for (bool& ringing : m_ringing)
        ringing = false;
    // The jellyfish have to exist before BuildLocation runs, because BuildHotspots, called from
    // there, builds their windows.
    for (Jellyfish*& j : m_jellyfish)
        j = &MakeForVisit<Jellyfish>();

    BuildLocation();
    BuildDen();
    BuildExits();
    BuildDialogue();
}

// Makes the looping fog in front of hook n; the number gives the file name, the texture name and
// the id, so fog 2 is fog_2.ogv in window 16. The window starts fully clear, and Start then shows
// the one fog that belongs to the first free hook.
void cScene4::BuildFogVideo(int n, int px, int py)
{
    cVideo& fog = m_fog[n];
    const std::wstring name = L"fog_" + std::to_wstring(n);
    const std::wstring file = GetFolder() + name + L".ogv";
    const Vec2 at = pixelToWorld(px, py);
    fog.SetDefaults();
    fog.SetGroup(GetGroupId(kMain)).SetLayer(0).SetId(kFirstFog + n).SetFile(file.c_str());
    fog.SetTextureName(name.c_str()).SetAlphaChannel(true).SetPosition(at.x, at.y);
    fog.SetLooping(true);
    fog.Create(true);
    if (iGUIComponent* w = fog.GetWindow()) {
        w->SetPosition(at);
        w->SetAlpha(0.0f);
    }
}

// Builds the parts of a bell for a hook, clear until the bell is hung or restored. Dome, glint and
// wave are the same picture at the same place with different ids, and the latter two are additive
// so they brighten the dome: bell 2 gets clapper 50, dome 55, glint 60 and wave 65. The pole is
// visible from the start, since it stands there without its bell.
void cScene4::AddBell(const sBell& bell)
{
    AddPicture(kMain, {kFirstClapper + bell.n, bell.clapper, bell.clapperX, bell.clapperY, kLinear | kClear});
    for (int layer : {kFirstDome, kFirstGlint, kFirstWave})
        AddPicture(kMain, {layer + bell.n, bell.dome, bell.domeX, bell.domeY,
                           layer == kFirstDome ? kLinear | kClear : kLinear | kPictureAdditive | kClear});
    if (bell.pole)
        AddPicture(kMain, {bell.poleId, bell.pole, bell.poleX, bell.poleY});
}

// The calls run in drawing order, from far to near, so moving one changes what covers what. Fog 3
// goes in before bells 3 to 0 and lies behind them, while fog 0 goes in after bell 0 and lies over
// them. The hotlinks come last, once the pictures are in place.
void cScene4::BuildLocation()
{
    AddSceneGroup(kMain);
    AddPictures(kMain, kBackdrop);
    BuildFogVideo(3, 345, 202);
    AddPicture(kMain, {31, L"ray_3.png", 123, -101, kLinear | kClear});
    AddBell(kBells[3]);
    BuildFogVideo(2, 315, 209);
    AddBell(kBells[2]);
    BuildFogVideo(1, 245, 92);
    AddPictures(kMain, kMiddle);
    AddBell(kBells[1]);
    AddPicture(kMain, {33, L"ray_2.png", 127, -67, kLinear | kClear});
    static const sPixel leaves[5] = {{2, -139}, {518, -18}, {230, -17}, {751, 1}, {923, 97}};
    for (int i = 0; i < 5; ++i)
        AddPicture(kMain, 34 + i, (L"leaf_" + std::to_wstring(i) + L".png").c_str(), leaves[i].x, leaves[i].y);
    AddPicture(kMain, {39, L"fern_3.png", 137, 310});
    AddBell(kBells[0]);
    BuildFogVideo(0, 141, 24);

    AddClickablePicture(kMain, {13, L"zodod_3.png", 162, 311, 175, 347, 212, 402, kFigureMiddle});
    AddPictures(kMain, kForeground);
    AddClickablePicture(kMain, {9, L"zodod_1.png", 971, 388, 988, 422, 1026, 480, kFigureRight});
    AddPicture(kMain, {10, L"zodod_1_mask.png", 982, 388});
    AddClickablePicture(kMain, {11, L"zodod_2.png", -23, 268, 15, 294, 59, 339, kFigureLeft});
    AddPicture(kMain, {12, L"zodod_2_mask.png", -38, 300});
    AddPictures(kMain, kFront);
    // The rays are drawn at four times their pictures' size.
    for (int id : {31, 33, 45, 46})
        if (iGUIComponent* ray = W(id))
            ray->SetSize(*ray->GetSize() * 4.0f);
    BuildBells();
    BuildHotspots();
}

void cScene4::BuildBells()
{
    // Corners as x and y pairs, so these 24 numbers are the 12 points passed below. The count has
    // to follow when a corner is added or removed.
    static const float fog[] = {260, 197, 250, 404, 329, 471, 412, 513, 552, 524, 660, 478,
                                723, 388, 745, 378, 683, 178, 598, 136, 393, 117, 313, 140};
    AddHotlinkRegion(kMain, kFogHotlink, fog, 12,
                     {.click = GetPrivateEvent(kFogClick), .hover = GetPrivateEvent(kFogHover)});
    AddHotlinkWorldRect(kMain, kForegroundBell, -0.6307f, 0.4398f, -0.4834f, 0.1962f,
                        {.click = GetPrivateEvent(kBellRing), .hover = GetPrivateEvent(kBellHover),
                         .itemTarget = true});
    // The hooks start out as places to hang a bell. Once a hook is filled, MakeRingable or, on a
    // later visit, RestoreHooks swaps these two events for the ringing ones on the same hotlink.
    const sHotlinkEvents hook = {.click = GetPrivateEvent(kHookClick), .hover = GetPrivateEvent(kHookHover),
                                 .itemTarget = true};
    cHotlink* hooks[4] = {
        AddHotlinkWorldRect(kMain, 4, 0.2143f, 0.4082f, 0.3841f, 0.1767f, hook),
        AddHotlinkWorldRect(kMain, 5, -0.3947f, 0.3105f, -0.2323f, 0.124f, hook),
        AddHotlinkPixelRect(kMain, 6, 599, 254, 691, 340, hook),
        AddHotlinkPixelRect(kMain, 7, 323, 278, 396, 376, hook),
    };
    // Bells go up in a fixed order of hooks, so just hook 0 takes clicks at first. HangBell
    // enables the next one, and RestoreHooks finds the right one on a return.
    for (int k = 0; k < 4; ++k)
        if (hooks[k])
            hooks[k]->SetEnabled(k == 0);
}

void cScene4::BuildHotspots()
{
    // A texture that cannot be found is replaced by the null texture, because Build takes
    // references and has to be given something.
    cTexture* body = FindTexture(L"data/Scene4/jellyfish.png");
    cTexture* sparkle = FindTexture(L"data/Scene4/jellyfish_sparkle_3.png");
    for (int i = 0; i < kJellyfishCount; ++i)
        m_jellyfish[i]->Build(GetGroupId(kMain), i, body ? body : &GetNullTexture(), sparkle ? sparkle : &GetNullTexture());

    if (AddHotlinkPixelRect(kMain, kTopaz, 257, 496, 322, 556,
                            {.click = GetPrivateEvent(kTopazTake), .hover = EVT_CURSOR_HAND}))
        SparkleOnComponent(kMain, kTopaz, 290, 525);
    if (AddHotlinkWorldRect(kMain, kMushroom, 0.4533f, 0.1f, 0.6292f, -0.0684f,
                            {.click = GetPrivateEvent(kMushroomCut), .hover = EVT_CURSOR_GEARS, .itemTarget = true}))
        SparkleOnComponent(kMain, kMushroom, 876, 382);
    // The den stays shut until the second bell hangs. HangBell then enables this hotlink, and
    // Start enables it again on later visits until the den's bell is found.
    if (cHotlink* h = AddHotlinkWorldRect(kMain, kDenHotlink, 0.1977f, -0.0143f, 0.4037f, -0.2503f,
                                          {.click = GetPrivateEvent(kOpenDen), .hover = EVT_CURSOR_ZOOM,
                                           .itemTarget = true}))
        h->SetEnabled(false);
}

void cScene4::BuildDen()
{
    AddSceneGroup(kDen);
    if (cWindow* back = AddPicture(kDen, {70, L"zb_back.jpg", 211, 18})) {
        setWindowSourceRect(back, 0, 0, 593, 680);
        back->SetPosition(pixelToWorld(211, 18));
    }
    AddPicture(kDen, {77, L"zb_cub_0_ear_left.png", 367, 434, kPictureLinear});
    AddPicture(kDen, {78, L"zb_cub_0_ear_right.png", 496, 420, kPictureLinear});
    AddPicture(kDen, {kCubEyelids0, L"zb_cub_0_eyelids.png", 451, 474, kPictureHidden});
    AddPicture(kDen, {80, L"zb_cub_1_ear_left.png", 338, 322, kPictureLinear});
    AddPicture(kDen, {81, L"zb_cub_1_ear_right.png", 440, 316, kPictureLinear});
    AddPicture(kDen, {kCubEyelids1, L"zb_cub_1_eyelids.png", 391, 410, kPictureHidden});
    AddPicture(kDen, {kLeafBehind, L"zb_leaf_behind.png", 302, 28, kPictureLinear | kPictureHidden});
    AddPicture(kDen, {kFerretShadow, L"zb_ferret_shadow.png", 552, 220, kPictureClear});
    // The resting centre is remembered because FerretDives moves and shrinks the window, and
    // FerretReturns has to put it back.
    if (cWindow* ferret = AddPicture(kDen, {kFerretWindow, L"zb_ferret.png", 340, 193, kPictureLinear | kPictureClear}))
        m_ferretCentre = ferret->GetCentre();
    AddPicture(kDen, {kBellShadow, L"zb_bell_with_shadow.png", 532, 351, kPictureClear});
    // This additive picture is a glow over kBellShadow, which stays visible as the bell itself.
    // The glow also carries the click, with a hit rectangle of its own given by two pixel corners,
    // and it stays disabled until the ferret has come back.
    if (cWindow* bell = AddPicture(kDen, {kDenBell, L"zb_bell.png", 532, 357, kPictureClear | kPictureAdditive})) {
        const Vec2 a = pixelToWorld(536, 410);
        const Vec2 b = pixelToWorld(641, 542);
        bell->SetHitRect({a.x, a.y, b.x, b.y}, false);
        bell->SetHoverEvent(EVT_CURSOR_HAND);
        bell->SetClickEvent(GetPrivateEvent(kDenBellTake));
        bell->SetEnabled(false);
    }
    AddPicture(kDen, {kFerretEyelids, L"zb_ferret_eyelids.png", 508, 339, kPictureHidden});
    AddPicture(kDen, {kLeavesFront, L"zb_leaves_front.png", 297, 308, kPictureLinear});
    // This area spans 285 to 771 by 238 to 615 and so covers the bell's hit rectangle, 536 to 641
    // by 410 to 542. That is why SendFerret turns it off before the bell can be taken.
    if (cHotlink* h = AddHotlinkPixelRect(kDen, kLeaves, 285, 238, 771, 615,
                                          {.click = GetPrivateEvent(kFerretUse), .hover = EVT_CURSOR_GEARS,
                                           .itemTarget = true}))
        PostSparkleAtComponent(h, 0.091f, -0.1586f, 0);
    PostPopupFrame(kDen, 598, 684, 507, 358);
}

// The two exits, ids 0 and 1, send their scene change event directly on a click. They start
// disabled; OpenWays enables them when the fourth bell is hung, and the kRestore rows do so on
// later visits.
void cScene4::BuildExits()
{
    static const float north[] = {627, 455, 547, 529, 423, 521, 295, 357, 295, 149, 374, 49, 602, 44};
    if (cHotlink* h = AddHotlinkRegion(kMain, 0, north, 7, {.click = kToScene5, .hover = EVT_CURSOR_NORTH}))
        h->SetEnabled(false);
    static const float northEast[] = {644, 379, 806, 369, 804, 328, 804, 295, 899, 273, 870, 89, 709, 22, 625, 76};
    if (cHotlink* h = AddHotlinkRegion(kMain, 1, northEast, 8, {.click = kToScene6, .hover = EVT_CURSOR_NORTHEAST}))
        h->SetEnabled(false);
}

// The melody and the voice are loaded just while the opening has not been heard. The video object
// is set up and bound on later visits too, but with a different argument to Create. Its window is
// parked far to the right, at x = 2000.
void cScene4::BuildDialogue()
{
    const bool firstVisit = !GetBit(kBitOpeningHeard);
    if (firstVisit) {
        LoadSceneSound(L"melody12.ogg", kMelody);
        LoadSceneSound(L"av_053.ogg", kDialogue);
    }
    const Vec2 away = pixelToWorld(2000, 0);
    m_dialogue.SetDefaults();
    m_dialogue.SetGroup(GetGroupId(kMain)).SetId(kDialogue).SetFile(L"data/Scene4/av_053.ogv");
    m_dialogue.SetTextureName(L"av_053").SetAlphaChannel(true).SetPosition(away.x, away.y);
    m_dialogue.Create(firstVisit);
    if (iGUIComponent* w = m_dialogue.GetWindow())
        w->SetPosition(away);
    BindDialogueVideo(kDialogue, m_dialogue);
}

// --- Start ---

void cScene4::Start()
{
    // RestoreFromRecord comes before the code that follows so that the hooks, ears, fog and den's
    // bell can be adjusted on top of the general rows. The fog needs this separate treatment
    // because which window shows depends on the first free hook, not on one bit.
    PostStep(kSoundSet, 0.0f, GetBit(kLastHookBit) ? 1 : 0);
    ShowSceneGroup(kMain);
    PostLocationMode(kBackTarget);
    PostSceneStateChanged();
    RestoreFromRecord();

    if (!GetBit(kBitOpeningHeard)) {
        Intro().PlayMelody(kMelody);
        // The lock is released by the kOpening step 0.8 s later, which also sets the record bit
        // and starts the dialogue. Without that step the player would stay locked out.
        LockInput(true);
        PostStep(kOpening, 0.8f);
    }

    for (Jellyfish* j : m_jellyfish)
        j->Move();
    // Blink posts itself again after every run, so one post per pair of eyelids keeps it going. A
    // second post for the same eyelids would start a second chain and double the blinking.
    PostStep(kBlink, randomFloat(1.0f, 3.0f), kCubEyelids0);
    PostStep(kBlink, randomFloat(1.0f, 3.0f), kCubEyelids1);

    if (GetBit(kBitEarsUp))
        EarsUp(false);
    if (GetBit(kBitFerretSent)) {
        EarsDown(false);
        // A bell already taken neither sparkles nor takes clicks.
        if (!GetBit(kBitDenBellTaken)) {
            Enable(kDen, kDenBell, true);
            SparkleOnComponent(kDen, kDenBell, 591, 503);
        }
        PostStep(kBlink, randomFloat(1.0f, 3.0f), kFerretEyelids);
    }
    // Starts the glints of the foreground bell, index -1. RestoreHooks starts those of the bells
    // already hung, and HangBell those of a new one.
    PostStep(kGlintIn, randomFloat(5.0f, 15.0f), -1);
    RestoreHooks();
    for (int ray : kRays)
        PostStep(kRayStart, 0.0f, ray);
    if (GetBit(kBitSecondHook) && !IsItemFound(kDenBell))
        Enable(kMain, kDenHotlink, true);
    // Map entry 2 stands for the hooks and lasts until the fourth bell hangs, entry 0 for the
    // mushroom until it is found. Entry 1, the den's bell, is first set when the den is opened.
    if (GetBit(kLastHookBit))
        ClearMapInterest(2);
    else
        SetMapInterest(2);
    if (!IsItemFound(kMushroom))
        SetMapInterest(0);
    // With hooks 0 and 1 filled the first free hook is 2, so just fog window 16 is shown. With the
    // four filled the result is -1, which matches no k, and the fog stays away altogether.
    const int freeHook = FirstFreeHook();
    for (int k = 0; k < 4; ++k)
        SetComponentAlpha(kMain, kFirstFog + k, k == freeHook ? 1.0f : 0.0f);
    if (GetBit(kLastHookBit))
        for (Jellyfish* j : m_jellyfish)
            j->SetWidePolygon();
    for (cVideo& fog : m_fog)
        fog.Play();
}

// Walks the hooks in order and makes the filled ones show their bell and ring. The first free hook
// gets the sparkle and ends the walk, as the hooks behind it cannot be filled yet and stay
// disabled from BuildBells.
void cScene4::RestoreHooks()
{
    for (int k = 0; k < 4; ++k) {
        iGUIComponent* hook = W(kFirstHook + k);
        if (!GetBit(kFirstHookBit + k)) {
            Enable(kMain, kFirstHook + k, !GetBit(kLastHookBit));
            SparkleOnComponent(kMain, kFirstHook + k, kHookPoints[k].x, kHookPoints[k].y);
            return;
        }
        SetComponentAlpha(kMain, kFirstDome + k, 1.0f);
        SetComponentAlpha(kMain, kFirstClapper + k, 1.0f);
        if (hook) {
            // With the fourth bell hung the fog is gone and no bell rings any more.
            hook->SetEnabled(!GetBit(kLastHookBit));
            hook->SetClickEvent(GetPrivateEvent(kBellRing));
            hook->SetHoverEvent(GetPrivateEvent(kBellHover));
        }
        PostStep(kGlintIn, randomFloat(5.0f, 15.0f), k);
    }
}

// Returns the lowest hook without a bell, or -1 when the four are filled. The result is used as an
// array index and added to window ids, so callers have to deal with -1 first.
int cScene4::FirstFreeHook() const
{
    for (int k = 0; k < 4; ++k)
        if (!GetBit(kFirstHookBit + k))
            return k;
    return -1;
}

// --- Update ---

void cScene4::Update()
{
    // One reading of the clock is shared by the effects below, so parts that belong together, such
    // as a dome and its glint, move in step within a frame.
    m_effectsClock.Update();
    const float t = m_effectsClock.GetElapsed();
    m_leafTimer.Update();

    for (Jellyfish* j : m_jellyfish)
        j->FaceDirection(t);
    for (cVideo& fog : m_fog)
        fog.Update();
    ShakeLeaves(t);
    SwingBells(t);
    // The sine is brought to 0 to 1 first, so the glow breathes between 0.05 and 0.15 once every
    // 1.5 s.
    if (iGUIComponent* glow = W(kMushroomGlow))
        glow->SetAlpha(0.05f + 0.1f * (std::sin(kTwoPi * t / 1.5f) + 1.0f) / 2.0f);
}

// Moves one texture corner of each leaf picture by a tiny amount, which makes the picture lean
// while its window stays where it is. The movement comes from the clock and not from the last
// frame, so errors do not add up.
void cScene4::ShakeLeaves(float t)
{
    if (iGUIComponent* front = D(kLeavesFront)) {
        const float a = lerp(-0.005f, 0.005f, (std::sin(kTwoPi * t / 1.2f) + 1.0f) / 2.0f);
        front->SetCornerUV(1, {0.5f * a, a});
    }
    if (iGUIComponent* behind = D(kLeafBehind)) {
        // Right after the ferret went through, the leaf trembles harder and faster.
        const float k = 5.0f / (m_leafTimer.GetElapsed() + 5.0f);
        const float amp = 0.007f + 0.004f * k;
        const float period = 2.2f - k;
        const float d = lerp(-amp, amp, (std::sin(kTwoPi * t / period) + 1.0f) / 2.0f);
        behind->SetCornerUV(2, {1.0f + d, 1.0f});
    }
}

void cScene4::SwingBells(float t)
{
    for (const sSwing& s : kSwings)
        if (iGUIComponent* w = W(s.window)) {
            // The angle is set afresh from the clock in each frame. For the foreground dome at t =
            // 0.3 the sine is at its peak, a quarter of the period of 1.2, so the angle is the
            // full 0.7 degrees.
            const float angle = std::sin(kTwoPi * t / s.period + kTwoPi * s.phase) * s.amplitude;
            w->SetRotationAboutPivot(degToRad(angle), pixelToWorldF(s.pivotX, s.pivotY));
        }
}

// --- Events ---

void cScene4::OnBack()
{
    PostStep(kDenClose, 0.7f);
}

// Which of the two loops is running depends on whether the ferret was sent, so both are stopped
// when a close-up shuts.
void cScene4::OnSharedEvent(int eventId, void*, int)
{
    if (eventId != EVT_ZOOM_CLOSE)
        return;
    cSoundEngine::Instance().StopSfx(kDenSound, 0.0f);
    cSoundEngine::Instance().StopSfx(kDenAfterSound, 0.0f);
}

// Handles the ferret on the den's leaves and the knife on the mushroom, and returns false for
// other pairs. The same two step numbers in OnStep just tell the player what is needed. Bells are
// not handled here, because HangBell reads the held item itself.
bool cScene4::OnItemUsed(int target, int item)
{
    if (target == kFerretUse && item == kFerret)
        SendFerret();
    else if (target == kMushroomCut && item == kKnife)
        CutMushroom();
    else
        return false;
    return true;
}

// Receives the posted steps and the clicks of this scene. What param means is up to the step: a
// window id, an ear or bell index, or a flag. data is the clicked component, or the text key for
// kShowText, and steps that cannot work without it report it and stop.
void cScene4::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kOpening:
        LockInput(false);
        SetBit(kBitOpeningHeard);
        Intro().Play(kDialogue, L"av_053", -1);
        break;
    case kOpenDen:
        OpenDen();
        break;
    case kBlink:
        Blink(param);
        break;
    // The step that hides the lids is posted as soon as they are shown, so they are closed for
    // 0.12 s. If the window does not exist, neither step does anything.
    case kBlinkShow:
        if (iGUIComponent* w = D(param)) {
            w->SetVisible(true);
            PostStep(kBlinkHide, 0.12f, param);
        }
        break;
    case kBlinkHide:
        if (iGUIComponent* w = D(param))
            w->SetVisible(false);
        break;
    case kEarTurn:
        TurnEar(param);
        break;
    case kFerretUse:
        ShowComment(L"need_ferret");
        break;
    case kFerretDive:
        FerretDives();
        break;
    case kFerretBack:
        FerretReturns();
        break;
    // Runs when the bell has finished fading in, so it cannot be clicked half visible.
    // kDenBellFade is posted for the same moment and takes the glow away again, leaving the bell
    // in kBellShadow.
    case kDenBellEnable:
        Enable(kDen, kDenBell, true);
        SparkleOnComponent(kDen, kDenBell, 591, 503);
        break;
    case kDenBellFade:
        FadeComponent(D(kDenBell), 1.0f, 0.0f, 0.7f, -1, 113);
        break;
    case kDenBellTake:
        TakeDenBell(param);
        break;
    case kDenClose:
        if (IsViewOpen(kDen) && IsItemFound(kDenBell))
            PostEvent(EVT_ZOOM_CLOSE, 0.6f);
        break;
    case kGlintIn:
        Glint(param, true);
        break;
    case kGlintOut:
        Glint(param, false);
        break;
    case kHookHover:
        m_bellHovered = true;
        PostStepNextFrame(kClearHovered);
        PostEvent(EVT_CURSOR_GEARS);
        break;
    case kHookClick:
        HangBell(data);
        break;
    case kRingable:
        MakeRingable(param);
        break;
    case kBellHover:
        m_bellHovered = true;
        PostStepNextFrame(kClearHovered);
        PostEvent(EVT_CURSOR_FINGER);
        break;
    case kBellRing:
        Ring(data);
        break;
    case kRingGlintOut:
        // The index runs from -1 for the foreground bell to 3, so it is checked before it is added
        // to a window id or, shifted by one, used in an array of five bells.
        if (param >= -1 && param <= 3)
            FadeComponent(W(kFirstGlint + param), 1.0f, 0.0f, 2.0f, -1, 131);
        break;
    case kRingWaveEnd:
        if (param >= -1 && param <= 3) {
            m_ringing[param + 1] = false;
            if (iGUIComponent* wave = W(kFirstWave + param))
                wave->SetSizeKeepCentre(m_domeSize[param + 1]);
        }
        break;
    case kFogThin:
        FogAnswersRing(param == 1);
        break;
    case kFogBack:
        FogReturns(param);
        break;
    case kTopazTake:
        TakePickUp(kTopaz, param);
        Enable(kMain, kTopaz, false);
        break;
    case kMushroomCut:
        ShowComment(L"need_pen_knife");
        break;
    // Each ray starts at a random brightness, waits a random time and then goes dark or bright
    // with about even chances, so the four do not pulse together.
    case kRayStart:
        SetComponentAlpha(kMain, param, randomFloat(0.0f, 1.0f));
        PostStep(randomInt(0, 100) < 50 ? kRayDark : kRayBright, randomFloat(2.0f, 5.0f), param);
        break;
    case kRayBright:
        RayStep(param, true);
        break;
    case kRayDark:
        RayStep(param, false);
        break;
    // The hooks lie within the fog's area, so the fog and a bell can both be hovered at once.
    // m_bellHovered, kept until the next frame, stops the fog's zoom cursor from replacing the
    // bell's.
    case kFogHover:
        if (!m_bellHovered)
            PostEvent(EVT_CURSOR_ZOOM);
        break;
    case kFogClick:
        ClickFog();
        break;
    case kSoundSet:
        PlaySceneSoundSet(param == 1 ? 105009 : 105010);
        break;
    case kShowText:
        if (!data) {
            ReportMissingData(__LINE__);
            break;
        }
        ShowComment(static_cast<const wchar_t*>(data));
        break;
    case kEnableComponent:
        if (!data) {
            ReportMissingData(__LINE__);
            break;
        }
        static_cast<iGUIComponent*>(data)->SetEnabled(true);
        break;
    case kClearClicked:
        m_bellClicked = false;
        break;
    case kClearHovered:
        m_bellHovered = false;
        break;
    case kFigureRight:
    case kFigureLeft:
    case kFigureMiddle: {
        static const int numbers[3] = {32, 41, 38};
        static const int windows[3] = {9, 11, 13};
        // Needs the three figure steps to be numbered in a row as right, left, middle, the order
        // of both arrays above. The window from the array stands in when the click brings no
        // component.
        const int n = k - kFigureRight;
        PostCollectibleFound(data ? static_cast<iGUIComponent*>(data) : W(windows[n]), nullptr, numbers[n]);
        break;
    }
    default:
        break;
    }
}

// --- Bells and fog ---

void cScene4::HangBell(void* data)
{
    if (!data) {
        ReportMissingData(__LINE__);
        return;
    }
    const int h = static_cast<iGUIComponent*>(data)->GetId();
    const int k = h - kFirstHook;
    if (k < 0 || k > 3)
        return;
    // Marks the click as taken for this frame, so that ClickFog does not answer it with a text of
    // its own.
    m_bellClicked = true;
    PostStepNextFrame(kClearClicked);
    const int held = HeldItemId();
    if (held < 0) {
        ShowComment(L"need_bell");
        return;
    }
    if (held < kFirstBell || held > kFirstBell + 3)
        return;

    ConsumeHeldItem();
    SetBit(kFirstHookBit + k);
    FadeComponent(W(kFirstDome + k), -1.0f, 1.0f, 1.0f);
    FadeComponent(W(kFirstClapper + k), -1.0f, 1.0f, 1.0f);
    // The hotlink is off until the next frame, when MakeRingable turns it into a ringing one. This
    // keeps the click that hangs the bell apart from the first one that can ring it.
    Enable(kMain, h, false);
    PostStepNextFrame(kRingable, k);
    FadeComponent(W(kFirstFog + k), -1.0f, 0.0f, 1.0f);
    PostStep(kGlintIn, randomFloat(1.0f, 2.0f), k);
    // The fourth hook has no successor: going on to k + 1 would read past kHookPoints and fade a
    // window that is not fog. It gets its own sound instead, and the ways are opened below.
    if (k == 3) {
        RestartSound(kLastBellSound);
    } else {
        RestartSound(kHangSound);
        FadeComponent(W(kFirstFog + k + 1), -1.0f, 1.0f, 0.3f);
        Enable(kMain, h + 1, true);
        SparkleOnComponent(kMain, h + 1, kHookPoints[k + 1].x, kHookPoints[k + 1].y);
    }
    if (k == 1) {
        Enable(kMain, kDenHotlink, true);
        SparkleOnComponent(kMain, kDenHotlink, 722, 481);
    }
    // Tested after the hook's bit was set above, so the fourth bell itself opens the ways.
    if (GetBit(kLastHookBit))
        OpenWays();
}

// The fourth bell: the fog is gone.
void cScene4::OpenWays()
{
    // The exits, the fog hotlink and the foreground bell also have rows in kRestore for later
    // visits, and Start repeats the sound, the polygons and the map entry. A change to the end
    // state has to be made in both places.
    Enable(kMain, 0, true);
    Enable(kMain, 1, true);
    Enable(kMain, kFogHotlink, false);
    for (Jellyfish* j : m_jellyfish)
        j->SetWidePolygon();
    MarkRevealed(5);
    MarkRevealed(6);
    PostStep(kSoundSet, 0.0f, 1);
    ClearMapInterest(2);
}

void cScene4::MakeRingable(int k)
{
    // After the fourth bell ringing is over, so the loop turns off ids 3 to 7, the foreground bell
    // and the four hooks, instead of making the new one ringable.
    if (GetBit(kLastHookBit)) {
        for (int id = kForegroundBell; id <= kFirstHook + 3; ++id)
            Enable(kMain, id, false);
        return;
    }
    if (k < 0 || k > 3)
        return;
    if (iGUIComponent* hook = W(kFirstHook + k)) {
        hook->SetEnabled(true);
        hook->SetHoverEvent(GetPrivateEvent(kBellHover));
        hook->SetClickEvent(GetPrivateEvent(kBellRing));
    }
}

// Rings the clicked bell: a wave spreads from the dome, the glint flashes and the fog thins for a
// moment. Id 3 gives k = -1 and so flag 0, glint 57 and wave 62; id 5 gives k = 1, flag 2, glint
// 59 and wave 64.
void cScene4::Ring(void* data)
{
    if (!data) {
        ReportMissingData(__LINE__);
        return;
    }
    const int k = static_cast<iGUIComponent*>(data)->GetId() - kFirstHook;
    if (k < -1 || k > 3)
        return;
    m_bellClicked = true;
    PostStepNextFrame(kClearClicked);
    RestartSound(kRingSound);
    // The first ring of the game scares the fog in other words than the later ones.
    const bool firstRing = !GetBit(kBitRungOnce);
    SetBit(kBitRungOnce);
    m_ringing[k + 1] = true;
    if (iGUIComponent* wave = W(kFirstWave + k))
        if (cGUITransform* tr = wave->GetTransform()) {
            const Vec2 dome = m_domeSize[k + 1];
            // The wave grows to three times the dome in 1 s but is clear after 0.7 s. kRingWaveEnd
            // can therefore set it back to its old size at 1 s without the jump being seen.
            tr->SizeTo(dome, dome * 3.0f, 1.0f, -1, 111, 0.0f);
            tr->Fade(1.0f, 0.0f, 0.7f, -1, 0, 0.0f, false);
        }
    PostStep(kRingWaveEnd, 1.0f, k);
    FadeComponent(W(kFirstGlint + k), 0.0f, 1.0f, 0.1f);
    PostStep(kRingGlintOut, 0.2f, k);
    PostStep(kFogThin, 0.0f, firstRing ? 1 : 0);
    // Held until the fog starts to come back; with the fog gone nothing would give it back.
    if (!GetBit(kLastHookBit))
        LockInput(true);
}

// Thins the fog of the first free hook to half over 1.1 s. It starts to come back at 1.65 s, which
// also unlocks the input, and the text follows at 2 s. With no free hook there is no fog to
// answer.
void cScene4::FogAnswersRing(bool firstRing)
{
    const int k = FirstFreeHook();
    if (k < 0)
        return;
    m_ringInProgress = true;
    const int fog = kFirstFog + k;
    FadeComponent(W(fog), -1.0f, 0.5f, 1.1f, -1, 13);
    const wchar_t* key = firstRing ? L"bell_scares_fog_1" : L"bell_scares_fog_2";
    PostStep(kShowText, 2.0f, -1, const_cast<wchar_t*>(key));
    PostStep(kFogBack, 1.65f, fog);
}

void cScene4::FogReturns(int window)
{
    if (window >= kFirstFog && window < kFirstFog + 4)
        FadeComponent(W(window), -1.0f, 1.0f, 1.2f, -1, 13);
    m_ringInProgress = false;
    // Stands outside the range check, so the lock taken in Ring is given back even when the window
    // is not one of the fogs.
    LockInput(false);
}

// Fades a glint in over 0.1 s, then out over 1 s, and posts itself again for the next round. The
// extra 1 added to the random wait counts that wait from the end of the fade. A ringing bell is
// skipped, because Ring is driving the same glint window.
void cScene4::Glint(int bell, bool in)
{
    if (bell < -1 || bell > 3 || m_ringing[bell + 1])
        return;
    iGUIComponent* glint = W(kFirstGlint + bell);
    if (in) {
        FadeComponent(glint, 0.0f, 1.0f, 0.1f);
        PostStep(kGlintOut, 0.1f, bell);
    } else {
        FadeComponent(glint, 1.0f, 0.0f, 1.0f, -1, 131);
        PostStep(kGlintIn, randomFloat(5.0f, 15.0f) + 1.0f, bell);
    }
}

// Until a bell has been rung the first text is repeated; after that the two texts take turns,
// starting with the first in each visit.
void cScene4::ClickFog()
{
    if (m_bellClicked)
        return;
    static const wchar_t* const texts[2] = {L"fog_blocking_the_way_1", L"fog_blocking_the_way_2"};
    if (!GetBit(kBitRungOnce)) {
        ShowComment(texts[0]);
        return;
    }
    ShowComment(texts[m_fogText]);
    m_fogText = (m_fogText + 1) % 2;
}

// Fades one ray and posts the opposite fade. The pause is added to the fade's length, so the two
// cannot overlap: with d = 5 and p = 2 the ray changes for 5 s, rests for 2 s and turns back at 7
// s.
void cScene4::RayStep(int window, bool toBright)
{
    const float d = randomFloat(4.0f, 9.0f);
    const float p = randomFloat(0.0f, 3.0f);
    const float a = randomFloat(0.7f, 1.0f);
    FadeComponent(W(window), -1.0f, toBright ? a : 0.0f, d, -1, 113);
    PostStep(toBright ? kRayDark : kRayBright, d + p, window);
}

// --- The den ---

void cScene4::OpenDen()
{
    OpenCloseUp(kDen);
    RestartLooped(GetBit(kBitFerretSent) ? kDenAfterSound : kDenSound);
    EarsUp(true);
    if (!IsItemFound(kDenBell))
        SetMapInterest(1);
}

// Starts a chain of timed steps: the ferret blinks at 1 s and 1.5 s, dives at 2.5 s, returns at
// 3.2 s, and the bell can be taken at 3.9 s. The bit is set at the start, so leaving halfway does
// not lose the ferret, which is used up here.
void cScene4::SendFerret()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(kDenSound, 0.0f);
    sound.PlaySfx(kFerretSound, 1.0f, 0.0f, 0.0f, 0, false);
    SetBit(kBitFerretSent);
    ConsumeHeldItem();
    Enable(kDen, kLeaves, false);
    FadeComponent(D(kFerretWindow), 0.0f, 1.0f, 0.2f);
    FadeComponent(D(kFerretShadow), 0.0f, 1.0f, 0.2f);
    Show(kMain, kFerretPicture, true);
    PostStep(kBlinkShow, 1.0f, kFerretEyelids);
    PostStep(kBlinkShow, 1.5f, kFerretEyelids);
    PostStep(kFerretDive, 2.5f);
    m_leafTimer.Reset();
    EarsDown(true);
}

void cScene4::FerretDives()
{
    iGUIComponent* ferret = D(kFerretWindow);
    if (cGUITransform* t = ferret ? ferret->GetTransform() : nullptr) {
        const Vec2 size = textureWorldSize(ferret->AsWindow() ? ferret->AsWindow()->GetTexture() : nullptr);
        t->Fade(1.0f, 0.0f, 0.2f, -1, 0, 0.0f, false);
        t->SizeTo(size, size * 0.65f, 0.2f, -1, 0, 0.0f);
        t->Move(m_ferretCentre, pixelToWorld(557, 450), 0.2f, -1, 0, true, 0.0f);
    }
    FadeComponent(D(kFerretShadow), 1.0f, 0.5f, 0.2f);
    PostStep(kFerretBack, 0.7f);
}

void cScene4::FerretReturns()
{
    // Undoes the shrinking and the move of the dive while the ferret is still clear, so it fades
    // in at full size in its old place.
    if (iGUIComponent* ferret = D(kFerretWindow)) {
        ferret->SetSize(textureWorldSize(ferret->AsWindow() ? ferret->AsWindow()->GetTexture() : nullptr));
        ferret->SetCentre(m_ferretCentre);
        FadeComponent(ferret, 0.0f, 1.0f, 0.7f);
    }
    FadeComponent(D(kFerretShadow), 0.5f, 1.0f, 0.7f);
    FadeComponent(D(kBellShadow), 0.0f, 1.0f, 0.7f);
    FadeComponent(D(kDenBell), 0.0f, 1.0f, 0.7f);
    PostStep(kDenBellEnable, 0.7f);
    PostStep(kDenBellFade, 0.7f);
    PostStep(kBlink, randomFloat(1.0f, 3.0f) + 0.2f, kFerretEyelids);
}

void cScene4::TakeDenBell(int param)
{
    TakePickUp(kDenBell, param);
    ClearMapInterest(1);
    ShowSolved(kBitDenBellTaken);
}

// Closes the eyes now and, in about one case in five, once more after 0.18 s, when the first blink
// of 0.12 s is over. It then posts itself for the next round; the ferret waits 8.5 s longer than
// the cubs.
void cScene4::Blink(int window)
{
    PostStep(kBlinkShow, 0.0f, window);
    if (randomInt(0, 100) > 80)
        PostStep(kBlinkShow, 0.18f, window);
    PostStep(kBlink, randomFloat(1.0f, 5.0f) + (window == kFerretEyelids ? 8.5f : 0.0f), window);
}

// Raises the cubs' ears once per visit, with left ears turning by negative and right ears by
// positive angles. Start passes false to restore raised ears, which makes the turn last 0.01 s,
// though the small delays still apply.
void cScene4::EarsUp(bool slow)
{
    if (m_earsUp)
        return;
    SetBit(kBitEarsUp);
    m_earsUp = true;
    static const float targets[4] = {-30.0f, 30.0f, -26.0f, 30.0f};
    static const float delays[4] = {0.45f, 0.45f, 0.42f, 0.42f};
    for (int k = 0; k < 4; ++k) {
        m_ears[k].target = targets[k];
        m_ears[k].duration = slow ? 0.3f : 0.01f;
        PostStep(kEarTurn, delays[k], k);
    }
}

// Clears the record bit but leaves m_earsUp set, so opening the den again in the same visit does
// not raise the ears once more.
void cScene4::EarsDown(bool slow)
{
    SetBit(kBitEarsUp, false);
    static const float delays[4] = {0.2f, 0.2f, 0.22f, 0.22f};
    for (int k = 0; k < 4; ++k) {
        m_ears[k].target = 0.0f;
        m_ears[k].duration = slow ? 0.74f : 0.01f;
        PostStep(kEarTurn, delays[k], k);
    }
}

// Turns an ear from its last angle to the target held when the step runs, not when it was posted.
// If both EarsUp and EarsDown have posted steps, the later target therefore wins.
void cScene4::TurnEar(int k)
{
    if (k < 0 || k > 3)
        return;
    sEar& ear = m_ears[k];
    if (iGUIComponent* w = D(ear.window))
        if (cGUITransform* t = w->GetTransform())
            t->RotateAboutPivot(ear.pivot, degToRad(ear.angle), degToRad(ear.target), ear.duration, -1, 0, 0.0f);
    // Stored at once, while the turn may still be running, so the next turn starts from the angle
    // this one ends at.
    ear.angle = ear.target;
}

// --- Topaz and mushroom ---


void cScene4::CutMushroom()
{
    RestartSound(kKnifeSound);
    ConsumeHeldItem();
    TakePickUp(kMushroom, kItemTargetTag);
    // The knife is still wanted for the tree sap: it comes back to the bag.
    if (!IsItemFound(kTreeSap)) {
        if (cPlayerProfile* profile = Profile())
            profile->RemoveItem(kKnife);
        PostEvent(EVT_GIVE_ITEM, 0.0f, kKnife);
    }
    ClearMapInterest(0);
    Enable(kMain, kMushroom, false);
}

// --- Hint ---

void cScene4::SetHintTable()
{
    auto found = [this](int item) { return IsItemFound(item); };
    auto used = [this](int item) { return IsItemUsed(item); };
    auto bellWaits = [=, this] {
        bool bellInBag = false;
        for (int bell = kFirstBell; bell <= kFirstBell + 3; ++bell)
            bellInBag = bellInBag || (found(bell) && !used(bell));
        return bellInBag && FirstFreeHook() >= 0;
    };
    auto nextHook = [this] {
        // FirstFreeHook may return -1, which would be outside the array. The row that uses this
        // function is guarded by bellWaits, which requires a free hook.
        const sPixel at = kHookPoints[FirstFreeHook()];
        return sHintReply::Pixel(at.x, at.y);
    };
    using R = sHintReply;
    SetHints({
        {kMain, bellWaits, {}, nextHook},
        {kMain, [=, this] { return !found(kDenBell) && found(kFerret) && GetBit(kBitSecondHook); }, R::Pixel(720, 479)},
        {kMain, [=] { return !found(kTopaz); }, R::Pixel(290, 525)},
        {kMain, [=] { return !found(kMushroom) && found(kKnife); }, R::Pixel(876, 382)},
        {kDen, [=] { return found(kFerret) && !used(kFerret); }, R::Pixel(466, 454)},
        {kDen, [=] { return used(kFerret) && !found(kDenBell); }, R::Pixel(591, 493)},
    });
}
