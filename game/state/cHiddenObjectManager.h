#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "Engine/dev/core/vectors.h"
#include "game/state/cHiddenObject.h"

class cSceneRecord;
class cTexture;
class iGUIComponent;

// All objects of a hidden-object round: draws the ones to find, keeps what is left, marks
// finds, picks hint targets and saves the round into the scene's profile record.
// The pointer lists never own records; ids are window ids.
class cHiddenObjectManager {
public:
    cHiddenObjectManager() = default;
    ~cHiddenObjectManager();
    cHiddenObjectManager(const cHiddenObjectManager&) = delete;
    cHiddenObjectManager& operator=(const cHiddenObjectManager&) = delete;

    // A null clear image means the window's texture at creation.
    cHiddenObject* AddObject(iGUIComponent* window, cTexture* clearImage, cTexture* searchedImage,
                             cTexture* foundImage, const Vec2& listPoint);
    cHiddenObject* AddObjectSimple(iGUIComponent* window, cTexture* clearImage);
    // Stand-in for a grouped object; its group id names the object it replaces.
    cHiddenObject* AddDuplicate(iGUIComponent* window, cTexture* clearImage, int groupId);
    // The record the latest AddObject / AddObjectSimple appended (any manager); null when gone.
    static cHiddenObject* GetLastAdded();
    // Told of a round as it goes, so that whoever keeps a pointer to it lets it go. Null: none.
    using GoneListener = std::function<void(const cHiddenObjectManager* round)>;
    static void SetGoneListener(GoneListener listener);

    cHiddenObject* FindById(int id) const;
    bool IsActive(int id) const;
    bool IsGroupActive(int groupId) const;
    int GetActiveCount() const { return static_cast<int>(m_active.size()); }
    int GetFoundCount() const;
    cHiddenObject* GetFoundAt(int n) const;
    cHiddenObject* GetOriginalAt(int n) const;
    // How many objects were drawn into the round (duplicates not counted).
    int GetOriginalCount() const { return static_cast<int>(m_drawn.size()); }
    cHiddenObject* GetActiveAt(int n) const;
    cHiddenObject* FindActiveByGroup(int groupId) const;
    cHiddenObject* GetLastFound() const { return m_lastFound; }
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }

    void MarkFound(int id);
    // Forced ids are object ids or -1.
    void PickObjectsToFind(int count, int set, int forced1, int forced2, int forced3, bool reset);
    // windowGroup below 0: the next object of the hint cycle; else a random active object of
    // that window group.
    cHiddenObject* PickHintObject(int windowGroup);

    void SaveToSceneRecord(cSceneRecord& record) const;
    void LoadFromSceneRecord(const cSceneRecord& record);
    void ResetLists();
    void ClearAll();

private:
    bool InActive(const cHiddenObject* object) const;
    bool InActiveDuplicates(const cHiddenObject* object) const;
    bool IsTaken(const cHiddenObject* object) const { return InActive(object) || InActiveDuplicates(object); }
    void Draw(cHiddenObject* object);
    void AddForced(int set, int id);
    cHiddenObject* Fill(cHiddenObject* record, iGUIComponent* window, cTexture* clearImage, int nullLine,
                        int noGroupLine);

    std::vector<std::unique_ptr<cHiddenObject>> m_objects;
    std::vector<std::unique_ptr<cHiddenObject>> m_duplicates;
    std::vector<cHiddenObject*> m_active;
    std::vector<cHiddenObject*> m_activeDuplicates;
    std::vector<cHiddenObject*> m_drawn;
    std::vector<cHiddenObject*> m_drawnDuplicates;
    std::vector<cHiddenObject*> m_hintQueue;
    cHiddenObject* m_lastFound = nullptr;
};
