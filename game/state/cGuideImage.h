#pragma once
#include <string>

// A screenshot on a strategy-guide page.
struct cGuideImage {
    std::wstring path;  // "data/CE/Guide/screens/" + the file named in the guide
    int position = 0;   // slot 0..9 of the page layout
};
