/*
 * Tests the generator at two levels: Build, which turns one manifest entry into bytes or an error
 * text, and Generate, which writes a whole tree and reports its errors. The early tests use small
 * manifests in a fresh TempDir and check refusals, template paths, folder spelling and the
 * replacing of an earlier tree. The later ones load the project's own manifests, compare two full
 * runs byte for byte, and decode single pictures to check by their alpha that they leave text
 * clear or match another picture's outline.
 */
#include "DatagenTestSupport.h"

#include "platform/gfx/ImageDecoder.h"
#include "support/KeptGeneratedFiles.h"
#include "tools/datagen/TreeWriter.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>

namespace {

using namespace datagentest;
namespace fs = std::filesystem;

// Every file under root (the relative path with its bytes).
std::map<std::string, std::string> ReadTree(const std::string& root)
{
    // The map sorts by relative path, so results don't depend on the order in which the file
    // system lists a folder. Empty folders leave no trace in it.
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file())
            files[fs::relative(item.path(), root).string()] = TempDir::Read(item.path().string());
    return files;
}

// The message is a fragment that has to occur somewhere in the error, not the whole text.
struct BadEntry {
    const char* manifest;
    const char* message;
};

// gtest prints a parameter through this operator. Control characters become spaces, so a manifest
// with a line break or tab stays on one line. Without the cast, bytes from 0x80 up would be
// negative where char is signed and would be blanked too.
std::ostream& operator<<(std::ostream& os, const BadEntry& c)
{
    for (const char* p = c.manifest; *p; ++p)
        os << (static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p);
    return os;
}

class EntryErrors : public ::testing::TestWithParam<BadEntry> {};

TEST_P(EntryErrors, RefuseTheEntryWithTheReason)
{
    TempDir dir;
    datagen::GreyboxGenerator generator(WriteTemplates(dir));
    // Parse fails the test on a manifest error, so every row has to be well-formed as a manifest
    // and hold one entry; the refusal under test comes from Build.
    const datagen::Manifest manifest = Parse(GetParam().manifest);
    ASSERT_EQ(manifest.entries.size(), 1u);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(generator.Build(manifest.entries[0], bytes, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Each row breaks one rule. Bounds are exclusive: a 4x4 picture has columns 0 to 3, so a hotspot
// or a label at 4,0 is already outside. Template paths are judged by where they lead: in
// sub/../../secret.xml the first .. returns to the templates folder and the second leaves it.
// Absolute paths are refused with a message of their own.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryErrors,
    ::testing::Values(BadEntry{"data/a.png png", "needs size"},
                      BadEntry{"data/a.png png size=0x5", "WIDTHxHEIGHT"},
                      BadEntry{"data/a.png png size=4x4 shape=star", "expected opaque"},
                      BadEntry{"data/a.png png size=4x4 colur=#ffffff", "unknown key \"colur\""},
                      BadEntry{"data/a.png png size=4x4 colour=#12345", "#RRGGBB"},
                      BadEntry{"data/a.png png size=4x4\n  x", "X,Y TEXT"},
                      BadEntry{"data/a.png png size=4x4\n  4,0 Place", "a pixel inside it"},
                      BadEntry{"data/a.png png size=4x4 fill=half", "expected solid, tint or none"},
                      BadEntry{"data/a.png png size=4x4 labelat=top", "expected centre or corner"},
                      BadEntry{"data/a.png png size=4x4 points=up", "for shape=pointing"},
                      BadEntry{"data/a.png png size=4x4 shape=pointing points=north", "expected up, down"},
                      BadEntry{"data/a.jpg jpg size=4x4 shape=ellipse", "no alpha"},
                      BadEntry{"data/a.png png size=4x4 mark=cross", "expected none, box or tick"},
                      BadEntry{"data/a.png png size=4x4 hotspot=4,0", "inside the picture"},
                      BadEntry{"data/a.png png size=4x4 hotspot=0,-1", "inside the picture"},
                      BadEntry{"data/a.cur cur hotspot=40,1", "inside the 32 x 32"},
                      BadEntry{"data/a.ogg ogg", "needs length"},
                      BadEntry{"data/a.ogg ogg length=1 tone=loud", "a number"},
                      BadEntry{"data/a.ogv ogv size=8x8 alpha=top", "expected none or side"},
                      BadEntry{"data/a.ogv ogv size=8x8 fps=0", "N or N/D"},
                      BadEntry{"data/a.txt table\n    =x", "without a key"},
                      BadEntry{"data/a.xml xml", "needs content"},
                      BadEntry{"data/a.xml xml\n    <a>", "does not parse"},
                      BadEntry{"data/a.xml xml template=missing.xml", "no such file"},
                      BadEntry{"data/a.xml xml template=../secret.xml", "inside the templates"},
                      BadEntry{"data/a.xml xml template=sub/../../secret.xml", "inside the templates"},
                      BadEntry{"data/a.xml xml template=/etc/passwd", "absolute path"},
                      BadEntry{"data/a.txt text template=/etc/hostname", "absolute path"},
                      BadEntry{"data/a.xml xml template=//etc/passwd", "absolute path"},
                      BadEntry{"data/a.xml xml template=other.xml\n  <a/>", "not both"},
                      BadEntry{"data/a.ttf ttf from=\"No Such Family\"", "no installed font"},
                      BadEntry{"data/a.ttf ttf family=\"Bad\tName\"", "printable ASCII"},
                      BadEntry{"data/a.bin bytes length=3\n    abc", "not both"},
                      BadEntry{"data/a.zip zip", "unknown kind"}));

TEST(Generator, TemplatesAreReadFromInsideTheTemplatesFolder)
{
    TempDir dir;
    const std::string templates = WriteTemplates(dir);
    dir.Write("templates/sub/note.txt", "inside");
    dir.Write("templates/odd..name.txt", "dots");
    // A . step inside the path is allowed, and two dots within a file name are not a step upwards;
    // both files must be read.
    const datagen::Manifest manifest = Parse("data/a.xml xml template=other.xml\n"
                                             "data/b.txt text template=sub/./note.txt\n"
                                             "data/c.txt text template=odd..name.txt\n");
    const std::string expected[] = {"<root>\n  <item id=\"1\"/>\n</root>\n", "inside", "dots"};
    // Keeps the two lists in step, since the loop indexes expected by the entry's position.
    ASSERT_EQ(manifest.entries.size(), std::size(expected));
    datagen::GreyboxGenerator generator(templates);
    for (size_t i = 0; i < manifest.entries.size(); ++i) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(generator.Build(manifest.entries[i], bytes, error)) << error;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected[i]);
    }
}

TEST(Generator, EverySpellingOfAFolderLandsInTheFolderMadeFirst)
{
    TempDir dir;
    datagen::GreyboxGenerator generator(WriteTemplates(dir));
    // The first entry creates data/UI. The later spellings data/ui and DATA/Ui must land there,
    // while Sub, which is new, keeps the spelling of the entry that brings it in.
    const datagen::GenerateReport report = generator.Generate(
        Parse("data/UI/a.png png size=4x4\ndata/ui/b.png png size=4x4\nDATA/Ui/Sub/c.png png size=4x4\n").entries,
        dir / "out");
    ASSERT_TRUE(report.Ok()) << report.errors[0];
    // The .greybox marker is in the tree but isn't counted.
    EXPECT_EQ(report.files, 3);
    std::vector<std::string> names;
    for (const auto& [path, bytes] : ReadTree(dir / "out"))
        names.push_back(path);
    // The order is the byte order of the map's keys: the dot sorts before d, and the capital S of
    // Sub before the small a.
    EXPECT_EQ(names, (std::vector<std::string>{".greybox", "data/UI/Sub/c.png", "data/UI/a.png", "data/UI/b.png"}));
}

TEST(Generator, TwoEntriesForOneFileOrAPathLeavingTheTreeAreRefused)
{
    TempDir dir;
    datagen::GreyboxGenerator generator(WriteTemplates(dir));
    const datagen::GenerateReport report = generator.Generate(
        Parse("data/UI/a.png png size=4x4\ndata/ui/A.PNG png size=4x4\ndata/../x.png png size=4x4\n").entries,
        dir / "out");
    // The second entry differs from the first only in letter case, and the third contains a ..
    // step. Both errors are reported in manifest order, so one refused entry doesn't stop the
    // check of the next.
    ASSERT_EQ(report.errors.size(), 2u);
    EXPECT_NE(report.errors[0].find("test.manifest:2"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[0].find("same file"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[1].find("not a plain relative path"), std::string::npos) << report.errors[1];
    // An incomplete tree carries no marker.
    EXPECT_FALSE(fs::exists(dir / "out/.greybox"));
}

TEST(Generator, ReplacesAnEarlierTreeButNeverAFolderOfOtherFiles)
{
    TempDir dir;
    datagen::GreyboxGenerator generator(WriteTemplates(dir));
    ASSERT_TRUE(generator.Generate(Parse("data/old.png png size=4x4\n").entries, dir / "out").Ok());
    // Generating again into the same folder has to succeed and leave only the new entries' files.
    ASSERT_TRUE(generator.Generate(Parse("data/new.png png size=4x4\n").entries, dir / "out").Ok());
    EXPECT_FALSE(fs::exists(dir / "out/data/old.png")) << "a file of the earlier tree stayed";
    EXPECT_TRUE(fs::exists(dir / "out/data/new.png"));

    // This folder holds a file but no .greybox marker, because the test wrote it and not Generate.
    // The refusal has to come before anything is removed or written, hence the checks on both
    // files.
    dir.Write("mine/data/real.png", "the player's own data");
    const datagen::GenerateReport report = generator.Generate(Parse("data/new.png png size=4x4\n").entries, dir / "mine");
    ASSERT_FALSE(report.Ok());
    EXPECT_EQ(TempDir::Read(dir / "mine/data/real.png"), "the player's own data");
    EXPECT_FALSE(fs::exists(dir / "mine/data/new.png"));
}

// Same manifests, same bytes: every kind, and the project's own manifests.
TEST(Generator, GeneratingTwiceGivesTheSameBytes)
{
    TempDir dir;
    datagen::GreyboxGenerator generator(WriteTemplates(dir));
    std::vector<datagen::ManifestEntry> entries = Parse(EveryKind()).entries;
    const datagen::Manifest project = datagen::LoadManifestFolder(DATAGEN_MANIFESTS_DIR);
    ASSERT_TRUE(project.Ok()) << project.errors[0].where << ": " << project.errors[0].message;
    // The project needs its own generator, as its templates lie in another folder and only this
    // one is given the cache.
    datagen::GreyboxGenerator projectGenerator(DATAGEN_TEMPLATES_DIR);

    // The order of the runs matters: the first makes every project file without the cache. If both
    // runs read from it, the comparison would only set the kept files against themselves.
    for (const char* run : {"one", "two"}) {
        const datagen::GenerateReport report = generator.Generate(entries, dir / (std::string(run) + "/kinds"));
        ASSERT_TRUE(report.Ok()) << report.errors[0];
        // The second project run takes what the build's cache kept, which the generator made in
        // a process of its own (and makes the rest again): the bytes must not depend on the
        // process either, and the project is made once instead of twice.
        if (std::string(run) == "two")
            projectGenerator.UseCache(&KeptGeneratedFiles());
        const datagen::GenerateReport own = projectGenerator.Generate(project.entries, dir / (std::string(run) + "/project"));
        ASSERT_TRUE(own.Ok()) << own.errors[0];
    }
    for (const char* tree : {"kinds", "project"}) {
        const auto one = ReadTree(dir / (std::string("one/") + tree));
        const auto two = ReadTree(dir / (std::string("two/") + tree));
        ASSERT_EQ(one.size(), two.size()) << tree;
        // With equal counts, finding every path of the first tree in the second proves that both
        // hold the same files.
        for (const auto& [path, bytes] : one) {
            ASSERT_TRUE(two.count(path)) << path;
            // Compares inside EXPECT_TRUE so that a difference prints the path and not the
            // contents of two whole files.
            EXPECT_TRUE(two.at(path) == bytes) << path << " differs between two runs";
        }
    }
}

// The picture the project's manifests make for the path, decoded.
plat::CpuImage ProjectPicture(const std::string& path)
{
    // Static, so the manifest folder is read once for all calls. Any failure is recorded with
    // EXPECT or ADD_FAILURE, as this function returns a value; a path in no manifest gives an
    // empty image, which is why callers test Empty() first.
    static const datagen::Manifest project = datagen::LoadManifestFolder(DATAGEN_MANIFESTS_DIR);
    EXPECT_TRUE(project.Ok()) << project.errors[0].where << ": " << project.errors[0].message;
    datagen::GreyboxGenerator generator(DATAGEN_TEMPLATES_DIR);
    for (const datagen::ManifestEntry& entry : project.entries) {
        if (entry.path != path)
            continue;
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(generator.Build(entry, bytes, error)) << error;
        plat::ImageResult decoded = plat::DecodePng(bytes.data(), bytes.size());
        EXPECT_TRUE(decoded.Ok()) << path << ": " << decoded.message;
        // The image is a member of decoded, which a plain return would copy, so the move is
        // spelled out.
        return std::move(decoded.image);
    }
    ADD_FAILURE() << path << " is in no manifest";
    return {};
}

// The HUD bar's mode plate (component 1002, top-left (390, 619)) is drawn after the task text,
// whose box starts at y 661: a plate reaching below that hides a short task line whole.
TEST(Generator, TheBarsModePlatesLeaveTheTaskTextClear)
{
    // 661 - 619 = 42, so row 42 of the plate and those below it must be clear. A plate of at most
    // 42 rows passes without a pixel being read.
    constexpr int kTextTopInPlate = 661 - 619;
    for (const char* path : {"data/UI/mode0_idle.png", "data/UI/mode1_idle.png"}) {
        const plat::CpuImage plate = ProjectPicture(path);
        ASSERT_FALSE(plate.Empty());
        int covering = 0;
        // Pixels take four bytes with alpha last, so x * 4 + 3 is the alpha. Even the faintest
        // non-zero alpha counts as covering.
        for (int y = kTextTopInPlate; y < plate.height; ++y)
            for (int x = 0; x < plate.width; ++x)
                covering += plate.Row(y)[x * 4 + 3] != 0;
        EXPECT_EQ(covering, 0) << path << ": pixels over the task text";
    }
}

// A hidden picture that takes presses by its pixels in place of another picture drawn there
// (each at its top-left, logical pixels) is opaque exactly where the drawn one is, so a press
// counts where the player sees the thing.
TEST(Generator, HiddenHitPicturesCoverWhatIsDrawnThere)
{
    struct Case {
        const char* hit;
        int hitX, hitY;
        const char* drawn;
        int drawnX, drawnY;
    };
    const Case cases[] = {
        // Scene 3's bell close-up: the bell is taken where the bell with its shadow is drawn.
        {"data/Scene3/bell_no_shadow.png", 301, 233, "data/Scene3/bell_with_shadow.png", 335, 254},
    };
    for (const Case& c : cases) {
        const plat::CpuImage hit = ProjectPicture(c.hit);
        const plat::CpuImage drawn = ProjectPicture(c.drawn);
        ASSERT_FALSE(hit.Empty() || drawn.Empty());
        // Any alpha above zero counts as opaque, and a point outside the picture as transparent.
        // The bounds check has to come first, because the scan below leaves both pictures.
        auto opaque = [](const plat::CpuImage& image, int x, int y) {
            return image.Contains(x, y) && image.Row(y)[x * 4 + 3] != 0;
        };
        int differing = 0, shown = 0;
        // Scans the smallest rectangle that holds both pictures, so a pixel that only one of them
        // reaches is compared too. For the bell the scan starts at (301, 233), which is (-34, -21)
        // in the drawn picture and so transparent there.
        const int left = std::min(c.hitX, c.drawnX), top = std::min(c.hitY, c.drawnY);
        const int right = std::max(c.hitX + hit.width, c.drawnX + drawn.width);
        const int bottom = std::max(c.hitY + hit.height, c.drawnY + drawn.height);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const bool seen = opaque(drawn, x - c.drawnX, y - c.drawnY);
                shown += seen;
                differing += seen != opaque(hit, x - c.hitX, y - c.hitY);
            }
        // Two fully transparent pictures would differ nowhere, so something must be drawn for the
        // next check to mean anything.
        EXPECT_GT(shown, 0) << c.drawn;
        EXPECT_EQ(differing, 0) << c.hit << " over " << c.drawn;
    }
}

// The subtitle box draws its end pieces (centred on the box's two ends, the right one mirrored)
// and the line's picture (centred 38 pixels inside the left end) after the words, which start
// 73.2 pixels right of the left end and stop 33.2 pixels short of the right one: what either
// picture has there hides the words.
TEST(Generator, TheSubtitleBoxPicturesLeaveTheWordsClear)
{
    struct sClear {
        const char* path;
        int fromCentre; // pixels right of the picture's centre that the words may take
    };
    const datagen::Manifest project = datagen::LoadManifestFolder(DATAGEN_MANIFESTS_DIR);
    ASSERT_TRUE(project.Ok()) << project.errors[0].where << ": " << project.errors[0].message;
    datagen::GreyboxGenerator generator(DATAGEN_TEMPLATES_DIR);
    // The limits follow from the distances above, rounded down. The line's picture is centred 38
    // pixels in and the words start at 73.2, which leaves 35.2, so 35. For the end piece the right
    // end is the tighter one, with words stopping 33.2 pixels short of it, so 33; being mirrored
    // there, it turns the same right half towards the words.
    for (const sClear& c : {sClear{"data/ui/uinpcdialogsdecor.png", 33}, sClear{"data/ui/c0.png", 35},
                            sClear{"data/ui/c15.png", 35}}) {
        SCOPED_TRACE(c.path);
        const auto entry = std::find_if(project.entries.begin(), project.entries.end(),
                                        [&](const datagen::ManifestEntry& e) { return e.path == c.path; });
        // The entry is dereferenced below, so a path missing from the manifests has to stop the
        // test here.
        ASSERT_NE(entry, project.entries.end());
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(generator.Build(*entry, bytes, error)) << error;
        const plat::ImageResult decoded = plat::DecodePng(bytes.data(), bytes.size());
        ASSERT_TRUE(decoded.Ok()) << decoded.message;
        int covering = 0;
        // Checks the columns from the centre plus the limit to the right edge: in a picture 128
        // pixels wide with a limit of 33, columns 97 to 127. The left half may hold anything.
        for (int y = 0; y < decoded.image.height; ++y)
            for (int x = decoded.image.width / 2 + c.fromCentre; x < decoded.image.width; ++x)
                covering += decoded.image.Row(y)[x * 4 + 3] != 0;
        EXPECT_EQ(covering, 0) << "pixels over the words";
    }
}

} // namespace
