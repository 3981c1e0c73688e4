#pragma once
#include "game/state/cAtomicIniWriter.h"
#include "game/state/cGameSettings.h"
#include "game/state/cSceneRecord.h"
#include "game/state/iEvalProgress.h"
#include "platform/os/FileStamp.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class cInventoryObject;
class cMapDatabase;
class cRecipeDatabase;
struct cRecipe;

// One player's saved game. Profiles live in cPlayerProfileDB, which saves them; the game
// changes the current one directly and nothing reaches the disk before a save. Inventory
// objects are pointers into the global catalogue and are never freed here.
//
// Condition records reach a profile as iEvalProgress (scene bits, found and used lists).
class cPlayerProfile : public iEvalProgress {
public:
    static constexpr int kSceneCount = 100;
    static constexpr int kRecipeDoneBit = 2;

    struct sRecipeEntry {
        int index = 0;  // record of the recipe database
        int flags = 0;  // bit 2: done
        bool operator==(const sRecipeEntry&) const = default;
    };
    struct sItemAmount {
        int id = 0;
        int amount = 0;
        bool operator==(const sItemAmount&) const = default;
    };
    // The saved look of one window component, at most one per (component, group).
    struct sObjectState {
        int componentId = -1;
        int groupId = -1;
        bool visible = false;
        bool enabled = false;
        float alpha = 1.0f;
        bool operator==(const sObjectState&) const = default;
    };

    enum class eLoadResult {
        kLoaded,     // a valid profile
        kUnreadable, // the file could not be opened or read: not the file's fault
        kInvalid,    // the file was read and is not a valid profile
    };

    // Every field at its default.
    cPlayerProfile();
    cPlayerProfile(const cPlayerProfile&) = default;
    cPlayerProfile& operator=(const cPlayerProfile&) = default;
    ~cPlayerProfile() override = default;

    // Writes "<folder><name>.pro" with the live settings (which then replace the profile's
    // copy); a profile loaded from a file goes back into that file, so that a file whose name
    // line names another profile never overwrites that profile's file. The file is written
    // beside the old one and renamed over it, so a failed save leaves the old file whole. It
    // replaces only the file this profile read or wrote last: a new profile never writes over a
    // file that is there, nor a profile over a file put in place of its own.
    // False when the name is unsafe as a file name, the file could not be written or the
    // file there is not this profile's.
    bool Save(const std::wstring& folder);
    // Replaces this profile with the file's content; false unless it is a valid profile.
    bool Load(const std::wstring& path);
    eLoadResult LoadFile(const std::wstring& path);
    // The name within the profile folder of the file this profile was loaded from or saved
    // to; empty for a profile that has no file yet.
    const std::wstring& GetFileName() const { return m_fileName; }
    // The file this profile read or wrote last (none without a file).
    const plat::FileStamp& GetFileStamp() const { return m_fileStamp; }
    // The progress reset of a new profile (reward ids, difficulty and hint timers stay).
    void ResetProgress();

    // Scene numbers 0..99; any other number is reported and gets a spare record that is
    // never saved.
    cSceneRecord& GetSceneRecord(int scene);
    void MarkSceneVisited(int scene);
    bool IsSceneVisited(int scene);
    // Remembers a move unless it repeats the last one; the previous move is kept.
    cPlayerProfile& RecordTravel(int scene, int event);
    // Appends the travel-map neighbours of the scene that show on the map.
    void CollectMapLinks(int scene, std::vector<int>& out) const;
    void CollectMapLinks(int scene, std::vector<int>& out, const cMapDatabase& map) const;

    void AddToInventory(cInventoryObject* object, bool alsoShowInPanel);
    void MarkItemFound(int id);
    bool IsItemFound(int id) const override;
    void MarkItemUsed(int id);
    bool IsItemUsed(int id) const override;
    void RemoveItem(int id);
    bool IsItemInInventory(int id) const;
    cInventoryObject* GetLastInventoryItem() const;
    // -1 when the id has no amount.
    int GetItemAmount(int id) const;
    void AddItemAmount(int id, int n);
    // Rebuilds the bag panel from the inventory and hides the pick-up windows of objects
    // already taken.
    void RebuildInventoryPanel();
    cInventoryObject* GetHeldItem() const { return heldItem; }
    void ClearHeldItem() { heldItem = nullptr; }
    // Backs both lists up and takes the panel object with that icon path onto the cursor.
    void SnapshotInventory(const wchar_t* iconPath);
    void RestoreInventory();

    // Stores a component's visible and enabled flags and alpha under (component, group).
    void SaveObjectState(int componentId, int groupId, bool visible, bool enabled, float alpha);
    const sObjectState* FindObjectState(int componentId, int groupId) const;

    void SetRecipeFlag(int index, int bit);
    bool TestRecipeFlag(int index, int bit) const;
    void MarkRecipeDone(int index);
    int CountOpenRecipes() const;
    int GetOpenRecipeIndex(int index) const;
    const cRecipe* GetOpenRecipe(int n) const;
    const cRecipe* GetOpenRecipe(int n, const cRecipeDatabase& recipes) const;
    void ClearDiscoveredRecipes() { discoveredRecipes.clear(); }

    int GetDifficulty() const { return gameDifficulty; }
    float GetHintRechargeTime() const { return hintRechargeTime; }
    void RestartHintRecharge() { hintRechargeAmount = hintRechargeTime; }

    // iEvalProgress: null outside scenes 0..99.
    int* GetSceneStateBits(int scene) override;

    // Hides and disables a pick-up window (group id, window id = object id) when the group
    // and the window exist; installed by the GUI layer. Null: nothing to hide.
    using PickupWindowHider = std::function<void(int groupId, int windowId)>;
    static void SetPickupWindowHider(PickupWindowHider hider);

    float teleportChargeFullTime = 60.0f;
    float teleportChargeTime = 60.0f;
    int foundZododCount = 0;
    int lastDiscoveredZododPagePair = -1;
    int isFeyInInventory = 0;
    int isMapAvailable = 0;
    std::vector<sRecipeEntry> discoveredRecipes;
    int lastViewedRecipeIndexInList = 0;
    int gameDifficulty = 0;
    float hintRechargeTime = 35.0f;
    int waitingInvItem = -1;
    std::vector<cInventoryObject*> inventoryList;  // owned objects, in the order taken
    std::vector<cInventoryObject*> panelList;      // those shown in the bag panel
    std::vector<cInventoryObject*> inventoryBackup;
    std::vector<cInventoryObject*> panelBackup;
    std::array<cSceneRecord, kSceneCount> sceneRecords;
    float hintRechargeAmount = 35.0f;
    std::array<float, kSceneCount> skipLockTime;
    int hints = 1;
    int chapterindex = 0;
    int chapterExtraDesc = 0;
    cInventoryObject* heldItem = nullptr;
    std::vector<int> foundInvObjects;
    std::vector<int> usedInvObjects;
    std::vector<sObjectState> objectStates;
    int lastSceneEvent = -1;
    int prevLastSceneEvent = -1;
    int lastScene = -1;
    int prevLastScene = -1;
    int lastChapter = -1;
    int tutbits = 0;
    std::wstring name = L"_corrupted";
    cGameSettings settings;
    std::vector<sItemAmount> invAmount;
    int strategyGuidePage = 0;

private:
    struct sLoadState;
    void ApplyProfileKey(const std::wstring& key, const std::wstring& value);
    void ApplySceneKey(sLoadState& state, const std::wstring& key, const std::wstring& value);
    void AddLoadedInventoryItem(int id);

    cSceneRecord m_spareRecord;
    std::wstring m_fileName;
    // The file read or last written: the only one a save may replace.
    plat::FileStamp m_fileStamp;
    // Where saves that did not land were kept in this run.
    cAtomicIniWriter::sAside m_aside;
};
