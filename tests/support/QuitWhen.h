#pragma once
#include "platform/os/OggGate.h"

#include "support/BytesRead.h"

#include <functional>
#include <utility>

// The game is to quit, for the Ogg readers' quit hook, from the first ask at which `when` says so
// on (given the ask's number from 1 and what the process has read by then), until the object
// goes. No clock: the asks and the bytes read tell when.
class QuitWhen {
public:
    explicit QuitWhen(std::function<bool(int ask, long long read)> when)
    {
        When() = std::move(when);
        s_asks = 0;
        s_readThen = -1;
        plat::OggGate::SetQuitAsked(&Asked);
    }
    ~QuitWhen()
    {
        plat::OggGate::SetQuitAsked(nullptr);
        When() = nullptr;
    }
    QuitWhen(const QuitWhen&) = delete;
    QuitWhen& operator=(const QuitWhen&) = delete;

    static int Asks() { return s_asks; }
    // What the process had read at the first ask answered yes; -1 before.
    static long long ReadThen() { return s_readThen; }

private:
    static std::function<bool(int, long long)>& When()
    {
        static std::function<bool(int, long long)> when;
        return when;
    }
    static bool Asked()
    {
        ++s_asks;
        if (s_readThen >= 0)
            return true;
        const long long read = BytesRead();
        if (!When()(s_asks, read))
            return false;
        s_readThen = read;
        return true;
    }
    static inline int s_asks = 0;
    static inline long long s_readThen = -1;
};
