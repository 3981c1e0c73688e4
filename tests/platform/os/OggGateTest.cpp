// The gate over a stream's Ogg data: reads go as far as whole pages on the data's streams go,
// however many there are and however many links are chained; nothing past a page that fails is
// read again; the end is found from a bounded look back where the last page says it, else from
// the pages themselves.
#include "platform/os/OggGate.h"

#include "support/DataFileLines.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using plat::OggGate;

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
    // More than the walk that came before ever took, then nothing else.
    Reads reads{Stream(5, (1 << 16) + 5000)};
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

} // namespace
