/*
 * Runs a playable scene of one main view and four close-ups. Init loads the sounds and builds the
 * views. Start then sets the ambient movement going and puts back earlier progress from the bits
 * of the scene record. After that, clicks and timed effects arrive as private steps in OnStep,
 * which offers them to the ambient, wall and griffon handlers before its own switch. Steps can
 * switch on reveal flags that Update plays out frame by frame through crops. Only the record bits
 * and item states carry progress between visits; the flags, crops and component pointers belong to
 * one visit.
 */
#include "game/scenes/scene32/cScene32.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/sSwingRow.h"
#include "game/scenes/scene20/cScene20.h"

#include <cmath>
#include <numbers>
#include <string>

using S = cScene32;

namespace {

constexpr int kAmbience = 105088;
// Init loads both ends of this range too, each file under its own number, so the ticking (300) and
// the kick (302) must stay inside it.
constexpr int kFirstSound = 297;
constexpr int kLastSound = 305;
constexpr int kFootsteps = 0;
constexpr int kTicking = 300;
constexpr int kKickSound = 302;
// The back-area clicks that land on the snake are the snake's.
constexpr HudRect kSnakeRect = {-0.333f, -0.2263f, -0.1466f, -0.3947f};

// Rows sharing a point belong together: 304 and 305 have identical values and so move as one
// piece. Bush rows 411 to 415 must match the ids that RestoreBush stops and kRestore hides.
constexpr sSwingRow kSways[] = {
    {S::kLocation, 120, {0.6773f, -0.3872f}, 0.04f, -0.04f, 101},
    {S::kLocation, 124, {0.8878f, -0.4834f}, -0.03f, 0.08f, 102},
    {S::kLocation, 125, {-0.2158f, -0.303f}, 0.07f, -0.07f, 102},
    {S::kLocation, 126, {-0.8623f, -0.5225f}, 0.02f, -0.15f, 101},
    {S::kSunWall, 305, {-0.318f, -0.3375f}, -0.08f, 0.0f, 101},
    {S::kSunWall, 304, {-0.318f, -0.3375f}, -0.08f, 0.0f, 101},
    {S::kBush, 411, {0.2624f, 0.0624f}, -0.17f, 0.0f, 102},
    {S::kBush, 412, {0.0624f, 0.0444f}, 0.0f, -0.16f, 102},
    {S::kBush, 413, {0.0955f, 0.3075f}, 0.2f, 0.0f, 102},
    {S::kBush, 414, {0.0188f, 0.2473f}, 0.0f, 0.2f, 102},
    {S::kBush, 415, {-0.1421f, 0.1225f}, 0.1f, -0.07f, 102},
    {S::kPendulumWall, 207, {-0.2729f, -0.342f}, 0.01f, -0.03f, 101},
    {S::kPendulumWall, 211, {-0.3887f, 0.5104f}, 0.04f, -0.02f, 101},
    {S::kPendulumWall, 212, {-0.3887f, 0.5104f}, -0.02f, 0.04f, 101},
};

// Sideways and vertical strength are in pixels before scaling, the period is in the units of the
// scene clock, and the phase is a fraction of a full turn, so 0.25 would start at the peak of the
// sine.
struct sWobble {
    int id;
    int dx;
    int dy;
    float period;
    float phase;
};

// Rocks 306 to 309 have a positive dx and 310 to 314 a negative one, so at equal phase the two
// sets drift in opposite directions sideways.
constexpr sWobble kWobbles[] = {
    {306, 14, 44, 3.0f, 0.1f},   {307, 28, 50, 5.0f, 0.4f},   {308, 22, 70, 2.0f, 0.65f},
    {309, 10, 64, 4.0f, 0.9f},   {310, -16, 54, 5.0f, 0.1f},  {311, -24, 80, 6.0f, 0.4f},
    {312, -34, 74, 7.0f, 0.65f}, {313, -20, 54, 5.0f, 0.9f},  {314, -18, 90, 8.0f, 0.1f},
};

constexpr float kForever = 100000.0f;

// Takes null, so the result of a Component lookup can be passed straight in and the caller tests a
// single pointer.
cAnimatedWindowUV2* AnimationOf(iGUIComponent* c)
{
    return c ? c->AsAnimatedWindowUV2() : nullptr;
}

// Asks only for a transform that already exists, so a component that was never animated does not
// get one just to be stopped.
void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

// A fade of zero length: a restored window gets its final alpha without a visible transition.
void SetAlphaNow(iGUIComponent* c, float alpha)
{
    FadeComponent(c, -1.0f, alpha, 0.0f);
}

// What the cut bush, the pulled lever and the things taken leave on later visits; Start
// applies it once the lever is restored. The lever shows the figurine that its taking hides
// again. The griffon and its star stay code: the griffon's arrival, run at once by Start, sets
// its bit before its spot may open.
constexpr sRestore kRestore[] = {
    {S::kBitBushCut, S::kBush, 7, -1, 0},
    {S::kBitBushCut, S::kBush, 410, 0},
    {S::kBitBushCut, S::kBush, 409, 0},
    {S::kBitBushCut, S::kBush, 408, 0},
    {S::kBitBushCut, S::kBush, 411, 0},
    {S::kBitBushCut, S::kBush, 412, 0},
    {S::kBitBushCut, S::kBush, 413, 0},
    {S::kBitBushCut, S::kBush, 414, 0},
    {S::kBitBushCut, S::kBush, 415, 0},
    {S::kBitLensTaken, S::kLocation, 4, -1, 0},
    {S::kBitLensTaken, S::kLocation, 119, 0},
    {S::kBitLeverPulled, S::kPendulumWall, 204, 0},
    {S::kBitLeverPulled, S::kPendulumWall, 9, -1, 0},
    {S::kBitLeverPulled, S::kLocation, 106, 1},
    {S::kBitLeverPulled, S::kLocation, 127, 1},
    {S::kBitFigurineTaken, S::kLocation, 3, -1, 0},
    {S::kBitFigurineTaken, S::kLocation, 127, 0},
};

// A snake taken before is in the bag or used up, no longer on the ground to take.
constexpr sPickUp kPickUps[] = {
    {cScene32::kMetalSnake, cScene32::kLocation, cScene32::kMetalSnake, -1, true},
};

} // namespace

cScene32::cScene32() : cHandBuiltScene(32, L"data/scene32/")
{
    SetFootstepSurface(kFootsteps);
    OwnEventTimer(&m_cameraTimer);
    // A kick still queued when the visit ends is dropped, so it cannot sound after the scene has
    // gone.
    CancelOnRelease(kKickSoundEvent);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    // RestoreGriffon and RestoreStar post the addresses of these records, so the array must stay
    // in place while such an event is pending.
    for (cSparkleInfo& s : m_sparkles)
        s = {1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};
    // A reveal flag left on would have Update go on looking for windows of a visit that is over.
    for (bool* running : {&m_rockMaskSinking, &m_brokenGlowRevealing, &m_sunLightRevealing, &m_pendulumLightRevealing,
                          &m_janeLineRunning})
        ResetOnRelease(*running);
    ResetOnRelease(m_cameraFrom);
    ResetOnRelease(m_cameraTo);
    ResetOnRelease(m_builders);
    // The sparkle records point into the groups that go with the visit.
    for (cSparkleInfo& s : m_sparkles) {
        ResetOnRelease(s.target);
        ResetOnRelease(s.sparkleWindow);
    }
    // The crops go before their groups.
    for (std::unique_ptr<cUVScroller>* crop :
         {&m_rockMaskCrop, &m_pendulumLightCrop, &m_pendulumLight2Crop, &m_sunLightCrop, &m_brokenGlowCrop})
        ResetOnRelease(*crop);
    // Loaded only while the arrival was to come; unloading an id never loaded does nothing.
    UnloadSoundOnRelease(kMelody);
    UnloadSoundOnRelease(kVoiceLine);
    SetHintRows();
}

cScene32::~cScene32() = default;

// The main view's group and builder come first because the build calls after them rely on them.
// The other views are built here as well, so Start can restore close-ups the player has not opened
// yet.
void cScene32::Init()
{
    for (int id = kFirstSound; id <= kLastSound; ++id)
        LoadSoundPath((L"data/Scene32/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    AddSceneGroup(kLocation);
    GetTextures().Load(L"data/Common/dust_particle.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // Clears pointers from an earlier visit before new builders are stored.
    m_builders = {};
    m_builders[kLocation] = MakeBuilder(kLocation, 100, kCameraLayer);

    BuildLocation();
    if (!GetBit(kBitGriffonArrived))
        LoadSoundPath(L"data/Scene32/melody30.ogg", kMelody, false, 1);
    BuildLocationHotspots();
    BuildPendulumWall();
    BuildSunWall();
    BuildBush();
    BuildGriffon();
    BuildDialogueAnchor();

    // The star hint needs two things: the griffon's close-up already solved (bit 1) and the
    // griffon flown from scene 20. With the bit set but no flight recorded, the second test still
    // turns it off.
    m_starHintEnabled = true;
    if (!GetBit(kBitGriffonOpened)) {
        LoadSceneSound(L"audio_jane.ogg", kVoiceLine);
        m_starHintEnabled = false;
    }
    if (!cScene20::HasGriffonFlown())
        m_starHintEnabled = false;
}

// Order matters here: loops and swings start first, the restore helpers then stop or replace some
// of them, and the rows are applied after that. The griffon comes late because its arrival may
// begin at once.
void cScene32::Start()
{
    PlaySceneSoundSet(kAmbience);
    ShowSceneGroup(kLocation);
    PostBackTarget(GetPrivateEvent(kBackClick));
    PostNormalMode();
    PostSceneStateChanged();
    // Cleared before the two clock steps are posted below, so whatever those steps set is not
    // wiped again.
    m_sunClockDone = false;
    m_pendulumClockDone = false;
    if (!IsItemFound(kMetalSnake)) {
        // The event carries only the address, so the rectangle has to outlive this call; a local
        // would be gone by the time the HUD reads it. The static is initialised once, hence the
        // fresh assignment on each visit.
        static HudRect snakeRect = kSnakeRect;
        snakeRect = kSnakeRect;
        cEventQueue::Instance().Post(EVT_HUD_IGNORE_RECT_ADD, &snakeRect, -1, 0.0f);
    }
    PostStep(kLeftRockUp);
    StartSways();
    PostStep(kSunLightUp);
    PostStep(kSunLight2Down);
    PostStep(kSunRay, 0.0f, 416);
    for (const auto& [id, to] : {std::pair{403, 0.4f}, std::pair{401, 0.2f}, std::pair{402, 0.2f}})
        FadeComponent(Component(kBush, id), 1.0f, to, kForever, -1, 101);
    PostStep(kPendulumLightDown);
    // No camera leg is moving when a visit starts. This has to come before RestoreGriffon, which
    // may post the arrival.
    m_cameraFrom = nullptr;
    m_cameraTo = nullptr;

    // The two clocks are decided independently: with bit 3 set and bit 6 clear, the sun clock's
    // finished step runs while the left rock still gets its ordinary movement.
    if (GetBit(kBitSunClockDone))
        PostStep(kSunClockDone, 0.0f, 1);
    else
        PostStep(kRightRockDown, 0.0f, -1);
    if (GetBit(kBitBushCut))
        RestoreBush();
    if (GetBit(kBitLensTaken))
        RestoreLens();
    PostStep(GetBit(kBitPendulumHung) ? kPendulumHung : kLeftRockDown, 0.0f, -1);
    if (GetBit(kBitLeverPulled))
        RestoreLever();
    // The steps run at once above touch nothing the rows set.
    RestoreFromRecord();
    // The mask's crop is dropped rather than rebuilt with the others: Update makes it when the
    // sinking begins, and only then is the resting height recorded.
    m_rockMaskSinking = false;
    m_rockMaskCrop.reset();
    m_pendulumLightRevealing = false;
    m_sunLightRevealing = false;
    m_brokenGlowRevealing = false;
    MakeCrops();
    RestoreGriffon();
    if (GetBit(kBitGriffonOpened))
        RestoreStar();
    // Must follow RestoreGriffon, which enables this same hotspot once the griffon has arrived;
    // with the star taken there is no reason left to open the close-up.
    if (GetBit(kBitStarTaken))
        Enable(kLocation, 5, false);
    m_janeLineRunning = false;
}

// The table holds only views and ids; the lookup passed here turns them into the components of the
// current visit.
void cScene32::StartSways()
{
    StartSwings(kSways, [this](int view, int id) { return Component(view, id); });
}

void cScene32::RestoreBush()
{
    // Rows cannot post the lens's step nor stop the branches' swings.
    PostStep(kLensTakeable);
    // These swings were started by StartSways, so this has to run after it. The rows only hide the
    // branches.
    for (int id = 411; id <= 415; ++id)
        StopTweens(Component(kBush, id));
}

void cScene32::RestoreLens()
{
    // Rows cannot stop the glitter's emitter.
    if (iGUIComponent* glitter = Component(kLocation, 2800)) {
        // Only the Stop needs a real emitter; the alpha goes to 0 for whatever component carries
        // this id.
        if (cEmitter* e = glitter->AsEmitter())
            e->Stop();
        glitter->SetAlpha(0.0f);
    }
}

void cScene32::RestoreLever()
{
    // Rows cannot fade, loop the clock's animations nor post steps.
    SetAlphaNow(Component(kLocation, 123), 1.0f);
    // 0.8 is also the alpha Update gives these two lights during the live reveal, so a later visit
    // looks the same as the moment the lever was pulled.
    SetAlphaNow(Component(kPendulumWall, 206), 0.8f);
    SetAlphaNow(Component(kPendulumWall, 203), 0.8f);
    // Without this test a figurine already in the bag would be offered again.
    if (!IsItemFound(kSaturnFigurine))
        PostStep(kFigurineTakeable);
    for (int id : {201, 208})
        if (cAnimatedWindowUV2* a = AnimationOf(Component(kPendulumWall, id)))
            a->SetLoop(true);
    PostStep(kPendulumSwingA);
}

// Three cases: not arrived and not fed leaves the scene alone; fed but not arrived plays the
// arrival now; already arrived skips it and shows the griffon idling with its hotspot open.
void cScene32::RestoreGriffon()
{
    if (!GetBit(kBitGriffonArrived)) {
        if (cScene20::WasGriffonFed())
            PostStep(kGriffonArrival);
        return;
    }
    Enable(kLocation, 5, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleGriffonZoom), -1, 0.0f);
    if (cAnimatedWindowUV2* idle = AnimationOf(Component(kLocation, 112))) {
        idle->SetVisible(true);
        // AddFrame appends, so the old sequence is emptied first; the idle loop is then the ten
        // frames 2 to 11.
        idle->ClearFrames();
        for (int frame = 2; frame <= 11; ++frame)
            idle->AddFrame(frame, 1);
        idle->SetLoop(true);
        idle->Play();
    }
}

void cScene32::RestoreStar()
{
    iGUIComponent* star = Component(kGriffon, 505);
    if (star) {
        // Enlarges the current size, so a width of 0.07 becomes 0.1. It is not repeatable: a
        // second call on the same window would take it to about 0.143.
        star->SetSize(*star->GetSize() * (1.0f / 0.7f));
        if (cGUITransform* t = TransformOf(star))
            t->Rotate(1.0f, 0.0f, 0.0f, -1, 0, 0.0f);
        // Adds a pixel offset, converted to world units, to a world position. Setting the centre
        // after the resize makes the final place independent of how the window grew.
        star->SetCentre(pixelSizeToWorld(0, -25) + Vec2{0.1557f, -0.1205f});
    }
    Enable(kGriffon, kCrystalStar, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleStar), -1, 0.0f);
    PostStep(kStarOrder);
}

// A window that was not found leaves its crop empty, which is why Update tests each crop before
// using it. The sinking mask is left out because its crop is made on demand.
void cScene32::MakeCrops()
{
    auto crop = [this](int k, int id) {
        iGUIComponent* w = Component(k, id);
        return w ? std::make_unique<cUVScroller>(w) : nullptr;
    };
    m_pendulumLightCrop = crop(kPendulumWall, 206);
    m_pendulumLight2Crop = crop(kPendulumWall, 203);
    m_sunLightCrop = crop(kSunWall, 303);
    m_brokenGlowCrop = crop(kLocation, 121);
}

// With all windows present this gives 4 after Start, and 5 once the rock mask has begun to sink.
int cScene32::GetCropCount() const
{
    int n = 0;
    for (const auto* c : {&m_brokenGlowCrop, &m_sunLightCrop, &m_pendulumLightCrop, &m_pendulumLight2Crop, &m_rockMaskCrop})
        n += *c ? 1 : 0;
    return n;
}

void cScene32::Update()
{
    UpdateCameraPath();
    cGUIManager* gui = cGUIManager::Instance();
    // The rocks move only while their close-up is active; the drift is added per call, so calls
    // made out of sight would shift them too.
    if (gui && gui->IsGroupActive(GetGroupId(kSunWall)))
        WobbleSunWallRocks(SceneClock());

    // The timer advances after the test, so the last pass runs past 1.2 and f ends slightly above
    // 1: from 1.19, a frame of 0.03 gives about 1.02. That way the full width is reached even when
    // no frame lands on the end. The flag stays on, and the elapsed time is what ends the work.
    if (m_brokenGlowRevealing && m_brokenGlowTimer.GetElapsed() <= 1.2f) {
        m_brokenGlowTimer.Update();
        const float f = m_brokenGlowTimer.GetElapsed() / 1.2f;
        if (m_brokenGlowCrop)
            m_brokenGlowCrop->ShowLeftPart(pixelSizeToWorld(425, 0).x * f);
        // Raised only after the crop is set, so the window never shows whole for a frame before
        // its reveal.
        if (iGUIComponent* w = Component(kLocation, 121); w && w->GetAlpha() < 1.0f)
            w->SetAlpha(1.0f);
    }
    if (m_pendulumLightRevealing && m_pendulumLightTimer.GetElapsed() <= 1.5f) {
        m_pendulumLightTimer.Update();
        const float f = m_pendulumLightTimer.GetElapsed() / 1.5f;
        // The absolute value keeps the height positive whatever the sign of world y. Halfway, at
        // 0.75, it equals 252.5 pixels.
        const float d = std::fabs(pixelSizeToWorld(0, 505).y) * f;
        if (m_pendulumLightCrop)
            m_pendulumLightCrop->ShowBottomPart(d);
        // The second light lies higher up and joins in when the first has climbed 50 pixels. At f
        // = 0.12 the first shows 60.6 pixels and this one 10.6; beyond 77 pixels it is left as it
        // is.
        if (d < std::fabs(pixelSizeToWorld(0, 77).y) && m_pendulumLight2Crop)
            m_pendulumLight2Crop->ShowBottomPart(d - std::fabs(pixelSizeToWorld(0, 50).y));
        for (int id : {206, 203})
            if (iGUIComponent* w = Component(kPendulumWall, id); w && w->GetAlpha() < 0.8f)
                w->SetAlpha(0.8f);
    }
    if (m_sunLightRevealing && m_sunLightTimer.GetElapsed() <= 1.5f) {
        m_sunLightTimer.Update();
        const float f = m_sunLightTimer.GetElapsed() / 1.5f;
        if (m_sunLightCrop)
            m_sunLightCrop->ShowBottomPart(std::fabs(pixelSizeToWorld(0, 431).y) * f);
        if (iGUIComponent* w = Component(kSunWall, 303); w && w->GetAlpha() < 0.7f)
            w->SetAlpha(0.7f);
    }
    if (m_rockMaskSinking) {
        iGUIComponent* mask = Component(kPendulumWall, 204);
        if (mask && !m_rockMaskCrop) {
            m_rockMaskCrop = std::make_unique<cUVScroller>(mask);
            // The resting height, taken on the first frame of the sinking, is the base for the
            // cut. If the mask had already moved, the cut would be too small from then on.
            m_rockMaskTop = mask->GetPosition()->y;
        }
        // Cuts off as much as the mask has dropped: from 0.30 down to 0.25 removes 0.05, so its
        // lower edge seems to stay put while the rock sinks behind it.
        if (mask && m_rockMaskCrop)
            m_rockMaskCrop->CropBottom(m_rockMaskTop - mask->GetPosition()->y);
    }
}

void cScene32::WobbleSunWallRocks(float t)
{
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    for (const sWobble& w : kWobbles) {
        iGUIComponent* rock = Component(kSunWall, w.id);
        if (!rock)
            continue;
        // Rock 306 at t = 0.45: 0.45 / 3 + 0.1 is a quarter turn, so the sine is 1 and this call
        // moves it 0.014 pixels across and 0.044 vertically.
        const float s = std::sin(kTurn * t / w.period + kTurn * w.phase);
        const Vec2 size = pixelSizeToWorld(w.dx, w.dy);
        // Added to the current centre, with no stored rest position. Evenly spaced calls over a
        // whole period cancel out, which keeps the rock near its place.
        rock->SetCentre(rock->GetCentre() + Vec2{s * size.x / 1000.0f, s * size.y / 1000.0f});
    }
}

void cScene32::OnStep(int k, void* data, int param)
{
    // Each handler returns true for a step it owns, which ends the search; a step handled there
    // never reaches the switch below.
    if (OnAmbientStep(k, param) || OnWallStep(k, data, param) || OnGriffonStep(k, data, param))
        return;
    switch (k) {
    case kBackClick:
        GoToScene(31);
        break;
    case kOpenPendulumWall: {
        OpenView(kPendulumWall, 1);
        cSoundEngine& sound = cSoundEngine::Instance();
        // Ticking that already plays is only turned up, so it does not start over. Otherwise it
        // starts only if the lever has been pulled; before that the clock is silent.
        if (sound.IsSfxPlaying(kTicking)) {
            sound.SetSfxSoundVolume(kTicking, 1.0f);
        } else if (GetBit(kBitLeverPulled)) {
            sound.StopSfx(kTicking, 0.0f);
            sound.PlaySfx(kTicking, 1.0f, 0.0f, 0.0f, 0, true);
        }
        break;
    }
    case kOpenSunWall:
        OpenView(kSunWall, 0);
        break;
    case kOpenBush:
        OpenView(kBush, 2);
        break;
    case kOpenGriffon:
        OpenView(kGriffon, 3);
        // Uses the same bit as Init, which loads the voice line only while the bit is clear, so
        // the line is never asked for without its sound.
        if (!GetBit(kBitGriffonOpened))
            PostStep(kJaneLine, 0.4f);
        break;
    case kSnakeClick: {
        iGUIComponent* snake = data ? static_cast<iGUIComponent*>(data) : Component(kLocation, kMetalSnake);
        // A late or repeated press gives nothing.
        if (!PuzzleLifecycle().HandOutOnce(kMetalSnake)) {
            if (snake)
                snake->SetEnabled(false);
            break;
        }
        CollectItem(snake, param);
        // Gives the ground under the snake back to the back-click area, from which Start had
        // excluded it.
        cEventQueue::Instance().Post(EVT_HUD_IGNORE_RECTS_CLEAR, nullptr, -1, 0.0f);
        break;
    }
    case kFigurePress:
        PostCollectibleFound(data ? static_cast<iGUIComponent*>(data) : Component(kLocation, 128), nullptr, 13);
        break;
    default:
        break;
    }
}

// The map interest is not the view number: the sun wall is view 2 with interest 0, the bush view 3
// with interest 2.
void cScene32::OpenView(int k, int mapInterest)
{
    SetMapInterest(mapInterest);
    OpenCloseUp(k);
}

void cScene32::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_ZOOM_CLOSE:
        OnCloseUpClosed();
        break;
    case EVT_DIALOG_ENDED:
        // The kit's intro has faded the arrival melody out already.
        if (m_janeLineRunning)
            PostStep(kJaneLineEnded);
        break;
    case kKickSoundEvent:
        RestartSound(kKickSound);
        break;
    default:
        break;
    }
}

// Called once from the constructor; the conditions read the record and the items when they are
// asked, so the rows need no update as the player progresses.
void cScene32::SetHintRows()
{
    // Found but not yet used: a spent item no longer brings up a hint for the place it was meant
    // for.
    const auto inBag = [this](int item) { return IsItemFound(item) && !IsItemUsed(item); };
    const auto sunPending = [this] { return !GetBit(kBitSunClockDone) && IsItemFound(kSunClockPiece); };
    const auto shardPending = [=, this] { return GetBit(kBitSunClockDone) && inBag(kGlassShard); };
    const auto lensPending = [this] { return GetBit(kBitBushCut) && !IsItemFound(kLens); };
    const auto leverPending = [this] { return GetBit(kBitPendulumHung) && !GetBit(kBitLeverPulled); };
    const auto figurinePending = [this] { return GetBit(kBitLeverPulled) && !IsItemFound(kSaturnFigurine); };
    const auto starPending = [this] { return !IsItemFound(kCrystalStar); };
    // The rows outlive this function, so their conditions copy the helper lambdas; capturing them
    // by reference would leave the rows pointing at locals that are gone.
    SetHints({
        {kLocation, [this] { return !IsItemFound(kMetalSnake); }, sHintReply::World(-0.2278f, -0.2924f)},
        {kLocation, sunPending, sHintReply::Keep(0.094f, -0.0985f)},
        {kLocation, [=] { return shardPending() || lensPending(); }, sHintReply::Keep(0.7059f, -0.2533f)},
        {kLocation, [=, this] { return inBag(kClockPendulum) || (GetBit(kBitPendulumHung) && !IsItemFound(kSaturnFigurine)); },
         sHintReply::Keep(-0.3706f, -0.0594f)},
        {kLocation, [=, this] { return starPending() && GetBit(kBitGriffonArrived); }, sHintReply::Keep(0.7089f, 0.1722f)},
        // Only the first of the groups that takes input is asked.
        {kLocation, nullptr, sHintReply::None()},
        {kPendulumWall, [=] { return inBag(kClockPendulum); }, sHintReply::World(-0.0474f, 0.2774f)},
        {kPendulumWall, leverPending, sHintReply::World(-0.0459f, 0.1782f)},
        {kPendulumWall, figurinePending, sHintReply::World(-0.0068f, -0.1962f)},
        {kPendulumWall, nullptr, sHintReply::None()},
        {kSunWall, sunPending, sHintReply::World(0.0804f, 0.0293f)},
        {kSunWall, nullptr, sHintReply::None()},
        {kBush, shardPending, sHintReply::World(0.0338f, 0.0654f)},
        {kBush, lensPending, sHintReply::World(0.1541f, 0.0985f)},
        {kBush, nullptr, sHintReply::None()},
        {kGriffon, [=, this] { return starPending() && m_starHintEnabled; }, sHintReply::World(0.1541f, -0.1571f)},
    });
}
