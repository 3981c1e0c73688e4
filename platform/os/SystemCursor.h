#pragma once
#include <memory>
#include <string_view>

// The operating system's pointer: shown or hidden, and its picture taken from a cursor file
// of the data folder or the standard arrow. Tests swap in a fake.
namespace plat {

// Opaque; owned by the cursor seam, valid until it is replaced.
using CursorHandle = void*;

class SystemCursor {
public:
    virtual ~SystemCursor() = default;
    virtual void Show(bool show) = 0;
    // Null when the file is missing or not a cursor.
    virtual CursorHandle LoadFromFile(std::wstring_view path) = 0;
    // Null when the system has none.
    virtual CursorHandle LoadArrow() = 0;
    virtual void Set(CursorHandle cursor) = 0;
};

// The SDL pointer unless a test has put another in.
SystemCursor& GetSystemCursor();
// nullptr restores the SDL pointer.
void SetSystemCursor(std::shared_ptr<SystemCursor> cursor);

} // namespace plat
