#include "game/state/cAtomicIniWriter.h"

#include "Engine/dev/core/cBinaryCipher.h"
#include "Engine/dev/core/cFileWriter.h"
#include "Engine/dev/core/cLogger.h"
#include "platform/os/DataPath.h"
#include "platform/os/FileOps.h"
#include "platform/os/TextConv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSource = "cAtomicIniWriter";
constexpr int kLineNotPlaced = 126;
constexpr int kLineHeld = 127;
constexpr int kMaxAsideCopies = 20;

cAtomicIniWriter::LineFault& Fault()
{
    static cAtomicIniWriter::LineFault fault;
    return fault;
}

cAtomicIniWriter::StepHook& Hook()
{
    static cAtomicIniWriter::StepHook hook;
    return hook;
}

// 0 when the step may run; else the errno it fails with.
int Refused(cAtomicIniWriter::eStep step)
{
    const int error = Hook() ? Hook()(step) : 0;
    errno = error;
    return error;
}

std::string DiskPath(const std::wstring& path)
{
    return plat::NormalizeSeparators(plat::WideToUtf8(path));
}

// The data must be on the disk before the rename makes it the file of record; the file is
// stamped from the same descriptor, as what the next save may replace. 0, or the errno.
int SyncFile(const std::string& path, plat::FileStamp& stamp)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
    stamp = plat::FileStamp::OfDescriptor(fd);
    ::close(fd);
    return error;
}

void SyncFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

eSaveProblem ProblemOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return eSaveProblem::kNoPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return eSaveProblem::kDiskFull;
    case ENOENT:
    case ENOTDIR:
        return eSaveProblem::kNoFolder;
    default:
        return eSaveProblem::kOther;
    }
}

} // namespace

void cAtomicIniWriter::SetLineFault(LineFault fault)
{
    Fault() = std::move(fault);
}

void cAtomicIniWriter::SetStepHook(StepHook hook)
{
    Hook() = std::move(hook);
}

cAtomicIniWriter::~cAtomicIniWriter()
{
    Abandon();
}

void cAtomicIniWriter::Fail(int error)
{
    m_failed = true;
    if (m_problem != eSaveProblem::kNone)
        return;
    m_error = error;
    m_problem = ProblemOf(error);
}

bool cAtomicIniWriter::Open(const std::wstring& path, const plat::FileStamp& replaces)
{
    Abandon();
    m_path = path;
    m_replaces = replaces;
    m_written = plat::FileStamp();
    m_temp = plat::FileStamp();
    m_lines.clear();
    m_problem = eSaveProblem::kNone;
    m_error = 0;
    m_tempPath = TempPathFor(path);
    m_failed = false;
    m_lineRefused = false;
    m_pending = true;
    // The name is the game's own: whatever stands there (a stale file, a link, a FIFO) goes.
    if (Refused(eStep::kMakeTemp) || !plat::ClearOwnName(DiskPath(m_tempPath))) {
        Fail(errno);
        return false;
    }
    m_writer.Open(m_tempPath.c_str(), false, cBinaryCipher::kPlain);
    m_open = m_writer.IsOpen();
    if (!m_open)
        Fail(m_writer.LastError());
    return m_open;
}

bool cAtomicIniWriter::BeforeLine()
{
    if (m_failed)
        return false;
    if (Fault() && Fault()(static_cast<int>(m_lines.size()) - 1)) {
        Fail(ENOSPC);
        return false;
    }
    return true;
}

bool cAtomicIniWriter::Write(const wchar_t* key, const wchar_t* text)
{
    if (!key || !text) {
        m_lineRefused = true;
        Fail(EINVAL);
        return false;
    }
    m_lines.emplace_back(key, text);
    if (!BeforeLine())
        return false;
    if (!m_writer.Write(key, text)) {
        Fail(m_writer.LastError());
        return false;
    }
    return true;
}

bool cAtomicIniWriter::WriteInt(const wchar_t* key, int value)
{
    return Write(key, FormatWideString(L"%i", value).c_str());
}

bool cAtomicIniWriter::WriteFloat(const wchar_t* key, double value)
{
    return Write(key, FormatWideString(L"%.3f", value).c_str());
}

bool cAtomicIniWriter::WriteString(const wchar_t* key, const wchar_t* text)
{
    return text ? Write(key, (L"\"" + std::wstring(text) + L"\"").c_str()) : Write(key, nullptr);
}

// Over the file the caller read: a plain rename.
bool cAtomicIniWriter::Place(const std::string& temp, const std::string& target)
{
    if (!Refused(eStep::kRename) && std::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    Fail(errno);
    return false;
}

// Puts temp at target only while nothing is there, in one step, so that a file that appears
// meanwhile is not replaced either. Not every file system takes a rename that refuses to
// replace, nor a hard link (FAT, some shares and FUSE mounts): each is tried in turn, and last
// a file made there exclusively, which a plain rename then replaces while it is still ours.
bool cAtomicIniWriter::PlaceNew(const std::string& temp, const std::string& target)
{
    if (!Refused(eStep::kRenameNoReplace) &&
        ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EEXIST) {
        if (!Refused(eStep::kLink) && ::link(temp.c_str(), target.c_str()) == 0) {
            if (!Refused(eStep::kUnlinkTemp))
                ::unlink(temp.c_str());
            return true;
        }
    }
    if (errno == EEXIST) {
        m_problem = eSaveProblem::kHeld;
        return false;
    }
    return PlaceByPlaceholder(temp, target);
}

// The whole file first goes under its staged name, which only a complete file ever bears: a
// crash while the empty placeholder stands at the target leaves the staged file, which the
// next start puts in the placeholder's place (RecoverStaged).
bool cAtomicIniWriter::PlaceByPlaceholder(const std::string& temp, const std::string& target)
{
    const std::string staged = DiskPath(m_path + std::wstring(kStagedSuffix));
    if (Refused(eStep::kStage) || !plat::ClearOwnName(staged) || std::rename(temp.c_str(), staged.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    SyncFolderOf(staged);
    bool placed = false;
    const int fd = Refused(eStep::kMakePlaceholder) ? -1 : plat::CreateNewFile(target);
    if (fd < 0) {
        if (errno == EEXIST)
            m_problem = eSaveProblem::kHeld;
        else
            Fail(errno);
    } else {
        const plat::FileStamp made = plat::FileStamp::OfDescriptor(fd);
        ::close(fd);
        if (!(plat::FileStamp::OfDiskPath(target) == made))
            m_problem = eSaveProblem::kHeld;
        else if (Place(staged, target))
            placed = true;
        else if (plat::FileStamp::OfDiskPath(target) == made)
            ::unlink(target.c_str());
    }
    if (!placed)
        ::unlink(staged.c_str());
    return placed;
}

bool cAtomicIniWriter::Commit()
{
    if (!m_pending)
        return false;
    m_pending = false;
    const std::string target = DiskPath(m_path);
    bool placed = false;
    const bool opened = m_open;
    if (opened) {
        const bool closed = m_writer.Close();
        m_open = false;
        const std::string temp = DiskPath(m_tempPath);
        if (!closed)
            Fail(m_writer.LastError());
        if (!m_failed)
            if (const int error = Refused(eStep::kSyncTemp) ? errno : SyncFile(temp, m_temp))
                Fail(error);
        if (!m_failed) {
            const plat::FileStamp there = plat::FileStamp::OfDiskPath(target);
            if (there.IsNone())
                placed = PlaceNew(temp, target);
            else if (there == m_replaces)
                placed = Place(temp, target);
            else
                m_problem = eSaveProblem::kHeld;
        }
        if (!placed)
            ::unlink(temp.c_str());
    }
    if (placed) {
        SyncFolderOf(target);
        m_written = m_temp;
        return true;
    }
    // Nothing to put there: what the save would leave is there already, whatever kept it from
    // writing.
    const plat::FileStamp same = m_lineRefused ? plat::FileStamp() : plat::FileStamp::OfFileHolding(target, Bytes());
    if (!same.IsNone()) {
        GetLogger().LogText("Not written, the file holds these very lines already",
                            (target + " (" + (WasHeld() ? "another file" : std::strerror(m_error)) + ")").c_str());
        m_problem = eSaveProblem::kNone;
        m_error = 0;
        m_written = same;
        return true;
    }
    const cLogger::cBlock block(GetLogger());
    ReportErrorLine(kSource, WasHeld() ? kLineHeld : kLineNotPlaced);
    if (WasHeld())
        GetLogger().LogText("Not written over, a file the game did not read stands there",
                            plat::WideToUtf8(m_path).c_str());
    else
        GetLogger().LogText("Not saved", (target + " (" + std::strerror(m_error) + ")").c_str());
    return false;
}

std::vector<uint8_t> cAtomicIniWriter::Bytes() const
{
    std::u16string units(1, cFileWriter::kByteOrderMark);
    for (const auto& [key, text] : m_lines)
        units += cIniFileWriter::Line(key, text);
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

void cAtomicIniWriter::Abandon()
{
    m_pending = false;
    if (!m_open)
        return;
    m_writer.Close();
    m_open = false;
    ::unlink(DiskPath(m_tempPath).c_str());
}

bool cAtomicIniWriter::RecoverStaged(const std::wstring& path)
{
    const std::string target = DiskPath(path);
    const std::string temp = DiskPath(TempPathFor(path));
    const std::string staged = DiskPath(path + std::wstring(kStagedSuffix));
    // A temporary file may be cut short anywhere: it is never taken for a save.
    plat::ClearOwnName(temp);
    struct stat st {};
    if (::lstat(staged.c_str(), &st) != 0)
        return false;
    struct stat there {};
    const bool placeholder = ::lstat(target.c_str(), &there) != 0 ? errno == ENOENT
                                                                     : S_ISREG(there.st_mode) && there.st_size == 0;
    if (S_ISREG(st.st_mode) && placeholder && std::rename(staged.c_str(), target.c_str()) == 0) {
        SyncFolderOf(target);
        return true;
    }
    plat::ClearOwnName(staged);
    return false;
}

bool cAtomicIniWriter::KeepAside(const std::vector<std::wstring>& folders, const std::wstring& fileName,
                                 sAside& aside) const
{
    const auto writeTo = [&](const std::wstring& path, const plat::FileStamp& replaces) {
        cAtomicIniWriter copy;
        // Committed even when its file could not be made: a copy that holds these lines
        // already keeps them, and otherwise the commit logs why it failed.
        copy.Open(path, replaces);
        for (const auto& [key, text] : m_lines)
            copy.Write(key.c_str(), text.c_str());
        if (!copy.Commit())
            return false;
        aside = {path, copy.Written()};
        return true;
    };
    // The same file through a run: later saves that fail replace what the first one kept.
    if (!aside.path.empty() && writeTo(aside.path, aside.stamp))
        return true;
    for (const std::wstring& folder : folders) {
        for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
            const std::wstring path = folder + fileName + L".unsaved" + (copy > 1 ? std::to_wstring(copy) : L"");
            if (plat::FileStamp::IsTaken(path))
                continue;
            if (writeTo(path, plat::FileStamp()))
                return true;
            break;
        }
    }
    return false;
}
