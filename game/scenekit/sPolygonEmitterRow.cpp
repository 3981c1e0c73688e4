/*
 * Turns a table row into a live emitter by copying its fields into a descriptor, creating it, and
 * then checking that the expected emitter came out. SwitchEmitter later starts or stops such a
 * component.
 */
#include "game/scenekit/sPolygonEmitterRow.h"

#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterDesc.h"

cEmitter* MakePolygonEmitter(int groupId, const sPolygonEmitterRow& row)
{
    cEmitterDesc d;
    d.groupId = groupId;
    d.id = row.id;
    // Only the address of the points is handed over, so the table's array must stay in place.
    d.points = row.points.data();
    d.pointCount = static_cast<int>(row.points.size());
    d.texture = FindTexture(row.texture);
    d.lifetimeMin = row.life[0];
    d.lifetimeMax = row.life[1];
    d.startSizeMin = row.start[0];
    d.startSizeMax = row.start[1];
    d.endSizeMin = row.end[0];
    d.endSizeMax = row.end[1];
    d.velocityXMin = row.vx[0];
    d.velocityXMax = row.vx[1];
    d.velocityYMin = row.vy[0];
    d.velocityYMax = row.vy[1];
    d.fadeIn = row.fade[0];
    d.fadeOut = row.fade[1];
    d.burstInterval = row.interval;
    d.rate = row.rate;
    d.burstCount = row.burst;
    d.redMin = row.red[0];
    d.redMax = row.red[1];
    d.greenMin = row.green[0];
    d.greenMax = row.green[1];
    d.blueMin = row.blue[0];
    d.blueMax = row.blue[1];
    d.maxParticles = 1024;
    d.Create();
    iGUIComponent* c = d.GetEmitter();
    cEmitter* e = c ? c->AsEmitter() : nullptr;
    // A missing component, one that is not an emitter or one with another id counts as failure,
    // and neither alpha nor start is applied.
    if (!e || e->GetId() != row.id)
        return nullptr;
    e->SetAlpha(row.alpha);
    if (row.started)
        e->Start();
    return e;
}

void SwitchEmitter(iGUIComponent* component, bool on)
{
    // Null and components of other kinds are ignored.
    cEmitter* e = component ? component->AsEmitter() : nullptr;
    if (!e)
        return;
    if (on)
        e->Start();
    else
        e->Stop();
}
