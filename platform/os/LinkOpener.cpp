/*
 * Checks a web link and starts xdg-open with it. OpenLink passes on the trimmed UTF-8 text that
 * CheckWebLink returns, not the caller's string.
 */
#include "platform/os/LinkOpener.h"

#include "platform/os/ProcessLauncher.h"
#include "platform/os/TextConv.h"

#include <cctype>

namespace plat {
namespace {

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> CheckWebLink(std::wstring_view url)
{
    std::string s = WideToUtf8(url);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    std::size_t first = 0;
    while (first < s.size() && blank(s[first]))
        ++first;
    s.erase(0, first);

    std::size_t schemeEnd;
    if (StartsWithNoCase(s, "http://"))
        schemeEnd = 7;
    else if (StartsWithNoCase(s, "https://"))
        schemeEnd = 8;
    else
        return std::nullopt;
    // The unsigned cast matters: with a signed char, the bytes of non-ASCII UTF-8 would be
    // negative and refused as control characters.
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
            return std::nullopt;
    }
    // A host must follow the scheme (anything before the first '/', '?' or '#').
    std::size_t hostEnd = s.find_first_of("/?#", schemeEnd);
    std::string_view authority = std::string_view(s).substr(schemeEnd, hostEnd == std::string::npos
                                                                          ? std::string::npos
                                                                          : hostEnd - schemeEnd);
    std::size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.front() == ':')
        return std::nullopt;
    return s;
}

bool OpenLink(std::wstring_view url)
{
    std::optional<std::string> link = CheckWebLink(url);
    if (!link)
        return false;
    // The link begins with its scheme, so it cannot be read as a command-line option.
    return LaunchDetached({"xdg-open", *link});
}

} // namespace plat
