#pragma once

class iGUIComponent;

// The payload of EVT_SHOW_SPARKLE: where the HUD shows its sparkle and on which windows. The
// receiver copies it during the dispatch.
struct cSparkleInfo {
    float period = 4.0f;
    float x = 0.0f; // world units
    float y = 0.0f;
    int associationType = 1;
    iGUIComponent* target = nullptr;
    iGUIComponent* sparkleWindow = nullptr;
    float alphaFactor = 1.0f;
    float sizeFactor = 1.0f;
};
