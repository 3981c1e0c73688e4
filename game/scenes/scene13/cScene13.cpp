/*
 * Runs a lake view with swimming swans, drifting petals and a ladder behind two ferns, plus a
 * chest close-up. Init builds the components of both views, Start sets them to the stored
 * progress, and from then on clicks and timers reach OnStep, whose handlers often post the next
 * step themselves. Progress lives in record bits and in the found and used state of items, so
 * Start must rebuild the same picture the handlers leave behind. The swans' side and positions
 * travel separately, as text in the record's extrainfo. Update handles the continuous motion of
 * tree, petals and water.
 */
#include "game/scenes/scene13/cScene13.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/eventIds.h"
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
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene61/cScene61.h"
#include "game/state/cSceneRecord.h"
#include "game/scenekit/sRenderStates.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwchar>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kLinear = 2;
constexpr int kGotoScene61 = 119178;
// Each pair has two lanes: swan 0 swims at the low y, swan 1 at the high y. The lanes are fixed,
// so the stored text needs only the x values.
constexpr int kSwanLowY = 361;
constexpr int kSwanHighY = 341;
// The swans turn back beyond these x (logical pixels of their top-left corners).
constexpr float kLeftTurn = -20.0f;
// Also the x at which a pair heading left starts its crossing, as kLeftTurn is for a pair heading
// right.
constexpr float kRightTurn = 610.0f;
// The accepted range is wider than the turning points because swans pass them: a step can end up
// to 4 pixels beyond, and swan 1 may start about 40 pixels outside, near -60 or 650.
constexpr int kSwanTextMin = -120;
constexpr int kSwanTextMax = 710;
constexpr float kSwanStep = 4.0f;

// The world width of the given logical pixels.
float WorldWidth(float pixels)
{
    // Subtracting the world x of pixel 0 leaves a pure length, so the result can be added to any
    // world position.
    return pixelToWorldF(pixels, 0.0f).x - pixelToWorldF(0.0f, 0.0f).x;
}

// The logical pixel x that pixelToWorldF turns into the component's x: the exact inverse, so
// that a swan written and read back stays on its pixel (worldToScreen lands half a pixel
// short, which truncation would turn into a pixel lost on every visit). Float noise of the
// round trip is taken off at a thousandth of a pixel.
float PixelX(iGUIComponent* c)
{
    // A missing component counts as x 0, which lies between the two turning points.
    if (!c)
        return 0.0f;
    const double origin = pixelToWorldF(0.0f, 0.0f).x;
    // The scale is measured over 1024 pixels and in double, which keeps the rounding error of a
    // single pixel small.
    const double unit = static_cast<double>(pixelToWorldF(1024.0f, 0.0f).x) - origin;
    const double px = (c->GetPosition()->x - origin) * 1024.0 / unit;
    // Without this rounding a swan at pixel 20 could read back as 19.99998, and WholePixels would
    // store 19.
    return static_cast<float>(std::round(px * 1000.0) / 1000.0);
}

// A whole number of the int range, as a C cast of the truncated value would give for the
// values it can take: NaN counts as 0 and the rest is held inside the range.
int WholePixels(float value)
{
    // NaN has to be caught first: every comparison below is false for it, and casting it to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    // Truncation goes towards zero, so 13.7 becomes 13 and -13.7 becomes -13. The limits are
    // compared in double because a float cannot hold 2147483647 exactly.
    const double v = std::trunc(static_cast<double>(value));
    if (v <= -2147483648.0)
        return INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(v);
}

// A field of the swans' text: an optional sign and digits only, inside the swans' range.
bool ParseSwanNumber(const std::wstring& field, int& out)
{
    size_t i = 0;
    if (i < field.size() && (field[i] == L'-' || field[i] == L'+'))
        ++i;
    // Rejects an empty field or a lone sign, and more than six digits, so the conversion below
    // cannot overflow a long.
    if (i == field.size() || field.size() - i > 6)
        return false;
    for (size_t j = i; j < field.size(); ++j)
        if (field[j] < L'0' || field[j] > L'9')
            return false;
    const long value = std::wcstol(field.c_str(), nullptr, 10);
    // out is written only after this test, so a rejected field leaves the caller's value alone.
    if (value < kSwanTextMin || value > kSwanTextMax)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Corners of the area the petals start from, as x and y in logical pixels. BuildPetals passes the
// count 28 by hand, so a change in the number of rows must be made there too.
const int kPetalSpawn[28][2] = {
    {52, 179},  {20, 192},  {-8, 225},  {-52, 214}, {-99, 165}, {-94, 121}, {-27, 107},
    {-15, 77},  {41, 57},   {62, 69},   {102, 36},  {202, 109}, {261, 88},  {315, 100},
    {333, 154}, {252, 124}, {330, 249}, {295, 294}, {240, 271}, {211, 279}, {189, 234},
    {142, 246}, {97, 217},  {108, 208}, {168, 208}, {198, 173}, {87, 171},  {41, 179},
};

constexpr int kLake = cScene13::kLake;
constexpr int kChestView = cScene13::kChestView;

// The lake in drawing order after the sky and the water: the swans of both sides, the banks,
// the gazebo, the chest, the ladder behind its ferns and the tree.
constexpr sPicture kLakePictures[] = {
    {cScene13::kSwanLeft1, L"swan_left_1.png", 570, kSwanHighY, kPictureLinear},
    {cScene13::kSwanRight1, L"swan_right_1.png", 20, kSwanHighY, kPictureLinear},
    {cScene13::kSwanLeft0, L"swan_left_0.png", 570, kSwanLowY, kPictureLinear},
    {cScene13::kSwanRight0, L"swan_right_0.png", 20, kSwanLowY, kPictureLinear},
    {3, L"bg_0.png", -128, 0},
    {4, L"bg_1.png", 896, 0},
    {14, L"gazebo_behind.png", 565, 236},
    {5, L"fore_0.png", -128, 0},
    {6, L"fore_1.png", 896, 0},
    {7, L"fore_2.jpg", -128, 512},
    {8, L"fore_3.jpg", 896, 512},
    {15, L"chest_lid_open.png", -21, 363, kPictureHidden},
    {16, L"chest_lid_shut.png", -1, 367},
    {20, L"ladder_obscured.png", 864, 117},
    {21, L"ladder_obscured.png", 864, 117, kPictureClear | kPictureAdditive},
    {17, L"ladder_fern_0.png", 883, 158},
    {18, L"ladder_fern_1.png", 811, 72},
    {24, L"tree_shadow.png", -37, 474, kPictureLinear},
    {22, L"tree_crown.png", -367, -68, kPictureLinear},
    {23, L"tree_mask.png", -12, 152},
};

// Over the petals: the found figure and the three hidden figures.
constexpr sPicture kFigurePictures[] = {
    {21027, L"zodod_0_found.png", 187, 410, kPictureHidden},
    {21028, L"zodod_0_scene.png", 187, 410, kPictureHotspot, 0, cScene13::kCollectible1, -1, 222, 438, 258, 495},
    {21029, L"zodod_1.png", 560, 99, kPictureHotspot, 0, cScene13::kCollectible2, -1, 562, 113, 587, 156},
    {21031, L"zodod_3.png", 447, 487, kPictureHotspot, 0, cScene13::kCollectible4, -1, 449, 502, 473, 540},
};

// The chest close-up: open inside under the shut lid, the star and the lights.
constexpr sPicture kChestPictures[] = {
    {21032, L"zc_bg_open.jpg", 0, 88},
    {21038, L"zc_sticky_hand.png", 443, 306},
    {21036, L"zc_pearls.png", 272, 349},
    {21033, L"zc_bg_shut.jpg", 0, 88},
    {21037, L"zc_star.png", 377, 182, kPictureClear},
    {21034, L"zc_light_0.png", 107, 125},
    {21035, L"zc_light_1.png", 379, 88},
};

// Solved steps shown again on entry.
constexpr sRestore kRestore[] = {
    {cScene13::kBitFernPushed, kLake, 17, 0},
    {cScene13::kBitFernPushed + 1, kLake, 18, 0},
};

// What is taken here: the ladder at the lake, the pearls and the sticky hand from the chest.
constexpr sPickUp kPickUps[] = {
    {cScene13::kLadder, kLake, 20},
    {cScene13::kLadder, kLake, cScene13::kLadder},
    {cScene13::kPearls, kChestView, 21036},
    {cScene13::kPearls, kChestView, cScene13::kPearls},
    {cScene13::kStickyHand, kChestView, 21038},
    {cScene13::kStickyHand, kChestView, cScene13::kStickyHand},
};

} // namespace

// --- The swans' text ---

bool cScene13::ParseSwansText(const std::wstring& text, sSwans& out)
{
    // Splits at every comma and keeps empty fields, so "L,10,20," gives four fields and fails the
    // count below. "R,-20,13" gives side 1, x1 -20 and x2 13.
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        fields.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() != 3 || fields[0].empty() || (fields[0][0] != L'L' && fields[0][0] != L'R'))
        return false;
    // The numbers go into a local first, so out stays untouched when the second one turns out to
    // be bad.
    sSwans swans;
    if (!ParseSwanNumber(fields[1], swans.x1) || !ParseSwanNumber(fields[2], swans.x2))
        return false;
    swans.side = fields[0][0] == L'L' ? 0 : 1;
    out = swans;
    return true;
}

// Writes the form ParseSwansText reads: side 1 with -20.0 and 13.7 becomes "R,-20,13". Positions
// outside the swans' range are written as they are, but reading them back fails.
std::wstring cScene13::FormatSwansText(int side, float x1, float x2)
{
    // One letter, two commas and two ints of at most 11 characters each fit with room.
    wchar_t buffer[40];
    const int n = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%lc,%d,%d", side == 0 ? L'L' : L'R',
                                WholePixels(x1), WholePixels(x2));
    // swprintf returns a negative number on failure. The empty text given then has one field
    // instead of three, so RestoreSwans falls back to the default swans.
    return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}

// --- Construction ---

cScene13::cScene13() : cHandBuiltScene(13, L"data/Scene13/")
{
    OwnVideo(&m_speaker);
    SetFootstepSurface(6);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    // Room for all petals at once, so BuildPetals adds its pointers without the vector growing.
    m_petals.reserve(kPetalCount);
    // The petals and the ripple end with the visit.
    ResetOnRelease(m_petals);
    ResetOnRelease(m_ripple);
    AddHints();
}

// Both ferns must be gone before the ladder can be taken or its glint shown; one bit alone is not
// enough.
bool cScene13::FernsPushed() const
{
    return GetBit(kBitFernPushed) && GetBit(kBitFernPushed + 1);
}

// The rows capture found and starUsed by value because both are locals that end with this method.
// The copies hold just the scene pointer and look up the item state when called, so one setup in
// the constructor serves later states as well.
void cScene13::AddHints()
{
    auto found = [this](int item) { return IsItemFound(item); };
    auto starUsed = [this] { return IsItemUsed(kMetalStar); };
    // At the lake the chest is hinted from finding the star until both of its items are taken.
    // Inside the chest the star comes first, since the item hints require it to be used.
    SetHints({
        {kLake, [=] { return found(kMetalStar) && (!found(kPearls) || !found(kStickyHand)); }, sHintReply::Pixel(133, 462)},
        {kLake, [=] { return !found(kLadder); }, sHintReply::Pixel(892, 244)},
        {kLake, [=] { return found(kCloseUp61Item) && !cScene61::IsCloseUpFinished(); }, sHintReply::Pixel(728, 375)},
        {kChestView, [=] { return found(kMetalStar) && !starUsed(); }, sHintReply::Pixel(504, 304)},
        {kChestView, [=] { return starUsed() && !found(kPearls); }, sHintReply::Pixel(328, 378)},
        {kChestView, [=] { return starUsed() && !found(kStickyHand); }, sHintReply::Pixel(633, 361)},
    });
}

cScene13::~cScene13() = default;

// --- Building helpers ---

void cScene13::Fade(int k, int id, float from, float to, float seconds)
{
    FadeComponent(Component(k, id), from, to, seconds);
}

// --- Init ---

void cScene13::Init()
{
    LoadSoundPath(L"data/scene13/183.ogg", 183);
    LoadSoundPath(L"data/scene13/184.ogg", 184);
    LoadSceneTexts();
    // Both swans must count as swimming before the first step. With both flags at 0, SwimStep
    // would take the pair for finished and turn it round at once.
    m_swimming[0] = m_swimming[1] = 1;

    for (const wchar_t* path : {L"data/Inventory/pearls_big.png", L"data/Inventory/sticky_hand_big.png",
                                L"data/Inventory/ladder_big.png"})
        GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    // The same seven pictures BuildPetals picks from by number; change both ranges together.
    for (int i = 1; i <= 7; ++i)
        LoadSceneTexture((L"petal_" + std::to_wstring(i) + L".png").c_str());
    GetTextures().Load(L"data/Common/dust_particle.png", plat::PixelFormat::A8R8G8B8, nullptr);
    LoadSceneTexture(L"zodod_2.png");

    // The lake group comes first because BuildLake and BuildSpeaker both put their components into
    // it. BuildChestView adds its own group.
    AddSceneGroup(kLake);
    BuildLake();
    BuildChestView();
    BuildSpeaker();
}

void cScene13::BuildLake()
{
    // The order of the calls is the drawing order: sky, water, lake pictures, petals, then the
    // hidden figures over the petals. Moving a block changes what covers what.
    cGUIManager* gui = cGUIManager::Instance();
    const int lake = GetGroupId(kLake);
    if (cWindow* sky = gui ? gui->AddWindow(lake) : nullptr) {
        sky->Init(0, 2, LoadSceneTexture(L"sky.jpg"), pixelToWorld(-128, 0), pixelSizeToWorld(1280, 512));
        sky->SetFilter(kLinear);
        ApplyRenderStates(*sky, kRenderLaidOverWrapped);
        if (cGUITransform* t = sky->GetTransform())
            t->ScrollTexture({-370.0f, 0.0f}, 100000.0f, -1, 0, 0.0f);
    }
    if (cMesh* water = gui ? gui->AddMesh(lake) : nullptr) {
        cTexture* texture = LoadSceneTexture(L"lake.png");
        water->Init(0, 9, texture, pixelToWorld(-116, 196), texture->GetWorldSize(), 32);
        water->SetFilter(kLinear);
        // The ripple's centre is given in world coordinates and lies at pixel 411, 390, inside the
        // water mesh that starts at -116, 196.
        const Vec2 centre = pixelToWorld(411, 390);
        m_ripple = &MakeForVisit<cMeshRipple>();
        m_ripple->Init(water, centre.x, centre.y, 10000.0f, 7.0f, 0.06f, 2.0f, 1);
    }
    AddPictures(kLake, kLakePictures);
    // The table adds the swans of both directions; this hides the pair that is not swimming.
    ShowSide();
    BuildPetals();
    AddPictures(kLake, kFigurePictures);
    BuildLakeAreas();
}

void cScene13::BuildPetals()
{
    // The points are appended, so without clearing, a second build would hold the outline twice.
    m_petalPolygon.clear();
    AppendPixelPointsToWorld(&kPetalSpawn[0][0], &kPetalSpawn[0][0] + 2 * 28, m_petalPolygon);
    m_petals.clear();
    for (int n = 0; n < kPetalCount; ++n) {
        // Petals 0 to 6 take petal_1 to petal_7, and petal 7 starts over with petal_1.
        cTexture* texture = LoadSceneTexture((L"petal_" + std::to_wstring(n % 7 + 1) + L".png").c_str());
        cVFXFloatingParticle& petal = MakeForVisit<cVFXFloatingParticle>();
        m_petals.push_back(&petal);
        // The first windows take ids from 25, just after the tree's 22 to 24. The petals receive
        // the address of m_petalPolygon, so that vector must outlive them and cannot be a local
        // here.
        petal.SetDefaults()
            .SetGroup(GetGroupId(kLake))
            .SetWindowCount(2)
            .SetIds(25 + n, 10025 + n)
            .SetLayer(0)
            .SetSpawnPolygon(&m_petalPolygon)
            .SetDirection(randomFloat(-100.0f, -20.0f))
            .SetStartScale(0.16f)
            .SetEndScale(0.3f)
            .SetFlightDuration(randomFloat(12.0f, 20.0f))
            .SetFadeInFraction(0.2f)
            .SetGrowingJitter(true);
        petal.CreateWindows(texture, true);
        petal.Launch(false);
    }
}

void cScene13::BuildLakeAreas()
{
    if (cHotlink* chest = AddHotlinkPixelRect(kLake, 1, 18, 369, 206, 560)) {
        chest->SetClickEvent(Step(kChestClick));
        chest->SetEventTag(kItemTargetTag);
        chest->SetHoverEvent(EVT_CURSOR_ZOOM);
        SparkleOnComponent(kLake, 1, 148, 460);
    }
    if (cHotlink* ladder = AddHotlink(kLake, kLadder)) {
        // This rectangle is in world units, unlike the pixel rectangle of the chest above.
        ladder->SetHitRect({0.4909f, 0.4217f, 0.6412f, -0.0233f}, false);
        ladder->SetClickEvent(Step(kLadderClick));
        ladder->SetHoverEvent(EVT_CURSOR_HAND);
        SparkleOnComponent(kLake, kLadder, 894, 232);
    }
    if (cHotlink* way = AddHotlink(kLake, 0)) {
        // Four corners as x and y pairs in logical pixels; points + 8 is the end of the range.
        static const float points[] = {521, 219, 827, 220, 826, 459, 533, 454};
        AddRegionPoints(points, points + 8);
        way->SetClickEvent(kGotoScene61);
        way->SetHoverEvent(EVT_CURSOR_ZOOM);
        SparkleOnComponent(kLake, 0, 728, 375);
    }
}

void cScene13::BuildChestView()
{
    AddSceneGroup(kChestView);
    AddPictures(kChestView, kChestPictures);
    // The open and the shut background get the same source rectangle, so the inside lies exactly
    // under the lid when the lid fades away.
    for (int id : {21032, 21033})
        if (auto* back = dynamic_cast<cWindow*>(Component(kChestView, id)))
            setWindowSourceRect(back, 0, 0, 684, 462);
    // The lock area covers the areas of the pearls and the sticky hand completely, which is why it
    // is switched off when the star is used, before those two are switched on.
    if (cHotlink* lock = AddHotlinkPixelRect(kChestView, 21039, 180, 124, 846, 568)) {
        lock->SetEventTag(kItemTargetTag);
        lock->SetHoverEvent(EVT_CURSOR_GEARS);
        lock->SetClickEvent(Step(kLockClick));
        SparkleOnComponent(kChestView, 21039, 505, 303);
    }
    if (cHotlink* pearls = AddHotlinkPixelRect(kChestView, kPearls, 264, 318, 377, 432)) {
        pearls->SetClickEvent(Step(kPearlsClick));
        pearls->SetHoverEvent(EVT_CURSOR_HAND);
        // Off until the chest is open: kChestOpens enables it during play, Start on a later visit.
        // The sticky hand below follows the same rule.
        pearls->SetEnabled(false);
    }
    if (cHotlink* hand = AddHotlinkPixelRect(kChestView, kStickyHand, 552, 314, 700, 424)) {
        hand->SetClickEvent(Step(kStickyHandClick));
        hand->SetHoverEvent(EVT_CURSOR_HAND);
        hand->SetEnabled(false);
    }
    PostPopupFrame(kChestView, 710, 486, 512, 344);
}

void cScene13::BuildSpeaker()
{
    LoadSoundPath(L"data/Scene13/av_086.ogg", kSpeakerDialogue);
    m_speaker.SetDefaults();
    m_speaker.SetGroup(GetGroupId(kLake)).SetLayer(0).SetId(kSpeakerDialogue).SetFile(L"data/Scene13/av_086.ogv");
    m_speaker.SetTextureName(L"av_086").SetAlphaChannel(true);
    // The argument is true until the greeting has been played, the same test by which Start posts
    // kDialogue.
    m_speaker.Create(!GetBit(kBitGreeted));
    // Out of sight: the dialogue frame shows the speaker, not the scene.
    if (iGUIComponent* w = m_speaker.GetWindow()) {
        const Vec2 away = pixelSizeToWorld(2048, 2048);
        const Vec2 at = *w->GetPosition();
        w->SetPosition({at.x + away.x, at.y - away.y});
    }
    BindDialogueVideo(kSpeakerDialogue, m_speaker);
}

// --- Start ---

void cScene13::Start()
{
    StartLocation(105008, GotoSceneEvent(11));
    // The bit is not set here but in OnStep, when the greeting really begins.
    if (!GetBit(kBitGreeted))
        PostStep(kDialogue, 0.5f);

    // The swans must be in place before their first steps run. Each swan then has its own chain of
    // kSwim steps, with its index 0 or 1 as the parameter.
    RestoreSwans();
    PostStep(kSwim, 0.0f, 0);
    PostStep(kSwim, 0.0f, 1);

    // With the close-up of scene 61 finished, the way there is closed; the matching hint ends on
    // the same condition.
    if (cScene61::IsCloseUpFinished())
        Enable(kLake, 0, false);
    if (IsTaken(kLadder))
        ClearMapInterest(1);
    else
        SetMapInterest(1);

    const bool pearlsFound = IsItemFound(kPearls);
    const bool handFound = IsItemFound(kStickyHand);
    // Shows the end state of kChestOpens directly, without the fades: star and lid clear, lock
    // area off, open lid at the lake. Changes to that step belong here too.
    if (IsItemUsed(kMetalStar)) {
        if (iGUIComponent* star = Component(kChestView, 21037))
            star->SetAlpha(0.0f);
        if (iGUIComponent* shut = Component(kChestView, 21033))
            shut->SetAlpha(0.0f);
        Enable(kChestView, 21039, false);
        Show(kLake, 16, false);
        Show(kLake, 15, true);
        // Unlike kChestOpens, this must check each item, because one may have been taken on an
        // earlier visit.
        if (!pearlsFound) {
            Enable(kChestView, kPearls, true);
            SparkleOnComponent(kChestView, kPearls, 345, 388);
        }
        if (!handFound) {
            Enable(kChestView, kStickyHand, true);
            SparkleOnComponent(kChestView, kStickyHand, 634, 357);
        }
    }
    // An emptied chest can no longer be opened from the lake; kBackCheck does the same during a
    // visit.
    if (pearlsFound && handFound)
        Enable(kLake, 1, false);
    PostSceneStateChanged();
}

void cScene13::RestoreSwans()
{
    sSwans swans;
    const cSceneRecord* record = Record();
    // A missing record and a text that does not parse both lead to the default swans.
    if (!record || !ParseSwansText(record->extrainfo, swans))
        swans = sSwans();
    m_side = swans.side;
    const int first = m_side == 0 ? kSwanLeft0 : kSwanRight0;
    PlaceSwan(first, static_cast<float>(swans.x1), kSwanLowY);
    PlaceSwan(first + 1, static_cast<float>(swans.x2), kSwanHighY);
    ShowSide();
}

void cScene13::PlaceSwan(int id, float px, float py)
{
    if (iGUIComponent* swan = Component(kLake, id)) {
        // A move still running would carry on from its old path and override the position set
        // below, so it is stopped first.
        if (cGUITransform* t = swan->GetTransformIfMade())
            t->StopAll();
        swan->SetPosition(pixelToWorldF(px, py));
    }
}

void cScene13::ShowSide()
{
    Show(kLake, kSwanLeft0, m_side == 0);
    Show(kLake, kSwanLeft1, m_side == 0);
    Show(kLake, kSwanRight0, m_side == 1);
    Show(kLake, kSwanRight1, m_side == 1);
}

// --- Release ---

// --- Update ---

void cScene13::Update()
{
    m_effectsClock.Update();
    const float t = m_effectsClock.GetElapsed();
    // One full swing takes 3.5 on the effects clock. At 0 the cosine is 1: the crown is turned by
    // 0.45 degrees and the shadow is 5 pixels left of its rest. At 1.75 both are at the opposite
    // end.
    const float c = std::cos(2.0f * kPi * t / 3.5f);
    if (iGUIComponent* crown = Component(kLake, 22))
        crown->SetRotationAboutPivot(degToRad(0.45f * c), {-0.6367f, 0.2939f});
    if (iGUIComponent* shadow = Component(kLake, 24)) {
        // The rest position is read once, before the shadow is first moved. Reading it on every
        // update would add the offset to the already shifted centre, and the shadow would wander
        // off.
        if (!m_shadowRestTaken) {
            m_shadowRest = shadow->GetCentre();
            m_shadowRestTaken = true;
        }
        shadow->SetCentre({m_shadowRest.x - WorldWidth(5.0f) * c, m_shadowRest.y});
    }
    for (cVFXFloatingParticle* petal : m_petals)
        petal->Tumble(t);
    if (m_ripple && m_ripple->GetMesh())
        m_ripple->UpdateLongWave();
}

// --- Events ---

void cScene13::OnBack()
{
    // The check comes half a second later and does something only if the chest view is still open
    // by then and both items are found.
    PostStep(kBackCheck, 0.5f);
}

void cScene13::OnStep(int k, void* data, int param)
{
    // data is the component the event came from, needed by the steps that take something. param is
    // the swan's index for kSwim and the fern's for kFernPush.
    switch (k) {
    case kSwim:
        SwimStep(param);
        break;
    case kDialogue:
        SetBit(kBitGreeted);
        cNPCDialogs::Instance().Play(kSpeakerDialogue);
        PostDialogAvatar(L"av_086", kSpeakerDialogue);
        break;
    case kLadderClick:
        ClickLadder(data, param);
        break;
    case kFernPush:
        PushFern(param);
        break;
    case kGlintUp:
        // PushFern posts this step after either fern, so the first push ends here without a glint.
        if (FernsPushed()) {
            Fade(kLake, 21, 0.0f, 0.8f, 0.3f);
            // The rise lasts 0.3 seconds, so the glint stands for 0.15 before it starts to fade.
            PostStep(kGlintDown, 0.45f);
        }
        break;
    case kGlintDown:
        Fade(kLake, 21, 0.7f, 0.0f, 1.5f);
        break;
    case kChestClick:
        OpenChest();
        break;
    case kCollectible1:
        FoundCollectible(data, FindTexture(L"data/Scene13/zodod_0_found.png"), 42);
        break;
    case kCollectible2:
        FoundCollectible(data, nullptr, 8);
        break;
    case kCollectible3:
        FoundCollectible(data, nullptr, 1);
        break;
    case kCollectible4:
        FoundCollectible(data, nullptr, 11);
        break;
    case kLockClick:
        ClickLock();
        break;
    case kChestOpens:
        // Both items can be enabled unchecked, since the star has only just been used and the
        // chest was shut until now. Fading the star and the lid uncovers the open inside, while
        // the lake view swaps its lid pictures.
        Enable(kChestView, kPearls, true);
        SparkleOnComponent(kChestView, kPearls, 345, 388);
        Enable(kChestView, kStickyHand, true);
        SparkleOnComponent(kChestView, kStickyHand, 634, 357);
        Fade(kChestView, 21037, -1.0f, 0.0f, 0.2f);
        Fade(kChestView, 21033, -1.0f, 0.0f, 0.3f);
        Show(kLake, 16, false);
        Show(kLake, 15, true);
        break;
    case kPearlsClick:
        TakeFromChest(kPearls, kStickyHand, data, param);
        break;
    case kStickyHandClick:
        TakeFromChest(kStickyHand, kPearls, data, param);
        break;
    case kBackCheck:
        if (IsViewOpen(kChestView) && IsItemFound(kPearls) && IsItemFound(kStickyHand)) {
            Enable(kLake, 1, false);
            CloseCloseUp();
        }
        break;
    default:
        break;
    }
}

// One step of one swan: it either starts a move of 4 pixels and posts its own next step, or drops
// out past the turning point. From 610 heading left, 157 steps reach -18 and the 158th reaches
// -22, which ends the crossing after roughly 75 to 87 seconds.
void cScene13::SwimStep(int index)
{
    if (index != 0 && index != 1)
        return;
    ShowSide();
    iGUIComponent* swan = Component(kLake, (m_side == 0 ? kSwanLeft0 : kSwanRight0) + index);
    const float x = PixelX(swan);
    if (m_side == 0 ? x < kLeftTurn : x > kRightTurn) {
        m_swimming[index] = 0;
    } else if (swan) {
        // Each step draws a new duration, so the two swans slowly drift against each other instead
        // of moving in lockstep.
        const float seconds = randomFloat(0.475f, 0.55f);
        const Vec2 from = *swan->GetPosition();
        const Vec2 to{from.x + WorldWidth(m_side == 0 ? -kSwanStep : kSwanStep), from.y};
        if (cGUITransform* t = swan->GetTransform())
            t->Move(from, to, seconds, -1, 100, false, 0.0f);
        // Posted with the move's own duration, so the next step begins where this move ends.
        PostStep(kSwim, seconds, index);
    }
    // The first swan to arrive waits, with no step posted, until the other is past the line as
    // well. Then the pair of the other direction takes over.
    if (!m_swimming[0] && !m_swimming[1]) {
        m_swimming[0] = m_swimming[1] = 1;
        // Distance in pixels between the two new swans, at least 20 and about evenly ahead or
        // behind, so they do not start exactly above one another.
        int g = randomInt(20, 41);
        if (randomInt(0, 100) < 50)
            g = -g;
        m_side = 1 - m_side;
        const float start = m_side == 0 ? kRightTurn : kLeftTurn;
        const int first = m_side == 0 ? kSwanLeft0 : kSwanRight0;
        PlaceSwan(first, start, kSwanLowY);
        PlaceSwan(first + 1, start + static_cast<float>(g), kSwanHighY);
        ShowSide();
        WriteSwansText();
        // Both chains ended when the swans dropped out, so both must be started again.
        PostStep(kSwim, 0.0f, 0);
        PostStep(kSwim, 0.0f, 1);
    }
    if (IsItemFound(kLadder))
        Enable(kLake, kLadder, false);
    // Saved after every step, so the text stays close to what is on screen whenever the visit
    // ends.
    WriteSwansText();
}

void cScene13::WriteSwansText()
{
    cSceneRecord* record = Record();
    if (!record)
        return;
    // The two swans of a side have consecutive ids; PlaceSwan's callers and SwimStep count on this
    // too.
    const int first = m_side == 0 ? kSwanLeft0 : kSwanRight0;
    record->extrainfo = FormatSwansText(m_side, PixelX(Component(kLake, first)), PixelX(Component(kLake, first + 1)));
}

// The same area serves three clicks: the first pushes fern 0, the second fern 1, and the next
// takes the ladder. data is needed only for the last of these.
void cScene13::ClickLadder(void* data, int param)
{
    if (FernsPushed()) {
        if (!data) {
            ReportMissingData(__LINE__);
            return;
        }
        TakePickUp(kLadder, param);
        Enable(kLake, kLadder, false);
        return;
    }
    // The first fern's bit chooses the parameter: unset gives 0, set gives 1. Both set cannot
    // occur here, as FernsPushed returned above.
    PostStep(kFernPush, 0.0f, GetBit(kBitFernPushed) ? 1 : 0);
    RestartSound(183);
}

void cScene13::PushFern(int n)
{
    if (n != 0 && n != 1)
        return;
    // The bit is set before the animation, so the push counts even when the component is missing,
    // and kRestore can show it on the next entry.
    SetBit(kBitFernPushed + n);
    iGUIComponent* fern = Component(kLake, 17 + n);
    if (fern) {
        fern->SetBlendMode(false, true, false, false);
        fern->SetColourBytes(150, 150, 255);
        if (cGUITransform* t = fern->GetTransform()) {
            // Target centres in world units, one for each fern. The fern fades out over the same
            // 0.7 seconds in which it moves there.
            const Vec2 to = n == 0 ? Vec2{0.9374f, 0.2729f} : Vec2{0.2308f, 0.4338f};
            t->Move(fern->GetCentre(), to, 0.7f, -1, 131, true, 0.0f);
            t->Fade(fern->GetAlpha(), 0.0f, 0.7f, -1, 0, 0.0f, false);
        }
    }
    // Delayed by the length of the move, so the glint waits until the fern is gone.
    PostStep(kGlintUp, 0.7f);
}

void cScene13::ClickLock()
{
    // Must be asked before ConsumeHeldItem, which takes the star out of the hand.
    if (!IsHolding(kMetalStar)) {
        ShowComment(L"need_metal_star");
        return;
    }
    RestartSound(184);
    ConsumeHeldItem();
    // Switched off at once, so a second click cannot start the opening again during the 0.6
    // seconds before kChestOpens.
    Enable(kChestView, 21039, false);
    // The star appears in the lock within 0.1 seconds and stays for about half a second, until
    // kChestOpens fades it out together with the lid.
    Fade(kChestView, 21037, -1.0f, 1.0f, 0.1f);
    PostStep(kChestOpens, 0.6f);
}

void cScene13::OpenChest()
{
    OpenCloseUp(kChestView);
    // Opening the chest marks it on the map while something is left inside; TakeFromChest clears
    // the mark.
    if (!IsItemFound(kPearls) || !IsItemFound(kStickyHand))
        SetMapInterest(2);
}

void cScene13::TakeFromChest(int item, int other, void* data, int param)
{
    if (!data) {
        ReportMissingData(__LINE__);
        return;
    }
    TakePickUp(item, param);
    Enable(kChestView, item, false);
    // item has just been taken, so testing the other one is enough to know that the chest is
    // empty.
    if (IsItemFound(other))
        ClearMapInterest(2);
}

// picture may be null: just the first figure passes a texture of its found state.
void cScene13::FoundCollectible(void* data, cTexture* picture, int number)
{
    if (!data) {
        ReportMissingData(__LINE__);
        return;
    }
    PostCollectibleFound(static_cast<iGUIComponent*>(data), picture, number);
}
