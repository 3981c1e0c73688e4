/*
 * Resets the record by assigning a fresh one, with the text moved out first so it survives.
 */
#include "game/state/TaskPopupParams.h"

#include <utility>

void TaskPopupParams::Reset()
{
    std::wstring kept = std::move(text);
    *this = TaskPopupParams{};
    text = std::move(kept);
}
