/*
 * Turns a count into the HUD's task text: Fill decides whether there is something to post and
 * prepares the record, and Post sends it.
 */
#include "game/scenekit/cTaskBubble.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "game/state/TaskPopupParams.h"

#include <cwchar>

cTaskBubble::cTaskBubble(const char* className, const cStringTable& texts) : m_className(className), m_texts(texts)
{
}

bool cTaskBubble::Fill(TaskPopupParams& record, int count, int param, int errorLine) const
{
    // Rejected before the record is touched; a missing key further down returns false with the
    // record already reset.
    if (param != 0 && param != 1)
        return false;
    record.Reset();
    record.text.clear();
    record.fadeDuration = kFade;
    record.textSize = pixelSizeToWorld(kWidthPx, kHeightPx);
    record.textPosition = {kX, kY};
    // Only param 1 ends the bubble: param 0 with count 0 still looks up "task0".
    if (param == 1 && count <= 0) {
        record.show = false;
        record.keepText = true;
        return true;
    }
    wchar_t key[32];
    std::swprintf(key, sizeof key / sizeof key[0], L"task%i", count);
    const wchar_t* text = m_texts.Get(key);
    if (!text) {
        if (errorLine >= 0)
            ReportErrorLineAndEvents(m_className, errorLine);
        return false;
    }
    record.show = true;
    record.text = text;
    if (param == 1) {
        record.crossFade = true;
        record.oldTextSize = record.textSize;
        record.oldTextPosition = record.textPosition;
    }
    return true;
}

bool cTaskBubble::Post(int count, int param, int errorLine) const
{
    TaskPopupParams record;
    if (!Fill(record, count, param, errorLine))
        return false;
    // The record lives in this stack frame, which suffices because a post without delay is
    // dispatched at once.
    cEventQueue::Instance().Post(EVT_TASK_BUBBLE, &record, -1);
    return true;
}
