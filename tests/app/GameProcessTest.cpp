// Runs the built game as a child process, headless, with every per-user folder in a temporary
// folder.
#include "support/GameInChildProcess.h"
#include "support/HeldFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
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
    // The game starts in dir; a "data" folder there with nothing the game reads lets it run
    // its shell without the game's files.
    explicit GameHome(bool withData = true)
    {
        if (withData)
            dir.Write("data/placeholder.txt", "x");
    }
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
                const std::optional<std::vector<std::string>>& display = std::nullopt,
                std::string exe = VORTA_GAME_EXE, std::vector<std::string> args = {})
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
        posix_spawn_file_actions_addchdir_np(&actions, home.dir.Path().c_str());
        std::vector<char*> argv{exe.data()};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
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

// Every wait ends as soon as the game has done what it waits for; the cap only ends a game that
// hangs. A slow machine with every core busy takes a good share of a minute to start the game,
// so the cap is far above that.
constexpr auto kLimit = 300s;

GAME_IN_CHILD_PROCESS(GameProcess);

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
                                         "Game folder=" + home.dir.Path().string(),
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
    // A first run makes the default profile, and the close saves its name as the last one.
    EXPECT_EQ(TempDir::Read(home.SettingsPath()), Utf16File(u"lastprofile=tq__\n"));
}

std::string FromUtf16(const std::string& bytes)
{
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(bytes[i]); // the profile's keys and numbers are ASCII
    return text;
}

std::string ToUtf16(const std::string& text)
{
    return Utf16File(std::u16string(text.begin(), text.end()));
}

// Each start keeps the last run's log beside its new one (in place of the one before): what a
// run whose save failed logged is there to read after the next start. A link at that name is
// replaced, not written through.
TEST(GameProcess, TheLastRunsLogStaysBesideTheNewOne)
{
    GameHome home;
    const std::string previous = home.UserFolder() + "FENMARCH-log-previous.txt";
    const std::string victim = home.dir.Write("victim.txt", "another program's file");
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const std::string err = home.dir / ("stderr" + std::to_string(run) + ".txt");
        const std::string before = "the end of run " + std::to_string(run - 1);
        GameProcess game(home, err);
        // The log of the run before has that line too: the new one is there once it moved.
        if (run > 1) {
            ASSERT_TRUE(WaitForText(previous, before, kLimit)) << TempDir::Read(err);
        }
        ASSERT_TRUE(WaitForText(home.LogPath(), "Main menu started", kLimit)) << TempDir::Read(err);
        game.Signal(SIGTERM);
        ASSERT_EQ(game.WaitForExit(kLimit), 0);
        std::ofstream(home.LogPath(), std::ios::app) << "the end of run " << run << "\n";
        if (run == 1)
            ASSERT_EQ(::symlink(victim.c_str(), previous.c_str()), 0);
        else
            EXPECT_EQ(TempDir::Read(previous).find("the end of run " + std::to_string(run - 2)), std::string::npos)
                << "the run before only";
        EXPECT_EQ(TempDir::Read(home.LogPath()).find(before), std::string::npos);
    }
    EXPECT_EQ(TempDir::Read(victim), "another program's file");
}

// A profile may say where the window was on a larger screen, or be damaged; the window still
// opens on the desktop and the profile keeps its format.
TEST(GameProcess, AWindowPositionOffTheDesktopIsBroughtBackAndSavedAsANumber)
{
    GameHome home;
    const std::string profile = home.UserFolder() + "tq__.pro";
    {
        GameProcess game(home, home.dir / "stderr1.txt");
        ASSERT_TRUE(WaitForText(home.LogPath(), "Main menu started", kLimit)) << TempDir::Read(home.dir / "stderr1.txt");
        game.Signal(SIGTERM);
        ASSERT_EQ(game.WaitForExit(kLimit), 0);
    }
    std::string text = FromUtf16(TempDir::Read(profile));
    for (auto [key, value] : {std::pair{"windowed=", "1"}, {"wndPosX=", "-2147483648"}, {"wndPosY=", "2147483647"}}) {
        const size_t at = text.find(std::string("\n") + key);
        ASSERT_NE(at, std::string::npos) << key << "\n" << text;
        const size_t from = at + 1 + std::strlen(key);
        text.replace(from, text.find('\n', from) - from, value);
    }
    std::ofstream(profile, std::ios::binary) << ToUtf16(text);
    std::filesystem::remove(home.LogPath()); // the wait below reads the new one
    {
        GameProcess game(home, home.dir / "stderr2.txt");
        ASSERT_TRUE(WaitForText(home.LogPath(), "Main menu started", kLimit)) << TempDir::Read(home.dir / "stderr2.txt");
        game.Signal(SIGTERM);
        ASSERT_EQ(game.WaitForExit(kLimit), 0) << TempDir::Read(home.dir / "stderr2.txt");
    }
    const std::string saved = FromUtf16(TempDir::Read(profile));
    for (const char* key : {"\nwndPosX=", "\nwndPosY="}) {
        const size_t at = saved.find(key);
        ASSERT_NE(at, std::string::npos) << key << "\n" << saved;
        const std::string value = saved.substr(at + std::strlen(key), saved.find('\n', at + 1) - at - std::strlen(key));
        ASSERT_FALSE(value.empty()) << key;
        EXPECT_EQ(value.find_first_not_of("0123456789"), std::string::npos) << key << value;
        EXPECT_LE(std::stol(value), 32767 - 768) << key << value;
    }
}

// A settings file the game cannot read is not taken for a missing one: the game starts on the
// defaults, and neither the start nor the close's save writes over it.
TEST(GameProcess, ASettingsFileTheGameCannotReadIsLeftAsItIs)
{
    std::string notRun;
    for (heldfiles::eHeld held : heldfiles::kAll) {
        SCOPED_TRACE(heldfiles::Name(held));
        GameHome home;
        ASSERT_TRUE(heldfiles::Make(home.SettingsPath(), held, Utf16File(u"lastprofile=Anna\n")));
        const std::string before = heldfiles::Snapshot(home.SettingsPath());
        std::string exe = VORTA_GAME_EXE;
        std::vector<std::string> args;
        if (held == heldfiles::eHeld::kNoPermission) {
            // Another user's file in the player's folder, the game run by the player.
            std::vector<std::string> command = heldfiles::AsThePlayer();
            if (!command.empty()) {
                std::filesystem::create_directories(home.Runtime());
                const std::string game = heldfiles::GameThePlayerMayRun(VORTA_GAME_EXE, home.dir.Path());
                heldfiles::GiveTreeToThePlayer(home.dir.Path(), home.SettingsPath());
                if (const std::string why = heldfiles::WhyThePlayerCannotRun(home.dir.Path(), game); !why.empty()) {
                    notRun = std::string(heldfiles::Name(held)) + ": " + why;
                    continue;
                }
                exe = command[0];
                args.assign(command.begin() + 1, command.end());
                args.push_back(game);
            }
        }
        {
            GameProcess game(home, home.dir / "stderr.txt", "offscreen", std::nullopt, exe, args);
            ASSERT_TRUE(game.Started());
            ASSERT_TRUE(WaitForText(home.LogPath(), "Main menu started", kLimit))
                << TempDir::Read(home.dir / "stderr.txt");
            game.Signal(SIGTERM);
            EXPECT_EQ(game.WaitForExit(kLimit), 0);
        }
        EXPECT_EQ(heldfiles::Snapshot(home.SettingsPath()), before);
        EXPECT_FALSE(std::filesystem::exists(home.SettingsPath() + ".tmp"));
        const std::string log = TempDir::Read(home.LogPath());
        EXPECT_NE(log.find("Settings file could not be read, left as it is; the defaults are used=" + home.SettingsPath()),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("Settings file not found"), std::string::npos) << log;
        EXPECT_NE(log.find("Not written over, a file the game did not read stands there=" + home.SettingsPath()),
                  std::string::npos)
            << log;
        // The game ran on: the profiles beside it were made and saved.
        EXPECT_TRUE(std::filesystem::exists(home.UserFolder() + "tq__.pro"));
    }
    if (!notRun.empty())
        GTEST_SKIP() << notRun;
}

// A copy of the game in a folder of its own, so that what lies beside it is the test's.
std::string GameBesideItsOwnFolders(const TempDir& dir)
{
    const std::filesystem::path exe = dir.Path() / "bin" / "vortaengine";
    std::filesystem::create_directories(exe.parent_path());
    std::error_code ec;
    std::filesystem::create_hard_link(VORTA_GAME_EXE, exe, ec);
    if (ec)
        std::filesystem::copy_file(VORTA_GAME_EXE, exe);
    return exe.string();
}

TEST(GameProcess, StartedWhereNoDataIsTheGameTakesThePlaceholderDataBesideItElseSaysWhereItLooked)
{
    const TempDir place;
    const std::string exe = GameBesideItsOwnFolders(place);
    const std::string bin = (place.Path() / "bin").string();
    {
        SCOPED_TRACE("no data anywhere");
        GameHome home(false);
        GameProcess game(home, home.dir / "stderr.txt", "offscreen", std::nullopt, exe);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.WaitForExit(kLimit), 1);
        const std::string err = TempDir::Read(home.dir / "stderr.txt");
        EXPECT_NE(err.find("Fatal error: Game data not found."), std::string::npos) << err;
        for (const std::string& looked : {home.dir.Path().string() + ": no \"data\" folder",
                                          bin + ": no \"data\" folder", bin + "/greybox: no \"data\" folder"})
            EXPECT_NE(err.find("\n- " + looked + "\n"), std::string::npos) << looked << "\n" << err;
        EXPECT_NE(err.find("tools/run.sh"), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(home.LogPath()));
    }
    {
        SCOPED_TRACE("the run command's placeholder data beside the game");
        place.Write("bin/greybox/data/placeholder.txt", "x");
        GameHome home(false);
        GameProcess game(home, home.dir / "stderr.txt", "offscreen", std::nullopt, exe);
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(WaitForText(home.LogPath(), "Main menu started", kLimit)) << TempDir::Read(home.dir / "stderr.txt");
        EXPECT_NE(TempDir::Read(home.LogPath()).find("Game folder=" + bin + "/greybox"), std::string::npos);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitForExit(kLimit), 0);
    }
}

// The dialogue database, read at start-up, nested far deeper than the XML parser's stack
// allows with the depth hidden from a plain tag count: refused with its loader's error line,
// and the game starts.
TEST(GameProcess, ADeeplyNestedDialogueDatabaseIsRefusedAndStartUpCarriesOn)
{
    std::string open;
    std::string close;
    for (int i = 0; i < 100000; ++i) {
        open += "<a>";
        close += "</a>";
    }
    const std::string variants[] = {
        "<npcdialogsdb><a'>" + open,
        "<!DOCTYPE d [" + close + "]><npcdialogsdb>" + open + close + "</npcdialogsdb>",
    };
    for (const std::string& text : variants) {
        SCOPED_TRACE(text.substr(0, 20));
        GameHome home;
        home.dir.Write("data/scripts/npcdialogsdb.xml", text);
        {
            GameProcess game(home, home.dir / "stderr.txt");
            ASSERT_TRUE(game.Started());
            ASSERT_TRUE(WaitForText(home.LogPath(), "Main menu started", kLimit))
                << TempDir::Read(home.dir / "stderr.txt");
            game.Signal(SIGTERM);
            EXPECT_EQ(game.WaitForExit(kLimit), 0);
        }
        EXPECT_NE(TempDir::Read(home.LogPath()).find("--->Error in file: cNPCDialogs, on line:252"),
                  std::string::npos);
    }
}

// The streaming configuration is read before the log is opened; its messages still reach the
// log the player's folder (or the configuration) names, never a file in the game folder.
TEST(GameProcess, TheStreamingConfigurationsMessagesReachTheUsersLog)
{
    struct Case {
        const char* name;
        std::string config;
        bool ownLogFolder; // the configuration sends the log to "streamlog/"
        const char* line;
    };
    const Case cases[] = {
        {"an empty file", "", false, "--->Error in file: cPlayerProfile.cpp, on line:19"},
        {"a slot out of range",
         "<StreamingServiceConfiguration><SplashScreens><SplashScreen slot=\"9\">x.png</SplashScreen></SplashScreens>"
         "<Logs><LoggingEnabled>1</LoggingEnabled><LogFilePath>LOGDIR</LogFilePath></Logs>"
         "</StreamingServiceConfiguration>",
         true, "streaming_config.xml: splash screen slot out of range=9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHome home;
        const std::string logDir = home.dir / "streamlog/";
        std::filesystem::create_directories(logDir);
        std::string config = c.config;
        if (const size_t at = config.find("LOGDIR"); at != std::string::npos)
            config.replace(at, 6, logDir);
        home.dir.Write("streaming_config.xml", config);
        const std::string log = c.ownLogFolder ? logDir + "FENMARCH-log.txt" : home.LogPath();
        {
            GameProcess game(home, home.dir / "stderr.txt", "offscreen", std::nullopt, VORTA_GAME_EXE, {"-streaming"});
            ASSERT_TRUE(game.Started());
            ASSERT_TRUE(WaitForText(log, "Entering game loop...", kLimit)) << TempDir::Read(home.dir / "stderr.txt");
            game.Signal(SIGTERM);
            EXPECT_EQ(game.WaitForExit(kLimit), 0);
        }
        const std::string text = TempDir::Read(log);
        EXPECT_NE(text.find(std::string(c.line) + "\r\n"), std::string::npos) << text;
        EXPECT_LT(text.find(c.line), text.find("Fenmarch")) << "logged before the log was opened";
        EXPECT_FALSE(std::filesystem::exists(home.dir / "VORTAENGINE-LOG.txt")) << "no log in the game folder";
    }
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
        EXPECT_EQ(game.WaitForExit(kLimit), 1);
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
    // The log keeps why, as it does for the other fatal errors.
    const std::string log = TempDir::Read(home.LogPath());
    EXPECT_NE(log.find("Fatal error=The game window could not be created."), std::string::npos) << log;
    EXPECT_EQ(log.find("Entering game loop..."), std::string::npos);
}
} // namespace
