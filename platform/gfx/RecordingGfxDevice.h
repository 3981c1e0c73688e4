#pragma once
#include "platform/gfx/GfxDevice.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// A device without a GPU for tests. It records every call in order (as short readable lines)
// and every draw with its state, transforms and vertices. Render targets and textures keep
// real pixels: clears, fills, texture updates and stretch copies (point-sampled) change
// them; draws are recorded but not rasterised.
namespace plat {

class GameWindow;

struct RecordedDraw {
    RenderTargetId target = 0;
    DrawState state;
    Matrix world;
    Matrix view;
    Matrix projection;
    std::vector<Vertex> vertices;
    bool user = false; // from DrawUserTriangles
    bool clipped = false;
    Rect clip; // the draw clip when clipped
};

class RecordingGfxDevice : public GfxDevice {
public:
    // With a window, the device switches it to and from full screen as the parameters say.
    explicit RecordingGfxDevice(const PresentParams& params, GameWindow* window = nullptr);

    const std::vector<std::string>& Calls() const { return m_calls; }
    const std::vector<RecordedDraw>& Draws() const { return m_draws; }
    void ClearRecord();
    int PresentCount() const { return m_presents; }
    // Render targets wider or higher than this fail to be created.
    void SetRenderTargetLimit(int maxWidth, int maxHeight);
    // Off: clears, fills, copies and texture updates are recorded and checked but change no
    // pixel, so a frame costs what the engine does and not what a software copy of its pixels
    // would (the real-play benchmark's own-work run, the scene tests); textures and targets made
    // while off hold no pixels at all, and read as their first colour. On by default.
    void SetPixelsKept(bool keep) { m_pixelsKept = keep; }
    bool TextureExists(TextureId texture) const;
    bool RenderTargetExists(RenderTargetId target) const;

    RenderTargetId GetBackBuffer() const override { return kBackBuffer; }
    bool GetRenderTargetDesc(RenderTargetId target, RenderTargetDesc& desc) const override;
    TextureId GetRenderTargetTexture(RenderTargetId target) const override;
    bool SetRenderTarget(RenderTargetId target) override;
    RenderTargetId GetRenderTarget() const override;
    bool ReadPixels(RenderTargetId target, const Rect& area, std::vector<uint32_t>& argb) override;

    bool GetTextureSize(TextureId texture, int& width, int& height) const override;

    void SetTransform(TransformType type, const Matrix& m) override;
    const Matrix& GetTransform(TransformType type) const override;
    void SetDrawState(const DrawState& state) override;
    const DrawState& GetDrawState() const override;
    bool BeginScene() override;
    bool EndScene() override;

    std::string GetRendererName() const override { return "recording"; }

protected:
    bool DoPresent() override;
    bool DoReset(const PresentParams& params) override;
    RenderTargetId DoCreateRenderTarget(int width, int height, PixelFormat format) override;
    bool DoDestroyRenderTarget(RenderTargetId target) override;
    bool DoClear(uint32_t argb) override;
    bool DoColorFill(RenderTargetId target, const Rect* area, uint32_t argb) override;
    bool DoStretchRect(RenderTargetId src, const Rect* srcRect, RenderTargetId dst, const Rect* dstRect,
                       TextureFilter filter) override;
    TextureId DoCreateTexture(int width, int height, PixelFormat format) override;
    bool DoUpdateTexture(TextureId texture, const Rect& area, const void* pixels, int pitch,
                         PixelLayout layout) override;
    void DoDestroyTexture(TextureId texture) override;
    bool DoSetVertices(const Vertex* vertices, uint32_t count) override;
    bool DoDrawTriangles(uint32_t firstVertex, uint32_t triangleCount) override;
    bool DoDrawUserTriangles(const Vertex* vertices, uint32_t triangleCount) override;

private:
    static constexpr RenderTargetId kBackBuffer = 1;
    struct Image {
        int width = 0;
        int height = 0;
        PixelFormat format = PixelFormat::A8R8G8B8;
        uint32_t blank = 0; // the colour it was made with
        std::vector<uint32_t> pixels; // empty when made while pixels were not kept
    };
    struct Target {
        TextureId texture = 0; // its pixels live in m_textures
    };

    Image* TargetImage(RenderTargetId target);
    // Sizes the image, with a pixel store of its blank colour only while pixels are kept.
    void MakeImage(Image& img, int width, int height, uint32_t blank) const;
    // Whether the image's pixels are kept and may change.
    bool Stored(const Image& img) const { return m_pixelsKept && !img.pixels.empty(); }
    void Record(std::string line);
    // Counts a device call from a thread other than the one that made the device.
    void NoteThread() const;
    void RecordDraw(const Vertex* vertices, uint32_t count, bool user);

    void ApplyToWindow(const PresentParams& params);

    GameWindow* m_window = nullptr;
    mutable std::recursive_mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<RecordedDraw> m_draws;
    std::map<TextureId, Image> m_textures;
    std::map<RenderTargetId, Target> m_targets;
    Image m_backBuffer;
    RenderTargetId m_current = kBackBuffer;
    Matrix m_transforms[3];
    DrawState m_state;
    std::vector<Vertex> m_vertices;
    int m_presents = 0;
    int m_maxTargetWidth = 1 << 30;
    int m_maxTargetHeight = 1 << 30;
    bool m_pixelsKept = true;
};

// "FF102030": an ARGB colour as the call lines show it.
std::string FormatArgb(uint32_t argb);
// "(l,t,r,b)" or "all".
std::string FormatRect(const Rect* rect);

} // namespace plat
