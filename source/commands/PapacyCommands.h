#pragma once
// The papacy's orders: a country of a papal faith pays to turn a cardinal to
// its side.
#include <cstdint>
#include <memory>
#include <string>

#include "country/CountrySession.h"
#include "data/ObjectId.h"

class CCardinal;
class CReader;
class CWriter;

// bribe_cardinal = { country = TAG cardinal = { id type } }: the bribe is
// rolled (caller 25), the cardinal's last bribe becomes today, the briber
// pays the cost with the old controller (category 21) whatever the roll,
// and a won bribe hands the cardinal over, gives prestige and lets the curia
// follow the votes; a lost one costs prestige.
class CBribeCardinalCommand : public CCountryCommand {
public:
    CBribeCardinalCommand();
    CBribeCardinalCommand(const CCountryTag& briber, const CId& cardinal);
    CBribeCardinalCommand(const CCountryTag& briber, const CCardinal& cardinal);
    const CId& GetCardinalId() const { return m_cardinal; }
    // country, cardinal = the id block.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    // Tested again at execution, so that what was posted in good faith
    // still fits when it runs: a live cardinal of the college, a regular
    // briber of a papal faith that is not its controller, a treasury that
    // covers the cost, and the bribe interval passed (two bribes of one
    // cardinal in a frame pay once).
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    // The college's cardinal of the id; null for any other.
    CCardinal* FindCardinal() const;

    CId m_cardinal;
};
