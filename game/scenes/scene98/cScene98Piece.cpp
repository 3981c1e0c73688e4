/*
 * Sets up and places a board piece made of two windows, a main one that takes the pointer and a
 * disabled glow that starts transparent. Init makes the windows only when the group lacks the main
 * id, then fetches both by id, so a repeated Init reuses them. Colour and position go to both
 * windows, which keeps them aligned.
 */
#include "game/scenes/scene98/cScene98.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/sRenderStates.h"

namespace {

constexpr int kLayer = 2;
constexpr int kSizePx = 64;
constexpr int kLinearFilter = 2;

cWindow* MakeWindow(cGUIManager& gui, int id)
{
    cWindow* w = gui.AddWindow(cScene98::kGuid);
    if (w)
        w->Init(kLayer, id, nullptr, {0.0f, 0.0f}, pixelSizeToWorld(kSizePx, kSizePx));
    return w;
}

} // namespace

const wchar_t* const cScene98::kPiecePictures[kColours] = {
    L"data/CE/Scene98/r.png", L"data/CE/Scene98/g.png", L"data/CE/Scene98/y.png",
    L"data/CE/Scene98/o.png", L"data/CE/Scene98/b.png", L"data/CE/Scene98/p.png",
};

void cScene98::Piece::Init(int id, int pieceColour, int atCol, int atRow)
{
    mainId = id;
    // Main ids must span fewer than 200, or one piece's glow would take another's main id.
    glowId = id + 200;
    slot = id - Board::kFirstId;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGuid) : nullptr;
    if (group && !group->HasComponent(id)) {
        if (cWindow* w = MakeWindow(*gui, id)) {
            w->SetVisible(true);
            w->SetEnabled(true);
            w->SetPixelHitTest(true, 0.0f);
            w->SetFilter(kLinearFilter);
            w->SetEventTag(slot);
            w->SetUserFlags(slot);
            w->SetHoverEvent(EVT_CURSOR_FINGER);
            w->SetDragOverEvent(EVT_CURSOR_FINGER);
            w->SetClickEvent(kPieceClick);
            w->SetRightClickEvent(kPieceRightClick);
            group->ReorderComponent(id, kPiecesAfter, true);
        }
        if (cWindow* g = MakeWindow(*gui, glowId)) {
            g->SetUserFlags(0);
            g->SetAlpha(0.0f);
            g->SetVisible(true);
            g->SetEnabled(false);
            g->SetFilter(kLinearFilter);
            ApplyRenderStates(*g, kRenderAddedClamped);
            group->ReorderComponent(glowId, id, true);
        }
    }
    // These lookups come before SetColour and PlaceAtCell, which work through the two pointers.
    // Either may be null, and the methods then skip it.
    main = group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
    glow = group && group->HasComponent(glowId) ? group->GetComponent(glowId) : nullptr;
    SetColour(pieceColour);
    PlaceAtCell(atCol, atRow, true, true);
    falling = false;
    selected = false;
}

void cScene98::Piece::SetColour(int pieceColour)
{
    colour = pieceColour;
    // An out-of-range colour such as -1 is still recorded, but the windows keep their current
    // picture.
    if (colour < 0 || colour >= kColours)
        return;
    cTexture* texture = FindTexture(kPiecePictures[colour]);
    for (iGUIComponent* c : {main, glow})
        if (cWindow* w = c ? c->AsWindow() : nullptr)
            w->SetTexture(texture);
}

// The flags are independent: record alone changes the logical cell while the windows stay put, and
// move alone shifts the windows without changing col and row.
void cScene98::Piece::PlaceAtCell(int atCol, int atRow, bool record, bool move)
{
    if (record) {
        col = atCol;
        row = atRow;
    }
    if (!move)
        return;
    // Stopped first, or a tween still running could carry the windows off the cell again.
    StopTweens();
    const Vec2 at = Board::CellPoint(atCol, atRow);
    for (iGUIComponent* c : {main, glow})
        if (c)
            c->SetPosition(at);
}

void cScene98::Piece::StopTweens()
{
    for (iGUIComponent* c : {main, glow})
        if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
            t->StopAll();
}
