/*
 * Checks how a loan gets its due date, its lender and its id, and that saving keeps them. The due
 * date is counted in months from the game's current day, and a lender that is no country makes it
 * a bank loan. A registered loan can be found by its id while it lives, so the fixture opens the
 * id registry before each test and shuts it down afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "country/CountryDatabase.h"
#include "country/Loan.h"
#include "data/ObjectId.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/FakeGameView.h"
#include "support/LogCapture.h"
#include "support/RoundTrip.h"
#include "system/Log.h"

namespace {

// Commands name loans with run-time ids.
const CId kLoanId(4713, 77);

class LoanTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitIds(0, 1);
        GetCountryDatabase()->Reset();
        // Only these two tags exist, so any other lender is unknown.
        GetCountryDatabase()->AddTag("OST");
        GetCountryDatabase()->AddTag("VEL");
    }
    void TearDown() override {
        DestroyCountryDatabase();
        ShutdownIds();
    }
    CFakeGameStateView m_game{CKT7Date("1450.3.17")};
};

TEST_F(LoanTest, ABankLoanFallsDueSixtyMonthsAfterTheDayItWasTaken) {
    const CLoan loan(CCountryTag(), kLoanId, 5, 200, 60, true);
    EXPECT_TRUE(loan.IsBankLoan());
    EXPECT_EQ(loan.GetExpiryDate().ToString(), "1455.3.17");
    EXPECT_EQ(loan.GetInterest(), 5);
    EXPECT_EQ(loan.GetAmount(), 200);
    EXPECT_EQ(FindObjectById(kLoanId), &loan);
}

TEST_F(LoanTest, ALoanNeverDrawsAnIdOfItsOwn) {
    const int32_t counter = GetIdCounter();
    const CLoan unregistered(CCountryTag(), kLoanId, 5, 200, 60, false);
    // The last argument asks for registration, but an empty id is not registered and no new one is
    // drawn for it.
    const CLoan noId(CCountryTag(), CId(), 5, 200, 60, true);
    EXPECT_EQ(FindObjectById(kLoanId), nullptr);
    EXPECT_FALSE(noId.IsRegistered());
    EXPECT_EQ(GetIdCounter(), counter);
}

TEST_F(LoanTest, ALenderOfNoCountryMakesABankLoan) {
    // Letters match in either case; ZZZ, XXX and --- name no country here.
    const std::pair<const char*, bool> cases[] = {{"VEL", false}, {"vel", false}, {"ZZZ", true}, {"XXX", true},
                                                  {"---", true}};
    for (const auto& [letters, bank] : cases) {
        CLoan loan;
        ReadFromText(loan, std::string("lender = \"") + letters + "\"\n");
        EXPECT_EQ(loan.IsBankLoan(), bank) << letters;
    }
}

TEST_F(LoanTest, AWrittenLoanReadsBackWithItsIdRegisteredOnce) {
    CBlob text;
    CBlob binary;
    {
        // The scope destroys this loan before the copies are read, since two living loans under
        // one id would clash in the registry.
        const CLoan loan(GetCountryDatabase()->FindTag("VEL"), kLoanId, 8, 350, 24, true);
        text = WriteToBlob(loan, false);
        binary = WriteToBlob(loan, true);
    }
    EXPECT_EQ(StringOf(text).substr(0, StringOf(text).find("expiry_date")),
              "id={\n    id=77\n    type=4713\n}\nlender=\"VEL\"\ninterest=8\namount=350\n");

    CLogCapture capture;
    for (const bool isBinary : {false, true}) {
        const CBlob& bytes = isBinary ? binary : text;
        EXPECT_EQ(Rewritten(bytes, isBinary, [] { return std::make_unique<CLoan>(); }), StringOf(bytes));
        CLoan copy;
        ReadFromBlob(copy, bytes, isBinary);
        EXPECT_EQ(FindObjectById(kLoanId), &copy);
        EXPECT_EQ(copy.GetLender().GetText(), "VEL");
        EXPECT_FALSE(copy.IsBankLoan());
        EXPECT_EQ(copy.GetInterest(), 8);
        EXPECT_EQ(copy.GetAmount(), 350);
        // The 24 months were counted from 1450.3.17 when the first loan was made, and the copy
        // reads the finished date.
        EXPECT_EQ(copy.GetExpiryDate().ToString(), "1452.3.17");
    }
    // No object ever met another one under its id.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines()[0].text;
}

}  // namespace
