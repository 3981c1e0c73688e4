#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/CollectiblePieces.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

class cEmitterB;

// Scene 85: the gremlin and the ships, below the gnome village gate (back: scene 82; exits to
// scenes 86 and 87, and through the ships close-up into the two-ship puzzle of scene 93).
// Drawn from its "scene.mis" and "animations.anim"; the code adds the two story phases (the
// ice prison of scene 86 still whole, or broken), the close-ups of the gremlin (a fish for a
// horseshoe) and the ships (the way to the puzzle, the leather straps), the light trails and
// the snowfall. Everything shown is derived from the record and the bag by the refresh
// routines, so running them again changes nothing that is right.
class cScene85 : public cDataDrivenScene {
public:
    static constexpr int kSceneNumber = 85;
    static constexpr int kGuid = 205900;
    static constexpr int kGremlinGroup = 17000;
    static constexpr int kShipsGroup = 19000;
    static constexpr int kParentScene = 82;

    // Record bits.
    static constexpr int kBitLeftOnce = 0;
    static constexpr int kBitAction2027Played = 1;
    static constexpr int kBitLightShowPlayed = 2;
    static constexpr int kBitRedTrailLit = 3;
    static constexpr int kBitCrystalShown = 5;
    // Map-discovery interests of the record.
    static constexpr int kInterestGremlin = 0;
    static constexpr int kInterestShips = 1;
    static constexpr int kInterestStraps = 3;
    static constexpr int kInterestCrystal = 4;

    // Events of the scene and its files.
    static constexpr int kOpenGremlin = 16001;
    static constexpr int kGremlinClick = 16004;
    static constexpr int kHorseshoeClick = 16005;
    static constexpr int kOpenShips = 16006;
    static constexpr int kStrapsClick = 16007;
    static constexpr int kPlay2027 = 16008;
    static constexpr int kCrystalClick = 16009;
    static constexpr int kLightRedTrail = 16010;
    static constexpr int kFairyClick = 16011;
    static constexpr int kPlay2038 = 16012;
    static constexpr int kEvilClick = 16013;
    static constexpr int kCrystalReady = 16015;
    static constexpr int kLastObjectEvent = 16016;

    // Sounds.
    static constexpr int kSoundTrail = 630;
    static constexpr int kSoundGremlin = 631;
    static constexpr int kSoundFish = 632;
    static constexpr int kSoundEvil = 633;
    static constexpr int kSoundLightShow = 634;
    static constexpr int kSoundCrystal = 635;
    static constexpr int kIntroMelody = 85000;
    static constexpr int kLightShowMelody = 85001;
    static constexpr int kIntroDialogue = 2026;
    static constexpr float kRedTrailDelay = 87.2f;

    // Items.
    static constexpr int kFish = 500194;
    static constexpr int kHorseshoe = 500184;
    static constexpr int kLeatherStraps = 500188;
    static constexpr int kSnowshoeFrames = 500189;
    static constexpr int kControlPart1 = 500176;
    static constexpr int kControlPart2 = 500177;
    static constexpr int kIceCrystal = 500207;
    static constexpr int kXelophone = 500181;
    static constexpr int kTuningFork = 500185;

    static constexpr int kTrailCount = 6;
    static constexpr int kFirstLight = 300;
    static constexpr int kFirstSnowWindow = 40960;

    // One light trail: a stream of glowing particles along a curve that switches between
    // emitting and resting at random. It exists only in the visit that created it: the emitter
    // belongs to the location's group, which goes at Release.
    class LightTrail {
    public:
        // The emitter on the curve (world points), coloured from the first to the second
        // colour; resting, not enabled, not started.
        void Create(int emitterId, const Vec2 (&curve)[4], const Vec3& first, const Vec3& second);
        // Emitting or resting by its countdown from now on.
        void Enable();
        // Switched off for good: not enabled, the emitter stopped (its particles live on).
        void Disable();
        // Resting, enabled, next switch after the seconds.
        void RestartIn(float seconds);
        // One frame of the seconds; true when the trail has just begun to emit.
        bool Update(float seconds);
        // Forgets the emitter: a trail of an earlier visit is never touched again.
        void Forget() { *this = LightTrail(); }

        bool Exists() const { return m_emitter != nullptr; }
        bool IsEnabled() const { return m_enabled; }
        bool IsResting() const { return m_resting; }
        float GetCountdown() const { return m_countdown; }
        cEmitterB* GetEmitter() const { return m_emitter; }

    private:
        cEmitterB* m_emitter = nullptr;
        float m_countdown = 0.0f;
        bool m_resting = true;
        bool m_enabled = false;
    };

    class Gremlin : public cSceneCloseUp<cScene85> {
    public:
        Gremlin() : cSceneCloseUp(kGremlinGroup) {}
        void Start() override;
        void Refresh() override;
        // The back button shuts the close-up once the horseshoe is taken.
        void OnBack() override;

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        void ClickGremlin();
    };

    class Ships : public cSceneCloseUp<cScene85> {
    public:
        Ships() : cSceneCloseUp(kShipsGroup) {}
        void Start() override { Refresh(); }
        void Refresh() override;
        // The back button shuts the close-up once the puzzle is solved and the straps taken.
        void OnBack() override;

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
    };

    cScene85();

    void Init() override;
    void Start() override;
    void Update() override;
    void Release() override;

    void RefreshLocation();
    // Scene 86's ice prison is broken: the second phase.
    static bool IsPhaseB();
    // The volume a trail's sound starts at: full while the location takes input, quiet behind
    // a close-up.
    float TrailSoundVolume() const;

    Gremlin* GetGremlin() const { return m_gremlin; }
    Ships* GetShips() const { return m_ships; }
    const LightTrail& Trail(int k) const { return m_trails[k]; }
    FloatingParticleSets& Snowfall() { return m_snow; }

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void InitFloatingParticles(int firstWindowId);
    void StartPhaseA();
    void StartPhaseB();
    void PlayLightShow();
    // The component to layer 3 with the foreground parts just in front of it.
    void RaiseWithForeground(int id);
    void UnpauseAnimation(int id);
    void CreateTrail(int k, bool phaseA);
    void UpdateTrail(int k, float seconds);
    void LightRedTrail();
    void ForgetTrails();
    bool ControlElementsReady() const;

    LightTrail m_trails[kTrailCount];
    FloatingParticleSets m_snow;
    Gremlin* m_gremlin = nullptr;
    Ships* m_ships = nullptr;
    CollectiblePieces m_pieces;
};
