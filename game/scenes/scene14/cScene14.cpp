/*
 * Builds and runs a garden with two close-ups, a tree with a covered hole and three frog statues
 * that open a door. Init loads the resources and builds the views, and Start then brings them to
 * the state kept in the record bits. Clicks and timers arrive as numbered steps in OnStep, which
 * calls the puzzle methods; these set their bit first and post further steps for the motion, so a
 * visit cut short can be rebuilt from the bits. Scene 62 decides through ArePotsSolved whether the
 * hole opens. Update moves the plants, glitter and butterflies from one clock reading.
 */
#include "game/scenes/scene14/cScene14.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene62/cScene62.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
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
#include "game/state/cHintTarget.h"
#include "game/state/cSceneTable.h"
#include "game/scenekit/sRenderStates.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>
#include <string>

namespace {

constexpr int kLinear = 2;
constexpr int kSceneReturnEvent = 116469; // scene 14's return event of the scene table
// The rivets are interchangeable: PlaceRivet accepts whichever is held and puts it in a free frog,
// so the record keeps which frogs are filled, not which rivet went where.
constexpr int kRivets[3] = {cScene14::kRivet1, cScene14::kRivet2, cScene14::kRivet3};

// Frog k's values, in logical pixels.
struct sFrog {
    // The press rectangle becomes the frog's hotspot, the sparkle point lies inside it, and the
    // pivots are the points the two legs turn about. The tongue shift is signed: negative moves it
    // left, positive right.
    int pressLeft, pressTop, pressRight, pressBottom;
    int sparkleX, sparkleY;
    int leftPivotX, leftPivotY, rightPivotX, rightPivotY;
    int tongueShift;
};
// The middle frog is the odd one out: its tongue moves 50 pixels right while the other two move 50
// left. The tongue of frog 0 starts at x 446 in kFrogPictures and so ends at 396.
constexpr sFrog kFrogs[3] = {
    {396, 159, 536, 264, 461, 215, 471, 202, 472, 228, -50},
    {472, 280, 615, 383, 556, 335, 547, 348, 547, 325, 50},
    {397, 401, 551, 501, 460, 455, 468, 448, 470, 467, -50},
};
// Thirty degrees in radians; PoseFrog turns the left leg by minus this angle and the right leg by
// plus this angle.
constexpr float kLegAngle = 0.5235988f;

// Reads back what DataOfFloat packed. A null pointer has no bits set and gives 0.0f, which
// PoseFrog and OpenCellarDoor take as "at once, without motion".
float FloatOfData(const void* data)
{
    const auto bits = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A step carries one pointer and one int, so a duration travels as the bit pattern of the float
// inside the pointer. The result must not be dereferenced, and the receiving step has to unpack it
// with FloatOfData. memcpy keeps the bits exact without breaking the aliasing rules.
void* DataOfFloat(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(bits));
}

cSoundEngine& Sound()
{
    return cSoundEngine::Instance();
}

// A hint point in logical pixels, as a world point or one kept on the screen.
sHintReply WorldAt(float px, float py)
{
    const Vec2 p = pixelToWorldF(px, py);
    return sHintReply::World(p.x, p.y);
}

sHintReply KeepAt(float px, float py)
{
    const Vec2 p = pixelToWorldF(px, py);
    return sHintReply::Keep(p.x, p.y);
}

constexpr int kGarden = cScene14::kGarden;
constexpr int kTreeView = cScene14::kTreeView;
constexpr int kFrogView = cScene14::kFrogView;

constexpr unsigned kLin = kPictureLinear;

// The garden in drawing order: the mist behind the far dust, then the hole, the tree and the
// pots behind the middle dust, the ivy, then the near plants, figures, doors and lights.
constexpr sPicture kMistPictures[] = {
    {4, L"mist_bg_0.png", -128, 0},
    {5, L"mist_bg_1.png", 896, 0},
    {6, L"mist_foliage_0.png", -128, 0},
    {7, L"mist_foliage_1.png", 896, 0},
    {8, L"mist_plant.png", 172, 111, kLin},
};

constexpr sPicture kTreePictures[] = {
    {13, L"hole_bottom.png", 637, 294},
    {16, L"sun_symbol.png", 638, 296},
    {14, L"hole_cover_L.png", 614, 296, kLin},
    {15, L"hole_cover_R.png", 657, 293, kLin},
    {20, L"treetop_0.png", 21, -16, kLin},
    {9, L"bg_0.png", -128, 0},
    {10, L"bg_1.png", 896, 0},
    {11, L"bg_2.png", -128, 512},
    {12, L"bg_3.jpg", 896, 512},
    {1053, L"frog_0_rivet.png", 186, 459, kPictureHidden},
    {1054, L"frog_1_rivet.png", 208, 498, kPictureHidden},
    {1055, L"frog_2_rivet.png", 188, 558, kPictureHidden},
    {17, L"pots_out.png", -2, 449},
    {18, L"tree_shadow.png", 549, 25, kLin},
    {19, L"tree.png", 530, -248, kLin},
    {27, L"zodod_3.png", 924, 305, kPictureHotspot, 0, cScene14::kFigure3, -1, 938, 368, 968, 402},
    {28, L"zodod_3_mask.png", 928, 339},
};

constexpr sPicture kNearPictures[] = {
    {30, L"fg_rosebush.png", 903, 527, kLin},
    {31, L"tree_flower_0.png", 572, 186, kLin},
    {32, L"tree_flower_1.png", 540, 10, kLin},
    {33, L"tree_flower_2.png", 769, -14, kLin},
    {34, L"tree_flower_3.png", 869, 149, kLin},
    {35, L"tree_flower_4.png", 884, 204, kLin},
    {36, L"tree_flower_shadow.png", 461, 102, kLin},
    {22, L"zodod_0.png", 150, 27, kPictureHotspot, 0, cScene14::kFigure0, -1, 165, 61, 203, 112},
    {21, L"zodod_0_eyelids.png", 168, 78, kPictureHidden},
    {24, L"zodod_1.png", 687, 78, kPictureHotspot, 0, cScene14::kFigure1, -1, 706, 85, 733, 132},
    {23, L"zodod_1_eyelids.png", 704, 101, kPictureHidden},
    {26, L"zodod_2.png", 840, 500, kPictureHotspot, 0, cScene14::kFigure2, -1, 849, 532, 893, 597},
    {25, L"zodod_2_mask.png", 746, 489},
    {38, L"door_open_R.png", 243, 363, kPictureClear},
    {39, L"pots_out_tops.png", -6, 438},
    {40, L"door_open_L.png", 63, 239, kPictureClear},
    {41, L"pots_in.png", 279, 484, kPictureHidden},
    {cScene14::kHideoutFigure, L"hideout_figure.png", 192, 141, kPictureHotspot, 0, cScene14::kTakeFigure,
     EVT_CURSOR_HAND},
    {42, L"light_ground.png", 61, 307},
    {46, L"light_glimmer.png", -128, 0, kLin},
    {44, L"ray_0.png", -128, 0, kLin},
    {43, L"treetop_1.png", -177, -9, kLin},
    {45, L"ray_1.png", -128, 0, kLin},
};

// The tree close-up up to its drip, and after it.
constexpr sPicture kTreeViewPictures[] = {
    {1056, L"zh_bg.jpg", 221, 42},
    {1066, L"zh_hole_bottom.png", 413, 272},
    {1069, L"zh_sun_symbol.png", 421, 278},
    {1067, L"zh_hole_cover_L.png", 445, 281, kLin},
    {1068, L"zh_hole_cover_R.png", 524, 276, kLin},
    {1065, L"zh_fore.png", 0, -165},
    {1063, L"zh_ivy_shadow.png", 185, 261, kLin},
    {1064, L"zh_ivy.png", 181, 131, kLin},
    {1062, L"zh_tree.png", 298, -178, kLin},
    {1057, L"zh_tree_flower_0.png", 250, 107, kLin},
};

constexpr sPicture kTreeViewFront[] = {
    {1059, L"zh_tree_flower_glow.png", 106, -79, kLin},
    {1060, L"zh_tree_flower_mask_bottom.png", 305, 522},
    {1058, L"zh_tree_flower_1.png", 313, 19, kLin},
    {1070, L"zh_ray.png", 221, 42, kLin},
};

// The frog statues close-up: each frog's tongue, legs, mask, rivet and the rivet's glow, then
// the open door's pictures, faded in when the third frog is pressed.
constexpr sPicture kFrogPictures[] = {
    {1094, L"zc_closed_bg.jpg", 0, -188},
    {1085, L"zc_frog_0_tongue.png", 446, 201, kLin},
    {1076, L"zc_frog_0_leg_L.png", 444, 156, kLin},
    {1079, L"zc_frog_0_leg_R.png", 441, 210, kLin},
    {1082, L"zc_frog_0_mask.png", 335, 151},
    {1088, L"zc_frog_0_rivet.png", 450, 199, kPictureHidden},
    {1091, L"zc_frog_0_rivet.png", 450, 199, kPictureAdditive | kPictureClear},
    {1086, L"zc_frog_1_tongue.png", 444, 321, kLin},
    {1077, L"zc_frog_1_leg_L.png", 512, 330, kLin},
    {1080, L"zc_frog_1_leg_R.png", 509, 278, kLin},
    {1083, L"zc_frog_1_mask.png", 469, 272},
    {1089, L"zc_frog_1_rivet.png", 535, 320, kPictureHidden},
    {1092, L"zc_frog_1_rivet.png", 535, 320, kPictureAdditive | kPictureClear},
    {1087, L"zc_frog_2_tongue.png", 446, 441, kLin},
    {1078, L"zc_frog_2_leg_L.png", 443, 396, kLin},
    {1081, L"zc_frog_2_leg_R.png", 440, 450, kLin},
    {1084, L"zc_frog_2_mask.png", 336, 391},
    {1090, L"zc_frog_2_rivet.png", 449, 439, kPictureHidden},
    {1093, L"zc_frog_2_rivet.png", 449, 439, kPictureAdditive | kPictureClear},
    {1072, L"zc_open_bg.jpg", 262, 64, kPictureClear},
    {1075, L"zc_open_handle.png", 559, 298, kPictureClear},
    {1073, L"zc_open_detonator.png", 221, 149, kPictureClear},
    {1074, L"zc_open_fg.png", 0, -189, kPictureClear},
};

// The size a picture is drawn at, when not its own.
void SizeTo(iGUIComponent* c, int width, int height)
{
    if (c)
        c->SetSize(pixelSizeToWorld(width, height));
}

// A pressed frog takes no more presses.
constexpr sRestore kRestore[] = {
    {cScene14::kBitFrogPressed, kFrogView, 1098, -1, 0},
    {cScene14::kBitFrogPressed + 1, kFrogView, 1099, -1, 0},
    {cScene14::kBitFrogPressed + 2, kFrogView, 1100, -1, 0},
};

// One item may need several rows, one for each component that has to go once it is taken. The sun
// symbol has three: its picture and its hotspot in the tree close-up, and the small picture 16 in
// the garden.
constexpr sPickUp kPickUps[] = {
    {cScene14::kHideoutFigure, kGarden, cScene14::kHideoutFigure},
    {cScene14::kSunSymbol, kTreeView, 1069},
    {cScene14::kSunSymbol, kTreeView, cScene14::kSunSymbol},
    {cScene14::kSunSymbol, kGarden, 16},
    {cScene14::kNectar, kTreeView, cScene14::kNectar},
    {cScene14::kDetonator, kFrogView, 1073},
    {cScene14::kDetonator, kFrogView, cScene14::kDetonator},
    {cScene14::kDoorHandle, kFrogView, 1075},
    {cScene14::kDoorHandle, kFrogView, cScene14::kDoorHandle},
};

} // namespace

// Pairs of view and picture id, naming the two rays, the ground light and the glimmer of the
// garden and the ray of the close-up. Keep kLightCount equal to the number of rows: a larger count
// would fill the rest with zeros, which read as a real pair of ids.
const int cScene14::kLights[kLightCount][2] = {
    {kGarden, 45}, {kGarden, 44}, {kGarden, 42}, {kGarden, 46}, {kTreeView, 1070}};

cScene14::cScene14() : cHandBuiltScene(14, L"data/Scene14/")
{
    // Leaving cancels the butterflies' take-offs and wing beats with the scene's own steps.
    // Only their windows go with the groups; the butterflies outlive the visit.
    for (Butterfly& b : m_butterflies) {
        OwnCallbacks(&b);
        EndOnRelease(b, &Butterfly::ForgetWindows, eVisitEnd::kFirst);
    }
    for (cVideo* v : {&m_greetingLater, &m_greetingFirst, &m_treeSpeaker, &m_frogSpeaker}) {
        OwnVideo(v);
        OwnCallbacks(v);
    }
    // These two events are posted under plain ids and not as steps of the scene, so they have to
    // be named here to be cancelled along with the visit.
    CancelOnRelease(kSceneReturnEvent);
    CancelOnRelease(kFirstVisitSound);
    SetFootstepSurface(0);
    // The dust and the ivy grid are made anew for each visit, so the pointers must not outlive it.
    // With the butterfly flag down, Update leaves alone butterflies whose windows are gone.
    ResetOnRelease(m_butterfliesPresent);
    ResetOnRelease(m_dust);
    ResetOnRelease(m_ivy);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    AddHints();
}

bool cScene14::AllFrogsPressed() const
{
    return GetBit(kBitFrogPressed) && GetBit(kBitFrogPressed + 1) && GetBit(kBitFrogPressed + 2);
}

cScene14::~cScene14() = default;

// --- Building helpers ---

void cScene14::FadeTo(iGUIComponent* c, float to, float seconds, int easing)
{
    // A missing component is passed over, so callers can hand in the result of Component directly.
    // The fade starts from the present alpha and not from a fixed value, which avoids a jump when
    // the picture is already partly visible.
    if (!c)
        return;
    // Restoring a finished state uses zero seconds: the alpha is set directly and no transform is
    // asked for.
    if (seconds <= 0.0f) {
        c->SetAlpha(to);
        return;
    }
    if (cGUITransform* t = TransformOf(c))
        t->Fade(c->GetAlpha(), to, seconds, -1, easing, 0.0f, false);
}

void cScene14::Say(const wchar_t* avatar, int dialogueId)
{
    // The avatar name travels as a bare pointer and is read when the step runs, so it must still
    // exist then. The callers in this file pass string literals, which last for the whole program.
    PostStep(kSay, 0.0f, dialogueId, const_cast<wchar_t*>(avatar));
}

// --- Init ---

void cScene14::Init()
{
    for (int id = 371; id <= 376; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSoundPath(L"data/scene14/186.ogg", 186);
    LoadSceneSound(L"melody10.ogg", kTheme, true);
    LoadSceneTexts();
    // Loaded ahead of the building below, because the build methods fetch the glitter, drip and
    // butterfly textures by path with FindTexture. A path changed here has to be changed there
    // too.
    for (const wchar_t* path :
         {L"data/ui/tolv_ho_microparticle.png", L"data/Common/dust_particle.png", L"data/Inventory/sun_symbol_big.png",
          L"data/Inventory/tree_flower_nectar_big.png", L"data/Inventory/detonator_big.png",
          L"data/Inventory/door_handle_big.png", L"data/Inventory/figure_hideout1_big.png"})
        GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    LoadSceneTexture(L"drop_anim.png", L"drop_anim.xml");
    LoadSceneTexture(L"zh_drop_anim.png", L"zh_drop_anim.xml");
    for (const ButterflyKind& kind : Butterfly::kKinds)
        for (const wchar_t* path : {kind.body, kind.leftWing, kind.rightWing})
            GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);

    // Has to be decided here, before Start sets kBitVisited. On the first visit the bit is still
    // clear and the butterflies are built; on a later one the flag is false, and BuildGarden,
    // Start and Update all skip them.
    m_butterfliesPresent = !GetBit(kBitVisited);
    AddSceneGroup(kGarden);
    // The garden's large motes start lower than elsewhere.
    sDustLayer large = kStandardDust[0];
    large.yMax = 550;
    const sDustLayer dust[3] = {large, kStandardDust[1], kStandardDust[2]};
    // The dust must exist before BuildGarden runs, since that method spawns the three layers
    // between its pictures and uses m_dust without a check.
    m_dust = &MakeDust(kGarden, 49, 0, sDustLook{}, dust);
    BuildGarden();
    AddSceneGroup(kTreeView);
    BuildTreeView();
    // The cellar door area leads to the frog close-up. Start and the kFrogsBack step switch it off
    // once both the detonator and the door handle have been taken.
    AddHotlinkPixelRect(kGarden, 1, 138, 375, 279, 604, {Step(kOpenFrogs), EVT_CURSOR_ZOOM, true});
    SparkleOnComponent(kGarden, 1, 206, 518);
    AddSceneGroup(kFrogView);
    BuildFrogView();
    BuildDialogues();
}

namespace {

struct sGlitter {
    int id;
    const wchar_t* texture;
    Vec2 life, startSize, endSize;
};

} // namespace

void cScene14::BuildGarden()
{
    cGUIManager* gui = cGUIManager::Instance();
    const int main = GetGroupId(kGarden);

    // The order of the calls in this method is the drawing order. Pictures, dust layers, mesh,
    // emitters and butterflies are added from back to front, so moving a block changes what covers
    // what.
    if (cWindow* sky = AddPicture(kGarden, 3, L"sky.jpg", 0, 0, true)) {
        sky->SetSize(pixelSizeToWorld(1014, 310));
        ApplyRenderStates(*sky, kRenderLaidOverWrapped);
        // The scroll is spread over 100000 seconds, more than 27 hours, so it will not run out
        // during play. Covering 400 units in that time makes a drift of 0.004 units a second.
        if (cGUITransform* t = sky->GetTransform())
            t->ScrollTexture({-400.0f, 0.0f}, 100000.0f, -1, -1, 0.0f); // drifting clouds
    }
    AddPictures(kGarden, kMistPictures);
    m_dust->SpawnLayer(2);
    AddPictures(kGarden, kTreePictures);

    // m_ivy is set only when the mesh could be made and otherwise keeps the null it got at
    // release, so code that uses it has to allow for that.
    if (cMesh* ivy = gui ? gui->AddMesh(main) : nullptr) {
        cTexture* texture = LoadSceneTexture(L"fg_ivy.png");
        ivy->Init(0, 29, texture, pixelToWorld(468, 217), texture->GetWorldSize(), 32);
        m_ivy = &MakeForVisit<cMeshGrid32>();
        m_ivy->Capture(ivy);
    }
    AddPictures(kGarden, kNearPictures);
    SparkleOnComponent(kGarden, kHideoutFigure, 340, 297);
    for (int id : {46, 44, 45})
        SizeTo(Component(kGarden, id), 1280, 1280);

    // The outline follows the lower edge of the garden and closes over its top, partly outside the
    // picture. Its point count is passed separately as 16 and must change with the array.
    static const Vec2 glitterArea[16] = {{-49, 319}, {-46, 411}, {68, 500},  {168, 619}, {223, 671}, {367, 717},
                                         {521, 713}, {635, 664}, {736, 609}, {824, 528}, {887, 447}, {901, 378},
                                         {896, 280}, {803, 233}, {248, 32},  {76, 223}};
    // Two emitters share the outline and the rates and differ in particle size: those of 48 start
    // at 0.0096 to 0.0144, nearly twice the 0.0054 to 0.0081 of 47. That gives the glitter some
    // depth.
    const sGlitter glitter[2] = {
        {47, L"data/UI/tolv_ho_microparticle.png", {1.7f, 2.5f}, {0.0054f, 0.0081f}, {0.006f, 0.009f}},
        {48, L"data/ui/tolv_ho_microparticle.png", {1.5f, 2.7f}, {0.0096f, 0.0144f}, {0.0102f, 0.0153f}},
    };
    for (const sGlitter& g : glitter) {
        cEmitter* e = CreatePolygonEmitter(main, 0, g.id, glitterArea, 16, FindTexture(g.texture), g.life, g.startSize,
                                           g.endSize, {0.001f, -0.002f}, {0.004f, -0.001f}, {0.25f, 0.25f}, 1.0f, 100,
                                           70, 0, {255, 255}, {255, 255}, {255, 255}, 768);
        if (e) {
            e->SetFilter(kLinear);
            e->Start();
        }
    }
    if (cAnimatedWindowUV2* drip = gui ? gui->AddAnimatedWindowUV2(main) : nullptr) {
        drip->Init(0, 37, FindTexture(L"data/Scene14/drop_anim.png"), pixelToWorld(-128, 0), 0.9f, 0);
        drip->SetLoop(true);
    }
    // Added after the drip and before the two nearer dust layers, so those motes drift in front of
    // the butterflies.
    if (m_butterfliesPresent)
        BuildButterflies();
    m_dust->SpawnLayer(1);
    m_dust->SpawnLayer(0);
    BuildGardenHotspots();
}

void cScene14::BuildButterflies()
{
    const ButterflySeat* seats = scene14::ButterflySeats();
    for (int i = 0; i < scene14::kButterflyCount; ++i) {
        // Reset comes first because the butterfly objects are members that survive from one visit
        // to the next. Butterfly i gets the number i + 1000, so the fourth is 1003. An unknown
        // kind leaves it without body and wings, yet it still gets its state and seat.
        const ButterflySeat& seat = seats[i];
        const ButterflyKind* kind = Butterfly::FindKind(seat.kind);
        Butterfly& b = m_butterflies[static_cast<size_t>(i)];
        b.Reset();
        b.SetNumber(i + 1000);
        b.CreateDriverWindows(GetGroupId(kGarden));
        if (kind)
            b.CreateBody(FindTexture(kind->body), kind->bodyX, kind->bodyY)
                .CreateLeftWing(FindTexture(kind->leftWing), kind->leftX, kind->leftY)
                .CreateRightWing(FindTexture(kind->rightWing), kind->rightX, kind->rightY);
        b.SetScale(1.0f);
        b.SetState(Butterfly::kResting);
        b.SetSeat(seat);
    }
    // The routes are attached once the butterflies have been set up. Nothing flies yet: they stay
    // in kResting until the take-offs scheduled by Start come due.
    for (int i = 0; i < scene14::kButterflyCount; ++i) {
        const scene14::ButterflyRoute route = scene14::ButterflyRouteOf(i);
        m_butterflies[static_cast<size_t>(i)].SetPath(route.path, route.length);
    }
}

void cScene14::BuildGardenHotspots()
{
    // Region outlines are flat x, y lists, and the number after them counts points, not floats:
    // ten values make 5 points here, and the fourteen of the tree make 7. This way to scene 62 is
    // switched off by Start once the pots are solved.
    static const float toScene62[] = {347, 610, 766, 611, 767, 493, 541, 478, 335, 520};
    if (AddHotlinkRegion(kGarden, 2, toScene62, 5,
                         {cSceneTable::SceneNumberToTravelEvent(62), EVT_CURSOR_ZOOM_FLIP}))
        SparkleOnComponent(kGarden, 2, 507, 560);
    // The tree area opens the close-up and stays active until both the sun symbol and the nectar
    // are found; the kTreeDone step then disables it.
    static const float tree[] = {567, 51, 534, 183, 578, 450, 880, 453, 834, 170, 687, 148, 659, 38};
    if (AddHotlinkRegion(kGarden, 0, tree, 7, {Step(kOpenTree), EVT_CURSOR_ZOOM, true}))
        SparkleOnComponent(kGarden, 0, 701, 357);
}

void cScene14::BuildTreeView()
{
    cGUIManager* gui = cGUIManager::Instance();
    const int group = GetGroupId(kTreeView);
    AddPictures(kTreeView, kTreeViewPictures);
    SizeTo(Component(kTreeView, 1056), 578, 574);
    if (cAnimatedWindowUV2* drip = gui ? gui->AddAnimatedWindowUV2(group) : nullptr) {
        drip->Init(0, 1061, FindTexture(L"data/Scene14/zh_drop_anim.png"), pixelToWorld(230, 54), 0.9f, 0);
        drip->SetLoop(true);
    }
    // These go in after the drip so that the drops run behind the front flower, its glow and the
    // light ray.
    AddPictures(kTreeView, kTreeViewFront);
    // The glow is drawn at four times its own width and height, so a small blurred texture is
    // enough for it.
    if (iGUIComponent* glow = Component(kTreeView, 1059))
        glow->SetSize(*glow->GetSize() * 4.0f);
    SizeTo(Component(kTreeView, 1070), 578, 574);

    static const float hole[] = {530, 287, 458, 317, 425, 410, 488, 491, 561, 507, 638, 479, 662, 390, 631, 322};
    // Two hotspots share the hole. While it is covered, 1071 answers with a comment and the sun
    // symbol's own area is disabled; OpenHoleCovers swaps the two.
    AddHotlinkRegion(kTreeView, 1071, hole, 8, {Step(kClosedHole), EVT_CURSOR_ZOOM});
    static const float sun[] = {538, 320, 465, 411, 558, 475, 628, 389};
    if (cHotlink* h = AddHotlinkRegion(kTreeView, kSunSymbol, sun, 4, {Step(kTakeSun), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    static const float flower[] = {450, 581, 290, 571, 263, 56, 413, 55, 434, 323, 414, 414, 444, 495};
    if (AddHotlinkRegion(kTreeView, kNectar, flower, 7, {Step(kFillPitcher), EVT_CURSOR_GEARS, true}))
        SparkleOnComponent(kTreeView, kNectar, 371, 219);

    PostPopupFrame(kTreeView, 588, 582, 512, 330);
}

void cScene14::BuildFrogView()
{
    // The ids of a frog's parts run in threes, and the other methods rely on it. For frog k the
    // legs are 1076 + k and 1079 + k, the tongue 1085 + k, the rivet 1088 + k, its glow 1091 + k
    // and the hotspot 1098 + k. Frog 1 thus has legs 1077 and 1080 and hotspot 1099.
    AddPictures(kFrogView, kFrogPictures);
    // The closed door picture is larger than the popup, so just a part of it is shown. Component
    // returns the general interface, and the cast finds the window type that the source rectangle
    // needs.
    if (auto* back = dynamic_cast<cWindow*>(Component(kFrogView, 1094)))
        setWindowSourceRect(back, 200, 215, 824, 809);
    for (int k = 0; k < 3; ++k) {
        const sFrog& f = kFrogs[k];
        if (AddHotlinkPixelRect(kFrogView, 1098 + k, f.pressLeft, f.pressTop, f.pressRight, f.pressBottom,
                                {Step(kPressFrog), EVT_CURSOR_GEARS}))
            SparkleOnComponent(kFrogView, 1098 + k, f.sparkleX, f.sparkleY);
    }
    static const float statues[] = {244, 616, 239, 259, 332, 101, 515, 36, 720, 112, 805, 319, 796, 617};
    // One large area over all three statues takes the rivets; PlaceRivet works out which frog is
    // meant. It is disabled by kRivetsUsed after the third rivet.
    AddHotlinkRegion(kFrogView, 1097, statues, 7, {Step(kPlaceRivet), EVT_CURSOR_GEARS, true});
    // The detonator and the handle belong to the open door, so their areas start disabled and
    // OpenCellarDoor enables them.
    if (cHotlink* h =
            AddHotlinkPixelRect(kFrogView, kDetonator, 274, 257, 414, 538, {Step(kTakeDetonator), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    if (cHotlink* h =
            AddHotlinkPixelRect(kFrogView, kDoorHandle, 570, 322, 654, 523, {Step(kTakeHandle), EVT_CURSOR_HAND}))
        h->SetEnabled(false);

    PostPopupFrame(kFrogView, 658, 628, 512, 325);
}

void cScene14::BuildDialogues()
{
    struct sTalk {
        cVideo* video;
        int dialogue;
        const wchar_t* voice;
        const wchar_t* avatar;
        const wchar_t* clip;
        int heardBit;
    };
    // This is read in Init, while the visited bit still describes earlier visits. The first visit
    // registers greeting 5038 and later ones 5028; both use the same voice, clip and heard bit,
    // but a different avatar name.
    const bool firstVisit = !GetBit(kBitVisited);
    const sTalk talks[3] = {
        firstVisit ? sTalk{&m_greetingFirst, 5038, L"av_106.ogg", L"av_106_delayed", L"data/Scene14/av_106.ogv",
                           kBitGreetingHeard}
                   : sTalk{&m_greetingLater, 5028, L"av_106.ogg", L"av_106", L"data/Scene14/av_106.ogv",
                           kBitGreetingHeard},
        {&m_treeSpeaker, 5029, L"av_110.ogg", L"av_110", L"data/Scene14/av_110_112.ogv", kBitTreeTalkHeard},
        {&m_frogSpeaker, 5030, L"av_112.ogg", L"av_112", L"data/Scene14/av_110_112.ogv", kBitFrogTalkHeard},
    };
    // Remembered so that kGreetLater can tell which greeting was registered and does not ask for
    // 5028 on a first visit, where it was not bound.
    m_greetingId = talks[0].dialogue;
    const Vec2 offScreen = pixelToWorld(2000, 0);
    // The dialogue id serves as the key for the voice, the video and the binding alike, so the
    // three must stay the same number. The clip's window is placed at x 2000, out of view. Create
    // is told whether the talk is still to be heard.
    for (const sTalk& talk : talks) {
        LoadSceneSound(talk.voice, talk.dialogue, true);
        cVideo& v = *talk.video;
        v.SetDefaults();
        v.SetGroup(GetGroupId(kGarden)).SetId(talk.dialogue).SetFile(talk.clip);
        v.SetTextureName(talk.avatar).SetAlphaChannel(true).SetPosition(offScreen.x, offScreen.y);
        v.Create(!GetBit(talk.heardBit));
        cNPCDialogs::Instance().Bind(talk.dialogue, GetGroupId(kGarden), v.GetPlayer(), v.GetWindow());
    }
}

// --- Start ---

void cScene14::Start()
{
    // The ambience starts almost silent. Opening the tree close-up raises it to 1.0, and closing a
    // close-up brings it back to 0.05.
    Sound().PlaySfx(kAmbience, 0.05f, 0.0f, 0.0f, 0, true);
    StartLocation(105016, GotoSceneEvent(11));
    PostStep(kLightsOut, randomFloat(1.0f, 3.0f), 0);

    // The figure flies to the bag itself; taken, it is out of sight as well.
    if (IsTaken(kHideoutFigure))
        Show(kGarden, kHideoutFigure, false);
    // The first arrival after the pots are solved opens the covers with motion and sound half a
    // second in, and that run sets kBitCoversOpen. Later arrivals find the bit and place the
    // covers open directly. In both cases the pots are shown inside and the way to scene 62 is
    // closed.
    if (cScene62::ArePotsSolved()) {
        if (GetBit(kBitCoversOpen))
            OpenHoleCovers(false);
        else
            PostStep(kOpenCovers, 0.5f, 1);
        Show(kGarden, 41, true);
        Show(kGarden, 17, false);
        Show(kGarden, 39, false);
        Enable(kGarden, 2, false);
    } else {
        SetMapInterest(0);
    }
    if (!GetBit(kBitVisited)) {
        // Set at the very start of the visit, so leaving during the intro already makes the next
        // arrival a later one, with greeting 5028 and without butterflies.
        SetBit(kBitVisited);
        LockInput(true);
        // No dialogue ends the theme: it plays out.
        Intro().PlayMelody(kTheme, cDialogueIntro::kNoDialogue);
        cEventQueue::Instance().Post(kFirstVisitSound, nullptr, 0, 0.0f);
        // Only butterflies built by this visit's Init may take off.
        if (m_butterfliesPresent) {
            // The rows list the take-offs by butterfly index, and two seconds are added to each
            // delay: a row with a delay of 0.5 starts its butterfly 2.5 seconds into the visit.
            // The indices must lie within the butterfly array.
            const scene14::ButterflyTakeOff* rows = scene14::ButterflyTakeOffs();
            for (int r = 0; r < scene14::kButterflyCount; ++r)
                m_butterflies[static_cast<size_t>(rows[r].index)].Schedule(Butterfly::kTakeOff, rows[r].delay + 2.0f);
        }
        PostStep(kGreetFirst);
    } else {
        PostStep(kGreetLater, 1.0f);
    }

    // The puzzle is rebuilt in the order it was played: rivets in place, then pressed frogs, then
    // the door. The poses and the door get zero seconds, so they appear finished. OpenCellarDoor
    // tests the frog bits itself, which is why it can be posted without a condition.
    for (int k = 0; k < 3; ++k)
        if (GetBit(kBitRivetIn + k))
            ShowRivet(k);
    PostStep(kRivetsUsed);
    for (int k = 0; k < 3; ++k)
        if (GetBit(kBitFrogPressed + k))
            PostStep(kFrogPose, 0.0f, k, DataOfFloat(0.0f));
    PostStep(kOpenDoor, 0.0f, -1, DataOfFloat(0.0f));

    if (IsTaken(kDetonator) && IsTaken(kDoorHandle))
        Enable(kGarden, 1, false);

    // Starts the two blink chains; from here each step posts the next one itself.
    PostStep(kBlink0, 0.5f);
    PostStep(kBlink1, 0.5f);
    PostStepNextFrame(kTreeDone);
    // The steps above ran at once and offered the open hole's and the door's objects again: the
    // record's look goes over them.
    RestoreFromRecord();
    PostSceneStateChanged();
}

// --- Update, Release ---

void cScene14::Update()
{
    // The clock is read once and handed on, so the flowers, the ivy, the other swaying parts and
    // the butterflies share the same moment of the frame.
    const float t = SceneClock();
    SwayTreeFlowers(t);
    SwayComponents(t);
    SwayIvy(t);
    UpdateGlitterAlpha();
    if (m_butterfliesPresent)
        for (Butterfly& b : m_butterflies)
            b.UpdateFrame(t, 0);
}

// --- Progress ---

void cScene14::OpenHoleCovers(bool animate)
{
    struct sCover {
        int k, id;
        float fromX, fromY, toX, toY;
    };
    // The same movement at two scales. In the garden the left cover goes 40 pixels left and 10
    // down and the right one the opposite way; in the close-up the distances are 64 and 14. The
    // start points repeat the positions in the picture tables and must follow them.
    const sCover covers[4] = {{kGarden, 14, 614, 296, 574, 306},
                              {kGarden, 15, 657, 293, 697, 283},
                              {kTreeView, 1067, 445, 281, 381, 295},
                              {kTreeView, 1068, 524, 276, 588, 262}};
    // Sound and bit belong to the first opening. A call without animation restores an opening that
    // is already in the record, so it leaves both alone.
    if (animate) {
        RestartSound(373);
        SetBit(kBitCoversOpen);
    }
    for (const sCover& c : covers) {
        iGUIComponent* w = Component(c.k, c.id);
        if (!w)
            continue;
        const Vec2 open = pixelToWorldF(c.toX, c.toY);
        // If no motion is wanted, or no transform can be had, the cover is put straight at its
        // open place, so it ends up open either way.
        if (cGUITransform* t = animate ? TransformOf(w) : nullptr)
            t->Move(pixelToWorldF(c.fromX, c.fromY), open, 1.0f, -1, 113, false, 0.0f);
        else
            w->SetPosition(open);
    }
    Enable(kTreeView, kSunSymbol, true);
    SparkleOnComponent(kTreeView, kSunSymbol, 546, 397);
    Enable(kTreeView, 1071, false);
}

void cScene14::ShowRivet(int k)
{
    // The same rivet is shown small in the garden and large in the close-up. The frog's hotspot
    // also changes its cursor to the finger, as a sign that it can now be pressed. Start uses this
    // for restoring, so no bit is set here.
    Show(kGarden, 1053 + k, true);
    Show(kFrogView, 1088 + k, true);
    if (iGUIComponent* h = Component(kFrogView, 1098 + k))
        h->SetHoverEvent(EVT_CURSOR_FINGER);
}

void cScene14::PlaceRivet()
{
    const int held = HeldItemId();
    if (std::find(std::begin(kRivets), std::end(kRivets), held) == std::end(kRivets)) {
        ShowComment(L"need_rivet");
        return;
    }
    // From here the held rivet is spent. There are three rivets for three frogs and each is used
    // up when placed, so a free frog remains for the one in hand.
    RestartSound(374);
    ConsumeHeldItem();
    // The frogs in order of vertical nearness to the pointer; a tie keeps the upper frog first.
    const float pointerY = getMouseWorldPos().y;
    std::pair<float, int> order[3];
    for (int k = 0; k < 3; ++k) {
        iGUIComponent* rivet = Component(kFrogView, 1088 + k);
        // A frog whose rivet component is missing gets a distance so large that it sorts last
        // instead of stopping the search.
        order[k] = {rivet ? std::fabs(pointerY - rivet->GetCentre().y) : 1e9f, k};
    }
    std::stable_sort(std::begin(order), std::end(order),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The nearest free frog gets the rivet. With distances 0.5, 0.1 and 0.4 the order is 1, 2, 0,
    // and if frog 1 is already filled the rivet goes to frog 2.
    for (const auto& [distance, k] : order) {
        if (GetBit(kBitRivetIn + k))
            continue;
        SetBit(kBitRivetIn + k);
        ShowRivet(k);
        break;
    }
}

void cScene14::PressFrog(iGUIComponent* hotspot)
{
    if (!hotspot) {
        ReportMissingData(__LINE__);
        return;
    }
    // The step's data is the clicked hotspot, and its id gives the frog: 1099 is frog 1. A frog
    // without a rivet, or one already pressed, ignores the click.
    const int k = hotspot->GetId() - 1098;
    if (k < 0 || k > 2 || !GetBit(kBitRivetIn + k) || GetBit(kBitFrogPressed + k))
        return;
    // The bit is set before any motion. A second click is then refused by the test above, the
    // AllFrogsPressed call below counts this press, and a player who leaves now finds the frog
    // pressed on return.
    SetBit(kBitFrogPressed + k);
    PostStep(kFrogDone, 1.4f, k);
    if (iGUIComponent* glow = Component(kFrogView, 1091 + k))
        if (cGUITransform* t = TransformOf(glow))
            t->Fade(0.0f, 1.0f, 1.4f, -1, 126, 0.0f, false);
    // The pose takes 0.4 seconds while the glow builds up over 1.4. The door step follows at 1.2
    // and has an effect after the third frog alone, fading for 0.3 seconds and so ending at 1.5.
    PostStep(kFrogPose, 0.0f, k, DataOfFloat(0.4f));
    PostStep(kOpenDoor, 1.2f, -1, DataOfFloat(0.3f));
    RestartSound(AllFrogsPressed() ? 375 : 376);
}

void cScene14::PoseFrog(int k, float seconds)
{
    if (k < 0 || k > 2)
        return;
    const sFrog& f = kFrogs[k];
    // Both legs turn away from a rotation of zero, so the pose comes out the same whether it is
    // played or set at once.
    const std::pair<int, float> legs[2] = {{1076 + k, -kLegAngle}, {1079 + k, kLegAngle}};
    const Vec2 pivots[2] = {pixelPointToWorld({static_cast<float>(f.leftPivotX), static_cast<float>(f.leftPivotY)}),
                            pixelPointToWorld({static_cast<float>(f.rightPivotX), static_cast<float>(f.rightPivotY)})};
    for (int i = 0; i < 2; ++i) {
        iGUIComponent* leg = Component(kFrogView, legs[i].first);
        if (!leg)
            continue;
        if (cGUITransform* t = seconds > 0.0f ? TransformOf(leg) : nullptr)
            t->RotateAboutPivot(pivots[i], 0.0f, legs[i].second, seconds, -1, 13, 0.0f);
        else
            leg->SetRotationAboutPivot(legs[i].second, pivots[i]);
    }
    if (iGUIComponent* tongue = Component(kFrogView, 1085 + k)) {
        // The target is relative to where the tongue is now, so a frog may be posed once per
        // visit; a second call would push the tongue another 50 pixels. Start poses the frogs
        // already pressed, and PressFrog refuses those.
        const Vec2 from = *tongue->GetPosition();
        const Vec2 to = from + Vec2{pixelSizeToWorld(f.tongueShift, 0).x, 0.0f};
        if (cGUITransform* t = seconds > 0.0f ? TransformOf(tongue) : nullptr)
            t->Move(from, to, seconds, -1, 13, false, 0.0f);
        else
            tongue->SetPosition(to);
    }
}

void cScene14::OpenCellarDoor(float seconds)
{
    // Called after every press and on each arrival; nothing happens until the third frog is down.
    if (!AllFrogsPressed())
        return;
    // The open door lies over the closed one as four pictures that begin fully transparent, so
    // raising their alpha is the whole change. The two door leaves in the garden follow the same
    // way.
    for (int id : {1072, 1073, 1074, 1075})
        FadeTo(Component(kFrogView, id), 1.0f, seconds, 0);
    FadeTo(Component(kGarden, 40), 1.0f, seconds, 0);
    FadeTo(Component(kGarden, 38), 1.0f, seconds, 0);
    // The objects can be taken at once, without waiting for the fade. On a return this also offers
    // objects that were already taken, which RestoreFromRecord in Start corrects afterwards.
    Enable(kFrogView, kDetonator, true);
    SparkleOnComponent(kFrogView, kDetonator, 345, 364);
    Enable(kFrogView, kDoorHandle, true);
    SparkleOnComponent(kFrogView, kDoorHandle, 614, 413);
}

void cScene14::Blink(int figure, int eyelids, int next, bool open)
{
    // The chain ends by itself when the figure is gone or hidden, because no further step is
    // posted.
    iGUIComponent* w = Component(kGarden, figure);
    if (!w || !w->IsVisible())
        return;
    // Closed eyes last 0.1 to 0.2 seconds and open eyes 3 to 5, so the two steps call each other
    // at an uneven, natural pace.
    Show(kGarden, eyelids, !open);
    PostStep(next, open ? randomFloat(3.0f, 5.0f) : randomFloat(0.1f, 0.2f));
}

// --- Hints ---

int cScene14::FindFrogCloseUpHint(cHintTarget& hint) const
{
    // Points 0 to 2 are the frogs and 3 and 4 the detonator and the handle. They repeat the
    // sparkle points of their hotspots and should move with them.
    static const int points[5][2] = {{461, 215}, {556, 335}, {460, 455}, {345, 364}, {614, 413}};
    int found = 0, used = 0;
    for (int id : kRivets) {
        found += IsItemFound(id);
        used += IsItemUsed(id);
    }
    int point = -1;
    // More rivets found than used means one is in the bag, so the first empty frog is the next
    // step. With two found and one used, and frog 0 filled, the hint goes to frog 1.
    if (found > used)
        for (int k = 0; k < 3 && point < 0; ++k)
            if (!GetBit(kBitRivetIn + k))
                point = k;
    // With no rivet to place, a filled frog that has not been pressed comes next, and after all
    // three the detonator before the handle.
    for (int k = 0; k < 3 && point < 0; ++k)
        if (GetBit(kBitRivetIn + k) && !GetBit(kBitFrogPressed + k))
            point = k;
    if (point < 0 && AllFrogsPressed()) {
        if (!IsItemFound(kDetonator))
            point = 3;
        else if (!IsItemFound(kDoorHandle))
            point = 4;
    }
    // Zero means there is nothing to do in this close-up yet, and the caller's target is left
    // untouched. AddHints uses this result as its condition.
    if (point < 0)
        return 0;
    const Vec2 p = pixelToWorldF(static_cast<float>(points[point][0]), static_cast<float>(points[point][1]));
    hint.x = p.x;
    hint.y = p.y;
    return EVT_HINT_SHOW_POS;
}

void cScene14::AddHints()
{
    // The condition and the point come from the same search, run again when asked, so they agree
    // with each other and with the current record. The local target here is thrown away.
    auto frogStep = [this] {
        cHintTarget target;
        return FindFrogCloseUpHint(target) != 0;
    };
    auto frogPoint = [this] {
        cHintTarget target;
        FindFrogCloseUpHint(target);
        return sHintReply::World(target.x, target.y);
    };
    auto sunReady = [this] { return cScene62::ArePotsSolved() && !IsItemFound(kSunSymbol); };
    auto waitingForNectar = [this] { return IsItemFound(kPitcher) && !IsItemFound(kNectar); };
    // The garden rows point at the way into a close-up while the rows of the close-up point at the
    // object itself. (507, 560) is the sparkle point of the path to scene 62; the row before it
    // covers the solved pots, when that path is closed.
    SetHints({
        {kGarden, frogStep, KeepAt(206, 518)},
        {kGarden, sunReady, KeepAt(701, 357)},
        {kGarden, waitingForNectar, KeepAt(632, 254)},
        {kGarden, [this] { return !IsItemFound(kHideoutFigure); }, WorldAt(340, 302)},
        {kGarden, [] { return cScene62::ArePotsSolved(); }, sHintReply::None()},
        {kGarden, nullptr, KeepAt(507, 560)},
        {kTreeView, sunReady, WorldAt(546, 397)},
        {kTreeView, waitingForNectar, WorldAt(371, 219)},
        {kTreeView, nullptr, sHintReply::None()},
        {kFrogView, frogStep, {}, frogPoint},
    });
}

// --- Events ---

void cScene14::OnBack()
{
    // Both checks are posted without asking which close-up is open, because each tests its own
    // view and its own items and does nothing if they do not fit.
    PostStep(kTreeBack, 0.8f);
    PostStep(kFrogsBack, 0.8f);
}

void cScene14::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_ZOOM_CLOSE:
        // Undoes what the close-ups started: the louder ambience and a talk that may still be
        // running. The greeting step is posted again as well, but once the greeting's bit is set
        // it just unlocks the input.
        Sound().SetSfxSoundVolume(kAmbience, 0.05f);
        cNPCDialogs::Instance().Stop(5029);
        cNPCDialogs::Instance().Stop(5030);
        PostStep(kGreetLater, 1.0f);
        break;
    case kFirstVisitSound:
        RestartSound(186);
        break;
    default:
        break;
    }
}

void cScene14::OnStep(int k, void* data, int param)
{
    // The meaning of data and param depends on the step. Data is the clicked component for
    // hotspots, a packed float for kFrogPose and kOpenDoor, and the avatar name for kSay; param is
    // a frog index, a flag or a dialogue id.
    switch (k) {
    case kLightsIn:
        FadeLightsIn(param);
        break;
    case kLightsOut:
        FadeLightsOut(param);
        break;
    case kOpenCovers:
        OpenHoleCovers(param != 0);
        break;
    case kSay:
        cNPCDialogs::Instance().Play(param);
        if (data)
            cEventQueue::Instance().Post(EVT_DIALOG_AVATAR, data, param, 0.0f);
        break;
    case kGreetLater:
        LockInput(false);
        // The first visit registers 5038, not 5028: its greeting is set heard by its own step.
        if (!GetBit(kBitGreetingHeard) && m_greetingId == 5028) {
            // The bit is set before the talk starts, so a second kGreetLater posted by closing a
            // close-up does not start it again.
            SetBit(kBitGreetingHeard);
            Say(L"av_106", 5028);
        }
        break;
    case kGreetFirst:
        LockInput(false);
        if (!GetBit(kBitGreetingHeard)) {
            Say(L"av_106_delayed", 5038);
            Intro().HideHudPicture();
            // The first greeting counts as heard only after 10.5 seconds. Leaving earlier cancels
            // this step, the bit stays clear and the next visit plays 5028 instead.
            PostStep(kGreetHeard, 10.5f);
        }
        break;
    case kGreetHeard:
        SetBit(kBitGreetingHeard);
        Intro().ShowHudPicture(0.5f);
        break;
    case kTreeTalk:
        if (!GetBit(kBitTreeTalkHeard)) {
            SetBit(kBitTreeTalkHeard);
            Say(L"av_110", 5029);
        }
        break;
    case kFrogTalk:
        if (!GetBit(kBitFrogTalkHeard)) {
            SetBit(kBitFrogTalkHeard);
            Say(L"av_112", 5030);
        }
        break;
    case kOpenTree:
        Sound().SetSfxSoundVolume(kAmbience, 1.0f);
        OpenCloseUp(kTreeView);
        // The map marks for the sun symbol (3) and the nectar (4) are set when the player has seen
        // them but not taken them. The steps that take them clear the same numbers.
        if (!IsItemFound(kSunSymbol))
            SetMapInterest(3);
        if (!IsItemFound(kNectar))
            SetMapInterest(4);
        PostStep(kTreeTalk, 0.4f);
        break;
    case kOpenFrogs:
        OpenCloseUp(kFrogView);
        if (!IsItemFound(kDetonator))
            SetMapInterest(1);
        if (!IsItemFound(kDoorHandle))
            SetMapInterest(2);
        PostStep(kFrogTalk, 0.4f);
        break;
    case kTakeFigure:
        TakePickUp(kHideoutFigure, param);
        Show(kGarden, kHideoutFigure, false);
        break;
    case kClosedHole:
        ShowComment(L"sun_symbol_unavailable");
        break;
    case kTakeSun:
        TakePickUp(kSunSymbol, param);
        Enable(kTreeView, kSunSymbol, false);
        ClearMapInterest(3);
        break;
    case kFillPitcher:
        // The pitcher is used up and the nectar comes in its place. Without the pitcher in hand
        // the flower stays active, so the player can come back to it.
        if (IsHolding(kPitcher)) {
            RestartSound(372);
            ConsumeHeldItem();
            TakePickUp(kNectar, param);
            Enable(kTreeView, kNectar, false);
            ClearMapInterest(4);
        } else {
            ShowComment(L"need_pitcher");
        }
        break;
    case kTreeBack:
        // Closes the view for the player once nothing is left to take. The view is tested again
        // because the check comes 0.8 seconds late, when it may already be closed.
        if (IsViewOpen(kTreeView) && IsItemFound(kSunSymbol) && IsItemFound(kNectar)) {
            CloseCloseUp();
            PostStep(kTreeDone);
        }
        break;
    case kTreeDone:
        if (IsItemFound(kSunSymbol) && IsItemFound(kNectar))
            Enable(kGarden, 0, false);
        break;
    case kPlaceRivet:
        PlaceRivet();
        // Posted even if nothing was placed; the step counts the rivets used and acts only when
        // all three are gone.
        PostStep(kRivetsUsed);
        break;
    case kRivetsUsed:
        if (IsItemUsed(kRivet1) && IsItemUsed(kRivet2) && IsItemUsed(kRivet3))
            Enable(kFrogView, 1097, false);
        break;
    case kPressFrog:
        PressFrog(static_cast<iGUIComponent*>(data));
        break;
    case kFrogDone:
        if (param >= 0 && param <= 2)
            ShowSolved(kBitFrogPressed + param);
        break;
    case kFrogPose:
        PoseFrog(param, FloatOfData(data));
        break;
    case kOpenDoor:
        OpenCellarDoor(FloatOfData(data));
        break;
    case kTakeDetonator:
        TakePickUp(kDetonator, param);
        ClearMapInterest(1);
        break;
    case kTakeHandle:
        TakePickUp(kDoorHandle, param);
        ClearMapInterest(2);
        break;
    case kFrogsBack:
        // The garden's door area is switched off here too, so it does not have to wait for the
        // next Start.
        if (IsViewOpen(kFrogView) && IsItemFound(kDetonator) && IsItemFound(kDoorHandle)) {
            Enable(kGarden, 1, false);
            CloseCloseUp();
        }
        break;
    case kBlink0:
    case kUnblink0:
        // Figure 22 blinks with eyelids 21. The step tells the phase: kBlink0 closes the eyes and
        // names kUnblink0 as the next step, and kUnblink0 opens them and names kBlink0.
        Blink(22, 21, k == kBlink0 ? kUnblink0 : kBlink0, k == kUnblink0);
        break;
    case kBlink1:
    case kUnblink1:
        Blink(24, 23, k == kBlink1 ? kUnblink1 : kBlink1, k == kUnblink1);
        break;
    case kFigure0:
        // The eyelids are a separate picture, so they are hidden and both steps of the chain are
        // cancelled; a figure found in mid-blink would otherwise leave its lids behind. The next
        // figure does the same, and the last two have no lids.
        Show(kGarden, 21, false);
        CancelStep(kBlink0);
        CancelStep(kUnblink0);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 36);
        break;
    case kFigure1:
        Show(kGarden, 23, false);
        CancelStep(kBlink1);
        CancelStep(kUnblink1);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 8);
        break;
    case kFigure2:
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 28);
        break;
    case kFigure3:
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 12);
        break;
    default:
        break;
    }
}
