#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cMeshGrid32.h"
#include "Engine/dev/vfx/cLoopingTexture.h"
#include "Engine/dev/vfx/cVFXBubble.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHORounds.h"
#include "game/scenekit/cSceneCore.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene52/cScene52Jellyfish.h"
#include "game/state/cHOGameCartridge.h"

#include <array>

class cTexture;
class iGUIComponent;

// Scene 52, the hidden-object round under water off the opening location: the ten pieces of
// a turtle figure lie on the sea floor and a task bubble counts those still missing; the last
// one ends the round, which hands over the brass figurines that scene 1 takes. The water lives:
// the sea floor, a sheen and a shine ripple, bubbles rise from seven sources, five jellyfish
// roam and pulse, two debris layers drift and two light rays fade in and out. On a first visit
// in the tutorial difficulty, tutorial step 6 shows over the round. The lists are the
// cartridge's own; steps, tutorial and the visit are the scene core's.
class cScene52 : public cHOGameCartridge, public cSceneCore {
public:
    static constexpr int kScene = 52;
    static constexpr int kParentScene = 1;
    static constexpr int kGroup = SceneGroupId(kScene); // 172900
    // Private events: ray k (param) fades in or out.
    enum : int { kRayInStep = 0, kRayOutStep = 1 };
    static constexpr int kRayIn = ScenePrivateEvent(kScene, kRayInStep);   // 172000
    static constexpr int kRayOut = ScenePrivateEvent(kScene, kRayOutStep); // 172001
    static constexpr int kTutorialShow = 108061;

    // The brass figurines, the round's reward.
    static constexpr int kReward = 500000;
    static constexpr int kPieceCount = 10;
    static constexpr int kPieceSet = 0;
    // Scene 1's map-interest bit that shows the way here while the round is open.
    static constexpr int kParentInterest = 0;
    static constexpr int kTutorialDoneBit = 8;
    static constexpr int kAmbience = 105002;
    static constexpr int kFootsteps = 0;

    // Windows of the group.
    static constexpr int kSeaFloor = 901;
    static constexpr int kSheen = 1731;
    static constexpr int kShine = 1734;
    static constexpr int kRayFirst = 1732; // 1732, 1733
    static constexpr int kRayCount = 2;
    static constexpr int kJellyfishFirst = 1616;
    static constexpr int kJellyfishCount = 5;
    static constexpr int kBubbleCount = 159;
    static constexpr int kBubbleSources = 7;
    // The pieces in the order the scene makes them: six under the frame, four over it.
    static constexpr std::array<int, kPieceCount> kPieces = {1721, 1722, 1723, 1724, 1727,
                                                             1730, 1725, 1726, 1728, 1729};
    static constexpr int kPixelHitPiece = 1730;

    // Error lines of a missing task text: the round's start and a find.
    static constexpr int kStartBubbleLine = 669;
    static constexpr int kFindBubbleLine = 693;

    using Jellyfish = cScene52Jellyfish;

    cScene52();
    ~cScene52() override;

    void Init() override;
    void Start() override;
    void Stop() override {}
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    int GetSceneNumber() const { return kScene; }
    // What other scenes read of its record: scene 1 shows its way here until it is visited.
    static bool WasVisited() { return WasSceneVisited(kScene); }

    const TutorialStepParams& GetTutorialRecord() const { return m_tutorialStep; }
    Jellyfish& GetJellyfish(int i) { return m_jellyfish[static_cast<std::size_t>(i)]; }
    cVFXBubble& GetBubble(int i) { return m_bubbles[static_cast<std::size_t>(i)]; }
    const cMeshGrid32& GetSeaFloorGrid() const { return m_seaFloorGrid; }
    const cMeshGrid32& GetSheenGrid() const { return m_sheenGrid; }
    const cMeshGrid32& GetShineGrid() const { return m_shineGrid; }
    cHORounds& Rounds() { return m_rounds; }
    // Seconds of the clock that drives the ripple and the jellyfish.
    float GetClockTime() const { return m_clock.GetElapsed(); }

protected:
    void OnStep(int k, void* data, int param) override;
    // No hint rows: the round's hint chain picks an object still hidden.
    void OnHintRequest() override;
    void OnSharedEvent(int eventId, void* data, int param) override;
    bool IsViewOpen(int view) const override;
    const wchar_t* LookUpText(const wchar_t* key) override;

private:
    cTexture* Texture(const wchar_t* file);
    iGUIComponent* Component(int id) const;
    iGUIComponent* AddWindow(int id, const wchar_t* file, int x, int y, bool linear = false);
    iGUIComponent* AddMesh(int id, const wchar_t* file, int x, int y, cMeshGrid32& grid);
    void AddPiece(int id, int number, int x, int y);
    void AddBubbles();
    void AddJellyfish();
    void FillTutorialStep();

    void StartRays();
    void FadeRay(int k, float to, int nextStep);
    void FindPiece(void* data);
    void ShowTaskBubble(int param);
    void OnObjectDone(void* data, int param);
    void HideAllPieces();
    void Ripple(float t);

    cTextureGroup m_textures;
    cStringTable m_texts;
    cHORounds m_rounds;
    TutorialStepParams m_tutorialStep;
    cMeshGrid32 m_seaFloorGrid;
    cMeshGrid32 m_sheenGrid;
    cMeshGrid32 m_shineGrid;
    std::array<cLoopingTexture, 2> m_debris;
    std::array<cVFXBubble, kBubbleCount> m_bubbles;
    std::array<Jellyfish, kJellyfishCount> m_jellyfish;
    // Clocks the ripple and the jellyfish for the whole run, from the first Update on.
    cTimer m_clock;
    bool m_clockStarted = false;
};
