#include "frontend/IngameSettingsScreen.h"

#include "graphics/Graphics.h"
#include "ingame/InGameIdler.h"
#include "rules/Settings.h"

CIngameSettingsScreen::CIngameSettingsScreen(CInGameIdler& owner)
    : CIngameSettingsScreen(owner, owner.GetGui(), ::GetGraphics(), ::GetSettings()) {}

CIngameSettingsScreen::CIngameSettingsScreen(CInGameIdler& owner, CGui& gui, CGraphics* graphics, CSettings& settings)
    : CSettingsScreen(gui, graphics, settings, kWindowType), m_owner(owner) {}

void CIngameSettingsScreen::Close() {
    RestoreSavedVolumes();
    // Closing the menu from its settings page hides this screen and goes
    // back to the menu's main page.
    m_owner.CloseMenu();
    // A screen without its menu window hides it here.
    if (IsShown()) Hide();
}
