#pragma once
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
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    const cLoopingTexture& GetLoop(int n) const { return m_loops[n]; }
    const TutorialStepParams& GetTutorialRecord() const { return m_steps[0]; }
    // The glow window of mote i and the carrier window it follows.
    iGUIComponent* GetGlow(int i) const { return m_glow[i]; }
    cWindow* GetMote(int i) { return m_motes[i].GetWindow(0); }

private:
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
    void UseOnSpikes(void* data, int param);
    void UseOnSlab();
    void OpenSlab();
    void TakeBell();
    void ClickPassage();
    void AnswerHintRequest();
    bool TutorialEvent(int eventId);
    void OpenPassageHotlink();

    void UpdateMotes(float t);
    void UpdateBellWater(float t);

    TutorialStepParams m_steps[5];
    // Waterfall fast, waterfall slow, moving water, sky.
    cLoopingTexture m_loops[4];
    cMeshRipple m_ripple1;
    cMeshRipple m_ripple2;
    Vec2 m_leafPivots[6];
    sFloatingParticleIds m_dustIds;
    cFloatingParticleArray m_dustA;
    cFloatingParticleArray m_dustB;
    cFloatingParticleArray m_dustC;
    cMeshGrid16 m_bellGrids[3];
    cVFXFloatingParticle m_motes[kMotes];
    iGUIComponent* m_glow[kMotes] = {};
    cVideo m_opening;
    cVideo m_passageLine;
};
