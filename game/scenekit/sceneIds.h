#pragma once
#include "Engine/dev/core/eventIds.h"

// The numbers a hand-built scene N keeps its things under. Each scene's own ids are derived
// from these, so that two scenes never meet in the GUI manager or the event queue.

// Its cartridge (scenes 1 to 59; later scenes are listed in the scene table).
constexpr int SceneCartridgeId(int sceneNumber) { return 110000 + sceneNumber; }
// Window group k of the scene: k = 0 the location, 1, 2, ... its close-ups and overlays.
constexpr int SceneGroupId(int sceneNumber, int k = 0) { return 120900 + 1000 * sceneNumber + k; }
// Whether a window group is one of a scene's (any k of SceneGroupId up to 99, scenes 1 to 99).
constexpr bool IsSceneGroupId(int groupId)
{
    const int offset = groupId - SceneGroupId(1, 0);
    return offset >= 0 && offset % 1000 < 100 && offset / 1000 < 99;
}
// Private event k, which the scene posts to itself (click events and timed steps).
constexpr int ScenePrivateEvent(int sceneNumber, int k) { return SceneEventBase(sceneNumber) + k; }
// The last id of a scene's private block.
constexpr int ScenePrivateEventLast(int sceneNumber) { return SceneEventBase(sceneNumber) + 999; }
// The go-to event of scene M: GotoSceneEvent (eventIds.h) up to 59, the scene table's
// SceneNumberToTravelEvent for every scene.

// Shared numbers of the frame.
constexpr int kSceneMusicFirstTrack = 105051; // the eight tracks 105051 .. 105058
constexpr int kSceneSoundSetKey = 106000;
constexpr int kPopupFrameFirstId = 112000;     // a popup frame takes this id and the next 13
constexpr int kSceneMusicOwner = 1;            // owner of the music modifier while a melody plays
constexpr int kItemTargetTag = 107475;         // ITEM_TARGET_TAG
constexpr int kHudMainGroup = 103000;
constexpr int kHudPanelGroup = 103015;
constexpr int kHudDialogueGroup = 103290;
constexpr int kHudDialoguePicture = 9999;
constexpr int kTutorialPanelGroup = 103400;
