#include "game/scenes/scene07/cScene7.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/sceneBuilderUtils.h"

namespace {

constexpr int kLocation = 0;
constexpr int kBagCloseUp = 1;
constexpr int kPoolCloseUp = 2;
constexpr int kAmbientEvent = 108075;

constexpr int kSpores = 500044;
constexpr int kNet = 500047;
constexpr int kMagnet = 500043;
constexpr int kMazeStone = 500060;
constexpr int kBigCrystal = 500109;
constexpr int kLittleCrystal = 500110;
constexpr int kHook = 500045;
constexpr int kPitcher = 500006;
constexpr int kShrinkWater = 500073;

constexpr int kPoolAmbience = 326;

int g_livePlayers = 0;

// Counts the visit's players, so a test sees that every one made is freed again.
std::unique_ptr<cSequencePlayer> NewPlayer(bool loop, int repeat)
{
    ++g_livePlayers;
    return std::unique_ptr<cSequencePlayer>(new cSequencePlayer(loop, repeat));
}

void FreePlayer(std::unique_ptr<cSequencePlayer>& player)
{
    if (player) {
        --g_livePlayers;
        player.reset();
    }
}

cGUITransform* TransformOf(iGUIComponent* w)
{
    return w ? w->GetTransform() : nullptr;
}

void Fade(iGUIComponent* w, float from, float to, float seconds)
{
    if (cGUITransform* t = TransformOf(w))
        t->Fade(from, to, seconds, -1, 0, 0.0f, false);
}

sHotlinkDesc Hotlink(int id, float x, float y, float width, float height, int cursor)
{
    sHotlinkDesc d;
    d.id = id;
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    d.cursorEvent = cursor;
    return d;
}

// Hit quad x a .. b, y c .. d: the points (a, d), (a, c), (b, c), (b, d).
void SetHitBox(iGUIComponent* w, float a, float b, float c, float d)
{
    if (w)
        w->SetHitQuad({a, d}, {a, c}, {b, c}, {b, d}, true);
}

} // namespace

int cScene7::LivePlayerCount()
{
    return g_livePlayers;
}

cScene7::cScene7() : cHandBuiltScene(7, L"data/scene7/")
{
    for (cSparkleInfo* s : {&m_poolSparkle, &m_hookSparkle, &m_magnetSparkle, &m_poolZoomSparkle, &m_bagZoomSparkle,
                            &m_bagSparkle, &m_mazeStoneSparkle, &m_bigCrystalSparkle, &m_littleCrystalSparkle})
        *s = {1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};
    CancelOnRelease(kAmbientEvent);
    SetFootstepSurface(6);
}

cScene7::~cScene7()
{
    FreePlayer(m_shine);
    FreePlayer(m_waveA);
    FreePlayer(m_waveB);
    FreePlayer(m_snail);
}

// --- Init ---

void cScene7::Init()
{
    for (int id = 319; id <= 327; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    if (!GetBit(9))
        LoadSceneSound(L"melody14.ogg", kTheme);
    for (const wchar_t* flight : {L"data/Inventory/pitcher_shrink_water_big.png", L"data/Inventory/magnet_big.png",
                                  L"data/Inventory/hook_big.png"})
        GetTextures().Load(flight, plat::PixelFormat::A8R8G8B8, nullptr);
    LoadSceneTexts();
    m_textToggle = false;

    BuildLocation();
    BuildBagCloseUp();
    if (cHotlink* h = m_location->AddHotlink(Hotlink(301, 0.140579f, 0.090963f, 0.35f, 0.3f, EVT_CURSOR_ZOOM))) {
        m_location->StartSparkleAt(&m_poolZoomSparkle, 0.325511f, -0.099984f, 301);
        h->SetClickEvent(GetPrivateEvent(kOpenPool));
        h->SetEventTag(kItemTargetTag);
        h->SetEnabled(false);
    }
    BuildPoolCloseUp();
    AddLocationHotlinks();
}

void cScene7::BuildLocation()
{
    AddSceneGroup(kLocation);
    cSceneBuilder* b = m_location = MakeBuilder(kLocation, 100, 0);

    b->AddImage(L"back1.jpg", pixelToWorld(-128, 0));
    b->AddImage(L"back2.jpg", pixelToWorld(896, 0));
    b->AddImage(L"branch.png", pixelToWorld(534, 219))->SetFilter(2);
    const int eyes[4][2] = {{890, 263}, {269, 19}, {430, 261}, {617, 87}};
    for (int i = 0; i < 4; ++i)
        b->AddImage((L"eyes" + std::to_wstring(i + 1) + L".png").c_str(), pixelToWorld(eyes[i][0], eyes[i][1]));
    b->SkipIds(113 - b->GetNextId());
    b->SkipIds(171 - b->GetNextId());
    b->AddImage(L"sec_back1.png", pixelToWorld(-128, 0));
    b->AddImage(L"sec_back2.png", pixelToWorld(896, 256));
    b->SkipIds(1);
    b->AddImage(L"closed_bag.png", pixelToWorld(72, 463));
    b->AddImage(L"opened_bag.png", pixelToWorld(64, 471))->SetVisible(false);
    cWindow* hook = b->AddImage(L"hook.png", pixelToWorld(97, 471));
    hook->SetVisible(false);
    hook->SetEnabled(false);
    b->AddImage(L"hook_mask.png", pixelToWorld(80, 473))->SetVisible(false);
    b->SkipIds(1);

    sSparklingPickUpDesc magnet;
    magnet.itemId = kMagnet;
    magnet.file = L"magnet_scene.png";
    magnet.sparkle = &m_magnetSparkle;
    magnet.position = pixelToWorld(792, 548);
    magnet.clickEvent = GetPrivateEvent(kMagnetClick);
    if (cWindow* w = b->AddSparklingPickUp(magnet)) {
        w->SetEnabled(false);
        w->SetHitRect({0.4203f, -0.212748f, 0.563662f, -0.333099f}, false);
        w->SetHoverEvent(EVT_CURSOR_GEARS);
        w->SetDragOverEvent(EVT_CURSOR_GEARS);
        w->SetEventTag(kItemTargetTag);
    }
    b->SkipIds(197 - b->GetNextId());

    GetTextures().Load(L"data/Inventory/maze_stone_part_3_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    sSparklingPickUpDesc stone;
    stone.itemId = kMazeStone;
    stone.file = L"lab_part_3_inv.png";
    stone.sparkle = &m_mazeStoneSparkle;
    stone.position = pixelToWorld(252, 509);
    stone.clickEvent = EVT_COLLECT_ITEM;
    if (cWindow* w = b->AddSparklingPickUp(stone)) {
        SetHitBox(w, -0.3796f, -0.2143f, -0.3015f, -0.1481f);
        w->SetEnabled(false);
    }
    b->SkipIds(205 - b->GetNextId());

    b->AddImage(L"zodod_1_h.png", pixelToWorld(948, 400))->SetFilter(2);
    cWindow* figure1 = b->AddImage(L"zodod_1_f.png", pixelToWorld(948, 400));
    figure1->SetVisible(false);
    figure1->SetEnabled(false);
    figure1->SetPressEvent(GetPrivateEvent(kFigure1));
    SetHitBox(figure1, 0.6443f, 0.7119f, -0.106f, -0.02932f);
    figure1->SetFilter(2);
    b->AddImage(L"zodod_2_h.png", pixelToWorld(121, 221))->SetFilter(2);
    cWindow* figure2 = b->AddImage(L"zodod_2_f.png", pixelToWorld(121, 213));
    figure2->SetVisible(false);
    figure2->SetEnabled(false);
    figure2->SetPressEvent(GetPrivateEvent(kFigure2));
    SetHitBox(figure2, -0.5976f, -0.527f, 0.1902f, 0.2533f);
    figure2->SetFilter(2);

    if (cHotlink* h = b->AddHotlink(Hotlink(4100, 0.0f, 0.0f, 0.0f, 0.0f, EVT_CURSOR_ZOOM_FLIP))) {
        h->SetClickEvent(GetPrivateEvent(kForestClick));
        SetHitBox(h, -0.504f, 0.96f, 0.1601f, 0.5646f);
        h->SetEnabled(false);
    }
    if (cHotlink* h = b->AddHotlink(Hotlink(300, -0.689362f, -0.081942f, 0.25f, 0.23f, EVT_CURSOR_ZOOM))) {
        b->StartSparkle(&m_bagZoomSparkle, 300);
        h->SetClickEvent(GetPrivateEvent(kOpenBag));
        h->SetEventTag(kItemTargetTag);
        h->SetEnabled(false);
    }
}

void cScene7::BuildBagCloseUp()
{
    cSceneBuilder* b = m_bag = MakeBuilder(kBagCloseUp, 200, 0);
    AddSceneGroup(kBagCloseUp);
    b->AddImageCentred(L"bag_zoomer_back.jpg", pixelToWorld(502, 330));
    if (cHotlink* h = b->AddHotlink(Hotlink(610, -0.214251f, 0.465338f, 0.35f, 0.35f, EVT_CURSOR_HAND))) {
        h->SetClickEvent(GetPrivateEvent(kBagClick));
        b->StartSparkleAt(&m_bagSparkle, -0.0343f, 0.318f, 610);
    }
    b->AddImageCentred(L"z_bag_opened.png", {-0.089459f, 0.23079f})->SetVisible(false);
    sSparklingPickUpAtPointDesc hook;
    hook.itemId = kHook;
    hook.file = L"z_hook.png";
    hook.sparkle = &m_hookSparkle;
    hook.sparkleX = -0.096977f;
    hook.sparkleY = 0.361596f;
    hook.position = {-0.065403f, 0.378134f};
    hook.clickEvent = GetPrivateEvent(kHookClick);
    if (cWindow* w = b->AddSparklingPickUpCentredWithPoint(hook)) {
        w->SetVisible(false);
        w->SetEnabled(false);
    }
    b->SkipIds(202 - b->GetNextId());
    b->AddImageCentred(L"z_hook_mask.png", {-0.0398f, 0.3601f})->SetVisible(false);
    b->PostPopupWindow(520, 520, 2000, 502, 330, EVT_ZOOM_CLOSE);
}

void cScene7::BuildPoolCloseUp()
{
    cSceneBuilder* b = m_pool = MakeBuilder(kPoolCloseUp, 600, 0);
    AddSceneGroup(kPoolCloseUp);
    b->AddImage(L"z_pool_back.png", pixelToWorld(-9, 17));
    b->SkipIds(2);
    b->AddImage(L"z_pool_back_rocks.png", pixelToWorld(-9, 75));
    b->SkipIds(2);
    cWindow* waveA = b->AddImage(L"z_pool_waves.png", {-0.3811f, 0.1406f});
    waveA->SetAlpha(0.35f);
    b->AddImage(L"z_pool_waves.png", {-0.3811f, 0.1406f})->SetAlpha(0.0f);
    b->SkipIds(1);
    b->AddImageSized(L"z_pool_cascade.png", {-0.05337f, 0.306f}, 64, 150)->SetAlpha(0.7f);
    b->AddImage(L"z_pool_cascade_upper_mask.png", {-0.08645f, 0.3225f})->SetFilter(2);
    b->AddImage(L"z_pool_cascade_upper_mask.png", {-0.08645f, 0.3225f})->SetAlpha(0.0f);
    b->AddImage(L"z_pool_cascade_shine.png", pixelToWorld(452, 168))->SetAlpha(0.6f);
    b->SkipIds(1);
    b->AddImage(L"z_pool_rocks.png", pixelToWorld(-9, 159));
    b->AddImage(L"z_pool_snail.png", pixelToWorld(323, 442))->SetFilter(2);
    b->AddImage(L"z_pool_snail_shell.png", {-0.2533f, -0.0955f})->SetFilter(2);
    b->AddImage(L"z_pool_leaf3_sh.png", {-0.2759f, 0.4533f})->SetFilter(2);
    b->AddImage(L"z_pool_leaf2_sh.png", {-0.3947f, 0.3405f})->SetFilter(2);
    b->AddImageCentred(L"z_pool_leaf3.png", {-0.1902f, 0.3736f})->SetFilter(2);
    b->AddImage(L"z_pool_leaf2.png", {-0.3947f, 0.3511f})->SetFilter(2);
    b->AddImageCentred(L"z_pool_leaf1_sh.png", {-0.2969f, 0.3781f})->SetFilter(2);
    b->AddImageCentred(L"z_pool_leaf1.png", {-0.3f, 0.3977f})->SetFilter(2);
    b->AddImage(L"z_spring_sign.png", {-0.3841f, 0.4548f});
    b->PostPopupWindow(520, 600, 2000, 502, 330, EVT_ZOOM_CLOSE);

    if (cHotlink* h = b->AddHotlink(Hotlink(710, -0.312f, 0.1135f, 0.45f, 0.27f, EVT_CURSOR_GEARS))) {
        h->SetClickEvent(GetPrivateEvent(kPoolClick));
        h->SetEventTag(kItemTargetTag);
        b->StartSparkleAt(&m_poolSparkle, -0.0654f, -0.0158f, 710);
    }
    if (cHotlink* h = b->AddHotlink(Hotlink(900, 0.0f, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM))) {
        h->SetHitQuad({-0.33f, 0.4533f}, {-0.3902f, 0.2594f}, {-0.04285f, 0.1737f}, {-0.0007518f, 0.3405f}, true);
        h->SetClickEvent(GetPrivateEvent(kSignClick));
    }
    if (cHotlink* h = b->AddHotlink(Hotlink(kShrinkWater, 0.0f, 0.0f, 0.0f, 0.0f, -1))) {
        h->SetEnabled(false);
        h->SetVisible(false);
    }
}

void cScene7::AddLocationHotlinks()
{
    cSceneBuilder* b = m_location;
    if (cHotlink* h = b->AddHotlink(Hotlink(600, -0.957f, 0.5706f, 1.91f, 0.9f, EVT_CURSOR_GEARS))) {
        h->SetClickEvent(GetPrivateEvent(kSteamClick));
        h->SetEventTag(kItemTargetTag);
    }
    GetTextures().Load(L"data/Inventory/chess_crystal_2_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    GetTextures().Load(L"data/Inventory/chess_crystal_3_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    if (cHotlink* h = b->AddHotlink(Hotlink(kBigCrystal, 0.0f, 0.0f, 0.1f, 0.1f, EVT_CURSOR_HAND))) {
        h->SetClickEvent(GetPrivateEvent(cScene7::kBigCrystal));
        SetHitBox(h, -0.336f, -0.1466f, -0.07142f, 0.1391f);
        b->StartSparkleAt(&m_bigCrystalSparkle, -0.2368f, 0.0293f, kBigCrystal);
        h->SetEnabled(false);
    }
    if (cHotlink* h = b->AddHotlink(Hotlink(kLittleCrystal, 0.0f, 0.0f, 0.1f, 0.1f, EVT_CURSOR_HAND))) {
        h->SetClickEvent(GetPrivateEvent(cScene7::kLittleCrystal));
        h->SetHitQuad({-0.6352f, 0.1391f}, {-0.6352f, -0.01278f}, {-0.515f, -0.01278f}, {-0.515f, 0.1406f}, true);
        b->StartSparkleAt(&m_littleCrystalSparkle, -0.5751f, 0.0684f, kLittleCrystal);
        h->SetEnabled(false);
    }
}

// --- Start ---

void cScene7::Start()
{
    if (!GetBit(9)) {
        SetBit(9);
        cSoundEngine::Instance().PlaySceneMusic(kTheme, 1.0f, 0.5f, 0.0f, 0, false);
        cSoundEngine::Instance().AddMusicVolumeModifier(0.0f, 1);
    }
    cEventQueue::Instance().Post(kAmbientEvent, nullptr, 0, randomFloat(0.0f, 20.0f));

    PlaySceneSoundSet(105039);
    ShowSceneGroup(kLocation);
    PostBackTarget(GotoSceneEvent(6));
    PostSceneStateChanged();
    PostNormalMode();

    if (GetBit(0)) {
        ApplySteamCleared();
    } else {
        cSoundEngine::Instance().StopSfx(319, 0.0f);
        cSoundEngine::Instance().PlaySfx(319, 1.0f, 0.0f, 0.0f, 0, true);
        for (cSparkleInfo* s : {&m_magnetSparkle, &m_poolZoomSparkle, &m_bagZoomSparkle}) {
            s->associationType = 0;
            cEventQueue::Instance().PostDeferred(EVT_SHOW_SPARKLE, s, -1);
        }
    }
    if (GetBit(1))
        ShowOpenedBag(true);
    if (GetBit(2))
        ApplyHookTaken();
    if (GetBit(3))
        SetEnabled(kLocation, 301, false);

    m_textToggle = false;
    StartPoolPlayers();

    for (int crystal : {kLittleCrystal, kBigCrystal})
        if (IsItemFound(crystal))
            SetEnabled(kLocation, crystal, false);
    if (IsItemFound(kMazeStone)) {
        SetEnabled(kLocation, kMazeStone, false);
        SetVisible(kLocation, kMazeStone, false);
    }
    if (GetBit(10)) {
        SetVisible(kLocation, 205, false);
        SetVisible(kLocation, 206, false);
        SetEnabled(kLocation, 206, false);
    }
    if (GetBit(11)) {
        SetVisible(kLocation, 207, false);
        SetVisible(kLocation, 208, false);
        SetEnabled(kLocation, 208, false);
    }
}

// Every Start makes the pool's players anew: the previous visit's were freed by Release.
void cScene7::StartPoolPlayers()
{
    for (auto* player : {&m_shine, &m_waveA, &m_waveB, &m_snail}) {
        DisownSequencePlayer(player->get());
        FreePlayer(*player);
    }
    m_waveA = NewPlayer(true, -1);
    m_waveB = NewPlayer(true, -1);
    for (auto* pair : {&m_waveA, &m_waveB}) {
        const int window = pair == &m_waveA ? 606 : 607;
        (*pair)->AddStep({[this](int, int w) { return WaveGrow(w); }, 0, window});
        (*pair)->AddStep({[this](int, int w) { return WaveFade(w); }, 0, window});
        (*pair)->AddStep({[](int, int) { return 0.0f; }, 0, 0});
        OwnSequencePlayer(pair->get());
    }
    m_shine = NewPlayer(true, -1);
    m_shine->AddStep({[this](int, int) { return ShineUp(); }, 0, 612});
    m_shine->AddStep({[this](int, int) { return ShineDown(); }, 0, 612});
    OwnSequencePlayer(m_shine.get());
    m_snail = NewPlayer(true, 8);
    m_snail->AddStep({[this](int, int) { return SnailStretch(); }, 0, 615});
    m_snail->AddStep({[this](int, int) { return SnailContract(); }, 0, 615});
    OwnSequencePlayer(m_snail.get());

    m_waveA->Advance(0.0f);
    m_waveB->Advance(1.5f);
    m_shine->Advance(0.0f);
}

float cScene7::WaveGrow(int windowId)
{
    iGUIComponent* w = FindComponent(kPoolCloseUp, windowId);
    if (!w)
        return 1.5f;
    w->SetSize(pixelSizeToWorld(512, 64));
    w->SetPosition({-0.3811f, 0.1406f});
    if (cGUITransform* t = TransformOf(w)) {
        t->Fade(-1.0f, 0.4f, 1.5f, -1, 0, 0.0f, false);
        t->Scale({1.0f, 1.0f}, {1.5f, 1.3f}, 3.0f, -1, 0, 0.0f);
    }
    return 1.5f;
}

float cScene7::WaveFade(int windowId)
{
    Fade(FindComponent(kPoolCloseUp, windowId), -1.0f, 0.0f, 1.5f);
    return 1.5f;
}

float cScene7::ShineUp()
{
    Fade(FindComponent(kPoolCloseUp, 612), -1.0f, 1.0f, 0.1f);
    return 0.1f;
}

float cScene7::ShineDown()
{
    Fade(FindComponent(kPoolCloseUp, 612), -1.0f, 0.6f, 0.1f);
    return 0.1f;
}

float cScene7::SnailStretch()
{
    const Vec2 d = pixelSizeToWorld(128, 0) * (0.05f * 0.5f);
    iGUIComponent* snail = FindComponent(kPoolCloseUp, 615);
    if (cGUITransform* t = TransformOf(snail)) {
        t->Scale({1.0f, 1.0f}, {1.1f, 1.0f}, 1.7f, -1, 0, 0.0f);
        const Vec2 c = snail->GetCentre();
        t->Move(c, c + d, 1.7f, -1, 0, true, 0.0f);
    }
    iGUIComponent* shell = FindComponent(kPoolCloseUp, 616);
    if (cGUITransform* t = TransformOf(shell)) {
        const Vec2 c = shell->GetCentre();
        t->Move(c, c + d, 1.7f, -1, 0, true, 0.0f);
    }
    return 1.7f;
}

float cScene7::SnailContract()
{
    const Vec2 d = pixelSizeToWorld(128, 0) * (0.05f * 0.5f);
    iGUIComponent* snail = FindComponent(kPoolCloseUp, 615);
    if (cGUITransform* t = TransformOf(snail)) {
        t->Scale({1.0f, 1.0f}, {1.0f / 1.1f, 1.0f}, 1.7f, -1, 0, 0.0f);
        const Vec2 c = snail->GetCentre();
        t->Move(c, c + d, 1.7f, -1, 0, true, 0.0f);
    }
    iGUIComponent* shell = FindComponent(kPoolCloseUp, 616);
    if (cGUITransform* t = TransformOf(shell)) {
        const Vec2 c = shell->GetCentre();
        t->Move(c, c + d, 1.7f, -1, 0, true, 0.0f);
    }
    return 1.7f;
}

// --- Update, Release ---

void cScene7::Update() {}

void cScene7::Release()
{
    cEventQueue::Instance().CancelPendingInRange(GetPrivateEvent(0), GetPrivateEvent(39));
    cSoundEngine::Instance().UnloadSound(kTheme);
    cHandBuiltScene::Release();
    // Start makes them anew, so each visit frees its own.
    for (auto* player : {&m_shine, &m_waveA, &m_waveB, &m_snail}) {
        DisownSequencePlayer(player->get());
        FreePlayer(*player);
    }
    m_location = m_bag = m_pool = nullptr;
}

// --- Task logic ---

void cScene7::SetEnabled(int k, int id, bool on)
{
    if (iGUIComponent* c = FindComponent(k, id))
        c->SetEnabled(on);
}

void cScene7::SetVisible(int k, int id, bool on)
{
    if (iGUIComponent* c = FindComponent(k, id))
        c->SetVisible(on);
}

void cScene7::ShowSparkle(cSparkleInfo& record)
{
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &record, -1);
}

void cScene7::ApplySteamCleared()
{
    SetEnabled(kLocation, 4100, true);
    SetEnabled(kLocation, 600, false);
    const std::pair<int, cSparkleInfo*> windows[] = {
        {300, &m_bagZoomSparkle},   {301, &m_poolZoomSparkle},        {kMagnet, &m_magnetSparkle},
        {kBigCrystal, &m_bigCrystalSparkle}, {kMazeStone, &m_mazeStoneSparkle}, {kLittleCrystal, &m_littleCrystalSparkle}};
    for (const auto& [id, sparkle] : windows) {
        SetEnabled(kLocation, id, true);
        ShowSparkle(*sparkle);
    }
    SetEnabled(kLocation, 206, true);
    SetEnabled(kLocation, 208, true);
}

void cScene7::ShowOpenedBag(bool immediately)
{
    SetEnabled(kBagCloseUp, 610, false);
    for (int id : {175, 176, 177})
        SetVisible(kLocation, id, true);
    for (int id : {201, kHook, 202}) {
        iGUIComponent* w = FindComponent(kBagCloseUp, id);
        if (!w)
            continue;
        if (!immediately) {
            w->SetAlpha(0.0f);
            Fade(w, 0.0f, 1.0f, 0.15f);
        }
        w->SetVisible(true);
    }
    PostStep(kHookTakeable, immediately ? 0.0f : 0.15f);
}

void cScene7::ApplyHookTaken()
{
    ClearMapInterest(1);
    if (IsViewOpen(kBagCloseUp))
        CloseCloseUp();
    SetVisible(kLocation, 176, false);
    SetVisible(kLocation, 177, false);
    SetEnabled(kLocation, 300, false);
    SetVisible(kLocation, 300, false);
}

void cScene7::TakeShrinkWater()
{
    ClearMapInterest(0);
    CloseCloseUp();
    CollectItem(FindComponent(kPoolCloseUp, kShrinkWater));
    SetEnabled(kLocation, 301, false);
    SetVisible(kLocation, 301, false);
}

void cScene7::AnswerHintRequest()
{
    if (IsViewOpen(kLocation) && GetBit(0)) {
        if (!IsItemFound(kBigCrystal))
            return AnswerHint(-0.2398f, 0.0323f);
        if (!IsItemFound(kLittleCrystal))
            return AnswerHint(-0.5766f, 0.0759f);
        if (!IsItemFound(kMazeStone))
            return AnswerHint(-0.303f, -0.2233f);
        if (!IsItemFound(kMagnet) && IsItemFound(kNet))
            return AnswerHint(0.50142f, -0.28792f);
        if (!IsItemFound(kHook))
            return AnswerHintKeep(-0.5721f, -0.1797f);
        if (IsItemFound(kPitcher) && !IsItemFound(kShrinkWater))
            return AnswerHintKeep(0.3225f, -0.0849f);
    }
    if (IsViewOpen(kLocation) && IsItemFound(kSpores) && !IsItemUsed(kSpores)) {
        AnswerHint(0.2458f, -0.1552f);
        ShowComment(L"hint3");
        return;
    }
    if (IsViewOpen(kBagCloseUp) && !IsItemFound(kHook))
        return GetBit(1) ? AnswerHint(-0.0248f, 0.3781f) : AnswerHint(-0.0308f, 0.3345f);
    if (IsViewOpen(kPoolCloseUp) && IsItemFound(kPitcher) && !IsItemFound(kShrinkWater))
        return AnswerHint(-0.094f, 0.0053f);
    AnswerNoHint();
}

void cScene7::OnEvent(int eventId, void* data, int param)
{
    if (HandleSequenceStep(eventId, data, param))
        return;
    cSoundEngine* sound = &cSoundEngine::Instance();
    auto* window = static_cast<iGUIComponent*>(data);
    switch (eventId) {
    case EVT_SCENE_SOUND_STOPPED:
        if (param == kTheme && sound)
            sound->FadeMusicVolumeModifier(0.0f, 1.0f, 1.0f, 1);
        return;
    case EVT_ZOOM_CLOSE:
        if (sound && sound->IsSfxPlaying(kPoolAmbience))
            sound->SetSfxSoundVolume(kPoolAmbience, 0.05f);
        return;
    case EVT_HINT_REQUEST:
        AnswerHintRequest();
        return;
    case kAmbientEvent:
        RestartSound(325);
        cEventQueue::Instance().Post(kAmbientEvent, nullptr, 0, randomFloat(20.0f, 40.0f));
        return;
    default:
        break;
    }
    if (eventId < GetPrivateEvent(0) || eventId > GetPrivateEvent(39))
        return;
    switch (eventId - GetPrivateEvent(0)) {
    case kOpenBag:
        SetMapInterest(1);
        OpenCloseUp(kBagCloseUp);
        break;
    case kSteamClick:
        if (IsHolding(kSpores)) {
            SetBit(0);
            UseHeldItem();
            PostStepNextFrame(kSteamClears);
            break;
        }
        ShowComment(m_textToggle ? L"hint3" : L"hint0");
        m_textToggle = !m_textToggle;
        break;
    case kSteamClears:
        if (sound) {
            sound->StopSfx(319, 3.0f);
            sound->PlaySfx(320, 1.0f, 0.0f, 0.0f, 0, false);
        }
        SetEnabled(kLocation, 600, false);
        PostStep(kSteamStops, 1.5f);
        PostStep(kSweepEnd, 3.0f);
        break;
    case kSteamStops:
        break;
    case kSweepEnd:
        ApplySteamCleared();
        break;
    case kBagClick:
        RestartSound(322);
        SetBit(1);
        ShowOpenedBag(false);
        break;
    case kHookTakeable:
        SetEnabled(kBagCloseUp, kHook, true);
        ShowSparkle(m_hookSparkle);
        break;
    case kHookClick:
        SetBit(2);
        ApplyHookTaken();
        CollectItem(window, param);
        break;
    case kOpenPool:
        if (sound && sound->IsSfxPlaying(kPoolAmbience)) {
            sound->SetSfxSoundVolume(kPoolAmbience, 1.0f);
        } else if (sound) {
            sound->StopSfx(kPoolAmbience, 0.0f);
            sound->PlaySfx(kPoolAmbience, 1.0f, 0.0f, 0.0f, 0, true);
        }
        SetMapInterest(0);
        OpenCloseUp(kPoolCloseUp);
        if (!GetBit(6)) {
            SetBit(6);
            if (m_snail)
                m_snail->Advance(0.0f);
        }
        break;
    case kPoolClick:
        if (IsHolding(kPitcher)) {
            RestartSound(327);
            SetBit(3);
            TakeShrinkWater();
            UseHeldItem();
        } else {
            ShowComment(L"hint1");
        }
        break;
    case kMagnetClick:
        if (GetBit(4))
            break;
        if (IsHolding(kNet)) {
            RestartSound(324);
            SetBit(4);
            UseHeldItem();
            SetBit(5);
            CollectItem(window, param);
        } else {
            RestartSound(323);
            ShowComment(L"hint2");
        }
        break;
    case cScene7::kBigCrystal:
    case cScene7::kLittleCrystal: {
        const bool big = eventId == GetPrivateEvent(cScene7::kBigCrystal);
        if (sound)
            sound->PlaySfx(321, 1.0f, 0.0f, 0.0f, 0, false);
        SetBit(big ? 7 : 8);
        CollectItem(window, param);
        SetEnabled(kLocation, big ? kBigCrystal : kLittleCrystal, false);
        break;
    }
    case kSignClick:
        ShowComment(L"hint_sign");
        break;
    case kForestClick:
        ShowComment(L"hint_forest");
        break;
    case kFigure1:
    case kFigure2: {
        const bool first = eventId == GetPrivateEvent(kFigure1);
        PostCollectibleFound(window, nullptr, first ? 12 : 10);
        SetBit(first ? 10 : 11);
        const int shown = first ? 205 : 207;
        SetVisible(kLocation, shown, false);
        SetVisible(kLocation, shown + 1, false);
        SetEnabled(kLocation, shown + 1, false);
        break;
    }
    default:
        break;
    }
}
