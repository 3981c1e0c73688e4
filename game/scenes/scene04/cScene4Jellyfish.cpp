/*
 * Builds a jellyfish from its own window, a glow window and a sparkle emitter, then animates the
 * three together from one time value. Build has to run first: it sets the roaming polygon and the
 * parts that FaceDirection(t) moves. Glow and squeeze are plain functions of index and time with
 * the same period, which keeps them in step. Without a GUI manager the glow and the sparkles stay
 * null, so their uses are guarded.
 */
#include "game/scenes/scene04/cScene4Jellyfish.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/sceneUtils.h"

#include <cmath>
#include <iterator>

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Logical pixels of the two halves of the clearing and of the whole of it.
constexpr int kLeftArea[] = {-92, 661, 224, 618, 272, 470, 141, 380, 108, 234, -28, 163, -115, 258, -115, 258};
constexpr int kRightArea[] = {1149, 649, 990, 632, 833, 596, 831, 461, 925, 336, 909, 216, 1017, 133, 1135, 217};
constexpr int kWideArea[] = {3,   2,   -125, 142, -120, 643, 272,  663, 330,  464, 469,  453,
                             700, 418, 796,  566, 862,  648, 1146, 656, 1151, 201, 963, 16};

// World widths of a few logical pixels, taken once.
float PixelWidth(float pixels)
{
    return pixelSizeToWorldF(pixels, 0.0f).x;
}

} // namespace

void cScene4Jellyfish::Build(int groupId, int index, cTexture* body, cTexture* sparkle)
{
    // The index is kept as the user value; FaceDirection and BuildSparkles read it back to pick
    // the phase and the ids.
    Reset().SetGroup(groupId).SetId(kFirstWindow + index).SetUserValue(index).CreateWindow(body);
    // Indices 0 to 3 give scales of 0.7, 0.775, 0.85 and 0.925.
    SetScale(0.7f + 0.075f * static_cast<float>(index));
    // The points are appended, so an earlier polygon has to be emptied first.
    m_polygon.clear();
    if (index % 2 == 1)
        AppendPixelPointsToWorld(std::begin(kLeftArea), std::end(kLeftArea), m_polygon);
    else
        AppendPixelPointsToWorld(std::begin(kRightArea), std::end(kRightArea), m_polygon);
    PlaceRandomly()
        .SetTurnStep(18.0f)
        .SetTurnAngle(35.0f)
        .SetStepLength(100.0f)
        .SetMoveDuration(75.0f)
        .SetFixedOrientation(true)
        .SetPathPointCount(9)
        .SetDebugMarkers(false, 588);
    BuildSparkles(sparkle);

    cGUIManager* gui = cGUIManager::Instance();
    cWindow* glow = gui ? gui->AddWindow(groupId) : nullptr;
    if (glow) {
        glow->Init(0, kFirstGlow + index, body, screenOriginWorld(), textureWorldSize(body));
        glow->SetFilter(2);
        glow->SetBlendMode(false, true, false, false);
        glow->SetColourBytes(200, 200, 255);
    }
    m_glow = glow;
}

void cScene4Jellyfish::BuildSparkles(cTexture* sparkle)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* e = gui ? gui->AddEmitter(m_groupId) : nullptr;
    m_sparkles = e;
    if (!e)
        return;
    const int id = kFirstSparkles + m_userValue;
    e->Init(0, id, {PixelWidth(3.0f), PixelWidth(10.0f)}, {0.0f, 0.0f}, sparkle, {0.8f, 0.82f}, {0.0f, 0.0f},
            {0.06f, 0.07f}, {-0.001f, -0.01f}, {0.001f, -0.015f}, {0.5f, 0.2f}, 1.0f, 6, 1, 0, {0.0f, 0.0f},
            {0.0f, 127.5f}, {255.0f, 255.0f}, 512);
    e->SetWorldSpace(true);
    e->SetCentre({0.0f, 0.0f});
    e->Start();
    e->SetFilter(2);
    // Drawn behind the jellyfish it trails.
    if (cGUIMenu* group = gui->FindGroup(m_groupId))
        group->ReorderComponent(id, m_id, false);
}

void cScene4Jellyfish::SetWidePolygon()
{
    // Replaces the half given by Build; window, glow and sparkles are left as they are.
    m_polygon.clear();
    AppendPixelPointsToWorld(std::begin(kWideArea), std::end(kWideArea), m_polygon);
}

float cScene4Jellyfish::GlowAlpha(int index, float t)
{
    // The period grows with the index, from 3.3 s for 0 to 3.75 s for 3, so the jellyfish drift
    // out of step with one another.
    const float u = kTwoPi * t / (3.3f + 0.15f * static_cast<float>(index));
    // The cosine is mapped to 0..1, so alpha runs between 0.1 and 0.5 and peaks at t = 0.
    return 0.1f + 0.4f * (std::cos(u) + 1.0f) / 2.0f;
}

float cScene4Jellyfish::Squeeze(int index, float t)
{
    const float u = kTwoPi * t / (3.3f + 0.15f * static_cast<float>(index));
    // The sine is lifted so that the result stays between 0 and 0.44, with the peak a quarter
    // period in.
    return (0.04f * std::sin(u) + 0.04f) * 5.5f;
}

void cScene4Jellyfish::FaceDirection(float t)
{
    if (!m_window)
        return;
    const int i = m_userValue;
    const Vec2 centre = m_window->GetCentre();
    if (m_glow) {
        m_glow->SetAlpha(GlowAlpha(i, t));
        m_glow->SetCentre(centre);
    }
    // Narrower by w/8 on each side, longer by w/8 upwards and by w downwards.
    const float w = Squeeze(i, t);
    // At the largest squeeze, w = 0.44, u runs from 0.055 to 0.945 and v from -0.055 to 1.44.
    const Vec2 corners[4] = {{w / 8.0f, 1.0f + w}, {w / 8.0f, -w / 8.0f}, {1.0f - w / 8.0f, 1.0f + w},
                             {1.0f - w / 8.0f, -w / 8.0f}};
    for (int c = 0; c < 4; ++c) {
        m_window->SetCornerUV(c, corners[c]);
        if (m_glow)
            m_glow->SetCornerUV(c, corners[c]);
    }
    // Both offsets are converted on the first call and then shared by the jellyfish, so a later
    // change of pixel scale would not reach them.
    static const float right = PixelWidth(3.0f);
    static const float down = PixelWidth(18.0f);
    if (m_sparkles)
        m_sparkles->SetCentre({centre.x + right, centre.y - down});
    cVFXRoamingCreature::FaceDirection();
}
