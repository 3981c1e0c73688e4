// A generated tree that other processes make or read at the same moment: made once, whole, and
// never cleared while it is current.
#include "tools/datagen/TreePublisher.h"
#include "support/TempDir.h"
#include "tools/datagen/TreeWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A fill writing data/a.txt holding text, with the marker, and counting its calls.
struct CountedFill {
    std::string text;
    std::atomic<int>* calls;
    std::vector<std::string> operator()(const std::string& folder) const
    {
        ++*calls;
        datagen::TreeWriter tree;
        if (!tree.Begin(folder) || !tree.Write("data/a.txt", {text.begin(), text.end()}) || !tree.Finish())
            return {tree.Error()};
        return {};
    }
};

struct TreePublisherTest : ::testing::Test {
    TempDir dir;
    fs::path tree = dir.Path() / "tree";
    std::atomic<int> calls {0};

    datagen::PublishReport Publish(const std::string& stamp, const std::string& text)
    {
        return datagen::PublishTree(tree, stamp, CountedFill {text, &calls});
    }
    std::string Held() const { return TempDir::Read((tree / "data/a.txt").string()); }
    // Beside the tree: nothing but the tree and its lock.
    std::set<std::string> Beside() const
    {
        std::set<std::string> names;
        for (const auto& item : fs::directory_iterator(dir.Path()))
            names.insert(item.path().filename().string());
        return names;
    }
};

const std::set<std::string> kTreeAndLock {"tree", "tree.fill-lock"};

TEST_F(TreePublisherTest, ACurrentTreeIsKeptAndAnotherStampMakesItAgainWhole)
{
    datagen::PublishReport report = Publish("one", "first");
    ASSERT_TRUE(report.Ok()) << report.errors[0];
    EXPECT_TRUE(report.made);
    EXPECT_EQ(Held(), "first");
    const auto madeAt = fs::last_write_time(tree / "data/a.txt");

    report = Publish("one", "second");
    ASSERT_TRUE(report.Ok()) << report.errors[0];
    EXPECT_FALSE(report.made);
    EXPECT_EQ(calls, 1) << "a current tree was made again";
    EXPECT_EQ(Held(), "first");
    EXPECT_EQ(fs::last_write_time(tree / "data/a.txt"), madeAt);

    report = Publish("two", "third");
    ASSERT_TRUE(report.Ok()) << report.errors[0];
    EXPECT_TRUE(report.made);
    EXPECT_EQ(Held(), "third");
    EXPECT_TRUE(fs::exists(tree / datagen::TreeWriter::kMarker));
    EXPECT_EQ(Beside(), kTreeAndLock);
}

// While the new tree is made, the old one stays whole where it is; a fill that fails leaves it.
TEST_F(TreePublisherTest, TheOldTreeStaysWholeWhileTheNewOneIsMadeOrWhenItFails)
{
    ASSERT_TRUE(Publish("one", "old").Ok());
    std::string seenMeanwhile;
    datagen::PublishReport report = datagen::PublishTree(tree, "two", [&](const std::string& folder) {
        seenMeanwhile = Held();
        return CountedFill {"new", &calls}(folder);
    });
    ASSERT_TRUE(report.Ok()) << report.errors[0];
    EXPECT_EQ(seenMeanwhile, "old");
    EXPECT_EQ(Held(), "new");

    report = datagen::PublishTree(tree, "three", [&](const std::string& folder) {
        CountedFill {"half made", &calls}(folder);
        return std::vector<std::string> {"the fill failed"};
    });
    EXPECT_EQ(report.errors, std::vector<std::string> {"the fill failed"});
    EXPECT_FALSE(report.made);
    EXPECT_EQ(Held(), "new");
    EXPECT_EQ(Beside(), kTreeAndLock);
    // Not taken for current: the next try makes it.
    EXPECT_TRUE(Publish("three", "made at last").made);
    EXPECT_EQ(Held(), "made at last");
}

TEST_F(TreePublisherTest, AFolderOfOtherFilesOrAFileIsRefusedAndLeftAsItIs)
{
    dir.Write("tree/data/real.png", "the player's own");
    datagen::PublishReport report = Publish("one", "generated");
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("holds files that were not generated"), std::string::npos) << report.errors[0];
    EXPECT_EQ(TempDir::Read(dir / "tree/data/real.png"), "the player's own");
    EXPECT_FALSE(fs::exists(tree / "data/a.txt"));

    fs::remove_all(tree);
    dir.Write("tree", "a file");
    report = Publish("one", "generated");
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("is not a folder"), std::string::npos) << report.errors[0];
    EXPECT_EQ(TempDir::Read(tree.string()), "a file");
    EXPECT_EQ(calls, 0);
}

// A maker killed half-way leaves its folders beside the tree; the next maker clears them.
TEST_F(TreePublisherTest, WhatADeadMakerLeftBesideTheTreeGoes)
{
    dir.Write("tree.new-99999-0/data/a.txt", "half made");
    dir.Write("tree.old-99999-1/data/a.txt", "an old tree");
    dir.Write("tree.other/keep.txt", "not the maker's");
    ASSERT_TRUE(Publish("one", "whole").Ok());
    EXPECT_EQ(Beside(), (std::set<std::string> {"tree", "tree.fill-lock", "tree.other"}));
}

// Started together on no tree (CTest runs on one build, each with its fill first): one makes
// it, the others find it current, and none fails.
TEST_F(TreePublisherTest, MakersStartedTogetherMakeTheTreeOnce)
{
    constexpr int kMakers = 8;
    std::atomic<int> ready {0};
    std::atomic<int> failed {0};
    std::vector<std::thread> makers;
    for (int i = 0; i < kMakers; ++i)
        makers.emplace_back([&, i] {
            ++ready;
            while (ready < kMakers)
                std::this_thread::yield();
            if (!Publish("one", "maker " + std::to_string(i)).Ok())
                ++failed;
        });
    for (std::thread& maker : makers)
        maker.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Held().rfind("maker ", 0), 0u) << Held();
    EXPECT_EQ(Beside(), kTreeAndLock);
}

// The stamp changes with anything the tree is made from, and only then.
TEST(TreeStamp, ChangesWithEachInputAndOnlyWithIt)
{
    TempDir dir;
    const std::string exe = dir.Write("bin/datagen", "program");
    dir.Write("manifests/a.manifest", "data/a.png png\n");
    const auto Stamp = [&](const std::string& extra = "cache-1") {
        return datagen::StampOf({exe, dir / "manifests", dir / "missing"}, extra);
    };
    const std::string first = Stamp();
    EXPECT_EQ(Stamp(), first);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"the program rebuilt", [&] { fs::last_write_time(exe, fs::last_write_time(exe) + std::chrono::seconds(5)); }},
        {"a manifest grew", [&] { dir.Write("manifests/a.manifest", "data/a.png png size=8x8\n"); }},
        {"a manifest added below", [&] { dir.Write("manifests/more/b.manifest", ""); }},
        {"a missing input appeared", [&] { dir.Write("missing", ""); }},
    };
    std::set<std::string> seen {first};
    for (const Change& change : changes) {
        change.make();
        const std::string now = Stamp();
        EXPECT_TRUE(seen.insert(now).second) << change.what;
        EXPECT_EQ(Stamp(), now) << change.what;
    }
    EXPECT_NE(Stamp("cache-2"), Stamp()) << "another cache";
}

} // namespace
