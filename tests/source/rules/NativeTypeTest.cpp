/*
 * Checks how native types are read from text, how their provinces are stamped through a callback,
 * and what a reload or a missing file leaves behind. Load writes a temporary file and passes it to
 * the shared database with a callback that records each stamp in m_stamped; the tests compare the
 * database, that map and the captured log. The databases are global, so TearDown empties them
 * between tests. A log capture has to be started before Load, or the lines to be compared are
 * lost.
 */
#include "rules/NativeType.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/GraphicalCultureType.h"
#include "rules/UnitType.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

namespace {

class NativeTypeTest : public ::testing::Test {
protected:
    // Native types point at unit types and graphical cultures, so they are destroyed before the
    // two databases they refer to.
    void TearDown() override {
        DestroyNativeTypeDatabase();
        DestroySubUnitDefinitionDatabase();
        DestroyGraphicalCultureDatabase();
    }

    // Loads the text; provinces 1 .. 9 exist and are stamped into m_stamped.
    void Load(const std::string& text) {
        m_dir.WriteFile("natives.txt", text);
        // The return value tells the loader whether the province exists. A refused id returns
        // before the map is touched, so it leaves no entry in m_stamped.
        GetNativeTypeDatabase()->LoadFile(m_dir / "natives.txt", [this](int32_t id, CNativeType* type) {
            if (id < 1 || id > 9) return false;
            m_stamped[id] = type;
            return true;
        });
    }

    // Gives "file:line text" for set-up lines alone, so errors and other channels do not disturb
    // an exact comparison. The expected strings therefore pin the reported line, 158, and keep the
    // line feed that each text brings with it.
    std::vector<std::string> Dump(const CLogCapture& capture) const {
        std::vector<std::string> out;
        for (const auto& line : capture.Lines()) {
            if (line.channel == LOG_SETUP) out.push_back(line.file + ":" + std::to_string(line.line) + " " + line.text);
        }
        return out;
    }

    TempDir m_dir;
    std::map<int32_t, CNativeType*> m_stamped;
};

TEST_F(NativeTypeTest, AnEmptyFileLeavesTheNullTypeAlone) {
    CLogCapture capture;
    Load("");
    CNativeTypeDatabase* database = GetNativeTypeDatabase();
    // The null type is an entry of its own at index 0, so an empty file gives a count of 1 and
    // read types are numbered from 1.
    ASSERT_EQ(database->GetCount(), 1u);
    EXPECT_EQ(database->GetByIndex(0), GetNullNativeType());
    EXPECT_EQ(database->Find("noNativeType"), GetNullNativeType());
    EXPECT_TRUE(GetNullNativeType()->IsValid());
    EXPECT_EQ(GetNullNativeType()->GetIndex(), 0);
    EXPECT_TRUE(m_stamped.empty());
    EXPECT_EQ(Dump(capture),
              std::vector<std::string>{"natives:158 NativeType #0 tag = noNativeType name = noNativeType provinces = 0\n"});
}

TEST_F(NativeTypeTest, TypesReadInFileOrderAndTheLaterTypeWinsAProvince) {
    // One of the two unit types the file names exists.
    m_dir.Enter();
    m_dir.WriteFile("common/units/native_spearmen.txt", "type = infantry\n");
    const CSubUnitDefinition* spearmen = CreateSubUnitDefinition("native_spearmen");
    ASSERT_NE(spearmen, nullptr);
    {
        CInput types = CInput::Text("plainsgfx coastgfx", "graphicalculturetype.txt");
        GetGraphicalCultureDatabase().Load(*types);
    }
    // Started after the units and cultures are in place, so that nothing logged by that
    // preparation gets into the capture.
    CLogCapture capture;
    // Province 3 is listed by both reedfolk and hillclans. The two provinces blocks of hillclans
    // add up to 3, 4, 5, and the numbers of its colour block must not join them.
    Load("reedfolk = { graphics = plainsgfx unit = native_spearmen provinces = { 1 2 3 } }\r\n"
         "loners = { graphics = hillgfx }\r\n"
         "hillclans = { provinces = { 3 4 } colour = { 1 2 3 } provinces = { 5 } unit = native_archers }\r\n");
    CNativeTypeDatabase* database = GetNativeTypeDatabase();
    ASSERT_EQ(database->GetCount(), 4u);
    const CNativeType* reedfolk = database->Find("reedfolk");
    const CNativeType* hillclans = database->Find("hillclans");
    ASSERT_NE(reedfolk, nullptr);
    ASSERT_NE(hillclans, nullptr);
    EXPECT_EQ(reedfolk->GetIndex(), 1);
    EXPECT_EQ(database->GetByIndex(2)->GetName(), "loners");
    EXPECT_EQ(hillclans->GetIndex(), 3);
    EXPECT_EQ(reedfolk->GetGraphicalCulture(), GetGraphicalCultureDatabase().Find("plainsgfx"));
    // "hillgfx" is no type: the null type stays.
    EXPECT_EQ(database->GetByIndex(2)->GetGraphicalCulture(), GetNullGraphicalCultureType());
    EXPECT_EQ(hillclans->GetGraphicalCulture(), GetNullGraphicalCultureType());
    EXPECT_EQ(reedfolk->GetUnitType(), spearmen);
    EXPECT_EQ(database->GetByIndex(2)->GetUnitType(), GetNullSubUnitDefinition());
    // An unknown key with a block does not end the type early.
    EXPECT_EQ(hillclans->GetProvinces(), (std::vector<int32_t>{3, 4, 5}));
    // A name of no unit type gives the null unit type, and logs nothing.
    EXPECT_EQ(hillclans->GetUnitType(), GetNullSubUnitDefinition());
    EXPECT_NE(reedfolk->GetTokenId(), 0);

    // The stamps follow file order: province 3 first gets reedfolk, then hillclans replaces it.
    // The list of reedfolk is not shortened by this, so its log line still counts 3 provinces.
    EXPECT_EQ(m_stamped[1], reedfolk);
    EXPECT_EQ(m_stamped[3], hillclans);
    EXPECT_EQ(m_stamped[5], hillclans);

    const std::vector<std::string> expected = {
        "natives:158 NativeType #0 tag = noNativeType name = noNativeType provinces = 0\n",
        "natives:158 NativeType #1 tag = reedfolk name = reedfolk provinces = 3\n",
        "natives:158 NativeType #2 tag = loners name = loners provinces = 0\n",
        "natives:158 NativeType #3 tag = hillclans name = hillclans provinces = 3\n",
    };
    EXPECT_EQ(Dump(capture), expected);
    // The unknown culture, the unknown unit type, the unknown key and the province listed twice
    // must all pass without an error line.
    for (const auto& line : capture.Lines()) EXPECT_NE(line.channel, uint32_t(LOG_ERROR)) << line.text;
}

TEST_F(NativeTypeTest, AProvinceOutsideTheMapIsReportedAndSkipped) {
    CLogCapture capture;
    Load("reedfolk = { provinces = { 0 2 12 } }\r\n");
    // Of 0, 2 and 12 the callback accepts only 2, so one stamp remains and the two others give one
    // error each, in file order.
    EXPECT_EQ(m_stamped.size(), 1u);
    const std::vector<std::string> expected = {
        "NativeType reedfolk lists province 0, which does not exist\n",
        "NativeType reedfolk lists province 12, which does not exist\n",
    };
    std::vector<std::string> errors;
    for (const auto& line : capture.Lines()) {
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    }
    EXPECT_EQ(errors, expected);
}

// The types of an earlier load are freed by the next one: whatever they were
// stamped onto is given the null type first, so nothing is left holding a
// freed type, whether the next file names the province again or not.
TEST_F(NativeTypeTest, AReloadTakesTheEarlierTypesBackFromTheirProvinces) {
    const std::string first = "reedfolk = { provinces = { 1 2 } }\r\nhillclans = { provinces = { 3 } }\r\n";
    Load(first);
    // The second text drops province 2 from reedfolk and leaves out hillclans altogether, which
    // covers both ways a province can lose its type.
    Load("reedfolk = { provinces = { 1 } }\r\n");
    const CNativeType* reedfolk = GetNativeTypeDatabase()->Find("reedfolk");
    EXPECT_EQ(m_stamped[1], reedfolk);
    for (int32_t id : {2, 3}) {
        // Indexing the map with an absent id would insert a null pointer, so this stops the test
        // before the name is read through it.
        ASSERT_NE(m_stamped[id], nullptr);
        EXPECT_EQ(m_stamped[id]->GetName(), "noNativeType") << id;
    }

    // A file gone at the next load takes them back as well.
    Load(first);
    // The load reports failure, yet the provinces stamped by the load before it must still be
    // handed the null type through the callback.
    EXPECT_FALSE(GetNativeTypeDatabase()->LoadFile(m_dir / "none.txt", [this](int32_t id, CNativeType* type) {
        m_stamped[id] = type;
        return true;
    }));
    for (int32_t id : {1, 2, 3}) EXPECT_EQ(m_stamped[id]->GetName(), "noNativeType") << id;
}

TEST_F(NativeTypeTest, AMissingFileLoadsTheNullTypeAlone) {
    CLogCapture capture;
    // With no file there are no types to stamp, so an empty callback is enough. The result is
    // false, but the null type is present all the same.
    EXPECT_FALSE(GetNativeTypeDatabase()->LoadFile(m_dir / "none.txt", {}));
    EXPECT_EQ(GetNativeTypeDatabase()->GetCount(), 1u);
}

}  // namespace
