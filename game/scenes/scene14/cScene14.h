#pragma once
#include "Engine/dev/gui/cMeshGrid32.h"
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene14/cScene14Butterfly.h"
#include "game/scenes/scene14/cScene14ButterflyTables.h"

#include <array>

class cHotlink;
class cWindow;
struct cHintTarget;

// Scene 14, the garden of the magic tree: the tree with its flowers, the hole under two
// sliding covers, the pots, three frog statues at a cellar door and four collectible figures;
// the tree close-up (sun symbol, nectar) and the frog statues close-up (rivets, the door with
// the detonator and the handle); on the first visit a swarm of butterflies that takes off;
// swaying plants, bending ivy, dust, a wave of light and glitter that follows it.
class cScene14 : public cHandBuiltScene {
public:
    // Views (group 134900 + k).
    static constexpr int kGarden = 0;
    static constexpr int kTreeView = 1;
    static constexpr int kFrogView = 2;

    // Bits of the scene record.
    static constexpr int kBitVisited = 0;
    static constexpr int kBitGreetingHeard = 1;
    static constexpr int kBitTreeTalkHeard = 2;
    static constexpr int kBitFrogTalkHeard = 3;
    static constexpr int kBitCoversOpen = 4;
    static constexpr int kBitRivetIn = 5;     // + frog k, 0-2
    static constexpr int kBitFrogPressed = 8; // + frog k, 0-2

    // Private steps (ScenePrivateEvent(14, k)).
    enum : int {
        kLightsIn = 0,
        kLightsOut = 1,
        kOpenCovers = 2,
        kSay = 3,
        kGreetLater = 4,
        kGreetFirst = 5,
        kGreetHeard = 6,
        kTreeTalk = 7,
        kFrogTalk = 8,
        kOpenTree = 9,
        kOpenFrogs = 10,
        kTakeFigure = 11,
        kClosedHole = 12,
        kTakeSun = 13,
        kFillPitcher = 14,
        kTreeBack = 15,
        kPlaceRivet = 16,
        kRivetsUsed = 17,
        kPressFrog = 20,
        kFrogDone = 21,
        kFrogPose = 22,
        kOpenDoor = 23,
        kTakeDetonator = 24,
        kTakeHandle = 25,
        kFrogsBack = 26,
        kTreeDone = 27,
        kBlink0 = 30,
        kUnblink0 = 31,
        kBlink1 = 32,
        kUnblink1 = 33,
        kFigure0 = 34,
        kFigure1 = 35,
        kFigure2 = 36,
        kFigure3 = 37,
        kStepCount = 38
    };

    // Inventory objects.
    static constexpr int kPitcher = 500006;
    static constexpr int kNectar = 500040;
    static constexpr int kSunSymbol = 500049;
    static constexpr int kDetonator = 500065;
    static constexpr int kRivet1 = 500149;
    static constexpr int kRivet2 = 500068;
    static constexpr int kRivet3 = 500144;
    static constexpr int kHideoutFigure = 500170;
    static constexpr int kDoorHandle = 500091;

    static constexpr int kTheme = 14000;
    static constexpr int kAmbience = 371;
    static constexpr int kFirstVisitSound = 108043;

    // The five lights of the wave, in order: (view, component).
    static constexpr int kLightCount = 5;
    static const int kLights[kLightCount][2];

    cScene14();
    ~cScene14() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // The frog statues' next step: fills the record's point (world units) and gives
    // EVT_HINT_SHOW_POS, or 0 when the statues need nothing. (Also called FrogStatueHint.)
    int FindFrogCloseUpHint(cHintTarget& hint) const;

    // Fade light `index` in or out and post the next step of the wave.
    // (Also called LightStepIn and LightStepOut.)
    void FadeLightsIn(int index);
    void FadeLightsOut(int index);
    // The rocking of the tree, its shadows, the treetops and the plants. (Also called SwayPlants.)
    void SwayComponents(float time);
    void SwayTreeFlowers(float time);
    void SwayIvy(float time);
    void UpdateGlitterAlpha();

    bool ButterfliesPresent() const { return m_butterfliesPresent; }
    Butterfly& GetButterfly(int index) { return m_butterflies[static_cast<size_t>(index)]; }
    // Of the visit: only while the scene is in.
    const cMeshGrid32& GetIvyGrid() const { return *m_ivy; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildGarden();
    void BuildGardenHotspots();
    void BuildButterflies();
    void BuildTreeView();
    void BuildFrogView();
    void BuildDialogues();
    void AddHints();

    void FadeTo(iGUIComponent* c, float to, float seconds, int easing);
    void Say(const wchar_t* avatar, int dialogueId);

    void OpenHoleCovers(bool animate);
    void PlaceRivet();
    void PressFrog(iGUIComponent* hotspot);
    void PoseFrog(int k, float seconds);
    void OpenCellarDoor(float seconds);
    void ShowRivet(int k);
    void Blink(int figure, int eyelids, int next, bool open);
    bool AllFrogsPressed() const;

    int Step(int k) const { return GetPrivateEvent(k); }

    // Of the visit.
    cMeshGrid32* m_ivy = nullptr;
    cSceneDust* m_dust = nullptr;
    bool m_butterfliesPresent = false;
    // The opening dialogue this visit registered: 5038 on the first visit, else 5028.
    int m_greetingId = -1;
    std::array<Butterfly, scene14::kButterflyCount> m_butterflies;
    // The talking heads of 5028 and 5038 (one of the two per visit), 5029 and 5030.
    cVideo m_greetingLater;
    cVideo m_greetingFirst;
    cVideo m_treeSpeaker;
    cVideo m_frogSpeaker;
};
