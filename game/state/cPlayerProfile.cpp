/*
 * Holds one player's progress and turns it into a text file of key and value lines and back. Save
 * writes the profile-wide keys first and then a block per scene, an order that loading depends on:
 * LoadFile hands each line to ApplyProfileKey until the scene cursor moves, and to ApplySceneKey
 * throughout. The remaining methods work on the same members in memory: scene records, travel
 * history, inventory lists, window states and recipe flags. Inventory objects come from outside
 * and are held as plain pointers, so only their ids go into the file.
 */
#include "game/state/cPlayerProfile.h"

#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cBinaryCipher.h"
#include "Engine/dev/core/cIniFileReader.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "game/state/cAtomicIniWriter.h"
#include "game/state/cSaveNotices.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cProfileFolder.h"
#include "game/state/cRecipeDatabase.h"
#include "game/state/cStreamingConfig.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>

namespace {

constexpr const char* kSource = "cPlayerProfile.cpp";
constexpr int kLineNegativeScene = 2408;
constexpr int kLineNegativeEvent = 2413;
constexpr int kLineSceneOutOfRange = 2901;
constexpr int kLineUnsafeName = 2902;
constexpr int kLineExtraInfoCleaned = 2903;

constexpr wchar_t kUnnamed[] = L"_corrupted";
constexpr wchar_t kDefaultProfileName[] = L"tq__";

// A static inside the function exists from the first call on, whatever order globals are built in.
// It is empty until SetPickupWindowHider is called, so test it before calling it.
cPlayerProfile::PickupWindowHider& Hider()
{
    static cPlayerProfile::PickupWindowHider hider;
    return hider;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Leading blanks, an optional sign and digits; whatever follows is ignored, no number is 0,
// and values past the int range stop at its ends.
int ToInt(std::wstring_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    // The cap is applied at every digit so that a long number cannot overflow. It is one above
    // INT_MAX so that -2147483648 still comes out exactly; 99999999999 is held at 2147483648 here
    // and clamped to 2147483647 below.
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = std::min(value * 10 + (text[i] - L'0'), static_cast<long long>(INT_MAX) + 1);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

// A decimal number in the C locale whatever the process locale; no number is 0.
float ToFloat(std::wstring_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // std::from_chars does not accept a leading plus, so it is skipped here.
    if (i < text.size() && text[i] == L'+')
        ++i;
    char narrow[64];
    size_t n = 0;
    // Copies up to the first character that cannot belong to a number: "1.5,7" leaves "1.5". Words
    // such as "inf" leave nothing and so give 0.
    for (; i < text.size() && n < sizeof narrow; ++i) {
        wchar_t c = text[i];
        if (!(IsDigit(c) || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E'))
            break;
        narrow[n++] = static_cast<char>(c);
    }
    double value = 0.0;
    auto [end, ec] = std::from_chars(narrow, narrow + n, value);
    if (ec != std::errc())
        return 0.0f;
    return static_cast<float>(value);
}

// Gives one part more than there are commas, so an empty text yields one empty part and "7,"
// yields "7" and an empty one. The parts are views into text, which must outlive them.
std::vector<std::wstring_view> SplitCommas(std::wstring_view text)
{
    std::vector<std::wstring_view> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(L',', start);
        parts.push_back(text.substr(start, comma == std::wstring_view::npos ? std::wstring_view::npos : comma - start));
        if (comma == std::wstring_view::npos)
            return parts;
        start = comma + 1;
    }
}

// Keys are compared without regard to case; they are all ASCII.
std::wstring LowerAscii(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

// Each id is followed by a comma, the last one too: 3 and 8 become "3,8,".
std::wstring IdList(const std::vector<int>& ids)
{
    std::wstring text;
    for (int id : ids) {
        text += std::to_wstring(id);
        text += L',';
    }
    return text;
}

// "bits" and 7 give "bits7". The number has no leading zero, and ApplySceneKey refuses keys that
// have one.
std::wstring IndexedKey(const wchar_t* key, int index)
{
    return key + std::to_wstring(index);
}

// Drops the pointer from the list and leaves the object alone. Null entries are passed over.
void RemoveFirstWithId(std::vector<cInventoryObject*>& list, int id)
{
    auto it = std::find_if(list.begin(), list.end(), [id](const cInventoryObject* o) { return o && o->GetId() == id; });
    if (it != list.end())
        list.erase(it);
}

bool Contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// A line break or '=' inside the quoted text would split its line on load (and could forge
// keys such as a second scene line); they become blanks.
std::wstring SafeExtraInfo(const std::wstring& text, bool& cleaned)
{
    std::wstring out = text;
    for (wchar_t& c : out) {
        if (c < 0x20 || c == L'=') {
            // One blank replaces one character, so "a=b" becomes "a b" and the length stays the
            // same. The flag is only ever raised, which lets Save share one across all scenes.
            c = L' ';
            cleaned = true;
        }
    }
    return out;
}

} // namespace

// Progress through a file being loaded. The cursor is the number of the last accepted scene line
// minus one, so it is still -1 after "scene0" and becomes 0 at "scene1". The counters tell
// LoadFile whether the file was complete.
struct cPlayerProfile::sLoadState {
    int cursor = -1;
    int sceneKeys = 0;
    int bitsKeys = 0;
    int rewardKeys = 0;
};

void cPlayerProfile::SetPickupWindowHider(PickupWindowHider hider)
{
    Hider() = std::move(hider);
}

cPlayerProfile::cPlayerProfile()
{
    skipLockTime.fill(1000.0f);
    ResetProgress();
    // ResetProgress leaves the hint charge alone, so a new profile gets its full charge here.
    hintRechargeAmount = hintRechargeTime;
}

// Starts the game over for the same player: name, difficulty, settings and file name are not
// touched.
void cPlayerProfile::ResetProgress()
{
    for (cSceneRecord& record : sceneRecords)
        record.ResetProgress();
    teleportChargeTime = teleportChargeFullTime;
    waitingInvItem = -1;
    lastScene = -1;
    prevLastScene = -1;
    lastSceneEvent = -1;
    prevLastSceneEvent = -1;
    lastChapter = -1;
    lastDiscoveredZododPagePair = -1;
    lastViewedRecipeIndexInList = 0;
    chapterExtraDesc = 0;
    chapterindex = 0;
    tutbits = 0;
    foundZododCount = 0;
    isFeyInInventory = 0;
    isMapAvailable = 0;
    strategyGuidePage = 0;
    invAmount.clear();
    objectStates.clear();
    foundInvObjects.clear();
    usedInvObjects.clear();
    inventoryList.clear();
    discoveredRecipes.clear();
    heldItem = nullptr;
    hints = 1;
    skipLockTime.fill(1000.0f);
}

// ---------------------------------------------------------------------------------------------
// Saving

bool cPlayerProfile::Save(const std::wstring& folder)
{
    const cGameSettings& live = cGameSettings::Live();
    // A profile that already has a file goes back to that file, even if its name would now give
    // another one.
    const std::wstring fileName = m_fileName.empty() ? cProfileFolder::ProfileFileName(name) : m_fileName;
    const std::wstring path = cProfileFolder::FilePath(folder, fileName);
    if (path.empty() || !cProfileFolder::IsValidProfileName(name)) {
        // The name would put the file somewhere else than the profile folder.
        ReportErrorLine(kSource, kLineUnsafeName);
        // Taken over even though nothing is written, so the profile in memory agrees with the live
        // settings on this path too.
        settings = live;
        return false;
    }

    cAtomicIniWriter file;
    // The stamp is the one remembered from the last load or successful save of this profile.
    file.Open(path, m_fileStamp);
    file.WriteInt(L"gameDifficulty", gameDifficulty);
    file.WriteInt(L"chapterindex", chapterindex);
    file.WriteInt(L"chapterExtraDesc", chapterExtraDesc);

    // The values come from the live settings, not from this profile's copy, which is brought up to
    // date after them.
    file.WriteFloat(L"scorevol", live.scorevol);
    file.WriteFloat(L"envvol", live.envvol);
    file.WriteFloat(L"sfxvol", live.sfxvol);
    file.WriteFloat(L"vovol", live.vovol);
    file.WriteInt(L"windowed", live.windowed ? 1 : 0);
    file.WriteInt(L"widescreen", live.widescreen ? 1 : 0);
    file.WriteInt(L"cc", live.cc ? 1 : 0);
    file.WriteInt(L"filmgrain", live.filmgrain ? 1 : 0);
    file.WriteInt(L"lockinv", live.lockinv ? 1 : 0);
    file.WriteInt(L"portrait", live.portrait ? 1 : 0);
    file.WriteInt(L"wndPosX", live.wndPosX);
    file.WriteInt(L"wndPosY", live.wndPosY);
    file.WriteInt(L"wp_fallback1024x768", live.wp_fallback1024x768);
    settings = live;

    file.Write(L"player name", name.c_str());

    file.WriteFloat(L"hintRechargeAmount", hintRechargeAmount);
    file.WriteInt(L"tutbits", tutbits);
    file.WriteInt(L"foundZododCount", foundZododCount);
    file.WriteFloat(L"teleportChargeTime", teleportChargeTime);
    file.WriteInt(L"isFeyInInventory", isFeyInInventory);
    file.WriteInt(L"isMapAvailable", isMapAvailable);
    file.WriteInt(L"lastDiscoveredZododPagePair", lastDiscoveredZododPagePair);
    file.WriteInt(L"lastScene", lastScene);
    file.WriteInt(L"waitingInvItem", waitingInvItem);
    file.WriteInt(L"prevLastScene", prevLastScene);
    file.WriteInt(L"lastSceneEvent", lastSceneEvent);
    file.WriteInt(L"prevLastSceneEvent", prevLastSceneEvent);
    file.WriteInt(L"lastChapter", lastChapter);
    file.WriteInt(L"strategyGuidePage", strategyGuidePage);
    file.WriteInt(L"lastViewedRecipeIndexInList", lastViewedRecipeIndexInList);

    // One line per item under a repeated key. Loading adds them up through AddItemAmount, which
    // ignores amounts below 1.
    for (const sItemAmount& entry : invAmount)
        file.Write(L"invAmount", FormatWideString(L"%i,%i", entry.id, entry.amount).c_str());
    // The group comes before the component here, the reverse of the order used by SaveObjectState;
    // ApplyProfileKey reads it in this order. Alpha keeps two decimals, so 0.333 comes back as
    // 0.33.
    for (const sObjectState& state : objectStates)
        file.Write(L"objectState", FormatWideString(L"%i,%i,%i,%i,%.2f", state.groupId, state.componentId,
                                                    state.visible ? 1 : 0, state.enabled ? 1 : 0,
                                                    static_cast<double>(state.alpha)).c_str());
    if (!discoveredRecipes.empty()) {
        std::wstring value;
        // Pairs of index and flags in one value, such as "4,1,9,0," for recipes 4 and 9.
        for (const sRecipeEntry& entry : discoveredRecipes)
            value += FormatWideString(L"%i,%i,", entry.index, entry.flags);
        file.Write(L"discoveredRecipes", value.c_str());
    }
    if (!foundInvObjects.empty())
        file.Write(L"foundInvObjects", IdList(foundInvObjects).c_str());
    if (!usedInvObjects.empty())
        file.Write(L"usedInvObjects", IdList(usedInvObjects).c_str());
    // The held item has left the panel but usually still stands in inventoryList, so its id can be
    // written twice. Loading keeps only the later line of an id, so no double appears.
    if (heldItem)
        file.WriteInt(L"inventory", heldItem->GetId());
    file.WriteInt(L"hints", hints);
    for (const cInventoryObject* object : inventoryList)
        if (object)
            file.WriteInt(L"inventory", object->GetId());

    bool cleaned = false;
    for (int i = 0; i < kSceneCount; ++i) {
        const cSceneRecord& record = sceneRecords[static_cast<size_t>(i)];
        // Has to be the first line of each block, since it moves the cursor that decides which
        // scene numbers are accepted. This line, rewardid and bits are written for every scene,
        // because LoadFile counts them; empty lists and default map values can be left out.
        file.WriteInt(IndexedKey(L"scene", i).c_str(), record.visited ? 1 : 0);
        if (!record.activeItems.empty())
            file.Write(IndexedKey(L"activeItems", i).c_str(), IdList(record.activeItems).c_str());
        if (!record.activeDuplicateItems.empty())
            file.Write(IndexedKey(L"activeDuplicateItems", i).c_str(), IdList(record.activeDuplicateItems).c_str());
        if (!record.originalActiveDuplicateItems.empty())
            file.Write(IndexedKey(L"originalActiveDuplicateItems", i).c_str(),
                       IdList(record.originalActiveDuplicateItems).c_str());
        if (!record.originalActiveItems.empty())
            file.Write(IndexedKey(L"originalActiveItems", i).c_str(), IdList(record.originalActiveItems).c_str());
        file.WriteInt(IndexedKey(L"rewardid", i).c_str(), record.rewardid);
        file.WriteInt(IndexedKey(L"bits", i).c_str(), record.bits);
        file.WriteFloat(IndexedKey(L"skiplockTIME", i).c_str(), skipLockTime[static_cast<size_t>(i)]);
        // WriteString puts the text in quotes, and ApplySceneKey takes the first and last
        // character off again.
        file.WriteString(IndexedKey(L"extrainfo", i).c_str(), SafeExtraInfo(record.extrainfo, cleaned).c_str());
        if (record.map_sceneDiscoveredFlag != 0)
            file.WriteInt(IndexedKey(L"map_sceneDiscoveredFlag", i).c_str(), record.map_sceneDiscoveredFlag);
        if (record.map_sceneDiscoveredInterests != 0)
            file.WriteInt(IndexedKey(L"map_sceneDiscoveredInterests", i).c_str(),
                          record.map_sceneDiscoveredInterests);
        if (record.map_sceneDiscoveredObjective >= 0)
            file.WriteInt(IndexedKey(L"map_sceneDiscoveredObjective", i).c_str(),
                          record.map_sceneDiscoveredObjective);
    }
    if (cleaned)
        ReportErrorLine(kSource, kLineExtraInfoCleaned);
    // The save counts as failed even when a copy could be kept aside, and file name and stamp stay
    // as they were for the next try.
    if (!file.Commit()) {
        // Not thrown away: kept where the game can write, and the player told.
        cSaveNotices& notices = cSaveNotices::Instance();
        const bool kept = file.KeepAside(notices.AsideFoldersFor(cProfileFolder::NormalizeFolder(folder)), fileName, m_aside);
        notices.Report({cSaveNotices::eWhat::kProgress, name, path, file.Problem(), file.Error(),
                        kept ? m_aside.path : std::wstring()});
        return false;
    }
    m_fileName = fileName;
    m_fileStamp = file.Written();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loading

bool cPlayerProfile::Load(const std::wstring& path)
{
    return LoadFile(path) == eLoadResult::kLoaded;
}

// Starts from a fresh profile, so values missing from the file have their defaults. kUnreadable
// means that the file could not be read, kInvalid that its content is no complete profile; callers
// must not treat the two alike.
cPlayerProfile::eLoadResult cPlayerProfile::LoadFile(const std::wstring& path)
{
    *this = cPlayerProfile();
    const size_t slash = path.find_last_of(L"/\\");
    // Set before anything can fail, so even an unreadable profile knows its file. "saves/a.ini"
    // gives "a.ini".
    m_fileName = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (!cProfileFolder::IsReadable(path))
        return eLoadResult::kUnreadable;
    cIniFileReader reader;
    // An empty file cannot be opened by the reader either, but it counts as invalid content, not
    // as a reading problem.
    if (!reader.Open(path.c_str(), cBinaryCipher::kPlain))
        return cProfileFolder::IsEmpty(path) ? eLoadResult::kInvalid : eLoadResult::kUnreadable;
    m_fileStamp = reader.Stamp();

    sLoadState state;
    while (cIniFileReader* line = reader.NextLine()) {
        const std::wstring key = LowerAscii(line->GetKey());
        const std::wstring& value = line->GetValue();
        // Profile keys are taken only until "scene1" is accepted; after that a line such as
        // "hints" is ignored. That is why Save writes them all before the scenes.
        if (state.cursor == -1)
            ApplyProfileKey(key, value);
        ApplySceneKey(state, key, value);
    }

    // An item still waiting when the game was saved goes straight into the inventory. Done after
    // all lines are read, this puts it last in the list, and clearing the field keeps it from
    // being added again after the next save.
    if (waitingInvItem >= 0) {
        AddLoadedInventoryItem(waitingInvItem);
        waitingInvItem = -1;
    }

    if (!cProfileFolder::IsValidProfileName(name))
        return eLoadResult::kInvalid;
    // The default profile is accepted without the scene counts, so this test must stay ahead of
    // them.
    if (LowerAscii(name) == kDefaultProfileName)
        return eLoadResult::kLoaded;
    // Each count must match exactly: a file cut off early has too few lines, and a repeated scene
    // line makes one too many.
    if (name == kUnnamed || state.sceneKeys != kSceneCount || state.bitsKeys != kSceneCount ||
        state.rewardKeys != kSceneCount)
        return eLoadResult::kInvalid;
    return eLoadResult::kLoaded;
}

// Looks the key up in tables of member pointers, then in the chain of special cases; unknown keys
// are ignored. Settings go into this profile's copy, not into the live ones.
void cPlayerProfile::ApplyProfileKey(const std::wstring& key, const std::wstring& value)
{
    struct IntKey {
        const wchar_t* key;
        int cPlayerProfile::*field;
    };
    // The names must be in lower case, because LoadFile folds the key before comparing.
    static const IntKey kIntKeys[] = {
        {L"gamedifficulty", &cPlayerProfile::gameDifficulty},
        {L"chapterindex", &cPlayerProfile::chapterindex},
        {L"chapterextradesc", &cPlayerProfile::chapterExtraDesc},
        {L"lastscene", &cPlayerProfile::lastScene},
        {L"waitinginvitem", &cPlayerProfile::waitingInvItem},
        {L"prevlastscene", &cPlayerProfile::prevLastScene},
        {L"lastsceneevent", &cPlayerProfile::lastSceneEvent},
        {L"prevlastsceneevent", &cPlayerProfile::prevLastSceneEvent},
        {L"lastchapter", &cPlayerProfile::lastChapter},
        {L"strategyguidepage", &cPlayerProfile::strategyGuidePage},
        {L"lastviewedrecipeindexinlist", &cPlayerProfile::lastViewedRecipeIndexInList},
        {L"tutbits", &cPlayerProfile::tutbits},
        {L"foundzododcount", &cPlayerProfile::foundZododCount},
        {L"isfeyininventory", &cPlayerProfile::isFeyInInventory},
        {L"ismapavailable", &cPlayerProfile::isMapAvailable},
        {L"lastdiscoveredzododpagepair", &cPlayerProfile::lastDiscoveredZododPagePair},
        {L"hints", &cPlayerProfile::hints},
    };
    for (const IntKey& entry : kIntKeys) {
        if (key == entry.key) {
            this->*entry.field = ToInt(value);
            return;
        }
    }

    struct SettingsFloat {
        const wchar_t* key;
        float cGameSettings::*field;
    };
    static const SettingsFloat kVolumes[] = {
        {L"scorevol", &cGameSettings::scorevol},
        {L"envvol", &cGameSettings::envvol},
        {L"sfxvol", &cGameSettings::sfxvol},
        {L"vovol", &cGameSettings::vovol},
    };
    for (const SettingsFloat& entry : kVolumes) {
        if (key == entry.key) {
            settings.*entry.field = ToFloat(value);
            return;
        }
    }

    struct SettingsFlag {
        const wchar_t* key;
        bool cGameSettings::*field;
    };
    static const SettingsFlag kFlags[] = {
        {L"windowed", &cGameSettings::windowed},   {L"widescreen", &cGameSettings::widescreen},
        {L"filmgrain", &cGameSettings::filmgrain}, {L"lockinv", &cGameSettings::lockinv},
        {L"portrait", &cGameSettings::portrait},
    };
    for (const SettingsFlag& entry : kFlags) {
        if (key == entry.key) {
            settings.*entry.field = ToInt(value) != 0;
            return;
        }
    }

    if (key == L"teleportchargetime") {
        teleportChargeTime = ToFloat(value);
    } else if (key == L"hintrechargeamount") {
        hintRechargeAmount = ToFloat(value);
    } else if (key == L"cc") {
        const cStreamingConfig& streaming = cStreamingConfig::Instance();
        // The streaming configuration can only switch this on: "0" in the file still gives true
        // when it is enabled and forces the cursor.
        settings.cc = ToInt(value) != 0 || (streaming.enabled && streaming.ForceCustomCursor != 0);
    } else if (key == L"wndposx") {
        settings.wndPosX = ToInt(value);
    } else if (key == L"wndposy") {
        settings.wndPosY = ToInt(value);
    } else if (key == L"wp_fallback1024x768") {
        settings.wp_fallback1024x768 = ToInt(value);
    } else if (key == L"player name") {
        name = value;
    } else if (key == L"invamount") {
        std::vector<std::wstring_view> parts = SplitCommas(value);
        int id = parts.size() > 0 ? ToInt(parts[0]) : 1;
        // "12,3" adds three of item 12; "12" alone adds one.
        int amount = parts.size() > 1 ? ToInt(parts[1]) : 1;
        AddItemAmount(id, amount);
    } else if (key == L"objectstate") {
        // The entry is added first and then filled, so a short line keeps the defaults for its
        // missing parts.
        sObjectState& state = objectStates.emplace_back();
        std::vector<std::wstring_view> parts = SplitCommas(value);
        if (parts.size() > 0)
            state.groupId = ToInt(parts[0]);
        if (parts.size() > 1)
            state.componentId = ToInt(parts[1]);
        if (parts.size() > 2)
            state.visible = ToInt(parts[2]) != 0;
        if (parts.size() > 3)
            state.enabled = ToInt(parts[3]) != 0;
        if (parts.size() > 4)
            state.alpha = ToFloat(parts[4]);
    } else if (key == L"discoveredrecipes") {
        std::vector<int> numbers;
        parseIntList(std::wstring_view(value), numbers);
        for (size_t i = 0; i < numbers.size(); ++i) {
            // Numbers at even positions open an entry, and those at odd positions set its flags.
            // Position 0 always opens one, so back() is valid, and a missing last number leaves
            // the flags at 0.
            if (i % 2 == 0)
                discoveredRecipes.push_back({numbers[i], 0});
            else
                discoveredRecipes.back().flags = numbers[i];
        }
    } else if (key == L"foundinvobjects") {
        parseIntList(std::wstring_view(value), foundInvObjects);
    } else if (key == L"usedinvobjects") {
        parseIntList(std::wstring_view(value), usedInvObjects);
    } else if (key == L"inventory") {
        AddLoadedInventoryItem(ToInt(value));
    }
}

// Sets one value of one scene record, provided that the number at the end of the key fits the
// place reached in the file.
void cPlayerProfile::ApplySceneKey(sLoadState& state, const std::wstring& key, const std::wstring& value)
{
    // "<name><scene number>", the number written as %i would write it.
    size_t digits = key.size();
    while (digits > 0 && IsDigit(key[digits - 1]))
        --digits;
    const size_t digitCount = key.size() - digits;
    // "activeitems12" splits into "activeitems" and 12. "bits07" is refused for its zero, and
    // "wp_fallback1024x768" because it ends in three digits.
    if (digitCount == 0 || digitCount > 2 || (digitCount > 1 && key[digits] == L'0'))
        return;
    const int scene = ToInt(std::wstring_view(key).substr(digits));
    const std::wstring_view stem = std::wstring_view(key).substr(0, digits);

    // Only the scenes at the cursor and the two after it take keys.
    const int first = std::max(state.cursor, 0);
    // After "scene5" the cursor is 4, so scenes 4 to 6 are accepted and "scene7" is not: a missing
    // scene line stops all later ones. At the start the cursor is -1 and scenes 0 and 1 are
    // accepted.
    if (scene < first || scene > state.cursor + 2 || scene >= kSceneCount)
        return;

    cSceneRecord& record = sceneRecords[static_cast<size_t>(scene)];
    if (stem == L"scene") {
        ++state.sceneKeys;
        // One behind the scene just read, which keeps that scene and the next inside the accepted
        // range.
        state.cursor = scene - 1;
        record.visited = ToInt(value) != 0;
    } else if (stem == L"activeitems") {
        parseIntList(std::wstring_view(value), record.activeItems);
    } else if (stem == L"activeduplicateitems") {
        parseIntList(std::wstring_view(value), record.activeDuplicateItems);
    } else if (stem == L"originalactiveduplicateitems") {
        parseIntList(std::wstring_view(value), record.originalActiveDuplicateItems);
    } else if (stem == L"originalactiveitems") {
        parseIntList(std::wstring_view(value), record.originalActiveItems);
    } else if (stem == L"map_scenediscoveredflag") {
        record.map_sceneDiscoveredFlag = ToInt(value);
    } else if (stem == L"map_scenediscoveredinterests") {
        record.map_sceneDiscoveredInterests = ToInt(value);
    } else if (stem == L"map_scenediscoveredobjective") {
        record.map_sceneDiscoveredObjective = ToInt(value);
    } else if (stem == L"bits") {
        ++state.bitsKeys;
        record.bits = ToInt(value);
    } else if (stem == L"rewardid") {
        ++state.rewardKeys;
        record.rewardid = ToInt(value);
    } else if (stem == L"extrainfo") {
        // Removes the quotes; a value too short to hold both becomes empty.
        record.extrainfo = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::wstring();
    } else if (stem == L"skiplocktime") {
        skipLockTime[static_cast<size_t>(scene)] = ToFloat(value);
    }
}

void cPlayerProfile::AddLoadedInventoryItem(int id)
{
    cInventoryObjectManager& catalogue = cInventoryObjectManager::Instance();
    cInventoryObject* object = catalogue.FindById(id);
    // An id the catalogue does not know yet is added there, so the list gets an object for every
    // saved id.
    if (!object)
        object = catalogue.Add(id);
    // Taking out an older entry first makes the last line of an id decide its place. The panel is
    // not filled here; RebuildInventoryPanel does that.
    RemoveFirstWithId(inventoryList, id);
    RemoveFirstWithId(panelList, id);
    inventoryList.push_back(object);
    MarkItemFound(id);
}

// ---------------------------------------------------------------------------------------------
// Scene records and travel

cSceneRecord& cPlayerProfile::GetSceneRecord(int scene)
{
    if (scene >= 0 && scene < kSceneCount)
        return sceneRecords[static_cast<size_t>(scene)];
    ReportErrorLine(kSource, kLineSceneOutOfRange);
    // Callers always get a usable reference. The spare is shared and wiped at each bad request,
    // and Save does not write it, so what is stored there is lost.
    m_spareRecord = cSceneRecord();
    return m_spareRecord;
}

void cPlayerProfile::MarkSceneVisited(int scene)
{
    GetSceneRecord(scene).visited = true;
}

bool cPlayerProfile::IsSceneVisited(int scene)
{
    return GetSceneRecord(scene).visited;
}

// Unlike GetSceneRecord this gives null for a bad number and logs nothing, so check the result.
// The pointer leads into this profile's own record.
int* cPlayerProfile::GetSceneStateBits(int scene)
{
    if (scene < 0 || scene >= kSceneCount)
        return nullptr;
    return &sceneRecords[static_cast<size_t>(scene)].bits;
}

cPlayerProfile& cPlayerProfile::RecordTravel(int scene, int event)
{
    // Negative values are reported but still recorded.
    if (scene < 0)
        ReportErrorLine(kSource, kLineNegativeScene);
    if (event < 0)
        ReportErrorLine(kSource, kLineNegativeEvent);
    // Repeating the latest trip must not push it into the previous slot. Going from 40 to 41 gives
    // last 41 and previous 40, and a second call for 41 with the same event leaves both alone.
    if (scene == lastScene && event == lastSceneEvent)
        return *this;
    prevLastScene = lastScene;
    prevLastSceneEvent = lastSceneEvent;
    lastScene = scene;
    lastSceneEvent = event;
    return *this;
}

void cPlayerProfile::CollectMapLinks(int scene, std::vector<int>& out) const
{
    CollectMapLinks(scene, out, cMapDatabase::Instance());
}

// Links work in both directions: if location 5 has previndex 3, asking for 5 gives 3 and asking
// for 3 gives 5. Results are appended to out in map order without clearing it. Pass a real scene
// number, as -1 stands for "no link" in the map.
void cPlayerProfile::CollectMapLinks(int scene, std::vector<int>& out, const cMapDatabase& map) const
{
    // The numbers come from the map file, so they are checked before they index the records.
    auto onMap = [this](int index) {
        return index >= 0 && index < kSceneCount && sceneRecords[static_cast<size_t>(index)].IsOnMap();
    };
    for (const cMapLocation& location : map.GetLocations()) {
        if (location.index == scene && location.previndex >= 0) {
            if (onMap(location.previndex))
                out.push_back(location.previndex);
        } else if (location.previndex == scene) {
            if (onMap(location.index))
                out.push_back(location.index);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Inventory

void cPlayerProfile::AddToInventory(cInventoryObject* object, bool alsoShowInPanel)
{
    if (!object)
        return;
    const int id = object->GetId();
    // Adding an item again moves it to the end instead of doubling it. It also leaves the panel
    // unless alsoShowInPanel puts it back.
    RemoveFirstWithId(inventoryList, id);
    RemoveFirstWithId(panelList, id);
    inventoryList.push_back(object);
    if (alsoShowInPanel)
        panelList.push_back(object);
    MarkItemFound(id);
}

void cPlayerProfile::MarkItemFound(int id)
{
    if (!Contains(foundInvObjects, id))
        foundInvObjects.push_back(id);
}

bool cPlayerProfile::IsItemFound(int id) const
{
    return Contains(foundInvObjects, id);
}

// Acts only the first time: the amount entry is dropped, so GetItemAmount then gives -1. The
// object stays in inventoryList, and the next RebuildInventoryPanel leaves it out of the panel.
void cPlayerProfile::MarkItemUsed(int id)
{
    if (Contains(usedInvObjects, id))
        return;
    usedInvObjects.push_back(id);
    auto it = std::find_if(invAmount.begin(), invAmount.end(), [id](const sItemAmount& e) { return e.id == id; });
    if (it != invAmount.end())
        invAmount.erase(it);
}

bool cPlayerProfile::IsItemUsed(int id) const
{
    return Contains(usedInvObjects, id);
}

// Erases only the two marks; lists and amounts keep their entries. IsItemInInventory turns false
// all the same, since it needs the found mark.
void cPlayerProfile::RemoveItem(int id)
{
    std::erase(foundInvObjects, id);
    std::erase(usedInvObjects, id);
}

bool cPlayerProfile::IsItemInInventory(int id) const
{
    // Looks at the panel, not at inventoryList, so an item that is held or used up does not count
    // once it has left the panel.
    bool inPanel = std::any_of(panelList.begin(), panelList.end(),
                               [id](const cInventoryObject* o) { return o && o->GetId() == id; });
    return inPanel && IsItemFound(id);
}

cInventoryObject* cPlayerProfile::GetLastInventoryItem() const
{
    return inventoryList.empty() ? nullptr : inventoryList.back();
}

int cPlayerProfile::GetItemAmount(int id) const
{
    for (const sItemAmount& entry : invAmount)
        if (entry.id == id)
            return entry.amount;
    // Tells "no entry" apart from a stored amount of 0.
    return -1;
}

void cPlayerProfile::AddItemAmount(int id, int n)
{
    if (n < 1)
        return;
    for (sItemAmount& entry : invAmount) {
        if (entry.id == id) {
            // A negative amount counts as none, so adding 2 to -1 gives 2.
            if (entry.amount < 0)
                entry.amount = 0;
            entry.amount += n;
            return;
        }
    }
    invAmount.push_back({id, n});
}

// Builds the panel from inventoryList in its order, without used items, and hides the scene
// windows that the items were picked up from.
void cPlayerProfile::RebuildInventoryPanel()
{
    panelList.clear();
    for (cInventoryObject* object : inventoryList) {
        if (!object)
            continue;
        const int id = object->GetId();
        // A used item stays at true: not in the panel, window hidden. An unused one goes into the
        // panel, and its window is hidden only if it is marked as found.
        bool hide = true;
        if (!IsItemUsed(id)) {
            panelList.push_back(object);
            hide = IsItemFound(id);
        }
        if (hide && Hider())
            Hider()(object->GetOwnerGroup(), id);
    }
}

void cPlayerProfile::SnapshotInventory(const wchar_t* iconPath)
{
    heldItem = nullptr;
    // Copied before the held item is taken out, so RestoreInventory brings it back into the panel.
    panelBackup = panelList;
    inventoryBackup = inventoryList;
    if (panelList.empty() || !iconPath)
        return;
    const std::wstring wanted = FoldKeyCase(iconPath);
    for (cInventoryObject* object : panelList) {
        if (object && FoldKeyCase(object->GetIconPath()) == wanted) {
            heldItem = object;
            // This erases from the list being looped over, so the loop must end right here.
            RemoveFirstWithId(panelList, object->GetId());
            return;
        }
    }
}

// The copies are kept and can be restored again. The held item is not reset here.
void cPlayerProfile::RestoreInventory()
{
    panelList = panelBackup;
    inventoryList = inventoryBackup;
}

// ---------------------------------------------------------------------------------------------
// Window states

void cPlayerProfile::SaveObjectState(int componentId, int groupId, bool visible, bool enabled, float alpha)
{
    // Component and group together identify a window, so saving it again updates its entry instead
    // of adding a second.
    for (sObjectState& state : objectStates) {
        if (state.componentId == componentId && state.groupId == groupId) {
            state.visible = visible;
            state.enabled = enabled;
            state.alpha = alpha;
            return;
        }
    }
    objectStates.push_back({componentId, groupId, visible, enabled, alpha});
}

const cPlayerProfile::sObjectState* cPlayerProfile::FindObjectState(int componentId, int groupId) const
{
    for (const sObjectState& state : objectStates)
        if (state.componentId == componentId && state.groupId == groupId)
            return &state;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Recipes

void cPlayerProfile::SetRecipeFlag(int index, int bit)
{
    if (TestRecipeFlag(index, bit))
        return;
    for (sRecipeEntry& entry : discoveredRecipes) {
        if (entry.index == index) {
            setBit(entry.flags, bit, true);
            return;
        }
    }
    // Setting a flag on an unknown recipe is also what makes it discovered.
    sRecipeEntry& entry = discoveredRecipes.emplace_back(sRecipeEntry{index, 0});
    setBit(entry.flags, bit, true);
}

bool cPlayerProfile::TestRecipeFlag(int index, int bit) const
{
    return std::any_of(discoveredRecipes.begin(), discoveredRecipes.end(),
                       [&](const sRecipeEntry& e) { return e.index == index && getBit(e.flags, bit); });
}

void cPlayerProfile::MarkRecipeDone(int index)
{
    // A finished recipe leaves the open ones and those behind it move up one place, so the
    // remembered list position goes back to the start.
    lastViewedRecipeIndexInList = 0;
    for (sRecipeEntry& entry : discoveredRecipes)
        if (entry.index == index)
            setBit(entry.flags, kRecipeDoneBit, true);
}

int cPlayerProfile::CountOpenRecipes() const
{
    return static_cast<int>(std::count_if(discoveredRecipes.begin(), discoveredRecipes.end(),
                                          [](const sRecipeEntry& e) { return !getBit(e.flags, kRecipeDoneBit); }));
}

// Position among the unfinished recipes only. With 4 open, 9 done and 2 open, recipe 2 is at
// position 1. A done or unknown recipe gives 0, the same as the first open one.
int cPlayerProfile::GetOpenRecipeIndex(int index) const
{
    int position = 0;
    for (const sRecipeEntry& entry : discoveredRecipes) {
        if (getBit(entry.flags, kRecipeDoneBit))
            continue;
        if (entry.index == index)
            return position;
        ++position;
    }
    return 0;
}

const cRecipe* cPlayerProfile::GetOpenRecipe(int n) const
{
    return GetOpenRecipe(n, cRecipeDatabase::Instance());
}

// The reverse of GetOpenRecipeIndex: with 4 open, 9 done and 2 open, n = 1 gives recipe 2.
const cRecipe* cPlayerProfile::GetOpenRecipe(int n, const cRecipeDatabase& recipes) const
{
    // Only a rough bound, as done recipes are counted too. In that example n = 2 passes here,
    // finds no third open entry and ends at the null below.
    if (n < 0 || n >= static_cast<int>(discoveredRecipes.size()))
        return nullptr;
    int open = 0;
    for (const sRecipeEntry& entry : discoveredRecipes) {
        if (getBit(entry.flags, kRecipeDoneBit))
            continue;
        if (open++ == n)
            return recipes.FindByIndex(entry.index);
    }
    return nullptr;
}
