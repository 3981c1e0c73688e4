#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Modal message boxes. The text always goes to standard error as well; without a display only
// there. Where the desktop cannot show its own box, the game draws one.
namespace plat {

class GameWindow;

enum class MessageBoxIcon {
    Information,
    Warning,
    Error,
};

struct MessageBoxRequest {
    std::wstring caption;
    std::wstring text;
    MessageBoxIcon icon = MessageBoxIcon::Information;
    bool hasOwner = false;
};

// Blocks until the player closes the box. owner may be null.
void ShowMessageBox(const GameWindow* owner, std::wstring_view text, std::wstring_view caption,
                    MessageBoxIcon icon);
// fn == nullptr restores the real boxes.
void SetMessageBoxSink(std::function<void(const MessageBoxRequest&)> fn);

// Test seam: while it lives, boxes are recorded instead of shown.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<MessageBoxRequest>& Boxes() const { return m_boxes; }

private:
    std::vector<MessageBoxRequest> m_boxes;
};

} // namespace plat
