/*
 * Runs the side panel for the selected province: it picks which panes and order buttons fit the
 * player's relation to the land, and swaps the body between the overview and its sub-pages.
 * SetProvince stores the selection and prepares the panes, and Show then makes the window visible
 * and calls Refresh, so SetProvince must come first. Button glue leads to the On... handlers,
 * which change m_currentSubView, the index of the page that Refresh, Update and Hide work on.
 * Changes to the game go out as commands posted to the session. The city picture belongs to the
 * graphics object, and this panel places it, opens it and forwards drawing and mouse input to it.
 */
#include "provinceview/ProvincePanel.h"

#include <functional>

#include "commands/StandingCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "diplomacyview/DiplomacyView.h"
#include "diplomacyview/SpyView.h"
#include "graphics/CallBackRenderObject.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiElement3d.h"
#include "gui/GuiElementTypes.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "game/GameState.h"
#include "system/Log.h"
#include "history/DatedEntryImpl.h"
#include "ingame/InGameIdler.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTexts.h"
#include "mapview/KT7Graphics.h"
#include "provinceview/CenterOfTradeView.h"
#include "provinceview/ColonyView.h"
#include "provinceview/ProvinceDecisionView.h"
#include "provinceview/ProvinceDialogs.h"
#include "provinceview/BuildBuildingsView.h"
#include "provinceview/BuildMercView.h"
#include "provinceview/ProvinceOverview.h"
#include "provinceview/UnitBuildViews.h"
#include "rules/Building.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "session/Session.h"
#include "system/Sound.h"
#include "text/TextFormat.h"

namespace {

// Indexed by the SUB_ constants when the constructor looks up the page windows, so the order here
// must follow those constants.
const char* const kSubViewWindows[] = {"province_info_window", "marketplace",  "build_buildings", "regimental_camp",
                                       "mercenary_camp",       "shipyard",     "decisions_view"};
const char* const kOverviewWindow = "province_info_window";
// The city picture stands this far inside the panel's background.
constexpr int32_t kCityInset = 18;

// Ids of zero or less count as no province, and a map that is not loaded gives null too, so
// callers need a single null test.
CProvince* ProvinceById(int32_t id) { return id > 0 && GetMap() ? GetMap()->GetMapProvince(id) : nullptr; }

// The first dated entry adding the building, depth first; year 1 or less:
// none.
int32_t FindBuildYear(const CProvinceHistoryEntry& entry, const CBuilding& building) {
    // Children are taken in stored order and the first match wins, even if a later sibling bears
    // an earlier date. An addition dated year 1 does not end the search: with entries of year 1
    // and then 1450 for the same building, the result is 1450.
    for (const auto& child : entry.GetChildren()) {
        if (!child) continue;
        if (const auto* change = dynamic_cast<const CBuildingChange*>(child.get());
            change && change->GetBuilding() == &building && change->IsAdded() && child->GetDate().GetYear() > 1)
            return child->GetDate().GetYear();
        // A child's own change is tested before its descendants. The nested call gives 0 when it
        // finds nothing, which fails this test and lets the loop go on to the next sibling.
        if (const int32_t year = FindBuildYear(*child, building); year > 1) return year;
    }
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CProvincePanel::CProvincePanel(CInGameIdler& screen)
    : m_screen(screen),
      m_graphics(GetGraphics()),
      m_gui(&screen.GetGui()),
      m_createCotGlue(this, &CProvincePanel::OnCreateCenterOfTrade),
      m_destroyCotGlue(this, &CProvincePanel::OnDestroyCenterOfTrade),
      m_cotGlue(this, &CProvincePanel::OnCenterOfTrade),
      m_buildingGlue(this, &CProvincePanel::OnBuildBuilding),
      m_regimentGlue(this, &CProvincePanel::OnBuildRegiment),
      m_mercenaryGlue(this, &CProvincePanel::OnBuildMercenary),
      m_shipGlue(this, &CProvincePanel::OnBuildShip),
      m_decisionGlue(this, &CProvincePanel::OnDecisions),
      m_closeGlue(this, &CProvincePanel::OnClose),
      m_spyGlue(this, &CProvincePanel::OnSendSpy) {
    CInGameView::Close();
    // Without the window type m_window stays null. The rest of the class tests for that, so the
    // panel then exists but shows nothing.
    if (m_gui->GetType("provincepanel")) m_window = m_gui->CreateWindow("provincepanel", nullptr);
    if (CButton* close = m_window ? m_window->GetButton("closebutton") : nullptr) close->AddObserver(&m_closeGlue);
    PlaceCityView();
    UpdateCapitalButtons();
    UpdateDecisionButton();
    CFixedWindow* info = m_window ? m_window->GetSubWindow(kOverviewWindow) : nullptr;
    if (info) {
        // These buttons sit in the overview's sub-window, not directly in the panel, and a button
        // absent from the layout is skipped.
        const std::pair<const char*, CButtonObserverGlue<CProvincePanel>*> buttons[] = {
            {"create_cot", &m_createCotGlue},
            {"destroy_cot", &m_destroyCotGlue},
            {"Center_of_trade_button", &m_cotGlue},
            {"build_building_button", &m_buildingGlue},
            {"build_merc_button", &m_mercenaryGlue},
            {"build_landunit_button", &m_regimentGlue},
            {"build_navy_button", &m_shipGlue},
            {"decision_button", &m_decisionGlue},
        };
        for (const auto& [name, glue] : buttons)
            if (CButton* button = info->GetButton(name)) button->AddObserver(glue);
    }
    if (C3dGuiElement* city = m_window ? m_window->Get3dGuiElement("city_gfx_view") : nullptr) {
        // One observer carries two handlers: OnCityPick for clicks and OnCityPointer for the
        // pointer resting on the picture.
        m_pickObserver = std::make_unique<CInputObserverGlue<CProvincePanel>>(this, &CProvincePanel::OnCityPick,
                                                                              &CProvincePanel::OnCityPointer);
        city->AddObserver(m_pickObserver.get());
        // Drawing of the element is redirected to OnCallBackRender of this panel. The destructor
        // hands it back to the element.
        if (CCallBackRenderObject* render = city->GetRenderObject()) render->SetCallBack(this);
    }
    // A page object is made for every slot up to SUB_DECISIONS even when its window is null. Other
    // methods dereference m_subViews[m_currentSubView] without a test and depend on this.
    m_subViews[SUB_OVERVIEW] =
        std::make_unique<CProvinceOverview>(*this, m_window ? m_window->GetSubWindow(kSubViewWindows[0]) : nullptr);
    const auto sub = [this](int32_t index) { return m_window ? m_window->GetSubWindow(kSubViewWindows[index]) : nullptr; };
    m_subViews[SUB_TRADE] = std::make_unique<CCenterOfTradeView>(*this, sub(SUB_TRADE));
    m_subViews[SUB_BUILDINGS] = std::make_unique<CBuildBuildingsView>(*this, sub(SUB_BUILDINGS));
    m_subViews[SUB_ARMY] = std::make_unique<CBuildArmyView>(*this, sub(SUB_ARMY));
    m_subViews[SUB_MERCENARIES] = std::make_unique<CBuildMercView>(*this, sub(SUB_MERCENARIES));
    m_subViews[SUB_NAVY] = std::make_unique<CBuildNavyView>(*this, sub(SUB_NAVY));
    m_subViews[SUB_DECISIONS] = std::make_unique<CProvinceDecisionView>(*this, sub(SUB_DECISIONS));
    // The overview is the one page left showing, and the others wait hidden until a button
    // switches to them.
    for (int32_t k = 0; k <= SUB_DECISIONS; ++k) {
        if (k == SUB_OVERVIEW)
            m_subViews[k]->Show();
        else
            m_subViews[k]->Hide();
    }
    m_diplomacy = std::make_unique<CDiplomacyView>(screen, *this, m_window ? m_window->GetSubWindow("diplomacy") : nullptr);
    m_diplomacy->Hide();
    // The spy button lies in the diplomacy pane's window, so it can be wired only once that pane
    // exists.
    if (CButton* spy = m_diplomacy->GetWindow() ? m_diplomacy->GetWindow()->GetButton("send_spy_button") : nullptr)
        spy->AddObserver(&m_spyGlue);
    m_spies = std::make_unique<CSpyView>(screen, *this, m_window ? m_window->GetSubWindow("spies") : nullptr);
    m_spies->Hide();
    // The colony pane has its own window type, so it is created apart and then attached as a
    // child. If the type is missing, CColonyView is given a null window.
    CFixedWindow* colony = m_window && m_gui->GetType("colonize") ? m_gui->CreateWindow("colonize", nullptr) : nullptr;
    if (m_window && colony) m_window->AddChildWindow("ColonyWindow", colony);
    if (m_window) m_window->SetTag("province_view");
    // The colony pane tags its own widgets after the panel's.
    m_colony = std::make_unique<CColonyView>(*this, colony);
    if (m_graphics) {
        // The fourth slot is the working light. Its starting values do not matter for the city,
        // since DressCity overwrites them from slot 2. The loop runs over m_cityLights, so that
        // array must not hold more slots than there are names here.
        const char* const lights[] = {"CityLight0", "CityLight1", "CityLight2", "CityLight0"};
        for (size_t k = 0; k < m_cityLights.size(); ++k) m_cityLights[k] = m_graphics->CreateLight(lights[k]);
    }
}

CProvincePanel::~CProvincePanel() {
    // The screen's windows may have gone before the panel.
    if (m_window && !m_gui->Contains(m_window)) m_window = nullptr;
    if (CFixedWindow* info = m_window ? m_window->GetSubWindow(kOverviewWindow) : nullptr) {
        if (CButton* button = info->GetButton("build_building_button")) button->RemoveObserver(&m_buildingGlue);
        if (CButton* button = info->GetButton("Center_of_trade_button")) button->RemoveObserver(&m_cotGlue);
    }
    // The city view is not owned by the panel and may live on after it, so it is closed and its
    // pointer back to this panel is cleared.
    if (CCityView* view = GetCityView()) {
        view->Close();
        view->SetProvincePanel(nullptr);
    }
    if (C3dGuiElement* city = m_window ? m_window->Get3dGuiElement("city_gfx_view") : nullptr) {
        if (m_pickObserver) city->RemoveObserver(m_pickObserver.get());
        // The render object gets its own element as callback again, otherwise the next draw would
        // call into a destroyed panel.
        if (CCallBackRenderObject* render = city->GetRenderObject()) render->SetCallBack(city);
    }
    // The pages were built on child windows of m_window, so they are released before the window is
    // destroyed.
    for (auto& view : m_subViews) view.reset();
    if (m_window) m_window->Destroy();
}

// ---------------------------------------------------------------------------
// Helpers

CCityView* CProvincePanel::GetCityView() const {
    // The cast gives null when there is no graphics object or it is of another kind, so every
    // caller has to test the result.
    auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics());
    return graphics ? graphics->GetCityView() : nullptr;
}

bool CProvincePanel::IsOwn(const CProvince& province) const {
    // The validity test comes first so that, without a valid player tag, an ownerless province
    // cannot pass as the player's by comparing equal.
    const CCountryTag player = m_screen.GetPlayerTag();
    return player.IsValid() && province.GetOwnerTag() == player;
}

bool CProvincePanel::IsPlayerCapitalDiscovered(const CProvince& province) const {
    // An ownerless province, or an owner whose capital id names no province, counts as
    // undiscovered.
    const CCountry* owner = province.GetOwnerCountry();
    const CProvince* capital = owner ? ProvinceById(owner->GetCapital()) : nullptr;
    return capital && capital->IsDiscoveredBy(m_screen.GetPlayerTag());
}

CSubProvinceView* CProvincePanel::GetSubView(int32_t index) const {
    // An index out of range gives null instead of reading past the array.
    return index >= 0 && index < kSubViewSlots ? m_subViews[static_cast<size_t>(index)].get() : nullptr;
}

CProvinceOverview& CProvincePanel::GetOverview() const {
    // The unchecked cast is sound because the constructor puts a CProvinceOverview in this slot.
    return static_cast<CProvinceOverview&>(*m_subViews[SUB_OVERVIEW]);
}

void CProvincePanel::HideButtons(std::initializer_list<const char*> names) {
    // The names are looked up in the overview's window alone. Widgets placed directly in the
    // panel, such as "move_capital", are not reached from here.
    CFixedWindow* info = m_window ? m_window->GetSubWindow(kOverviewWindow) : nullptr;
    if (!info) return;
    for (const char* name : names)
        if (CButton* button = info->GetButton(name)) button->Hide();
}

void CProvincePanel::PlaceCityView() {
    if (!m_window) return;
    SGuiPoint at = m_window->GetScreenPosition();
    // The picture is placed relative to the background icon, not to the window's corner. With the
    // window at (100, 50) and the icon at (10, 20), the background starts at (110, 70) and the
    // city view at (128, 88).
    if (const CIcon* background = m_window->GetIcon("provincepanel_bg")) {
        at.x = static_cast<int16_t>(at.x + background->GetPosition().x);
        at.y = static_cast<int16_t>(at.y + background->GetPosition().y);
    }
    // Done before the city view is looked up, so the pick rectangle is right even when there is no
    // view yet.
    PlaceCityPick();
    CCityView* view = GetCityView();
    if (!view) return;
    view->SetScreenPosition(at.x + kCityInset, at.y + kCityInset);
    view->SetProvincePanel(this);
}

// The pick rectangle of "city_gfx_view" is read from its render object's
// world place, which counts from the screen's middle: without an
// orientation the element stands half a screen up and left of the window,
// off the screen, and the city picture never heard the pointer. It is put
// where the file places the element in the window.
void CProvincePanel::PlaceCityPick() {
    // m_window is used untested here because PlaceCityView has already returned if it is null.
    C3dGuiElement* city = m_window->Get3dGuiElement("city_gfx_view");
    CCallBackRenderObject* render = city ? city->GetRenderObject() : nullptr;
    const auto* type = city ? dynamic_cast<const C3dGuiElementType*>(city->GetType()) : nullptr;
    if (!render || !type || !m_graphics) return;
    int32_t width = 0, height = 0;
    m_graphics->GetScreenSize(width, height);
    // Adding half the screen turns a place counted from the corner into one counted from the
    // middle. On a 1024 by 768 screen an element at (20, 30) is put at (532, 414).
    render->SetPosition(type->GetPosition().x + width / 2, type->GetPosition().y + height / 2);
}

// The overview's create or destroy button: destroy where the province is
// the seat of its own centre of trade.
void CProvincePanel::ShowCotButtons() {
    CFixedWindow* info = m_window ? m_window->GetSubWindow(kOverviewWindow) : nullptr;
    if (!info || !m_province) return;
    const CCenterOfTrade* centre = m_province->GetCenterOfTrade();
    // A province that merely trades at a centre elsewhere is not a seat and gets the create
    // button. One button is shown and the other is left as it was, so callers hide both
    // beforehand.
    const bool seat = centre && centre->GetLocation() == m_province;
    if (CButton* button = info->GetButton(seat ? "destroy_cot" : "create_cot")) button->Show();
}

// ---------------------------------------------------------------------------
// Selecting and opening

void CProvincePanel::SetProvince(CProvince* province) {
    // Must run while m_province is still the old one, because the typed name in the edit box
    // belongs to that province. It also runs when the same province is chosen again.
    CommitProvinceName();
    // Choosing the same province again does nothing further. ResetToOverview clears m_province
    // first in order to get past this test.
    if (province == m_province) return;
    // The trade page is tied to the province it was opened for, so it is left on a change of
    // selection. ShowOverview works on the province being left here, and it clears
    // m_returnProvince.
    if (m_currentSubView == SUB_TRADE) ShowOverview();
    PlaceCityView();
    // With no province the selection is merely forgotten. Taking the window off the screen is the
    // work of Hide.
    if (!province) {
        m_province = nullptr;
        return;
    }
    const bool own = IsOwn(*province);
    // Cleared for each new selection, and set again by DressCity if the city has no scene.
    m_noScene = false;
    if (CEditBox* name = m_window ? m_window->GetEditBox("provincetext_provincename") : nullptr) {
        name->SetText(province->GetName());
        name->AddForbiddenCharacter('"');
        name->SetReadOnly(!own);
    }
    const CCountry* owner = province->GetOwnerCountry();
    m_province = province;
    CCityView* view = GetCityView();
    // The culture is set before DressCity asks for the scene. It is skipped for an owner without a
    // graphical culture.
    if (view && owner && owner->GetGraphicalCulture()) view->SetCultureType(*owner->GetGraphicalCulture());
    CFixedWindow* info = m_window ? m_window->GetSubWindow(kOverviewWindow) : nullptr;
    const auto button = [info](const char* name) { return info ? info->GetButton(name) : nullptr; };
    // There are three cases: the player's own settled province, a province of another country, and
    // the rest, which is unowned land or the player's own colony.
    if (own && !province->IsColony()) {
        DressCity(*province);
        SetOwnButtons(*province);
        if (m_window) m_window->BringToTop();
        m_diplomacy->Hide();
        m_spies->Hide();
        // The pane of unsettled land shown before goes with that land.
        m_colony->Hide();
        return;
    }
    if (province->HasOwner() && !own) {
        // The pane needs its country before it is shown. Here it appears only if the owner's
        // capital is already discovered, while Show brings it up in either case.
        m_diplomacy->SetCountry(province->GetOwnerTag());
        if (view) view->Close();
        if (IsPlayerCapitalDiscovered(*province) && !m_diplomacy->IsShown()) m_diplomacy->Show();
        m_colony->Hide();
        m_spies->Hide();
        if (CButton* merc = button("build_merc_button")) {
            // Mercenaries are the one order left open in a foreign province, and then only while
            // the player controls it and it is not overseas. The other build buttons are disabled
            // below.
            if (province->GetControllerTag() == m_screen.GetPlayerTag()) {
                if (province->IsOverseas(m_screen.GetPlayerTag()))
                    merc->Disable();
                else
                    merc->Enable();
            } else {
                merc->SetState(CButton::STATE_DISABLED);
            }
        }
        for (const char* name : {"build_navy_button", "build_landunit_button", "build_building_button", "decision_button"})
            if (CButton* b = button(name)) b->SetState(CButton::STATE_DISABLED);
        HideButtons({"decision_button", "create_cot", "destroy_cot"});
        return;
    }
    // Neither a city nor a foreign owner to show, so the colony pane takes the place of both.
    if (view) view->Close();
    m_diplomacy->Hide();
    m_spies->Hide();
    m_colony->Show();
}

void CProvincePanel::DressCity(CProvince& province) {
    CCityView* view = GetCityView();
    if (!view) return;
    // The working light is the last of the day's lights: a blend of weight
    // 1.0 toward it would only add rounding.
    CLight* working = m_cityLights[3];
    if (const CLight* evening = m_cityLights[2]; working && evening) {
        working->SetDirection(evening->GetLight().direction);
        working->SetDiffuse(evening->GetLight().diffuse);
        working->SetSpecular(evening->GetLight().specular);
        working->SetAmbient(evening->GetLight().ambient);
    }
    // The result is kept in m_noScene because Show is a separate call: it reads the flag and keeps
    // the window closed.
    m_noScene = !ShowProvinceInCityView(*view, province, working);
    if (m_noScene) {
        // No scene for the owner's culture: nothing to show.
        m_screen.ClearSelection();
        m_screen.CloseProvinceView();
    }
}

void CProvincePanel::SetOwnButtons(CProvince& province) {
    CFixedWindow* info = m_window ? m_window->GetSubWindow(kOverviewWindow) : nullptr;
    if (!info) return;
    const CCountryTag player = m_screen.GetPlayerTag();
    if (CButton* merc = info->GetButton("build_merc_button")) {
        if (province.IsOverseas(player))
            merc->Disable();
        else
            merc->Enable();
    }
    // The two buttons follow different rules: regiments are enabled when any country has a core
    // here, ships only when the player has one.
    const bool anyCore = !province.GetCores().empty();
    const bool playerCore = province.HasCore(player);
    CButton* regiments = info->GetButton("build_landunit_button");
    CButton* ships = info->GetButton("build_navy_button");
    if (regiments) {
        if (anyCore)
            regiments->Enable();
        else
            regiments->Disable();
    }
    if (ships) {
        if (playerCore)
            ships->Enable();
        else
            ships->Disable();
    }
    if (CButton* building = info->GetButton("build_building_button")) building->SetState(CButton::STATE_NORMAL);
    // Being visible is separate from being enabled. Away from an owned port, or when the owner
    // cannot build a navy, the button is hidden whatever its state.
    if (ships) {
        const CCountry* owner = province.GetOwnerCountry();
        if (province.IsOwnedPort() && owner && owner->CanBuildNavy())
            ships->Show();
        else
            ships->Hide();
    }
}

void CProvincePanel::Show() {
    if (!m_province || !m_window) return;
    CProvince& province = *m_province;
    m_window->SetSoundEnabled(false);
    const bool own = IsOwn(province);
    if (own && !province.IsColony()) {
        // Its city has no scene: the panel stays closed.
        if (m_noScene) return;
        m_window->Show();
        // Opened before Refresh, which resets the camera only of an open city view.
        if (CCityView* view = GetCityView()) view->Open();
        Refresh();
        m_diplomacy->Hide();
        m_spies->Hide();
        // Opened after Refresh on purpose. Refresh keeps the current page only if the view is
        // already open, so a panel that was closed comes up on the overview.
        CInGameView::Open();
        m_colony->Hide();
    } else if (province.HasOwner() && !own) {
        m_window->Show();
        Refresh();
        const CCountry* owner = province.GetOwnerCountry();
        // Viewing a province whose owner's capital is still unknown posts a command to discover
        // that capital. The lookup makes sure the capital id names a real province first.
        if (owner && !IsPlayerCapitalDiscovered(province) && ProvinceById(owner->GetCapital()))
            if (CSession* session = m_screen.GetSession())
                session->PostCommand(std::make_unique<CDiscoverCommand>(m_screen.GetPlayerTag(), owner->GetCapital()));
        if (!m_diplomacy->IsShown()) m_diplomacy->Show();
        m_spies->Hide();
        HideButtons({"create_cot", "destroy_cot", "build_merc_button", "build_navy_button", "build_landunit_button",
                     "build_building_button", "decision_button"});
        m_colony->Hide();
        CInGameView::Open();
    } else {
        // Unowned land and the player's colonies end here: the colony pane is shown and all the
        // order buttons of the overview are hidden.
        m_window->Show();
        Refresh();
        m_colony->Show();
        m_diplomacy->Hide();
        m_spies->Hide();
        HideButtons({"create_cot", "destroy_cot", "build_navy_button", "build_merc_button", "build_landunit_button",
                     "build_building_button", "decision_button"});
        CInGameView::Open();
    }
    m_window->SetSoundEnabled(true);
}

void CProvincePanel::Refresh() {
    if (!m_province || !m_window) return;
    CProvince& province = *m_province;
    // Hides every sub-window, including the current page, which is shown again further down once
    // it has fresh data.
    m_window->HideSubWindows();
    const bool own = IsOwn(province);
    if (own) {
        if (CCityView* view = GetCityView(); view && view->IsOpen()) view->ResetCamera();
    } else {
        if (IsPlayerCapitalDiscovered(province) && !m_diplomacy->IsShown()) m_diplomacy->Show();
        HideButtons({"create_cot", "destroy_cot"});
    }
    // A page survives only where its orders can be given.
    const CCountryTag player = m_screen.GetPlayerTag();
    const bool coreNeeded = m_currentSubView == SUB_ARMY || m_currentSubView == SUB_NAVY;
    // For example, the army page in the player's own province falls back to the overview once an
    // enemy controls it, while the mercenary page stays open in a foreign province under the
    // player's control.
    const bool stays = IsOpen() && (!coreNeeded || province.HasCore(player)) && player.IsValid() &&
                       province.GetControllerTag() == player && (own || m_currentSubView == SUB_MERCENARIES) &&
                       !province.IsColony();
    if (!stays) {
        m_subViews[static_cast<size_t>(m_currentSubView)]->Hide();
        m_currentSubView = SUB_OVERVIEW;
    }
    // Fetched only now, because the test above may have changed m_currentSubView.
    CSubProvinceView& current = *m_subViews[static_cast<size_t>(m_currentSubView)];
    current.Refresh(&province, m_window);
    current.Show();
    if (m_currentSubView == SUB_OVERVIEW) {
        // Both go first, since ShowCotButtons shows the fitting one without hiding the other.
        HideButtons({"create_cot", "destroy_cot"});
        if (own) ShowCotButtons();
    }
    UpdateCapitalButtons();
    UpdateDecisionButton();
    // A refresh drops the way back, so CloseSubView has to use m_returnProvince before it calls
    // this.
    m_returnProvince = nullptr;
}

void CProvincePanel::UpdateDecisionButton() {
    if (!m_province || !m_window || !IsOwn(*m_province)) return;
    CFixedWindow* info = m_window->GetSubWindow(kOverviewWindow);
    CButton* button = info ? info->GetButton("decision_button") : nullptr;
    if (!button) return;
    // The conditions are tested for the player as country and the shown province together, so the
    // answer changes with the selection.
    CEventScope scope;
    scope.SetCountry(m_screen.GetPlayerTag());
    scope.SetProvince(m_province->GetId());
    bool potential = false;
    // One decision that may apply is enough to open the page, so the search stops at the first.
    for (const auto& decision : GetDecisionManager().GetDecisions(CDecisionManager::PROVINCE_DECISIONS))
        if (decision && decision->IsPotential(scope)) {
            potential = true;
            break;
        }
    // The state is touched only when it has to change, so a button that already fits keeps its
    // present state.
    if (potential && button->GetState() == CButton::STATE_DISABLED)
        button->Enable();
    else if (!potential && button->GetState() != CButton::STATE_DISABLED)
        button->Disable();
}

void CProvincePanel::UpdateCapitalButtons() {
    if (!m_province || !m_window) return;
    CIcon* have = m_window->GetIcon("have_capital");
    CButton* move = m_window->GetButton("move_capital");
    if (have) have->Hide();
    // The country database may not exist yet, and then there is no player country and the move
    // button is disabled.
    const CCountry* player = HasCountryDatabase() ? GetCountry(m_screen.GetPlayerTag()) : nullptr;
    if (move) {
        if (player && player->CanMoveCapitalTo(m_province->GetId()))
            move->Enable();
        else
            move->Disable();
        if (IsOwn(*m_province))
            move->Show();
        else
            move->Hide();
    }
    // Must follow the ownership test above, which shows the move button for any own province. In
    // the capital itself the icon takes its place.
    if (player && player->GetCapital() == m_province->GetId()) {
        if (move) move->Hide();
        if (have) have->Show();
    }
}

// ---------------------------------------------------------------------------
// Names

void CProvincePanel::CommitProvinceName() {
    if (!m_province || !m_window) return;
    const CGameState* state = GetGameState();
    // The player is taken from the game state here. Names of foreign and ownerless provinces are
    // never posted.
    if (!state || !(m_province->GetOwnerTag() == state->GetPlayerTag()) || !m_province->GetOwnerTag().IsValid()) return;
    const CEditBox* box = m_window->GetEditBox("provincetext_provincename");
    if (!box) return;
    // Trimmed before comparing, so blanks added around an unchanged name do not count as an edit.
    const std::string name = TrimProvinceText(box->GetText());
    if (name.empty() || name == m_province->GetName() || !IsTypableProvinceName(name)) return;
    // An edit is posted once: closing and moving on both commit it.
    if (m_postedName.first == m_province->GetId() && m_postedName.second == name) return;
    // The command is only posted, so the province may still bear its old name at the next commit,
    // and m_postedName is what stops a second post. It is recorded only if there was a session to
    // post to.
    if (CSession* session = m_screen.GetSession()) {
        session->PostCommand(std::make_unique<CChangeProvinceNameCommand>(name, m_province->GetId()));
        m_postedName = {m_province->GetId(), name};
    }
}

// ---------------------------------------------------------------------------
// Switching the body

void CProvincePanel::SwitchTo(int32_t index) {
    if (!m_province) return;
    // The old page is hidden while m_currentSubView still points to it. The index is not checked,
    // so callers must pass a slot that the constructor filled.
    m_subViews[static_cast<size_t>(m_currentSubView)]->Hide();
    m_currentSubView = index;
    CSubProvinceView& view = *m_subViews[static_cast<size_t>(index)];
    view.Show();
    view.Refresh(m_province, nullptr);
}

void CProvincePanel::OnBuildRegiment() { SwitchTo(SUB_ARMY); }
void CProvincePanel::OnBuildMercenary() { SwitchTo(SUB_MERCENARIES); }
void CProvincePanel::OnBuildShip() { SwitchTo(SUB_NAVY); }
void CProvincePanel::OnDecisions() { SwitchTo(SUB_DECISIONS); }

void CProvincePanel::OnBuildBuilding() {
    if (!m_province) return;
    m_subViews[static_cast<size_t>(m_currentSubView)]->Hide();
    m_currentSubView = SUB_BUILDINGS;
    CSubProvinceView& view = *m_subViews[SUB_BUILDINGS];
    // The same steps as SwitchTo, except that the page is filled before it is shown and a sound
    // follows.
    view.Refresh(m_province, nullptr);
    view.Show();
    if (CSound* sound = GetSound()) sound->PlaySound(FindSound("build_building", true));
}

void CProvincePanel::OnCenterOfTrade() {
    const CCenterOfTrade* centre = m_province ? m_province->GetCenterOfTrade() : nullptr;
    // The page belongs to the seat of the centre, so the panel moves there. If province 12 trades
    // at 40, the panel selects 40, the page is filled for 12, and closing it returns to 12.
    CProvince* seat = centre ? centre->GetLocation() : nullptr;
    if (!seat) return;
    CProvince* from = m_province;
    m_returnProvince = from;
    SetProvince(seat);
    // Set a second time because SetProvince goes through ShowOverview when the trade page was
    // already current, and that clears it.
    m_returnProvince = from;
    m_subViews[static_cast<size_t>(m_currentSubView)]->Hide();
    m_currentSubView = SUB_TRADE;
    CSubProvinceView& view = *m_subViews[SUB_TRADE];
    view.Refresh(from, nullptr);
    view.Show();
}

void CProvincePanel::OnCreateCenterOfTrade() {
    // The screen takes ownership of the dialog. It is given the province selected at the click, so
    // a later change of selection does not alter which one it was opened for.
    if (m_province) m_screen.AddUpdateable(std::make_unique<CConfirmCreateCoT>(*this, m_province));
}

void CProvincePanel::OnDestroyCenterOfTrade() {
    if (m_province) m_screen.AddUpdateable(std::make_unique<CConfirmDestroyCoT>(*this, m_province));
}

void CProvincePanel::CloseSubView() {
    m_subViews[static_cast<size_t>(m_currentSubView)]->Hide();
    // Set before SetProvince, which would otherwise find the trade page current and run
    // ShowOverview, clearing m_returnProvince on the way.
    m_currentSubView = SUB_OVERVIEW;
    if (m_returnProvince) SetProvince(m_returnProvince);
    Refresh();
    m_returnProvince = nullptr;
}

void CProvincePanel::ShowOverview() {
    if (m_window) m_window->HideSubWindows();
    if (m_province) m_subViews[static_cast<size_t>(m_currentSubView)]->Refresh(m_province, nullptr);
    UpdateCapitalButtons();
    UpdateDecisionButton();
    // The old page has to be hidden before the index moves to the overview, or it could no longer
    // be reached through m_currentSubView.
    m_subViews[static_cast<size_t>(m_currentSubView)]->Hide();
    m_returnProvince = nullptr;
    m_currentSubView = SUB_OVERVIEW;
    m_subViews[SUB_OVERVIEW]->Show();
    HideButtons({"create_cot", "destroy_cot"});
    ShowCotButtons();
}

void CProvincePanel::OnSendSpy() {
    if (!m_province) return;
    // The spy pane is not one of the body pages: m_currentSubView stays as it is, and the same
    // page is refreshed and shown again once the spy pane is up.
    CSubProvinceView& current = *m_subViews[static_cast<size_t>(m_currentSubView)];
    current.Hide();
    m_spies->Show();
    m_spies->SetCountry(m_province->GetOwnerTag());
    current.Refresh(m_province, nullptr);
    current.Show();
    HideButtons({"create_cot", "destroy_cot"});
}

void CProvincePanel::ResetToOverview() {
    m_subViews[static_cast<size_t>(m_currentSubView)]->Hide();
    m_currentSubView = SUB_OVERVIEW;
    m_spies->Hide();
    // The province is chosen again, so that its owner (perhaps new) picks
    // the panes.
    CProvince* province = m_province;
    // Without this SetProvince would return at once for the same province. It also means that
    // CommitProvinceName finds no province, so a name typed but not yet committed is not posted
    // from here.
    m_province = nullptr;
    SetProvince(province);
    Show();
}

void CProvincePanel::GetBackgroundPosition(int32_t& x, int32_t& y) const {
    int32_t width = 0, height = 0;
    GetPlace(x, y, width, height);
}

void CProvincePanel::OnClose() {
    // The panel does not hide itself but asks the screen to drop the selection and close it, as
    // DressCity does when there is no scene.
    m_screen.ClearSelection();
    m_screen.CloseProvinceView();
}

void CProvincePanel::Hide() {
    // The name box is read before the window goes. The selection itself is kept, so Show can bring
    // the same province back.
    CommitProvinceName();
    if (m_window) m_window->Hide();
    if (CCityView* view = GetCityView()) view->Close();
    CInGameView::Close();
    m_diplomacy->Hide();
    m_spies->Hide();
    m_subViews[static_cast<size_t>(m_currentSubView)]->Hide();
}

void CProvincePanel::ShowPage(int32_t page) {
    CInGameView::ShowPage(page);
    // Pages are opened through the button handlers, so they behave as after a click, but the
    // enabled state of the button is not looked at. An unknown page leaves the body unchanged.
    switch (page) {
        case PROVINCE_PAGE_TRADE: OnCenterOfTrade(); break;
        case PROVINCE_PAGE_BUILDINGS: OnBuildBuilding(); break;
        case PROVINCE_PAGE_ARMY: OnBuildRegiment(); break;
        case PROVINCE_PAGE_MERCENARIES: OnBuildMercenary(); break;
        case PROVINCE_PAGE_NAVY: OnBuildShip(); break;
        case PROVINCE_PAGE_SPIES: OnSendSpy(); break;
        default: break;
    }
}

bool CProvincePanel::Update() {
    const double now = m_screen.GetClock();
    if (CCityView* view = GetCityView(); view && view->IsOpen()) view->Update(now);
    m_lastUpdate = now;
    if (m_colony->IsShown()) m_colony->Update();
    CSubProvinceView& current = *m_subViews[static_cast<size_t>(m_currentSubView)];
    // Just the current page is updated, and only while its window is visible, so it rests while
    // the building information covers the body.
    if (current.GetWindow() && current.GetWindow()->IsVisible()) current.Update();
    if (m_diplomacy->IsShown()) m_diplomacy->Update();
    return false;
}

void CProvincePanel::GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
    // Zeroes are the answer when there is no window, so callers never read unset values.
    x = y = width = height = 0;
    if (!m_window) return;
    const SGuiPoint at = m_window->GetScreenPosition();
    x = at.x;
    y = at.y;
    SGuiPoint size = m_window->GetSize();
    if (const CIcon* background = m_window->GetIcon("provincepanel_bg")) {
        x += background->GetPosition().x;
        y += background->GetPosition().y;
        // The background's sprite gives the true extent when both its sides are positive,
        // otherwise the window's size stands. A 400 by 600 window at (0, 100) with a 380 by 560
        // sprite at (5, 10) gives place (5, 110) and size 380 by 560.
        if (const SGuiPoint sprite = background->GetSpriteSize(); sprite.x > 0 && sprite.y > 0) size = sprite;
    }
    width = size.x;
    height = size.y;
}

// ---------------------------------------------------------------------------
// Tooltips

bool CProvincePanel::GetTooltip(STooltipData& record) const {
    if (!HasInfoBuilding()) return false;
    GetInfoBuildingTooltip(record);
    return true;
}

void CProvincePanel::GetInfoBuildingTooltip(STooltipData& record) const {
    record = STooltipData();
    // The raw name serves as header when the database does not know the building. A known one
    // replaces it with its display name below and adds the effects.
    if (!m_infoBuildingName.empty()) record.header = m_infoBuildingName;
    if (m_infoBuilding) {
        record.header = m_infoBuilding->GetDisplayName();
        record.text = m_infoBuilding->GetEffectsText();
    }
}

// GetWidgetTooltip: ProvincePanelTooltip.cpp.

// ---------------------------------------------------------------------------
// The city picture

bool CProvincePanel::IsBuildingName(const std::string& name) const {
    CBuildingDatabase* buildings = GetBuildingDatabase();
    return buildings && buildings->Find(name) != nullptr;
}

void CProvincePanel::SetHoveredBuilding(const std::string& name) {
    CBuildingDatabase* buildings = GetBuildingDatabase();
    // The name is kept even if the lookup fails, so that the tooltip still has something to show.
    m_infoBuilding = buildings ? buildings->Find(name) : nullptr;
    m_infoBuildingName = name;
}

void CProvincePanel::ClearHoveredBuilding() {
    m_infoBuildingName.clear();
    m_infoBuilding = nullptr;
}

void CProvincePanel::SelectBuilding(const std::string& name) {
    if (!m_window) return;
    // This hides the body page too, but m_currentSubView is not changed, so the next Refresh shows
    // a page again.
    m_window->HideSubWindows();
    CBuildingDatabase* buildings = GetBuildingDatabase();
    const CBuilding* building = buildings ? buildings->Find(name) : nullptr;
    CFixedWindow* box = m_window->GetSubWindow("building_info_window");
    if (!building || !box) return;
    if (CTextLabel* label = box->GetTextLabel("name")) label->SetText(building->GetDisplayName());
    if (CTextLabel* label = box->GetTextLabel("effect")) label->SetText(building->GetEffectsText());
    const int32_t year = m_province ? FindBuildYear(m_province->GetHistory(), *building) : 0;
    if (CTextLabel* label = box->GetTextLabel("build_year")) {
        // FindBuildYear gives 0 when no dated addition after year 1 exists, which is read as
        // standing since before the start. A result of 1450 goes into the other text in place of
        // DATE.
        if (year <= 1) {
            label->SetText(RenderProvinceText(GetText(KT7_TEXT_LOCATION, "BEFORE_START")));
        } else {
            TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "BUILDING_YEAR");
            text.AddInt("DATE", year);
            label->SetText(RenderProvinceText(text));
        }
    }
    box->Show();
}

void CProvincePanel::OnCityPick(CInputEvent&, CMouse& mouse) { OnCityPointer(mouse); }

// Every frame the pointer rests on the picture, so that the building under
// it is known between clicks (its tooltip and glow).
void CProvincePanel::OnCityPointer(CMouse& mouse) {
    // Clicks arrive here as well through OnCityPick, so the city view gets the mouse object in
    // both cases and tells them apart itself.
    if (CCityView* view = GetCityView(); view && view->IsOpen()) view->OnMouse(false, &mouse);
}

void CProvincePanel::OnCallBackRender() {
    // Called by the render object of "city_gfx_view", so the city is drawn at that element's turn,
    // and nothing is drawn while the view is closed.
    if (CCityView* view = GetCityView(); view && view->IsOpen()) view->Render();
}
