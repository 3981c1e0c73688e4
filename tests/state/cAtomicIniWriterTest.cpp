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

enum class eThere { kNothing, kTheFileRead, kAFileNotRead, kAnotherInPlaceOfTheOneRead, kAppearsWhileWriting, kHeld };

struct Row {
    const char* name;
    eThere there;
    eHeld held; // for kHeld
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
        read = plat::FileStamp::Of(widePath);
        m_dir.Write("other", "theirs");
        std::filesystem::rename(m_dir / "other", path);
        break;
    case eThere::kHeld:
        ASSERT_TRUE(heldfiles::Make(path, row.held, "theirs"));
        break;
    }
    cAtomicIniWriter writer;
    ASSERT_TRUE(writer.Open(widePath, read));
    ASSERT_TRUE(writer.WriteInt(L"Dummy", 0));
    if (row.there == eThere::kAppearsWhileWriting)
        m_dir.Write("settings.ini", "theirs");
    const std::string before = heldfiles::Snapshot(path);
    EXPECT_EQ(writer.Commit(), row.written);
    EXPECT_EQ(writer.WasHeld(), !row.written);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "no temporary file left";
    if (row.written) {
        EXPECT_EQ(TempDir::Read(path), Utf16LeWithBom(u"Dummy=0\n"));
        EXPECT_EQ(writer.Written(), plat::FileStamp::Of(widePath));
        // What it wrote, it may write over next time.
        cAtomicIniWriter again;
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

// What a save cut short left beside its file is swept at the start; anything else of that name
// (a folder, a link) is not the game's and stays.
TEST(AtomicIniWriterStaleTemp, OnlyALeftTemporaryFileIsSwept)
{
    TempDir dir;
    const std::wstring settings = WidePath(dir / "settings.ini");
    dir.Write("settings.ini.tmp", "half a save");
    EXPECT_TRUE(cAtomicIniWriter::RemoveStaleTemp(settings));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.ini.tmp"));
    EXPECT_FALSE(cAtomicIniWriter::RemoveStaleTemp(settings)) << "nothing left to sweep";
    for (const eHeld held : {eHeld::kFolder, eHeld::kDanglingLink, eHeld::kFifo}) {
        ASSERT_TRUE(heldfiles::Make(dir / "settings.ini.tmp", held, ""));
        const std::string before = heldfiles::Snapshot(dir / "settings.ini.tmp");
        EXPECT_FALSE(cAtomicIniWriter::RemoveStaleTemp(settings)) << heldfiles::Name(held);
        EXPECT_EQ(heldfiles::Snapshot(dir / "settings.ini.tmp"), before) << heldfiles::Name(held);
    }
}

} // namespace
