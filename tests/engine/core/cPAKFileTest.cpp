/*
 * Tests cPAKFile against small archives built in memory and saved to a temporary directory.
 * MakeArchive lays out header, index and scrambled data, the fixture's WriteArchive saves that
 * image as data.pak, and the tests open the path it returns and check lookups and reads. Several
 * failures are judged both by the return value and by the running number of errors captured from
 * the class.
 */
#include "Engine/dev/core/cPAKFile.h"
#include "support/ErrorLogCapture.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include "platform/os/DataKind.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Appends v lowest byte first, whatever the host's byte order: 0x7FFFFFF0 goes out as F0 FF FF 7F.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Builds an archive image: header, index, then each entry's bytes scrambled with the key.
std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& files, uint8_t key,
                        uint8_t direction)
{
    // The header takes 12 bytes: magic at 0, entry count at 4, key at 8, direction at 9, then two
    // zero bytes. Tests below patch these positions by number.
    std::string out = "VPAK";
    PutU32(out, static_cast<uint32_t>(files.size()));
    out += static_cast<char>(key);
    out += static_cast<char>(direction);
    out += std::string(2, '\0');
    // Entry offsets count from the start of the file, so the first one skips the header and the
    // whole index.
    uint32_t offset = static_cast<uint32_t>(cPAKFile::kHeaderBytes + files.size() * cPAKFile::kEntryBytes);
    std::string data;
    for (const auto& [name, bytes] : files) {
        std::string field = name;
        field.resize(cPAKFile::kNameBytes, '\0');
        out += field;
        PutU32(out, static_cast<uint32_t>(bytes.size()));
        PutU32(out, offset + static_cast<uint32_t>(data.size()));
        for (char c : bytes) {
            auto b = static_cast<uint8_t>(c);
            // Both ways wrap modulo 256: with key 0xA5 and direction 0, byte 0x80 gives 0x125 and
            // is stored as 0x25.
            data += static_cast<char>(static_cast<uint8_t>(direction == 0 ? b + key : b - key));
        }
    }
    return out + data;
}

class PAKFileTest : public ::testing::Test {
protected:
    std::wstring WriteArchive(const std::string& bytes) { return WidePath(m_dir.Write("data.pak", bytes)); }

    ErrorLogCapture m_log;
    TempDir m_dir;
    cPAKFile m_pak;
};

TEST_F(PAKFileTest, ContainsIgnoresCaseAndSeparators)
{
    ASSERT_TRUE(m_pak.Open(WriteArchive(MakeArchive({{"data/Text/ui.txt", "x"}, {"data\\img\\a.png", "y"}}, 7, 0)).c_str()));
    EXPECT_EQ(m_pak.GetEntryCount(), 2);
    EXPECT_TRUE(m_pak.Contains(L"DATA/text/UI.TXT"));
    EXPECT_TRUE(m_pak.Contains(L"data\\text\\ui.txt"));
    EXPECT_TRUE(m_pak.Contains(L"Data/IMG/A.png"));
    EXPECT_FALSE(m_pak.Contains(L"data/text/ui.tx"));
    EXPECT_FALSE(m_pak.Contains(L""));
    EXPECT_FALSE(m_pak.Contains(nullptr));
}

TEST_F(PAKFileTest, ReadUnscramblesInTheHeadersDirection)
{
    std::string payload;
    // Covering all 256 byte values makes some of them wrap and puts a zero in the data.
    for (int i = 0; i < 256; ++i)
        payload += static_cast<char>(i);
    const std::string text = Utf16LeWithBom(u"k=v\n");
    for (uint8_t direction : {0, 1}) {
        SCOPED_TRACE(direction);
        ASSERT_TRUE(m_pak.Open(WriteArchive(MakeArchive({{"a.bin", payload}, {"t.txt", text}}, 0xA5, direction)).c_str()));
        ASSERT_EQ(m_pak.Read(L"A.BIN"), 256);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_pak.GetData()), 256), payload);
        ASSERT_EQ(m_pak.Read(L"t.txt"), static_cast<int>(text.size()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_pak.GetData()), m_pak.GetSize()), text);
        m_pak.FreeData();
        EXPECT_EQ(m_pak.GetData(), nullptr);
        EXPECT_EQ(m_pak.GetSize(), 0);
    }
    EXPECT_EQ(m_log.ErrorsFrom("cPAKFile"), 0);
}

TEST_F(PAKFileTest, MissingEntryIsReportedAndFreesTheLastRead)
{
    ASSERT_TRUE(m_pak.Open(WriteArchive(MakeArchive({{"a.bin", "abc"}}, 1, 0)).c_str()));
    ASSERT_EQ(m_pak.Read(L"a.bin"), 3);
    // The failed read must drop the 3 bytes of a.bin, or a caller could take them for b.bin.
    EXPECT_EQ(m_pak.Read(L"b.bin"), 0);
    EXPECT_EQ(m_pak.GetSize(), 0);
    EXPECT_EQ(m_log.ErrorsFrom("cPAKFile"), 1);
    EXPECT_EQ(m_pak.Read(L""), 0);
    EXPECT_EQ(m_log.ErrorsFrom("cPAKFile"), 2);
}

TEST_F(PAKFileTest, NoArchiveHoldsNothing)
{
    EXPECT_FALSE(m_pak.IsOpen());
    EXPECT_FALSE(m_pak.Contains(L"a.bin"));
    EXPECT_EQ(m_pak.Read(L"a.bin"), 0);
    EXPECT_FALSE(m_pak.Open(WidePath(m_dir / "none.pak").c_str()));
    EXPECT_FALSE(m_pak.Open(nullptr));
    // One error for the failed Read and one for each refused Open make 3, which leaves none for
    // Contains.
    EXPECT_EQ(m_log.ErrorsFrom("cPAKFile"), 3);
}

TEST_F(PAKFileTest, MalformedArchivesAreRefused)
{
    std::string good = MakeArchive({{"a.bin", "abcdef"}}, 3, 1);
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string badDirection = good;
    badDirection[9] = 2;
    std::string hugeCount = good;
    // The count becomes 0xFFFFFFFF, which is -1 when taken as signed.
    hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = '\xFF';
    // The 10-byte header still has its magic, count, key and direction; just the two closing zero
    // bytes are gone.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"short header", good.substr(0, 10)},
        {"bad magic", badMagic},
        {"bad direction", badDirection},
        {"count beyond the file", hugeCount},
        {"index cut short", good.substr(0, cPAKFile::kHeaderBytes + 40)},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(m_pak.Open(WriteArchive(bytes).c_str())) << name;
        EXPECT_FALSE(m_pak.IsOpen()) << name;
    }
}

TEST_F(PAKFileTest, EntryOutsideTheArchiveIsNotRead)
{
    // The index says 6 bytes but 4 remain. Open still accepts the file, so this check belongs to
    // Read.
    std::string archive = MakeArchive({{"a.bin", "abcdef"}}, 3, 0);
    // Entry data cut short: the index promises more than the file holds.
    ASSERT_TRUE(m_pak.Open(WriteArchive(archive.substr(0, archive.size() - 2)).c_str()));
    EXPECT_EQ(m_pak.Read(L"a.bin"), 0);
    // A negative size.
    std::string negative = archive;
    // Offset 3 is the top byte of the little-endian size, so 6 becomes 0x80000006, or -2147483642
    // as a signed value.
    negative[cPAKFile::kHeaderBytes + cPAKFile::kNameBytes + 3] = '\x80';
    ASSERT_TRUE(m_pak.Open(WriteArchive(negative).c_str()));
    EXPECT_EQ(m_pak.Read(L"a.bin"), 0);
    EXPECT_EQ(m_log.ErrorsFrom("cPAKFile"), 2);
}

// The index gives an entry's size, and the entry is read whole: an entry larger than any data
// file may be is refused as a missing one is, with one line that names it and its size. The
// archive holds it, sparse.
TEST_F(PAKFileTest, EntryOverItsBoundIsRefusedAsAMissingOne)
{
    // This is 15 below the largest signed 32-bit value, so the size is not refused for being
    // negative.
    constexpr uint32_t kHuge = 0x7FFFFFF0;
    std::string archive = MakeArchive({{"huge.bin", "abcdef"}}, 3, 0);
    const size_t sizeField = cPAKFile::kHeaderBytes + cPAKFile::kNameBytes;
    std::string size;
    PutU32(size, kHuge);
    archive.replace(sizeField, 4, size);
    const std::wstring path = WriteArchive(archive);
    // Growing the file puts the whole entry inside the archive, which leaves its size as the
    // reason for refusal.
    ASSERT_EQ(::truncate((m_dir / "data.pak").c_str(), cPAKFile::kHeaderBytes + cPAKFile::kEntryBytes + kHuge), 0);
    ASSERT_TRUE(m_pak.Open(path.c_str()));

    LogCapture missing;
    EXPECT_EQ(m_pak.Read(L"other.bin"), 0);
    // Taken before the second read, so that this baseline holds the lines of the missing entry
    // alone.
    const std::string missingLog = missing.Text();
    LogCapture huge;
    EXPECT_EQ(m_pak.Read(L"huge.bin"), 0);
    EXPECT_EQ(m_pak.GetSize(), 0);
    const std::string hugeLog = huge.Text();
    const std::string said = "Data file refused, larger than an archive entry may be: " + (m_dir / "data.pak") +
                             ": huge.bin holds 2147483632 bytes (at most " +
                             std::to_string(plat::datakind::kArchiveEntry.maxBytes) + " bytes)\r\n";
    const size_t at = hugeLog.find(said);
    ASSERT_NE(at, std::string::npos) << hugeLog;
    // The two reads ask for different names, so the remaining lines can match only if they do not
    // name the entry.
    EXPECT_EQ(std::string(hugeLog).erase(at, said.size()), missingLog) << "the lines of a missing entry, and that one";
}

} // namespace
