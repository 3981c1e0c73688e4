#include "Engine/dev/core/cFrameStepped.h"
#include "Engine/dev/core/cFrameUpdateList.h"

cFrameStepped::cFrameStepped()
{
    if (cFrameUpdateList::IsAlive())
        cFrameUpdateList::Instance().Add(this);
}

// A static one may outlive the list at exit.
cFrameStepped::~cFrameStepped()
{
    if (cFrameUpdateList::IsAlive())
        cFrameUpdateList::Instance().Remove(this);
}
