/*
 * Runs a swap puzzle in which pieces taken from the board fill one meter per colour, while misses
 * drain a shared energy bar. Start builds the board and meters, and from there nearly everything
 * travels as posted events: OnSharedEvent offers each one to HandleMeterEvent and passes on to the
 * board what that leaves. A filled meter flashes, sends a trail to the crown and fades, and when
 * every meter is full the win is posted. Energy reaching zero leads to the game over instead. Two
 * scene bits, all full and solved, keep the win from running twice.
 */
#include "game/scenes/scene98/cScene98.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sRenderStates.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/mathUtils.h"
#include "game/state/xmlUtils.h"
#include "game/uikit/SoundSetPresets.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kGuid = cScene98::kGuid;

// The row index is the colour number carried by the events. Start hands a and b to the meter's
// Init, and MakeMeterTrail reads the rest, so a row must be moved as a whole and never reordered
// on its own.
struct sMeterRow {
    int a;
    int b;
    int trail;
    const char* colour;
    int curve[4][2];
};
// By colour: the meter's windows, its trail emitter and colour, and the trail's curve (scene
// pixels) from the meter up to the crown.
constexpr sMeterRow kMeterRows[cScene98::kColours] = {
    {130, 209, 17000, "#c72511", {{336, 401}, {391, 265}, {504, 205}, {612, 144}}},
    {151, 212, 13000, "#2aaa0b", {{1071, 396}, {986, 209}, {772, 180}, {635, 110}}},
    {137, 210, 16000, "#f0ce63", {{209, 395}, {328, 219}, {529, 142}, {637, 125}}},
    {144, 211, 14000, "#e66c0d", {{936, 402}, {902, 278}, {760, 221}, {641, 127}}},
    {123, 208, 12000, "#053782", {{212, 522}, {275, 399}, {632, 335}, {633, 156}}},
    {158, 213, 15000, "#9a1996", {{1070, 520}, {855, 406}, {704, 357}, {637, 166}}},
};
// Each colour has to appear exactly once: Start both initialises a meter and starts its wobble
// from this list, so a colour left out would get neither.
constexpr int kMeterInitOrder[cScene98::kColours] = {4, 0, 2, 3, 1, 5};

// Hidden on a visit after the win.
constexpr int kHiddenWhenSolved[] = {105, 109, 104};
// Given layer 1 while the idle action runs.
constexpr int kIdleParts[] = {2029, 2031, 2032, 2033, 2034};

// Size at full energy; SetEnergy shortens the width in proportion and leaves the height alone.
constexpr int kEnergyWidthPx = 256;
constexpr int kEnergyHeightPx = 32;
constexpr int kEnergyX = 506;
constexpr int kEnergyY = 325;
constexpr int kShortfallWidthPx = 210;
constexpr int kShortfallHeightPx = 8;

// Fully opaque, spawned as far right as 2000 pixels.
constexpr sSnowfallSet kParticleRows[3] = {
    {40, 0.1f, 0.25f, 5.0f, 10.0f, 1.0f, 0.3f, kSnowflakeTexture, 128, 2000},
    {90, 0.01f, 0.02f, 10.0f, 20.0f, 1.0f, 0.25f, kDustTexture, -128, 2000},
    {150, 0.003f, 0.005f, 20.0f, 40.0f, 1.0f, 0.25f, kDustTexture, -128, 2000},
};

int GotoParent()
{
    return SceneNumberToTravelEvent(cScene98::kParentScene);
}

// Accepts null so that callers can pass the result of a part lookup directly.
void FadeTo(iGUIComponent* c, float from, float to, float seconds, int easing)
{
    if (c)
        c->GetTransform()->Fade(from, to, seconds, -1, easing, 0.0f, false);
}

// Visible and transparent are separate here: the meter flashes and the win glow are shown at alpha
// 0, so that a later fade only has to raise the alpha.
void ShowAt(iGUIComponent* c, float alpha)
{
    if (!c)
        return;
    c->SetAlpha(alpha);
    c->SetVisible(true);
}

} // namespace

cScene98::cScene98() : cDataDrivenScene(kScene, kGuid, kParentScene, "data/CE/Scene98/"), m_board(*this)
{
    sSceneSoundSet set;
    std::fill(std::begin(set.tracks), std::end(set.tracks), kSoundMusic);
    set.ambience = 105136;
    set.paramsKey = kSingleThemeSetParams;
    SetSoundSet(set);
    SetStateScene(kParentScene);
    OwnParticleSets(m_snow);
    // The board empties itself before the group goes, once leaving has landed its swap.
    EndOnRelease(m_board, &Board::Free, eVisitEnd::kWithVisit);
    CancelRangeOnRelease(16000, 16029);
    CancelRangeOnRelease(kPieceClick, kSparkleEnd);
    DefinePuzzle();
    // The board has nothing to point at: the search starts from scene 91.
    SetHints({{sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene98::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetSceneBit(kBitSolved); });
    // Empty slots and pieces without a main window are left out, so the list can be shorter than
    // kCells.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int slot = 0; slot < Board::kCells; ++slot)
            if (const Piece* p = m_board.PieceOfSlot(slot); p && p->main)
                out.push_back(p->main);
    });
    // The meters fill as the pieces go, and the win follows the full set by seconds of flashes
    // and trails: the set as it stands is judged. The board and the meters restart on every visit.
    puzzle.SetJudgement([this] { return FullMeterCount() == kColours; }, [this] {
        SetSceneBit(kBitAllFull, true);
        SetSceneBit(kBitSolved, true);
        SetParentInterest(false);
    });
    m_board.DefineRuns(puzzle);
    // Five meters full and the sixth three pieces short, on a board of no runs but the one the
    // swap of two neighbours makes in that colour.
    puzzle.SetSolvingMove(nullptr, [this] {
        // Works over several calls. The first ones only post removals and return false; the board
        // is arranged and clicked once those have been handled.
        constexpr int kColour = 3;
        if (m_board.IsLocked())
            return false;
        // The removals are posted colour by colour, so the meter after kColour being full shows
        // that kColour's own share has been handled too.
        if (!GetMeter(kColour + 1).IsFull()) {
            for (int colour = 0; colour < kColours; ++colour) {
                const int pieces = static_cast<int>(std::ceil(1.0f / kGainPerPiece)) - (colour == kColour ? 3 : 0);
                for (int n = 0; n < pieces; ++n)
                    PostEvent(kPieceRemoved, 0.0f, colour);
            }
            return false;
        }
        // Neighbours in a row differ by 1 and neighbours in a column by 2, modulo 6, so no two
        // touching pieces match and the board holds no run.
        for (int col = 0; col < Board::kCols; ++col)
            for (int row = 0; row < Board::kRows; ++row)
                if (Piece* p = m_board.PieceAt(col, row))
                    p->SetColour((col + 2 * row) % kColours);
        // Cell (5,5) already has colour (5 + 10) % 6 = 3. With (6,6) and (7,6) set to 3 as well,
        // swapping (5,5) with (5,6), which holds 17 % 6 = 5, lines up three of colour 3 in row 6.
        for (const auto& [col, row] : {std::pair{6, 6}, std::pair{7, 6}})
            if (Piece* p = m_board.PieceAt(col, row))
                p->SetColour(kColour);
        Piece* a = m_board.PieceAt(5, 5);
        Piece* b = m_board.PieceAt(5, 6);
        // The second piece is tested before the first is clicked, so a refusal there does not
        // leave the first one clicked alone.
        if (!a || !b || a->colour != kColour || !cPuzzleLifecycle::TakesPress(b->main) ||
            !cPuzzleLifecycle::PostClick(a->main))
            return false;
        cPuzzleLifecycle::PostClick(b->main);
        return true;
    });
}

cScene98::~cScene98() = default;

// --- Cartridge ---

void cScene98::Init()
{
    LoadSceneSound(kSoundMusic, "melody11.ogg");
    cDataDrivenScene::Init();
    InitFloatingParticles(kFirstParticle);
    // Loads by counting, so the ids from kSoundSelect to kSoundWon must stay consecutive; a sound
    // outside that span needs a load of its own, as kSoundRun has below.
    for (int id = kSoundSelect; id <= kSoundWon; ++id)
        LoadSceneSound(id);
    LoadSceneSound(kSoundRun, "620a.ogg");
}

// Start reorders the windows from kFirstParticle upwards, so the id passed in here has to be that
// same one.
void cScene98::InitFloatingParticles(int firstWindowId)
{
    GetTextures().Load(kSnowflakeTexture, plat::PixelFormat::A8R8G8B8, nullptr);
    m_snow.SetSpawnTarget(kGuid, firstWindowId, 1, -135.0f);
    m_snow.InitSnowfall(kParticleRows);
}

void cScene98::Start()
{
    // Read before the base class starts and used for the whole method, so every branch below
    // agrees on whether this visit is a replay of a finished puzzle.
    const bool solved = GetSceneBit(kBitSolved);
    // A full set whose win was cut short by leaving must be able to win again.
    if (!solved)
        SetSceneBit(kBitAllFull, false);
    cDataDrivenScene::Start();

    m_board.Build();
    for (int colour : kMeterInitOrder) {
        Meter& meter = GetMeter(colour);
        meter.Init(*this, kMeterRows[colour].a, kMeterRows[colour].b);
        // The meter's address travels as the event's data; Wobble then reposts the event for
        // itself, so one post per meter keeps it moving for the visit.
        PostEvent(kWobble, 0.0f, -1, &meter);
    }
    m_energy = 1.0f;
    SetEnergy(1.0f);
    SetShortfallBar(1.0f);

    if (!solved) {
        m_board.NewBoard();
        EnterPuzzleMode(L"help0", true);
        AddHudIgnoreRect(0, 0, 1280, 2048);
    } else {
        // After the win the screen is only for looking at: no reset button, no board input, and no
        // new board is dealt.
        EnterPuzzleMode(L"help0", false);
        m_board.SetInputEnabled(false);
        for (int id : kHiddenWhenSolved)
            Show(kGuid, id, false);
        PostPuzzleOver(true);
    }
    Actions::ActionList::Instance().AutoStart();
    SetParentInterest(!solved);

    for (int set = 0; set < 3; ++set) {
        cFloatingParticleArray& particles = m_snow.Set(set);
        particles.SpawnAll();
        for (int i = 0; i < particles.GetCount(); ++i)
            if (cVFXFloatingParticle* p = particles.GetParticle(i))
                p->Launch(false);
    }
    cGUIManager* gui = cGUIManager::Instance();
    // Ids without a window are skipped, so the range may be larger than the number of particles
    // actually made.
    if (cGUIMenu* group = gui ? gui->FindGroup(kGuid) : nullptr)
        for (int id = kFirstParticle; id < kFirstParticle + kParticleCount; ++id)
            if (group->HasComponent(id))
                group->ReorderComponent(id, kParticlesBefore, false);

    iGUIComponent* crown = Part(kCrown);
    // Has to be taken before the crown is shrunk below or by ResizeCrown, because every later size
    // is a share of this one. Without a crown it stays zero.
    m_crownSize = crown ? *crown->GetSize() : Vec2{};
    // Asked after AutoStart on purpose of order: an earlier test would miss an idle action that
    // AutoStart itself sets going.
    if (IsActionRunning(kActionIdle)) {
        for (int id : kIdleParts)
            if (iGUIComponent* c = Part(id))
                c->SetLayer(1);
        if (crown)
            crown->SetSizeKeepCentre({0.0f, 0.0f});
        if (cGUIMenu* group = gui ? gui->FindGroup(kGuid) : nullptr)
            group->MoveComponentToFront(kWinGlow);
    }
}

void cScene98::Update()
{
    cDataDrivenScene::Update();
    SwayWindows(m_snow, SceneClock());
    cGUIManager* gui = cGUIManager::Instance();
    // Hover follows the pointer only while this scene's group is the active one; the particles
    // above sway regardless.
    if (gui && gui->FindGroup(kGuid) && gui->IsGroupActive(kGuid))
        m_board.UpdateHover();
}

// --- Screen ---

void cScene98::EnterPuzzleMode(const wchar_t* key, bool showReset)
{
    PostPuzzleMode(key, showReset, GotoParent());
}

// Crops the bar instead of squeezing it: the texture's right edge and the width shrink together.
// At 0.5 the bar is 128 pixels wide and shows the left half of its texture. The position is set
// after the size, so the bar returns to the same scene point at every value.
void cScene98::SetEnergy(float value)
{
    m_energy = Clamp(value, 0.0f, 1.0f);
    iGUIComponent* bar = Part(kEnergyBar);
    if (!bar)
        return;
    ApplyRenderStates(*bar, kRenderLaidOverClamped);
    bar->SetCornerUV(2, {m_energy, 1.0f});
    bar->SetCornerUV(3, {m_energy, 0.0f});
    bar->SetSize(pixelSizeToWorldF(m_energy * kEnergyWidthPx, static_cast<float>(kEnergyHeightPx)));
    bar->SetPosition(ToScenePoint(kEnergyX, kEnergyY));
}

void cScene98::SetShortfallBar(float value)
{
    if (iGUIComponent* bar = Part(kShortfallBar))
        bar->SetSize(pixelSizeToWorldF(Clamp(value, 0.0f, 1.0f) * kShortfallWidthPx,
                                       static_cast<float>(kShortfallHeightPx)));
}

// Each particle colour channel ranges from the meter's colour to the second colour. For "#c72511"
// and white that is red 199 to 255, green 37 to 255 and blue 17 to 255. The emitter is only
// prepared here; the event handlers start and stop it. Returns null when no emitter could be
// added.
cEmitterB* cScene98::CreateMeterTrail(int emitterId, const Vec2 (&curve)[4], const char* colour, const char* white)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitterB* e = gui ? gui->AddEmitterB(kGuid) : nullptr;
    if (!e)
        return nullptr;
    const sColorRGB from = ParseColor(colour, 1.0f, 1.0f, 1.0f);
    const sColorRGB to = ParseColor(white, 1.0f, 1.0f, 1.0f);
    e->Init(0, emitterId, SharedSceneTexture(GetTextures(), kDustTexture), 13, {0.5f, 1.5f}, {0.1f, 0.5f},
            {0.5f, 0.1f}, {0.25f, 0.75f}, 0.0f, 100, 0, 0, {from.r * 255.0f, to.r * 255.0f},
            {from.g * 255.0f, to.g * 255.0f}, {from.b * 255.0f, to.b * 255.0f}, 1024);
    e->AddCurve(curve[0], curve[1], curve[2], curve[3]);
    ApplyRenderStates(*e, kRenderAddedClamped);
    e->SetFilter(2);
    e->SetVisible(true);
    e->SetAlpha(1.0f);
    e->AddAlphaMultiplier(0.25f, 0);
    return e;
}

cEmitterB* cScene98::MakeMeterTrail(int colour)
{
    if (colour < 0 || colour >= kColours)
        return nullptr;
    const sMeterRow& row = kMeterRows[colour];
    Vec2 curve[4];
    for (int i = 0; i < 4; ++i)
        curve[i] = ToScenePoint(row.curve[i][0], row.curve[i][1]);
    return CreateMeterTrail(row.trail, curve, row.colour, "#ffffff");
}

// One minus the mean level: three meters at 1 and three at 0 give 0.5. The clamp matters right
// after a reset, when levels lie below zero and the plain result would exceed 1.
float cScene98::AverageShortfall() const
{
    float sum = 0.0f;
    for (const Meter& m : m_meters)
        sum += m.level;
    return Clamp(1.0f - sum / kColours, 0.0f, 1.0f);
}

int cScene98::FullMeterCount() const
{
    return static_cast<int>(std::count_if(m_meters.begin(), m_meters.end(), [](const Meter& m) { return m.IsFull(); }));
}

void cScene98::SetParentInterest(bool on)
{
    SetSceneMapMark(kParentScene, kParentMapInterest, on);
}

// Turns the colour in an event's param into a meter; a number out of range gives null, and the
// handlers then do nothing.
cScene98::Meter* cScene98::MeterOf(int colour)
{
    return colour >= 0 && colour < kColours ? &GetMeter(colour) : nullptr;
}

// Compares addresses only and never reads through the pointer, so null or foreign event data
// simply gives null.
cScene98::Meter* cScene98::OwnedMeter(void* data)
{
    for (Meter& m : m_meters)
        if (&m == data)
            return &m;
    return nullptr;
}

// The target is the share of full meters times the stored size, so three of six give half of it.
// It animates from the crown's present size, which lets a second call take over midway.
void cScene98::ResizeCrown(float seconds)
{
    iGUIComponent* crown = Part(kCrown);
    if (!crown)
        return;
    const float share = static_cast<float>(FullMeterCount()) / kColours;
    crown->GetTransform()->SizeTo(*crown->GetSize(), m_crownSize * share, seconds, -1, 103, 0.0f);
}

// --- Events ---

void cScene98::OnStep(int k, void*, int)
{
    if (k == kBackStep)
        PostEvent(GotoParent());
}

void cScene98::OnBack()
{
    PostStep(kBackStep, 0.5f);
}

// The meters get the first look, and an event they claim never reaches the board.
void cScene98::OnSharedEvent(int eventId, void* data, int param)
{
    if (HandleMeterEvent(eventId, data, param))
        return;
    m_board.HandleEvent(eventId, data, param);
}

// A full meter passes through kMeterFull, kMeterTrail after 0.55 seconds, kMeterFadeOut after 1
// more, then kAllFullCheck and kWon after another, about 2.55 seconds in all. Claimed events
// return true even if their param names no meter.
bool cScene98::HandleMeterEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kPieceRemoved:
        OnPieceRemoved(param);
        return true;
    case kMeterGain:
        if (Meter* m = MeterOf(param)) {
            m->UpdateFill();
            FadeTo(m->Flash(), 0.0f, 1.0f, 0.5f, 106);
            // Not handled in this switch, so it goes on to the board once the half-second flash
            // has ended.
            PostEvent(kMeterFlashDone, 0.55f, param);
        }
        return true;
    case kMeterFull:
        if (Meter* m = MeterOf(param)) {
            if (m->Fill())
                m->Fill()->SetSize(m->fullSize);
            PostEvent(kFullFlash, 0.55f, param);
            PostEvent(kMeterTrail, 0.55f, param);
        }
        return true;
    // Reposts itself every 0.55 seconds, so the meter flashes until kMeterFadeOut cancels the
    // pending event.
    case kFullFlash:
        if (Meter* m = MeterOf(param)) {
            FadeTo(m->Flash(), 0.0f, 1.0f, 0.5f, 106);
            PostEvent(kFullFlash, 0.55f, param);
        }
        return true;
    case kMeterTrail:
        // The fade-out is posted only when the colour has a trail, and the check for the win is
        // posted only by the fade-out.
        if (cEmitterB* trail = m_board.Trail(param)) {
            trail->Start();
            PostEvent(kMeterFadeOut, 1.0f, param);
            ResizeCrown(0.5f);
        }
        return true;
    case kMeterFadeOut:
        if (Meter* m = MeterOf(param)) {
            if (cEmitterB* trail = m_board.Trail(param))
                trail->Stop();
            // Matched by colour too, so other full meters go on flashing.
            cEventQueue::Instance().CancelPendingMatching(kFullFlash, nullptr, param);
            for (int k : {0, 7, 4})
                FadeTo(m->Part(k), 1.0f, 0.0f, 0.5f, 100);
            FadeTo(m->Fill(), 1.0f, 0.0f, 0.25f, 100);
            PostEvent(kAllFullCheck);
        }
        return true;
    // Every meter's fade-out posts this check, and several may arrive with the set already full.
    // The bit lets just the first of them post the win.
    case kAllFullCheck:
        if (FullMeterCount() == kColours && !GetSceneBit(kBitAllFull)) {
            SetSceneBit(kBitAllFull, true);
            PostEvent(kWon, 1.0f);
        }
        return true;
    case kWobble:
        Wobble(data);
        return true;
    case kGainTrail:
        if (param >= 0 && param < kColours) {
            // The sounds are indexed by colour, so the ids from kSoundRemovedFirst up must follow
            // the colour order.
            cSoundEngine::Instance().PlaySfx(kSoundRemovedFirst + param, 1.0f, 0.0f, 0.0f, 0, false);
            if (cEmitterB* trail = m_board.Trail(param))
                trail->Start();
            PostEvent(kGainTrailEnd, 0.25f, param);
            PlayAction(kActionGain, true);
        }
        return true;
    case kGainTrailEnd:
        if (cEmitterB* trail = m_board.Trail(param))
            trail->Stop();
        // The bar is brought up to date only when the trail ends, a quarter of a second after the
        // piece was counted.
        SetShortfallBar(AverageShortfall());
        return true;
    case kMiss:
        OnMiss(param);
        return true;
    case kUnlock:
        m_board.SetInputEnabled(true);
        return true;
    case kNoRun:
        PostEvent(kMiss);
        return true;
    case kEnergyLoss:
        OnEnergyLoss(param);
        return true;
    case kGameOver:
        OnGameOver();
        return true;
    case kRestart:
        OnRestart();
        return true;
    case kMetersReset:
        OnMetersReset();
        return true;
    case kInputBack:
        LockInput(false);
        m_board.SetInputEnabled(true);
        return true;
    // Unlike kInputBack this leaves the board disabled, which OnEnd relies on.
    case kInputOn:
        LockInput(false);
        return true;
    case kWon:
        OnWon();
        return true;
    case kEnd:
        OnEnd();
        return true;
    // Joins the ordinary win path, where OnWon fills the meters that are still short.
    case EVT_PUZZLE_SKIPPED:
        PostEvent(kWon);
        return true;
    case EVT_PUZZLE_RESET:
        OnReset();
        return true;
    default:
        return false;
    }
}

// A trial run of the current swap on a copy of the levels, so no meter changes. It has to keep the
// same rule as LandSwap, one gain per piece and none for a full meter, or the forecast and the
// landing would disagree.
bool cScene98::SwapFillsEveryMeter()
{
    std::vector<int> colours;
    m_board.SwapTakes(colours, false);
    std::array<float, kColours> levels{};
    for (int c = 0; c < kColours; ++c)
        levels[static_cast<std::size_t>(c)] = GetMeter(c).level;
    for (int colour : colours)
        if (colour >= 0 && colour < kColours && levels[static_cast<std::size_t>(colour)] < 1.0f)
            levels[static_cast<std::size_t>(colour)] += kGainPerPiece;
    return std::all_of(levels.begin(), levels.end(), [](float level) { return level >= 1.0f; });
}

// Credits the swap's pieces to the levels directly. No events are posted, so there is no energy,
// flash, trail or sound as there is in OnPieceRemoved.
void cScene98::LandSwap()
{
    std::vector<int> colours;
    m_board.SwapTakes(colours, true);
    for (int colour : colours)
        if (Meter* m = MeterOf(colour); m && !m->IsFull())
            m->Add(kGainPerPiece);
}

// A full meter turns further pieces away, and they bring no energy either. Since the full test at
// the top comes before the gain, kMeterFull is posted only by the piece that fills the meter.
void cScene98::OnPieceRemoved(int colour)
{
    Meter* m = MeterOf(colour);
    if (!m || m->IsFull())
        return;
    m->Add(kGainPerPiece);
    SetEnergy(m_energy + kEnergyPerPiece);
    PostEvent(kGainTrail, 0.0f, colour);
    PostEvent(kMeterGain, 0.0f, colour);
    if (m->IsFull())
        PostEvent(kMeterFull, 0.0f, colour);
}

void cScene98::Wobble(void* data)
{
    Meter* m = OwnedMeter(data);
    if (!m)
        return;
    const float d = m->IsFull() ? RandomRange(0.1f, 0.15f) : RandomRange(0.25f, 0.5f);
    if (iGUIComponent* pivot = m->Part(3)) {
        const Vec2 centre = pivot->GetCentre();
        for (int k : {2, 1})
            if (iGUIComponent* c = m->Part(k))
                c->GetTransform()->ScaleAboutPoint(centre, {1.0f, 1.0f}, {0.5f, 1.0f}, d, -1, 125, 0.0f);
    }
    PostEvent(kWobble, d + 0.05f, -1, m);
}

void cScene98::PlayPenaltyAnimation()
{
    PlayAction(kActionPenaltyFirst + RandomBelow(4));
}

// A negative param is an ordinary miss: while the counter is above zero it just counts down, and
// at zero the penalty plays and the counter is reloaded. With kMissReload at n, n misses pass
// without a penalty before the next one. Each still costs energy. Any other param brings the
// penalty at once and leaves the counter at 0, so the next ordinary miss is penalised too.
void cScene98::OnMiss(int param)
{
    if (param < 0) {
        if (m_board.MissCounter() > 0) {
            m_board.SetMissCounter(m_board.MissCounter() - 1);
        } else {
            cSoundEngine::Instance().PlaySfx(kSoundPenalty, 1.0f, 0.0f, 0.0f, 0, false);
            m_board.SetInputEnabled(false);
            PlayAction(kActionPenalty);
            PlayPenaltyAnimation();
            m_board.SetMissCounter(kMissReload);
        }
        PostEvent(kEnergyLoss);
        return;
    }
    cSoundEngine::Instance().PlaySfx(kSoundPenalty, 1.0f, 0.0f, 0.0f, 0, false);
    m_board.SetInputEnabled(false);
    m_board.SetMissCounter(0);
    PlayAction(kActionPenalty, true);
    PlayPenaltyAnimation();
    // Only the sign of the param counts in OnEnergyLoss; 4 selects the threefold loss.
    PostEvent(kEnergyLoss, 0.0f, 4);
}

// A negative param costs 1/11 of the bar, any other 3/11. From a full bar three large losses leave
// 2/11, and a fourth is clamped to 0. That clamp in SetEnergy is what makes the exact comparison
// with zero work.
void cScene98::OnEnergyLoss(int param)
{
    FadeTo(Part(kEnergyBar), 1.0f, 0.0f, 0.25f, 125);
    SetEnergy(m_energy - (param < 0 ? 1.0f : 3.0f) / 11.0f);
    if (m_energy == 0.0f)
        PostEvent(kGameOver);
}

void cScene98::OnGameOver()
{
    LockInput(true);
    m_board.SetInputEnabled(false);
    cSoundEngine::Instance().PlaySfx(kSoundPenalty, 1.0f, 0.0f, 0.0f, 0, false);
    PlayAction(kActionPenalty, true);
    m_board.SetMissCounter(0);
    // A miss may have started one of the four penalty animations just before; another is picked
    // only if none is still running.
    bool running = false;
    for (int id = kActionPenaltyFirst; id < kActionPenaltyFirst + 4; ++id)
        running = running || IsActionRunning(id);
    if (!running)
        PlayPenaltyAnimation();
    PlayAction(kActionGameOver);
}

// The meters are reset by a posted event and so a little later than the energy, the crown and the
// board, which change at once.
void cScene98::OnRestart()
{
    m_energy = 1.0f;
    SetEnergy(1.0f);
    SetShortfallBar(1.0f);
    PostEvent(kMetersReset);
    if (iGUIComponent* crown = Part(kCrown))
        crown->SetSizeKeepCentre({0.0f, 0.0f});
    m_board.NewBoard();
}

// Undoes what kMeterFadeOut hid, hence the same parts 0, 7 and 4. The level starts one gain below
// zero, so the first piece only brings it to 0. The flash is made visible but transparent, ready
// for the next fade.
void cScene98::OnMetersReset()
{
    for (Meter& m : m_meters) {
        m.level = -kGainPerPiece;
        m.previous = 0.0f;
        for (int k : {0, 7, 4})
            ShowAt(m.Part(k), 1.0f);
        ShowAt(m.Flash(), 0.0f);
        if (iGUIComponent* fill = m.Fill()) {
            fill->SetSize({0.0f, m.fullSize.y});
            ShowAt(fill, 1.0f);
        }
    }
}

// Brings everything to its final state whatever the meters held, so a skip and a played win end
// alike. The solved bit is set here and not in OnEnd, so leaving during the two seconds between
// them keeps the win.
void cScene98::OnWon()
{
    // A skip in the second between the full set and its win step wins once.
    if (GetSceneBit(kBitSolved))
        return;
    cSoundEngine::Instance().PlaySfx(kSoundWon, 1.0f, 0.0f, 0.0f, 0, false);
    SetSceneBit(kBitSolved, true);
    PostPuzzleOver(true);
    LockInput(true);
    m_board.SetInputEnabled(false);
    m_board.Deselect();
    SetEnergy(1.0f);
    SetShortfallBar(0.0f);
    if (iGUIComponent* crown = Part(kCrown))
        crown->SetSizeKeepCentre(m_crownSize);
    for (int colour = 0; colour < kColours; ++colour) {
        Meter& m = GetMeter(colour);
        // Keeps the level from before the jump to 1, so it must be stored before level is
        // overwritten and UpdateFill is called.
        m.previous = m.level;
        m.level = 1.0f;
        m.UpdateFill();
        if (cEmitterB* trail = m_board.Trail(colour))
            trail->Start();
    }
    PlayAction(kActionGain);
    PostEvent(kEnd, 2.0f);
}

void cScene98::OnEnd()
{
    SetParentInterest(false);
    SetSceneBit(kBitSolved, true);
    m_board.SetInputEnabled(false);
    PostPuzzleOver(true);
    if (iGUIComponent* glow = Part(kWinGlow)) {
        ShowAt(glow, 0.0f);
        FadeTo(glow, 0.0f, 1.0f, 1.0f, 0);
    }
    // The input lock from OnWon is lifted just ahead of the step back at 1 second, so it is not
    // carried into the parent scene.
    PostEvent(kInputOn, 0.99f);
    PostStep(kBackStep, 1.0f);
}

// Deals a new board but leaves the meters as they are. If the board is locked after that, the
// reset costs nothing; otherwise param 0 takes the heavy branch of OnMiss, and one more energy
// loss is posted on top.
void cScene98::OnReset()
{
    m_board.NewBoard();
    if (m_board.IsLocked())
        return;
    PostEvent(kMiss, 0.0f, 0);
    PostEvent(kEnergyLoss);
}
