/*
 * Holds the fixed table of scenes and finds a row by scene number or by one of three event ids.
 * The four lookups share one search and answer null when nothing matches. SceneNumberToTravelEvent
 * does not read the table: it works the request id out from ranges and single cases. For scenes 1
 * to 71 and 80 to 98 its answer equals the second of the four event numbers in the scene's row, so
 * a change to either must be made in both. Nothing here changes at run time, so calls may come in
 * any order.
 */
#include "game/state/cSceneTable.h"


#include <array>

namespace {
// Lets the row below use the same constant that callers of cSceneTable see, so the two cannot
// drift apart.
constexpr int kIntroMovie = cSceneTable::kIntroMovie;

// Scenes 1 to 71 and 80 to 98 plus the intro movie make the 91 rows; 72 to 79 have none. The size
// is written out, so it must grow with each new row: too many rows do not compile, while too large
// a size leaves default rows at the end that the searches would also visit. Within each of the
// four event columns no number occurs twice, which lets an event id name one row. The numbering is
// not regular throughout, so a new row's ids cannot be worked out from its neighbours.
constexpr std::array<sSceneTableRow, 91> kRows{{
    {1, "cScene1", eSceneKind::kCartridge, 110001, 110062, 110063, 116405},
    {2, "cScene2", eSceneKind::kCartridge, 110002, 110064, 110065, 116406},
    {3, "cScene3", eSceneKind::kCartridge, 110003, 110066, 110067, 116407},
    {4, "cScene4", eSceneKind::kCartridge, 110004, 110068, 110069, 116408},
    {5, "cScene5", eSceneKind::kCartridge, 110005, 110070, 110071, 116409},
    {6, "cScene6", eSceneKind::kCartridge, 110006, 110072, 110073, 116410},
    {7, "cScene7", eSceneKind::kCartridge, 110007, 110074, 110075, 116411},
    {8, "cScene8", eSceneKind::kCartridge, 110008, 110076, 110077, 116412},
    {9, "cScene9", eSceneKind::kCartridge, 110009, 110078, 110079, 116413},
    {10, "cScene10", eSceneKind::kCartridge, 110010, 110080, 110081, 116414},
    {11, "cScene11", eSceneKind::kCartridge, 110011, 110082, 110083, 116415},
    {12, "cScene12", eSceneKind::kCartridge, 110012, 110084, 110085, 116416},
    {13, "cScene13", eSceneKind::kCartridge, 110013, 110086, 110087, 116417},
    {14, "cScene14", eSceneKind::kCartridge, 110014, 110088, 110089, 116418},
    {15, "cScene15", eSceneKind::kDataDriven, 110015, 110090, 110091, 116419},
    {16, "cScene16", eSceneKind::kCartridge, 110016, 110092, 110093, 116420},
    {17, "cScene17", eSceneKind::kDataDriven, 110017, 110094, 110095, 116421},
    {18, "cScene18", eSceneKind::kDataDriven, 110018, 110096, 110097, 116422},
    {19, "cScene19", eSceneKind::kCartridge, 110019, 110098, 110099, 116423},
    {20, "cScene20", eSceneKind::kCartridge, 110020, 110100, 110101, 116424},
    {21, "cScene21", eSceneKind::kCartridge, 110021, 110102, 110103, 116425},
    {22, "cScene22", eSceneKind::kCartridge, 110022, 110104, 110105, 116426},
    {23, "cScene23", eSceneKind::kDataDriven, 110023, 110106, 110107, 116427},
    {24, "cScene24", eSceneKind::kCartridge, 110024, 110108, 110109, 116428},
    {25, "cScene25", eSceneKind::kCartridge, 110025, 110110, 110111, 116429},
    {26, "cScene26", eSceneKind::kCartridge, 110026, 110112, 110113, 116430},
    {27, "cScene27", eSceneKind::kDataDriven, 110027, 110114, 110115, 116431},
    {28, "cScene28", eSceneKind::kDataDriven, 110028, 110116, 110117, 116432},
    {29, "cScene29", eSceneKind::kCartridge, 110029, 110118, 110119, 116433},
    {30, "cScene30", eSceneKind::kDataDriven, 110030, 110120, 110121, 116434},
    {31, "cScene31", eSceneKind::kCartridge, 110031, 110122, 110123, 116435},
    {32, "cScene32", eSceneKind::kCartridge, 110032, 110124, 110125, 116436},
    {33, "cScene33", eSceneKind::kDataDriven, 110033, 110126, 110127, 116437},
    {34, "cScene34", eSceneKind::kDataDriven, 110034, 110128, 110129, 116438},
    {35, "cScene35", eSceneKind::kDataDriven, 110035, 110130, 110131, 116439},
    {36, "cScene36", eSceneKind::kDataDriven, 110036, 110132, 110133, 116440},
    {37, "cScene37", eSceneKind::kDataDriven, 110037, 110134, 110135, 116441},
    {38, "cScene38", eSceneKind::kCartridge, 110038, 110136, 110137, 116442},
    {39, "cScene39", eSceneKind::kCartridge, 110039, 110138, 110139, 116443},
    {kIntroMovie, "cIntroMovie", eSceneKind::kCartridge, 107981, 107983, 107984, 107985},
    {40, "cScene40", eSceneKind::kCartridge, 110040, 110140, 110141, 116444},
    {41, "cScene41", eSceneKind::kCartridge, 110041, 110142, 110143, 116445},
    {42, "cScene42", eSceneKind::kDataDriven, 110042, 110144, 110145, 116446},
    {43, "cScene43", eSceneKind::kCartridge, 110043, 110146, 110147, 116447},
    {44, "cScene44", eSceneKind::kHiddenObject, 110044, 110148, 110149, 116448},
    {45, "cScene45", eSceneKind::kCartridge, 110045, 110150, 110151, 116449},
    {46, "cScene46", eSceneKind::kDataDriven, 110046, 110152, 110153, 116450},
    {47, "cScene47", eSceneKind::kDataDriven, 110047, 110154, 110155, 116451},
    {48, "cScene48", eSceneKind::kDataDriven, 110048, 110156, 110157, 116452},
    {49, "cScene49", eSceneKind::kDataDriven, 110049, 110158, 110159, 116453},
    {50, "cScene50", eSceneKind::kHiddenObject, 110050, 110160, 110161, 116454},
    {51, "cScene51", eSceneKind::kCartridge, 110051, 110162, 110163, 116455},
    {52, "cScene52", eSceneKind::kHOGame, 110052, 110164, 110165, 116456},
    {53, "cScene53", eSceneKind::kCartridge, 110053, 110166, 110167, 116457},
    {54, "cScene54", eSceneKind::kCartridge, 110054, 110168, 110169, 116458},
    {55, "cScene55", eSceneKind::kDataDriven, 110055, 110170, 110171, 116459},
    {56, "cScene56", eSceneKind::kCartridge, 110056, 110172, 110173, 116460},
    {57, "cScene57", eSceneKind::kHiddenObject, 110057, 110174, 110175, 116461},
    {58, "cScene58", eSceneKind::kCartridge, 110058, 110176, 110177, 116462},
    {59, "cScene59", eSceneKind::kHiddenObject, 110059, 110178, 110179, 116463},
    {60, "cScene60", eSceneKind::kCartridge, 119059, 119176, 119177, 116464},
    {61, "cScene61", eSceneKind::kDataDriven, 119060, 119178, 119179, 116465},
    {62, "cScene62", eSceneKind::kCartridge, 119061, 119180, 119181, 116466},
    {63, "cScene63", eSceneKind::kCartridge, 119062, 119182, 119183, 116467},
    {64, "cScene64", eSceneKind::kDataDriven, 1190620, 1191820, 1191830, 1164670},
    {65, "cScene65", eSceneKind::kHiddenObject, 119064, 1101740, 1101750, 1164680},
    {66, "cScene66", eSceneKind::kCartridge, 119065, 1101741, 1101752, 1164681},
    {67, "cScene67", eSceneKind::kCartridge, 1190650, 11017410, 11017520, 11646810},
    {68, "cScene68", eSceneKind::kCartridge, 102105, 107657, 107658, 107659},
    {69, "cScene69", eSceneKind::kDataDriven, 102106, 107663, 107664, 107665},
    {70, "cScene70", eSceneKind::kCartridge, 102107, 107673, 107674, 107675},
    {71, "cScene71", eSceneKind::kCartridge, 1190651, 11017411, 11017521, 11646811},
    {80, "cScene80", eSceneKind::kCartridge, 102110, 107682, 107683, 107684},
    {81, "cScene81", eSceneKind::kCartridge, 102111, 107685, 107686, 107687},
    {82, "cScene82", eSceneKind::kCartridge, 102112, 107688, 107689, 107690},
    {83, "cScene83", eSceneKind::kCartridge, 102113, 107691, 107692, 107693},
    {84, "cScene84", eSceneKind::kCartridge, 102114, 107694, 107695, 107696},
    {85, "cScene85", eSceneKind::kDataDriven, 102115, 107697, 107698, 107699},
    {86, "cScene86", eSceneKind::kCartridge, 102116, 107700, 107701, 107702},
    {87, "cScene87", eSceneKind::kDataDriven, 102117, 107703, 107704, 107705},
    {88, "cScene88", eSceneKind::kDataDriven, 102118, 107706, 107707, 107708},
    {89, "cScene89", eSceneKind::kCartridge, 102119, 107709, 107710, 107711},
    {90, "cScene90", eSceneKind::kDataDriven, 102120, 107712, 107713, 107714},
    {91, "cScene91", eSceneKind::kDataDriven, 102121, 107715, 107716, 107717},
    {92, "cScene92", eSceneKind::kCartridge, 102122, 107718, 107719, 107720},
    {93, "cScene93", eSceneKind::kDataDriven, 102123, 107721, 107722, 107723},
    {94, "cScene94", eSceneKind::kDataDriven, 102124, 107724, 107725, 107726},
    {95, "cScene95", eSceneKind::kDataDriven, 102125, 107727, 107728, 107729},
    {96, "cScene96", eSceneKind::kHiddenObject, 102126, 107730, 107731, 107732},
    {97, "cScene97", eSceneKind::kHiddenObject, 1190653, 11646830, 11646831, 11646832},
    {98, "cScene98", eSceneKind::kDataDriven, 1190654, 11646850, 11646851, 11646852},
}};

// Takes a test for a row and returns the first row that passes. The pointer leads into the
// constant table, so it stays valid for the whole run and the caller owns nothing. Rows are tried
// one by one from the top, so the table needs no sorting; the intro movie can stand between scenes
// 39 and 40.
template <typename Key>
const sSceneTableRow* FindRow(Key key)
{
    for (const sSceneTableRow& row : kRows)
        if (key(row))
            return &row;
    return nullptr;
}

} // namespace

std::span<const sSceneTableRow> cSceneTable::Rows()
{
    // The span views the table itself without copying it, in the order written above, with the
    // intro movie among the numbered scenes.
    return kRows;
}

// Null for a number without a row, such as 75, so callers must check before using the result.
const sSceneTableRow* cSceneTable::FindScene(int scene)
{
    return FindRow([scene](const sSceneTableRow& row) { return row.scene == scene; });
}

// Only this one event field is compared. An id from another column of the same row is not found
// here, so the caller must know which kind of event it holds.
const sSceneTableRow* cSceneTable::FindByGoto(int eventId)
{
    return FindRow([eventId](const sSceneTableRow& row) { return row.gotoEvent == eventId; });
}

const sSceneTableRow* cSceneTable::FindBySwitch(int eventId)
{
    return FindRow([eventId](const sSceneTableRow& row) { return row.switchEvent == eventId; });
}

const sSceneTableRow* cSceneTable::FindByEntered(int eventId)
{
    return FindRow([eventId](const sSceneTableRow& row) { return row.enteredEvent == eventId; });
}

// Answers an id for every number, even one without a scene, so a result does not prove that the
// scene exists; FindScene does. The ranges and cases do not overlap, so the order of the tests
// does not affect the answer.
int cSceneTable::SceneNumberToTravelEvent(int scene)
{
    // The same value the first formula gives for scene 1: 110060 + 2 * 1.
    constexpr int kSceneOneRequest = 110062;
    // Ids go up in twos because each row's next event number lies between them: scene 1 has 110062
    // and 110063, scene 2 has 110064 and 110065. Scene 59 gives 110178. 0 is let in as well and
    // gives 110060.
    if (scene >= 0 && scene <= 59)
        return 110060 + 2 * scene;
    // A new run of numbers starts at scene 60: the formula above would give 110180, but the row
    // has 119176. Scene 63 gives 119182.
    if (scene >= 60 && scene <= 63)
        return 119176 + 2 * (scene - 60);
    // From 64 on the ids follow no common step, so each is listed by itself and must be kept equal
    // to its row.
    switch (scene) {
    case 64: return 1191820;
    case 65: return 1101740;
    case 66: return 1101741;
    case 67: return 11017410;
    case 68: return 107657;
    case 69: return 107663;
    case 70: return 107673;
    case 71: return 11017411;
    // 72 and 73 have requests of their own but no scene: the container ignores them.
    case 72: return 107734;
    case 73: return 11017412;
    // These two stand apart from the range below: its formula would give 107733 for scene 97,
    // where the row has 11646830.
    case 97: return 11646830;
    case 98: return 11646850;
    // Leaves the switch for the range test below, which scenes 80 to 96 still need.
    default: break;
    }
    // Steps of three here, as each of these rows uses three numbers in sequence: scene 80 has
    // 107682 to 107684 and scene 81 starts at 107685. Scene 96 gives 107682 + 48 = 107730.
    if (scene >= 80 && scene <= 96)
        return 107682 + 3 * (scene - 80);
    // Reached by negative numbers, 74 to 79 and anything above 98: they lead to scene 1 instead of
    // reporting an error.
    return kSceneOneRequest;
}
