/*
 * Finds the running program's folder by reading the /proc/self/exe link, which the Linux kernel
 * points at the executable.
 */
#include "platform/os/ExecutableFolder.h"

#include <filesystem>

namespace plat {

std::optional<std::string> GetExecutableFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute() || !exe.has_parent_path())
        return std::nullopt;
    return exe.parent_path().string();
}

} // namespace plat
