// kt7game --print-version: the checksum record as a settings "version"
// block, the same number the start-up computes, and no window or log files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ProgramFixture.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/KT7Application.h"
#include "main/Checksum.h"
#include "settings/Version.h"

namespace {

// Runs the program once with --print-version in a folder holding three small files and reads the
// printed block back through the game's own text reader. The number in it must equal the one
// CreateChecksum gives for the same files when called directly. The second half starts a CStartUp
// of its own to get new directory settings, so the program's must be gone by then, and it takes
// that start-up down itself.
class PrintVersionTest : public CProgramFixture {};

TEST_F(PrintVersionTest, WritesTheChecksumRecordAsAVersionBlock) {
    // A small world: two rules files and a history file.
    std::filesystem::create_directories("common");
    std::filesystem::create_directories("history/provinces");
    std::ofstream("common/defines.txt") << "a = 1\r\n";
    std::ofstream("common/x.txt") << "b = 2\r\n";
    std::ofstream("history/provinces/1.txt") << "owner = ABC\r\n";
    const char* args[] = {"kt7game", "--print-version"};
    SProgramOptions options = QuickOptions("");
    std::string error;
    ASSERT_TRUE(ParseProgramArguments(2, args, options, error)) << error;
    ASSERT_TRUE(options.printVersion);
    options.measureCpuSpeed = [] { return 1000; };
    options.showMessageBoxes = false;
    ASSERT_EQ(RunProgram(options, progress, debug), 0) << debug.str();
    EXPECT_FALSE(std::filesystem::exists("logs")) << "no log files";
    EXPECT_EQ(GetDirectorySettings(), nullptr) << "torn down";

    const std::string text = progress.str();
    // A search backwards from position 0 can match only at the very start, so this is a prefix
    // check: one line printed before the block fails it.
    ASSERT_EQ(text.rfind("version=", 0), 0u) << text;
    CBlob bytes;
    bytes.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)), "t");
    ASSERT_TRUE(reader.NextToken());
    EXPECT_EQ(reader.GetKeyToken().GetType(), KW_VERSION);
    CVersion printed;
    reader.ReadObject(printed);
    EXPECT_EQ(printed.GetName(), kGameChecksumRecordName);

    // The number the start-up's checksum gives for the same files.
    CStartUp startUp;
    startUp.StartSystem();
    startUp.StartDataLanguage();
    startUp.CreateDataFolders();
    CVersion expected(kGameChecksumRecordName);
    // Takes the same programFile as the run did, so both numbers come from the same input.
    CreateChecksum(expected, *GetDirectorySettings(), options.programFile);
    EXPECT_TRUE(printed.Equals(expected)) << printed.GetData() << " vs " << expected.GetData();
    // Two zeros would also pass the comparison above, so a zero checksum is ruled out separately.
    EXPECT_NE(printed.GetData(), 0);
    startUp.TearDown();
}

}  // namespace
