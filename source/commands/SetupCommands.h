#pragma once
// The commands that prepare and steer a game session rather than play it:
// who controls which country, which players take part, the bookmark, the
// options, the start date and the random seed, the start, a reset and chat
// lines. All are set-up commands: the session keeps them and a machine that
// joins later replays them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/GameCommand.h"
#include "data/ObjectId.h"
#include "data/Persistent.h"
#include "frontend/Bookmark.h"
#include "rules/KT7Date.h"

// The set-up commands' shared answers.
class CSetupCommand : public CGameCommand {
public:
    using CGameCommand::CGameCommand;
    bool IsSetupCommand() const override { return true; }
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
};

// set_controller = { machineid = N country = TAG other = TAG }: the player
// of the machine takes the country; `other`, the country the player held
// before, goes back to the computer unless another machine holds it. A
// machine other than the authority may send it only for itself, only before
// the start, and only for a country no other machine's player holds. The
// country "---" (the authority's alone) leaves the machine without one.
class CSetCountryControllerCommand : public CSetupCommand {
public:
    CSetCountryControllerCommand();
    CSetCountryControllerCommand(const CCountryTag& country, const CCountryTag& other, int32_t machineId);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY_OR_NAMED_MACHINE; }
    int32_t GetNamedMachine() const override { return m_machineId; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    // The country "---": the machine is left without one.
    bool IsUnseating() const { return m_country.GetText() == "---"; }

    CCountryTag m_country;
    CCountryTag m_other;
    int32_t m_machineId = -1;
};

class CClearAllControllersCommand : public CSetupCommand {
public:
    CClearAllControllersCommand();
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

// addplayer = { name = "..." machineid = N value = add }. A machine other
// than the authority may send it only for itself and only before the start.
class CAddPlayer : public CSetupCommand {
public:
    CAddPlayer();
    CAddPlayer(const std::string& name, int32_t machineId, bool add);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY_OR_NAMED_MACHINE; }
    int32_t GetNamedMachine() const override { return m_machineId; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    std::string m_name;
    int32_t m_machineId = -1;
    bool m_add = true;
};

// playerconnected = { name machineid value object }: tells the in-game
// lobby (found by its id) that a player arrived or left.
class CPlayerConnected : public CSetupCommand {
public:
    CPlayerConnected();
    CPlayerConnected(const std::string& name, int32_t machineId, bool arrived, const CId& lobby);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY_OR_NAMED_MACHINE; }
    int32_t GetNamedMachine() const override { return m_machineId; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    std::string m_name;
    int32_t m_machineId = -1;
    bool m_arrived = true;
    CId m_lobby;
};

class CSelectBookmark : public CSetupCommand {
public:
    CSelectBookmark();
    explicit CSelectBookmark(const CBookmark& bookmark);
    CSelectBookmark(const CSelectBookmark& other);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    const CBookmark& GetBookmark() const { return m_bookmark; }

private:
    CBookmark m_bookmark;
};

class CClearBookmark : public CSetupCommand {
public:
    CClearBookmark();
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

// resetgame = { clear = yes }: the lobby reverts to the saved game.
class CResetGame : public CSetupCommand {
public:
    CResetGame();
    explicit CResetGame(bool clear);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

private:
    bool m_clear = false;
};

// setgameplayoptions = { setgameplayoptions = { v1 v2 ... } }: at least the
// 13 options the settings need, else refused.
class CSetGamePlayOptions : public CSetupCommand {
public:
    CSetGamePlayOptions();
    explicit CSetGamePlayOptions(const std::vector<int32_t>& options);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    std::vector<int32_t> m_options;
};

// sethistoricaldate = { date = ... }: history up to the date, the date, the
// countries recounted and the map refreshed.
class CSetHistoryDate : public CSetupCommand {
public:
    CSetHistoryDate();
    explicit CSetHistoryDate(const CKT7Date& date);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

private:
    CKT7Date m_date;
};

// Every country's province totals counted again (after history moved
// owners: a new start date, the set-up screen's refresh).
void RecountCountryTotals();

// setrandom = { seed = S count = N }: every machine continues the game's
// random stream from the same position.
class CSetRandomSeed : public CSetupCommand {
public:
    CSetRandomSeed();
    CSetRandomSeed(int32_t seed, int32_t count);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

private:
    int32_t m_seed = 0;
    int32_t m_count = 0;
};

class CStartGame : public CSetupCommand {
public:
    CStartGame();
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

class CQuit : public CSetupCommand {
public:
    CQuit();
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

// writetochatbuffer = { chatbuffer = id chattext = "..." user = "..." }.
class CWriteToChatBuffer : public CSetupCommand {
public:
    CWriteToChatBuffer();
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    CId m_buffer;
    std::string m_text;
    std::string m_user;
};
