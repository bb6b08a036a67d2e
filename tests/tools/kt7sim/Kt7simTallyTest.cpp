// What kt7sim tells of the opponents' diplomacy: the run's tally of the
// actions executed (a war ended by an accepted peace counted as white
// peace, annexation or other terms) and the AI dump's daily line for a king
// whose war targets changed.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "ai/AIKing.h"
#include "country/CountryDayLog.h"
#include "country/DiplomaticAction.h"
#include "data/Keywords.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/PeaceOffer.h"
#include "kt7sim/AIDump.h"
#include "kt7sim/DiplomacyTally.h"
#include "script/CountryTag.h"

namespace {

// An executed peace request: its answer and its terms.
struct STallyPeaceCase {
    const char* name;
    int32_t answer;
    bool annex;
    int32_t province;
    int32_t treasury;
    bool vassal;
    const char* wars;
};

void PrintTo(const STallyPeaceCase& value, std::ostream* out) { *out << value.name; }

const STallyPeaceCase kTallyPeaceCases[] = {
    {"WhitePeace", 2, false, 0, 0, false, "  wars declared 0 ended 1 white peace 1 terms 0 annexation 0\n"},
    {"ProvinceCeded", 2, false, 12, 0, false, "  wars declared 0 ended 1 white peace 0 terms 1 annexation 0\n"},
    {"MoneyPaid", 2, false, 0, 150, false, "  wars declared 0 ended 1 white peace 0 terms 1 annexation 0\n"},
    {"Vassalised", 2, false, 0, 0, true, "  wars declared 0 ended 1 white peace 0 terms 1 annexation 0\n"},
    // Annexation is told apart from every other term, and the empty terms
    // of an annexation are no white peace.
    {"Annexation", 2, true, 0, 0, false, "  wars declared 0 ended 1 white peace 0 terms 0 annexation 1\n"},
    {"AnnexationWithAProvince", 2, true, 12, 0, false,
     "  wars declared 0 ended 1 white peace 0 terms 0 annexation 1\n"},
    // Only an accepted peace ends a war.
    {"Proposed", 0, false, 0, 0, false, "  wars declared 0 ended 0 white peace 0 terms 0 annexation 0\n"},
    {"Declined", 1, true, 12, 0, false, "  wars declared 0 ended 0 white peace 0 terms 0 annexation 0\n"},
};

class Kt7simTallyPeace : public ::testing::TestWithParam<STallyPeaceCase> {};

TEST_P(Kt7simTallyPeace, CountsTheEndOfTheWarByItsTerms) {
    const STallyPeaceCase& c = GetParam();
    CSimDiplomacyTally tally;
    EXPECT_EQ(&GetCountryDayLog(), &tally);
    CRequestPeaceAction peace;
    peace.SetType(c.answer);
    CPeaceOffer& terms = peace.GetTerms();
    terms.SetAnnex(c.annex);
    if (c.province != 0) terms.AddProvince(c.province);
    terms.SetTreasury(c.treasury);
    terms.SetVassal(c.vassal);
    // Fed as the day log is, through the base.
    static_cast<CCountryDayLog&>(tally).DiplomaticActionExecuted(peace);
    std::ostringstream out;
    tally.Write(out);
    const std::string kind = std::string("  diplomacy requestpeace sent ") + (c.answer == 0 ? "1" : "0") +
                             " declined " + (c.answer == 1 ? "1" : "0") + " accepted " +
                             (c.answer == 2 ? "1" : "0") + "\n";
    EXPECT_EQ(out.str(), kind + c.wars);
}

INSTANTIATE_TEST_SUITE_P(Cases, Kt7simTallyPeace, ::testing::ValuesIn(kTallyPeaceCases),
                         [](const ::testing::TestParamInfo<STallyPeaceCase>& info) {
                             return std::string(info.param.name);
                         });

// The kinds in name order, each with its answers; the declarations counted
// as wars; the tally leaves the day log as it found it.
TEST(Kt7simTally, CountsEachKindByItsAnswersInNameOrder) {
    CCountryDayLog* const before = &GetCountryDayLog();
    {
        CSimDiplomacyTally tally;
        for (const auto& [keyword, answer] : {std::pair{KW_REQUESTPEACE, 0}, std::pair{KW_DECLAREWAR, 0},
                                              std::pair{KW_ALLIANCEACTION, 0}, std::pair{KW_ALLIANCEACTION, 2},
                                              std::pair{KW_ALLIANCEACTION, 1}, std::pair{KW_DECLAREWAR, 0},
                                              std::pair{KW_REQUESTPEACE, 2}}) {
            std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(keyword);
            ASSERT_TRUE(action);
            action->SetType(answer);
            GetCountryDayLog().DiplomaticActionExecuted(*action);
        }
        std::ostringstream out;
        tally.Write(out);
        EXPECT_EQ(out.str(),
                  "  diplomacy allianceaction sent 1 declined 1 accepted 1\n"
                  "  diplomacy declarewar sent 2 declined 0 accepted 0\n"
                  "  diplomacy requestpeace sent 1 declined 0 accepted 1\n"
                  "  wars declared 2 ended 1 white peace 1 terms 0 annexation 0\n");
    }
    EXPECT_EQ(&GetCountryDayLog(), before);
}

// Each day's lines: a king whose targets changed writes one, an unchanged
// king none; an emptied list says so once.
TEST(Kt7simTally, WarTargetLinesOnlyWhenTheTargetsChange) {
    CAIKing orm(CCountryTag("ORM", 3));
    CAIKing tam(CCountryTag("TAM", 4));
    const CCountryTag bra("BRA", 7);
    const CCountryTag hes("HES", 8);
    SimAIWarTargetsWritten written;
    std::ostringstream out;
    const auto day = [&](const char* date) {
        for (const CAIKing* king : {&orm, &tam}) WriteSimulationAIWarTargetChange(out, date, *king, written);
    };
    day("1411.4.2");
    EXPECT_EQ(out.str(), "");
    orm.SetWarTarget(bra, 42.5f);
    day("1411.4.3");
    day("1411.4.4");
    tam.SetWarTarget(hes, 1.0f);
    tam.SetWarTarget(bra, 0.25f);
    orm.SetWarTarget(bra, 40.0f);
    day("1411.4.5");
    orm.RemoveWarTarget(bra.GetIndex());
    day("1411.4.6");
    day("1411.4.7");
    EXPECT_EQ(out.str(),
              "1411.4.3 ORM war targets BRA 42.500\n"
              "1411.4.5 ORM war targets BRA 40.000\n"
              "1411.4.5 TAM war targets HES 1.000 BRA 0.250\n"
              "1411.4.6 ORM war targets\n");
}

}  // namespace
