/*
 * Has the manager forget a cartridge being destroyed, while the manager lives.
 */
#include "Engine/dev/core/iFrameworkCartridge.h"

#include "Engine/dev/core/cCartridgeManager.h"

iFrameworkCartridge::~iFrameworkCartridge()
{
    if (cCartridgeManager::IsAlive())
        cCartridgeManager::Instance().Forget(this);
}
