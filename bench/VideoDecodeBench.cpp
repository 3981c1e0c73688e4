// Decode speed of a 1280 x 720 clip, 25 frames a second. "x_realtime" is seconds of video
// decoded per second of wall time: with one worker (target: at least 3), on the calling
// thread alone, and the colour conversion's share of a frame. KitAgainstBareLibtheora plays
// the clip through the kit on the calling thread (decoding and converting every frame to
// B, G, R, X) and decodes it with libtheora alone, in turn, and gives both times and their
// ratio.
#include "platform/video/TheoraVideoManager.h"
#include "platform/video/YuvConverter.h"
#include "support/BareTheoraDecoder.h"
#include "support/TempDir.h"
#include "support/TheoraTestClip.h"

#include <benchmark/benchmark.h>
#include <theora/theoradec.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 100;

// Film-like content: drifting gradients, a moving disc and fine grain, so every frame costs
// real bits (about what a game's cut-scene would).
testsupport::Rgb Scene(int f, int x, int y)
{
    const int dx = x - (300 + f * 6), dy = y - (360 + static_cast<int>(120 * std::sin(f * 0.1)));
    const bool disc = dx * dx + dy * dy < 160 * 160;
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u
        ^ static_cast<uint32_t>(f) * 83492791u;
    h = (h ^ (h >> 15)) * 0x2c1b3c6dU;
    const int grain = static_cast<int>(h >> 28) - 8;
    const int r = (x + f * 4) * 255 / (kWidth + 400) + grain;
    const int g = (y * 2 + f * 3) % 256 / 2 + 60 + grain;
    const int b = disc ? 220 + grain / 2 : (x ^ y) / 8 % 64 + 40 + grain;
    return {std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)};
}

const std::string& ClipPath()
{
    static TempDir dir;
    static const std::string path = [] {
        testsupport::TheoraClipSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.frames = kFrames;
        spec.quality = 48;
        spec.keyframeInterval = 64;
        spec.pixel = Scene;
        return dir.Write("720p.ogv", testsupport::MakeTheoraClip(spec));
    }();
    return path;
}

// Takes every frame of the clip as soon as it is ready, moving the clip's timer one frame on
// after each, as a player that keeps up would.
void PlayWhole(plat::TheoraVideoManager& manager, benchmark::State& state)
{
    plat::TheoraVideoClip* clip = manager.CreateVideoClip(ClipPath(), plat::TheoraOutputMode::BGRX);
    if (!clip) {
        state.SkipWithError("clip not opened");
        return;
    }
    const bool synchronous = manager.GetDecodeMode() == plat::TheoraDecodeMode::Synchronous;
    int taken = 0;
    while (taken < kFrames) {
        if (plat::TheoraVideoFrame* f = clip->GetNextFrame()) {
            benchmark::DoNotOptimize(f->GetBuffer()[f->GetStride() * f->GetHeight() / 2]);
            clip->ReleaseFrame(f);
            clip->Update(1.0 / clip->GetFPS());
            ++taken;
        } else if (synchronous) {
            manager.DecodeAvailable();
        } else {
            std::this_thread::yield();
        }
    }
    manager.DestroyVideoClip(clip);
}

void Report(benchmark::State& state)
{
    const double frames = kFrames * static_cast<double>(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(frames / 25.0, benchmark::Counter::kIsRate);
    state.counters["frame_time"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::error_code ec;
    const double bytes = static_cast<double>(std::filesystem::file_size(ClipPath(), ec));
    state.counters["Mbit_per_s"] = bytes * 8.0 / (kFrames / 25.0) / 1e6;
}

void DecodeOneWorker(benchmark::State& state)
{
    ClipPath();
    plat::TheoraVideoManager::SetLogFunction([](std::string_view) {});
    plat::TheoraVideoManager manager(1);
    for (auto _ : state)
        PlayWhole(manager, state);
    Report(state);
}

void DecodeCallingThread(benchmark::State& state)
{
    ClipPath();
    plat::TheoraVideoManager::SetLogFunction([](std::string_view) {});
    plat::TheoraVideoManager manager(1, plat::TheoraDecodeMode::Synchronous);
    for (auto _ : state)
        PlayWhole(manager, state);
    Report(state);
}

// The colour conversion of one frame into as many output frames as range(0) says, in turn: one
// output stays in the cache, a queue's worth (8) does not, as in the kit.
void ConvertFrame(benchmark::State& state)
{
    std::vector<uint8_t> y(kWidth * kHeight, 120), cb(kWidth * kHeight / 4, 100), cr(kWidth * kHeight / 4, 150);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = static_cast<uint8_t>(16 + i % 219);
    plat::YuvPicture p;
    p.y = {y.data(), kWidth};
    p.cb = {cb.data(), kWidth / 2};
    p.cr = {cr.data(), kWidth / 2};
    std::vector<std::vector<uint8_t>> outs(static_cast<size_t>(state.range(0)),
        std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4));
    size_t next = 0;
    for (auto _ : state) {
        std::vector<uint8_t>& out = outs[next];
        next = (next + 1) % outs.size();
        plat::ConvertYuvToBgra(p, kWidth, kHeight, -1, out.data(), kWidth * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// Every frame of the clip with libtheora alone: pages, packets, decode, the Y'CbCr planes
// handed out (and one sample of each read). Returns the frames decoded.
int BareDecode(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    testsupport::BareTheoraDecoder decoder;
    int frames = 0;
    bool end = false;
    while (!end) {
        const size_t got = std::fread(decoder.Buffer(65536), 1, 65536, file);
        decoder.Wrote(static_cast<long>(got));
        end = got == 0;
        const bool made = decoder.Decode([&](th_ycbcr_buffer planes, bool repeated) {
            if (repeated)
                return;
            benchmark::DoNotOptimize(planes[0].data[planes[0].stride * (planes[0].height / 2)]);
            ++frames;
        });
        if (!made)
            break;
    }
    std::fclose(file);
    return frames;
}

void KitAgainstBareLibtheora(benchmark::State& state)
{
    ClipPath();
    plat::TheoraVideoManager::SetLogFunction([](std::string_view) {});
    plat::TheoraVideoManager manager(1, plat::TheoraDecodeMode::Synchronous);
    using Clock = std::chrono::steady_clock;
    double kit = 0.0, bare = 0.0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        PlayWhole(manager, state);
        const Clock::time_point t1 = Clock::now();
        if (BareDecode(ClipPath()) != kFrames)
            state.SkipWithError("libtheora decoded another number of frames");
        const Clock::time_point t2 = Clock::now();
        kit += std::chrono::duration<double, std::milli>(t1 - t0).count();
        bare += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double frames = kFrames * static_cast<double>(state.iterations());
    state.counters["kit_ms_per_frame"] = kit / frames;
    state.counters["bare_ms_per_frame"] = bare / frames;
    state.counters["ratio"] = bare > 0.0 ? kit / bare : 0.0;
}

BENCHMARK(DecodeOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(DecodeCallingThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(ConvertFrame)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(8);
BENCHMARK(KitAgainstBareLibtheora)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

} // namespace

BENCHMARK_MAIN();
