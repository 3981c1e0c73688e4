/*
 * Wraps the back end's Do functions with shared bookkeeping: loss and reset states, content
 * versions and frame signatures. Between BeginSignature and EndSignature the signing thread's
 * drawing calls are folded into m_signature before the check for discarded draws, so a frame can
 * be signed without being drawn. Carried-out changes give a texture or target a new version from
 * one rising counter, and signatures name what they sample by version. Present records the
 * signature it showed, and BackBufferShows compares a later frame with it. The state and content
 * mutexes are never held together.
 */
#include "platform/gfx/GfxDevice.h"

#include <atomic>

namespace {

// What kind of call a run of signature words belongs to.
enum SignedCall : uint64_t {
    kSignedClear = 0xC1,
    kSignedFill,
    kSignedCopy,
    kSignedVertices,
    kSignedDraw,
    kSignedUserDraw,
    kSignedSource,
    kSignedFreshSource,
    kSignedWholeRect,
};

// Every field of the state goes into a draw's signature; a new field must be added there.
static_assert(sizeof(plat::DrawState) == 13 * 4, "DrawState changed: fold the new field into AddDraw");

// Each value is cut to 32 bits before joining, so a negative b cannot spread its sign into the
// upper half: Pack(5, -1) gives 0x00000005FFFFFFFF.
uint64_t Pack(int64_t a, int64_t b)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The edges must match exactly. A rectangle reaching beyond the target counts as not covering it,
// which errs towards claiming less.
bool CoversWhole(const plat::Rect& r, const plat::RenderTargetDesc& desc)
{
    return r.left == 0 && r.top == 0 && r.right == desc.width && r.bottom == desc.height;
}

} // namespace

namespace plat {

// Counting starts at 2, so 0 stays free as the failure value of the create calls. The atomic
// counter gives racing threads different ids.
uint32_t GfxDevice::NewObjectId()
{
    static std::atomic<uint32_t> next{2};
    return next++;
}

// Creates and then fills the whole texture. If the fill fails the texture is destroyed again, so
// the caller gets either a filled texture or 0. It calls Do functions only;
// CreateTextureWithPixels assigns the version.
TextureId GfxDevice::DoCreateTextureWithPixels(int width, int height, PixelFormat format, const void* pixels,
                                               int pitch, PixelLayout layout)
{
    const TextureId texture = DoCreateTexture(width, height, format);
    if (texture && !DoUpdateTexture(texture, {0, 0, width, height}, pixels, pitch, layout)) {
        DoDestroyTexture(texture);
        return 0;
    }
    return texture;
}

GfxDevice::GfxDevice(const PresentParams& params)
    : m_params(params)
{
}

// Each poll of a lost device counts down, and the poll that reaches zero still answers Lost. With
// m_lostPolls at 2, two polls return Lost and the third returns NotReset.
DeviceState GfxDevice::TestCooperativeLevel()
{
    std::lock_guard lock(m_stateMutex);
    if (m_state == DeviceState::Lost) {
        if (--m_lostPolls <= 0)
            m_state = DeviceState::NotReset;
        return DeviceState::Lost;
    }
    return m_state;
}

// Refused outright while the device is lost. A simulated failure, or a live render target under
// strict resets, leaves it in NotReset without reaching DoReset, so the caller can try again.
bool GfxDevice::Reset(const PresentParams& params)
{
    // Whether or not it succeeds, a reset leaves the window's picture unknown.
    ForgetPresentedFrame();
    {
        std::lock_guard lock(m_stateMutex);
        if (m_state == DeviceState::Lost)
            return false;
        if (m_resetFailures > 0) {
            --m_resetFailures;
            m_state = DeviceState::NotReset;
            return false;
        }
        if (m_strictResets && m_liveTargets > 0) {
            m_state = DeviceState::NotReset;
            return false;
        }
    }
    // Runs with the state mutex released, as does the version change after it. The back buffer
    // gets a new version even on failure, so earlier records of its content no longer match.
    bool ok = DoReset(params);
    Changed(GetBackBuffer(), false);
    std::lock_guard lock(m_stateMutex);
    if (ok)
        m_params = params;
    m_state = ok ? DeviceState::Ok : DeviceState::NotReset;
    return ok;
}

bool GfxDevice::Present()
{
    {
        std::lock_guard lock(m_stateMutex);
        if (m_state != DeviceState::Ok)
            return false;
        if (m_presentFailures > 0) {
            --m_presentFailures;
            return false;
        }
    }
    const bool ok = DoPresent();
    // Read before the lock below, because VersionOf takes the same mutex.
    const uint64_t back = VersionOf(GetBackBuffer());
    std::lock_guard lock(m_contentMutex);
    // The window's picture is known only if the present worked, the last signed frame painted from
    // nothing, and nothing has changed the back buffer since EndSignature noted its version.
    m_presented.known = ok && m_lastSignature.fromNothing && back == m_lastSignatureBackVersion;
    m_presented.digest = m_lastSignature.digest;
    m_presented.backVersion = back;
    return ok;
}

// With no polls to wait for, the device skips Lost and can be reset at once.
void GfxDevice::SimulateDeviceLoss(int lostPolls)
{
    ForgetPresentedFrame();
    std::lock_guard lock(m_stateMutex);
    m_lostPolls = lostPolls;
    m_state = lostPolls > 0 ? DeviceState::Lost : DeviceState::NotReset;
}

void GfxDevice::SimulateResetFailures(int count)
{
    std::lock_guard lock(m_stateMutex);
    m_resetFailures = count > 0 ? count : 0;
}

void GfxDevice::SimulatePresentFailures(int count)
{
    // A failing present may have left the window showing anything.
    ForgetPresentedFrame();
    std::lock_guard lock(m_stateMutex);
    m_presentFailures = count > 0 ? count : 0;
}

// Acts only on a working device, so a lost one is not moved on to NotReset before its polls run
// out.
void GfxDevice::RequestReset()
{
    std::lock_guard lock(m_stateMutex);
    if (m_state == DeviceState::Ok)
        m_state = DeviceState::NotReset;
}

int GfxDevice::LiveRenderTargetCount() const
{
    std::lock_guard lock(m_stateMutex);
    return m_liveTargets;
}

// A size below 1 or a back-end failure gives 0 and counts nothing. Live targets are counted
// because a strict reset is refused while one exists.
RenderTargetId GfxDevice::CreateRenderTarget(int width, int height, PixelFormat format)
{
    if (width < 1 || height < 1)
        return 0;
    RenderTargetId id = DoCreateRenderTarget(width, height, format);
    if (id != 0) {
        const TextureId texture = GetRenderTargetTexture(id);
        {
            std::lock_guard lock(m_contentMutex);
            // The version is filed under the target's id, and the texture is mapped to that id, so
            // sampling the texture looks up the version that drawing into the target changes.
            m_versions[id] = ++m_contentSerial;
            if (texture)
                m_targetOfTexture[texture] = id;
        }
        std::lock_guard lock(m_stateMutex);
        ++m_liveTargets;
    }
    return id;
}

void GfxDevice::DestroyRenderTarget(RenderTargetId target)
{
    if (target == 0 || target == GetBackBuffer())
        return;
    // Looked up while the target still exists; its mapping is removed below. The count drops only
    // if the back end really destroyed the target.
    const TextureId texture = GetRenderTargetTexture(target);
    if (DoDestroyRenderTarget(target)) {
        {
            std::lock_guard lock(m_contentMutex);
            m_versions.erase(target);
            m_targetOfTexture.erase(texture);
        }
        std::lock_guard lock(m_stateMutex);
        --m_liveTargets;
    }
}

// --- Calls that change pixels ---

bool GfxDevice::Clear(uint32_t argb)
{
    const RenderTargetId target = GetRenderTarget();
    // Signed before the discard check, so the frame has the same words whether or not its draws
    // are carried out.
    if (Signing()) {
        m_signature.Add(kSignedClear);
        m_signature.Add(Pack(target, argb));
        m_signature.MarkOverwritten(target);
    }
    if (DrawsDiscarded())
        return true;
    const bool ok = DoClear(argb);
    Changed(target);
    return Checked(ok);
}

bool GfxDevice::ColorFill(RenderTargetId target, const Rect* area, uint32_t argb)
{
    if (Signing()) {
        m_signature.Add(kSignedFill);
        m_signature.Add(Pack(target, argb));
        if (area) {
            m_signature.Add(Pack(area->left, area->top));
            m_signature.Add(Pack(area->right, area->bottom));
        } else {
            // A null area has its own marker, so it signs differently from a rectangle spelling
            // out the full size, though both mark the target as overwritten.
            m_signature.Add(kSignedWholeRect);
        }
        NoteOverwritten(target, area);
    }
    if (DrawsDiscarded()) {
        RenderTargetDesc desc;
        // Nothing is filled, but an unknown target must still fail and so distrust the signature.
        return Checked(GetRenderTargetDesc(target, desc));
    }
    const bool ok = DoColorFill(target, area, argb);
    Changed(target);
    return Checked(ok);
}

bool GfxDevice::StretchRect(RenderTargetId src, const Rect* srcRect, RenderTargetId dst, const Rect* dstRect,
                            TextureFilter filter)
{
    if (Signing()) {
        m_signature.Add(kSignedCopy);
        // The source is signed before the destination is marked, so it is judged by what the frame
        // had done before this copy.
        AddSource(src);
        for (const Rect* r : {srcRect, dstRect}) {
            if (r) {
                m_signature.Add(Pack(r->left, r->top));
                m_signature.Add(Pack(r->right, r->bottom));
            } else {
                m_signature.Add(kSignedWholeRect);
            }
        }
        m_signature.Add(Pack(dst, static_cast<int>(filter)));
        NoteOverwritten(dst, dstRect);
    }
    if (DrawsDiscarded()) {
        RenderTargetDesc desc;
        // Stands in for the back end's checks: both targets must exist and differ.
        return Checked(src != dst && GetRenderTargetDesc(src, desc) && GetRenderTargetDesc(dst, desc));
    }
    const bool ok = DoStretchRect(src, srcRect, dst, dstRect, filter);
    Changed(dst);
    return Checked(ok);
}

TextureId GfxDevice::CreateTexture(int width, int height, PixelFormat format)
{
    const TextureId id = DoCreateTexture(width, height, format);
    if (id != 0) {
        std::lock_guard lock(m_contentMutex);
        m_versions[id] = ++m_contentSerial;
    }
    return id;
}

TextureId GfxDevice::CreateTextureWithPixels(int width, int height, PixelFormat format, const void* pixels, int pitch,
                                             PixelLayout layout)
{
    const TextureId id = DoCreateTextureWithPixels(width, height, format, pixels, pitch, layout);
    if (id != 0) {
        std::lock_guard lock(m_contentMutex);
        m_versions[id] = ++m_contentSerial;
    }
    return id;
}

// The version changes even if the upload fails, since part of it may have landed. Passing false
// keeps the old version out of the touched list, so later draws in the frame sign the new content.
bool GfxDevice::UpdateTexture(TextureId texture, const Rect& area, const void* pixels, int pitch, PixelLayout layout)
{
    const bool ok = DoUpdateTexture(texture, area, pixels, pitch, layout);
    Changed(ContentKey(texture), false);
    return ok;
}

void GfxDevice::DestroyTexture(TextureId texture)
{
    DoDestroyTexture(texture);
    std::lock_guard lock(m_contentMutex);
    m_versions.erase(texture);
}

// Null vertices are accepted only with a count of 0. Otherwise they are not signed, because
// AddBytes would read through the pointer.
bool GfxDevice::SetVertices(const Vertex* vertices, uint32_t count)
{
    if (Signing() && (vertices || count == 0)) {
        m_signature.Add(kSignedVertices);
        m_signature.AddBytes(vertices, static_cast<size_t>(count) * sizeof(Vertex));
    }
    m_streamCount = count;
    // Remembered with the stream, because discarding may end before the draw that uses it; that
    // draw then fails instead of using whatever the back end held before.
    m_streamDiscarded = DrawsDiscarded();
    if (m_streamDiscarded)
        return Checked(vertices || count == 0);
    return Checked(DoSetVertices(vertices, count));
}

bool GfxDevice::DrawTriangles(uint32_t firstVertex, uint32_t triangleCount)
{
    // The draw adds only its state and range; the vertices are folded in by SetVertices when that
    // is called during signing.
    if (Signing()) {
        AddDraw(kSignedDraw);
        m_signature.Add(Pack(firstVertex, triangleCount));
    }
    // The sum is done in 64 bits so it cannot wrap. First vertex 3 with 2 triangles needs 3 + 6 =
    // 9 vertices in the stream.
    if (DrawsDiscarded())
        return Checked(triangleCount > 0 && uint64_t(firstVertex) + uint64_t(triangleCount) * 3 <= m_streamCount);
    // The stream these vertices were to come from never reached the back end.
    if (m_streamDiscarded)
        return Checked(false);
    const bool ok = DoDrawTriangles(firstVertex, triangleCount);
    Changed(GetRenderTarget());
    return Checked(ok);
}

void GfxDevice::SetDrawClip(const Rect* area)
{
    // Keeps a copy, so the caller's rectangle may go away. The clip stays until the next call and
    // is not reset by BeginSignature.
    m_clipped = area != nullptr;
    m_clip = area ? *area : Rect {};
}

bool GfxDevice::DrawUserTriangles(const Vertex* vertices, uint32_t triangleCount)
{
    // These vertices are given with the draw itself, three per triangle, so they are signed here
    // and the stream from SetVertices is left alone.
    if (Signing() && vertices) {
        AddDraw(kSignedUserDraw);
        m_signature.AddBytes(vertices, static_cast<size_t>(triangleCount) * 3 * sizeof(Vertex));
    }
    if (DrawsDiscarded())
        return Checked(vertices && triangleCount > 0);
    const bool ok = DoDrawUserTriangles(vertices, triangleCount);
    Changed(GetRenderTarget());
    return Checked(ok);
}

// --- Frame signatures ---

void GfxDevice::BeginSignature()
{
    {
        std::lock_guard lock(m_contentMutex);
        m_touchedCount = 0;
        m_touchedOverflow = false;
    }
    m_signature.Begin();
    // Set last, once the signature and the touched list are cleared. From here on, calls on this
    // thread are folded in and those on others are not.
    m_signingThread = std::this_thread::get_id();
}

FrameSignature::Result GfxDevice::EndSignature()
{
    // A default thread id equals no running thread's, so signing stops here.
    m_signingThread = std::thread::id();
    FrameSignature::Result result = m_signature.End(GetBackBuffer());
    const uint64_t back = VersionOf(GetBackBuffer());
    std::lock_guard lock(m_contentMutex);
    // Too many contents changed to tell what the frame read: it claims nothing.
    result.fromNothing = result.fromNothing && !m_touchedOverflow;
    m_lastSignature = result;
    // Lets Present notice a change made to the back buffer between the end of the signature and
    // the present.
    m_lastSignatureBackVersion = back;
    return result;
}

// True when the frame would repaint the picture last presented. Both frames must paint from
// nothing, their digests must agree, and the back buffer must not have changed since that present.
bool GfxDevice::BackBufferShows(const FrameSignature::Result& frame) const
{
    const uint64_t back = VersionOf(GetBackBuffer());
    std::lock_guard lock(m_contentMutex);
    return frame.fromNothing && m_presented.known && frame.digest == m_presented.digest
        && back == m_presented.backVersion;
}

void GfxDevice::ForgetPresentedFrame()
{
    std::lock_guard lock(m_contentMutex);
    m_presented.known = false;
}

// Passes the result through, and on the signing thread turns a failure into a signature that
// claims nothing.
bool GfxDevice::Checked(bool ok)
{
    if (!ok && Signing())
        m_signature.Distrust();
    return ok;
}

bool GfxDevice::Signing() const
{
    // Relaxed order is enough: BeginSignature stores only its caller's id, so a thread can find
    // its own id here only if it stored it itself.
    return m_signingThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// Gives a render target's texture the id of its target, and leaves an ordinary texture's id as it
// is, so reads and writes of the same pixels share one version.
uint32_t GfxDevice::ContentKey(TextureId texture) const
{
    std::lock_guard lock(m_contentMutex);
    const auto it = m_targetOfTexture.find(texture);
    return it == m_targetOfTexture.end() ? texture : it->second;
}

void GfxDevice::Changed(uint32_t key, bool byFrame)
{
    // A picture uploaded meanwhile is read with its new content by this frame's later draws;
    // a target the frame draws into is read as the frame found it, plus the frame's own calls.
    const bool signing = byFrame && Signing();
    std::lock_guard lock(m_contentMutex);
    // A key not seen before starts at 0, the same value VersionOf gives for it.
    uint64_t& version = m_versions[key];
    if (signing) {
        // Only the first change in a frame is noted. If a target at version 7 is drawn into twice
        // and goes to 12 and then 13, the noted version stays 7.
        bool known = false;
        for (int i = 0; i < m_touchedCount && !known; ++i)
            known = m_touched[i].key == key;
        if (!known && m_touchedCount < kMaxTouched)
            m_touched[m_touchedCount++] = Touched {key, version};
        else if (!known)
            m_touchedOverflow = true;
    }
    // The counter is shared by all keys and only rises, so a version is not handed out twice.
    version = ++m_contentSerial;
}

uint64_t GfxDevice::VersionOf(uint32_t key) const
{
    std::lock_guard lock(m_contentMutex);
    const auto it = m_versions.find(key);
    return it == m_versions.end() ? 0 : it->second;
}

// Signs what a draw or copy reads. A target this frame has overwritten needs no version, since the
// calls already signed determine its pixels; its own marker keeps it apart from versioned sources.
void GfxDevice::AddSource(uint32_t key)
{
    if (m_signature.WasOverwritten(key)) {
        m_signature.Add(Pack(kSignedFreshSource, key));
    } else {
        // For a target the frame has drawn into, the version from before its first change replaces
        // this one. The current number would be new each time and would keep equal frames from
        // matching.
        uint64_t version = VersionOf(key);
        {
            std::lock_guard lock(m_contentMutex);
            for (int i = 0; i < m_touchedCount; ++i)
                if (m_touched[i].key == key)
                    version = m_touched[i].before;
        }
        m_signature.Add(Pack(kSignedSource, key));
        m_signature.Add(version);
    }
}

// Folds in the target, source, draw state, transforms and clip in a fixed order. A draw without a
// texture adds 0 in place of its source.
void GfxDevice::AddDraw(uint64_t kind)
{
    const DrawState& s = GetDrawState();
    m_signature.Add(Pack(static_cast<int64_t>(kind), GetRenderTarget()));
    if (s.texture)
        AddSource(ContentKey(s.texture));
    else
        m_signature.Add(0);
    m_signature.Add(Pack(static_cast<int>(s.address), static_cast<int>(s.filter)));
    m_signature.Add(Pack(s.blend ? 1 : 0, s.alphaRef));
    m_signature.Add(Pack(static_cast<int>(s.srcBlend), static_cast<int>(s.destBlend)));
    m_signature.Add(Pack(static_cast<int>(s.colourOp), static_cast<int>(s.alphaOp)));
    m_signature.Add(Pack(s.colourArg1, s.colourArg2));
    m_signature.Add(Pack(s.alphaArg1, s.alphaArg2));
    // Gathered for each draw, but AddTransforms folds them in only when they differ from the last
    // ones signed.
    const Matrix transforms[3] = {GetTransform(TransformType::World), GetTransform(TransformType::View),
                                  GetTransform(TransformType::Projection)};
    m_signature.AddTransforms(transforms);
    // The flag comes first, so an unclipped draw differs from one clipped to an empty rectangle.
    m_signature.Add(m_clipped ? 1 : 0);
    if (m_clipped) {
        m_signature.Add(Pack(m_clip.left, m_clip.top));
        m_signature.Add(Pack(m_clip.right, m_clip.bottom));
    }
}

// A null area means the whole target. A partial area, or a target whose size cannot be read, marks
// nothing, because older pixels may still show.
void GfxDevice::NoteOverwritten(RenderTargetId target, const Rect* area)
{
    RenderTargetDesc desc;
    if (!area || (GetRenderTargetDesc(target, desc) && CoversWhole(*area, desc)))
        m_signature.MarkOverwritten(target);
}

} // namespace plat
