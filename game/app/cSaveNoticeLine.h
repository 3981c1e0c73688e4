#pragma once
#include "game/state/cSaveNotices.h"

#include <string>
#include <vector>

// The line that tells the player a save did not land: over whatever is on screen (a scene, a
// menu, a video), for a while, then gone. Each notice comes once (cSaveNotices).
class cSaveNoticeLine {
public:
    static constexpr int kGroup = 103198;
    static constexpr int kShadeId = 0;
    static constexpr int kTextId = 1;
    static constexpr float kShownSeconds = 15.0f;

    // Takes the new notices once the line can be drawn, and counts down the one shown.
    void Update(float frameSeconds);
    // Queues the line while it is shown.
    void Render() const;
    bool IsShown() const { return m_left > 0.0f; }

    // What the player reads of the notices at a glance, in two lines at most: what was not
    // saved and why, then where it was kept; the log has the full paths and every notice.
    static std::wstring Compose(const std::vector<cSaveNotices::sNotice>& notices);

private:
    bool Build(const std::wstring& text);

    float m_left = 0.0f;
};
