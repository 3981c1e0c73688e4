#include "game/app/playthrough/cPlaythrough.h"

#include "game/app/playthrough/cBackAreaSpots.h"
#include "game/app/playthrough/cSightCheck.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/app/mainWindow.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneTable.h"
#include "platform/gfx/CpuImage.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/audio/SoundSystem.h"
#include "platform/os/Clock.h"
#include "platform/os/DataPath.h"
#include "platform/os/MessagePump.h"
#include "platform/os/Mouse.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

cPlaythrough*& Active()
{
    static cPlaythrough* active = nullptr;
    return active;
}

void Log(const std::string& text)
{
    GetLogger().Log(("Playthrough: " + text).c_str());
}

void Post(plat::WindowMessageType type, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
{
    GetMessagePump().PostMessage(plat::WindowMessage{type, wParam, lParam});
}

std::string ComponentName(int group, int component)
{
    return "component " + std::to_string(component) + " of group " + std::to_string(group);
}

// The component when its group exists and has it; the group's own lookup would fall back to
// its first component.
iGUIComponent* FindComponent(int group, int component)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* menu = gui ? gui->FindGroup(group) : nullptr;
    return menu && menu->HasComponent(component) ? menu->GetComponent(component) : nullptr;
}

// The bag slot (windows 10-15 of the HUD's bottom bar) whose picture is the item's icon.
iGUIComponent* FindBagSlot(int itemId)
{
    constexpr int kBar = 103000;
    constexpr int kFirstSlot = cInventoryBag::kFirstSlot;
    constexpr int kSlots = 6;
    for (int id = kFirstSlot; id < kFirstSlot + kSlots; ++id) {
        iGUIComponent* slot = FindComponent(kBar, id);
        cWindow* window = slot && slot->IsVisible() ? slot->AsWindow() : nullptr;
        const cTexture* picture = window ? window->GetTexture() : nullptr;
        const wchar_t* name = picture ? picture->GetName() : nullptr;
        const cInventoryObject* item = name ? cInventoryObjectManager::Instance().FindByIconPath(name) : nullptr;
        if (item && item->GetId() == itemId)
            return slot;
    }
    return nullptr;
}

// Where the component is drawn and hit: its centre moved by its offset (framed windows place
// their pieces round an offset centre, the bag's slots slide by theirs).
Vec2 DrawnCentre(iGUIComponent& component)
{
    const Vec2 centre = component.GetCentre();
    const Vec2* offset = component.GetOffset();
    return offset ? Vec2{centre.x + offset->x, centre.y + offset->y} : centre;
}

// Where a player clicks the component: where it is drawn, or the middle of its own hit
// rectangle or polygon, which may lie beside the picture (a rope's grip) and turn with it.
Vec2 AimPoint(iGUIComponent& component)
{
    const bool rect = component.IsHitRectEnabled();
    if (!rect && !component.HasHitPolygon())
        return DrawnCentre(component);
    Vec2 middle {0.0f, 0.0f};
    if (rect) {
        const sWorldRect& r = *component.GetHitRect();
        middle = {(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
    } else {
        const std::vector<Vec2>& points = component.GetHitPolygon();
        for (const Vec2& p : points)
            middle = {middle.x + p.x, middle.y + p.y};
        middle = {middle.x / points.size(), middle.y / points.size()};
    }
    const Vec2 offset = *component.GetOffset();
    const Vec2 fixed {middle.x + offset.x, middle.y + offset.y};
    // An area kept relative to the position moves and turns with the component; which way it
    // is kept is the component's own business, so the reading the hit test takes wins.
    Vec2 moved {fixed.x + component.GetPosition()->x, fixed.y + component.GetPosition()->y};
    if (component.IsRotated())
        component.RotatePoint(moved.x, moved.y, false);
    if (component.IsMouseOver(moved.x, moved.y) || !component.IsMouseOver(fixed.x, fixed.y))
        return moved;
    return fixed;
}

// A player presses the part of a component that shows: an aim point beyond an edge of the
// screen is brought just inside it, where the component is still hit.
Vec2 ShownPart(iGUIComponent& component, const Vec2& aim)
{
    if (cSightCheck::OnScreen(aim))
        return aim;
    constexpr int kInside = 10;
    const cScreenGeometry& g = cScreenGeometry::Get();
    const Vec2 topLeft = pixelToWorld(kInside, kInside);
    const Vec2 bottomRight = pixelToWorld(static_cast<int>(g.displayedWidth) - 1 - kInside,
                                          static_cast<int>(g.displayedHeight) - 1 - kInside);
    const Vec2 inside{std::clamp(aim.x, topLeft.x, bottomRight.x), std::clamp(aim.y, bottomRight.y, topLeft.y)};
    return component.IsMouseOver(inside.x, inside.y) ? inside : aim;
}

bool GroupShown(int group)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->FindGroup(group) && gui->IsGroupShown(group);
}

} // namespace

std::unique_ptr<cPlaythrough> cPlaythrough::FromEnvironment(std::string& error)
{
    const char* script = std::getenv("FENMARCH_PLAYTHROUGH");
    if (!script || !*script)
        return nullptr;
    cPlaythroughScript parsed;
    if (!parsed.Load(script)) {
        error = std::string(script) + ": " + parsed.Error();
        return nullptr;
    }
    const char* folder = std::getenv("FENMARCH_CHECKPOINTS");
    return std::make_unique<cPlaythrough>(parsed, folder && *folder ? folder : "checkpoints");
}

cPlaythrough::cPlaythrough(const cPlaythroughScript& script, std::string checkpointFolder)
    : m_steps(script.Steps()), m_checkpointFolder(std::move(checkpointFolder)), m_random(script.Seed())
{
    Active() = this;
    m_events.reserve(1024);
    // The classic C library generator, seeded by the script instead of the time.
    plat::SetRandomSource([this] {
        m_random = m_random * 214013u + 2531011u;
        return static_cast<int>((m_random >> 16) & 0x7fff);
    });
    // The game reads the pointer the window procedure records from the mouse messages, so a
    // move posted after a release reaches the game as a player's would.
    plat::TrackCursorScreenPos({m_pointerX, m_pointerY});
    // Game time stands still during a sleep, so sleeping would only wait out the wall clock;
    // a wait on another thread still lets that thread run.
    plat::SetSleepFunction([](uint32_t) { std::this_thread::yield(); });
    // Videos decode inside their players' Load and Update, in step with the stepped clock, so
    // the frame shown depends on game time only, never on how fast a worker thread ran.
    SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
    // Sounds too: the mix runs once per frame for that frame's game time instead of on the
    // device's clock, so a voice line lasts as long in game time however slow the machine is.
    plat::sound::SetOutput(plat::sound::Output::Manual);
    // Files of the game folder only: the per-user files are asked for by their full path.
    plat::SetDataPathMissObserver([this](const std::string& path) {
        if (path.empty() || path[0] == '/')
            return;
        std::lock_guard lock(m_missMutex);
        m_misses.push_back(path);
    });
    // Before the framework starts, so the events of its start-up are seen too.
    cEventQueue::Instance().AddListener(&cPlaythrough::OnEvent);
    const char* spots = std::getenv("FENMARCH_BACK_AREA_SPOTS");
    m_listsSpots = spots && std::string(spots) == "1";
}

cPlaythrough::~cPlaythrough()
{
    // However the game ended: by the script, by the player's quit or by a failure.
    Log(ScenesEnteredText());
    Log(m_onePress.Summary());
    plat::SetDataPathMissObserver(nullptr);
    SetTheoraDecodeMode(plat::TheoraDecodeMode::Threaded);
    plat::sound::SetOutput(plat::sound::Output::Device);
    plat::ForgetTrackedCursorPos();
    plat::SetSleepFunction(nullptr);
    plat::SetRandomSource(nullptr);
    Active() = nullptr;
}

void cPlaythrough::NoteEvent(int eventId)
{
    const auto at = std::lower_bound(m_events.begin(), m_events.end(), eventId);
    if (at == m_events.end() || *at != eventId)
        m_events.insert(at, eventId);
}

bool cPlaythrough::Seen(int eventId) const
{
    return std::binary_search(m_events.begin(), m_events.end(), eventId);
}

void cPlaythrough::OnEvent(int eventId, void* data, int param)
{
    cPlaythrough* playthrough = Active();
    if (!playthrough)
        return;
    if (const sSceneTableRow* row = cSceneTable::FindByEntered(eventId))
        playthrough->OnSceneEntered(row->scene);
    if (eventId == EVT_SKIP_ENABLE || eventId == EVT_RESET_BUTTON)
        playthrough->m_coverDue = true;
    else if (eventId == EVT_SCENES_UNLOADED)
        playthrough->OnScenesUnloaded();
    if (!IsKeyboardEvent(param))
        playthrough->NoteEvent(eventId);
    playthrough->m_onePress.First(eventId, data, param);
}

void cPlaythrough::OnEventHandled(int eventId, void* data, int param)
{
    if (cPlaythrough* playthrough = Active())
        playthrough->m_onePress.Last(eventId, data, param);
}

namespace {
std::string SceneName(int scene)
{
    return scene == cSceneTable::kIntroMovie ? "the intro movie" : "scene " + std::to_string(scene);
}
} // namespace

namespace {
// Past a scene's opening steps, where its spots are laid out.
constexpr double kSpotsAfterEntry = 2.0;
} // namespace

void cPlaythrough::OnSceneEntered(int scene)
{
    // A scene left without an unloading (none does today) is still told.
    if (m_scene >= 0 && m_scene != scene)
        Log("left " + SceneName(m_scene));
    m_scene = scene;
    m_coverDue = true;
    Log("entered " + SceneName(scene));
    if (m_listsSpots)
        m_spotsAt = m_clock.Seconds() + kSpotsAfterEntry;
    if (m_scenesSeen.insert(scene).second)
        m_scenesEntered.push_back(scene);
    if (m_driver)
        m_driver->OnSceneEntered(scene);
}

// A puzzle the HUD shows no mode for (the gate's floating figurines) opens too when the
// scene's puzzle comes in front.
void cPlaythrough::NotePuzzleInFront()
{
    const cPuzzleLifecycle* puzzle = m_scene > 0 ? cPuzzleLifecycle::OfScene(m_scene) : nullptr;
    const bool shown = puzzle && puzzle->IsShown();
    if (shown && !m_puzzleInFront)
        m_coverDue = true;
    m_puzzleInFront = shown;
}

void cPlaythrough::OnScenesUnloaded()
{
    if (m_scene < 0)
        return;
    Log("left " + SceneName(m_scene));
    m_scene = -1;
}

std::string cPlaythrough::ScenesEnteredText() const
{
    std::string text = "scenes entered (" + std::to_string(m_scenesEntered.size()) + "):";
    for (const int scene : m_scenesEntered)
        text += scene == cSceneTable::kIntroMovie ? " intro" : " " + std::to_string(scene);
    return text;
}

std::vector<int> cPlaythrough::ScenesWithoutRecord(const cPlayerProfile& profile)
{
    // A new profile's records; its reward ids stay what the profile had.
    static const cPlayerProfile fresh;
    std::vector<int> missing;
    for (const sSceneTableRow& row : cSceneTable::Rows()) {
        if (row.scene < 0 || row.scene >= cPlayerProfile::kSceneCount)
            continue; // the intro movie records scene 40's
        const size_t i = static_cast<size_t>(row.scene);
        cSceneRecord record = profile.sceneRecords[i];
        record.rewardid = fresh.sceneRecords[i].rewardid;
        // A puzzle that keeps its state in its location's record still leaves its skip lock.
        if (record == fresh.sceneRecords[i] && profile.skipLockTime[i] == fresh.skipLockTime[i])
            missing.push_back(row.scene);
    }
    return missing;
}

// As the game loads a profile at start-up: a new profile object read from the current one's
// file, so what was never saved does not count.
bool cPlaythrough::ExpectEveryRecord(const std::string& excepted)
{
    const cPlayerProfileDB& profiles = cPlayerProfileDB::Instance();
    const cPlayerProfile* current = profiles.GetCurrentProfile();
    if (!current || current->GetFileName().empty())
        return Expect(false, "a current profile saved in a file");
    const std::wstring path = profiles.GetFolder() + current->GetFileName();
    const std::string shown(path.begin(), path.end());
    cPlayerProfile loaded;
    if (loaded.LoadFile(path) != cPlayerProfile::eLoadResult::kLoaded)
        return Expect(false, "the profile " + shown + " to load");
    const std::string spaced = " " + excepted + " ";
    std::string missing;
    for (const int scene : ScenesWithoutRecord(loaded))
        if (spaced.find(" " + std::to_string(scene) + " ") == std::string::npos)
            missing += " " + std::to_string(scene);
    Log("the profile " + shown + " loads with " + (missing.empty() ? "every scene's record" : "no record of" + missing)
        + (excepted.empty() ? "" : " (scenes " + excepted + " excepted)"));
    return Expect(missing.empty(), "a record of every scene in " + shown + "; none of scenes" + missing);
}

void cPlaythrough::LogMissingFiles()
{
    std::vector<std::string> misses;
    {
        std::lock_guard lock(m_missMutex);
        misses.swap(m_misses);
    }
    for (const std::string& path : misses)
        if (m_missesLogged.insert(path).second)
            Log("data file not found: " + path);
}

void cPlaythrough::BeforeFrame()
{
    // Once the framework listens: after its listener, this one hears what the handlers did.
    if (!m_hearsHandledEvents) {
        cEventQueue::Instance().AddListener(&cPlaythrough::OnEventHandled);
        m_hearsHandledEvents = true;
    }
    LogMissingFiles();
    NotePuzzleInFront();
    while (!m_finished) {
        if (m_index >= m_steps.size() && m_driver && m_driver->NextSteps(m_steps) && !m_steps.empty()) {
            m_index = 0;
            m_phase = 0;
        }
        if (m_index >= m_steps.size()) {
            if (!FinishCheckpoints())
                break;
            Log("end of the script; closing the window");
            Post(plat::WindowMessageType::Close);
            m_finished = true;
            break;
        }
        const sPlaythroughStep& step = m_steps[m_index];
        if (m_phase == 0) {
            Log("line " + std::to_string(step.line) + ": " + step.source);
            m_stepStart = m_clock.Seconds();
            if (m_driver)
                m_driver->OnStep(step, m_scene);
        }
        if (Step(step)) {
            ++m_phase;
            break;
        }
        ++m_index;
        m_phase = 0;
        m_bagScrolls = 0;
        m_bagScrollRight = true;
    }
    m_clock.Advance(m_frameStep);
    MixFrameSound();
    m_drawNext = !m_finished && (CheckpointMayFollow() || (m_driver && m_driver->DrawsFrame(m_frames)));
    if (m_drawNext)
        ++m_framesDrawn;
    LogHeartbeat();
}

// Whether the steps the next BeforeFrame may reach before it needs another frame hold a
// checkpoint, which reads the frame about to run. Conservative: a wait on an event or a group
// may end at any frame.
bool cPlaythrough::CheckpointMayFollow() const
{
    using Kind = sPlaythroughStep::Kind;
    if (m_index >= m_steps.size())
        return false;
    const sPlaythroughStep& current = m_steps[m_index];
    double frameStep = m_frameStep;
    if (current.kind == Kind::Wait && m_clock.Seconds() - m_stepStart + frameStep / 2 < current.seconds)
        return false;
    for (size_t i = m_index + 1; i < m_steps.size(); ++i) {
        const sPlaythroughStep& step = m_steps[i];
        switch (step.kind) {
        case Kind::Checkpoint:
            return true;
        case Kind::FrameStep:
            frameStep = step.seconds;
            break;
        case Kind::Wait:
            if (frameStep / 2 < step.seconds)
                return false;
            break;
        case Kind::Click:
        case Kind::ClickAt:
        case Kind::Hover:
        case Kind::HoverAt:
        case Kind::ClickItem:
        case Kind::DragAt:
        case Kind::PressAt:
        case Kind::PressOn:
        case Kind::MoveTo:
        case Kind::ReleaseAt:
        case Kind::Press:
        case Kind::Type:
        case Kind::Quit:
            return false;
        default:
            break; // expectations, posts, travel, and waits that may already be over
        }
    }
    return false;
}

void cPlaythrough::LogHeartbeat()
{
    constexpr long kHeartbeatFrames = 600;
    if (++m_frames % kHeartbeatFrames == 0)
        Log("frame " + std::to_string(m_frames) + " (" + std::to_string(m_framesDrawn) + " drawn), game time "
            + std::to_string(m_clock.Seconds()) + " s");
}

void cPlaythrough::MixFrameSound()
{
    const int rate = plat::sound::OutputRate();
    if (rate <= 0)
        return;
    m_mixDue += m_frameStep * rate;
    const int frames = static_cast<int>(m_mixDue);
    if (frames <= 0)
        return;
    m_mixDue -= frames;
    // Grows only when a longer frame step asks for more; the same buffer serves every frame.
    if (m_mixBuffer.size() < static_cast<size_t>(frames) * 2)
        m_mixBuffer.resize(static_cast<size_t>(frames) * 2);
    plat::sound::MixManual(m_mixBuffer.data(), frames);
}

void cPlaythrough::AfterFrame()
{
    LogMissingFiles();
    if (m_spotsAt >= 0.0 && m_clock.Seconds() >= m_spotsAt) {
        m_spotsAt = -1.0;
        for (const cBackAreaSpots::sSpot& spot : cBackAreaSpots::Find())
            Log("over the back area: " + cBackAreaSpots::Text(m_scene, spot));
    }
    CheckSight();
    // Not a sight check: the soak, which only reports those, fails on it too.
    const std::string doubled = m_onePress.AfterFrame();
    if (!doubled.empty() && !m_failed)
        Fail(doubled);
    if (!m_failed)
        for (const std::string& path : m_writer.TakeFailures())
            Fail("cannot write " + path);
    if (m_driver && !m_failed) {
        const std::string finding = m_driver->AfterFrame(m_frames);
        if (!finding.empty())
            Fail(finding);
    }
}

void cPlaythrough::Fail(const std::string& reason)
{
    const sPlaythroughStep* step = m_index < m_steps.size() ? &m_steps[m_index] : nullptr;
    const std::string text = "FAILED" + (step ? " at line " + std::to_string(step->line) + " (" + step->source + ")" : std::string())
        + ": " + reason;
    Log(text);
    std::fprintf(stderr, "Playthrough: %s\n", text.c_str());
    m_writer.Finish(); // the pictures up to the failure help to find it
    m_failed = true;
    m_finished = true;
    GetMessagePump().PostQuitMessage(kExitFailed);
}

// Every picture written before the window closes, so they are all there when the game ends.
bool cPlaythrough::FinishCheckpoints()
{
    const std::vector<std::string> failed = m_writer.Finish();
    if (!failed.empty())
        Fail("cannot write " + failed.front());
    return failed.empty();
}

bool cPlaythrough::Expect(bool condition, const std::string& what)
{
    if (!condition)
        Fail("expected " + what);
    return false;
}

bool cPlaythrough::WaitFor(const sPlaythroughStep& step, bool done, const std::string& what)
{
    if (done)
        return false;
    if (m_clock.Seconds() - m_stepStart >= step.seconds) {
        Fail(what + " did not happen within " + std::to_string(step.seconds) + " s");
        return false;
    }
    return true;
}

void cPlaythrough::CheckSightOfPress()
{
    cSightCheck::KeepNextFrame();
    m_sightPending = true;
    m_sightOfRelease = false;
    m_sightPoint = m_aimWorld;
    m_sightGroup = m_aimGroup;
    m_sightComponent = m_aimComponent;
    m_coverPending = m_coverDue;
    m_coverDue = false;
}

void cPlaythrough::CheckSightOfRelease()
{
    const bool due = m_coverDue;
    CheckSightOfPress();
    m_sightOfRelease = true;
    m_coverPending = false;
    m_coverDue = due;
}

void cPlaythrough::CheckSight()
{
    if (!m_sightPending || m_failed)
        return;
    m_sightPending = false;
    std::string finding;
    if (m_sightOfRelease) {
        finding = cSightCheck::CheckRelease(m_sightPoint, m_placesAtPress);
    } else {
        iGUIComponent* target = m_sightGroup >= 0 ? FindComponent(m_sightGroup, m_sightComponent) : nullptr;
        if (m_sightGroup >= 0 && !target)
            finding = ComponentName(m_sightGroup, m_sightComponent) + " is not shown: it is gone"
                + (GroupShown(m_sightGroup) ? "" : " with its group");
        else
            finding = cSightCheck::Check(m_sightPoint, target);
        cSightCheck::NotePlaces(m_placesAtPress);
    }
    std::string covered;
    if (m_coverPending && finding.empty()) {
        cSightCheck::sBoard board;
        if (cPuzzleLifecycle* puzzle = m_scene > 0 ? cPuzzleLifecycle::OfScene(m_scene) : nullptr)
            puzzle->GetBoard(board);
        covered = cSightCheck::CheckCovered(board);
    }
    m_coverPending = false;
    if (!covered.empty())
        finding = covered;
    if (finding.empty())
        return;
    SightFinding(!covered.empty()       ? "a player does not see what takes a press: "
                 : m_sightOfRelease     ? "a player does not see where the drag drops: "
                                        : "a player does not see what is pressed: ",
                 finding);
}

void cPlaythrough::SightFinding(const std::string& lead, const std::string& finding)
{
    // FENMARCH_SIGHT=report lists every such press in the log instead of failing at the first.
    static const bool reportOnly = [] {
        const char* mode = std::getenv("FENMARCH_SIGHT");
        return mode && std::string(mode) == "report";
    }();
    if (!reportOnly)
        Fail(lead + finding);
    else if (m_index < m_steps.size())
        Log("sight: line " + std::to_string(m_steps[m_index].line) + " of " + m_steps[m_index].file + ": " + finding);
    else
        Log("sight: " + finding);
}

void cPlaythrough::AimAtWorld(const Vec2& world)
{
    m_aimWorld = world;
    m_aimGroup = -1;
    m_aimComponent = -1;
    PlacePointer(world);
    // As if the window procedure had handled a move there before this frame.
    plat::TrackCursorScreenPos({m_pointerX, m_pointerY});
}

void cPlaythrough::PlacePointer(const Vec2& world)
{
    // The inverse of the engine's pointer-to-world mapping for a window.
    const cScreenGeometry& g = cScreenGeometry::Get();
    const double x = (world.x * g.p11 + 1.0) * g.displayedWidth / 2.0 + 0.5;
    const double y = (1.0 - world.y * g.p22) * g.displayedHeight / 2.0 + 0.5;
    m_pointerX = g.clientArea.left + static_cast<int>(std::lround(x));
    m_pointerY = g.clientArea.top + static_cast<int>(std::lround(y));
}

void cPlaythrough::PostMouse(plat::WindowMessageType type, std::uintptr_t buttons)
{
    if (type == plat::WindowMessageType::LButtonDown && m_driver)
        m_driver->OnPress(m_frames + 1);
    const sScreenRect& client = cScreenGeometry::Get().clientArea;
    Post(type, buttons, plat::MakeLParam(m_pointerX - client.left, m_pointerY - client.top));
}

void cPlaythrough::Release(const sPlaythroughStep& step)
{
    PostMouse(plat::WindowMessageType::LButtonUp, 0);
    if (!step.moveAfterRelease)
        return;
    // The player moves on at once: the move's message comes in the same frame as the release's.
    PlacePointer(pixelToWorld(step.moveX, step.moveY));
    PostMouse(plat::WindowMessageType::MouseMove, 0);
}

bool cPlaythrough::AimAtComponent(int group, int component)
{
    iGUIComponent* target = FindComponent(group, component);
    if (!target) {
        Fail("no " + ComponentName(group, component));
        return false;
    }
    AimAtWorld(ShownPart(*target, AimPoint(*target)));
    m_aimGroup = group;
    m_aimComponent = component;
    return true;
}

// The bag arrow to click next while looking for an item, or -1 once the row has been scrolled
// to both ends.
int cPlaythrough::NextBagArrow()
{
    constexpr int kMaxScrolls = 64;
    auto usable = [](int arrow) {
        iGUIComponent* c = FindComponent(kBagBar, arrow);
        return c && c->IsVisible() && c->IsEnabled();
    };
    if (++m_bagScrolls > kMaxScrolls)
        return -1;
    if (m_bagScrollRight && usable(kBagRightArrow))
        return kBagRightArrow;
    m_bagScrollRight = false;
    return usable(kBagLeftArrow) ? kBagLeftArrow : -1;
}

// Phase 0 has placed the pointer; the button goes down and up in the frames after.
bool cPlaythrough::Click(const sPlaythroughStep& step, bool press)
{
    switch (m_phase) {
    case 0:
        m_events.clear();
        return true;
    case 1:
        if (press) {
            CheckSightOfPress();
            PostMouse(plat::WindowMessageType::LButtonDown, plat::kMouseLeft);
        }
        return true;
    case 2:
        if (press)
            Release(step);
        return true;
    case 3:
        return true; // the frame that handles the release
    default:
        return false;
    }
}

void cPlaythrough::PostKey(bool down, int key, int character)
{
    if (down) {
        Post(plat::WindowMessageType::KeyDown, static_cast<std::uintptr_t>(key), plat::kKeyRepeatCountOne);
        if (character)
            Post(plat::WindowMessageType::Char, static_cast<std::uintptr_t>(character), plat::kKeyRepeatCountOne);
    } else {
        Post(plat::WindowMessageType::KeyUp, static_cast<std::uintptr_t>(key),
             plat::kKeyRepeatCountOne | plat::kKeyWasDown | plat::kKeyTransitionUp);
    }
}

bool cPlaythrough::Checkpoint(const std::string& name)
{
    plat::GfxDevice* device = resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr;
    if (!device) {
        Fail("no graphics device to read the back buffer from");
        return false;
    }
    const plat::RenderTargetId back = device->GetBackBuffer();
    plat::RenderTargetDesc desc;
    std::vector<uint32_t> argb;
    if (!device->GetRenderTargetDesc(back, desc)
        || !device->ReadPixels(back, plat::Rect{0, 0, desc.width, desc.height}, argb)) {
        Fail("the back buffer could not be read");
        return false;
    }
    const std::string path = (std::filesystem::path(m_checkpointFolder) / (name + ".png")).string();
    m_writer.Write(path, desc.width, desc.height, std::move(argb));
    Log("checkpoint " + name + " taken for " + path);
    return false;
}

bool cPlaythrough::Step(const sPlaythroughStep& step)
{
    using Kind = sPlaythroughStep::Kind;
    const double elapsed = m_clock.Seconds() - m_stepStart;
    switch (step.kind) {
    case Kind::FrameStep:
        m_frameStep = step.seconds;
        return false;
    case Kind::Wait:
        return elapsed + m_frameStep / 2 < step.seconds;
    case Kind::WaitEvent:
        return WaitFor(step, Seen(step.a), "event " + std::to_string(step.a));
    case Kind::WaitShown:
        return WaitFor(step, GroupShown(step.a), "showing group " + std::to_string(step.a));
    case Kind::WaitEnabled: {
        const iGUIComponent* component = FindComponent(step.a, step.b);
        return WaitFor(step, component && component->IsVisible() && component->IsEnabled(),
                       "enabling " + ComponentName(step.a, step.b));
    }
    case Kind::ExpectEvent:
        return Expect(Seen(step.a), "event " + std::to_string(step.a) + " since the last input");
    case Kind::ExpectNoEvent:
        return Expect(!Seen(step.a), "no event " + std::to_string(step.a) + " since the last input");
    case Kind::Click:
    case Kind::Hover:
        if (m_phase == 0 && !AimAtComponent(step.a, step.b))
            return false;
        return Click(step, step.kind == Kind::Click);
    case Kind::ClickAt:
    case Kind::HoverAt:
        if (m_phase == 0)
            AimAtWorld(pixelToWorld(step.a, step.b));
        return Click(step, step.kind == Kind::ClickAt);
    case Kind::DragAt:
        // Down at the first point, moved while held, up at the second.
        switch (m_phase) {
        case 0:
            m_events.clear();
            AimAtWorld(pixelToWorld(step.a, step.b));
            return true;
        case 1:
            CheckSightOfPress();
            PostMouse(plat::WindowMessageType::LButtonDown, plat::kMouseLeft);
            return true;
        case 2:
            return true; // the frame that handles the press where it happened
        case 3:
            AimAtWorld(pixelToWorld(step.c, step.d));
            return true;
        case 4:
            CheckSightOfRelease();
            Release(step);
            return true;
        case 5:
            return true;
        default:
            return false;
        }
    case Kind::PressAt:
    case Kind::PressOn:
    case Kind::ReleaseAt:
        // The pointer there, the button's change in the next frame, then the frame that
        // handles it; between a press and its release, waits and moves hold the button down.
        switch (m_phase) {
        case 0:
            m_events.clear();
            if (step.kind != Kind::PressOn)
                AimAtWorld(pixelToWorld(step.a, step.b));
            else if (!AimAtComponent(step.a, step.b))
                return false;
            return true;
        case 1:
            if (step.kind != Kind::ReleaseAt) {
                CheckSightOfPress();
                PostMouse(plat::WindowMessageType::LButtonDown, plat::kMouseLeft);
            } else {
                CheckSightOfRelease();
                Release(step);
            }
            return true;
        case 2:
            return true;
        default:
            return false;
        }
    case Kind::MoveTo:
        if (m_phase == 0) {
            m_events.clear();
            AimAtWorld(pixelToWorld(step.a, step.b));
            return true;
        }
        return false;
    case Kind::ClickItem:
        if (m_phase == 0) {
            m_scrollingBag = false;
            if (iGUIComponent* slot = FindBagSlot(step.a)) {
                AimAtWorld(DrawnCentre(*slot));
                m_aimGroup = kBagBar;
                m_aimComponent = slot->GetId();
            } else {
                // Off the row's view: the arrows scroll it, as a player would, right first.
                const int arrow = NextBagArrow();
                if (arrow < 0) {
                    Fail("no bag slot shows item " + std::to_string(step.a));
                    return false;
                }
                AimAtComponent(kBagBar, arrow);
                m_scrollingBag = true;
            }
        }
        if (m_scrollingBag && m_phase == 3) {
            m_phase = -1; // the arrow's release is handled: look again
            return true;
        }
        return Click(step, true);
    case Kind::Press:
        if (m_phase == 0) {
            m_events.clear();
            PostKey(true, step.a, step.b);
            return true;
        }
        if (m_phase == 1) {
            PostKey(false, step.a, step.b);
            return true;
        }
        return m_phase == 2;
    case Kind::Type:
        if (m_phase == 0)
            m_events.clear();
        if (m_phase < static_cast<int>(step.text.size())) {
            Post(plat::WindowMessageType::Char, static_cast<unsigned char>(step.text[static_cast<size_t>(m_phase)]),
                 plat::kKeyRepeatCountOne);
            return true;
        }
        return m_phase == static_cast<int>(step.text.size());
    case Kind::ExpectShown:
        return Expect(GroupShown(step.a), "group " + std::to_string(step.a) + " shown");
    case Kind::ExpectHidden:
        return Expect(!GroupShown(step.a), "group " + std::to_string(step.a) + " hidden");
    case Kind::ExpectSoundFactor: {
        const float settles = cSoundEngine::Instance().GetSettledModifierProduct(step.a);
        return Expect(std::fabs(settles - step.seconds) < 1e-3,
                      std::string("the ") + cSoundEngine::KindName(step.a) + "'s holds settling at " +
                          std::to_string(step.seconds) + " (they settle at " + std::to_string(settles) + ")");
    }
    case Kind::ExpectVisible:
    case Kind::ExpectInvisible:
    case Kind::ExpectEnabled:
    case Kind::ExpectDisabled: {
        iGUIComponent* component = FindComponent(step.a, step.b);
        const std::string name = ComponentName(step.a, step.b);
        if (!component)
            return Expect(false, name + " to exist");
        if (step.kind == Kind::ExpectVisible)
            return Expect(component->IsVisible(), name + " visible");
        if (step.kind == Kind::ExpectInvisible)
            return Expect(!component->IsVisible(), name + " invisible");
        if (step.kind == Kind::ExpectEnabled)
            return Expect(component->IsEnabled(), name + " enabled");
        return Expect(!component->IsEnabled(), name + " disabled");
    }
    case Kind::ExpectEveryRecord:
        return ExpectEveryRecord(step.text);
    case Kind::Checkpoint:
        return Checkpoint(step.text);
    case Kind::Post:
        cEventQueue::Instance().Post(step.a, nullptr, step.b);
        return false;
    case Kind::Travel:
        cEventQueue::Instance().Post(cSceneTable::SceneNumberToTravelEvent(step.a), nullptr, -1);
        return false;
    case Kind::Focus:
        // As the desktop tells the window when the player switches to another window and back.
        Post(plat::WindowMessageType::ActivateApp, static_cast<std::uintptr_t>(step.a));
        return false;
    case Kind::RecipePart: {
        // Read while the event is dispatched, inside Post.
        const std::wstring path(step.text.begin(), step.text.end());
        cEventQueue::Instance().Post(EVT_RECIPE_PART_FOUND, const_cast<wchar_t*>(path.c_str()), -1);
        return false;
    }
    case Kind::Quit:
        // As the player closing the window: the game saves and ends its loop.
        if (!FinishCheckpoints())
            return false;
        Post(plat::WindowMessageType::Close);
        m_finished = true;
        return false;
    }
    return false;
}
