// A decoder's calls on an Ogg data file: what one call is handed and reads is bounded by the
// file's size (each read counted at least a few KiB); past it the data ends for the rest of that
// call, said once in the gate's line, and the next call reads on. A quit ends a call's reads
// within a chunk, and is no end of the data. The call watch is told of every call, and of every
// read made outside one.
#include "platform/os/OggDataFile.h"
#include "platform/os/OggGate.h"

#include "support/BytesRead.h"
#include "support/CallCosts.h"
#include "support/DataFileLines.h"
#include "support/OggPages.h"
#include "support/QuitWhen.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using plat::OggDataFile;
using plat::OggGate;

// A minute of noise: over a megabyte of valid pages.
const std::string& LongTrack()
{
    static const std::string track = [] {
        testsupport::VorbisSpec spec;
        spec.frames = 60 * 44100;
        spec.quality = 0.5f;
        spec.signal = testsupport::Noise(0.3f);
        return testsupport::MakeVorbis(spec);
    }();
    return track;
}

// The long track, then a second link: its last page is none of the first link's streams, so
// only the pages from the start tell where the data ends.
std::string WithASecondLink(const std::string& track)
{
    return track + testsupport::WithSerial(testsupport::MakeVorbis({}), 4242);
}

struct OverRow {
    const char* name;
    size_t readBytes; // what the decoder asks for each time
};

void PrintTo(const OverRow& row, std::ostream* os)
{
    *os << row.name;
}

class OverTheBudget : public ::testing::TestWithParam<OverRow> {};

// A decoder that reads the file again and again within one call: its data ends at the budget,
// whether it asks for much or for a byte at a time; one line says so, once however often it
// happens; the next call is served the file whole.
TEST_P(OverTheBudget, EndsTheCallsDataThereSaidOnceAndTheNextCallReadsOn)
{
    const std::string track = testsupport::MakeVorbis({});
    const int64_t size = static_cast<int64_t>(track.size());
    const int64_t budget = OggDataFile::CallBudget(size);
    DataFileLines lines;
    CallCosts costs;
    OggDataFile file =
        OggDataFile::OpenMemory(reinterpret_cast<const uint8_t*>(track.data()), track.size(), "the effect");
    std::vector<char> buffer(GetParam().readBytes);

    // Each call reads until the data ends for it, starting over at the file's end.
    auto readOn = [&] {
        OggDataFile::Call call(file);
        int64_t served = 0;
        for (int64_t calls = 0; calls < 2 * budget; ++calls) {
            if (file.Tell() >= size)
                file.Seek(0, SEEK_SET);
            const size_t got = file.Read(buffer.data(), buffer.size());
            served += static_cast<int64_t>(got);
            if (got == 0)
                break;
        }
        return served;
    };
    for (int call = 0; call < 3; ++call) {
        const int64_t served = readOn();
        EXPECT_GT(served, size) << "more than the file, over and over";
        EXPECT_LE(served, budget);
    }
    const std::vector<CallCosts::Cost> seen = costs.Take();
    ASSERT_EQ(seen.size(), 3u) << "one for each call, none for the reads within";
    for (const CallCosts::Cost& cost : seen) {
        EXPECT_TRUE(cost.inCall);
        EXPECT_EQ(cost.size, size);
        EXPECT_LE(CallCosts::Charged(cost), budget + static_cast<int64_t>(buffer.size()) + OggDataFile::kReadCharge);
        EXPECT_GT(CallCosts::Charged(cost), budget);
        EXPECT_LE(cost.reads, budget / OggDataFile::kReadCharge + 1);
    }
    const std::vector<std::string> said = lines.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("where one call of a decoder on it took more than " + std::to_string(budget) + " bytes: the effect"),
              std::string::npos)
        << said[0];

    // A call within the budget is served the file whole.
    OggDataFile::Call call(file);
    ASSERT_TRUE(file.Seek(0, SEEK_SET));
    std::string whole(track.size(), '\0');
    EXPECT_EQ(file.Read(whole.data(), whole.size()), track.size());
    EXPECT_EQ(whole, track);
}

INSTANTIATE_TEST_SUITE_P(Rows, OverTheBudget,
                         ::testing::Values(OverRow{"ReadsOfTheWholeFile", 1 << 20}, OverRow{"ReadsOfAPage", 4096},
                                           OverRow{"ReadsOfAByte", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct QuitRow {
    const char* name;
    std::function<std::string()> bytes;
    // What the decoder's call does with the file; the bytes it got to.
    std::function<int64_t(OggDataFile& file)> call;
    int64_t whole; // what the call gets to with no quit
    bool readFirst = false; // the file read whole before: its pages all checked
};

void PrintTo(const QuitRow& row, std::ostream* os)
{
    *os << row.name;
}

int64_t ReadAll(OggDataFile& file)
{
    std::vector<char> buffer(16 * 1024);
    int64_t got = 0;
    for (size_t n; (n = file.Read(buffer.data(), buffer.size())) > 0;)
        got += static_cast<int64_t>(n);
    return got;
}

class AQuit : public ::testing::TestWithParam<QuitRow> {};

// A quit asked during a read of a long file from the start, a read far ahead of where the pages
// were checked, or the look for the data's end: the call's reads stop within a chunk of it, with
// no line; with the quit withdrawn, the next call gets to where it would have, the data whole.
TEST_P(AQuit, StopsTheCallWithinAChunkAndIsNoEndOfTheData)
{
    const QuitRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.Write("long.ogg", row.bytes());
    DataFileLines lines;
    OggDataFile file = OggDataFile::Open(path, plat::datakind::kStream);
    ASSERT_TRUE(file);
    if (row.readFirst) {
        OggDataFile::Call call(file);
        EXPECT_EQ(ReadAll(file), row.whole);
        ASSERT_TRUE(file.Seek(0, SEEK_SET));
    }
    {
        QuitWhen quit([](int ask, long long) { return ask >= 4; });
        OggDataFile::Call call(file);
        EXPECT_LT(row.call(file), row.whole);
        ASSERT_GE(QuitWhen::ReadThen(), 0) << "asked as it reads";
        EXPECT_LE(BytesRead() - QuitWhen::ReadThen(), static_cast<long long>(OggGate::kChunkBytes));
    }
    OggDataFile::Call call(file);
    EXPECT_TRUE(file.Seek(0, SEEK_SET));
    EXPECT_EQ(row.call(file), row.whole);
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AQuit,
    ::testing::Values(
        QuitRow{"ReadingFromTheStart", [] { return LongTrack(); }, ReadAll, static_cast<int64_t>(LongTrack().size())},
        // Behind the pages checked: nothing left for the gate to check, the read alone asks.
        QuitRow{"ReadingCheckedPagesAgain", [] { return LongTrack(); }, ReadAll, static_cast<int64_t>(LongTrack().size()), true},
        // The gate checks every page up to there first: another stream's last page tells it
        // nothing of where the data goes.
        QuitRow{"ReadingFarAhead", [] { return WithASecondLink(LongTrack()); },
                [](OggDataFile& file) -> int64_t {
                    const int64_t at = static_cast<int64_t>(LongTrack().size()) + 100;
                    char byte = 0;
                    return file.Seek(at, SEEK_SET) && file.Read(&byte, 1) == 1 ? at + 1 : 0;
                },
                static_cast<int64_t>(LongTrack().size()) + 101},
        QuitRow{"LookingForTheEnd", [] { return WithASecondLink(LongTrack()); }, [](OggDataFile& file) { return file.End(); },
                static_cast<int64_t>(WithASecondLink(LongTrack()).size())}),
    [](const auto& info) { return std::string(info.param.name); });

// The watch is told of each call once, at its end, with what it was handed, read and asked;
// calls within a call are its own; every read or look for the end outside a call is told alone.
TEST(OggDataFileCallWatch, IsToldOfEveryCallAndOfEveryReadOutsideOne)
{
    const std::string track = testsupport::MakeVorbis({});
    CallCosts costs;
    OggDataFile file =
        OggDataFile::OpenMemory(reinterpret_cast<const uint8_t*>(track.data()), track.size(), "the effect");
    std::vector<char> buffer(1000);
    {
        OggDataFile::Call call(file);
        EXPECT_EQ(file.Read(buffer.data(), buffer.size()), buffer.size());
        {
            OggDataFile::Call within(file);
            EXPECT_EQ(file.End(), static_cast<int64_t>(track.size()));
            EXPECT_EQ(file.Read(buffer.data(), buffer.size()), buffer.size());
        }
        EXPECT_EQ(costs.Take().size(), 0u) << "told at the end of the call";
    }
    std::vector<CallCosts::Cost> seen = costs.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].inCall);
    EXPECT_EQ(seen[0].size, static_cast<int64_t>(track.size()));
    EXPECT_EQ(seen[0].served, 2000);
    EXPECT_EQ(seen[0].reads, 3) << "two reads and a look for the end";
    EXPECT_GE(seen[0].read, 2000);

    ASSERT_TRUE(file.Seek(0, SEEK_SET));
    EXPECT_EQ(file.Read(buffer.data(), buffer.size()), buffer.size());
    EXPECT_EQ(file.End(), static_cast<int64_t>(track.size()));
    seen = costs.Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].inCall);
    EXPECT_EQ(seen[0].served, 1000);
    EXPECT_EQ(seen[0].reads, 1);
    EXPECT_FALSE(seen[1].inCall);
    EXPECT_EQ(seen[1].served, 0);
}

} // namespace
