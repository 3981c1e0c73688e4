#pragma once
#include "Engine/dev/gui/cMeshGrid16.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

class cVFXBubble;

// The alchemist's workbench in the room of scene 12: three raw ingredients are ground into
// powders, poured with the nectar into the beaker over the flame and brewed into the weed
// killer; in the framed close-up of the key the two halves and nine pearls are laid on the key
// and set with tweezers into its sockets. Back leads to scene 12.
class cScene43 : public cHandBuiltScene {
public:
    // Views: 0 the workbench (163900), 1 the pearl-key close-up (163901).
    static constexpr int kBench = 0;
    static constexpr int kKeyView = 1;
    static constexpr int kParentScene = 12;

    // Private steps (ScenePrivateEvent(43, k)).
    enum : int {
        kShowRecipe = 1,
        kTickRecipe = 2,      // param: the poured object
        kFlameHandle = 3,
        kFlicker = 4,         // param: the flame shown until now
        kShowFlames = 5,
        kOfferGrinder = 6,
        kGrinderClick = 7,
        kGrinderEnter = 8,
        kGrinderLeave = 9,
        kGrindStart = 10,
        kTurnHandle = 11,     // param: turns left
        kFinishGrinding = 12,
        kTakeCoal = 13,
        kOpenDoor = 14,
        kCloseDoor = 15,
        kTakeMushroom = 16,
        kTakeSap = 17,
        kBeakerClick = 18,
        kBeakerColour = 19,
        kTipBeaker = 20,
        kBrew = 21,
        kSteamOn = 22,
        kSteamOff = 23,
        kFadeIn = 24,         // param: the component
        kFadeOut = 25,        // param: the component
        kOfferBottle = 26,
        kBottleShows = 27,
        kBottleDims = 28,
        kBottleGlow = 29,
        kTakeWeedKiller = 30,
        kBubbleRise = 31,     // data: the bubble
        kBubbleEnd = 32,      // data: the bubble
        kKeyClick = 33,
        kBackLater = 34,
        kLayPart = 35,
        kOfferTweezers = 36,
        kPickTweezers = 37,
        kPearlDrops = 38,     // param: the pearl
        kPutBack = 39,
        kPutBackDone = 40,
        kRefreshPearls = 41,
        kPearlEnter = 42,     // data: the hit window 297 + i
        kPearlLeave = 43,
        kPickPearl = 44,
        kTrayClick = 45,
        kSocketEnter = 46,    // data: the hit window 317 + j
        kSocketLeave = 47,
        kSetPearl = 48,
        kFallBack = 49,
        kFallBackDone = 50,
        kKeyGlow = 51,
        kKeyReady = 52,
        kTakeKey = 53,
    };

    // Inventory objects the scene takes and gives.
    static constexpr int kPitcher = 500006;
    static constexpr int kTreeSap = 500017;
    static constexpr int kWeedKiller = 500020;
    static constexpr int kRainbowCoal = 500036;
    static constexpr int kGroundCoal = 500037;
    static constexpr int kMushroom = 500038;
    static constexpr int kGroundMushroom = 500039;
    static constexpr int kNectar = 500040;
    static constexpr int kKeyHalf1 = 500041;
    static constexpr int kKeyHalf2 = 500042;
    static constexpr int kPearls = 500054;
    static constexpr int kGardenKey = 500057;
    static constexpr int kGroundSap = 500141;

    // Bits of the scene record (only this scene writes them).
    static constexpr int kBitRecipeShown = 0;
    static constexpr int kBitFlameLit = 1;
    static constexpr int kBitCoalIn = 2;
    static constexpr int kBitCoalGround = 3;
    static constexpr int kBitMushroomIn = 4;
    static constexpr int kBitMushroomGround = 5;
    static constexpr int kBitSapIn = 6;
    static constexpr int kBitSapGround = 7;
    static constexpr int kBitBrewed = 8;
    static constexpr int kBitPearlFirst = 9;   // pearl i taken from the tray: 9 + i
    static constexpr int kBitSocketFirst = 18; // socket j filled: 18 + j
    static constexpr int kBitAllSockets = 27;
    static constexpr int kBitBeakersGone = kBitBrewed;
    static constexpr int kBitPearlsGone = kBitAllSockets;

    // Map-interest bits of scene 12's record.
    static constexpr int kInterestWeedKiller = 3;
    static constexpr int kInterestKey = 4;

    // Workbench windows and areas the code reaches.
    static constexpr int kFlameArea = 0;
    static constexpr int kGrinderArea = 1;
    static constexpr int kBeakerArea = 3;
    static constexpr int kKeyArea = 4;
    static constexpr int kBeakerFlow = 10;
    static constexpr int kBeakerFlowMask = 11;
    static constexpr int kCurtains = 17;
    static constexpr int kGrinderHandle = 19;
    static constexpr int kFlameHandleWindow = 20;
    static constexpr int kFlameFirst = 22;
    static constexpr int kRuneFirst = 27;
    static constexpr int kColourFirst = 30;
    static constexpr int kSteam = 36;
    static constexpr int kBottleEmpty = 37;
    static constexpr int kBottleFull = 38;
    static constexpr int kBottleFillLast = 41;
    static constexpr int kDrawer = 42;
    static constexpr int kDoor = 49;
    static constexpr int kGrinderMask = 50;
    static constexpr int kBenchKey = 254;
    static constexpr int kBenchHalf1 = 255;
    static constexpr int kBenchHalf2 = 256;
    static constexpr int kBenchPearls = 258;
    static constexpr int kRecipe = 259;

    // Close-up windows and areas.
    static constexpr int kSocketPearlFirst = 267;
    static constexpr int kTrayPearlFirst = 277;
    static constexpr int kHighlightFirst = 287;
    static constexpr int kGripFirst = 297;
    static constexpr int kTrayAreaFirst = 307;
    static constexpr int kSocketAreaFirst = 317;
    static constexpr int kFreePearl = 327;
    static constexpr int kZkKeyBase = 328;
    static constexpr int kZkHalf1 = 329;
    static constexpr int kZkHalf2 = 330;
    static constexpr int kZkShadow = 333;
    static constexpr int kKeyReadyGlow = 332;
    static constexpr int kPartsArea = 334;
    static constexpr int kTweezersArea = 335;
    static constexpr int kTweezersEmpty = 264;
    static constexpr int kTweezersOnTable = 265;
    static constexpr int kTweezersWithPearl = 266;

    static constexpr int kPearlCount = 9;
    static constexpr int kBubblesPerSet = 7;

    // Tweezers states.
    enum : int { kNoTweezers = 0, kTweezersHeld = 1, kHoldingPearl = 2, kPuttingBack = 3, kKeyFinished = 4 };

    // What scene 12 reads of the record: its table shows the beakers and the pearls until they
    // are gone from here.
    static bool AreBeakersGone() { return SceneRecordBit(43, kBitBeakersGone); }
    static bool ArePearlsGone() { return SceneRecordBit(43, kBitPearlsGone); }

    cScene43();

    void Init() override;
    void Start() override;
    void Update() override;

    int GetIngredientCount() const { return m_ingredients; }
    int GetTweezersState() const { return m_tweezers; }
    int GetHeldPearl() const { return m_heldPearl; }
    int GetHoveredSocket() const { return m_hoveredSocket; }
    // True when sockets 0-8 all hold a pearl; then bit 27 is set too.
    bool AreAllSocketsFilled();
    // The pointer place (logical pixels) where the tweezers' tip touches pearl i on the tray
    // or socket j of the key.
    static Vec2 GripPoint(int i);
    static Vec2 SocketGripPoint(int j);
    // The sixteen masks of the beaker's comments: first (0) or second (1) key of a mask.
    static const wchar_t* BeakerCommentKey(int mask, int which);

protected:
    void OnStep(int k, void* data, int param) override;
    // No hint rows: the bench's hint follows the brewing order, and a grinding under way gets no
    // answer at all, which rows cannot say.
    void OnHintRequest() override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    struct sIngredient;
    static const sIngredient kIngredients[3];

    // --- Building (cScene43Build.cpp) ---
    void BuildBench();
    void BuildBubbles(int firstId, const int (*points)[3], float scale, float speedMin, float speedMax, float alpha,
                      cVFXBubble** out);
    void BuildKeyView();
    cMesh* AddGridMesh(int id, const wchar_t* file, int x, int y, cMeshGrid16& grid);
    void AnimateCurtains(float t);
    void AnimateRunes(float t);

    // --- The workbench (cScene43Brew.cpp) ---
    bool RecipeComplete() const;
    bool GrinderOccupied() const;
    void RestoreWorkbench();
    void RestoreGrinderIngredient(const sIngredient& in, bool& stop);
    void OnFlameHandle();
    void ShowFlames();
    void FlickerFlame(int k);
    void OpenDoor();
    void CloseDoor();
    // Slides the door to the pixel point, its sound (the other one stopped) when it moves at all.
    void MoveDoor(const int (&to)[2], int sound, int otherSound, float seconds);
    void OnGrinderEnter();
    void OnGrinderClick();
    void TurnGrinderHandle(int turns);
    void FinishGrinding();
    void TakePowder(void* data, int param);
    void OnBeakerClick();
    void Pour(int item);
    void BrewWeedKiller();
    void TakeWeedKiller(void* data, int param);
    void StartBrewing();
    void Fade(int k, int id, float from, float to, float seconds, int doneEvent = -1, int easing = 0);
    void Alpha(int k, int id, float alpha);

    // --- The pearl-key close-up (cScene43Key.cpp) ---
    // The key's sockets are the scene's puzzle board; the brewing takes objects, not moves.
    void DefinePuzzle();
    void RestoreKeyView();
    void OpenKeyView();
    void LayPart();
    void OfferTweezers();
    void PickTweezers();
    void DropPearl(int i);
    void RefreshPearlAreas();
    void Highlight(void* data, bool on);
    void PickPearl(void* data);
    void SetPearl();
    void DropTest();
    void FallBack();
    void PutBack();
    void PutBackDone();
    void TakeKey(void* data, int param);
    void FollowPointer();
    bool PartsUsed() const;
    int IndexOf(void* data, int first) const;

    void ShowHint();
    void HintAtPixel(int px, int py);

    cMeshGrid16 m_curtain;
    std::array<cMeshGrid16, 3> m_runes;
    int m_ingredients = 0;
    // Made for the visit: the kit cancels their callbacks when the scene is left.
    cVFXBubble* m_beakerBubbles[kBubblesPerSet] = {};
    cVFXBubble* m_bottleBubbles[kBubblesPerSet] = {};
    int m_tweezers = kNoTweezers;
    int m_heldPearl = -1;
    int m_hoveredSocket = -1;
    float m_pickTime = 0.0f;
    int m_commentToggle = 0;
};
