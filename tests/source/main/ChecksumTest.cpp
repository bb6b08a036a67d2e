// The data checksum: which files count, for each way a mod treats a folder,
// and the program file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/Checksum.h"
#include "main/StartUp.h"
#include "rules/DataFolders.h"
#include "settings/Version.h"
#include "source/main/ProgramFixture.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

// Bytes whose sum is exactly `sum`.
std::string BytesSummingTo(int32_t sum) {
    std::string bytes(static_cast<size_t>(sum / 255), '\xFF');
    if (sum % 255) bytes.push_back(static_cast<char>(sum % 255));
    return bytes;
}

class ChecksumTest : public CDataFoldersFixture {
protected:
    void SetUp() override {
        CDataFoldersFixture::SetUp();
        // Each counted file has its own bit, so the sum tells which were read.
        const struct {
            const char* path;
            int32_t sum;
        } files[] = {
            {"common/defines.txt", 1},
            {"common/countries/a.txt", 2},
            {"common/technologies/t.txt", 4},
            {"common/units/u.txt", 8},
            {"events/e.txt", 16},
            {"missions/m.txt", 32},
            {"decisions/d.txt", 64},
            {"history/provinces/1.txt", 128},
            {"history/wars/w.txt", 256},
            {"map/default.map", 512},
            {"map/cache/time", 1024},
            {"program", 2048},
            {"other-program", 32768},
            // Never counted: other sub-folders and kinds of files, the other folders.
            {"common/other/x.txt", 1 << 16},
            {"common/readme.csv", 1 << 17},
            {"history/notes/n.txt", 1 << 18},
            {"interface/i.txt", 1 << 19},
            {"map/provinces.bmp", 1 << 20},
            {"localisation/l.txt", 1 << 21},
        };
        for (const auto& f : files) dir.WriteFile(f.path, BytesSummingTo(f.sum));
        // Every mod has the same files; its mod file says which folders count.
        dir.WriteFile("mod/replacing.mod", "replace = common\r\n");
        dir.WriteFile("mod/extending.mod", "extend = common\r\nextend = events\r\n");
        dir.WriteFile("mod/elsewhere.mod", "extend = history\r\n");
        for (const std::string name : {"replacing", "extending", "elsewhere"}) {
            dir.WriteFile("mod/" + name + "/common/defines.txt", BytesSummingTo(4096));
            dir.WriteFile("mod/" + name + "/common/units/u.txt", BytesSummingTo(8192));
            dir.WriteFile("mod/" + name + "/common/other/x.txt", BytesSummingTo(1 << 22));
            dir.WriteFile("mod/" + name + "/events/e.txt", BytesSummingTo(16384));
        }
    }
};

TEST_F(ChecksumTest, SumsTheGameAndModPartsAsTheModTreatsEachFolder) {
    constexpr int32_t kGame = 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 512 + 1024;
    constexpr int32_t kGameCommon = 1 + 2 + 4 + 8;
    constexpr int32_t kModCommon = 4096 + 8192;
    const struct {
        const char* mod;
        const char* program;
        int32_t sum;
    } cases[] = {
        {"", "program", kGame + 2048},
        // A replaced common folder drops the game's common files.
        {"replacing", "program", kGame - kGameCommon + kModCommon + 2048},
        // An extended one adds both; the mod's events too.
        {"extending", "program", kGame + kModCommon + 16384 + 2048},
        // The mod's files of folders it leaves alone do not count.
        {"elsewhere", "program", kGame + 2048},
        // Another program file, another checksum.
        {"", "other-program", kGame + 32768},
        {"", "no-such-program", kGame},
    };
    for (const auto& c : cases) {
        startUp->CreateDataFolders();
        if (*c.mod) {
            ASSERT_TRUE(GetDirectorySettings()->LoadMod(c.mod)) << c.mod;
        }
        CVersion record("KT7 v3.1");
        CLogCapture log;
        CreateChecksum(record, *GetDirectorySettings(), c.program);
        EXPECT_EQ(record.GetData(), c.sum) << c.mod << " " << c.program;
        std::vector<std::string> setup;
        for (const SCapturedLogLine& line : log.Lines())
            if (line.channel == LOG_SETUP) setup.push_back(line.text);
        EXPECT_EQ(setup, (std::vector<std::string>{"Checksum is KT7 v3.1 (" + GetVersionLetters(c.sum) + ")    " +
                                                   std::to_string(c.sum) + "\n"}))
            << c.mod;
    }
}

TEST_F(ChecksumTest, AddsToTheNumberTheRecordHolds) {
    CVersion record("KT7 v3.1");
    record.SetData(INT32_MAX);
    CreateChecksum(record, *GetDirectorySettings(), "program");
    // The sum wraps past the largest number.
    const uint32_t total = 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 512 + 1024 + 2048;
    EXPECT_EQ(record.GetData(), static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + total));
    EXPECT_LT(record.GetData(), 0);
    EXPECT_EQ(record.GetName(), "KT7 v3.1");
}

TEST_F(ChecksumTest, TakenWhileTheStartGoesOnItIsTheNumberTakenAtTheEnd) {
    for (const char* mod : {"", "replacing", "extending"}) {
        startUp->CreateDataFolders();
        if (*mod) {
            ASSERT_TRUE(GetDirectorySettings()->LoadMod(mod)) << mod;
        }
        CDataChecksum pending(*GetDirectorySettings(), "program");
        EXPECT_EQ(pending.GetProgramFile(), "program");
        // The map's start writes its cache stamp anew meanwhile: the stamp
        // counts as it stands when the checksum is finished.
        dir.WriteFile("map/cache/time", BytesSummingTo(700));
        CVersion taken("KT7 v3.1");
        std::vector<std::string> setup;
        {
            CLogCapture log;
            pending.Finish(taken);
            for (const SCapturedLogLine& line : log.Lines())
                if (line.channel == LOG_SETUP) setup.push_back(line.text);
        }
        CVersion whole("KT7 v3.1");
        CreateChecksum(whole, *GetDirectorySettings(), "program");
        EXPECT_EQ(taken.GetData(), whole.GetData()) << mod;
        EXPECT_EQ(setup, (std::vector<std::string>{"Checksum is " + whole.GetText() + "    " +
                                                   std::to_string(whole.GetData()) + "\n"}))
            << mod;
        // Finished once: a second call adds nothing.
        pending.Finish(taken);
        EXPECT_EQ(taken.GetData(), whole.GetData()) << mod;
        dir.WriteFile("map/cache/time", BytesSummingTo(1024));
    }
    // Without a mod, the number the plain sum of the fixture's files gives.
    startUp->CreateDataFolders();
    CDataChecksum pending(*GetDirectorySettings(), "program");
    CVersion taken("KT7 v3.1");
    pending.Finish(taken);
    EXPECT_EQ(taken.GetData(), 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 512 + 1024 + 2048);
}

}  // namespace
