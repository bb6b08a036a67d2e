/*
 * Gives each test a small world whose countries and provinces each have a history object, with
 * helpers to read, apply and print them. Set-up loads the rule lists, then the countries, then the
 * game state, and only then makes the histories, because these are bound to live country and
 * province objects. A test reads the fixture files, moves the world between two dates and compares
 * the text dumps taken before and after. The histories write into the shared countries, provinces
 * and game state, and the dump reads the result back from there.
 */
#pragma once
// The province test world (four countries VEL, ORM, TAM, KAL and the eight
// land provinces 1 to 8) with what the histories further name: governments,
// policies (one of them also an idea's name), a second idea group, rebel
// types, an advisor type, and an installed game state for the empire, the
// global flags, the revolution target and the advisor pools. The histories
// of the fixture folder (tests/source/history/fixture) are read over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryHistory.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "game/GameState.h"
#include "map/ProvinceHistory.h"
#include "map/RebelType.h"
#include "military/Leader.h"
#include "rules/AdvisorType.h"
#include "rules/Flags.h"
#include "rules/Government.h"
#include "rules/Policy.h"
#include "rules/TechnologyStatus.h"
#include "source/map/ProvinceWorld.h"

// Owns the histories and the game state, while the countries and provinces belong to the databases
// behind Country(tag) and P(id). The histories must therefore go before the base class takes those
// objects down.
class CHistoryWorld : public CProvinceWorld {
protected:
    // Two levels of the land table, so that a level change shows.
    std::string TechnologyText() const override {
        // Both levels sit in the one land table, which Dump prints as "land=" through GetLevel(0).
        // The groups western and eastern must stay, since Dump looks them up by name and uses the
        // result directly.
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } "
               "technology = { id = 1 average_year = 1420 } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }

    void SetUp() override {
        // The two counters start again at 1 before the base set-up, so that the numbers handed out
        // do not depend on which tests ran earlier in the same process.
        SetNextMonarchNumber(1);
        SetLeaderIdCounter(1);
        CProvinceWorld::SetUp();
        // The capture begins after the base set-up, so the check below judges the reads made here
        // and not those of the base class.
        CLogCapture capture;
        // The policies go in before the countries are made again, because each country builds its
        // sliders from the policy list present at that moment.
        Read("court_balance = { tax_income = 0.01 }\r\nopen_courts = { trade_efficiency = 0.01 }\r\n", LoadPolicyDatabase);
        // The countries make their policy sliders when they are made: the
        // list is read again over the policies.
        const std::string body = "color = { 40 90 160 } graphical_culture = latingfx "
                                 "leader_names = { a b c d e f g h i j } ship_names = { a b c d e f g h i j } "
                                 "monarch_names = { \"Aldric #1\" = 10 }";
        std::string list;
        // All seven entries share one body, so the countries differ only by tag until a history
        // changes them.
        for (const char* tag : {"REB", "NAT", "PIR", "VEL", "ORM", "TAM", "KAL"})
            list += std::string(tag) + " = { " + body + " }\r\n";
        // The countries of the base set-up end here. A CCountry pointer taken before this point
        // must not be used afterwards, and Country(tag) has to be asked again.
        ClearCountryProvinces();
        DestroyCountryDatabase();
        Read(list, [](CReader& r) { GetCountryDatabase()->Load(r); });
        Read("crown_rule = { monarchy = yes }\r\ntemple_rule = { religion = yes }\r\n",
             [](CReader& r) { LoadGovernmentDatabase(GetGovernmentDatabase(), r); });
        Read("nationalist_rebels = { }\r\nreligious_rebels = { }\r\n",
             [](CReader& r) { GetRebelTypeDatabase().Load(r); });
        Read("statesman = { chance = 1 tax_income = 0.1 }\r\n",
             [](CReader& r) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r); });
        // ADD_FAILURE marks the test as failed but lets set-up run on, so one run reports each bad
        // line of the lists.
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) ADD_FAILURE() << "set-up: " << line.text;
        m_game = std::make_unique<CGameState>();
        SetGameState(m_game.get());
        // The fake view answers the date and the options; the game state
        // stays the one the history reaches for the empire and the flags.
        SetGameStateView(&m_view);
        // The history of province id lands at index id - 1, so province 8 is at index 7.
        // ReadFixture pairs file names with histories by this position.
        for (int32_t id = 1; id <= 8; ++id) m_provinceHistories.push_back(std::make_unique<CProvinceHistory>(&P(id)));
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"})
            m_countryHistories.push_back(std::make_unique<CCountryHistory>(&Country(tag)));
    }

    // Releases things against the order of their dependence: first the histories that point at
    // countries and provinces, then the game state, then the rule lists, and the base world last.
    void TearDown() override {
        m_provinceHistories.clear();
        m_countryHistories.clear();
        // The global pointer is cleared before the object is deleted, so that nothing can reach a
        // dead game state through it.
        SetGameState(nullptr);
        m_game.reset();
        DestroyRebelTypeDatabase();
        DestroyAdvisorTypeDatabase();
        DestroyPolicyDatabase();
        DestroyGovernmentDatabase();
        CProvinceWorld::TearDown();
    }

    // Reads the fixture folder's files into the histories; the Error lines.
    std::vector<std::string> ReadFixture() {
        CLogCapture capture;
        const std::string root = std::string(KT7_SOURCE_DIR) + "/tests/source/history/fixture/";
        // The order must match the tags in SetUp, because only the index joins a file to its
        // history. Swapping two names would read one country's past into another.
        const char* countries[] = {"VEL - Velmar", "ORM - Ormand", "TAM - Tamsel", "KAL - Kallor"};
        for (size_t i = 0; i < 4; ++i) ReadFile(*m_countryHistories[i], root + "Countries/" + countries[i] + ".txt");
        const char* provinces[] = {"1 - Ashford", "2 - Velhaven", "3 - Coldmere", "4 - Dunmark",
                                   "5 - Eastwold", "6 - Fenwick", "7 - Greywater", "8 - Hollin"};
        // Index 0 is "1 - Ashford" and goes to the history of province 1, and so on up to index 7
        // for province 8.
        for (size_t i = 0; i < 8; ++i) ReadFile(*m_provinceHistories[i], root + "Provinces/" + provinces[i] + ".txt");
        std::vector<std::string> errors;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) errors.push_back(line.text);
        return errors;
    }

    // A file that cannot be opened fails the expectation but not the run: the text is then empty
    // and the remaining files are still read. Parse errors are reported with the path, separately
    // from the logged errors that ReadFixture returns.
    static void ReadFile(CPersistent& history, const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        EXPECT_TRUE(file.good()) << path;
        // The extra brackets around the first iterator are needed, since without them C++ takes
        // the line for a function declaration.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        CInput input = CInput::Text(text, path);
        history.Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << path << ": " << input->GetErrorText();
    }

    // Every history between two dates: forwards countries first, then the
    // provinces, each in list order; backwards the other way round, so that
    // what several histories change (the emperor, the global flags, a
    // discovery by a country's group) is put back in the opposite order.
    void ApplyAll(const char* from, const char* to) {
        const CKT7Date a(from), b(to);
        // Equal dates count as backwards. From 1400.1.1 to 1450.1.1 the order is VEL to KAL and
        // then 1 to 8, and the way back runs 8 to 1 and then KAL to VEL.
        if (b > a) {
            for (const auto& history : m_countryHistories) history->ApplyBetween(a, b);
            for (const auto& history : m_provinceHistories) history->ApplyBetween(a, b);
            return;
        }
        for (auto it = m_provinceHistories.rbegin(); it != m_provinceHistories.rend(); ++it) (*it)->ApplyBetween(a, b);
        for (auto it = m_countryHistories.rbegin(); it != m_countryHistories.rend(); ++it) (*it)->ApplyBetween(a, b);
    }

    // What the histories touch, one line per fact.
    std::string Dump() {
        // The names looked for are fixed lists, so a culture, idea, flag or building outside them
        // changes nothing in the text. A fixture that brings in a new name needs it added here as
        // well. Government, culture, religion, ruler and trade goods are read without a null test
        // and must be set.
        std::string out;
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
            CCountry& c = Country(tag);
            out += std::string(tag) + ": gov=" + c.GetGovernment()->GetName() +
                   " culture=" + c.GetPrimaryCulture()->GetName() + " religion=" + c.GetReligion()->GetName() +
                   " group=" + c.GetTechnologyGroup().GetName() + " unit=" + GetTokenText(c.GetUnitType()) +
                   " capital=" + std::to_string(c.GetCapital()) + " land=" +
                   std::to_string(c.GetTechnologyStatus().GetLevel(0)) + "\n  accepted=";
            for (const char* culture : {"ostran", "dravesh", "kelt"})
                if (c.HasAcceptedCulture(Culture(culture))) out += std::string(culture) + " ";
            out += " policies=";
            // A slot without a policy prints "?", which keeps it apart from a policy at position
            // 0.
            for (int32_t i = 0; i < 2; ++i)
                out += (c.GetPolicy(i) ? std::to_string(c.GetPolicy(i)->GetPosition()) : std::string("?")) + " ";
            out += " ideas=";
            for (const char* idea : {"tolerant_faith", "open_courts"})
                if (c.HasIdea(GetIdeaDatabase().Find(idea))) out += std::string(idea) + " ";
            out += "\n  ruler=" + c.GetMonarch()->GetName() + " previous=";
            for (const CMonarch* m : c.GetPreviousMonarchs()) out += m->GetName() + ",";
            out += " leaders=";
            for (const CLeader* l : c.GetLeaders()) out += l->GetName() + "@" + l->GetActivationDate().ToString() + ",";
            out += "\n  flags=";
            // Each flag is printed as 1 or 0, so one that was set and then cleared reads the same
            // as one never set.
            for (const char* flag : {"founded", "pilgrims"})
                out += std::string(flag) + ":" + (c.GetFlags().HasFlag(flag) ? "1 " : "0 ");
            out += " decisions=";
            for (const std::string& d : c.GetHistoricalDecisions()) out += d + ",";
            out += " friends=";
            for (const CCountryTag& t : c.GetHistoricalFriends()) out += t.GetText() + ",";
            out += " elector=" + std::string(GetEmpire().IsElector(c.GetTag()) ? "yes" : "no") + "\n";
        }
        out += "emperor=" + GetEmpire().GetEmperor().GetText() +
               " revolution=" + m_game->GetRevolutionTarget().GetText() + " global=";
        for (const char* flag : {"great_fair", "comet_seen"})
            out += std::string(flag) + ":" + (m_game->GetFlags().HasFlag(flag) ? "1 " : "0 ");
        out += "\n";
        for (int32_t id = 1; id <= 8; ++id) {
            CProvince& p = P(id);
            out += std::to_string(id) + ": owner=" + p.GetOwnerTag().GetText() +
                   " controller=" + p.GetControllerTag().GetText() + " cores=";
            for (const char* tag : {"VEL", "ORM", "TAM", "KAL"})
                if (p.HasCore(Tag(tag))) out += std::string(tag) + ",";
            out += " culture=" + p.GetCulture()->GetName() + " religion=" + p.GetReligion()->GetName() +
                   " goods=" + p.GetTradeGoods()->GetName() + "\n  tax=" + FixedToString(p.GetBaseTax()) +
                   " manpower=" + FixedToString(p.GetManpower()) + " risk=" + FixedToString(p.GetBaseRevoltRisk()) +
                   " city=" + FixedToString(p.GetCitySize()) + " natives=" + FixedToString(p.GetNativeSize()) + "/" +
                   std::to_string(p.GetNativeFerocity()) + "/" + std::to_string(p.GetNativeHostileness()) +
                   " capital=" + p.GetStoredCapitalName() + " hre=" + (p.IsInEmpire() ? "yes" : "no") + " buildings=";
            for (const char* name : {"temple", "fort", "chancery", "mill"})
                if (p.HasBuilding(Building(name))) out += std::string(name) + ",";
            // The western date comes before the slash and the eastern one after it, so a discovery
            // shared within one group shows on its own side only.
            out += "\n  discovered=" + p.GetDiscoveryDate(*GetTechnologyDatabase().FindGroup("western")).ToString() +
                   "/" + p.GetDiscoveryDate(*GetTechnologyDatabase().FindGroup("eastern")).ToString() +
                   " revolt=" + (p.GetRevoltType() ? p.GetRevoltType()->GetName() : std::string("none")) + "/" +
                   std::to_string(p.GetRevoltSize()) + "/" + p.GetRevoltName() + "/" + p.GetRevoltLeader() +
                   " decisions=";
            for (const std::string& d : p.GetDecisions()) out += d + ",";
            out += "\n";
        }
        return out;
    }

    // The raw value counts thousandths: 1250 gives "1.250", 50 gives "0.050" and -5 gives
    // "-0.005". The sign is kept apart because -5 / 1000 is 0 and would lose it.
    static std::string FixedToString(CFixedPoint value) {
        const int32_t raw = value.GetRaw();
        std::string sign = raw < 0 ? "-" : "";
        // Widening to 64 bits before the minus matters for the lowest 32-bit value, whose positive
        // counterpart does not fit in 32 bits.
        const int64_t magnitude = raw < 0 ? -static_cast<int64_t>(raw) : raw;
        std::string fraction = std::to_string(magnitude % 1000);
        while (fraction.size() < 3) fraction = "0" + fraction;
        return sign + std::to_string(magnitude / 1000) + "." + fraction;
    }

    std::unique_ptr<CGameState> m_game;
    std::vector<std::unique_ptr<CCountryHistory>> m_countryHistories;
    std::vector<std::unique_ptr<CProvinceHistory>> m_provinceHistories;
};
