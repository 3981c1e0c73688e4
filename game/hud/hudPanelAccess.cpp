/*
 * Gives the HUD's panels short, null-tolerant access to the GUI manager, plus small helpers for
 * the profile, sounds, pixel conversion and interface texts. The GUI helpers fetch the manager
 * anew on each call and keep no pointer, so without a manager a lookup answers null or false and
 * an action does nothing. The profile, sound and text helpers go straight to their own shared
 * objects without such a check.
 */
#include "game/hud/hudPanelAccess.h"

#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/hudRecords.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/uiTexts.h"

cGUIMenu* PanelGroup(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(groupId) : nullptr;
}

iGUIComponent* PanelComponent(int groupId, int id)
{
    cGUIMenu* group = PanelGroup(groupId);
    // GetComponent is reached only for an id the group reports having, which is what makes an
    // unknown id answer null.
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

cPlayerProfile* HudProfile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

bool IsHudGroupShown(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->IsGroupShown(groupId);
}

void ShowHudGroup(int groupId, bool alwaysInput, bool passThrough)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(groupId, alwaysInput, passThrough);
}

void HideHudGroup(int groupId)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(groupId);
}

cGUITransform* Tween(iGUIComponent* component)
{
    return component ? component->GetTransform() : nullptr;
}

void StopTweens(iGUIComponent* component)
{
    // GetTransformIfMade instead of Tween, so that stopping a component that was never animated
    // does not make a transform for it.
    if (cGUITransform* t = component ? component->GetTransformIfMade() : nullptr)
        t->StopAll();
}

void RestartSfx(int soundId)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, 1.0f, 0.0f, 0.0f, 0, false);
}

void LockHudInput()
{
    // All four edges lie at -1, so the rectangle has no area and no pointer position falls inside
    // it.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f);
}

void UnlockHudInput()
{
    // The corners (-1, 1) and (1, -1) span the whole screen in world units.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
}

Vec2 Px(float x, float y)
{
    return pixelToWorldF(x, y);
}

Vec2 PxSize(float w, float h)
{
    return pixelSizeToWorldF(w, h);
}

Vec2 PxShift(float right, float down)
{
    // pixelToWorldF maps points, so its result includes where the pixel origin lies in the world.
    // Subtracting the mapped origin leaves the displacement alone: a shift of (0, 0) gives (0, 0),
    // while Px(0, 0) gives the origin's position.
    const Vec2 origin = pixelToWorldF(0.0f, 0.0f);
    const Vec2 moved = pixelToWorldF(right, down);
    return {moved.x - origin.x, moved.y - origin.y};
}

HudRect PxRect(float left, float top, float right, float bottom)
{
    const Vec2 a = Px(left, top);
    const Vec2 b = Px(right, bottom);
    return {a.x, a.y, b.x, b.y};
}

const wchar_t* UIText(const wchar_t* key)
{
    return GetUITextTable().Get(key);
}
