/*
 * Pins the reading contract of CPersistent with two small classes built on it. Read hands each key
 * to ReadToken, and a key the object does not know goes on to the base version, which records an
 * error and skips the value. When a read ends without errors of its own, OnReadDone is called;
 * otherwise its errors are logged in one entry naming the input. Errors stay in the shared reader,
 * so the nested cases check which of them count for which object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Persistent.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/LogRouter.h"

namespace {

using Strings = std::vector<std::string>;

// Knows only the key "a".
class COnlyA : public CPersistent {
public:
    Strings values;
    int32_t readDone = 0;
    // Keys other than "a" must reach the base version: it records the error and skips the value,
    // so that the entries of a block are not taken for the object's own.
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (reader.GetKeyToken().GetString() == "a") {
            values.push_back(reader.GetValueToken().GetString());
        } else {
            CPersistent::ReadToken(reader, keyId);
        }
    }
    // A count rather than a flag, so that a second call would show.
    void OnReadDone() override { ++readDone; }
};

// Reads its keys "bad", "good" and "child" as nested COnlyA objects.
class CParent : public CPersistent {
public:
    COnlyA bad, good, child;
    int32_t readDone = 0;
    void ReadToken(CReader& reader, int32_t keyId) override {
        const std::string key = reader.GetKeyToken().GetString();
        if (key == "bad") {
            reader.ReadObject(bad);
        } else if (key == "good") {
            reader.ReadObject(good);
        } else if (key == "child") {
            reader.ReadObject(child);
        } else {
            CPersistent::ReadToken(reader, keyId);
        }
    }
    void OnReadDone() override { ++readDone; }
};

const char kPartExample[] = "a = 1\n\nb = { c = 2 }\n";

}  // namespace

TEST(Persistent, UnknownKeyIsRecordedSkippedAndLoggedWithTheFileName) {
    TempDir dir;
    dir.Enter();
    dir.WriteFile("t.txt", kPartExample);
    CLogCapture log;
    CReader reader(std::make_unique<CTextLexer>("t.txt"), "t.txt");
    COnlyA object;
    object.Read(reader);

    EXPECT_EQ(object.values, (Strings{"1"}));
    // One unknown key is enough to hold OnReadDone back, although "a" was stored and the input
    // read to its end.
    EXPECT_EQ(object.readDone, 0);
    EXPECT_TRUE(reader.AtEndOfFile());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].channel, 0x1000u);
    EXPECT_EQ(log.Lines()[0].file, "persistent");
    EXPECT_EQ(log.Lines()[0].line, 48);
    EXPECT_EQ(log.Lines()[0].text, "Error: \"Unexpected token: b, near line: 3\n\" in file: \"t.txt\".\n");
}

TEST(Persistent, TheErrorLineReachesSystemErrorLogByteForByte) {
    TempDir dir;
    dir.Enter();
    dir.WriteFile("t.txt", kPartExample);
    auto* sink = new CLogFileSink("logs/system_error.log");
    SetLogManager(new CLogRouter);
    RegisterLogSink(LOG_OSTREVAINE_ERROR, sink);
    {
        CReader reader(std::make_unique<CTextLexer>("t.txt"), "t.txt");
        COnlyA object;
        object.Read(reader);
    }
    // The manager is taken away before the sink is deleted, so that no later log call can reach
    // freed memory.
    SetLogManager(nullptr);
    delete sink;
    // Both line breaks reach the disc as \r\n, the one inside the quotes included.
    EXPECT_EQ(dir.ReadFile("logs/system_error.log"),
              "Ostrevaine Error[persistent:48]: Error: \"Unexpected token: b, near line: 3\r\n\" in file: "
              "\"t.txt\".\r\n");
}

TEST(Persistent, NestedBlockOfThePartExample) {
    CLogCapture log;
    CInput input = CInput::Text("obj = { a = 1 b = { c = 2 } }\nafter = 1\n");
    // Moves onto "obj = {", since ReadObject reads the value of the current entry.
    ASSERT_TRUE(input->NextToken());
    COnlyA object;
    input->ReadObject(object);
    EXPECT_EQ(object.values, (Strings{"1"}));
    EXPECT_EQ(object.readDone, 0);
    EXPECT_EQ(input.Errors(), (Strings{"Unexpected b 1"}));
    // The skipped block b and obj's own closing brace are both behind the reader now, so the next
    // entry is the one after the object.
    ASSERT_TRUE(input->NextToken());
    EXPECT_EQ(input->GetKeyToken().GetString(), "after");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Error: \"Unexpected token: b, near line: 1\n\" in file: \"memory\".\n");
}

TEST(Persistent, CleanReadsCallOnReadDoneOnceAndLogNothing) {
    const struct {
        const char* text;
        Strings values;
    } cases[] = {
        {"a = 1 a = 2", {"1", "2"}},  // a file without braces is one top-level block
        {"a = 1\n}\n", {"1"}},         // a save's closing brace
        {"", {}},                      // an empty top level
    };
    for (const auto& c : cases) {
        CLogCapture log;
        CInput input = CInput::Text(c.text);
        COnlyA object;
        object.Read(*input);
        EXPECT_EQ(object.values, c.values) << c.text;
        EXPECT_EQ(object.readDone, 1) << c.text;
        EXPECT_TRUE(log.Lines().empty()) << c.text;
    }

    CInput input = CInput::Text("child = { }\n");
    CParent parent;
    parent.Read(*input);
    EXPECT_EQ(parent.child.readDone, 1);
    EXPECT_TRUE(parent.child.values.empty());
    EXPECT_EQ(parent.readDone, 1);
}

TEST(Persistent, AnObjectsErrorsAreThoseOfItsOwnRead) {
    CLogCapture log;
    CInput input = CInput::Text("bad = { zzz = 1 }\ngood = { a = 2 }\n");
    CParent parent;
    parent.Read(*input);
    // A clean sibling after a bad one is done; the parent of a bad child is not.
    EXPECT_EQ(parent.bad.readDone, 0);
    EXPECT_EQ(parent.good.readDone, 1);
    EXPECT_EQ(parent.good.values, (Strings{"2"}));
    EXPECT_EQ(parent.readDone, 0);
    // Two log entries for one error: the child logs when its read ends, the parent later, and good
    // adds none.
    ASSERT_EQ(log.Lines().size(), 2u);
    const std::string line = "Error: \"Unexpected token: zzz, near line: 1\n\" in file: \"memory\".\n";
    EXPECT_EQ(log.Lines()[0].text, line);  // the bad child
    EXPECT_EQ(log.Lines()[1].text, line);  // the parent, its child's error included
}

TEST(Persistent, AChildAfterTheParentsOwnErrorIsStillDone) {
    CLogCapture log;
    CInput input = CInput::Text("zzz = 1\nchild = { a = 3 }\n");
    CParent parent;
    parent.Read(*input);
    // The zzz error was there before the child's read began, so it holds back the parent alone.
    EXPECT_EQ(parent.child.readDone, 1);
    EXPECT_EQ(parent.readDone, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Error: \"Unexpected token: zzz, near line: 1\n\" in file: \"memory\".\n");
}

TEST(Persistent, KeyHandlerDefaultsRecordUnexpectedAndSkipTheBlock) {
    CInput input = CInput::Text("light = { a = { 1 } }\ncamera = { b = 2 }\nnext = 1\n");
    CKeyHandler handler;
    ASSERT_TRUE(input->NextToken());
    // The default creates nothing but still skips the nested braces, so the next entry is camera
    // rather than something inside light.
    EXPECT_EQ(handler.CreateForKey(*input, input->GetKeyToken().GetType()), nullptr);
    ASSERT_TRUE(input->NextToken());
    EXPECT_EQ(handler.HandleKey(*input, input->GetKeyToken().GetType(), nullptr), 0);
    ASSERT_TRUE(input->NextToken());
    EXPECT_EQ(input->GetKeyToken().GetString(), "next");
    EXPECT_EQ(input.Errors(), (Strings{"Unexpected light 1", "Unexpected camera 2"}));
}

TEST(Persistent, DefaultWriteIsAnEmptyBlock) {
    // A class without its own writing still yields an opened and closed block.
    EXPECT_EQ(WriteText([](CWriter& w) { w.WriteObject(KW_CAMERA, CPersistent()); }, 1), "camera={\n}\n");
}

TEST(Persistent, EmptyStringIsOneSharedEmptyString) {
    EXPECT_TRUE(GetEmptyString().empty());
    EXPECT_EQ(&GetEmptyString(), &GetEmptyString());
}
