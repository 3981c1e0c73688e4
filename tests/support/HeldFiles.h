#pragma once
// What may stand in the player's folder where the game would write a file, and that the game
// cannot read: a file over a text's bound (just over, and 2 GiB, sparse), a file of another
// user the player may not read, a folder, a FIFO, a dangling link. Whatever the game does next,
// such a file must stay as it was; Snapshot tells whether it did.
#include "support/SpecialFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace heldfiles {

enum class eHeld { kJustOverBound, kHuge, kNoPermission, kFolder, kFifo, kDanglingLink };

inline constexpr eHeld kAll[] = {eHeld::kJustOverBound, eHeld::kHuge,  eHeld::kNoPermission,
                                 eHeld::kFolder,        eHeld::kFifo, eHeld::kDanglingLink};

// Over the 16 MiB a text may hold, by two bytes.
inline constexpr off_t kJustOverBoundBytes = (off_t(16) << 20) + 2;
// The player, when the tests run as root: the file of "another user" is root's.
inline constexpr uid_t kPlayerId = 65534;
// What starts the game as the player.
inline constexpr const char* kSetpriv = "/usr/bin/setpriv";

inline const char* Name(eHeld held)
{
    switch (held) {
    case eHeld::kJustOverBound:
        return "just over the bound";
    case eHeld::kHuge:
        return "2 GiB";
    case eHeld::kNoPermission:
        return "another user's";
    case eHeld::kFolder:
        return "folder";
    case eHeld::kFifo:
        return "FIFO";
    case eHeld::kDanglingLink:
        return "dangling link";
    }
    return "?";
}

// Name(held) as a test's name.
inline std::string TestName(eHeld held)
{
    std::string name = Name(held);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Listed by a folder listing of regular files, and named then as a file that could not be read.
inline bool IsListedFile(eHeld held)
{
    return held == eHeld::kJustOverBound || held == eHeld::kHuge || held == eHeld::kNoPermission;
}

inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// bytes: what a real file of the player held (kept at its start for the big ones).
inline bool Make(const std::string& path, eHeld held, const std::string& bytes)
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    auto writeFile = [&](off_t size, mode_t mode) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        if (fd < 0)
            return false;
        bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (size > 0)
            ok = ok && ::ftruncate(fd, size) == 0;
        ::close(fd);
        return ok && ::chmod(path.c_str(), mode) == 0;
    };
    switch (held) {
    case eHeld::kJustOverBound:
        return writeFile(kJustOverBoundBytes, 0644);
    case eHeld::kHuge:
        return writeFile(specialfiles::kOverBoundBytes, 0644);
    case eHeld::kNoPermission:
        // As root the file is root's and the reader runs as the player (RunAsPlayer); as anyone
        // else, a mode that lets nobody read it does the same.
        return writeFile(0, RunningAsRoot() ? 0600 : 0000);
    case eHeld::kFolder:
        return specialfiles::Make(path, specialfiles::eKind::kFolder);
    case eHeld::kFifo:
        return specialfiles::Make(path, specialfiles::eKind::kFifo);
    case eHeld::kDanglingLink:
        return ::symlink("gone-elsewhere.pro", path.c_str()) == 0;
    }
    return false;
}

// What stands at a path: kind, identity, size, owner, mode, time and the first bytes.
inline std::string Snapshot(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "nothing";
    std::string text = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " +
                       std::to_string(st.st_size) + " " + std::to_string(st.st_uid) + " " +
                       std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISREG(st.st_mode)) {
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            char head[65536];
            text.append(head, std::fread(head, 1, sizeof head, file));
            std::fclose(file);
        }
    }
    return text;
}

// A folder the player may work in when the reader runs as the player.
inline void OpenToThePlayer(const std::filesystem::path& folder)
{
    if (!RunningAsRoot())
        return;
    std::error_code ec;
    std::filesystem::permissions(folder, std::filesystem::perms::all, ec);
    ::chown(folder.c_str(), kPlayerId, kPlayerId);
}

// A folder tree the player's game runs in, when it runs as the player: every entry the
// player's but what the test made another user's (except).
inline void GiveTreeToThePlayer(const std::filesystem::path& root, const std::string& except)
{
    if (!RunningAsRoot())
        return;
    OpenToThePlayer(root);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path() != std::filesystem::path(except))
            ::lchown(it->path().c_str(), kPlayerId, kPlayerId);
}

// The game where the player may run it: a copy in dir when the tests run as root, since the
// build may lie in a folder only root may enter.
inline std::string GameThePlayerMayRun(const std::string& exe, const std::filesystem::path& dir)
{
    if (!RunningAsRoot())
        return exe;
    const std::filesystem::path copy = dir / "player-bin" / std::filesystem::path(exe).filename();
    std::error_code ec;
    std::filesystem::create_directories(copy.parent_path(), ec);
    std::filesystem::copy_file(exe, copy, std::filesystem::copy_options::overwrite_existing, ec);
    std::filesystem::permissions(copy.parent_path(), std::filesystem::perms::all, ec);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec,
                                 ec);
    return copy.string();
}

// How a game is started as the player: the command in front of the game's own (none when the
// tests do not run as root).
inline std::vector<std::string> AsThePlayer()
{
    if (!RunningAsRoot())
        return {};
    return {kSetpriv, "--reuid=" + std::to_string(kPlayerId), "--regid=" + std::to_string(kPlayerId),
            "--clear-groups", "--"};
}

// What body answers, or that it threw.
inline std::string AnswerOf(const std::function<std::string()>& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("the player's run threw: ") + e.what();
    } catch (...) {
        return "the player's run threw";
    }
}

// Runs body as the player (a process of its own as uid 65534 when the tests run as root, in
// this process otherwise) and answers what body answers: empty for success, else what failed.
inline std::string RunAsPlayer(const std::function<std::string()>& body)
{
    if (!RunningAsRoot())
        return AnswerOf(body);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The player's process ends here whatever body does: anything escaping it would run the
        // rest of the suite as the player. Should even the answer throw, noexcept ends it.
        [&]() noexcept {
            ::close(pipeFds[0]);
            std::string result;
            if (::setgid(kPlayerId) != 0 || ::setuid(kPlayerId) != 0) {
                const int error = errno;
                result = "could not become the player (uid " + std::to_string(kPlayerId) + "): " + std::strerror(error);
            } else {
                result = AnswerOf(body);
            }
            const char* p = result.data();
            for (size_t left = result.size(); left > 0;) {
                const ssize_t n = ::write(pipeFds[1], p, left);
                if (n <= 0)
                    break;
                p += n;
                left -= static_cast<size_t>(n);
            }
        }();
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result += " (the player's process did not end well)";
    return result;
}

// Why the player cannot run here, empty when it can: as root the player's uid must be one this
// process may take, folder one the player may enter and write in, and a game (when named) one
// the player may start through setpriv. A row that runs as the player skips with it.
inline std::string WhyThePlayerCannotRun(const std::filesystem::path& folder, const std::string& game = "")
{
    if (!RunningAsRoot())
        return "";
    // errno read at once: building the answer may change it.
    const auto refused = [](const std::string& path, int mode) { return ::access(path.c_str(), mode) == 0 ? 0 : errno; };
    if (const int error = game.empty() ? 0 : refused(kSetpriv, X_OK))
        return std::string(kSetpriv) + ", which starts the game as the player, cannot be run: " + std::strerror(error);
    return RunAsPlayer([&] {
        std::string why;
        if (const int folderError = refused(folder.string(), R_OK | W_OK | X_OK))
            why = "work in " + folder.string() + ": " + std::strerror(folderError);
        else if (const int gameError = game.empty() ? 0 : refused(game, X_OK))
            why = "run " + game + ": " + std::strerror(gameError);
        if (why.empty())
            return why;
        return "the player (uid " + std::to_string(kPlayerId) + ") cannot " + why +
               " (give TMPDIR a folder every user may enter)";
    });
}

} // namespace heldfiles
