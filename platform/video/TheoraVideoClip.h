#pragma once
#include "platform/video/TheoraTimer.h"
#include "platform/video/TheoraVideoFrame.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class TheoraStream;
class TheoraVideoManager;

enum class TheoraOutputMode {
    BGRX, // fourth byte 255
    BGRA, // the coded picture holds the picture on its left half and a grey alpha mask on its
          // right half; frames are the left half, with the mask's alpha
};

// One open clip: its decoder, a queue of decoded frames filled by the manager's worker, and a
// timer that the owner advances. Made and destroyed only through TheoraVideoManager. Every
// operation is safe against the worker; the owner uses the clip from one thread at a time.
class TheoraVideoClip {
public:
    ~TheoraVideoClip();
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

    const std::string& GetName() const { return m_name; }
    TheoraOutputMode GetOutputMode() const { return m_mode; }
    // Size of the delivered frames (half the coded picture's width for BGRA).
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    double GetFPS() const { return m_fps; }
    int GetQueueSize() const { return static_cast<int>(m_frames.size()); }
    int GetNumFrames() const;
    double GetDuration() const;
    double GetTimePosition() const;
    int GetNumReadyFrames() const;
    bool IsPaused() const;
    bool GetAutoRestart() const;
    // Played to the end without auto-restart: the last frame has been handed out and the
    // timer has reached the duration.
    bool IsDone() const;

    // Advances the timer (nothing while paused). At the end a looping clip starts its next
    // pass; otherwise the timer stays at the duration.
    void Update(double seconds);
    void Play();
    void Pause();
    // Back to frame 0 and time 0; paused or playing as before.
    void Restart();
    // Drops the queued frames; the next frame handed out is this one (clamped to the clip),
    // and the timer moves to its time.
    void SeekToFrame(int frame);
    void SetAutoRestart(bool autoRestart);

    // The newest queued frame that is due on the timer (older due frames are dropped), or
    // nullptr. The frame stays the caller's until ReleaseFrame.
    TheoraVideoFrame* GetNextFrame();
    void ReleaseFrame(TheoraVideoFrame* frame);

private:
    friend class TheoraVideoManager;
    using Frame = TheoraVideoFrame;

    TheoraVideoClip(TheoraVideoManager& manager, std::string name, std::unique_ptr<TheoraStream> stream,
        TheoraOutputMode mode, int queueSize);

    // Worker side: one step of decoding (a seek, a rewind or one frame). Called by one
    // thread at a time.
    void DecodeStep();
    bool WantsWorkLocked() const;
    int ReadyCountLocked() const { return m_readyCount; }

    double FrameTime(int frame) const { return frame / m_fps; }
    double DurationLocked() const { return m_frameCount / m_fps; }
    bool IsDueLocked(const Frame& frame) const;
    bool IsLateLocked(int frame, int iteration) const;
    Frame* FreeFrameLocked();
    void PushReadyLocked(Frame* frame);
    Frame* PopReadyLocked();
    void DropReadyLocked();
    void SeekLocked(int frame, double time);
    void Wake();

    // Every frame's pixels in one block, left unfilled until frames are decoded into it.
    struct PixelBlock {
        PixelBlock() = default;
        ~PixelBlock();
        void Allocate(size_t bytes); // once
        PixelBlock(const PixelBlock&) = delete;
        PixelBlock& operator=(const PixelBlock&) = delete;
        uint8_t* data = nullptr;
        size_t size = 0;
    };

    TheoraVideoManager& m_manager;
    const std::string m_name;
    const TheoraOutputMode m_mode;
    std::unique_ptr<TheoraStream> m_stream; // the worker's while it runs a step
    int m_width = 0;
    int m_height = 0;
    double m_fps = 1.0;

    PixelBlock m_pixels;

    mutable std::mutex m_mutex; // everything below
    std::vector<Frame> m_frames;
    std::vector<Frame*> m_ready; // ring, decode order
    int m_readyHead = 0;
    int m_readyCount = 0;
    TheoraTimer m_timer;
    int m_iteration = 0; // pass of a looping clip the timer is in
    int m_frameCount = 0;
    bool m_autoRestart = false;
    bool m_seekPending = false;
    int m_seekTarget = 0;
    bool m_rewindPending = false;
    bool m_decoderEnded = false;
    int m_decoderIteration = 0; // pass the decoder is in
    int m_lastDecoded = -1;     // since the last seek or rewind
    std::atomic<uint32_t> m_generation{0}; // raised by every seek; older decodes are dropped

    bool m_busy = false; // a worker runs a step; guarded by the manager's mutex
};

} // namespace plat
