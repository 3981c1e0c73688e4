#pragma once
#include "game/framework/sceneobjects/iSceneObject.h"

class cLibtheoraPlayer;

// Plays a scene video on its window; driven by EVT_SOVIDEO_* events whose parameter is the
// window's id. The live objects are found by (scene group, window id) through a registry of
// pointers, never through a 32-bit window field.
class CSOVideo : public iSceneObject {
public:
    // Takes the player over; it goes back to the resource manager at Stop or destruction.
    CSOVideo(int sceneGuid, int guid, cLibtheoraPlayer* player);
    ~CSOVideo() override;

    void Stop() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;

    cLibtheoraPlayer* GetPlayer() const { return m_player; }
    int GetSceneGuid() const { return m_sceneGuid; }
    int GetGuid() const { return m_guid; }
    int GetRangeStart() const { return m_rangeStart; }
    int GetRangeEnd() const { return m_rangeEnd; }

    // The live video object of window guid in group sceneGuid, or null.
    static CSOVideo* Find(int sceneGuid, int guid);
    // Makes scene files' "video" elements build CSOVideo objects and lets "play" actions ask
    // about their clips.
    static void InstallFactory();

    // Frame rate assumed for clip lookups (the player does not expose the stream's own).
    static constexpr float kAssumedFps = 25.0f;

private:
    void ReleasePlayer();
    void ClearRange() { m_rangeStart = m_rangeEnd = -1; }

    cLibtheoraPlayer* m_player = nullptr;
    int m_sceneGuid = 0;
    int m_guid = 0;
    int m_rangeStart = -1;
    int m_rangeEnd = -1;
};
