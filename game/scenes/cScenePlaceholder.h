#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "game/scenekit/sceneIds.h"

// What every cartridge scene does before its real class is written: its window group (empty),
// shown on Start with the scene-entered notice, a "nothing to do here" answer to hint
// requests, and a Release that frees the group and the scene's pending events. Each scene
// class derives from it until its own file replaces it.
class cScenePlaceholder : public iFrameworkCartridge {
public:
    explicit cScenePlaceholder(int sceneNumber) : m_sceneNumber(sceneNumber) {}
    // Nothing global is touched: scenes die after the GUI manager and the sound engine.
    ~cScenePlaceholder() override = default;

    void Init() override;
    void Start() override;
    void Stop() override {}
    void Update() override {}
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    int GetSceneNumber() const { return m_sceneNumber; }
    int GetGroupId() const;

private:
    int m_sceneNumber;
};
