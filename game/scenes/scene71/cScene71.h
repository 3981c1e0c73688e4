#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "Engine/dev/vfx/cVFXBubble.h"
#include "Engine/dev/vfx/cVFXRoamingCreature.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene71/cScene71Schools.h"

#include <array>
#include <utility>

class cSceneBuilder;

// The pond beside the moonlit temple: the player drags a fishing line down past schools of
// fish until the float reaches the clock hand at the bottom, which the line hooks and pulls
// out. A fish that touches the float makes the line jerk up. Back to scene 29.
class cScene71 : public cHandBuiltScene {
public:
    // A floating leaf that drifts on its patch of water. Its three bodies are those of the
    // creatures of scenes 25 and 29: the base's callback, reset and path builder.
    class Leaf : public cVFXRoamingCreature {
    public:
        void OnCallback(int param) override { cVFXRoamingCreature::OnCallback(param); }
        Leaf& Reset() override
        {
            cVFXRoamingCreature::Reset();
            return *this;
        }
        void BuildPath() override { cVFXRoamingCreature::BuildPath(); }
    };

    static constexpr int kPond = 0;

    // Private steps (ScenePrivateEvent(71, k)).
    enum : int {
        kBack = 0,
        kLinePressed = 1,
        kMoveDone = 2,
        kLightCycle = 3,
        kRayDrift = 4,
        kCatchStart = 5,
        kCatchSwing = 6,
        kCatchPull = 7,
        kCatchEnd = 8,
        kIdleBob = 9,
        kLineReturn = 10,
        kBlinkOn = 13,
        kBlinkOff = 14,
        kThroatOn = 15,
        kThroatOff = 16,
        kNewSchool = 17,
        kNextSchool = 18,
        kCarrierBack = 19,
        kFishBack = 20,
        kFishDone = 21,
    };

    static constexpr int kClockHand = 500139;
    static constexpr int kFrogClick = 108080;
    static constexpr int kBitCaught = 0;
    static constexpr int kTempleScene = 29;
    static constexpr int kPondInterest = 2;

    // Windows.
    static constexpr int kCover = 102;
    static constexpr int kLine = 118;
    static constexpr int kFloat = 119;
    static constexpr int kFlash = 120;
    static constexpr int kRay = 274;

    // Sounds.
    static constexpr int kGrabSound = 363;
    static constexpr int kFrogSound = 364;
    static constexpr int kReleaseSound = 365;
    static constexpr int kHitSound = 366;
    static constexpr int kHookedSound = 367;

    // The line's heights (world units).
    static constexpr float kRestY = 1.585f;
    static constexpr float kCatchY = 1.037f;
    static constexpr float kTopLimit = 1.835f;
    static constexpr float kSideLimit = 0.7781f;

    cScene71();

    void Init() override;
    void Start() override;
    void Update() override;

    bool IsDragging() const { return m_dragging; }
    bool IsBusy() const { return m_busy; }
    cScene71Schools& Schools() { return m_schools; }
    // The jerk a fish touch starts, with the cosine of its angle.
    void Jerk(float c);

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;
    // No hint rows: the fishing puzzle leaves the hint unanswered.
    void OnHintRequest() override {}

private:
    // Once per profile, however the catch ends.
    void HandOutClockHand();
    void BuildPond();
    void BuildBubbles();
    void BuildMist();
    void PushBack(const Vec2& target);
    void Caught();
    void LightCycle(int g);
    void FishTouch();
    void SetPondInterest(bool on);
    // Overlay i of m_offsets and the leaf it rides on (either may be null).
    std::pair<iGUIComponent*, iGUIComponent*> OverlayOnLeaf(size_t i);

    cSceneBuilder* m_builder = nullptr;
    std::array<cMeshRipple*, 7> m_ripples{};
    std::array<cVFXBubble*, 39> m_bubbles{};
    cSparkleInfo m_sparkle{};
    Leaf* m_leaves[2] = {nullptr, nullptr};
    bool m_busy = false;
    bool m_dragging = false;
    int m_catchRun = -1;
    Vec2 m_dragOffset{};
    iGUIComponent* m_line = nullptr;
    iGUIComponent* m_float = nullptr;
    iGUIComponent* m_flash = nullptr;
    float m_touchDistance = 0.0f;
    // Leaf shadows and frog overlays against their leaves: 112 on 114, 113, 116 and 117 on 115.
    std::array<Vec2, 4> m_offsets{};
    cScene71Schools m_schools;
};
