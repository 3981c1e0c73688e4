#pragma once
#include "game/framework/actions/IAction.h"

#include <memory>

class cVFXRoamingCreature;

namespace Actions {

// "roaming": a creature wanders inside a rectangle until the scene goes; never ends by itself.
class CRoaming : public IAction {
public:
    CRoaming();
    ~CRoaming() override;
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Update() override;

    cVFXRoamingCreature* GetCreature() const { return m_creature.get(); }

private:
    std::unique_ptr<cVFXRoamingCreature> m_creature;
};

} // namespace Actions
