#pragma once
class iGUIComponent;

// The component of a group, or null with the caller's error line when the group is missing or
// has no component with that id. The group's own lookup would answer its first component
// instead, and the caller would change the wrong one.
iGUIComponent* FindGroupComponent(int groupId, int componentId, const char* source, int line);
