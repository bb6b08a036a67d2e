/*
 * Turns one input into a chat buffer and a chat message command, then holds the command's writings
 * and the buffer's contents against each other. FuzzChatCommands peels off the set-up byte, reads
 * the rest, runs the frame and text round trips on the command as read, and only then stamps the
 * sender and executes it. The command is handed no pointer to the buffer, only an id, so the
 * buffer must be alive before Execute. Each check returns an empty string or the first thing that
 * broke. MakeChatCommandSeeds writes inputs in the same layout.
 */
#include "fuzz/chat/ChatCommandHarness.h"

#include <memory>
#include <optional>
#include <typeinfo>

#include "commands/ChatCommands.h"
#include "commands/RegisterCommands.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/ChatMessage.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/ReferenceObject.h"
#include "data/Writer.h"
#include "fuzz/lib/Harness.h"
#include "gui/ChatBuffer.h"
#include "gui/TextBoxBuffer.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"

namespace {

// The type comes first and the id second: written as keys this is "id=500 type=4713".
constexpr CId kFuzzChatBuffer(4713, 500);
// Belongs to a living object that is no chat buffer, so a command can name an id that exists but
// has the wrong class.
constexpr CId kFuzzOtherObject(4713, 501);

// The lowest two bits are a number from 0 to 3, the others are single flags. 0x2D, for example, is
// sender 1 with a resolver, a text box and filled lines, its payload read as keys. The two highest
// bits are ignored.
enum : uint8_t {
    SETUP_SENDER = 0x03,
    SETUP_RESOLVER = 0x04,
    SETUP_TEXT_BOX = 0x08,
    SETUP_FRAME = 0x10,
    SETUP_FILLED = 0x20,
};

// The game's prototypes, registered again whenever another registration in
// the process shadows them; the id registries once.
void PrepareChatCommands() {
    if (!IsIdsInitialised()) InitIds(0, 1);
    const CCommand* prototype = FindCommandPrototype(KW_CHATMESSAGE);
    // typeid looks at the object's own class, so even a class derived from CChatMessageCommand
    // counts as shadowing it; a dynamic_cast would let that pass.
    if (!prototype || typeid(*prototype) != typeid(CChatMessageCommand)) RegisterCommands();
}

// Machines 0 and 3 stay unknown, so two of the four possible senders test the refusal. Machine 1
// has country index 0, which must count as a real index.
std::optional<SChatSender> FuzzResolver(int32_t machine) {
    if (machine == 1) return SChatSender{"Anna", 0, "Ostmark"};
    if (machine == 2) return SChatSender{"Bertil", 3, "Velmark"};
    return std::nullopt;
}

std::string BlobBytes(const CBlob& blob) { return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()); }

std::string WriteChatText(const CCommand& command) {
    CBlob output;
    {
        // The inner block destroys the writer and its file before the blob is read, so nothing is
        // still pending in them.
        CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
        writer.WriteTopLevel(command);
    }
    return BlobBytes(output);
}

// Compares writings, not fields: a field that the frame leaves out goes unnoticed here. The null
// test must precede typeid, which throws on a null pointer.
std::string CheckFrameSettles(const CCommand& command) {
    const std::string first = BlobBytes(EncodeCommandFrame(command));
    std::unique_ptr<CCommand> again = DecodeCommandFrame(EncodeCommandFrame(command), "fuzz");
    if (!again) return "the frame written from the command does not decode";
    if (typeid(*again) != typeid(command)) return "the frame decodes as another class";
    if (BlobBytes(EncodeCommandFrame(*again)) != first) return "the frame does not settle";
    if (BlobBytes(EncodeCommandFrame(*command.CloneCommand({}))) != first) return "a clone writes other bytes";
    return {};
}

// Reads the written keys into a fresh command. Here any reader error is a failure, unlike for the
// raw input, whose errors are ignored.
std::string CheckTextSettles(const CCommand& command) {
    const std::string first = WriteChatText(command);
    CChatMessageCommand again;
    const std::string errors =
        ReadFuzzBytes(first.data(), first.size(), false, [&again](CReader& reader) { again.Read(reader); });
    if (!errors.empty()) return "the written keys do not read back cleanly:\n" + errors + "--- written ---\n" + first;
    const std::string second = WriteChatText(again);
    if (second != first) return "the keys do not settle:\n--- before ---\n" + first + "--- after ---\n" + second;
    return {};
}

// Every kept message names what the resolver gives for the sender.
std::string CheckKeptMessages(const CChatBuffer& buffer, int32_t sender, bool resolver) {
    // Without a resolver nothing is expected, so any kept message other than a system message
    // fails.
    const std::optional<SChatSender> expected = resolver ? FuzzResolver(sender) : std::nullopt;
    for (const std::unique_ptr<CChatMessage>& message : buffer.GetMessages()) {
        if (message->GetType() == KW_SYSTEMMESSAGE) {
            if (sender != 1) return "a system message from machine " + std::to_string(sender) + " was kept";
            continue;
        }
        if (!expected) return "a message from an unknown sender was kept";
        std::string user;
        // A message of neither class leaves the name empty and fails the comparison below, as both
        // resolver names are non-empty.
        if (const auto* personal = dynamic_cast<const CPersonalChatMessage*>(message.get())) user = personal->GetUser();
        else if (const auto* standard = dynamic_cast<const CStandardChatMessage*>(message.get())) user = standard->GetUser();
        if (user != expected->name) return "a kept message names " + user + " instead of " + expected->name;
        if (const auto* country = dynamic_cast<const CCountryChatMessage*>(message.get()))
            if (country->GetName() != expected->countryName || country->GetIdentity() != expected->countryIndex)
                return "a kept country chat names another country";
    }
    return {};
}

}  // namespace

std::string FuzzChatCommands(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    PrepareChatCommands();
    const uint8_t setUp = data[0];
    const int32_t sender = setUp & SETUP_SENDER;
    const bool resolver = (setUp & SETUP_RESOLVER) != 0;
    ++data;
    --size;

    // Ownership passes to the buffer in the next line; after that the box is reached only through
    // GetTextBox, which may be null.
    std::unique_ptr<CTextBox> box = (setUp & SETUP_TEXT_BOX) ? std::make_unique<CTextBox>(nullptr, nullptr) : nullptr;
    CChatBuffer buffer(std::move(box), "fuzz", kFuzzChatBuffer);
    CReferenceObject other(kFuzzOtherObject);
    if (resolver) buffer.SetSenderResolver(FuzzResolver);
    // These lines come to 470 characters without line breaks (10 of 15 and 20 of 16), well over
    // the box's limit, so older text has to give way. The check for invalid commands below relies
    // on WriteLine not adding to the kept messages.
    if (setUp & SETUP_FILLED)
        for (int i = 0; i < 30; ++i) buffer.WriteLine("Player1> line " + std::to_string(i));

    std::unique_ptr<CCommand> read;
    if (setUp & SETUP_FRAME) {
        read = DecodeCommandFrame(data, size, "fuzz");
        // A frame that does not decode, or decodes as another command, is a pass: there is nothing
        // to check.
        if (!read || !dynamic_cast<CChatMessageCommand*>(read.get())) return {};
    } else {
        auto command = std::make_unique<CChatMessageCommand>();
        // Errors are dropped on purpose: a command read only in part must keep the promises too.
        ReadFuzzBytes(data, size, false, [&command](CReader& reader) { command->Read(reader); });
        read = std::move(command);
    }
    CChatMessageCommand& command = static_cast<CChatMessageCommand&>(*read);
    std::string failure = CheckFrameSettles(command);
    if (failure.empty()) failure = CheckTextSettles(command);
    if (!failure.empty()) return failure;

    // Replaces any sender the payload may have brought, so that the final check knows whom to
    // expect. It follows the round trips, which look at the command as read.
    command.SetMachineId(sender);
    const bool valid = command.IsValid();
    for (int i = 0; i < 3 && valid; ++i) command.Execute();
    if (!valid && !buffer.GetMessages().empty()) return "an invalid command left a message";
    // Done even for an invalid command, and after the test above, so arbitrary text reaches the
    // box either way.
    if (const CChatMessage* message = command.GetChatMessage()) buffer.WriteLine(message->GetText());
    if (buffer.GetTextBox() && buffer.GetTextBox()->GetRawText().size() > static_cast<size_t>(CChatBuffer::kTextLimit))
        return "the chat box holds more than its bytes";
    return CheckKeptMessages(buffer, sender, resolver);
}

// Gives 26 seeds: four messages under three set-ups in two forms, and two blocks written by hand.
std::vector<std::pair<std::string, std::string>> MakeChatCommandSeeds() {
    PrepareChatCommands();
    struct SSeedMessage {
        const char* name;
        std::unique_ptr<CChatMessage> message;
    };
    std::vector<SSeedMessage> messages;
    messages.push_back({"standard", std::make_unique<CStandardChatMessage>("hi all", "Anna")});
    messages.push_back({"personal", std::make_unique<CPersonalChatMessage>("psst", "Bertil",
                                                                             std::vector<std::string>{"Anna", "Cora"}, false)});
    messages.push_back({"country", std::make_unique<CCountryChatMessage>(3, "Velmark", "Ships at dawn", "Anna",
                                                                           std::vector<std::string>{}, true)});
    // The hex escape ends at the Y; a following letter from A to F would be taken into it.
    messages.push_back({"system", std::make_unique<CSystemChatMessage>("\xA7YThe game starts")});
    std::vector<std::pair<std::string, std::string>> seeds;
    // In numbers 0x0E, 0x2D and 0x03; the last is sender 3 with neither resolver nor box.
    const uint8_t setUps[] = {SETUP_RESOLVER | SETUP_TEXT_BOX | 2, SETUP_RESOLVER | SETUP_TEXT_BOX | SETUP_FILLED | 1, 3};
    for (const SSeedMessage& seed : messages) {
        CChatMessageCommand command(*seed.message, kFuzzChatBuffer);
        command.SetTickStamp(40);
        command.SetIdentity(7);
        for (size_t i = 0; i < std::size(setUps); ++i) {
            const std::string suffix = "-" + std::to_string(i);
            seeds.emplace_back(std::string(seed.name) + suffix + ".txt",
                               std::string(1, static_cast<char>(setUps[i])) + WriteChatText(command));
            // The same set-up with the frame bit added, so 0x0E becomes 0x1E and the payload is
            // decoded as a frame.
            seeds.emplace_back(std::string(seed.name) + suffix + ".bin",
                               std::string(1, static_cast<char>(setUps[i] | SETUP_FRAME)) +
                                   BlobBytes(EncodeCommandFrame(command)));
        }
    }
    seeds.emplace_back("unknown-kind.txt", std::string(1, static_cast<char>(SETUP_RESOLVER | SETUP_TEXT_BOX | 2)) +
                                               "chatbuffer={ id=500 type=4713 } group={ message=\"hi\" }\n");
    // Names the object that is no chat buffer. The sender is 1, so the message is not one to
    // refuse for its sender.
    seeds.emplace_back("other-kind.txt", std::string(1, static_cast<char>(SETUP_RESOLVER | SETUP_TEXT_BOX | 1)) +
                                             "chatbuffer={ id=501 type=4713 } systemmessage={ message=\"hi\" }\n");
    return seeds;
}
