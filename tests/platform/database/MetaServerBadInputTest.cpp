// Bad input against a server with a real store: malformed, oversized,
// before-login and client-bound frames are each answered "notconnected" to
// their sender alone, a logged-in user's chat goes on, the tables stay as
// they were and the server still takes a login.
#include <random>

#include "MetaServerStoreSupport.h"

namespace {

using MetaBadInput = CMetaStoreTest;

TEST_P(MetaBadInput, TenThousandMutatedFramesChangeNothing) {
    AddUser("pilot", "sky");
    AddUser("smith", "iron");
    m_application->AddChannel(std::make_unique<CMetaServerChannel>("GENERAL", 1, ""));
    ASSERT_EQ(Login("pilot", "sky", 7001), LOGIN_OK);
    const uint32_t pilotId = m_application->FindUser("pilot")->GetId();
    Receive(CUserMessage("/join GENERAL", pilotId, "pilot", "sky"), 7001);
    Take();
    const std::string before = Dump();

    // Frames of every message: the server-bound ones but the logins are sent
    // by nobody logged in; the others no client sends.
    std::vector<CBlob> frames;
    for (const auto& message : SampleMessages()) {
        const int32_t type = message->GetCommandType();
        if (type == KW_REQUESTLOGIN || type == KW_INGAMELOGIN) continue;
        frames.push_back(EncodeCommandFrame(*message));
    }
    std::mt19937 random(12345);
    const size_t limit = GetMetaServerSettings().maxMessageBytes;
    const auto mutated = [&](int round) {
        CBlob frame;
        switch (round % 4) {
        case 0: {  // a whole frame of a message nobody logged in may send
            frame = frames[random() % frames.size()];
            break;
        }
        case 1: {  // garbage
            const size_t size = random() % 200;
            for (size_t i = 0; i < size; ++i) {
                const uint8_t byte = static_cast<uint8_t>(random());
                frame.Append(&byte, 1);
            }
            break;
        }
        case 2: {  // a frame cut short, with a flipped byte
            const CBlob& whole = frames[random() % frames.size()];
            const size_t keep = 1 + random() % whole.GetSize();
            frame.Append(whole.GetData(), keep);
            if (keep > 8) frame.GetData()[8 + random() % (keep - 8)] ^= static_cast<uint8_t>(1 + random() % 255);
            break;
        }
        default: {  // oversized
            const std::string big(limit + 1 + random() % 64, 'x');
            frame.Append(reinterpret_cast<const uint8_t*>(big.data()), big.size());
            break;
        }
        }
        return frame;
    };
    int answeredOther = 0;
    for (int round = 0; round < 10000; ++round) {
        SReceivedPacket packet;
        packet.address = kStoreHost;
        packet.port = 7100;
        packet.bytes = mutated(round);
        const CBlob sent = packet.bytes;
        packet.sessionName = "METASESSION";
        dynamic_cast<CMetaServerEndpoint&>(m_session->GetEndpoint()).GetRawInbox().push_back(std::move(packet));
        m_application->ProcessInbox(*m_session);
        const auto posted = Take();
        // A cut frame may still decode as a login: that is answered as one.
        bool login = false;
        for (const auto& answer : posted) login = login || answer->GetCommandType() == KW_LOGINRESPONCE;
        if (login) {
            ++answeredOther;
            continue;
        }
        const auto decoded = DecodeCommandFrame(sent, "METASESSION");
        ASSERT_EQ(posted.size(), 1u) << "round " << round << ": "
                                     << (decoded ? GetTokenText(decoded->GetCommandType()) : "undecoded");
        EXPECT_EQ(posted[0]->GetCommandType(), KW_NOTCONNECTED) << "round " << round;
        EXPECT_EQ(posted[0]->GetTargetPort(), 7100) << "round " << round;
        if (round % 1000 == 0) {
            Receive(CUserMessage("still here", pilotId, "pilot", "sky"), 7001);
            // The posted commands outlive the pointers into them.
            const auto chat = Take();
            const auto said = Of<CDistributeChat>(chat);
            ASSERT_EQ(said.size(), 1u) << "round " << round;
            EXPECT_EQ(said[0]->GetTargetPort(), 7001);
        }
    }
    EXPECT_LT(answeredOther, 100);
    EXPECT_EQ(Dump(), before);
    EXPECT_NE(m_application->FindUser("pilot"), nullptr);
    EXPECT_EQ(Login("smith", "iron", 7002), LOGIN_OK);
}

}  // namespace

KT7_INSTANTIATE_STORES(MetaBadInput);
