// Scene 43: the windows of the workbench and of the pearl-key close-up, and the curtain and rune
// meshes that sway with the game clock.
#include "game/scenes/scene43/cScene43.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cEmitterDesc.h"
#include "Engine/dev/vfx/cVFXBubble.h"
#include "Engine/dev/vfx/iParticleEmitter.h"

#include <cmath>
#include <numbers>

using S = cScene43;

namespace {

// Creates the windows, click areas, bubbles and steam of the two views, and moves the vertices of
// the curtain and rune meshes for a given time. The tables hold ids, picture files and pixel
// places; BuildBench and BuildKeyView add them and tie the click areas to private steps. Much of
// it is built clear, hidden or disabled, and the brewing and pearl code brings it forward later by
// id. The ids are therefore a contract with that code, above all the consecutive runs reached as a
// first id plus an index. Meshes must be added before the animation can move them.
constexpr float kPi = std::numbers::pi_v<float>;

constexpr sPicture kWalls[] = {
    {15, L"wall_0.png", 740, -122},
    {16, L"wall_1.png", 903, 265},
};

// The clear pictures start out unseen and are raised later by the grinding, the pouring or the
// restoring. The door stands at the same pixel as kDoorClosed in the brewing code, so the two must
// change together, or the door would jump or slide at its first closing.
constexpr sPicture kGrinderAndBack[] = {
    {51, L"grinder_void.png", 777, 295},
    {43, L"grinder_coal_in.png", 841, 312, kPictureClear},
    {45, L"grinder_mushrooms_in.png", 849, 271, kPictureClear},
    {47, L"grinder_tree_sap_in.png", 870, 266, kPictureClear},
    {S::kDoor, L"grinder_door.png", 842, 258, kPictureLinear},
    {5, L"bg_0_0.jpg", -128, 0},
    {6, L"bg_0_1.png", 384, 0},
    {7, L"bg_1.png", 896, 0},
    {8, L"bg_2.jpg", -128, 512},
    {9, L"bg_3.png", 896, 512},
    {S::kBeakerFlow, L"beaker_flow.png", 209, 261, kPictureLinear},
    {S::kBeakerFlowMask, L"beaker_flow_mask.png", 156, -128},
    {18, L"pearls.png", -94, 570, kPictureClear},
    {S::kRecipe, L"recipe.png", 445, -107, kPictureClear},
    {260, L"recipe_stroke_1.png", 626, 52, kPictureClear},
    {261, L"recipe_stroke_2.png", 616, 84, kPictureClear},
    {262, L"recipe_stroke_3.png", 569, 138, kPictureClear},
    {263, L"recipe_stroke_4.png", 641, 182, kPictureClear},
};

// The flames are both clear and hidden. ShowFlames shows or hides all five, FlickerFlame changes
// their alpha one by one, and a flame is seen only when both agree. Both reach them as 22 plus an
// index, so the ids must stay consecutive.
constexpr sPicture kKeyAndFlames[] = {
    {S::kBenchKey, L"key_base.png", 71, 471},
    {S::kBenchHalf1, L"key_half_1.png", 117, 488},
    {S::kBenchHalf2, L"key_half_2.png", 92, 488},
    {257, L"key_mask.png", 143, 475},
    {S::kBenchPearls, L"key_pearls.png", -114, 564},
    {22, L"flame_0.png", 484, 427, kPictureClear | kPictureHidden},
    {23, L"flame_1.png", 484, 427, kPictureClear | kPictureHidden},
    {24, L"flame_2.png", 484, 427, kPictureClear | kPictureHidden},
    {25, L"flame_3.png", 484, 427, kPictureClear | kPictureHidden},
    {26, L"flame_4.png", 484, 427, kPictureClear | kPictureHidden},
    {S::kFlameHandleWindow, L"flame_handle.png", 542, 461, kPictureLinear},
};

// The last digit of the file is the number of ingredients in the beaker: 30 for none, 34 after
// four pours, and 35 once brewing has raised the count to five.
constexpr sPicture kColours[] = {
    {30, L"beaker_color_0.png", 414, 58, kPictureClear},
    {31, L"beaker_color_1.png", 414, 58, kPictureClear},
    {32, L"beaker_color_2.png", 414, 58, kPictureClear},
    {33, L"beaker_color_3.png", 414, 58, kPictureClear},
    {34, L"beaker_color_4.png", 414, 58, kPictureClear},
    {35, L"beaker_color_5.png", 414, 58, kPictureClear},
};

// Windows 12 to 14 show the beaker emptying and 39 to 41 the bottle filling; the timetable in
// BrewWeedKiller names them by these ids.
constexpr sPicture kBeakerAndBottle[] = {
    {12, L"beaker_emptying_0.png", 414, 58, kPictureClear},
    {13, L"beaker_emptying_1.png", 414, 58, kPictureClear},
    {14, L"beaker_emptying_2.png", 411, 58, kPictureClear},
    {S::kBottleEmpty, L"bottle_empty.png", 76, 205},
    {S::kBottleFull, L"bottle_full.png", 214, 213, kPictureClear},
    {39, L"bottle_fill_0.png", 207, 479, kPictureAdditive | kPictureClear},
    {40, L"bottle_fill_1.png", 206, 474, kPictureAdditive | kPictureClear},
    {41, L"bottle_fill_2.png", 206, 463, kPictureAdditive | kPictureClear},
};

// The three powders share one drawer. Their ids are the powder windows of kIngredients, and the
// drawer and its mask are faded together with them.
constexpr sPicture kDrawerPictures[] = {
    {S::kDrawer, L"grinder_drawer_open.png", 679, 417, kPictureClear},
    {44, L"grinder_coal_out.png", 688, 451, kPictureClear},
    {46, L"grinder_mushrooms_out.png", 686, 371, kPictureClear},
    {48, L"grinder_tree_sap_out.png", 667, 454, kPictureClear},
    {S::kGrinderMask, L"grinder_mask.png", 675, 475, kPictureClear},
};

// The polygons are flat lists of x, y pixel pairs. The number of points is passed by hand where
// the area is made, here 18 values for 9 points, so a changed outline needs a changed count too.
constexpr float kGrinderPolygon[] = {709, 173, 738, 567, 892, 602, 992, 595, 1063, 560, 1078, 311, 1036, 217, 925, 148,
                                     759, 137};
constexpr float kPowderPolygon[] = {683, 481, 681, 551, 695, 575, 821, 624, 907, 618, 1000, 577, 980, 501, 799, 458,
                                    736, 455};
constexpr float kBeakerPolygon[] = {425, 427, 545, 443, 657, 421, 643, 321, 583, 129, 484, 119, 455, 300, 424, 399};
constexpr float kBottlePolygon[] = {317, 304, 321, 344, 297, 358, 309, 389, 266, 519, 284, 578, 275, 617, 339, 635, 403,
                                    614, 400, 583, 392, 575, 409, 517, 358, 387, 371, 362, 356, 344, 355, 313, 343, 302};
constexpr float kKeyPolygon[] = {-18, 575, 20,  621, 82,  596, 151, 636, 190, 633, 225, 585, 216, 510, 241, 467,
                                 240, 417, 185, 380, 139, 392, 122, 432, 132, 478, 73,  493, 57,  514, 58,  532,
                                 22,  542};

const Vec2 kSteamPolygon[] = {{541, 39}, {529, 46},  {528, 68},  {528, 94},  {529, 115}, {535, 124}, {545, 129},
                              {557, 122}, {558, 108}, {559, 88}, {559, 68}, {557, 56},  {551, 47}};

// Each entry is the x and y pixel of the bubble and the choice of its picture: 0 takes
// bubble_0.png, any other value bubble_3.png. BuildBubbles reads exactly kBubblesPerSet entries.
constexpr int kBeakerBubblePoints[S::kBubblesPerSet][3] = {{541, 426, 0}, {544, 420, 3}, {542, 410, 3}, {541, 400, 3},
                                                           {544, 420, 3}, {543, 420, 0}, {542, 420, 3}};
constexpr int kBottleBubblePoints[S::kBubblesPerSet][3] = {{344, 562, 3}, {338, 562, 3}, {339, 561, 0}, {336, 562, 3},
                                                           {340, 573, 3}, {342, 571, 3}, {339, 561, 3}};

// The close-up: background, key, the pearls on the tray, their highlights and the pearls in the
// sockets, the glow of the finished key.
constexpr sPicture kKeyViewPictures[] = {
    {331, L"zk_bg.jpg", 0, 78},
    {S::kZkShadow, L"zk_key_shadow.png", 293, 79},
    {S::kZkKeyBase, L"zk_key_base.png", 287, 75},
    {S::kZkHalf1, L"zk_key_half_1.png", 478, 192, kPictureClear},
    {S::kZkHalf2, L"zk_key_half_2.png", 364, 192, kPictureClear},
};
// Indexed by pearl number and used twice, for the pearls on the tray and for their highlights, so
// that each glow lies exactly on its pearl.
constexpr int kTrayPixels[S::kPearlCount][2] = {{217, 504}, {185, 477}, {213, 434}, {207, 373}, {165, 328},
                                                {205, 243}, {159, 207}, {229, 190}, {176, 144}};
// Places of the pearl pictures in the key, by socket number. The hit windows do not use them; they
// are centred on SocketGripPoint instead.
constexpr int kSocketPixels[S::kPearlCount][2] = {{382, 215}, {520, 158}, {655, 209}, {668, 335}, {520, 418},
                                                  {364, 345}, {567, 334}, {523, 275}, {476, 215}};
constexpr float kTweezersPolygon[] = {759, 576, 753, 230, 809, 189, 862, 198, 847, 584, 768, 582};
constexpr float kFinishedKeyPolygon[] = {345, 414, 553, 502, 739, 393, 718, 221, 549, 157, 375, 225};

// Three pictures of the same tweezers. Only the one on the table is visible at first; the other
// two start clear.
constexpr sPicture kTweezers[] = {
    {S::kTweezersOnTable, L"zk_tweezers_on_table.png", 763, 167},
    {S::kTweezersEmpty, L"zk_tweezers_empty.png", 272, 213, kPictureClear},
    {S::kTweezersWithPearl, L"zk_tweezers_with_pearl.png", 271, 242, kPictureClear},
};

// Seconds for one full sway sideways and in depth. With 5 and 3 the combined movement repeats only
// every 15 seconds.
constexpr float kCurtainPeriodA = 5.0f;
constexpr float kCurtainPeriodB = 3.0f;

std::wstring Numbered(const wchar_t* stem, int n)
{
    return std::wstring(stem) + std::to_wstring(n) + L".png";
}

} // namespace

// Adds a picture as a 16 by 16 mesh and lets the grid capture it, which gives the animation its
// resting vertices. Without a mesh nothing is captured, and the caller gets null.
cMesh* cScene43::AddGridMesh(int id, const wchar_t* file, int x, int y, cMeshGrid16& grid)
{
    cMesh* mesh = AddMeshPicture(kBench, id, file, static_cast<float>(x), static_cast<float>(y), 16);
    if (mesh)
        grid.Capture(mesh);
    return mesh;
}

// Makes one set of bubbles under consecutive ids from firstId and writes a pointer to each into
// out, which must have room for kBubblesPerSet. The bubbles are made for the visit, so the array
// only refers to them and must not delete them.
void cScene43::BuildBubbles(int firstId, const int (*points)[3], float scale, float speedMin, float speedMax,
                            float alpha, cVFXBubble** out)
{
    const int group = GetGroupId(kBench);
    for (int i = 0; i < kBubblesPerSet; ++i) {
        cVFXBubble& bubble = MakeForVisit<cVFXBubble>();
        const Vec2 base = pixelToWorld(points[i][0], points[i][1]);
        bubble.SetPosition(base.x, base.y);
        bubble.Init(group, firstId + i, LoadSceneTexture(points[i][2] == 0 ? L"bubble_0.png" : L"bubble_3.png"), scale);
        // A different speed for each bubble keeps the set from rising in step.
        bubble.SetSpeed(randomFloat(speedMin, speedMax));
        bubble.SetRiseDistance(50, 70);
        // The tint and alpha belong to the bubble's window, so they are set after Init, and only
        // if there is a window.
        if (cWindow* w = bubble.GetWindow()) {
            w->SetAlpha(alpha);
            w->SetColourBytes(200, 200, 255);
        }
        out[i] = &bubble;
    }
}

// Builds view 0 from back to front of its tables, looking windows up by id only after they have
// been added. Areas that give an object start disabled, and the steam starts stopped, so the bench
// is at rest until RestoreWorkbench or a step changes it.
void cScene43::BuildBench()
{
    const int group = GetGroupId(kBench);
    cGUIManager* gui = cGUIManager::Instance();
    AddSceneGroup(kBench);
    AddPictures(kBench, kWalls);
    AddGridMesh(kCurtains, L"curtains.png", 720, -192, m_curtain);
    AddPictures(kBench, kGrinderAndBack);
    if (iGUIComponent* flow = Component(kBench, kBeakerFlow))
        flow->SetSize(*flow->GetSize() * 4.0f);

    cTexture* handle = LoadSceneTexture(L"grinder_handle.png", L"grinder_handle.xml");
    if (cAnimatedWindowUV2* anim = gui ? gui->AddAnimatedWindowUV2(group) : nullptr) {
        anim->Init(0, kGrinderHandle, handle, pixelToWorld(-128, 0), 0.7f, 0);
        anim->SetId(kGrinderHandle); // kept when the atlas was refused, so the lookups still find it
        // One Play must be one turn of the handle, since TurnGrinderHandle counts the turns
        // itself. Looping would keep it turning after the powder is done.
        anim->SetLoop(false);
        anim->Stop();
    }

    AddPictures(kBench, kKeyAndFlames);
    // Corners of the flame's click area in world units; the other areas of the bench are given in
    // pixels.
    const Vec2 a{-0.0203f, -0.1015f};
    const Vec2 b{0.1286f, -0.2293f};
    AddHotlinkWorldRect(kBench, kFlameArea, a.x, a.y, b.x, b.y,
                        {GetPrivateEvent(kFlameHandle), EVT_CURSOR_FINGER, false, 0});
    SparkleOnComponent(kBench, kFlameArea, 566, 500);
    AddPicture(kBench, {21, L"flame_handle_mask.png", 535, 493});

    const struct {
        const wchar_t* file;
        int x, y;
    } runes[3] = {{L"rune_0.png", 146, 42}, {L"rune_1.png", 55, -24}, {L"rune_2.png", 189, -45}};
    for (int r = 0; r < 3; ++r)
        AddGridMesh(kRuneFirst + r, runes[r].file, runes[r].x, runes[r].y, m_runes[r]);

    AddPictures(kBench, kColours);

    cEmitterDesc steam;
    steam.groupId = group;
    steam.id = kSteam;
    // The outline is handed over as a pointer with its length, which std::size keeps right when
    // points are added or removed.
    steam.points = kSteamPolygon;
    steam.pointCount = static_cast<int>(std::size(kSteamPolygon));
    steam.texture = SharedSceneTexture(GetTextures(), L"data/UI/tolv_ho_microparticle.png");
    steam.lifetimeMin = 1.9f;
    steam.lifetimeMax = 2.1f;
    steam.startSizeMin = 0.01f;
    steam.startSizeMax = 0.03f;
    steam.endSizeMin = 0.01f;
    steam.endSizeMax = 0.03f;
    steam.velocityXMin = -0.005f;
    steam.velocityXMax = 0.005f;
    steam.velocityYMin = -0.15f;
    steam.velocityYMax = -0.09f;
    steam.fadeIn = 0.2f;
    steam.fadeOut = 0.4f;
    steam.burstInterval = 1.0f;
    steam.rate = 270;
    steam.redMin = steam.greenMin = steam.blueMin = 100.0f;
    steam.redMax = steam.greenMax = steam.blueMax = 255.0f;
    steam.maxParticles = 1024;
    steam.Create();
    // The emitter is looked up by id after Create to set its alpha and to stop it at once. Each
    // pour then posts kSteamOn and, 1.5 seconds later, kSteamOff.
    if (iGUIComponent* e = Component(kBench, kSteam)) {
        e->SetAlpha(0.5f);
        if (iParticleEmitter* emitter = e->AsParticleEmitter())
            emitter->Stop();
    }

    // The set takes ids 52 to 58, the bottle's set below 153 to 159. A longer set or new pictures
    // must keep clear of both ranges.
    BuildBubbles(52, kBeakerBubblePoints, 0.5f, 3.0f, 4.0f, 0.2f, m_beakerBubbles);
    AddPictures(kBench, kBeakerAndBottle);
    BuildBubbles(153, kBottleBubblePoints, 0.42f, 7.0f, 9.0f, 0.05f, m_bottleBubbles);
    AddPictures(kBench, kDrawerPictures);

    const int grinderClick = GetPrivateEvent(kGrinderClick);
    if (cHotlink* h = AddHotlinkRegion(kBench, kGrinderArea, kGrinderPolygon, 9,
                                       {grinderClick, EVT_CURSOR_ZOOM, true, 0})) {
        // Entering and leaving are reported as well as the click, because the door reacts to the
        // pointer alone.
        h->SetEnterEvent(GetPrivateEvent(kGrinderEnter));
        h->SetLeaveEvent(GetPrivateEvent(kGrinderLeave));
    }
    SparkleOnComponent(kBench, kGrinderArea, 901, 328);
    // Each area carries the id of the object it gives, which TakePowder uses to find the matching
    // row. All three lie on the same polygon, so they start disabled, and FinishGrinding enables
    // just the one whose powder lies in the drawer.
    const int powderSteps[3][2] = {{kGroundCoal, kTakeCoal}, {kGroundMushroom, kTakeMushroom}, {kGroundSap, kTakeSap}};
    for (const auto& p : powderSteps)
        if (cHotlink* h =
                AddHotlinkRegion(kBench, p[0], kPowderPolygon, 9, {GetPrivateEvent(p[1]), EVT_CURSOR_HAND, false, 0}))
            h->SetEnabled(false);
    AddHotlinkRegion(kBench, kBeakerArea, kBeakerPolygon, 8, {GetPrivateEvent(kBeakerClick), EVT_CURSOR_ZOOM, true, 0});
    SparkleOnComponent(kBench, kBeakerArea, 543, 378);
    // The bottle's area also has its object's id, and stays disabled until the brewing offers it.
    if (cHotlink* h = AddHotlinkRegion(kBench, kWeedKiller, kBottlePolygon, 17,
                                       {GetPrivateEvent(kTakeWeedKiller), EVT_CURSOR_HAND, false, 0}))
        h->SetEnabled(false);
    AddHotlinkRegion(kBench, kKeyArea, kKeyPolygon, 17, {GetPrivateEvent(kKeyClick), EVT_CURSOR_ZOOM, true, 0});
    if (iGUIComponent* key = Component(kBench, kKeyArea))
        PostSparkleAtComponent(key, pixelToWorldF(136.8f, 502.5f).x, pixelToWorldF(136.8f, 502.5f).y, 0);
}

// Builds view 1. Pearls, highlights, socket pearls and hit windows are runs of nine ids with the
// same index, so a handler can turn a window's id back into a pearl or socket number by
// subtracting the first id.
void cScene43::BuildKeyView()
{
    AddSceneGroup(kKeyView);
    AddPictures(kKeyView, kKeyViewPictures);
    // Limits the background to the 706 by 512 part of its picture from the top left. The cast
    // holds because window 331 was added as a picture just above.
    if (iGUIComponent* bg = Component(kKeyView, 331))
        setWindowSourceRect(static_cast<cWindow*>(bg), 0, 0, 706, 512);
    for (int i = 0; i < kPearlCount; ++i)
        AddPicture(kKeyView, {kTrayPearlFirst + i, Numbered(L"zk_pearl_out_", i).c_str(),
                              static_cast<float>(kTrayPixels[i][0]), static_cast<float>(kTrayPixels[i][1]),
                              kPictureClear | kPictureLinear});
    // The same pictures at the same places as the pearls on the tray, drawn additively and clear
    // until a pearl is highlighted.
    for (int i = 0; i < kPearlCount; ++i)
        AddPicture(kKeyView, {kHighlightFirst + i, Numbered(L"zk_pearl_out_", i).c_str(),
                              static_cast<float>(kTrayPixels[i][0]), static_cast<float>(kTrayPixels[i][1]),
                              kPictureClear | kPictureAdditive});
    for (int i = 0; i < kPearlCount; ++i)
        AddPicture(kKeyView, {kSocketPearlFirst + i, Numbered(L"zk_pearl_in_", i).c_str(),
                              static_cast<float>(kSocketPixels[i][0]), static_cast<float>(kSocketPixels[i][1]),
                              kPictureClear});
    AddPicture(kKeyView, {kKeyReadyGlow, L"zk_key_ready.png", 287, 75, kPictureAdditive | kPictureClear});

    // Makes an invisible, disabled window centred on a pixel point, which answers by the shape of
    // its picture rather than by its rectangle. The key's code has to enable it when the tweezers'
    // state allows its use.
    auto hitWindow = [this](int id, const Vec2& centrePixel) -> iGUIComponent* {
        cWindow* w = AddPicture(kKeyView, {id, L"zk_pearl_hittest.png", 0, 0, kPictureClear | kPictureDisabled});
        if (!w)
            return nullptr;
        w->SetCentre(pixelToWorldF(centrePixel.x, centrePixel.y));
        w->SetPixelHitTest(true, 0.0f);
        return w;
    };
    for (int i = 0; i < kPearlCount; ++i) {
        if (iGUIComponent* grip = hitWindow(kGripFirst + i, GripPoint(i))) {
            grip->SetEnterEvent(GetPrivateEvent(kPearlEnter));
            grip->SetLeaveEvent(GetPrivateEvent(kPearlLeave));
            // Press and click both lead to picking, so a pearl can be taken as soon as the button
            // goes down. Sockets below answer only to the click.
            grip->SetPressEvent(GetPrivateEvent(kPickPearl));
            grip->SetClickEvent(GetPrivateEvent(kPickPearl));
        }
        if (iGUIComponent* socket = hitWindow(kSocketAreaFirst + i, SocketGripPoint(i))) {
            socket->SetEnterEvent(GetPrivateEvent(kSocketEnter));
            socket->SetLeaveEvent(GetPrivateEvent(kSocketLeave));
            socket->SetClickEvent(GetPrivateEvent(kSetPearl));
        }
        // A grip point is where the pointer stands when the tip of the tweezers touches the pearl.
        // The pearl itself lies 190 pixels to the left and 12 lower, and that is where a bare
        // pointer clicks on the tray.
        if (iGUIComponent* tray = hitWindow(kTrayAreaFirst + i, GripPoint(i) + Vec2{-190.0f, 12.0f})) {
            tray->SetHoverEvent(EVT_CURSOR_HAND);
            tray->SetClickEvent(GetPrivateEvent(kTrayClick));
        }
    }

    if (cHotlink* parts = AddHotlinkPixelRect(kKeyView, kPartsArea, 165, 92, 850, 581, {-1, EVT_CURSOR_GEARS, true, 0})) {
        // The parts are laid on the press; the -1 leaves the area without a click event. The
        // tweezers and the finished key below work the same way, but start disabled until they are
        // offered.
        parts->SetPressEvent(GetPrivateEvent(kLayPart));
        SparkleOnComponent(kKeyView, kPartsArea, 551, 308);
    }
    if (cHotlink* tweezers = AddHotlinkRegion(kKeyView, kTweezersArea, kTweezersPolygon, 6, {-1, EVT_CURSOR_HAND})) {
        tweezers->SetPressEvent(GetPrivateEvent(kPickTweezers));
        tweezers->SetEnabled(false);
    }
    if (cHotlink* key = AddHotlinkRegion(kKeyView, kGardenKey, kFinishedKeyPolygon, 6, {-1, EVT_CURSOR_HAND})) {
        key->SetPressEvent(GetPrivateEvent(kTakeKey));
        key->SetEnabled(false);
    }
    PostPopupFrame(kKeyView, 730, 536, 512, 332);
    AddPictures(kKeyView, kTweezers);
    // The loose pearl starts clear at the world's origin, a mere starting place until it is moved
    // and shown.
    if (cWindow* free = AddPicture(kKeyView, {kFreePearl, L"zk_pearl_free.png", 0, 0, kPictureClear}))
        free->SetCentre({0.0f, 0.0f});
}

// Moves only the inner part of the mesh, and always reckons from the captured resting vertices, so
// the curtain cannot drift however often this is called.
void cScene43::AnimateCurtains(float t)
{
    cMesh* mesh = m_curtain.GetMesh();
    if (!mesh)
        return;
    for (int i = 3; i <= 13; ++i) {
        // Strength of the sway across the curtain: 0.625 in the middle at i = 8, falling to 1 -
        // 0.625 - 0.375 = 0 at i = 3 and 13. The moving part thus joins the still vertices without
        // a tear; a wider loop would give negative strengths.
        const float e = (1.0f - std::fabs(static_cast<float>(i - 8)) * 0.125f) - 0.375f;
        // Adding 1 and halving brings the sine into 0 to 1, so the curtain swings to one side of
        // its rest only. In the middle x moves by at most 0.01 * 0.625 = 0.00625.
        const float f = (std::sin(0.07f * i + 2.0f * kPi * t / kCurtainPeriodA) + 1.0f) * 0.5f * 0.01f * e;
        const float g = (std::sin(0.1f * i + 2.0f * kPi * t / kCurtainPeriodB) + 1.0f) * 0.5f * 0.015f * e;
        for (int j = 5; j <= 15; ++j) {
            const plat::Vec3& rest = m_curtain.GetVertex(i, j);
            mesh->SetVertex(i, j, rest.x - f, rest.y, rest.z + g);
        }
    }
}

// Lets the three runes float and ripple. Each has its own periods and phases, so they do not move
// together.
void cScene43::AnimateRunes(float t)
{
    const float T = 2.0f * kPi * t;
    // Small steps for one call, not offsets from rest as with the curtain. They swing between plus
    // and minus with periods near 4 seconds, so over a full swing the steps largely cancel.
    const float dx[3] = {std::sin(T / 4.0f) * 0.000013f * 1.4f, std::sin(T / 3.9f + 0.8f * kPi) * 0.00001f * 1.4f,
                         std::sin(T / 3.7f + kPi) * 0.000011f * 1.4f};
    const float dy[3] = {std::sin(T / 4.3f + 0.2f * kPi) * 0.00002f * 1.4f,
                         std::sin(T / 4.1f + 1.2f * kPi) * 0.00002f * 1.4f,
                         std::sin(T / 4.05f + 1.8f * kPi) * 0.00002f * 1.4f};
    constexpr float kDepth[3] = {0.02f, 0.021f, 0.018f};
    for (int i = 0; i < 16; ++i) {
        // The ripple uses t itself, not T, so its speed is in radians per second: at 1.2 one wave
        // takes about 5.2 seconds.
        const float w[3] = {std::sin(0.15f * i + 1.2f * t) * 0.02f, std::sin(0.11f * i + 1.3f * t) * 0.019f,
                            std::sin(0.12f * i + 1.25f * t) * 0.021f};
        for (int j = 0; j < 16; ++j)
            for (int r = 0; r < 3; ++r) {
                cMesh* mesh = m_runes[r].GetMesh();
                // Checked for each rune, so one that failed to load does not stop the other two.
                if (!mesh)
                    continue;
                const plat::Vec3 v = mesh->GetVertex(i, j);
                // x and y add to the present vertex, while z is set anew each time. The factor i *
                // j keeps the first row and column flat and is largest in the far corner: for rune
                // 0, 225 * 0.02 * 0.02 * 0.0625 * 1.4 gives about 0.008.
                mesh->SetVertex(i, j, v.x + dx[r], v.y + dy[r],
                                static_cast<float>(i * j) * w[r] * kDepth[r] * 0.0625f * 1.4f);
            }
    }
}
