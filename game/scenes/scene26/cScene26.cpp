#include "game/scenes/scene26/cScene26.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwingRow.h"

#include <string>

using S = cScene26;

namespace {

constexpr int kFirstLockSound = 422;
constexpr int kFirstGardenSound = 424;
constexpr int kLastSound = 434;
constexpr int kAmbience = 105028;
constexpr int kFootsteps = 6;

constexpr sSwingRow kSways[] = {
    {cScene26::kMain, 102, {-0.0865f, -0.0714f}, 0.015f, -0.015f, 101, 0.0f},
    {cScene26::kMain, 108, {0.6277f, -0.0308f}, 0.007f, -0.007f, 102, 0.0f},
    {cScene26::kMain, 107, {0.6277f, -0.0308f}, 0.007f, -0.007f, 102, 0.4f},
    {cScene26::kMain, 106, {0.6277f, -0.0308f}, 0.007f, -0.007f, 102, 0.8f},
    {cScene26::kMain, 105, {0.6277f, -0.0308f}, 0.007f, -0.007f, 102, 1.2f},
    {cScene26::kMain, 109, {-0.8683f, -0.0038f}, 0.0f, -0.025f, 102, 0.0f},
    {cScene26::kMain, 137, {-1.0246f, -0.0639f}, 0.0f, 0.05f, 101, 0.0f},
    {cScene26::kMain, 122, {-0.9825f, 0.2173f}, 0.0f, -0.03f, 101, 0.0f},
    {cScene26::kMain, 123, {-0.969f, 0.5555f}, 0.0f, 0.04f, 101, 0.0f},
};

// A key in the lock: its bit, the flower that shows it and the arm.
struct sKeyReplay {
    int bit;
    int flower;
    int arm;
};
constexpr sKeyReplay kKeyReplays[] = {
    {S::kBitTulipIn, 312, 302},
    {S::kBitWagonKeyIn, 310, 304},
    {S::kBitRoseIn, 311, 303},
};

cAnimatedWindowUV2* AnimationOf(iGUIComponent* c)
{
    return c ? c->AsAnimatedWindowUV2() : nullptr;
}

// The coral ground (its pestle and coral gone), the bug's walk done (the bed and the bug in
// the main view as it left them), the tree grown, the keys' sparkle anchors in the lock freed,
// the gauge taken from the box, the tap handle from the bar, the book and the second figure.
constexpr sRestore kRestore[] = {
    {S::kBitCoralGround, S::kGarden, 4803, -1, 0},
    {S::kBitCoralGround, S::kGarden, 211, 0, 0},
    {S::kBitCoralGround, S::kGarden, 215, 0},
    {S::kBitBugWalked, S::kGarden, 230, 0, 0},
    {S::kBitBugWalked, S::kGarden, 201, 0},
    {S::kBitBugWalked, S::kGarden, 204, 0},
    {S::kBitBugWalked, S::kGarden, 205, 0},
    {S::kBitBugWalked, S::kGarden, 206, 0},
    {S::kBitBugWalked, S::kGarden, 202, 0},
    {S::kBitBugWalked, S::kGarden, 203, 0},
    {S::kBitBugWalked, S::kGarden, 207, 0},
    {S::kBitBugWalked, S::kMain, 117, 0},
    {S::kBitBugWalked, S::kMain, 118, 0},
    {S::kBitBugWalked, S::kMain, 112, 1},
    {S::kBitWatered, S::kGarden, 221, 1},
    {S::kBitTulipIn, S::kBox, 4811, -1, 0},
    {S::kBitWagonKeyIn, S::kBox, 4809, -1, 0},
    {S::kBitRoseIn, S::kBox, 4810, -1, 0},
    {S::kBitGaugeTaken, S::kMain, 121, 0},
    {S::kBitGaugeTaken, S::kMain, 4807, -1, 0},
    {S::kBitTapHandleTaken, S::kMain, 4812, -1, 0},
    {S::kBitBookTaken, S::kMain, S::kBook, 0, 0},
    {S::kBitSecondFigure, S::kMain, 145, -1, 0},
    {S::kBitSecondFigure, S::kMain, 144, 0, 0},
};

// What a found object leaves: its own window hidden and done with, the sickle's shadow too.
constexpr sPickUp kPickUps[] = {
    {S::kCoralDust, S::kGarden, S::kCoralDust, -1, true},
    {S::kSickle, S::kBox, S::kSickle, -1, true},
    {S::kSickle, S::kMain, 119},
    {S::kBook, S::kMain, S::kBook, -1, true},
};

} // namespace

cScene26::sHandlerState& cScene26::HandlerState()
{
    static sHandlerState state;
    return state;
}

cScene26::cScene26() : cHandBuiltScene(26, L"data/scene26/")
{
    SetFootstepSurface(kFootsteps);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    OwnEventTimer(&m_treeTimer);
    for (cSparkleInfo& s : m_sparkles)
        s = {1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};
    // A cut-scene cut short: its dialogues would go on talking over the next scene.
    for (int dialogue : {kShadowDialogue, kFeyDialogue})
        StopDialogueOnRelease(dialogue);
    // The fey video's sound is loaded by the builder, not through the kit.
    UnloadSoundOnRelease(kFeyDialogue);
    ResetOnRelease(m_shadowVideo);
    ResetOnRelease(m_feyVideo);
    ResetOnRelease(m_smokeWindow);
    ResetOnRelease(m_draggedWindow);
    ResetOnRelease(m_dragging);
    ResetOnRelease(m_potRippleOn);
    for (cMeshRipple* ripple : {&m_clothRipple1, &m_clothRipple2, &m_potRipple})
        ResetOnRelease(*ripple);
    ResetOnRelease(m_builders);
    // The sparkle records point into the groups that go with the visit.
    for (cSparkleInfo& s : m_sparkles) {
        ResetOnRelease(s.target);
        ResetOnRelease(s.sparkleWindow);
    }
    SetHintRows();
}

cScene26::~cScene26() = default;

bool cScene26::HasLockKeys()
{
    return ::IsItemFound(kWagonKey) && ::IsItemFound(kMetalTulip) && ::IsItemFound(kWoodenRose);
}

float cScene26::BugFrameTime(float frames, int windowId)
{
    if (windowId == 228)
        return frames / 41.0f * 4.5f;
    if (windowId == 229)
        return frames / 37.0f * 4.5f;
    return 0.0f;
}

void cScene26::Init()
{
    LoadSceneSound(L"422.ogg", kFirstLockSound);
    for (int id = kFirstGardenSound; id <= kLastSound; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    AddSceneGroup(kMain);
    m_builders[kMain] = MakeBuilder(kMain, 100, 0);
    GetTextures().Load(L"data/Common/dust_particle.png", plat::PixelFormat::A8R8G8B8, nullptr);
    GetTextures().Load(L"data/Scene26/coral_dust.png", plat::PixelFormat::A8R8G8B8, nullptr);

    BuildMain();
    if (HasLockKeys() && !GetBit(kBitCutScenePlayed))
        BuildCutSceneVideos();
    BuildMainHotlinks();
    BuildGarden();
    BuildBox();
    BuildBar();
}

void cScene26::Start()
{
    PlaySceneSoundSet(kAmbience);
    ShowSceneGroup(kMain);
    PostBackTarget(GetPrivateEvent(kBackClick));
    PostNormalMode();
    PostSceneStateChanged();

    m_armStep = pixelSizeToWorld(11, -25);
    m_sickleTakenThisVisit = false;
    m_bookTakenThisVisit = false;
    m_boxOpened = false;
    StartSways();

    PostStep(kLightToggle, 15.0f + randomFloat(-3.0f, 3.0f));
    PostStep(kLightCycle, 0.0f, 122);
    m_dragging = false;

    ReplayGarden();
    ReplayBox();
    ReplayMain();
    m_draggedWindow = nullptr;
    m_potRippleOn = false;
    // After the replayed steps, which offer the mortar's pestle and the bar's spot again.
    RestoreFromRecord();
}

void cScene26::StartSways()
{
    StartSwings(kSways, [this](int view, int id) { return Component(view, id); });
}

void cScene26::ReplayGarden()
{
    // Rows cannot replay the bed's steps or set frames; the shows between them keep their place among the steps.
    constexpr int kReplay = 1;
    if (GetBit(kBitCoralInMortar))
        PostStep(kCoralInMortar, 0.0f, kReplay);
    if (GetBit(kBitCoralGround)) {
        PostStep(kCoralDustReady);
        Show(kGarden, kCoralDust, true);
    }
    // The bed's steps; their handlers come with the bed.
    if (GetBit(kBitBugToy))
        PostStep(kBugToyOnBed, 0.0f, kReplay);
    if (GetBit(kBitRake))
        PostStep(kRakeOnBug, 0.0f, kReplay);
    if (GetBit(kBitWingTaken))
        PostStep(kWingTaken, 0.0f, kReplay);
    if (GetBit(kBitBugWalked)) {
        PostStep(kBugWalked);
        // Not a row: the wing's step below hides it again once the wing is taken.
        Show(kMain, 116, true);
    }
    if (GetBit(kBitWingTaken))
        PostStep(kWingTaken, 0.0f, kReplay);
    if (GetBit(kBitHoleOpen))
        PostStep(kHoleClick, 0.0f, kReplay);
    if (GetBit(kBitBeanPlanted))
        PostStep(kBeanPlanted, 0.0f, kReplay);
    if (GetBit(kBitDusted))
        PostStep(kBedDusted, 0.0f, kReplay);
    if (GetBit(kBitWatered)) {
        PostStep(kBedWatered, 0.0f, kReplay);
        if (cAnimatedWindowUV2* tree = AnimationOf(Component(kGarden, 221))) {
            tree->ClearFrames();
            tree->AddFrame(11, 1);
        }
    }
    if (GetBit(kBitFruitsTaken))
        PostStep(kFruitsTaken, 0.0f, kReplay);
}

void cScene26::ReplayBox()
{
    // Rows cannot replay the keys' steps.
    constexpr int kReplay = 1;
    for (const sKeyReplay& key : kKeyReplays) {
        if (!GetBit(key.bit))
            continue;
        PostStep(kFlowerIn, 0.0f, kReplay, Component(kBox, key.flower));
        PostStep(kArmSlide, 0.0f, kReplay, Component(kBox, key.arm));
    }
    PostStep(kLockTest, 0.0f, kReplay);
    PostStep(kBoxLightDown, 3.0f);
}

void cScene26::ReplayMain()
{
    // Rows cannot replay the barrel or say what a found book and the lock's keys decide together.
    if (GetBit(kBitCutScenePlayed)) {
        PostStep(kBarrelDone);
        Show(kMain, 141, true);
        if (cAnimatedWindowUV2* barrel = AnimationOf(Component(kMain, 141))) {
            barrel->SetDuration(0.0f);
            barrel->Play();
        }
    }
    if (IsItemFound(kBook) && HasLockKeys() && !GetBit(kBitCutScenePlayed))
        PostStep(kCutScene);
}

void cScene26::Update()
{
    m_clothRipple1.UpdateLongWave();
    m_clothRipple2.UpdateLongWave();
    if (m_dragging && m_draggedWindow)
        DragWindowWithMouse(2, m_draggedWindow, 0.0f, 0.0f);
    if (m_potRippleOn)
        m_potRipple.UpdateLongWave();
}

void cScene26::OnStep(int k, void* data, int param)
{
    if (OnMainStep(k, data, param) || OnGardenStep(k, data, param) || OnBedStep(k, data, param))
        return;
    OnBoxStep(k, data, param);
}

float cScene26::AnimationSeconds(int k, int id)
{
    const cAnimatedWindowUV2* a = AnimationOf(Component(k, id));
    return a ? a->GetDuration() : 0.0f;
}

void cScene26::PlayAnimation(int k, int id)
{
    if (cAnimatedWindowUV2* a = AnimationOf(Component(k, id)))
        a->Play();
}

// Shown at alpha 0, then faded in.
void cScene26::ShowFaded(int k, int id, float seconds, int easing)
{
    iGUIComponent* c = Component(k, id);
    if (!c)
        return;
    c->SetAlpha(0.0f);
    c->SetVisible(true);
    FadeComponent(c, 0.0f, 1.0f, seconds, -1, easing);
}

void cScene26::PostSparkle(eSparkle s)
{
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(s), -1, 0.0f);
}

void cScene26::CommentUnlessRecipe(const wchar_t* key)
{
    if (HeldItemId() >= 0 && RecipeKnown())
        return;
    ShowComment(key);
}
