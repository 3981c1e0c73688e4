/*
 * Creates the fonts of a fixed table through the resource manager, one per row, under the id the
 * row gives.
 */
#include "game/uikit/PreloadFonts.h"

#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/resourceManager.h"

// Rows are not in id order, and heights repeat: 23 and 28 each occur twice, differing in the last
// flag.
const sPreloadFont kPreloadFonts[17] = {
    {101000, 18, false, false}, {101001, 20, false, false}, {101002, 21, false, false},
    {101003, 22, false, false}, {101004, 23, false, false}, {101005, 23, false, true},
    {101006, 25, false, false}, {101007, 28, false, false}, {101012, 28, false, true},
    {101008, 30, false, false}, {101009, 35, false, true},  {101010, 36, false, false},
    {101011, 69, false, false}, {101014, 22, true, false},  {101013, 26, true, false},
    {101015, 18, true, false},  {101016, 36, true, false},
};

void CreatePreloadFonts(bool primitiveMissing)
{
    // Chosen once for the whole table; rows without the primitive flag get Times New Roman either
    // way.
    const wchar_t* primitive = primitiveMissing ? kPrimitiveFallbackFace : kPrimitiveFace;
    for (const sPreloadFont& row : kPreloadFonts) {
        cFont* font = resourceManager::Instance().CreateFont();
        font->Create(row.id, row.height, row.primitive ? primitive : L"Times New Roman", row.italic);
    }
}
