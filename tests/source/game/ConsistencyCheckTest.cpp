// The consistency check's lines, byte for byte: owners and controllers,
// countries without identity or ruler, relations that contradict a war.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/GameRelations.h"
#include "country/Relation.h"
#include "military/War.h"
#include "source/commands/CommandWorld.h"

namespace {

class ConsistencyCheckTest : public CCommandWorld {
protected:
    std::vector<std::string> Check() {
        CLogCapture capture;
        m_game.CheckConsistency();
        std::vector<std::string> lines;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) lines.push_back(line.text);
        return lines;
    }

    // The four identity lines a country of the test world gets.
    static std::vector<std::string> Identity(const std::string& name) {
        return {"1450.6.1 " + name + " has no primary culture specified.",
                "1450.6.1 " + name + " has no government type specified.",
                "1450.6.1 " + name + " has no technology group specified.",
                "1450.6.1 " + name + " has no religion specified."};
    }

    static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    }
};

TEST_F(ConsistencyCheckTest, ControllersAndTheSpecialCountries) {
    Own("VEL", {1, 2});
    // Held by another country at peace; held by rebels, which are at war
    // with everybody.
    P(1).SetController(Tag("ORM"), m_game.GetCurrentDate(), false);
    P(2).SetController(Tag("REB"), m_game.GetCurrentDate(), false);
    const std::string name1 = P(1).GetName();
    EXPECT_EQ(Check(), Join({{"1450.6.1 : Inconsistency in owner/controller for #1 (" + name1 +
                              " )   (Owner = VEL ) (Controller = ORM ) when not at war."},
                             // The rebels, natives and pirates never get the identity lines.
                             Identity("Velmar"),
                             {"1450.6.1 Velmar lacks a ruler."},
                             Identity("Ormand"),
                             Identity("Tamsel"),
                             Identity("Kallor")}));
}

TEST_F(ConsistencyCheckTest, AnOccupationInWarIsNoFinding) {
    Own("VEL", {1});
    Own("ORM", {3});
    auto war = std::make_unique<CWar>();
    war->AddAttacker(Tag("ORM"));
    war->AddDefender(Tag("VEL"));
    AddGameWar(std::move(war));
    P(1).SetController(Tag("ORM"), m_game.GetCurrentDate(), false);
    for (const std::string& line : Check()) EXPECT_EQ(line.find("Inconsistency"), std::string::npos) << line;
}

// A union with no alliance is a finding at war or not, on both sides'
// turns; at war an alliance and a union each get their line.
TEST_F(ConsistencyCheckTest, RelationsThatContradictAWar) {
    Own("VEL", {1});
    Own("ORM", {3});
    Own("TAM", {5});
    auto personal = std::make_unique<CUnion>();
    personal->Init(Tag("VEL"), Tag("ORM"), CKT7Date("1440.1.1"));
    AddGameRelation(std::move(personal));
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init(Tag("VEL"), Tag("TAM"), CKT7Date("1440.1.1"));
    AddGameRelation(std::move(alliance));
    auto war = std::make_unique<CWar>();
    war->AddAttacker(Tag("VEL"));
    war->AddDefender(Tag("TAM"));
    AddGameWar(std::move(war));
    std::vector<std::string> relations;
    for (const std::string& line : Check())
        if (line.find(" and ") != std::string::npos) relations.push_back(line);
    EXPECT_EQ(relations, (std::vector<std::string>{
                             "1450.6.1 Velmar and Ormand is set to be in a union, but lacks a military alliance.",
                             "1450.6.1 Velmar and Tamsel has an alliance when at WAR.",
                             "1450.6.1 Ormand and Velmar is set to be in a union, but lacks a military alliance.",
                             "1450.6.1 Tamsel and Velmar has an alliance when at WAR.",
                         }));
}

}  // namespace
