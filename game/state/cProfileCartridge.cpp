#include "game/state/cProfileCartridge.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/state/cPlayerProfileDB.h"

cProfileCartridge& cProfileCartridge::Instance()
{
    static cProfileCartridge cartridge;
    return cartridge;
}

void cProfileCartridge::Init()
{
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    db.SetFolder(m_hasUserFolder ? m_userFolder.c_str() : nullptr);
    db.Reload();
    // A save that failed as the last run ended was never told: its progress is, now.
    db.ReportKeptProgress();
}

void cProfileCartridge::OnEvent(int eventId, void* /*data*/, int /*param*/)
{
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    if (eventId == EVT_SAVE_PROFILE) {
        if (!db.GetCurrentProfile())
            return;
        cEventQueue::Instance().Post(EVT_STORE_SETTINGS, nullptr, -1);
        // The handlers of the store request may have changed the current profile.
        db.SaveCurrent();
    } else if (eventId == kReloadProfilesEvent) {
        db.Reload();
    }
}
