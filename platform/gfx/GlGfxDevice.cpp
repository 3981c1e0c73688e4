/*
 * Draws into textures that stand in for the screen and copies the back buffer's texture to the
 * window on present. A call enters through a Guard, which settles whether this thread may use the
 * GL context, then looks its ids up in m_targets and m_textures and issues GL calls. Draws first
 * send GL whatever differs from the last draw: program, uniforms, texture, sampler, blending,
 * scissor. That works only while the cached values (m_boundTexture, m_scissorOn, m_applied, each
 * program's versions) agree with GL, so a method that binds another texture or framebuffer puts
 * the expected one back before it returns. Create runs Init before anybody gets the device.
 */
#include "platform/gfx/GlGfxDevice.h"

#include "platform/os/DebugOutput.h"
#include "platform/os/GameWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>


namespace plat {
namespace {

// uPixel holds 1/width and 1/height of the current target. Clip space is 2 units wide, so on a
// target 640 pixels wide a pixel takes 2/640 and adding 1/640 shifts by half a pixel. Negating y
// puts the picture's top at GL's row 0, which is why the rectangles below go to GL without a
// vertical flip.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uTransform;
uniform vec2 uPixel;
out vec4 vColour;
out vec2 vUv;
void main()
{
    vec4 c = uTransform * vec4(aPosition, 1.0);
    // Pixel centres on whole screen coordinates, top row first, depth 0..1 clipped as 0..w.
    gl_Position = vec4(c.x + c.w * uPixel.x, -c.y + c.w * uPixel.y, 2.0 * c.z - c.w, c.w);
    vColour = aColour;
    vUv = aUv;
}
)";

// One fragment shader per case, chosen by the draw state: a software rasteriser pays for every
// branch of a shader that handles all texture-stage settings, so the usual cases get their
// own. Each gives exactly what the general shader gives for its states.
const char* const kFragmentHead = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
uniform ivec3 uColourOp;
uniform ivec3 uAlphaOp;
uniform int uAlphaRef;
out vec4 oColour;
)";

// The numbers are those of TextureOp and TextureArg. An argument of 0x12 is source 2 with the
// complement bit, so it gives 1 - texture; sources 0 and 1 both give the vertex colour. Operations
// without a case of their own, 4 among them, multiply. The clamp comes last because sums and the
// x2 and x4 forms can leave 0..1, and the alpha test that follows expects a value in that range.
const char* const kFragmentGeneral = R"(
vec4 Arg(int a, vec4 tex)
{
    int source = a & 15;
    vec4 v = source == 2 ? tex : source == 3 ? vec4(1.0) : source == 4 ? vec4(0.0) : vColour;
    if ((a & 16) != 0)
        v = vec4(1.0) - v;
    if ((a & 32) != 0)
        v = vec4(v.a);
    return v;
}

vec4 Op(int op, vec4 a1, vec4 a2, vec4 tex)
{
    switch (op) {
    case 2: return a1;
    case 3: return a2;
    case 5: return a1 * a2 * 2.0;
    case 6: return a1 * a2 * 4.0;
    case 7: return a1 + a2;
    case 8: return a1 + a2 - 0.5;
    case 9: return (a1 + a2 - 0.5) * 2.0;
    case 10: return a1 - a2;
    case 11: return a1 + a2 - a1 * a2;
    case 12: return mix(a2, a1, vColour.a);
    case 13: return mix(a2, a1, tex.a);
    default: return a1 * a2;
    }
}

vec4 Shade()
{
    vec4 tex = texture(uTexture, vUv);
    vec4 result;
    if (uColourOp.x == 1) {
        result = vColour;
    } else {
        vec3 c = Op(uColourOp.x, Arg(uColourOp.y, tex), Arg(uColourOp.z, tex), tex).rgb;
        float a = uAlphaOp.x == 1 ? vColour.a : Op(uAlphaOp.x, Arg(uAlphaOp.y, tex), Arg(uAlphaOp.z, tex), tex).a;
        result = vec4(c, a);
    }
    return clamp(result, 0.0, 1.0);
}
)";

// Texture x diffuse, colour and alpha.
const char* const kFragmentModulate = R"(
vec4 Shade()
{
    return texture(uTexture, vUv) * vColour;
}
)";

// The stage disabled: the vertex colour.
const char* const kFragmentFlat = R"(
vec4 Shade()
{
    return vColour;
}
)";

// Alpha is rounded to 0..255 before the comparison. With a reference of 1, an alpha of 0.001 gives
// floor(0.755) = 0 and is dropped, while 0.002 gives floor(1.01) = 1 and is drawn.
const char* const kFragmentAlphaTest = R"(
void main()
{
    vec4 result = Shade();
    if (floor(result.a * 255.0 + 0.5) < float(uAlphaRef))
        discard;
    oColour = result;
}
)";

// Without the alpha test the rasteriser may treat the draw as opaque when blending is off.
const char* const kFragmentNoTest = R"(
void main()
{
    oColour = Shade();
}
)";

SDL_Window* Sdl(GameWindow& window)
{
    return static_cast<SDL_Window*>(window.NativeHandle());
}

// The switch has no default, so a number outside the enumeration, which a cast from a record's int
// can produce, ends at GL_ONE.
GLenum GlBlend(BlendFactor f)
{
    switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColour: return GL_SRC_COLOR;
    case BlendFactor::InvSrcColour: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColour: return GL_DST_COLOR;
    case BlendFactor::InvDestColour: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    }
    return GL_ONE;
}

// The result is the first index of m_samplers and must match the order in which Init fills it:
// repeat, mirrored, clamped. Values other than Wrap and Mirror clamp.
int AddressIndex(TextureAddress a)
{
    return a == TextureAddress::Wrap ? 0 : a == TextureAddress::Mirror ? 1 : 2;
}

// Right and bottom are exclusive: {0, 0, 640, 480} fits a 640 x 480 picture. Empty and inverted
// rectangles are refused, so callers can pass the width and height on to GL as positive numbers.
bool Inside(const Rect& r, int width, int height)
{
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right
           && r.top < r.bottom;
}

// Only sets the colour that the next glClear uses. GL keeps it afterwards, so every clear here
// sets its own colour first. 0xFF800000 becomes red 128/255, green 0, blue 0, alpha 1.
void ClearColour(uint32_t argb)
{
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 ((argb >> 24) & 0xFF) / 255.0f);
}

// Returns 0 on failure, with the compiler's log in error if the caller passed one; the failed
// shader is already deleted then. A shader that compiled belongs to the caller.
unsigned Compile(GLenum type, const char* source, std::string* error)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error)
            *error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Whether the driver gave the texture eight bits in each of its four channels.
bool EightBitsAChannel(unsigned texture)
{
    // The size queries work on the bound texture, so the earlier binding is remembered here and
    // put back at the end.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    bool eight = true;
    for (GLenum channel : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE}) {
        GLint bits = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, channel, &bits);
        eight = eight && bits == 8;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return eight;
}

} // namespace

// Admits a call: the owner thread, or (shared use) whoever gets the lock; the context is made
// current for the outermost holder and given up again when it leaves.
class GlGfxDevice::Guard {
public:
    explicit Guard(const GlGfxDevice& device) : m_device(device), m_ok(device.Acquire()) {}
    ~Guard()
    {
        // A refused Acquire took neither the lock nor a depth count, so there is nothing to give
        // back.
        if (m_ok)
            m_device.Release();
    }
    explicit operator bool() const { return m_ok; }

private:
    const GlGfxDevice& m_device;
    bool m_ok;
};

// Outside shared use the owner passes without a lock, since the context stays current on its
// thread. In shared use a caller leaves with m_mutex held and m_lockDepth raised, and Release
// undoes both. A call made between LockContext and UnlockContext locks again on the same thread,
// so the mutex must let its holder do that.
bool GlGfxDevice::Acquire() const
{
    if (!m_shared) {
        if (std::this_thread::get_id() == m_owner)
            return true;
        // The test above read m_shared without the lock, and sharing may have begun since. It is
        // read again under the mutex that BeginSharedUse holds while setting it. If it is now true
        // the mutex stays locked and the call goes on like any shared one.
        m_mutex.lock();
        bool shared = m_shared;
        if (!shared) {
            m_mutex.unlock();
            const_cast<GlGfxDevice*>(this)->CountForeignThreadCall();
            DebugOutput("GlGfxDevice: called from a thread that does not hold the GL context\n");
            return false;
        }
    } else {
        m_mutex.lock();
    }
    // Only the step from 0 to 1 makes the context current; nested calls find it current already.
    if (m_lockDepth++ == 0)
        SDL_GL_MakeCurrent(Sdl(m_window), static_cast<SDL_GLContext>(m_context));
    return true;
}

void GlGfxDevice::Release() const
{
    if (!m_shared && m_lockDepth == 0)
        return; // the owner's ordinary call
    // The context is given up before the mutex. It can be current on only one thread at a time,
    // and the next holder makes it current as soon as it has the lock.
    if (--m_lockDepth == 0)
        SDL_GL_MakeCurrent(Sdl(m_window), nullptr);
    m_mutex.unlock();
}

// Does something only on the owner's thread, because a context can be released only by the thread
// it is current on. Afterwards no thread has it between calls, and each outermost Acquire fetches
// it.
void GlGfxDevice::BeginSharedUse()
{
    std::lock_guard lock(m_mutex);
    if (m_shared || std::this_thread::get_id() != m_owner)
        return;
    SDL_GL_MakeCurrent(Sdl(m_window), nullptr);
    m_shared = true;
}

// The calling thread becomes the owner even if another thread began the shared use. Inside a
// LockContext bracket the depth is not 0 and the call changes nothing, so the bracket's own
// release still finds the state it expects.
void GlGfxDevice::EndSharedUse()
{
    std::lock_guard lock(m_mutex);
    if (!m_shared || m_lockDepth != 0)
        return;
    m_shared = false;
    m_owner = std::this_thread::get_id();
    SDL_GL_MakeCurrent(Sdl(m_window), static_cast<SDL_GLContext>(m_context));
}

void GlGfxDevice::LockContext()
{
    // The owner outside shared use needs no bracket. Another thread outside shared use goes into
    // Acquire, where it is refused and counted; the refusal is not reported back to the caller.
    if (m_shared || std::this_thread::get_id() != m_owner)
        Acquire();
}

void GlGfxDevice::UnlockContext()
{
    // Mirrors LockContext: the owner's bracket outside shared use took nothing, so nothing is
    // released.
    if (m_lockDepth > 0 && m_shared)
        Release();
}

void GlGfxDevice::ThreadFinished()
{
    // SDL keeps the current context per thread; a thread it did not make never frees that.
    if (std::this_thread::get_id() != m_owner)
        SDL_TLSCleanup();
}

// Makes no GL call. The thread recorded as owner here is the one on which Init then makes the
// context current, so both must run on the same thread, as they do in Create.
GlGfxDevice::GlGfxDevice(GameWindow& window, const PresentParams& params)
    : GfxDevice(params)
    , m_window(window)
    , m_owner(std::this_thread::get_id())
{
}

// Returns null on failure and puts the reason in error if one was passed. When Init fails half
// way, the unique_ptr destroys the device and the destructor frees what had been made by then.
std::unique_ptr<GlGfxDevice> GlGfxDevice::Create(GameWindow& window, const PresentParams& params,
                                                 std::string* error)
{
    if (window.IsVirtual()) {
        if (error)
            *error = "the window has no display";
        return nullptr;
    }
    if (params.backBufferWidth < 1 || params.backBufferHeight < 1) {
        if (error)
            *error = "empty back buffer";
        return nullptr;
    }
    std::unique_ptr<GlGfxDevice> device(new GlGfxDevice(window, params));
    if (!device->Init(error))
        return nullptr;
    return device;
}

// The order matters: the context comes before every GL call, the scratch framebuffer before the
// first texture made without pixels, the probe before the back buffer that uses its answer, and
// the back buffer before the final binding.
bool GlGfxDevice::Init(std::string* error)
{
    SDL_GLContext context = SDL_GL_CreateContext(Sdl(m_window));
    if (!context) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    // Stored before any further step can fail, because the destructor does nothing without
    // m_context and would leave the context behind.
    m_context = context;
    SDL_GL_MakeCurrent(Sdl(m_window), context);
    // epoxy reports 3.3 as 33. OpenGL ES is refused too, since the shaders are written in desktop
    // GLSL 3.30.
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
        if (error)
            *error = "OpenGL 3.3 is not available";
        return false;
    }

    if (!MakePrograms(error))
        return false;

    // The vertex array remembers the buffer and layout set here, so Draw only has to bind the
    // array. The offsets follow Vertex: three floats take bytes 0 to 11, the colour 12 to 15, the
    // texture coordinate 16 to 23.
    auto makeStream = [](unsigned& vao, unsigned& vbo) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        // On a little-endian machine an ARGB colour lies in memory as B, G, R, A, which GL_BGRA
        // puts back in order. GL_TRUE scales 0..255 to 0..1.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
    };
    makeStream(m_streamVao, m_streamVbo);
    makeStream(m_userVao, m_userVbo);

    // Must exist before the next NewTexture call, because a texture made without pixels is cleared
    // through it.
    glGenFramebuffers(1, &m_scratchFbo);
    // Unit 0 stays active from here on; the programs' uTexture and the sampler binding in
    // ApplyState refer to it.
    glActiveTexture(GL_TEXTURE0);
    m_white = NewTexture(1, 1, PixelFormat::A8R8G8B8);
    // Whether the driver keeps unsized RGBA at 8 bits a channel, asked once for every texture.
    const unsigned probe = NewTexture(1, 1, PixelFormat::A8R8G8B8, nullptr, 0, PixelLayout::BGRA, GL_RGBA);
    // 0 makes NewTexture fall back to GL_RGBA8, so a driver that would store fewer bits still
    // gives eight per channel.
    m_asGivenFormat = probe && EightBitsAChannel(probe) ? GL_RGBA : 0;
    glDeleteTextures(1, &probe);
    const uint32_t white = 0xFFFFFFFFu;
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &white);

    // Samplers are indexed [address][filter], as ApplyState looks them up. A bound sampler
    // overrides the texture's own wrap and filter settings, so one texture can be drawn with
    // different ones without being changed.
    for (int a = 0; a < 3; ++a) {
        for (int f = 0; f < 2; ++f) {
            GLuint s = 0;
            glGenSamplers(1, &s);
            GLint wrap = a == 0 ? GL_REPEAT : a == 1 ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
            GLint filter = f == 0 ? GL_NEAREST : GL_LINEAR;
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
            m_samplers[a][f] = s;
        }
    }

    // These stay off for every draw; only the scissor test is switched later, with m_scissorOn
    // following it. GL starts with dithering on, which could alter the colours written.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);

    // The back buffer's entry starts with only a framebuffer. ResizeBackBuffer gives it its
    // texture, here and again at each reset that changes the size.
    Target back;
    glGenFramebuffers(1, &back.fbo);
    m_targets[kBackBuffer] = back;
    const PresentParams& p = GetPresentParams();
    if (!ResizeBackBuffer(p.backBufferWidth, p.backBufferHeight)) {
        if (error)
            *error = "cannot make the back buffer";
        return false;
    }
    if (!ApplyPresentParams(p)) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    BindCurrentTarget();
    // An error left pending here would be blamed on the first later call that checks glGetError.
    if (glGetError() != GL_NO_ERROR) {
        if (error)
            *error = "OpenGL reported an error while setting up";
        return false;
    }
    return true;
}

GlGfxDevice::~GlGfxDevice()
{
    if (!m_context)
        return;
    std::lock_guard lock(m_mutex);
    // Deleting GL objects needs the context current on this thread; after shared use no thread has
    // it, and this may not be the thread that used it last.
    SDL_GL_MakeCurrent(Sdl(m_window), static_cast<SDL_GLContext>(m_context));
    for (auto& t : m_targets)
        if (t.second.fbo)
            glDeleteFramebuffers(1, &t.second.fbo);
    for (auto& t : m_textures)
        glDeleteTextures(1, &t.second.name);
    // Spares were taken out of m_textures when they were kept, so the loop above does not reach
    // them.
    for (const Spare& spare : m_spares)
        glDeleteTextures(1, &spare.name);
    for (auto& row : m_samplers)
        for (unsigned s : row)
            if (s)
                glDeleteSamplers(1, &s);
    if (m_white)
        glDeleteTextures(1, &m_white);
    if (m_scratchFbo)
        glDeleteFramebuffers(1, &m_scratchFbo);
    if (m_backDepth)
        glDeleteRenderbuffers(1, &m_backDepth);
    // GL ignores the name 0 when deleting, so buffers and arrays that Init never got to need no
    // test.
    unsigned buffers[] = {m_streamVbo, m_userVbo};
    glDeleteBuffers(2, buffers);
    unsigned arrays[] = {m_streamVao, m_userVao};
    glDeleteVertexArrays(2, arrays);
    for (auto& row : m_programs)
        for (Program& p : row)
            if (p.name)
                glDeleteProgram(p.name);
    SDL_GL_MakeCurrent(Sdl(m_window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

// Builds m_programs[case][test], where test 1 includes the alpha test. The vertex shader is shared
// by all. At the first failure both loops stop; a program that did not link keeps its name, and
// the destructor deletes it.
bool GlGfxDevice::MakePrograms(std::string* error)
{
    // The order must match kGeneral, kModulate and kFlat, which ChooseProgram uses as the first
    // index.
    static const char* const bodies[kShaderCases] = {kFragmentGeneral, kFragmentModulate, kFragmentFlat};
    unsigned vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs)
        return false;
    bool ok = true;
    for (int c = 0; c < kShaderCases && ok; ++c) {
        for (int test = 0; test < 2 && ok; ++test) {
            // The three pieces depend on their order: the head declares the inputs, the body
            // defines Shade, and the tail's main calls it.
            const std::string source =
                std::string(kFragmentHead) + bodies[c] + (test ? kFragmentAlphaTest : kFragmentNoTest);
            unsigned fs = Compile(GL_FRAGMENT_SHADER, source.c_str(), error);
            if (!fs) {
                ok = false;
                break;
            }
            Program& p = m_programs[c][test];
            p.name = glCreateProgram();
            glAttachShader(p.name, vs);
            glAttachShader(p.name, fs);
            glLinkProgram(p.name);
            // GL keeps an attached shader until its program is deleted, so it can be let go right
            // after linking, whether or not that worked.
            glDeleteShader(fs);
            GLint linked = 0;
            glGetProgramiv(p.name, GL_LINK_STATUS, &linked);
            if (!linked) {
                if (error)
                    *error = "shader program does not link";
                ok = false;
                break;
            }
            // glUniform1i writes to the program in use, so the program must be selected before
            // uTexture is set below.
            glUseProgram(p.name);
            // A uniform that a program does not use has location -1, such as uColourOp in the flat
            // case. ApplyState tests for that before it compares and uploads the operations and
            // the alpha reference.
            p.uTransform = glGetUniformLocation(p.name, "uTransform");
            p.uPixel = glGetUniformLocation(p.name, "uPixel");
            p.uColourOp = glGetUniformLocation(p.name, "uColourOp");
            p.uAlphaOp = glGetUniformLocation(p.name, "uAlphaOp");
            p.uAlphaRef = glGetUniformLocation(p.name, "uAlphaRef");
            glUniform1i(glGetUniformLocation(p.name, "uTexture"), 0);
        }
    }
    glDeleteShader(vs);
    // m_active must name the program GL is really using, since ApplyState skips glUseProgram when
    // the pointers are equal.
    m_active = ok ? &m_programs[kGeneral][1] : nullptr;
    if (m_active)
        glUseProgram(m_active->name);
    return ok;
}

namespace {

// Comparing the whole number also rules out the modifier bits: 0x12, the complemented texture, is
// not plain Texture and goes to the general shader.
bool Plain(int arg, TextureArg source)
{
    return arg == static_cast<int>(source);
}

// Texture x diffuse in either order, without modifiers.
bool TextureTimesDiffuse(TextureOp op, int arg1, int arg2)
{
    return op == TextureOp::Modulate
           && ((Plain(arg1, TextureArg::Texture) && Plain(arg2, TextureArg::Diffuse))
               || (Plain(arg2, TextureArg::Texture) && Plain(arg1, TextureArg::Diffuse)));
}

} // namespace

// A disabled colour stage is enough for the flat case, because the general shader then returns the
// vertex colour with its alpha and ignores the alpha operation. The modulate case needs both
// operations to be texture x diffuse. The default DrawState, with alphaRef 1, gets [kModulate][1].
GlGfxDevice::Program& GlGfxDevice::ChooseProgram(const DrawState& s)
{
    int shaderCase = kGeneral;
    if (s.colourOp == TextureOp::Disable)
        shaderCase = kFlat;
    else if (TextureTimesDiffuse(s.colourOp, s.colourArg1, s.colourArg2)
             && TextureTimesDiffuse(s.alphaOp, s.alphaArg1, s.alphaArg2))
        shaderCase = kModulate;
    return m_programs[shaderCase][s.alphaRef > 0 ? 1 : 0];
}

// Leaves the scratch framebuffer bound for drawing, so the caller must call BindCurrentTarget
// before anything else draws. The scissor goes off first because it would limit the clear.
void GlGfxDevice::ClearTexture(unsigned name)
{
    ScissorOff();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_scratchFbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Detached again because a texture deleted while attached to a framebuffer that is not bound
    // would stay in memory.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

// sizeLimit is the GL name of a limit, not a size. Anything larger returns 0 before a GL object is
// made.
unsigned GlGfxDevice::NewTextureWithin(unsigned sizeLimit, int width, int height, PixelFormat format,
                                       const void* pixels, int pitch, PixelLayout layout, unsigned internalFormat)
{
    GLint maxSize = 0;
    glGetIntegerv(static_cast<GLenum>(sizeLimit), &maxSize);
    if (width > maxSize || height > maxSize)
        return 0;
    return NewTexture(width, height, format, pixels, pitch, layout, internalFormat);
}

// Returns 0 if GL reports an error, for instance when memory runs out, and deletes the texture in
// that case. Either way the texture ApplyState believes bound and the current target are bound
// again at the end.
unsigned GlGfxDevice::NewTexture(int width, int height, PixelFormat format, const void* pixels, int pitch,
                                 PixelLayout layout, unsigned internalFormat)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    if (pixels) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // GL counts the row length in pixels of 4 bytes: a pitch of 1024 means 256 pixels from row
        // to row, even if only 200 of them are used.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat ? static_cast<GLint>(internalFormat) : GL_RGBA8, width, height, 0,
                 layout == PixelLayout::RGBA ? GL_RGBA : GL_BGRA,
                 GL_UNSIGNED_BYTE, pixels);
    // Back to 0, which means rows as long as the upload is wide; uploads that set no row length
    // rely on it.
    if (pixels)
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // There is only level 0. Without this limit GL would expect smaller levels whenever a
    // mipmapping filter is used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Alpha is still stored, but sampling returns 1. The setting belongs to the GL texture, so a
    // spare may only be reused for a format with the same need.
    if (format == PixelFormat::X8R8G8B8 || format == PixelFormat::R5G6B5)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (!pixels)
        ClearTexture(name); // rather than start with whatever the memory held
    glBindTexture(GL_TEXTURE_2D, m_boundTexture);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        name = 0;
    }
    BindCurrentTarget();
    return name;
}

// Unsized RGBA given BGRA bytes (our pictures' order and the window's): Mesa then stores the
// pixels in that order, and an upload (a video's every frame) or the present is a plain copy
// instead of a conversion of every pixel. The values read back are the same as from RGBA8. Not
// for render targets: llvmpipe draws into a BGRA target without depth by other rounding rules.
unsigned GlGfxDevice::NewTextureAsGiven(int width, int height, PixelFormat format, const void* pixels, int pitch,
                                        PixelLayout layout)
{
    // The limit asked is the one for sampled textures; render targets go by the renderbuffer limit
    // in DoCreateRenderTarget.
    return NewTextureWithin(GL_MAX_TEXTURE_SIZE, width, height, format, pixels, pitch, layout, m_asGivenFormat);
}

bool GlGfxDevice::ResizeBackBuffer(int width, int height)
{
    Target& back = m_targets[kBackBuffer];
    if (back.texture) {
        auto it = m_textures.find(back.texture);
        if (it != m_textures.end() && it->second.width == width && it->second.height == height)
            return true;
        if (it != m_textures.end()) {
            glDeleteTextures(1, &it->second.name);
            m_textures.erase(it);
        }
        back.texture = 0;
    }
    // In the window's byte order the present is a plain copy instead of a shaded pass over the
    // screen (several ms a frame on the software rasteriser).
    unsigned name = NewTextureAsGiven(width, height, PixelFormat::A8R8G8B8);
    if (!name)
        return false;
    back.texture = NewObjectId();
    m_textures[back.texture] = Texture{name, width, height, PixelFormat::A8R8G8B8};
    glBindFramebuffer(GL_FRAMEBUFFER, back.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    // llvmpipe draws into a BGRA target without depth on a rasteriser of its own that rounds
    // otherwise (a pixel centre on the edge between two texels may take the other texel); an
    // unused depth buffer keeps the back buffer drawn exactly as every other target.
    if (!m_backDepth)
        glGenRenderbuffers(1, &m_backDepth);
    // The depth storage is made anew at each size change so that it matches the colour texture.
    glBindRenderbuffer(GL_RENDERBUFFER, m_backDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_backDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    ScissorOff();
    // New back buffers start opaque black, whereas NewTexture leaves transparent black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    BindCurrentTarget();
    return complete;
}

// In a window the requested back-buffer size does not change the window; DoPresent stretches the
// picture to it instead. The window is touched only to enter, adjust or leave full screen.
bool GlGfxDevice::ApplyPresentParams(const PresentParams& params)
{
    SDL_GL_SetSwapInterval(params.interval == PresentInterval::Immediate ? 0 : 1);
    if (!params.windowed)
        return m_window.SetFullscreen(true, params.backBufferWidth, params.backBufferHeight, params.refreshRate);
    if (m_window.IsFullscreen())
        return m_window.SetFullscreen(false, 0, 0, 0);
    return true;
}

const GlGfxDevice::Target* GlGfxDevice::FindTarget(RenderTargetId target) const
{
    auto it = m_targets.find(target);
    return it == m_targets.end() ? nullptr : &it->second;
}

const GlGfxDevice::Texture* GlGfxDevice::FindTexture(TextureId texture) const
{
    auto it = m_textures.find(texture);
    return it == m_textures.end() ? nullptr : &it->second;
}

// Restores the framebuffer for both reading and drawing, with its viewport, after a method has
// bound others. If the current target no longer exists, the back buffer takes its place. Init
// creates textures before the back buffer has an entry, and then framebuffer 0 is bound.
void GlGfxDevice::BindCurrentTarget()
{
    const Target* t = FindTarget(m_current);
    if (!t) {
        m_current = kBackBuffer;
        t = FindTarget(m_current);
    }
    const Texture* tex = t ? FindTexture(t->texture) : nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->fbo : 0);
    // The size is never 0, because ApplyState divides by it.
    m_currentWidth = tex ? tex->width : 1;
    m_currentHeight = tex ? tex->height : 1;
    glViewport(0, 0, m_currentWidth, m_currentHeight);
    // Tells every program that its uPixel may be out of date; each uploads the new value when it
    // is next used.
    ++m_pixelVersion;
}

bool GlGfxDevice::GetRenderTargetDesc(RenderTargetId target, RenderTargetDesc& desc) const
{
    Guard g(*this);
    if (!g)
        return false;
    const Target* t = FindTarget(target);
    const Texture* tex = t ? FindTexture(t->texture) : nullptr;
    if (!tex)
        return false;
    desc.width = tex->width;
    desc.height = tex->height;
    desc.format = tex->format;
    // Reports the format the caller asked for, not the one the texture is stored in.
    if (target == kBackBuffer)
        desc.format = GetPresentParams().backBufferFormat == PixelFormat::Unknown ? PixelFormat::X8R8G8B8
                                                                                   : GetPresentParams().backBufferFormat;
    return true;
}

TextureId GlGfxDevice::GetRenderTargetTexture(RenderTargetId target) const
{
    Guard g(*this);
    // The back buffer has a texture, but its id is not given out, so callers cannot draw from it.
    if (!g || target == kBackBuffer)
        return 0;
    const Target* t = FindTarget(target);
    return t ? t->texture : 0;
}

bool GlGfxDevice::SetRenderTarget(RenderTargetId target)
{
    Guard g(*this);
    // An unknown id leaves the current target as it was.
    if (!g || !FindTarget(target))
        return false;
    m_current = target;
    BindCurrentTarget();
    return true;
}

// Clears whatever framebuffer is bound, so it depends on the other methods having restored the
// current target. The scissor would also limit glClear.
bool GlGfxDevice::DoClear(uint32_t argb)
{
    Guard g(*this);
    if (!g)
        return false;
    ScissorOff();
    ClearColour(argb);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool GlGfxDevice::DoColorFill(RenderTargetId target, const Rect* area, uint32_t argb)
{
    Guard g(*this);
    if (!g)
        return false;
    const Target* t = FindTarget(target);
    const Texture* tex = t ? FindTexture(t->texture) : nullptr;
    if (!tex)
        return false;
    Rect r = area ? *area : Rect{0, 0, tex->width, tex->height};
    if (!Inside(r, tex->width, tex->height))
        return false;
    // glClear covers the whole framebuffer, so the scissor test narrows it to the rectangle.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->fbo);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.Width(), r.Height());
    ClearColour(argb);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // GL's scissor rectangle is now that of the fill, not m_scissor. With the flag off, ApplyClip
    // sets the clip again; left on, it would find m_scissor equal to the clip and keep the wrong
    // rectangle.
    m_scissorOn = false;
    BindCurrentTarget();
    return true;
}

bool GlGfxDevice::DoStretchRect(RenderTargetId src, const Rect* srcRect, RenderTargetId dst, const Rect* dstRect,
                                TextureFilter filter)
{
    Guard g(*this);
    // One target cannot be both source and destination, since GL leaves a blit between overlapping
    // areas undefined.
    if (!g || src == dst)
        return false;
    const Target* s = FindTarget(src);
    const Target* d = FindTarget(dst);
    const Texture* st = s ? FindTexture(s->texture) : nullptr;
    const Texture* dt = d ? FindTexture(d->texture) : nullptr;
    if (!st || !dt)
        return false;
    Rect sr = srcRect ? *srcRect : Rect{0, 0, st->width, st->height};
    Rect dr = dstRect ? *dstRect : Rect{0, 0, dt->width, dt->height};
    if (!Inside(sr, st->width, st->height) || !Inside(dr, dt->width, dt->height))
        return false;
    // The scissor would cut off the blit at the destination too.
    ScissorOff();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d->fbo);
    glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
                      GL_COLOR_BUFFER_BIT, filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
    BindCurrentTarget();
    return glGetError() == GL_NO_ERROR;
}

// If the target or area is refused, argb keeps its old contents. Rows need no flipping, because
// row 0 in GL is already the top one.
bool GlGfxDevice::ReadPixels(RenderTargetId target, const Rect& area, std::vector<uint32_t>& argb)
{
    Guard g(*this);
    if (!g)
        return false;
    const Target* t = FindTarget(target);
    const Texture* tex = t ? FindTexture(t->texture) : nullptr;
    if (!tex || !Inside(area, tex->width, tex->height))
        return false;
    argb.resize(static_cast<size_t>(area.Width()) * area.Height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Read as whole 32-bit words with alpha in the highest bits, the pixels are 0xAARRGGBB
    // whatever the machine's byte order.
    glReadPixels(area.left, area.top, area.Width(), area.Height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 argb.data());
    BindCurrentTarget();
    return glGetError() == GL_NO_ERROR;
}

// Reuses a destroyed texture of the same size where there is one, and makes a new one if there is
// none or reusing it fails.
TextureId GlGfxDevice::DoCreateTexture(int width, int height, PixelFormat format)
{
    Guard g(*this);
    if (!g || width < 1 || height < 1)
        return 0;
    unsigned name = TakeSpare(width, height, format);
    if (name) {
        // A spare still shows its former picture. The clear moves the framebuffer binding, which
        // the next line puts back.
        ClearTexture(name);
        BindCurrentTarget();
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &name);
            name = 0;
        }
    }
    if (!name)
        name = NewTextureAsGiven(width, height, format);
    if (!name)
        return 0;
    // A reused GL texture also gets a fresh id, so an id kept from its former life finds nothing.
    TextureId id = NewObjectId();
    m_textures[id] = Texture{name, width, height, format};
    return id;
}

TextureId GlGfxDevice::DoCreateTextureWithPixels(int width, int height, PixelFormat format, const void* pixels,
                                                 int pitch, PixelLayout layout)
{
    Guard g(*this);
    // A picture 100 pixels wide needs a pitch of at least 400. 404 will do, 402 will not, because
    // the row length is given to GL in whole pixels.
    if (!g || width < 1 || height < 1 || !pixels || pitch < width * 4 || pitch % 4 != 0)
        return 0;
    unsigned name = TakeSpare(width, height, format);
    if (name) {
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
        // Every pixel is overwritten, so the spare needs no clearing.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, layout == PixelLayout::RGBA ? GL_RGBA : GL_BGRA,
                        GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture(GL_TEXTURE_2D, m_boundTexture);
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &name);
            name = 0;
        }
    }
    if (!name)
        name = NewTextureAsGiven(width, height, format, pixels, pitch, layout);
    if (!name)
        return 0;
    TextureId id = NewObjectId();
    m_textures[id] = Texture {name, width, height, format};
    return id;
}

// pixels points to the first pixel of the area, not of the texture, and pitch steps from one row
// of the area to the next. Areas that are empty or reach outside the texture are refused.
bool GlGfxDevice::DoUpdateTexture(TextureId texture, const Rect& area, const void* pixels, int pitch,
                                  PixelLayout layout)
{
    Guard g(*this);
    if (!g || !pixels || pitch < area.Width() * 4 || pitch % 4 != 0)
        return false;
    const Texture* tex = FindTexture(texture);
    if (!tex || !Inside(area, tex->width, tex->height))
        return false;
    glBindTexture(GL_TEXTURE_2D, tex->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.Width(), area.Height(),
                    layout == PixelLayout::BGRA ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // ApplyState skips binding when the draw state's texture is unchanged, so the texture it bound
    // last has to be bound again here.
    glBindTexture(GL_TEXTURE_2D, m_boundTexture);
    return glGetError() == GL_NO_ERROR;
}

void GlGfxDevice::DoDestroyTexture(TextureId texture)
{
    Guard g(*this);
    if (!g)
        return;
    for (const auto& t : m_targets)
        if (t.second.texture == texture)
            return; // belongs to its render target
    auto it = m_textures.find(texture);
    if (it == m_textures.end())
        return;
    // A draw state may still name this id and would count as unchanged, so draws would go on
    // sampling a GL texture that may soon hold another picture. Marked dirty, the next ApplyState
    // looks the id up, finds nothing and uses white.
    if (m_boundTexture == it->second.name) {
        m_boundTexture = 0;
        m_stateDirty = true;
    }
    KeepSpare(it->second);
    m_textures.erase(it);
}

// Takes over the GL texture and keeps it for TakeSpare within a budget of kSpareBytes, counted at
// 4 bytes a pixel. The oldest are deleted to make room.
void GlGfxDevice::KeepSpare(const Texture& texture)
{
    const size_t bytes = size_t(texture.width) * size_t(texture.height) * 4;
    // Larger than the whole budget: deleted at once, without pushing out the others. It also means
    // the loop below ends by the time the list is empty, when m_spareBytes is 0.
    if (bytes > kSpareBytes) {
        glDeleteTextures(1, &texture.name);
        return;
    }
    while (m_spareBytes + bytes > kSpareBytes) {
        const Spare& oldest = m_spares.front();
        glDeleteTextures(1, &oldest.name);
        m_spareBytes -= size_t(oldest.width) * size_t(oldest.height) * 4;
        m_spares.pop_front();
    }
    // Records whether alpha reads as 1, the one thing in which textures of different formats
    // differ here.
    const bool opaque = texture.format == PixelFormat::X8R8G8B8 || texture.format == PixelFormat::R5G6B5;
    m_spares.push_back({texture.name, texture.width, texture.height, opaque});
    m_spareBytes += bytes;
}

// Size and opacity must match exactly. The name returned belongs to the caller and still holds its
// old pixels; 0 means there is no match.
unsigned GlGfxDevice::TakeSpare(int width, int height, PixelFormat format)
{
    const bool opaque = format == PixelFormat::X8R8G8B8 || format == PixelFormat::R5G6B5;
    // The latest kept first: its memory is the likeliest still in the caches.
    for (auto it = m_spares.rbegin(); it != m_spares.rend(); ++it) {
        if (it->width != width || it->height != height || it->opaque != opaque)
            continue;
        const unsigned name = it->name;
        m_spareBytes -= size_t(width) * size_t(height) * 4;
        // The base of a reverse iterator points one element further on, so it is advanced first.
        // For the last spare, it.base() is end(), while std::next(it).base() is that spare itself.
        m_spares.erase(std::next(it).base());
        return name;
    }
    return 0;
}

bool GlGfxDevice::GetTextureSize(TextureId texture, int& width, int& height) const
{
    Guard g(*this);
    const Texture* tex = g ? FindTexture(texture) : nullptr;
    if (!tex)
        return false;
    width = tex->width;
    height = tex->height;
    return true;
}

// Makes no GL call and needs no Guard; the product is worked out at the next draw, so several
// changes in a row cost one multiplication. The enumerators World, View and Projection serve as
// indices 0 to 2.
void GlGfxDevice::SetTransform(TransformType type, const Matrix& m)
{
    m_transforms[static_cast<int>(type)] = m;
    m_transformDirty = true;
}

const Matrix& GlGfxDevice::GetTransform(TransformType type) const
{
    return m_transforms[static_cast<int>(type)];
}

// Brings GL in line with m_state just before a draw. Texture, sampler and blending belong to the
// context and are compared with m_applied, or all sent when m_stateDirty is set. Uniforms belong
// to each program, so every program remembers what it was last given.
void GlGfxDevice::ApplyState()
{
    if (m_transformDirty) {
        // Vectors stand on the left, so world is applied first and projection last.
        m_transformAll = m_transforms[0] * m_transforms[1] * m_transforms[2];
        ++m_transformVersion;
        m_transformDirty = false;
    }
    const DrawState& s = m_state;
    const DrawState& a = m_applied;
    bool all = m_stateDirty;
    Program& p = ChooseProgram(s);
    if (&p != m_active) {
        glUseProgram(p.name);
        m_active = &p;
    }
    // A version number rather than a flag: after one change, each program still has to upload the
    // matrix when its own turn comes, and a flag cleared by the first would hide the change from
    // the rest.
    if (p.transformVersion != m_transformVersion) {
        // Rows uploaded as GL columns: the shader's M x v is then the row vector v x all.
        glUniformMatrix4fv(p.uTransform, 1, GL_FALSE, &m_transformAll.m[0][0]);
        p.transformVersion = m_transformVersion;
    }
    if (p.pixelVersion != m_pixelVersion) {
        glUniform2f(p.uPixel, 1.0f / m_currentWidth, 1.0f / m_currentHeight);
        p.pixelVersion = m_pixelVersion;
    }
    if (all || s.texture != a.texture || m_boundTexture == 0) {
        // Texture 0 and ids that no longer exist are both drawn as white, which leaves the vertex
        // colour unchanged when multiplied.
        const Texture* tex = s.texture ? FindTexture(s.texture) : nullptr;
        unsigned name = tex ? tex->name : m_white;
        glBindTexture(GL_TEXTURE_2D, name);
        m_boundTexture = name;
    }
    if (all || s.address != a.address || s.filter != a.filter)
        glBindSampler(0, m_samplers[AddressIndex(s.address)][s.filter == TextureFilter::Linear ? 1 : 0]);
    if (all || s.blend != a.blend) {
        if (s.blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    if (all || s.srcBlend != a.srcBlend || s.destBlend != a.destBlend)
        glBlendFunc(GlBlend(s.srcBlend), GlBlend(s.destBlend));
    const int colourOp[3] = {static_cast<int>(s.colourOp), s.colourArg1, s.colourArg2};
    if (p.uColourOp >= 0 && !std::equal(colourOp, colourOp + 3, p.colourOp)) {
        glUniform3i(p.uColourOp, colourOp[0], colourOp[1], colourOp[2]);
        std::copy(colourOp, colourOp + 3, p.colourOp);
    }
    const int alphaOp[3] = {static_cast<int>(s.alphaOp), s.alphaArg1, s.alphaArg2};
    if (p.uAlphaOp >= 0 && !std::equal(alphaOp, alphaOp + 3, p.alphaOp)) {
        glUniform3i(p.uAlphaOp, alphaOp[0], alphaOp[1], alphaOp[2]);
        std::copy(alphaOp, alphaOp + 3, p.alphaOp);
    }
    if (p.uAlphaRef >= 0 && p.alphaRef != s.alphaRef) {
        glUniform1i(p.uAlphaRef, s.alphaRef);
        p.alphaRef = s.alphaRef;
    }
    m_applied = s;
    m_stateDirty = false;
}

// A count of 0 is allowed, with or without a pointer, and leaves an empty stream from which
// DoDrawTriangles refuses to draw.
bool GlGfxDevice::DoSetVertices(const Vertex* vertices, uint32_t count)
{
    Guard g(*this);
    if (!g || (!vertices && count > 0))
        return false;
    size_t bytes = static_cast<size_t>(count) * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, m_streamVbo);
    if (bytes > m_streamCapacity) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STREAM_DRAW);
        m_streamCapacity = bytes;
    } else if (bytes > 0) {
        // New storage of the same size is asked for before writing, so the driver need not wait
        // for earlier draws that still read the old. The capacity never shrinks: after 100
        // vertices (2400 bytes), an upload of 10 writes 240 bytes into 2400.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_streamCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
    }
    m_streamCount = count;
    return glGetError() == GL_NO_ERROR;
}

// Sets the scissor rectangle when the test was off or the clip has changed. A clip with negative
// width or height is given to GL as 0, because GL rejects negative sizes, and then nothing is
// drawn.
void GlGfxDevice::ApplyClip()
{
    const Rect* clip = GetDrawClip();
    if (!clip) {
        ScissorOff();
        return;
    }
    if (!m_scissorOn) {
        glEnable(GL_SCISSOR_TEST);
        m_scissorOn = true;
    } else if (m_scissor == *clip) {
        return;
    }
    // Our targets keep their top row first, so GL's rows count from the top here.
    glScissor(clip->left, clip->top, std::max(clip->Width(), 0), std::max(clip->Height(), 0));
    m_scissor = *clip;
}

// Called before clears and blits, which GL would otherwise limit to the draw clip. m_scissorOn has
// to follow GL, or the next ApplyClip would wrongly skip its work.
void GlGfxDevice::ScissorOff()
{
    if (m_scissorOn) {
        glDisable(GL_SCISSOR_TEST);
        m_scissorOn = false;
    }
}

// Draws into the framebuffer that is bound; the callers have checked the range and filled the
// buffer behind vao.
bool GlGfxDevice::Draw(unsigned vao, uint32_t first, uint32_t count)
{
    ApplyState();
    ApplyClip();
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    return glGetError() == GL_NO_ERROR;
}

bool GlGfxDevice::DoDrawTriangles(uint32_t firstVertex, uint32_t triangleCount)
{
    Guard g(*this);
    // Worked out in 64 bits: 0x60000000 triangles need 4831838208 vertices, which would wrap to
    // 536870912 in 32 bits and might pass the check. Once checked, the product below fits.
    uint64_t end = uint64_t(firstVertex) + uint64_t(triangleCount) * 3;
    if (!g || triangleCount == 0 || end > m_streamCount)
        return false;
    return Draw(m_streamVao, firstVertex, triangleCount * 3);
}

bool GlGfxDevice::DoDrawUserTriangles(const Vertex* vertices, uint32_t triangleCount)
{
    Guard g(*this);
    if (!g || !vertices || triangleCount == 0)
        return false;
    size_t bytes = static_cast<size_t>(triangleCount) * 3 * sizeof(Vertex);
    // A buffer and vertex array of its own leave the shared stream and m_streamCount as they were.
    glBindBuffer(GL_ARRAY_BUFFER, m_userVbo);
    if (bytes > m_userCapacity) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STREAM_DRAW);
        m_userCapacity = bytes;
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_userCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
    }
    return Draw(m_userVao, 0, triangleCount * 3);
}

bool GlGfxDevice::DoPresent()
{
    Guard g(*this);
    if (!g)
        return false;
    const Target* back = FindTarget(kBackBuffer);
    const Texture* tex = back ? FindTexture(back->texture) : nullptr;
    if (!tex)
        return false;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(Sdl(m_window), &dw, &dh);
    // A window without a drawable area skips the copy, but the swap below still takes place.
    if (dw > 0 && dh > 0) {
        ScissorOff();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, back->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // At equal sizes the copy is pixel for pixel; otherwise the picture is stretched over the
        // whole window with linear filtering.
        bool same = dw == tex->width && dh == tex->height;
        // Our pictures are stored top row first; the window's first row is its bottom.
        glBlitFramebuffer(0, 0, tex->width, tex->height, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
    }
    SDL_GL_SwapWindow(Sdl(m_window));
    // The copy left the window's framebuffer bound, and later draws and clears expect the current
    // target.
    BindCurrentTarget();
    return glGetError() == GL_NO_ERROR;
}

// The window changes first, then the back buffer; a failure returns at once and keeps the steps
// already done. Other textures and render targets survive, but the back buffer becomes the current
// target, and the next draw sends its state again.
bool GlGfxDevice::DoReset(const PresentParams& params)
{
    Guard g(*this);
    if (!g || params.backBufferWidth < 1 || params.backBufferHeight < 1)
        return false;
    if (!ApplyPresentParams(params))
        return false;
    if (!ResizeBackBuffer(params.backBufferWidth, params.backBufferHeight))
        return false;
    m_current = kBackBuffer;
    BindCurrentTarget();
    m_stateDirty = true;
    m_transformDirty = true;
    return true;
}

RenderTargetId GlGfxDevice::DoCreateRenderTarget(int width, int height, PixelFormat format)
{
    Guard g(*this);
    if (!g)
        return 0;
    unsigned name = NewTextureWithin(GL_MAX_RENDERBUFFER_SIZE, width, height, format);
    if (!name)
        return 0;
    Target t;
    glGenFramebuffers(1, &t.fbo);
    // NewTexture left the current target bound, so from here to the end the new framebuffer takes
    // its place, and every way out rebinds the current one.
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &name);
        BindCurrentTarget();
        return 0;
    }
    // The texture was cleared to transparent black when made, but a new target must start opaque.
    ScissorOff();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The texture and the target get separate ids: one to draw from, the other to draw into.
    t.texture = NewObjectId();
    m_textures[t.texture] = Texture{name, width, height, format};
    RenderTargetId id = NewObjectId();
    m_targets[id] = t;
    BindCurrentTarget();
    return id;
}

// The back buffer cannot be destroyed. Framebuffer and texture go together, and destroying the
// current target makes the back buffer current.
bool GlGfxDevice::DoDestroyRenderTarget(RenderTargetId target)
{
    Guard g(*this);
    if (!g || target == kBackBuffer)
        return false;
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return false;
    glDeleteFramebuffers(1, &it->second.fbo);
    auto tex = m_textures.find(it->second.texture);
    if (tex != m_textures.end()) {
        if (m_boundTexture == tex->second.name) {
            m_boundTexture = 0;
            m_stateDirty = true;
        }
        // Deleted rather than kept as a spare: the spares come from ordinary textures, which are
        // made with m_asGivenFormat as their storage format.
        glDeleteTextures(1, &tex->second.name);
        m_textures.erase(tex);
    }
    m_targets.erase(it);
    if (m_current == target)
        m_current = kBackBuffer;
    // Deleting a bound framebuffer makes GL fall back to the window's, so the right one is bound
    // again.
    BindCurrentTarget();
    return true;
}

std::string GlGfxDevice::GetRendererName() const
{
    Guard g(*this);
    if (!g)
        return {};
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which a std::string cannot be built from.
    return renderer ? renderer : "";
}

int64_t GlGfxDevice::GetAvailableTextureMemory() const
{
    Guard g(*this);
    if (!g)
        return -1;
    // The ATI query writes four numbers, so the array needs four places; only the first is used.
    // The product is 64-bit because 4194304 KB is already 4294967296 bytes, one more than 32 bits
    // can hold.
    GLint kb[4] = {};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(0x9049, kb); // current available video memory, KB
        return int64_t(kb[0]) * 1024;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        glGetIntegerv(0x87FC, kb); // free texture memory, KB
        return int64_t(kb[0]) * 1024;
    }
    return -1;
}

} // namespace plat
