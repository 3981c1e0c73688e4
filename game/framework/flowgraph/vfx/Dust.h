#pragma once
#include "game/framework/sceneobjects/CSODust.h"
#include "game/framework/flowgraph/INode.h"

#include <memory>

namespace vuzu::VFX {

// Dust motes drifting across the scene, built at the first activation as the scene file's
// dust is: "count" particles (5) in group "sceneGuid" with window ids from "startGuid" on
// (else a fresh run of the dust counter), y range "minY".."maxY", size "minSize".."maxSize",
// flight time "minTime".."maxTime" seconds and "opacity". Every activation fires "Sync".
class Dust : public INode {
public:
    Dust() = default;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

    const CSODust* GetDust() const { return m_dust.get(); }

private:
    void Build();

    IAnchor* m_sync = nullptr;
    std::unique_ptr<CSODust> m_dust;
};

} // namespace vuzu::VFX
