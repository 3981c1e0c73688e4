#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/sound/cSoundEntry.h"
#include "Engine/dev/sound/iSoundPlayer.h"

#include <memory>
#include <vector>

// The sound player over the sound library's channels. Players may share one sound list, so a
// sound loaded through any of them can be played, faded or stopped through any other; the
// player that plays a sound owns it and its master volume scales it. The 32 channels are
// handed out from one table for all players: no more than 32 sounds play at once.
class cFMODPlayer : public iSoundPlayer {
public:
    using EntryList = std::vector<std::unique_ptr<cSoundEntry>>;
    static constexpr int kChannelCount = 32;

    cFMODPlayer();
    ~cFMODPlayer() override;

    // true: use the shared sound list; false: the player's own.
    void SetShared(bool shared);

    void Update(cEventQueue* queue) override;
    bool IsShared() const override;
    bool OpenStream(int soundId, int userValue, const wchar_t* path, bool uniqueId) override;
    bool LoadSample(int soundId, int userValue, const wchar_t* path, bool uniqueId) override;
    void Unload(int soundId) override;
    void ReleaseAll() override;
    bool Play(int soundId, float volume, int finishedEvent, bool rewind, bool loop, float startSeconds) override;
    void Stop(int soundId) override;
    void StopAll() override;
    void Pause(int soundId) override;
    void Resume(int soundId) override;
    void PauseAll() override;
    void ResumeAll() override;
    void PauseForSystem(int soundId) override;
    void ResumeFromSystem(int soundId) override;
    void PauseAllForSystem() override;
    void ResumeAllForSystem() override;
    void Rewind(int soundId) override;
    void Fade(int soundId, float from, float to, float seconds, int fadeEndEvent) override;
    void SetVolume(int soundId, float volume) override;
    void SetMasterVolume(float volume) override;
    float GetMasterVolume() const override { return m_masterVolume; }
    void SetUpdateInterval(float seconds) override { m_updateInterval = seconds; }
    void Seek(int soundId, float seconds) override;
    bool HasSound(int soundId) const override;
    int GetSoundCount() const override;
    void ClearFinishedEvent(int soundId) override;

    // The first entry with this id in the list in use, or null.
    const cSoundEntry* FindEntry(int soundId) const;
    // The sound holds a channel (it plays, is paused, or ended since the last update).
    bool HoldsChannel(int soundId) const;

    // Channels nobody holds.
    static int GetFreeChannelCount();
    // trunc(volume x master x 255) held to 0..255.
    static int ByteVolume(float volume, float master);

private:
    cSoundEntry* Find(int soundId);
    const cSoundEntry* Find(int soundId) const;
    bool CheckLoad(int soundId, const wchar_t* path, bool uniqueId, int linePath, int lineUnique, bool& alreadyOpen);
    bool TakeChannel(cSoundEntry& entry);
    static void FreeChannel(cSoundEntry& entry);
    void ReleaseEntry(cSoundEntry& entry);
    void PauseEntry(cSoundEntry& entry, int failLine);
    void ResumeEntry(cSoundEntry& entry, int failLineUnpause, int failLineVolume);
    float MasterOf(const cSoundEntry& entry) const;
    // Position of entry in the list after a dispatch that may have changed it; npos when gone.
    size_t Relocate(const cSoundEntry* entry, size_t hint) const;

    EntryList m_ownList;
    EntryList* m_list;
    float m_updateInterval = 0.0f;
    cTimer m_timer;
    float m_masterVolume = 1.0f;
};
