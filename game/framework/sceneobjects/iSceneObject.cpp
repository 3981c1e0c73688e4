/*
 * Gives scene objects their default answers and null-tolerant access to the owner scene. Without
 * an owner, lookups return null or false and setting a bit does nothing.
 */
#include "game/framework/sceneobjects/iSceneObject.h"

#include "game/framework/iScene.h"

bool iSceneObject::Init(const tinyxml2::XMLElement*, int, int)
{
    return false;
}

bool iSceneObject::OnEvent(int, void*, int)
{
    // The default consumes every event, so a class on the event list has to override it.
    return true;
}

iGUIComponent* iSceneObject::FindComponent(int id) const
{
    return m_ownerScene ? m_ownerScene->GetComponent(id) : nullptr;
}

bool iSceneObject::GetSceneBit(int bit) const
{
    return m_ownerScene && m_ownerScene->GetSceneBit(bit);
}

void iSceneObject::SetSceneBit(int bit, bool on) const
{
    if (m_ownerScene)
        m_ownerScene->SetSceneBit(bit, on);
}
