#pragma once
// Helpers the least shell screens share: a group of empty windows, and its removal when the
// GUI manager is still there (the cartridges outlive it at exit).
void CreateShellGroup(int groupId, int windowCount);
void RemoveShellGroup(int groupId);
