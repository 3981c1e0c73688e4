/*
 * Opens data files through DataFile and its stdio counterpart and checks which paths are refused,
 * for what reason and with what logged line. A table of regular files, links, pipes, folders and
 * devices goes through both forms, under a guard that notices an open that hangs. The other tests
 * follow a file after it has opened: reading parts, passing on ownership of the descriptor, and
 * growth between the open and the read. A bound of five bytes keeps the edge cases small.
 */
#include "platform/os/DataFile.h"

#include "support/DataFileLines.h"
#include "support/SpecialFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using specialfiles::HangGuard;

namespace {

// A kind with a bound of five bytes: "hello" fits, one byte more does not.
constexpr plat::DataKind kFiveBytes{"a five-byte file", 5};

TEST(DataFileTest, OnlyARegularFileWithinItsBoundOpensAndNothingWaits)
{
    TempDir dir;
    const std::string regular = dir.Write("data/a.txt", "hello");
    const std::string longer = dir.Write("data/b.txt", "hello!");
    const std::string sparse = dir / "data/huge.txt";
    ASSERT_TRUE(specialfiles::Make(sparse, specialfiles::eKind::kOverBound));
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so an ordinary blocking open would hang.
    const std::string fifo = dir / "data/pipe";
    ASSERT_TRUE(specialfiles::Make(fifo, specialfiles::eKind::kFifo));
    const std::string folder = dir / "data/folder";
    ASSERT_TRUE(specialfiles::Make(folder, specialfiles::eKind::kFolder));
    std::filesystem::create_symlink(regular, dir / "data/to-file");
    std::filesystem::create_symlink(fifo, dir / "data/to-fifo");
    std::filesystem::create_symlink(folder, dir / "data/to-folder");
    // The link exists but its target does not; this counts as missing, not as a file of the wrong
    // kind.
    std::filesystem::create_symlink(dir / "data/nothing", dir / "data/dangling");
    std::filesystem::create_symlink(longer, dir / "data/to-longer");

    using R = plat::DataFile::eRefusal;
    struct Case {
        std::string path;
        R refusal;
        std::string bytes; // read back when it opens
        std::string said;  // the line that refuses it, after its path
    };
    // Links are judged by what they lead to, so each one expects the same answer as its target.
    // "hello" is exactly at the bound and opens; "hello!" is one byte over.
    const Case cases[] = {
        {regular, R::kNone, "hello", ""},
        {dir / "data/to-file", R::kNone, "hello", ""},
        {dir / "data/missing.txt", R::kMissing, "", ""},
        {dir / "data/dangling", R::kMissing, "", ""},
        {"", R::kMissing, "", ""},
        {fifo, R::kNotRegular, "", ""},
        {dir / "data/to-fifo", R::kNotRegular, "", ""},
        {folder, R::kNotRegular, "", ""},
        {dir / "data/to-folder", R::kNotRegular, "", ""},
        {"/dev/null", R::kNotRegular, "", ""},
        {"/dev/zero", R::kNotRegular, "", ""},
        {longer, R::kOverBound, "", " holds 6 bytes (at most 5 bytes)"},
        {dir / "data/to-longer", R::kOverBound, "", " holds 6 bytes (at most 5 bytes)"},
        {sparse, R::kOverBound, "", std::string(" holds ") + specialfiles::kOverBoundSize + " (at most 5 bytes)"},
    };
    DataFileLines lines;
    HangGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        guard.Begin("DataFile::Open " + c.path, {fifo});
        plat::DataFile file = plat::DataFile::Open(c.path, kFiveBytes);
        std::vector<uint8_t> bytes;
        // A refused file is never read, so bytes stays empty for the comparison below.
        const bool read = file && file.ReadAll(bytes);
        EXPECT_TRUE(guard.End()) << "the open waited for a writer";
        EXPECT_EQ(file.Refusal(), c.refusal);
        // True only for something that exists but was turned away; a path that is really missing
        // and a file that opened both give false.
        EXPECT_EQ(file.RefusedAsMissing(), c.refusal == R::kNotRegular || c.refusal == R::kOverBound);
        EXPECT_EQ(file.IsOpen(), c.refusal == R::kNone);
        EXPECT_EQ(read, c.refusal == R::kNone);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
        // Going over the bound is the one refusal that is logged; a missing file or a wrong kind
        // stays silent.
        const std::vector<std::string> said = c.said.empty() ? std::vector<std::string>{}
            : std::vector<std::string>{"Data file refused, larger than a five-byte file may be: " + c.path + c.said};
        // Taking the lines also empties the collector, so the second check below sees only what
        // the stdio form wrote.
        EXPECT_EQ(lines.Take(), said) << "one line, for a file over its bound only";

        // The stdio form refuses alike and reads the same bytes.
        guard.Begin("OpenDataFileForReading " + c.path, {fifo});
        std::FILE* stream = plat::OpenDataFileForReading(c.path, kFiveBytes);
        EXPECT_TRUE(guard.End()) << "the open waited for a writer";
        EXPECT_EQ(lines.Take(), said);
        EXPECT_EQ(stream != nullptr, c.refusal == R::kNone);
        if (stream) {
            // Larger than the bound and zeroed: fread asks for more than five bytes and must stop
            // at the file's end, and the text stays terminated.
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
    plat::DataFile file = plat::DataFile::Open(path, plat::datakind::kStream);
    ASSERT_TRUE(file);
    // A non-blocking open is what keeps a pipe from hanging it, but the flag must be cleared
    // before the descriptor is passed on.
    EXPECT_EQ(file.Size(), 10);
    // The open's O_NONBLOCK is gone: a reader handed the descriptor sees an ordinary file.
    EXPECT_EQ(::fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
    char part[4] = {};
    EXPECT_EQ(file.ReadAt(6, part, sizeof part), 4);
    EXPECT_EQ(std::string(part, 4), "6789");
    // Two of the ten bytes are left after offset 8, so a short count marks the end and is not an
    // error.
    EXPECT_EQ(file.ReadAt(8, part, sizeof part), 2) << "short at the end";

    std::vector<uint8_t> bytes;
    EXPECT_FALSE(file.ReadAll(bytes)) << "a stream is never read whole";
    EXPECT_TRUE(bytes.empty());

    // A move leaves the source closed, so exactly one object owns the descriptor.
    plat::DataFile moved = std::move(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    // Hands the descriptor to the stream; fclose then closes it, and moved must not close it
    // again.
    std::FILE* stream = moved.ReleaseToStdio();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(moved.IsOpen()) << "the descriptor now belongs to the stream";
    std::fclose(stream);
}

// A file opened within its bound that grows past it before it is read whole: refused as at the
// open, and nothing read is kept.
TEST(DataFileTest, AFileThatGrowsPastItsBoundWhileReadIsRefused)
{
    TempDir dir;
    const std::string path = dir.Write("data/a.txt", "hello");
    DataFileLines lines;
    plat::DataFile file = plat::DataFile::Open(path, kFiveBytes);
    ASSERT_TRUE(file);
    // Extends the file after the size check at the open has passed, so ReadAll has to check the
    // bound for itself.
    ASSERT_EQ(::truncate(path.c_str(), specialfiles::kOverBoundBytes), 0);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(file.ReadAll(bytes));
    EXPECT_TRUE(bytes.empty());
    // The refusal is set on a file that had opened, so callers can treat it like one refused at
    // the start.
    EXPECT_TRUE(file.RefusedAsMissing());
    // The wording differs from a refusal at the open: it gives no byte count, only that the file
    // grew.
    EXPECT_EQ(lines.Take(), std::vector<std::string>{"Data file refused, larger than a five-byte file may be: " + path +
                                                     " holds more bytes than when it was opened (at most 5 bytes)"});
}

} // namespace
