// How the prison builds its location and its close-up.
#include "game/scenes/scene41/cScene41.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cUVScroller.h"

#include <cmath>

using S = cScene41;

namespace {

// Passed to SetFilter and SetFilterOf, so the pictures, emitters and flash of the location share
// one filter setting.
constexpr int kLinear = 2;
// Must stay within kCameraFirstLayer .. kCameraLastLayer (10 to 11), or the camera moves would
// leave the location's pictures behind.
constexpr int kLayer = 10;
// Holds just the twelve ghosts. As the upper end of the camera's layer range, it still follows the
// camera's offset and zoom.
constexpr int kGhostLayer = 11;

struct sImage {
    const wchar_t* file;
    int x;
    int y;
};

Vec2 At(int x, int y)
{
    return pixelToWorld(x, y);
}

// The absolute value gives a plain length whatever sign the conversion puts on the axis; the
// croppers in BuildVideos are handed such lengths.
float Width(int px)
{
    return std::fabs(pixelSizeToWorld(px, 0).x);
}

float Height(int px)
{
    return std::fabs(pixelSizeToWorld(0, px).y);
}

// The mermaid's quad, shared by her two hotlinks.
constexpr Vec2 kMermaidQuad[4] = {{-0.2052f, 0.3405f}, {-0.3631f, -0.2609f}, {0.2654f, -0.309f}, {0.05037f, 0.3405f}};

// A dialogue's video: window and dialogue id, clip, sound, texture, place and the pixels cropped
// off its right, bottom and left.
struct sVideo {
    int id;
    const wchar_t* video;
    const wchar_t* sound;
    const wchar_t* texture;
    Vec2 position;
    int right;
    int bottom;
    int left;
};

// Row order is a contract. BuildLocation picks rows by index (0 good idle, 1 healed speech, 2-3
// evil, 4-5 sphere speech and hint, 6 tiara), and m_videos[i] belongs to row i. A new row means a
// larger m_videos and a check of those index ranges. The hint reuses the healed speech's clip,
// with its own sound and texture name.
constexpr sVideo kVideos[] = {
    {S::kGoodIdleLoop, L"video_mermaid_good_idle.ogv", nullptr, L"scene41_video_mermaid_good_idle",
     {-0.1361f, 0.3541f}, 60, 37, 0},
    {S::kHealedSpeech, L"video_mermaid_1.ogv", L"video_mermaid_1.ogg", L"scene41_video_mermaid_1",
     {-0.1361f, 0.3541f}, 60, 37, 9},
    {S::kEvilIdleLoop, L"video_mermaid_evil_idle.ogv", nullptr, L"scene41_video_mermaid_evil_idle",
     {-0.1421f, 0.3481f}, 53, 0, 0},
    {S::kEvilSpeech, L"video_mermaid_evil.ogv", L"video_mermaid_evil.ogg", L"scene41_video_mermaid_evil",
     {-0.1421f, 0.3481f}, 53, 0, 0},
    {S::kSphereSpeechDialogue, L"video_mermaid_2.ogv", L"video_mermaid_2.ogg", L"scene41_video_mermaid_2",
     {-0.1361f, 0.3706f}, 60, 25, 0},
    {S::kHintSpeechDialogue, L"video_mermaid_1.ogv", L"video_mermaid_1_mod.ogg", L"scene41_video_mermaid_hint",
     {-0.1361f, 0.3541f}, 60, 37, 0},
    {S::kTiaraIdleLoop, L"video_mermaid_good_tiara_idle.ogv", nullptr, L"scene41_video_mermaid_good_tiara_idle",
     {-0.1361f, 0.3646f}, 60, 29, 4},
};

// The sparkles of the healing: two emitters over the mermaid, two in front of her.
constexpr Vec2 kUpperSparkles[4] = {{-0.3511f, 0.3841f}, {-0.4759f, -0.2368f}, {0.4037f, -0.2248f}, {0.2744f, 0.3841f}};
constexpr Vec2 kLowerSparkles[4] = {{-0.3511f, -0.0841f}, {-0.3759f, -0.3368f}, {0.3037f, -0.3248f}, {0.2744f, -0.0841f}};

// One emitter's settings, handed to cEmitter::Init by MakeEmitters. The polygon must point to four
// corners, since the pointer carries no length.
struct sSparkles {
    Vec2 centre;
    const Vec2* polygon;
    Vec2 lifetime;
    Vec2 startSize;
    Vec2 endSize;
    float rise;
    Vec2 fades;
    int rate;
    Vec2 red;
};

// Sideways the two velocity bounds are -kDrift and +kDrift, about 0.0017 either way, while the
// rise is the same in both.
constexpr float kDrift = 1.0f / 600.0f;
// The row index also gives the window id: row 2 becomes emitter 13502. Rows go in pairs, small
// sparkles at a higher rate, then larger ones at a lower rate (5 and 2, then 3 and 1). The lower
// pair's sizes are 1.2 times the upper's, such as 0.015 against 0.018.
constexpr sSparkles kSparkles[] = {
    {{-0.1421f, 0.0684f}, kUpperSparkles, {15.0f, 18.0f}, {0.008f, 0.012f}, {0.008f, 0.012f}, 0.02f, {0.2f, 0.8f}, 5,
     {100.0f, 100.0f}},
    {{-0.1421f, 0.0684f}, kUpperSparkles, {21.0f, 24.0f}, {0.015f, 0.015f}, {0.02f, 0.02f}, 7.0f / 300.0f,
     {0.2f, 0.8f}, 2, {100.0f, 150.0f}},
    {{-0.1421f, -0.2684f}, kLowerSparkles, {15.0f, 18.0f}, {0.0096f, 0.0144f}, {0.0096f, 0.0144f}, 0.02f,
     {0.2f, 0.4f}, 3, {100.0f, 100.0f}},
    {{-0.1421f, -0.2684f}, kLowerSparkles, {21.0f, 24.0f}, {0.018f, 0.018f}, {0.024f, 0.024f}, 7.0f / 300.0f,
     {0.2f, 0.4f}, 1, {100.0f, 150.0f}},
};

} // namespace

// Emitters kFirstEmitter + first .. + last; they start with the healing's burst.
void cScene41::MakeEmitters(int first, int last)
{
    cGUIManager* gui = cGUIManager::Instance();
    cTexture* texture = SharedSceneTexture(GetTextures(), L"data/ui/tolv_sparkle.png");
    for (int i = first; i <= last; ++i) {
        const sSparkles& row = kSparkles[i];
        // A missing manager or a failed emitter ends the whole range, so the later emitters of
        // this call are not made either.
        cEmitter* e = gui ? gui->AddEmitter(GetGroupId(kLocation)) : nullptr;
        if (!e)
            return;
        e->Init(kLayer, kFirstEmitter + i, {1.065f, 1.01f}, row.centre, texture, row.lifetime, row.startSize,
                row.endSize, {-kDrift, row.rise}, {kDrift, row.rise}, row.fades, 0.75f, row.rate, 0, 0, row.red,
                {225.0f, 235.0f}, {255.0f, 255.0f}, 256);
        e->SetFilter(kLinear);
        e->SetAlpha(0.6f);
        // The corners are added in table order, going round the area, so the spawn polygon does
        // not cross itself.
        for (int p = 0; p < 4; ++p)
            e->AddSpawnPolygonPoint(row.polygon[p]);
    }
}

void cScene41::Init()
{
    // The id doubles as the file name: kEvilClickSound loads 499.ogg.
    for (int id : {kEvilClickSound, kHealSound, kGiveSound, kSphereSound})
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    // The four cries take consecutive ids from kFirstCry, 500000 to 500003, so a cry can be
    // reached as kFirstCry plus an index.
    LoadSceneSound(L"help.ogg", kFirstCry);
    LoadSceneSound(L"helpus.ogg", kFirstCry + 1);
    LoadSceneSound(L"overhere.ogg", kFirstCry + 2);
    LoadSceneSound(L"werehere.ogg", kFirstCry + 3);
    LoadSceneTexts();

    AddSceneGroup(kLocation);
    // Pictures and meshes are numbered from 100 in the order BuildLocation adds them, and the
    // window constants in the header rely on it: light_prison.jpg is the third, hence kGlow = 102.
    // Videos, emitters, hotlinks and the flash bring their own ids and use up no number.
    m_mainBuilder = MakeBuilder(kLocation, 100, kLayer);
    // Cleared before building, because BuildLocation skips some rows depending on the record;
    // GetVideo then returns null for those instead of an old pointer.
    m_videos = {};
    BuildLocation(m_mainBuilder);
    BuildCloseUp();
    // Covers the numbered pictures, from scene_back_a.jpg at 100 to flowers_mask.png at 170.
    // Adding a picture to the location means raising the upper end.
    for (int id = 100; id <= 170; ++id)
        SetFilterOf(Component(kLocation, id), kLinear);
}

// Finds the dialogue's row and returns the player in the same slot of m_videos. The result is null
// for an id outside the table and for a video that was not built, so callers must check it.
cLibtheoraPlayer* cScene41::GetVideo(int dialogueId) const
{
    for (size_t i = 0; i < std::size(kVideos); ++i)
        if (kVideos[i].id == dialogueId)
            return m_videos[i];
    return nullptr;
}

// The videos kVideos[from .. to - 1], each cropped as its row says; a dialogue the record has
// left behind gets no window.
void cScene41::BuildVideos(cSceneBuilder* b, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const sVideo& v = kVideos[i];
        m_videos[static_cast<size_t>(i)] =
            AddBuilderVideo(b, DialogueClip(v.id, v.video, v.texture, v.position, true, v.sound));
        // The video's window carries the dialogue id, which is how it is found again here for
        // cropping.
        iGUIComponent* w = Component(kLocation, v.id);
        if (!w)
            continue;
        // The cropper only trims the window once; it is not kept.
        cUVScroller crop(w);
        // The right crop needs no test because each row has one (53 or 60 pixels). Bottom and left
        // may be 0 and are then skipped, as for the evil idle loop, which loses only its right 53.
        crop.CropRight(Width(v.right));
        if (v.bottom)
            crop.CropBottomKeepU(Height(v.bottom));
        if (v.left)
            crop.CropLeft(Width(v.left));
    }
}

void cScene41::MakeFlash()
{
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* flash = gui ? gui->AddWindow(GetGroupId(kLocation)) : nullptr;
    if (!flash)
        return;
    // The bright picture is needed only until the flash has played once.
    cTexture* bloom = GetBit(kBitFlashPlayed) ? &GetNullTexture() : LoadSceneTexture(L"bloom.jpg");
    // The size comes from whichever texture was chosen, so the window still exists under kFlash
    // after the flash has played, just without the bright picture.
    flash->Init(kLayer, kFlash, bloom, sceneOriginWorld(),
                pixelSizeToWorld(bloom->GetImageWidth(), bloom->GetImageHeight()));
    // Starts fully transparent, so the window can exist from the beginning without covering the
    // scene.
    flash->SetAlpha(0.0f);
    flash->SetRenderStates(0, 1, 0, 0, 2, 0);
    // Set here because id 9999 lies outside the range Init runs its filter loop over.
    flash->SetFilter(kLinear);
}

// The order of the calls matters: inserting, removing or making conditional a single picture
// shifts the number of each one after it, and with it constants such as kFirstEyelid, kEvilBody
// and kFirstGhost. That is why the good and evil forms are both built whatever the record says.
void cScene41::BuildLocation(cSceneBuilder* b)
{
    if (!b)
        return;
    const bool healed = GetBit(kBitHealed);

    b->AddImage(L"scene_back_a.jpg", At(-128, 65));
    b->AddImage(L"scene_back_b.jpg", At(896, 65));
    b->AddBlendedImageSized(L"light_prison.jpg", At(-128, 65), 1243, 576);
    b->AddImage(L"gnome_1.png", At(747, 329));
    b->AddImage(L"gnome_2.png", At(835, 311));
    b->AddImageCentred(L"gnome_3.png", {-0.8066f, -0.1316f});
    b->AddImage(L"gnome_4.png", At(-31, 335));
    b->AddImage(L"gnome_4_hand.png", At(147, 315));
    b->AddImageCentred(L"gnome_5.png", {0.7224f, -0.088f});
    b->AddImage(L"gnome_5_left_hand.png", At(1012, 317));
    b->AddImage(L"gnome_5_right_hand.png", At(912, 317));
    constexpr sImage kEyelids[] = {
        {L"gnome_1_eyelids.png", 794, 409}, {L"gnome_2_eyelids.png", 873, 351}, {L"gnome_3_eyelids.png", -43, 384},
        {L"gnome_4_eyelids.png", 82, 376},  {L"gnome_5_eyelids.png", 963, 352},
    };
    // The eyelids land on 111 to 115 in gnome order, so gnome n blinks with window kFirstEyelid +
    // n - 1. They start hidden: the eyes are open.
    for (const sImage& e : kEyelids)
        HideComponent(b->AddImage(e.file, At(e.x, e.y)));
    b->AddImage(L"prison_shadow_1.png", At(693, -123));
    b->AddImage(L"prison_shadow_2.png", At(-204, -123));
    b->AddImage(L"prison_front_a.png", At(-128, 0));
    b->AddImage(L"prison_front_b.png", At(896, 0));
    b->AddImage(L"gnome_3_right_hand.png", At(-98, 441));
    b->AddImage(L"gnome_3_left_hand.png", At(-13, 454));
    MakeEmitters(0, 1);

    b->AddImageSized(L"mermaid_shadow.png", At(266, 103), 512, 512);
    b->AddImage(L"mermaid_good_body.png", At(244, 112));
    b->AddImage(L"mermaid_hand_left_mask.png", At(252, 296));
    b->AddImage(L"mermaid_good_face.png", At(399, 145));
    b->AddImage(L"mermaid_good_hair_sec.png", At(471, 152));
    cMesh* goodHair1 = b->AddMesh(L"mermaid_good_hair_1.png", At(473, 172), 64, 128, 8);
    // Slots of m_ripples are fixed by the list at its declaration; here 0 and 1 are the good hair,
    // 2 the sphere, 3 the tail, 4 and 5 the evil hair, 6 and 7 the flowers.
    m_ripples[0].Init(goodHair1, -0.0323f, 0.2308f, 5000.0f, 4.05f, 0.2f, 10.0f, 2);
    cMesh* goodHair2 = b->AddMesh(L"mermaid_good_hair_2.png", {-0.2609f, 0.4924f}, 128, 512, 8);
    m_ripples[1].Init(goodHair2, -0.0865f, 0.0654f + Height(2), 5000.0f, 4.05f, 0.15f, 10.0f, 2);
    // These two become kHandSphere (129) and kHandBack (130). Like the glow, sphere and lights
    // below, they are built hidden, since no energy sphere is lit when the scene is built.
    HideComponent(b->AddImage(L"mermaid_hand_left_1.png", At(380, 262)));
    HideComponent(b->AddImage(L"mermaid_hand_left_2.png", At(311, 273)));
    b->AddImage(L"mermaid_good_torso.png", At(336, 202));
    if (cWindow* glow = b->AddBlendedImageSized(L"es_light_glow.jpg", At(265, 183), 187, 154)) {
        glow->SetAlpha(0.6f);
        HideComponent(glow);
    }
    cMesh* sphere = b->AddMesh(L"es_sphere.png", At(295, 182), 128, 128, 8);
    m_ripples[2].Init(sphere, -0.2323f, 0.2097f, 5000.0f, 6.85f, 0.1f, 10.0f, 1);
    HideComponent(sphere);
    // Seven rows fill kFirstLight to kLastLight, 134 to 140. The third, at (333, 262), loads
    // es_light_part_3.jpg and becomes window 136.
    constexpr struct {
        int x, y, w, h;
    } kLights[] = {{354, 246, 56, 51}, {292, 188, 116, 114}, {333, 262, 22, 25}, {350, 206, 50, 49},
                   {330, 222, 63, 57}, {316, 263, 34, 25},   {318, 205, 91, 69}};
    int part = 1;
    for (const auto& l : kLights) {
        const std::wstring file = L"es_light_part_" + std::to_wstring(part++) + L".jpg";
        if (cWindow* light = b->AddBlendedImageSized(file.c_str(), At(l.x, l.y), l.w, l.h)) {
            light->SetAlpha(0.6f);
            HideComponent(light);
        }
    }
    // Built whatever the record says, as the good idle loop is also needed when the healing
    // happens during this visit.
    BuildVideos(b, 0, 1);

    cMesh* tail = b->AddMesh(L"mermaid_tail.png", At(263, 333), 512, 512, 16);
    m_ripples[3].Init(tail, 0.2143f, -0.2037f, 300.0f, 2.5f, 0.2f, 10.0f, 1);
    b->AddImage(L"mermaid_good_arm.png", At(505, 178));
    b->AddImage(L"mermaid_evil_body.png", At(206, 109));
    b->AddImage(L"mermaid_evil_torso.png", At(379, 201));
    cMesh* evilHair1 = b->AddMesh(L"mermaid_evil_hair_1.png", At(322, 46), 128, 512, 8);
    m_ripples[4].Init(evilHair1, -0.3917f, -0.3405f, 1200.0f, 2.5f, 0.8f, 10.0f, 1);
    cMesh* evilHair2 = b->AddMesh(L"mermaid_evil_hair_2.png", {-0.1015f, 0.3375f}, 128, 128, 8);
    m_ripples[5].Init(evilHair2, 0.1992f, 0.0053f, 1200.0f, 2.5f, 0.8f, 10.0f, 1);
    b->AddImage(L"mermaid_evil_face_mask.png", At(405, 147));
    b->AddImage(L"mermaid_evil_hair_3.png", At(468, 149));
    b->AddImage(L"mermaid_evil_arm.png", At(505, 174));

    // The healed speech, the evil loops and both melodies serve only up to the healing, so a
    // healed record spares loading them.
    if (!healed) {
        BuildVideos(b, 1, 2);
        LoadSceneSound(L"melody21.ogg", kSpeechMelody);
        LoadSceneSound(L"melody22.ogg", kHealingMelody);
        BuildVideos(b, 2, 4);
    }
    // The sphere speech and the hint are of use only until she has been given the sphere object.
    if (!GetBit(kBitSphereGiven))
        BuildVideos(b, 4, 6);
    BuildVideos(b, 6, 7);
    MakeFlash();

    // Switches the builder to the ghosts' layer. It must be switched back after the loop, or the
    // reflection, sceptre, hotlinks and flowers would land there too.
    b->SetTag(kGhostLayer);
    // The loop variable only counts; the ids come from the builder, which has reached 150 at this
    // point. All twelve ghosts lie on the same spot, invisible, with a slight green tint.
    for (int i = kFirstGhost; i <= kLastGhost; ++i)
        if (cWindow* ghost = b->AddImage(L"mermaid_evil_ghost.png", At(263, -67))) {
            ghost->SetAlpha(0.0f);
            ghost->SetColourBytes(220, 255, 220);
        }
    b->SetTag(kLayer);

    if (cWindow* reflection = b->AddBlendedImageSized(L"es_light_reflection.jpg", At(367, 180), 115, 189))
        reflection->SetAlpha(0.0f);
    b->AddImage(L"mermaid_sceptre.png", At(334, 16));
    b->AddImage(L"mermaid_sceptre_tail_mask.png", At(426, 482));
    b->AddImage(L"mermaid_sceptre_hand_mask.png", At(568, 185));

    // The tiara's hotlink below has the same place, size and quad, so it is built disabled; with
    // both enabled, two hotlinks would compete for the same click.
    if (cHotlink* mermaid = b->AddHotlink({kMermaidSpot, 0.0f, 0.3954f, 0.5774f, EVT_CURSOR_GEARS, -0.2819f, 0.3676f})) {
        mermaid->SetClickEvent(GetPrivateEvent(kMermaidClick));
        mermaid->SetEventTag(kItemTargetTag);
        SetHitQuadOf(mermaid, kMermaidQuad, true);
        // Each user of m_sparkles has its own slot: 0 and 1 the left and right close-up areas, 2
        // the safe handle, 3 the mermaid.
        b->StartSparkleAt(&m_sparkles[3], -0.094f, 0.0654f, kMermaidSpot);
    }
    if (cHotlink* tiara = b->AddHotlink({kTiaraSpot, 0.0f, 0.3954f, 0.5774f, EVT_CURSOR_ZOOM_FLIP, -0.2819f, 0.3676f})) {
        tiara->SetClickEvent(GetPrivateEvent(kTiaraClick));
        SetHitQuadOf(tiara, kMermaidQuad, true);
        tiara->SetEnabled(false);
    }
    GetTextures().Load(L"data/Inventory/energy_ball_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    b->AddHotlink({kEnergyBall, 0.0f, 0.1f, 0.1f, -1, 0.0f, 0.0f});

    // The four flower windows, 166 to 169, wait hidden for the healing; flowers_mask.png after
    // them is visible from the start.
    HideComponent(b->AddImage(L"flowers_1.png", At(-186, 380)));
    HideComponent(b->AddImage(L"flowers_2.png", At(378, 359)));
    cMesh* flowers3 = b->AddMesh(L"flowers_3.png", At(-174, 523), 512, 256, 8);
    m_ripples[6].Init(flowers3, -1.013f, -0.5255f, 285.0f, 4.35f, 0.4f, 23.5f, 1);
    HideComponent(flowers3);
    cMesh* flowers4 = b->AddMesh(L"flowers_4.png", At(676, 502), 512, 256, 8);
    m_ripples[7].Init(flowers4, 0.7826f, -0.4969f, 181.0f, 4.05f, 0.2f, 27.5f, 1);
    HideComponent(flowers4);
    b->AddImage(L"flowers_mask.png", At(747, 529));

    // Width and height are zero because the quad alone gives the clickable shape. Both gnome areas
    // send the same step, so it makes no difference which side is clicked.
    if (cHotlink* left = b->AddHotlink({kGnomesLeft, 0.0f, 0.0f, 0.0f, EVT_CURSOR_ZOOM_FLIP, 0.0f, 0.0f})) {
        left->SetClickEvent(GetPrivateEvent(kGnomeCry));
        SetHitQuadOf(left, {-0.9044f, 0.09998f}, {-0.9179f, -0.2744f}, {-0.4563f, -0.2744f}, {-0.4638f, 0.09998f},
                     true);
    }
    if (cHotlink* right = b->AddHotlink({kGnomesRight, 0.0f, 0.0f, 0.0f, EVT_CURSOR_ZOOM, 0.0f, 0.0f})) {
        right->SetClickEvent(GetPrivateEvent(kGnomeCry));
        SetHitQuadOf(right, {0.3977f, 0.103f}, {0.4428f, -0.2308f}, {0.8202f, -0.1691f}, {0.8202f, 0.1601f}, true);
    }
    MakeEmitters(2, 3);
    // The sparkle slot is stored per row because the right area comes first in the table but uses
    // slot 1.
    struct {
        int id;
        float x, y, w, h, sx, sy;
        size_t sparkle;
    } const kAreas[] = {{kCloseUpRight, 0.4127f, 0.2834f, 0.3984f, 0.4871f, 0.6503f, -0.0083f, 1},
                        {kCloseUpLeft, -0.9134f, 0.2924f, 0.442f, 0.5398f, -0.6052f, -0.0083f, 0}};
    for (const auto& a : kAreas)
        if (cHotlink* area = b->AddHotlink({a.id, 0.0f, a.w, a.h, EVT_CURSOR_ZOOM, a.x, a.y})) {
            area->SetClickEvent(GetPrivateEvent(kOpenCloseUp));
            area->SetEventTag(kItemTargetTag);
            b->StartSparkleAt(&m_sparkles[a.sparkle], a.sx, a.sy, a.id);
            // Both areas are built disabled whatever the record says, so the way to the close-up
            // has to be opened later, once she is healed.
            area->SetEnabled(false);
        }
}

void cScene41::BuildCloseUp()
{
    AddSceneGroup(kCloseUp);
    // Numbering from 200 keeps clear of the location's 100 to 170, and tag 0 lies outside layers
    // 10-11, so the camera moves do not shift the close-up.
    m_closeUpBuilder = MakeBuilder(kCloseUp, 200, 0);
    cSceneBuilder* b = m_closeUpBuilder;
    if (!b)
        return;
    // The clip keeps x from 168 to 856, a strip 688 pixels wide and centred on 512, with 344 to
    // each side.
    if (cWindow* back = b->AddImageCentred(L"z_prison_back.jpg", {0.0f, 0.1135f}))
        b->SetClipRect(168, 856, 0, 512, back);
    b->AddSparklingPickUpCentred(
        {kSafeHandle, L"seif_bolt_inv.png", &m_sparkles[2], {-0.04736f, -0.0624f}, GetPrivateEvent(kHandleClick)});
    GetTextures().Load(L"data/Inventory/safe_handle_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    b->PostPopupWindow(700, 530, 2001, 510, 310, EVT_ZOOM_CLOSE);
}
