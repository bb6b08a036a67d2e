// The saved form of combats and their sides. A read never trusts what it is
// given: a unit, slot or subunit that does not fit the side it is read into
// is passed over and logged, since a side keeping it would hold a pointer
// nothing else keeps up to date.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/Terrain.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "system/Log.h"

namespace {

// The longest battle or siege a save may hold, in days.
constexpr int32_t kMaxReadDuration = 10000000;

// The start numbers' keys in their saved order, with their categories.
constexpr std::pair<int32_t, int32_t> kStartNumberKeys[] = {
    {KW_CAVALRY, 1}, {KW_GALLEY, 5}, {KW_LIGHT_SHIP, 4}, {KW_BIG_SHIP, 3},
    {KW_ARTILLERY, 2}, {KW_INFANTRY, 0}, {KW_TRANSPORT, 6},
};

void CombatReadLog(int32_t site, const std::string& line) {
    LogLine(LOG_ERROR, "combatsave", site) << line << " in savegame skipped";
}

// Anything the form does not know is passed over whole.
void PassOver(CReader& reader) { reader.SkipBlock(); }

std::string IdText(const CId& id) { return std::to_string(id.GetNumber()) + " " + std::to_string(id.GetType()); }

// A row of a land side: slot = id block for each occupied slot.
class CCombatRowBlock : public CPersistent {
public:
    explicit CCombatRowBlock(const std::array<CSubUnit*, CLandCombatant::kSlotCount>* row = nullptr) : m_row(row) {}

    void WriteMembers(CWriter& writer) const override {
        for (int32_t slot = 0; slot < CLandCombatant::kSlotCount; ++slot) {
            const CSubUnit* subUnit = (*m_row)[static_cast<size_t>(slot)];
            if (!subUnit) continue;
            CToken key;
            key.SetInt(slot);
            writer.WriteIndent();
            writer.WriteValue(key);
            writer.WriteToken(TOKEN_EQUALS);
            writer.WriteIdBlock(subUnit->GetId());
        }
    }

    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId != TOKEN_INT) {
            CombatReadLog(1, "Row key " + reader.GetKeyToken().GetString());
            PassOver(reader);
            return;
        }
        const int32_t slot = reader.GetKeyToken().GetInt();
        CId id;
        if (!reader.ReadId(id)) return;
        entries.emplace_back(slot, id);
    }

    std::vector<std::pair<int32_t, CId>> entries;

private:
    const std::array<CSubUnit*, CLandCombatant::kSlotCount>* m_row;
};

}  // namespace

// --- CCombatant ----------------------------------------------------------------------------

void CCombatant::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_DICE, m_dice);
    for (const CUnit* unit : m_units.GetUnits()) writer.WriteId(KW_UNIT, unit->GetId());
    writer.WriteFixedPoint(KW_LOSSES, m_losses);
    for (const auto& [key, category] : kStartNumberKeys)
        if (m_startNumber[static_cast<size_t>(category)] > CFixedPoint(0))
            writer.WriteFixedPoint(key, m_startNumber[static_cast<size_t>(category)]);
}

CUnit* CCombatant::ReadUnitReference(CReader& reader) const {
    CId id;
    if (!reader.ReadId(id)) return nullptr;
    CUnit* unit = dynamic_cast<CUnit*>(FindObjectById(id));
    if (!unit) {
        CombatReadLog(2, "Unit " + IdText(id) + " naming no unit");
        return nullptr;
    }
    if (unit->IsNavy() != IsNaval()) {
        CombatReadLog(3, "Unit " + IdText(id) + " of the wrong kind for its side");
        return nullptr;
    }
    const std::shared_ptr<CCombat> combat = GetCombat();
    if (!combat) return nullptr;
    // Once per combat, and in one battle and one siege at most.
    if (combat->GetAttacker().GetUnits().Contains(unit) || combat->GetDefender().GetUnits().Contains(unit) ||
        (combat->IsBattle() ? unit->IsInBattle() : unit->IsSieging())) {
        CombatReadLog(4, "Unit " + IdText(id) + " fighting already");
        return nullptr;
    }
    return unit;
}

void CCombatant::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_DICE: {
            int32_t dice = 0;
            if (!reader.ReadInt(dice)) return;
            if (dice < 0 || dice > 9) {
                CombatReadLog(5, "Dice " + std::to_string(dice));
                return;
            }
            m_dice = dice;
            return;
        }
        case KW_UNIT:
            if (CUnit* unit = ReadUnitReference(reader)) AddUnit(*unit);
            return;
        case KW_LOSSES: reader.ReadFixedPoint(m_losses); return;
        default: break;
    }
    for (const auto& [key, category] : kStartNumberKeys)
        if (key == keyId) {
            reader.ReadFixedPoint(m_startNumber[static_cast<size_t>(category)]);
            return;
        }
    PassOver(reader);
}

void CNavalCombatant::WriteMembers(CWriter& writer) const {
    CCombatant::WriteMembers(writer);
    writer.WriteFixedPoint(KW_POSITIONING, m_positioning);
}

void CNavalCombatant::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_POSITIONING) {
        reader.ReadFixedPoint(m_positioning);
        return;
    }
    CCombatant::ReadToken(reader, keyId);
}

void CLandCombatant::WriteMembers(CWriter& writer) const {
    CCombatant::WriteMembers(writer);
    // An undeployed side writes no rows: a row read back places the side.
    if (!m_deployed) return;
    writer.WriteObject(KW_FRONT, CCombatRowBlock(&m_front));
    writer.WriteObject(KW_BACK, CCombatRowBlock(&m_back));
    for (const CSubUnit* subUnit : m_reserves) writer.WriteId(KW_RESERVES, subUnit->GetId());
    for (const CSubUnit* subUnit : m_retreat) writer.WriteId(KW_RETREAT, subUnit->GetId());
}

namespace {

// The subunit the id names, when it belongs to one of the side's units.
CSubUnit* FindSideSubUnit(const CUnitList& units, const CId& id) {
    CSubUnit* subUnit = dynamic_cast<CSubUnit*>(FindObjectById(id));
    if (!subUnit || !subUnit->GetUnit() || !units.Contains(subUnit->GetUnit())) {
        CombatReadLog(6, "Subunit " + IdText(id) + " not of the side's units");
        return nullptr;
    }
    return subUnit;
}

}  // namespace

void CLandCombatant::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_FRONT:
        case KW_BACK: {
            m_deployed = true;
            if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
                CombatReadLog(7, "Row without a block");
                return;
            }
            CCombatRowBlock block;
            reader.ReadObject(block);
            for (const auto& [slot, id] : block.entries) {
                if (slot < 0 || slot >= kSlotCount) {
                    CombatReadLog(8, "Slot " + std::to_string(slot));
                    continue;
                }
                if (CSubUnit* subUnit = FindSideSubUnit(m_units, id))
                    (keyId == KW_FRONT ? m_front : m_back)[static_cast<size_t>(slot)] = subUnit;
            }
            return;
        }
        case KW_RESERVES:
        case KW_RETREAT: {
            m_deployed = true;
            CId id;
            if (!reader.ReadId(id)) return;
            if (CSubUnit* subUnit = FindSideSubUnit(m_units, id))
                (keyId == KW_RESERVES ? m_reserves : m_retreat).push_back(subUnit);
            return;
        }
        default: CCombatant::ReadToken(reader, keyId); return;
    }
}

// --- CCombat -------------------------------------------------------------------------------

void CCombat::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_LOCATION, m_location ? m_location->GetId() : 0);
    writer.WriteInt(KW_PHASE, m_phase);
    writer.WriteInt(KW_DAY, m_day);
    writer.WriteInt(KW_DURATION, m_duration);
    writer.WriteObject(KW_ATTACKER, *m_attackerSide);
    writer.WriteObject(KW_DEFENDER, *m_defenderSide);
    if (m_terrain) writer.WriteString(KW_TERRAIN, m_terrain->GetName());
}

void CCombat::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_LOCATION: {
            int32_t id = 0;
            if (!reader.ReadInt(id)) return;
            const CMap* map = GetMap();
            CProvince* province = map && id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
            if (!province) {
                CombatReadLog(9, "Location " + std::to_string(id));
                return;
            }
            m_location = province;
            return;
        }
        case KW_PHASE: {
            int32_t phase = 1;
            if (!reader.ReadInt(phase)) return;
            if (phase != 0 && phase != 1) {
                CombatReadLog(10, "Phase " + std::to_string(phase));
                return;
            }
            m_phase = phase;
            return;
        }
        case KW_DAY: {
            // -1 before the first roll, then 0 .. 5 within a battle's phase;
            // a siege counts its days up to the next roll, as many as its
            // defences make (past them it simply rolls the next day).
            int32_t day = -1;
            if (!reader.ReadInt(day)) return;
            if (day < -1 || day > (IsBattle() ? 5 : kMaxReadDuration)) {
                CombatReadLog(14, "Day " + std::to_string(day));
                return;
            }
            m_day = day;
            return;
        }
        case KW_DURATION: {
            // Counted up every day: a value near the top of the range would
            // overflow within days.
            int32_t duration = 0;
            if (!reader.ReadInt(duration)) return;
            if (duration < 0 || duration > kMaxReadDuration) {
                CombatReadLog(15, "Duration " + std::to_string(duration));
                return;
            }
            m_duration = duration;
            return;
        }
        case KW_ATTACKER:
        case KW_DEFENDER:
            if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
                CombatReadLog(11, "Side without a block");
                return;
            }
            reader.ReadObject(keyId == KW_ATTACKER ? *m_attackerSide : *m_defenderSide);
            return;
        case KW_TERRAIN: {
            std::string name;
            if (!reader.ReadString(name)) return;
            const CMap* map = GetMap();
            m_terrain = map ? map->FindTerrain(name) : nullptr;
            return;
        }
        default: PassOver(reader); return;
    }
}

void CCombat::OnReadDone() {
    // Run by the manager after every read, errors or not; twice is harmless.
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    if (!self || !m_location) return;
    if (IsBattle()) {
        m_location->SetCombat(self);
        if (m_location->GetCombat() != self) return;
    } else {
        const auto siege = std::static_pointer_cast<CSiegeCombat>(self);
        if (!m_location->IsUnderSiege()) m_location->OnSiegeStarted(siege);
        if (m_location->GetSiege() != siege.get()) return;
    }
    for (CCombatant* side : {m_attackerSide.get(), m_defenderSide.get()})
        for (CUnit* unit : side->GetUnits().GetUnits()) {
            if (IsBattle())
                unit->SetBattle(self);
            else
                unit->SetSiege(std::static_pointer_cast<CSiegeCombat>(self));
        }
}

void CSiegeCombat::WriteMembers(CWriter& writer) const {
    CCombat::WriteMembers(writer);
    writer.WriteFixedPoint(KW_MORALE, m_morale);
    writer.WriteInt(KW_BREACH, m_breach);
    writer.WriteInt(KW_TOTAL, m_total);
    writer.WriteInt(KW_RESULT, m_result);
    if (m_assault) writer.WriteBool(KW_ASSAULT, true);
    // The storm's last dice day, so a storm called off and ordered again on
    // that day keeps its dice after a load too; and who held the province
    // when the siege began, who hears how it ended.
    if (!(m_diceDate == CKT7Date())) writer.WriteString(KW_DATE, m_diceDate.ToString());
    if (m_startController.IsValid()) writer.WriteString(KW_CONTROLLER, m_startController.GetText());
}

void CSiegeCombat::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_MORALE: reader.ReadFixedPoint(m_morale); return;
        case KW_BREACH: reader.ReadInt(m_breach); return;
        case KW_TOTAL: reader.ReadInt(m_total); return;
        case KW_RESULT: {
            int32_t result = 0;
            if (!reader.ReadInt(result)) return;
            m_result = 0;
            ChangeResult(result);
            return;
        }
        case KW_ASSAULT: {
            bool assault = false;
            if (!reader.ReadBool(assault) || !assault) return;
            // The day read stands: the storm goes on where the save left it,
            // its next dice on the same day as in the game that wrote it.
            m_assault = true;
            for (CUnit* unit : GetAttacker().GetUnits().GetUnits()) unit->PlayFire();
            return;
        }
        case KW_DATE: {
            std::string text;
            if (!reader.ReadString(text)) return;
            // Only a date that reads back to its own text: anything else
            // would leave the date as it was, or a day nobody wrote.
            CKT7Date date(text);
            if (date.ToString() != text || date == CKT7Date()) {
                CombatReadLog(16, "Dice date " + text);
                return;
            }
            m_diceDate = date;
            return;
        }
        case KW_CONTROLLER: {
            std::string text;
            if (!reader.ReadString(text)) return;
            const CCountryTag tag = HasCountryDatabase() ? GetCountryDatabase()->FindTag(text) : CCountryTag();
            if (!tag.IsValid()) {
                CombatReadLog(17, "Start controller " + text);
                return;
            }
            m_startController = tag;
            return;
        }
        default: CCombat::ReadToken(reader, keyId); return;
    }
}
