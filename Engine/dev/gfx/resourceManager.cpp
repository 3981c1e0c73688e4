/*
 * Owns the device resources in one list, in creation order, and carries device and pause events to
 * them. Broadcast and Release share a depth counter: while a walk runs, a released entry is nulled
 * instead of erased, so positions stay put, and the outermost walk removes the nulls at its end.
 * The device and its parameters are borrowed pointers, and the cooperative-level test and the
 * reset fail until SetDevice has supplied them.
 */
#include "Engine/dev/gfx/resourceManager.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/cRetiredResources.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kSource = "resourceManager";

// The manager is built by the first Instance call; Exists and DestroyInstance look at this slot
// without creating one.
std::unique_ptr<resourceManager>& Slot()
{
    static std::unique_ptr<resourceManager> manager;
    return manager;
}

} // namespace

resourceManager& resourceManager::Instance()
{
    auto& slot = Slot();
    if (!slot)
        slot.reset(new resourceManager());
    return *slot;
}

bool resourceManager::Exists()
{
    return Slot() != nullptr;
}

void resourceManager::DestroyInstance()
{
    auto& slot = Slot();
    if (!slot)
        return;
    // The manager stays reachable while its resources go, so a destructor that hands another
    // resource back finds it still listed (or already gone).
    slot->DeleteAll();
    slot.reset();
}

resourceManager::~resourceManager() = default;

void resourceManager::DeleteAll()
{
    cRetiredResources::ForgetAll();
    // Newest first: a resource may use one made before it (fonts share a sprite made by the
    // first font).
    while (!m_resources.empty()) {
        // Taken off the list before the delete, so a destructor that releases its own pointer is
        // ignored. The back is read afresh each turn because destructors may also remove other
        // entries.
        iResource* r = m_resources.back();
        m_resources.pop_back();
        delete r;
    }
}

void resourceManager::SetDevice(plat::GfxDevice* device, const plat::PresentParams* presentParams)
{
    m_device = device;
    m_presentParams = presentParams;
}

plat::DeviceState resourceManager::TestCooperativeLevel()
{
    if (!m_device)
        return plat::DeviceState::Failed;
    return m_device->TestCooperativeLevel();
}

bool resourceManager::ResetDevice()
{
    if (!m_device || !m_presentParams) {
        ReportErrorLine(kSource, 61);
        return false;
    }
    return m_device->Reset(*m_presentParams);
}

template <class Slot>
void resourceManager::Broadcast(Slot slot)
{
    // Resources released during the walk leave a null behind; made ones wait for the next.
    ++m_broadcastDepth;
    // The count is fixed up front: with 3 resources and a fourth created by a callback, only
    // indices 0 to 2 are visited. Indexing survives the reallocation such a push_back can cause,
    // where iterators would not.
    const size_t count = m_resources.size();
    for (size_t i = 0; i < count && i < m_resources.size(); ++i)
        if (iResource* r = m_resources[i])
            slot(*r);
    if (--m_broadcastDepth == 0)
        Compact();
}

void resourceManager::Compact()
{
    m_resources.erase(std::remove(m_resources.begin(), m_resources.end(), nullptr), m_resources.end());
}

void resourceManager::OnLostDevice()
{
    Broadcast([](iResource& r) { r.OnLostDevice(); });
}

void resourceManager::OnResetDevice()
{
    Broadcast([](iResource& r) { r.OnResetDevice(); });
}

// Each answer overwrites the one before, so answers of 1 then 0 give 0.
int resourceManager::OnPause()
{
    int result = 0;
    Broadcast([&result](iResource& r) { result = r.OnPause(); });
    return result;
}

int resourceManager::OnResume()
{
    int result = 0;
    Broadcast([&result](iResource& r) { result = r.OnResume(); });
    return result;
}

void resourceManager::ReleaseAll()
{
    Broadcast([](iResource& r) { r.Release(); });
}

void resourceManager::Release(iResource* resource)
{
    if (!resource)
        return;
    // Only pointer values are compared, so a pointer to something already deleted is not
    // dereferenced here.
    auto it = std::find(m_resources.begin(), m_resources.end(), resource);
    if (it == m_resources.end())
        return;
    cRetiredResources::Forget(resource);
    if (m_broadcastDepth > 0)
        *it = nullptr;
    else
        m_resources.erase(it);
    delete resource;
}

size_t resourceManager::GetCount() const
{
    // Entries nulled during a running broadcast are not counted.
    return static_cast<size_t>(std::count_if(m_resources.begin(), m_resources.end(),
                                             [](const iResource* r) { return r != nullptr; }));
}

bool resourceManager::Contains(const iResource* resource) const
{
    return resource && std::find(m_resources.begin(), m_resources.end(), resource) != m_resources.end();
}

cRenderTargetTexture* resourceManager::CreateRenderTarget()
{
    return Create<cRenderTargetTexture>();
}
