/*
 * Starts programs with posix_spawnp and collects their exit, either on a detached thread or by
 * polling up to a deadline. Both public starters first ask the one process-wide replacement
 * function, and reach Spawn when it is empty. Each child Spawn starts must be waited for by its
 * caller, or it stays a zombie.
 */
#include "platform/os/ProcessLauncher.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace plat {
namespace {

ProcessLaunchFn& Launcher()
{
    static ProcessLaunchFn fn;
    return fn;
}

std::optional<pid_t> Spawn(const std::vector<std::string>& argv, bool newSession)
{
    if (argv.empty() || argv[0].empty())
        return std::nullopt;
    std::vector<char*> args;
    // The pointers borrow argv's strings, which outlive the spawn call. The list must end in a
    // null pointer, hence the extra place.
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
    // A clean signal state: nothing blocked, and nothing the game ignores stays ignored.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The mask and the defaults set above have no effect without these flags.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (newSession)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);
    // Standard input reads as empty, so the child cannot take input from the game's terminal.
    // Output and error stay inherited.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (rc != 0)
        return std::nullopt;
    return pid;
}

// A child ended by a signal has no exit code and gives nothing.
std::optional<int> ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return std::nullopt;
}

} // namespace

bool LaunchDetached(const std::vector<std::string>& argv)
{
    if (Launcher())
        return Launcher()(argv, false).has_value();
    std::optional<pid_t> pid = Spawn(argv, true);
    if (!pid)
        return false;
    // Reaped here so no zombie stays behind; the browser may run for a long time.
    std::thread([p = *pid] {
        int status = 0;
        // A signal handled on this thread can break the wait off early; it is then taken up again.
        while (::waitpid(p, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::optional<int> RunAndWait(const std::vector<std::string>& argv, int timeoutMs)
{
    if (Launcher())
        return Launcher()(argv, true);
    std::optional<pid_t> pid = Spawn(argv, false);
    if (!pid)
        return std::nullopt;
    // The steady clock keeps changes of the wall clock out of the timeout. A negative timeout
    // counts as 0, which still polls the child once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    int status = 0;
    for (;;) {
        // WNOHANG gives 0 while the child runs.
        pid_t r = ::waitpid(*pid, &status, WNOHANG);
        if (r == *pid)
            return ExitCodeOf(status);
        if (r < 0 && errno != EINTR)
            return std::nullopt;
        // Tested after the poll, so a child that has already finished gives its code even at the
        // deadline. Until it is reaped its pid cannot be reused, so the kill reaches the right
        // process.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(*pid, SIGKILL);
            while (::waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
            }
            return std::nullopt;
        }
        // The pause keeps the loop from using up a core, at the cost of noticing an exit some 5 ms
        // late.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SetProcessLauncher(ProcessLaunchFn fn)
{
    Launcher() = std::move(fn);
}

ProcessLaunchRecorder::ProcessLaunchRecorder()
{
    // The function holds this object's address, so the recorder must stay in place and take the
    // function away when it dies.
    SetProcessLauncher([this](const std::vector<std::string>& argv, bool) {
        m_launches.push_back(argv);
        return m_exitCode;
    });
}

ProcessLaunchRecorder::~ProcessLaunchRecorder()
{
    // This brings back real starts, not a launcher that was set before the recorder.
    SetProcessLauncher(nullptr);
}

} // namespace plat
