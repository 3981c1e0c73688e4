#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Starts the HUD's sparkle on a scene window ("sceneGuid"/"spriteGuid"), then fires "Sync".
// Each sparkle gets an empty window of its own: "sparkleGuid", else the next number of a
// process-wide counter.
class Sparkle : public INode {
public:
    static constexpr int kFirstWindowId = 116750;
    static constexpr float kPeriod = 4.0f; // seconds

    Sparkle() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

    // The id the next sparkle without "sparkleGuid" takes.
    static int NextWindowId();
    // Back to the first id (for tests that run several graphs in one process).
    static void ResetWindowCounter();

private:
    void StartSparkle(int groupId, int targetId);

    IAnchor* m_sync = nullptr;
    bool m_centred = true;
    int m_assocType = 2;
    float m_alpha = 1.0f;
    float m_size = 1.0f;
    Vec2 m_offset{0.0f, 0.0f}; // engine units
};

} // namespace vuzu::Components
