#pragma once
// What the fuzz targets share: a working folder of the process's own (data paths are relative
// to it), the engine log sent nowhere, and the graphics device over the recording adapter for
// loaders that make textures and windows. Everything is made once per process.
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "platform/gfx/RecordingGfxAdapter.h"
#include "platform/os/DataPath.h"
#include "platform/os/GameWindow.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

namespace detail {

inline std::string& FolderPath()
{
    static std::string path;
    return path;
}

inline void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(FolderPath(), ec);
}

} // namespace detail

// The process's folder, made and entered on first use; removed at a normal exit.
inline const std::string& Folder()
{
    std::string& path = detail::FolderPath();
    if (path.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorta-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
        if (chdir(path.c_str()) != 0) {
            std::perror("chdir");
            std::abort();
        }
        std::atexit(&detail::RemoveFolder);
    }
    return path;
}

// For LLVMFuzzerInitialize, which runs before libFuzzer reads its arguments: turns the
// relative paths among them (corpus folders, inputs, artifact prefixes) into absolute ones,
// then enters the folder, so that both the fuzzer's files and the game's data paths land
// where they belong.
inline void Setup(int* argc, char*** argv)
{
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    args.assign(*argv, *argv + *argc);
    for (size_t i = 1; i < args.size(); ++i) {
        std::string& arg = args[i];
        size_t valueAt = 0;
        if (!arg.empty() && arg[0] == '-') {
            const size_t equals = arg.find('=');
            static const char* const kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                                     "-merge_control_file=", "-features_dir="};
            bool pathFlag = false;
            for (const char* flag : kPathFlags)
                pathFlag = pathFlag || arg.rfind(flag, 0) == 0;
            if (!pathFlag || equals == std::string::npos)
                continue;
            valueAt = equals + 1;
        }
        const std::string value = arg.substr(valueAt);
        if (!value.empty() && value[0] != '/')
            arg = arg.substr(0, valueAt) + (std::filesystem::current_path() / value).string();
    }
    pointers.clear();
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();
    Folder();
}

// Writes the bytes to a file below the folder, making its folders; the file's path.
inline std::string WriteFile(std::string_view rel, const void* data, size_t size)
{
    const std::filesystem::path path = std::filesystem::path(Folder()) / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    plat::ClearDataPathCache();
    return path.string();
}

inline std::string WriteFile(std::string_view rel, std::string_view bytes)
{
    return WriteFile(rel, bytes.data(), bytes.size());
}

inline std::wstring Wide(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}

// The error lines of bad input are part of the run, but go nowhere.
inline void QuietLog()
{
    GetLogger().SetPath(L"/dev/null");
}

inline std::shared_ptr<plat::RecordingGfxAdapter>& Adapter()
{
    static std::shared_ptr<plat::RecordingGfxAdapter> adapter;
    return adapter;
}

// The recording device keeps every call; a fuzz run forgets them after each input.
inline void ForgetGraphicsCalls()
{
    if (Adapter() && Adapter()->LastDevice())
        Adapter()->LastDevice()->ClearRecord();
}

// The engine's graphics on the recording adapter (a 1280 x 1024 desktop, the game 1024 x 768
// in a window) with a sprite batch for the components. Made once, kept for the process.
inline void OpenGraphics()
{
    static bool open = false;
    if (open)
        return;
    open = true;
    cScreenGeometry::Reset();
    plat::RecordingGfxAdapter::Config config;
    config.desktop = {1280, 1024, 60, plat::PixelFormat::X8R8G8B8};
    config.modes = {{1024, 768, 60, plat::PixelFormat::X8R8G8B8}, {1280, 1024, 60, plat::PixelFormat::X8R8G8B8}};
    Adapter() = std::make_shared<plat::RecordingGfxAdapter>(config);
    plat::SetGfxAdapter(Adapter());
    static std::unique_ptr<plat::GameWindow> window = plat::GameWindow::CreateVirtual(0, 0, 1024, 768);
    if (!cDirect3D9Graphics::Instance().Init(window.get(), false)) {
        std::fputs("the recording graphics device did not start\n", stderr);
        std::abort();
    }
    cSpriteRenderEngine* batch = resourceManager::Instance().CreateSpriteRenderEngine();
    batch->Reserve(64);
    iGUIComponent::SetSpriteBatch(batch);
    // As the game ends: the GUI, then the device and every resource (else the leak check at
    // exit reports what the statics still hold).
    std::atexit([] {
        cGUIManager::Destroy();
        iGUIComponent::SetSpriteBatch(nullptr);
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
        plat::SetGfxAdapter(nullptr);
        Adapter().reset();
    });
}

} // namespace fuzz
