#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Starts helper programs (the browser opener, the desktop's settings tool) directly, never
// through a shell: every argument reaches the program as it stands.
namespace plat {

// Starts argv[0] (looked up in PATH) and does not wait; the child is reaped in the background
// and runs in a session of its own. True when it started.
bool LaunchDetached(const std::vector<std::string>& argv);
// Starts argv[0] and waits at most timeoutMs for it. Its exit code; nothing when it could not
// start, was killed or took too long (it is then killed).
std::optional<int> RunAndWait(const std::vector<std::string>& argv, int timeoutMs);

// Test seam: while set, programs are not started; fn answers instead (for LaunchDetached,
// any value means started). fn == nullptr restores real starts.
using ProcessLaunchFn = std::function<std::optional<int>(const std::vector<std::string>& argv, bool wait)>;
void SetProcessLauncher(ProcessLaunchFn fn);

// While it lives, launches are recorded and answered with ExitCode().
class ProcessLaunchRecorder {
public:
    ProcessLaunchRecorder();
    ~ProcessLaunchRecorder();
    ProcessLaunchRecorder(const ProcessLaunchRecorder&) = delete;
    ProcessLaunchRecorder& operator=(const ProcessLaunchRecorder&) = delete;

    const std::vector<std::vector<std::string>>& Launches() const { return m_launches; }
    // nothing = the program cannot be started
    void SetExitCode(std::optional<int> code) { m_exitCode = code; }

private:
    std::vector<std::vector<std::string>> m_launches;
    std::optional<int> m_exitCode = 0;
};

} // namespace plat
