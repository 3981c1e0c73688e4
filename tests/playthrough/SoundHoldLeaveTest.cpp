// Whatever holds the music back goes with the scene the player leaves. Each row starts the
// greybox game where scene 23's section of the whole-game script begins (its first visit, whose
// melody holds the music), brings up one more thing that holds a sound kind's volume, checks the
// hold is there, and travels to scene 22 at once: in scene 22 no kind of sound is held back.
// The HUD's dialogue frame holds the music too, but no dialogue of the greybox data opens it:
// the unit table (tests/scenes/SoundHoldTest.cpp) holds it.
#include "PlaythroughRun.h"
#include "StoryPoint.h"
#include "support/GameInChildProcess.h"

#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr auto kStallLimit = 600s;
constexpr auto kRunLimit = 300s;
constexpr int kScene = 23;
constexpr int kLeaveTo = 22;

struct SoundHoldRow {
    const char* name;
    std::string hold; // brings the hold up in scene 23 and checks it holds
};

void PrintTo(const SoundHoldRow& row, std::ostream* os)
{
    *os << row.name;
}

GAME_IN_CHILD_PROCESS(SoundHoldLeave);

class SoundHoldLeave : public ::testing::TestWithParam<SoundHoldRow> {
protected:
    static void SetUpTestSuite() { s_data = std::make_unique<TempDir>(); }
    static void TearDownTestSuite()
    {
        s_point.reset();
        s_data.reset();
    }

    static const std::string& GameFolder()
    {
        static std::string folder;
        if (folder.empty())
            folder = Generate(*s_data, ProjectManifests().entries);
        return folder;
    }
    // Made once per run of the suite's process.
    static const std::string& Point()
    {
        static std::string point;
        if (point.empty()) {
            s_point = std::make_unique<TempDir>();
            point = MakeStoryPoint(*s_point, GameFolder(), "scene23");
        }
        return point;
    }

    static std::unique_ptr<TempDir> s_data;
    static std::unique_ptr<TempDir> s_point;
};

std::unique_ptr<TempDir> SoundHoldLeave::s_data;
std::unique_ptr<TempDir> SoundHoldLeave::s_point;

TEST_P(SoundHoldLeave, NothingHoldsTheSoundInTheNextScene)
{
    const SoundHoldRow& row = GetParam();
    const std::string point = Point();
    ASSERT_FALSE(point.empty());
    TempDir dir;
    UseStoryPoint(dir, point);
    const std::string names = (std::filesystem::path(PLAYTHROUGH_SCRIPT).parent_path() / "names.play").string();
    std::string back;
    for (const char* kind : {"music", "ambient", "effects", "voice"})
        back += std::string("expect-sound-factor ") + kind + " 1\n";
    const std::string script = "include " + names + "\n"
        "wait-event EVT_START_MAIN_MENU 30\nwait-shown MAIN_PAGE_GROUP 10\nwait 3\nclick MAIN_PAGE_GROUP 10\n"
        "wait-event " + std::to_string(cSceneTable::FindScene(kScene)->enteredEvent) + " 60\n" + row.hold +
        "travel " + std::to_string(kLeaveTo) + "\n"
        "wait-event " + std::to_string(cSceneTable::FindScene(kLeaveTo)->enteredEvent) + " 30\n" + back +
        "wait 3\n" + back + "quit\n";
    PlaythroughRun run(dir, GameFolder(), dir.Write("hold.play", script));
    const PlaythroughResult result = run.Run(kStallLimit, kRunLimit);
    // The script's expectations end the game with 3, naming what failed.
    ASSERT_EQ(result.exitCode, 0) << (result.overran ? "still running at the limit\n" : "") << result.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SoundHoldLeave,
    ::testing::Values(
        // The first visit's melody (a scene's owner) holds the music from the scene's start.
        SoundHoldRow{"Scene23FirstVisitMelody", "wait 1\nexpect-sound-factor music 0\n"},
        // The kids' close-up plays the second melody under an owner of its own.
        SoundHoldRow{"Scene23KidsMelody", "wait 8\nclick S23_GUID 151\nwait-shown S23_KIDS_GROUP 5\nwait 0.5\n"
                                          "expect-sound-factor music 0\n"},
        // The bottom bar's book holds the music and the ambience.
        SoundHoldRow{"Scene23CollectiblesBook", "wait 8\nclick 103000 507\nwait-shown COLLECTIBLES_BOOK_GROUP 5\n"
                                                "expect-sound-factor music 0\nexpect-sound-factor ambient 0\n"}),
    [](const ::testing::TestParamInfo<SoundHoldRow>& info) { return std::string(info.param.name); });

} // namespace
