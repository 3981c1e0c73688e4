/*
 * Answers a release once per press, clearing the flag it reads.
 */
#include "game/app/cResumeClick.h"

bool cResumeClick::OnRelease()
{
    const bool ends = m_pressedInPause;
    m_pressedInPause = false;
    return ends;
}
