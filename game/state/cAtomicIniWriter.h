#pragma once
#include "Engine/dev/core/cIniFileWriter.h"
#include "platform/os/FileStamp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Why a save did not land.
enum class eSaveProblem {
    kNone,
    kHeld,         // a file the game did not read stands where it would go
    kNoPermission, // the folder or the file may not be written (or is read-only)
    kDiskFull,     // no room left, or over the player's quota
    kNoFolder,     // the folder is gone, or is no folder
    kOther,        // any other error of the system (Error() says which)
};

// Writes key=value lines (UTF-16LE with a byte-order mark, as cIniFileWriter does) into a
// temporary file beside the target, and only Commit renames it over the target. A crash or a
// failed write therefore never leaves a half-written file where the old one was. Commit puts
// the file only in place of the one the caller read there (its stamp) or where nothing is: a
// file the game could not read or refused stays as it is. A save that does not land can be
// kept aside (KeepAside), so what it held is not lost.
class cAtomicIniWriter {
public:
    cAtomicIniWriter() = default;
    // An uncommitted temporary file is removed.
    ~cAtomicIniWriter();
    cAtomicIniWriter(const cAtomicIniWriter&) = delete;
    cAtomicIniWriter& operator=(const cAtomicIniWriter&) = delete;

    // Starts "<path>.tmp"; false when it cannot be created. replaces: the file read at path,
    // the only one Commit may replace; none: Commit only creates.
    bool Open(const std::wstring& path, const plat::FileStamp& replaces);
    // Each is false once any line has failed; later lines are not written (but are kept for
    // KeepAside).
    bool Write(const wchar_t* key, const wchar_t* text);
    bool WriteInt(const wchar_t* key, int value);
    bool WriteFloat(const wchar_t* key, double value);
    bool WriteString(const wchar_t* key, const wchar_t* text);
    // Closes the temporary file and, when every line was written, puts it in place of the
    // target. Otherwise (or when the rename fails) the temporary file is removed and the
    // target is left as it was, as it is when another file than the one read stands there.
    // True when the target now holds the new lines: a save that could not write (the folder
    // read-only, the disk full, another file there) but finds its very bytes there already
    // lost nothing, and Written() is that file. Once per Open.
    bool Commit();
    // The last Commit found a file there it may not replace.
    bool WasHeld() const { return m_problem == eSaveProblem::kHeld; }
    // Why the last Open or Commit failed; kNone when it did not.
    eSaveProblem Problem() const { return m_problem; }
    // The system's error number behind Problem() (0 for kHeld).
    int Error() const { return m_error; }
    // The file the last successful Commit put at the target: what the next write may replace.
    const plat::FileStamp& Written() const { return m_written; }
    // Drops the temporary file; the target is untouched.
    void Abandon();

    // Where the lines of a save that did not land were kept.
    struct sAside {
        std::wstring path; // empty: nowhere yet
        plat::FileStamp stamp;
    };
    // Writes every line given since Open into aside: in place of the file it names when that
    // is still the one written there, else into a new file "<fileName>.unsaved" (or
    // ".unsaved2" ...) in the first of the folders that takes one. False when none does.
    bool KeepAside(const std::vector<std::wstring>& folders, const std::wstring& fileName, sAside& aside) const;

    bool HasFailed() const { return m_failed; }
    // The names of a file in the making: "<path>.tmp" while it is written, "<path>.new" where
    // the whole file waits while the last way of placing it runs (see PlaceByPlaceholder).
    static constexpr std::wstring_view kTempSuffix = L".tmp";
    static constexpr std::wstring_view kStagedSuffix = L".new";
    static std::wstring TempPathFor(const std::wstring& path) { return path + std::wstring(kTempSuffix); }
    // What a save of path cut short left behind, at the start: whatever stands at the temporary
    // name goes; a staged file (always whole) takes the target's place when nothing or only the
    // empty placeholder stands there, else it goes too. True when it took the place.
    static bool RecoverStaged(const std::wstring& path);

    // Test seam: asked before each line with its index (0 = first); true makes that line's
    // write fail as a full disk would, leaving the temporary file half written. Null: none.
    using LineFault = std::function<bool(int lineIndex)>;
    static void SetLineFault(LineFault fault);
    // Test seam: asked before each step that changes the folder; 0 lets it run, an errno makes
    // it fail so (a file system without that call). Null: none.
    enum class eStep { kMakeTemp, kSyncTemp, kRenameNoReplace, kLink, kUnlinkTemp, kStage, kMakePlaceholder, kRename };
    using StepHook = std::function<int(eStep)>;
    static void SetStepHook(StepHook hook);

private:
    bool BeforeLine();
    void Fail(int error);
    bool Place(const std::string& temp, const std::string& target);
    bool PlaceNew(const std::string& temp, const std::string& target);
    bool PlaceByPlaceholder(const std::string& temp, const std::string& target);
    // The file the lines given since Open make, as cIniFileWriter writes it.
    std::vector<uint8_t> Bytes() const;

    // Its failures are logged by Commit, once it knows whether the save lost anything.
    cIniFileWriter m_writer{cFileWriter::eFailures::kLeftToOwner};
    std::wstring m_path;
    std::wstring m_tempPath;
    plat::FileStamp m_replaces;
    plat::FileStamp m_written;
    plat::FileStamp m_temp;
    std::vector<std::pair<std::wstring, std::wstring>> m_lines;
    eSaveProblem m_problem = eSaveProblem::kNone;
    int m_error = 0;
    bool m_open = false;
    bool m_failed = false;
    bool m_pending = false;     // opened, not yet committed nor abandoned
    bool m_lineRefused = false; // a line without key or text: the save's own lines are wrong
};
