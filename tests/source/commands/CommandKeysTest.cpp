// The keys the vassal, succession, discovery, capital, rename, vote, idea,
// government, defender and leader commands write, in their order, and each
// filled command coming back from its frame through the registry alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "commands/GovernanceCommands.h"
#include "commands/StandingCommands.h"
#include "core/Blob.h"
#include "country/CountryOrders.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Idea.h"
#include "session/CommandFrame.h"
#include "source/commands/CommandWorld.h"

namespace {

struct SKeysCase {
    const char* name;
    std::function<std::unique_ptr<CCommand>()> make;
    const char* golden;
};

class CommandKeysTest : public CCommandWorld, public ::testing::WithParamInterface<SKeysCase> {};

CCountryTag KeysTag(const char* text) { return CProvinceWorld::Tag(text); }

TEST_P(CommandKeysTest, GoldenKeysAndRegistryRoundTrip) {
    std::unique_ptr<CCommand> command = GetParam().make();
    command->SetTickStamp(40);
    command->SetIdentity(7);
    const std::string text = WriteText(*command);
    EXPECT_EQ(text, GetParam().golden);
    std::unique_ptr<CCommand> back = DecodeCommandFrame(EncodeCommandFrame(*command), "InitialSession");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetCommandType(), command->GetCommandType());
    EXPECT_EQ(WriteText(*back), text);
    EXPECT_EQ(WriteText(*back->CloneCommand("")), text);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandKeysTest,
    ::testing::Values(
        SKeysCase{"createvassal", [] { return std::make_unique<CCreateVassalCommand>(KeysTag("KAL"), KeysTag("VEL")); },
                  "tickstamp=40\nistargetasynchronous=no\nidentity=7\nfrom=\"KAL\"\nto=\"VEL\"\n}\n"},
        SKeysCase{"create_succession_war",
                  [] {
                      return std::make_unique<CCreateSuccessionWarCommand>(KeysTag("KAL"), KeysTag("TAM"),
                                                                           KeysTag("ORM"));
                  },
                  "tickstamp=40\nistargetasynchronous=no\nidentity=7\ntarget=\"KAL\"\nfirst=\"TAM\"\nsecond=\"ORM\"\n}\n"},
        SKeysCase{"discovercommand", [] { return std::make_unique<CDiscoverCommand>(KeysTag("ORM"), 4); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"ORM\"\nprovince=4\n}\n"},
        SKeysCase{"move_capital", [] { return std::make_unique<CMoveCapitalCommand>(KeysTag("VEL"), 3); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nlocation=3\n}\n"},
        SKeysCase{"change_province_name", [] { return std::make_unique<CChangeProvinceNameCommand>("Aurora", 3); },
                  "tickstamp=40\nistargetasynchronous=no\nidentity=7\nname=\"Aurora\"\nlocation=3\n}\n"},
        SKeysCase{"change_province_capital_name",
                  [] { return std::make_unique<CChangeProvinceCapitalNameCommand>("Port Aurora", 3); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\nname=\"Port Aurora\"\nlocation=3\n}\n"},
        SKeysCase{"cast_electoral_vote_command",
                  [] { return std::make_unique<CCastElectoralVoteCommand>(KeysTag("VEL"), KeysTag("ORM")); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\nelector=\"VEL\"\ntarget=\"ORM\"\n}\n"},
        SKeysCase{"create_leader", [] { return std::make_unique<CCreateLeaderCommand>(KeysTag("VEL"), 3); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nleader={\n    name=\"\"\n    type=explorer\n    manuever=0\n    fire=0\n    shock=0\n    siege=0\n}\n}\n"},
        SKeysCase{"convert_king", [] { return std::make_unique<CConvertKingCommand>(KeysTag("ORM")); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"ORM\"\nleader={\n    name=\"No Ruler\"\n    type=general\n    manuever=0\n    fire=0\n    shock=0\n    siege=0\n}\n}\n"},
        SKeysCase{"changeidea",
                  [] {
                      return std::make_unique<CChangeIdea>(KeysTag("VEL"), GetIdeaDatabase().Find("open_courts"), 1);
                  },
                  "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nvalue=1\nidea=\"open_courts\"\n}\n"},
        SKeysCase{"changefog", [] { return std::make_unique<CChangeFoG>(KeysTag("VEL"), nullptr); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\ngovernment=\"\"\n}\n"},
        SKeysCase{"claimdefender", [] { return std::make_unique<CClaimDefender>(KeysTag("TAM")); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"TAM\"\n}\n"}),
    [](const ::testing::TestParamInfo<SKeysCase>& info) { return std::string(info.param.name); });

}  // namespace
