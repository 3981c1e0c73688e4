/*
 * Keeps a generated tree in step with its inputs. StampOf boils the inputs down to a short hash,
 * and PublishTree compares it with the stamp file inside the tree in place. When they differ, it
 * has the caller fill a sibling folder, adds the new stamp there and lets Replace move the result
 * into position. All of this, from clearing leftovers to the final rename, runs under one
 * FillLock, which the other steps count on.
 */
#include "tools/datagen/TreePublisher.h"

#include "tools/datagen/TreeWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace datagen {
namespace fs = std::filesystem;

namespace {

    // Beside the marker: what the tree was made from.
    constexpr const char* kStampFile = ".greybox-stamp";

    std::string Hex64(const std::string& text)
    {
        // FNV-1a: the same text gives the same name in every build and process.
        uint64_t hash = 14695981039346656037ull;
        // Read as unsigned, since a signed char above 0x7F would widen with its top bits set and
        // change the hash.
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
        return out;
    }

    // A file that cannot be sized still adds a line, so its coming or going changes the stamp.
    void Describe(std::ostringstream& text, const fs::path& file, const std::string& name)
    {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        if (ec) {
            text << name << " missing\n";
            return;
        }
        const auto time = fs::last_write_time(file, ec);
        text << name << ' ' << size << ' ' << (ec ? 0 : time.time_since_epoch().count()) << '\n';
    }

    // A file that cannot be opened reads as empty text, unlike any result of StampOf, so a tree
    // without its stamp file is made again.
    std::string ReadFile(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // An exclusive lock on a file beside the tree, held while this lives; the kernel lets go of
    // it should the process die.
    class FillLock {
    public:
        // flock belongs to the open file, so two threads that each open it exclude one another
        // just as two processes do.
        explicit FillLock(const fs::path& file)
            : m_fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
        {
            // Stays -1 when the open failed, so the errno reported below is then the one from
            // open.
            int status = -1;
            if (m_fd >= 0)
                while ((status = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
                }
            if (status != 0)
                m_error = std::strerror(errno);
        }
        ~FillLock()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        FillLock(const FillLock&) = delete;
        FillLock& operator=(const FillLock&) = delete;

        // Empty once held.
        const std::string& Error() const { return m_error; }

    private:
        int m_fd;
        std::string m_error;
    };

    // Folders beside the tree left by a maker that died; only a maker holding the lock makes them.
    void RemoveLeftovers(const fs::path& folder)
    {
        // With the dot and word in the prefix, a folder "tree" claims "tree.new-812-0" but not
        // "tree2".
        const std::string name = folder.filename().string();
        std::error_code ec;
        for (fs::directory_iterator it(folder.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string other = it->path().filename().string();
            if (other.rfind(name + ".new-", 0) == 0 || other.rfind(name + ".old-", 0) == 0) {
                std::error_code ignored;
                fs::remove_all(it->path(), ignored);
            }
        }
    }

    // The new tree in the old one's place. Where the file system can, the two trade places in
    // one step; elsewhere the old one steps aside first, for a moment in which no tree is there.
    bool Replace(const fs::path& made, const fs::path& folder, const std::string& aside, std::string& error)
    {
        std::error_code ec;
        if (!fs::exists(folder, ec)) {
            fs::rename(made, folder, ec);
            if (ec)
                error = ec.message();
            return !ec;
        }
        // After the exchange the old tree sits under the path of made, so that is what gets
        // removed at the end.
        fs::path old = made;
        if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) != 0) {
            // These two mean that the file system or the kernel does not support the exchange; any
            // other error is final.
            if (errno != EINVAL && errno != ENOSYS) {
                error = std::strerror(errno);
                return false;
            }
            old = folder.parent_path() / aside;
            fs::rename(folder, old, ec);
            if (ec) {
                error = ec.message();
                return false;
            }
            fs::rename(made, folder, ec);
            if (ec) {
                error = ec.message();
                // Tries to put the old tree back, so that a failed swap does not leave the place
                // empty.
                std::error_code ignored;
                fs::rename(old, folder, ignored);
                return false;
            }
        }
        // A failed removal does not count: the new tree is in place, and RemoveLeftovers in a
        // later run matches both names that old can have.
        fs::remove_all(old, ec);
        return true;
    }

} // namespace

std::string StampOf(const std::vector<fs::path>& inputs, const std::string& extra)
{
    std::ostringstream text;
    for (const fs::path& input : inputs) {
        std::error_code ec;
        if (!fs::is_directory(input, ec)) {
            Describe(text, input, input.string());
            continue;
        }
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec))
                files.push_back(it->path());
        // Directory order is unspecified; sorted paths keep the stamp the same for the same files.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            Describe(text, file, file.string());
    }
    text << extra;
    return Hex64(text.str());
}

PublishReport PublishTree(const fs::path& where, const std::string& stamp, const TreeFill& fill)
{
    PublishReport report;
    fs::path folder = fs::absolute(where).lexically_normal();
    // "out/tree/" ends in an empty file name; its parent is "out/tree", whose last element the
    // sibling folders are named after.
    if (folder.filename().empty())
        folder = folder.parent_path();
    const auto fail = [&](const std::string& message) {
        report.errors.push_back(message);
        return report;
    };
    std::error_code ec;
    // The lock file is opened beside the tree, so the parent folder has to be there first.
    fs::create_directories(folder.parent_path(), ec);
    const FillLock lock(folder.string() + ".fill-lock");
    if (!lock.Error().empty())
        return fail("cannot lock " + folder.string() + ".fill-lock: " + lock.Error());
    RemoveLeftovers(folder);

    const fs::path marker = folder / TreeWriter::kMarker;
    // A process that waited for the lock finds here the tree another has just made, and leaves it
    // alone.
    if (fs::exists(marker, ec) && ReadFile(folder / kStampFile) == stamp)
        return report;
    if (fs::exists(folder, ec)) {
        if (!fs::is_directory(folder, ec))
            return fail(folder.string() + " is not a folder");
        if (!fs::is_empty(folder, ec) && !fs::exists(marker, ec))
            return fail(folder.string() + " holds files that were not generated; choose an empty or new folder");
    }

    static std::atomic<unsigned> serial {0};
    const std::string suffix = std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const fs::path made = folder.parent_path() / (folder.filename().string() + ".new-" + suffix);
    // False also for a folder that exists already, so fill is given only a new, empty one.
    if (!fs::create_directory(made, ec))
        return fail("cannot make " + made.string() + ": " + ec.message());
    report.errors = fill(made.string());
    if (report.Ok()) {
        // Written inside the new folder after a fill without errors, so stamp and tree arrive in
        // the same step.
        std::ofstream out(made / kStampFile, std::ios::binary | std::ios::trunc);
        if (!(out << stamp) || !out.flush())
            report.errors.push_back("cannot write " + (made / kStampFile).string());
    }
    std::string error;
    if (report.Ok() && !Replace(made, folder, folder.filename().string() + ".old-" + suffix, error))
        report.errors.push_back("cannot put the new tree in place of " + folder.string() + ": " + error);
    report.made = report.Ok();
    if (!report.made)
        fs::remove_all(made, ec);
    return report;
}

} // namespace datagen
