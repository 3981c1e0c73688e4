/*
 * Pins down how UTF-16 little-endian text is loaded into memory and written back, using real files
 * in a temporary folder. The reader tests put exact bytes on disk, load them and compare the
 * stored code units. The writer tests open, put, flush and close, then compare the raw bytes, and
 * one of them loads its output through the reader. Both fixtures hold an error-log capture beside
 * the object under test, so many failures are checked by their report count as well as by the
 * returned value.
 */
#include "Engine/dev/core/cFileReader.h"
#include "Engine/dev/core/cFileWriter.h"
#include "support/ErrorLogCapture.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Copies by count rather than up to a terminator, so a zero unit inside the data would show in a
// comparison. A null data pointer gives an empty string, which keeps this usable after a failed
// load.
std::u16string Units(const cFileReader& reader)
{
    const char16_t* data = reader.GetData();
    return data ? std::u16string(data, static_cast<size_t>(reader.GetCount())) : std::u16string();
}

class FileReaderTest : public ::testing::Test {
protected:
    bool Load(const std::string& path) { return m_reader.Load(WidePath(path).c_str(), -1); }

    ErrorLogCapture m_log;
    TempDir m_dir;
    cFileReader m_reader;
};

TEST_F(FileReaderTest, ByteOrderMarkAndCarriageReturnsBecomeLineFeeds)
{
    ASSERT_TRUE(Load(m_dir.Write("bom.txt", Utf16LeWithBom(u""))));
    EXPECT_EQ(Units(m_reader), u"\n");

    ASSERT_TRUE(Load(m_dir.Write("crlf.txt", Utf16LeWithBom(u"a=1\r\nb=2\r\n"))));
    // Each carriage return becomes a line feed of its own and is not merged with the one after it:
    // 11 units in the file, mark included, give 11 units in memory.
    EXPECT_EQ(Units(m_reader), u"\na=1\n\nb=2\n\n");
    EXPECT_EQ(m_reader.GetPosition(), 0);
    EXPECT_TRUE(m_reader.HasMore());
}

TEST_F(FileReaderTest, UnitsAreReadLittleEndianWithoutSwapping)
{
    // A big-endian mark is only turned into a line feed; the rest stays as stored.
    ASSERT_TRUE(Load(m_dir.Write("be.txt", Utf16Le(u"\xFFFE\x4100\x00E9\xD83D\xDE00"))));
    EXPECT_EQ(Units(m_reader), u"\n\x4100\x00E9\xD83D\xDE00");
}

TEST_F(FileReaderTest, PathsResolveWithEitherSeparatorAndAnyCase)
{
    std::string real = m_dir.Write("Data/Text/UI.txt", Utf16LeWithBom(u"x"));
    // Every part below the test folder differs in case from the name on disk, so on a
    // case-sensitive file system the folders have to be matched as well as the file name.
    std::string asWritten = m_dir / "data\\TEXT\\ui.TXT";
    EXPECT_TRUE(Load(asWritten));
    EXPECT_TRUE(cFileReader::Exists(WidePath(asWritten).c_str()));
    EXPECT_TRUE(cFileReader::Exists(WidePath(real).c_str()));
    // A folder is not a file that opens for reading.
    EXPECT_FALSE(cFileReader::Exists(WidePath(m_dir / "data/text").c_str()));
    EXPECT_FALSE(cFileReader::Exists(WidePath(m_dir / "data/text/none.txt").c_str()));
    EXPECT_FALSE(cFileReader::Exists(nullptr));
}

TEST_F(FileReaderTest, BadInputGivesFalseOrTheWholeUnitsAndNeverCrashes)
{
    EXPECT_FALSE(Load(m_dir / "missing.txt"));
    EXPECT_EQ(m_log.ErrorsFrom("cFileReader"), 1);
    EXPECT_FALSE(m_reader.HasMore());

    EXPECT_FALSE(m_reader.Load(nullptr, -1));
    EXPECT_EQ(m_log.ErrorsFrom("cFileReader"), 2);

    // An empty file counts as a failed load, while a file holding just the mark loads with one
    // unit.
    EXPECT_FALSE(Load(m_dir.Write("empty.txt", "")));
    EXPECT_EQ(Units(m_reader), u"");

    EXPECT_FALSE(Load(m_dir.Path().string())); // a folder

    // Odd length: the trailing byte is no unit and is reported.
    int before = m_log.ErrorsFrom("cFileReader");
    // Seven bytes: two for the mark, four for "ab" and one left over. Three whole units remain, so
    // the load still succeeds.
    ASSERT_TRUE(Load(m_dir.Write("odd.txt", Utf16LeWithBom(u"ab") + "c")));
    EXPECT_EQ(Units(m_reader), u"\nab");
    EXPECT_EQ(m_log.ErrorsFrom("cFileReader"), before + 1);
    EXPECT_FALSE(Load(m_dir.Write("one-byte.txt", "x")));
}

TEST_F(FileReaderTest, LoadReplacesEarlierDataAndSeekStaysInRange)
{
    // The longer file goes first so that leftovers would show, for example as "xycdef".
    ASSERT_TRUE(Load(m_dir.Write("long.txt", Utf16Le(u"abcdef"))));
    ASSERT_TRUE(Load(m_dir.Write("short.txt", Utf16Le(u"xy"))));
    EXPECT_EQ(Units(m_reader), u"xy");

    m_reader.Seek(1);
    EXPECT_EQ(m_reader.ReadUnit(), u'y');
    EXPECT_FALSE(m_reader.HasMore());
    EXPECT_EQ(m_reader.ReadUnit(), u'\0');
    m_reader.Seek(100);
    EXPECT_FALSE(m_reader.HasMore());
    m_reader.Seek(-5);
    EXPECT_EQ(m_reader.ReadUnit(), u'x');

    m_reader.Release();
    EXPECT_FALSE(m_reader.HasMore());
    EXPECT_EQ(m_reader.GetCount(), 0);
    // With nothing loaded the range is just 0, so seeking to 1 stays at 0.
    m_reader.Seek(1);
    EXPECT_EQ(m_reader.GetPosition(), 0);
}

class FileWriterTest : public ::testing::Test {
protected:
    void PutAll(std::u16string_view units)
    {
        for (char16_t u : units)
            m_writer.Put(u);
    }

    ErrorLogCapture m_log;
    TempDir m_dir;
    cFileWriter m_writer;
};

TEST_F(FileWriterTest, WrittenFileStartsWithTheMarkAndReadsBackEqual)
{
    std::string path = m_dir / "out.txt";
    m_writer.Open(WidePath(path).c_str(), false, -1);
    ASSERT_TRUE(m_writer.IsOpen());
    // The pair D83D DE00 goes in through two Put calls, so the writer must pass each half on
    // unchanged.
    const std::u16string text = u"caf\x00E9 \xD83D\xDE00 \x4E2D\nline2\n";
    PutAll(text);
    EXPECT_TRUE(m_writer.Flush());
    m_writer.Close();

    EXPECT_EQ(TempDir::Read(path), Utf16LeWithBom(text));
    cFileReader reader;
    ASSERT_TRUE(reader.Load(WidePath(path).c_str(), -1));
    EXPECT_EQ(Units(reader), u"\n" + text);
}

TEST_F(FileWriterTest, AppendPutsASecondMarkInTheMiddle)
{
    std::string path = m_dir / "log.ini";
    // The first pass creates the file even though it asks to append. The second writes its own
    // mark after the 10 bytes already there (mark plus four units).
    for (const char16_t* line : {u"a=1\n", u"b=2\n"}) {
        m_writer.Open(WidePath(path).c_str(), true, -1);
        PutAll(line);
        ASSERT_TRUE(m_writer.Flush());
        m_writer.Close();
    }
    EXPECT_EQ(TempDir::Read(path), Utf16LeWithBom(u"a=1\n") + Utf16LeWithBom(u"b=2\n"));
}

TEST_F(FileWriterTest, CreatesTheFileAtThePathWithSeparatorsNormalised)
{
    // The folder has to exist beforehand: Open fails under a missing one.
    std::filesystem::create_directories(m_dir.Path() / "save");
    m_writer.Open(WidePath(m_dir / "save\\p1.dat").c_str(), false, -1);
    PutAll(u"x");
    ASSERT_TRUE(m_writer.Flush());
    m_writer.Close();
    EXPECT_EQ(TempDir::Read(m_dir / "save/p1.dat"), Utf16LeWithBom(u"x"));
}

TEST_F(FileWriterTest, ClosedOrFailedWriterWritesNothingAndSaysSo)
{
    EXPECT_FALSE(m_writer.Flush());
    m_writer.Put(u'x'); // dropped: nothing to write it to
    EXPECT_EQ(m_writer.GetBufferedCount(), 0);
    m_writer.Close();
    m_writer.Open(nullptr, false, -1);
    EXPECT_FALSE(m_writer.IsOpen());

    m_writer.Open(WidePath(m_dir / "no/such/folder/x.txt").c_str(), false, -1);
    EXPECT_FALSE(m_writer.IsOpen());
    EXPECT_FALSE(m_writer.Flush());
    // The log holds one error for the whole sequence, so the other refusals show just in the
    // return values and in IsOpen.
    EXPECT_EQ(m_log.ErrorsFrom("cFileWriter"), 1);
}

TEST_F(FileWriterTest, CloseDropsUnflushedUnitsAndReopenStartsClean)
{
    std::string path = m_dir / "t.txt";
    m_writer.Open(WidePath(path).c_str(), false, -1);
    PutAll(u"lost");
    m_writer.Close();
    // The mark goes out with the first flush and not on Open, so closing without one leaves no
    // bytes at all.
    EXPECT_EQ(TempDir::Read(path), "");

    // A second Open while open is ignored; after Close a new file starts anew.
    std::filesystem::remove(path);
    m_writer.Open(WidePath(path).c_str(), false, -1);
    m_writer.Open(WidePath(m_dir / "other.txt").c_str(), false, -1);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "other.txt"));
    PutAll(u"kept");
    EXPECT_TRUE(m_writer.Flush());
    EXPECT_TRUE(m_writer.Flush()); // nothing buffered: still fine
    m_writer.Close();
    m_writer.Close();
    EXPECT_EQ(TempDir::Read(path), Utf16LeWithBom(u"kept"));
}

// A new file is made only where nothing stands: whatever is there (a file, a link to one) stays
// as it was and receives nothing.
TEST_F(FileWriterTest, MakesANewFileOnlyWhereNothingStands)
{
    const std::string other = m_dir.Write("other.txt", "another program's");
    const std::string file = m_dir.Write("there.txt", "there before");
    const std::string link = m_dir / "link.txt";
    // The link catches an Open that would follow it and overwrite the file it points to.
    ASSERT_EQ(::symlink(other.c_str(), link.c_str()), 0);
    for (const std::string& path : {file, link}) {
        m_writer.Open(WidePath(path).c_str(), false, -1);
        EXPECT_FALSE(m_writer.IsOpen()) << path;
        EXPECT_EQ(m_writer.LastError(), EEXIST) << path;
    }
    EXPECT_EQ(TempDir::Read(file), "there before");
    EXPECT_EQ(TempDir::Read(other), "another program's");
}

// A write the system refuses (over the file size limit, as a full disk would) is reported, not
// claimed as written.
TEST_F(FileWriterTest, FullDiskIsReportedNotClaimedAsWritten)
{
    m_writer.Open(WidePath(m_dir / "full.txt").c_str(), false, -1);
    ASSERT_TRUE(m_writer.IsOpen());
    // The file is well on when the limit comes, which leaves the short log room for its line.
    PutAll(std::u16string(2048, u'x'));
    // On disk now: 2 bytes of mark and 2048 units of 2 bytes, 4098 in all.
    ASSERT_TRUE(m_writer.Flush());
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // The default action of SIGXFSZ ends the process; ignored, the signal lets the write fail with
    // EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    // Two bytes above the 4098 present, so the 2048 bytes of the next flush cannot fit. The hard
    // limit is left alone, which lets the soft one be raised again afterwards.
    tiny.rlim_cur = 4100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    PutAll(std::u16string(1024, u'y'));
    // The results are kept in locals and checked once the limit is restored, because it holds for
    // every file the process writes, test output included.
    const bool flushed = m_writer.Flush();
    const int error = m_writer.LastError();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(flushed);
    EXPECT_EQ(error, EFBIG);
    EXPECT_GE(m_log.ErrorsFrom("cFileWriter"), 1);
    m_writer.Close();
}

} // namespace
