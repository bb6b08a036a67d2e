#include <chrono>
#include <fstream>
#include <iterator>

#include "core/Conversions.h"
#include "country/CountryAccess.h"
#include "country/EnvoyPool.h"
#include "data/Random.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/TooltipData.h"
#include "ledger/StatisticsLedger.h"
#include "main/ApplicationInit.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "outliner/ViewTooltips.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/TriggeredModifiers.h"
#include "script/Event.h"
#include "script/EventScope.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/provinceview/MilitaryViewsWorld.h"

namespace {

// The in-game screen over the province panel's world, with one widget of
// each type the later cases know (tests/source/outliner/TooltipChainViews.gui);
// each test gives them the tags and names their screens would.
class ViewTooltipWorld : public MilitaryViewsWorld {
protected:
    void SetUp() override {
        // The conditions and effects the modifiers and events are read with.
        RegisterScriptKeywords();
        MilitaryViewsWorld::SetUp();
        if (HasFatalFailure()) return;
        std::ifstream in(std::string(KT7_SOURCE_DIR) + "/tests/source/outliner/TooltipChainViews.gui", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        CInput reader = CInput::Text(text, "TooltipChainViews.gui");
        m_screen->GetGui().Read(*reader);
        m_screen->GetGui().ResolveTypes();
        m_window = m_screen->GetGui().CreateWindow("tooltip_chain", nullptr);
        ASSERT_NE(m_window, nullptr);
        m_screen->Pause(true, "");
        // The sample world's events, for their option buttons.
        if (!FindObjectById(41, 9122)) LoadEventFiles();
    }
    void TearDown() override {
        if (m_window) m_window->Destroy();
        MilitaryViewsWorld::TearDown();
    }

    CGuiObject& Widget(const char* type, const std::string& tag = std::string()) {
        CGuiObject* widget = m_window->GetChild(type);
        EXPECT_NE(widget, nullptr) << type;
        widget->SetTag(tag);
        return *widget;
    }
    STooltipData Hover(const CGuiObject& widget) {
        STooltipData record;
        m_screen->BuildTooltip(record, widget);
        return record;
    }
    STooltipData Hover(const char* type, const std::string& tag = std::string()) { return Hover(Widget(type, tag)); }
    static CSubUnit* First(const CUnit& unit) { return *unit.GetSubUnits().begin(); }
    static std::string Tag(const CSubUnit& subUnit) {
        return IntToString(subUnit.GetId().GetType()) + "_" + IntToString(subUnit.GetId().GetNumber());
    }

    CFixedWindow* m_window = nullptr;
};

using UnitPanelTooltipTest = ViewTooltipWorld;
using CombatTooltipTest = ViewTooltipWorld;
using ModifierTooltipTest = ViewTooltipWorld;
using MapMenuTooltipTest = ViewTooltipWorld;
using ViewTooltipChainTest = ViewTooltipWorld;

}  // namespace

// The order buttons' fixed texts; three selected units cannot be
// reorganised, two can, and the detail stays.
TEST_F(UnitPanelTooltipTest, OrderButtonsAndTheReorganiseLimit) {
    const struct {
        const char* type;
        const char* text;
        const char* detail;
    } buttons[] = {
        {"disbandbutton", "DISBAND_UNIT", "DISBAND_UNIT_DRO"},
        {"newunitbutton", "NEW_UNIT", "NEW_UNIT_DRO"},
        {"mergebutton", "MERGE_UNITS", "MERGE_UNITS_DRO"},
        {"reinforcebutton", "REINFORCE_UNITS", "REINFORCE_UNITS_DRO"},
        {"reorganizebutton", "REORGANISE_UNITS", "REORGANISE_UNITS_DRO"},
        {"transferbutton", "TRANSFER_SUB", "TRANSFER_SUB_DRO"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.type);
        const STooltipData record = Hover(b.type);
        EXPECT_EQ(record.header, PanelText(b.text));
        EXPECT_EQ(record.text, PanelText(b.detail));
    }
    for (int32_t selected = 1; selected <= 3; ++selected) {
        SCOPED_TRACE(selected);
        m_screen->SelectUnit(MakeArmy(*m_player, *m_city, {UNIT_INFANTRY}));
        ASSERT_EQ(m_screen->GetSelectionCount(), selected);
        const STooltipData record = Hover("reorganizebutton");
        EXPECT_EQ(record.header, PanelText(selected >= 3 ? "NO_REORGANISE_UNITS" : "REORGANISE_UNITS"));
        EXPECT_EQ(record.text, PanelText("REORGANISE_UNITS_DRO"));
    }
}

// A regiment's block: no separator after the first label, a blank for the
// next five, ": " for maneuver and maintenance; the upkeep is the month's
// share at its strength and its owner's cost, each product truncated, times
// the mercenary factor for hired regiments only.
TEST_F(UnitPanelTooltipTest, ARegimentShowsItsValuesAndItsUpkeep) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CSubUnit& regiment = *First(army);
    const CSubUnitDefinition& type = *regiment.GetType();
    const CDefines& defines = *GetDefines();
    const auto upkeep = [&](int32_t strength, bool mercenary) {
        int64_t value = int64_t{defines.GetEconomyValue(11).GetRaw()} * 1000 / 12000;
        value = value * strength / 1000;
        value = value * m_player->GetUnitCost(type.GetCategory(), false).GetRaw() / 1000;
        if (mercenary) value = value * defines.GetMilitaryValue(27).GetRaw() / 1000;
        return FixedPointToStringFixed(CFixedPoint(static_cast<int32_t>(value)), 2);
    };
    const auto block = [&](const std::string& maintenance) {
        return PanelText("OFFENSIVE_FIRE") + IntToString(type.GetOffensiveFire()) + "\n" + PanelText("DEFENSIVE_FIRE") +
               " " + IntToString(type.GetDefensiveFire()) + "\n" + PanelText("OFFENSIVE_SHOCK") + " " +
               IntToString(type.GetOffensiveShock()) + "\n" + PanelText("DEFENSIVE_SHOCK") + " " +
               IntToString(type.GetDefensiveShock()) + "\n" + PanelText("OFFENSIVE_MORALE") + " " +
               IntToString(type.GetOffensiveMorale()) + "\n" + PanelText("DEFENSIVE_MORALE") + " " +
               IntToString(type.GetDefensiveMorale()) + "\n" + PanelText("MANEUVER") + ": " +
               IntToString(type.GetManeuver()) + "\n" + PanelText("MAINTENANCE") + ": " + maintenance +
               PanelText("MAINTENANCE_DUC");
    };
    ASSERT_NE(defines.GetMilitaryValue(27).GetRaw(), 1000) << "the mercenary factor shows";
    const struct {
        const char* name;
        int32_t strength;
        bool mercenary;
        const char* row;
    } cases[] = {
        {"full", 1000, false, "subunit_entry"},
        {"half", 500, false, "band_regiment"},
        {"none left", 0, false, "subunit_name"},
        {"hired", 1000, true, "band_mercenary_regiment"},
    };
    std::string full;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        regiment.SetStrength(CFixedPoint(c.strength));
        regiment.SetMercenary(c.mercenary);
        const STooltipData record = Hover(c.row, Tag(regiment));
        EXPECT_EQ(record.header, block(upkeep(c.strength, c.mercenary)));
        EXPECT_TRUE(record.text.empty());
        if (c.strength == 0) {
            EXPECT_NE(record.header.find(": 0.00" + PanelText("MAINTENANCE_DUC")), std::string::npos);
        }
        if (c.strength == 1000 && !c.mercenary) full = record.header;
    }
    EXPECT_NE(full, block(upkeep(1000, true))) << "hired regiments cost more";
}

// A ship starts with its category on a line of its own, its first value
// line without a break before it; ships never pay the mercenary factor.
TEST_F(UnitPanelTooltipTest, AShipStartsWithItsCategoryLine) {
    CNavy& navy = MakeFleet(*m_player, *m_city, 1);
    CSubUnit& ship = *First(navy);
    ship.SetMercenary(true);
    const CSubUnitDefinition& type = *ship.GetType();
    int64_t value = int64_t{GetDefines()->GetEconomyValue(12).GetRaw()} * 1000 / 12000;
    value = value * ship.GetStrength().GetRaw() / 1000;
    value = value * m_player->GetUnitCost(type.GetCategory(), false).GetRaw() / 1000;
    const STooltipData record = Hover("subunit_entry", Tag(ship));
    EXPECT_EQ(record.header, type.GetCategoryName() + "\n" + PanelText("CANNONS") + ": " +
                                 IntToString(type.GetBaseCannons()) + "\n" + PanelText("HULLSIZE") + ": " +
                                 IntToString(type.GetHullSize()) + "\n" + PanelText("SAILSPEED") + ": " +
                                 IntToString(type.GetSailSpeed()) + "\n" + PanelText("MAINTENANCE") + ": " +
                                 FixedPointToStringFixed(CFixedPoint(static_cast<int32_t>(value)), 2) +
                                 PanelText("MAINTENANCE_DUC"));
}

// Rows whose tag is short, long, no id, or the id of something that is no
// sub-unit (an event, a unit) give the empty record, and no later case.
TEST_F(UnitPanelTooltipTest, RowsOfNoSubUnitAreEmpty) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    const CSubUnit& regiment = *First(army);
    const std::string tags[] = {"regiment.5",
                                "x",
                                "1_2",
                                "41_7",
                                "41_9122",
                                IntToString(army.GetId().GetType()) + "_" + IntToString(army.GetId().GetNumber()),
                                Tag(regiment) + "_0",
                                "0" + Tag(regiment),
                                Tag(regiment) + " ",
                                "_",
                                ""};
    for (const std::string& tag : tags) {
        SCOPED_TRACE(tag);
        const STooltipData record = Hover("subunit_entry", tag);
        EXPECT_TRUE(record.header.empty());
        EXPECT_TRUE(record.text.empty());
    }
    EXPECT_FALSE(Hover("subunit_entry", Tag(regiment)).header.empty());
}

// A counter names its regiment and whom it fights, "---" for no one; an
// empty place, a short tag or a regiment gone give nothing.
TEST_F(CombatTooltipTest, CountersNameTheRegimentAndItsTarget) {
    CArmy& mine = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CArmy& theirs = MakeArmy(*m_other, *m_city, {UNIT_CAVALRY});
    CSubUnit& regiment = *First(mine);
    const CSubUnit& enemy = *First(theirs);
    const std::string tag = "regiment." + IntToString(regiment.GetId().GetType()) + "." +
                            IntToString(regiment.GetId().GetNumber());
    EXPECT_EQ(Hover("counter", tag).header, regiment.GetTooltip() + "\n==> ---");
    regiment.SetTarget(&enemy);
    EXPECT_EQ(Hover("counter", tag).header, regiment.GetTooltip() + "\n==> " + enemy.GetName());
    for (const std::string& stray : {std::string("regiment.0.0"), std::string("regiment.5"), std::string("regiment.41.7"),
                                     "regiment." + IntToString(mine.GetId().GetType()) + "." +
                                         IntToString(mine.GetId().GetNumber()),
                                     tag + ".1", "unit" + tag.substr(8)}) {
        SCOPED_TRACE(stray);
        const STooltipData record = Hover("counter", stray);
        EXPECT_TRUE(record.header.empty());
        EXPECT_TRUE(record.text.empty());
    }
}

// The combat modifiers' names; the siege's icons only while a siege window
// shows a siege, the town by the siege's progress.
TEST_F(CombatTooltipTest, ModifierNamesAndTheSiegeIcons) {
    const std::pair<const char*, const char*> names[] = {{"dice", "COMBAT_DICE"},
                                                         {"shock", "COMBAT_SHOCK"},
                                                         {"fire", "COMBAT_FIRE"},
                                                         {"terrain", "COMBAT_TERRAIN"},
                                                         {"crossing", "COMBAT_CROSSING"}};
    for (const auto& [type, key] : names) {
        const STooltipData record = Hover(type);
        EXPECT_EQ(record.header, PanelText(key)) << type;
        EXPECT_TRUE(record.text.empty());
    }
    // No siege window: the icons fall through to the end of the chain.
    ASSERT_EQ(m_screen->GetSiegeView(), nullptr);
    EXPECT_TRUE(Hover("has_breach").header.empty());
    EXPECT_TRUE(Hover("siege_town").header.empty());

    SetAtWar(m_player->GetTag(), m_other->GetTag(), true);
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    auto siege = MakeCombat<CSiegeCombat>(*m_foreign, {&army}, {});
    m_foreign->OnSiegeStarted(siege);
    m_screen->SelectUnit(army);
    ASSERT_NE(SiegeView(), nullptr);
    EXPECT_EQ(Hover("has_breach").header, PanelText("CRBBREACH"));
    const std::pair<int32_t, const char*> towns[] = {{0, "CRBSIEGE1"}, {1, "CRBSIEGE2"}, {2, "CRBSIEGE2"},
                                                     {3, "CRBSIEGE3"}, {4, "CRBSIEGE4"}, {5, "CRBSIEGE5"},
                                                     {6, "CRBSIEGE6"}, {7, "CRBSIEGE6"}, {8, "CRBSIEGE6"}};
    for (const auto& [progress, key] : towns) {
        siege->ChangeResult(progress - siege->GetResult());
        ASSERT_EQ(siege->GetResult(), progress);
        EXPECT_EQ(Hover("siege_town").header, PanelText(key)) << progress;
    }
    // The siege over: the window shows none, and the icons pass on.
    m_screen->ClearSelection();
    EndCombat(siege);
    SetAtWar(m_player->GetTag(), m_other->GetTag(), false);
}

// The option is described in a scope of its own: the popup's province when
// it names one (no country), else the player's country; seeded as the
// popup was, so every hover reads the same and the game's stream stays.
TEST_F(ModifierTooltipTest, EventOptionsAreDescribedInTheirOwnScope) {
    const auto* event = dynamic_cast<const CEvent*>(FindObjectById(41, 9122));
    ASSERT_NE(event, nullptr) << "the toll bridge event";
    ASSERT_EQ(event->GetOptionCount(), 2);
    const auto expected = [&](int32_t option, int32_t seed, int32_t province) {
        CEventScope scope(seed);
        if (province)
            scope.SetProvince(province);
        else
            scope.SetCountry(m_player->GetTag());
        scope.Reseed();
        return event->GetOptionText(scope, option);
    };
    CGuiObject& button = Widget("EventOptionButton_chain");
    const int32_t draws = GameRandomDrawCount;
    const int32_t city = m_city->GetId();
    // The first option works on the country's capital: in a province's
    // scope, which has no country, it has nothing to say.
    const struct {
        int32_t option, seed, province;
        bool says;
    } cases[] = {{0, 77, city, false}, {1, 77, city, true}, {0, 12345, 0, true}, {1, -5, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        button.SetName("9122_" + IntToString(c.option) + "_" + IntToString(c.seed) + "_" + IntToString(c.province));
        const STooltipData first = Hover(button);
        EXPECT_EQ(first.header.empty(), !c.says);
        EXPECT_EQ(first.header, expected(c.option, c.seed, c.province));
        EXPECT_EQ(Hover(button).header, first.header) << "the same every hover";
        EXPECT_TRUE(first.text.empty());
    }
    EXPECT_EQ(GameRandomDrawCount, draws) << "the game's stream untouched";
    EXPECT_TRUE(m_posted.types.empty()) << "nothing posted";

    // No event under the number, an option past the event's, a province
    // off the map, too few or too many fields, a unit's number: empty.
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CRegiment stranger;
    stranger.SetId(CId(41, 9999));
    for (const std::string& name :
         {std::string("9123_0_5_0"), std::string("9122_2_5_0"), std::string("9122_-1_5_0"),
          "9122_0_5_" + IntToString(GetMap()->GetProvinceCount()), std::string("9122_0_5_-3"), std::string("9122_0_5"),
          std::string("9122_0_5_0_0"), std::string("9122_a_5_0"), std::string("9999_0_5_0"),
          IntToString(army.GetId().GetNumber()) + "_0_5_0"}) {
        SCOPED_TRACE(name);
        button.SetName(name);
        EXPECT_TRUE(Hover(button).header.empty());
    }
}

// A triggered modifier: its name, the condition as the player's country
// meets it, its effects.
TEST_F(ModifierTooltipTest, TriggeredModifiersExplainTheirCondition) {
    const CTriggeredModifier* modifier = GetTriggeredModifierDatabase()->Find("court_scholars");
    ASSERT_NE(modifier, nullptr);
    CEventScope scope(0);
    scope.SetCountry(m_player->GetTag());
    std::string condition = modifier->GetCondition().ConditionTreeText(scope, false, 0);
    ASSERT_FALSE(condition.empty());
    if (condition.back() != '\n') condition += "\n";
    const STooltipData record = Hover("modifier_icon", "court_scholars");
    EXPECT_EQ(record.header, modifier->GetDisplayName() + "\n" + condition + modifier->GetEffectsText());
    EXPECT_EQ(record.header.find("TODO"), std::string::npos);
    EXPECT_TRUE(record.text.empty());

    // A condition without text gives no line.
    const CTriggeredModifier* bare =
        GetTriggeredModifierDatabase()->Add(std::make_unique<CTriggeredModifier>("tooltip_bare_modifier"));
    EXPECT_EQ(Hover("modifier_icon", "tooltip_bare_modifier").header,
              bare->GetDisplayName() + "\n" + bare->GetEffectsText());
}

// Timed modifiers of the player's country: the last of the name wins; a
// date line only when it runs out after today; a permanent one has none.
TEST_F(ModifierTooltipTest, TimedModifiersShowTheLastOfTheirName) {
    const CStaticModifier* bounty = GetStaticModifierDatabase()->Find("harvest_bounty");
    const CStaticModifier* charter = GetStaticModifierDatabase()->Find("guild_charter");
    ASSERT_NE(bounty, nullptr);
    ASSERT_NE(charter, nullptr);
    const std::string bountyText = bounty->GetDisplayName() + "\n";
    CKT7Date later = GetCurrentGameDate();
    later.AddDays(30);
    m_player->AddTimedModifier("harvest_bounty", 0);
    EXPECT_EQ(Hover("modifier_icon", "harvest_bounty").header, bountyText + bounty->GetEffectsText())
        << "running out today: no date";
    m_player->AddTimedModifier("harvest_bounty", 30);
    EXPECT_EQ(Hover("modifier_icon", "harvest_bounty").header,
              bountyText + "(" + later.ToString() + ")\n" + bounty->GetEffectsText());
    m_player->AddTimedModifier("harvest_bounty", 0);
    EXPECT_EQ(Hover("modifier_icon", "harvest_bounty").header, bountyText + bounty->GetEffectsText())
        << "the last of the name wins";
    m_player->AddTimedModifier("guild_charter", -1);
    EXPECT_EQ(Hover("modifier_icon", "guild_charter").header,
              charter->GetDisplayName() + "\n" + charter->GetEffectsText())
        << "permanent: dated in year 1, no date";
    // Neither triggered nor the country's.
    EXPECT_TRUE(Hover("modifier_icon", "royal_pageant").header.empty());
    EXPECT_TRUE(Hover("modifier_icon", "").header.empty());
    // Another country's modifiers are not the player's.
    m_other->AddTimedModifier("royal_pageant", 30);
    EXPECT_TRUE(Hover("modifier_icon", "royal_pageant").header.empty());
}

// The province overview's icons read the shown province's list; with no
// province shown, nothing.
TEST_F(ModifierTooltipTest, ProvinceModifiersNeedAShownProvince) {
    m_foreign->AddTimedModifier("harvest_bounty", 10);
    const CStaticModifier* bounty = GetStaticModifierDatabase()->Find("harvest_bounty");
    ASSERT_NE(bounty, nullptr);
    m_screen->CloseProvinceView();
    EXPECT_TRUE(Hover("province_modifier", "harvest_bounty").header.empty()) << "no province shown";
    ASSERT_NO_FATAL_FAILURE(Open(m_foreign));
    CKT7Date later = GetCurrentGameDate();
    later.AddDays(10);
    EXPECT_EQ(Hover("province_modifier", "harvest_bounty").header,
              bounty->GetDisplayName() + "\n(" + later.ToString() + ")\n" + bounty->GetEffectsText());
    EXPECT_TRUE(Hover("province_modifier", "river_trade_network").header.empty()) << "triggered ones are the country's";
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    EXPECT_TRUE(Hover("province_modifier", "harvest_bounty").header.empty()) << "another province's";
}

// Map buttons, the boost, the ledger's relations and menu bar buttons.
TEST_F(MapMenuTooltipTest, FixedTexts) {
    const std::pair<const char*, const char*> texts[] = {
        {"mapmode_1", "MAPMODE_TER"},      {"mapmode_2", "MAPMODE_POL"},     {"mapmode_3", "MAPMODE_REL"},
        {"mapmode_4", "MAPMODE_EMP"},      {"mapmode_5", "MAPMODE_TRA"},     {"mapmode_6", "MAPMODE_DIP"},
        {"mapmode_7", "MAPMODE_REG"},      {"mapmode_8", "MAPMODE_CUL"},     {"zoom_in", "ZOOM_IN"},
        {"zoom_out", "ZOOM_OUT"},          {"ledger_relations", "LEDGER_RELATIONS"},
        {"button_home", "M_HOME_BUTTON"},  {"button_goto", "M_GOTO_BUTTON"}, {"ledger_button", "M_LEDGER_BUTTON"},
        {"menu_button", "M_MENU_BUTTON"},
    };
    for (const auto& [type, key] : texts) {
        const STooltipData record = Hover(type, "some_tag");
        EXPECT_EQ(record.header, PanelText(key)) << type;
        EXPECT_TRUE(record.text.empty());
    }
    TextSubstitutionList boost = GetText(MakeSourceLocation("test", 1), "BOOST_BUTTON");
    boost.AddList("COST", GetText(MakeSourceLocation("test", 2), "200"));
    boost.AddList("EFFECT", GetText(MakeSourceLocation("test", 3), "100"));
    const std::string expected = FormatText(boost, GetSettings().GetTextVariantKey());
    EXPECT_NE(expected.find("200"), std::string::npos);
    EXPECT_NE(expected.find("100"), std::string::npos);
    EXPECT_EQ(Hover("boost_button").header, expected);
}

// A ledger flag names the country at its place in the list (none at 0 or
// below); on the trade page it offers a merchant, and says so when the
// player has no whole one. A place past the list is a stale flag: empty.
TEST_F(MapMenuTooltipTest, LedgerFlags) {
    auto& flag = dynamic_cast<CGuiButton&>(Widget("ledger_flag", "ledger_flags"));
    const int32_t place = m_other->GetTag().GetIndex();
    const auto setMerchants = [&](int32_t raw) {
        m_player->AddEnvoys(ENVOY_MERCHANTS, CFixedPoint(raw - m_player->GetEnvoys(ENVOY_MERCHANTS).GetRaw()));
        ASSERT_EQ(m_player->GetEnvoys(ENVOY_MERCHANTS).GetRaw(), raw);
    };
    const std::string offer = PanelText("LEDGER_CLICK_TO_SEND_MERCHANT");
    const std::string none = offer + "\n" + PanelText("LEDGER_CLICK_TO_SEND_MERCHANT2");
    const struct {
        const char* name;
        int32_t page, value, merchants;
        bool named;
        std::string detail;
    } cases[] = {
        {"another page", 3, place, 0, true, ""},
        {"page 16, one merchant", 16, place, 1000, true, offer},
        {"page 16, 0.999", 16, place, 999, true, none},
        {"page 16, place 0", 16, 0, 2500, false, offer},
        {"page 16, no value", 16, -1, 0, false, none},
        {"page 16, 2.5 merchants", 16, place, 2500, true, offer},
        {"another page, place 0", 5, 0, 0, false, ""},
    };
    // The ledger open on the page (one open before goes at the frame's end).
    const auto openOn = [&](int32_t page) {
        if (m_screen->GetLedger()) {
            m_screen->OnLedgerButton();
            m_screen->Update();
        }
        m_screen->ToggleLedger(page);
        ASSERT_NE(m_screen->GetLedger(), nullptr);
        ASSERT_EQ(m_screen->GetLedger()->GetCurrentPage(), page);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openOn(c.page));
        ASSERT_NO_FATAL_FAILURE(setMerchants(c.merchants));
        flag.SetValue(c.value);
        ASSERT_EQ(flag.GetValue(), c.value);
        const STooltipData record = Hover(flag);
        EXPECT_EQ(record.header, c.named ? m_other->GetName() : std::string());
        EXPECT_EQ(record.text, c.detail);
    }
    // Whatever the type: the tag decides.
    ASSERT_NO_FATAL_FAILURE(openOn(16));
    ASSERT_NO_FATAL_FAILURE(setMerchants(1000));
    EXPECT_EQ(Hover("no_such_widget", "ledger_flags").text, offer);
    for (const int32_t stale : {10000, GetCountryDatabase()->GetCount()}) {
        flag.SetValue(stale);
        const STooltipData record = Hover(flag);
        EXPECT_TRUE(record.header.empty()) << stale;
        EXPECT_TRUE(record.text.empty()) << stale;
    }
}

// An open peace view answers every later widget, the menu bar's included;
// until the view is built it answers with the empty record.
TEST_F(MapMenuTooltipTest, AnOpenPeaceViewAnswersLaterWidgets) {
    EXPECT_EQ(Hover("menu_button").header, PanelText("M_MENU_BUTTON"));
    m_screen->GetPeaceView()->Open();
    EXPECT_TRUE(Hover("menu_button").header.empty());
    EXPECT_TRUE(Hover("button_home").header.empty());
    // Earlier cases still answer.
    EXPECT_EQ(Hover("zoom_in").header, PanelText("ZOOM_IN"));
    EXPECT_EQ(Hover("closebutton").header, PanelText("CLOSE"));
    m_screen->GetPeaceView()->Close();
    EXPECT_EQ(Hover("button_home").header, PanelText("M_HOME_BUTTON"));
}

// Each case is reached by its own widget, whatever the tag (save the tags
// that earlier tests take); a tag of an earlier test wins over a later type.
TEST_F(ViewTooltipChainTest, EveryCaseIsReachedAndEarlierTestsComeFirst) {
    const std::pair<const char*, const char*> reached[] = {
        {"disbandbutton", "DISBAND_UNIT"},  {"transferbutton", "TRANSFER_SUB"},
        {"crossing", "COMBAT_CROSSING"},    {"mapmode_8", "MAPMODE_CUL"},
        {"zoom_out", "ZOOM_OUT"},           {"ledger_relations", "LEDGER_RELATIONS"},
        {"ledger_button", "M_LEDGER_BUTTON"},
    };
    for (const auto& [type, key] : reached) EXPECT_EQ(Hover(type, "any").header, PanelText(key)) << type;
    EXPECT_FALSE(Hover("boost_button", "any").header.empty());
    // Earlier tags take the widget: the outliner, a battle window.
    EXPECT_TRUE(Hover("menu_button", "combat_view").header.empty()) << "no battle window: empty, chain ended";
    EXPECT_TRUE(Hover("dice", "navy_option").header.empty());
    EXPECT_EQ(Hover("dice", "ledger_flags").header, PanelText("COMBAT_DICE")) << "the type's case comes before the tag's";
    EXPECT_EQ(Hover("ledger_relations", "ledger_flags").header, PanelText("LEDGER_RELATIONS"));
    // A sub-unit row tagged as a ledger flag is a ledger flag.
    EXPECT_TRUE(Hover("subunit_entry", "ledger_flags").header.empty());
    // Unknown to every test: the further chain's empty record.
    EXPECT_TRUE(Hover("no_such_widget", "any").header.empty());
}

// Every key of these cases is the sample world's own.
TEST_F(ViewTooltipChainTest, TheKeysAreInTheSampleWorld) {
    for (const char* key :
         {"DISBAND_UNIT", "DISBAND_UNIT_DRO", "NEW_UNIT", "NEW_UNIT_DRO", "MERGE_UNITS", "MERGE_UNITS_DRO",
          "REINFORCE_UNITS", "REINFORCE_UNITS_DRO", "REORGANISE_UNITS", "NO_REORGANISE_UNITS", "REORGANISE_UNITS_DRO",
          "TRANSFER_SUB", "TRANSFER_SUB_DRO", "OFFENSIVE_FIRE", "DEFENSIVE_FIRE", "OFFENSIVE_SHOCK", "DEFENSIVE_SHOCK",
          "OFFENSIVE_MORALE", "DEFENSIVE_MORALE", "MANEUVER", "MAINTENANCE", "MAINTENANCE_DUC", "CANNONS", "HULLSIZE",
          "SAILSPEED", "COMBAT_DICE", "COMBAT_SHOCK", "COMBAT_FIRE", "COMBAT_TERRAIN", "COMBAT_CROSSING", "CRBBREACH",
          "CRBSIEGE1", "CRBSIEGE2", "CRBSIEGE3", "CRBSIEGE4", "CRBSIEGE5", "CRBSIEGE6", "MAPMODE_TER", "MAPMODE_POL",
          "MAPMODE_REL", "MAPMODE_EMP", "MAPMODE_TRA", "MAPMODE_DIP", "MAPMODE_REG", "MAPMODE_CUL", "ZOOM_IN",
          "ZOOM_OUT", "LEDGER_RELATIONS", "LEDGER_CLICK_TO_SEND_MERCHANT", "LEDGER_CLICK_TO_SEND_MERCHANT2",
          "M_HOME_BUTTON", "M_GOTO_BUTTON", "M_LEDGER_BUTTON", "M_MENU_BUTTON", "BOOST_BUTTON", "EVT_9122_TITLE",
          "EVT_9122_DESC", "EVT_9122_A", "EVT_9122_B"}) {
        EXPECT_NE(PanelText(key), key) << key;
    }
}

// How long one hover of a regiment row takes (the builder runs every frame
// while the mouse rests on a widget).
TEST_F(ViewTooltipChainTest, TimeOfARegimentRow) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CGuiObject& row = Widget("subunit_entry", Tag(*First(army)));
    CGuiObject& plain = Widget("no_such_widget", "any");
    constexpr int32_t kRounds = 2000;
    const auto time = [&](const CGuiObject& widget, bool answered) {
        size_t length = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < kRounds; ++i) length += Hover(widget).header.size();
        const double micros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kRounds;
        EXPECT_EQ(length > 0, answered);
        return micros;
    };
    const double rowMicros = time(row, true);
    const double plainMicros = time(plain, false);
    std::printf("[ timing ] BuildTooltip: regiment row %.2f us, last fallback %.2f us, ratio %.2f\n", rowMicros,
                plainMicros, rowMicros / plainMicros);
}
