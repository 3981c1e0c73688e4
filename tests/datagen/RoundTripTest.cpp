// Every generated file loads through the engine's own loaders, read the way the game reads
// it: from the game folder, by the path as the code spells it.
#include "DatagenTestSupport.h"

#include <algorithm>

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/sound/getOggFileDuration.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cRecipeDatabase.h"
#include "game/state/cStrategyGuide.h"
#include "platform/audio/VorbisSource.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/os/Clock.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"
#include "support/KeptGeneratedFiles.h"
#include "support/LogCapture.h"
#include "support/RecordingDeviceScope.h"
#include "tools/datagen/EntryKeys.h"
#include "tools/datagen/TextFiles.h"

#include <SDL_image.h>
#include <rapidxml/rapidxml.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using namespace datagentest;
using datagen::EntryKeys;
using datagen::ManifestEntry;

std::wstring Wide(const std::string& text)
{
    return plat::Utf8ToWide(text);
}

// Counts the loaders' error marker in the captured log. The search restarts one character after
// each hit, so it moves on and ends when no marker is left.
int ErrorLines(const std::string& log)
{
    int n = 0;
    for (size_t at = log.find("--->Error in file: "); at != std::string::npos; at = log.find("--->Error in file: ", at + 1))
        ++n;
    return n;
}

// Generates files into a temporary folder, makes that the current folder and loads each file by
// its manifest path. GenerateAndEnter must run before Check, because the paths are relative. Each
// checker works out from the entry's keys what the file should hold and returns the differences as
// text, with an empty string for a pass.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CheckVideo reads the texture's pixels straight after Play, so the frame has to be
        // decoded by then and not later on another thread.
        SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
        m_previousFolder = std::filesystem::current_path();
    }
    void TearDown() override
    {
        // The current folder belongs to the whole process, so it is put back for the tests that
        // follow, and paths resolved inside the generated tree are forgotten with it.
        std::filesystem::current_path(m_previousFolder);
        plat::ClearDataPathCache();
    }

    // Generates the entries and makes their tree the current folder, as the game's; with a
    // cache, the files it keeps come from there.
    void GenerateAndEnter(const std::vector<ManifestEntry>& entries, const std::string& templates,
                          const datagen::GeneratedFileCache* cache = nullptr)
    {
        datagen::GreyboxGenerator generator(templates);
        generator.UseCache(cache);
        const datagen::GenerateReport report = generator.Generate(entries, m_dir / "game");
        // ASSERT_TRUE returns from the function it stands in, which is why this helper must return
        // void.
        ASSERT_TRUE(report.Ok()) << report.errors[0];
        std::filesystem::current_path(m_dir / "game");
        // Cleared after the change of folder, so that lookups made from the previous folder do not
        // answer for this one.
        plat::ClearDataPathCache();
    }

    // What is wrong with the file of the entry as the engine loads it; empty when nothing.
    std::string Check(const ManifestEntry& entry)
    {
        // The log grows over all the entries of a test, so an error belongs to this entry only if
        // the count rises while its file is loaded.
        const int errorsBefore = ErrorLines(m_log.Text());
        std::string problem;
        // A kind without a checker of its own falls through to the last branch and only has to be
        // found by its path.
        if (entry.kind == "png" || entry.kind == "jpg" || entry.kind == "dds")
            problem = CheckPicture(entry);
        else if (entry.kind == "cur")
            problem = CheckCursor(entry);
        else if (entry.kind == "ogg")
            problem = CheckSound(entry);
        else if (entry.kind == "ogv")
            problem = CheckVideo(entry);
        else if (entry.kind == "table")
            problem = CheckTable(entry);
        else if (entry.kind == "xml")
            problem = CheckXml(entry);
        else if (entry.kind == "ttf")
            problem = CheckFont(entry);
        else if (!plat::ResolveDataPath(entry.path))
            problem = "not found";
        // Catches a loader that logs an error yet returns something that looks right. A problem
        // already found is kept, as it says more.
        if (problem.empty() && ErrorLines(m_log.Text()) != errorsBefore)
            problem = "the loader reported an error:\n" + m_log.Text();
        return problem;
    }

    // Compares size and alpha with what the keys ask for; the colour itself is not compared. The
    // alpha is sampled in the middle of the shape, near a corner and at the hot spot, and all the
    // differences are gathered in one text.
    std::string CheckPicture(const ManifestEntry& entry)
    {
        EntryKeys keys(entry);
        int width = 0, height = 0;
        keys.Size("size", width, height);
        datagen::Rgb colour;
        int alpha = 255;
        keys.Colour("colour", colour, alpha);
        const std::string shape = keys.Text("shape", "opaque");
        // Without an inset key the margin is an eighth of the shorter side, so 64 x 32 gives 4. It
        // must be settled before the four edges, which start from it and are then replaced by
        // their own keys.
        int inset = std::min(width, height) / 8;
        keys.Int("inset", inset, 0, 4096);
        int left = inset, top = inset, right = inset, bottom = inset;
        keys.Int("left", left, 0, 4096);
        keys.Int("top", top, 0, 4096);
        keys.Int("right", right, 0, 4096);
        keys.Int("bottom", bottom, 0, 4096);
        // The middle of the shape's box, which the edges' own insets move.
        const bool boxed = shape != "opaque";
        // The middle is a fraction of the picture's width: with width 40, left 10 and right 8 it
        // is 0.5 * 42 / 40 = 0.525, which is column 21.
        const float middleX = boxed ? 0.5f * (left + width - right) / width : 0.5f;
        const float middleY = boxed ? 0.5f * (top + height - bottom) / height : 0.5f;
        cTexture* texture = resourceManager::Instance().CreateTexture();
        texture->Load(Wide(entry.path).c_str(), plat::PixelFormat::A8R8G8B8, true);
        std::ostringstream problem;
        if (texture->GetImageWidth() != width || texture->GetImageHeight() != height)
            problem << "size " << texture->GetImageWidth() << "x" << texture->GetImageHeight();
        // The shape is in the alpha: opaque all over, or only in the middle. An arrow's tip is
        // in the top-left corner: it is checked on its shaft and beside its tip.
        const bool arrow = shape == "arrow";
        const float centre = arrow ? texture->GetAlphaAt(0.1f, 0.45f) : texture->GetAlphaAt(middleX, middleY);
        // An arrow has its tip at the top left, so its clear corner is looked for at the top
        // right.
        const float cornerX = arrow ? 0.98f : 0.02f;
        const float corner = texture->GetAlphaAt(cornerX, 0.02f);
        const float expected = alpha / 255.0f;
        // A tint lets a fifth of the alpha through, an outline none (a JPG has no alpha at all).
        const std::string fill = entry.kind == "jpg" ? "solid" : keys.Text("fill", "solid");
        // The tint is cut to a whole number before it becomes a fraction: alpha 255 gives 48 /
        // 255, and alpha 128 gives 24 / 255.
        const float inner = fill == "solid" ? expected : fill == "tint" ? (alpha * 48 / 255) / 255.0f : 0.0f;
        if (std::fabs(centre - inner) > 0.02f)
            problem << " alpha " << centre << " in the middle";
        // The pointer's dot is opaque on any shape.
        int hotX = -1, hotY = -1;
        keys.Point("hotspot", hotX, hotY);
        // A dot within six pixels of the sampled corner could cover the sample, so the corner is
        // then not judged. On a 32-wide arrow the sample is near column 31, so a hot spot at 0
        // leaves the check in force.
        const bool dotInCorner = hotX >= 0 && std::abs(hotX - cornerX * width) < 6 && hotY < 6;
        // A corner inside the shape holds its outline or its name plate when it is not filled.
        const float cx = cornerX * width, cy = 0.02f * height;
        // An ellipse or an arrow counts as clear at the corner. A rect depends on its edges: at 64
        // x 64 with the default inset of 8 the sample at 1.28 lies outside, while with inset 0 it
        // lies inside.
        const bool cornerInShape = shape == "opaque"
            || (shape == "rect" && cx >= left && cx < width - right && cy >= top && cy < height - bottom);
        const bool plated = fill != "solid" || keys.Text("labelat", "centre") == "corner";
        // Only a corner inside the shape is excused by a plate or an open fill; one outside must
        // still be clear. The tolerance of 0.02 is about five steps of 255.
        if (!dotInCorner && !(cornerInShape && plated)
            && std::fabs(corner - (cornerInShape ? expected : 0.0f)) > 0.02f)
            problem << " alpha " << corner << " in the corner";
        // The added half aims at the middle of the pixel and not at its border with the neighbour.
        if (hotX >= 0 && texture->GetAlphaAt((hotX + 0.5f) / width, (hotY + 0.5f) / height) < 0.99f)
            problem << " no dot at the hot spot";
        resourceManager::Instance().Release(texture);
        return problem.str();
    }

    std::string CheckCursor(const ManifestEntry& entry)
    {
        const std::optional<std::string> path = plat::ResolveDataPath(entry.path);
        // A path that does not resolve leaves the surface null and is reported in the same way as
        // a file that cannot be read.
        SDL_Surface* surface = path ? IMG_Load(path->c_str()) : nullptr;
        if (!surface)
            return "not a cursor file: " + std::string(IMG_GetError());
        // The size is taken before the surface is freed, as its fields are gone afterwards.
        const bool size = surface->w == 32 && surface->h == 32;
        SDL_FreeSurface(surface);
        return size ? "" : "not 32 x 32";
    }

    std::string CheckSound(const ManifestEntry& entry)
    {
        EntryKeys keys(entry);
        double length = 0.0;
        keys.Number("length", length, 0.0, 1e6);
        const bool silent = keys.Text("tone", "") == "silence";
        std::ostringstream problem;
        const float duration = getOggFileDuration(Wide(entry.path).c_str());
        // The length is held to 0.02 s either way, and a mismatch does not stop the peak from
        // being measured as well.
        if (std::fabs(duration - length) > 0.02)
            problem << "plays " << duration << " s";
        std::unique_ptr<plat::VorbisSource> source = plat::VorbisSource::OpenFile(*plat::ResolveDataPath(entry.path), plat::datakind::kStream);
        if (!source)
            return "not Ogg Vorbis";
        // ReadStereo counts in frames of two samples, so 4096 frames need twice as many floats and
        // the loop below runs to 2 * got.
        std::vector<float> buffer(2 * 4096);
        float peak = 0.0f;
        for (int got; (got = source->ReadStereo(buffer.data(), 4096)) > 0;)
            for (int i = 0; i < 2 * got; ++i)
                peak = std::max(peak, std::fabs(buffer[static_cast<size_t>(i)]));
        // Silence may reach a peak of 0.01, while a tone must reach at least 0.05, so a sound that
        // decodes to nothing is caught even when its length is right.
        if (silent ? peak > 0.01f : peak < 0.05f)
            problem << " peak " << peak;
        return problem.str();
    }

    std::string CheckVideo(const ManifestEntry& entry)
    {
        EntryKeys keys(entry);
        // With neither key given this is 25 frames at 25 / 1, one second.
        int width = 0, height = 0, frames = 25, num = 25, den = 1;
        keys.Size("size", width, height);
        keys.Int("frames", frames, 1, 100000);
        keys.Ratio("fps", num, den);
        const bool side = keys.Text("alpha", "none") == "side";
        // The mask's ellipse fills what its edges leave inside; the rest is clear.
        int top = 0, left = 0, right = 0, bottom = 0;
        keys.Int("top", top, 0, 4096);
        keys.Int("left", left, 0, 4096);
        keys.Int("right", right, 0, 4096);
        keys.Int("bottom", bottom, 0, 4096);
        cTexture* texture = resourceManager::Instance().CreateTexture();
        cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
        std::ostringstream problem;
        if (!player->Load(Wide(entry.path).c_str(), texture, side)) {
            problem << "does not open";
        } else {
            if (player->GetFrameWidth() != width || player->GetFrameHeight() != height)
                problem << "frame " << player->GetFrameWidth() << "x" << player->GetFrameHeight();
            const double duration = static_cast<double>(frames) * den / num;
            // Half a frame of tolerance, 0.02 s at 25 frames a second, so a missing or an extra
            // frame shows.
            if (std::fabs(player->GetDuration() - duration) > 0.5 * den / num)
                problem << " lasts " << player->GetDuration() << " s";
            player->Play();
            const plat::CpuImage& pixels = texture->GetPixels();
            // The top byte of an ARGB pixel is its alpha. The point is the centre of the box that
            // the edges leave, as in CheckPicture.
            const int middle = static_cast<int>(
                pixels.GetArgb((left + width - right) / 2, (top + height - bottom) / 2) >> 24);
            const int corner = static_cast<int>(pixels.GetArgb(0, 0) >> 24);
            // Theora is lossy, so the limits leave 15 steps at either end. The corner must be
            // clear with a side mask and opaque without one.
            if (middle < 240 || (side ? corner > 15 : corner < 240))
                problem << " alpha " << middle << " in the middle, " << corner << " in the corner";
            // The middle of the right margin: with width 100 and right 20 it is column 89, inside
            // 80 to 99. With no margin the sample would fall where the ellipse touches the
            // picture's edge, hence the test on right.
            const int margin = static_cast<int>(pixels.GetArgb(width - 1 - right / 2, height / 2) >> 24);
            if (right > 1 && margin > 15)
                problem << " alpha " << margin << " in the right edge's margin";
        }
        // A video that did not open comes through here too, so both resources are released on
        // either path.
        resourceManager::Instance().Release(player);
        resourceManager::Instance().Release(texture);
        return problem.str();
    }

    // Reads each line of the block back through the engine's table. A line without an equals sign
    // is a bare key, whose text must be what PlaceholderText makes of it.
    std::string CheckTable(const ManifestEntry& entry)
    {
        cStringTable table;
        table.Load(Wide(entry.path).c_str());
        std::ostringstream problem;
        for (const std::string& line : entry.block) {
            const size_t eq = line.find('=');
            std::string key = line.substr(0, eq);
            key.erase(0, key.find_first_not_of(" \t"));
            // For a key of blanks alone the search finds nothing, and npos + 1 wraps to 0, so the
            // key ends up empty.
            key.erase(key.find_last_not_of(" \t") + 1);
            // Only the first equals sign divides the line and the text is not trimmed: A=b=c gives
            // the text b=c, and spaces after the sign must survive.
            const std::string text = eq == std::string::npos ? datagen::PlaceholderText(key) : line.substr(eq + 1);
            const wchar_t* value = table.Get(Wide(key).c_str());
            if (!value || Wide(text) != value)
                problem << " " << key << " reads \"" << (value ? plat::WideToUtf8(value) : "(missing)") << "\"";
        }
        return problem.str();
    }

    // The file must pass both XML parsers, since one may refuse what the other accepts. Four
    // files, known by their paths, then go through their own loaders and must yield some content,
    // because a well-formed file can still be empty of what is needed.
    std::string CheckXml(const ManifestEntry& entry)
    {
        const std::string path = *plat::ResolveDataPath(entry.path);
        tinyxml2::XMLDocument scene;
        if (scene.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
            return std::string("the scene reader refuses it: ") + scene.ErrorStr();
        std::string text = TempDir::Read(path);
        // rapidxml parses in place and needs a writable buffer that ends in a zero, so the text is
        // a copy that outlives the document.
        text.push_back('\0');
        try {
            rapidxml::xml_document<char> database;
            database.parse<0>(text.data());
        } catch (const rapidxml::parse_error& e) {
            return std::string("the database reader refuses it: ") + e.what();
        }
        // The databases the engine reads at start-up, through their own loaders.
        std::string lower = entry.path;
        // Manifest paths may be spelled in mixed case, so they are compared in lower case. The
        // unsigned char matters because tolower is undefined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "data/scripts/npcdialogsdb.xml") {
            cNPCDialogs dialogs; // reads the file from the game folder
            if (m_log.ErrorsFrom("cNPCDialogs") != 0)
                return "the dialogue player refuses it";
        }
        if (lower == "data/ce/guide/guide.xml") {
            cStrategyGuide guide;
            if (!guide.Load(Wide(path)) || guide.GetPageCount() == 0 || guide.GetTableOfContents().size() < 7)
                return "the strategy guide reads no pages or fewer than seven chapter names";
        }
        if (lower == "data/scripts/map.xml") {
            cMapDatabase map;
            if (!map.Load(Wide(path)) || !map.FindByIndex(1))
                return "the map database reads no location of scene 1";
        }
        if (lower == "data/scripts/recipedb.xml") {
            cRecipeDatabase recipes;
            if (!recipes.Load(Wide(path)) || !recipes.FindByPart(L"data/Bag/jane_with_mom.png"))
                return "the recipe database reads no recipe of the opening room's photograph";
        }
        return "";
    }

    std::string CheckFont(const ManifestEntry& entry)
    {
        EntryKeys keys(entry);
        // The expected family is the family key, else the from key, else Liberation Sans.
        const std::string family = keys.Text("family", keys.Text("from", "Liberation Sans"));
        const std::string path = *plat::ResolveDataPath(entry.path);
        std::vector<std::wstring> families;
        if (!plat::FontLibrary::Get().RegisterFontFile(path, &families))
            return "not a font file";
        std::string problem;
        if (std::find(families.begin(), families.end(), Wide(family)) == families.end())
            problem = "does not carry the family " + family;
        else if (auto face = plat::FontFace::Open(Wide(family), 20, false, false);
                 !face || face->Location().path != std::filesystem::weakly_canonical(path).string())
            problem = "the family " + family + " does not open this file";
        else if (face->Glyph(L'A').advance <= 0)
            problem = "has no glyph for A";
        // The library is shared, so a font left registered could answer for a later entry with the
        // same family. The face has gone out of scope by this point.
        plat::FontLibrary::Get().UnregisterFontFile(path);
        return problem;
    }

    plat::FakeClock m_clock;
    RecordingDeviceScope m_gfx;
    LogCapture m_log;
    TempDir m_dir;
    std::filesystem::path m_previousFolder;
};

TEST_F(RoundTrip, EveryKindLoadsThroughTheEnginesLoaders)
{
    const datagen::Manifest manifest = Parse(EveryKind());
    GenerateAndEnter(manifest.entries, WriteTemplates(m_dir));
    // EXPECT_EQ lets the loop go on, so one run lists all the entries that fail, each with its
    // place in the manifest.
    for (const ManifestEntry& entry : manifest.entries)
        EXPECT_EQ(Check(entry), "") << entry.where << ": " << entry.path;
}

TEST_F(RoundTrip, EveryFileOfTheProjectManifestsLoads)
{
    const datagen::Manifest manifest = datagen::LoadManifestFolder(DATAGEN_MANIFESTS_DIR);
    ASSERT_TRUE(manifest.Ok()) << manifest.errors[0].where << ": " << manifest.errors[0].message;
    // Without this an empty manifest folder would pass, as the loop would have nothing to check.
    ASSERT_FALSE(manifest.entries.empty());
    // The build's kept files: this checks what the loaders make of them, not the generator's
    // work, which the generator's own tests check.
    GenerateAndEnter(manifest.entries, DATAGEN_TEMPLATES_DIR, &KeptGeneratedFiles());
    for (const ManifestEntry& entry : manifest.entries)
        EXPECT_EQ(Check(entry), "") << entry.where << ": " << entry.path;
}

} // namespace
