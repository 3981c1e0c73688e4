#pragma once
class cStringTable;

// The shared interface text table: "data/Text/ui.txt" and "data/Text/map.txt", loaded by the
// main menu at start-up and read by every screen and the HUD. Made on first use.
cStringTable& GetUITextTable();
