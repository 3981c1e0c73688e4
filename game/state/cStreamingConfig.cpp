/*
 * Fills the one settings record from an XML file, handing each section under the root to its own
 * reader. Elements and settings absent from the file leave their fields as they were, and unknown
 * names are passed over. When a setting occurs twice, the later one wins. The enabled flag is set
 * last, after all the sections have been read.
 */
#include "game/state/cStreamingConfig.h"

#include "Engine/dev/core/cLogger.h"
#include "game/state/rapidXmlUtils.h"
#include "game/state/xmlUtils.h"

#include <memory>

namespace {

constexpr const char* kSource = "cPlayerProfile.cpp";
constexpr int kLineUnreadable = 19;

// Only the low eight bits are kept: 1 stays 1, but 256 becomes 0 and -1 becomes 255.
uint8_t ToByte(std::string_view text)
{
    return static_cast<uint8_t>(TextToInt(text));
}

std::wstring ToWide(std::string_view text)
{
    return Utf8ToWideString(std::string(text));
}

void ReadSplashScreens(const RapidNode* list, cStreamingConfig& config)
{
    for (auto* splash = XmlFirstChildElement(list, "SplashScreen"); splash;
         splash = XmlNextSiblingElement(splash, "SplashScreen")) {
        const auto* first = XmlFirstAttribute(splash);
        if (!first)
            continue;
        // The slot is the first attribute, whatever its name.
        int slot = TextToInt(std::string_view(first->value(), first->value_size()));
        // The slot indexes two fixed arrays, so it must be 0 to 4. A bad slot is logged and
        // skipped, and the remaining screens are still read.
        if (slot < 0 || slot >= cStreamingConfig::kSplashSlots) {
            GetLogger().LogInt("streaming_config.xml: splash screen slot out of range", slot);
            continue;
        }
        config.SplashScreens[slot] = ToWide(XmlText(splash));
        // The flag tells a path given by the file, even an empty one, from the default text.
        config.SplashScreenSet[slot] = true;
    }
}

void ReadLogs(const RapidNode* logs, cStreamingConfig& config)
{
    for (auto* field = XmlFirstChildElement(logs); field; field = XmlNextSiblingElement(field)) {
        if (XmlNameIs(field, "LoggingEnabled"))
            config.LoggingEnabled = ToByte(XmlText(field));
        else if (XmlNameIs(field, "LogFilePath"))
            config.LogFilePath = ToWide(XmlText(field));
        else if (XmlNameIs(field, "CachedFilePath"))
            config.CachedFilePath = ToWide(XmlText(field));
    }
}

// Reads the switches inside each "OptionsMenuButton" element. The button's own value comes from
// its first attribute, whatever that is called, and the switches come from its child elements.
void ReadUserInterface(const RapidNode* ui, cStreamingConfig& config)
{
    struct Switch {
        const char* name;
        // A pointer to member ties a name to a field without needing a config object, so the table
        // can be constant. A new byte switch needs only a row here and its field.
        uint8_t cStreamingConfig::*field;
    };
    static constexpr Switch kSwitches[] = {
        {"SoundVolumeEnabled", &cStreamingConfig::SoundVolumeEnabled},
        {"MusicVolumeEnabled", &cStreamingConfig::MusicVolumeEnabled},
        {"EnvironmentVolumeEnabled", &cStreamingConfig::EnvironmentVolumeEnabled},
        {"VoiceVolumeEnabled", &cStreamingConfig::VoiceVolumeEnabled},
        {"WideMonitorCorrectionEnabled", &cStreamingConfig::WideMonitorCorrectionEnabled},
        {"FullScreenEnabled", &cStreamingConfig::FullScreenEnabled},
        {"UseCustomCursorEnabled", &cStreamingConfig::UseCustomCursorEnabled},
    };
    for (auto* button = XmlFirstChildElement(ui, "OptionsMenuButton"); button;
         button = XmlNextSiblingElement(button, "OptionsMenuButton")) {
        const auto* first = XmlFirstAttribute(button);
        if (!first)
            continue; // ignored together with its children
        config.OptionsMenuButton = ToByte(std::string_view(first->value(), first->value_size()));
        for (auto* field = XmlFirstChildElement(button); field; field = XmlNextSiblingElement(field)) {
            if (XmlNameIs(field, "ExternalLinksEnabled")) {
                // This field is a bool, so it is tested before any narrowing: 256 counts as on
                // here, whereas ToByte would turn it into 0.
                config.ExternalLinksEnabled = TextToInt(XmlText(field)) != 0;
                continue;
            }
            for (const auto& sw : kSwitches)
                if (XmlNameIs(field, sw.name))
                    config.*(sw.field) = ToByte(XmlText(field));
        }
    }
}

} // namespace

cStreamingConfig& cStreamingConfig::Instance()
{
    static cStreamingConfig config;
    return config;
}

bool cStreamingConfig::Load(const std::wstring& path)
{
    // The document owns the text that the nodes and string views point into. It is local, so the
    // readers store numbers and converted strings, never views.
    cRapidXmlDocument document;
    if (!document.Load(path)) {
        ReportErrorLine(kSource, kLineUnreadable);
        return false;
    }

    // The root's name must match in case, unlike the names below it. Without such a root the loop
    // does nothing, the settings keep their values and streaming mode is still switched on.
    RapidNode* root = document.FindRoot("StreamingServiceConfiguration");
    for (auto* child = XmlFirstChildElement(root); child; child = XmlNextSiblingElement(child)) {
        if (XmlNameIs(child, "FPS"))
            FPS = TextToInt(XmlText(child));
        else if (XmlNameIs(child, "ForceCustomCursor"))
            ForceCustomCursor = ToByte(XmlText(child));
        else if (XmlNameIs(child, "SplashScreens"))
            ReadSplashScreens(child, *this);
        else if (XmlNameIs(child, "Logs"))
            ReadLogs(child, *this);
        else if (XmlNameIs(child, "UserInterfaceConfiguration"))
            ReadUserInterface(child, *this);
    }
    // The value is kept, not replaced by a default; the frame interval then comes out as 0.
    if (FPS <= 0)
        GetLogger().LogInt("streaming_config.xml: FPS is not above 0, frames are not paced; FPS", FPS);
    enabled = true;
    return true;
}

// At the default 24 this is 1/24, about 0.0417 seconds. The test also keeps a rate of 0 out of the
// division.
double cStreamingConfig::GetFrameInterval() const
{
    return FPS > 0 ? 1.0 / FPS : 0.0;
}
