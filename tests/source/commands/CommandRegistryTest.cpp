// The game's registry: every registered class has a sender rule, writes the
// frame of the daily tick byte for byte, and every class comes back from its
// frame unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commands/ControlCommands.h"
#include "commands/RegisterCommands.h"
#include "core/Blob.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"
#include "source/commands/CommandWorld.h"

namespace {

using CommandRegistryTest = CCommandWorld;

// A command class that names no rule.
class CRulelessCommand : public CCommand {
public:
    CRulelessCommand() : CCommand(KW_GROUP) {}
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CRulelessCommand>(*this);
    }
};

std::vector<uint8_t> RegistryFrameBytes(const CCommand& command) {
    const CBlob frame = EncodeCommandFrame(command);
    const auto* data = static_cast<const uint8_t*>(frame.GetData());
    return std::vector<uint8_t>(data, data + frame.GetSize());
}

TEST_F(CommandRegistryTest, EveryRegisteredClassHasASenderRule) {
    EXPECT_GE(GetRegisteredCommandCount(), 30u);
    EXPECT_EQ(FindCommandsWithoutSenderRule(), std::vector<std::string>{});
    RegisterCommand(std::make_unique<CRulelessCommand>());
    EXPECT_EQ(FindCommandsWithoutSenderRule(), std::vector<std::string>{GetTokenText(KW_GROUP)});
}

TEST_F(CommandRegistryTest, TheDailyTickFrameIsGolden) {
    CDailyTickCommand tick(7, 3);
    tick.SetTickStamp(40);
    tick.SetIdentity(1);
    const std::vector<uint8_t> unsent = {
        0x58, 0x02, 0x01, 0x00, 0x03, 0x00, 0xC3, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x28, 0x00, 0x00, 0x00, 0xC8, 0x00,
        0x01, 0x00, 0x0E, 0x00, 0x00, 0xF3, 0x00, 0x01, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x71, 0x02, 0x01,
        0x00, 0x0C, 0x00, 0x07, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04,
        0x00};
    EXPECT_EQ(RegistryFrameBytes(tick), unsent);
    // The sender's key follows the identity.
    tick.SetMachineId(1);
    std::vector<uint8_t> sent = unsent;
    const std::vector<uint8_t> machine = {0x68, 0x03, 0x01, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x00};
    sent.insert(sent.begin() + 33, machine.begin(), machine.end());
    EXPECT_EQ(RegistryFrameBytes(tick), sent);
}

TEST_F(CommandRegistryTest, EveryClassComesBackFromItsFrameUnchanged) {
    size_t checked = 0;
    for (int32_t type = 0; type <= 0xFFFF; ++type) {
        const CCommand* prototype = FindCommandPrototype(type);
        if (!prototype) continue;
        std::unique_ptr<CCommand> command = prototype->CloneCommand("");
        command->SetTickStamp(40);
        // Three meta-server messages write the game's identity under the
        // same key after the command's, and the last one read is the game's:
        // their own identity stays the prototype's.
        const bool gameIdentity = type == KW_LAUNCH || type == KW_UPDATEGAME || type == KW_UPDATEGAMESTATUS;
        command->SetIdentity(gameIdentity ? 0 : 12);
        command->SetMachineId(2);
        const std::vector<uint8_t> first = RegistryFrameBytes(*command);
        const CBlob frame = EncodeCommandFrame(*command);
        std::unique_ptr<CCommand> back = DecodeCommandFrame(frame, "InitialSession");
        ASSERT_TRUE(back) << GetTokenText(type);
        EXPECT_EQ(back->GetCommandType(), type);
        EXPECT_EQ(back->GetMachineId(), 2) << GetTokenText(type);
        EXPECT_EQ(RegistryFrameBytes(*back), first) << GetTokenText(type);
        ++checked;
    }
    EXPECT_EQ(checked, GetRegisteredCommandCount());
}

}  // namespace
