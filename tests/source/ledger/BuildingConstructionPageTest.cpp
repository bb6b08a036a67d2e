// The construction page: a button per building (not manufactories, not the
// capital's), each with an overlay that says chosen, not yet allowed,
// nowhere to build or available; the list of the provinces that can take the
// chosen building, by its kind; the buttons' tooltip; a list row asks before
// it orders.
#include "BuildingPagesWorld.h"
#include "countryview/ViewText.h"
#include "gui/GuiType.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/TooltipData.h"
#include "ledger/BuildingLedgerTexts.h"
#include "outliner/TooltipCases.h"
#include "text/TextFormat.h"
#include "map/ProvinceTexts.h"

namespace {

constexpr int32_t kConstruction = 10;

class BuildingConstructionPageTest : public BuildingPagesWorld {
protected:
    size_t ButtonOf(const char* building) const {
        const auto& buttons = Ledger().GetBuildButtons();
        for (size_t k = 0; k < buttons.size(); ++k)
            if (buttons[k]->GetName() == std::string("ledger_") + building) return k;
        ADD_FAILURE() << "no button " << building;
        return 0;
    }
    CButton& Button(const char* building) const { return *Ledger().GetBuildButtons()[ButtonOf(building)]; }
    CGuiObject& Overlay(const char* building) const { return *Ledger().GetBuildButtonOverlays()[ButtonOf(building)]; }
    int32_t OverlayFrame(const char* building) const { return Overlay(building).GetLayer(); }
    void ScreenSize(int32_t& w, int32_t& h) const { m_screen->GetGui().GetGraphics()->GetScreenSize(w, h); }
};

// The row: every building from index 1 but manufactories and the capital's,
// one every 44 pixels from 25 left of the table frame and 50 below its top,
// never wrapping; the frame is the building's index, the name "ledger_" and
// its key. Overlays: 1 not allowed by technology, 2 no province can take
// it, 3 the chosen one (the first at the start), 4 the others.
TEST_F(BuildingConstructionPageTest, TheButtonRowMarksEachBuildingsState) {
    m_capital->AddBuilding(&Building("temple"), false);
    m_second->AddBuilding(&Building("temple"), false);
    Open(kConstruction);
    const auto& buttons = Ledger().GetBuildButtons();
    std::vector<std::string> names;
    for (const CButton* button : buttons) names.push_back(button->GetName());
    const std::vector<std::string> expected = {
        "ledger_granary_hall", "ledger_harbour_quay",   "ledger_shipyard",   "ledger_toll_house",
        "ledger_royal_mint",   "ledger_temple",         "ledger_workshop",   "ledger_marketplace",
        "ledger_tax_assessor", "ledger_constable",      "ledger_courthouse", "ledger_customs_house",
        "ledger_regimental_camp", "ledger_fort1",       "ledger_fort2",      "ledger_fort3"};
    EXPECT_EQ(names, expected);
    int32_t w = 0, h = 0;
    ScreenSize(w, h);
    const SGuiPoint ul = m_screen->GetGui().GetTemplatePosition("ledger_UL");
    for (size_t n : {size_t(0), size_t(11), size_t(15)}) {
        EXPECT_EQ(buttons[n]->GetPosition().x, w / 2 - ul.x + 44 * static_cast<int32_t>(n) - 25) << n;
        EXPECT_EQ(buttons[n]->GetPosition().y, h / 2 - ul.y + 50) << n;
        EXPECT_EQ(Ledger().GetBuildButtonOverlays()[n]->GetPosition().x, buttons[n]->GetPosition().x) << n;
    }
    EXPECT_EQ(buttons[11]->GetPosition().x, w / 2 - ul.x + 459);
    EXPECT_EQ(Button("temple").GetLayer(), Building("temple").GetIndex());
    EXPECT_EQ(Button("fort3").GetLayer(), Building("fort3").GetIndex());
    struct SCase {
        const char* building;
        int32_t frame;
        bool enabled;
    };
    for (const SCase& c : {SCase{"granary_hall", 3, true}, SCase{"tax_assessor", 1, false},
                           SCase{"courthouse", 1, false}, SCase{"temple", 2, false}, SCase{"constable", 4, true}}) {
        EXPECT_EQ(OverlayFrame(c.building), c.frame) << c.building;
        EXPECT_EQ(Button(c.building).IsEnabled(), c.enabled) << c.building;
    }
    EXPECT_EQ(Text("header"), ViewText("LEDGER_STRUCTURE_BUILDING_OVERVIEW") + " (" +
                                  Building("granary_hall").GetDisplayName() + ") ");
    EXPECT_EQ(Ledger().GetBuildingListKind(), 0);
}

// A click selects the building its button stands for (the index kept beside
// the button, whatever frame the sprite shows), marks it, shows the list of
// its kind and names it in the title; a click on the overlay is one on its
// button; a disabled button selects nothing. A new ledger starts over.
TEST_F(BuildingConstructionPageTest, AClickSelectsTheBuildingAndItsList) {
    m_capital->AddBuilding(&Building("constable"), false);
    Open(kConstruction);
    // A sprite of fewer frames would clamp what it draws; the click does not
    // read it back.
    Button("constable").SetLayer(1);
    Ledger().OnBuildButtonClicked(Button("constable"));
    EXPECT_EQ(Ledger().GetSelectedBuildingIndex(), Building("constable").GetIndex());
    EXPECT_EQ(Ledger().GetBuildingListKind(), 1);
    EXPECT_EQ(OverlayFrame("constable"), 3);
    EXPECT_EQ(OverlayFrame("granary_hall"), 4);
    EXPECT_EQ(Text("header"), ViewText("LEDGER_STRUCTURE_BUILDING_OVERVIEW") + " (" +
                                  Building("constable").GetDisplayName() + ") ");
    // The list: only the province that lacks it.
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->GetRowCount(), 1u);
    EXPECT_FALSE(RowOf(m_second).empty());
    Ledger().OnBuildButtonClicked(dynamic_cast<CButton&>(Overlay("regimental_camp")));
    EXPECT_EQ(Ledger().GetSelectedBuildingIndex(), Building("regimental_camp").GetIndex());
    EXPECT_EQ(Ledger().GetBuildingListKind(), 2);
    Ledger().OnBuildButtonClicked(Button("tax_assessor"));
    EXPECT_EQ(Ledger().GetSelectedBuildingIndex(), Building("regimental_camp").GetIndex());
    Ledger().OnBuildButtonClicked(Button("workshop"));
    EXPECT_EQ(Ledger().GetBuildingListKind(), 0);
    Ledger().OnClose();
    Frame();
    Open(kConstruction);
    EXPECT_EQ(Ledger().GetSelectedBuildingIndex(), 1);
    EXPECT_EQ(Ledger().GetBuildingListKind(), 0);
    EXPECT_EQ(OverlayFrame("granary_hall"), 3);
}

// The three lists: their columns and boxes (general and military leave 175
// to 250 empty), 120 lower, 30 wider and 120 shorter than the frame, the
// scroll bar 16 x 300 beside them; the revolt risk is the unclamped one in
// whole percent, negatives shown; manpower in thousandths.
TEST_F(BuildingConstructionPageTest, TheListsOfTheThreeKinds) {
    struct SCase {
        const char* building;
        int32_t kind;
        std::vector<const char*> headers;
        std::vector<int32_t> lefts;
    };
    const SCase cases[] = {
        {"workshop", 0, {"LEDGER_PROVINCE", "LEDGER_TAX", "LEDGER_MANPOWER", "LEDGER_CULTURE", "LEDGER_RELIGION"},
         {0, 125, 250, 325, 425}},
        {"granary_hall", 1,
         {"LEDGER_PROVINCE", "LEDGER_TAX", "LEDGER_PRODUCTION", "LEDGER_REVOLTRISK", "LEDGER_CULTURE",
          "LEDGER_RELIGION"},
         {0, 125, 175, 250, 325, 425}},
        {"regimental_camp", 2,
         {"LEDGER_PROVINCE", "LEDGER_TAX", "LEDGER_MANPOWER", "LEDGER_CULTURE", "LEDGER_RELIGION", "LEDGER_FORT"},
         {0, 125, 250, 325, 425, 525}},
    };
    // An unclamped revolt risk of -5: the buildings' local risks below a
    // base of 0 (the economic list is the granary's, which the capital lacks).
    m_capital->RemoveBuilding(&Building("granary_hall"), false);
    m_capital->SetRevoltRisk(CFixedPoint(0), false);
    for (const char* building : {"temple", "constable", "courthouse", "grand_chancery"})
        m_capital->AddBuilding(&Building(building), false);
    m_capital->UpdateModifiers();
    m_capital->SetRevoltRisk(CFixedPoint(-5000 - m_capital->GetPureRevoltRisk().GetRaw()), false);
    ASSERT_EQ(m_capital->GetPureRevoltRisk().GetRaw(), -5000);
    Open(kConstruction);
    int32_t w = 0, h = 0;
    ScreenSize(w, h);
    const SGuiPoint ul = m_screen->GetGui().GetTemplatePosition("ledger_UL");
    const SGuiPoint lr = m_screen->GetGui().GetTemplatePosition("ledger_LR");
    for (const SCase& c : cases) {
        Ledger().OnBuildButtonClicked(Button(c.building));
        ASSERT_EQ(Ledger().GetBuildingListKind(), c.kind);
        ASSERT_NE(Table(), nullptr);
        std::vector<std::string> keys, expected;
        for (int32_t k = 0; k < static_cast<int32_t>(Model()->GetColumns().size()); ++k) keys.push_back(Model()->GetColumnKey(k));
        for (const char* header : c.headers) expected.push_back(ViewText(header));
        EXPECT_EQ(keys, expected) << c.building;
        std::vector<int32_t> lefts;
        for (const SLedgerBox& box : Table()->GetHeaderBoxes()) lefts.push_back(box.left);
        EXPECT_EQ(lefts, c.lefts) << c.building;
        EXPECT_EQ(Table()->GetOriginX(), w / 2 - ul.x);
        EXPECT_EQ(Table()->GetOriginY(), h / 2 - ul.y + 120);
        EXPECT_EQ(Table()->GetTableWidth(), lr.x + 30);
        EXPECT_EQ(Table()->GetTableHeight(), lr.y - 120);
        ASSERT_NE(Table()->GetScrollbar(), nullptr);
        EXPECT_EQ(Table()->GetScrollbar()->GetSize().y, 300);
        const CTableLedgerRow row = RowOf(m_capital);
        ASSERT_EQ(row.size(), c.headers.size()) << c.building;
        EXPECT_EQ(row[0].GetRowKey(), Key(m_capital));
        EXPECT_EQ(row.back().GetRowKey(), Key(m_capital));
        if (c.kind == 1) {
            EXPECT_EQ(row[3].GetText(), "-5%");
        } else {
            EXPECT_EQ(row[2].GetInteger(), m_capital->GetMaxManpower().GetRaw());
        }
        if (c.kind == 2) {
            EXPECT_EQ(row[5].GetInteger(), m_capital->GetFortLevel());
        }
    }
}

// A list row asks before it orders, without a cost check; agreeing orders
// the chosen building in the row's province.
TEST_F(BuildingConstructionPageTest, AListRowAsksThenOrdersWithoutACostCheck) {
    m_player->SetTreasury(CFixedPoint(0));
    Open(kConstruction);
    Ledger().OnBuildButtonClicked(Button("workshop"));
    const size_t before = m_screen->GetUpdateableCount();
    ClickRow(ShownRow(m_second), 20);
    CKT7Dialog* dialog = NewDialog(before);
    ASSERT_NE(dialog, nullptr);
    dialog->GetWindow()->GetButton("AgreeButton")->Click();
    const auto orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].first, &Building("workshop"));
    EXPECT_EQ(orders[0].second, m_second->GetId());
}

// The cost in the tooltip: two decimals of the cost in single precision.
TEST(BuildingCostTextTest, TwoDecimalsInSinglePrecision) {
    const std::pair<int32_t, const char*> cases[] = {
        {50015, "50.01"}, {100000, "100.00"}, {0, "0.00"}, {1005, "1.00"}, {123456, "123.46"}};
    for (const auto& [raw, text] : cases) EXPECT_EQ(LedgerBuildingCostText(CFixedPoint(raw)), text) << raw;
}

// Hovered or pressed, a button describes its building; over a disabled
// button or its overlay the reason; the second text is the name's own. The
// in-game tooltip builder takes both for the nine names it knows.
TEST_F(BuildingConstructionPageTest, TheTooltipDescribesOrGivesTheReason) {
    m_capital->AddBuilding(&Building("temple"), false);
    m_second->AddBuilding(&Building("temple"), false);
    Open(kConstruction);
    const CBuilding& workshop = Building("workshop");
    TextSubstitutionList cost = GetText(MakeSourceLocation("test", 1), "COST_MONTHS");
    cost.AddString("AMOUNT", LedgerBuildingCostText(m_player->GetBuildingCost(workshop)));
    cost.AddString("TIME", IntToString(workshop.GetTime()));
    const std::string described =
        workshop.GetDisplayName() + "\n" + RenderProvinceText(cost) + "\n" + workshop.GetEffectsText();
    Button("workshop").SetState(CButton::STATE_HOVER);
    STooltipData record;
    ASSERT_TRUE(Ledger().GetBuildButtonTooltip(record, Button("workshop")));
    EXPECT_EQ(record.header, described);
    EXPECT_EQ(record.text, ViewText("ledger_workshop"));
    Button("workshop").SetState(CButton::STATE_NORMAL);
    struct SCase {
        const char* building;
        bool overlay;
        const char* key;
    };
    for (const SCase& c : {SCase{"tax_assessor", true, "LEDGER_CANT_BUILD_THIS_TECH"},
                           SCase{"tax_assessor", false, "LEDGER_CANT_BUILD_THIS_TECH"},
                           SCase{"temple", true, "LEDGER_CANT_BUILD_THIS_FULL"},
                           SCase{"constable", false, "LEDGER_CANT_BUILD_THIS"}}) {
        STooltipData reason;
        const CGuiObject& widget = c.overlay ? Overlay(c.building) : static_cast<const CGuiObject&>(Button(c.building));
        ASSERT_TRUE(Ledger().GetBuildButtonTooltip(reason, widget)) << c.building;
        EXPECT_EQ(reason.header, ViewText(c.key)) << c.building;
    }
    STooltipData none;
    EXPECT_FALSE(Ledger().GetBuildButtonTooltip(none, Window()));
    // Through the screen's tooltip builder.
    Button("temple").SetState(CButton::STATE_NORMAL);
    STooltipData built;
    BuildFurtherChainTooltip(built, Overlay("temple"), *m_screen);
    EXPECT_EQ(built.header, ViewText("LEDGER_CANT_BUILD_THIS_FULL"));
    EXPECT_EQ(built.text, ViewText("ledger_temple"));
}

}  // namespace
