#include "Engine/dev/gfx/cResourceHold.h"

#include "Engine/dev/gfx/cRetiredResources.h"

cResourceHold& cResourceHold::operator=(const cResourceHold& other)
{
    Reset(other.m_resource);
    return *this;
}

cResourceHold& cResourceHold::operator=(cResourceHold&& other) noexcept
{
    if (this != &other) {
        Reset(nullptr);
        m_resource = other.m_resource;
        other.m_resource = nullptr;
    }
    return *this;
}

void cResourceHold::Reset(const iResource* resource)
{
    if (resource == m_resource)
        return;
    // Taken first: the old and the new may be the same resource through another hold.
    cRetiredResources::Hold(resource);
    const iResource* old = m_resource;
    m_resource = resource;
    cRetiredResources::Drop(old);
}
