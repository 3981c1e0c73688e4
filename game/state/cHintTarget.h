#pragma once

// The payload of EVT_HINT_SHOW_POS and EVT_HINT_SHOW_POS_KEEP: where the hint marker goes.
// Kind 1 points at (x, y); kind 2 shows the way from (x, y) to (x2, y2). World units.
struct cHintTarget {
    int kind = 1;
    float x = 0.0f;
    float y = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    int last = -1;
};
