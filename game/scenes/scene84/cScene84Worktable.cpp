// The worktable close-up of the workshop: the drawer, the instructions and the snowshoe bench.
#include "game/scenes/scene84/cScene84.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/Pulse.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/sPolygonEmitterRow.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenes/scene96/cScene96.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <cmath>
#include <numbers>

using S = cScene84;

// Runs the close-up where a horseshoe opens a drawer and two snowshoes are punched, laced, cut and
// strapped. Input arrives as numbered steps in OnWorktableStep, which starts tweens and posts
// later steps to carry an animation on. Progress lives in scene bits and in used or found items;
// ReadBench gathers them into one sBench, from which RefreshBench sets the spots and FindTableHint
// picks a hint. The shared s_heldTool, s_toolBusy and s_hoveredTool decide whether a click counts.
// A tool's bit is set before its animation, so FinishToolRun can complete an interrupted run from
// the bits.
std::array<Vec2, 8> cScene84::s_instructionsOutline{};

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr unsigned kHid = kPictureHidden;
constexpr unsigned kLin = kPictureLinear;

// These are picture ids. The fork and the fragment also have a separate item id, kTuningFork and
// kLockFragment, which names their clickable spot, so picture and spot must be switched
// separately.
constexpr int kFork = 66;
constexpr int kFragment = 65;
constexpr int kStrapPile0 = 74;
constexpr int kStrapPile1 = 75;
constexpr int kSmallInstructions = 76;
constexpr int kFrames = 77;
constexpr int kDimming = 112;
constexpr int kBigInstructions = 111;
constexpr int kBlade79 = 79;
constexpr int kThread = 89;

// Pictures of group 204901 before the dust, in drawing order.
constexpr sPicture kTablePictures[] = {
    {69, L"zt_drawer_closed.png", 380, 282, kLin},
    {68, L"zt_drawer_closed_horseshoe.png", 610, 355, kLin | kHid},
    {67, L"zt_drawer_open.png", 407, 321, kLin | kHid},
    {kFragment, L"zt_drawer_open_lock_fragment.png", 557, 317, kLin | kHid},
    {kFork, L"zt_drawer_open_tuning_fork.png", 484, 406, kLin | kHid},
    {70, L"zt_awl_idle.png", 248, 55, kLin},
    {71, L"zt_scissors_idle.png", 122, 284, kLin},
    {72, L"zt_string_idle_needle.png", 532, 39, kLin},
    {73, L"zt_string_idle_spool.png", 482, 12, kLin},
    {kStrapPile0, L"zt_leather_strap_idle_0.png", 586, 99, kLin | kHid},
    {kStrapPile1, L"zt_leather_strap_idle_1.png", 608, 83, kLin | kHid},
    {kSmallInstructions, L"zt_instructions.png", 43, 201, kLin},
    {kFrames, L"zt_shoe_frames.png", 213, -51, kLin | kHid},
    {80, L"zt_shoe_strap_A.png", 300, 103, kLin | kHid},
    {81, L"zt_shoe_strap_B.png", 506, 122, kLin | kHid},
    {101, L"zt_hole_A_0.png", 327, 191, kLin | kHid},
    {102, L"zt_hole_A_1.png", 353, 195, kLin | kHid},
    {103, L"zt_hole_A_2.png", 320, 202, kLin | kHid},
    {104, L"zt_hole_A_3.png", 344, 207, kLin | kHid},
    {105, L"zt_hole_B_0.png", 553, 208, kLin | kHid},
    {106, L"zt_hole_B_1.png", 597, 211, kLin | kHid},
    {107, L"zt_hole_B_2.png", 578, 236, kLin | kHid},
    {108, L"zt_hole_B_3.png", 604, 226, kLin | kHid},
    {82, L"zt_shoe_lace_A_1.png", 325, 190, kLin | kHid},
    {83, L"zt_shoe_lace_A_2.png", 331, 177, kLin | kHid},
    {84, L"zt_shoe_lace_A_4.png", 320, 102, kLin | kHid},
    {85, L"zt_shoe_lace_B_1.png", 582, 217, kLin | kHid},
    {86, L"zt_shoe_lace_B_2.png", 574, 205, kLin | kHid},
    {87, L"zt_shoe_lace_B_4.png", 552, 162, kLin | kHid},
};
// Kept apart from the table pictures because they are added after the lights. The two scissor
// blades are separate pictures so that they can turn against each other.
constexpr sPicture kHandPictures[] = {
    {kBlade79, L"zt_scissors_1.png", 260, 158, kLin | kHid},
    {S::kScissors, L"zt_scissors_0.png", 386, 120, kLin | kHid},
    {S::kNeedle, L"zt_needle.png", 256, 209, kLin | kHid},
    {kThread, L"zt_needle_string.png", 197, 188, kLin | kHid},
};
constexpr sPicture kLights[] = {
    {114, L"zt_light_0.png", 53, -72, kLin},
    {115, L"zt_light_1.png", 505, 31, kLin},
};

// The frames, straps, holes and laces that vanish when the snowshoes are taken. The lace ends 84
// and 87 are not listed: they fly off at the cut, and ShowShoeWork hides them once the cut bits
// are set.
constexpr int kFinishedShoe[] = {77, 80, 81, 82, 83, 85, 86, 101, 102, 103, 104, 105, 106, 107, 108};

// Outlines, (x, y) pairs of logical pixels.
constexpr float kDrawerOutline[] = {474, 420, 474, 540, 519, 570, 652, 525, 752, 461, 790, 410, 791, 319, 774, 284};
constexpr float kForkOutline[] = {527, 426, 503, 449, 517, 479, 615, 484, 721, 431, 711, 411, 563, 407};
constexpr float kFragmentOutline[] = {711, 408, 738, 371, 723, 327, 636, 366, 650, 408};
constexpr float kInstructionsOutline[] = {87, 392, 208, 403, 245, 363, 232, 241, 106, 240};
constexpr float kStrapOutline[] = {604, 129, 773, 263, 790, 333, 849, 281, 843, 228, 639, 103};
constexpr float kAwlOutline[] = {260, 182, 318, 134, 364, 102, 367, 75, 352, 53, 300, 65, 247, 141, 246, 174};
constexpr float kScissorsOutline[] = {252, 348, 267, 491, 512, 440, 498, 345};
constexpr float kNeedleOutline[] = {742, 212, 538, 36, 689, 36, 766, 125, 747, 175};
// Each shoe outline serves four spots, one for every tool and one for the strap, so the enabled
// flags and the checks in UseOnShoe decide what a click on a shoe means.
constexpr float kShoeAOutline[] = {462, 37, 464, 276, 305, 384, 200, 320, 204, 37};
constexpr float kShoeBOutline[] = {463, 37, 465, 276, 623, 412, 738, 370, 741, 212, 537, 36};
constexpr float kBenchOutline[] = {944, 191, 940, 62, 916, 38, 74, 36, 74, 600, 301, 607, 411, 445};
constexpr float kSnowshoesOutline[] = {450, 413, 776, 265, 689, 36, 237, 36, 243, 381};
constexpr float kBigInstructionsOutline[] = {488, 101, 489, 477, 538, 555, 792, 557,
                                             881, 470, 882, 91,  853, 79,  518, 79};

constexpr Vec2 kDustPolygon[] = {{70, 10}, {70, 494}, {900, 378}, {900, 10}};
const sPolygonEmitterRow kDustRow{113, kDustPolygon, L"data/UI/tolv_ho_microparticle.png",
                                  {5.7f, 6.3f}, {0.003f, 0.02f}, {0.003f, 0.02f}, {1.0f / 150.0f, 1.0f / 60.0f},
                                  {-0.05f, -1.0f / 60.0f}, {0.2f, 0.4f}, 1.0f, 40, 70, {100, 255}, {100, 255},
                                  {100, 255}, 0.7f};

// One stop of the awl: the hole picture to reveal, the angle to turn to, and the window positions,
// in logical pixels, over the hole and pushed in. They are positions and not centres, as the
// kAwlAbove and kAwlIn moves start from GetPosition.
struct sAwlRow {
    int hole;
    float angle;
    Vec2 above, in;
};
// First index is the shoe, second the order of punching, which is not the order of the ids: shoe A
// goes 101, 103, 102, 104.
constexpr sAwlRow AwlHoleTable[2][4] = {
    {{101, 0.04f, {298, -15}, {298, 3}},
     {103, 0.03f, {290, -11}, {291, 14}},
     {102, -0.04f, {331, -9}, {330, 13}},
     {104, -0.08f, {324, 0}, {323, 24}}},
    {{105, 0.03f, {540, 9}, {542.5f, 40}},
     {107, 0.03f, {548, 28}, {550, 52}},
     {106, -0.02f, {573, 3}, {574, 28}},
     {108, -0.06f, {583, 18}, {583, 42}}},
};

struct sCutRow {
    float degrees, seconds;
};
// The turns add up to zero (-5 + 20 - 15), so after 0.65 s the blades are back at the angle they
// started from. Keep that sum when changing a row.
constexpr sCutRow kCutTable[] = {{-5, 0.2f}, {20, 0.2f}, {-15, 0.25f}};

// The same points as the shoe sparkles in kRefreshRules; the hints aim at them, so the two should
// move together.
constexpr Vec2 kShoePoint[2] = {{343, 205}, {594, 231}};

// The refresh: each spot's hover cursor (-2: left alone) and when it is enabled, with the
// point of its sparkle (x < 0: none).
using sBench = cScene84::sBench;
// One row per spot, judged from an sBench alone. Plain function pointers let the table be
// constexpr, so its lambdas can't capture anything. A cursor of -1 is still passed to
// SetHoverEvent, unlike -2, which skips the call.
struct sRefreshRule {
    int id;
    int (*cursor)(const sBench&);
    bool (*enabled)(const sBench&);
    int sparkleX, sparkleY;
};

int Unchanged(const sBench&)
{
    return -2;
}
int HandOrZoom(bool hand)
{
    return hand ? EVT_CURSOR_HAND : EVT_CURSOR_ZOOM;
}
// The gears show on a shoe while nothing is held; with a tool in hand the spot's hover event is
// set to -1.
int GearsIfFree(const sBench& b)
{
    return b.handsFree ? EVT_CURSOR_GEARS : -1;
}
// Looks at each shoe by itself: holes punched (bit 1 or 2) and lace not yet in (bit 3 or 4). With
// bits 1, 2 and 3 set, the second shoe still makes this true.
bool ReadyToLace(const sBench& b)
{
    return (b.B(1) && !b.B(3)) || (b.B(2) && !b.B(4));
}
// The same pairing one stage later: laced (bit 3 or 4) but the end not yet cut (bit 5 or 6).
bool ReadyToCut(const sBench& b)
{
    return (b.B(3) && !b.B(5)) || (b.B(4) && !b.B(6));
}

// Holds the order of work. On a shoe the awl's target is enabled until its holes are in, then the
// needle's, then the scissors'. The strap's target depends on the frames and its own bit, 9 or 10,
// so it is enabled alongside them. Odd bits up to 5 belong to shoe A and even ones up to 6 to shoe
// B; 7 and 8 count the straps taken from the pile.
constexpr sRefreshRule kRefreshRules[] = {
    {S::kAwlSpot, [](const sBench& b) { return HandOrZoom(b.framesUsed); },
     [](const sBench& b) { return b.handsFree && !(b.B(1) && b.B(2)); }, -1, -1},
    {S::kNeedleSpot, [](const sBench& b) { return HandOrZoom(b.framesUsed && ReadyToLace(b)); },
     [](const sBench& b) { return b.handsFree && !(b.B(3) && b.B(4)); }, -1, -1},
    {S::kScissorsSpot, [](const sBench& b) { return HandOrZoom(b.framesUsed && ReadyToCut(b)); },
     [](const sBench& b) { return b.handsFree && !(b.B(5) && b.B(6)); }, -1, -1},
    {S::kStrapSpot, [](const sBench& b) { return HandOrZoom(b.framesUsed); },
     [](const sBench& b) { return b.handsFree && b.strapsUsed && !(b.B(7) && b.B(8)); }, -1, -1},
    {S::kInstructionsSpot, Unchanged, [](const sBench& b) { return b.handsFree && !b.WorkDone(); }, -1, -1},
    {S::kBigInstructionsSpot, Unchanged, [](const sBench& b) { return b.bigInstructionsShown; }, -1, -1},
    {S::kDrawerSpot, Unchanged, [](const sBench& b) { return b.handsFree && !b.horseshoeUsed; }, -1, -1},
    {S::kTuningFork, Unchanged, [](const sBench& b) { return b.handsFree && b.horseshoeUsed && !b.forkFound; }, -1,
     -1},
    {S::kLockFragment, Unchanged,
     [](const sBench& b) { return b.handsFree && b.horseshoeUsed && !b.fragmentFound; }, -1, -1},
    {S::kAwlTargetA, GearsIfFree, [](const sBench& b) { return b.framesUsed && !b.B(1); }, 343, 205},
    {S::kAwlTargetA + 1, GearsIfFree, [](const sBench& b) { return b.framesUsed && !b.B(2); }, 594, 231},
    {S::kNeedleTargetA, GearsIfFree, [](const sBench& b) { return b.framesUsed && b.B(1) && !b.B(3); }, 343, 205},
    {S::kNeedleTargetA + 1, GearsIfFree, [](const sBench& b) { return b.framesUsed && b.B(2) && !b.B(4); }, 594,
     231},
    {S::kScissorsTargetA, GearsIfFree,
     [](const sBench& b) { return b.framesUsed && b.B(1) && b.B(3) && !b.B(5); }, 343, 205},
    {S::kScissorsTargetA + 1, GearsIfFree,
     [](const sBench& b) { return b.framesUsed && b.B(2) && b.B(4) && !b.B(6); }, 594, 231},
    {S::kStrapTargetA, GearsIfFree, [](const sBench& b) { return b.framesUsed && !b.B(9); }, -1, -1},
    {S::kStrapTargetA + 1, GearsIfFree, [](const sBench& b) { return b.framesUsed && !b.B(10); }, -1, -1},
    {S::kSnowshoes, Unchanged, [](const sBench& b) { return b.WorkDone() && !b.snowshoesFound; }, 511, 258},
};

// Turns a pixel offset into a world offset. Pixel y grows downwards and world y upwards, hence the
// sign change: a py of -200 gives a step up.
Vec2 PixelStep(float px, float py)
{
    const Vec2 size = pixelSizeToWorldF(px, py);
    return {size.x, -size.y};
}

Vec2 Pixel(Vec2 p)
{
    return pixelToWorldF(p.x, p.y);
}

// Lets the helpers below be called with a null component, in which case they do nothing.
cGUITransform* TweenOf(iGUIComponent* c)
{
    return c ? c->GetTransform() : nullptr;
}

// Starts from where the component is now, so a move that replaces another one carries on without a
// jump. With doneEvent left at -1 no step follows the move.
void MoveCentre(iGUIComponent* c, Vec2 to, float seconds, int easing, int doneEvent = -1)
{
    if (cGUITransform* t = TweenOf(c))
        t->Move(c->GetCentre(), to, seconds, doneEvent, easing, true, 0.0f);
}

void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0, int doneEvent = -1)
{
    if (cGUITransform* t = TweenOf(c))
        t->Fade(from, to, seconds, doneEvent, easing, 0.0f, false);
}

// Visibility has to be set as well as alpha: the held tools and straps are built hidden, and a
// fade alone would change nothing on screen.
void ShowFadingIn(iGUIComponent* c, float seconds)
{
    if (!c)
        return;
    c->SetVisible(true);
    Fade(c, 0.0f, 1.0f, seconds);
}

// A null component yields a default Vec2, so a move aimed at it would still run, towards that
// point.
Vec2 CentreOf(iGUIComponent* c)
{
    return c ? c->GetCentre() : Vec2{};
}

// A picture cut to the part (0, 0)-(w, h) of its texture.
void CropTo(iGUIComponent* c, float w, float h)
{
    if (!c)
        return;
    // GetSize gives the uncut size in world units, so the wanted part is converted to the same
    // units before the two are compared.
    const Vec2 full = *c->GetSize();
    const Vec2 want = pixelSizeToWorldF(w, h);
    // Guards the divisions below against a picture with no size.
    if (full.x <= 0.0f || full.y <= 0.0f)
        return;
    // The cap at 1 keeps a request larger than the picture from stretching it. A picture 1000
    // pixels wide cut to 870 gives u = 0.87; one 800 wide stays whole.
    const float u = std::min(1.0f, want.x / full.x);
    const float v = std::min(1.0f, want.y / full.y);
    c->SetSize({full.x * u, full.y * v});
    // Size and texture corners shrink by the same share, so the picture is cut and not squeezed.
    // Corners 0 and 2 lie on the cut edge in v, corners 2 and 3 on the cut edge in u.
    c->SetCornerUV(0, {0.0f, v});
    c->SetCornerUV(1, {0.0f, 0.0f});
    c->SetCornerUV(2, {u, v});
    c->SetCornerUV(3, {u, 0.0f});
}

} // namespace

// Tests punching, lacing, cutting and strapping for both shoes. Bits 7 and 8 are left out because
// they only tell which strap pile to take from next.
bool cScene84::sBench::WorkDone() const
{
    for (int n : {1, 2, 3, 4, 5, 6, 9, 10})
        if (!B(n))
            return false;
    return true;
}

// Gives the state a spot would have for a given bench without touching any component, from the
// same rules RefreshBench applies. An id without a rule gets a default sSpotState.
cScene84::sSpotState cScene84::BenchSpot(int id, const sBench& bench)
{
    // The bench spot has no row in the table. Its answer matches what RefreshBench sets straight
    // away, before kBenchSpotOn may enable it a frame later.
    if (id == kBenchSpot)
        return {false, bench.framesUsed ? -1 : EVT_CURSOR_GEARS};
    for (const sRefreshRule& rule : kRefreshRules)
        if (rule.id == id)
            return {rule.enabled(bench), rule.cursor(bench)};
    return {};
}

// Static, so it reads the saved record of scene 84 instead of a live scene. It fills in just the
// bits, which is enough because WorkDone looks at nothing else.
bool cScene84::IsSnowshoeWorkDone()
{
    sBench bench;
    for (int n = 1; n <= 10; ++n)
        if (SceneRecordBit(84, n))
            bench.bits |= 1u << n;
    return bench.WorkDone();
}

// --- Building ---

void cScene84::BuildWorktable()
{
    // The background is cut to the 870 by 580 part that holds the picture.
    if (cWindow* bg = AddPicture(kWorktable, 64, L"zt_bg.jpg", -69, 34, true))
        CropTo(bg, 870, 580);
    AddPictures(kWorktable, kTablePictures);

    // Motes already drifting when the table first opens.
    RestartEmitter(MakePolygonEmitter(GetGroupId(kWorktable), kDustRow));

    // The lights are shown at four times their texture's size; UpdateWorktableLights makes them
    // pulse.
    for (const sPicture& light : kLights)
        if (cWindow* w = AddPicture(kWorktable, light))
            w->SetSize(*w->GetSize() * 4.0f);
    AddPictures(kWorktable, kHandPictures);
    // Comes after kHandPictures, since the needle's joints are tied to pictures 88 and 89 of this
    // group.
    m_needle.Setup(GetGroupId(kWorktable));
    AddPicture(kWorktable, {kAwl, L"zt_awl.png", 461, 128, kLin | kHid});
    AddPicture(kWorktable, {kStrap, L"zt_shoe_strap_A.png", 300, 103, kLin | kHid});

    const int enter = GetPrivateEvent(kToolSpotEnter);
    const int leave = GetPrivateEvent(kToolSpotLeave);
    // One clickable region. count is the number of points, half the number of floats in the
    // outline, and has to be kept in step with it by hand. tracked spots also report the pointer
    // entering and leaving.
    struct sSpotRow {
        int id;
        const float* outline;
        int count;
        int hover;
        bool tag;
        int click, press;
        bool enabled;
        bool tracked;
    };
    const auto ev = [this](int k) { return GetPrivateEvent(k); };
    // Tools and the strap react to the press, so that they can be picked up and dragged; drawer,
    // items and shoes react to the click. The enabled column is just the opening state, as
    // RefreshBench sets it again from the bench.
    const sSpotRow spots[] = {
        {kDrawerSpot, kDrawerOutline, 8, EVT_CURSOR_GEARS, true, ev(kDrawerClick), -1, true, true},
        {kTuningFork, kForkOutline, 7, EVT_CURSOR_HAND, true, ev(kForkClick), -1, false, true},
        {kLockFragment, kFragmentOutline, 5, EVT_CURSOR_HAND, true, ev(kFragmentClick), -1, false, true},
        {kInstructionsSpot, kInstructionsOutline, 5, EVT_CURSOR_ZOOM, false, ev(kInstructionsClick), -1, true, true},
        {kStrapSpot, kStrapOutline, 6, EVT_CURSOR_ZOOM, false, -1, ev(kStrapPress), true, true},
        {kAwlSpot, kAwlOutline, 8, EVT_CURSOR_HAND, false, -1, ev(kAwlPress), true, true},
        {kScissorsSpot, kScissorsOutline, 4, EVT_CURSOR_HAND, false, -1, ev(kScissorsPress), true, true},
        {kNeedleSpot, kNeedleOutline, 5, EVT_CURSOR_HAND, false, -1, ev(kNeedlePress), true, true},
        {kAwlTargetA, kShoeAOutline, 5, EVT_CURSOR_GEARS, false, ev(kAwlTarget), -1, false, false},
        {kAwlTargetA + 1, kShoeBOutline, 6, EVT_CURSOR_GEARS, false, ev(kAwlTarget), -1, false, false},
        {kNeedleTargetA, kShoeAOutline, 5, -1, false, ev(kNeedleTarget), -1, false, false},
        {kNeedleTargetA + 1, kShoeBOutline, 6, -1, false, ev(kNeedleTarget), -1, false, false},
        {kScissorsTargetA, kShoeAOutline, 5, -1, false, ev(kScissorsTarget), -1, false, false},
        {kScissorsTargetA + 1, kShoeBOutline, 6, -1, false, ev(kScissorsTarget), -1, false, false},
        {kStrapTargetA, kShoeAOutline, 5, -1, false, ev(kStrapTarget), -1, false, false},
        {kStrapTargetA + 1, kShoeBOutline, 6, -1, false, ev(kStrapTarget), -1, false, false},
        {kBenchSpot, kBenchOutline, 7, EVT_CURSOR_GEARS, true, ev(kBenchClick), -1, true, false},
        {kSnowshoes, kSnowshoesOutline, 5, EVT_CURSOR_HAND, true, ev(kSnowshoesClick), -1, false, false},
    };
    for (const sSpotRow& row : spots) {
        cHotlink* h = AddHotlinkRegion(kWorktable, row.id, row.outline, row.count, {row.click, row.hover, row.tag});
        if (!h)
            continue;
        // A row without a press step passes -1 here.
        h->SetPressEvent(row.press);
        if (row.tracked) {
            h->SetEnterEvent(enter);
            h->SetLeaveEvent(leave);
        }
        h->SetEnabled(row.enabled);
    }
    SparkleOnComponent(kWorktable, kDrawerSpot, 670, 412);
}

void cScene84::BuildInstructions()
{
    AddSceneGroup(kInstructions);
    cGUIManager* gui = cGUIManager::Instance();
    // Added before the big instructions, so that it lies behind them. It starts at x = -128 and is
    // 1280 wide, which covers the margins to the left and right of the logical picture.
    if (cWindow* dim = gui ? gui->AddWindow(GetGroupId(kInstructions)) : nullptr) {
        dim->Init(0, kDimming, &GetNullTexture(), pixelToWorldF(-128, 0), pixelSizeToWorldF(1280, 610));
        dim->SetColourBytes(0, 0, 1);
        dim->SetVisible(false);
    }
    // The full size is kept before any tween changes it; EnlargeInstructions and
    // ShrinkInstructions scale between half of it and all of it.
    if (cWindow* big = AddPicture(kInstructions, {kBigInstructions, L"zt_instructions_big.png", 448, 67, kLin | kHid}))
        m_bigInstructionsSize = *big->GetSize();
    AddHotlinkRegion(kInstructions, kBigInstructionsSpot, kBigInstructionsOutline, 8,
                     {GetPrivateEvent(kBigInstructionsClick), EVT_CURSOR_ZOOM});
    // Converts the flat x, y list into world points for the hit test in OnLeftRelease. Point 0
    // comes from entries 0 and 1, (488, 101), and point 7 from entries 14 and 15, (518, 79).
    for (std::size_t i = 0; i < s_instructionsOutline.size(); ++i)
        s_instructionsOutline[i] = pixelToWorldF(kBigInstructionsOutline[2 * i], kBigInstructionsOutline[2 * i + 1]);
}

// --- Start ---

void cScene84::RestoreWorktable()
{
    // Rows cannot say it: what hangs on objects used, a strap pile on an object and a bit, the
    // shoe work shown before the finished shoe hides it, and the bench's refresh.
    if (IsItemUsed(kHorseshoe)) {
        // The param of 1 makes OpenDrawer skip the fades, so a drawer opened earlier is found
        // open.
        Enable(kWorktable, kDrawerSpot, false);
        PostStep(kDrawerOpens, 0.0f, 1);
    }
    ShowShoeWork();
    if (IsItemUsed(kLeatherStraps)) {
        // Straps leave pile 0 first, so the first taken bit hides pile 0 and the second hides pile
        // 1.
        Show(kWorktable, kStrapPile0, !GetBit(kBitFirstStrapTaken));
        Show(kWorktable, kStrapPile1, !GetBit(kBitSecondStrapTaken));
    }
    // Has to follow ShowShoeWork, which shows these same pictures from the bits; the other way
    // round the collected snowshoes would be back on the bench.
    if (IsItemFound(kSnowshoes))
        for (int id : kFinishedShoe)
            Show(kWorktable, id, false);
    PostStep(kTableRefresh);
}

// Brings the shoe pictures in line with the bits. It serves both restoring the scene and ending an
// interrupted run, and does nothing until the frames are on the bench.
void cScene84::ShowShoeWork()
{
    if (IsItemUsed(kSnowshoeFrames)) {
        Show(kWorktable, kFrames, true);
        // The lace rows have three pictures, so they are padded with -1, which the loop skips.
        constexpr std::pair<int, std::array<int, 4>> kShown[] = {
            {kBitHolesA, {101, 102, 103, 104}}, {kBitHolesB, {105, 106, 107, 108}},
            {kBitLacedA, {82, 83, 84, -1}},     {kBitLacedB, {85, 86, 87, -1}}};
        for (const auto& [bit, ids] : kShown)
            if (GetBit(bit))
                for (int id : ids)
                    if (id >= 0)
                        Show(kWorktable, id, true);
        // Must come after the loop: the laced bit has just shown the lace end again, and the cut
        // bit takes it away.
        if (GetBit(kBitCutA))
            Show(kWorktable, 84, false);
        if (GetBit(kBitCutB))
            Show(kWorktable, 87, false);
    }
}

void cScene84::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([] { return IsSnowshoeWorkDone(); });
    // The bench that takes the frames and the straps, the tools' spots and the shoes' spots.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        cPuzzleLifecycle::AddBoardComponent(GetGroupId(kWorktable), kBenchSpot, out);
        // Walks the ids from the strap spot to the second strap target as one unbroken range, so
        // renumbering the spots changes what counts as the board.
        for (int id = kStrapSpot; id <= kStrapTargetA + 1; ++id)
            cPuzzleLifecycle::AddBoardComponent(GetGroupId(kWorktable), id, out);
    });
    // Each tool's use sets its bit as it starts, and the bits are the bench's whole layout: the
    // bench as it lies is solved exactly when the work is done, with nothing left to do then.
    puzzle.SetJudgement([] { return IsSnowshoeWorkDone(); }, [] {});
    // The HUD shows no puzzle mode here: the bench is in front while the worktable is open.
    puzzle.SetShownTest([this] { return IsViewOpen(kWorktable); });
    puzzle.SetMoveSteps({kStrapPress, kAwlPress, kScissorsPress, kNeedlePress, kAwlTarget, kNeedleTarget,
                         kScissorsTarget, kStrapTarget});
    // The three runs below are cut short when the view closes, and then FinishToolRun puts the
    // pictures in their final state.
    const unsigned close = static_cast<unsigned>(ePuzzleCut::kClose);
    const auto finish = cPuzzleLifecycle::eEnding::kFinish;
    // Lists the steps that belong to the punching. kAwlBack is not among them, because kPunchDone
    // reports the run as done before it posts that step.
    m_punchRun = puzzle.DefineRun({{kPunch, kAwlAbove, kAwlIn, kHolePunched, kPunchDone, kAwlReturns}, finish,
                                   [this](ePuzzleCut) { FinishToolRun(kAwl); }, close});
    m_lacingRun = puzzle.DefineRun({{kLacingStarts, kLacePiece, kLacingDone, kNeedleReturns}, finish,
                                    [this](ePuzzleCut) { FinishToolRun(kNeedle); }, close});
    m_cutRun = puzzle.DefineRun({{kCut, kCutSwing, kCutDone, kLaceEndFlies, kScissorsReturn}, finish,
                                 [this](ePuzzleCut) { FinishToolRun(kScissors); }, close});
    // The snail asleep and the frames on the bench, the work done but the second shoe's cut:
    // the worktable opened, the scissors taken and put to that shoe.
    puzzle.SetSolvingMove(
        [this] {
            if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
                for (int item : {kCarrot, kComb, kSnowshoeFrames}) {
                    profile->MarkItemFound(item);
                    profile->MarkItemUsed(item);
                }
            // Everything except bit 6, the second shoe's cut. Bits 7 and 8 can stay clear, as
            // WorkDone doesn't ask for them.
            for (int bit : {1, 2, 3, 4, 5, 9, 10})
                SetBit(bit);
        },
        [this] {
            // Each call does at most one thing and returns false until the last click has been
            // posted: first open the table, then press the scissors, then click the second shoe.
            const cGUIManager* gui = cGUIManager::Instance();
            if (!gui || !gui->IsGroupShown(GetGroupId(kWorktable))) {
                // The press is posted only if the click could not be.
                if (iGUIComponent* table = Component(kLocation, kTableSpot); !IsViewOpen(kWorktable))
                    cPuzzleLifecycle::PostClick(table) || cPuzzleLifecycle::PostPress(table);
                return false;
            }
            if (s_heldTool != kScissors) {
                // With some other tool in hand nothing is pressed; the move waits for the hand to
                // be empty.
                if (s_heldTool == -1)
                    cPuzzleLifecycle::PostPress(Component(kWorktable, kScissorsSpot));
                return false;
            }
            // JustTaken holds the click back for the first 0.3 s, during which UseOnShoe would
            // ignore it.
            return !s_toolBusy && !JustTaken() && cPuzzleLifecycle::PostClick(Component(kWorktable, kScissorsTargetA + 1));
        });
}

// Jumps to the end of a tool's animation. This works because UseOnShoe sets the bit when the use
// starts, so the bits already describe the finished result.
void cScene84::FinishToolRun(int tool)
{
    // Stopped first, so that no further stage of the lacing posts kLacingDone afterwards.
    if (tool == kNeedle)
        m_needle.StopLacing();
    ShowShoeWork();
    // A lace piece may have been caught halfway through its fade, so the visible ones are made
    // fully opaque.
    for (int id : {82, 83, 84, 85, 86, 87})
        if (iGUIComponent* piece = Component(kWorktable, id); piece && piece->IsVisible())
            piece->SetAlpha(1.0f);
}

// --- Refresh ---

cScene84::sBench cScene84::ReadBench() const
{
    // Takes one snapshot of everything the rules depend on, so that a refresh or a hint judges all
    // spots from the same state.
    sBench b;
    b.handsFree = s_heldTool == -1;
    b.framesUsed = IsItemUsed(kSnowshoeFrames);
    b.strapsUsed = IsItemUsed(kLeatherStraps);
    b.horseshoeUsed = IsItemUsed(kHorseshoe);
    b.forkFound = IsItemFound(kTuningFork);
    b.fragmentFound = IsItemFound(kLockFragment);
    b.snowshoesFound = IsItemFound(kSnowshoes);
    const iGUIComponent* big = FindComponent(kInstructions, kBigInstructions);
    b.bigInstructionsShown = big && big->IsVisible();
    // Progress bit n goes to position n of the mask, and position 0 stays unused: bits 1 and 3 set
    // give 2 + 8 = 10.
    for (int n = 1; n <= 10; ++n)
        if (GetBit(n))
            b.bits |= 1u << n;
    return b;
}

// Applies the rule table to the live spots. Steps that change a tool, an item or a bit post
// kTableRefresh to get here, so spots are not switched one by one in many places.
void cScene84::RefreshBench()
{
    const sBench bench = ReadBench();
    for (const sRefreshRule& rule : kRefreshRules) {
        // The big instructions' spot is the one rule whose component lives in the other group.
        const int k = rule.id == kBigInstructionsSpot ? kInstructions : kWorktable;
        iGUIComponent* spot = Component(k, rule.id);
        if (!spot)
            continue;
        spot->SetEnabled(rule.enabled(bench));
        if (const int cursor = rule.cursor(bench); cursor != -2)
            spot->SetHoverEvent(cursor);
        // The sparkle's point is set whether or not the spot is enabled at the moment.
        if (rule.sparkleX >= 0)
            SparkleOnComponent(k, rule.id, rule.sparkleX, rule.sparkleY);
    }
    // Switched off here and decided anew by kBenchSpotOn in the next frame, after the other spots
    // have taken their new state.
    if (iGUIComponent* bench117 = Component(kWorktable, kBenchSpot)) {
        bench117->SetEnabled(false);
        bench117->SetHoverEvent(bench.framesUsed ? -1 : EVT_CURSOR_GEARS);
    }
    PostStepNextFrame(kBenchSpotOn);
}

// --- Events ---

bool cScene84::JustTaken() const
{
    // True for 0.3 s after a pick-up, so the release that ends the picking press neither uses the
    // tool nor puts it back. Taken at 10.0, a release at 10.2 is ignored and one at 10.4 counts.
    return SceneClock() - s_pickUpTime < 0.3f;
}

bool cScene84::CanLace() const
{
    // The live counterpart of ReadyToLace. kNeedlePress asks it before the needle is taken, and
    // kLacingDone asks it again to see whether the other shoe is waiting.
    return (GetBit(kBitHolesA) && !GetBit(kBitLacedA)) || (GetBit(kBitHolesB) && !GetBit(kBitLacedB));
}

bool cScene84::CanCut() const
{
    return (GetBit(kBitLacedA) && !GetBit(kBitCutA)) || (GetBit(kBitLacedB) && !GetBit(kBitCutB));
}

// The state machine of the table. k is the step; the meaning of data and param depends on it: the
// clicked component for clicks, a shoe index, a picture id or a table row for animation steps.
void cScene84::OnWorktableStep(int k, void* data, int param)
{
    switch (k) {
    case kDrawerClick: OnDrawer(); break;
    case kDrawerOpens: OpenDrawer(param == 1); break;
    case kForkClick:
    case kFragmentClick:
        CollectItem(static_cast<iGUIComponent*>(data), param);
        ClearMapInterest(k == kForkClick ? kInterestTuningFork : kInterestLockFragment);
        Show(kWorktable, k == kForkClick ? kFork : kFragment, false);
        Enable(kWorktable, k == kForkClick ? kTuningFork : kLockFragment, false);
        // The spot under the pointer has just been disabled. OnBench and UseOnShoe ignore clicks
        // unless this is -1, so it is cleared by hand.
        s_hoveredTool = -1;
        break;
    case kSnowshoesClick:
        CollectItem(static_cast<iGUIComponent*>(data), param);
        ClearMapInterest(kInterestSnowshoes);
        for (int id : kFinishedShoe)
            Show(kWorktable, id, false);
        Enable(kWorktable, kSnowshoes, false);
        break;
    case kBenchClick: OnBench(); break;
    case kCloseCheck:
        // The table closes for good once all three items it offers are found; until then the check
        // does nothing.
        if (IsViewOpen(kWorktable) && IsItemFound(kSnowshoes) && IsItemFound(kTuningFork) &&
            IsItemFound(kLockFragment)) {
            Enable(kLocation, kTableSpot, false);
            PostEvent(EVT_ZOOM_CLOSE);
        }
        break;
    case kInstructionsClick: EnlargeInstructions(); break;
    case kBigInstructionsClick: ShowComment(L"instructions_hint"); break;
    case kInstructionsShrink: ShrinkInstructions(); break;
    case kInstructionsShrunk:
        // The fade's end posts kInstructionsClosed, which ShrinkInstructions also posts by time,
        // so that step can run twice.
        Fade(Component(kWorktable, kSmallInstructions), 0.0f, 1.0f, 0.08f, 0, GetPrivateEvent(kInstructionsClosed));
        break;
    case kInstructionsClosed:
        s_instructionsAnimating = false;
        Show(kInstructions, kDimming, false);
        Show(kInstructions, kBigInstructions, false);
        // The test keeps a second run of this step from hiding the group underneath, which would
        // be the worktable itself.
        if (IsViewOpen(kInstructions))
            if (cGUIManager* gui = cGUIManager::Instance())
                gui->HideTopGroup();
        PostStep(kTableRefresh);
        // Any value but -1 makes OnBench and UseOnShoe return at once, so the click that closed
        // the instructions doesn't also act on the table.
        s_hoveredTool = -2;
        break;
    case kTableRefresh: RefreshBench(); break;
    case kBenchSpotOn: {
        const sBench b = ReadBench();
        // The bench takes the frames and the straps, so its spot is needed until both are used,
        // and not while a tool is held.
        if (b.handsFree && !(b.framesUsed && b.strapsUsed)) {
            Enable(kWorktable, kBenchSpot, true);
            if (!b.framesUsed)
                SparkleOnComponent(kWorktable, kBenchSpot, 531, 210);
        }
        break;
    }

    case kStrapPress:
        if (!IsItemUsed(kSnowshoeFrames)) {
            ShowComment(L"leather_strap_hint");
            break;
        }
        // The taken bit is set when a strap is fastened, not here, so a strap that is put back
        // returns to the pile it came from.
        Show(kWorktable, GetBit(kBitFirstStrapTaken) ? kStrapPile1 : kStrapPile0, false);
        ShowFadingIn(Component(kWorktable, kStrap), 0.05f);
        TakeTool(kStrap, kSoundStrapTaken);
        break;
    case kAwlPress:
        if (!IsItemUsed(kSnowshoeFrames)) {
            ShowComment(L"awl_hint");
            break;
        }
        Show(kWorktable, 70, false);
        // FollowPointer leaves the awl slightly tilted, so the sway of the last use is cleared
        // before it is shown.
        if (iGUIComponent* awl = Component(kWorktable, kAwl))
            awl->SetRotation(0.0f);
        ShowFadingIn(Component(kWorktable, kAwl), 0.05f);
        TakeTool(kAwl, kSoundAwlTaken);
        break;
    case kScissorsPress:
        // The scissors stay on the table unless some shoe has a lace end to cut; otherwise a hint
        // is spoken.
        if (!IsItemUsed(kSnowshoeFrames) || !CanCut()) {
            ShowComment(L"scissors_hint");
            break;
        }
        Show(kWorktable, 71, false);
        for (int id : {kScissors, kBlade79}) {
            if (iGUIComponent* blade = Component(kWorktable, id))
                blade->SetRotation(0.0f);
            ShowFadingIn(Component(kWorktable, id), 0.1f);
        }
        TakeTool(kScissors, kSoundScissorsTaken);
        break;
    case kNeedlePress:
        if (!IsItemUsed(kSnowshoeFrames) || !CanLace()) {
            ShowComment(L"needle_hint");
            break;
        }
        Show(kWorktable, 72, false);
        Show(kWorktable, kNeedle, true);
        Show(kWorktable, kThread, true);
        // The pose is set before the fade, so the needle doesn't appear bent as the last lacing
        // left it.
        m_needle.RestPose();
        m_needle.FadeSegments(0, 2, 0.0f, 1.0f, 0.1f);
        TakeTool(kNeedle, kSoundNeedleTaken);
        break;

    case kPutBackCheck:
        // The state is read when the check runs, a frame after the release. By then a click on a
        // shoe may have set s_toolBusy, and the tool must stay out until its animation ends.
        if (s_heldTool != -1 && !s_toolBusy && !JustTaken())
            PostStep(kToolBack, 0.0f, s_heldTool);
        break;
    case kToolBack: PutBack(param >= 0 ? param : s_heldTool); break;
    case kAwlBack:
        // Repeated here although PutBack clears it too, because kPunchDone posts this step
        // directly.
        s_heldTool = -1;
        s_toolBusy = false;
        if (iGUIComponent* awl = Component(kWorktable, kAwl)) {
            // The idle awl, picture 70, is hidden but still holds its place, so its centre serves
            // as the target.
            MoveCentre(awl, CentreOf(Component(kWorktable, 70)), 0.2f, 111);
            if (cGUITransform* t = TweenOf(awl))
                t->Rotate(0.0f, -1.0f, 0.2f, -1, 111, 0.0f);
            Fade(awl, -1.0f, 0.0f, 0.2f, 111);
        }
        // Matches the 0.2 s of the tweens: when the awl in hand has faded out, kAwlHome swaps it
        // for the idle picture.
        PostStep(kAwlHome, 0.2f);
        PostEvent(EVT_CURSOR_SHOW);
        break;
    case kAwlHome:
        Show(kWorktable, kAwl, false);
        Show(kWorktable, 70, true);
        PostStep(kTableRefresh);
        break;
    case kScissorsBack: {
        s_heldTool = -1;
        s_toolBusy = false;
        // Read once before either blade moves, so both travel along the same line and stay joined.
        const Vec2 from = CentreOf(Component(kWorktable, kScissors));
        const Vec2 to = CentreOf(Component(kWorktable, 71));
        for (int id : {kScissors, kBlade79})
            if (iGUIComponent* blade = Component(kWorktable, id)) {
                if (cGUITransform* t = TweenOf(blade))
                    t->Move(from, to, 0.2f, -1, 111, true, 0.0f);
                Fade(blade, -1.0f, 0.0f, 0.2f, 111);
            }
        PostStep(kScissorsHome, 0.2f);
        PostEvent(EVT_CURSOR_SHOW);
        break;
    }
    case kScissorsHome:
        Show(kWorktable, kScissors, false);
        Show(kWorktable, kBlade79, false);
        Show(kWorktable, 71, true);
        PostStep(kTableRefresh);
        break;
    case kNeedleBack:
        s_heldTool = -1;
        s_toolBusy = false;
        Show(kWorktable, kNeedle, false);
        Show(kWorktable, kThread, false);
        // The needle is hidden for the first half of its way back and fades during the second:
        // shown again at 0.1 s, gone for the idle picture at 0.2 s.
        PostStep(kNeedleReshown, 0.1f);
        MoveCentre(Component(kWorktable, kNeedle), CentreOf(Component(kWorktable, 72)), 0.2f, 111);
        m_needle.FadeSegments(0, 2, -1.0f, 0.0f, 0.2f);
        PostStep(kNeedleHome, 0.2f);
        PostEvent(EVT_CURSOR_SHOW);
        break;
    case kNeedleReshown:
        Show(kWorktable, kNeedle, true);
        Show(kWorktable, kThread, true);
        break;
    case kNeedleHome:
        Show(kWorktable, kNeedle, false);
        Show(kWorktable, kThread, false);
        Show(kWorktable, 72, true);
        PostStep(kTableRefresh);
        break;
    case kStrapBack:
        s_heldTool = -1;
        s_toolBusy = false;
        if (iGUIComponent* strap = Component(kWorktable, kStrap)) {
            // The strap flies towards pile 0 whichever pile it came from; kStrapHome then shows
            // the right one.
            MoveCentre(strap, CentreOf(Component(kWorktable, kStrapPile0)), 0.2f, 111);
            Fade(strap, -1.0f, 0.0f, 0.2f, 111);
        }
        PostStep(kStrapHome, 0.2f);
        PostEvent(EVT_CURSOR_SHOW);
        break;
    case kStrapHome:
        Show(kWorktable, kStrap, false);
        // Shows the pile the next strap will come from, by the same bits that kStrapPress reads.
        if (!GetBit(kBitFirstStrapTaken))
            Show(kWorktable, kStrapPile0, true);
        else if (!GetBit(kBitSecondStrapTaken))
            Show(kWorktable, kStrapPile1, true);
        PostStep(kTableRefresh);
        break;

    case kAwlTarget:
    case kNeedleTarget:
    case kScissorsTarget:
    case kStrapTarget: {
        // Shoe A's spots have even ids, shoe B's odd ones.
        const auto* spot = static_cast<iGUIComponent*>(data);
        // An id that is even, or no component at all, counts as shoe A.
        UseOnShoe(k, spot && spot->GetId() % 2 == 1 ? 1 : 0);
        break;
    }
    case kStrapFastened:
        s_heldTool = -1;
        s_toolBusy = false;
        PostEvent(EVT_CURSOR_SHOW);
        PostStep(kTableRefresh);
        break;

    case kPunch:
        // param indexes AwlHoleTable, which has two rows, so anything else is dropped.
        if (param < 0 || param > 1)
            break;
        for (int r = 0; r < 4; ++r) {
            const sAwlRow& row = AwlHoleTable[param][r];
            // A hole takes 0.55 s: 0.2 to get above it and 0.35 to go in, and then the next
            // begins. The picture appears halfway through the push, at 0.2 + 0.175. For the third
            // hole that is 1.1, 1.3 and 1.475 s.
            const float t0 = 0.55f * static_cast<float>(r);
            // The table is static, so the pointer is still valid when the step arrives. The
            // const_cast merely fits the void* parameter; kAwlAbove and kAwlIn read the row as
            // const.
            PostStep(kAwlAbove, t0, -1, const_cast<sAwlRow*>(&row));
            PostStep(kAwlIn, t0 + 0.2f, -1, const_cast<sAwlRow*>(&row));
            PostStep(kHolePunched, t0 + 0.375f, row.hole);
        }
        // The last hole appears at 1.65 + 0.375 = 2.025 s, so this has to stay later than that if
        // the timing changes.
        PostStep(kPunchDone, 2.1f);
        break;
    case kAwlAbove:
    case kAwlIn:
        if (const auto* row = static_cast<const sAwlRow*>(data)) {
            iGUIComponent* awl = Component(kWorktable, kAwl);
            cGUITransform* t = TweenOf(awl);
            if (!t)
                break;
            if (k == kAwlAbove) {
                t->Move(*awl->GetPosition(), Pixel(row->above), 0.2f, -1, 113, false, 0.0f);
                t->Rotate(awl->GetRotation(), row->angle, 0.2f, -1, 113, 0.0f);
            } else {
                t->Move(*awl->GetPosition(), Pixel(row->in), 0.35f, -1, 119, false, 0.0f);
            }
        }
        break;
    case kHolePunched: Show(kWorktable, param, true); break;
    case kPunchDone:
        // With both shoes punched the awl has no more work and goes back by itself. Otherwise it
        // fades out at the shoe and kAwlReturns brings it back to the hand.
        if (GetBit(kBitHolesA) && GetBit(kBitHolesB)) {
            PuzzleLifecycle().Done(m_punchRun);
            PostStep(kAwlBack);
        }
        else
            Fade(Component(kWorktable, kAwl), -1.0f, 0.0f, 0.15f, 0, GetPrivateEvent(kAwlReturns));
        break;
    case kAwlReturns:
        PuzzleLifecycle().Done(m_punchRun);
        Fade(Component(kWorktable, kAwl), 0.0f, 1.0f, 0.1f);
        // From here FollowPointer moves the awl again, so it fades in at the pointer.
        s_toolBusy = false;
        break;

    case kLacingStarts:
        if (param < 0 || param > 1)
            break;
        m_needle.StartLacing(param);
        // The pieces are timed against the needle's swings but not linked to them: a change to the
        // durations in the needle's stages needs these three times adjusted as well.
        PostStep(kLacePiece, 0.9f, param == 0 ? 82 : 85);
        PostStep(kLacePiece, 2.35f, param == 0 ? 83 : 86);
        PostStep(kLacePiece, 3.4f, param == 0 ? 84 : 87);
        break;
    case kLacePiece:
        if (iGUIComponent* piece = Component(kWorktable, param)) {
            piece->SetVisible(true);
            Fade(piece, 0.0f, 1.0f, 0.7f);
        }
        break;
    case kLacingDone:
        // Posted by the needle's last stage. If the first shoe is laced and the second has holes
        // but no lace, the needle stays in hand; otherwise it goes back to the table.
        if (CanLace()) {
            if (iGUIComponent* needle = Component(kWorktable, kNeedle))
                Fade(needle, -1.0f, 0.0f, 0.15f, 0, GetPrivateEvent(kNeedleReturns));
            // Only the needle's fade reports its end, so kNeedleReturns comes once for the pair.
            Fade(Component(kWorktable, kThread), -1.0f, 0.0f, 0.15f);
        } else {
            PuzzleLifecycle().Done(m_lacingRun);
            PostStep(kNeedleBack);
        }
        break;
    case kNeedleReturns:
        PuzzleLifecycle().Done(m_lacingRun);
        m_needle.RestPose();
        m_needle.FadeSegments(0, 2, 0.0f, 1.0f, 0.1f);
        s_toolBusy = false;
        break;

    // param is the shoe when this step arrives; from here on it counts the rows of kCutTable,
    // starting at 0.
    case kCut: PostStep(kCutSwing, 0.0f, 0); break;
    case kCutSwing:
        if (param >= 0 && param < static_cast<int>(std::size(kCutTable))) {
            const sCutRow& row = kCutTable[param];
            const float a = degToRad(row.degrees);
            // The blades turn by the same amount in opposite directions. In the row of 20 degrees
            // kScissors turns by -20 and blade 79 by +20.
            for (auto [id, sign] : {std::pair{kScissors, -1.0f}, std::pair{kBlade79, 1.0f}})
                if (iGUIComponent* blade = Component(kWorktable, id))
                    if (cGUITransform* t = TweenOf(blade)) {
                        // Taken from the present angle, so the rows add up from one swing to the
                        // next.
                        const float from = blade->GetRotation();
                        t->Rotate(from, from + sign * a, row.seconds, -1, 113, 0.0f);
                    }
            // Two of the three swings post their successor; the last one ends the cut.
            if (param < 2)
                PostStep(kCutSwing, row.seconds, param + 1);
            else
                PostStep(kCutDone, row.seconds);
        }
        break;
    case kLaceEndFlies:
        if (iGUIComponent* end = Component(kWorktable, param == 0 ? 84 : 87))
            if (cGUITransform* t = TweenOf(end)) {
                const Vec2 from = *end->GetPosition();
                // The lace end flies up and outwards: shoe A's to the left, shoe B's to the right
                // and a little further.
                const Vec2 by = param == 0 ? PixelStep(-30, -200) : PixelStep(30, -250);
                t->Move(from, from + by, 0.3f, -1, 131, false, 0.0f);
            }
        break;
    case kCutDone:
        // The same choice as after lacing: stay in hand while another laced shoe waits for its
        // cut, else return to the table.
        if (CanCut()) {
            Fade(Component(kWorktable, kScissors), -1.0f, 0.0f, 0.3f, 0, GetPrivateEvent(kScissorsReturn));
            Fade(Component(kWorktable, kBlade79), -1.0f, 0.0f, 0.3f);
        } else {
            PuzzleLifecycle().Done(m_cutRun);
            PostStep(kScissorsBack);
        }
        break;
    case kScissorsReturn:
        PuzzleLifecycle().Done(m_cutRun);
        for (int id : {kScissors, kBlade79})
            if (iGUIComponent* blade = Component(kWorktable, id)) {
                Fade(blade, 0.0f, 1.0f, 0.1f);
                // Clears whatever angle is left, so both blades come back closed before
                // FollowPointer sways them.
                blade->SetRotation(0.0f);
            }
        s_toolBusy = false;
        break;
    default: break;
    }
}

void cScene84::OnDrawer()
{
    // The horseshoe opens the drawer for good: it is used up, the spot is disabled, and the
    // picture of the closed drawer with the horseshoe shows for 0.6 s before kDrawerOpens.
    if (IsHolding(kHorseshoe)) {
        RestartSound(kSoundHorseshoe);
        cScene96::ForgetVisit();
        // Through a door still shut the way opens with the door itself.
        const iGUIComponent* exit = Component(kLocation, kExitSpot);
        // If the door is open but its exit is not yet enabled, using the horseshoe is what opens
        // the way.
        if (GetBit(kBitDoorOpen) && exit && !exit->IsEnabled())
            OpenWayToScene96();
        ConsumeHeldItem();
        Enable(kWorktable, kDrawerSpot, false);
        Show(kWorktable, 68, true);
        PostStep(kDrawerOpens, 0.6f, 0);
        return;
    }
    // Frames or straps dropped on the drawer are meant for the bench, so the click is passed on
    // instead of asking for a horseshoe.
    if (IsHolding(kSnowshoeFrames) || IsHolding(kLeatherStraps)) {
        OnBench();
        return;
    }
    ShowComment(L"need_horseshoe");
}

// Serves both the live opening, with short fades, and the restore, where durations of 0 lead to
// setting the alpha directly.
void cScene84::OpenDrawer(bool atOnce)
{
    const float out = atOnce ? 0.0f : 0.02f;
    const float in = atOnce ? 0.0f : 0.1f;
    // The closed pictures are faded to alpha 0 and not hidden, so both pictures are treated alike
    // whichever was showing.
    for (int id : {69, 68}) {
        iGUIComponent* c = Component(kWorktable, id);
        if (!c)
            continue;
        if (out > 0.0f)
            Fade(c, -1.0f, 0.0f, out);
        else
            c->SetAlpha(0.0f);
    }
    // What is in the bag already stays out of the drawer.
    const std::pair<int, int> inside[] = {{67, -1}, {kFragment, kLockFragment}, {kFork, kTuningFork}};
    for (auto [id, item] : inside) {
        if (item >= 0 && IsItemFound(item))
            continue;
        iGUIComponent* c = Component(kWorktable, id);
        if (!c)
            continue;
        c->SetVisible(true);
        if (in > 0.0f)
            Fade(c, 0.0f, 1.0f, in);
        else
            c->SetAlpha(1.0f);
    }
    // Swaps two pictures in the location view, so the room agrees with the drawer when the
    // close-up is left.
    Show(kLocation, 59, false);
    Show(kLocation, 60, true);
    if (!IsItemFound(kTuningFork)) {
        Enable(kWorktable, kTuningFork, true);
        SparkleOnComponent(kWorktable, kTuningFork, 619, 428);
    }
    if (!IsItemFound(kLockFragment)) {
        Enable(kWorktable, kLockFragment, true);
        SparkleOnComponent(kWorktable, kLockFragment, 687, 379);
    }
}

void cScene84::OnBench()
{
    // Refuses the click while the pointer counts as over a tool or just after the instructions
    // have closed.
    if (s_hoveredTool != -1)
        return;
    if (IsHolding(kSnowshoeFrames)) {
        RestartSound(kSoundFrames);
        ConsumeHeldItem();
        Show(kWorktable, kFrames, true);
        PostStep(kTableRefresh);
    } else if (IsHolding(kLeatherStraps)) {
        RestartSound(kSoundStraps);
        ConsumeHeldItem();
        // One item in the bag becomes two piles on the table, one strap for each shoe.
        Show(kWorktable, kStrapPile0, true);
        Show(kWorktable, kStrapPile1, true);
        PostStep(kTableRefresh);
    } else if (!IsItemUsed(kSnowshoeFrames)) {
        ShowComment(L"table_hint");
    }
}

// The common end of the four pick-ups. The caller shows the tool's picture first; this makes it
// the held one, hides the cursor in its favour and refreshes the spots, most of which depend on
// empty hands.
void cScene84::TakeTool(int tool, int sound)
{
    RestartSound(sound);
    s_hoveredTool = -1;
    s_pickUpTime = SceneClock();
    s_heldTool = tool;
    PostEvent(EVT_CURSOR_HIDE);
    PostStep(kTableRefresh);
    // A check left over from an earlier release would otherwise find the new tool in hand and
    // might send it back.
    CancelStep(kPutBackCheck);
}

// Posts the step that flies the tool home and empties the hand at once, so FollowPointer lets go
// of it before the tween starts and a second check finds nothing to return.
void cScene84::PutBack(int tool)
{
    switch (tool) {
    case kScissors: PostStep(kScissorsBack); break;
    case kNeedle: PostStep(kNeedleBack); break;
    case kAwl: PostStep(kAwlBack); break;
    case kStrap: PostStep(kStrapBack); break;
    default: break;
    }
    s_heldTool = -1;
}

// Applies the held tool to shoe 0 or 1. A use sets s_toolBusy and the progress bit, begins the run
// and posts its first step; the wrong tool gets a spoken hint instead.
void cScene84::UseOnShoe(int k, int shoe)
{
    if (s_hoveredTool != -1)
        return;
    // The strap's spots lie on the same outlines as the tools' spots, so a click made with a strap
    // must not bring up a remark about the awl, needle or scissors.
    const bool strap = s_heldTool == kStrap;
    switch (k) {
    case kAwlTarget:
        if (s_heldTool == kAwl && !s_toolBusy && !JustTaken()) {
            RestartSound(kSoundPunch);
            s_toolBusy = true;
            // Set before the animation, so that closing the view midway still leaves the shoe
            // punched and the refresh already moves on to the next tool.
            SetBit(shoe == 0 ? kBitHolesA : kBitHolesB);
            PuzzleLifecycle().Begin(m_punchRun);
            PostStep(kPunch, 0.0f, shoe);
            PostStep(kTableRefresh);
        } else if (!strap && !JustTaken()) {
            ShowComment(L"use_awl");
        }
        break;
    case kNeedleTarget:
        if (s_heldTool == kNeedle && !s_toolBusy) {
            RestartSound(kSoundLacing);
            s_toolBusy = true;
            SetBit(shoe == 0 ? kBitLacedA : kBitLacedB);
            PuzzleLifecycle().Begin(m_lacingRun);
            PostStep(kLacingStarts, 0.0f, shoe);
            PostStep(kTableRefresh);
        } else if (!strap && !JustTaken()) {
            ShowComment(L"use_needle");
        }
        break;
    case kScissorsTarget:
        if (s_heldTool == kScissors && !s_toolBusy && !JustTaken()) {
            RestartSound(kSoundCut);
            s_toolBusy = true;
            SetBit(shoe == 0 ? kBitCutA : kBitCutB);
            PuzzleLifecycle().Begin(m_cutRun);
            PostStep(kCut, 0.0f, shoe);
            // At 0.4 s the first two swings of 0.2 s are over, so the end flies off as the third
            // swing begins.
            PostStep(kLaceEndFlies, 0.4f, shoe);
            PostStep(kTableRefresh);
        } else if (!strap && !JustTaken()) {
            ShowComment(L"use_scissors");
        }
        break;
    case kStrapTarget: {
        const int bit = shoe == 0 ? kBitStrapA : kBitStrapB;
        if (strap) {
            // A strap already on this shoe, or one picked up less than 0.3 s ago, leaves
            // everything as it is.
            if (GetBit(bit) || JustTaken())
                break;
            RestartSound(kSoundStrapFastened);
            s_toolBusy = true;
            SetBit(bit);
            // Counts the straps in order, whichever shoe they go to: the first sets one bit, the
            // second the other. This tells kStrapPress which pile to use.
            SetBit(GetBit(kBitFirstStrapTaken) ? kBitSecondStrapTaken : kBitFirstStrapTaken);
            ShowFadingIn(Component(kWorktable, shoe == 0 ? 80 : 81), 0.2f);
            // From 0 to 0, so the strap in hand vanishes at once while the fastened one fades in.
            Fade(Component(kWorktable, kStrap), 0.0f, 0.0f, 0.1f);
            PostStepNextFrame(kStrapFastened);
        } else if (GetBit(shoe == 0 ? kBitCutA : kBitCutB)) {
            // With no strap in hand the remark waits until this shoe's lace has been cut, and then
            // depends on whether the straps are on the table yet.
            ShowComment(IsItemUsed(kLeatherStraps) ? L"use_leather_straps" : L"need_leather_straps");
        }
        break;
    }
    default: break;
    }
}

void cScene84::EnlargeInstructions()
{
    RestartSound(kSoundInstructions);
    // The group is shown before its parts are faded in, and opens on top of the worktable.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(GetGroupId(kInstructions), true);
    if (iGUIComponent* dim = Component(kInstructions, kDimming)) {
        dim->SetVisible(true);
        Fade(dim, 0.0f, 0.1f, 0.05f);
    }
    iGUIComponent* small = Component(kWorktable, kSmallInstructions);
    Fade(small, -1.0f, 0.0f, 0.08f);
    if (iGUIComponent* big = Component(kInstructions, kBigInstructions)) {
        big->SetVisible(true);
        Fade(big, 0.0f, 1.0f, 0.2f);
        if (cGUITransform* t = TweenOf(big)) {
            // The big sheet grows out of the small one's place, from half to full size in 0.2 s,
            // while the small one fades away.
            t->Move(CentreOf(small), pixelToWorldF(704, 323), 0.2f, GetPrivateEvent(kInstructionsEnlarged), 131, true,
                    0.0f);
            t->SizeTo(m_bigInstructionsSize * 0.5f, m_bigInstructionsSize, 0.2f, -1, 131, 0.0f);
        }
    }
    PostStep(kTableRefresh);
}

void cScene84::ShrinkInstructions()
{
    // Until kInstructionsClosed clears this, OnLeftRelease won't start a second shrink.
    s_instructionsAnimating = true;
    Fade(Component(kInstructions, kDimming), -1.0f, 0.0f, 0.05f);
    if (iGUIComponent* big = Component(kInstructions, kBigInstructions)) {
        Fade(big, 1.0f, 0.0f, 0.2f);
        if (cGUITransform* t = TweenOf(big)) {
            t->Move(pixelToWorldF(704, 323), CentreOf(Component(kWorktable, kSmallInstructions)), 0.2f,
                    GetPrivateEvent(kInstructionsShrunk), 13, true, 0.0f);
            t->SizeTo(m_bigInstructionsSize, m_bigInstructionsSize * 0.5f, 0.2f, -1, 13, 0.0f);
        }
    }
    // Posted by time as well as through the tween's end, so the view closes even when no tween
    // could be started.
    PostStep(kInstructionsClosed, 0.2f);
}

void cScene84::OnLeftRelease()
{
    // With the big instructions open, a release outside their outline closes them and one inside
    // leaves them open. In the other cases the release may mean dropping a tool, which is checked
    // a frame later so that a click on a shoe is handled first.
    if (!IsViewOpen(kInstructions) || s_instructionsAnimating || pointInPolygon(getMouseWorldPos(), s_instructionsOutline))
        PostStepNextFrame(kPutBackCheck);
    else
        PostStep(kInstructionsShrink);
}

// --- Update ---

void cScene84::FollowPointer(float t)
{
    // While a tool is busy its own tweens move it, and placing it here would fight them.
    if (s_heldTool == -1 || s_toolBusy || !IsViewOpen(kWorktable))
        return;
    const Vec2 p = getMouseWorldPos();
    const Vec2 px = worldToPixel(p);
    // A tool carried past these limits returns to its place by itself, without waiting for a
    // release.
    if (px.x < -90.0f || px.x > 1100.0f || px.y < -70.0f || px.y > 610.0f) {
        PutBack(s_heldTool);
        return;
    }
    switch (s_heldTool) {
    case kAwl:
        if (iGUIComponent* awl = Component(kWorktable, kAwl)) {
            awl->SetCentre(p + PixelStep(0.0f, 2.0f * Pulse(t, 1.0f, 0.0f)));
            awl->SetRotation(0.03f * Pulse(t, 2.0f, 0.0f));
        }
        break;
    case kScissors:
        // The blades share one centre and sway in opposite directions, so the scissors seem to
        // open and close a little.
        for (auto [id, sign] : {std::pair{kScissors, 1.0f}, std::pair{kBlade79, -1.0f}})
            if (iGUIComponent* blade = Component(kWorktable, id)) {
                blade->SetCentre(p + PixelStep(0.0f, Pulse(t, 1.5f, 0.0f)));
                blade->SetRotation(sign * 0.03f * Pulse(t, 2.0f, 0.0f));
            }
        break;
    case kNeedle:
        // Just the needle's window is placed here; the angles of needle and thread are set in
        // Needle::Update.
        if (iGUIComponent* needle = Component(kWorktable, kNeedle))
            needle->SetCentre(p + PixelStep(0.0f, Pulse(t, 1.5f, 0.0f)));
        break;
    case kStrap:
        if (iGUIComponent* strap = Component(kWorktable, kStrap))
            strap->SetCentre(p + PixelStep(0.0f, 2.0f * Pulse(t, 1.0f, 0.0f)));
        break;
    default: break;
    }
}

void cScene84::UpdateWorktableLights(float t)
{
    // Both alphas run between 0 and 1, with different periods and half a turn apart. At t = 2.375
    // the first light is at 1 and the second close to 0, and the unequal periods make that
    // relation drift.
    SetComponentAlpha(kWorktable, 114, 0.5f + 0.5f * std::sin(kTwoPi * t / 9.5f));
    SetComponentAlpha(kWorktable, 115, 0.5f + 0.5f * std::sin(kTwoPi * t / 8.57f + std::numbers::pi_v<float>));
}

// --- Hint ---

cScene84::sTableHint cScene84::FindTableHint() const
{
    // The order of the tests is the order of advice: finished snowshoes first, then the drawer and
    // its contents, then the frames, the tools and last the straps.
    const sBench b = ReadBench();
    const auto at = [](int event, int x, int y) { return sTableHint{event, 1, x, y, 0, 0}; };
    const auto fromTo = [](Vec2 from, Vec2 to) {
        return sTableHint{EVT_HINT_SHOW_POS, 2, static_cast<int>(from.x), static_cast<int>(from.y),
                          static_cast<int>(to.x), static_cast<int>(to.y)};
    };
    if (b.WorkDone() && !b.snowshoesFound)
        return at(EVT_HINT_SHOW_POS_KEEP, 511, 258);
    if (IsItemFound(kHorseshoe) && !b.horseshoeUsed)
        return at(EVT_HINT_SHOW_POS, 666, 422);
    if (b.horseshoeUsed && !b.forkFound)
        return at(EVT_HINT_SHOW_POS_KEEP, 619, 428);
    if (b.horseshoeUsed && !b.fragmentFound)
        return at(EVT_HINT_SHOW_POS_KEEP, 687, 379);
    if (IsItemFound(kSnowshoeFrames) && !b.framesUsed)
        return at(EVT_HINT_SHOW_POS, 531, 210);
    // Without the frames on the bench no tool can be used, so there is nothing to point at.
    if (!b.framesUsed)
        return {};
    constexpr Vec2 kAwlRest{318, 104};
    constexpr Vec2 kNeedleRest{665, 106};
    constexpr Vec2 kScissorsRest{375, 387};
    constexpr Vec2 kStrapRest[2] = {{731, 205}, {765, 189}};
    // Takes shoe A through holes, lace and cut before it looks at shoe B. With bits 1 and 3 set,
    // it points from the scissors to shoe A.
    for (int shoe = 0; shoe < 2; ++shoe) {
        const Vec2 to = kShoePoint[shoe];
        const int holes = 1 + shoe;
        const int laced = 3 + shoe;
        const int cut = 5 + shoe;
        if (!b.B(holes))
            return fromTo(kAwlRest, to);
        if (!b.B(laced))
            return fromTo(kNeedleRest, to);
        if (!b.B(cut))
            return fromTo(kScissorsRest, to);
    }
    for (int shoe = 0; shoe < 2; ++shoe) {
        const Vec2 to = kShoePoint[shoe];
        // Reached when both shoes are cut. Straps found but not yet laid out give a plain point on
        // the shoe; once they are out, the hint is a drag from the pile.
        if (b.B(5 + shoe) && !b.B(9 + shoe) && IsItemFound(kLeatherStraps)) {
            if (!b.strapsUsed)
                return at(EVT_HINT_SHOW_POS, static_cast<int>(to.x), static_cast<int>(to.y));
            // Bit 7 is the first strap taken, so the hint starts from the second pile once that is
            // set.
            return fromTo(kStrapRest[b.B(7) ? 1 : 0], to);
        }
    }
    return {};
}

sHintReply cScene84::TableHintReply(const sTableHint& hint)
{
    // Kind 2 is a drag with two ends, both turned into world points. The last return differs from
    // the other two in handing over raw pixels.
    if (hint.kind == 2) {
        const Vec2 a = pixelToWorld(hint.x, hint.y);
        const Vec2 b = pixelToWorld(hint.x2, hint.y2);
        return sHintReply::FromTo(a.x, a.y, b.x, b.y);
    }
    if (hint.event == EVT_HINT_SHOW_POS_KEEP) {
        const Vec2 a = pixelToWorld(hint.x, hint.y);
        return sHintReply::Keep(a.x, a.y);
    }
    return sHintReply::Pixel(hint.x, hint.y);
}
