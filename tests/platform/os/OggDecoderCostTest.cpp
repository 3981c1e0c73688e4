// What a track's Ogg data costs its decoder is bounded by its size. libvorbisfile is handed its
// own stream's pages alone, every other stream's as zeros where they lie: a track followed or
// crossed by many pages of another stream plays whole, and its open reads about the file once
// however many pages there are. A stream may run a bounded number of pages that end no packet
// with bytes, before its audio or between two pages of it: at the bound it plays whole, past it
// the data ends there, said in one line naming the file. A chain of links still plays whole.
#include "platform/audio/VorbisSource.h"
#include "platform/os/DataKind.h"
#include "platform/os/OggDataFile.h"
#include "platform/os/OggGate.h"
#include "platform/os/OggStreamRule.h"

#include "support/BytesRead.h"
#include "support/DataFileLines.h"
#include "support/OggPages.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using plat::OggGate;
using plat::OggStreamRule;
using plat::VorbisSource;
using plat::datakind::kStream;

// libvorbisfile drops the packets of a track's only page of audio when anything lies between it
// and the headers: a track of a few pages.
constexpr int64_t kFrames = 4 * 44100;

// Four seconds of a tone: a few pages of audio after its two header pages.
std::string Track()
{
    testsupport::VorbisSpec spec;
    spec.frames = kFrames;
    return testsupport::MakeVorbis(spec);
}

// Every frame the source plays from where it stands, both channels.
std::vector<float> PlayToEnd(VorbisSource& source)
{
    std::vector<float> played;
    std::vector<float> buffer(2 * 4096);
    for (int n; (n = source.ReadStereo(buffer.data(), 4096)) > 0;)
        played.insert(played.end(), buffer.begin(), buffer.begin() + 2 * n);
    return played;
}

// The bytes with every page of the stream serial made zeros.
std::string WithStreamZeroed(std::string bytes, uint32_t serial)
{
    for (const testsupport::PageRef& p : testsupport::Pages(bytes))
        if (testsupport::LE32(bytes, p.offset + 14) == serial)
            bytes.replace(p.offset, p.End() - p.offset, p.End() - p.offset, '\0');
    return bytes;
}

struct OtherStreamRow {
    const char* name;
    uint32_t pages;
    std::vector<size_t> laidAfter; // the track's pages the other stream's lie after; none: the last
};

void PrintTo(const OtherStreamRow& row, std::ostream* os)
{
    *os << row.name;
}

class AnotherStreamsPages : public ::testing::TestWithParam<OtherStreamRow> {};

// The decoder plays the track as it plays it alone, from a file or from memory, and again from
// the start; a reader for Vorbis is handed the other stream's bytes as zeros wherever it reads
// from, a reader at any offset (even inside a page) included, on a gate that checked them or on a
// new one that has read the start and found the end, as the decoder's open does, and then seeks
// ahead.
TEST_P(AnotherStreamsPages, AreZerosToTheDecoderWhichPlaysTheTrackWhole)
{
    const OtherStreamRow& row = GetParam();
    const std::string track = Track();
    const std::string bytes = testsupport::WithOtherStream(track, row.pages, row.laidAfter);
    ASSERT_FALSE(bytes.empty());
    TempDir dir;
    const std::string path = dir.Write("track.ogg", bytes);
    DataFileLines lines;

    auto alone = VorbisSource::OpenMemory(reinterpret_cast<const uint8_t*>(track.data()), track.size());
    ASSERT_NE(alone, nullptr);
    const std::vector<float> expected = PlayToEnd(*alone);

    auto fromFile = VorbisSource::OpenFile(path, kStream);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->TotalFrames(), alone->TotalFrames());
    EXPECT_TRUE(PlayToEnd(*fromFile) == expected) << "played as the track alone";
    ASSERT_TRUE(fromFile->SeekFrame(0));
    EXPECT_TRUE(PlayToEnd(*fromFile) == expected) << "played again from the start";
    auto fromMemory = VorbisSource::OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_TRUE(PlayToEnd(*fromMemory) == expected) << "from memory";

    const std::string handed = WithStreamZeroed(bytes, testsupport::kOtherStream);
    plat::OggDataFile whole = plat::OggDataFile::Open(path, kStream, nullptr, OggGate::eStreams::kVorbis);
    std::string read(bytes.size(), '\1');
    ASSERT_EQ(whole.Read(read.data(), read.size()), bytes.size());
    EXPECT_TRUE(read == handed) << "the other stream's pages are zeros, all else as it is";

    std::mt19937 random(5);
    for (int i = 0; i < 200; ++i) {
        // The file's last bytes, then anywhere.
        const size_t at = i < 4 ? bytes.size() - 10 - i * 20 : random() % bytes.size();
        const size_t want = 1 + random() % 9000;
        const size_t expect = std::min(want, bytes.size() - at);
        // Half on the gate that checked the whole file, half on a new one: a seek ahead.
        plat::OggDataFile fresh = plat::OggDataFile::Open(path, kStream, nullptr, OggGate::eStreams::kVorbis);
        char start[100];
        ASSERT_EQ(fresh.Read(start, sizeof start), sizeof start);
        ASSERT_TRUE(fresh.Seek(0, SEEK_END));
        plat::OggDataFile& reader = i % 2 == 0 ? fresh : whole;
        ASSERT_TRUE(reader.Seek(static_cast<int64_t>(at), SEEK_SET));
        std::string got(want, '\1');
        ASSERT_EQ(reader.Read(got.data(), want), expect) << "at " << at;
        if (i % 2 == 1) {
            ASSERT_EQ(got.substr(0, expect), handed.substr(at, expect)) << "at " << at;
            continue;
        }
        // Ahead of the frontier, the bytes before the first whole page it lands on are zeros too.
        for (size_t k = 0; k < expect; ++k)
            ASSERT_TRUE(got[k] == handed[at + k] || got[k] == '\0') << "at " << at << " + " << k << ", a new gate";
    }

    // Every stream for the others (a video, the length probe).
    plat::OggDataFile every = plat::OggDataFile::Open(path, kStream);
    ASSERT_EQ(every.Read(read.data(), read.size()), bytes.size());
    EXPECT_TRUE(read == bytes);
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, AnotherStreamsPages,
                         ::testing::Values(OtherStreamRow{"AfterTheTrack", 40000, {}},
                                           OtherStreamRow{"AfterTheHeaders", 5000, {1}},
                                           OtherStreamRow{"BetweenEveryPage", 3000, {1, 2, 3, 4, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the open reads of a track followed by pages of another stream, a packet of a byte each.
long long OpenBytes(const TempDir& dir, uint32_t pages)
{
    const std::string path = dir.Write("track" + std::to_string(pages) + ".ogg", testsupport::WithOtherStream(Track(), pages));
    const long long before = BytesRead();
    auto source = VorbisSource::OpenFile(path, kStream);
    const long long read = BytesRead() - before;
    return source && source->TotalFrames() == kFrames ? read : -1;
}

// libvorbisfile's open looks back for its stream's last page one page earlier each time, every
// look reading and parsing a chunk: over another stream's pages that costs their square; over
// zeros, their bytes.
TEST(AnotherStreamsPagesAfterTheTrack, CostTheOpenTheirBytesNotTheirSquare)
{
    TempDir dir;
    const long long few = OpenBytes(dir, 4000);
    const long long many = OpenBytes(dir, 16000);
    std::printf("The open read %lld bytes with 4000 pages after the track, %lld with 16000\n", few, many);
    ASSERT_GT(few, 0);
    ASSERT_GT(many, 0);
    EXPECT_LE(many, few * 9 / 2) << "four times the pages: four times the bytes, not sixteen";
}

enum class ePlace { kBeforeTheAudio, kBetweenAudioPages };

struct BareRow {
    const char* name;
    std::string lacing; // of each bare page
    int64_t granule;
    ePlace place;
    uint32_t over; // pages past the bound
};

void PrintTo(const BareRow& row, std::ostream* os)
{
    *os << row.name;
}

class BarePages : public ::testing::TestWithParam<BareRow> {};

// A run of pages on the track's own stream on which no packet with bytes ends: as many as the
// bound plays the track whole, from the start and again after a seek, without a word; one more
// ends the data there, the play stops short and one line names the file and why.
TEST_P(BarePages, PlayUpToTheBoundAndEndTheDataPastIt)
{
    const BareRow& row = GetParam();
    const std::string track = Track();
    const size_t headers = testsupport::HeaderPages(track);
    ASSERT_GE(testsupport::Pages(track).size(), headers + 2) << "two pages of audio";
    const size_t before = row.place == ePlace::kBeforeTheAudio ? headers : headers + 1;
    const std::string bytes =
        testsupport::WithBarePages(track, before, OggStreamRule::kMaxBarePages + row.over, row.lacing, row.granule);
    TempDir dir;
    const std::string path = dir.Write("track.ogg", bytes);
    DataFileLines lines;

    auto source = VorbisSource::OpenFile(path, kStream);
    const size_t played = source ? PlayToEnd(*source).size() / 2 : 0;
    const bool again = source && source->SeekFrame(0) && PlayToEnd(*source).size() / 2 == played;
    const std::vector<std::string> said = lines.Take();
    if (row.over == 0) {
        EXPECT_EQ(played, static_cast<size_t>(kFrames));
        EXPECT_TRUE(again);
        EXPECT_EQ(said, std::vector<std::string>{});
        return;
    }
    EXPECT_LT(played, static_cast<size_t>(kFrames));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("where a stream runs more than 1024 pages that end no packet: " + path), std::string::npos)
        << said[0];
}

const std::string kEmptyPackets(255, '\0');

INSTANTIATE_TEST_SUITE_P(
    Rows, BarePages,
    ::testing::Values(BareRow{"EmptyPagesBeforeTheAudio", "", -1, ePlace::kBeforeTheAudio, 0},
                      BareRow{"EmptyPagesBeforeTheAudioOneOver", "", -1, ePlace::kBeforeTheAudio, 1},
                      BareRow{"EmptyPacketsBeforeTheAudio", kEmptyPackets, 0, ePlace::kBeforeTheAudio, 0},
                      BareRow{"EmptyPacketsBeforeTheAudioOneOver", kEmptyPackets, 0, ePlace::kBeforeTheAudio, 1},
                      BareRow{"EmptyPacketsNoGranuleBeforeTheAudio", kEmptyPackets, -1, ePlace::kBeforeTheAudio, 0},
                      BareRow{"EmptyPacketsNoGranuleBeforeTheAudioOneOver", kEmptyPackets, -1, ePlace::kBeforeTheAudio, 1},
                      BareRow{"EmptyPacketsBetweenAudioPages", kEmptyPackets, -1, ePlace::kBetweenAudioPages, 0},
                      BareRow{"EmptyPacketsBetweenAudioPagesOneOver", kEmptyPackets, -1, ePlace::kBetweenAudioPages, 1},
                      BareRow{"EmptyPagesBetweenAudioPagesOneOver", "", -1, ePlace::kBetweenAudioPages, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A chain of two hundred links, each a track of its own, plays whole: its links are found and
// read through the gate for Vorbis as before.
TEST(ChainedTracks, PlayWholeThroughTheGateForVorbis)
{
    testsupport::VorbisSpec spec;
    spec.frames = 4410;
    const std::string track = testsupport::MakeVorbis(spec);
    TempDir dir;
    const std::string path = dir / "chain.ogg";
    ASSERT_GT(testsupport::WriteChain(path, track, 200), 0);
    DataFileLines lines;
    auto source = VorbisSource::OpenFile(path, kStream);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->TotalFrames(), 200 * spec.frames);
    EXPECT_EQ(PlayToEnd(*source).size(), static_cast<size_t>(2 * 200 * spec.frames));
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

} // namespace
