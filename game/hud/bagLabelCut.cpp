/*
 * Shortens a too wide label at a word boundary, or leaves it whole when no blank qualifies.
 */
#include "game/hud/bagLabelCut.h"

namespace {
constexpr std::size_t kLastBlankPosition = 507;
constexpr int kMinNonBlank = 4;
} // namespace

bool CutBagLabel(std::wstring& text, float measuredWidth)
{
    if (measuredWidth <= kBagLabelMaxWidth)
        return false;
    int nonBlank = 0;
    const std::size_t end = text.size() < kLastBlankPosition ? text.size() : kLastBlankPosition;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] != L' ') {
            ++nonBlank;
            continue;
        }
        // "The Old Lamp" has 3 letters before its first blank and 6 before the second, so it
        // becomes "The Old...".
        if (nonBlank >= kMinNonBlank) {
            text.resize(i);
            text += L"...";
            return true;
        }
    }
    return false;
}
