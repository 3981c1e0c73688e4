// How the observatory hall builds its group: the sky, the fog, the gate, the cube, the rays,
// the floating figures and their lightning, the book, the figures to find, the dust, the
// sparkle emitters and the spots that lead away or into the close-ups.
#include "game/scenes/scene31/cScene31.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/sceneUtils.h"

using S = cScene31;

namespace {

constexpr int kLinear = 2;
constexpr const wchar_t* kSparkTexture = L"data/ui/tolv_sparkle.png";
// One file holds the paths of the three emitters; LoadPath is given each row's marker to tell its
// section from the others, and "<end>" as the closing mark.
constexpr const wchar_t* kEmitterPaths = L"data/scene31/emitter.txt";

struct sQuad {
    Vec2 p[4];
};

// Hands the pointer back, null included, so it can be wrapped round an Add call and its result
// passed straight on to HideComponent.
iGUIComponent* Filter(iGUIComponent* c)
{
    if (c)
        c->SetFilter(kLinear);
    return c;
}

// Fog: linear, normal blending, its texture drifting for the whole visit.
void Fog(iGUIComponent* c)
{
    if (!c)
        return;
    c->SetFilter(kLinear);
    c->SetRenderStates(1, 5, 2, 4, 2, 0);
    if (cGUITransform* t = c->GetTransform())
        t->ScrollTexture({2000.0f, 0.0f}, 100000.0f, -1, -1, 0.0f);
}

// What differs from one emitter to the next; the settings they share are written out in the Init
// call of BuildEmitters.
struct sEmitterRow {
    int id;
    const wchar_t* marker;
    Vec2 startSize;
    Vec2 endSize;
    Vec2 velocityMin;
    Vec2 velocityMax;
};

// The velocity ranges are symmetric about zero, so sparks spread to both sides on both axes. Sizes
// and speeds shrink down the table: the first emitter starts at 0.01 with speeds up to 0.01, the
// last at 0.007 with speeds up to 0.006. Each row ends larger than it starts.
constexpr sEmitterRow kEmitters[] = {
    {11000, L"emitter0", {0.01f, 0.01f}, {0.015f, 0.015f}, {-0.01f, -0.01f}, {0.01f, 0.01f}},
    {11001, L"emitter1", {0.008f, 0.008f}, {0.012f, 0.012f}, {-0.008f, -0.008f}, {0.008f, 0.008f}},
    {11002, L"emitter2", {0.007f, 0.007f}, {0.01f, 0.01f}, {-0.006f, -0.006f}, {0.006f, 0.006f}},
};

} // namespace

// The order of the calls is the depth order: what is added later lies above what came before.
// Moving a line therefore changes what covers what, and which window gets a click first. Windows
// for later states of the hall are built now too, but hidden, disabled or with alpha 0.
void cScene31::BuildHall(cSceneBuilder* b)
{
    GetTextures().Load(L"data/Common/dust_particle.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // The dust is made once, and its three layers are spawned at different points below so that
    // they end up between the pictures: layer 2 behind the fog, layer 1 in front of the back_3
    // pair, layer 0 in front of the sunlight.
    cSceneDust& dust = MakeDust(kHall, 5250, 0, {});

    if (cWindow* sky = b->AddImage(L"sky.jpg", pixelToWorld(-128, 0))) {
        sky->SetFilter(kLinear);
        sky->SetRenderStates(1, 5, 6, 4, 2, 0);
        // Same call as the fog's, but with -200 where the fog has 2000: the opposite direction and
        // a tenth of the amount over the same 100000.
        if (cGUITransform* t = sky->GetTransform())
            t->ScrollTexture({-200.0f, 0.0f}, 100000.0f, -1, -1, 0.0f);
    }
    b->AddImage(L"back_1_a.png", pixelToWorld(-128, 0));
    // The backdrop comes in two pieces set 1024 pixels apart: the left one starts at -128, and
    // -128 + 1024 = 896. The back_3 pair uses the same two positions, so shift the halves together
    // or a seam opens.
    b->AddImage(L"back_1_b.png", pixelToWorld(896, 0));
    dust.SpawnLayer(2);
    Fog(b->AddBlendedImageSized(L"fog_1.jpg", {0.09397f, 0.4262f}, 597, 358));
    Fog(b->AddBlendedImageSized(L"fog_2.jpg", {0.2766f, 0.6149f}, 591, 233));
    b->AddImageSized(L"clouds.png", {-0.9269f, 0.2368f}, 1280, 189);
    Fog(b->AddBlendedImageSized(L"fog_3.jpg", {-0.2473f, 0.321f}, 596, 280));
    b->AddImage(L"gate.png", {0.09547f, 0.5044f});
    b->AddImage(L"gate_closed.png", {0.2218f, 0.327f});
    // Built over the closed gate and hidden, so opening the gate needs a change of visibility and
    // no new window.
    HideComponent(b->AddImage(L"gate_opened.png", {0.2007f, 0.2954f}));
    b->AddImage(L"back_2.png", pixelToWorld(375, -1));
    HideComponent(b->AddImage(L"snake.png", pixelToWorld(674, 138)));
    Filter(b->AddImage(L"cube_r.png", pixelToWorld(728, 180)));
    // The two hidden versions share the corner (728, 152), 28 pixels off the visible cube_r in y.
    // Either can replace the other without being moved.
    HideComponent(Filter(b->AddImage(L"cube_r_no_bottle.png", pixelToWorld(728, 152))));
    HideComponent(Filter(b->AddImage(L"cube_r_bottle.png", pixelToWorld(728, 152))));
    SetAlphaOf(b->AddBlendedImageSized(L"ray_1.jpg", {-0.954f, 0.5315f}, 784, 441), 0.75f);
    SetAlphaOf(b->AddBlendedImageSized(L"ray_2.jpg", {-0.7345f, 0.6127f}, 902, 460), 0.75f);
    b->AddImage(L"back_3_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back_3_b.png", pixelToWorld(896, 0));
    HideComponent(b->AddImage(L"statue_hand_lowered.png", {-0.2097f, 0.3631f}));
    dust.SpawnLayer(1);
    Filter(b->AddImage(L"bush_1.png", pixelToWorld(611, 581)));
    b->AddImage(L"bush_1_mask.png", pixelToWorld(617, 671));
    HideComponent(b->AddImage(L"compass.png", pixelToWorld(313, 392)));
    HideComponent(b->AddImage(L"telescope.png", pixelToWorld(679, 276)));
    Filter(b->AddImage(L"saturn.png", pixelToWorld(787, 32)));
    b->AddImage(L"broken_figures.png", {-0.3511f, -0.1526f});
    Filter(b->AddImage(L"cube.png", {-0.4187f, 0.2894f}));
    Filter(b->AddImage(L"piramid.png", pixelToWorld(251, 182)));
    Filter(b->AddImageSized(L"icosahedron.png", {-0.4067f, 0.2483f}, 54, 54));
    if (cAnimatedWindowUV2* fall = b->AddAtlasAnimationCentred(L"ani_geometric_figures.png",
                                                               L"ani_geometric_figures.xml", 1.7f,
                                                               pixelToWorld(512, 384))) {
        // The frames that came with the atlas are dropped and replaced by cells 1 to 18, one entry
        // each. The count starts at 1, so cell 0 is left out.
        fall->ClearFrames();
        for (int cell = 1; cell <= 18; ++cell)
            fall->AddFrame(cell, 1);
        // Plays through once when started, and stays hidden until then.
        fall->SetLoop(false);
        fall->SetVisible(false);
    }
    const struct {
        const wchar_t* file;
        Vec2 at;
        int w;
        int h;
    } lightning[] = {{L"lightning_1.jpg", {-0.4172f, 0.3466f}, 80, 130},
                     {L"lightning_2.jpg", {-0.3992f, 0.321f}, 43, 90},
                     {L"lightning_3.jpg", {-0.4052f, 0.333f}, 64, 64}};
    // The bound 3 has to match both the table above and the size of m_flickerPositions. The bolts
    // start at alpha 0 instead of hidden, and the corner of each is kept so that its original
    // place is still known if the window is moved.
    for (int i = 0; i < 3; ++i) {
        SetAlphaOf(b->AddBlendedImageSized(lightning[i].file, lightning[i].at, lightning[i].w, lightning[i].h), 0.0f);
        m_flickerPositions[i] = lightning[i].at;
    }
    b->AddImage(L"book_mask_1.png", {-0.003759f, -0.2278f});
    b->AddImage(L"book_mask_2.png", {0.1195f, -0.2684f});
    HideComponent(b->AddImage(L"tablet.png", pixelToWorld(449, 422)));
    if (cAnimatedWindowUV2* book =
            b->AddAtlasAnimationCentred(L"ani_book_fall.png", L"ani_book_fall.xml", 1.5f, pixelToWorld(512, 384))) {
        book->SetLoop(false);
        book->SetClickEvent(GetPrivateEvent(kBookTaken));
        book->SetHoverEvent(EVT_CURSOR_HAND);
        book->SetDragOverEvent(EVT_CURSOR_HAND);
        // The animation's window is centred on the hall at (512, 384), so a hit area of its own
        // limits clicks to a patch about 0.19 wide and 0.12 high.
        SetHitQuadOf(book, {{-0.012f, -0.2143f}, {-0.012f, -0.336f}, {0.1797f, -0.336f}, {0.1797f, -0.2143f}}, true);
        b->StartSparkleAt(&m_bookSparkle, 0.0789f, -0.2834f, kFallenBook);
        // The book is fully wired here but takes no input until something enables it.
        book->SetEnabled(false);
    }
    GetTextures().Load(L"data/Inventory/book_5_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    DisableComponent(b->AddHotlink({kBook, 0.0f, 0.1f, 0.1f, -1, 0.0f, 0.0f}));
    Filter(b->AddImage(L"bush_2.png", pixelToWorld(233, 560)));
    Filter(b->AddImage(L"bush_3.png", pixelToWorld(404, 582)));
    if (cWindow* figure = b->AddImage(L"zodod_1.png", pixelToWorld(922, 445))) {
        // The two figures react to the press, while the book and the hotlinks react to the click.
        figure->SetPressEvent(GetPrivateEvent(kFirstFigure));
        SetHitQuadOf(figure, {{0.6548f, -0.1255f}, {0.6548f, -0.2473f}, {0.766f, -0.2473f}, {0.766f, -0.1255f}}, true);
        figure->SetFilter(kLinear);
    }
    // Lies above the first figure, 48 and 52 pixels in from its corner (922, 445). At alpha 0 the
    // figure shows through unchanged; raising the alpha closes its eyes. Move the two pictures
    // together.
    SetAlphaOf(b->AddImage(L"zodod_1_eyelids.png", pixelToWorld(970, 497)), 0.0f);
    if (cWindow* figure = b->AddImage(L"zodod_2.png", pixelToWorld(211, 108))) {
        figure->SetPressEvent(GetPrivateEvent(kSecondFigure));
        SetHitQuadOf(figure, {{-0.4563f, 0.4022f}, {-0.4563f, 0.3345f}, {-0.3992f, 0.3345f}, {-0.3992f, 0.4022f}},
                     true);
        figure->SetFilter(kLinear);
    }
    SetAlphaOf(b->AddBlendedImageSized(L"sunlight.jpg", {-0.6894f, 0.4443f}, 809, 406), 0.75f);
    dust.SpawnLayer(0);
    SetAlphaOf(b->AddBlendedImageSized(L"ray_3.jpg", {-0.9976f, 0.6067f}, 1206, 556), 0.75f);

    GetTextures().Load(L"data/Inventory/metalic_cockoo1_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    SetHitQuadOf(b->AddSparklingPickUp(
                     {kCuckoo, L"mc_and_fr_inv.png", &m_cuckooSparkle, pixelToWorld(83, 241), EVT_COLLECT_ITEM}),
                 {{-0.6623f, 0.112f}, {-0.6623f, -0.06089f}, {-0.533f, -0.06089f}, {-0.533f, 0.112f}}, true);
    GetTextures().Load(L"data/Inventory/hook_and_string_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    b->AddHotlink({kHookAndString, 0.0f, 0.1f, 0.1f, -1, 0.0f, 0.0f});

    // The spots come last so that they lie above the hall's pictures.
    BuildHallHotlinks(b);
}

// Adds the spots that leave for other scenes, then the emitters, then the cube's spot. The spots
// for the remaining close-ups are added in BuildCloseUps, between the groups.
void cScene31::BuildHallHotlinks(cSceneBuilder* b)
{
    if (cHotlink* broken = b->AddHotlink({kBrokenFiguresSpot, 0.0f, 0.325f, 0.1519f, EVT_CURSOR_ZOOM, -0.3511f, -0.1842f})) {
        broken->SetEnterEvent(EVT_UI_SOUND_HOVER);
        // This spot leaves for another scene directly, unlike the close-up spots, which send a
        // private event.
        broken->SetClickEvent(GotoSceneEvent(50));
        b->StartSparkleAt(&m_brokenFiguresSparkle, -0.1511f, -0.3105f, kBrokenFiguresSpot);
    }
    if (cHotlink* gate = b->AddHotlink({kGateSpot, 0.0f, 0.1f, 0.1f, EVT_CURSOR_NORTH, 0.0f, 0.0f})) {
        // The spot is created as a 0.1 by 0.1 box at the origin; this quad gives it its real
        // outline. The other spots created with that box and a quad work the same way.
        SetHitQuadOf(gate, {{0.1331f, 0.3586f}, {0.0624f, -0.005262f}, {0.3f, 0.04135f}, {0.3f, 0.3586f}}, true);
        gate->SetClickEvent(GotoSceneEvent(32));
        // The way through stays shut until the spot is enabled, in step with the hidden picture of
        // the opened gate.
        gate->SetEnabled(false);
    }
    BuildEmitters();
    SetHitQuadOf(AddCloseUpSpot(b, {kCubeSpot, 0.0f, 0.1368f, 0.2872f, EVT_CURSOR_ZOOM_FLIP, 0.3055f, 0.3992f},
                                kCubeClick, &m_cubeSparkle, {0.3541f, 0.2759f}),
                 {{0.2984f, 0.4082f}, {0.2984f, 0.03984f}, {0.4668f, 0.1556f}, {0.4668f, 0.4082f}}, true);
}

// Each close-up's group stands beside its builder; the hall's spot that opens the next one comes
// after it, above the close-up built before.
void cScene31::BuildCloseUps()
{
    // The hall's builder must already exist, as the spots for the close-ups below go into the
    // hall's group and not into the close-ups' own.
    cSceneBuilder* hall = m_builders[kHall];
    // The close-ups are numbered 200 to 600 in steps of 100, and each one's PostPopupWindow call
    // passes its number plus 99: 200 goes with 299, 600 with 699. Change the two together.
    m_builders[kCube] = MakeCloseUp(kCube, 200);
    BuildCube(m_builders[kCube]);
    SetHitQuadOf(AddCloseUpSpot(hall, {kTelescopeSpot, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f}, kTelescopeClick,
                                &m_telescopeSparkle, {0.3841f, -0.091f}),
                 {{0.4022f, -0.2563f}, {0.2654f, -0.01278f}, {0.5826f, 0.2143f}, {0.6713f, -0.04886f}}, true);
    m_builders[kTelescope] = MakeCloseUp(kTelescope, 300);
    BuildTelescope(m_builders[kTelescope]);
    AddCloseUpSpot(hall, {kRunesSpot, 0.0f, 0.2721f, 0.2406f, EVT_CURSOR_ZOOM, -0.4473f, 0.0895f}, kRunesClick,
                   &m_runesSparkle, {-0.2729f, -0.0413f});
    m_builders[kRunes] = MakeCloseUp(kRunes, 400);
    BuildRunes(m_builders[kRunes]);
    // The figures' dialogue after their fall; the HUD shows its picture.
    if (!GetBit(kBitCompassPlaced))
        m_figuresPlayer =
            AddDialogueVideo(kFiguresDialogueId, L"jane_oops.ogg", L"jane_oops.ogv", L"scene_31_fey_video_2");
    AddCloseUpSpot(hall, {kSunClockSpot, 0.0f, 0.1909f, 0.2556f, EVT_CURSOR_ZOOM, 0.094f, 0.3f}, kSunClockClick,
                   &m_sunClockSparkle, {0.2007f, 0.1842f});
    m_builders[kSunClock] = MakeCloseUp(kSunClock, 500);
    BuildSunClock(m_builders[kSunClock]);
    AddCloseUpSpot(hall, {kReliefSpot, 0.0f, 0.1864f, 0.16f, EVT_CURSOR_ZOOM, -0.1481f, -0.008269f}, kReliefClick,
                   &m_reliefSparkle, {-0.0489f, -0.1015f});
    m_builders[kRelief] = MakeCloseUp(kRelief, 600);
    BuildRelief(m_builders[kRelief]);
}

// A talking head of the hall: its window stays out of sight, the HUD shows its picture.
cLibtheoraPlayer* cScene31::AddDialogueVideo(int id, const wchar_t* sound, const wchar_t* video,
                                             const wchar_t* texture)
{
    // The window goes into the hall's group even when the call comes from BuildCube, so the hall's
    // builder is needed here. Both callers skip the call once their progress bit is set, and their
    // player member is then not assigned.
    cLibtheoraPlayer* player = AddBuilderVideo(m_builders[kHall], {id, id, sound, video, texture, {0.0f, 0.0f}, true});
    if (iGUIComponent* w = Component(kHall, id))
        w->SetOffset(pixelSizeToWorld(-2048, 2048), false);
    return player;
}

// --- The close-ups; a pixel position inside one is moved by its group's shift ---

namespace {

// The pixel position is converted first and the shift, already in world units, is added after. The
// shift has to come from pixelSizeToWorld: it is a distance, and a converted position would bring
// the screen's origin in a second time.
Vec2 At(int px, int py, Vec2 shift)
{
    const Vec2 p = pixelToWorld(px, py);
    return {p.x + shift.x, p.y + shift.y};
}

// Null passes through, so a picture that could not be added needs no check at the call.
iGUIComponent* Blend(iGUIComponent* c, float alpha)
{
    if (c) {
        c->SetFilter(kLinear);
        c->SetAlpha(alpha);
    }
    return c;
}

} // namespace

void cScene31::BuildCube(cSceneBuilder* b)
{
    if (!b)
        return;
    // Moves only what is placed through At. Positions written directly in world units, such as the
    // lights at (0.1646, 0.3691), are final already, so a change of the shift means adjusting
    // those by hand. The same holds in the other close-ups.
    const Vec2 shift = pixelSizeToWorld(349, -53);
    if (cWindow* sky = b->AddImage(L"a_sky.jpg", At(-374, -226, shift))) {
        // Cut first: the cut keeps the centre, the move then sets the corner.
        b->SetClipRect(222, 798, 0, 512, sky);
        sky->SetPosition({-0.4353f, 0.4984f});
        sky->SetFilter(kLinear);
    }
    if (cWindow* snake = b->AddImage(L"a_snake.jpg", {-0.4067f, 0.4714f})) {
        snake->SetVisible(false);
        cUVScroller(snake).CropBottom(pixelSizeToWorld(0, 10).y);
    }
    Filter(b->AddImage(L"a_cube_part_1.png", At(284, 133, shift)));
    Filter(b->AddImage(L"a_cube_part_2.png", At(330, 155, shift)));
    GetTextures().Load(L"data/Inventory/fertility_potion_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // The potion is added between the cube's parts: parts 1 and 2 lie behind it, the mask and
    // parts 3 to 8 in front. It looks enclosed only as long as this order is kept.
    if (cWindow* potion = b->AddSparklingPickUpWithPoint({kFertilityPotion, L"a_reward.png", &m_potionSparkle,
                                                          0.2849f, 0.1917f, At(331, 173, shift),
                                                          GetPrivateEvent(kPotionTaken)})) {
        potion->SetFilter(kLinear);
        // Can't be picked up until it is enabled, even though it is already in place.
        potion->SetEnabled(false);
    }
    Filter(b->AddImage(L"a_reward_mask.png", At(350, 222, shift)));
    const struct {
        const wchar_t* file;
        int x;
        int y;
    } pieces[] = {{L"a_cube_part_3.png", 342, 145}, {L"a_cube_part_4.png", 324, 141}, {L"a_cube_part_5.png", 287, 160},
                  {L"a_cube_part_6.png", 279, 106}, {L"a_cube_part_7.png", 265, 192}, {L"a_cube_part_8.png", 287, 132}};
    for (const auto& p : pieces)
        Filter(b->AddImage(p.file, At(p.x, p.y, shift)));
    Blend(b->AddBlendedImageSized(L"a_cube_lights.jpg", {0.1646f, 0.3691f}, 136, 186), 0.8f);
    Blend(b->AddBlendedImageSized(L"a_hand_light.jpg", {0.1646f, 0.3691f}, 100, 64), 0.5f);

    // The snake's climb and the cuckoo's words belong to the visit that places the snake.
    if (!GetBit(kBitSnakePlaced)) {
        m_snakePlayer = AddBuilderVideo(b, {kSnakeVideo, kSnakeVideo, nullptr, L"snake_climb.ogv",
                                            L"scene_31_snake_video", {-0.4338f, 0.4578f}, false});
        if (iGUIComponent* w = Component(kCube, kSnakeVideo)) {
            // Size and position replace what the video was created with; the final x of -0.4353 is
            // the sky's left edge.
            w->SetSize(pixelSizeToWorld(259, 515));
            w->SetPosition({-0.4353f, 0.4578f});
            // Fully transparent instead of hidden, so the window is there for the climb and only
            // its alpha has to be raised.
            w->SetAlpha(0.0f);
            cUVScroller(w).CropRight(pixelSizeToWorld(35, 0).x);
        }
        m_cuckooPlayer = AddDialogueVideo(kCuckooDialogueId, L"fey_found_it.ogg", L"fey_found_it.ogv",
                                          L"scene_31_fey_video");
    }
    // Covers most of the close-up: x from -0.3721 to 0.3962 and y from 0.4518 down to -0.2654.
    // That takes in the potion's sparkle point (0.2849, 0.1917), and this spot is added later, so
    // it lies above the potion while it is enabled.
    if (cHotlink* lock = b->AddHotlink({kCubeLock, 0.0f, 0.7683f, 0.7172f, EVT_CURSOR_GEARS, -0.3721f, 0.4518f})) {
        lock->SetEventTag(kItemTargetTag);
        lock->SetClickEvent(GetPrivateEvent(kLockTry));
        b->StartSparkleAt(&m_lockSparkle, 0.2819f, 0.2188f, kCubeLock);
    }
    b->PostPopupWindow(597, 530, 299, 510, 310, EVT_ZOOM_CLOSE);
}

void cScene31::BuildTelescope(cSceneBuilder* b)
{
    if (!b)
        return;
    const Vec2 shift = pixelSizeToWorld(382, -53);
    b->AddImage(L"t_back.jpg", At(-128, 0, shift));
    HideComponent(b->AddImage(L"t_small_telescope.png", At(-80, 113, shift)));
    if (cHotlink* eyepiece = b->AddHotlink({kEyepiece, 0.0f, 0.1f, 0.1f, EVT_CURSOR_GEARS, 0.0f, 0.0f})) {
        SetHitQuadOf(eyepiece, {{0.0233f, 0.4323f}, {-0.3947f, -0.1586f}, {-0.05037f, -0.2624f}, {0.3571f, 0.2293f}},
                     true);
        // The tag marks the spot as a target for held objects; the click event covers a plain try.
        eyepiece->SetEventTag(kItemTargetTag);
        eyepiece->SetClickEvent(GetPrivateEvent(kEyepieceTry));
        b->StartSparkleAt(&m_eyepieceSparkle, -0.1286f, 0.0834f, kEyepiece);
    }
    // Overlaps the eyepiece spot and is added after it, so once enabled it lies on top and a click
    // leads into scene 49 instead of trying the eyepiece.
    if (cHotlink* look = b->AddHotlink({kLookThrough, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f})) {
        SetHitQuadOf(look, {{-0.3826f, -0.05187f}, {-0.09698f, -0.2684f}, {0.3511f, 0.2067f}, {0.08495f, 0.4157f}},
                     true);
        look->SetClickEvent(GotoSceneEvent(49));
        look->SetEnabled(false);
    }
    b->PostPopupWindow(530, 530, 399, 510, 310, EVT_ZOOM_CLOSE);
}

void cScene31::BuildRunes(cSceneBuilder* b)
{
    if (!b)
        return;
    const Vec2 shift = pixelSizeToWorld(282, -54);
    // The cut keeps the window's centre. Since 156 + 868 = 1024, it takes equal strips off both
    // sides of a picture 1024 wide, and what is left stays where it was. The relief's cut, 175 and
    // 849, works the same way.
    b->SetClipRect(156, 868, 0, 512, b->AddImage(L"gt_back.jpg", At(-284, 0, shift)));
    HideComponent(b->AddImage(L"gt_compass.png", At(72, 177, shift)));
    // The three lights start at alpha 0 and can be faded in; the sideways light further down is
    // faintly there from the start, at 0.2.
    SetAlphaOf(b->AddBlendedImageSized(L"gt_light.jpg", {-0.4037f, 0.5029f}, 458, 221), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"gt_stone_runes_light.jpg", {-0.309f, 0.4338f}, 490, 302), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"gt_instruments_light.jpg", {-0.3992f, 0.4082f}, 474, 325), 0.0f);
    GetTextures().Load(L"data/Inventory/sun_clock_piece_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    SetHitQuadOf(b->AddSparklingPickUp({kSunClockPiece, L"gt_sun_clock_piece.png", &m_pieceSparkle,
                                        At(-225, 220, shift), GetPrivateEvent(kPieceTaken)}),
                 {{-0.5315f, 0.1586f}, {-0.5315f, -0.1015f}, {-0.09848f, -0.1015f}, {-0.1872f, 0.08044f}}, true);
    // Added after the piece of the sun clock, so it covers whatever part of the piece it overlaps.
    b->AddImage(L"gt_front.png", At(-171, 277, shift));
    SetAlphaOf(b->AddBlendedImageSized(L"gt_light_sideways.jpg", {-0.5345f, 0.4969f}, 713, 512), 0.2f);
    if (cHotlink* slot = b->AddHotlink({kCompassSlot, 0.0f, 0.4285f, 0.3894f, EVT_CURSOR_GEARS, -0.2579f, 0.2428f})) {
        SetHitQuadOf(slot, {{0.06991f, 0.3345f}, {0.2338f, 0.1722f}, {-0.04435f, -0.1526f}, {-0.1977f, 0.1661f}}, true);
        slot->SetEventTag(kItemTargetTag);
        slot->SetClickEvent(GetPrivateEvent(kRunesTry));
        b->StartSparkleAt(&m_compassSlotSparkle, 0.0128f, 0.118f, kCompassSlot);
    }
    b->PostPopupWindow(730, 530, 499, 510, 310, EVT_ZOOM_CLOSE);
}

void cScene31::BuildSunClock(cSceneBuilder* b)
{
    if (!b)
        return;
    // The close-up's whole frame takes the clicks that miss everything else.
    if (cHotlink* back = AddHotlink(kSunClock, 9929))
        back->SetHitRect({-0.321f, 0.4954f, 0.3075f, -0.2699f}, false);
    const Vec2 shift = pixelSizeToWorld(429, -54);
    // The tag is set while the dial's parts are added and put back to 0 before the grips, which
    // must not carry it.
    b->SetTag(kDialLayer);
    b->AddImage(L"g_back.jpg", At(-6, 9, shift));
    b->AddImage(L"g_wheel_1.png", At(28, 196, shift));
    b->AddImage(L"g_wheel_2.png", At(153, 235, shift));
    b->AddImage(L"g_back_sec.png", At(-174, 0, shift));
    cWindow* beam = b->AddBlendedImageSized(L"g_light_1.jpg", {0.0564f, 0.1857f}, 279, 483);
    HideComponent(beam);
    // Each pass adds glow, shadow and hand in that order. The glow uses the hand's own picture at
    // the same corner (98, 62), and the shadow sits 4 and 2 pixels off. None of these images is
    // given an id here, though the loops below reach the parts by id, so keep the order in step
    // with the constants.
    for (int hand = 0; hand < 2; ++hand) {
        if (cWindow* glow = b->AddImage(L"g_clock_arrow_2.png", At(98, 62, shift))) {
            glow->SetVisible(false);
            glow->SetRenderStates(3, 5, 2, 4, 2, 0);
        }
        HideComponent(b->AddImage(L"g_clock_arrow_shadow_2.png", At(102, 64, shift)));
        if (cWindow* w = b->AddImage(L"g_clock_arrow_2.png", At(98, 62, shift))) {
            w->SetVisible(false);
            w->SetEnabled(false);
        }
    }
    cGUIManager* gui = cGUIManager::Instance();
    if (cGUIMenu* group = gui ? gui->FindGroup(GetGroupId(kSunClock)) : nullptr) {
        // Each glow was created beneath its hand. This lifts both above the two hands and their
        // shadows, the second ending up above the first. It runs before the slots' spot is added,
        // so that spot still comes out on top.
        group->MoveComponentToFront(kFirstGlow);
        group->MoveComponentToFront(kSecondGlow);
    }
    if (cHotlink* slots = b->AddHotlink({kHandSlots, 0.0f, 0.3503f, 0.3894f, EVT_CURSOR_GEARS, -0.1255f, 0.4698f})) {
        SetHitQuadOf(slots, {{-0.1992f, 0.2924f}, {-0.1992f, -0.1015f}, {0.1932f, -0.1015f}, {0.1932f, 0.2924f}}, true);
        slots->SetEventTag(kItemTargetTag);
        slots->SetClickEvent(GetPrivateEvent(kSlotsTry));
        b->StartSparkleAt(&m_handSlotsSparkle, -0.0173f, 0.106f, kHandSlots);
    }
    for (int id = kDialBack; id <= kSecondHandWindow; ++id)
        Filter(Component(kSunClock, id));
    b->SetTag(0);
    // Both grips get the same quad because both hands start at the same place. They react to the
    // press, as a drag begins when the button goes down, and stay disabled until there is a hand
    // to turn.
    for (int id : {kFirstGrip, kSecondGrip})
        if (cHotlink* grip = b->AddHotlink({id, 0.0f, 0.1f, 0.1f, EVT_CURSOR_FINGER, 0.0f, 0.0f})) {
            SetHitQuadOf(grip, {{-0.04135f, 0.2894f}, {-0.04586f, 0.1135f}, {0.01579f, 0.112f}, {0.006766f, 0.2894f}},
                         true);
            grip->SetPressEvent(GetPrivateEvent(kDragStart));
            grip->SetEnabled(false);
        }
    // Brings the dial's parts to half their size on both axes: a part 0.4 wide becomes 0.2. It
    // works from the current size, so a second run would halve them again.
    for (int id = kDialBack; id <= kSecondHandWindow; ++id)
        if (iGUIComponent* w = Component(kSunClock, id)) {
            const Vec2 size = *w->GetSize();
            w->SetSize({size.x * 0.5f, size.y * 0.5f});
        }
    if (beam)
        beam->SetPosition({-0.0489f, 0.336f});
    b->PostPopupWindow(438, 530, 599, 510, 310, EVT_ZOOM_CLOSE);
}

void cScene31::BuildRelief(cSceneBuilder* b)
{
    if (!b)
        return;
    const Vec2 shift = pixelSizeToWorld(126, -54);
    b->SetClipRect(175, 849, 0, 512, b->AddImage(L"e_back.png", At(-128, 0, shift)));
    HideComponent(b->AddImage(L"e_rel_form_stone.png", At(166, 116, shift)));
    b->AddImage(L"e_mask.png", At(-182, -35, shift));
    const Vec2 ray = At(47, 0, shift);
    // The relief's light stays at a fixed 0.7 and is added after the mask, so it falls over stone
    // and mask alike.
    SetAlphaOf(b->AddBlendedImageSized(L"e_light_ray.jpg", ray, 673, 512), 0.7f);
    if (cHotlink* form = b->AddHotlink({kForm, 0.0f, 0.5984f, 0.445f, EVT_CURSOR_GEARS, -0.2323f, 0.3526f})) {
        form->SetEventTag(kItemTargetTag);
        form->SetClickEvent(GetPrivateEvent(kFormTry));
        b->StartSparkleAt(&m_formSparkle, 0.0865f, 0.124f, kForm);
    }
    b->PostPopupWindow(690, 530, 699, 510, 310, EVT_ZOOM_CLOSE);
}

// A hall spot that opens a close-up and takes held objects, with its sparkle.
cHotlink* cScene31::AddCloseUpSpot(cSceneBuilder* b, const sHotlinkDesc& desc, int step, cSparkleInfo* sparkle,
                                   Vec2 point)
{
    // A missing builder or a failed add gives null, and the sparkle is then not started. Callers
    // that pass the result on to SetHitQuadOf hand over that null too.
    cHotlink* spot = b ? b->AddHotlink(desc) : nullptr;
    if (!spot)
        return nullptr;
    spot->SetClickEvent(GetPrivateEvent(step));
    spot->SetEventTag(kItemTargetTag);
    // The sparkle is tied to the spot by its id, so the spot has to be added first.
    b->StartSparkleAt(sparkle, point.x, point.y, desc.id);
    return spot;
}

void cScene31::BuildEmitters()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    for (const sEmitterRow& r : kEmitters) {
        cEmitterP* e = gui->AddEmitterP(GetGroupId(kHall));
        // An emitter that can't be created is skipped, and the others are still built.
        if (!e)
            continue;
        // The three emitters ask for the same spark texture through SharedSceneTexture; only id,
        // sizes and velocities come from the row.
        e->Init(0, r.id, SharedSceneTexture(GetTextures(), kSparkTexture), {4.0f, 5.0f}, r.startSize, r.endSize,
                r.velocityMin, r.velocityMax, {0.55f, 0.6f}, 0.75f, 10, 5, 0, {200.0f, 200.0f}, {255.0f, 255.0f},
                {255.0f, 255.0f}, 256);
        e->LoadPath(kEmitterPaths, r.marker, L"<end>");
        e->SetRenderStates(3, 5, 6, 4, 2, 0);
        e->SetFilter(1);
        e->SetAlpha(0.9f);
        // Started last, once path, blending and alpha are set, so no spark appears with the wrong
        // look or place.
        e->Start();
    }
}
