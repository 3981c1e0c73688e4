#pragma once
#include "Engine/dev/gui/cFramePlayback.h"
#include "Engine/dev/gui/cWindow.h"

#include <vector>

class cTexture;

// A window that cycles through a list of textures over a fixed duration. It advances in its
// Update (called every frame while its group is shown) with a timer of the default group, so
// it stands still while the game is paused. After Init nothing plays until Play (or until
// loop is switched on, which starts it over at the next update); without loop the last frame
// stays when a pass is over.
class cAnimatedWindow : public cWindow {
public:
    cAnimatedWindow() = default;
    ~cAnimatedWindow() override = default;

    // The null texture until a frame is added; easing is a curve type of Ease (0 = even).
    void Init(int layer, int id, const Vec2& position, const Vec2& size, float duration, int easing);
    // Appends the texture repeat times (below 1 counts as 1) and shows the first frame.
    void AddFrame(cTexture* texture, int repeat);
    void ClearFrames() { m_frames.clear(); }
    // Room for this many frames, so frames added later allocate nothing.
    void ReserveFrames(int count) { m_frames.reserve(static_cast<size_t>(count > 0 ? count : 0)); }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    void SetDuration(float seconds) { m_playback.SetDuration(seconds); }
    float GetDuration() const { return m_playback.GetDuration(); }
    void SetLoop(bool loop) { m_playback.SetLoop(loop); }
    bool IsLooping() const { return m_playback.IsLooping(); }
    // From the first frame.
    void Play();
    void SetPaused(bool paused) { m_playback.SetPaused(paused); }
    bool IsFinished() const { return m_playback.IsFinished(); }

    void Update() override;
    // Nothing without frames.
    void Render() override;
    void CollectResources(std::vector<const iResource*>& out) const override;
    // Keeps the duration of the first save beside the window's state.
    void SaveState() override;
    void RestoreState() override;
    cAnimatedWindow* AsAnimatedWindow() override { return this; }

    // Which entry of a list of count frames shows at elapsed seconds into a pass.
    static int FramePosition(float elapsed, float duration, int easing, int count)
    {
        return cFramePlayback::FramePosition(elapsed, duration, easing, count);
    }

private:
    std::vector<cTexture*> m_frames;
    cFramePlayback m_playback{0.0f, false};
};
