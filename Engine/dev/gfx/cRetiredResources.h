#pragma once
#include <cstddef>

class iResource;

// Resources handed back while the frame may still draw them. A screen let go in the middle of a
// frame (from the event queue's step, say) has its removed groups drawn to the end of that
// frame, and they draw its pictures and fonts: those wait here until the GUI manager has
// deleted the removed groups at its next update. While no GUI manager runs, nothing waits.
class cRetiredResources {
public:
    // Released by the resource manager at the next ReleaseWaiting while retiring is on (a GUI
    // manager lives), at once otherwise. A retired font is no longer found by its id.
    static void Retire(iResource* resource);
    // Releases what waits. The GUI manager calls it right after deleting the removed groups.
    static void ReleaseWaiting();
    // On for a GUI manager's lifetime; off releases what waits.
    static void SetRetiring(bool on);
    static bool IsWaiting(const iResource* resource);
    static std::size_t GetWaitingCount();
    // The resource manager lets go of the resource some other way (released ahead of its turn,
    // or every resource at its end).
    static void Forget(const iResource* resource);
    static void ForgetAll();
};
