#include "game/framework/iScene.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/state/sPopupRecord.h"
#include "game/framework/dataFilePaths.h"
#include "game/framework/sceneCoords.h"
#include "game/state/cEvalConditionList.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/xmlDataFile.h"
#include "game/state/xmlUtils.h"
#include "platform/os/DataPath.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <tinyxml2.h>
#include <vector>

namespace {

constexpr const char* kSource = "iScene";
// Report sites.
constexpr int kLineNoFile = 101;
constexpr int kLineBadFile = 102;
constexpr int kLineNoRoot = 103;
constexpr int kLineNoTexture = 110;
constexpr int kLineNoFramesTexture = 111;
constexpr int kLineTesselation = 112;
constexpr int kLineFrameCount = 113;
constexpr int kLineNoGroup = 114;
constexpr int kLineOutsideGameFolder = 115;
constexpr int kLineEmitterNoTexture = 879;

// The tag the HUD admits while the player holds an inventory object.
constexpr int kSensitiveEventTag = 107475;
constexpr int kLinearFilter = 2;
// A finer grid than this is no scene's need and would only eat memory.
constexpr int kMaxTesselation = 64;
// Limits on what an animated sprite's frame list or an emitter may ask for.
constexpr int kMaxFrameRepeat = 1024;
constexpr int kMaxFrameList = 16384;
constexpr int kMaxSpriteBuffer = 16384;
constexpr int kMaxParticleRate = 100000;
// Crop edges beyond this are far outside any texture.
constexpr int kMaxCropPixel = 1 << 20;

iScene*& CurrentSceneSlot()
{
    static iScene* scene = nullptr;
    return scene;
}

int (*&TravelMapper())(int)
{
    static int (*mapper)(int) = nullptr;
    return mapper;
}

int IntAttr(const tinyxml2::XMLElement* e, const char* name, int def)
{
    return ParseIntAttribute(e->Attribute(name), def);
}

float FloatAttr(const tinyxml2::XMLElement* e, const char* name, float def)
{
    return ParseFloatAttribute(e->Attribute(name), def);
}

bool BoolAttr(const tinyxml2::XMLElement* e, const char* name, bool def)
{
    return ParseBoolAttribute(e->Attribute(name), def);
}

bool NameIs(const tinyxml2::XMLElement* e, const char* name)
{
    const char* n = e->Name();
    return n && strcasecmp(n, name) == 0;
}

std::wstring Wide(const std::string& text)
{
    return Utf8ToWide(text.c_str());
}

// A world point of a scene-pixel point given in floats.
Vec2 ScenePixelF(float x, float y)
{
    return pixelToWorldF(x - 128.0f, y);
}

void ApplyLighten(iGUIComponent* c)
{
    c->SetRenderStates(3, 5, 2, 4, 2, 0);
}

// The texture a sprite or mesh element names; null (reported) when it names none.
const char* ComponentTextureName(const tinyxml2::XMLElement* element)
{
    const char* name = element->Attribute("texture");
    if (!name)
        ReportErrorLine(kSource, kLineNoTexture);
    return name;
}

// What a sprite or mesh element applies last: the HUD's tag for "sensitive" and the scale
// factors (a mesh rebuilds its grid on every resize, so an unscaled one is left alone).
void ApplyTagAndScale(const tinyxml2::XMLElement* element, iGUIComponent* c, float sx, float sy)
{
    if (BoolAttr(element, "sensitive", false))
        c->SetEventTag(kSensitiveEventTag);
    if (sx == 1.0f && sy == 1.0f)
        return;
    Vec2 size = *c->GetSize();
    if (sx != 1.0f)
        size.x *= sx;
    if (sy != 1.0f)
        size.y *= sy;
    c->SetSize(size);
}

// Crop rectangles are measured in the picture file's pixels. The picture fills its texture,
// so texture pixels per picture pixel; 1 when the texture holds no picture.
Vec2 TexelsPerPicturePixel(cTexture* texture)
{
    const Vec2 size = texture->GetSize();
    const int w = texture->GetImageWidth();
    const int h = texture->GetImageHeight();
    return {w > 0 ? size.x / static_cast<float>(w) : 1.0f, h > 0 ? size.y / static_cast<float>(h) : 1.0f};
}

} // namespace

iScene* GetCurrentScene()
{
    return CurrentSceneSlot();
}

void SetCurrentScene(iScene* scene)
{
    CurrentSceneSlot() = scene;
}

void ForgetCurrentScene(const iScene* scene)
{
    if (CurrentSceneSlot() == scene)
        CurrentSceneSlot() = nullptr;
}

int SceneNumberToTravelEvent(int sceneNumber)
{
    int event = TravelMapper() ? TravelMapper()(sceneNumber) : -1;
    return event > 0 ? event : GotoSceneEvent(1);
}

void SetSceneTravelEventMapper(int (*mapper)(int sceneNumber))
{
    TravelMapper() = mapper;
}

iScene::~iScene()
{
    ForgetCurrentScene(this);
}

std::string iScene::JoinPath(const char* name) const
{
    return m_folder + (name ? name : "");
}

std::string iScene::ResolveTexturePath(const char* name) const
{
    if (!name)
        return m_folder;
    if (std::strlen(name) > 4 && std::strncmp(name, "data/", 5) == 0)
        return name;
    return JoinPath(name);
}

cTexture* iScene::LoadSceneTexture(const std::string& path)
{
    if (!AcceptDataPath(path, kSource, kLineOutsideGameFolder))
        return &GetNullTexture();
    std::wstring wide = Wide(path);
    m_textures.Load(wide.c_str(), plat::PixelFormat::A8R8G8B8);
    return m_textures.Find(wide.c_str());
}

// --- Loading -------------------------------------------------------------------------------

const tinyxml2::XMLElement* iScene::BeginLoad(tinyxml2::XMLDocument& document, const char* folder, const char* file,
                                              int sceneGuid)
{
    m_sceneGuid = sceneGuid;
    SetFolder(folder);
    std::string path = m_folder + (file ? file : "");
    std::optional<std::string> resolved = plat::ResolveDataPath(path);
    const eXmlFileLoad loaded = resolved ? LoadXmlDataFile(document, *resolved) : eXmlFileLoad::kNoFile;
    if (loaded == eXmlFileLoad::kNoFile) {
        ReportErrorLine(kSource, kLineNoFile);
        return nullptr;
    }
    if (loaded != eXmlFileLoad::kLoaded) {
        ReportErrorLine(kSource, kLineBadFile);
        return nullptr;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root || std::strcmp(root->Name(), "scene") != 0) {
        ReportErrorLine(kSource, kLineNoRoot);
        return nullptr;
    }

    if (const char* dictionary = root->Attribute("dictionary")) {
        std::wstring tablePath = Utf8JoinToWide(m_folder.c_str(), dictionary);
        if (AcceptDataPath(tablePath, kSource, kLineOutsideGameFolder))
            m_textTable.LoadWithNewline(tablePath.c_str(), L'^');
    }

    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return nullptr;
    gui->AddGroup(m_sceneGuid);

    if (const tinyxml2::XMLElement* layers = root->FirstChildElement("layers")) {
        int index = 0;
        for (const tinyxml2::XMLElement* layer = layers->FirstChildElement("layer"); layer;
             layer = layer->NextSiblingElement("layer"))
            LoadLayer(layer, m_sceneGuid, index++);
    }
    return root;
}

void iScene::Load(const char* folder, const char* file, int sceneGuid)
{
    tinyxml2::XMLDocument document;
    BeginLoad(document, folder, file, sceneGuid);
}

void iScene::LoadLayer(const tinyxml2::XMLElement* layer, int sceneGuid, int layerIndex)
{
    if (!layer)
        return;
    for (const tinyxml2::XMLElement* child = layer->FirstChildElement(); child; child = child->NextSiblingElement())
        LoadElement(child, sceneGuid, layerIndex);
}

bool iScene::LoadElement(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    if (!element)
        return false;
    if (NameIs(element, "sprite"))
        return LoadSprite(element, sceneGuid, layer);
    if (NameIs(element, "hotlink"))
        return LoadHotlink(element, sceneGuid, layer);
    if (NameIs(element, "mesh"))
        return LoadMesh(element, sceneGuid, layer);
    if (NameIs(element, "zoomer"))
        return LoadZoomer(element);
    if (NameIs(element, "texture"))
        return LoadTexture(element);
    if (NameIs(element, "emitter"))
        return LoadEmitter(element, sceneGuid, layer);
    // A grouping element: its children stand in its place.
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        LoadElement(child, sceneGuid, layer);
    return OnUnknownElement(element, sceneGuid, layer);
}

bool iScene::OnUnknownElement(const tinyxml2::XMLElement*, int, int)
{
    return true;
}

bool iScene::LoadSprite(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    if (!element)
        return false;
    if (element->Attribute("frames"))
        return LoadAnimatedSprite(element, sceneGuid, layer);
    return LoadStaticSprite(element, sceneGuid, layer);
}

bool iScene::LoadStaticSprite(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    return CreateSprite(sceneGuid, layer, element) != nullptr;
}

bool iScene::LoadAnimatedSprite(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    return CreateAnimatedSprite(sceneGuid, layer, element) != nullptr;
}

bool iScene::LoadMesh(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    return CreateMesh(sceneGuid, layer, element) != nullptr;
}

bool iScene::LoadHotlink(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    return CreateHotlink(sceneGuid, layer, element) != nullptr;
}

bool iScene::LoadEmitter(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    if (!element)
        return false;
    int guid = IntAttr(element, "guid", 0);
    return CreateEmitter(sceneGuid, layer, guid, element) != nullptr;
}

bool iScene::LoadTexture(const tinyxml2::XMLElement* element)
{
    const char* path = element ? element->Attribute("path") : nullptr;
    if (!path) {
        ReportErrorLine(kSource, kLineNoTexture);
        return false;
    }
    LoadSceneTexture(ResolveTexturePath(path));
    return true;
}

// --- Components ----------------------------------------------------------------------------

iGUIComponent* iScene::CreateSprite(int sceneGuid, int layer, const tinyxml2::XMLElement* element)
{
    if (!element)
        return nullptr;
    const char* textureName = ComponentTextureName(element);
    if (!textureName)
        return nullptr;
    const int guid = IntAttr(element, "guid", 0);
    const int x = IntAttr(element, "x", 0);
    const int y = IntAttr(element, "y", 0);
    const float sx = FloatAttr(element, "sx", 1.0f);
    const float sy = FloatAttr(element, "sy", 1.0f);

    cTexture* texture = LoadSceneTexture(ResolveTexturePath(textureName));
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* window = gui ? gui->AddWindow(sceneGuid) : nullptr;
    if (!window) {
        ReportErrorLine(kSource, kLineNoGroup);
        return nullptr;
    }
    window->Init(layer, guid, texture, ToScenePoint(x, y), texture->GetWorldSize());

    LoadDrawAttributes(element, window);

    // A zero factor would divide by zero: such a crop is left out.
    if (const tinyxml2::XMLElement* crop = element->FirstChildElement("crop"); crop && sx != 0.0f && sy != 0.0f) {
        const float cx = FloatAttr(crop, "x", 0.0f);
        const float cy = FloatAttr(crop, "y", 0.0f);
        const float cw = FloatAttr(crop, "w", 0.0f);
        const float ch = FloatAttr(crop, "h", 0.0f);
        const float X = static_cast<float>(x);
        const float Y = static_cast<float>(y);
        const float ax = X + (cx - X) / sx;
        const float ay = Y + (cy - Y) / sy;
        const float bx = ax + cw / sx;
        const float by = ay + ch / sy;
        const int left = TruncToInt(ax - X);
        const int top = TruncToInt(ay - Y);
        const int right = ClampedSum(left, TruncToInt(bx - static_cast<float>(TruncToInt(ax))));
        const int bottom = ClampedSum(top, TruncToInt(by - static_cast<float>(TruncToInt(ay))));
        // Into the texture pixels the window shows.
        const Vec2 k = TexelsPerPicturePixel(texture);
        auto edge = [](float v) { return std::clamp(TruncToInt(v), -kMaxCropPixel, kMaxCropPixel); };
        const int texLeft = edge(static_cast<float>(left) * k.x);
        const int texTop = edge(static_cast<float>(top) * k.y);
        setWindowSourceRect(window, texLeft, texTop, edge(static_cast<float>(right) * k.x),
                            edge(static_cast<float>(bottom) * k.y));
        window->SetPosition(ToScenePoint(TruncToInt(static_cast<float>(texLeft) * sx + X),
                                         TruncToInt(static_cast<float>(texTop) * sy + Y)));
    }

    ApplyTagAndScale(element, window, sx, sy);
    return window;
}

iGUIComponent* iScene::CreateMesh(int sceneGuid, int layer, const tinyxml2::XMLElement* element)
{
    if (!element)
        return nullptr;
    const char* textureName = ComponentTextureName(element);
    if (!textureName)
        return nullptr;
    const int guid = IntAttr(element, "guid", 0);
    const int x = IntAttr(element, "x", 0);
    const int y = IntAttr(element, "y", 0);
    const int w = IntAttr(element, "w", 0);
    const int h = IntAttr(element, "h", 0);
    const float sx = FloatAttr(element, "sx", 1.0f);
    const float sy = FloatAttr(element, "sy", 1.0f);
    int tesselation = IntAttr(element, "tesselation", 4);
    if (tesselation > kMaxTesselation) {
        ReportErrorLine(kSource, kLineTesselation);
        tesselation = kMaxTesselation;
    }

    cTexture* texture = LoadSceneTexture(ResolveTexturePath(textureName));
    cGUIManager* gui = cGUIManager::Instance();
    cMesh* mesh = gui ? gui->AddNewComponent<cMesh>(sceneGuid) : nullptr;
    if (!mesh) {
        ReportErrorLine(kSource, kLineNoGroup);
        return nullptr;
    }
    mesh->Init(layer, guid, texture, ToScenePoint(x, y), pixelSizeToWorld(w, h), tesselation);

    LoadDrawAttributes(element, mesh);

    // The grid spreads the cropped part of the picture over the mesh's own size.
    if (const tinyxml2::XMLElement* crop = element->FirstChildElement("crop")) {
        const int cx = IntAttr(crop, "x", 0);
        const int cy = IntAttr(crop, "y", 0);
        const double cw = IntAttr(crop, "w", w);
        const double ch = IntAttr(crop, "h", h);
        const int pictureWidth = texture->GetImageWidth();
        const int pictureHeight = texture->GetImageHeight();
        if (pictureWidth > 0 && pictureHeight > 0) {
            const double left = static_cast<double>(cx) - x;
            const double top = static_cast<double>(cy) - y;
            const double pw = pictureWidth;
            const double ph = pictureHeight;
            mesh->SetSourceRect({static_cast<float>(left / pw), static_cast<float>(top / ph)},
                                {static_cast<float>((left + cw) / pw), static_cast<float>((top + ch) / ph)});
        }
        mesh->SetPosition(ToScenePoint(cx, cy));
    }

    ApplyTagAndScale(element, mesh, sx, sy);
    return mesh;
}

iGUIComponent* iScene::CreateHotlink(int sceneGuid, int layer, const tinyxml2::XMLElement* element)
{
    if (!element)
        return nullptr;
    cGUIManager* gui = cGUIManager::Instance();
    cHotlink* link = gui ? gui->AddHotlink(sceneGuid) : nullptr;
    if (!link) {
        ReportErrorLine(kSource, kLineNoGroup);
        return nullptr;
    }
    link->Init(layer, IntAttr(element, "guid", 0), ToScenePoint(IntAttr(element, "x", 0), IntAttr(element, "y", 0)),
               pixelSizeToWorld(IntAttr(element, "w", 0), IntAttr(element, "h", 0)));
    link->SetVisible(true);
    link->SetShow(BoolAttr(element, "visible", false));
    link->SetEnabled(BoolAttr(element, "active", true));
    LoadRegion(element->FirstChildElement("region"), link);
    if (BoolAttr(element, "sensitive", false))
        link->SetEventTag(kSensitiveEventTag);
    return link;
}

iGUIComponent* iScene::CreateAnimatedSprite(int sceneGuid, int layer, const tinyxml2::XMLElement* element)
{
    if (!element)
        return nullptr;
    const int guid = IntAttr(element, "guid", 0);
    const int x = IntAttr(element, "x", 0);
    const int y = IntAttr(element, "y", 0);
    const bool active = BoolAttr(element, "active", true);
    const bool perpixel = BoolAttr(element, "perpixel", false);
    const bool linear = BoolAttr(element, "linear", false);
    cEvalConditionList conditions;
    iScene* current = GetCurrentScene();
    conditions.Read(element, current ? current->GetSceneNumber() : m_sceneNumber);

    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return nullptr;

    if (!conditions.TestAll(false)) {
        // A placeholder, so that code looking the guid up still finds a component.
        cWindow* placeholder = gui->AddWindow(sceneGuid);
        if (!placeholder)
            return nullptr;
        placeholder->Init(layer, guid, &GetNullTexture(), Vec2{}, Vec2{1.0f, 1.0f});
        Vec2 size = pixelSizeToWorld(128, 128);
        size.x *= FloatAttr(element, "sx", 1.0f);
        size.y *= FloatAttr(element, "sy", 1.0f);
        placeholder->SetSize(size);
        placeholder->SetPosition(ToScenePoint(x, y));
        placeholder->SetAlpha(FloatAttr(element, "opacity", 1.0f));
        placeholder->SetVisible(true);
        placeholder->SetEnabled(active);
        placeholder->SetUserFlags(0);
        return nullptr;
    }

    const char* textureName = element->Attribute("texture");
    const char* framesFile = element->Attribute("frames");
    if (!textureName || !framesFile) {
        ReportErrorLine(kSource, kLineNoFramesTexture);
        return nullptr;
    }
    std::wstring texturePath = Wide(JoinPath(textureName));
    std::wstring atlasPath = Wide(JoinPath(framesFile));
    cTexture* texture = &GetNullTexture();
    // Both checked, so that each refused path is reported.
    const bool textureInside = AcceptDataPath(texturePath, kSource, kLineOutsideGameFolder);
    if (AcceptDataPath(atlasPath, kSource, kLineOutsideGameFolder) && textureInside) {
        m_textures.Load(texturePath.c_str(), plat::PixelFormat::A8R8G8B8, atlasPath.c_str());
        texture = m_textures.Find(texturePath.c_str());
    }

    cAnimatedWindowUV2* window = gui->AddAnimatedWindowUV2(sceneGuid);
    if (!window) {
        ReportErrorLine(kSource, kLineNoGroup);
        return nullptr;
    }
    const Vec2 position = ToScenePoint(x, y);
    if (const tinyxml2::XMLElement* frames = element->FirstChildElement("frames")) {
        window->Init(layer, guid, texture, position, FloatAttr(frames, "duration", 0.0f), 0);
        window->ClearFrames();
        int listed = 0;
        for (const tinyxml2::XMLElement* frame = frames->FirstChildElement("frame"); frame;
             frame = frame->NextSiblingElement("frame")) {
            int count = std::max(1, IntAttr(frame, "count", 0));
            if (count > kMaxFrameRepeat || listed + count > kMaxFrameList) {
                ReportErrorLine(kSource, kLineFrameCount);
                count = std::min(count, kMaxFrameRepeat);
                count = std::min(count, kMaxFrameList - listed);
                if (count < 1)
                    break;
            }
            window->AddFrame(IntAttr(frame, "index", 0), count);
            listed += count;
        }
        window->SetLoop(BoolAttr(frames, "loop", false));
        if (!BoolAttr(frames, "playing", true))
            window->SetPaused(true);
        if (BoolAttr(frames, "reversed", false))
            window->SetReverse(true);
    } else {
        window->Init(layer, guid, texture, position, 1.0f, 0);
        window->SetLoop(false);
    }

    window->SetVisible(BoolAttr(element, "visible", true));
    window->SetEnabled(active);
    if (perpixel)
        window->SetPixelHitTest(true, 0.0f);
    if (linear)
        window->SetFilter(kLinearFilter);
    LoadRegion(element->FirstChildElement("region"), window);
    return window;
}

iGUIComponent* iScene::CreateEmitter(int sceneGuid, int layer, int guid, const tinyxml2::XMLElement* element)
{
    if (!element)
        return nullptr;

    std::vector<Vec2> points;
    ReadPointList(element->FirstChildElement("region"), points);
    Vec2 areaSize;
    Vec2 centre;
    if (points.size() >= 2) {
        Vec2 lo{100.0f, 100.0f};
        Vec2 hi{-100.0f, -100.0f};
        for (const Vec2& p : points) {
            lo.x = std::min(lo.x, p.x);
            lo.y = std::min(lo.y, p.y);
            hi.x = std::max(hi.x, p.x);
            hi.y = std::max(hi.y, p.y);
        }
        areaSize = {hi.x - lo.x, hi.y - lo.y};
        centre = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    } else {
        const int x = IntAttr(element, "x", 0);
        const int y = IntAttr(element, "y", 0);
        const Vec2 a = ToScenePoint(x, y);
        const Vec2 b = ToScenePoint(ClampedSum(x, IntAttr(element, "w", 0)), ClampedSum(y, IntAttr(element, "h", 0)));
        areaSize = {b.x - a.x, a.y - b.y};
        centre = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    }

    const int renderLayer = IntAttr(element, "alias", layer);
    const sColorRGBA start = ReadColorAttributes(element->FirstChildElement("startColor"), 1.0f, 1.0f, 1.0f, 1.0f);
    const sColorRGBA end = ReadColorAttributes(element->FirstChildElement("endColor"), 1.0f, 1.0f, 1.0f, 1.0f);

    const char* textureName = element->Attribute("texture");
    if (!textureName) {
        ReportErrorLine(kSource, kLineEmitterNoTexture);
        textureName = "";
    }
    // Scene folder, the shared UI and common folders, then as written.
    std::string texturePath;
    for (std::string candidate : {JoinPath(textureName), std::string("data/UI/") + textureName,
                                  std::string("data/Common/") + textureName}) {
        if (*textureName && plat::IsInsideGameFolder(candidate) && fileExists(Wide(candidate))) {
            texturePath = candidate;
            break;
        }
    }
    if (texturePath.empty())
        texturePath = textureName;
    cTexture* texture = LoadSceneTexture(texturePath);

    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* emitter = gui ? gui->AddNewComponent<cEmitter>(sceneGuid) : nullptr;
    if (!emitter) {
        ReportErrorLine(kSource, kLineNoGroup);
        return nullptr;
    }
    const int rateOnIgnition = std::clamp(IntAttr(element, "particlesPerSecondOnIgnition", 10), 0, kMaxParticleRate);
    const int rate = std::clamp(IntAttr(element, "particlesPerSecond", 20), 0, kMaxParticleRate);
    const int buffer = std::clamp(IntAttr(element, "maxSpriteBufferSize", 256), 0, kMaxSpriteBuffer);
    const int clones = std::clamp(IntAttr(element, "cloneParticleCount", 0), 0, kMaxSpriteBuffer);
    emitter->Init(renderLayer, guid, areaSize, centre, texture,
                  {FloatAttr(element, "minTime", 0.05f), FloatAttr(element, "maxTime", 0.1f)},
                  {FloatAttr(element, "minStartSize", 0.02f), FloatAttr(element, "maxStartSize", 0.04f)},
                  {FloatAttr(element, "minEndSize", 0.03f), FloatAttr(element, "maxEndSize", 0.06f)},
                  {FloatAttr(element, "minVelocityX", 0.0f), FloatAttr(element, "minVelocityY", 0.0f)},
                  {FloatAttr(element, "maxVelocityX", 0.0f), FloatAttr(element, "maxVelocityY", 0.0f)},
                  {FloatAttr(element, "fadeInPercent", 0.5f), FloatAttr(element, "fadeOutPercent", 0.5f)},
                  FloatAttr(element, "ignitionTime", 0.75f), rate, rateOnIgnition, clones,
                  {start.r * 255.0f, end.r * 255.0f}, {start.g * 255.0f, end.g * 255.0f},
                  {start.b * 255.0f, end.b * 255.0f}, buffer);
    emitter->SetFilter(kLinearFilter);
    emitter->AddAlphaMultiplier(FloatAttr(element, "opacity", 1.0f), 0);
    if (BoolAttr(element, "lighten", false))
        ApplyLighten(emitter);
    else
        emitter->SetRenderStates(3, 5, 6, 4, 2, 0);
    for (const Vec2& p : points)
        emitter->AddSpawnPolygonPoint(p);
    return emitter;
}

void iScene::LoadDrawAttributes(const tinyxml2::XMLElement* element, iGUIComponent* c)
{
    c->SetVisible(BoolAttr(element, "visible", true));
    c->SetEnabled(BoolAttr(element, "active", true));
    if (const char* opacity = element->Attribute("opacity"))
        c->SetAlpha(ParseFloatAttribute(opacity, 1.0f));
    if (const char* tag = element->Attribute("tag"))
        c->SetUserFlags(ParseIntAttribute(tag, 0));
    if (BoolAttr(element, "perpixel", false))
        c->SetPixelHitTest(true, 0.0f);
    if (BoolAttr(element, "linear", false))
        c->SetFilter(kLinearFilter);
    if (BoolAttr(element, "lighten", false))
        ApplyLighten(c);

    LoadRegion(element->FirstChildElement("region"), c);
}

void iScene::LoadRegion(const tinyxml2::XMLElement* region, iGUIComponent* component)
{
    if (!region || !component)
        return;
    const char* typeText = region->Attribute("type");
    const std::string type = typeText ? typeText : "perpixel";
    const bool relative = BoolAttr(region, "transform", true);
    const char* unitsText = region->Attribute("units");
    const bool pixels = unitsText && strcasecmp(unitsText, "pixels") == 0;

    if (type == "circle") {
        float radius = FloatAttr(region, "radius", 0.0f);
        if (pixels)
            radius = pixelSizeToWorldF(radius, 0.0f).x;
        component->SetHitCircle(component->GetCentre(), radius, relative);
    } else if (type == "rectangle") {
        Vec2 a{FloatAttr(region, "x1", 0.0f), FloatAttr(region, "y1", 0.0f)};
        Vec2 b{FloatAttr(region, "x2", 0.0f), FloatAttr(region, "y2", 0.0f)};
        if (pixels) {
            a = ScenePixelF(a.x, a.y);
            b = ScenePixelF(b.x, b.y);
        }
        component->SetHitRect(sWorldRect{a.x, a.y, b.x, b.y}, relative);
    } else if (type == "box") {
        // A box from its top-left corner: y grows upward in world units, so the bottom is
        // the top less the height.
        Vec2 corner{FloatAttr(region, "x", 0.0f), FloatAttr(region, "y", 0.0f)};
        Vec2 size{FloatAttr(region, "w", 0.0f), FloatAttr(region, "h", 0.0f)};
        if (pixels) {
            corner = ScenePixelF(corner.x, corner.y);
            size = pixelSizeToWorldF(size.x, size.y);
        }
        component->SetHitRect(sWorldRect{corner.x, corner.y, corner.x + size.x, corner.y - size.y}, relative);
    } else if (type == "polygon") {
        std::vector<Vec2> points;
        for (const tinyxml2::XMLElement* p = region->FirstChildElement("point"); p;
             p = p->NextSiblingElement("point")) {
            Vec2 v{FloatAttr(p, "x", 0.0f), FloatAttr(p, "y", 0.0f)};
            const char* pu = p->Attribute("units");
            if (pu && strcasecmp(pu, "pixels") == 0)
                v = ScenePixelF(v.x, v.y);
            points.push_back(v);
        }
        if (points.size() == 3) {
            component->SetHitTriangle(points[0], points[1], points[2], relative);
        } else if (points.size() >= 4) {
            component->SetHitQuad(points[0], points[1], points[2], points[3], relative);
            for (size_t i = 4; i < points.size(); ++i)
                component->AddHitPoint(points[i], relative);
        }
    }
}

// --- Popups ----------------------------------------------------------------------------------

bool iScene::LoadZoomer(const tinyxml2::XMLElement* element)
{
    if (!element)
        return false;
    const int guid = IntAttr(element, "guid", -1);
    if (guid == -1)
        return false;
    return LoadWindow(element, guid);
}

bool iScene::LoadWindow(const tinyxml2::XMLElement* element, int guid)
{
    if (!element)
        return false;
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return false;
    gui->AddGroup(guid);
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        LoadElement(child, guid, 2);

    const int w = IntAttr(element, "w", 480);
    const int h = IntAttr(element, "h", 640);
    const int x = IntAttr(element, "x", ClampedSum(1280, -static_cast<long long>(w)) / 2);
    const int y = IntAttr(element, "y", ClampedSum(768, -static_cast<long long>(h)) / 2);
    sPopupRecord record;
    record.width = w;
    record.height = h;
    record.groupId = guid;
    record.firstId = IntAttr(element, "start_id", 120000);
    record.centreX = ClampedSum(static_cast<long long>(x) + w / 2, -128);
    record.centreY = ClampedSum(y, h / 2);
    record.closeButton = 1;
    record.closeEvent = IntAttr(element, "on_close", EVT_ZOOM_CLOSE);
    record.leftCurtain = 0;
    record.rightCurtain = 0;
    record.decorTopLeft = BoolAttr(element, "decor_bottom_top_left", true);
    record.decorBottomRight = BoolAttr(element, "decor_bottom_right", true);
    record.titleBar = BoolAttr(element, "title_bar", false);
    cEventQueue::Instance().Post(EVT_SHOW_POPUP, &record, -1);
    return true;
}

// --- Points, sizes and helpers -------------------------------------------------------------

Vec2 iScene::ReadPoint(const tinyxml2::XMLElement* element, const Vec2& defaultPoint)
{
    if (!element)
        return defaultPoint;
    Vec2 p{FloatAttr(element, "x", 0.0f), FloatAttr(element, "y", 0.0f)};
    if (BoolAttr(element, "screen", false))
        p = ToScenePoint(TruncToInt(p.x), TruncToInt(p.y));
    return p;
}

Vec2 iScene::ReadSize(const tinyxml2::XMLElement* element, const Vec2& defaultSize)
{
    if (!element)
        return defaultSize;
    Vec2 s{FloatAttr(element, "width", 0.0f), FloatAttr(element, "height", 0.0f)};
    if (BoolAttr(element, "screen", false))
        s = pixelSizeToWorld(TruncToInt(s.x), TruncToInt(s.y));
    return s;
}

iGUIComponent* iScene::GetComponent(int id) const
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->GetGroup(m_sceneGuid) : nullptr;
    return group ? group->GetComponent(id) : nullptr;
}

cGUITransform* iScene::GetComponentTransform(int id) const
{
    iGUIComponent* component = GetComponent(id);
    return component ? component->GetTransform() : nullptr;
}

bool iScene::GetSceneBit(int bit) const
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile && profile->GetSceneRecord(m_sceneNumber).GetBit(bit);
}

void iScene::SetSceneBit(int bit, bool on) const
{
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->GetSceneRecord(m_sceneNumber).SetBit(bit, on);
}

void iScene::ApplyState(const char* name)
{
    m_states.Apply(m_sceneGuid, name);
}

void iScene::AddHudIgnoreRect(int x, int y, int w, int h)
{
    const Vec2 a = ToScenePoint(x, y);
    const Vec2 b = ToScenePoint(ClampedSum(x, w), ClampedSum(y, h));
    float rect[4] = {a.x, a.y, b.x, b.y};
    cEventQueue::Instance().Post(EVT_HUD_IGNORE_RECT_ADD, rect, -1);
}

void iScene::ClearHudIgnoreRects()
{
    cEventQueue::Instance().Post(EVT_HUD_IGNORE_RECTS_CLEAR, nullptr, -1);
}

void iScene::PostPopupClose()
{
    cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1);
}
