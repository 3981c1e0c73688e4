#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One "*.pro" entry of the profile folder.
struct sProfileFileEntry {
    std::wstring fileName;     // the name within the folder, ".pro" included
    int64_t creationTime = 0;  // whole seconds
};

// Everything the profile database does to the file system, kept inside the profile folder:
// names that could lead out of it are refused before any path is built.
class cProfileFolder {
public:
    // Characters a name may hold, before its terminator.
    static constexpr size_t kMaxNameLength = 127;

    // A name that may become "<folder><name>.pro": not empty, at most kMaxNameLength
    // characters, no path separator, no "..", no control character, no '=' (the profile file's
    // key separator), only valid characters, and short enough for a file name.
    static bool IsValidProfileName(std::wstring_view name);
    // A listed file that stays inside the folder and ends in ".pro" (any case).
    static bool IsProfileFileName(std::wstring_view fileName);
    // "<folder><name>.pro", or empty when the name is not valid.
    static std::wstring ProfilePath(const std::wstring& folder, std::wstring_view name);
    // "<name>.pro", or empty when the name is not valid.
    static std::wstring ProfileFileName(std::wstring_view name);
    // "<folder><fileName>" for one of the folder's profile files, else empty.
    static std::wstring FilePath(const std::wstring& folder, std::wstring_view fileName);
    // The folder as every path is built from it: '\' as '/', ending in '/'.
    static std::wstring NormalizeFolder(std::wstring_view folder);

    // The regular files of the folder whose names end in ".pro" (any case), in listing order,
    // through the lister seam.
    static std::vector<sProfileFileEntry> List(const std::wstring& folder);
    static std::vector<sProfileFileEntry> ListFromDisk(const std::wstring& folder);
    // Test seam: replaces the listing (null: the disk).
    using Lister = std::function<std::vector<sProfileFileEntry>(const std::wstring& folder)>;
    static void SetLister(Lister lister);

    // Birth time where the file system records it, else the modification time; 0 when the
    // file cannot be examined.
    static int64_t CreationTime(const std::wstring& path);
    // The file exists, opens for reading and is within a text table's bound.
    static bool IsReadable(const std::wstring& path);
    // Why a file that is there could not be read, as the player is told.
    enum class eReadProblem { kTooLarge, kNoPermission, kNotAFile, kBrokenLink, kOther };
    static eReadProblem ReadProblem(const std::wstring& path);
    // "too large", "no permission", ... for the log.
    static const char* Describe(eReadProblem problem);
    // The file exists and holds no byte.
    static bool IsEmpty(const std::wstring& path);

    // Renames "<folder><fileName>" to "<fileName>.corrupt" in the same folder (or, when that
    // is taken, "<fileName>.corrupt2" ... ); the new name goes to movedTo. False when the file
    // name is not one of the folder's profile files or the rename fails.
    static bool MoveAside(const std::wstring& folder, const std::wstring& fileName, std::wstring* movedTo = nullptr);
    // Deletes "<folder><name>.pro" for a valid name; false otherwise.
    static bool RemoveProfileFile(const std::wstring& folder, std::wstring_view name);
    // Deletes "<folder><fileName>" for one of the folder's profile files; false otherwise.
    static bool RemoveFile(const std::wstring& folder, std::wstring_view fileName);
    // What saves of the folder's profiles and kept-aside files that never finished left there
    // (cAtomicIniWriter::RecoverStaged on each); answers how many staged files took their place.
    static int RemoveStaleTempFiles(const std::wstring& folder);

    // The files saves that did not land kept in the folder: "<name>.pro.unsaved" and
    // "<name>.pro.unsaved<N>", regular files only, by file name in name order, each with when
    // it was last written (nanoseconds since the epoch).
    struct sKeptEntry {
        std::wstring fileName;
        int64_t keptAt = 0;
    };
    static std::vector<sKeptEntry> ListKeptAside(const std::wstring& folder);
    // A kept file that holds the very bytes of the profile file it was kept for holds nothing
    // new (a save that changed nothing, or a copy the player took up by copying it): it goes,
    // where its folder allows, unless it is the profile's file itself (the profile a link to
    // it). True when it held them.
    static bool RemoveIfNothingNew(const std::wstring& keptPath, const std::wstring& profilePath);
    // "<name>.pro" for the name of such a file, else empty.
    static std::wstring KeptAsideProfileFileName(std::wstring_view fileName);
};
