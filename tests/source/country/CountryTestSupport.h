/*
 * Fills the global rule databases from short texts before each test and empties them afterwards,
 * so no test sees the rules or countries of another. SetUp builds the rules but no countries; a
 * test adds those with LoadCountries or LoadTwoCountries and then reaches them through Country.
 * Errors in the rules fail the setup at once, while errors from loading countries are collected in
 * `log` for the test to judge.
 */
#pragma once
// A small rules world for the country tests, made afresh for each test in a
// folder of its own: two technology tables (land_tech with three levels,
// naval_tech with two) and a group, unit types, two policies, four ideas, a
// government, cultures, religions, graphical culture types, a static
// modifier, the texts they need, and helpers that load countries lists and
// catch the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/MessageHandler.h"
#include "country/Papacy.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/GraphicalCultureType.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "rules/StaticModifiers.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "support/FakeGameView.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

// Log lines of one kind, as their texts.
struct SCountryLog {
    std::vector<std::string> setup;
    // Holds the lines of two error channels together, in the order they were logged.
    std::vector<std::string> error;

    // Appends and never clears, so the lines of several captures add up over a test. A check on
    // the whole error list therefore also covers the loading of the countries.
    void Take(const CLogCapture& capture) {
        for (const SCapturedLogLine& line : capture.Lines()) {
            if (line.channel == LOG_SETUP) setup.push_back(line.text);
            if (line.channel == LOG_ERROR || line.channel == LOG_OSTREVAINE_ERROR) error.push_back(line.text);
        }
    }
};

class CCountryFixture : public ::testing::Test {
protected:
    // The texts are loaded with the fixture object itself, before SetUp runs, so they are in place
    // when rules and countries are read. The first line is the header, and each line after it
    // pairs a key with its text. Words between dollar signs are placeholders and have to stay as
    // they are.
    CCountryFixture()
        : m_texts("CODE;ENGLISH;\r\n"
                  "VEL;Velmar;\r\nVEL_ADJ;Velmaric;\r\nORM;Ormand;\r\nORM_ADJ;Ormish;\r\n"
                  "REB;Rebels;\r\nREB_ADJ;Rebel;\r\nNAT;Natives;\r\nNAT_ADJ;Native;\r\n"
                  "land_tech;Land;\r\nnaval_tech;Naval;\r\n"
                  "TECH_TRESURY_TITLE;Treasury;\r\nTECH_STABILITY_TITLE;Stability;\r\n"
                  "TECH_land_tech_TITLE;Land technology;\r\n"
                  "MAXED_OUT;Nothing more;\r\nCURRENT_STAB_ETA;Stability $NAME$ by $DATE$;\r\n"
                  "CURRENT_ETA;$NAME$ by $DATE$;\r\nMONTHLY_INTO;\xA7Y$CASH$\xA7W a month;\r\n"
                  "TIME_AHEAD;$NUMBER$ years ahead;\r\n"
                  "TREASURY_DISTRIBUTION;Budget $BUDGET$ total $TOTAL$ gold $GOLD$ reduction $REDUCTION$;\r\n"
                  "TECH_LOG;$MESSENGER$: $TYPE$ level $LEVEL$;\r\nMESS_INFO_land_tech;Better soldiers;\r\n"
                  "MESSAGE_HEAD_MARS;The Marshal;\r\nMESSAGE_HEAD_ADM;The Admiral;\r\nMESSAGE_HEAD_GOV;The Chancellor;\r\n"
                  "none;nothing;\r\nENABLES;Enables $WHICH$\\n;\r\nLAND_MORALE_INCREASED;Morale $VALUE$\\n;\r\n",
                  GetSettings().GetLanguage()) {}

    void SetUp() override {
        // Ids are set up before anything else and shut down last in TearDown, so the objects made
        // in between live wholly within that span.
        InitIds(0, 1);
        // Clears whatever is still in the global databases before new rules go in.
        DestroyAll();
        ClearModifierDefinitions();
        // The rules below use modifier names such as land_morale and tax_income, so the
        // definitions are made before those texts are read.
        InitModifierDefinitions();
        // From here on relative paths such as common/units lead into the test's own folder, which
        // is also where a test can put country files.
        m_dir.Enter();
        // The unit files are written before the technologies are read, because the technologies
        // enable these units by name.
        m_dir.WriteFile("common/units/footmen.txt", "type = infantry\nunit_type = none\n");
        m_dir.WriteFile("common/units/cog.txt", "type = transport\nunit_type = none\n");
        m_dir.WriteFile("common/units/carrack.txt", "type = big_ship\nunit_type = none\n");
        m_dir.WriteFile("common/units/galleon.txt", "type = big_ship\nunit_type = none\n");
        m_dir.WriteFile("common/units/raiders.txt", "type = cavalry\nunit_type = western\n");
        CLogCapture capture;
        // The ids within a table count up from 0, which gives land_tech the levels 0 to 2 and
        // naval_tech 0 and 1. Tests rely on the order of the tables too: land_tech comes before
        // naval_tech in the budget.
        Read(GetTechnologyDatabase(), "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\n"
                                      "tables = {\n"
                                      "  land_tech = {\n"
                                      "    technology = { id = 0 average_year = 1400 land_morale = 1.0 enable = footmen }\n"
                                      "    technology = { id = 1 average_year = 1420 enable = raiders }\n"
                                      "    technology = { id = 2 average_year = 1440 infantry_fire = 1.5 }\n"
                                      "  }\n"
                                      "  naval_tech = {\n"
                                      "    technology = { id = 0 average_year = 1400 enable = cog enable = galleon }\n"
                                      "    technology = { id = 1 average_year = 1430 enable = carrack blockade = yes }\n"
                                      "  }\n"
                                      "}\n");
        Load(LoadStaticModifiers, "drought = { land_morale = -0.1 }\nfeast = { stability_cost_modifier = -0.1 }\n");
        Load(LoadPolicyDatabase, "court_balance = { tax_income = 0.01 }\nharbour_outlook = { trade_efficiency = 0.01 }\n");
        Read(GetReligionDatabase(), "solarite = { aurelic = { } vespine = { } }\nnightly = { umbral = { } }\n");
        {
            CInput input = CInput::Text("crown_rule = { monarchy = yes }\ntemple_rule = { religion = yes }\n",
                                        "governments.txt");
            LoadGovernmentDatabase(GetGovernmentDatabase(), *input);
        }
        // Four ideas in two groups; a country has one idea slot for each, so tests that count the
        // slots depend on this list.
        Load(LoadIdeaDatabase, "civic = { charter_ledgers = { } assessor_courts = { } open_temples = { } }\n"
                               "martial = { drill_yards = { } }\n");
        {
            CInput input = CInput::Text("velmaric = { ostran = { } dravesh = { } }\n", "cultures.txt");
            LoadCultureDatabase(GetCultureDatabase(), *input);
        }
        {
            CInput input = CInput::Text("latingfx northgfx\n", "graphicalculturetype.txt");
            GetGraphicalCultureDatabase().Load(*input);
        }
        // A mistake in the rules above is reported here, and not as a puzzling failure later in a
        // test. It is an expectation, so the test body still runs.
        EXPECT_TRUE(ChannelLines(capture, LOG_ERROR).empty()) << ::testing::PrintToString(ChannelLines(capture, LOG_ERROR));
    }

    // Undoes SetUp with the ids last. Objects local to a test body are already gone by now, since
    // the body ends before this runs.
    void TearDown() override {
        DestroyAll();
        ClearModifierDefinitions();
        ShutdownIds();
    }

    // Called from both SetUp and TearDown, so each step must also cope with a database that was
    // never made. Countries go first because they point to ideas, governments and unit types owned
    // by the databases destroyed after them.
    static void DestroyAll() {
        DestroyCountryDatabase();
        DestroyEmpire();
        DestroyPapacy();
        DestroyMessageHandler();
        DestroyCultureDatabase();
        DestroyIdeaDatabase();
        DestroyGovernmentDatabase();
        DestroyReligionDatabase();
        DestroyPolicyDatabase();
        DestroyStaticModifierDatabase();
        DestroyTechnologyDatabase();
        DestroySubUnitDefinitionDatabase();
        DestroyGraphicalCultureDatabase();
    }

    // Matches one channel exactly, unlike `log.error`, which joins two. Useful when a test holds a
    // capture of its own.
    static std::vector<std::string> ChannelLines(const CLogCapture& capture, uint32_t channel) {
        std::vector<std::string> out;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == channel) out.push_back(line.text);
        return out;
    }

    // Loads a countries list (and a colours file when given) with the log
    // caught into `log`.
    CCountryDatabase& LoadCountries(const std::string& list, const std::string& colors = std::string()) {
        CLogCapture capture;
        {
            CInput input = CInput::Text(list, "common/countries.txt");
            GetCountryDatabase()->Load(*input);
        }
        // Colours are read after the list, so the countries they belong to are already there.
        if (!colors.empty()) {
            CInput input = CInput::Text(colors, "common/country_colors.txt");
            GetCountryDatabase()->LoadColors(*input);
        }
        log.Take(capture);
        return *GetCountryDatabase();
    }

    // The usual list: the rebels, then VEL and ORM with their names and colours.
    CCountryDatabase& LoadTwoCountries() {
        // Both countries get the same body, so a difference between them in a test comes from the
        // test and not from their files.
        const std::string body =
            "color = { 40 90 160 } graphical_culture = latingfx\n"
            "leader_names = { a b c d e f g h i j } ship_names = { a b c d e f g h i j }\n"
            "monarch_names = { \"Aldric #1\" = 10 }\n";
        // The order fixes the indexes: REB is first and has index 0.
        return LoadCountries("REB = { graphical_culture = latingfx }\nVEL = { " + body + " }\nORM = { " + body + " }\n");
    }

    // The result is dereferenced unchecked, so the tag must be in the list loaded before.
    CCountry& Country(const char* tag) { return *GetCountry(GetCountryDatabase()->FindTag(tag)); }

    TempDir m_dir;
    SCountryLog log;

private:
    template <class Db>
    static void Read(Db& database, const std::string& text) {
        // The technology database is filled through Read and the others through Load; the branch
        // is chosen at compile time, so a type needs only the one it uses.
        CInput input = CInput::Text(text, "rules.txt");
        if constexpr (std::is_same_v<Db, CTechnologyDatabase>)
            database.Read(*input);
        else
            database.Load(*input);
    }
    // For rules that are loaded by a free function and not by a method of their database.
    static void Load(void (*load)(CReader&), const std::string& text) {
        CInput input = CInput::Text(text, "rules.txt");
        load(*input);
    }

    CScopedTextDatabase m_texts;
};
