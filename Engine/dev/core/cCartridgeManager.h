#pragma once
#include "Engine/dev/core/cLiveList.h"

#include <vector>

class iFrameworkCartridge;

// The one list of registered cartridges, in registration order. That order is a contract:
// Update and Broadcast visit cartridges in it, so the first registered (the profile keeper)
// sees every event first. The manager never owns or deletes a cartridge. Ids need not be
// unique; every operation by id acts on the first registered cartridge with that id.
//
// Events are dispatched inside the post, so a cartridge's own call (a script's click handler
// in a scene, say) can reach a handler that removes that very cartridge. Nothing of a cartridge
// is released under one of its own calls: removed then, it leaves the list at once (no update,
// event or operation by id reaches it any more) and is stopped and released when the outermost
// of its calls returns.
class cCartridgeManager {
public:
    // A call into the cartridge made by someone other than the manager (a direct call, a
    // callback of one of its objects), counted as the manager counts its own. Null: nothing.
    class CallScope {
    public:
        explicit CallScope(iFrameworkCartridge* cartridge);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        iFrameworkCartridge* m_cartridge;
    };

    static cCartridgeManager& Instance();
    // False once the manager has been destroyed at exit.
    static bool IsAlive();

    // Appends the cartridge, stores the id in it and runs its Init; a cartridge already in the
    // list is left alone, and one whose removal waits for its own call is refused (reported):
    // the old visit's release would otherwise free the new one. The active flag is not touched.
    void Register(iFrameworkCartridge* cartridge, int id);
    // Sets the active flag, then runs Start.
    void Start(int id);
    // Clears the active flag, then runs Stop.
    void Stop(int id);
    // Clears the active flag, runs Stop and Release, then takes it out of the list. While a call
    // into the cartridge runs, it leaves the list at once and Stop and Release wait for the end
    // of the outermost call.
    void Remove(int id);
    iFrameworkCartridge* Find(int id) const;
    bool IsRegistered(const iFrameworkCartridge* cartridge) const;
    int GetCount() const { return static_cast<int>(m_cartridges.Size()); }

    // Update / OnEvent of every active cartridge, walking the list as it stands at each step:
    // a cartridge removed meanwhile is not visited any more, one appended is visited in the
    // same pass if it is active.
    void Update();
    void Broadcast(int eventId, void* data, int param);

    // Remembers which cartridges are active and which are not, under a key.
    void SaveActiveFlags(int key);
    // Sets the flags back from the first snapshot under the key (no Start or Stop) and drops it.
    void RestoreActiveFlags(int key);

    // End of the run: every cartridge, in order, is made inactive and released (no Stop);
    // then the list and the snapshots are emptied. The manager can be used again afterwards.
    void Shutdown();

    // Takes a cartridge out of the list without running anything (its destructor calls this).
    void Forget(iFrameworkCartridge* cartridge);

    cCartridgeManager(const cCartridgeManager&) = delete;
    cCartridgeManager& operator=(const cCartridgeManager&) = delete;

private:
    cCartridgeManager();
    ~cCartridgeManager();

    struct Snapshot {
        int key;
        std::vector<int> activeIds;
        std::vector<int> inactiveIds;
    };

    // The calls into a cartridge now on the stack, and a removal that waits for the outermost
    // of them to return. Only cartridges with either have a record.
    struct sCalls {
        iFrameworkCartridge* cartridge;
        int running;
        bool removalWaiting;
    };
    sCalls* FindCalls(const iFrameworkCartridge& cartridge);
    bool IsRemovalWaiting(const iFrameworkCartridge& cartridge);
    void BeginCall(iFrameworkCartridge& cartridge);
    // The outermost call's end runs the removal that waited for it.
    void EndCall(iFrameworkCartridge& cartridge);
    // Stop and Release, counted as a call of the cartridge: a removal asked for from inside them
    // is this one.
    void StopAndRelease(iFrameworkCartridge& cartridge);

    cLiveList<iFrameworkCartridge*> m_cartridges;
    std::vector<Snapshot> m_snapshots;
    std::vector<sCalls> m_calls;
};
