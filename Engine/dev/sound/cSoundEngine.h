#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "Engine/dev/sound/soundEventIds.h"

#include <memory>
#include <string>
#include <vector>

// Where a sound id was loaded from, and how long it plays (-1 = not measured).
struct cSoundPathRecord {
    std::wstring path;
    int soundId = -1;
    float duration = -1.0f;
};

// The one object through which the game plays sound. It owns seven players over one shared
// sound list and sorts what it plays into categories (effects, ambient, music, scene theme,
// voice), each with its own player, playing list, volume level and events; it also runs the
// scenes' sound sets. Main thread only. Without a sound device it runs silent: it still
// answers the playing lists, durations and levels.
class cSoundEngine {
public:
    enum Mode { kModeNone = 0, kModeFMOD = 1 };
    static constexpr int kSlots = 5; // modifier and fade slots per category

    static cSoundEngine& Instance();
    // Shuts down and deletes the engine; the next Instance builds a new one.
    static void Destroy();

    void Init(int mode);
    void Shutdown();
    bool IsActive() const { return m_mode == kModeFMOD; }

    bool LoadSound(const wchar_t* path, int soundId, bool uniqueId, int unused = 0);
    void UnloadSound(int soundId);
    bool IsLoaded(int soundId) const;
    float GetSoundDuration(int soundId) const;

    void PlaySfx(int soundId, float volume = 1.0f, float fadeIn = 0.0f, float start = 0.0f, int reserved = 0, bool loop = false);
    void PlayAmbient(int soundId, float volume = 1.0f, float fadeIn = 0.0f, float start = 0.0f, int reserved = 0, bool loop = false);
    void PlayMusic(int soundId, float volume = 1.0f, float fadeIn = 0.0f, float start = 0.0f, int reserved = 0, bool loop = false);
    void PlaySceneMusic(int soundId, float volume = 1.0f, float fadeIn = 0.0f, float start = 0.0f, int reserved = 0, bool loop = false);
    void PlayVoice(int soundId, float volume = 1.0f, float fadeIn = 0.0f, float start = 0.0f, int reserved = 0, bool loop = false);

    void StopSfx(int soundId, float fadeOut = 0.0f);
    void StopAmbient(int soundId, float fadeOut = 0.0f);
    void StopMusic(int soundId, float fadeOut = 0.0f);
    void StopSceneMusic(int soundId, float fadeOut = 0.0f);
    void StopVoice(int soundId, float fadeOut = 0.0f);

    bool IsSfxPlaying(int soundId) const;
    bool IsAmbientPlaying(int soundId) const;
    bool IsMusicPlaying(int soundId) const;
    bool IsSceneMusicPlaying(int soundId) const;
    bool IsVoicePlaying(int soundId) const;
    // Every call to play a sound so far, heard or not (muted, no device, unknown id): what the
    // game asked, never less.
    unsigned long long GetPlayAskCount() const { return m_playAsks; }

    void SetSfxSoundVolume(int soundId, float volume);

    void SetMusicVolume(float level);
    void SetSceneMusicVolume(float level);
    void SetAmbientVolume(float level);
    void SetSfxVolume(float level);
    void SetVoiceVolume(float level);
    float GetMusicVolume() const;
    float GetAmbientVolume() const;
    float GetSfxVolume() const;
    float GetVoiceVolume() const;

    void AddMusicVolumeModifier(float factor, int owner);
    void AddAmbientVolumeModifier(float factor, int owner);
    void AddSfxVolumeModifier(float factor, int owner);
    void AddVoiceVolumeModifier(float factor, int owner);
    void RemoveMusicVolumeModifier(int owner);
    void RemoveAmbientVolumeModifier(int owner);
    void RemoveSfxVolumeModifier(int owner);
    void RemoveVoiceVolumeModifier(int owner);
    // from < 0: the owner's present factor (1.0 when it has none).
    void FadeMusicVolumeModifier(float from, float to, float seconds, int owner);
    void FadeAmbientVolumeModifier(float from, float to, float seconds, int owner);
    void CancelMusicVolumeFade(int owner);

    // A hold: one of an owner's factors on a kind's volume (0 music, 1 ambient, 2 effects,
    // 3 voice), the factor now and the one it settles at (a fade's end value while one runs).
    struct sHold {
        int kind;
        int owner;
        float factor;
        float settlesAt;
        bool fading;
    };
    static const char* KindName(int kind);
    // Every hold of every kind, in kind and slot order, added to holds.
    void GetHolds(std::vector<sHold>& holds) const;
    // The owner holds some kind's volume (a factor of 1 counts: it keeps a slot).
    bool IsHolding(int owner) const;
    // What the owner holds is on its way back: a fade of it runs, and all it holds settles at 1.
    bool IsGivingBack(int owner) const;
    // The owner's holds of every kind go at once, with their fades.
    void LiftHolds(int owner);

    // Pause or resume of every loaded sound (the game's pause).
    void PauseSoundSetMusic(bool pause);
    // Pause or resume of the sounds in the playing lists.
    void PausePlayingSounds(bool pause);

    void QueueSoundSet(const cSoundSet* set);
    void PlaySoundSet(const cSoundSet* set);
    void StopSoundSet();

    // Once per logic frame, after the cartridges and the GUI manager.
    void Update();
    // Every dispatched event comes here; the engine acts on its own ids.
    void OnEvent(int eventId, void* data, int param);

    // For tests and diagnostics.
    int GetMode() const { return m_mode; }
    const cSoundSet* GetCurrentSoundSet() const { return m_currentSet.get(); }
    const cSoundSet* GetQueuedSoundSet() const { return m_queuedSet.get(); }
    // The product of the category's active modifiers (0 music, 1 ambient, 2 effects, 3 voice).
    float GetModifierProduct(int category) const;
    // The product the category settles at: a modifier with a fade under way counts at the
    // fade's end value.
    float GetSettledModifierProduct(int category) const;
    cFMODPlayer* GetSetMusicPlayer() const { return m_setMusicPlayer.get(); }
    cFMODPlayer* GetSetAmbiencePlayer() const { return m_setAmbiencePlayer.get(); }
    cFMODPlayer* GetEffectsPlayer() const { return m_effectsPlayer.get(); }
    cFMODPlayer* GetAmbientPlayer() const { return m_ambientPlayer.get(); }
    cFMODPlayer* GetMusicPlayer() const { return m_musicPlayer.get(); }
    cFMODPlayer* GetVoicePlayer() const { return m_voicePlayer.get(); }
    cFMODPlayer* GetSceneThemePlayer() const { return m_sceneThemePlayer.get(); }

    cSoundEngine(const cSoundEngine&) = delete;
    cSoundEngine& operator=(const cSoundEngine&) = delete;

private:
    cSoundEngine();
    ~cSoundEngine();

    // The four categories with levels and modifiers, in this order.
    enum Modified { kMusic = 0, kAmbient = 1, kEffects = 2, kVoice = 3, kModifiedCount = 4 };
    // The five playing lists, in this order.
    enum Playing { kListEffects = 0, kListAmbient = 1, kListMusic = 2, kListVoice = 3, kListSceneTheme = 4, kListCount = 5 };

    struct CategoryBlock {
        float level = 1.0f;
        float modifierFactor[kSlots] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        int modifierOwner[kSlots] = {-1, -1, -1, -1, -1};
        cTimer fadeTimer[kSlots];
        float fadeDuration[kSlots] = {};
        float fadeFrom[kSlots] = {};
        float fadeTo[kSlots] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        int fadeOwner[kSlots] = {-1, -1, -1, -1, -1};
    };

    struct PlayingSound {
        int soundId;
        bool stopping;
    };

    struct ListInfo {
        cFMODPlayer* player;
        int finishedEvent;
        int fadeEndEvent;
        int stoppedEvent;
        int playNoPathLine;
        int playNotHeldLine;
        int stopNoPathLine;
        int stopNotHeldLine;
        int fadeEndBadIdLine;
        int finishedBadIdLine;
    };

    ListInfo Info(int list) const;
    cFMODPlayer* LoadingPlayer() const;
    const cSoundPathRecord* FindPath(int soundId) const;
    bool InList(int list, int soundId) const;
    PlayingSound* FindPlaying(int list, int soundId);
    void RemoveFromList(int list, int soundId);

    void PlayIn(int list, int soundId, float volume, float fadeIn, float start, bool loop);
    void StopIn(int list, int soundId, float fadeOut);
    void StopNow(int list, int soundId);
    void OnCategoryEnd(int list, int soundId, bool fadeEnd);

    void ApplyLevel(int category);
    // The fade slot of the owner's running fade in the block, or -1.
    static int FadeOf(const CategoryBlock& b, int owner);
    void AddModifier(int category, float factor, int owner);
    void RemoveModifier(int category, int owner);
    void FadeModifier(int category, float from, float to, float seconds, int owner);
    void UpdateFades();

    // Sound sets.
    bool CheckSetSound(int soundId, cFMODPlayer* player, int noPathLine, int notHeldLine) const;
    void MakeCurrent(std::unique_ptr<cSoundSet> set);
    void NextTrack();
    int ShuffleDraw(cSoundSet& set);
    void PlaySetTrack(int soundId, float start, float fadeIn);
    void CutSound(cFMODPlayer* player, int soundId);
    void StartAmbience(cSoundSet& set, int soundId);
    void ChangeAmbience(int newId, float seconds);
    void FadeAmbienceOut(cSoundSet& set, float seconds);
    void CancelAmbienceChange(cSoundSet& set);
    void RemoveSet(const void* set);
    void StopSetMusic(cSoundSet& set);
    void TrackEnded();
    void AmbienceFadedOut(const void* set);

    float m_sceneThemeLevel = 1.0f;
    CategoryBlock m_blocks[kModifiedCount];
    int m_mode = kModeNone;
    std::unique_ptr<cFMODPlayer> m_setMusicPlayer;
    std::unique_ptr<cFMODPlayer> m_setAmbiencePlayer;
    std::unique_ptr<cFMODPlayer> m_effectsPlayer;
    std::unique_ptr<cFMODPlayer> m_ambientPlayer;
    std::unique_ptr<cFMODPlayer> m_musicPlayer;
    std::unique_ptr<cFMODPlayer> m_voicePlayer;
    std::unique_ptr<cFMODPlayer> m_sceneThemePlayer;
    std::vector<cSoundPathRecord> m_paths;
    std::unique_ptr<cSoundSet> m_currentSet;
    std::unique_ptr<cSoundSet> m_queuedSet;
    std::vector<PlayingSound> m_playing[kListCount];
    unsigned long long m_playAsks = 0;
};
