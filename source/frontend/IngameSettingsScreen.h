#pragma once
// The settings screen opened from the in-game menu's options button. Made
// hidden when the in-game screen is entered and updated while shown; Back
// (and the end of an Apply) closes the in-game menu, which hides it.
#include "frontend/SettingsScreen.h"

class CInGameIdler;

class CIngameSettingsScreen : public CSettingsScreen {
public:
    static constexpr const char* kWindowType = "menu_settings_ingame";

    // On the screen's GUI, the current graphics and the game's settings.
    explicit CIngameSettingsScreen(CInGameIdler& owner);
    CIngameSettingsScreen(CInGameIdler& owner, CGui& gui, CGraphics* graphics, CSettings& settings);

    // The volumes back; the in-game screen closes its menu.
    void Close() override;

private:
    CInGameIdler& m_owner;
};
