/*
 * Checks a lock that lets one process at a time count as the running instance, using real child
 * processes because the cases turn on what happens when a holder is killed. Children report back
 * through a pipe before the parent tests the lock, which fixes the order of events without
 * sleeping. Each test works on a path in its own temporary folder, so it cannot collide with a
 * running program or another test.
 */
#include "platform/os/SingleInstanceLock.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Result = plat::SingleInstanceLock::Result;

// A child that takes the lock, says so through a pipe and then waits to be killed.
pid_t ChildHoldingLock(const std::string& path)
{
    // Returns the child's pid only once it has confirmed the lock, otherwise -1 with no child left
    // behind. The caller must kill and reap the child, which never exits by itself.
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The endless loop below keeps this object from being destroyed, so only the death of the
        // process can free the lock.
        plat::SingleInstanceLock lock(path);
        char answer = lock.TryAcquire() == Result::Acquired ? 'y' : 'n';
        (void)!::write(fds[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    char answer = 0;
    // The parent has closed its own write end, so if the child dies without answering, read
    // returns 0 instead of blocking forever.
    bool ok = pid > 0 && ::read(fds[0], &answer, 1) == 1 && answer == 'y';
    ::close(fds[0]);
    if (!ok && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST(SingleInstanceLock, ASecondInstanceIsToldAndTheLockFreesWhenTheHolderDies)
{
    TempDir dir;
    std::string path = dir / "WZEEE_RENDQ.lock";
    pid_t child = ChildHoldingLock(path);
    ASSERT_GT(child, 0);

    plat::SingleInstanceLock second(path);
    EXPECT_EQ(second.TryAcquire(), Result::HeldByOther);
    EXPECT_FALSE(second.IsHeld());

    // A crash: the holder never releases, the kernel does.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The waitpid above guarantees that the child is gone, so this attempt does not race with its
    // death. The same object that was refused before may try again.
    EXPECT_EQ(second.TryAcquire(), Result::Acquired);
    // Asking again while already holding the lock is a success, not HeldByOther.
    EXPECT_EQ(second.TryAcquire(), Result::Acquired);

    second.Release();
    plat::SingleInstanceLock third(path);
    EXPECT_EQ(third.TryAcquire(), Result::Acquired);
}

TEST(SingleInstanceLock, ProgramsStartedByTheGameDoNotKeepTheLockAfterACrash)
{
    TempDir dir;
    std::string path = dir / "WZEEE_RENDQ.lock";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t game = ::fork();
    if (game == 0) {
        // The game takes the lock, opens a browser (here: sleep) and then crashes.
        ::close(fds[0]);
        plat::SingleInstanceLock lock(path);
        // Stays -1 when the lock or the launch fails, which the parent sees as a pid that is not
        // positive.
        pid_t helper = -1;
        // The helper sleeps for 30 seconds so that it is still alive when the parent tries the
        // lock; a helper that had ended would prove nothing.
        char sleepArg[] = "sleep", seconds[] = "30";
        char* argv[] = {sleepArg, seconds, nullptr};
        if (lock.TryAcquire() != Result::Acquired
            || posix_spawnp(&helper, "sleep", nullptr, nullptr, argv, environ) != 0)
            helper = -1;
        (void)!::write(fds[1], &helper, sizeof helper);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    pid_t helper = -1;
    ASSERT_EQ(::read(fds[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
    ::close(fds[0]);
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    ASSERT_GT(helper, 0);

    plat::SingleInstanceLock next(path);
    EXPECT_EQ(next.TryAcquire(), Result::Acquired); // the helper, still running, holds nothing
    ::kill(helper, SIGKILL);
}

TEST(SingleInstanceLock, UnusableFolderFailsRatherThanClaimingAnotherInstance)
{
    TempDir dir;
    // The folder "missing" is not created, so the lock file cannot be opened. The result must
    // differ from HeldByOther, or the caller would believe that another instance is running.
    plat::SingleInstanceLock lock(dir / "missing/WZEEE_RENDQ.lock");
    EXPECT_EQ(lock.TryAcquire(), Result::Failed);
}

TEST(SingleInstanceLock, DefaultPathIsInTheRuntimeFolderElseTheUsersTempName)
{
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    EXPECT_EQ(plat::SingleInstanceLock::DefaultPath("WZEEE_RENDQ"), dir / "WZEEE_RENDQ.lock");

    // Put back before the folder goes: later tests make their folders in the temp folder.
    ScopedEnv temp("TMPDIR", dir.Path().c_str());
    // An empty, a relative and a nonexistent runtime folder are all passed over for the temp
    // folder. There the name gains the user id, since users may share that folder: user 1000 gets
    // WZEEE_RENDQ-1000.lock.
    for (const char* bad : {"", "relative/run", "/no/such/folder"}) {
        runtime.Set(bad);
        EXPECT_EQ(plat::SingleInstanceLock::DefaultPath("WZEEE_RENDQ"),
                  dir / ("WZEEE_RENDQ-" + std::to_string(::getuid()) + ".lock"))
            << bad;
    }
}

} // namespace
