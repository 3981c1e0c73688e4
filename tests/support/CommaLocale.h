#pragma once

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

// A process locale whose decimal point is a comma, for the life of the object (inactive where
// the machine lacks it).
class CommaLocale {
public:
    CommaLocale()
    {
        const char* was = std::setlocale(LC_ALL, nullptr);
        m_previous = was ? was : "C";
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (m_active) {
            try {
                m_previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
            } catch (const std::runtime_error&) {
            }
        }
    }
    ~CommaLocale()
    {
        std::locale::global(m_previousGlobal);
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    bool Active() const { return m_active; }

private:
    std::string m_previous;
    std::locale m_previousGlobal = std::locale::classic();
    bool m_active = false;
};
