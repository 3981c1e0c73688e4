#pragma once

// The framed pages of the main menu: each sits in a frame with both corner decorations whose
// pieces start at component id 512.
struct sMenuPageFrame {
    int group;
    int w, h;
    int centreX, centreY;
    bool closeButton;
    int onClose;        // the close button's event (-1 without one)
    bool titleBar;
    bool curtainLeft;
    bool curtainRight;
};

constexpr int kMenuFrameStartId = 512;

extern const sMenuPageFrame kMenuPageFrames[10];

// The row of a page group, or null.
const sMenuPageFrame* FindMenuPageFrame(int group);
// Builds the frame of a listed page into its group; false for a group without a row.
bool BuildMenuPageFrame(int group);
