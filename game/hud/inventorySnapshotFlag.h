#pragma once

// Set while the bag's inventory is snapshotted for a held item (the inventory lists are backed
// up and the held item taken out of the panel); the HUD's Start undoes a snapshot left behind.
// Process-wide: it outlives any one HUD.
bool& InventorySnapshotFlag();
