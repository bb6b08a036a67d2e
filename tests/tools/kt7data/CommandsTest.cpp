/*
 * Drives the kt7data command line inside the test process and compares exit codes and the captured
 * text of both output streams. Each test writes small data files into a temporary folder, runs a
 * command on them and checks the findings by file, line and token. The file counts in the
 * summaries depend on exactly what a test has written, so an added file changes the expected text
 * too. The later groups test rules that depend on where a file lies or what lies beside it, such
 * as the colonial bonus list and the tutorial chapters.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kt7data/Commands.h"
#include "support/TempDir.h"

namespace {

struct SRun {
    // 0 for success, 1 for errors in the data or a path that can't be read, 2 for wrong arguments.
    int code;
    // The check command's findings and summary, or the converted data of the other commands;
    // to-binary puts raw bytes here.
    std::string out;
    // Usage and path errors, and the data errors of fmt, to-binary and from-binary, whose standard
    // output must stay free for the data.
    std::string err;
};

// Takes the arguments without the program's name. The streams are new for each call, so a test can
// run several commands and compare each one's output alone.
SRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunKt7Data(args, out, err);
    return SRun{code, out.str(), err.str()};
}

TEST(Kt7DataCheck, ReadsTheDataFilesOfFoldersInSortedOrder) {
    TempDir dir;
    dir.WriteFile("data/b.txt", "x = 1\nbroken\n");
    dir.WriteFile("data/a/z.GUI", "guitypes = { }\n");
    // The stray brace is followed by more data, which makes it an error; the entry after it still
    // reads, so the file counts one error.
    dir.WriteFile("data/a/y.gfx", "} x = 2\n");
    dir.WriteFile("data/c.sfx", "a = \"ok\"\n");
    dir.WriteFile("data/d.map", "m = { 1 2 }\n");
    dir.WriteFile("data/notes.csv", "= = =\n");  // no data file: not read
    dir.WriteFile("data/readme", "= = =\n");
    const std::string root = dir / "data";
    const SRun run = RunTool({"check", root});
    // Findings follow the sorted paths, not the order of writing: a/y.gfx comes before b.txt. Five
    // files count as read (b.txt, z.GUI, y.gfx, c.sfx, d.map), and two of them have errors.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, root + "/a/y.gfx:1: stray \"}\" token: }\n" +
                           root + "/b.txt:2: missing \"=\" token: broken\n"
                           "2 errors in 2 of 5 files\n");
    EXPECT_EQ(run.err, "");
}

TEST(Kt7DataCheck, ExitsZeroForCleanData) {
    TempDir dir;
    // A closing brace too many is let pass when nothing follows it, unlike the one in y.gfx above
    // with an entry behind it.
    dir.WriteFile("ok.txt", "a = { b = 1 }\n}\n");
    const SRun run = RunTool({"check", dir / "ok.txt"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "0 errors in 0 of 1 file\n");
}

TEST(Kt7DataCheck, ChecksTheGraphicalCultureTypesAsAListOfNames) {
    TempDir dir;
    dir.WriteFile("common/graphicalculturetype.txt", "# types\nlatingfx \"north gfx\"\nsteppegfx\n");
    // The file's name in any case selects the reading as a list, in whatever folder it lies. Here
    // a and b are good names, so only the three tokens =, { and } are reported; names.txt beside
    // it is ordinary data, where a lone word lacks its "=".
    dir.WriteFile("other/GraphicalCultureType.txt", "a = { b }\n");
    dir.WriteFile("other/names.txt", "latingfx\n");
    const SRun clean = RunTool({"check", dir / "common"});
    EXPECT_EQ(clean.code, 0);
    EXPECT_EQ(clean.out, "0 errors in 0 of 1 file\n");
    const SRun bad = RunTool({"check", dir / "other"});
    EXPECT_EQ(bad.code, 1);
    const std::string list = dir / "other/GraphicalCultureType.txt";
    EXPECT_EQ(bad.out, list + ":1: no name in a list of names token: =\n" + list +
                           ":1: no name in a list of names token: {\n" + list +
                           ":1: no name in a list of names token: }\n" + (dir / "other/names.txt") +
                           ":1: missing \"=\" token: latingfx\n4 errors in 2 of 2 files\n");
}

// The flag atlas's list that a run leaves beside the flags reads as names.
TEST(Kt7DataCheck, ChecksTheFlagAtlasListAsAListOfNames) {
    TempDir dir;
    dir.WriteFile("gfx/flags/flagfiles.txt", "ABC.tga DEF.tga ");
    const SRun run = RunTool({"check", dir / "gfx"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "0 errors in 0 of 1 file\n");
}

TEST(Kt7DataCheck, ReadsAFileNamedDirectlyWhateverItsExtension) {
    TempDir dir;
    dir.WriteFile("save.eu", "a = 1\nb\n");
    // Extensions filter only what a folder search finds; a path given directly is read as data.
    // The summary also uses the singular for one error and one file.
    const SRun run = RunTool({"check", dir / "save.eu"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, (dir / "save.eu") + ":2: missing \"=\" token: b\n1 error in 1 of 1 file\n");
}

TEST(Kt7DataCheck, ReportsAMissingPath) {
    TempDir dir;
    const SRun run = RunTool({"check", dir / "nothing"});
    EXPECT_EQ(run.code, 1);
    // A path that doesn't exist is no finding in the data, so it goes to the error stream, though
    // the exit code is 1 as well.
    EXPECT_EQ(run.err, "kt7data: no such file or folder: " + (dir / "nothing") + "\n");
}

TEST(Kt7DataCheck, ShowsControlCharactersOfATokenEscaped) {
    TempDir dir;
    // A quoted string may run over a line end. Printed raw, such a token would split its finding
    // over two lines of output.
    dir.WriteFile("t.txt", "\"a\nb\"\n");
    const SRun run = RunTool({"check", dir / "t.txt"});
    EXPECT_NE(run.out.find("missing \"=\" token: a\\nb\n"), std::string::npos) << run.out;
}

// A small world whose data names events, decisions and missions: each form of
// reference once defined and once dangling; only the dangling ones are
// reported, after the files' own errors, by file and line.
TEST(Kt7DataCheck, ReportsReferencesDefinedNowhere) {
    TempDir dir;
    // The second event is defined as 007 and referenced as 7, here and in policies.txt. Neither
    // reference is reported, so ids must match by value and not by spelling.
    dir.WriteFile("w/events/a.txt",
                  "country_event = { id = 7101 option = { country_event = 7102 } }\r\n"
                  "province_event = { id = 007 option = { province_event = 7 } }\r\n");
    dir.WriteFile("w/decisions/d.txt",
                  "country_decisions = { raise_roads = { effect = { country_event = 7199 } } }\r\n");
    dir.WriteFile("w/missions/m.txt", "hold_the_coast = { success = { always = yes } }\r\n");
    // The key 50 stands twice and both entries count: 7101 is defined above, 7198 is not. A check
    // that kept one entry per key could miss the second.
    dir.WriteFile("w/common/on_actions.txt", "on_new_monarch = { 50 = 7101 50 = 7198 }\r\n");
    dir.WriteFile("w/common/policies.txt",
                  "court_balance = {\r\n\ttax_income = 0.01\r\n\ton_left = { 60 = 7101 40 = 7197 }\r\n"
                  "\ton_right = { 100 = 7 }\r\n}\r\n");
    dir.WriteFile("w/history/countries/a.txt", "1400.1.1 = { decision = \"raise_roads\" }\r\n"
                                               "1401.1.1 = { decision = \"pave_roads\" }\r\n");
    dir.WriteFile("w/decisions/leaves.txt",
                  "country_decisions = { look = { allow = { last_mission = hold_the_coast\r\n"
                  "active_mission = take_the_coast } } }\r\n");
    const std::string root = dir / "w";
    const SRun run = RunTool({"check", root});
    EXPECT_EQ(run.code, 1);
    // Findings are ordered by path, with events, decisions and missions mixed. Of the seven files
    // only missions/m.txt has none.
    EXPECT_EQ(run.out, root + "/common/on_actions.txt:1: event referenced but defined nowhere token: 7198\n" +
                           root + "/common/policies.txt:3: event referenced but defined nowhere token: 7197\n" +
                           root + "/decisions/d.txt:1: event referenced but defined nowhere token: 7199\n" +
                           root + "/decisions/leaves.txt:2: mission referenced but defined nowhere token: "
                                  "take_the_coast\n" +
                           root + "/events/a.txt:1: event referenced but defined nowhere token: 7102\n" +
                           root + "/history/countries/a.txt:2: decision referenced but defined nowhere token: "
                                  "pave_roads\n"
                                  "6 errors in 6 of 7 files\n");

    // Without the folders that define them, no reference is judged.
    const SRun common = RunTool({"check", dir / "w/common", dir / "w/history"});
    // These folders still hold the dangling 7198, 7197 and pave_roads, which the run over the
    // whole world reported.
    EXPECT_EQ(common.code, 0);
    EXPECT_EQ(common.out, "0 errors in 0 of 3 files\n");
}

TEST(Kt7DataCheck, KnowsTheDataFileNames) {
    // Case doesn't matter, and the last extension decides, as in x.y.Gfx.
    for (const char* name : {"a.txt", "a.gui", "a.gfx", "a.sfx", "a.map", "A.TXT", "x.y.Gfx"})
        EXPECT_TRUE(IsDataFileName(name)) << name;
    // The extension must match whole, so a.mapx and a.txt~ fail. The credits file is left out by
    // its name, in either case, although it ends in .txt.
    for (const char* name : {"a.csv", "a.txt~", "txt", "a.mapx", "a.dds", "credits.txt", "Credits.TXT"})
        EXPECT_FALSE(IsDataFileName(name)) << name;
}

TEST(Kt7DataFmt, PrintsTheCanonicalTextOrRefusesBrokenData) {
    TempDir dir;
    dir.WriteFile("ok.txt", "NAME = swedish x = { 1 2 }\n");
    SRun run = RunTool({"fmt", dir / "ok.txt"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "name=\"swedish\"\nx={ 1 2 }\n");

    dir.WriteFile("bad.txt", "a = 1\n}\nb = 2\n");
    run = RunTool({"fmt", dir / "bad.txt"});
    EXPECT_EQ(run.code, 1);
    // The good entry before the brace isn't printed either, so output sent to a file never holds
    // half of the data.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, (dir / "bad.txt") + ":2: stray \"}\" token: }\n");

    run = RunTool({"fmt", dir / "missing.txt"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "kt7data: Could not open file: " + (dir / "missing.txt") + "\n");
}

TEST(Kt7DataBinary, ToBinaryThenFromBinaryPrintsWhatFmtPrints) {
    TempDir dir;
    dir.WriteFile("in.txt", "Name = \"Stone\"\nx = 5 flag = YES\nhistory = { owner = none c = { 1 2 } }\n}\n");
    const SRun binary = RunTool({"to-binary", dir / "in.txt"});
    ASSERT_EQ(binary.code, 0) << binary.err;
    // The output string holds zero bytes; it must be written by its length, not as a terminated
    // string.
    dir.WriteFile("in.bin", binary.out);
    const SRun back = RunTool({"from-binary", dir / "in.bin"});
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(back.out, RunTool({"fmt", dir / "in.txt"}).out);
    // The comparison above would also hold if both commands were wrong in the same way, so the
    // text itself is pinned too. The brace at the end survives the trip.
    EXPECT_EQ(back.out, "name=\"Stone\"\nx=5\nflag=yes\nhistory={\n    owner=none\n    c={ 1 2 }\n}\n}\n");
}

TEST(Kt7DataBinary, ToBinaryRefusesOtherNumberWordsWithTheirLine) {
    TempDir dir;
    dir.WriteFile("in.txt", "a = 1\nb = 1.5\nc = { d = 1444.11.11 }\n");
    const SRun run = RunTool({"to-binary", dir / "in.txt"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    const std::string file = dir / "in.txt";
    // All refused words are listed in one run, not just the first, and the output stays empty
    // although a = 1 could have been written.
    EXPECT_EQ(run.err, file + ":2: only whole numbers travel in the binary form token: 1.5\n" + file +
                           ":3: only whole numbers travel in the binary form token: 1444.11.11\n");
}

TEST(Kt7DataBinary, FromBinaryRefusesDamagedData) {
    TempDir dir;
    // The length of 7 is needed because the literal contains zero bytes, at which a plain
    // conversion would stop. The bytes start as x = with a whole number, but one byte of the
    // number's four is there.
    dir.WriteFile("bad.bin", std::string("\x1F\x00\x01\x00\x0C\x00\x05", 7));  // payload cut short
    const SRun run = RunTool({"from-binary", dir / "bad.bin"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
}

TEST(Kt7DataCommandLine, ExplainsItsUseOnWrongArguments) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"check"}, {"fmt"}, {"fmt", "a", "b"}, {"to-binary"}, {"frobnicate", "a"}}) {
        const SRun run = RunTool(args);
        EXPECT_EQ(run.code, 2);
        // Tests only that the text starts this way, so further usage lines can change freely.
        EXPECT_EQ(run.err.rfind("usage: kt7data check PATH...", 0), 0u);
    }
}

}  // namespace

namespace {

// The map folder's colonial bonus list names land provinces of its map only:
// ids within max_provinces and none of its seas; without the map beside it,
// whole numbers of at least 1.
TEST(Kt7DataCheck, ChecksTheColonialBonusListAgainstTheMap) {
    TempDir dir;
    dir.WriteFile("map/default.map", "max_provinces = 10\r\nsea_starts = { 8 9 }\r\n");
    // With max_provinces at 10 the id 10 is already outside, so 1 to 9 remain, less the seas 8 and
    // 9. Only 1 and 7 pass; x is no number and gets the same message as an id out of range.
    dir.WriteFile("map/colonial_bonus.txt", "provinces = { 1 7 8 10 0 x }\r\n");
    // No default.map lies beside this one, so 99 has no upper limit to break and only -2 is
    // reported.
    dir.WriteFile("other/colonial_bonus.txt", "provinces = { 3 99 -2 }\r\n");
    dir.WriteFile("empty/colonial_bonus.txt", "provinces = { }\r\n");
    const std::string map = dir / "map/colonial_bonus.txt";
    const SRun run = RunTool({"check", dir / "map"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, map + ":1: province id of a sea province token: 8\n" + map +
                           ":1: province id outside the map token: 10\n" + map +
                           ":1: province id outside the map token: 0\n" + map +
                           ":1: province id outside the map token: x\n"
                           "4 errors in 1 of 2 files\n");
    const SRun other = RunTool({"check", dir / "other"});
    EXPECT_EQ(other.out, dir / "other/colonial_bonus.txt" + std::string(":1: province id outside the map token: -2\n") +
                             "1 error in 1 of 1 file\n");
    const SRun empty = RunTool({"check", dir / "empty"});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out, "0 errors in 0 of 1 file\n");
}

}  // namespace

namespace {

// A tutorial chapter reads its own keys and its pages': an unknown key, an
// element's key before the page's first window and an eleventh window or
// argument are errors; the same file elsewhere is no chapter.
TEST(Kt7DataCheck, ChecksTheTutorialChapters) {
    TempDir dir;
    std::string windows, args;
    // Eleven of each, w0 to w10 and A0 to A10, one more than a page may have; the errors name the
    // last one.
    for (int i = 0; i < 11; ++i) {
        windows += "window = w" + std::to_string(i) + " ";
        args += "A" + std::to_string(i) + " = K ";
    }
    // On the first page text stands before and after the window: T1 is an error, T2 is not. The
    // second page holds nothing wrong but its two counts.
    const std::string chapter = "title = T country = KEL chapter_colour = red\r\n"
                                "page = { text = T1 window = w text = T2 select_army = 1 colour = red }\r\n"
                                "page = { " + windows + "args = { " + args + "} }\r\n";
    dir.WriteFile("tutorial/chapter1.txt", chapter);
    dir.WriteFile("other/chapter1.txt", chapter);
    // A chapter without faults, whose element keys follow their window; it raises the file count
    // to two but adds no error.
    dir.WriteFile("tutorial/chapter2.txt", "title = T page = { window = w window_size = { 1 2 } text = T }\r\n");
    const std::string path = dir / "tutorial/chapter1.txt";
    const SRun run = RunTool({"check", dir / "tutorial"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, path + ":1: unknown chapter key token: chapter_colour\n" + path +
                           ":2: element key before the first window token: text\n" + path +
                           ":2: unknown page key token: colour\n" + path +
                           ":3: more than 10 windows on a page token: w10\n" + path +
                           ":3: more than 10 args on a page token: A10\n"
                           "5 errors in 1 of 2 files\n");
    EXPECT_EQ(RunTool({"check", dir / "other"}).code, 0);
}

}  // namespace
