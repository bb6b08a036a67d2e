/*
 * Tests the table that maps three-letter tags to countries, first filled by hand and then loaded
 * from a countries list. Lookup folds case and reads only the first three letters, and whatever it
 * can't find leads to index 0, where a loaded table keeps its placeholder country. The later tests
 * follow a load to its results: diplomacy records, log lines, country files, colours and the
 * exchange of two countries. Indices are given out in list order and many checks rely on them, so
 * the order of entries in the test texts matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "rules/CountryTag.h"
#include "rules/GraphicalCultureType.h"
#include "source/country/CountryTestSupport.h"

namespace {

// A lookup in an empty table still returns a usable tag, "---" with index 0, although no country
// stands at that index yet.
TEST(CountryDatabaseTest, EmptyTableFindsNothing) {
    const CCountryDatabase db;
    EXPECT_EQ(db.GetCount(), 0);
    const CCountryTag tag = db.FindTag("VEL");
    EXPECT_EQ(tag.GetText(), "---");
    EXPECT_EQ(tag.GetIndex(), 0);
}

TEST(CountryDatabaseTest, FindTagIgnoresCaseEntirely) {
    CCountryDatabase db;
    // Reset puts the placeholder at index 0. That is why the first added tag gets 1 and three tags
    // make a count of 4.
    db.Reset();
    EXPECT_EQ(db.AddTag("REB").GetIndex(), 1);
    EXPECT_EQ(db.AddTag("VEL").GetIndex(), 2);
    EXPECT_EQ(db.AddTag("ORM").GetIndex(), 3);
    EXPECT_EQ(db.GetCount(), 4);

    struct SCase {
        const char* text;
        const char* tag;
        int32_t index;
    };
    // Three kinds of miss share index 0 but not their text: XXX keeps its own, while an unknown
    // tag and a text shorter than three letters both become "---".
    const SCase cases[] = {
        {"VEL", "VEL", 2},
        {"vel", "VEL", 2},   // all three letters in another case
        {"vEL", "VEL", 2},   // one letter
        {"veL", "VEL", 2},   // two letters
        {"VELMAR", "VEL", 2},  // only the first three count
        {"Orm", "ORM", 3},
        {"reb", "REB", 1},
        {"XXX", "XXX", 0},
        {"xxx", "XXX", 0},
        {"---", "---", 0},
        {"QQQ", "---", 0},
        {"VE", "---", 0},
        {"", "---", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CCountryTag found = db.FindTag(c.text);
        // The text returned is the stored spelling, not the one asked for, so "vel" comes back as
        // "VEL".
        EXPECT_EQ(found.GetText(), c.tag);
        EXPECT_EQ(found.GetIndex(), c.index);
    }
    EXPECT_FALSE(db.FindTag("XXX").IsValid());
    EXPECT_FALSE(db.FindTag("---").IsValid());
}

// Folding to upper case before summing puts every spelling of a tag in one bucket, which the
// case-blind lookup depends on. For ABC the sum is 198, and 198 % 64 = 6.
TEST(CountryDatabaseTest, BucketIsTheUpperCaseSumModulo64) {
    EXPECT_EQ(CCountryDatabase::GetBucket("ABC"), (65 + 66 + 67) % 64);
    EXPECT_EQ(CCountryDatabase::GetBucket("abc"), CCountryDatabase::GetBucket("ABC"));
    // Bytes above 127 count as negative; the bucket stays in 0..63.
    const int32_t bucket = CCountryDatabase::GetBucket("\xE9\xE9\xE9");
    EXPECT_GE(bucket, 0);
    EXPECT_LT(bucket, 64);
    // Each byte counts as -23, so the sum is -69. In C++ the remainder keeps the sign, giving -5;
    // adding 64 makes 59, and the outer modulo would bring an exact 64 back to 0.
    EXPECT_EQ(bucket, ((-23 * 3) % 64 + 64) % 64);
}

TEST(CountryDatabaseTest, TableIsMadeOnFirstUse) {
    // The table is shared by the whole process, so one left by an earlier test is dropped before
    // the first use is checked. The call at the end does the same for the tests that follow.
    DestroyCountryDatabase();
    CCountryDatabase* db = GetCountryDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(GetCountryDatabase(), db);
    EXPECT_EQ(db->FindTag("VEL").GetIndex(), 0);
    DestroyCountryDatabase();
}

// --- the countries list ----------------------------------------------------------

using CountryListTest = CCountryFixture;

TEST_F(CountryListTest, TagsGetTheirPlaceInTheListAndAreFoundInAnyCase) {
    const CCountryDatabase& db = LoadTwoCountries();
    // The placeholder, REB, VEL and ORM, at indices 0 to 3.
    ASSERT_EQ(db.GetCount(), 4);
    struct SCase {
        const char* text;
        const char* tag;
        int32_t index;
        bool valid;
    };
    const SCase cases[] = {
        {"REB", "REB", 1, true}, {"VEL", "VEL", 2, true}, {"vel", "VEL", 2, true}, {"vEl", "VEL", 2, true},
        {"oRM", "ORM", 3, true}, {"XXX", "XXX", 0, false}, {"xxx", "XXX", 0, false}, {"---", "---", 0, false},
        {"ZZZ", "---", 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CCountryTag tag = db.FindTag(c.text);
        EXPECT_EQ(tag.GetText(), c.tag);
        EXPECT_EQ(tag.GetIndex(), c.index);
        EXPECT_EQ(tag.IsValid(), c.valid);
        // A miss still yields a country, never null: tags with index 0 lead to the placeholder,
        // whose own index is 0 as well.
        const CCountry* country = db.GetCountry(tag);
        ASSERT_NE(country, nullptr);
        EXPECT_EQ(country->GetTag().GetIndex(), c.index);
    }
    // Both stand for the placeholder country.
    EXPECT_EQ(db.GetCountry(db.FindTag("XXX")), db.GetCountryByIndex(0));
    EXPECT_EQ(db.GetCountryByIndex(0)->GetTag().GetText(), "---");
    // Access by a plain index is stricter than access by tag: outside 0 to 3 it returns null
    // instead of the placeholder.
    EXPECT_EQ(db.GetCountryByIndex(4), nullptr);
    EXPECT_EQ(db.GetCountryByIndex(-1), nullptr);
    EXPECT_EQ(CCountryTag("VEL", 2).GetName(), "Velmar");
    EXPECT_EQ(CCountryTag("VEL", 2).GetAdjective(), "Velmaric");
    EXPECT_TRUE(log.error.empty()) << ::testing::PrintToString(log.error);
}

// Of the eight entries only REB, VEL and ORM become countries. The others are two reserved tags, a
// duplicate in another case, and two keys that are not three letters long.
TEST_F(CountryListTest, ReservedDuplicateAndOddKeysNeverMakeACountry) {
    const CCountryDatabase& db = LoadCountries(
        "REB = { }\nVEL = { color = { 10 20 30 } }\nXXX = { }\n--- = { }\nvel = { color = { 9 9 9 } }\n"
        "VELMAR = { }\nVE = { }\nORM = { }\n");
    ASSERT_EQ(db.GetCount(), 4);
    // Refused entries use up no index, so ORM directly follows VEL.
    EXPECT_EQ(db.FindTag("ORM").GetIndex(), 3);
    // The first VEL keeps its colour.
    EXPECT_NEAR(db.GetCountry(db.FindTag("VEL"))->GetColor().GetRed(), 10.0f / 255.0f, 1e-6f);
    // Loading also logs missing names, colours and cultures as errors, so only the refusals are
    // picked out for comparison.
    std::vector<std::string> refusals;
    for (const std::string& line : log.error)
        if (line.find("reserved") != std::string::npos || line.find("Duplicate") != std::string::npos)
            refusals.push_back(line);
    const std::vector<std::string> expected = {
        "Country tag XXX is reserved; entry ignored.\n",
        "Country tag --- is reserved; entry ignored.\n",
        "Duplicate Country Tag - vel\n",
    };
    // The refusals come in list order. VELMAR is not reported as a duplicate, although a lookup
    // would cut it to VEL.
    EXPECT_EQ(refusals, expected);
}

// The records cover the placeholder and the country itself too, so a record's position equals the
// index of the country it concerns and no offset is needed.
TEST_F(CountryListTest, EveryCountryGetsAStatusTowardsEveryCountry) {
    const CCountryDatabase& db = LoadTwoCountries();
    for (int32_t i = 0; i < db.GetCount(); ++i) {
        const CCountry& country = *db.GetCountryByIndex(i);
        ASSERT_EQ(country.GetDiplomacyStatuses().size(), 4u) << i;
        for (int32_t j = 0; j < 4; ++j) {
            EXPECT_EQ(country.GetDiplomacyStatus(j)->GetOther().GetIndex(), j);
            // No country owns land yet, so there are no borders and no border shares.
            EXPECT_FALSE(country.BordersCountry(j));
            EXPECT_EQ(country.GetBorderValue(j).GetRaw(), 0);
        }
    }
}

// A country's records lie side by side in index order (the monthly walks
// read them so), and records made later leave the earlier ones in place.
TEST_F(CountryListTest, ACountrysStatusesLieSideBySideAndStayPut) {
    const CCountryDatabase& db = LoadTwoCountries();
    CCountry& country = *db.GetCountryByIndex(1);
    // A copy of the pointers, kept so that the addresses can be compared after the list has grown.
    const std::vector<CDiplomacyStatus*> first = country.GetDiplomacyStatuses();
    for (size_t j = 1; j < first.size(); ++j) EXPECT_EQ(first[j], first[j - 1] + 1) << j;
    // A marker value: if growing moved or rebuilt the records, it would be lost.
    first[2]->SetValue(CFixedPoint(1500));
    // Each call appends four records without looking for existing ones: 4 + 3 x 4 = 16.
    for (int32_t round = 0; round < 3; ++round) country.CreateDiplomacyStatuses(4);
    ASSERT_EQ(country.GetDiplomacyStatuses().size(), 16u);
    for (size_t j = 0; j < first.size(); ++j) {
        EXPECT_EQ(country.GetDiplomacyStatus(static_cast<int32_t>(j)), first[j]) << j;
        EXPECT_EQ(first[j]->GetOther().GetIndex(), static_cast<int32_t>(j));
    }
    EXPECT_EQ(first[2]->GetValue().GetRaw(), 1500);
}

TEST_F(CountryListTest, LogsEachCountryAndBucketAndChecksTheCountriesFromIndexTwo) {
    LoadCountries("REB = { }\nVEL = { graphical_culture = latingfx leader_names = { a b } }\n"
                  "ORM = { graphical_culture = latingfx color = { 1 1 1 } parent = VEL\n"
                  "  ship_names = { a b c d e f g h i j } }\n");
    // One line for each country comes first, then one for each bucket, so bucket n stands at
    // position 4 + n.
    ASSERT_EQ(log.setup.size(), 4u + 64u);
    EXPECT_EQ(log.setup[0], "Country ID #0 tag = --- name =  #leader_names = 0\n");
    EXPECT_EQ(log.setup[1], "Country ID #1 tag = REB name = Rebels #leader_names = 0\n");
    EXPECT_EQ(log.setup[2], "Country ID #2 tag = VEL name = Velmar #leader_names = 2\n");
    // ORM lists no leader names of its own; the 2 are those of VEL, its parent.
    EXPECT_EQ(log.setup[3], "Country ID #3 tag = ORM name = Ormand #leader_names = 2\n");
    EXPECT_EQ(log.setup[4 + CCountryDatabase::GetBucket("VEL")],
              "Bucket #" + std::to_string(CCountryDatabase::GetBucket("VEL")) + " size = 1\n");
    EXPECT_EQ(log.setup.back(), "Bucket #63 size = " + std::to_string(GetCountryDatabase()->GetBucketSize(63)) + "\n");
    // ORM takes its names from VEL, the root of its chain; its own ship
    // names are not looked at.
    const std::vector<std::string> expected = {
        "No gfxculturetype set for REB\n",
        "VEL has no monarch names \n",
        "VEL has less than 10 random leader names \n",
        "VEL has less than 10 random ship names \n",
        "VEL has no color defined. \n",
        "ORM has no monarch names \n",
        "ORM has less than 10 random leader names \n",
        "ORM has less than 10 random ship names \n",
    };
    // REB shows only the culture line because the checks of names and colour start at index 2. ORM
    // has a colour and so lacks that line, but its ten own ship names do not spare it the ship
    // name line.
    EXPECT_EQ(log.error, expected);
}

// Paths in the list are relative to the common folder and may use backslashes. A path that climbs
// out of it, starts at the root or names a drive is refused.
TEST_F(CountryListTest, CountryFilesLieBelowTheCommonFolder) {
    m_dir.WriteFile("common/countries/velmar.txt", "color = { 10 20 30 }\ngraphical_culture = northgfx\n");
    // This file exists, so ORM's failure comes from its path and not from a missing file.
    m_dir.WriteFile("outside.txt", "color = { 10 20 30 }\n");
    const CCountryDatabase& db = LoadCountries(
        "REB = { }\nVEL = \"countries\\velmar.txt\"\nORM = \"..\\outside.txt\"\nNAT = \"/etc/passwd\"\n"
        "PIR = \"C:\\pirates.txt\"\nKEL = \"countries\\missing.txt\"\n");
    // The placeholder and all six entries: a country whose file can't be read is still created and
    // keeps its index.
    ASSERT_EQ(db.GetCount(), 7);
    const CCountry& velmar = *db.GetCountry(db.FindTag("VEL"));
    EXPECT_TRUE(velmar.HasColor());
    EXPECT_EQ(velmar.GetGraphicalCulture(), GetGraphicalCultureDatabase().Find("northgfx"));
    // Refused or missing files leave their countries at the defaults.
    for (const char* tag : {"ORM", "NAT", "PIR", "KEL"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(db.GetCountry(db.FindTag(tag))->HasColor());
        EXPECT_EQ(db.GetCountry(db.FindTag(tag))->GetGraphicalCulture(), nullptr);
    }
    // The three refused paths are counted apart from the one missing file, whose message must also
    // name its tag, KEL.
    int refused = 0, missing = 0;
    for (const std::string& line : log.error) {
        refused += line.find("refused") != std::string::npos;
        missing += line.find("Could not open") != std::string::npos && line.find("KEL") != std::string::npos;
    }
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(missing, 1);
}

TEST_F(CountryListTest, ColoursAreReadByKeyForTheTagsCountry) {
    const CCountryDatabase& db = LoadTwoCountries();
    // Created after the load, so it holds only what reading the colours logs.
    CLogCapture capture;
    {
        // The number in the key picks the slot, whatever the order: color1 fills slot 0 and color3
        // slot 2. Slot 1 is left out and stays white.
        CInput input = CInput::Text("vel = { color3 = { 0 0 255 } color1 = { 255 0 0 } unknown = { 1 } }\n"
                                    "QQQ = { color2 = { 0 255 0 } }\n",
                                    "country_colors.txt");
        GetCountryDatabase()->LoadColors(*input);
    }
    const CCountry& velmar = *db.GetCountry(db.FindTag("VEL"));
    EXPECT_EQ(velmar.GetCountryColor(0).GetRed(), 1.0f);
    EXPECT_EQ(velmar.GetCountryColor(0).GetBlue(), 0.0f);
    EXPECT_TRUE(velmar.GetCountryColor(1).IsWhite());
    EXPECT_EQ(velmar.GetCountryColor(2).GetBlue(), 1.0f);
    EXPECT_EQ(velmar.GetCountryColor(2).GetRed(), 0.0f);
    // An unknown tag colours the placeholder.
    EXPECT_EQ(db.GetCountryByIndex(0)->GetCountryColor(1).GetRed(), 0.0f);
    // The unknown tag QQQ adds no error of its own.
    EXPECT_EQ(ChannelLines(capture, LOG_OSTREVAINE_ERROR).size(), 1u);  // the unknown key
}

TEST_F(CountryListTest, SwappingExchangesTheCountriesButNotTheirTags) {
    CCountryDatabase& db = LoadTwoCountries();
    // Both pointers are taken before the swap, since afterwards the same lookups give the other
    // country.
    CCountry* velmar = db.GetCountry(db.FindTag("VEL"));
    CCountry* ormand = db.GetCountry(db.FindTag("ORM"));
    db.SwapCountries(db.FindTag("VEL"), db.FindTag("ORM"));
    EXPECT_EQ(db.GetCountry(db.FindTag("VEL")), ormand);
    EXPECT_EQ(db.GetCountry(db.FindTag("ORM")), velmar);
    // The objects keep their tags while their places are exchanged, so after a swap looking a
    // country up by its own tag no longer leads back to it.
    EXPECT_EQ(velmar->GetTag().GetText(), "VEL");
}

}  // namespace
