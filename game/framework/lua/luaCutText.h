#pragma once
#include <cstddef>
#include <string>

// A script's text for the log or the debug output: a script can raise an error, or write
// with DEBUG, a text of megabytes at every event.
constexpr size_t kLongestScriptText = 1024;

// The text cut after about kLongestScriptText bytes (not inside a UTF-8 sequence), saying how
// long it was, zero bytes included. A zero byte is written as a backslash and 0: the log would
// end the line there.
std::string CutScriptText(const char* text, size_t length);
