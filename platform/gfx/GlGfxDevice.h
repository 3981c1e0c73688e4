#pragma once
#include "platform/gfx/GfxDevice.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The graphics device over OpenGL 3.3 core. The back buffer is a frame-buffer object of the
// back-buffer size; Present scales it onto the window (1:1 when the sizes agree) and swaps.
// GL calls happen only on the thread that holds the context (see GfxDevice::BeginSharedUse).
namespace plat {

class GameWindow;

class GlGfxDevice final : public GfxDevice {
public:
    // Creates the context on the window (which must be a real one). Null on failure, with
    // the reason when asked.
    static std::unique_ptr<GlGfxDevice> Create(GameWindow& window, const PresentParams& params,
                                               std::string* error = nullptr);
    ~GlGfxDevice() override;

    RenderTargetId GetBackBuffer() const override { return kBackBuffer; }
    bool GetRenderTargetDesc(RenderTargetId target, RenderTargetDesc& desc) const override;
    TextureId GetRenderTargetTexture(RenderTargetId target) const override;
    bool SetRenderTarget(RenderTargetId target) override;
    RenderTargetId GetRenderTarget() const override { return m_current; }
    bool ReadPixels(RenderTargetId target, const Rect& area, std::vector<uint32_t>& argb) override;

    bool GetTextureSize(TextureId texture, int& width, int& height) const override;

    void SetTransform(TransformType type, const Matrix& m) override;
    const Matrix& GetTransform(TransformType type) const override;
    void SetDrawState(const DrawState& state) override { m_state = state; }
    const DrawState& GetDrawState() const override { return m_state; }

    void BeginSharedUse() override;
    void EndSharedUse() override;
    void LockContext() override;
    void UnlockContext() override;
    void ThreadFinished() override;

    std::string GetRendererName() const override;
    int64_t GetAvailableTextureMemory() const override;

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
    TextureId DoCreateTextureWithPixels(int width, int height, PixelFormat format, const void* pixels, int pitch,
                                        PixelLayout layout) override;
    bool DoSetVertices(const Vertex* vertices, uint32_t count) override;
    bool DoDrawTriangles(uint32_t firstVertex, uint32_t triangleCount) override;
    bool DoDrawUserTriangles(const Vertex* vertices, uint32_t triangleCount) override;

private:
    class Guard;
    static constexpr RenderTargetId kBackBuffer = 1;
    struct Texture {
        unsigned name = 0;
        int width = 0;
        int height = 0;
        PixelFormat format = PixelFormat::A8R8G8B8;
    };
    struct Target {
        unsigned fbo = 0;
        TextureId texture = 0;
    };

    GlGfxDevice(GameWindow& window, const PresentParams& params);
    bool Init(std::string* error);
    bool Acquire() const;
    void Release() const;
    // Transparent black, or the given pixels (the whole texture) when there are some; GL's
    // internal format 0 means RGBA8.
    unsigned NewTexture(int width, int height, PixelFormat format, const void* pixels = nullptr, int pitch = 0,
                        PixelLayout layout = PixelLayout::BGRA, unsigned internalFormat = 0);
    // As NewTexture; 0 when a side exceeds what the driver reports for sizeLimit (a GL limit name).
    unsigned NewTextureWithin(unsigned sizeLimit, int width, int height, PixelFormat format,
                              const void* pixels = nullptr, int pitch = 0, PixelLayout layout = PixelLayout::BGRA,
                              unsigned internalFormat = 0);
    // As NewTextureWithin(GL_MAX_TEXTURE_SIZE, ...), stored in the byte order of the pixels
    // given where the driver keeps 8 bits a channel so: for the pictures and the back buffer,
    // not render targets.
    unsigned NewTextureAsGiven(int width, int height, PixelFormat format, const void* pixels = nullptr, int pitch = 0,
                               PixelLayout layout = PixelLayout::BGRA);
    bool ResizeBackBuffer(int width, int height);
    bool ApplyPresentParams(const PresentParams& params);
    const Target* FindTarget(RenderTargetId target) const;
    const Texture* FindTexture(TextureId texture) const;
    void BindCurrentTarget();
    void ApplyState();
    bool Draw(unsigned vao, uint32_t first, uint32_t count);

    GameWindow& m_window;
    void* m_context = nullptr; // SDL_GLContext

    // Who may call: the owner thread, or anyone holding the lock in shared mode.
    mutable std::recursive_mutex m_mutex;
    mutable int m_lockDepth = 0;
    std::atomic<bool> m_shared{false};
    std::thread::id m_owner;

    // The fragment-shader cases (see the .cpp), each with and without the alpha test.
    enum ShaderCase { kGeneral, kModulate, kFlat, kShaderCases };
    struct Program {
        unsigned name = 0;
        int uTransform = -1;
        int uPixel = -1;
        int uColourOp = -1;
        int uAlphaOp = -1;
        int uAlphaRef = -1;
        // What this program was last given; uniforms are per program.
        uint64_t transformVersion = 0;
        uint64_t pixelVersion = 0;
        int colourOp[3] = {-1, -1, -1};
        int alphaOp[3] = {-1, -1, -1};
        int alphaRef = -1;
    };
    bool MakePrograms(std::string* error);
    Program& ChooseProgram(const DrawState& s);

    Program m_programs[kShaderCases][2];
    Program* m_active = nullptr;
    uint64_t m_transformVersion = 1;
    uint64_t m_pixelVersion = 1;
    Matrix m_transformAll;
    unsigned m_streamVao = 0;
    unsigned m_streamVbo = 0;
    uint32_t m_streamCount = 0;
    size_t m_streamCapacity = 0;
    unsigned m_userVao = 0;
    unsigned m_userVbo = 0;
    size_t m_userCapacity = 0;
    unsigned m_white = 0;
    unsigned m_asGivenFormat = 0; // GL_RGBA where the driver keeps it at 8 bits a channel, else 0 (RGBA8)
    unsigned m_scratchFbo = 0;
    unsigned m_backDepth = 0; // the back buffer's depth buffer, never tested
    unsigned m_samplers[3][2] = {};

    std::map<TextureId, Texture> m_textures;
    // Transparent black; the current target is to be bound again afterwards.
    void ClearTexture(unsigned name);
    // Textures destroyed lately, kept for new ones of the same size: the driver gives a new
    // texture fresh memory and clears it, a kept one only takes the pixels or a clear.
    // The oldest go once they hold more than kSpareBytes.
    struct Spare {
        unsigned name = 0;
        int width = 0;
        int height = 0;
        bool opaque = false; // alpha read as one
    };
    static constexpr size_t kSpareBytes = size_t {192} << 20;
    std::deque<Spare> m_spares;
    size_t m_spareBytes = 0;
    void KeepSpare(const Texture& texture);
    unsigned TakeSpare(int width, int height, PixelFormat format);
    std::map<RenderTargetId, Target> m_targets;
    RenderTargetId m_current = kBackBuffer;
    int m_currentWidth = 0;
    int m_currentHeight = 0;

    Matrix m_transforms[3];
    bool m_transformDirty = true;
    DrawState m_state;
    DrawState m_applied;
    bool m_stateDirty = true;
    // The scissor test as GL has it: on only while a draw clip is set.
    void ApplyClip();
    void ScissorOff();
    bool m_scissorOn = false;
    Rect m_scissor;
    unsigned m_boundTexture = 0;
};

} // namespace plat
