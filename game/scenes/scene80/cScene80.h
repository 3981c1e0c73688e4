#pragma once
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cLayerCameraPath.h"

#include <array>

class cLibtheoraPlayer;
class cSceneBuilder;

// The first scene of the bonus chapter: on the first entry the title on black and the opening
// cut-scene, then a boat on rippling water with drifting dust, swaying ropes and a pulsing
// light before a portal. A click on the portal zooms the camera into it, fades to black and
// travels to the snowy camp (scene 81); once it was used every entry travels on at once.
class cScene80 : public cHandBuiltScene {
public:
    // Views: the boat scene, the black curtain with the title, the cut-scene.
    static constexpr int kBoat = 0;
    static constexpr int kCurtainView = 1;
    static constexpr int kCutSceneView = 2;

    // Private steps (ScenePrivateEvent(80, k)).
    enum : int {
        kCutSceneEnded = 1, // posted by the cut-scene's dialogue data
        kLightPulse = 2,
        kPortalClick = 3,
        kCameraStart = 4,
        kCameraNext = 5,
        kCameraEnd = 6,
        kFadeToBlack = 7,
        kPlayCutScene = 8,
        kCutSceneClosing = 9,
        kBoatSails = 10, // posted by no code; the dialogue data may
        kJaneFirstLine = 11,
        kSayJane0 = 12,
        kSayJane1 = 13,
        kInputBack = 15,
        kCurtainLifts = 16,
        kCurtainGone = 17,
        kBackgroundClick = 18,
        kOpening = 19,
        kTitleIn = 20,
        kTitleOut = 21,
        kTitleGone = 22,
        kEarlyClick = 23,
        kTravel = 24,
    };

    // Components.
    static constexpr int kFarBoat = 104;
    static constexpr int kLight = 108;
    static constexpr int kRopeLeft = 109;
    static constexpr int kRopeRight = 110;
    static constexpr int kPortal = 4800;
    static constexpr int kCurtain = 4801;
    static constexpr int kBackground = 4802;
    static constexpr int kTitle = 4803;
    static constexpr int kFirstDust = 5250;

    // Dialogues (window id = dialogue id = voice sound id).
    static constexpr int kPortalIdle = 3073;
    static constexpr int kCutScene = 3075;

    // Sounds.
    static constexpr int kMelody = 80000;
    static constexpr int kPortalSound = 610;
    static constexpr int kJane0Sound = 6300;
    static constexpr int kJane1Sound = 6301;
    static constexpr int kCutSceneMusic = 504000;
    static constexpr int kCutSceneSfx = 504001;
    static constexpr int kAmbience = 105122;
    static constexpr int kSoundParams = 106003;

    // Bits of the scene record.
    static constexpr int kBitOpeningSeen = 0;
    static constexpr int kBitPortalUsed = 1;
    static constexpr int kBitBoatSailed = 2;
    static constexpr int kBitJaneSpoke = 3;
    static constexpr int kBitChapterEntered = 4;

    // The camera's layer and its path into the portal.
    static constexpr int kCameraLayer = 10;
    static const LayerCameraNode kCameraPath[3];

    cScene80();

    void Init() override;
    void Start() override;
    void Update() override;

    cLibtheoraPlayer* GetCutScenePlayer() const { return m_cutScenePlayer; }
    cLibtheoraPlayer* GetPortalPlayer() const { return m_portalPlayer; }
    const FloatingParticleSets& GetDust() const { return m_dust; }
    const cLayerCameraPath& GetCamera() const { return m_camera; }
    bool IsCutScenePlaying() const { return m_cutScenePlaying != 0; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void EnterChapter();
    void BuildBoat();
    void FillDust();
    void BuildCurtain();
    void BuildCutScene();
    void SwayRope(int id, float pivotShift, float angle, float rotateSeconds, float scaleTo);
    void ShowBoatGroup();
    void SetCurtainAlpha(float alpha);
    void FadeCurtain(float from, float to, float seconds);

    unsigned char m_cutScenePlaying = 0;
    unsigned char m_nextBackgroundAction = 1;
    cLibtheoraPlayer* m_cutScenePlayer = nullptr;
    cLibtheoraPlayer* m_portalPlayer = nullptr;
    cLayerCameraPath m_camera;
    // Boat roof, near water, far water; made for each visit.
    std::array<cMeshRipple*, 3> m_ripples{};
    FloatingParticleSets m_dust;
    cSceneBuilder* m_boatBuilder = nullptr;
    cSceneBuilder* m_curtainBuilder = nullptr;
    cSceneBuilder* m_cutSceneBuilder = nullptr;
};
