#include "game/app/frameworkEventIds.h"
#include "game/app/playthrough/cPlaythroughScript.h"
#include "game/app/soak/cSoakFocusWatch.h"
#include "game/app/soak/cSoakPlayer.h"
#include "game/app/soak/cSoakWatch.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Watch = cSoakFocusWatch;

// A switch to another window at frame 10, back at frame 40, and the click into the window at
// frame 50 (but in the last row); then what the game does.
struct sFocusRow {
    const char* name;
    bool clicks;                      // the click into the window is made
    long pauseEndsAt;                 // the click's release ends the pause here; 0: never
    std::vector<long> pressesMade;    // after the click
    std::vector<long> pressesTaken;   // the click's own included
    long lostAgainAt;                 // 0: the focus stays
    long findingAt;                   // 0: clean
    const char* finding;
};

TEST(SoakFocusWatch, AfterTheFocusCameBackAndAClickTheGameNeitherStaysPausedNorTakesNoPress)
{
    const sFocusRow rows[] = {
        {"the click ends the pause and the game takes presses", true, 51, {300}, {51, 52, 301}, 0, 0, ""},
        {"the pause outlasts the click (a withheld click)", true, 0, {300}, {}, 0, 230,
         "the game has stayed paused for 180 frames since the focus came back at frame 40 and a click followed "
         "at frame 50"},
        {"the pause ends, yet no press reaches the game", true, 51, {300, 400}, {51}, 0, 302,
         "the game takes no press: the left button went down after frame 300, yet the game heard neither the "
         "press nor its release, 250 frames since the focus came back at frame 40"},
        {"a press withheld before the game settled, the next one taken", true, 51, {100, 300}, {51, 52, 301}, 0, 0, ""},
        {"the focus goes again before the game settled", true, 0, {}, {}, 200, 0, ""},
        {"no click after the focus came back", false, 0, {}, {}, 0, 0, ""},
    };
    for (const sFocusRow& row : rows) {
        SCOPED_TRACE(row.name);
        Watch watch;
        std::string found;
        long foundAt = 0;
        for (long frame = 1; frame <= 700; ++frame) {
            if (frame == 10 || frame == row.lostAgainAt)
                watch.FocusLost(frame, 0);
            if (frame == 40)
                watch.FocusBack(frame);
            if (frame == 50 && row.clicks)
                watch.PressMade(frame);
            for (long made : row.pressesMade)
                if (frame == made)
                    watch.PressMade(frame);
            for (long taken : row.pressesTaken)
                if (frame == taken)
                    watch.PressTaken(frame);
            const bool paused = frame >= 10 && (row.pauseEndsAt == 0 || frame < row.pauseEndsAt);
            const std::string f = watch.AfterFrame(frame, paused);
            if (!f.empty() && found.empty()) {
                found = f;
                foundAt = frame;
            }
        }
        EXPECT_EQ(foundAt, row.findingAt) << found;
        EXPECT_NE(found.find(row.finding), std::string::npos) << found;
    }
}

TEST(SoakFocusWatch, EachLossCountsWhatItMet)
{
    Watch watch;
    // The splash, then the loading screen: what the game shows then.
    watch.FocusLost(5, Watch::Bit(Watch::kStartUp));
    watch.FocusLost(600, Watch::Bit(Watch::kLoadingScreen));
    // A scene switch and a dialogue line began; the focus goes a second later, while the dialogue
    // still plays.
    watch.Heard(Watch::kSceneSwitch, 1000);
    watch.Heard(Watch::kDialogue, 1010);
    watch.FocusLost(1060, Watch::Bit(Watch::kDialogue));
    // A move, and the focus two seconds after it; then more than two seconds after a video began.
    watch.Heard(Watch::kMove, 2000);
    watch.FocusLost(2000 + Watch::kDuringFrames, 0);
    watch.Heard(Watch::kVideo, 3000);
    watch.FocusLost(3001 + Watch::kDuringFrames, 0);
    EXPECT_EQ(watch.GetLosses(), 5);
    EXPECT_EQ(watch.Summary(),
              "5 (start-up 1, loading screen 1, move 1, video 0, dialogue 1, scene switch 1, elsewhere 1)");
}

// The watch hears the focus and the presses from the game's events, the presses made from the
// play-through; without a framework nothing is paused.
TEST(SoakFocusWatch, TheSoaksWatchHearsTheFocusAndThePressesFromTheGame)
{
    cCartridgeManager::Instance().Shutdown();
    cEventQueue::Instance().Reset();
    cGUIManager::Reset();
    LogCapture log;
    struct sRow {
        const char* name;
        bool heard; // the press after the game settled is heard
    };
    for (const sRow row : {sRow{"a press that reaches the game", true}, sRow{"a press the window withholds", false}}) {
        SCOPED_TRACE(row.name);
        cEventQueue& queue = cEventQueue::Instance();
        queue.Reset();
        cSoakWatch watch;
        std::string found;
        for (long frame = 1; frame <= 400 && found.empty(); ++frame) {
            if (frame == 10)
                queue.Post(EVT_APP_DEACTIVATED);
            if (frame == 40)
                queue.Post(EVT_APP_ACTIVATED);
            if (frame == 50 || frame == 300)
                watch.OnPress(frame);
            if ((frame == 51 || frame == 301) && (row.heard || frame == 51)) {
                queue.Post(EVT_MOUSE_LEFT_DOWN);
                queue.Post(EVT_MOUSE_LEFT_UP);
            }
            found = watch.AfterFrame(frame);
        }
        if (row.heard)
            EXPECT_EQ(found, "");
        else
            EXPECT_NE(found.find("the game takes no press: the left button went down after frame 300"),
                      std::string::npos)
                << found;
        // Before the main menu has started, with no loading screen: the start-up.
        EXPECT_EQ(watch.GetFocus().GetReached()[Watch::kStartUp], 1);
        EXPECT_EQ(watch.GetFocus().GetLosses(), 1);
    }
    cEventQueue::Instance().Reset();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

int Frames(const std::string& wait)
{
    return static_cast<int>(std::lround(std::strtod(wait.c_str() + 5, nullptr) * 60.0));
}

// The start-up's moments, seed after seed: the focus goes after the moment's event (or a time
// into the splash), comes back a while later, and a click on a blank spot of the main page goes
// before the press on Play; the first of every six seeds keeps the focus.
TEST(SoakStartUp, SuccessiveSeedsLoseTheFocusAtEachMomentOfTheStartUp)
{
    const std::string built = "wait-event " + std::to_string(EVT_MAIN_MENU_BUILT) + " 60";
    const std::string shown = "wait-event " + std::to_string(EVT_LOADING_SCREEN_SHOWN) + " 60";
    const std::string started = "wait-event " + std::to_string(EVT_START_MAIN_MENU) + " 60";
    const std::string gone = "wait-event " + std::to_string(EVT_HIDE_LOADING_SCREEN) + " 60";
    const std::string moments[cSoakPlayer::kStartUpMoments] = {"", built, "wait", shown, started, gone};
    for (unsigned seed = 0; seed < 24; ++seed) {
        SCOPED_TRACE(seed);
        const std::string text = cSoakPlayer::StartUp(seed);
        cPlaythroughScript script;
        ASSERT_TRUE(script.Parse(text)) << script.Error();
        const std::vector<std::string> lines = Lines(text);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "click 103168 10");
        const std::string& moment = moments[seed % cSoakPlayer::kStartUpMoments];
        if (moment.empty()) {
            EXPECT_EQ(text, built + "\n" + started + "\nwait 1\nwait-shown 103168 10\nwait 3\nclick 103168 10\n");
            continue;
        }
        EXPECT_EQ(lines[0].rfind(moment, 0), 0u) << lines[0];
        size_t i = 1;
        int late = 0;
        if (lines[i].rfind("wait ", 0) == 0 && moment != "wait")
            late = Frames(lines[i++]);
        EXPECT_LE(late, moment == gone ? 60 : 2);
        if (moment == "wait") {
            EXPECT_GE(Frames(lines[0]), 1);
            EXPECT_LE(Frames(lines[0]), 60);
        }
        ASSERT_GE(lines.size(), i + 9);
        EXPECT_EQ(lines[i], "focus lost");
        EXPECT_GE(Frames(lines[i + 1]), 12);
        EXPECT_LE(Frames(lines[i + 1]), 180);
        EXPECT_EQ(lines[i + 2], "focus back");
        EXPECT_GE(Frames(lines[i + 3]), 6);
        EXPECT_LE(Frames(lines[i + 3]), 30);
        EXPECT_EQ(lines[i + 4], "click-at 200 300");
        EXPECT_EQ(lines[i + 5], "wait-shown 103168 60");
    }
    EXPECT_EQ(Lines(cSoakPlayer::StartUp(1))[0], built) << "the test command's seed";
}

} // namespace
