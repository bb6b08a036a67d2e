// Look-ups by index, whose indexes come from saves, messages and provinces:
// an index outside a database answers its null entry, with a log line.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "rules/AdvisorType.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Database.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Religion.h"
#include "rules/TradeGoods.h"
#include "source/rules/RulesATestSupport.h"

namespace {

// One test fills seven global databases, so all seven are destroyed here before the base fixture
// cleans up its own part.
class IndexLookupTest : public CRulesATest {
protected:
    void TearDown() override {
        DestroyReligionDatabase();
        DestroyCultureDatabase();
        DestroyTradeGoodsDatabase();
        DestroyBuildingDatabase();
        DestroyGovernmentDatabase();
        DestroyIdeaDatabase();
        DestroyAdvisorTypeDatabase();
        CRulesATest::TearDown();
    }
};

// One row of the table test. The databases share no common type here, so a row wraps its calls in
// functions and hands out entries as untyped pointers, which are only compared by address and
// never read.
struct SDatabaseCase {
    const char* name;
    // Loads a file of two entries; answers the number of entries listed.
    std::function<int32_t(CReader&)> load;
    std::function<const void*(int32_t)> byIndex;
    // A function and not a stored pointer, so the null entry is asked for after the load.
    std::function<const void*()> null;
    const char* text;
};

TEST_F(IndexLookupTest, AnIndexOutsideTheDatabaseAnswersTheNullEntry) {
    // Each text must yield two of whatever the row counts. Religions are counted one by one, so a
    // single group with two members will do, whereas cultures and ideas are counted by group and
    // need two groups.
    const SDatabaseCase cases[] = {
        {"religions", [](CReader& r) { GetReligionDatabase().Load(r); return GetReligionDatabase().GetReligionCount(); },
         [](int32_t i) -> const void* { return GetReligionDatabase().GetReligion(i); },
         []() -> const void* { return GetNullReligion(); }, "g = { a = { } b = { } }"},
        {"culture groups",
         [](CReader& r) {
             LoadCultureDatabase(GetCultureDatabase(), r);
             return static_cast<int32_t>(GetCultureDatabase().GetCount());
         },
         [](int32_t i) -> const void* { return GetCultureDatabase().GetByIndex(i); },
         []() -> const void* { return GetNullCultureGroup(); }, "a = { x = { } } b = { y = { } }"},
        {"trade goods",
         [](CReader& r) {
             GetTradeGoodsDatabase().Load(r);
             return static_cast<int32_t>(GetTradeGoodsDatabase().GetCount());
         },
         [](int32_t i) -> const void* { return GetTradeGoodsDatabase().GetByIndex(i); },
         []() -> const void* { return GetNullTradeGoods(); }, "a = { } b = { }"},
        {"buildings",
         [](CReader& r) {
             GetBuildingDatabase()->Load(r);
             return static_cast<int32_t>(GetBuildingDatabase()->GetCount());
         },
         [](int32_t i) -> const void* { return GetBuildingDatabase()->GetByIndex(i); },
         []() -> const void* { return GetNullBuilding(); }, "a = { } b = { }"},
        {"governments",
         [](CReader& r) {
             LoadGovernmentDatabase(GetGovernmentDatabase(), r);
             return static_cast<int32_t>(GetGovernmentDatabase().GetCount());
         },
         [](int32_t i) -> const void* { return GetGovernmentDatabase().GetByIndex(i); },
         []() -> const void* { return GetNullGovernment(); }, "a = { } b = { }"},
        {"idea groups",
         [](CReader& r) {
             LoadIdeaDatabase(r);
             return static_cast<int32_t>(GetIdeaDatabase().GetCount());
         },
         [](int32_t i) -> const void* { return GetIdeaDatabase().GetByIndex(i); },
         []() -> const void* { return GetNullIdeaGroup(); }, "a = { x = { } } b = { y = { } }"},
        {"advisor types",
         [](CReader& r) {
             LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r);
             return static_cast<int32_t>(GetAdvisorTypeDatabase().GetCount());
         },
         [](int32_t i) -> const void* { return GetAdvisorTypeDatabase().GetByIndex(i); },
         []() -> const void* { return GetNullAdvisorType(); }, "a = { } b = { }"},
    };
    for (const SDatabaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t count = 0;
        // The load runs inside Capture so that its messages go to the log, which is then emptied
        // before the look-ups are checked.
        Capture([&] {
            CInput input = CInput::Text(c.text);
            count = c.load(*input);
        });
        ASSERT_EQ(count, 3);  // the null entry and the file's two
        log = SRulesLog{};
        const void* null = c.null();
        // Index 0 is a regular entry that happens to be the null one, so it has to be answered
        // without a log line. The same holds for 2, the last index inside.
        EXPECT_EQ(c.byIndex(0), null);
        EXPECT_NE(c.byIndex(2), null);
        EXPECT_NE(c.byIndex(2), nullptr);
        EXPECT_TRUE(log.error.empty());
        // With 3 entries, 3 is the first index past the end and -1 the first below. The two
        // extremes catch a range check that adds to the index or converts it to a narrower or
        // unsigned type.
        const int32_t outside[] = {3, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
        for (const int32_t index : outside) {
            // Emptied for each index, so that exactly one line per look-up can be demanded.
            log = SRulesLog{};
            Capture([&] { EXPECT_EQ(c.byIndex(index), null) << index; });
            ASSERT_EQ(log.error.size(), 1u) << index;
            // Only the start of the message is compared, as its end depends on the database's null
            // entry. The index has to appear with its sign, so -1 may not turn into a large
            // positive number.
            EXPECT_NE(log.error[0].find("Index " + std::to_string(index) + " lies outside the 3 entries"),
                      std::string::npos)
                << log.error[0];
        }
    }
}

// A database without a null record answers none.
TEST(DatabaseIndexTest, WithoutANullEntryAnIndexOutsideAnswersNothing) {
    // The smallest record used with the template here. Its GetName supplies the 'none' that the
    // last two log lines quote.
    struct SRecord {
        std::string name;
        const std::string& GetName() const { return name; }
    };
    CDatabase<SRecord> db;
    // The database takes over the record, and the returned plain pointer serves only for
    // comparison. It is dead once Clear has run.
    SRecord* only = db.Add(std::make_unique<SRecord>(SRecord{"only"}));
    CLogCapture capture;
    EXPECT_EQ(db.GetByIndex(0), only);
    // With a single entry and no null entry set, the answer outside the range is a null pointer,
    // and callers of such a database have to check for it.
    EXPECT_EQ(db.GetByIndex(1), nullptr);
    EXPECT_EQ(db.GetByIndex(-1), nullptr);
    SRecord null{"none"};
    // Passed by address and owned by the test, so the database must not delete it. It does not
    // count as an entry either: after Clear the log speaks of 0 entries.
    db.SetNullEntry(&null);
    db.Clear();  // the null entry outlives the entries
    // The index that was valid a moment ago now lies outside, because the database is empty.
    EXPECT_EQ(db.GetByIndex(0), &null);
    // The index is 64 bits wide and must reach both the range check and the log uncut.
    EXPECT_EQ(db.GetByIndex(std::numeric_limits<int64_t>::max()), &null);
    std::vector<std::string> lines;
    for (const SCapturedLogLine& line : capture.Lines()) lines.push_back(line.text);
    // Four look-ups fell outside and each left one line, in call order. The successful first
    // look-up and the calls that change the database left none.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Index 1 lies outside the 1 entries of the database; answering nothing\n",
                         "Index -1 lies outside the 1 entries of the database; answering nothing\n",
                         "Index 0 lies outside the 0 entries of the database; answering 'none'\n",
                         "Index 9223372036854775807 lies outside the 0 entries of the database; answering 'none'\n",
                     }));
}

}  // namespace
