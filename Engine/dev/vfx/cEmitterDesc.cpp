/*
 * Turns a table entry into a live polygon emitter and later finds that emitter again by group and
 * component id, so the description stays constant and holds no pointer to what it created.
 */
#include "Engine/dev/vfx/cEmitterDesc.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/vfx/CreatePolygonEmitter.h"
#include "Engine/dev/vfx/iParticleEmitter.h"

void cEmitterDesc::Create() const
{
    CreatePolygonEmitter(groupId, layer, id, points, pointCount, texture, {lifetimeMin, lifetimeMax},
                         {startSizeMin, startSizeMax}, {endSizeMin, endSizeMax}, {velocityXMin, velocityYMin},
                         {velocityXMax, velocityYMax}, {fadeIn, fadeOut}, burstInterval, rate, burstCount, extraDraws,
                         {redMin, redMax}, {greenMin, greenMax}, {blueMin, blueMax}, maxParticles);
}

iGUIComponent* cEmitterDesc::GetEmitter() const
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->GetGroup(groupId) : nullptr;
    return group ? group->GetComponent(id) : nullptr;
}

void cEmitterDesc::Start() const
{
    // A missing manager, group or component ends here quietly. The second test is needed because
    // the component found need not be a particle emitter.
    if (iGUIComponent* component = GetEmitter())
        if (iParticleEmitter* emitter = component->AsParticleEmitter())
            emitter->Start();
}
