#pragma once
#include "Engine/dev/gfx/cTexture.h"

#include <array>
#include <vector>

// One frame of an atlas: where it sits in the picture, and where the trimmed rectangle sat
// inside the untrimmed picture it was cut from.
struct sAtlasFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int index = -1;
    int originalWidth = 1;
    int originalHeight = 1;
    int cutX = 0;
    int cutY = 0;
};

// A texture with an atlas: an XML file beside the picture lists the rectangles of the
// animation frames or sprites inside it.
//
//   <root>
//     <frame file="a.png" index="0" rect="x,y,w,h" origsize="w,h" cut_offset="x,y"/>
//     ...
//   </root>
//
// Every child of "root" is a frame, in document order, whatever its name; attribute names
// are compared without regard to case. A frame whose rectangle has a negative size or leaves
// the picture, or whose cut offset is INT_MIN, is reported and kept as an empty frame (all
// defaults, drawing nothing), so the frames after it keep their indexes.
class cMultiTexture : public cTexture {
public:
    // An atlas holds at most this many frames.
    static constexpr int kMaxFrames = 255;

    cMultiTexture();

    // Loads the picture (cTexture::Load), then the atlas. False without an atlas path, for a
    // missing, empty or malformed atlas, or one of more than kMaxFrames frames (the frames read
    // up to the limit stay).
    bool LoadAtlas(const wchar_t* path, plat::PixelFormat format, bool keepName, const wchar_t* atlasPath);
    cMultiTexture* AsMultiTexture() override { return this; }

    // Null when i is out of range.
    const sAtlasFrame* GetFrame(int i) const;
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }

    // Up to four comma-separated decimal numbers, each truncated to an int; missing ones -1.
    static std::array<int, 4> ParseRect(const char* text);

private:
    std::vector<sAtlasFrame> m_frames;
};
