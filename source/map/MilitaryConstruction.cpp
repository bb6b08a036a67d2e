// Regiments and ships being raised.
#include <memory>
#include <utility>

#include "ai/AIEvents.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameRunCounts.h"
#include "gui/TooltipData.h"
#include "map/CenterOfTrade.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/CombatManager.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "rules/UnitType.h"
#include "text/TextFormat.h"

namespace {

// Tells the player of pirates raised next to one of the player's provinces,
// once however many of the neighbours the player owns.
void PostPiratesMessage(CProvince& province) {
    const CProvinceTemplate* provinceTemplate = province.GetTemplate();
    const int32_t player = GetPlayerCountryIndex();
    // A province without a template has no neighbour list to walk, and a negative index matches no
    // owner.
    if (!provinceTemplate || player < 0) return;
    for (int32_t i = 0; i < provinceTemplate->GetNumNeighbors(); ++i) {
        const CProvince* neighbour = GetProvince(provinceTemplate->GetNeighbor(i));
        if (!neighbour || neighbour->GetOwnerTag().GetIndex() != player) continue;
        MessageParameterList parameters;
        AppendTradeTextParameters(parameters);
        parameters.Append({"PROV", province.GetName()});
        parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
        ShowMessage(CMessage(FindMessageType("PIRATES"), parameters, GetCountryDatabase()->FindTag("PIR"), &province,
                             CCountryTag()));
        return;
    }
}

}  // namespace

int32_t CMilitaryConstruction::GetType() const { return KW_MILITARY_CONSTRUCTION; }

// Without a unit type this answers false, so such a construction gets the army's figure and
// tooltip.
bool CMilitaryConstruction::IsNaval() const { return m_unitType && m_unitType->IsNaval(); }

bool CMilitaryConstruction::CreateMapObject() {
    // Pirates being raised put no figure on the map; the answer is still true.
    if (GetCountry().IsPirates()) return true;
    ShowMapFigure(IsNaval() ? "build_navy" : "build_army");
    return true;
}

// Builds one unit holding one regiment or ship, and hands it to the country, then to the combat
// manager and the AI. Every path answers true, also those that raise nothing.
bool CMilitaryConstruction::OnComplete() {
    CProvince* province = GetProvince();
    CCountry* country = ::GetCountry(GetCountry());
    // Nothing to raise without a type, a place or a country; a regular
    // country left without provinces raises nothing either.
    if (!m_unitType || !m_unitType->IsValid() || !province || !country) return true;
    const CCountryTag tag = GetCountry();
    // Special tags skip this test, so they can raise units while owning no province.
    if (!tag.IsSpecial() && country->GetProvinces().empty()) return true;

    const bool land = m_unitType->IsLand();
    std::unique_ptr<CUnit> owned;
    if (land)
        owned = std::make_unique<CArmy>();
    else
        owned = std::make_unique<CNavy>();
    // Ownership moves to the country two lines down, so the rest of the method works through this
    // plain pointer.
    CUnit* unit = owned.get();
    // Both ids come from the construction, which also saves and loads them; none is drawn here.
    unit->SetId(m_unitId);
    country->AddUnit(std::move(owned));
    unit->SetLocation(province);

    // The mercenary province, when set, serves the regiment's name; the unit's name, its location
    // and the regiment's home use the construction's own province.
    CProvince& home = m_mercenary ? *m_mercenary : *province;
    const std::string regimentName = GenerateRegimentName(*country, *m_unitType, home, m_mercenary != nullptr);
    unit->SetName(GenerateUnitName(*country, !land, *province));

    std::unique_ptr<CSubUnit> subUnit;
    if (land)
        subUnit = std::make_unique<CRegiment>();
    else
        subUnit = std::make_unique<CShip>();
    // Taken before the move into the unit below, because the morale of pirates is still set
    // through it afterwards.
    CSubUnit* raised = subUnit.get();
    raised->SetId(m_regimentId);
    raised->SetName(regimentName);
    raised->SetType(m_unitType);
    raised->SetHome(province);
    raised->SetMercenary(m_mercenary != nullptr);
    unit->AddSubUnit(std::move(subUnit));
    CountGameRun(land ? EGameRunCount::RegimentsRaised : EGameRunCount::ShipsRaised);

    // Pirates take the naval morale of the PIR country, for a regiment as well as for a ship. It
    // is set before the combat step, which therefore meets the unit with its final morale.
    if (tag.IsPirates()) {
        if (const CCountry* pirates = ::GetCountry(GetCountryDatabase()->FindTag("PIR")))
            raised->SetMorale(GetCountryNavalMorale(*pirates));
        PostPiratesMessage(*province);
    }
    if (CCombatManager* combats = GetGameCombatManager()) combats->HandleUnitInProvince(*unit, *province);
    // The combat step may have removed the unit, so it is looked up again by id before the pointer
    // is used. If the id no longer finds an object, neither the AI nor the movement notices hear
    // of it.
    if (FindObjectById(m_unitId)) {
        if (land) {
            AIOnArmyCreated(*unit);
            NotifyArmyMoved(*unit);
        } else {
            AIOnNavyCreated(*unit);
            NotifyNavyMoved(*unit);
        }
    }
    return true;
}

void CMilitaryConstruction::WriteMembers(CWriter& writer) const {
    CConstruction::WriteMembers(writer);
    // The type is saved by name and looked up again on loading. A construction without a type
    // writes no such key, which OnReadDone then reports as a fault.
    if (m_unitType) writer.WriteString(KW_TYPE, m_unitType->GetName());
    writer.WriteId(KW_UNIT, m_unitId);
    writer.WriteId(KW_REGIMENT, m_regimentId);
    if (m_mercenary) writer.WriteInt(KW_MERCENARY, m_mercenary->GetId());
}

void CMilitaryConstruction::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TYPE: {
            const std::string name = ReadStringValue(reader);
            // Set even when the name turns out to be unknown, so that OnReadDone doesn't report a
            // missing type on top of the fault set here.
            m_typeRead = true;
            m_unitType = GetSubUnitDefinitionDatabase().Find(name);
            if (!m_unitType || !m_unitType->IsValid()) {
                m_unitType = nullptr;
                SetLoadFault("unit type '" + name + "' does not exist");
            }
            return;
        }
        // A null id counts as not read, so OnReadDone reports it just like an absent key.
        case KW_UNIT: m_unitRead = reader.ReadId(m_unitId) && !m_unitId.IsNull(); return;
        case KW_REGIMENT: m_regimentRead = reader.ReadId(m_regimentId) && !m_regimentId.IsNull(); return;
        case KW_MERCENARY: m_mercenary = ReadProvinceId(reader, "mercenary province"); return;
        default: CConstruction::ReadToken(reader, keyId); return;
    }
}

// Runs the checks for required keys here rather than in ReadToken, since a missing key never
// reaches ReadToken. A missing mercenary key is no fault: it means an ordinary regiment or ship.
void CMilitaryConstruction::OnReadDone() {
    // Ids drawn on the loading machine would differ between machines.
    if (!m_typeRead) SetLoadFault("no unit type");
    if (!m_unitRead) SetLoadFault("no unit id");
    if (!m_regimentRead) SetLoadFault("no regiment id");
    CConstruction::OnReadDone();
}

STooltipData CMilitaryConstruction::GetTooltip(const CProvince* pointedAt) const {
    // The value -1 stands for no province pointed at. Otherwise the military constructions there
    // are counted and one is taken off: three give 2 and the extra line is shown, while one gives
    // 0 and no line.
    int32_t queued = -1;
    if (pointedAt) {
        queued = 0;
        for (const CConstruction* construction : pointedAt->GetConstructions())
            if (construction->IsMilitary()) ++queued;
        --queued;
    }
    const auto variant = GetSettings().GetTextVariantKey();
    TextSubstitutionList text =
        GetText(MakeSourceLocation("militaryconstruction", 150), IsNaval() ? "SMIL_CONST_TIP" : "MIL_CONST_TIP");
    text.AddString("TYPE", m_unitType ? m_unitType->GetDisplayName() : std::string());
    text.AddString("DATE", GetCompletionDate().ToDisplayString());
    STooltipData tooltip;
    tooltip.header = FormatText(text, variant);
    if (queued > 0) {
        TextSubstitutionList line = GetText(MakeSourceLocation("militaryconstruction", 156), "CURRENTLY_QUEUED");
        line.AddInt("SIZE", queued);
        tooltip.header += "\n" + FormatText(line, variant);
    }
    return tooltip;
}
