/*
 * Checks the four kinds of chat message: the line each one displays, its creation from a keyword
 * id, its cloning, and its written form. Messages are written through the in-memory helpers as a
 * top-level block and read back into a fresh object, in text and in binary. Reading collects
 * errors instead of stopping at the first, so the tests inspect both the error list and what the
 * message holds afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ChatMessage.h"
#include "data/Reader.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

const std::vector<std::string> kNobody;

}  // namespace

TEST(ChatMessageTest, DisplayLines) {
    // Holds a unique_ptr, so a case can only be moved. The plain array below builds its elements
    // in place, where a vector's initializer list would have to copy them.
    struct SCase {
        const char* what;
        std::unique_ptr<CChatMessage> message;
        std::string line;
    };
    // The star has opposite meanings: a personal line carries it when sent to all, a country line
    // when sent to some. A country message without a country name takes the personal form, "P1*>
    // hi", and a standard or personal one without a user shows its bare text.
    SCase cases[] = {
        {"system", std::make_unique<CSystemChatMessage>("server restarts"), "server restarts"},
        {"standard", std::make_unique<CStandardChatMessage>("hi", "P1"), "\xA7YP1\xA7W: hi"},
        {"standard without user", std::make_unique<CStandardChatMessage>("hi", ""), "hi"},
        {"personal to all", std::make_unique<CPersonalChatMessage>("hi", "P1", kNobody, true), "P1*> hi"},
        {"personal to some", std::make_unique<CPersonalChatMessage>("hi", "P1", std::vector<std::string>{"P2"}, false),
         "P1> hi"},
        {"personal without user", std::make_unique<CPersonalChatMessage>("hi", "", kNobody, true), "hi"},
        {"country to some", std::make_unique<CCountryChatMessage>(3, "C", "hi", "P1", std::vector<std::string>{"P2"}, false),
         "P1(C)*: hi"},
        {"country to all", std::make_unique<CCountryChatMessage>(3, "C", "hi", "P1", kNobody, true), "P1(C): hi"},
        {"country without name", std::make_unique<CCountryChatMessage>(3, "", "hi", "P1", kNobody, true), "P1*> hi"},
    };
    for (const SCase& c : cases) EXPECT_EQ(c.message->GetText(), c.line) << c.what;
}

TEST(ChatMessageTest, CreateChatMessageByKeyword) {
    const std::pair<int32_t, const char*> kinds[] = {
        {207, "standard"}, {301, "system"}, {302, "personal"}, {338, "country"}};
    for (const auto& [id, what] : kinds) {
        std::unique_ptr<CChatMessage> message = CreateChatMessage(id);
        ASSERT_NE(message, nullptr) << what;
        EXPECT_EQ(message->GetType(), id) << what;
        EXPECT_EQ(message->Clone()->GetType(), id) << what;
    }
    // Clones through the base pointer have to keep the derived class, not just the id. The
    // temporary clone lives until the end of this statement, so its raw pointer may be compared
    // but not kept.
    EXPECT_NE(dynamic_cast<CSystemChatMessage*>(CreateChatMessage(301)->Clone().get()), nullptr);
    // Ids right beside the valid ones, such as 300 and 303, give a null pointer, so a caller has
    // to check the result before using it.
    for (int32_t other : {0, 11, 206, 300, 303, 331, 337, 339, 1315}) EXPECT_EQ(CreateChatMessage(other), nullptr) << other;
}

TEST(ChatMessageTest, DefaultsAndCloneCopyEveryMember) {
    const CCountryChatMessage empty;
    // -1 marks a country message that has been given no identity.
    EXPECT_EQ(empty.GetIdentity(), -1);
    EXPECT_FALSE(empty.IsToAllUsers());
    EXPECT_TRUE(empty.GetRecipients().empty());

    const CCountryChatMessage original(7, "Castile", "attack", "P1", {"P2", "P3"}, true);
    const std::unique_ptr<CChatMessage> copy = original.Clone();
    const auto* country = dynamic_cast<const CCountryChatMessage*>(copy.get());
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->GetIdentity(), 7);
    EXPECT_EQ(country->GetName(), "Castile");
    EXPECT_EQ(country->GetMessage(), "attack");
    EXPECT_EQ(country->GetUser(), "P1");
    EXPECT_EQ(country->GetRecipients(), (std::vector<std::string>{"P2", "P3"}));
    EXPECT_TRUE(country->IsToAllUsers());
}

TEST(ChatMessageTest, WritesItsKeysInOrder) {
    // The block closes with a brace that has no opening one, as the object is written as a whole
    // input.
    EXPECT_EQ(WriteText(CSystemChatMessage("up")), "message=\"up\"\n}\n");
    EXPECT_EQ(WriteText(CStandardChatMessage("hi", "")), "message=\"hi\"\n}\n");
    EXPECT_EQ(WriteText(CStandardChatMessage("hi", "P1")), "message=\"hi\"\nuser=\"P1\"\n}\n");
    EXPECT_EQ(WriteText(CPersonalChatMessage("hi", "", {"A"}, true)),
              "message=\"hi\"\nalluserlist=yes\nuserslist=\"A\"\n}\n");
    // An empty user is left out, as above, but an empty country name is still written as name="".
    // Each recipient gets a userslist line of its own, and the recipients are written whether or
    // not the message goes to all.
    EXPECT_EQ(WriteText(CCountryChatMessage(3, "", "hi", "P1", {"A", "B"}, false)),
              "message=\"hi\"\nalluserlist=no\nuser=\"P1\"\nuserslist=\"A\"\nuserslist=\"B\"\nidentity=3\nname=\"\"\n}\n");
}

TEST(ChatMessageTest, RoundTripsInTextAndBinary) {
    for (bool binary : {false, true}) {
        const CCountryChatMessage original(12, "Castile", "we march", "P1", {"P2", "P3", "P4"}, false);
        // Only the type is passed on, so every value checked below has to come from the input.
        std::unique_ptr<CChatMessage> read = CreateChatMessage(original.GetType());
        EXPECT_TRUE(ReadFromBlob(*read, WriteToBlob(original, binary), binary).empty()) << binary;
        // A cast to a reference throws on a wrong type, so the checks below cannot run on a null
        // pointer.
        const auto& country = dynamic_cast<const CCountryChatMessage&>(*read);
        EXPECT_EQ(country.GetIdentity(), 12);
        EXPECT_EQ(country.GetName(), "Castile");
        EXPECT_EQ(country.GetMessage(), "we march");
        EXPECT_EQ(country.GetUser(), "P1");
        EXPECT_EQ(country.GetRecipients(), (std::vector<std::string>{"P2", "P3", "P4"}));
        EXPECT_FALSE(country.IsToAllUsers());
    }
}

TEST(ChatMessageTest, EachRecipientKeyAppendsInOrder) {
    CPersonalChatMessage message;
    // The repeated key adds to the list, and the names are neither sorted nor replaced. The input
    // has no closing brace, and its end finishes the object without an error.
    EXPECT_TRUE(ReadFromText(message, "userslist=\"c\" userslist=\"a\" userslist=\"b\"").empty());
    EXPECT_EQ(message.GetRecipients(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(ChatMessageTest, KeysOfOtherKindsAreUnexpected) {
    CStandardChatMessage standard;
    // The first key belongs to personal and country messages, the second to country ones alone.
    // Each unknown key costs one error with its own line, and reading goes on, so the message text
    // survives.
    const auto errors = ReadFromText(standard, "message=\"hi\"\nalluserlist=yes\nidentity=4\n");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].GetText(), "Unexpected token: alluserlist, near line: 2");
    EXPECT_EQ(errors[1].GetText(), "Unexpected token: identity, near line: 3");
    EXPECT_EQ(standard.GetMessage(), "hi");

    CSystemChatMessage system;
    EXPECT_EQ(ReadFromText(system, "user=\"P1\"").size(), 1u);
}

TEST(ChatMessageTest, LineBreaksInTheTextAreRefused) {
    CSystemChatMessage message;
    const auto errors = ReadFromText(message, "message=\"two\nlines\"\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Malformed");
    // The broken text is not kept in part: a fixed placeholder takes its place, along with a
    // single error.
    EXPECT_EQ(message.GetMessage(), "Unreadable String");
}
