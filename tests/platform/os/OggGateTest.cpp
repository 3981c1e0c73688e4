// The gate over a stream's Ogg data: reads go as far as whole pages on the data's streams go,
// however many pages there are, up to a few hundred links of a few streams each; nothing past a
// page that fails is read again, and it is said once a file; the end is found from a bounded
// look back where the last page says it, else from the pages themselves; a seek reads the pages
// it lands on, not all before them; a quit stops a long check.
#include "platform/os/OggGate.h"

#include "support/DataFileLines.h"
#include "support/OggPages.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using plat::OggGate;
using plat::OggStreamRule;

constexpr unsigned char kFirst = 0x02;
constexpr unsigned char kLast = 0x04;

// A whole page of the stream, its body bodyBytes long, its checksum right.
std::string Page(uint32_t serial, uint32_t sequence, unsigned char flags = 0, size_t bodyBytes = 0)
{
    std::string header(27, '\0');
    header.replace(0, 4, "OggS");
    header[5] = static_cast<char>(flags);
    for (int i = 0; i < 4; ++i) {
        header[14 + i] = static_cast<char>(serial >> (8 * i));
        header[18 + i] = static_cast<char>(sequence >> (8 * i));
    }
    std::string lacing;
    for (size_t left = bodyBytes; lacing.size() < 255; left -= std::min<size_t>(left, 255)) {
        lacing += static_cast<char>(std::min<size_t>(left, 255));
        if (left < 255)
            break;
    }
    if (bodyBytes == 0)
        lacing.clear();
    header[26] = static_cast<char>(lacing.size());
    std::string page = header + lacing + std::string(bodyBytes, static_cast<char>(sequence));
    auto* bytes = reinterpret_cast<unsigned char*>(page.data());
    const size_t headerBytes = 27 + lacing.size();
    ogg_page og{bytes, static_cast<long>(headerBytes), bytes + headerBytes, static_cast<long>(bodyBytes)};
    ogg_page_checksum_set(&og);
    return page;
}

std::string Broken(std::string page)
{
    page[22] ^= 1;
    return page;
}

// One stream of pages first to last, the last flagged so.
std::string Stream(uint32_t serial, uint32_t pages, size_t bodyBytes = 0)
{
    std::string data;
    for (uint32_t i = 0; i < pages; ++i)
        data += Page(serial, i, (i == 0 ? kFirst : 0) | (i + 1 == pages ? kLast : 0), bodyBytes);
    return data;
}

// The data with every read of it counted.
struct Reads {
    std::string data;
    int calls = 0;
    int64_t bytes = 0;
    int64_t furthest = 0; // the end of the furthest read

    OggGate::ReadAt At()
    {
        return [this](int64_t offset, void* buffer, size_t wanted) -> long {
            ++calls;
            if (offset < 0 || offset >= static_cast<int64_t>(data.size()))
                return 0;
            const size_t n = std::min(wanted, data.size() - static_cast<size_t>(offset));
            std::memcpy(buffer, data.data() + offset, n);
            bytes += static_cast<int64_t>(n);
            furthest = std::max(furthest, offset + static_cast<int64_t>(n));
            return static_cast<long>(n);
        };
    }
};

// What a reader from the start gets: the bytes up to where the reads stop.
int64_t ReadThrough(OggGate& gate, Reads& reads, int64_t from = 0)
{
    OggGate::Chunk chunk;
    int64_t pos = from;
    while (chunk.Holds(pos) || gate.Fill(reads.At(), pos, chunk))
        pos = chunk.served;
    return pos;
}

TEST(OggGate, ReadsEveryPageOfAValidStreamHoweverManyThereAre)
{
    // More than the walk that came before ever took, then nothing else; a packet of a byte each.
    Reads reads{Stream(5, (1 << 16) + 5000, 1)};
    const int64_t size = static_cast<int64_t>(reads.data.size());
    DataFileLines lines;
    OggGate gate("pages", size);
    OggGate::Chunk chunk;
    EXPECT_EQ(gate.End(reads.At(), chunk), size);
    EXPECT_LE(reads.bytes, OggGate::kChunkBytes + OggGate::kFirstLook) << "the first chunk and a look back";
    EXPECT_EQ(ReadThrough(gate, reads), size);
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

TEST(OggGate, ChainedLinksAreOneStreamsDataAfterAnother)
{
    // The second link's last page is its own: only the pages from the start tell it follows.
    Reads reads{Stream(5, 40, 3000) + Stream(6, 40, 3000)};
    const int64_t size = static_cast<int64_t>(reads.data.size());
    DataFileLines lines;
    OggGate gate("chain", size);
    OggGate::Chunk chunk;
    EXPECT_EQ(gate.End(reads.At(), chunk), size);
    EXPECT_EQ(ReadThrough(gate, reads), size);
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

struct StopRow {
    const char* name;
    std::string after; // what follows a valid stream's first three pages
};

class OggGateStops : public ::testing::TestWithParam<StopRow> {};

// Past a page that fails, nothing is read: not by the reader that met it, not by a later one,
// not to find the end, not to seek ahead; one line names the file once.
TEST_P(OggGateStops, AtThePageThatFailsAndReadsNothingPastIt)
{
    const std::string head = Page(5, 0, kFirst, 30) + Page(5, 1, 0, 3000) + Page(5, 2, 0, 3000);
    // A long run after, ending in the stream's own last page: what a look back alone would take.
    std::string run = GetParam().after;
    while (run.size() < 16u << 20)
        run += Broken(Page(5, static_cast<uint32_t>(100 + run.size() / 66000), 0, 65000));
    Reads reads{head + run + Page(5, 90000, kLast, 100)};
    const int64_t size = static_cast<int64_t>(reads.data.size());
    const int64_t stop = static_cast<int64_t>(head.size());
    DataFileLines lines;
    OggGate gate("the track", size);

    EXPECT_EQ(ReadThrough(gate, reads), stop);
    EXPECT_LE(reads.furthest, stop + static_cast<int64_t>(OggGate::kChunkBytes)) << "one chunk read past the stop";
    const int64_t furthest = reads.furthest;
    OggGate::Chunk chunk;
    EXPECT_EQ(gate.End(reads.At(), chunk), stop);
    EXPECT_EQ(ReadThrough(gate, reads), stop) << "read again, as the next play does";
    EXPECT_EQ(ReadThrough(gate, reads, size / 2), size / 2) << "a seek past the stop reads nothing";
    EXPECT_EQ(reads.furthest, furthest) << "nothing read past the stop after it was met";
    const std::vector<std::string> said = lines.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Ogg data read up to byte " + std::to_string(stop) + " of " + std::to_string(size)),
              std::string::npos) << said[0];
    EXPECT_NE(said[0].find("the track"), std::string::npos) << said[0];
}

INSTANTIATE_TEST_SUITE_P(Rows, OggGateStops,
    ::testing::Values(StopRow{"BrokenPagesOnItsOwnStream", ""},
                      StopRow{"AnotherStreamsPage", Page(6, 3, 0, 3000)},
                      StopRow{"ItsOwnPageAgain", Page(5, 2, 0, 3000)},
                      StopRow{"ANewLinkBeforeItsStreamsEnded", Stream(6, 3, 3000)},
                      StopRow{"Zeros", std::string(100000, '\0')},
                      StopRow{"APageCutShort", Page(5, 3, 0, 3000).substr(0, 1000) + std::string(100000, '\0')}),
    [](const auto& info) { return std::string(info.param.name); });

// The end is found at the first ask from a look back at the file's end when the last page there
// is one of the data's own: a long valid stream is not read to find it.
TEST(OggGate, FindsTheEndOfALongStreamFromItsLastPage)
{
    Reads reads{Stream(5, 2000, 4000)};
    const int64_t size = static_cast<int64_t>(reads.data.size());
    OggGate gate("long", size);
    OggGate::Chunk chunk;
    EXPECT_EQ(gate.End(reads.At(), chunk), size);
    EXPECT_EQ(reads.calls, 2) << "the first chunk, then the look back";
    // The bytes the look back read may be served ahead of the frontier, as a decoder looking
    // for the last granule asks for them, and from the chunk that read them: not read again.
    const int before = reads.calls;
    EXPECT_TRUE(gate.Fill(reads.At(), size - 1000, chunk));
    EXPECT_EQ(chunk.served, size);
    EXPECT_EQ(reads.calls, before);
}

// A chain of links, each a stream of its own serial; the last link's serial is none of the
// first's, so only the pages from the start tell where the data ends.
std::string Chain(size_t links, uint32_t pagesPerLink = 3, size_t bodyBytes = 100)
{
    std::string data;
    for (size_t i = 0; i < links; ++i)
        data += Stream(static_cast<uint32_t>(1000 + i), pagesPerLink, bodyBytes);
    return data;
}

// The first page of a stream, then pages that each begin another stream, then the first
// stream's other pages.
std::string Group(size_t streams, uint32_t pages = 4)
{
    std::string data = Page(5, 0, kFirst, 30);
    for (size_t i = 1; i < streams; ++i)
        data += Page(static_cast<uint32_t>(100 + i), 0, kFirst, 10);
    for (uint32_t i = 1; i < pages; ++i)
        data += Page(5, i, i + 1 == pages ? kLast : 0, 3000);
    return data;
}

struct BoundRow {
    const char* name;
    std::string data;
    int64_t end;         // where the data ends; -1: the whole file
    const char* why;     // in the line; nullptr: no line
    OggGate::eStreams streams = OggGate::eStreams::kEvery;
};

void PrintTo(const BoundRow& row, std::ostream* os)
{
    *os << row.name;
}

class OggGateBounds : public ::testing::TestWithParam<BoundRow> {};

// However many links or streams a file holds, the data holds a bounded number: a chain of as
// many links, or a group of as many streams, as the rule takes is read whole; one more ends the
// data at the page that begins it, read no further than a chunk past it, said in one line.
TEST_P(OggGateBounds, EndTheDataAtTheFirstPageOverTheBound)
{
    const BoundRow& row = GetParam();
    Reads reads{row.data};
    const int64_t size = static_cast<int64_t>(reads.data.size());
    const int64_t end = row.end < 0 ? size : row.end;
    DataFileLines lines;
    OggGate gate("the track", size, row.streams);
    OggGate::Chunk chunk;
    EXPECT_EQ(gate.End(reads.At(), chunk), end);
    EXPECT_EQ(ReadThrough(gate, reads), end);
    EXPECT_LE(reads.furthest, end + static_cast<int64_t>(OggGate::kChunkBytes));
    const std::vector<std::string> said = lines.Take();
    if (!row.why) {
        EXPECT_EQ(said, std::vector<std::string>{});
        return;
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Ogg data read up to byte " + std::to_string(end) + " of " + std::to_string(size) + ", " + row.why),
              std::string::npos) << said[0];
}

// A stream's first page, audioBefore pages of audio, count pages that end no packet with bytes,
// then two more of audio; then a link of another stream, so that only the pages from the start
// tell where the data ends.
std::string BarePages(uint32_t count, uint32_t audioBefore = 0, const std::string& lacing = std::string(255, '\0'))
{
    std::string data = Page(5, 0, kFirst, 30);
    uint32_t sequence = 1;
    for (uint32_t i = 0; i < audioBefore; ++i)
        data += Page(5, sequence++, 0, 3000);
    for (uint32_t i = 0; i < count; ++i)
        data += testsupport::MakePage(5, sequence++, 0, lacing);
    data += Page(5, sequence++, 0, 3000);
    return data + Page(5, sequence, kLast, 3000) + Stream(9, 2, 10);
}

constexpr uint32_t kBare = OggStreamRule::kMaxBarePages;
const int64_t kBarePage = static_cast<int64_t>(testsupport::MakePage(5, 0, 0, std::string(255, '\0')).size());

// A link whose first stream is Vorbis (its first packet says so) and a second stream, their
// pages taking turns count times: count runs of the second's pages between the first's.
std::string Crossed(uint32_t count)
{
    std::string data = testsupport::MakePage(5, 0, kFirst, std::string(1, '\x1e'), 0, 'v');
    data.replace(27 + 1, 7, "\x01vorbis");
    testsupport::FixCrc(data, {0, 28, 30});
    for (uint32_t i = 0; i < count; ++i) {
        data += Page(6, i, i == 0 ? kFirst : 0, 10);
        data += Page(5, i + 1, 0, 30);
    }
    return data + Page(6, count, kLast, 10) + Page(5, count + 1, kLast, 30);
}

const std::string kOverTheLinks = Chain(OggStreamRule::kMaxLinks + 1);
const std::string kOverTheStreams = Group(OggStreamRule::kMaxStreams + 1);

INSTANTIATE_TEST_SUITE_P(
    Rows, OggGateBounds,
    ::testing::Values(
        BoundRow{"TwoHundredLinks", Chain(200, 40, 3000), -1, nullptr},
        BoundRow{"AsManyLinksAsTheBound", Chain(OggStreamRule::kMaxLinks), -1, nullptr},
        BoundRow{"OneLinkOverTheBound", kOverTheLinks,
                 static_cast<int64_t>(kOverTheLinks.size() - Stream(1, 3, 100).size()), "where more than 256 links are chained"},
        // Tiny links by the hundred thousand: read no further than the bound's.
        BoundRow{"ManyTinyLinks", Chain(300000, 2, 0), static_cast<int64_t>(Stream(1, 2).size() * OggStreamRule::kMaxLinks),
                 "where more than 256 links are chained"},
        // Streams that begin and end on one page, one after another, are one link's streams.
        BoundRow{"ManyOnePageLinks", Chain(100000, 1, 0), static_cast<int64_t>(Stream(1, 1).size() * OggStreamRule::kMaxStreams),
                 "where a link begins more than 16 streams"},
        BoundRow{"AsManyStreamsAsTheBound", Group(OggStreamRule::kMaxStreams), -1, nullptr},
        BoundRow{"OneStreamOverTheBound", kOverTheStreams,
                 static_cast<int64_t>(Page(5, 0, kFirst, 30).size() + (OggStreamRule::kMaxStreams - 1) * Page(100, 0, kFirst, 10).size()),
                 "where a link begins more than 16 streams"},
        // A hundred thousand pages beginning streams after the first: ends at the seventeenth,
        // at once.
        BoundRow{"AHundredThousandStreams", Group(100000, 2),
                 static_cast<int64_t>(Page(5, 0, kFirst, 30).size() + (OggStreamRule::kMaxStreams - 1) * Page(100, 0, kFirst, 10).size()),
                 "where a link begins more than 16 streams"},
        // Pages that end no packet, before the first audio or between two pages of it: for
        // every stream a gate hands on, a video's too.
        BoundRow{"AsManyBarePagesAsTheBound", BarePages(kBare), -1, nullptr},
        BoundRow{"OneBarePageOverTheBound", BarePages(kBare + 1),
                 static_cast<int64_t>(Page(5, 0, kFirst, 30).size()) + kBare * kBarePage,
                 "where a stream runs more than 1024 pages that end no packet"},
        BoundRow{"AsManyBarePagesBetweenAudioAsTheBound", BarePages(kBare, 3), -1, nullptr},
        BoundRow{"OneBarePageBetweenAudioOverTheBound", BarePages(kBare + 1, 3),
                 static_cast<int64_t>(Page(5, 0, kFirst, 30).size() + 3 * Page(5, 1, 0, 3000).size()) + kBare * kBarePage,
                 "where a stream runs more than 1024 pages that end no packet"},
        // Empty pages, the bound's of them well within a chunk: read no further than a chunk.
        BoundRow{"TwentyThousandEmptyPages", BarePages(20000, 0, ""),
                 static_cast<int64_t>(Page(5, 0, kFirst, 30).size() + kBare * Page(5, 1).size()),
                 "where a stream runs more than 1024 pages that end no packet"},
        // Runs of another stream's pages a gate for Vorbis alone keeps: the last run ends with
        // the other stream's last page.
        BoundRow{"AsManyOtherRunsAsTheBound", Crossed(OggGate::kMaxOtherRuns - 1), -1, nullptr, OggGate::eStreams::kVorbis},
        BoundRow{"OneOtherRunOverTheBound", Crossed(OggGate::kMaxOtherRuns),
                 static_cast<int64_t>(Crossed(OggGate::kMaxOtherRuns).size() - Page(6, 0, kLast, 10).size() - Page(5, 0, kLast, 30).size()),
                 "where more than 1024 runs of other streams' pages lie between its own", OggGate::eStreams::kVorbis},
        BoundRow{"ManyOtherRunsForEveryStream", Crossed(20000), -1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A file opened again (a look at its kind, then its stream) is said once.
TEST(OggGate, SaysAFileEndsEarlyOnce)
{
    const std::string cut = Stream(5, 10, 3000);
    Reads reads{cut.substr(0, cut.size() - 1000)};
    const int64_t size = static_cast<int64_t>(reads.data.size());
    DataFileLines lines;
    for (int open = 0; open < 3; ++open) {
        OggGate gate("the theme", size);
        EXPECT_LT(ReadThrough(gate, reads), size);
    }
    OggGate other("another theme", size);
    EXPECT_LT(ReadThrough(other, reads), size);
    const std::vector<std::string> said = lines.Take();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("where its last page is cut short: the theme"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("another theme"), std::string::npos) << said[1];
}

// A long walk over valid pages (the last page another stream's, so the look back tells
// nothing) asks as it goes whether the game is to quit, and stops there when it is.
TEST(OggGate, StopsALongCheckWhenTheGameIsToQuit)
{
    Reads reads{Stream(5, 400, 60000) + Stream(6, 2, 100)};
    static int asks = 0;
    asks = 0;
    OggGate::SetQuitAsked([] { return ++asks > 3; });
    OggGate gate("long", static_cast<int64_t>(reads.data.size()));
    OggGate::Chunk chunk;
    const int64_t end = gate.End(reads.At(), chunk);
    OggGate::SetQuitAsked(nullptr);
    EXPECT_LE(end, 4 * static_cast<int64_t>(OggGate::kChunkBytes));
    EXPECT_LE(reads.bytes, 5 * static_cast<int64_t>(OggGate::kChunkBytes)) << "a chunk a question, and the look back";
    EXPECT_LE(asks, 5);
}

// A seek far ahead in a long valid stream reads where it lands: the pages there are served,
// checked, the bytes before the first one as zeros, and a play reads on from there; not every
// page before it.
TEST(OggGate, ASeekAheadReadsWhereItLands)
{
    Reads reads{Stream(5, 2000, 4000)};
    const int64_t size = static_cast<int64_t>(reads.data.size());
    DataFileLines lines;
    OggGate gate("long", size);
    OggGate::Chunk chunk;
    ASSERT_EQ(gate.End(reads.At(), chunk), size);
    const int64_t opened = reads.bytes;

    const int64_t target = size * 4 / 5 + 1234;
    ASSERT_TRUE(gate.Fill(reads.At(), target, chunk));
    EXPECT_LE(reads.bytes - opened, static_cast<int64_t>(OggGate::kAheadBytes + OggGate::kChunkBytes));
    EXPECT_EQ(chunk.from, target);
    EXPECT_GT(chunk.blankTo, target);
    EXPECT_EQ(reads.data.compare(static_cast<size_t>(chunk.blankTo), 4, "OggS"), 0) << "the first page begins there";
    EXPECT_GE(chunk.served, chunk.blankTo + 4000);

    EXPECT_EQ(ReadThrough(gate, reads, target), size) << "read on to the end";
    EXPECT_LE(reads.bytes - opened, size - target + static_cast<int64_t>(OggGate::kAheadBytes + OggGate::kChunkBytes));
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

struct AheadRow {
    const char* name;
    std::string between; // what lies between a long valid run and its last pages
    bool walks;          // the frontier checks up to the seek
};

void PrintTo(const AheadRow& row, std::ostream* os)
{
    *os << row.name;
}

class OggGateAhead : public ::testing::TestWithParam<AheadRow> {};

// A seek ahead of the frontier that meets broken data: a page that fails right after one it
// checked ends the data there, nothing past it read again; where it finds nothing it can vouch
// for, the frontier checks up to it and the data ends at the first page that fails. Either way
// the seek reads nothing the data holds past that page, and the line says where.
TEST_P(OggGateAhead, EndsTheDataAtThePageThatFails)
{
    const AheadRow& row = GetParam();
    std::string head;
    for (uint32_t i = 0; i < 300; ++i)
        head += Page(5, i, i == 0 ? kFirst : 0, 4000);
    std::string tail;
    for (uint32_t i = 0; i < 300; ++i)
        tail += Page(5, 10000 + i, i + 1 == 300 ? kLast : 0, 4000);
    Reads reads{head + row.between + tail};
    const int64_t size = static_cast<int64_t>(reads.data.size());
    const int64_t stop = static_cast<int64_t>(head.size());
    DataFileLines lines;
    OggGate gate("the track", size);
    OggGate::Chunk chunk;
    ASSERT_EQ(gate.End(reads.At(), chunk), size) << "the look back takes the last page";
    const int64_t opened = reads.bytes;
    reads.furthest = 0; // the look back's

    // Lands a few pages before the broken part, and reads on.
    const int64_t seek = stop - 3 * 4040;
    EXPECT_EQ(ReadThrough(gate, reads, seek), stop);
    if (row.walks)
        EXPECT_GE(reads.bytes - opened, stop - 2 * static_cast<int64_t>(OggGate::kChunkBytes)) << "checked from the start";
    else
        EXPECT_LE(reads.bytes - opened, 3 * static_cast<int64_t>(OggGate::kChunkBytes)) << "checked from where it landed";
    const int64_t furthest = reads.furthest;
    EXPECT_LE(furthest, stop + static_cast<int64_t>(OggGate::kChunkBytes));
    EXPECT_EQ(gate.End(reads.At(), chunk), stop);
    EXPECT_EQ(ReadThrough(gate, reads), stop);
    EXPECT_EQ(ReadThrough(gate, reads, stop + 100000), stop + 100000) << "nothing past the stop";
    EXPECT_EQ(reads.furthest, furthest);
    const std::vector<std::string> said = lines.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Ogg data read up to byte " + std::to_string(stop)), std::string::npos) << said[0];
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OggGateAhead,
    ::testing::Values(AheadRow{"BrokenPages", Broken(Page(5, 300, 0, 4000)) + Broken(Page(5, 301, 0, 4000)), false},
                      AheadRow{"Zeros", std::string(200000, '\0'), false},
                      // Another stream's pages: only the frontier can tell they are not a link.
                      AheadRow{"AnotherStreamsPages", Page(6, 1, 0, 4000) + Page(6, 2, 0, 4000), true},
                      AheadRow{"ANewLinkBeforeItsStreamsEnded", Stream(6, 3, 4000), true},
                      // Numbered before pages the frontier took already.
                      AheadRow{"ItsOwnEarlierPages", Page(5, 5, 0, 4000) + Page(5, 6, 0, 4000), true},
                      // Numbered on, but flagged as beginning its stream again.
                      AheadRow{"ItsOwnStreamBegunAgain", Page(5, 300, kFirst, 4000) + Page(5, 301, 0, 4000), true}),
    [](const auto& info) { return std::string(info.param.name); });

// A seek ahead of the frontier into a long run of pages that end no packet (the end found from
// the look back) is served no more of them than the bound before the frontier must count them;
// it then ends the data at the first page past the bound, said once.
TEST(OggGate, ASeekAheadIntoPagesThatEndNoPacketIsServedNoMoreThanTheBound)
{
    std::string data = Page(5, 0, kFirst, 30);
    uint32_t sequence = 1;
    for (uint32_t i = 0; i < 3 * OggStreamRule::kMaxBarePages; ++i)
        data += testsupport::MakePage(5, sequence++, 0, std::string(255, '\0'));
    data += Page(5, sequence++, 0, 3000) + Page(5, sequence, kLast, 3000);
    Reads reads{data};
    const int64_t size = static_cast<int64_t>(data.size());
    const int64_t stop = static_cast<int64_t>(Page(5, 0, kFirst, 30).size()) + OggStreamRule::kMaxBarePages * kBarePage;
    DataFileLines lines;
    OggGate gate("the track", size);
    OggGate::Chunk chunk;
    ASSERT_EQ(gate.End(reads.At(), chunk), size) << "found from the look back";
    const int64_t landed = stop / 2;
    EXPECT_LE(ReadThrough(gate, reads, landed), landed + (OggStreamRule::kMaxBarePages + 1) * kBarePage);
    EXPECT_EQ(gate.End(reads.At(), chunk), stop);
    EXPECT_EQ(ReadThrough(gate, reads, stop + 1000), stop + 1000) << "nothing past the stop";
    const std::vector<std::string> said = lines.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Ogg data read up to byte " + std::to_string(stop)), std::string::npos) << said[0];
}

struct LacingRow {
    const char* name;
    std::string lacing;
    bool continued; // the page goes on a packet from the page before
    bool bare;      // no packet with bytes ends on it
};

void PrintTo(const LacingRow& row, std::ostream* os)
{
    *os << row.name;
}

class OggStreamRuleBarePages : public ::testing::TestWithParam<LacingRow> {};

// A packet ends at a lacing value below 255 and has bytes when that value is not 0, or follows
// a 255, or is the first of a page that goes on a packet. A stream takes the bound's pages in a
// row that end none, and refuses one more; a page that ends one starts the count again.
TEST_P(OggStreamRuleBarePages, CountsThePagesThatEndNoPacketWithBytes)
{
    const LacingRow& row = GetParam();
    OggStreamRule rule;
    const std::string first = Page(5, 0, kFirst, 30);
    ASSERT_EQ(rule.Take(reinterpret_cast<const unsigned char*>(first.data()), first.size()), OggStreamRule::eVerdict::kTaken);
    uint32_t sequence = 1;
    auto take = [&] {
        const std::string page = testsupport::MakePage(5, sequence++, row.continued ? 0x01 : 0, row.lacing);
        return rule.Take(reinterpret_cast<const unsigned char*>(page.data()), page.size());
    };
    for (uint32_t i = 0; i < OggStreamRule::kMaxBarePages; ++i)
        ASSERT_EQ(take(), OggStreamRule::eVerdict::kTaken) << "page " << i;
    EXPECT_EQ(take(), row.bare ? OggStreamRule::eVerdict::kTooManyBarePages : OggStreamRule::eVerdict::kTaken);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OggStreamRuleBarePages,
    ::testing::Values(LacingRow{"NoSegments", "", false, true},
                      LacingRow{"AnEmptyPacket", std::string(1, '\0'), false, true},
                      LacingRow{"ManyEmptyPackets", std::string(255, '\0'), false, true},
                      LacingRow{"APacketGoingOn", std::string(255, '\xff'), false, true},
                      LacingRow{"APacketGoingOnFromThePageBefore", std::string(3, '\xff'), true, true},
                      LacingRow{"EmptyThenGoingOn", std::string("\0\xff", 2), false, true},
                      LacingRow{"AByte", std::string(1, '\1'), false, false},
                      LacingRow{"EmptyPacketsThenAByte", std::string(200, '\0') + '\1', false, false},
                      LacingRow{"EndingAt255Bytes", std::string("\xff\0", 2), false, false},
                      LacingRow{"EmptyThenEndingAt255Bytes", std::string("\0\xff\0", 3), false, false},
                      LacingRow{"EndingAPacketFromThePageBefore", std::string(1, '\0'), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
