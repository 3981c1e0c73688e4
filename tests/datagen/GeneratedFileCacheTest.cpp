// The generator's files kept between processes: read back only for the very entry and build.
#include "tools/datagen/GeneratedFileCache.h"
#include "DatagenTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using datagentest::Parse;
using datagentest::WriteTemplates;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The stamp file plays the part of the generator's build: a cache opened with the same folder and
// stamp finds the earlier files. Members are initialised in order, so dir has to stay above stamp,
// which is written into it.
struct GeneratedFileCacheTest : ::testing::Test {
    TempDir dir;
    std::string stamp = dir.Write("stamp/lib.a", "one build");
    std::string Cache() const { return dir / "cache"; }
};

TEST_F(GeneratedFileCacheTest, ABuildReadsBackWhatWasKeptForTheSameEntryOnly)
{
    const datagen::GeneratedFileCache cache(Cache(), stamp);
    const auto entries = Parse("data/a.png png size=8x8\n"
                               "data/a.png png size=8x9\n"
                               "data/b.png png size=8x8\n")
                             .entries;
    std::vector<uint8_t> made;
    std::string error;
    datagen::GreyboxGenerator generator(WriteTemplates(dir));
    generator.UseCache(&cache);
    ASSERT_TRUE(generator.Build(entries[0], made, error)) << error;

    // A second process: what was kept is what it reads, not what it would make.
    const datagen::GeneratedFileCache again(Cache(), stamp);
    // These bytes are no PNG, so getting them back from Build below proves that they were read
    // from the cache and not generated.
    again.Store(entries[0], Bytes("kept"));
    datagen::GreyboxGenerator other(WriteTemplates(dir));
    other.UseCache(&again);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(other.Build(entries[0], bytes, error));
    EXPECT_EQ(bytes, Bytes("kept"));
    // Another size or another path is another file.
    for (const auto& entry : {entries[1], entries[2]}) {
        // One entry differs from the stored one only in height (8x9), the other only in path, so
        // both have to count in the lookup.
        EXPECT_FALSE(again.Find(entry, bytes)) << entry.path;
        ASSERT_TRUE(other.Build(entry, bytes, error));
        EXPECT_NE(bytes, Bytes("kept"));
    }
}

TEST_F(GeneratedFileCacheTest, ANewBuildOfTheGeneratorStartsAfreshAndRemovesTheOldFiles)
{
    const auto entry = Parse("data/a.png png size=8x8\n").entries[0];
    // Declared outside the block because the path is still needed after the first cache object is
    // gone.
    std::filesystem::path oldFolder;
    {
        const datagen::GeneratedFileCache cache(Cache(), stamp);
        cache.Store(entry, Bytes("old"));
        oldFolder = cache.Folder();
    }
    dir.Write("stamp/lib.a", "another build");
    // Moves the stamp's time on by five seconds, since two writes this close together could get
    // the same time on a file system with coarse timestamps.
    std::filesystem::last_write_time(stamp, std::filesystem::last_write_time(stamp) + std::chrono::seconds(5));
    const datagen::GeneratedFileCache cache(Cache(), stamp);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(cache.Find(entry, bytes));
    EXPECT_NE(cache.Folder(), oldFolder);
    EXPECT_FALSE(std::filesystem::exists(oldFolder));
}

TEST_F(GeneratedFileCacheTest, FilesCopiedFromOutsideAreNeverKept)
{
    // Store returns nothing that is checked here, so a refusal shows only in Find. The third entry
    // carries its text in the manifest and must be found; without it, a cache that kept nothing at
    // all would pass.
    const datagen::GeneratedFileCache cache(Cache(), stamp);
    const auto entries = Parse("data/scripts/other.xml xml template=other.xml\n"
                               "data/fonts/Primitive.ttf ttf family=Primitive\n"
                               "data/scripts/own.xml xml\n"
                               "    <own/>\n")
                             .entries;
    std::vector<uint8_t> bytes;
    for (const auto& entry : entries)
        cache.Store(entry, Bytes("kept"));
    EXPECT_FALSE(cache.Find(entries[0], bytes));
    EXPECT_FALSE(cache.Find(entries[1], bytes));
    EXPECT_TRUE(cache.Find(entries[2], bytes));
}

TEST_F(GeneratedFileCacheTest, AnUnwritableFolderOnlyMeansFilesAreMadeAgain)
{
    // A plain file takes the name, so the cache folder can't be created. Build still has to
    // succeed, because callers get no other source for the bytes.
    dir.Write("cache", "a file where the folder should be");
    const datagen::GeneratedFileCache cache(Cache(), stamp);
    datagen::GreyboxGenerator generator(WriteTemplates(dir));
    generator.UseCache(&cache);
    const auto entry = Parse("data/a.png png size=8x8\n").entries[0];
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(generator.Build(entry, bytes, error)) << error;
    EXPECT_FALSE(bytes.empty());
}

} // namespace
