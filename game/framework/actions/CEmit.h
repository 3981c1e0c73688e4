#pragma once
#include "game/framework/actions/IAction.h"

class iParticleEmitter;

namespace Actions {

// "emitter": runs a particle emitter of the scene (or one built from a file) for time
// seconds, or until cancelled when time is -1.
class CEmit : public IAction {
public:
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Cancel() override;

    iParticleEmitter* GetEmitter() const { return m_emitter; }

private:
    iParticleEmitter* m_emitter = nullptr;
    float m_time = -1.0f;
};

} // namespace Actions
