/*
 * Follows one focus trip at a time: a loss, the return, the first press after it, then one later
 * press that must be heard. The frame numbers passed in drive it, and AfterFrame judges the stage
 * reached. A negative m_clickAt means nothing is watched, so a new loss drops an unfinished watch
 * without a finding.
 */
#include "game/app/soak/cSoakFocusWatch.h"

const char* cSoakFocusWatch::MomentName(int moment)
{
    static constexpr const char* kNames[kMoments] = {"start-up", "loading screen", "move",     "video",
                                                     "dialogue", "scene switch",   "elsewhere"};
    return moment >= 0 && moment < kMoments ? kNames[moment] : "?";
}

void cSoakFocusWatch::Heard(eMoment moment, long frame)
{
    m_heard[moment] = true;
    m_heardAt[moment] = frame;
}

void cSoakFocusWatch::FocusLost(long frame, unsigned underWay)
{
    ++m_losses;
    bool met = false;
    for (int moment = 0; moment < kElsewhere; ++moment) {
        // m_heard is needed because m_heardAt starts at 0: without it, a loss in the first 120
        // frames would count moments that were never heard.
        const bool recent = m_heard[moment] && frame - m_heardAt[moment] <= kDuringFrames;
        if (recent || (underWay & (1u << moment))) {
            ++m_reached[moment];
            met = true;
        }
    }
    if (!met)
        ++m_reached[kElsewhere];
    m_away = true;
    m_waitingForClick = false;
    m_clickAt = -1;
    m_pressAt = -1;
}

void cSoakFocusWatch::FocusBack(long frame)
{
    // A return without a loss before it must not arm the watch.
    if (!m_away)
        return;
    m_away = false;
    m_backAt = frame;
    m_waitingForClick = true;
}

void cSoakFocusWatch::PressMade(long frame)
{
    // With the click at frame 100, a press at 250 is ignored, one at 280 is watched, and later
    // ones leave m_pressAt alone.
    if (m_waitingForClick) {
        m_waitingForClick = false;
        m_clickAt = frame;
    } else if (m_clickAt >= 0 && m_pressAt < 0 && frame >= m_clickAt + kSettleFrames) {
        m_pressAt = frame;
    }
}

void cSoakFocusWatch::PressTaken(long frame)
{
    m_takenAt = frame;
}

std::string cSoakFocusWatch::AfterFrame(long frame, bool paused)
{
    if (m_clickAt < 0)
        return {};
    if (paused && frame >= m_clickAt + kSettleFrames) {
        // Built before m_clickAt is cleared, since Since() reads it; clearing it then reports each
        // trip at most once.
        const std::string finding =
            "the game has stayed paused for " + std::to_string(frame - m_clickAt) + " frames " + Since();
        m_clickAt = -1;
        return finding;
    }
    if (m_pressAt < 0)
        return {};
    // A press heard before m_pressAt does not count.
    if (m_takenAt >= m_pressAt) {
        // The game takes presses again: nothing more to watch until the focus goes.
        m_clickAt = -1;
        return {};
    }
    if (frame < m_pressAt + 2)
        return {};
    const std::string finding = "the game takes no press: the left button went down after frame " +
                                std::to_string(m_pressAt) + ", yet the game heard neither the press nor its release, " +
                                std::to_string(m_pressAt - m_clickAt) + " frames " + Since();
    m_clickAt = -1;
    return finding;
}

std::string cSoakFocusWatch::Since() const
{
    return "since the focus came back at frame " + std::to_string(m_backAt) + " and a click followed at frame " +
           std::to_string(m_clickAt);
}

std::string cSoakFocusWatch::Summary() const
{
    std::string text = std::to_string(m_losses) + " (";
    for (int moment = 0; moment < kMoments; ++moment)
        text += std::string(moment ? ", " : "") + MomentName(moment) + " " + std::to_string(m_reached[moment]);
    return text + ")";
}
