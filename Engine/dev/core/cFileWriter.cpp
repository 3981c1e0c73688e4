/*
 * Collects UTF-16 units in memory and writes them through the cipher as little-endian bytes. Open
 * queues a byte-order mark, Put adds units and only Flush writes them. Close and the destructor
 * discard what was not flushed, so Flush has to come first.
 */
#include "Engine/dev/core/cFileWriter.h"

#include "Engine/dev/core/cLogger.h"
#include "platform/os/DataPath.h"
#include "platform/os/FileOps.h"
#include "platform/os/TextConv.h"

#include <cerrno>
#include <string>
#include <unistd.h>

cFileWriter::cFileWriter(eFailures failures)
    : m_failures(failures)
{
    m_buffer.reserve(kInitialCapacity);
}

cFileWriter::~cFileWriter()
{
    Close();
}

void cFileWriter::Open(const wchar_t* path, bool append, int cipherMode)
{
    // An open file stays as it is; Close must run before another Open.
    if (!path || m_file)
        return;
    m_cipherMode = cipherMode;
    m_buffer.clear();
    m_error = 0;
    std::string real = plat::NormalizeSeparators(plat::WideToUtf8(path));
    const int fd = append ? plat::OpenToAppend(real) : plat::CreateNewFile(real);
    m_file = fd < 0 ? nullptr : ::fdopen(fd, append ? "ab" : "wb");
    if (!m_file) {
        // Read before ::close, which may overwrite errno. When fdopen fails, the descriptor still
        // belongs to this method.
        m_error = errno;
        if (fd >= 0)
            ::close(fd);
        if (LogsFailures())
            ReportErrorLine("cFileWriter", __LINE__);
        return;
    }
    m_buffer.push_back(kByteOrderMark);
}

void cFileWriter::Put(char16_t unit)
{
    if (!m_file)
        return;
    m_buffer.push_back(unit);
}

bool cFileWriter::Flush()
{
    if (!m_file)
        return false;
    if (m_buffer.empty())
        return true;
    m_cipher.Apply(m_buffer.data(), static_cast<int>(m_buffer.size()), m_cipherMode);
    // Little-endian on disk whatever the host's byte order.
    std::vector<unsigned char> bytes(m_buffer.size() * 2);
    for (size_t i = 0; i < m_buffer.size(); ++i) {
        // The unit 0xFEFF becomes the bytes FF FE.
        bytes[2 * i] = static_cast<unsigned char>(m_buffer[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(m_buffer[i] >> 8);
    }
    // Emptied before the result is known, so units of a failed write are not tried again.
    m_buffer.clear();
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    bool ok = written == bytes.size() && std::fflush(m_file) == 0;
    if (!ok) {
        m_error = errno;
        if (LogsFailures())
            ReportErrorLine("cFileWriter", __LINE__);
    }
    return ok;
}

bool cFileWriter::Close()
{
    m_buffer.clear();
    if (!m_file)
        return true;
    const bool closed = std::fclose(m_file) == 0;
    // Dropped even when fclose fails, because the stream may not be used after that call.
    m_file = nullptr;
    if (!closed) {
        m_error = errno;
        if (LogsFailures())
            ReportErrorLine("cFileWriter", __LINE__);
    }
    return closed;
}
