#include "platform/os/DataFile.h"

#include "support/SpecialFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using specialfiles::HangGuard;

namespace {

TEST(DataFileTest, OnlyARegularFileOpensAndNothingWaits)
{
    TempDir dir;
    const std::string regular = dir.Write("data/a.txt", "hello");
    const std::string fifo = dir / "data/pipe";
    ASSERT_TRUE(specialfiles::Make(fifo, specialfiles::eKind::kFifo));
    const std::string folder = dir / "data/folder";
    ASSERT_TRUE(specialfiles::Make(folder, specialfiles::eKind::kFolder));
    std::filesystem::create_symlink(regular, dir / "data/to-file");
    std::filesystem::create_symlink(fifo, dir / "data/to-fifo");
    std::filesystem::create_symlink(folder, dir / "data/to-folder");
    std::filesystem::create_symlink(dir / "data/nothing", dir / "data/dangling");

    using R = plat::DataFile::eRefusal;
    struct Case {
        std::string path;
        R refusal;
        std::string bytes; // read back when it opens
    };
    const Case cases[] = {
        {regular, R::kNone, "hello"},
        {dir / "data/to-file", R::kNone, "hello"},
        {dir / "data/missing.txt", R::kMissing, ""},
        {dir / "data/dangling", R::kMissing, ""},
        {"", R::kMissing, ""},
        {fifo, R::kNotRegular, ""},
        {dir / "data/to-fifo", R::kNotRegular, ""},
        {folder, R::kNotRegular, ""},
        {dir / "data/to-folder", R::kNotRegular, ""},
        {"/dev/null", R::kNotRegular, ""},
        {"/dev/zero", R::kNotRegular, ""},
    };
    HangGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        guard.Begin("DataFile::Open " + c.path, {fifo});
        plat::DataFile file = plat::DataFile::Open(c.path);
        std::vector<uint8_t> bytes;
        const bool read = file && file.ReadAll(bytes);
        EXPECT_TRUE(guard.End()) << "the open waited for a writer";
        EXPECT_EQ(file.Refusal(), c.refusal);
        EXPECT_EQ(file.IsOpen(), c.refusal == R::kNone);
        EXPECT_EQ(read, c.refusal == R::kNone);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);

        // The stdio form refuses alike and reads the same bytes.
        guard.Begin("OpenDataFileForReading " + c.path, {fifo});
        std::FILE* stream = plat::OpenDataFileForReading(c.path);
        EXPECT_TRUE(guard.End()) << "the open waited for a writer";
        EXPECT_EQ(stream != nullptr, c.refusal == R::kNone);
        if (stream) {
            char text[16] = {};
            EXPECT_EQ(std::fread(text, 1, sizeof text, stream), c.bytes.size());
            EXPECT_EQ(std::string(text), c.bytes);
            std::fclose(stream);
        }
    }
}

TEST(DataFileTest, AnOpenedFileReadsAsAPlainDescriptor)
{
    TempDir dir;
    const std::string path = dir.Write("a.bin", "0123456789");
    plat::DataFile file = plat::DataFile::Open(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file.Size(), 10);
    // The open's O_NONBLOCK is gone: a reader handed the descriptor sees an ordinary file.
    EXPECT_EQ(::fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
    char part[4] = {};
    EXPECT_EQ(file.ReadAt(6, part, sizeof part), 4);
    EXPECT_EQ(std::string(part, 4), "6789");
    EXPECT_EQ(file.ReadAt(8, part, sizeof part), 2) << "short at the end";

    std::vector<uint8_t> bytes;
    EXPECT_FALSE(file.ReadAll(bytes, 9)) << "more than the caller takes";
    EXPECT_TRUE(bytes.empty());

    plat::DataFile moved = std::move(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    std::FILE* stream = moved.ReleaseToStdio();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(moved.IsOpen()) << "the descriptor now belongs to the stream";
    std::fclose(stream);
}

} // namespace
