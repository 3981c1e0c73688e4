#pragma once

// The payload of EVT_ITEM_RECEIVED, read during the dispatch.
struct sItemReceived {
    // A round's reward: the HUD shows it and the scene is left once its window closes.
    static constexpr int kRoundRewardFlags = 257;

    int itemId = 0;
    int flags = 0;
};
