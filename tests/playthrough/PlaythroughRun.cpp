/*
 * Sets up, starts and watches one run of the game, then hands its traces back for tests to judge.
 * Manifest entries become a game folder through Generate, and a PlaythroughRun joins that folder
 * to a script. Environment entries, command prefix and preloaded library are only stored until
 * Run, so they must be set before it. Run spawns the game, polls its exit and the growth of its
 * log, and fills a PlaythroughResult. The free functions then pick error reports, matching lines,
 * frame counts and sanitizer reports out of the collected text.
 */
#include "PlaythroughRun.h"

#include "support/BytesRead.h"
#include "support/KeptGeneratedFiles.h"
#include "tools/datagen/GreyboxGenerator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

datagen::Manifest ProjectManifests()
{
    datagen::Manifest manifest = datagen::LoadManifestFolder(DATAGEN_MANIFESTS_DIR);
    // The streamed message is evaluated only when the check fails, so errors[0] is not touched for
    // a good manifest.
    EXPECT_TRUE(manifest.Ok()) << manifest.errors[0].where << ": " << manifest.errors[0].message;
    return manifest;
}

std::string Generate(const TempDir& dir, const std::vector<datagen::ManifestEntry>& entries)
{
    datagen::GreyboxGenerator generator(DATAGEN_TEMPLATES_DIR);
    generator.UseCache(&KeptGeneratedFiles());
    const datagen::GenerateReport report = generator.Generate(entries, dir / "game");
    EXPECT_TRUE(report.Ok()) << (report.errors.empty() ? "" : report.errors[0]);
    return dir / "game";
}

std::vector<std::string> PlaythroughResult::ErrorReports() const
{
    std::vector<std::string> reports;
    const std::string marker = "--->Error in file: ";
    // Searching on from at + 1 steps past the marker just found. "--->Error in file:
    // cDirect3D9Graphics, on line:212" yields "cDirect3D9Graphics, on line:212", the form callers
    // compare whole.
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const size_t end = log.find_first_of("\r\n", at);
        reports.push_back(log.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size()));
    }
    return reports;
}

// Works per match, not per line: a line that holds the text twice is returned twice.
std::vector<std::string> LinesWith(const std::string& log, const std::string& what)
{
    std::vector<std::string> lines;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) {
        const size_t begin = log.rfind('\n', at);
        // On the first line begin is npos, and begin + 1 wraps to 0, so the unsigned length still
        // comes out right. With "a\nxyz\n" and "y", at is 3, begin 1 and the line end 5: three
        // characters from 2, "xyz". An unended last line gives a huge length, which substr cuts to
        // the text.
        lines.push_back(log.substr(begin == std::string::npos ? 0 : begin + 1, log.find_first_of("\r\n", at) - begin - 1));
    }
    return lines;
}

long Frames(const std::string& log)
{
    const size_t at = log.rfind("Playthrough: frame ");
    // 19 is the length of the searched text, so atol starts at the number and stops at the first
    // character that is no digit. The two must change together.
    return at == std::string::npos ? 0 : std::atol(log.c_str() + at + 19);
}

std::string GameExecutable()
{
    const char* game = std::getenv("FENMARCH_TEST_GAME");
    // A variable set to nothing counts as unset.
    return game && *game ? game : VORTA_GAME_EXE;
}

std::string SanitizerReport(const std::string& errors)
{
    // The order of this list decides, not the order in the text: an AddressSanitizer error is
    // returned even when a "runtime error:" stands before it. The excerpt starts at the beginning
    // of the marker's line and holds at most 8192 characters.
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        if (const size_t at = errors.find(marker); at != std::string::npos) {
            const size_t begin = errors.rfind('\n', at);
            return errors.substr(begin == std::string::npos ? 0 : begin + 1, 8192);
        }
    }
    return {};
}

// A literal, so that both are whole before any test's own constants are made from them.
#define TO_THE_NEW_PLAYERS_PAGE                                                                     \
    "\nwait-event EVT_START_MAIN_MENU 30\n"                                                          \
    "wait-shown MAIN_PAGE_GROUP 10\n"                                                                \
    "wait 3\n"                                                                                       \
    "click MAIN_PAGE_GROUP 10\n"                                                                     \
    "wait-shown PLAYER_PROFILE_PAGES_NEW_PLAYER_GROUP 5\n"                                           \
    "wait 0.3\n"                                                                                     \
    "press Back\npress Back\npress Back\npress Back\npress Back\npress Back\n"

const char* const kToTheNewPlayersPage = TO_THE_NEW_PLAYERS_PAGE;

// The macro ends in a line break, so the raw string has to start with its first command right
// after the bracket.
const char* const kNewPlayerInTheOpeningRoom = TO_THE_NEW_PLAYERS_PAGE R"(type Anna
press Return
# the profile is made (EVT_CREATE_FIRST); play goes on with the top mode
wait-event 107411
wait-shown DIFFICULTY_PAGE_GROUP 5
wait 0.3
click DIFFICULTY_PAGE_GROUP 4
wait-shown S40_ROOM 30
wait 1
)";

// Only adds environment entries, so it takes effect in a Run called afterwards.
void PlaythroughRun::PreloadFileSystemModel(const std::vector<std::string>& settings)
{
    namespace fs = std::filesystem;
    std::string lib = VORTA_FSMODEL_LIB;
    if (::geteuid() == 0) {
        const fs::path copy = m_dir.Path() / "player-bin" / fs::path(lib).filename();
        fs::create_directories(copy.parent_path());
        // Overwriting lets the call be repeated on the same temporary folder; copy_file would
        // otherwise throw on the existing copy.
        fs::copy_file(lib, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy.parent_path(), fs::perms::all);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec |
                                  fs::perms::group_read | fs::perms::group_exec);
        lib = copy.string();
    }
    AddEnvironment("LD_PRELOAD=" + lib);
    for (const std::string& setting : settings)
        AddEnvironment(setting);
    // A sanitized game would refuse a library loaded ahead of its runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The caller's own options are kept in front, joined by a colon: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    AddEnvironment(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0");
}

// The folder is held by reference, so it must outlive the run.
PlaythroughRun::PlaythroughRun(const TempDir& dir, std::string gameFolder, std::string script)
    : m_dir(dir), m_gameFolder(std::move(gameFolder)), m_script(std::move(script))
{
}

PlaythroughResult PlaythroughRun::Run(std::chrono::seconds stallLimit, std::optional<std::chrono::seconds> runLimit)
{
    namespace fs = std::filesystem;
    const std::string home = m_dir / "home";
    const std::string runtime = m_dir / "run";
    fs::create_directories(home);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    std::vector<std::string> env{
        "HOME=" + home,
        "XDG_DATA_HOME=" + home + "/.local/share",
        "XDG_CONFIG_HOME=" + home + "/.config",
        "XDG_RUNTIME_DIR=" + runtime,
        "SDL_VIDEODRIVER=offscreen",
        "SDL_AUDIODRIVER=dummy",
        "FENMARCH_PLAYTHROUGH=" + m_script,
        "FENMARCH_CHECKPOINTS=" + Checkpoints(),
    };
    // These go ahead of the inherited entries because getenv returns the first match when a name
    // occurs twice.
    env.insert(env.end(), m_environment.begin(), m_environment.end());
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        // Drops the tester's own folders, SDL drivers and FENMARCH settings, which could otherwise
        // steer the run; PATH and the like pass through.
        if (key != "HOME" && key.rfind("XDG_", 0) != 0 && key.rfind("SDL_", 0) != 0 && key.rfind("FENMARCH_", 0) != 0)
            env.push_back(entry);
    }
    // The pointers lead into the strings of env, so env must not be changed from here until the
    // spawn.
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string stderrPath = m_dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, m_gameFolder.c_str());
    // With a prefix, pid is the prefix's process. It has to replace itself with the game, as
    // setpriv does, for the exit code, figures and kill to concern the game. posix_spawn does not
    // search PATH, so the first word must be a path.
    std::vector<std::string> command = m_prefix;
    command.push_back(m_game.empty() ? GameExecutable() : m_game);
    std::vector<char*> argv;
    for (std::string& arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, command[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);

    // Must agree with the XDG_DATA_HOME given above, or no progress is seen and the run ends as
    // stalled.
    const std::string logPath = home + "/.local/share/Quillforge/Fenmarch CE/FENMARCH-log.txt";
    PlaythroughResult result;
    if (started) {
        using Clock = std::chrono::steady_clock;
        const auto begun = Clock::now();
        auto lastProgress = begun;
        std::uintmax_t logSize = 0;
        bool exited = false;
        while (!exited) {
            int status = 0;
            rusage usage{};
            // Its reads are counted while the exited game is still there to be asked.
            siginfo_t info{};
            // WNOWAIT leaves the exited process unreaped. While it still runs, waitid also returns
            // 0, hence the check of si_pid.
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                result.bytesRead = BytesRead(std::to_string(pid));
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                exited = true;
                // An end by signal has no exit code and is reported as -1.
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                result.peakKilobytes = usage.ru_maxrss;
                // Whole milliseconds, the rest cut off: 2 s and 345678 µs give 2345.
                const auto ms = [](const timeval& t) { return std::chrono::milliseconds(t.tv_sec * 1000 + t.tv_usec / 1000); };
                result.cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
                break;
            }
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(logPath, ec);
            // Any change of size counts as progress, a shrinking log too. A log not there yet sets
            // ec, and the stall time keeps running from the start.
            if (!ec && size != logSize) {
                logSize = size;
                lastProgress = Clock::now();
            } else if (Clock::now() - lastProgress > stallLimit) {
                result.stalled = true;
                break;
            }
            // Reached only when the stall check has not ended the loop, so a result is never both
            // stalled and overran.
            if (runLimit && Clock::now() - begun > *runLimit) {
                result.overran = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!exited) {
            kill(pid, SIGKILL);
            // Reaps the killed game, so that it is gone before its files are read. The exit code
            // stays -1.
            waitpid(pid, nullptr, 0);
        }
        result.ran = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun);
        if (runLimit)
            std::printf("Playthrough run: %.1f s of %lld s\n", static_cast<double>(result.ran.count()) / 1000.0,
                        static_cast<long long>(runLimit->count()));
    }
    result.log = TempDir::Read(logPath);
    result.errors = TempDir::Read(stderrPath);
    return result;
}
