#pragma once
#include <string>

class iGUIComponent;

// The player's pages: the player list (103170) that selects, deletes and creates profiles, the
// delete confirmation (103171), the new-player page (103185) that asks for the first name, and
// the notice (103191) naming profile files found damaged. The profiles themselves belong to
// the profile database; these pages only call it.
class cPlayerProfilePages {
public:
    static constexpr int kListGroup = 103170;
    static constexpr int kDeleteGroup = 103171;
    static constexpr int kNewPlayerGroup = 103185;
    static constexpr int kNoticeGroup = 103191;
    static constexpr int kNameBox = 1;
    static constexpr int kCreateButton = 2;
    static constexpr int kFirstBox = 20;
    static constexpr int kFirstDelete = 30;
    static constexpr int kFirstName = 10;
    static constexpr int kWarning = 44;
    static constexpr int kNewPlayerLabel = 4;
    // Why the name typed cannot be taken, on the list and the new player's page.
    static constexpr int kRefusal = 45;
    // Names: at most this many characters, and this many pixels wide in font 101008.
    static constexpr int kMaxNameLength = 15;
    static constexpr int kNameWidth = 200;

    // playAfterCreate: the owner's flag that the new-player page continues into play.
    explicit cPlayerProfilePages(bool& playAfterCreate) : m_playAfterCreate(playAfterCreate) {}
    void BuildNotice();
    void BuildDeleteConfirmation();
    void BuildPlayerList();
    void BuildNewPlayer();
    // At the menu's start: the notice of damaged profile files, when any were found.
    void PrepareCorruptedNotice();
    bool OnEvent(int eventId, void* data, int param);
    // The notice's text as it was built (empty before).
    const std::wstring& GetCorruptedNotice() const { return m_corruptedText; }

private:
    void OpenList(int param);
    void FillRows();
    void Select(iGUIComponent* box);
    void CloseList();
    void Create();
    void ValidateListName(bool again);
    void CheckNewPlayerName();
    void CreateFirst();
    void ConfirmDelete();
    void PlayTypingSound();
    // Says on the page why the name in its box is refused (nothing when it is not).
    void ShowRefusal(int group);

    bool& m_playAfterCreate;
    iGUIComponent* m_pendingDelete = nullptr;
    int m_typingSound = 0;
    std::wstring m_corruptedText;
    // What each page's refusal line says now, and for which name and players: the pages ask
    // every frame, and the line is found anew only when one of them changes.
    struct sRefusalShown {
        std::wstring text;
        std::wstring typed;
        bool editing = false;
        unsigned version = ~0u;
    };
    sRefusalShown m_refusal[2];
};
