#pragma once

// The payload of EVT_HINT_SHOW_POS and EVT_HINT_SHOW_POS_KEEP: a point for the hint marker.
struct cHintTarget {
    int kind = 1; // 1 = a point
    float x = 0.0f; // world units
    float y = 0.0f;
    float unused1 = 0.0f;
    float unused2 = 0.0f;
    int last = -1;
};
