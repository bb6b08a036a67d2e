#pragma once
// The commands that steer a running game: the pause, the game speed, the
// autosave request, the daily tick, the game's end, a country handed to the
// computer, the empire's dismantling and a cancelled mission. Every machine
// executes them in the session's order, so no machine pauses, speeds up or
// advances its world on its own.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/GameCommand.h"

class CCountry;
class CKT7Date;

// pausegame = { name = "player" value = forced option = only pause }.
// Sent by the authority or any machine with a players entry; only the
// authority forces. The name that counts is the sender's players entry's.
class CPauseGame : public CGameCommand {
public:
    CPauseGame();
    CPauseGame(const std::string& playerName, bool forced, bool onlyPause);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    bool IsSetupCommand() const override { return true; }
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY_OR_PLAYER; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    const std::string& GetPlayerName() const { return m_playerName; }
    bool IsForced() const { return m_forced; }
    bool IsOnlyPause() const { return m_onlyPause; }

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    std::string m_playerName;
    bool m_forced = false;
    bool m_onlyPause = false;
};

class CIncreaseGameSpeedCommand : public CGameCommand {
public:
    CIncreaseGameSpeedCommand();
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

class CDecreaseGameSpeedCommand : public CGameCommand {
public:
    CDecreaseGameSpeedCommand();
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

// doautosave = { start = request }.
class CAutosave : public CGameCommand {
public:
    CAutosave();
    explicit CAutosave(bool request);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    bool GetRequest() const { return m_request; }

private:
    bool m_request = false;
};

// daily_tick = { value = seed range = draw count }: one game day on every
// machine, carrying the authority's random snapshot.
class CDailyTickCommand : public CGameCommand {
public:
    CDailyTickCommand();
    CDailyTickCommand(int32_t seed, int32_t count);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    int32_t GetSeed() const { return m_seed; }
    int32_t GetCount() const { return m_count; }

private:
    int32_t m_seed = -1;
    int32_t m_count = -1;
};

// game_end = { }: the authority's mark that the game has reached its end
// and the last day's orders are all out. Every machine that executes it
// ends the game there, and from then on every order is refused, so a
// machine that finishes at the mark holds what every other one holds
// however the frames fell.
class CGameEndCommand : public CGameCommand {
public:
    CGameEndCommand();
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

// A command that names its acting country under `country`.
class CCountryKeyCommand : public CGameCommand {
public:
    CCountryKeyCommand(int32_t type, const CCountryTag& country) : CGameCommand(type), m_country(country) {}
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    CCountryTag GetActingCountry() const override { return m_country; }
    const CCountryTag& GetCountryTag() const { return m_country; }

protected:
    // The acting country's object, or null.
    CCountry* FindActingCountry() const;

private:
    CCountryTag m_country;
};

// ai_will_do = { country = TAG }: the country passes to the computer. The
// authority may send it for any country (a player who left).
class CStartAICommand : public CCountryKeyCommand {
public:
    explicit CStartAICommand(const CCountryTag& country = CCountryTag());
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER_OR_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

// dismantleHRE = { country = TAG }: valid only while the country may
// dismantle the empire (never the emperor itself).
class CDismantleHRECommand : public CCountryKeyCommand {
public:
    explicit CDismantleHRECommand(const CCountryTag& country = CCountryTag());
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;
};

// cancel_mission_command = { country = TAG }: valid five years (1825 days)
// after the last cancellation, while a mission is held.
class CCancelMissionCommand : public CCountryKeyCommand {
public:
    static constexpr int32_t kDaysBetweenCancellations = 1825;

    explicit CCancelMissionCommand(const CCountryTag& country = CCountryTag());
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;
};

// Five years have passed since the country's last cancellation on the date.
bool IsMissionCancellationDue(const CCountry& country, const CKT7Date& date);
