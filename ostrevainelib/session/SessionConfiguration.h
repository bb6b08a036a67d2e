#pragma once
// The description of one network session: what the front end knows of a game
// it hosts or joins, what a host tells machines looking for games, and the
// meta server's view of a game. Written without braces, so it stands alone at
// the top level of its output.
#include <cstdint>
#include <string>

#include "data/Persistent.h"
#include "settings/Version.h"

class CSessionConfiguration : public CPersistent {
public:
    CSessionConfiguration() = default;
    CSessionConfiguration(std::string sessionName, std::string stringAddress, int32_t port, std::string gameName,
                          uint32_t address, int32_t type, int32_t basicType, int32_t status, const CVersion& version);
    // Numeric address 0 and type 0.
    CSessionConfiguration(std::string sessionName, std::string stringAddress, int32_t port, std::string gameName,
                          int32_t status, int32_t basicType, const CVersion& version);

    // port, type, string_address, status, session_name, address, basic_type.
    void Write(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    const std::string& GetSessionName() const { return m_sessionName; }
    const std::string& GetGameName() const { return m_gameName; }
    const std::string& GetStringAddress() const { return m_stringAddress; }
    uint32_t GetAddress() const { return m_address; }
    // The session-type code a host answers (2 client, 3 host, 4 meta-server
    // side, 5 local).
    int32_t GetType() const { return m_type; }
    int32_t GetStatus() const { return m_status; }
    int32_t GetPort() const { return m_port; }
    // The session mode (0 client, 1 host, 2 local, 3 meta-server side).
    int32_t GetBasicType() const { return m_basicType; }
    const CVersion& GetVersion() const { return m_version; }
    // The in-game lobby hosts its own session under a fixed name and port.
    void SetSessionName(const std::string& name) { m_sessionName = name; }
    void SetPort(int32_t port) { m_port = port; }

    // One game: the same string address, port and numeric address.
    bool operator==(const CSessionConfiguration& other) const;

private:
    std::string m_sessionName = "INVALID";
    std::string m_gameName = "NO_GAME";
    std::string m_stringAddress;
    uint32_t m_address = 0;
    int32_t m_type = 0;
    int32_t m_status = 0;
    int32_t m_port = 0;
    int32_t m_basicType = 2;
    CVersion m_version;
};
