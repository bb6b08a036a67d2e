#pragma once
// Armies and navies: a list of subunits (regiments or ships) with an owner,
// a name, a leader and the province it stands in. Countries own their units;
// provinces list the units standing in them (SetLocation keeps both sides
// in step); a unit and its leader point at each other (SetLeader keeps both
// sides in step). So far a unit holds what a save holds of it and what
// provinces ask; paths, movement and combat come with the military issue,
// whose keys a save may already carry: they are passed over.
//
// Saved under the country's army / navy keys: the id block, name, sponsor
// (only a privateer's), leader (its id block, only for a real one), location,
// one regiment / ship block per subunit; an army adds invasion, target and
// staging_province, a navy at_sea.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "core/List.h"
#include "data/ReferenceObject.h"
#include "rules/CountryTag.h"

class CCombat;
class CLeader;
class CNavy;
class CProvince;
class CSiegeCombat;
class CReader;
class CSubUnit;
class CWriter;

class CUnit : public CReferenceObject {
public:
    CUnit();
    // Leaves its province and its leader; deletes its subunits.
    ~CUnit() override;
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    virtual bool IsArmy() const = 0;
    bool IsNavy() const { return !IsArmy(); }
    // An army carried by a navy is saved with that navy.
    virtual bool IsEmbarked() const { return false; }
    const CCountryTag& GetOwner() const { return m_owner; }
    // The subunits follow.
    void SetOwner(const CCountryTag& owner);
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // Leaves the old province's lists and enters the new one's (null: none).
    void SetLocation(CProvince* province);
    CProvince* GetLocation() const { return m_location; }
    // The province empties its lists (reset, destroyed): the unit stands
    // nowhere, without calling back.
    void ForgetLocation(const CProvince* province) {
        if (m_location == province) m_location = nullptr;
    }

    // The leader in command: the null leader when none (never null).
    CLeader* GetLeader() const;
    // A real leader commands the unit.
    bool HasLeader() const { return m_leader != nullptr; }
    // The leader's kind fits (land leaders for armies, naval leaders for
    // fleets) and it commands no other unit.
    bool CanTakeLeader(const CLeader& leader) const;
    // The present leader is released (it commands no unit any more); a real
    // new one leaves the unit it commanded, which keeps the null leader, and
    // is bound to this one. Null or the null leader takes the leader away.
    void SetLeader(CLeader* leader);

    // Takes the subunit: it gets the unit's owner and a link to the unit.
    void AddSubUnit(std::unique_ptr<CSubUnit> subUnit);
    const CList<CSubUnit*>& GetSubUnits() const { return m_subUnits; }
    // Takes the subunit out of the unit and deletes it; nothing when it is
    // not the unit's.
    void DeleteSubUnit(CSubUnit* subUnit);
    int32_t GetSubUnitCount() const { return m_subUnits.GetCount(); }

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Registers under the id read (unless null) and stands at the location read.
    void OnReadDone() override;

    // The strength of its subunits together (1.000 a full one).
    CFixedPoint GetTotalStrength() const;
    // Ships of a navy (0 for an army).
    int32_t GetShipCount() const { return IsArmy() ? 0 : m_subUnits.GetCount(); }
    // Standing where its owner lost access: it has to leave.
    bool IsStranded() const { return m_stranded; }
    void SetStranded(bool stranded) { m_stranded = stranded; }
    // A navy with ships whose owner is at war with the province's controller
    // blockades the province's port.
    bool CanBlockade(const CProvince& province) const;

    // Fighting and movement: no battle, no siege, standing still until the
    // combat and movement code sets them.
    CCombat* GetBattle() const { return m_battle; }
    void SetBattle(CCombat* battle) { m_battle = battle; }
    bool IsInBattle() const { return m_battle != nullptr; }
    CSiegeCombat* GetSiege() const { return m_siege; }
    void SetSiege(CSiegeCombat* siege) { m_siege = siege; }
    bool IsSieging() const { return m_siege != nullptr; }
    bool IsMoving() const { return m_moving; }
    void SetMoving(bool moving) { m_moving = moving; }
    bool IsRetreating() const { return m_retreating; }
    void SetRetreating(bool retreating) { m_retreating = retreating; }
    // The share of its subunits that are mercenaries (0 without subunits).
    CFixedPoint GetMercenaryShare() const;
    // The country backing a privateer fleet; the empty tag for every other
    // unit.
    const CCountryTag& GetSponsor() const { return m_sponsor; }
    void SetSponsor(const CCountryTag& sponsor) { m_sponsor = sponsor; }
    // The mean morale of its subunits (0 without subunits).
    CFixedPoint GetAverageMorale() const;

protected:
    // The subunit of a saved block: regiments for armies, ships for navies.
    virtual int32_t GetSubUnitKey() const = 0;
    virtual std::unique_ptr<CSubUnit> MakeSubUnit() const = 0;

private:
    CList<CSubUnit*> m_subUnits;
    CCountryTag m_owner;
    std::string m_name;
    // Null for the null leader.
    CLeader* m_leader = nullptr;
    CProvince* m_location = nullptr;
    int32_t m_readLocation = 0;
    bool m_stranded = false;
    CCombat* m_battle = nullptr;
    CSiegeCombat* m_siege = nullptr;
    bool m_moving = false;
    bool m_retreating = false;
    CCountryTag m_sponsor;
};

class CArmy : public CUnit {
public:
    // Leaves the navy carrying it.
    ~CArmy() override;
    bool IsArmy() const override { return true; }
    // Aboard a navy (CNavy::Embark puts it there).
    bool IsEmbarked() const override { return m_transport != nullptr; }
    CNavy* GetTransport() const { return m_transport; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Orders of the computer opponents.
    int32_t GetStagingProvince() const { return m_stagingProvince; }
    int32_t GetTarget() const { return m_target; }
    bool IsInvasion() const { return m_invasion; }

protected:
    int32_t GetSubUnitKey() const override;
    std::unique_ptr<CSubUnit> MakeSubUnit() const override;

private:
    friend class CNavy;

    int32_t m_stagingProvince = 0;
    int32_t m_target = 0;
    bool m_invasion = false;
    CNavy* m_transport = nullptr;
};

class CNavy : public CUnit {
public:
    // The armies aboard go ashore (they stay their country's).
    ~CNavy() override;
    bool IsArmy() const override { return false; }

    // The armies it carries, in the order they embarked; the navy only
    // points to them (their country holds them).
    const std::vector<CArmy*>& GetCarriedArmies() const { return m_carried; }
    // The army leaves any other navy and comes aboard this one.
    void Embark(CArmy& army);
    void Disembark(CArmy& army);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    int32_t GetMonthsAtSea() const { return m_monthsAtSea; }

protected:
    int32_t GetSubUnitKey() const override;
    std::unique_ptr<CSubUnit> MakeSubUnit() const override;

private:
    int32_t m_monthsAtSea = 0;
    std::vector<CArmy*> m_carried;
};

// Takes the unit out of the game at once: the running game's DeleteUnit;
// without a game, it leaves its province and its country deletes it. Code
// that walks units queues them with the game state instead.
void DeleteUnit(CUnit& unit);
