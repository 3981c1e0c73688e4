/*
 * Plays an atlas animation by rewriting the window's corner texture coordinates. Init fills a list
 * of atlas indices, Update asks the playback for a position in that list, and ShowAtlasIndex turns
 * the index found there into coordinates, a trim offset and a cell size. Render then places the
 * trimmed cell from those values. Until an Init succeeds there is no atlas, and drawing falls back
 * to the plain window.
 */
#include "Engine/dev/gui/cAnimatedWindowUV2.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"

#include <cstdint>
#include <memory>

namespace {

constexpr const char* kSource = "cAnimatedWindowUV2";

// Report sites.
enum : int {
    kLineNullTexture = 37,
    kLineNotAnAtlas = 46,
    kLineNoFrames = 53,
    kLineNoFirstFrame = 62,
    kLineMissingFrame = 344,
};

} // namespace

void cAnimatedWindowUV2::Init(int layer, int id, cTexture* atlasTexture, const Vec2& position, float duration,
                              int easing)
{
    // All the checks come before the first member is written, so a failed repeat Init leaves the
    // earlier atlas and frame list in use.
    if (!atlasTexture || atlasTexture == &GetNullTexture()) {
        ReportErrorLine(kSource, kLineNullTexture);
        return;
    }
    cMultiTexture* atlas = atlasTexture->AsMultiTexture();
    if (!atlas) {
        ReportErrorLine(kSource, kLineNotAnAtlas);
        return;
    }
    if (atlas->GetFrameCount() <= 0) {
        ReportErrorLine(kSource, kLineNoFrames);
        return;
    }
    const sAtlasFrame* first = atlas->GetFrame(0);
    if (!first) {
        ReportErrorLine(kSource, kLineNoFirstFrame);
        return;
    }
    // The atlas is kept only once it is known to be usable: a failed Init draws as a window.
    // Frame rectangles are in the file's pixels; the picture fills its texture.
    m_atlasWidth = atlasTexture->GetImageWidth();
    m_atlasHeight = atlasTexture->GetImageHeight();
    cWindow::Init(layer, id, atlasTexture, position, pixelSizeToWorld(first->originalWidth, first->originalHeight));
    // Must be set before ShowAtlasIndex below, which otherwise takes its branch for windows
    // without an atlas.
    m_atlas = atlas;
    m_record.layer = layer;
    m_playback.Init(duration, easing);
    const int count = atlas->GetFrameCount();
    m_frames.clear();
    m_frames.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_frames.push_back(i);
    ShowAtlasIndex(0);
}

// Appends to the list Init filled: {0, 1} after AddFrame(5, 3) is {0, 1, 5, 5, 5}. For a list of
// one's own, call ClearFrames first. The index is not checked when stored; ShowAtlasIndex reports
// a missing one.
void cAnimatedWindowUV2::AddFrame(int atlasIndex, int repeat)
{
    if (repeat < 1)
        repeat = 1;
    m_frames.insert(m_frames.end(), static_cast<size_t>(repeat), atlasIndex);
    ShowAtlasIndex(atlasIndex);
}

void cAnimatedWindowUV2::SetReverse(bool reverse)
{
    m_reverse = reverse;
    Update();
}

void cAnimatedWindowUV2::Play()
{
    m_playback.Play();
    // Forgets the old index, so GetCurrentFrame gives -1 if the update shows nothing.
    m_currentFrame = -1;
    Update();
}

void cAnimatedWindowUV2::Stop()
{
    m_playback.Stop();
}

void cAnimatedWindowUV2::Update()
{
    const int n = GetFrameCount();
    // The step is a position in m_frames, not an atlas index; a negative one leaves the shown cell
    // alone.
    int k = m_playback.Step(n);
    if (k < 0)
        return;
    // Mirrors the position: with 5 entries, 0 becomes 4 and 4 becomes 0.
    if (m_reverse)
        k = n - 1 - k;
    ShowAtlasIndex(m_frames[static_cast<size_t>(k)]);
}

// Corners run bottom left, top left, bottom right, top right, and v grows downwards.
void cAnimatedWindowUV2::ShowAtlasIndex(int index)
{
    if (!m_atlas) {
        // Without an atlas: row index of a one-column strip of unit cells.
        const float top = static_cast<float>(index);
        SetCornerUV(0, {0.0f, top + 1.0f});
        SetCornerUV(1, {0.0f, top});
        SetCornerUV(2, {1.0f, top + 1.0f});
        SetCornerUV(3, {1.0f, top});
        m_currentFrame = index;
        return;
    }
    const sAtlasFrame* frame = m_atlas->GetFrame(index);
    // The previous cell and m_currentFrame stay as they were.
    if (!frame) {
        ReportErrorLine(kSource, kLineMissingFrame);
        return;
    }
    // A texture without a picture has no size to divide by; its coordinates stay.
    if (m_atlasWidth > 0 && m_atlasHeight > 0) {
        // In a 256 by 128 atlas, a 32 by 16 cell at (64, 32) gets u from 0.25 to 0.375 and v from
        // 0.25 to 0.375.
        const float w = static_cast<float>(m_atlasWidth);
        const float h = static_cast<float>(m_atlasHeight);
        // Summed wide: a frame record is plain data, whatever the loader accepted.
        const float left = static_cast<float>(frame->x) / w;
        const float right = static_cast<float>(static_cast<int64_t>(frame->x) + frame->width) / w;
        const float top = static_cast<float>(frame->y) / h;
        const float bottom = static_cast<float>(static_cast<int64_t>(frame->y) + frame->height) / h;
        SetCornerUV(0, {left, bottom});
        SetCornerUV(1, {left, top});
        SetCornerUV(2, {right, bottom});
        SetCornerUV(3, {right, top});
    }
    // Pixel rows count downwards while world y grows upwards, hence the minus: a larger cutY
    // lowers the cell.
    m_trimOffset = pixelSizeToWorldF(static_cast<float>(frame->cutX), -static_cast<float>(frame->cutY));
    m_cellSize = pixelSizeToWorld(frame->width, frame->height);
    m_currentFrame = index;
}

void cAnimatedWindowUV2::Render()
{
    if (!m_atlas) {
        cWindow::Render();
        return;
    }
    // Has to run before the edges are written, since they replace the record's rectangle with the
    // trimmed one.
    if (!FillRecord(m_record, true))
        return;
    // The trimmed cell at its place inside the untrimmed frame.
    m_record.left = m_base.position.x + m_base.offset.x + m_trimOffset.x;
    m_record.top = m_base.position.y + m_base.offset.y + m_trimOffset.y;
    m_record.right = m_record.left + m_cellSize.x;
    m_record.bottom = m_record.top - m_cellSize.y;
    QueueRecord(&m_record);
}

void cAnimatedWindowUV2::SaveState()
{
    // Made once, as this class's own kind, and reused by later saves.
    if (!m_backup)
        m_backup = std::make_unique<cAnimatedWindowUV2>();
    iGUIComponent::SaveState();
}

void cAnimatedWindowUV2::RestoreState()
{
    iGUIComponent::RestoreState();
}

void cAnimatedWindowUV2::CollectResources(std::vector<const iResource*>& out) const
{
    if (m_atlas)
        out.push_back(m_atlas);
    cWindow::CollectResources(out);
}
