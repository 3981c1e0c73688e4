// Shapes of valid Ogg data, every checksum right, that liboggz cannot take at a cost bounded by
// their bytes (a stream it leaks for, a chain it loses its way in, empty packets it holds): the
// length probe hands it none of them, leaks nothing and gives a sane length or none.
#include "platform/audio/OggProbe.h"
#include "platform/audio/OggProbeFeed.h"
#include "support/HeapInUse.h"
#include "support/OggPages.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::MakePage;
using testsupport::Pages;

constexpr uint32_t kNoSerial = 0xFFFFFFFFu;

// One second of 44.1 kHz stereo on serial 1234: the probe says 1000 ms.
const std::string& Tone()
{
    static const std::string tone = testsupport::MakeVorbis({});
    return tone;
}

// Two seconds of mono on serial 1234 again, behind a skeleton (serial 4321) that ends.
const std::string& SkeletonMono()
{
    static const std::string mono = testsupport::MakeVorbis({.channels = 1, .frames = 88200, .skeleton = true});
    return mono;
}

std::string PagesOf(const std::string& data, size_t from, size_t to)
{
    const std::vector<testsupport::PageRef> pages = Pages(data);
    return data.substr(pages[from].offset, pages[to - 1].End() - pages[from].offset);
}

// The tone with a second stream begun after its first page, `count` more pages of it after the
// tone's own, a byte's packet each, the last ending it.
std::string ToneWithStream(uint32_t serial, uint32_t count)
{
    const size_t pages = Pages(Tone()).size();
    std::string out = PagesOf(Tone(), 0, 1) + MakePage(serial, 0, 0x02, "\x01", 0) + PagesOf(Tone(), 1, pages);
    for (uint32_t i = 1; i <= count; ++i)
        out += MakePage(serial, i, i == count ? 0x04 : 0, "\x01", i);
    return out;
}

// The tone's heads, a stream begun with a packet of two bytes and waiting on ten pages of one
// empty packet with no granule position, then `bare` pages of the tone of 137 empty packets at
// granule 0, then the tone's audio: liboggz, working out granule positions, holds every packet
// behind the waiting stream's.
std::string EmptyPacketsBehindAWaitingStream(uint32_t bare)
{
    const std::string withBare =
        testsupport::WithBarePages(Tone(), testsupport::HeaderPages(Tone()), bare, std::string(137, '\0'), 0);
    const size_t heads = testsupport::HeaderPages(Tone());
    std::string out = PagesOf(withBare, 0, 1) + MakePage(testsupport::kOtherStream, 0, 0x02, "\x02", 0) +
                      PagesOf(withBare, 1, heads);
    for (uint32_t i = 1; i <= 10; ++i)
        out += MakePage(testsupport::kOtherStream, i, 0, std::string(1, '\0'), -1);
    return out + PagesOf(withBare, heads, Pages(withBare).size());
}

struct Shape {
    std::string bytes;
    int64_t handedAtMost; // the bytes liboggz may be handed
};

struct ShapeRow {
    const char* name;
    std::function<Shape()> shape;
    int64_t msAtLeast;
    int64_t msAtMost;
};

void PrintTo(const ShapeRow& row, std::ostream* os)
{
    *os << row.name;
}

Shape Whole(std::string bytes)
{
    const auto size = static_cast<int64_t>(bytes.size());
    return {std::move(bytes), size};
}

std::vector<ShapeRow> Rows()
{
    const auto toneBytes = static_cast<int64_t>(Tone().size());
    return {
        {"OneLink", [] { return Whole(Tone()); }, 1000, 1000},
        {"SkeletonLink", [] { return Whole(SkeletonMono()); }, 2000, 2000},
        {"FewEmptyPackets",
         [] { return Whole(testsupport::WithBarePages(Tone(), 2, 4, std::string(137, '\0'), 0)); }, 1000, 1000},
        // A chain is measured by its first link, the rest never handed on.
        {"ChainOfTheSameStreamBegunAgain", [=] { return Shape{Tone() + Tone(), toneBytes}; }, 1000, 1000},
        {"ChainOfSkeletonLinkThenMonoLinks",
         [] {
             // Its Vorbis pages without the skeleton's.
             const std::string mono = PagesOf(SkeletonMono(), 1, 3) + PagesOf(SkeletonMono(), 4, Pages(SkeletonMono()).size());
             return Shape{SkeletonMono() + testsupport::WithSerial(mono, 77) + mono + mono,
                          static_cast<int64_t>(SkeletonMono().size())};
         },
         2000, 2000},
        {"ChainOfSkeletonLinkThenItsStreamsBegunAgain",
         [] {
             return Shape{SkeletonMono() + Tone() + SkeletonMono(), static_cast<int64_t>(SkeletonMono().size())};
         },
         2000, 2000},
        // liboggz's "no serial": a stream of it is never handed on, and the length is unknown.
        {"NoSerialStreamOfSmallPages",
         [] { return Shape{ToneWithStream(kNoSerial, 2000), static_cast<int64_t>(Pages(Tone())[0].End())}; }, -1,
         0},
        {"NoSerialVorbisStream", [] { return Shape{testsupport::WithSerial(Tone(), kNoSerial), 0}; }, -1, 0},
        // Empty packets past the bound end what is handed on: the length is unknown.
        {"EmptyPacketsBehindAWaitingStream", [] { return Whole(EmptyPacketsBehindAWaitingStream(1000)); }, -1, 0},
        {"EmptyPacketsAlone", [] { return Whole(testsupport::WithBarePages(Tone(), 2, 1000, std::string(255, '\0'), 0)); },
         -1, 0},
        // Where they end it after some audio, the time so far is not the length.
        {"EmptyPacketsBeforeTheLastPage",
         [] {
             const size_t last = Pages(Tone()).size() - 1;
             return Whole(testsupport::WithBarePages(Tone(), last, 1000, std::string(255, '\0'), -1));
         },
         -1, -1},
    };
}

class OggProbeShapes : public ::testing::TestWithParam<ShapeRow> {
protected:
    TempDir dir;
};

TEST_P(OggProbeShapes, GiveASaneLengthOrNone)
{
    const ShapeRow& row = GetParam();
    const std::string path = dir.Write("voice.ogg", row.shape().bytes);
    const int64_t ms = plat::OggDurationMs(path);
    EXPECT_GE(ms, row.msAtLeast);
    EXPECT_LE(ms, row.msAtMost);
}

TEST_P(OggProbeShapes, HandLibOggzOnlyWhatItTakesAtTheCostOfItsBytes)
{
    const ShapeRow& row = GetParam();
    const Shape shape = row.shape();
    const std::string path = dir.Write("voice.ogg", shape.bytes);
    plat::OggProbeWork work;
    plat::OggDurationMs(path, &work);
    EXPECT_LE(work.bytesHanded, shape.handedAtMost);
    EXPECT_LE(work.emptyPackets, plat::OggProbeFeed::kMaxEmptyPackets);
    // Every packet given back took at least a byte handed on.
    EXPECT_LE(work.packets, work.bytesHanded);
}

// Each measure leaves held what the one before it did (the line told once of a file is kept),
// give or take what malloc keeps for itself: a stream liboggz leaks holds some 28 KB. The
// sanitized build's LeakSanitizer checks the rest at the end.
TEST_P(OggProbeShapes, LeaveNothingHeld)
{
    const ShapeRow& row = GetParam();
    const std::string path = dir.Write("voice.ogg", row.shape().bytes);
    plat::OggDurationMs(path);
    const size_t held = testsupport::HeapInUse();
    plat::OggDurationMs(path);
    constexpr size_t kMallocsOwn = 4096;
    EXPECT_LE(testsupport::HeapInUse(), held + kMallocsOwn);
}

INSTANTIATE_TEST_SUITE_P(Shapes, OggProbeShapes, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
