#pragma once

class cStringTable;
struct TaskPopupParams;

// The HUD's task bubble of a hidden-object round or a counting puzzle (EVT_TASK_BUBBLE): the
// text of key "task%i" for a count, 512 x 128 pixels at (-0.3762, -0.4157) world units.
//
// Param 0 (the round starts): the text fades in. Param 1 (after a find) with something left:
// the new text fades in while the old one fades out beside it. Param 1 with nothing left: the
// bubble fades out, its words kept. A missing key writes the error line of the scene's class
// and posts nothing; other params post nothing.
class cTaskBubble {
public:
    static constexpr float kFade = 0.5f;
    static constexpr float kX = -0.3762f;
    static constexpr float kY = -0.4157f;
    static constexpr int kWidthPx = 512;
    static constexpr int kHeightPx = 128;

    // className: "cScene52"; errorLine below 0: a missing key stays silent.
    cTaskBubble(const char* className, const cStringTable& texts);

    // Fills the record as the bubble for (count, param) would post it; false when nothing is
    // posted.
    bool Fill(TaskPopupParams& record, int count, int param, int errorLine) const;
    // Fill, then EVT_TASK_BUBBLE (param -1, no delay). True when posted.
    bool Post(int count, int param, int errorLine) const;

private:
    const char* m_className;
    const cStringTable& m_texts;
};

// The bubble of a scene whose texts are its table: cTaskBubble(className, texts).Post(...).
inline bool PostTaskBubble(const char* className, const cStringTable& texts, int count, int param, int errorLine)
{
    return cTaskBubble(className, texts).Post(count, param, errorLine);
}
