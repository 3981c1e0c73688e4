// The fountain garden's idle life: rippling water and fog, drifting dust, the glitter
// emitters, swaying trees and plants, the light rays that take turns, and the rings that bob
// over the kings table once they have flown.
#include "game/scenes/scene09/cScene9.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwingRow.h"

namespace {

constexpr int kLocation = 0;
constexpr int kTable = 1;
constexpr int kPanelView = 2;

constexpr const wchar_t* kDustTexture = L"data/Common/dust_particle.png";
constexpr const wchar_t* kGlitterTexture = L"data/ui/tolv_ho_microparticle.png";
constexpr const wchar_t* kSparkTexture = L"data/ui/tolv_sparkle.png";

// One ripple per mesh, in the order of cScene9::kRippleMeshes.
struct sRipple {
    Vec2 centre;
    float frequency, speed, amplitude, distanceScale;
    int border;
};
constexpr sRipple kRipples[5] = {
    {{-0.4608f, -0.4293f}, 1000.0f, 6.7f, 0.12f, 10.0f, 1}, // water_circle_a
    {{0.4999f, -0.3781f}, 1000.0f, 6.7f, 0.12f, 10.0f, 1},  // water_circle_b
    {{0.0f, 0.0f}, 1000.0f, 6.55f, 0.1f, 10.0f, 1},         // water_circle_2
    {{0.1466f, -0.0068f}, 5000.0f, 6.85f, 0.55f, 10.0f, 1}, // fog
    {{0.0f, 0.0f}, 5000.0f, 11.0f, 0.3f, 10.0f, 1},         // fountain_water
};

// The dust records in the order they are spawned (C, B, A), so their windows take the ids
// 5250-5319, 5320-5369 and 5370-5374.
constexpr sDustLayer kDust[3] = {kStandardDust[2], kStandardDust[1], kStandardDust[0]};

// The glitter over the location (ids 0, 1) and over the kings table (4, 5): alike but for the
// rate and the polygon they are born in.
struct sGlitter {
    Vec2 centre, startSize, endSize, velocityMin, velocityMax, fades;
    float burstInterval;
    int burstCount, maxParticles;
};
const sGlitter kGlitter[2] = {
    {{-0.2879f, 0.1962f}, {0.01f, 0.01f}, {0.012f, 0.003f}, {0.01f, -0.002f}, {0.01f, -0.01f}, {0.2f, 0.8f}, 0.75f,
     5, 512},
    {Vec2{-0.2879f, 0.1962f} + pixelSizeToWorld(90, 0), {0.0096f, 0.0144f}, {0.0102f, 0.0153f}, {0.012f, -0.003f},
     {0.01f, -0.002f}, {0.25f, 0.25f}, 1.0f, 3, 768},
};
constexpr Vec2 kLocationPolygon[5] = {
    {-0.9645f, 0.5766f}, {-0.963f, 0.2548f}, {-0.4398f, -0.09547f}, {0.6548f, 0.333f}, {0.303f, 0.5751f}};
constexpr Vec2 kTablePolygon[4] = {{-0.4413f, 0.1932f}, {0.1571f, -0.05939f}, {0.2849f, 0.5285f}, {-0.4413f, 0.5255f}};

// Plants and trees rocking about a pivot for as long as the scene runs.
constexpr sSwingRow kSways[12] = {
    {kLocation, 114, {-0.7405f, -0.309f}, 0.05f, 0.0f, 102, 0.0f},      // tree_1
    {kLocation, 128, {1.0156f, -0.515f}, 0.01f, 0.0f, 102, 0.0f},       // tree_2
    {kLocation, 125, {-0.4172f, 0.4082f}, 0.05f, -0.04f, 101, 0.0f},    // lamp
    {kLocation, 3038, {-0.4172f, 0.4082f}, 0.05f, -0.04f, 101, 0.0f},   // lamp fire
    {kLocation, 129, {-0.339f, 0.3977f}, 0.06f, -0.02f, 102, 0.0f},     // plant_3
    {kLocation, 130, {-0.4714f, 0.4729f}, 0.07f, -0.02f, 102, 0.3f},    // plant_4
    {kTable, 217, {0.0504f, -0.2533f}, -0.03f, 0.02f, 102, 0.0f},       // branch
    {kTable, 203, {-0.3841f, 0.4909f}, 0.0f, -0.025f, 101, 0.0f},       // light ray 1
    {kTable, 218, {-0.3857f, 0.4939f}, 0.015f, 0.0f, 102, 0.0f},        // light ray 2
    {kTable, 219, {-0.3902f, 0.4924f}, 0.0f, 0.025f, 101, 0.0f},        // light ray 3
    {kTable, 201, {0.3766f, -0.2368f}, 0.038f, 0.0f, 101, 0.7f},        // tk_tree_1
    {kTable, 202, {-0.1601f, -0.2278f}, 0.025f, -0.025f, 101, 0.0f},    // tk_tree_2
};

void FadeFromHere(iGUIComponent* c, float to, float seconds)
{
    if (cGUITransform* t = TransformOf(c))
        t->Fade(c->GetAlpha(), to, seconds, -1, 113, 0.0f, false);
}

cTexture* SharedTexture(cTextureGroup& textures, const wchar_t* path)
{
    if (cTexture* texture = FindTexture(path))
        return texture;
    textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    return FindTexture(path);
}

} // namespace

cMesh* cScene9::AddRippleMesh(int slot, const wchar_t* file, float px, float py, int width, int height, int resolution)
{
    cMesh* mesh = m_location ? m_location->AddMesh(file, pixelToWorld(px, py), width, height, resolution) : nullptr;
    if (mesh) {
        const sRipple& r = kRipples[slot];
        m_ripples[slot] = &MakeForVisit<cMeshRipple>();
        m_ripples[slot]->Init(mesh, r.centre.x, r.centre.y, r.frequency, r.speed, r.amplitude, r.distanceScale,
                             r.border);
    }
    return mesh;
}

// --- Dust ---

void cScene9::PrepareDust()
{
    GetTextures().Load(kDustTexture, plat::PixelFormat::A8R8G8B8, nullptr);
    m_dust = &MakeDust(kLocation, kFirstDustWindow, 0, {}, kDust);
}

// --- Emitters ---

namespace {

void AddGlitter(cGUIManager* gui, int groupId, int id, int rate, const sGlitter& g, cTexture* texture,
                const Vec2* polygon, int points)
{
    cEmitter* e = gui ? gui->AddEmitter(groupId) : nullptr;
    if (!e)
        return;
    e->Init(0, id, {1.2f, 1.2f}, g.centre, texture, {1.0f, 2.0f}, g.startSize, g.endSize, g.velocityMin,
            g.velocityMax, g.fades, g.burstInterval, rate, g.burstCount, 0, {255.0f, 255.0f}, {255.0f, 255.0f},
            {255.0f, 255.0f}, g.maxParticles);
    e->SetFilter(2);
    for (int i = 0; i < points; ++i)
        e->AddSpawnPolygonPoint(polygon[i]);
    e->Start();
}

// View k's two glitter emitters, born at their rates in the polygon: the first shown whole, the
// second at half its alpha.
void AddGlitterPair(cScene9& scene, int k, const int (&ids)[2], const int (&rates)[2], const Vec2* polygon,
                    int points)
{
    cGUIManager* gui = cGUIManager::Instance();
    cTexture* texture = SharedTexture(scene.GetTextures(), kGlitterTexture);
    for (int i = 0; i < 2; ++i)
        AddGlitter(gui, scene.GetGroupId(k), ids[i], rates[i], kGlitter[i], texture, polygon, points);
    if (iGUIComponent* first = scene.FindComponent(k, ids[0]))
        first->SetAlpha(1.0f);
    if (iGUIComponent* second = scene.FindComponent(k, ids[1]))
        second->AddAlphaMultiplier(0.5f, 0);
}

} // namespace

void cScene9::AddLocationEmitters()
{
    AddGlitterPair(*this, kLocation, kLocationEmitters, {130, 25}, kLocationPolygon, 5);
}

void cScene9::AddTableEmitters()
{
    AddGlitterPair(*this, kTable, kTableEmitters, {30, 10}, kTablePolygon, 4);
}

// The golden sparks that run along the fitted pieces once the panel is solved.
void cScene9::AddPanelEmitters()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    cTexture* texture = SharedTexture(GetTextures(), kSparkTexture);
    const wchar_t* paths[2] = {L"golden_heart", L"golden_feather"};
    for (int i = 0; i < 2; ++i) {
        cEmitterP* e = gui->AddEmitterP(GetGroupId(kPanelView));
        if (!e)
            continue;
        e->Init(0, kPanelEmitters[i], texture, {1.0f, 2.0f}, {0.01f, 0.01f}, {0.02f, 0.02f}, {0.0f, 0.0f},
                {0.0f, 0.0f}, {0.2f, 0.8f}, 0.75f, 7, 0, 0, {255.0f, 255.0f}, {215.0f, 215.0f}, {0.0f, 0.0f}, 256);
        e->LoadPath(L"data/scene9/emitter.txt", paths[i], L"<end>");
        ApplyRenderStates(*e, kRenderLaidOverClamped);
        e->SetFilter(1);
        e->SetAlpha(1.0f);
    }
}

// --- Sways and light rays ---

void cScene9::StartSways()
{
    StartSwings(kSways, [this](int view, int id) { return FindComponent(view, id); });
}

// The four rays of the location take turns: the one of the param fades out while the next
// fades in.
void cScene9::OnRays(int param)
{
    int incoming = 136, next = 117;
    switch (param) {
    case 113: incoming = 120; next = 117; break;
    case 117: incoming = 136; next = 120; break;
    case 120: incoming = 113; next = 136; break;
    case 136: incoming = 117; next = 113; break;
    default: break;
    }
    FadeFromHere(FindComponent(kLocation, incoming), 1.0f, 5.0f);
    if (param == 113 || param == 117 || param == 120 || param == 136)
        FadeFromHere(FindComponent(kLocation, param), 0.0f, 7.5f);
    PostStep(kRays, 2.5f, next);
}

void cScene9::OnTableRays(int param)
{
    int incoming = 203, next = 218;
    if (param == 203) {
        incoming = 218;
        next = 219;
    } else if (param == 218) {
        incoming = 219;
        next = 203;
    }
    FadeFromHere(FindComponent(kTable, incoming), 0.7f, 2.25f);
    if (param == 203 || param == 218 || param == 219)
        FadeFromHere(FindComponent(kTable, param), 0.0f, 3.75f);
    PostStep(kTableRays, 1.5f, next);
}

// --- Ring bobbing ---

// One bob of a ring: down by d and back in T seconds; the tween's end runs the next bob, so
// the ring bobs until the scene is released.
void cScene9::OnBob(int k)
{
    int id = 211;
    float depth = 0.01f, period = 2.76f;
    if (k == kRedBob) {
        m_redBobbing = true;
        id = FindComponent(kTable, kRedFlightClip) ? kRedFlightClip : 212;
        depth = 0.0077f;
        period = 2.1f;
    } else if (k == kBlueBob) {
        m_blueBobbing = true;
        id = FindComponent(kTable, kBlueFlightClip) ? kBlueFlightClip : 213;
        depth = 0.012f;
        period = 3.3f;
    }
    iGUIComponent* ring = FindComponent(kTable, id);
    cGUITransform* t = TransformOf(ring);
    if (!t)
        return;
    Vec2 from = *ring->GetPosition();
    if (k == kGreenBob) {
        if (!m_greenRest)
            m_greenRest = from;
        from = *m_greenRest;
    }
    t->Move(from, {from.x, from.y - depth}, period, GetPrivateEvent(k), 125, false, 0.0f);
}

// A ring that has flown starts bobbing once its flight is over (at once on restore, param 1).
void cScene9::OnStartBobbing(int param)
{
    if (GetBit(kBitBronzePlaced) && !m_redBobbing) {
        m_redBobbing = true;
        PostStep(kRedBob, param == 1 ? 0.0f : VideoDuration(Player(kRedFlightClip)));
    }
    if (GetBit(kBitGoldenPlaced) && !m_blueBobbing) {
        m_blueBobbing = true;
        PostStep(kBlueBob, param == 1 ? 0.0f : VideoDuration(Player(kBlueFlightClip)));
    }
}
