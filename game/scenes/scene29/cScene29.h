#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "Engine/dev/vfx/cVFXRoamingCreature.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <array>

class cMeshRipple;
class cSceneBuilder;

// The moonlit garden: floating stones, a column whose two sockets take the saturn figure (comet
// close-up) and the crescent (crescent close-up) and then rise to free the tablet with the
// formula plate, and a pond where the fishing rod and then the hook and string open the way to
// the pond close-up (scene 71). Back to scene 27, north to scene 31.
class cScene29 : public cHandBuiltScene {
public:
    // The invisible float that wanders on the pond; the fishing line follows it.
    class Rod : public cVFXRoamingCreature {
    public:
        Rod& Reset() override
        {
            cVFXRoamingCreature::Reset();
            return *this;
        }
    };

    static constexpr int kGarden = 0;
    static constexpr int kCometView = 1;
    static constexpr int kCrescentView = 2;
    static constexpr int kTabletView = 3;

    // Private steps (ScenePrivateEvent(29, k)).
    enum : int {
        kBack = 0,
        kGrassStart = 1,
        kGrassTick = 2,
        kColumnRevealed = 3,
        kOpenComet = 4,
        kPlaceSaturn = 5,
        kCometFilled = 6,
        kRightPartOut = 7,
        kOpenCrescent = 8,
        kPlaceCrescent = 9,
        kCrescentFilled = 10,
        kLeftPartOut = 11,
        kColumnLow = 12,
        kColumnRise = 13,
        kTabletSpotOn = 14,
        kWipeStart = 15,
        kWipeTick = 16,
        kOpenTablet = 17,
        kPlateTaken = 18,
        kPondClick = 19,
        kRayPulse = 20,
        kFrogPulse = 21,
        kRodShown = 22,
        kPondOpened = 23,
        kFigure = 24,
    };

    // Inventory objects.
    static constexpr int kSaturn = 500106;
    static constexpr int kCrescent = 500137;
    static constexpr int kFishingRod = 500087;
    static constexpr int kHookAndString = 500182;
    static constexpr int kClockHand1 = 500139;
    static constexpr int kCockoo = 500136;
    static constexpr int kFormulaPlate = 500138;

    // Bits of the scene record.
    static constexpr int kBitSaturn = 0;
    static constexpr int kBitCrescent = 1;
    static constexpr int kBitPlate = 2;
    static constexpr int kBitRod = 3;
    static constexpr int kBitHook = 4;

    // Map interests.
    static constexpr int kInterestSockets = 0;
    static constexpr int kInterestTablet = 1;
    static constexpr int kInterestPond = 3;

    // Sounds.
    static constexpr int kPondRefusal = 267;
    static constexpr int kRodPlaced = 268;
    static constexpr int kHookPlaced = 269;
    static constexpr int kCrescentPlaced = 270;
    static constexpr int kSaturnPlaced = 271;
    static constexpr int kColumnRises = 272;

    // Windows and spots the puzzle and the tests name.
    static constexpr int kFirstStone = 114;
    static constexpr int kStoneCount = 12;
    static constexpr int kFirstRock = 202;
    static constexpr int kRockCount = 10;
    static constexpr int kPondLight = 131;
    static constexpr int kColumn = 132;
    static constexpr int kTablet = 133;
    static constexpr int kColumnTop = 134;
    static constexpr int kColumnShadow = 136;
    static constexpr int kCometInColumn = 139;
    static constexpr int kMoonInColumn = 141;
    static constexpr int kFrog = 161;
    static constexpr int kFloatRipple = 163;
    static constexpr int kHookWindow = 164;
    static constexpr int kRodWindow = 165;
    static constexpr int kLine = 166;
    static constexpr int kFigureWindow = 167;
    static constexpr int kComet = 201;
    static constexpr int kCometLight = 212;
    static constexpr int kMoon = 301;
    static constexpr int kMoonLight = 302;
    static constexpr int kCometSpot = 4800;
    static constexpr int kCometSocket = 4801;
    static constexpr int kCrescentSpot = 4802;
    static constexpr int kCrescentSocket = 4803;
    static constexpr int kNorthExit = 4804;
    static constexpr int kPondSpot = 4805;
    static constexpr int kTabletSpot = 4806;
    static constexpr int kRodMarkerId = 12200;

    // The column top while the column is low (world units).
    static constexpr Vec2 kLoweredTop{-0.1917f, -0.1255f};
    static constexpr Vec2 kRightPartOutAt{-0.1992f, -0.1285f};
    static constexpr Vec2 kLeftPartOutAt{-0.3917f, -0.1135f};

    cScene29();
    ~cScene29() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // The floating passes at the game clock's seconds.
    void FloatStones(float clock);
    void FloatCloseUpRocks(float clock);

    Rod* GetRod() const { return m_rod; }
    bool IsGrassSwaying() const { return m_grassTimer.IsRunning(); }
    bool IsWiping() const { return m_wipeTimer.IsRunning(); }
    float GetFrogElapsed() const { return m_frogTimer.GetElapsed(); }
    Vec2 GetStoneRest(int i) const { return m_stoneRest[static_cast<size_t>(i)]; }
    Vec2 GetRockRest(int i) const { return m_rockRest[static_cast<size_t>(i)]; }
    // The close-ups' offsets, taken the first time the scene is built in a run.
    Vec2 GetCometOffset() const { return m_cometOffset; }

protected:
    void OnStep(int k, void* data, int param) override;

private:
    void SetHintRows();
    void BuildGarden();
    void BuildEmitters(int view);
    void BuildTablet();
    void BuildComet();
    void BuildCrescent();
    cWindow* Stone(cSceneBuilder* b, const wchar_t* file, const Vec2& at);
    void StartSways();

    void PlaceFigure(int item, int sound, int bit, int filledStep, const wchar_t* hint);
    void SocketFilled(bool comet, int param);
    void ColumnRises(int param);
    void PartOut(bool right, int param);
    void WipeStep();
    void TakePlate(void* data, int param);
    void PondClicked();
    void ShowRod(int param);
    void OpenPond(int param);
    void GrassStep();
    void RayPulse(int param);
    void UpdateFrog();
    void UpdateFloat();

    std::array<Vec2, kStoneCount> m_stoneRest{};
    std::array<Vec2, kRockCount> m_rockRest{};
    Rod* m_rod = nullptr;
    iGUIComponent* m_string = nullptr;
    iGUIComponent* m_ripple = nullptr;
    float m_stringWidthFactor = 0.0f;
    float m_stringHeightFactor = 0.0f;
    cTimer m_frogTimer;
    iGUIComponent* m_frog = nullptr;
    cEventTimer m_wipeTimer;
    cEventTimer m_grassTimer;
    std::array<cMeshRipple*, 3> m_ripples{};
    // Records 1-8: spots 4803, 4802, 500136, 4800, 4801, 4806, 500138, 4805.
    std::array<cSparkleInfo, 8> m_sparkles{};
    std::array<cSceneBuilder*, 4> m_builders{};
    bool m_offsetsTaken = false;
    Vec2 m_tabletOffset{};
    Vec2 m_cometOffset{};
    Vec2 m_rockOffset{};
    Vec2 m_crescentOffset{};
};
