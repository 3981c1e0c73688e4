#include "tools/datagen/LabelLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace datagen {
namespace {

// The height at which wraps are chosen: widths grow with the height about evenly, so the best
// split at one height is the best at the others.
constexpr int kWrapHeight = 16;

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsAlpha(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Places where a name may go on in the next line: after "_", "-", "." and blanks, where a number
// starts after letters and where a capital follows a small letter.
std::vector<size_t> Breaks(const std::string& text)
{
    std::vector<size_t> breaks;
    for (size_t i = 1; i < text.size(); ++i) {
        const char before = text[i - 1], at = text[i];
        if (before == '_' || before == '-' || before == ' ' || before == '.' || (IsAlpha(before) && IsDigit(at))
            || (std::islower(static_cast<unsigned char>(before)) && std::isupper(static_cast<unsigned char>(at))))
            breaks.push_back(i);
    }
    return breaks;
}

// The name without a short extension ("close0.png" gives "close0"); the text itself otherwise.
std::string Stem(const std::string& text)
{
    const size_t dot = text.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || text.size() - dot > 5)
        return text;
    return text.substr(0, dot);
}

// What tells a file from its neighbours is mostly at its end: the number and what follows it
// ("uiscrollleft12x" keeps "12x"), else the last letters.
std::string Tail(const std::string& stem)
{
    const size_t lastDigit = stem.find_last_of("0123456789");
    if (lastDigit == std::string::npos)
        return stem.substr(stem.size() - std::min<size_t>(2, stem.size() / 2));
    size_t start = lastDigit;
    while (start > 0 && IsDigit(stem[start - 1]))
        --start;
    if (stem.size() - start > std::max<size_t>(3, stem.size() / 2))
        start = stem.size() - 3;
    return stem.substr(start);
}

} // namespace

int LabelLayout::Room(LabelBox box, int blockHeight)
{
    if (blockHeight > box.height || box.width <= 0)
        return 0;
    if (!box.ellipse)
        return box.width;
    // The chord of the ellipse at the block's top and bottom edges.
    const double ratio = static_cast<double>(blockHeight) / box.height;
    return static_cast<int>(std::floor(box.width * std::sqrt(std::max(0.0, 1.0 - ratio * ratio))));
}

int LabelLayout::BlockHeight(const std::vector<LabelLine>& lines)
{
    int total = 0;
    for (const LabelLine& line : lines)
        total += m_measure.LineHeight(line.height);
    return total;
}

bool LabelLayout::Fits(const std::vector<std::string>& parts, int height, LabelBox box)
{
    const int block = m_measure.LineHeight(height) * static_cast<int>(parts.size());
    if (block > box.height)
        return false;
    const int room = Room(box, block);
    return std::all_of(parts.begin(), parts.end(),
                       [&](const std::string& part) { return m_measure.Width(part, height) <= room; });
}

std::vector<std::string> LabelLayout::Wrap(const std::string& text, int count)
{
    const std::vector<size_t> breaks = Breaks(text);
    if (count < 2 || breaks.size() < static_cast<size_t>(count - 1))
        return {};
    std::vector<std::string> best;
    int bestWidth = 0;
    auto consider = [&](std::vector<std::string> parts) {
        int widest = 0;
        for (const std::string& part : parts)
            widest = std::max(widest, m_measure.Width(part, kWrapHeight));
        if (best.empty() || widest < bestWidth) {
            best = std::move(parts);
            bestWidth = widest;
        }
    };
    for (size_t a = 0; a < breaks.size(); ++a) {
        if (count == 2) {
            consider({text.substr(0, breaks[a]), text.substr(breaks[a])});
            continue;
        }
        for (size_t b = a + 1; b < breaks.size(); ++b)
            consider({text.substr(0, breaks[a]), text.substr(breaks[a], breaks[b] - breaks[a]), text.substr(breaks[b])});
    }
    return best;
}

std::vector<LabelLine> LabelLayout::FitMain(const std::string& text, LabelBox box, int maxHeight)
{
    const int top = std::min(maxHeight, box.height);
    auto lines = [](const std::vector<std::string>& parts, int height) {
        std::vector<LabelLine> out;
        for (const std::string& part : parts)
            out.push_back({part, height});
        return out;
    };
    // One line while it stays at least half as large as it could be; the extension is the first
    // thing to give up, then the name is wrapped, then shortened.
    const std::string stem = Stem(text);
    for (const std::string& candidate : {text, stem})
        for (int height = top; height >= std::max(kMinHeight, top / 2); --height)
            if (Fits({candidate}, height, box))
                return lines({candidate}, height);
    std::vector<std::vector<std::string>> wraps{{stem}};
    for (int count = 2; count <= kMaxLines; ++count)
        if (std::vector<std::string> parts = Wrap(stem, count); !parts.empty())
            wraps.push_back(std::move(parts));
    for (int height = top; height >= kMinHeight; --height)
        for (const std::vector<std::string>& parts : wraps)
            if (Fits(parts, height, box))
                return lines(parts, height);
    return Shortened(Stem(text), box, maxHeight);
}

std::vector<LabelLine> LabelLayout::Shortened(const std::string& stem, LabelBox box, int maxHeight)
{
    const std::string tail = Tail(stem);
    if (stem.size() < tail.size() + 2)
        return {};
    const int top = std::min(maxHeight, box.height);
    // A start of three letters or more tells more than a larger height does.
    for (size_t shortest : {std::min<size_t>(3, stem.size() - tail.size() - 1), size_t{1}})
        for (int height = top; height >= kMinHeight; --height)
            for (size_t head = stem.size() - tail.size() - 1; head >= shortest; --head) {
                const std::string candidate = stem.substr(0, head) + ".." + tail;
                if (Fits({candidate}, height, box))
                    return {{candidate, height}};
            }
    return {};
}

std::vector<LabelLine> LabelLayout::Fit(const std::vector<std::string>& lines, LabelBox box, int maxHeight,
                                        int laterMaxHeight)
{
    if (lines.empty() || lines[0].empty() || box.height < kMinHeight)
        return {};
    std::vector<LabelLine> out = FitMain(lines[0], box, maxHeight);
    if (out.empty())
        return out;
    auto smaller = [&](int height) {
        const int next = std::max(kMinHeight, height * 2 / 3);
        return laterMaxHeight > 0 ? std::min(next, std::max(kMinHeight, laterMaxHeight)) : next;
    };
    int next = smaller(out[0].height);
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        bool placed = false;
        for (int height = next; height >= kMinHeight && !placed; --height) {
            out.push_back({lines[i], height});
            const int room = Room(box, BlockHeight(out));
            placed = room > 0 && std::all_of(out.begin(), out.end(), [&](const LabelLine& line) {
                         return m_measure.Width(line.text, line.height) <= room;
                     });
            if (!placed)
                out.pop_back();
        }
        if (!placed)
            break;
        next = smaller(out.back().height);
    }
    return out;
}

} // namespace datagen
