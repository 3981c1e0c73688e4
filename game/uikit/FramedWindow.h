#pragma once
#include "game/uikit/PopupWindowDesc.h"

class iGUIComponent;

// Clicked close button of a framed window: data = the button, its event tag = the desc's
// on_close.
constexpr int EVT_FRAME_CLOSE_CLICK = 107594;

// Component ids of a frame, counted from its start_id.
enum eFramePiece : int {
    kFrameTopLeft = 0,
    kFrameTopEdge = 1,
    kFrameLeftEdge = 2,
    kFrameBottomEdge = 3,
    kFrameRightEdge = 4,
    kFrameTopRight = 5,
    kFrameBottomRight = 6,
    kFrameBottomLeft = 7,
    kFrameTitle = 8,
    kFrameCloseButton = 9,
    kFrameCurtainLeft = 10,
    kFrameCurtainRight = 11,
    kFrameDecorTopLeft = 12,
    kFrameDecorBottomRight = 13,
};

// Adds the decorated border of a popup or page to the desc's group (which must exist): four
// corners, four tiled edges and whatever optional pieces the desc asks for, every piece offset
// by the frame's centre so that moving the offset moves the frame. The group is neither shown
// nor given a background. A null desc is reported and builds nothing.
void BuildFramedWindow(const PopupWindowDesc* desc);

// Texture coordinates that repeat the texture uRepeat times across and vRepeat times down
// (a negative count mirrors it); the component must address its texture with wrap.
void SetTiledUV(iGUIComponent* component, float uRepeat, float vRepeat);

// The record posted with EVT_SHOW_POPUP: a PopupWindowDesc, or the scene framework's record of
// the same layout. Copied, since the poster's record lives only during the dispatch.
PopupWindowDesc ReadPopupWindowDesc(const void* data);

// The close button's click: the close sound, then the desc's on_close (no data, param -1).
// Nothing for a null button.
void OnFrameCloseClick(iGUIComponent* button);
