#pragma once

// How long an Ogg file plays, in seconds, read from its pages without decoding (less the
// presentation time of a skeleton track). 0 or less when the file cannot be read: callers
// treat that as unknown.
float getOggFileDuration(const wchar_t* path);
