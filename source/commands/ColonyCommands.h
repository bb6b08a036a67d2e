#pragma once
// Orders that make a unit act on the province it stands in: rouse and fight
// its natives, burn or take an enemy's colony, scorch one's own land.
//
//   attack_natives = { unit = { id = 7 type = 40 } ... }
//   burn_colony = { unit = { id = 7 type = 40 } ... }
//   seize_colony = { unit = { id = 7 type = 40 } ... }
//   scorch_earth = { unit = { id = 7 type = 40 } ... }
//
// The unit's owner is the acting country, looked up again whenever the order
// is tested, so a unit that changed hands between posting and execution is
// refused to the old owner's machine. Only a machine holding that country
// (or the authority for a country no player holds) may send them; each test
// is the owner's own check on the unit as it stands at execution.
#include <memory>
#include <string>

#include "commands/UnitCommands.h"
#include "core/FixedPoint.h"

class CCountry;
class CProvince;
class CUnit;

// The natives of the unit's province rise as an army where it stands; no
// uprising message (the player asked for the fight).
class CAttackNativesCommand : public CUnitOrderCommand {
public:
    CAttackNativesCommand();
    explicit CAttackNativesCommand(const CUnit& unit);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
};

// The enemy colony the unit holds is destroyed: nobody lives there, owns it
// or controls it afterwards, each change written into the province's
// history. The burner's reputation suffers by the colony's size.
class CBurnColonyCommand : public CUnitOrderCommand {
public:
    CBurnColonyCommand();
    explicit CBurnColonyCommand(const CUnit& unit);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
};

// The enemy colony (or a city of an annexable faith) the unit holds passes
// to the unit's owner with its people. Only human-run countries' badboy
// moves: the seizer's up, the former owner's down, by at most 1.0.
class CSeizeColonyCommand : public CUnitOrderCommand {
public:
    CSeizeColonyCommand();
    explicit CSeizeColonyCommand(const CUnit& unit);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
};

// The owner's own province is laid waste in wartime; it recovers by itself
// after the months of military define 35.
class CScorchEarthCommand : public CUnitOrderCommand {
public:
    CScorchEarthCommand();
    explicit CScorchEarthCommand(const CUnit& unit);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
};

// The badboy of destroying or taking the colony of the province from its
// owner: a tenth of the colony's level (its people in hundreds, at least 1),
// a fifth of that when either country's religion may be annexed. Unlimited;
// the seizing order caps it at 1.0 itself.
CFixedPoint GetColonyBadboy(const CProvince& province, const CCountry& actor);
