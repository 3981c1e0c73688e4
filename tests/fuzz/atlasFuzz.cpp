// Atlases: the XML beside a picture that lists its frames, loaded with the picture and played
// as an atlas animation window.
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/Clock.h"
#include "support/ImageTestFiles.h"

#include <cstdint>
#include <memory>

namespace {

std::wstring& PicturePath()
{
    static std::wstring path;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    fuzz::OpenGraphics();
    // A picture whose sides are no powers of two, so frames are mapped onto a larger texture.
    plat::CpuImage image = plat::CpuImage::Make(60, 20);
    image.Fill(0xFF336699u);
    PicturePath() = fuzz::Wide(fuzz::WriteFile("anim/sheet.png", testsupport::AsString(testsupport::MakePng(image))));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static plat::FakeClock clock;
    const std::wstring atlasPath = fuzz::Wide(fuzz::WriteFile("anim/sheet.xml", data, size));
    resourceManager& resources = resourceManager::Instance();
    cMultiTexture* atlas = resources.CreateMultiTexture();
    atlas->LoadAtlas(PicturePath().c_str(), plat::PixelFormat::A8R8G8B8, false, atlasPath.c_str());
    for (int i = -1; i <= atlas->GetFrameCount(); ++i)
        atlas->GetFrame(i);
    {
        auto window = std::make_unique<cAnimatedWindowUV2>();
        window->Init(0, 1, atlas, {0.0f, 0.0f}, 1.0f, 0);
        window->Play();
        for (int frame = 0; frame < 12; ++frame) {
            clock.Advance(0.1);
            window->Update();
        }
        window->SetReverse(true);
        window->AddFrame(atlas->GetFrameCount() + 1, 2);
    }
    resources.Release(atlas);
    fuzz::ForgetGraphicsCalls();
    return 0;
}
