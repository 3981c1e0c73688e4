/*
 * Draws a countdown by cutting and moving one textured window instead of swapping pictures. Draw
 * turns the fraction into a right-hand texture coordinate, and the fill's width, the particles and
 * the glow take their places from it. Positions are reckoned from the fill's saved state, so
 * repeated calls do not drift. Without the fill nothing is drawn; other missing components are
 * just skipped.
 */
#include "game/hud/cRechargeBar.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"

#include <algorithm>

namespace {

constexpr int kBarGroup = 103000;
// The edge point sits just right of the fill and 15.6 pixels below its top.
constexpr float kEdgeNudgeX = 0.001f;
constexpr float kEdgeDrop = 0.0235f;

iGUIComponent* BarComponent(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kBarGroup) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

void EmitAt(int id, const Vec2& centre)
{
    iGUIComponent* c = BarComponent(id);
    cEmitter* emitter = c ? c->AsEmitter() : nullptr;
    if (!emitter)
        return;
    emitter->SetCentre(centre);
    emitter->Emit();
}

} // namespace

// At fraction 0.98 the part done is 0.02 and the alpha 0.4. Full strength comes at 0.05 done, and
// the cap holds it at 1 up to the 0.075 branch.
float cRechargeBar::GlowAlpha(float fraction)
{
    const float done = 1.0f - fraction;
    return done >= 0.075f ? 1.0f : std::min(1.0f, 20.0f * done);
}

Vec2 cRechargeBar::FillHome()
{
    iGUIComponent* fill = BarComponent(kHintFill);
    if (!fill)
        return {};
    // The saved state is the fill as built; the drawing moves the live one.
    const iGUIComponent* built = fill->GetBackup();
    return *(built ? built : fill)->GetPosition();
}

void cRechargeBar::Draw(const sLook& look, float fraction)
{
    iGUIComponent* fillComponent = BarComponent(look.fill);
    cWindow* fill = fillComponent ? fillComponent->AsWindow() : nullptr;
    if (!fill)
        return;
    const float u = RightU(std::clamp(fraction, 0.0f, 1.0f));
    // Taken from the texture, not from the fill's own size, which the last call cut down. At
    // fraction 0.5, u is 0.5 and the fill spans a quarter of this width.
    const float textureWidth = textureWorldSize(fill->GetTexture()).x;
    const Vec2 home = FillHome();

    fill->SetCornerUV(0, {kSpanLeft, 1.0f});
    fill->SetCornerUV(1, {kSpanLeft, 0.0f});
    fill->SetCornerUV(2, {u, 1.0f});
    fill->SetCornerUV(3, {u, 0.0f});
    fill->SetSize({(u - kSpanLeft) * textureWidth, fill->GetSize()->y});
    fill->SetPosition({home.x + kSpanLeft * textureWidth, home.y});

    const Vec2 edge{home.x + u * textureWidth + kEdgeNudgeX, home.y - kEdgeDrop};
    const Vec2 pixel = pixelSizeToWorld(1, 1);
    const Vec2 emitAt{edge.x - pixel.x * static_cast<float>(look.emitterShiftPx), edge.y};
    EmitAt(kMicroParticles, emitAt);
    EmitAt(kSparks, emitAt);

    if (iGUIComponent* overlay = BarComponent(kOverlay))
        overlay->SetVisible(true);
    const float glowAlpha = GlowAlpha(std::clamp(fraction, 0.0f, 1.0f));
    if (iGUIComponent* glow = BarComponent(kGlow)) {
        glow->SetVisible(true);
        glow->SetCentre({edge.x - pixel.x * static_cast<float>(look.glowShiftPx), edge.y - pixel.y});
    }
    if (iGUIComponent* other = BarComponent(look.otherFill))
        other->SetAlpha(0.0f);
    if (iGUIComponent* glow = BarComponent(kGlow))
        glow->SetAlpha(glowAlpha);
}
