#pragma once
#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/vectors.h"

#include <functional>
#include <list>
#include <span>
#include <string>

class cStringTable;
class cTextureGroup;

// The catalogue of every inventory object, in order of addition. Objects are held in a list so
// that the pointers profiles keep stay valid while objects are added.
class cInventoryObjectManager {
public:
    // The one catalogue of the run.
    static cInventoryObjectManager& Instance();

    cInventoryObjectManager() = default;
    cInventoryObjectManager(const cInventoryObjectManager&) = delete;
    cInventoryObjectManager& operator=(const cInventoryObjectManager&) = delete;

    // Appends a default object with this id, no owner group and the name "err".
    cInventoryObject* Add(int id);
    // Updates the first object with this id (reporting a move between two real owner groups)
    // or appends a new one; either way it takes the group, id and name.
    cInventoryObject* Register(int ownerGroup, int id, const wchar_t* displayName);
    cInventoryObject* FindById(int id);
    // Compared without regard to case; null for a null path or no match.
    cInventoryObject* FindByIconPath(const wchar_t* path);

    int GetCount() const { return static_cast<int>(m_objects.size()); }
    const std::list<cInventoryObject>& GetObjects() const { return m_objects; }
    // Forgets every object (tests; the game keeps its catalogue for the whole run).
    void Clear() { m_objects.clear(); }

    // The name every object without a text of its own shows.
    static const wchar_t* ErrorName();

private:
    std::list<cInventoryObject> m_objects;
};

// One row of the built-in item table: the name is the text-table key and the stem of the
// picture files; the scene number is informative only.
struct sInventoryItemRow {
    int id;
    int ownerGroup;
    int scene;
    const char* name;
};

// The built-in items in registration order.
std::span<const sInventoryItemRow> GetBuiltInInventoryItems();

// The world size of an item's icon picture, looked up by its path.
using InventoryIconSizeFn = std::function<Vec2(const std::wstring& iconPath)>;

// Loads "data/Inventory/text.txt" into the table, '^' becoming a line break.
void LoadInventoryTexts(cStringTable& table);
// Registers every built-in item in the global catalogue with its name from the table and its
// picture paths; icon sizes come from iconSize (without one, or for a missing picture, the
// null texture's 0.1 x 0.1), big and third pictures are 256 x 256 pixels.
void RegisterInventoryItems(cStringTable& table, const InventoryIconSizeFn& iconSize = {});

// The scene container's forms: the texts, then every item's icon picture loaded into the group
// (A8R8G8B8, no atlas); registering takes each icon's size from its texture in the group.
void LoadInventoryTexts(cTextureGroup& textures, cStringTable& table);
void RegisterInventoryItems(cTextureGroup& textures, cStringTable& table);
