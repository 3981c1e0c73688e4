#pragma once

// A puzzle is over while its screen stays in front: EVT_SKIP_DISABLE, then EVT_PUZZLE_MODE_OFF.
// Unlike PostLocationMode (cPuzzleMode.h) it leaves the back target and the HUD's layout alone.
void PostPuzzleModeOff();
