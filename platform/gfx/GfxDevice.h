#pragma once
#include "platform/gfx/FrameSignature.h"
#include "platform/gfx/GfxTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// The graphics device the engine draws through. Two back ends: OpenGL (GlGfxDevice) and a
// recorder for tests (RecordingGfxDevice).
//
// Pictures are stored top row first everywhere (textures, render targets, the back buffer),
// texture v = 0 is the top, and positions follow the rasterisation the engine's maths was
// made for: after the projection, pixel centres lie on whole screen coordinates, so a quad
// whose corners sit half a pixel before the pixel edges covers those pixels exactly.
//
// Devices can be lost and must then be reset. OpenGL never loses its device, so loss,
// failing resets and failing presents are simulated on request; both back ends behave the
// same way:
//   Ok --SimulateDeviceLoss(n)--> Lost (n polls of TestCooperativeLevel) --> NotReset
//   Ok --RequestReset--> NotReset;  NotReset --Reset succeeds--> Ok
// Presents fail while the device is not Ok.
namespace plat {

class GfxDevice {
public:
    virtual ~GfxDevice() = default;
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // --- Loss and reset ---
    DeviceState TestCooperativeLevel();
    // Applies new present parameters (back-buffer size, window or full screen, interval).
    bool Reset(const PresentParams& params);
    const PresentParams& GetPresentParams() const { return m_params; }
    bool Present();
    void SimulateDeviceLoss(int lostPolls = 1);
    // The next count resets fail (the device stays NotReset).
    void SimulateResetFailures(int count);
    // The next count presents fail although the device is fine.
    void SimulatePresentFailures(int count);
    // Makes a fine device report NotReset until its next Reset.
    void RequestReset();
    // Like the original device, refuse resets while render targets made by the caller are alive
    // (they must be released on loss and made again after the reset).
    void SetStrictResets(bool on) { m_strictResets = on; }
    int LiveRenderTargetCount() const;

    // --- Render targets; the back buffer is one of them ---
    virtual RenderTargetId GetBackBuffer() const = 0;
    // A target of that size, cleared to opaque black; 0 on failure.
    RenderTargetId CreateRenderTarget(int width, int height, PixelFormat format);
    void DestroyRenderTarget(RenderTargetId target);
    virtual bool GetRenderTargetDesc(RenderTargetId target, RenderTargetDesc& desc) const = 0;
    // The texture through which a render target is drawn as a picture.
    virtual TextureId GetRenderTargetTexture(RenderTargetId target) const = 0;
    virtual bool SetRenderTarget(RenderTargetId target) = 0;
    virtual RenderTargetId GetRenderTarget() const = 0;
    // The whole current target.
    bool Clear(uint32_t argb);
    // A rectangle (null: all) of any target.
    bool ColorFill(RenderTargetId target, const Rect* area, uint32_t argb);
    // Copies src's rectangle (null: all) onto dst's (null: all), stretching with the filter.
    bool StretchRect(RenderTargetId src, const Rect* srcRect, RenderTargetId dst, const Rect* dstRect,
                     TextureFilter filter);
    // Pixels of a rectangle, top row first, as 0xAARRGGBB.
    virtual bool ReadPixels(RenderTargetId target, const Rect& area, std::vector<uint32_t>& argb) = 0;

    // --- Textures ---
    // Transparent black until updated; 0 on failure.
    TextureId CreateTexture(int width, int height, PixelFormat format);
    // pitch: bytes from one row of pixels to the next (a multiple of 4).
    bool UpdateTexture(TextureId texture, const Rect& area, const void* pixels, int pitch, PixelLayout layout);
    // A texture made with all its pixels at once: CreateTexture then UpdateTexture of the whole
    // texture, without clearing it first where the device can; 0 on failure.
    TextureId CreateTextureWithPixels(int width, int height, PixelFormat format, const void* pixels, int pitch,
                                      PixelLayout layout);
    void DestroyTexture(TextureId texture);
    virtual bool GetTextureSize(TextureId texture, int& width, int& height) const = 0;

    // --- Drawing (triangle lists, no depth test, no culling) ---
    virtual void SetTransform(TransformType type, const Matrix& m) = 0;
    virtual const Matrix& GetTransform(TransformType type) const = 0;
    virtual void SetDrawState(const DrawState& state) = 0;
    virtual const DrawState& GetDrawState() const = 0;
    // The shared vertex stream that DrawTriangles reads; replaced as a whole.
    bool SetVertices(const Vertex* vertices, uint32_t count);
    bool DrawTriangles(uint32_t firstVertex, uint32_t triangleCount);
    // Draws vertices of its own without touching the shared stream.
    bool DrawUserTriangles(const Vertex* vertices, uint32_t triangleCount);
    // From now on draws change only the current target's pixels inside the area (null: no
    // limit). Clears, fills and copies are never limited.
    void SetDrawClip(const Rect* area);
    const Rect* GetDrawClip() const { return m_clipped ? &m_clip : nullptr; }
    virtual bool BeginScene() { return true; }
    virtual bool EndScene() { return true; }
    // While set, draws, clears, fills, copies and vertex uploads succeed without touching a
    // pixel: a caller runs its whole render step for what it changes besides pixels (or for its
    // signature), and skips the cost of the pixels. Texture updates still happen.
    void SetDrawsDiscarded(bool discard) { m_drawsDiscarded = discard; }
    bool DrawsDiscarded() const { return m_drawsDiscarded; }

    // --- Frame signatures ---
    // Between BeginSignature and EndSignature, on the calling thread, every call that decides
    // pixels (clears, fills, copies, vertices, draws with their state, target and transforms,
    // and the content version of what they read) is folded into the frame's signature. Any
    // change to a texture's or target's pixels, on any thread, gives it a new content version.
    void BeginSignature();
    FrameSignature::Result EndSignature();
    // True when the last present showed a frame with this signature, the frame paints its back
    // buffer from nothing, and nothing has touched the back buffer since: drawing and
    // presenting the frame again would change no pixel of the back buffer.
    bool BackBufferShows(const FrameSignature::Result& frame) const;
    // The picture the window shows is no longer known (the window was exposed or resized):
    // the next frame must be presented.
    void ForgetPresentedFrame();
    // The texture's content version (a render target's texture: its target's): a new number
    // after every change to its pixels.
    uint64_t GetContentVersion(TextureId texture) const { return VersionOf(ContentKey(texture)); }

    // --- Threads ---
    // The device is driven by one thread. For a second thread that draws while the first
    // loads, call BeginSharedUse on the owning thread: from then on every call locks the
    // device for its duration, and LockContext/UnlockContext bracket a longer sequence.
    // EndSharedUse makes the calling thread the single owner again.
    virtual void BeginSharedUse() {}
    virtual void EndSharedUse() {}
    virtual void LockContext() {}
    virtual void UnlockContext() {}
    // A thread other than the owner that used the device calls this as its last act, so what
    // the platform kept for that thread is freed.
    virtual void ThreadFinished() {}
    // Calls made from a thread that may not use the device (with GL, any but the one holding
    // the context): the GL device refuses them, and both back ends count them here.
    int GetForeignThreadCalls() const { return m_foreignThreadCalls.load(std::memory_order_relaxed); }

    // --- Information ---
    virtual std::string GetRendererName() const { return {}; }
    // Bytes of texture memory still free; -1 when the driver does not tell.
    virtual int64_t GetAvailableTextureMemory() const { return -1; }

protected:
    explicit GfxDevice(const PresentParams& params);
    // Ids for textures and render targets, unique in the process (never those of another
    // device), from 2 up; 1 is every device's back buffer.
    static uint32_t NewObjectId();
    virtual bool DoPresent() = 0;
    virtual bool DoReset(const PresentParams& params) = 0;
    virtual RenderTargetId DoCreateRenderTarget(int width, int height, PixelFormat format) = 0;
    virtual bool DoDestroyRenderTarget(RenderTargetId target) = 0;
    virtual bool DoClear(uint32_t argb) = 0;
    virtual bool DoColorFill(RenderTargetId target, const Rect* area, uint32_t argb) = 0;
    virtual bool DoStretchRect(RenderTargetId src, const Rect* srcRect, RenderTargetId dst, const Rect* dstRect,
                               TextureFilter filter)
        = 0;
    virtual TextureId DoCreateTexture(int width, int height, PixelFormat format) = 0;
    virtual bool DoUpdateTexture(TextureId texture, const Rect& area, const void* pixels, int pitch, PixelLayout layout)
        = 0;
    virtual void DoDestroyTexture(TextureId texture) = 0;
    // By default the two calls above; a device that can skip the clear does.
    virtual TextureId DoCreateTextureWithPixels(int width, int height, PixelFormat format, const void* pixels,
                                                int pitch, PixelLayout layout);
    virtual bool DoSetVertices(const Vertex* vertices, uint32_t count) = 0;
    virtual bool DoDrawTriangles(uint32_t firstVertex, uint32_t triangleCount) = 0;
    virtual bool DoDrawUserTriangles(const Vertex* vertices, uint32_t triangleCount) = 0;
    // The thread that made the device.
    bool OnCreatingThread() const { return std::this_thread::get_id() == m_creatingThread; }
    void CountForeignThreadCall() { m_foreignThreadCalls.fetch_add(1, std::memory_order_relaxed); }

private:
    const std::thread::id m_creatingThread = std::this_thread::get_id();
    std::atomic<int> m_foreignThreadCalls{0};
    mutable std::mutex m_stateMutex;
    PresentParams m_params;
    DeviceState m_state = DeviceState::Ok;
    int m_lostPolls = 0;
    int m_resetFailures = 0;
    int m_presentFailures = 0;
    int m_liveTargets = 0;
    bool m_strictResets = false;
    std::atomic<bool> m_drawsDiscarded{false};

    // Content versions and the signature (see BeginSignature).
    bool Signing() const;
    // Passes ok through; a failed call leaves the signed frame claiming nothing.
    bool Checked(bool ok);
    // The key a texture's content is known by: its render target's id for a target's texture.
    uint32_t ContentKey(TextureId texture) const;
    void Changed(uint32_t key, bool byFrame = true);
    uint64_t VersionOf(uint32_t key) const;
    // What a draw or copy reads: a target overwritten earlier in the signed frame by its id
    // alone, anything else with the content version it had when the frame began (the frame's
    // own calls into it are in the signature).
    void AddSource(uint32_t key);
    void AddDraw(uint64_t kind);
    void NoteOverwritten(RenderTargetId target, const Rect* area);
    mutable std::mutex m_contentMutex;
    std::unordered_map<uint32_t, uint64_t> m_versions;
    std::unordered_map<TextureId, RenderTargetId> m_targetOfTexture;
    uint64_t m_contentSerial = 0;
    FrameSignature m_signature;
    // The thread that signs; no thread while none does.
    std::atomic<std::thread::id> m_signingThread {};
    // Contents the signed frame changed, with the version each had before (under the mutex).
    static constexpr int kMaxTouched = 8;
    struct Touched {
        uint32_t key = 0;
        uint64_t before = 0;
    };
    Touched m_touched[kMaxTouched];
    int m_touchedCount = 0;
    bool m_touchedOverflow = false;
    FrameSignature::Result m_lastSignature;
    uint64_t m_lastSignatureBackVersion = 0;
    struct Presented {
        bool known = false;
        uint64_t digest = 0;
        uint64_t backVersion = 0;
    };
    Presented m_presented;
    // Vertices of the last SetVertices that was discarded (none reached the back end).
    uint32_t m_streamCount = 0;
    bool m_streamDiscarded = false;
    Rect m_clip;
    bool m_clipped = false;
};

// Locks a device for a sequence of calls (see GfxDevice::BeginSharedUse).
class GfxContextLock {
public:
    explicit GfxContextLock(GfxDevice& device) : m_device(device) { m_device.LockContext(); }
    ~GfxContextLock() { m_device.UnlockContext(); }
    GfxContextLock(const GfxContextLock&) = delete;
    GfxContextLock& operator=(const GfxContextLock&) = delete;

private:
    GfxDevice& m_device;
};

} // namespace plat
