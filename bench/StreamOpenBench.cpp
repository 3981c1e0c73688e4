// What opening a real-length music track costs: per open, the read calls ("reads"), the bytes
// read ("MB") and brought from the disk ("diskMB", the kernel's read-ahead included) and the time,
// for VorbisSource::OpenFile and for a stream's open and first play with its first mix steps.
// The tracks are Vorbis q5, stereo 44.1 kHz, of generated music (a chord that changes every two
// seconds over a soft hiss), kept in $STREAM_OPEN_TRACKS (/tmp/stream-open-tracks) so that every
// tree measures the same bytes. "cold": the track is dropped from the page cache before each
// open. Each repetition is one open; min, median and max over the repetitions.
//
// `StreamOpenBench --write-tracks DIR SECONDS...` writes tracks of those lengths into DIR
// (track-<SECONDS>s.ogg) and ends: real-length stand-ins for a game folder's music.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/VorbisSource.h"
#include "platform/os/DataKind.h"
#include "support/VorbisTestFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr float kQuality = 0.5f;
constexpr int kBlock = 1024;    // frames per device callback
constexpr int kFirstSteps = 8;  // the mix steps of a play's first ~0.2 s

// A chord that changes every two seconds with a soft hiss: q5 spends on it about what it spends
// on music (some 150 kbit/s), so a track has as many pages as a real one. The same bytes always.
float Music(int64_t frame, int channel)
{
    static constexpr double kRoots[] = {220.0, 246.94, 261.63, 293.66, 329.63, 349.23, 392.0};
    const double t = static_cast<double>(frame) / kRate;
    const double root = kRoots[(frame / (2 * kRate)) % 7];
    const double tone = 0.15 * std::sin(2.0 * M_PI * root * t) + 0.10 * std::sin(2.0 * M_PI * root * 1.25 * t + channel) +
                        0.08 * std::sin(2.0 * M_PI * root * 1.5 * t);
    uint64_t h = static_cast<uint64_t>(frame) * 2 + static_cast<uint64_t>(channel);
    h = (h ^ (h >> 31)) * 0x7fb5d329728ea185ULL;
    h = (h ^ (h >> 27)) * 0x81dadef4bc2dd44dULL;
    const double hiss = static_cast<double>(h >> 40) / static_cast<double>(1ULL << 24) * 2.0 - 1.0;
    return static_cast<float>(tone + 0.03 * hiss);
}

std::string TrackName(int seconds)
{
    return "track-" + std::to_string(seconds) + "s.ogg";
}

// Written whole, then renamed into place, so a run never meets half a track.
std::string WriteTrack(const std::string& dir, int seconds)
{
    const std::string path = dir + "/" + TrackName(seconds);
    if (std::filesystem::exists(path))
        return path;
    testsupport::VorbisSpec spec;
    spec.rate = kRate;
    spec.channels = 2;
    spec.frames = static_cast<int64_t>(seconds) * kRate;
    spec.quality = kQuality;
    spec.signal = Music;
    const std::string bytes = testsupport::EncodeVorbis(spec);
    const std::string part = path + ".part";
    std::ofstream(part, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::filesystem::rename(part, path);
    return path;
}

std::string TrackDir()
{
    const char* dir = std::getenv("STREAM_OPEN_TRACKS");
    const std::string path = dir && *dir ? dir : "/tmp/stream-open-tracks";
    std::filesystem::create_directories(path);
    return path;
}

// Read calls, bytes read and bytes brought from the disk by the process so far (/proc/self/io:
// syscr, rchar, read_bytes), read by hand since the trees this is compared across do not all have
// the tests' helper for the calls.
struct IoFigures {
    long long calls = 0;
    long long bytes = 0;
    long long disk = 0;
};

IoFigures ReadIo()
{
    IoFigures io;
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value) {
        if (key == "syscr:")
            io.calls = value;
        else if (key == "rchar:")
            io.bytes = value;
        else if (key == "read_bytes:")
            io.disk = value;
    }
    return io;
}

// What reading /proc/self/io itself adds between two readings.
IoFigures ReadingCost()
{
    static const IoFigures cost = [] {
        const IoFigures a = ReadIo();
        const IoFigures b = ReadIo();
        return IoFigures{b.calls - a.calls, b.bytes - a.bytes, b.disk - a.disk};
    }();
    return cost;
}

void DropFromCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void WarmCache(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())))
    {
    }
}

// One open per repetition: the cache dropped (untimed) when cold, then the timed work between
// two readings of the process's I/O figures.
template <typename Work>
void MeasureOpen(benchmark::State& state, const std::string& path, Work&& work)
{
    const bool cold = state.range(1) != 0;
    const IoFigures cost = ReadingCost();
    IoFigures total;
    if (!cold)
        WarmCache(path);
    for (auto _ : state) {
        state.PauseTiming();
        if (cold)
            DropFromCache(path);
        const IoFigures before = ReadIo();
        state.ResumeTiming();
        work();
        state.PauseTiming();
        const IoFigures after = ReadIo();
        total.calls += after.calls - before.calls - cost.calls;
        total.bytes += after.bytes - before.bytes - cost.bytes;
        total.disk += after.disk - before.disk - cost.disk;
        state.ResumeTiming();
    }
    const double opens = static_cast<double>(state.iterations());
    state.counters["reads"] = static_cast<double>(total.calls) / opens;
    state.counters["MB"] = static_cast<double>(total.bytes) / opens / 1e6;
    state.counters["diskMB"] = static_cast<double>(total.disk) / opens / 1e6;
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void OpenFile(benchmark::State& state)
{
    const std::string path = WriteTrack(TrackDir(), static_cast<int>(state.range(0)));
    MeasureOpen(state, path, [&] {
        auto source = plat::VorbisSource::OpenFile(path, plat::datakind::kStream);
        if (!source)
            state.SkipWithError("the track did not open");
        benchmark::DoNotOptimize(source.get());
    });
}

void OpenAndFirstPlay(benchmark::State& state)
{
    const std::string path = WriteTrack(TrackDir(), static_cast<int>(state.range(0)));
    plat::AudioMixer mixer(kRate);
    std::vector<float> out(static_cast<size_t>(kBlock) * 2);
    MeasureOpen(state, path, [&] {
        plat::AudioStream* stream = mixer.OpenStream(path);
        if (!stream || mixer.StreamPlay(0, stream) < 0) {
            state.SkipWithError("the track did not play");
            return;
        }
        for (int step = 0; step < kFirstSteps; ++step)
            mixer.Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        mixer.CloseStream(stream);
    });
}

double Least(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double Most(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

void Shape(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"seconds", "cold"})
        ->ArgsProduct({{180, 600}, {0, 1}})
        ->Iterations(1)
        ->Repetitions(9)
        ->ComputeStatistics("min", Least)
        ->ComputeStatistics("max", Most)
        ->DisplayAggregatesOnly(true)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(OpenFile)->Apply(Shape);
BENCHMARK(OpenAndFirstPlay)->Apply(Shape);

int WriteTracks(int argc, char** argv)
{
    const std::string dir = argv[2];
    std::filesystem::create_directories(dir);
    std::vector<int> lengths;
    for (int i = 3; i < argc; ++i)
        lengths.push_back(std::atoi(argv[i]));
    // Encoding is one core's work per track: a few at once.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (size_t i = w; i < lengths.size(); i += workers)
                std::printf("%s\n", WriteTrack(dir, lengths[i]).c_str());
        });
    for (auto& t : threads)
        t.join();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--write-tracks") == 0)
        return WriteTracks(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
