// The writer puts its file only where nothing is or in place of the file its caller read.
#include "game/state/cAtomicIniWriter.h"

#include "support/HeldFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <filesystem>

using heldfiles::eHeld;

namespace {

// What stands at the target path when Commit runs. kAppearsWhileWriting differs from kAFileNotRead
// only in timing: its file arrives after Open and WriteInt, not before them.
enum class eThere { kNothing, kTheFileRead, kAFileNotRead, kAnotherInPlaceOfTheOneRead, kAppearsWhileWriting, kHeld };

struct Row {
    const char* name;
    eThere there;
    eHeld held; // for kHeld
    // Both the expected result of Commit and the opposite of WasHeld, so a refused commit must
    // also report itself as held.
    bool written;
};

class AtomicIniWriterTarget : public testing::TestWithParam<Row> {
protected:
    LogCapture m_log;
    TempDir m_dir;
};

TEST_P(AtomicIniWriterTarget, IsWrittenOnlyWhereNothingIsOrOverTheFileRead)
{
    const Row row = GetParam();
    const std::string path = m_dir / "settings.ini";
    const std::wstring widePath = WidePath(path);
    // Left as constructed unless a case reads the file, so the writer is told that its caller read
    // nothing there.
    plat::FileStamp read;
    switch (row.there) {
    case eThere::kNothing:
    case eThere::kAppearsWhileWriting:
        break;
    case eThere::kTheFileRead:
        m_dir.Write("settings.ini", "old");
        read = plat::FileStamp::Of(widePath);
        break;
    case eThere::kAFileNotRead:
        m_dir.Write("settings.ini", "old");
        break;
    case eThere::kAnotherInPlaceOfTheOneRead:
        m_dir.Write("settings.ini", "old");
        // The stamp has to be taken before the rename. Taken afterwards it would describe the file
        // holding "theirs", and the writer would rightly replace it.
        read = plat::FileStamp::Of(widePath);
        m_dir.Write("other", "theirs");
        std::filesystem::rename(m_dir / "other", path);
        break;
    case eThere::kHeld:
        ASSERT_TRUE(heldfiles::Make(path, row.held, "theirs"));
        break;
    }
    cAtomicIniWriter writer;
    // Opening and writing succeed in every row, even over a folder or a fifo; the refusal comes
    // only from Commit.
    ASSERT_TRUE(writer.Open(widePath, read));
    ASSERT_TRUE(writer.WriteInt(L"Dummy", 0));
    // Placed between the last write and Commit, so a check of the target made only in Open would
    // miss this file.
    if (row.there == eThere::kAppearsWhileWriting)
        m_dir.Write("settings.ini", "theirs");
    // Taken after the late file has landed and before Commit, so a difference found later can only
    // come from the commit.
    const std::string before = heldfiles::Snapshot(path);
    EXPECT_EQ(writer.Commit(), row.written);
    EXPECT_EQ(writer.WasHeld(), !row.written);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "no temporary file left";
    if (row.written) {
        // The one WriteInt call gives the whole content: a byte order mark, then "Dummy=0" and a
        // line feed in UTF-16LE.
        EXPECT_EQ(TempDir::Read(path), Utf16LeWithBom(u"Dummy=0\n"));
        EXPECT_EQ(writer.Written(), plat::FileStamp::Of(widePath));
        // What it wrote, it may write over next time.
        cAtomicIniWriter again;
        // Handing Written() back as the stamp makes the new file count as the one read. With a
        // default stamp this would be the kAFileNotRead case and be refused.
        ASSERT_TRUE(again.Open(widePath, writer.Written()));
        again.WriteInt(L"Dummy", 1);
        EXPECT_TRUE(again.Commit());
    } else {
        EXPECT_EQ(heldfiles::Snapshot(path), before);
        EXPECT_TRUE(writer.Written().IsNone());
        EXPECT_TRUE(m_log.Contains("Not written over, a file the game did not read stands there=" + path))
            << m_log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AtomicIniWriterTarget,
    testing::Values(Row{"Nothing", eThere::kNothing, eHeld::kFolder, true},
                    Row{"TheFileRead", eThere::kTheFileRead, eHeld::kFolder, true},
                    Row{"AFileNotRead", eThere::kAFileNotRead, eHeld::kFolder, false},
                    Row{"AnotherInPlaceOfTheOneRead", eThere::kAnotherInPlaceOfTheOneRead, eHeld::kFolder, false},
                    Row{"AppearsWhileWriting", eThere::kAppearsWhileWriting, eHeld::kFolder, false},
                    Row{"OverTheBound", eThere::kHeld, eHeld::kJustOverBound, false},
                    Row{"AnotherUsers", eThere::kHeld, eHeld::kNoPermission, false},
                    Row{"Folder", eThere::kHeld, eHeld::kFolder, false},
                    Row{"Fifo", eThere::kHeld, eHeld::kFifo, false},
                    Row{"DanglingLink", eThere::kHeld, eHeld::kDanglingLink, false}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A staged file is whole: it takes the target's place where only nothing or the empty
// placeholder stands, and never replaces a file that holds a save.
TEST(AtomicIniWriterStaged, TakesOnlyThePlaceholdersPlace)
{
    // targetThere tells a missing target from an empty one, since both rows carry "" as their
    // content.
    struct Case {
        const char* name;
        bool targetThere;
        const char* target;
        bool takesPlace;
    };
    for (const Case c : {Case{"nothing there", false, "", true}, Case{"the placeholder", true, "", true},
                         Case{"a save", true, "a save", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::wstring settings = WidePath(dir / "settings.ini");
        if (c.targetThere)
            dir.Write("settings.ini", c.target);
        // The staged file is found by name alone: RecoverStaged gets the path of settings.ini and
        // looks for the same path with ".new" added.
        dir.Write("settings.ini.new", "the whole file");
        EXPECT_EQ(cAtomicIniWriter::RecoverStaged(settings), c.takesPlace);
        EXPECT_EQ(TempDir::Read(dir / "settings.ini"), c.takesPlace ? "the whole file" : c.target);
        // The staged file is gone in all three rows: moved into place in the first two, dropped in
        // the third, where "a save" stays.
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.ini.new"));
    }
}

} // namespace
