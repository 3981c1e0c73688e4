// Cost of the mix step: 32 looping stereo voices at 44.1 kHz. The "core" counter is the
// fraction of one core spent per second of audio (target: under 0.02).
#include "platform/audio/AudioMixer.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBlock = 1024; // frames per device callback

// The values double as benchmark arguments, so the "streams" field in a row's name reads 0 for
// samples and 1 for streams.
enum Source { kSamples = 0, kStreams = 1 };

void MixThirtyTwoVoices(benchmark::State& state)
{
    const auto source = static_cast<Source>(state.range(0));
    const int outputRate = static_cast<int>(state.range(1));
    // Declared before the mixer and so destroyed after it: the directory object outlives the mixer
    // that opens streams on its file.
    TempDir dir;
    testsupport::VorbisSpec spec;
    spec.frames = 44100 * 2;
    spec.signal = testsupport::Noise(0.3f);
    const std::string path = dir.Write("loop.ogg", testsupport::MakeVorbis(spec));

    plat::AudioMixer mixer(outputRate);
    // One loaded sample is shared by all voices, while in stream mode each voice gets a stream of
    // its own.
    plat::AudioSample* sample = source == kSamples ? mixer.LoadSample(path) : nullptr;
    for (int v = 0; v < plat::AudioMixer::kVoices; ++v) {
        if (source == kSamples) {
            mixer.PlaySample(v, sample);
        } else {
            mixer.StreamPlay(v, mixer.OpenStream(path));
        }
        mixer.SetLoop(v, true);
        mixer.SetVolume(v, 100 + v * 4);
        // Staggered starts keep the voices from all playing the same part of the loop at once.
        mixer.SetPosition(v, v * 2000);
    }
    std::vector<float> out(static_cast<size_t>(kBlock) * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / outputRate;
    // Rate divides by elapsed time and invert flips it: 1000 blocks at 44100 Hz are 23.2 s of
    // audio, so 0.232 s spent gives 0.01.
    state.counters["core"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(MixThirtyTwoVoices)
    ->ArgNames({"streams", "rate"})
    ->Args({kSamples, 44100})
    ->Args({kStreams, 44100})
    ->Args({kSamples, 48000})
    ->Args({kStreams, 48000});

} // namespace

BENCHMARK_MAIN();
