#include "game/state/cPlayerProfileDB.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "game/state/cProfileFolder.h"
#include "game/state/cSaveNotices.h"
#include "platform/os/TextConv.h"

#include <algorithm>

namespace {

constexpr const char* kSource = "cPlayerProfileDB.cpp";
constexpr int kLineNullFolder = 176;
constexpr int kLineCorruptNotRemoved = 86;
constexpr int kLineDeleteFailed = 287;
constexpr int kLineUnreadable = 901;
constexpr int kLineNameClaimedTwice = 902;
constexpr int kLineFileTaken = 903;
constexpr int kCorruptedNamesShown = 4;
// Kept files read whole at the start to find those the profile holds already.
constexpr int kMaxKeptCompared = 64;

// " a, b. ": a blank, then the first few of count names (named(i)).
void FormatFileNames(size_t count, const std::function<std::wstring(size_t)>& named, std::wstring& out)
{
    out = L" ";
    const size_t shown = std::min(count, static_cast<size_t>(kCorruptedNamesShown));
    for (size_t i = 0; i < shown; ++i) {
        out += named(i);
        out += i + 1 < shown ? L", " : L". ";
    }
}

// A profile file's name without its ".pro".
std::wstring WithoutExtension(const std::wstring& file)
{
    return file.size() > 4 ? file.substr(0, file.size() - 4) : file;
}

bool SameName(const std::wstring& a, const wchar_t* b)
{
    return FoldKeyCase(a) == FoldKeyCase(b);
}

} // namespace

cPlayerProfileDB& cPlayerProfileDB::Instance()
{
    static cPlayerProfileDB db;
    static const bool sourceInstalled = [] {
        iEvalProgress::SetCurrentSource(
            [] { return static_cast<iEvalProgress*>(cPlayerProfileDB::Instance().GetCurrentProfile()); });
        return true;
    }();
    (void)sourceInstalled;
    return db;
}

void cPlayerProfileDB::SetFolder(const wchar_t* folder)
{
    if (!folder) {
        ReportErrorLine(kSource, kLineNullFolder);
        folder = L"data/core/";
    }
    m_folder = cProfileFolder::NormalizeFolder(folder);
    m_keptFiles.clear();
}

cPlayerProfile* cPlayerProfileDB::GetProfileAt(int index)
{
    if (index < 0 || index >= GetProfileCount())
        return nullptr;
    return &*std::next(m_profiles.begin(), index);
}

cPlayerProfile* cPlayerProfileDB::FindProfile(const wchar_t* name)
{
    if (!name)
        return nullptr;
    int looked = 0;
    for (cPlayerProfile& profile : m_profiles) {
        if (looked++ == kMaxProfiles)
            break;
        if (SameName(profile.name, name))
            return &profile;
    }
    return nullptr;
}

bool cPlayerProfileDB::HasProfileNamed(const wchar_t* name)
{
    return WhyNameRefused(name).reason != eNameRefusal::kNone;
}

const cPlayerProfileDB::sKeptFile* cPlayerProfileDB::FindKept(const std::wstring& fileName) const
{
    if (fileName.empty())
        return nullptr;
    const std::wstring folded = FoldKeyCase(fileName);
    auto it = std::find_if(m_keptFiles.begin(), m_keptFiles.end(),
                           [&](const sKeptFile& kept) { return kept.foldedName == folded; });
    return it == m_keptFiles.end() ? nullptr : &*it;
}

bool cPlayerProfileDB::IsKeptFileName(const std::wstring& fileName) const
{
    return FindKept(fileName) != nullptr;
}

void cPlayerProfileDB::Keep(const std::wstring& fileName, std::optional<cProfileFolder::eReadProblem> unreadable)
{
    // Without regard to case, as names are: two players told apart by case alone would
    // claim one profile when both load. Why it stays is kept for the new player's page.
    sKeptFile kept{FoldKeyCase(fileName)};
    kept.readable = !unreadable;
    if (unreadable)
        kept.problem = *unreadable;
    m_keptFiles.push_back(std::move(kept));
    ++m_namesVersion;
}

void cPlayerProfileDB::KeepFound(const std::wstring& fileName)
{
    const std::wstring path = m_folder + fileName;
    Keep(fileName, cProfileFolder::IsReadable(path) ? std::nullopt
                                                     : std::optional(cProfileFolder::ReadProblem(path)));
}

cPlayerProfileDB::sNameRefusal cPlayerProfileDB::WhyNameRefused(const wchar_t* name) const
{
    if (!name)
        return {eNameRefusal::kPlayerExists};
    if (std::any_of(m_profiles.begin(), m_profiles.end(),
                    [name](const cPlayerProfile& p) { return SameName(p.name, name); }))
        return {eNameRefusal::kPlayerExists};
    const sKeptFile* kept = FindKept(cProfileFolder::ProfileFileName(name));
    if (!kept)
        return {};
    return kept->readable ? sNameRefusal{eNameRefusal::kFileKept} : sNameRefusal{eNameRefusal::kFileUnreadable, kept->problem};
}

bool cPlayerProfileDB::SaveCurrent()
{
    return m_current && m_current->Save(m_folder);
}

cPlayerProfile* cPlayerProfileDB::SelectProfile(const wchar_t* name, bool saveCurrent)
{
    cPlayerProfile* profile = FindProfile(name);
    if (!profile || profile == m_current)
        return profile;
    if (saveCurrent)
        SaveCurrent();
    m_current = profile;
    return profile;
}

bool cPlayerProfileDB::CreateProfile(const wchar_t* name)
{
    if (!name || GetProfileCount() >= kMaxProfiles)
        return false;
    if (cPlayerProfile* existing = FindProfile(name)) {
        SaveCurrent();
        m_current = existing;
        return true;
    }
    // The name becomes a file name in the profile folder, one no other profile writes.
    if (!cProfileFolder::IsValidProfileName(name))
        return false;
    const std::wstring fileName = cProfileFolder::ProfileFileName(name);
    if (IsKeptFileName(fileName) || std::any_of(m_profiles.begin(), m_profiles.end(), [&](const cPlayerProfile& p) {
            return p.GetFileName() == fileName;
        })) {
        ReportErrorLine(kSource, kLineFileTaken);
        return false;
    }
    if (plat::FileStamp::IsTaken(cProfileFolder::FilePath(m_folder, fileName))) {
        // A file the listing did not show (a folder, a FIFO, a link to nothing, or one put
        // there since) holds the name: it stays, and the name is refused.
        KeepFound(fileName);
        ReportErrorLine(kSource, kLineFileTaken);
        return false;
    }
    cPlayerProfile& profile = m_profiles.emplace_back();
    profile.name = name;
    ++m_namesVersion;
    SaveCurrent();
    cPlayerProfile* previous = m_current;
    m_current = &profile;
    if (!SaveCurrent() && plat::FileStamp::IsTaken(cProfileFolder::FilePath(m_folder, fileName))) {
        // A file put there meanwhile holds the name: it stays, and so does the player who was
        // current.
        m_current = previous;
        m_profiles.pop_back();
        KeepFound(fileName);
        ReportErrorLine(kSource, kLineFileTaken);
        return false;
    }
    return true;
}

int cPlayerProfileDB::DeleteProfile(const wchar_t* name)
{
    if (!name || GetProfileCount() < 2)
        return -1;
    auto it = std::find_if(m_profiles.begin(), m_profiles.end(),
                           [name](const cPlayerProfile& p) { return SameName(p.name, name); });
    if (it == m_profiles.end())
        return 0;
    // Only ever the file the profile lives in, and only while it is the one it read or wrote:
    // a profile that never got a file has none to remove.
    const std::wstring& fileName = it->GetFileName();
    const bool removed = fileName.empty() ||
                         (plat::FileStamp::Of(cProfileFolder::FilePath(m_folder, fileName)) == it->GetFileStamp() &&
                          cProfileFolder::RemoveFile(m_folder, fileName));
    if (!removed)
        ReportErrorLine(kSource, kLineDeleteFailed);
    ++m_namesVersion;
    if (&*it != m_current) {
        m_profiles.erase(it);
        return 0;
    }
    auto neighbour = it == m_profiles.begin() ? std::next(it) : std::prev(it);
    m_current = &*neighbour;
    m_profiles.erase(it);
    return 1;
}

void cPlayerProfileDB::Clear()
{
    m_profiles.clear();
    m_current = nullptr;
    // Found by the listing, as the profiles were.
    m_keptFiles.clear();
    ++m_namesVersion;
}

void cPlayerProfileDB::LoadAll()
{
    // What a save cut short left behind; the profile files themselves are whole.
    cProfileFolder::RemoveStaleTempFiles(m_folder);
    std::vector<sProfileFileEntry> files = cProfileFolder::List(m_folder);
    // A listing may only name files of this folder.
    std::erase_if(files, [](const sProfileFileEntry& e) { return !cProfileFolder::IsProfileFileName(e.fileName); });
    m_keptFiles.clear();
    m_unreadable.clear();

    if (!files.empty()) {
        Clear();
        while (!files.empty()) {
            // The newest file; on equal times the one listed later.
            auto newest = files.begin();
            for (auto it = files.begin(); it != files.end(); ++it)
                if (it->creationTime >= newest->creationTime)
                    newest = it;
            if (GetProfileCount() >= kMaxProfiles) {
                Keep(newest->fileName);
            } else {
                cPlayerProfile& profile = m_profiles.emplace_back();
                switch (profile.LoadFile(m_folder + newest->fileName)) {
                case cPlayerProfile::eLoadResult::kLoaded:
                    // A second file claiming a loaded profile's name: its saves would mix
                    // with that profile's, so it is left as it is.
                    if (std::count_if(m_profiles.begin(), m_profiles.end(), [&](const cPlayerProfile& p) {
                            return SameName(p.name, profile.name.c_str());
                        }) > 1) {
                        m_profiles.pop_back();
                        Keep(newest->fileName);
                        ReportErrorLine(kSource, kLineNameClaimedTwice);
                    }
                    break;
                case cPlayerProfile::eLoadResult::kUnreadable:
                    // Not the player's data gone bad: leave it for another start, and say so.
                    m_profiles.pop_back();
                    ReportUnreadable(newest->fileName);
                    break;
                case cPlayerProfile::eLoadResult::kInvalid:
                    m_profiles.pop_back();
                    m_corruptedNames.push_back(newest->fileName);
                    // Kept beside the profiles, no longer one of them, so it can be recovered.
                    if (!cProfileFolder::MoveAside(m_folder, newest->fileName))
                        ReportErrorLine(kSource, kLineCorruptNotRemoved);
                    break;
                }
            }
            files.erase(newest);
        }
    }

    ++m_namesVersion;
    if (m_profiles.empty() && !CreateProfile(kDefaultProfileName)) {
        // Its file is one the game could not read: the stand-in lives without a file until the
        // player makes a player.
        m_current = &m_profiles.emplace_back();
        m_current->name = kDefaultProfileName;
    }
}

bool cPlayerProfileDB::ReportKeptProgress()
{
    cSaveNotices& notices = cSaveNotices::Instance();
    std::vector<cSaveNotices::sKeptCopy> kept;
    int compared = 0;
    for (const std::wstring& folder : notices.AsideFoldersFor(m_folder)) {
        for (const cProfileFolder::sKeptEntry& entry : cProfileFolder::ListKeptAside(folder)) {
            const std::wstring path = folder + entry.fileName;
            // The profile holds it already (taken up, or a save that changed nothing).
            if (compared++ < kMaxKeptCompared &&
                cProfileFolder::RemoveIfNothingNew(path, m_folder + cProfileFolder::KeptAsideProfileFileName(entry.fileName))) {
                GetLogger().LogText("Progress kept aside holds the profile's very bytes, not told", plat::WideToUtf8(path).c_str());
                continue;
            }
            kept.push_back({path, entry.keptAt});
        }
    }
    return notices.ReportKeptEarlier(std::move(kept), m_folder);
}

void cPlayerProfileDB::ReportUnreadable(const std::wstring& fileName)
{
    const cProfileFolder::eReadProblem problem = cProfileFolder::ReadProblem(m_folder + fileName);
    Keep(fileName, problem);
    m_unreadable.push_back({fileName, problem});
    const cLogger::cBlock block(GetLogger());
    ReportErrorLine(kSource, kLineUnreadable);
    GetLogger().LogText("Profile file could not be read, left as it is",
                        (plat::WideToUtf8(m_folder + fileName) + " (" + cProfileFolder::Describe(problem) + ")").c_str());
}

void cPlayerProfileDB::Reload()
{
    Clear();
    LoadAll();
    const wchar_t* last = m_settings ? m_settings->Get(L"lastprofile") : nullptr;
    if (!last || !SelectProfile(last, true)) {
        if (cPlayerProfile* first = GetProfileAt(0))
            SelectProfile(first->name.c_str(), true);
    }
}

void cPlayerProfileDB::FormatCorruptedNames(std::wstring& out) const
{
    FormatFileNames(m_corruptedNames.size(), [&](size_t i) { return WithoutExtension(m_corruptedNames[i]); }, out);
}

void cPlayerProfileDB::FormatUnreadableNames(
    std::wstring& out, const std::function<std::wstring(cProfileFolder::eReadProblem)>& why) const
{
    FormatFileNames(
        m_unreadable.size(),
        [&](size_t i) { return WithoutExtension(m_unreadable[i].fileName) + L" (" + why(m_unreadable[i].problem) + L")"; },
        out);
}

bool HasInventoryObject(int id)
{
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile && profile->IsItemFound(id) && !profile->IsItemUsed(id);
}

bool IsItemUsed(int id)
{
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile && profile->IsItemUsed(id);
}
