/*
 * Checks how CReader::ReadStringList gathers the texts of a brace list into a vector and which
 * tokens it records as malformed instead. Each input is lexed from memory and read through a small
 * persistent object that gets a callback per entry; the tests then compare the names it gathered
 * with the reader's error list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keywords.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// Takes every "heretic" list of its block; counts the other keys it meets.
class CNameHolder : public CPersistent {
public:
    // Each entry's value has to be consumed here, by ReadStringList or by SkipBlock, so that the
    // next callback starts at the next key.
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_HERETIC) {
            reader.ReadStringList(m_names);
        } else {
            ++m_otherKeys;
            reader.SkipBlock();
        }
    }
    std::vector<std::string> m_names;
    int m_otherKeys = 0;
};

}  // namespace

TEST(StringListTest, TakesTextsOnlyAndPassesOverWhatIsNone) {
    struct SCase {
        const char* list;
        std::vector<std::string> names;
        std::vector<std::string> errorTokens;
    };
    // A nested block is dropped whole for a single error at its opening brace: { a { b { c } = } d
    // } keeps a and d and reports nothing from inside.
    const SCase cases[] = {
        {"{ p q }", {"p", "q"}, {}},
        {"{ \"two words\" yes 12 heretic }", {"two words", "yes", "12", "heretic"}, {}},
        {"{ }", {}, {}},
        {"{ p = q }", {"p", "q"}, {"="}},
        {"{ a { b c } d }", {"a", "d"}, {"{"}},
        {"{ a { b { c } = } d }", {"a", "d"}, {"{"}},
        {"{ a = { b } d }", {"a", "d"}, {"=", "{"}},
        {"{ \"line\nbreak\" z }", {"z"}, {"line\nbreak"}},
        {"5", {}, {"5"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.list);
        CInput input = CInput::Text(std::string("heretic = ") + c.list + "\nafter = 1\nheretic = { last }\n");
        CNameHolder holder;
        holder.Read(*input);
        std::vector<std::string> expected = c.names;
        expected.push_back("last");  // appended after what was there
        EXPECT_EQ(holder.m_names, expected);
        EXPECT_EQ(holder.m_otherKeys, 1);  // the entry after the list stays the block's own
        std::vector<std::string> tokens;
        for (const SReaderError& error : input->GetErrors()) {
            EXPECT_EQ(error.message, CReader::kMalformed);
            tokens.push_back(error.token);
        }
        EXPECT_EQ(tokens, c.errorTokens);
    }
}

// Names read before the data ran out are kept.
TEST(StringListTest, UnterminatedListIsRecordedOnce) {
    CInput input = CInput::Text("heretic = { a b");
    CNameHolder holder;
    holder.Read(*input);
    EXPECT_EQ(holder.m_names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(input->GetErrorCount(), 1u);
    EXPECT_EQ(input->GetErrors()[0].token, CReader::kEndOfInput);
}
