// The four databases loaded from files on disc: the setup log of a small
// world against its golden copy, and the sample world of data/ loading
// without an error or a missing text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "data/TextLexer.h"
#include "rules/AdvisorType.h"
#include "rules/Government.h"
#include "rules/Policy.h"
#include "script/OnAction.h"
#include "rules/Religion.h"
#include "source/rules/RulesATestSupport.h"
#include "system/LogRouter.h"
#include "support/TestConditionKeywords.h"
#include "text/Localisation.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RulesALoadingTest : public CRulesATest {
protected:
    void TearDown() override {
        DestroyCultureDatabase();
        DestroyReligionDatabase();
        DestroyAdvisorTypeDatabase();
        DestroyGovernmentDatabase();
        DestroyPolicyDatabase();
        // The policies registered their on-action lists there.
        DestroyOnActionDatabase();
        SetTextDatabase(nullptr);
        // The files read here must not make later tests log missing texts.
        SetLastOpenedFileName("none");
        CRulesATest::TearDown();
    }

    // Builds the text database from every table of the folder, in name order.
    static void LoadTexts(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> tables;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".csv") tables.push_back(entry.path());
        std::sort(tables.begin(), tables.end());
        CBlob buffer;
        for (const auto& table : tables) AppendTextTable(buffer, BlobOf(ReadBytes(table)));
        CreateTextDatabase(buffer, 1);
    }

    // Loads the common folder's files in start-up order; returns every line
    // logged, as the log files show them.
    static std::vector<SCapturedLogLine> LoadCommon(const std::filesystem::path& common) {
        CLogCapture capture;
        auto reader = [&](const char* name) {
            const std::string path = (common / name).string();
            return std::make_unique<CReader>(std::make_unique<CTextLexer>(path), path);
        };
        LoadPolicyDatabase(*reader("policies.txt"));
        GetReligionDatabase().Load(*reader("religion.txt"));
        LoadGovernmentDatabase(GetGovernmentDatabase(), *reader("governments.txt"));
        LoadCultureDatabase(GetCultureDatabase(), *reader("cultures.txt"));
        LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), *reader("advisortypes.txt"));
        return capture.Lines();
    }
};

TEST_F(RulesALoadingTest, SetupLogOfASmallWorldMatchesItsGoldenCopy) {
    const std::filesystem::path folder = std::filesystem::path(KT7_SOURCE_DIR) / "tests/source/rules/golden/rules-a";
    LoadTexts(folder / "localisation");
    std::string setup;
    std::vector<std::string> problems;
    for (const SCapturedLogLine& line : LoadCommon(folder / "common")) {
        if (line.channel == LOG_SETUP && line.file != "policies")
            setup += FormatLogLine(line.channel, line.file, line.line, line.text);
        else if (line.channel != LOG_SETUP)
            problems.push_back(line.text);
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(setup, ReadBytes(folder / "setup.log"));
}

TEST_F(RulesALoadingTest, TheSampleWorldLoadsWithoutErrorsOrMissingTexts) {
    // The sample data may name any condition.
    const CTestConditionKeywords conditions;
    const std::filesystem::path data = std::filesystem::path(KT7_SOURCE_DIR) / "data";
    LoadTexts(data / "localisation");
    std::vector<std::string> problems;
    for (const SCapturedLogLine& line : LoadCommon(data / "common"))
        if (line.channel != LOG_SETUP) problems.push_back(line.file + ": " + line.text);
    EXPECT_EQ(problems, std::vector<std::string>{});

    // The sample world holds what the game needs of each kind.
    EXPECT_EQ(GetCultureDatabase().GetCount(), 3u);
    EXPECT_GE(GetCultureDatabase().GetIndexCount(), 5u);
    const CReligionDatabase& religions = GetReligionDatabase();
    EXPECT_EQ(religions.GetGroups().size(), 3u);
    int32_t papal = 0, annexable = 0, late = 0;
    for (const CReligion* religion : religions.GetReligions()) {
        papal += religion->HasPapacy();
        annexable += religion->CanBeAnnexed();
        late += religion->HasStartDate();
    }
    EXPECT_GE(papal, 1);
    EXPECT_GE(annexable, 1);
    EXPECT_GE(late, 1);
    EXPECT_GE(GetAdvisorTypeDatabase().GetCount(), 4u);
    int32_t monarchies = 0, termed = 0, religious = 0, tribal = 0, papalGovernments = 0;
    for (const CGovernment* government : GetGovernmentDatabase().GetEntries()) {
        monarchies += government->IsMonarchy();
        termed += government->IsRepublic() && government->GetDuration() > 0 && government->HasRepublicanName();
        religious += government->IsReligious();
        tribal += government->IsTribal();
        papalGovernments += government->IsPapal();
    }
    EXPECT_GE(monarchies, 1);
    EXPECT_GE(termed, 1);
    EXPECT_GE(religious, 1);
    EXPECT_GE(tribal, 1);
    EXPECT_GE(papalGovernments, 1);

    // Every name and description has its text.
    std::vector<std::string> keys = {"TERM_DURATION", "TERM_FOR_LIFE", "ADM_EFF_EFFECT"};
    for (const CAdvisorType* type : GetAdvisorTypeDatabase().GetEntries()) {
        keys.push_back(type->GetName());
        keys.push_back(type->GetName() + "_desc");
    }
    for (const CGovernment* government : GetGovernmentDatabase().GetEntries()) {
        keys.push_back(government->GetName());
        keys.push_back(government->GetName() + "_desc");
        keys.push_back(government->GetName() + "_ruler");
        keys.push_back(government->GetName() + "_ruler_female");
    }
    // A rebel faction of a religion takes one of its heretic names.
    for (const CReligion* religion : religions.GetReligions())
        for (const std::string& heretic : religion->GetHereticNames()) keys.push_back(heretic);
    for (const std::string& key : keys) EXPECT_TRUE(GetTextDatabase()->HasKey(key)) << key;
}

}  // namespace
