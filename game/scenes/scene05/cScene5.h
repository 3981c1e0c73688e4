#pragma once
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene05/cSparrowFlock.h"

class cGUIMenu;
class iGUIComponent;

// The forest with the gnome who keeps birds and wants a phoenix: the greeting on the first
// visit, the coal, the metal star traded for the phoenix, the vents whose puff knocks the rust
// remover down, the incubator and feeder close-ups and the sparrow flocks. Every window is
// made directly with the GUI manager's factories, on layer 0, in drawing order.
class cScene5 : public cHandBuiltScene {
public:
    // Private events, 125000 + k.
    enum : int {
        kGreetingClip = 0,
        kGreetingOver = 1,
        kStarOffer = 2,
        kPhoenixTalkOver = 3,
        kWhistleTalkOver = 4,
        kInputBack = 5,
        kStarReward = 6,
        kWhistleTalk = 7,
        kWhistleReward = 8,
        kIdleBack = 9,
        kPhoenixIdle = 13,
        kCoal = 51,
        kStar = 53,
        kGnome = 54,
        kCollectible = 55,
        kFlock = 56,
        kSparrow = 57,
        kSparrowFade = 58,
        kRustFalls = 59,
        kRustFrame = 60,
        kDrip = 61,
        kDripMove = 62,
        kDripEnd = 63,
        kRustTaken = 64,
        kVentChoose = 65,
        kVentPuff = 66,
        kVentQuiet = 67,
        kVentPause = 68,
        kVentResume = 69,
        kIncubator = 70,
        kFeeder = 71,
        kValveSeat = 72,
        kValveTurn = 73,
        kGasFills = 74,
        kPlatesVanish = 75,
        kIncubatorOpens = 76,
        kFeatherReady = 77,
        kBookReady = 78,
        kBookTaken = 79,
        kEggSlotReady = 80,
        kFeatherTaken = 81,
        kEggSlot = 82,
        kSeed = 83,
        kSlide = 84,
        kFeederEmpty = 85,
        kDialogue = 86,
    };
    static constexpr int kGreetingDialogue = 5021;
    static constexpr int kStarDialogue = 5023;
    static constexpr int kPhoenixDialogue = 5020;
    static constexpr int kWhistleDialogue = 5025;
    static constexpr int kRustFrames = 16;
    // Seconds each frame of the rust remover's fall stays (the last frame stays).
    static const float kRustFrameTimes[kRustFrames - 1];

    cScene5();
    ~cScene5() override;

    void Init() override;
    void Start() override;
    void Update() override;
    void OnEvent(int eventId, void* data, int param) override;

    cSparrowFlock& Sparrows() { return m_sparrows; }
    // The vent the next puff takes, given the one that puffed last.
    int ChooseVent(int lastVent) const;

private:
    void BuildLocation();
    void BuildIncubator();
    void BuildFeeder();
    iGUIComponent* AddPicture(int k, int id, const wchar_t* file, int x, int y);
    iGUIComponent* AddRectHotlink(int k, int id, int left, int top, int right, int bottom, int click, int hover);
    iGUIComponent* AddPolygonHotlink(int k, int id, const float* points, int count, int click, int hover);
    iGUIComponent* Find(int k, int id) const { return FindComponent(k, id); }
    void Show(int k, int id, bool visible);
    void Enable(int k, int id, bool enabled);
    void Alpha(int k, int id, float alpha);
    void FadeTo(int k, int id, float from, float to, float seconds, int endEvent = -1);
    void Sparkle(int k, int id, int x, int y);

    void StartFromRecord();
    // The cover slides aside and the gas clears; immediate on the visits after the first.
    void OpenIncubator(bool immediate);
    void OnGnome();
    void OnStar();
    void LaunchSparrow(int kind);
    void StartFlock();
    void AnswerHintRequest();

    cSparrowFlock m_sparrows;
    bool m_starToggle = false;
    bool m_ventsPaused = false;
};
