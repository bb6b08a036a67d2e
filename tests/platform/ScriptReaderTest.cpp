/*
 * Runs small scripts through CScriptReader and checks which words reach which handler, what is
 * printed and where reading stops. A line is split into words and goes to the verb added under its
 * first word, or else to the handler set for other verbs. A handler that returns false ends the
 * script, and its error is printed with the script's name and line number. The helpers for reading
 * numbers are tested separately.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ScriptReader.h"

namespace {

// A reader with one verb of its own that writes down its words, and the
// rest going to the program's other verbs, which know only "other".
struct SReaderFixture {
    CScriptReader reader;
    std::vector<std::vector<std::string>> seen;

    // Both handlers capture this, so the fixture must stay where it was built for as long as its
    // reader is in use.
    SReaderFixture() {
        reader.AddVerb("note", [this](const std::vector<std::string>& words, std::ostream& out, std::string& error) {
            // The limits count the values after the verb, so "note" alone is refused. The error
            // text is filled in by HasValues.
            if (!CScriptReader::HasValues(words, 1, 2, error)) return false;
            seen.push_back(words);
            out << "noted " << words[1] << "\n";
            return true;
        });
        reader.SetOtherVerbs([this](const std::vector<std::string>& words, std::ostream&, std::string& error) {
            if (words[0] != "other") {
                error = "unknown command \"" + words[0] + "\"";
                return false;
            }
            seen.push_back(words);
            return true;
        });
    }
};

TEST(ScriptReaderTest, LinesGoToTheirVerbsInOrder) {
    SReaderFixture fixture;
    // Mixes a comment, an empty line, a Windows line end and indentation. The carriage return must
    // not stick to "one", and the quotes keep "two words" together as one value.
    std::istringstream script("# a comment\n\nnote one\r\n  note \"two words\" x\nother 1 2 3\n");
    std::ostringstream out;
    EXPECT_TRUE(fixture.reader.RunScript(script, out, "demo"));
    const std::vector<std::vector<std::string>> expected = {
        {"note", "one"}, {"note", "two words", "x"}, {"other", "1", "2", "3"}};
    EXPECT_EQ(fixture.seen, expected);
    EXPECT_EQ(out.str(), "noted one\nnoted two words\n");
}

TEST(ScriptReaderTest, TheFirstFailingLineStopsTheScriptWithItsNumber) {
    struct SCase {
        const char* script;
        const char* output;
        size_t seen;
    };
    const SCase cases[] = {
        {"note a\nnote\nnote b\n", "noted a\ndemo: line 2: note takes 1 to 2 values\n", 1},
        {"note a\njump 3\n", "noted a\ndemo: line 2: unknown command \"jump\"\n", 1},
        {"note \"open\nnote b\n", "demo: line 1: a quote is not closed\n", 0},
    };
    for (const SCase& c : cases) {
        SReaderFixture fixture;
        std::istringstream script(c.script);
        std::ostringstream out;
        EXPECT_FALSE(fixture.reader.RunScript(script, out, "demo")) << c.script;
        EXPECT_EQ(out.str(), c.output);
        EXPECT_EQ(fixture.seen.size(), c.seen) << c.script;
    }
}

TEST(ScriptReaderTest, WithoutOtherVerbsAnUnknownVerbFails) {
    CScriptReader reader;
    std::ostringstream out;
    std::string error;
    EXPECT_FALSE(reader.RunLine("wave 1", out, error));
    EXPECT_EQ(error, "unknown command \"wave\"");
    // A line without any words is a success, even for a reader that knows no verbs.
    EXPECT_TRUE(reader.RunLine("   # only a comment", out, error));
}

TEST(ScriptReaderTest, NumbersAreReadWhole) {
    int32_t value = 0;
    EXPECT_TRUE(CScriptReader::ParseInt("-100000", value));
    EXPECT_EQ(value, -100000);
    // 100001 would fit in an int32_t but lies beyond the accepted range, while -100000 above is
    // still inside it. Trailing letters and fractions are refused rather than cut off.
    for (const char* bad : {"", "12x", "100001", "1.5"}) EXPECT_FALSE(CScriptReader::ParseInt(bad, value)) << bad;
    double number = 0.0;
    EXPECT_TRUE(CScriptReader::ParseNumber("27.25", number));
    // 27.25 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(number, 27.25);
    // The whole text has to be the number: even one blank after the 3 is refused, and so is a
    // decimal comma.
    for (const char* bad : {"", "2,5", "3 ", "x"}) EXPECT_FALSE(CScriptReader::ParseNumber(bad, number)) << bad;
}

}  // namespace
