/*
 * Holds the one process-wide settings object, built on first use.
 */
#include "game/state/cGameSettings.h"

cGameSettings& cGameSettings::Live()
{
    static cGameSettings live;
    return live;
}
