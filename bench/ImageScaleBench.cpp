// Cost of filling a power-of-two texture from a picture of another size, done once per
// picture at load (target: a 1024 x 768 scene picture well under 30 ms on one core).
#include "platform/gfx/CpuImage.h"

#include <benchmark/benchmark.h>

namespace {

void ScaleToPowerOfTwo(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    plat::CpuImage picture = plat::CpuImage::Make(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetArgb(x, y, ((x ^ y) & 1) ? 0x80FF8040u : 0xFF2060A0u);
    for (auto _ : state) {
        plat::CpuImage texture =
            plat::ResizeImage(picture, plat::NextPowerOfTwo(width), plat::NextPowerOfTwo(height));
        benchmark::DoNotOptimize(texture.pixels.data());
    }
}
BENCHMARK(ScaleToPowerOfTwo)->Args({1024, 768})->Args({1000, 600})->Args({300, 200})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
