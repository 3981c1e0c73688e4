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

// A location without a puzzle is in front: EVT_SET_BACK_TARGET with the go-to event (or a
// scene's own event; -1: none), then EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE and
// EVT_HUD_NORMAL_MODE (no data, param -1). The bases of the hand-built, data-driven and
// hidden-object scenes post it through this. In the bonus chapter it is the routine scenes
// 85, 88, 90, 93 and 95 call SetBackTarget (cScene85::SetBackTarget and so on) with their
// parent's go-to event; scenes 87, 91 and 94 borrow it and pass their own parent.
void PostLocationMode(int backTarget);
// A puzzle is over while its screen stays in front: EVT_SKIP_DISABLE first when asked, then
// EVT_PUZZLE_MODE_OFF; the back target and the HUD's layout stay as they are.
void PostPuzzleOver(bool disableSkip);
// A puzzle screen opens (the EnterPuzzleMode of every bonus puzzle screen): EVT_SET_BACK_TARGET
// with the back target, then cPuzzleMode::Enter with the text (null: empty) and the reset button
// shown (-1) or not (0).
void PostPuzzleMode(int sceneNumber, const wchar_t* text, bool showReset, int backTarget);
