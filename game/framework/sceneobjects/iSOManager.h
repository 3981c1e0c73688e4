#pragma once
#include <vector>

class iSceneObject;

// The scene-object manager of a data-driven scene: four role lists (start, stop, update,
// event) and the list that owns the objects. An object may stand in several lists; only
// Clear deletes, and only what the owned list holds.
class iSOManager {
public:
    enum eFlags { kStart = 1, kStop = 2, kUpdate = 4, kEvent = 8, kAll = 15 };

    iSOManager() = default;
    // Deletes no object: the scene's Release has run Clear before.
    virtual ~iSOManager() = default;
    iSOManager(const iSOManager&) = delete;
    iSOManager& operator=(const iSOManager&) = delete;

    // Appends the object to each list whose flag bit is set (twice when added twice) and to the
    // owned list (once). Flags 0
    // (or a null object): nothing, null, and the caller keeps the object.
    virtual iSceneObject* Add(iSceneObject* object, int flags);
    // Stops the object and takes its first occurrence off the stop, update, event and start
    // lists; it stays owned.
    virtual void Remove(iSceneObject* object);

    // Starts every object of the start list, then empties it.
    void StartAll();
    // Stops every object of the stop list, then empties it.
    void StopAll();
    void UpdateAll();
    // EVT_REMOVE_SCENE_OBJECT takes its object off the stop, event and update lists; any
    // other event walks the event list until an object answers true.
    bool Dispatch(int eventId, void* data, int param);
    // Empties every list and deletes the owned objects.
    void Clear();

    const std::vector<iSceneObject*>& GetStartList() const { return m_start; }
    const std::vector<iSceneObject*>& GetStopList() const { return m_stop; }
    const std::vector<iSceneObject*>& GetUpdateList() const { return m_update; }
    const std::vector<iSceneObject*>& GetEventList() const { return m_event; }
    const std::vector<iSceneObject*>& GetOwnedList() const { return m_owned; }

private:
    static void RemoveFirst(std::vector<iSceneObject*>& list, const iSceneObject* object);
    // Visits the positions present when the pass began, reading each when it is reached, and
    // never past the list's current end (a handler may shrink it).
    template <class Visit>
    static bool Pass(std::vector<iSceneObject*>& list, Visit&& visit);

    std::vector<iSceneObject*> m_start;
    std::vector<iSceneObject*> m_stop;
    std::vector<iSceneObject*> m_update;
    std::vector<iSceneObject*> m_event;
    std::vector<iSceneObject*> m_owned;
};
