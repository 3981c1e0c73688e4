#pragma once
#include "game/framework/sceneobjects/iSceneObject.h"

#include <utility>
#include <vector>

class cDataDrivenScene;
class iGUIComponent;

// A close-up of a data-driven scene: a group of its scene file driven by a scene object that
// the scene makes in Start (cDataDrivenScene::AddObject). It knows whether its close-up is
// open, opens it the one way (PostOpenZoom, so that the opening click does not also drop the
// held item, then Refresh), and marks its spots with sparkles.
//
// Every close-up object sees every event the scene passes on (OnEvent answers false); a
// derived object handles its own in OnCloseUpEvent and answers true only where it consumes
// one.
//
// Marker windows: a spot gets one sparkle window per visit, however often the close-up
// refreshes; their ids come from one counter per close-up group that starts at
// kFirstMarkerId and is never reset while the program runs.
class cCloseUpObject : public iSceneObject {
public:
    static constexpr int kFirstMarkerId = 179100;

    explicit cCloseUpObject(int groupId);

    int GetGroupId() const { return m_group; }
    bool IsOpen() const { return m_open; }
    // EVT_OPEN_ZOOM for the group (a drop of the held item waiting this frame goes first),
    // the open flag, then Refresh.
    void Open();
    // EVT_ZOOM_CLOSE; the flag falls when the HUD's close arrives.
    void Close();
    // Re-applies the close-up's whole look from the record and the inventory.
    virtual void Refresh() {}

    bool OnEvent(int eventId, void* data, int param) override;

    // The owner scene (null before it was added to a data-driven scene).
    cDataDrivenScene* Scene() const;
    // The group's component through the scene's strict lookup.
    iGUIComponent* Component(int id) const;
    void SetSpot(int id, int click, int cursor);
    void EnableSpot(int id, bool on);
    void Show(int id, bool on);
    // While the spot is enabled: its marker window and EVT_SHOW_SPARKLE at ToScenePoint(x, y).
    iGUIComponent* SparkleSpot(int id, int x, int y);

    // The ids the counters give next start over (tests).
    static void ResetMarkerCounters();

protected:
    // True when the event is consumed: the objects behind this one do not see it.
    virtual bool OnCloseUpEvent(int eventId, void* data, int param);
    // EVT_BACK, heard before OnCloseUpEvent: the HUD's back button (or a reward window's close).
    virtual void OnBack() {}

private:
    int NextMarkerId();

    int m_group;
    bool m_open = false;
    // Spot id, marker window id: this visit's markers.
    std::vector<std::pair<int, int>> m_markers;
};
