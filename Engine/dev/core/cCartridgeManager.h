#pragma once
#include "Engine/dev/core/cLiveList.h"

#include <vector>

class iFrameworkCartridge;

// The one list of registered cartridges, in registration order. That order is a contract:
// Update and Broadcast visit cartridges in it, so the first registered (the profile keeper)
// sees every event first. The manager never owns or deletes a cartridge. Ids need not be
// unique; every operation by id acts on the first registered cartridge with that id.
class cCartridgeManager {
public:
    static cCartridgeManager& Instance();
    // False once the manager has been destroyed at exit.
    static bool IsAlive();

    // Appends the cartridge, stores the id in it and runs its Init; a cartridge already in the
    // list is left alone. The active flag is not touched.
    void Register(iFrameworkCartridge* cartridge, int id);
    // Sets the active flag, then runs Start.
    void Start(int id);
    // Clears the active flag, then runs Stop.
    void Stop(int id);
    // Clears the active flag, runs Stop and Release, then takes it out of the list.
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

    cLiveList<iFrameworkCartridge*> m_cartridges;
    std::vector<Snapshot> m_snapshots;
};
