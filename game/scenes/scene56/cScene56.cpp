/*
 * Runs a tile puzzle in which fire and water flow from two bowls through channels into a basin,
 * where a spear appears once both have arrived. Init builds the board, Start brings back what the
 * record holds, and Update drives the ripples, shadows and glints. Play moves through steps posted
 * to OnStep: Pour starts a channel, which ends in Recede or in the arrived and settled steps, with
 * OnArrivalFaded leading to Finale. The record's done and solved bits decide what may still
 * happen, and the puzzle lifecycle holds each pour as a run that a skip can cut short.
 */
#include "game/scenes/scene56/cScene56.h"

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
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterDesc.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/floatParam.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sTutorialRow.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "game/uikit/uiTexts.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

using S = cScene56;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kAmbience = 105006;
constexpr int kBackTarget = 110076; // scene 8's go-to event
constexpr int kFootsteps = 5;

constexpr int kSoundFire = 195;
constexpr int kSoundWater = 196;
constexpr int kSoundBothDone = 201;
constexpr int kSoundWaterDone = 199;
constexpr int kSoundFireDone = 200;

// The spear's hot spot and the strip of the basin the HUD's back area leaves alone.
constexpr int kBasinLeft = 227;
constexpr int kBasinTop = 589;
constexpr int kBasinRight = 792;
constexpr int kBasinBottom = 656;
// The hint and the spear's sparkle both point here, so it belongs inside the rectangle above: 513
// lies between 227 and 792, 621 between 589 and 656.
constexpr int kSpearPointX = 513;
constexpr int kSpearPointY = 621;

constexpr sPicture kBackground[] = {
    {3, L"bg_0.jpg", -128, 0},
    {4, L"bg_1.jpg", 896, 0},
    {5, L"bg_2.jpg", -128, 512},
    {6, L"bg_3.jpg", 896, 512},
    {S::kShadows, L"shadows.png", 25, -202, kPictureLinear},
};

constexpr sPicture kBridges[] = {
    {8, L"bridge_0.png", 454, 295},
    {9, L"bridge_1.png", 394, 235},
    {10, L"bridge_2.png", 277, 65},
    {11, L"bridge_3.png", 454, 122},
    {12, L"bridge_4.png", 624, 179},
};

// A rippling mesh: its window, picture, top-left, the ripple's centre (logical pixels) and speed.
struct sRippleRow {
    int id;
    const wchar_t* file;
    float x, y;
    int centreX, centreY;
    float speed;
};
constexpr sRippleRow kWaterBowlRipples[] = {
    {S::kWaterLiquidFront, L"bowl_water_liquid_1.png", 854, 10, 917, 69, 4.0f},
    {S::kWaterLiquidBack, L"bowl_water_liquid_0.png", 856, 10, 917, 69, 5.0f},
};
constexpr sRippleRow kFireBowlRipples[] = {
    {S::kFireLiquidFront, L"bowl_fire_liquid_1.png", 37, 9, 233, 68, 4.0f},
    {S::kFireLiquidBack, L"bowl_fire_liquid_0.png", 35, 7, 233, 68, 5.0f},
};
// These two meshes take m_ripples 4 and 5; the water bowl has 0 and 1, the fire bowl 2 and 3.
constexpr sRippleRow kBasinRipples[] = {
    {S::kBasinFire, L"bottom_fire.png", 184, 590, 480, 515, 4.0f},
    {S::kBasinWater, L"bottom_water.png", 0, 559, 525, 687, 7.0f},
};

// The emitter descriptor receives a bare pointer and a count, so the points are kept in static
// storage and not in a local.
constexpr Vec2 kBowlSmokePoints[] = {{99, 122}, {135, 106}, {150, 71}, {143, 42}, {128, 26},
                                     {95, 20},  {64, 34},   {46, 67},  {55, 99},  {76, 118}};
constexpr Vec2 kBasinSmokePoints[] = {{234, 622}, {294, 634}, {702, 629}, {733, 638}, {776, 622},
                                      {731, 603}, {694, 613}, {311, 615}, {300, 613}};

// The stop comes first so that a sound asked for while it still plays restarts and is not laid
// over itself.
void PlayOnce(int soundId)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, 1.0f, 0.0f, 0.0f, 0, false);
}

cTexture* LoadInto(cTextureGroup& textures, const wchar_t* path)
{
    textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    return FindTexture(path);
}

void SetWorldRect(HudRect& rect, int x1, int y1, int x2, int y2)
{
    const Vec2 a = pixelToWorld(x1, y1);
    const Vec2 b = pixelToWorld(x2, y2);
    rect = {a.x, a.y, b.x, b.y};
}

// What the poured bowls and the solved basin show on later visits.
constexpr sRestore kRestore[] = {
    {S::kBitWaterDone, S::kBoard, S::kWaterLiquidBack, -1, -1, 0.0f},
    {S::kBitWaterDone, S::kBoard, S::kWaterLiquidFront, -1, -1, 0.0f},
    {S::kBitWaterDone, S::kBoard, S::kBasinWater, -1, -1, 1.0f},
    {S::kBitFireDone, S::kBoard, S::kFireLiquidBack, -1, -1, 0.0f},
    {S::kBitFireDone, S::kBoard, S::kFireLiquidFront, -1, -1, 0.0f},
    {S::kBitFireDone, S::kBoard, S::kBowlSmoke, -1, -1, 0.0f},
    {S::kBitFireDone, S::kBoard, S::kBasinFire, -1, -1, 1.0f},
    {S::kBitFireDone, S::kBoard, S::kBasinSmoke, -1, -1, 0.0f, true},
    {S::kBitSolved, S::kBoard, S::kBasinFire, -1, -1, 0.0f},
    {S::kBitSolved, S::kBoard, S::kBasinWater, -1, -1, 0.0f},
    {S::kBitSolved, S::kBoard, S::kBasinSpear, -1, -1, 1.0f},
    {S::kBitSolved, S::kBoard, S::kBasinSmoke, -1, -1, 0.0f},
    {S::kBitSolved, S::kBoard, S::kFireBowlSpot, -1, 0},
    {S::kBitSolved, S::kBoard, S::kWaterBowlSpot, -1, 0},
};

constexpr sPickUp kPickUps[] = {
    {S::kSpear, S::kBoard, S::kSpear},
};

} // namespace

// Registers tables, resets and callbacks once per object. No window exists yet, so the lambdas
// given here capture the scene and look up tiles, bits and the record only when they are called.
cScene56::cScene56() : cHandBuiltScene(56, L"data/Scene56/")
{
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetFootstepSurface(kFootsteps);
    CancelOnRelease(kTutorialShow);
    ResetOnRelease(m_selectedColumn, -1);
    ResetOnRelease(m_selectedRow, -1);
    ResetOnRelease(m_inputAllowed);
    ResetOnRelease(m_cells);
    // The glints call themselves back; leaving cancels theirs and no one else's.
    for (WaterSparkle& sparkle : m_sparkles)
        OwnCallbacks(&sparkle);

    cTutorialController::sStep step;
    // The step only points at m_steps[0]; FillTutorialStep supplies its texts and pictures at the
    // end of Init.
    step.record = &m_steps[0];
    step.doneBit = kTutorialDoneBit;
    step.showEvent = kTutorialShow;
    step.groupId = GetGroupId(kBoard);
    // Neither the board nor the HUD takes input while the panel shows; any click ends the step.
    step.groupArea = {true, -1.0f, -1.0f, -1.0f, -1.0f};
    step.hudArea = {true, -1.0f, -1.0f, -1.0f, -1.0f};
    step.completesOnClick = true;
    Tutorial().AddStep(step);
    DefinePuzzle();
    // The first row applies between the solve and the pick-up of the spear and points at the
    // basin; the second has no condition and covers the rest.
    SetHints({{sHint::kAnyView, [this] { return GetBit(kBitSolved) && !IsItemFound(kSpear); },
               sHintReply::Pixel(kSpearPointX, kSpearPointY)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene56::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (const ChannelCell& cell : m_cells)
            if (cell.movable && cell.tile)
                out.push_back(cell.tile);
        for (int id : {kFireBowlSpot, kWaterBowlSpot})
            if (iGUIComponent* spot = Part(id))
                out.push_back(spot);
    });
    // A layout text has one character per cell. Without a record the kept text is empty.
    puzzle.SetLayoutTexts([] { return std::wstring(kInitialLayout, kInitialLayout + kCells); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    // A pour posted by a complete layout, a click on a tile: none once solved.
    puzzle.SetMoveSteps({kPourFire, kPourWater, kTileClick, kWobble, kMoveDone});
    const unsigned skip = static_cast<unsigned>(ePuzzleCut::kSkip);
    // The list names the posted steps that belong to this pour, so a step newly added to the pour
    // belongs here too. kArrivalFaded is not in it; Skip posts that step itself to reach the
    // finale.
    m_pourRuns[kFire] = puzzle.DefineRun({{kFireFlow, kFireRecedes, kFireArrived, kFireSettled, kFadeFireLiquids},
                                          cPuzzleLifecycle::eEnding::kAbandon,
                                          [this](ePuzzleCut) { EndPour(kFire); },
                                          skip});
    m_pourRuns[kWater] = puzzle.DefineRun({{kWaterFlow, kWaterRecedes, kWaterArrived, kWaterSettled, kFadeWaterLiquids},
                                           cPuzzleLifecycle::eEnding::kAbandon,
                                           [this](ePuzzleCut) { EndPour(kWater); },
                                           skip});
    // The swapped tiles are saved as they land; leaving lands them at once.
    m_swapRun = puzzle.DefineRun(
        {{}, cPuzzleLifecycle::eEnding::kFinish, [this](ePuzzleCut) { SaveLayout(); }, static_cast<unsigned>(ePuzzleCut::kLeave)});
    puzzle.SetSolvedLayoutText([] {
        const std::u16string solved(kSolvedLayout);
        return std::wstring(solved.begin(), solved.end());
    });
    // The swap that completes the second channel solves once its liquid has run to the basin; a
    // leave during the swap or the pours solves there, and entering judges the layout the record
    // kept.
    puzzle.SetJudgement([this] { return AreBothChannelsComplete(); },
                        [this] {
                            // All three bits are set together because the restore rows and Start
                            // read them separately; kBitSolved alone would leave the bowls looking
                            // full.
                            SetBit(kBitFireDone);
                            SetBit(kBitWaterDone);
                            SetBit(kBitSolved);
                            SaveLayout();
                        });
    // The solved layout but for two tiles of the water channel on each other's cells: once the
    // fire channel has poured, the one clicked, then the other.
    static constexpr int kSwapped[2][2] = {{4, 4}, {0, 8}};
    puzzle.SetSolvingMove(
        [this] {
            const std::u16string solved(kSolvedLayout);
            std::wstring text(solved.begin(), solved.end());
            std::swap(text[Index(kSwapped[0][0], kSwapped[0][1])], text[Index(kSwapped[1][0], kSwapped[1][1])]);
            if (cSceneRecord* record = Record())
                record->extrainfo = text;
        },
        [this] {
            iGUIComponent* first = GetCell(kSwapped[0][0], kSwapped[0][1]).tile;
            iGUIComponent* second = GetCell(kSwapped[1][0], kSwapped[1][1]).tile;
            // The second tile is checked before the first click goes out, so that a refusal does
            // not leave one tile selected on its own. False means nothing was posted.
            if (!m_inputAllowed || !cPuzzleLifecycle::TakesPress(second) || !cPuzzleLifecycle::PostClick(first))
                return false;
            cPuzzleLifecycle::PostClick(second);
            return true;
        });
}

// --- Init ---

void cScene56::Init()
{
    // Each sound id is also its file name: id 195 loads data/scene56/195.ogg.
    for (int id = 195; id <= 201; ++id)
        LoadSoundPath((L"data/scene56/" + std::to_wstring(id) + L".ogg").c_str(), id);
    m_inputAllowed = false;
    // Idle values; Pour replaces the whole tracer with StartOf before the liquid moves.
    m_fire = {kFire, -1, -1, -1, -1};
    m_water = {kWater, -1, -1, -1, -1};
    LoadSceneTexts();
    LoadInto(GetTextures(), L"data/Inventory/spear_big.png");

    AddSceneGroup(kBoard);
    AddPictures(kBoard, kBackground);
    // Solved is shown with both channels running, whatever layout the record kept.
    if (cSceneRecord* record = Record(); record && GetBit(kBitSolved)) {
        // Skip sets the solved bit without changing the tiles, so a solved record can hold an
        // unfinished layout. The kinds go into the cells here so that the trace can run before the
        // board is built; if it fails, the record gets the solved layout first.
        const std::u16string kept = CheckedLayout(record->extrainfo);
        for (int k = 0; k < kCells; ++k)
            m_cells[static_cast<std::size_t>(k)].kind = kept[static_cast<std::size_t>(k)];
        if (!AreBothChannelsComplete()) {
            const std::u16string solved(kSolvedLayout);
            record->extrainfo.assign(solved.begin(), solved.end());
        }
    }
    // BuildBoard goes first: BuildBridges reorders the water liquids held by the cells and skips a
    // cell that has none.
    BuildBoard();
    BuildBowls();
    BuildBridges();
    BuildBasin();
    BuildSparkles();
    BuildHotspots();
    FillTutorialStep();
}

// Builds each bowl twice over, upright in layers and tipped as one picture; Pour and Recede
// cross-fade between the two.
void cScene56::BuildBowls()
{
    // If the picture cannot be made, the ripple stays without a mesh and Update passes over it.
    const auto mesh = [this](const sRippleRow& row, cMeshRipple& ripple) {
        cMesh* m = AddMeshPicture(kBoard, row.id, row.file, row.x, row.y, 16);
        if (!m)
            return;
        SetLinearFilter(m);
        const Vec2 centre = pixelToWorld(row.centreX, row.centreY);
        ripple.Init(m, centre.x, centre.y, 2048.0f, row.speed, 0.03f, 1.0f, 1);
    };
    AddPicture(kBoard, {kWaterBowlBack, L"bowl_water_bottom.png", 858, 9});
    mesh(kWaterBowlRipples[0], m_ripples[0]);
    mesh(kWaterBowlRipples[1], m_ripples[1]);
    AddPicture(kBoard, {kWaterPouring, L"bowl_water_liquid_out.png", 728, -61, kPictureClear});
    AddPicture(kBoard, {kWaterBowlFront, L"bowl_water_mask.png", 801, -48});
    AddPicture(kBoard, {kWaterBowlTipped, L"bowl_water_tipped.png", 739, -53, kPictureClear});
    AddPicture(kBoard, {kFireBowlBack, L"bowl_fire_bottom.png", 35, 4});
    mesh(kFireBowlRipples[0], m_ripples[2]);
    mesh(kFireBowlRipples[1], m_ripples[3]);
    AddPicture(kBoard, {kFirePouring, L"bowl_fire_liquid_out.png", 179, 17, kPictureClear});
    AddPicture(kBoard, {kFireBowlFront, L"bowl_fire_mask.png", -18, -47});
    MakeSmoke(kBowlSmoke, kBowlSmokePoints, static_cast<int>(std::size(kBowlSmokePoints)), 1.7f, 0.025f, 0.4f);
    AddPicture(kBoard, {kFireBowlTipped, L"bowl_fire_tipped.png", -92, -51, kPictureClear});
}

void cScene56::MakeSmoke(int id, const Vec2* points, int count, float lifetimeMax, float velocityYMax, float fadeIn)
{
    cEmitterDesc smoke;
    smoke.groupId = GetGroupId(kBoard);
    smoke.id = id;
    smoke.points = points;
    smoke.pointCount = count;
    smoke.texture = LoadInto(GetTextures(), L"data/UI/smoke32.dds");
    smoke.lifetimeMin = id == kBowlSmoke ? 1.5f : 2.5f;
    smoke.lifetimeMax = lifetimeMax;
    smoke.startSizeMin = smoke.startSizeMax = 0.01f;
    smoke.endSizeMin = 0.07f;
    smoke.endSizeMax = 0.09f;
    smoke.velocityXMin = -0.03f;
    smoke.velocityXMax = 0.03f;
    smoke.velocityYMin = 0.02f;
    smoke.velocityYMax = velocityYMax;
    smoke.fadeIn = fadeIn;
    smoke.fadeOut = 0.2f;
    smoke.burstInterval = 1.0f;
    smoke.rate = 50;
    smoke.burstCount = 50;
    smoke.extraDraws = 0;
    smoke.redMin = 200.0f;
    smoke.redMax = 255.0f;
    smoke.greenMin = smoke.blueMin = 100.0f;
    smoke.greenMax = smoke.blueMax = 200.0f;
    smoke.maxParticles = 1024;
    smoke.Create();
    // 0.3 is the smoke's resting alpha; Recede, EndPour and FireSettled fade back to the same
    // value.
    SetAlphaOf(Part(id), 0.3f);
}

void cScene56::BuildBridges()
{
    AddPictures(kBoard, kBridges);
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(GetGroupId(kBoard)) : nullptr;
    if (!group)
        return;
    // The water runs under the bridges, the fire over them.
    for (int k = 0; k < kCells; ++k) {
        const iGUIComponent* liquid = m_cells[static_cast<std::size_t>(k)].waterLiquid;
        if (!liquid)
            continue;
        // One call places the liquid relative to a single bridge, so it is repeated for the whole
        // range.
        for (int bridge = kFirstBridge; bridge <= kLastBridge; ++bridge)
            group->ReorderComponent(liquid->GetId(), bridge, true);
    }
}

void cScene56::BuildBasin()
{
    AddPicture(kBoard, {13, L"immov.png", 257, 70});
    AddPicture(kBoard, {kBasinSpear, L"bottom_spear.png", 1, 590, kPictureClear});
    // On its rectangle, so that the spear flies to the bag from the basin.
    AddHotspotRow(kBoard, {kSpear, kBasinLeft, kBasinTop, kBasinRight, kBasinBottom, kSpearClick, EVT_CURSOR_HAND});
    // TakeSpear does not test the solved bit, so this spot has to stay off until EnableSpear turns
    // it on.
    Enable(kBoard, kSpear, false);
    for (std::size_t i = 0; i < std::size(kBasinRipples); ++i) {
        const sRippleRow& row = kBasinRipples[i];
        cMesh* m = AddMeshPicture(kBoard, row.id, row.file, row.x, row.y, 16);
        if (!m)
            continue;
        SetLinearFilter(m);
        m->SetAlpha(0.0f);
        const Vec2 centre = pixelToWorld(row.centreX, row.centreY);
        m_ripples[4 + i].Init(m, centre.x, centre.y, 2048.0f, row.speed, 0.03f, 1.0f, 1);
    }
    AddPicture(kBoard, {kBasinFront, L"bottom_mask.png", 2, 562});
    AddPicture(kBoard, {kWaterArriving, L"water_out.png", 226, 488, kPictureClear});
    AddPicture(kBoard, {kFireArriving, L"fire_out.png", 767, 504, kPictureClear});
    MakeSmoke(kBasinSmoke, kBasinSmokePoints, static_cast<int>(std::size(kBasinSmokePoints)), 3.0f, 0.035f, 0.1f);
    // The offsets match the base positions in SwayTreeShadows, which writes the position again on
    // every update; change both together.
    for (const sPicture& row : {sPicture{kTreeShadowLeft, L"tree_shadow_0.png", -370, -250, kPictureLinear},
                                sPicture{kTreeShadowRight, L"tree_shadow_1.png", 835, -96, kPictureLinear}})
        if (cWindow* shadow = AddPicture(kBoard, row)) {
            const Vec2 size = *shadow->GetSize();
            shadow->SetSize({size.x * 4.0f, size.y * 4.0f});
        }
}

// Glint i takes bowl row i below kBowlSparkles and basin row i - kBowlSparkles from there on. The
// tables are bare pointers to 36 and 158 rows, so the scene's counts must not exceed them.
void cScene56::BuildSparkles()
{
    cTexture* glint = LoadInto(GetTextures(), L"data/Scene56/fx1.png");
    const WaterSparkle::sRow* bowl = WaterSparkle::BowlRows();
    const WaterSparkle::sRow* bottom = WaterSparkle::BottomRows();
    for (int i = 0; i < kSparkles; ++i) {
        WaterSparkle& sparkle = m_sparkles[static_cast<std::size_t>(i)];
        const bool inBowl = i < kBowlSparkles;
        sparkle.Fill(GetGroupId(kBoard), i, inBowl ? bowl[i] : bottom[i - kBowlSparkles]);
        sparkle.Create(glint);
        // The basin's glints exist from the start but at master alpha 0, until the water arrives.
        sparkle.Place(inBowl ? 1.0f : 0.0f);
    }
}

void cScene56::BuildHotspots()
{
    if (cHotlink* entry = AddHotlinkWorldRect(kBoard, kEntrySpot, -0.748f, 0.5766f, -0.4473f, 0.339f,
                                              {GetPrivateEvent(kEntrySpotClick), EVT_CURSOR_GEARS, true, 0})) {
        const Vec2 p = pixelToWorld(100, 70);
        PostSparkleAtComponent(entry, p.x, p.y, 0);
    }
    // The click posts the same step as Start does for a channel found complete, so both ways go
    // through Pour and its check of the done bit.
    AddHotlinkWorldRect(kBoard, kFireBowlSpot, -0.7781f, 0.5781f, -0.3932f, 0.3075f,
                        {GetPrivateEvent(kPourFire), EVT_CURSOR_HAND, false, 0});
    AddHotlinkWorldRect(kBoard, kWaterBowlSpot, 0.4338f, 0.5751f, 0.7961f, 0.306f,
                        {GetPrivateEvent(kPourWater), EVT_CURSOR_HAND, false, 0});
    Enable(kBoard, kFireBowlSpot, false);
    Enable(kBoard, kWaterBowlSpot, false);
}

void cScene56::FillTutorialStep()
{
    static constexpr sTutorialRow kRow{
        .panelX = 550, .panelY = 420, .bodyKey = L"tutorial11", .bodyY = 70, .bodyFont = 101004,
        .secondKey = L"tutorial11a", .secondY = -90,
        .anim1 = {.files = {L"data/ui/uiskip3.png"}, .x = 50, .y = -24},
        .anim2 = {.files = {L"data/scene56/help0.png"}, .x = -50, .y = -24},
        .marker1 = {L"data/scene56/arrow0.png", -250, -200}};
    // Each picture is loaded as it is asked for.
    FillTutorialParams(m_steps[0], kRow, GetUITextTable(),
                       [this](const wchar_t* file) { return LoadInto(GetTextures(), file); });
}

// --- Start ---

void cScene56::Start()
{
    PlaySceneSoundSet(kAmbience);
    ShowSceneGroup(kBoard);
    PostBackTarget(kBackTarget);
    PostNormalMode();
    for (int id : {kBowlSmoke, kBasinSmoke}) {
        iGUIComponent* c = Part(id);
        if (cEmitter* smoke = c ? c->AsEmitter() : nullptr) {
            // Born part-way through their lives, the first puffs fill the smoke at once.
            smoke->SetRandomStartAge(true);
            smoke->Emit();
            // Switched off again so that later puffs start at age zero.
            smoke->SetRandomStartAge(false);
            smoke->Start();
        }
    }

    SetBit(kBitEntered);
    Enable(kBoard, kEntrySpot, false);
    PostStep(kRefreshInput);

    // After the smoke's first puffs: the rows, then what they cannot say (the glints, the
    // pours and modes posted, the spear's sparkle, the basin's spear cleared once it is found).
    PuzzleLifecycle().Judge();
    // Judge comes before this because it can set the done and solved bits that the restore rows
    // and the tests below read.
    RestoreFromRecord();
    // The glints have no restore rows, so the bowl's are turned off and the basin's on by hand. A
    // channel that is complete but lacks its bit, as after leaving in mid-pour, pours again
    // instead.
    if (GetBit(kBitWaterDone)) {
        for (int i = 0; i < kBowlSparkles; ++i)
            SetAlphaOf(m_sparkles[static_cast<std::size_t>(i)].GetMaster(), 0.0f);
        for (int i = kBowlSparkles; i < kSparkles; ++i)
            SetAlphaOf(m_sparkles[static_cast<std::size_t>(i)].GetMaster(), 1.0f);
    } else if (IsComplete(TraceFromStart(kWater))) {
        PostStep(kPourWater);
    }

    if (!GetBit(kBitFireDone) && IsComplete(TraceFromStart(kFire)))
        PostStep(kPourFire);

    // Has to follow the water block above, which has just set the basin's glints to 1: a solved
    // basin shows none.
    if (GetBit(kBitSolved)) {
        m_inputAllowed = false;
        for (int i = kBowlSparkles; i < kSparkles; ++i)
            SetAlphaOf(m_sparkles[static_cast<std::size_t>(i)].GetMaster(), 0.0f);
        EnableSpear();
        PostStep(kPuzzleModeOn);
        PostStep(kPuzzleModeOff);
    }

    // A restore row sets the spear's alpha to 1 on a solved board, so this clearing must come
    // after it.
    if (IsItemFound(kSpear))
        SetAlphaOf(Part(kBasinSpear), 0.0f);

    if (m_inputAllowed)
        PostStep(kPuzzleModeOn);
    else
        DisableEveryTile();

    if (!IsItemFound(kSpear))
        SetSceneMapMark(kParentScene, kParentMapInterest, true);

    SetWorldRect(m_ignoreRect, kBasinLeft, kBasinTop, kBasinRight, kBasinBottom);
    // The event carries the address of the rectangle, so it is a member and not a local.
    PostEvent(EVT_HUD_IGNORE_RECT_ADD, 0.0f, -1, &m_ignoreRect);
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    StartTutorial();
}

void cScene56::StartTutorial()
{
    // With no step due the input is left alone; holding it without posting the check would leave
    // the mouse blocked.
    if (Tutorial().FindDueStep() < 0)
        return;
    // No mouse input until the check has shown the step (or found none).
    Tutorial().HoldInput();
    PostEvent(EVT_TUTORIAL_CHECK, 0.0f, 0);
}

// --- Update ---

void cScene56::Update()
{
    const float t = SceneClock();
    // A ripple has no mesh if its picture failed, and again after Release.
    for (cMeshRipple& ripple : m_ripples)
        if (ripple.GetMesh())
            ripple.UpdateLongWave();
    SwayTreeShadows(t);
    for (WaterSparkle& sparkle : m_sparkles)
        sparkle.Update(t);
}

// Moves each shadow along a short line from its base point. A quarter turn per second makes a
// cycle of 4 seconds; the left one travels up to 10 pixels right and 2 down.
void cScene56::SwayTreeShadows(float t)
{
    const float a = 2.0f * kPi * 0.25f * t;
    const float s1 = (std::sin(a) + 1.0f) * 0.5f;
    // A lag of pi / 5 is a tenth of a turn, so the right shadow follows 0.4 seconds behind.
    const float s2 = (std::sin(a - kPi / 5.0f) + 1.0f) * 0.5f;
    if (iGUIComponent* left = Part(kTreeShadowLeft))
        left->SetPosition(pixelToWorldF(-370.0f + 10.0f * s1, -250.0f + 2.0f * s1));
    if (iGUIComponent* right = Part(kTreeShadowRight))
        right->SetPosition(pixelToWorldF(835.0f + 8.0f * s2, -96.0f + 3.0f * s2));
}

// --- Release ---

void cScene56::Release()
{
    // The selected tile turns back through the scene's own step, before the running parts end.
    // The ripples and glints drop their windows right after it.
    DeselectTile();
    for (cMeshRipple& ripple : m_ripples)
        ripple.Init(nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    for (WaterSparkle& sparkle : m_sparkles)
        sparkle.Forget();
    // The base release runs last, when no ripple or glint holds a window any more.
    cHandBuiltScene::Release();
}

// --- Events ---

void cScene56::OnBack()
{
    PostStep(kLeave, 0.9f);
}

void cScene56::OnSharedEvent(int eventId, void*, int)
{
    if (eventId == EVT_PUZZLE_SKIPPED)
        Skip();
}

void cScene56::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kPourFire:
        Pour(kFire);
        break;
    case kPourWater:
        Pour(kWater);
        break;
    case kFireRecedes:
        Recede(kFire);
        break;
    case kWaterRecedes:
        Recede(kWater);
        break;
    case kFadeFireLiquids:
        // The event's integer carries the seconds as a float, packed by FloatToParam where the
        // step is posted.
        FadeLiquids(kFire, ParamToFloat(param));
        break;
    case kFadeWaterLiquids:
        FadeLiquids(kWater, ParamToFloat(param));
        break;
    case kWaterArrived:
        WaterArrived();
        break;
    case kWaterSettled:
        WaterSettled();
        break;
    case kFireArrived:
        FireArrived();
        break;
    case kFireSettled:
        FireSettled();
        break;
    case kArrivalFaded:
        OnArrivalFaded(data);
        break;
    case kBasinSmokeOut:
        Fade(kBasinSmoke, -1.0f, 0.0f, 5.2f);
        break;
    case kSpearReady:
        EnableSpear();
        break;
    case kRefreshInput:
        RefreshInput();
        break;
    case kTileClick:
        OnTileClick(static_cast<iGUIComponent*>(data));
        break;
    case kWobble:
        StartWobble(param);
        break;
    case kMoveDone:
        OnMoveDone();
        break;
    case kFireFlow:
        FlowStep(kFire);
        break;
    case kWaterFlow:
        FlowStep(kWater);
        break;
    case kPuzzleModeOn:
        EnterPuzzleMode(L"help", cPuzzleMode::kNoReset);
        break;
    case kPuzzleModeOff:
        PuzzleModeOff();
        break;
    case kSpearClick:
        TakeSpear(data, param);
        break;
    case kLeave:
        GoToScene(kParentScene);
        break;
    default:
        break;
    }
}

// --- Pouring ---

void cScene56::Pour(int element)
{
    // Tips the bowl by cross-fading its pictures over half a second, locks the board and sends the
    // liquid off from the start of its channel.
    const bool fire = element == kFire;
    // A channel already done never pours again.
    if (GetBit(fire ? kBitFireDone : kBitWaterDone))
        return;
    PlayOnce(fire ? kSoundFire : kSoundWater);
    if (fire) {
        for (int id : {kFireBowlFront, kFireBowlBack, kFireLiquidBack, kFireLiquidFront})
            Fade(id, 1.0f, 0.0f, 0.5f);
        Fade(kBowlSmoke, -1.0f, 0.0f, 0.5f);
        Fade(kFireBowlTipped, 0.0f, 1.0f, 0.5f);
        Fade(kFirePouring, 0.0f, 1.0f, 0.5f);
        Enable(kBoard, kFireBowlSpot, false);
    } else {
        for (int id : {kWaterBowlFront, kWaterBowlBack, kWaterLiquidBack, kWaterLiquidFront})
            Fade(id, 1.0f, 0.0f, 0.5f);
        HideBowlSparkles();
        Fade(kWaterBowlTipped, 0.0f, 1.0f, 0.5f);
        Fade(kWaterPouring, 0.0f, 1.0f, 0.5f);
        Enable(kBoard, kWaterBowlSpot, false);
    }
    // Tiles of both channels are locked, so the path cannot change under the running liquid.
    m_inputAllowed = false;
    SetTilesEnabled(kWater, false);
    SetTilesEnabled(kFire, false);
    // The run opens before its first step is posted, so a skip from here on has something to end.
    PuzzleLifecycle().Begin(m_pourRuns[element]);
    ChannelTracer& tracer = fire ? m_fire : m_water;
    // Replacing the whole tracer also clears the stopped mark that EndPour may have left.
    tracer = StartOf(element);
    PostStep(fire ? kFireFlow : kWaterFlow, 0.1f);
    DeselectTile();
}

// Undoes a pour that did not reach the basin: the fades of Pour run backwards and no done bit is
// set, so the channel can be poured again.
void cScene56::Recede(int element)
{
    const bool fire = element == kFire;
    // What is left is the bowl standing up and the input's refresh, which a solved board refuses.
    PuzzleLifecycle().Done(m_pourRuns[element]);
    cSoundEngine::Instance().StopSfx(fire ? kSoundFire : kSoundWater, 0.25f);
    PostStep(fire ? kFadeFireLiquids : kFadeWaterLiquids, 0.0f, FloatToParam(0.5f));
    if (fire) {
        for (int id : {kFireBowlFront, kFireBowlBack, kFireLiquidBack, kFireLiquidFront})
            Fade(id, 0.0f, 1.0f, 0.5f);
        Fade(kBowlSmoke, -1.0f, 0.3f, 0.5f);
        Fade(kFireBowlTipped, 1.0f, 0.0f, 0.5f);
        Fade(kFirePouring, 1.0f, 0.0f, 0.5f);
    } else {
        for (int id : {kWaterBowlFront, kWaterBowlBack, kWaterLiquidBack, kWaterLiquidFront})
            Fade(id, 0.0f, 1.0f, 0.5f);
        ShowBowlSparkles();
        Fade(kWaterBowlTipped, 1.0f, 0.0f, 0.5f);
        Fade(kWaterPouring, 1.0f, 0.0f, 0.5f);
    }
    // The half second matches the fades, so input is looked at again when the bowl stands upright.
    PostStep(kRefreshInput, 0.5f);
}

// Fades the element's liquid in every cell, whether the flow reached it or not, so no path has to
// be remembered. The test is written as not (seconds >= 0) because a NaN fails every comparison:
// NaN, -1 and 75 all become 0, while 1.5 passes.
void cScene56::FadeLiquids(int element, float seconds)
{
    // A duration that is no number (a foreign param) ends the fade at once.
    if (!(seconds >= 0.0f) || seconds > 60.0f)
        seconds = 0.0f;
    for (ChannelCell& cell : m_cells)
        FadeComponent(element == kFire ? cell.fireLiquid : cell.waterLiquid, -1.0f, 0.0f, seconds);
}

// The done bit is set first; whichever channel arrives second then finds the other's bit, sets the
// solved bit and ends puzzle mode. Settling follows at 0.65 seconds and then a fade of 1.5, so
// OnArrivalFaded comes about 2.15 seconds after the arrival.
void cScene56::WaterArrived()
{
    SetBit(kBitWaterDone);
    cSoundEngine::Instance().StopSfx(kSoundWater, 0.25f);
    if (GetBit(kBitFireDone)) {
        PlayOnce(kSoundBothDone);
        SetBit(kBitSolved);
        PostStep(kPuzzleModeOff, 0.3f);
    } else {
        PlayOnce(kSoundWaterDone);
    }
    SetTilesEnabled(kWater, false);
    Fade(kWaterArriving, 0.0f, 1.0f, 0.3f);
    Fade(kBasinWater, 0.0f, 1.0f, 1.3f);
    ShowBottomSparkles();
    PostStep(kWaterSettled, 0.65f);
}

// Stands the bowl up again without its two liquid layers, since the poured bowl is now empty. The
// last fade carries the event that closes the run.
void cScene56::WaterSettled()
{
    Fade(kWaterBowlFront, 0.0f, 1.0f, 1.1f);
    Fade(kWaterBowlBack, 0.0f, 1.0f, 0.5f);
    Fade(kWaterBowlTipped, 1.0f, 0.0f, 1.1f);
    Fade(kWaterPouring, 1.0f, 0.0f, 0.5f);
    PostStep(kFadeWaterLiquids, 0.0f, FloatToParam(1.5f));
    Fade(kWaterArriving, 1.0f, 0.0f, 1.5f, GetPrivateEvent(kArrivalFaded));
}

// Mirrors WaterArrived for the fire. Because both test the other's bit, the order of arrival does
// not matter.
void cScene56::FireArrived()
{
    SetBit(kBitFireDone);
    cSoundEngine::Instance().StopSfx(kSoundFire, 0.25f);
    if (GetBit(kBitWaterDone)) {
        PlayOnce(kSoundBothDone);
        SetBit(kBitSolved);
        PostStep(kPuzzleModeOff, 0.3f);
    } else {
        PlayOnce(kSoundFireDone);
    }
    Fade(kFireArriving, 0.0f, 1.0f, 0.3f);
    Fade(kBasinFire, 0.0f, 1.0f, 1.3f);
    PostStep(kFireSettled, 0.65f);
}

void cScene56::FireSettled()
{
    Fade(kFireBowlFront, 0.0f, 1.0f, 1.1f);
    Fade(kFireBowlBack, 0.0f, 1.0f, 0.5f);
    Fade(kFireBowlTipped, 1.0f, 0.0f, 1.1f);
    Fade(kBasinSmoke, 0.0f, 0.3f, 1.0f);
    if (iGUIComponent* smoke = Part(kBasinSmoke))
        smoke->SetVisible(true);
    Fade(kFirePouring, 1.0f, 0.0f, 0.5f);
    PostStep(kFadeFireLiquids, 0.0f, FloatToParam(1.5f));
    Fade(kFireArriving, 1.0f, 0.0f, 1.5f, GetPrivateEvent(kArrivalFaded));
}

// Closes the run of the pour whose arrival picture has faded, then goes to the finale or asks for
// input to be refreshed. The pointer is only compared with the transforms of the two pictures.
// Skip posts this step without data, so no run is closed here and the solved bit leads straight to
// Finale.
void cScene56::OnArrivalFaded(const void* data)
{
    for (int element : {kFire, kWater}) {
        // The test below also asks for data that is not null, since a picture without a transform
        // could otherwise match a step posted without data.
        const iGUIComponent* arriving = Part(element == kFire ? kFireArriving : kWaterArriving);
        if (data && arriving && data == arriving->GetTransformIfMade())
            PuzzleLifecycle().Done(m_pourRuns[element]);
    }
    if (GetBit(kBitSolved))
        Finale();
    else
        PostStep(kRefreshInput);
}

// Clears the basin and shows the spear. The hot spot opens at 1.17 seconds, just before the
// spear's fade ends at 1.3; the smoke starts to go at 1.3 and takes 5.2, so it is gone after 6.5.
void cScene56::Finale()
{
    Fade(kBasinFire, -1.0f, 0.0f, 1.3f);
    Fade(kBasinWater, -1.0f, 0.0f, 1.3f);
    HideBottomSparkles();
    Fade(kBasinSpear, -1.0f, 1.0f, 1.3f);
    PostStep(kSpearReady, 1.17f);
    PostStep(kBasinSmokeOut, 1.3f);
}

// Serves both the finale and a return to a solved basin; once the spear has been found it does
// nothing, so the spot stays off.
void cScene56::EnableSpear()
{
    iGUIComponent* spot = Part(kSpear);
    if (!spot || IsItemFound(kSpear))
        return;
    spot->SetEnabled(true);
    const Vec2 p = pixelToWorld(kSpearPointX, kSpearPointY);
    PostSparkleAtComponent(spot, p.x, p.y, 0);
}

// Ends puzzle mode after a solve, a skip or a return to the solved board. It posts its own
// rectangle member over the same strip as m_ignoreRect, so the two events do not share storage.
void cScene56::PuzzleModeOff()
{
    PostEvent(EVT_SKIP_DISABLE);
    PostPuzzleOver(false);
    PostEvent(EVT_HUD_NORMAL_MODE);
    SetWorldRect(m_puzzleIgnoreRect, kBasinLeft, kBasinTop, kBasinRight, kBasinBottom);
    PostEvent(EVT_HUD_IGNORE_RECT_ADD, 0.0f, -1, &m_puzzleIgnoreRect);
}

void cScene56::TakeSpear(void* data, int param)
{
    // Only the spear's own hot spot flies to the bag.
    iGUIComponent* spot = Part(kSpear);
    // The order of the tests matters: HandOutOnce is asked last, so an event from another
    // component does not use up the one hand-out.
    if (!spot || data != spot || !PuzzleLifecycle().HandOutOnce(kSpear))
        return;
    PostEvent(EVT_COLLECT_ITEM, 0.0f, param, data);
    spot->SetEnabled(false);
    Fade(kBasinSpear, -1.0f, 0.0f, 0.1f);
    SetSceneMapMark(kParentScene, kParentMapInterest, false);
    PostBackTarget(kBackTarget);
}

// Marks the puzzle solved, locks the board and goes to the finale. The solved bit is set first so
// that the posted steps find it. The two done bits are left as they are, and EndPour reads them to
// tell whether a bowl is empty.
void cScene56::Skip()
{
    SetBit(kBitSolved);
    Enable(kBoard, kFireBowlSpot, false);
    Enable(kBoard, kWaterBowlSpot, false);
    m_inputAllowed = false;
    PostStep(kPuzzleModeOff);
    DeselectTile();
    SetTilesEnabled(kFire, false);
    SetTilesEnabled(kWater, false);
    PostStep(kArrivalFaded);
}

// Brings a pour cut by a skip to rest: sound and tracer stop, the cell liquids fade and the bowl
// stands up. If the channel's done bit is set, the bowl stays without liquid, smoke or glints; if
// not, they come back.
void cScene56::EndPour(int element)
{
    const bool fire = element == kFire;
    const bool done = GetBit(fire ? kBitFireDone : kBitWaterDone);
    cSoundEngine::Instance().StopSfx(fire ? kSoundFire : kSoundWater, 0.25f);
    (fire ? m_fire : m_water).stopped = 1;
    FadeLiquids(element, 0.5f);
    const int front = fire ? kFireBowlFront : kWaterBowlFront;
    const int back = fire ? kFireBowlBack : kWaterBowlBack;
    const int liquidBack = fire ? kFireLiquidBack : kWaterLiquidBack;
    const int liquidFront = fire ? kFireLiquidFront : kWaterLiquidFront;
    // A cut can fall in the middle of a fade, so these start from -1 where Pour names fixed start
    // values.
    for (int id : {front, back})
        Fade(id, -1.0f, 1.0f, 0.5f);
    // A channel done has emptied its bowl.
    for (int id : {liquidBack, liquidFront})
        Fade(id, -1.0f, done ? 0.0f : 1.0f, 0.5f);
    Fade(fire ? kFireBowlTipped : kWaterBowlTipped, -1.0f, 0.0f, 0.5f);
    Fade(fire ? kFirePouring : kWaterPouring, -1.0f, 0.0f, 0.5f);
    // Its fade no longer ends in a second finale: the skip's own follows.
    Fade(fire ? kFireArriving : kWaterArriving, -1.0f, 0.0f, 0.5f);
    if (fire)
        Fade(kBowlSmoke, -1.0f, done ? 0.0f : 0.3f, 0.5f);
    else if (!done)
        ShowBowlSparkles();
}

// --- Glints ---

void cScene56::HideBowlSparkles()
{
    for (int i = 0; i < kBowlSparkles; ++i)
        m_sparkles[static_cast<std::size_t>(i)].Schedule(0, 0.0f);
}

// Param 1 after 2 seconds starts a fade of 1 second, so the glints are back in full 3 seconds
// after the call.
void cScene56::ShowBowlSparkles()
{
    for (int i = 0; i < kBowlSparkles; ++i)
        m_sparkles[static_cast<std::size_t>(i)].Schedule(1, 2.0f);
}

void cScene56::ShowBottomSparkles()
{
    for (int i = kBowlSparkles; i < kSparkles; ++i)
        m_sparkles[static_cast<std::size_t>(i)].Schedule(1, 2.0f);
}

void cScene56::HideBottomSparkles()
{
    for (int i = kBowlSparkles; i < kSparkles; ++i)
        m_sparkles[static_cast<std::size_t>(i)].Schedule(0, 0.0f);
}

// Looks the component up by id on the board and passes the rest on. doneEvent lets a caller learn
// that the fade ended, as the arrival pictures do.
void cScene56::Fade(int id, float from, float to, float seconds, int doneEvent)
{
    FadeComponent(Part(id), from, to, seconds, doneEvent);
}
