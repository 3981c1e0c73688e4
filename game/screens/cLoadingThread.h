#pragma once

class cLibtheoraPlayer;
class cLoadingProgress;
class iFrameworkCartridge;

// Keeps the loading screen alive while the main menu builds the game: the main menu starts it
// with the loading-screen cartridge, its background video and its progress counter, and at
// every raise of the counter the video advances and the loading screen draws and presents a
// frame. All of this runs on the building thread itself, between its loading stages: the
// graphics context, the GUI manager and the texture registry stay with one thread, and nothing
// needs a lock. Join ends it.
class cLoadingThread {
public:
    cLoadingThread() = default;
    ~cLoadingThread();
    cLoadingThread(const cLoadingThread&) = delete;
    cLoadingThread& operator=(const cLoadingThread&) = delete;

    // Nothing (and an error line) without a target or a video player.
    bool StartLoading(iFrameworkCartridge* target, cLibtheoraPlayer* video, cLoadingProgress& progress);
    // The counter is left alone; no more frames are drawn.
    void Join();
    bool IsRunning() const { return m_progress != nullptr; }
    int GetFramesDrawn() const { return m_framesDrawn; }

private:
    static void OnProgress(void* self, int steps);
    void DrawFrame(int steps);

    cLibtheoraPlayer* m_video = nullptr;
    iFrameworkCartridge* m_target = nullptr;
    cLoadingProgress* m_progress = nullptr;
    int m_lastDrawn = -1;
    int m_framesDrawn = 0;
};
