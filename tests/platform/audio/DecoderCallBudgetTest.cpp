// What a sound decoder's calls on an Ogg data file cost is bounded by the file's size: every
// open, read, seek and length is one call of the file (none reads outside one); a valid track of
// each shape plays whole, looped and seeked, each call well within the budget; a track whose
// pages would make one call cost more ends there, said in one line, and plays on at the next call;
// a quit stops a call within a chunk and is no end of the data.
#include "platform/audio/OggProbe.h"
#include "platform/audio/VorbisSource.h"
#include "platform/os/OggDataFile.h"
#include "platform/os/OggGate.h"

#include "support/CallCosts.h"
#include "support/DataFileLines.h"
#include "support/BytesRead.h"
#include "support/OggPages.h"
#include "support/QuitWhen.h"
#include "support/SourceFrames.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::VorbisSpec;

using testsupport::ReadToEnd;

// The data chained links times, each link under serials of its own.
std::string Chained(const std::string& link, size_t links)
{
    std::string out;
    for (size_t i = 0; i < links; ++i)
        out += testsupport::WithSerialsMovedBy(link, static_cast<uint32_t>(i) * 7919u);
    return out;
}

VorbisSpec Spec(int64_t frames, int channels = 2, float quality = 0.4f, bool noise = false)
{
    VorbisSpec spec;
    spec.frames = frames;
    spec.channels = channels;
    spec.quality = quality;
    if (noise)
        spec.signal = testsupport::Noise(0.3f);
    return spec;
}

struct TrackRow {
    const char* name;
    std::function<std::string()> bytes;
    int64_t frames; // the whole track's
};

void PrintTo(const TrackRow& row, std::ostream* os)
{
    *os << row.name;
}

class ValidTrack : public ::testing::TestWithParam<TrackRow> {};

// Opened, played to the end, looped back to the start and played again, seeked four fifths in and
// played on, from a file and from memory, and its length taken: whole each time, every read within
// a call, each call within its budget.
TEST_P(ValidTrack, PlaysWholeEachCallWithinTheBudget)
{
    const TrackRow& row = GetParam();
    const std::string bytes = row.bytes();
    TempDir dir;
    const std::string path = dir.Write("track.ogg", bytes);
    DataFileLines lines;
    CallCosts costs;

    for (const bool fromMemory : {false, true}) {
        auto source = fromMemory ? plat::VorbisSource::OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
                                 : plat::VorbisSource::OpenFile(path, plat::datakind::kStream);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->TotalFrames(), row.frames);
        EXPECT_EQ(ReadToEnd(*source), row.frames) << "played whole";
        ASSERT_TRUE(source->SeekFrame(0));
        EXPECT_EQ(ReadToEnd(*source), row.frames) << "looped";
        const int64_t in = row.frames * 4 / 5;
        ASSERT_TRUE(source->SeekFrame(in));
        EXPECT_EQ(ReadToEnd(*source), row.frames - in) << "seeked four fifths in";
    }
    EXPECT_GT(plat::OggDurationMs(path), 0);

    const std::vector<CallCosts::Cost> seen = costs.Take();
    EXPECT_EQ(CallCosts::OutsideACall(seen), 0u) << "every read within a call";
    const CallCosts::Cost* dearest = CallCosts::Dearest(seen);
    ASSERT_NE(dearest, nullptr);
    std::printf("%s: %zu bytes; the dearest of %zu calls %lld bytes (%.2f times the size): served %lld, read %lld, in %lld reads; budget %lld\n",
                row.name, bytes.size(), seen.size(), static_cast<long long>(CallCosts::Charged(*dearest)),
                static_cast<double>(CallCosts::Charged(*dearest)) / static_cast<double>(bytes.size()),
                static_cast<long long>(dearest->served), static_cast<long long>(dearest->read),
                static_cast<long long>(dearest->reads), static_cast<long long>(CallCosts::Budget(*dearest)));
    for (const CallCosts::Cost& cost : seen)
        EXPECT_LE(CallCosts::Charged(cost), CallCosts::Budget(cost));
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ValidTrack,
    ::testing::Values(
        TrackRow{"ASecond", [] { return testsupport::MakeVorbis({}); }, 44100},
        TrackRow{"AShortMonoEffect", [] { return testsupport::MakeVorbis(Spec(4410, 1, 0.1f)); }, 4410},
        TrackRow{"AMinuteOfNoise", [] { return testsupport::MakeVorbis(Spec(60 * 44100, 2, 0.5f, true)); }, 60 * 44100},
        TrackRow{"TwoLinks", [] { return Chained(testsupport::MakeVorbis({}), 2); }, 2 * 44100},
        TrackRow{"TwoHundredLinks", [] { return Chained(testsupport::MakeVorbis({}), 200); }, 200 * 44100},
        TrackRow{"TwoHundredShortLinks", [] { return Chained(testsupport::MakeVorbis(Spec(4410, 1, 0.1f)), 200); }, 200 * 4410},
        TrackRow{"ManyEmptyPages",
                 [] {
                     const std::string track = testsupport::MakeVorbis({});
                     return testsupport::WithEmptyPages(track, testsupport::HeaderPages(track), plat::OggStreamRule::kMaxBarePages);
                 },
                 44100}),
    [](const auto& info) { return std::string(info.param.name); });

// A page of the stream with a body of one byte, its checksum right.
std::string TinyPage(uint32_t serial, uint32_t sequence, unsigned char flags)
{
    std::string page(27, '\0');
    page.replace(0, 4, "OggS");
    page[5] = static_cast<char>(flags);
    testsupport::PutLE32(page.data() + 14, serial);
    testsupport::PutLE32(page.data() + 18, sequence);
    page[26] = 1;
    page += '\1';
    page += 'x';
    testsupport::FixCrc(page, {0, 28, 1});
    return page;
}

// The track's first page, a page beginning a second stream, the rest of the track, then pages of
// that stream by the ten thousand, the last ending it: valid, one link of two streams, and
// libvorbisfile's look for the track's last page goes back one of them at a time.
std::string AnotherStreamRunningOn(const std::string& track, uint32_t pages)
{
    const testsupport::PageRef first = testsupport::Pages(track).front();
    std::string out = track.substr(0, first.End()) + TinyPage(99, 0, 0x02) + track.substr(first.End());
    for (uint32_t i = 1; i <= pages; ++i)
        out += TinyPage(99, i, i == pages ? 0x04 : 0);
    return out;
}

// What a call may cost past its budget: the read at which it was found spent.
constexpr int64_t kPastTheBudget = 2 * static_cast<int64_t>(plat::OggGate::kChunkBytes) + plat::OggDataFile::kReadCharge;

// Pages that make a decoder's calls cost far more than their bytes: opened, played to the end and
// looped back to the start, however far each gets, no call costs more than its budget and the
// process reads no more than the calls' budgets; one line at most says where one ended.
TEST(CostlyPages, CostNoMoreThanTheBudgetOfEachCall)
{
    const std::string bytes = AnotherStreamRunningOn(testsupport::MakeVorbis({}), 40000);
    TempDir dir;
    const std::string path = dir.Write("theme.ogg", bytes);
    DataFileLines lines;
    CallCosts costs;
    const long long before = BytesRead();
    auto source = plat::VorbisSource::OpenFile(path, plat::datakind::kStream);
    if (source) {
        ReadToEnd(*source);
        source->SeekFrame(0);
        ReadToEnd(*source);
    }
    const long long read = BytesRead() - before;
    const std::vector<CallCosts::Cost> seen = costs.Take();
    int64_t budgets = 0;
    for (const CallCosts::Cost& cost : seen) {
        EXPECT_LE(CallCosts::Charged(cost), CallCosts::Budget(cost) + kPastTheBudget);
        budgets += CallCosts::Budget(cost);
    }
    std::printf("Read %lld bytes of a file of %zu in %zu calls (%s)\n", read, bytes.size(), seen.size(),
                source ? "opened" : "refused");
    EXPECT_LE(read, budgets);
    EXPECT_LE(lines.Take().size(), 1u);
}

struct QuitRow {
    const char* name;
    std::function<std::string()> bytes;
    // Whether the call got to its end; source: opened before the quit, or by the call; played:
    // the frames played by the calls before.
    std::function<bool(const std::string& path, std::unique_ptr<plat::VorbisSource>& source, int64_t& played)> call;
    bool openFirst;
    int fromAsk; // the quit from this ask of the hook on; 0: once a third of the file is read
};

void PrintTo(const QuitRow& row, std::ostream* os)
{
    *os << row.name;
}

class AQuitInTheSound : public ::testing::TestWithParam<QuitRow> {};

// A quit while a read walks a long run of pages, while a seek bisects a long track, or while the
// length is taken: the call stops within a chunk of it; with the quit withdrawn the next call
// gets to its end, the data whole, and nothing is said.
TEST_P(AQuitInTheSound, StopsTheCallWithinAChunk)
{
    const QuitRow& row = GetParam();
    const std::string bytes = row.bytes();
    ASSERT_GT(bytes.size(), 1u << 20);
    TempDir dir;
    const std::string path = dir.Write("track.ogg", bytes);
    DataFileLines lines;
    std::unique_ptr<plat::VorbisSource> source;
    int64_t played = 0;
    if (row.openFirst) {
        source = plat::VorbisSource::OpenFile(path, plat::datakind::kStream);
        ASSERT_NE(source, nullptr);
    }
    {
        const long long at = BytesRead() + static_cast<long long>(bytes.size() / 3);
        const int fromAsk = row.fromAsk;
        QuitWhen quit([at, fromAsk](int ask, long long read) { return fromAsk > 0 ? ask >= fromAsk : read >= at; });
        EXPECT_FALSE(row.call(path, source, played));
        ASSERT_GE(QuitWhen::ReadThen(), 0) << "asked as it reads";
        EXPECT_LE(BytesRead() - QuitWhen::ReadThen(), static_cast<long long>(plat::OggGate::kChunkBytes));
    }
    EXPECT_TRUE(row.call(path, source, played)) << "the data whole";
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

// Ten seconds' first page of sound, then 200,000 pages of another stream, then the rest.
std::string OtherPagesAfterTheStart()
{
    const std::string track = testsupport::MakeVorbis(Spec(10 * 44100));
    return testsupport::WithOtherStream(track, 200000, {testsupport::HeaderPages(track) + 1});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AQuitInTheSound,
    ::testing::Values(
        QuitRow{"ReadingOverAnotherStreamsPages", OtherPagesAfterTheStart,
                [](const std::string&, std::unique_ptr<plat::VorbisSource>& source, int64_t& played) {
                    return (played += ReadToEnd(*source)) == 10 * 44100;
                },
                // The open checked every page: the read hands the other stream's on as zeros,
                // reading nothing, so the quit comes by the asks.
                true, 20},
        QuitRow{"SeekingIntoALongTrack", [] { return testsupport::MakeVorbis(Spec(60 * 44100, 2, 0.5f, true)); },
                [](const std::string&, std::unique_ptr<plat::VorbisSource>& source, int64_t&) {
                    return source->SeekFrame(30 * 44100) && ReadToEnd(*source) == 30 * 44100;
                },
                true, 3},
        QuitRow{"TakingTheLength", OtherPagesAfterTheStart,
                [](const std::string& path, std::unique_ptr<plat::VorbisSource>&, int64_t&) {
                    return plat::OggDurationMs(path) == 10000;
                },
                false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
