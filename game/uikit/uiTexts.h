#pragma once
class cStringTable;

// The shared interface text table: "data/Text/ui.txt" and "data/Text/map.txt", loaded by the
// main menu at start-up and read by every screen and the HUD. Made on first use.
cStringTable& GetUITextTable();
// A text of that table the game's own text files may lack (they predate it): the fallback, in
// English, then.
const wchar_t* UIText(const wchar_t* key, const wchar_t* fallback);
