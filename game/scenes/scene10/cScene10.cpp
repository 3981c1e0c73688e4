/*
 * Runs a garden where a frog bars the way north until it catches a bug at the grown blossom and
 * falls asleep. Init builds the garden, the sap close-up, the hotlinks and the intro video, then
 * Start applies the saved bits and items and posts the first steps. After that clicks, finished
 * tweens and delays arrive in OnStep as step numbers, and their handlers post the steps that
 * follow. OnItemUsed carries the puzzle forward, while Update polls the bug's position and moves
 * the intro camera. m_frogState and the kBit records are shared by these paths and decide which of
 * them may act.
 */
#include "game/scenes/scene10/cScene10.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/ease.h"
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
#include "Engine/dev/vfx/CreatePolygonEmitter.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwayRow.h"
#include "game/state/cPlayerProfile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <tuple>

namespace {

constexpr int kGarden = cScene10::kGarden;
constexpr int kSapView = cScene10::kSapView;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kLinear = 2;
// The layer that UpdateCamera shifts and scales. Picture puts the garden's windows on it, so they
// move together during the intro, while the close-up's pictures go to layer 0.
constexpr int kGardenLayer = 2;

// Sounds.
constexpr int kBuzz = 162;
constexpr int kStrikeSound = 163;
constexpr int kCroak = 164;
constexpr int kFillSound = 165;
constexpr int kWaterSound = 166;
constexpr int kBlossomStrike = 167;
constexpr int kSnore = 168;
constexpr int kCutSound = 170;

// Windows of the garden.
constexpr int kTree = 0;
constexpr int kFrogArea = 1;
constexpr int kFlowerArea = 2;
constexpr int kWayNorthArea = 3;
constexpr int kFigure9Window = 9;
constexpr int kFigure10Window = 10;
constexpr int kAmethystWindow = 15;
constexpr int kEyes = 17;
constexpr int kJaw = 18;
constexpr int kBugGlow = 19;
constexpr int kBellyGlowWindow = 20;
constexpr int kTongueWindow = 21;
constexpr int kTongueTip = 22;
constexpr int kBud = 28;
constexpr int kAura = 39;
constexpr int kPuddle = 45;
constexpr int kGlow = 46;
constexpr int kSapMask = 58;
constexpr int kBlossomMist = 36;

// Windows of the close-up.
constexpr int kSap = 60;
constexpr int kFreedBugA = 65;
constexpr int kFreedBugB = 66;

constexpr int kFirstMote = 969;

const Vec2 kJawPivotPx{821.0f, 304.0f};
// Shared by the tongue and its tip. Both turn about this one point, and different pivots would
// pull them apart during a strike.
const Vec2 kTonguePivotPx{731.0f, 491.0f};
// In world units, unlike the two pivots above. The freed bug's flight gets this as its last point,
// and Start centres the bug here on later visits.
const Vec2 kFreedBugRest{0.2804f, 0.333f};

// --- Hit polygons (logical pixels, x y pairs) ---

const float kFlowerPolygon[] = {148, 385, 102, 411, 86,  476, 26,  447, -27, 456, -32, 472, 46,  530, -15, 586,
                                -5,  604, 24,  609, 92,  590, 140, 614, 164, 662, 215, 662, 216, 623, 309, 631,
                                331, 624, 292, 563, 233, 540, 250, 496, 192, 460, 163, 403, 149, 386};
const float kTreePolygon[] = {573, 609, 643, 632, 712, 635, 765, 609, 756, 536, 725,
                              502, 708, 430, 639, 435, 603, 448, 598, 500, 573, 557};
const float kFountainPolygon[] = {-48, 632, 24,  626, 28,  614, -15, 605, 14,  507, -40, 460, -7,  443,
                                  39,  446, 82,  478, 86,  429, 110, 392, 143, 376, 168, 392, 171, 424,
                                  180, 446, 180, 459, 191, 448, 232, 485, 248, 496, 260, 509, 259, 370,
                                  222, 149, 146, 101, 42,  99,  -32, 142, -70, 209, -64, 570};
// The points (826, 375), (828, 321), (869, 319) and (876, 380) cut a notch into the frog's lower
// edge. The notch goes round the hit rect of the first figure, 841 to 864 by 331 to 374, so a
// click there is not inside the frog's area.
const float kFrogPolygon[] = {675, 393, 757, 365, 796, 390, 826, 375, 828, 321, 869, 319, 876, 380, 934, 402, 983,
                              425, 1003, 409, 1027, 227, 804, 133, 758, 136, 655, 163, 648, 236, 670, 327, 666, 367};
// The outline without the notch: it runs straight on from (741, 374) to (888, 381). SetFrogOutline
// switches to it when the figure is no longer visible.
const float kFrogPolygonFree[] = {676, 391, 741, 374, 888, 381, 977, 432, 1016, 415, 1037,
                                  222, 850, 153, 725, 136, 643, 153, 628, 256, 642, 376};
const float kWayNorthPolygon[] = {259, 68, 269, 387, 351, 508, 432, 471, 585, 463, 624, 362, 620, 211, 546, 187, 547, 68};

// Turns the length of a flat x, y array into a number of points, so an array of 46 floats gives
// 23. PostIgnoreBox and the outline loop count in points, not floats.
constexpr int Points(std::size_t floats)
{
    return static_cast<int>(floats / 2);
}

// --- Sways ---

constexpr sSwayRow kSways[3] = {
    {cScene10::kGarden, 50, -133, 215, 5.4f, 0.0f, 0.6f},
    {cScene10::kGarden, 48, 898, 123, 4.4f, 0.0f, 1.0f},
    {cScene10::kGarden, 49, 896, 125, 4.3f, -0.2f, 0.7f},
};

// --- Mist emitters ---

struct sMist {
    int id;
    const Vec2* points;
    int count;
    int rate;
    int burst;
};

const Vec2 kMist33[] = {{139, 452}, {146, 464}, {155, 483}, {160, 481}, {162, 465}, {155, 453}, {142, 447}};
const Vec2 kMist34[] = {{189, 537}, {205, 544}, {212, 552}, {220, 564}, {223, 567},
                        {226, 565}, {229, 555}, {223, 542}, {209, 535}, {194, 534}};
const Vec2 kMist35[] = {{170, 575}, {173, 580}, {180, 590}, {183, 598}, {187, 609}, {189, 612},
                        {194, 611}, {190, 593}, {188, 581}, {181, 575}, {173, 574}};
const Vec2 kMist36[] = {{471, 539}, {481, 554}, {494, 561}, {516, 564}, {529, 556},
                        {536, 545}, {537, 535}, {522, 528}, {509, 522}, {492, 521}};

// Polygons are in logical pixels. The row of kBlossomMist is treated apart from the rest: Start
// leaves it idle until the bud has grown, and kBlossomSettles starts it in the visit where that
// happens.
const sMist kMists[4] = {
    {33, kMist33, static_cast<int>(std::size(kMist33)), 60, 30},
    {34, kMist34, static_cast<int>(std::size(kMist34)), 60, 30},
    {35, kMist35, static_cast<int>(std::size(kMist35)), 50, 20},
    {kBlossomMist, kMist36, static_cast<int>(std::size(kMist36)), 80, 60},
};

// --- The bug's roaming polygon (world units) ---

const Vec2 kRoamingPolygon[5] = {
    {-0.8397f, 0.3225f}, {-0.8322f, -0.4202f}, {0.1586f, -0.4533f}, {0.1556f, -0.115f}, {-0.3857f, 0.2969f},
};

// --- The intro camera ---

using sKey = cScene10::sKey;

// A camera value is an x and y shift in pixels followed by a scale, so this one means no shift at
// full size.
const float kRest[3] = {0.0f, 0.0f, 1.0f};
const float kIntroPoint[3] = {253.0f, -106.0f, 0.604f};
// Each key holds the wait before the move to it, the value to reach and the seconds of that move.
// From rest the camera waits 0.1 s, takes 3 s to reach kIntroPoint, stays 13 s and returns in 2 s.
// The null value ends the path, and every path needs such a last key because the camera steps look
// one key ahead. The first key's own times are not used.
const sKey kIntroPath[4] = {
    {0.0f, kRest, 0.1f},
    {0.1f, kIntroPoint, 3.0f},
    {13.0f, kRest, 2.0f},
    {0.0f, nullptr, 0.0f},
};

cSoundEngine& Sound()
{
    return cSoundEngine::Instance();
}

// What a solved step shows on later visits.
constexpr sRestore kRestore[] = {
    {cScene10::kBitGrown, kGarden, kBud, -1, 0, 1.0f},
    {cScene10::kBitAsleep, kGarden, 52, 0},
    {cScene10::kBitAsleep, kGarden, 53, 0},
    {cScene10::kBitAsleep, kGarden, 54, 0},
    {cScene10::kBitAsleep, kGarden, 55, 0},
    {cScene10::kBitAsleep, kGarden, 56, 0},
    {cScene10::kBitAsleep, kGarden, 57, 0},
    {cScene10::kBitAsleep, kGarden, kEyes, 1},
    {cScene10::kBitAsleep, kGarden, kBugGlow, -1, -1, 0.75f},
    {cScene10::kBitAsleep, kGarden, kBellyGlowWindow, -1, -1, 1.0f},
    {cScene10::kBitSapCut, kSapView, kSap, 0},
    {cScene10::kBitSapCut, kSapView, cScene10::kTreeSap, -1, 0},
    {cScene10::kBitSapCut, kGarden, kTree, -1, 0},
    {cScene10::kBitSapCut, kGarden, kSapMask, 1},
};

// The amethyst is two components, the picture and the hotlink over it, so both are listed under
// the same item.
constexpr sPickUp kPickUps[] = {
    {cScene10::kAmethystItem, kGarden, kAmethystWindow},
    {cScene10::kAmethystItem, kGarden, cScene10::kAmethystItem},
};

// World size of the component's texture, or zero when there is no component or it is not a window.
// Sizes are worked out from the texture and not from the current size, so repeated scaling does
// not add up.
Vec2 TextureSize(iGUIComponent* c)
{
    cWindow* w = c ? c->AsWindow() : nullptr;
    return w ? textureWorldSize(w->GetTexture()) : Vec2{};
}

} // namespace

cScene10::cScene10() : cHandBuiltScene(10, L"data/Scene10/")
{
    m_bug.SetOwner(this);
    OwnCallbacks(&m_bug);
    OwnVideo(&m_video);
    OwnEventTimer(&m_cameraTimer);
    SetFootstepSurface(7);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);

    auto found = [this](int item) { return IsItemFound(item); };
    auto cuttable = [=] { return !found(kTreeSap) && found(kKnife); };
    auto budDry = [this] { return !GetBit(kBitGrown); };
    // The conditions are called long after the constructor has returned, so they capture the local
    // lambdas by copy. Capturing them by reference would leave the hints with dangling references.
    // The pixels of the amethyst, tree and fountain rows are the same as those of their sparkles
    // and need to be moved together with them.
    SetHints({
        {kGarden, [=] { return !found(kAmethystItem); }, sHintReply::Pixel(863, 516)},
        {kGarden, cuttable, sHintReply::Pixel(681, 509)},
        {kGarden, [=] { return budDry() && found(kGrowingWater); }, sHintReply::Pixel(517, 575)},
        {kGarden, [=] { return budDry() && found(kPitcher); }, sHintReply::Pixel(62, 383)},
        {kSapView, cuttable, sHintReply::Pixel(538, 445)},
    });
}

cScene10::~cScene10() = default;

// The rectangle is given in world units by its top left and bottom right corners. World y grows
// upward, which is why the first y, 0.0173, is larger than the second, -0.5029.
bool cScene10::InStrikeZone(const Vec2& point)
{
    return pointInRect(point, {-0.2082f, 0.0173f}, {0.2248f, -0.5029f});
}

// --- Building helpers ---

void cScene10::Fade(int k, int id, float from, float to, float seconds, int doneStep, int easing)
{
    // A negative doneStep means that nothing is posted when the fade ends. Any other number is one
    // of this scene's steps and has to go through Step to become an event id.
    FadeComponent(Component(k, id), from, to, seconds, doneStep < 0 ? -1 : Step(doneStep), easing);
}

// Every turn starts from angle 0 and not from where the jaw stands, so overlapping calls such as
// the two chews do not add up to a wider opening. As in Fade, a negative doneStep posts nothing.
void cScene10::TurnJaw(float degrees, float seconds, int doneStep)
{
    if (cGUITransform* t = TransformOf(Component(kGarden, kJaw)))
        t->RotateAboutPivot(pixelToWorldF(kJawPivotPx.x, kJawPivotPx.y), 0.0f, degToRad(degrees), seconds,
                            doneStep < 0 ? -1 : Step(doneStep), 106, 0.0f);
}

cWindow* cScene10::Picture(int k, int id, const wchar_t* file, float px, float py, bool linear)
{
    cTexture* texture = LoadSceneTexture(file);
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(GetGroupId(k)) : nullptr;
    if (!w)
        return nullptr;
    // The window takes the texture's own size. Callers that want another size, such as the sky and
    // the flowing water, set it afterwards.
    w->Init(k == kGarden ? kGardenLayer : 0, id, texture, pixelToWorldF(px, py), texture->GetWorldSize());
    if (linear)
        w->SetFilter(kLinear);
    return w;
}

// Stretches the picture to w by h pixels and scrolls its texture for 100000 seconds, over 27
// hours, so the water does not stop during a visit. The distance of -70000 over that time gives a
// steady -0.7 a second. The wrapped render states let the texture repeat as it runs past its edge.
cWindow* cScene10::FlowingWater(int id, const wchar_t* file, int px, int py, int w, int h)
{
    cWindow* water = Picture(kGarden, id, file, static_cast<float>(px), static_cast<float>(py));
    if (!water)
        return nullptr;
    water->SetSize(pixelSizeToWorld(w, h));
    ApplyRenderStates(*water, kRenderLaidOverWrapped);
    if (cGUITransform* t = water->GetTransform())
        t->ScrollTexture({0.0f, -70000.0f}, 100000.0f, -1, -1, 0.0f);
    return water;
}

void cScene10::SparkleAt(iGUIComponent* c, float px, float py, int layer)
{
    if (!c)
        return;
    const Vec2 p = pixelToWorldF(px, py);
    PostSparkleAtComponent(c, p.x, p.y, layer);
}

// --- Init ---

void cScene10::Init()
{
    // The scene object outlives a visit, so a path left unfinished by an earlier one must not be
    // carried on by UpdateCamera.
    m_camera.current = nullptr;
    m_camera.next = nullptr;
    // Leaving puts the layer at rest, so a new visit's camera starts from there.
    std::copy(std::begin(kRest), std::end(kRest), m_camera.last);
    // Start holds the bug for the intro on a first visit. Clearing the hold here keeps it from
    // lasting into a visit that has no intro.
    HoldBug(false);

    // The sound constants from kBuzz to kSnore have to stay consecutive, since each number is also
    // the name of a file: 162.ogg to 168.ogg. kCutSound is 170 and lies outside the run, so it is
    // loaded by itself.
    for (int id = kBuzz; id <= kSnore; ++id)
        LoadSoundPath((L"data/scene10/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSoundPath(L"data/scene10/170.ogg", kCutSound);
    LoadSceneTexts();
    // These have to be loaded before the builders run: BuildEmitters looks up the smoke texture by
    // path and does not load it itself.
    for (const wchar_t* path : {L"data/Common/dust_particle.png", L"data/UI/smoke32.dds",
                                L"data/Inventory/pitcher_growing_water_big.png", L"data/Inventory/tree_sap_big.png",
                                L"data/Inventory/amethyst_big.png"})
        GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    // Loaded now because the kFigure9 and kFigure10 steps fetch them with FindTexture at the
    // moment a figure is found.
    for (const wchar_t* file : {L"zodod_1_found.png", L"zodod_2_found.png"})
        LoadSceneTexture(file);

    AddSceneGroup(kGarden);
    // Made before BuildGarden, which spawns the motes partway through its list of windows.
    m_motes = &MakeDust(kGarden, kFirstMote, kGardenLayer, {0, 255, 0, true});
    BuildGarden();
    BuildSapView();
    BuildHotlinks();
    BuildIntroVideo();
}

void cScene10::BuildGarden()
{
    cGUIManager* gui = cGUIManager::Instance();
    const int garden = GetGroupId(kGarden);

    if (cWindow* sky = Picture(kGarden, 4, L"sky.jpg", -128, 0)) {
        sky->SetSize(pixelSizeToWorld(1153, 279));
        ApplyRenderStates(*sky, kRenderLaidOverWrapped);
        if (cGUITransform* t = sky->GetTransform())
            t->ScrollTexture({-200.0f, 0.0f}, 100000.0f, -1, -1, 0.0f);
    }
    Picture(kGarden, 5, L"bg_0.png", -128, 0);
    Picture(kGarden, 6, L"bg_1.jpg", 896, 0);
    Picture(kGarden, 7, L"bg_2.jpg", -128, 512);
    Picture(kGarden, 8, L"bg_3.jpg", 896, 512);
    Picture(kGarden, 11, L"water_sheen_0.png", 29, 710);
    Picture(kGarden, 12, L"water_sheen_1.png", 106, 688);
    Picture(kGarden, 13, L"water_sheen_2.png", 263, 723);
    Picture(kGarden, 14, L"water_sheen_3.png", 220, 676);
    if (cWindow* mask = Picture(kGarden, kSapMask, L"treesap_mask.png", 666, 483))
        mask->SetVisible(false);
    if (cWindow* bud = Picture(kGarden, kBud, L"flower_b.png", 389, 444)) {
        // The bud waits at 0.35 of its texture size and at alpha 0, unseen but still able to take
        // a click or an item. GrowBud starts its tween from the same 0.35, so the two factors must
        // agree.
        bud->SetSizeKeepCentre(TextureSize(bud) * 0.35f);
        const float rect[4] = {422, 507, 537, 615};
        sSceneRect r;
        PixelRectToWorldF(r, rect);
        bud->SetHitRect({r.left, r.top, r.right, r.bottom}, false);
        bud->SetHoverEvent(EVT_CURSOR_GEARS);
        bud->SetClickEvent(Step(kBudClick));
        bud->SetEventTag(kItemTargetTag);
        bud->SetAlpha(0.0f);
        const Vec2 centre = bud->GetCentre();
        PostSparkleAtComponent(bud, centre.x, centre.y, kGardenLayer);
    }
    FlowingWater(43, L"water_top_back.png", 34, 199, 256, 328);
    Picture(kGarden, 23, L"flower_mask_0.png", -183, -76);
    FlowingWater(44, L"water_top_front.png", -1, 174, 256, 328);
    Picture(kGarden, 24, L"flower_mask_1.png", -183, -64);
    FlowingWater(41, L"water_bottom_back.png", -40, 390, 512, 357);
    Picture(kGarden, 25, L"flower_mask_2.png", -183, -61);
    FlowingWater(42, L"water_bottom_front.png", -45, 387, 512, 358);
    Picture(kGarden, 26, L"flower_mask_3.png", -183, -61);
    Picture(kGarden, 27, L"bottom_left.png", -188, 543);
    // Created outside the check for the mesh because Update calls it every frame without testing
    // the pointer.
    m_ripple = &MakeForVisit<cMeshRipple>();
    if (cMesh* puddle = gui ? gui->AddMesh(garden) : nullptr) {
        cTexture* texture = LoadSceneTexture(L"water_puddle.png");
        puddle->Init(kGardenLayer, kPuddle, texture, pixelToWorldF(-22.0f, 343.0f), texture->GetWorldSize(), 32);
        puddle->SetFilter(kLinear);
        const Vec2 centre = pixelToWorld(140, 579);
        m_ripple->Init(puddle, centre.x, centre.y, 2048.0f, 7.0f, 0.02f, 1.0f, 1);
    }
    Picture(kGarden, kGlow, L"water_glow.png", -160, 33);
    Picture(kGarden, 47, L"fountain_mask_2.png", -160, 323);
    Picture(kGarden, 38, L"flower_mask_n.png", -125, 337);
    if (cWindow* aura = Picture(kGarden, kAura, L"flower_aura.png", -149, 96))
        aura->SetSize(TextureSize(aura) * 4.0f);
    Picture(kGarden, 40, L"flower_mask_z.png", -125, 294);
    Picture(kGarden, 29, L"flower_petals_back.png", -113, 252);
    Picture(kGarden, 30, L"flower_stamen_0.png", 61, 409);
    Picture(kGarden, 31, L"flower_stamen_1.png", 26, 508);
    Picture(kGarden, 32, L"flower_stamen_2.png", 72, 560);
    BuildEmitters();
    Picture(kGarden, 37, L"flower_petals_front.png", -21, 504);
    // AddRegionPoints is not told which hotlink it works on, so it must come directly after the
    // AddHotlink whose area it outlines.
    if (AddHotlink(kGarden, kFlowerArea, {Step(kFlowerClick), EVT_CURSOR_ZOOM, false, kGardenLayer}))
        AddRegionPoints(std::begin(kFlowerPolygon), std::end(kFlowerPolygon));
    if (cWindow* figure = Picture(kGarden, kFigure10Window, L"zodod_2_scene.png", 549, 85)) {
        sSceneRect r;
        PixelRectToWorld(r, 586, 87, 617, 130);
        figure->SetHitRect({r.left, r.top, r.right, r.bottom}, false);
        figure->SetClickEvent(Step(kFigure10));
    }
    Picture(kGarden, 49, L"leaf_1.png", 399, -61);
    Picture(kGarden, 48, L"leaf_0.png", 793, -59);
    Picture(kGarden, 50, L"plant.png", -340, -103);

    m_bug.Reset();
    m_bug.SetOwner(this);
    m_bug.SetGroup(garden).SetId(51).SetUserValue(0).CreateWindow(&GetNullTexture());
    m_bug.SetScale(1.0f);
    for (const Vec2& p : kRoamingPolygon)
        m_bug.AddPolygonPoint(p);
    m_bug.PlaceRandomly()
        .SetTurnAngle(20.0f)
        .SetTurnStep(20.0f)
        .SetStepLength(80.0f)
        .SetMoveDuration(2.0f)
        .SetFixedOrientation(true)
        .SetPathPointCount(7)
        .SetDebugMarkers(false, 67);

    static const wchar_t* const bugParts[6] = {L"bug_r_body.png", L"bug_r_wings_flight.png",
                                               L"bug_r_wings_folded.png", L"bug_l_body.png",
                                               L"bug_l_wings_flight.png", L"bug_l_wings_folded.png"};
    // The six parts get the ids 52 to 57 in the order of the array, and the kBitAsleep rows of
    // kRestore list the same ids. They are built hidden.
    for (int i = 0; i < 6; ++i)
        if (cWindow* part = Picture(kGarden, 52 + i, bugParts[i], 0, 0))
            part->SetVisible(false);

    // At rest the tongue is turned back by 110 degrees. The kTongue step swings it from this angle
    // to 0, so both places have to use the same value.
    if (cWindow* tongue = Picture(kGarden, kTongueWindow, L"frog_tongue.png", 356, 96))
        tongue->SetRotationAboutPivot(degToRad(-110.0f), pixelToWorldF(kTonguePivotPx.x, kTonguePivotPx.y));
    // A marker of zero size that is not drawn. During a strike it is turned by the same 110
    // degrees, about the same pivot and in the same time as the tongue picture, and so keeps its
    // place relative to it.
    if (cWindow* tip = gui ? gui->AddWindow(garden) : nullptr) {
        tip->Init(kGardenLayer, kTongueTip, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
        tip->SetFilter(kLinear);
        tip->SetCentre(pixelToWorldF(785.0f, 247.0f));
        tip->SetVisible(false);
    }
    Picture(kGarden, 16, L"frog_body.png", 595, 123);
    Picture(kGarden, kJaw, L"frog_jaw.png", 617, 162);
    if (cWindow* glow = Picture(kGarden, kBellyGlowWindow, L"frog_stomach_glow.png", 561, 189))
        glow->SetAlpha(0.0f);
    if (cWindow* glow = Picture(kGarden, kBugGlow, L"frog_stomach_bug_glow.png", 728, 259))
        glow->SetAlpha(0.0f);
    if (cWindow* eyes = Picture(kGarden, kEyes, L"frog_eyes_shut.png", 757, 163))
        eyes->SetVisible(false);
    if (cWindow* figure = Picture(kGarden, kFigure9Window, L"zodod_1_scene.png", 824, 323)) {
        sSceneRect r;
        PixelRectToWorld(r, 841, 331, 864, 374);
        figure->SetHitRect({r.left, r.top, r.right, r.bottom}, false);
        figure->SetClickEvent(Step(kFigure9));
    }
    Picture(kGarden, kAmethystWindow, L"amethyst.png", 805, 452);
    m_motes->Spawn();
    if (cHotlink* tree = AddHotlink(kGarden, kTree, {Step(kTreeClick), EVT_CURSOR_ZOOM})) {
        AddRegionPoints(std::begin(kTreePolygon), std::end(kTreePolygon));
        tree->SetEventTag(kItemTargetTag);
        SparkleAt(tree, 681, 509, 0);
    }
}

void cScene10::BuildEmitters()
{
    cTexture* smoke = FindTexture(L"data/UI/smoke32.dds");
    for (const sMist& m : kMists)
        if (cEmitter* e = CreatePolygonEmitter(GetGroupId(kGarden), kGardenLayer, m.id, m.points, m.count, smoke,
                                               {4.0f, 6.0f}, {0.006f, 0.007f}, {0.004f, 0.005f}, {-0.008f, -0.004f},
                                               {0.008f, 0.008f}, {0.1f, 0.4f}, 1.0f, m.rate, m.burst, 0,
                                               {205.0f, 255.0f}, {205.0f, 255.0f}, {255.0f, 255.0f}, 1024)) {
            e->SetFilter(kLinear);
            e->SetAlpha(0.7f);
        }
}

void cScene10::BuildSapView()
{
    AddSceneGroup(kSapView);
    if (cWindow* back = Picture(kSapView, 59, L"treesap_back.jpg", 256, 93, false)) {
        setWindowSourceRect(back, 56, 56, 456, 456);
        // An empty hit rect keeps the backdrop from taking clicks meant for the sap hotlink.
        back->SetHitRect({0.0f, 0.0f, 0.0f, 0.0f}, false);
    }
    Picture(kSapView, kSap, L"treesap.png", 400, 308, false);
    struct sStuck {
        int id;
        const wchar_t* file;
        int x, y;
        bool shown, linear;
    };
    // The bugs come in pairs of an A and a B picture at the same spot. One of each pair starts
    // shown and the other hidden, and kStuckBug toggles both, so exactly one stays visible. The
    // ids must run on in pairs from 61 because that step computes them. The last pair is the one
    // FreeStuckBug sends flying.
    const sStuck stuck[6] = {
        {61, L"treesap_bug_A_0.png", 291, 173, true, false},  {62, L"treesap_bug_B_0.png", 291, 173, false, false},
        {63, L"treesap_bug_A_1.png", 328, 317, true, false},  {64, L"treesap_bug_B_1.png", 328, 317, false, false},
        {65, L"treesap_bug_A_2.png", 608, 431, true, true},   {66, L"treesap_bug_B_2.png", 608, 431, false, true},
    };
    for (const sStuck& s : stuck)
        if (cWindow* w = Picture(kSapView, s.id, s.file, static_cast<float>(s.x), static_cast<float>(s.y), s.linear))
            w->SetVisible(s.shown);
    if (cHotlink* sap = AddHotlink(kSapView, kTreeSap, {Step(kSapClick), EVT_CURSOR_GEARS})) {
        sap->SetHitRect({-0.2954f, 0.2067f, 0.2969f, -0.2188f}, false);
        sap->SetEventTag(kItemTargetTag);
        PostSparkleAtComponent(sap, 0.0338f, -0.0549f, kGardenLayer);
    }
    PostPopupFrame(kSapView, 412, 408, 512, 350);
}

void cScene10::BuildHotlinks()
{
    if (cHotlink* fountain = AddHotlink(kGarden, kGrowingWater, {Step(kFountainClick), EVT_CURSOR_GEARS})) {
        AddRegionPoints(std::begin(kFountainPolygon), std::end(kFountainPolygon));
        fountain->SetEventTag(kItemTargetTag);
        SparkleAt(fountain, 62, 383, 0);
    }
    if (AddHotlink(kGarden, kFrogArea, {Step(kFrogClick), EVT_CURSOR_ZOOM}))
        AddRegionPoints(std::begin(kFrogPolygon), std::end(kFrogPolygon));
    if (cHotlink* amethyst = AddHotlink(kGarden, kAmethystItem, {Step(kAmethyst), EVT_CURSOR_HAND})) {
        sSceneRect r;
        PixelRectToWorld(r, 813, 471, 905, 555);
        amethyst->SetHitRect({r.left, r.top, r.right, r.bottom}, false);
        SparkleAt(amethyst, 863, 516, 0);
    }
    if (AddHotlink(kGarden, kWayNorthArea, {Step(kWayNorth), EVT_CURSOR_NORTH}))
        AddRegionPoints(std::begin(kWayNorthPolygon), std::end(kWayNorthPolygon));
}

void cScene10::BuildIntroVideo()
{
    LoadSceneSound(L"av_118.ogg", kDialogue, false, 1);
    // The video's window is parked at pixel x 2000, far beyond the sky's right edge at -128 + 1153
    // = 1025. What the player watches is the dialogue avatar, which kIntro posts under the same
    // name, av_118.
    const Vec2 away = pixelToWorld(2000, 0);
    m_video.SetDefaults();
    m_video.SetGroup(GetGroupId(kGarden)).SetId(kDialogue).SetFile(L"data/Scene10/av_118.ogv");
    m_video.SetTextureName(L"av_118").SetAlphaChannel(true).SetPosition(away.x, away.y);
    m_video.Create(!GetBit(kBitIntro));
    if (iGUIComponent* w = m_video.GetWindow())
        w->SetPosition(away);
    if (!GetBit(kBitIntro))
        LoadSceneSound(L"melody_water_spring.ogg", kMelody, false, 1);
    BindDialogueVideo(kDialogue, m_video);
}

// --- Start ---

void cScene10::PostIgnoreBox(const float* points, int count)
{
    // Finds the box around the points. The start values are reversed extremes, so the first point
    // replaces all four of them as long as coordinates lie between -2000 and 2000. The flower's
    // polygon gives -32 to 331 across and 385 to 662 down. A rectangle can be passed as its two
    // corners with a count of 2, as Start does for the bud.
    float minX = 2000.0f, minY = 2000.0f, maxX = -2000.0f, maxY = -2000.0f;
    for (int i = 0; i < count; ++i) {
        minX = std::min(minX, points[2 * i]);
        maxX = std::max(maxX, points[2 * i]);
        minY = std::min(minY, points[2 * i + 1]);
        maxY = std::max(maxY, points[2 * i + 1]);
    }
    const Vec2 a = pixelToWorldF(minX, minY);
    const Vec2 b = pixelToWorldF(maxX, maxY);
    HudRect rect{a.x, a.y, b.x, b.y};
    PostEvent(EVT_HUD_IGNORE_RECT_ADD, 0.0f, -1, &rect);
}

// Brings the built scene in line with the saved progress, then sets its loops going. Map interests
// 0, 1 and 2 stand for the water at the fountain, the bud and the tree sap. Each is set here while
// its task is open and cleared by the item use that completes it.
void cScene10::Start()
{
    StartLocation(105013, GotoSceneEvent(8));
    if (!IsItemUsed(kGrowingWater))
        PostIgnoreBox(kFlowerPolygon, Points(std::size(kFlowerPolygon)));
    if (!IsItemFound(kTreeSap))
        PostIgnoreBox(kTreePolygon, Points(std::size(kTreePolygon)));
    if (IsItemFound(kGrowingWater))
        Enable(kGarden, kFlowerArea, false);
    else
        SetMapInterest(0);
    if (GetBit(kBitGrown)) {
        // 1.2 is the size at which kBlossomSettles leaves the blossom, so a later visit shows it
        // just as the growing ended.
        if (iGUIComponent* bud = Component(kGarden, kBud))
            bud->SetSizeKeepCentre(TextureSize(bud) * 1.2f);
    } else {
        const float bud[4] = {422, 507, 537, 615};
        PostIgnoreBox(bud, 2);
        SetMapInterest(1);
    }
    // FrogStrike refuses to act in this state. An awake frog leaves it after 0.8 s through
    // kFrogGetsReady, while for a sleeping frog that step is not posted, so it does not strike at
    // all.
    m_frogState = kFrogBusy;
    m_missedStrikes = 0;

    const bool firstVisit = !GetBit(kBitIntro);
    if (firstVisit) {
        Intro().PlayMelody(kMelody);
        // The bug is held before it is placed and stays so until EndIntro releases it.
        HoldBug(true);
        PostStep(kIntro);
        PostStep(kCameraPath, 0.4f, -1, const_cast<sKey*>(kIntroPath));
    }
    if (!GetBit(kBitAsleep)) {
        if (firstVisit)
            m_bug.PlaceOnFirstSpot();
        else
            m_bug.Move();
        PostStep(kWingFlicker);
        PostStep(kBlinkOpen, randomFloat(2.0f, 4.0f));
        PostStep(kFrogGetsReady, 0.8f);
    } else {
        m_bug.SetState(Bug::kEaten);
        Sound().PlaySfx(kSnore, 1.0f, 1.0f, 0.0f, 0, true);
        PostStep(kSleepBreath, 2.0f);
        PostStep(kBellyGlow, 0.3f);
    }
    // Both pictures of the freed bug are moved, since they go on taking turns being visible
    // through kStuckBug.
    if (GetBit(kBitBugFreed))
        for (int id : {kFreedBugA, kFreedBugB})
            if (iGUIComponent* c = Component(kSapView, id))
                c->SetCentre(kFreedBugRest);
    if (!GetBit(kBitSapCut))
        SetMapInterest(2);
    // One endless loop per stuck bug, with the pair number as the param. All three start together,
    // but each repeat waits a random 0.6 to 0.8 s, so they soon fall out of step.
    for (int k = 0; k < 3; ++k)
        PostStep(kStuckBug, 0.1f, k);
    for (const sMist& m : kMists)
        if (m.id != kBlossomMist || GetBit(kBitGrown))
            RestartEmitter(Component(kGarden, m.id));
    PostSceneStateChanged();
    PostStepNextFrame(kFrogOutline);
}

// --- Update ---

void cScene10::Update()
{
    m_clock.Update();
    const float t = m_clock.GetElapsed();

    SwayComponents(kSways, t, [this](int view, int id) { return Component(view, id); });

    // An awake frog snaps at the bug by itself whenever the bug crosses the strike zone. This ends
    // when the bud has grown, because from then on the strike comes from kStrikeBlossom.
    // FrogStrike leaves the ready state at once, so a single crossing does not start a new strike
    // on every frame.
    if (m_frogState == kFrogReady && !GetBit(kBitGrown) && m_bug.GetWindow() &&
        InStrikeZone(m_bug.GetBugCentre())) {
        RestartSound(kStrikeSound);
        FrogStrike(false);
    }

    // The product of two sines with periods of 0.529 and 0.4 s lies between -1 and 1 and is mapped
    // to 0 to 1. The unequal periods make the shimmer look irregular. The sheens then range from
    // alpha 0.6 to 1 and the glow from 0.8 to 1. At a product of 0, v is 0.5 and they stand at 0.8
    // and 0.9.
    const float v = std::sin(2.0f * kPi * t / 0.529f + 1.5f) * std::sin(2.0f * kPi * t / 0.4f) * 0.5f + 0.5f;
    for (int id = 11; id <= 14; ++id)
        if (iGUIComponent* sheen = Component(kGarden, id))
            sheen->SetAlpha(0.6f + 0.4f * v);
    if (iGUIComponent* glow = Component(kGarden, kGlow))
        glow->SetAlpha(0.8f + 0.2f * v);

    if (iGUIComponent* aura = Component(kGarden, kAura)) {
        const float p = std::sin(2.0f * kPi * t / 0.9f) * 0.5f + 0.5f;
        aura->SetAlpha(0.95f + 0.05f * p);
        // Pulses between 4 * 0.97 = 3.88 and 4 times the texture size. Keeping the centre stops
        // the aura from drifting as it grows and shrinks.
        aura->SetSizeKeepCentre(TextureSize(aura) * 4.0f * (0.97f + 0.03f * p));
    }

    UpdateCamera();
    m_bug.FaceDirection(t);
    m_ripple->UpdateLongWave();
}

void cScene10::UpdateCamera()
{
    sCamera& camera = m_camera;
    // A next key is set only while a move is running. During the waits between moves nothing is
    // written here, so the layer keeps its last transform.
    if (!camera.next || !camera.current || !camera.current->value || !camera.next->value)
        return;
    const float e = Ease(m_cameraTimer.GetProgress(), 103, 1.0f);
    float values[3];
    for (int i = 0; i < 3; ++i)
        values[i] = lerp(camera.current->value[i], camera.next->value[i], e);
    SetLayerTransform(kGardenLayer, kGardenLayer, values[2], pixelSizeToWorldF(values[0], values[1]));
    // EndIntro starts the way back from these values, so they have to match what was last put on
    // the layer.
    std::copy(std::begin(values), std::end(values), camera.last);
}

// --- The frog ---

void cScene10::FrogStrike(bool fromClick)
{
    if (m_frogState != kFrogReady)
        return;
    if (fromClick && !Sound().IsSfxPlaying(kStrikeSound))
        Sound().PlaySfx(kStrikeSound);
    m_frogState = kFrogStriking;
    // Both halves of the blink loop are cancelled, since either one would post the other and bring
    // the shut eyes back during the strike. kFrogGetsReady starts the loop again.
    CancelStep(kBlinkOpen);
    CancelStep(kBlinkClose);
    Show(kGarden, kEyes, false);
    PostStep(kJawOpen);
    PostStep(kTongue, 0.025f);
    // Cancels out the increment in JawClosed, so strikes provoked by the player do not count
    // towards the croak. From 0 the counter goes to -1 here and back to 0 when the jaw closes.
    if (fromClick)
        --m_missedStrikes;
    else
        PostStep(kBugFlees, 0.025f);
}

// Ends each strike. TongueAtBlossom has run by now, about 0.11 s into the strike against the jaw's
// 0.25 s, so the bit already tells whether the bug was caught. If it was, the method returns
// without posting kFrogGetsReady and the frog stays out of action.
void cScene10::JawClosed()
{
    m_frogState = kFrogBusy;
    m_bug.FadeOut();
    if (GetBit(kBitAsleep)) {
        Show(kGarden, kEyes, true);
        Fade(kGarden, kEyes, 0.0f, 1.0f, 0.7f);
        Fade(kGarden, kBugGlow, 0.0f, 0.75f, 0.3f);
        Fade(kGarden, kBellyGlowWindow, 0.0f, 1.0f, 2.5f);
        // Waits for the longer of the two fades above. kBellyGlow then starts from 0.75 and 1.0,
        // the alphas these fades end on, so there is no jump.
        PostStep(kBellyGlow, 2.5f);
        return;
    }
    ++m_missedStrikes;
    // From the second miss on, the frog croaks and chews about half of the time. The counter is
    // reset only when it does, so after an unlucky draw the third miss gets another chance.
    if (m_missedStrikes >= 2 && randomInt(0, 100) < 50) {
        m_missedStrikes = 0;
        RestartSound(kCroak);
        PostStep(kChew, 0.2f);
        PostStep(kChew, 0.4f);
    }
    PostStep(kFrogGetsReady, 0.5f);
}

void cScene10::StrikeAtBlossom()
{
    // A strike already under way is not interrupted. The step posts itself again after 0.35 s,
    // which is longer than the 0.25 s the jaw takes.
    if (m_frogState == kFrogStriking) {
        PostStep(kStrikeBlossom, 0.35f);
        return;
    }
    RestartSound(kBlossomStrike);
    FrogStrike(false);
}

// Runs in the middle of every tongue swing but does something only when the bug sits on the
// blossom. It sets kBitAsleep at once, which JawClosed reads at the end of the same strike and
// which opens the way north.
void cScene10::TongueAtBlossom()
{
    if (m_bug.GetState() != Bug::kOnBlossom)
        return;
    SetBit(kBitAsleep);
    m_bug.SetState(Bug::kCaught);
    CancelStep(kBlinkOpen);
    CancelStep(kBlinkClose);
    PostStep(kChew, 0.2f);
    PostStep(kChew, 0.475f);
    PostStep(kSleepBreath, 3.0f);
    if (!Sound().IsSfxPlaying(kSnore))
        Sound().PlaySfx(kSnore, 1.0f, 1.0f, 0.0f, 0, true);
}

// Widens the frog's clickable area over the place where the first figure stood. While the figure
// is still visible the notched outline is kept, so the figure can be clicked.
void cScene10::SetFrogOutline()
{
    const iGUIComponent* figure = Component(kGarden, kFigure9Window);
    iGUIComponent* frog = Component(kGarden, kFrogArea);
    if (!frog || (figure && figure->IsVisible()))
        return;
    frog->ClearHitPolygon();
    for (int i = 0; i < Points(std::size(kFrogPolygonFree)); ++i)
        frog->AddHitPoint(pixelToWorldF(kFrogPolygonFree[2 * i], kFrogPolygonFree[2 * i + 1]), true);
}

// --- Item uses ---

void cScene10::UseFountain()
{
    RestartSound(kFillSound);
    ConsumeHeldItem();
    // The hotlink over the fountain carries the id of the item it yields, so the fountain itself
    // is handed over as the thing collected.
    CollectItem(Component(kGarden, kGrowingWater), kItemTargetTag);
    Enable(kGarden, kFlowerArea, false);
    ClearMapInterest(0);
}

void cScene10::UseBud()
{
    MarkRevealed(11);
    MarkRevealed(13);
    RestartSound(kWaterSound);
    SetBit(kBitGrown);
    ClearMapInterest(1);
    Enable(kGarden, kBud, false);
    ConsumeHeldItem();
    PostStep(kBudGrows);
    // The fountain consumed the pitcher, and it is now given back. The profile's entry for it is
    // removed before the give event is posted.
    if (cPlayerProfile* profile = Profile())
        profile->RemoveItem(kPitcher);
    PostEvent(EVT_GIVE_ITEM, 0.0f, kPitcher);
}

void cScene10::GrowBud()
{
    iGUIComponent* bud = Component(kGarden, kBud);
    cGUITransform* t = TransformOf(bud);
    if (!t)
        return;
    const Vec2 size = TextureSize(bud);
    t->Fade(bud->GetAlpha(), 1.0f, 0.275f, -1, 0, 0.0f, false);
    // Grows past the final size to 1.3 in 1.1 s. The end of the tween posts kBlossomSettles, which
    // brings it back to 1.2 in another 0.25 s and starts the mist.
    t->SizeTo(size * 0.35f, size * 1.3f, 1.1f, Step(kBlossomSettles), 113, 0.0f);
}

void cScene10::UseSap()
{
    SolveStep(kBitSapCut);
    ClearMapInterest(2);
    RestartSound(kCutSound);
    ConsumeHeldItem();
    if (!IsItemFound(kMushroom)) {
        // The knife is still wanted for the mushroom: it goes back into the bag.
        if (cPlayerProfile* profile = Profile())
            profile->RemoveItem(kKnife);
        PostEvent(EVT_GIVE_ITEM, 0.0f, kKnife);
    }
    // As with the fountain, the hotlink over the sap has the item's id and is what gets collected.
    CollectItem(Component(kSapView, kTreeSap), kItemTargetTag);
}

// Runs 2 s after the close-up is opened. The step is posted on every opening, so the bit makes
// sure the bug flies off only once.
void cScene10::FreeStuckBug()
{
    if (GetBit(kBitBugFreed))
        return;
    SetBit(kBitBugFreed);
    static const Vec2 curve[4] = {{0.2488f, -0.1812f}, {0.2143f, -0.0639f}, {0.2293f, 0.0669f}, {0.2563f, 0.1902f}};
    for (int id : {kFreedBugA, kFreedBugB})
        if (cGUITransform* t = TransformOf(Component(kSapView, id))) {
            t->MoveAlongBezier(curve[0], curve[1], curve[2], curve[3], 0.9f, -1, 100, true, 0.0f);
            // The rest point is added to the curve that MoveAlongBezier has just set up, so it has
            // to come after that call.
            t->GetBezierCurve().AddPoint(kFreedBugRest);
        }
}

// --- The intro camera ---

void cScene10::CameraPath(void* data)
{
    const auto* key = static_cast<const sKey*>(data);
    if (!key) {
        ReportMissingData(__LINE__);
        return;
    }
    sCamera& camera = m_camera;
    camera.current = key;
    if (key->value && key[1].value)
        PostStep(kCameraNext, key[1].hold);
}

// Begins the move to the following key. The timer drives the easing in UpdateCamera and posts
// kCameraEnded when it runs out.
void cScene10::CameraNext()
{
    sCamera& camera = m_camera;
    if (!camera.current || !camera.current->value || !camera.current[1].value)
        return;
    camera.next = camera.current + 1;
    m_cameraTimer.Start(camera.next->transition, 0.1f, -1, nullptr, -1, Step(kCameraEnded));
}

void cScene10::CameraEnded()
{
    sCamera& camera = m_camera;
    if (!camera.next)
        return;
    // The key just reached becomes the start of the next move. On the intro path the camera now
    // waits the 13 s held in the third key, and after that move the null value stops the chain.
    camera.current = camera.next;
    camera.next = nullptr;
    if (camera.current[1].value)
        PostStep(kCameraNext, camera.current[1].hold);
}

// --- Events ---

void cScene10::EndIntro()
{
    m_bug.EndIntro();
    // A step still waiting from the intro path would otherwise act on the return path posted below
    // and cut its move short or start it too early.
    for (int step : {kCameraPath, kCameraNext, kCameraEnded})
        CancelStep(step);
    m_cameraTimer.Stop();
    sCamera& camera = m_camera;
    camera.current = nullptr;
    camera.next = nullptr;
    // From where the camera stands now back to rest.
    std::copy(std::begin(camera.last), std::end(camera.last), camera.returnStart);
    // The path starts from a copy in returnStart because UpdateCamera overwrites camera.last on
    // each frame of the move. It leads back to rest in 4 s without a wait.
    camera.returnPath[0] = {0.0f, camera.returnStart, 0.0f};
    camera.returnPath[1] = {0.0f, kRest, 4.0f};
    camera.returnPath[2] = {0.0f, nullptr, 0.0f};
    PostStep(kCameraPath, 0.0f, -1, camera.returnPath);
}

void cScene10::OnBack()
{
    PostStep(kBackCheck, 0.9f);
}

void cScene10::OnSharedEvent(int eventId, void*, int)
{
    // Closing the close-up within 2 s of opening it cancels the bug's escape, so the player does
    // not miss it and it is tried again at the next opening.
    if (eventId == EVT_ZOOM_CLOSE)
        CancelStep(kStuckBugFree);
}

// The target is the click step of the component, not its id. Returning false reports that the item
// has no use there.
bool cScene10::OnItemUsed(int target, int item)
{
    if (target == kFountainClick && item == kPitcher)
        UseFountain();
    else if (target == kBudClick && item == kGrowingWater)
        UseBud();
    else if (target == kSapClick && item == kKnife)
        UseSap();
    else
        return false;
    return true;
}

// Gathers the clicks, tween ends and delayed posts of the scene. Steps that post themselves again,
// such as the blink, the breathing and the stuck bugs, are loops and need just one post to start.
void cScene10::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kIntro:
        cNPCDialogs::Instance().Play(kDialogue);
        PostDialogAvatar(L"av_118", kDialogue);
        Intro().HideHudPicture();
        PostStep(kIntroPicture, 3.5f);
        break;
    case kIntroPicture:
        // Set 3.5 s into the intro and not at its start, so a visit broken off earlier plays the
        // intro again next time.
        SetBit(kBitIntro);
        Intro().ShowHudPicture(0.2f);
        break;
    case kIntroEnded:
        EndIntro();
        break;
    case kWingFlicker:
        m_bug.FlickerWings(Step(kWingFlicker));
        break;
    // The kEyes window shows shut eyes. This step therefore closes the frog's eyes for 0.12 s, and
    // kBlinkClose opens them again and picks the wait until the next blink.
    case kBlinkOpen:
        Show(kGarden, kEyes, true);
        PostStep(kBlinkClose, 0.12f);
        break;
    case kBlinkClose:
        Show(kGarden, kEyes, false);
        PostStep(kBlinkOpen, randomFloat(1.0f, 5.0f));
        break;
    case kJawOpen:
        TurnJaw(10.0f, 0.25f, kJawClosed);
        break;
    case kChew:
        TurnJaw(4.0f, 0.1f, -1);
        break;
    case kTongue: {
        const Vec2 pivot = pixelToWorldF(kTonguePivotPx.x, kTonguePivotPx.y);
        if (cGUITransform* t = TransformOf(Component(kGarden, kTongueWindow)))
            t->RotateAboutPivot(pivot, degToRad(-110.0f), 0.0f, 0.175f, -1, 106, 0.0f);
        if (cGUITransform* t = TransformOf(Component(kGarden, kTongueTip)))
            t->RotateAboutPivot(pivot, 0.0f, degToRad(110.0f), 0.175f, -1, 106, 0.0f);
        // Half of the 0.175 s swing, the moment at which the tongue is tested against a bug on the
        // blossom.
        PostStep(kTongueAtBlossom, 0.0875f);
        break;
    }
    case kJawClosed:
        JawClosed();
        break;
    case kFrogGetsReady:
        m_frogState = kFrogReady;
        PostStep(kBlinkOpen, randomFloat(2.0f, 5.0f));
        break;
    case kStrikeBlossom:
        StrikeAtBlossom();
        break;
    case kFrogClick:
        if (GetBit(kBitAsleep)) {
            ShowComment(L"frog_asleep");
        } else if (m_bug.GetState() <= Bug::kFleeing) {
            FrogStrike(true);
            ShowComment(L"cant_pass_frog");
        }
        break;
    case kSleepBreath:
        TurnJaw(0.7f, 1.5f, -1);
        // The breath itself takes 1.5 s, which leaves a pause of 6 s before the next one.
        PostStep(kSleepBreath, 7.5f);
        break;
    case kBellyGlow:
        for (const auto& [id, from, to] : {std::tuple{kBugGlow, 0.75f, 0.6f}, std::tuple{kBellyGlowWindow, 1.0f, 0.95f}})
            Fade(kGarden, id, from, to, 1.2f, -1, 125);
        // Posted again after exactly the length of the fades, so the glow pulses without a gap.
        PostStep(kBellyGlow, 1.2f);
        break;
    case kBugFlees:
        m_bug.Flee();
        break;
    case kTongueAtBlossom:
        TongueAtBlossom();
        break;
    case kBugFades:
        m_bug.FadeOut();
        break;
    case kFlowerClick:
        ShowComment(L"huge_flower");
        break;
    case kBudClick:
        ShowComment(L"need_growing_water");
        break;
    case kBudGrows:
        GrowBud();
        break;
    case kBlossomSettles: {
        iGUIComponent* bud = Component(kGarden, kBud);
        if (cGUITransform* t = TransformOf(bud)) {
            const Vec2 size = TextureSize(bud);
            t->SizeTo(size * 1.3f, size * 1.2f, 0.25f, -1, 113, 0.0f);
        }
        if (iGUIComponent* mist = Component(kGarden, kBlossomMist))
            if (iParticleEmitter* e = mist->AsParticleEmitter())
                e->Start();
        break;
    }
    case kWayNorth:
        // The way north depends only on the frog being asleep. Before that a click provokes a
        // strike if the frog is ready, and the remark is shown either way.
        if (GetBit(kBitAsleep)) {
            GoToScene(11);
        } else {
            FrogStrike(true);
            ShowComment(L"cant_pass_frog");
        }
        break;
    case kFountainClick:
        ShowComment(L"need_pitcher");
        break;
    case kAmethyst:
        TakePickUp(kAmethystItem, param);
        break;
    case kTreeClick:
        OpenCloseUp(kSapView);
        PostStep(kStuckBugFree, 2.0f);
        break;
    case kSapClick:
        ShowComment(L"need_pen_knife");
        break;
    case kStuckBug:
        if (param >= 0 && param <= 2) {
            // Param 0 toggles windows 61 and 62, param 1 toggles 63 and 64, and param 2 toggles 65
            // and 66. Any other param ends the loop.
            for (int id : {61 + 2 * param, 62 + 2 * param})
                if (iGUIComponent* c = Component(kSapView, id))
                    c->SetVisible(!c->IsVisible());
            PostStep(kStuckBug, randomFloat(0.6f, 0.8f), param);
        }
        break;
    case kStuckBugFree:
        FreeStuckBug();
        break;
    case kBackCheck:
        // Runs 0.9 s after OnBack and closes the sap view only if it is still open and its item
        // has been taken.
        if (IsViewOpen(kSapView) && IsItemFound(kTreeSap))
            CloseCloseUp();
        break;
    case kFigure9:
        PostCollectibleFound(data ? static_cast<iGUIComponent*>(data) : Component(kGarden, kFigure9Window),
                             FindTexture(L"data/Scene10/zodod_1_found.png"), 19);
        // Left to the next frame because SetFrogOutline does nothing as long as the figure is
        // still visible.
        PostStepNextFrame(kFrogOutline);
        break;
    case kFigure10:
        PostCollectibleFound(data ? static_cast<iGUIComponent*>(data) : Component(kGarden, kFigure10Window),
                             FindTexture(L"data/Scene10/zodod_2_found.png"), 16);
        break;
    case kFrogOutline:
        SetFrogOutline();
        break;
    case kCameraPath:
        CameraPath(data);
        break;
    case kCameraNext:
        CameraNext();
        break;
    case kCameraEnded:
        CameraEnded();
        break;
    default:
        break;
    }
}
