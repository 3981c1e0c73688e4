#pragma once
#include "platform/gfx/RecordingGfxDevice.h"

#include <cstdint>
#include <map>
#include <vector>

class cTexture;
struct SDL_Window;

// The fill floor of a frame: the triangles the engine sent for it, drawn again in plain OpenGL
// in a context of its own, with the simplest shader for each draw and no blending where the
// picture is opaque and nothing fades it. No game logic, no sprite batch, no state tracking:
// what the pixels alone cost on this rasteriser.
class cFillFloor {
public:
    ~cFillFloor();

    // Makes its context current (the caller makes its own current again afterwards). The
    // textures behind the draws' ids come from the engine's CPU copies; a draw whose picture
    // has none is drawn flat.
    bool Init(SDL_Window* window, int width, int height, const std::vector<plat::RecordedDraw>& draws,
              const std::map<plat::TextureId, const cTexture*>& textures);
    // The frame's draws, into the floor's own target.
    void Draw();
    // Waits for the rasteriser by reading a pixel back, or the whole target into `all`.
    void ReadBack(std::vector<uint32_t>* all = nullptr);
    // One frame, finished (drawn and read back): milliseconds.
    double TimeFrame();

    void* Context() const { return m_context; }
    int UnknownTextures() const { return m_unknownTextures; }
    size_t DrawCount() const { return m_draws.size(); }

private:
    struct sDraw {
        unsigned first = 0;
        unsigned count = 0;
        unsigned texture = 0;
        bool linear = false;
        bool wrap = false;
        bool blend = true;
        unsigned src = 0;
        unsigned dst = 0;
    };

    static unsigned Program(const char* vs, const char* fs, bool alphaTest);

    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    unsigned m_textured[2] = {}, m_flat[2] = {};
    unsigned m_vao = 0, m_vbo = 0, m_fbo = 0, m_target = 0;
    std::vector<unsigned> m_names;
    std::vector<plat::Vertex> m_vertices;
    std::vector<sDraw> m_draws;
    std::vector<uint32_t> m_pixel;
    int m_unknownTextures = 0;
};
