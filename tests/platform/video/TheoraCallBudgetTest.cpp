// What the video's calls on its file cost is bounded by the file's size: the open (headers, end
// and frame count), each frame's read and each seek is one call (none reads outside one), each
// within the budget, the clip played whole; the frame count from the tail reads each byte about
// once however far back the clip's last page lies; a quit stops the open or a seek within a chunk.
#include "platform/os/OggDataFile.h"
#include "platform/os/OggGate.h"
#include "platform/video/TheoraStream.h"

#include "support/BytesRead.h"
#include "support/CallCosts.h"
#include "support/DataFileLines.h"
#include "support/OggPages.h"
#include "support/QuitWhen.h"
#include "support/TempDir.h"
#include "support/TheoraTestClip.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using plat::OggDataFile;
using plat::TheoraStream;
using testsupport::TheoraClipSpec;

TheoraClipSpec Clip(int frames, bool audio = false)
{
    TheoraClipSpec spec;
    spec.width = 48;
    spec.height = 32;
    spec.frames = frames;
    spec.keyframeInterval = 8;
    spec.audio = audio;
    return spec;
}

// A link of sound after the clip, of about the given size: the file's last pages are another
// stream's, a long way from the clip's last.
std::string WithASoundLinkAfter(const std::string& clip, uint32_t otherPages)
{
    const std::string sound = testsupport::MakeVorbis({});
    return clip + testsupport::WithSerialsMovedBy(testsupport::WithOtherStream(sound, otherPages), 777);
}

// Frames decoded from where the stream stands to its end.
int DecodeToEnd(TheoraStream& stream)
{
    int frames = 0;
    while (stream.DecodeNext() >= 0)
        ++frames;
    return frames;
}

struct ClipRow {
    const char* name;
    std::function<std::string()> bytes;
    int frames;
};

void PrintTo(const ClipRow& row, std::ostream* os)
{
    *os << row.name;
}

class ValidClip : public ::testing::TestWithParam<ClipRow> {};

// Opened, played to the end, seeked four fifths in and played on, rewound and played again: whole
// each time, every read within a call, each call within its budget.
TEST_P(ValidClip, PlaysWholeEachCallWithinTheBudget)
{
    const ClipRow& row = GetParam();
    const std::string bytes = row.bytes();
    TempDir dir;
    const std::string path = dir.Write("clip.ogv", bytes);
    DataFileLines lines;
    CallCosts costs;

    std::string error;
    std::unique_ptr<TheoraStream> stream = TheoraStream::Open(path, error);
    ASSERT_NE(stream, nullptr) << error;
    EXPECT_EQ(stream->FrameCount(), row.frames);
    EXPECT_EQ(DecodeToEnd(*stream), row.frames);
    const int in = row.frames * 4 / 5;
    stream->SeekToFrame(in);
    EXPECT_EQ(DecodeToEnd(*stream), row.frames - in);
    stream->Rewind();
    EXPECT_EQ(DecodeToEnd(*stream), row.frames);

    const std::vector<CallCosts::Cost> seen = costs.Take();
    EXPECT_EQ(CallCosts::OutsideACall(seen), 0u) << "every read within a call";
    const CallCosts::Cost* dearest = CallCosts::Dearest(seen);
    ASSERT_NE(dearest, nullptr);
    std::printf("%s: %zu bytes, the dearest of %zu calls %lld bytes (%.2f times the size), in %lld reads; budget %lld\n",
                row.name, bytes.size(), seen.size(), static_cast<long long>(CallCosts::Charged(*dearest)),
                static_cast<double>(CallCosts::Charged(*dearest)) / static_cast<double>(bytes.size()),
                static_cast<long long>(dearest->reads), static_cast<long long>(CallCosts::Budget(*dearest)));
    for (const CallCosts::Cost& cost : seen)
        EXPECT_LE(CallCosts::Charged(cost), CallCosts::Budget(cost));
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ValidClip,
    ::testing::Values(ClipRow{"TenFrames", [] { return testsupport::MakeTheoraClip({}); }, 10},
                      ClipRow{"WithSound", [] { return testsupport::MakeTheoraClip(Clip(60, true)); }, 60},
                      ClipRow{"ManyKeyframes", [] { return testsupport::MakeTheoraClip(Clip(250)); }, 250},
                      ClipRow{"TwoLinks",
                              [] {
                                  const std::string clip = testsupport::MakeTheoraClip(Clip(30));
                                  return clip + testsupport::WithSerialsMovedBy(clip, 7919);
                              },
                              30},
                      ClipRow{"ASoundLinkAfter", [] { return WithASoundLinkAfter(testsupport::MakeTheoraClip(Clip(30)), 100000); },
                              30}),
    [](const auto& info) { return std::string(info.param.name); });

// The clip's last page lies megabytes before the file's end, behind another stream's pages: the
// open reads the file about twice (the gate's check of every page, then the look back for the
// frame count), not again and again from the end.
TEST(TheoraFrameCountFromTheTail, ReadsEachByteAboutOnceWhenTheLastPagesAreAnotherStreams)
{
    const std::string bytes = WithASoundLinkAfter(testsupport::MakeTheoraClip(Clip(30)), 150000);
    TempDir dir;
    const std::string path = dir.Write("clip.ogv", bytes);
    const int64_t size = static_cast<int64_t>(bytes.size());
    CallCosts costs;
    const long long before = BytesRead();
    std::string error;
    std::unique_ptr<TheoraStream> stream = TheoraStream::Open(path, error);
    ASSERT_NE(stream, nullptr) << error;
    EXPECT_EQ(stream->FrameCount(), 30);
    const long long read = BytesRead() - before;
    std::printf("The open read %lld bytes of a file of %lld\n", read, static_cast<long long>(size));
    EXPECT_LE(read, 2 * size + (1 << 20));
    const std::vector<CallCosts::Cost> seen = costs.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_LE(CallCosts::Charged(seen[0]), CallCosts::Budget(seen[0]));
}

// A clip of noise: each frame's picture costs kilobytes, so the file is long.
std::string NoisyClip(int frames)
{
    TheoraClipSpec spec = Clip(frames);
    spec.width = 128;
    spec.height = 96;
    spec.pixel = [](int frame, int x, int y) {
        const int v = (frame * 7919 + x * 104729 + y * 1299709) % 251;
        return testsupport::Rgb{v, (v * 3) % 251, (v * 7) % 251};
    };
    return testsupport::MakeTheoraClip(spec);
}

struct QuitRow {
    const char* name;
    bool openFirst; // the stream opened before the quit
    // Whether the call got to its end.
    std::function<bool(const std::string& path, std::unique_ptr<TheoraStream>& stream)> call;
    double quitAt; // the quit, once the call has read this many times the file
};

void PrintTo(const QuitRow& row, std::ostream* os)
{
    *os << row.name;
}

bool OpenWhole(const std::string& path, std::unique_ptr<TheoraStream>& stream, int frames)
{
    std::string error;
    stream = TheoraStream::Open(path, error);
    return stream && stream->FrameCount() == frames;
}

class AQuitInTheVideo : public ::testing::TestWithParam<QuitRow> {};

// A quit while the open counts the frames from the tail, or while the first seek indexes the
// keyframes: the call stops within a chunk of it; with the quit withdrawn, the next call gets to
// its end.
TEST_P(AQuitInTheVideo, StopsTheCallWithinAChunk)
{
    const QuitRow& row = GetParam();
    const std::string clip = NoisyClip(200);
    ASSERT_GT(clip.size(), 1u << 20) << clip.size();
    const std::string bytes = row.openFirst ? clip : WithASoundLinkAfter(clip, 150000);
    TempDir dir;
    const std::string path = dir.Write("clip.ogv", bytes);
    DataFileLines lines;
    std::unique_ptr<TheoraStream> stream;
    if (row.openFirst) {
        ASSERT_TRUE(OpenWhole(path, stream, 200));
    }
    {
        const long long at = BytesRead() + static_cast<long long>(row.quitAt * static_cast<double>(bytes.size()));
        QuitWhen quit([at](int, long long read) { return read >= at; });
        EXPECT_FALSE(row.call(path, stream));
        ASSERT_GE(QuitWhen::ReadThen(), 0) << "asked as it reads";
        EXPECT_LE(BytesRead() - QuitWhen::ReadThen(), static_cast<long long>(plat::OggGate::kChunkBytes));
    }
    EXPECT_TRUE(row.call(path, stream));
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AQuitInTheVideo,
    ::testing::Values(
        // Past the gate's check of every page: in the look back from the end.
        QuitRow{"CountingTheFramesFromTheTail", false,
                [](const std::string& path, std::unique_ptr<TheoraStream>& stream) { return OpenWhole(path, stream, 200); },
                1.2},
        QuitRow{"IndexingTheKeyframes", true,
                [](const std::string&, std::unique_ptr<TheoraStream>& stream) {
                    stream->SeekToFrame(190);
                    return DecodeToEnd(*stream) == 10;
                },
                0.5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
