/*
 * Starts a row's swing as one long rotation on the component's transform: the pivot is brought to
 * world units, the rotation begins, and then its timer is moved or sped up if the row asks for it.
 */
#include "game/scenekit/sSwingRow.h"

#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "game/scenekit/sceneUtils.h"

Vec2 SwingPivotWorld(const sSwingPivot& pivot)
{
    if (pivot.inPixels)
        return pixelToWorldF(pivot.x, pivot.y);
    return {pivot.x, pivot.y};
}

void StartSwing(iGUIComponent* component, const sSwingRow& row)
{
    cGUITransform* t = TransformOf(component);
    if (!t)
        return;
    t->RotateAboutPivot(SwingPivotWorld(row.pivot), row.fromRadians, row.toRadians, kSwingSeconds, -1, row.easing,
                        0.0f);
    // Follows RotateAboutPivot because it adjusts the timer of the rotation just started; zero or
    // less leaves that timer as the call set it.
    if (row.startSeconds > 0.0f)
        t->GetRotationTimer()->SetElapsed(row.startSeconds);
    if (row.timerSpeed > 0.0f)
        t->GetRotationTimer()->SetSpeed(row.timerSpeed);
}
