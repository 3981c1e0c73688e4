/*
 * Runs a scene from loading to release. Load builds the windows and scene objects from the scene
 * file; Start, Update, HandleEvent and Stop pass through to the objects the manager holds, and
 * Release takes everything down. Flowgraphs, game objects and videos are made by factories that
 * must be installed before a scene loads. Apart from that, a hint request makes the scene read its
 * objectives file, test the conditions against the player's profile and the GUI, and post the
 * hints that apply.
 */
#include "game/framework/iFrameworkScene.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/state/cHintTarget.h"
#include "game/framework/dataFilePaths.h"
#include "game/framework/sceneobjects/iSceneObject.h"
#include "game/framework/sceneCoords.h"
#include "game/state/cEvalConditionList.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/xmlDataFile.h"
#include "game/state/xmlUtils.h"
#include "platform/os/DataPath.h"

#include <cstring>
#include <strings.h>
#include <tinyxml2.h>

namespace {

constexpr const char* kSource = "iFrameworkScene";
constexpr int kLineNoObjectives = 201;
constexpr int kLineBadObjectives = 202;
constexpr int kLineGraphPath = 203;
constexpr int kLineNoVideoFactory = 204;
constexpr int kLineVideoFailed = 205;
constexpr int kLineOutsideGameFolder = 206;
// A flowgraph path joined from folder and "src" is limited to this many bytes.
constexpr size_t kMaxGraphPath = 255;

// A function-local static, returned by reference so that the setter can write to it, exists from
// the first call whatever the order of static initialisation. Null means no factory is installed.
// The two functions below work alike.
iFrameworkScene::FlowgraphFactory& GraphFactory()
{
    static iFrameworkScene::FlowgraphFactory factory = nullptr;
    return factory;
}

iFrameworkScene::GameObjectFactory& ObjectFactory()
{
    static iFrameworkScene::GameObjectFactory factory = nullptr;
    return factory;
}

iFrameworkScene::VideoObjectFactory& VideoFactory()
{
    static iFrameworkScene::VideoObjectFactory factory = nullptr;
    return factory;
}

// An element without a type matches nothing; case does not count.
bool TypeIs(const tinyxml2::XMLElement* e, const char* type)
{
    const char* t = e->Attribute("type");
    return t && strcasecmp(t, type) == 0;
}

} // namespace

void iFrameworkScene::SetFlowgraphFactory(FlowgraphFactory factory)
{
    GraphFactory() = factory;
}

void iFrameworkScene::SetGameObjectFactory(GameObjectFactory factory)
{
    ObjectFactory() = factory;
}

// Without this factory a video whose conditions hold is reported as an error, while missing
// flowgraph and game-object factories are passed over silently.
void iFrameworkScene::SetVideoObjectFactory(VideoObjectFactory factory)
{
    VideoFactory() = factory;
}

iFrameworkScene::~iFrameworkScene()
{
    // A scene torn down without its Release still gives its objects back.
    iSOManager::Clear();
}

// --- Loader --------------------------------------------------------------------------------

void iFrameworkScene::Load(const char* folder, const char* file, int sceneGuid)
{
    // Set before anything loads, because components ask for the current scene while loading:
    // cGameObjectScript::Load joins its path through it.
    SetCurrentScene(this);
    // Starts a fresh value for this load, dropping one left from an earlier load. It has to
    // outlive the scene's scripts, so Release resets it only after the objects are deleted.
    m_scriptVisit.emplace();
    tinyxml2::XMLDocument document;
    // The root belongs to the local document, so elements must not be kept beyond this function.
    const tinyxml2::XMLElement* root = BeginLoad(document, folder, file, sceneGuid);
    if (!root)
        return;

    if (const tinyxml2::XMLElement* graph = root->FirstChildElement("flowgraph")) {
        std::string path;
        const char* src = graph->Attribute("src");
        if (src) {
            path = JoinPath(src);
            // A path of 255 bytes passes and one of 256 does not. Here and in the branch below
            // only the path is dropped: the factory is still called, with null.
            if (path.size() > kMaxGraphPath) {
                ReportErrorLine(kSource, kLineGraphPath);
                src = nullptr;
            } else if (!AcceptDataPath(path, kSource, kLineOutsideGameFolder)) {
                src = nullptr;
            }
        }
        if (FlowgraphFactory factory = GraphFactory()) {
            if (iSceneObject* object = factory(*this, src ? path.c_str() : nullptr)) {
                // The manager owns the object from here on; m_graph is just a second pointer to
                // it, which Release clears.
                Add(object, iSOManager::kAll);
                m_graph = object;
            }
        }
    }

    if (const tinyxml2::XMLElement* states = root->FirstChildElement("states"))
        m_states.Load(states);
}

bool iFrameworkScene::LoadElement(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    // Videos are handled here and everything else goes to the base class.
    if (element && element->Name() && strcasecmp(element->Name(), "video") == 0)
        return CreateVideo(element, sceneGuid, layer);
    return iScene::LoadElement(element, sceneGuid, layer);
}

bool iFrameworkScene::LoadSprite(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    // The sprite has to exist first, since the components look up their window by guid as they
    // load. LoadMesh follows the same order.
    if (!iScene::LoadSprite(element, sceneGuid, layer))
        return false;
    AttachGameObject(element);
    return true;
}

bool iFrameworkScene::LoadMesh(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    if (!iScene::LoadMesh(element, sceneGuid, layer))
        return false;
    AttachGameObject(element);
    return true;
}

void iFrameworkScene::AttachGameObject(const tinyxml2::XMLElement* element)
{
    const tinyxml2::XMLElement* components = element->FirstChildElement("components");
    GameObjectFactory factory = ObjectFactory();
    if (!components || !factory)
        return;
    iSceneObject* object = factory();
    if (!object)
        return;
    // Added before Init, so the object knows its scene and has an owner while its components load.
    // An element without a guid passes -1, which leaves the game object without a window.
    Add(object, iSOManager::kAll);
    object->Init(components, m_sceneGuid, ParseIntAttribute(element->Attribute("guid"), -1));
}

bool iFrameworkScene::CreateVideo(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    // Null also covers a video whose conditions do not hold, so false here does not always mean an
    // error.
    iSceneObject* object = CreateVideoObject(element, sceneGuid, layer);
    if (!object)
        return false;
    Add(object, iSOManager::kAll);
    return true;
}

iSceneObject* iFrameworkScene::CreateVideoObject(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    // Ends in one of three ways: conditions not met leave a placeholder window and return null, a
    // failure returns null, and success returns an object that plays into a new window. The caller
    // adds that object to the manager.
    if (!element)
        return nullptr;
    cEvalConditionList conditions;
    conditions.Read(element, m_sceneNumber);
    if (!conditions.TestAll(false)) {
        // A placeholder, so that code looking the guid up still finds a component.
        cGUIManager* gui = cGUIManager::Instance();
        cWindow* placeholder = gui ? gui->AddWindow(sceneGuid) : nullptr;
        if (!placeholder)
            return nullptr;
        placeholder->Init(layer, ParseIntAttribute(element->Attribute("guid"), 0), &GetNullTexture(), Vec2{},
                          Vec2{1.0f, 1.0f});
        // There is no video to take a size from, so 128 by 128 pixels stands in for it; sx and sy
        // scale that, so sx 2 doubles the width.
        Vec2 size = pixelSizeToWorld(128, 128);
        size.x *= ParseFloatAttribute(element->Attribute("sx"), 1.0f);
        size.y *= ParseFloatAttribute(element->Attribute("sy"), 1.0f);
        placeholder->SetSize(size);
        placeholder->SetPosition(ToScenePoint(ParseIntAttribute(element->Attribute("x"), 0),
                                              ParseIntAttribute(element->Attribute("y"), 0)));
        placeholder->SetAlpha(ParseFloatAttribute(element->Attribute("opacity"), 1.0f));
        placeholder->SetVisible(true);
        placeholder->SetEnabled(ParseBoolAttribute(element->Attribute("active"), false));
        placeholder->SetUserFlags(0);
        return nullptr;
    }
    VideoObjectFactory factory = VideoFactory();
    if (!factory) {
        ReportErrorLine(kSource, kLineNoVideoFactory);
        return nullptr;
    }
    cGUIManager* gui = cGUIManager::Instance();
    // Checked before the texture and the player are made, so that leaving here has nothing to give
    // back.
    if (!gui || !gui->FindGroup(sceneGuid))
        return nullptr;

    const char* name = element->Attribute("name");
    std::wstring textureName = Utf8ToWide(name ? name : "");
    std::wstring file = MakePath(element->Attribute("file"));
    if (!AcceptDataPath(file, kSource, kLineOutsideGameFolder))
        return nullptr;
    m_textures.AddEmpty(textureName.c_str());
    cTexture* texture = m_textures.Find(textureName.c_str());
    cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
    if (!player)
        return nullptr;
    // A failed lookup shows up as the null texture, not as a null pointer. That texture is shared,
    // with the placeholders above among others, so no video may be decoded into it.
    if (texture == &GetNullTexture() ||
        !player->Load(file.c_str(), texture, ParseBoolAttribute(element->Attribute("alphaMap"), false))) {
        ReportErrorLine(kSource, kLineVideoFailed);
        resourceManager::Instance().Release(player);
        return nullptr;
    }
    // Clears all four channels, alpha included, so that nothing stale shows before the first
    // frame.
    texture->Fill(0.0f, 0.0f, 0.0f, 0.0f);

    cWindow* window = gui->AddWindow(sceneGuid);
    const int guid = ParseIntAttribute(element->Attribute("guid"), 0);
    window->Init(layer, guid, texture, Vec2{}, Vec2{1.0f, 1.0f});
    // Read only after the player has loaded, because the texture was added empty.
    Vec2 size = texture->GetWorldSize();
    size.x *= ParseFloatAttribute(element->Attribute("sx"), 1.0f);
    size.y *= ParseFloatAttribute(element->Attribute("sy"), 1.0f);
    window->SetSize(size);
    window->SetPosition(
        ToScenePoint(ParseIntAttribute(element->Attribute("x"), 0), ParseIntAttribute(element->Attribute("y"), 0)));
    window->SetAlpha(ParseFloatAttribute(element->Attribute("opacity"), 1.0f));
    window->SetVisible(ParseBoolAttribute(element->Attribute("visible"), true));
    window->SetEnabled(ParseBoolAttribute(element->Attribute("active"), false));
    if (ParseBoolAttribute(element->Attribute("linear"), true))
        window->SetFilter(2);
    if (ParseBoolAttribute(element->Attribute("lighten"), false))
        window->SetRenderStates(3, 5, 2, 4, 2, 0);
    // The player is handed to the new object. When the factory returns null nobody else holds it,
    // so it goes back to the resource manager here.
    iSceneObject* object = factory(sceneGuid, guid, player);
    if (!object)
        resourceManager::Instance().Release(player);
    return object;
}

std::wstring iFrameworkScene::MakePath(const char* file) const
{
    return Utf8ToWide(JoinPath(file).c_str());
}

// --- Manager -------------------------------------------------------------------------------

iSceneObject* iFrameworkScene::Add(iSceneObject* object, int flags)
{
    // The owner is set before the manager takes the object. Null is let through to the manager
    // unchanged.
    if (object)
        object->SetOwnerScene(this);
    return iSOManager::Add(object, flags);
}

// --- Cartridge -----------------------------------------------------------------------------

void iFrameworkScene::Start()
{
    // Set again because another scene may have become current since Load.
    SetCurrentScene(this);
    // The objects start before the state change is announced, so whoever reacts to the event finds
    // them running.
    StartAll();
    cEventQueue::Instance().Post(EVT_SCENE_STATE_CHANGED, nullptr, m_mapParent);
}

// Only the scene's own callbacks stop: the HUD, the menus and videos keep theirs across a
// travel.
void iFrameworkScene::CancelOwnCallbacks()
{
    // Only some kinds of scene object can receive callbacks, hence the cast; the others are passed
    // over.
    for (iSceneObject* object : GetOwnedList())
        if (auto* target = dynamic_cast<CallbackTarget*>(object))
            target->CancelAllCallbacks();
}

void iFrameworkScene::Stop()
{
    // Callbacks and queued private events go before StopAll, so none of them reaches an object
    // that has already stopped. The private block spans 1000 ids, from the base to base + 999; a
    // negative scene number has none.
    CancelOwnCallbacks();
    // The steps the scene queued for itself: its block of private events.
    if (GetSceneNumber() >= 0)
        cEventQueue::Instance().CancelScenePrivateRange(SceneEventBase(GetSceneNumber()),
                                                        SceneEventBase(GetSceneNumber()) + 999);
    StopAll();
    ForgetCurrentScene(this);
}

void iFrameworkScene::Update()
{
    UpdateAll();
}

void iFrameworkScene::Release()
{
    // Deleting the objects takes the callbacks of everything they own with them.
    CancelOwnCallbacks();
    // The objects go first because they use what is released below: videos play into the scene's
    // textures, and components hold pointers into the windows of the GUI group, which is removed
    // last.
    iSOManager::Clear();
    m_graph = nullptr;
    // Its scripts' states went with their objects.
    m_scriptVisit.reset();
    m_textures.ReleaseAll();
    m_textTable.Clear();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->RemoveGroup(m_sceneGuid);
}

void iFrameworkScene::OnEvent(int eventId, void* data, int param)
{
    HandleEvent(eventId, data, param);
}

bool iFrameworkScene::HandleEvent(int eventId, void* data, int param)
{
    // The objects see a hint request before the scene answers it. For such a request, unless it
    // came from the keyboard, the result is that of ShowObjectiveHint, which is false in every
    // case.
    bool handled = Dispatch(eventId, data, param);
    if (eventId == EVT_HINT_REQUEST && !IsKeyboardEvent(param))
        return ShowObjectiveHint();
    return handled;
}

// --- Objective hints -----------------------------------------------------------------------

bool iFrameworkScene::ConditionHolds(const tinyxml2::XMLElement* condition) const
{
    // A condition of unknown type fails, and with it the objective. Without a profile, bits count
    // as clear and items as neither found nor used, so a bitcheck with value="false" holds and one
    // with value="true" does not.
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (TypeIs(condition, "bitcheck")) {
        const int scene = ParseIntAttribute(condition->Attribute("scene_id"), m_sceneNumber);
        const int bit = ParseIntAttribute(condition->Attribute("bit_id"), 0);
        const bool value = ParseBoolAttribute(condition->Attribute("value"), true);
        const bool set = profile && profile->GetSceneRecord(scene).GetBit(bit);
        return set == value;
    }
    if (TypeIs(condition, "invcheck")) {
        const int item = ParseIntAttribute(condition->Attribute("inv_guid"), 0);
        const bool value = ParseBoolAttribute(condition->Attribute("value"), true);
        const char* mode = condition->Attribute("mode");
        if (!mode)
            return false;
        const bool found = profile && profile->IsItemFound(item);
        const bool used = profile && profile->IsItemUsed(item);
        if (strcasecmp(mode, "used") == 0)
            return used == value;
        if (strcasecmp(mode, "found") == 0)
            return found == value;
        // "have" means found and not yet used. For an item both found and used it is false, so the
        // condition holds only with value="false".
        if (strcasecmp(mode, "have") == 0)
            return (found && !used) == value;
        return false;
    }
    if (TypeIs(condition, "wndcheck")) {
        const int group = ParseIntAttribute(condition->Attribute("wnd_guid"), 0);
        const bool value = ParseBoolAttribute(condition->Attribute("value"), true);
        cGUIManager* gui = cGUIManager::Instance();
        // Without a GUI manager the group counts as inactive.
        const bool active = gui && gui->IsGroupActive(group);
        return active == value;
    }
    return false;
}

bool iFrameworkScene::RunObjective(const tinyxml2::XMLElement* objective)
{
    // An objective without a condition list always holds.
    if (const tinyxml2::XMLElement* conditions = objective->FirstChildElement("conditions")) {
        // All conditions must hold; the first that fails ends the objective before any action
        // runs.
        for (const tinyxml2::XMLElement* c = conditions->FirstChildElement("condition"); c;
             c = c->NextSiblingElement("condition"))
            if (!ConditionHolds(c))
                return false;
    }
    const tinyxml2::XMLElement* actions = objective->FirstChildElement("actions");
    // An objective without actions still counts as matched, which keeps ShowObjectiveHint from
    // posting that there is no hint.
    if (!actions)
        return true;
    for (const tinyxml2::XMLElement* a = actions->FirstChildElement("action"); a; a = a->NextSiblingElement("action")) {
        if (!TypeIs(a, "showhint"))
            continue;
        const Vec2 point =
            ToScenePoint(ParseIntAttribute(a->Attribute("x"), 0), ParseIntAttribute(a->Attribute("y"), 0));
        if (ParseBoolAttribute(a->Attribute("showpos"), true)) {
            // The event carries a pointer to this local. That works because a post without a delay
            // is dispatched before it returns; with a delay the pointer would outlive its target.
            cHintTarget target;
            target.kind = 1;
            target.x = point.x;
            target.y = point.y;
            const bool consume = ParseBoolAttribute(a->Attribute("consume"), true);
            cEventQueue::Instance().Post(consume ? EVT_HINT_SHOW_POS : EVT_HINT_SHOW_POS_KEEP, &target, -1);
        }
        const char* hint = a->Attribute("hint");
        // With an empty text table no text is posted, though the position above still is.
        if (hint && m_textTable.GetCount() > 0) {
            std::wstring key = Utf8ToWide(hint);
            const wchar_t* text = m_textTable.Get(key.c_str());
            cEventQueue::Instance().Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(text), 0);
        }
    }
    return true;
}

bool iFrameworkScene::ShowObjectiveHint()
{
    bool matched = false;
    tinyxml2::XMLDocument document;
    // The file is read anew for each request. A path that cannot be resolved is treated like a
    // missing file.
    std::optional<std::string> path = plat::ResolveDataPath(JoinPath("objectives.xml"));
    const eXmlFileLoad loaded = path ? LoadXmlDataFile(document, *path) : eXmlFileLoad::kNoFile;
    if (loaded == eXmlFileLoad::kNoFile) {
        ReportErrorLine(kSource, kLineNoObjectives);
    } else if (loaded != eXmlFileLoad::kLoaded || !document.RootElement()) {
        ReportErrorLine(kSource, kLineBadObjectives);
    } else {
        // The loop does not stop at the first match: if the first and third objectives hold, the
        // actions of both run.
        for (const tinyxml2::XMLElement* o = document.RootElement()->FirstChildElement("objective"); o;
             o = o->NextSiblingElement("objective"))
            if (RunObjective(o))
                matched = true;
    }
    // A missing or unreadable file ends up here too, so the request still gets an answer. Which
    // event goes out, and with which parameter, depends on whether the hint parent is also the map
    // parent.
    if (!matched) {
        if (m_hintParent == m_mapParent)
            cEventQueue::Instance().Post(EVT_HINT_NONE_REDIRECT, nullptr, m_hintParent);
        else
            cEventQueue::Instance().Post(EVT_HINT_NONE, nullptr, m_sceneNumber);
    }
    return false;
}
