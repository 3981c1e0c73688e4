#pragma once
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>
#include <vector>

// Forest with the fire: a snowy clearing with a camp fire, a snail, an iced door and, once
// scene 81 has sent him on, the gnome. The carrot lies here; in the fire close-up the bowl goes
// on the fire, the shovel of snow melts and boils, and the boiled water and a hat part are taken.
class cScene83 : public cHandBuiltScene {
public:
    static constexpr int kLocation = 0;
    static constexpr int kFire = 1;

    // Private steps (ScenePrivateEvent(83, k)).
    enum : int {
        kRemark = 0,
        kFigurePress = 1,
        kBlinkOpen = 2,
        kBlinkShut = 3,
        kClearGuard = 5,
        kCarrotClick = 6,
        kZoomClick = 7,
        kGnomeClick = 8,
        kFlamePass = 9,
        kFirePlaceClick = 10,
        kBowlClick = 11,
        kShovelSwing = 12,
        kShakesBegin = 13,
        kShakeDown = 14,
        kShakeUp = 15,
        kShovelSnowFade = 16,
        kBowlSnowIn = 17,
        kShovelAway = 18,
        kBoilBegins = 19,
        kWaterReady = 20,
        kWaterClick = 21,
        kHatClick = 22,
        kCloseCheck = 23,
    };

    static constexpr int kCarrot = 500173;
    static constexpr int kBowl = 500174;
    static constexpr int kShovelOfSnow = 500204;
    static constexpr int kBoiledWater = 500175;
    static constexpr int kHatPart = 500205;
    static constexpr int kComb = 500145;

    static constexpr int kBitRemark = 0;
    static constexpr int kBitGnomeHere = 1;
    static constexpr int kInterestCarrot = 0;
    static constexpr int kInterestHat = 1;
    static constexpr int kInterestWater = 2;

    static constexpr int kDialogue = 5102;
    static constexpr int kFlameVideo = 1044;
    static constexpr int kSoundCrackle = 542;
    static constexpr int kSoundBowl = 543;
    static constexpr int kSoundSnow = 544;
    static constexpr int kSoundBoil = 545;

    // Scene 82 reads it: the gnome has left its gate for this clearing.
    static bool GnomeHasCome() { return SceneRecordBit(83, kBitGnomeHere); }
    // Scene 82 reads it: the remark of the first visit here has been made.
    static bool WasRemarkMade() { return SceneRecordBit(83, kBitRemark); }

    // The next pass of the flame over n atlas frames: a shuffle of 0 .. n-1 whose first frame
    // differs from the previous pass's last.
    static std::vector<int> NextFlameOrder(const std::vector<int>& previous, int n);
    static const std::vector<int>& FlameOrder() { return s_flameOrder; }
    static bool WaterTakenThisStay() { return s_waterTaken; }
    static const cMeshGrid16& LeafGrid(int i) { return s_leafGrids[static_cast<std::size_t>(i)]; }

    cScene83();

    void Init() override;
    void Start() override;
    void Update() override;

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildLocation();
    void BuildLocationEmitters();
    void BuildFire();
    void BuildFireEmitters();
    void BuildVideos();
    void RestoreFire();
    bool FireHint(int& px, int& py) const;

    void OnFirePlace();
    void OnBowl();
    void OnWater(void* data, int param);
    void OnHat(void* data, int param);
    void PlayFlamePass();
    void StartZoomSounds();

    void PrefillAndStart(int k, int id);
    void StartEmitter(int k, int id, bool on);
    cGUITransform* TransformOfShovel();

    void UpdateLeaves(float t);
    void UpdateSways(float t);

    FloatingParticleSets m_snow;
    cMeshRipple m_flame0;
    cMeshRipple m_flame1;
    cMeshRipple m_water;
    cVideo m_voice;
    cVideo m_flameVideo;
    Vec2 m_shovelSize{};

    static std::array<cMeshGrid16, 3> s_leafGrids;
    static bool s_clickGuard;
    static bool s_waterTaken;
    static std::vector<int> s_flameOrder;
};
