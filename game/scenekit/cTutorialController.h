#pragma once
#include "game/hud/hudRecords.h"

#include <functional>
#include <vector>

// The tutorial steps of a scene and the protocol they share with the HUD. The scene owns the
// step records (TutorialStepParams, the HUD reads them while it builds its panel, group
// 103400) and hands its tutorial events to HandleEvent.
//
// The profile's tutbits: bit 0 the opening question was answered, 1 the player declined, 2 the
// tutorial is on, and one done bit per step. Steps run only in difficulty mode 1.
//
// Check (EVT_TUTORIAL_CHECK): the first step that is due blocks all mouse input and posts its
// show event 1.0 s later. Show: input back, EVT_TUTORIAL_SHOW with the record, the scene's
// group and the HUD's group 103000 limited to the step's areas. Complete: the done bit, the
// panel hidden, input and rectangles back. Skip (EVT_TUTORIAL_SKIP): the tutorial off, the
// panel hidden, rectangles back, HUD group 103015 on, all input blocked and
// EVT_TUTORIAL_CLOSED in the next frame (the HUD gives input back on it).
class cTutorialController {
public:
    static constexpr float kShowDelay = 1.0f;
    static constexpr int kAnsweredBit = 0;
    static constexpr int kDeclinedBit = 1;
    static constexpr int kOnBit = 2;

    struct sArea {
        bool set = false;
        float left = -1.0f; // world units
        float top = 1.0f;
        float right = 1.0f;
        float bottom = -1.0f;
    };

    struct sStep {
        TutorialStepParams* record = nullptr; // kept by the scene
        // tutbits bit set when the step is done. The opening question has none (-1): it is due
        // while bit 0 is clear.
        int doneBit = -1;
        int showEvent = -1;  // a private event of the scene
        int groupId = -1;    // the scene group limited to groupArea while shown
        sArea groupArea;
        sArea hudArea;       // group 103000
        bool disableHudPanel = false; // group 103015 off while shown
        // Any left click completes the step (EVT_TUTORIAL_CLICK, which the scene posts for
        // the frame after each release).
        bool completesOnClick = false;
        // A further condition of the scene (the object the step points at is there); none:
        // always.
        std::function<bool()> ready;
        // What the scene adds while the step is shown, and undoes when it is completed or
        // skipped (none: nothing).
        std::function<void()> onShow;
        std::function<void()> onEnd;
    };

    // Returns the step's index.
    int AddStep(const sStep& step);
    int GetStepCount() const { return static_cast<int>(m_steps.size()); }
    const sStep& GetStep(int index) const { return m_steps[static_cast<std::size_t>(index)]; }
    // The step shown last; -1 before any.
    int GetCurrent() const { return m_current; }

    // The step the check would show now, or -1.
    int FindDueStep() const;
    // True when a step was found and its show event posted. With no step due, input that a
    // check or HoldInput holds is given back (whole screen): a scene that blocks input before
    // its check never leaves the player without a mouse.
    bool Check();
    // All mouse input off until the check shows a step or finds none (a scene's first arrival
    // before its delayed check).
    void HoldInput();
    bool IsHoldingInput() const { return m_holding; }
    // The scene is left: input a check still holds comes back (its show event is cancelled).
    void OnLeave();
    void Show(int index);
    // The step's done bit; panel hidden, input rectangle and group rectangles back. The scene
    // posts the next check itself where it wants one.
    void Complete(int index);
    void Skip();
    // EVT_TUTORIAL_CLICK: completes the shown step when it is one that a click completes, the
    // panel is up and the tutorial on; HUD group 103015 is enabled again. True when it did.
    bool CompleteOnClick();
    // Rectangles of every group a step limited, and of 103000, back to the whole screen.
    void RestoreRects();

    // A left release: EVT_TUTORIAL_CLICK for the next frame when a step completes on a click.
    void OnLeftRelease() const;

    // EVT_TUTORIAL_CHECK, EVT_TUTORIAL_SKIP, EVT_TUTORIAL_CLICK and the steps' show events;
    // true when handled.
    bool HandleEvent(int eventId, void* data, int param);

    // Whether the step's done bit is set (the question: bit 0).
    static bool IsDone(const sStep& step);
    // Difficulty 1 and a profile.
    static bool IsTutorialMode();
    static bool GetTutBit(int bit);
    static void SetTutBit(int bit, bool on);
    // The panel group 103400 is shown.
    static bool IsPanelShown();

private:
    void Limit(int groupId, const sArea& area);

    std::vector<sStep> m_steps;
    std::vector<int> m_limited; // groups whose rectangle a step set
    int m_current = -1;
    bool m_holding = false;
};
