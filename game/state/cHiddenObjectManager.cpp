/*
 * Owns a scene's hidden objects and tracks which of them a round has drawn and which are still to
 * be found. The Add methods create the records; PickObjectsToFind or LoadFromSceneRecord then
 * fills lists of plain pointers to them. MarkFound shrinks the active lists while the drawn ones
 * stay, so the found objects are the difference. Hints come from a separate queue that
 * PickHintObject uses up and refills. Records must exist before a draw or load, and the pointer
 * lists must be emptied before the records go.
 */
#include "game/state/cHiddenObjectManager.h"

#include <algorithm>

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Random.h"

namespace {
constexpr const char* kSource = "cHiddenObjectManager";

// One slot shared by all managers, returned by reference so that the Add methods can set it and
// ClearAll can null it.
cHiddenObject*& LastAdded()
{
    static cHiddenObject* last = nullptr;
    return last;
}

bool Contains(const std::vector<cHiddenObject*>& list, const cHiddenObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

bool ContainsId(const std::vector<cHiddenObject*>& list, int id)
{
    return std::any_of(list.begin(), list.end(), [id](const cHiddenObject* o) { return o->id == id; });
}

Vec2 HitCentre(iGUIComponent* window)
{
    if (window->IsHitRectEnabled()) {
        // Worked on as a copy, so the window's own rectangle is not moved. A relative rectangle of
        // 0 to 20 by 0 to 10 in a window at (100, 50) gives the centre (110, 55).
        sWorldRect r = *window->GetHitRect();
        if (window->GetState().hitRelative) {
            const Vec2 p = *window->GetPosition();
            r.left += p.x;
            r.right += p.x;
            r.top += p.y;
            r.bottom += p.y;
        }
        return {(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
    }
    return window->GetCentre();
}
} // namespace

namespace {
// One listener serves all managers; setting another replaces it.
cHiddenObjectManager::GoneListener& GoneListenerSlot()
{
    static cHiddenObjectManager::GoneListener listener;
    return listener;
}
} // namespace

cHiddenObjectManager::~cHiddenObjectManager()
{
    ClearAll();
    // Called after the clean-up, so the listener gets the address of an already emptied manager
    // and should use it only to drop its own references.
    if (GoneListenerSlot())
        GoneListenerSlot()(this);
}

void cHiddenObjectManager::SetGoneListener(GoneListener listener)
{
    GoneListenerSlot() = std::move(listener);
}

cHiddenObject* cHiddenObjectManager::GetLastAdded()
{
    return LastAdded();
}

// Common part of the Add methods; the two line numbers are what gets reported for a missing window
// or window group. The caller has already stored the record, so on failure it stays in the
// manager, partly filled.
cHiddenObject* cHiddenObjectManager::Fill(cHiddenObject* record, iGUIComponent* window, cTexture* clearImage,
                                          int nullLine, int noGroupLine)
{
    if (!window) {
        ReportErrorLine(kSource, nullLine);
        return record;
    }
    record->window = window;
    record->id = window->GetId();
    // An object starts as its own group; AddDuplicate later overwrites this with the original's
    // id, which is how the two are matched.
    record->groupId = record->id;
    record->setNumber = window->GetLayer();
    cWindow* asWindow = window->AsWindow();
    // Without an explicit clear image, the texture the window carries now is remembered, so the
    // window must already have its normal look.
    record->clearImage = clearImage ? clearImage : (asWindow ? asWindow->GetTexture() : nullptr);
    cGUIMenu* group = window->GetGroup();
    if (!group) {
        ReportErrorLine(kSource, noGroupLine);
        // Only the hint point is set here: the centre keeps its default and windowGroupId stays
        // -1, so a hint limited to a window group cannot pick this object.
        record->hintMarker.first = HitCentre(window);
        return record;
    }
    record->windowGroupId = group->GetId();
    record->centre = HitCentre(window);
    record->hintMarker.first = record->centre;
    return record;
}

cHiddenObject* cHiddenObjectManager::AddObject(iGUIComponent* window, cTexture* clearImage,
                                               cTexture* searchedImage, cTexture* foundImage,
                                               const Vec2& listPoint)
{
    // Each record is allocated on its own, so the pointers held in the lists and by callers
    // survive the growth of this vector.
    m_objects.push_back(std::make_unique<cHiddenObject>());
    cHiddenObject* record = m_objects.back().get();
    LastAdded() = record;
    record->searchedImage = searchedImage;
    record->foundImage = foundImage;
    record->listPoint = listPoint;
    return Fill(record, window, clearImage, 43, 61);
}

cHiddenObject* cHiddenObjectManager::AddObjectSimple(iGUIComponent* window, cTexture* clearImage)
{
    m_objects.push_back(std::make_unique<cHiddenObject>());
    cHiddenObject* record = m_objects.back().get();
    LastAdded() = record;
    return Fill(record, window, clearImage, 73, 88);
}

cHiddenObject* cHiddenObjectManager::AddDuplicate(iGUIComponent* window, cTexture* clearImage, int groupId)
{
    m_duplicates.push_back(std::make_unique<cHiddenObject>());
    cHiddenObject* record = Fill(m_duplicates.back().get(), window, clearImage, 73, 88);
    record->groupId = groupId;
    // The original has to be added before its duplicate: only records present now get the flag,
    // and Draw passes over the duplicates of an object without it.
    for (auto& object : m_objects)
        if (object->id == groupId)
            object->grouped = true;
    return record;
}

cHiddenObject* cHiddenObjectManager::FindById(int id) const
{
    // Without any originals the duplicates are not searched either; otherwise an original wins
    // over a duplicate with the same id.
    if (m_objects.empty())
        return nullptr;
    for (const auto& object : m_objects)
        if (object->id == id)
            return object.get();
    for (const auto& object : m_duplicates)
        if (object->id == id)
            return object.get();
    return nullptr;
}

bool cHiddenObjectManager::IsActive(int id) const
{
    if (ContainsId(m_active, id))
        return true;
    // Waiting duplicates count only while the main list still holds something.
    return !m_active.empty() && ContainsId(m_activeDuplicates, id);
}

bool cHiddenObjectManager::IsGroupActive(int groupId) const
{
    return FindActiveByGroup(groupId) != nullptr;
}

cHiddenObject* cHiddenObjectManager::FindActiveByGroup(int groupId) const
{
    for (cHiddenObject* object : m_active)
        if (object->groupId == groupId)
            return object;
    return nullptr;
}

int cHiddenObjectManager::GetFoundCount() const
{
    // With three objects and one duplicate drawn, one find gives 4 - 3 = 1, whether or not the
    // duplicate moved up into m_active.
    return static_cast<int>(m_drawn.size() + m_drawnDuplicates.size()) -
           static_cast<int>(m_active.size() + m_activeDuplicates.size());
}

cHiddenObject* cHiddenObjectManager::GetFoundAt(int n) const
{
    if (n < 0)
        return nullptr;
    auto stillActive = [this](const cHiddenObject* o) {
        return Contains(m_active, o) || (!m_active.empty() && Contains(m_activeDuplicates, o));
    };
    // n is decremented only for found objects, since the test for active ones comes first: n = 1
    // skips one found object and returns the second, originals before duplicates.
    for (const auto* list : {&m_drawn, &m_drawnDuplicates})
        for (cHiddenObject* object : *list)
            if (!stillActive(object) && n-- == 0)
                return object;
    return nullptr;
}

cHiddenObject* cHiddenObjectManager::GetOriginalAt(int n) const
{
    return n >= 0 && n < static_cast<int>(m_drawn.size()) ? m_drawn[static_cast<size_t>(n)] : nullptr;
}

cHiddenObject* cHiddenObjectManager::GetActiveAt(int n) const
{
    // Indexes are valid only until the next find, which closes the gap and may append a duplicate
    // at the end.
    return n >= 0 && n < static_cast<int>(m_active.size()) ? m_active[static_cast<size_t>(n)] : nullptr;
}

void cHiddenObjectManager::MarkFound(int id)
{
    if (m_active.empty())
        return;
    const auto it = std::find_if(m_active.begin(), m_active.end(), [id](const cHiddenObject* o) { return o->id == id; });
    if (it != m_active.end()) {
        // Fetched before the erase, which invalidates the iterator.
        cHiddenObject* object = *it;
        m_lastFound = object;
        m_active.erase(it);
        // If object 5 has the waiting duplicate 20, finding 5 puts 20 into m_active, so the active
        // count does not drop and the round goes on.
        if (object->grouped) {
            const auto dup = std::find_if(m_activeDuplicates.begin(), m_activeDuplicates.end(),
                                          [object](const cHiddenObject* d) { return d->groupId == object->groupId; });
            if (dup != m_activeDuplicates.end()) {
                // The duplicate now has to be found in the object's place.
                m_active.push_back(*dup);
                m_activeDuplicates.erase(dup);
            }
        }
        return;
    }
    const auto dup = std::find_if(m_activeDuplicates.begin(), m_activeDuplicates.end(),
                                  [id](const cHiddenObject* o) { return o->id == id; });
    // A duplicate clicked before its original simply leaves the waiting list; the original stays
    // active and has one replacement fewer.
    if (dup != m_activeDuplicates.end()) {
        m_lastFound = *dup;
        m_activeDuplicates.erase(dup);
    }
}

bool cHiddenObjectManager::InActive(const cHiddenObject* object) const
{
    return ContainsId(m_active, object->id);
}

bool cHiddenObjectManager::InActiveDuplicates(const cHiddenObject* object) const
{
    return ContainsId(m_activeDuplicates, object->id);
}

void cHiddenObjectManager::Draw(cHiddenObject* object)
{
    m_drawn.push_back(object);
    m_active.push_back(object);
    if (!object->grouped)
        return;
    // Duplicates go into the drawn list as well as the waiting one, which keeps the subtraction in
    // GetFoundCount balanced.
    for (const auto& dup : m_duplicates) {
        if (dup->groupId == object->id) {
            m_activeDuplicates.push_back(dup.get());
            m_drawnDuplicates.push_back(dup.get());
        }
    }
}

// The selectable flag is not checked, so an object the random draw would pass over can still be
// forced.
void cHiddenObjectManager::AddForced(int set, int id)
{
    for (const auto& object : m_objects)
        if (object->setNumber == set && object->id == id && !InActive(object.get()))
            Draw(object.get());
}

void cHiddenObjectManager::PickObjectsToFind(int count, int set, int forced1, int forced2, int forced3, bool reset)
{
    if (m_objects.empty())
        return;
    std::vector<cHiddenObject*> candidates;
    for (const auto& object : m_objects)
        if (object->setNumber == set && object->selectable)
            candidates.push_back(object.get());
    // Too few candidates leaves the current lists as they are, without a report.
    if (static_cast<int>(candidates.size()) < count)
        return;
    int forced[3] = {forced1, forced2, forced3};
    // A negative id means no forced object. A count of 10 with two forced ids leaves n = 8 random
    // draws.
    int n = count - static_cast<int>(std::count_if(std::begin(forced), std::end(forced), [](int f) { return f >= 0; }));
    // Checked before the reset so that a refused draw keeps the round in play.
    if (n <= 0) {
        ReportErrorLine(kSource, 219);
        return;
    }
    if (reset)
        ResetLists();
    // Each forced object gets a random turn from 0 to n - 1, which mixes it in among the random
    // ones; several may share a turn.
    int insertAt[3];
    for (int& s : insertAt)
        s = plat::Rand15() % n;
    int j = 0;
    const int size = static_cast<int>(candidates.size());
    while (n != 0) {
        // Without a reset the candidates may already be taken: never draw forever.
        if (std::all_of(candidates.begin(), candidates.end(), [this](const cHiddenObject* o) { return IsTaken(o); })) {
            ReportErrorLine(kSource, 236);
            break;
        }
        cHiddenObject* object = candidates[static_cast<size_t>(plat::Rand15() % size)];
        // A repeated pick is thrown again without advancing j, so the turns count successful draws
        // only.
        if (IsTaken(object))
            continue;
        Draw(object);
        --n;
        for (int k = 0; k < 3; ++k) {
            if (forced[k] < 0 || j != insertAt[k])
                continue;
            // The random draw may have hit the forced object already. With a count of 10 and one
            // forced id, nine draws were planned; a tenth then keeps the total at 10.
            if (IsActive(forced[k]) || ContainsId(m_activeDuplicates, forced[k]))
                ++n; // one more random draw instead
            else
                AddForced(set, forced[k]);
            // Marks the id as dealt with, so the loop after the draws does not add it again.
            forced[k] = -1;
        }
        ++j;
    }
    // Draws cut short above still owe the forced objects.
    for (int f : forced)
        if (f >= 0)
            AddForced(set, f);
    // A copy, since hints remove entries from the queue while the objects remain to be found.
    m_hintQueue = m_active;
}

cHiddenObject* cHiddenObjectManager::PickHintObject(int windowGroup)
{
    if (windowGroup >= 0) {
        if (m_active.empty()) {
            ReportErrorLine(kSource, 494);
            return nullptr;
        }
        std::vector<cHiddenObject*> matches;
        for (cHiddenObject* object : m_active)
            if (object->windowGroupId == windowGroup)
                matches.push_back(object);
        // No match in this window group is an ordinary result and is not reported, unlike an empty
        // active list.
        if (matches.empty())
            return nullptr;
        // This path leaves the hint queue untouched, so the same object may be picked repeatedly.
        return matches[static_cast<size_t>(plat::Rand15()) % matches.size()];
    }
    if (m_active.empty()) {
        ReportErrorLine(kSource, 536);
        return nullptr;
    }
    // Keep queued objects still to be found; an entry whose object was replaced by its
    // duplicate (same searched image) points at that duplicate instead.
    std::vector<cHiddenObject*> kept;
    // If the queue holds A and B, and A has been found and replaced by its duplicate D with the
    // same image, the result is D and B.
    for (cHiddenObject* entry : m_hintQueue) {
        if (Contains(m_active, entry)) {
            kept.push_back(entry);
            continue;
        }
        // Two missing images would compare equal and link unrelated objects, so such an entry is
        // dropped.
        if (!entry->searchedImage)
            continue;
        for (cHiddenObject* active : m_active) {
            if (active->searchedImage == entry->searchedImage) {
                // Several queue entries can lead to the same active object, which is kept once.
                if (!Contains(kept, active))
                    kept.push_back(active);
                break;
            }
        }
    }
    m_hintQueue.swap(kept);
    // Once the queue has run out, a new cycle starts with everything still to be found.
    if (m_hintQueue.empty())
        m_hintQueue = m_active;
    if (m_hintQueue.empty()) {
        ReportErrorLine(kSource, 584);
        return nullptr;
    }
    const size_t pick = static_cast<size_t>(plat::Rand15()) % m_hintQueue.size();
    cHiddenObject* object = m_hintQueue[pick];
    // Removed so that the object is not hinted again before the queue is refilled.
    m_hintQueue.erase(m_hintQueue.begin() + static_cast<std::ptrdiff_t>(pick));
    return object;
}

void cHiddenObjectManager::SaveToSceneRecord(cSceneRecord& record) const
{
    auto ids = [](const std::vector<cHiddenObject*>& list) {
        std::vector<int> out;
        out.reserve(list.size());
        for (const cHiddenObject* o : list)
            out.push_back(o->id);
        return out;
    };
    // Ids are stored because the pointers mean nothing after a reload. List order is kept; the
    // hint queue and the last found object are not saved.
    record.originalActiveItems = ids(m_drawn);
    record.originalActiveDuplicateItems = ids(m_drawnDuplicates);
    record.activeItems = ids(m_active);
    record.activeDuplicateItems = ids(m_activeDuplicates);
}

void cHiddenObjectManager::LoadFromSceneRecord(const cSceneRecord& record)
{
    // The objects must have been added already, as the ids are looked up among them. The hint
    // queue stays empty after a load and is filled from m_active by the first hint request.
    ResetLists();
    auto rebuild = [this](const std::vector<int>& ids, std::vector<cHiddenObject*>& list, int line) {
        for (int id : ids) {
            if (cHiddenObject* object = FindById(id))
                list.push_back(object);
            else
                ReportErrorLine(kSource, line); // an id with no record is skipped
        }
    };
    rebuild(record.originalActiveItems, m_drawn, 822);
    rebuild(record.originalActiveDuplicateItems, m_drawnDuplicates, 829);
    rebuild(record.activeItems, m_active, 836);
    rebuild(record.activeDuplicateItems, m_activeDuplicates, 843);
}

// Drops only the pointers; the records stay for another draw, and m_lastFound is kept.
void cHiddenObjectManager::ResetLists()
{
    m_active.clear();
    m_activeDuplicates.clear();
    m_drawn.clear();
    m_drawnDuplicates.clear();
    m_hintQueue.clear();
}

void cHiddenObjectManager::ClearAll()
{
    // The lists point into the records destroyed below, so they are emptied first.
    ResetLists();
    m_lastFound = nullptr;
    // The process-wide last-added reference must not outlive its record.
    for (const auto* list : {&m_objects, &m_duplicates})
        for (const auto& object : *list)
            if (LastAdded() == object.get())
                LastAdded() = nullptr;
    // Ends the life of the records; pointers that callers kept from the Add or Find methods dangle
    // from here on.
    m_objects.clear();
    m_duplicates.clear();
}
