// How the golem location builds its picture, its close-up, its video and its tutorial step.
#include "game/scenes/scene67/cScene67.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/CreatePolygonEmitter.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sTutorialRow.h"
#include "game/scenekit/sceneUtils.h"
#include "game/uikit/uiTexts.h"

#include <numbers>

using S = cScene67;

namespace {

// The kScrolling table gives angles in degrees, while SetRotation takes radians.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
constexpr unsigned kLin = kPictureLinear;

// The sky and the water: drawn wrapped and scrolled for ever.
struct sScrolling {
    int id;
    const wchar_t* file;
    int x, y;
    int width, height; // 0: the texture's size
    float degrees;
    // The whole distance scrolled over kScrollSeconds, not a speed.
    float du, dv;
};
// The skies move at -1000 / 100000 = -0.01 a second and the water at -0.5. The two water pieces
// share one texture and differ in place and angle.
constexpr sScrolling kScrolling[] = {
    {3, L"sky_0.jpg", -190, -30, 800, 800, -10.0f, -1000.0f, 0.0f},
    {4, L"sky_1.jpg", 550, -210, 800, 800, 10.0f, -1000.0f, 0.0f},
    {7, L"water.png", 86, 260, 0, 0, -30.0f, 0.0f, -50000.0f},
    {8, L"water.png", 247, 139, 0, 0, -12.0f, 0.0f, -50000.0f},
};
// Nearly 28 hours, so the scroll does not reach its end in play. Raising this alone would slow the
// sky and the water, as the distances above are fixed.
constexpr float kScrollSeconds = 100000.0f;

// Layer 1 from the rocks to the cracked slab's debris, in drawing order. The streaks lie
// between the figures and the fist; the debris is of layer 0.
constexpr sPicture kFront[] = {
    {14, L"back_A.png", -130, -2, kLin, 1},
    {15, L"back_B.png", 894, -2, kLin, 1},
    {S::kPlacedSlab, L"slab_3.png", 616, 127, kLin | kPictureClear, 1},
    {S::kJaw, L"jaw.png", 513, 187, kLin, 1},
    {22, L"tree_2_A.png", 618, 55, kLin, 1},
    {23, L"tree_2_B.png", 499, -3, kLin, 1},
    {24, L"tree_0_A.png", 269, 82, kLin, 1},
    {25, L"tree_0_B.png", 279, 79, kLin, 1},
    {29, L"tree_0_trunk.png", 246, 70, kLin, 1},
    {26, L"tree_0_C.png", 360, 95, kLin, 1},
    {27, L"tree_0_D.png", 275, 116, kLin, 1},
    {28, L"tree_0_mask.png", 203, 219, kLin, 1},
    {34, L"tree_1_trunk.png", 216, -146, kLin, 1},
    {30, L"tree_1_A.png", 296, 28, kLin, 1},
    {31, L"tree_1_B.png", 404, 82, kLin, 1},
    {32, L"tree_1_C.png", 423, 32, kLin, 1},
    {33, L"tree_1_mask.png", 253, 49, kLin, 1},
    {39, L"tree_3_E.png", 883, 161, kLin, 1},
    {40, L"tree_3_trunk.png", 749, 77, kLin, 1},
    {38, L"tree_3_D.png", 883, 49, kLin, 1},
    {37, L"tree_3_C.png", 955, 141, kLin, 1},
    {36, L"tree_3_B.png", 877, 174, kLin, 1},
    {35, L"tree_3_A.png", 768, 140, kLin, 1},
    {52, L"plant_6.png", 979, 653, kLin, 1},
    {53, L"plant_6_mask.png", 981, 707, kLin, 1},
    {51, L"plant_5.png", 1036, 680, kLin, 1},
    {49, L"plant_4.png", 496, 483, kLin, 1},
    {50, L"plant_4_mask.png", 524, 564, kLin, 1},
    {47, L"plant_3.png", -142, 458, kLin, 1},
    {48, L"plant_3_mask.png", -159, 612, kLin, 1},
    {45, L"plant_2.png", 127, 705, kLin, 1},
    {46, L"plant_2_mask.png", 119, 737, kLin, 1},
    {43, L"plant_1.png", -58, 674, kLin, 1},
    {44, L"plant_1_mask.png", -58, 739, kLin, 1},
    {41, L"plant_0.png", -4, 564, kLin, 1},
    {42, L"plant_0_mask.png", -2, 603, kLin, 1},
    {S::kFigureWindow3, L"zodod_1.png", 544, 545, kLin | kPictureHotspot | kPicturePress, 1, S::kFigure3, -1, 551, 552,
     583, 597},
    {17, L"zodod_1_mask.png", 538, 587, kLin, 1},
    {S::kFigureWindow17, L"zodod_2.png", 453, 228, kLin | kPictureHotspot | kPicturePress, 1, S::kFigure17, -1, 469,
     240, 490, 275},
};

// Two ways of waiting unseen: the clear pictures are brought in by alpha, the hidden ones by being
// made visible. The debris ids are written as numbers and must stay kFirstDebris + 0 to 2, which
// is how Debris finds them.
constexpr sPicture kGolemFront[] = {
    {S::kFist, L"fist_mask.png", 795, -9, kLin, 1},
    {20, L"ground_mask.png", 791, 382, 0, 1},
    {S::kEye, L"neon_eye.png", 603, 148, kLin | kPictureClear, 1},
    {S::kGrid, L"neon_grid.png", 598, 89, kLin | kPictureClear, 1},
    {S::kWriting, L"neon_writing.png", 590, 129, kLin | kPictureClear, 1},
    {S::kCrackedSlab, L"slab_2_cracked.png", 593, 132, kPictureHidden, 1},
    {1060, L"slab_2_debris_0.png", 620, 145, kPictureHidden, 0},
    {1061, L"slab_2_debris_1.png", 620, 145, kPictureHidden, 0},
    {1062, L"slab_2_debris_2.png", 618, 146, kPictureHidden, 0},
};

// At first the whole slab covers the chest; RevealRuby swaps it for the three hidden pictures. The
// slab's glow is the same image at the same place, drawn additively, so it brightens the slab
// beneath it.
constexpr sPicture kCloseUpPictures[] = {
    {1282, L"zg_sky.png", 0, -57},
    {1279, L"zg_tree_0.png", 287, -86, kLin},
    {1280, L"zg_tree_1.png", 410, -80, kLin},
    {1281, L"zg_bg.png", 0, -189},
    {S::kCloseUpRuby, L"zg_ruby.png", 436, 345, kPictureHidden},
    {S::kRubyGlow, L"zg_ruby_glowing.png", 427, 291, kPictureHidden},
    {S::kCloseUpCracked, L"zg_slab_2_cracked.png", 440, 243, kPictureHidden},
    {S::kCloseUpWhole, L"zg_slab_2_whole.png", 442, 243},
    {S::kCloseUpSlab, L"zg_slab_3.png", 497, 228, kPictureClear},
    {S::kCloseUpSlabGlow, L"zg_slab_3.png", 497, 228, kPictureClear | kPictureAdditive},
    {S::kCloseUpRunes, L"zg_neon_writing.png", 369, 255, kPictureClear},
};

// Outline of the area the close-up's smoke rises from, in pixels; BuildCloseUp takes its point
// count from the array.
constexpr float kSmokeArea[12][2] = {{422, 309}, {410, 328}, {415, 350}, {443, 355}, {509, 339}, {548, 325},
                                     {585, 312}, {586, 288}, {577, 266}, {555, 265}, {509, 272}, {460, 292}};
// The click areas' point counts are passed by hand where the hotlinks are made, so adding or
// removing a corner here means changing the 5 or 6 there.
constexpr float kSocketArea[5][2] = {{328, 235}, {431, 465}, {659, 412}, {616, 184}, {497, 176}};
constexpr float kRubyArea[6][2] = {{467, 319}, {441, 349}, {465, 397}, {506, 406}, {530, 365}, {507, 321}};
constexpr float kExit2Area[6][2] = {{670, 0}, {745, 347}, {831, 537}, {967, 600}, {1150, 589}, {1152, 0}};
constexpr float kExit3Area[6][2] = {{-128, 592}, {169, 549}, {202, 325}, {244, 130}, {201, 0}, {-128, 0}};

// The three layers of drifting dust: a few large slow motes, more middling ones, many fine ones.
constexpr sDustLayer kDust[3] = {{5, 400, 0.1f, 0.15f, 30.0f, 38.0f, 0.15f},
                                 {15, 600, 0.03f, 0.05f, 50.0f, 90.0f, 0.35f},
                                 {20, 550, 0.013f, 0.028f, 90.0f, 160.0f, 0.4f}};

cWindow* AddWindowTo(int groupId, int layer, int id, cTexture* texture, const Vec2& position, const Vec2& size)
{
    cGUIManager* gui = cGUIManager::Instance();
    // Returns null when there is no GUI manager or no window was made, so callers that go on to
    // use the window check it first. Position and size are in world units.
    cWindow* w = gui ? gui->AddWindow(groupId) : nullptr;
    if (w)
        w->Init(layer, id, texture, position, size);
    return w;
}

} // namespace

void cScene67::Init()
{
    // The sound ids are also the file names, 190.ogg to 194.ogg, so the range must stay without
    // gaps.
    for (int id = kSoundArrival; id <= kSoundAwake; ++id)
        LoadSoundPath((L"data/scene67/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    // Set again here, not just by the member initialisers, so that a repeated Init does not
    // inherit a running shake.
    m_shaking = false;
    m_figuresArmed = true;
    // The arrow is the marker picture that FillTutorialStep names.
    LoadSceneTexture(L"arrow0.png");
    GetTextures().Load(L"data/Common/dust_particle.png", plat::PixelFormat::A8R8G8B8, nullptr);
    GetTextures().Load(L"data/Inventory/ruby_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // The group has to exist before the voice is bound to its id and before BuildLocation adds
    // windows to it.
    AddSceneGroup(kLocation);
    LoadSoundPath(L"data/Scene67/Golem_FX_1.ogg", kVoice);
    cNPCDialogs::Instance().Bind(kVoice, GetGroupId(kLocation), nullptr, nullptr);
    BuildLocation();
    BuildCloseUp();
    BuildSmokeVideo();
    // The theme belongs to the first arrival, so it is not loaded once the intro bit is set.
    if (!GetBit(kBitIntroPlayed))
        LoadSoundPath(L"data/scene67/melody5.ogg", kTheme, true);
    BuildExits();
    FillTutorialStep();
}

void cScene67::BuildLocation()
{
    const int group = GetGroupId(kLocation);
    // An empty window with no size, there only for its position, which ShakeOn and ShakeOff
    // animate.
    AddWindowTo(group, 0, kShakeCarrier, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
    for (const sScrolling& s : kScrolling) {
        cWindow* w = AddPicture(kLocation, s.id, s.file, float(s.x), float(s.y), true);
        if (!w)
            continue;
        // The skies are stretched to 800 by 800; a width of 0 leaves the water at its texture's
        // own size.
        if (s.width > 0)
            w->SetSize(pixelSizeToWorld(s.width, s.height));
        w->SetRotation(s.degrees * kDegree);
        // The scroll runs far beyond the texture's edge, so the picture must be drawn with
        // wrapping on.
        ApplyRenderStates(*w, kRenderLaidOverWrapped);
        if (cGUITransform* t = w->GetTransform())
            t->ScrollTexture({s.du, s.dv}, kScrollSeconds, -1, 0, 0.0f);
    }
    // The streaks are added between the two picture tables, so these calls must keep their order
    // for the fist to be drawn after the dust.
    AddPictures(kLocation, kFront);
    BuildStreaksAndRunes();

    sDustLook look;
    // The motes add their light to the picture and start beyond its left edge.
    look.additive = true;
    look.startX = -160;
    look.direction = 0.0f;
    MakeDust(kLocation, kFirstMote, 0, look, kDust).Spawn();
    BuildSparks();

    // The golem takes the held slab too: the click opens its close-up.
    AddHotlinkWorldRect(kLocation, kGolem, -0.0038f, 0.4638f, 0.33f, -0.0008f,
                        {GetPrivateEvent(kGolemClick), EVT_CURSOR_ZOOM, true});
    // Attached to the golem's hotlink, so it comes after the call that makes it. The point lies on
    // the chest, close to where the sparks start.
    SparkleOnComponent(kLocation, kGolem, 624, 145);
}

void cScene67::BuildStreaksAndRunes()
{
    cTexture* dust = LoadSceneTexture(L"golem_dust.png");
    // The streaks are drawn at 60 % of the texture's size.
    const Vec2 size = dust->GetWorldSize() * 0.6f;
    // Built at the origin with alpha 0: DustStreak chooses the column and makes the streak visible
    // when it falls.
    for (int i = 0; i < kStreakCount; ++i)
        if (cWindow* w = AddWindowTo(GetGroupId(kLocation), 0, kFirstStreak + i, dust, {0.0f, 0.0f}, size)) {
            w->SetAlpha(0.0f);
            SetLinearFilter(w);
        }
    AddPictures(kLocation, kGolemFront);
    for (int id : {kFist, kEye, kGrid, kWriting})
        SetLinearFilter(L(id));
}

void cScene67::BuildSparks()
{
    cTexture* spark = SharedSceneTexture(GetTextures(), L"data/UI/tolv_ho_microparticle.png");
    // With no spark texture the windows are still made from the null texture, so Spark finds its
    // components either way.
    cTexture* texture = spark ? spark : &GetNullTexture();
    const Vec2 size = texture->GetWorldSize();
    for (int i = 0; i < kSparkCount; ++i) {
        cWindow* w = AddWindowTo(GetGroupId(kLocation), 0, kFirstSpark + i, texture, {0.0f, 0.0f}, size);
        if (!w)
            continue;
        // The same point as kSparkStartX and kSparkStartY in the awakening; the two must be
        // changed together.
        w->SetCentre(pixelToWorld(623, 147));
        w->SetBlendMode(false, true, false, false);
        SetLinearFilter(w);
        // Hidden until Spark shows it.
        w->SetVisible(false);
    }
}

void cScene67::BuildCloseUp()
{
    // This group must be added before the pictures, the emitter and the hotlinks that are placed
    // in it.
    AddSceneGroup(kCloseUp);
    AddPictures(kCloseUp, kCloseUpPictures);
    // The emitter takes a list of Vec2, so the plain float pairs are copied over first.
    std::vector<Vec2> area;
    for (const auto& p : kSmokeArea)
        area.push_back({p[0], p[1]});
    cTexture* smoke = SharedSceneTexture(GetTextures(), L"data/UI/smoke32.dds");
    if (cEmitter* e = CreatePolygonEmitter(GetGroupId(kCloseUp), 0, kCloseUpSmoke, area.data(), int(area.size()),
                                           smoke ? smoke : &GetNullTexture(), {2.5f, 2.7f}, {0.06f, 0.07f},
                                           {0.04f, 0.05f}, {-0.01f, 0.05f}, {0.01f, 0.055f}, {0.1f, 0.6f}, 1.0f, 80,
                                           80, 0, {105.0f, 105.0f}, {205.0f, 205.0f}, {205.0f, 255.0f}, 1000))
        e->SetAlpha(0.04f);
    AddHotlinkRegion(kCloseUp, kSocket, kSocketArea[0], 5, {GetPrivateEvent(kSocketClick), EVT_CURSOR_GEARS, true});
    // Marks the hole in the chest; PlaceSlab disables this hotlink once the slab is in.
    SparkleOnComponent(kCloseUp, kSocket, 566, 290);
    if (cHotlink* ruby = AddHotlinkRegion(kCloseUp, kRuby, kRubyArea[0], 6, {GetPrivateEvent(kRubyClick), EVT_CURSOR_HAND}))
        ruby->SetEnabled(false);
    PostPopupFrame(kCloseUp, 578, 608, 512, 322);
}

void cScene67::BuildSmokeVideo()
{
    const Vec2 at = pixelToWorld(30, 0);
    // The defaults come first so that they do not undo the settings made after them.
    m_smoke.SetDefaults();
    m_smoke.SetGroup(GetGroupId(kLocation)).SetId(kSmokeVideo).SetFile(L"data/Scene67/smoke.ogv");
    m_smoke.SetPosition(at.x, at.y).SetAlphaChannel(true);
    // The flag passed is true only while the intro has not yet played, the same condition under
    // which Init loads the theme.
    m_smoke.Create(!GetBit(kBitIntroPlayed));
}

void cScene67::BuildExits()
{
    // The exits send the go-to events themselves, not private steps of this scene, so OnStep has
    // no part in leaving through them.
    AddHotlinkRegion(kLocation, kExitScene2, kExit2Area[0], 6, {kToScene2, EVT_CURSOR_NORTHEAST});
    AddHotlinkRegion(kLocation, kExitScene3, kExit3Area[0], 6, {kToScene3, EVT_CURSOR_NORTHWEST});
}

void cScene67::FillTutorialStep()
{
    // Static, as the row is fixed data. It names its texts by key, and they are looked up in the
    // UI text table when the record is filled.
    static constexpr sTutorialRow kRow{
        .panelX = 540, .panelY = 370, .bodyKey = L"tutorial7", .bodyY = 57, .bodyFont = 101008,
        .secondKey = L"tutorial7a", .secondY = -104,
        .anim1 = {.files = {L"data/ui/map1.png"}, .y = -40, .scale = 0.8f},
        .marker1 = {L"data/scene67/arrow0.png", 260, -220}, .onTop = 1};
    // Only the first of the five records is filled, the one GetTutorialRecord hands out.
    FillTutorialParams(m_tutorialSteps[0], kRow, GetUITextTable());
}
