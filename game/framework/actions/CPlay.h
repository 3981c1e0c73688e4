#pragma once
#include "game/framework/actions/IAction.h"

namespace Actions {

// What "play" needs to know of a scene video: its clip's rate, length and frame count.
struct sVideoClipInfo {
    float fps = 25.0f;
    float duration = 0.0f;
    int frameCount = 0;
};
// Answers the clip of the video object of component videoGuid in group sceneGuid; false when
// there is none. The scene video objects install it; without it no component has a video.
using VideoClipLookup = bool (*)(int sceneGuid, int videoGuid, sVideoClipInfo& out);
void SetVideoClipLookup(VideoClipLookup lookup);

// The data of EVT_SOVIDEO_PLAY when a range is played.
struct sVideoFrameRange {
    int firstFrame = 0;
    int lastFrame = 0;
    bool looping = false;
};

// "play": plays a scene video, or a frame range of it, and ends after its time.
class CPlay : public IAction {
public:
    // Every pending end event of every play action goes with it.
    ~CPlay() override;
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    bool OnEvent(int eventId, void* data, int param) override;

    float GetTime() const { return m_time; }
    bool HasRange() const { return m_hasRange; }
    const sVideoFrameRange& GetRange() const { return m_range; }

private:
    float m_time = -1.0f;
    int m_videoGuid = -1;
    sVideoFrameRange m_range;
    bool m_hasRange = false;
};

} // namespace Actions
