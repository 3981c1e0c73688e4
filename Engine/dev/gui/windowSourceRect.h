#pragma once

class cWindow;

// Makes a window show only a pixel rectangle of its texture. The window is expected to show its
// whole texture at the texture's full size before the call. Every odd edge moves up to the next
// even pixel. The window takes the rectangle's size about its centre. A null window, a window
// without a size or a rectangle turned inside out is reported (source "utils2") and changes
// nothing; the result says whether the window changed.
bool setWindowSourceRect(cWindow* window, int left, int top, int right, int bottom);

// Cuts margins off a window's picture (pixels from the left and top edges and from the right
// and bottom edges of its texture) and moves the window so that the part that stays visible
// does not move on the screen.
bool cropWindow(cWindow* window, int left, int top, int rightMargin, int bottomMargin);
