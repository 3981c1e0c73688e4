#pragma once
#include <string>

// A plain value crossing between C++ and a Lua state: what a host pushes as an argument or a
// global, and what it reads back.
struct cLuaValue {
    enum class eKind { Nil, Boolean, Integer, Number, String, Other };

    eKind kind = eKind::Nil;
    bool boolean = false;
    long long integer = 0;
    // For Number; for a String that Lua converts to a number, that number (numeric = true).
    double number = 0.0;
    bool numeric = false;
    std::string text;

    static cLuaValue Bool(bool b)
    {
        cLuaValue v;
        v.kind = eKind::Boolean;
        v.boolean = b;
        return v;
    }
    static cLuaValue Int(long long i)
    {
        cLuaValue v;
        v.kind = eKind::Integer;
        v.integer = i;
        return v;
    }
    static cLuaValue Num(double n)
    {
        cLuaValue v;
        v.kind = eKind::Number;
        v.number = n;
        v.numeric = true;
        return v;
    }
    static cLuaValue Str(std::string s)
    {
        cLuaValue v;
        v.kind = eKind::String;
        v.text = std::move(s);
        return v;
    }

    bool IsNil() const { return kind == eKind::Nil; }
    // A Lua number, or a string Lua reads as one.
    bool IsNumeric() const { return kind == eKind::Number || kind == eKind::Integer || numeric; }
};
