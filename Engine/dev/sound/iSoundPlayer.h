#pragma once
#include <vector>

class cEventQueue;

// A list of loaded sounds played on the sound library's channels. Every player registers
// itself while it lives; UpdateSoundPlayers steps them once per logic frame, which steps fades
// and posts the events of sounds that ended.
class iSoundPlayer {
public:
    iSoundPlayer();
    virtual ~iSoundPlayer();
    iSoundPlayer(const iSoundPlayer&) = delete;
    iSoundPlayer& operator=(const iSoundPlayer&) = delete;

    virtual void Update(cEventQueue* queue) = 0;
    virtual bool IsShared() const { return false; }
    virtual bool OpenStream(int soundId, int userValue, const wchar_t* path, bool uniqueId) = 0;
    virtual bool LoadSample(int soundId, int userValue, const wchar_t* path, bool uniqueId) = 0;
    virtual void Unload(int soundId) = 0;
    virtual void ReleaseAll() = 0;
    // True when the sound started; false when it is not loaded or no channel was free.
    virtual bool Play(int soundId, float volume, int finishedEvent, bool rewind, bool loop, float startSeconds) = 0;
    virtual void Stop(int soundId) = 0;
    virtual void StopAll() = 0;
    virtual void Pause(int soundId) = 0;
    virtual void Resume(int soundId) = 0;
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;
    virtual void PauseForSystem(int soundId) = 0;
    virtual void ResumeFromSystem(int soundId) = 0;
    virtual void PauseAllForSystem() = 0;
    virtual void ResumeAllForSystem() = 0;
    virtual void Rewind(int soundId) = 0;
    // A negative from or to means the sound's present volume.
    virtual void Fade(int soundId, float from, float to, float seconds, int fadeEndEvent) = 0;
    virtual void SetVolume(int soundId, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual float GetMasterVolume() const { return 0.5f; }
    virtual void SetUpdateInterval(float seconds) = 0;
    virtual void Seek(int soundId, float seconds) = 0;
    virtual bool HasSound(int soundId) const = 0;
    virtual int GetSoundCount() const = 0;
    virtual void ClearFinishedEvent(int soundId) = 0;

    // Every live player, in construction order.
    static const std::vector<iSoundPlayer*>& GetRegistry();
};

// Once per logic frame: the first shared player updates the shared sound list (once for all),
// then every player that is not shared updates its own.
void UpdateSoundPlayers(cEventQueue* queue);
