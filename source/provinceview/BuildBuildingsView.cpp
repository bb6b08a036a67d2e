/*
 * Runs the province panel's page for ordering buildings, and the dialog that asks before some of
 * them are ordered. The constructor makes one button and one overlay per place; m_buttons,
 * m_overlays and m_places stay parallel, so one index k leads to all three. Refresh only stores
 * the province, Update enables the buttons and picks the overlay frames from it, and Show sets the
 * pictures and the stacking. A button's layer holds the database index of its building, which
 * Update keeps current for the fort button and a click reads back. Orders leave as commands posted
 * to the session.
 */
#include "provinceview/BuildBuildingsView.h"

#include <cstdio>
#include <memory>

#include "commands/ConstructionCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/PictureButton.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/ConstructionKinds.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "provinceview/ProvincePanel.h"
#include "provinceview/UnitBuildViews.h"
#include "rules/Building.h"
#include "rules/GraphicalCultureType.h"
#include "rules/Settings.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "session/Session.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// Overlay frames.
constexpr int32_t kNoTechnology = 1;
constexpr int32_t kBuilt = 2;
// While a civil construction runs, Update gives this frame to the other allowed and affordable
// buildings too, not just to the one being built.
constexpr int32_t kUnderWay = 3;
constexpr int32_t kNeutral = 4;

CBuildingDatabase* Buildings() { return GetBuildingDatabase(); }

// Gives null for an index outside the database, so the -1 of a failed IndexOf can be passed in
// without a check of its own.
const CBuilding* BuildingAt(int32_t index) {
    CBuildingDatabase* buildings = Buildings();
    if (!buildings || index < 0 || index >= static_cast<int32_t>(buildings->GetCount())) return nullptr;
    return buildings->GetByIndex(index);
}

int32_t IndexOf(const char* name) {
    CBuildingDatabase* buildings = Buildings();
    const CBuilding* building = buildings ? buildings->Find(name) : nullptr;
    return building ? building->GetIndex() : -1;
}

bool Allows(const CCountry* player, const CBuilding& building) {
    return player && player->GetTechnology().AllowsBuilding(building);
}

// The owner cannot pay the building's cost from its treasury.
bool OwnerCannotPay(const CCountry* owner, const CBuilding& building) {
    // No owner counts as unable to pay. The comparison is strict, so a cost of 50 against a
    // treasury of 50 can be paid.
    return !owner || owner->GetBuildingCost(building) > owner->GetTreasury();
}

// The built type of the last civil construction, or null.
const CBuilding* LastCivilBuilding(const CProvince& province) {
    const CBuilding* last = nullptr;
    bool any = false;
    for (const CConstruction* construction : province.GetConstructions()) {
        if (!construction || construction->IsMilitary()) continue;
        any = true;
        // Each civil entry overwrites the one before it, and one that is not a building resets the
        // result to null. A building followed by another kind of civil construction therefore
        // gives null, not the building.
        const auto* building = dynamic_cast<const CBuildingConstruction*>(construction);
        last = building ? building->GetBuiltType() : nullptr;
    }
    return any ? last : nullptr;
}

// The first civil entry of any kind, building or not; the tooltip takes the completion date from
// it.
const CConstruction* FirstCivilConstruction(const CProvince& province) {
    for (const CConstruction* construction : province.GetConstructions())
        if (construction && !construction->IsMilitary()) return construction;
    return nullptr;
}

std::string BuildingText(const char* key) { return UnitPageText(key); }

std::string NamedText(const char* key, const char* name, const std::string& value) {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, key);
    text.AddString(name, value);
    return UnitPageText(text);
}

// "LVL" and "TABLE" of the first technology level that allows the building.
std::string NoTechnologyText(const CBuilding& building) {
    std::string level = "-1";
    std::string table;
    CTechnologyDatabase& technology = GetTechnologyDatabase();
    bool found = false;
    // Tables are searched in database order and the first hit ends both loops. If table 0 allows
    // the building at level 20 and table 1 at level 5, the text names level 20 of table 0. With no
    // hit at all, the level stays "-1" and the table name empty.
    for (int32_t t = 0; t < technology.GetTableCount() && !found; ++t) {
        const CTechnologyTable* entry = technology.GetTable(t);
        if (!entry) continue;
        for (int32_t l = 0; l < entry->GetLevelCount(); ++l) {
            const CTechnology* step = entry->GetTechnology(l);
            if (step && step->AllowsBuilding(building)) {
                level = IntToString(l);
                table = entry->GetDisplayName();
                found = true;
                break;
            }
        }
    }
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "NOTECH");
    text.AddList("LVL", GetText(KT7_TEXT_LOCATION, level));
    text.AddList("TABLE", GetText(KT7_TEXT_LOCATION, table));
    return UnitPageText(text);
}

}  // namespace

// With refinery 9, fort1 13 and count 19, buildings 1 to 4 go to row 1, 5 to 8 and then the fort
// button to row 2, and 9 to 12 to row 3. Indices 13 to 18 share the one fort button. This relies
// on the database order: ordinary buildings, manufactories, then fort levels up to the end.
std::vector<SBuildingButtonPlace> LayOutBuildingButtons(int32_t refinery, int32_t fort1, int32_t count) {
    std::vector<SBuildingButtonPlace> places;
    const bool hasFort = fort1 > 0 && fort1 < count;
    // Without forts the end of the database takes their place, so the manufactories then run up to
    // count.
    const int32_t firstFort = hasFort ? fort1 : count;
    // A refinery index that is missing or lies beyond the first fort falls back to firstFort,
    // which leaves the loop for row 3 empty and treats everything before the forts as ordinary.
    const int32_t firstManufactory = refinery > 0 && refinery <= firstFort ? refinery : firstFort;
    for (int32_t i = 1; i <= firstManufactory / 2; ++i) places.push_back({i, 1, false});
    for (int32_t i = firstManufactory / 2 + 1; i < firstManufactory; ++i) places.push_back({i, 2, false});
    if (hasFort) places.push_back({firstFort, 2, true});
    for (int32_t i = firstManufactory; i < firstFort; ++i) places.push_back({i, 3, false});
    return places;
}

std::string BuildingCostLine(const CCountry* player, const CBuilding& building) {
    // The raw fixed-point value counts thousandths, so 50000 is shown as "50.00". The cost is the
    // player's, while OwnerCannotPay uses the owner's; without a player the line shows 0.00.
    const float cost = player ? static_cast<float>(player->GetBuildingCost(building).GetRaw()) / 1000.0f : 0.0f;
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(cost));
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "COST_MONTHS");
    text.AddList("AMOUNT", GetText(KT7_TEXT_LOCATION, amount));
    text.AddList("TIME", GetText(KT7_TEXT_LOCATION, IntToString(building.GetTime())));
    return UnitPageText(text);
}

// ---------------------------------------------------------------------------
// The page

CBuildBuildingsView::CBuildBuildingsView(CProvincePanel& panel, CFixedWindow* window)
    : CSubProvinceView(panel, window),
      m_backGlue(this, &CBuildBuildingsView::OnBack),
      m_buildingGlue(this, &CBuildBuildingsView::OnBuildingClicked) {
    if (!m_window) return;
    if (CButton* back = m_window->GetButton("Back_Button")) back->AddObserver(&m_backGlue);
    CBuildingDatabase* buildings = Buildings();
    const int32_t count = buildings ? static_cast<int32_t>(buildings->GetCount()) : 0;
    const int32_t refinery = IndexOf("refinery");
    const int32_t fort1 = IndexOf("fort1");
    // A database holding nothing beyond index 0 has no buttons to place, so missing names are
    // logged only from two buildings up. The page is still laid out with whatever was found.
    if (count > 1 && (refinery < 0 || fort1 < 0))
        LogLine(LOG_GAME, "provinceview", 1) << "The buildings lack " << (refinery < 0 ? "\"refinery\" " : "")
                                            << (fort1 < 0 ? "\"fort1\" " : "")
                                            << "to lay out the buildings page by\n";
    m_firstFort = fort1;
    m_places = LayOutBuildingButtons(refinery, fort1, count);
    CGui& gui = panel.GetGui();
    // Both templates are needed for a button and its mark. The places are cleared so that they
    // don't outnumber the buttons, of which there are none in this case.
    if (!gui.GetType("build_building_button") || !gui.GetType("building_overlay")) {
        m_places.clear();
        return;
    }
    // Starting points of the three rows. Each entry is moved along as buttons are placed, so it
    // always holds the next free position of its row.
    SGuiPoint rows[3] = {gui.GetTemplatePosition("buildingbutton_row_1"), gui.GetTemplatePosition("buildingbutton_row_2"),
                         gui.GetTemplatePosition("buildingbutton_row_3")};
    const SGuiPoint step = gui.GetTemplatePosition("buildingbutton_horizontal_offset");
    for (const SBuildingButtonPlace& place : m_places) {
        CGuiButton* button = gui.CreateGuiButton("build_building_button");
        CIcon* overlay = gui.CreateIcon("building_overlay", nullptr);
        if (!button || !overlay) break;
        m_buttons.push_back(button);
        m_overlays.push_back(overlay);
        // The layer doubles as the building's index, which OnBuildingClicked reads to know what to
        // order. For the fort button this is the first level until Update sets a later one.
        button->SetLayer(place.building);
        overlay->SetLayer(kNeutral);
        // A reference, not a copy: the step added at the end of the loop must reach the row's next
        // button.
        SGuiPoint& at = rows[place.row - 1];
        button->SetPosition(PackGuiPosition(at));
        overlay->SetPosition(PackGuiPosition(at));
        // There is a single fort button, so its name carries no index; the others end in their
        // building's database index, as in "build_building_button_3".
        const std::string name = place.fort ? std::string("build_building_button_fort")
                                 : place.row == 3 ? "build_building_button_manifacture" + IntToString(place.building)
                                                  : "build_building_button_" + IntToString(place.building);
        m_window->AddChild(name, button);
        // Overlays are numbered by their position in m_overlays, not by building. Show builds the
        // same names to raise them.
        m_window->AddChild("build_building_overlay_" + IntToString(static_cast<int32_t>(m_overlays.size() - 1)), overlay);
        button->Hide();
        overlay->Hide();
        button->AddObserver(&m_buildingGlue);
        // The overlay lies over its button and takes the pointer's clicks:
        // a click on it is one on the button.
        overlay->AddObserver(&m_buildingGlue);
        // No step after the fort button: the manufactories have a row of
        // their own.
        if (!place.fort) {
            at.x = static_cast<int16_t>(at.x + step.x);
            at.y = static_cast<int16_t>(at.y + step.y);
        }
    }
    // If creation stopped early, the places are cut to the buttons made, since Update reads
    // m_places at every button index.
    if (m_buttons.size() < m_places.size()) m_places.resize(m_buttons.size());
}

CBuildBuildingsView::~CBuildBuildingsView() {
    // The widgets are reached through plain pointers, so they are touched only while the gui still
    // holds the window they were added to. The glue objects are members and die with the page,
    // hence they must be taken off widgets that live on.
    if (!m_window || !m_panel.GetGui().Contains(m_window)) return;
    if (CButton* back = m_window->GetButton("Back_Button")) back->RemoveObserver(&m_backGlue);
    for (CButton* button : m_buttons) button->RemoveObserver(&m_buildingGlue);
    for (CIcon* overlay : m_overlays) overlay->RemoveObserver(&m_buildingGlue);
}

// Only stores the province; the buttons and marks follow at the next Update.
void CBuildBuildingsView::Refresh(CProvince* province, CFixedWindow*) { m_province = province; }

void CBuildBuildingsView::Show() {
    const CCountry* owner = m_province ? m_province->GetOwnerCountry() : nullptr;
    // By the culture type's key, which no language changes.
    if (const CGraphicalCultureType* culture = owner ? owner->GetGraphicalCulture() : nullptr) {
        // A province without an owner, or an owner without a culture, leaves the pictures as they
        // were last set.
        const std::string sprite = "GFX_building_" + culture->GetName();
        for (CButton* button : m_buttons) button->SetSpriteType(sprite);
    }
    if (m_window)
        for (size_t k = 0; k < m_overlays.size(); ++k)
            m_window->RaiseChild("build_building_overlay_" + IntToString(static_cast<int32_t>(k)));
    CSubProvinceView::Show();
}

const CBuilding* CBuildBuildingsView::MissingFortLevel() const {
    CBuildingDatabase* buildings = Buildings();
    if (!buildings || !m_province || m_firstFort < 0) return nullptr;
    // Every index from the first fort to the end of the database counts as a fort level. With
    // fort1 at 13 and levels 13 and 14 present, 15 is returned; null means that none is lacking.
    for (int32_t j = m_firstFort; j < static_cast<int32_t>(buildings->GetCount()); ++j)
        if (const CBuilding* level = BuildingAt(j); level && !m_province->HasBuilding(level)) return level;
    return nullptr;
}

const CBuilding* CBuildBuildingsView::BuildingOf(size_t button) const {
    if (button >= m_places.size()) return nullptr;
    if (!m_places[button].fort) return BuildingAt(m_places[button].building);
    if (const CBuilding* missing = MissingFortLevel()) return missing;
    CBuildingDatabase* buildings = Buildings();
    // Once every level stands, the button shows the last building of the database. The province
    // has it, so Update marks it as built.
    return buildings ? BuildingAt(static_cast<int32_t>(buildings->GetCount()) - 1) : nullptr;
}

void CBuildBuildingsView::Update() {
    if (!m_province) return;
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    const CCountry* owner = m_province->GetOwnerCountry();
    const int32_t id = m_province->GetId();
    // Compared with each button's building below, so that the one already ordered is left out of
    // the cost test.
    const CBuilding* underWay = LastCivilBuilding(*m_province);
    const bool civil = m_province->HasCivilConstruction();
    for (size_t k = 0; k < m_buttons.size(); ++k) {
        CButton& button = *m_buttons[k];
        CIcon& overlay = *m_overlays[k];
        const bool fort = m_places[k].fort;
        // The fort button changes its building as levels are finished, so its layer is rewritten
        // here to keep the click in step with BuildingOf. It is enabled first and disabled again
        // below if the level cannot be ordered.
        if (fort)
            if (const CBuilding* missing = MissingFortLevel()) {
                button.Enable();
                overlay.SetLayer(kNeutral);
                button.SetLayer(missing->GetIndex());
            }
        const CBuilding* building = BuildingOf(k);
        if (!building) continue;
        // The permission is the player's, but the money is the owner's; both must hold before the
        // button is enabled.
        const bool ok = player && player->CanBuildBuilding(*building, id) && !OwnerCannotPay(owner, *building);
        if (!fort) {
            if (ok) {
                button.Enable();
                overlay.SetLayer(kNeutral);
            } else {
                button.Disable();
            }
        } else if (!ok) {
            button.Disable();
        }
        const bool has = m_province->HasBuilding(building);
        const bool allowed = Allows(player, *building);
        // The first test that holds decides the frame, so a finished building stays marked as
        // built even without the technology. With a treasury of 60 and a building costing 100
        // under way, that building shows kUnderWay, another costing 100 shows kNeutral, and one
        // costing 50 shows kUnderWay, since the construction holds it up.
        if (has)
            overlay.SetLayer(kBuilt);
        else if (!allowed)
            overlay.SetLayer(kNoTechnology);
        else if (building != underWay && OwnerCannotPay(owner, *building))
            overlay.SetLayer(kNeutral);
        else if (civil)
            overlay.SetLayer(kUnderWay);
        else if (!player || !player->CanBuildBuilding(*building, id))
            overlay.SetLayer(kNeutral);
    }
}

void CBuildBuildingsView::OnBack() { m_panel.CloseSubView(); }

void CBuildBuildingsView::OnBuildingClicked(CButton& clicked) {
    if (!m_province) return;
    // The sender may be a button or its overlay, and both sit at the same index. A widget found in
    // neither list leaves k at the end and is ignored.
    size_t k = 0;
    while (k < m_buttons.size() && m_buttons[k] != &clicked && m_overlays[k] != &clicked) ++k;
    if (k == m_buttons.size()) return;
    // Through the overlay, only what the button itself would take.
    CButton& button = *m_buttons[k];
    if (&clicked != &button && button.GetState() == CButton::STATE_DISABLED) return;
    // The layer, not m_places, tells the building, because the place of the fort button keeps the
    // first level for good. Index 0 has no button and is refused.
    const int32_t index = button.GetLayer();
    const CBuilding* building = index > 0 ? BuildingAt(index) : nullptr;
    if (!building) return;
    CInGameIdler& screen = m_panel.GetIdler();
    if (building->NeedsConfirmation()) {
        // The dialog is handed over to the screen and posts the order itself, so nothing is
        // ordered here.
        screen.AddUpdateable(std::make_unique<CConfirmBuilding>(screen, building, m_province));
        return;
    }
    // The command checks whether the building can still be ordered.
    if (CSession* session = screen.GetSession())
        session->PostCommand(std::make_unique<CConstructBuildingCommand>(building, m_province->GetId()));
}

void CBuildBuildingsView::GetTooltip(STooltipData& record, const CGuiObject& widget) {
    record = STooltipData();
    const std::string type = WidgetTypeName(widget);
    if (type == "Back_Button") {
        record.header = BuildingText("BACK_TO_MAIN");
        return;
    }
    if (type != "build_building_button" && type != "building_overlay") return;
    // Matched by address, as the type name is the same for all of the page's buttons. Pointing at
    // the overlay gives the same tooltip as pointing at its button.
    size_t k = 0;
    while (k < m_buttons.size() && m_buttons[k] != &widget && m_overlays[k] != &widget) ++k;
    const CBuilding* building = k < m_buttons.size() ? BuildingOf(k) : nullptr;
    if (!building || !m_province) return;
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    const CCountry* owner = m_province->GetOwnerCountry();
    const int32_t id = m_province->GetId();
    std::string text = building->GetDisplayName() + "\n";
    std::string detail = building->GetEffectsText();
    // The header gets the building's name and its state, the text its effects and, in some cases,
    // the cost. The cases run from most to least decisive, and the first that holds gives the
    // state line.
    if (player && player->CanBuildBuilding(*building, id)) {
        if (owner && owner->GetBuildingCost(*building) < owner->GetTreasury())
            text += BuildingCostLine(player, *building);
        else
            text += NamedText("BUILDPRICE", "PRICE", FixedPointToStringFixed(player->GetBuildingCost(*building), 2));
    } else if (m_province->HasBuilding(building)) {
        text += BuildingText("ALLREADYTHERE");
    } else if (m_province->HasCivilConstruction()) {
        text += BuildingText("ONGOINGBUILD");
        detail += "\n" + BuildingCostLine(player, *building);
        // The date is that of the first civil construction in the list, whichever building is
        // pointed at.
        if (const CConstruction* first = FirstCivilConstruction(*m_province))
            detail += "\n" + NamedText("FINISHED_ON", "DATE",
                                       first->GetCompletionDate().ToDisplayString(GetSettings().GetTextVariantKey()));
    } else if (!Allows(player, *building)) {
        text += NoTechnologyText(*building);
        detail += "\n" + BuildingCostLine(player, *building);
    } else {
        // Only the first excluding building present and the first prerequisite lacking are named,
        // even if there are more; an exclusion goes before a missing prerequisite.
        const CBuilding* blocking = nullptr;
        for (const CBuilding* other : building->GetExcludingBuildings())
            if (other && m_province->HasBuilding(other)) {
                blocking = other;
                break;
            }
        const CBuilding* missing = nullptr;
        for (const CBuilding* other : building->GetPrerequisites())
            if (other && !m_province->HasBuilding(other)) {
                missing = other;
                break;
            }
        // A null capital never equals the province, so a player without one gets the capital
        // message for a capital-only building.
        const CProvince* capital = player ? player->GetCapitalProvince() : nullptr;
        if (blocking) {
            text += BuildingText("ISBLOCKED") + " " + blocking->GetDisplayName();
        } else if (missing) {
            text += BuildingText("REQ") + " " + missing->GetDisplayName();
            detail += "\n" + BuildingCostLine(player, *building);
        } else if (capital != m_province && building->IsCapitalOnly()) {
            // This and the port case replace the whole tooltip with one header, dropping the name
            // line and the effects gathered so far.
            record.header = NamedText("NOT_IN_CAPITAL", "BUILDING", building->GetDisplayName());
            return;
        } else if (!m_province->IsOwnedPort() && building->IsPortOnly()) {
            record.header = NamedText("NOT_IN_PORT", "BUILDING", building->GetDisplayName());
            return;
        } else {
            // Reached when the building is refused and none of the causes tested above explains
            // it.
            text += BuildingText("NOTBUILD");
        }
    }
    record.header = text;
    record.text = detail;
}

// ---------------------------------------------------------------------------
// The confirmation

CConfirmBuilding::CConfirmBuilding(CKT7Idler& screen, const CBuilding* building, CProvince* province)
    : CKT7Dialog(screen, "DefaultConfirm"), m_building(building), m_province(province) {
    SetTitle(BuildingText("CONFIRMBUILDTITLE"));
    // Without a building or province only the title is set; IsValid then reports the dialog as
    // invalid.
    if (!m_building || !m_province) return;
    TextSubstitutionList question = GetText(KT7_TEXT_LOCATION, "CONFIRMBUILDTEXTLEDGER");
    question.AddString("BUILDING", m_building->GetDisplayName());
    question.AddString("PROVINCE", m_province->GetName());
    std::string description = UnitPageText(question) + " " + m_building->GetDisplayName() + "\n";
    description += BuildingCostLine(PlayerCountry(screen), *m_building);
    SetDescription(description);
}

void CConfirmBuilding::OnAgree() {
    // The order names the province by id, and the dialog closes whether or not a command could be
    // posted.
    if (m_building && m_province)
        if (CSession* session = GetOwner().GetSession())
            session->PostCommand(std::make_unique<CConstructBuildingCommand>(m_building, m_province->GetId()));
    Close();
}

// Tests the two pointers before the base dialog's own check. Both are fixed at construction, so a
// dialog opened without either is never valid.
bool CConfirmBuilding::IsValid() const { return m_building && m_province && CKT7Dialog::IsValid(); }
