// A player's profile from a real play that the game can no longer read (too large, or another
// user's in the player's folder): the next start names it on the main page and leaves it as it
// is, a new player of the same name is refused, and one of another name plays on.
#include "PlaythroughRun.h"

#include "support/GameInChildProcess.h"
#include "support/HeldFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;
using heldfiles::eHeld;

constexpr auto kStallLimit = 600s;
constexpr auto kRunLimit = 300s;

// Clears the name box (its greeting's text, or a name typed).
std::string ClearTheName(int presses)
{
    std::string keys;
    for (int i = 0; i < presses; ++i)
        keys += "press Back\n";
    return keys;
}

// The notice shows, is closed; Play opens the new player page (the unreadable player is not
// offered); the same name cannot be created, another can.
const std::string kSecondStart = R"(
name PROFILE_NOTICE_GROUP 103191
wait-event EVT_START_MAIN_MENU 30
wait-shown PROFILE_NOTICE_GROUP 10
wait 0.5
checkpoint notice
click PROFILE_NOTICE_GROUP 1
wait 1
click MAIN_PAGE_GROUP 10
wait-shown PLAYER_PROFILE_PAGES_NEW_PLAYER_GROUP 5
wait 0.3
)" + ClearTheName(6) + R"(type Anna
wait 0.3
expect-disabled PLAYER_PROFILE_PAGES_NEW_PLAYER_GROUP 2
press Return
wait 1
expect-shown PLAYER_PROFILE_PAGES_NEW_PLAYER_GROUP
)" + ClearTheName(4) + R"(type Tess
press Return
wait-event 107411
wait 1
quit
)";

GAME_IN_CHILD_PROCESS(UnreadableProfile);

class UnreadableProfile : public ::testing::TestWithParam<eHeld> {};

TEST_P(UnreadableProfile, IsNamedLeftAsItIsAndKeepsItsName)
{
    const eHeld held = GetParam();
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    {
        PlaythroughRun first(dir, game, dir.Write("first.play", std::string(kNewPlayerInTheOpeningRoom) + "quit\n"));
        const PlaythroughResult result = first.Run(kStallLimit, kRunLimit);
        ASSERT_EQ(result.exitCode, 0) << result.errors;
    }
    const std::string folder = dir / "home/.local/share/Quillforge/Fenmarch CE/";
    const std::string anna = folder + "Anna.pro";
    const std::string played = TempDir::Read(anna);
    ASSERT_FALSE(played.empty());
    ASSERT_TRUE(heldfiles::Make(anna, held, played));
    const std::string before = heldfiles::Snapshot(anna);
    std::filesystem::remove(folder + "FENMARCH-log.txt");

    PlaythroughRun second(dir, game, dir.Write("second.play", kSecondStart));
    if (held == eHeld::kNoPermission && heldfiles::RunningAsRoot()) {
        const std::string game = heldfiles::GameThePlayerMayRun(GameExecutable(), dir.Path());
        heldfiles::GiveTreeToThePlayer(dir.Path(), anna);
        if (const std::string why = heldfiles::WhyThePlayerCannotRun(dir.Path(), game); !why.empty())
            GTEST_SKIP() << why;
        second.SetGame(game);
        second.SetCommandPrefix(heldfiles::AsThePlayer());
    }
    const PlaythroughResult result = second.Run(kStallLimit, kRunLimit);
    EXPECT_EQ(SanitizerReport(result.errors), "");
    ASSERT_EQ(result.exitCode, 0) << (result.overran ? "still running at the limit\n" : "") << result.errors;

    EXPECT_EQ(heldfiles::Snapshot(anna), before) << "the unreadable profile stays as it was";
    EXPECT_TRUE(std::filesystem::exists(folder + "Tess.pro"));
    const char* why = held == eHeld::kNoPermission ? "no permission" : "too large";
    EXPECT_NE(result.log.find("Profile file could not be read, left as it is=" + anna + " (" + why + ")"),
              std::string::npos)
        << result.log;
}

INSTANTIATE_TEST_SUITE_P(Rows, UnreadableProfile,
                         ::testing::Values(eHeld::kJustOverBound, eHeld::kHuge, eHeld::kNoPermission),
                         [](const ::testing::TestParamInfo<eHeld>& info) { return heldfiles::TestName(info.param); });

} // namespace
