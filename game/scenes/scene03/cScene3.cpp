#include "game/scenes/scene03/cScene3.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/eventIds.h"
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
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "game/scenekit/cTutorialController.h"
#include "game/scenekit/sTutorialRow.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cPlayerProfile.h"
#include "game/scenes/scene53/cScene53.h"
#include "game/state/cSceneRecord.h"
#include "game/uikit/uiTexts.h"

#include <cmath>

namespace {

using S = cScene3;
constexpr int kMain = S::kMain;
constexpr int kBellView = S::kBellView;
constexpr int kSpikesView = S::kSpikesView;
constexpr float kPi = 3.14159265358979f;
constexpr int kBackTarget = 11017410;
constexpr int kToScene4 = 110068;
constexpr int kToScene53 = 110166;
constexpr int kCollectibleFigure = 108008;
constexpr int kCollectibleRemover = 108009;
constexpr int kShowTutorial = 108063;

// The light cycle: the sun rays fade in one after another while the slab ray fades out.
struct sLight {
    int window;
    bool fadesInFirst;
};
constexpr sLight kLights[5] = {{10, true}, {27, true}, {29, true}, {28, true}, {40, false}};

const Vec2 kPoolSparkle{-0.5781f, -0.1406f};

// What a solved step shows on later visits.
constexpr sRestore kRestore[] = {
    {S::kBitPassageOpen, kMain, 4, -1, 0},
    {S::kBitPassageOpen, kMain, 40, -1, -1, 0.0f},
    {S::kBitPassageOpen, kMain, 2, -1, 1},
    {S::kBitBellTaken, kMain, 2, -1, 0},
    {S::kBitRustRemoved, kSpikesView, 3070, -1, -1, 0.0f},
};

constexpr sPickUp kPickUps[] = {
    {S::kTorch, kMain, 37},
    {S::kTorch, kMain, S::kTorch},
    {S::kSpikes, kSpikesView, 3071},
    {S::kSpikes, kSpikesView, S::kSpikes},
    {S::kBell, kBellView, 3067, S::kBitBellTaken},
    {S::kBell, kBellView, S::kBell, S::kBitBellTaken},
};

void SetInput(float l, float t, float r, float b)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(l, t, r, b);
}

void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0)
{
    FadeComponent(c, from, to, seconds, -1, easing);
}

void Sparkle(iGUIComponent* c, Vec2 world)
{
    if (c)
        PostSparkleAtComponent(c, world.x, world.y, 0);
}

// The world width of 1.5 logical pixels, taken once.
float MoteLift()
{
    static const float lift = pixelToWorldF(1.5f, 0.0f).x - pixelToWorldF(0.0f, 0.0f).x;
    return lift;
}

// The pictures of the views, in drawing order between what the scene makes in code.
constexpr sPicture kBackPictures[] = {
    {8, L"hill_back.png", 270, 173},
    {9, L"hill_front.png", 420, -35},
    {10, L"sunshine.png", 283, -89},
    {11, L"grove.png", -244, -232},
    {17, L"leaves_5.png", 248, -48, kPictureLinear},
    {16, L"leaves_4.png", 320, 59, kPictureLinear},
    {15, L"leaves_3.png", -171, -25, kPictureLinear},
    {14, L"leaves_2.png", -331, -138, kPictureLinear},
    {13, L"leaves_1.png", 76, -130, kPictureLinear},
    {12, L"leaves_0.png", -147, -145, kPictureLinear},
    {18, L"waterfall_base.png", 609, -36},
};
constexpr sPicture kMiddlePictures[] = {
    {25, L"waterfall_steam.png", 514, 330},     {26, L"waterfall_mask.png", 441, -70},
    {27, L"rainbow.png", 492, 99},              {28, L"ray_1.png", -163, -17},
    {29, L"ray_0.png", 173, -116},              {30, L"puzzle_wall_back.png", 827, 130},
    {31, L"puzzle_pitcher.png", 952, 248},      {32, L"puzzle_wall_front.png", 896, 136},
};
constexpr sPicture kForePictures[] = {
    {2058, L"slab_mask.png", 278, 470},
    {33, L"fore_0.png", -128, 0},
    {34, L"fore_1.png", 896, 0},
    {35, L"fore_2.png", -128, 512},
    {36, L"fore_3.jpg", 896, 512},
    {37, L"torch.png", 100, 560},
    {38, L"ray_hand_1.png", 513, 182, kPictureClear},
    {39, L"ray_hand_0.png", 559, 182, kPictureClear},
    {40, L"ray_slab.png", 279, 226, kPictureClear},
};
constexpr sPicture kBackFerns[] = {
    {45, L"fern_4.png", -60, 220, kPictureLinear},
    {44, L"fern_3.png", 894, 405, kPictureLinear},
};
constexpr sPicture kFrontFerns[] = {
    {43, L"fern_2.png", 199, 474, kPictureLinear},
    {41, L"fern_0.png", 102, 601, kPictureLinear},
};
constexpr sPicture kBellPictures[] = {
    {3061, L"bell_back.png", 0, 73},
    {3067, L"bell_with_shadow.png", 335, 254},
    {S::kBell, L"bell_no_shadow.png", 301, 233, kPictureHidden | kPicturePixelHit | kPictureHotspot, 0, S::kBellTake,
     EVT_CURSOR_HAND},
};
constexpr sPicture kSpikesPictures[] = {
    {3071, L"zh_spikes.png", 397, 315},
    {3072, L"zh_spikes.png", 397, 315, kPictureAdditive | kPictureClear},
    {3070, L"zh_rust.png", 406, 320},
    {3069, L"zh_grass.png", 0, 445},
};

} // namespace

cScene3::cScene3() : cHandBuiltScene(3, L"data/Scene3/")
{
    OwnVideo(&m_opening);
    OwnVideo(&m_passageLine);
    SetFootstepSurface(0);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetHintTable();

    // Pointing at the hidden figure: the scene's group and the HUD's bar take clicks only there;
    // clicking the figure completes the step.
    cTutorialController::sStep step;
    step.record = &m_step;
    step.doneBit = kTutorialDoneBit;
    step.onShow = [] { cTutorialController::SetTutBit(kTutorialDueBit, true); };
    step.showEvent = kShowTutorial;
    step.groupId = GetGroupId(kMain);
    step.groupArea = {true, 0.321f, -0.0413f, 0.4834f, -0.2007f};
    step.hudArea = {true, 0.5901f, -0.5225f, 0.742f, -0.5961f};
    Tutorial().AddStep(step);
}

cScene3::~cScene3() = default;

// --- Building helpers ---

cHotlink* cScene3::AddHotlinkPolygon(int k, int id, const int (*points)[2], int count)
{
    cGUIManager* gui = cGUIManager::Instance();
    cHotlink* h = gui ? gui->AddHotlink(GetGroupId(k)) : nullptr;
    if (!h)
        return nullptr;
    h->Init(0, id, {0.0f, 0.0f}, {0.0f, 0.0f});
    for (int i = 0; i < count; ++i)
        h->AddHitPoint(pixelToWorld(points[i][0], points[i][1]), false);
    return h;
}

cMesh* cScene3::AddMeshPicture(int k, int id, const wchar_t* file, float px, float py, int resolution)
{
    cTexture* texture = LoadSceneTexture(file);
    cGUIManager* gui = cGUIManager::Instance();
    cMesh* m = gui ? gui->AddMesh(GetGroupId(k)) : nullptr;
    if (m) {
        m->Init(0, id, texture, pixelToWorldF(px, py), texture->GetWorldSize(), resolution);
        m->SetFilter(2);
    }
    return m;
}

// --- Init ---

void cScene3::Init()
{
    for (int id : {109, 110, 151, 152})
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    static const Vec2 pivots[6] = {{-0.5871f, 0.1767f}, {-0.3826f, 0.1782f}, {-0.8848f, 0.2203f},
                                   {-0.9164f, 0.2879f}, {-0.1195f, 0.1797f}, {-0.2323f, 0.2323f}};
    for (int k = 0; k < 6; ++k)
        m_leafPivots[k] = pivots[k];
    LoadSceneTexts();

    cTextureGroup& textures = GetTextures();
    for (const wchar_t* path : {L"data/Inventory/bell_1_big.png", L"data/Inventory/rust_remover_big.png",
                                L"data/Inventory/metal_spikes_big.png", L"data/Inventory/torch_unlit_big.png",
                                L"data/Common/dust_particle.png", L"data/UI/fx1.png"})
        textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    LoadSceneTexture(L"slab_anim.png", L"slab_anim.xml");
    LoadSceneTexture(L"fish_anim_0.png", L"fish_anim_0.xml");
    LoadSceneTexture(L"fish_anim_1.png", L"fish_anim_1.xml");
    for (const wchar_t* file : {L"sky.jpg", L"water_moving.png", L"waterfall_fast.png", L"waterfall_slow.png"})
        LoadSceneTexture(file);

    m_ambience = &MakeForVisit<sAmbience>();
    AddSceneGroup(kMain);
    m_ambience->dustIds = {GetGroupId(kMain), 2060, 0, 0.0f};
    // The grove's dust drifts faster than elsewhere.
    const sDustLayer dust[3] = {{5, 400, 0.1f, 0.15f, 24, 30, 0.25f},
                                {50, 600, 0.03f, 0.05f, 52, 70, 0.45f},
                                {70, 550, 0.013f, 0.028f, 74, 100, 0.4f}};
    cFloatingParticleArray* sets[3] = {&m_ambience->dustA, &m_ambience->dustB, &m_ambience->dustC};
    for (int i = 0; i < 3; ++i)
        SetUpDust(*sets[i], m_ambience->dustIds, dust[i], {255, 255, 255, true});

    BuildLocation();
    BuildBellCloseUp();
    if (cHotlink* niche = AddHotlinkWorldRect(kMain, 3, 0.0774f, 0.339f, 0.4518f, 0.0459f)) {
        niche->SetClickEvent(GetPrivateEvent(kSpikesNiche));
        niche->SetHoverEvent(EVT_CURSOR_ZOOM);
        niche->SetEventTag(kItemTargetTag);
        Sparkle(niche, pixelToWorld(691, 266));
    }
    BuildSpikesCloseUp();
    BuildExits();
    BuildVideos();
    FillTutorialStep();
}

void cScene3::BuildLocation()
{
    const int main = GetGroupId(kMain);
    cGUIManager* gui = cGUIManager::Instance();
    sAmbience& a = *m_ambience;
    a.loops[3].Create(main, L"data/Scene3/sky.jpg", 6, 7, 0, 0, -1024, 0, 200.0f);
    AddPicture(kMain, 47, L"water_back.png", -233, 262);
    a.loops[2].Create(main, L"data/Scene3/water_moving.png", 49, 50, -246, 252, 850, -163, 7.0f);
    if (cMesh* m = AddMeshPicture(kMain, 52, L"water_surface_2.png", -118, 337, 32))
        a.ripple2.Init(m, -0.0188f, -0.094f, 2048.0f, 13.0f, 0.03f, 1.0f, 1);
    if (cMesh* m = AddMeshPicture(kMain, 51, L"water_surface_1.png", -368, 288, 32))
        a.ripple1.Init(m, -0.515f, -0.103f, 2048.0f, 7.0f, 0.02f, 1.0f, 1);
    AddPicture(kMain, {2059, L"slab_foam.png", 145, 475, kPictureLinear | kPictureClear});
    BuildMotes();
    AddPictures(kMain, kBackPictures);
    a.loops[0].Create(main, L"data/Scene3/waterfall_fast.png", 19, 20, 608, -30, 145, -368, 4.0f);
    a.loops[1].Create(main, L"data/Scene3/waterfall_slow.png", 21, 22, 607, 9, 156, -367, 8.0f);
    for (cWindow* w : {a.loops[1].GetWindowA(), a.loops[1].GetWindowB()})
        if (w)
            w->SetAlpha(0.5f);

    AddPictures(kMain, kMiddlePictures);
    for (int id : {28, 29})
        if (iGUIComponent* ray = Component(kMain, id))
            ray->SetSize(*ray->GetSize() * 4.0f);

    if (cAnimatedWindowUV2* slab = gui ? gui->AddAnimatedWindowUV2(main) : nullptr) {
        slab->Init(0, 2057, FindTexture(L"data/Scene3/slab_anim.png"), {0.0f, 0.0f}, 2.0f, 0);
        slab->SetId(2057); // kept even when the atlas was refused, so Start still finds it
        slab->SetLoop(false);
        slab->Stop();
        slab->SetCentre({-0.0008f, 0.0008f});
    }
    for (int a = 0; a < 2; ++a)
        if (cAnimatedWindowUV2* fish = gui ? gui->AddAnimatedWindowUV2(main) : nullptr) {
            const std::wstring file = L"data/Scene3/fish_anim_" + std::to_wstring(a) + L".png";
            fish->Init(0, 2055 + a, FindTexture(file.c_str()), pixelToWorld(-128, 0), 1.0f, 0);
            fish->SetId(2055 + a);
            fish->SetLoop(false);
            fish->Stop();
            fish->SetAlpha(0.0f);
        }
    AddPictures(kMain, kForePictures);
    // The rays are drawn at four times their pictures' size.
    for (int id : {38, 39, 40})
        if (iGUIComponent* ray = Component(kMain, id))
            ray->SetSize(*ray->GetSize() * 4.0f);
    AddPictures(kMain, kBackFerns);
    SpawnAndLaunch(a.dustC);
    AddPicture(kMain, {42, L"fern_1.png", 269, 545, kPictureLinear});
    if (cWindow* figure = AddPicture(kMain, kRustRemover, L"zodod_0_hidden.png", 256, 541)) {
        figure->SetClickEvent(kCollectibleRemover);
        static const int polygon[][2] = {{273, 549}, {273, 579}, {271, 586}, {296, 589}, {296, 565}, {290, 553}};
        for (const auto& p : polygon)
            figure->AddHitPoint(pixelToWorld(p[0], p[1]), false);
    }
    AddPictures(kMain, kFrontFerns);
    SpawnAndLaunch(a.dustB);
    AddPicture(kMain, {46, L"fern_mask.png", -368, 525});
    SpawnAndLaunch(a.dustA);
    AddPicture(kMain, {500028, L"zodod_0_full.png", 256, 541, kPictureHidden});
    if (cWindow* figure = AddPicture(kMain, 500027, L"zodod_1.png", 815, 344)) {
        figure->SetCentre(Vec2{0.3736f, -0.1451f} + pixelSizeToWorld(8, -4));
        figure->SetClickEvent(kCollectibleFigure);
    }
    if (cHotlink* pool = AddHotlinkWorldRect(kMain, 2, -0.76f, -0.0744f, -0.4488f, -0.2624f)) {
        pool->SetClickEvent(GetPrivateEvent(kBellPool));
        pool->SetHoverEvent(EVT_CURSOR_ZOOM);
        pool->SetEventTag(kItemTargetTag);
        pool->SetEnabled(false);
    }
}

void cScene3::BuildMotes()
{
    cTexture* fx = FindTexture(L"data/UI/fx1.png");
    const Vec2 spawn = pixelToWorld(782, 405);
    cGUIManager* gui = cGUIManager::Instance();
    for (int i = 0; i < kMotes; ++i) {
        cVFXFloatingParticle& mote = m_ambience->motes[i];
        mote.SetDefaults()
            .SetGroup(GetGroupId(kMain))
            .SetWindowCount(1)
            .SetIds(53 + i, -1)
            .SetLayer(0)
            .SetVisible(false)
            .SetAlpha(1.0f)
            .SetSpawnPoint(spawn.x, spawn.y)
            .SetDirection(190.0f)
            .SetStartScale(0.8f)
            .SetEndScale(0.9f)
            .SetFlightDuration(randomFloat(30.0f, 60.0f))
            .SetGrowingJitter(false)
            .SetWobble(0.03f);
        mote.CreateWindows(&GetNullTexture(), true);
        mote.Launch(false);
        cWindow* glow = gui ? gui->AddWindow(GetGroupId(kMain)) : nullptr;
        if (glow) {
            glow->Init(0, 1054 + i, fx, pixelToWorld(0, 0), fx ? fx->GetWorldSize() : Vec2{});
            glow->SetFilter(2);
            glow->SetAlpha(0.0f);
        }
        m_ambience->glow[i] = glow;
    }
}

void cScene3::BuildBellCloseUp()
{
    AddSceneGroup(kBellView);
    AddPictures(kBellView, kBellPictures);
    Sparkle(Component(kBellView, kBell), {0.0759f, -0.0113f});
    AddPicture(kBellView, {3066, L"bell_water_moving.png", 0, 128});
    struct sWater {
        int id;
        const wchar_t* file;
        float x, y, alpha;
        int grid;
    };
    const sWater water[] = {{3065, L"bell_water_glow.png", 4, 103, 0.15f, 0},
                            {3064, nullptr, 0, -33, 1.0f, -1},
                            {3063, L"bell_edge_reflection.png", 0, -15, 0.3f, 1},
                            {3062, L"bell_edge_glow.png", 0, 95, 0.2f, 2}};
    for (const sWater& w : water) {
        if (w.grid < 0) {
            AddPicture(kBellView, w.id, L"bell_fore.png", w.x, w.y);
            continue;
        }
        if (cMesh* m = AddMeshPicture(kBellView, w.id, w.file, w.x, w.y, 16)) {
            SetAdditiveBlend(m);
            m->SetAlpha(w.alpha);
            m_ambience->bellGrids[w.grid].Capture(m);
        }
    }
    PostPopupFrame(kBellView, 749, 520, 512, 330);
}

void cScene3::BuildSpikesCloseUp()
{
    AddSceneGroup(kSpikesView);
    if (cWindow* back = AddPicture(kSpikesView, 3068, L"zh_back.jpg", 0, -168))
        setWindowSourceRect(back, 232, 202, 792, 822);
    AddPictures(kSpikesView, kSpikesPictures);
    static const int polygon[][2] = {{398, 517}, {419, 543}, {573, 573}, {610, 567}, {653, 503}, {600, 326},
                                     {582, 319}, {480, 307}, {450, 316}, {393, 361}, {388, 381}, {395, 479}};
    if (cHotlink* spikes = AddHotlinkPolygon(kSpikesView, kSpikes, polygon, 12)) {
        spikes->SetClickEvent(GetPrivateEvent(kSpikesUse));
        spikes->SetHoverEvent(EVT_CURSOR_GEARS);
        spikes->SetEventTag(kItemTargetTag);
        Sparkle(spikes, pixelToWorld(522, 413));
    }
    PostPopupFrame(kSpikesView, 568, 628, 512, 345);
}

void cScene3::BuildExits()
{
    if (cHotlink* passage = AddHotlinkWorldRect(kMain, 0, -0.963f, 0.4278f, -0.2864f, -0.0774f)) {
        passage->SetHoverEvent(EVT_CURSOR_ZOOM);
        passage->SetClickEvent(GetPrivateEvent(kPassage));
    }
    if (cHotlink* lock = AddHotlinkWorldRect(kMain, 1, 0.5014f, 0.3511f, 0.8307f, 0.0684f)) {
        lock->SetClickEvent(kToScene53);
        lock->SetHoverEvent(EVT_CURSOR_ZOOM);
        Sparkle(lock, {0.6713f, 0.2007f});
    }
    if (cHotlink* slab = AddHotlinkWorldRect(kMain, 4, -0.3315f, 0.1436f, -0.1782f, -0.2488f)) {
        slab->SetClickEvent(GetPrivateEvent(kSlabClick));
        slab->SetHoverEvent(EVT_CURSOR_GEARS);
        slab->SetEventTag(kItemTargetTag);
        Sparkle(slab, {-0.2428f, -0.1481f});
    }
    static const int torch[][2] = {{144, 553}, {145, 623}, {315, 635}, {312, 596}, {272, 595}};
    if (cHotlink* h = AddHotlinkPolygon(kMain, kTorch, torch, 5)) {
        h->SetClickEvent(GetPrivateEvent(kTorchTake));
        h->SetHoverEvent(EVT_CURSOR_HAND);
        Sparkle(h, pixelToWorld(180, 591));
    }
}

void cScene3::BuildVideos()
{
    struct sLine {
        cVideo* video;
        int id;
        const wchar_t* sound;
        const wchar_t* file;
        const wchar_t* name;
        bool asVideo;
        int away;
    };
    const sLine lines[2] = {
        {&m_opening, 5000, L"av_046.ogg", L"data/Scene3/av_046.ogv", L"av_046", !GetBit(kBitOpeningStarted), 2046},
        {&m_passageLine, 5001, L"av_048.ogg", L"data/Scene3/av_048.ogv", L"av_048", !IsItemUsed(kSpear), 2048},
    };
    for (const sLine& l : lines) {
        LoadSceneSound(l.sound, l.id);
        l.video->SetDefaults();
        l.video->SetGroup(GetGroupId(kMain)).SetId(l.id).SetFile(l.file).SetTextureName(l.name).SetAlphaChannel(true);
        l.video->Create(l.asVideo);
        if (iGUIComponent* w = l.video->GetWindow()) {
            w->SetPosition(*w->GetPosition() + pixelSizeToWorld(l.away, -l.away));
            cNPCDialogs::Instance().Bind(l.id, GetGroupId(kMain), l.video->GetPlayer(), w);
        }
    }
}

void cScene3::FillTutorialStep()
{
    LoadSceneTexture(L"arrow0.png");
    GetTextures().Load(L"data/ui/razavo.png", plat::PixelFormat::A8R8G8B8, nullptr);
    static constexpr sTutorialRow kRow{
        .panelX = 420, .panelY = 260, .bodyKey = L"tutorial8", .bodyY = 55, .bodyFont = 101004,
        .secondKey = L"tutorial8a", .secondY = -100, .anim2 = {.files = {L"data/ui/razavo.png"}, .y = -51},
        .marker1 = {L"data/Scene3/arrow0.png", 300, -160}};
    FillTutorialParams(m_step, kRow, GetUITextTable());
}

// --- Start ---

void cScene3::Start()
{
    PostSceneStateChanged();
    PlaySceneSoundSet(105004);
    if (cScene53::IsLockOpen())
        Show(kMain, 32, false);
    if (cScene53::IsLockContentTaken()) {
        Show(kMain, 31, false);
        Enable(kMain, 1, false);
    }
    ShowSceneGroup(kMain);
    PostLocationMode(kBackTarget);
    RestoreFromRecord();

    if (GetBit(kBitPassageOpen)) {
        OpenPassageHotlink();
        if (cAnimatedWindowUV2* slab = Component(kMain, 2057) ? Component(kMain, 2057)->AsAnimatedWindowUV2() : nullptr) {
            const int last = slab->GetAtlas() ? static_cast<int>(slab->GetAtlas()->GetFrameCount()) - 1 : 0;
            slab->ClearFrames();
            slab->AddFrame(last, 1);
        }
        Sparkle(Component(kMain, 2), kPoolSparkle);
        if (!IsItemFound(kBell))
            PostStep(kFishLeap, randomFloat(3.0f, 6.0f), randomInt(0, 2));
    }
    if (GetBit(kBitRustRemoved))
        ArmSpikes();
    if (IsItemFound(kSpikes))
        Enable(kMain, 3, false);
    for (cLoopingTexture& loop : m_ambience->loops)
        loop.Scroll();
    PostStep(kRaysOut, randomFloat(2.0f, 4.0f), 0);

    if (GetBit(kBitOpeningStarted)) {
        PostTutorialCheck();
    } else {
        PostStep(kOpening, 1.0f);
        // The check that lifts the block only acts in difficulty 1: blocking in any other mode
        // would leave the mouse dead for the whole visit.
        if (cTutorialController::IsTutorialMode() && cTutorialController::GetTutBit(cTutorialController::kOnBit) &&
            !cTutorialController::GetTutBit(kTutorialDoneBit)) {
            SetInput(-1.0f, -1.0f, -1.0f, -1.0f);
            PostEvent(EVT_TUTORIAL_CHECK, 2.75f, 0);
        }
    }

    if (!GetBit(kBitPassageOpen))
        SetMapInterest(0);
    if (!IsItemFound(kSpikes))
        SetMapInterest(1);
    if (!IsItemFound(kTorch))
        SetMapInterest(2);
    if (!IsItemFound(kBell))
        SetMapInterest(3);
    if (!IsItemFound(kPitcher))
        SetMapInterest(4);
}

void cScene3::ArmSpikes()
{
    if (iGUIComponent* spikes = Component(kSpikesView, kSpikes)) {
        spikes->SetHoverEvent(EVT_CURSOR_HAND);
        spikes->SetClickEvent(GetPrivateEvent(kSpikesTake));
    }
}

void cScene3::OpenPassageHotlink()
{
    if (iGUIComponent* passage = Component(kMain, 0)) {
        passage->SetHoverEvent(EVT_CURSOR_NORTHWEST);
        passage->SetClickEvent(kToScene4);
    }
}

// --- Update ---

void cScene3::Update()
{
    m_effectsClock.Update();
    const float t = m_effectsClock.GetElapsed();

    const float m = 0.6f + 0.4f * (Component(kMain, 27) ? Component(kMain, 27)->GetAlpha() : 0.0f);
    const float u = t / 0.16f;
    const float v = u + 1.0471976f;
    if (iGUIComponent* ray = Component(kMain, 39))
        ray->SetAlpha(m * (1.0f - (std::sin(u) * std::sin(u / 1.5f) + 1.0f) / 2.0f));
    if (iGUIComponent* ray = Component(kMain, 38))
        ray->SetAlpha(m * (1.0f - (std::sin(v) * std::sin(v / 1.5f) + 1.0f) / 2.0f));
    const float a = t / 0.1f;
    if (iGUIComponent* steam = Component(kMain, 25))
        steam->SetAlpha(0.95f + 0.05f * (std::sin(a) * std::sin(a / 1.8f) + 1.0f) / 2.0f);

    static const float leafPeriod[6] = {2.2f, 1.6f, 1.9f, 2.7f, 1.5f, 1.65f};
    static const float leafAngle[6] = {0.8f, 0.6f, 0.7f, 1.2f, 1.1f, 1.3f};
    for (int k = 0; k < 6; ++k)
        if (iGUIComponent* leaf = Component(kMain, 12 + k))
            leaf->SetRotationAboutPivot(degToRad(std::cos(t / leafPeriod[k] + k) * leafAngle[k]), m_leafPivots[k]);

    static const float fernPeriod[5] = {2.7f, 2.9f, 3.2f, 2.3f, 2.7f};
    static const float fernPhase[5] = {0.0f, 0.1f, 0.0f, 0.21f, 0.11f};
    static const float fernAmp[5] = {0.009f, 0.007f, 0.014f, 0.007f, 0.019f};
    for (int k = 0; k < 5; ++k)
        if (iGUIComponent* fern = Component(kMain, 41 + k)) {
            const float s = std::sin(2.0f * kPi * t / fernPeriod[k] + fernPhase[k]) * fernAmp[k];
            fern->SetCornerUV(1, {s, 0.0f});
            fern->SetCornerUV(3, {1.0f + s, 0.0f});
        }

    UpdateMotes(t);
    cGUIManager* gui = cGUIManager::Instance();
    if (gui && gui->IsGroupActive(GetGroupId(kBellView)))
        UpdateBellWater(t);
    if (m_ambience->ripple1.GetMesh())
        m_ambience->ripple1.UpdateLongWave();
    if (m_ambience->ripple2.GetMesh())
        m_ambience->ripple2.UpdateLongWave();
}

void cScene3::UpdateMotes(float t)
{
    const float lift = MoteLift();
    iGUIComponent** glow = m_ambience->glow;
    for (int i = 0; i < kMotes; ++i) {
        cWindow* mote = m_ambience->motes[i].GetWindow(0);
        if (!glow[i] || !mote)
            continue;
        if (i == 0) {
            // Both periods are infinite for the first mote: its glow sits still and all but dark.
            glow[i]->SetCentre(mote->GetCentre());
            glow[i]->SetAlpha(std::pow(0.5f, 17.0f));
            continue;
        }
        const float p1 = 0.5f + 0.45f / i;
        const float p2 = 3.0f + 0.9f / i;
        const float phase = i * 0.13962634f;
        const Vec2 c = mote->GetCentre();
        glow[i]->SetCentre({c.x, c.y + std::sin(2.0f * kPi * t / p1 + phase) * lift});
        glow[i]->SetAlpha(std::pow((std::sin(2.0f * kPi * t / p2 + phase) + 1.0f) / 2.0f, 17.0f));
    }
}

void cScene3::UpdateBellWater(float t)
{
    struct sWave {
        float speed, depth;
    };
    static const sWave waves[3] = {{9.5f, 0.02f}, {7.5f, 0.002f}, {7.5f, -0.002f}};
    for (int g = 0; g < 3; ++g) {
        cMesh* mesh = m_ambience->bellGrids[g].GetMesh();
        if (!mesh)
            continue;
        for (int r = 0; r < cMeshGrid16::kSize; ++r)
            for (int c = 0; c < cMeshGrid16::kSize; ++c) {
                const plat::Vec3& rest = m_ambience->bellGrids[g].GetVertex(r, c);
                const float z = (std::sin(1.23f * c + waves[g].speed * t - r / 2.5f) + 1.0f) * waves[g].depth;
                mesh->SetVertex(r, c, rest.x, rest.y, z);
            }
    }
}


// --- Events ---

void cScene3::OnSharedEvent(int eventId, void* data, int)
{
    switch (eventId) {
    case EVT_ZOOM_CLOSE:
        cSoundEngine::Instance().StopSfx(109, 0.0f);
        break;
    case kCollectibleRemover:
        PostCollectibleFound(data ? static_cast<iGUIComponent*>(data) : Component(kMain, kRustRemover),
                             FindTexture(L"data/Scene3/zodod_0_full.png"), 4);
        break;
    case kCollectibleFigure:
        CompleteTutorialOnTheFigure();
        PostCollectibleFound(Component(kMain, 500027), nullptr, 12);
        break;
    default:
        break;
    }
}

bool cScene3::OnItemUsed(int target, int item)
{
    if (target == kSlabClick && item == kSpear)
        UseOnSlab();
    else if (target == kSpikesUse && item == kRustRemover)
        UseOnSpikes();
    else
        return false;
    return true;
}

void cScene3::OnStep(int k, void*, int param)
{
    switch (k) {
    case kRaysIn:
        LightStep(param, true);
        break;
    case kRaysOut:
        LightStep(param, false);
        break;
    case kSlabClick:
        ShowComment(L"need_spear");
        break;
    case kSlabPlay:
        OpenSlab();
        break;
    case kFoam: {
        iGUIComponent* foam = Component(kMain, 2059);
        Fade(foam, 0.0f, 0.5f, 1.0f);
        if (cGUITransform* t = foam ? foam->GetTransform() : nullptr)
            t->Move(*foam->GetPosition(), pixelToWorld(-294, 519), 5.0f, 0, 100, false, 0.0f);
        PostStep(kFoamGone, 4.0f);
        Enable(kMain, 2, true);
        Sparkle(Component(kMain, 2), kPoolSparkle);
        PostStep(kFishLeap, randomFloat(3.0f, 4.0f), randomInt(0, 2));
        break;
    }
    case kFoamGone:
        Fade(Component(kMain, 2059), -1.0f, 0.0f, 1.0f);
        break;
    case kFishLeap:
        FishLeap(param);
        break;
    case kFishLand:
        FishLand(param);
        break;
    case kBellPool:
        OpenCloseUp(kBellView);
        cSoundEngine::Instance().StopSfx(109, 0.0f);
        cSoundEngine::Instance().PlaySfx(109, 1.0f, 0.0f, 0.0f, 0, true);
        break;
    case kSpikesNiche:
        OpenCloseUp(kSpikesView);
        break;
    case kBellTake:
        TakeBell();
        break;
    case kTorchTake:
        TakePickUp(kTorch, param);
        ClearMapInterest(2);
        Enable(kMain, kTorch, false);
        break;
    case kPassage:
        ClickPassage();
        break;
    case kOpening:
        SetBit(kBitOpeningStarted);
        cNPCDialogs::Instance().Play(5000);
        PostDialogAvatar(L"av_046", 5000);
        break;
    case kSpikesUse:
        ShowComment(L"need_rust_remover");
        break;
    case kRustFade:
        Fade(FindComponent(kSpikesView, 3070), 1.0f, 0.0f, 1.2f);
        PostStep(kSpikesShine, 0.7f);
        break;
    case kSpikesShine:
        Fade(FindComponent(kSpikesView, 3072), 0.0f, 0.5f, 0.7f, 113);
        break;
    case kSpikesTake:
        TakePickUp(kSpikes, param);
        ClearMapInterest(1);
        Enable(kMain, 3, false);
        PostEvent(EVT_ZOOM_CLOSE, 1.0f);
        break;
    default:
        break;
    }
}

void cScene3::LightStep(int i, bool raysIn)
{
    if (i < 0 || i >= 5)
        return;
    const sLight& light = kLights[i];
    // Once the passage is open the slab ray stays dark, and the cycle ends with it.
    if (light.window == 40 && GetBit(kBitPassageOpen))
        return;
    const bool fadeIn = light.fadesInFirst == raysIn;
    Fade(Component(kMain, light.window), fadeIn ? 0.0f : 1.0f, fadeIn ? 1.0f : 0.0f, 1.4f, 113);
    const int step = raysIn ? kRaysIn : kRaysOut;
    if (i + 1 < 5)
        PostStep(step, 0.6f, i + 1);
    else if (raysIn)
        PostStep(kRaysOut, randomFloat(2.0f, 5.0f), 0);
    else
        PostStep(kRaysIn, randomFloat(1.0f, 3.0f), 0);
}

void cScene3::FishLeap(int a)
{
    a = a == 1 ? 1 : 0;
    RestartSound(151);
    cAnimatedWindowUV2* fish = Component(kMain, 2055 + a) ? Component(kMain, 2055 + a)->AsAnimatedWindowUV2() : nullptr;
    if (!fish)
        return;
    const int x = randomInt(0, 20) - 183;
    const int y = randomInt(0, 10) + 20;
    fish->SetPosition(pixelToWorld(x, y));
    Fade(fish, 0.0f, 1.0f, 0.1f);
    fish->Play();
    PostStep(kFishLand, 0.95f * fish->GetDuration(), a);
}

void cScene3::FishLand(int a)
{
    a = a == 1 ? 1 : 0;
    Fade(Component(kMain, 2055 + a), 1.0f, 0.0f, 0.1f);
    if (!IsItemFound(kBell))
        PostStep(kFishLeap, randomFloat(3.0f, 8.0f), 1 - a);
}

void cScene3::UseOnSpikes()
{
    RestartSound(152);
    ConsumeHeldItem();
    SetBit(kBitRustRemoved);
    PostStep(kRustFade, 0.2f);
    ArmSpikes();
}

void cScene3::UseOnSlab()
{
    MarkRevealed(4);
    SetBit(kBitPassageOpen);
    ClearMapInterest(0);
    ConsumeHeldItem();
    PostStep(kSlabPlay, 0.3f);
    Enable(kMain, 4, false);
    OpenPassageHotlink();
    RestartSound(110);
}

void cScene3::OpenSlab()
{
    cAnimatedWindowUV2* slab = Component(kMain, 2057) ? Component(kMain, 2057)->AsAnimatedWindowUV2() : nullptr;
    const float duration = slab ? slab->GetDuration() : 2.0f;
    if (slab)
        slab->Play();
    Fade(Component(kMain, 40), -1.0f, 0.0f, 0.8f * duration);
    PostStep(kFoam, 0.3f * duration);
}

void cScene3::TakeBell()
{
    iGUIComponent* bell = Component(kBellView, kBell);
    TakePickUp(kBell, bell ? bell->GetEventTag() : -1);
    ClearMapInterest(3);
    if (bell)
        bell->SetEnabled(false);
    Enable(kMain, 2, false);
    CancelStep(kFishLeap);
    PostEvent(EVT_ZOOM_CLOSE, 1.0f);
}

void cScene3::ClickPassage()
{
    if (GetBit(kBitPassageTextNext)) {
        ShowComment(L"cant_wade");
        SetBit(kBitPassageTextNext, false);
        return;
    }
    cNPCDialogs::Instance().Play(5001);
    PostDialogAvatar(L"av_048", 5001);
    SetBit(kBitPassageTextNext);
}

void cScene3::SetHintTable()
{
    auto found = [this](int item) { return IsItemFound(item); };
    auto canClean = [=] { return !found(kSpikes) && found(kRustRemover); };
    auto allGems = [=] {
        for (int gem = 500002; gem <= 500005; ++gem)
            if (!found(gem))
                return false;
        return true;
    };
    using R = sHintReply;
    SetHints({
        {kMain, [=] { return !found(kTorch); }, R::Pixel(180, 591)},
        // With the four gems in the bag the lock niche is pointed at, and the arrow stays.
        {kMain, [=] { return !cScene53::IsLockContentTaken() && allGems(); }, R::Keep(0.6713f, 0.2007f)},
        {kMain, [=, this] { return !GetBit(kBitPassageOpen) && found(kSpear); }, R::World(-0.2428f, -0.1481f)},
        {kMain, [this] { return !GetBit(kBitBellTaken) && GetBit(kBitPassageOpen); },
         R::World(kPoolSparkle.x, kPoolSparkle.y)},
        {kMain, canClean, R::Pixel(691, 266)},
        {kBellView, [this] { return !GetBit(kBitBellTaken); }, R::World(0.0759f, -0.0113f)},
        {kSpikesView, canClean, R::Pixel(522, 413)},
    });
}


void cScene3::CompleteTutorialOnTheFigure()
{
    cTutorialController& tutorial = Tutorial();
    if (!cTutorialController::IsPanelShown() || !cTutorialController::GetTutBit(cTutorialController::kOnBit) ||
        cTutorialController::GetTutBit(kTutorialDoneBit))
        return;
    tutorial.Complete(0);
    cGUIManager* gui = cGUIManager::Instance();
    if (cGUIMenu* panel = gui ? gui->FindGroup(kHudPanelGroup) : nullptr)
        panel->SetEnabled(true);
}
