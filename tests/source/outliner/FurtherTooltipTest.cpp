/*
 * Asks the screen for tooltips of widgets told apart by type, by tag or by name, and compares them
 * with localised keys. Several tests feed malformed tags and names, which must give an empty
 * tooltip rather than a guess. Others give one widget two matching features to fix which case
 * answers first. The game's random counter is compared before and after where script conditions or
 * many tooltips are run, as showing a text must not move the game's random stream. The last tests
 * check that the keys exist and time the fallback.
 */
#include "source/outliner/ChainCountryWorld.h"

#include <chrono>
#include <fstream>

#include "core/Conversions.h"
#include "map/ProvinceTexts.h"
#include "country/CountryTexts.h"
#include "data/Random.h"
#include "country/Relation.h"
#include "ingame/AlertManager.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/StaticModifiers.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "session/Session.h"

namespace {

using FurtherTooltipTest = ChainCountryWorld;

// Formats a key with its values under the current text variant. A key without a text comes back as
// itself, which the localisation test near the end relies on.
std::string FurtherTipKey(const char* key, std::initializer_list<std::pair<const char*, std::string>> values = {}) {
    TextSubstitutionList text = GetText(MakeSourceLocation("test", 1), key);
    for (const auto& [name, value] : values) text.AddString(name, value);
    return FormatText(text, GetSettings().GetTextVariantKey());
}

// Widget tags which are also the stems of their keys: "_S" is added for the header and "_L" for
// the text. Spellings such as SHILEDS and MANUEVER are part of the keys and must match the
// localisation. The truce tag is left out because its keys have a different stem.
const char* const kFurtherHeaders[] = {
    "LEDGER_NATION_STATISTICS_SHILEDS",        "ARMY_REGIMENTSLEDGER_O-SHOCK",
    "ARMY_REGIMENTSLEDGER_D-SHOCK",            "ARMY_REGIMENTSLEDGER_O-FIRE",
    "ARMY_REGIMENTSLEDGER_D-FIRE",             "ARMY_REGIMENTSLEDGER_O-MORALE",
    "ARMY_REGIMENTSLEDGER_D-MORALE",           "ARMY_REGIMENTSLEDGER_MANUEVER",
    "BUILDINGSLEDGER_BUILDINGS_TEMPLE",        "BUILDINGSLEDGER_BUILDINGS_WORKSHOP",
    "BUILDINGSLEDGER_BUILDINGS_REGIMENTAL_CAMP", "BUILDINGSLEDGER_BUILDINGS_SHIPYARD",
    "BUILDINGSLEDGER_BUILDINGS_CONSTABLE",     "BUILDINGSLEDGER_BUILDINGS_COURTHOUSE",
    "BUILDINGSLEDGER_BUILDINGS_MARKETPLACE",   "BUILDINGSLEDGER_BUILDINGS_TAX_ASSESSOR",
    "BUILDINGSLEDGER_BUILDINGS_WAR_COLLEGE",   "BUILDINGSLEDGER_BUILDINGS_ADMIRALTY",
    "BUILDINGSLEDGER_BUILDINGS_CUSTOMS_HOUSE", "HOSTILE_RELATIONLEDGER_CB_LEFT",
    "HOSTILE_RELATIONLEDGER_CB_RIGHT",         "HOSTILE_RELATIONLEDGER_EMBARGO_LEFT",
    "HOSTILE_RELATIONLEDGER_EMBARGO_RIGHT",    "COTLEDGER_COT_NUMBER_MERCHANTS",
    "COTLEDGER_COT_PLACEMENT_COST",            "COTLEDGER_COT_CHANCE",
    "COTLEDGER_COT_FREE_SLOT",                 "COTLEDGER_COT_AUTOSEND",
    "COTLEDGER_COT_MONOPOLY",                  "COTLEDGER_COT_MERCHANT_ENROUTE",
};

// Refused input has to leave both parts blank; a header without a text, or the reverse, does not
// count as empty.
bool Empty(const STooltipData& tip) { return tip.header.empty() && tip.text.empty(); }

}  // namespace

// Both texts lose blanks, tabs and line breaks at both ends: the discipline
// line's own break goes when no source follows it.
TEST_F(FurtherTooltipTest, DisciplineIsTrimmedAndTheLedgerHeadersExplainThemselves) {
    m_player->GetTotalModifier().ClearSources();
    // Discipline is a fraction shown as a whole percentage: raw 1000 becomes 100000, which prints
    // as "100".
    const std::string disc =
        FixedPointToStringFixed(CFixedPoint(m_player->GetDiscipline().GetRaw() * 100), 0);
    STooltipData tip = Tip("discipline_value");
    EXPECT_EQ(tip.header, FurtherTipKey("DISCIPLINE_SHORT", {{"DISC", disc}}));
    EXPECT_EQ(tip.text, FurtherTipKey("DISCIPLINE_LONG"));
    for (const char* header : kFurtherHeaders) {
        SCOPED_TRACE(header);
        tip = Tip("tagged_widget", header);
        EXPECT_EQ(tip.header, FurtherTipKey((std::string(header) + "_S").c_str()));
        EXPECT_EQ(tip.text, FurtherTipKey((std::string(header) + "_L").c_str()));
    }
    // Here the tag and the keys differ: the tag carries the HOSTILE_RELATION prefix, the keys
    // start at LEDGER_TRUCE. The bare key stem is therefore no valid tag.
    tip = Tip("tagged_widget", "HOSTILE_RELATIONLEDGER_TRUCE");
    EXPECT_EQ(tip.header, FurtherTipKey("LEDGER_TRUCE_S"));
    EXPECT_EQ(tip.text, FurtherTipKey("LEDGER_TRUCE_L"));
    EXPECT_TRUE(Empty(Tip("tagged_widget", "LEDGER_TRUCE"))) << "a key not in the table falls through";
    // A ledger page found by its type fills the header, while the goods tag below fills the text
    // and leaves the header blank.
    EXPECT_EQ(Tip("ledger_economics").header, FurtherTipKey("LEDGER_ECONOMICS"));
    tip = Tip("tagged_widget", "ledger_goods_stats");
    EXPECT_TRUE(tip.header.empty());
    EXPECT_EQ(tip.text, FurtherTipKey("ledger_goods_stats"));
    EXPECT_TRUE(Empty(Tip("tagged_widget", "ledger_temple"))) << "the ledger's cells have no text yet";
    tip = Tip("move_capital");
    // The LONG key goes into the header and the SHORT one into the text. More may follow in the
    // header, so its beginning alone is compared.
    EXPECT_EQ(tip.header.substr(0, FurtherTipKey("MOVE_CAPITAL_LONG").size()), FurtherTipKey("MOVE_CAPITAL_LONG"));
    EXPECT_EQ(tip.text, FurtherTipKey("MOVE_CAPITAL_SHORT"));
}

// The row index counts the decisions both potential and allowed for the
// player there; stored numbers are checked, else nothing.
TEST_F(FurtherTooltipTest, ProvinceDecisionRowsCountOnlyTheDecisionsThatMayBeTaken) {
    // The player is both the country and the country it comes from, and his city the province. The
    // test has to count under the same scope as the tooltip, or its rows would not match.
    CEventScope scope;
    scope.SetCountry(m_player->GetTag());
    scope.SetFromCountry(m_player->GetTag());
    scope.SetProvince(m_city->GetId());
    std::vector<const CDecision*> open;
    int32_t closed = 0;
    for (const auto& decision : GetDecisionManager().GetDecisions(CDecisionManager::PROVINCE_DECISIONS)) {
        // Conditions may draw random numbers from the scope. Reseeding before each one makes its
        // answer independent of what ran before it.
        scope.Reseed();
        const bool potential = decision->IsPotential(scope);
        scope.Reseed();
        if (potential && decision->IsAllowed(scope))
            open.push_back(decision.get());
        else
            ++closed;
    }
    // With no open decision the row loop below would check nothing.
    ASSERT_FALSE(open.empty()) << "a decision the player may take in his city";
    const std::string city = IntToString(m_city->GetId());
    // Taken after the test's own evaluation, so the comparison at the end covers the tooltips and
    // the texts read beside them.
    const int32_t draws = GameRandomDrawCount;
    for (size_t row = 0; row < open.size(); ++row) {
        const STooltipData tip = Tip("tagged_widget", "provdec_" + city + "_" + std::to_string(row));
        // One reseed covers both lines below, title first and effect text second. A draw made by
        // the title would move the generator for the effect text, so the order matters.
        scope.Reseed();
        EXPECT_EQ(tip.header, TrimProvinceText(open[row]->GetTitle(scope)));
        EXPECT_EQ(tip.text, TrimProvinceText(open[row]->GetEffectText(scope)));
    }
    // The index just past the last open decision must find nothing. If closed decisions were
    // counted as rows, one of them could answer here, so their number is printed on failure.
    EXPECT_TRUE(Empty(Tip("tagged_widget", "provdec_" + city + "_" + std::to_string(open.size())))) << closed;
    // A valid tag is the exact prefix, a province there is and a row, with nothing after them. The
    // list breaks this by an id out of range, zero or negative, letters, missing or surplus parts,
    // a longer prefix and a trailing blank.
    for (const char* fault : {"provdec_99999_0", "provdec_0_0", "provdec_x_0", "provdec", "provdec_", "provdec_1",
                              "provdec_1_2_3", "provdec_-1_0", "provdecx_1_0", "provdec_1_0 "})
        EXPECT_TRUE(Empty(Tip("tagged_widget", fault))) << fault;
    EXPECT_EQ(GameRandomDrawCount, draws) << "the conditions draw from their scope's own generator";
}

// Only a client of a network game is told that the host sets the speed.
TEST_F(FurtherTooltipTest, OnlyAClientIsToldTheHostSetsTheSpeed) {
    // Kept to be put back after the loop, as the sessions made there do not outlive it.
    CSession* own = m_screen->GetSession();
    const struct {
        int32_t mode;
        bool told;
    } cases[] = {{SESSION_MODE_CLIENT, true}, {SESSION_MODE_HOST, false}, {SESSION_MODE_LOCAL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CSession session("", c.mode, nullptr);
        // The screen now points to a session that dies at the end of this pass. The next pass
        // replaces it before asking for a tooltip, and after the loop SetSession(own) does. A Tip
        // call in between would reach a dead object.
        m_screen->SetSession(&session);
        for (const char* type : {"button_speedup", "button_speeddown"})
            EXPECT_EQ(Tip(type).header, c.told ? FurtherTipKey("ONLY_HOST_SPEED") : std::string());
    }
    m_screen->SetSession(own);
    EXPECT_TRUE(Tip("button_speedup").header.empty()) << "a single-player game";
    // These types give one fixed key each. MANEUEVER is spelt this way in the key and has to stay
    // so.
    for (const auto& [type, key] : {std::pair<const char*, const char*>{"hre_button", "M_HRE_BUTTON"},
                                    {"vatican_button", "M_VATICAN_BUTTON"}, {"maneuver_icon", "MANEUEVER"},
                                    {"siege_icon", "SIEGE"}, {"consolidate_button", "CONSOLIDATE_BUTTON"},
                                    {"fire_icon", "FIRE"}, {"shock_icon", "SHOCK"}})
        EXPECT_EQ(Tip(type).header, FurtherTipKey(key)) << type;
}

// The colonisation labels read the province from their names; the detail
// begins with the base.
TEST_F(FurtherTooltipTest, ColonisationLabelsReadTheirProvinceStrictly) {
    // The tag is the plain province id, with no prefix before it.
    const int32_t id = m_unowned->GetId();
    const std::string tag = IntToString(id);
    EXPECT_EQ(Tip("Days_Text_Value", tag).header,
              FurtherTipKey("COLONYTIME", {{"TIME", IntToString(m_player->GetColonistTravelTime(id))}}));
    STooltipData tip = Tip("Chance_Text_Value", tag);
    // The fraction becomes a percentage through float and is cut, not rounded: a raw 355 gives 35.
    const int32_t chance = static_cast<int32_t>(m_player->GetColonistChance(id).GetRaw() / 1000.0f * 100.0f);
    EXPECT_EQ(tip.header, FurtherTipKey("COLONYCHANCE", {{"CHANCE", IntToString(chance)}}));
    // No blank stands between the base text and the colour marker here, whereas the cost line
    // further down has one. The two strings are not interchangeable.
    const std::string chanceBase =
        FurtherTipKey("BASE") + "\xA7Y" + FixedPointToStringFixed(GetDefines()->GetEconomyValue(24), 0);
    EXPECT_EQ(tip.text.substr(0, chanceBase.size()), chanceBase);
    tip = Tip("Cost_Text_Value", tag);
    // The cost is printed from its float without a fixed number of decimals, unlike the base
    // values.
    EXPECT_EQ(tip.header, FurtherTipKey("COLONYCOST", {{"COST", FloatToString(m_player->GetColonizationCost(id).GetRaw() / 1000.0f)}}));
    const std::string costBase =
        FurtherTipKey("BASE") + " \xA7Y" + FixedPointToStringFixed(GetDefines()->GetEconomyValue(21), 0);
    EXPECT_EQ(tip.text.substr(0, costBase.size()), costBase);
    // The expected text follows the country's own answer: the invitation if a colonist can be
    // sent, otherwise the trimmed refusal. The check thus holds whichever applies in this world.
    EXPECT_EQ(Tip("NewColSendButton", tag).header, m_player->CanSendColonist(id)
                                                       ? FurtherTipKey("SENDCOLONIST")
                                                       : TrimProvinceText(m_player->GetColonizeRefusal(id)));
    // The whole tag must be a number. " 5" and "5x" would pass a lenient parser that skips blanks
    // or stops at the first letter, and here they must give nothing, like ids outside the map.
    for (const char* fault : {"x", "1_2", "99999", "", "0", "-3", " 5", "5x"})
        for (const char* type : {"Days_Text_Value", "Chance_Text_Value", "Cost_Text_Value", "NewColSendButton"})
            EXPECT_TRUE(Empty(Tip(type, fault))) << type << " " << fault;
}

// The selection is the input for the detach buttons. Each step changes the selected units or their
// state and then asks again, so the steps build on one another and cannot be reordered freely.
TEST_F(FurtherTooltipTest, ScorchAndDetachExplainTheFirstSelectedArmy) {
    STooltipData tip = Tip("scorch_button");
    TextSubstitutionList months = GetText(MakeSourceLocation("test", 1), "UNIT_SCORCH_PROVINCE_IRO");
    // The define is a fixed point number; the integer division keeps its whole months and drops
    // any fraction.
    months.AddString("MONTHS", IntToString(GetDefines()->GetMilitaryValue(35).GetRaw() / 1000));
    // The months line comes first and the scorched earth effects follow on a new line. The joined
    // text is trimmed, so a break at its end is lost.
    EXPECT_EQ(tip.header, TrimProvinceText(FormatText(months, GetSettings().GetTextVariantKey()) + "\n" +
                                           GetStaticModifierDatabase()->GetFixed(STATIC_SCORCHED_EARTH)->GetEffectsText()));
    EXPECT_TRUE(Empty(Tip("detach_merc_button"))) << "nothing selected";
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY});
    // This army has no mercenaries and stands in no siege, which gives the plainest refusal of
    // either button.
    m_screen->SelectUnit(army);
    EXPECT_EQ(Tip("detach_merc_button").header, FurtherTipKey("DETMER_NONE"));
    EXPECT_EQ(Tip("detach_siege_button").header, FurtherTipKey("DETSIEG_NOSIEGE"));
    std::vector<CRegiment*> regiments;
    // The army was made of infantry, so each sub-unit is a regiment and the cast gives no null
    // pointer.
    for (CSubUnit* regiment : army.GetSubUnits()) regiments.push_back(dynamic_cast<CRegiment*>(regiment));
    // One mercenary among two regiments can be detached. Once both are mercenaries nothing would
    // stay behind, and the answer changes to DETMER_ALL.
    regiments.front()->SetMercenary(true);
    EXPECT_EQ(Tip("detach_merc_button").header, FurtherTipKey("DETMER_EXPL"));
    regiments.back()->SetMercenary(true);
    EXPECT_EQ(Tip("detach_merc_button").header, FurtherTipKey("DETMER_ALL"));
    // Three selected: the first decides.
    CArmy& second = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    // Neither added army has mercenaries. Were the selection judged as a whole it would be mixed,
    // so DETMER_ALL shows that the first army was asked.
    CArmy& third = MakeArmy(*m_player, *m_city, {UNIT_CAVALRY});
    m_screen->SelectUnit(second);
    m_screen->SelectUnit(third);
    ASSERT_EQ(m_screen->GetSelectionCount(), 3);
    EXPECT_EQ(Tip("detach_merc_button").header, FurtherTipKey("DETMER_ALL"));
    // Under siege: the infantry's men against the garrison, at least equal
    // enough.
    m_screen->ClearSelection();
    // The two infantry regiments bring 2000 men, raw 2000000. The cavalry is there to be left out:
    // counted in, it would make the garrison of 2000001 look beatable.
    CArmy& besiegers = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_CAVALRY});
    auto siege = MakeCombat<CSiegeCombat>(*m_foreign, {&besiegers}, {});
    // The siege has to be announced to the province as well; the assertion makes sure the province
    // knows of it before the button is asked.
    m_foreign->OnSiegeStarted(siege);
    ASSERT_TRUE(m_foreign->IsUnderSiege());
    m_screen->SelectUnit(besiegers);
    // Walls to hold the garrisons below (the province's own modifier).
    const_cast<CModifier&>(m_foreign->GetModifiers()).SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(100000));
    // The garrison must fit under the maximum, or the largest case might not be stored as given.
    ASSERT_GT(m_foreign->GetMaxGarrison().GetRaw(), 2000001);
    // The limit lies between the first two: 2000.001 men in the garrison are one thousandth too
    // many, and 2000.000 are just matched.
    const std::pair<int32_t, const char*> garrisons[] = {
        {2000001, "DETSIEG_NOTENOUGH"}, {2000000, "DETSIEG_EXPL"}, {1000, "DETSIEG_EXPL"}};
    for (const auto& [garrison, key] : garrisons) {
        m_foreign->SetGarrison(CFixedPoint(garrison));
        ASSERT_EQ(m_foreign->GetGarrison().GetRaw(), garrison);
        EXPECT_EQ(Tip("detach_siege_button").header, FurtherTipKey(key)) << garrison;
    }
    // The besiegers are deselected before their siege ends, and the selection starts empty for the
    // fleet.
    m_screen->ClearSelection();
    EndCombat(siege);
    CNavy& fleet = MakeFleet(*m_player, *m_city, 1);
    m_screen->SelectUnit(fleet);
    EXPECT_TRUE(Empty(Tip("detach_siege_button"))) << "a fleet";
    // The fleet has to go first, because the first unit selected decides the answer.
    m_screen->ClearSelection();
    CArmy& colonists = MakeArmy(*m_player, *m_colony, {UNIT_INFANTRY});
    m_screen->SelectUnit(colonists);
    EXPECT_TRUE(Empty(Tip("detach_merc_button"))) << "an army in a colony";
}

// "waroverview_" and the enemy's place in the country list: the score
// green from 0 on, the other side's names; a place of 0 only the heading;
// anything else nothing.
TEST_F(FurtherTooltipTest, WarRowsAndVoteShieldsReadTheirNamesStrictly) {
    // The row's name carries the index of the enemy's tag, the same index that finds the diplomacy
    // status below.
    const std::string other = IntToString(m_other->GetTag().GetIndex());
    EXPECT_EQ(Tip("button_war_overview_item", {}, "waroverview_" + other).header, FurtherTipKey("WAR_OVERVIEW_SHORT"))
        << "no war";
    EXPECT_EQ(Tip("button_war_overview_item", {}, "waroverview_0").header, FurtherTipKey("WAR_OVERVIEW_SHORT"));
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(m_other->GetTag());
    war->AddDefender(m_player->GetTag());
    // The tooltip can name the war only if the two countries' status leads to it, so this is
    // settled before the text is compared.
    ASSERT_EQ(m_player->GetDiplomacyStatus(m_other->GetTag().GetIndex())->GetWar(), war);
    // A score of 0 is the edge of the green range, which is why the expected line has the marker
    // \xA7G before "0%".
    ASSERT_EQ(war->GetWarScore(m_player->GetTag(), m_other->GetTag()), 0);
    EXPECT_EQ(Tip("button_war_overview_item", {}, "waroverview_" + other).header,
              FurtherTipKey("WAR_OVERVIEW_SHORT") + " - \xA7G" + "0%\n\xA7Y" + FormatTagList({m_other->GetTag()}, {}));
    // The prefix must match letter for letter and a whole number must follow it. "waroverview_1x"
    // fails by its ending, "warovervieX_1" by its prefix.
    for (const char* fault : {"waroverview_", "waroverview_x", "waroverview_99999", "x", "1_2", "waroverview_-1",
                              "waroverview_1x", "warovervieX_1"})
        EXPECT_TRUE(Empty(Tip("button_war_overview_item", {}, fault))) << fault;
    // The war was added to the game's own state, so it is ended here before the vote shields are
    // asked.
    EndGameWar(war);
    // The vote shields: the tag of a country there is, else nothing.
    EXPECT_EQ(Tip("hre_vote_shield", {}, m_other->GetTag().GetText()).header,
              FurtherTipKey("CAST_VOTE_FOR") + "\xA7Y" + m_other->GetTag().GetName() + "\xA7W.");
    // "QQQ" has the form of a tag, but no such country exists, so form alone is not enough.
    for (const char* fault : {"x", "QQQ", "---", "", "1_2"})
        EXPECT_TRUE(Empty(Tip("hre_vote_shield", {}, fault))) << fault;
}

// A widget that one test alone holds reaches its case; where two tests
// hold, the earlier decides.
TEST_F(FurtherTooltipTest, TheChainsCasesComeInTheirOrder) {
    // Each type with its own case's text (not empty in this world); the
    // game's random stream never moves.
    const int32_t draws = GameRandomDrawCount;
    // The widgets have a type and neither tag nor name, so each must be recognised by its type. A
    // blank header means that no case answered or that an earlier one took the widget.
    for (const char* type :
         {"icon_prestige", "icon_stability", "icon_manpower", "icon_gold", "icon_missionary", "icon_spy",
          "icon_diplomat", "icon_settler", "icon_merchant", "domestic_military_morale_value",
          "domestic_military_morale_value_naval", "domestictext_reputation", "label_reputation",
          "domestictext_culture", "leader_maneuever", "leader_siege", "leader_fire", "leader_shock",
          "button_recruit_explorer", "button_recruit_conquistador", "button_recruit_admiral",
          "button_recruit_general", "navaltradition_value", "landtradition_value", "discipline_value", "move_capital",
          "ledger_national_stastistics", "ledger_national_comparison", "ledger_economics",
          "ledger_military_statistics", "hre_button", "vatican_button", "maneuver_icon", "siege_icon",
          "consolidate_button", "fire_icon", "shock_icon", "scorch_button"})
        EXPECT_FALSE(Tip(type).header.empty()) << type;
    EXPECT_EQ(GameRandomDrawCount, draws);
    // Earlier tests win: an outliner tag over a close button, the province
    // panel's tags over the unit and reputation types, a ledger header tag
    // over a further type, the first chain over the further one.
    CButton close("closebutton");
    // The button now fits two cases, by its name and by its tag.
    close.SetTag("outliner");
    EXPECT_TRUE(Tip(close).header.empty()) << "the outliner answers, not CLOSE";
    EXPECT_TRUE(Empty(Tip("domestictext_reputation", "province_view"))) << "the province panel answers";
    // Type and tag point to different tooltips. The header must equal what the alert manager gives
    // for this widget and differ from the plain manpower header; without the second check, two
    // equal texts would hide a wrong order.
    CIcon& manpower = Widget("icon_manpower", "alert_scope");
    ASSERT_NE(m_screen->GetAlertManager(), nullptr);
    const std::string alert = Tip(manpower).header;
    EXPECT_EQ(alert, m_screen->GetAlertManager()->GetTooltip(&manpower).header) << "the alert row first";
    EXPECT_NE(alert, Tip("icon_manpower").header);
    EXPECT_FALSE(Tip("icon_prestige", "alert_scope").header.empty()) << "prestige comes before the alert row";
    // Five leading characters are compared, so the check rests on the start of the header being
    // different in the province panel's answer.
    EXPECT_EQ(Tip("icon_stability", "province_view").header.substr(0, 5),
              Tip("icon_stability").header.substr(0, 5)) << "stability comes before the province panel";
    EXPECT_EQ(Tip("hre_button", "COTLEDGER_COT_CHANCE").header, FurtherTipKey("COTLEDGER_COT_CHANCE_S"));
    EXPECT_EQ(Tip("discipline_value", "COTLEDGER_COT_CHANCE").header.substr(0, 5),
              Tip("discipline_value").header.substr(0, 5)) << "discipline first";
    // Without the tag this type has a header, as the list above shows, so the blank one here comes
    // from the earlier case.
    EXPECT_EQ(Tip("move_capital", "leader_view").header, std::string()) << "the leaders tab comes before";
}

// Every key these tooltips name is in the sample localisation.
TEST_F(FurtherTooltipTest, TheSampleLocalisationHoldsEveryKey) {
    // A list kept by hand: a tooltip that starts to use a new key needs it added here. The loops
    // below add the keys that are built from a stem and an ending.
    std::vector<std::string> keys = {
        "CVIEW_PRESTIGE", "CVIEW_PRESTIGE_GAIN", "CVIEW_PRESTIGE_DECAY", "CVIEW_PRESTIGE_DESC",
        "CVIEW_PRESTIGE_AFFECTS", "STAB_IRO", "STAB_DRO", "MANPOWER_IRO", "MANPOWER_DRO", "CASH_IRO", "CASH_DRO",
        "PROFIT_GAIN", "PROFIT_LOSS", "MISSIONARY_IRO", "SPIES_IRO", "DIPLOMAT_IRO", "SETTLER_IRO", "MERCHANT_IRO",
        "LANDMORALE_IRO", "LANDMORALE_DRO", "NAVALMORALE_IRO", "NAVALMORALE_DRO", "BADBOY_DRO_1", "BADBOY_DRO_2",
        "PRIMARYCULTURE", "SECONDARYCULTURE", "GENERAL", "ADMIRAL", "CONQUISTADOR", "EXPLORER", "UV_SHIPS",
        "UV_MANPOWER", "UV_REGIMENTS", "MANEUEVER", "SIEGE", "FIRE", "SHOCK", "DISCIPLINE_SHORT", "DISCIPLINE_LONG",
        "MOVE_CAPITAL_LONG", "MOVE_CAPITAL_COSTTABILITY", "MOVE_CAPITAL_SHORT", "LEDGER_TRUCE_S", "LEDGER_TRUCE_L",
        "LEDGER_NATIONAL_STASTISTICS", "LEDGER_NATIONAL_COMPARISON", "LEDGER_ECONOMICS", "LEDGER_MILITARY_STATISTICS",
        "ledger_goods_stats", "ledger_shipyard", "ledger_temple", "ledger_tax_assessor", "ledger_workshop",
        "ledger_marketplace", "ledger_constable", "ledger_courthouse", "ledger_customs_house",
        "ledger_regimental_camp", "M_HRE_BUTTON", "M_VATICAN_BUTTON", "ONLY_HOST_SPEED", "CONSOLIDATE_BUTTON",
        "COLONYTIME", "COLONYCHANCE", "COLONYCOST", "BASE", "SENDCOLONIST", "UNIT_SCORCH_PROVINCE_IRO",
        "DETSIEG_NOSIEGE", "DETSIEG_NOTENOUGH", "DETSIEG_EXPL", "DETMER_NONE", "DETMER_ALL", "DETMER_EXPL",
        "WAR_OVERVIEW_SHORT", "CAST_VOTE_FOR", "CONVERT_RULER_IRO", "CONVERT_RULER_DRO", "RECRUIT_NO_IDEA",
        "RECRUIT_NO_COLONISTS", "RECRUIT_NO_DIPLOMATS", "RECRUIT_CANT_AFFORD", "NAVY_TRADITION_IRO",
        "NAVY_TRADITION_DRO", "ARMY_TRADITION_IRO", "ARMY_TRADITION_DRO", "CLOSE"};
    // The empty suffix is the leader's refusal, "_2" the female one and "_3" the regent's. Four
    // suffixes with two endings make eight keys.
    for (const char* suffix : {"", "_2", "_3", "_4"})
        for (const char* end : {"_IRO", "_DRO"}) keys.push_back(std::string("CONVERT_RULER_NOT_POSSIBLE") + suffix + end);
    for (const char* kind : {"EXPLORER", "CONQUISTADOR", "ADMIRAL", "GENERAL"})
        for (const char* end : {"_IRO", "_DRO"}) keys.push_back(std::string("RECRUIT_") + kind + end);
    for (const char* header : kFurtherHeaders)
        for (const char* end : {"_S", "_L"}) keys.push_back(std::string(header) + end);
    // A missing key is recognised by coming back unchanged, so a text identical to its own key
    // would be reported as missing too.
    for (const std::string& key : keys) EXPECT_NE(FurtherTipKey(key.c_str()), key) << key << " is missing";
}

// The last fallback builds from scratch every frame: its cost per call,
// against a unit panel's strength (a unit found among the open entries).
TEST_F(FurtherTooltipTest, TheLastFallbackIsCheap) {
    // No case knows this name, so a call for it has to run through the whole chain before it gives
    // up.
    CButton stranger("no_test_knows_me");
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    m_screen->SelectUnit(army);
    const CIcon& strength = Widget("unitstrength");
    // Enough calls that the clock's resolution hardly matters in the average.
    constexpr int32_t kCalls = 20000;
    // One record serves both measurements. It has to be blank after the stranger and filled after
    // the strength icon, so the checks stand directly behind the run they belong to.
    STooltipData record;
    // Gives the mean time of one BuildTooltip call in microseconds, measured with the steady
    // clock, which does not jump when the system time is changed.
    const auto perCall = [&](const CGuiObject& widget) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < kCalls; ++i) m_screen->BuildTooltip(record, widget);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kCalls;
    };
    const double fallback = perCall(stranger);
    EXPECT_TRUE(Empty(record));
    const double unit = perCall(strength);
    EXPECT_FALSE(record.header.empty());
    std::printf("BuildTooltip: last fallback %.3f us, unit strength %.3f us per call (%.1f x)\n", fallback, unit,
                unit / fallback);
    // The bound is 2000 microseconds, or 2 ms, for a call. The ratio to the unit panel is printed
    // for the reader and not tested, because it varies with machine and build.
    EXPECT_LT(fallback, 2000.0);
}
