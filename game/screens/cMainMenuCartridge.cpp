#include "game/screens/cMainMenuCartridge.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "game/screens/shellGroups.h"

namespace {
constexpr int kPauseOverlayGroup = 103183;
}

cMainMenuCartridge::~cMainMenuCartridge() = default;

void cMainMenuCartridge::Init()
{
    CreateShellGroup(kPauseOverlayGroup, 3);
    GetLogger().Log("Main menu built (placeholder: the shell screens are not built yet)");
    cEventQueue::Instance().Post(EVT_MAIN_MENU_BUILT, nullptr, -1);
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    cartridges.Register(&m_hud, cUICartridge::kCartridgeId);
    cartridges.Register(&m_sceneContainer, cEntryCartridge::kCartridgeId);
}

void cMainMenuCartridge::Start()
{
    GetLogger().Log("Main menu started");
}

void cMainMenuCartridge::Stop() {}

void cMainMenuCartridge::Release()
{
    RemoveShellGroup(kPauseOverlayGroup);
}

void cMainMenuCartridge::OnEvent(int, void*, int) {}
