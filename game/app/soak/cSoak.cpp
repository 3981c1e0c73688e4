/*
 * Drives a play-through with generated input, writes that input down as a script that can be
 * replayed, and watches the game for findings. FromEnvironment builds the opening script, logs it
 * and hands a cSoak to the play-through as its driver. From then on NextSteps turns the player's
 * lines into steps and log text, while AfterFrame passes frames to the watch, whose hints and
 * moments go back to the player. Without a seed an ordinary play-through is made, and a cSoak may
 * still ride along just to watch. The destructor reports the totals.
 */
#include "game/app/soak/cSoak.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "game/app/playthrough/cPlaythroughScript.h"
#include "game/state/cEntryCartridge.h"
#include "game/state/cSceneTable.h"
#include "platform/os/ProcessLauncher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// Frames drawn besides those a checkpoint reads: enough to run the drawing code of every
// screen now and then, few enough to keep the soak fast.
constexpr long kDrawEvery = 120;

std::string Env(const char* name)
{
    // getenv gives null for an unset name, which a std::string can't be built from, so callers see
    // unset and empty alike.
    const char* value = std::getenv(name);
    return value ? value : "";
}

long EnvNumber(const char* name)
{
    // Reading stops at the first character that is no digit: "500x" gives 500 and "abc" gives 0.
    // NextSteps takes 0 as no limit.
    const std::string text = Env(name);
    return text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
}

} // namespace

// The last line must end in a newline, because FromEnvironment appends the start file's text
// directly and counts newlines to number what follows.
std::string cSoak::Opening(unsigned seed)
{
    // A new profile, the middle mode, and play until the HUD shows over the first scene.
    return cSoakPlayer::StartUp(seed) + "wait-shown 103185 5\n"
                                        "wait 0.3\n"
                                        "press Back\npress Back\npress Back\npress Back\npress Back\npress Back\n"
                                        "type Soak\n"
                                        "press Return\n"
                                        "wait-event 107411\n"
                                        "wait 0.7\n"
                                        "wait-shown 103033 5\n"
                                        "wait 0.3\n"
                                        "click 103033 3\n"
                                        "click 103033 4\n"
                                        "wait-shown 103000 60\n";
}

std::string cSoak::ResumeOpening(unsigned seed)
{
    // The saved profile chosen; play goes on where it was left.
    return cSoakPlayer::StartUp(seed) + "wait-shown 103000 60\n";
}

std::vector<int> cSoak::BuiltScenes()
{
    std::vector<int> scenes;
    for (const sSceneTableRow& row : cSceneTable::Rows()) {
        // A scene stays only if it has a positive travel event and, below, a factory. The table's
        // order is kept.
        if (row.scene == cSceneTable::kIntroMovie || cSceneTable::SceneNumberToTravelEvent(row.scene) <= 0)
            continue;
        if (cEntryCartridge::GetSceneFactory(row.scene))
            scenes.push_back(row.scene);
    }
    return scenes;
}

std::unique_ptr<cPlaythrough> cSoak::FromEnvironment(std::string& error)
{
    const std::string seedText = Env("FENMARCH_SOAK");
    const long frames = EnvNumber("FENMARCH_SOAK_FRAMES");
    const double seconds = static_cast<double>(EnvNumber("FENMARCH_SOAK_SECONDS"));
    // With no seed nothing is generated. Story points win over watching when both are set, and a
    // null play-through is returned as it is, with its error.
    if (seedText.empty()) {
        std::unique_ptr<cPlaythrough> playthrough = cPlaythrough::FromEnvironment(error);
        if (const std::string points = Env("FENMARCH_SOAK_STORY_POINTS"); playthrough && !points.empty())
            playthrough->SetDriver(std::make_unique<cSoakStoryPoints>(points));
        else if (playthrough && !Env("FENMARCH_SOAK_WATCH").empty())
            playthrough->SetDriver(std::make_unique<cSoak>(0u, false, frames, seconds, std::string(), 0));
        return playthrough;
    }
    const unsigned seed = static_cast<unsigned>(std::strtoul(seedText.c_str(), nullptr, 10));
    std::string start;
    const std::string story = Env("FENMARCH_SOAK_STORY");
    std::string startName = story.empty() ? "a new profile" : "story point " + story;
    // The start file is script text played after the opening. Its stem names the start in the log
    // unless a story is set: "points/bridge.play" gives "story point bridge".
    if (const std::string startPath = Env("FENMARCH_SOAK_START"); !startPath.empty()) {
        if (story.empty())
            startName = "story point " + std::filesystem::path(startPath).stem().string();
        std::ifstream in(startPath, std::ios::binary);
        if (!in) {
            error = "cannot read the soak's start " + startPath;
            return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // A missing final newline is added below, or the first generated line would run into the
        // file's last one.
        start = text.str();
        if (!start.empty() && start.back() != '\n')
            start += '\n';
    }
    // A story point's profiles are not in the log: the replay needs them in its profile folder.
    const std::string script = "# The soak's input log: a play-through script that plays the run again\n# from " +
                               startName + "\nseed " + std::to_string(seed) + "\n" +
                               (story.empty() ? Opening(seed) : ResumeOpening(seed)) + start;
    // Parsed before the cSoak is made, since its constructor empties the log file: a bad start
    // leaves an earlier log as it was.
    cPlaythroughScript parsed;
    if (!parsed.Parse(script)) {
        error = "the soak's opening: " + parsed.Error();
        return nullptr;
    }
    std::string logPath = Env("FENMARCH_SOAK_LOG");
    if (logPath.empty())
        logPath = "soak-input.play";
    const std::string checkpoints = Env("FENMARCH_CHECKPOINTS");
    auto playthrough = std::make_unique<cPlaythrough>(parsed, checkpoints.empty() ? "checkpoints" : checkpoints);
    auto soak = std::make_unique<cSoak>(seed, true, frames, seconds, logPath, 0, startName);
    // An unwritable log ends the set-up, because the run could not be replayed from it.
    if (!soak->m_log) {
        error = "cannot write the input log " + logPath;
        return nullptr;
    }
    soak->m_log << script;
    soak->m_log.flush();
    soak->m_nextLine = 1 + static_cast<int>(std::count(script.begin(), script.end(), '\n'));
    playthrough->SetDriver(std::move(soak));
    return playthrough;
}

cSoak::cSoak(unsigned seed, bool generate, long frameLimit, double secondsLimit, const std::string& logPath,
             int firstLine, std::string start)
    : m_seed(seed), m_generate(generate), m_frameLimit(frameLimit), m_secondsLimit(secondsLimit),
      m_nextLine(firstLine), m_start(std::chrono::steady_clock::now()), m_startName(std::move(start))
{
    // An empty path, as the watching soak passes, leaves the log closed.
    if (!logPath.empty())
        m_log.open(logPath, std::ios::binary | std::ios::trunc);
    // Links and the wallpaper start no program during a soak: they are refused as on a
    // desktop without them.
    plat::SetProcessLauncher([](const std::vector<std::string>&, bool) { return std::optional<int>(); });
}

cSoak::~cSoak()
{
    // Clears the launcher the constructor set, so that its refusals end with the soak.
    plat::SetProcessLauncher(nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    char text[256];
    std::snprintf(text, sizeof text,
                  "Soak: seed %u, %ld frames in %.1f s (%.0f frames/s), %d scene leaves and %d saved profiles "
                  "checked%s\n",
                  m_seed, m_frames, seconds, seconds > 0.0 ? m_frames / seconds : 0.0, m_watch.GetLeavesChecked(),
                  m_watch.GetProfilesChecked(), m_failed ? ", ended by a finding" : "");
    // The summary's lines are one block of the log.
    const cLogger::cBlock block(GetLogger());
    std::fputs(text, stderr);
    GetLogger().Log(text);
    std::string read = "Soak: puzzle checks read scenes:";
    for (int scene : m_watch.GetPuzzlesRead())
        read += " " + std::to_string(scene);
    if (m_watch.GetPuzzlesRead().empty())
        read += " none";
    read += "\n";
    std::fputs(read.c_str(), stderr);
    GetLogger().Log(read.c_str());
    // A watching soak has no player, so there are no aims to report.
    if (!m_generate)
        return;
    // The player is made in the first NextSteps that gets past the limits, so a run that ends
    // earlier reports zeros.
    std::string aims = "Soak: started from " + m_startName + "; aimed presses ";
    aims += std::to_string(m_player ? m_player->AimedTotal() : 0) + ":";
    for (int aim = 0; aim < cSoakPlayer::kAimKinds; ++aim)
        aims += std::string(aim ? ", " : " ") + cSoakPlayer::AimName(aim) + " " +
                std::to_string(m_player ? m_player->AimedPresses()[static_cast<size_t>(aim)] : 0);
    aims += "\n";
    std::fputs(aims.c_str(), stderr);
    GetLogger().Log(aims.c_str());
    const std::string focus = "Soak: focus lost " + m_watch.GetFocus().Summary() + "\n";
    std::fputs(focus.c_str(), stderr);
    GetLogger().Log(focus.c_str());
}

bool cSoak::NextSteps(std::vector<sPlaythroughStep>& steps)
{
    if (!m_generate)
        return false;
    // m_frames is the last frame AfterFrame saw. The limits are tested only when new steps are
    // asked for, not within a batch.
    if (m_frameLimit > 0 && m_frames >= m_frameLimit)
        return false;
    // This is real time, not the game's, so the same seed may stop at a different step on another
    // machine; the frame limit does not depend on speed.
    if (m_secondsLimit > 0.0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() >= m_secondsLimit)
        return false;
    // Made once and never replaced, which keeps the raw pointers held by the two callbacks valid
    // while the soak runs.
    if (!m_player) {
        m_player = std::make_unique<cSoakPlayer>(m_seed, BuiltScenes());
        m_watch.OnHint([player = m_player.get()](const cHintTarget& target) { player->OnHintShown(target); });
        m_watch.OnMoment([player = m_player.get()](cSoakPlayer::eMoment moment) { player->OnMoment(moment); });
    }
    std::string text;
    for (const std::string& line : m_player->Next())
        text += line + "\n";
    cPlaythroughScript parsed;
    // Nothing of a batch that fails to parse reaches the log, and the run counts as ended by a
    // finding.
    if (!parsed.Parse(text)) {
        m_failed = true;
        GetLogger().Log(("Soak: made a line it cannot play: " + parsed.Error()).c_str());
        return false;
    }
    steps = parsed.Steps();
    for (sPlaythroughStep& step : steps)
        step.line += m_nextLine - 1;
    // This counts steps, so the numbering relies on each line from the player giving exactly one.
    m_nextLine += static_cast<int>(steps.size());
    // Written and flushed before the steps are handed over, so a crash while playing them still
    // leaves them in the log.
    m_log << text;
    m_log.flush();
    return true;
}

void cSoak::OnPress(long frame)
{
    m_watch.OnPress(frame);
}

bool cSoak::DrawsFrame(long frame) const
{
    // True for frames 0, 120, 240 and so on.
    return frame % kDrawEvery == 0;
}

std::string cSoak::AfterFrame(long frame)
{
    // Noted before the checks, so the summary's frame count includes the frame that brings a
    // finding.
    m_frames = frame;
    std::string finding = m_watch.AfterFrame(frame);
    // An empty finding is passed on unchanged. Otherwise the seed is put in front, as in "soak
    // finding (seed 7): ", so the message alone tells which run to repeat.
    if (!finding.empty()) {
        m_failed = true;
        finding = "soak finding (seed " + std::to_string(m_seed) + "): " + finding;
    }
    return finding;
}
