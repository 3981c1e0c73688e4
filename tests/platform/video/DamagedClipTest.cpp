/*
 * Builds small Theora clips in memory, spoils them in chosen ways and checks how the video code
 * copes: clips beyond use are refused with a reason, and clips with a usable part play that part
 * and then end. The helpers at the top find pages and patch bytes in place. Edits never change a
 * clip's length, so page offsets taken before an edit still hold after it. Whether FixCrc runs
 * after an edit decides which layer meets the damage: with it the bad bytes reach the Theora code,
 * without it the page fails its checksum first.
 */
#include "VideoTestSupport.h"
#include "platform/os/OggDataFile.h"
#include "platform/video/TheoraStream.h"
#include "support/BytesRead.h"
#include "support/DataFileLines.h"
#include "support/OggPages.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <random>

using plat::TheoraOutputMode;
using plat::TheoraVideoManager;
using testsupport::TheoraClipSpec;

namespace {

using testsupport::FixCrc;
using testsupport::PageRef;
using testsupport::Pages;

// Points into the string's own buffer, so the pointer holds only until the string is resized or
// reassigned.
char* Body(std::string& bytes, const PageRef& p)
{
    return bytes.data() + p.offset + p.headerLen;
}

TheoraClipSpec Clip(int frames = 30)
{
    TheoraClipSpec s;
    s.width = 48;
    s.height = 32;
    s.frames = frames;
    s.keyframeInterval = 8;
    return s;
}

int64_t Granule(const std::string& bytes, const PageRef& p)
{
    int64_t g = 0;
    // The granule is stored low byte first at bytes 6 to 13 of the page header, so the loop starts
    // from the highest byte. Bytes 2C 01 and six zeros give 0x012C, which is 300.
    for (int i = 7; i >= 0; --i)
        g = (g << 8) | static_cast<unsigned char>(bytes[p.offset + 6 + static_cast<size_t>(i)]);
    return g;
}

// Offset just past the last header page of the clip (header pages carry granule 0).
size_t HeadersEnd(const std::string& bytes)
{
    size_t end = 0;
    for (const PageRef& p : Pages(bytes)) {
        // Stops at the first page with any other granule, -1 included, which marks a page where no
        // packet ends.
        if (Granule(bytes, p) != 0)
            break;
        end = p.offset + p.headerLen + p.bodyLen;
    }
    return end;
}

struct RefusedCase {
    const char* name;
    std::function<std::string()> bytes; // nullptr: no file at all
};

// Lets gtest name the case in its messages.
std::ostream& operator<<(std::ostream& os, const RefusedCase& c)
{
    return os << c.name;
}

// The checksum is renewed after the patch, so a refusal comes from the patched values and not from
// a broken page. The page is located before the patch runs, so the patch may overwrite bytes but
// must not insert or remove them.
std::string Patched(const std::function<void(std::string& clip, const PageRef& idPage)>& patch)
{
    std::string clip = testsupport::MakeTheoraClip(Clip());
    const PageRef id = Pages(clip).front();
    patch(clip, id);
    FixCrc(clip, id);
    return clip;
}

void PutBE(char* p, uint32_t v, int bytes)
{
    // The highest byte goes first: 0x400 in two bytes shifts by 8, then by 0, and writes 04 00.
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<char>(v >> (8 * (bytes - 1 - i)));
}

std::vector<RefusedCase> RefusedCases()
{
    return {
        {"missing", nullptr},
        {"empty", [] { return std::string(); }},
        {"text", [] { return std::string("this is not a video\n"); }},
        {"noise",
            [] {
                // The fixed seed gives the same noise on every run, so a failure can be repeated.
                std::mt19937 rng(11);
                std::string s(20000, '\0');
                for (char& c : s)
                    c = static_cast<char>(rng());
                return s;
            }},
        {"soundOnly", [] { return testsupport::MakeVorbis({}); }},
        {"cutInFirstPage", [] { return testsupport::MakeTheoraClip(Clip()).substr(0, 40); }},
        {"cutInHeaders",
            [] {
                const std::string c = testsupport::MakeTheoraClip(Clip());
                // Takes 30 bytes off the end of the last header page, leaving that page
                // incomplete.
                return c.substr(0, HeadersEnd(c) - 30);
            }},
        {"headersOnly",
            [] {
                const std::string c = testsupport::MakeTheoraClip(Clip());
                // The headers are whole here, but no page with a frame follows them.
                return c.substr(0, HeadersEnd(c));
            }},
        {"notTheoraMagic", [] { return Patched([](std::string& c, const PageRef& id) { Body(c, id)[1] = 'x'; }); }},
        {"hugeFrames",
            [] {
                return Patched([](std::string& c, const PageRef& id) {
                    char* b = Body(c, id);
                    // The coded frame size counts blocks of 16 pixels, so 0x400 is 1024 * 16 =
                    // 16384. The picture size that follows is in pixels.
                    PutBE(b + 10, 0x400, 2); // 16384 x 16384 pixels
                    PutBE(b + 12, 0x400, 2);
                    PutBE(b + 14, 16384, 3);
                    PutBE(b + 17, 16384, 3);
                    // The picture is as large as the coded frame, so it lies inside only with both
                    // offsets at zero. That leaves the size as the reason to refuse.
                    b[20] = 0;
                    b[21] = 0;
                });
            }},
        {"zeroFrameRate",
            [] { return Patched([](std::string& c, const PageRef& id) { PutBE(Body(c, id) + 22, 0, 4); }); }},
        {"headerPageCrcBroken",
            [] {
                std::string c = testsupport::MakeTheoraClip(Clip());
                // XOR with a value other than zero is sure to change the byte. The checksum is
                // left as it was, so the second page no longer matches it.
                c[Pages(c)[1].offset + Pages(c)[1].headerLen + 3] ^= 0x55;
                return c;
            }},
    };
}

class RefusedClip : public ::testing::TestWithParam<RefusedCase> {};

// Each case is tried in both output modes with a new manager, which must return no clip, give an
// error and hold no clip afterwards.
TEST_P(RefusedClip, IsRefusedWithAReason)
{
    TempDir dir;
    // A case without a function writes nothing, so its path names a file that does not exist.
    const std::string path
        = GetParam().bytes ? dir.Write("bad.ogv", GetParam().bytes()) : dir / "missing.ogv";
    std::vector<std::string> log;
    TheoraVideoManager::SetLogFunction([&](std::string_view line) { log.emplace_back(line); });
    for (auto mode : {TheoraOutputMode::BGRX, TheoraOutputMode::BGRA}) {
        TheoraVideoManager manager(1, plat::TheoraDecodeMode::Synchronous);
        EXPECT_EQ(manager.CreateVideoClip(path, mode), nullptr);
        EXPECT_FALSE(manager.GetLastError().empty());
        EXPECT_EQ(manager.GetNumClips(), 0);
    }
    // The log function captures the local vector by reference, so it is removed before the first
    // ASSERT after the loop, which could leave the test early.
    TheoraVideoManager::SetLogFunction(nullptr);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "Creating video from data source: " + path);
    // rfind from position 0 matches only at the start, so the line must begin with this prefix
    // while the reason after it may be anything.
    EXPECT_EQ(log[1].rfind("Video clip not opened: " + path + ": ", 0), 0u) << log[1];
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedClip, ::testing::ValuesIn(RefusedCases()),
    [](const auto& info) { return std::string(info.param.name); });

constexpr int64_t kMiB = int64_t(1) << 20;
// How far the stream looks for its headers before it gives the file up.
constexpr int64_t kHeaderBudget = 16 * kMiB;

// The clip's first page, a chain of broken pages of its stream chainBytes long, then the rest.
int64_t WriteClipWithBrokenChain(const std::string& path, const std::string& clip, int64_t chainBytes)
{
    return testsupport::WriteWithBrokenChain(path, clip, 1, chainBytes);
}

// One way into the header search. The refusal text is returned as a string, so a clip that opens
// by mistake shows up as an empty string in the comparison.
struct ChainOpener {
    const char* name;
    std::function<std::string(const std::string& path)> refusal; // empty when the clip opens
};

std::ostream& operator<<(std::ostream& os, const ChainOpener& o)
{
    return os << o.name;
}

class HeadersPastBrokenPages : public ::testing::TestWithParam<ChainOpener> {};

// Pages that chain on but fail their checksums, far more of them than the header budget, lie
// between the identification header and the others: the file is refused once the budget is
// spent, not after scanning the whole chain.
TEST_P(HeadersPastBrokenPages, AreLookedForNoFurtherThanTheBudget)
{
    TempDir dir;
    const std::string path = dir / "chained.ogv";
    // The chain is 8 * 16 = 128 MiB, so a scan of all of it stands out clearly from one that stops
    // at the budget.
    const int64_t size = WriteClipWithBrokenChain(path, testsupport::MakeTheoraClip(Clip()), 8 * kHeaderBudget);
    ASSERT_GT(size, 8 * kHeaderBudget);
    // The data ends at the chain's first page, whose checksum fails.
    plat::OggDataFile file = plat::OggDataFile::Open(path, plat::datakind::kStream);
    // The clip is built again here to find its second page, which relies on the same spec giving
    // the same bytes.
    ASSERT_EQ(file.End(), static_cast<int64_t>(testsupport::Pages(testsupport::MakeTheoraClip(Clip()))[1].offset));

    // Counted from here, so that the reads of the Open above are left out.
    const long long before = BytesRead();
    EXPECT_EQ(GetParam().refusal(path), "the headers are cut short");
    const long long read = BytesRead() - before;
    // The limit is 16 + 4 = 20 MiB, the spare 4 covering reads beyond the search itself.
    EXPECT_LT(read, kHeaderBudget + 4 * kMiB) << "read " << read << " of " << size << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Openers, HeadersPastBrokenPages,
    ::testing::Values(ChainOpener{"Stream",
                          [](const std::string& path) {
                              std::string error;
                              return plat::TheoraStream::Open(path, error) ? std::string() : error;
                          }},
        ChainOpener{"Manager",
            [](const std::string& path) {
                TheoraVideoManager manager(1, plat::TheoraDecodeMode::Synchronous);
                return manager.CreateVideoClip(path, TheoraOutputMode::BGRX) ? std::string() : manager.GetLastError();
            }}),
    [](const auto& info) { return std::string(info.param.name); });

// Plays the clip to its end (with a seek on the way) and returns the numbers handed out.
std::vector<int> PlayThrough(videotest::SyncVideo& v, int seekAt, int seekTo)
{
    std::vector<int> numbers;
    // The cap of 200 steps turns a clip that never ends into a failed check instead of a hang. The
    // step that seeks does not also call Step, and a clip done before seekAt is never sought.
    for (int step = 0; step < 200 && !v.clip->IsDone(); ++step) {
        const int n = v.Take();
        if (n >= 0)
            numbers.push_back(n);
        if (step == seekAt)
            v.clip->SeekToFrame(seekTo);
        else
            v.Step();
    }
    return numbers;
}

// The parameter says whether page checksums are repaired after the damage.
class DamagedData : public ::testing::TestWithParam<bool> {};

// Damaged frame data with page checksums repaired (so the decoder itself sees the garbage) plays
// on to the end without harm; left broken, the data ends at the first page whose checksum fails,
// and the clip plays up to there and ends, saying so once.
TEST_P(DamagedData, PlaysOnToTheEnd)
{
    const bool repairChecksums = GetParam();
    TheoraClipSpec spec = Clip(40);
    spec.width = 96;
    spec.height = 64;
    spec.pixel = [](int f, int x, int y) {
        return testsupport::Rgb{(x * 5 + f * 3) & 255, (y * 7 + f) & 255, (x * y + f * 11) & 255};
    };
    std::string clip = testsupport::MakeTheoraClip(spec);
    std::mt19937 rng(5);
    const size_t dataStart = HeadersEnd(clip);
    // Advances only when checksums stay broken. Pages 0, 2 and 3 are spared and 1 and 4 are hit,
    // so the first data page stays whole and gives the clip something to play.
    int page = 0;
    for (const PageRef& p : Pages(clip)) {
        // Header pages stay intact so that the clip opens, and an empty body would make the modulo
        // below divide by zero.
        if (p.offset < dataStart || p.bodyLen == 0)
            continue;
        // Broken checksums drop the page: spare some, or nothing would be left to play.
        if (!repairChecksums && page++ % 3 != 1)
            continue;
        char* body = Body(clip, p);
        // About one write for every 12 bytes, and at least one on a short page: a body of 1200
        // bytes gets 101.
        for (size_t i = 0; i < p.bodyLen / 12 + 1; ++i)
            body[rng() % p.bodyLen] = static_cast<char>(rng());
        // Must follow the writes, as the checksum covers the body.
        if (repairChecksums)
            FixCrc(clip, p);
    }
    DataFileLines lines;
    videotest::SyncVideo v(clip, 25.0);
    ASSERT_NE(v.clip, nullptr) << v.manager.GetLastError();
    const std::vector<int> numbers = PlayThrough(v, 15, 3);
    EXPECT_TRUE(v.clip->IsDone());
    if (repairChecksums)
        EXPECT_GT(numbers.size(), 10u);
    else
        EXPECT_FALSE(numbers.empty());
    EXPECT_EQ(lines.Take().size(), repairChecksums ? 0u : 1u);
    // Numbers may skip but must rise: 5, 7 passes and 7, 7 fails. The one drop let through is to
    // frame 3, the seek target.
    for (size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] == 3 && numbers[i - 1] > 3)
            continue; // the seek
        else
            EXPECT_GT(numbers[i], numbers[i - 1]);
}

INSTANTIATE_TEST_SUITE_P(Checksums, DamagedData, ::testing::Values(true, false),
    [](const auto& info) { return info.param ? std::string("repaired") : std::string("broken"); });

// The count must be that of the frames left after the cut, and each of them must come out in order
// with its own picture.
TEST(TruncatedClip, PlaysTheFramesItHasThenEnds)
{
    TheoraClipSpec spec = Clip(40);
    // The left half carries a colour made from the frame number, so the test can tell the picture
    // from its label; the right half varies by pixel and frame.
    spec.pixel = [](int f, int x, int y) {
        return x < 24 ? testsupport::FrameColour(f) : testsupport::Rgb{(x * 37 + y * 11 + f * 5) & 255, 90, 200};
    };
    const std::string whole = testsupport::MakeTheoraClip(spec);
    TempDir dir;
    // Multiplies before dividing, since 6 / 10 alone would be 0 in integers.
    const std::string path = dir.Write("cut.ogv", whole.substr(0, whole.size() * 6 / 10));
    TheoraVideoManager manager(1, plat::TheoraDecodeMode::Synchronous);
    plat::TheoraVideoClip* clip = manager.CreateVideoClip(path, TheoraOutputMode::BGRX);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    const int count = clip->GetNumFrames();
    EXPECT_GT(count, 5);
    EXPECT_LT(count, 40);
    for (int i = 0; i < count; ++i) {
        // Each round decodes, takes a frame, gives it back and then moves the clock on by 40 ms.
        manager.DecodeAvailable();
        plat::TheoraVideoFrame* f = clip->GetNextFrame();
        ASSERT_NE(f, nullptr) << "frame " << i;
        EXPECT_EQ(f->GetFrameNumber(), i);
        // Checks the decoded picture itself, which a right frame number alone would not prove.
        EXPECT_EQ(videotest::CentreCode(*f), i);
        clip->ReleaseFrame(f);
        clip->Update(1.0 / 25);
    }
    manager.DecodeAvailable();
    EXPECT_EQ(clip->GetNextFrame(), nullptr);
    EXPECT_TRUE(clip->IsDone());
    // Seeking past what is there lands on the last frame present.
    clip->SeekToFrame(39);
    manager.DecodeAvailable();
    plat::TheoraVideoFrame* f = clip->GetNextFrame();
    ASSERT_NE(f, nullptr);
    // Frame 39 was cut away, so the seek is held to the last frame that the count includes.
    EXPECT_EQ(f->GetFrameNumber(), count - 1);
    clip->ReleaseFrame(f);
}

} // namespace
