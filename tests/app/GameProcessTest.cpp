// Runs the built game as a child process, headless, with every per-user folder in a temporary
// folder.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
using namespace std::chrono_literals;

struct GameHome {
    TempDir dir;
    std::string Home() const { return dir / "home"; }
    std::string DataHome() const { return dir / "home/.local/share"; }
    std::string UserFolder() const { return DataHome() + "/Quillforge/Fenmarch CE/"; }
    std::string LogPath() const { return UserFolder() + "FENMARCH-log.txt"; }
    std::string SettingsPath() const { return UserFolder() + "settings.ini"; }
    std::string Runtime() const { return dir / "run"; }
};

class GameProcess {
public:
    // An empty video driver leaves SDL to choose one. Display settings given replace the
    // DISPLAY and WAYLAND_DISPLAY of the test's own environment.
    GameProcess(const GameHome& home, const std::string& stderrFile, const std::string& videoDriver = "offscreen",
                const std::optional<std::vector<std::string>>& display = std::nullopt)
    {
        std::filesystem::create_directories(home.Home());
        std::filesystem::create_directories(home.Runtime());
        std::filesystem::permissions(home.Runtime(), std::filesystem::perms::owner_all);
        std::vector<std::string> env{
            "HOME=" + home.Home(),
            "XDG_DATA_HOME=" + home.DataHome(),
            "XDG_CONFIG_HOME=" + home.Home() + "/.config",
            "XDG_RUNTIME_DIR=" + home.Runtime(),
            "SDL_AUDIODRIVER=dummy",
        };
        if (!videoDriver.empty())
            env.push_back("SDL_VIDEODRIVER=" + videoDriver);
        if (display)
            env.insert(env.end(), display->begin(), display->end());
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            const bool displayKey = key == "DISPLAY" || key == "WAYLAND_DISPLAY";
            if (key != "HOME" && key.rfind("XDG_", 0) != 0 && key.rfind("SDL_", 0) != 0 && !(display && displayKey))
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The game starts from a folder without game data.
        posix_spawn_file_actions_addchdir_np(&actions, home.dir.Path().c_str());
        std::string exe = VORTA_GAME_EXE;
        char* argv[] = {exe.data(), nullptr};
        if (posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    void Signal(int sig) { kill(m_pid, sig); }
    // Exit code, or -1 when it did not exit normally within the time.
    int WaitForExit(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
};

bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (TempDir::Read(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::string Utf16File(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

constexpr auto kLimit = 30s;

TEST(GameProcess, FirstStartReachesTheMainMenuAndCloseSaves)
{
    GameHome home;
    {
        GameProcess game(home, home.dir / "stderr1.txt");
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(WaitForText(home.LogPath(), "Main menu started", kLimit)) << TempDir::Read(home.dir / "stderr1.txt");

        EXPECT_TRUE(std::filesystem::is_directory(home.DataHome() + "/Quillforge"));
        EXPECT_TRUE(std::filesystem::is_directory(home.UserFolder()));
        EXPECT_EQ(TempDir::Read(home.SettingsPath()), Utf16File(u"Dummy=0\n"));

        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitForExit(kLimit), 0);
    }
    const std::string log = TempDir::Read(home.LogPath());
    const std::vector<std::string> lines{"Fenmarch",
                                         "Game data not found",
                                         "Generating settings filename...",
                                         "Settings file not found, creating file...",
                                         "Loading settings...",
                                         "Loading profiles...",
                                         "Initializing Direct3D9...",
                                         "Entering game loop...",
                                         "Main menu started",
                                         "Exiting game..."};
    size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    // The game looks for its data in the folder it was started in, and says so.
    EXPECT_NE(TempDir::Read(home.dir / "stderr1.txt")
                  .find("Game data not found: no \"data\" folder in the working folder " + home.dir.Path().string()),
              std::string::npos);

    // A first run makes the default profile, and the close saves its name as the last one.
    EXPECT_EQ(TempDir::Read(home.SettingsPath()), Utf16File(u"lastprofile=tq__\n"));
}

TEST(GameProcess, SecondInstanceIsRefused)
{
    GameHome home;
    GameProcess first(home, home.dir / "stderr1.txt");
    ASSERT_TRUE(WaitForText(home.LogPath(), "Entering game loop...", kLimit));

    GameProcess second(home, home.dir / "stderr2.txt");
    EXPECT_EQ(second.WaitForExit(kLimit), 1);
    EXPECT_NE(TempDir::Read(home.dir / "stderr2.txt").find("This game is already running!"), std::string::npos);

    first.Signal(SIGTERM);
    EXPECT_EQ(first.WaitForExit(kLimit), 0);
}

// Unless a video driver was chosen, a start without a reachable display ends at once with a
// message instead of running unseen.
TEST(GameProcess, WithoutADisplayTheGameEndsWithAMessage)
{
    struct Case {
        std::vector<std::string> display;
        const char* says;
    };
    const Case cases[] = {
        {{}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {{"DISPLAY=:4711"}, "The display could not be opened (DISPLAY=:4711)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        GameHome home;
        GameProcess game(home, home.dir / "stderr.txt", "", c.display);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.WaitForExit(10s), 1);
        const std::string err = TempDir::Read(home.dir / "stderr.txt");
        EXPECT_NE(err.find("Fatal error"), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        const std::string log = TempDir::Read(home.LogPath());
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_EQ(log.find("Entering game loop..."), std::string::npos);
    }
}

TEST(GameProcess, NoWindowIsAFatalErrorWithExitCodeOne)
{
    GameHome home;
    // The dummy video driver has no OpenGL, so no game window can be made.
    GameProcess game(home, home.dir / "stderr.txt", "dummy");
    EXPECT_EQ(game.WaitForExit(kLimit), 1);
    const std::string err = TempDir::Read(home.dir / "stderr.txt");
    EXPECT_NE(err.find("Fatal error"), std::string::npos) << err;
    EXPECT_EQ(TempDir::Read(home.LogPath()).find("Entering game loop..."), std::string::npos);
}
} // namespace
