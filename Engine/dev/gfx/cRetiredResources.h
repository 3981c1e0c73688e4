#pragma once
#include <cstddef>
#include <vector>

class iResource;

// What can still draw or touch a handed-back resource: the GUI manager, for everything its
// groups show or may show again.
class iResourceUsers {
public:
    virtual ~iResourceUsers() = default;
    // False while records the frame has queued may still be drawn.
    virtual bool CanReleaseNow() const = 0;
    // Appends every resource held by a group that can still be drawn or updated.
    virtual void CollectInUse(std::vector<const iResource*>& out) const = 0;
};

// Resources handed back while something may still draw them. A screen let go in the middle of
// a frame has its removed groups drawn to the end of that frame, and a picture it lent by name
// (to the HUD, say) is drawn as long as the borrower shows it: a resource waits here until no
// group that can still be drawn holds it and nobody keeps a hold on it. What nothing holds any
// more goes at the next settle: before the next resource is made (so a scene's pictures go
// before the next scene loads) and at every GUI update. While no users are set, nothing waits.
class cRetiredResources {
public:
    // Released at a settle that finds it unused while users are set, at once otherwise. A
    // retired font is no longer found by its id.
    static void Retire(iResource* resource);
    // Releases what waits and is neither held nor in use. Does nothing unless something
    // changed since the last settle, off the thread that set the users, or while the frame's
    // queued records wait to be drawn.
    static void Settle();
    // The users changed what they show or hold: the next settle looks again.
    static void MarkChanged();
    // Set for a GUI manager's lifetime; null releases what waits.
    static void SetUsers(iResourceUsers* users);
    // A hold keeps a waiting resource from going (see cResourceHold).
    static void Hold(const iResource* resource);
    static void Drop(const iResource* resource);
    static int GetHoldCount(const iResource* resource);
    static bool IsWaiting(const iResource* resource);
    static std::size_t GetWaitingCount();
    // The resource manager lets go of the resource some other way (released ahead of its turn,
    // or every resource at its end).
    static void Forget(const iResource* resource);
    static void ForgetAll();
};
