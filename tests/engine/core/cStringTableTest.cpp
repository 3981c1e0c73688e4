/*
 * Tests cStringTable, the search across all tables, language-dependent paths and key folding. The
 * fixture writes UTF-16 text files to a temporary directory, tables load them by path, and lookups
 * are compared as strings. Two pieces of state reach beyond a single table: the set of live tables
 * that FindStringInAllTables walks, and the language index, which also changes the file that Load
 * picks. The path tests therefore put the index back to 0 when they end.
 */
#include "Engine/dev/core/cStringTable.h"
#include "support/ErrorLogCapture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class StringTableTest : public ::testing::Test {
protected:
    std::wstring Write(const std::string& rel, std::u16string_view text)
    {
        return WidePath(m_dir.Write(rel, Utf16LeWithBom(text)));
    }
    // Turns a null result into visible text, since building a std::wstring from a null pointer is
    // undefined. A missing key then shows up as an ordinary mismatch.
    static std::wstring Value(const wchar_t* v) { return v ? v : L"<null>"; }

    ErrorLogCapture m_log;
    TempDir m_dir;
};

TEST_F(StringTableTest, CaretBecomesALineBreakOnlyWithLoadWithNewline)
{
    std::wstring path = Write("text.txt", u"key1=Hello^World\n");
    cStringTable withNewline;
    withNewline.LoadWithNewline(path.c_str(), L'^');
    EXPECT_EQ(Value(withNewline.Get(L"key1")), L"Hello\nWorld");

    cStringTable plain;
    plain.Load(path.c_str());
    EXPECT_EQ(Value(plain.Get(L"key1")), L"Hello^World");
}

TEST_F(StringTableTest, GetIgnoresCaseAndTheFirstDuplicateWins)
{
    cStringTable table;
    // The last literal is split after \x00DF because a hex escape takes in every hex digit that
    // follows, and the E of the key would become part of the character.
    table.Load(Write("t.txt", u"key1=first\nKEY1=second\n\x00C4pfel=apple\n\x0414\x043E\x043C=house\nSTRA\x00DF" u"E=street\n").c_str());
    EXPECT_EQ(Value(table.Get(L"key1")), L"first");
    EXPECT_EQ(Value(table.Get(L"KEY1")), L"first");
    EXPECT_EQ(Value(table.Get(L"\u00e4PFEL")), L"apple");
    EXPECT_EQ(Value(table.Get(L"\u0434\u041e\u041c")), L"house");
    EXPECT_EQ(Value(table.Get(L"stra\u00dfe")), L"street");
    // A prefix of key1 is no match; the whole key has to agree.
    EXPECT_EQ(table.Get(L"key"), nullptr);
    EXPECT_EQ(table.Get(nullptr), nullptr);
}

TEST_F(StringTableTest, LoadsAccumulateAndTheEarlierFileWins)
{
    cStringTable table;
    table.Load(Write("a.txt", u"shared=from a\nonly_a=1\n").c_str());
    table.Load(Write("b.txt", u"shared=from b\nonly_b=2\n").c_str());
    // Both entries for shared are kept and counted, 2 + 2 = 4, although a lookup reaches only the
    // earlier one.
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(Value(table.Get(L"shared")), L"from a");
    EXPECT_EQ(Value(table.Get(L"only_b")), L"2");
    // Values handed out earlier survive later loads.
    const wchar_t* kept = table.Get(L"only_a");
    // Fifty more loads give the table's storage many chances to grow, which must not move or free
    // the text that kept points to.
    for (int i = 0; i < 50; ++i)
        table.Load(Write("b.txt", u"x=y\n").c_str());
    EXPECT_EQ(Value(kept), L"1");

    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Get(L"shared"), nullptr);
}

TEST_F(StringTableTest, CrLfFileEndsInAnEmptyKeyWithAnEmptyValue)
{
    cStringTable table;
    EXPECT_EQ(table.Get(L""), nullptr);
    table.Load(Write("crlf.txt", u"a=1\r\nb=2\r\n").c_str());
    // The entries are a, b and the empty key. Files ending in a bare line feed gain no such entry,
    // as the counts in the other tests show.
    EXPECT_EQ(table.GetCount(), 3);
    ASSERT_NE(table.Get(L""), nullptr);
    EXPECT_EQ(Value(table.Get(L"")), L"");
}

TEST_F(StringTableTest, MissingOrBrokenFilesLeaveTheTableAsItWas)
{
    cStringTable table;
    table.Load(Write("t.txt", u"k=v\n").c_str());
    table.Load(WidePath(m_dir / "missing.txt").c_str());
    table.LoadWithNewline(nullptr, L'^');
    table.Load(WidePath(m_dir.Write("empty.txt", "")).c_str());
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(Value(table.Get(L"k")), L"v");
    // A lower bound, so the test does not fix how many of the three failed loads are reported.
    EXPECT_GE(m_log.ErrorsFrom("cFileReader"), 1);

    cStringTable empty;
    empty.Load(WidePath(m_dir / "missing.txt").c_str());
    EXPECT_EQ(empty.Get(L"k"), nullptr);
}

TEST_F(StringTableTest, FindStringInAllTablesSearchesInConstructionOrder)
{
    // Held by pointer so that it can be destroyed before the other two tables, while the search
    // goes on.
    auto first = std::make_unique<cStringTable>();
    cStringTable second;
    cStringTable third;
    // Loaded in the other order: construction order decides, not load order.
    third.Load(Write("3.txt", u"shared=third\nonly3=x\n").c_str());
    second.Load(Write("2.txt", u"shared=second\n").c_str());
    first->Load(Write("1.txt", u"other=1\n").c_str());

    // The first table lacks the key at this point, so the search moves on to the second and stops
    // before the third.
    EXPECT_EQ(Value(FindStringInAllTables(L"SHARED")), L"second");
    EXPECT_EQ(Value(FindStringInAllTables(L"only3")), L"x");
    EXPECT_EQ(FindStringInAllTables(L"nowhere"), nullptr);
    EXPECT_EQ(FindStringInAllTables(nullptr), nullptr);

    // Loaded last, yet its value wins from here on, because the table was constructed first.
    first->Load(Write("1b.txt", u"shared=first\n").c_str());
    EXPECT_EQ(Value(FindStringInAllTables(L"shared")), L"first");
    first.reset(); // a destroyed table is no longer searched
    EXPECT_EQ(Value(FindStringInAllTables(L"shared")), L"second");
}

class LocalizedPathTest : public StringTableTest {
protected:
    // The index outlives the test that sets it. Left at 2, it would send later loads to a language
    // folder wherever a matching file exists.
    void TearDown() override { SetLanguageIndex(0); }
};

TEST_F(LocalizedPathTest, WithoutALanguagePathsComeBackUnchanged)
{
    std::wstring missing = WidePath(m_dir / "data\\Text\\none.txt");
    EXPECT_EQ(getLocalizedPath(missing), missing);
    std::wstring present = Write("data/Text/ui.txt", u"k=v\n");
    EXPECT_EQ(getLocalizedPath(present), present);
    EXPECT_EQ(getLocalizedPath(L""), L"");
}

TEST_F(LocalizedPathTest, LanguageFolderIsPreferredWhenTheFileIsThere)
{
    std::wstring base = Write("data/Text/ui.txt", u"greeting=Hello\n");
    Write("data/Text/de/ui.txt", u"greeting=Hallo\n");
    SetLanguageIndex(2);
    // The language folder goes between the directory and the file name, and index 2 selects de.
    EXPECT_EQ(getLocalizedPath(base), WidePath(m_dir / "data/Text/de/ui.txt"));
    cStringTable table;
    // Load is given the base path and finds the German file by itself, so callers need not resolve
    // paths first.
    table.Load(base.c_str());
    EXPECT_EQ(Value(table.Get(L"greeting")), L"Hallo");

    // No French copy, an unknown index, or a missing file: the path as given.
    SetLanguageIndex(3);
    EXPECT_EQ(getLocalizedPath(base), base);
    SetLanguageIndex(11);
    EXPECT_EQ(getLocalizedPath(base), base);
    std::wstring missing = WidePath(m_dir / "data/Text/none.txt");
    // Back to a language that has a folder, so that the absent file alone decides the result.
    SetLanguageIndex(2);
    EXPECT_EQ(getLocalizedPath(missing), missing);
    // A bare name looks beside itself, never at the root of the file system.
    EXPECT_EQ(getLocalizedPath(L"ui.txt"), L"ui.txt");
}

TEST(FoldKeyCase, FoldsTheSameWayInEveryLocale)
{
    // The characters cover cases that one fixed offset would get wrong. The multiplication sign
    // U+00D7 lies among the capitals but stays as it is, U+0178 folds down to U+00FF, U+0401 moves
    // by 0x50 where U+042F moves by 0x20, and both capital and final sigma become U+03C3.
    EXPECT_EQ(FoldKeyCase(L"AbC_1\u00c9\u00d7\u0100\u0139\u0178\u0391\u03a3\u03c2\u0401\u042f"),
              L"abc_1\u00e9\u00d7\u0101\u013a\u00ff\u03b1\u03c3\u03c3\u0451\u044f");
}

// A missing text leaves a panel empty: the log names its key, once however often it is asked
// for; probes, settings and keys another table holds are not reported.
TEST_F(StringTableTest, AMissingKeyIsLoggedOnceByName)
{
    cStringTable texts;
    texts.Load(Write("texts.txt", u"present=here\n").c_str());
    cStringTable other;
    other.Load(Write("other.txt", u"elsewhere_only_key=there\n").c_str());
    cStringTable settings;
    settings.SetLogMissing(false);
    settings.Load(Write("settings.ini", u"volume=5\n").c_str());
    // Capturing starts after the loads, so the text holds what the lookups below write.
    LogCapture log;
    EXPECT_EQ(texts.Get(L"Absent_Once_Key"), nullptr);
    // The same key in another case adds no second line; the log keeps the spelling first asked
    // for.
    EXPECT_EQ(texts.Get(L"absent_once_key"), nullptr);
    EXPECT_EQ(Value(texts.Get(L"present")), L"here");
    EXPECT_FALSE(texts.Has(L"probed_only_key"));
    EXPECT_EQ(settings.Get(L"unset_setting_key"), nullptr);
    EXPECT_EQ(Value(FindStringInAllTables(L"elsewhere_only_key")), L"there");
    EXPECT_EQ(FindStringInAllTables(L"nowhere_at_all_key"), nullptr);
    const std::string text = log.Text();
    auto count = [&](const std::string& line) {
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Missing text key=Absent_Once_Key"), 1) << text;
    EXPECT_EQ(count("Missing text key=nowhere_at_all_key"), 1) << text;
    // Two in total shows that the probe, the unset setting and the key found in the other table
    // added nothing.
    EXPECT_EQ(count("Missing text key="), 2) << text;
}

} // namespace
