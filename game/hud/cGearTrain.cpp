/*
 * Turns the bottom bar's gears by the distance the bar slid since the last call. While the offset
 * changes, Update adds the rotation directly; once the bar is still it starts a settling tween
 * instead, and the gears are left alone while that runs. The previous offset is kept in
 * cPanelSlide and written back at the end of Update.
 */
#include "game/hud/cGearTrain.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "game/hud/cBottomBarBuilder.h"
#include "game/hud/cPanelSlide.h"
#include "game/hud/sHudState.h"

#include <cmath>

namespace {
constexpr int kGears[] = {10001, 10002, 10003, 10004};
constexpr int kCounterGear = 10006;
constexpr float kSettleTime = 0.25f;
constexpr int kSettleEasing = 111;

// Shared by every bar: the way the gears last turned.
float& LastDirection()
{
    static float direction = 1.0f;
    return direction;
}

// A component whose transform was never made has no tween, so the question is answered without
// making one.
bool Running(iGUIComponent* c)
{
    cGUITransform* t = c ? c->GetTransformIfMade() : nullptr;
    return t && t->IsRunning();
}
} // namespace

cGearTrain::cGearTrain(sHudState& state, cPanelSlide& slide)
    : m_state(state)
    , m_slide(slide)
{
}

void cGearTrain::Update()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* bar = gui ? gui->FindGroup(cBottomBarBuilder::kGroup) : nullptr;
    if (!bar || !bar->HasComponent(kGears[0]) || !bar->HasComponent(kCounterGear))
        return;
    iGUIComponent* lead = bar->GetComponent(kGears[0]);
    iGUIComponent* counter = bar->GetComponent(kCounterGear);
    const float step = m_state.slideOffset - m_slide.GetPreviousGearOffset();
    // An offset going from 0.10 to 0.12 turns the gears by 0.1 and the counter gear by -0.1. A
    // step below 0.00002 stays under the threshold and counts as still.
    const float delta = 5.0f * step;

    if (std::fabs(delta) >= 0.0001f)
        m_gearState = 1;
    else if (m_gearState == 1 && !Running(lead))
        m_gearState = 2;

    if (m_gearState == 2) {
        if (!Running(lead)) {
            m_gearState = 0;
            // Has to be read before the end of this call overwrites it: a still step of 0 stores
            // 1, whichever way the bar had moved.
            const float turn = LastDirection();
            for (int id : kGears)
                if (cGUITransform* t = bar->GetComponent(id)->GetTransform())
                    t->RotateBy(turn, kSettleTime, -1, kSettleEasing, 0.0f);
            if (cGUITransform* t = counter->GetTransform())
                t->RotateBy(-turn, kSettleTime, -1, kSettleEasing, 0.0f);
        }
    } else if (!Running(lead)) {
        for (int id : kGears) {
            iGUIComponent* g = bar->GetComponent(id);
            g->SetRotation(g->GetRotation() + delta);
        }
        counter->SetRotation(counter->GetRotation() - delta);
    }

    LastDirection() = step >= 0.0f ? 1.0f : -1.0f;
    // Stored even when a running tween kept the gears from following, so that movement is not made
    // up later in one jump.
    m_slide.SetPreviousGearOffset(m_state.slideOffset);
}
