/*
 * Keeps an ordered list of owned components and hands updates, drawing and input on to them.
 * Updates and input walk a copy of the list taken under the manager's lock, so handlers may change
 * the list meanwhile; drawing holds the lock and walks the list itself. A mouse position must fall
 * inside the group's rectangle, then each enabled component is hit-tested and may give an event
 * id, which PostInput posts while marking that component as the source. The tag filter, that mark
 * and the button route are single values shared by all groups.
 */
#include "Engine/dev/gui/cGUIMenu.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransformPool.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <algorithm>

namespace {

constexpr const char* kSource = "cGUIMenu";

// Report sites.
enum : int {
    kLineGetComponentFallback = 1051,
    kLineFindInLayerFallback = 1078,
    kLineReorderSameId = 1139,
    kLineReorderNoAnchor = 1174,
};

int& TagFilter()
{
    static int tag = -1;
    return tag;
}

// With the filter at 3 only components tagged 3 pass; any negative filter, not just -1, lets
// everything through.
bool PassesTagFilter(const iGUIComponent* component)
{
    const int tag = TagFilter();
    return tag < 0 || tag == component->GetEventTag();
}

sGUIInputPost& CurrentInputPost()
{
    static sGUIInputPost post;
    return post;
}

void PostInput(int eventId, iGUIComponent* component)
{
    // Ids below 1 post nothing; the getter has run all the same.
    if (eventId < 1)
        return;
    // Must stay a named local: its destructor takes the mark away, so it has to outlive the Post
    // call on the next line for handlers to see it.
    const cGUIInputPosting posting(component, eventId);
    cEventQueue::Instance().Post(eventId, component, component->GetEventTag());
}

// One list per walk depth, created on first use. A deque is needed because adding at its end
// leaves references to existing elements valid; with a vector, a nested walk could move the list
// an outer walk is still visiting.
std::vector<iGUIComponent*>& ScratchAt(std::deque<std::vector<iGUIComponent*>>& stack, int depth)
{
    while (static_cast<int>(stack.size()) <= depth)
        stack.emplace_back().reserve(32);
    return stack[static_cast<size_t>(depth)];
}

} // namespace

sGUIInputPost GetGUIInputPost()
{
    return CurrentInputPost();
}

// Saves the mark it replaces, so nested posts unwind like a stack: while A's handler posts input
// for B the mark names B, and afterwards it names A again.
cGUIInputPosting::cGUIInputPosting(const iGUIComponent* component, int eventId)
    : m_outer(CurrentInputPost())
{
    CurrentInputPost() = {component, eventId};
}

cGUIInputPosting::~cGUIInputPosting()
{
    CurrentInputPost() = m_outer;
}

void SetGUIInputTagFilter(int tag)
{
    TagFilter() = tag;
}

void ClearGUIInputTagFilter()
{
    TagFilter() = -1;
}

int GetGUIInputTagFilter()
{
    return TagFilter();
}

// The depth is read before it is raised, so the outermost walk uses list 0 and a walk started from
// one of its handlers uses list 1. Walks must therefore end in reverse order of starting, which
// holding them as locals ensures.
cGUIMenu::Walk::Walk(cGUIMenu& group)
    : m_group(group)
    , m_list(ScratchAt(group.m_scratch, group.m_walkDepth))
{
    const auto lock = cGUIManager::Lock();
    m_list.assign(group.m_components.begin(), group.m_components.end());
    ++m_group.m_walkDepth;
}

cGUIMenu::cGUIMenu(int id)
    : m_id(id)
{
}

cGUIMenu::~cGUIMenu()
{
    const auto lock = cGUIManager::Lock();
    for (iGUIComponent* component : m_components)
        delete component;
    m_components.clear();
    // The saved order holds the same pointers as the component list, so it is only emptied;
    // deleting through it too would free each component twice.
    m_savedOrder.clear();
    m_scratch.clear();
    m_cachedComponent = nullptr;
}

void cGUIMenu::CollectResources(std::vector<const iResource*>& out) const
{
    for (const iGUIComponent* component : m_components)
        component->CollectResources(out);
}

// A null is ignored. The new component lands at the end, so it is drawn in front and gets input
// first, but a walk already running works on its copy and does not reach it. Add a component only
// once, since the destructor deletes every entry.
void cGUIMenu::AddComponent(iGUIComponent* component)
{
    if (!component)
        return;
    const auto lock = cGUIManager::Lock();
    component->SetGroup(this);
    m_components.push_back(component);
    m_savedOrder.push_back(component);
    cGUITransformPool::Instance().PrepareForComponents();
}

// The reordering methods change only the current list, so the saved order keeps the earlier
// arrangement until this is called.
void cGUIMenu::CopyComponentOrder()
{
    const auto lock = cGUIManager::Lock();
    m_savedOrder = m_components;
}

// --- Lookups ---

iGUIComponent* cGUIMenu::GetComponentAt(int index) const
{
    if (index < 0 || index >= GetComponentCount())
        return nullptr;
    return m_components[static_cast<size_t>(index)];
}

bool cGUIMenu::HasComponent(int id) const
{
    return std::any_of(m_components.begin(), m_components.end(),
                       [id](const iGUIComponent* c) { return c->GetId() == id; });
}

iGUIComponent* cGUIMenu::Fallback(int line, int id)
{
    // Callers configure what they get without testing it, so a wrong id must still land on a
    // component; the log shows that it happened (once, as the lookup may run every frame).
    cGUIManager* manager = cGUIManager::Instance();
    if (manager)
        manager->ReportLookupMiss(kSource, line, m_id, id);
    else
        ReportErrorLine(kSource, line);
    // The group is looked up again by id through the manager instead of using this object, so the
    // answer is null when there is no manager, when it knows no group with this id, or when that
    // group is empty.
    cGUIMenu* group = manager ? manager->GetGroup(m_id) : nullptr;
    return group ? group->GetComponentAt(0) : nullptr;
}

iGUIComponent* cGUIMenu::GetComponent(int id)
{
    for (iGUIComponent* c : m_components)
        if (c->GetId() == id)
            return c;
    return Fallback(kLineGetComponentFallback, id);
}

iGUIComponent* cGUIMenu::FindComponentInLayer(int layer, int id)
{
    if (m_cachedComponent && m_cachedId == id)
        return m_cachedComponent;
    for (iGUIComponent* c : m_components) {
        if (c->GetId() == id && c->GetLayer() == layer) {
            m_cachedComponent = c;
            m_cachedId = id;
            return c;
        }
    }
    // A fallback is not remembered, so the next call for this id searches the list again.
    return Fallback(kLineFindInLayerFallback, id);
}

// --- State ---

void cGUIMenu::SetRect(float left, float top, float right, float bottom)
{
    m_rect = {left, top, right, bottom};
}

void cGUIMenu::SetLayerVisible(int layer, bool visible)
{
    for (iGUIComponent* c : m_components)
        if (c->GetLayer() == layer)
            c->SetVisible(visible);
}

void cGUIMenu::SetLayerEnabled(int layer, bool enabled)
{
    for (iGUIComponent* c : m_components)
        if (c->GetLayer() == layer)
            c->SetEnabled(enabled);
}

void cGUIMenu::SetOffsetAll(const Vec2& offset, bool move)
{
    for (iGUIComponent* c : m_components)
        c->SetOffset(offset, move);
}

void cGUIMenu::SaveStateAll()
{
    for (iGUIComponent* c : m_components)
        c->SaveState();
}

void cGUIMenu::RestoreStateAll()
{
    for (iGUIComponent* c : m_components)
        c->RestoreState();
}

void cGUIMenu::Update()
{
    Walk walk(*this);
    for (iGUIComponent* c : walk.List()) {
        // A component's Update may cause the group to be retired, so the mark is tested before
        // each one and the rest are left alone.
        if (m_retired)
            break;
        c->Update();
    }
}

// The lock stays held while components draw, and one of them may draw another group, which locks
// again on the same thread. The lock therefore has to be one that its holder can take repeatedly.
void cGUIMenu::Render()
{
    // Walks the list itself, under the lock: the loading thread draws through here and must
    // not share the input walks' copies nor see the list change.
    const auto lock = cGUIManager::Lock();
    if (!m_visible || m_components.empty())
        return;
    // The batch notes whose records these are, for asking later what a point shows.
    cSpriteRenderEngine* batch = iGUIComponent::GetSpriteBatch();
    // A group drawn from inside another's component hands the records back to that component.
    const iGUIComponent* outer = batch ? batch->GetQueueOwner() : nullptr;
    const cGUIMenu* outerGroup = batch ? batch->GetQueueOwnerGroup() : nullptr;
    for (iGUIComponent* c : m_components) {
        if (!c->IsVisible())
            continue;
        if (batch)
            batch->SetQueueOwner(c, this);
        c->Render();
    }
    if (batch)
        batch->SetQueueOwner(outer, outerGroup);
}

// --- Order ---

void cGUIMenu::SetVisible(bool visible)
{
    const auto lock = cGUIManager::Lock();
    m_visible = visible;
}

void cGUIMenu::MoveComponentToFront(int id)
{
    const auto lock = cGUIManager::Lock();
    // The others are moved ahead and both parts keep their order: ids 3, 5, 3, 8 with id 3 become
    // 5, 8, 3, 3. An unknown id changes nothing.
    std::stable_partition(m_components.begin(), m_components.end(),
                          [id](const iGUIComponent* c) { return c->GetId() != id; });
}

void cGUIMenu::RaiseComponent(int id)
{
    const auto lock = cGUIManager::Lock();
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [id](const iGUIComponent* c) { return c->GetId() == id; });
    // A component already at the end has no neighbour to swap with, so it stays, as does the list
    // when the id is missing.
    if (it == m_components.end() || it + 1 == m_components.end())
        return;
    std::iter_swap(it, it + 1);
}

// Builds a new list in four parts: what precedes the anchor, the anchor and the gathered
// components in the asked order, then what follows. For ids 1, 2, 3, 4, moving 1 to 3 gives 2, 3,
// 1, 4 with placeAfter and 2, 1, 3, 4 without.
int cGUIMenu::ReorderComponent(int id, int otherId, bool placeAfter)
{
    if (id == otherId) {
        ReportErrorLine(kSource, kLineReorderSameId);
        return 0;
    }
    const auto lock = cGUIManager::Lock();
    if (m_components.empty())
        return id;
    // GetComponent logs a missing id but usually answers a fallback, so passing this test does not
    // prove that otherId exists; the anchor search below settles that.
    if (!GetComponent(id) || !GetComponent(otherId))
        return 0;
    auto anchor = std::find_if(m_components.begin(), m_components.end(),
                               [otherId](const iGUIComponent* c) { return c->GetId() == otherId; });
    // Without a component of otherId there is nothing to place the others against; building
    // the list around the fallback would lose one component and list another twice.
    if (anchor == m_components.end()) {
        ReportErrorLine(kSource, kLineReorderNoAnchor);
        return 0;
    }
    iGUIComponent* other = *anchor;
    std::vector<iGUIComponent*> order;
    order.reserve(m_components.size());
    for (auto it = m_components.begin(); it != anchor; ++it)
        if ((*it)->GetId() != id)
            order.push_back(*it);
    if (placeAfter)
        order.push_back(other);
    for (iGUIComponent* c : m_components)
        if (c->GetId() == id)
            order.push_back(c);
    if (!placeAfter)
        order.push_back(other);
    // The current list is untouched until the swap, so the anchor iterator is still valid here.
    // Further components with otherId are copied in this part and keep their places.
    for (auto it = anchor + 1; it != m_components.end(); ++it)
        if ((*it)->GetId() != id)
            order.push_back(*it);
    m_components.swap(order);
    return id;
}

// --- Input ---

bool cGUIMenu::TakesInput() const
{
    return m_visible && m_enabled && !m_components.empty() && !m_retired;
}

// The y axis points up, so top is the larger value. The initial rectangle runs from -1 to 1 both
// ways: (0, 0) is inside, (1, 0) is not.
bool cGUIMenu::InsideRect(float x, float y) const
{
    return m_rect.left < x && x < m_rect.right && m_rect.bottom < y && y < m_rect.top;
}

template <class Reach>
void cGUIMenu::WalkEnabled(Reach&& reach)
{
    if (!TakesInput())
        return;
    Walk walk(*this);
    const std::vector<iGUIComponent*>& list = walk.List();
    // The index is tested before it is lowered, so a list of 3 visits 2, 1, 0 and the unsigned
    // counter never gets used below zero.
    for (size_t i = list.size(); i-- > 0;) {
        // Only retirement ends a walk early. Hiding or disabling the group from a handler takes
        // effect with the next input, while a component's enabled state is read when its turn
        // comes.
        if (m_retired)
            break;
        // Visibility is not asked: an invisible, enabled component still takes input.
        if (list[i]->IsEnabled())
            reach(list[i]);
    }
}

template <class Reach>
void cGUIMenu::WalkMouse(float x, float y, Reach&& reach)
{
    if (!InsideRect(x, y))
        return;
    WalkEnabled([x, y, &reach](iGUIComponent* c) { reach(c, c->IsMouseOver(x, y)); });
}

void cGUIMenu::OnMouseMove(float x, float y)
{
    WalkMouse(x, y, [x, y](iGUIComponent* c, bool hit) {
        if (hit) {
            if (!PassesTagFilter(c))
                return;
            // Read before the hover event is fetched and posted, so whether to send the enter
            // event depends on the state before that code ran.
            const int hover = c->GetHover();
            PostInput(c->GetHoverEvent(x, y), c);
            if (hover == 0)
                PostInput(c->OnMouseEnter(x, y), c);
        } else if (c->GetHover() == 1) {
            // The tag filter is not asked here, so a component that was hovered when the filter
            // was set can still be left.
            PostInput(c->OnMouseLeave(x, y), c);
        }
    });
}

void cGUIMenu::OnMouseDragOver(float x, float y)
{
    WalkMouse(x, y, [x, y](iGUIComponent* c, bool hit) {
        if (hit) {
            if (!PassesTagFilter(c))
                return;
            // Here the enter event goes first and the drag event follows, the reverse of
            // OnMouseMove.
            if (c->GetHover() == 0)
                PostInput(c->OnMouseEnter(x, y), c);
            PostInput(c->GetDragOverEvent(x, y), c);
        } else if (c->GetHover() == 1) {
            PostInput(c->OnMouseLeave(x, y), c);
        }
    });
}

// Works in three steps for each hit: note whether the component takes the button, fetch its event
// id, then hold or post that id. The result depends only on TakesButton, so a component can count
// as taking the press while giving no event.
bool cGUIMenu::PostToHits(float x, float y, int (iGUIComponent::*event)(float, float), bool filtered, bool right)
{
    bool taken = false;
    WalkMouse(x, y, [x, y, event, filtered, right, &taken](iGUIComponent* c, bool hit) {
        if (!hit || (filtered && !PassesTagFilter(c)))
            return;
        const bool takes = c->TakesButton(right);
        taken = taken || takes;
        const int id = (c->*event)(x, y);
        sButtonRoute* route = ButtonRoute();
        const bool mayIgnore = route && takes && cGUIManager::IgnoresBarePress(*c);
        if (route && takes && !mayIgnore)
            route->acted = true;
        // A held event leaves before the stamp comparison, so a component that may ignore a bare
        // press does not set acted here. Without a route nothing is held.
        if (route && id >= 1 && c->PassesPressOn()) {
            route->held->push_back({id, c});
            return;
        }
        // A bare press is taken where its handling, which runs inside the post, answered it.
        const unsigned long long before = mayIgnore ? cGUIManager::AnswerStamp() : 0;
        PostInput(id, c);
        // One step of the stamp is discounted when an event was posted: from 40, a stamp of 41
        // does not count as an answer but 42 does.
        if (mayIgnore && cGUIManager::AnswerStamp() > before + (id >= 1 ? 1 : 0))
            route->acted = true;
    });
    return taken;
}

// Returns a reference to the pointer so that the manager can set and clear the route that
// PostToHits reads in any group.
cGUIMenu::sButtonRoute*& cGUIMenu::ButtonRoute()
{
    static sButtonRoute* route = nullptr;
    return route;
}

void cGUIMenu::PostHeld(const sHeldInput& input)
{
    // Goes through PostInput so that a held event carries the same source mark as one posted at
    // once. The component is used unchecked, so it must still exist.
    PostInput(input.eventId, input.component);
}

bool cGUIMenu::OnLeftDown(float x, float y)
{
    return PostToHits(x, y, &iGUIComponent::GetPressEvent, true, false);
}

bool cGUIMenu::OnLeftUp(float x, float y)
{
    return PostToHits(x, y, &iGUIComponent::GetClickEvent, true, false);
}

bool cGUIMenu::OnRightDown(float x, float y)
{
    return PostToHits(x, y, &iGUIComponent::GetRightPressEvent, true, true);
}

bool cGUIMenu::OnRightUp(float x, float y)
{
    return PostToHits(x, y, &iGUIComponent::GetRightClickEvent, true, true);
}

void cGUIMenu::OnRightHeld(float x, float y)
{
    // Held right-button events ignore the tag filter.
    PostToHits(x, y, &iGUIComponent::GetRightHeldEvent, false, true);
}

// Characters and keys go to every enabled component, with neither the rectangle nor the tag filter
// consulted.
void cGUIMenu::OnChar(wchar_t character)
{
    WalkEnabled([character](iGUIComponent* c) { PostInput(c->OnChar(character), c); });
}

void cGUIMenu::OnKeyUp(int key)
{
    WalkEnabled([key](iGUIComponent* c) { PostInput(c->GetKeyEvent(key), c); });
}

// Compares addresses only and never reads through the argument, so a pointer to a deleted
// component can be asked about. Null answers false.
bool cGUIMenu::Contains(const iGUIComponent* component) const
{
    return component && std::find(m_components.begin(), m_components.end(), component) != m_components.end();
}
