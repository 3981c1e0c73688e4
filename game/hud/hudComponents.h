#pragma once

class cGUIMenu;
class iGUIComponent;

// Lookups the HUD's parts share: null when the GUI, the group or the component is missing.
cGUIMenu* HudGroup(int groupId);
iGUIComponent* HudComponent(int groupId, int id);
