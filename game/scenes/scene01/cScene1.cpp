#include "game/scenes/scene01/cScene1.h"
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
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cTutorialController.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenes/scene01/cScene1Face.h"
#include "game/state/cHintTarget.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "game/uikit/uiTexts.h"

#include <cmath>
#include <string>

namespace {

constexpr int kMain = 0;
constexpr int kCloseUp = 2;
constexpr float kPi = 3.14159265358979f;
constexpr int kMusicOwner = 1;
constexpr int kMelody = 1001;
// The open gate's click, the travel to scene 67 as the gate has always posted it.
constexpr int kGateExitEvent = 11017410;

// Private events (121000 + k).
enum eEvent {
    kIntroEnd = 121000,
    kCollectible1 = 121001,
    kCollectible2 = 121002,
    kCollectible3 = 121003,
    kSlabClick = 121004,
    kBellClick = 121005,
    kFireClick = 121006,
    kTurtleClick = 121007,
    kKeySlotClick = 121008,
    kKeyReady = 121009,
    kShellClick = 121010,
    kShadowBlink = 121011,
    kBlinkStop = 121012,
    kShellOpen = 121013,
    kGateClick = 121014,
    kFaceCalm = 121015,
    kFaceReact = 121016,
    kFaceLast = 121017,
    kFaceCalmed = 121018,
    kGlowDown = 121024,
    kGlowUp = 121025,
    kFigurineHover = 121026,
    kFigurinePress = 121027,
    kDrop = 121028,
    kHeldPulse = 121029,
    kNicheHover = 121030,
    kNicheClick = 121031,
    kPlacedEvent = 121032,
    kGateOpening = 121033,
    kEnableData = 121034,
    kTextKey = 121035,
    kIntroDialogue = 121036,
    kToBlack = 121037,
    kPossessFade = 121038,
    kCutscene = 121039,
    kCutsceneEnd = 121040,
    kBlackIn = 121041,
    kBlackOut = 121042,
};

constexpr int kShowStep5 = 108059;
constexpr int kDoneBit = 7;
constexpr int kTutorialPanel = 103400;
constexpr int kHudPanel = 103015;
constexpr int kHudBar = 103000;

struct sSlot {
    float x, y;                      // gate figurine 39 + s
    float l, t, r, b;                // hotspot 5 + s, pixels
};
const sSlot kSlots[10] = {
    {224, 242, 242, 238, 329, 311}, {339, 382, 331, 404, 404, 489}, {550, 490, 538, 513, 626, 605},
    {519, 387, 511, 377, 588, 461}, {650, 139, 638, 156, 712, 238}, {322, 160, 314, 153, 391, 232},
    {435, 392, 424, 384, 501, 461}, {384, 530, 380, 525, 451, 603}, {618, 422, 618, 418, 685, 490},
    {687, 248, 679, 251, 763, 314},
};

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
const int kFaceIds[10] = {32, 33, 28, 29, 30, 31, 23, 24, 25, 26};

std::wstring SlotFile(int s)
{
    return (s < 5 ? L"gate_snail_" : L"gate_turtle_") + std::to_wstring(s % 5) + L".png";
}

std::wstring FloatingFile(int i)
{
    return (i < 5 ? L"floating_snail_" : L"floating_turtle_") + std::to_wstring(i % 5) + L".png";
}

void SetInput(float l, float t, float r, float b)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(l, t, r, b);
}

void SetGroupRect(int groupId, float l, float t, float r, float b)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (cGUIMenu* g = gui ? gui->FindGroup(groupId) : nullptr)
        g->SetRect(l, t, r, b);
}

void Post(int id, void* data = nullptr, int param = -1, float delay = 0.0f)
{
    cEventQueue::Instance().Post(id, data, param, delay);
}

} // namespace

cScene1::cScene1() : cHandBuiltScene(1, L"data/Scene1/")
{
    OwnVideo(&m_fire);
    OwnVideo(&m_possess);
    OwnVideo(&m_dialogue);
    OwnVideo(&m_cutscene);
    CancelOnRelease(kGateMusicEvent);
    SetFootstepSurface(0);
    UseStrictLookup();
}

cScene1::~cScene1() = default;

bool cScene1::IsGateOpen() const
{
    for (int i = 0; i < 10; ++i)
        if (!GetBit(5 + i))
            return false;
    return true;
}

int cScene1::FilledNiches() const
{
    int n = 0;
    for (int s = 0; s < 10; ++s)
        n += GetBit(15 + s) ? 1 : 0;
    return n;
}

// --- Building helpers ---

cHotlink* cScene1::AddHotspotWorld(int k, int id, float left, float top, float right, float bottom)
{
    cGUIManager* gui = cGUIManager::Instance();
    cHotlink* h = gui ? gui->AddHotlink(GetGroupId(k)) : nullptr;
    if (!h)
        return nullptr;
    h->Init(0, id, {left, top}, {right - left, top - bottom});
    h->SetHitRect({left, top, right, bottom}, false);
    return h;
}

cHotlink* cScene1::AddHotspotPixels(int id, float left, float top, float right, float bottom)
{
    const Vec2 a = pixelToWorldF(left, top);
    const Vec2 b = pixelToWorldF(right, bottom);
    return AddHotspotWorld(kMain, id, a.x, a.y, b.x, b.y);
}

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

void cScene1::Fade(iGUIComponent* c, float from, float to, float seconds, int easing)
{
    FadeComponent(c, from, to, seconds, -1, easing);
}

// --- Init ---

void cScene1::Init()
{
    for (int id = 100; id <= 108; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    for (int id = 202; id <= 204; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    m_pressFlag = false;
    m_hovered = m_held = -1;
    for (auto& c : m_hoverCount)
        c = 0;
    for (int i = 0; i < 10; ++i)
        m_floating[i] = m_highlights[i] = nullptr;

    const bool gateOpen = IsGateOpen();
    for (const wchar_t* path : {L"data/Inventory/bell_4_big.png", L"data/Inventory/stone_slab_big.png",
                                L"data/Inventory/torch_big.png"})
        GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    if (!gateOpen)
        GetTextures().Load(L"data/Inventory/turtle_key_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    LoadSceneTexture(L"cinder_particle.png");

    AddSceneGroup(kMain);
    m_fireflies.SetGroup(GetGroupId(kMain)).SetFirstId(216).SetSpread(95).SetCount(50);
    m_fireflies.SetPosition(-0.6999f, 0.2218f);

    AddPicture(kMain, 15, L"bg_0.jpg", -128, 0);
    AddPicture(kMain, 16, L"bg_1.jpg", 896, 0);
    AddPicture(kMain, 17, L"bg_2.jpg", -128, 512);
    AddPicture(kMain, 18, L"bg_3.jpg", 896, 512);
    BuildGate(gateOpen);
    BuildFire();
    if (!gateOpen)
        BuildFigurines();
    BuildVideos();
    if (!gateOpen)
        BuildTurtleCloseUp();

    if (cHotlink* fire = AddHotspotPixels(kTorch, 696, 313, 846, 581)) {
        fire->SetHoverEvent(EVT_CURSOR_GEARS);
        fire->SetClickEvent(kFireClick);
        fire->SetEventTag(kItemTargetTag);
        SparklePixels(fire, 774, 466);
    }
    if (cHotlink* slab = AddHotspotPixels(kSlab, 924, 349, 1008, 455)) {
        slab->ClearHitRect();
        for (const auto& [x, y] : {std::pair{924, 353}, {938, 455}, {1008, 454}, {992, 356}, {980, 349}})
            slab->AddHitPoint(pixelToWorld(x, y), false);
        slab->SetClickEvent(kSlabClick);
        slab->SetHoverEvent(EVT_CURSOR_HAND);
        SparklePixels(slab, 965, 403);
    }
    if (cHotlink* exit = AddHotspotWorld(kMain, 2, -0.7871f, 0.4007f, -0.4247f, 0.0669f)) {
        exit->SetHoverEvent(EVT_CURSOR_ZOOM);
        exit->SetClickEvent(GotoSceneEvent(52));
        exit->SetEnterEvent(EVT_UI_SOUND_HOVER);
        exit->SetEnabled(false);
    }
    FillTutorialStep();
}

void cScene1::BuildGate(bool gateOpen)
{
    const struct {
        int id;
        const wchar_t* file;
        float x, y;
        float l, t, r, b; // press hit rectangle; r = 0 for none
        int press;
    } pictures[] = {
        {211, L"zodod_1.png", 925, 261, 936, 263, 972, 316, kCollectible1},
        {212, L"zodod_1_mask.png", 919, 291, 0, 0, 0, 0, -1},
        {213, L"zodod_2.png", 818, 126, 823, 156, 872, 214, kCollectible2},
        {214, L"zodod_2_mask.png", 819, 202, 0, 0, 0, 0, -1},
        {215, L"zodod_3.png", 835, 344, 849, 355, 881, 392, kCollectible3},
        {35, L"bell_shadow.png", 20, 81, 0, 0, 0, 0, -1},
        {19, L"bell.png", 41, 111, 0, 0, 0, 0, -1},
    };
    for (const auto& p : pictures) {
        cWindow* w = AddPicture(kMain, p.id, p.file, p.x, p.y);
        if (!w || p.r == 0)
            continue;
        const Vec2 a = pixelToWorldF(p.l, p.t);
        const Vec2 b = pixelToWorldF(p.r, p.b);
        w->SetHitRect({a.x, a.y, b.x, b.y}, false);
        w->SetPressEvent(p.press);
    }
    if (iGUIComponent* bell = Component(0, 19))
        bell->SetFilter(2);
    if (cHotlink* bell = AddHotspotPixels(kBell, 28, 97, 106, 187)) {
        bell->SetHoverEvent(EVT_CURSOR_HAND);
        bell->SetClickEvent(kBellClick);
        SparklePixels(bell, 74, 141);
    }
    AddPicture(kMain, 210, L"stone_slab.png", 900, 273);
    if (cWindow* left = AddPicture(kMain, 21, L"gate_open_left.png", 187, 155))
        left->SetVisible(false);
    if (cWindow* right = AddPicture(kMain, 20, L"gate_open_right.png", 700, 154))
        right->SetVisible(false);

    // With the gate open the shut picture is not loaded; window 22 stays as the exit's shape.
    cTexture* shut = gateOpen ? nullptr : LoadSceneTexture(L"gate_shut.png");
    cGUIManager* gui = cGUIManager::Instance();
    if (cWindow* gate = gui ? gui->AddWindow(GetGroupId(kMain)) : nullptr) {
        gate->Init(0, 22, shut, pixelToWorld(-14, -134), shut ? shut->GetWorldSize() : pixelSizeToWorld(1, 1));
        static const int polygon[][2] = {{234, 611}, {234, 478}, {302, 471}, {311, 362}, {289, 317}, {241, 316},
                                         {238, 240}, {352, 146}, {500, 95},  {684, 160}, {769, 234}, {776, 258},
                                         {713, 301}, {684, 342}, {691, 496}, {710, 615}};
        for (const auto& p : polygon)
            gate->AddHitPoint(pixelToWorld(p[0], p[1]), false);
        gate->SetHoverEvent(EVT_CURSOR_GEARS);
        gate->SetClickEvent(kGateClick);
        gate->SetEventTag(kItemTargetTag);
        if (gateOpen)
            gate->SetVisible(false);
    }
    if (gateOpen)
        return;

    for (int n = 0; n < 10; ++n)
        if (cWindow* piece = AddPicture(kMain, kFaceIds[n], kFaceFiles[n], 0, 0))
            piece->SetFilter(2);
    for (int s = 0; s < 10; ++s) {
        if (cWindow* w = AddPicture(kMain, 39 + s, SlotFile(s).c_str(), kSlots[s].x, kSlots[s].y))
            w->SetVisible(false);
        if (cHotlink* h = AddHotspotPixels(5 + s, kSlots[s].l, kSlots[s].t, kSlots[s].r, kSlots[s].b)) {
            h->SetHoverEvent(kNicheHover);
            h->SetClickEvent(kNicheClick);
        }
    }
    for (int s = 0; s < 10; ++s)
        if (cWindow* flash = AddPicture(kMain, 49 + s, SlotFile(s).c_str(), kSlots[s].x, kSlots[s].y)) {
            SetAdditiveBlend(flash);
            flash->SetAlpha(0.0f);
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
    if (iGUIComponent* w = m_fire.GetWindow())
        w->SetRenderStates(3, 5, 2, 4, 2, 0);

    const struct {
        int id;
        const wchar_t* file;
        float x, y;
        bool linear, hidden;
    } pictures[] = {
        {38, L"light_small.png", 648, 316, true, false},
        {37, L"light_big.png", 521, 181, true, false},
        {100, L"fire_bowl.png", 706, 356, false, false},
        {36, L"fire_reflection.png", 590, 262, true, false},
        {101, L"turtle_shell_open_0.png", -108, -15, false, true},
        {102, L"turtle_shell_open_1.png", 158, 281, false, true},
        {34, L"key_left.png", 84, 391, false, true},
    };
    for (const auto& p : pictures)
        if (cWindow* w = AddPicture(kMain, p.id, p.file, p.x, p.y)) {
            if (p.linear)
                w->SetFilter(2);
            w->SetVisible(!p.hidden);
        }
}

void cScene1::BuildFigurines()
{
    if (cWindow* shadow = AddPicture(kMain, 59, L"floating_shadow.png", -512, -128)) {
        shadow->SetFilter(2);
        shadow->SetVisible(false);
    }
    for (int i = 0; i < 10; ++i)
        if (cWindow* glow = AddPicture(kMain, 60 + i, L"floating_figurine_glow.png", kFloating[i].glowX,
                                       kFloating[i].glowY)) {
            glow->SetFilter(2);
            glow->SetVisible(false);
        }
    m_figurineSizes.clear();
    for (int i = 0; i < 10; ++i)
        if (cWindow* w = AddPicture(kMain, 70 + i, FloatingFile(i).c_str(), kFloating[i].x, kFloating[i].y)) {
            w->SetFilter(2);
            w->SetVisible(false);
            m_figurineSizes[70 + i] = *w->GetSize();
        }
    for (int i = 0; i < 10; ++i)
        if (cWindow* w = AddPicture(kMain, 80 + i, FloatingFile(i).c_str(), kFloating[i].x, kFloating[i].y)) {
            w->SetVisible(false);
            w->SetEnabled(false);
            w->SetPixelHitTest(true, 0.0f);
            w->SetHoverEvent(kFigurineHover);
            w->SetDragOverEvent(kFigurinePress);
        }
    for (int i = 0; i < 10; ++i)
        if (cWindow* w = AddPicture(kMain, 90 + i, FloatingFile(i).c_str(), kFloating[i].x, kFloating[i].y)) {
            w->SetFilter(2);
            SetAdditiveBlend(w);
            w->SetAlpha(0.0f);
        }
}

void cScene1::BuildVideos()
{
    const bool firstVisit = !GetBit(0);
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
        cNPCDialogs::Instance().Bind(5002, GetGroupId(kMain), m_dialogue.GetPlayer(), w);
    }

    cGUIManager* gui = cGUIManager::Instance();
    if (cWindow* black = gui ? gui->AddWindow(GetGroupId(kMain)) : nullptr) {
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

void cScene1::BuildTurtleCloseUp()
{
    if (cHotlink* turtle = AddHotspotWorld(kMain, 3, -0.8352f, 0.1f, -0.3255f, -0.1331f)) {
        turtle->SetHoverEvent(EVT_CURSOR_ZOOM);
        turtle->SetEventTag(kItemTargetTag);
        turtle->SetClickEvent(kTurtleClick);
        Sparkle(turtle, -0.5375f, -0.0489f);
    }
    AddSceneGroup(kCloseUp);
    AddPicture(kCloseUp, 103, L"turtle_back.png", 374, 74);
    cSceneBuilder* b = MakeBuilder(kCloseUp, 107, 0);
    if (cAnimatedWindowUV2* key =
            b->AddAtlasAnimationCentred(L"turtle_key_anim.png", L"turtle_key_anim.xml", 1.0f, {0.0308f, 0.0925f})) {
        key->SetLoop(false);
        key->Stop();
        key->SetVisible(false);
    }
    AddPicture(kCloseUp, 104, L"turtle_fore.png", 259, 74);
    if (cWindow* shadow = AddPicture(kCloseUp, 105, L"turtle_key_shadow.png", 0, 0)) {
        shadow->SetPosition({-0.3225f, 0.4323f});
        shadow->SetFilter(2);
        shadow->SetAlpha(0.0f);
    }
    if (cWindow* shadow = AddPicture(kCloseUp, 106, L"turtle_key_shadow_t.png", 315, 98))
        shadow->SetAlpha(0.0f);
    if (cHotlink* slot = AddHotspotWorld(kCloseUp, 4, -0.1827f, 0.2969f, 0.1857f, -0.103f)) {
        slot->SetHoverEvent(EVT_CURSOR_GEARS);
        slot->SetEventTag(kItemTargetTag);
        slot->SetClickEvent(kKeySlotClick);
        Sparkle(slot, 0.0008f, 0.1466f);
    }
    PostPopupFrame(kCloseUp, 514, 446, 512, 331);
}

void cScene1::FillTutorialStep()
{
    LoadSceneTexture(L"arrow0.png");
    LoadSceneTexture(L"hint.png");
    cStringTable& ui = GetUITextTable();
    TutorialStepParams& s = m_steps[0];
    s = TutorialStepParams{};
    s.panelX = 480;
    s.panelY = 430;
    s.body = ui.Get(L"tutorial5");
    s.bodyY = 44;
    s.bodyFont = 101008;
    s.second = ui.Get(L"tutorial5a");
    s.secondY = -84;
    s.anim1Frames[0] = FindTexture(L"data/scene1/hint.png");
    s.anim1Y = -37;
    s.anim2Y = -37;
    s.marker1 = FindTexture(L"data/scene1/arrow0.png");
    s.marker1X = -290;
    s.marker1Y = -190;
    s.title = ui.Get(L"tutorialtitlebar");
    s.titleY = 158;
    s.onTop = 1;
    s.passesInput = 1;
}

// --- Start ---

void cScene1::PlayLocationSounds(int ambience, int firstTrack)
{
    const cSoundSet set(105051, 105052, 105053, 105054, 105055, 105056, 105057, 105058, ambience, 106000, firstTrack,
                        true);
    cSoundEngine::Instance().PlaySoundSet(&set);
}

void cScene1::Start()
{
    Post(EVT_MAP_REVEAL);
    Post(EVT_MAP_BUTTON_UPDATE);
    m_released = false;
    m_hovered = m_held = -1;
    for (int i = 0; i < 10; ++i) {
        m_floating[i] = Component(0, 70 + i);
        m_highlights[i] = Component(0, 90 + i);
    }
    m_lightBig = Component(0, 37);
    m_reflection = Component(0, 36);
    ShowSceneGroup(kMain);
    PostLocationMode(-1);

    if (!GetBit(0)) {
        SetBit(0);
        StartIntro();
    } else {
        if (iGUIComponent* w = m_possess.GetWindow())
            w->SetAlpha(0.0f);
        PostTutorialCheck();
    }

    const bool gateOpen = IsGateOpen();
    if (GetBit(1)) {
        Show(0, 34, true);
        if (!gateOpen) {
            if (iGUIComponent* key = Z(107))
                key->SetVisible(true);
            if (iGUIComponent* slot = Z(4)) {
                slot->SetEnabled(true);
                slot->SetHoverEvent(EVT_CURSOR_HAND);
                slot->SetClickEvent(kShellClick);
                Sparkle(slot, 0.0008f, 0.1466f);
            }
            if (iGUIComponent* shadow = Z(105)) {
                shadow->SetAlpha(1.0f);
                shadow->SetPosition({-0.3195f, 0.4308f});
            }
        }
    }
    if (GetBit(2)) {
        if (!gateOpen) {
            if (iGUIComponent* slot = Z(4))
                slot->SetEnabled(false);
            Enable(0, 3, false);
        }
        Show(0, 101, true);
        Show(0, 102, true);
        if (!(Record(52) && Record(52)->visited)) {
            Enable(0, 2, true);
            CreateFireflies();
            Enable(0, kBell, false);
        }
    }
    if (gateOpen) {
        PlayLocationSounds(105001, -1);
        OpenGate(true);
    } else {
        int first = -1;
        if (!GetBit(25)) {
            SetBit(25);
            first = 105051;
        }
        PlayLocationSounds(105000, first);
        cScene1Face::PlaceAtOnce(GetBit(3), [this](int id) { return Component(0, id); });
        for (int s = 0; s < 10; ++s)
            if (GetBit(15 + s)) {
                Show(0, 39 + s, true);
                Enable(0, 39 + s, false);
                Enable(0, 5 + s, false);
            }
        if (IsItemFound(kFigurines) && !IsItemUsed(kFigurines))
            SparklePixels(Component(0, 22), 507, 388);
        if (GetBit(4))
            ReleaseFigurines(true);
    }
    if (IsItemFound(kSlab)) {
        Show(0, 210, false);
        Enable(0, kSlab, false);
    }
    if (IsItemFound(kBell)) {
        Show(0, 19, false);
        Show(0, 35, false);
        Enable(0, kBell, false);
    }
    if (IsItemFound(kTorch))
        Enable(0, kTorch, false);
    else
        SetMapInterest(1);
    m_fire.Play();
    PostSceneStateChanged();
}

void cScene1::CreateFireflies()
{
    m_fireflies.Create();
}

void cScene1::StartIntro()
{
    for (int id : {3, kBell, kTorch, kSlab, 22})
        Enable(0, id, false);
    m_possess.Play();
    const float d = VideoDuration(m_possess.GetPlayer());
    Post(kPossessFade, nullptr, -1, 0.87f * d);
    Post(kIntroDialogue, const_cast<wchar_t*>(L"av_025"), 5002);
    Post(kToBlack, nullptr, -1, 33.0f);
    Post(kFaceCalmed, nullptr, -1, 0.92f * d);
}

void cScene1::EndIntro()
{
    Enable(0, 3, true);
    Sparkle(Component(0, 3), -0.5375f, -0.0489f);
    Enable(0, kBell, true);
    SparklePixels(Component(0, kBell), 74, 141);
    Enable(0, kTorch, true);
    SparklePixels(Component(0, kTorch), 774, 466);
    Enable(0, kSlab, true);
    SparklePixels(Component(0, kSlab), 965, 403);
    Enable(0, 22, true);
    SparklePixels(Component(0, 22), 507, 388);
    cEventQueue& queue = cEventQueue::Instance();
    for (int id : {kToBlack, kCutscene, kCutsceneEnd, kBlackIn, kBlackOut, kIntroDialogue})
        queue.CancelPending(id);
    Fade(m_cutscene.GetWindow(), -1.0f, 0.0f, 0.1f);
    Fade(Component(0, 10217), -1.0f, 0.0f, 0.1f);
}

// --- Update ---

void cScene1::Update()
{
    m_frameTimer.Update();
    const float t = m_frameTimer.GetElapsed();
    const float a = 2.0f * kPi * t;
    const float c = ((std::sin(a / 0.311f) * 0.5f + 0.5f) + (std::sin(4.0f * a) * 0.5f + 0.5f)) * 0.5f;
    if (m_lightBig)
        m_lightBig->SetAlpha(0.85f + 0.15f * c);
    if (m_reflection)
        m_reflection->SetAlpha(0.7f + 0.3f * c);

    if (m_released)
        Bob(t);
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

// --- Release ---

void cScene1::Release()
{
    cEventQueue::Instance().CancelPendingInRange(121000, 121042);
    // The fireflies outlive the visit, their windows do not: no flight step may follow them.
    for (int i = 0; i < m_fireflies.GetFireflyCount(); ++i)
        if (cVFXFirefly* fly = m_fireflies.GetFirefly(i))
            fly->CancelAllCallbacks();
    for (int i = 0; i < 10; ++i)
        m_floating[i] = m_highlights[i] = nullptr;
    m_lightBig = m_reflection = nullptr;
    m_released = false;
    m_held = m_hovered = -1;
    cSoundEngine::Instance().UnloadSound(5002);
    cHandBuiltScene::Release();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->RemoveGroup(GetGroupId(1));
}

// --- Events ---

void cScene1::OnEvent(int eventId, void* data, int param)
{
    if (IsKeyboardEvent(param))
        data = nullptr;
    cEventQueue& queue = cEventQueue::Instance();
    cSoundEngine& sound = cSoundEngine::Instance();
    switch (eventId) {
    case EVT_DIALOG_ENDED:
        if (sound.IsSceneMusicPlaying(kMelody))
            sound.StopSceneMusic(kMelody, 0.5f);
        PostTutorialCheck();
        return;
    case EVT_SCENE_SOUND_STOPPED:
        if (param == kMelody)
            sound.FadeMusicVolumeModifier(0.0f, 1.0f, 1.0f, kMusicOwner);
        return;
    case EVT_MOUSE_LEFT_UP:
        queue.PostDeferred(EVT_TUTORIAL_CLICK);
        if (!m_pressFlag)
            queue.PostDeferred(kDrop);
        m_pressFlag = false;
        return;
    case EVT_HINT_REQUEST:
        queue.CancelPending(kDrop);
        AnswerHintRequest();
        return;
    case kGateMusicEvent:
        PlayLocationSounds(105001, -1);
        return;
    case EVT_TUTORIAL_CHECK:
    case EVT_TUTORIAL_SKIP:
    case kShowStep5:
    case EVT_TUTORIAL_CLICK:
        TutorialEvent(eventId);
        return;
    default:
        break;
    }

    switch (eventId) {
    case kIntroEnd:
        EndIntro();
        break;
    case kCollectible1:
    case kCollectible2:
    case kCollectible3: {
        if (GetBit(4) && !IsGateOpen())
            break;
        static const int numbers[3] = {2, 30, 14};
        iGUIComponent* pressed = Component(0, 211 + 2 * (eventId - kCollectible1));
        PostCollectibleFound(pressed, nullptr, numbers[eventId - kCollectible1]);
        break;
    }
    case kSlabClick:
        Show(0, 210, false);
        Post(EVT_COLLECT_ITEM, Component(0, kSlab), param);
        break;
    case kBellClick:
        Show(0, 19, false);
        Show(0, 35, false);
        Post(EVT_COLLECT_ITEM, Component(0, kBell), param);
        break;
    case kFireClick:
        if (IsHolding(kTorchUnlit)) {
            Post(EVT_HELD_ITEM_CONSUMED);
            Post(EVT_COLLECT_ITEM, Component(0, kTorch), param);
            ClearMapInterest(1);
        } else {
            ShowComment(L"need_torch");
        }
        break;
    case kTurtleClick:
        OpenCloseUp(kCloseUp);
        break;
    case kKeySlotClick:
        InsertKey();
        break;
    case kKeyReady:
        if (iGUIComponent* slot = Z(4)) {
            slot->SetEnabled(true);
            slot->SetHoverEvent(EVT_CURSOR_HAND);
            slot->SetClickEvent(kShellClick);
            Sparkle(slot, 0.0008f, 0.1466f);
        }
        break;
    case kShellClick:
        OpenShell();
        break;
    case kShadowBlink:
        Fade(Z(param ? 106 : 105), -1.0f, 0.0f, 0.35f);
        Fade(Z(param ? 105 : 106), -1.0f, 1.0f, 0.35f);
        Post(kShadowBlink, nullptr, param ? 0 : 1, 0.35f);
        break;
    case kBlinkStop:
        queue.CancelPending(kShadowBlink);
        break;
    case kShellOpen:
        for (int id : {101, 102}) {
            Show(0, id, true);
            Fade(Component(0, id), 0.0f, 1.0f, 0.9f);
        }
        Enable(0, 2, true);
        CreateFireflies();
        Enable(0, kBell, false);
        break;
    case kGateClick:
        UseOnGate();
        break;
    case kFaceCalm:
        cScene1Face::Run(cScene1Face::kCalm);
        Post(kEnableData, Component(0, 22), -1, 10.5f);
        break;
    case kFaceReact:
        cScene1Face::React(FilledNiches());
        break;
    case kFaceLast:
        cScene1Face::Run(cScene1Face::kGateOpening);
        break;
    case cScene1Face::kMotionEvent:
    case cScene1Face::kForwardEvent:
    case cScene1Face::kReturnEvent: {
        if (!data) {
            ReportMissingData(__LINE__);
            break;
        }
        const auto* motion = static_cast<const cScene1Face::FaceMotion*>(data);
        auto find = [this](int id) { return Component(0, id); };
        if (eventId == cScene1Face::kMotionEvent)
            cScene1Face::OnMotion(motion);
        else if (eventId == cScene1Face::kForwardEvent)
            cScene1Face::Animate(motion->kind, false, motion->duration, find);
        else
            cScene1Face::Animate(motion->kind, true, motion->returnDuration, find);
        break;
    }
    case kFaceCalmed:
        if (!GetBit(3)) {
            SetBit(3);
            RestartSound(101);
            Post(kFaceCalm);
        }
        break;
    case kGlowDown:
    case kGlowUp:
        GlowPulse(param, eventId == kGlowUp);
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
        m_held = -1;
        break;
    case kHeldPulse:
        HeldPulse(param);
        break;
    case kNicheHover:
        if (m_held >= 0)
            Post(EVT_CURSOR_FINGER);
        break;
    case kNicheClick:
        queue.CancelPending(kDrop);
        if (data)
            Place(static_cast<iGUIComponent*>(data));
        else
            ReportMissingData(__LINE__);
        break;
    case kPlacedEvent:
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
            Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(Text(static_cast<const wchar_t*>(data))), -1);
        break;
    case kIntroDialogue:
        sound.PlaySceneMusic(kMelody, 1.0f, 0.5f, 0.0f, 0, false);
        sound.AddMusicVolumeModifier(0.0f, kMusicOwner);
        cNPCDialogs::Instance().Play(param);
        if (data)
            Post(EVT_DIALOG_AVATAR, data, param);
        break;
    case kToBlack:
        Post(kBlackIn);
        Post(kCutscene, nullptr, -1, 1.0f);
        break;
    case kPossessFade:
        Fade(m_possess.GetWindow(), -1.0f, 0.0f, 1.0f);
        break;
    case kCutscene:
        Fade(m_cutscene.GetWindow(), -1.0f, 1.0f, 0.9f);
        m_cutscene.Play();
        Post(kCutsceneEnd, nullptr, -1, std::max(0.0f, VideoDuration(m_cutscene.GetPlayer()) - 0.4f));
        break;
    case kCutsceneEnd:
        Fade(m_cutscene.GetWindow(), -1.0f, 0.0f, 0.4f);
        Post(kBlackOut, nullptr, -1, 0.6f);
        break;
    case kBlackIn:
        Fade(Component(0, 10217), -1.0f, 1.0f, 0.4f);
        break;
    case kBlackOut:
        Fade(Component(0, 10217), -1.0f, 0.0f, 0.4f);
        break;
    default:
        break;
    }
}

void cScene1::InsertKey()
{
    if (!IsHolding(kTurtleKey)) {
        ShowComment(L"need_turtle_key");
        return;
    }
    SetBit(1);
    RestartSound(102);
    Post(EVT_HELD_ITEM_CONSUMED);
    if (iGUIComponent* slot = Z(4))
        slot->SetEnabled(false);
    if (iGUIComponent* key = Z(107)) {
        const Vec2 p = worldToPixel(key->GetCentre());
        key->SetVisible(true);
        if (cGUITransform* t = key->GetTransform())
            t->Move(pixelToWorldF(p.x + 40.0f, p.y), pixelToWorldF(p.x, p.y), 0.55f, -1, 113, true, 0.0f);
    }
    Post(kKeyReady, nullptr, -1, 0.55f);
    if (iGUIComponent* shadow = Z(105)) {
        Fade(shadow, 0.0f, 1.0f, 0.55f);
        if (cGUITransform* t = shadow->GetTransform())
            t->Move(*shadow->GetPosition(), {-0.3195f, 0.4308f}, 0.55f, -1, 0, false, 0.0f);
    }
    Show(0, 34, true);
    Fade(Component(0, 34), 0.0f, 1.0f, 0.18333f);
}

void cScene1::OpenShell()
{
    RestartSound(103);
    SetBit(2);
    SetMapInterest(0);
    if (iGUIComponent* slot = Z(4))
        slot->SetEnabled(false);
    Enable(0, 3, false);
    float d = 0.0f;
    if (iGUIComponent* c = Z(107))
        if (auto* key = dynamic_cast<cAnimatedWindowUV2*>(c)) {
            d = key->GetDuration();
            key->Play();
        }
    Post(kShadowBlink, nullptr, 0, 0.35f);
    Post(kBlinkStop, nullptr, -1, d);
    Post(EVT_ZOOM_CLOSE, nullptr, -1, d + 0.85f);
    Post(kShellOpen, nullptr, -1, d + 1.15f);
}

void cScene1::AnswerHintRequest()
{
    if (IsViewOpen(kMain)) {
        if (IsGateOpen()) {
            if (!IsItemFound(kBell))
                AnswerHint(pixelToWorld(74, 149).x, pixelToWorld(74, 149).y);
            else if (!IsItemFound(kSlab))
                AnswerHint(pixelToWorld(967, 405).x, pixelToWorld(967, 405).y);
            else if (!IsItemFound(kTorch) && IsItemFound(kTorchUnlit))
                AnswerHint(pixelToWorld(774, 442).x, pixelToWorld(774, 442).y);
            else
                AnswerNoHint();
            return;
        }
        if (GetBit(4)) {
            int i = m_held;
            for (int n = 0; i < 0 && n < 10; ++n)
                if (!GetBit(5 + n))
                    i = n;
            const int b = i < 0 ? 0 : (i / 5) * 5;
            int s = -1;
            for (int n = b; i >= 0 && s < 0 && n < b + 5; ++n)
                if (!GetBit(15 + n))
                    s = n;
            if (s < 0)
                AnswerNoHint();
            else if (m_held >= 0)
                AnswerHint(kFloating[s].nicheHint.x, kFloating[s].nicheHint.y);
            else
                AnswerHintFromTo(kFloating[i].centre.x, kFloating[i].centre.y, kFloating[s].nicheHint.x,
                                 kFloating[s].nicheHint.y);
            return;
        }
        if (IsItemFound(kFigurines))
            AnswerHint(pixelToWorld(507, 388).x, pixelToWorld(507, 388).y);
        else if (GetBit(2))
            AnswerHint(-0.6999f, 0.2218f);
        else if (IsItemFound(kTurtleKey))
            AnswerHint(-0.5375f, -0.0489f);
        else
            AnswerNoHint();
        return;
    }
    if (IsViewOpen(kCloseUp) && IsItemFound(kTurtleKey) && !GetBit(2))
        AnswerHint(0.0008f, 0.1466f);
    else
        AnswerNoHint();
}

void cScene1::TutorialEvent(int eventId)
{
    using tc = cTutorialController;
    cGUIManager* gui = cGUIManager::Instance();
    auto wholeScreen = [this] {
        SetInput(-1.0f, 1.0f, 1.0f, -1.0f);
        SetGroupRect(GetGroupId(kMain), -1.0f, 1.0f, 1.0f, -1.0f);
        SetGroupRect(kHudBar, -1.0f, 1.0f, 1.0f, -1.0f);
    };
    auto closePanel = [gui] {
        if (gui) {
            gui->HideGroup(kTutorialPanel);
            if (cGUIMenu* panel = gui->FindGroup(kHudPanel))
                panel->SetEnabled(true);
        }
    };
    switch (eventId) {
    case EVT_TUTORIAL_CHECK: {
        const cPlayerProfile* profile = Profile();
        if (profile && profile->GetDifficulty() == 1 && tc::GetTutBit(0) && tc::GetTutBit(2) && !tc::GetTutBit(kDoneBit)) {
            SetInput(-1.0f, -1.0f, -1.0f, -1.0f);
            Post(kShowStep5, nullptr, 0, 1.0f);
        }
        break;
    }
    case kShowStep5:
        SetInput(-1.0f, 1.0f, 1.0f, -1.0f);
        Post(EVT_TUTORIAL_SHOW, &m_steps[0]);
        SetGroupRect(GetGroupId(kMain), -1.0f, -1.0f, -1.0f, -1.0f);
        break;
    case EVT_TUTORIAL_CLICK:
        if (gui && gui->IsGroupShown(kTutorialPanel) && tc::GetTutBit(2) && !tc::GetTutBit(kDoneBit)) {
            tc::SetTutBit(kDoneBit, true);
            closePanel();
            wholeScreen();
        }
        break;
    case EVT_TUTORIAL_SKIP:
        tc::SetTutBit(2, false);
        closePanel();
        wholeScreen();
        SetInput(-1.0f, -1.0f, -1.0f, -1.0f);
        cEventQueue::Instance().PostDeferred(EVT_TUTORIAL_CLOSED);
        break;
    default:
        break;
    }
}

// --- The figurine gate puzzle ---

void cScene1::UseOnGate()
{
    if (IsHolding(kFigurines)) {
        RestartSound(104);
        Post(EVT_HELD_ITEM_CONSUMED);
        ReleaseFigurines(false);
    } else if (!GetBit(4)) {
        ShowComment(L"need_pile");
    }
}

void cScene1::ReleaseFigurines(bool atOnce)
{
    if (m_released)
        return;
    m_released = true;
    SetBit(4);
    SetMapInterest(2);
    for (int id : {3, kTorch, kBell, kSlab})
        Enable(0, id, false);
    const float d = atOnce ? 0.01f : 1.5f;
    for (int i = 0; i < 10; ++i) {
        if (GetBit(5 + i))
            continue;
        for (int id : {70 + i, 60 + i}) {
            Fade(Component(0, id), 0.0f, 1.0f, d, 113);
            Show(0, id, true);
        }
        Post(kGlowDown, nullptr, i, randomFloat(2.0f, 3.0f));
        Enable(0, 80 + i, true);
    }
    Fade(Component(0, 59), 0.0f, 1.0f, d, 113);
    Show(0, 59, true);
    if (iGUIComponent* gate = Component(0, 22))
        gate->SetHoverEvent(0);
}

void cScene1::GlowPulse(int i, bool up)
{
    if (i < 0 || i >= 10 || GetBit(5 + i))
        return;
    const float r = randomFloat(1.4f, 1.5f);
    Fade(Component(0, 60 + i), -1.0f, up ? 1.0f : 0.3f, r);
    Post(up ? kGlowDown : kGlowUp, nullptr, i, r);
}

void cScene1::Bob(float t)
{
    const float amplitude = pixelToWorldF(2.5f, 0.0f).x - pixelToWorldF(0.0f, 0.0f).x;
    for (int i = 0; i < 10; ++i) {
        if (GetBit(5 + i))
            continue;
        const float d = 2.0f * kPi * t / kFloating[i].period;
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
    m_hoverCount[j] = 2;
    if (j != m_hovered) {
        if (m_hovered >= 0 && m_hovered != m_held)
            Fade(m_highlights[m_hovered], -1.0f, 0.0f, 0.55f);
        m_hovered = j;
        Fade(m_highlights[j], -1.0f, 1.0f, 0.55f);
    }
    Post(EVT_CURSOR_FINGER);
}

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
    Post(kHeldPulse, nullptr, j);
}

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
        Post(kHeldPulse, nullptr, j, 0.65f);
        return;
    }
    Fade(m_highlights[j], -1.0f, 0.0f, 0.55f);
    if (GetBit(5 + j) || !figurine)
        return;
    if (t) {
        t->StopAll();
        t->Fade(-1.0f, 1.0f, 0.55f, -1, 0, 0.0f, false);
    }
    figurine->SetSizeKeepCentre(size);
    figurine->SetVisible(true);
    Enable(0, 80 + j, true);
}

void cScene1::Place(iGUIComponent* niche)
{
    const int s = niche->GetId() - 5;
    if (m_held < 0 || s < 0 || s >= 10)
        return;
    if ((s >= 5) != (m_held >= 5))
        return;
    static int chime = 0;
    RestartSound(107);
    RestartSound(202 + chime);
    chime = (chime + 1) % 3;
    const int held = m_held;
    SetBit(5 + held);
    SetBit(15 + s);
    niche->SetEnabled(false);
    Post(kFaceReact, nullptr, -1, 0.4f);
    if (iGUIComponent* highlight = m_highlights[held]) {
        if (cGUITransform* t = highlight->GetTransform()) {
            iGUIComponent* gate = Component(0, 39 + s);
            t->Move(highlight->GetCentre(), gate ? gate->GetCentre() : highlight->GetCentre(), 0.25f, -1, 122, true,
                    0.0f);
            t->Fade(-1.0f, 0.0f, 0.2f, -1, 122, 0.0f, false);
        }
    }
    cEventQueue& queue = cEventQueue::Instance();
    queue.CancelPending(kGlowDown);
    queue.CancelPending(kGlowUp);
    Fade(Component(0, 60 + held), -1.0f, 0.0f, 0.125f);
    Enable(0, 39 + s, false);
    Post(kPlacedEvent, nullptr, s, 0.2f);
    m_hovered = -1;
    for (int i = 0; i < 10; ++i)
        Enable(0, 80 + i, false);
}

void cScene1::Placed(int s)
{
    if (s < 0 || s >= 10)
        return;
    m_held = -1;
    Show(0, 39 + s, true);
    Fade(Component(0, 39 + s), 0.0f, 1.0f, 0.5f);
    Fade(Component(0, 49 + s), 0.0f, 1.0f, 1.0f, 106);
    for (int i = 0; i < 10; ++i)
        Enable(0, 80 + i, !GetBit(5 + i));
    if (IsGateOpen())
        StartGateOpening();
}

void cScene1::StartGateOpening()
{
    for (int scene : {67, 3, 2, 8})
        MarkRevealed(scene);
    ClearMapInterest(2);
    Enable(0, 22, false);
    Post(kFaceLast);
    Fade(Component(0, 59), -1.0f, 0.0f, 1.0f);
    Post(kGateOpening, nullptr, 0, 4.3f);
    RestartSound(108);
    Post(kGateMusicEvent, nullptr, -1, 5.0f);
    const struct {
        int item;
        int x, y;
    } pickUps[] = {{kTorch, 774, 466}, {kBell, 74, 141}, {kSlab, 965, 403}};
    for (const auto& p : pickUps)
        if (!IsItemFound(p.item)) {
            Enable(0, p.item, true);
            SparklePixels(Component(0, p.item), p.x, p.y);
        }
}

void cScene1::OpenGate(bool atOnce)
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.CancelPending(121022);
    queue.CancelPending(121023);
    std::vector<int> ids = {22};
    for (int id = 39; id <= 58; ++id)
        ids.push_back(id);
    for (int id : {28, 29, 30, 31, 23, 24, 25, 26})
        ids.push_back(id);
    for (int id : ids) {
        iGUIComponent* w = Component(0, id);
        if (!w)
            continue;
        if (atOnce)
            w->SetVisible(false);
        else
            Fade(w, -1.0f, 0.0f, 1.3f);
        w->SetEnabled(false);
    }
    if (Component(0, 32)) {
        Show(0, 32, false);
        Show(0, 33, false);
    }
    for (int id : {21, 20}) {
        if (!atOnce)
            Fade(Component(0, id), 0.0f, 1.0f, 1.3f);
        Show(0, id, true);
        Enable(0, id, true);
    }
    if (iGUIComponent* gate = Component(0, 22)) {
        gate->SetEnabled(true);
        gate->SetHoverEvent(EVT_CURSOR_NORTH);
        gate->SetClickEvent(kGateExitEvent);
    }
}
