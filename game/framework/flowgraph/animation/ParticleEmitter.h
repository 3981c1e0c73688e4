#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/animation/TargetRef.h"

class cEmitter;
class iScene;

namespace Main::Animation {

// Runs a particle emitter made from the node's "Properties" while loading; the emitter lives
// in the current scene's window group (which owns it) and the node only starts and stops it.
// Type name "ParticleGenerator".
class ParticleEmitter : public INode {
public:
    ParticleEmitter() = default;

    // Also makes the emitter; without "Properties", a current scene or its group there is none
    // (reported) and the node only fires "Sync".
    void Load(const tinyxml2::XMLElement* element) override;
    // Starts the emitter, then fires "Sync".
    void Activate() override;
    // Stops the emitter (its particles die out), then disposes as any node.
    void Dispose() override;

    // The emitter while its group still holds it; else null.
    cEmitter* GetEmitter() const;
    int GetComponentId() const { return m_componentId; }

    // Caps on numbers from the file: a huge count would stall or exhaust memory.
    static constexpr int kMaxParticleRate = 100000;
    static constexpr int kMaxSpriteBuffer = 16384;
    static constexpr int kLinearFilter = 2;

private:
    cEmitter* CreateEmitter(const tinyxml2::XMLElement& props, iScene& scene, int groupId);

    IAnchor* m_sync = nullptr;
    int m_componentId = 0;
    TargetRef m_emitter;
};

} // namespace Main::Animation
