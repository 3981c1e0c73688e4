#pragma once
#include <string>
#include <vector>

// Fits the text lines of a placeholder picture into the room the picture has for them, so a
// label is neither cut by the picture's edge nor left out on small pictures: the main line is
// drawn as large as fits, else wrapped at the breaks of a file name, else shortened.
namespace datagen {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Pixels from the leftmost to the rightmost inked or advanced pixel of the line.
    virtual int Width(const std::string& text, int height) = 0;
    // Pixels from one line's top to the next at that cell height.
    virtual int LineHeight(int height) = 0;
};

// Where the text may go: a rectangle, or the ellipse inscribed in it.
struct LabelBox {
    int width = 0;
    int height = 0;
    bool ellipse = false;
};

struct LabelLine {
    std::string text;
    int height = 0; // cell height
};

class LabelLayout {
public:
    static constexpr int kMinHeight = 9; // the smallest readable cell height
    static constexpr int kMaxLines = 3;  // of the main line once wrapped

    explicit LabelLayout(TextMeasure& measure) : m_measure(measure) {}

    // `lines` in order of importance. The first is drawn at up to maxHeight, wrapped or
    // shortened when it must be; each later one smaller (and no larger than laterMaxHeight when
    // that is given) and whole, or left out when it does not fit below the ones before. Empty
    // when not even a shortened first line fits.
    std::vector<LabelLine> Fit(const std::vector<std::string>& lines, LabelBox box, int maxHeight,
                               int laterMaxHeight = 0);
    // The height of laid out lines stacked one below the other.
    int BlockHeight(const std::vector<LabelLine>& lines);
    // The width every line may take when a block of that height is centred in the box.
    static int Room(LabelBox box, int blockHeight);

private:
    std::vector<LabelLine> FitMain(const std::string& text, LabelBox box, int maxHeight);
    bool Fits(const std::vector<std::string>& parts, int height, LabelBox box);
    // The split of the text into `count` parts at its breaks whose widest part is narrowest;
    // empty when the text has too few breaks.
    std::vector<std::string> Wrap(const std::string& text, int count);
    std::vector<LabelLine> Shortened(const std::string& text, LabelBox box, int maxHeight);

    TextMeasure& m_measure;
};

} // namespace datagen
