#include "Engine/dev/gui/cGUIManager.h"

#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cFrameUpdateList.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cRetiredResources.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cEditbox.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cGUITransformPool.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cTrackbar.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "Engine/dev/vfx/cEmitterP.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr const char* kSource = "cGUIManager";

// Report sites.
enum : int {
    kLineLayoutLostGroup = 127,
    kLineGetGroupFallback = 171,
    kLineGroupExists = 233,
    kLineTransformWithoutComponent = 1259,
};

// The sprite batch is sized once for this many quads.
constexpr int kBatchQuads = 16384;

struct sManagerSlot {
    cGUIManager* manager = nullptr;
    bool destroyed = false;
    // Set once by the game; every manager made after a reset asks it too.
    bool (*isSceneGroup)(int id) = nullptr;
    bool (*ignoresBarePress)(const iGUIComponent& component) = nullptr;
    unsigned long long (*answerStamp)() = nullptr;
};

sManagerSlot& Slot()
{
    static sManagerSlot slot;
    return slot;
}

// Outlives every manager, so a drawing thread never holds a lock that is being destroyed.
// Recursive: structural changes call one another and run inside handlers of the own walks.
std::recursive_mutex& StructureMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

cGUITransform* CreateTransformHook(iGUIComponent* component)
{
    cGUIManager* manager = cGUIManager::Instance();
    return manager ? manager->CreateTransform(component) : nullptr;
}

void DetachTransformHook(cGUITransform* transform)
{
    if (transform)
        transform->Release();
}

std::vector<cGUIMenu*>& CopyAt(std::deque<std::vector<cGUIMenu*>>& stack, int depth)
{
    while (static_cast<int>(stack.size()) <= depth)
        stack.emplace_back().reserve(32);
    return stack[static_cast<size_t>(depth)];
}

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// --- Lifetime ---

std::unique_lock<std::recursive_mutex> cGUIManager::Lock()
{
    return std::unique_lock<std::recursive_mutex>(StructureMutex());
}

cGUIManager* cGUIManager::Instance()
{
    sManagerSlot& slot = Slot();
    if (!slot.manager && !slot.destroyed)
        slot.manager = new cGUIManager();
    return slot.manager;
}

void cGUIManager::Destroy()
{
    // A render pass under way finishes before its groups go.
    const auto lock = Lock();
    sManagerSlot& slot = Slot();
    cGUIManager* manager = slot.manager;
    slot.manager = nullptr;
    slot.destroyed = true;
    delete manager;
}

void cGUIManager::Reset()
{
    Destroy();
    Slot().destroyed = false;
}

void cGUIManager::SetSceneGroupTest(bool (*isSceneGroup)(int id))
{
    Slot().isSceneGroup = isSceneGroup;
}

bool cGUIManager::IsSceneGroup(int id)
{
    const sManagerSlot& slot = Slot();
    return slot.isSceneGroup && slot.isSceneGroup(id);
}

void cGUIManager::SetBarePressTest(bool (*ignoresBarePress)(const iGUIComponent& component))
{
    Slot().ignoresBarePress = ignoresBarePress;
}

bool cGUIManager::IgnoresBarePress(const iGUIComponent& component)
{
    const sManagerSlot& slot = Slot();
    return slot.ignoresBarePress && slot.ignoresBarePress(component);
}

void cGUIManager::SetAnswerStamp(unsigned long long (*answerStamp)())
{
    Slot().answerStamp = answerStamp;
}

unsigned long long cGUIManager::AnswerStamp()
{
    const sManagerSlot& slot = Slot();
    return slot.answerStamp ? slot.answerStamp() : 0;
}

bool IsGUIManagerDestroyed()
{
    return Slot().destroyed;
}

cGUIManager::cGUIManager()
{
    m_transforms.reserve(256);
    m_groups.reserve(128);
    m_shown.reserve(32);
    m_removalIds.reserve(32);
    m_removalWork.reserve(32);
    m_alwaysInput.reserve(16);
    m_passThrough.reserve(16);
    m_heldInput.reserve(8);
    m_parked.reserve(8);
    m_replaced.reserve(8);
    cRetiredResources::SetUsers(this);
    m_spriteBatch = resourceManager::Instance().CreateSpriteRenderEngine();
    iGUIComponent::SetSpriteBatch(m_spriteBatch);
    iGUIComponent::SetTransformHooks({&CreateTransformHook, &DetachTransformHook});
    SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
}

cGUIManager::~cGUIManager()
{
    // Groups first: their components let their tween objects go on the way.
    for (cGUIMenu* group : m_groups)
        delete group;
    for (cGUIMenu* group : m_parked)
        delete group;
    for (cGUIMenu* group : m_replaced)
        delete group;
    m_groups.clear();
    m_parked.clear();
    m_replaced.clear();
    // Nothing is left to draw what the screens retired.
    cRetiredResources::SetUsers(nullptr);
    // From here on a component (a backup, one made outside any group) must not reach a tween
    // object that is about to go.
    iGUIComponent::SetTransformHooks({});
    for (cGUITransform* transform : m_transforms)
        cGUITransformPool::Instance().Recycle(transform);
    m_transforms.clear();
    m_shown.clear();
    m_removalIds.clear();
    m_layouts.clear();
    m_alwaysInput.clear();
    m_passThrough.clear();
    m_inputRects.clear();
    m_savedInputRects.clear();
    m_lastCreated = nullptr;
    // The batch belongs to the resource manager.
    if (iGUIComponent::GetSpriteBatch() == m_spriteBatch)
        iGUIComponent::SetSpriteBatch(nullptr);
    m_spriteBatch = nullptr;
}

// --- Walks ---

cGUIManager::Busy::Busy(cGUIManager& manager)
    : m_manager(manager)
    , m_copy(CopyAt(manager.m_walkCopies, manager.m_busyDepth))
{
    ++m_manager.m_busyDepth;
}

cGUIManager::Busy::~Busy()
{
    m_copy.clear();
    if (--m_manager.m_busyDepth == 0) {
        const auto lock = Lock();
        if (!m_manager.m_parked.empty())
            m_manager.DeleteParked();
    }
}

void cGUIManager::DeleteParked()
{
    // A group whose own walk is still running (called straight, not through the manager)
    // waits for a later turn.
    std::erase_if(m_parked, [](cGUIMenu* group) {
        if (group->IsWalking())
            return false;
        delete group;
        cRetiredResources::MarkChanged();
        return true;
    });
}

// --- Groups ---

bool cGUIManager::IsMarkedForRemoval(int id) const
{
    return Contains(m_removalIds, id);
}

cGUIMenu* cGUIManager::FirstGroupWithId(int id) const
{
    for (cGUIMenu* group : m_groups)
        if (group->GetId() == id)
            return group;
    return nullptr;
}

int cGUIManager::GetGroupCount() const
{
    const auto lock = Lock();
    return static_cast<int>(m_groups.size());
}

cGUIMenu* cGUIManager::AddGroup(int id)
{
    const auto lock = Lock();
    const bool wasRemoved = IsMarkedForRemoval(id);
    std::erase(m_removalIds, id);
    if (wasRemoved) {
        // Taking the old group back would hand the caller a group that already holds what it
        // is about to add again; a clean one takes its place. The old one leaves every list
        // now but, as promised to whoever removed it, is deleted only at the next update.
        while (cGUIMenu* old = FirstGroupWithId(id))
            Retire(old, true);
    } else if (cGUIMenu* existing = FirstGroupWithId(id)) {
        ReportErrorLineAndEvents(kSource, kLineGroupExists);
        return existing;
    }
    cGUIMenu* group = new cGUIMenu(id);
    group->m_serial = m_nextSerial++;
    m_groups.push_back(group);
    return group;
}

cGUIMenu* cGUIManager::FindGroup(int id) const
{
    const auto lock = Lock();
    if (IsMarkedForRemoval(id))
        return nullptr;
    return FirstGroupWithId(id);
}

bool cGUIManager::HoldsComponent(const iGUIComponent* component) const
{
    const auto lock = Lock();
    return component && std::any_of(m_groups.begin(), m_groups.end(), [&](const cGUIMenu* group) {
               return !IsMarkedForRemoval(group->GetId()) && group->Contains(component);
           });
}

cGUIMenu* cGUIManager::GetGroup(int id)
{
    const auto lock = Lock();
    if (cGUIMenu* group = FindGroup(id))
        return group;
    // Callers use what they get without testing it; the log shows the wrong id.
    ReportLookupMiss(kSource, kLineGetGroupFallback, id, -1);
    for (cGUIMenu* group : m_groups)
        if (!IsMarkedForRemoval(group->GetId()) && group->GetComponentCount() > 0)
            return group;
    return nullptr;
}

void cGUIManager::ReportLookupMiss(const char* source, int line, int group, int id)
{
    const auto lock = Lock();
    m_lookupMisses.Report(source, line, group, id);
}

void cGUIManager::RemoveGroup(int id)
{
    const auto lock = Lock();
    m_removalIds.push_back(id);
    cRetiredResources::MarkChanged();
}

void cGUIManager::DeleteGroupNow(int id)
{
    const auto lock = Lock();
    while (cGUIMenu* group = FirstGroupWithId(id))
        Retire(group);
}

// Callers hold the lock.
void cGUIManager::Retire(cGUIMenu* group, bool untilNextUpdate)
{
    std::erase(m_groups, group);
    std::erase(m_shown, group);
    std::erase(m_alwaysInput, group->GetId());
    std::erase(m_passThrough, group->GetId());
    const std::vector<iGUIComponent*>& components = group->m_components;
    if (m_lastCreated && std::find(components.begin(), components.end(), m_lastCreated) != components.end())
        m_lastCreated = nullptr;
    if (untilNextUpdate) {
        group->m_retired = true;
        m_replaced.push_back(group);
        return;
    }
    if (m_busyDepth > 0 || group->IsWalking()) {
        group->m_retired = true;
        m_parked.push_back(group);
        return;
    }
    delete group;
    cRetiredResources::MarkChanged();
}

// --- The shown stack ---

bool cGUIManager::ShowGroup(int id, bool alwaysInput, bool passThrough)
{
    const auto lock = Lock();
    cGUIMenu* group = FindGroup(id);
    if (!group)
        return false;
    if (std::find(m_shown.begin(), m_shown.end(), group) != m_shown.end())
        return true;
    m_shown.push_back(group);
    SetAlwaysReceivesInput(id, alwaysInput);
    SetPassesInputThrough(id, passThrough);
    return true;
}

void cGUIManager::ShowGroupBelow(int id, int otherId, bool alwaysInput, bool passThrough)
{
    const auto lock = Lock();
    if (m_shown.empty())
        return;
    cGUIMenu* group = FindGroup(id);
    if (!group || std::find(m_shown.begin(), m_shown.end(), group) != m_shown.end())
        return;
    auto other = std::find_if(m_shown.begin(), m_shown.end(), [otherId](cGUIMenu* g) { return g->GetId() == otherId; });
    if (other == m_shown.end()) {
        ShowGroup(id, alwaysInput, passThrough);
        return;
    }
    SetAlwaysReceivesInput(id, alwaysInput);
    SetPassesInputThrough(id, passThrough);
    m_shown.insert(other, group);
}

void cGUIManager::HideGroup(int id)
{
    const auto lock = Lock();
    auto it = std::find_if(m_shown.begin(), m_shown.end(), [id](cGUIMenu* g) { return g->GetId() == id; });
    if (it != m_shown.end()) {
        m_shown.erase(it);
        cRetiredResources::MarkChanged();
    }
}

void cGUIManager::HideTopGroup()
{
    const auto lock = Lock();
    if (!m_shown.empty()) {
        m_shown.pop_back();
        cRetiredResources::MarkChanged();
    }
}

void cGUIManager::HideAllGroups()
{
    const auto lock = Lock();
    m_shown.clear();
    cRetiredResources::MarkChanged();
}

void cGUIManager::BringGroupToTop(int id)
{
    const auto lock = Lock();
    if (!FindGroup(id))
        return;
    const bool alwaysInput = AlwaysReceivesInput(id);
    const bool passThrough = PassesInputThrough(id);
    HideGroup(id);
    ShowGroup(id, alwaysInput, passThrough);
    SetAlwaysReceivesInput(id, alwaysInput);
    SetPassesInputThrough(id, passThrough);
}

void cGUIManager::MoveGroupDown(int id)
{
    const auto lock = Lock();
    if (!FindGroup(id))
        return;
    auto it = std::find_if(m_shown.begin(), m_shown.end(), [id](cGUIMenu* g) { return g->GetId() == id; });
    if (it == m_shown.end() || it == m_shown.begin())
        return;
    const int belowId = (*(it - 1))->GetId();
    const bool alwaysInput = AlwaysReceivesInput(id);
    const bool passThrough = PassesInputThrough(id);
    HideGroup(id);
    ShowGroupBelow(id, belowId, false, false);
    SetAlwaysReceivesInput(id, alwaysInput);
    SetPassesInputThrough(id, passThrough);
}

int cGUIManager::GetShownGroupCount() const
{
    const auto lock = Lock();
    return static_cast<int>(m_shown.size());
}

bool cGUIManager::IsGroupShown(int id) const
{
    const auto lock = Lock();
    return std::any_of(m_shown.begin(), m_shown.end(), [id](const cGUIMenu* g) { return g->GetId() == id; });
}

void cGUIManager::GetShownGroupIds(std::vector<int>& ids) const
{
    const auto lock = Lock();
    for (const cGUIMenu* group : m_shown)
        ids.push_back(group->GetId());
}

void cGUIManager::SetAlwaysReceivesInput(int id, bool on)
{
    const auto lock = Lock();
    std::erase(m_alwaysInput, id);
    if (on)
        m_alwaysInput.push_back(id);
}

bool cGUIManager::AlwaysReceivesInput(int id) const
{
    const auto lock = Lock();
    return Contains(m_alwaysInput, id);
}

void cGUIManager::SetPassesInputThrough(int id, bool on)
{
    const auto lock = Lock();
    std::erase(m_passThrough, id);
    if (on)
        m_passThrough.push_back(id);
}

bool cGUIManager::PassesInputThrough(int id) const
{
    const auto lock = Lock();
    return Contains(m_passThrough, id);
}

bool cGUIManager::IsGroupActive(int id) const
{
    if (m_inputMode == 0)
        return false;
    if (m_inputMode == 1)
        return true;
    if (cTimer::IsMostlyFrozen())
        return false;
    const auto lock = Lock();
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        if ((*it)->GetId() == id)
            return true;
        if (!PassesInputThrough((*it)->GetId()))
            return false;
    }
    return false;
}

// --- Layouts and input rectangles ---

void cGUIManager::SaveLayout(int key)
{
    const auto lock = Lock();
    std::erase_if(m_layouts, [key](const sLayout& l) { return l.key == key; });
    sLayout layout;
    layout.key = key;
    for (const cGUIMenu* group : m_shown)
        layout.shown.push_back(group->m_serial);
    layout.alwaysInput = m_alwaysInput;
    layout.passThrough = m_passThrough;
    m_layouts.push_back(std::move(layout));
}

void cGUIManager::RestoreLayout(int key, bool discard)
{
    const auto lock = Lock();
    auto it = std::find_if(m_layouts.begin(), m_layouts.end(), [key](const sLayout& l) { return l.key == key; });
    if (it == m_layouts.end())
        return;
    // Layouts keep serial numbers, not pointers: a group deleted since is reported and left
    // out instead of being drawn after its death.
    m_shown.clear();
    for (unsigned serial : it->shown) {
        auto live = std::find_if(m_groups.begin(), m_groups.end(), [serial](cGUIMenu* g) { return g->m_serial == serial; });
        if (live == m_groups.end())
            ReportErrorLineAndEvents(kSource, kLineLayoutLostGroup);
        else
            m_shown.push_back(*live);
    }
    m_alwaysInput = it->alwaysInput;
    m_passThrough = it->passThrough;
    if (discard)
        m_layouts.erase(it);
}

int cGUIManager::GetLayoutCount() const
{
    const auto lock = Lock();
    return static_cast<int>(m_layouts.size());
}

void cGUIManager::SetInputRect(float left, float top, float right, float bottom)
{
    const auto lock = Lock();
    m_inputRects.assign(1, sWorldRect{left, top, right, bottom});
}

void cGUIManager::AddInputRect(float left, float top, float right, float bottom)
{
    const auto lock = Lock();
    m_inputRects.push_back({left, top, right, bottom});
}

bool cGUIManager::IsPointInInputRects(float x, float y) const
{
    const auto lock = Lock();
    if (m_inputRects.empty())
        return true;
    return std::any_of(m_inputRects.begin(), m_inputRects.end(), [x, y](const sWorldRect& r) {
        return r.left < x && x < r.right && r.bottom < y && y < r.top;
    });
}

void cGUIManager::SaveInputRects()
{
    const auto lock = Lock();
    m_savedInputRects = m_inputRects;
}

void cGUIManager::RestoreInputRects()
{
    const auto lock = Lock();
    m_inputRects = m_savedInputRects;
}

// --- Factories ---

cHotlink* cGUIManager::AddHotlink(int groupId)
{
    return AddNewComponent<cHotlink>(groupId);
}

cWindow* cGUIManager::AddWindow(int groupId)
{
    return AddNewComponent<cWindow>(groupId);
}

cAnimatedWindow* cGUIManager::AddAnimatedWindow(int groupId)
{
    return AddNewComponent<cAnimatedWindow>(groupId);
}

cAnimatedWindowUV2* cGUIManager::AddAnimatedWindowUV2(int groupId)
{
    return AddNewComponent<cAnimatedWindowUV2>(groupId);
}

cButton* cGUIManager::AddButton(int groupId)
{
    return AddNewComponent<cButton>(groupId);
}

cText* cGUIManager::AddText(int groupId)
{
    return AddNewComponent<cText>(groupId);
}

cCheckbox* cGUIManager::AddCheckbox(int groupId)
{
    return AddNewComponent<cCheckbox>(groupId);
}

cMesh* cGUIManager::AddMesh(int groupId)
{
    return AddNewComponent<cMesh>(groupId);
}

cTrackbar* cGUIManager::AddTrackbar(int groupId)
{
    return AddNewComponent<cTrackbar>(groupId);
}

cEditbox* cGUIManager::AddEditbox(int groupId)
{
    return AddNewComponent<cEditbox>(groupId);
}

cEmitter* cGUIManager::AddEmitter(int groupId)
{
    return AddNewComponent<cEmitter>(groupId);
}

cEmitterP* cGUIManager::AddEmitterP(int groupId)
{
    return AddNewComponent<cEmitterP>(groupId);
}

cEmitterB* cGUIManager::AddEmitterB(int groupId)
{
    return AddNewComponent<cEmitterB>(groupId);
}

iGUIComponent* cGUIManager::GetLastCreated() const
{
    const auto lock = Lock();
    return m_lastCreated;
}

// --- Tweens, updatables, drawing ---

cGUITransform* cGUIManager::CreateTransform(iGUIComponent* component)
{
    const auto lock = Lock();
    if (!component) {
        ReportErrorLine(kSource, kLineTransformWithoutComponent);
        return nullptr;
    }
    cGUITransform* transform = cGUITransformPool::Instance().Make();
    transform->Attach(component);
    m_transforms.push_back(transform);
    return transform;
}

int cGUIManager::GetTransformCount() const
{
    const auto lock = Lock();
    return static_cast<int>(m_transforms.size());
}

void cGUIManager::AddUpdatable(iFrameUpdatable* object)
{
    if (cFrameUpdateList::IsAlive())
        cFrameUpdateList::Instance().Add(object);
}

void cGUIManager::RemoveUpdatable(iFrameUpdatable* object)
{
    if (cFrameUpdateList::IsAlive())
        cFrameUpdateList::Instance().Remove(object);
}

void cGUIManager::Update()
{
    // The lock is held only between the steps that call out (see the class comment).
    size_t tweens = 0;
    {
        const auto lock = Lock();
        m_parked.insert(m_parked.end(), m_replaced.begin(), m_replaced.end());
        m_replaced.clear();
        DeleteParked();

        // 1. Groups removed since the last update. Marks made meanwhile wait for the next one.
        m_removalWork.swap(m_removalIds);
        for (int id : m_removalWork)
            DeleteGroupNow(id);
        m_removalWork.clear();
        // What the screens let go with those groups (their textures, fonts) could be drawn up
        // to now: a removed group stays on the stack to the end of its frame. What a group
        // that stays (or one whose own walk still runs) holds waits on.
        cRetiredResources::Settle();

        // 2. Tweens: those whose component has gone are deleted, the others step. One that was
        // only detached stays: its component still holds it and may attach it again.
        std::erase_if(m_transforms, [](cGUITransform* transform) {
            if (!transform->IsReleased())
                return false;
            cGUITransformPool::Instance().Recycle(transform);
            return true;
        });
        tweens = m_transforms.size();
        // Room for a tween object of every block the groups' build made, so a component's first
        // tween in play allocates nothing.
        const size_t blocks = cGUITransformPool::Instance().GetBlockCount();
        if (m_transforms.capacity() < blocks)
            m_transforms.reserve(blocks);
    }

    Busy busy(*this);

    for (size_t i = 0; i < tweens; ++i) {
        cGUITransform* transform = nullptr;
        {
            const auto lock = Lock();
            if (i >= m_transforms.size())
                break;
            transform = m_transforms[i];
        }
        if (transform->IsAutoUpdate())
            transform->Update();
    }

    // 3. The per-frame objects: the event queue fires its due delayed events here.
    if (cFrameUpdateList::IsAlive())
        cFrameUpdateList::Instance().UpdateAll();

    // 4. Event timers.
    cEventTimer::UpdateAll();

    // 5. Shown groups, bottom to top, over a copy: handlers may show and hide groups.
    std::vector<cGUIMenu*>& shown = busy.Copy();
    {
        const auto lock = Lock();
        shown.assign(m_shown.begin(), m_shown.end());
    }
    for (cGUIMenu* group : shown)
        if (!group->IsRetired())
            group->Update();
}

void cGUIManager::Render()
{
    const auto lock = Lock();
    if (!m_spriteBatch)
        return;
    if (!m_spriteBatch->HasVertexBuffer())
        m_spriteBatch->Reserve(kBatchQuads);
    for (cGUIMenu* group : m_shown)
        group->Render();
}

void cGUIManager::QueueSprite(const cSpriteQuad* record)
{
    const auto lock = Lock();
    if (m_spriteBatch)
        m_spriteBatch->Queue(record);
}

void cGUIManager::DrawSprites()
{
    const auto lock = Lock();
    if (!m_spriteBatch)
        return;
    if (cDirect3D9Graphics::Exists()) {
        cDirect3D9Graphics& graphics = cDirect3D9Graphics::Instance();
        m_spriteBatch->DrawBatch(graphics.GetCamera().GetEye(), graphics.GetViewMatrix());
    }
    m_spriteBatch->ClearQueue();
}

// --- What the groups can still draw ---

bool cGUIManager::CanReleaseNow() const
{
    const auto lock = Lock();
    return !m_spriteBatch || m_spriteBatch->GetQueuedCount() == 0;
}

bool cGUIManager::InWalkCopy(const cGUIMenu* group) const
{
    const int depth = std::min(static_cast<int>(m_walkCopies.size()), m_busyDepth.load());
    for (int i = 0; i < depth; ++i) {
        const std::vector<cGUIMenu*>& copy = m_walkCopies[static_cast<size_t>(i)];
        if (std::find(copy.begin(), copy.end(), group) != copy.end())
            return true;
    }
    return false;
}

void cGUIManager::CollectInUse(std::vector<const iResource*>& out) const
{
    const auto lock = Lock();
    for (const cGUIMenu* group : m_groups) {
        const bool gone = IsMarkedForRemoval(group->GetId()) && std::find(m_shown.begin(), m_shown.end(), group) == m_shown.end() &&
                          !group->IsWalking() && !InWalkCopy(group);
        if (!gone)
            group->CollectResources(out);
    }
    // Out of every list, but a walk may still reach them.
    for (const std::vector<cGUIMenu*>* list : {&m_parked, &m_replaced})
        for (const cGUIMenu* group : *list)
            if (group->IsWalking() || InWalkCopy(group))
                group->CollectResources(out);
}

// --- Input ---

namespace {

// Whether the group took the input: only a button's press or release is taken, by a component.
template <class Deliver>
bool Delivered(Deliver& deliver, cGUIMenu* group)
{
    if constexpr (std::is_same_v<decltype(deliver(group)), bool>)
        return deliver(group);
    else {
        deliver(group);
        return false;
    }
}

} // namespace

template <class Deliver>
void cGUIManager::Route(bool mouse, float x, float y, Deliver&& deliver)
{
    if (mouse && !IsPointInInputRects(x, y))
        return;
    Busy busy(*this);
    std::vector<cGUIMenu*>& copy = busy.Copy();
    {
        const auto lock = Lock();
        copy.assign(m_shown.begin(), m_shown.end());
    }
    // One press, one action: once a group that is not the scene's took the press, no group of
    // the scene gets it, whatever either group's input flags say.
    bool hudTook = false;
    auto offer = [&](cGUIMenu* group) {
        // A group deleted by an earlier handler of this input is no longer there.
        if (group->IsRetired())
            return false;
        const bool scene = IsSceneGroup(group->GetId());
        if (hudTook && scene)
            return false;
        const bool took = Delivered(deliver, group);
        hudTook = hudTook || (took && !scene);
        return took;
    };
    while (!copy.empty()) {
        cGUIMenu* top = copy.back();
        copy.pop_back();
        if (top->IsRetired())
            continue;
        // A group that passes input through keeps a press one of its components takes: what
        // lies beneath never acts on a press meant for a panel drawn over it.
        if (!offer(top) && PassesInputThrough(top->GetId()))
            continue;
        // Below the group that stopped it, the always-input groups of the HUD have their say
        // before the scene's, so a press one of them takes is theirs alone.
        for (const bool sceneTurn : {false, true})
            for (cGUIMenu* group : copy)
                if (IsSceneGroup(group->GetId()) == sceneTurn && AlwaysReceivesInput(group->GetId()))
                    offer(group);
        break;
    }
}

template <class Deliver>
void cGUIManager::RouteButton(bool right, bool press, float x, float y, Deliver&& deliver)
{
    cGUIMenu::sButtonRoute*& current = cGUIMenu::ButtonRoute();
    cGUIMenu::sButtonRoute* const outer = current;
    const size_t first = m_heldInput.size();
    cGUIMenu::sButtonRoute route{&m_heldInput, false};
    current = &route;
    Route(true, x, y, deliver);
    current = outer;
    bool& taken = m_pressTaken[right ? 1 : 0];
    taken = route.acted || (!press && taken);
    for (size_t i = first; i < m_heldInput.size(); ++i) {
        // By value: a handler's own routing may grow the list.
        const cGUIMenu::sHeldInput input = m_heldInput[i];
        if (HoldsComponent(input.component))
            cGUIMenu::PostHeld(input);
    }
    m_heldInput.resize(first);
}

void cGUIManager::OnMouseMove(float x, float y)
{
    Route(true, x, y, [x, y](cGUIMenu* g) { g->OnMouseMove(x, y); });
}

void cGUIManager::OnMouseDragOver(float x, float y)
{
    Route(true, x, y, [x, y](cGUIMenu* g) { g->OnMouseDragOver(x, y); });
}

void cGUIManager::OnLeftDown(float x, float y)
{
    RouteButton(false, true, x, y, [x, y](cGUIMenu* g) { return g->OnLeftDown(x, y); });
}

void cGUIManager::OnLeftUp(float x, float y)
{
    RouteButton(false, false, x, y, [x, y](cGUIMenu* g) { return g->OnLeftUp(x, y); });
}

void cGUIManager::OnRightDown(float x, float y)
{
    RouteButton(true, true, x, y, [x, y](cGUIMenu* g) { return g->OnRightDown(x, y); });
}

void cGUIManager::OnRightUp(float x, float y)
{
    RouteButton(true, false, x, y, [x, y](cGUIMenu* g) { return g->OnRightUp(x, y); });
}

void cGUIManager::OnRightHeld(float x, float y)
{
    Route(true, x, y, [x, y](cGUIMenu* g) { g->OnRightHeld(x, y); });
}

void cGUIManager::OnChar(wchar_t character)
{
    Route(false, 0.0f, 0.0f, [character](cGUIMenu* g) { g->OnChar(character); });
}

void cGUIManager::OnKeyUp(int key)
{
    Route(false, 0.0f, 0.0f, [key](cGUIMenu* g) { g->OnKeyUp(key); });
}
