/*
 * Creates the whole bottom bar in one pass and records it in the shared HUD state for the code
 * that moves and fades it. Build makes the group and adds its components in a fixed order, through
 * Maker where the component follows a common pattern, each with its place, hit area, events and
 * resting state. AddSlide notes the components that slide together with their resting centres, so
 * it has to follow the placing of each. Once everything exists, the group's state and order are
 * saved and FillBarList collects the components for the fade. Places are written in screen pixels
 * and converted to world units.
 */
#include "game/hud/cBottomBarBuilder.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// For positions only; sizes and distances go through pixelSizeToWorld instead.
Vec2 Px(int x, int y)
{
    return pixelToWorld(x, y);
}

// Takes two opposite corners, not a corner and a size: 774, 668, 840, 746 is an area 66 pixels
// wide and 78 high.
sWorldRect PxRect(int left, int top, int right, int bottom)
{
    const Vec2 a = Px(left, top);
    const Vec2 b = Px(right, bottom);
    return {a.x, a.y, b.x, b.y};
}

// Builds one component after another into the bar; a factory that fails (no group) gives
// null and the settings after it are skipped.
class Maker {
public:
    Maker(cGUIManager& gui, int group, cHudTextureSource& textures)
        : m_gui(gui)
        , m_group(group)
        , m_textures(textures)
    {
    }

    cTexture* Tex(const wchar_t* path) { return m_textures.Get(path); }

    cWindow* Window(int id, cTexture* texture, const Vec2& position, const Vec2& size)
    {
        cWindow* w = m_gui.AddWindow(m_group);
        if (w)
            w->Init(0, id, texture, position, size);
        return w;
    }
    // The window is made at the origin with its picture's own size and then moved by its centre,
    // so a picture of another size still sits on the same point.
    cWindow* WindowAtCentre(int id, const wchar_t* path, int x, int y)
    {
        cTexture* texture = Tex(path);
        cWindow* w = Window(id, texture, {0.0f, 0.0f}, textureWorldSize(texture));
        if (w)
            w->SetCentre(Px(x, y));
        return w;
    }
    cWindow* WindowAtTopLeft(int id, const wchar_t* path, int x, int y)
    {
        cTexture* texture = Tex(path);
        return Window(id, texture, Px(x, y), textureWorldSize(texture));
    }
    // The normal picture alone sets the button's size, and the hover and pressed pictures share
    // it, so all three should have the same dimensions.
    cButton* ButtonAtCentre(int id, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed, int x, int y)
    {
        cButton* b = m_gui.AddButton(m_group);
        if (!b)
            return nullptr;
        cTexture* n = Tex(normal);
        b->Init(0, id, n, Tex(hover), Tex(pressed), {0.0f, 0.0f}, textureWorldSize(n));
        b->SetCentre(Px(x, y));
        return b;
    }
    cText* Text(int id, int font, int format, const Vec2& position, const Vec2& size, const wchar_t* text)
    {
        cText* t = m_gui.AddText(m_group);
        if (t)
            t->Init(0, id, FindFontById(font), format, position, size, text);
        return t;
    }
    // The rate and burst count are both 0, so such an emitter gives off nothing by itself; these
    // values only prepare it for later use.
    cEmitter* Emitter(int id, const wchar_t* path)
    {
        cEmitter* e = m_gui.AddEmitter(m_group);
        if (e)
            e->Init(0, id, pixelSizeToWorld(16, 16), {0.0f, 0.0f}, Tex(path), {1.0f, 1.0f}, {0.01f, 0.01f}, {0.01f, 0.01f},
                    {0.0f, 0.0f}, {0.0f, 0.0f}, {0.1f, 0.1f}, 0.0f, 0, 0, 0, {255.0f, 255.0f}, {255.0f, 255.0f},
                    {255.0f, 255.0f}, 64);
        return e;
    }

private:
    cGUIManager& m_gui;
    int m_group;
    cHudTextureSource& m_textures;
};

// Invisible and disabled are separate settings, so code that brings such a component back has to
// turn on both.
void Hide(iGUIComponent* c)
{
    if (c) {
        c->SetVisible(false);
        c->SetEnabled(false);
    }
}

} // namespace

cBottomBarBuilder::cBottomBarBuilder(sHudState& state, cHudTextureSource& textures)
    : m_state(state)
    , m_textures(textures)
{
}

// Stores the component's centre at the time of the call as its resting place, so it must come
// after SetCentre. An id that was not created is skipped, and entries beyond kMaxSlideEntries are
// dropped without a report, so the list can be shorter than the number of calls. Calling it twice
// for one id would list it twice.
void cBottomBarBuilder::AddSlide(int componentId)
{
    if (!m_group || !m_group->HasComponent(componentId))
        return;
    if (static_cast<int>(m_state.slideList.size()) >= sHudState::kMaxSlideEntries)
        return;
    iGUIComponent* c = m_group->GetComponent(componentId);
    m_state.slideList.push_back({c, c->GetCentre(), 1.0f});
}

// Gives null when there is no GUI manager or the group cannot be made. A single component that
// fails does not stop the rest: its settings are skipped and the build goes on.
cGUIMenu* cBottomBarBuilder::Build(cTexture* advisorTexture)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return nullptr;
    m_group = gui->AddGroup(kGroup);
    if (!m_group)
        return nullptr;
    // Entries from an earlier build would point to that build's components, so the list starts
    // empty.
    m_state.slideList.clear();
    Maker make(*gui, kGroup, m_textures);
    // The shared placeholder for windows that get their picture later; cBagFlight compares slots
    // with this same texture to find a free one.
    cTexture* none = &GetNullTexture();

    // The back area: hits nothing until a scene names its back target.
    if (cHotlink* back = gui->AddHotlink(kGroup)) {
        back->Init(0, 999, {0.0f, 0.0f}, {0.0f, 0.0f});
        back->SetHitRect({-1.0f, -1.0f, -1.0f, -1.0f}, false);
        back->SetClickEvent(EVT_BACK_AREA_CLICK);
        back->SetHoverEvent(EVT_BACK_AREA_HOVER);
        // It yields to whatever a scene shows there (FilteredBack), so the scene must see the press.
        back->SetPassesPressOn(true);
    }

    // Scene dimmer.
    if (cWindow* dimmer = make.Window(1, none, sceneOriginWorld(), pixelSizeToWorld(1280, 768))) {
        dimmer->SetColour(0.0f, 0.0f, 0.0f);
        dimmer->SetAlpha(0.0f);
        // Limits the darkening: an alpha of 1 shows as 0.75 and an alpha of 0.5 as 0.375, so a
        // fade of the alpha can run over the full range. It uses key 0, while cBarFade replaces
        // key 1, so the two do not overwrite each other.
        dimmer->AddAlphaMultiplier(0.75f, 0);
        dimmer->SetEnabled(false);
        dimmer->SaveState();
    }

    if (cText* hint = make.Text(25, 101008, 5, {0.0f, 0.0f}, {0.3f, 0.05f}, FindStringInAllTables(L"hinthint"))) {
        hint->SetCentre(Px(512, 330));
        hint->SetColourBytes(198, 184, 155);
        hint->SetShadow(0.25f, {0.0f, -0.002f}, kBlack, {1.03f, 1.06f});
        // The text is held back twice, by zero alpha and by Hide, so showing it takes visibility
        // as well as alpha.
        hint->SetAlpha(0.0f);
        Hide(hint);
    }

    // The hit area is shrunk to a single point, so the panel's picture does not take clicks over
    // its whole rectangle.
    if (cWindow* panel = make.WindowAtCentre(0, L"data/UI/uipanel.png", 512, 640))
        panel->SetHitRect({-1.0f, -1.0f, -1.0f, -1.0f}, false);
    AddSlide(0);
    // Never drawn as built, but placed on the bar and listed for sliding, so that it stays in line
    // with the panel.
    if (cWindow* mask = make.WindowAtCentre(5000, L"data/UI/uipanel_perpixelcheck.png", 512, 704))
        mask->SetVisible(false);
    AddSlide(5000);

    if (cButton* reset = make.ButtonAtCentre(1019, L"data/UI/reset0.png", L"data/UI/reset1.png", L"data/UI/reset2.png",
                                             821, 711)) {
        reset->SetHitRect(PxRect(774, 668, 840, 746), false);
        reset->SetClickEvent(EVT_PUZZLE_RESET);
        // Hidden before SaveState, so restoring the saved state hides the button again. The help
        // button below follows the same order.
        Hide(reset);
        reset->SetFilter(2);
        reset->SaveState();
    }
    if (cButton* help = make.ButtonAtCentre(1020, L"data/UI/help0.png", L"data/UI/help1.png", L"data/UI/help2.png",
                                            197, 704)) {
        help->SetHitRect(PxRect(157, 661, 257, 748), false);
        help->SetClickEvent(EVT_HINT_HELP_CLICK);
        Hide(help);
        help->SetFilter(2);
        help->SaveState();
    }

    {
        cTexture* blue = make.Tex(L"data/UI/hint_decor_blue.png");
        const Vec2 size = textureWorldSize(blue);
        // The picture is stretched to 8.6 times its size in both directions, so one 20 pixels wide
        // covers 172. Its top left corner lies off the screen's left edge.
        if (cWindow* w = make.Window(9997, blue, Px(-56, 544), {size.x * 8.6f, size.y * 8.6f}))
            w->SetFilter(2);
    }
    make.WindowAtTopLeft(9998, L"data/UI/hint_decor.png", -48, 555);

    if (cWindow* left = make.WindowAtTopLeft(1000, L"data/UI/back_gui_left0.png", -38, 551)) {
        // The outline of the whole bar, moving with the ornament.
        static constexpr int kOutline[][2] = {{0, 615},   {151, 618}, {167, 725},  {404, 724},
                                              {426, 693}, {594, 695}, {632, 729},  {854, 723},
                                              {895, 610}, {1023, 616}, {1023, 767}, {0, 767}};
        // The points follow the bar's upper edge from left to right and close along the bottom of
        // the screen at y 767. Their order matters, as swapping two would make the outline cross
        // itself.
        for (const auto& p : kOutline)
            left->AddHitPoint(Px(p[0], p[1]), true);
    }
    make.WindowAtCentre(1001, L"data/UI/back_gui_right0.png", 950, 683);

    // Without an advisor picture the placeholder is used, so the window still exists and can be
    // given one later. The size is fixed at 256 by 256 pixels and does not follow the texture.
    make.Window(10000, advisorTexture ? advisorTexture : none, Px(8, 609), pixelSizeToWorld(256, 256));
    if (cWindow* speaker = make.Window(9999, none, Px(8, 609), {0.0f, 0.0f}))
        speaker->SetVisible(false);

    static constexpr struct {
        int id;
        const wchar_t* path;
        int x, y;
        bool filtered;
    } kGears[] = {{10001, L"data/ui/gear0.png", 24, 742, true},       {10002, L"data/ui/gear1.png", 128, 729, true},
                  {10003, L"data/ui/gear2.png", 147, 746, true},      {10004, L"data/ui/gear3.png", 176, 755, true},
                  {10005, L"data/ui/overgears0.png", 86, 707, false}, {10006, L"data/ui/gear4.png", 858, 760, true},
                  {10007, L"data/ui/overgears1.png", 950, 714, false}};
    for (const auto& g : kGears)
        if (cWindow* w = make.WindowAtCentre(g.id, g.path, g.x, g.y); w && g.filtered)
            w->SetFilter(2);

    // Task markers of the hidden-object list.
    for (int id = 110; id <= 121; ++id) {
        // The markers wait hidden in the middle of the screen, without a picture, and that is also
        // the centre AddSlide records for them.
        if (cWindow* w = make.Window(id, none, Px(512, 384), pixelSizeToWorld(13, 13))) {
            Hide(w);
            w->SetFilter(2);
            w->SaveState();
        }
        AddSlide(id);
    }

    for (int id : {100, 200}) {
        // Both texts get the same place and settings and start hidden; shown together, they would
        // lie over each other. The English sentence is a placeholder to be replaced before either
        // is shown.
        if (cText* t = make.Text(id, 101013, 21, Px(26, 337), {0.2f, 0.35f},
                                 L"Here will be displayed the tasks for the level")) {
            t->SetColourBytes(225, 184, 88);
            t->SetVisible(false);
            t->SetStretch(false);
            t->SetShadow(0.5f, pixelSizeToWorld(1, 1), kBlack, {1.0f, 1.0f});
            t->SaveState();
        }
    }

    make.WindowAtCentre(6, L"data/UI/uiinventory.png", 513, 704);
    AddSlide(6);
    // Kept for later: the name plate and the item name are centred on this window. It is placed by
    // its top left corner, so its centre depends on the picture's size and has to be read from the
    // window.
    cWindow* mode = make.WindowAtTopLeft(1002, L"data/ui/mode0_idle.png", 390, 619);
    AddSlide(1002);

    // Bag slots: one per 98-pixel cell from x 230, centred in the cell.
    for (int i = 0; i < m_state.bagSlotCount; ++i) {
        // Slot 0 is centred at x 269, slot 1 at 367 and slot 3 at 563.
        const Vec2 centre = Px(269 + 98 * i, 723);
        // Slot and amount ids run in step, so slot 3 is component 13 and its amount 813. The hint
        // text above already has id 25, so more than 15 slots would run into an id in use.
        if (cWindow* slot = make.Window(10 + i, none, {0.0f, 0.0f}, pixelSizeToWorld(64, 64))) {
            slot->SetCentre(centre);
            slot->SetClickEvent(EVT_BAG_SLOT_CLICK);
            // The press posts the same event as the click, so the handler has to cope with it at
            // either moment.
            slot->SetPressEvent(EVT_BAG_SLOT_CLICK);
            slot->SetHoverEvent(107077);
            slot->SetFilter(2);
            slot->SetVisible(false);
        }
        AddSlide(10 + i);
        // The amount starts on the slot's centre, hidden, with a placeholder text. It must be
        // given a real text before it is shown.
        if (cText* count = make.Text(810 + i, 101002, 5, {0.0f, 0.0f}, {0.1f, 0.1f}, L"err")) {
            count->SetCentre(centre);
            count->SetColourBytes(200, 180, 121);
            count->SetShadow(0.5f, pixelSizeToWorld(1, 1), kBlack, {1.0f, 1.0f});
            count->SetVisible(false);
        }
        AddSlide(810 + i);
    }

    if (cButton* tasks = make.ButtonAtCentre(1005, L"data/UI/tasks0.png", L"data/UI/tasks1.png", L"data/UI/tasks2.png",
                                             947, 622)) {
        tasks->SetHitRect(PxRect(906, 603, 984, 636), false);
        tasks->SetClickEvent(EVT_OPEN_GUIDE);
        tasks->SaveState();
    }
    if (cAnimatedWindow* bag = gui->AddAnimatedWindow(kGroup)) {
        cTexture* frame = make.Tex(L"data/UI/bagempty0.png");
        bag->Init(0, 1013, {0.0f, 0.0f}, textureWorldSize(frame), 1.0f, 0);
        // The only frame, and the window is paused below; its size comes from this picture, so a
        // frame added later should match it.
        bag->AddFrame(frame, 1);
        bag->SetCentre(Px(989, 679));
        // The corners go round the leaning shape from the top right: down, left and up again. The
        // map button's corners follow the same order.
        bag->SetHitQuad(Px(1010, 642), Px(1017, 725), Px(962, 721), Px(956, 642), false);
        bag->SetPaused(true);
        bag->SetEnterEvent(107901);
        bag->SetLeaveEvent(107902);
        bag->SetClickEvent(EVT_OPEN_RECIPES);
    }
    if (cButton* map = make.ButtonAtCentre(1030, L"data/UI/map0.png", L"data/UI/map1.png", L"data/UI/map2.png", 916,
                                           689)) {
        map->SetHitQuad(Px(941, 638), Px(952, 715), Px(902, 731), Px(879, 657), false);
        map->SetClickEvent(107925);
    }
    if (cButton* left = make.ButtonAtCentre(7, L"data/UI/uiscrollleft.png", L"data/UI/uiscrollleft1.png",
                                            L"data/UI/uiscrollleft2.png", 206, 721)) {
        left->SetHitRect(PxRect(174, 678, 224, 756), true);
        left->SetClickEvent(107005);
        Hide(left);
    }
    AddSlide(7);
    if (cButton* right = make.ButtonAtCentre(8, L"data/UI/uiscrollleft.png", L"data/UI/uiscrollleft1.png",
                                             L"data/UI/uiscrollleft2.png", 823, 721)) {
        // Both arrows use the same left-pointing pictures, and the right one is mirrored through
        // its transform, so a change to the pictures shows in both.
        if (cGUITransform* t = right->GetTransform())
            t->FlipTextureHorizontal();
        right->SetHitRect(PxRect(805, 676, 851, 751), true);
        right->SetClickEvent(107008);
        // Both arrows start hidden, as nothing can be scrolled until the bag has been filled;
        // cBagFlight has them updated at the end of each flight.
        Hide(right);
    }
    AddSlide(8);

    if (cCheckbox* lock = gui->AddCheckbox(kGroup)) {
        cTexture* checked = make.Tex(L"data/UI/lockc.png");
        // The checked picture sets the size for both states, so the open lock has to fit the same
        // rectangle.
        lock->Init(0, 5050, checked, make.Tex(L"data/UI/locko.png"), {0.0f, 0.0f}, textureWorldSize(checked));
        lock->SetCentre(Px(157, 706));
        lock->SetHitRect(PxRect(130, 678, 171, 731), false);
        lock->SetChecked(false);
        lock->SetHoverEvent(EVT_CURSOR_FINGER);
        lock->SetClickEvent(EVT_LOCK_TOGGLE);
    }
    AddSlide(5050);

    make.WindowAtCentre(1016, L"data/UI/compass_base.png", 942, 719);
    if (cWindow* needle = make.WindowAtCentre(1017, L"data/UI/compass_arrow.png", 952, 722)) {
        needle->SetFilter(2);
        if (cGUITransform* t = needle->GetTransform())
            t->Rotate(-0.4f, 0.6f, 100000.0f, -1, 105, 0.0f);
    }
    if (cButton* menu = make.ButtonAtCentre(5, L"data/UI/uimenu0.png", L"data/UI/uimenu1.png", L"data/UI/uimenu2.png",
                                            951, 753)) {
        menu->SetHitRect(PxRect(903, 727, 1003, 773), false);
        menu->SetClickEvent(EVT_HUD_MENU_CLICK);
    }

    // The item-name plate over the mode picture.
    const Vec2 modeCentre = mode ? mode->GetCentre() : Px(512, 640);
    if (cWindow* plate = make.WindowAtCentre(503, L"data/ui/mode2_idle.png", 0, 0)) {
        // Follows the mode window's real centre; only when that window could not be made does the
        // fixed point (512, 640) serve instead.
        plate->SetCentre(modeCentre);
        // The plate stays visible with zero alpha, as does the name below, so raising the alpha
        // alone brings them up.
        plate->SetAlpha(0.0f);
    }
    AddSlide(503);
    if (cText* name = make.Text(504, 101015, 5, {0.0f, 0.0f}, {0.5f, 0.1f}, L"Necronomicon")) {
        const Vec2 nudge = pixelSizeToWorld(2, 6);
        // Shifts the name 2 pixels left and 6 pixels down from the plate's centre; the world's y
        // grows upwards, so subtracting moves it down.
        name->SetCentre({modeCentre.x - nudge.x, modeCentre.y - nudge.y});
        name->SetColourBytes(228, 209, 185);
        name->SetOutline(0.5f, 1, packColorBytes(255, 60, 50, 40));
        name->SetAlpha(0.0f);
    }
    AddSlide(504);

    if (cButton* book = make.ButtonAtCentre(507, L"data/UI/zodod0.png", L"data/UI/zodod1.png", L"data/UI/zodod1.png",
                                            873, 732)) {
        static constexpr int kPoly[][2] = {{852, 699}, {853, 765}, {895, 765}, {893, 708}, {880, 691}};
        // Five points trace the book's slanted shape in place of a rectangle, because the map
        // button and the right scroll arrow lie close by.
        for (const auto& p : kPoly)
            book->AddHitPoint(Px(p[0], p[1]), true);
        book->SetClickEvent(EVT_OPEN_COLLECTIBLES);
    }
    if (cText* count = make.Text(506, 101001, 5, {0.0f, 0.0f}, {0.05f, 0.05f}, L"0")) {
        count->SetCentre(snapToPixel(Px(873, 747)));
        count->SetColourBytes(228, 209, 185);
        count->SetFilter(2);
        count->SaveState();
    }

    if (cButton* hint = make.ButtonAtCentre(30, L"data/UI/uihint.png", L"data/UI/uihint1.png", L"data/UI/uihint2.png",
                                            82, 754)) {
        // The hint and skip buttons share the centre (82, 754), so only one of them should be
        // shown at a time. The hint is the one saved as visible.
        hint->SetClickEvent(EVT_HINT_BUTTON_CLICK);
        hint->SaveState();
    }
    if (cButton* skip = make.ButtonAtCentre(26, L"data/UI/uiskip.png", L"data/UI/uiskip1.png", L"data/UI/uiskip2.png",
                                            82, 754)) {
        skip->SetClickEvent(EVT_SKIP_CLICK);
        // Only a puzzle shows it; the layout reset restores this state, so a location never
        // offers a skip with nothing to skip.
        skip->SetVisible(false);
        skip->SetEnabled(false);
        skip->SaveState();
    }
    if (cWindow* gradient = make.WindowAtCentre(1026, L"data/UI/hint_skip_gradient.png", 89, 754))
        gradient->SetVisible(false);
    if (cWindow* skipFill = make.WindowAtCentre(1027, L"data/UI/uiskip3.png", 82, 754))
        skipFill->SaveState();
    if (cWindow* hintFill = make.WindowAtCentre(1021, L"data/UI/uihint3.png", 82, 754))
        hintFill->SaveState();
    if (cWindow* na = make.WindowAtCentre(15000, L"data/ui/uihint_na.png", 83, 752))
        na->SetVisible(false);
    if (cWindow* na = make.WindowAtCentre(15001, L"data/ui/map_na.png", 916, 683))
        na->SetVisible(false);

    // The recharge's particles, emitted at the fill's edge while a button recharges.
    if (cEmitter* e = gui->AddEmitter(kGroup)) {
        // These sizes and speeds are world units, not pixels. The negative x speeds make the
        // particles drift left from the emitter: between 3 * 0.025 = 0.075 and 4 * 0.03 = 0.12
        // units over their life.
        e->Init(0, 1022, {0.01f, 0.023f}, {0.0f, 0.0f}, make.Tex(L"data/UI/tolv_ho_microparticle.png"), {3.0f, 4.0f},
                {0.003f, 0.0045f}, {0.003f, 0.0045f}, {-0.03f, 0.0f}, {-0.025f, 0.0f}, {0.2f, 0.5f}, 0.0f, 32, 0, 0,
                {255.0f, 255.0f}, {255.0f, 255.0f}, {0.0f, 255.0f}, 256);
        e->SetFilter(2);
        e->SetBlendMode(false, true, false, false);
    }
    if (cEmitter* e = gui->AddEmitter(kGroup)) {
        cTexture* spark = make.Tex(L"data/UI/fx1.png");
        // The picture's width serves for both values of each size pair, so the sparks follow the
        // picture if it is replaced, growing from 0.1 to 0.75 of that width.
        const float w = textureWorldSize(spark).x;
        e->Init(0, 1023, {0.015f, 0.023f}, {0.0f, 0.0f}, spark, {0.4f, 0.5f}, {0.1f * w, 0.1f * w},
                {0.75f * w, 0.75f * w}, {-0.025f, 0.0f}, {-0.02f, 0.0f}, {0.1f, 0.1f}, 0.0f, 15, 0, 0,
                {255.0f, 255.0f}, {255.0f, 255.0f}, {255.0f, 255.0f}, 256);
        e->SetFilter(2);
        e->SetSizeEasing(106);
        e->SetBlendMode(false, true, false, false);
        e->AddAlphaMultiplier(0.6f, 0);
    }
    if (cWindow* over = make.WindowAtCentre(1024, L"data/UI/over_hint_skip.png", 16, 755))
        over->SetVisible(false);
    if (cEmitter* e = make.Emitter(1998, L"data/UI/tolv_ho_microparticle.png")) {
        e->SetFilter(2);
        e->SetBlendMode(false, true, false, false);
    }
    if (cEmitter* e = make.Emitter(1999, L"data/UI/tolv_ho_itemfound_sparkle.png")) {
        e->SetFilter(2);
        e->SetBlendMode(false, true, false, false);
    }
    for (int id : {2000, 2001}) {
        // These two have neither a picture nor a size yet, so both must be set before showing them
        // has any effect. SetCentre still fixes the point they are placed on.
        if (cWindow* w = make.Window(id, none, {0.0f, 0.0f}, {0.0f, 0.0f})) {
            w->SetCentre(Px(89, 754));
            w->SetVisible(false);
            w->SetFilter(2);
            if (id == 2001)
                w->SetBlendMode(false, true, false, false);
            w->SaveState();
        }
    }

    // Everything has to be at rest by now, since this also saves the components that did not save
    // their own state. All three calls must follow the last component added: one created later
    // would be absent from the copied order and from the bar list.
    m_group->SaveStateAll();
    m_group->CopyComponentOrder();
    FillBarList(*m_group);
    return m_group;
}

// Keeps the group's own order. The first entry matters most, as cBarFade::StartOut reads its alpha
// to decide whether the bar is already faded.
void cBottomBarBuilder::FillBarList(cGUIMenu& group)
{
    m_state.barComponents.clear();
    for (int i = 0; i < group.GetComponentCount(); ++i) {
        // Components beyond the limit stay out of the list and so would not fade with the bar.
        // Leaving the loop here means one report, however many are left over.
        if (static_cast<int>(m_state.barComponents.size()) >= sHudState::kMaxBarComponents) {
            ReportErrorLineAndEvents("cUICartridge", 903);
            break;
        }
        m_state.barComponents.push_back(group.GetComponentAt(i));
    }
}
