#include "game/state/cAtomicIniWriter.h"

#include "Engine/dev/core/cBinaryCipher.h"
#include "Engine/dev/core/cLogger.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kSource = "cAtomicIniWriter";
constexpr int kLineNotPlaced = 126;
constexpr int kLineHeld = 127;

enum class ePlaced { kDone, kHeld, kFailed };

// Puts temp at target only while nothing is there, in one step, so that a file that appears
// meanwhile is not replaced either.
ePlaced PlaceNew(const std::string& temp, const std::string& target)
{
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return ePlaced::kDone;
    if (errno == EEXIST)
        return ePlaced::kHeld;
    if (errno != EINVAL && errno != ENOSYS)
        return ePlaced::kFailed;
    // A file system without the flag: a hard link is made only where nothing is.
    if (::link(temp.c_str(), target.c_str()) != 0)
        return errno == EEXIST ? ePlaced::kHeld : ePlaced::kFailed;
    ::unlink(temp.c_str());
    return ePlaced::kDone;
}

cAtomicIniWriter::LineFault& Fault()
{
    static cAtomicIniWriter::LineFault fault;
    return fault;
}

std::string DiskPath(const std::wstring& path)
{
    return plat::NormalizeSeparators(plat::WideToUtf8(path));
}

// The data must be on the disk before the rename makes it the file of record.
void SyncFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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

} // namespace

void cAtomicIniWriter::SetLineFault(LineFault fault)
{
    Fault() = std::move(fault);
}

cAtomicIniWriter::~cAtomicIniWriter()
{
    Abandon();
}

bool cAtomicIniWriter::Open(const std::wstring& path, const cFileStamp& replaces)
{
    Abandon();
    m_path = path;
    m_replaces = replaces;
    m_written = cFileStamp();
    m_held = false;
    m_tempPath = TempPathFor(path);
    m_failed = false;
    m_lines = 0;
    m_writer.Open(m_tempPath.c_str(), false, cBinaryCipher::kPlain);
    m_open = m_writer.IsOpen();
    m_failed = !m_open;
    return m_open;
}

bool cAtomicIniWriter::BeforeLine()
{
    if (m_failed)
        return false;
    if (Fault() && Fault()(m_lines)) {
        m_failed = true;
        return false;
    }
    return true;
}

bool cAtomicIniWriter::Step(bool written)
{
    ++m_lines;
    if (!written)
        m_failed = true;
    return written;
}

bool cAtomicIniWriter::Write(const wchar_t* key, const wchar_t* text)
{
    return BeforeLine() && Step(m_writer.Write(key, text));
}

bool cAtomicIniWriter::WriteInt(const wchar_t* key, int value)
{
    return BeforeLine() && Step(m_writer.WriteInt(key, value));
}

bool cAtomicIniWriter::WriteFloat(const wchar_t* key, double value)
{
    return BeforeLine() && Step(m_writer.WriteFloat(key, value));
}

bool cAtomicIniWriter::WriteString(const wchar_t* key, const wchar_t* text)
{
    return BeforeLine() && Step(m_writer.WriteString(key, text));
}

bool cAtomicIniWriter::Commit()
{
    if (!m_open)
        return false;
    m_writer.Close();
    m_open = false;
    const std::string temp = DiskPath(m_tempPath);
    if (m_failed) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFile(temp);
    const std::string target = DiskPath(m_path);
    const cFileStamp there = cFileStamp::OfDiskPath(target);
    ePlaced placed = ePlaced::kHeld;
    if (there.IsNone())
        placed = PlaceNew(temp, target);
    else if (there == m_replaces)
        placed = std::rename(temp.c_str(), target.c_str()) == 0 ? ePlaced::kDone : ePlaced::kFailed;
    if (placed != ePlaced::kDone) {
        ::unlink(temp.c_str());
        m_held = placed == ePlaced::kHeld;
        const cLogger::cBlock block(GetLogger());
        ReportErrorLine(kSource, m_held ? kLineHeld : kLineNotPlaced);
        if (m_held)
            GetLogger().LogText("Not written over, a file the game did not read stands there",
                                plat::WideToUtf8(m_path).c_str());
        return false;
    }
    SyncFolderOf(target);
    m_written = cFileStamp::OfDiskPath(target);
    return true;
}

void cAtomicIniWriter::Abandon()
{
    if (!m_open)
        return;
    m_writer.Close();
    m_open = false;
    ::unlink(DiskPath(m_tempPath).c_str());
}
