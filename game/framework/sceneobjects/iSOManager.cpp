#include "game/framework/sceneobjects/iSOManager.h"

#include "Engine/dev/core/eventIds.h"
#include "game/framework/sceneobjects/iSceneObject.h"

#include <algorithm>

iSceneObject* iSOManager::Add(iSceneObject* object, int flags)
{
    if (!object || (flags & kAll) == 0)
        return nullptr;
    if (flags & kStart)
        m_start.push_back(object);
    if (flags & kStop)
        m_stop.push_back(object);
    if (flags & kUpdate)
        m_update.push_back(object);
    if (flags & kEvent)
        m_event.push_back(object);
    // Owned once however often it is added, so that Clear deletes it once.
    if (std::find(m_owned.begin(), m_owned.end(), object) == m_owned.end())
        m_owned.push_back(object);
    return object;
}

void iSOManager::RemoveFirst(std::vector<iSceneObject*>& list, const iSceneObject* object)
{
    auto it = std::find(list.begin(), list.end(), object);
    if (it != list.end())
        list.erase(it);
}

void iSOManager::Remove(iSceneObject* object)
{
    if (!object)
        return;
    object->Stop();
    RemoveFirst(m_stop, object);
    RemoveFirst(m_update, object);
    RemoveFirst(m_event, object);
    RemoveFirst(m_start, object);
}

template <class Visit>
bool iSOManager::Pass(std::vector<iSceneObject*>& list, Visit&& visit)
{
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        iSceneObject* object = list[i];
        if (object && visit(object))
            return true;
    }
    return false;
}

void iSOManager::StartAll()
{
    Pass(m_start, [](iSceneObject* o) {
        o->Start();
        return false;
    });
    m_start.clear();
}

void iSOManager::StopAll()
{
    Pass(m_stop, [](iSceneObject* o) {
        o->Stop();
        return false;
    });
    m_stop.clear();
}

void iSOManager::UpdateAll()
{
    Pass(m_update, [](iSceneObject* o) {
        o->Update();
        return false;
    });
}

bool iSOManager::Dispatch(int eventId, void* data, int param)
{
    if (eventId == EVT_REMOVE_SCENE_OBJECT) {
        // Only an object this scene owns may be touched: the data is a foreign pointer
        // otherwise (another scene's object, or a typed character reusing the id).
        auto* object = static_cast<iSceneObject*>(data);
        if (!object || std::find(m_owned.begin(), m_owned.end(), object) == m_owned.end())
            return false;
        object->Stop();
        RemoveFirst(m_stop, object);
        RemoveFirst(m_event, object);
        RemoveFirst(m_update, object);
        return true;
    }
    return Pass(m_event, [&](iSceneObject* o) { return o->OnEvent(eventId, data, param); });
}

void iSOManager::Clear()
{
    m_event.clear();
    m_update.clear();
    m_start.clear();
    m_stop.clear();
    // Taken out first, so that a destructor that reaches back into the manager sees no list
    // holding deleted objects.
    std::vector<iSceneObject*> owned;
    owned.swap(m_owned);
    for (iSceneObject* object : owned)
        delete object;
}
