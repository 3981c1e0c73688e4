#pragma once

// Puzzle mode of the HUD for a puzzle screen that opens: EVT_SKIP_ENABLE with the puzzle record
// (scene, skip lock time, instruction and where it shows), then EVT_RESET_BUTTON (param 0: no
// reset button, -1: shown). The instruction is read during the post only.
class cPuzzleMode {
public:
    static constexpr float kSkipTime = 60.0f;
    // Logical pixel (74, 52), where every puzzle of the game shows its instruction.
    static constexpr float kTextX = -0.6593f;
    static constexpr float kTextY = 0.4999f;
    static constexpr int kResetShown = -1;
    static constexpr int kNoReset = 0;

    // A null instruction shows as an empty text.
    static void Enter(int sceneNumber, const wchar_t* instruction, int resetParam, float skipTime = kSkipTime,
                      float textX = kTextX, float textY = kTextY);
};
