// The ledger's pages that order buildings and take province decisions: the
// construction page (a button per building above the player's provinces
// that can take the chosen one), the buildings overview (what stands in each
// province, an icon to order what can be paid for) and the province
// decisions (an icon per decision that may be taken now).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/GuiObject.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TableLedgerData.h"
#include "gui/TooltipData.h"
#include "ingame/InGameProvincePanel.h"
#include "ingame/KT7Idler.h"
#include "ledger/BuildingLedgerTexts.h"
#include "ledger/GraphicalTableLedger.h"
#include "ledger/LedgerDecisions.h"
#include "ledger/LedgerRows.h"
#include "ledger/StatisticsLedger.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "commands/DecisionCommand.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

// Page numbers as m_currentPage holds them. OnBuildingRowClicked compares against these three to
// decide what a click on a row means, so they must agree with the numbers the ledger opens its
// pages by.
constexpr int32_t kConstructionPage = 10;
constexpr int32_t kOverviewPage = 11;
constexpr int32_t kDecisionsPage = 12;
// The overlay frames of the construction page's buttons.
constexpr int32_t kFrameNoTechnology = 1;
// The frame also serves as the record of why a button is disabled: the tooltip and the marking of
// the selected button read it back through GetLayer. Frames 1 and 2 therefore have to stay on an
// overlay for as long as its button is disabled.
constexpr int32_t kFrameNoProvince = 2;
constexpr int32_t kFrameSelected = 3;
constexpr int32_t kFrameAvailable = 4;
// The decisions page shows this many decision columns.
constexpr int32_t kDecisionColumns = 10;

// Null for a missing database, a negative index or one past the end, so callers can pass a
// remembered or parsed index unchecked and test the result instead.
const CBuilding* BuildingPageEntry(int32_t index) {
    CBuildingDatabase* buildings = GetBuildingDatabase();
    if (!buildings || index < 0 || index >= static_cast<int32_t>(buildings->GetCount())) return nullptr;
    return buildings->GetByIndex(index);
}

// Without a database the count is 0, and the loops over buildings in these pages simply do not
// run.
int32_t BuildingPageCount() {
    CBuildingDatabase* buildings = GetBuildingDatabase();
    return buildings ? static_cast<int32_t>(buildings->GetCount()) : 0;
}

// The kind of list a building's button shows: 2 military, 1 economic, 0
// general.
int32_t BuildingKind(const CBuilding& building) {
    // Military is asked first, so a building that answers yes to both questions counts as military
    // and gets the list with the fort column.
    if (building.IsMilitaryBuilding()) return 2;
    return building.IsEconomicBuilding() ? 1 : 0;
}

// A text cell as the building pages make them: shown text, no picture.
CTableLedgerItem BuildingPageTextCell(const std::string& text, const std::string& rowKey) {
    CTableLedgerItem cell = CTableLedgerItem::TextAndTexts(text, {}, true, false, {});
    cell.SetRowKey(rowKey);
    return cell;
}

// A cell that shows a picture of the type and carries the key.
CTableLedgerItem BuildingPagePictureCell(const std::string& picture, const std::string& rowKey, bool isButton = false) {
    CTableLedgerItem cell = CTableLedgerItem::TextAndTexts({}, picture, true, isButton, {});
    // On page 11 a click reads this key back as a building index. On page 12 the key is just a
    // name for the cell, since the click there goes by column.
    cell.SetRowKey(rowKey);
    return cell;
}

// The player's provinces in its list's order (an id of no province is left
// out).
std::vector<CProvince*> BuildingPageProvinces(const CCountry* player) {
    std::vector<CProvince*> provinces;
    // Without a player the list stays empty. The page builders rely on this: they dereference the
    // player inside their loops over this list without testing it again.
    if (player)
        for (int32_t id : player->GetProvinces())
            if (CProvince* province = ledger_rows::ProvinceOf(id)) provinces.push_back(province);
    return provinces;
}

// A province row of pages 11 and 12 begins with its name, keyed by its id.
CTableLedgerRow BuildingPageRowStart(const CProvince& province) {
    return {BuildingPageTextCell(province.GetName(), IntToString(province.GetId()))};
}

// What the overview page and the click on it agree on: the player may build
// it there and the owner's treasury holds more than its cost.
bool CanOrderBuilding(const CCountry& player, const CBuilding& building, const CProvince& province) {
    // Permission is the player's, but the money is that of the province's owner. The comparison is
    // strict on raw values: with a cost of 50000, a treasury of 50000 is not enough and 50001 is.
    if (!player.CanBuildBuilding(building, province.GetId())) return false;
    const CCountry* owner = province.GetOwnerCountry();
    return owner && owner->GetBuildingCost(building).GetRaw() < owner->GetTreasury().GetRaw();
}

// The building columns of the overview: from index 1, neither forts nor
// manufactories, in database order.
std::vector<const CBuilding*> OverviewBuildings() {
    // Index 0 stays out because a cell key of "0" on the overview page means that there is nothing
    // to order. The order of this list fixes the columns: its entry k stands in column 3 + k,
    // behind province, manufactory and fort.
    std::vector<const CBuilding*> listed;
    for (int32_t index = 1; index < BuildingPageCount(); ++index)
        if (const CBuilding* building = BuildingPageEntry(index); building && !building->IsFort() && !building->IsOnMap())
            listed.push_back(building);
    return listed;
}

}  // namespace

std::string LedgerBuildingCostText(CFixedPoint cost) {
    // In single precision, as the player reads costs elsewhere: 50.015 is
    // 50.01499... there.
    const float value = ledger_rows::Thousandths(cost);
    char text[64];
    // Widening a float to double is exact, so the rounding to two decimals still works on the
    // single precision value.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// The caller's scope is filled in place with the country, as both actor and sender, and with the
// province, and it stays so after the return; the click on page 12 sends that scope on. The result
// follows the decision manager's order. Page and click both count positions in this result, so the
// order must not differ between them.
std::vector<const CDecision*> AvailableProvinceDecisions(const CCountryTag& country, int32_t province,
                                                         CEventScope& scope) {
    scope.SetCountry(country);
    scope.SetFromCountry(country);
    scope.SetProvince(province);
    std::vector<const CDecision*> available;
    for (const auto& decision : GetDecisionManager().GetDecisions(CDecisionManager::PROVINCE_DECISIONS)) {
        if (!decision) continue;
        // The scope is reseeded before each of the two tests, and IsAllowed is asked only once
        // IsPotential holds. The page and the click share this sequence, so a change here reaches
        // both.
        scope.Reseed();
        if (!decision->IsPotential(scope)) continue;
        scope.Reseed();
        if (decision->IsAllowed(scope)) available.push_back(decision.get());
    }
    return available;
}

// ---------------------------------------------------------------------------
// Page 10: the construction page

void CStatisticsLedger::BuildBuildingConstructionPage(int32_t kind) {
    int32_t ux = 0, uy = 0;
    // The corner of the ledger is taken off the screen coordinates further down, which makes the
    // button positions relative to it.
    GetTypePosition("ledger_UL", ux, uy);
    // The name is fetched here only while no selection has stored one. If the index names no
    // building either, the header shows empty brackets.
    if (m_selectedBuildingName.empty())
        if (const CBuilding* first = BuildingPageEntry(m_selectedBuildingIndex)) m_selectedBuildingName = first->GetDisplayName();
    if (CInstantTextBox* header = m_window ? m_window->GetInstantTextBox("header") : nullptr)
        header->SetText(LedgerText("LEDGER_STRUCTURE_BUILDING_OVERVIEW") + " (" + m_selectedBuildingName + ") ");
    // A kind other than 2 or 1 falls through to the general list.
    if (kind == 2)
        BuildMilitaryBuildingList();
    else if (kind == 1)
        BuildEconomicBuildingList();
    else
        BuildGeneralBuildingList();

    // The previous buttons have to go before new ones are made. Otherwise the old ones would stay
    // in the gui, and the positions counted from the list's size would start behind them.
    ClearBuildButtons();
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    const CCountry* player = ledger_rows::PlayerCountry();
    CGui& gui = m_screen.GetGui();
    for (int32_t index = 1; index < BuildingPageCount(); ++index) {
        const CBuilding* building = BuildingPageEntry(index);
        // Skipped buildings leave no gap in the row, so a button's position differs from its
        // building's index. If index 2 is skipped, index 1 gets position 0 and index 3 gets
        // position 1, which is why the indexes are kept in a list of their own.
        if (!building || building->IsOnMap() || building->IsCapitalOnly()) continue;
        CGuiButton* button = gui.CreateGuiButton("ledger_build_building_button");
        CIcon* overlay = button ? gui.CreateIcon("ledger_building_overlay", nullptr) : nullptr;
        // A button without an overlay is destroyed again before it enters a list, so the three
        // lists keep the same length. The row then ends with the buttons made so far.
        if (!overlay) {
            if (button) button->Destroy();
            break;
        }
        // Read before the push, so this is the button's own position, counted from 0.
        const int32_t n = static_cast<int32_t>(m_buildButtons.size());
        m_buildButtons.push_back(button);
        m_buildButtonIndexes.push_back(index);
        m_buildButtonOverlays.push_back(overlay);
        // The frame draws the building's picture; the index kept beside the
        // button is what a click selects (a sprite with fewer frames clamps).
        button->SetLayer(index);
        // The name doubles as a text key: GetBuildButtonTooltip looks up the tooltip's text under
        // it.
        const std::string name = "ledger_" + building->GetName();
        for (CButton* part : {static_cast<CButton*>(button), static_cast<CButton*>(overlay)}) {
            // The overlay lies over its button and may take the pointer: it
            // answers to the same name, and a click on it is one on the button.
            part->SetName(name);
            part->SetTag(name);
            // Buttons stand 44 apart, starting 25 left of the screen's middle and 50 below it. On
            // a screen 1024 wide with the ledger's corner at 100, the third button (n = 2) gets x
            // = 512 - 100 + 88 - 25 = 475.
            part->SetPosition(PackGuiPosition({static_cast<int16_t>(width / 2 - ux + 44 * n - 25),
                                               static_cast<int16_t>(height / 2 - uy + 50)}));
            // Both parts report to the same glue, so ClearBuildButtons has to take it off both
            // before destroying them.
            part->AddObserver(&m_buildButtonGlue);
        }
        overlay->SetLayer(kFrameAvailable);
        // A missing player is treated like missing technology. The continue skips the search
        // through the provinces, which could otherwise replace the frame with the one for no
        // province.
        if (!player || !player->GetTechnology().AllowsBuilding(*building)) {
            button->Disable();
            overlay->SetLayer(kFrameNoTechnology);
            continue;
        }
        bool anywhere = false;
        // One province that can take the building is enough, so the search stops at the first.
        for (int32_t id : player->GetProvinces())
            if (player->CanBuildBuilding(*building, id)) {
                anywhere = true;
                break;
            }
        if (!anywhere) {
            overlay->SetLayer(kFrameNoProvince);
            button->Disable();
        }
    }
    for (size_t k = 0; k < m_buildButtons.size(); ++k) {
        m_buildButtons[k]->Show();
        m_buildButtonOverlays[k]->Show();
        m_buildButtonOverlays[k]->SetLayer(m_buildButtonOverlays[k]->GetLayer());
    }
    // The selection is remembered as a position because the overlays have just been made anew. The
    // range test covers a row that came out shorter than before, and a disabled button keeps the
    // frame that tells its reason.
    if (m_selectedButtonPosition >= 0 && m_selectedButtonPosition < static_cast<int32_t>(m_buildButtonOverlays.size())) {
        CGuiObject* marked = m_buildButtonOverlays[static_cast<size_t>(m_selectedButtonPosition)];
        if (marked->GetLayer() != kFrameNoTechnology && marked->GetLayer() != kFrameNoProvince)
            marked->SetLayer(kFrameSelected);
    }
}

// Takes the buttons and overlays out of the gui and empties the three parallel lists together, so
// that one position keeps meaning the same button in all of them. With empty lists it does
// nothing.
void CStatisticsLedger::ClearBuildButtons() {
    CGui& gui = m_screen.GetGui();
    const auto drop = [&](CGuiObject* part) {
        // Asked before anything else touches the part: the gui may no longer hold it, and then the
        // pointer must not be followed, not even by the cast below.
        if (!gui.Contains(part)) return;
        // Overlays are kept as plain gui objects, so the cast is needed to reach the observer list
        // they share with buttons.
        if (auto* button = dynamic_cast<CButton*>(part)) button->RemoveObserver(&m_buildButtonGlue);
        part->Destroy();
    };
    for (CButton* button : m_buildButtons) drop(button);
    for (CGuiObject* overlay : m_buildButtonOverlays) drop(overlay);
    m_buildButtons.clear();
    m_buildButtonIndexes.clear();
    m_buildButtonOverlays.clear();
}

// Stores the selection in three forms: the index for the province list and row clicks, the name
// for the page header, and the position for marking the button again after a rebuild. The frame of
// the previously selected button is left alone, so callers reset the overlays first. A position
// past the end is ignored.
void CStatisticsLedger::SelectBuildButton(size_t position) {
    if (position >= m_buildButtons.size()) return;
    m_selectedBuildingIndex = m_buildButtonIndexes[position];
    const CBuilding* building = BuildingPageEntry(m_selectedBuildingIndex);
    m_selectedBuildingName = building ? building->GetDisplayName() : std::string();
    m_buildButtonOverlays[position]->SetLayer(kFrameSelected);
    m_selectedButtonPosition = static_cast<int32_t>(position);
}

// Turns the button under the pointer into the selection. When no button is in the hover state, the
// stored selection stays, and the next page build marks it again.
void CStatisticsLedger::UpdateBuildingSelection() {
    for (size_t k = 0; k < m_buildButtons.size(); ++k) {
        // Disabled buttons are passed over so that their overlays keep the frame with the reason.
        if (m_buildButtons[k]->GetState() != CButton::STATE_DISABLED) m_buildButtonOverlays[k]->SetLayer(kFrameAvailable);
        if (m_buildButtons[k]->GetState() == CButton::STATE_HOVER) SelectBuildButton(k);
    }
}

void CStatisticsLedger::ShowBuildingKind(int32_t kind) {
    // Stored before the build, because BuildLedgerPage is given the page number and not the kind.
    m_buildingListKind = kind;
    BuildLedgerPage(m_currentPage);
    if (m_tableWidget) m_tableWidget->Show();
    ShowGraphWidgets();
}

void CStatisticsLedger::OnGeneralBuildingClicked() {
    // The selection has to be brought up to date before the page is built again, since the build
    // replaces the buttons whose hover state is read here.
    UpdateBuildingSelection();
    ShowBuildingKind(0);
}

void CStatisticsLedger::OnEconomicBuildingClicked() {
    UpdateBuildingSelection();
    ShowBuildingKind(1);
}

void CStatisticsLedger::OnMilitaryBuildingClicked() {
    UpdateBuildingSelection();
    ShowBuildingKind(2);
}

// The click may come from the button or from the overlay lying on it, so both lists are searched
// and either match leads to the same position. A part found in neither list changes nothing.
void CStatisticsLedger::OnBuildButtonClicked(CButton& clicked) {
    for (size_t k = 0; k < m_buildButtons.size(); ++k) {
        if (m_buildButtons[k] != &clicked && m_buildButtonOverlays[k] != &clicked) continue;
        // A disabled button reports no click; its overlay must not either.
        if (m_buildButtons[k]->GetState() == CButton::STATE_DISABLED) return;
        for (size_t j = 0; j < m_buildButtons.size(); ++j)
            if (m_buildButtons[j]->GetState() != CButton::STATE_DISABLED) m_buildButtonOverlays[j]->SetLayer(kFrameAvailable);
        // Comes after the loop that resets the overlays, which would otherwise wipe out the
        // selected frame.
        SelectBuildButton(k);
        const CBuilding* building = BuildingPageEntry(m_selectedBuildingIndex);
        // The list follows the kind of the chosen building, so a military one brings up the list
        // with forts. Building the page again can replace the very lists this loop walks, hence
        // the return right after it.
        ShowBuildingKind(building ? BuildingKind(*building) : 0);
        return;
    }
}

// Gives three parts on separate lines: the name, the cost and time, and the effects. Index 0 or
// below, an unknown building or a missing player gives the text for what cannot be built.
std::string CStatisticsLedger::DescribeBuilding(int32_t index) const {
    const CBuilding* building = index > 0 ? BuildingPageEntry(index) : nullptr;
    const CCountry* player = ledger_rows::PlayerCountry();
    if (!building || !player) return LedgerText("LEDGER_CANT_BUILD_THIS");
    TextSubstitutionList costLine = GetText(KT7_TEXT_LOCATION, "COST_MONTHS");
    costLine.AddString("AMOUNT", LedgerBuildingCostText(player->GetBuildingCost(*building)));
    costLine.AddString("TIME", IntToString(building->GetTime()));
    return building->GetDisplayName() + "\n" + RenderProvinceText(costLine) + "\n" + building->GetEffectsText();
}

// Returns false and leaves the record untouched for a widget that is not part of the button row.
// For one that is, the header comes from the first button found hovered or pressed, or else from
// the reason on the widget's own overlay.
bool CStatisticsLedger::GetBuildButtonTooltip(STooltipData& record, const CGuiObject& widget) const {
    bool ours = false;
    for (size_t k = 0; k < m_buildButtons.size(); ++k)
        if (m_buildButtons[k] == &widget || m_buildButtonOverlays[k] == &widget) ours = true;
    if (!ours) return false;
    record.header = LedgerText("LEDGER_CANT_BUILD_THIS");
    for (size_t k = 0; k < m_buildButtons.size() && k < m_buildButtonOverlays.size(); ++k) {
        // This is tested for each button before the comparison with the widget, so the pointer may
        // rest on the overlay while the button beneath carries the hover state.
        const int32_t state = m_buildButtons[k]->GetState();
        if (state == CButton::STATE_HOVER || state == CButton::STATE_PRESSED) {
            record.header = DescribeBuilding(m_buildButtonIndexes[k]);
            break;
        }
        if (m_buildButtons[k] != &widget && m_buildButtonOverlays[k] != &widget) continue;
        const int32_t frame = m_buildButtonOverlays[k]->GetLayer();
        if (frame == kFrameNoTechnology) {
            record.header = LedgerText("LEDGER_CANT_BUILD_THIS_TECH");
            break;
        }
        if (frame == kFrameNoProvince) {
            record.header = LedgerText("LEDGER_CANT_BUILD_THIS_FULL");
            break;
        }
    }
    record.text = LedgerText(widget.GetName());
    return true;
}

// ---------------------------------------------------------------------------
// Page 10's province lists

void CStatisticsLedger::BuildGeneralBuildingList() { BuildBuildingProvinceList(0); }
void CStatisticsLedger::BuildEconomicBuildingList() { BuildBuildingProvinceList(1); }
void CStatisticsLedger::BuildMilitaryBuildingList() { BuildBuildingProvinceList(2); }

// Lists the player's provinces that can take the selected building. Titles, spans and cells are
// put together separately, so a new column must be added at the same place in all three. Kind 0
// has five columns, while kinds 1 and 2 have six, ending at 525 and 605.
void CStatisticsLedger::BuildBuildingProvinceList(int32_t kind) {
    std::vector<std::string> keys = {"LEDGER_PROVINCE", "LEDGER_TAX"};
    std::vector<std::pair<int32_t, int32_t>> spans = {{0, 125}, {125, 175}};
    if (kind == 1) {
        keys.insert(keys.end(), {"LEDGER_PRODUCTION", "LEDGER_REVOLTRISK"});
        spans.insert(spans.end(), {{175, 250}, {250, 325}});
    } else {
        // Manpower takes 250 to 325, as the revolt risk does in the economic list, so culture and
        // religion start at the same place for each kind. The strip from 175 to 250 stays empty
        // here.
        keys.push_back("LEDGER_MANPOWER");
        spans.push_back({250, 325});
    }
    keys.insert(keys.end(), {"LEDGER_CULTURE", "LEDGER_RELIGION"});
    spans.insert(spans.end(), {{325, 425}, {425, 525}});
    if (kind == 2) {
        keys.push_back("LEDGER_FORT");
        spans.push_back({525, 605});
    }
    CTableLedgerData& model = NewTableModel(keys);
    const CCountry* player = ledger_rows::PlayerCountry();
    for (const CProvince* province : BuildingPageProvinces(player)) {
        const int32_t id = province->GetId();
        const CBuilding* building = BuildingPageEntry(m_selectedBuildingIndex);
        // With no valid selection each province is skipped, and the page shows an empty table.
        if (!building || !player->CanBuildBuilding(*building, id)) continue;
        CTableLedgerRow cells;
        cells.push_back(CTableLedgerItem::TextAndTexts(province->GetName(), {}, true, false, {}));
        cells.push_back(
            CTableLedgerItem::Float(ledger_rows::Thousandths(province->GetTaxIncome()), false, true));
        if (kind == 1) {
            const float production = ledger_rows::Thousandths(province->GetProductionIncome()) +
                                     ledger_rows::Thousandths(province->GetManufactoryIncome());
            cells.push_back(CTableLedgerItem::Float(production, false, true));
            // Two divisions: a raw value of 5000 becomes 5.0 and then 0.05.
            const float risk = ledger_rows::Thousandths(province->GetPureRevoltRisk()) / 100.0f;
            cells.push_back(CTableLedgerItem::Float(risk, true, false));
        } else {
            // The raw value is shown undivided, so a stored 3.000 reads 3000.
            cells.push_back(CTableLedgerItem::Integer(province->GetMaxManpower().GetRaw(), {}, true));
        }
        const CCulture* culture = province->GetCulture();
        const CReligion* religion = province->GetReligion();
        // A province without culture or religion still gets its cells, with empty text; leaving
        // one out would shift the cells behind it.
        cells.push_back(CTableLedgerItem::TextAndTexts(culture ? culture->GetName() : std::string(), {}, true, false, {}));
        cells.push_back(
            CTableLedgerItem::TextAndTexts(religion ? religion->GetDisplayName() : std::string(), {}, true, false, {}));
        if (kind == 2) cells.push_back(CTableLedgerItem::Integer(province->GetFortLevel(), {}, true));
        // The row's key is the province id, which OnBuildingRowClicked turns back into the
        // province.
        model.AddRow(IntToString(id), std::move(cells), true);
    }
    std::vector<SLedgerBox> headers, boxes;
    for (size_t c = 0; c < spans.size(); ++c) {
        headers.push_back(LedgerHeaderBox(spans[c].first, spans[c].second));
        boxes.push_back(LedgerCellBox(static_cast<int32_t>(c), spans[c].first, spans[c].second));
    }
    // The button row stands above the list: 120 lower, 30 wider.
    FinishTablePage("Name", std::move(headers), std::move(boxes), false, 30, 120);
    if (m_tableWidget) m_tableWidget->ShortenScrollbar();
}

// ---------------------------------------------------------------------------
// Page 11: the buildings overview

void CStatisticsLedger::BuildBuildingsOverviewPage() {
    SetPageTitle("LEDGER_BUILDINGS_OVERVIEW");
    const std::vector<const CBuilding*> listed = OverviewBuildings();
    std::vector<std::pair<std::string, bool>> columns = {
        {"LEDGER_PROVINCE", false}, {"LEDGER_MANUFATORY", false}, {"LEDGER_FORT", false}};
    for (const CBuilding* building : listed) columns.push_back({"ledger_buildings_" + building->GetName(), true});
    CTableLedgerData& model = NewTableModel(columns, "Buildings");
    const CCountry* player = ledger_rows::PlayerCountry();
    for (const CProvince* province : BuildingPageProvinces(player)) {
        CTableLedgerRow cells = BuildingPageRowStart(*province);
        // One manufactory cell: the first the province has, in database
        // order (a second would push the row past its columns).
        const CBuilding* manufactory = nullptr;
        for (int32_t index = 0; index < BuildingPageCount() && !manufactory; ++index)
            if (const CBuilding* building = BuildingPageEntry(index);
                building && !building->IsFort() && building->IsOnMap() && province->HasBuilding(building))
                manufactory = building;
        // A blank cell holds the column's place when there is no manufactory, so the fort level
        // stays in column 2.
        cells.push_back(manufactory ? BuildingPageTextCell(manufactory->GetShortName(), province->GetName())
                                    : BuildingPageTextCell(" ", {}));
        cells.push_back(CTableLedgerItem::Integer(province->GetFortLevel(), {}, true));
        // The key decides what a click does: the building's index where it can be ordered, "0"
        // where it cannot. Standing buildings are tested first, so none of them is offered again.
        // The index must be the one BuildingPageEntry takes, as the click looks the building up
        // with it.
        for (const CBuilding* building : listed) {
            if (province->HasBuilding(building))
                cells.push_back(BuildingPagePictureCell("ledger_building", "Done"));
            else if (CanOrderBuilding(*player, *building, *province))
                cells.push_back(BuildingPagePictureCell("ledger_no_building", IntToString(building->GetIndex())));
            else
                cells.push_back(BuildingPagePictureCell({}, "0"));
        }
        model.AddRow(IntToString(province->GetId()), std::move(cells), false);
    }
    std::vector<SLedgerBox> headers = {LedgerHeaderBox(0, 100), LedgerHeaderBox(100, 200), LedgerHeaderBox(200, 250)};
    std::vector<SLedgerBox> boxes = {LedgerCellBox(0, 0, 100), LedgerCellBox(1, 100, 200), LedgerCellBox(2, 200, 250)};
    // The building columns packed side by side from 250, and one box more so
    // that a click on the last column's icon still falls within the row.
    for (size_t k = 0; k <= listed.size(); ++k) {
        // The first building column spans 250 to 280 and the third 310 to 340. With five buildings
        // the extra box is the sixth, from 400 to 430.
        const int32_t left = 250 + 30 * static_cast<int32_t>(k);
        headers.push_back(LedgerHeaderBox(left, left + 30));
        boxes.push_back(LedgerCellBox(3, left, left + 30));
    }
    FinishTablePage("LEDGER_PROVINCE", std::move(headers), std::move(boxes));
}

// ---------------------------------------------------------------------------
// Page 12: the province decisions

void CStatisticsLedger::BuildProvinceDecisionsPage() {
    SetPageTitle("LEDGER_PROVINCE_DECISIONS");
    // The numbered headers are no keys: the model takes them as they stand.
    std::vector<std::string> headers = {LedgerText("LEDGER_PROVINCE")};
    for (int32_t n = 1; n <= kDecisionColumns; ++n) headers.push_back(IntToString(n));
    m_tableModel = std::make_unique<CTableLedgerData>(headers);
    m_tableModel->SetName("ProvDec");
    const CCountry* player = ledger_rows::PlayerCountry();
    // One scope serves the whole page, as AvailableProvinceDecisions sets its country and province
    // anew on each call.
    CEventScope scope;
    for (const CProvince* province : BuildingPageProvinces(player)) {
        const int32_t id = province->GetId();
        CTableLedgerRow cells = BuildingPageRowStart(*province);
        const std::vector<const CDecision*> available = AvailableProvinceDecisions(player->GetTag(), id, scope);
        // The first ten: there are no more columns to show them in.
        for (size_t n = 0; n < available.size() && n < static_cast<size_t>(kDecisionColumns); ++n) {
            // The number counts from 0 although the headers count from 1: the second decision of
            // province 12 is named "provdec_12_1" and stands under "2".
            const std::string name = "provdec_" + IntToString(id) + "_" + IntToString(static_cast<int32_t>(n));
            cells.push_back(BuildingPagePictureCell("ledger_decision", name, true));
        }
        // Rows are filled up to eleven cells, the name and ten decisions. A province with three
        // decisions has four cells so far and gets seven blank ones.
        while (cells.size() < static_cast<size_t>(kDecisionColumns) + 1)
            cells.push_back(BuildingPagePictureCell({}, "0"));
        m_tableModel->AddRow(IntToString(id), std::move(cells), false);
    }
    std::vector<SLedgerBox> headerBoxes = {LedgerHeaderBox(0, 100)};
    std::vector<SLedgerBox> cellBoxes = {LedgerCellBox(0, 0, 100)};
    // Decision boxes have no width: the icon stands at the left edge. One box
    // more ends the rows after the tenth column, so its icon can be clicked.
    for (int32_t k = 0; k <= kDecisionColumns; ++k) {
        // The first decision stands at 100 and the tenth at 550; the extra box starts at 600.
        const int32_t left = 100 + 50 * k;
        headerBoxes.push_back(LedgerHeaderBox(left, left + 50));
        cellBoxes.push_back(LedgerCellBox(1, left, left));
    }
    FinishTablePage("LEDGER_PROVINCE", std::move(headerBoxes), std::move(cellBoxes));
}

// ---------------------------------------------------------------------------
// Row clicks of pages 10, 11 and 12

void CStatisticsLedger::OpenBuildingConfirmation(const CBuilding* building, CProvince* province) {
    CInGameViewFactory* views = GetInGameViewFactory();
    if (!building || !province || !views) return;
    if (std::unique_ptr<CUpdateable> dialog = views->CreateBuildingConfirmation(m_screen, building, province))
        m_screen.AddUpdateable(std::move(dialog));
}

// The key is the province id given to the row when its page was built, and mouseX counts on pages
// 11 and 12 alone. Pages 10 and 11 open a confirmation, while page 12 posts the decision's command
// directly.
void CStatisticsLedger::OnBuildingRowClicked(const std::string& key, int32_t mouseX) {
    if (!m_tableModel) return;
    CProvince* province = ledger_rows::ProvinceOf(StringToInt(key));
    if (m_currentPage == kConstructionPage) {
        // The whole row stands for the province, so the column does not matter. Index 0 counts as
        // no selection.
        if (m_selectedBuildingIndex > 0) OpenBuildingConfirmation(BuildingPageEntry(m_selectedBuildingIndex), province);
        return;
    }
    const int32_t column = FindClickedColumn(mouseX);
    if (m_currentPage == kOverviewPage) {
        // Columns 0 to 2 hold the name, the manufactory and the fort level, which offer nothing to
        // order.
        if (column < 3 || !province) return;
        // A local copy of the row, which has to live as long as the reference to the cell's key
        // taken from it below.
        const CTableLedgerRow row = m_tableModel->GetRow(key);
        // The extra box at the end of the row has no cell behind it. With five buildings a row has
        // eight cells, so column 8 stops here.
        if (column >= static_cast<int32_t>(row.size())) return;
        const std::string& cellKey = row[static_cast<size_t>(column)].GetRowKey();
        const int32_t index = cellKey.empty() ? 0 : StringToInt(cellKey);
        const CBuilding* building = index > 0 ? BuildingPageEntry(index) : nullptr;
        const CCountry* owner = province->GetOwnerCountry();
        // The cost is compared with the treasury again at the click, since the money may have
        // changed after the page was drawn.
        if (building && owner && owner->GetBuildingCost(*building).GetRaw() < owner->GetTreasury().GetRaw())
            OpenBuildingConfirmation(building, province);
        return;
    }
    if (m_currentPage == kDecisionsPage) {
        const CCountry* player = ledger_rows::PlayerCountry();
        CSession* session = m_screen.GetSession();
        if (column < 1 || !province || !player || !session) return;
        CEventScope scope;
        // The list is worked out anew at the click and not kept from the page. Column 0 is the
        // name, so column 3 stands for entry 2.
        const std::vector<const CDecision*> available =
            AvailableProvinceDecisions(player->GetTag(), province->GetId(), scope);
        // A click on a blank cell behind the last decision ends here.
        if (static_cast<size_t>(column - 1) >= available.size()) return;
        // The command gets the decision by name, together with the scope that the call above
        // filled with the country and the province.
        session->PostCommand(std::make_unique<CExecuteDecisionCommand>(available[static_cast<size_t>(column - 1)]->GetName(),
                                                                       scope));
    }
}
