/*
 * Checks which links are handed to the desktop's opener and how programs are started. The link
 * tests put a recorder in place of real starts and compare the argument list it caught, so no
 * browser opens. The launcher tests run small real programs and judge them by exit code and by the
 * files they leave.
 */
#include "platform/os/LinkOpener.h"
#include "platform/os/ProcessLauncher.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Argv = std::vector<std::string>;

TEST(LinkOpener, OnlyWebLinksReachTheOpener)
{
    struct Case {
        const wchar_t* url;
        const char* handedOver; // nullptr: refused
    } cases[] = {
        {L"https://example.com/games", "https://example.com/games"},
        {L"http://example.com", "http://example.com"},
        {L"HTTPS://Example.com/?q=1#top", "HTTPS://Example.com/?q=1#top"},
        {L"  https://example.com/x \r\n", "https://example.com/x"},
        {L"https://user@example.com:8080/p", "https://user@example.com:8080/p"},
        {L"https://example.com/caf\u00e9", "https://example.com/caf\xC3\xA9"},
        {L"file:///etc/passwd", nullptr},
        {L"javascript:alert(1)", nullptr},
        {L"ftp://example.com/", nullptr},
        {L"mailto:someone@example.com", nullptr},
        {L"/usr/bin/xterm", nullptr},
        {L"--help", nullptr},
        {L"https://", nullptr},
        {L"https:///path-only", nullptr},
        {L"https://:80/", nullptr},
        {L"http:example.com", nullptr},
        {L"https://example.com/a b", nullptr},
        {L"https://example.com/\nfile:///etc/passwd", nullptr},
        {L"https://example.com/\x7f", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the count of launches starts at zero.
        plat::ProcessLaunchRecorder launches;
        bool opened = plat::OpenLink(c.url);
        if (c.handedOver) {
            EXPECT_TRUE(opened);
            ASSERT_EQ(launches.Launches().size(), 1u);
            EXPECT_EQ(launches.Launches()[0], (Argv{"xdg-open", c.handedOver}));
        } else {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(launches.Launches().empty());
        }
    }
}

TEST(LinkOpener, ShellCharactersStayOneArgument)
{
    plat::ProcessLaunchRecorder launches;
    const char* url = "https://example.com/?a=1;rm%20-rf&b=$(id)|`id`'\"";
    EXPECT_TRUE(plat::OpenLink(std::wstring(url, url + std::char_traits<char>::length(url))));
    ASSERT_EQ(launches.Launches().size(), 1u);
    EXPECT_EQ(launches.Launches()[0], (Argv{"xdg-open", url}));
}

TEST(LinkOpener, AnOpenerThatCannotStartIsAFailure)
{
    plat::ProcessLaunchRecorder launches;
    // No exit code stands for a program that never started.
    launches.SetExitCode(std::nullopt);
    EXPECT_FALSE(plat::OpenLink(L"https://example.com"));
}

// The real launcher: arguments go to the program as they stand, no shell ever sees them.
TEST(ProcessLauncher, NoShellInterpretsTheArguments)
{
    TempDir dir;
    std::string pwned = dir / "pwned";
    // A shell would create the "pwned" file by any of three ways here: the semicolon, $(...) or
    // the backticks.
    std::string arg = dir / ("x;touch " + pwned + ";$(touch " + pwned + ")`touch " + pwned + "`");
    std::optional<int> code = plat::RunAndWait({"touch", arg}, 10000);
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0); // touch itself fails: the name's folder does not exist
    EXPECT_FALSE(std::filesystem::exists(pwned));

    std::string plain = dir / "made by touch";
    EXPECT_EQ(plat::RunAndWait({"touch", plain}, 10000), std::optional<int>(0));
    EXPECT_TRUE(std::filesystem::exists(plain));
}

TEST(ProcessLauncher, MissingProgramsSlowProgramsAndDetachedStarts)
{
    // A failed start gives no value at all, unlike a program that ran and returned an error, such
    // as "false" with 1 below.
    EXPECT_FALSE(plat::RunAndWait({"vorta-no-such-program"}, 1000));
    EXPECT_FALSE(plat::LaunchDetached({"vorta-no-such-program"}));
    EXPECT_FALSE(plat::RunAndWait({}, 1000));
    EXPECT_FALSE(plat::RunAndWait({"sleep", "30"}, 50)); // killed when it takes too long
    EXPECT_EQ(plat::RunAndWait({"false"}, 10000), std::optional<int>(1));

    TempDir dir;
    std::string made = dir / "detached";
    ASSERT_TRUE(plat::LaunchDetached({"touch", made}));
    // The detached start does not wait for touch to finish, so the file is polled for up to about
    // ten seconds (1000 times 10 ms), ending as soon as it appears.
    for (int i = 0; i < 1000 && !std::filesystem::exists(made); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(made));
}

} // namespace
