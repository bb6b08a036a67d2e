#pragma once
// The orders by which a country staffs its court, sends colonists, chooses
// the unit types it raises, and starts or cancels buildings and units.
// Constructions they start belong to the province from then on; units and
// regiments take the ids the posting machine drew, so every machine raises
// them under the same ids.
#include <cstdint>
#include <memory>
#include <string>

#include "country/CountrySession.h"
#include "data/ObjectId.h"

class CAdvisor;
class CBuilding;
class CReader;
class CSubUnitDefinition;
class CWriter;

// The id is held by no military construction under way (as unit or regiment).
bool IsIdFreeOfConstructions(const CId& id);
// Both ids are, in one walk of the map.
bool AreIdsFreeOfConstructions(const CId& first, const CId& second);

// Hires the advisor into the court position (the occupant returns to the
// pool), or, when the advisor id answers to no object, dismisses the
// advisor at the position. A human pays the hire price (category 18).
class CChangeAdvisorCommand : public CCountryCommand {
public:
    explicit CChangeAdvisorCommand(const CCountryTag& tag = CCountryTag(), const CId& advisor = CId(),
                                   int32_t index = 0);
    const CId& GetAdvisor() const { return m_advisor; }
    int32_t GetIndex() const { return m_index; }
    // country, index, and advisor only while it answers to an advisor.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    bool IsValidInGame() const override;

private:
    CAdvisor* FindAdvisor() const;

    CId m_advisor;
    int32_t m_index;
};

// Colonists leave the capital for an unowned province or the country's own
// growing colony.
class CSendColonistCommand : public CCountryCommand {
public:
    explicit CSendColonistCommand(const CCountryTag& tag = CCountryTag(), int32_t province = 0);
    int32_t GetProvince() const { return m_province; }
    // country, location.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    bool IsValidInGame() const override;

private:
    int32_t m_province;
};

// The unit type the country raises for the type's category.
class CChangePreferedUnit : public CCountryCommand {
public:
    explicit CChangePreferedUnit(const CSubUnitDefinition* unit = nullptr, const CCountryTag& tag = CCountryTag());
    const CSubUnitDefinition* GetUnit() const { return m_unit; }
    // country, unit = the type's name.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    // A type the country can raise: its technology enables it, and it is of
    // no unit group or of the country's.
    bool IsValidInGame() const override;

private:
    const CSubUnitDefinition* m_unit;
};

// A building started in a province its owner pays for: category 13 below
// "fort1" in the building database, 4 from it on. The owner is the acting
// country.
class CConstructBuildingCommand : public CGameCommand {
public:
    explicit CConstructBuildingCommand(const CBuilding* building = nullptr, int32_t province = -1);
    const CBuilding* GetBuilding() const { return m_building; }
    int32_t GetProvince() const { return m_province; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    // The province's owner.
    CCountryTag GetActingCountry() const override;
    // building = the database index, province.
    void WriteMembers(CWriter& writer) const override;
    // An index outside 1 .. count - 1 leaves the building empty.
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    bool IsValidInGame() const override;

private:
    const CBuilding* m_building;
    int32_t m_province;
};

// A regiment or ship raised in a province; with a mercenary province above
// 0, a hired company of the country's offers. Pirates and natives raise
// theirs at once, free, from the province `mercenary` names.
class CConstructUnitCommand : public CCountryCommand {
public:
    CConstructUnitCommand();
    // Draws the unit's id, then the regiment's (CreateNewId); a mercenary
    // province of 0 or below is kept as -1.
    CConstructUnitCommand(const CCountryTag& tag, const CSubUnitDefinition* unit, int32_t province,
                          int32_t mercenary);
    CConstructUnitCommand(const CCountryTag& tag, const CSubUnitDefinition* unit, int32_t province, const CId& unitId,
                          const CId& regimentId, int32_t mercenary);
    const CSubUnitDefinition* GetUnit() const { return m_unit; }
    int32_t GetProvince() const { return m_province; }
    int32_t GetMercenary() const { return m_mercenary; }
    const CId& GetUnitId() const { return m_unitId; }
    const CId& GetRegimentId() const { return m_regimentId; }
    // country, province, unit, id, regiment, mercenary.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    bool IsValidInGame() const override;

private:
    bool IsSpecialRaiser() const;

    const CSubUnitDefinition* m_unit = nullptr;
    int32_t m_province = -1;
    int32_t m_mercenary = -1;
    CId m_unitId;
    CId m_regimentId;
};

// A finished army or navy put on the map under the carried id. A
// client-only one is for the other machines: the authority skips it.
class CCreateUnitCommand : public CCountryCommand {
public:
    explicit CCreateUnitCommand(const CCountryTag& tag = CCountryTag(), const CId& unitId = CId(),
                                int32_t province = -1, bool navy = false, bool clientOnly = false);
    const CId& GetUnitId() const { return m_unitId; }
    int32_t GetProvince() const { return m_province; }
    bool IsNavy() const { return m_navy; }
    bool IsClientOnly() const { return m_clientOnly; }
    // country, province, id, navy and client_only only when yes.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    bool IsValidInGame() const override;

private:
    CId m_unitId;
    int32_t m_province;
    bool m_navy;
    bool m_clientOnly;
};

// Cancels the country's military construction at a position among the
// province's military constructions; half the regular cost comes back.
class CCancelUnitConstructionCommand : public CCountryCommand {
public:
    explicit CCancelUnitConstructionCommand(const CCountryTag& tag = CCountryTag(),
                                            const CSubUnitDefinition* unit = nullptr, int32_t province = 0,
                                            int32_t count = 0);
    const CSubUnitDefinition* GetUnit() const { return m_unit; }
    int32_t GetProvince() const { return m_province; }
    int32_t GetCount() const { return m_count; }
    // country, province, unit, count.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    // A real country and province; a type the country can raise, or the
    // type of the country's own construction at that position.
    bool IsValidInGame() const override;

private:
    const CSubUnitDefinition* m_unit;
    int32_t m_province;
    int32_t m_count;
};
