/*
 * Runs one adventure scene: a first-visit intro of videos, a close-up where a key opens a turtle
 * shell, and a gate that opens once ten floating figurines sit in ten niches. Init builds
 * components under numeric ids, Start sets them to match the saved record bits, and OnStep then
 * carries out the delayed steps that clicks and other steps post. Progress lives in the record
 * bits, while m_held, m_hovered and m_released last for the visit. Ids run in blocks of ten, so an
 * id minus its base gives the figurine or niche index. Init has to come before Start, because
 * Start looks up what Init built.
 */
#include "game/scenes/scene01/cScene1.h"
#include "game/scenekit/sTutorialRow.h"
#include "game/scenekit/sceneUtils.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenes/scene01/cScene1Face.h"
#include "game/scenes/scene52/cScene52.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "game/uikit/uiTexts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kMain = cScene1::kMain;
constexpr int kCloseUp = cScene1::kCloseUp;
constexpr float kPi = 3.14159265358979f;
// Sound id of the intro's melody: BuildVideos loads the file under it, and the dialogue step
// passes the same id on to Intro().Play.
constexpr int kMelody = 1001;
// The open gate's click, the travel to scene 67 as the gate has always posted it.
constexpr int kGateExitEvent = 11017410;

// One niche in the shut gate. The index also fixes the kind it accepts: 0 to 4 take snails, 5 to 9
// turtles. SlotFile, Place and PuzzleHint rely on that split, so a row can't move from one half to
// the other.
struct sSlot {
    float x, y;                      // gate figurine 39 + s
    float l, t, r, b;                // hotspot 5 + s, pixels
};
// The row number is also the offset from kBitNicheFilled in the record, so reordering rows would
// change what existing progress means.
const sSlot kSlots[10] = {
    {224, 242, 242, 238, 329, 311}, {339, 382, 331, 404, 404, 489}, {550, 490, 538, 513, 626, 605},
    {519, 387, 511, 377, 588, 461}, {650, 139, 638, 156, 712, 238}, {322, 160, 314, 153, 391, 232},
    {435, 392, 424, 384, 501, 461}, {384, 530, 380, 525, 451, 603}, {618, 422, 618, 418, 685, 490},
    {687, 248, 679, 251, 763, 314},
};

// Mixes two indexings: the position, glow, centre and period belong to figurine i, but nicheHint
// belongs to niche i, whichever figurine ends up there. Bob works from centre, not from the
// picture's corner.
struct sFloating {
    float x, y;           // figurine 70 + i, pixels
    float glowX, glowY;   // glow 60 + i, pixels
    Vec2 centre;          // floating centre, world units
    float period;         // bob period, seconds
    Vec2 nicheHint;       // where a hint points for niche i, world units
};
const sFloating kFloating[10] = {
    {796, 457, 805, 461, {0.5225f, -0.2052f}, 2.0f, {-0.3375f, 0.1661f}},
    {828, 106, 825, 118, {0.5706f, 0.3225f}, 2.3f, {-0.2127f, -0.0925f}},
    {254, -3, 264, 7, {-0.2924f, 0.4864f}, 2.1f, {0.1045f, -0.2548f}},
    {55, 254, 22, 263, {-0.6397f, 0.1f}, 2.21f, {0.0579f, -0.0519f}},
    {231, 564, 218, 563, {-0.327f, -0.3661f}, 2.17f, {0.2548f, 0.2729f}},
    {653, 558, 654, 557, {0.3075f, -0.3571f}, 2.5f, {-0.2383f, 0.2894f}},
    {871, 286, 872, 287, {0.6352f, 0.0519f}, 2.01f, {-0.0684f, -0.0594f}},
    {655, 37, 660, 12, {0.3105f, 0.4744f}, 2.4f, {-0.1451f, -0.2669f}},
    {100, 90, 103, 91, {-0.524f, 0.3466f}, 2.15f, {0.2067f, -0.1045f}},
    {78, 441, 79, 433, {-0.5571f, -0.1812f}, 2.3f, {0.3105f, 0.1571f}},
};

const wchar_t* const kFaceFiles[10] = {L"face_pupil_L.png", L"face_pupil_R.png", L"face_lip_LL.png",
                                       L"face_lip_LR.png",  L"face_lip_UL.png",  L"face_lip_UR.png",
                                       L"face_eye_L.png",   L"face_eye_R.png",   L"face_eyebrow_L.png",
                                       L"face_eyebrow_R.png"};
// Pairs with kFaceFiles by position, not by sorted id: file 0 gets id 32 and file 9 gets id 26.
const int kFaceIds[10] = {32, 33, 28, 29, 30, 31, 23, 24, 25, 26};

// Slot 7 gives gate_turtle_2.png: the half picks the animal and the remainder by five picks the
// picture.
std::wstring SlotFile(int s)
{
    return (s < 5 ? L"gate_snail_" : L"gate_turtle_") + std::to_wstring(s % 5) + L".png";
}

// Uses the same split as SlotFile, so figurine 3 is floating_snail_3.png. The visible picture, the
// press target and the highlight of a figurine share this file.
std::wstring FloatingFile(int i)
{
    return (i < 5 ? L"floating_snail_" : L"floating_turtle_") + std::to_wstring(i % 5) + L".png";
}

} // namespace

using S = cScene1;

namespace {

// What a solved step shows on later visits (rows of a view that is not built are skipped).
constexpr sRestore kRestore[] = {
    {S::kBitKeyIn, kMain, 34, 1},
    {S::kBitKeyIn, kCloseUp, 107, 1},
    {S::kBitKeyIn, kCloseUp, 4, -1, 1},
    {S::kBitKeyIn, kCloseUp, 105, -1, -1, 1.0f},
    {S::kBitShellOpen, kCloseUp, 4, -1, 0},
    {S::kBitShellOpen, kMain, 3, -1, 0},
    {S::kBitShellOpen, kMain, 101, 1},
    {S::kBitShellOpen, kMain, 102, 1},
};

// An item has one row for each component that belongs to it: the bell has its picture 19, its
// shadow 35 and its hotspot. A new part of a pick-up needs a row here too.
constexpr sPickUp kPickUps[] = {
    {S::kSlab, kMain, 210},  {S::kSlab, kMain, S::kSlab}, {S::kBell, kMain, 19},
    {S::kBell, kMain, 35},   {S::kBell, kMain, S::kBell}, {S::kTorch, kMain, S::kTorch},
};

// Components the intro keeps disabled and its end enables and sparkles (world units).
struct sIntroSpot {
    int id;
    Vec2 sparkle;
};

} // namespace

// Sets up what holds for any visit. No component is looked up here, and the lambdas read the
// record when they are called, so hints and puzzle tests follow the player's progress.
cScene1::cScene1() : cHandBuiltScene(1, L"data/Scene1/")
{
    OwnVideo(&m_fire);
    OwnVideo(&m_possess);
    OwnVideo(&m_dialogue);
    OwnVideo(&m_cutscene);
    // The gate's music is posted five seconds ahead as a shared event rather than a scene step, so
    // it is registered here to be dropped if the scene is released before it arrives.
    CancelOnRelease(kGateMusicEvent);
    SetFootstepSurface(0);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    DefinePuzzle();

    cTutorialController::sStep step;
    step.record = &m_tutorialStep;
    step.doneBit = 7;
    step.showEvent = 108059;
    step.groupId = GetGroupId(kMain);
    // The scene ignores the mouse while the panel is up.
    step.groupArea = {true, -1.0f, -1.0f, -1.0f, -1.0f};
    step.completesOnClick = true;
    Tutorial().AddStep(step);

    // The hint rows capture these helpers by value because they are locals of the constructor.
    // Each helper holds the scene pointer, so the copies stay valid as long as the scene does.
    auto found = [this](int item) { return IsItemFound(item); };
    auto gateOpen = [this] { return IsGateOpen(); };
    // The tests overlap, so row order counts: rows run from the latest progress back to the start.
    // Once the gate is open, the bell, slab and torch rows come first, and the row with a bare
    // gateOpen then stops a finished scene from falling through to the figurine and key hints,
    // whose conditions still hold.
    SetHints({
        {kMain, [=] { return gateOpen() && !found(kBell); }, sHintReply::Pixel(74, 149)},
        {kMain, [=] { return gateOpen() && !found(kSlab); }, sHintReply::Pixel(967, 405)},
        {kMain, [=] { return gateOpen() && !found(kTorch) && found(kTorchUnlit); }, sHintReply::Pixel(774, 442)},
        {kMain, gateOpen, sHintReply::None()},
        {kMain, [this] { return GetBit(kBitFigurinesOut); }, {}, [this] { return PuzzleHint(); }},
        {kMain, [=] { return found(kFigurines); }, sHintReply::Pixel(507, 388)},
        {kMain, [this] { return GetBit(kBitShellOpen); }, sHintReply::World(-0.6999f, 0.2218f)},
        {kMain, [=] { return found(kTurtleKey); }, sHintReply::World(-0.5375f, -0.0489f)},
        {kMain, nullptr, sHintReply::None()},
        {kCloseUp, [=, this] { return found(kTurtleKey) && !GetBit(kBitShellOpen); },
         sHintReply::World(0.0008f, 0.1466f)},
    });
}

cScene1::~cScene1() = default;

// There is no separate bit for an open gate; it follows from the ten placed bits. Place sets the
// last one before the figurine has arrived, so this turns true while the gate still looks shut and
// its opening has not begun.
bool cScene1::IsGateOpen() const
{
    for (int i = 0; i < 10; ++i)
        if (!GetBit(kBitFigurinePlaced + i))
            return false;
    return true;
}

// Gives 0 to 10. Place sets a niche bit together with a figurine bit, so this is also the number
// of figurines placed, and kFaceReact passes it to the face.
int cScene1::FilledNiches() const
{
    int n = 0;
    for (int s = 0; s < 10; ++s)
        n += GetBit(kBitNicheFilled + s) ? 1 : 0;
    return n;
}

// --- Building helpers ---

cHotlink* cScene1::AddHotspotWorld(int k, int id, float left, float top, float right, float bottom)
{
    // Returns null without a GUI manager or when no link is created, so callers test the result
    // before setting events.
    cGUIManager* gui = cGUIManager::Instance();
    cHotlink* h = gui ? gui->AddHotlink(GetGroupId(k)) : nullptr;
    if (!h)
        return nullptr;
    // World y grows upward, so the height is top minus bottom. The turtle's hotspot, from 0.1 down
    // to -0.1331, comes out 0.2331 high.
    h->Init(0, id, {left, top}, {right - left, top - bottom});
    h->SetHitRect({left, top, right, bottom}, false);
    return h;
}

// A null component is skipped, which lets callers pass a lookup result straight in even when that
// part was not built.
void cScene1::Sparkle(iGUIComponent* c, float worldX, float worldY)
{
    if (c)
        PostSparkleAtComponent(c, worldX, worldY, 0);
}

void cScene1::SparklePixels(iGUIComponent* c, int x, int y)
{
    const Vec2 p = pixelToWorld(x, y);
    Sparkle(c, p.x, p.y);
}

// Calls pass -1 as the starting alpha where the current value is not known beforehand, for example
// when a glow or highlight may still be in the middle of another fade.
void cScene1::Fade(iGUIComponent* c, float from, float to, float seconds, int easing)
{
    FadeComponent(c, from, to, seconds, -1, easing);
}

// --- Init ---

void cScene1::Init()
{
    // The numbered files keep their number as sound id, so RestartSound(104) plays 104.ogg. The
    // range 202 to 204 holds the chimes that Place cycles through.
    for (int id = 100; id <= 108; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    for (int id = 202; id <= 204; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    m_pressFlag = false;
    m_hovered = m_held = -1;
    for (auto& c : m_hoverCount)
        c = 0;
    // Cleared so that no pointer from an earlier build can be used; Start fills them again once
    // the components exist.
    for (int i = 0; i < 10; ++i)
        m_floating[i] = m_highlights[i] = nullptr;

    // Decides what gets built. With the gate open the figurines, the close-up, the niches and the
    // face are left out, so later code has to cope with null for those ids.
    const bool gateOpen = IsGateOpen();
    for (const wchar_t* path : {L"data/Inventory/bell_4_big.png", L"data/Inventory/stone_slab_big.png",
                                L"data/Inventory/torch_big.png"})
        GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    if (!gateOpen)
        GetTextures().Load(L"data/Inventory/turtle_key_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    LoadSceneTexture(L"cinder_particle.png");

    AddSceneGroup(kMain);
    static constexpr sPicture background[] = {
        {15, L"bg_0.jpg", -128, 0}, {16, L"bg_1.jpg", 896, 0}, {17, L"bg_2.jpg", -128, 512}, {18, L"bg_3.jpg", 896, 512}};
    AddPictures(kMain, background);
    BuildGate(gateOpen);
    BuildFire();
    if (!gateOpen)
        BuildFigurines();
    BuildVideos();
    if (!gateOpen)
        BuildTurtleCloseUp();

    static constexpr sHotspot spots[] = {
        {kTorch, 696, 313, 846, 581, kFireClick, EVT_CURSOR_GEARS, true, 0, 774, 466},
        {kSlab, 924, 349, 1008, 455, kSlabClick, EVT_CURSOR_HAND, false, 0, 965, 403},
    };
    AddHotspots(kMain, spots);
    if (iGUIComponent* slab = Component(kMain, kSlab)) {
        // The rectangle goes first so that the five-point outline below alone decides what counts
        // as a hit on the slanted slab.
        slab->ClearHitRect();
        for (const auto& [x, y] : {std::pair{924, 353}, {938, 455}, {1008, 454}, {992, 356}, {980, 349}})
            slab->AddHitPoint(pixelToWorld(x, y), false);
    }
    // The way into scene 52 is built disabled. kShellOpen enables it during the visit in which the
    // shell opens, and Start does so on later visits until scene 52 has been visited.
    if (cHotlink* exit = AddHotspotWorld(kMain, 2, -0.7871f, 0.4007f, -0.4247f, 0.0669f)) {
        exit->SetHoverEvent(EVT_CURSOR_ZOOM);
        exit->SetClickEvent(GotoSceneEvent(52));
        exit->SetEnterEvent(EVT_UI_SOUND_HOVER);
        exit->SetEnabled(false);
    }
    FillTutorialStep();
}

// Both states of the gate share one layout: the open halves 20 and 21 start hidden for OpenGate to
// show, while the face and niches are added only for a shut gate.
void cScene1::BuildGate(bool gateOpen)
{
    constexpr unsigned kPress = kPictureHotspot | kPicturePress;
    static constexpr sPicture pictures[] = {
        {211, L"zodod_1.png", 925, 261, kPress, 0, kCollectible1, -1, 936, 263, 972, 316},
        {212, L"zodod_1_mask.png", 919, 291},
        {213, L"zodod_2.png", 818, 126, kPress, 0, kCollectible2, -1, 823, 156, 872, 214},
        {214, L"zodod_2_mask.png", 819, 202},
        {215, L"zodod_3.png", 835, 344, kPress, 0, kCollectible3, -1, 849, 355, 881, 392},
        {35, L"bell_shadow.png", 20, 81},
        {19, L"bell.png", 41, 111, kPictureLinear},
    };
    AddPictures(kMain, pictures);
    static constexpr sHotspot bell = {kBell, 28, 97, 106, 187, kBellClick, EVT_CURSOR_HAND, false, 0, 74, 141};
    AddHotspotRow(kMain, bell);
    static constexpr sPicture gatePictures[] = {
        {210, L"stone_slab.png", 900, 273},
        {21, L"gate_open_left.png", 187, 155, kPictureHidden},
        {20, L"gate_open_right.png", 700, 154, kPictureHidden},
    };
    AddPictures(kMain, gatePictures);

    // With the gate open the shut picture is not loaded; window 22 stays as the exit's shape.
    cTexture* shut = gateOpen ? nullptr : LoadSceneTexture(L"gate_shut.png");
    cGUIManager* gui = cGUIManager::Instance();
    if (cWindow* gate = gui ? gui->AddWindow(GetGroupId(kMain)) : nullptr) {
        // Without a texture there is no size to read, so the window is made one pixel big. Clicks
        // then depend on the polygon added below, which is the same in both states.
        gate->Init(0, 22, shut, pixelToWorld(-14, -134), shut ? shut->GetWorldSize() : pixelSizeToWorld(1, 1));
        static const int polygon[][2] = {{234, 611}, {234, 478}, {302, 471}, {311, 362}, {289, 317}, {241, 316},
                                         {238, 240}, {352, 146}, {500, 95},  {684, 160}, {769, 234}, {776, 258},
                                         {713, 301}, {684, 342}, {691, 496}, {710, 615}};
        for (const auto& p : polygon)
            gate->AddHitPoint(pixelToWorld(p[0], p[1]), false);
        gate->SetHoverEvent(EVT_CURSOR_GEARS);
        gate->SetClickEvent(GetPrivateEvent(kGateClick));
        gate->SetEventTag(kItemTargetTag);
        if (gateOpen)
            gate->SetVisible(false);
    }
    if (gateOpen)
        return;

    // The face parts go in at 0, 0 because Start hands them to cScene1Face::PlaceAtOnce, which
    // lays the face out according to whether it has been calmed.
    for (int n = 0; n < 10; ++n)
        AddPicture(kMain, {kFaceIds[n], kFaceFiles[n], 0, 0, kPictureLinear});
    for (int s = 0; s < 10; ++s) {
        const std::wstring file = SlotFile(s);
        AddPicture(kMain, {39 + s, file.c_str(), kSlots[s].x, kSlots[s].y, kPictureHidden});
        AddHotspotRow(kMain, {5 + s, kSlots[s].l, kSlots[s].t, kSlots[s].r, kSlots[s].b, kNicheClick,
                           ScenePrivateEvent(1, kNicheHover)});
    }
    // A second, additive copy of each niche picture starts clear. Placed fades it in over the
    // plain one as a flash when a figurine settles.
    for (int s = 0; s < 10; ++s) {
        const std::wstring file = SlotFile(s);
        AddPicture(kMain, {49 + s, file.c_str(), kSlots[s].x, kSlots[s].y, kPictureAdditive | kPictureClear});
    }
}

void cScene1::BuildFire()
{
    m_fire.SetDefaults();
    m_fire.SetGroup(GetGroupId(kMain)).SetLayer(0).SetId(108).SetFile(L"data/Scene1/fire.ogv");
    const Vec2 at = pixelToWorld(713, 349);
    m_fire.SetPosition(at.x, at.y).SetAlphaChannel(false);
    m_fire.Load();
    m_fire.SetLooping(true);
    // The video carries no alpha, so its colours are added to the background; drawn normally, its
    // dark surroundings would show as a box around the flames.
    if (iGUIComponent* w = m_fire.GetWindow())
        ApplyRenderStates(*w, kRenderAddedClamped);

    static constexpr sPicture pictures[] = {
        {38, L"light_small.png", 648, 316, kPictureLinear},
        {37, L"light_big.png", 521, 181, kPictureLinear},
        {100, L"fire_bowl.png", 706, 356},
        {36, L"fire_reflection.png", 590, 262, kPictureLinear},
        {101, L"turtle_shell_open_0.png", -108, -15, kPictureHidden},
        {102, L"turtle_shell_open_1.png", 158, 281, kPictureHidden},
        {34, L"key_left.png", 84, 391, kPictureHidden},
    };
    AddPictures(kMain, pictures);
}

// A figurine is built in layers: glow 60 + i, visible picture 70 + i, press target 80 + i and
// highlight 90 + i. They start hidden or clear, and ReleaseFigurines brings out those not yet
// placed.
void cScene1::BuildFigurines()
{
    AddPicture(kMain, {59, L"floating_shadow.png", -512, -128, kPictureLinear | kPictureHidden});
    for (int i = 0; i < 10; ++i)
        AddPicture(kMain, {60 + i, L"floating_figurine_glow.png", kFloating[i].glowX, kFloating[i].glowY,
                           kPictureLinear | kPictureHidden});
    // HeldPulse stretches a picked figurine to twice its size, so the built size is kept here by
    // component id to restore it after a drop.
    m_figurineSizes.clear();
    for (int i = 0; i < 10; ++i) {
        const std::wstring file = FloatingFile(i);
        if (cWindow* w = AddPicture(kMain, {70 + i, file.c_str(), kFloating[i].x, kFloating[i].y,
                                            kPictureLinear | kPictureHidden}))
            m_figurineSizes[70 + i] = *w->GetSize();
    }
    // These copies stay hidden and serve as press targets. Bob does not move them, so the area
    // that takes a press stays still while the visible figurine sways.
    for (int i = 0; i < 10; ++i) {
        const std::wstring file = FloatingFile(i);
        if (cWindow* w = AddPicture(kMain, {80 + i, file.c_str(), kFloating[i].x, kFloating[i].y,
                                            kPictureHidden | kPictureDisabled | kPicturePixelHit})) {
            w->SetHoverEvent(GetPrivateEvent(kFigurineHover));
            w->SetDragOverEvent(GetPrivateEvent(kFigurinePress));
        }
    }
    for (int i = 0; i < 10; ++i) {
        const std::wstring file = FloatingFile(i);
        AddPicture(kMain, {90 + i, file.c_str(), kFloating[i].x, kFloating[i].y,
                           kPictureLinear | kPictureAdditive | kPictureClear});
    }
}

void cScene1::BuildVideos()
{
    // Start sets this bit when it launches the intro, so it has to be read here first. It decides
    // whether the intro's sounds are loaded and is passed to the three videos' Create.
    const bool firstVisit = !GetBit(kBitIntroSeen);
    const Vec2 possessAt = pixelToWorld(-13, 115);
    m_possess.SetDefaults();
    m_possess.SetGroup(GetGroupId(kMain)).SetLayer(0).SetId(5006).SetFile(L"data/Scene1/possess.ogv");
    m_possess.SetPosition(possessAt.x, possessAt.y).SetAlphaChannel(true);
    m_possess.Create(firstVisit);
    if (firstVisit) {
        LoadSceneSound(L"av_025.ogg", 5002);
        LoadSceneSound(L"av_025_SFX.ogg", 1000);
        LoadSceneSound(L"melody4.ogg", kMelody);
    }

    const Vec2 dialogueAt = pixelToWorld(2000, 0);
    m_dialogue.SetDefaults();
    m_dialogue.SetGroup(GetGroupId(kMain)).SetLayer(0).SetId(5002).SetFile(L"data/Scene1/av_025.ogv");
    m_dialogue.SetPosition(dialogueAt.x, dialogueAt.y).SetTextureName(L"av_025").SetAlphaChannel(true);
    m_dialogue.Create(firstVisit);
    if (iGUIComponent* w = m_dialogue.GetWindow()) {
        w->SetPosition(*w->GetPosition() + pixelSizeToWorld(-2048, 2048));
        // Id 5002 ties the intro's speech together: it names the video, the voice file and this
        // binding, and StartIntro passes it along with the dialogue step.
        cNPCDialogs::Instance().Bind(5002, GetGroupId(kMain), m_dialogue.GetPlayer(), w);
    }

    cGUIManager* gui = cGUIManager::Instance();
    if (cWindow* black = gui ? gui->AddWindow(GetGroupId(kMain)) : nullptr) {
        // A clear black sheet from x -128 to 1152, starting at the same left edge as the
        // background. kBlackIn and kBlackOut fade it around the cutscene.
        black->Init(0, 10217, nullptr, pixelToWorld(-128, 0), pixelSizeToWorld(1280, 768));
        black->SetColour(0.0f, 0.0f, 0.0f);
        black->SetAlpha(0.0f);
    }
    m_cutscene.SetDefaults();
    m_cutscene.SetGroup(GetGroupId(kMain)).SetLayer(0).SetId(5003).SetFile(L"data/Scene1/cutscene.ogv");
    m_cutscene.SetPosition(pixelToWorld(0, 0).x, pixelToWorld(0, 0).y).SetAlphaChannel(false);
    m_cutscene.Create(firstVisit);
    if (iGUIComponent* w = m_cutscene.GetWindow())
        w->SetAlpha(0.0f);
}

// Builds the hotspot in the main view and the close-up it leads to. The key animation waits
// stopped and hidden: InsertKey shows it and OpenShell plays it once. Shadows 105 and 106 start
// clear and later take turns in kShadowBlink.
void cScene1::BuildTurtleCloseUp()
{
    if (cHotlink* turtle = AddHotspotWorld(kMain, 3, -0.8352f, 0.1f, -0.3255f, -0.1331f)) {
        turtle->SetHoverEvent(EVT_CURSOR_ZOOM);
        turtle->SetEventTag(kItemTargetTag);
        turtle->SetClickEvent(GetPrivateEvent(kTurtleClick));
        Sparkle(turtle, -0.5375f, -0.0489f);
    }
    AddSceneGroup(kCloseUp);
    AddPicture(kCloseUp, {103, L"turtle_back.png", 374, 74});
    cSceneBuilder* b = MakeBuilder(kCloseUp, 107, 0);
    if (cAnimatedWindowUV2* key =
            b->AddAtlasAnimationCentred(L"turtle_key_anim.png", L"turtle_key_anim.xml", 1.0f, {0.0308f, 0.0925f})) {
        key->SetLoop(false);
        key->Stop();
        key->SetVisible(false);
    }
    AddPicture(kCloseUp, {104, L"turtle_fore.png", 259, 74});
    if (cWindow* shadow = AddPicture(kCloseUp, {105, L"turtle_key_shadow.png", 0, 0, kPictureLinear | kPictureClear}))
        shadow->SetPosition({-0.3225f, 0.4323f});
    AddPicture(kCloseUp, {106, L"turtle_key_shadow_t.png", 315, 98, kPictureClear});
    if (cHotlink* slot = AddHotspotWorld(kCloseUp, 4, -0.1827f, 0.2969f, 0.1857f, -0.103f)) {
        slot->SetHoverEvent(EVT_CURSOR_GEARS);
        slot->SetEventTag(kItemTargetTag);
        slot->SetClickEvent(GetPrivateEvent(kKeySlotClick));
        Sparkle(slot, 0.0008f, 0.1466f);
    }
    PostPopupFrame(kCloseUp, 514, 446, 512, 331);
}

void cScene1::FillTutorialStep()
{
    LoadSceneTexture(L"arrow0.png");
    LoadSceneTexture(L"hint.png");
    static constexpr sTutorialRow kRow{
        .panelX = 480, .panelY = 430, .bodyKey = L"tutorial5", .bodyY = 44, .bodyFont = 101008,
        .secondKey = L"tutorial5a", .secondY = -84, .anim1 = {.files = {L"data/scene1/hint.png"}, .y = -37},
        .anim2 = {.y = -37}, .marker1 = {L"data/scene1/arrow0.png", -290, -190}, .onTop = 1};
    FillTutorialParams(m_tutorialStep, kRow, GetUITextTable());
}

// --- Start ---

void cScene1::Start()
{
    PostEvent(EVT_MAP_REVEAL);
    PostEvent(EVT_MAP_BUTTON_UPDATE);
    // ReleaseFigurines returns at once while this is set, so it has to be false before a saved
    // puzzle is laid out further down.
    m_released = false;
    m_hovered = m_held = -1;
    for (int i = 0; i < 10; ++i) {
        m_floating[i] = Component(kMain, 70 + i);
        m_highlights[i] = Component(kMain, 90 + i);
    }
    m_lightBig = Component(kMain, 37);
    m_reflection = Component(kMain, 36);

    // Leaving during the last figurine's flight can leave a record with ten placed bits. Judging
    // the board first settles such a record before the rest of Start acts on the gate's state.
    PuzzleLifecycle().Judge();
    const bool gateOpen = IsGateOpen();
    int firstTrack = -1;
    // The chosen first track is passed on a single occasion per record; on later visits, or with
    // the gate open, -1 is passed instead.
    if (!gateOpen && !GetBit(kBitMusicStarted)) {
        SetBit(kBitMusicStarted);
        firstTrack = kSceneMusicFirstTrack;
    }
    StartLocation(gateOpen ? 105001 : 105000, -1, -1, firstTrack);

    if (!GetBit(kBitIntroSeen)) {
        // Set as the intro begins, not when it ends, so leaving halfway does not replay it. The
        // tutorial check waits for EVT_DIALOG_ENDED on this visit and runs directly on later ones.
        SetBit(kBitIntroSeen);
        StartIntro();
    } else {
        if (iGUIComponent* w = m_possess.GetWindow())
            w->SetAlpha(0.0f);
        PostTutorialCheck();
    }

    // The key is in but the gate is still shut, so the slot needs its second role again. The
    // shadow goes straight to the point where InsertKey's move would have left it.
    if (GetBit(kBitKeyIn) && !gateOpen) {
        ReadyKeySlot();
        if (iGUIComponent* shadow = Z(105))
            shadow->SetPosition({-0.3195f, 0.4308f});
    }
    if (GetBit(kBitShellOpen) && !cScene52::WasVisited()) {
        Enable(kMain, 2, true);
        CreateFireflies();
        Enable(kMain, kBell, false);
    }
    if (gateOpen) {
        OpenGate(true);
    } else {
        cScene1Face::PlaceAtOnce(GetBit(kBitFaceCalmed), [this](int id) { return Component(kMain, id); });
        // A filled niche shows its figurine and loses its hotspot, so it can't be clicked for
        // another one. This depends on the niche bits, not on which figurine went in.
        for (int s = 0; s < 10; ++s)
            if (GetBit(kBitNicheFilled + s)) {
                Show(kMain, 39 + s, true);
                Enable(kMain, 39 + s, false);
                Enable(kMain, 5 + s, false);
            }
        if (IsItemFound(kFigurines) && !IsItemUsed(kFigurines))
            SparklePixels(Component(kMain, 22), 507, 388);
        // Comes after the niches are restored and skips placed figurines: with four placed, six
        // float again.
        if (GetBit(kBitFigurinesOut))
            ReleaseFigurines(true);
    }
    if (!IsTaken(kTorch))
        SetMapInterest(1);
    m_fire.Play();
    PostSceneStateChanged();
}

void cScene1::CreateFireflies()
{
    // The swarm calls its fireflies back for as long as it lives: it lives for the visit.
    cVFXFireflySwarm& fireflies = MakeForVisit<cVFXFireflySwarm>();
    fireflies.SetGroup(GetGroupId(kMain)).SetFirstId(216).SetSpread(95).SetCount(50);
    fireflies.SetPosition(-0.6999f, 0.2218f);
    fireflies.Create();
}

// Possession video and dialogue start together, with the scene's main targets disabled until
// EndIntro. For a 10 second video, its fade-out starts at 8.7 seconds and the face calms at 9.2.
// The change to black is a fixed 33 seconds in, independent of that video's length.
void cScene1::StartIntro()
{
    for (int id : {3, kBell, kTorch, kSlab, 22})
        Enable(kMain, id, false);
    m_possess.Play();
    const float d = VideoDuration(m_possess.GetPlayer());
    PostStep(kPossessFade, 0.87f * d);
    // The step's data is a plain pointer, hence the cast. kIntroDialogue casts it back to const
    // and reads it, and a string literal outlives the delay.
    PostStepWith(kIntroDialogue, const_cast<wchar_t*>(L"av_025"), 5002);
    PostStep(kToBlack, 33.0f);
    PostStep(kFaceCalmed, 0.92f * d);
}

void cScene1::EndIntro()
{
    static const sIntroSpot spots[] = {{3, {-0.5375f, -0.0489f}},
                                       {kBell, pixelToWorld(74, 141)},
                                       {kTorch, pixelToWorld(774, 466)},
                                       {kSlab, pixelToWorld(965, 403)},
                                       {22, pixelToWorld(507, 388)}};
    for (const sIntroSpot& spot : spots) {
        Enable(kMain, spot.id, true);
        Sparkle(Component(kMain, spot.id), spot.sparkle.x, spot.sparkle.y);
    }
    // The intro may end while steps of the cutscene are still waiting, since kToBlack alone is
    // posted 33 seconds ahead. They are cancelled and both layers faded out, otherwise the black
    // sheet could come up over a scene already in play. kFaceCalmed is not cancelled, so the face
    // still calms.
    for (int k : {kToBlack, kCutscene, kCutsceneEnd, kBlackIn, kBlackOut, kIntroDialogue})
        CancelStep(k);
    Fade(m_cutscene.GetWindow(), -1.0f, 0.0f, 0.1f);
    Fade(Component(kMain, 10217), -1.0f, 0.0f, 0.1f);
}

// --- Update ---

void cScene1::Update()
{
    m_frameTimer.Update();
    const float t = m_frameTimer.GetElapsed();
    const float a = 2.0f * kPi * t;
    // Fire flicker: two sines with periods of 0.311 and 0.25 seconds are each brought into 0 to 1
    // and averaged. At t = 0 that gives 0.5, so the big light has alpha 0.925 and the reflection
    // 0.85. The ranges are 0.85 to 1 and 0.7 to 1.
    const float c = ((std::sin(a / 0.311f) * 0.5f + 0.5f) + (std::sin(4.0f * a) * 0.5f + 0.5f)) * 0.5f;
    if (m_lightBig)
        m_lightBig->SetAlpha(0.85f + 0.15f * c);
    if (m_reflection)
        m_reflection->SetAlpha(0.7f + 0.3f * c);

    if (m_released)
        Bob(t);
    // Notices that the pointer has left, for which no event arrives. Hover sets the count to 2 and
    // each update takes one off: repeated hover events keep it above zero, while two updates
    // without one bring it to 0 and fade the highlight. A held figurine is exempt and stays lit.
    if (m_hovered >= 0 && m_hovered != m_held && m_hoverCount[m_hovered] >= 1) {
        if (--m_hoverCount[m_hovered] == 0) {
            Fade(m_highlights[m_hovered], -1.0f, 0.0f, 0.55f);
            m_hovered = -1;
        }
    }
    m_fire.Update();
    m_possess.Update();
    m_cutscene.Update();
}

// --- Events ---

void cScene1::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_DIALOG_ENDED:
        PostTutorialCheck();
        break;
    case EVT_MOUSE_LEFT_UP:
        // The release that belongs to the press which picked up a figurine just clears the flag. A
        // later release means a click elsewhere and drops it. The drop waits a frame so that a
        // niche click or a hint request from the same release can cancel it.
        if (!m_pressFlag)
            PostStepNextFrame(kDrop);
        m_pressFlag = false;
        break;
    case kGateMusicEvent:
        PlaySceneSoundSet(105001);
        break;
    default:
        break;
    }
}

// Clicking for a hint also releases the mouse button, which would drop the held figurine.
// Cancelling the drop keeps it in hand, so PuzzleHint can point at a niche for it.
void cScene1::OnHintRequest()
{
    CancelStep(kDrop);
    cHandBuiltScene::OnHintRequest();
}

// Target is the click step of the component the item was used on, not its id. True means the item
// was accepted; other pairs return false and change nothing.
bool cScene1::OnItemUsed(int target, int item)
{
    if (target == kFireClick && item == kTorchUnlit) {
        ConsumeHeldItem();
        TakePickUp(kTorch, kItemTargetTag);
        ClearMapInterest(1);
        return true;
    }
    if (target == kKeySlotClick && item == kTurtleKey) {
        InsertKey();
        return true;
    }
    if (target == kGateClick && item == kFigurines) {
        RestartSound(104);
        ConsumeHeldItem();
        ReleaseFigurines(false);
        return true;
    }
    return false;
}

void cScene1::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kIntroEnd:
        EndIntro();
        break;
    case kCollectible1:
    case kCollectible2:
    case kCollectible3: {
        // While the figurines float and the gate is shut, clicks on the three collectibles are
        // ignored.
        if (GetBit(kBitFigurinesOut) && !IsGateOpen())
            break;
        static const int numbers[3] = {2, 30, 14};
        // Relies on the three steps being consecutive and the pictures' ids lying two apart, with
        // masks between them: kCollectible3 gives 211 + 4 = 215 and collectible number 14.
        iGUIComponent* pressed = Component(kMain, 211 + 2 * (k - kCollectible1));
        PostCollectibleFound(pressed, nullptr, numbers[k - kCollectible1]);
        break;
    }
    case kSlabClick:
        TakePickUp(kSlab, param);
        break;
    case kBellClick:
        TakePickUp(kBell, param);
        break;
    case kFireClick:
        ShowComment(L"need_torch");
        break;
    case kTurtleClick:
        OpenCloseUp(kCloseUp);
        break;
    case kKeySlotClick:
        ShowComment(L"need_turtle_key");
        break;
    case kKeyReady:
        ShowSolved(kBitKeyIn);
        ReadyKeySlot();
        break;
    case kShellClick:
        OpenShell();
        break;
    case kShadowBlink:
        // With param 0 shadow 105 fades out and 106 in, with 1 the reverse. The step posts itself
        // again with the other value every 0.35 seconds until kBlinkStop cancels it.
        Fade(Z(param ? 106 : 105), -1.0f, 0.0f, 0.35f);
        Fade(Z(param ? 105 : 106), -1.0f, 1.0f, 0.35f);
        PostStep(kShadowBlink, 0.35f, param ? 0 : 1);
        break;
    case kBlinkStop:
        CancelStep(kShadowBlink);
        break;
    case kShellOpen:
        ShowSolved(kBitShellOpen);
        for (int id : {101, 102})
            Fade(Component(kMain, id), 0.0f, 1.0f, 0.9f);
        Enable(kMain, 2, true);
        CreateFireflies();
        Enable(kMain, kBell, false);
        break;
    case kGateClick:
        if (!GetBit(kBitFigurinesOut))
            ShowComment(L"need_pile");
        break;
    case kFaceCalm:
        cScene1Face::Run(cScene1Face::kCalm);
        // Window 22 starts taking clicks 10.5 seconds after the calming begins; the component
        // itself travels as the step's data.
        PostStepWith(kEnableData, Component(kMain, 22), -1, 10.5f);
        break;
    case kFaceReact:
        cScene1Face::React(FilledNiches());
        break;
    case kFaceLast:
        cScene1Face::Run(cScene1Face::kGateOpening);
        break;
    case kFaceMotion:
    case kFaceForward:
    case kFaceReturn: {
        if (!data) {
            ReportMissingData(__LINE__);
            break;
        }
        const auto* motion = static_cast<const cScene1Face::FaceMotion*>(data);
        auto find = [this](int id) { return Component(kMain, id); };
        if (k == kFaceMotion)
            cScene1Face::OnMotion(motion);
        else if (k == kFaceForward)
            cScene1Face::Animate(motion->kind, false, motion->duration, find);
        else
            cScene1Face::Animate(motion->kind, true, motion->returnDuration, find);
        break;
    }
    case kFaceCalmed:
        // The bit guards the sound and the calming motion, so they happen once per record even if
        // the step arrives again.
        if (!GetBit(kBitFaceCalmed)) {
            SetBit(kBitFaceCalmed);
            RestartSound(101);
            PostStep(kFaceCalm);
        }
        break;
    case kGlowDown:
    case kGlowUp:
        GlowPulse(param, k == kGlowUp);
        break;
    case kFigurineHover:
        if (data)
            Hover(static_cast<iGUIComponent*>(data));
        else
            ReportMissingData(__LINE__);
        break;
    case kFigurinePress:
        if (data)
            PickUp(static_cast<iGUIComponent*>(data));
        else
            ReportMissingData(__LINE__);
        break;
    case kDrop:
        // Clearing the index is enough: the figurine's own HeldPulse sees at its next beat, at
        // most 0.65 seconds later, that it is no longer held and puts it back.
        m_held = -1;
        break;
    case kHeldPulse:
        HeldPulse(param);
        break;
    case kNicheHover:
        if (m_held >= 0)
            PostEvent(EVT_CURSOR_FINGER);
        break;
    case kNicheClick:
        // The release that clicked the niche may have queued a drop, which would clear m_held.
        // Without it, a click on a niche of the wrong kind leaves the figurine in hand for another
        // try.
        CancelStep(kDrop);
        if (data)
            Place(static_cast<iGUIComponent*>(data));
        else
            ReportMissingData(__LINE__);
        break;
    case kPlaced:
        Placed(param);
        break;
    case kGateOpening:
        if (param == 0)
            OpenGate(false);
        break;
    case kEnableData:
        if (data)
            static_cast<iGUIComponent*>(data)->SetEnabled(true);
        break;
    case kTextKey:
        if (data)
            PostEvent(EVT_SHOW_TEXT, 0.0f, -1, const_cast<wchar_t*>(Text(static_cast<const wchar_t*>(data))));
        break;
    case kIntroDialogue:
        Intro().Play(param, static_cast<const wchar_t*>(data), kMelody);
        break;
    case kToBlack:
        // Black takes 0.4 seconds to come up and the cutscene follows at 1.0, so the video fades
        // in over a fully black screen.
        PostStep(kBlackIn);
        PostStep(kCutscene, 1.0f);
        break;
    case kPossessFade:
        Fade(m_possess.GetWindow(), -1.0f, 0.0f, 1.0f);
        break;
    case kCutscene:
        Fade(m_cutscene.GetWindow(), -1.0f, 1.0f, 0.9f);
        m_cutscene.Play();
        // The fade-out takes 0.4 seconds and should end with the video: for 20 seconds it starts
        // at 19.6, and the black lifts from 20.2. The maximum keeps the delay from going negative
        // when the duration is shorter or zero.
        PostStep(kCutsceneEnd, std::max(0.0f, VideoDuration(m_cutscene.GetPlayer()) - 0.4f));
        break;
    case kCutsceneEnd:
        Fade(m_cutscene.GetWindow(), -1.0f, 0.0f, 0.4f);
        PostStep(kBlackOut, 0.6f);
        break;
    case kBlackIn:
        Fade(Component(kMain, 10217), -1.0f, 1.0f, 0.4f);
        break;
    case kBlackOut:
        Fade(Component(kMain, 10217), -1.0f, 0.0f, 0.4f);
        break;
    default:
        break;
    }
}

void cScene1::InsertKey()
{
    // Saved before the animation starts, so leaving during it keeps the key in the slot.
    SetBit(kBitKeyIn);
    RestartSound(102);
    ConsumeHeldItem();
    // The slot takes no clicks while the key slides in; kKeyReady follows at 0.55 seconds, as the
    // slide ends.
    if (iGUIComponent* slot = Z(4))
        slot->SetEnabled(false);
    if (iGUIComponent* key = Z(107)) {
        const Vec2 p = worldToPixel(key->GetCentre());
        key->SetVisible(true);
        if (cGUITransform* t = key->GetTransform())
            t->Move(pixelToWorldF(p.x + 40.0f, p.y), pixelToWorldF(p.x, p.y), 0.55f, -1, 113, true, 0.0f);
    }
    PostStep(kKeyReady, 0.55f);
    if (iGUIComponent* shadow = Z(105)) {
        Fade(shadow, 0.0f, 1.0f, 0.55f);
        if (cGUITransform* t = shadow->GetTransform())
            t->Move(*shadow->GetPosition(), {-0.3195f, 0.4308f}, 0.55f, -1, 0, false, 0.0f);
    }
    Show(kMain, 34, true);
    Fade(Component(kMain, 34), 0.0f, 1.0f, 0.18333f);
}

// Gives component 4 its second role: until now it took the key, from here a click opens the shell.
// Start calls this for a key already in, kKeyReady after it has just gone in.
void cScene1::ReadyKeySlot()
{
    if (iGUIComponent* slot = Z(4)) {
        slot->SetHoverEvent(EVT_CURSOR_HAND);
        slot->SetClickEvent(GetPrivateEvent(kShellClick));
        Sparkle(slot, 0.0008f, 0.1466f);
    }
}

// The result is saved first, the rest is timing built on the key animation's length d. For d = 2
// the shadows blink until 2, the close-up closes at 2.85 and the main view shows the open shell at
// 3.15, when the player can see it. Without the key component d stays 0 and the steps still run.
void cScene1::OpenShell()
{
    RestartSound(103);
    SetBit(kBitShellOpen);
    SetMapInterest(0);
    if (iGUIComponent* slot = Z(4))
        slot->SetEnabled(false);
    Enable(kMain, 3, false);
    float d = 0.0f;
    if (iGUIComponent* c = Z(107))
        if (auto* key = dynamic_cast<cAnimatedWindowUV2*>(c)) {
            d = key->GetDuration();
            key->Play();
        }
    PostStep(kShadowBlink, 0.35f, 0);
    PostStep(kBlinkStop, d);
    PostEvent(EVT_ZOOM_CLOSE, d + 0.85f);
    PostStep(kShellOpen, d + 1.15f);
}

// Picks a figurine, the held one or else the first not placed, then the first empty niche of its
// kind. With figurines 0 and 1 in niches 0 and 3 and nothing held, it shows a path from figurine 2
// to niche 1. With one in hand it points at the niche alone.
sHintReply cScene1::PuzzleHint() const
{
    int i = m_held;
    for (int n = 0; i < 0 && n < 10; ++n)
        if (!GetBit(kBitFigurinePlaced + n))
            i = n;
    // Integer division finds the start of the figurine's half: 7 gives 5, so niches 5 to 9 are
    // searched.
    const int b = i < 0 ? 0 : (i / 5) * 5;
    int s = -1;
    for (int n = b; i >= 0 && s < 0 && n < b + 5; ++n)
        if (!GetBit(kBitNicheFilled + n))
            s = n;
    if (s < 0)
        return sHintReply::None();
    if (m_held >= 0)
        return sHintReply::World(kFloating[s].nicheHint.x, kFloating[s].nicheHint.y);
    return sHintReply::FromTo(kFloating[i].centre.x, kFloating[i].centre.y, kFloating[s].nicheHint.x,
                               kFloating[s].nicheHint.y);
}

// --- The figurine gate puzzle ---

void cScene1::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return IsGateOpen(); });
    // A press picks a floating figurine; with one picked, a click on a niche places it.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int i = 0; i < 10; ++i)
            cPuzzleLifecycle::AddBoardComponent(GetGroupId(kMain), 80 + i, out);
        // Niches belong to the board just while a figurine is in hand, since Place ignores a niche
        // click otherwise.
        if (m_held >= 0)
            for (int s = 0; s < 10; ++s)
                cPuzzleLifecycle::AddBoardComponent(GetGroupId(kMain), 5 + s, out);
    });
    // The HUD shows no puzzle mode here: the puzzle is in front while the figurines float.
    puzzle.SetShownTest([this] { return m_released; });
    puzzle.SetMoveSteps({kFigurinePress, kNicheClick});
    // The bits are set as the figurine goes in; leaving before it arrives skips the gate's opening
    // sequence, but not what the opening writes to the record.
    m_placeRun = puzzle.DefineRun({{kPlaced}, cPuzzleLifecycle::eEnding::kFinish,
                                   [this](ePuzzleCut) {
                                       if (IsGateOpen())
                                           RevealBeyondGate();
                                   },
                                   static_cast<unsigned>(ePuzzleCut::kLeave)});
    // The board is the record's bits, set as each figurine goes in: laid out solved is solved.
    puzzle.SetJudgement([this] { return IsGateOpen(); }, [this] { RevealBeyondGate(); });
    // The figurines out and nine of them in their niches: the tenth, picked up, goes into the
    // last niche.
    puzzle.SetSolvingMove(
        [this] {
            for (int bit : {0, 3, 4, 25})
                SetBit(bit);
            for (int i = 0; i < 9; ++i) {
                SetBit(kBitFigurinePlaced + i);
                SetBit(kBitNicheFilled + i);
            }
        },
        [this] {
            // Needs more than one call. The first posts the press on figurine 9 and returns false;
            // once that step has set m_held to 9, a later call clicks niche 9, component 14.
            if (m_held < 0) {
                // The press with the pointer over the figurine, as its drag-over posts it.
                if (iGUIComponent* figurine = Component(kMain, 80 + 9); cPuzzleLifecycle::TakesPress(figurine))
                    PostStep(kFigurinePress, 0.0f, -1, figurine);
                return false;
            }
            return m_held == 9 && cPuzzleLifecycle::PostClick(Component(kMain, 5 + 9));
        });
}

// Brings out the figurines not yet placed, slowly when the pile is used on the gate, nearly at
// once when Start restores the puzzle. The turtle and the pick-ups are disabled so they don't
// compete for clicks; StartGateOpening gives back the pick-ups still not found.
void cScene1::ReleaseFigurines(bool atOnce)
{
    if (m_released)
        return;
    m_released = true;
    SetBit(kBitFigurinesOut);
    SetMapInterest(2);
    for (int id : {3, kTorch, kBell, kSlab})
        Enable(kMain, id, false);
    const float d = atOnce ? 0.01f : 1.5f;
    for (int i = 0; i < 10; ++i) {
        if (GetBit(kBitFigurinePlaced + i))
            continue;
        for (int id : {70 + i, 60 + i}) {
            Fade(Component(kMain, id), 0.0f, 1.0f, d, 113);
            Show(kMain, id, true);
        }
        // A random start between 2 and 3 seconds keeps the glows from pulsing in step.
        PostStep(kGlowDown, randomFloat(2.0f, 3.0f), i);
        Enable(kMain, 80 + i, true);
    }
    Fade(Component(kMain, 59), 0.0f, 1.0f, d, 113);
    Show(kMain, 59, true);
    if (iGUIComponent* gate = Component(kMain, 22))
        gate->SetHoverEvent(0);
}

// One call does half a pulse and posts the other half for the moment it ends, alternating between
// alpha 1 and 0.3. The chain of a placed figurine stops here because nothing is posted again.
void cScene1::GlowPulse(int i, bool up)
{
    if (i < 0 || i >= 10 || GetBit(kBitFigurinePlaced + i))
        return;
    const float r = randomFloat(1.4f, 1.5f);
    Fade(Component(kMain, 60 + i), -1.0f, up ? 1.0f : 0.3f, r);
    PostStep(up ? kGlowDown : kGlowUp, r, i);
}

void cScene1::Bob(float t)
{
    // pixelToWorldF converts a position, not a length, so 2.5 pixels are measured as the
    // difference between two converted points.
    const float amplitude = pixelToWorldF(2.5f, 0.0f).x - pixelToWorldF(0.0f, 0.0f).x;
    for (int i = 0; i < 10; ++i) {
        if (GetBit(kBitFigurinePlaced + i))
            continue;
        const float d = 2.0f * kPi * t / kFloating[i].period;
        // The doubled angle makes a figurine dip twice for each swing from side to side. At the
        // start of a period it is upright and 2.5 pixels below its centre; a quarter period later
        // it is at the centre and tilted by the full 0.035 radians, about two degrees.
        const float f = std::cos(2.0f * d) * 0.5f + 0.5f;
        const Vec2 centre = {kFloating[i].centre.x, kFloating[i].centre.y - f * amplitude};
        const float angle = std::sin(d) * 0.035f;
        for (iGUIComponent* w : {m_floating[i], m_highlights[i]})
            if (w) {
                w->SetCentre(centre);
                w->SetRotation(angle);
            }
    }
}

void cScene1::Hover(iGUIComponent* target)
{
    const int j = target->GetId() - 80;
    if (!m_released || j < 0 || j >= 10)
        return;
    // Refreshed by every accepted hover event, even on the same figurine; Update counts it down to
    // notice when they stop.
    m_hoverCount[j] = 2;
    if (j != m_hovered) {
        if (m_hovered >= 0 && m_hovered != m_held)
            Fade(m_highlights[m_hovered], -1.0f, 0.0f, 0.55f);
        m_hovered = j;
        Fade(m_highlights[j], -1.0f, 1.0f, 0.55f);
    }
    PostEvent(EVT_CURSOR_FINGER);
}

// Takes a figurine in hand. The flag tells the release of this same press not to drop it, and
// clearing m_hovered keeps Update from fading its highlight. A figurine held before needs no
// handling here, because its own pulse notices the change and restores it.
void cScene1::PickUp(iGUIComponent* target)
{
    const int j = target->GetId() - 80;
    if (j < 0 || j >= 10)
        return;
    m_pressFlag = true;
    target->SetEnabled(false);
    m_held = j;
    m_hovered = -1;
    Fade(m_highlights[j], -1.0f, 1.0f, 0.55f);
    PostStep(kHeldPulse, 0.0f, j);
}

// While figurine j is held, this repeats every 0.65 seconds: a sound, growth to double size and a
// fade to nothing. At the first beat after that it cleans up: a placed figurine stays gone, a
// dropped one returns at its built size and can be pressed again.
void cScene1::HeldPulse(int j)
{
    if (j < 0 || j >= 10)
        return;
    iGUIComponent* figurine = m_floating[j];
    const Vec2 size = m_figurineSizes.count(70 + j) ? m_figurineSizes[70 + j] : Vec2{};
    cGUITransform* t = figurine ? figurine->GetTransform() : nullptr;
    if (j == m_held) {
        RestartSound(j < 5 ? 106 : 105);
        if (t) {
            t->SizeTo(size, {size.x * 2.0f, size.y * 2.0f}, 0.65f, -1, 0, 0.0f);
            t->Fade(1.0f, 0.0f, 0.65f, -1, 0, 0.0f, false);
        }
        PostStep(kHeldPulse, 0.65f, j);
        return;
    }
    Fade(m_highlights[j], -1.0f, 0.0f, 0.55f);
    if (GetBit(kBitFigurinePlaced + j) || !figurine)
        return;
    if (t) {
        // A growth still running would overwrite the size restored below, so the transforms are
        // stopped first.
        t->StopAll();
        t->Fade(-1.0f, 1.0f, 0.55f, -1, 0, 0.0f, false);
    }
    figurine->SetSizeKeepCentre(size);
    figurine->SetVisible(true);
    Enable(kMain, 80 + j, true);
}

void cScene1::Place(iGUIComponent* niche)
{
    const int s = niche->GetId() - 5;
    if (m_held < 0 || s < 0 || s >= 10)
        return;
    // Kind is the sole condition: figurine 7 may go into niche 5, which sets figurine bit 7 and
    // niche bit 5. That is why the two sets of bits are kept apart. On a mismatch the figurine
    // stays in hand.
    if ((s >= 5) != (m_held >= 5))
        return;
    RestartSound(107);
    // The chimes 202, 203 and 204 take turns, starting over after the third.
    RestartSound(202 + m_chime);
    m_chime = (m_chime + 1) % 3;
    const int held = m_held;
    // Both bits are saved before the flight, so leaving during it keeps the move. PickUp, hints
    // and the gate test see the figurine as placed from here on.
    SetBit(kBitFigurinePlaced + held);
    SetBit(kBitNicheFilled + s);
    niche->SetEnabled(false);
    PostStep(kFaceReact, 0.4f);
    if (iGUIComponent* highlight = m_highlights[held]) {
        if (cGUITransform* t = highlight->GetTransform()) {
            iGUIComponent* gate = Component(kMain, 39 + s);
            t->Move(highlight->GetCentre(), gate ? gate->GetCentre() : highlight->GetCentre(), 0.25f, -1, 122, true,
                    0.0f);
            t->Fade(-1.0f, 0.0f, 0.2f, -1, 122, 0.0f, false);
        }
    }
    CancelStep(kGlowDown);
    CancelStep(kGlowUp);
    Fade(Component(kMain, 60 + held), -1.0f, 0.0f, 0.125f);
    Enable(kMain, 39 + s, false);
    PostStep(kPlaced, 0.2f, s);
    // The run spans the flight, from here to Done in Placed. Leaving in between triggers the
    // handler from DefinePuzzle, which makes up for the opening's effect on the record.
    PuzzleLifecycle().Begin(m_placeRun);
    m_hovered = -1;
    // No figurine can be pressed during the 0.2 second flight; Placed enables those that remain.
    for (int i = 0; i < 10; ++i)
        Enable(kMain, 80 + i, false);
}

void cScene1::Placed(int s)
{
    // Closed before the range check, so that the run begun in Place ends whatever the parameter
    // is.
    PuzzleLifecycle().Done(m_placeRun);
    if (s < 0 || s >= 10)
        return;
    m_held = -1;
    Show(kMain, 39 + s, true);
    Fade(Component(kMain, 39 + s), 0.0f, 1.0f, 0.5f);
    Fade(Component(kMain, 49 + s), 0.0f, 1.0f, 1.0f, 106);
    for (int i = 0; i < 10; ++i)
        Enable(kMain, 80 + i, !GetBit(kBitFigurinePlaced + i));
    // The bits were set in Place, so this is true on the arrival of the tenth figurine, and the
    // opening starts with that one already in view.
    if (IsGateOpen())
        StartGateOpening();
}

// Holds what an open gate means outside this scene. It is shared by the opening, the handler for
// leaving early and the judgement in Start, and it looks up no component, so it does not depend on
// what has been built.
void cScene1::RevealBeyondGate()
{
    for (int scene : {67, 3, 2, 8})
        MarkRevealed(scene);
    ClearMapInterest(2);
}

// The face's last motion runs first, the gate begins to open at 4.3 seconds and has faded by 5.6,
// and the new music comes in at 5. Window 22 is disabled meanwhile, so it can't be clicked until
// OpenGate turns it into the exit.
void cScene1::StartGateOpening()
{
    RevealBeyondGate();
    Enable(kMain, 22, false);
    PostStep(kFaceLast);
    Fade(Component(kMain, 59), -1.0f, 0.0f, 1.0f);
    PostStep(kGateOpening, 4.3f, 0);
    RestartSound(108);
    PostEvent(kGateMusicEvent, 5.0f);
    // ReleaseFigurines disabled these. The ones not found yet become available again, with a
    // sparkle to draw the eye.
    const struct {
        int item;
        int x, y;
    } pickUps[] = {{kTorch, 774, 466}, {kBell, 74, 141}, {kSlab, 965, 403}};
    for (const auto& p : pickUps)
        if (!IsItemFound(p.item)) {
            Enable(kMain, p.item, true);
            SparklePixels(Component(kMain, p.item), p.x, p.y);
        }
}

// Swaps the shut gate for the open one, fading over 1.3 seconds in play or instantly on a later
// visit. With the gate open at Init the niches and face were not built, so missing ids are
// skipped.
void cScene1::OpenGate(bool atOnce)
{
    CancelStep(22);
    CancelStep(23);
    std::vector<int> ids = {22};
    for (int id = 39; id <= 58; ++id)
        ids.push_back(id);
    for (int id : {28, 29, 30, 31, 23, 24, 25, 26})
        ids.push_back(id);
    for (int id : ids) {
        iGUIComponent* w = Component(kMain, id);
        if (!w)
            continue;
        if (atOnce)
            w->SetVisible(false);
        else
            Fade(w, -1.0f, 0.0f, 1.3f);
        // This also disables window 22, which is why the block that turns it into the exit has to
        // come last.
        w->SetEnabled(false);
    }
    if (Component(kMain, 32)) {
        // The pupils vanish at once instead of fading, so they can't show through the parts of the
        // face that are fading around them.
        Show(kMain, 32, false);
        Show(kMain, 33, false);
    }
    for (int id : {21, 20}) {
        if (!atOnce)
            Fade(Component(kMain, id), 0.0f, 1.0f, 1.3f);
        Show(kMain, id, true);
        Enable(kMain, id, true);
    }
    // The window is invisible by now, or fading to clear, but its polygon goes on taking clicks,
    // now as the way to the next scene.
    if (iGUIComponent* gate = Component(kMain, 22)) {
        gate->SetEnabled(true);
        gate->SetHoverEvent(EVT_CURSOR_NORTH);
        gate->SetClickEvent(kGateExitEvent);
    }
}
