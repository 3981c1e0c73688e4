#pragma once
#include <cstdint>

// Turns one decoded Y'CbCr picture (BT.601, video range) into 32-bit B, G, R, A rows.
namespace plat {

struct YuvPlane {
    const uint8_t* data = nullptr; // top-left sample
    int stride = 0;                // bytes from one row to the next; may be negative
};

struct YuvPicture {
    YuvPlane y, cb, cr;
    // 4:2:0 is (1, 1), 4:2:2 is (1, 0), 4:4:4 is (0, 0); no other values.
    int chromaShiftX = 1;
    int chromaShiftY = 1;
    // Where the visible picture starts inside the coded frame, in luma samples. Chroma is
    // addressed in frame coordinates, so odd offsets pick the right chroma samples.
    int picX = 0;
    int picY = 0;
};

// Writes width x height pixels starting at the picture origin. With maskOffsetX < 0 the
// fourth byte is 255; otherwise it is the luma found maskOffsetX pixels to the right (the
// mask packed beside the picture), stretched from video range to 0..255.
void ConvertYuvToBgra(const YuvPicture& src, int width, int height, int maskOffsetX, uint8_t* dst, int dstStride);

// Instruction sets the conversion can use, each wider than the one before; all give the same
// bytes.
enum class YuvSimd { None, Sse2, Avx2 };
// The widest one this processor runs, used by ConvertYuvToBgra.
YuvSimd BestYuvSimd();
// ConvertYuvToBgra with at most the given instruction set (lowered to what the processor has).
void ConvertYuvToBgraUsing(YuvSimd simd, const YuvPicture& src, int width, int height, int maskOffsetX, uint8_t* dst,
    int dstStride);

} // namespace plat
