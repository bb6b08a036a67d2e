#pragma once
// A developer console word that changes the game, as a command: the acting
// country, the word and the words typed after it. Carried in the command
// stream like any order, so a replay or a save built from the commands
// holds what the console did, and the draws some of them make come from the
// game's stream in the stream's order. Only the holder of the acting
// country sends it, and it is valid only in a game without network (a
// local session): every machine of a networked game refuses it alike. The
// words are checked again where it executes.
//
//   console_cheat = { country = "VEL" name = "revolt" args = { "12" } }
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/CountrySession.h"

class CEvent;
class CEventScope;
class CReader;
class CWriter;

class CConsoleCheatCommand : public CCountryCommand {
public:
    // More words after the console word are never carried.
    static constexpr size_t kMaxArguments = 2;

    CConsoleCheatCommand();
    CConsoleCheatCommand(const CCountryTag& country, std::string word, std::vector<std::string> arguments);

    const std::string& GetWord() const { return m_word; }
    const std::vector<std::string>& GetArguments() const { return m_arguments; }

    // country, name = the word, args = { the words }.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

    // Whether the word is one of the cheats this command carries.
    static bool IsCheatWord(const std::string& word);
    // Whether the cheat would act now for the country with those words
    // after it (the console asks before it posts; execution asks again).
    static bool WouldAct(const CCountryTag& country, const std::string& word, const std::vector<std::string>& arguments);

protected:
    // The country is given, the session is a local game's, and the cheat
    // would act.
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    std::string m_word;
    std::vector<std::string> m_arguments;
    // The arguments block held more words than any cheat takes.
    bool m_tooManyArguments = false;
};

// The event the console's event word names and the scope it runs in, for
// the player's country and the words after "event" (its id, an optional
// target tag or province id). Null, with the reply in fault, when the id
// names no event ("There is no event with ID #n") or the target is no
// country or province the event can run for ("Target tag is invalid.").
const CEvent* FindConsoleEvent(const CCountryTag& player, const std::vector<std::string>& arguments,
                               CEventScope& scope, std::string& fault);

// The rebels one console revolt raises in the province: the whole part of
// its manpower plus half its base tax, at least 1.
int32_t GetConsoleRevoltSize(CFixedPoint manpower, CFixedPoint baseTax);

// An invested amount typed at the console, or false when it is no amount
// the game can hold (not finite, at most 0, or past the fixed-point range).
bool ReadConsoleAmount(const std::string& word, CFixedPoint& amount);
