// Single changes and the walk over dates: each change forwards and undone,
// the readers' edge cases, the date rules, the daily application and the
// start-of-game test under the gameplay options, and who frees what.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "source/history/HistoryWorld.h"
#include "support/RoundTrip.h"

namespace {

// Each test reads a short history text into one country's or province's history, then checks its
// list of entries, the text written back, or the game state after walking between dates. ReadInto
// does the reading and hands back only the Error lines, so an empty answer means a read without
// complaint. ApplyBetween walks forwards when its second date is the later one and undoes when it
// is the earlier one; the walks of a test therefore join up, each starting at the date where the
// last one stopped. The parameterised suites below run tables of texts or options through the same
// fixture.
class HistoryChangeTest : public CHistoryWorld {
protected:
    // Reads the text into the history; the Error lines it logged.
    template <class THistory>
    static std::vector<std::string> ReadInto(THistory& history, const std::string& text) {
        // The capture has to stand before the read, since the lines are logged while the text is
        // being parsed. Lines of other channels are left out of the answer.
        CLogCapture capture;
        CInput input = CInput::Text(text, "history.txt");
        history.Read(*input);
        std::vector<std::string> errors;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) errors.push_back(line.text);
        return errors;
    }

    CCountryHistory& Velmar() { return *m_countryHistories[0]; }
    // The place in the list is not the province's id: the history at index 0 is the one the tests
    // pair with P(1).
    CProvinceHistory& Ashford() { return *m_provinceHistories[0]; }
};

// --- the date rules -------------------------------------------------------------------

TEST_F(HistoryChangeTest, UndatedChangesAreDatedOneOneOneAndStandBeforeEveryBlock) {
    // The 1450.1.1 block is read between the two undated capitals, so a list kept in plain reading
    // order would fail here.
    EXPECT_TRUE(ReadInto(Velmar(), "capital = 2\n1450.1.1 = { capital = 5 }\ncapital = 3\n"
                                   "1500 = { capital = 6 }\n-1.1.1 = { capital = 7 }\n")
                    .empty());
    // Dates are collected in list order, so one comparison checks both the date each entry got and
    // the place it took.
    std::vector<std::string> dates;
    for (const auto& child : Velmar().GetChildren()) dates.push_back(child->GetDate().ToString());
    // Three entries share 1.1.1: capital 2, capital 3 and the block keyed 1500. Entries of equal
    // date stand in the order they were read.
    EXPECT_EQ(dates, (std::vector<std::string>{"-1.1.1", "1.1.1", "1.1.1", "1.1.1", "1450.1.1"}));
    // "1500" alone gives 1.1.1 and stands after the undated changes.
    EXPECT_EQ(WriteText(Velmar()),
              "-1.1.1={\n    capital=7\n}\ncapital=2\ncapital=3\n1.1.1={\n    capital=6\n}\n"
              "1450.1.1={\n    capital=5\n}\n}\n");
}

// The block is neither refused nor lost. It falls back to 1.1.1, the same date an undated change
// gets, which is a date that can be written and read again.
TEST_F(HistoryChangeTest, ADateThatRunsBackBeforeYearOneCountsAsNoDate) {
    // Day -400 of 1.1.1 lies in year 0, whose text "0.x.y" is no date key.
    EXPECT_TRUE(ReadInto(Ashford(), "1.1.-400 = { manpower = 2 }\n").empty());
    // ASSERT, not EXPECT: the next line indexes the list, and an empty one would be read out of
    // bounds.
    ASSERT_EQ(Ashford().GetChildren().size(), 1u);
    EXPECT_EQ(Ashford().GetChildren()[0]->GetDate().ToString(), "1.1.1");
    // A history is bound to its province when it is made, so the round trip is handed a way to
    // make an empty one for the same province.
    ExpectRewrittenUnchanged(Ashford(), [&] { return std::make_unique<CProvinceHistory>(&P(1)); });
}

TEST_F(HistoryChangeTest, AKeyWhoseLeadingNumberIsZeroIsAnUnknownCommand) {
    // Exactly one line is expected, for the key of the block. The file name in it is the one
    // ReadInto gives its text.
    EXPECT_EQ(ReadInto(Ashford(), "0.5.1 = { owner = VEL base_tax = 4 }\nmanpower = 2\n"),
              std::vector<std::string>{"Unknown History Command ==>'0.5.1'<==  for province: history.txt\n"});
    // The rejected block is passed over whole: its keys read nothing.
    EXPECT_EQ(WriteText(Ashford()), "manpower=2.000\n}\n");
}

// The date in the text is lost when the block holds nothing: 1450.1.1 becomes 1.1.1. The entry
// still counts as a child, but it leaves no trace in the written text, so reading that text back
// would give the owner alone.
TEST_F(HistoryChangeTest, AnEmptyDatedBlockIsDatedOneOneOneAndWritesNothing) {
    EXPECT_TRUE(ReadInto(Ashford(), "1450.1.1 = { }\nowner = VEL\n").empty());
    ASSERT_EQ(Ashford().GetChildren().size(), 2u);
    EXPECT_EQ(Ashford().GetChildren()[0]->GetDate().ToString(), "1.1.1");
    EXPECT_EQ(WriteText(Ashford()), "owner=\"VEL\"\n}\n");
}

// Histories hold their entries by shared pointer. Listing the same entry twice in one history is
// ignored, while two histories may list it at once, and each lets go of its own share only.
TEST_F(HistoryChangeTest, AChildIsListedOnceAndSharedEntriesOutliveOneHistory) {
    auto block = std::make_shared<CCountryHistoryEntry>(&Country("VEL"));
    block->AddChild(std::make_shared<CCountryCapitalChange>(&Country("VEL"), 4));
    Velmar().SetDate(CKT7Date("1450.1.1"));
    Velmar().AddChild(block);
    // The same pointer again: the list stays at one entry.
    Velmar().AddChild(block);
    EXPECT_EQ(Velmar().GetChildren().size(), 1u);
    {
        // A second history holds the same entries, as a country's own
        // history holds the history file's at the start of a game.
        CCountryHistory own(&Country("VEL"));
        // Filed, cleared and filed once more, so the second history is destroyed with the block
        // still listed. Its end must drop a share and not the block itself.
        own.InsertChild(block);
        own.Clear();
        own.InsertChild(block);
    }
    // After this the test's own pointer keeps the block alive, and the block still holds its
    // capital change.
    Velmar().Clear();
    // Still alive here: the test holds it.
    EXPECT_EQ(block->GetChildren().size(), 1u);
    // Having been cleared out does not bar an entry from being listed again; only an entry listed
    // at present counts as a repeat.
    Velmar().InsertChild(block);
    EXPECT_EQ(Velmar().GetChildren().size(), 1u);
}

// An answer kept from a history (a ruler's start date searched for in
// vain) holds only while the edit count stands: every way a list or a date
// changes moves it, a walk leaves it. Each row changes the history once.
TEST_F(HistoryChangeTest, EveryChangeOfAHistoryMovesTheEditCountAndAWalkLeavesIt) {
    // Both entries are made before the table, so that the making of them does not fall between the
    // two readings of the count.
    auto block = std::make_shared<CCountryHistoryEntry>(&Country("VEL"));
    auto change = std::make_shared<CCountryCapitalChange>(&Country("VEL"), 4);
    struct SStep {
        const char* what;
        std::function<void()> run;
    };
    // The rows depend on their order. The change can be removed only after it was added, and it is
    // filed again so that the removal of several has something to take. By the last row the clear
    // has dropped the history's share, so resetting the pointer destroys the block, which counts
    // as a change too.
    const std::vector<SStep> steps = {
        {"date", [&] { block->SetDate(CKT7Date("1450.1.1")); }},
        {"add", [&] { block->AddChild(change); }},
        {"file", [&] { Velmar().InsertChild(block); }},
        {"remove", [&] { block->RemoveChild(change.get()); }},
        {"file again", [&] { block->InsertChild(change); }},
        {"remove several", [&] { block->RemoveChildren({change.get()}); }},
        {"clear", [&] { Velmar().Clear(); }},
        {"a block let go of", [&] { block.reset(); }},
    };
    for (const SStep& step : steps) {
        // The count belongs to the class and not to one history, so it is read afresh right before
        // each step. Only a difference is asked for, as a step may move it by more than one.
        const uint64_t before = CCountryHistoryEntry::GetEditCount();
        step.run();
        EXPECT_NE(CCountryHistoryEntry::GetEditCount(), before) << step.what;
    }
    // The other half of the rule: looking at the list and asking for the last dated entry leave
    // the count alone.
    const uint64_t before = CCountryHistoryEntry::GetEditCount();
    EXPECT_TRUE(Velmar().GetChildren().empty());
    // An empty history answers with null, so callers have to check.
    EXPECT_EQ(Velmar().GetLastDatedEntry(), nullptr);
    EXPECT_EQ(CCountryHistoryEntry::GetEditCount(), before);
}

// --- country changes ----------------------------------------------------------------------

TEST_F(HistoryChangeTest, TwoSuccessiveRulersAndTheFormerRulersList) {
    // The leader's own activation date, 1390.2.3, lies before his ruler's block on purpose: the
    // checks below tell which of the two dates wins.
    EXPECT_TRUE(ReadInto(Velmar(), "1400.1.1 = { monarch = { name = \"Aldric I\" leader = { name = \"Aldric I\" "
                                   "activation = 1390.2.3 death_date = 1440.1.1 } } }\n"
                                   "1420.1.1 = { monarch = { name = \"Berold II\" } }\n")
                    .empty());
    CCountry& velmar = Country("VEL");
    // Only the 1400.1.1 block lies between these dates.
    Velmar().ApplyBetween(CKT7Date("2.1.1"), CKT7Date("1410.1.1"));
    ASSERT_EQ(velmar.GetLeaders().size(), 1u);
    // The date of the ruler's change replaces the 1390.2.3 given in the text.
    EXPECT_EQ(velmar.GetLeaders()[0]->GetActivationDate().ToString(), "1400.1.1");
    Velmar().ApplyBetween(CKT7Date("1410.1.1"), CKT7Date("1430.1.1"));
    EXPECT_EQ(velmar.GetMonarch()->GetName(), "Berold II");
    ASSERT_EQ(velmar.GetPreviousMonarchs().size(), 1u);
    EXPECT_EQ(velmar.GetPreviousMonarchs()[0]->GetName(), "Aldric I");
    EXPECT_TRUE(velmar.GetLeaders().empty());
    // Backwards over 1420.1.1 only. The former ruler is taken off the list again, not merely
    // copied back into office.
    Velmar().ApplyBetween(CKT7Date("1430.1.1"), CKT7Date("1410.1.1"));
    EXPECT_EQ(velmar.GetMonarch()->GetName(), "Aldric I");
    EXPECT_TRUE(velmar.GetPreviousMonarchs().empty());
    // The replaced ruler's leader comes back with its own activation date.
    ASSERT_EQ(velmar.GetLeaders().size(), 1u);
    EXPECT_EQ(velmar.GetLeaders()[0]->GetActivationDate().ToString(), "1400.1.1");
    // Undoing the first ruler leaves a monarch object that is not valid, so GetMonarch can still
    // be followed where the country has no ruler.
    Velmar().ApplyBetween(CKT7Date("1410.1.1"), CKT7Date("2.1.1"));
    EXPECT_FALSE(velmar.GetMonarch()->IsValid());
    EXPECT_TRUE(velmar.GetLeaders().empty());
}

TEST_F(HistoryChangeTest, ARulerOrLeaderWithoutAnIdTakesTheNextNumberOfItsCounter) {
    // Both counters are set by hand, so the numbers expected below do not hang on what was made
    // earlier.
    SetNextMonarchNumber(12);
    SetLeaderIdCounter(40);
    // Ruler A has no id and takes 12. Ruler B brings 57, and the counter moves past it to 58. The
    // leader draws from a counter of his own and takes 40.
    EXPECT_EQ(ReadInto(Velmar(), "monarch = { name = \"A\" }\nmonarch = { name = \"B\" id = { id = 57 type = 37 } }\n"
                                 "leader = { name = \"Cadric\" }\n"),
              std::vector<std::string>{"Cadric (VEL) lacks a death_date set.\n"});
    const auto& children = Velmar().GetChildren();
    // Three undated changes keep their reading order, so the indexes below match the text.
    ASSERT_EQ(children.size(), 3u);
    // The cast to a reference throws if the entry is of another class, which fails the test. Type
    // 37 marks the ruler's id, 38 the leader's.
    EXPECT_EQ(dynamic_cast<const CMonarchChange&>(*children[0]).GetMonarch()->GetId(), CId(37, 12));
    EXPECT_EQ(dynamic_cast<const CMonarchChange&>(*children[1]).GetMonarch()->GetId(), CId(37, 57));
    EXPECT_EQ(GetNextMonarchNumber(), 58);
    // Logged, and added all the same.
    const CLeader* leader = dynamic_cast<const CLeaderChange&>(*children[2]).GetLeader();
    EXPECT_EQ(leader->GetId(), CId(38, 40));
    // Starting at -1.1.1 brings in the undated changes, which stand at 1.1.1.
    Velmar().ApplyBetween(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
    EXPECT_EQ(Country("VEL").GetLeaders().size(), 1u);
}

// A save's leader carries its id; one raised in play has no death date yet.
TEST_F(HistoryChangeTest, ASavedLeaderNeedsNoDeathDate) {
    // The id is what makes the difference: the leader of the test above lacks both id and death
    // date and is logged, this one lacks only the death date and is not.
    EXPECT_TRUE(ReadInto(Velmar(), "leader = { name = \"Bren\" id = { id = 41 type = 38 } }\n").empty());
    ASSERT_EQ(Velmar().GetChildren().size(), 1u);
}

// The undoing does not look at what was there before. Here the country was no elector at the start
// and is one after a walk forwards and back.
TEST_F(HistoryChangeTest, ElectorNoAddsTheCountryWhenUndoneWhateverItWas) {
    EXPECT_TRUE(ReadInto(Velmar(), "elector = no\n").empty());
    EXPECT_FALSE(GetEmpire().IsElector(Tag("VEL")));
    Velmar().ApplyBetween(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
    EXPECT_FALSE(GetEmpire().IsElector(Tag("VEL")));
    Velmar().ApplyBetween(CKT7Date("2.1.1"), CKT7Date("-1.1.1"));
    EXPECT_TRUE(GetEmpire().IsElector(Tag("VEL")));
}

TEST_F(HistoryChangeTest, ElectorYesUndoneTakesOffOnlyAnElectorItAdded) {
    // An elector before the change is applied, so "elector = yes" finds nothing to add.
    GetEmpire().AddElector(Tag("VEL"));
    EXPECT_TRUE(ReadInto(Velmar(), "elector = yes\nemperor = no\n").empty());
    Velmar().ApplyBetween(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
    // "no" crowns as "yes" does.
    EXPECT_EQ(GetEmpire().GetEmperor().GetText(), "VEL");
    // The two changes undo by different rules: the elector stays because this change did not add
    // it, and the emperor goes because there was none before.
    Velmar().ApplyBetween(CKT7Date("2.1.1"), CKT7Date("-1.1.1"));
    EXPECT_TRUE(GetEmpire().IsElector(Tag("VEL")));
    EXPECT_FALSE(GetEmpire().GetEmperor().IsValid());
}

TEST_F(HistoryChangeTest, AnAcceptedCultureAlreadyHeldStaysAfterAddAndUndo) {
    CCountry& velmar = Country("VEL");
    // Held before the history runs, so the "add" change finds the culture there already.
    velmar.AddAcceptedCulture(Culture("dravesh"), false);
    EXPECT_TRUE(ReadInto(Velmar(), "add_accepted_culture = dravesh\nremove_accepted_culture = kelt\n").empty());
    // Both changes stand at 1.1.1, so this walk applies the two and the next one undoes them.
    Velmar().ApplyBetween(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
    Velmar().ApplyBetween(CKT7Date("2.1.1"), CKT7Date("-1.1.1"));
    // The add remembers that it added nothing, and its undoing takes nothing away.
    EXPECT_TRUE(velmar.HasAcceptedCulture(Culture("dravesh")));
    // Undoing a removal of a culture never accepted accepts it.
    EXPECT_TRUE(velmar.HasAcceptedCulture(Culture("kelt")));
}

// One key as it is read and as it is written back. The written text leaves out the closing brace
// and the error its line end, since the test adds both.
struct SCountryReadCase {
    const char* name;
    const char* text;
    const char* written;
    const char* error;  // empty for none
};

class HistoryCountryReadTest : public HistoryChangeTest, public ::testing::WithParamInterface<SCountryReadCase> {};

TEST_P(HistoryCountryReadTest, ReadsAndWritesBack) {
    const SCountryReadCase& c = GetParam();
    const std::vector<std::string> errors = ReadInto(Velmar(), c.text);
    // The whole list is compared, so a second, unexpected Error line fails the row as well.
    EXPECT_EQ(errors, std::string(c.error).empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{std::string(c.error) + "\n"});
    // A history writes the brace that closes its own block, even when it has nothing else to
    // write.
    EXPECT_EQ(WriteText(Velmar()), std::string(c.written) + "}\n");
}

// The written column shows what the reader made of each value. Text where a number is due becomes
// 0, and "maybe" becomes no. An unknown tag such as QQQ is logged and kept as "---", while XXX
// passes without a line and is kept. "emperor = no" comes back as yes, because the key alone
// counts.
const SCountryReadCase kCountryReadCases[] = {
    {"CapitalZero", "capital = 0\n", "capital=0\n", ""},
    {"CapitalNoNumber", "capital = north\n", "capital=0\n", ""},
    {"PolicyBeforeIdea", "open_courts = 3\n", "open_courts=3\n", ""},
    {"Idea", "tolerant_faith = maybe\n", "tolerant_faith=no\n", ""},
    {"TagXXXSilent", "changed_tag_from = XXX\n", "changed_tag_from=\"XXX\"\n", ""},
    {"TagUnknown", "historical_friend = QQQ\n", "historical_friend=\"---\"\n",
     "Unknown country tag for QQQ historical friend change for Velmar"},
    {"CultureUnknown", "primary_culture = martian\n", "primary_culture=noculture\n",
     "Unknown primary culture martian in Velmar"},
    {"ReligionUnknown", "religion = sunward\n", "religion=noreligion\n", "Unknown religion sunward in Velmar"},
    {"UnitTypeKeepsGroupKeyword", "unit_type = eastern\n", "unit_type=eastern\n", ""},
    {"Union", "union = 3\n", "union=3\n", ""},
    {"Flags", "set_country_flag = a\nclr_global_flag = b\n", "set_country_flag=\"a\"\nclr_global_flag=\"b\"\n", ""},
    {"EmperorAndTarget", "emperor = no\nrevolution_target = { }\n", "emperor=yes\nrevolution_target=yes\n", ""},
    {"UnknownKeySkipsItsBlock", "conquer = { capital = 5 }\ncapital = 2\n", "capital=2\n",
     "Unknown History Command ==>'conquer'<==  for Countryhistory.txt"},
};

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, HistoryCountryReadTest, ::testing::ValuesIn(kCountryReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- province changes ------------------------------------------------------------------------

TEST_F(HistoryChangeTest, WholeUnitsAreRememberedForTheValues) {
    // Raw values count thousandths: 3250 is 3.250.
    P(1).SetBaseTax(CFixedPoint(3250), false);
    EXPECT_TRUE(ReadInto(Ashford(), "1450.1.1 = { base_tax = 5.750 }\n").empty());
    Ashford().ApplyBetween(CKT7Date("2.1.1"), CKT7Date("1500.1.1"));
    // Forwards the value is set in full, 5.750.
    EXPECT_EQ(P(1).GetBaseTax().GetRaw(), 5750);
    Ashford().ApplyBetween(CKT7Date("1500.1.1"), CKT7Date("2.1.1"));
    // The change kept only the whole part of the old value: 3250 is remembered as 3 and comes back
    // as 3000.
    EXPECT_EQ(P(1).GetBaseTax().GetRaw(), 3000);
}

TEST_F(HistoryChangeTest, OwnerXXXLeavesNoOwnerAndACoreOfNoValidCountryChangesNothing) {
    // The province starts with an owner and a core, so the test can tell "unchanged" from "empty".
    Own("VEL", {1});
    P(1).AddCore(Tag("VEL"), false);
    // XXX is an accepted value for owner and controller and gives no line. For a core it names no
    // country, so both core keys are logged, each with its own wording.
    EXPECT_EQ(ReadInto(Ashford(), "owner = XXX\ncontroller = XXX\nadd_core = XXX\nremove_core = QQQ\n"),
              (std::vector<std::string>{"Unknown countrytag XXX for add-core in " + P(1).GetName() + "\n",
                                        "Unknown countrytag QQQ for remove-core in " + P(1).GetName() + "\n"}));
    Ashford().ApplyBetween(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
    EXPECT_FALSE(P(1).HasOwner());
    // The placeholder country never gets a core; VEL keeps its own.
    EXPECT_EQ(P(1).GetCores().size(), 1u);
    // The owner comes back, and the two core changes without a country have nothing to undo.
    Ashford().ApplyBetween(CKT7Date("2.1.1"), CKT7Date("-1.1.1"));
    EXPECT_EQ(P(1).GetOwnerTag().GetText(), "VEL");
    EXPECT_EQ(P(1).GetCores().size(), 1u);
}

TEST_F(HistoryChangeTest, AControllerWithoutOwnerIsLoggedAndApplied) {
    EXPECT_TRUE(ReadInto(Ashford(), "controller = ORM\n").empty());
    // The line is logged when the change is applied and not when it is read, so the walk needs a
    // capture of its own.
    CLogCapture capture;
    Ashford().ApplyBetween(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_EQ(capture.Lines()[0].text, P(1).GetName() + "has no owner set when ORM is set as controller. \n");
}

// Like "elector = no", this change undoes to a fixed state: the province was outside the empire
// before, and is inside it after a walk forwards and back.
TEST_F(HistoryChangeTest, HreNoUndoneJoinsTheEmpireWhateverWasBefore) {
    EXPECT_TRUE(ReadInto(Ashford(), "hre = no\n").empty());
    Ashford().ApplyBetween(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
    EXPECT_FALSE(P(1).IsInEmpire());
    Ashford().ApplyBetween(CKT7Date("2.1.1"), CKT7Date("-1.1.1"));
    EXPECT_TRUE(P(1).IsInEmpire());
}

TEST_F(HistoryChangeTest, ARevoltWithoutTypeWritesNothingAndClears) {
    // A revolt already under way gives the changes something to clear and to bring back.
    P(1).SetRevolt(GetRebelTypeDatabase().Find("religious_rebels"), 2, "Old", "Ghent");
    // The first revolt names no type and the second one that does not exist. Neither is logged,
    // and both end up without a type.
    EXPECT_TRUE(ReadInto(Ashford(), "revolt = { name = \"New\" size = 4 banner = { 1 2 } leader = \"L\" }\n"
                                    "revolt = { type = martians }\n")
                    .empty());
    // Without a type there is nothing to write, though both changes are in the history and take
    // effect below.
    EXPECT_EQ(WriteText(Ashford()), "}\n");
    Ashford().ApplyBetween(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
    EXPECT_EQ(P(1).GetRevoltType(), nullptr);
    // Undone last first. The first change is the one that met the old revolt, so it must have the
    // final word for "Old" to return.
    Ashford().ApplyBetween(CKT7Date("2.1.1"), CKT7Date("-1.1.1"));
    EXPECT_EQ(P(1).GetRevoltName(), "Old");
}

// No column for errors here: each text in the table has to read without an Error line.
struct SProvinceReadCase {
    const char* name;
    const char* text;
    const char* written;
};

class HistoryProvinceReadTest : public HistoryChangeTest, public ::testing::WithParamInterface<SProvinceReadCase> {};

TEST_P(HistoryProvinceReadTest, ReadsAndWritesBack) {
    const SProvinceReadCase& c = GetParam();
    EXPECT_TRUE(ReadInto(Ashford(), c.text).empty());
    EXPECT_EQ(WriteText(Ashford()), std::string(c.written) + "}\n");
}

// Sizes differ in how they lose digits: citysize 12.34567 is rounded to 12.346, while native_size
// 2.9 is cut to 2.000. For a building, "maybe" reads as no and so removes it. "western" is kept as
// a group and ORM as a tag, each under the same key.
const SProvinceReadCase kProvinceReadCases[] = {
    {"CitySizeRounded", "citysize = 12.34567\n", "citysize=12.346\n"},
    {"NativeSizeWhole", "native_size = 2.9\n", "native_size=2.000\n"},
    {"BuildingMaybeRemoves", "fort = maybe\n", "fort=no\n"},
    {"GroupBeforeTag", "discovered_by = western\ndiscovered_by = ORM\n",
     "discovered_by=\"western\"\ndiscovered_by=\"ORM\"\n"},
    {"Revolt", "revolt = { type = nationalist_rebels name = \"R\" leader = \"L\" size = 3 }\n",
     "revolt={\n    type=nationalist_rebels\n    name=\"R\"\n    leader=\"L\"\n    size=3\n}\n"},
    {"Decision", "decision = grant_charter\n", "decision=\"grant_charter\"\n"},
};

INSTANTIATE_TEST_SUITE_P(Keys, HistoryProvinceReadTest, ::testing::ValuesIn(kProvinceReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the running game's calls ---------------------------------------------------------------------

TEST_F(HistoryChangeTest, ApplyOnDateTakesTheBlockOfTheDayAndResumesPastEarlierOnes) {
    // Three days running, each with its own ruler, so that the name tells which block was taken.
    EXPECT_TRUE(ReadInto(Velmar(), "1450.1.1 = { monarch = { name = \"A\" } capital = 3 }\n"
                                   "1450.1.2 = { monarch = { name = \"B\" } }\n"
                                   "1450.1.3 = { monarch = { name = \"C\" } }\n")
                    .empty());
    CCountry& velmar = Country("VEL");
    // Of the day's block only the changes of the kind asked for are applied.
    Velmar().ApplyOnDate(CKT7Date("1450.1.1"), KW_COUNTRY, KW_MONARCH);
    EXPECT_EQ(velmar.GetMonarch()->GetName(), "A");
    // Only the ruler: the capital waits for the walk over dates.
    EXPECT_EQ(velmar.GetCapital(), 0);
    Velmar().ApplyOnDate(CKT7Date("1450.1.2"), KW_COUNTRY, KW_MONARCH);
    EXPECT_EQ(velmar.GetMonarch()->GetName(), "B");
    // The day before is behind the resume position now: nothing to apply.
    Velmar().ApplyOnDate(CKT7Date("1450.1.1"), KW_COUNTRY, KW_MONARCH);
    EXPECT_EQ(velmar.GetMonarch()->GetName(), "B");
    // The block of this day holds no leader, so nothing happens. The call must not use up the day
    // either: the next one still finds the ruler in the same block.
    Velmar().ApplyOnDate(CKT7Date("1450.1.3"), KW_COUNTRY, KW_LEADER);
    EXPECT_EQ(velmar.GetMonarch()->GetName(), "B");
    Velmar().ApplyOnDate(CKT7Date("1450.1.3"), KW_COUNTRY, KW_MONARCH);
    EXPECT_EQ(velmar.GetMonarch()->GetName(), "C");
}

struct SOptionCase {
    const char* name;
    // Index into the gameplay options of the one set to 1, or -1 to leave them as they are.
    int32_t option;
    const char* text;
    bool allowed;
};

class HistoryStartOptionTest : public HistoryChangeTest, public ::testing::WithParamInterface<SOptionCase> {};

// The test is made on the block as a whole: one change of a barred kind holds back everything
// beside it, such as the capital in the second row.
TEST_P(HistoryStartOptionTest, ABlockHoldingAChangeOfAnOptionSetToOneStaysBack) {
    const SOptionCase& c = GetParam();
    if (c.option >= 0) m_view.gameplayOptions[c.option] = 1;
    CCountryHistory country(&Country("VEL"));
    // Province 5 is the location the advisor row names.
    CProvinceHistory province(&P(5));
    // Advisors belong to provinces, the other changes in the table to countries, so the text
    // decides which history reads it. The other one stays empty, and that emptiness picks the
    // branch below.
    if (std::string(c.text).find("advisor") != std::string::npos)
        ASSERT_TRUE(ReadInto(province, c.text).empty());
    else
        ASSERT_TRUE(ReadInto(country, c.text).empty());
    // The conditional yields a temporary list, which the const reference keeps alive to the end of
    // the test.
    const auto& children = !province.IsEmpty() ? province.GetChildren() : std::vector<std::shared_ptr<CProvinceHistoryEntry>>{};
    const bool allowed = !province.IsEmpty() ? children[0]->IsAllowedAtStart() : country.GetChildren()[0]->IsAllowedAtStart();
    EXPECT_EQ(allowed, c.allowed);
}

// Option 0 stands for rulers, 1 for advisors and 2 for leaders. Each bars its own kind alone: with
// option 2 on, a block holding just a ruler is still allowed.
const SOptionCase kOptionCases[] = {
    {"RulerOptionOff", -1, "1450.1.1 = { monarch = { name = \"A\" } }\n", true},
    {"RulerOptionOn", 0, "1450.1.1 = { capital = 2 monarch = { name = \"A\" } }\n", false},
    {"RulerOptionOnOtherBlock", 0, "1450.1.1 = { capital = 2 }\n", true},
    {"AdvisorOptionOn", 1,
     "1450.1.1 = { advisor = { name = \"I\" type = statesman skill = 3 location = 5 date = 1450.1.1 } }\n", false},
    {"LeaderOptionOn", 2, "1450.1.1 = { leader = { name = \"L\" death_date = 1470.1.1 } }\n", false},
    {"LeaderOptionOnRuler", 2, "1450.1.1 = { monarch = { name = \"A\" } }\n", true},
};

INSTANTIATE_TEST_SUITE_P(Options, HistoryStartOptionTest, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every change class in one history of each kind, written, read and written
// again, as text and as binary tokens.
TEST_F(HistoryChangeTest, SaveLoadSaveIsByteIdenticalForEveryChangeClass) {
    // Tags, cultures and the like are all known ones and each leader has a death date, because the
    // read is expected to log nothing.
    EXPECT_TRUE(ReadInto(Velmar(), "changed_tag_from = TAM\nprimary_culture = ostran\n"
                                   "1450.1.1 = {\n add_accepted_culture = dravesh remove_accepted_culture = kelt\n"
                                   " religion = aurelic capital = 2 government = crown_rule technology_group = western\n"
                                   " unit_type = western union = 4 court_balance = 2 land_tech = 1\n"
                                   " set_country_flag = a clr_country_flag = b set_global_flag = c clr_global_flag = d\n"
                                   " decision = found_guild historical_friend = ORM\n"
                                   " monarch = { name = \"Aldric\" DIP = 5 ADM = 4 MIL = 6 leader = { name = \"Aldric\" "
                                   "fire = 2 death_date = 1470.1.1 } }\n"
                                   " leader = { name = \"Cadric\" type = admiral siege = 1 death_date = 1470.1.1 }\n"
                                   " tolerant_faith = yes elector = yes emperor = yes revolution_target = yes\n}\n")
                    .empty());
    // The country is handed over again for the reading back, as a fresh history knows nothing of
    // it.
    ExpectRewrittenUnchanged(Velmar(), [&] { return std::make_unique<CCountryHistory>(&Country("VEL")); });
    // Undated values stand ahead of one dated block, so both forms go through the round trip. The
    // advisor's location is this very province.
    EXPECT_TRUE(ReadInto(Ashford(), "base_tax = 5.750 manpower = 2 revolt_risk = 1.5 citysize = 1200.5\n"
                                    "native_size = 3 native_ferocity = 2 native_hostileness = 4\n"
                                    "1450.1.1 = { owner = VEL controller = ORM add_core = VEL remove_core = TAM\n"
                                    " culture = ostran religion = aurelic trade_goods = salt temple = yes fort = no\n"
                                    " capital = \"Velhold\" hre = yes cot = no discovered_by = eastern\n"
                                    " advisor = { name = \"I\" type = statesman skill = 3 location = 1 date = 1450.1.1 }\n"
                                    " revolt = { type = nationalist_rebels name = \"R\" leader = \"L\" size = 3 }\n"
                                    " decision = grant_charter }\n")
                    .empty());
    ExpectRewrittenUnchanged(Ashford(), [&] { return std::make_unique<CProvinceHistory>(&P(1)); });
}

}  // namespace
