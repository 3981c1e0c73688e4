// playbench: the real-play benchmark (see README.md beside this file). Run by hand, from the
// greybox game folder, headless:
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy playbench frames|cold|idle [options]
#include "game/app/playthrough/cPlaythrough.h"
#include "game/app/vortaengine.h"
#include "platform/gfx/DesktopScaledModes.h"
#include "platform/gfx/RecordingGfxAdapter.h"
#include "platform/gfx/SdlGfxAdapter.h"
#include "tools/playbench/cPlayBench.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>
#include <string>

// Every allocation of the process goes through these; the frames count them.
namespace {
// A running total: frees never lower it, so a cost per frame is the difference between two
// readings. Atomic because any thread may allocate.
std::atomic<long> g_allocations {0};
// PLAYBENCH_ALLOC_TRACE=FILE: the call stack of every allocation made inside a measured frame
// goes to FILE (raw addresses; resolve them against the binary's symbols).
int g_traceFd = -1;
// Set only through TraceAllocations, which keeps it false while there is no open trace file, so
// Trace can write to g_traceFd without checking it.
std::atomic<bool> g_tracing {false};
// One flag per thread, so a thread busy in Trace doesn't suppress the traces of the others.
thread_local bool t_inTrace = false;

// Runs inside operator new, so whatever it calls may allocate and come back here. The flag ends
// that recursion: the nested allocation is still counted but leaves no stack of its own.
void Trace()
{
    if (t_inTrace)
        return;
    t_inTrace = true;
    // At most the 16 innermost calls are kept, in a fixed array on the stack; deeper callers are
    // cut off.
    void* frames[16];
    const int n = backtrace(frames, 16);
    // The _fd variant writes straight to the descriptor, where backtrace_symbols would allocate
    // the strings it returns.
    backtrace_symbols_fd(frames, n, g_traceFd);
    static const char kEnd[] = "--\n";
    // The -1 leaves out the terminating zero, so three bytes end each stack. The result is taken
    // only to be ignored: a failed write must not disturb the allocation being traced.
    [[maybe_unused]] const auto written = write(g_traceFd, kEnd, sizeof kEnd - 1);
    t_inTrace = false;
}
}

// Asking for tracing without a trace file open leaves it off, so callers need not know whether
// PLAYBENCH_ALLOC_TRACE was given.
void TraceAllocations(bool on)
{
    g_tracing.store(on && g_traceFd >= 0, std::memory_order_relaxed);
}

// Replaces the global operator for the whole program. The standard library's default array and
// nothrow forms call this one, so they are counted too.
void* operator new(std::size_t size)
{
    // Relaxed order is enough: the number is only a tally and guards no other data.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed))
        Trace();
    // malloc(0) may return null, which would look like exhausted memory here, so a request for
    // zero bytes asks for one.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Must stay paired with the malloc in operator new: memory from one has to go back through the
// other. A null pointer is fine, as free ignores it.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

// Callers subtract an earlier reading; the value alone includes everything allocated since the
// process started, even before main.
long AllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

namespace {

// The defaults quoted here, such as 10 seconds, are set in cPlayBench::sOptions; change both
// together.
const char* kHelp = "playbench: the game played through the play-through driver on the greybox data, every frame\n"
                    "drawn and timed, at 1366 x 768 (a 1920 x 1080 desktop's widescreen mode).\n"
                    "\n"
                    "  playbench frames [--scenes N,N,...] [--seconds S] [--own-work FILE]\n"
                    "      for each built scene (or those named): the switch into it from `travel N`, then S game\n"
                    "      seconds (10) of its first visit at 60 frames a second: the game thread's CPU per frame,\n"
                    "      median and 95th percentile frame, draws, quads, full-screen layers filled, the fill\n"
                    "      floor (the same triangles in a bare OpenGL loop) and the ratio of the two, allocations\n"
                    "      per frame; last `ratio=` of the slowest scene and `max-over-floor=` (the largest median\n"
                    "      minus floor, ms, and its scene). With the output of a recording run as FILE, each\n"
                    "      scene's own work beside its frames and `max-own-work=` (ms, and its scene)\n"
                    "  playbench frames --device recording [--scenes N,N,...] [--seconds S]\n"
                    "      the same frames on the recording device (no pixels): the engine's own work per frame,\n"
                    "      the game thread's CPU (median) and the frame's wall time; last `max-own-work=`\n"
                    "  playbench cold [--scenes N,N,...]\n"
                    "      the switches alone, every file of the game folder dropped from the page cache first\n"
                    "  playbench idle [--scene N] [--seconds S] [--draw-unchanged 1]\n"
                    "      the main menu (or scene N) in real time, paced as for a player: the CPU it takes over\n"
                    "      S seconds (10), the frames per second and how many of them were drawn (a frame that\n"
                    "      would draw what the window already shows is left out unless --draw-unchanged 1)\n"
                    "\n"
                    "Run it in the greybox folder (datagen --out FOLDER) with SDL_VIDEODRIVER=offscreen and\n"
                    "SDL_AUDIODRIVER=dummy, and HOME pointing to a folder of its own: it makes a new profile.\n"
                    "tools/playbench.sh does all that.\n";

// Empty items are skipped, so "3,,5" gives 3 and 5. Text that isn't a number becomes 0, and an
// empty text gives an empty list, which the options take as every built scene.
std::vector<int> Numbers(const char* text)
{
    std::vector<int> numbers;
    std::stringstream in(text);
    std::string word;
    while (std::getline(in, word, ','))
        if (!word.empty())
            numbers.push_back(std::atoi(word.c_str()));
    return numbers;
}

// A 1920 x 1080 desktop: the game area becomes the 1366 x 768 widescreen mode.
class WideDesktop : public plat::SdlGfxAdapter {
public:
    // A fixed answer in place of the real display's, so that the game picks the same mode on every
    // machine. It has to agree with the single entry of ListDisplayModes.
    bool GetDesktopMode(plat::DisplayMode& mode) override
    {
        mode = {1920, 1080, 0, plat::PixelFormat::X8R8G8B8};
        return true;
    }
    std::vector<plat::DisplayMode> ListDisplayModes() override { return {{1920, 1080, 0, plat::PixelFormat::X8R8G8B8}}; }
};

} // namespace

int main(int argc, char** argv)
{
    // The count is tested first, since argv[1] can't be read without it. Help that was asked for
    // goes to stdout with code 0; a missing mode is a usage error, with code 2 and the text on
    // stderr.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs(kHelp, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    cPlayBench::sOptions options;
    const std::string mode = argv[1];
    if (mode == "frames")
        options.mode = cPlayBench::eMode::Frames;
    else if (mode == "cold")
        options.mode = cPlayBench::eMode::Cold;
    else if (mode == "idle")
        options.mode = cPlayBench::eMode::Idle;
    else {
        std::fputs(kHelp, stderr);
        return 2;
    }
    // Options come in pairs of key and value; the i + 1 test keeps the value inside argv. With
    // argc 6 the keys are at 2 and 4. A --seconds of 0, or one that isn't a number, is raised to
    // 0.1.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--scenes")
            options.scenes = Numbers(argv[i + 1]);
        else if (key == "--seconds")
            options.seconds = std::max(0.1, std::atof(argv[i + 1]));
        else if (key == "--scene")
            options.idleScene = std::atoi(argv[i + 1]);
        else if (key == "--draw-unchanged")
            options.drawUnchanged = std::atoi(argv[i + 1]) != 0;
        else if (key == "--device" && std::strcmp(argv[i + 1], "recording") == 0)
            options.recording = true;
        else if (key == "--own-work")
            options.ownWorkFile = argv[i + 1];
        else {
            // A --device with a value other than "recording" ends here as well.
            std::fprintf(stderr, "playbench: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (options.recording && options.mode != cPlayBench::eMode::Frames) {
        std::fputs("playbench: --device recording measures frames only\n", stderr);
        return 2;
    }
    // The final 0 keeps a value the caller has already set. Both must be in place before RunGame,
    // as SDL reads them when it starts its video and audio.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (options.recording) {
        plat::RecordingGfxAdapter::Config config;
        // The same desktop as WideDesktop reports, so a recording run and a drawn run start from
        // equal display settings and their frames can be compared.
        config.desktop = {1920, 1080, 0, plat::PixelFormat::X8R8G8B8};
        config.modes = plat::WithDesktopScaledModes(config.desktop, {config.desktop});
        plat::SetGfxAdapter(std::make_shared<plat::RecordingGfxAdapter>(config));
    } else {
        plat::SetGfxAdapter(std::make_shared<WideDesktop>());
    }
    if (const char* trace = std::getenv("PLAYBENCH_ALLOC_TRACE")) {
        // Each run empties the file first. If it can't be opened the descriptor is -1 and tracing
        // stays off, while the benchmark runs on.
        g_traceFd = open(trace, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        void* warm[2];
        backtrace(warm, 2); // loads the unwinder before any frame is traced
    }

    // Lives on main's stack until after RunGame returns, because the hooks call it throughout the
    // run and its verdict is read at the end.
    cPlayBench bench(options);
    sScriptedRunHooks hooks;
    // The hooks capture nothing and look the bench up through Instance() at each call.
    hooks.make = [](std::string& error) { return cPlayBench::Instance()->MakeRun(error); };
    hooks.realTimeFromNow = [] { return cPlayBench::Instance()->RealTimeFromNow(); };
    hooks.afterRealFrame = [] { cPlayBench::Instance()->AfterRealFrame(); };
    SetScriptedRunHooks(hooks);
    const int code = RunGame(L"");
    // The game's own error code wins; a bench failure shows as 1 only when the game ended with 0.
    // So a game code of 3 gives 3 whether or not the bench failed.
    return code != 0 ? code : bench.Failed() ? 1 : 0;
}
