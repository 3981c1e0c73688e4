/*
 * Turns manifest entries into placeholder files. Generate spreads the entries over worker threads,
 * each calling Build on a generator of its own, and writes the results to the tree once the
 * workers have finished. Build tries the cache, then Make picks a builder by kind. A builder reads
 * its keys through EntryKeys, calls KeysDone to catch malformed and unknown ones, checks how the
 * values fit together, and then encodes. Results travel through the bytes and error parameters,
 * with false meaning that error holds the reason.
 */
#include "tools/datagen/GreyboxGenerator.h"

#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/ImageEncoder.h"
#include "tools/datagen/EntryKeys.h"
#include "tools/datagen/FontRenamer.h"
#include "tools/datagen/GeneratedFileCache.h"
#include "tools/datagen/Marks.h"
#include "tools/datagen/Picture.h"
#include "tools/datagen/PictureEncoders.h"
#include "tools/datagen/SoundEncoder.h"
#include "tools/datagen/TextFiles.h"
#include "tools/datagen/TreeWriter.h"
#include "tools/datagen/VideoEncoder.h"

#include <tinyxml2.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

namespace datagen {
namespace {

// FNV-1a over the path with ASCII capitals folded to lower case, so "Gui/A.png" and "gui/a.png"
// share a hash, and with it their default colour and stream serial. Changing this changes
// generated files whose colour, serial or bytes come from it.
uint32_t PathHash(const std::string& path)
{
    uint32_t hash = 2166136261u;
    for (char c : path) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// A mid-tone colour of its own for each path, so neighbouring placeholders tell apart.
Rgb DefaultColour(const std::string& path)
{
    const uint32_t hash = PathHash(path);
    const int hue = static_cast<int>(hash % 360);
    const int low = 70, high = 190;
    // Within each 60-degree step one channel moves between low and high. Hue 75 is 15 degrees into
    // step 1: rise is 70 + 120 * 15 / 60 = 100, fall is 160, and the colour is {160, 190, 70}.
    // Multiplying before dividing matters, as 15 / 60 alone would be 0 in whole numbers.
    const int rise = low + (high - low) * (hue % 60) / 60;
    const int fall = high - (high - low) * (hue % 60) / 60;
    switch (hue / 60) {
    case 0: return {high, rise, low};
    case 1: return {fall, high, low};
    case 2: return {low, high, rise};
    case 3: return {low, fall, high};
    case 4: return {rise, low, high};
    default: return {high, low, fall};
    }
}

int StreamSerial(const std::string& path)
{
    // Clearing the top bit keeps the serial from turning negative as an int.
    return static_cast<int>(PathHash(path) & 0x7FFFFFFF);
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Fail(std::string& error, const std::string& message)
{
    error = message;
    return false;
}

// Why a "template=" name cannot be read, or nothing: it must stay inside the templates
// folder, as joining an absolute path to the folder would give the absolute path itself.
std::string TemplateNameError(const std::string& name)
{
    const std::filesystem::path path(name);
    if (path.has_root_path())
        return "an absolute path; name a file relative to the templates folder";
    // Compared element by element, so "../a.xml" and "x/../a.xml" are refused while a name such as
    // "a..b.xml" passes.
    for (const auto& element : path)
        if (element == "..")
            return "must name a file inside the templates folder (no \"..\")";
    return {};
}

bool KeysDone(EntryKeys& keys, std::string& error)
{
    // Call this after the last getter, or keys not yet asked for are reported as unknown. The
    // getters' own error is looked at first because CheckAllUsed would replace it; that is also
    // why the builders can ignore what single getters return.
    if (!keys.Error().empty())
        return Fail(error, keys.Error());
    if (!keys.CheckAllUsed())
        return Fail(error, keys.Error());
    return true;
}

bool ReadShape(EntryKeys& keys, Shape& shape, std::string& error)
{
    // A missing key reads as "opaque", so the shape is set whenever this succeeds. ReadLook
    // depends on the result and has to run afterwards.
    const std::string name = keys.Text("shape", "opaque");
    if (name == "opaque")
        shape = Shape::Opaque;
    else if (name == "rect")
        shape = Shape::Rect;
    else if (name == "ellipse")
        shape = Shape::Ellipse;
    else if (name == "mask")
        shape = Shape::Mask;
    else if (name == "arrow")
        shape = Shape::Arrow;
    else if (name == "pointing")
        shape = Shape::Pointing;
    else
        return Fail(error, "shape=" + name + ": expected opaque, rect, ellipse, mask, arrow or pointing");
    return true;
}

// The fill, where the label goes (a corner unless the shape is filled) and where a pointing
// arrow points.
bool ReadLook(EntryKeys& keys, PictureSpec& spec, std::string& error)
{
    const std::string fill = keys.Text("fill", "solid");
    if (fill == "solid")
        spec.fill = Fill::Solid;
    else if (fill == "tint")
        spec.fill = Fill::Tint;
    else if (fill == "none")
        spec.fill = Fill::None;
    else
        return Fail(error, "fill=" + fill + ": expected solid, tint or none");
    // The default place depends on the fill just read: a solid fill gets a centred label, a tint
    // or none a corner one. An explicit labelat= overrides either.
    const std::string place = keys.Text("labelat", spec.fill == Fill::Solid ? "centre" : "corner");
    if (place == "centre")
        spec.labelPlace = LabelPlace::Centre;
    else if (place == "corner")
        spec.labelPlace = LabelPlace::Corner;
    else
        return Fail(error, "labelat=" + place + ": expected centre or corner");
    static const std::pair<const char*, Direction> kDirections[] = {
        {"up", Direction::Up},           {"down", Direction::Down},           {"left", Direction::Left},
        {"right", Direction::Right},     {"up-left", Direction::UpLeft},      {"up-right", Direction::UpRight},
        {"down-left", Direction::DownLeft}, {"down-right", Direction::DownRight}};
    // Has tells a written points= from the default "down"; without it, each shape other than
    // pointing would be refused by the check below.
    const bool given = keys.Has("points");
    const std::string points = keys.Text("points", "down");
    if (given && spec.shape != Shape::Pointing)
        return Fail(error, "points= is for shape=pointing");
    for (const auto& [name, direction] : kDirections)
        if (points == name) {
            spec.points = direction;
            return true;
        }
    return Fail(error, "points=" + points + ": expected up, down, left, right, up-left, up-right, down-left or down-right");
}

// A JPG has no alpha: what a tint or an outline leaves clear is black, so that a picture added
// to what is under it (lights, glows) adds nothing there.
void OverBlack(plat::CpuImage& image)
{
    for (int y = 0; y < image.height; ++y) {
        uint8_t* p = image.Row(y);
        for (int x = 0; x < image.width; ++x, p += 4) {
            // The colour is scaled by alpha before alpha is overwritten: a channel of 200 at alpha
            // 128 becomes 200 * 128 / 255 = 100.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(p[c] * p[3] / 255);
            p[3] = 255;
        }
    }
}

bool ReadMark(EntryKeys& keys, Mark& mark, std::string& error)
{
    const std::string name = keys.Text("mark", "none");
    if (name == "none")
        mark = Mark::None;
    else if (name == "box")
        mark = Mark::Box;
    else if (name == "tick")
        mark = Mark::Tick;
    else
        return Fail(error, "mark=" + name + ": expected none, box or tick");
    return true;
}

bool ParseWhole(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number, so "12 " and "1.5" fail. Negative numbers pass, and the
    // caller checks the range.
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // An empty file still counts as read; callers that need content test for it themselves.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

GreyboxGenerator::GreyboxGenerator(std::string templateFolder) : m_templates(std::move(templateFolder)) {}

const std::vector<std::string>& GreyboxGenerator::Kinds()
{
    // Keep this list in step with the branches in Make, which refuses a kind it does not know.
    static const std::vector<std::string> kinds{"png", "jpg", "dds", "cur", "ogg", "ogv",
                                                "table", "xml", "text", "ttf", "bytes"};
    return kinds;
}

bool GreyboxGenerator::Build(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    // A hit returns without running the builder, so its checks are not repeated. Only successful
    // results are stored, and a failing entry is therefore tried again on each run.
    if (m_cache && m_cache->Find(entry, bytes))
        return true;
    if (!Make(entry, bytes, error))
        return false;
    if (m_cache)
        m_cache->Store(entry, bytes);
    return true;
}

bool GreyboxGenerator::Make(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string& kind = entry.kind;
    if (kind == "png" || kind == "jpg" || kind == "dds")
        return BuildPicture(entry, bytes, error);
    if (kind == "cur")
        return BuildCursor(entry, bytes, error);
    if (kind == "ogg")
        return BuildSound(entry, bytes, error);
    if (kind == "ogv")
        return BuildVideo(entry, bytes, error);
    if (kind == "table")
        return BuildTable(entry, bytes, error);
    if (kind == "xml" || kind == "text")
        return BuildText(entry, bytes, error);
    if (kind == "ttf")
        return BuildFont(entry, bytes, error);
    if (kind == "bytes")
        return BuildBytes(entry, bytes, error);
    return Fail(error, "unknown kind \"" + kind + "\"");
}

bool GreyboxGenerator::BuildPicture(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    EntryKeys keys(entry);
    PictureSpec spec;
    // Set before the colour key is read, since a missing key leaves the value alone.
    spec.colour = DefaultColour(entry.path);
    if (!keys.Has("size"))
        return Fail(error, "a picture needs size=WIDTHxHEIGHT");
    keys.Size("size", spec.width, spec.height);
    keys.Colour("colour", spec.colour, spec.alpha);
    keys.Int("inset", spec.inset, 0, 4096);
    keys.Int("top", spec.top, 0, 4096);
    keys.Int("left", spec.left, 0, 4096);
    keys.Int("right", spec.right, 0, 4096);
    keys.Int("bottom", spec.bottom, 0, 4096);
    spec.label = keys.Text("label", FileName(entry.path));
    // "none" is the way to ask for no label, because leaving the key out gives the file's name.
    if (spec.label == "none")
        spec.label.clear();
    spec.caption = keys.Text("caption", "");
    keys.Point("hotspot", spec.hotX, spec.hotY);
    // The order counts: ReadLook checks points= against the shape that ReadShape has just stored.
    if (!ReadShape(keys, spec.shape, error) || !ReadMark(keys, spec.mark, error) || !ReadLook(keys, spec, error))
        return false;
    if (!KeysDone(keys, error))
        return false;
    // Tested after KeysDone, when the size and the point are known to have parsed, and only for a
    // hot spot the entry gave.
    if (keys.Has("hotspot") && (spec.hotX < 0 || spec.hotY < 0 || spec.hotX >= spec.width || spec.hotY >= spec.height))
        return Fail(error, "the hot spot must lie inside the picture");
    // The alpha of the colour key counts as well: "#FF000080" is refused for a JPG, while
    // "#FF0000FF" is allowed. A tint or none fill is not refused here; OverBlack flattens it after
    // painting.
    if (entry.kind == "jpg" && (spec.shape != Shape::Opaque || spec.alpha != 255))
        return Fail(error, "a JPG has no alpha: use a png or dds for shapes");
    for (const std::string& line : entry.block) {
        TextMark mark;
        // For "12,30 OK, go" the first comma is at 2 and the first blank at 5, giving x = 12, y =
        // 30 and the text "OK, go". Later commas and blanks belong to the text, and a blank before
        // the comma is refused.
        const size_t comma = line.find(','), blank = line.find(' ');
        if (comma == std::string::npos || blank == std::string::npos || comma > blank
            || !ParseWhole(line.substr(0, comma), mark.x) || !ParseWhole(line.substr(comma + 1, blank - comma - 1), mark.y)
            || mark.x < 0 || mark.y < 0 || mark.x >= spec.width || mark.y >= spec.height)
            return Fail(error, "\"" + line + "\": a picture's indented lines are X,Y TEXT, a pixel inside it");
        mark.text = line.substr(blank + 1);
        spec.marks.push_back(std::move(mark));
    }
    plat::CpuImage image = PaintPicture(spec, m_labels);
    if (entry.kind == "jpg")
        OverBlack(image);
    bytes = entry.kind == "png" ? plat::EncodePng(image) : entry.kind == "jpg" ? EncodeJpeg(image) : EncodeDds(image);
    // Empty output is how a failed encoding is recognised, here and in the cursor, sound and video
    // builders.
    return bytes.empty() ? Fail(error, "the encoder refused the picture") : true;
}

bool GreyboxGenerator::BuildCursor(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    EntryKeys keys(entry);
    Rgb colour{255, 255, 255};
    int alpha = 255;
    int hotX = 0, hotY = 0;
    keys.Colour("colour", colour, alpha);
    keys.Point("hotspot", hotX, hotY);
    if (!KeysDone(keys, error))
        return false;
    // The picture is always 32 x 32, so valid coordinates run from 0 to 31. Without the key the
    // hot spot is the top left corner.
    if (hotX < 0 || hotY < 0 || hotX > 31 || hotY > 31)
        return Fail(error, "the hot spot must lie inside the 32 x 32 picture");
    const plat::CpuImage image = PaintCursor(hotX, hotY, colour, alpha);
    bytes = EncodeCur(image, hotX, hotY);
    return bytes.empty() ? Fail(error, "the encoder refused the cursor") : true;
}

bool GreyboxGenerator::BuildSound(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    EntryKeys keys(entry);
    SoundSpec spec;
    spec.serial = StreamSerial(entry.path);
    if (!keys.Has("length"))
        return Fail(error, "a sound needs length=SECONDS");
    keys.Number("length", spec.seconds, 0.01, 600.0);
    // The word has to be caught before Number sees it, as it would fail to parse. Silence is
    // passed on as 0 Hz, which an entry cannot write as a number because the range starts at 20.
    if (keys.Text("tone", "") == "silence")
        spec.toneHz = 0.0;
    else
        keys.Number("tone", spec.toneHz, 20.0, 10000.0);
    keys.Int("rate", spec.rate, 8000, 48000);
    keys.Int("channels", spec.channels, 1, 2);
    if (!KeysDone(keys, error))
        return false;
    bytes = EncodeVorbis(spec);
    return bytes.empty() ? Fail(error, "the Vorbis encoder refused the sound") : true;
}

bool GreyboxGenerator::BuildVideo(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    EntryKeys keys(entry);
    VideoSpec spec;
    spec.serial = StreamSerial(entry.path);
    spec.frames = 25;
    int width = 0, height = 0;
    Rgb colour = DefaultColour(entry.path);
    int alpha = 255;
    if (!keys.Has("size"))
        return Fail(error, "a video needs size=WIDTHxHEIGHT");
    keys.Size("size", width, height);
    keys.Int("frames", spec.frames, 1, 10000);
    keys.Ratio("fps", spec.fpsNumerator, spec.fpsDenominator);
    keys.Colour("colour", colour, alpha);
    // In a video this key names the layout of the frame, not an opacity. It is validated after
    // KeysDone, so malformed keys are reported first.
    const std::string layout = keys.Text("alpha", "none");
    PictureSpec maskSpec;
    maskSpec.width = width;
    maskSpec.height = height;
    maskSpec.shape = Shape::Mask;
    maskSpec.inset = 0;
    // The mask's own edges: a figure that leaves part of its window clear.
    keys.Int("top", maskSpec.top, 0, 4096);
    keys.Int("left", maskSpec.left, 0, 4096);
    keys.Int("right", maskSpec.right, 0, 4096);
    keys.Int("bottom", maskSpec.bottom, 0, 4096);
    std::string label = keys.Text("label", FileName(entry.path));
    if (label == "none")
        label.clear();
    if (!KeysDone(keys, error))
        return false;
    if (layout != "none" && layout != "side")
        return Fail(error, "alpha=" + layout + ": expected none or side");
    const bool side = layout == "side";
    // With alpha=side a 320 x 240 video is encoded as 640 x 240, the colour on the left and its
    // mask on the right. The name width keeps meaning the left half, which is what keeps the label
    // and the number off the mask.
    spec.width = side ? width * 2 : width;
    spec.height = height;
    const int frames = spec.frames;
    // Everything but the frame number is the same in every frame.
    plat::CpuImage base = plat::CpuImage::Make(spec.width, spec.height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            uint8_t* p = base.Row(y) + x * 4;
            const bool maskHalf = x >= width;
            // Subtracting width gives the mask's own coordinates, so top, left, right and bottom
            // count from the edges of the visible window. White marks the inside of the shape and
            // black the outside.
            const int grey = maskHalf && InsideShape(maskSpec, x - width, y) ? 255 : 0;
            p[0] = static_cast<uint8_t>(maskHalf ? grey : colour.b);
            p[1] = static_cast<uint8_t>(maskHalf ? grey : colour.g);
            p[2] = static_cast<uint8_t>(maskHalf ? grey : colour.r);
            p[3] = 255;
        }
    }
    // The frame number large in the middle, the file's name above it.
    const std::string widest = std::to_string(frames) + "/" + std::to_string(frames);
    // The text of the last frame is the longest, so the height is fitted once to it and the number
    // keeps its size throughout. The wanted height is a fifth of the picture, held between 9 and
    // 96: 240 gives 48, 1080 gives 96.
    const int numberHeight = m_labels.FitHeight(widest, width - 8, std::clamp(height / 5, 9, 96), 9);
    const int above = std::max(0, (height - numberHeight) / 2);
    // The label gets the space above the number: with a height of 240 and a number 48 high, that
    // is (240 - 48) / 2 = 96 pixels. Half of it, clamped to between 9 and 20, gives a text height
    // of 20.
    DrawCentredLabel(base, m_labels, {label}, colour, 2, 0, LabelBox{width - 4, above}, std::clamp(above / 2, 9, 20));
    auto paint = [&](int frame) {
        // Each frame starts from a fresh copy, otherwise the numbers would pile up on one another.
        // Frame 0 of 25 is drawn as "1/25".
        plat::CpuImage image = base;
        if (numberHeight > 0)
            m_labels.Draw(image, std::to_string(frame + 1) + "/" + std::to_string(frames), numberHeight, width / 2,
                          (height - numberHeight) / 2, ContrastColour(colour));
        return image;
    };
    bytes = EncodeTheora(spec, paint);
    return bytes.empty() ? Fail(error, "the Theora encoder refused the video") : true;
}

bool GreyboxGenerator::BuildTable(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    EntryKeys keys(entry);
    // No getter has run, so any key at all on a table entry is reported as unknown.
    if (!KeysDone(keys, error))
        return false;
    return EncodeUtf16Table(entry.block, bytes, error);
}

bool GreyboxGenerator::BuildText(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    EntryKeys keys(entry);
    const std::string name = keys.Text("template", "");
    if (!KeysDone(keys, error))
        return false;
    if (!name.empty()) {
        if (!entry.block.empty())
            return Fail(error, "give the content either as indented lines or as template=, not both");
        // Checked before the name is joined to the folder, so a refused name is never opened.
        const std::string refused = TemplateNameError(name);
        if (!refused.empty())
            return Fail(error, "template=" + name + ": " + refused);
        if (!ReadWholeFile((std::filesystem::path(m_templates) / name).string(), bytes))
            return Fail(error, "template=" + name + ": no such file in " + m_templates);
    } else {
        bytes = JoinLines(entry.block);
    }
    if (entry.kind == "xml") {
        if (bytes.empty())
            return Fail(error, "an XML file needs content: indented lines or template=");
        // Parsed only as a check: the bytes are delivered as they were given, not as the parser
        // would write them. Plain text skips this and may be empty.
        tinyxml2::XMLDocument document;
        const std::string text(bytes.begin(), bytes.end());
        if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
            return Fail(error, std::string("the XML does not parse: ") + document.ErrorStr());
    }
    return true;
}

bool GreyboxGenerator::BuildFont(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    EntryKeys keys(entry);
    // from= chooses the installed font to copy and family= the name the copy will carry. Without
    // family= the font's bytes are passed on unchanged.
    const std::string family = keys.Text("from", "Liberation Sans");
    const std::string name = keys.Text("family", "");
    if (!KeysDone(keys, error))
        return false;
    const std::wstring wide(family.begin(), family.end());
    std::optional<plat::FontLocation> location = plat::FontLibrary::Get().FindFont(wide, false, false);
    if (!location || !ReadWholeFile(location->path, bytes) || bytes.empty())
        return Fail(error, "no installed font of the family \"" + family + "\" (tools/bootstrap.sh installs fonts-liberation)");
    return name.empty() || RenameFontFamily(bytes, name, error);
}

bool GreyboxGenerator::BuildBytes(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error)
{
    EntryKeys keys(entry);
    int length = 64;
    // Remembered because length already holds the default 64, which would hide whether the entry
    // gave one. length=0 is allowed and makes an empty file.
    const bool sized = keys.Has("length");
    keys.Int("length", length, 0, 64 * 1024 * 1024);
    if (!KeysDone(keys, error))
        return false;
    if (!entry.block.empty()) {
        if (sized)
            return Fail(error, "give either length= or indented lines, not both");
        bytes = JoinLines(entry.block);
        return true;
    }
    // A fixed pattern of the path's own, never the same for two files.
    uint32_t state = PathHash(entry.path) | 1u;
    bytes.resize(static_cast<size_t>(length));
    for (uint8_t& b : bytes) {
        // An xorshift step: a state of zero would stay zero for ever, which the | 1u above rules
        // out. The low byte of each new state goes into the file, so the same path and length give
        // the same bytes on each run.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<uint8_t>(state);
    }
    return true;
}

GenerateReport GreyboxGenerator::Generate(const std::vector<ManifestEntry>& entries, const std::string& outFolder)
{
    GenerateReport report;
    TreeWriter tree;
    if (!tree.Begin(outFolder)) {
        report.errors.push_back(tree.Error());
        return report;
    }

    // Entries are built side by side (each worker with its own generator: label fonts are
    // per thread), and written in manifest order, so the tree is the same whatever the timing.
    struct Built {
        std::vector<uint8_t> bytes;
        std::string error;
        bool ok = false;
    };
    // One slot for each entry, at its manifest index. The vector is sized before the threads start
    // and does not grow, so workers can fill their own slots without a lock.
    std::vector<Built> built(entries.size());
    // Videos take longest: start them first.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so manifest order holds within both groups: png, ogv, png, ogv is worked through as
    // 1, 3, 0, 2.
    std::stable_partition(order.begin(), order.end(), [&](size_t i) { return entries[i].kind == "ogv"; });
    std::atomic<size_t> next{0};
    size_t done = 0;
    std::mutex progressMutex;
    auto work = [&](GreyboxGenerator& generator) {
        // The atomic increment hands each position to one worker. A worker stops when its number
        // is past the end, so a slow video holds up just the thread that took it.
        for (size_t k; (k = next++) < order.size();) {
            Built& out = built[order[k]];
            out.ok = generator.Build(entries[order[k]], out.bytes, out.error);
            if (m_progress) {
                // The callback runs on whichever thread finished the entry. The lock keeps calls
                // from overlapping and makes the count go up by one each time.
                const std::lock_guard lock(progressMutex);
                m_progress(++done, order.size());
            }
        }
    };
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into one
    // thread.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    std::vector<std::unique_ptr<GreyboxGenerator>> helpers;
    std::vector<std::thread> workers;
    // Counting starts at 1 because the calling thread works too. Three entries on eight threads
    // start two helpers.
    for (unsigned t = 1; t < threads && t < entries.size(); ++t) {
        // Held by pointer so that a generator stays at its address while the vector grows; running
        // threads hold references to it.
        helpers.push_back(std::make_unique<GreyboxGenerator>(m_templates));
        helpers.back()->UseCache(m_cache);
        workers.emplace_back(work, std::ref(*helpers.back()));
    }
    work(*this);
    // The slots are read, and the locals captured by the workers go out of scope, only after these
    // joins.
    for (std::thread& worker : workers)
        worker.join();

    for (size_t i = 0; i < entries.size(); ++i) {
        const ManifestEntry& entry = entries[i];
        if (!built[i].ok) {
            // A failed entry does not stop the others, so one run reports the problems of the
            // whole manifest.
            report.errors.push_back(entry.where + ": " + entry.path + ": " + built[i].error);
            continue;
        }
        if (!tree.Write(entry.path, built[i].bytes)) {
            report.errors.push_back(entry.where + ": " + tree.Error());
            continue;
        }
        ++report.files;
    }
    // Finish is skipped once the report is no longer Ok, so a run with failed entries does not
    // complete the tree.
    if (report.Ok() && !tree.Finish())
        report.errors.push_back(outFolder + ": " + tree.Error());
    return report;
}

} // namespace datagen
