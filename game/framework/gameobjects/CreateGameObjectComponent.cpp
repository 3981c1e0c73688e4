/*
 * Turns a type name from data into a new game object component by comparing it with the known
 * names in turn. The caller owns the result and must be ready for null.
 */
#include "game/framework/gameobjects/CreateGameObjectComponent.h"

#include "game/framework/gameobjects/cGameObjectGlow.h"
#include "game/framework/gameobjects/cGameObjectHover.h"
#include "game/framework/gameobjects/cGameObjectScript.h"
#include "game/framework/gameobjects/cGameObjectScroll.h"
#include "game/framework/gameobjects/cGameObjectSwaying.h"
#include "game/framework/gameobjects/cGameObjectWave.h"

#include <strings.h>

std::unique_ptr<iGameObjectComponent> CreateGameObjectComponent(const char* type)
{
    // This test has to come first, because strcasecmp must not be given a null pointer.
    if (!type)
        return nullptr;
    if (strcasecmp(type, "script") == 0)
        return std::make_unique<cGameObjectScript>();
    // The whole name has to match apart from case: "VFX.Swaying" is accepted, "swaying" alone is
    // not.
    if (strcasecmp(type, "vfx.swaying") == 0)
        return std::make_unique<cGameObjectSwaying>();
    if (strcasecmp(type, "vfx.wave") == 0)
        return std::make_unique<cGameObjectWave>();
    if (strcasecmp(type, "vfx.scroll") == 0)
        return std::make_unique<cGameObjectScroll>();
    if (strcasecmp(type, "vfx.hover") == 0)
        return std::make_unique<cGameObjectHover>();
    if (strcasecmp(type, "vfx.glow") == 0)
        return std::make_unique<cGameObjectGlow>();
    // An unknown name is not reported here; null is the only sign of it.
    return nullptr;
}
