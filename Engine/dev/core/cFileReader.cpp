#include "Engine/dev/core/cFileReader.h"

#include "Engine/dev/core/cLogger.h"
#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// A text table, refused (as a missing one) over its bound.
plat::DataFile OpenForReading(const wchar_t* path)
{
    std::optional<std::string> real = plat::ResolveDataPath(std::wstring_view(path));
    if (!real)
        return plat::DataFile();
    return plat::DataFile::Open(*real, plat::datakind::kText);
}

} // namespace

bool cFileReader::Load(const wchar_t* path, int cipherMode)
{
    Release();
    m_cipherMode = cipherMode;
    if (!path) {
        ReportErrorLine("cFileReader", __LINE__);
        return false;
    }
    plat::DataFile file = OpenForReading(path);
    if (!file) {
        ReportErrorLine("cFileReader", __LINE__);
        return false;
    }
    // Bytes, never fgetwc: the file is UTF-16LE whatever the C library thinks wchar_t is.
    std::vector<uint8_t> bytes;
    if (!file.ReadAll(bytes)) {
        // A read error, or the file grew past its bound while it was read.
        ReportErrorLine("cFileReader", __LINE__);
        return false;
    }
    m_stamp = plat::FileStamp::OfOpenFile(file.Descriptor(), bytes);

    if (bytes.size() % 2 != 0)
        ReportErrorLine("cFileReader", __LINE__); // odd length: the trailing byte is no unit
    size_t count = bytes.size() / 2;
    if (count == 0)
        return false;

    m_data.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_data[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));

    // The byte-order mark reads as an empty first line; no byte swapping, files are LE.
    if (m_data[0] == u'\xFEFF' || m_data[0] == u'\xFFFE')
        m_data[0] = u'\n';
    m_cipher.Revert(m_data.data(), Count(), m_cipherMode);
    for (char16_t& unit : m_data)
        if (unit == u'\r')
            unit = u'\n';
    m_position = 0;
    return true;
}

bool cFileReader::Exists(const wchar_t* path)
{
    if (!path)
        return false;
    return OpenForReading(path).IsOpen();
}

void cFileReader::Seek(int position)
{
    if (m_data.empty())
        return;
    if (position < 0)
        position = 0;
    if (position > Count())
        position = Count();
    m_position = position;
}

void cFileReader::Release()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_position = 0;
    m_stamp = plat::FileStamp();
}
