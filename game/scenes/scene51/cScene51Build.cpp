// How the crossbow glade builds its windows, hotlinks and drifting motes.
#include "game/scenes/scene51/cScene51.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneUtils.h"

#include <iterator>
#include <string>

using S = cScene51;

namespace {

// BuildWindows hands this filter number to SetFilterOf for the rows marked kSmooth; the motes
// carry their own filter number in each row.
constexpr int kLinear = 2;
constexpr int kLayer = 0;

// The tables below are written in logical pixels, while the builder, hotlinks and emitters work in
// world units, so each table position passes through here before use.
Vec2 At(int x, int y)
{
    return pixelToWorld(x, y);
}

// What a window row asks of the builder.
enum eLook : unsigned {
    // Each look has its own bit, so a row can combine them: window 130 uses kSmooth | kHidden, 1 +
    // 4 = 5. The blended bit decides how the window is made; the other two are applied to the
    // finished window.
    kPlain = 0,
    kSmooth = 1u << 0,  // linear filter
    kBlended = 1u << 1, // additive at its given size, alpha 0.6
    kHidden = 1u << 2,
};

// A row that leaves width at 0 gets a window made without a given size. A width above 0 asks for a
// sized one, as the plain row 140 does with 1209 by 256. Blended rows must fill in both numbers,
// because they are passed on unconditionally.
struct sWindowRow {
    int id; // checked against the builder's running id
    const wchar_t* file;
    int x;
    int y;
    unsigned look = kPlain;
    int width = 0; // pixels, for blended and sized pictures
    int height = 0;
};

// Windows 100-143 in id order; 102 (the mesh) is made apart.
constexpr sWindowRow kWindows[] = {
    {100, L"back_a.jpg", -128, 0},
    {101, L"back_b.jpg", 896, 0},
    {102, L"energy_ball.png", 16, -341},
    {103, L"energy_ball_mask.jpg", -83, -46, kBlended, 1181, 391},
    {104, L"branch_1.png", 54, -54, kSmooth},
    {105, L"branch_2.png", -72, -26, kSmooth},
    {106, L"branch_3.png", 456, -86, kSmooth},
    {107, L"branch_4.png", 585, -23, kSmooth},
    {108, L"branch_5.png", 200, -95, kSmooth},
    {109, L"front_a.png", -128, 0},
    {110, L"front_b.png", 896, 0},
    {111, L"front_c.jpg", -128, 256},
    {112, L"front_d.jpg", 896, 256},
    {113, L"light_left_1.jpg", -134, 9, kBlended, 156, 64},
    {114, L"light_left_2.jpg", -139, 49, kBlended, 276, 156},
    {115, L"light_left_3.jpg", -140, 96, kBlended, 279, 194},
    {116, L"light_right_1.jpg", 349, -7, kBlended, 747, 286},
    {117, L"light_right_2.jpg", 984, 142, kBlended, 170, 252},
    {118, L"light_right_3.jpg", 925, -3, kBlended, 252, 157},
    {119, L"plant_1.png", 694, 459, kSmooth},
    {120, L"plant_2.png", 763, 495, kSmooth},
    {121, L"plant_3.png", 1039, 372, kSmooth},
    {122, L"plant_4.png", -175, 389, kSmooth},
    {123, L"plant_5_mask.png", -170, 367},
    {124, L"plant_5.png", -158, 544, kSmooth},
    {125, L"light_door_1.jpg", 170, 30, kBlended, 636, 738},
    {126, L"light_door_2.jpg", 295, 110, kBlended, 421, 553},
    {127, L"arbalet_arrow_main.png", 206, 513},
    {128, L"zodod_1.png", 670, 522, kSmooth},
    {129, L"zodod_2_h.png", 771, 333, kSmooth},
    {130, L"zodod_2_f.png", 775, 310, kSmooth | kHidden},
    {131, L"zodod_3.png", 132, 463, kSmooth},
    {132, L"arbalet_mask_1.png", 691, 567},
    {133, L"arbalet_a.png", -128, 0},
    {134, L"arbalet_b.png", 896, 256},
    {135, L"arbalet_arrow.png", 347, 211},
    {136, L"arbalet_holders.png", 693, 551},
    {137, L"arbalet_mask_2.png", 633, 595},
    {138, L"arbalet_string_held_a.png", -103, 550},
    {139, L"arbalet_string_held_b.png", 896, 473},
    {140, L"arbalet_string_released.png", -57, 404, kPlain, 1209, 256},
    {141, L"tree_beanch_mask.png", 196, 101},
    {142, L"crescent_main.png", 196, 99, kSmooth},
    {143, L"crescent_branch.png", -107, -19},
};

// The figures: window, press step and hit quad in logical pixels.
struct sFigure {
    int id;
    int step;
    int quad[8];
};

// The second figure takes its press on window 130, whose row is built hidden, and not on window
// 129, which shows its other picture. The corners run round the outline: the first figure's go
// down, right and up again, a box of 50 by 47 pixels.
constexpr sFigure kFigures[] = {
    {S::kFigure1Window, S::kFigure1, {679, 529, 679, 576, 729, 576, 729, 529}},
    {S::kFigure2Area, S::kFigure2, {770, 352, 794, 406, 844, 380, 818, 325}},
    {S::kFigure3Window, S::kFigure3, {144, 481, 123, 563, 185, 574, 199, 491}},
};

// The drifting motes: image, area (w), centre (pixels), life, start and end size (w),
// velocities (w), fades, interval, rate, burst, extra, colours, max, filter and alpha, and the
// spawn polygon (pixels).
struct sMotes {
    const wchar_t* image;
    Vec2 area;
    int centreX;
    int centreY;
    Vec2 life;
    Vec2 startSize;
    Vec2 endSize;
    Vec2 velocityMin;
    Vec2 velocityMax;
    Vec2 fades;
    float interval;
    int rate;
    int burst;
    int extra;
    Vec2 red;
    Vec2 green;
    Vec2 blue;
    int max;
    int filter;
    float alpha;
    // The polygon is a flat list of x, y pairs and the points field counts pairs, not numbers: kP1
    // has 10 numbers, so its rows say 5. A larger count would read past the end of the array.
    const int* polygon;
    int points;
};

constexpr const wchar_t* kMicro = L"data/ui/tolv_ho_microparticle.png";
constexpr const wchar_t* kSparkleImage = L"data/ui/tolv_sparkle.png";
constexpr int kP1[] = {14, 120, 31, 185, 219, 225, 326, 82, 245, 17};
constexpr int kP2[] = {247, 13, 318, 111, 711, 107, 746, 13};
constexpr int kP3[] = {1147, 4, 1148, 348, 711, 107, 746, 0};

// The rows come in pairs that share area, centre and polygon: first the micro-particles, then
// fewer, longer-lived and slightly fainter sparkles. Left and right pairs differ in the sign of
// one x velocity, -0.03 against 0.03, so those motes drift outwards.
constexpr sMotes kMotes[S::kEmitterCount] = {
    {kMicro, {0.5f, 0.5f}, 215, 97, {5.0f, 6.0f}, {0.01f, 0.02f}, {0.01f, 0.02f}, {0.0f, -0.015f}, {-0.03f, -0.03f},
     {0.2f, 0.8f}, 0.75f, 3, 5, 0, {100.0f, 150.0f}, {215.0f, 215.0f}, {255.0f, 255.0f}, 256, 2, 1.0f, kP1, 5},
    {kSparkleImage, {0.5f, 0.5f}, 215, 97, {7.0f, 8.0f}, {0.01f, 0.01f}, {0.02f, 0.02f}, {0.0f, -0.015f},
     {-0.03f, -0.03f}, {0.2f, 0.8f}, 0.75f, 1, 5, 0, {100.0f, 150.0f}, {255.0f, 255.0f}, {255.0f, 255.0f}, 256, 1,
     0.8f, kP1, 5},
    {kMicro, {1.5f, 0.5f}, 518, 65, {5.0f, 6.0f}, {0.01f, 0.02f}, {0.01f, 0.02f}, {0.01f, -0.015f}, {-0.01f, -0.03f},
     {0.2f, 0.8f}, 0.75f, 5, 5, 0, {100.0f, 150.0f}, {215.0f, 215.0f}, {255.0f, 255.0f}, 256, 2, 1.0f, kP2, 4},
    {kSparkleImage, {1.5f, 0.5f}, 518, 65, {7.0f, 8.0f}, {0.01f, 0.01f}, {0.02f, 0.02f}, {0.01f, -0.015f},
     {-0.01f, -0.03f}, {0.2f, 0.8f}, 0.75f, 2, 5, 0, {100.0f, 150.0f}, {255.0f, 255.0f}, {255.0f, 255.0f}, 256, 1,
     0.8f, kP2, 4},
    {kMicro, {0.5f, 0.5f}, 930, 116, {5.0f, 6.0f}, {0.01f, 0.02f}, {0.01f, 0.02f}, {0.0f, -0.015f}, {0.03f, -0.03f},
     {0.2f, 0.8f}, 0.75f, 3, 5, 0, {100.0f, 150.0f}, {215.0f, 215.0f}, {255.0f, 255.0f}, 256, 2, 1.0f, kP3, 4},
    {kSparkleImage, {0.5f, 0.5f}, 930, 116, {7.0f, 8.0f}, {0.01f, 0.01f}, {0.02f, 0.02f}, {0.0f, -0.015f},
     {0.03f, -0.03f}, {0.2f, 0.8f}, 0.75f, 1, 5, 0, {100.0f, 150.0f}, {255.0f, 255.0f}, {255.0f, 255.0f}, 256, 1,
     0.8f, kP3, 4},
};

// The arrow slot's hit polygon (logical pixels).
constexpr int kSlotPolygon[] = {327, 242, -108, 555, 254, 587, 797, 587, 1142, 436, 547, 230};

} // namespace

void cScene51::BuildWindows(cSceneBuilder& b)
{
    for (const sWindowRow& row : kWindows) {
        // The builder hands out the ids itself, and the number in the row is only compared with
        // its counter. The named window constants depend on this match, so a row added or dropped
        // in the middle must renumber everything after it. On a mismatch the build stops at once,
        // and the figures below stay without their press steps.
        if (b.GetNextId() != row.id) {
            ReportMissingData(__LINE__);
            return;
        }
        iGUIComponent* w = nullptr;
        if (row.id == kEnergyBall) {
            cMesh* ball = b.AddMesh(row.file, At(row.x, row.y), 1024, 1024, 32);
            // The ripple is a member that receives the new mesh, so it can go on working with the
            // ball after this build has ended.
            m_ballRipple.Init(ball, pixelToWorld(518, 203).x, pixelToWorld(518, 203).y, 5000.0f, 4.95f, 0.3f, 10.0f,
                              1);
            w = ball;
        } else if (row.look & kBlended) {
            w = b.AddBlendedImageSized(row.file, At(row.x, row.y), row.width, row.height);
            SetAlphaOf(w, 0.6f);
        } else if (row.width > 0) {
            // Only row 140 comes this way, as the other rows with a width are blended and were
            // caught above.
            w = b.AddImageSized(row.file, At(row.x, row.y), row.width, row.height);
        } else {
            w = b.AddImage(row.file, At(row.x, row.y));
        }
        // Filter and hiding come after the branches, so they work the same for whichever kind of
        // window was made.
        if (row.look & kSmooth)
            SetFilterOf(w, kLinear);
        if (row.look & kHidden)
            HideComponent(w);
    }
    // The windows have to exist by now, because each figure is looked up by id; one that is not
    // found is skipped and the others are still wired.
    for (const sFigure& f : kFigures) {
        iGUIComponent* w = Component(kLocation, f.id);
        if (!w)
            continue;
        w->SetPressEvent(GetPrivateEvent(f.step));
        SetHitQuadOf(w, At(f.quad[0], f.quad[1]), At(f.quad[2], f.quad[3]), At(f.quad[4], f.quad[5]),
                     At(f.quad[6], f.quad[7]), true);
    }
}

void cScene51::BuildHotlinks(cSceneBuilder& b)
{
    // Positions and extents are converted by different functions: At is for points, this one for
    // widths and heights.
    auto size = [](int w, int h) { return pixelSizeToWorld(w, h); };
    auto hotlink = [&b, &size](int id, int x, int y, int w, int h, int cursor) {
        const Vec2 p = At(x, y);
        const Vec2 s = size(w, h);
        return b.AddHotlink({id, 0.0f, s.x, s.y, cursor, p.x, p.y});
    };

    if (cHotlink* crescent = hotlink(kCrescentSpot, 130, 47, 181, 166, EVT_CURSOR_GEARS)) {
        crescent->SetClickEvent(GetPrivateEvent(kCrescentClick));
        crescent->SetEventTag(kItemTargetTag);
        // The hit quad is much wider than the hotlink's rectangle: it begins at x 39 where the
        // rectangle begins at 130, and its upper edge reaches x 463.
        SetHitQuadOf(crescent, At(39, 9), At(39, 320), At(308, 320), At(463, 9), true);
        const Vec2 spark = At(214, 137);
        b.StartSparkleAt(&m_crescentSparkle, spark.x, spark.y, kCrescentSpot);
    }
    const Vec2 flying = size(67, 67);
    // This hotlink bears the inventory object's id and is made at the origin, 67 by 67 pixels,
    // invisible and disabled, so it takes no part in the scene until something places and shows
    // it.
    if (cHotlink* crescentObject = b.AddHotlink({kCrescent, 0.0f, flying.x, flying.y, -1, 0.0f, 0.0f})) {
        crescentObject->SetVisible(false);
        crescentObject->SetEnabled(false);
    }
    if (cHotlink* slot = b.AddHotlink({kArrowSlot, 0.0f, 0.0f, 0.0f, EVT_CURSOR_GEARS, 0.0f, 0.0f})) {
        slot->SetClickEvent(GetPrivateEvent(kArrowSlotClick));
        slot->SetEventTag(kItemTargetTag);
        // The hotlink was made with no size, so its shape comes from these points. The list is
        // read two numbers at a time: 12 numbers give 6 corners, the first at (327, 242).
        for (size_t i = 0; i + 1 < std::size(kSlotPolygon); i += 2)
            slot->AddHitPoint(At(kSlotPolygon[i], kSlotPolygon[i + 1]), true);
        const Vec2 spark = At(571, 435);
        b.StartSparkleAt(&m_slotSparkle, spark.x, spark.y, kArrowSlot);
        // The slot is built disabled, so the glade opens without it and something must enable it
        // before it can take a click.
        slot->SetEnabled(false);
    }
    // This area runs from x -128 to 1152 and overlaps the other hotlinks. It carries the same item
    // target tag as the crescent and the slot; the exit and the pick-up do not.
    if (cHotlink* glade = hotlink(kGlade, -128, 0, 1280, 601, -1)) {
        glade->SetClickEvent(GetPrivateEvent(kGladeClick));
        glade->SetEventTag(kItemTargetTag);
    }
    // The exit posts the scene change directly and needs no private step.
    if (cHotlink* exit = hotlink(kExit, 381, 244, 243, 359, EVT_CURSOR_NORTH))
        exit->SetClickEvent(GotoSceneEvent(37));
    // The pick-up hotlink and the picture of the lying arrow, window 127, are separate components,
    // so taking the arrow away means dealing with both.
    if (cHotlink* pickUp = hotlink(kArrow, 212, 485, 120, 125, EVT_CURSOR_HAND)) {
        pickUp->SetClickEvent(GetPrivateEvent(kArrowPickUpClick));
        const Vec2 spark = At(280, 572);
        b.StartSparkleAt(&m_arrowSparkle, spark.x, spark.y, kArrow);
    }
}

// Makes the emitters with ids 11500 to 11505, one for each row of kMotes. They join the scene's
// group, so Init must add that group first.
void cScene51::BuildEmitters()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    for (int i = 0; i < kEmitterCount; ++i) {
        const sMotes& m = kMotes[i];
        cEmitter* e = gui->AddEmitter(GetGroupId(kLocation));
        if (!e)
            return;
        e->Init(kLayer, kFirstEmitter + i, m.area, At(m.centreX, m.centreY),
                SharedSceneTexture(GetTextures(), m.image), m.life, m.startSize, m.endSize, m.velocityMin,
                m.velocityMax, m.fades, m.interval, m.rate, m.burst, m.extra, m.red, m.green, m.blue, m.max);
        e->SetFilter(m.filter);
        e->SetAlpha(m.alpha);
        // Point p sits at numbers 2p and 2p + 1: for kP1, p = 1 gives (31, 185).
        for (int p = 0; p < m.points; ++p)
            e->AddSpawnPolygonPoint(At(m.polygon[2 * p], m.polygon[2 * p + 1]));
        // The emitter starts last, when its filter, alpha and spawn polygon are all in place.
        e->Start();
    }
}

void cScene51::Init()
{
    // The loop needs the four sound constants to stay consecutive, and the files to be named after
    // them: id 492 loads 492.ogg.
    for (int id = kSoundUp; id <= kSoundArrowLaid; ++id)
        LoadSoundPath((L"data/Scene51/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    AddSceneGroup(kLocation);
    cSceneBuilder* b = MakeBuilder(kLocation, kFirstWindow, kLayer);
    if (!b)
        return;
    // Windows go first, as their ids are checked against the builder's counter from kFirstWindow
    // on.
    BuildWindows(*b);
    BuildHotlinks(*b);
    BuildEmitters();
    GetTextures().Load(L"data/Inventory/crescent_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    GetTextures().Load(L"data/Inventory/arrow_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
}
