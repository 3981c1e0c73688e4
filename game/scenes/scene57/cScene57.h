#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/sceneobjects/iSceneObject.h"
#include "game/scenekit/cHiddenObjectScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

class cEmitter;
class cEmitterB;
class cTexture;

// Scene 57, beside the jungle clearing (scene 8), played in two stages. First three figures
// found elsewhere are laid on their spots (any offering area takes any of them); the third
// sends sparks along curves into a burst in the middle, and five seconds later a hum starts
// that loops on every later visit. Then two hidden-object rounds of ten, one per visit: set 2
// gives the emblem, set 1 the stucco. With both found the scene only leads back to scene 8.
class cScene57 : public cHiddenObjectScene {
public:
    static constexpr int kGuid = 177900;
    static constexpr int kParent = 8;

    // The offerings ("figure_hideout3", "figure_hideout1", "figure_hideout2").
    static constexpr int kFigure3 = 500070;
    static constexpr int kFigure1 = 500170;
    static constexpr int kFigure2 = 500128;
    // The rounds' rewards and draws.
    static constexpr int kEmblem = 500130;
    static constexpr int kStucco = 500131;
    static constexpr int kRoundCount = 10;
    static constexpr int kEmblemSet = 2;
    static constexpr int kStuccoSet = 1;

    // Components of the scene file.
    static constexpr int kSetOneFirst = 107;
    static constexpr int kSetOneLast = 116;
    static constexpr int kSetTwoFirst = 117;
    static constexpr int kSetTwoLast = 126;
    static constexpr int kOfferingPicturesFirst = 127;
    static constexpr int kOfferingPicturesLast = 139;
    static constexpr int kSpotFigure3 = 129;
    static constexpr int kSpotFigure2 = 130;
    static constexpr int kSpotFigure1 = 131;
    static constexpr int kAreaAny = 147;
    static constexpr int kAreaFigure2 = 148;
    static constexpr int kAreaFigure1 = 149;

    // Events of the scene's files (the block 16000 and up).
    static constexpr int kFilesFirstEvent = 16000;
    static constexpr int kFilesLastEvent = 16013;
    static constexpr int kAreaFigure1Click = 16004;
    static constexpr int kAreaFigure2Click = 16005;
    static constexpr int kRefresh = 16009;
    static constexpr int kHideSetOne = 16010;
    static constexpr int kOfferingsLaid = 16011;
    static constexpr int kAreaAnyClick = 16012;
    // The hum starts.
    static constexpr int kHumStart = 108076;
    // Events of the effect objects (data: the object).
    static constexpr int kEffectIdle = 1878782;
    static constexpr int kEffectStart = 1878783;
    static constexpr int kEffectStop = 1878784;

    // Sounds.
    static constexpr int kFigure3Sound = 328;
    static constexpr int kFigure2Sound = 329;
    static constexpr int kFigure1Sound = 330;
    static constexpr int kLaidSound = 331;
    static constexpr int kHumSound = 332;
    // Actions of "animations.anim".
    static constexpr int kFigure3Action = 100;
    static constexpr int kFigure1Action = 102;
    static constexpr int kFigure2Action = 103;
    static constexpr int kLaidAction = 106;
    static constexpr int kEntryAction = 107;
    static constexpr int kDoneAction = 108;

    // Bit of the record: the third offering lies.
    static constexpr int kBitOfferingsLaid = 0;
    // Scene 8's map-interest bits: a round's reward to win, offerings to lay.
    static constexpr int kMapRoundOpen = 1;
    static constexpr int kMapOfferings = 10;

    // The effect objects' ids, in the order the scene keeps them.
    static constexpr int kEffectIds[6] = {6000, 7000, 7001, 7002, 7003, 7004};
    static constexpr int kAmbience = 105042;
    static constexpr int kFootsteps = 0;

    // An effect object (data: the object): started, it stops itself after its delay; idle
    // does nothing.
    class Effect : public iSceneObject {
    public:
        static constexpr float kStopDelay = 2.0f;

        // The group ticks the emitter.
        void Update() override {}
        bool OnEvent(int eventId, void* data, int param) override;

        void SetStopDelay(float seconds) { m_stopDelay = seconds; }
        float GetStopDelay() const { return m_stopDelay; }

    protected:
        virtual void Begin() = 0;
        virtual void Halt() = 0;

    private:
        float m_stopDelay = kStopDelay;
    };

    // Sparks that fly along one curve to the middle of the screen while started.
    class Sparkles : public Effect {
    public:
        static constexpr float kMinLifetime = 4.0f;
        // Colours are bytes: red, green and blue from, then to.
        Sparkles(int group, int emitterId, int rate, float minLifetime, const Vec2 (&curve)[4], cTexture* texture,
                 const int (&from)[3], const int (&to)[3]);
        // The emitter goes with the scene's group.
        ~Sparkles() override = default;

        cEmitterB* GetEmitter() const { return m_emitter; }

    protected:
        void Begin() override;
        void Halt() override;

    private:
        cTexture* m_texture;
        Vec2 m_curve[4];
        float m_minLifetime;
        int m_group;
        int m_emitterId;
        cEmitterB* m_emitter = nullptr;
    };

    // The burst in the middle.
    class Sparkles2 : public Effect {
    public:
        static constexpr int kEmitterId = 7004;
        static constexpr float kMinLifetime = 4.0f;
        Sparkles2(int group, cTexture* texture);
        ~Sparkles2() override = default;

        cEmitter* GetEmitter() const { return m_emitter; }

    protected:
        void Begin() override;
        void Halt() override;

    private:
        cTexture* m_texture;
        Vec2 m_centre;
        Vec2 m_area;
        float m_minLifetime = kMinLifetime;
        int m_group;
        cEmitter* m_emitter = nullptr;
    };

    cScene57();

    void Init() override;
    void Start() override;
    // Resumes or draws the round the rewards call for (nothing to draw once both are found).
    void PrepareHiddenObjects() override;

    // Spots, areas and offering pictures as the used offerings and the rewards leave them.
    void RefreshOfferings();
    // Answers a hint request about the offerings or the scene's end; false leaves it to the
    // round's object hint.
    // No hint rows: before the offerings lie it points at the first figure in the bag; after,
    // the framework's hint chain answers a round.
    bool ShowHint();
    // Back to scene 8, no puzzle, the HUD's normal layout.
    void SetLocationMode();
    // All three offerings are used.
    static bool AreOfferingsComplete();

    // The effect object of the id (6000, 7000-7004) of this visit; null before Start.
    iSceneObject* GetEffect(int id) const;

    // Scene 8's door leads here until it is visited.
    static bool WasVisited() { return WasSceneVisited(57); }
    // Scenes 8 and 9 send the player back into the hidden-object play: its visited flag goes.
    static void ForgetVisit();

protected:
    void OnRoundPrepared(int round) override;
    bool OnSceneEvent(int eventId, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void PlaySoundSet();
    void MakeEffects();
    void LayOffering();
    void OnOfferingsLaid();
    void StartHum(float fadeIn);

    cTexture* m_sparkle = nullptr;
    std::array<iSceneObject*, 6> m_effects{};
};
