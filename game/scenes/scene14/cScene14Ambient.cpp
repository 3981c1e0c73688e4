/*
 * Turns a clock value into poses for the tree, plants, flowers and ivy, and runs the wave of light
 * as a chain of posted steps. The sway methods compute each pose from the time passed in and add
 * nothing up from frame to frame. The flowers read the tree's current rotation, so the tree has to
 * be swayed before them or they trail it. The glitter takes its brightness from the alphas that
 * the light fades are changing.
 */
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenes/scene14/cScene14.h"
#include "game/scenekit/sSwayRow.h"

#include <cmath>

// The garden's continuous motion, driven by Update from the scene clock, and the wave of light.

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

constexpr sSwayRow kSways[8] = {
    {cScene14::kGarden, 19, 863, 503, 5.0f, 0.0f, 0.1f},      {cScene14::kGarden, 18, 863, 503, 5.0f, -0.2f, 0.4f},
    {cScene14::kGarden, 36, 863, 503, 5.0f, 0.0f, 0.6f},      {cScene14::kTreeView, 1062, 826, 651, 5.0f, -0.2f, 0.1f},
    {cScene14::kGarden, 8, 306, 433, 3.0f, 0.1f, 0.25f},      {cScene14::kGarden, 30, 1150, 800, 2.5f, 0.0f, 0.1f},
    {cScene14::kGarden, 20, -200, 100, 2.5f, 0.7f, 0.15f},    {cScene14::kGarden, 43, -200, 100, 4.0f, 0.6f, 0.3f},
};

// Pivot and anchor are in pixels, period in seconds, phase in fractions of a cycle, bob in pixels
// and tilt in degrees.
struct sFlower {
    int k, id, treeId;
    float pivotX, pivotY, anchorX, anchorY, period, phase, bob, tilt;
};

constexpr sFlower kFlowers[7] = {
    {cScene14::kGarden, 31, 19, 863, 503, 572, 186, 1.7f, 0.0f, 0.4f, 0.5f},
    {cScene14::kGarden, 32, 19, 863, 503, 540, 10, 1.8f, 0.1f, 0.4f, 0.4f},
    {cScene14::kGarden, 33, 19, 863, 503, 769, -14, 2.2f, 0.2f, 0.4f, 0.2f},
    {cScene14::kGarden, 34, 19, 863, 503, 869, 149, 1.5f, 0.3f, 0.4f, 0.5f},
    {cScene14::kGarden, 35, 19, 863, 503, 884, 204, 2.9f, 0.5f, 0.4f, 0.5f},
    {cScene14::kTreeView, 1057, 1062, 826, 651, 250, 107, 0.9f, 0.0f, 0.05f, 0.01f},
    {cScene14::kTreeView, 1058, 1062, 826, 651, 313, 19, 1.8f, 0.1f, 0.2f, 0.4f},
};

} // namespace

void cScene14::FadeLightsIn(int index)
{
    if (index < 0 || index >= kLightCount)
        return;
    // The fade starts from the alpha the light has now, so it never jumps. A light that is not
    // found is skipped, yet the next step is still posted and the wave goes on.
    if (iGUIComponent* light = Component(kLights[index][0], kLights[index][1]))
        if (cGUITransform* t = light->GetTransform())
            t->Fade(light->GetAlpha(), 1.0f, 1.4f, -1, 113, 0.0f, false);
    // The lights start 0.6 s apart, so the fifth starts 2.4 s after the first and is full at 3.8
    // s. The wait of at least 2 s outlasts its 1.4 s fade.
    if (index < kLightCount - 1)
        PostStep(kLightsIn, 0.6f, index + 1);
    else
        PostStep(kLightsOut, randomFloat(2.0f, 5.0f), 0);
}

void cScene14::FadeLightsOut(int index)
{
    if (index < 0 || index >= kLightCount)
        return;
    if (iGUIComponent* light = Component(kLights[index][0], kLights[index][1]))
        if (cGUITransform* t = light->GetTransform())
            t->Fade(light->GetAlpha(), 0.0f, 1.4f, -1, 113, 0.0f, false);
    if (index < kLightCount - 1)
        PostStep(kLightsOut, 0.6f, index + 1);
    else
        PostStep(kLightsIn, randomFloat(1.0f, 3.0f), 0);
}

void cScene14::SwayComponents(float time)
{
    ::SwayComponents(kSways, time, [this](int view, int id) { return Component(view, id); });
}

void cScene14::SwayTreeFlowers(float time)
{
    for (const sFlower& f : kFlowers) {
        iGUIComponent* flower = Component(f.k, f.id);
        iGUIComponent* tree = Component(f.k, f.treeId);
        if (!flower || !tree)
            continue;
        const Vec2 p = pixelToWorldF(f.pivotX, f.pivotY);
        const Vec2 a = pixelToWorldF(f.anchorX, f.anchorY);
        const float r = std::hypot(a.x - p.x, a.y - p.y);
        if (r <= 0.0f)
            continue;
        // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. As
        // acos only covers half a turn, the next lines mirror the angle for anchors on the other
        // side of the pivot.
        float theta = std::acos(std::fmax(-1.0f, std::fmin(1.0f, (a.x - p.x) / r)));
        if (p.y > a.y)
            theta = kTwoPi - theta;
        theta += tree->GetRotation();
        Vec2 position{p.x + std::cos(theta) * r, p.y + std::sin(theta) * r};
        position.y += std::sin(kTwoPi * f.phase + kTwoPi * time / f.period) * pixelSizeToWorldF(0.0f, f.bob).y;
        flower->SetPosition(position);
        // The tilt runs at half the rate of the bob: a flower with a period of 1.7 s tilts over
        // 3.4 s.
        flower->SetRotation(degToRad(std::sin(kPi * time / f.period + kTwoPi * f.phase) * f.tilt));
    }
    if (iGUIComponent* glow = Component(kTreeView, 1059))
        glow->SetAlpha(0.4f + 0.2f * (0.5f + 0.5f * std::sin(kTwoPi * time / 0.9f)));
}

void cScene14::SwayIvy(float time)
{
    cMesh* mesh = m_ivy ? m_ivy->GetMesh() : nullptr;
    if (!mesh)
        return;
    const float a = kTwoPi * time;
    const float s1 = std::sin(a / 5.0f);
    const float s2 = std::sin(a / 3.7f);
    // The amplitude drifts between 0.00003 and 0.00006 as two waves of 5 s and 3.7 s combine.
    const float c = 0.00003f + 0.00003f * (0.5f + 0.5f * s1) * (0.5f + 0.5f * s2);
    // Rows 0 to 3 hold the ivy up and stay as captured.
    for (int row = 4; row < cMeshGrid32::kSize; ++row) {
        // Row 4 gets distance 0 and so does not move, which leaves no tear against the fixed rows;
        // the swing grows with each row after it.
        const float d = static_cast<float>(row - 4);
        const float dx = std::sin(kTwoPi * 0.045f * d + a / 2.0f) * d * c;
        for (int column = 0; column < cMeshGrid32::kSize; ++column) {
            const plat::Vec3& rest = m_ivy->GetVertex(row, column);
            mesh->SetVertex(row, column, rest.x + dx, rest.y, rest.z);
        }
    }
}

void cScene14::UpdateGlitterAlpha()
{
    float sum = 0.0f;
    for (const auto& light : kLights)
        if (iGUIComponent* c = Component(light[0], light[1]))
            sum += c->GetAlpha();
    for (int id : {47, 48})
        if (iGUIComponent* glitter = Component(kGarden, id))
            glitter->SetAlpha(0.7f * 0.25f * sum);
}
