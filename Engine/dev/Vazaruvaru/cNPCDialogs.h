#pragma once
#include "Engine/dev/core/cTimer.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class cLibtheoraPlayer;
class iGUIComponent;

// One subtitle line of a voice entry. Start and end are seconds of the dialogue clock, or
// frames of the dialogue's video when the frame flag is set.
struct cNPCDialogLine {
    std::wstring textKey = L"errParamText";
    float start = -1.0f;
    float end = -1.0f;
    float slot = 0.0f;
    bool frame = false;
    bool shown = false;
    bool hidden = false;
};

struct cNPCDialogEntry {
    enum Kind {
        kNothing = 0,
        kVideoPlay = 1,
        kVideoSeek = 2,
        kVideoStop = 3,
        kVideoLoop = 5,
        kVoice = 6,
        kSkip = 7,
        kKill = 8,
        kSfx = 9,
        kSfxLooped = 10,
    };
    int kind = kNothing;
    std::vector<cNPCDialogLine> lines;
    int param1 = -1;
    int param2 = -1;
};

struct cNPCDialogStep {
    float time = 0.0f;
    std::vector<cNPCDialogEntry> entries;
    bool done = false;
};

struct cNPCDialog {
    enum EndCase { kEndVoice = 0, kEndVideo = 1, kEndTime = 2 };
    int id = -1;
    std::vector<cNPCDialogStep> steps;
    int endCase = kEndTime;
    int endVoiceId = 0;
    float endTime = 0.5f;
    int onEndEvent = -1;
    int onEndDialog = -1;
    bool exclusive = false;
    float noSkipTime = 0.0f;
    cLibtheoraPlayer* video = nullptr;
    // Index of the runtime clock taken at Play (-1 = none).
    int clock = -1;
    int group = -1;
    bool ending = false;

    bool HasVoice() const;
};

// Made when a voice entry fires; the HUD reads it with the dialogue events. Lives on the heap
// so that the pointer posted with an event stays valid while other records come and go.
struct cNPCDialogVoice {
    const cNPCDialogEntry* entry = nullptr; // null when the lines are untimed
    int soundId = -1;
    const cNPCDialogLine* currentLine = nullptr;
    int currentSlot = 0;
    int dialogId = -1;
    cNPCDialog* dialog = nullptr;
    int clock = -1; // countdown clock index, timer-driven records only
    bool timerDriven = false;
};

struct cNPCDialogBinding {
    int dialogId = -1;
    int groupId = -1;
    cLibtheoraPlayer* video = nullptr;
    iGUIComponent* window = nullptr;
};

// Plays the spoken dialogues of "data/scripts/npcdialogsdb.xml": timed steps of voice lines
// with subtitle keys, sound effects and commands to a dialogue video. The HUD drives Update
// and turns the dialogue events (EVT_DIALOG_STEP .. EVT_DIALOG_SKIP_LOCK) into sound and text.
class cNPCDialogs {
public:
    static constexpr int kClockCount = 32;
    static constexpr int kFirstGeneratedId = 100000;

    // Built on first use; loads the dialogue file then.
    static cNPCDialogs& Instance();

    // The instance when it was built and is not yet destroyed at exit; else null.
    static cNPCDialogs* IfExists();

    cNPCDialogs();
    ~cNPCDialogs();
    cNPCDialogs(const cNPCDialogs&) = delete;
    cNPCDialogs& operator=(const cNPCDialogs&) = delete;

    // Forgets everything and reads "data/scripts/npcdialogsdb.xml" again.
    void Reload();
    // Parses a dialogue file already in memory (appends to the dialogues held).
    void LoadFromText(std::string text);

    void Bind(int dialogId, int groupId, cLibtheoraPlayer* video, iGUIComponent* window);
    const cNPCDialogBinding* FindBinding(int dialogId) const;
    void Play(int dialogId);
    void PlayLine(int soundId, const wchar_t* textKey, int groupId, int slot, bool exclusive);
    void Stop(int dialogId);
    void Finish(int dialogId);
    void Update();
    // The HUD's side of the dialogue events, for the HUD to hand them on: EVT_DIALOG_STEP plays
    // the voice (and shows an untimed line at once), EVT_DIALOG_ENDED stops the video, hides
    // the binding's window and, unless the dialogue was stopped early, posts its on-end
    // event and plays its follow-up dialogue.
    void OnEvent(int eventId, void* data, int param);
    // The HUD's per-frame drive: Update, then again while a Play waits, at most ten passes.
    void UpdateFrame();

    bool IsReplayPending() const { return m_replayPending; }
    bool IsPlaying(int dialogId) const;
    int CountPlaying() const;
    int CountPlayingExclusive() const;
    // The player is about to be released: bindings and running dialogues drop it.
    void ForgetVideo(const cLibtheoraPlayer* video);
    void SetTextGroup(int groupId) { m_textGroup = groupId; }
    int GetTextGroup() const { return m_textGroup; }

    const cNPCDialog* FindDialog(int dialogId) const;
    // True for a dialogue record of this player: event data is checked before it is used.
    bool Holds(const cNPCDialog* dialog) const;
    int GetDialogCount() const { return static_cast<int>(m_dialogs.size()); }
    int GetVoiceCount() const { return static_cast<int>(m_voices.size()); }
    // Seconds on a dialogue's clock; -1 when it has none.
    float GetClock(int dialogId) const;

private:
    struct Effect {
        int soundId;
        int dialogId;
        cNPCDialog* dialog;
    };

    cNPCDialog* Find(int dialogId);
    cNPCDialogBinding* Binding(int dialogId);
    void PruneBindings();
    bool IsActive(const cNPCDialog* dialog) const;
    int TakeClock() const;
    void End(int dialogId, int param);
    void RunStep(cNPCDialog& dialog, cNPCDialogStep& step, std::vector<int>& skips, std::vector<int>& kills);
    void FireVoice(cNPCDialog& dialog, const cNPCDialogEntry& entry);
    void PlayEffect(cNPCDialog& dialog, const cNPCDialogEntry& entry);
    // False when the record is done and was removed.
    bool UpdateVoice(std::size_t index);
    void WalkLines(cNPCDialogVoice& voice);

    // Heap-held so that active entries, voice records and posted event data stay valid.
    std::vector<std::unique_ptr<cNPCDialog>> m_dialogs;
    std::vector<cNPCDialog*> m_active;
    std::vector<std::unique_ptr<cNPCDialogVoice>> m_voices;
    std::vector<Effect> m_effects;
    std::vector<cNPCDialogBinding> m_bindings;
    int m_nextId = kFirstGeneratedId;
    std::array<cTimer, kClockCount> m_clocks;
    bool m_inUpdate = false;
    bool m_replayPending = false;
    int m_textGroup = -1;
};
