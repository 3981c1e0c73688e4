#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/cFloatingParticleArray.h"
#include "Engine/dev/vfx/cLoopingTexture.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"

class cHotlink;
class cWindow;

// The grove: a waterfall into a pool, a stone slab before a passage that the spear opens, the
// bell under the water (close-up), the rusty spikes in a niche (close-up), a torch, two fish
// that leap until the bell is taken, the lock niche towards scene 53, and the grove's drifting
// dust, glowing motes, swaying leaves and ferns and fading sun rays.
class cScene3 : public cHandBuiltScene {
public:
    static constexpr int kMain = 0;
    static constexpr int kBellView = 1;
    static constexpr int kSpikesView = 2;

    // Private steps, 123000 + k.
    enum : int {
        kRaysIn = 1,
        kRaysOut = 2,
        kSlabClick = 3,
        kSlabPlay = 4,
        kFoam = 5,
        kFoamGone = 6,
        kFishLeap = 7,
        kFishLand = 8,
        kBellPool = 9,
        kSpikesNiche = 10,
        kBellTake = 11,
        kTorchTake = 12,
        kPassage = 13,
        kOpening = 14,
        kSpikesUse = 15,
        kRustFade = 16,
        kSpikesShine = 17,
        kSpikesTake = 18,
    };

    // Bits of the scene record.
    static constexpr int kBitOpeningStarted = 0;
    static constexpr int kBitPassageTextNext = 1;
    static constexpr int kBitBellTaken = 2;
    static constexpr int kBitPassageOpen = 3;
    static constexpr int kBitRustRemoved = 4;
    // Bits of the profile's tutbits: the step done, and the step shown.
    static constexpr int kTutorialDoneBit = 10;
    static constexpr int kTutorialDueBit = 30;

    static constexpr int kBell = 500011;
    static constexpr int kSpear = 500015;
    static constexpr int kTorch = 500026;
    static constexpr int kRustRemover = 500029;
    static constexpr int kSpikes = 500030;
    static constexpr int kPitcher = 500006;
    static constexpr int kMotes = 45;

    cScene3();
    ~cScene3() override;

    void Init() override;
    void Start() override;
    void Update() override;

    const cLoopingTexture& GetLoop(int n) const { return m_ambience->loops[n]; }
    const TutorialStepParams& GetTutorialRecord() const { return m_step; }
    // The glow window of mote i and the carrier window it follows.
    iGUIComponent* GetGlow(int i) const { return m_ambience->glow[i]; }
    cWindow* GetMote(int i) { return m_ambience->motes[i].GetWindow(0); }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // What a visit makes for the grove's ambience, ended with the visit.
    struct sAmbience {
        // Waterfall fast, waterfall slow, moving water, sky.
        cLoopingTexture loops[4];
        cMeshRipple ripple1;
        cMeshRipple ripple2;
        sFloatingParticleIds dustIds;
        cFloatingParticleArray dustA;
        cFloatingParticleArray dustB;
        cFloatingParticleArray dustC;
        cMeshGrid16 bellGrids[3];
        cVFXFloatingParticle motes[kMotes];
        iGUIComponent* glow[kMotes] = {};
    };

    cHotlink* AddHotlinkPolygon(int k, int id, const int (*points)[2], int count);
    cMesh* AddMeshPicture(int k, int id, const wchar_t* file, float px, float py, int resolution);

    void BuildLocation();
    void BuildMotes();
    void BuildBellCloseUp();
    void BuildSpikesCloseUp();
    void BuildExits();
    void BuildVideos();
    void FillTutorialStep();

    void LightStep(int i, bool raysIn);
    void FishLeap(int a);
    void FishLand(int a);
    void UseOnSpikes();
    void UseOnSlab();
    void OpenSlab();
    void TakeBell();
    void ClickPassage();
    void CompleteTutorialOnTheFigure();
    void OpenPassageHotlink();
    void ArmSpikes();
    void SetHintTable();

    void UpdateMotes(float t);
    void UpdateBellWater(float t);

    TutorialStepParams m_step;
    sAmbience* m_ambience = nullptr;
    // The clock of the grove's effects: it starts with the first frame of the first visit and
    // keeps running between visits.
    cTimer m_effectsClock;
    Vec2 m_leafPivots[6];
    cVideo m_opening;
    cVideo m_passageLine;
};
