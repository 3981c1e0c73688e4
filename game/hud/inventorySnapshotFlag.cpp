/*
 * Keeps one flag in a function-local static, false at first, and hands out a reference for reading
 * and writing.
 */
#include "game/hud/inventorySnapshotFlag.h"

bool& InventorySnapshotFlag()
{
    static bool flag = false;
    return flag;
}
