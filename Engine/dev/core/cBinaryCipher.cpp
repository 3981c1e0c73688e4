#include "Engine/dev/core/cBinaryCipher.h"

void cBinaryCipher::Apply(char16_t* units, int count, int mode) const
{
    if (!units || count <= 0)
        return;
    // Plain text in every mode; the files on disk are readable UTF-16.
    (void)mode;
}

void cBinaryCipher::Revert(char16_t* units, int count, int mode) const
{
    if (!units || count <= 0)
        return;
    (void)mode;
}
