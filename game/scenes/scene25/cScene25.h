#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "Engine/dev/vfx/cVFXRoamingCreature.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

class cLibtheoraPlayer;
class cSceneBuilder;
class cSequencePlayer;
class cUVScroller;

// The lake fortress: a lake under the mountains, the rock fortress where the mermaid sits on her
// throne and gnomes wait behind bars, and a coral reef in front whose close-up gives the metal
// tulip and, cut with the sickle, the coral. The lake is dark until scene 41 heals it; once the
// gnomes are back one of them fishes from the shore, and his rod and can of worms can be taken.
// The back button leads to scene 23, the way north to scene 41.
class cScene25 : public cHandBuiltScene {
public:
    // The fishing hook: a roaming creature that drifts on a small patch of water beside the
    // gnome and never turns.
    class Hook : public cVFXRoamingCreature {
    public:
        void OnCallback(int param) override;
        Hook& Reset() override;
        void BuildPath() override;
        // The roaming polygon: exactly the eight points given.
        Hook& SetPolygon(const Vec2* points);
    };

    // Views: the lake and the coral close-up.
    static constexpr int kLake = 0;
    static constexpr int kCoral = 1;

    // Private steps (ScenePrivateEvent(25, k)).
    enum : int {
        kBack = 0,
        kFishFlashOn = 1,
        kFishFlashOff = 2,
        kFishCounter = 3,
        kFishBurst = 4,
        kLineStart = 5,
        kLineTick = 6,
        kCoralClick = 7,
        kCoralSocket = 10,
        kTulipClick = 11,
        kShadowNext = 12,
        kShadowFade = 13,
        kShadowRestore = 14,
        kFeyVideo = 15,
        kRodClick = 16,
        kWormsClick = 17,
        kLakeLine = 18,
        kEyelidsClose = 19,
        kEyelidsOpen = 20,
        kGnomeClick = 21,
        kFigureClick = 22,
    };

    // Inventory objects.
    static constexpr int kSickle = 500078;
    static constexpr int kTulip = 500081;
    static constexpr int kCoralItem = 500082;
    static constexpr int kCanOfWorms = 500086;
    static constexpr int kFishingRod = 500087;

    // Bits of the scene record. Scene 41 writes bits 0 and 1.
    static constexpr int kBitLakeHealed = 0;
    static constexpr int kBitGnomesBack = 1;
    static constexpr int kBitSnailCrawled = 2;
    static constexpr int kBitCoralCut = 3;
    static constexpr int kBitEntryDialogue = 4;
    static constexpr int kBitFeyVideo = 5;
    static constexpr int kBitTulipTaken = 6;
    static constexpr int kBitLakeLine = 7;

    // Map interest: something is left in the coral close-up.
    static constexpr int kInterestCoral = 0;

    // Windows.
    static constexpr int kBadWaterA = 2999;
    static constexpr int kBadWaterB = 3000;
    static constexpr int kGoodWaterA = 3001;
    static constexpr int kGoodWaterB = 3002;
    static constexpr int kLongShadow = 3030;
    static constexpr int kShortShadow = 3031;
    static constexpr int kEntryDialogue = 3055;
    static constexpr int kFeyDialogue = 3005;
    static constexpr int kLakeLineSound = 3003;
    static constexpr int kFishingLine = 135;
    static constexpr int kHookWindow = 150;
    static constexpr int kCoralPicture = 208;
    static constexpr int kCutUpper = 209;
    static constexpr int kSickleWindow = 207;
    static constexpr int kGnomeSpot = 3459;
    static constexpr int kExitNorth = 3455;
    static constexpr int kCoralSpot = 3457;
    static constexpr int kSocketSpot = 3456;

    // Sounds and melodies.
    static constexpr int kSickleSound = 498;
    static constexpr int kShadowSound = 498000;
    static constexpr int kEntryMelody = 25000;
    static constexpr int kLakeMelody = 25001;

    // The sickle's swing, in seconds.
    static constexpr float kSwingTime = 1.0285715f;

    static const std::array<Vec2, 8> kHookPolygon;

    cScene25();
    ~cScene25() override;

    // What scene 22 reads of this record: with the lake healed the gnomes are out of the prison,
    // and one has come to the waterfall.
    static bool HasGnomeComeToWaterfall() { return SceneRecordBit(25, kBitLakeHealed); }

    void Init() override;
    void Start() override;
    void Update() override;

    Hook& GetHook() { return m_hook; }
    // The water loop's two copies of this visit (null when a clip is missing).
    cLibtheoraPlayer* GetWaterPlayer(int copy) const { return copy == 0 || copy == 1 ? m_water[copy] : nullptr; }
    int GetWaterWindow(int copy) const { return copy == 0 || copy == 1 ? m_waterWindow[copy] : -1; }
    int GetCurrentShadow() const { return m_currentShadow; }

    // Written by scene 41: its healing heals the lake (good water here, the gnome at the waterfall
    // of scenes 22 and 23), its sphere brings the gnomes back.
    static void SetLakeHealed() { SetSceneRecordBit(25, kBitLakeHealed, true); }
    static void SetGnomesBack() { SetSceneRecordBit(25, kBitGnomesBack, true); }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // Init.
    void BuildVideos(cSceneBuilder* b);
    void BuildLake();
    void BuildCoral();
    cLibtheoraPlayer* AddVideo(cSceneBuilder* b, int id, const wchar_t* sound, const wchar_t* video,
                               const wchar_t* texture, const Vec2& position, bool alpha);

    // Start.
    void StartPrisoners();
    void MakeCoralCut();
    void MakeWaterLoop();
    void MakeCroppers();
    void SetUpFishingGnome();

    // The water loop.
    float PlayWaterClip(int copy);
    float StopWaterClip(int copy);

    // The coral.
    void UseSickle();
    void TakeTulip(int param);
    void OpenCoral();
    float ShowSickle();
    float SwingSickle();
    float FadeOutSickle();
    float LiftCutCoral();
    float FadeOutCoral();
    float CollectCoral();
    float SnailStep(bool stretch);
    void EmptyCoral();
    void FollowSickle();

    // Ambience.
    void NextShadow();
    void Fish(int k, void* data, int param);
    void Eyelids(bool close, void* data, int param);
    void FollowHook();
    void TakeRod(int param);
    void SetGnomeQuad(bool rodTaken);

    void Fade(int k, int id, float from, float to, float seconds, int easing = 0);
    void MoveCentreBy(int k, int id, const Vec2& delta, float seconds, int easing);
    // The fish window the event names (144 or 145), or null.
    iGUIComponent* FishWindow(void* data);

    bool m_coralCut = false;
    bool m_cutDone = false;
    int m_currentShadow = kShortShadow;
    float m_leastCutWidth = 0.0f;
    Vec2 m_cutReference;
    Vec2 m_coralRightEdge;
    float m_lineFactorX = 0.0f;
    float m_lineFactorY = 0.0f;

    std::array<cLibtheoraPlayer*, 2> m_water{};
    std::array<int, 2> m_waterWindow{-1, -1};
    cLibtheoraPlayer* m_longShadow = nullptr;
    cUVScroller* m_coralCrop = nullptr;
    cUVScroller* m_upperCrop = nullptr;
    cUVScroller* m_sickleCrop = nullptr;
    cSequencePlayer* m_cutSequence = nullptr;
    cSequencePlayer* m_playSequence = nullptr;
    cSequencePlayer* m_stopSequence = nullptr;
    cSceneBuilder* m_lakeBuilder = nullptr;
    cSceneBuilder* m_coralBuilder = nullptr;

    // Lake (101), coral reflection (113), close-up background (200 or 201), close-up water (203).
    std::array<cMeshRipple, 4> m_ripples;
    std::array<cSparkleInfo, 7> m_sparkles;
    cEventTimer m_lineTimer;
    Hook m_hook;
};
