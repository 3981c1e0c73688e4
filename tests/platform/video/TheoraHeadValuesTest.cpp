// A clip whose Theora head or granule positions hold extreme values, every checksum right: it is
// refused with a reason, or it opens with a frame count, rate and length a player can use, and
// plays, loops and seeks without overflowing anything.
#include "platform/video/TheoraVideoClip.h"
#include "platform/video/TheoraVideoFrame.h"
#include "platform/video/TheoraVideoManager.h"
#include "support/OggPages.h"
#include "support/TempDir.h"
#include "support/TheoraTestClip.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace {

using plat::TheoraOutputMode;
using plat::TheoraVideoManager;
using testsupport::FixCrc;
using testsupport::PageRef;
using testsupport::Pages;

// Sets both the clip's length and the number of rounds the test plays.
constexpr int kFrames = 12;

// Built on the first call and shared from then on, so the helpers below copy it before they patch.
const std::string& Clip()
{
    static const std::string clip = [] {
        testsupport::TheoraClipSpec spec;
        spec.width = 32;
        spec.height = 32;
        spec.frames = kFrames;
        spec.keyframeInterval = 4;
        return testsupport::MakeTheoraClip(spec);
    }();
    return clip;
}

// Writes the highest byte first and drops bits above the given width: 0x80000000 in four bytes
// becomes 80 00 00 00. The width may be at most 8.
void PutBE(char* p, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<char>(v >> (8 * (bytes - 1 - i)));
}

// The identification head's field at the byte offset, big-endian, of the given width.
std::string WithHeadField(size_t at, uint64_t value, int bytes)
{
    std::string clip = Clip();
    const PageRef id = Pages(clip).front();
    // The offset counts from the start of the page's body, past the Ogg page header. Overwriting
    // keeps the length, so the page found above is still right for FixCrc.
    PutBE(clip.data() + id.offset + id.headerLen + at, value, bytes);
    FixCrc(clip, id);
    return clip;
}

// The keyframe granule shift: 5 bits across the head's bytes 40 and 41.
std::string WithGranuleShift(int shift)
{
    std::string clip = Clip();
    const PageRef id = Pages(clip).front();
    char* b = clip.data() + id.offset + id.headerLen;
    // The upper two bits of the shift go into the low end of byte 40 and the lower three into the
    // top of byte 41. A shift of 31 gives 3 and 0xE0. The masks keep the neighbouring fields that
    // share these bytes.
    b[40] = static_cast<char>((b[40] & 0xFC) | (shift >> 3));
    b[41] = static_cast<char>((b[41] & 0x1F) | ((shift & 7) << 5));
    FixCrc(clip, id);
    return clip;
}

// The keyframe granule shift the encoder chose.
int GranuleShift(const std::string& clip)
{
    const PageRef id = Pages(clip).front();
    const char* b = clip.data() + id.offset + id.headerLen;
    // Reverses the packing in WithGranuleShift: 3 and 0xE0 give 24 | 7 = 31. Without the cast, a
    // signed char with its top bit set would shift down as a negative number.
    return ((b[40] & 3) << 3) | (static_cast<unsigned char>(b[41]) >> 5);
}

// Takes the raw 64-bit granule, in which the keyframe's number sits above the shift and the frames
// since it below.
std::string WithLastGranule(int64_t granule)
{
    return testsupport::WithLastGranule(Clip(), granule);
}

// Byte offsets in the identification head. The width goes separately to WithHeadField: 4 bytes for
// the rate fields, 3 for the picture width, 1 for its x offset.
constexpr size_t kFpsNum = 22, kFpsDen = 26, kPicWidth = 14, kPicX = 20;

// One altered clip, with opens saying which of the test's two outcomes is required.
struct VideoRow {
    const char* name;
    std::function<std::string()> bytes;
    bool opens;
};

void PrintTo(const VideoRow& row, std::ostream* os)
{
    *os << row.name;
}

class VideoHeadValues : public ::testing::TestWithParam<VideoRow> {};

// A refused row must leave an error text, and the test ends there. A row that opens is checked for
// usable figures, then driven through play, looping and a seek.
TEST_P(VideoHeadValues, OpenSaneOrAreRefused)
{
    const VideoRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.Write("clip.ogv", row.bytes());
    TheoraVideoManager manager(1, plat::TheoraDecodeMode::Synchronous);
    plat::TheoraVideoClip* clip = manager.CreateVideoClip(path, TheoraOutputMode::BGRX);
    // Stops on a mismatch in either direction, so below this line a null clip is an expected
    // refusal.
    ASSERT_EQ(clip != nullptr, row.opens) << manager.GetLastError();
    if (!clip) {
        EXPECT_FALSE(manager.GetLastError().empty());
        return;
    }
    EXPECT_GE(clip->GetNumFrames(), 1);
    // INT_MAX / 2 is 2^30 - 1, which leaves room to double a count or add two of them without
    // overflow.
    EXPECT_LE(clip->GetNumFrames(), INT_MAX / 2);
    EXPECT_GT(clip->GetFPS(), 0.0);
    // A rate of zero would make the length infinite, hence both this check and the one on the
    // rate.
    EXPECT_TRUE(std::isfinite(clip->GetDuration()));
    EXPECT_GT(clip->GetDuration(), 0.0);
    // Plays what it has, loops over many passes at once, and seeks to its last frame.
    for (int i = 0; i < 2 * kFrames; ++i) {
        // No frame is also accepted here, since at an extreme rate 40 ms can span a tiny part of a
        // frame or a great many frames.
        manager.DecodeAvailable();
        if (plat::TheoraVideoFrame* f = clip->GetNextFrame()) {
            EXPECT_GE(f->GetFrameNumber(), 0);
            clip->ReleaseFrame(f);
        }
        clip->Update(1.0 / 25);
    }
    // Needed before the long update, so that the clip wraps round instead of stopping at its end.
    clip->SetAutoRestart(true);
    // 1e9 seconds multiplied by a high rate is far more frames than an int can hold.
    clip->Update(1e9);
    manager.DecodeAvailable();
    clip->SeekToFrame(INT_MAX);
    manager.DecodeAvailable();
    // Null is allowed because a row can claim many more frames than it has; a frame that does come
    // must lie below the count.
    if (plat::TheoraVideoFrame* f = clip->GetNextFrame()) {
        EXPECT_LT(f->GetFrameNumber(), clip->GetNumFrames());
        clip->ReleaseFrame(f);
    }
    // Checked last, after the loop and the seek, where an overflow could show as a negative
    // position.
    EXPECT_GE(clip->GetTimePosition(), 0.0);
}

// Several rows sit on either side of a limit: a rate numerator of INT_MAX opens, while 0x80000000,
// one more, is refused. Control is the unpatched clip, which shows that a refusal comes from the
// patch. The last row shifts by the encoder's own granule shift, so its value lands in the
// keyframe part with zero frames after it.
INSTANTIATE_TEST_SUITE_P(
    Rows, VideoHeadValues,
    ::testing::Values(VideoRow{"Control", [] { return Clip(); }, true},
                      VideoRow{"FpsNumeratorZero", [] { return WithHeadField(kFpsNum, 0, 4); }, false},
                      VideoRow{"FpsNumeratorOne", [] { return WithHeadField(kFpsNum, 1, 4); }, true},
                      VideoRow{"FpsNumeratorIntMax", [] { return WithHeadField(kFpsNum, INT_MAX, 4); }, true},
                      VideoRow{"FpsNumeratorPastInt", [] { return WithHeadField(kFpsNum, 0x80000000u, 4); }, false},
                      VideoRow{"FpsNumeratorMaxUint32", [] { return WithHeadField(kFpsNum, UINT32_MAX, 4); }, false},
                      VideoRow{"FpsDenominatorZero", [] { return WithHeadField(kFpsDen, 0, 4); }, false},
                      VideoRow{"FpsDenominatorIntMax", [] { return WithHeadField(kFpsDen, INT_MAX, 4); }, true},
                      VideoRow{"FpsDenominatorMaxUint32", [] { return WithHeadField(kFpsDen, UINT32_MAX, 4); }, false},
                      VideoRow{"PictureWidthZero", [] { return WithHeadField(kPicWidth, 0, 3); }, false},
                      VideoRow{"PictureWidthMax", [] { return WithHeadField(kPicWidth, 0xFFFFFF, 3); }, false},
                      VideoRow{"PictureXPastTheFrame", [] { return WithHeadField(kPicX, 255, 1); }, false},
                      VideoRow{"GranuleShiftZero", [] { return WithGranuleShift(0); }, true},
                      VideoRow{"GranuleShift31", [] { return WithGranuleShift(31); }, true},
                      // The frame count is read from the last page: the clip's frames are all on it.
                      VideoRow{"LastGranuleZero", [] { return WithLastGranule(0); }, false},
                      VideoRow{"LastGranuleMinus1", [] { return WithLastGranule(-1); }, false},
                      VideoRow{"LastGranuleInt64Min", [] { return WithLastGranule(INT64_MIN); }, false},
                      VideoRow{"LastGranule2e60", [] { return WithLastGranule(int64_t(1) << 60); }, false},
                      VideoRow{"LastGranuleInt64Max", [] { return WithLastGranule(INT64_MAX); }, false},
                      // The largest frame count a clip may say, its keyframe 2^30 - 2, with 12 frames.
                      VideoRow{"LastGranuleTheLargestCount",
                               [] { return WithLastGranule(((int64_t(1) << 30) - 2) << GranuleShift(Clip())); }, true}),
    [](const ::testing::TestParamInfo<VideoRow>& info) { return std::string(info.param.name); });

} // namespace
