#pragma once
#include "MainMenuTestSupport.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cEditbox.h"
#include "Engine/dev/gui/cText.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainPage.h"

#include <string>

namespace menutest {

// The built main menu with the interface texts its pages show, and ways to click and type.
class MenuPagesFixture : public MainMenuFixture {
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        WriteTable("data/Text/ui.txt", u"welcome=Welcome, \navailable=free slot\nprowarn=No room\n"
                                       u"delplayer=Delete\ncorrupted0=Damaged:\ncorrupted1=Moved aside.\n"
                                       u"gamedonenotice=All done\nsegamedonenotice0=Story done\nplayer=Name\n");
        for (int id : {0, 1, 2, 3, 8, 9, 35, 89})
            WriteSound("data/Audio/SFX/" + std::to_string(id) + ".ogg", 10.0);
    }

    void Build()
    {
        RegisterMenu();
        guimgr::Events().clear();
    }

    iGUIComponent* Get(int group, int id)
    {
        cGUIMenu* menu = Gui().FindGroup(group);
        return menu && menu->HasComponent(id) ? menu->GetComponent(id) : nullptr;
    }

    // A click as the window group delivers it: the component's own reaction, then its event
    // with the component as data.
    void Click(int group, int id)
    {
        iGUIComponent* c = Get(group, id);
        ASSERT_NE(c, nullptr);
        const int event = c->GetClickEvent(0.0f, 0.0f);
        Queue().Post(event, c, -1);
    }

    void Type(cEditbox* box, const std::wstring& text)
    {
        for (wchar_t ch : text)
            box->OnChar(ch);
    }

    bool Shown(int group) { return Gui().IsGroupShown(group); }
    bool Seen(int id) { return guimgr::CountEvents(id) > 0; }
};

} // namespace menutest
