#include "game/uikit/uiTexts.h"

#include "Engine/dev/core/cStringTable.h"

cStringTable& GetUITextTable()
{
    static cStringTable table;
    return table;
}
