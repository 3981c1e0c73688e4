#pragma once

// A puzzle is over while its screen stays in front: EVT_PUZZLE_MODE_OFF alone. The back target,
// the skip and the HUD's layout are left as they are (PostLocationMode of cPuzzleMode.h posts
// them all when a location comes to the front).
void PostPuzzleModeEnd();
