/*
 * Makes the scene's coloured light trails and its snowfall. A trail is a curve emitter that
 * alternates between bursts and rests: Create sets it up, Enable or RestartIn switches it on, and
 * Update counts the seconds down and flips the state at zero. CreateTrail takes the curve and
 * colour from the tables here, while the snow is handed over as three rows of settings.
 */
#include "game/scenes/scene85/cScene85.h"

#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/framework/sceneCoords.h"
#include "game/state/mathUtils.h"
#include "game/state/xmlUtils.h"

namespace {

constexpr int kLayer = 3;
constexpr int kCurveEasing = 131;
constexpr Vec2 kLifetime{1.0f, 2.5f};
constexpr Vec2 kStartSize{0.1f, 0.1f};
constexpr Vec2 kEndSize{0.4f, 0.4f};
constexpr Vec2 kFades{0.25f, 0.75f};
constexpr int kRate = 20;
constexpr int kMaxParticles = 1024;
constexpr int kLinear = 2;
// The trail is drawn at a quarter of its alpha, not with fewer particles.
constexpr float kDrawnAlpha = 0.25f;

struct sTrailRow {
    int emitterId;
    const char* colour;
    int points[4][2];
};

// Scene pixels of the 1280-wide picture; the curve runs from the first point to the last.
constexpr sTrailRow kPhaseATrail = {1000101, "#F00", {{827, 200}, {776, 264}, {668, 317}, {545, 271}}};
// CreateTrail indexes this table and m_trails with the same unchecked k, so k must stay from 0 to
// kTrailCount - 1.
constexpr sTrailRow kShowTrails[cScene85::kTrailCount] = {
    {1010101, "#F00", {{747, 144}, {711, 209}, {671, 362}, {601, 394}}},
    {1020101, "#0F0", {{800, 243}, {703, 224}, {612, 273}, {606, 359}}},
    {1030101, "#00F", {{723, 347}, {686, 300}, {632, 328}, {587, 284}}},
    {1040101, "#FF0", {{449, 420}, {509, 415}, {522, 315}, {623, 275}}},
    {1050101, "#0FF", {{450, 211}, {515, 243}, {536, 290}, {627, 328}}},
    {1060101, "#F0F", {{506, 135}, {587, 192}, {596, 250}, {595, 320}}},
};

Vec3 Colour(const char* text)
{
    const sColorRGB c = ParseColor(text, 0.0f, 0.0f, 0.0f);
    return {c.r, c.g, c.b};
}

// Snowflakes, then two sizes of dust, fully opaque.
constexpr sSnowfallSet kSnowRows[3] = {
    {40, 0.1f, 0.25f, 15.0f, 38.0f, 1.0f, 0.3f, kSnowflakeTexture},
    {90, 0.01f, 0.02f, 40.0f, 80.0f, 1.0f, 0.25f, kDustTexture},
    {150, 0.003f, 0.005f, 60.0f, 140.0f, 1.0f, 0.25f, kDustTexture},
};

} // namespace

// --- LightTrail ---

void cScene85::LightTrail::Create(int emitterId, const Vec2 (&curve)[4], const Vec3& first, const Vec3& second)
{
    *this = LightTrail();
    cGUIManager* gui = cGUIManager::Instance();
    // The emitter may stay null. Enable then leaves the trail disabled, and Update returns false.
    m_emitter = gui ? gui->AddEmitterB(kGuid) : nullptr;
    if (!m_emitter)
        return;
    // Each colour channel is a pair of the first and second colour, scaled to 255: white with
    // "#F00" gives {255, 255}, {255, 0}, {255, 0}.
    m_emitter->Init(kLayer, emitterId, FindTexture(kDustTexture), kCurveEasing, kLifetime, kStartSize, kEndSize, kFades,
                    0.0f, kRate, 0, 0, {first.x * 255.0f, second.x * 255.0f}, {first.y * 255.0f, second.y * 255.0f},
                    {first.z * 255.0f, second.z * 255.0f}, kMaxParticles);
    m_emitter->AddCurve(curve[0], curve[1], curve[2], curve[3]);
    m_emitter->SetFilter(kLinear);
    m_emitter->SetVisible(true);
    m_emitter->SetAlpha(1.0f);
    m_emitter->AddAlphaMultiplier(kDrawnAlpha, 0);
    // A random first countdown keeps trails created together from switching in step.
    m_countdown = RandomRange(0.5f, 1.5f);
}

void cScene85::LightTrail::Enable()
{
    if (!m_emitter)
        return;
    m_enabled = true;
    // A resting trail is only marked as enabled; Update starts the emitter when the countdown
    // ends.
    if (!m_resting)
        m_emitter->Start();
}

void cScene85::LightTrail::Disable()
{
    m_enabled = false;
    if (m_emitter)
        m_emitter->Stop();
}

void cScene85::LightTrail::RestartIn(float seconds)
{
    // Both fields must be set before Enable: with m_resting true it does not start the emitter, so
    // the burst begins in Update once the given seconds have passed.
    m_countdown = seconds;
    m_resting = true;
    // Resting means stopped, also for a trail that was emitting.
    if (m_emitter)
        m_emitter->Stop();
    Enable();
}

// Returns true only on the call that begins a burst, not while it goes on or when it ends. Bursts
// and later rests both last 3 to 5 seconds.
bool cScene85::LightTrail::Update(float seconds)
{
    if (!m_enabled || !m_emitter)
        return false;
    m_emitter->Update();
    m_countdown -= seconds;
    if (m_countdown > 0.0f)
        return false;
    m_countdown = RandomRange(3.0f, 5.0f);
    m_resting = !m_resting;
    if (m_resting) {
        m_emitter->Stop();
        return false;
    }
    m_emitter->Start();
    return true;
}

// --- The scene's trails and snow ---

void cScene85::CreateTrail(int k, bool phaseA)
{
    // In phase A the row is fixed, but k still chooses which trail is filled.
    const sTrailRow& row = phaseA ? kPhaseATrail : kShowTrails[k];
    Vec2 curve[4];
    for (int i = 0; i < 4; ++i)
        curve[i] = ToScenePoint(row.points[i][0], row.points[i][1]);
    m_trails[k].Create(row.emitterId, curve, Colour("#FFF"), Colour(row.colour));
}

void cScene85::InitFloatingParticles(int firstWindowId)
{
    LoadSceneTexture("data/Common/snowflake_0.png");
    m_snow.SetSpawnTarget(kGuid, firstWindowId, kLayer, -90.0f);
    m_snow.InitSnowfall(kSnowRows);
}
