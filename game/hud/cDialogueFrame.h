#pragma once
#include "game/state/cSoundHolds.h"

#include <vector>

class cHudTextWindow;
class cHudTextureSource;
struct sHudState;

// What the player sees of the dialogue player: a subtitle box per voice line at the top of
// the screen, the speaker picture and, for exclusive dialogues, the letterbox frame with its
// skip button, lowered music and the bottom bar faded away (group 103290).
class cDialogueFrame {
public:
    static constexpr int kGroup = 103290;
    static constexpr int kBarGroup = 103000;
    static constexpr int kTopBand = 100;
    static constexpr int kBottomBand = 101;
    static constexpr int kSkipButton = 102;
    static constexpr int kSpeaker = 9999;
    static constexpr int kAdvisor = 10000;
    static constexpr int kBoxSets = 5;
    static constexpr int kSkipLockKey = 2;
    static constexpr float kMusicDuringFrame = 0.15f;
    static constexpr int kMusicOwner = cSoundHolds::kDialogueFrameOwner;
    static_assert(cSoundHolds::Find(kMusicOwner)->group == kGroup, "the frame's hold lasts while its group is shown");

    // One subtitle box on screen, keyed by the voice that speaks it; box -1: no set was free.
    struct sLine {
        int soundId = -1;
        int box = -1;
        int dialogueId = -1;
    };

    cDialogueFrame(sHudState& state, int& dialogueStep, cHudTextWindow& textWindow, cHudTextureSource& textures);

    // The dialogue player's events 98000-98006 and the frame's own; false for other ids.
    bool OnEvent(int eventId, void* data, int param);
    // Every scene unloaded: no line is left.
    void ClearLines() { m_lines.clear(); }
    bool HasLines() const { return !m_lines.empty(); }
    const std::vector<sLine>& GetLines() const { return m_lines; }

private:
    void OnVoice(void* data, int param);
    void OnLineShow(void* data, int param);
    void OnLineEnd(void* data, int param);
    void OnDialogueEnded(void* data, int param);
    void OnExclusive(void* data, int param);
    void OnSkipLock();
    void OnSkipUnlock();
    void OnBoxClick(void* data, int param);
    void OnSkipClick(void* data, int param);
    void OnFrameClose();
    void OnSpeaker(void* data, int param);

    sLine* FindLine(int soundId);
    int FreeBox() const;
    void ShowBox(int box, const wchar_t* text, int picture);
    void HideBox(int box);
    // Back on top of the shown groups.
    void Repush(bool passesInput);

    sHudState& m_state;
    int& m_dialogueStep;
    cHudTextWindow& m_textWindow;
    cHudTextureSource& m_textures;
    std::vector<sLine> m_lines;
};
