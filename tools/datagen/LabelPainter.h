#pragma once
#include "platform/gfx/CpuImage.h"
#include "tools/datagen/LabelLayout.h"

#include <map>
#include <memory>
#include <string>

namespace plat {
class FontFace;
}

// Draws short texts (file names, frame numbers) onto pictures with an installed free font, so
// a screenshot of the greybox game tells which file is where. Text only tints pixels that are
// already there: a pixel's alpha never changes, so hit tests and masks keep their shapes.
namespace datagen {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class LabelPainter : public TextMeasure {
public:
    LabelPainter();
    ~LabelPainter() override;
    LabelPainter(const LabelPainter&) = delete;
    LabelPainter& operator=(const LabelPainter&) = delete;

    // False when no font could be opened; then nothing is drawn.
    bool Available();
    // The largest height from maxHeight down to minHeight at which the text fits maxWidth;
    // 0 when even minHeight is too wide.
    int FitHeight(const std::string& text, int maxWidth, int maxHeight, int minHeight);
    int Width(const std::string& text, int height) override;
    int LineHeight(int height) override;
    // The text at that cell height with its line top at y, its ink centred on centreX.
    void Draw(plat::CpuImage& image, const std::string& text, int height, int centreX, int top, Rgb colour);

private:
    plat::FontFace* Face(int height);
    // The ink's left and right edges relative to the pen's start.
    void Extent(plat::FontFace& face, const std::wstring& text, int& left, int& right);

    std::map<int, std::unique_ptr<plat::FontFace>> m_faces;
    bool m_failed = false;
};

} // namespace datagen
