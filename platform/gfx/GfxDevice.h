#pragma once
#include "platform/gfx/GfxTypes.h"

#include <atomic>
#include <cstdint>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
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
    virtual bool Clear(uint32_t argb) = 0;
    // A rectangle (null: all) of any target.
    virtual bool ColorFill(RenderTargetId target, const Rect* area, uint32_t argb) = 0;
    // Copies src's rectangle (null: all) onto dst's (null: all), stretching with the filter.
    virtual bool StretchRect(RenderTargetId src, const Rect* srcRect, RenderTargetId dst, const Rect* dstRect,
                             TextureFilter filter) = 0;
    // Pixels of a rectangle, top row first, as 0xAARRGGBB.
    virtual bool ReadPixels(RenderTargetId target, const Rect& area, std::vector<uint32_t>& argb) = 0;

    // --- Textures ---
    // Transparent black until updated; 0 on failure.
    virtual TextureId CreateTexture(int width, int height, PixelFormat format) = 0;
    // pitch: bytes from one row of pixels to the next (a multiple of 4).
    virtual bool UpdateTexture(TextureId texture, const Rect& area, const void* pixels, int pitch,
                               PixelLayout layout) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    virtual bool GetTextureSize(TextureId texture, int& width, int& height) const = 0;

    // --- Drawing (triangle lists, no depth test, no culling) ---
    virtual void SetTransform(TransformType type, const Matrix& m) = 0;
    virtual const Matrix& GetTransform(TransformType type) const = 0;
    virtual void SetDrawState(const DrawState& state) = 0;
    virtual const DrawState& GetDrawState() const = 0;
    // The shared vertex stream that DrawTriangles reads; replaced as a whole.
    virtual bool SetVertices(const Vertex* vertices, uint32_t count) = 0;
    virtual bool DrawTriangles(uint32_t firstVertex, uint32_t triangleCount) = 0;
    // Draws vertices of its own without touching the shared stream.
    virtual bool DrawUserTriangles(const Vertex* vertices, uint32_t triangleCount) = 0;
    virtual bool BeginScene() { return true; }
    virtual bool EndScene() { return true; }
    // While set, draws and clears succeed without touching a pixel: a caller runs its whole
    // render step for what it changes besides pixels, and skips the cost of the pixels.
    void SetDrawsDiscarded(bool discard) { m_drawsDiscarded = discard; }
    bool DrawsDiscarded() const { return m_drawsDiscarded; }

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
