#pragma once
#include "Engine/dev/gui/cFramePlayback.h"
#include "Engine/dev/gui/cWindow.h"

#include <vector>

class cMultiTexture;
class cTexture;

// A window that plays the cells of one atlas texture by changing its corner texture
// coordinates. A cell may be trimmed: it is drawn at its place inside the untrimmed frame,
// whose size stays the area for hit tests. It loops by default and starts over at the update
// after Init; it advances like cAnimatedWindow and stands still while the game is paused.
class cAnimatedWindowUV2 : public cWindow {
public:
    cAnimatedWindowUV2() = default;
    ~cAnimatedWindowUV2() override = default;

    // The window takes the size of the atlas's first untrimmed frame; the frame list becomes
    // every atlas frame in order. A texture that is no atlas (or an empty one) is reported and
    // the window stays as constructed (it then draws as a plain window).
    void Init(int layer, int id, cTexture* atlasTexture, const Vec2& position, float duration, int easing);
    // Appends the atlas index repeat times (below 1 counts as 1) and shows it.
    void AddFrame(int atlasIndex, int repeat);
    void ClearFrames() { m_frames.clear(); }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    void SetDuration(float seconds) { m_playback.SetDuration(seconds); }
    float GetDuration() const { return m_playback.GetDuration(); }
    void SetLoop(bool loop) { m_playback.SetLoop(loop); }
    // Plays the list backwards; takes effect at once.
    void SetReverse(bool reverse);
    void Play();
    // At the end at once: without loop the frame shown stays, with loop it starts over at the
    // next update.
    void Stop();
    void SetPaused(bool paused) { m_playback.SetPaused(paused); }
    bool IsPlaying() const { return !m_playback.IsFinished(); }
    // The atlas index last shown, -1 before any.
    int GetCurrentFrame() const { return m_currentFrame; }
    cMultiTexture* GetAtlas() const { return m_atlas; }
    const Vec2& GetTrimOffset() const { return m_trimOffset; }
    const Vec2& GetCellSize() const { return m_cellSize; }

    void Update() override;
    void Render() override;
    void CollectResources(std::vector<const iResource*>& out) const override;
    // Only the component's base state: neither the draw record nor the animation.
    void SaveState() override;
    void RestoreState() override;
    cAnimatedWindowUV2* AsAnimatedWindowUV2() override { return this; }

private:
    void ShowAtlasIndex(int index);

    cFramePlayback m_playback{1.0f, true};
    bool m_reverse = false;
    std::vector<int> m_frames;
    int m_currentFrame = -1;
    cMultiTexture* m_atlas = nullptr;
    int m_atlasWidth = 0;
    int m_atlasHeight = 0;
    Vec2 m_trimOffset;
    Vec2 m_cellSize;
};
