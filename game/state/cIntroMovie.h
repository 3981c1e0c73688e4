#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cTextureGroup.h"

#include <string>
#include <vector>

class cLibtheoraPlayer;

// The opening cut-scene of a new game: a full-screen video with its own voice, music and
// effects tracks, subtitles timed by video frame and a skip button. When the video ends or is
// skipped, scene 40 is marked as introduced and requested. The scene container travels to it
// like a scene (cartridge 107981).
class cIntroMovie : public iFrameworkCartridge {
public:
    static constexpr int kEndEvent = 107733;      // the skip button's click, also the end of the video
    static constexpr int kShowSkipEvent = 107979; // fades the skip button in
    static constexpr int kHideSkipEvent = 107980; // fades it out again
    static constexpr int kGroup = 103296;
    static constexpr int kVideoWindow = 0;
    static constexpr int kPlate = 1;
    static constexpr int kSubtitle = 2;
    static constexpr int kSkipButton = 1003;
    static constexpr int kVoiceSound = 1000;
    static constexpr int kMusicSound = 1001;
    static constexpr int kSfxSound = 1002;

    struct sSubtitle {
        int soundId = -1;
        int soundFrame = -1;
        int showFrame = 0;
        int hideFrame = 0;
        std::wstring text;
    };

    cIntroMovie() = default;
    ~cIntroMovie() override;
    void Init() override;
    void Start() override;
    void Stop() override {}
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    bool HasEnded() const { return m_ended; }
    cLibtheoraPlayer* GetPlayer() const { return m_player; }
    const std::vector<sSubtitle>& GetSubtitles() const { return m_subtitles; }
    int GetSoundCursor() const { return m_soundCursor; }
    int GetSubtitleCursor() const { return m_subtitleCursor; }

private:
    void BuildGroup();
    void ShowSubtitle(const sSubtitle& entry);
    void HideSubtitle();
    void StopVideoAndVoices();

    bool m_ended = false;
    cStringTable m_texts;
    cTextureGroup m_textures;
    cLibtheoraPlayer* m_player = nullptr;
    std::vector<sSubtitle> m_subtitles;
    int m_soundCursor = 0;
    int m_subtitleCursor = 0;
};
