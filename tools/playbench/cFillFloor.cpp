/*
 * Replays the draws of a recorded frame straight through OpenGL and times them. Init does the
 * preparation once, in a context of its own: it builds the programs, copies the textures, brings
 * the vertices under one matrix and reduces each draw to an sDraw entry. Draw then walks m_draws
 * over a single vertex buffer into an off-screen texture, and TimeFrame follows it with a ReadBack
 * that waits for the result. Init has to succeed first, and it leaves its context current, which
 * Draw and ReadBack rely on since they do not switch to it themselves.
 */
#include "tools/playbench/cFillFloor.h"

#include "Engine/dev/gfx/cTexture.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstring>
#include <string>

// The calls of SDL's for a context of its own (SDL's headers bring a lerp that clashes with
// the engine's).
extern "C" {
typedef void* SDL_GLContext;
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window);
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context);
SDL_GLContext SDL_GL_GetCurrentContext(void);
SDL_Window* SDL_GL_GetCurrentWindow(void);
void SDL_GL_DeleteContext(SDL_GLContext context);
}

namespace {

// uPixel is 1/width and 1/height. Clip space is 2 wide, so after the divide by w that is half a
// pixel: 0.00125 for a width of 800, where a pixel spans 0.0025. Negating y puts the top of the
// picture in row 0 of the target, and 2z - w stretches a depth of 0..1 to OpenGL's -1..1.
const char* kVertexShader = R"(#version 330 core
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
    gl_Position = vec4(c.x + c.w * uPixel.x, -c.y + c.w * uPixel.y, 2.0 * c.z - c.w, c.w);
    vColour = aColour;
    vUv = aUv;
})";

// Transparent pixels are skipped as the game's alpha test does; where nothing is blended the
// test cannot fire and is left out.
const char* kTexturedShader = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 oColour;
void main()
{
    vec4 c = texture(uTexture, vUv) * vColour;
#ifdef TEST
    if (c.a < 0.5 / 255.0)
        discard;
#endif
    oColour = c;
})";

const char* kFlatShader = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
out vec4 oColour;
void main()
{
#ifdef TEST
    if (vColour.a < 0.5 / 255.0)
        discard;
#endif
    oColour = vColour;
})";

GLenum GlBlend(plat::BlendFactor f)
{
    switch (f) {
    case plat::BlendFactor::Zero: return GL_ZERO;
    case plat::BlendFactor::One: return GL_ONE;
    case plat::BlendFactor::SrcColour: return GL_SRC_COLOR;
    case plat::BlendFactor::InvSrcColour: return GL_ONE_MINUS_SRC_COLOR;
    case plat::BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case plat::BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case plat::BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case plat::BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case plat::BlendFactor::DestColour: return GL_DST_COLOR;
    case plat::BlendFactor::InvDestColour: return GL_ONE_MINUS_DST_COLOR;
    case plat::BlendFactor::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    }
    return GL_ONE;
}

} // namespace

cFillFloor::~cFillFloor()
{
    if (!m_context)
        return;
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // The GL names below belong to m_context, so it has to be current while they are deleted; the
    // context that was current before is set again afterwards.
    SDL_GL_MakeCurrent(window, m_context);
    glDeleteTextures(static_cast<GLsizei>(m_names.size()), m_names.data());
    glDeleteTextures(1, &m_target);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
    for (unsigned program : {m_textured[0], m_textured[1], m_flat[0], m_flat[1]})
        glDeleteProgram(program);
    SDL_GL_MakeCurrent(window, previous);
    SDL_GL_DeleteContext(m_context);
}

// alphaTest switches on the TEST blocks of the shaders, so one source gives two programs. The
// result is 0 when a shader does not compile or the program does not link.
unsigned cFillFloor::Program(const char* vs, const char* fs, bool alphaTest)
{
    auto compile = [alphaTest](GLenum type, const char* source) {
        // The version line first, then the switch.
        const std::string text(source);
        const size_t eol = text.find('\n') + 1;
        const std::string full = text.substr(0, eol) + (alphaTest ? "#define TEST 1\n" : "") + text.substr(eol);
        const char* p = full.c_str();
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        return ok ? s : 0u;
    };
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f)
        return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0;
}

bool cFillFloor::Init(SDL_Window* window, int width, int height, const std::vector<plat::RecordedDraw>& draws,
                      const std::map<plat::TextureId, const cTexture*>& textures)
{
    m_width = width;
    m_height = height;
    m_context = SDL_GL_CreateContext(window);
    if (!m_context)
        return false;
    SDL_GL_MakeCurrent(window, m_context);
    // Index 1 holds the variants with the alpha test; Draw picks by the blend flag of the draw, so
    // only blended draws run the discard.
    for (int test = 0; test < 2; ++test) {
        m_textured[test] = Program(kVertexShader, kTexturedShader, test);
        m_flat[test] = Program(kVertexShader, kFlatShader, test);
        if (!m_textured[test] || !m_flat[test])
            return false;
    }

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(plat::Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // A vertex is three floats of position (12 bytes), four colour bytes, and two floats of uv
    // from byte 16. GL_BGRA reads a little-endian 0xAARRGGBB value in the right channel order, and
    // GL_TRUE scales its bytes to 0..1.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(plat::Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(plat::Vertex), reinterpret_cast<void*>(16));

    glGenTextures(1, &m_target);
    glBindTexture(GL_TEXTURE_2D, m_target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_target, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DITHER);

    // Textures from the engine's CPU copies, with the engine's word on their opacity.
    std::map<plat::TextureId, std::pair<unsigned, bool>> made;
    for (const auto& [id, texture] : textures) {
        const plat::CpuImage& image = texture->GetPixels();
        // An empty image gets no entry in made, so textured draws that use it are counted in
        // m_unknownTextures below.
        if (image.Empty())
            continue;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     image.pixels.data());
        // Only level 0 is uploaded; without this limit a filter that uses mipmaps would find the
        // texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        made[id] = {name, texture->IsOpaque()};
        m_names.push_back(name);
    }

    // One matrix for the whole frame, as the game's 2D layers share one camera; the vertices
    // of a draw made under another are moved into it here.
    const plat::Matrix all =
        draws.empty() ? plat::Matrix {} : draws.front().world * draws.front().view * draws.front().projection;
    // Running start of each draw in the shared buffer: draws of 6, 12 and 6 vertices start at 0, 6
    // and 18.
    unsigned first = 0;
    for (const plat::RecordedDraw& d : draws) {
        sDraw draw;
        draw.first = first;
        draw.count = static_cast<unsigned>(d.vertices.size());
        first += draw.count;
        const plat::Matrix mine = d.world * d.view * d.projection;
        const bool same = std::memcmp(&mine, &all, sizeof mine) == 0;
        plat::Matrix back {};
        if (!same)
            plat::MatrixInverse(all, back);
        for (plat::Vertex v : d.vertices) {
            if (!same) {
                // Through the draw's own matrix, then back through the inverse of all: when the
                // shader applies all again, the vertex lands where its own matrix would have put
                // it. Colour and uv stay as they are.
                const plat::Vec3 p = plat::Vec3TransformCoord(plat::Vec3TransformCoord({v.x, v.y, v.z}, mine), back);
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
            }
            m_vertices.push_back(v);
        }
        const bool flat = d.state.colourOp == plat::TextureOp::Disable || d.state.texture == 0;
        auto it = made.find(d.state.texture);
        if (!flat && it == made.end())
            ++m_unknownTextures;
        // 0 tells Draw to use the flat program, so a draw with an unknown texture is drawn in its
        // vertex colours.
        draw.texture = flat || it == made.end() ? 0 : it->second.first;
        draw.linear = d.state.filter == plat::TextureFilter::Linear;
        draw.wrap = d.state.address == plat::TextureAddress::Wrap;
        draw.src = GlBlend(d.state.srcBlend);
        draw.dst = GlBlend(d.state.destBlend);
        bool solid = true;
        for (const plat::Vertex& v : d.vertices)
            solid = solid && (v.colour >> 24) == 0xFF;
        const bool normal =
            d.state.srcBlend == plat::BlendFactor::SrcAlpha && d.state.destBlend == plat::BlendFactor::InvSrcAlpha;
        // Source-alpha blending at full alpha gives colour * 1 + target * 0, the same as no
        // blending. So it is left off when every vertex has alpha 255 and the texture, if there is
        // one, is opaque; an unknown texture or another pair of factors keeps it on.
        draw.blend = !(normal && solid && (flat || (it != made.end() && it->second.second)));
        m_draws.push_back(draw);
    }
    for (unsigned program : {m_textured[0], m_textured[1], m_flat[0], m_flat[1]}) {
        glUseProgram(program);
        // The matrices multiply row vectors (world, then view, then projection). Sent
        // untransposed, their rows become GLSL's columns, which makes uTransform * v the same
        // product.
        glUniformMatrix4fv(glGetUniformLocation(program, "uTransform"), 1, GL_FALSE, &all.m[0][0]);
        glUniform2f(glGetUniformLocation(program, "uPixel"), 1.0f / width, 1.0f / height);
        // The flat programs have no uTexture; the location is then -1, which glUniform1i ignores.
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(plat::Vertex)), m_vertices.data(),
                 GL_STATIC_DRAW);
    m_pixel.resize(1);
    return glGetError() == GL_NO_ERROR;
}

void cFillFloor::Draw()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindVertexArray(m_vao);
    // Values that no draw has, so the first one sets both program and blending, whatever the last
    // frame left behind.
    unsigned program = 0;
    int blend = -1;
    for (const sDraw& d : m_draws) {
        const unsigned want = d.texture ? m_textured[d.blend] : m_flat[d.blend];
        if (want != program)
            glUseProgram(program = want);
        if (d.texture) {
            glBindTexture(GL_TEXTURE_2D, d.texture);
            const GLint filter = d.linear ? GL_LINEAR : GL_NEAREST;
            const GLint wrap = d.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            // Filter and wrap are stored in the texture, not in the draw, and two draws may use
            // one texture with different settings, so they are set each time.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        }
        if (int(d.blend) != blend) {
            if (d.blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            blend = d.blend;
        }
        if (d.blend)
            glBlendFunc(d.src, d.dst);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
    }
}

// With null one pixel is read into m_pixel, otherwise the whole picture into *all, resized to fit.
// glReadPixels into memory returns only after the drawing before it is done, which TimeFrame
// counts on.
void cFillFloor::ReadBack(std::vector<uint32_t>* all)
{
    const bool whole = all != nullptr;
    std::vector<uint32_t>& pixels = whole ? *all : m_pixel;
    pixels.resize(whole ? size_t(m_width) * m_height : 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glReadPixels(0, 0, whole ? m_width : 1, whole ? m_height : 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
}

double cFillFloor::TimeFrame()
{
    const auto start = std::chrono::steady_clock::now();
    // Draw alone may return while the GPU still works; the one-pixel read makes the wall-clock
    // time, in milliseconds, cover the finished frame.
    Draw();
    ReadBack();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
