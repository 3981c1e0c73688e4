/*
 * Reads a packed archive in two stages. Open checks the header, loads the whole index into memory
 * and closes the file again, keeping only its path. Read then finds a name in that index, opens
 * the archive anew, and loads and unscrambles that single entry. One buffer serves all reads, so a
 * pointer from GetData does not outlast the next load, FreeData or Close.
 */
#include "Engine/dev/core/cPAKFile.h"

#include "Engine/dev/core/cLogger.h"
#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr char kMagic[4] = {'V', 'P', 'A', 'K'};

uint32_t ReadU32(const unsigned char* p)
{
    // Built byte by byte, so neither the host's byte order nor alignment matters: 2C 01 00 00
    // gives 300. The casts come first because shifting a promoted int by 24 could reach its sign
    // bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

char FoldName(char c)
{
    // Only ASCII letters fold; bytes of longer UTF-8 sequences must match exactly.
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    return c == '\\' ? '/' : c;
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldName(a[i]) != FoldName(b[i]))
            return false;
    return true;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Leaves the file at its start, so the caller reads from byte 0. Answers -1 when seeking fails.
long FileSize(std::FILE* f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(f);
    if (std::fseek(f, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

} // namespace

bool cPAKFile::Open(const wchar_t* path)
{
    // Closing first means a failed Open leaves no archive open, not the earlier one.
    Close();
    if (!path) {
        ReportErrorLine("cPAKFile", __LINE__);
        return false;
    }
    std::optional<std::string> real = plat::ResolveDataPath(std::wstring_view(path));
    // Read an entry at a time: each entry has a bound, the archive none.
    std::FILE* f = real ? plat::OpenDataFileForReading(*real, plat::datakind::kStream) : nullptr;
    if (!f) {
        ReportErrorLine("cPAKFile", __LINE__);
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(f);
    long fileSize = FileSize(f);
    unsigned char header[kHeaderBytes];
    // The order matters: a size of -1 fails the first test, and the header bytes are looked at
    // only once all 12 are read.
    if (fileSize < kHeaderBytes || std::fread(header, 1, sizeof header, f) != sizeof header ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0 || header[9] > 1) {
        ReportErrorLine("cPAKFile", __LINE__);
        return false;
    }
    // The limit is found by division, so a huge count cannot wrap: a 156-byte file has room for
    // (156 - 12) / 72 = 2 entries.
    uint32_t count = ReadU32(header + 4);
    // The index must fit in the file before anything is allocated for it.
    if (count > static_cast<uint64_t>(fileSize - kHeaderBytes) / kEntryBytes) {
        ReportErrorLine("cPAKFile", __LINE__);
        return false;
    }
    std::vector<Entry> index;
    index.reserve(count);
    unsigned char raw[kEntryBytes];
    for (uint32_t i = 0; i < count; ++i) {
        if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) {
            ReportErrorLine("cPAKFile", __LINE__);
            return false;
        }
        Entry entry;
        // A name that fills all 64 bytes has no terminator, so the length is bounded by the field.
        entry.name.assign(reinterpret_cast<const char*>(raw), strnlen(reinterpret_cast<const char*>(raw), kNameBytes));
        // Values from 2^31 up turn negative here; Read refuses them when the entry is asked for.
        entry.size = static_cast<int32_t>(ReadU32(raw + kNameBytes));
        entry.offset = static_cast<int32_t>(ReadU32(raw + kNameBytes + 4));
        index.push_back(std::move(entry));
    }
    // Members are set only after the whole index was read. A non-empty path is what marks the
    // archive as open.
    m_path = *real;
    m_index = std::move(index);
    m_key = header[8];
    m_direction = header[9];
    return true;
}

void cPAKFile::Close()
{
    m_path.clear();
    m_index.clear();
    m_key = 0;
    m_direction = 0;
    FreeData();
}

const cPAKFile::Entry* cPAKFile::Find(const std::string& name) const
{
    // With duplicate names the first in archive order wins. The pointer is good until the index is
    // replaced or cleared.
    for (const Entry& entry : m_index)
        if (SameName(entry.name, name))
            return &entry;
    return nullptr;
}

bool cPAKFile::Contains(const wchar_t* name) const
{
    if (m_path.empty() || !name || !*name)
        return false;
    return Find(plat::WideToUtf8(name)) != nullptr;
}

int cPAKFile::Read(const wchar_t* name)
{
    if (m_path.empty() || !name || !*name) {
        ReportErrorLine("cPAKFile", __LINE__);
        return 0;
    }
    // Dropped before the lookup, so an entry that is not found leaves no stale data behind.
    FreeData();
    const Entry* entry = Find(plat::WideToUtf8(name));
    // An entry the size of which is read from the archive: over the bound, refused as missing.
    if (entry && entry->size > plat::datakind::kArchiveEntry.maxBytes) {
        plat::DataFile::ReportOverBound(m_path + ": " + entry->name, entry->size, plat::datakind::kArchiveEntry);
        entry = nullptr;
    }
    if (!entry) {
        ReportErrorLine("cPAKFile", __LINE__);
        return 0;
    }
    std::unique_ptr<std::FILE, FileCloser> file(plat::OpenDataFileForReading(m_path, plat::datakind::kStream));
    if (!file) {
        ReportErrorLine("cPAKFile", __LINE__);
        return 0;
    }
    // An entry must lie inside the archive; a bad index never drives a large allocation.
    long fileSize = FileSize(file.get());
    // The sum is taken in 64 bits: offset and size of 2000000000 each would overflow an int32.
    if (entry->size < 0 || entry->offset < 0 || fileSize < 0 ||
        static_cast<int64_t>(entry->offset) + entry->size > fileSize ||
        std::fseek(file.get(), entry->offset, SEEK_SET) != 0) {
        ReportErrorLine("cPAKFile", __LINE__);
        return 0;
    }
    m_data.resize(static_cast<size_t>(entry->size));
    size_t got = std::fread(m_data.data(), 1, m_data.size(), file.get());
    // A short read is reported, but the bytes that did arrive are kept and unscrambled.
    if (got != m_data.size()) {
        ReportErrorLine("cPAKFile", __LINE__);
        m_data.resize(got);
    }
    // The cast wraps modulo 256: with key 5 and direction 0, a stored 3 becomes -2, which is 254.
    for (unsigned char& b : m_data)
        b = static_cast<unsigned char>(m_direction == 0 ? b - m_key : b + m_key);
    return GetSize();
}

void cPAKFile::FreeData()
{
    m_data.clear();
    // Clearing alone would keep the capacity of the largest entry read.
    m_data.shrink_to_fit();
}
