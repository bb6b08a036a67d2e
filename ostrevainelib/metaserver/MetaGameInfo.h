#pragma once
// One game a user hosts through the meta server: its players, its state and
// type, where it runs, who made it, and (for stored games) the saved game.
// The client fills one in to announce a game; the server keeps one per
// creator, completes it and sends it back inside its answers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "data/Persistent.h"

// When a game was announced (UTC), to the minute.
struct SMetaDateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;

    bool operator==(const SMetaDateTime&) const = default;
};

// "2008-09-16 07:05": the year unpadded, the rest two digits each.
std::string FormatMetaDateTime(const SMetaDateTime& time);
// "Y-M-D h:m" with optional ":s", cut piecewise; a piece without a number
// gives 0.
SMetaDateTime ParseMetaDateTime(const std::string& text);

// Game states: 0 "NEW", 1 "RUNNING", 2 "FINNISHED", 3 "SAVED",
// 4 "SAVED_LOBBY", 5 "PUBL_SAVED_LOBBY".
int32_t GameStateFromText(const std::string& text);
std::string GameStateToText(int32_t state);
// Game types: 3 the tournament, every other value a normal game.
constexpr int32_t kTournamentGameType = 3;
int32_t GameTypeFromText(const std::string& text);
std::string GameTypeToText(int32_t type);

class CMetaGameInfo : public CPersistent {
public:
    CMetaGameInfo() = default;
    CMetaGameInfo(int32_t type, uint32_t address, uint16_t port, std::string name, std::string creator, bool ladder,
                  std::string password, const SMetaDateTime& time);
    // Every field, the game data copied.
    CMetaGameInfo(const CMetaGameInfo& other);
    CMetaGameInfo& operator=(const CMetaGameInfo& other);
    ~CMetaGameInfo() override;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Appends the name (again, when present already).
    void AddPlayer(const std::string& user);
    // Closes the game when the user made it, then removes the first entry of
    // that name.
    void RemovePlayer(const std::string& user);
    const std::vector<std::string>& GetPlayers() const { return m_players; }

    // The saved game attached to a stored game, or null.
    const CBlob* GetGameData() const { return m_gameData.get(); }
    void SetGameData(std::unique_ptr<CBlob> data) { m_gameData = std::move(data); }

    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    uint32_t GetAddress() const { return m_address; }
    void SetAddress(uint32_t address) { m_address = address; }
    int32_t GetPort() const { return m_port; }
    void SetPort(int32_t port) { m_port = port; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetCreator() const { return m_creator; }
    void SetCreator(std::string creator) { m_creator = std::move(creator); }
    bool IsClosed() const { return m_closed; }
    void MarkClosed() { m_closed = true; }
    int32_t GetIdentity() const { return m_identity; }
    void SetIdentity(int32_t identity) { m_identity = identity; }
    bool IsLadder() const { return m_ladder; }
    void SetLadder(bool ladder) { m_ladder = ladder; }
    const std::string& GetPassword() const { return m_password; }
    void SetPassword(std::string password) { m_password = std::move(password); }
    const SMetaDateTime& GetDateTime() const { return m_dateTime; }
    void SetDateTime(const SMetaDateTime& time) { m_dateTime = time; }
    std::string GetDateTimeText() const { return FormatMetaDateTime(m_dateTime); }

    // Every field, the game data's bytes included.
    bool operator==(const CMetaGameInfo& other) const;

private:
    std::vector<std::string> m_players;
    std::unique_ptr<CBlob> m_gameData;
    int32_t m_type = 0;
    int32_t m_status = 0;
    uint32_t m_address = 0;
    int32_t m_port = 0;
    std::string m_name;
    std::string m_creator;
    bool m_closed = false;
    int32_t m_identity = 0;
    bool m_ladder = true;
    std::string m_password;
    SMetaDateTime m_dateTime;
};
