/*
 * Keeps the list of cartridges and passes lifecycle calls, updates and events on to them. Calls
 * made through sManagerCall or a CallScope are counted per cartridge in m_calls, and Remove goes
 * by that count. With no call running it stops and releases the cartridge at once; otherwise the
 * EndCall that brings the count to zero does it. Separately, snapshots under a key store which
 * cartridges were active, so that the flags can be put back later.
 */
#include "Engine/dev/core/cCartridgeManager.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/iFrameworkCartridge.h"

#include <algorithm>

namespace {
bool g_cartridgeManagerGone = false;

// A call of the manager into a cartridge: counted, and made on the cartridge's behalf. The owner
// goes back first, so a removal that waited runs on behalf of whoever made the call.
struct sManagerCall {
    explicit sManagerCall(iFrameworkCartridge& cartridge)
        : counted(&cartridge)
        , owner(cartridge.GetId())
    {
    }
    // Members are destroyed in reverse order, so this one must stay declared first to end last.
    cCartridgeManager::CallScope counted;
    cEventQueue::OwnerScope owner;
};
} // namespace

cCartridgeManager::CallScope::CallScope(iFrameworkCartridge* cartridge)
    : m_cartridge(cartridge && IsAlive() ? cartridge : nullptr)
{
    if (m_cartridge)
        Instance().BeginCall(*m_cartridge);
}

cCartridgeManager::CallScope::~CallScope()
{
    // Asked again here because the manager may have been destroyed while the scope was open.
    if (m_cartridge && IsAlive())
        Instance().EndCall(*m_cartridge);
}

// The result points into m_calls, so adding or erasing a record can invalidate it. Look it up
// again after any call into a cartridge.
cCartridgeManager::sCalls* cCartridgeManager::FindCalls(const iFrameworkCartridge& cartridge)
{
    for (sCalls& calls : m_calls)
        if (calls.cartridge == &cartridge)
            return &calls;
    return nullptr;
}

bool cCartridgeManager::IsRemovalWaiting(const iFrameworkCartridge& cartridge)
{
    const sCalls* calls = FindCalls(cartridge);
    return calls && calls->removalWaiting;
}

void cCartridgeManager::BeginCall(iFrameworkCartridge& cartridge)
{
    // Nested calls share one record: an event sent from inside Update raises running from 1 to 2.
    if (sCalls* calls = FindCalls(cartridge))
        ++calls->running;
    else
        m_calls.push_back({&cartridge, 1, false});
}

void cCartridgeManager::EndCall(iFrameworkCartridge& cartridge)
{
    sCalls* calls = FindCalls(cartridge);
    // The record can be missing when Forget dropped it while the call was still running.
    if (!calls || --calls->running > 0)
        return;
    // Copied out before the erase, which leaves the pointer stale.
    const bool waiting = calls->removalWaiting;
    m_calls.erase(m_calls.begin() + (calls - m_calls.data()));
    if (waiting)
        StopAndRelease(cartridge);
}

void cCartridgeManager::StopAndRelease(iFrameworkCartridge& cartridge)
{
    // Counted, so that a Remove from inside Stop or Release only sets the flag instead of starting
    // a second release.
    BeginCall(cartridge);
    cartridge.Stop();
    cartridge.Release();
    // A removal asked for from inside Stop or Release was this one.
    if (sCalls* calls = FindCalls(cartridge))
        calls->removalWaiting = false;
    EndCall(cartridge);
}

cCartridgeManager& cCartridgeManager::Instance()
{
    static cCartridgeManager manager;
    return manager;
}

bool cCartridgeManager::IsAlive()
{
    // Also true before the manager is first built, since only the destructor sets the flag.
    return !g_cartridgeManagerGone;
}

cCartridgeManager::cCartridgeManager()
{
    m_cartridges.Reserve(32);
    m_calls.reserve(32);
}

cCartridgeManager::~cCartridgeManager()
{
    g_cartridgeManagerGone = true;
}

void cCartridgeManager::Register(iFrameworkCartridge* cartridge, int id)
{
    if (!cartridge) {
        ReportErrorLine("cCartridgeManager", 31);
        return;
    }
    // Such a cartridge is off the list but will still be released when its last call ends, so it
    // cannot come back before then.
    if (IsRemovalWaiting(*cartridge)) {
        ReportErrorLine("cCartridgeManager", __LINE__);
        return;
    }
    if (m_cartridges.Contains(cartridge))
        return;
    // In the list before Init runs: a cartridge made active beforehand already gets updates
    // and events from inside its own Init.
    m_cartridges.Append(cartridge);
    // Must precede the call below, which takes its owner from GetId.
    cartridge->SetId(id);
    const sManagerCall call(*cartridge);
    cartridge->Init();
}

// Register does not check for duplicate ids; the first match in list order wins.
iFrameworkCartridge* cCartridgeManager::Find(int id) const
{
    for (std::size_t i = 0; i < m_cartridges.Size(); ++i) {
        if (m_cartridges[i]->GetId() == id)
            return m_cartridges[i];
    }
    return nullptr;
}

bool cCartridgeManager::IsRegistered(const iFrameworkCartridge* cartridge) const
{
    return m_cartridges.Contains(const_cast<iFrameworkCartridge*>(cartridge));
}

void cCartridgeManager::Start(int id)
{
    if (iFrameworkCartridge* c = Find(id)) {
        // Set before the call, so a Start that switches its cartridge off again has the last word.
        c->SetActive(true);
        const sManagerCall call(*c);
        c->Start();
    }
}

void cCartridgeManager::Stop(int id)
{
    if (iFrameworkCartridge* c = Find(id)) {
        c->SetActive(false);
        const sManagerCall call(*c);
        c->Stop();
    }
}

void cCartridgeManager::Remove(int id)
{
    iFrameworkCartridge* c = Find(id);
    if (!c)
        return;
    c->SetActive(false);
    if (sCalls* calls = FindCalls(*c); calls && calls->running > 0) {
        // Its own call is on the stack (its handler posted what removes it): freeing its
        // objects now would pull them from under that call.
        calls->removalWaiting = true;
        // Off the list at once, so Find no longer returns it while its call finishes.
        m_cartridges.Remove(c);
        return;
    }
    StopAndRelease(*c);
    // Looked up again: Stop or Release may already have changed the list.
    m_cartridges.Remove(c);
}

// Drops the cartridge without Stop or Release, along with any removal that was waiting.
void cCartridgeManager::Forget(iFrameworkCartridge* cartridge)
{
    m_cartridges.Remove(cartridge);
    std::erase_if(m_calls, [cartridge](const sCalls& calls) { return calls.cartridge == cartridge; });
}

void cCartridgeManager::Update()
{
    m_cartridges.ForEachLive([](iFrameworkCartridge* c) {
        // Checked when its turn comes, so a cartridge switched off earlier in the same pass is
        // skipped.
        if (c->IsActive()) {
            const sManagerCall call(*c);
            c->Update();
        }
    });
}

void cCartridgeManager::Broadcast(int eventId, void* data, int param)
{
    m_cartridges.ForEachLive([=](iFrameworkCartridge* c) {
        if (c->IsActive()) {
            const sManagerCall call(*c);
            c->OnEvent(eventId, data, param);
        }
    });
}

void cCartridgeManager::SaveActiveFlags(int key)
{
    if (m_cartridges.Empty())
        return;
    Snapshot snapshot{key, {}, {}};
    for (std::size_t i = 0; i < m_cartridges.Size(); ++i) {
        const iFrameworkCartridge* c = m_cartridges[i];
        (c->IsActive() ? snapshot.activeIds : snapshot.inactiveIds).push_back(c->GetId());
    }
    // Saving twice under one key keeps both snapshots; restoring takes the older first.
    m_snapshots.push_back(std::move(snapshot));
}

void cCartridgeManager::RestoreActiveFlags(int key)
{
    auto it = std::find_if(m_snapshots.begin(), m_snapshots.end(), [key](const Snapshot& s) { return s.key == key; });
    if (it == m_snapshots.end())
        return;
    // Taken out before use, so each snapshot is restored once. Ids no longer registered are
    // skipped, and cartridges the snapshot does not name keep their flag.
    const Snapshot snapshot = std::move(*it);
    m_snapshots.erase(it);
    for (int id : snapshot.activeIds) {
        if (iFrameworkCartridge* c = Find(id))
            c->SetActive(true);
    }
    for (int id : snapshot.inactiveIds) {
        if (iFrameworkCartridge* c = Find(id))
            c->SetActive(false);
    }
}

// Releases without calling Stop, and empties the list only after the walk.
void cCartridgeManager::Shutdown()
{
    m_cartridges.ForEachLive([](iFrameworkCartridge* c) {
        c->SetActive(false);
        c->Release();
    });
    m_cartridges.Clear();
    m_snapshots.clear();
}
