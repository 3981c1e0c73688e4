// The energy sphere: the mermaid's hand comes into view with the sphere, its seven lights
// grow, circle and flicker while the camera looks on; then the ball goes to the bag and the
// sphere goes out.
#include "game/scenes/scene41/cScene41.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <numbers>

using S = cScene41;

namespace {

const Vec2 kTurnCentre = {-0.2308f, 0.2097f};
const Vec2 kHandPivot = {-0.1571f, 0.0368f};
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

cGUITransform* Transform(iGUIComponent* c)
{
    return TransformOf(c);
}

void FadeIn(iGUIComponent* c, float seconds, int easing)
{
    if (!c)
        return;
    c->SetAlpha(0.0f);
    c->SetVisible(true);
    FadeComponent(c, -1.0f, 1.0f, seconds, -1, easing);
}

} // namespace

void cScene41::ShowSphereHand()
{
    for (int id : {kHandBack, kHandSphere})
        FadeIn(Component(kLocation, id), 1.5f, 104);
    if (cGUITransform* t = Transform(Component(kLocation, kHandBack)))
        t->RotateAboutPivot(kHandPivot, 0.2f, 0.0f, 100000.0f, -1, 101, 0.0f);
    PostStep(kSphereShown, 1.5f);
}

void cScene41::ShowSphere()
{
    RestartSound(kSphereSound);
    m_sphereShown = true;
    FadeIn(Component(kLocation, kReflection), 3.0f, 110);
    iGUIComponent* sphere = Component(kLocation, kSphereMesh);
    const Vec2 centre = sphere ? sphere->GetCentre() : kTurnCentre;
    for (int id = kSphereGlow; id <= kLastLight; ++id) {
        iGUIComponent* c = Component(kLocation, id);
        if (!c)
            continue;
        if (cGUITransform* t = Transform(c))
            t->ScaleAboutPoint(centre, {1.0f, 1.0f}, {0.01f, 0.01f}, 0.0f, -1, 0, 0.0f);
        c->SetAlpha(0.0f);
        c->SetVisible(true);
        if (id == kSphereGlow || id == kSphereMesh)
            FadeComponent(c, 0.0f, 1.0f, 0.5f, -1, 0);
    }
    PostStep(kSphereGrow, 0.5f);
    PostStep(kSphereTurn);
    PostStep(kLightsTurn);
}

void cScene41::GrowSphere()
{
    StartCameraMove(kSphereMove);
    iGUIComponent* sphere = Component(kLocation, kSphereMesh);
    const Vec2 centre = sphere ? sphere->GetCentre() : kTurnCentre;
    for (int id = kSphereGlow; id <= kLastLight; ++id)
        if (cGUITransform* t = Transform(Component(kLocation, id)))
            t->ScaleAboutPoint(centre, {1.0f, 1.0f}, {100.0f, 100.0f}, 2.5f, -1, 110, 0.0f);
    for (int id = kFirstLight; id <= kLastLight; ++id)
        if (iGUIComponent* light = Component(kLocation, id))
            PostStep(kLightFlicker, randomFloat(0.0f, 0.3f) * 2.0f, -1, light);
    FadeIn(Component(kLocation, kSphereGlow), 2.5f, 0);
}

void cScene41::TurnSphere()
{
    if (!m_sphereShown)
        return;
    if (cGUITransform* t = Transform(Component(kLocation, kSphereMesh)))
        t->RotateAboutPivot(kTurnCentre, 0.0f, kTwoPi, 19.0f, GetPrivateEvent(kSphereTurn), 0, 0.0f);
}

// Every end of a light's turn restarts all seven, so they keep circling together.
void cScene41::TurnLights()
{
    if (!m_sphereShown)
        return;
    for (int id = kFirstLight; id <= kLastLight; ++id)
        if (cGUITransform* t = Transform(Component(kLocation, id)))
            t->RotateAboutPivot(kTurnCentre, 0.0f, -kTwoPi, 25.0f, GetPrivateEvent(kLightsTurn), 0, 0.0f);
}

void cScene41::FlickerLight(void* data, int param)
{
    if (!m_sphereShown)
        return;
    iGUIComponent* light = nullptr;
    for (int id = kFirstLight; id <= kLastLight && !light; ++id)
        if (iGUIComponent* c = Component(kLocation, id); c && c == data)
            light = c;
    if (!light) {
        ReportMissingData(__LINE__);
        return;
    }
    // Easing 125 rises to full and comes back: one flicker.
    FadeComponent(light, -1.0f, 1.0f, 0.5f, -1, 125);
    PostStep(kLightFlicker, randomFloat(-0.3f, 0.3f) + 0.9f, param, data);
}

// The ball is in the bag: the sphere, its hand and its lights go.
void cScene41::PutSphereOut()
{
    for (int k : {kLightsTurn, kSphereTurn, kSphereGrow, kSphereHand, kSphereShown})
        CancelStep(k);
    // Its flickers end with it, rather than fading hidden lights for the rest of the visit.
    m_sphereShown = false;
    for (int id : {kHandSphere, kHandBack, kSphereGlow, kSphereMesh, 134, 135, 136, 137, 138, 139, kLastLight,
                   kReflection})
        if (iGUIComponent* c = Component(kLocation, id)) {
            if (cGUITransform* t = Transform(c))
                t->StopAll();
            c->SetVisible(false);
        }
}
