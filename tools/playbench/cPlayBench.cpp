/*
 * Drives a play-through of the game and times what it does: scene switches, the frames of a scene,
 * or an idle game in real time. NextSteps is a state machine over m_phase that hands out script
 * steps; FrameBegins and FrameEnds bracket a frame and collect its times. BeginSwitch and
 * EndSwitch bracket a scene change, and FrameEnds calls the latter once the scene shows.
 * ReportScene turns the figures into a row and a printed line, and PrintSummary picks the extremes
 * from m_rows. An idle run leaves the script through RealTimeFromNow and is then measured by
 * AfterRealFrame.
 */
#include "tools/playbench/cPlayBench.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gfx/textureDecodeWatch.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cGUITransformPool.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/app/cFramework.h"
#include "game/app/mainWindow.h"
#include "game/app/playthrough/cPlaythrough.h"
#include "game/app/soak/cSoak.h"
#include "game/state/cSceneTable.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "platform/os/Clock.h"
#include "platform/os/GameWindow.h"
#include "platform/os/MessagePump.h"
#include "tools/playbench/cFillFloor.h"
#include "tools/playbench/cPlayBenchDriver.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

// The two calls of SDL's needed to come back to the game's context (SDL's headers bring a
// lerp that clashes with the engine's).
extern "C" {
struct SDL_Window;
void* SDL_GL_GetCurrentContext(void);
int SDL_GL_MakeCurrent(SDL_Window* window, void* context);
}

namespace {

cPlayBench*& Active()
{
    static cPlayBench* active = nullptr;
    return active;
}

// Game time of one scripted frame. NextSteps asks for waits of this length and FrameEnds adds the
// same amount to m_gameSeconds, so the two must stay equal.
constexpr double kFrameStep = 1.0 / 60.0;
// A switch that has not shown its scene after this much game time is given up.
constexpr double kSwitchLimitSeconds = 20.0;
// Frames the fill floor is timed over.
constexpr int kFloorFrames = 40;
// Real time the idle game runs before its CPU is measured.
constexpr double kIdleSettleSeconds = 2.0;

// Nearest-rank percentile, on a copy so the caller's order stays. With 40 values and 0.5 the index
// is ceil(20) - 1 = 19, the 20th smallest; with 10 values and 0.95 it is ceil(9.5) - 1 = 9, the
// largest. The result is a measured value, not an interpolated one. An empty list gives 0.
double Percentile(std::vector<double> values, double at)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(std::ceil(at * values.size())) - 1);
    return values[index];
}

// User and kernel time of all the process's threads together, so a difference can exceed the wall
// time that passed.
double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the calling thread alone: both ends of a difference have to be taken on the same thread.
double ThreadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// PLAYBENCH_MARKS=1: the monotonic clock at each switch's start and end, on stderr, to pick a
// switch's samples out of a profile recorded with that clock (perf record -k CLOCK_MONOTONIC).
void Mark(const char* what, int scene)
{
    static const bool marks = std::getenv("PLAYBENCH_MARKS") != nullptr;
    if (!marks)
        return;
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(stderr, "switch into scene %d %s at %ld.%09ld\n", scene, what, static_cast<long>(t.tv_sec), t.tv_nsec);
}

// The screen's pixels a triangle covers, roughly: its area, less the part of its bounding box
// off the screen.
double CoveredPixels(const plat::Vertex* v, const plat::Matrix& m, int width, int height, const plat::Rect* clip)
{
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        const plat::Vec4 c = plat::Vec4Transform({v[i].x, v[i].y, v[i].z, 1.0f}, m);
        const double w = c.w != 0.0f ? c.w : 1.0;
        // Clip space runs from -1 to 1 with y upwards, pixels from 0 with y downwards: at a width
        // of 800, an x/w of 0.5 becomes (0.5 + 1) * 0.5 * 800 = 600.
        x[i] = (c.x / w + 1.0) * 0.5 * width;
        y[i] = (1.0 - c.y / w) * 0.5 * height;
    }
    const double area = std::abs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2.0;
    const double left = std::min({x[0], x[1], x[2]}), right = std::max({x[0], x[1], x[2]});
    const double top = std::min({y[0], y[1], y[2]}), bottom = std::max({y[0], y[1], y[2]});
    const double box = (right - left) * (bottom - top);
    if (box <= 0.0)
        return 0.0;
    // What the draw clip leaves of the screen.
    const plat::Rect seen = clip ? *clip : plat::Rect {0, 0, width, height};
    // The area is scaled by the share of the bounding box that is in view. A triangle of 10000
    // pixels whose box is half outside counts as 5000, wherever in the box its own pixels lie, so
    // the estimate is rough where an edge cuts the box.
    const double inside = std::max(0.0, std::min(right, double(seen.right)) - std::max(left, double(seen.left)))
                          * std::max(0.0, std::min(bottom, double(seen.bottom)) - std::max(top, double(seen.top)));
    return area * inside / box;
}

} // namespace

// Static because the decode observer is a function without an object. The mutex guards the sets
// and counters here. BeginSwitch resets them for the next switch, apart from s_decoded, which
// remembers paths over the whole run.
std::mutex cPlayBench::s_decodeMutex;
std::set<std::wstring> cPlayBench::s_decoded;
std::set<std::wstring> cPlayBench::s_decodedInSwitch;
int cPlayBench::s_pictures = 0;
int cPlayBench::s_twice = 0;
int cPlayBench::s_again = 0;
double cPlayBench::s_pictureSeconds = 0.0;

cPlayBench::cPlayBench(sOptions options) : m_options(std::move(options))
{
    Active() = this;
    // Room for the measured frames plus 64 spare: 5 s at 60 frames/s gives about 364. FrameEnds
    // stops storing at this capacity, so the lists do not allocate while allocations are being
    // counted.
    m_frameMs.reserve(static_cast<size_t>(m_options.seconds / kFrameStep) + 64);
    m_frameCpuMs.reserve(m_frameMs.capacity());
    SetTextureDecodeObserver(&cPlayBench::OnPictureDecoded);
    if (!m_options.ownWorkFile.empty() && !ReadOwnWork()) {
        std::fprintf(stderr, "playbench: no own-work lines in %s\n", m_options.ownWorkFile.c_str());
        m_failed = true;
    }
}

// The scene lines of a recording run: "scene N  own-work wall-median W ms  wall-p95 P ms
// cpu-median C ms ...".
bool cPlayBench::ReadOwnWork()
{
    std::ifstream in(m_options.ownWorkFile);
    std::string line;
    while (std::getline(in, line)) {
        int scene = 0;
        sOwnWork work;
        double p95 = 0.0;
        // A space in the format matches any run of blanks, so padded columns fit. A line counts
        // only if all four numbers are read; of several lines for one scene the last one stays.
        if (std::sscanf(line.c_str(), "scene %d own-work wall-median %lf ms wall-p95 %lf ms cpu-median %lf ms", &scene,
                        &work.wallMedian, &p95, &work.cpuMedian)
            == 4)
            m_ownWork[scene] = work;
    }
    return !m_ownWork.empty();
}

cPlayBench::~cPlayBench()
{
    SetTextureDecodeObserver(nullptr);
    Active() = nullptr;
}

cPlayBench* cPlayBench::Instance()
{
    return Active();
}

void cPlayBench::OnPictureDecoded(const wchar_t* path, double seconds)
{
    // Decodes can arrive from worker threads while the game thread resets or reads the counters. A
    // path decoded three times in its first switch adds 3 to s_pictures and 2 each to s_twice and
    // s_again; once more in a later switch raises s_pictures and s_again, but not s_twice.
    std::lock_guard lock(s_decodeMutex);
    ++s_pictures;
    s_pictureSeconds += seconds;
    if (!s_decodedInSwitch.insert(path).second)
        ++s_twice;
    if (!s_decoded.insert(path).second)
        ++s_again;
}

// The file's lines are a name with a colon and a number, which is why the key is compared with its
// colon. rchar counts bytes got through read calls, cached or not, and read_bytes those fetched
// from storage. If the file cannot be read the result is 0 at both ends of a switch, and so is the
// difference.
int64_t cPlayBench::ProcessIo(const char* key)
{
    std::ifstream io("/proc/self/io");
    std::string name;
    int64_t value = 0;
    while (io >> name >> value)
        if (name == std::string(key) + ":")
            return value;
    return 0;
}

std::unique_ptr<cPlaythrough> cPlayBench::MakeRun(std::string& error)
{
    std::string opening = cSoak::Opening();
    if (m_options.mode == eMode::Idle && m_options.idleScene == 0) {
        // The main menu as it first stands, before the new profile's dialogue opens.
        opening = opening.substr(0, opening.find("click 103168 10"));
    }
    cPlaythroughScript script;
    if (!script.Parse("seed 1\n" + opening)) {
        error = "the opening: " + script.Error();
        return nullptr;
    }
    auto run = std::make_unique<cPlaythrough>(script, "playbench-checkpoints");
    run->SetDriver(std::make_unique<cPlayBenchDriver>(*this));
    // The play-through decodes videos on the game thread so its pictures follow game time alone,
    // and only yields where the game sleeps; a player's game decodes them on the worker threads
    // and sleeps for real (a new clip waits for its first picture), and that is what is timed.
    SetTheoraDecodeMode(plat::TheoraDecodeMode::Threaded);
    plat::SetSleepFunction(nullptr);
    return run;
}

bool cPlayBench::Steps(const std::string& text, std::vector<sPlaythroughStep>& steps)
{
    cPlaythroughScript script;
    if (!script.Parse(text)) {
        std::fprintf(stderr, "playbench: %s\n", script.Error().c_str());
        m_failed = true;
        return false;
    }
    steps = script.Steps();
    return true;
}

// A scene counts as shown once its cartridge is active. One without a table row or a cartridge
// does not count, and its switch then runs into the time limit.
bool cPlayBench::SceneShown() const
{
    const sSceneTableRow* row = cSceneTable::FindScene(m_scene);
    const iFrameworkCartridge* cartridge = row ? cCartridgeManager::Instance().Find(row->cartridgeId) : nullptr;
    return cartridge && cartridge->IsActive();
}

// m_phase tells which steps were handed out last, so each case handles their completion, sets the
// next phase and supplies what follows. False means there are no more steps or a script failed to
// parse. The Frames order is Opening, NextScene, Switching, Entered, Measuring and back to
// NextScene; Cold has Settling in place of Measuring.
bool cPlayBench::NextSteps(std::vector<sPlaythroughStep>& steps)
{
    char frame[64];
    std::snprintf(frame, sizeof frame, "wait %.9f\n", kFrameStep);
    switch (m_phase) {
    case ePhase::Opening:
        // Asked once the game has installed its scenes, after the run was made.
        if (m_options.scenes.empty())
            m_options.scenes = cSoak::BuiltScenes();
        if (m_options.mode == eMode::Idle && m_options.idleScene == 0) {
            // The long wait keeps the script from running out; the flag makes RealTimeFromNow take
            // the game over.
            m_handOver = true;
            m_phase = ePhase::Idle;
            return Steps("wait 100000\n", steps);
        }
        m_phase = ePhase::NextScene;
        return Steps("wait 1\n", steps);
    case ePhase::NextScene: {
        if (m_options.mode == eMode::Idle) {
            m_scene = m_options.idleScene;
        } else if (m_next >= m_options.scenes.size()) {
            PrintSummary();
            return false;
        } else {
            m_scene = m_options.scenes[m_next++];
        }
        // Before BeginSwitch, so that emptying the cache is in none of the switch's times or byte
        // counts.
        if (m_options.mode == eMode::Cold)
            DropPageCache();
        BeginSwitch();
        m_phase = ePhase::Switching;
        // One frame at a time from here on: FrameEnds looks for the scene after each one, and the
        // time limit below is checked between them.
        return Steps("travel " + std::to_string(m_scene) + "\n" + frame, steps);
    }
    case ePhase::Switching:
        if (m_gameSeconds > kSwitchLimitSeconds) {
            std::printf("scene %d: not shown %.0f s after its travel event\n", m_scene, kSwitchLimitSeconds);
            std::fflush(stdout);
            EndSwitch();
            m_phase = ePhase::NextScene;
            return NextSteps(steps);
        }
        return Steps(frame, steps);
    case ePhase::Entered: {
        if (m_options.mode == eMode::Idle) {
            m_handOver = true;
            m_phase = ePhase::Idle;
            return Steps("wait 100000\n", steps);
        }
        if (m_options.mode == eMode::Cold) {
            ReportScene();
            m_phase = ePhase::Settling;
            return Steps("wait 0.5\n", steps);
        }
        m_frameMs.clear();
        m_frameCpuMs.clear();
        m_framesAllocating = 0;
        // The scene's total is a difference from this count, so it takes in what is counted
        // between frames as well; m_framesAllocating looks only inside them.
        m_allocationsAtStart = AllocationCount();
        m_phase = ePhase::Measuring;
        std::ostringstream wait;
        wait << "wait " << m_options.seconds << "\n";
        return Steps(wait.str(), steps);
    }
    case ePhase::Measuring:
        ReportScene();
        m_phase = ePhase::NextScene;
        return NextSteps(steps);
    case ePhase::Settling:
        m_phase = ePhase::NextScene;
        return NextSteps(steps);
    case ePhase::Idle:
        return false;
    }
    return false;
}

void cPlayBench::FrameBegins()
{
    // Frames and switches time drawing itself; an idle game leaves unchanged frames out as a
    // player's does.
    if (cFramework* framework = cFramework::Instance())
        framework->SetUnchangedFramesSkipped(m_options.mode == eMode::Idle && !m_options.drawUnchanged);
    // The recording device keeps what a frame sends until asked to forget it.
    if (m_options.recording && resourceManager::Exists())
        if (auto* recorder = dynamic_cast<plat::RecordingGfxDevice*>(resourceManager::Instance().GetDevice())) {
            // Without this the record would grow from frame to frame, and m_recordedDraws would
            // count more than one frame.
            recorder->ClearRecord();
            recorder->SetPixelsKept(false);
        }
    m_allocationsBefore = AllocationCount();
    // The recorder allocates for what it keeps; tracing it would only slow the frames it times.
    TraceAllocations(m_phase == ePhase::Measuring && !m_options.recording);
    // The clocks are read last, CPU before wall, so the set-up above stays out of the frame's
    // time.
    m_frameCpuStart = ThreadCpuSeconds();
    m_frameStart = Clock::now();
}

void cPlayBench::FrameEnds()
{
    // Read before the pixel below and the bookkeeping, so their allocations are not charged to the
    // frame.
    const long allocations = AllocationCount() - m_allocationsBefore;
    TraceAllocations(false);
    // The rasteriser's work is inside the frame: a pixel read back waits for it.
    static std::vector<uint32_t> pixel(1);
    if (plat::GfxDevice* device = resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr)
        device->ReadPixels(device->GetBackBuffer(), plat::Rect {0, 0, 1, 1}, pixel);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_frameStart).count();
    const double cpuMs = (ThreadCpuSeconds() - m_frameCpuStart) * 1000.0;
    if (m_options.recording && resourceManager::Exists())
        if (auto* recorder = dynamic_cast<plat::RecordingGfxDevice*>(resourceManager::Instance().GetDevice()))
            m_recordedDraws = static_cast<int>(recorder->Draws().size());
    m_gameSeconds += kFrameStep;
    if (m_phase == ePhase::Switching) {
        // The frame that first shows the scene still belongs to the switch. EndSwitch then sets
        // the phase to Entered, so measuring starts with later frames.
        ++m_switch.frames;
        m_switch.longestFrameMs = std::max(m_switch.longestFrameMs, ms);
        if (SceneShown())
            EndSwitch();
    } else if (m_phase == ePhase::Measuring) {
        // Frames past the reserved room are left out rather than letting the lists grow, and the
        // two lists stay the same length.
        if (m_frameMs.size() < m_frameMs.capacity()) {
            m_frameMs.push_back(ms);
            m_frameCpuMs.push_back(cpuMs);
        }
        if (allocations > 0)
            ++m_framesAllocating;
    }
}

void cPlayBench::BeginSwitch()
{
    m_switch = {};
    m_gameSeconds = 0.0;
    {
        std::lock_guard lock(s_decodeMutex);
        s_pictures = 0;
        s_twice = 0;
        s_again = 0;
        s_pictureSeconds = 0.0;
        s_decodedInSwitch.clear();
    }
    m_readAtStart = ProcessIo("rchar");
    m_diskAtStart = ProcessIo("read_bytes");
    // The clocks come after the /proc reads, the wall clock last, so that this preparation is not
    // timed.
    m_mainCpuAtStart = ThreadCpuSeconds();
    m_processCpuAtStart = CpuSeconds();
    m_switchStart = Clock::now();
    Mark("begins", m_scene);
}

void cPlayBench::EndSwitch()
{
    // The wall clock is read first: the /proc reads and the locking that follow are not part of
    // the switch.
    m_switch.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - m_switchStart).count();
    m_switch.mainCpuMs = (ThreadCpuSeconds() - m_mainCpuAtStart) * 1000.0;
    m_switch.processCpuMs = (CpuSeconds() - m_processCpuAtStart) * 1000.0;
    Mark("ends", m_scene);
    // Asked again because a switch that ran out of time ends here too; the phase is then left for
    // NextSteps to set.
    m_switch.reached = SceneShown();
    m_switch.bytesRead = ProcessIo("rchar") - m_readAtStart;
    m_switch.bytesFromDisk = ProcessIo("read_bytes") - m_diskAtStart;
    {
        std::lock_guard lock(s_decodeMutex);
        m_switch.pictures = s_pictures;
        m_switch.picturesTwice = s_twice;
        m_switch.picturesAgain = s_again;
        m_switch.pictureMs = s_pictureSeconds * 1000.0;
    }
    if (m_switch.reached)
        m_phase = ePhase::Entered;
}

// Every file of the game folder out of the page cache (written back first), so the next
// switch reads from the disk; needs no privileges and touches no other program's files.
void cPlayBench::DropPageCache()
{
    std::error_code ec;
    // The walk starts in the working directory. It uses an error code instead of exceptions: a
    // file that cannot be examined is passed over, since a successful increment clears ec before
    // the loop tests it, while a failed increment ends the walk.
    for (auto it = std::filesystem::recursive_directory_iterator(".", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const int fd = open(it->path().c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        // POSIX_FADV_DONTNEED leaves dirty pages in the cache, so they are written to the disk
        // first. The length of 0 below reaches to the end of the file.
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

// Records one more frame to learn its draws, works out how much of the screen they cover, then
// times the same draws in cFillFloor. It fills the draw, quad, layer and floor fields of the row;
// the game's own frame is not timed here.
void cPlayBench::MeasureNextFrame(sRow& row)
{
    // What the next frame sends, recorded instead of drawn, and the textures behind it.
    cGUIManager* gui = cGUIManager::Instance();
    plat::GfxDevice* device = resourceManager::Instance().GetDevice();
    plat::PresentParams params = device->GetPresentParams();
    plat::RenderTargetDesc target;
    device->GetRenderTargetDesc(device->GetBackBuffer(), target);
    plat::RecordingGfxDevice recorder(params);
    // The recorder starts with the real device's matrices and draw state, because the coverage
    // below is worked out from the matrices its draws carry.
    for (plat::TransformType t :
         {plat::TransformType::World, plat::TransformType::View, plat::TransformType::Projection})
        recorder.SetTransform(t, device->GetTransform(t));
    recorder.SetDrawState(device->GetDrawState());
    gui->Render();
    if (cGUIMenu* cursor = gui->FindGroup(cFramework::kCursorGroup))
        cursor->Render();
    std::map<plat::TextureId, const cTexture*> textures;
    cSpriteRenderEngine* batch = gui->GetSpriteBatch();
    // Collected while the quads are queued: a recorded draw names its texture by id, and the floor
    // needs the cTexture behind it. Quads sharing a texture fall together in the map.
    for (int i = 0; i < batch->GetQueuedCount(); ++i)
        if (const cSpriteQuad* q = batch->GetQueued(i); q && q->texture && q->texture->GetD3DTexture())
            textures[q->texture->GetD3DTexture()] = q->texture;
    // Until the second SetDevice, DrawSprites sends its calls to the recorder. The recorder and
    // params are locals, so the real device must be back before this method returns.
    resourceManager::Instance().SetDevice(&recorder, &params);
    gui->DrawSprites();
    resourceManager::Instance().SetDevice(device, &device->GetPresentParams());

    // PLAYBENCH_DRAWS=1 lists the draws that fill a tenth of the screen or more.
    const bool listDraws = std::getenv("PLAYBENCH_DRAWS") != nullptr;
    std::map<plat::TextureId, const cTexture*> named = textures;
    double covered = 0.0;
    int fillNothing = 0;
    std::map<std::wstring, int> drawsByPicture;
    for (const plat::RecordedDraw& d : recorder.Draws()) {
        const plat::Matrix m = d.world * d.view * d.projection;
        if (listDraws) {
            const cTexture* texture = named.count(d.state.texture) ? named[d.state.texture] : nullptr;
            ++drawsByPicture[texture && texture->GetName() ? texture->GetName() : L"-"];
        }
        double mine = 0.0;
        // Three vertices make a triangle. Overlapping triangles are added in full, since overdraw
        // is what the layers figure measures.
        for (size_t i = 0; i + 2 < d.vertices.size(); i += 3)
            mine += CoveredPixels(&d.vertices[i], m, target.width, target.height, d.clipped ? &d.clip : nullptr);
        covered += mine;
        fillNothing += mine <= 0.0 ? 1 : 0;
        // Six vertices, two triangles, to a quad: 12 vertices count as 2.
        row.quads += static_cast<int>(d.vertices.size() / 6);
        const double screens = mine / (double(target.width) * target.height);
        if (listDraws && screens >= 0.1) {
            const cTexture* texture = named.count(d.state.texture) ? named[d.state.texture] : nullptr;
            const wchar_t* name = texture && texture->GetName() ? texture->GetName() : L"-";
            std::printf("  draw %5.2f screens, %zu quads, blend %d, opaque picture %d, colour %08x: %ls\n", screens,
                        d.vertices.size() / 6, d.state.blend ? 1 : 0, texture && texture->IsOpaque() ? 1 : 0,
                        d.vertices.empty() ? 0u : d.vertices[0].colour, name);
        }
    }
    if (listDraws) {
        std::printf("  %d draws fill no pixel; draws by picture:", fillNothing);
        for (const auto& [name, count] : drawsByPicture)
            if (count >= 10)
                std::printf(" %ls %d", name.c_str(), count);
        std::printf("\n");
    }
    row.draws = static_cast<int>(recorder.Draws().size());
    // How many times over the screen is filled: 1843200 covered pixels on a 1280 x 720 target
    // (921600) give 2.0 layers.
    row.layers = covered / (double(target.width) * target.height);

    SDL_Window* window = static_cast<SDL_Window*>(GetMainWindow()->NativeHandle());
    // cFillFloor::Init makes its own context current, so the engine's is noted here and put back
    // after the timing, whether or not Init succeeded.
    void* engineContext = SDL_GL_GetCurrentContext();
    {
        cFillFloor floor;
        if (floor.Init(window, target.width, target.height, recorder.Draws(), textures)) {
            std::vector<double> times;
            double cpuFrom = 0.0;
            for (int i = 0; i < kFloorFrames + 3; ++i) {
                // The first three frames are a warm-up. The CPU count begins with the fourth and
                // so covers the same kFloorFrames frames as the times.
                if (i == 3)
                    cpuFrom = CpuSeconds();
                const double ms = floor.TimeFrame();
                if (i >= 3)
                    times.push_back(ms);
            }
            // CPU of the whole process, so a rasteriser with several threads can show more CPU
            // than wall time per frame.
            row.floorCpuMs = (CpuSeconds() - cpuFrom) * 1000.0 / kFloorFrames;
            row.floorMs = Percentile(times, 0.5);
        } else {
            std::fprintf(stderr, "playbench: the fill floor's OpenGL loop failed to set up\n");
        }
        SDL_GL_MakeCurrent(window, engineContext);
    }
}

void cPlayBench::ReportScene()
{
    sRow row;
    row.scene = m_scene;
    row.entry = m_switch;
    if (m_options.mode == eMode::Frames && !m_frameMs.empty()) {
        row.median = Percentile(m_frameMs, 0.5);
        row.p95 = Percentile(m_frameMs, 0.95);
        row.allocationsPerFrame =
            static_cast<double>(AllocationCount() - m_allocationsAtStart) / static_cast<double>(m_frameMs.size());
        row.cpuMedian = Percentile(m_frameCpuMs, 0.5);
        if (const auto work = m_ownWork.find(m_scene); work != m_ownWork.end()) {
            row.ownWorkKnown = true;
            row.ownWorkCpu = work->second.cpuMedian;
            row.ownWorkWall = work->second.wallMedian;
        }

        // The floor is the cost of pixels, which a recording run leaves out, so it is timed only
        // for frames that are really drawn.
        if (!m_options.recording)
            MeasureNextFrame(row);
        // A median of 6 ms over a floor of 4 ms gives 1.5; 0 stands for no floor time.
        row.ratio = row.floorMs > 0.0 ? row.median / row.floorMs : 0.0;
    }
    if (m_rows.empty()) {
        plat::GfxDevice* device = resourceManager::Instance().GetDevice();
        plat::RenderTargetDesc back;
        device->GetRenderTargetDesc(device->GetBackBuffer(), back);
        std::printf("back buffer %d x %d, %s\n", back.width, back.height, device->GetRendererName().c_str());
    }
    m_rows.push_back(row);
    const sSwitch& s = row.entry;
    if (m_options.mode == eMode::Frames && m_options.recording) {
        // PLAYBENCH_CALLS=1: the device calls of the scene's last measured frame, drawn or not.
        if (std::getenv("PLAYBENCH_CALLS"))
            if (auto* recorder = dynamic_cast<plat::RecordingGfxDevice*>(resourceManager::Instance().GetDevice()))
                for (const std::string& call : recorder->Calls())
                    if (call.rfind("DrawTriangles", 0) != 0 && call.rfind("SetVertices", 0) != 0)
                        std::printf("  %s\n", call.c_str());
        // One line per scene, read back by --own-work.
        std::printf("scene %3d  own-work wall-median %.3f ms  wall-p95 %.3f ms  cpu-median %.3f ms  draws %d  "
                    "allocs/frame %.2f (the recorder's own included)\n",
                    row.scene, row.median, row.p95, row.cpuMedian, m_recordedDraws, row.allocationsPerFrame);
        std::fflush(stdout);
        return;
    }
    // The line is put together by several printf calls; the newline comes with the switch figures
    // at the end.
    if (m_options.mode == eMode::Frames) {
        std::printf("scene %3d  CPU/frame %5.2f ms  ", row.scene, row.cpuMedian);
        if (row.ownWorkKnown)
            std::printf("own work %5.2f ms (wall %5.2f)  ", row.ownWorkCpu, row.ownWorkWall);
    }
    if (m_options.mode == eMode::Frames)
        std::printf("median %6.2f ms  p95 %6.2f ms  draws %4d  quads %5d  layers %5.2f  floor %6.2f ms  "
                    "ratio %5.2f  allocs/frame %.2f (%ld frames)  ",
                    row.median, row.p95, row.draws, row.quads, row.layers, row.floorMs, row.ratio,
                    row.allocationsPerFrame, m_framesAllocating);
    else
        std::printf("scene %3d  ", row.scene);
    std::printf("switch %7.1f ms (%d frames, longest %6.1f ms, CPU %6.1f ms game thread, %6.1f ms all)  pictures %3d "
                "(%d twice, %d decoded before) %7.1f ms  read %6.2f MB (%6.2f MB from disk)\n",
                s.wallMs, s.frames, s.longestFrameMs, s.mainCpuMs, s.processCpuMs, s.pictures, s.picturesTwice,
                s.picturesAgain, s.pictureMs, s.bytesRead / 1e6, s.bytesFromDisk / 1e6);
    std::fflush(stdout);
}

void cPlayBench::PrintSummary()
{
    // Past this point there is at least one row, so the iterators from max_element can be
    // dereferenced.
    if (m_rows.empty())
        return;
    auto slowest = m_rows.begin();
    auto slowestSwitch = m_rows.begin();
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->median > slowest->median)
            slowest = it;
        if (it->entry.wallMs > slowestSwitch->entry.wallMs)
            slowestSwitch = it;
    }
    // The memory made ahead for tween objects: one block per component alive at the most.
    const cGUITransformPool& pool = cGUITransformPool::Instance();
    std::printf("tween blocks: %zu (%.1f MB), %zu free\n", pool.GetBlockCount(),
                pool.GetBlockCount() * sizeof(cGUITransform) / 1e6, pool.GetFreeCount());
    if (m_options.mode == eMode::Frames && m_options.recording) {
        auto most = std::max_element(m_rows.begin(), m_rows.end(),
                                     [](const sRow& a, const sRow& b) { return a.cpuMedian < b.cpuMedian; });
        std::printf("max-own-work=%.3f scene %d\n", most->cpuMedian, most->scene);
        std::fflush(stdout);
        return;
    }
    std::printf("slowest switch: scene %d, %.1f ms\n", slowestSwitch->scene, slowestSwitch->entry.wallMs);
    if (m_options.mode == eMode::Frames) {
        auto worstP95 = std::max_element(m_rows.begin(), m_rows.end(),
                                         [](const sRow& a, const sRow& b) { return a.p95 < b.p95; });
        std::printf("worst p95: scene %d, %.2f ms\n", worstP95->scene, worstP95->p95);
        std::printf("slowest scene: %d, median %.2f ms, floor %.2f ms\n", slowest->scene, slowest->median,
                    slowest->floorMs);
        // This is the ratio of the scene with the highest median, which need not be the highest
        // ratio of the run.
        std::printf("ratio=%.3f\n", slowest->ratio);
        // The engine's share: how far the slowest frames stand above what their pixels cost,
        // and (from a recording run) the most work a frame takes without any pixels.
        auto over = std::max_element(m_rows.begin(), m_rows.end(), [](const sRow& a, const sRow& b) {
            // A difference, not a ratio: 9 ms over a floor of 5 (4 ms) ranks above 10 ms over a
            // floor of 8 (2 ms).
            return a.median - a.floorMs < b.median - b.floorMs;
        });
        std::printf("max-over-floor=%.3f scene %d\n", over->median - over->floorMs, over->scene);
        const sRow* most = nullptr;
        for (const sRow& row : m_rows)
            if (row.ownWorkKnown && (!most || row.ownWorkCpu > most->ownWorkCpu))
                most = &row;
        if (most)
            std::printf("max-own-work=%.3f scene %d\n", most->ownWorkCpu, most->scene);
    }
    std::fflush(stdout);
}

// Answers true once for a hand-over: the flag set by NextSteps is cleared as it is taken. The
// settling time in AfterRealFrame counts from here.
bool cPlayBench::RealTimeFromNow()
{
    if (!m_handOver)
        return false;
    m_handOver = false;
    m_idleStart = Clock::now();
    if (std::getenv("PLAYBENCH_CHANGES"))
        m_changes = std::make_unique<cIdleChanges>();
    return true;
}

void cPlayBench::AfterRealFrame()
{
    if (m_idleDone)
        return;
    if (m_changes) {
        const long unchanged = cFramework::Instance() ? cFramework::Instance()->GetUnchangedFrameCount() : 0;
        // A frame that left the unchanged count as it was has been drawn.
        m_changes->AfterFrame(unchanged == m_unchangedBefore);
        m_unchangedBefore = unchanged;
    }
    const Clock::time_point now = Clock::now();
    const double since = std::chrono::duration<double>(now - m_idleStart).count();
    if (!m_idleMeasuring) {
        if (since < kIdleSettleSeconds)
            return;
        // The frame that ends the settling time only takes the starting values. Counting begins
        // with the next one, so m_idleFrames matches the span from m_idleMeasureFrom.
        m_idleMeasuring = true;
        m_idleMeasureFrom = now;
        m_cpuAtStart = CpuSeconds();
        m_threadCpuAtStart = ThreadCpuSeconds();
        m_idleFrames = 0;
        m_unchangedAtStart = cFramework::Instance() ? cFramework::Instance()->GetUnchangedFrameCount() : 0;
        m_signedAtStart = cFramework::Instance() ? cFramework::Instance()->GetSignedFirstCount() : 0;
        m_idleAllocationsAtStart = AllocationCount();
        return;
    }
    ++m_idleFrames;
    const double wall = std::chrono::duration<double>(now - m_idleMeasureFrom).count();
    if (wall < m_options.seconds)
        return;
    m_idleDone = true;
    const double cpu = CpuSeconds() - m_cpuAtStart;
    const double threadCpu = ThreadCpuSeconds() - m_threadCpuAtStart;
    const plat::GameWindow* window = GetMainWindow();
    const cFramework* framework = cFramework::Instance();
    const long unchanged = framework ? framework->GetUnchangedFrameCount() - m_unchangedAtStart : 0;
    const long signedFirst = framework ? framework->GetSignedFirstCount() - m_signedAtStart : 0;
    const double allocations
        = m_idleFrames > 0 ? static_cast<double>(AllocationCount() - m_idleAllocationsAtStart) / m_idleFrames : 0.0;
    sRow frame;
    // Done after the totals are taken, so the extra frame and the floor's timing stay out of the
    // idle figures.
    MeasureNextFrame(frame);
    // 1.5 s of CPU in 10 s is 0.150 core. The fill's share is worked out from drawn frames alone:
    // 2 ms of CPU at 30 drawn frames/s is 2 / 1000 * 30 = 0.060 core.
    std::printf("idle %s: %.3f core (%.2f s of CPU in %.2f s; the game thread %.3f core), %.1f frames/s (%.1f "
                "drawn, %.1f signed before drawing), allocs/frame %.2f; "
                "display %d Hz (0: unknown, paced at 60), frame interval %.4f s; a frame: draws %d, quads %d, "
                "layers %.2f, floor %.2f ms (%.2f ms of CPU: the fill alone takes %.3f core at %.1f drawn frames/s)\n",
                m_options.idleScene ? ("in scene " + std::to_string(m_options.idleScene)).c_str() : "main menu",
                cpu / wall, cpu, wall, threadCpu / wall, m_idleFrames / wall, (m_idleFrames - unchanged) / wall, signedFirst / wall,
                allocations,
                window ? window->GetRefreshRate() : 0, framework ? framework->GetFrameInterval() : 0.0f, frame.draws,
                frame.quads, frame.layers, frame.floorMs, frame.floorCpuMs,
                frame.floorCpuMs / 1000.0 * (m_idleFrames - unchanged) / wall, (m_idleFrames - unchanged) / wall);
    if (m_changes)
        m_changes->Print();
    std::fflush(stdout);
    // The idle phase has no script step that ends it, so the bench posts the window's close
    // message itself.
    GetMessagePump().PostMessage(plat::WindowMessage {plat::WindowMessageType::Close, 0, 0});
}
