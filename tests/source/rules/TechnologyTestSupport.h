/*
 * Tests derive from the fixture here, write their files with WriteCommon and WriteUnit, and then
 * call the load helpers. ReadTechnology and ReadLevelFiles each run one phase under a log capture
 * and hand it to Keep, which sorts the messages into m_setup and m_errors. The databases are
 * global, so SetUp and TearDown both empty them.
 */
#pragma once
// A working folder with a common folder for the technology and unit type
// tests: fresh modifier definitions and empty technology, unit type,
// building and government databases for each test, a small text table, and
// helpers that write rules files and load them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Building.h"
#include "rules/Government.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

// The texts of one channel.
inline std::vector<std::string> ChannelTexts(const CLogCapture& capture, uint32_t channel) {
    // Logging order is kept, so that tests can compare the whole list.
    std::vector<std::string> out;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == channel) out.push_back(line.text);
    return out;
}

class CTechnologyFixture : public ::testing::Test {
protected:
    // One text per line, as key;English;. Some names used by the tests, such as naval_tech,
    // eastern and riders, have no entry and are shown by their key.
    CTechnologyFixture()
        : m_texts("CODE;ENGLISH;\r\n"
                  "land_tech;Land;\r\nland_tech_short;L;\r\nnotechgroup;No group;\r\nwestern;Western;\r\n"
                  "INFANTRY;Infantry;\r\nCAVALRY;Cavalry;\r\nTRANSPORT;Transport;\r\n"
                  "footmen;Footmen;\r\nfootmenDESCR;Men on foot;\r\n"
                  "tower;Tower;\r\nbarracks;Barracks;\r\nmonarchy;Monarchy;\r\n"
                  "NEW_IDEA;Idea.\\n;\r\nMAY_MONOPOLY;Monopoly.\\n;\r\nMAY_MERCHANTS;Merchants.\\n;\r\n"
                  "MAY_BLOCKADE;Blockade.\\n;\r\nMAY_LOWER_N_ATTRITION;Attrition.\\n;\r\n"
                  "LEDGER_COLONIAL_RANGE;Range;\r\nTRADE_EFF;Trade $VALUE$\\n;\r\nPROD_EFF;Production $VALUE$\\n;\r\n"
                  "LAND_MORALE_INCREASED;Land morale $VALUE$\\n;\r\n"
                  "NAVAL_MORALE_INCREASED;Naval morale $VALUE$\\n;\r\n"
                  "ENABLES;Enables $WHICH$\\n;\r\nNEW_BUILDING;Building $WHICH$\\n;\r\n"
                  "NEW_GOVERNMENT;Government $WHICH$\\n;\r\n",
                  GetSettings().GetLanguage()) {}

    void SetUp() override {
        // Clearing first leaves exactly the fixed definitions after the init, which the index
        // checks of the tests count from.
        ClearModifierDefinitions();
        InitModifierDefinitions();
        // Also done before the test, so that data left by other code in the same process cannot
        // leak in.
        DestroyAll();
        m_dir.Enter();
    }
    void TearDown() override {
        DestroyAll();
        ClearModifierDefinitions();
    }

    static void DestroyAll() {
        DestroyTechnologyDatabase();
        DestroySubUnitDefinitionDatabase();
        DestroyBuildingDatabase();
        DestroyGovernmentDatabase();
    }

    // A file of the common folder.
    void WriteCommon(const std::string& relative, const std::string& text) { m_dir.WriteFile("common/" + relative, text); }
    // A unit type is looked up by file name, so enable = footmen needs common/units/footmen.txt.
    void WriteUnit(const std::string& name, const std::string& text) { WriteCommon("units/" + name + ".txt", text); }

    // The first phase over the text; the log of the load is kept.
    CTechnologyDatabase& ReadTechnology(const std::string& text) {
        // Must exist before the read starts, or the first messages would be missed.
        CLogCapture capture;
        CInput input = CInput::Text(text, "technology.txt");
        GetTechnologyDatabase().Read(*input);
        Keep(capture);
        return GetTechnologyDatabase();
    }
    // The second phase.
    void ReadLevelFiles() {
        CLogCapture capture;
        GetTechnologyDatabase().ReadLevelFiles();
        Keep(capture);
    }
    // Runs without a capture: messages of this load do not reach m_errors.
    void LoadBuildings(const std::string& text) {
        CInput input = CInput::Text(text, "buildings.txt");
        GetBuildingDatabase()->Load(*input);
    }
    void LoadGovernments(const std::string& text) {
        CInput input = CInput::Text(text, "governments.txt");
        LoadGovernmentDatabase(GetGovernmentDatabase(), *input);
    }

    // Both lists grow over all the captured loads of a test until the test clears them.
    std::vector<std::string> m_setup;
    std::vector<std::string> m_errors;

private:
    // Lines of other channels are dropped, and the order between setup and error lines is lost.
    void Keep(const CLogCapture& capture) {
        for (const std::string& line : ChannelTexts(capture, LOG_SETUP)) m_setup.push_back(line);
        for (const std::string& line : ChannelTexts(capture, LOG_ERROR)) m_errors.push_back(line);
    }

    CScopedTextDatabase m_texts;
    TempDir m_dir;
};
