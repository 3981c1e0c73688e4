#pragma once
// Black bars that cover whatever would be drawn outside the 1280 x 768 scene area when the
// back buffer is larger than it: 663 above and 664 below when the widescreen patch adds
// height, 661 left and 662 right when it adds width. Nothing without the patch.
void AddMaskBars(int groupId);
