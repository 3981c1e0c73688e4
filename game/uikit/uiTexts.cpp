/*
 * Holds the one interface text table and answers a missing key with the caller's fallback.
 */
#include "game/uikit/uiTexts.h"

#include "Engine/dev/core/cStringTable.h"

cStringTable& GetUITextTable()
{
    static cStringTable table;
    return table;
}

const wchar_t* UIText(const wchar_t* key, const wchar_t* fallback)
{
    return GetUITextTable().Has(key) ? GetUITextTable().Get(key) : fallback;
}
