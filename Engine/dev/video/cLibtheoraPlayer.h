#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gfx/iResource.h"
#include "platform/video/TheoraVideoManager.h"

#include <memory>
#include <string>

class cTexture;

// Plays one Ogg Theora clip into a texture that a window shows. Every player shares one
// video manager, whose worker decodes the frames; the player advances its clip by its own
// timer and uploads at most one frame per Update, on the thread that calls Update. Made by
// resourceManager::CreateVideo and handed back with resourceManager::Release.
//
// Frames fill the top-left frame-sized part of the texture (the texture's sides are the
// frame's raised to powers of two); the rest keeps whatever the owner filled it with.
class cLibtheoraPlayer : public iResource {
public:
    cLibtheoraPlayer();
    ~cLibtheoraPlayer() override;
    cLibtheoraPlayer(const cLibtheoraPlayer&) = delete;
    cLibtheoraPlayer& operator=(const cLibtheoraPlayer&) = delete;

    // Opens the clip (alpha: the picture carries its grey mask on its right half) and makes
    // the target's frame texture. Waits up to a second for the first frame. False, with an
    // error report, when a clip is loaded already, the target is missing, the file does not
    // open or the texture cannot be made.
    bool Load(const wchar_t* path, cTexture* target, bool alpha);
    // Advances the clip by the time since the last update and uploads the frame due now.
    // Called every frame by the owner.
    void Update();
    void Play();
    void Pause();
    // Back to the first frame, paused.
    void Stop();
    // Back to the first frame, playing.
    void Restart();
    // Refused (error report) before the first Play.
    void SeekToFrame(int frame);
    // Reaching lastFrame jumps back to firstFrame; the clip restarts at its end too.
    void SetLoopRange(int firstFrame, int lastFrame);
    void SetAutoRestart(bool autoRestart);
    // Factor of the playback timer.
    void SetSpeed(float factor) { m_timer.SetSpeed(factor); }

    bool IsLoaded() const { return m_loaded; }
    // True without a clip, or once the clip has played to its end.
    bool IsDone() const;
    bool IsPaused() const { return m_paused; }
    // Seconds; 0 without a clip.
    float GetTime() const;
    float GetDuration() const;
    // Time over duration, at most 1; 1 without a clip or with duration 0.
    float GetProgress() const;
    // The number of the frame shown last (0 after Stop and Restart).
    int GetFrameNumber() const { return m_frameNumber; }
    int GetFrameWidth() const { return m_frameWidth; }
    int GetFrameHeight() const { return m_frameHeight; }
    int GetLoopFirst() const { return m_loopFirst; }
    int GetLoopLast() const { return m_loopLast; }
    const std::wstring& GetPath() const { return m_path; }
    cTexture* GetTexture() const { return m_texture; }

    // The frame texture is managed: device loss changes nothing.
    void OnLostDevice() override {}
    void Release() override {}
    void OnResetDevice() override {}

    // The manager the players share; null while no player has a clip.
    static plat::TheoraVideoManager* GetSharedManager();
    static int GetManagerUserCount();

private:
    // Gives up the clip and this player's share of the manager.
    void CloseClip();
    void UploadFrame();

    std::wstring m_path;
    bool m_started = false;
    std::shared_ptr<plat::TheoraVideoManager> m_manager;
    plat::TheoraVideoClip* m_clip = nullptr;
    cTimer m_timer;
    int m_frameHeight = 0;
    int m_frameWidth = 0;
    int m_frameNumber = 0;
    int m_loopFirst = -1;
    int m_loopLast = -1;
    int m_frameThisUpdate = -1;
    cTexture* m_texture = nullptr;
    bool m_loaded = false;
    bool m_paused = false;
};

// Worker threads of the next manager made; below 1 is reported and taken as 1. Goes back to 1
// once a manager has been made with it.
void SetTheoraWorkerThreadCount(int count);
// How the next manager decodes (threaded by default). Tests choose the synchronous mode: the
// player then decodes on its own thread, inside Load and Update.
void SetTheoraDecodeMode(plat::TheoraDecodeMode mode);
