#pragma once
// Runs the built game on a folder with a play-through script, headless, with every per-user
// folder inside a temporary folder, and reads what it left behind.
#include "support/TempDir.h"
#include "tools/datagen/Manifest.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The project's manifests, read from the source tree.
datagen::Manifest ProjectManifests();
// The game folder with the entries' data, generated in dir.
std::string Generate(const TempDir& dir, const std::vector<datagen::ManifestEntry>& entries);

struct PlaythroughResult {
    int exitCode = -1; // -1: killed, or stalled
    bool stalled = false; // the game wrote nothing to its log for the stall limit
    bool overran = false; // the game was still running at the caller's limit on the whole run
    std::string log;   // the game's log file
    std::string errors; // what the game wrote to stderr
    long peakKilobytes = 0; // the most memory the game held (resident), once it exited
    long long bytesRead = -1; // what the game read over its run (from files, the cache, pipes), once it exited
    std::chrono::milliseconds ran{0}; // wall time from the start to the exit or the kill
    std::chrono::milliseconds cpu{0}; // the game's CPU time, user and system of all its threads, once it exited

    // The error reports in the log, each with its source and report site.
    std::vector<std::string> ErrorReports() const;
};

// The lines of a game's log that hold what.
std::vector<std::string> LinesWith(const std::string& log, const std::string& what);

// A script: the main menu reached and shown, a minute there, then the game quits.
inline const char* const kAMinuteAtTheMainMenu = R"(
wait-event EVT_START_MAIN_MENU 30
wait-shown MAIN_PAGE_GROUP 10
wait 60
quit
)";
// The frames a run played, from its last heartbeat line.
long Frames(const std::string& log);

// The game a run starts: FENMARCH_TEST_GAME when set (the soak's sanitized build, say), else
// this build's.
std::string GameExecutable();

// The first report of a sanitized game (FENMARCH_TEST_GAME) in what it wrote to stderr; empty
// when there is none.
std::string SanitizerReport(const std::string& errors);

// A new player from the main page into the opening room (scene 40), in the mode with
// tutorials; the room has been shown for a second. A script goes on from there.
extern const char* const kNewPlayerInTheOpeningRoom;
// From the main page to the new player's page, its name box cleared. A script goes on from there.
extern const char* const kToTheNewPlayersPage;

class PlaythroughRun {
public:
    // gameFolder holds the data; the script is a file; checkpoints go to Checkpoints().
    PlaythroughRun(const TempDir& dir, std::string gameFolder, std::string script);

    // A setting of the game's environment besides the run's own ("FENMARCH_SIGHT=report").
    void AddEnvironment(std::string entry) { m_environment.push_back(std::move(entry)); }
    // A command the game is started by ("setpriv ... --", say); none: the game itself.
    void SetCommandPrefix(std::vector<std::string> prefix) { m_prefix = std::move(prefix); }
    // The game to start in place of GameExecutable() (a copy of it, say).
    void SetGame(std::string exe) { m_game = std::move(exe); }
    // Starts the game with tests/support/fsmodel preloaded, set by the FENMARCH_FS_* entries
    // given (a copy the player may load when the tests run as root).
    void PreloadFileSystemModel(const std::vector<std::string>& settings);

    // Ends the game when it stalls: when its log (every script step, and a line every few
    // hundred frames) has not grown for stallLimit. A slow machine only takes longer. A game
    // whose log keeps growing while it never gets on (a frame that logs as it goes) is ended
    // at runLimit when one is given; the run then prints its time against that limit
    // ("Playthrough run: 12.3 s of 300 s"), for tools/sanitized-rows.sh to sum up the margins.
    PlaythroughResult Run(std::chrono::seconds stallLimit, std::optional<std::chrono::seconds> runLimit = std::nullopt);
    std::string Checkpoints() const { return m_dir / "checkpoints"; }

private:
    const TempDir& m_dir;
    std::string m_gameFolder;
    std::string m_script;
    std::vector<std::string> m_environment;
    std::vector<std::string> m_prefix;
    std::string m_game;
};
