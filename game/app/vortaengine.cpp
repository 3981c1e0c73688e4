#include "game/app/vortaengine.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cException.h"
#include "Engine/dev/core/cFileReader.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "game/app/appGlobals.h"
#include "game/app/cFramework.h"
#include "game/app/cMainLoopPacer.h"
#include "game/app/gameDataCheck.h"
#include "game/app/mainWindow.h"
#include "game/app/playthrough/cPlaythrough.h"
#include "game/app/soak/cSoak.h"
#include "game/framework/sceneobjects/CSOVideo.h"
#include "game/framework/dialogs/cNPCDialogsAdapter.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/scenes/installGameScenes.h"
#include "game/state/cAtomicIniWriter.h"
#include "game/state/cGameSettings.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cProfileFolder.h"
#include "game/state/cProfileCartridge.h"
#include "game/state/cSaveNotices.h"
#include "game/state/cStreamingConfig.h"
#include "platform/os/DataPath.h"
#include "platform/os/DisplayCheck.h"
#include "platform/os/ExecutableFolder.h"
#include "platform/os/FileOps.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/MessageBox.h"
#include "platform/os/MessagePump.h"
#include "platform/os/OggGate.h"
#include "platform/os/Random.h"
#include "platform/os/SingleInstanceLock.h"
#include "platform/os/TextConv.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

namespace {
constexpr const char* kSource = "vortaengine";
constexpr const wchar_t* kTitle = L"Fenmarch - Collector's Edition";
constexpr const wchar_t* kFallbackFolder = L"data/core/";

bool WantsStreaming(const std::wstring& commandLine)
{
    return commandLine.find(L"-streaming") != std::wstring::npos
        || commandLine.find(L"streaming") != std::wstring::npos;
}

// The game data are not part of the source tree: a new user may start the game from the
// build folder, where the run command keeps the placeholder data. Moves into the folder that
// holds "data"; empty when that failed, with the message for the player in message.
std::string EnterGameFolder(std::string& message)
{
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    const std::string working = ec ? std::string(".") : here.string();
    const sGameFolderSearch search = FindGameFolder(working, plat::GetExecutableFolder());
    if (search.folder.empty()) {
        message = search.message;
        return {};
    }
    if (search.folder != working) {
        std::filesystem::current_path(search.folder, ec);
        if (ec) {
            message = "The game folder " + search.folder + " could not be entered: " + ec.message();
            return {};
        }
        // Listings of the working folder are kept under no name; it is another folder now.
        plat::ClearDataPathCache();
    }
    return search.folder;
}

std::thread::id g_windowThread;

// A long check of a music track or a video asks this as it goes: a quit waiting (the window
// closed, a SIGTERM) stops it, so the start's load ends as it does between two files. SDL's
// events are looked at a few times a second at most, on the window's thread alone; the real
// clock, since a scripted run's stands still within a frame.
bool QuitWaitingForAPiece()
{
    using Clock = std::chrono::steady_clock;
    static std::atomic<Clock::rep> nextLook{0};
    static std::atomic<bool> waiting{false};
    const Clock::rep now = Clock::now().time_since_epoch().count();
    // Every read of the mix's streams asks too, on the audio thread: a quit the window's thread
    // looked at long ago may have been taken and answered since, and must not end their data.
    const auto stale = std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(300)).count();
    if (std::this_thread::get_id() != g_windowThread)
        return now < nextLook.load() + stale && waiting.load();
    if (now < nextLook.load())
        return waiting.load();
    nextLook.store(now + std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(100)).count());
    waiting.store(GetMessagePump().QuitWaiting());
    return waiting.load();
}

sScriptedRunHooks& Hooks()
{
    static sScriptedRunHooks hooks;
    return hooks;
}

int RunMainLoop(std::unique_ptr<cPlaythrough>& playthrough)
{
    plat::MessagePump& pump = GetMessagePump();
    plat::WindowMessage msg;
    cMainLoopPacer pacer;
    for (;;) {
        // Up to the first button change: the frame reads the pointer where the button changed.
        if (pump.PeekFrameMessage(msg)) {
            if (msg.type == plat::WindowMessageType::Quit)
                return static_cast<int>(msg.wParam);
            pacer.OnMessage(msg);
            if (cFramework* framework = cFramework::Instance())
                framework->DispatchFrameMessage(pump, msg);
            else
                pump.DispatchMessage(msg);
            continue;
        }
        cFramework* framework = cFramework::Instance();
        if (!framework)
            return 0;
        if (framework->IsQuitRequested()) {
            if (!pump.DestroyWindow())
                pump.PostQuitMessage(0);
        } else {
            // A scripted run keeps its own stepped time; a real one waits for the display.
            if (playthrough) {
                playthrough->BeforeFrame();
                framework->SetFrameDrawing(playthrough->DrawsNextFrame());
            } else {
                pacer.BeforeFrame();
            }
            framework->Frame();
            if (playthrough) {
                playthrough->AfterFrame();
                if (Hooks().realTimeFromNow && Hooks().realTimeFromNow()) {
                    // The real clock, sleeps and sound device come back; timers must not see
                    // the jump from the stepped clock as time gone by.
                    playthrough.reset();
                    cTimer::ResyncAll();
                    framework->SetFrameDrawing(true);
                }
            } else {
                pacer.AfterFrame(*framework);
                if (Hooks().afterRealFrame)
                    Hooks().afterRealFrame();
            }
        }
        pump.NextFrame();
    }
}
} // namespace

void SetScriptedRunHooks(const sScriptedRunHooks& hooks)
{
    Hooks() = hooks;
}

void CreateDefaultSettingsFile()
{
    cAtomicIniWriter writer;
    // Only where nothing is: a file put there meanwhile stays.
    if (!writer.Open(g_settingsFilePath, plat::FileStamp()) || !writer.WriteInt(L"Dummy", 0) || !writer.Commit()) {
        writer.Abandon();
        ReportErrorLine(kSource, 140);
    }
}

void PrepareUserFolders()
{
    std::optional<std::wstring> base = plat::GetKnownFolderPath(plat::KnownFolder::AppData);
    if (!base)
        base = plat::GetKnownFolderPath(plat::KnownFolder::CommonAppData);
    if (!base) {
        ReportErrorLine(kSource, 110);
        g_userDataFolder = kFallbackFolder;
    } else {
        plat::FolderChain chain = plat::CreateFolderChain(*base, {L"Quillforge", L"Fenmarch CE"});
        if (chain.Ok()) {
            g_userDataFolder = chain.path;
        } else {
            ReportErrorLine(kSource, chain.failedLevel == 0 ? 111 : 112);
            g_userDataFolder = kFallbackFolder;
        }
    }
    if (g_userDataFolder.empty() || g_userDataFolder.back() != L'/')
        g_userDataFolder += L'/';

    std::optional<std::wstring> documents = plat::GetKnownFolderPath(plat::KnownFolder::Documents);
    if (!documents)
        return;
    const plat::FolderChain kept = plat::CreateFolderChain(*documents, {L"Fenmarch CE"});
    if (!kept.Ok()) {
        ReportErrorLine(kSource, 113);
        return;
    }
    // Where the player's progress goes when its own folder takes no save.
    std::wstring aside = kept.path;
    if (aside.back() != L'/')
        aside += L'/';
    cSaveNotices::Instance().SetAsideFolders({aside});
    // What a save kept there and cut short left behind.
    cProfileFolder::RemoveStaleTempFiles(aside);
}

int RunGame(const std::wstring& commandLine)
{
    // A scripted run (the play-through test, the soak) takes over clock, pointer and random
    // numbers before anything reads them.
    std::string scriptError;
    std::unique_ptr<cPlaythrough> playthrough =
        Hooks().make ? Hooks().make(scriptError) : cSoak::FromEnvironment(scriptError);
    if (!scriptError.empty()) {
        std::fprintf(stderr, "Playthrough: %s\n", scriptError.c_str());
        return cPlaythrough::kExitBadScript;
    }
    // Every data file is read relative to the game folder, the streaming configuration first.
    std::string dataMessage;
    const std::string gameFolder = EnterGameFolder(dataMessage);
    if (gameFolder.empty()) {
        plat::ShowMessageBox(nullptr, plat::Utf8ToWide(dataMessage), L"Fatal error", plat::MessageBoxIcon::Error);
        return 1;
    }
    // The streaming configuration says where the log goes: what is logged until the log is
    // open (the configuration's own messages first) waits for it.
    GetLogger().HoldLines();
    // Before the framework (and with it the scene container) is built.
    InstallGameScenes();
    cStreamingConfig& streaming = cStreamingConfig::Instance();
    if (WantsStreaming(commandLine))
        streaming.Load(L"streaming_config.xml");

    plat::SingleInstanceLock lock(plat::SingleInstanceLock::DefaultPath("WZEEE_RENDQ"));
    if (lock.TryAcquire() == plat::SingleInstanceLock::Result::HeldByOther) {
        plat::ShowMessageBox(nullptr, L"This game is already running!", L"Error", plat::MessageBoxIcon::Information);
        return 1;
    }

    plat::SeedRandom(static_cast<unsigned>(std::time(nullptr)));
    // Data-driven scenes build their flowgraphs and game objects through the framework.
    InstallFlowgraphFactory();
    cSOGameObject::InstallFactory();
    CSOVideo::InstallFactory();
    cNPCDialogsAdapter::Install();

    g_windowTitle = kTitle;
    g_windowClassName = kTitle;
    RegisterWindowClass();

    PrepareUserFolders();

    cLogger& log = GetLogger();
    std::wstring logFolder = g_userDataFolder;
    if (streaming.enabled) {
        if (streaming.LoggingEnabled)
            logFolder = streaming.LogFilePath;
        else
            log.Disable();
    }
    const std::wstring logPath = logFolder + L"FENMARCH-log.txt";
    log.SetPath(logPath.c_str());
    // The last run's log stays beside the new one: a player told of a save that failed as the
    // game ended reads of it after the next start.
    plat::KeepAsPrevious(logPath, logFolder + L"FENMARCH-log-previous.txt");
    log.ReleaseHeldLines();

    log.Log("Fenmarch");
    log.LogText("Game folder", gameFolder.c_str());
    log.Log("Generating settings filename...");
    g_settingsFilePath = g_userDataFolder + L"settings.ini";
    // What a save of the settings cut short left behind.
    cAtomicIniWriter::RecoverStaged(g_settingsFilePath);
    if (!plat::FileStamp::IsTaken(g_settingsFilePath)) {
        log.Log("Settings file not found, creating file...");
        CreateDefaultSettingsFile();
    }

    log.Log("Loading settings...");
    cStringTable& settings = GetSettingsTable();
    g_settingsStamp = plat::FileStamp();
    if (cFileReader::Exists(g_settingsFilePath.c_str())) {
        g_settingsStamp = settings.Load(g_settingsFilePath.c_str());
    } else {
        // Too large, not ours to read, not a file: the player's file stays, the game runs on
        // the defaults.
        const cLogger::cBlock block(log);
        log.LogText("Settings file could not be read, left as it is; the defaults are used",
                    plat::WideToUtf8(g_settingsFilePath).c_str());
    }

    log.Log("Loading profiles...");
    cPlayerProfileDB::Instance().SetSettingsTable(&settings);
    cProfileCartridge& profiles = cProfileCartridge::Instance();
    profiles.SetUserFolder(g_userDataFolder);
    cCartridgeManager::Instance().Register(&profiles, cProfileCartridge::kCartridgeId);
    cCartridgeManager::Instance().Start(cProfileCartridge::kCartridgeId);
    if (cPlayerProfile* current = cPlayerProfileDB::Instance().GetCurrentProfile())
        cGameSettings::Live() = current->settings;

    if (cGameSettings::Live().wp_fallback1024x768 == 1)
        cDirect3D9Graphics::ForceFallback1024x768();

    try {
        // Without a display SDL would run the game off-screen: unseen, and until it is killed.
        const std::wstring noDisplay = plat::FindDisplayProblem();
        if (!noDisplay.empty()) {
            log.Log(noDisplay.c_str());
            plat::ShowMessageBox(nullptr, noDisplay, L"Fatal error", plat::MessageBoxIcon::Error);
            return 1;
        }
        // Without a window there is no game: say so and fail rather than end as if all went well.
        if (!CreateMainWindow(true)) {
            const wchar_t* noWindow = L"The game window could not be created.";
            log.LogText(L"Fatal error", noWindow);
            plat::ShowMessageBox(nullptr, noWindow, L"Fatal error", plat::MessageBoxIcon::Error);
            return 1;
        }
        g_windowThread = std::this_thread::get_id();
        plat::OggGate::SetQuitAsked(&QuitWaitingForAPiece);
        log.Log("Initializing Direct3D9...");
        cFramework* framework = cFramework::Instance();
        framework->Init(GetMainWindow(), cGameSettings::Live().windowed);
        cDirect3D9Graphics::Instance().LogAdapterInfo();
    } catch (const cException& e) {
        // The box goes with the window; the log keeps why the game could not start.
        log.LogText(L"Fatal error", e.GetMessage());
        cFramework::Destroy();
        plat::ShowMessageBox(GetMainWindow(), e.GetMessage(), L"Fatal error", plat::MessageBoxIcon::Error);
        ReleaseMainWindow();
        return 1;
    }

    log.Log("Entering game loop...");
    const int exitCode = RunMainLoop(playthrough);

    cEventQueue::Instance().Post(EVT_SAVE_PROFILE, nullptr, -1);
    cFramework::Destroy();
    ReleaseMainWindow();
    log.Log("Exiting game...");
    lock.Release();
    return exitCode;
}
