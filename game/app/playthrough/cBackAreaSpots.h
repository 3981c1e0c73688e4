#pragma once
#include <string>
#include <vector>

// The components of the scene's shown groups that take the left button where the HUD's back
// area lies too, each with a logical pixel inside both (and off the bottom bar's opaque part):
// where one press may do the scene's thing and go back. Read from the GUI as it stands, so the
// same spots hold in any state the scene is in.
class cBackAreaSpots {
public:
    struct sSpot {
        int group = -1;
        int component = -1;
        int tag = -1;
        bool enabled = false;
        int x = 0; // logical pixel
        int y = 0;
    };

    // Empty where the back area has no target.
    static std::vector<sSpot> Find();
    // "scene N: component C of group G, tag T, enabled|disabled, at (X, Y)", as the log has it.
    static std::string Text(int scene, const sSpot& spot);
};
