// A building being built.
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameRunCounts.h"
#include "gui/TooltipData.h"
#include "map/ConstructionKinds.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

int32_t CBuildingConstruction::GetType() const { return KW_BUILDING_CONSTRUCTION; }

bool CBuildingConstruction::CreateMapObject() {
    ShowMapFigure("build");
    return true;
}

// Adds and counts the building whoever owns the province; the message goes out only if the owner
// at the moment of completion is the player's country. With no province or no building it still
// returns true, and nothing is added or counted.
bool CBuildingConstruction::OnComplete() {
    CProvince* province = GetProvince();
    if (!province || !m_building) return true;
    province->AddBuilding(m_building, true);
    CountGameRun(EGameRunCount::BuildingsBuilt);
    if (IsPlayerCountry(province->GetOwnerTag())) {
        MessageParameterList parameters;
        parameters.Append({"NAME", m_building->GetDisplayName()});
        parameters.Append({"PROV", province->GetName()});
        ShowMessage(CMessage(FindMessageType("BUILDING_DONE"), parameters, province->GetOwnerTag(), province,
                             province->GetOwnerTag()));
    }
    return true;
}

// The building is saved as its index in the building table, so a save depends on the table's
// order. Without a building the key is left out, which OnReadDone reports on loading.
void CBuildingConstruction::WriteMembers(CWriter& writer) const {
    CConstruction::WriteMembers(writer);
    if (m_building) writer.WriteInt(KW_BUILDING, m_building->GetIndex());
}

void CBuildingConstruction::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_BUILDING) {
        CConstruction::ReadToken(reader, keyId);
        return;
    }
    // A failed read becomes -1 and so takes the same path as an index out of range. Index 0 is
    // refused too: with a table of 12, only 1 to 11 can name a building.
    int32_t index = -1;
    if (!reader.ReadInt(index)) index = -1;
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    const CBuilding* building = buildings && index > 0 && static_cast<size_t>(index) < buildings->GetCount()
                                    ? buildings->GetByIndex(index)
                                    : nullptr;
    m_building = building && building->IsValid() ? building : nullptr;
    // A save of another buildings file would build something else.
    if (!m_building) SetLoadFault("building " + std::to_string(index) + " is outside the building table");
}

// Catches a block that held no building key at all, which ReadToken by itself would never notice.
void CBuildingConstruction::OnReadDone() {
    if (!m_building) SetLoadFault("no building");
    CConstruction::OnReadDone();
}

// Without a building the header is still made, with an empty name, and the effects text stays
// empty.
STooltipData CBuildingConstruction::GetTooltip(const CProvince*) const {
    const auto variant = GetSettings().GetTextVariantKey();
    TextSubstitutionList text = GetText(MakeSourceLocation("buildingconstruction", 60), "BUILD_CONST_TIP");
    text.AddString("BUILDING", m_building ? m_building->GetDisplayName() : std::string());
    text.AddString("DATE", GetCompletionDate().ToDisplayString());
    STooltipData tooltip;
    tooltip.header = FormatText(text, variant);
    if (m_building) tooltip.text = m_building->GetEffectsText();
    return tooltip;
}
