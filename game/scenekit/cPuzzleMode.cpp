/*
 * Switches the HUD between puzzle and location display purely by posting events to the shared
 * queue. No state is kept here, so the order of the posts is the whole behaviour, and
 * PostPuzzleMode sends the back target before it goes through Enter for the rest.
 */
#include "game/scenekit/cPuzzleMode.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "game/state/cPuzzleInfo.h"

void cPuzzleMode::Enter(int sceneNumber, const wchar_t* instruction, int resetParam, float skipTime, float textX,
                        float textY)
{
    // The record is a local whose address goes out with EVT_SKIP_ENABLE, so nobody may keep that
    // pointer once Enter returns. The null test matters because the instruction is assigned from
    // the pointer.
    cPuzzleInfo info;
    info.sceneNumber = sceneNumber;
    info.skipLockTime = skipTime;
    info.instruction = instruction ? instruction : L"";
    info.textX = textX;
    info.textY = textY;
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SKIP_ENABLE, &info, -1);
    queue.Post(EVT_RESET_BUTTON, nullptr, resetParam);
}

void PostLocationMode(int backTarget)
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SET_BACK_TARGET, nullptr, backTarget, 0.0f);
    queue.Post(EVT_PUZZLE_MODE_OFF, nullptr, -1, 0.0f);
    queue.Post(EVT_SKIP_DISABLE, nullptr, -1, 0.0f);
    queue.Post(EVT_HUD_NORMAL_MODE, nullptr, -1, 0.0f);
}

void PostPuzzleOver(bool disableSkip)
{
    cEventQueue& queue = cEventQueue::Instance();
    if (disableSkip)
        queue.Post(EVT_SKIP_DISABLE, nullptr, -1, 0.0f);
    queue.Post(EVT_PUZZLE_MODE_OFF, nullptr, -1, 0.0f);
}

void PostPuzzleMode(int sceneNumber, const wchar_t* text, bool showReset, int backTarget)
{
    cEventQueue::Instance().Post(EVT_SET_BACK_TARGET, nullptr, backTarget, 0.0f);
    cPuzzleMode::Enter(sceneNumber, text, showReset ? cPuzzleMode::kResetShown : cPuzzleMode::kNoReset);
}
