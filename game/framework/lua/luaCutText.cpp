/*
 * Copies a script's text up to a bound and notes the full length when some was left out.
 */
#include "game/framework/lua/luaCutText.h"

std::string CutScriptText(const char* text, size_t length)
{
    std::string kept;
    size_t i = 0;
    // A sequence begun is kept whole.
    for (; i < length && (kept.size() < kLongestScriptText || (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80);
         ++i) {
        if (text[i] == '\0')
            kept += "\\0";
        else
            kept += text[i];
    }
    // 1024 bytes without a zero end here uncut.
    if (i == length)
        return kept;
    return kept + "... (cut, " + std::to_string(length) + " bytes)";
}
