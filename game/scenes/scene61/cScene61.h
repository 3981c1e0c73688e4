#pragma once
#include "Engine/dev/core/cTimer.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

// Scene 61: the close-up beside the lake of scene 13. What it shows and does comes from its
// "scene.xml"; the class only adds sound: six sounds answer the events its objects post, and
// loop 141 plays throughout at a level those objects raise and that sinks by itself.
class cScene61 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 181900;
    static constexpr int kParent = 13;

    // The events the scene file's objects post. They lie in the HUD's 107xxx band, but the HUD
    // answers none of them.
    static constexpr int kEvtSound139 = 107936;
    static constexpr int kEvtSound140 = 107937;
    static constexpr int kEvtSilent938 = 107938;
    // param: how hard the loop is stirred; |param| x 0.05 is the level it rises to.
    static constexpr int kEvtRaiseLevel = 107939;
    static constexpr int kEvtSound142 = 107940;
    static constexpr int kEvtSound143 = 107941;
    static constexpr int kEvtSilent942 = 107942;
    static constexpr int kEvtSilent943 = 107943;
    static constexpr int kEvtSound144 = 107944;

    static constexpr int kFirstSound = 139;
    static constexpr int kLastSound = 144;
    static constexpr int kLoopSound = 141;
    // Level units per second of game time.
    static constexpr float kLevelFall = 3.0f;

    // Set by the scene file once the close-up is done; scene 13 closes its way here then.
    static constexpr int kBitCloseUpFinished = 5;

    cScene61();

    void Init() override;
    void Start() override;
    void Update() override;

    float GetLevel() const { return m_level.GetElapsed(); }
    // What (param) would raise the level to.
    static float LevelFor(int param);

    // What other scenes read of its record: scene 13 closes its way here once it is finished.
    static bool IsCloseUpFinished() { return SceneRecordBit(61, kBitCloseUpFinished); }

protected:
    // No hint rows: the hint is the objective of its scene file.
    void OnHintRequest() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void RaiseLevel(int param);
    static void PlayLoop();

    // Its elapsed seconds are the loop's level, 0 to 1.
    cTimer m_level;
};
