// How scene 68 builds its shelf, its spider and its sparkles.
#include "game/scenes/scene68/cScene68.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSceneBuilder.h"

#include <string>

using S = cScene68;
using L = cBookshelfLayout;

namespace {

// Filter mode given to the books, the spider's windows and the emitters, all of which are moved,
// turned or scaled on the screen.
constexpr int kLinear = 2;

// The spider's windows after the webs: the two thread shadows, the eight legs, the thread with
// the body and its upper copy, at their logical pixels.
struct sSpiderWindow {
    const wchar_t* file;
    int x;
    int y;
    bool hidden;
};
// The order counts: the header's ids fit windows numbered from 100 in the order they are added, so
// these twelve become 137 to 148. The two hidden entries are 138 and 148, the upper copies that
// CutThread shows once the thread is in two pieces.
constexpr sSpiderWindow kSpiderWindows[] = {
    {L"spider_shadow.png", 114, -161, false}, {L"spider_shadow.png", 114, -161, true},
    {L"spider_paw1.png", 216, 645, false},    {L"spider_paw2.png", 219, 675, false},
    {L"spider_paw3.png", 190, 679, false},    {L"spider_paw4.png", 205, 696, false},
    {L"spider_paw5.png", 120, 645, false},    {L"spider_paw6.png", 150, 676, false},
    {L"spider_paw7.png", 152, 688, false},    {L"spider_paw8.png", 164, 695, false},
    {L"spider.png", 193, -150, false},        {L"spider.png", 193, -150, true},
};

// The sparkles' looks: place sparkles rise from the picked book, shelf sparkles from the whole
// shelf.
struct sSparkleLook {
    int id;
    const wchar_t* image;
    Vec2 life;
    Vec2 startSize;
    Vec2 endSize;
    Vec2 velocityMin;
    Vec2 velocityMax;
    int rate;
    int burst;
    int max;
};
constexpr const wchar_t* kMicro = L"data/ui/tolv_ho_microparticle.png";
constexpr const wchar_t* kSparkle = L"data/ui/tolv_sparkle.png";
// The shelf sets have higher rates and limits than the place sets because they spread over the
// whole shelf: 240 motes at the rate setting against 60 for a single place.
constexpr sSparkleLook kSparkles[] = {
    {S::kPlaceMotes, kMicro, {0.8f, 1.6f}, {0.01f, 0.02f}, {0.0f, 0.005f}, {-0.01f, 0.01f}, {0.01f, 0.05f}, 60, 10, 256},
    {S::kPlaceSparkles, kSparkle, {0.6f, 1.2f}, {0.02f, 0.04f}, {0.0f, 0.01f}, {-0.005f, 0.0f}, {0.005f, 0.03f}, 8, 2,
     64},
    {S::kShelfMotes, kMicro, {1.0f, 2.0f}, {0.01f, 0.025f}, {0.0f, 0.005f}, {-0.01f, 0.01f}, {0.01f, 0.05f}, 240, 40,
     768},
    {S::kShelfSparkles, kSparkle, {0.8f, 1.5f}, {0.03f, 0.06f}, {0.0f, 0.01f}, {-0.005f, 0.0f}, {0.005f, 0.03f}, 30, 6,
     128},
};
// World coordinates with y upwards, clockwise from the upper left corner.
constexpr Vec2 kShelfPolygon[4] = {{-0.7029f, 0.4623f}, {0.6954f, 0.4653f}, {0.6969f, -0.312f}, {-0.6999f, -0.3075f}};

Vec2 Px(int x, int y)
{
    return pixelToWorld(x, y);
}

} // namespace

void cScene68::Init()
{
    // The file name is the sound id itself. The thread's sound breaks that pattern with its
    // letter, so it is loaded apart under its own id.
    for (int id : {273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284})
        LoadSoundPath((L"data/Scene68/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSoundPath(L"data/Scene68/280a.ogg", kSoundThreadCut);
    LoadSceneTexts();
    AddSceneGroup(kShelf);
    // Numbering starts at 100, and the constants in the header depend on it. Adding, dropping or
    // moving an image in BuildShelf or BuildSpider shifts the ids of all that come after it.
    cSceneBuilder* b = MakeBuilder(kShelf, 100, 0);
    if (!b)
        return;
    BuildShelf(*b);
    BuildSpider(*b);
    if (cHotlink* shelf = b->AddHotlink({kShelfSpot, 0.0f, 1.398f, 0.8239f, EVT_CURSOR_GEARS, -0.6984f, 0.5165f})) {
        shelf->SetClickEvent(GetPrivateEvent(kShelfClick));
        shelf->SetEventTag(kItemTargetTag);
        b->StartSparkleAt(&m_shelfSparkle, 0.0248f, 0.103f, kShelfSpot);
    }
    BuildEmitters();
    // Eight hotlinks with no cursor, one for each leg. They serve as drivers: PlaceSpider puts the
    // endless swing on their transforms, not on the leg windows, which MoveSpider moves.
    for (int k = 0; k < kLegs; ++k)
        b->AddHotlink({kFirstPawDriver + k, 0.0f, 0.1f, 0.1f, -1, 0.0f, 0.0f});
}

void cScene68::BuildShelf(cSceneBuilder& b)
{
    b.AddImage(L"back_a.jpg", Px(-128, 0));
    b.AddImage(L"back_b.jpg", Px(896, 0));
    // The three loops over the places run in step, so book 112 has its shadow at 102 and its
    // highlight at 122, which is the b - 10 and b + 10 rule of the header.
    for (int k = 0; k < L::kPlaces; ++k)
        SetAlphaOf(b.AddImageSized(L"book_shadow.png", L::ShadowPosition(k), 240, 570), 0.5f);
    // The hit area starts 15 pixels in from the book's left edge and reaches 512 pixels down, so
    // the picture's margin does not take clicks meant for a neighbour.
    const Vec2 inset = pixelSizeToWorld(15, 512);
    const float right = 0.14f + pixelSizeToWorld(14, 0).x;
    for (int k = 0; k < L::kPlaces; ++k) {
        const std::wstring file = L"book_" + std::to_wstring(k + 1) + L".png";
        const Vec2 at = L::BookPosition(k);
        if (cWindow* book = b.AddImage(file.c_str(), at)) {
            book->SetFilter(kLinear);
            book->SetHitRect({at.x + inset.x, at.y, at.x + right, at.y - inset.y}, true);
        }
    }
    for (int k = 0; k < L::kPlaces; ++k) {
        const std::wstring file = L"book_" + std::to_wstring(k + 1) + L".png";
        const cBookshelfLayout initial;
        // The highlight is the book's own picture at alpha 0, placed where a newly made layout has
        // that book, which need not be place k.
        if (cWindow* highlight = b.AddImage(file.c_str(), L::BookPosition(initial.PlaceOf(kBookFirst + k)))) {
            highlight->SetAlpha(0.0f);
            highlight->SetFilter(kLinear);
        }
    }
    b.AddImage(L"back_mask.png", Px(896, 0));
    b.AddImage(L"back_mask2.png", Px(-37, -190));
    b.AddImage(L"back_mask3.png", {-0.8337f, -0.2473f});
}

void cScene68::BuildSpider(cSceneBuilder& b)
{
    m_webRippleA.Init(b.AddMesh(L"spider_web_a.png", {0.1135f, 0.5856f}, 512, 256, 8), 0.769f, 0.524f, 1000.0f, 4.0f,
                      0.05f, 10.0f, 1);
    m_webRippleB.Init(b.AddMesh(L"spider_web_b.png", {-0.9269f, 0.5901f}, 512, 256, 8), -0.6969f, 0.2729f, 1000.0f,
                      4.0f, 0.05f, 10.0f, 1);
    for (const sSpiderWindow& w : kSpiderWindows) {
        cWindow* window = b.AddImage(w.file, Px(w.x, w.y));
        SetFilterOf(window, kLinear);
        if (w.hidden)
            HideComponent(window);
    }
    SetFilterOf(b.AddBlendedImageSized(L"spider_glow.png", Px(90, 546), 184, 186), kLinear);
}

void cScene68::BuildEmitters()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    // One loop makes both kinds. An emitter that cannot be made ends the loop, and the later ones
    // are then absent too.
    for (const sSparkleLook& s : kSparkles) {
        cEmitter* e = gui->AddEmitter(GetGroupId(kShelf));
        if (!e)
            return;
        const bool shelf = s.id == kShelfMotes || s.id == kShelfSparkles;
        e->Init(0, s.id, {1.4f, 0.78f}, {0.0f, 0.08f}, SharedSceneTexture(GetTextures(), s.image), s.life, s.startSize,
                s.endSize, s.velocityMin, s.velocityMax, {0.2f, 0.5f}, 0.5f, s.rate, s.burst, 0, {200.0f, 255.0f},
                {200.0f, 255.0f}, {160.0f, 220.0f}, s.max);
        e->SetFilter(kLinear);
        e->SetAlpha(1.0f);
        // Place emitters get no polygon here, since their spot depends on the book picked.
        if (shelf)
            for (const Vec2& p : kShelfPolygon)
                e->AddSpawnPolygonPoint(p);
        // Nothing may sparkle at the entry; the emitters wait here until a step of the scene
        // starts them.
        e->Stop();
    }
}
