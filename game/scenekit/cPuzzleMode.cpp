#include "game/scenekit/cPuzzleMode.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "game/state/cPuzzleInfo.h"

void cPuzzleMode::Enter(int sceneNumber, const wchar_t* instruction, int resetParam, float skipTime, float textX,
                        float textY)
{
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
