#pragma once

// The payload of EVT_SKIP_ENABLE that a puzzle scene posts when its puzzle opens.
struct cPuzzleInfo {
    int sceneNumber = 0;
    float skipLockTime = 60.0f; // seconds
    const wchar_t* instruction = nullptr;
    float textX = 0.6924f; // world units
    float textY = -0.5044f;
};
