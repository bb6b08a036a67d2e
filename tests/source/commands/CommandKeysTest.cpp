// The keys every player command writes, in their order, and each filled
// command coming back from its frame through the registry alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/ConstructionCommands.h"
#include "commands/EconomyCommands.h"
#include "commands/GovernanceCommands.h"
#include "commands/StandingCommands.h"
#include "core/Blob.h"
#include "country/CountryOrders.h"
#include "country/CountrySession.h"
#include "data/ObjectId.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Building.h"
#include "rules/Idea.h"
#include "session/CommandFrame.h"
#include "source/commands/CommandWorld.h"

namespace {

// One row of the table: a recipe for a command and the exact text that command must write. The row
// holds the recipe and not a finished command because the test framework copies its parameters,
// and a unique_ptr cannot be copied.
struct SKeysCase {
    // Ends up as the last part of the test's name, as in GoldenKeysAndRegistryRoundTrip/pay_loan,
    // so it must be unique in the table and use only letters, digits and underscores. Where one
    // command has several rows a suffix tells them apart, as in change_investment_locks and
    // change_investment_empty.
    const char* name;
    // Called in the test body, once SetUp has run. The table itself is put together before any
    // fixture exists, so a row that looked up an idea or a building directly would search
    // databases that the test world has not filled yet.
    std::function<std::unique_ptr<CCommand>()> make;
    // Compared character for character, so key order, indentation and line ends all count. The
    // closing brace has no opening partner because the text is a command's body alone. An id is
    // built type first but written id first: CId(4713, 12) gives id=12, then type=4713.
    // Fixed-point values are built from thousandths, so CFixedPoint(250) reads 0.250.
    const char* golden;
};

// The world comes from one base and the row from the other. The framework makes a new fixture
// object for each row, so SetUp runs again before every command is built.
class CommandKeysTest : public CCommandWorld, public ::testing::WithParamInterface<SKeysCase> {};

// Gives the table's lambdas, which are not members of the fixture, a short way to name a country.
// It is called only inside them, so no tag is made while the table is being set up.
CCountryTag KeysTag(const char* text) { return CProvinceWorld::Tag(text); }

// One reference text is held against three things: the golden, the command decoded from its frame,
// and a clone of that decoded command. Commands are compared only through their type and what they
// write, so a member that is never written can be lost on the way without this test noticing.
TEST_P(CommandKeysTest, GoldenKeysAndRegistryRoundTrip) {
    std::unique_ptr<CCommand> command = GetParam().make();
    // Both stamps have to be set before the first write, since every golden contains them. They
    // differ from each other, so exchanging the two keys would show. The asynchronous flag is not
    // touched and appears as the command was constructed with it.
    command->SetTickStamp(40);
    command->SetIdentity(7);
    const std::string text = WriteText(*command);
    // A mismatch here does not end the test: the round trip below is measured against the text
    // actually written, so a changed key order and a broken reader are reported separately.
    EXPECT_EQ(text, GetParam().golden);
    // The decoder is not told which command to expect, so the right class has to be found from the
    // frame's own content.
    std::unique_ptr<CCommand> back = DecodeCommandFrame(EncodeCommandFrame(*command), "InitialSession");
    // This one must stop the test, because the lines below dereference the result.
    ASSERT_TRUE(back);
    // The text alone cannot prove the type. The rows extend_loan, pay_loan and cancel_loan have
    // identical goldens, so a frame decoded as the wrong one of them would still pass the text
    // comparison.
    EXPECT_EQ(back->GetCommandType(), command->GetCommandType());
    // Finds a key that is written but not read back, provided its value differs from the one a
    // newly made command starts with. A row with a distinctive value, such as priority=2, is
    // therefore a stronger check than one with a plain no.
    EXPECT_EQ(WriteText(*back), text);
    // The clone is taken from the decoded command, not the first one, so a value lost in decoding
    // fails here as well; look at the line above first.
    EXPECT_EQ(WriteText(*back->CloneCommand("")), text);
}

// The rows also fix which keys may be absent. CChangeInvestmentCommand leaves out data and
// slider_locks when their lists are empty, CCreateUnitCommand writes navy and client_only only
// when they are set, and CChangeAdvisorCommand drops a default id. Others write their value
// regardless: cancel=no, toggle=no, and an empty string for a null government or unit. A new
// command needs a row here, and one more for each optional key, with and without it.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandKeysTest,
    ::testing::Values(
        SKeysCase{"createvassal", [] { return std::make_unique<CCreateVassalCommand>(KeysTag("KAL"), KeysTag("VEL")); },
                  "tickstamp=40\nistargetasynchronous=no\nidentity=7\nfrom=\"KAL\"\nto=\"VEL\"\n}\n"},
        SKeysCase{"create_succession_war",
                  [] {
                      // Three different countries, so that a mix-up among target, first and second
                      // changes the text; the keys follow the order of the arguments.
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
                      // The keys do not follow the arguments here: value=1 is written before the
                      // idea, which goes out by name. The lookup needs the loaded idea database,
                      // so it has to stay inside the lambda.
                      return std::make_unique<CChangeIdea>(KeysTag("VEL"), GetIdeaDatabase().Find("open_courts"), 1);
                  },
                  "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nvalue=1\nidea=\"open_courts\"\n}\n"},
        SKeysCase{"changefog", [] { return std::make_unique<CChangeFoG>(KeysTag("VEL"), nullptr); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\ngovernment=\"\"\n}\n"},
        SKeysCase{"changepolicies", [] { return std::make_unique<CChangePolicies>(KeysTag("VEL"), std::vector<int32_t>{-2, 0, 5}); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\ndata={\n    -2 0 5 }\n}\n"},
        SKeysCase{"execute_rebel_acceptance_command",
                  [] {
                      // The seed is given first but written last in the nested block, after the
                      // country and the rebel faction.
                      CEventScope scope(77);
                      scope.SetCountry(KeysTag("VEL"));
                      // Type 40 and id 3 differ, so swapping the two halves would show in the
                      // nested rebel_faction block.
                      scope.SetRebelFactionId(CId(40, 3));
                      // The command is written only after this lambda has returned and the local
                      // scope is gone, so the golden also relies on the command not referring back
                      // to that local.
                      return std::make_unique<CExecuteRebelAcceptanceCommand>(scope);
                  },
                  "tickstamp=40\nistargetasynchronous=no\nidentity=7\nscope={\n    country=\"VEL\"\n    rebel_faction={\n        id=3\n        type=40\n    }\n    seed=77\n}\n}\n"},
        SKeysCase{"send_missionary", [] { return std::make_unique<CSendMissionaryCommand>(KeysTag("ORM"), 6, false); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"ORM\"\nlocation=6\ncancel=no\n}\n"},
        SKeysCase{"take_bank_loan", [] { return std::make_unique<CTakeBankLoanCommand>(KeysTag("VEL"), CId(4713, 12)); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nid={\n    id=12\n    type=4713\n}\n}\n"},
        SKeysCase{"go_bankrupt", [] { return std::make_unique<CGoBankruptCommand>(KeysTag("VEL")); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\n}\n"},
        SKeysCase{"take_wartaxes", [] { return std::make_unique<CTakeWartaxesCommand>(KeysTag("VEL"), false); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\ntoggle=no\n}\n"},
        SKeysCase{"extend_loan", [] { return std::make_unique<CExtendLoanCommand>(KeysTag("VEL"), CId(4713, 12)); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nloan={\n    id=12\n    type=4713\n}\n}\n"},
        SKeysCase{"change_maintenance", [] { return std::make_unique<CChangeMaintenanceCommand>(KeysTag("VEL"), CFixedPoint(500), CFixedPoint(250)); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nland_maintenance=0.500\nnaval_maintenance=0.250\n}\n"},
        SKeysCase{"create_cot", [] { return std::make_unique<CCreateCoTCommand>(KeysTag("VEL"), 2); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nlocation=2\n}\n"},
        SKeysCase{"boost", [] { return std::make_unique<CBoostCommand>(KeysTag("VEL"), "stability"); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\ntag=\"stability\"\n}\n"},
        SKeysCase{"pay_loan", [] { return std::make_unique<CPayLoanCommand>(KeysTag("VEL"), CId(4713, 12)); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nloan={\n    id=12\n    type=4713\n}\n}\n"},
        SKeysCase{"cancel_loan", [] { return std::make_unique<CCancelLoanCommand>(KeysTag("VEL"), CId(4713, 12)); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nloan={\n    id=12\n    type=4713\n}\n}\n"},
        SKeysCase{"change_colonial_maintenance", [] { return std::make_unique<CChangeColonialMaintenanceCommand>(KeysTag("VEL"), CFixedPoint(300)); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\ncolonial_maintenance=0.300\n}\n"},
        SKeysCase{"change_missionary_maintenance", [] { return std::make_unique<CChangeMissionaryMaintenanceCommand>(KeysTag("VEL"), CFixedPoint(700)); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nmissionary_maintenance=0.700\n}\n"},
        SKeysCase{"change_investment", [] { return std::make_unique<CChangeInvestmentCommand>(KeysTag("VEL"), std::vector<CFixedPoint>{CFixedPoint(200), CFixedPoint(300)}); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\ndata={\n    0.200 0.300 }\n}\n"},
        SKeysCase{"change_investment_locks", [] { return std::make_unique<CChangeInvestmentCommand>(KeysTag("VEL"), std::vector<CFixedPoint>{CFixedPoint(200)}, std::vector<int32_t>{1, 0, 1}); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\ndata={\n    0.200 }\nslider_locks={\n    1 0 1 }\n}\n"},
        SKeysCase{"change_investment_empty", [] { return std::make_unique<CChangeInvestmentCommand>(KeysTag("VEL")); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\n}\n"},
        SKeysCase{"send_merchant", [] { return std::make_unique<CSendMerchantCommand>(KeysTag("VEL"), 3); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nlocation=3\n}\n"},
        SKeysCase{"change_cot_priority", [] { return std::make_unique<CChangePriorityInCotCommand>(KeysTag("VEL"), 3, 2); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nlocation=3\npriority=2\n}\n"},
        SKeysCase{"auto_send_merchants", [] { return std::make_unique<CAutoSendMerchantsCommand>(KeysTag("VEL"), true); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nvalue=yes\n}\n"},
        SKeysCase{"destroy_cot", [] { return std::make_unique<CDestroyCoTCommand>(KeysTag("VEL"), 3); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nlocation=3\n}\n"},
        SKeysCase{"change_advisor", [] { return std::make_unique<CChangeAdvisorCommand>(KeysTag("VEL"), CId(), 1); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nindex=1\n}\n"},
        SKeysCase{"send_colonist", [] { return std::make_unique<CSendColonistCommand>(KeysTag("VEL"), 10); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nlocation=10\n}\n"},
        SKeysCase{"change_prefered_unit", [] { return std::make_unique<CChangePreferedUnit>(nullptr, KeysTag("VEL")); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nunit=\"\"\n}\n"},
        SKeysCase{"constructbuilding", [] { return std::make_unique<CConstructBuildingCommand>(CProvinceWorld::Building("fort"), 2); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\nbuilding=2\nprovince=2\n}\n"},
        SKeysCase{"buildunit", [] { return std::make_unique<CConstructUnitCommand>(KeysTag("VEL"), nullptr, 2, CId(4713, 20), CId(4713, 21), -1); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nprovince=2\nunit=\"\"\nid={\n    id=20\n    type=4713\n}\nregiment={\n    id=21\n    type=4713\n}\nmercenary=-1\n}\n"},
        SKeysCase{"create_unit", [] { return std::make_unique<CCreateUnitCommand>(KeysTag("VEL"), CId(4713, 22), 2, true, true); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nprovince=2\nid={\n    id=22\n    type=4713\n}\nnavy=yes\nclient_only=yes\n}\n"},
        SKeysCase{"create_unit_army", [] { return std::make_unique<CCreateUnitCommand>(KeysTag("VEL"), CId(4713, 23), 2); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nprovince=2\nid={\n    id=23\n    type=4713\n}\n}\n"},
        SKeysCase{"cancel_unit", [] { return std::make_unique<CCancelUnitConstructionCommand>(KeysTag("VEL"), nullptr, 2, 1); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nprovince=2\nunit=\"\"\ncount=1\n}\n"},
        SKeysCase{"claimdefender", [] { return std::make_unique<CClaimDefender>(KeysTag("TAM")); }, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"TAM\"\n}\n"}),
    [](const ::testing::TestParamInfo<SKeysCase>& info) { return std::string(info.param.name); });

}  // namespace
