/*
 * Builds an emitter whose particles follow one curve, and switches it through the base class's
 * start and stop events. The constructor creates and configures the emitter in the given GUI
 * group; Begin and Halt work on that same emitter and do nothing if it could not be made.
 */
#include "game/scenes/scene57/cScene57.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "game/scenekit/sRenderStates.h"

namespace {

constexpr int kLayer = 3;
constexpr int kPathEasing = 13;
constexpr Vec2 kLifetime{4.0f, 5.0f};
constexpr Vec2 kStartSize{0.1f, 0.1f};
constexpr Vec2 kEndSize{0.3f, 0.3f};
constexpr Vec2 kFades{0.25f, 0.75f};
constexpr int kMaxParticles = 1024;
constexpr float kStartedAlpha = 0.25f;
constexpr int kLinear = 2;

} // namespace

cScene57::Sparkles::Sparkles(int group, int emitterId, int rate, float minLifetime, const Vec2 (&curve)[4],
                             cTexture* texture, const int (&from)[3], const int (&to)[3])
    : m_texture(texture), m_curve{curve[0], curve[1], curve[2], curve[3]}, m_minLifetime(minLifetime),
      m_group(group), m_emitterId(emitterId)
{
    cGUIManager* gui = cGUIManager::Instance();
    m_emitter = gui ? gui->AddEmitterB(group) : nullptr;
    if (!m_emitter)
        return;
    // Pairs the two ends of one colour channel: from {255, 200, 0} and to {255, 255, 100} give
    // (200, 255) for channel 1.
    const auto range = [&](int channel) {
        return Vec2{static_cast<float>(from[channel]), static_cast<float>(to[channel])};
    };
    m_emitter->Init(kLayer, emitterId, texture, kPathEasing, kLifetime, kStartSize, kEndSize, kFades, 0.0f, rate, 0,
                    0, range(0), range(1), range(2), kMaxParticles);
    // Clamped and additive.
    ApplyRenderStates(*m_emitter, kRenderAddedClamped);
}

void cScene57::Sparkles::Begin()
{
    if (!m_emitter)
        return;
    // Set before Start, so the emitter already has its alpha and path when it begins.
    m_emitter->AddAlphaMultiplier(kStartedAlpha, 0);
    m_emitter->AddCurve(m_curve[0], m_curve[1], m_curve[2], m_curve[3]);
    m_emitter->Start();
    m_emitter->SetFilter(kLinear);
}

void cScene57::Sparkles::Halt()
{
    if (m_emitter)
        m_emitter->Stop();
}
