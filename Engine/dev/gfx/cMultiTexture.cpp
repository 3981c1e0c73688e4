/*
 * Loads a picture together with an XML list of rectangles inside it, and hands the rectangles out
 * by position. LoadAtlas empties the frame list, loads the picture so that its size is known, then
 * walks the parsed XML and builds one frame from each child element. NameIs picks the attribute,
 * ParseRect turns its text into four ints, and FrameIsSound decides whether the frame stays as
 * read or is replaced by defaults. The frame list is the one piece of state kept here, and a load
 * that fails halfway leaves in it what was read so far.
 */
#include "Engine/dev/gfx/cMultiTexture.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/rapidXmlParse.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/resourceManager.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kSource = "cMultiTexture";

// Report sites.
enum : int {
    kLineNoAtlasPath = 71,
    kLineAtlasUnreadable = 80,
    kLineAtlasMalformed = 88,
    kLineNoRoot = 93,
    kLineTooManyFrames = 104,
    kLineFrameRefused = 131,
};

// Only the attribute's side is lowered, so name must be given in lower case: "Rect" in the file
// matches "rect" here. Comparing lengths first keeps the loop inside both strings.
bool NameIs(const rapidxml::xml_attribute<char>* attribute, const char* name)
{
    const size_t length = std::strlen(name);
    if (attribute->name_size() != length)
        return false;
    const char* a = attribute->name();
    for (size_t i = 0; i < length; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i])
            return false;
    }
    return true;
}

// A decimal number as the C library reads one in the C locale; 0 when there is none.
double ParseNumber(std::string_view text)
{
    // std::from_chars neither skips leading white space nor accepts a plus sign, so both are
    // stepped over by hand.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // Text after the number is ignored ("12px" gives 12); a number too large for a double gives 0,
    // as text without a number does.
    return result.ec == std::errc() ? value : 0.0;
}

// std::from_chars also accepts "inf" and "nan", and casting a double that does not fit an int is
// undefined, so those cases are settled before the cast. The cast drops the fraction towards zero:
// -3.9 gives -3.
int TruncateToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// A rectangle of negative size or outside the picture (when it has one) would map texture
// coordinates outside it, and a cut offset of INT_MIN cannot be negated.
bool FrameIsSound(const sAtlasFrame& f, int pictureWidth, int pictureHeight)
{
    if (f.x < 0 || f.y < 0 || f.width < 0 || f.height < 0)
        return false;
    // Added in 64 bits: x = 2147483647 with width = 1 would overflow an int and could pass as a
    // small number.
    const int64_t right = static_cast<int64_t>(f.x) + f.width;
    const int64_t bottom = static_cast<int64_t>(f.y) + f.height;
    const bool hasPicture = pictureWidth > 0 && pictureHeight > 0;
    // Without a picture size the limit is INT_MAX, so that x + width and y + height still fit an
    // int for whoever adds them later.
    const int64_t maxRight = hasPicture ? pictureWidth : INT_MAX;
    const int64_t maxBottom = hasPicture ? pictureHeight : INT_MAX;
    if (right > maxRight || bottom > maxBottom)
        return false;
    return f.cutX != INT_MIN && f.cutY != INT_MIN;
}

} // namespace

cMultiTexture* resourceManager::CreateMultiTexture()
{
    return Create<cMultiTexture>();
}

cMultiTexture::cMultiTexture()
{
    // Room for the largest atlas is taken once, so push_back in LoadAtlas does not move the
    // frames.
    m_frames.reserve(kMaxFrames + 1);
}

// Empty pieces are skipped without using up a slot: "10,20.7,30" gives 10, 20, 30, -1, and "1,,3"
// gives 1, 3, -1, -1. A null text gives four times -1.
std::array<int, 4> cMultiTexture::ParseRect(const char* text)
{
    std::array<int, 4> values{-1, -1, -1, -1};
    if (!text)
        return values;
    std::string_view rest(text);
    size_t count = 0;
    while (count < values.size()) {
        const size_t comma = rest.find(',');
        const std::string_view piece = rest.substr(0, comma);
        if (!piece.empty())
            values[count++] = TruncateToInt(ParseNumber(piece));
        // The last piece has no comma after it. Without this break, comma + 1 would wrap round to
        // 0 and the same piece would fill the slots left.
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return values;
}

bool cMultiTexture::LoadAtlas(const wchar_t* path, plat::PixelFormat format, bool keepName, const wchar_t* atlasPath)
{
    // Cleared before anything can fail, so a failed reload does not leave the frames of the
    // previous atlas. The picture comes next because the frame check below needs its size.
    m_frames.clear();
    Load(path, format, keepName);
    if (!atlasPath) {
        ReportErrorLine(kSource, kLineNoAtlasPath);
        return false;
    }
    std::vector<char> text;
    if (readFileToBuffer(atlasPath, &text, plat::datakind::kXml) != 0 || text.size() <= 1) {
        ReportErrorLine(kSource, kLineAtlasUnreadable);
        return false;
    }

    // The parsed nodes point into text, so the buffer must stay alive and unchanged for as long as
    // document is used.
    rapidxml::xml_document<char> document;
    if (!ParseXmlInPlace(document, text.data())) {
        ReportErrorLine(kSource, kLineAtlasMalformed);
        return false;
    }
    const rapidxml::xml_node<char>* root = document.first_node("root");
    if (!root) {
        ReportErrorLine(kSource, kLineNoRoot);
        return false;
    }
    for (const rapidxml::xml_node<char>* child = root->first_node(); child; child = child->next_sibling()) {
        // Comments and other nodes that are not elements take no place in the list, or they would
        // shift the frames after them.
        if (child->type() != rapidxml::node_element)
            continue;
        if (static_cast<int>(m_frames.size()) >= kMaxFrames) {
            ReportErrorLine(kSource, kLineTooManyFrames);
            return false;
        }
        sAtlasFrame frame;
        for (const rapidxml::xml_attribute<char>* a = child->first_attribute(); a; a = a->next_attribute()) {
            if (NameIs(a, "file"))
                continue;
            const std::array<int, 4> v = ParseRect(a->value());
            if (NameIs(a, "index")) {
                frame.index = v[0];
            } else if (NameIs(a, "rect")) {
                // A rectangle with too few numbers gets -1 for the rest and is refused below:
                // "0,0,32" leaves the height at -1. An element with no rectangle at all keeps the
                // default zeros and passes.
                frame.x = v[0];
                frame.y = v[1];
                frame.width = v[2];
                frame.height = v[3];
            } else if (NameIs(a, "origsize")) {
                frame.originalWidth = v[0];
                frame.originalHeight = v[1];
            } else if (NameIs(a, "cut_offset")) {
                frame.cutX = v[0];
                frame.cutY = v[1];
            }
        }
        // A refused frame keeps its place, empty, so that later frames keep their indexes.
        if (!FrameIsSound(frame, GetImageWidth(), GetImageHeight())) {
            ReportErrorLine(kSource, kLineFrameRefused);
            frame = sAtlasFrame{};
        }
        m_frames.push_back(frame);
    }
    return true;
}

// i is the position in document order; the frame's own index attribute plays no part in the
// lookup.
const sAtlasFrame* cMultiTexture::GetFrame(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_frames.size()))
        return nullptr;
    return &m_frames[static_cast<size_t>(i)];
}
