/*
 * Runs one input through the command decoders twice, as a single frame and as a command list
 * payload, and checks that encoding the decoded result reaches a stable byte form. Of the two
 * command classes it registers, one adds signed, unsigned, string and yes/no members and the other
 * adds none to the base. Both entry points register the classes before anything else. The frame
 * check runs first, and its failure ends the run before the list check.
 */
#include "fuzz/lib/CommandFrameHarness.h"

#include <memory>

#include "core/Blob.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"

namespace {

// A command of every value kind a frame carries (no floats: the binary form
// hands them out rounded), under the day command's keyword.
class CFuzzDayCommand : public CCommand {
public:
    CFuzzDayCommand() : CCommand(KW_DAILY_TICK) {}
    // Each key written here needs its case in ReadToken; without one the value goes to
    // CCommand::ReadToken and never reaches its member.
    void WriteMembers(CWriter& writer) const override {
        CCommand::WriteMembers(writer);
        writer.WriteInt(KW_VALUE, m_value);
        writer.WriteInt(KW_RANGE, m_range);
        writer.WriteUInt(KW_SIZE, m_size);
        writer.WriteString(KW_NAME, m_name);
        writer.WriteBool(KW_FULLSCREEN, m_flag);
    }
    void ReadToken(CReader& reader, int32_t keyId) override {
        switch (keyId) {
        case KW_VALUE:
            reader.ReadInt(m_value);
            break;
        case KW_RANGE:
            reader.ReadInt(m_range);
            break;
        case KW_SIZE:
            reader.ReadUInt(m_size);
            break;
        case KW_NAME:
            reader.ReadString(m_name);
            break;
        case KW_FULLSCREEN:
            reader.ReadBool(m_flag);
            break;
        default:
            CCommand::ReadToken(reader, keyId);
        }
    }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CFuzzDayCommand>(*this);
    }

    int32_t m_value = 0;
    int32_t m_range = 0;
    uint32_t m_size = 0;
    std::string m_name;
    bool m_flag = false;
};

// An asynchronous set-up command with base keys only.
class CFuzzSetupCommand : public CCommand {
public:
    CFuzzSetupCommand() : CCommand(KW_GROUP, true) {}
    bool IsSetupCommand() const override { return true; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CFuzzSetupCommand>(*this);
    }
};

// Called for every input, but the initialiser of a function-local static runs once per process, so
// each command is registered a single time.
void RegisterFuzzCommands() {
    static const bool registered = [] {
        RegisterCommand(std::make_unique<CFuzzDayCommand>());
        RegisterCommand(std::make_unique<CFuzzSetupCommand>());
        return true;
    }();
    (void)registered;
}

// The length is passed explicitly, so zero bytes inside a frame do not cut the text short.
std::string FrameText(const CBlob& blob) {
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// An input that does not decode passes. The input's own bytes are never compared, as they may
// spell the same command differently; only the first and second encodings must match.
std::string CheckFrameSettles(const uint8_t* data, size_t size) {
    std::unique_ptr<CCommand> command = DecodeCommandFrame(data, size, "fuzz");
    if (!command) return {};
    const CBlob first = EncodeCommandFrame(*command);
    std::unique_ptr<CCommand> again = DecodeCommandFrame(first, "fuzz");
    if (!again) return "the frame written from a decoded command does not decode";
    if (FrameText(EncodeCommandFrame(*again)) != FrameText(first)) return "the frame does not settle";
    return {};
}

// There is no refusal here: whatever the read leaves in the list is written and compared. The
// count is checked before the bytes so that a lost command gets its own message.
std::string CheckListSettles(const uint8_t* data, size_t size) {
    CBlob input;
    input.Append(data, size);
    CCommandList list;
    ReadCommandListPayload(input, "fuzz", list);
    const CBlob first = WriteCommandListPayload(list);
    CCommandList again;
    ReadCommandListPayload(first, "fuzz", again);
    if (again.size() != list.size()) return "the written command list reads back with another count";
    if (FrameText(WriteCommandListPayload(again)) != FrameText(first)) return "the command list does not settle";
    return {};
}

}  // namespace

std::string FuzzCommandFrame(const uint8_t* data, size_t size) {
    RegisterFuzzCommands();
    std::string failure = CheckFrameSettles(data, size);
    if (!failure.empty()) return failure;
    return CheckListSettles(data, size);
}

std::vector<std::pair<std::string, std::string>> MakeCommandFrameSeeds() {
    RegisterFuzzCommands();
    std::vector<std::pair<std::string, std::string>> seeds;
    CFuzzDayCommand day;
    seeds.emplace_back("frame-fresh.bin", FrameText(EncodeCommandFrame(day)));
    // Set only after frame-fresh.bin was encoded, so that seed keeps the initial values.
    day.SetTickStamp(40);
    day.SetIdentity(1);
    day.SetMachineId(2);
    day.m_value = 7;
    day.m_range = 3;
    // Above 2147483647, the largest int32_t, so the seed covers a value that only an unsigned read
    // can hold.
    day.m_size = 4000000000u;
    day.m_name = "Harbour of Stone";
    day.m_flag = true;
    seeds.emplace_back("frame-full.bin", FrameText(EncodeCommandFrame(day)));
    CFuzzSetupCommand setup;
    seeds.emplace_back("frame-setup.bin", FrameText(EncodeCommandFrame(setup)));
    CCommandList list;
    // The list takes owning pointers while setup and day are locals, so clones go in; the filled
    // day command sits between two set-up commands.
    list.push_back(setup.CloneCommand({}));
    list.push_back(day.CloneCommand({}));
    list.push_back(setup.CloneCommand({}));
    seeds.emplace_back("commandlist.bin", FrameText(WriteCommandListPayload(list)));
    return seeds;
}
