#pragma once
#include "Engine/dev/core/vectors.h"

class cGUIMenu;
class cGUITransform;
class cPlayerProfile;
class iGUIComponent;
struct HudRect;

// Lookups and small steps that the HUD's panels share. Every lookup answers null when the GUI
// manager, the group or the component is not there, never a stand-in component.
cGUIMenu* PanelGroup(int groupId);
iGUIComponent* PanelComponent(int groupId, int id);
cPlayerProfile* HudProfile();
bool IsHudGroupShown(int groupId);
void ShowHudGroup(int groupId, bool alwaysInput = false, bool passThrough = false);
void HideHudGroup(int groupId);

// The component's tween object; null for a null component.
cGUITransform* Tween(iGUIComponent* component);
// Stops every tween of the component, if it has any.
void StopTweens(iGUIComponent* component);

// An effect stopped, then played from the start at full volume, so a repeated action
// restarts its sound.
void RestartSfx(int soundId);

// No mouse input reaches any group / the whole screen takes input again.
void LockHudInput();
void UnlockHudInput();

// Logical pixels to world units: a point, a size, and a displacement (x right, y down).
Vec2 Px(float x, float y);
Vec2 PxSize(float w, float h);
Vec2 PxShift(float right, float down);
// The world rectangle of a logical one (left, top, right, bottom in pixels).
HudRect PxRect(float left, float top, float right, float bottom);

// The shared interface text of the key, or null.
const wchar_t* UIText(const wchar_t* key);
