// What a message or an alert opens, the income texts' numbers, and the
// screen's presenter handing the screen's answer to the messages that have a
// subject (so that their popup and their log entry go there).
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "country/MessageHandler.h"
#include "ingame/AlertManager.h"
#include "ingame/InGameIdler.h"
#include "ingame/MessageDispatcher.h"

namespace {

using ESubject = CInGameIdler::ESubject;

// Rows with an empty text rest on the type alone. TECH has no subject without a text, since the
// text is what tells the tabs apart. Matching is by exact case: BUILDING_DONE gives BUILDING while
// building_done gives NONE. WAR stands for the types without a subject, for which nothing may
// open.
TEST(InGameNoticeRulesTest, AMessagesSubjectByItsTextFirstThenItsType) {
    struct SCase {
        std::string type, text;
        ESubject subject;
    };
    const std::vector<SCase> cases = {
        {"TECH", "land_tech", ESubject::MILITARY_TAB},
        {"TECH", "naval_tech", ESubject::MILITARY_TAB},
        {"TECH", "production_tech", ESubject::ECONOMY_TAB},
        {"TECH", "trade_tech", ESubject::ECONOMY_TAB},
        {"TECH", "government_tech", ESubject::POLICIES_TAB},
        {"TECH", "", ESubject::NONE},
        // The text wins over the type.
        {"BUILDING_DONE", "government_tech", ESubject::POLICIES_TAB},
        {"MERCTHEYLOOSE", "", ESubject::PROVINCE},
        {"MERCWELOOSE", "", ESubject::PROVINCE},
        {"MERCCOMPETEFAIL", "", ESubject::PROVINCE},
        {"MERCHANTSUCCESS", "", ESubject::PROVINCE},
        {"MERCHANTFAIL", "", ESubject::PROVINCE},
        {"CURIACONTROLLER", "", ESubject::PAPACY},
        {"CURIACONTROLLEROTHER", "", ESubject::PAPACY},
        {"CARDINALDEATH", "", ESubject::PAPACY},
        {"CARDINALBRIBE", "", ESubject::PAPACY},
        {"WECARDINALBRIBE", "", ESubject::PAPACY},
        {"OTHERCARDINALBRIBE", "", ESubject::PAPACY},
        // The bribe's own spellings.
        {"OHTERCARDINALBRIBE", "", ESubject::PAPACY},
        {"FCARDINABRIBE", "", ESubject::PAPACY},
        {"WEFCARDINABRIBE", "", ESubject::PAPACY},
        {"ADVISOR_ARRIVED_PROV", "", ESubject::COURT_TAB},
        {"ADVISOR_ARRIVED_TECH", "", ESubject::COURT_TAB},
        {"LEADERDIED", "", ESubject::LEADERS_TAB},
        {"LEADER_ARRIVED", "", ESubject::LEADERS_TAB},
        {"BUILDING_DONE", "", ESubject::BUILDING},
        {"building_done", "", ESubject::NONE},
        {"WAR", "", ESubject::NONE},
    };
    // The type and the text go into the failure message, because a bare enum value would not show
    // which row failed.
    for (const SCase& c : cases)
        EXPECT_EQ(CInGameIdler::GetMessageSubject(c.type, c.text), c.subject) << c.type << " " << c.text;
}

// The table is used in two directions. First each key is looked up and must give its subject. Then
// each key in CAlertManager::kKeys must occur in the table, so a key added to the manager fails
// here until a row says what it opens, even if that is NONE.
TEST(InGameNoticeRulesTest, WhatEachAlertOpens) {
    const std::vector<std::pair<std::string, ESubject>> alerts = {
        {"alert_deficits", ESubject::ECONOMY_TAB},
        {"alert_can_change_slider", ESubject::POLICIES_TAB},
        {"alert_low_maintenance", ESubject::MILITARY_TAB},
        {"alert_idea_slot", ESubject::POLICIES_TAB},
        {"alert_advisor_slot", ESubject::COURT_TAB},
        {"alert_loan_due", ESubject::ECONOMY_TAB},
        {"alert_country_at_war", ESubject::ENEMY_CAPITAL},
        {"alert_casus_belli_will_expire", ESubject::NONE},
        {"alert_truce_will_expire", ESubject::NONE},
        {"alert_army_tradition_high_no_general", ESubject::LEADERS_TAB},
        {"alert_navy_tradition_high_no_admiral", ESubject::LEADERS_TAB},
        {"alert_diplo_annexing", ESubject::NONE},
        {"alert_build_province_improvement", ESubject::LEDGER_10},
        {"alert_troops_in_foreign_territory", ESubject::NONE},
        {"alert_revoltrisk_in_provinces", ESubject::NONE},
        {"alert_national_decisions", ESubject::MISSIONS_TAB},
        {"alert_province_decisions", ESubject::LEDGER_12},
    };
    for (const auto& [key, subject] : alerts) EXPECT_EQ(CInGameIdler::GetAlertSubject(key), subject) << key;
    // Every alert the manager raises has its row.
    for (const char* key : CAlertManager::kKeys)
        EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(), [key](const auto& row) { return row.first == key; }))
            << key;
    // A key that no row knows falls back to NONE instead of to some tab.
    EXPECT_EQ(CInGameIdler::GetAlertSubject("alert_unknown"), ESubject::NONE);
}

// The amounts are in thousandths and their sum is spread over twelve months: 6000 + 3000 + 2000 +
// 1000 is 12.000, a twelfth of which is +1.0. The sign and one decimal are written even for zero.
TEST(InGameNoticeRulesTest, TheIncomeTexts) {
    EXPECT_EQ(CInGameIdler::FormatMonthlyIncome(0, 0, 0, 0), "+0.0");
    EXPECT_EQ(CInGameIdler::FormatMonthlyIncome(6000, 3000, 2000, 1000), "+1.0");
    EXPECT_EQ(CInGameIdler::FormatMonthlyIncome(18000, 0, 0, 0), "+1.5");
    // 29.400 / 12 is 2.45, shown rounded as +2.5.
    EXPECT_EQ(CInGameIdler::FormatMonthlyIncome(0, 0, 0, 29400), "+2.5");
    // The direct tax: tax x rate, shown only above 0.0001.
    EXPECT_EQ(CInGameIdler::FormatDirectTax(5000, 200), "+1.0");
    // With either factor zero the product is not above the limit, and the text is empty rather
    // than +0.0.
    EXPECT_EQ(CInGameIdler::FormatDirectTax(5000, 0), "");
    EXPECT_EQ(CInGameIdler::FormatDirectTax(0, 500), "");
    // 0.01 x 0.01 is the single-precision 0.0001 itself: not above it.
    EXPECT_EQ(CInGameIdler::FormatDirectTax(10, 10), "");
    // 0.010 x 0.011 is 0.00011, just above the limit, so a text is written although one decimal
    // rounds it to zero.
    EXPECT_EQ(CInGameIdler::FormatDirectTax(10, 11), "+0.0");
}

// A screen that keeps the log's entries and notes where it went.
class CSubjectScreen : public CKT7Idler {
public:
    // The screen owns the entries it is given, so they can be activated after the messages handed
    // to Present are gone.
    void AddLogMessage(std::unique_ptr<CMessage> message) override { log.push_back(std::move(message)); }
    bool GoToMessageSubject(const CMessage& message) override {
        // Only the text is kept, because the message is a reference that need not outlive the
        // call.
        went.push_back(message.GetText());
        return true;
    }
    std::vector<std::unique_ptr<CMessage>> log;
    std::vector<std::string> went;
};

TEST(InGameNoticeRulesTest, TheScreensPresenterAnswersAMessageWithASubjectByGoingThere) {
    CSubjectScreen screen;
    CMessageDispatcher dispatcher(screen);
    CMessageType tech("TECH");
    CMessageType war("WAR");
    dispatcher.Present(CMessage(&tech, {}, CCountryTag(), nullptr, CCountryTag(), "land_tech"));
    // Neither this text nor WAR has a subject, so the entry must come without a callback.
    dispatcher.Present(CMessage(&war, {}, CCountryTag(), nullptr, CCountryTag(), "land_tech_no"));
    // A sender's own answer stays the message's.
    int32_t own = 0;
    // This text has a subject too, but the message already brings a callback. It holds own by
    // reference, so own must still exist when the entry is activated.
    dispatcher.Present(CFunctionMessage(CMessage(&tech, {}, CCountryTag(), nullptr, CCountryTag(), "trade_tech"),
                                        [&own](const CMessage&, int32_t) { return ++own > 0; }));
    // The entries are indexed below, so a missing one has to end the test here.
    ASSERT_EQ(screen.log.size(), 3u);
    ASSERT_NE(screen.log[0]->GetCallback(), nullptr);
    EXPECT_TRUE(screen.log[0]->Activate());
    EXPECT_EQ(screen.went, std::vector<std::string>{"land_tech"});
    EXPECT_EQ(screen.log[1]->GetCallback(), nullptr);
    EXPECT_TRUE(screen.log[2]->Activate());
    EXPECT_EQ(own, 1);
    // Still one: the third entry ran its own callback and did not go to the subject as well.
    EXPECT_EQ(screen.went.size(), 1u);
}

}  // namespace
