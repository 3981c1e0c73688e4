/*
 * Plays small generated Theora clips through the video manager and checks what comes out: frame
 * order, timing, seeking, memory reuse, alpha and exact pixels. Most tests describe a clip as a
 * TheoraClipSpec, hand it to SyncVideo and then alternate Take, which decodes and fetches the
 * frame due, with Step, which moves the clip's timer. Decoding happens only on request, so results
 * do not depend on thread scheduling. Flat frame colours encode the frame number, so a picture can
 * be checked against the number the clip reports for it.
 */
#include "VideoTestSupport.h"

#include "platform/video/TheoraStream.h"
#include "platform/video/YuvConverter.h"
#include "support/BareTheoraDecoder.h"

#include <gtest/gtest.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include <sys/mman.h>
#include <unistd.h>

using plat::TheoraOutputMode;
using plat::TheoraVideoFrame;
using testsupport::FrameColour;
using testsupport::Rgb;
using testsupport::TheoraClipSpec;
using videotest::At;
using videotest::Near;
using videotest::SyncVideo;

namespace {

// Deterministic grain for clips whose packets must be large (spanning pages).
Rgb Grain(int frame, int x, int y)
{
    // Unsigned arithmetic lets the products wrap without undefined behaviour, so a given frame and
    // position hash to the same value on each run.
    uint32_t h = static_cast<uint32_t>(frame) * 73856093u ^ static_cast<uint32_t>(x) * 19349663u
        ^ static_cast<uint32_t>(y) * 83492791u;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    // The top 8 bits give v in 0..255, which keeps all three channels in range: v = 100 becomes
    // {100, 155, 188}, since 700 & 255 is 188.
    const int v = static_cast<int>(h >> 24);
    return {v, 255 - v, (v * 7) & 255};
}

// Left half a flat colour coding the frame, right half grain.
Rgb HalfGrain(int frame, int x, int y, int width)
{
    return x < width / 2 ? FrameColour(frame) : Grain(frame, x, y);
}

struct ClipCase {
    const char* name;
    TheoraClipSpec spec;
    // False for clips with grain, where only the left half can be compared with the frame's
    // colour.
    bool flat; // every pixel carries the frame's colour
};

// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ClipCase& c)
{
    return os << c.name;
}

TheoraClipSpec Spec(int width, int height, int frames, th_pixel_fmt format = TH_PF_420)
{
    TheoraClipSpec s;
    s.width = width;
    s.height = height;
    s.frames = frames;
    s.format = format;
    return s;
}

std::vector<ClipCase> ClipCases()
{
    std::vector<ClipCase> cases;
    cases.push_back({"flat420", Spec(64, 48, 12), true});
    cases.push_back({"flat422", Spec(64, 48, 12, TH_PF_422), true});
    cases.push_back({"flat444", Spec(64, 48, 12, TH_PF_444), true});
    // Theora codes frames in multiples of 16, so a 37 by 23 picture is a window in a larger frame.
    // The odd offsets also start it in the middle of a 2x2 chroma cell.
    TheoraClipSpec odd = Spec(37, 23, 12);
    odd.picX = 3;
    odd.picY = 5;
    cases.push_back({"odd420", odd, true});
    TheoraClipSpec oddWide = Spec(33, 17, 12);
    oddWide.picX = 14;
    oddWide.picY = 9;
    cases.push_back({"oddOffset420", oddWide, true});
    TheoraClipSpec audio = Spec(48, 32, 12);
    audio.audio = true;
    // A rate that is not a whole number: 12 frames last 12 * 1001 / 30000 = 0.4004 seconds.
    audio.fpsNum = 30000;
    audio.fpsDen = 1001;
    cases.push_back({"withSoundTrack", audio, true});
    TheoraClipSpec grain = Spec(160, 120, 12);
    grain.pixel = [](int f, int x, int y) { return HalfGrain(f, x, y, 160); };
    grain.keyframeInterval = 4;
    cases.push_back({"largePackets", grain, false});
    return cases;
}

class ClipPlayback : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipPlayback, FramesArriveInOrderWithTheirColours)
{
    const ClipCase& c = GetParam();
    SyncVideo v(c.spec);
    ASSERT_NE(v.clip, nullptr) << v.manager.GetLastError();
    EXPECT_EQ(v.clip->GetWidth(), c.spec.width);
    EXPECT_EQ(v.clip->GetHeight(), c.spec.height);
    EXPECT_EQ(v.clip->GetNumFrames(), c.spec.frames);
    EXPECT_NEAR(v.clip->GetDuration(), c.spec.frames * double(c.spec.fpsDen) / c.spec.fpsNum, 1e-9);

    for (int i = 0; i < c.spec.frames; ++i) {
        TheoraVideoFrame* f = nullptr;
        // Take passes the frame itself out through f, so the test has to release it below.
        ASSERT_EQ(v.Take(nullptr, &f), i);
        EXPECT_EQ(f->GetStride(), c.spec.width * 4);
        EXPECT_NEAR(f->GetTimeToDisplay(), i / v.Fps(), 1e-9);
        // In grainy clips the check stops 2 pixels short of the middle, where lossy coding can
        // bleed grain into the flat half: a width of 160 gives 160 / 2 - 2 = 78 columns.
        const int checkWidth = c.flat ? f->GetWidth() : f->GetWidth() / 2 - 2;
        int bad = 0;
        for (int y = 0; y < f->GetHeight(); ++y)
            for (int x = 0; x < checkWidth; ++x)
                if (!Near(At(*f, x, y), FrameColour(i), 10) || At(*f, x, y).a != 255)
                    ++bad;
        EXPECT_EQ(bad, 0) << "frame " << i << " " << Near(At(*f, 0, 0), FrameColour(i), 10);
        v.clip->ReleaseFrame(f);
        // Not yet due: the next frame waits for its time.
        EXPECT_EQ(v.Take(), -1);
        v.Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipPlayback, ::testing::ValuesIn(ClipCases()),
    [](const auto& info) { return std::string(info.param.name); });

// Four flat quadrants 140 apart: a flipped, shifted or mis-strided picture puts colours in
// the wrong place; picture edges must not show the frame area around the picture. The
// tolerance leaves room for the encoder's ringing across chroma blocks.
class QuadrantLayout : public ::testing::TestWithParam<std::tuple<th_pixel_fmt, int, int, int, int>> {};

TEST_P(QuadrantLayout, EveryPixelLandsWhereThePictureHasIt)
{
    const auto [format, width, height, picX, picY] = GetParam();
    const Rgb quad[4] = {{200, 60, 60}, {60, 200, 60}, {60, 60, 200}, {200, 200, 80}};
    TheoraClipSpec spec = Spec(width, height, 2, format);
    spec.picX = picX;
    spec.picY = picY;
    // The split lies just off the centre: a 64 by 48 picture is divided at x = 33 and y = 23.
    const int hx = width / 2 + 1;
    const int hy = height / 2 - 1;
    // The index counts 1 for right and 2 for bottom, so the bottom right quadrant is quad[3]. The
    // captures are references, so quad, hx and hy must live until SyncVideo has made the clip.
    spec.pixel = [&](int, int x, int y) { return quad[(x < hx ? 0 : 1) + (y < hy ? 0 : 2)]; };
    SyncVideo v(spec);
    ASSERT_NE(v.clip, nullptr) << v.manager.GetLastError();
    TheoraVideoFrame* f = nullptr;
    ASSERT_EQ(v.Take(nullptr, &f), 0);
    int bad = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // With hx = 33 this leaves out columns 31 to 35.
            if (std::abs(x - hx) < 3 || std::abs(y - hy) < 3)
                continue; // chroma shared across the inner edges
            const Rgb want = quad[(x < hx ? 0 : 1) + (y < hy ? 0 : 2)];
            if (!Near(At(*f, x, y), want, 24)) {
                // Only the first wrong pixel is reported with its place; the others are just
                // counted, so that a shifted picture does not flood the output.
                if (bad == 0)
                    ADD_FAILURE() << "(" << x << "," << y << ") " << Near(At(*f, x, y), want, 24).message();
                ++bad;
            }
        }
    EXPECT_EQ(bad, 0);
    v.clip->ReleaseFrame(f);
}

INSTANTIATE_TEST_SUITE_P(Layouts, QuadrantLayout,
    ::testing::Values(std::make_tuple(TH_PF_420, 64, 48, 0, 0), std::make_tuple(TH_PF_420, 37, 23, 3, 5),
        std::make_tuple(TH_PF_420, 41, 29, 1, 2), std::make_tuple(TH_PF_422, 37, 23, 3, 5),
        std::make_tuple(TH_PF_444, 37, 23, 3, 5)));

class ClipTiming : public ::testing::Test {
protected:
    static TheoraClipSpec Twelve()
    {
        TheoraClipSpec s = Spec(32, 32, 12);
        s.keyframeInterval = 5;
        return s;
    }
    // Built anew for each test, so each one starts at time 0 with nothing decoded.
    SyncVideo v{Twelve()};
};

TEST_F(ClipTiming, WithoutAutoRestartTheClipEndsOnItsLastFrame)
{
    int last = -1;
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(v.clip->IsDone());
        last = v.Take();
        v.Step();
    }
    EXPECT_EQ(last, 11);
    // Runs well past the end: the position has to stop at the duration instead of growing with the
    // timer.
    v.Step(5);
    EXPECT_EQ(v.Take(), -1);
    EXPECT_TRUE(v.clip->IsDone());
    EXPECT_DOUBLE_EQ(v.clip->GetTimePosition(), v.clip->GetDuration());

    // A seek brings it back.
    v.clip->SeekToFrame(4);
    EXPECT_FALSE(v.clip->IsDone());
    EXPECT_EQ(v.Take(), 4);
}

TEST_F(ClipTiming, DoneOnlyOnceTheLastFrameWasHandedOut)
{
    // The timer runs past the end before anything was decoded.
    v.clip->Update(100.0);
    EXPECT_FALSE(v.clip->IsDone());
    std::vector<uint8_t> pixels;
    // All twelve frames are overdue by now, and only the newest is handed out. Until that happens
    // the clip may not count as done, or its last picture would never be shown.
    EXPECT_EQ(v.Take(&pixels), 11);
    // Bytes lie in B, G, R order, so red is pixels[2]. Decoding the colour shows that the picture
    // is that of frame 11, not just the number.
    EXPECT_EQ(testsupport::FrameFromColour(pixels[2], pixels[1], pixels[0]), 11);
    v.manager.DecodeAvailable();
    EXPECT_TRUE(v.clip->IsDone());
}

TEST_F(ClipTiming, AutoRestartLoopsBackToFrameZeroAndNeverEnds)
{
    v.clip->SetAutoRestart(true);
    // Three whole passes and 4 frames make 40 steps, so the position ends 40 - 36 = 4 frames into
    // the fourth pass.
    for (int i = 0; i < 12 * 3 + 4; ++i) {
        ASSERT_EQ(v.Take(), i % 12) << "step " << i;
        EXPECT_FALSE(v.clip->IsDone());
        v.Step();
    }
    EXPECT_NEAR(v.clip->GetTimePosition(), 4 / v.Fps(), 1e-6);
}

TEST_F(ClipTiming, AutoRestartSwitchedOffMidPassEndsThatPass)
{
    v.clip->SetAutoRestart(true);
    for (int i = 0; i < 9; ++i) {
        v.Take();
        v.Step();
    }
    v.manager.DecodeAvailable(); // the decoder is already into the next pass
    v.clip->SetAutoRestart(false);
    // Frames 0 to 8 have been taken, so only 9, 10 and 11 may follow. Frames already decoded for
    // the next pass must not appear, and five of the eight takes give -1.
    std::vector<int> rest;
    for (int i = 0; i < 8; ++i) {
        const int n = v.Take();
        if (n >= 0)
            rest.push_back(n);
        v.Step();
    }
    EXPECT_EQ(rest, (std::vector<int>{9, 10, 11}));
    EXPECT_TRUE(v.clip->IsDone());

    // Switched on again after the end, it plays on from the start.
    v.clip->SetAutoRestart(true);
    // A tiny step is enough: the timer stood at the end, and moving on from there brings it back
    // to the start, where frame 0 is due.
    v.clip->Update(0.001);
    EXPECT_EQ(v.Take(), 0);
}

TEST_F(ClipTiming, LateFramesGiveWayToTheNewestDueFrame)
{
    EXPECT_EQ(v.Take(), 0);
    v.manager.DecodeAvailable();
    // At 3.5 frames, frame 3 is due and frame 4 is not, so 3 is handed out and the older 1 and 2
    // are dropped. Another 4 frames make 7.5, hence frame 7.
    v.clip->Update(3.5 / v.Fps());
    EXPECT_EQ(v.Take(), 3);
    v.clip->Update(4.0 / v.Fps());
    EXPECT_EQ(v.Take(), 7);
}

TEST_F(ClipTiming, APausedClipKeepsItsTime)
{
    v.clip->Pause();
    EXPECT_TRUE(v.clip->IsPaused());
    v.Step(3);
    EXPECT_EQ(v.clip->GetTimePosition(), 0.0);
    // Pausing stops the timer, not the delivery: frame 0 is due at time 0 and still comes, but
    // only once.
    EXPECT_EQ(v.Take(), 0);
    EXPECT_EQ(v.Take(), -1);
    v.clip->Play();
    v.Step();
    EXPECT_EQ(v.Take(), 1);
}

TEST_F(ClipTiming, RestartGoesBackToTheFirstFrame)
{
    for (int i = 0; i < 6; ++i) {
        v.Take();
        v.Step();
    }
    v.clip->Restart();
    EXPECT_EQ(v.clip->GetTimePosition(), 0.0);
    EXPECT_EQ(v.Take(), 0);
    v.Step();
    EXPECT_EQ(v.Take(), 1);
}

TEST_F(ClipTiming, TheQueueHoldsItsSizeAndFramesAreReused)
{
    v.manager.DecodeAvailable();
    EXPECT_EQ(v.clip->GetNumReadyFrames(), plat::TheoraVideoManager::kDefaultQueueSize);
    std::vector<const uint8_t*> buffers;
    for (int i = 0; i < 12; ++i) {
        TheoraVideoFrame* f = nullptr;
        ASSERT_EQ(v.Take(nullptr, &f), i);
        buffers.push_back(f->GetBuffer());
        v.clip->ReleaseFrame(f);
        v.Step();
    }
    // Sorted first because std::unique removes only neighbouring duplicates. What stays is the
    // number of distinct buffers behind the 12 frames.
    std::sort(buffers.begin(), buffers.end());
    buffers.erase(std::unique(buffers.begin(), buffers.end()), buffers.end());
    EXPECT_LE(buffers.size(), size_t(plat::TheoraVideoManager::kDefaultQueueSize));
}

// A clip opened after another one closed takes over its frame memory, already faulted in, and
// shows its own frames in it, in both output modes.
TEST(ClipMemory, ANewClipReusesAClosedClipsFramesAndShowsItsOwn)
{
    for (const TheoraOutputMode mode : {TheoraOutputMode::BGRX, TheoraOutputMode::BGRA}) {
        TheoraClipSpec first = Spec(64, 48, 12);
        // Shifts the colours by 6 so that a picture left over in reused memory cannot pass for one
        // of the new clip: its frame 0 would show the colour of frame 6.
        first.pixel = [](int f, int, int) { return FrameColour(f + 6); };
        const uint8_t* firstBuffer = nullptr;
        {
            // Has its own scope so that the clip and its manager are gone, with f still not
            // released, before the next clip opens.
            SyncVideo old(first, mode);
            ASSERT_NE(old.clip, nullptr);
            TheoraVideoFrame* f = nullptr;
            ASSERT_EQ(old.Take(nullptr, &f), 0);
            firstBuffer = f->GetBuffer();
        }
        SyncVideo next(Spec(64, 48, 12), mode);
        ASSERT_NE(next.clip, nullptr);
        // Nothing decoded yet, and the memory is there: a fresh mapping would not be.
        const long page = sysconf(_SC_PAGESIZE);
        unsigned char resident = 0;
        // mincore accepts only page-aligned addresses, so the pointer is rounded down: with
        // 4096-byte pages, 0x12345 becomes 0x12000.
        void* firstPage = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(firstBuffer) / page * page);
        // The call fails on unmapped memory, so success already shows that the address is still
        // mapped. Bit 0 of resident then tells whether the page is in RAM.
        ASSERT_EQ(0, mincore(firstPage, static_cast<size_t>(page), &resident));
        EXPECT_EQ(1, resident & 1);
        next.manager.DecodeAvailable();
        std::vector<const uint8_t*> buffers;
        for (int i = 0; i < 3; ++i) {
            TheoraVideoFrame* f = nullptr;
            ASSERT_EQ(next.Take(nullptr, &f), i);
            buffers.push_back(f->GetBuffer());
            EXPECT_TRUE(Near(At(*f, 3, 3), FrameColour(i), 10)) << "frame " << i;
            next.clip->ReleaseFrame(f);
            next.Step();
        }
        // Which frame gets the old buffer is left open, but one of the first three has to.
        EXPECT_NE(std::find(buffers.begin(), buffers.end(), firstBuffer), buffers.end());
    }
}

// Seeks land on the asked frame, whatever keyframe and page it sits on.
struct SeekCase {
    const char* name;
    TheoraClipSpec spec;
};

std::ostream& operator<<(std::ostream& os, const SeekCase& c)
{
    return os << c.name;
}

std::vector<SeekCase> SeekCases()
{
    TheoraClipSpec small = Spec(32, 32, 40);
    // Keyframes every 8 frames give the seek tests targets on a keyframe (8, 16, 24), just after
    // one (9, 17) and just before one (7, 31). To show 31, decoding has to begin at 24 or earlier.
    small.keyframeInterval = 8;
    TheoraClipSpec grain = Spec(160, 120, 40);
    grain.keyframeInterval = 8;
    grain.pixel = [](int f, int x, int y) { return HalfGrain(f, x, y, 160); };
    TheoraClipSpec sound = grain;
    sound.audio = true;
    TheoraClipSpec sparse = Spec(32, 32, 40);
    // An interval longer than the clip leaves frame 0 as the only keyframe, so a seek to 39 has to
    // decode from the very start.
    sparse.keyframeInterval = 64;
    return {{"smallPackets", small}, {"largePackets", grain}, {"withSoundTrack", sound}, {"oneKeyframe", sparse}};
}

class ClipSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(ClipSeek, TheAskedFrameComesFirstThenTheOnesAfterIt)
{
    SyncVideo v(GetParam().spec);
    ASSERT_NE(v.clip, nullptr) << v.manager.GetLastError();
    // Pairs of asked and expected frame. -3 and 45 lie outside 0..39 and are clamped to the
    // nearest end. All seeks run on one clip, forwards and backwards, so each starts from the
    // state the last one left.
    const std::pair<int, int> targets[] = {{17, 17}, {8, 8}, {0, 0}, {39, 39}, {1, 1}, {31, 31}, {7, 7},
        {-3, 0}, {45, 39}, {24, 24}, {9, 9}, {16, 16}};
    for (auto [asked, expected] : targets) {
        v.clip->SeekToFrame(asked);
        // The position moves with the call itself, before anything has been decoded for the new
        // place.
        EXPECT_NEAR(v.clip->GetTimePosition(), expected / v.Fps(), 1e-9);
        std::vector<uint8_t> pixels;
        ASSERT_EQ(v.Take(&pixels), expected) << "seek to " << asked;
        EXPECT_EQ(testsupport::FrameFromColour(pixels[2], pixels[1], pixels[0]), expected) << "seek to " << asked;
        // Up to two frames after the target are checked as well, to see that decoding carries on
        // from there; after 39 there are none.
        for (int k = 1; k <= 2 && expected + k < 40; ++k) {
            v.Step();
            ASSERT_EQ(v.Take(&pixels), expected + k);
            EXPECT_EQ(testsupport::FrameFromColour(pixels[2], pixels[1], pixels[0]), expected + k);
        }
    }
}

TEST_P(ClipSeek, ALaterSeekReplacesOneNotYetServed)
{
    SyncVideo v(GetParam().spec);
    ASSERT_NE(v.clip, nullptr);
    v.manager.DecodeAvailable();
    v.clip->SeekToFrame(30);
    // Nothing is decoded between the two calls, so the seek to 30 is still pending. Neither its
    // frame nor those queued before it may come out.
    v.clip->SeekToFrame(12);
    EXPECT_EQ(v.Take(), 12);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipSeek, ::testing::ValuesIn(SeekCases()),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipAlpha, TheMaskBesideThePictureGivesTheAlpha)
{
    TheoraClipSpec spec = Spec(32, 24, 3);
    // Opaque left third, half-transparent middle, clear right third; frame 2 all opaque.
    spec.mask = [](int frame, int x, int) { return frame == 2 ? 255 : x < 10 ? 255 : x < 22 ? 128 : 0; };
    TempDir dir;
    const std::string path = dir.Write("alpha.ogv", testsupport::MakeTheoraClip(spec));

    plat::TheoraVideoManager manager(1, plat::TheoraDecodeMode::Synchronous);
    // In BGRA mode the coded picture is read as two halves, colour on the left and mask on the
    // right, so 64 coded columns give a clip 32 wide.
    plat::TheoraVideoClip* clip = manager.CreateVideoClip(path, TheoraOutputMode::BGRA);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    EXPECT_EQ(clip->GetWidth(), 32);
    EXPECT_EQ(clip->GetHeight(), 24);
    for (int i = 0; i < 3; ++i) {
        manager.DecodeAvailable();
        TheoraVideoFrame* f = clip->GetNextFrame();
        ASSERT_NE(f, nullptr);
        for (int y = 0; y < 24; y += 3) {
            for (int x : {0, 4, 9, 13, 16, 20, 25, 31}) {
                // The same rule as spec.mask, worked out again for this column. The mask goes
                // through lossy coding too, hence the tolerance of 6 below.
                const int want = i == 2 ? 255 : x < 10 ? 255 : x < 22 ? 128 : 0;
                EXPECT_NEAR(At(*f, x, y).a, want, 6) << "frame " << i << " (" << x << "," << y << ")";
                EXPECT_TRUE(Near(At(*f, x, y), FrameColour(i), 10)) << "(" << x << "," << y << ")";
            }
        }
        clip->ReleaseFrame(f);
        clip->Update(1.0 / 25);
    }

    // The same file without alpha is the whole coded picture, opaque.
    plat::TheoraVideoClip* plain = manager.CreateVideoClip(path, TheoraOutputMode::BGRX);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetWidth(), 64);
    manager.DecodeAvailable();
    TheoraVideoFrame* f = plain->GetNextFrame();
    ASSERT_NE(f, nullptr);
    // Column 60 is column 60 - 32 = 28 of the mask, in its clear right third. The alpha byte is
    // 255 all the same, because this mode takes no alpha from the mask.
    EXPECT_EQ(At(*f, 60, 5).a, 255);
    EXPECT_TRUE(Near(At(*f, 60, 5), {0, 0, 0}, 8)); // the mask's black, as a picture
    plain->ReleaseFrame(f);
}

// libtheora alone, with nothing of the kit but the converter: every frame of a one-stream
// clip (a repeated frame again), converted whole from the finished picture.
std::vector<std::vector<uint8_t>> ReferenceFrames(const std::string& bytes, bool alpha)
{
    std::vector<std::vector<uint8_t>> frames;
    testsupport::BareTheoraDecoder decoder;
    decoder.Feed(bytes.data(), bytes.size());
    decoder.Decode([&](th_ycbcr_buffer planes, bool) {
        const th_info& info = decoder.Info();
        const plat::YuvPicture p = plat::MakeYuvPicture(planes, info);
        // With alpha only the left half is picture, and the mask starts at pic_width - width: 80
        // coded columns give a width of 40 and a mask at column 40. Without alpha, -1 is passed in
        // place of that column.
        const int width = static_cast<int>(alpha ? info.pic_width / 2 : info.pic_width);
        const int height = static_cast<int>(info.pic_height);
        // Each picture is converted inside the callback into memory of its own, because libtheora
        // reuses its planes for the next decode.
        std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
        plat::ConvertYuvToBgra(p, width, height, alpha ? static_cast<int>(info.pic_width) - width : -1, out.data(),
                               width * 4);
        frames.push_back(std::move(out));
    });
    return frames;
}

struct PixelCase {
    const char* name;
    TheoraClipSpec spec;
    bool alpha;
};

std::ostream& operator<<(std::ostream& os, const PixelCase& c)
{
    return os << c.name;
}

std::vector<PixelCase> PixelCases()
{
    auto grainy = [](int width, int height, int picX, int picY, th_pixel_fmt format) {
        TheoraClipSpec s = Spec(width, height, 7, format);
        s.picX = picX;
        s.picY = picY;
        // One grain value covers 3 by 2 pixels, so its edges do not line up with the 2-pixel
        // chroma cells across the picture.
        s.pixel = [](int f, int x, int y) { return Grain(f, x / 3, y / 2); };
        s.keyframeInterval = 4; // inter frames as well as keyframes
        // Frame 2 is shown twice more, so 7 pictures make 9 frames: numbers 2, 3 and 4 share one
        // picture, and number 5 shows the picture coded as frame 3.
        s.repeats = [](int f) { return f == 2 ? 2 : 0; };
        return s;
    };
    std::vector<PixelCase> cases;
    cases.push_back({"tall420", grainy(160, 120, 0, 0, TH_PF_420), false});
    cases.push_back({"offset420", grainy(37, 71, 3, 21, TH_PF_420), false});
    cases.push_back({"offset422", grainy(41, 45, 1, 2, TH_PF_422), false});
    cases.push_back({"offset444", grainy(37, 39, 3, 5, TH_PF_444), false});
    TheoraClipSpec alpha = grainy(40, 70, 0, 9, TH_PF_420);
    // A slope that moves with the frame, so that alpha taken from a wrong place or an earlier
    // frame differs from the reference.
    alpha.mask = [](int f, int x, int y) { return (x * 9 + y * 5 + f * 40) & 255; };
    cases.push_back({"alpha420", alpha, true});
    return cases;
}

// The kit's frames, also repeated ones, the first after a seek and the first after frames
// that came too late, are exactly libtheora's pictures converted whole.
class ClipPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(ClipPixels, AreLibtheorasPicturesConvertedWhole)
{
    const PixelCase& c = GetParam();
    const std::string bytes = testsupport::MakeTheoraClip(c.spec);
    const std::vector<std::vector<uint8_t>> want = ReferenceFrames(bytes, c.alpha);
    ASSERT_EQ(want.size(), static_cast<size_t>(c.spec.frames + 2));
    const TheoraOutputMode mode = c.alpha ? TheoraOutputMode::BGRA : TheoraOutputMode::BGRX;

    SyncVideo v(bytes, 25.0, mode);
    ASSERT_NE(v.clip, nullptr) << v.manager.GetLastError();
    std::vector<uint8_t> got;
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(v.Take(&got), static_cast<int>(i));
        // Compared byte for byte, alpha included and without tolerance: both sides decode the same
        // stream, so coding loss is the same in both.
        EXPECT_TRUE(got == want[i]) << "frame " << i;
        v.Step();
    }
    v.clip->SeekToFrame(5);
    ASSERT_EQ(v.Take(&got), 5);
    EXPECT_TRUE(got == want[5]) << "frame 5 after the seek";

    // One frame of queue and the timer three frames on: frames 1 and 2 come too late and are
    // dropped unconverted.
    TempDir dir;
    const std::string path = dir.Write("clip.ogv", bytes);
    plat::TheoraVideoManager manager(1, plat::TheoraDecodeMode::Synchronous);
    plat::TheoraVideoClip* clip = manager.CreateVideoClip(path, mode, 1);
    ASSERT_NE(clip, nullptr);
    manager.DecodeAvailable();
    TheoraVideoFrame* f = clip->GetNextFrame();
    ASSERT_NE(f, nullptr);
    clip->ReleaseFrame(f);
    clip->Update(3 / 25.0);
    manager.DecodeAvailable();
    f = clip->GetNextFrame();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GetFrameNumber(), 3);
    // Relies on the frame's rows being packed at width * 4 bytes, as the rows of want are; padding
    // would shift each row after the first.
    EXPECT_TRUE(std::equal(want[3].begin(), want[3].end(), f->GetBuffer())) << "frame 3 after the jump";
    clip->ReleaseFrame(f);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipPixels, ::testing::ValuesIn(PixelCases()),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
