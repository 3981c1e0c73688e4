/*
 * Builds one emitter that throws its particles from a polygon around a fixed screen point, and
 * switches it through the base class's start and stop events. All setup happens in the
 * constructor, so Begin and Halt only start and stop it. Both do nothing when no emitter could be
 * made.
 */
#include "game/scenes/scene57/cScene57.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sRenderStates.h"

namespace {

constexpr int kLayer = 3;
constexpr int kAreaWidth = 269;
constexpr int kAreaHeight = 232;
constexpr int kCentreX = 643;
constexpr int kCentreY = 409;
constexpr Vec2 kLifetime{4.0f, 4.2f};
constexpr Vec2 kStartSize{0.5f, 0.5f};
constexpr Vec2 kEndSize{1.0f, 1.0f};
constexpr Vec2 kVelocityMin{-0.5f, -0.5f};
constexpr Vec2 kVelocityMax{0.5f, 0.5f};
constexpr Vec2 kFades{0.25f, 0.75f};
constexpr int kRate = 200;
constexpr Vec2 kWhite{255.0f, 255.0f};
constexpr int kMaxParticles = 2048;
constexpr int kLinear = 2;
constexpr float kAlpha = 0.45f;
// Where the burst is born, in world units.
constexpr Vec2 kSpawnPolygon[] = {{0.0098f, 0.0925f},   {-0.1f, 0.0444f},  {-0.1255f, -0.0925f},
                                  {0.0083f, -0.1797f},  {0.1135f, -0.103f}, {0.1406f, -0.0098f},
                                  {0.0158f, 0.088f}};

} // namespace

// Centre and area are given in pixels and converted here, while the spawn polygon is already in
// world units and is passed on as it stands.
cScene57::Sparkles2::Sparkles2(int group, cTexture* texture)
    : m_texture(texture), m_centre(ToScenePoint(kCentreX, kCentreY)),
      m_area(pixelSizeToWorld(kAreaWidth, kAreaHeight)), m_group(group)
{
    // Without a GUI manager or an emitter, m_emitter stays null and the rest of the setup is
    // skipped.
    cGUIManager* gui = cGUIManager::Instance();
    m_emitter = gui ? gui->AddEmitter(group) : nullptr;
    if (!m_emitter)
        return;
    m_emitter->Init(kLayer, kEmitterId, m_area, m_centre, texture, kLifetime, kStartSize, kEndSize, kVelocityMin,
                    kVelocityMax, kFades, 0.0f, kRate, 0, 0, kWhite, kWhite, kWhite, kMaxParticles);
    m_emitter->SetFilter(kLinear);
    // Clamped and additive.
    ApplyRenderStates(*m_emitter, kRenderAddedClamped);
    m_emitter->AddAlphaMultiplier(kAlpha, 0);
    // The points go in one by one in array order, so reordering the table would change the
    // outline.
    for (const Vec2& p : kSpawnPolygon)
        m_emitter->AddSpawnPolygonPoint(p);
}

void cScene57::Sparkles2::Begin()
{
    if (m_emitter)
        m_emitter->Start();
}

void cScene57::Sparkles2::Halt()
{
    if (m_emitter)
        m_emitter->Stop();
}
