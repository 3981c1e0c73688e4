/*
 * Feeds manifest text from memory to ParseManifest and checks the entries and errors that come
 * back. A line at the margin opens an entry with a path, a kind and keys, and the indented lines
 * below it become that entry's block. Errors are collected beside the entries, each with its
 * source name and line number, so one bad line does not end the reading.
 */
#include "tools/datagen/Manifest.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using datagen::Manifest;
using datagen::ParseManifest;

TEST(Manifest, LinesGiveEntriesWithKeysBlocksAndPlaces)
{
    const Manifest m = ParseManifest("# comment\n"
                                     "data\\UI\\Back.png png size=64x32 label=\"Main menu\" colour=#102030\n"
                                     "\n"
                                     "data/Text/ui.txt table\n"
                                     "    KEY_ONE=One\n"
                                     "      KEY_TWO\n"
                                     "\n"
                                     "    # not a comment inside a block\n"
                                     "data/x.xml xml\r\n"
                                     "\t<a/>\r\n",
                                     "shell.manifest");
    ASSERT_TRUE(m.Ok()) << m.errors[0].message;
    ASSERT_EQ(m.entries.size(), 3u);
    EXPECT_EQ(m.entries[0].path, "data/UI/Back.png");
    EXPECT_EQ(m.entries[0].kind, "png");
    EXPECT_EQ(m.entries[0].keys.at("label"), "Main menu");
    EXPECT_EQ(m.entries[0].keys.at("colour"), "#102030");
    // Comment and blank lines count towards the number although they give no entry.
    EXPECT_EQ(m.entries[0].where, "shell.manifest:2");
    // The first indented line sets the indentation every line of the block loses.
    EXPECT_EQ(m.entries[1].block, (std::vector<std::string>{"KEY_ONE=One", "  KEY_TWO", "# not a comment inside a block"}));
    // A tab serves as indentation as well as spaces do, and the carriage return of a Windows line
    // end is dropped.
    EXPECT_EQ(m.entries[2].block, (std::vector<std::string>{"<a/>"}));
    EXPECT_EQ(m.entries[2].where, "shell.manifest:9");
}

struct BadLine {
    const char* text;
    // Only a part of the expected message: the test searches for it, so the wording around it may
    // change.
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadLine& c)
{
    // Control characters are printed as spaces to keep a case's name on one line. The cast keeps
    // bytes above 0x7F from counting as negative and being blanked too.
    for (const char* p = c.text; *p; ++p)
        os << (static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p);
    return os;
}

class ManifestErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ManifestErrors, AreReportedWithTheirLineAndTheRestIsStillRead)
{
    // The bad line stands second between two good ones, so the error must name m:2 and both
    // neighbours must survive, while the bad line itself adds no entry.
    const Manifest m = ParseManifest(std::string("data/ok.png png size=1x1\n") + GetParam().text + "\ndata/ok2.png png size=1x1\n", "m");
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_EQ(m.errors[0].where, "m:2");
    EXPECT_NE(m.errors[0].message.find(GetParam().message), std::string::npos) << m.errors[0].message;
    EXPECT_EQ(m.entries.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Lines, ManifestErrors,
                         ::testing::Values(BadLine{"data/a.png", "a path and a kind"},
                                           BadLine{"data/a.png png size", "key=value"},
                                           BadLine{"data/a.png png =3", "key=value"},
                                           BadLine{"data/a.png png label=\"open", "unclosed quote"},
                                           BadLine{"data/a.png png size=1x1 size=2x2", "given twice"}));

TEST(Manifest, AnIndentedLineBeforeAnyEntryIsAnError)
{
    const Manifest m = ParseManifest("  stray\n", "m");
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_EQ(m.errors[0].where, "m:1");
}

} // namespace
