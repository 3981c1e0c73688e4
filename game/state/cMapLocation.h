#pragma once
#include <string>

// One place of the travel map.
struct cMapLocation {
    struct sPoint {
        int x = 0;
        int y = 0;
    };

    int index = -1;          // the scene number the location stands for
    int level = 0;           // the map page it is drawn on
    sPoint pos;              // logical pixels on its page
    std::wstring scenename = L"noname";
    int previndex = -1;      // location it is linked back to, -1 none
    sPoint prevhintpos;
    int prevhintarrow = 0;
    int loadevent = -1;      // the go-to event of the scene, negative when not travellable
};
