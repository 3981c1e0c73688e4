// How the gnome's cave builds its location and its three close-ups.
#include "game/scenes/scene19/cScene19.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cSceneTable.h"
#include "game/scenekit/sRenderStates.h"

using S = cScene19;

namespace {

constexpr int kLinear = 2;
// One path file serves the four smoke rows below; the row's path field names the entry that
// AddSmoke asks LoadPath for, so renaming an entry in the file means changing the row too.
constexpr const wchar_t* kEmitterPaths = L"data/scene19/emitter.txt";
constexpr const wchar_t* kSparkleTexture = L"data/ui/tolv_sparkle.png";
constexpr const wchar_t* kSmallSmoke = L"data/ui/smoke32.dds";
constexpr const wchar_t* kBigSmoke = L"data/ui/smoke128.dds";

// Glows are drawn added to what lies under them.
void Glow(iGUIComponent* c)
{
    // The null check lets callers hand over a component straight from a lookup or a builder.
    if (c)
        ApplyRenderStates(*c, kRenderAddedClamped);
}

// The spore sparkles: an emitter row and its spawn polygon.
struct sSpores {
    int id;
    Vec2 centre;
    float minSize;
    float maxSize;
    Vec2 polygon[4];
};

constexpr Vec2 kLeftSpores[4] = {{0.008269f, 0.3902f}, {-0.08194f, 0.3751f}, {0.01428f, -0.00226f}, {0.1316f, 0.00526f}};
constexpr Vec2 kMiddleSpores[4] = {{0.109f, 0.4278f}, {0.04135f, 0.4473f}, {0.1541f, 0.02782f}, {0.2263f, 0.03533f}};
constexpr Vec2 kRightSpores[4] = {{0.2639f, 0.5074f}, {0.1992f, 0.515f}, {0.3601f, 0.02481f}, {0.4443f, 0.04435f}};

struct sSporeRow {
    int id;
    Vec2 centre;
    float minSize;
    float maxSize;
    // Points at the first of four corners. The pointer carries no length and BuildSporeSparkles
    // reads exactly four, so a shorter array would be read past its end.
    const Vec2* polygon;
};

// Three strips, each listed twice with the same centre and polygon: once with sparkles of 0.008 to
// 0.01 and once with sparkles of 0.004 to 0.005. Moving a strip therefore means changing both of
// its rows.
constexpr sSporeRow kSpores[] = {
    {11503, {0.0f, 0.0f}, 0.008f, 0.01f, kLeftSpores},     {11501, {0.124f, 0.2759f}, 0.008f, 0.01f, kMiddleSpores},
    {11502, {0.3f, 0.3195f}, 0.008f, 0.01f, kRightSpores}, {11504, {0.0f, 0.0f}, 0.004f, 0.005f, kLeftSpores},
    {11505, {0.124f, 0.2759f}, 0.004f, 0.005f, kMiddleSpores}, {11506, {0.3f, 0.3195f}, 0.004f, 0.005f, kRightSpores},
};

// A path emitter of smoke: its record after the texture, its look and whether it starts.
struct sSmokeRow {
    int id;
    const wchar_t* texture;
    const wchar_t* path;
    // This pair, like the sizes and the three colour channels, is a range from low to high,
    // whereas velocityMin and velocityMax are x and y vectors that bound the speed together.
    Vec2 lifetime;
    Vec2 startSize;
    Vec2 endSize;
    Vec2 velocityMin;
    Vec2 velocityMax;
    Vec2 fade;
    int rate;
    int burst;
    Vec2 red;
    Vec2 green;
    Vec2 blue;
    float alpha;
    // When false, AddSmoke leaves the emitter built and loaded but idle, and it needs a later
    // Start to show anything.
    bool started;
};

// The one smoke row that runs from the moment the scene is built. Red stays at 255, green at 220
// to 228 and blue at 20 to 100, which gives yellow sparks.
constexpr sSmokeRow kLavaSparks = {11001, kSmallSmoke, L"emitter0", {0.8f, 1.2f}, {0.02f, 0.03f}, {0.02f, 0.03f},
                                   {-0.002f, 0.01f}, {0.002f, 0.02f}, {0.2f, 0.8f}, 90, 5, {255.0f, 255.0f},
                                   {220.0f, 228.0f}, {20.0f, 100.0f}, 0.3f, true};
// The flash and the smoke below differ mainly in lifetime, 0.2 to 0.8 against 3.5 to 8.0, so when
// both are started together the smoke is still hanging after the flash has gone.
constexpr sSmokeRow kBlastFlash = {11021, kBigSmoke, L"emitter5", {0.2f, 0.8f}, {0.001f, 0.1f}, {0.001f, 0.1f},
                                   {-0.09f, -0.05f}, {0.09f, 0.08f}, {0.0f, 0.8f}, 30, 40, {255.0f, 255.0f},
                                   {255.0f, 255.0f}, {100.0f, 100.0f}, 0.5f, false};
constexpr sSmokeRow kBlastSmoke = {11020, kBigSmoke, L"emitter3", {3.5f, 8.0f}, {0.04f, 0.12f}, {0.04f, 0.12f},
                                   {-0.02f, -0.01f}, {0.02f, 0.02f}, {0.05f, 0.8f}, 20, 160, {220.0f, 255.0f},
                                   {220.0f, 255.0f}, {220.0f, 255.0f}, 0.2f, false};
// Unlike the three rows above, this one goes into the gargoyle's group, so it belongs to the
// close-up and not to the cave.
constexpr sSmokeRow kArmDust = {12300, kBigSmoke, L"emitter1", {0.9f, 1.9f}, {0.002f, 0.008f}, {0.005f, 0.008f},
                                {-0.01f, -0.03f}, {0.01f, -0.18f}, {0.0f, 0.8f}, 20, 10, {150.0f, 150.0f},
                                {180.0f, 180.0f}, {150.0f, 150.0f}, 0.5f, false};

// Adds one path emitter to the given group. The layer is passed in because emitters come from the
// GUI manager and do not pick up the tag set on a scene builder. Without a manager or an emitter
// it returns quietly and the scene goes on without that smoke.
void AddSmoke(cTextureGroup& textures, int groupId, int layer, const sSmokeRow& row)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitterP* e = gui ? gui->AddEmitterP(groupId) : nullptr;
    if (!e)
        return;
    // The bare numbers are shared by all the rows; what differs from one emitter to the next comes
    // from the row.
    e->Init(layer, row.id, SharedSceneTexture(textures, row.texture), row.lifetime, row.startSize, row.endSize,
            row.velocityMin, row.velocityMax, row.fade, 0.75f, row.rate, row.burst, 0, row.red, row.green, row.blue,
            256);
    e->LoadPath(kEmitterPaths, row.path, L"<end>");
    ApplyRenderStates(*e, kRenderLaidOverClamped);
    e->SetFilter(1);
    e->SetAlpha(row.alpha);
    // Start comes last, once the path, render states and alpha are in place, so that no particle
    // appears with half the settings.
    if (row.started)
        e->Start();
}

} // namespace

// Loads sounds and texts, then opens the location's group before BuildLocation, which needs it for
// its builder and emitters. BuildLocation in turn calls the close-up builders, so the whole scene
// is in place when this returns.
void cScene19::Init()
{
    // The number is both the file name and the sound id: 451 loads 451.ogg under id 451, and so on
    // up to 458.
    for (int id = 451; id <= 458; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    // The melody is loaded only while the visited bit is clear, so on later visits kMelody has no
    // sound loaded by this method.
    if (!GetBit(kBitVisited))
        LoadSceneSound(L"melody13.ogg", kMelody, true);
    LoadSceneTexts();
    AddSceneGroup(kLocation);
    for (const wchar_t* big : {L"data/Inventory/golden_heart_big.png", L"data/Inventory/button_au_big.png",
                               L"data/Inventory/cellar_rivet_part_2_big.png"})
        GetTextures().Load(big, plat::PixelFormat::A8R8G8B8, nullptr);
    BuildLocation();
}

// The builder numbers images and meshes in the order they are added, starting at 100; hotlinks,
// emitters and videos bring their own ids and use up no number. Other code finds pieces by these
// numbers, so adding, removing or reordering an image shifts all the later ones. For the same
// reason, pieces that depend on progress are built hidden and not left out.
void cScene19::BuildLocation()
{
    cSceneBuilder* b = MakeBuilder(kLocation, 100, 0);
    m_builders[kLocation] = b;
    if (!b)
        return;
    // Pieces added by this builder from here on belong to the cave layer, the one the blast's
    // camera moves.
    b->SetTag(kCaveLayer);

    if (cMesh* lava = b->AddMeshCentred(L"lava.jpg", {-0.6879f, 0.1601f}, 110, 298, 8)) {
        lava->SetFilter(kLinear);
        // The scrolling below carries the texture coordinates far past the picture's edge, so
        // addressing must wrap; clamped, the lava would smear into its border pixels.
        ApplyRenderStates(*lava, kRenderLaidOverWrapped);
        if (cGUITransform* t = lava->GetTransform())
            t->ScrollTexture({0.0f, -34000.0f}, 100000.0f, -1, -1, 0.0f);
        m_lava.Init(lava, -0.751f, 0.1992f, 5000.0f, 3.25f, 0.3f, 10.0f, 1);
    }
    // The background is four tiles that meet at x 896 and y 512. The left pair starts at -128, so
    // it has to be 1024 pixels wide to reach the right pair.
    b->AddImage(L"back_tl.png", pixelToWorld(-128, 0));
    b->AddImage(L"back_tr.png", pixelToWorld(896, 0));
    b->AddImage(L"back_bl.png", pixelToWorld(-128, 512));
    b->AddImage(L"back_br.png", pixelToWorld(896, 512));
    b->AddImage(L"next_scene_mask.png", pixelToWorld(442, 172));
    b->AddImage(L"boulders.png", pixelToWorld(471, 192));
    HideComponent(b->AddImage(L"puzzle_mask.png", pixelToWorld(797, 162)));
    if (cWindow* handle = b->AddImage(L"bomb_starter_handle.png", pixelToWorld(648, 540))) {
        handle->SetFilter(kLinear);
        handle->SetVisible(false);
    }
    // The same picture at the same spot, drawn added. At alpha 0 it contributes nothing, and
    // raising the alpha brightens the handle beneath it. The handle itself is hidden by
    // visibility, so the two are switched in different ways.
    if (cWindow* glow = b->AddImage(L"bomb_starter_handle.png", pixelToWorld(648, 540))) {
        glow->SetFilter(kLinear);
        Glow(glow);
        glow->SetAlpha(0.0f);
    }
    if (cHotlink* starter = b->AddHotlink({3105, 0.0f, 0.15f, 0.1f, EVT_CURSOR_HAND, 0.1676f, -0.2323f})) {
        starter->SetClickEvent(GetPrivateEvent(kStarterPress));
        // The quad is the real click area and is wider than the hotlink's own size: it spans 0.22
        // in x, from 0.1316 to 0.3511, against 0.15.
        SetHitQuadOf(starter, {0.1316f, -0.2052f}, {0.1316f, -0.333f}, {0.3511f, -0.333f}, {0.3511f, -0.2052f}, true);
        Sparkle(m_starterSparkle, kLocation, 3105, 0.2458f, -0.2563f);
        // Stays disabled while the handle is hidden, so that the hand cursor does not give away an
        // empty spot.
        starter->SetEnabled(false);
    }
    HideComponent(b->AddImage(L"bomb_starter.png", pixelToWorld(620, 550)));
    if (cWindow* glow = b->AddImage(L"bomb_starter.png", pixelToWorld(620, 550))) {
        Glow(glow);
        glow->SetAlpha(0.0f);
    }
    // Hidden but still built, so these two keep numbers 112 and 113 whatever the player has done.
    HideComponent(b->AddImage(L"explosives.png", pixelToWorld(517, 284)));
    HideComponent(b->AddImage(L"bomb_wire.png", pixelToWorld(437, 243)));
    BuildSporeSparkles(b);
    SetAlphaOf(b->AddBlendedImageSized(L"ceiling_light1.jpg", pixelToWorld(346, -271), 512, 1024), 0.9f);
    SetAlphaOf(b->AddBlendedImageSized(L"ceiling_light2.jpg", pixelToWorld(333, -22), 512, 256), 0.8f);
    SetAlphaOf(b->AddBlendedImageSized(L"ceiling_light3.jpg", pixelToWorld(327, -36), 512, 512), 0.7f);
    b->AddImage(L"ceiling_mask.png", pixelToWorld(330, -50));
    b->AddImage(L"mushrooms_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"mushrooms_b.png", pixelToWorld(896, 256));
    b->AddImage(L"mushrooms_reflected_light.png", pixelToWorld(119, 321));
    b->AddBlendedImageSized(L"candels2_light.jpg", pixelToWorld(366, 378), 256, 128);
    b->AddBlendedImageSized(L"mod_candle_light1.jpg", {0.33f, -0.0579f}, 64, 64);
    b->AddBlendedImageSized(L"mod_candle_light2.jpg", {0.4293f, -0.0474f}, 32, 32);
    b->AddBlendedImageSized(L"mod_candle_light3.jpg", {0.4593f, -0.0263f}, 64, 64);
    b->AddBlendedImageSized(L"candles3_light.jpg", pixelToWorld(391, 360), 128, 128);
    // Six pixels as a world width; the height is irrelevant, so 0 goes in and only x is used. It
    // shifts the scepter and the ball right by the same amount, which keeps the ball in place on
    // the scepter.
    const float sixPixels = pixelSizeToWorld(6, 0).x;
    HideComponent(b->AddImageCentred(L"gargoyle_sceptre.png", {sixPixels - 0.1556f, 0.1f}));
    HideComponent(b->AddImageCentred(L"gargoyle_ball.png", {sixPixels - 0.1631f, 0.1391f}));
    AddSmoke(GetTextures(), GetGroupId(kLocation), kCaveLayer, kLavaSparks);
    b->AddImage(L"lava_fire.png", pixelToWorld(-100, 121));
    b->AddBlendedImageSized(L"lava_light.jpg", pixelToWorld(-128, 0), 2048, 1024);
    b->AddBlendedImageSized(L"ceiling_light4.jpg", pixelToWorld(103, 155), 1024, 256);
    b->AddBlendedImageSized(L"mushroom_glow.jpg", pixelToWorld(-128, 0), 2048, 1024);
    BuildGnome(b);

    if (cHotlink* puzzle = b->AddHotlink({3108, 0.0f, 0.14f, 0.35f, EVT_CURSOR_ZOOM_FLIP, 0.4623f, 0.3255f})) {
        puzzle->SetPressEvent(cSceneTable::SceneNumberToTravelEvent(66));
        Sparkle(m_puzzleSparkle, kLocation, 3108, 0.548f, 0.1421f);
    }
    if (cHotlink* exit = b->AddHotlink({3208, 0.0f, 0.26f, 0.2f, EVT_CURSOR_NORTH, -0.0218f, 0.2022f})) {
        // The exit is wired up but disabled whatever the record says, so a saved game with the way
        // already open needs it enabled after building.
        exit->SetPressEvent(GotoSceneEvent(20));
        exit->SetEnabled(false);
    }
    if (cHotlink* well = b->AddHotlink({3101, 0.0f, 0.42f, 0.1f, EVT_CURSOR_ZOOM, 0.1962f, -0.1135f})) {
        Sparkle(m_wellSparkle, kLocation, 3101, 0.4097f, -0.1676f);
        well->SetClickEvent(GetPrivateEvent(kWellClick));
        well->SetEventTag(kItemTargetTag);
        // A trapezoid, narrow at the bottom of neither side but wide towards the viewer: 0.46
        // across at y -0.1932 and 0.22 at y -0.0609.
        SetHitQuadOf(well, {0.1451f, -0.1932f}, {0.2969f, -0.06089f}, {0.515f, -0.06089f}, {0.6097f, -0.1932f}, true);
    }
    // Each close-up has its own group and its own builder, so building it here does not disturb
    // the numbering or the tag of the location's builder.
    BuildWell();
    if (cHotlink* niche = b->AddHotlink({3102, 0.0f, 0.37f, 0.27f, EVT_CURSOR_ZOOM_FLIP, -0.0429f, 0.2323f})) {
        Sparkle(m_nicheSparkle, kLocation, 3102, 0.1075f, 0.0925f);
        niche->SetClickEvent(GetPrivateEvent(kNicheClick));
        niche->SetEventTag(kItemTargetTag);
    }
    BuildNiche();
    if (cHotlink* gargoyle = b->AddHotlink({3103, 0.0f, 0.17f, 0.35f, EVT_CURSOR_ZOOM, -0.2458f, 0.2729f})) {
        Sparkle(m_gargoyleSparkle, kLocation, 3103, -0.1556f, 0.1391f);
        gargoyle->SetClickEvent(GetPrivateEvent(kGargoyleClick));
        gargoyle->SetEventTag(kItemTargetTag);
    }
    BuildGargoyle();
    // Back to the location's group by its explicit id, because the close-ups have opened groups of
    // their own in the meantime.
    AddSmoke(GetTextures(), GetGroupId(kLocation), kCaveLayer, kBlastFlash);
    AddSmoke(GetTextures(), GetGroupId(kLocation), kCaveLayer, kBlastSmoke);

    GetTextures().Load(L"data/Inventory/sweet_syrup_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Carries the syrup's inventory number as its id, so the item has a component in the scene
    // before it is handed over. Hidden and disabled, it can be neither seen nor clicked.
    if (cHotlink* syrup = b->AddHotlink({kSyrup, 0.0f, 0.1f, 0.1f, 0, 0.0f, 0.0f})) {
        syrup->SetEnabled(false);
        syrup->SetVisible(false);
        syrup->SetFilter(kLinear);
    }
    // Has to follow the last piece added to this builder, or later pieces would miss the filter.
    b->SetFilterOfAll(kLinear);
}

// The builder goes unused because emitters come from the GUI manager; that also keeps them out of
// the image numbering.
void cScene19::BuildSporeSparkles(cSceneBuilder*)
{
    cGUIManager* gui = cGUIManager::Instance();
    for (const sSporeRow& row : kSpores) {
        cEmitter* e = gui ? gui->AddEmitter(GetGroupId(kLocation)) : nullptr;
        // Ends the whole loop, not just this row; emitters made for earlier rows stay and keep
        // running.
        if (!e)
            return;
        // Start and end size get the same range. Green and blue are fixed at 255 while red varies
        // from 100 to 255, so the sparkles run from cyan to white. The velocity points right and
        // slightly down, along the lean of the strips.
        e->Init(kCaveLayer, row.id, {0.2f, 1.0f}, row.centre, SharedSceneTexture(GetTextures(), kSparkleTexture),
                {1.5f, 2.5f}, {row.minSize, row.maxSize}, {row.minSize, row.maxSize}, {0.007f, -0.001f},
                {0.007f, -0.005f}, {0.2f, 0.8f}, 0.75f, 10, 5, 0, {100.0f, 255.0f}, {255.0f, 255.0f}, {255.0f, 255.0f},
                256);
        e->SetFilter(kLinear);
        e->SetAlpha(0.45f);
        for (int i = 0; i < 4; ++i)
            e->AddSpawnPolygonPoint(row.polygon[i]);
        e->Start();
    }
}

void cScene19::BuildGnome(cSceneBuilder* b)
{
    b->AddImage(L"gnome.png", pixelToWorld(-297, -108));
    if (cWindow* figure = b->AddImage(L"zodod_1.png", pixelToWorld(950, 25))) {
        figure->SetClickEvent(GetPrivateEvent(kFigure1));
        SetHitQuadOf(figure, {0.6623f, 0.5435f}, {0.6623f, 0.4368f}, {0.754f, 0.4368f}, {0.754f, 0.5435f}, true);
    }
    b->AddImage(L"zodod_2_h.png", pixelToWorld(429, 93));
    // Hidden through alpha and not visibility, so the eyes can be faded in without being switched
    // on first.
    SetAlphaOf(b->AddImage(L"zodod_2_eyes.png", pixelToWorld(444, 110)), 0.0f);
    if (cWindow* figure = b->AddImage(L"zodod_2_f.png", pixelToWorld(387, 94))) {
        // Hidden at first, though its click event and hit area are already set, so making it
        // visible needs no further setup.
        figure->SetVisible(false);
        figure->SetClickEvent(GetPrivateEvent(kFigure2));
        SetHitQuadOf(figure, {-0.05789f, 0.4533f}, {-0.1526f, 0.4022f}, {-0.112f, 0.33f}, {-0.0203f, 0.3766f}, true);
    }
    if (cWindow* figure = b->AddImage(L"zodod_3.png", pixelToWorld(876, 382))) {
        figure->SetClickEvent(GetPrivateEvent(kFigure3));
        SetHitQuadOf(figure, {0.5706f, -0.03383f}, {0.5706f, -0.1541f}, {0.6397f, -0.1541f}, {0.6397f, -0.03383f},
                     true);
    }
    if (cWindow* recipe = b->AddImage(L"recipe.png", pixelToWorld(226, 375))) {
        recipe->SetHoverEvent(EVT_CURSOR_HAND);
        recipe->SetDragOverEvent(EVT_CURSOR_HAND);
        recipe->SetClickEvent(GetPrivateEvent(kRecipeTaken));
        SetHitQuadOf(recipe, {-0.04736f, -0.1301f}, {-0.04736f, -0.2338f}, {0.1255f, -0.2473f}, {0.1255f, -0.1421f},
                     false);
        // 138 is the recipe's own number: counting from the lava mesh at 100, the recipe is the
        // 39th numbered piece. Any image added or removed before it means changing this number, or
        // the sparkle lands on another window.
        Sparkle(m_recipeSparkle, kLocation, 138, 0.0413f, -0.1902f);
        // Disabled but not hidden, so the page takes no clicks until it is enabled.
        recipe->SetEnabled(false);
    }
    if (cWindow* glow = b->AddImage(L"recipe.png", pixelToWorld(226, 375))) {
        Glow(glow);
        glow->SetVisible(false);
    }
    b->AddImage(L"recipe_mask.png", {-0.518f, 0.005262f});
    // Size and position are zero because the quad below supplies the whole clickable shape.
    if (cHotlink* gnome = b->AddHotlink({3209, 0.0f, 0.0f, 0.0f, EVT_CURSOR_ZOOM_FLIP, 0.0f, 0.0f})) {
        SetHitQuadOf(gnome, {-0.5074f, 0.1481f}, {-0.3195f, 0.1526f}, {-0.2158f, -0.2819f}, {-0.5059f, -0.309f}, true);
        gnome->SetClickEvent(GetPrivateEvent(kGnomeClick));
    }
    const Vec2 head{-0.5029f, 0.1421f};
    // The idle clip is left out only when both bits are set. With the boulders blown away but the
    // second talk still to come, it is built, since the gnome is still needed.
    if (!(GetBit(kBitBlown) && GetBit(kBitSecondTalk)))
        AddSceneVideo(b, kIdle, nullptr, L"gnome_idle.ogv", L"scene19_gnome_idle_video", head, true);
    if (!GetBit(kBitVisited))
        AddSceneVideo(b, kFirstTalk, L"video_gnome_1.ogg", L"video_gnome_1.ogv", L"scene19_video_gnome_1", head, true);
    // The talk clips exist only while their bit is clear, so code that looks up these windows by
    // id must cope with finding none.
    if (!GetBit(kBitSecondTalk))
        AddSceneVideo(b, kSecondTalkDialogue, L"video_gnome_2.ogg", L"video_gnome_2.ogv", L"scene19_video_gnome_2",
                      head, true);
    if (!GetBit(kBitBlown)) {
        struct sCharge {
            int id;
            Vec2 at;
            const wchar_t* texture;
        };
        // Three windows play the same clip, each with its own texture name so that each can hold
        // its own frame. They sit 0.02 above and below the first, at y 0.306, 0.326 and 0.286,
        // with a small shift in x.
        const sCharge charges[] = {{kCharge1, {-0.3436f, 0.306f}, L"scene19_video_charge"},
                                   {kCharge2, {-0.3396f, 0.326f}, L"scene19_video_charge_sec"},
                                   {kCharge3, {-0.3466f, 0.286f}, L"scene19_video_charge_thr"}};
        for (const sCharge& c : charges) {
            AddSceneVideo(b, c.id, nullptr, L"video_charge.ogv", c.texture, c.at, false);
            // AddSceneVideo returns the player and not its window, so the window is looked up by
            // id to be sized and layered.
            if (iGUIComponent* w = FindComponent(kLocation, c.id)) {
                w->SetSize(pixelSizeToWorld(795, 357));
                // The clip is requested without alpha; drawn added, its black areas leave the cave
                // behind it unchanged.
                Glow(w);
                w->SetFilter(kLinear);
                // Set by hand so that the charge shares the layer the blast's camera moves.
                w->SetLayer(kCaveLayer);
            }
        }
    }
}

cLibtheoraPlayer* cScene19::AddSceneVideo(cSceneBuilder* b, int id, const wchar_t* sound, const wchar_t* clip,
                                          const wchar_t* texture, Vec2 at, bool alpha)
{
    // The sound is optional: the idle and charge clips pass null. Note that it moves from third
    // place here to last in DialogueClip.
    return AddBuilderVideo(b, DialogueClip(id, clip, texture, at, alpha, sound));
}

void cScene19::BuildWell()
{
    AddSceneGroup(kWell);
    cSceneBuilder* b = MakeBuilder(kWell, 200, 0);
    m_builders[kWell] = b;
    if (!b)
        return;
    if (cWindow* back = b->AddImage(L"z_well_back.jpg", {-0.7705f, 0.4714f}))
        b->SetClipRect(207, 854, 10, 507, back);
    SetLinearFilter(b->AddImageCentred(L"z_well_triangle.png", {-0.1114f, -0.2022f}));
    // Same picture and same centre as the plain image above, so the pick-up can take its place
    // without a visible jump. Its id is the inventory number, so it takes no number from the
    // builder.
    if (cWindow* rivet = b->AddSparklingPickUpCentred(
            {kRivet, L"z_well_triangle.png", &m_rivetSparkle, {-0.1114f, -0.2022f}, EVT_COLLECT_ITEM})) {
        rivet->SetEnabled(false);
        rivet->SetVisible(false);
    }
    if (cWindow* magnet = b->AddImageCentred(L"z_well_magnet.png", {0.0058f, 0.2127f})) {
        magnet->SetVisible(false);
        magnet->SetFilter(kLinear);
        // Remembers the place where the magnet was built, so it must be read before anything moves
        // the magnet. Without the image it stays at zero.
        m_magnetRest = magnet->GetCentre();
    }
    b->AddImageCentred(L"z_well_mushroom_light.png", {0.0058f, 0.0579f});
    b->AddImageCentred(L"z_well_mask.png", {-0.0017f, 0.3225f});
    b->AddImageCentred(L"z_well_branch.png", {-0.0167f, 0.2338f});
    if (cWindow* rope = b->AddImageCentred(L"z_well_rope.png", {0.1682f, -0.0429f})) {
        rope->SetVisible(false);
        rope->SetFilter(kLinear);
    }
    if (cHotlink* rope = b->AddHotlink({5602, 0.0f, 0.64f, 0.59f, EVT_CURSOR_GEARS, -0.3526f, 0.3045f})) {
        rope->SetClickEvent(GetPrivateEvent(kRopeUse));
        rope->SetEventTag(kItemTargetTag);
        Sparkle(m_ropeSparkle, kWell, 5602, -0.0759f, -0.2293f);
    }
    b->PostPopupWindow(670, 507, 2000, 512, 330, EVT_ZOOM_CLOSE);
}

void cScene19::BuildNiche()
{
    AddSceneGroup(kNiche);
    cSceneBuilder* b = MakeBuilder(kNiche, 300, 0);
    m_builders[kNiche] = b;
    if (!b)
        return;
    if (cWindow* back = b->AddImage(L"z_jam_back.jpg", {-0.7636f, 0.4653f}))
        b->SetClipRect(165, 855, 0, 512, back);
    // The barrel and the wire are built hidden as 301 and 302, right after the background at 300,
    // so their numbers do not depend on what has been placed.
    HideComponent(b->AddImageCentred(L"z_jam_barell.png", {-0.0188f, 0.0278f}));
    HideComponent(b->AddImageCentred(L"z_jam_wire.png", {0.0278f, -0.1466f}));
    b->AddImageCentred(L"z_jam_mask.png", {-0.0774f, 0.0203f});
    b->PostPopupWindow(695, 520, 2000, 517, 330, EVT_ZOOM_CLOSE);
    if (cHotlink* niche = b->AddHotlink({692, 0.0f, 0.55f, 0.4f, EVT_CURSOR_GEARS, -0.2774f, 0.2458f})) {
        niche->SetClickEvent(GetPrivateEvent(kNicheUse));
        niche->SetEventTag(kItemTargetTag);
        SetHitQuadOf(niche, {-0.3195f, 0.2669f}, {-0.4308f, -0.0233f}, {-0.3015f, -0.1947f}, {0.3841f, -0.2188f}, true);
        // These two points continue the quad's outline, right side first and then the top, making
        // six corners. They must come after the quad and in this order, or the shape folds over
        // itself.
        niche->AddHitPoint({0.3315f, 0.1421f}, true);
        niche->AddHitPoint({-0.03533f, 0.4142f}, true);
        Sparkle(m_nicheSpotSparkle, kNiche, 692, -0.0158f, 0.0383f);
    }
}

void cScene19::BuildGargoyle()
{
    AddSceneGroup(kGargoyle);
    cSceneBuilder* b = MakeBuilder(kGargoyle, 400, 0);
    m_builders[kGargoyle] = b;
    if (!b)
        return;
    if (cWindow* back = b->AddImageCentred(L"z_monster_back.jpg", {0.0038f, 0.1075f}))
        b->SetClipRect(0, 512, 210, 815, back);
    b->AddImageCentred(L"z_monster_net.png", {-0.0834f, 0.312f});
    // Taking the heart or the sign posts a private step of this scene, not the plain collect event
    // the rivet uses, so the scene handles the pick-up itself.
    if (cWindow* heart = b->AddSparklingPickUpCentred(
            {kHeart, L"z_monster_golden_heart.png", &m_heartSparkle, {0.0143f, 0.3075f}, GetPrivateEvent(kHeartTaken)})) {
        heart->SetEnabled(false);
        SetHitQuadOf(heart, {0.0624f, 0.3826f}, {0.08645f, 0.2714f}, {-0.002255f, 0.2518f}, {-0.009773f, 0.3496f},
                     true);
    }
    // The sparkle point is given separately, 0.0091 to the left of the picture's centre.
    if (cWindow* sign = b->AddSparklingPickUpCentredWithPoint({kSign, L"z_monster_golden_sign.png", &m_signSparkle,
                                                               -0.0413f, 0.2909f, {-0.0504f, 0.2909f},
                                                               GetPrivateEvent(kSignTaken)})) {
        // Disabled but left visible, as the heart is, so neither can be taken until it is enabled.
        sign->SetEnabled(false);
        SetHitQuadOf(sign, {-0.08796f, 0.3225f}, {-0.08645f, 0.2563f}, {-0.01428f, 0.2518f}, {-0.01729f, 0.3285f},
                     true);
    }
    b->AddImageSizedCentred(L"z_monster_back_shadow.png", {0.0113f, 0.0774f}, 256, 512);
    b->AddBlendedImageSizedCentred(L"z_monster_mushroom_lights.jpg", {0.0038f, -0.0804f}, 512, 512);
    // Each wing gets a layer to itself so that one can tremble without the other or the body; the
    // tag returns to 0 afterwards for the still pieces.
    b->SetTag(2);
    SetLinearFilter(b->AddImageCentred(L"z_monster_right_wing.png", {0.0759f, 0.1466f}));
    b->SetTag(3);
    SetLinearFilter(b->AddImageCentred(L"z_monster_left_wing.png", {-0.0985f, 0.1045f}));
    b->SetTag(0);
    b->AddImageSizedCentred(L"z_monster_front_shadow.png", {-0.1316f, -0.0023f}, 184, 265);
    b->AddImageCentred(L"z_monster_gargoyle.png", {-0.0233f, -0.0098f});
    // The scepter, its shadow, the hand and the globe share the arm's layer, so they shiver as
    // one. A piece added between here and the reset to 0 would shake with them.
    b->SetTag(kArmLayer);
    HideComponent(b->AddImageCentred(L"z_monster_sceptre_shadow.png", {-0.1902f, 0.0413f}));
    // Layer 0 is passed explicitly, so the dust does not shake with the arm although it is added
    // among the arm's pieces.
    AddSmoke(GetTextures(), GetGroupId(kGargoyle), 0, kArmDust);
    if (cWindow* scepter = b->AddImageCentred(L"z_monster_sceptre.png", {-0.1301f, 0.0218f})) {
        scepter->SetVisible(false);
        scepter->SetFilter(kLinear);
    }
    SetLinearFilter(b->AddImageCentred(L"z_monster_left_hand.png", {-0.0985f, -0.0158f}));
    if (cWindow* globe = b->AddImageCentred(L"z_monster_scepter_globe.png", {-0.1481f, 0.1496f})) {
        globe->SetVisible(false);
        globe->SetFilter(kLinear);
    }
    b->SetTag(0);
    b->AddImageCentred(L"z_monster_eyes.png", {0.0203f, 0.1706f});
    HideComponent(b->AddImageCentred(L"z_monster_eyes_light.png", {0.0188f, 0.1676f}));
    if (cHotlink* gargoyle = b->AddHotlink({4001, 0.0f, 0.65f, 0.65f, EVT_CURSOR_GEARS, -0.3586f, 0.3751f})) {
        gargoyle->SetClickEvent(GetPrivateEvent(kScepterUse));
        gargoyle->SetEventTag(kItemTargetTag);
        Sparkle(m_scepterSparkle, kGargoyle, 4001, -0.091f, -0.0413f);
    }
    b->PostPopupWindow(520, 610, 2000, 517, 310, EVT_ZOOM_CLOSE);

    // The arm starts raised.
    TurnArm(0.0f, 0.7f, 0.0f, 0);
    // 407 is the gargoyle's body. The background is 400, and the heart and the sign use their item
    // numbers, so the net is 401, the shadow and lights 402 and 403, the wings 404 and 405 and the
    // front shadow 406.
    iGUIComponent* body = Component(kGargoyle, 407);
    if (!body)
        return;
    const Vec2 centre = body->GetCentre();
    // Keeps the eyes' distance from the body at rest, so they can be put back in place when the
    // body moves. From the centres above that is 0.0436 in x and 0.1804 in y. If the body or the
    // eyes are missing, the offset stays zero.
    if (iGUIComponent* eyes = Component(kGargoyle, 412))
        m_eyesOffset = eyes->GetCentre() - centre;
    if (iGUIComponent* light = Component(kGargoyle, 413))
        m_eyesLightOffset = light->GetCentre() - centre;
}
