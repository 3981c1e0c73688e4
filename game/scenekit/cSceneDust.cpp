/*
 * Three particle sets draw on one id record filled by SetUp, so SpawnLayer alone carries on from
 * the next free id while Spawn starts the ids over.
 */
#include "game/scenekit/cSceneDust.h"

void cSceneDust::SetUp(int groupId, int firstId, int layer, const sDustLook& look, const sDustLayer* layers)
{
    if (!layers)
        layers = kStandardDust;
    m_firstId = firstId;
    m_ids = {groupId, firstId, layer, look.direction};
    for (int i = 0; i < 3; ++i)
        SetUpDust(m_sets[i], m_ids, layers[i], look);
}

void cSceneDust::Spawn()
{
    m_ids.nextId = m_firstId;
    for (int i = 2; i >= 0; --i)
        SpawnLayer(i);
}

void cSceneDust::SpawnLayer(int index)
{
    if (index >= 0 && index < 3)
        SpawnAndLaunch(m_sets[index]);
}
