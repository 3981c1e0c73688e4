#pragma once

// The game's own face, registered with our font registry at start-up.
constexpr const wchar_t* kPrimitiveFontFile = L"data/fonts/Primitive.ttf";
constexpr const wchar_t* kPrimitiveFace = L"Primitive";
// What the Primitive fonts use when the face file could not be registered.
constexpr const wchar_t* kPrimitiveFallbackFace = L"Times New Roman";

struct sPreloadFont {
    int id;
    int height;
    bool primitive;  // the Primitive face; otherwise "Times New Roman"
    bool italic;
};

// Every shared font, in creation order (ids 101000 to 101016).
extern const sPreloadFont kPreloadFonts[17];

// Creates the shared fonts under their ids; primitiveMissing puts the Primitive ones in the
// fallback face.
void CreatePreloadFonts(bool primitiveMissing);
