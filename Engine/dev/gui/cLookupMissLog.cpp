#include "Engine/dev/gui/cLookupMissLog.h"

#include "Engine/dev/core/cLogger.h"

bool cLookupMissLog::Report(const char* source, int line, int group, int id)
{
    // Searched before inserting: an insert that finds the key still makes a node first.
    const auto key = std::make_tuple(std::string_view(source ? source : ""), line, group, id);
    if (m_reported.find(key) != m_reported.end())
        return false;
    m_reported.insert(key);
    ReportErrorLine(source, line);
    return true;
}
