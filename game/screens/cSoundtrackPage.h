#pragma once
#include "Engine/dev/gfx/cTextureGroup.h"

class cLibtheoraPlayer;
class cStringTable;

// The soundtrack page of the bonus-content menu, window group 103233: eleven rows of the game's
// music, each with a copy button, a play switch and the track's name, and twelve short clips
// that take turns in a framed window while a track plays. A clip fades out 0.6 s before its
// end and a random one (perhaps the same) fades in; the clips stop with the track.
class cSoundtrackPage {
public:
    static constexpr int kGroup = 103233;
    static constexpr int kRows = 11;
    static constexpr int kClips = 12;
    static constexpr int kFirstSwitch = 100;
    static constexpr int kFirstLabel = 200;
    static constexpr int kFirstClip = 10000;
    static constexpr int kFirstFramePiece = 100000;
    // The least a clip stays before the next one is asked for, for clips that are shorter than
    // their fade or missing (duration 0).
    static constexpr float kMinClipHold = 1.0f;

    cSoundtrackPage() = default;
    cSoundtrackPage(const cSoundtrackPage&) = delete;
    cSoundtrackPage& operator=(const cSoundtrackPage&) = delete;

    // The group with its rows (labels from the bonus texts), clips and frame.
    void Build(const cStringTable& bonusTexts);
    // True when the event is one of the page's.
    bool OnEvent(int eventId, void* data, int param);
    // Every frame: the clips advance; on the shown page a track that has ended stops the clips.
    void Update();
    // Hands the players back and lets the clip textures go.
    void Release();

    void PlayTrack(int row);
    void ResetTracks();
    void StopClips();

    // The music sound id and the file name of a row; -1 and null outside 0-10.
    static int GetTrackSound(int row);
    static const wchar_t* GetTrackFileName(int row);
    int GetPlayingTrack() const { return m_playingTrack; }
    cLibtheoraPlayer* GetPlayer(int clip) const;

private:
    void EndVisibleClip(int param);
    void StartRandomClip(void* data, int param);
    void FadeFrame(float to, float seconds);

    cTextureGroup m_clipTextures;
    cLibtheoraPlayer* m_players[kClips] = {};
    int m_playingTrack = -1;
};
