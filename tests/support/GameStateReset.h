#pragma once
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "game/state/cAtomicIniWriter.h"
#include "game/state/cGameSettings.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cProfileFolder.h"
#include "game/state/cSaveNotices.h"
#include "game/state/cStreamingConfig.h"
#include "game/state/iEvalProgress.h"
#include "platform/os/Mouse.h"

namespace testsupport {

// The game-state singletons as a fresh process has them: no profiles and no profile folder,
// the inventory catalogue empty, default live settings and streaming configuration, no test
// seams installed, no pointer position reported by a window, and conditions reading the
// current profile. (The read-only databases load once, on first use.) Fixtures that touch any
// of them call this before and after each test, so a whole test binary can run in one process.
inline void ResetGameState()
{
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    db.Clear();
    db.ClearCorruptedNames();
    db.ClearUnreadableFiles();
    db.SetSettingsTable(nullptr);
    db.SetFolder(L"");
    cInventoryObjectManager::Instance().Clear();
    cGameSettings::Live() = cGameSettings();
    cStreamingConfig::Instance() = cStreamingConfig();
    cProfileFolder::SetLister(nullptr);
    cAtomicIniWriter::SetLineFault(nullptr);
    cAtomicIniWriter::SetStepHook(nullptr);
    cSaveNotices::Instance().Reset();
    cPlayerProfile::SetPickupWindowHider(nullptr);
    plat::ForgetTrackedCursorPos();
    // As the database installs it on first use.
    iEvalProgress::SetCurrentSource(
        [] { return static_cast<iEvalProgress*>(cPlayerProfileDB::Instance().GetCurrentProfile()); });
}

} // namespace testsupport
