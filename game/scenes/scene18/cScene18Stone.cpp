/*
 * Lets the player lay the dull machete on a grindstone and sharpen it by turning a crank. Drag
 * events from the scene's guide lead to DragStep, which turns the wheels, adds up the angle in
 * m_progress and fades the sharp blade in over the dull one. At full progress it posts a drag end
 * without a guide; DragEnd answers that with kMacheteSharp, and HandOutMachete collects the item
 * and sets the lasting bit. m_sharpened stops further grinding in the meantime, and m_handedOut
 * lets the hand-over be posted once.
 */
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/framework/sceneAngles.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/CSOGuide.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene18/cScene18.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWheelBig = 120;
constexpr int kCrank = 126;
constexpr int kDullBlade = 127;
constexpr int kSharpBlade = 128;
constexpr int kMachetePlaceSpot = 130;
constexpr int kSparksForward = 131;
constexpr int kSparksBack = 142;
constexpr int kMacheteIdle = 116;
constexpr int kStoneShake = 113;
constexpr float kOneDegree = 0.017453292f;
constexpr float kTwoPi = 6.283184f;
constexpr float kSpinOutSeconds = 2.0f;
constexpr int kSpinOutEasing = 112;

// The wheels the crank turns: component, gear factor, pivot (scene pixels).
struct sWheel {
    int id;
    float factor;
    int x;
    int y;
};
// Wheels with the same pivot and factor turn as one piece: 124 with 122, and 123 with 121.
constexpr sWheel kWheels[] = {
    {124, 1.1f, 671, 270}, {122, 1.1f, 671, 270}, {123, 1.5f, 703, 272},
    {121, 1.5f, 703, 272}, {kWheelBig, 3.0f, 690, 251},
};

} // namespace

void cScene18::Stone::Start()
{
    // Progress lives only as long as the visit: an unfinished blade starts again from here.
    m_progress = 0.01f;
    m_sharpened = false;
    m_handedOut = false;
    m_soundCountdown.Reset();
}

void cScene18::Stone::Refresh()
{
    cScene18* scene = Owner();
    if (!scene)
        return;
    if (scene->IsItemUsed(kDullMachete)) {
        EnableSpot(kMachetePlaceSpot, false);
        Show(kDullBlade, true);
        Show(kSharpBlade, true);
        // The crank stays still once the blade is sharp: its guide is gone.
        EnableSpot(kCrank, !GetSceneBit(kBitSharpened) && !m_sharpened);
        iGUIComponent* dull = Component(kDullBlade);
        iGUIComponent* sharp = Component(kSharpBlade);
        if (dull)
            dull->SetAlpha(1.0f);
        if (sharp)
            sharp->SetAlpha(m_progress / kFullProgress);
        // On a later visit m_progress is back at its start value, so the saved bit has to overrule
        // the alpha worked out from it.
        if (GetSceneBit(kBitSharpened)) {
            if (dull)
                dull->SetAlpha(0.0f);
            if (sharp)
                sharp->SetAlpha(1.0f);
        } else if (!scene->IsActionRunning(kMacheteIdle)) {
            scene->PlayAction(kMacheteIdle);
        }
        return;
    }
    EnableSpot(kCrank, false);
    SetSpot(kMachetePlaceSpot, kMachetePlace, EVT_CURSOR_GEARS);
    if (iGUIComponent* wheel = Component(kWheelBig))
        SparkleAt(kStoneGroup, Component(kMachetePlaceSpot), wheel->GetCentre());
}

void cScene18::Stone::ClickMachetePlace()
{
    cScene18* scene = Owner();
    const int held = scene->HeldItemId();
    if (held < 0) {
        scene->RestartSound(kSoundStone);
        scene->ShowComment(L"hint1");
        scene->PlayAction(kStoneShake);
    } else if (held == kDullMachete) {
        scene->RestartSound(kSoundMacheteLaid);
        scene->UseHeldItem();
        Refresh();
        // Refresh has just given the sharp blade the small alpha of the starting progress; a
        // freshly laid machete shows none of it.
        if (iGUIComponent* sharp = Component(kSharpBlade))
            sharp->SetAlpha(0.0f);
    }
}

void cScene18::Stone::DragStep(CSOGuide*, float a)
{
    if (m_sharpened)
        return;
    // Each wheel turns by its factor times the crank's step: for a step of 0.1 the big wheel turns
    // 0.3 and wheel 124 turns 0.11.
    for (const sWheel& w : kWheels)
        if (iGUIComponent* c = Component(w.id))
            c->SetRotationAboutPivot(WrapAngle(c->GetRotation() + w.factor * a), ToScenePoint(w.x, w.y));
    // Turning back grinds as well as turning forward.
    m_progress += std::fabs(a);
    if (iGUIComponent* dull = Component(kDullBlade))
        dull->SetAlpha(1.0f);
    // The last step can overshoot full progress, so the alpha is capped.
    if (iGUIComponent* sharp = Component(kSharpBlade))
        sharp->SetAlpha(std::min(m_progress / kFullProgress, 1.0f));
    // Slower steps, up to one degree, still grind but give no sparks and no sound.
    if (std::fabs(a) > kOneDegree) {
        iGUIComponent* sparks = Component(a > 0.0f ? kSparksForward : kSparksBack);
        if (cEmitter* emitter = sparks ? sparks->AsEmitter() : nullptr)
            emitter->Emit();
        // Just over one degree gives about 0.87, and from 0.02 radians on the value stays at 1. It
        // replaces the countdown's value only when it is larger, so a gentle step does not cut off
        // a stronger one.
        const float loudness = std::min(50.0f * std::fabs(a), 1.0f);
        if (loudness > m_soundCountdown.GetElapsed())
            m_soundCountdown.SetElapsed(loudness);
    }
    if (m_progress < kFullProgress)
        return;
    // Set before the end is posted, because DragEnd ignores an end without a guide unless this
    // flag is on.
    m_sharpened = true;
    if (iGUIComponent* dull = Component(kDullBlade))
        dull->SetAlpha(0.0f);
    if (iGUIComponent* sharp = Component(kSharpBlade))
        sharp->SetAlpha(1.0f);
    cEventQueue& queue = cEventQueue::Instance();
    // The event carries an int, so the step travels in thousandths: 0.05 goes out as 50 and
    // DragEnd turns it back into 0.05.
    queue.PostDeferred(kDragEnd, nullptr, static_cast<int>(a * 1000.0f));
    if (cScene18* scene = Owner())
        queue.PostDeferred(EVT_REMOVE_SCENE_OBJECT, scene->GetGuide(), -1);
}

// Takes two kinds of end. The player's release comes with the guide and its last change; the end
// posted by the final grinding step comes without a guide and brings the change in param.
void cScene18::Stone::DragEnd(CSOGuide* guide, int param)
{
    cEventQueue::Instance().Post(kCrankReleased, nullptr, -1, 0.0f);
    float s = 0.0f;
    if (guide) {
        s = guide->GetChange();
    } else {
        // Only the end that the last grinding step posted, once.
        if (!m_sharpened || m_handedOut)
            return;
        m_handedOut = true;
        cEventQueue::Instance().Post(kMacheteSharp, nullptr, -1, 0.0f);
        EnableSpot(kCrank, false);
        s = static_cast<float>(param) / 1000.0f;
    }
    // The spin-out grows with the last step and keeps its direction. A step of 0.05 gives 0.5 *
    // 6.283, about half a turn; from 0.157 on the cap holds it at about 9.87 radians.
    const float d = (s < 0.0f ? -1.0f : 1.0f) * std::min(std::fabs(10.0f * s), 1.5707964f) * kTwoPi;
    for (const sWheel& w : kWheels)
        if (cGUITransform* t = TransformOf(Component(w.id)))
            t->RotateAboutPivot(ToScenePoint(w.x, w.y), Component(w.id)->GetRotation(),
                                Component(w.id)->GetRotation() + d, kSpinOutSeconds, -1, kSpinOutEasing, 0.0f);
    // The crank runs out in the opposite direction to the wheels and by half their angle.
    if (iGUIComponent* crank = Component(kCrank))
        if (cGUITransform* t = TransformOf(crank))
            t->RotateAboutPivot(ToScenePoint(690, 251), crank->GetRotation(), crank->GetRotation() - d / 2.0f,
                                kSpinOutSeconds, -1, kSpinOutEasing, 0.0f);
}

void cScene18::Stone::HandOutMachete()
{
    cScene18* scene = Owner();
    // A repeated event ends here, so the machete is not collected twice.
    if (GetSceneBit(kBitSharpened))
        return;
    scene->CollectItem(scene->Component(kMachete));
    // Set before Refresh, which then shows the sharp blade and keeps the crank off.
    SetSceneBit(kBitSharpened, true);
    Refresh();
    scene->RefreshLocation();
}

void cScene18::Stone::OnBack()
{
    cScene18* scene = Owner();
    if (!scene)
        return;
    // The machete's reward window closes the grindstone with it; other rewards leave the
    // view as it is.
    if (IsOpen())
        Close();
}

bool cScene18::Stone::OnCloseUpEvent(int eventId, void* data, int param)
{
    cScene18* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kMachetePlace:
        ClickMachetePlace();
        break;
    case kMacheteSharp:
        HandOutMachete();
        break;
    case kDragStart:
        // A spin-out from the previous drag may still be running and would fight with the
        // rotations that DragStep sets.
        for (int id : {124, 122, 123, 121, 120, kCrank})
            if (cGUITransform* t = TransformOf(Component(id)))
                t->StopAll();
        cEventQueue::Instance().Post(kCrankPressed, nullptr, -1, 0.0f);
        Show(kDullBlade, true);
        Show(kSharpBlade, true);
        break;
    case kDragStep:
        // Steps from anything but the scene's current guide are ignored.
        if (data && data == scene->GetGuide())
            DragStep(scene->GetGuide(), scene->GetGuide()->GetChange());
        break;
    case kDragEnd:
        // Null data marks the end posted by DragStep; otherwise the end has to come from the
        // current guide.
        if (!data || data == scene->GetGuide())
            DragEnd(static_cast<CSOGuide*>(data), param);
        break;
    default:
        break;
    }
    return false;
}
