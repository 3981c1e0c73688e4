/*
 * Builds and runs a room with two close-ups: an hourglass locked by a disc puzzle, and a drawer
 * holding a picture slide. Init makes the windows, meshes and particles; Start then lays the saved
 * progress over them, so it relies on Init's components. Clicks and timers return as numbered
 * steps through OnStep, which passes them to the puzzle, pick-up and ambient methods. The disc
 * lives in m_turns as quarter turns per piece and goes to the record as text after an exchange.
 * Update moves curtains, fire, petals and lights by the game clock and leaves progress alone.
 */
#include "game/scenes/scene12/cScene12.h"
#include "game/scenes/scene60/cScene60.h"
#include "game/scenes/scene43/cScene43.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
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
#include "game/hud/hudRecords.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kLinear = 2;

// Room windows.
constexpr int kFire = 20;
constexpr int kYellowCurtain = 25;
constexpr int kRedCurtainLeft = 23;
constexpr int kRedCurtainRight = 24;
constexpr int kSlideBoxShut = 28;
constexpr int kRecipe = 29;
constexpr int kSlideBoxOpen = 27;
constexpr int kBottle = 8;
constexpr int kRoomDoorOpen = 19;
constexpr int kFireplaceGlow = 32;
constexpr int kGreen0 = 33;
constexpr int kGreen1 = 34;
constexpr int kLamp0 = 35;
constexpr int kLamp1 = 36;
constexpr int kWindowLight = 37;
constexpr int kDust0 = 38;
constexpr int kDust1 = 39;
constexpr int kFigureHiding = 20281;
constexpr int kFigureEyelids0 = 20279;
constexpr int kFigure1Window = 20284;
constexpr int kFigureEyelids1 = 20283;
constexpr int kExitGarden = 0;   // to scene 43
constexpr int kExitSlideBox = 1; // to scene 60
constexpr int kHourglassArea = 2;
constexpr int kDrawerArea = 3;

// Hourglass close-up windows.
constexpr int kValveWindow = 20244;
constexpr int kCageWindow = 20245;
constexpr int kDoorShut = 20248;
constexpr int kDoorOpen = 20247;

// Drawer close-up windows.
constexpr int kDrawer = 20274;
constexpr int kDrawerPicture = 20276;
constexpr int kDrawerLamp = 20275;
constexpr int kDrawerArea2 = 20278;

// World units, where y grows upwards, so the second value lies above the fourth. The same four
// numbers make the exit's hit area and the rectangle fenced off from the HUD; a change here moves
// both together.
constexpr float kExitSlideBoxRect[4] = {0.2428f, -0.1376f, 0.5345f, -0.3751f};

constexpr int kSlideBoxScene = 60;

constexpr int kRoom = cScene12::kRoom;
constexpr int kHourglassView = cScene12::kHourglassView;
constexpr int kDrawerView = cScene12::kDrawerView;

constexpr unsigned kLin = kPictureLinear;

// The room in drawing order: the walls over the fire, then the hiding figures over the bubbles,
// and after the curtains the slide box, the table and the lights.
constexpr sPicture kWallPictures[] = {
    {4, L"bg_0.jpg", -128, 0},
    {5, L"bg_1.jpg", 896, 0},
    {6, L"bg_2.jpg", -128, 512},
    {7, L"bg_3.jpg", 896, 512},
};

// The two hotspot rows name the step their click posts, kFigure0 or kFigure1, and end with the
// clickable pixel rectangle, which is smaller than the picture. The eyelids start hidden because
// Blink shows them for a moment at a time.
constexpr sPicture kFigurePictures[] = {
    {30, L"green_mask_0.png", -73, 556},
    {31, L"green_mask_1.png", 187, 514},
    {20280, L"zodod_0_full.png", 334, 501, kPictureHidden},
    {20282, L"zodod_0_paper.png", 336, 551},
    {kFigureHiding, L"zodod_0_hiding.png", 334, 501, kPictureHotspot, 0, cScene12::kFigure0, -1, 370, 522, 411, 572},
    {kFigureEyelids0, L"zodod_0_eyelids.png", 376, 533, kPictureHidden},
    {kFigure1Window, L"zodod_1.png", 775, 301, kPictureHotspot, 0, cScene12::kFigure1, -1, 791, 313, 823, 359},
    {kFigureEyelids1, L"zodod_1_eyelids.png", 790, 321, kPictureHidden},
};

// Rows are drawn in this order, so a mask has to follow what it covers. The five beaker pictures
// need the consecutive ids 14 to 18, because Start picks one of them as 14 plus the number of
// ingredients used.
constexpr sPicture kTablePictures[] = {
    {22, L"curtain_mask.png", 571, 124},
    {kSlideBoxShut, L"slide_box_shut.png", 638, 496},
    {kRecipe, L"recipe_scene.png", 723, 497},
    {kSlideBoxOpen, L"slide_box_open.png", 650, 433, kPictureHidden},
    {26, L"slide_box_mask.png", 784, 533},
    {kBottle, L"table_bottle_with_shadow.png", 475, 334},
    {9, L"table_gate_key_base.png", 411, 402},
    {10, L"table_gate_key_half_1.png", 432, 403},
    {11, L"table_gate_key_half_2.png", 424, 407},
    {12, L"table_gate_key_mask.png", 447, 403},
    {13, L"table_gate_key_pearls.png", 375, 412},
    {kRoomDoorOpen, L"hourglass_door_open.png", -3, -13, kPictureClear},
    {14, L"table_beaker_color_0.png", 531, 294, kPictureHidden},
    {15, L"table_beaker_color_1.png", 530, 294, kPictureHidden},
    {16, L"table_beaker_color_2.png", 529, 294, kPictureHidden},
    {17, L"table_beaker_color_3.png", 530, 294, kPictureHidden},
    {18, L"table_beaker_color_4.png", 529, 294, kPictureHidden},
    // The lights, drawn four times their pictures' size.
    {kFireplaceGlow, L"light_fireplace.png", 61, 390, kLin},
    {kWindowLight, L"light_window.png", 37, -96, kLin},
    {kLamp0, L"light_lamp.png", 327, 178, kLin},
    {kLamp1, L"light_lamp.png", 916, 182},
    {kGreen0, L"light_green_0.png", -129, 457, kLin},
    {kGreen1, L"light_green_1.png", 123, 433},
};

// The hourglass close-up behind its disc, and its open door over it.
constexpr sPicture kHourglassPictures[] = {
    {20243, L"zh_bg.jpg", 256, 90},
    {kValveWindow, L"zh_valve_handle.png", 402, 265},
    {kCageWindow, L"zh_cage.png", 379, 144},
    {20246, L"zh_cage_mask.png", 261, 541},
    {kDoorShut, L"zh_door_shut.png", 231, 117},
};

// The drawer and its picture start clear. They appear either by the fade in kPullDrawer or, on a
// later visit, through the restore rows below that depend on kBitDrawerPulled.
constexpr sPicture kDrawerPictures[] = {
    {20273, L"zs_bg.jpg", 0, -173},
    {kDrawer, L"zs_drawer.png", 225, 413, kPictureClear},
    {kDrawerPicture, L"zs_picture.png", 418, 484, kPictureClear},
    {20277, L"zs_room_light.png", 132, 225},
    {kDrawerLamp, L"zs_lamp_light.png", 301, -5},
};

// The solved hourglass shows its open door; the pulled drawer stands out with its picture.
constexpr sRestore kRestore[] = {
    {cScene12::kBitHourglassSolved, kHourglassView, kDoorOpen, -1, -1, 1.0f},
    {cScene12::kBitDrawerPulled, kDrawerView, kDrawer, -1, -1, 1.0f},
    {cScene12::kBitDrawerPulled, kDrawerView, kDrawerPicture, -1, -1, 1.0f},
    {cScene12::kBitDrawerPulled, kDrawerView, kDrawerArea2, -1, 0},
};

// The slide is gone once found. The cage and the valve handle behind the hourglass's door
// are restored with the solved puzzle (Start): found before it, they still show.
constexpr sPickUp kPickUps[] = {
    {cScene12::kPictureSlide1, kDrawerView, kDrawerPicture},
    {cScene12::kPictureSlide1, kDrawerView, cScene12::kPictureSlide1},
};

float GameTime()
{
    return GameClockTimer().GetElapsed();
}

// The centre of the disc. Pieces and highlights are separate windows but turn about this one
// point, which keeps a highlight exactly over its piece.
Vec2 Pivot()
{
    return pixelToWorldF(511.0f, 409.0f);
}

// Moves a sine from -1..1 to 0..1, so that a weight placed before it in UpdateLights is the most
// that term can add to an alpha.
float S(float k, float t)
{
    return (std::sin(k * t) + 1.0f) * 0.5f;
}

float Cw(float k, float t)
{
    return (std::cos(k * t) + 1.0f) * 0.5f;
}

// Reads an optional minus and at most four digits; false when there is no number there.
bool ReadNumber(const std::wstring& text, size_t& pos, int& value)
{
    // On failure the position may already stand past the minus or some digits, and value is left
    // as it was. The callers give up the whole text at the first false, so nobody reads on from
    // there.
    const bool negative = pos < text.size() && text[pos] == L'-';
    if (negative)
        ++pos;
    const size_t first = pos;
    int n = 0;
    while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9') {
        // A fifth digit fails the read before it is added, which holds n to 9999 at most and keeps
        // the multiplication far from overflow however long the run of digits is.
        if (pos - first >= 4)
            return false;
        n = n * 10 + static_cast<int>(text[pos] - L'0');
        ++pos;
    }
    if (pos == first)
        return false;
    value = negative ? -n : n;
    return true;
}

// Moves the position on only when the character matches; the end of the text counts as a mismatch.
bool ReadChar(const std::wstring& text, size_t& pos, wchar_t ch)
{
    if (pos >= text.size() || text[pos] != ch)
        return false;
    ++pos;
    return true;
}

} // namespace

// The pointers registered here are filled anew by Init for each visit, and Update and its helpers
// test them for null before use. A new member that points at something built in Init belongs in
// this list too.
cScene12::cScene12() : cHandBuiltScene(12, L"data/Scene12/")
{
    SetFootstepSurface(2);
    ResetOnRelease(m_drawerLamp);
    ResetOnRelease(m_yellowCurtain);
    ResetOnRelease(m_redCurtainLeft);
    ResetOnRelease(m_redCurtainRight);
    ResetOnRelease(m_fire);
    ResetOnRelease(m_petals);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    AddHints();
    DefinePuzzle();
}

void cScene12::DefinePuzzle()
{
    // The callbacks read the live members and the record rather than copies, so they answer for
    // the disc as it stands when they are called. The solved bit, not the disc's layout, decides
    // whether the puzzle counts as done.
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitHourglassSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int k = 0; k < kPieceCount; ++k)
            if (iGUIComponent* piece = Component(kHourglassView, kFirstPiece + k))
                out.push_back(piece);
    });
    // The glow posts the hover steps itself; only a click is a move.
    puzzle.SetMoveSteps({kPieceClick});
    puzzle.SetLayoutTexts([] { return std::wstring(kDefaultDiscText); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] { return FormatDiscText(Turns{}); });
    // An exchange turns the disc and judges it at once; entering judges the disc it restores.
    puzzle.SetJudgement([this] { return IsDiscWhole(m_turns); },
                        [this] {
                            // Only the progress is recorded here, without glow or fades. Start
                            // reads the bit straight after judging and puts the close-up into its
                            // solved look itself.
                            SetBit(kBitHourglassSolved);
                            ClearMapInterest(1);
                        });
    // Rings B and C whole but for two pieces of B a quarter turn out each way, ring A half
    // turned: the hourglass opened, those two exchanged.
    puzzle.SetSolvingMove(
        [this] {
            // B's first piece stands one quarter on and its second one quarter back, so each sits
            // in the other's place. Exchanging them gives d = 1 - 1 - 0 - 1 = -1 in Exchange,
            // which brings both counts to 0, and A's 0,2,0,2 is an accepted layout.
            if (cSceneRecord* record = Record())
                record->extrainfo = L"A:0,2,0,2;B:1,-1,0,0;C:0,0,0,0";
        },
        [this] {
            const cGUIManager* gui = cGUIManager::Instance();
            // The move is made over several calls: false means it is not finished. With the
            // close-up not shown, the call can do no more than click the hourglass's area in the
            // room and leave the pieces for a later call.
            if (!gui || !gui->IsGroupShown(GetGroupId(kHourglassView))) {
                if (!IsViewOpen(kHourglassView))
                    cPuzzleLifecycle::PostClick(Component(kRoom, kHourglassArea));
                return false;
            }
            if (m_busy)
                return false;
            // Piece 4 is clicked first and becomes the selection; the next call finds it selected
            // and goes to piece 5, whose click makes the exchange. That is why only piece 5
            // reports the move as made.
            const int piece = m_selected == 4 ? 5 : 4;
            iGUIComponent* c = Component(kHourglassView, kFirstPiece + piece);
            if (!cPuzzleLifecycle::TakesPress(c))
                return false;
            // The pointer enters the piece, then the button goes up over it.
            PostStep(kPieceEnter, 0.0f, -1, c);
            // The enter step has to come first: it sets the hover bit, and ClickPiece selects
            // nothing while no bit is set.
            cPuzzleLifecycle::PostClick(c);
            return piece == 5;
        });
}

cScene12::~cScene12() = default;

// --- The stored disc ---

bool cScene12::ParseDiscText(const std::wstring& text, Turns& out)
{
    // The counts gather in a local array and reach the caller only when the whole text fits, so a
    // bad text never leaves a half-filled disc. The form is strict: rings A, B, C in order, four
    // numbers each. B:1,-1,0,0 fills entries 4 to 7 with 1, -1, 0 and 0.
    Turns values{};
    size_t pos = 0;
    for (int ring = 0; ring < 3; ++ring) {
        if (ring > 0 && !ReadChar(text, pos, L';'))
            return false;
        if (!ReadChar(text, pos, static_cast<wchar_t>(L'A' + ring)) || !ReadChar(text, pos, L':'))
            return false;
        for (int q = 0; q < 4; ++q) {
            if (q > 0 && !ReadChar(text, pos, L','))
                return false;
            int value = 0;
            if (!ReadNumber(text, pos, value) || value < -kMaxStoredTurns || value > kMaxStoredTurns)
                return false;
            values[static_cast<size_t>(4 * ring + q)] = value;
        }
    }
    // Anything left after the last number, even a space, makes the text invalid.
    if (pos != text.size())
        return false;
    out = values;
    return true;
}

std::wstring cScene12::FormatDiscText(const Turns& v)
{
    wchar_t text[128];
    // A text that does not fit the buffer makes swprintf return a negative number, and the result
    // is then empty. LoadDisc replaces an empty text with the default disc.
    const int n = std::swprintf(text, std::size(text), L"A:%d,%d,%d,%d;B:%d,%d,%d,%d;C:%d,%d,%d,%d", v[0], v[1], v[2],
                                v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
    return n > 0 ? std::wstring(text, static_cast<size_t>(n)) : std::wstring();
}

bool cScene12::IsDiscWhole(const Turns& v)
{
    // Rings B and C must have each piece at exactly 0. The counts are compared as they stand,
    // without taking off full turns; Exchange brings them down before it asks.
    for (int k = 4; k < kPieceCount; ++k)
        if (v[static_cast<size_t>(k)] != 0)
            return false;
    // In ring A opposite pieces may stand in each other's place. 0,2,0,2 has pieces 1 and 3 both
    // half turned, so they have changed places while 0 and 2 are at home. One half-turned piece
    // alone is not accepted.
    static const int accepted[4][4] = {{0, 0, 0, 0}, {0, 2, 0, 2}, {2, 0, 2, 0}, {2, 2, 2, 2}};
    for (const auto& a : accepted)
        if (v[0] == a[0] && v[1] == a[1] && v[2] == a[2] && v[3] == a[3])
            return true;
    return false;
}

// --- Building helpers ---

void cScene12::Fade(int k, int id, float to, float seconds, int easing)
{
    FadeComponent(Component(k, id), -1.0f, to, seconds, -1, easing);
}

// --- Init ---

void cScene12::Init()
{
    // Each number is both the file name and the sound id: 179 for pulling the drawer, 180 for
    // selecting a piece, 181 for an exchange and 182 for the whole disc.
    for (int id = 179; id <= 182; ++id)
        LoadSoundPath((L"data/scene12/" + std::to_wstring(id) + L".ogg").c_str(), id);
    // A clean disc state for the visit. The real counts come from the record in LoadDisc, which
    // Start calls once the piece windows exist and can be turned.
    m_turns = {};
    m_selected = -1;
    m_hovered = 0;
    m_busy = false;
    // The scene's texts keep their '^'.
    GetTexts().Load(L"data/scene12/text.txt");

    // This loading has to come before BuildRoom, which fetches the dust's particle picture with
    // FindTexture and does not load it itself.
    for (const wchar_t* path : {L"data/Inventory/bird_cage_big.png", L"data/Inventory/valve_handle_big.png",
                                L"data/Inventory/picture_slide_1_big.png", L"data/ui/tolv_ho_microparticle.png"})
        GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);

    AddSceneGroup(kRoom);
    BuildRoom();
    BuildPetals();
    BuildRoomAreas();
    BuildHourglassView();
    if (cHotlink* h =
            AddHotlinkPixelRect(kRoom, kDrawerArea, 858, 254, 1076, 456, {Step(kOpenDrawer), EVT_CURSOR_ZOOM})) {
        h->SetEventTag(kItemTargetTag);
        SparkleOnComponent(kRoom, kDrawerArea, 942, 416);
    }
    BuildDrawerView();

    static const float toGarden[] = {337, 251, 299, 334, 298, 431, 318, 481, 628, 500,
                                     634, 436, 706, 423, 702, 307, 642, 248, 580, 235};
    if (cHotlink* h = AddHotlinkRegion(kRoom, kExitGarden, toGarden, 10, {GotoSceneEvent(43), EVT_CURSOR_ZOOM})) {
        h->SetEventTag(kItemTargetTag);
        SparkleOnComponent(kRoom, kExitGarden, 525, 382);
    }
    if (cHotlink* h = AddHotlink(kRoom, kExitSlideBox,
                                 {cSceneTable::SceneNumberToTravelEvent(kSlideBoxScene), EVT_CURSOR_ZOOM})) {
        // The hotlink is added without a shape, and its area is set here in world units, so it
        // matches the rectangle that FenceOffSlideBoxExit sends to the HUD.
        h->SetHitRect({kExitSlideBoxRect[0], kExitSlideBoxRect[1], kExitSlideBoxRect[2], kExitSlideBoxRect[3]},
                      false);
        h->SetEventTag(kItemTargetTag);
        SparkleOnComponent(kRoom, kExitSlideBox, 759, 522);
    }
    BuildDialogueVideo();
}

void cScene12::BuildRoom()
{
    cGUIManager* gui = cGUIManager::Instance();
    const int room = GetGroupId(kRoom);
    // The calls in this method run from back to front: the outside view, the fire, the walls, the
    // bubbles, the figures, the curtains, the table and its lights, then the dust. Moving a block
    // changes what covers what.
    AddPicture(kRoom, 21, L"outside.png", 549, 3);
    cTexture* fire = LoadSceneTexture(L"fire.png");
    // Without a mesh m_fire stays unset, and Update skips the ripple.
    if (cMesh* m = gui ? gui->AddMesh(room) : nullptr) {
        m->Init(0, kFire, fire, pixelToWorld(101, 454), fire->GetWorldSize(), 16);
        m->SetFilter(kLinear);
        const Vec2 centre = pixelToWorld(152, 448);
        m_fire = &MakeForVisit<cMeshRipple>();
        m_fire->Init(m, centre.x, centre.y, 2048.0f, 23.0f, 0.03f, 1.0f, 1);
    }
    AddPictures(kRoom, kWallPictures);

    cTexture* bubble = LoadSceneTexture(L"bubble_2.png");
    const Vec2 base = pixelToWorld(244, 604);
    // Windows 40 to 47. The last argument climbs in even steps from 0.5 to 0.9375, so no two of
    // the eight bubbles are set up alike; the three smaller-range ones below take ids 141 to 143.
    for (size_t i = 0; i < 8; ++i) {
        cVFXBubble& b = MakeForVisit<cVFXBubble>();
        b.SetPosition(base.x, base.y).SetSpeed(6.0f).SetRiseDistance(60, 70);
        b.Init(room, 40 + static_cast<int>(i), bubble, 0.5f + 0.0625f * static_cast<float>(i));
        b.Rise(false);
    }
    const Vec2 smallBase = pixelToWorld(-11, 648);
    for (size_t i = 0; i < 3; ++i) {
        cVFXBubble& b = MakeForVisit<cVFXBubble>();
        b.SetPosition(smallBase.x, smallBase.y).SetSpeed(6.0f).SetRiseDistance(40, 70);
        b.Init(room, 141 + static_cast<int>(i), bubble, 0.5f + static_cast<float>(i) / 6.0f);
        b.Rise(false);
    }

    AddPictures(kRoom, kFigurePictures);

    struct sCurtain {
        int id;
        const wchar_t* file;
        int x, y;
        cMeshGrid16** grid;
    };
    // Each row also names the member that receives its grid, so one loop can build the three
    // curtains and still leave UpdateCurtains a separate pointer to each.
    const sCurtain curtains[3] = {{kYellowCurtain, L"curtain_yellow.png", 560, 61, &m_yellowCurtain},
                                  {kRedCurtainLeft, L"curtain_red_left.png", 595, 39, &m_redCurtainLeft},
                                  {kRedCurtainRight, L"curtain_red_right.png", 774, 7, &m_redCurtainRight}};
    for (const sCurtain& c : curtains) {
        cTexture* texture = LoadSceneTexture(c.file);
        if (cMesh* m = gui ? gui->AddMesh(room) : nullptr) {
            // The mesh must have its texture, place and 16-step grid before Capture runs, because
            // the captured vertices are the rest shape that UpdateCurtains measures its offsets
            // from.
            m->Init(0, c.id, texture, pixelToWorld(c.x, c.y), texture->GetWorldSize(), 16);
            *c.grid = &MakeForVisit<cMeshGrid16>();
            (*c.grid)->Capture(m);
        }
    }
    AddPictures(kRoom, kTablePictures);
    // This has to follow the table pictures, which create these windows. It multiplies the current
    // size, so running it twice on the same windows would make them sixteen times as wide and
    // high.
    for (int id : {kFireplaceGlow, kWindowLight, kLamp0, kLamp1, kGreen0, kGreen1})
        if (iGUIComponent* light = Component(kRoom, id))
            light->SetSize(*light->GetSize() * 4.0f);

    static const Vec2 dustArea[9] = {{691, 164}, {206, 577}, {194, 605}, {253, 683}, {313, 702},
                                     {493, 678}, {872, 391}, {843, 336}, {817, 153}};
    cTexture* mote = FindTexture(L"data/ui/tolv_ho_microparticle.png");
    struct sDust {
        int id;
        Vec2 life, startSize, endSize;
    };
    const sDust dust[2] = {{kDust0, {1.7f, 2.5f}, {0.0054f, 0.0081f}, {0.006f, 0.009f}},
                           {kDust1, {1.5f, 2.7f}, {0.0096f, 0.0144f}, {0.0102f, 0.0153f}}};
    for (const sDust& d : dust) {
        if (cEmitter* e = CreatePolygonEmitter(room, 0, d.id, dustArea, 9, mote, d.life, d.startSize, d.endSize,
                                               {-0.004f, -0.001f}, {-0.006f, -0.001f}, {0.25f, 0.25f}, 1.0f, 20, 10,
                                               0, {255, 255}, {255, 255}, {255, 255}, 768)) {
            e->SetFilter(kLinear);
            e->Start();
        }
    }
}

void cScene12::BuildPetals()
{
    static const int area[] = {794, 181, 764, 356, 841, 356, 842, 317, 819, 173};
    // The points are appended, so the list is emptied first; otherwise a second visit would add
    // the same five corners again. The list is a member because the petals are given its address
    // and not a copy.
    m_petalArea.clear();
    AppendPixelPointsToWorld(area, area + std::size(area), m_petalArea);
    cTexture* petal = LoadSceneTexture(L"petal_1.png");
    // Each petal takes two windows, with ids such as 242 and 10242 for the first. They are only
    // prepared here: Start launches them one by one through kLaunchPetal after 2 to 20 seconds.
    for (int i = 0; i < 3; ++i) {
        cVFXFloatingParticle& p = MakeForVisit<cVFXFloatingParticle>();
        m_petals[static_cast<size_t>(i)] = &p;
        p.SetDefaults()
            .SetGroup(GetGroupId(kRoom))
            .SetWindowCount(2)
            .SetIds(242 + i, 10242 + i)
            .SetSpawnPolygon(&m_petalArea)
            .SetDirection(randomFloat(190.0f, 210.0f))
            .SetStartScale(0.1f)
            .SetEndScale(0.6f)
            .SetFlightDuration(randomFloat(25.0f, 30.0f))
            .SetRespawnDelay(5.0f, 50.0f)
            .SetFadeInFraction(0.2f)
            .SetGrowingJitter(true);
        p.CreateWindows(petal, false);
    }
}

void cScene12::BuildRoomAreas()
{
    if (cHotlink* h =
            AddHotlinkPixelRect(kRoom, kHourglassArea, -5, 73, 243, 405, {Step(kOpenHourglass), EVT_CURSOR_ZOOM})) {
        h->SetEventTag(kItemTargetTag);
        SparkleOnComponent(kRoom, kHourglassArea, 132, 270);
    }
}

void cScene12::BuildHourglassView()
{
    // The windows are stacked so that the pieces lie over the shut door, the highlights over the
    // pieces and the open door over them all. The cage and the valve handle lie beneath and come
    // into sight when HideDisc clears what covers them.
    AddSceneGroup(kHourglassView);
    AddPictures(kHourglassView, kHourglassPictures);
    if (auto* bg = dynamic_cast<cWindow*>(Component(kHourglassView, 20243)))
        setWindowSourceRect(bg, 16, 0, 495, 512);

    // The pixel position of each piece's picture when the piece is at home, four per ring. Saved
    // turns are added later as rotation, so these places never change during play.
    static const int place[kPieceCount][2] = {{508, 286}, {387, 285}, {387, 406}, {508, 406},
                                              {490, 302}, {406, 303}, {405, 388}, {490, 388},
                                              {504, 353}, {456, 353}, {456, 400}, {487, 380}};
    // The letter is the ring and the digit the quarter within it: piece 0 gives zh_A0.png, piece 5
    // zh_B1.png and piece 11 zh_C3.png. The same k / 4 and k % 4 split is used in ClickPiece and
    // Exchange.
    auto file = [](int k) {
        return L"zh_" + std::wstring(1, static_cast<wchar_t>(L'A' + k / 4)) + std::to_wstring(k % 4) + L".png";
    };
    for (int k = 0; k < kPieceCount; ++k) {
        cWindow* w = AddPicture(kHourglassView, kFirstPiece + k, file(k).c_str(), static_cast<float>(place[k][0]),
                                static_cast<float>(place[k][1]));
        if (!w)
            continue;
        w->SetFilter(kLinear);
        // The rings lie inside one another, so the pictures' rectangles overlap. Testing the
        // pixels lets the pointer reach the piece it is really over, and not just the topmost
        // rectangle.
        w->SetPixelHitTest(true, 0.0f);
        w->SetHoverEvent(EVT_CURSOR_FINGER);
        w->SetEnterEvent(Step(kPieceEnter));
        w->SetLeaveEvent(Step(kPieceLeave));
        w->SetClickEvent(Step(kPieceClick));
    }
    // A second pass and not part of the first, so that every highlight lies above every piece.
    // Highlights share the pieces' pictures and places, start at alpha 0 and carry no events of
    // their own.
    for (int k = 0; k < kPieceCount; ++k) {
        cWindow* w = AddPicture(kHourglassView, kFirstHighlight + k, file(k).c_str(), static_cast<float>(place[k][0]),
                                static_cast<float>(place[k][1]));
        if (!w)
            continue;
        w->SetFilter(kLinear);
        w->SetBlendMode(false, true, false, false);
        w->SetAlpha(0.0f);
    }
    AddPicture(kHourglassView, {kDoorOpen, L"zh_door_open.png", 304, 117, kPictureClear});
    // Both item areas start switched off, since the disc covers them. The cage's area is enabled
    // by kCageReady once the disc is solved, and the handle's only after the cage has gone,
    // because the cage's outline spans the same spot.
    if (cHotlink* h =
            AddHotlinkPixelRect(kHourglassView, kValveHandle, 402, 266, 521, 386, {Step(kTakeValve), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    static const float cage[] = {396, 245, 393, 523, 632, 523, 638, 249, 603, 246, 553, 183, 470, 182, 423, 243};
    if (cHotlink* h = AddHotlinkRegion(kHourglassView, kBirdCage, cage, 8, {Step(kTakeCage), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    PostPopupFrame(kHourglassView, 504, 536, 512, 344);
}

void cScene12::BuildDrawerView()
{
    AddSceneGroup(kDrawerView);
    AddPictures(kDrawerView, kDrawerPictures);
    if (auto* bg = dynamic_cast<cWindow*>(Component(kDrawerView, 20273)))
        setWindowSourceRect(bg, 0, 0, 538, 600);
    // Kept as a pointer so that UpdateLights can make this light flicker with the room's second
    // lamp each frame.
    m_drawerLamp = Component(kDrawerView, kDrawerLamp);
    static const float drawer[] = {320, 562, 676, 599, 757, 501, 759, 391, 688, 315, 422, 308, 348, 320, 306, 434};
    if (AddHotlinkRegion(kDrawerView, kDrawerArea2, drawer, 8, {Step(kPullDrawer), EVT_CURSOR_HAND}))
        SparkleOnComponent(kDrawerView, kDrawerArea2, 494, 504);
    // Switched off until the drawer has been pulled; kSlideReady turns it on.
    if (cHotlink* h =
            AddHotlinkPixelRect(kDrawerView, kPictureSlide1, 416, 471, 543, 573, {Step(kTakeSlide), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    PostPopupFrame(kDrawerView, 564, 624, 512, 338);
}

void cScene12::BuildDialogueVideo()
{
    // The greeting plays once in a game, so its sounds are loaded only while it is still to come.
    // The video object is set up either way, and the flag passed to Create tells it which case it
    // is.
    const bool greeted = GetBit(kBitGreeted);
    if (!greeted) {
        LoadSoundPath(L"data/Scene12/melody9.ogg", kMelody);
        LoadSoundPath(L"data/Scene12/av_090.ogg", kDialogue);
    }
    m_speaker.SetDefaults();
    m_speaker.SetGroup(GetGroupId(kRoom)).SetId(kDialogue).SetFile(L"data/Scene12/av_090.ogv");
    m_speaker.SetTextureName(L"av_090").SetAlphaChannel(true);
    m_speaker.Create(!greeted);
    // Shifts the video's own window by 2048 pixels on both axes, well outside the view.
    if (iGUIComponent* w = m_speaker.GetWindow())
        w->SetPosition(*w->GetPosition() + pixelSizeToWorld(2048, -2048));
    BindDialogueVideo(kDialogue, m_speaker);
}

// --- Start ---

void cScene12::Start()
{
    StartLocation(105014, GotoSceneEvent(11));

    if (!GetBit(kBitGreeted)) {
        // The greeting's end leaves the melody to play out.
        Intro().PlayMelody(kMelody, cDialogueIntro::kNoDialogue);
        PostStep(kGreeting, 0.5f);
    }

    // Starts the window light at a random strength and sends it towards the farther side: from 0.3
    // it brightens, from 0.7 it dims. From then on WindowLight keeps the two steps alternating.
    const float r = randomFloat(0.0f, 1.0f);
    SetComponentAlpha(kRoom, kWindowLight, r);
    PostStep(r < 0.5f ? kWindowLightUp : kWindowLightDown, randomFloat(0.0f, 2.0f));
    for (int i = 0; i < 3; ++i)
        PostStep(kLaunchPetal, randomFloat(2.0f, 20.0f), i);

    if (IsItemFound(kGateKeyHalf2))
        Enable(kRoom, kExitSlideBox, false);
    const cPlayerProfile* profile = Profile();
    if (profile && profile->TestRecipeFlag(0, 1))
        Show(kRoom, kRecipe, false);
    if (cScene60::IsSlideBoxOpen()) {
        Show(kRoom, kSlideBoxShut, false);
        Show(kRoom, kSlideBoxOpen, true);
    }
    if (IsItemFound(kWeedKiller))
        Show(kRoom, kBottle, false);

    // The order matters: judging reads m_turns, which LoadDisc fills, and it may set the solved
    // bit, which the next test reads.
    LoadDisc();
    PuzzleLifecycle().Judge();
    if (GetBit(kBitHourglassSolved)) {
        // Solved is shown whole, whatever disc the record kept.
        if (!IsDiscWhole(m_turns)) {
            m_turns = {};
            SaveDisc();
            LoadDisc();
        }
        // The value 1 asks for the end state at once, without the fades a player sees after
        // solving.
        HideDisc(1);
        // This step enables the cage's area without checking whether the cage was taken, so it has
        // to come before the block below, which switches the area off again for a cage already
        // found.
        PostStep(kCageReady);
        if (IsItemFound(kBirdCage)) {
            Show(kHourglassView, kCageWindow, false);
            Enable(kHourglassView, kBirdCage, false);
            Enable(kHourglassView, kValveHandle, true);
            SparkleOnComponent(kHourglassView, kValveHandle, 464, 345);
        }
        if (IsItemFound(kValveHandle)) {
            Enable(kHourglassView, kValveHandle, false);
            Enable(kRoom, kHourglassArea, false);
        }
    }
    if (GetBit(kBitDrawerPulled))
        PostStep(kSlideReady);
    if (IsTaken(kPictureSlide1))
        Enable(kRoom, kDrawerArea, false);
    // The way to the table's close-up closes only when both things to be had there are found;
    // either one still missing keeps it open.
    if (IsItemFound(kWeedKiller) && IsItemFound(kGardenKey))
        Enable(kRoom, kExitGarden, false);

    const bool gardenKey = IsItemFound(kGardenKey);
    Show(kRoom, 9, !gardenKey);
    Show(kRoom, 10, IsItemUsed(kGateKeyHalf1) && !gardenKey);
    Show(kRoom, 11, IsItemUsed(kGateKeyHalf2) && !gardenKey);
    // The pearls need a further test, since scene 43 decides when they have left the table. Being
    // used is not enough to show them.
    Show(kRoom, 13, IsItemUsed(kPearls) && !cScene43::ArePearlsGone());
    if (!cScene43::AreBeakersGone()) {
        int n = 0;
        for (int item : {kTreeFlowerNectar, kTreeSap, kGroundRainbowCoal, kGroundGlowingMushroom})
            n += IsItemUsed(item) ? 1 : 0;
        // One picture stands for the number of ingredients used: none shows window 14, two show 16
        // and four show 18. The order in which they were used makes no difference.
        Show(kRoom, 14 + n, true);
    }

    // Each figure's blinking starts with one shut step and then keeps itself going. For a figure
    // that is no longer visible, Blink does nothing and the chain ends at this first step.
    PostStep(kBlinkShut0, 0.5f);
    PostStep(kBlinkShut1, 0.5f);
    FenceOffSlideBoxExit();
    // The steps above ran at once and offered the slide again: the record's look goes over them.
    RestoreFromRecord();
    PostSceneStateChanged();
}

// The slide box's exit reaches down over the back area: a press there goes to the box only.
void cScene12::FenceOffSlideBoxExit()
{
    HudRect exit{kExitSlideBoxRect[0], kExitSlideBoxRect[1], kExitSlideBoxRect[2], kExitSlideBoxRect[3]};
    cEventQueue::Instance().Post(EVT_HUD_IGNORE_RECT_ADD, &exit, -1, 0.0f);
}

// The location mode empties the HUD's fenced-off areas: the exit's goes back at once.
void cScene12::EnterRoomMode()
{
    PostLocationMode(GotoSceneEvent(11));
    FenceOffSlideBoxExit();
}

// --- Release ---

// --- Update ---

void cScene12::Update()
{
    const float t = GameTime();
    // The curtains, lights and petals share one reading of the clock, so their movements belong to
    // the same instant.
    UpdateCurtains(t);
    UpdateLights(t);
    if (m_fire && m_fire->GetMesh())
        m_fire->Update();
    for (cVFXFloatingParticle* petal : m_petals)
        if (petal)
            petal->Tumble(t);
}

void cScene12::UpdateCurtains(float t)
{
    if (cMesh* mesh = m_yellowCurtain ? m_yellowCurtain->GetMesh() : nullptr) {
        for (int r = 0; r < 16; ++r) {
            // The weight grows from 0 in row 0, which stays fixed, to 15/16 in the last row, which
            // swings most. The sideways wave repeats every 5 seconds and the one in depth every 2.
            // Offsets are always taken from the captured vertices, so they cannot add up from
            // frame to frame.
            const float depth = static_cast<float>(r) / 16.0f;
            const float e = (std::sin(0.03f * r + 2.0f * kPi * t / 5.0f) + 1.0f) * 0.5f * 0.005f * depth;
            const float f = (std::sin(0.3f * r + kPi * t) + 1.0f) * 0.5f * 0.015f * depth;
            for (int column = 0; column < 16; ++column) {
                const plat::Vec3& v = m_yellowCurtain->GetVertex(r, column);
                mesh->SetVertex(r, column, v.x - e, v.y, v.z + f);
            }
        }
    }
    cMesh* left = m_redCurtainLeft ? m_redCurtainLeft->GetMesh() : nullptr;
    cMesh* right = m_redCurtainRight ? m_redCurtainRight->GetMesh() : nullptr;
    // The weight peaks at 0.625 in row 8 and falls to 0 at rows 3 and 13, so the red curtains
    // bulge in the middle. Outside this range it would turn negative and push the cloth the wrong
    // way. Row 12 still has 0.125.
    for (int r = 3; r <= 12; ++r) {
        const float w = 0.625f - std::fabs(static_cast<float>(r) - 8.0f) / 8.0f;
        const float b = (std::sin(0.1f * r + 2.0f * kPi * t / 3.0f) + 1.0f) * 0.5f;
        const float c = (std::sin(2.0f * kPi * t / 5.1f + 0.1f * r) + 1.0f) * 0.5f;
        for (int column = 0; column < 16; ++column) {
            if (left) {
                const plat::Vec3& v = m_redCurtainLeft->GetVertex(r, column);
                left->SetVertex(r, column, v.x - 0.01f * c * w, v.y, v.z + 0.015f * b * w);
            }
            // The right curtain moves in depth only and less far, with the same wave b as the left
            // one, so the pair billows together without looking mirrored.
            if (right) {
                const plat::Vec3& v = m_redCurtainRight->GetVertex(r, column);
                right->SetVertex(r, column, v.x, v.y, v.z + 0.009f * b * w);
            }
        }
    }
}

void cScene12::UpdateLights(float t)
{
    // Shared slow parts of the flicker, worth at most 0.05 and 0.3. The faster terms differ in
    // speed from light to light, which keeps the lamps and the fireplace from pulsing in step.
    const float slow = 0.05f * Cw(1.0f, t);
    const float mid = 0.3f * Cw(1.5f, t);
    if (iGUIComponent* window = Component(kRoom, kWindowLight)) {
        // The dust takes the window light's alpha, so the motes brighten and fade with the
        // daylight that WindowLight is driving.
        const float daylight = window->GetAlpha();
        SetComponentAlpha(kRoom, kDust0, daylight);
        SetComponentAlpha(kRoom, kDust1, daylight);
    }
    // The constant 0.1 keeps the lamp from going fully dark. With every wave at its peak the sum
    // would reach 1.1, hence the cap at 1; the fireplace's sum can reach 1.1 as well but is held
    // to 0.9.
    const float lamp0 = 0.1f + 0.15f * S(22.0f, t) + 0.25f * S(11.0f, t) + 0.2f * S(6.0f, t) + 0.3f * Cw(1.3f, t) +
                        0.05f * Cw(1.1f, t) + slow;
    SetComponentAlpha(kRoom, kLamp0, std::min(lamp0, 1.0f));
    const float lamp1 =
        std::min(0.1f + 0.15f * S(25.0f, t) + 0.25f * S(10.0f, t) + 0.2f * S(5.0f, t) + mid + 2.0f * slow, 1.0f);
    SetComponentAlpha(kRoom, kLamp1, lamp1);
    if (m_drawerLamp)
        m_drawerLamp->SetAlpha(lamp1);
    const float glow =
        0.1f + 0.15f * S(27.0f, t) + 0.25f * S(8.0f, t) + 0.2f * S(5.5f, t) + mid + slow + 0.05f * Cw(1.9f, t);
    SetComponentAlpha(kRoom, kFireplaceGlow, std::min(glow, 0.9f));
    // Both green lights pulse between 0.6 and 1.0 every 3.5 seconds. The added 1.2566371 is a
    // fifth of a full circle, so the second runs 0.7 seconds ahead of the first.
    const float phase = 2.0f * kPi * t / 3.5f;
    SetComponentAlpha(kRoom, kGreen0, (std::sin(phase) * 0.5f + 0.5f) * 0.4f + 0.6f);
    SetComponentAlpha(kRoom, kGreen1, (std::sin(phase + 1.2566371f) * 0.5f + 0.5f) * 0.4f + 0.6f);
}

// --- The hourglass ---

void cScene12::LoadDisc()
{
    // Without a record the default disc is still laid out, so m_turns and the windows always agree
    // after this call. An empty or unreadable text is also replaced in the record itself.
    cSceneRecord* record = Record();
    if (record) {
        if (record->extrainfo.empty())
            record->extrainfo = kDefaultDiscText;
        // A text that is not of the stored form (the profile is an outside file) counts as none.
        if (!ParseDiscText(record->extrainfo, m_turns)) {
            record->extrainfo = kDefaultDiscText;
            ParseDiscText(record->extrainfo, m_turns);
        }
    } else {
        ParseDiscText(kDefaultDiscText, m_turns);
    }
    const Vec2 pivot = Pivot();
    for (int k = 0; k < kPieceCount; ++k) {
        // The angle is absolute, a quarter circle per count: 1 gives 90 degrees and -1 gives -90.
        // Loading therefore overrides whatever rotation the windows had, and both windows of a
        // piece get the same one.
        const float angle = static_cast<float>(m_turns[static_cast<size_t>(k)]) * kPi * 0.5f;
        for (int id : {kFirstPiece + k, kFirstHighlight + k})
            if (iGUIComponent* c = Component(kHourglassView, id))
                c->SetRotationAboutPivot(angle, pivot);
    }
}

void cScene12::SaveDisc()
{
    if (cSceneRecord* record = Record())
        record->extrainfo = FormatDiscText(m_turns);
}

int cScene12::PieceIndex(void* data, int line) const
{
    // The step's data is the window that posted it. Only the twelve piece ids yield an index; a
    // different window gives -1, and OnStep then drops the step.
    const auto* c = static_cast<const iGUIComponent*>(data);
    if (!c) {
        ReportMissingData(line);
        return -1;
    }
    const int k = c->GetId() - kFirstPiece;
    return k >= 0 && k < kPieceCount ? k : -1;
}

void cScene12::EnterPiece(int k)
{
    // A selected piece already glows, and its glow must last when the pointer moves away, so
    // entering and leaving both ignore it.
    if (k == m_selected)
        return;
    Fade(kHourglassView, kFirstHighlight + k, 1.0f, 0.2f);
    // One bit per piece, because the pointer can enter a piece before the leave step of its
    // neighbour has arrived.
    m_hovered |= static_cast<std::uint16_t>(1u << k);
}

void cScene12::LeavePiece(int k)
{
    if (k == m_selected)
        return;
    Fade(kHourglassView, kFirstHighlight + k, 0.0f, 0.2f);
    m_hovered &= static_cast<std::uint16_t>(~(1u << k));
}

void cScene12::ClickPiece(int i)
{
    const int s = m_selected;
    // Only two different pieces of one ring can change places. A click in another ring, or one
    // made while a turn is running, falls through and moves the selection instead.
    if (s != -1 && !m_busy && i != s && i / 4 == s / 4) {
        Exchange(s, i);
        return;
    }
    // The selected piece sets no hover bit, so clicking it again normally ends here and it stays
    // selected.
    if (m_hovered == 0)
        return;
    if (s != -1)
        Fade(kHourglassView, kFirstHighlight + s, 0.0f, 0.2f);
    RestartSound(180);
    // The lowest set bit wins if several pieces are marked. Clearing the mask afterwards is
    // harmless for the new selection, whose glow LeavePiece no longer touches.
    m_selected = std::countr_zero(static_cast<unsigned>(m_hovered));
    m_hovered = 0;
}

void cScene12::TurnPiece(int k, float delta, bool reportEnd)
{
    const Vec2 pivot = Pivot();
    // The highlight is a window of its own and has to make the same turn, or it would glow over
    // the piece's old place.
    for (int id : {kFirstPiece + k, kFirstHighlight + k}) {
        iGUIComponent* c = Component(kHourglassView, id);
        if (cGUITransform* t = TransformOf(c)) {
            // The turn starts from the window's own angle, not from m_turns. Exchange reduces the
            // counts to less than a full turn, so the two may differ by whole circles, which look
            // the same.
            const float from = c->GetRotation();
            t->RotateAboutPivot(pivot, from, from + delta, 0.3f, reportEnd ? Step(kTurnDone) : -1, 0, 0.0f);
        }
    }
}

void cScene12::Exchange(int s, int i)
{
    RestartSound(181);
    auto& rot = m_turns;
    // A piece's place is its home quarter plus its turns, and d is the way from s to i. It is
    // shortened to at most half a circle. For pieces 4 and 7, both at home, d is 3 and becomes -1:
    // piece 4 goes back one quarter and 7 forward one, leaving counts of 3 and 1.
    int d = (i % 4) + rot[static_cast<size_t>(i)] - (s % 4) - rot[static_cast<size_t>(s)];
    if (d > 2)
        d -= 4;
    else if (d < -2)
        d += 4;
    const float quarter = kPi * 0.5f;
    // Only the first piece reports its end; both turns take the same 0.3 seconds, so that one
    // report is enough to clear m_busy.
    TurnPiece(s, static_cast<float>(d) * quarter, true);
    TurnPiece(i, -static_cast<float>(d) * quarter, false);
    Fade(kHourglassView, kFirstHighlight + s, 0.0f, 0.2f);
    Fade(kHourglassView, kFirstHighlight + i, 0.0f, 0.2f);
    rot[static_cast<size_t>(s)] += d;
    rot[static_cast<size_t>(i)] -= d;
    // The remainder keeps the sign of the dividend: a value below -4 stays negative.
    for (int& v : rot)
        v = (v + 4) % 4;
    // The counts already describe the finished exchange while the windows are still turning.
    // Saving and judging now means that leaving during the turn loses nothing.
    SaveDisc();
    CheckSolution();
    // Blocks a further exchange until kTurnDone. A new piece may be selected meanwhile.
    m_busy = true;
    m_hovered = 0;
    m_selected = -1;
}

void cScene12::CheckSolution()
{
    if (!IsDiscWhole(m_turns))
        return;
    RestartSound(182);
    SetBit(kBitHourglassSolved);
    ClearMapInterest(1);
    // The closing glow runs through EnterPiece and LeavePiece, which skip the selected piece, so
    // nothing may be selected when it starts.
    m_selected = -1;
    // Whole, the disc takes no move while its glow runs and before it hides.
    for (int k = 0; k < kPieceCount; ++k)
        Enable(kHourglassView, kFirstPiece + k, false);
    // The glow passes over the pieces 0.021 seconds apart. Each lights up for 0.2 seconds and then
    // fades for 0.2. The last starts at 0.331 and is dark again at 0.731, just before the disc
    // hides at 0.8.
    for (int k = 0; k < kPieceCount; ++k) {
        iGUIComponent* piece = Component(kHourglassView, kFirstPiece + k);
        PostStep(kPieceEnter, 0.1f + 0.021f * static_cast<float>(k), -1, piece);
        PostStep(kPieceLeave, 0.3f + 0.021f * static_cast<float>(k), -1, piece);
    }
    PostStep(kHideDisc, 0.8f, 0);
    // The open door starts to appear at 1.0 while the disc is still fading until 1.1, so one
    // blends into the other. The cage can be taken from the same moment.
    PostStep(kShowDoor, 1.0f, 0);
    PostStep(kCageReady, 1.0f);
    EnterRoomMode();
}

void cScene12::HideDisc(int param)
{
    auto hide = [&](int id) {
        Enable(kHourglassView, id, false);
        if (param != 0)
            SetComponentAlpha(kHourglassView, id, 0.0f);
        else
            Fade(kHourglassView, id, 0.0f, 0.3f);
    };
    // One run of ids covers pieces and highlights together, so a window given an id between the
    // two sets would be hidden along with them.
    for (int id = kFirstPiece; id < kFirstHighlight + kPieceCount; ++id)
        hide(id);
    hide(kDoorShut);
    // The hourglass in the room view opens as well, so that the room agrees with the close-up when
    // the player goes back.
    if (param == 0)
        Fade(kRoom, kRoomDoorOpen, 1.0f, 0.3f);
    else
        SetComponentAlpha(kRoom, kRoomDoorOpen, 1.0f);
}

void cScene12::ShowDoor(int param)
{
    if (param != 0)
        SetComponentAlpha(kHourglassView, kDoorOpen, 1.0f);
    else
        Fade(kHourglassView, kDoorOpen, 1.0f, 0.3f);
}

void cScene12::SkipPuzzle()
{
    // Only an open puzzle solves itself; a late confirmation must not run the ending twice.
    if (GetBit(kBitHourglassSolved))
        return;
    for (int k = 0; k < kPieceCount; ++k)
        Enable(kHourglassView, kFirstPiece + k, false);
    // All zeros is a whole disc, so the normal ending follows. The windows are not turned and the
    // record's text is not rewritten; Start replaces a kept text that is not whole on the next
    // visit.
    m_turns = {};
    CheckSolution();
}

void cScene12::OpenHourglass()
{
    OpenCloseUp(kHourglassView);
    // A solved hourglass opens as a plain close-up, without the skip offer, the reset button or a
    // new map mark. The mark set at the end of this method is cleared when the disc is solved.
    if (GetBit(kBitHourglassSolved))
        return;
    cPuzzleInfo info;
    info.sceneNumber = 12;
    info.skipLockTime = 60.0f;
    info.instruction = Text(L"hourglass_puzzle_help");
    info.textX = -0.6593f;
    info.textY = 0.4999f;
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SKIP_ENABLE, &info, -1, 0.0f);
    queue.Post(EVT_RESET_BUTTON, nullptr, 0, 0.0f);
    SetMapInterest(1);
}

// Back arrives as the reward window closes, while the bag's flight guard may still hold the
// input above the close-up: the close-up counts as open while it is shown.
bool cScene12::IsCloseUpOpen(int k) const
{
    const cGUIManager* gui = cGUIManager::Instance();
    return IsViewOpen(k) || (gui && gui->IsGroupShown(GetGroupId(k)));
}

// --- Ambient steps ---

void cScene12::WindowLight(bool up)
{
    // Brightens to 0.8..0.9 or dims to 0.4..0.5. The opposite step is due after the fade plus a
    // pause of 2 to 10 seconds, so a fade is never cut short by the next one.
    const float to = up ? randomFloat(0.8f, 0.9f) : randomFloat(0.4f, 0.5f);
    const float duration = randomFloat(2.0f, 10.0f);
    Fade(kRoom, kWindowLight, to, duration, 113);
    PostStep(up ? kWindowLightDown : kWindowLightUp, duration + randomFloat(2.0f, 10.0f));
}

void cScene12::Blink(int figure, int eyelids, bool shut, int nextStep, float minDelay, float maxDelay)
{
    // A hidden or absent figure posts no further step, which ends its blinking for the visit.
    // While it is visible, the eyelids stay shut for 0.1 to 0.2 seconds and open for 3 to 5.
    const iGUIComponent* f = Component(kRoom, figure);
    if (!f || !f->IsVisible())
        return;
    Show(kRoom, eyelids, shut);
    PostStep(nextStep, randomFloat(minDelay, maxDelay));
}

void cScene12::TakeFigure(void* data, int eyelids, int shutStep, int openStep, cTexture* picture, int number)
{
    auto* window = static_cast<iGUIComponent*>(data);
    if (!window) {
        ReportMissingData(__LINE__);
        return;
    }
    Show(kRoom, eyelids, false);
    // Either of the two steps may be the one waiting, so both are cancelled. Otherwise a late one
    // could draw the eyelids again while the figure is being collected.
    CancelStep(shutStep);
    CancelStep(openStep);
    PostCollectibleFound(window, picture, number);
}

// --- Events ---

void cScene12::OnBack()
{
    // Every step is posted whichever view is open, because each tests for itself whether its
    // close-up is shown and its items are found. A close-up with something left to take stays
    // open.
    PostStep(kCloseHourglass);
    PostStep(kCloseDrawer);
    PostStep(kDrawerAway);
}

void cScene12::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_ZOOM_CLOSE:
        EnterRoomMode();
        break;
    case EVT_PUZZLE_SKIPPED:
        SkipPuzzle();
        break;
    default:
        break;
    }
}

// The object flies to the bag from its hotspot, which takes no more clicks; its picture goes.
void cScene12::TakeFromView(int item, int picture, void* data, int param)
{
    // The lifecycle decides whether the item may still be given, so a repeated click cannot hand
    // it out twice. The picture and the area go in either case.
    if (PuzzleLifecycle().HandOutOnce(item))
        cEventQueue::Instance().Post(EVT_COLLECT_ITEM, data, param, 0.0f);
    Show(kHourglassView, picture, false);
    Enable(kHourglassView, item, false);
}

void cScene12::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kWindowLightUp:
    case kWindowLightDown:
        WindowLight(k == kWindowLightUp);
        break;
    case kBlinkShut0:
        Blink(kFigureHiding, kFigureEyelids0, true, kBlinkOpen0, 0.1f, 0.2f);
        break;
    case kBlinkOpen0:
        Blink(kFigureHiding, kFigureEyelids0, false, kBlinkShut0, 3.0f, 5.0f);
        break;
    case kBlinkShut1:
        Blink(kFigure1Window, kFigureEyelids1, true, kBlinkOpen1, 0.1f, 0.2f);
        break;
    case kBlinkOpen1:
        Blink(kFigure1Window, kFigureEyelids1, false, kBlinkShut1, 3.0f, 5.0f);
        break;
    case kFigure0:
        TakeFigure(data, kFigureEyelids0, kBlinkShut0, kBlinkOpen0, FindTexture(L"data/Scene12/zodod_0_full.png"), 41);
        break;
    case kFigure1:
        TakeFigure(data, kFigureEyelids1, kBlinkShut1, kBlinkOpen1, nullptr, 2);
        break;
    case kLaunchPetal:
        if (param >= 0 && param < static_cast<int>(m_petals.size()) && m_petals[static_cast<size_t>(param)])
            m_petals[static_cast<size_t>(param)]->Launch(true);
        break;
    case kOpenHourglass:
        OpenHourglass();
        break;
    case kOpenDrawer:
        OpenCloseUp(kDrawerView);
        // The map mark goes up only while the slide is still to be found; kTakeSlide takes it down
        // again.
        if (!IsItemFound(kPictureSlide1))
            SetMapInterest(2);
        break;
    case kPieceEnter:
    case kPieceLeave:
    case kPieceClick: {
        const int piece = PieceIndex(data, __LINE__);
        if (piece < 0)
            break;
        if (k == kPieceEnter)
            EnterPiece(piece);
        else if (k == kPieceLeave)
            LeavePiece(piece);
        else
            ClickPiece(piece);
        break;
    }
    case kTurnDone:
        m_busy = false;
        break;
    case kHideDisc:
        HideDisc(param);
        break;
    case kShowDoor:
        ShowDoor(param);
        break;
    case kCageReady:
        Enable(kHourglassView, kBirdCage, true);
        SparkleOnComponent(kHourglassView, kBirdCage, 519, 416);
        break;
    case kTakeValve:
        TakeFromView(kValveHandle, kValveWindow, data, param);
        break;
    case kTakeCage:
        TakeFromView(kBirdCage, kCageWindow, data, param);
        // The handle is offered one frame later, when TakeFromView has already switched off the
        // cage's area that lay over it.
        PostStepNextFrame(kValveReady);
        break;
    case kValveReady:
        // A handle found elsewhere first is not offered a second time.
        if (!IsItemFound(kValveHandle)) {
            Enable(kHourglassView, kValveHandle, true);
            SparkleOnComponent(kHourglassView, kValveHandle, 464, 345);
        }
        break;
    case kCloseHourglass:
        // The close-up closes on its own only when cage and handle are both found. The area in the
        // room is switched off with it, since nothing remains to be done there.
        if (IsCloseUpOpen(kHourglassView) && IsItemFound(kBirdCage) && IsItemFound(kValveHandle)) {
            Enable(kRoom, kHourglassArea, false);
            CloseCloseUp();
        }
        break;
    case kPullDrawer:
        RestartSound(179);
        // The bit is set at once, so leaving during the fade still finds the drawer pulled on the
        // next visit, through the restore rows.
        SetBit(kBitDrawerPulled);
        Fade(kDrawerView, kDrawer, 1.0f, 0.2f);
        Fade(kDrawerView, kDrawerPicture, 1.0f, 0.2f);
        Enable(kDrawerView, kDrawerArea2, false);
        // Waits for the 0.2 second fade, so the slide can be taken only once its picture is fully
        // visible.
        PostStep(kSlideReady, 0.2f);
        break;
    case kTakeSlide:
        TakePickUp(kPictureSlide1, param);
        Enable(kDrawerView, kPictureSlide1, false);
        Enable(kRoom, kDrawerArea, false);
        ClearMapInterest(2);
        break;
    case kSlideReady:
        Enable(kDrawerView, kPictureSlide1, true);
        SparkleOnComponent(kDrawerView, kPictureSlide1, 485, 520);
        break;
    case kCloseDrawer:
        if (IsCloseUpOpen(kDrawerView) && IsItemFound(kPictureSlide1))
            CloseCloseUp();
        break;
    case kDrawerAway:
        // Without the slide the pulled drawer stays out, ready for the player to return to it.
        if (IsItemFound(kPictureSlide1))
            Fade(kDrawerView, kDrawer, 0.0f, 0.3f);
        break;
    case kGreeting:
        // Marked as heard when the dialogue begins, so leaving halfway through does not bring it
        // back on the next visit.
        SetBit(kBitGreeted);
        cNPCDialogs::Instance().Play(kDialogue);
        PostDialogAvatar(L"av_090", kDialogue);
        break;
    default:
        break;
    }
}

// --- Hints ---

bool cScene12::RoomHasHint(float& x, float& y, bool& keep) const
{
    auto at = [&](int px, int py, bool k) {
        const Vec2 p = pixelToWorld(px, py);
        x = p.x;
        y = p.y;
        keep = k;
        return true;
    };
    // Found but not yet used, so the item is in the player's hands and has a place to go.
    auto waiting = [this](int item) { return IsItemFound(item) && !IsItemUsed(item); };
    const cPlayerProfile* profile = Profile();
    auto recipe = [profile](int bit) { return profile && profile->TestRecipeFlag(0, bit); };

    // The tests follow the order of tasks in the room and the first that applies gives the place,
    // so a later hint stays silent while an earlier task is open. When none applies, x, y and keep
    // are left untouched.
    if (!IsItemFound(kBirdCage) || !IsItemFound(kValveHandle))
        return at(128, 269, false);
    if (!IsItemFound(kPictureSlide1))
        return at(952, 364, false);
    if (!recipe(1))
        return at(759, 546, false);
    const bool slidesWaiting = waiting(kPictureSlide1) || waiting(kPictureSlide2) || waiting(kPictureSlide3);
    const bool slidesUsed = IsItemUsed(kPictureSlide1) && IsItemUsed(kPictureSlide2) && IsItemUsed(kPictureSlide3);
    // Points at the slide box while the handle is still to be fitted, a slide is waiting to go in,
    // or all three are in. With the handle used and a slide still missing elsewhere, the box gets
    // no hint.
    if (!IsItemFound(kGateKeyHalf2) && IsItemFound(kSlideHandle) &&
        (!IsItemUsed(kSlideHandle) || slidesWaiting || slidesUsed))
        return at(759, 546, false);

    const int grounds[4] = {kGroundGlowingMushroom, kGroundRainbowCoal, kGroundTreeSap, kTreeFlowerNectar};
    bool groundWaiting = false;
    // Starts true because the loop joins the tests with "and": one unused ingredient turns it
    // false for good. Its counterpart starts false and turns true at the first waiting one.
    bool groundUsed = true;
    for (int item : grounds) {
        groundWaiting = groundWaiting || waiting(item);
        groundUsed = groundUsed && IsItemUsed(item);
    }
    // The table is worth a hint for the potion when both recipe flags are set and there is
    // something to do now: a raw ingredient to grind, a ready one to add, or all four in.
    const bool potion = !IsItemFound(kWeedKiller) && recipe(0) && recipe(1) &&
                        ((IsItemFound(kGlowingMushroom) && !IsItemFound(kGroundGlowingMushroom)) ||
                         (IsItemFound(kRainbowCoal) && !IsItemFound(kGroundRainbowCoal)) ||
                         (IsItemFound(kTreeSap) && !IsItemFound(kGroundTreeSap)) || groundWaiting || groundUsed);
    const bool keyParts = !IsItemFound(kGardenKey) && (waiting(kPearls) || waiting(kGateKeyHalf1) ||
                                                       waiting(kGateKeyHalf2));
    const bool keyReady = !IsItemFound(kGardenKey) && IsItemUsed(kPearls) && IsItemUsed(kGateKeyHalf1) &&
                          IsItemUsed(kGateKeyHalf2);
    if (potion || keyParts || keyReady)
        return at(478, 395, true);
    return false;
}

void cScene12::AddHints()
{
    auto found = [this](int item) { return IsItemFound(item); };
    SetHints({
        {kRoom,
         [this] {
             // The test and the reply each call RoomHasHint with their own locals. The place is
             // worked out afresh for the reply, and the flag picks the kind of reply; of the
             // room's places only the table sets it.
             float x = 0.0f, y = 0.0f;
             bool keep = false;
             return RoomHasHint(x, y, keep);
         },
         {},
         [this] {
             float x = 0.0f, y = 0.0f;
             bool keep = false;
             RoomHasHint(x, y, keep);
             return keep ? sHintReply::Keep(x, y) : sHintReply::World(x, y);
         }},
        {kRoom, nullptr, sHintReply::None()},
        {kHourglassView, [=] { return !found(kBirdCage); }, sHintReply::Pixel(519, 416)},
        {kHourglassView, [=] { return !found(kValveHandle); }, sHintReply::Pixel(465, 327)},
        {kHourglassView, nullptr, sHintReply::None()},
        {kDrawerView, [this] { return !GetBit(kBitDrawerPulled); }, sHintReply::Pixel(494, 504)},
        {kDrawerView, [=] { return !found(kPictureSlide1); }, sHintReply::Pixel(485, 520)},
    });
}
