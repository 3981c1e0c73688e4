#pragma once
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <memory>

class cSequencePlayer;
class cSceneBuilder;

// Scene 7, the forest pool: steam that the mushroom spores clear, a bag close-up with the
// hook, a pool close-up where the pitcher takes shrink water, the magnet, a maze-stone part,
// two chess crystals and two collectible figures.
class cScene7 : public cHandBuiltScene {
public:
    cScene7();
    ~cScene7() override;

    void Init() override;
    void Start() override;
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    static constexpr int kTheme = 7000;
    enum eStep {
        kOpenBag = 5,
        kSteamClick = 12,
        kSteamClears = 13,
        kBagClick = 14,
        kHookTakeable = 15,
        kHookClick = 16,
        kPoolClick = 17,
        kMagnetClick = 18,
        kOpenPool = 26,
        kSweepEnd = 27,
        kSteamStops = 28,
        kBigCrystal = 34,
        kLittleCrystal = 35,
        kSignClick = 36,
        kForestClick = 37,
        kFigure1 = 38,
        kFigure2 = 39,
    };

    // The players that the visit made (tests count them across visits).
    static int LivePlayerCount();

private:
    void BuildLocation();
    void BuildBagCloseUp();
    void BuildPoolCloseUp();
    void AddLocationHotlinks();
    void StartPoolPlayers();

    void ApplySteamCleared();
    void ShowOpenedBag(bool immediately);
    void ApplyHookTaken();
    void TakeShrinkWater();
    void AnswerHintRequest();
    void ShowSparkle(cSparkleInfo& record);
    void SetEnabled(int k, int id, bool on);
    void SetVisible(int k, int id, bool on);

    float WaveGrow(int windowId);
    float WaveFade(int windowId);
    float ShineUp();
    float ShineDown();
    float SnailStretch();
    float SnailContract();

    cSceneBuilder* m_location = nullptr;
    cSceneBuilder* m_bag = nullptr;
    cSceneBuilder* m_pool = nullptr;
    std::unique_ptr<cSequencePlayer> m_shine;
    std::unique_ptr<cSequencePlayer> m_waveA;
    std::unique_ptr<cSequencePlayer> m_waveB;
    std::unique_ptr<cSequencePlayer> m_snail;
    bool m_textToggle = false;

    cSparkleInfo m_poolSparkle;
    cSparkleInfo m_hookSparkle;
    cSparkleInfo m_magnetSparkle;
    cSparkleInfo m_poolZoomSparkle;
    cSparkleInfo m_bagZoomSparkle;
    cSparkleInfo m_bagSparkle;
    cSparkleInfo m_mazeStoneSparkle;
    cSparkleInfo m_bigCrystalSparkle;
    cSparkleInfo m_littleCrystalSparkle;
};
