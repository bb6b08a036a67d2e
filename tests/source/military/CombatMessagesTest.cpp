// The ends of battles and sieges as the local player hears them: nothing
// when his country did not fight, the land popup's fields byte for byte in
// their order, losses always signed ("-0"), the player on the defending
// side, the captured ships' lines, and a siege's reason and result.
//
// VEL owns A and B, ORM E and F; battles are fought in C (TAM's).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "country/MessageHandler.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "source/map/ProvinceWorld.h"

namespace {

// A battle or siege placed without a draw, whose reckoning the test writes.
template <class TCombat>
class CMessagesCombat : public TCombat {
public:
    explicit CMessagesCombat(CProvince* at) { this->m_location = at; }
    SBattleEndFigures& Figures() { return this->m_endFigures; }
    void MarkAnnihilated(bool attacker) {
        (attacker ? this->GetAttacker() : this->GetDefender()).*CMessagesSideAccess::Annihilated() = true;
    }

private:
    // Reaches a side's annihilated flag whatever kind the side is.
    struct CMessagesSideAccess : CCombatant {
        static bool CCombatant::*Annihilated() { return &CMessagesSideAccess::m_annihilated; }
    };
};

using Fields = std::vector<std::pair<std::string, std::string>>;

class CombatMessagesTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        // The texts the messages look up, each its key in brackets.
        std::string table = "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                            "BATTLE_OF;Battle of;\r\nSIEGE_OF;Siege of;\r\nAND;and;\r\n";
        for (const char* key : {"YOU_WON", "YOU_LOST", "RESULT_WON", "RESULT_LOSS", "COMBAT_FLEE", "COMBAT_TRIUMPH",
                                "COMBAT_WINNERTYPE_OUR", "COMBAT_WINNERTYPE_THEIR", "NO_SHIPS_WHERE_CAPTURED",
                                "THE_FOLLOWING_SHIPS_WHERE_CAPTURED", "MESSAGE_HEAD_MARS"})
            table += std::string(key) + ";<" + key + ">;\r\n";
        m_table = std::make_unique<CScopedTextDatabase>(table, GetSettings().GetLanguage());
        Read("LANDBATTLEOVER = { log = yes }\r\nNAVALBATTLEOVER = { log = yes }\r\nSIEGEOVER = { log = yes }\r\n"
             "SIEGETHEM = { log = yes }\r\nSIEGEUS = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Own("VEL", {1, 2});
        Own("TAM", {3, 4});
        Own("ORM", {5, 6});
        m_view.playerCountry = Tag("VEL").GetIndex();
    }
    void TearDown() override {
        m_combats.clear();
        m_table.reset();
        CProvinceWorld::TearDown();
    }

    template <class TCombat>
    CMessagesCombat<TCombat>& Make(const char* attacker, const char* defender, int32_t at = 3) {
        auto combat = std::make_shared<CMessagesCombat<TCombat>>(&P(at));
        combat->Setup();
        if (attacker) combat->GetAttacker().AddCountry(Tag(attacker));
        if (defender) combat->GetDefender().AddCountry(Tag(defender));
        CMessagesCombat<TCombat>& made = *combat;
        m_combats.push_back(std::move(combat));
        return made;
    }
    // Brought and lost in whole men (ships) of one category.
    static void Numbers(CCombatant& side, int32_t category, int32_t brought, int32_t lost) {
        side.AddStartNumber(category, FixedFromInt(brought));
        side.AddCategoryLosses(category, FixedFromInt(lost));
    }
    const std::vector<CMessage>& Messages() const { return m_messages.GetMessages(); }
    static Fields Of(const CMessage& message) {
        Fields fields;
        for (const SMessageParameter& p : message.GetParameters().GetParameters()) fields.emplace_back(p.key, p.value);
        return fields;
    }
    static std::vector<std::string> ValuesOf(const CMessage& message, const std::string& key) {
        std::vector<std::string> values;
        for (const SMessageParameter& p : message.GetParameters().GetParameters())
            if (p.key == key) values.push_back(p.value);
        return values;
    }
    static std::string ValueOf(const CMessage& message, const std::string& key) {
        const std::vector<std::string> values = ValuesOf(message, key);
        EXPECT_EQ(values.size(), 1u) << key;
        return values.empty() ? std::string() : values.front();
    }
    // A ship of the category, named as given.
    std::unique_ptr<CShip> Ship(const char* category, const char* name) {
        auto* type = GetSubUnitDefinitionDatabase().Add(
            std::make_unique<CSubUnitDefinition>(std::string("msgship") + std::to_string(m_ships), 100 + m_ships));
        ++m_ships;
        Read(std::string("type = ") + category + " hull_size = 20\r\n",
             [type](CReader& r) { const_cast<CSubUnitDefinition*>(type)->Read(r); });
        auto ship = std::make_unique<CShip>();
        ship->SetType(type);
        ship->SetName(name);
        return ship;
    }

    std::unique_ptr<CScopedTextDatabase> m_table;
    std::vector<std::shared_ptr<CCombat>> m_combats;
    int32_t m_ships = 0;
};

// A battle or siege between computer countries, or one the player's
// country watched from outside, tells nobody anything.
TEST_F(CombatMessagesTest, NobodyHearsOfAFightThePlayerStayedOutOf) {
    for (const int32_t player : {-1, Tag("KAL").GetIndex()}) {
        m_view.playerCountry = player;
        Make<CLandCombat>("VEL", "ORM").EndBattle(false);
        auto& naval = Make<CNavalCombat>("VEL", "ORM", 9);
        naval.EndBattle(true);
        naval.PostNavalEndMessage(true, {});
        Make<CSiegeCombat>("VEL", nullptr, 5).PostSiegeEndMessage(true);
        EXPECT_TRUE(Messages().empty()) << player;
    }
}

// A land battle the player attacked in: the fields, bytes and order, as
// the popup reads them. Leaderless, unitless sides show an empty leader,
// nought skills and no owners; a category that lost nobody shows "-0".
TEST_F(CombatMessagesTest, TheLandMessageFieldsInOrder) {
    auto& battle = Make<CLandCombat>("VEL", "ORM");
    battle.GetDefender().AddCountry(Tag("TAM"));
    Numbers(battle.GetAttacker(), UNIT_INFANTRY, 3000, 1200);
    Numbers(battle.GetAttacker(), UNIT_CAVALRY, 1000, 0);
    Numbers(battle.GetDefender(), UNIT_INFANTRY, 5000, 2501);
    Numbers(battle.GetDefender(), UNIT_ARTILLERY, 1000, 999);
    SBattleEndFigures& f = battle.Figures();
    f.attackerTotal = 4000;
    f.defenderTotal = 6000;
    f.attackerLosses = 1200;
    f.defenderLosses = 3500;
    f.attackerPrestige = CFixedPoint(12);
    f.defenderPrestige = CFixedPoint(-12);
    f.attackerTradition = CFixedPoint(25);
    f.attackerExhaustion = CFixedPoint(250);
    battle.PostLandEndMessage(false);

    ASSERT_EQ(Messages().size(), 1u);
    const CMessage& message = Messages().front();
    EXPECT_EQ(message.GetType()->GetName(), "LANDBATTLEOVER");
    EXPECT_EQ(message.GetType()->GetPopupKind(), CMessageType::POPUP_END_OF_LAND_COMBAT);
    EXPECT_EQ(message.GetFirstTag(), Tag("VEL"));
    EXPECT_EQ(message.GetSecondTag(), Tag("ORM"));
    EXPECT_EQ(message.GetProvince(), &P(3));
    Fields fields = Of(message);
    // The country's own names lead: whatever they are, they come first.
    const Fields names = Of(CMessage(message.GetType(), Country("VEL").UpdateTextParameters(), Tag("VEL"), nullptr,
                                     CCountryTag()));
    ASSERT_GE(fields.size(), names.size());
    EXPECT_EQ(Fields(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(names.size())), names);
    fields.erase(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(names.size()));
    const std::string orm = IntToString(Tag("ORM").GetIndex());
    const Fields expected = {
        {"OURPRESTIGE", "P: \xA7G+1.20\xA7W%"},
        {"ENEMYPRESTIGE", "P: \xA7R-1.20\xA7W%"},
        {"OURTRADITION", "T: \xA7G+2.50\xA7W%"},
        {"ENEMYTRADITION", "T: \xA7Y0.00\xA7W%"},
        {"OUREXHAUSTION", "WE: \xA7R+0.25\xA7W%"},
        {"ENEMYEXHAUSTION", "WE: \xA7Y0.00\xA7W%"},
        {"OURCAVSTART", "1000"}, {"OURINFSTART", "3000"}, {"OURARTSTART", "0"},
        {"OURCAVLOST", "-0"}, {"OURINFLOST", "-1200"}, {"OURARTLOST", "-0"},
        {"OURCAVEND", "1000"}, {"OURINFEND", "1800"}, {"OURARTEND", "0"},
        {"WINORLOSE", "<YOU_WON>"},
        {"OURFLAG", IntToString(Tag("VEL").GetIndex())},
        {"ENEMYFLAG", orm}, {"ENEMYFLAG", IntToString(Tag("TAM").GetIndex())},
        {"OURLEADER", ""}, {"OURFIRE", "0"}, {"OURSHOCK", "0"}, {"OURMANEUVER", "0"}, {"OURSIEGE", "0"},
        {"ENEMYLEADER", ""}, {"ENEMYFIRE", "0"}, {"ENEMYSHOCK", "0"}, {"ENEMYMANEUVER", "0"}, {"ENEMYSIEGE", "0"},
        {"ENEMYCAVSTART", "0"}, {"ENEMYINFSTART", "5000"}, {"ENEMYARTSTART", "1000"},
        {"ENEMYCAVLOST", "-0"}, {"ENEMYINFLOST", "-2501"}, {"ENEMYARTLOST", "-999"},
        {"ENEMYCAVEND", "0"}, {"ENEMYINFEND", "2499"}, {"ENEMYARTEND", "1"},
        {"MESSENGER", "<MESSAGE_HEAD_MARS>"},
        {"NAME", "Battle of " + P(3).GetName()},
        {"USLOSS", "1200"}, {"THEIRLOST", "3500"}, {"USNUM", "4000"}, {"THEIRNUM", "6000"},
        {"OTHER", ""},
        {"RESULT", "<RESULT_WON>"}, {"OTHERRESULT", "<RESULT_LOSS>"},
    };
    EXPECT_EQ(fields, expected);
}

// The end of a battle sends its message itself, once, after the rewards
// it reports; a land battle's numbers land in the message as EndBattle
// settled them.
TEST_F(CombatMessagesTest, EndingABattleSendsItsMessageOnce) {
    auto& battle = Make<CLandCombat>("VEL", "ORM");
    Numbers(battle.GetAttacker(), UNIT_INFANTRY, 2000, 0);
    battle.GetAttacker().SetLosses(CFixedPoint(0));
    Numbers(battle.GetDefender(), UNIT_INFANTRY, 2000, 700);
    battle.GetDefender().SetLosses(FixedFromInt(700));
    battle.EndBattle(false);
    battle.EndBattle(false);
    ASSERT_EQ(Messages().size(), 1u);
    const CMessage& message = Messages().front();
    EXPECT_EQ(ValueOf(message, "OURINFLOST"), "-0");
    EXPECT_EQ(ValueOf(message, "THEIRLOST"), "700");
    EXPECT_EQ(ValueOf(message, "USNUM"), "2000");
    EXPECT_EQ(ValueOf(message, "OURPRESTIGE"),
              CCombat::FormatModifier("P", CFixedPoint(battle.GetEndFigures().attackerPrestige.GetRaw() * 100), 1000));
    EXPECT_GT(battle.GetEndFigures().attackerPrestige, CFixedPoint(0));
}

// With the player defending, OUR and ENEMY still name the attacking and
// defending sides, while the flag, US, THEIR, RESULT and at sea SHIPS and
// WINNER speak for the player; at sea the attacker's country comes first.
TEST_F(CombatMessagesTest, ThePlayerDefending) {
    m_view.playerCountry = Tag("ORM").GetIndex();
    struct SCase {
        bool attackerLost;
        const char* winOrLose;
        const char* result;
        const char* otherResult;
        const char* winner;
    };
    const SCase cases[] = {
        {true, "<YOU_WON>", "<RESULT_WON>", "<COMBAT_FLEE>", "<COMBAT_WINNERTYPE_OUR>"},
        {false, "<YOU_LOST>", "<RESULT_LOSS>", "<COMBAT_TRIUMPH>", "<COMBAT_WINNERTYPE_THEIR>"},
    };
    for (const SCase& c : cases) {
        m_messages.Clear();
        auto& land = Make<CLandCombat>("VEL", "ORM");
        Numbers(land.GetAttacker(), UNIT_INFANTRY, 3000, 100);
        land.Figures().attackerLosses = 100;
        land.Figures().defenderLosses = 40;
        land.Figures().attackerTotal = 3000;
        land.Figures().defenderTotal = 900;
        land.PostLandEndMessage(c.attackerLost);
        auto& naval = Make<CNavalCombat>("VEL", "ORM", 9);
        naval.Figures().attackerLosses = 3;
        naval.Figures().defenderLosses = 1;
        naval.PostNavalEndMessage(c.attackerLost, {});
        ASSERT_EQ(Messages().size(), 2u);
        const CMessage& l = Messages()[0];
        EXPECT_EQ(ValueOf(l, "OURINFSTART"), "3000") << c.attackerLost;
        EXPECT_EQ(ValueOf(l, "OURINFLOST"), "-100") << c.attackerLost;
        EXPECT_EQ(ValueOf(l, "WINORLOSE"), c.winOrLose);
        EXPECT_EQ(ValueOf(l, "USLOSS"), "40");
        EXPECT_EQ(ValueOf(l, "THEIRLOST"), "100");
        EXPECT_EQ(ValueOf(l, "USNUM"), "900");
        EXPECT_EQ(ValueOf(l, "THEIRNUM"), "3000");
        EXPECT_EQ(ValueOf(l, "RESULT"), c.result);
        EXPECT_EQ(l.GetFirstTag(), Tag("ORM"));
        const CMessage& n = Messages()[1];
        EXPECT_EQ(n.GetType()->GetPopupKind(), CMessageType::POPUP_END_OF_NAVAL_COMBAT);
        EXPECT_EQ(n.GetFirstTag(), Tag("VEL"));
        EXPECT_EQ(n.GetSecondTag(), Tag("ORM"));
        EXPECT_EQ(ValueOf(n, "WINORLOSE"), c.winOrLose);
        EXPECT_EQ(ValueOf(n, "RESULT"), c.result);
        EXPECT_EQ(ValueOf(n, "OTHERRESULT"), c.otherResult);
        EXPECT_EQ(ValueOf(n, "SHIPS"), "1");
        EXPECT_EQ(ValueOf(n, "THEIRSHIP"), "3");
        EXPECT_EQ(ValueOf(n, "WINNER"), c.winner);
    }
}

// At sea: one CAPTURE line saying none was taken, or a heading and one
// line per named ship taken; each ship taken counts for the winner and
// against the loser in its category; a side sunk to the last shows all it
// brought as lost and nothing left.
TEST_F(CombatMessagesTest, TheShipsTakenAtSea) {
    auto& none = Make<CNavalCombat>("VEL", "ORM", 9);
    none.EndBattle(false);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(ValuesOf(Messages()[0], "CAPTURE"), std::vector<std::string>{"<NO_SHIPS_WHERE_CAPTURED>"});

    m_messages.Clear();
    auto& taken = Make<CNavalCombat>("VEL", "ORM", 9);
    Numbers(taken.GetAttacker(), UNIT_BIG_SHIP, 4, 1);
    Numbers(taken.GetDefender(), UNIT_BIG_SHIP, 3, 1);
    Numbers(taken.GetDefender(), UNIT_TRANSPORT, 2, 0);
    const std::unique_ptr<CShip> warship = Ship("big_ship", "Swift");
    const std::unique_ptr<CShip> nameless = Ship("big_ship", "");
    const std::unique_ptr<CShip> hulk = Ship("transport", "Hulk");
    taken.PostNavalEndMessage(false, {warship.get(), nameless.get(), hulk.get()});
    ASSERT_EQ(Messages().size(), 1u);
    const CMessage& message = Messages()[0];
    EXPECT_EQ(ValuesOf(message, "CAPTURE"),
              (std::vector<std::string>{"<THE_FOLLOWING_SHIPS_WHERE_CAPTURED>", "Swift", "Hulk"}));
    EXPECT_EQ(ValueOf(message, "OURCAVLOST"), "1");
    EXPECT_EQ(ValueOf(message, "OURTRANSLOST"), "1");
    EXPECT_EQ(ValueOf(message, "ENEMYCAVLOST"), "-3");
    EXPECT_EQ(ValueOf(message, "ENEMYTRANSLOST"), "-1");
    EXPECT_EQ(ValueOf(message, "OURINFLOST"), "0");

    m_messages.Clear();
    auto& sunk = Make<CNavalCombat>("VEL", "ORM", 9);
    Numbers(sunk.GetDefender(), UNIT_LIGHT_SHIP, 5, 2);
    sunk.MarkAnnihilated(false);
    sunk.PostNavalEndMessage(false, {});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(ValueOf(Messages()[0], "ENEMYINFLOST"), "-5");
    EXPECT_EQ(ValueOf(Messages()[0], "ENEMYINFEND"), "0");
}

// A won siege: its reason by assault or by surrender, and its result for
// the besieger or for the country that held the walls.
TEST_F(CombatMessagesTest, TheSiegeOverReasonAndResult) {
    struct SCase {
        const char* player;
        bool byAssault;
        const char* reason;
        const char* description;
        const char* result;
    };
    const SCase cases[] = {
        {"VEL", true, "SIEGE_ASSAULT", "SIEGE_REASON_DESC_KILL", "RESULT_WON"},
        {"VEL", false, "SIEGE_DEFEAT", "SIEGE_REASON_DESC_LIVE", "RESULT_WON"},
        {"ORM", false, "SIEGE_DEFEAT", "SIEGE_REASON_DESC_LIVE", "RESULT_LOSS"},
    };
    for (const SCase& c : cases) {
        m_messages.Clear();
        m_view.playerCountry = Tag(c.player).GetIndex();
        auto& siege = Make<CSiegeCombat>("VEL", nullptr, 5);
        siege.GetAttacker().SetLosses(FixedFromInt(321));
        siege.SendStartMessages();  // the controller at the start: ORM
        P(5).SetController(Tag("VEL"), CKT7Date(), false);
        m_messages.Clear();
        siege.PostSiegeEndMessage(c.byAssault);
        ASSERT_EQ(Messages().size(), 1u) << c.player << c.byAssault;
        const CMessage& message = Messages()[0];
        EXPECT_EQ(message.GetType()->GetName(), "SIEGEOVER");
        EXPECT_EQ(message.GetFirstTag(), Tag(c.player));
        EXPECT_EQ(ValueOf(message, "NAME"), "Siege of " + P(5).GetName());
        EXPECT_EQ(ValueOf(message, "REASON"), c.reason);
        EXPECT_EQ(ValueOf(message, "RESDESC"), c.description);
        EXPECT_EQ(ValueOf(message, "RESULT"), c.result);
        EXPECT_EQ(ValueOf(message, "WINNER"), "Velmar");
        EXPECT_EQ(ValueOf(message, "NUM"), "321");
        siege.End();
        P(5).SetController(Tag("ORM"), CKT7Date(), false);
    }
}

}  // namespace
