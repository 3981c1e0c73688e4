#include "platform/os/OggDataFile.h"

#include "platform/os/OggExtent.h"

#include <algorithm>
#include <cstdio>

namespace plat {

OggDataFile OggDataFile::Open(const std::string& path, const DataKind& kind, int64_t knownEnd)
{
    OggDataFile ogg;
    ogg.m_file = DataFile::Open(path, kind);
    if (!ogg.m_file)
        return ogg;
    const DataFile& file = ogg.m_file;
    if (knownEnd >= 0) {
        ogg.m_end = std::min(knownEnd, file.Size());
        return ogg;
    }
    ogg.m_end = OggExtent::Find(
        [&file](int64_t offset, void* buffer, size_t bytes) { return file.ReadAt(offset, buffer, bytes); },
        file.Size(), path);
    return ogg;
}

size_t OggDataFile::Read(void* buffer, size_t bytes)
{
    const int64_t left = m_end - m_pos;
    if (left <= 0 || bytes == 0)
        return 0;
    const long got = m_file.ReadAt(m_pos, buffer, static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(bytes))));
    if (got <= 0)
        return 0;
    m_pos += got;
    return static_cast<size_t>(got);
}

bool OggDataFile::Seek(int64_t offset, int whence)
{
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = m_pos;
    else if (whence == SEEK_END)
        base = m_end;
    else if (whence != SEEK_SET)
        return false;
    if (offset < -base)
        return false;
    m_pos = base + offset;
    return true;
}

} // namespace plat
