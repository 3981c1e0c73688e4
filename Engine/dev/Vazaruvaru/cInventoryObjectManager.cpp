/*
 * Builds the catalogue of inventory objects from a compiled-in table. Loading comes first, so that
 * registering finds the names in the text table and, in the texture group forms, the icon sizes in
 * the group. Registering walks the table, derives text key and picture paths from each row's name
 * and puts the result into the one shared catalogue. Because an id already present is updated in
 * place, a second run refreshes the built-in objects and adds no duplicates. Lookups scan from the
 * front, so the earliest added match wins.
 */
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"

#include <array>

namespace {

constexpr const char* kSource = "cInventoryObjectManager";
// Logged together with kSource to mark this one report. It is a fixed number and does not follow
// the code when lines move.
constexpr int kLineOwnerMoved = 28;
// Objects keep only the pointer to their name, so this array needs static storage to stay valid
// for as long as they do.
constexpr const wchar_t kErrorName[] = L"err";
// Width and height assumed for every big and third picture; the size of the actual file is not
// looked up.
constexpr float kBigImagePixels = 256.0f;

// Each row is id, owner group, scene, name: the first gives object 500001 in group 179900 with the
// key "animal_net". A group of -1 means no owner. Rows are registered from top to bottom and are
// not sorted by id. Change the written-out count together with the rows: one row too many does not
// compile, while one too few leaves a zeroed row whose null name Widen() would dereference.
constexpr std::array<sInventoryItemRow, 207> kBuiltInItems{{
    {500001, 179900, 60, "animal_net"},
    {500000, 172900, -1, "brass_figurines"},
    {500002, 128900, -1, "emerald"},
    {500003, 130900, -1, "amethyst"},
    {500004, 187901, -1, "ruby"},
    {500005, 124900, -1, "topaz"},
    {500006, 173900, -1, "pitcher"},
    {500007, 130900, -1, "pitcher_growing_water"},
    {500008, 122902, -1, "knife"},
    {500009, 122901, -1, "slide_handle"},
    {500010, 160901, -1, "turtle_key"},
    {500011, 123901, -1, "bell_1"},
    {500012, 124901, -1, "bell_2"},
    {500013, 131902, -1, "bell_3"},
    {500014, 121900, -1, "bell_4"},
    {500015, 176900, -1, "spear"},
    {500016, 122903, -1, "ferret"},
    {500017, 130901, -1, "tree_sap"},
    {500020, 163900, -1, "weed_killer"},
    {500021, 132901, -1, "valve_handle"},
    {500022, 132901, -1, "bird_cage"},
    {500023, 125902, -1, "bird_seed"},
    {500024, 122900, -1, "captured_phoenix"},
    {500025, 126902, 18, "machete_dull"},
    {500090, 138900, -1, "machete"},
    {500026, 123900, -1, "torch_unlit"},
    {500027, 121900, -1, "torch"},
    {500028, 121900, -1, "stone_slab"},
    {500029, 125900, -1, "rust_remover"},
    {500030, 123902, 61, "metal_spikes"},
    {500031, 131903, -1, "key_parents_house"},
    {500032, 132902, -1, "picture_slide_1"},
    {500033, 125902, -1, "picture_slide_2"},
    {500034, 131903, -1, "picture_slide_3"},
    {500035, 181900, -1, "glowing_crystal"},
    {500036, 125900, -1, "rainbow_coal"},
    {500037, 163900, -1, "ground_rainbow_coal"},
    {500038, 124900, -1, "glowing_mushroom"},
    {500039, 163900, -1, "ground_glowing_mushroom"},
    {500040, 134901, -1, "tree_flower_nectar"},
    {500041, 179900, -1, "garden_gate_key_half_1"},
    {500042, 180900, -1, "garden_gate_key_half_2"},
    {500057, 163901, -1, "garden_key"},
    {500043, 127900, -1, "magnet"},
    {500044, 138900, -1, "mushroom_spores"},
    {500045, 127901, -1, "hook"},
    {500046, 17000, 95, "lock_fragment_3"},
    {500047, 126902, -1, "net"},
    {500048, 133900, -1, "ladder"},
    {500049, 134901, -1, "sun_symbol"},
    {500050, 126904, 63, "maze_stone_part_1"},
    {500059, 186900, 63, "maze_stone_part_2"},
    {500060, 127900, 63, "maze_stone_part_3"},
    {500051, 185900, -1, "wire"},
    {500052, 125900, -1, "metal_star"},
    {500053, 133901, -1, "sticky_hand"},
    {500054, 133901, -1, "pearls"},
    {500056, 125901, 15, "phoenix_feather"},
    {500058, 139900, -1, "sweet_syrup"},
    {500061, 136901, -1, "scepter_handle"},
    {500062, 129901, -1, "scepter_ball"},
    {500063, 139903, -1, "golden_heart"},
    {500064, 19, -1, "golden_sign"},
    {500065, 134902, -1, "detonator"},
    {500067, 126902, -1, "gunpowder_barrel"},
    {500069, 162900, 25, "magic_seeds"},
    {500071, 135900, -1, "golden_feather"},
    {500072, 135900, 18, "firefly_pod"},
    {500170, 134900, 57, "figure_hideout1"},
    {500171, 141902, 45, "rune_pebble_2"},
    {500070, 135900, 57, "figure_hideout3"},
    {500073, 127902, 15, "pitcher_shrink_water"},
    {500074, 0, 87, "wrench"},
    {500075, 135900, 15, "green_fruit"},
    {500077, 135900, -1, "crown"},
    {500079, 139903, 15, "button_au"},
    {500080, 126903, 15, "golden_ingot"},
    {500081, 145901, -1, "metal_tulip"},
    {500078, 146902, -1, "sickle"},
    {500082, 145901, -1, "coral"},
    {500083, 148900, -1, "diadem"},
    {500084, 161901, -1, "safe_handle"},
    {500085, 161900, 46, "energy_ball"},
    {500086, 145900, -1, "can_of_worms"},
    {500087, 145900, -1, "fishing_rod"},
    {500088, 179900, -1, "owl_lock"},
    {500089, 159900, -1, "feys_pendant"},
    {500091, 134902, 18, "door_handle"},
    {500093, 136901, -1, "human_figurine"},
    {500094, 144901, -1, "horse_figurine"},
    {500095, 141902, -1, "wagon_key"},
    {500096, 138900, -1, "phoenix_egg"},
    {500097, 138900, -1, "captured_fireflies"},
    {500098, 18, -1, "stick"},
    {500099, 152900, -1, "metal_snake"},
    {500100, 168900, -1, "clock_pendulum"},
    {500101, 151903, -1, "sun_clock_piece"},
    {500102, 201901, 87, "turning_mechanism"},
    {500104, 140901, 15, "statue_key1"},
    {500105, 165900, 15, "statue_key2"},
    {500106, 152901, -1, "saturn_figurine"},
    {500107, 129900, 17, "chess_crystal_0"},
    {500108, 129900, 17, "chess_crystal_1"},
    {500109, 127900, 17, "chess_crystal_2"},
    {500110, 127900, 17, "chess_crystal_3"},
    {500111, 125901, -1, "book_1"},
    {500112, 17000, -1, "book_2"},
    {500113, 148900, -1, "book_3"},
    {500114, 146900, -1, "book_4"},
    {500115, 151900, -1, "book_5"},
    {500116, 136900, -1, "book_6"},
    {500117, 17, -1, "king_piece_crown"},
    {500118, 125900, -1, "bird_whistle"},
    {500120, 142900, -1, "rake"},
    {500121, 17000, -1, "bug_toy"},
    {500122, 146901, -1, "ws_door_part"},
    {500123, 208900, 0, "hack"},
    {500124, 178900, -1, "ring"},
    {500125, 150900, 36, "umbrela"},
    {500126, 156900, -1, "compass"},
    {500127, -1, -1, "element_air"},
    {500128, 138900, 57, "figure_hideout2"},
    {500129, -1, -1, "element_fire"},
    {500130, 177900, 6, "emblem"},
    {500131, 177900, -1, "stucco"},
    {500132, 129901, -1, "web_thread"},
    {500133, 129901, -1, "bronze_crown"},
    {500134, 17400, -1, "golden_crown"},
    {500135, 148900, -1, "wool_scarf"},
    {500136, 149900, 27, "metalic_cockoo"},
    {500137, 171900, -1, "crescent"},
    {500138, 149903, -1, "formula_plate"},
    {500139, 191900, -1, "clock_hand_1"},
    {500150, 20200, -1, "clock_hand_2"},
    {500140, 189900, 46, "battery"},
    {500141, 163900, -1, "ground_tree_sap"},
    {500142, 166900, 27, "battery_charged"},
    {500146, 126903, -1, "rope"},
    {500147, 151901, -1, "fertility_potion"},
    {500148, 164900, -1, "spyglass"},
    {500149, 17400, -1, "cellar_rivet_part_1"},
    {500068, 139901, -1, "cellar_rivet_part_2"},
    {500144, 136902, -1, "cellar_rivet_part_3"},
    {500151, 157900, 30, "crystal_star1"},
    {500152, 152904, 30, "crystal_star2"},
    {500153, 20201, 30, "crystal_star3"},
    {500154, 20000, 37, "power_stick"},
    {500155, 19000, 33, "lilly"},
    {500156, 20001, -1, "glass_shard"},
    {500157, -1, -1, "pipette"},
    {500159, 164900, -1, "cable_car_handle"},
    {500160, 190900, 45, "rune_pebble_1"},
    {500172, 136902, 45, "rune_pebble_3"},
    {500161, 146902, -1, "gauge"},
    {500162, 144902, -1, "fuel_canister"},
    {500163, 143900, -1, "pinwheel_1"},
    {500119, 189900, -1, "pinwheel_2"},
    {500164, 169900, 33, "lens_1"},
    {500103, 152903, 33, "lens_2"},
    {500158, 20001, 33, "lens_3"},
    {500165, 151900, 27, "metalic_cockoo1"},
    {500166, 144901, -1, "wooden_rose"},
    {500167, 146903, -1, "tap_handle"},
    {500168, 146901, -1, "coral_dust"},
    {500018, 20110, 37, "eye_of_truth"},
    {500019, 170900, -1, "emerald_pyramid"},
    {500169, 143900, -1, "magic_bean"},
    {500055, 146901, -1, "magic_fruits"},
    {500066, 171900, 37, "arrow"},
    {500076, 157900, -1, "arbalet"},
    {500182, 151900, 29, "hook_and_string"},
    {500183, 142900, -1, "grass_glue"},
    {500184, 17000, 84, "horseshoe"},
    {500185, 204901, -1, "tuning_fork"},
    {500186, 204901, 95, "lock_fragment_1"},
    {500187, 20200, 95, "lock_fragment_2"},
    {500188, 19000, 84, "leather_straps"},
    {500189, 213900, 84, "snowshoe_frames"},
    {500092, 209903, 87, "chain"},
    {500190, 206901, 89, "bag_ring_key"},
    {500191, 209901, -1, "nippers"},
    {500192, 209901, -1, "magnetic_compass"},
    {500194, 209901, -1, "fish"},
    {500195, 204901, -1, "snowshoes"},
    {500145, 201902, 84, "comb"},
    {500173, 203900, 84, "carrot"},
    {500196, 210900, 89, "vane"},
    {500197, 214900, -1, "energy_disk"},
    {500174, 204900, 83, "bowl"},
    {500175, 203900, 84, "boiled_water"},
    {500176, 201901, 93, "control_element_part1"},
    {500177, 208900, 93, "control_element_part2"},
    {500199, 202901, 81, "lever"},
    {500143, 217900, 90, "circuit_plate"},
    {500200, 202901, 81, "shovel"},
    {500178, 206901, 90, "ventilator_btn"},
    {500179, 217900, -1, "gas_burner"},
    {500202, 202900, 81, "blanket"},
    {500203, 201902, -1, "hat_figurine_part1"},
    {500204, 201902, 83, "shovel_of_snow"},
    {500180, 207900, -1, "bird_figurine"},
    {500181, 216900, -1, "xelophone"},
    {500193, 216900, -1, "rope_ladder"},
    {500205, 203901, -1, "hat_figurine_part2"},
    {500206, 206901, -1, "board_fragment_2"},
    {500198, 206900, -1, "ice_crystal1"},
    {500207, 205900, -1, "ice_crystal2"},
}};

// Widens byte by byte without decoding, which is enough for the plain ASCII names of the table.
// The text must be non-null and zero-terminated; an empty one gives an empty string. The step
// through unsigned char keeps bytes above 127 from turning into negative values.
std::wstring Widen(const char* ascii)
{
    std::wstring out;
    for (const char* p = ascii; *p; ++p)
        out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return out;
}

} // namespace

// The catalogue is built on the first call and lives until the program ends, so object pointers
// taken from it hold until Clear() or exit.
cInventoryObjectManager& cInventoryObjectManager::Instance()
{
    static cInventoryObjectManager manager;
    return manager;
}

const wchar_t* cInventoryObjectManager::ErrorName()
{
    return kErrorName;
}

// Does not look for an existing object. Adding an id twice leaves two objects, and FindById() goes
// on returning the earlier one; use Register() where the id may be known already.
cInventoryObject* cInventoryObjectManager::Add(int id)
{
    cInventoryObject& object = m_objects.emplace_back();
    object.SetOwnerGroup(-1);
    object.SetId(id);
    object.SetDisplayName(kErrorName);
    return &object;
}

// Sets only group, id and name. An object that already exists keeps its pictures, sizes, offset
// and counter, so the caller has to set those again if they should change.
cInventoryObject* cInventoryObjectManager::Register(int ownerGroup, int id, const wchar_t* displayName)
{
    cInventoryObject* object = FindById(id);
    if (object) {
        // Must run before the new group is stored below, as it compares against the old one. Any
        // old group of 0 or more that differs is reported: 179900 to 172900 is, and so is 179900
        // to -1, but -1 to 179900 is not. The new group is taken in either case.
        if (object->GetOwnerGroup() >= 0 && object->GetOwnerGroup() != ownerGroup)
            ReportErrorLine(kSource, kLineOwnerMoved);
    } else {
        // A list never relocates its elements, so this address stays good while more objects are
        // added.
        object = &m_objects.emplace_back();
    }
    object->SetOwnerGroup(ownerGroup);
    object->SetId(id);
    // The pointer is stored, not the text, so the caller must keep the name alive as long as the
    // object.
    object->SetDisplayName(displayName);
    return object;
}

// Linear scan; the catalogue keeps ownership of the object returned, and null means the id is
// unknown.
cInventoryObject* cInventoryObjectManager::FindById(int id)
{
    for (cInventoryObject& object : m_objects)
        if (object.GetId() == id)
            return &object;
    return nullptr;
}

// The wanted path is folded once and every stored path is folded as the scan reaches it, so this
// costs more than FindById(). Objects that never got pictures hold the path "notex", and searching
// for that text returns the first of them.
cInventoryObject* cInventoryObjectManager::FindByIconPath(const wchar_t* path)
{
    if (!path)
        return nullptr;
    const std::wstring wanted = FoldKeyCase(path);
    for (cInventoryObject& object : m_objects)
        if (FoldKeyCase(object.GetIconPath()) == wanted)
            return &object;
    return nullptr;
}

// A view of the static table: nothing is copied, and it stays valid for the whole run.
std::span<const sInventoryItemRow> GetBuiltInInventoryItems()
{
    return kBuiltInItems;
}

void LoadInventoryTexts(cStringTable& table)
{
    table.LoadWithNewline(L"data/Inventory/text.txt", L'^');
}

void RegisterInventoryItems(cStringTable& table, const InventoryIconSizeFn& iconSize)
{
    cInventoryObjectManager& catalogue = cInventoryObjectManager::Instance();
    // The same for every item, so it is converted from pixels to world units once, before the
    // loop.
    const Vec2 big = pixelSizeToWorldF(kBigImagePixels, kBigImagePixels);
    for (const sInventoryItemRow& row : kBuiltInItems) {
        const std::wstring key = Widen(row.name);
        // The name "animal_net" gives "data/Inventory/animal_net.png" here and
        // "data/Inventory/animal_net_big.png" below.
        const std::wstring iconPath = L"data/Inventory/" + key + L".png";
        const std::wstring bigPath = L"data/Inventory/" + key + L"_big.png";
        // The object keeps the pointer obtained from the table, so the table has to outlive the
        // catalogue's use of the name.
        cInventoryObject* object = catalogue.Register(row.ownerGroup, row.id, table.Get(key.c_str()));
        // Big and third picture share one file, so the fallback to the icon does not come into
        // play for built-in items.
        object->SetImagePaths(iconPath.c_str(), bigPath.c_str(), bigPath.c_str());
        // The default argument is an empty std::function; calling that would throw, hence the test
        // and the fixed size.
        const Vec2 icon = iconSize ? iconSize(iconPath) : Vec2{0.1f, 0.1f};
        object->SetImageSizes(icon.x, icon.y, big.x, big.y, big.x, big.y);
    }
}

// Loads the icon pictures only. The "_big" files are named later by RegisterInventoryItems() but
// are not loaded here.
void LoadInventoryTexts(cTextureGroup& textures, cStringTable& table)
{
    LoadInventoryTexts(table);
    for (const sInventoryItemRow& row : kBuiltInItems)
        textures.Load((L"data/Inventory/" + Widen(row.name) + L".png").c_str(), plat::PixelFormat::A8R8G8B8);
}

// Call LoadInventoryTexts() with the same group first, since each size is read from the icon
// texture held there under the same path.
void RegisterInventoryItems(cTextureGroup& textures, cStringTable& table)
{
    // With the table as first argument this picks the other overload, so it is no recursion. The
    // lambda may hold the group by reference because it is used only during this call.
    RegisterInventoryItems(table, [&textures](const std::wstring& iconPath) {
        return textures.Find(iconPath.c_str())->GetWorldSize();
    });
}
