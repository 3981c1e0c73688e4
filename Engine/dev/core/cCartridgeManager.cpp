#include "Engine/dev/core/cCartridgeManager.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/iFrameworkCartridge.h"

#include <algorithm>

namespace {
bool g_cartridgeManagerGone = false;
}

cCartridgeManager& cCartridgeManager::Instance()
{
    static cCartridgeManager manager;
    return manager;
}

bool cCartridgeManager::IsAlive()
{
    return !g_cartridgeManagerGone;
}

cCartridgeManager::cCartridgeManager()
{
    m_cartridges.Reserve(32);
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
    if (m_cartridges.Contains(cartridge))
        return;
    // In the list before Init runs: a cartridge made active beforehand already gets updates
    // and events from inside its own Init.
    m_cartridges.Append(cartridge);
    cartridge->SetId(id);
    const cEventQueue::OwnerScope owner(id);
    cartridge->Init();
}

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
        c->SetActive(true);
        const cEventQueue::OwnerScope owner(c->GetId());
        c->Start();
    }
}

void cCartridgeManager::Stop(int id)
{
    if (iFrameworkCartridge* c = Find(id)) {
        c->SetActive(false);
        const cEventQueue::OwnerScope owner(c->GetId());
        c->Stop();
    }
}

void cCartridgeManager::Remove(int id)
{
    iFrameworkCartridge* c = Find(id);
    if (!c)
        return;
    c->SetActive(false);
    c->Stop();
    c->Release();
    // Looked up again: Stop or Release may already have changed the list.
    m_cartridges.Remove(c);
}

void cCartridgeManager::Forget(iFrameworkCartridge* cartridge)
{
    m_cartridges.Remove(cartridge);
}

void cCartridgeManager::Update()
{
    m_cartridges.ForEachLive([](iFrameworkCartridge* c) {
        if (c->IsActive()) {
            const cEventQueue::OwnerScope owner(c->GetId());
            c->Update();
        }
    });
}

void cCartridgeManager::Broadcast(int eventId, void* data, int param)
{
    m_cartridges.ForEachLive([=](iFrameworkCartridge* c) {
        if (c->IsActive()) {
            const cEventQueue::OwnerScope owner(c->GetId());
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
    m_snapshots.push_back(std::move(snapshot));
}

void cCartridgeManager::RestoreActiveFlags(int key)
{
    auto it = std::find_if(m_snapshots.begin(), m_snapshots.end(), [key](const Snapshot& s) { return s.key == key; });
    if (it == m_snapshots.end())
        return;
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

void cCartridgeManager::Shutdown()
{
    m_cartridges.ForEachLive([](iFrameworkCartridge* c) {
        c->SetActive(false);
        c->Release();
    });
    m_cartridges.Clear();
    m_snapshots.clear();
}
