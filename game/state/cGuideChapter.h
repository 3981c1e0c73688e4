/*
 * Groups a title with its guide pages as plain data.
 */
#pragma once
#include "game/state/cGuidePage.h"

#include <string>
#include <vector>

struct cGuideChapter {
    std::wstring title;
    std::vector<cGuidePage> pages;
};
