/*
 * Counts drawn frames in a row whose digests did not repeat the last known one; a result without
 * fromNothing restarts the count.
 */
#include "game/app/cFrameSigning.h"

void cFrameSigning::OnDrawn(const plat::FrameSignature::Result& frame)
{
    if (!frame.fromNothing)
        m_streak = 0;
    else if (m_known && frame.digest == m_last)
        m_streak = 0; // drawn in vain: the picture has stopped changing
    else if (m_streak < kStreak)
        ++m_streak;
    m_known = frame.fromNothing;
    m_last = frame.digest;
}

void cFrameSigning::Forget()
{
    m_streak = 0;
    m_known = false;
}
