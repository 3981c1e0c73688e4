#pragma once
#include "game/state/cGuideImage.h"

#include <string>
#include <vector>

// One page of the strategy guide: its screenshots and its lines of text.
struct cGuidePage {
    std::vector<cGuideImage> images;
    std::vector<std::wstring> lines;
};
