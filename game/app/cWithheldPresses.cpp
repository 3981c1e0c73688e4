/*
 * Keeps one flag per button, so a withheld press also swallows the release that follows.
 */
#include "game/app/cWithheldPresses.h"

bool cWithheldPresses::TakeDown(Button button, bool pressable)
{
    m_withheld[button] = !pressable;
    return pressable;
}

bool cWithheldPresses::TakeUp(Button button)
{
    const bool withheld = m_withheld[button];
    m_withheld[button] = false;
    return !withheld;
}
