#pragma once
#include "Engine/dev/core/cLiveList.h"
#include "Engine/dev/core/iFrameUpdatable.h"

// The list of objects that are stepped once per logic frame. Objects add themselves when
// they are built (the event queue does); the frame's driver calls UpdateAll once per logic
// update. It lives in the core so that the queue works before any GUI exists.
class cFrameUpdateList {
public:
    static cFrameUpdateList& Instance();
    // False once the list has been destroyed at exit; code that may run that late asks first.
    static bool IsAlive();

    // Appends unless already present.
    void Add(iFrameUpdatable* object);
    void Remove(iFrameUpdatable* object);
    bool Contains(iFrameUpdatable* object) const { return m_objects.Contains(object); }
    int GetCount() const { return static_cast<int>(m_objects.Size()); }

    // Steps every object that was in the list when the call began, in the order they were
    // added; one that is removed meanwhile is skipped, one added meanwhile waits for the
    // next frame.
    void UpdateAll();

    cFrameUpdateList(const cFrameUpdateList&) = delete;
    cFrameUpdateList& operator=(const cFrameUpdateList&) = delete;

private:
    cFrameUpdateList();
    ~cFrameUpdateList();

    cLiveList<iFrameUpdatable*> m_objects;
};
