// The in-game screen's large windows over the map: the country panel with
// its eight tabs, the eight map modes and the zoom buttons, the menu with its
// quit and resign confirmations, the ledger, empire, papacy and war windows,
// each opening closing the others.
#include <algorithm>
#include <memory>
#include <string>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "diplomacyview/EmpireView.h"
#include "diplomacyview/PapacyView.h"
#include "diplomacyview/PeaceView.h"
#include "frontend/IngameSettingsScreen.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiElementTypes.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "ingame/MapModes.h"
#include "ingame/QuitDialog.h"
#include "ingame/WarOverview.h"
#include "ledger/StatisticsLedger.h"
#include "map/GraphicalMap.h"
#include "military/War.h"
#include "rules/Settings.h"
#include "system/Sound.h"
#include "text/TextFormat.h"

namespace {

// The war list's rows stand this far apart.
constexpr int32_t kWarItemHeight = 44;

// The settings are read at each call, so a label set later uses the text variant that is current
// then.
std::string PanelText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("kt7idler", 3), key), GetSettings().GetTextVariantKey());
}

// The order the reset visits the tab buttons in.
constexpr const char* kTabResetOrder[] = {"tab_court",    "tab_religion", "tab_overview", "tab_policies",
                                          "tab_military", "tab_economy",  "tab_leaders",  "tab_missions"};
// The position in this array is the map mode's number. The handlers in BindPanelButtons and the
// comparisons with m_mapMode rely on the same order, so a change here must be made there too.
constexpr const char* kMapModeButtons[] = {"mapmode_1", "mapmode_2", "mapmode_3", "mapmode_4",
                                           "mapmode_5", "mapmode_6", "mapmode_7", "mapmode_8"};
// Two-state buttons: frame 1 unselected, 2 selected.
constexpr int32_t kFrameUp = 1;
constexpr int32_t kFrameDown = 2;

// A missing window or button is passed over in silence, which lets callers hand in a panel that
// may be null.
void SetPanelButtonFrame(CFixedWindow* window, const char* name, int32_t frame) {
    if (CButton* button = window ? window->GetButton(name) : nullptr) button->SetValue(frame);
}

// A button's drawn width: its type's size, else its sprite's.
int32_t PanelElementWidth(const CGuiObject* element) {
    const auto* button = dynamic_cast<const CButton*>(element);
    if (!button) return 0;
    // A type that gives no positive width falls through to the sprite's size. An element that is
    // no button counts as 0, which ToggleDomesticPanel takes as a sign to use the window's own
    // width.
    if (const auto* type = dynamic_cast<const CGuiButtonType*>(button->GetType()); type && type->GetSize().x > 0)
        return type->GetSize().x;
    return button->GetSpriteSize().x;
}

}  // namespace

// A sound that is still playing is not started again, so several calls during one click are heard
// once. An unknown name gives a negative index and stays silent.
void CInGameIdler::PlayInterfaceSound(const char* name) {
    CSound* player = GetSound();
    const int32_t sound = FindSound(name, true);
    if (player && sound >= 0 && !player->IsPlaying(sound)) player->PlaySound(sound);
}

// The panel, menu bar and menu must exist before this runs, since the buttons are looked up in
// them. The chat list's resting place is also taken here, for ToggleDomesticPanel to move the list
// from and back to.
void CInGameIdler::BindPanelButtons() {
    Bind(m_domesticPanel, "tab_overview", &CInGameIdler::ShowOverviewTab);
    Bind(m_domesticPanel, "tab_policies", &CInGameIdler::ShowPoliciesTab);
    Bind(m_domesticPanel, "tab_economy", &CInGameIdler::ShowEconomyTab);
    Bind(m_domesticPanel, "tab_court", &CInGameIdler::ShowCourtTab);
    Bind(m_domesticPanel, "tab_military", &CInGameIdler::ShowMilitaryTab);
    Bind(m_domesticPanel, "tab_religion", &CInGameIdler::ShowReligionTab);
    Bind(m_domesticPanel, "tab_leaders", &CInGameIdler::ShowLeadersTab);
    Bind(m_domesticPanel, "tab_missions", &CInGameIdler::ShowMissionsTab);
    CreateCountryViews();

    // Handler and button are paired by index alone: entry 0 is terrain and goes with "mapmode_1",
    // entry 7 is culture and goes with "mapmode_8".
    static constexpr FHandler kModes[] = {&CInGameIdler::SetTerrainMapMode,   &CInGameIdler::SetPoliticalMapMode,
                                          &CInGameIdler::SetReligionMapMode,  &CInGameIdler::SetEmpireMapMode,
                                          &CInGameIdler::SetTradeMapMode,     &CInGameIdler::SetDiplomacyMapMode,
                                          &CInGameIdler::SetRegionMapMode,    &CInGameIdler::SetCultureMapMode};
    for (int32_t mode = 0; mode < 8; ++mode) Bind(m_menuBar, kMapModeButtons[mode], kModes[mode]);
    Bind(m_menuBar, "zoom_in", &CInGameIdler::ZoomIn);
    Bind(m_menuBar, "zoom_out", &CInGameIdler::ZoomOut);
    // The terrain's button stands pressed from the start.
    for (int32_t mode = 0; mode < 8; ++mode)
        SetPanelButtonFrame(m_menuBar, kMapModeButtons[mode], mode == m_mapMode ? kFrameDown : kFrameUp);

    Bind(m_menuBar, "menu_button", &CInGameIdler::ToggleMenu);
    Bind(m_menuBar, "ledger_button", &CInGameIdler::OnLedgerButton);
    Bind(m_menuBar, "hre_button", &CInGameIdler::ToggleEmpireView);
    Bind(m_menuBar, "vatican_button", &CInGameIdler::TogglePapacyView);
    // These buttons belong to sub-windows of the menu, so they are bound on the sub-window and
    // left out when it is missing.
    if (CFixedWindow* panel = m_menu ? m_menu->GetSubWindow("menu_panel") : nullptr) {
        Bind(panel, "menu_close_button", &CInGameIdler::CloseMenu);
        Bind(panel, "menu_quit_button", &CInGameIdler::OnQuitButton);
        Bind(panel, "menu_resign_button", &CInGameIdler::OnResignButton);
        Bind(panel, "menu_options_button", &CInGameIdler::OnOptionsButton);
    }
    if (CFixedWindow* save = m_menu ? m_menu->GetSubWindow("menu_save") : nullptr)
        Bind(save, "cancel", &CInGameIdler::ToggleMenu);

    // The peace, empire and papacy views of the diplomacy screens.
    m_empireView = std::make_unique<CHREView>(*this);
    m_papacyView = std::make_unique<CPapacyView>(*this);
    m_peaceView = std::make_unique<CPeaceView>(*this);
    // The chat list's place as its type gives it, inside the menu bar.
    if (CListboxWidget* chat = GetChatList())
        if (const auto* type = dynamic_cast<const CListBoxType*>(chat->GetType()))
            m_chatListAt = {static_cast<int16_t>(type->GetPosition().x), static_cast<int16_t>(type->GetPosition().y)};
}

// Null without a menu bar or without the list in it; callers check before they move it.
CListboxWidget* CInGameIdler::GetChatList() const {
    return m_menuBar ? m_menuBar->GetListbox("chat_list") : nullptr;
}

// --- the domestic panel -------------------------------------------------------------------------------------

void CInGameIdler::CreateCountryViews() {
    // The old tabs are destroyed first, then one is made for each index in turn, so that a tab's
    // place in the vector is its index. GetCountryTab depends on that.
    m_countryTabs.clear();
    for (int32_t index = 0; index < kCountryTabCount; ++index) m_countryTabs.push_back(MakeCountryTab(*this, index));
}

// Null for a negative index, for one past the end, and for any index before CreateCountryViews has
// filled the vector.
CCountryTab* CInGameIdler::GetCountryTab(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_countryTabs.size() ? m_countryTabs[index].get() : nullptr;
}

// The caller always gets a tab to own: the one displaced or, if the index has no place, its own
// tab back unused. The swap neither hides the old tab nor shows the new one.
std::unique_ptr<CCountryTab> CInGameIdler::ReplaceCountryTab(int32_t index, std::unique_ptr<CCountryTab> tab) {
    if (!GetCountryTab(index)) return tab;
    std::swap(m_countryTabs[static_cast<size_t>(index)], tab);
    return tab;
}

// Releases all eight buttons, whichever was pressed, so that the single press that follows in
// ShowDomesticTab leaves exactly one down.
void CInGameIdler::ResetDomesticTabs() {
    PlayInterfaceSound("court_click");
    for (const char* name : kTabResetOrder) SetPanelButtonFrame(m_domesticPanel, name, kFrameUp);
}

// Opens the panel on a tab, or changes the tab of an open panel. An index out of range becomes 0,
// the same tab as for 0 itself.
void CInGameIdler::ShowDomesticTab(int32_t index) {
    if (index < 0 || index >= kDomesticTabs) index = 0;
    if (m_domesticPanel) {
        m_domesticPanel->Show();
        m_domesticPanel->BringToTop();
    }
    // Raised after the panel, so the top bar stays above it.
    if (m_topBar) m_topBar->BringToTop();
    ClosePeaceView();
    ResetDomesticTabs();
    // Switching to the tab already current still commits, hides and shows it.
    if (CCountryTab* old = GetCountryTab(m_domesticTab)) {
        old->CommitChanges();
        old->Hide();
    }
    // Only now may the index change: the lines above find the tab to commit and hide through the
    // old value.
    m_domesticTab = index;
    if (CCountryTab* tab = GetCountryTab(index)) tab->Show();
    if (CTextLabel* label = m_domesticPanel ? m_domesticPanel->GetTextLabel("domestictext_menuname") : nullptr)
        label->SetText(PanelText(GetCountryTabInfo(index).header));
    // Must come after ResetDomesticTabs, which would release this button again.
    SetPanelButtonFrame(m_domesticPanel, GetCountryTabInfo(index).button, kFrameDown);
    m_domesticOpen = true;
}

// Shows the current tab again without committing or hiding it first, unlike the rebuild in
// UpdateCountryPanel. It does nothing while the panel is closed or hidden.
void CInGameIdler::RefreshCountryTab() {
    if (!m_domesticOpen || !m_domesticPanel || !m_domesticPanel->IsVisible()) return;
    if (CCountryTab* tab = GetCountryTab(m_domesticTab)) tab->Show();
}

void CInGameIdler::UpdateCountryPanel() {
    if (!m_domesticOpen) {
        // A rebuild asked for while the panel is closed is dropped, as opening it shows the tab
        // anew anyway.
        m_countryTabRebuild = false;
        return;
    }
    CCountryTab* tab = GetCountryTab(m_domesticTab);
    if (!tab) return;
    tab->Refresh();
    if (m_countryTabRebuild) {
        // Cleared before the tab is called, so that a rebuild requested during these calls is kept
        // for the next update.
        m_countryTabRebuild = false;
        tab->CommitChanges();
        tab->Hide();
        tab->Show();
    }
}

void CInGameIdler::ToggleDomesticPanel() {
    // The selection and the unit entries go whichever way the panel is toggled.
    ClearSelection();
    DeleteUnitEntries();
    CListboxWidget* chat = GetChatList();
    // The flag, not the window's visibility, decides the direction. Callers that only want the
    // panel closed must test m_domesticOpen first, or this call would open it.
    if (m_domesticOpen) {
        if (CCountryTab* tab = GetCountryTab(m_domesticTab)) {
            tab->CommitChanges();
            tab->Hide();
        }
        if (m_domesticPanel) m_domesticPanel->Hide();
        m_domesticOpen = false;
        // Back to the place stored by BindPanelButtons, which undoes the shift made on opening.
        if (chat) chat->SetPosition(m_chatListAt.x, m_chatListAt.y);
        return;
    }
    if (m_domesticPanel) m_domesticPanel->Show();
    ClosePeaceView();
    // The panel comes back on the tab it was last on; an index that is out of range opens tab 0.
    ShowDomesticTab(m_domesticTab >= 1 && m_domesticTab < kDomesticTabs ? m_domesticTab : 0);
    m_domesticOpen = true;
    if (chat) {
        int32_t width = PanelElementWidth(m_domesticPanel ? m_domesticPanel->GetChild("domesticpanel_bg") : nullptr);
        // As the window's background it is the window's size.
        if (width == 0 && m_domesticPanel && m_domesticPanel->GetBackground()) width = m_domesticPanel->GetSize().x;
        // Always reckoned from the stored place and not from the current one, so repeated opening
        // does not push the list further. A panel 400 wide moves it 320 to the right; the height
        // stays.
        chat->SetPosition(static_cast<int16_t>(m_chatListAt.x + width - 80), m_chatListAt.y);
    }
    ClearSelection();
    CloseEmpireView();
    ClosePapacyView();
    CloseMenu();
    RequestLedgerClose();
}

// --- map modes and zoom ---------------------------------------------------------------------------------------

bool CInGameIdler::SetMapMode(int32_t mode) {
    // An unknown mode is refused before anything changes, and the false result tells the caller
    // so.
    if (!FindMapModeLook(mode)) return false;
    ApplyMapMode(mode);
    return true;
}

void CInGameIdler::ApplyMapMode(int32_t mode) {
    const SMapModeLook* look = FindMapModeLook(mode);
    if (!look) return;
    // The click marks a real change of mode, so it must be tested before m_mapMode is set.
    // Applying the current mode again, as OnMapColoursChanged does, is silent.
    if (m_mapMode != mode) PlayInterfaceSound("click");
    m_mapMode = mode;
    ShowMapModeLook(mode);
    // All eight are set each time, so exactly the button of this mode is left pressed, whatever
    // was pressed before.
    for (int32_t other = 0; other < 8; ++other)
        SetPanelButtonFrame(m_menuBar, kMapModeButtons[other], other == mode ? kFrameDown : kFrameUp);
    if (CTextLabel* label = m_menuBar ? m_menuBar->GetTextLabel("mapmode_name") : nullptr)
        label->SetText(PanelText(look->nameKey));
}

void CInGameIdler::OnMapColoursChanged() {
    // The modes whose colours follow the game: political to diplomacy.
    if (m_mapMode >= MAP_MODE_POLITICAL && m_mapMode <= MAP_MODE_RELATIONS) ApplyMapMode(m_mapMode);
}

void CInGameIdler::ZoomIn() {
    PlayInterfaceSound("click");
    if (CGraphicalMap* map = GetGraphicalMap()) map->ZoomCameraIn();
}

void CInGameIdler::ZoomOut() {
    PlayInterfaceSound("click");
    if (CGraphicalMap* map = GetGraphicalMap()) map->ZoomCameraOut();
}

// --- the menu -------------------------------------------------------------------------------------------------

void CInGameIdler::ToggleMenu() {
    if (!m_menu) return;
    if (m_menu->IsVisible()) {
        CloseMenu();
        return;
    }
    // OnPauseButton is used both to pause and to resume, so without the test a game already paused
    // would start running. A multiplayer game is not paused by the menu.
    if (!IsPaused() && !m_multiplayer) OnPauseButton();
    m_menu->Show();
    // Whatever page was open before is hidden first, so the menu always starts at its main panel.
    m_menu->HideSubWindows();
    if (CFixedWindow* panel = m_menu->GetSubWindow("menu_panel")) panel->Show();
    m_menu->BringToTop();
    ClearSelection();
    // The guard matters, because the toggle would open a panel that is closed.
    if (m_domesticOpen) ToggleDomesticPanel();
    RequestLedgerClose();
    CloseEmpireView();
    ClosePapacyView();
}

void CInGameIdler::CloseMenu() {
    if (!m_menu) return;
    // Closing from a page inside the menu leads back to the main panel instead of out of the menu.
    // Whether such a page is open has to be found out before the windows are hidden below.
    bool subPage = false;
    for (const char* name : {"menu_save", "menu_message_settings"})
        if (CFixedWindow* page = m_menu->GetSubWindow(name); page && page->IsVisible()) subPage = true;
    if (m_settingsScreen && m_settingsScreen->IsShown()) subPage = true;
    // A page can count as visible while the menu around it is hidden; without this test, closing a
    // hidden menu could bring it up.
    subPage = subPage && m_menu->IsVisible();
    m_menu->Hide();
    if (m_settingsScreen) m_settingsScreen->Hide();
    // The menu is hidden by now, so ToggleMenu takes its opening branch and does not come back
    // here.
    if (subPage) ToggleMenu();
}

// Nothing is quit here: the dialog is built with the player's shield on both sides and handed over
// to AddUpdateable, which takes ownership.
void CInGameIdler::OnQuitButton() {
    auto dialog = std::make_unique<CQuitDialog>(*this, "QUIT");
    dialog->SetLeftShield(GetPlayerTag());
    dialog->SetRightShield(GetPlayerTag());
    AddUpdateable(std::move(dialog));
}

// Differs from the quit button only in the key given to the dialog.
void CInGameIdler::OnResignButton() {
    auto dialog = std::make_unique<CQuitDialog>(*this, "RESIGN");
    dialog->SetLeftShield(GetPlayerTag());
    dialog->SetRightShield(GetPlayerTag());
    AddUpdateable(std::move(dialog));
}

// --- the ledger, empire, papacy and war windows ---------------------------------------------------------------

void CInGameIdler::ToggleLedger(int32_t page) {
    // A page of -1 keeps the one remembered from last time.
    if (page != -1) m_ledgerPage = page;
    CloseWarOverview();
    if (m_provinceView) m_provinceView->Close();
    if (m_domesticOpen) ToggleDomesticPanel();
    ClosePapacyView();
    CloseEmpireView();
    if (m_ledger) {
        // Only a request: the ledger lives on until RunLedgerClose, so a call that comes from the
        // ledger itself does not destroy it while it is still running.
        RequestCloseLedger(m_ledger->GetCurrentPage());
        return;
    }
    // Has to be noted before the game is paused below. Taken afterwards it would be true every
    // time in single player, and closing the ledger would never resume the game.
    m_ledgerPauseKept = IsPaused();
    if (!m_multiplayer && !IsPaused()) OnPauseButton();
    m_ledger = std::make_unique<CStatisticsLedger>(*this, *this, m_ledgerPage);
    m_ledger->Open();
}

// Remembers the page, so that ToggleLedger(-1) later opens the ledger there again.
void CInGameIdler::RequestCloseLedger(int32_t page) {
    m_ledgerPage = page;
    m_ledgerCloseRequest = true;
}

// May be called with no ledger open: the request is then set without touching the remembered page,
// and RunLedgerClose clears it with no further effect.
void CInGameIdler::RequestLedgerClose() {
    if (m_ledger)
        RequestCloseLedger(m_ledger->GetCurrentPage());
    else
        m_ledgerCloseRequest = true;
}

void CInGameIdler::RefreshLedger() {
    if (m_ledger) m_ledger->Refresh();
}

void CInGameIdler::RunLedgerClose() {
    if (!m_ledgerCloseRequest) return;
    // One request closes once; it is cleared even when there is no ledger to close.
    m_ledgerCloseRequest = false;
    if (!m_ledger) return;
    m_ledger.reset();
    // The pause the ledger made ends with it; one that was there before
    // stays. A networked game's ledger never paused it.
    if (!m_ledgerPauseKept && !m_multiplayer && IsPaused()) OnPauseButton();
}

void CInGameIdler::CloseEmpireView() {
    if (m_empireView) m_empireView->Close();
}

void CInGameIdler::CloseWarOverview() {
    if (m_warOverview) m_warOverview->Close();
    // -1 stands for no enemy shown.
    m_warOverviewEnemy = -1;
}

void CInGameIdler::ToggleEmpireOrPapacy(CInGameView* view, CInGameView* other) {
    if (!view) return;
    // Closing an open view touches nothing else; only opening one clears the other windows away.
    if (view->IsOpen()) {
        view->Close();
        return;
    }
    CloseWarOverview();
    view->Open();
    if (other) other->Close();
    RequestLedgerClose();
    ClearSelection();
    if (m_domesticOpen) ToggleDomesticPanel();
    CloseMenu();
}

void CInGameIdler::ToggleEmpireView() { ToggleEmpireOrPapacy(m_empireView.get(), m_papacyView.get()); }

void CInGameIdler::TogglePapacyView() { ToggleEmpireOrPapacy(m_papacyView.get(), m_empireView.get()); }

void CInGameIdler::ClosePapacyView() {
    if (m_papacyView) m_papacyView->Close();
}

void CInGameIdler::ClosePeaceView() {
    if (m_peaceView) m_peaceView->Close();
}

// Each view is updated only while open. Of the three, only the peace view can end itself here, by
// returning false from Update.
void CInGameIdler::UpdateDiplomacyViews() {
    // A peace view whose war ended goes.
    if (m_peaceView && m_peaceView->IsOpen() && !m_peaceView->Update()) ClosePeaceView();
    if (m_empireView && m_empireView->IsOpen()) m_empireView->Update();
    if (m_papacyView && m_papacyView->IsOpen()) m_papacyView->Update();
}

void CInGameIdler::CloseViews() {
    if (m_domesticOpen) ToggleDomesticPanel();
    ClosePapacyView();
    CloseMenu();
    CloseEmpireView();
}

void CInGameIdler::OnWarOverviewItem(CButton& button) { OnWarOverviewItemName(button.GetName()); }

void CInGameIdler::UpdateWarList() {
    const CCountryTag player = GetPlayerTag();
    const CCountry* own = player.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(player) : nullptr;
    // Without a valid player country the count is 0, so the list is emptied if it held rows for an
    // earlier count.
    const int32_t enemies = own ? static_cast<int32_t>(own->GetEnemies().size()) : 0;
    if (enemies == m_lastEnemyCount) return;
    m_lastEnemyCount = enemies;
    CListboxWidget* list = m_menuBar ? m_menuBar->GetListbox("WarOverviewButtonList") : nullptr;
    if (!list) return;
    // Made once and kept, because each row's button holds a plain pointer to it; it must live at
    // least as long as the rows.
    if (!m_warItemObserver)
        m_warItemObserver = std::make_unique<CButtonObserverGlue<CInGameIdler>>(this, &CInGameIdler::OnWarOverviewItem);
    // Rebuilt outside the GUI's walk: no item's click is running now.
    list->DeleteAll();
    if (own)
        for (const CCountryTag& enemy : own->GetEnemies()) {
            const CDiplomacyStatus* status = own->GetDiplomacyStatus(enemy.GetIndex());
            const CWar* war = status ? status->GetWar() : nullptr;
            // One item a war: the enemy that leads its side.
            const auto leads = [&enemy](const std::vector<CCountryTag>& side) { return !side.empty() && side.front() == enemy; };
            // In a war against an alliance of A and B, with A first in its side's list, only A
            // gets a row, so the war is not listed twice. An enemy without a status or a war gets
            // none.
            if (!war || !(leads(war->GetAttackers()) || leads(war->GetDefenders()))) continue;
            auto* row = new CStandardlistboxItem(&GetGui(), nullptr, "waroverview_shieldItem");
            if (CFixedWindow* window = row->GetWindow()) {
                if (CButton* shield = window->GetIcon("waroverview_icon")) shield->SetValue(enemy.GetIndex());
                if (CButton* item = window->GetButton("button_war_overview_item")) {
                    // The name carries the country's index to the click: index 7 becomes
                    // "waroverview_7", and OnWarOverviewItemName reads the 7 back. The prefix must
                    // stay the same in both places.
                    item->SetName("waroverview_" + std::to_string(enemy.GetIndex()));
                    item->AddObserver(m_warItemObserver.get());
                }
            }
            list->AddRow(row, true);
        }
    // The list grows upwards from its place in the interface file (the
    // menu bar's "WarOverviewButtonList", there for an empty list), a row's
    // height for each row, by at most four rows.
    SGuiPoint at{-110, -120};
    // The type's position and not the list's current one, since the list has been moved by earlier
    // calls and the shift would add up.
    if (const auto* type = dynamic_cast<const CListBoxType*>(list->GetType()))
        at = {static_cast<int16_t>(type->GetPosition().x), static_cast<int16_t>(type->GetPosition().y)};
    const int32_t rows = static_cast<int32_t>(list->GetRowCount());
    // With no rows k is -1 and the list stays at its place. From y -120, one row gives -164, three
    // give -252, and four or more give -296, because k stops at 3.
    const int32_t k = rows == 0 ? -1 : std::min(rows - 1, 3);
    list->SetPosition(at.x, static_cast<int16_t>(at.y - kWarItemHeight * (k + 1)));
}

void CInGameIdler::OnWarOverviewItemName(const std::string& name) {
    constexpr size_t kPrefix = 12;  // "waroverview_"
    // "waroverview_17" has 14 characters, so the part after the first 12 is "17". A name of 12
    // characters or fewer has no number and counts as 0. The prefix itself is not compared, only
    // its length is skipped.
    const int32_t enemy = name.size() > kPrefix ? StringToInt(std::string_view(name).substr(kPrefix)) : 0;
    if (!m_warOverview) return;
    // While an overview is shown, a click on any item closes it, even the item of another war; a
    // second click is needed to open that one.
    if (m_warOverview->IsShown()) {
        CloseWarOverview();
        return;
    }
    // An item that names no enemy at war with the player (the war ended
    // this frame, or the name carries no number) shows no overview.
    const CCountryTag player = GetPlayerTag();
    const CCountry* own = player.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(player) : nullptr;
    const CCountry* other = HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(enemy) : nullptr;
    // Checked before any window is closed, so a click that leads nowhere leaves the screen as it
    // was.
    if (!own || !other || !own->IsAtWarWith(other->GetTag())) return;
    ClosePapacyView();
    RequestLedgerClose();
    ClearSelection();
    if (m_domesticOpen) ToggleDomesticPanel();
    CloseMenu();
    CloseEmpireView();
    m_warOverview->Show(enemy);
    // Kept beside the overview for as long as it is shown; CloseWarOverview sets it back to -1.
    m_warOverviewEnemy = enemy;
}
