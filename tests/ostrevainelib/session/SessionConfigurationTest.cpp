// The session configuration's written form, partial reads and equality, and
// the session's filter over the games a search found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "session/SessionConfiguration.h"
#include "support/BlobString.h"

namespace {

std::string WriteConfiguration(const CSessionConfiguration& configuration) {
    CBlob text;
    {
        // The inner scope destroys the writer, and the memory file it owns, before the blob is
        // turned into a string, so nothing is still writing to the text by then.
        CWriter writer(std::make_unique<CMemoryFile>(text, true, CFile::KIND_TEXT));
        configuration.Write(writer);
    }
    return StringOf(text);
}

TEST(SessionConfiguration, DefaultWritesSevenKeysWithoutBraces) {
    // Comparing the whole text pins the order of the keys as well as their values, and shows that
    // a default game name is not written.
    EXPECT_EQ(WriteConfiguration(CSessionConfiguration()),
              "port=0\ntype=0\nstring_address=\"\"\nstatus=0\nsession_name=\"INVALID\"\naddress=0\nbasic_type=2\n");
}

TEST(SessionConfiguration, ReadsBackAndKeepsDefaultsOfMissingKeys) {
    // Only two keys are given. The basic type and the game name must therefore still hold what the
    // default constructor set, 2 and NO_GAME.
    CBlob text = BlobOf("session_name=\"Lobby\"\nport=1630\n");
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(text, false)), "config");
    CSessionConfiguration read;
    read.Read(reader);
    EXPECT_EQ(reader.GetErrorText(), "");
    EXPECT_EQ(read.GetSessionName(), "Lobby");
    EXPECT_EQ(read.GetPort(), 1630);
    EXPECT_EQ(read.GetBasicType(), 2);
    EXPECT_EQ(read.GetGameName(), "NO_GAME");

    const CSessionConfiguration full("Game", "10.0.0.2", 1630, "name", 0x0200000Au, 3, 1, 1, CVersion("v"));
    CBlob written = BlobOf(WriteConfiguration(full));
    CReader again(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(written, false)), "config");
    CSessionConfiguration back;
    back.Read(again);
    // The written forms are compared because operator== looks only at the two addresses and the
    // port, and would miss a lost name or type.
    EXPECT_EQ(WriteConfiguration(back), WriteConfiguration(full));
}

TEST(SessionConfiguration, EqualByAddressesAndPortOnly) {
    const CVersion version("v");
    const CSessionConfiguration a("one", "host", 10, "g", 5, 3, 1, 1, version);
    // The session name, the game name and the three numbers after the address all differ here, yet
    // the two are equal. The checks below each change one compared field: port, numeric address,
    // then text address.
    EXPECT_EQ(a, CSessionConfiguration("two", "host", 10, "other", 5, 4, 0, 7, version));
    EXPECT_FALSE(a == CSessionConfiguration("one", "host", 11, "g", 5, 3, 1, 1, version));
    EXPECT_FALSE(a == CSessionConfiguration("one", "host", 10, "g", 6, 3, 1, 1, version));
    EXPECT_FALSE(a == CSessionConfiguration("one", "other", 10, "g", 5, 3, 1, 1, version));
}

// An endpoint whose search has found a client's, two hosts' and a local game.
class CFoundGamesEndpoint : public CNetworkEndpoint {
public:
    CFoundGamesEndpoint() : CNetworkEndpoint(nullptr, 1630) {
        // Each name takes the list's size before the insertion, so the types 2, 3, 5, 3 become s0,
        // s1, s2, s3.
        for (int32_t type : {2, 3, 5, 3})
            m_found.emplace_back("s" + std::to_string(m_found.size()), "a", 1, "g", 0u, type, 1, 0, CVersion());
    }
    void PostCommand(std::unique_ptr<CCommand>) override {}
    void Update(bool) override {}
    int32_t GetSessionType() const override { return 2; }
    void StartDiscovery() override { m_discovering = true; }
    void StopDiscovery() override { m_discovering = false; }
    bool IsDiscovering() const override { return m_discovering; }
    const std::vector<CSessionConfiguration>& UpdateDiscovery() override { return m_found; }

    std::vector<CSessionConfiguration> m_found;
    bool m_discovering = false;
};

TEST(SessionDiscovery, ListsOnlyGamesOfTheFilteredType) {
    // The port comes from the endpoint and the address from the last argument. The session's own
    // name does not reach the configuration, whose session name stays empty.
    CSession session("scaning_session", SESSION_MODE_CLIENT, std::make_unique<CFoundGamesEndpoint>(), CVersion(),
                     "10.0.0.1");
    EXPECT_EQ(session.GetConfiguration().GetStringAddress(), "10.0.0.1");
    EXPECT_EQ(session.GetConfiguration().GetPort(), 1630);
    EXPECT_EQ(session.GetConfiguration().GetSessionName(), "");
    EXPECT_EQ(session.GetConfiguration().GetStatus(), 1);
    session.StartDiscovery(3);
    EXPECT_TRUE(session.IsDiscovering());
    std::vector<std::string> names;
    for (const CSessionConfiguration& game : session.GetDiscoveredGames()) names.push_back(game.GetSessionName());
    // Filter 3 keeps the second and fourth game in the order found.
    EXPECT_EQ(names, std::vector<std::string>({"s1", "s3"}));
    session.StopDiscovery();
    EXPECT_FALSE(session.IsDiscovering());
}

}  // namespace
