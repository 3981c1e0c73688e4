/*
 * Maps profile names to file names and paths, and lists, examines, moves aside and removes the
 * files found in the profile folder. Names pass a validity check before they become paths, and a
 * refused name travels on as an empty string that FilePath and RemoveFile turn down. Paths are
 * wide strings until DiskPath converts them for the system calls. The one state kept between calls
 * is the installed lister, which List prefers to the disk. Listing, reading and recovery are
 * separate steps, so a file can change between them, and failures come back as false, zero or an
 * empty result.
 */
#include "game/state/cProfileFolder.h"

#include "game/state/cAtomicIniWriter.h"

#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"
#include "platform/os/FileStamp.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Must stay lower case: EndsWithExtension folds only the file's own letters before comparing.
constexpr std::wstring_view kExtension = L".pro";
// Added after ".pro", so a file moved aside no longer ends in the extension and ListFromDisk
// passes over it.
constexpr std::wstring_view kCorruptSuffix = L".corrupt";
// What cAtomicIniWriter::KeepAside adds to a profile's file name, then a number from 2 on.
constexpr std::wstring_view kUnsavedSuffix = L".unsaved";
// Two digits at most, which the room reckoned for kMaxNameBytes relies on: 240 bytes plus the 14
// of ".pro.corrupt99" make 254.
constexpr int kMaxCorruptCopies = 99;
// Room for ".pro.corrupt99" and ".pro.tmp" within a 255-byte file name.
constexpr size_t kMaxNameBytes = 240;

// Holds an empty function until SetLister is called, and List takes empty to mean the disk.
cProfileFolder::Lister& CustomLister()
{
    static cProfileFolder::Lister lister;
    return lister;
}

// The names in a folder, "." and ".." too; none when it cannot be listed.
std::vector<std::string> NamesIn(const std::string& diskFolder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(diskFolder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

std::string DiskPath(const std::wstring& path)
{
    return plat::NormalizeSeparators(plat::WideToUtf8(path));
}

// The file open on fd is the one at path (a link followed); true too when either cannot be
// looked at, so that nothing is removed on a guess.
bool IsTheFileAt(int fd, const std::string& path)
{
    // Device and inode together identify a file, so a link or second name for the same file is
    // recognised where comparing paths would miss it.
    struct stat open {};
    struct stat there {};
    if (::fstat(fd, &open) != 0 || ::stat(path.c_str(), &there) != 0)
        return true;
    return open.st_dev == there.st_dev && open.st_ino == there.st_ino;
}

bool IsControl(wchar_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Refuses surrogate halves and values past the last Unicode code point. The unsigned cast makes a
// negative wchar_t a huge value, so it is refused too.
bool IsValidCharacter(wchar_t c)
{
    const auto code = static_cast<uint32_t>(c);
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// Folds ASCII capitals only, without regard to locale: "Ann.PRO" matches. A bare ".pro" matches as
// well.
bool EndsWithExtension(std::wstring_view name)
{
    if (name.size() < kExtension.size())
        return false;
    std::wstring_view tail = name.substr(name.size() - kExtension.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        wchar_t c = tail[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != kExtension[i])
            return false;
    }
    return true;
}

// Looks at the link itself, so a link to nothing still counts as taken and MoveAside does not
// rename over it.
bool PathExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

// The rule for new names, stricter than IsProfileFileName: "..", "=" and over-long names are
// refused here, yet an existing file with such a name can still be listed. The length is checked
// twice because one character can take up to four bytes in UTF-8, and the file system limits
// bytes.
bool cProfileFolder::IsValidProfileName(std::wstring_view name)
{
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    if (name.find(L"..") != std::wstring_view::npos)
        return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c == L'=' || IsControl(c) || !IsValidCharacter(c))
            return false;
    return plat::WideToUtf8(name).size() <= kMaxNameBytes;
}

bool cProfileFolder::IsProfileFileName(std::wstring_view fileName)
{
    if (!EndsWithExtension(fileName) || fileName == L"." || fileName == L"..")
        return false;
    for (wchar_t c : fileName)
        if (c == L'/' || c == L'\\' || IsControl(c) || !IsValidCharacter(c))
            return false;
    return true;
}

// Turns "data\core" into "data/core/". An empty folder stays empty, since a lone "/" would point
// at the root instead of the working directory.
std::wstring cProfileFolder::NormalizeFolder(std::wstring_view folder)
{
    std::wstring out(folder);
    for (wchar_t& c : out)
        if (c == L'\\')
            c = L'/';
    if (!out.empty() && out.back() != L'/')
        out += L'/';
    return out;
}

std::wstring cProfileFolder::ProfilePath(const std::wstring& folder, std::wstring_view name)
{
    return FilePath(folder, ProfileFileName(name));
}

std::wstring cProfileFolder::ProfileFileName(std::wstring_view name)
{
    if (!IsValidProfileName(name))
        return {};
    return std::wstring(name) + std::wstring(kExtension);
}

std::wstring cProfileFolder::FilePath(const std::wstring& folder, std::wstring_view fileName)
{
    if (!IsProfileFileName(fileName))
        return {};
    return NormalizeFolder(folder) + std::wstring(fileName);
}

void cProfileFolder::SetLister(Lister lister)
{
    CustomLister() = std::move(lister);
}

std::vector<sProfileFileEntry> cProfileFolder::List(const std::wstring& folder)
{
    // An installed lister gets the folder as given, and its entries are not checked here; LoadAll
    // filters them by name.
    if (CustomLister())
        return CustomLister()(folder);
    return ListFromDisk(folder);
}

std::vector<sProfileFileEntry> cProfileFolder::ListFromDisk(const std::wstring& folder)
{
    std::vector<sProfileFileEntry> entries;
    const std::wstring base = NormalizeFolder(folder);
    const std::string diskFolder = DiskPath(base.empty() ? std::wstring(L"./") : base);
    for (const std::string& diskName : NamesIn(diskFolder)) {
        std::wstring name = plat::Utf8ToWide(diskName);
        if (!IsProfileFileName(name))
            continue;
        struct stat st {};
        // Follows links, so a link to a regular file is listed, while folders, FIFOs and links to
        // nothing are dropped.
        if (::stat((diskFolder + diskName).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        entries.push_back({name, CreationTime(base + name)});
    }
    return entries;
}

// Prefers the birth time and falls back to the last change where the file system records none; the
// mask tells which fields were filled. Whole seconds only, so files made within one second tie.
// Zero, when nothing can be read, puts the file behind those dated after 1970.
int64_t cProfileFolder::CreationTime(const std::wstring& path)
{
    const std::string disk = DiskPath(path);
    struct statx stx {};
    if (::statx(AT_FDCWD, disk.c_str(), 0, STATX_BTIME | STATX_MTIME, &stx) == 0) {
        if (stx.stx_mask & STATX_BTIME)
            return stx.stx_btime.tv_sec;
        if (stx.stx_mask & STATX_MTIME)
            return stx.stx_mtime.tv_sec;
    }
    struct stat st {};
    if (::stat(disk.c_str(), &st) == 0)
        return st.st_mtim.tv_sec;
    return 0;
}

bool cProfileFolder::IsReadable(const std::wstring& path)
{
    return plat::DataFile::Open(DiskPath(path), plat::datakind::kText).IsOpen();
}

// Meant for a file already known to have failed: it has no answer for "readable", and a file that
// opens normally here comes out as kOther.
cProfileFolder::eReadProblem cProfileFolder::ReadProblem(const std::wstring& path)
{
    const std::string disk = DiskPath(path);
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang the game. O_NOCTTY keeps a
    // terminal device from becoming the controlling one.
    const int fd = ::open(disk.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return eReadProblem::kNoPermission;
        // There (the listing or a look found it), yet nothing to open: a link to nothing.
        return errno == ENOENT || errno == ELOOP ? eReadProblem::kBrokenLink : eReadProblem::kOther;
    }
    // Asks the open descriptor, not the path, so the answer describes the very file that was
    // opened even if the name has since changed hands.
    struct stat st {};
    const bool examined = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!examined)
        return eReadProblem::kOther;
    if (!S_ISREG(st.st_mode))
        return eReadProblem::kNotAFile;
    // A file of exactly maxBytes is still within the limit.
    if (st.st_size > plat::datakind::kText.maxBytes)
        return eReadProblem::kTooLarge;
    return eReadProblem::kOther;
}

const char* cProfileFolder::Describe(eReadProblem problem)
{
    switch (problem) {
    case eReadProblem::kTooLarge:
        return "too large";
    case eReadProblem::kNoPermission:
        return "no permission";
    case eReadProblem::kNotAFile:
        return "not a file";
    case eReadProblem::kBrokenLink:
        return "a link to nothing";
    case eReadProblem::kOther:
        break;
    }
    return "a read error";
}

bool cProfileFolder::IsEmpty(const std::wstring& path)
{
    struct stat st {};
    return ::stat(DiskPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

bool cProfileFolder::MoveAside(const std::wstring& folder, const std::wstring& fileName, std::wstring* movedTo)
{
    if (!IsProfileFileName(fileName))
        return false;
    const std::wstring base = NormalizeFolder(folder);
    const std::string from = DiskPath(base + fileName);
    // Takes the first free name: "ann.pro.corrupt", then "ann.pro.corrupt2", up to
    // "ann.pro.corrupt99". With all of them taken the file stays where it is and the result is
    // false.
    for (int copy = 1; copy <= kMaxCorruptCopies; ++copy) {
        std::wstring name = fileName + std::wstring(kCorruptSuffix);
        if (copy > 1)
            name += std::to_wstring(copy);
        const std::string to = DiskPath(base + name);
        if (PathExists(to))
            continue;
        // A failed rename ends the search, and movedTo is left untouched.
        if (std::rename(from.c_str(), to.c_str()) != 0)
            return false;
        if (movedTo)
            *movedTo = name;
        return true;
    }
    return false;
}

bool cProfileFolder::RemoveProfileFile(const std::wstring& folder, std::wstring_view name)
{
    return RemoveFile(folder, ProfileFileName(name));
}

bool cProfileFolder::RemoveFile(const std::wstring& folder, std::wstring_view fileName)
{
    const std::wstring path = FilePath(folder, fileName);
    if (path.empty())
        return false;
    // Removes a link itself, not what it points to. A file already gone also gives false.
    return ::unlink(DiskPath(path).c_str()) == 0;
}

int cProfileFolder::RemoveStaleTempFiles(const std::wstring& folder)
{
    const std::wstring base = NormalizeFolder(folder);
    const std::string diskFolder = DiskPath(base.empty() ? std::wstring(L"./") : base);
    // Whatever kind of thing stands at one of the names the game's saves use for their files in
    // the making: its temporary files and the staged whole ones.
    std::vector<std::wstring> saved;
    for (const std::string& diskName : NamesIn(diskFolder)) {
        const std::wstring name = plat::Utf8ToWide(diskName);
        for (const std::wstring_view suffix : {cAtomicIniWriter::kTempSuffix, cAtomicIniWriter::kStagedSuffix}) {
            // A name that is nothing but the suffix has no target to recover.
            if (name.size() <= suffix.size() || !name.ends_with(suffix))
                continue;
            const std::wstring target = name.substr(0, name.size() - suffix.size());
            // Saves write both profiles and their kept-aside copies, so either may be the target.
            // One target can have leftovers under both suffixes; it is noted once and recovered
            // once.
            if ((IsProfileFileName(target) || !KeptAsideProfileFileName(target).empty()) &&
                std::find(saved.begin(), saved.end(), target) == saved.end())
                saved.push_back(target);
        }
    }
    int recovered = 0;
    // Runs after the listing is complete, so recovery cannot disturb the folder while it is being
    // read. The count covers only targets for which RecoverStaged reports success.
    for (const std::wstring& target : saved)
        if (cAtomicIniWriter::RecoverStaged(base + target))
            ++recovered;
    return recovered;
}

// For "ann.pro.unsaved2" the suffix starts at 7, the number is "2" and the result is "ann.pro". No
// number at all is accepted too, but "ann.pro.unsaved2x" gives an empty string, which callers read
// as "not a kept copy".
std::wstring cProfileFolder::KeptAsideProfileFileName(std::wstring_view fileName)
{
    const size_t at = fileName.rfind(kUnsavedSuffix);
    if (at == std::wstring_view::npos)
        return {};
    const std::wstring_view number = fileName.substr(at + kUnsavedSuffix.size());
    if (!std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return {};
    const std::wstring_view profile = fileName.substr(0, at);
    return IsProfileFileName(profile) ? std::wstring(profile) : std::wstring();
}

bool cProfileFolder::RemoveIfNothingNew(const std::wstring& keptPath, const std::wstring& profilePath)
{
    // Stays open until the end, so IsTheFileAt can compare the profile actually read with the file
    // about to be removed.
    plat::DataFile profile = plat::DataFile::Open(DiskPath(profilePath), plat::datakind::kText);
    std::vector<uint8_t> bytes;
    if (!profile || !profile.ReadAll(bytes))
        return false;
    const std::string kept = DiskPath(keptPath);
    const plat::FileStamp same = plat::FileStamp::OfFileHolding(kept, bytes);
    if (same.IsNone())
        return false;
    // Only the file compared: one put there since stays, and so does the profile's own file
    // (a profile that is a link to its kept copy).
    if (plat::FileStamp::OfDiskPath(kept) == same && !IsTheFileAt(profile.Descriptor(), kept))
        ::unlink(kept.c_str());
    // True says that the kept copy holds nothing new, not that it is gone: it may have been spared
    // above, or the unlink may have failed.
    return true;
}

std::vector<cProfileFolder::sKeptEntry> cProfileFolder::ListKeptAside(const std::wstring& folder)
{
    std::vector<sKeptEntry> kept;
    const std::wstring base = NormalizeFolder(folder);
    const std::string diskFolder = DiskPath(base.empty() ? std::wstring(L"./") : base);
    for (const std::string& diskName : NamesIn(diskFolder)) {
        std::wstring name = plat::Utf8ToWide(diskName);
        if (KeptAsideProfileFileName(name).empty())
            continue;
        struct stat st {};
        // Links are not followed here, unlike in ListFromDisk, so a linked copy is left out. The
        // time is in nanoseconds: 5 s and 7 ns become 5000000007.
        if (::lstat((diskFolder + diskName).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            kept.push_back({std::move(name), static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    // The folder is read in no set order, so sorting makes the result repeatable. It goes by text,
    // which puts ".unsaved10" before ".unsaved2".
    std::sort(kept.begin(), kept.end(), [](const sKeptEntry& a, const sKeptEntry& b) { return a.fileName < b.fileName; });
    return kept;
}
