#pragma once
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cVFXBubble.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class cHotlink;
class cWindow;

// Scene 12, the room inside the parents' house: the fireplace with its fire and bubbles, the
// window with its daylight, dust and petals, the waving curtains, the flickering lamps, the
// table with the key parts and beakers, the slide box, two hidden figures, the drawer
// close-up with its picture slide, and the hourglass whose three rings of quarter pieces must
// be turned whole to open the door to the bird cage and the valve handle.
class cScene12 : public cHandBuiltScene {
public:
    // Views (group 132900 + k).
    static constexpr int kRoom = 0;
    static constexpr int kHourglassView = 1;
    static constexpr int kDrawerView = 2;

    // Bits of the scene record.
    static constexpr int kBitGreeted = 0;
    static constexpr int kBitHourglassSolved = 1;
    static constexpr int kBitDrawerPulled = 2;

    // Private steps (ScenePrivateEvent(12, k)).
    enum : int {
        kWindowLightUp = 0,
        kWindowLightDown = 1,
        kBlinkShut0 = 2,
        kBlinkOpen0 = 3,
        kBlinkShut1 = 4,
        kBlinkOpen1 = 5,
        kFigure0 = 6,
        kFigure1 = 7,
        kLaunchPetal = 8,
        kOpenHourglass = 9,
        kOpenDrawer = 10,
        kPieceEnter = 11,
        kPieceLeave = 12,
        kPieceClick = 13,
        kTurnDone = 14,
        kHideDisc = 15,
        kShowDoor = 16,
        kCageReady = 17,
        kTakeValve = 18,
        kTakeCage = 19,
        kValveReady = 20,
        kCloseHourglass = 21,
        kPullDrawer = 22,
        kTakeSlide = 23,
        kSlideReady = 24,
        kCloseDrawer = 25,
        kDrawerAway = 26,
        kGreeting = 27,
        kStepCount = 28
    };

    // Inventory objects.
    static constexpr int kSlideHandle = 500009;
    static constexpr int kTreeSap = 500017;
    static constexpr int kWeedKiller = 500020;
    static constexpr int kValveHandle = 500021;
    static constexpr int kBirdCage = 500022;
    static constexpr int kPictureSlide1 = 500032;
    static constexpr int kPictureSlide2 = 500033;
    static constexpr int kPictureSlide3 = 500034;
    static constexpr int kRainbowCoal = 500036;
    static constexpr int kGroundRainbowCoal = 500037;
    static constexpr int kGlowingMushroom = 500038;
    static constexpr int kGroundGlowingMushroom = 500039;
    static constexpr int kTreeFlowerNectar = 500040;
    static constexpr int kGateKeyHalf1 = 500041;
    static constexpr int kGateKeyHalf2 = 500042;
    static constexpr int kPearls = 500054;
    static constexpr int kGardenKey = 500057;
    static constexpr int kGroundTreeSap = 500141;

    static constexpr int kDialogue = 5012;
    static constexpr int kMelody = 11000;

    // The hourglass disc: piece k is window kFirstPiece + k, its highlight kFirstHighlight + k.
    static constexpr int kPieceCount = 12;
    static constexpr int kFirstPiece = 20249;
    static constexpr int kFirstHighlight = 20261;
    // The stored form of the disc in the record's extra text, and its value when none is kept.
    static constexpr const wchar_t* kDefaultDiscText = L"A:1,3,1,-5;B:0,1,-1,0;C:2,-1,1,-2";
    // The largest quarter-turn count a stored text may hold: the default starts at -5, every
    // text the scene writes holds -3 to 3.
    static constexpr int kMaxStoredTurns = 5;

    using Turns = std::array<int, kPieceCount>;

    cScene12();
    ~cScene12() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // The twelve values of a stored text, only when the whole text has the stored form with
    // every value in range; out is left alone otherwise.
    static bool ParseDiscText(const std::wstring& text, Turns& out);
    static std::wstring FormatDiscText(const Turns& turns);
    // B and C all 0 and ring A in one of its four whole arrangements.
    static bool IsDiscWhole(const Turns& turns);

    // The disc as the scene holds it now.
    const Turns& GetTurns() const { return m_turns; }
    int GetSelected() const { return m_selected; }
    bool IsBusy() const { return m_busy; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildRoom();
    void BuildRoomAreas();
    void BuildHourglassView();
    void BuildDrawerView();
    void BuildDialogueVideo();
    void BuildPetals();

    void Fade(int k, int id, float to, float seconds, int easing = 0);

    // The hourglass.
    void LoadDisc();
    void SaveDisc();
    int PieceIndex(void* data, int line) const;
    void EnterPiece(int k);
    void LeavePiece(int k);
    void ClickPiece(int i);
    void Exchange(int s, int i);
    void TurnPiece(int k, float delta, bool reportEnd);
    void CheckSolution();
    void HideDisc(int param);
    void ShowDoor(int param);
    void SkipPuzzle();
    void FenceOffSlideBoxExit();
    void EnterRoomMode();
    // The solved test, the board and the click that is a move.
    void DefinePuzzle();
    void OpenHourglass();
    bool IsCloseUpOpen(int k) const;

    void Blink(int figure, int eyelids, bool shut, int nextStep, float minDelay, float maxDelay);
    void WindowLight(bool up);
    void TakeFigure(void* data, int eyelids, int shutStep, int openStep, cTexture* picture, int number);
    void AddHints();
    bool RoomHasHint(float& x, float& y, bool& keep) const;
    void TakeFromView(int item, int picture, void* data, int param);

    void UpdateCurtains(float t);
    void UpdateLights(float t);

    int Step(int k) const { return GetPrivateEvent(k); }

    cVideo m_speaker;
    // Of the visit.
    cMeshGrid16* m_yellowCurtain = nullptr;
    cMeshGrid16* m_redCurtainLeft = nullptr;
    cMeshGrid16* m_redCurtainRight = nullptr;
    cMeshRipple* m_fire = nullptr;
    std::vector<Vec2> m_petalArea;
    std::array<cVFXFloatingParticle*, 3> m_petals{};

    // The hourglass: the pieces under the pointer (bit k for piece k), the selection (-1 none),
    // the quarter turns of every piece and the turn under way.
    std::uint16_t m_hovered = 0;
    int m_selected = -1;
    Turns m_turns{};
    bool m_busy = false;

    iGUIComponent* m_drawerLamp = nullptr;
};
