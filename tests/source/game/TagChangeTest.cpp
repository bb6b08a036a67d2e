// A country taking another tag: what is no change is refused with one line;
// a change moves the country and every record of its old tag to the new one,
// leaves a landless copy under the old tag, and takes the player along.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ai/CountryAI.h"
#include "country/ActiveMission.h"
#include "country/CountryHistory.h"
#include "country/CountryProvinces.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "map/OwnerArea.h"
#include "military/War.h"
#include "rules/Culture.h"
#include "source/commands/CommandWorld.h"

namespace {

class TagChangeTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        const CCulture* ostran = GetCultureDatabase().Find("ostran");
        Country("VEL").SetPrimaryCulture(ostran);
        Own("VEL", {1, 2});
        Own("ORM", {3});
        for (int32_t id : {1, 2, 3}) P(id).SetCulture(ostran, false);
        P(1).AddCore(Tag("VEL"), false);
        P(2).AddCore(Tag("VEL"), false);
        // A core on a province of another people.
        P(2).SetCulture(GetCultureDatabase().Find("kelt"), false);
    }

    // Error lines of the change.
    size_t ChangeLogged(const CCountryTag& from, const CCountryTag& to) {
        CLogCapture capture;
        m_game.ChangeTag(from, to);
        size_t errors = 0;
        for (const SCapturedLogLine& line : capture.Lines()) errors += line.channel == LOG_ERROR;
        return errors;
    }
};

struct SRefusedTagChange {
    const char* name;
    const char* from;
    const char* to;
};

class TagChangeRefused : public TagChangeTest, public ::testing::WithParamInterface<SRefusedTagChange> {};

// Each would have cleared the statuses towards a country, moved the
// placeholder or made a nation of the rebels, natives or pirates.
TEST_P(TagChangeRefused, ChangesNothingAndLogsOnce) {
    const SRefusedTagChange& c = GetParam();
    auto tagOf = [](const char* text) {
        if (std::string(text) == "XXX") return CCountryTag("XXX", 0);
        return std::string(text) == "---" ? CCountryTag() : Tag(text);
    };
    const CCountry* velmar = &Country("VEL");
    Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->SetValue(CFixedPoint(50000));
    EXPECT_EQ(ChangeLogged(tagOf(c.from), tagOf(c.to)), 1u);
    EXPECT_EQ(&Country("VEL"), velmar);
    EXPECT_EQ(velmar->GetTag().GetText(), "VEL");
    EXPECT_EQ(P(1).GetOwnerTag().GetText(), "VEL");
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->GetValue().GetRaw(), 50000);
}

INSTANTIATE_TEST_SUITE_P(Cases, TagChangeRefused,
                         ::testing::Values(SRefusedTagChange{"Itself", "VEL", "VEL"},
                                           SRefusedTagChange{"ToNoCountry", "VEL", "---"},
                                           SRefusedTagChange{"ToNone", "VEL", "XXX"},
                                           SRefusedTagChange{"FromNone", "XXX", "VEL"},
                                           SRefusedTagChange{"ToRebels", "VEL", "REB"},
                                           SRefusedTagChange{"FromNatives", "NAT", "VEL"},
                                           SRefusedTagChange{"ToPirates", "VEL", "PIR"}),
                         [](const ::testing::TestParamInfo<SRefusedTagChange>& info) { return info.param.name; });

// After VEL becomes KAL no record but the country left under VEL names VEL.
TEST_F(TagChangeTest, EveryRecordFollowsTheCountry) {
    const CCountryTag vel = Tag("VEL");
    const CCountryTag kal = Tag("KAL");
    CCountry* moved = &Country("VEL");
    CCountry* left = &Country("KAL");
    Country("ORM").GetDiplomacyStatus(vel.GetIndex())->SetValue(CFixedPoint(80000));
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init(Tag("ORM"), vel, m_game.GetCurrentDate());
    CRelation* allied = AddGameRelation(std::move(alliance));
    auto war = std::make_unique<CWar>();
    war->AddAttacker(vel);
    war->AddDefender(Tag("TAM"));
    CWar* running = AddGameWar(std::move(war));
    GetEmpire().AddElector(vel);
    GetEmpire().SetEmperor(vel, false);
    const std::vector<std::string> leaders = moved->GetLeaderNames();

    EXPECT_EQ(ChangeLogged(vel, kal), 0u);

    EXPECT_EQ(&Country("KAL"), moved);
    EXPECT_EQ(&Country("VEL"), left);
    EXPECT_EQ(moved->GetTag().GetText(), "KAL");
    EXPECT_EQ(left->GetTag().GetText(), "VEL");
    for (int32_t id : {1, 2}) {
        EXPECT_EQ(P(id).GetOwnerTag().GetText(), "KAL") << id;
        EXPECT_EQ(P(id).GetControllerTag().GetText(), "KAL") << id;
        EXPECT_TRUE(P(id).HasCore(kal)) << id;
    }
    // The old core stays where the people are of the old tag's culture.
    EXPECT_TRUE(P(1).HasCore(vel));
    EXPECT_FALSE(P(2).HasCore(vel));
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(kal.GetIndex())->GetValue().GetRaw(), 80000);
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(vel.GetIndex())->GetValue().GetRaw(), 0);
    EXPECT_EQ(allied->GetSecond().GetText(), "KAL");
    EXPECT_TRUE(Country("ORM").GetDiplomacyStatus(kal.GetIndex())->HasAlliance());
    EXPECT_FALSE(Country("ORM").GetDiplomacyStatus(vel.GetIndex())->HasAlliance());
    EXPECT_EQ(running->GetAttackerLeader().GetText(), "KAL");
    EXPECT_TRUE(Country("TAM").IsAtWarWith(kal));
    EXPECT_FALSE(Country("TAM").IsAtWarWith(vel));
    EXPECT_TRUE(GetEmpire().IsElector(kal));
    EXPECT_FALSE(GetEmpire().IsElector(vel));
    EXPECT_EQ(GetEmpire().GetEmperor().GetText(), "KAL");
    // The old tag keeps its identity and its names.
    EXPECT_EQ(left->GetPrimaryCulture(), moved->GetPrimaryCulture());
    EXPECT_EQ(left->GetLeaderNames(), leaders);
    EXPECT_TRUE(left->GetProvinces().empty());
    EXPECT_EQ(moved->GetProvinces().size(), 2u);
}

// The new tag's own claim on a province of the country's stays one core,
// and the change logs nothing.
TEST_F(TagChangeTest, ACoreTheNewTagHoldsAlreadyStaysOne) {
    const CCountryTag kal = Tag("KAL");
    P(1).AddCore(kal, false);
    EXPECT_EQ(ChangeLogged(Tag("VEL"), kal), 0u);
    const std::vector<CCountryTag>& cores = P(1).GetCores();
    EXPECT_EQ(std::count(cores.begin(), cores.end(), kal), 1);
    EXPECT_TRUE(P(2).HasCore(kal));
}

// The player's country takes the player along; the opponent of the new tag
// goes and the old tag gets one.
TEST_F(TagChangeTest, ThePlayerFollows) {
    m_game.SetCountryController(Tag("KAL"), CONTROLLER_COMPUTER);
    m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    m_game.StartAI();
    ASSERT_TRUE(m_game.HasAI(Tag("KAL")));
    ASSERT_FALSE(m_game.HasAI(Tag("VEL")));
    m_game.ChangeTag(Tag("VEL"), Tag("KAL"));
    EXPECT_EQ(m_game.GetPlayerTag().GetText(), "KAL");
    EXPECT_FALSE(m_game.HasAI(Tag("KAL")));
    EXPECT_TRUE(m_game.HasAI(Tag("VEL")));
}

// Two players whose countries change into one tag in turn (a sample event
// fired for each): each player stays with the country it played. The second
// change moves the player of the new tag to the old one; neither country
// passes to the computer, and the old tag left behind does.
TEST_F(TagChangeTest, PlayersOfBothTagsFollowTheirCountries) {
    m_game.AddPlayer("A", 1);
    m_game.AddPlayer("B", 2);
    m_game.FindPlayer(1).tag = Tag("VEL");
    m_game.FindPlayer(2).tag = Tag("ORM");
    for (const char* tag : {"TAM", "KAL"}) m_game.SetCountryController(Tag(tag), CONTROLLER_COMPUTER);
    m_game.SetCountryController(Tag("ORM"), CONTROLLER_REMOTE_HUMAN);
    m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    m_game.StartAI();
    CCountry* first = &Country("VEL");
    CCountry* second = &Country("ORM");

    m_game.ChangeTag(Tag("VEL"), Tag("KAL"));
    m_game.ChangeTag(Tag("ORM"), Tag("KAL"));

    EXPECT_EQ(&Country("ORM"), first);
    EXPECT_EQ(&Country("KAL"), second);
    EXPECT_EQ(m_game.FindPlayer(1).tag.GetText(), "ORM");
    EXPECT_EQ(m_game.FindPlayer(2).tag.GetText(), "KAL");
    EXPECT_EQ(m_game.GetPlayerTag().GetText(), "ORM");
    EXPECT_EQ(m_game.GetCountryController(Tag("ORM")), CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(m_game.GetCountryController(Tag("KAL")), CONTROLLER_REMOTE_HUMAN);
    EXPECT_EQ(m_game.GetCountryController(Tag("VEL")), CONTROLLER_COMPUTER);
    EXPECT_FALSE(m_game.HasAI(Tag("ORM")));
    EXPECT_FALSE(m_game.HasAI(Tag("KAL")));
    EXPECT_TRUE(m_game.HasAI(Tag("VEL")));
}

// A change into a tag in play: the country that bore the new tag, left
// under the old one, keeps its union with the ruler it shares, its ally,
// its war, its place among the electors and what others think of it.
TEST_F(TagChangeTest, TheCountryOfANewTagInPlayKeepsItsRecords) {
    CCountry& tamsel = Country("TAM");
    CMonarch* ruler = CreateMonarch();
    ruler->AssignNewMonarchId();
    tamsel.InstallRuler(ruler, false, true);
    auto personal = std::make_unique<CUnion>();
    personal->Init(Tag("TAM"), Tag("KAL"), m_game.GetCurrentDate());
    CRelation* shared = AddGameRelation(std::move(personal));
    Country("KAL").TakeMonarch(tamsel);
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init(Tag("ORM"), Tag("KAL"), m_game.GetCurrentDate());
    CRelation* allied = AddGameRelation(std::move(alliance));
    auto war = std::make_unique<CWar>();
    war->AddAttacker(Tag("VEL"));
    war->AddDefender(Tag("KAL"));
    CWar* fought = AddGameWar(std::move(war));
    GetEmpire().AddElector(Tag("KAL"));
    Country("ORM").GetDiplomacyStatus(Tag("KAL").GetIndex())->SetValue(CFixedPoint(60000));
    Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->SetValue(CFixedPoint(-30000));
    CCountry* junior = &Country("KAL");

    m_game.ChangeTag(Tag("VEL"), Tag("KAL"));

    ASSERT_EQ(&Country("VEL"), junior);
    // The union names the country that shares the senior's ruler.
    EXPECT_EQ(junior->GetMonarch(), ruler);
    EXPECT_EQ(shared->GetFirst().GetText(), "TAM");
    EXPECT_EQ(shared->GetSecond().GetText(), "VEL");
    EXPECT_TRUE(junior->IsJuniorInUnion());
    EXPECT_FALSE(Country("KAL").IsJuniorInUnion());
    EXPECT_TRUE(tamsel.LeadsUnionOver(*junior));
    EXPECT_EQ(allied->GetSecond().GetText(), "VEL");
    EXPECT_TRUE(Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->HasAlliance());
    EXPECT_FALSE(Country("ORM").GetDiplomacyStatus(Tag("KAL").GetIndex())->HasAlliance());
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->GetValue().GetRaw(), 60000);
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(Tag("KAL").GetIndex())->GetValue().GetRaw(), -30000);
    // The two fight on as they fought, each under its new tag.
    EXPECT_EQ(fought->GetAttackers(), std::vector<CCountryTag>{Tag("KAL")});
    EXPECT_EQ(fought->GetDefenders(), std::vector<CCountryTag>{Tag("VEL")});
    EXPECT_TRUE(GetEmpire().IsElector(Tag("VEL")));
    EXPECT_FALSE(GetEmpire().IsElector(Tag("KAL")));
}

// The moved country's province lies between two owner areas of the country
// whose tag it takes: while it switches, it joins them into one and the
// other is destroyed; every area a country lists afterwards is one its
// provinces stand in.
TEST_F(TagChangeTest, LandBetweenTheNewTagsOwnAreasLeavesNoStaleOwnerArea) {
    Own("KAL", {1, 3});
    for (int32_t id : {1, 2, 3}) P(id).SetController(P(id).GetOwnerTag(), CKT7Date(), false);
    DestroyOwnerAreas();
    BuildOwnerAreas();
    RebuildOwnerAreas();

    m_game.ChangeTag(Tag("VEL"), Tag("KAL"));

    for (const char* tag : {"VEL", "KAL"})
        for (const COwnerArea* area : GetCountryProvinces(Tag(tag)).GetOwnerAreas()) {
            ASSERT_FALSE(area->GetProvinces().empty()) << tag;
            for (const CProvince* province : area->GetProvinces()) EXPECT_EQ(province->GetOwnerArea(), area) << tag;
        }
    EXPECT_NE(P(1).GetOwnerArea(), P(3).GetOwnerArea()) << "the land left behind lies apart again";
}

// A union's junior shares the ruler its senior's history defines. Left
// under an old tag that comes before the senior in the table, it names that
// ruler in the save before the senior's history defines it: the save loaded
// and written again keeps the link, byte for byte.
TEST_F(TagChangeTest, TheSaveKeepsTheSharedRulerOfTheCountryLeftBehind) {
    CCountry& tamsel = Country("TAM");
    // The ruler as a history read from a save defines it: the history owns it.
    auto read = std::make_shared<CMonarch>();
    ASSERT_TRUE(ReadFromText(*read, "name = \"Tamas IV\" id = { id = 7 type = 37 }").empty());
    CMonarch* ruler = read.get();
    tamsel.AddHistoryEntry(std::make_unique<CMonarchChange>(&tamsel, std::move(read)), m_game.GetCurrentDate());
    tamsel.InstallRuler(ruler, false, true);
    auto personal = std::make_unique<CUnion>();
    personal->Init(Tag("TAM"), Tag("KAL"), m_game.GetCurrentDate());
    AddGameRelation(std::move(personal));
    Country("KAL").TakeMonarch(tamsel);
    m_game.ChangeTag(Tag("VEL"), Tag("KAL"));
    ASSERT_EQ(Country("VEL").GetMonarch(), ruler);

    const auto save = [this] { return WriteText([this](CWriter& writer) { writer.WriteTopLevel(m_game); }); };
    const std::string first = save();
    CLogCapture capture;
    CInput input = CInput::Text(first, "save.txt");
    ASSERT_TRUE(m_game.Load(*input));
    for (const SCapturedLogLine& line : capture.Lines()) EXPECT_NE(line.channel, LOG_ERROR) << line.text;
    EXPECT_EQ(Country("VEL").GetMonarch()->GetName(), "Tamas IV");
    EXPECT_EQ(Country("VEL").GetMonarch(), Country("TAM").GetMonarch());
    EXPECT_EQ(save(), first);
    m_game.Reset();
    m_game.ResetObjectCounters();
}

}  // namespace
