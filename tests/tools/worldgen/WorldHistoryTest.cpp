// The history worldgen writes for a world folder (the sample world's rules
// and countries with a generated map): one seed gives the same bytes, a file
// for every country from index 1 and every land province, the sample cases
// of the diplomacy and the wars, and a folder written again keeps its
// unchanged files and loses the ones the history no longer has.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/KT7Date.h"
#include "source/main/GameDataCopy.h"
#include "support/TempDir.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

namespace {

struct SHistoryRun {
    SWorldFiles files;
    SWorldHistorySummary summary;
};

// The sample world's data with the preset's generated map (of the preset's
// seed unless another is given), and its history.
SHistoryRun GenerateHistoryFor(const char* preset, uint64_t seed, const TempDir& dir, uint64_t mapSeed = 0,
                               int32_t countries = 0) {
    SHistoryRun run;
    SWorldOptions options;
    SWorldFiles map;
    std::string error;
    EXPECT_TRUE(GetWorldPreset(preset, options));
    if (mapSeed != 0) options.seed = mapSeed;
    options.countries = countries;
    EXPECT_TRUE(GenerateWorld(options, map, error)) << error;
    CopyGameData(dir);
    EXPECT_GE(WriteWorldFiles(map, dir.Path().string(), error), 0) << error;
    EXPECT_TRUE(GenerateWorldHistory(dir.Path().string(), seed, run.files, run.summary, error)) << error;
    return run;
}

// The files of one history folder, by name.
std::vector<std::string> HistoryFilesIn(const SWorldFiles& files, const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files.files)
        if (path.rfind(folder + "/", 0) == 0) names.push_back(path.substr(folder.size() + 1));
    return names;
}

// The text of the block that follows the first "key = {" at or after `from`.
std::string BlockAfter(const std::string& text, const std::string& key, size_t from = 0) {
    const size_t at = text.find(key + " = {", from);
    if (at == std::string::npos) return "";
    int32_t depth = 0;
    for (size_t i = text.find('{', at); i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(at, i + 1 - at);
    }
    return "";
}

TEST(WorldHistoryTest, OneSeedGivesTheSameBytesAndAnotherSeedOthers) {
    TempDir first, second, third;
    const SHistoryRun a = GenerateHistoryFor("tiny", 1, first);
    const SHistoryRun b = GenerateHistoryFor("tiny", 1, second);
    const SHistoryRun c = GenerateHistoryFor("tiny", 2, third);
    ASSERT_FALSE(a.files.files.empty());
    EXPECT_EQ(a.files.files, b.files.files);
    EXPECT_NE(a.files.files, c.files.files);
    // Single-byte text with CRLF line ends only.
    for (const auto& [path, bytes] : a.files.files)
        for (size_t i = 0; i < bytes.size(); ++i) {
            ASSERT_LT(static_cast<unsigned char>(bytes[i]), 0x80u) << path;
            if (bytes[i] == '\n') { ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << path; }
        }
}

TEST(WorldHistoryTest, EveryCountryFromIndexOneAndEveryOwnedProvinceHasItsFile) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("tiny", 1, dir);

    // The countries list's tags, the special countries among them.
    std::vector<std::string> tags;
    for (const std::string& line : SplitString(dir.ReadFile("common/countries.txt"), '\n'))
        if (line.size() > 3 && line[0] != '#' && line[3] == ' ') tags.push_back(line.substr(0, 3));
    ASSERT_GE(tags.size(), 5u);
    const std::vector<std::string> countryFiles = HistoryFilesIn(run.files, "history/countries");
    EXPECT_EQ(countryFiles.size(), tags.size());
    for (const std::string& tag : tags) {
        const auto file = std::find_if(countryFiles.begin(), countryFiles.end(),
                                       [&tag](const std::string& name) { return name.rfind(tag + " - ", 0) == 0; });
        ASSERT_NE(file, countryFiles.end()) << tag;
        EXPECT_NE(run.files.files.at("history/countries/" + *file).find(" = "), std::string::npos) << tag;
    }
    EXPECT_EQ(run.summary.countries, static_cast<int32_t>(tags.size()));

    // "<id> - <name>.txt" for each land province; the owned ones name their
    // owner, controller and core.
    int32_t owned = 0;
    std::set<int32_t> ids;
    for (const std::string& name : HistoryFilesIn(run.files, "history/provinces")) {
        const int32_t id = std::atoi(name.c_str());
        EXPECT_GT(id, 0) << name;
        EXPECT_EQ(name.rfind(std::to_string(id) + " - ", 0), 0u) << name;
        EXPECT_GT(name.size(), std::to_string(id).size() + 7) << name;
        EXPECT_TRUE(ids.insert(id).second) << name;
        const std::string& text = run.files.files.at("history/provinces/" + name);
        if (text.find("owner = \"") == std::string::npos) continue;
        ++owned;
        EXPECT_NE(text.find("controller = \""), std::string::npos) << name;
        EXPECT_NE(text.find("add_core = \""), std::string::npos) << name;
    }
    // Owned at the land date, or settled later (land once owned stays owned).
    EXPECT_EQ(owned, run.summary.ownedProvinces + run.summary.colonies);
    EXPECT_GT(owned, run.summary.landedCountries);
    EXPECT_NE(run.summary.colony, 0);
    EXPECT_FALSE(run.summary.landlocked.empty());
}

TEST(WorldHistoryTest, TheDefaultWorldHoldsTheSampleRelationsAndWars) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("default", 1, dir);
    const std::string& diplomacy = run.files.files.at("history/diplomacy/relations.txt");
    // An alliance with an end date and a royal marriage without one.
    bool endingAlliance = false;
    for (size_t at = 0; (at = diplomacy.find("alliance = {", at)) != std::string::npos; ++at)
        endingAlliance = endingAlliance || BlockAfter(diplomacy, "alliance", at).find("end_date") != std::string::npos;
    EXPECT_TRUE(endingAlliance);
    const std::string marriage = BlockAfter(diplomacy, "royal_marriage");
    ASSERT_FALSE(marriage.empty());
    EXPECT_EQ(marriage.find("end_date"), std::string::npos);
    EXPECT_NE(diplomacy.find("union = {"), std::string::npos);

    // A war with a battle and a defender leaving in a dated block of its own.
    bool sample = false;
    for (const std::string& name : HistoryFilesIn(run.files, "history/wars")) {
        const std::string& war = run.files.files.at("history/wars/" + name);
        const std::string battle = BlockAfter(war, "battle");
        const size_t leaves = war.find("rem_defender");
        if (battle.empty() || leaves == std::string::npos) continue;
        // The line before the change opens its dated block: no other change shares it.
        const size_t opened = war.rfind(" = {", leaves);
        sample = opened != std::string::npos && war.find("add_", opened) > leaves &&
                 battle.find("location = ") != std::string::npos && battle.find("losses = ") != std::string::npos;
    }
    EXPECT_TRUE(sample);
    EXPECT_GT(run.summary.advisors, run.summary.landedCountries);
}

// A personal union never stands without a military alliance of the same two
// countries over the same years (the game's start check reports one that
// does), whatever the seed.
TEST(WorldHistoryTest, EveryUnionComesWithItsAlliance) {
    for (const uint64_t seed : {1u, 2u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        const SHistoryRun run = GenerateHistoryFor("default", seed, dir);
        const std::string& diplomacy = run.files.files.at("history/diplomacy/relations.txt");
        int32_t unions = 0;
        for (size_t at = 0; (at = diplomacy.find("union = {", at)) != std::string::npos; ++at) {
            const std::string block = BlockAfter(diplomacy, "union", at);
            ++unions;
            EXPECT_NE(diplomacy.find("alliance" + block.substr(5)), std::string::npos) << block;
        }
        EXPECT_GT(unions, 1);
    }
}

// Over the period: wars with battles and conquests, settled land, more than
// one emperor, rulers following one another up to the end date; every war
// ends with all its sides leaving on one day, and a conquered province
// changes owner and controller in one block and is never a capital; the
// conqueror's core comes in a block of its own (the rules give it after
// years of holding), only land settled from nothing or held before gains
// one with its owner.
TEST(WorldHistoryTest, TheDefaultWorldsHistorySpansThePeriod) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("default", 1, dir);
    EXPECT_GT(run.summary.wars, 10);
    EXPECT_GT(run.summary.battles, run.summary.wars);
    EXPECT_GT(run.summary.conquests, 0);
    EXPECT_GT(run.summary.colonies, 0);
    EXPECT_GT(run.summary.emperors, 0);
    EXPECT_GT(run.summary.centresOfTrade, 0);
    EXPECT_GT(run.summary.centresEnded, 0);

    std::set<std::string> capitals;
    for (const std::string& name : HistoryFilesIn(run.files, "history/countries")) {
        const std::string& text = run.files.files.at("history/countries/" + name);
        const size_t at = text.find("capital = ");
        if (at != std::string::npos) capitals.insert(text.substr(at + 10, text.find('\r', at) - at - 10));
        if (at == std::string::npos) continue;
        // Rulers up to the last fifty years of the period (the end date is 1711.1.1).
        size_t last = 0;
        for (size_t found = text.find("monarch = {"); found != std::string::npos; found = text.find("monarch = {", found + 1))
            last = found;
        const size_t dated = text.rfind("\r\n1", last);
        ASSERT_NE(dated, std::string::npos) << name;
        EXPECT_GE(std::atoi(text.c_str() + dated + 2), 1660) << name;
    }
    for (const std::string& name : HistoryFilesIn(run.files, "history/provinces")) {
        const std::string& text = run.files.files.at("history/provinces/" + name);
        // Every block that hands the province over also names its
        // controller (the rebels take control without the land).
        size_t owners = 0, controllers = 0;
        for (size_t at = text.find("owner = "); at != std::string::npos; at = text.find("owner = ", at + 1)) {
            ++owners;
            // Past the land date (the first block), a block that hands the
            // province over adds a core only to land settled from nothing or
            // taken back by a country that held it before.
            const size_t opened = text.rfind(" = {", at);
            const size_t closed = text.find("\r\n}", at);
            const std::string block = text.substr(opened, closed - opened);
            const std::string holder = text.substr(at, text.find('\r', at) - at);
            if (opened != text.find(" = {")) {
                EXPECT_TRUE(block.find("add_core") == std::string::npos || block.find("citysize") != std::string::npos ||
                            text.rfind(holder, opened) != std::string::npos)
                    << name << ": " << block;
            }
        }
        for (size_t at = text.find("controller = "); at != std::string::npos; at = text.find("controller = ", at + 1))
            if (text.compare(at, 18, "controller = \"REB\"") != 0) ++controllers;
        EXPECT_EQ(owners, controllers) << name;
        // A province becomes a centre of trade and ends being one by turns,
        // founded after the start (the defines' start is 1411.4.1).
        bool centre = false;
        for (size_t at = text.find("cot = "); at != std::string::npos; at = text.find("cot = ", at + 1)) {
            const bool founded = text.compare(at + 6, 3, "yes") == 0;
            EXPECT_NE(founded, centre) << name;
            centre = founded;
            const size_t dated = text.rfind("\r\n", text.rfind(" = {", at));
            EXPECT_GT(std::atoi(text.c_str() + dated + 2), 1411) << name;
        }
        if (owners > 1) { EXPECT_EQ(capitals.count(std::to_string(std::atoi(name.c_str()))), 0u) << name; }
    }
    for (const std::string& name : HistoryFilesIn(run.files, "history/wars")) {
        const std::string& war = run.files.files.at("history/wars/" + name);
        const size_t leaves = war.find("rem_attacker");
        ASSERT_NE(leaves, std::string::npos) << name;
        // The attacker and the last defender leave in the same block.
        EXPECT_EQ(war.find('}', leaves), war.find('}', war.rfind("rem_defender"))) << name;
    }
}

// No war of the history sets countries against each other while an
// alliance, a union or a vassalage binds them (the game's start reports
// one as an error), whatever the seed: the years of each war's two sides
// never meet those of such a relation between them.
TEST(WorldHistoryTest, NoWarSetsBoundCountriesAgainstEachOther) {
    auto quoted = [](const std::string& text, const std::string& key, size_t from) {
        const size_t at = text.find(key + " = \"", from);
        if (at == std::string::npos) return std::string();
        const size_t begin = at + key.size() + 4;
        return text.substr(begin, text.find('"', begin) - begin);
    };
    for (const uint64_t seed : {1u, 2u, 3u}) {
        TempDir dir;
        const SHistoryRun run = GenerateHistoryFor("default", seed, dir);
        struct SBond {
            std::string first, second;
            int32_t from, to;
        };
        std::vector<SBond> bonds;
        const std::string& diplomacy = run.files.files.at("history/diplomacy/relations.txt");
        for (const char* kind : {"alliance", "union", "vassal"})
            for (size_t at = diplomacy.find(std::string(kind) + " = {"); at != std::string::npos;
                 at = diplomacy.find(std::string(kind) + " = {", at + 1)) {
                const std::string block = BlockAfter(diplomacy, kind, at);
                const std::string ends = quoted(block, "end_date", 0);
                bonds.push_back({quoted(block, "first", 0), quoted(block, "second", 0),
                                 std::atoi(quoted(block, "start_date", 0).c_str()), ends.empty() ? 9999 : std::atoi(ends.c_str())});
            }
        int32_t wars = 0;
        for (const std::string& name : HistoryFilesIn(run.files, "history/wars")) {
            const std::string& war = run.files.files.at("history/wars/" + name);
            const int32_t from = std::atoi(war.c_str() + war.find("\r\n1") + 2);
            const int32_t to = std::atoi(war.c_str() + war.rfind("\r\n1") + 2);
            std::vector<std::string> attackers, defenders;
            for (size_t at = war.find("add_attacker"); at != std::string::npos; at = war.find("add_attacker", at + 1))
                attackers.push_back(quoted(war, "add_attacker", at));
            for (size_t at = war.find("add_defender"); at != std::string::npos; at = war.find("add_defender", at + 1))
                defenders.push_back(quoted(war, "add_defender", at));
            ++wars;
            for (const std::string& a : attackers)
                for (const std::string& d : defenders)
                    for (const SBond& bond : bonds) {
                        if ((bond.first == a && bond.second == d) || (bond.first == d && bond.second == a)) {
                            EXPECT_TRUE(to < bond.from || bond.to < from)
                                << "seed " << seed << ": " << name << " (" << from << " to " << to << ") against "
                                << bond.first << " " << bond.second << " " << bond.from << " to " << bond.to;
                        }
                    }
        }
        EXPECT_GT(wars, 10) << seed;
    }
}

// The natives of the free land: fierce and hostile next to the countries'
// land, where colonists settle first, so that they rise now and then (a
// monthly chance of (hostileness above 4, halved, plus ferocity) squared in
// 10,000 under the computer); of every temper further out.
TEST(WorldHistoryTest, TheFreeLandsNativesNextToTheCountriesAreFierce) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("default", 1, dir);
    int32_t fierce = 0, mild = 0;
    for (const std::string& name : HistoryFilesIn(run.files, "history/provinces")) {
        const std::string& text = run.files.files.at("history/provinces/" + name);
        const size_t ferocity = text.find("native_ferocity = ");
        const size_t hostileness = text.find("native_hostileness = ");
        if (ferocity == std::string::npos || hostileness == std::string::npos) continue;
        int32_t h = std::atoi(text.c_str() + hostileness + 21) - 4;
        if (h > 0) h /= 2;
        const int32_t t = h + std::atoi(text.c_str() + ferocity + 18);
        if (t >= 7) ++fierce;
        if (t < 7) ++mild;
    }
    EXPECT_GT(fierce, 10);
    EXPECT_GT(mild, 0);
}

// A new game begins with rebels in the field: a revolt of the sample world's
// peasants, dated before the start, in a province that is not a capital.
TEST(WorldHistoryTest, ARevoltBrokeOutBeforeTheStart) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("tiny", 1, dir);
    ASSERT_NE(run.summary.revolt, 0);
    std::string text;
    for (const std::string& name : HistoryFilesIn(run.files, "history/provinces"))
        if (std::atoi(name.c_str()) == run.summary.revolt) text = run.files.files.at("history/provinces/" + name);
    const std::string revolt = BlockAfter(text, "revolt");
    EXPECT_NE(revolt.find("type = peasant_rebels\r\n"), std::string::npos) << text;
    EXPECT_NE(revolt.find("size = 1\r\n"), std::string::npos) << text;
    // Dated 75 days before the start (1411.4.1).
    EXPECT_NE(text.find("1411.1.16 = {\r\n\trevolt = {"), std::string::npos) << text;
    for (const std::string& name : HistoryFilesIn(run.files, "history/countries"))
        EXPECT_EQ(run.files.files.at("history/countries/" + name).find("capital = " + std::to_string(run.summary.revolt) + "\r"),
                  std::string::npos)
            << name;
}

// The default world's court abroad: three years before the start (1411.4.1)
// a country takes land nobody held before or holds after, with its people
// and faith and no natives left, and makes it its capital; the town never
// changes hands again, and the country's history moves its capital only
// there.
TEST(WorldHistoryTest, TheDefaultWorldsCourtSitsAbroadFromThreeYearsBeforeTheStart) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("default", 1, dir);
    const auto& [tag, town] = run.summary.seatAbroad;
    ASSERT_FALSE(tag.empty());
    std::string text, country;
    for (const std::string& name : HistoryFilesIn(run.files, "history/provinces"))
        if (std::atoi(name.c_str()) == town) text = run.files.files.at("history/provinces/" + name);
    for (const std::string& name : HistoryFilesIn(run.files, "history/countries"))
        if (name.rfind(tag + " - ", 0) == 0) country = run.files.files.at("history/countries/" + name);
    const std::string seat = BlockAfter(text, "1408.4.1");
    EXPECT_NE(seat.find("\towner = \"" + tag + "\"\r\n\tcontroller = \"" + tag + "\"\r\n\tadd_core = \"" + tag + "\"\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(seat.find("\tnative_size = 0.000\r\n"), std::string::npos) << text;
    // The country's people and faith, as its undated lines name them.
    auto valueOf = [&country](const std::string& key) {
        const size_t at = country.find(key + " = ");
        const size_t begin = at == std::string::npos ? country.size() : at + key.size() + 3;
        return country.substr(begin, country.find('\r', begin) - begin);
    };
    EXPECT_NE(seat.find("\tculture = " + valueOf("primary_culture") + "\r\n\treligion = " + valueOf("religion") + "\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("owner = "), text.find("owner = ", text.find("1408.4.1"))) << text;
    EXPECT_EQ(text.find("owner = ", text.find("owner = ") + 1), std::string::npos) << text;
    EXPECT_NE(country.find("1408.4.1 = {\r\n\tcapital = " + std::to_string(town) + "\r\n}"), std::string::npos)
        << country;
    EXPECT_EQ(country.find("\tcapital = "), country.rfind("\tcapital = ")) << country;
}

// A country holds a casus belli on a neighbour, its grievance dated within
// the year before the start (1411.4.1) so that the rules, which hold one for
// 365 days, end it in the first year of play; the history itself ends it on
// the day after those days, for a later start. One block, of the two
// countries the summary names, in the tiny world and the default one.
TEST(WorldHistoryTest, ACasusBelliFromTheYearBeforeTheStartEndsInItsFirstYear) {
    auto quoted = [](const std::string& block, const std::string& key) {
        const size_t at = block.find(key + " = \"");
        if (at == std::string::npos) return std::string();
        const size_t begin = at + key.size() + 4;
        return block.substr(begin, block.find('"', begin) - begin);
    };
    const CKT7Date start("1411.4.1");
    for (const char* preset : {"tiny", "default"}) {
        SCOPED_TRACE(preset);
        TempDir dir;
        const SHistoryRun run = GenerateHistoryFor(preset, 1, dir);
        const auto& [holder, target] = run.summary.casusBelli;
        ASSERT_FALSE(holder.empty());
        ASSERT_FALSE(target.empty());
        EXPECT_NE(holder, target);
        const std::string& diplomacy = run.files.files.at("history/diplomacy/relations.txt");
        const size_t at = diplomacy.find("casus_belli = {");
        ASSERT_NE(at, std::string::npos) << diplomacy;
        EXPECT_EQ(diplomacy.find("casus_belli = {", at + 1), std::string::npos) << diplomacy;
        const std::string block = BlockAfter(diplomacy, "casus_belli", at);
        EXPECT_EQ(quoted(block, "first"), holder);
        EXPECT_EQ(quoted(block, "second"), target);
        const CKT7Date begun(quoted(block, "start_date"));
        CKT7Date yearBefore = start;
        yearBefore.AddDays(-365);
        EXPECT_LT(begun.GetTimeCount(), start.GetTimeCount()) << block;
        EXPECT_GT(begun.GetTimeCount(), yearBefore.GetTimeCount()) << block;
        CKT7Date ends = begun;
        ends.AddDays(366);
        EXPECT_EQ(quoted(block, "end_date"), ends.ToString()) << block;
    }
}

// The border war of the default world: its sides join six years before the
// start (1411.4.1) and leave two years after it; the town whose taxes its
// attacker raised and the province that took its faith are taken before
// the start, neither with the attacker's core then; separatists take the
// control of a third four months before the start, and after the start it
// goes over to another country, the revolt over.
TEST(WorldHistoryTest, TheBorderWarsConquestsStandOverTheStart) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("default", 1, dir);
    ASSERT_FALSE(run.summary.borderWar.empty());
    std::string war;
    for (const std::string& name : HistoryFilesIn(run.files, "history/wars"))
        if (name.find(run.summary.borderWar) != std::string::npos) war = run.files.files.at("history/wars/" + name);
    EXPECT_NE(war.find("1405.3.1 = {\r\n\tadd_attacker = "), std::string::npos) << war;
    EXPECT_NE(war.find("1413.3.1 = {\r\n\trem_attacker = "), std::string::npos) << war;
    auto fileOf = [&run](int32_t id) {
        for (const std::string& name : HistoryFilesIn(run.files, "history/provinces"))
            if (std::atoi(name.c_str()) == id) return run.files.files.at("history/provinces/" + name);
        return std::string();
    };
    // The text up to the first block dated in the start's year or later.
    auto beforeStart = [](const std::string& text) {
        size_t at = 0;
        while ((at = text.find("\r\n1", at)) != std::string::npos && std::atoi(text.c_str() + at + 2) < 1411) ++at;
        return text.substr(0, at);
    };
    ASSERT_EQ(run.summary.restless.size(), 2u);
    const std::string taxed = fileOf(run.summary.restless[0]);
    EXPECT_NE(beforeStart(taxed).find("1406.6.1 = {\r\n\towner = "), std::string::npos) << taxed;
    EXPECT_NE(BlockAfter(taxed, "1406.6.1").find("base_tax = 12.000"), std::string::npos) << taxed;
    const std::string converted = fileOf(run.summary.restless[1]);
    EXPECT_NE(beforeStart(converted).find("1408.6.1 = {\r\n\towner = "), std::string::npos) << converted;
    EXPECT_NE(beforeStart(converted).find("1410.6.1 = {\r\n\treligion = "), std::string::npos) << converted;
    for (const std::string& text : {taxed, converted}) {
        const std::string early = beforeStart(text);
        EXPECT_EQ(early.find("add_core", early.find("1406.")), std::string::npos) << text;
    }
    ASSERT_NE(run.summary.heldByRebels, 0);
    const std::string held = fileOf(run.summary.heldByRebels);
    const std::string rising = BlockAfter(held, "1410.12.1");
    EXPECT_NE(rising.find("controller = \"REB\""), std::string::npos) << held;
    EXPECT_NE(BlockAfter(rising, "revolt").find("type = separatist_rebels"), std::string::npos) << held;
    const size_t over = held.find("owner = ", held.find("1410.12.1"));
    ASSERT_NE(over, std::string::npos) << held;
    EXPECT_NE(held.find("revolt = {\r\n\t}", over), std::string::npos) << held;
}

// A new game sets every technology table to the group's start level: the
// pirates' history names the sample world's group whose start level already
// allows blockades (riverland, level 2), so that they put to sea.
TEST(WorldHistoryTest, ThePiratesStartInAGroupThatBlockades) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("tiny", 1, dir);
    const std::vector<std::string> files = HistoryFilesIn(run.files, "history/countries");
    const auto pirates = std::find_if(files.begin(), files.end(),
                                      [](const std::string& name) { return name.rfind("PIR - ", 0) == 0; });
    ASSERT_NE(pirates, files.end());
    EXPECT_NE(run.files.files.at("history/countries/" + *pirates).find("technology_group = riverland\r\n"),
              std::string::npos);
}

// The check's walk over the tiny world passes; a capital that falls, a
// province handed over without a controller and a ruler's block left out
// are each named with their date and object.
TEST(WorldHistoryTest, TheCheckWalksTheHistoryBothWaysAndNamesWhatBreaks) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("tiny", 1, dir);
    std::string error;
    ASSERT_GE(WriteWorldHistory(run.files, dir.Path().string(), error), 0) << error;
    std::string summary;
    const std::vector<std::string> clean = CheckWorldHistory(dir.Path().string(), summary);
    EXPECT_TRUE(clean.empty()) << clean.front();
    EXPECT_NE(summary.find("22 dates"), std::string::npos) << summary;

    // The first landed country's capital, and another landed country; not
    // the country of one province, which has no land left without it.
    std::string capital, tag, other;
    for (const std::string& name : HistoryFilesIn(run.files, "history/countries")) {
        const std::string& text = run.files.files.at("history/countries/" + name);
        const size_t at = text.find("capital = ");
        if (at == std::string::npos || name.rfind(run.summary.oneProvince.first + " - ", 0) == 0) continue;
        if (!tag.empty()) {
            other = name.substr(0, 3);
            break;
        }
        tag = name.substr(0, 3);
        capital = text.substr(at + 10, text.find('\r', at) - at - 10);
    }
    ASSERT_FALSE(other.empty());
    std::string capitalFile;
    for (const std::string& name : HistoryFilesIn(run.files, "history/provinces"))
        if (name.rfind(capital + " - ", 0) == 0) capitalFile = name;
    ASSERT_FALSE(capitalFile.empty());

    struct SBreak {
        const char* what;
        std::string file;
        std::string added;
        std::string named;
        const char* when;  // the date the problem names
    };
    const std::vector<SBreak> breaks = {
        {"a fallen capital", "history/provinces/" + capitalFile,
         "1500.1.1 = {\r\n\towner = \"" + other + "\"\r\n\tcontroller = \"" + other + "\"\r\n}\r\n",
         tag + " does not hold its capital " + capital, "15"},
        {"no controller", "history/provinces/" + capitalFile, "1500.1.1 = {\r\n\tcontroller = \"XXX\"\r\n}\r\n",
         "province " + capital + " has an owner and no controller", "15"},
        // Read with the files, so named with the start.
        {"an unknown country", "history/provinces/" + capitalFile, "1500.1.1 = {\r\n\tadd_core = \"QQQ\"\r\n}\r\n",
         "error logged: Unknown countrytag QQQ", "the start"},
    };
    for (const SBreak& broken : breaks) {
        TempDir copy;
        CopyGameData(copy);
        SWorldOptions options;
        SWorldFiles map;
        ASSERT_TRUE(GetWorldPreset("tiny", options));
        ASSERT_TRUE(GenerateWorld(options, map, error));
        ASSERT_GE(WriteWorldFiles(map, copy.Path().string(), error), 0) << error;
        SWorldFiles history = run.files;
        history.files[broken.file] += broken.added;
        ASSERT_GE(WriteWorldHistory(history, copy.Path().string(), error), 0) << error;
        const std::vector<std::string> problems = CheckWorldHistory(copy.Path().string(), summary);
        const auto named = std::find_if(problems.begin(), problems.end(), [&broken](const std::string& problem) {
            return problem.find(broken.named) != std::string::npos;
        });
        EXPECT_NE(named, problems.end()) << broken.what << " " << problems.size() << " " << (problems.empty() ? "" : problems.front());
        if (named != problems.end()) { EXPECT_EQ(named->rfind(broken.when, 0), 0u) << *named; }
    }
}

// By hand, as the map's full-size check: the full-size world with 250
// countries, its history generated and walked.
TEST(WorldHistoryTest, DISABLED_TheFullSizeWorldsHistoryPassesTheCheck) {
    TempDir dir;
    CopyGameData(dir);
    SWorldOptions options;
    ASSERT_TRUE(GetWorldPreset("full", options));
    options.countries = 250;
    std::string error;
    ASSERT_TRUE(WriteWorldWithHistory(options, dir.Path().string(), error)) << error;
    std::string summary;
    const std::vector<std::string> problems = CheckWorldHistory(dir.Path().string(), summary);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The file of a history folder whose name begins with the prefix ("" when
// there is none).
std::string HistoryFileOf(const SHistoryRun& run, const std::string& folder, const std::string& prefix) {
    for (const std::string& name : HistoryFilesIn(run.files, folder))
        if (name.rfind(prefix, 0) == 0) return run.files.files.at(folder + "/" + name);
    return "";
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The value of an undated "key = value" line of a country file.
std::string CountryValue(const std::string& country, const std::string& key) {
    const std::string lines = "\n" + country;
    const size_t at = lines.find("\n" + key + " = ");
    const size_t begin = at == std::string::npos ? lines.size() : at + key.size() + 4;
    return lines.substr(begin, lines.find('\r', begin) - begin);
}

// The tiny world's country of one province: a country the land left without
// any holds, from the land date (1311.4.1) and over the whole period, one
// province next to a country's land, with no natives left, its capital; a
// crown of the people and faith of another country, and in none of the
// history's wars, so that nothing takes the province.
TEST(WorldHistoryTest, TheTinyWorldHasACountryOfOneProvinceOfAnothersPeople) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("tiny", 1, dir);
    const auto& [tag, id] = run.summary.oneProvince;
    ASSERT_FALSE(tag.empty());
    ASSERT_GT(id, 0);
    const std::string province = HistoryFileOf(run, "history/provinces", std::to_string(id) + " - ");
    EXPECT_EQ(CountOf(province, "owner = "), 1u) << province;
    EXPECT_NE(BlockAfter(province, "1311.4.1").find("\towner = \"" + tag + "\"\r\n\tcontroller = \"" + tag +
                                                    "\"\r\n\tadd_core = \"" + tag + "\"\r\n"),
              std::string::npos)
        << province;
    EXPECT_NE(province.find("\tnative_size = 0.000\r\n"), std::string::npos) << province;
    const std::string country = HistoryFileOf(run, "history/countries", tag + " - ");
    EXPECT_EQ(CountryValue(country, "government"), "crown_rule");
    EXPECT_EQ(CountOf(country, "capital = "), 1u) << country;
    EXPECT_EQ(CountryValue(country, "capital"), std::to_string(id));
    for (const std::string& name : HistoryFilesIn(run.files, "history/wars"))
        EXPECT_EQ(run.files.files.at("history/wars/" + name).find("\"" + tag + "\""), std::string::npos) << name;

    bool kin = false;
    for (const std::string& name : HistoryFilesIn(run.files, "history/countries")) {
        const std::string& other = run.files.files.at("history/countries/" + name);
        kin = kin || (name.rfind(tag + " - ", 0) != 0 && other.find("capital = ") != std::string::npos &&
                      CountryValue(other, "primary_culture") == CountryValue(country, "primary_culture") &&
                      CountryValue(other, "religion") == CountryValue(country, "religion"));
    }
    EXPECT_TRUE(kin) << country;

    // A neighbour over land held at the land date.
    CMap* map = CreateMapFromFolder(dir / "map");
    ASSERT_TRUE(map && map->IsBuilt());
    bool next = false;
    for (const SNeighbor& n : map->GetMapProvince(id)->GetTemplate()->GetNeighbors())
        next = next || ((n.kind == NEIGHBOR_LAND || n.kind == NEIGHBOR_RIVER) &&
                        BlockAfter(HistoryFileOf(run, "history/provinces", std::to_string(n.id) + " - "), "1311.4.1")
                                .find("owner = \"") != std::string::npos);
    DestroyMap();
    EXPECT_TRUE(next);
}

// The default world's island: a port that no land touches (every
// neighbour is sea) is held from the land date and over the whole period by
// a country whose capital lies elsewhere, people, faith and core; its
// holder's technology group knows it at the start.
TEST(WorldHistoryTest, TheDefaultWorldHasAnIslandHeldFromAfar) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("default", 1, dir);
    const auto& [tag, id] = run.summary.island;
    ASSERT_FALSE(tag.empty());
    ASSERT_GT(id, 0);
    const std::string island = HistoryFileOf(run, "history/provinces", std::to_string(id) + " - ");
    EXPECT_EQ(CountOf(island, "owner = "), 1u) << island;
    const std::string held = BlockAfter(island, "1311.4.1");
    EXPECT_NE(held.find("\towner = \"" + tag + "\"\r\n\tcontroller = \"" + tag + "\"\r\n\tadd_core = \"" + tag + "\"\r\n"),
              std::string::npos)
        << island;
    const std::string country = HistoryFileOf(run, "history/countries", tag + " - ");
    EXPECT_NE(held.find("\tculture = " + CountryValue(country, "primary_culture") + "\r\n\treligion = " +
                        CountryValue(country, "religion") + "\r\n"),
              std::string::npos)
        << island;
    EXPECT_NE(CountryValue(country, "capital"), std::to_string(id));
    EXPECT_NE(island.find("discovered_by = " + CountryValue(country, "technology_group") + "\r\n"), std::string::npos)
        << island;

    CMap* map = CreateMapFromFolder(dir / "map");
    ASSERT_TRUE(map && map->IsBuilt());
    const CProvince* province = map->GetMapProvince(id);
    EXPECT_TRUE(province->IsLand());
    EXPECT_TRUE(province->HasPort());
    EXPECT_FALSE(province->GetTemplate()->GetNeighbors().empty());
    for (const SNeighbor& n : province->GetTemplate()->GetNeighbors())
        EXPECT_FALSE(map->GetMapProvince(n.id)->IsLand()) << n.id;
    DestroyMap();
}

// The owner of a province at the start (the defines' start is 1411.4.1):
// the last owner its dated blocks name up to that day ("" when none).
std::string OwnerAtStart(const std::string& province) {
    std::string owner;
    for (size_t at = province.find("owner = \""); at != std::string::npos; at = province.find("owner = \"", at + 1)) {
        const size_t dated = province.rfind("\r\n", province.rfind(" = {", at));
        const std::string date = province.substr(dated + 2, province.find(' ', dated + 2) - dated - 2);
        const std::vector<std::string> parts = SplitString(date, '.');
        if (parts.size() != 3) continue;
        const int32_t day = std::atoi(parts[0].c_str()) * 10000 + std::atoi(parts[1].c_str()) * 100 + std::atoi(parts[2].c_str());
        if (day <= 14110401 && province.compare(at - 1, 1, "\t") == 0) owner = province.substr(at + 9, 3);
    }
    return owner;
}

// A country learns a province at the start only through its technology
// group, so the group of every country holding land at the start knows
// that land and the land across its borders, wherever it lies (the tiny
// maps of seeds 2 and 3 have land held on a continent of its own).
TEST(WorldHistoryTest, EveryOwnersGroupKnowsItsLandAndItsBordersAtTheStart) {
    for (const uint64_t seed : {1u, 2u, 3u}) {
        TempDir dir;
        const SHistoryRun run = GenerateHistoryFor("tiny", seed, dir, seed);
        CMap* map = CreateMapFromFolder(dir / "map");
        ASSERT_TRUE(map && map->IsBuilt());
        int32_t owned = 0;
        for (const std::string& name : HistoryFilesIn(run.files, "history/provinces")) {
            const int32_t id = std::atoi(name.c_str());
            const std::string owner = OwnerAtStart(run.files.files.at("history/provinces/" + name));
            if (owner.empty()) continue;
            ++owned;
            const std::string group = CountryValue(HistoryFileOf(run, "history/countries", owner + " - "), "technology_group");
            ASSERT_FALSE(group.empty()) << owner;
            std::vector<int32_t> known = {id};
            for (const SNeighbor& n : map->GetMapProvince(id)->GetTemplate()->GetNeighbors())
                if (n.kind == NEIGHBOR_LAND || n.kind == NEIGHBOR_RIVER) known.push_back(n.id);
            for (const int32_t near : known) {
                const std::string text = HistoryFileOf(run, "history/provinces", std::to_string(near) + " - ");
                if (text.empty()) continue;  // not land the history describes
                EXPECT_NE(("\n" + text).find("\ndiscovered_by = " + group + "\r\n"), std::string::npos)
                    << "seed " << seed << ": " << near << " next to " << owner << "'s " << id;
            }
        }
        DestroyMap();
        EXPECT_GT(owned, 0);
    }
}

// A country file that names no historical units (every one of a world
// with generated countries) gets those its technology group fields from
// the start, the group's own infantry and cavalry where it has them, else
// those of no group, so that the game's set-up finds a default for both;
// the countries without land and group have the null group's spearmen. The
// sample world's own country files, which name their units, stay as they
// are.
TEST(WorldHistoryTest, CountryFilesWithoutUnitsGetTheirGroupsUnits) {
    TempDir own;
    for (const auto& [path, bytes] : GenerateHistoryFor("tiny", 1, own).files.files)
        EXPECT_EQ(path.rfind("history/", 0), 0u) << path;

    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("tiny", 1, dir, 0, 12);
    const std::map<std::string, std::string> units = {{"riverland", "levy_pikemen mounted_sergeants"},
                                                      {"uplands", "clan_skirmishers mounted_sergeants"},
                                                      {"steppe", "native_spearmen steppe_riders"},
                                                      {"", "native_spearmen"}};
    std::set<std::string> groups;
    int32_t files = 0;
    for (const std::string& line : SplitString(dir.ReadFile("common/countries.txt"), '\n')) {
        if (line.size() < 8 || line[0] == '#') continue;
        const std::string tag = line.substr(0, 3);
        std::string file = "common/" + line.substr(7, line.find('"', 7) - 7);
        std::replace(file.begin(), file.end(), '\\', '/');
        ASSERT_EQ(run.files.files.count(file), 1u) << tag;
        const std::string& text = run.files.files.at(file);
        // The generated file as it was, the units after it.
        EXPECT_EQ(text.rfind(dir.ReadFile(file), 0), 0u) << tag;
        const std::string group = CountryValue(HistoryFileOf(run, "history/countries", tag + " - "), "technology_group");
        ASSERT_EQ(units.count(group), 1u) << tag << " " << group;
        EXPECT_EQ(text.substr(dir.ReadFile(file).size()), "historical_units = { " + units.at(group) + " }\r\n") << tag;
        groups.insert(group);
        ++files;
    }
    EXPECT_EQ(files, 12);
    EXPECT_EQ(groups.size(), units.size());
}

TEST(WorldHistoryTest, WritingAgainKeepsUnchangedFilesAndDropsStaleOnes) {
    namespace fs = std::filesystem;
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("tiny", 1, dir);
    std::string error;
    ASSERT_EQ(WriteWorldHistory(run.files, dir.Path().string(), error), static_cast<int32_t>(run.files.files.size()))
        << error;
    const fs::path advisors = dir.Path() / "history/advisors/advisors.txt";
    const fs::file_time_type old = fs::last_write_time(advisors) - std::chrono::hours(1);
    fs::last_write_time(advisors, old);
    // A province file of a world made before, and a note that is no history file.
    dir.WriteFile("history/provinces/9999 - Gone.txt", "owner = \"XXX\"\r\n");
    dir.WriteFile("history/provinces/readme.md", "kept\r\n");

    EXPECT_EQ(WriteWorldHistory(run.files, dir.Path().string(), error), 0) << error;
    EXPECT_EQ(fs::last_write_time(advisors), old);
    EXPECT_FALSE(fs::exists(dir.Path() / "history/provinces/9999 - Gone.txt"));
    EXPECT_TRUE(fs::exists(dir.Path() / "history/provinces/readme.md"));
}

// The start as the map modes show it, in the default world: the emperor's
// land and the free land next to it are the empire's from the land date,
// an elector's land lies outside it; a town of the border war is held by
// separatists, not its owner; the steppe's countries have land to
// discover. The check finds all of it at the start.
TEST(WorldHistoryTest, TheDefaultWorldsStartShowsEveryMapMode) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("default", 1, dir);
    const SWorldHistorySummary& summary = run.summary;

    ASSERT_FALSE(summary.outsideElector.empty());
    const std::string elector = HistoryFileOf(run, "history/countries", summary.outsideElector + " - ");
    EXPECT_NE(BlockAfter(elector, "1311.4.1").find("elector = yes"), std::string::npos) << elector;
    EXPECT_EQ(BlockAfter(elector, "1311.4.1").find("emperor = yes"), std::string::npos) << elector;
    // The emperor of the start: crowned at the land date.
    std::string emperor;
    for (const std::string& name : HistoryFilesIn(run.files, "history/countries"))
        if (BlockAfter(run.files.files.at("history/countries/" + name), "1311.4.1").find("emperor = yes") !=
            std::string::npos)
            emperor = name.substr(0, 3);
    ASSERT_FALSE(emperor.empty());
    EXPECT_NE(emperor, summary.outsideElector);
    int32_t empire = 0, electorsLand = 0, emperorsLand = 0, free = 0;
    for (const std::string& name : HistoryFilesIn(run.files, "history/provinces")) {
        const std::string& text = run.files.files.at("history/provinces/" + name);
        const bool in = text.find("hre = yes\r\n") != std::string::npos;
        empire += in;
        // Undated, before the first dated block.
        if (in) { EXPECT_LT(text.find("hre = yes"), text.find(" = {")) << name; }
        const std::string owner = OwnerAtStart(text);
        if (owner == summary.outsideElector) ++electorsLand;
        if (owner == emperor) ++emperorsLand;
        free += in && owner.empty();
        // The emperor's land and free land only.
        EXPECT_EQ(in, owner == emperor || (in && owner.empty())) << name;
    }
    EXPECT_EQ(empire, summary.empireProvinces);
    EXPECT_GT(electorsLand, 0);
    EXPECT_GT(emperorsLand, 0);
    EXPECT_EQ(empire, emperorsLand + free);
    EXPECT_GT(free, 0);

    // The border war's town that separatists hold over the start: its owner
    // the attacker, its controller the rebels.
    ASSERT_GT(summary.heldByRebels, 0);
    const std::string town = HistoryFileOf(run, "history/provinces", std::to_string(summary.heldByRebels) + " - ");
    const std::string owner = OwnerAtStart(town);
    ASSERT_FALSE(owner.empty());

    // The steppe's countries (the mapdemo tests play Orrhenland) have not
    // discovered the isles held by the other groups' countries.
    int32_t unknownToSteppe = 0;
    for (const std::string& name : HistoryFilesIn(run.files, "history/provinces"))
        unknownToSteppe += run.files.files.at("history/provinces/" + name).find("discovered_by = steppe\r\n") ==
                           std::string::npos;
    EXPECT_GT(unknownToSteppe, 0);
    EXPECT_EQ(CountryValue(HistoryFileOf(run, "history/countries", "ORH - "), "technology_group"), "steppe");

    std::string error;
    ASSERT_GE(WriteWorldHistory(run.files, dir.Path().string(), error), 0) << error;
    std::string walked;
    const std::vector<std::string> problems = CheckWorldHistory(dir.Path().string(), walked);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_NE(walked.find(" is an elector outside the empire of " + std::to_string(summary.empireProvinces) +
                          " provinces, REB holds " + std::to_string(summary.heldByRebels) + " of " + owner + ", "),
              std::string::npos)
        << walked;
    EXPECT_EQ(walked.find(", 0 of "), std::string::npos) << walked;
}

// The check names each fact of the start that the default world's history
// loses: the empire, the elector outside it, the town held by another than
// its owner, the land still to discover.
TEST(WorldHistoryTest, TheCheckNamesAMissingFactOfTheStart) {
    TempDir dir;
    const SHistoryRun run = GenerateHistoryFor("default", 1, dir);
    ASSERT_GT(run.summary.heldByRebels, 0);
    // Every group a province file names, the rebels' and the pirates' aside.
    std::set<std::string> groups;
    for (const auto& [path, text] : run.files.files)
        for (size_t at = text.find("discovered_by = "); at != std::string::npos; at = text.find("discovered_by = ", at + 1))
            groups.insert(text.substr(at + 16, text.find('\r', at) - at - 16));
    groups.erase("REB");
    groups.erase("PIR");
    ASSERT_FALSE(groups.empty());
    const std::string occupation = "\tcontroller = \"REB\"\r\n";
    struct SCase {
        const char* what;
        std::function<void(const std::string& path, std::string& text)> edit;
        const char* named;
    };
    const std::vector<SCase> cases = {
        {"no empire",
         [](const std::string&, std::string& text) {
             for (size_t at; (at = text.find("hre = yes\r\n")) != std::string::npos;) text.erase(at, 11);
         },
         "the start: no province is in the empire"},
        {"every elector in it",
         [](const std::string& path, std::string& text) {
             if (path.rfind("history/provinces/", 0) == 0 && text.find("hre = yes") == std::string::npos)
                 text.insert(0, "hre = yes\r\n");
         },
         "the start: no elector's land lies wholly outside the empire"},
        {"no town held by another",
         [&](const std::string& path, std::string& text) {
             if (path.rfind("history/provinces/" + std::to_string(run.summary.heldByRebels) + " - ", 0) != 0) return;
             const size_t at = text.find(occupation);
             if (at != std::string::npos) text.erase(at, occupation.size());
         },
         "the start: no province is held by another than its owner"},
        {"nothing to discover",
         [&](const std::string& path, std::string& text) {
             if (path.rfind("history/provinces/", 0) != 0) return;
             for (const std::string& group : groups)
                 if (text.find("discovered_by = " + group + "\r\n") == std::string::npos)
                     text.insert(0, "discovered_by = " + group + "\r\n");
         },
         "the start: every country that holds land has discovered every province"},
    };
    SWorldOptions options;
    SWorldFiles map;
    std::string error;
    ASSERT_TRUE(GetWorldPreset("default", options));
    ASSERT_TRUE(GenerateWorld(options, map, error)) << error;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir copy;
        CopyGameData(copy);
        ASSERT_GE(WriteWorldFiles(map, copy.Path().string(), error), 0) << error;
        SWorldFiles history = run.files;
        for (auto& [path, text] : history.files) c.edit(path, text);
        ASSERT_NE(history.files, run.files.files);
        ASSERT_GE(WriteWorldHistory(history, copy.Path().string(), error), 0) << error;
        std::string summary;
        const std::vector<std::string> problems = CheckWorldHistory(copy.Path().string(), summary);
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.named), problems.end())
            << problems.size() << " " << (problems.empty() ? "" : problems.front());
    }
}

// The colours the map modes classify provinces by: every two of a kind (the
// countries, religions, culture groups and regions as a new game on the
// sample world gives them, and the area colours centres of trade take) lie
// at least 24 apart in some channel, and as far from the colours the map
// modes draw of their own; every region has one.
TEST(WorldHistoryTest, TheSampleWorldsMapColoursLieApart) {
    constexpr int32_t kApart = 24;
    const uint32_t fixed[] = {0x666666, 0x999999, 0x7F7F7F, 0x333333, 0x00CC00, 0x009900, 0x004C00,
                              0x00E500, 0x00B200, 0x00CCE5, 0x00B2B2, 0xB20000, 0x007F7F};
    const auto apart = [](uint32_t a, uint32_t b) {
        int32_t most = 0;
        for (int32_t shift : {0, 8, 16})
            most = std::max(most, std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)));
        return most;
    };
    TempDir dir;
    SWorldOptions options;
    SWorldFiles map;
    std::string error;
    ASSERT_TRUE(GetWorldPreset("default", options));
    ASSERT_TRUE(GenerateWorld(options, map, error)) << error;
    CopyGameData(dir);
    ASSERT_GE(WriteWorldFiles(map, dir.Path().string(), error), 0) << error;
    std::vector<SWorldMapColour> colours;
    ASSERT_TRUE(GetWorldMapColours(dir.Path().string(), colours, error)) << error;
    std::map<std::string, int32_t> kinds;
    for (size_t i = 0; i < colours.size(); ++i) {
        const SWorldMapColour& a = colours[i];
        ++kinds[a.kind];
        EXPECT_EQ(a.argb >> 24, 0xFFu) << a.kind << " " << a.name;
        for (const uint32_t own : fixed) {
            EXPECT_GE(apart(a.argb, own), kApart) << a.kind << " " << a.name << " near the mode colour " << std::hex << own;
        }
        for (size_t j = i + 1; j < colours.size(); ++j) {
            if (colours[j].kind != a.kind) continue;
            EXPECT_GE(apart(a.argb, colours[j].argb), kApart) << a.kind << " " << a.name << " and " << colours[j].name;
        }
    }
    EXPECT_EQ(kinds["country"], 14);
    EXPECT_EQ(kinds["religion"], 6);
    EXPECT_GE(kinds["culture group"], 2);
    EXPECT_GT(kinds["region"], 30);
    EXPECT_GE(kinds["area"], kinds["region"]);
}

}  // namespace
