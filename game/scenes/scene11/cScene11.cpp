/*
 * Runs a garden scene with three close-ups (gate, door and well), where found items are used on
 * hotspots to open the ways on. Init loads sounds and textures and builds every view from tables
 * and by hand. Start then fits the fresh windows to the progress bits and item states. From there
 * Update moves the scenery from the game clock, while clicks and timed events arrive in OnStep and
 * held items in OnItemUsed. Longer sequences are chains of posted steps, so a step's delay has to
 * match the animation it follows.
 */
#include "game/scenes/scene11/cScene11.h"
#include "game/scenekit/sceneUtils.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenes/scene59/cScene59.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kLinear = 2;
constexpr int kHandAnimation = 11084;
// This window shows nothing. Its x position serves as an animated number: kWingStretch moves it
// from 1.0 to 1.12, and UpdateGateWing reads it each frame as a texture coordinate for the gate's
// left wing.
constexpr int kGateWingHolder = 11055;
constexpr int kSmokeWindow = 11082;
// Every hotspot of the garden and its close-ups takes held objects.
constexpr sHotlinkEvents kTakesItems{-1, -1, true};
// The length given to the hand animation at set-up, and also the fallback in UseStickyHand when
// the animation window does not exist, so the picture is still collected in that case.
constexpr float kHandSeconds = 1.3f;

float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

// Posted steps carry only an int parameter, so the bell's angle travels as the raw bits of a
// float. memcpy makes the copy without breaking the aliasing rules; a plain conversion would cut
// off the fraction.
float FloatOfBits(int bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The counterpart of FloatOfBits. The two must be used as a pair: OnStep unpacks the kBellSwing
// parameter with FloatOfBits, so whoever posts that step has to pack the angle here.
int BitsOfFloat(float f)
{
    int bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

cSoundEngine& Sound()
{
    return cSoundEngine::Instance();
}

// Ends a copy that may still be running before starting anew, so a quick repeat is heard from its
// beginning and not on top of the old one.
void StopAndPlay(int soundId)
{
    Sound().StopSfx(soundId);
    Sound().PlaySfx(soundId);
}

// The world width of the given logical pixels.
float WorldWidth(float pixels)
{
    // The difference of two converted points cancels the offset of the world's origin, leaving a
    // pure length. Converting the pixel count alone would give a position.
    return pixelToWorldF(pixels, 0.0f).x - pixelToWorldF(0.0f, 0.0f).x;
}

// SwayComponents applies these rows at the start of UpdateSway. The rotation that 1038 gets there
// also pushes the shadow 1045 sideways, so a change to that row moves the shadow too.
const sSwayRow kSway[10] = {
    {cScene11::kGarden, 1038, -50, 400, 8.0f, 0.0f, 0.2f},   {cScene11::kGarden, 1039, 1300, 400, 5.0f, 0.0f, 0.2f},
    {cScene11::kGarden, 1040, 1200, 450, 5.0f, 0.08f, 0.3f}, {cScene11::kGarden, 1027, 1200, 800, 4.5f, 0.0f, 0.3f},
    {cScene11::kGarden, 1028, 850, 860, 3.8f, 0.1f, 0.35f},  {cScene11::kGarden, 1046, -120, 820, 5.0f, 0.0f, 0.2f},
    {cScene11::kWellView, 11079, 919, 21, 1.3f, 0.0f, 0.4f}, {cScene11::kWellView, 11078, 894, 559, 2.0f, 0.0f, 0.4f},
    {cScene11::kWellView, 11069, 887, 620, 2.0f, 0.1f, 0.08f}, {cScene11::kWellView, 11074, -92, 753, 2.1f, 0.0f, 0.1f},
};

// The pivot px, py is in logical pixels, the period in seconds and the phase in radians, while
// amplitude and offset are in degrees. The bright flag picks which of the two passes in RayStep
// raises the ray.
struct sRay {
    int id;
    bool bright;
    float px, py, period, phase, amplitude, offset;
};

// The row number is the index that RayStep counts through. A px of -1 marks a ray that fades but
// does not turn; its period of 0 is never divided by, because UpdateRays skips the row first.
const sRay kRays[3] = {
    {1035, true, -51, 86, 30, 0.0f, 3.0f, 0.0f},
    {1036, true, 19, 36, 37, 2.7f, 3.8f, 20.0f},
    {1037, true, -1, 0, 0, 0.0f, 0.0f, 0.0f},
};

float GameTime()
{
    return GameClockTimer().GetElapsed();
}

constexpr int kGarden = cScene11::kGarden;
constexpr int kGateView = cScene11::kGateView;
constexpr int kDoorView = cScene11::kDoorView;
constexpr int kWellView = cScene11::kWellView;

// What a solved step shows on later visits; the key's rows come before the open door's.
constexpr sRestore kRestore[] = {
    {cScene11::kBitKeyInLock, kDoorView, 11065, -1, -1, 1.0f},
    {cScene11::kBitKeyInLock, kDoorView, 11066, -1, -1, 1.0f},
    {cScene11::kBitKeyInLock, kDoorView, 11093, -1, 0},
    {cScene11::kBitKeyInLock, kDoorView, 11094, -1, 1},
    {cScene11::kBitDoorOpen, kGarden, 1014, 0},
    {cScene11::kBitDoorOpen, kDoorView, 11064, 1},
    {cScene11::kBitDoorOpen, kDoorView, 11063, 0},
    {cScene11::kBitDoorOpen, kDoorView, 11065, 0},
    {cScene11::kBitDoorOpen, kDoorView, 11066, 0},
    {cScene11::kBitDoorOpen, kDoorView, 11093, -1, 1},
    {cScene11::kBitGateOpen, kGateView, 11057, -1, 0},
    {cScene11::kBitGateOpen, kGarden, 11087, -1, 0},
    {cScene11::kBitGateOpen, kGarden, 11086, -1, 1},
    {cScene11::kBitGateOpen, kGarden, 1048, 1},
    {cScene11::kBitGateOpen, kGarden, 1049, 0},
    {cScene11::kBitGateOpen, kGarden, 1050, 0},
    {cScene11::kBitCrystal, kGarden, 1043, 1},
    {cScene11::kBitCrystal, kGarden, 1044, 1},
    {cScene11::kBitCrystal, kWellView, 11083, -1, 0},
    {cScene11::kBitCrystal, kWellView, 11073, -1, -1, 1.0f},
    {cScene11::kBitCrystal, kWellView, cScene11::kPictureSlide, -1, 1},
    {cScene11::kBitCrystal, kWellView, cScene11::kHouseKey, -1, 1},
    {cScene11::kBitLadder, kGarden, 11091, -1, 0},
    {cScene11::kBitLadder, kGarden, 1024, -1, -1, 1.0f},
};

// Each item is listed with its pictures, its glow where it has one, and its hotspot. The item
// constants double as hotspot ids, so kBell names both the item and the area in the door close-up.
// A new picture of an item needs a row here as well.
constexpr sPickUp kPickUps[] = {
    {cScene11::kBell, kGarden, 1023},
    {cScene11::kBell, kDoorView, 11062},
    {cScene11::kBell, kDoorView, cScene11::kBell},
    {cScene11::kPictureSlide, kWellView, 11080},
    {cScene11::kPictureSlide, kWellView, 11081},
    {cScene11::kPictureSlide, kWellView, cScene11::kPictureSlide},
    {cScene11::kHouseKey, kWellView, 11076},
    {cScene11::kHouseKey, kWellView, 11077},
    {cScene11::kHouseKey, kWellView, cScene11::kHouseKey},
};

// The garden's pictures in drawing order, between the pieces built by hand.
constexpr sPicture kGardenBack[] = {
    {1015, L"lake_bg.png", 697, 192},
    {1013, L"door_ajar.png", 534, 266},
    {1014, L"door_shut.png", 549, 266},
    {1016, L"treetop_back_0.png", -62, -118, kPictureLinear},
    {1017, L"treetop_back_1.png", 696, 189, kPictureLinear},
    {1018, L"treetop_back_2.png", 890, 317, kPictureLinear},
    {1019, L"bg_0.png", -128, 0},
    {1020, L"bg_1.png", 896, 0},
    {1021, L"bg_2.png", -128, 512},
    {1022, L"bg_3.png", 896, 512},
    {1023, L"house_bell.png", 651, 356, kPictureLinear},
    {1024, L"house_ladder.png", 276, 177, kPictureClear},
    {1025, L"hatch_open.png", 303, 167},
    {1026, L"hatch_shut.png", 373, 165},
    {1030, L"gear_1.png", 445, 122, kPictureLinear},
    {1029, L"gear_0.png", 443, 136, kPictureLinear},
    {1031, L"gear_mask.png", 332, 16},
};
// Added after the wings 1034, so the cap covers the hub they turn about.
constexpr sPicture kWindmillCap[] = {
    {1032, L"windmill_cap.png", 457, 127},
    {1033, L"windmill_mask.png", 489, 79},
};
// Ray 1035 belongs to the same set but is built by hand just before these, because it is enlarged
// four times.
constexpr sPicture kRoofRays[] = {
    {1036, L"ray.png", -114, -291, kPictureLinear},
    {1037, L"ray_roof.png", 475, 20, kPictureLinear | kPictureAdditive},
};
constexpr sPicture kTreetops[] = {
    {1038, L"treetop_0.png", -376, -87, kPictureLinear},
    {1040, L"treetop_2.png", 401, -52, kPictureLinear},
};
constexpr sPicture kWell[] = {
    {1042, L"well.png", -154, -37},
    {1041, L"well_shine.png", 114, 512},
};
// A table of its own, because the vine mesh has to be added between this figure and the pictures
// that follow.
constexpr sPicture kFirstFigure[] = {
    {500032, L"zodod_0.png", 93, 249, kPictureHotspot, 0, cScene11::kFigure0, -1, 114, 264, 135, 306},
};
// The crystal and its glow start hidden, and the kBitCrystal rows of kRestore show them. The open
// gate lies under the shut one, so the shut picture covers it until it is hidden. The key 1050
// appears when the garden key is put in the lock.
constexpr sPicture kWellCrystalAndGate[] = {
    {1043, L"well_crystal.png", -23, 366, kPictureHidden},
    {1044, L"well_crystal_glow.png", -23, 343, kPictureHidden},
    {1048, L"garden_gate_open.png", 155, 286},
    {1049, L"garden_gate_shut.png", 158, 283},
    {1050, L"garden_gate_key.png", 205, 401, kPictureHidden},
    {500033, L"zodod_1.png", 676, 272, kPictureHotspot, 0, cScene11::kFigure1, -1, 692, 284, 722, 319},
    {500034, L"zodod_2.png", 476, 504, kPictureHotspot, 0, cScene11::kFigure2, -1, 490, 515, 523, 552},
};
constexpr sPicture kGardenFront[] = {
    {1046, L"well_sunflower.png", -172, 351, kPictureLinear},
    {1028, L"bush_violets.png", 744, 579, kPictureLinear},
    {1027, L"bush_roses.png", 766, 371, kPictureLinear},
    {1039, L"treetop_1.png", 722, -108, kPictureLinear},
};

constexpr sPicture kGateBack[] = {
    {11052, L"zg_bg.png", 0, -178},
    {11053, L"zg_gate_L.png", 105, -179, kPictureLinear},
    {11054, L"zg_gate_R.png", 393, -178},
};
// The same key picture is used twice: 11057 is the visible key and also a hotspot, disabled until
// kGateKeyReady, and 11058 is an additive copy laid over it for the flash. Both start transparent.
constexpr sPicture kGateKeyPictures[] = {
    {11056, L"zg_plate.png", 262, 86, kPictureLinear},
    {11057, L"zg_key.png", 262, 86,
     kPictureLinear | kPicturePixelHit | kPictureHotspot | kPictureDisabled | kPictureClear, 0,
     cScene11::kGateKeyTurn, EVT_CURSOR_HAND},
    {11058, L"zg_key.png", 262, 86, kPictureLinear | kPictureAdditive | kPictureClear},
    {11059, L"zg_mask_L.png", 274, 90},
    {11060, L"zg_mask_R.png", 504, 84},
};
// The shadow is listed before the key so that the key is drawn over it.
constexpr sPicture kDoorBell[] = {
    {11062, L"zd_door_bell.png", 560, 124, kPictureLinear},
    {11066, L"zd_door_key_shadow.png", 514, 473, kPictureLinear | kPictureClear},
    {11065, L"zd_door_key.png", 515, 445, kPictureLinear | kPictureClear},
};
// Drawn before the smoke and therefore beneath it. The glows 11081 and 11077 pulse in
// UpdateWellView.
constexpr sPicture kWellFinds[] = {
    {11080, L"zw_picture.png", 405, 492},
    {11081, L"zw_picture_glow.png", 438, 510},
    {11076, L"zw_key.png", 655, 409},
    {11077, L"zw_key_glow.png", 614, 369},
};
// Drawn after the smoke and therefore in front of it. The crystal 11073 starts transparent and is
// faded in by UseCrystal.
constexpr sPicture kWellFront[] = {
    {11075, L"zw_fore.png", -1, 237},
    {11070, L"zw_chain_L.png", 247, 18, kPictureLinear},
    {11072, L"zw_chalice.png", 354, 158, kPictureLinear},
    {11071, L"zw_chain_R.png", 391, 40, kPictureLinear},
    {11073, L"zw_crystal.png", 251, -223, kPictureLinear | kPictureClear},
    {11074, L"zw_flowers.png", 146, 229, kPictureLinear},
    {11069, L"zw_branch.png", 580, 85, kPictureLinear},
    {11078, L"zw_leaf_0.png", 577, 421, kPictureLinear},
    {11079, L"zw_leaf_1.png", 583, 21, kPictureLinear},
    {11067, L"zw_beam.png", 762, -92},
};

// The hint's point: a logical pixel, shown without using up the hint when kept.
sHintReply KeptAt(int x, int y)
{
    const Vec2 p = pixelToWorld(x, y);
    return sHintReply::Keep(p.x, p.y);
}

} // namespace

cScene11::cScene11() : cHandBuiltScene(11, L"data/Scene11/")
{
    for (Bug& bug : m_bugs)
        OwnCallbacks(&bug);
    OwnVideo(&m_smoke);
    OwnVideo(&m_speaker);
    // The pointers name objects made for one visit, so they must not outlast it. CreateFireflies,
    // for one, builds a new swarm only while m_fireflies is null, and a leftover pointer would
    // make it use a dead object.
    ResetOnRelease(m_gateOpening);
    ResetOnRelease(m_dust);
    ResetOnRelease(m_vine);
    ResetOnRelease(m_fireflies);
    SetFootstepSurface(7);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetUpHints();
}

// Builds the hint rows from small conditions that are evaluated when a hint is wanted, not here,
// so they follow the current bits and items. In each close-up the specific rows come before one
// without a condition that answers with no hint; a new row for a close-up belongs above that one.
// The garden has no such closing row.
void cScene11::SetUpHints()
{
    auto found = [this](int id) { return IsItemFound(id); };
    auto used = [this](int id) { return IsItemUsed(id); };
    auto bit = [this](int b) { return GetBit(b); };
    auto keyWaits = [=] { return found(kHouseKey) && !bit(kBitDoorOpen); };
    auto gateKeyWaits = [=] { return found(kGardenKey) && !bit(kBitGateOpen); };
    auto crystalWaits = [=] { return found(kGlowingCrystal) && !used(kGlowingCrystal); };
    using R = sHintReply;
    SetHints({
        {kDoorView, [=] { return !found(kBell); }, R::Pixel(632, 257)},
        {kDoorView, keyWaits, R::Pixel(548, 475)},
        {kDoorView, nullptr, R::None()},
        {kWellView, crystalWaits, R::Pixel(483, 298)},
        {kWellView, [=] { return found(kGlowingCrystal) && !found(kHouseKey); }, R::Pixel(686, 438)},
        {kWellView, [=] { return found(kGlowingCrystal) && !found(kPictureSlide) && found(kStickyHandItem); },
         R::Pixel(471, 523)},
        {kWellView, nullptr, R::None()},
        {kGateView, gateKeyWaits, R::Pixel(519, 339)},
        {kGateView, nullptr, R::None()},
        {kGarden, keyWaits, R::Pixel(611, 402)},
        {kGarden, [=] { return !found(kBell); }, R::Pixel(664, 370)},
        {kGarden, gateKeyWaits, R::Pixel(220, 417)},
        {kGarden, [=] { return found(kLadder) && !bit(kBitLadder); }, R::Pixel(421, 236)},
        {kGarden,
         [=] { return (bit(kBitLadder) && !cScene59::WasVisited()) || (found(kOwlLock) && !used(kOwlLock)); },
         KeptAt(418, 237)},
        {kGarden, crystalWaits, R::Pixel(72, 514)},
        {kGarden,
         [=] {
             // Once the crystal is in place the well is still worth a hint while the key is
             // missing, or while the picture is missing and the sticky hand to fetch it has been
             // found. Without the hand the picture alone gives no hint.
             return used(kGlowingCrystal) &&
                    (!found(kHouseKey) || (!found(kPictureSlide) && found(kStickyHandItem)));
         },
         KeptAt(72, 514)},
    });
}

cScene11::~cScene11() = default;

// Scales one swing to the next by kBellDamping. A result no larger than kBellRest becomes exactly
// 0, which SwingBell takes as the end of the chain; otherwise ever smaller swings would go on
// being posted. The size is compared without its sign, so swings to both sides end alike.
float cScene11::NextBellAngle(float angle)
{
    const float next = kBellDamping * angle;
    return std::fabs(next) > kBellRest ? next : 0.0f;
}

// --- Building helpers ---

void cScene11::Fade(int k, int id, float to, float seconds, int doneStep, int easing)
{
    // A negative doneStep is passed on as -1, meaning no event, instead of being turned into a
    // step event of its own.
    FadeComponent(Component(k, id), -1.0f, to, seconds, doneStep < 0 ? -1 : Step(doneStep), easing);
}

// Turns an existing hotspot into a way out by replacing its cursor and its click event. The
// enabled state stays as it was, so callers decide themselves when the exit may be clicked. A
// missing component is ignored.
void cScene11::ExitThrough(int k, int id, int hoverEvent, int travelEvent)
{
    if (iGUIComponent* c = Component(k, id)) {
        c->SetHoverEvent(hoverEvent);
        c->SetClickEvent(travelEvent);
    }
}

// --- Init ---

void cScene11::Init()
{
    // Start and the hatch hint read the visit mark of cScene59 together with the ladder bit. While
    // the ladder is not up, a mark that is still set is dropped, so the hatch counts as unvisited
    // once the ladder stands.
    if (!GetBit(kBitLadder))
        cScene59::ForgetVisit();

    // The file name is the sound id: 171 is loaded from 171.ogg, and so on up to 178.
    for (int id = 171; id <= 178; ++id)
        LoadSoundPath((L"data/scene11/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSoundPath(L"data/scene11/185.ogg", 185);
    // Each visit begins with the fog comment again; after that kCrystalPlace alternates between
    // its two texts.
    m_crystalText = 0;
    m_gateOpening = false;
    LoadSceneTexts();

    // Loaded before anything is built, because BuildGarden, BuildBugs and BuildWellView look up
    // the sky, the bug and the hand animation with FindTexture instead of loading them.
    for (const wchar_t* path : {L"data/Inventory/bell_3_big.png", L"data/Inventory/picture_slide_3_big.png",
                                L"data/Inventory/key_parents_house_big.png", L"data/Inventory/glowing_crystal_big.png",
                                L"data/Common/dust_particle.png", L"data/Scene11/bug.png", L"data/Scene8/sky.jpg"})
        GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    LoadSceneTexture(L"zw_anim_sticky_hand.png", L"zw_anim_sticky_hand.xml");
    for (const wchar_t* file : {L"zodod_3.png", L"zodod_3_eyelids.png"})
        LoadSceneTexture(file);

    AddSceneGroup(kGarden);
    // The dust has to exist before BuildGarden, which spawns its three layers between the pictures
    // through this pointer.
    m_dust = &MakeDust(kGarden, 1, 0, {});
    BuildGarden();
    BuildDialogueVideo();
}

// The swarm over the hatch calls its fireflies back for as long as it lives: it lives for the
// visit.
void cScene11::CreateFireflies()
{
    // Start can ask for the swarm twice in one visit, once for an unvisited hatch and once for the
    // second round. The object is built and placed the first time only, while Create runs on every
    // call.
    if (!m_fireflies) {
        m_fireflies = &MakeForVisit<cVFXFireflySwarm>();
        m_fireflies->SetGroup(GetGroupId(kGarden)).SetFirstId(1051).SetSpread(90).SetCount(50);
        const Vec2 hatch = pixelToWorld(417, 239);
        m_fireflies->SetPosition(hatch.x, hatch.y);
    }
    m_fireflies->Create();
}

// The order of the calls is the drawing order, from the sky to the front flowers. The dust layers
// 2, 1 and 0 are spawned between the pictures so that specks float at different depths, and the
// bugs come before the front plants, which cover them. Moving a call changes what hides what. The
// hotspots and close-ups follow at the end.
void cScene11::BuildGarden()
{
    cGUIManager* gui = cGUIManager::Instance();
    const int main = GetGroupId(kGarden);
    if (cWindow* sky = gui ? gui->AddWindow(main) : nullptr) {
        sky->Init(0, 0, FindTexture(L"data/Scene8/sky.jpg"), pixelToWorld(-128, 0), pixelSizeToWorld(1280, 512));
        sky->SetFilter(kLinear);
        // The sky is the rearmost picture and has nothing behind it to mix with, so blending is
        // switched off.
        sky->SetBlendMode(false, false, false, false);
        if (cGUITransform* t = sky->GetTransform())
            t->ScrollTexture({-370.0f, 0.0f}, 100000.0f, -1, 0, 0.0f);
    }
    AddPictures(kGarden, kGardenBack);
    if (cWindow* wings = AddPicture(kGarden, 1034, L"windmill_wings.png", 336, 103)) {
        // The centre is read before the wings shrink to 80 percent and set again afterwards, so
        // they keep their place on the mill whatever point the resizing holds fixed.
        const Vec2 centre = wings->GetCentre();
        wings->SetSize(*wings->GetSize() * 0.8f);
        wings->SetCentre(centre);
        wings->SetFilter(kLinear);
    }
    AddPictures(kGarden, kWindmillCap);
    if (cWindow* ray = AddPicture(kGarden, 1035, L"ray.png", -184, -241)) {
        ray->SetSize(*ray->GetSize() * 4.0f);
        ray->SetFilter(kLinear);
    }
    AddPictures(kGarden, kRoofRays);
    m_dust->SpawnLayer(2);
    AddPictures(kGarden, kTreetops);
    m_dust->SpawnLayer(1);
    AddPictures(kGarden, kWell);
    if (cWindow* shadow = AddPicture(kGarden, 1045, L"well_shadow.png", -115, 570)) {
        shadow->SetSize(*shadow->GetSize() * 4.0f);
        shadow->SetFilter(kLinear);
    }
    AddPictures(kGarden, kFirstFigure);
    if (cMesh* vine = gui ? gui->AddMesh(main) : nullptr) {
        cTexture* texture = LoadSceneTexture(L"well_vine.png");
        vine->Init(0, 1047, texture, pixelToWorld(-201, -43), texture->GetWorldSize(), 16);
        vine->SetFilter(kLinear);
        // Capture has to follow Init, since it keeps the rest shape of the finished mesh.
        // UpdateVine works out every frame from that copy and not from the vertices it moved last
        // time.
        m_vine = &MakeForVisit<cMeshGrid16>();
        m_vine->Capture(vine);
    }
    AddPictures(kGarden, kWellCrystalAndGate);
    BuildBugs();
    AddPictures(kGarden, kGardenFront);
    m_dust->SpawnLayer(0);

    BuildGardenAreas();
}

// Sets up the three bugs with the window ids 1002 to 1004 in a roaming area wider than the
// picture's 1024 pixels, from -128 to 1148. They do not fly yet; Start sends them off with Move.
void cScene11::BuildBugs()
{
    static const Vec2 corners[4] = {pixelToWorld(-128, 0), pixelToWorld(-128, 600), pixelToWorld(1148, 600),
                                    pixelToWorld(1148, 0)};
    cTexture* texture = FindTexture(L"data/Scene11/bug.png");
    for (int i = 0; i < 3; ++i) {
        Bug& bug = m_bugs[i];
        // The bugs are members of the scene and are set up again on every visit, so Reset comes
        // first to clear what the last visit left.
        bug.Reset().SetGroup(GetGroupId(kGarden)).SetId(1002 + i).SetUserValue(i).CreateWindow(texture);
        bug.SetPolygon(corners[0], corners[1], corners[2], corners[3]);
        bug.PlaceRandomly()
            .SetTurnAngle(10)
            .SetTurnStep(30)
            .SetStepLength(100)
            .SetMoveDuration(6)
            .SetFixedOrientation(false)
            .SetPathPointCount(9)
            .SetDebugMarkers(false, 100000);
    }
}

// Lays out the hotspots of the garden and builds the close-ups along the way. The number after
// each point list counts points, not values: the gate's 12 numbers make 6 points, and it has to be
// changed together with the list.
void cScene11::BuildGardenAreas()
{
    static const float gate[] = {168, 493, 166, 261, 216, 238, 296, 249, 289, 516, 194, 524};
    if (cHotlink* h = AddHotlinkRegion(kGarden, 11087, gate, 6, kTakesItems)) {
        h->SetHoverEvent(EVT_CURSOR_ZOOM);
        h->SetClickEvent(Step(kOpenGate));
        SparkleOnComponent(kGarden, 11087, 220, 417);
    }
    BuildGateView();
    BuildDoorView();
    static const float well[] = {-128, 646, 4,   657, 31,  606, 71,  596, 110, 600, 147, 619,
                                 169,  622, 168, 528, 129, 459, 165, 377, 165, 354, 136, 323,
                                 100,  316, 99,  249, 61,  195, 9,   194, -126, 318};
    if (cHotlink* h = AddHotlinkRegion(kGarden, 11090, well, 17, kTakesItems)) {
        h->SetHoverEvent(EVT_CURSOR_ZOOM);
        h->SetClickEvent(Step(kOpenWell));
        SparkleOnComponent(kGarden, 11090, 36, 562);
    }
    BuildWellView();
    if (cHotlink* h = AddHotlinkPixelRect(kGarden, 11091, 268, 167, 525, 310, kTakesItems)) {
        h->SetHoverEvent(EVT_CURSOR_GEARS);
        h->SetClickEvent(Step(kHatch));
        SparkleOnComponent(kGarden, 11091, 421, 236);
    }
    // A plain click here has no effect, as OnStep has no case for kBelowHatch. The area lets the
    // ladder be used on the wall under the hatch as well as on the hatch itself.
    if (cHotlink* h = AddHotlinkPixelRect(kGarden, 11092, 267, 310, 545, 686, kTakesItems))
        h->SetClickEvent(Step(kBelowHatch));
    if (cHotlink* h = AddHotlinkWorldRect(kGarden, 11088, 0.0398f, 0.1526f, 0.2173f, -0.1556f, kTakesItems)) {
        h->SetHoverEvent(EVT_CURSOR_ZOOM);
        h->SetClickEvent(Step(kOpenDoor));
        PostSparkleAtComponent(h, 0.1511f, -0.0444f, 0);
    }
    // A second way into the door close-up, over the bell. It goes once the bell is taken, while
    // 11088 stays and later becomes the doorway.
    if (cHotlink* h = AddHotlinkWorldRect(kGarden, 11089, 0.2173f, 0.0819f, 0.3045f, -0.1075f, kTakesItems)) {
        h->SetHoverEvent(EVT_CURSOR_ZOOM);
        h->SetClickEvent(Step(kOpenDoor));
    }
    static const float east[] = {744, 288, 804, 233, 972, 247, 995, 375, 1003, 415, 1027, 423,
                                 1034, 553, 984, 590, 766, 575, 728, 536, 729, 351};
    if (cHotlink* h = AddHotlinkRegion(kGarden, 11085, east, 11, kTakesItems)) {
        h->SetEventTag(0);
        h->SetHoverEvent(EVT_CURSOR_NORTHEAST);
        h->SetClickEvent(GotoSceneEvent(13));
    }
    static const float gateExit[] = {170, 578, 162, 260, 229, 223, 318, 263, 328, 470, 262, 576};
    // Covers nearly the same area as the gate hotspot 11087 and starts disabled. The kBitGateOpen
    // rows swap the two, so only one of them answers clicks.
    if (cHotlink* h = AddHotlinkRegion(kGarden, 11086, gateExit, 6, kTakesItems)) {
        h->SetEventTag(0);
        h->SetHoverEvent(EVT_CURSOR_NORTH);
        h->SetClickEvent(GotoSceneEvent(14));
        h->SetEnabled(false);
    }
}

void cScene11::BuildGateView()
{
    AddSceneGroup(kGateView);
    AddPictures(kGateView, kGateBack);
    cGUIManager* gui = cGUIManager::Instance();
    if (cWindow* holder = gui ? gui->AddWindow(GetGroupId(kGateView)) : nullptr)
        holder->Init(0, kGateWingHolder, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
    AddPictures(kGateView, kGateKeyPictures);
    // Covers the lock and waits for the key. UseGateKey disables it, so that clicks then reach the
    // key's own hotspot 11057.
    if (cHotlink* h = AddHotlinkPixelRect(kGateView, 11061, 220, 54, 803, 615, kTakesItems)) {
        h->SetHoverEvent(EVT_CURSOR_GEARS);
        h->SetClickEvent(Step(kGateLock));
        SparkleOnComponent(kGateView, 11061, 516, 343);
    }
    PostPopupFrame(kGateView, 644, 620, 512, 334);
}

void cScene11::BuildDoorView()
{
    AddSceneGroup(kDoorView);
    // The open door is added first and hidden, so it lies under the shut one. In kDoorOpened it is
    // shown at once and the shut picture fades away over it. Both use the same source rectangle,
    // which keeps them aligned during the fade.
    if (cWindow* open = AddPicture(kDoorView, 11064, L"zd_door_bg_opened.jpg", 255, 77)) {
        setWindowSourceRect(open, 13, 0, 499, 512);
        open->SetVisible(false);
    }
    if (cWindow* shut = AddPicture(kDoorView, 11063, L"zd_door_bg.jpg", 255, 77))
        setWindowSourceRect(shut, 13, 0, 499, 512);
    AddPictures(kDoorView, kDoorBell);
    if (cHotlink* h = AddHotlinkWorldRect(kDoorView, kBell, 0.0895f, 0.3811f, 0.2684f, 0.106f, kTakesItems)) {
        h->SetHoverEvent(EVT_CURSOR_HAND);
        h->SetEnterEvent(Step(kBellEnter));
        h->SetClickEvent(Step(kBellTake));
        SparkleOnComponent(kDoorView, kBell, 632, 257);
    }
    if (cHotlink* h = AddHotlinkWorldRect(kDoorView, 11093, -0.3661f, 0.2052f, 0.1135f, -0.3f, kTakesItems)) {
        h->SetHoverEvent(EVT_CURSOR_GEARS);
        h->SetClickEvent(Step(kDoorLock));
        SparkleOnComponent(kDoorView, 11093, 545, 477);
    }
    // The handle lies within the area of the lock 11093 and starts disabled. The kBitKeyInLock
    // rows switch the lock off and the handle on.
    if (cHotlink* h = AddHotlinkWorldRect(kDoorView, 11094, -0.097f, -0.0353f, 0.118f, -0.2834f, kTakesItems)) {
        h->SetEventTag(0);
        h->SetHoverEvent(EVT_CURSOR_HAND);
        h->SetClickEvent(Step(kDoorHandle));
        h->SetEnabled(false);
    }
    PostPopupFrame(kDoorView, 516, 532, 512, 330);
}

void cScene11::BuildWellView()
{
    AddSceneGroup(kWellView);
    if (cWindow* bg = AddPicture(kWellView, 11068, L"zw_bg.jpg", 230, 34)) {
        bg->SetSize(pixelSizeToWorld(564, 564));
        bg->SetFilter(kLinear);
    }
    AddPictures(kWellView, kWellFinds);
    // The smoke is created between the finds and the front pictures, so it veils the key and the
    // picture but not the chalice. Create is told whether the crystal is still missing, and the
    // window is tested before it is placed.
    m_smoke.SetDefaults();
    m_smoke.SetGroup(GetGroupId(kWellView)).SetLayer(0).SetId(kSmokeWindow).SetFile(L"data/Scene11/zw_smoke.ogv");
    m_smoke.SetTextureName(L"zw_smoke").SetAlphaChannel(true);
    m_smoke.SetLooping(true);
    m_smoke.Create(!GetBit(kBitCrystal));
    if (iGUIComponent* w = m_smoke.GetWindow())
        w->SetPosition(pixelToWorld(285, 235));
    AddPictures(kWellView, kWellFront);
    cGUIManager* gui = cGUIManager::Instance();
    if (cAnimatedWindowUV2* hand = gui ? gui->AddAnimatedWindowUV2(GetGroupId(kWellView)) : nullptr) {
        hand->Init(0, kHandAnimation, FindTexture(L"data/Scene11/zw_anim_sticky_hand.png"), pixelToWorld(232, 35),
                   kHandSeconds, 0);
        // The grab runs once and stays hidden and stopped until UseStickyHand shows and plays it.
        hand->SetLoop(false);
        hand->Stop();
        hand->SetVisible(false);
    }
    if (cHotlink* h = AddHotlinkPixelRect(kWellView, kPictureSlide, 381, 438, 579, 628, kTakesItems)) {
        h->SetClickEvent(Step(kStickyHand));
        h->SetHoverEvent(EVT_CURSOR_GEARS);
        h->SetEnabled(false);
    }
    if (cHotlink* h = AddHotlinkWorldRect(kWellView, kHouseKey, 0.1752f, -0.0128f, 0.2939f, -0.1466f, kTakesItems)) {
        h->SetEventTag(0);
        h->SetClickEvent(Step(kWellKeyTake));
        h->SetHoverEvent(EVT_CURSOR_HAND);
        h->SetEnabled(false);
    }
    static const float place[] = {500, 62,  337, 86,  271, 181, 254, 356, 293, 506, 426, 581,
                                  574, 581, 710, 509, 766, 302, 726, 145, 580, 82};
    // This area covers most of the well and overlaps the two finds. The kBitCrystal rows disable
    // it and enable the hotspots of the picture and the key, so neither find can be taken before
    // the crystal is in place.
    if (cHotlink* h = AddHotlinkRegion(kWellView, 11083, place, 11, kTakesItems)) {
        h->SetClickEvent(Step(kCrystalPlace));
        h->SetHoverEvent(EVT_CURSOR_GEARS);
        SparkleOnComponent(kWellView, 11083, 488, 286);
    }
    PostPopupFrame(kWellView, 584, 626, 512, 340);
}

// Sound, video window and dialogue binding share the id kDialogue, which is how kOpeningDialogue
// starts them together. The window is parked at pixel 2000, well to the right of the garden, so it
// is not seen there. Without a window nothing is bound.
void cScene11::BuildDialogueVideo()
{
    LoadSoundPath(L"data/Scene11/av_080.ogg", kDialogue);
    m_speaker.SetDefaults();
    m_speaker.SetGroup(GetGroupId(kGarden)).SetId(kDialogue).SetFile(L"data/Scene11/av_080.ogv");
    m_speaker.SetTextureName(L"av_080").SetAlphaChannel(true);
    m_speaker.Create(!GetBit(kBitGreeted));
    if (iGUIComponent* w = m_speaker.GetWindow()) {
        w->SetPosition(pixelToWorld(2000, 0));
        cNPCDialogs::Instance().Bind(kDialogue, GetGroupId(kGarden), m_speaker.GetPlayer(), w);
    }
}

// --- Start ---

void cScene11::Start()
{
    StartLocation(105007, GotoSceneEvent(10));
    // The step sets kBitGreeted as it begins, so the dialogue is posted only until it has started
    // once.
    if (!GetBit(kBitGreeted))
        PostStep(kOpeningDialogue, 0.5f);
    // Starts the endless chain of ray fades; RayStep posts every later step itself.
    PostStep(kRaysDim, randomFloat(0.0f, 1.0f), 0);
    for (Bug& bug : m_bugs)
        bug.Move();

    if (GetBit(kBitKeyInLock))
        SparkleOnComponent(kDoorView, 11094, 548, 475);
    if (GetBit(kBitDoorOpen)) {
        ExitThrough(kGarden, 11088, EVT_CURSOR_NORTH, GotoSceneEvent(12));
        // The doorway stays closed for the first frame, as in TurnDoorHandle, so a click still
        // under way on arrival does not lead straight on to scene 12.
        Enable(kGarden, 11088, false);
        PostStepNextFrame(kEnableLater, -1, Component(kGarden, 11088));
        ExitThrough(kDoorView, 11093, EVT_CURSOR_NORTH, GotoSceneEvent(12));
    }
    // The bell's hotspot in the garden opens the door close-up: once the bell is taken it goes.
    if (IsTaken(kBell))
        Enable(kGarden, 11089, false);
    // A key that sits in the lock unturned has no progress bit, so no restore row covers it. The
    // item's used state tells it instead: the lock hotspot goes, the key is shown, and
    // kGateKeyReady makes it clickable.
    if (IsItemUsed(kGardenKey)) {
        Enable(kGateView, 11061, false);
        SetComponentAlpha(kGateView, 11057, 1.0f);
        Show(kGarden, 1050, true);
        PostStep(kGateKeyReady);
        // The key of an open gate is turned already.
        if (GetBit(kBitGateOpen))
            ShowSolved(kBitGateOpen);
    }
    if (GetBit(kBitGateOpen))
        SparkleOnComponent(kGarden, 11086, 220, 417);
    if (GetBit(kBitCrystal)) {
        SparkleOnComponent(kWellView, kPictureSlide, 471, 523);
        SparkleOnComponent(kWellView, kHouseKey, 686, 438);
    }
    const bool pictureFound = IsTaken(kPictureSlide);
    // With both finds taken the well has nothing left to offer, so its way in from the garden is
    // closed.
    if (pictureFound && IsTaken(kHouseKey))
        Enable(kGarden, 11090, false);
    // The sticky hand is used up at once, but the picture is collected only about a second and a
    // half later. If the visit ended in between, the hand is gone and the picture not yet owned,
    // so the collection is finished here after 0.7 s.
    if (IsItemUsed(kStickyHandItem) && !pictureFound) {
        Enable(kWellView, kPictureSlide, false);
        Show(kWellView, 11080, false);
        PostStep(kPictureCollect, 0.7f, -1, Component(kWellView, kPictureSlide));
    }
    if (GetBit(kBitLadder)) {
        if (iGUIComponent* hatch = Component(kGarden, 11091)) {
            hatch->SetHoverEvent(EVT_CURSOR_ZOOM);
            hatch->SetEnterEvent(EVT_UI_SOUND_HOVER);
        }
        // The restore rows for kBitLadder disable the hatch, so it has to be enabled again while
        // there is a reason to climb: here, because nobody has been up yet.
        if (!cScene59::WasVisited()) {
            CreateFireflies();
            Enable(kGarden, 11091, true);
        }
        // Once the net is won the second round, the owl lock and the key half wait up there (the
        // second round only begins on a later visit), until the key half is found.
        if (IsItemFound(kAnimalNet)) {
            if (IsItemFound(kGateKeyHalf1))
                Enable(kGarden, 11091, false);
            else {
                CreateFireflies();
                Enable(kGarden, 11091, true);
            }
        }
    }
    m_smoke.Play();
    PostSceneStateChanged();
}

// --- Release ---

// --- Update ---

void cScene11::Update()
{
    const float t = GameTime();
    for (Bug& bug : m_bugs)
        bug.FaceDirection();
    UpdateSway(t);
    UpdateVine(t);
    UpdateWindmill(t);
    UpdateRays(t);
    // The sine is mapped to 0..1 and then to 0.3..1.0, so the glow flickers every 0.4 s without
    // going out.
    if (iGUIComponent* glow = Component(kGarden, 1044))
        glow->SetAlpha((std::sin(2.0f * kPi * t / 0.4f) * 0.5f + 0.5f) * 0.7f + 0.3f);
    UpdateGateWing();
    UpdateWellView(t);
    m_smoke.Update();
}

void cScene11::UpdateSway(float t)
{
    // The sway has to run before the shadow is placed, because the shadow follows the rotation
    // that the treetop gets in this same frame.
    SwayComponents(kSway, t, [this](int view, int id) { return Component(view, id); },
                   {.angle = eSwayAngle::kPiOver180TimesSine});
    iGUIComponent* shadow = Component(kGarden, 1045);
    iGUIComponent* treetop = Component(kGarden, 1038);
    if (!shadow || !treetop)
        return;
    sCaptured& captured = m_captured;
    // The resting centre is taken once, before the first shift. Reading it every frame would add
    // each shift to the last one and the shadow would wander off.
    if (!captured.shadowTaken) {
        captured.shadowCentre = shadow->GetCentre();
        captured.shadowTaken = true;
    }
    const Vec2 rest = captured.shadowCentre;
    // The shadow moves against the treetop's rotation by 2500 logical pixels per radian: a turn of
    // 0.004 shifts it 10 pixels. Only x changes.
    shadow->SetCentre({rest.x - WorldWidth(2500.0f) * treetop->GetRotation(), rest.y});
}

// Bends the lower part of the vine in depth only; x and y stay at the captured rest shape. The
// factor is 0 in row 5 and grows to (8/9)^1.5, about 0.84, in row 13, so the bend starts without a
// kink. With a + 1 between 0 and 2, row 13 reaches a depth of at most about 0.0067. Rows 0 to 4,
// 14 and 15 are left alone.
void cScene11::UpdateVine(float t)
{
    cMesh* mesh = m_vine ? m_vine->GetMesh() : nullptr;
    if (!mesh)
        return;
    const float a = std::sin(2.25f * t);
    for (int row = 5; row <= 13; ++row) {
        const float z = std::pow((row - 5) / 9.0f, 1.5f) * (a + 1.0f) * 0.004f;
        for (int column = 0; column < 16; ++column) {
            const plat::Vec3& rest = m_vine->GetVertex(row, column);
            mesh->SetVertex(row, column, rest.x, rest.y, z);
        }
    }
}

// The angles come straight from the time and not from adding up steps, so the speed does not
// depend on the frame rate. At 1.9 radians per second the wings need about 3.3 s for a turn; the
// negative factors turn the gears the other way.
void cScene11::UpdateWindmill(float t)
{
    if (iGUIComponent* wings = Component(kGarden, 1034))
        wings->SetRotationAboutPivot(1.9f * t, pixelToWorldF(465.0f, 135.0f));
    if (iGUIComponent* gear = Component(kGarden, 1030))
        gear->SetRotationAboutPivot(-2.6f * t, pixelToWorldF(461.5f, 138.5f));
    if (iGUIComponent* gear = Component(kGarden, 1029))
        gear->SetRotationAboutPivot(-2.2f * t, pixelToWorldF(476.0f, 168.5f));
}

void cScene11::UpdateRays(float t)
{
    for (const sRay& r : kRays) {
        // This test has to come before the angle is worked out, since the rows it skips have a
        // period of 0.
        if (r.px == -1)
            continue;
        if (iGUIComponent* ray = Component(kGarden, r.id)) {
            // The ray swings about its offset: for 1036, 3.8 degrees to either side of 20, so
            // between 16.2 and 23.8 degrees every 37 s.
            const float angle = Radians(r.offset) + Radians(r.amplitude) * std::sin(2.0f * kPi * t / r.period + r.phase);
            ray->SetRotationAboutPivot(angle, pixelToWorldF(r.px, r.py));
        }
    }
}

// Works only between kWingStretch and kWingDone. Raising u above 1 on two corners, while the other
// two keep theirs, squeezes the picture within an unchanged window: at 1.12 it takes up about 89
// percent of the width, which looks like the wing swinging open.
void cScene11::UpdateGateWing()
{
    if (!m_gateOpening)
        return;
    iGUIComponent* holder = Component(kGateView, kGateWingHolder);
    iGUIComponent* wing = Component(kGateView, 11053);
    if (!holder || !wing)
        return;
    const float u = holder->GetPosition()->x;
    wing->SetCornerUV(3, {u, 0.0f});
    wing->SetCornerUV(2, {u, 1.0f});
}

void cScene11::UpdateWellView(float t)
{
    // Chains, chalice and crystal share this one value, which runs between -0.5 and 0.5 every 2 s,
    // so they move as one hanging piece.
    const float s = 0.5f * std::sin(kPi * t);
    if (iGUIComponent* glow = Component(kWellView, 11081))
        glow->SetAlpha((std::sin(2.0f * kPi * t / 1.4f) * 0.5f + 0.5f) * 0.3f + 0.7f);
    if (iGUIComponent* glow = Component(kWellView, 11077))
        glow->SetAlpha((std::sin(2.0f * kPi * t / 1.3f) * 0.5f + 0.5f) * 0.3f + 0.7f);
    if (iGUIComponent* chain = Component(kWellView, 11070))
        chain->SetRotationAboutPivot(0.0032f * s, pixelToWorldF(295.0f, 17.0f));
    static const int swinging[3] = {11072, 11073, 11071};
    sCaptured& captured = m_captured;
    // Rest positions are stored once, before any offset is added, or the pieces would drift. The
    // store counts as done only when the first piece exists, so it is tried again in the next
    // frame if the view is not there yet.
    if (!captured.wellTaken) {
        for (int i = 0; i < 3; ++i)
            if (iGUIComponent* c = Component(kWellView, swinging[i]))
                captured.well[i] = *c->GetPosition();
        captured.wellTaken = Component(kWellView, swinging[0]) != nullptr;
    }
    for (int i = 0; i < 3; ++i)
        if (iGUIComponent* c = Component(kWellView, swinging[i]))
            c->SetPosition(captured.well[i] + Vec2{0.001f * s, 0.001f * s});
}

// --- Events ---

void cScene11::OnBack()
{
    // The delay lets the view finish closing before kBackCheck decides whether the well can still
    // be entered.
    PostStep(kBackCheck, 0.5f);
}

void cScene11::OnSharedEvent(int eventId, void*, int)
{
    // The well's loop is turned down to 0.05 and not stopped when a close-up closes. OpenView
    // finds it still playing and only turns it up again, so it does not start over.
    if (eventId == EVT_ZOOM_CLOSE && Sound().IsSfxPlaying(173))
        Sound().SetSfxSoundVolume(173, 0.05f);
}

// A target is the same step number that the hotspot posts when clicked, so each lock has a case
// here for items and one in OnStep for the empty hand. Returning false means that the item does
// not fit.
bool cScene11::OnItemUsed(int target, int item)
{
    switch (target) {
    case kDoorLock:
        if (item != kHouseKey)
            return false;
        UseDoorLock();
        return true;
    case kGateLock:
        if (item != kGardenKey)
            return false;
        UseGateKey();
        return true;
    case kCrystalPlace:
        if (item != kGlowingCrystal)
            return false;
        UseCrystal();
        return true;
    case kStickyHand:
        if (item != kStickyHandItem)
            return false;
        UseStickyHand(kItemTargetTag);
        return true;
    case kHatch:
    case kBelowHatch:
        if (item != kLadder)
            return false;
        // With the ladder already up, an attempt to use it again is treated as a climb.
        if (GetBit(kBitLadder))
            ClimbHatch();
        else
            UseLadder();
        return true;
    default:
        return false;
    }
}

void cScene11::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kRaysBrighten:
    case kRaysDim:
        RayStep(k == kRaysBrighten, param);
        break;
    case kFigure0:
    case kFigure1:
    case kFigure2: {
        static const int numbers[3] = {6, 16, 14};
        static const int ids[3] = {500032, 500033, 500034};
        // The step, the window id and the collection number go together by position: kFigure1
        // gives index 1, window 500033 and number 16. The three step constants must stay
        // consecutive.
        PostCollectibleFound(Component(kGarden, ids[k - kFigure0]), nullptr, numbers[k - kFigure0]);
        break;
    }
    case kOpeningDialogue:
        // Set before the dialogue plays, so leaving the scene halfway through does not bring it
        // back on the next visit.
        SetBit(kBitGreeted);
        cNPCDialogs::Instance().Play(kDialogue);
        PostDialogAvatar(L"av_080", kDialogue);
        break;
    case kOpenGate:
    case kOpenDoor:
    case kOpenWell:
        // The step is turned into its view by its distance from kOpenGate: kOpenDoor is one
        // further and gives the view after kGateView. Both sets of constants must therefore keep
        // the same order, gate, door, well.
        OpenView(k - kOpenGate + kGateView);
        break;
    case kHatch:
        if (GetBit(kBitLadder))
            ClimbHatch();
        else
            ShowComment(L"need_ladder");
        break;
    case kLadderShown:
        if (cGUITransform* t = TransformOf(Component(kGarden, 1024)))
            t->Fade(0.0f, 1.0f, 0.2f, -1, 0, 0.0f, false);
        break;
    case kBellEnter:
        // The sound keeps its own guard, separate from the three-second rest in RingBell, so
        // sweeping the cursor over the bell does not restart it.
        if (!Sound().IsSfxPlaying(172))
            Sound().PlaySfx(172);
        RingBell();
        break;
    case kBellTake:
        TakeBell(param);
        break;
    case kBellSwing:
        SwingBell(FloatOfBits(param));
        break;
    case kDoorLock:
        ShowComment(L"need_key");
        break;
    case kDoorHandle:
        TurnDoorHandle();
        break;
    case kDoorOpened:
        Show(kDoorView, 11064, true);
        Fade(kDoorView, 11063, 0.0f, 0.4f);
        Fade(kDoorView, 11065, 0.0f, 0.5f);
        Fade(kDoorView, 11066, 0.0f, 0.3f);
        // The lock area was switched off when the key went in. It comes back here as the way
        // through the open door.
        Enable(kDoorView, 11093, true);
        ExitThrough(kDoorView, 11093, EVT_CURSOR_NORTH, GotoSceneEvent(12));
        break;
    case kStickyHand:
        ShowComment(L"need_sticky_hand");
        break;
    case kPictureGone:
        Show(kWellView, 11080, false);
        Show(kWellView, 11081, false);
        break;
    case kHandGone:
        Show(kWellView, kHandAnimation, false);
        break;
    case kPictureCollect:
        TakePickUp(kPictureSlide, param);
        break;
    case kWellKeyTake:
        TakePickUp(kHouseKey, param);
        break;
    case kCrystalPlace:
        ShowComment(m_crystalText == 0 ? L"scary_fog" : L"need_glowing_crystal");
        m_crystalText = 1 - m_crystalText;
        break;
    case kSmokeFade:
        if (iGUIComponent* w = m_smoke.GetWindow())
            if (cGUITransform* t = w->GetTransform())
                t->Fade(1.0f, 0.0f, 1.5f, -1, 0, 0.0f, false);
        break;
    case kBackCheck:
        // Runs half a second after OnBack. Once both finds are in hand the well is shut for good,
        // and if its close-up is still open it is closed too.
        if (IsItemFound(kHouseKey) && IsItemFound(kPictureSlide)) {
            Enable(kGarden, 11090, false);
            if (IsViewOpen(kWellView))
                PostSharedLater(EVT_ZOOM_CLOSE, nullptr, -1, 0.5f);
        }
        break;
    case kGateLock:
        // Half a key goes back to the inventory with its own comment, so the player learns that
        // the halves must be joined first.
        if (IsHolding(kGateKeyHalf1) || IsHolding(kGateKeyHalf2)) {
            ReturnHeldItem();
            ShowComment(L"need_assembled_key");
        } else {
            ShowComment(L"need_gate_key");
        }
        break;
    case kGateKeyReady:
        Enable(kGateView, 11057, true);
        SparkleOnComponent(kGateView, 11057, 516, 343);
        break;
    case kGateKeyTurn:
        TurnGateKey();
        break;
    // Starts the opening once the key has turned. The glow rises and falls on its own, while the
    // plate's fade of 1 s leads to kKeyFade, which takes the key and the masks away and posts
    // kWingStretch 0.3 s later. That makes the wing move about 3 s after the click.
    case kGateFlash:
        PostStep(kKeyGlowUp);
        PostStep(kPlateFade);
        break;
    case kPlateFade:
        Fade(kGateView, 11056, 0.0f, 1.0f, kKeyFade);
        break;
    case kKeyGlowUp:
        Fade(kGateView, 11058, 1.0f, 0.4f);
        PostStep(kKeyGlowDown, 0.6f);
        break;
    case kKeyGlowDown:
        Fade(kGateView, 11058, 0.0f, 1.0f);
        break;
    case kKeyFade:
        for (int id : {11057, 11059, 11060})
            Fade(kGateView, id, 0.0f, 0.5f);
        PostStep(kWingStretch, 0.3f);
        break;
    case kWingStretch:
        if (cGUITransform* t = TransformOf(Component(kGateView, kGateWingHolder)))
            t->Move({1.0f, 0.0f}, {1.12f, 0.0f}, 1.0f, Step(kWingDone), 13, false, 0.0f);
        // Set together with the start of the holder's move and cleared by kWingDone, so
        // UpdateGateWing touches the wing's corners only during that second. The close-up is told
        // to close at 0.9 s, just before the move ends.
        m_gateOpening = true;
        PostSharedLater(EVT_ZOOM_CLOSE, nullptr, -1, 0.9f);
        break;
    case kWingDone:
        m_gateOpening = false;
        break;
    case kEnableLater:
        // The pointer travels as void*, so the poster has to pass an iGUIComponent*, as Component
        // returns it; a null one is reported and not used.
        if (auto* c = static_cast<iGUIComponent*>(data))
            c->SetEnabled(true);
        else
            ReportMissingData(__LINE__);
        break;
    default:
        break;
    }
}

// One pass goes through the rays 0, 1 and 2 at 0.4 s intervals, and the last one posts the
// opposite pass after a random wait. Each fade takes 2 s, so they overlap and the change sweeps
// across the roof. An index outside 0..2 does nothing and ends the chain.
void cScene11::RayStep(bool brighten, int index)
{
    if (index < 0 || index > 2)
        return;
    const sRay& ray = kRays[index];
    // A ray whose flag matches the pass goes to 0.9, otherwise to 0.5. All three rows are marked
    // bright, so they rise and sink together; a row marked false would move against them.
    const float to = brighten == ray.bright ? 0.9f : 0.5f;
    iGUIComponent* c = Component(kGarden, ray.id);
    if (cGUITransform* t = TransformOf(c))
        t->Fade(c->GetAlpha(), to, 2.0f, -1, 113, 0.0f, false);
    const int self = brighten ? kRaysBrighten : kRaysDim;
    if (index < 2)
        PostStep(self, 0.4f, index + 1);
    else if (brighten)
        PostStep(kRaysDim, randomFloat(5.0f, 11.0f), 0);
    else
        PostStep(kRaysBrighten, randomFloat(5.0f, 6.0f), 0);
}

// Besides opening the view it marks an unsolved puzzle on the map. The numbers are 1 for the door,
// 2 for the gate and 3 for the well, and the methods that solve them clear the same number.
void cScene11::OpenView(int view)
{
    OpenCloseUp(view);
    if (view == kGateView && !GetBit(kBitGateOpen))
        SetMapInterest(2);
    else if (view == kDoorView && !GetBit(kBitDoorOpen))
        SetMapInterest(1);
    else if (view == kWellView && !GetBit(kBitCrystal)) {
        if (Sound().IsSfxPlaying(173))
            Sound().SetSfxSoundVolume(173, 1.0f);
        else
            Sound().PlaySfx(173, 1.0f, 0.0f, 0.0f, 0, true);
        SetMapInterest(3);
    }
}

void cScene11::RingBell()
{
    const float t = GameTime();
    sCaptured& captured = m_captured;
    // A clock set back (a new game) must not silence the bell for the old clock's time.
    if (t >= captured.lastRing && t - captured.lastRing <= 3.0f)
        return;
    captured.lastRing = t;
    // A swing still waiting in the queue is removed first. Otherwise two chains would pull at the
    // bell by turns, each posting its own next swing.
    CancelStep(kBellSwing);
    PostStep(kBellSwing, 0.0f, BitsOfFloat(kBellFirstAngle));
}

// Turns the bell from wherever it is now to the given angle in 0.2 s and posts the next, smaller
// swing for the moment this one ends. The two times of 0.2 s must stay equal. Starting from the
// current rotation lets a new ring begin in mid-swing without a jump.
void cScene11::SwingBell(float angle)
{
    iGUIComponent* bell = Component(kDoorView, 11062);
    if (cGUITransform* t = TransformOf(bell))
        t->RotateAboutPivot(pixelToWorld(629, 159), bell->GetRotation(), Radians(angle), 0.2f, -1, 113, 0.0f);
    const float next = NextBellAngle(angle);
    if (next != 0.0f)
        PostStep(kBellSwing, 0.2f, BitsOfFloat(next));
}

void cScene11::TakeBell(int param)
{
    Sound().StopSfx(172, 0.5f);
    TakePickUp(kBell, param);
    Enable(kDoorView, kBell, false);
    // Both ways to the bell go: its area in the close-up and the one in the garden that opens the
    // door view.
    Enable(kGarden, 11089, false);
}

void cScene11::UseDoorLock()
{
    StopAndPlay(175);
    // The kBitKeyInLock rows also set the key and its shadow to full alpha, so the fades from 0
    // are started after this call. Nothing here enables the handle 11094; that is left to those
    // rows.
    SolveStep(kBitKeyInLock);
    ConsumeHeldItem();
    for (int id : {11065, 11066})
        if (cGUITransform* t = TransformOf(Component(kDoorView, id)))
            t->Fade(0.0f, 1.0f, 0.5f, -1, 0, 0.0f, false);
    SparkleOnComponent(kDoorView, 11094, 545, 476);
}

void cScene11::TurnDoorHandle()
{
    // The bit is set without SolveStep, because the kBitDoorOpen rows would swap the door pictures
    // at once. Here the key first makes a full turn of 1 s, and kDoorOpened fades the door at 1.3
    // s. The changes in the garden are therefore made by hand below.
    SetBit(kBitDoorOpen);
    ClearMapInterest(1);
    MarkRevealed(12);
    StopAndPlay(176);
    for (int id : {11065, 11066})
        if (cGUITransform* t = TransformOf(Component(kDoorView, id)))
            t->RotateAboutPivot(pixelToWorld(545, 476), 0.0f, 2.0f * kPi, 1.0f, -1, 0, 0.0f);
    PostStep(kDoorOpened, 1.3f);
    Enable(kDoorView, 11094, false);
    // The click that opened the door must not also pass through the doorway.
    ExitThrough(kGarden, 11088, EVT_CURSOR_NORTH, GotoSceneEvent(12));
    Enable(kGarden, 11088, false);
    PostStepNextFrame(kEnableLater, -1, Component(kGarden, 11088));
    Show(kGarden, 1014, false);
}

// Puts the key in the lock but does not turn it. The key becomes clickable only when its fade of
// 0.3 s ends and kGateKeyReady runs. No progress bit is set; Start recognises this state by the
// used item.
void cScene11::UseGateKey()
{
    StopAndPlay(177);
    ConsumeHeldItem();
    Enable(kGateView, 11061, false);
    Fade(kGateView, 11057, 1.0f, 0.3f, kGateKeyReady);
    Show(kGarden, 1050, true);
}

void cScene11::TurnGateKey()
{
    ClearMapInterest(2);
    StopAndPlay(178);
    MarkRevealed(14);
    // Plate, key and the still transparent glow make the same half turn, so the flash lies exactly
    // over the key when it lights up at 1.7 s.
    for (int id : {11057, 11058, 11056})
        if (cGUITransform* t = TransformOf(Component(kGateView, id)))
            t->Rotate(0.0f, kPi, 1.5f, -1, 100, 0.0f);
    PostStep(kGateFlash, 1.7f);
    // Solved at once and not at the end of the animation, so leaving early keeps the gate open.
    // The rows also disable the key 11057, so it cannot be turned a second time.
    SolveStep(kBitGateOpen);
    SparkleOnComponent(kGarden, 11086, 220, 417);
}

void cScene11::UseCrystal()
{
    Sound().StopSfx(173, 1.25f);
    StopAndPlay(174);
    // Has to come before the fade below, because the kBitCrystal rows set the crystal to full
    // alpha and the fade starts again from 0.
    SolveStep(kBitCrystal);
    ClearMapInterest(3);
    if (cGUITransform* t = TransformOf(Component(kWellView, 11073)))
        t->Fade(0.0f, 1.0f, 1.0f, -1, 0, 0.0f, false);
    ConsumeHeldItem();
    if (cGUITransform* t = TransformOf(m_smoke.GetWindow()))
        t->Move(pixelToWorld(285, 235), pixelToWorld(285, 265), 2.0f, -1, 103, false, 0.0f);
    PostStep(kSmokeFade, 1.3f);
    SparkleOnComponent(kWellView, kPictureSlide, 471, 523);
    SparkleOnComponent(kWellView, kHouseKey, 686, 438);
}

// Times the collection by the length of the grab. With 1.3 s the picture vanishes at about 0.85 s,
// when the hand has it, the hand goes at 1.43 s and the item is handed over at 1.56 s. The hotspot
// is disabled first so that it cannot be used again meanwhile, and param is passed on to
// TakePickUp.
void cScene11::UseStickyHand(int param)
{
    StopAndPlay(185);
    ConsumeHeldItem();
    Enable(kWellView, kPictureSlide, false);
    auto* hand = static_cast<cAnimatedWindowUV2*>(Component(kWellView, kHandAnimation));
    float duration = kHandSeconds;
    if (hand) {
        hand->SetVisible(true);
        hand->Play();
        duration = hand->GetDuration();
    }
    PostStep(kPictureGone, 0.65f * duration);
    PostStep(kHandGone, 1.1f * duration);
    PostStep(kPictureCollect, 1.2f * duration, param, Component(kWellView, kPictureSlide));
}

void cScene11::ClimbHatch()
{
    cEventQueue::Instance().Post(GotoSceneEvent(59), nullptr, -1, 0.0f);
}

// Puts the ladder up and leaves the hatch ready to be climbed. The old visit mark is dropped, so
// the fireflies and the hint point to the hatch until scene 59 has been entered.
void cScene11::UseLadder()
{
    cScene59::ForgetVisit();
    SetMapInterest(0);
    // Only the bit is set, not the restore rows: the kBitLadder rows would disable the hatch and
    // show the ladder at once, whereas it should stay clickable here and the ladder fades in
    // through kLadderShown.
    SetBit(kBitLadder);
    if (iGUIComponent* hatch = Component(kGarden, 11091)) {
        // The cursor changes from a puzzle to a place to enter. Start repeats these two settings,
        // since the hotspot is built anew on each visit.
        hatch->SetHoverEvent(EVT_CURSOR_ZOOM);
        hatch->SetEnterEvent(EVT_UI_SOUND_HOVER);
    }
    PostStep(kLadderShown);
    ConsumeHeldItem();
    CreateFireflies();
    StopAndPlay(171);
}
