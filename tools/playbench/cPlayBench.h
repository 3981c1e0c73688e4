#pragma once
#include "game/app/playthrough/cPlaythroughScript.h"
#include "tools/playbench/cIdleChanges.h"

#include <chrono>
#include <map>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class cPlaythrough;

// Allocations made so far by operator new in this process (counted by the tool's main).
long AllocationCount();
// Whether allocations are traced from now on (when the tool was asked to trace them).
void TraceAllocations(bool on);

// The real-play benchmark: the game played through the play-through driver (a new profile,
// then `travel` into every built scene in turn) with every frame drawn and timed, the game's
// own logic, videos, emitters and tweens running on the greybox data. For each scene it
// measures the switch into it (from the travel event to its first drawn frame: wall time,
// bytes read, pictures decoded) and, in its first visit, the frames that follow; or, idle,
// the CPU the game takes in real time, paced as for a player, on the main menu or in a scene.
class cPlayBench {
public:
    enum class eMode {
        Frames, // the switch into each scene and its first seconds of frames
        Cold,   // the switch into each scene with the game's files dropped from the page cache
        Idle,   // the CPU of the main menu (idleScene 0) or of a scene with the player idle
    };
    struct sOptions {
        eMode mode = eMode::Frames;
        std::vector<int> scenes; // empty: every built scene
        double seconds = 10.0;   // of frames per scene, or of idle time measured
        int idleScene = 0;
        // Idle: draws every frame, changed or not, as the game did before it left them out.
        bool drawUnchanged = false;
        // Frames: the game runs on the recording device (no pixels, no fill floor) and each
        // scene's line tells the engine's own work per frame.
        bool recording = false;
        // Frames: the lines of such a recording run, to print beside each scene's frames.
        std::string ownWorkFile;
    };

    explicit cPlayBench(sOptions options);
    ~cPlayBench();

    // The one bench of the process, for the main loop's hooks.
    static cPlayBench* Instance();

    std::unique_ptr<cPlaythrough> MakeRun(std::string& error);
    bool RealTimeFromNow();
    void AfterRealFrame();
    // The driver's side.
    bool NextSteps(std::vector<sPlaythroughStep>& steps);
    void FrameBegins();
    void FrameEnds();

    bool Failed() const { return m_failed; }

private:
    enum class ePhase { Opening, NextScene, Switching, Entered, Measuring, Settling, Idle };

    struct sSwitch {
        double wallMs = 0.0;
        int frames = 0;
        double longestFrameMs = 0.0;
        double pictureMs = 0.0;
        int pictures = 0;
        int picturesTwice = 0;
        int picturesAgain = 0; // decoded before, in an earlier switch or scene
        int64_t bytesRead = 0;
        int64_t bytesFromDisk = 0;
        double mainCpuMs = 0.0; // CPU the game's thread took
        double processCpuMs = 0.0; // CPU every thread took (the rasteriser's included)
        bool reached = false;
    };

    static void OnPictureDecoded(const wchar_t* path, double seconds);
    static int64_t ProcessIo(const char* key);

    bool Steps(const std::string& text, std::vector<sPlaythroughStep>& steps);
    bool SceneShown() const;
    void BeginSwitch();
    void EndSwitch();
    void ReportScene();
    void DropPageCache();
    void PrintSummary();
    bool ReadOwnWork();

    sOptions m_options;
    ePhase m_phase = ePhase::Opening;
    size_t m_next = 0;
    int m_scene = 0;
    bool m_failed = false;
    bool m_handOver = false;

    using Clock = std::chrono::steady_clock;
    Clock::time_point m_frameStart;
    std::vector<double> m_frameMs; // reserved once: the measured frames allocate nothing here
    std::vector<double> m_frameCpuMs; // the game thread's CPU per measured frame, reserved alike
    double m_frameCpuStart = 0.0;
    int m_recordedDraws = 0; // draws the last frame sent to the recording device
    long m_allocationsAtStart = 0;
    long m_framesAllocating = 0;
    long m_allocationsBefore = 0;
    double m_gameSeconds = 0.0;

    // The switch under way.
    Clock::time_point m_switchStart;
    sSwitch m_switch;
    int64_t m_readAtStart = 0;
    int64_t m_diskAtStart = 0;
    double m_mainCpuAtStart = 0.0;
    double m_processCpuAtStart = 0.0;

    // Pictures decoded, from any thread.
    static std::mutex s_decodeMutex;
    static std::set<std::wstring> s_decoded;
    static std::set<std::wstring> s_decodedInSwitch;
    static int s_pictures;
    static int s_twice;
    static int s_again;
    static double s_pictureSeconds;

    struct sRow {
        int scene = 0;
        double median = 0.0;
        double p95 = 0.0;
        int draws = 0;
        int quads = 0;
        double layers = 0.0;
        double floorMs = 0.0;
        double floorCpuMs = 0.0; // the process's CPU per floor frame, every rasteriser thread
        double ratio = 0.0;
        double allocationsPerFrame = 0.0;
        double cpuMedian = 0.0; // the game thread's CPU per frame
        // The same scene's frames on the recording device (from the recording run).
        bool ownWorkKnown = false;
        double ownWorkCpu = 0.0;
        double ownWorkWall = 0.0;
        sSwitch entry;
    };
    std::vector<sRow> m_rows;
    struct sOwnWork {
        double wallMedian = 0.0;
        double cpuMedian = 0.0;
    };
    std::map<int, sOwnWork> m_ownWork; // by scene, from options.ownWorkFile
    // What the next frame draws (recorded, not drawn) and its fill floor.
    void MeasureNextFrame(sRow& row);

    // Idle: real time measured after a settling time.
    Clock::time_point m_idleStart;
    Clock::time_point m_idleMeasureFrom;
    double m_cpuAtStart = 0.0;
    double m_threadCpuAtStart = 0.0; // the game thread's
    long m_idleFrames = 0;
    long m_unchangedAtStart = 0;
    long m_signedAtStart = 0;
    long m_idleAllocationsAtStart = 0;
    bool m_idleMeasuring = false;
    bool m_idleDone = false;
    // PLAYBENCH_CHANGES=1: what changes from frame to frame while idle.
    std::unique_ptr<cIdleChanges> m_changes;
    long m_unchangedBefore = 0;
};
