/*
 * Routes start, stop and idle events to the effect that their data points at; a start also posts
 * that effect's own delayed stop.
 */
#include "game/scenes/scene57/cScene57.h"

#include "game/scenekit/cSceneCore.h"

bool cScene57::Effect::OnEvent(int eventId, void* data, int)
{
    if (data != this)
        return false;
    switch (eventId) {
    case kEffectStart:
        Begin();
        cSceneCore::PostEvent(kEffectStop, m_stopDelay, -1, this);
        return true;
    case kEffectStop:
        Halt();
        return true;
    case kEffectIdle:
        return true;
    default:
        return false;
    }
}
