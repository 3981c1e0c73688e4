/*
 * Runs a scene's table of hidden figures: Show arms the rows whose scene bit is still clear, and
 * OnEvent maps a click event back to its row, sets the bit and posts the find. That bit is the
 * only progress kept, so a found figure is skipped at the next Show.
 */
#include "game/scenekit/CollectiblePieces.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/cDataDrivenScene.h"

void CollectiblePieces::Show(cDataDrivenScene& scene) const
{
    const int group = scene.GetSceneGuid();
    for (const sCollectiblePiece& piece : m_pieces) {
        // Done before the bit is tested, so it covers the rows of figures already found too.
        scene.CancelOnRelease(piece.event);
        if (scene.GetSceneBit(piece.bit))
            continue;
        scene.Show(group, piece.component, true);
        scene.EnableSpot(group, piece.component, true);
        if (iGUIComponent* c = scene.Component(group, piece.component))
            c->SetClickEvent(piece.event);
        if (piece.companion >= 0)
            scene.Show(group, piece.companion, true);
    }
}

bool CollectiblePieces::OnEvent(cDataDrivenScene& scene, int eventId, void* data, int param) const
{
    // The first row with the event wins, so each figure needs an event id of its own.
    for (const sCollectiblePiece& piece : m_pieces) {
        if (piece.event != eventId)
            continue;
        auto* window = EventPayload<iGUIComponent>(data, param);
        // The HUD flies the clicked window; without it nothing is found.
        if (!window)
            return true;
        scene.SetSceneBit(piece.bit, true);
        if (piece.companion >= 0)
            scene.Show(scene.GetSceneGuid(), piece.companion, false);
        scene.PostCollectibleFound(window, piece.picture, piece.lift);
        return true;
    }
    return false;
}
