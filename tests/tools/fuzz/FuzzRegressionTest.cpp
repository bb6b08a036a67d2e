/*
 * Replays stored and writer-made inputs through every target that GetFuzzTargets() lists, then
 * checks CFuzzObject directly. A target returns an empty string when its promises hold and a
 * message otherwise, so the replay tests compare with "". The object tests go further and look at
 * the values themselves: one reads the full seed member by member, the other sends dates through
 * reader, writer and reader again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CorpusFiles.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "fuzz/lib/FuzzObject.h"
#include "fuzz/lib/Harness.h"


namespace {

std::string RunTarget(const SFuzzTarget& target, const std::string& bytes) {
    return target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(FuzzTargets, PassTheirWriterMadeSeeds) {
    // Seeds are made in the form the target reads, binary or text.
    for (const SFuzzTarget& target : GetFuzzTargets())
        for (const auto& [name, bytes] : MakeFuzzSeeds(target.binary))
            EXPECT_EQ(RunTarget(target, bytes), "") << target.name << " " << name;
}

// The committed corpora and every input a fuzzer once failed on
// (tests/tools/fuzz/regressions/<target>/) must pass.
TEST(FuzzTargets, PassTheCommittedCorporaAndRegressions) {
    // A missing folder yields no files and would let the loops pass without running anything. The
    // count covers all targets together, so one target without files goes unnoticed here.
    size_t count = 0;
    for (const SFuzzTarget& target : GetFuzzTargets()) {
        for (const auto& [path, bytes] : ReadCorpusFiles(target.name)) {
            EXPECT_EQ(RunTarget(target, bytes), "") << path;
            ++count;
        }
    }
    EXPECT_GT(count, 0u);
}

// The full seed reads back into every member, in both forms.
TEST(FuzzObject, ReadsTheWriterMadeObjectIntoEveryMember) {
    for (bool binary : {false, true}) {
        std::string full;
        // rfind with position 0 matches only at the start of the name, so this picks the seed
        // whose name begins with "writer-full".
        for (const auto& [name, bytes] : MakeFuzzSeeds(binary))
            if (name.rfind("writer-full", 0) == 0) full = bytes;
        ASSERT_FALSE(full.empty());
        CBlob buffer;
        buffer.Append(full.data(), full.size());
        std::unique_ptr<CLexer> lexer;
        if (binary)
            lexer = std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(buffer, false));
        else
            lexer = std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(buffer, false));
        // The reader takes over the lexer, so the two forms differ only in the lexer chosen above;
        // all expectations below are shared.
        CReader reader(std::move(lexer), "seed");
        CFuzzObject object;
        object.Read(reader);
        EXPECT_EQ(reader.GetErrorText(), "") << (binary ? "binary" : "text");
        // The object counts one finished read although a child is nested in it; the child keeps
        // its own count, checked at the end.
        EXPECT_EQ(object.GetReadDoneCount(), 1);
        EXPECT_EQ(object.m_id, CId(4713, 12));
        // Above 2147483647, so a value read as signed 32-bit would not survive.
        EXPECT_EQ(object.m_type, 4000000000u);
        EXPECT_EQ(object.m_size, 65535);
        EXPECT_EQ(object.m_digit, 7);
        EXPECT_EQ(object.m_value.GetRaw(), -1500);
        EXPECT_EQ(object.m_scale, 0.5f);
        EXPECT_EQ(object.m_x, -42);
        EXPECT_TRUE(object.m_flag);
        EXPECT_EQ(object.m_name, "Harbour of Stone");
        // The line break inside the string must come through the text form as well as the binary
        // one.
        EXPECT_EQ(object.m_text, "two\nlines");
        EXPECT_EQ(object.m_pointY, -20);
        EXPECT_EQ(object.m_offsetY, -2.25f);
        EXPECT_EQ(object.m_data.GetSize(), 450u);
        EXPECT_EQ(object.m_date.GetYear(), 1444);
        EXPECT_EQ(object.m_date.GetMonth(), 10);
        EXPECT_EQ(object.m_date.GetDayOfMonth(), 10);
        // Fatal, because the next line indexes the fourth message.
        ASSERT_EQ(object.m_messages.size(), 4u);
        EXPECT_EQ(object.m_messages[3]->GetText(), "P1(Kingdom): to all");
        ASSERT_EQ(object.m_named.size(), 2u);
        EXPECT_EQ(object.m_named[1].first, "1444.11.11");
        EXPECT_EQ(object.m_named[1].second.GetRaw(), -1);
        ASSERT_EQ(object.m_children.size(), 1u);
        EXPECT_EQ(object.m_children[0]->m_value.GetRaw(), -1499);
        EXPECT_EQ(object.m_children[0]->GetReadDoneCount(), 1);
    }
}

// A date of the calendar's years, before year 0 too, is written in the text
// form and reads back as itself; only a count beyond those years is left out.
TEST(FuzzObject, WritesEveryDateOfTheCalendarInText) {
    const struct {
        const char* input;
        bool kept;
    } cases[] = {
        {"date = { year = -1450 month = 2 day = 0 }", true},
        {"date = { year = -6 month = 1 day = 7 }", true},
        {"date = { year = 0 day = -40 }", true},
        {"date = { year = 1821 month = 11 day = 30 }", true},
        {"date = { lower = 1 upper = 2 }", false},
    };
    // Fills the object passed in and returns the reader's error text, empty when the input was
    // read cleanly. Each call has its own buffer and reader, so no state passes between the two
    // reads of a case.
    auto read = [](const std::string& text, CFuzzObject& object) {
        CBlob buffer;
        buffer.Append(text.data(), text.size());
        CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(buffer, false)), "date");
        object.Read(reader);
        return reader.GetErrorText();
    };
    for (const auto& c : cases) {
        CFuzzObject first;
        ASSERT_EQ(read(c.input, first), "") << c.input;
        // Holds for the last case too: its date is read, so its absence after the round trip comes
        // from the writing.
        ASSERT_TRUE(first.m_hasDate) << c.input;
        CBlob output;
        {
            // The block ends the writer's life, and its file's, before output is read back.
            CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
            writer.WriteTopLevel(first);
        }
        CFuzzObject second;
        // Leaving the date out must still give text that parses without error.
        EXPECT_EQ(read(std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize()), second), "")
            << c.input;
        EXPECT_EQ(second.m_hasDate, c.kept) << c.input;
        // Compares the time counts, since inputs such as day = -40 need not come back with the
        // same parts.
        if (c.kept) { EXPECT_EQ(second.m_date.GetTimeCount(), first.m_date.GetTimeCount()) << c.input; }
        // The same text also goes through the text fuzz target, which must accept the case whose
        // date is left out as well.
        EXPECT_EQ(FuzzTextRead(reinterpret_cast<const uint8_t*>(c.input), std::strlen(c.input)), "") << c.input;
    }
}

}  // namespace
