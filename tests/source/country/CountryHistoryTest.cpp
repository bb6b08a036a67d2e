/*
 * Checks the record of dated changes a country keeps, from three sides: setters called with their
 * last argument true add to it, it writes itself out as text, and it reads such text back. The
 * helper Describe flattens the tree of days and changes into lines, so order and nesting are
 * compared in one step. A recorded change takes its date from the fake game state, so a test that
 * records builds that view first and moves its date to start a new day.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/CountryHistory.h"
#include "rules/TechnologyStatus.h"
#include "source/country/CountryTestSupport.h"
#include "support/RoundTrip.h"

namespace {

class CountryHistoryTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        LoadTwoCountries();
    }

    // Each child as "<date> <type>", blocks with their changes indented.
    static std::vector<std::string> Describe(const CCountryHistoryEntry& history) {
        std::vector<std::string> out;
        for (const auto& child : history.GetChildren()) {
            out.push_back(child->GetDate().ToString() + " " + GetTokenText(child->GetType()));
            for (const auto& change : child->GetChildren())
                out.push_back("  " + change->GetDate().ToString() + " " + GetTokenText(change->GetType()));
        }
        return out;
    }
};

TEST_F(CountryHistoryTest, ChangesOfOneDayShareOneDatedEntry) {
    CFakeGameStateView game(CKT7Date("1450.3.1"));
    CCountry& velmar = Country("VEL");
    const CIdea* ledgers = GetIdeaDatabase().Find("charter_ledgers");
    const CIdea* courts = GetIdeaDatabase().Find("assessor_courts");
    velmar.SetIdeaSlot(ledgers, 0, true);
    velmar.SetGovernment(GetGovernmentDatabase().Find("crown_rule"), true);
    // Over a slot holding another idea: its removal, then the addition.
    velmar.SetIdeaSlot(courts, 0, true);
    game.date = CKT7Date("1451.1.1");
    velmar.GetTechnologyStatus().SetLevel(0, 2, true);
    // The last argument false sets the level without recording it, so the expected lists hold one
    // technology change and the text names land_tech alone.
    velmar.GetTechnologyStatus().SetLevel(1, 1, false);
    const std::vector<std::string> expected = {
        "1450.3.1 country",      "  1450.3.1 idea", "  1450.3.1 government", "  1450.3.1 idea",
        "  1450.3.1 idea",       "1451.1.1 country", "  1451.1.1 technology",
    };
    EXPECT_EQ(Describe(velmar.GetHistory()), expected);
    EXPECT_EQ(WriteText(velmar.GetHistory()),
              "1450.3.1={\n    charter_ledgers=yes\n    government=crown_rule\n    charter_ledgers=no\n"
              "    assessor_courts=yes\n}\n1451.1.1={\n    land_tech=2\n}\n}\n");
}

TEST_F(CountryHistoryTest, TheHistoryReadsBackWhatItWrote) {
    CFakeGameStateView game(CKT7Date("1450.3.1"));
    CCountry& velmar = Country("VEL");
    velmar.AddAcceptedCulture(GetCultureDatabase().Find("ostran"), true);
    velmar.SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), true);
    velmar.SetUnitType(GetTechnologyDatabase().FindGroup("eastern")->GetTokenId(), true);
    game.date = CKT7Date("1452.6.7");
    velmar.RemoveAcceptedCulture(GetCultureDatabase().Find("ostran"), true);
    velmar.SetUnitType(KW_NONE, true);
    // The text is read into an empty history made for ORM, not VEL, so the written form has to be
    // complete without the country that recorded it.
    ExpectRewrittenUnchanged(velmar.GetHistory(),
                             [&] { return std::make_unique<CCountryHistory>(&Country("ORM")); });
}

TEST_F(CountryHistoryTest, UndatedChangesComeFirstAndUnknownCommandsAreLogged) {
    CCountryHistory history(&Country("VEL"));
    CLogCapture capture;
    // The undated lines stand between and after the dated blocks, and 1460 comes before 1455, so
    // the order expected below can only come from sorting. Undated changes take the date 1.1.1 and
    // keep their order in the text among themselves.
    ReadFromText(history, "1460.1.1 = { government = temple_rule }\ngovernment = crown_rule\n"
                          "1455.1.1 = { naval_tech = 1 conquer = yes }\ntechnology_group = martian\n"
                          "charter_ledgers = no\n");
    const std::vector<std::string> expected = {
        "1.1.1 government", "1.1.1 technology_group", "1.1.1 idea",
        "1455.1.1 country", "  1455.1.1 technology",
        "1460.1.1 country", "  1460.1.1 government",
    };
    EXPECT_EQ(Describe(history), expected);
    // The two errors differ in what they leave behind: conquer adds no entry to its day, while the
    // unknown group martian is logged and its technology_group entry stays in the list.
    EXPECT_EQ(ChannelLines(capture, LOG_ERROR),
              (std::vector<std::string>{"Unknown History Command ==>'conquer'<==  for Countrymemory\n",
                                        "Unknown tech-group martian in Velmar\n"}));
}

}  // namespace
