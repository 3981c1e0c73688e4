/*
 * Checks the key=value reader and writer that work on UTF-16 files, both as bytes on disk and as
 * wide strings in memory. Reader tests write a small file, open it and drain it into a list of
 * pairs that is compared as a whole. Writer tests write entries, compare the raw bytes and in
 * places parse them again with the reader. One test needs a locale with a decimal comma, which is
 * state of the whole process, so the writer fixture resets the locale after each test. The last
 * test takes the formatting helpers by themselves.
 */
#include "Engine/dev/core/cIniFileReader.h"
#include "Engine/dev/core/cIniFileWriter.h"
#include "support/ErrorLogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// NextLine hands back the reader itself for each entry and null at the end. One object therefore
// stands for all entries in turn, and key and value are copied out before the next call.
Entries ReadAll(cIniFileReader& reader)
{
    Entries out;
    while (cIniFileReader* r = reader.NextLine()) {
        EXPECT_EQ(r, &reader);
        out.emplace_back(r->GetKey(), r->GetValue());
        // Stops a reader that never reaches its end, so the comparison fails instead of the test
        // hanging.
        if (out.size() > 10000)
            break;
    }
    return out;
}

class IniFileReaderTest : public ::testing::Test {
protected:
    // Uses EXPECT because the fatal ASSERT macros need a function returning void; after a failed
    // open the entries are still read and returned.
    Entries ReadFile(const std::string& bytes)
    {
        std::string path = m_dir.Write("t.ini", bytes);
        cIniFileReader reader;
        EXPECT_TRUE(reader.Open(WidePath(path).c_str(), -1));
        return ReadAll(reader);
    }

    ErrorLogCapture m_log;
    TempDir m_dir;
};

struct LineCase {
    const char* name;
    std::u16string text; // after the byte-order mark
    Entries expected;
};

TEST_F(IniFileReaderTest, LinesReadAsKeysAndValues)
{
    // The mark and carriage returns reach the parser as line feeds. "k2=v2" with CR LF thus ends
    // in two feeds: the first closes the entry, the second is a blank line at the end of the file
    // and gives one empty pair. A file with just the mark gives one too. In "a=b=c" each '='
    // starts the key afresh, which leaves b as the key.
    const std::vector<LineCase> cases = {
        {"last '=' wins", u"a=b=c\n", {{L"b", L"c"}}},
        {"line ending in '=' takes the next line as value", u"first=\nnext\n", {{L"first", L"next"}}},
        {"line ending in '=' loses to the next key", u"first=\nother=thing\n", {{L"other", L"thing"}}},
        {"line starting with '='", u"=rest\n", {{L"", L"rest"}}},
        {"line without '='", u"whole line\n", {{L"", L"whole line"}}},
        {"blank lines give nothing", u"\n\nk=v\n\n\nk2=v2\n", {{L"k", L"v"}, {L"k2", L"v2"}}},
        {"CR LF ends in an empty entry", u"k=v\r\nk2=v2\r\n", {{L"k", L"v"}, {L"k2", L"v2"}, {L"", L""}}},
        {"blank last line ends in an empty entry", u"k=v\n\n", {{L"k", L"v"}, {L"", L""}}},
        {"no line feed at the end", u"k=v\nlast=end", {{L"k", L"v"}, {L"last", L"end"}}},
        {"file ending right after '='", u"k=v\nkey=\n", {{L"k", L"v"}, {L"key", L""}}},
        {"only a byte-order mark", u"", {{L"", L""}}},
        {"spaces are kept", u" key = value \n", {{L" key ", L" value "}}},
        {"lone '=' is dropped", u"=\nk=v\n", {{L"k", L"v"}}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(ReadFile(Utf16LeWithBom(c.text)), c.expected) << c.name;
}

TEST_F(IniFileReaderTest, SurrogatesBecomeWideCharactersAndLoneOnesReplacementChars)
{
    // The literal is split before "b" because a hex escape takes every hex digit that follows;
    // unsplit, the b would become part of the number.
    Entries got = ReadFile(Utf16LeWithBom(u"smile=\xD83D\xDE00!\nhigh=a\xD800" u"b\nlow=\xDC00\nend=\xD83D"));
    // The pair joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one wide character. The last
    // line ends the file on a high half, so the reader must not look for a partner past the end.
    Entries expected = {{L"smile", L"\U0001F600!"}, {L"high", L"a\xFFFD" L"b"}, {L"low", L"\xFFFD"},
                        {L"end", L"\xFFFD"}};
    EXPECT_EQ(got, expected);
}

TEST_F(IniFileReaderTest, OverlongTokensAreCutTo4095UnitsWithOneReport)
{
    // The first token is one unit over the limit, the key 905 over. What is cut must still be
    // consumed up to its delimiter, or "v" and the next line would be read wrongly.
    std::u16string text = std::u16string(4096, u'x') + u"\n" + std::u16string(5000, u'k') + u"=v\nnext=ok\n";
    Entries got = ReadFile(Utf16LeWithBom(text));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (std::pair<std::wstring, std::wstring>(L"", std::wstring(4095, L'x'))));
    EXPECT_EQ(got[1], (std::pair<std::wstring, std::wstring>(std::wstring(4095, L'k'), L"v")));
    EXPECT_EQ(got[2], (std::pair<std::wstring, std::wstring>(L"next", L"ok")));
    EXPECT_EQ(m_log.ErrorsFrom("cIniFileReader"), 2);

    // A token of exactly the limit is whole and unreported.
    got = ReadFile(Utf16LeWithBom(u"k=" + std::u16string(4095, u'y') + u"\n"));
    EXPECT_EQ(got.at(0).second.size(), 4095u);
    EXPECT_EQ(m_log.ErrorsFrom("cIniFileReader"), 2);
}

TEST_F(IniFileReaderTest, CutNeverSplitsASurrogatePair)
{
    // After 4094 units one place is left, but the pair needs two, so it is dropped whole along
    // with the tail. Half a pair would have come out as a replacement character.
    std::u16string text = u"k=" + std::u16string(4094, u'x') + u"\xD83D\xDE00" + u"tail\n";
    Entries got = ReadFile(Utf16LeWithBom(text));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, std::wstring(4094, L'x'));
}

TEST_F(IniFileReaderTest, BadFilesGiveNoEntries)
{
    cIniFileReader reader;
    EXPECT_FALSE(reader.Open(WidePath(m_dir / "missing.ini").c_str(), -1));
    EXPECT_EQ(reader.NextLine(), nullptr);
    EXPECT_GE(m_log.ErrorsFrom("cFileReader"), 1);

    EXPECT_FALSE(reader.Open(WidePath(m_dir.Write("empty.ini", "")).c_str(), -1));
    EXPECT_EQ(reader.NextLine(), nullptr);
    // Rewinding with nothing loaded must not bring back entries of an earlier file or fail.
    reader.Rewind();
    EXPECT_EQ(reader.NextLine(), nullptr);

    // Odd length: the half unit at the end is ignored.
    EXPECT_EQ(ReadFile(Utf16LeWithBom(u"k=v\n") + "z"), (Entries{{L"k", L"v"}}));
}

TEST_F(IniFileReaderTest, RewindReadsTheFileAgain)
{
    cIniFileReader reader;
    ASSERT_TRUE(reader.Open(WidePath(m_dir.Write("r.ini", Utf16LeWithBom(u"a=1\nb=2\n"))).c_str(), -1));
    Entries first = ReadAll(reader);
    // The end is lasting: further calls keep giving null until Rewind.
    EXPECT_EQ(reader.NextLine(), nullptr);
    reader.Rewind();
    EXPECT_EQ(ReadAll(reader), first);
    EXPECT_EQ(first, (Entries{{L"a", L"1"}, {L"b", L"2"}}));
}

// Switches the process to a locale whose decimal separator is a comma: an installed one, or
// one built into the test's folder. False when neither can be had.
bool UseDecimalCommaLocale(const TempDir& dir)
{
    // On success the locale stays in effect, so true means the switch is already made. A locale
    // that exists but uses a point also stays set, which is why the failing path at the end goes
    // back to "C".
    auto decimalComma = [](const char* name) {
        return std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",";
    };
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "it_IT.UTF-8"})
        if (decimalComma(name))
            return true;
    if (std::FILE* list = popen("locale -a 2>/dev/null", "r")) {
        char line[256];
        bool found = false;
        while (!found && std::fgets(line, sizeof line, list)) {
            std::string name(line);
            // fgets keeps the line's ending, and setlocale would not know a name that includes it.
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            found = decimalComma(name.c_str());
        }
        pclose(list);
        if (found)
            return true;
    }
    std::string folder = dir / "locales";
    std::filesystem::create_directories(folder);
    std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    [[maybe_unused]] int rc = std::system(command.c_str()); // warnings give 1 and still build it
    // Has to be set before the name is tried, since glibc looks in this folder when setlocale
    // runs.
    setenv("LOCPATH", folder.c_str(), 1);
    if (decimalComma("de_DE.UTF-8"))
        return true;
    std::setlocale(LC_ALL, "C");
    return false;
}

class IniFileWriterTest : public ::testing::Test {
protected:
    // Runs after a skipped or failed test body too, so a decimal comma does not leak into later
    // tests.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // A locale built into the test's folder is found through LOCPATH; the folder goes with the test.
    ScopedEnv m_locPath{"LOCPATH", std::getenv("LOCPATH")};

    std::string Open()
    {
        std::string path = m_dir / "w.ini";
        m_writer.Open(WidePath(path).c_str(), false, -1);
        EXPECT_TRUE(m_writer.IsOpen());
        return path;
    }

    ErrorLogCapture m_log;
    TempDir m_dir;
    cIniFileWriter m_writer;
};

TEST_F(IniFileWriterTest, FloatsUseADecimalPointInADecimalCommaLocale)
{
    if (!UseDecimalCommaLocale(m_dir))
        GTEST_SKIP() << "no locale with a decimal comma is installed or can be built";
    wchar_t probe[16];
    std::swprintf(probe, 16, L"%.1f", 0.5);
    // Shows that plain formatting really gives a comma here; without this, the checks below would
    // pass even if the writer followed the process locale.
    ASSERT_EQ(std::wstring(probe), L"0,5") << "the locale is not in effect";

    std::string path = Open();
    EXPECT_TRUE(m_writer.WriteFloat(L"volume", 0.5));
    EXPECT_TRUE(m_writer.WriteFloat(L"gamma", -1234.56789));
    EXPECT_TRUE(m_writer.WriteInt(L"count", -42));
    m_writer.Close();
    EXPECT_EQ(TempDir::Read(path), Utf16LeWithBom(u"volume=0.500\ngamma=-1234.568\ncount=-42\n"));

    wchar_t buffer[32];
    EXPECT_EQ(FormatString(buffer, 32, L"%.2f|%ls", 2.25, L"x"), 6);
    EXPECT_EQ(std::wstring(buffer), L"2.25|x");
    // The process locale is left as it was.
    std::swprintf(probe, 16, L"%.1f", 0.5);
    EXPECT_EQ(std::wstring(probe), L"0,5");
}

TEST_F(IniFileWriterTest, WriteStringQuotesAndReadsBackWithTheQuotes)
{
    std::string path = Open();
    EXPECT_TRUE(m_writer.WriteString(L"name", L"x"));
    EXPECT_TRUE(m_writer.Write(L"title", L"Caf\u00e9 \U0001F600"));
    m_writer.Close();
    EXPECT_EQ(TempDir::Read(path), Utf16LeWithBom(u"name=\"x\"\ntitle=Caf\x00E9 \xD83D\xDE00\n"));

    // Quotes mean nothing to the reader: the value x comes back as three characters, quotes
    // included.
    cIniFileReader reader;
    ASSERT_TRUE(reader.Open(WidePath(path).c_str(), -1));
    EXPECT_EQ(ReadAll(reader), (Entries{{L"name", L"\"x\""}, {L"title", L"Caf\u00e9 \U0001F600"}}));
}

TEST_F(IniFileWriterTest, EachLineReachesTheFileAsItIsWritten)
{
    std::string path = Open();
    EXPECT_TRUE(m_writer.WriteInt(L"a", 1));
    // The writer is still open at this point, so the line is on disk because the write itself
    // flushed it.
    EXPECT_EQ(TempDir::Read(path), Utf16LeWithBom(u"a=1\n"));
    EXPECT_TRUE(m_writer.WriteFloat(L"huge", 1e300)); // longer than any fixed buffer
    m_writer.Close();
    cIniFileReader reader;
    ASSERT_TRUE(reader.Open(WidePath(path).c_str(), -1));
    Entries got = ReadAll(reader);
    ASSERT_EQ(got.size(), 2u);
    // 301 digits before the point, the point and three decimals make 305. The digits are not
    // compared, as 1e300 has no exact double.
    EXPECT_EQ(got[1].second.size(), 305u);
    EXPECT_EQ(got[1].second.substr(got[1].second.size() - 4), L".000");
}

TEST_F(IniFileWriterTest, NullArgumentsOrNoFileWriteNothing)
{
    EXPECT_FALSE(m_writer.Write(L"k", L"v"));
    std::string path = Open();
    EXPECT_FALSE(m_writer.Write(nullptr, L"v"));
    EXPECT_FALSE(m_writer.Write(L"k", nullptr));
    EXPECT_FALSE(m_writer.WriteString(L"k", nullptr));
    EXPECT_FALSE(m_writer.WriteInt(nullptr, 3));
    m_writer.Close();
    EXPECT_FALSE(m_writer.WriteInt(L"late", 3));
    // Nothing was written, not even the byte-order mark.
    EXPECT_EQ(TempDir::Read(path), "");
    // Refused writes show in the return value alone; none is logged.
    EXPECT_EQ(m_log.ErrorsFrom("cIniFileWriter"), 0);
}

TEST(FormatString, CutsToTheBufferAndReportsIt)
{
    ErrorLogCapture log;
    // Filled beforehand so that untouched characters would show.
    wchar_t buffer[6] = L"?????";
    // Six places hold five characters and the terminator, so 1234567 is cut to 12345 and the
    // result is -1, not a length. The value 12345 below just fits and returns 5.
    EXPECT_EQ(FormatString(buffer, 6, L"%i", 1234567), -1);
    EXPECT_EQ(std::wstring(buffer), L"12345");
    EXPECT_EQ(log.ErrorsFrom("cIniFileWriter"), 1);
    EXPECT_EQ(FormatString(buffer, 6, L"%i", 12345), 5);
    EXPECT_EQ(FormatString(nullptr, 6, L"%i", 1), -1);
    EXPECT_EQ(FormatWideString(L"%ls=%.3f", L"k", 0.25), L"k=0.250");
}

} // namespace
