// Ids across machines: an object a command creates takes the id the posting
// machine drew (of that machine's type, unused), so every machine creates it
// under the same id; objects made inside execution without a carried id
// take the counter every machine advances alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/GameCommand.h"
#include "core/Blob.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/ReferenceObject.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"
#include "session/Session.h"
#include "source/commands/CommandWorld.h"

namespace {

// Makes two objects: one under the carried id, one under a synchronised id.
class CMakeTwoThingsCommand : public CGameCommand {
public:
    CMakeTwoThingsCommand() : CGameCommand(KW_OBJECTS) {}
    explicit CMakeTwoThingsCommand(const CId& carried) : CGameCommand(KW_OBJECTS), m_carried(carried) {}
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY_OR_PLAYER; }
    void WriteMembers(CWriter& writer) const override {
        CCommand::WriteMembers(writer);
        writer.WriteId(KW_ID, m_carried);
    }
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_ID) {
            reader.ReadId(m_carried);
            return;
        }
        CCommand::ReadToken(reader, keyId);
    }
    void Execute() override {
        s_made.push_back(std::make_unique<CReferenceObject>(m_carried));
        s_made.push_back(std::make_unique<CReferenceObject>(GetGameState()->CreateSynchronisedId()));
    }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CMakeTwoThingsCommand>(*this);
    }

    static std::vector<std::unique_ptr<CReferenceObject>> s_made;

protected:
    bool IsValidInGame() const override { return IsCarriedIdFree(m_carried); }

private:
    CId m_carried;
};
std::vector<std::unique_ptr<CReferenceObject>> CMakeTwoThingsCommand::s_made;

class CarriedIdTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        RegisterCommand(std::make_unique<CMakeTwoThingsCommand>());
        m_game.AddPlayer("B", 2);
    }
    void TearDown() override {
        CMakeTwoThingsCommand::s_made.clear();
        CCommandWorld::TearDown();
    }

    // One machine's execution of the frame from a fresh game: the ids of
    // what it made, or nothing when it was refused.
    std::vector<CId> ExecuteOnAMachine(const CBlob& frame, int32_t localIdsDrawnBefore) {
        CMakeTwoThingsCommand::s_made.clear();
        ShutdownIds();
        InitIds(0, 1);
        for (int32_t i = 0; i < localIdsDrawnBefore; ++i) CreateNewId();
        CGameState game;
        SetGameState(&game);
        std::unique_ptr<CCommand> command = DecodeCommandFrame(frame, "InitialSession");
        game.AddPlayer("B", 2);
        std::vector<CId> ids;
        if (command && command->IsValid()) {
            command->Execute();
            for (const auto& object : CMakeTwoThingsCommand::s_made) ids.push_back(object->GetId());
        }
        SetGameState(&m_game);
        return ids;
    }
};

TEST_F(CarriedIdTest, MachineTwosIdNamesTheObjectOnEveryMachine) {
    // Machine 2 draws the id of its own type and sends the command.
    SetIdPrefix(2);
    CMakeTwoThingsCommand posted(CreateNewId());
    posted.SetMachineId(2);
    posted.SetIdentity(1);
    const CBlob frame = EncodeCommandFrame(posted);

    const std::vector<CId> first = ExecuteOnAMachine(frame, 0);
    const std::vector<CId> second = ExecuteOnAMachine(frame, 5);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], CId(4714, 1));
    EXPECT_EQ(first[1], CId(4712, 1));
    EXPECT_EQ(second, first);
}

TEST_F(CarriedIdTest, AnIdInUseOrOfAnotherMachineIsRefused) {
    CSession session("InitialSession", SESSION_MODE_LOCAL, nullptr);
    session.SetMachineId(2);
    SetIdPrefix(2);
    const CId drawn = CreateNewId();
    session.PostCommand(std::make_unique<CMakeTwoThingsCommand>(drawn));
    session.Update();
    ASSERT_EQ(CMakeTwoThingsCommand::s_made.size(), 2u);
    EXPECT_EQ(CMakeTwoThingsCommand::s_made[0]->GetId(), drawn);

    CMakeTwoThingsCommand again(drawn);
    again.SetMachineId(2);
    EXPECT_FALSE(again.IsValid());
    CMakeTwoThingsCommand machineThrees(CId(4715, 9));
    machineThrees.SetMachineId(2);
    EXPECT_FALSE(machineThrees.IsValid());
    CMakeTwoThingsCommand own(CId(4714, 9));
    own.SetMachineId(2);
    EXPECT_TRUE(own.IsValid());
}

}  // namespace
