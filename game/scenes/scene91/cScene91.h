#pragma once
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"
#include "game/scenekit/sSceneSoundSet.h"

struct cNPCDialogBinding;

// Scene 91: the golem hall, the last location of the bonus chapter (back: scene 90). Drawn
// from its "scene.mis" and "animations.anim". On the visits before the talk is marked done the
// golem talks in its close-up over a melody of its own. Two ice crystals go into two sockets;
// once the scene's files report both sockets done, the way to the match-three puzzle of scene
// 98 opens by itself. Back from the solved puzzle the chapter ends here: the HUD hidden, the
// mouse held, the snow fading, a last video, then black and the main menu.
class cScene91 : public cDataDrivenScene {
public:
    static constexpr int kScene = 91;
    static constexpr int kGuid = 211900;
    static constexpr int kTalkGroup = 190000;
    static constexpr int kBlackGroup = 103403;
    static constexpr int kParentScene = 90;

    // Bits of record 91.
    enum : int {
        kBitTalkDone = 0, // set by the scene's data only
        kBitSocket1 = 1,
        kBitSocket2 = 2,
        kBitEndingDone = 4,
        kBitTalkVideoPlaying = 5,
        kBitSocket1Done = 6,
        kBitSocket2Done = 7,
    };

    // Map interests of record 91 (interest 0 is scene 98's).
    enum : int {
        kInterestSocket2 = 1,
        kInterestSocket1 = 2,
    };

    // Events of the scene, its files and its talk.
    enum : int {
        kOpenTalk = 16001,
        kCloseTalk = 16002,
        kSocket1Click = 16003,
        kSocket2Click = 16004,
        kSocket1Done = 16005,
        kPlayAfterTalk = 16006,
        kGiveInputBack = 16007,
        kBack = 16008,
        kSnowFades = 16010,
        kSnowGone = 16011,
        kTalkVideoNearEnd = 16012,
        kSocket2Done = 16013,
        kPlayFinalVideo = 16014,
        kEndChapter = 16015,
        kBlackIn = 16016,
        kLastObjectEvent = 16017,
    };

    // Sounds.
    enum : int {
        kSoundSocket1Empty = 637,
        kSoundSocket2Empty = 638,
        kSoundSocket1Set = 639,
        kSoundSocket2Set = 640,
        kSoundEnding = 641,
        kSoundLast = 642,
        kTalkMelody = 91000,
        kEndingMusic = 91001,
        kEndingAmbience = 91002,
    };

    // Inventory objects.
    static constexpr int kCrystal1 = 500198;
    static constexpr int kCrystal2 = 500207;

    static constexpr int kTalkDialogue = 2028;
    static constexpr int kFinalDialogue = 2040;
    static constexpr int kFirstSnowWindow = 40960;
    static constexpr int kSnowWindows = 560;
    static constexpr int kHudGroup = 103000;
    static constexpr int kFootsteps = 9;

    // The golem's talk: a dialogue video in close-up 190000. Made anew by every Start.
    class Zking : public cSceneCloseUp<cScene91> {
    public:
        Zking() : cSceneCloseUp(kTalkGroup) {}
        void OpenZoom();

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
    };

    cScene91();

    void Init() override;
    void Start() override;
    void Update() override;

    void RefreshLocation();
    bool IsEnding() const;

    Zking* GetTalk() const { return m_talk; }
    const cNPCDialogBinding* WatchedBinding() const { return m_watched; }
    bool LeftByBack() const { return m_leftByBack; }
    FloatingParticleSets& Snowfall() { return m_snow; }
    // The sound sets of the location and of the ending.
    static sSceneSoundSet LocationSoundSet();
    static sSceneSoundSet EndingSoundSet();

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void InitFloatingParticles(int firstWindowId);
    void StartEnding();
    void UpdateEnding();
    void SetCrystal(int socket);
    void SocketClicked(int socket);
    void SocketDone(int bit);
    void EndChapter();
    void FadeSnowOut();
    void HideSnow();
    void SetChapterEnded();

    FloatingParticleSets m_snow;
    bool m_leftByBack = false;
    const cNPCDialogBinding* m_watched = nullptr;
    Zking* m_talk = nullptr;
};
