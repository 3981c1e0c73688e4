#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/gui/sWorldRect.h"

#include <atomic>
#include <deque>
#include <vector>

class iGUIComponent;
class iResource;

// The input tag filter: while it is 0 or more, only components whose event tag equals it
// react to mouse input (right-held events excepted). -1 = no filter.
void SetGUIInputTagFilter(int tag);
void ClearGUIInputTagFilter();
int GetGUIInputTagFilter();

// The component whose input event a group is posting right now, and that event (null and -1
// outside such a post). What a handler posts meanwhile is the handler's, not input the
// component took, even with the component as data (a text that dismisses a dialogue line by
// posting the line's click).
struct sGUIInputPost {
    const iGUIComponent* component = nullptr;
    int eventId = -1;
};
sGUIInputPost GetGUIInputPost();
// Marks the input event a group posts for its component while the event is dispatched.
class cGUIInputPosting {
public:
    cGUIInputPosting(const iGUIComponent* component, int eventId);
    ~cGUIInputPosting();
    cGUIInputPosting(const cGUIInputPosting&) = delete;
    cGUIInputPosting& operator=(const cGUIInputPosting&) = delete;

private:
    // A handler may start another walk that posts input of its own.
    sGUIInputPost m_outer;
};

// A window group: an ordered list of components that is shown, hidden, drawn and given input
// as a whole. The list order is the drawing order (first drawn first, so last is in front);
// input visits it front to back. The group owns its components.
//
// The component list is changed and copied under the GUI manager's lock (cGUIManager::Lock),
// so a thread drawing through the manager never walks a list being changed.
//
// Groups are made and deleted by the GUI manager (cGUIManager::AddGroup), which decides
// which shown groups receive an input; the group decides which of its components do and
// posts their events (data: the component, parameter: its event tag).
class cGUIMenu {
public:
    explicit cGUIMenu(int id);
    ~cGUIMenu();
    cGUIMenu(const cGUIMenu&) = delete;
    cGUIMenu& operator=(const cGUIMenu&) = delete;

    // Takes ownership; the component's group becomes this one.
    void AddComponent(iGUIComponent* component);
    // The saved order becomes the current order (nothing else reads it).
    void CopyComponentOrder();
    const std::vector<iGUIComponent*>& GetSavedOrder() const { return m_savedOrder; }

    int GetId() const { return m_id; }
    int GetComponentCount() const { return static_cast<int>(m_components.size()); }
    // Null when the index is out of range.
    iGUIComponent* GetComponentAt(int index) const;
    bool HasComponent(int id) const;
    // Appends what its components can draw.
    void CollectResources(std::vector<const iResource*>& out) const;
    // The first component with the id. An id that no component has answers the first
    // component of the group (the error is logged once per missing id), so callers never get
    // null from a live, non-empty group.
    iGUIComponent* GetComponent(int id);
    // The first component with that layer and id; the last one found is remembered and
    // answered again for the same id (whatever layer is asked then). Falls back as GetComponent.
    iGUIComponent* FindComponentInLayer(int layer, int id);

    // Under the GUI manager's lock: a drawing thread reads it.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    // Mouse input outside this rectangle (or on its border) is ignored.
    void SetRect(float left, float top, float right, float bottom);
    const sWorldRect& GetRect() const { return m_rect; }
    void SetLayerVisible(int layer, bool visible);
    void SetLayerEnabled(int layer, bool enabled);
    void SetOffsetAll(const Vec2& offset, bool move);
    void SaveStateAll();
    void RestoreStateAll();

    // Every component's Update, visible or not; the group's flags are not consulted.
    void Update();
    // Every visible component's Render, when the group is visible.
    void Render();

    // Every component with the id moves to the end (in front), keeping their order.
    void MoveComponentToFront(int id);
    // The first component with the id swaps places with the one after it.
    void RaiseComponent(int id);
    // Gathers the components with id just before (or after, with placeAfter) the first
    // component with otherId. Returns id when done (or for an empty group), 0 when refused.
    int ReorderComponent(int id, int otherId, bool placeAfter);

    // Input, in world units. A group takes input only while visible, enabled and not empty;
    // mouse input only strictly inside its rectangle. Every enabled component is reached,
    // visible or not, front to back; a hit does not end the walk. A button's press or release
    // answers whether a component it hit takes that button (iGUIComponent::TakesButton); while
    // the GUI manager routes it, the event of a component that passes its press on is held for
    // the manager to post once every group had the press.
    void OnMouseMove(float x, float y);
    void OnMouseDragOver(float x, float y);
    bool OnLeftDown(float x, float y);
    bool OnLeftUp(float x, float y);
    bool OnRightDown(float x, float y);
    bool OnRightUp(float x, float y);
    void OnRightHeld(float x, float y);
    void OnChar(wchar_t character);
    void OnKeyUp(int key);

    // True while one of the group's own walks (input or update) is running.
    bool IsWalking() const { return m_walkDepth > 0; }
    // Set by the GUI manager when it lets the group go while a walk runs: the walk stops and
    // the group is deleted once it is safe.
    bool IsRetired() const { return m_retired; }

private:
    friend class cGUIManager;

    // A copy of the component list for one walk; handlers may add components, reorder them or
    // start further walks while it is visited. The copies keep their memory between frames.
    class Walk {
    public:
        explicit Walk(cGUIMenu& group);
        ~Walk() { --m_group.m_walkDepth; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        const std::vector<iGUIComponent*>& List() const { return m_list; }

    private:
        cGUIMenu& m_group;
        std::vector<iGUIComponent*>& m_list;
    };

    bool TakesInput() const;
    bool InsideRect(float x, float y) const;
    // Visits every enabled component front to back while the group takes input.
    template <class Reach>
    void WalkEnabled(Reach&& reach);
    // As WalkEnabled, inside the rectangle only, with whether the pointer hits the component.
    template <class Reach>
    void WalkMouse(float x, float y, Reach&& reach);
    // Posts the event each hit component gives (only those passing the tag filter when filtered);
    // true when one of them takes the button (right: the right one).
    bool PostToHits(float x, float y, int (iGUIComponent::*event)(float, float), bool filtered, bool right);

    struct sHeldInput {
        int eventId;
        iGUIComponent* component;
    };
    // A button's routing by the GUI manager: PostToHits holds the events of components that pass
    // their press on, and notes whether a component that acts on a press took it.
    struct sButtonRoute {
        std::vector<sHeldInput>* held;
        bool acted;
    };
    // Null outside such a routing (events are posted at once).
    static sButtonRoute*& ButtonRoute();
    static void PostHeld(const sHeldInput& input);
    iGUIComponent* Fallback(int line, int id);

    sWorldRect m_rect{-1.0f, 1.0f, 1.0f, -1.0f};
    std::deque<std::vector<iGUIComponent*>> m_scratch;
    // Read by the GUI manager under its lock while another thread may be walking.
    std::atomic<int> m_walkDepth = 0;
    std::vector<iGUIComponent*> m_components;
    std::vector<iGUIComponent*> m_savedOrder;
    int m_id;
    bool m_visible = true;
    bool m_enabled = true;
    iGUIComponent* m_cachedComponent = nullptr;
    int m_cachedId = -1;
    // Kept by the GUI manager: a number no other group had, and the retired mark.
    unsigned m_serial = 0;
    std::atomic<bool> m_retired = false;

public:
    // Whether the group still holds this component: a pointer kept from earlier may name one
    // that went with its group.
    bool Contains(const iGUIComponent* component) const;
};
