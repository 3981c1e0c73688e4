// Every platform reader of a data file, given a FIFO nobody writes to, a folder or a file over
// every bound in the file's place: it returns at once with what a missing file gives, a reader
// that takes its file whole says in one line which file it refused for its size, and a stream
// which file holds no Ogg data.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/OggProbe.h"
#include "platform/audio/VorbisSource.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/os/DataPath.h"
#include "platform/os/FileOps.h"
#include "platform/os/SystemCursor.h"
#include "platform/os/TextConv.h"
#include "platform/video/TheoraStream.h"

#include "support/DataFileLines.h"
#include "support/ImageTestFiles.h"
#include "support/SpecialFiles.h"
#include "support/DataFolderTest.h"
#include "support/TempDir.h"
#include "support/TheoraTestClip.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using specialfiles::eKind;

namespace {

using SpecialDataFilesTest = DataFolderTest;

TEST_F(SpecialDataFilesTest, EveryReaderRefusesAFifoAFolderOrAFileOverItsBoundAsAMissingFile)
{
    const std::string vorbis = testsupport::MakeVorbis({});
    testsupport::TheoraClipSpec clip;
    const std::string theora = testsupport::MakeTheoraClip(clip);
    ASSERT_FALSE(theora.empty());
    plat::CpuImage image = plat::CpuImage::Make(8, 8);
    image.Fill(0xFF336699u);
    const std::string png = testsupport::AsString(testsupport::MakePng(image));
    const auto font = plat::FontLibrary::Get().FindFont(L"Liberation Sans", false, false);
    ASSERT_TRUE(font.has_value()) << "the Liberation fonts are installed with the build's packages";
    const std::string fontBytes = TempDir::Read(font->path);
    // A RIFF WAVE of four silent 16-bit mono frames.
    std::string wav = "RIFF";
    const unsigned char wavRest[] = {40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                     0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 8, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0};
    wav.append(reinterpret_cast<const char*>(wavRest), sizeof wavRest);

    plat::AudioMixer mixer(44100);
    // A stream (music, video) is never read whole: a file over every bound is only a file that
    // does not play, and is found so at once.
    constexpr bool kWhole = true;
    constexpr bool kStream = false;
    struct Row {
        const char* what;
        std::string file;     // relative to the working folder
        std::string contents; // a good file, which loads
        bool whole;           // read whole, so bounded
        std::function<bool(const std::string& path)> load; // true when it loaded
    };
    const Row rows[] = {
        {"picture", "data/pic.png", png, kWhole,
         [](const std::string& p) { return plat::DecodeImageFile(p).error == plat::ImageError::None; }},
        {"picture, as not found", "data/pic.png", png, kWhole,
         [](const std::string& p) { return plat::DecodeImageFile(p).error != plat::ImageError::FileNotFound; }},
        {"Vorbis source", "data/a.ogg", vorbis, kStream,
         [](const std::string& p) { return plat::VorbisSource::OpenFile(p, plat::datakind::kStream) != nullptr; }},
        {"Vorbis source of a sound", "data/a.ogg", vorbis, kWhole,
         [](const std::string& p) { return plat::VorbisSource::OpenFile(p, plat::datakind::kSound) != nullptr; }},
        {"sound sample", "data/a.ogg", vorbis, kWhole, [&](const std::string& p) { return mixer.LoadSample(p) != nullptr; }},
        {"WAVE sample", "data/a.wav", wav, kWhole, [&](const std::string& p) { return mixer.LoadSample(p) != nullptr; }},
        {"music stream", "data/a.ogg", vorbis, kStream, [&](const std::string& p) { return mixer.OpenStream(p) != nullptr; }},
        {"voice length", "data/a.ogg", vorbis, kWhole, [](const std::string& p) { return plat::OggDurationMs(p) > 0; }},
        {"video", "data/a.ogv", theora, kStream,
         [](const std::string& p) {
             std::string error;
             return plat::TheoraStream::Open(p, error) != nullptr;
         }},
        {"font file", "data/a.ttf", fontBytes, kWhole,
         [](const std::string& p) {
             const bool registered = plat::FontLibrary::Get().RegisterFontFile(p);
             plat::FontLibrary::Get().UnregisterFontFile(p);
             return registered;
         }},
        {"font face", "data/a.ttf", fontBytes, kWhole,
         [](const std::string& p) {
             plat::FontLocation location;
             location.path = p;
             return plat::FontFace::OpenLocation(location, 16, false, false) != nullptr;
         }},
        {"cursor", "data/a.cur", png, kWhole,
         [](const std::string& p) {
             plat::SetSystemCursor(nullptr); // a fresh cache of loaded files
             return plat::GetSystemCursor().LoadFromFile(plat::Utf8ToWide(p)) != nullptr;
         }},
        {"file copy", "data/a.mp3", vorbis, kWhole,
         [this](const std::string& p) {
             return plat::CopyFileOver(plat::Utf8ToWide(p), plat::Utf8ToWide(m_dir / "copy.mp3"),
                                       plat::datakind::kSoundtrack);
         }},
    };
    DataFileLines lines;
    specialfiles::HangGuard guard;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_dir.Write(row.file, row.contents);
        plat::ClearDataPathCache();
        EXPECT_TRUE(row.load(row.file)) << "a good file loads";
        for (eKind kind : {eKind::kMissing, eKind::kFifo, eKind::kFolder, eKind::kOverBound}) {
            SCOPED_TRACE(specialfiles::Name(kind));
            ASSERT_TRUE(specialfiles::Make(m_dir / row.file, kind));
            plat::ClearDataPathCache();
            lines.Take();
            guard.Begin(std::string(row.what) + " from a " + specialfiles::Name(kind), {m_dir / row.file});
            const bool loaded = row.load(row.file);
            EXPECT_TRUE(guard.End()) << "the load waited on the FIFO or read the file until the guard gave up after "
                                     << guard.Limit().count() << " s";
            EXPECT_FALSE(loaded);
            const std::vector<std::string> said = lines.Take();
            if (kind == eKind::kOverBound && row.whole) {
                ASSERT_EQ(said.size(), 1u) << "one line refuses the file";
                EXPECT_NE(said[0].find(row.file + " holds " + specialfiles::kOverBoundSize), std::string::npos)
                    << said[0];
            } else if (kind == eKind::kOverBound) {
                // Zeros hold no Ogg data: a stream says so in one line, at once.
                ASSERT_EQ(said.size(), 1u) << "one line says where the file's Ogg data stops";
                EXPECT_NE(said[0].find(row.file), std::string::npos) << said[0];
            } else {
                EXPECT_EQ(said, std::vector<std::string>{});
            }
        }
        std::filesystem::remove_all(m_dir / row.file);
    }
}

} // namespace
