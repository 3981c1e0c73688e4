#pragma once
#include "platform/gfx/Math.h"
#include "platform/os/Rect.h"

#include <cstdint>
#include <string>

// Values shared by the graphics device and its users. Enumerators carry the numbers the
// engine's draw records store, so a record's int can be passed straight through.
namespace plat {

using TextureId = uint32_t;      // 0: no texture
using RenderTargetId = uint32_t; // 0: no target

enum class PixelFormat : int {
    Unknown = 0,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22, // alpha reads as 1
    R5G6B5 = 23,   // stored at 8 bits per channel; alpha reads as 1
};

// Byte order of pixels handed to UpdateTexture.
enum class PixelLayout {
    BGRA, // B, G, R, A bytes: the memory order of A8R8G8B8
    RGBA,
};

enum class BlendFactor : int {
    Zero = 1,
    One = 2,
    SrcColour = 3,
    InvSrcColour = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColour = 9,
    InvDestColour = 10,
    SrcAlphaSat = 11,
};

enum class TextureAddress : int {
    Wrap = 1,
    Mirror = 2,
    Clamp = 3,
};

enum class TextureFilter : int {
    None = 0, // as Point
    Point = 1,
    Linear = 2,
};

enum class TextureOp : int {
    Disable = 1, // the stage passes the vertex colour (and its alpha) through untouched
    SelectArg1 = 2,
    SelectArg2 = 3,
    Modulate = 4,
    Modulate2x = 5,
    Modulate4x = 6,
    Add = 7,
    AddSigned = 8,
    AddSigned2x = 9,
    Subtract = 10,
    AddSmooth = 11,
    BlendDiffuseAlpha = 12,
    BlendTextureAlpha = 13,
};

// A texture-stage argument: a source in the low four bits, optionally with the modifiers.
enum class TextureArg : int {
    Diffuse = 0,
    Current = 1, // at the only stage: the diffuse colour
    Texture = 2,
    Factor = 3,   // white
    Specular = 4, // black
};
constexpr int kTextureArgComplement = 0x10;
constexpr int kTextureArgAlphaReplicate = 0x20;

enum class TransformType {
    World,
    View,
    Projection,
};

// One vertex: position, ARGB colour, texture coordinate (24 bytes).
struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t colour = 0xFFFFFFFF;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(Vertex) == 24);

// Everything a draw depends on besides its vertices and the transforms. The defaults are the
// game's fixed states: alpha blending, clamped linear sampling, texture x diffuse, and the
// alpha test that skips fully transparent pixels.
struct DrawState {
    TextureId texture = 0; // 0: white
    TextureAddress address = TextureAddress::Clamp;
    TextureFilter filter = TextureFilter::Linear;
    bool blend = true;
    BlendFactor srcBlend = BlendFactor::SrcAlpha;
    BlendFactor destBlend = BlendFactor::InvSrcAlpha;
    TextureOp colourOp = TextureOp::Modulate;
    int colourArg1 = static_cast<int>(TextureArg::Texture);
    int colourArg2 = static_cast<int>(TextureArg::Diffuse);
    TextureOp alphaOp = TextureOp::Modulate;
    int alphaArg1 = static_cast<int>(TextureArg::Texture);
    int alphaArg2 = static_cast<int>(TextureArg::Diffuse);
    // Pixels whose alpha (0..255) is below this are not drawn; 0 turns the test off.
    int alphaRef = 1;

    bool operator==(const DrawState&) const = default;
};

enum class PresentInterval {
    Default,   // wait for the vertical blank
    One,       // wait for the vertical blank
    Immediate, // do not wait
};

struct PresentParams {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    PixelFormat backBufferFormat = PixelFormat::Unknown; // Unknown in a window: the desktop's
    int backBufferCount = 2;
    bool windowed = true;
    int refreshRate = 0; // full screen only; 0: the adapter's default
    PresentInterval interval = PresentInterval::Default;

    bool operator==(const PresentParams&) const = default;
};

enum class DeviceState {
    Ok,
    Lost,     // cannot be reset yet
    NotReset, // lost, and can be reset now
    Failed,   // no device
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    PixelFormat format = PixelFormat::X8R8G8B8;

    bool operator==(const DisplayMode&) const = default;
};

// What the adapter can do, in the terms the engine asks about.
struct GfxCaps {
    bool hardwareVertexProcessing = true;
    bool stretchFromTextures = true; // render targets can be stretch-copied
    bool stretchLinear = true;
    bool stretchPoint = true;
    bool alphaCompareGreaterEqual = true;
    bool presentImmediate = true;
    bool presentOne = true;
    int maxTextureSize = 4096;
};

struct AdapterIdentifier {
    std::string driver;
    std::string description;
    std::string deviceName;
};

struct RenderTargetDesc {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Unknown;
};

} // namespace plat
