#pragma once
#include "Engine/dev/core/vectors.h"

#include <string>

class cAnimatedWindowUV2;
class cHotlink;
class cLibtheoraPlayer;
class cMesh;
class cStringTable;
class cTexture;
class cTextureGroup;
class cWindow;
class iGUIComponent;
struct cSparkleInfo;

// What the pick-up adders take.
struct sPickUpDesc {
    int itemId = 0;
    const wchar_t* file = nullptr;
    Vec2 position; // top-left, or the centre for the centred variants
    int clickEvent = -1;
};

struct sSparklingPickUpDesc {
    int itemId = 0;
    const wchar_t* file = nullptr;
    cSparkleInfo* sparkle = nullptr; // owned and kept by the scene
    Vec2 position;                   // top-left, or the centre for the centred variant
    int clickEvent = -1;
};

struct sSparklingPickUpAtPointDesc {
    int itemId = 0;
    const wchar_t* file = nullptr;
    cSparkleInfo* sparkle = nullptr;
    float sparkleX = 0.0f; // world units
    float sparkleY = 0.0f;
    Vec2 position;
    int clickEvent = -1;
};

struct sHotlinkDesc {
    int id = 0;
    float alpha = 0.0f;
    float width = 0.0f; // world units
    float height = 0.0f;
    int cursorEvent = -1;
    float x = 0.0f; // top-left, world units
    float y = 0.0f;
};

struct sVideoDesc {
    int windowId = 0;
    int dialogueId = 0;
    const wchar_t* soundFile = nullptr; // null: no sound
    const wchar_t* videoFile = nullptr; // null: no video
    const wchar_t* textureName = nullptr;
    Vec2 position;
    bool alpha = false;
};

// A talking head: the clip (with its voice, or none) in the window of the dialogue's id, played
// as that dialogue.
inline sVideoDesc DialogueClip(int dialogueId, const wchar_t* clip, const wchar_t* texture, Vec2 at, bool alpha,
                               const wchar_t* voice = nullptr)
{
    sVideoDesc d;
    d.windowId = d.dialogueId = dialogueId;
    d.soundFile = voice;
    d.videoFile = clip;
    d.textureName = texture;
    d.position = at;
    d.alpha = alpha;
    return d;
}

struct sFlyDesc {
    int windowId = 0;
    float x = 0.0f; // where the centre goes, world units
    float y = 0.0f;
    int doneEvent = -1;
};

// Fills a hand-built scene's window group from files of its folder: each add loads one file
// into the scene's texture group (under folder + file name) and creates one component with
// the next window id. Positions are world units; sizes in pixels are logical-screen pixels.
class cSceneBuilder {
public:
    cSceneBuilder(int groupId, int sceneNumber, int firstId, int layer, const wchar_t* folder,
                  cTextureGroup* textures, cStringTable* text);

    void SkipIds(int n) { m_nextId += n; }
    void SetTag(int layer) { m_layer = layer; }
    void SetFilterOfAll(int filter);

    // --- Images ---
    cWindow* AddImage(const wchar_t* file, const Vec2& position);
    cWindow* AddImageCentred(const wchar_t* file, const Vec2& centre);
    cWindow* AddImageSized(const wchar_t* file, const Vec2& position, int width, int height);
    cWindow* AddImageSizedCentred(const wchar_t* file, const Vec2& centre, int width, int height);
    cWindow* AddBlendedImageSized(const wchar_t* file, const Vec2& position, int width, int height);
    cWindow* AddBlendedImageSizedCentred(const wchar_t* file, const Vec2& centre, int width, int height);
    cMesh* AddMesh(const wchar_t* file, const Vec2& position, int width, int height, int resolution);
    cMesh* AddMeshCentred(const wchar_t* file, const Vec2& centre, int width, int height, int resolution);
    cAnimatedWindowUV2* AddAtlasAnimation(const wchar_t* imageFile, const wchar_t* atlasFile, float duration,
                                          const Vec2& position);
    cAnimatedWindowUV2* AddAtlasAnimationCentred(const wchar_t* imageFile, const wchar_t* atlasFile, float duration,
                                                 const Vec2& centre);

    // --- Pick-ups and sparkles (window id = item id, sparkle window = item id + 1000) ---
    cWindow* AddPickUp(const sPickUpDesc& desc);
    cWindow* AddSparklingPickUp(const sSparklingPickUpDesc& desc);
    cWindow* AddSparklingPickUpCentred(const sSparklingPickUpDesc& desc);
    cWindow* AddSparklingPickUpWithPoint(const sSparklingPickUpAtPointDesc& desc);
    cWindow* AddSparklingPickUpCentredWithPoint(const sSparklingPickUpAtPointDesc& desc);
    void StartSparkle(cSparkleInfo* record, int windowId);
    void StartSparkleAt(cSparkleInfo* record, float x, float y, int windowId);

    // --- Other components ---
    cHotlink* AddHotlink(const sHotlinkDesc& desc);
    // The piece under the running id and its hidden, disabled highlight under the next one.
    cWindow* AddPieceWithHighlight(const wchar_t* imageFile, const wchar_t* highlightFile, int pressEvent,
                                   const Vec2& centre);
    // The player, or null without a video file.
    cLibtheoraPlayer* AddVideo(const sVideoDesc& desc);
    void SetClipRect(int left, int right, int top, int bottom, iGUIComponent* component);
    void CropWindowHeight(int windowId, int pixels);
    void FlyWindowTo(const sFlyDesc& desc);

    // --- Close-ups and popups ---
    void OpenAsZoom();
    // Width first, as every popup call of the kit (cHandBuiltScene::PostPopupFrame).
    void PostPopupWindow(int width, int height, int firstComponentId, int centreX, int centreY, int closeEvent);

    int GetGroupId() const { return m_groupId; }
    int GetSceneNumber() const { return m_sceneNumber; }
    cStringTable* GetText() const { return m_text; }
    int GetNextId() const { return m_nextId; }
    int GetLayer() const { return m_layer; }
    const std::wstring& GetFolder() const { return m_folder; }

    // Forgets the height CropWindowHeight measured first (it is kept for the whole run).
    static void ResetCropHeight();

private:
    // folder + file
    std::wstring PathOf(const wchar_t* file) const;
    // Loads the file into the texture group and answers its texture (never null).
    cTexture* LoadTexture(const wchar_t* file, const wchar_t* atlasFile = nullptr);
    cWindow* NewWindow(int id, int layer, cTexture* texture, const Vec2& position, const Vec2& size);
    cWindow* AddImageWithSize(const wchar_t* file, const Vec2& position, const Vec2* pixelSize);
    cWindow* PickUp(int itemId, const wchar_t* file, const Vec2& position, int clickEvent, bool centred);
    void ShowSparkle(cSparkleInfo* record, iGUIComponent* window, int windowId, const Vec2& point);

    int m_groupId;
    int m_sceneNumber;
    cStringTable* m_text;
    int m_nextId;
    int m_firstId;
    int m_layer;
    std::wstring m_folder;
    cTextureGroup* m_textures;
    int m_clipRect[4] = {0, 0, 0, 0}; // left, top, right, bottom
};
