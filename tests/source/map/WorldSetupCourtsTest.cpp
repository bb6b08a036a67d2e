// The courts of the seeded set-up on the tiny generated world: the empire's
// electors and the loans falling due, the same for the same seed, and the
// game's random stream left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/Empire.h"
#include "country/Loan.h"
#include "data/Random.h"
#include "map/WorldSetup.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/TinyWorldMap.h"

namespace {

class WorldSetupCourtsTest : public CProvinceWorld {
protected:
    std::string MapFolder() override { return WriteTinyWorldMap(m_dir.Path()); }

    // Every country's loans as "tag lender amount due", in table order.
    static std::vector<std::string> CourtsLoans() {
        std::vector<std::string> loans;
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"})
            for (const auto& loan : GetCountry(GetCountryDatabase()->FindTag(tag))->GetLoans())
                loans.push_back(std::string(tag) + " " + loan->GetLender().GetText() + " " +
                                std::to_string(loan->GetAmount()) + " " + loan->GetExpiryDate().ToString());
        return loans;
    }
};

TEST_F(WorldSetupCourtsTest, ElectorsAndLoansFallingDueComeFromTheSeedAlone) {
    SWorldSetupOptions options;
    options.seed = 7;
    const int64_t draws = GameRandomDrawCount;
    const SWorldSetupResult world = SetUpSeededWorld(options);
    EXPECT_EQ(GameRandomDrawCount, draws);
    ASSERT_EQ(world.countries, 4);

    // Every country with land is an elector (up to seven), listed once.
    EXPECT_EQ(GetEmpire().GetElectors().size(), 4u);
    // The last three owe the first, each loan due within the year.
    const std::vector<std::string> loans = CourtsLoans();
    ASSERT_EQ(loans.size(), 3u);
    CKT7Date yearOn = m_view.date;
    yearOn.AddMonths(12);
    for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
        for (const auto& loan : GetCountry(GetCountryDatabase()->FindTag(tag))->GetLoans()) {
            EXPECT_FALSE(loan->IsBankLoan()) << tag;
            EXPECT_NE(loan->GetLender().GetText(), tag);
            EXPECT_FALSE(yearOn < loan->GetExpiryDate()) << tag;
            EXPECT_GE(loan->GetAmount(), 20) << tag;
            EXPECT_LE(loan->GetAmount(), 200) << tag;
        }
    }

    // The same seed again: the same courts, nothing doubled.
    for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) GetCountry(GetCountryDatabase()->FindTag(tag))->Reset();
    SetUpSeededWorld(options);
    EXPECT_EQ(GetEmpire().GetElectors().size(), 4u);
    EXPECT_EQ(CourtsLoans(), loans);
}

}  // namespace
