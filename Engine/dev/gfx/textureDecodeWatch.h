#pragma once

// Told of every picture decoded for a texture, on whichever thread decoded it: its path and
// the seconds spent reading, decoding and resizing it. For tools that measure loading; none
// by default.
using TextureDecodeObserver = void (*)(const wchar_t* path, double seconds);
void SetTextureDecodeObserver(TextureDecodeObserver observer);
