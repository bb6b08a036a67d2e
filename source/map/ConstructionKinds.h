#pragma once
// The four kinds of construction: units raised, a building built, colonists
// settling and a missionary converting.
#include <cstdint>
#include <string>
#include <vector>

#include "data/ObjectId.h"
#include "map/Construction.h"
#include "map/MapTypes.h"

class CBuilding;
class CSubUnitDefinition;
class MessageParameterList;

// One regiment or ship raised in the province: on its due day it becomes a
// new army or navy there. The military constructions of a province form a
// queue: only the first advances.
class CMilitaryConstruction : public CConstruction {
public:
    int32_t GetType() const override;
    bool IsMilitary() const override { return true; }
    // The unit type is a ship type.
    bool IsNaval() const override;
    // No figure for the pirates; else an army or navy figure.
    bool CreateMapObject() override;
    // Raises the unit (nothing for a country left without provinces); true.
    bool OnComplete() override;
    // The base keys, type, unit, regiment and mercenary when set.
    void WriteMembers(CWriter& writer) const override;
    // A missing or unknown type and a missing unit or regiment id are load
    // faults (a null id would draw an id of the loading machine's own).
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override;
    // The unit type and completion date, and how many wait behind it.
    STooltipData GetTooltip(const CProvince* pointedAt) const override;

    void SetBuiltType(const CSubUnitDefinition* type) { m_unitType = type; }
    const CSubUnitDefinition* GetBuiltType() const { return m_unitType; }
    void SetIds(const CId& unit, const CId& regiment) {
        m_unitId = unit;
        m_regimentId = regiment;
    }
    const CId& GetUnitId() const { return m_unitId; }
    const CId& GetRegimentId() const { return m_regimentId; }
    // Hired mercenaries: the company is named after this province.
    void SetMercenaryProvince(CProvince* province) { m_mercenary = province; }
    CProvince* GetMercenaryProvince() const { return m_mercenary; }

private:
    const CSubUnitDefinition* m_unitType = nullptr;
    CId m_unitId;
    CId m_regimentId;
    CProvince* m_mercenary = nullptr;
    bool m_typeRead = false;
    bool m_unitRead = false;
    bool m_regimentRead = false;
};

// One building put into the province on its due day.
class CBuildingConstruction : public CConstruction {
public:
    int32_t GetType() const override;
    bool IsBuilding() const override { return true; }
    bool CreateMapObject() override;
    // Adds the building (recorded); the player hears of it; true.
    bool OnComplete() override;
    // The base keys and building = its index in the building database.
    void WriteMembers(CWriter& writer) const override;
    // An index outside the database is a load fault.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override;
    STooltipData GetTooltip(const CProvince* pointedAt) const override;

    void SetBuiltType(const CBuilding* building) { m_building = building; }
    const CBuilding* GetBuiltType() const { return m_building; }

private:
    const CBuilding* m_building = nullptr;
};

// Colonists walking from their origin to the province, settling there on
// the due day with the country's colonist chance.
class CColonyConstruction : public CConstruction {
public:
    CColonyConstruction();
    // Leaves the country's colonies under way and takes the walker away.
    ~CColonyConstruction() override;

    int32_t GetType() const override;
    // Lists the colony under way, shows the figure and starts the walk
    // along the path from the origin (none for a colony without figure).
    bool CreateMapObject() override;
    // The base progress, then the walker's leg and place on it.
    void DailyUpdate(const CKT7Date& today) override;
    // Settles (always without figure) or fails; true.
    bool OnComplete() override;
    // The base keys and from = the origin's id.
    void WriteMembers(CWriter& writer) const override;
    // A from outside the map falls back to the target province.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // At the target: chance, date and origin; elsewhere (the walker) the
    // date and the target.
    STooltipData GetTooltip(const CProvince* pointedAt) const override;

    void SetBuiltType(CProvince* origin) { m_origin = origin; }
    CProvince* GetBuiltType() const { return m_origin; }
    // Made by the colony effect: no figure, no walk, certain success, no message.
    void SetNoFigure(bool noFigure) { m_noFigure = noFigure; }
    bool HasNoFigure() const { return m_noFigure; }
    // The colony dialog's fields ("-" for chance, cost and time when the
    // target is a city), appended in order.
    void AddColonyParameters(MessageParameterList& parameters) const;

    // The walk, kept for tests and the map: the path (province ids from the
    // origin's neighbour to the target), the highest leg reached, the walk
    // progress shown and the share of the current leg walked.
    const std::vector<int32_t>& GetPath() const { return m_path; }
    int32_t GetReachedStep() const { return m_reachedStep; }
    int32_t GetShownProgress() const { return m_shownProgress; }
    float GetLegFraction() const { return m_legFraction; }
    CProvince* GetWalkerProvince() const { return m_walkerProvince; }
    const SPixel& GetLegStart() const { return m_legStart; }
    const SPixel& GetLegEnd() const { return m_legEnd; }

    // The walk's leg of a progress p over n provinces: p / (100 / n), where a
    // path of more than 100 provinces takes p x n / 100 (100 / n would be 0).
    static int32_t LegOfProgress(int32_t progress, int32_t provinces);
    // The percent one leg takes, at least 1.
    static int32_t LegLength(int32_t provinces);

private:
    // Moves the walker to the start of leg `step`.
    void StartLeg(int32_t step);
    void PlaceWalker();
    void RemoveWalker();
    void LeaveColoniesUnderWay();

    CProvince* m_origin = nullptr;
    CProvince* m_walkerProvince = nullptr;
    std::vector<int32_t> m_path;
    int32_t m_shownProgress = 0;
    int32_t m_reachedStep = 0;
    // Where the leg's start province's map object lies: the walker's
    // positions are measured from it, so the pixel under the walker is this
    // plus its position.
    SPixel m_legBase;
    SPixel m_legStart;
    SPixel m_legEnd;
    float m_legFraction = 0.0f;
    float m_heading = 0.0f;
    bool m_noFigure = false;
    bool m_hasWalker = false;
    bool m_listedUnderWay = false;
};

// A missionary at work: each day it converts the province with a small
// chance, and ends when the province follows its country's religion.
class CMissionaryConstruction : public CConstruction {
public:
    int32_t GetType() const override;
    bool CreateMapObject() override;
    // One or two draws a day; true once the province follows the religion.
    bool OnComplete() override;
    STooltipData GetTooltip(const CProvince* pointedAt) const override;
};
