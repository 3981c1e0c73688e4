#pragma once
#include <string>

#include "Engine/dev/core/vectors.h"
#include "game/state/HintMarker.h"

class cTexture;
class iGUIComponent;

// One object of a hidden-object round: its window in the scene, its images for the HUD's list
// and the point a hint shows.
class cHiddenObject {
public:
    int GetId() const { return id; }
    int GetGroupId() const { return groupId; }
    bool IsGrouped() const { return grouped; }
    int GetSetNumber() const { return setNumber; }
    int GetWindowGroupId() const { return windowGroupId; }
    bool IsSelectable() const { return selectable; }
    // Read by the HUD to place the hint.
    const Vec2* GetHintPoint() const { return &hintMarker.first; }
    // The whole record the HUD shows for this object.
    const HintMarker& GetHintMarker() const { return hintMarker; }
    void SetPoint(const Vec2& point);
    void SetTwoPoints(const Vec2& p1, const Vec2& p2);
    // The window gets its clear image back; nothing without a window.
    void RestoreTexture();

    cTexture* searchedImage = nullptr;
    cTexture* foundImage = nullptr;
    Vec2 listPoint;
    iGUIComponent* window = nullptr;
    int id = 0;
    int setNumber = 0;
    cTexture* clearImage = nullptr; // null: the empty texture
    bool grouped = false;
    int groupId = -1;
    Vec2 centre;
    int windowGroupId = -1;
    // Point 1 starts as the centre; a second point only with SetTwoPoints.
    HintMarker hintMarker{{}, {}, HintMarker::kNoArrow, 1};
    bool selectable = true;
    std::wstring name = L"err";
    bool flagA = false;
    bool flagB = true;
};
