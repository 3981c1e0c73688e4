// Writes the binary seed files of the fuzz corpora (pictures, sounds, videos, a text table and
// a profile) into <corpus folder>/<target>/, small and valid, so the fuzzers start from inputs
// that reach past the first checks. The seeds are kept in the repository; run this through
// "tools/fuzz.sh --seeds" when the formats change.
#include "game/state/cGameSettings.h"
#include "game/state/cPlayerProfile.h"
#include "support/ImageTestFiles.h"
#include "support/OggPages.h"
#include "support/TheoraTestClip.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// An empty string counts as a failure, so a maker that returned nothing shows in the exit code,
// although the empty file is written all the same.
bool Put(const fs::path& corpus, const std::string& rel, const std::string& bytes)
{
    const fs::path path = corpus / rel;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::printf("%8zu  %s\n", bytes.size(), path.string().c_str());
    return bytes.size() > 0 && out.good();
}

// Neighbouring pixels differ in colour and in alpha: those with an even x + y, such as (0, 0), are
// about half transparent, the others opaque.
plat::CpuImage Checker(int w, int h)
{
    plat::CpuImage image = plat::CpuImage::Make(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetArgb(x, y, ((x + y) & 1) ? 0xFF336699u : 0x80FFCC00u);
    return image;
}

// Save writes to a folder, so the profile goes through one in the temporary directory and is read
// back from seed.pro, named after the profile. The folder is removed with all it holds, whether or
// not Save succeeded; after a failure the bytes stay empty and Put reports it.
std::string Profile()
{
    const fs::path folder = fs::temp_directory_path() / "vorta-fuzz-seed-profile";
    fs::create_directories(folder);
    cPlayerProfile profile;
    profile.name = L"seed";
    profile.GetSceneRecord(12).SetBit(3, true);
    std::string bytes;
    if (profile.Save(folder.wstring() + L"/")) {
        std::ifstream in(folder / "seed.pro", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(folder);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path corpus = argv[1];
    using namespace testsupport;
    // Joined with &= and not &&, so the other seeds are still written after one has failed; a
    // single failure is enough for exit code 1.
    bool ok = true;

    ok &= Put(corpus, "image/checker.png", AsString(MakePng(Checker(5, 3))));
    ok &= Put(corpus, "image/grey.png", AsString(MakePng(Checker(4, 4), PNG_FORMAT_GA)));
    ok &= Put(corpus, "image/checker.jpg", AsString(MakeJpeg(Checker(8, 8), 50)));
    ok &= Put(corpus, "image/grey.jpg", AsString(MakeJpeg(Checker(8, 8), 50, true)));
    // One index for each of the 16 pixels of a 4 by 4 block, with every value from 0 to 3 used
    // four times; the DXT5 alpha block takes the same list.
    const int indices[16] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0};
    ok &= Put(corpus, "image/dxt1.dds",
              AsString(DdsHeader::Compressed("DXT1", 4, 4).Bytes(DxtColourBlock(0xF800, 0x001F, indices))));
    ok &= Put(corpus, "image/dxt5.dds",
              AsString(DdsHeader::Compressed("DXT5", 4, 4)
                           .Bytes(Concat({Dxt5AlphaBlock(255, 0, indices), DxtColourBlock(0x07E0, 0x001F, indices)}))));
    // Four pixels of four bytes, 16 in all; with every byte the same, each channel reads 0x7F
    // whichever mask picks it.
    std::vector<uint8_t> argb(2 * 2 * 4, 0x7F);
    ok &= Put(corpus, "image/a8r8g8b8.dds",
              AsString(DdsHeader::Masked(2, 2, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x41).Bytes(argb)));

    // 800 frames at a rate of 8000 make a tenth of a second of sound.
    VorbisSpec mono;
    mono.channels = 1;
    mono.rate = 8000;
    mono.frames = 800;
    mono.quality = 0.0f;
    ok &= Put(corpus, "vorbis/mono.ogg", MakeVorbis(mono));
    VorbisSpec stereo = mono;
    stereo.channels = 2;
    stereo.skeleton = true;
    stereo.presentationNum = 1;
    stereo.presentationDen = 10;
    ok &= Put(corpus, "vorbis/skeleton.ogg", MakeVorbis(stereo));
    // A chain of three links, each under serials of its own.
    const std::string link = MakeVorbis(mono);
    ok &= Put(corpus, "vorbis/chain3.ogg", link + WithSerialsMovedBy(link, 1) + WithSerialsMovedBy(link, 2));

    TheoraClipSpec clip;
    clip.width = 16;
    clip.height = 16;
    clip.frames = 3;
    clip.quality = 10;
    ok &= Put(corpus, "theora/plain.ogv", MakeTheoraClip(clip));
    TheoraClipSpec masked = clip;
    // With a width of 16, the left 8 columns get 0 and the right 8 get 255.
    masked.mask = [](int, int x, int) { return x < 8 ? 0 : 255; };
    masked.format = TH_PF_444;
    ok &= Put(corpus, "theora/mask444.ogv", MakeTheoraClip(masked) + '\x01');
    TheoraClipSpec withAudio = clip;
    withAudio.audio = true;
    ok &= Put(corpus, "theora/audio.ogv", MakeTheoraClip(withAudio));

    // The lines differ in kind: a value with ^, a CR LF ending, an empty value, a line without =,
    // an empty key, and text outside ASCII with a surrogate pair.
    ok &= Put(corpus, "stringTable/table.txt",
              Utf16LeWithBom(u"title=The Mill\nhint_1=First^line\r\nempty=\nno separator\n=novalue\ncaf\u00E9=\xD83D\xDE00\n"));
    ok &= Put(corpus, "profile/seed.pro", Profile());
    return ok ? 0 : 1;
}
