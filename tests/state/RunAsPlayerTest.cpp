// The rows that run as the player: whatever the player's run does, its answer comes back to the
// test and the player's process ends with it; where the player cannot run, the rows say why.
#include "support/HeldFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

TEST(RunAsPlayer, AnswersWhatItsRunAnswersOrThatItThrew)
{
    // Where root may not take the player's uid (a user namespace mapping root alone), no row can run.
    if (const std::string taken = heldfiles::RunAsPlayer([] { return std::string(); });
        taken.rfind("could not become the player", 0) == 0)
        GTEST_SKIP() << taken;
    const uid_t player = heldfiles::RunningAsRoot() ? heldfiles::kPlayerId : ::geteuid();
    const pid_t test = ::getpid();
    struct Case {
        const char* name;
        std::function<std::string()> body;
        std::string answer;
    };
    const Case cases[] = {
        {"passes", [] { return std::string(); }, ""},
        {"fails", [] { return std::string("a check failed; "); }, "a check failed; "},
        {"runs as the player",
         [&] { return ::geteuid() == player ? std::string() : "ran as uid " + std::to_string(::geteuid()); }, ""},
        // Escaping, an exception would run the rest of the suite in the player's process.
        {"throws", []() -> std::string { throw std::runtime_error("no entry"); }, "the player's run threw: no entry"},
        {"throws a number", []() -> std::string { throw 7; }, "the player's run threw"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heldfiles::RunAsPlayer(c.body), c.answer) << c.name;
        ASSERT_EQ(::getpid(), test) << c.name << ": the player's process went on with the tests";
    }
}

TEST(RunAsPlayer, SaysWhyThePlayerCannotRunWhereItMayNotEnter)
{
    if (!heldfiles::RunningAsRoot())
        GTEST_SKIP() << "only root runs the rows as another user";
    const TempDir dir;
    if (const std::string why = heldfiles::WhyThePlayerCannotRun(dir.Path().parent_path()); !why.empty())
        GTEST_SKIP() << why;
    const std::filesystem::path inner = dir.Path() / "inner";
    std::filesystem::create_directory(inner);
    heldfiles::OpenToThePlayer(inner);
    // Its own folder open, but the one above it root's alone.
    const std::string why = heldfiles::WhyThePlayerCannotRun(inner);
    EXPECT_NE(why.find("the player (uid 65534) cannot work in " + inner.string() + ": Permission denied"),
              std::string::npos)
        << why;

    heldfiles::OpenToThePlayer(dir.Path());
    EXPECT_EQ(heldfiles::WhyThePlayerCannotRun(inner), "");
    const std::string noGame = heldfiles::WhyThePlayerCannotRun(inner, (inner / "no-game").string());
    EXPECT_NE(noGame.find("cannot run " + (inner / "no-game").string()), std::string::npos) << noGame;
}

} // namespace
