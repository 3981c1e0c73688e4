/*
 * Keeps the size, place and close behaviour of the framed menu pages in one table and turns a row
 * into a real frame on request. BuildMenuPageFrame looks a group up through FindMenuPageFrame,
 * copies the row into a window description and hands that to BuildFramedWindow. A group without a
 * row is left untouched.
 */
#include "game/screens/mainMenuFrames.h"

#include "game/uikit/FramedWindow.h"

// Values are matched to the fields of sMenuPageFrame by position, so a field added or moved there
// means editing each row here. The new-player page has no close button, hence its event of -1.
const sMenuPageFrame kMenuPageFrames[10] = {
    {103033, 480, 540, 512, 384, true, 107580, false, false, false}, // difficulty
    {103197, 468, 238, 512, 384, true, 107584, false, false, false}, // restart notice
    {103280, 468, 238, 512, 384, true, 107738, false, false, false}, // game-end notice
    {103131, 468, 238, 512, 384, true, 107389, false, false, false}, // window-size warning
    {103191, 468, 238, 512, 384, true, 108096, false, false, false}, // notice window
    {103171, 468, 238, 512, 384, true, 107435, false, false, false}, // delete confirmation
    {103170, 480, 540, 512, 376, true, 107539, true, false, false},  // player list
    {103172, 480, 540, 512, 384, true, 107438, true, true, true},    // options
    {103185, 468, 238, 512, 384, false, -1, false, false, false},    // new player
    {103186, 468, 238, 512, 384, true, 107561, false, false, false}, // quit confirmation
};

const sMenuPageFrame* FindMenuPageFrame(int group)
{
    for (const sMenuPageFrame& row : kMenuPageFrames)
        if (row.group == group)
            return &row;
    return nullptr;
}

bool BuildMenuPageFrame(int group)
{
    const sMenuPageFrame* row = FindMenuPageFrame(group);
    // A false return tells the caller that no frame was built.
    if (!row)
        return false;
    PopupWindowDesc desc;
    desc.w = row->w;
    desc.h = row->h;
    desc.group = row->group;
    desc.start_id = kMenuFrameStartId;
    desc.centreX = row->centreX;
    desc.centreY = row->centreY;
    desc.closeButton = row->closeButton;
    desc.on_close = row->onClose;
    desc.curtainLeft = row->curtainLeft;
    desc.curtainRight = row->curtainRight;
    desc.decorTopLeft = 1;
    desc.decorBottomRight = 1;
    desc.titleBar = row->titleBar;
    BuildFramedWindow(&desc);
    return true;
}
