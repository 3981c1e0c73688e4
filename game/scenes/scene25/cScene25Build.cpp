// How the lake fortress builds its lake and its coral close-up.
#include "game/scenes/scene25/cScene25.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sceneUtils.h"

using S = cScene25;

namespace {

constexpr int kLinear = 2;
constexpr float kForever = 100000.0f;
constexpr const wchar_t* kHookTexture = L"data/Scene25/fishing_rod_end.png";

// BuildLake loads these five during Init without giving any of them a window, so their textures
// are already in memory when something later asks for them by path.
constexpr const wchar_t* kBigPictures[] = {
    L"data/Inventory/can_of_worms_big.png", L"data/Inventory/coral_big.png", L"data/Inventory/fishing_rod_big.png",
    L"data/Inventory/worm_bag_big.png",     L"data/Inventory/metal_tulip_big.png",
};

// The null check lets the result of a builder's Add call be passed straight in, even if that call
// returned no window.
void Linear(iGUIComponent* c)
{
    if (c)
        c->SetFilter(kLinear);
}

// This sets only the alpha and leaves the visible flag alone. A cleared picture can therefore come
// back through an alpha change, while one passed to HideComponent must be made visible again.
void Clear(iGUIComponent* c)
{
    if (c)
        c->SetAlpha(0.0f);
}

} // namespace

// The argument order differs from DialogueClip, which takes the sound last. Pass a null sound for
// a clip without one, as the water and shadow loops do. The result is the player, not the window,
// so callers that must move or resize the window look it up by id.
cLibtheoraPlayer* cScene25::AddVideo(cSceneBuilder* b, int id, const wchar_t* sound, const wchar_t* video,
                                     const wchar_t* texture, const Vec2& position, bool alpha)
{
    return AddBuilderVideo(b, DialogueClip(id, video, texture, position, alpha, sound));
}

// The order matters: each view's group is added before its builder is made, and the builder must
// exist before the Build methods use it. The lake is finished before the coral group is begun.
// Only the healed, gnomes, dialogue, Fey and lake line bits are read while building; the coral and
// the snail are built the same way whatever the record says.
void cScene25::Init()
{
    LoadSoundPath(L"data/Scene25/498.ogg", kSickleSound);
    LoadSoundPath(L"data/Scene25/498a.ogg", kShadowSound);
    LoadSceneTexts();
    AddSceneGroup(kLake);
    GetTextures().Load(L"data/Common/dust_particle.png", plat::PixelFormat::A8R8G8B8, nullptr);

    m_lakeBuilder = MakeBuilder(kLake, 100, 0);
    // BuildLake sets this only while the lake is dark, so the null has to be put here first for a
    // healed lake to end up without a long shadow player.
    m_longShadow = nullptr;
    m_water = {};
    m_waterWindow = {-1, -1};
    BuildVideos(m_lakeBuilder);
    BuildLake();
    AddSceneGroup(kCoral);
    m_coralBuilder = MakeBuilder(kCoral, 200, 0);
    BuildCoral();
    if (m_coralBuilder)
        m_coralBuilder->PostPopupWindow(700, 530, 2001, 510, 310, EVT_ZOOM_CLOSE);
}

void cScene25::BuildVideos(cSceneBuilder* b)
{
    // The dialogue windows wait this far from their place. 2048 pixels is more than the 1280 of
    // the sky's width, so they stay out of the picture until their offset is changed.
    const Vec2 offStage = pixelSizeToWorld(2048, 2048);
    // Once the bit is set neither the melody nor the clip is loaded, so code that starts the
    // dialogue has to depend on the same bit.
    if (!GetBit(kBitEntryDialogue)) {
        LoadSoundPath(L"data/Scene25/melody20.ogg", kEntryMelody);
        AddVideo(b, kEntryDialogue, L"jane_entry_dialog.ogg", L"jane_entry_dialog.ogv", L"scene25_video_on_entry",
                 {0.0f, 0.0f}, true);
        if (iGUIComponent* w = Component(kLake, kEntryDialogue))
            w->SetOffset(offStage, true);
    }
    const Vec2 water = {-0.963f, 0.09698f};
    const Vec2 waterSize = pixelSizeToWorld(1708, 457);
    // Both copies play the same clip but have their own window id and texture name, so each can
    // hold a different frame. Index 0 and 1 mean the same copy in m_water and m_waterWindow; keep
    // the two arrays in step.
    if (GetBit(kBitLakeHealed)) {
        m_water[0] = AddVideo(b, kGoodWaterA, nullptr, L"video_good_water.ogv", L"scene25_good_water_video1", water, false);
        m_water[1] = AddVideo(b, kGoodWaterB, nullptr, L"video_good_water.ogv", L"scene25_good_water_video2", water, false);
        m_waterWindow = {kGoodWaterA, kGoodWaterB};
        if (!GetBit(kBitLakeLine)) {
            LoadSoundPath(L"data/Scene25/melody23.ogg", kLakeMelody);
            LoadSoundPath(L"data/scene25/jane_on_clearing_lake.ogg", kLakeLineSound);
        }
    } else {
        m_water[0] = AddVideo(b, kBadWaterA, nullptr, L"video_bad_water.ogv", L"scene25_bad_water_video1", water, false);
        m_water[1] = AddVideo(b, kBadWaterB, nullptr, L"video_bad_water.ogv", L"scene25_bad_water_video2", water, false);
        m_waterWindow = {kBadWaterA, kBadWaterB};
    }
    // Both copies get the same size as well as the same position, so changing from one to the
    // other does not shift the water.
    for (int id : m_waterWindow)
        if (iGUIComponent* w = Component(kLake, id))
            w->SetSize(waterSize);
    // All three conditions are needed. With the lake healed but the gnomes still away, no clip is
    // built, and a later Init with both bits set builds it.
    if (!GetBit(kBitFeyVideo) && GetBit(kBitLakeHealed) && GetBit(kBitGnomesBack)) {
        AddVideo(b, kFeyDialogue, L"fey_on_seeing_gnomes_returning.ogg", L"fey_on_seeing_gnomes_returning.ogv",
                 L"scene25_fey_video", {0.0f, 0.0f}, true);
        if (iGUIComponent* w = Component(kLake, kFeyDialogue))
            w->SetOffset(offStage, true);
    }
}

void cScene25::BuildLake()
{
    cSceneBuilder* b = m_lakeBuilder;
    if (!b)
        return;
    cSceneDust& dust = MakeDust(kLake, 4000, 0, {255, 255, 255, true});

    if (cWindow* sky = b->AddImageSized(L"sky.png", pixelToWorld(-128, 0), 1280, 512)) {
        sky->SetFilter(kLinear);
        sky->SetRenderStates(1, 5, 6, 4, 2, 0);
        if (cGUITransform* t = sky->GetTransform())
            t->ScrollTexture({-160.0f, 0.0f}, kForever, -1, 0, 0.0f);
    }
    cMesh* lake = b->AddMesh(L"lake_reflection_a.png", pixelToWorld(-128, 0), 1280, 900, 32);
    m_ripples[0].Init(lake, 0.1015f, 0.4714f, 1000.0f, 3.0f, 0.8f, 10.0f, 1);
    b->AddImage(L"mountains_1.png", {-0.7645f, 0.2579f});
    b->AddImage(L"mountains_2.png", {0.5225f, 0.2579f});
    // Dust layer 0 takes its place between the mountains and the rocks, whereas layers 1 and 2
    // follow the last picture. Moving these calls changes where the dust stands in the order of
    // the scene.
    dust.SpawnLayer(0);
    b->AddImage(L"rocky_surroundings_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"rocky_surroundings_b.png", pixelToWorld(896, 0));
    b->AddImageSizedCentred(L"fog.png", {-0.0053f, 0.0834f}, 1336, 512);
    b->AddImageCentred(L"rocky_fortress.png", {0.0368f, -0.1917f});
    HideComponent(b->AddImage(L"grass_1.png", pixelToWorld(32, -235)));
    b->AddImage(L"rocky_throne.png", pixelToWorld(310, 109));
    b->AddImageSized(L"fog_front.png", {-0.954f, 0.1676f}, 1250, 422);
    // Skipping these two on a healed lake shifts no picture number, since they use 3030 and 3031.
    // Only the long shadow's player is kept in a member; the short one is reachable by its id.
    if (!GetBit(kBitLakeHealed)) {
        m_longShadow = AddVideo(b, kLongShadow, nullptr, L"video_shadow_long.ogv", L"scene25_video_shadow_long",
                                {-0.7375f, 0.5781f}, true);
        AddVideo(b, kShortShadow, nullptr, L"video_shadow_short.ogv", L"scene25_video_shadow_short",
                 {-0.7856f, 0.3616f}, true);
    }
    b->AddImage(L"landscape_front.png", {-0.4578f, 0.0564f});
    HideComponent(b->AddImage(L"coral_cut_main.png", pixelToWorld(512, 562)));
    cMesh* reflection = b->AddMeshCentred(L"coral_reflection.png", {0.1045f, -0.3436f}, 128, 32, 8);
    m_ripples[1].Init(reflection, 0.0699f, 0.088f, 1000.0f, 6.0f, 0.2f, 10.0f, 1);
    b->AddImageCentred(L"coral_upper.png", {0.0925f, -0.2954f});
    b->AddImage(L"mermaid.png", pixelToWorld(300, 45));
    b->AddImage(L"dwarf_body_1.png", pixelToWorld(592, 242));
    // The eyelids are made transparent, not hidden, so closing the eyes needs only a change of
    // alpha.
    Clear(b->AddImage(L"dwarf_eyelids_1.png", pixelToWorld(644, 254)));
    b->AddImage(L"dwarf_body_2.png", pixelToWorld(397, 248));
    Linear(b->AddImage(L"dwarf_hand_1.png", pixelToWorld(463, 245)));
    Linear(b->AddImage(L"dwarf_hand_2_left.png", pixelToWorld(658, 244)));
    Linear(b->AddImage(L"dwarf_hand_2_right.png", pixelToWorld(681, 244)));
    Clear(b->AddImage(L"dwarf_eyelids_2.png", pixelToWorld(668, 254)));
    Clear(b->AddImage(L"dwarf_eyelids_3.png", pixelToWorld(414, 254)));
    b->AddImage(L"dwarf_bars_1.png", pixelToWorld(609, 201));
    b->AddImage(L"dwarf_bars_2.png", pixelToWorld(406, 206));
    Linear(b->AddImage(L"hand_3_left.png", pixelToWorld(402, 268)));
    Linear(b->AddImage(L"hand_3_right.png", pixelToWorld(421, 272)));
    b->AddBlendedImageSized(L"fog_fortress.jpg", pixelToWorld(87, 23), 1024, 512);
    b->AddBlendedImageSized(L"fog_fortress_upper.jpg", pixelToWorld(55, -9), 1024, 512);
    b->AddImage(L"landscape_front_rocky_a.png", pixelToWorld(-128, 256));
    b->AddImage(L"landscape_front_rocky_b.png", pixelToWorld(896, 704));
    HideComponent(b->AddImage(L"gnome_lower_part.png", pixelToWorld(113, 465)));
    cWindow* upper = b->AddImage(L"gnome_upper_part.png", pixelToWorld(199, 404));
    Linear(upper);
    HideComponent(upper);
    HideComponent(b->AddImage(L"gnome_bend_shadow.png", pixelToWorld(208, 439)));
    cWindow* line = b->AddImageSized(L"gnome_fishing_rod_string.png", pixelToWorld(347, 427), 128, 190);
    Linear(line);
    HideComponent(line);
    HideComponent(b->AddImage(L"gnome_fishing_rod.png", pixelToWorld(207, 424)));
    HideComponent(b->AddBlendedImageSized(L"light_on_gnome.jpg", pixelToWorld(64, 380), 256, 256));
    HideComponent(b->AddImage(L"fishing_rod_shadow.png", pixelToWorld(33, 564)));
    HideComponent(b->AddImage(L"bascket.png", pixelToWorld(46, 473)));

    // The rod is registered under its inventory id, so it takes no picture number: the basket
    // before it is 139 and the rod support after it is 140.
    if (cWindow* rod = b->AddSparklingPickUpWithPoint({kFishingRod, L"fishing_rod.png", &m_sparkles[1], -0.3826f,
                                                       -0.2729f, pixelToWorld(-36, 558), GetPrivateEvent(kRodClick)})) {
        // The rod starts both disabled and invisible; both settings have to be reversed before the
        // player can see and take it. The bowl below follows the same rule.
        rod->SetEnabled(false);
        rod->SetVisible(false);
        SetHitQuadOf(rod, {{-0.4864f, -0.2188f}, {-0.4864f, -0.318f}, {-0.1752f, -0.3255f}, {-0.1752f, -0.2233f}},
                     true);
    }
    HideComponent(b->AddImage(L"fishing_rod_support.png", pixelToWorld(173, 540)));
    HideComponent(b->AddImage(L"fishing_rod_shadow_back.png", pixelToWorld(10, 567)));
    if (cWindow* bowl = b->AddSparklingPickUpWithPoint({kCanOfWorms, L"bowl.png", &m_sparkles[2], -0.5781f, -0.2984f,
                                                        {-0.6608f, -0.2413f}, GetPrivateEvent(kWormsClick)})) {
        bowl->SetEnabled(false);
        bowl->SetVisible(false);
        SetHitQuadOf(bowl, {{-0.6578f, -0.2203f}, {-0.6578f, -0.3105f}, {-0.5059f, -0.3466f}, {-0.5059f, -0.2203f}},
                     true);
    }
    HideComponent(b->AddBlendedImageSized(L"light_gnome_reflection.jpg", {-0.6818f, -0.0654f}, 304, 170));
    HideComponent(b->AddImage(L"caught_fish.png", pixelToWorld(67, 502)));
    // This fish picture is both transparent and hidden, so showing it takes two changes. The
    // second struggle picture is only hidden and keeps its alpha.
    cWindow* struggle = b->AddImage(L"caught_fish_struggle_1.png", pixelToWorld(72, 504));
    Clear(struggle);
    HideComponent(struggle);
    HideComponent(b->AddImage(L"caught_fish_struggle_2.png", pixelToWorld(70, 506)));
    HideComponent(b->AddImageCentred(L"mermaid_diadem.png", {0.0444f, 0.2654f}));
    HideComponent(b->AddImage(L"grass_2.png", pixelToWorld(44, 63)));
    HideComponent(b->AddImage(L"grass_3.png", pixelToWorld(1067, 181)));
    // This is picture 149, the last one counted here. The next number, 150, is kHookWindow, so one
    // more counted picture would collide with the hook.
    if (cWindow* figure = b->AddImage(L"zodod_1.png", pixelToWorld(871, 525))) {
        figure->SetClickEvent(GetPrivateEvent(kFigureClick));
        SetHitQuadOf(figure, {{0.5345f, -0.2173f}, {0.5345f, -0.3045f}, {0.6022f, -0.3045f}, {0.6022f, -0.2173f}},
                     true);
    }
    dust.SpawnLayer(1);
    dust.SpawnLayer(2);

    // The hotlink is created with no area of its own and disabled. SetGnomeQuad finds it by id to
    // give it its shape, so that call must come after this one.
    if (cHotlink* gnome = b->AddHotlink({kGnomeSpot, 0.0f, 0.0f, 0.0f, EVT_CURSOR_ZOOM_FLIP, 0.0f, 0.0f})) {
        gnome->SetClickEvent(GetPrivateEvent(kGnomeClick));
        gnome->SetEnabled(false);
    }
    SetGnomeQuad(IsItemFound(kFishingRod));
    if (cHotlink* north = b->AddHotlink({kExitNorth, 0.0f, 0.5999f, 0.3939f, EVT_CURSOR_NORTH, -0.2308f, 0.3841f}))
        north->SetPressEvent(GotoSceneEvent(41));
    if (cHotlink* coral = b->AddHotlink({kCoralSpot, 0.0f, 0.2466f, 0.1263f, EVT_CURSOR_ZOOM, -0.03984f, -0.2082f})) {
        coral->SetClickEvent(GetPrivateEvent(kCoralClick));
        // The tag marks the hotlink as a target for inventory items, in addition to its click
        // event. The reef can thus answer both a plain click and an item used on it.
        coral->SetEventTag(kItemTargetTag);
        // Each sparkle has its own slot in m_sparkles: 0 the coral socket, 1 the rod, 2 the bowl,
        // 3 this spot and 4 the tulip. A new sparkle needs a slot not yet taken.
        b->StartSparkleAt(&m_sparkles[3], 0.0774f, -0.2939f, kCoralSpot);
    }

    GetTextures().Load(kHookTexture, plat::PixelFormat::A8R8G8B8, nullptr);
    for (const wchar_t* big : kBigPictures)
        GetTextures().Load(big, plat::PixelFormat::A8R8G8B8, nullptr);
    // These are reciprocals of the world size of 128 and 256 pixels, so multiplying a world
    // distance by them gives a fraction of that size. A distance of 64 pixels comes to 0.5 across
    // and 0.25 down.
    m_lineFactorX = 1.0f / pixelSizeToWorld(128, 0).x;
    m_lineFactorY = 1.0f / pixelSizeToWorld(0, 256).y;
}

// While the rod is still there, the gnome's area ends at y -0.2082, just above the rod's own area,
// which begins at -0.2188, so the two do not compete for clicks. Once the rod is taken the area
// reaches down to about -0.32. Both shapes stay right of the bowl, whose area ends at x -0.5059.
void cScene25::SetGnomeQuad(bool rodTaken)
{
    iGUIComponent* gnome = Component(kLake, kGnomeSpot);
    if (rodTaken)
        SetHitQuadOf(
            gnome, {{-0.4623f, -0.008269f}, {-0.4804f, -0.3075f}, {-0.2203f, -0.3195f}, {-0.2518f, -0.008269f}}, true);
    else
        SetHitQuadOf(
            gnome, {{-0.4623f, -0.008269f}, {-0.4999f, -0.2082f}, {-0.1962f, -0.2082f}, {-0.2203f, -0.008269f}}, true);
}

// Numbering starts at 200 here and follows the same rule as the lake: water 203, sickle 207, whole
// coral 208, cut upper part 209. The constants for these windows rely on this order of calls.
void cScene25::BuildCoral()
{
    cSceneBuilder* b = m_coralBuilder;
    if (!b)
        return;
    AddHotlinkWorldRect(kCoral, 3458, -0.5135f, 0.4939f, 0.5195f, -0.2774f);
    const bool good = GetBit(kBitLakeHealed);
    // Both backgrounds are built whatever the state, which keeps the later ids fixed. The one that
    // does not fit is hidden, and the ripple is tied to the other: on a dark lake, 200 is hidden
    // and 201 ripples.
    cMesh* bright = b->AddMesh(L"z_coral_back_bright.png", {-0.7736f, 0.4969f}, 1024, 512, 8);
    cMesh* dark = b->AddMesh(L"z_coral_back_dark.png", {-0.7736f, 0.4969f}, 1024, 512, 8);
    HideComponent(good ? static_cast<iGUIComponent*>(dark) : bright);
    m_ripples[2].Init(good ? bright : dark, -0.0203f, -0.5736f, 1000.0f, 6.0f, 0.7f, 10.0f, 0);
    b->AddImage(L"z_coral_cut_lower.png", {-0.2864f, 0.2158f});
    cMesh* water = b->AddMesh(L"z_coral_water_mask.png", {-0.4819f, 0.097f}, 512, 128, 8);
    m_ripples[3].Init(water, 0.0669f, -0.0549f, 5000.0f, 8.0f, 0.45f, 10.0f, 1);
    b->AddImage(L"z_coral_front_rocks.png", {-0.7706f, 0.3661f});
    if (cWindow* tulip = b->AddSparklingPickUpWithPoint({kTulip, L"z_key_inv.png", &m_sparkles[4], -0.3045f, -0.0654f,
                                                         {-0.4383f, 0.06991f}, GetPrivateEvent(kTulipClick)}))
        SetHitQuadOf(tulip, {{-0.4082f, 0.01879f}, {-0.3616f, -0.2067f}, {-0.1646f, -0.2323f}, {-0.2218f, -0.0007518f}},
                     true);
    b->AddImage(L"z_key_mask.png", {-0.321f, 0.05488f});
    b->AddImage(L"z_coral_shadow.png", {-0.3195f, 0.124f});
    // The sickle is transparent but not hidden, so raising its alpha is enough to show it. It
    // stands 30 pixels to the right of the view's centre.
    if (cWindow* sickle = b->AddImageCentred(L"z_coral_sickle.png", {pixelSizeToWorld(30, 0).x, 0.0f})) {
        sickle->SetAlpha(0.0f);
        sickle->SetFilter(kLinear);
    }
    b->AddImageCentred(L"z_coral.png", {-0.09397f, 0.2503f});
    // The close-up starts with the coral whole: the upper piece is hidden, while the lower piece,
    // 202, is already visible and was added before the whole coral.
    HideComponent(b->AddImage(L"z_coral_cut_upper.png", {-0.4789f, 0.6352f}));
    Linear(b->AddImageCentred(L"z_coral_snail_homeless.png", {0.3887f, -0.02782f}));
    Linear(b->AddImage(L"z_coral_snail_home.png", {0.324f, 0.1286f}));
    if (cHotlink* socket = b->AddHotlink({kSocketSpot, 0.0f, 0.4631f, 0.424f, EVT_CURSOR_GEARS, -0.2819f, 0.4458f})) {
        socket->SetEventTag(kItemTargetTag);
        socket->SetClickEvent(GetPrivateEvent(kCoralSocket));
        b->StartSparkleAt(&m_sparkles[0], -0.0579f, 0.1797f, kSocketSpot);
    }
    // The coral's inventory id gets a component of its own here, because the coral pictures carry
    // the numbers 208 and 209. It starts hidden and has no click event.
    HideComponent(b->AddHotlink({kCoralItem, 0.0f, 0.1f, 0.1f, -1, 0.0f, 0.0f}));
}
