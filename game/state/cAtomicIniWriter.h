#pragma once
#include "Engine/dev/core/cIniFileWriter.h"
#include "game/state/cFileStamp.h"

#include <functional>
#include <string>

// Writes key=value lines (UTF-16LE with a byte-order mark, as cIniFileWriter does) into a
// temporary file beside the target, and only Commit renames it over the target. A crash or a
// failed write therefore never leaves a half-written file where the old one was. Commit puts
// the file only in place of the one the caller read there (its stamp) or where nothing is: a
// file the game could not read or refused stays as it is.
class cAtomicIniWriter {
public:
    cAtomicIniWriter() = default;
    // An uncommitted temporary file is removed.
    ~cAtomicIniWriter();
    cAtomicIniWriter(const cAtomicIniWriter&) = delete;
    cAtomicIniWriter& operator=(const cAtomicIniWriter&) = delete;

    // Starts "<path>.tmp"; false when it cannot be created. replaces: the file read at path,
    // the only one Commit may replace; none: Commit only creates.
    bool Open(const std::wstring& path, const cFileStamp& replaces);
    // Each is false once any line has failed; later lines are not written.
    bool Write(const wchar_t* key, const wchar_t* text);
    bool WriteInt(const wchar_t* key, int value);
    bool WriteFloat(const wchar_t* key, double value);
    bool WriteString(const wchar_t* key, const wchar_t* text);
    // Closes the temporary file and, when every line was written, puts it in place of the
    // target. Otherwise (or when the rename fails) the temporary file is removed and the
    // target is left as it was, as it is when another file than the one read stands there.
    // True when the target now holds the new lines.
    bool Commit();
    // The last Commit found a file there it may not replace.
    bool WasHeld() const { return m_held; }
    // The file the last successful Commit put at the target: what the next write may replace.
    const cFileStamp& Written() const { return m_written; }
    // Drops the temporary file; the target is untouched.
    void Abandon();

    bool HasFailed() const { return m_failed; }
    static std::wstring TempPathFor(const std::wstring& path) { return path + L".tmp"; }

    // Test seam: asked before each line with its index (0 = first); true makes that line's
    // write fail as a full disk would, leaving the temporary file half written. Null: none.
    using LineFault = std::function<bool(int lineIndex)>;
    static void SetLineFault(LineFault fault);

private:
    bool Step(bool written);
    bool BeforeLine();

    cIniFileWriter m_writer;
    std::wstring m_path;
    std::wstring m_tempPath;
    cFileStamp m_replaces;
    cFileStamp m_written;
    bool m_held = false;
    bool m_open = false;
    bool m_failed = false;
    int m_lines = 0;
};
