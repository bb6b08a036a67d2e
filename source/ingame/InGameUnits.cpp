// The in-game screen's lists of the selected armies and navies, the ten unit
// groups the digits store and recall, the merge button, and the battle and
// siege panels that follow the selection or a chosen province, with the
// pending offers' bar beside them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commands/UnitOrganisationCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/ObjectId.h"
#include "game/GameGraphicsFactory.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiType.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameProvincePanel.h"
#include "map/Map.h"
#include "map/MapScreen.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "system/Input.h"
#include "text/TextFormat.h"

namespace {

std::string UnitPanelText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("kt7idler", 5), key), GetSettings().GetTextVariantKey());
}

// The chat list stands here while units are listed.
constexpr int16_t kChatListBesideUnitsX = 350;

// No view and the base CInGameView both give 0, the same width that is passed when a view is
// dropped.
int32_t ViewWidth(const CInGameView* view) {
    if (!view) return 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    view->GetPlace(x, y, width, height);
    return width;
}

}  // namespace

// --- unit entries -------------------------------------------------------------------------------------------

std::vector<const CUnit*> CInGameIdler::GetUnitEntryUnits() const {
    // Entries flagged as removed stay in the vector until a walk is over, so m_unitEntries.size()
    // may be too high; counts are taken from this list.
    std::vector<const CUnit*> units;
    for (const SUnitEntry& entry : m_unitEntries)
        if (!entry.removed) units.push_back(entry.unit);
    return units;
}

// Entries can each have a widget of the same type name, so the name only finds the candidate in an
// open entry and the address decides. A widget without a type is looked up by its own name.
const CUnit* CInGameIdler::FindUnitOfWidget(const CGuiObject& widget) const {
    const std::string& type = widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
    for (const SUnitEntry& entry : m_unitEntries)
        if (!entry.removed && entry.view && entry.view->IsOpen() && entry.view->FindWidget(type) == &widget)
            return entry.unit;
    return nullptr;
}

CInGameView* CInGameIdler::GetUnitEntryView(const CUnit& unit) const {
    for (const SUnitEntry& entry : m_unitEntries)
        if (!entry.removed && entry.unit == &unit) return entry.view.get();
    return nullptr;
}

// Empties the list, but during a walk it only flags the entries: the view being updated may be the
// one that led here, and UpdateUnitEntries sweeps the flagged ones afterwards.
void CInGameIdler::DeleteUnitEntries() {
    if (m_walkingUnitEntries) {
        for (SUnitEntry& entry : m_unitEntries) entry.removed = true;
        return;
    }
    // The swap empties the member before a view's destructor runs, so a destructor that comes back
    // to the list finds it empty and whole.
    std::vector<SUnitEntry> gone;
    gone.swap(m_unitEntries);
}

// The unit only picks the word: three entries headed by an army give "3 " and the ARMIES text.
void CInGameIdler::SetUnitEntryCountText(const CUnit& unit) {
    CTextLabel* desc = m_multiUnitPanel ? m_multiUnitPanel->GetTextLabel("desc") : nullptr;
    if (!desc) return;
    desc->SetText(std::to_string(GetUnitEntryUnits().size()) + " " +
                  UnitPanelText(unit.IsArmy() ? "ARMIES" : "NAVIES"));
}

// Appends an entry and brings the rest of the screen in line with the new count. The view is used
// unchecked because MakeUnitView does not return null.
void CInGameIdler::AddUnitEntry(CUnit& unit) {
    if (CListboxWidget* chat = GetChatList()) chat->SetPosition(kChatListBesideUnitsX, m_chatListAt.y);
    SUnitEntry entry{&unit, MakeUnitView(unit)};
    entry.view->SetUnit(&unit);
    m_unitEntries.push_back(std::move(entry));
    LayoutUnitEntries();
    // Counted after the layout, whose view updates may append further entries.
    const size_t count = GetUnitEntryUnits().size();
    // The panel is raised when the list reaches two; at three it already stands there and is left
    // alone.
    if (count == 2 && m_multiUnitPanel) {
        m_multiUnitPanel->Show();
        m_multiUnitPanel->BringToTop();
    }
    if (m_singleUnitPanel) {
        if (count == 1) {
            m_singleUnitPanel->SetUnit(&unit);
            m_singleUnitPanel->Open();
        } else {
            m_singleUnitPanel->Close();
        }
    }
    if (m_reorgPanel && m_reorgPanel->IsOpen()) CloseReorgPanel();
    // The battle and siege panels are chosen from m_selection, not from the entries.
    UpdateBattlePanels();
    SetUnitEntryCountText(unit);
}

// Undoes AddUnitEntry. Going from three entries to two changes only the count; from two to one the
// multi panel gives way to the single one, which shows the unit left; from one to none both go and
// the chat list returns to its own place.
void CInGameIdler::RemoveUnitEntry(const CUnit& unit) {
    // The panels go once the list is whole again: a panel's last words may
    // post or ask for the selection to change.
    std::vector<std::unique_ptr<CInGameView>> gone;
    for (auto it = m_unitEntries.begin(); it != m_unitEntries.end();) {
        if (it->unit != &unit || it->removed) {
            ++it;
        } else if (m_walkingUnitEntries) {
            // A walk still holds an index into the vector and may be inside this very view's
            // Update, so nothing is moved or destroyed yet.
            it->removed = true;
            ++it;
        } else {
            // The view is taken out before its entry is erased, so erasing does not run its
            // destructor.
            gone.push_back(std::move(it->view));
            it = m_unitEntries.erase(it);
        }
    }
    gone.clear();
    LayoutUnitEntries();
    // Flagged entries are left out, so the panels below are right even when a walk has put off the
    // erasing.
    const std::vector<const CUnit*> left = GetUnitEntryUnits();
    if (left.size() < 2 && m_multiUnitPanel) m_multiUnitPanel->Hide();
    if (m_singleUnitPanel) {
        if (left.size() == 1) {
            m_singleUnitPanel->SetUnit(left.front());
            m_singleUnitPanel->Open();
        } else {
            m_singleUnitPanel->Close();
        }
    }
    if (m_reorgPanel && m_reorgPanel->IsOpen()) CloseReorgPanel();
    UpdateBattlePanels();
    if (left.empty()) {
        if (CListboxWidget* chat = GetChatList()) chat->SetPosition(m_chatListAt.x, m_chatListAt.y);
    } else {
        SetUnitEntryCountText(*left.front());
    }
}

// Stacks the entries from a start point by a fixed step, both read from the interface. With a
// start of (10, 100) and a step of (0, 40) they stand at y 100, 140 and 180; a removed entry takes
// no step and so leaves no gap.
void CInGameIdler::LayoutUnitEntries() {
    CGui& gui = GetGui();
    SGuiPoint at = gui.GetTemplatePosition("unitlist_start");
    const SGuiPoint step = gui.GetTemplatePosition("unitlist_offset");
    // By index: a panel's update may select a unit, whose entry is appended.
    for (size_t i = 0; i < m_unitEntries.size(); ++i) {
        if (m_unitEntries[i].removed) continue;
        // A pointer to the view rather than a reference to the entry: an append during Update may
        // move the entries in memory, but not the views they own.
        CInGameView* view = m_unitEntries[i].view.get();
        view->MoveTo(at.x, at.y);
        view->Open();
        view->Update();
        at = {static_cast<int16_t>(at.x + step.x), static_cast<int16_t>(at.y + step.y)};
    }
}

// Updates the entries in two phases. While the walk flag is set, removals only mark entries; once
// the outermost walk is over the marked ones are swept out and the battle panels are refreshed.
void CInGameIdler::UpdateUnitEntries() {
    if (m_unitEntries.empty()) return;
    // The earlier value is kept so that a nested call puts back true and does not end the outer
    // walk.
    const bool walking = m_walkingUnitEntries;
    m_walkingUnitEntries = true;
    // The size is read again on each pass, so an entry appended by an update gets its own update
    // in the same walk.
    for (size_t i = 0; i < m_unitEntries.size(); ++i)
        if (!m_unitEntries[i].removed) m_unitEntries[i].view->Update();
    m_walkingUnitEntries = walking;
    // In a nested call the outer loop still indexes the vector, so the sweep is left to it.
    if (walking) return;
    // The views are moved out, then the entries erased, then the views destroyed: a view's
    // destructor that changes the list meets one without half-removed entries.
    std::vector<std::unique_ptr<CInGameView>> gone;
    for (SUnitEntry& entry : m_unitEntries)
        if (entry.removed) gone.push_back(std::move(entry.view));
    std::erase_if(m_unitEntries, [](const SUnitEntry& entry) { return entry.removed; });
    gone.clear();
    UpdateBattlePanels();
}

// Asks the graphics factory first, then the view factory, and falls back to the base view, so
// callers may use the result without a null check.
std::unique_ptr<CInGameView> CInGameIdler::MakeUnitView(CUnit& unit) {
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    std::unique_ptr<CInGameView> view = factory ? factory->CreateInGameView(EInGameView::UNIT) : nullptr;
    if (!view)
        if (CInGameViewFactory* views = GetInGameViewFactory()) view = views->CreateUnitView(*this, unit);
    // The move is needed: without it the conditional would have to copy the unique_ptr, which does
    // not compile.
    return view ? std::move(view) : std::make_unique<CInGameView>();
}

// --- unit groups ----------------------------------------------------------------------------------------------

const std::vector<CId>& CInGameIdler::GetUnitGroup(int32_t n) const {
    // Static, so the reference returned for a number out of range stays valid after the call.
    static const std::vector<CId> kNone;
    return n >= 0 && n < static_cast<int32_t>(m_unitGroups.size()) ? m_unitGroups[static_cast<size_t>(n)] : kNone;
}

// Storing a group does not take its units out of others, so a unit can be in several; the lowest
// number is returned, or -1 for none.
int32_t CInGameIdler::GetUnitGroup(const CUnit& unit) const {
    for (size_t n = 0; n < m_unitGroups.size(); ++n)
        if (std::find(m_unitGroups[n].begin(), m_unitGroups[n].end(), unit.GetId()) != m_unitGroups[n].end())
            return static_cast<int32_t>(n);
    return -1;
}

void CInGameIdler::UseUnitGroup(int32_t n) { UseUnitGroup(n, GetKeyModifiers().control); }

// With control the listed units are stored in group n; without it the group is recalled, or, if it
// was the last one recalled and units are still listed, the map centres on the first selected
// unit. So pressing the same digit twice selects and then centres.
void CInGameIdler::UseUnitGroup(int32_t n, bool control) {
    if (n < 0 || n >= static_cast<int32_t>(m_unitGroups.size())) return;
    std::vector<CId>& group = m_unitGroups[static_cast<size_t>(n)];
    const std::vector<const CUnit*> listed = GetUnitEntryUnits();
    if (control) {
        // Storing with nothing listed leaves the group as it was instead of emptying it.
        if (listed.empty()) return;
        group.clear();
        // Ids are kept rather than pointers, as a unit may be gone by the time of the recall; an
        // id that no longer leads to a unit is then skipped.
        for (const CUnit* unit : listed) group.push_back(unit->GetId());
        return;
    }
    if (n == m_lastUnitGroup && !listed.empty()) {
        if (!m_selection.IsEmpty()) {
            const CSelectable* first = m_selection.GetObjects().front();
            // The kind is checked before the cast, because the selection can also hold provinces,
            // which are not units.
            const int32_t kind = first->GetSelectionType();
            if (kind == CSelectable::SELECTION_ARMY || kind == CSelectable::SELECTION_NAVY)
                if (const CProvince* at = static_cast<const CUnit*>(first)->GetLocation()) CentreOnProvince(*at);
        }
        return;
    }
    // The old selection and entries go first, so CanAdd below judges the group's units against an
    // empty selection and then against each other.
    ClearSelection();
    DeleteUnitEntries();
    ClosePeaceView();
    if (m_domesticOpen) ToggleDomesticPanel();
    for (const CId& id : group)
        if (auto* unit = dynamic_cast<CUnit*>(FindObjectById(id)); unit && m_selection.CanAdd(*unit))
            m_selection.Add(*unit);
    // Kept even if no unit could be selected; the next press then finds an empty list and tries
    // the recall again.
    m_lastUnitGroup = n;
}

// Nothing is merged here: the selected units go into a command for the session, and objects of
// other kinds in the selection are left out.
void CInGameIdler::OnMergeButton() {
    std::vector<const CUnit*> units;
    for (const CSelectable* object : m_selection.GetObjects())
        if (const auto* unit = dynamic_cast<const CUnit*>(object)) units.push_back(unit);
    if (CSession* session = GetSession()) session->PostCommand(std::make_unique<CMergeCommand>(units));
    PlayInterfaceSound("mergearmynavy");
}

// --- the battle and siege panels ------------------------------------------------------------------------------

void CInGameIdler::PlaceOfferBarBesideView(int32_t viewWidth) { PlaceIconBar(EIconBarCaller::VIEW_CHANGED, viewWidth); }

// Looks through the selection for battles and sieges and keeps, replaces or drops the two panels
// to match. A shown fight stays as long as one selected unit is in it, and a battle panel pushes
// out the siege panel.
void CInGameIdler::UpdateBattlePanels() {
    std::shared_ptr<CCombat> newBattle;
    std::shared_ptr<CCombat> newSiege;
    int32_t newSiegeProvince = 0;
    bool battleKept = false, siegeKept = false;
    // The shown fights are held weakly: one that has ended locks to null, matches no unit's fight,
    // and its view is dropped below.
    const std::shared_ptr<CCombat> shownBattle = m_combatShown.lock();
    const std::shared_ptr<CCombat> shownSiege = m_siegeShown.lock();
    for (const CSelectable* object : m_selection.GetObjects()) {
        const auto* unit = dynamic_cast<const CUnit*>(object);
        if (!unit) continue;
        if (std::shared_ptr<CCombat> battle = unit->GetBattle()) {
            // With battle A shown and units selected in B and then A, B is noted as new but A is
            // kept, so B is ignored and the panel does not jump between them.
            if (m_combatView && battle == shownBattle)
                battleKept = true;
            else if (!newBattle)
                newBattle = std::move(battle);
        }
        if (std::shared_ptr<CSiegeCombat> siege = unit->GetSiege()) {
            if (m_siegeView && siege == shownSiege) {
                siegeKept = true;
            } else if (!newSiege) {
                // The id is read first, since the move on the next line leaves siege null.
                newSiegeProvince = siege->GetLocation() ? siege->GetLocation()->GetId() : 0;
                newSiege = std::move(siege);
            }
        }
    }
    if (!battleKept) {
        if (m_combatView) {
            m_combatView.reset();
            m_combatShown.reset();
            PlaceOfferBarBesideView(0);
        }
        if (newBattle) {
            m_combatView = MakeFightView(EInGameView::COMBAT, newBattle);
            m_combatShown = newBattle;
            m_combatView->Open();
            PlaceOfferBarBesideView(ViewWidth(m_combatView.get()));
        }
    }
    if (m_combatView) {
        // Cleared by hand and not through DropSiegeView, which would put the offer bar back to
        // width 0 although it now stands beside the battle view.
        m_siegeView.reset();
        m_siegeShown.reset();
        m_siegeProvince = 0;
    } else if (!siegeKept) {
        // This also drops a siege view opened by SelectProvince, once no selected unit takes part
        // in that siege.
        if (m_siegeView) DropSiegeView();
        if (newSiege) OpenSiegeViewFor(newSiege, newSiegeProvince);
    }
}

// The view, its siege and its province id are one state and are cleared together; the offer bar
// then moves back.
void CInGameIdler::DropSiegeView() {
    m_siegeView.reset();
    m_siegeShown.reset();
    m_siegeProvince = 0;
    PlaceOfferBarBesideView(0);
}

// Like MakeUnitView it does not return null: without a combat, or without either factory, the base
// view stands in.
std::unique_ptr<CInGameView> CInGameIdler::MakeFightView(EInGameView kind, const std::shared_ptr<CCombat>& combat) {
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    std::unique_ptr<CInGameView> view = factory ? factory->CreateInGameView(kind) : nullptr;
    if (!view && combat)
        if (CInGameViewFactory* views = GetInGameViewFactory())
            view = kind == EInGameView::COMBAT ? views->CreateCombatView(*this, combat)
                                               : views->CreateSiegeView(*this, combat);
    return view ? std::move(view) : std::make_unique<CInGameView>();
}

// Meant for SINGLE_UNIT and REORGANISE only: the view factory is asked for the reorganise panel
// for any kind other than SINGLE_UNIT.
std::unique_ptr<CInGameView> CInGameIdler::MakeUnitWindow(EInGameView kind) {
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    std::unique_ptr<CInGameView> view = factory ? factory->CreateInGameView(kind) : nullptr;
    if (!view)
        if (CInGameViewFactory* views = GetInGameViewFactory())
            view = kind == EInGameView::SINGLE_UNIT ? views->CreateSingleUnitPanel(*this) : views->CreateReorgPanel(*this);
    return view ? std::move(view) : std::make_unique<CInGameView>();
}

// Both callers drop an old siege view before they come here.
void CInGameIdler::OpenSiegeViewFor(const std::shared_ptr<CCombat>& siege, int32_t provinceId) {
    m_siegeView = MakeFightView(EInGameView::SIEGE, siege);
    m_siegeShown = siege;
    m_siegeProvince = provinceId;
    m_siegeView->Open();
    PlaceOfferBarBesideView(ViewWidth(m_siegeView.get()));
}

// An id of 0 or less, or no map, becomes a null province, which only drops an open siege view.
void CInGameIdler::SelectProvinceById(int32_t provinceId) {
    SelectProvince(provinceId > 0 && GetMap() ? GetMap()->GetMapProvince(provinceId) : nullptr);
}

// Chooses what a picked province opens: the siege panel if the player controls it and a besieger
// is at war with the player, otherwise the province view. The old siege view goes first, even when
// no province follows.
void CInGameIdler::SelectProvince(CProvince* province) {
    if (m_siegeView) DropSiegeView();
    if (!province || province->GetId() == 0) return;
    const CSiegeCombat* siege = province->GetSiege();
    // The held controller: the current one of a besieged province is its
    // first besieger.
    const CCountryTag controller = province->GetControllerTag();
    const CCountryTag player = GetPlayerTag();
    bool active = false;
    if (siege && controller.IsValid() && HasCountryDatabase())
        for (const CCountryTag& besieger : siege->GetBesiegers())
            if (const CCountry* country = GetCountryDatabase()->GetCountry(besieger);
                country && country->IsAtWarWith(controller))
                active = true;
    // A capital owned by another country shows its province view even when the player holds it
    // under siege; the player's own besieged capital still gets the siege panel.
    const bool foreignCapital = province->IsCapitalOfOwner() && province->GetOwnerTag() != player;
    if (!active || !(player.IsValid() && controller == player) || foreignCapital) {
        OpenProvinceView(province);
        return;
    }
    // The province holds its siege weakly; the manager owns it.
    OpenSiegeViewFor(std::const_pointer_cast<CCombat>(siege->weak_from_this().lock()), province->GetId());
    CloseProvinceView();
    if (m_domesticOpen) ToggleDomesticPanel();
    CloseEmpireView();
    ClosePapacyView();
    CloseMenu();
    // OpenSiegeViewFor has placed the bar already, but CloseProvinceView has moved it since.
    PlaceOfferBarBesideView(ViewWidth(m_siegeView.get()));
}

// A null province stands for the first selected one; if none is selected the panel keeps the
// province it had.
void CInGameIdler::OpenProvinceView(CProvince* province) {
    if (m_provincePanel) {
        for (CSelectable* object : m_selection.GetObjects())
            if (!province && object->GetSelectionType() == CSelectable::SELECTION_PROVINCE)
                province = dynamic_cast<CProvince*>(object);
        if (province) m_provincePanel->SetProvince(province);
    }
    CloseWarOverview();
    CloseEmpireView();
    ClosePapacyView();
    RequestLedgerClose();
    if (m_provinceView) m_provinceView->Open();
    if (m_offerBar && m_provinceView) {
        // The bar sits on the view's top edge: with the view at y 500 and a bar 40 high it goes to
        // 460.
        int32_t x = 0, y = 0, width = 0, height = 0;
        m_provinceView->GetPlace(x, y, width, height);
        m_offerBar->SetPositionXY(x, y - m_offerBar->GetSize().y);
    }
    // The diplomacy colours are seen from the shown province's owner.
    if (m_mapMode == MAP_MODE_RELATIONS) ApplyMapMode(m_mapMode);
}

// Closes the view and finds the offer bar a new place: on top of the message log if that is
// visible, otherwise at the left of the screen's bottom edge, such as 768 - 40 = 728 for a bar 40
// high.
void CInGameIdler::CloseProvinceView() {
    if (m_provinceView) m_provinceView->Close();
    if (!m_offerBar) return;
    CFixedWindow* log = m_menuBar ? m_menuBar->GetSubWindow("messagelog_window") : nullptr;
    const int32_t height = m_offerBar->GetSize().y;
    if (log && log->IsVisible()) {
        const SGuiPoint at = log->GetPosition();
        m_offerBar->SetPositionXY(at.x, at.y - height);
        return;
    }
    int32_t width = 0, screenHeight = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, screenHeight);
    m_offerBar->SetPositionXY(0, screenHeight - height);
}

void CInGameIdler::OpenPeaceView() {
    if (!m_provinceView || !m_provinceView->IsOpen() || !m_peaceView) return;
    // The peace is offered to the owner of the province the view shows.
    for (const CSelectable* object : m_selection.GetObjects())
        if (object->GetSelectionType() == CSelectable::SELECTION_PROVINCE) {
            // Read before ClearSelection below, as the selection is where the target comes from.
            m_peaceTarget = static_cast<const CProvince*>(object)->GetOwnerTag();
            break;
        }
    ClearSelection();
    CloseProvinceView();
    m_peaceView->Open();
}
