#pragma once
#include "game/framework/iFrameworkScene.h"

// What every data-driven or hidden-object scene does before its real class is written: the
// framework scene's behaviour over an empty window group (no scene file is loaded yet). Each
// scene class derives from it until its own file replaces it; the hidden-object scenes move
// to the hidden-object scene base then.
class cDataScenePlaceholder : public iFrameworkScene {
public:
    explicit cDataScenePlaceholder(int sceneNumber);
    ~cDataScenePlaceholder() override = default;

    void Init() override;
    void Start() override;
    // With no scene file there are no objectives to read: a hint request is answered with
    // nothing to do here, as a cartridge placeholder answers it.
    void OnEvent(int eventId, void* data, int param) override;
};
