/*
 * Keeps army and navy rows in step with units that may disappear between two updates. Each
 * constructor writes the name and the count once and remembers the values; Refresh looks the unit
 * up again through RefreshName, which also rewrites a changed name or group, and then compares the
 * row's own count. Show calls the base first and sets the movement mark afterwards. Tooltips and
 * clicks look the unit up as well and do nothing when it is gone; the two kinds differ there
 * mainly in the text keys and the clearing order they pass to the shared methods.
 */
#include "outliner/OutlinerUnitMembers.h"

#include "core/FixedPoint.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "text/TextFormat.h"

namespace {

std::string ProvinceName(const CProvince* province) { return province ? province->GetName() : std::string(); }

// The raw strength counts thousandths, so raw 1500 becomes 1.5. The army row's constructor and
// Refresh both convert here, so an unchanged strength gives the same float and an exact comparison
// is enough.
float StrengthOf(const CUnit& unit) { return static_cast<float>(unit.GetTotalStrength().GetRaw() / 1000.0); }

}  // namespace

// --- both kinds ------------------------------------------------------------------------------------

CUnitMember::CUnitMember(CKT7Idler& screen, const CUnit& unit) : COutLinerMember(screen, kRowType), m_unit(unit) {}

CUnit* CUnitMember::FindUnit() const { return m_unit.Resolve(); }

std::string CUnitMember::EntryText(const CUnit& unit, int32_t group) {
    std::string text = unit.GetDisplayName(kNameLength);
    // Group 0 gets a mark too; a negative group leaves the name bare. The mark is added after the
    // name was cut, so a long name cannot push it out.
    if (group >= 0) text += "(\xA7Y" + std::to_string(group) + "\xA7W) ";
    return text;
}

void CUnitMember::BuildEntryText(const CUnit& unit) {
    // Without a screen there is no group to ask for and the row counts as ungrouped. The group and
    // name stored here are what RefreshName compares against, so the text and both values have to
    // change together.
    m_shownGroup = GetScreen() ? GetScreen()->GetUnitGroup(unit) : -1;
    SetElementText("entry_text", EntryText(unit, m_shownGroup));
    m_shownName = unit.GetName();
}

CUnit* CUnitMember::RefreshName() {
    CUnit* unit = FindUnit();
    if (!unit) return nullptr;
    // The full name is compared: a new name with the same first characters
    // still rebuilds the text.
    const int32_t group = GetScreen() ? GetScreen()->GetUnitGroup(*unit) : -1;
    if (unit->GetName() != m_shownName || group != m_shownGroup) BuildEntryText(*unit);
    return unit;
}

void CUnitMember::ShowMovingIcon(const CUnit& unit) {
    // A row out of the list's view keeps its mark hidden; Show puts it right.
    CGuiObject* icon = GetElement("movment");
    // With the icon already in the right state nothing is touched, so the element changes only
    // when the unit has started or stopped moving.
    if (!icon || !IsShown() || icon->IsVisible() == unit.IsMoving()) return;
    ShowElement("movment", unit.IsMoving());
}

void CUnitMember::SelectAlone(bool clearFirst) {
    CUnit* unit = FindUnit();
    CKT7Idler* screen = GetScreen();
    // Tested before anything changes: a click on a lost unit or one of another country leaves
    // selection, views and camera as they were.
    if (!unit || !screen || !unit->IsPlayerOwned()) return;
    if (unit->IsSelected()) screen->DeselectObject(unit);
    // Exactly one of the two clears runs, before or after the views close. Both come ahead of
    // SelectObject, since a later clear would drop the unit just selected.
    if (clearFirst) screen->ClearSelection();
    screen->CloseViews();
    if (!clearFirst) screen->ClearSelection();
    screen->SelectObject(*unit);
    // A unit without a location is still selected; the camera just stays where it is.
    if (const CProvince* at = unit->GetLocation()) screen->CentreOnProvinceId(at->GetId());
}

void CUnitMember::FillTooltip(STooltipData& tooltip, const CUnit& unit, const char* key, const char* moveKey) const {
    TextSubstitutionList text = GetRowText(__LINE__, key);
    if (unit.HasLeader()) {
        TextSubstitutionList commander = GetRowText(__LINE__, "OL_COMMANDER");
        commander.AddString("COMMANDER", unit.GetLeader()->GetName());
        // The commander line is rendered by itself first, then goes as finished text into the
        // outer line's COMMANDER place.
        text.AddString("COMMANDER", Render(commander));
    } else {
        text.AddString("COMMANDER", RenderText(__LINE__, "OL_NOCOMMANDER"));
    }
    text.AddString("PROV", ProvinceName(unit.GetLocation()));
    tooltip.header = Render(text);
    if (!unit.IsMoving()) return;
    TextSubstitutionList move = GetRowText(__LINE__, moveKey);
    // This line names the next province on the path, while the army's movement icon names the
    // final destination: on a path through B to C it says B and the icon says C.
    move.AddString("DEST", ProvinceName(unit.GetNextPathProvince()));
    tooltip.header += "\n" + Render(move);
}

// --- armies -----------------------------------------------------------------------------------------

CArmyMember::CArmyMember(CKT7Idler& screen, const CUnit& unit)
    : CUnitMember(screen, unit), m_clickGlue(this, &CArmyMember::OnClick) {
    BuildEntryText(unit);
    m_shownStrength = StrengthOf(unit);
    SetElementText("info_text", FormatMenCount(unit.GetTotalStrength()));
    ListenToClicks(m_clickGlue);
}

void CArmyMember::Refresh() {
    CUnit* unit = RefreshName();
    if (!unit) return;
    // Compared as shown: a single man changes the float.
    const float strength = StrengthOf(*unit);
    if (strength != m_shownStrength) {
        m_shownStrength = strength;
        SetElementText("info_text", FormatMenCount(FixedFromFloat(strength)));
    }
    ShowMovingIcon(*unit);
}

void CArmyMember::Show() {
    COutLinerMember::Show();
    // Showing the window showed the mark too.
    if (const CUnit* unit = FindUnit()) ShowElement("movment", unit->IsMoving());
}

STooltipData& CArmyMember::GetTooltip(STooltipData& tooltip, const CGuiObject* widget) {
    const CUnit* unit = FindUnit();
    if (!unit) return tooltip;
    if (widget && widget == GetElement("movment")) {
        // The icon explains only a move in progress; for a standing unit the tooltip goes back as
        // the caller passed it.
        if (!unit->IsMoving()) return tooltip;
        TextSubstitutionList text = GetRowText(__LINE__, "OL_UNIT_MOVING");
        text.AddString("TARGET", ProvinceName(unit->GetPathDestination()));
        tooltip.header = Render(text);
        return tooltip;
    }
    FillTooltip(tooltip, *unit, "OL_ARMY", "OL_ARMY_MOVE");
    return tooltip;
}

bool CArmyMember::OwnsWidget(const CGuiObject* widget) const {
    // GetElement can answer null for a name the row lacks, so a null widget would otherwise match
    // a missing element.
    if (!widget) return false;
    for (const char* name : {"entry_text", "outliner_standard", "info_text", "movment"})
        if (widget == GetElement(name)) return true;
    return false;
}

void CArmyMember::OnClick() { SelectAlone(false); }

// --- navies -----------------------------------------------------------------------------------------

CNavyMember::CNavyMember(CKT7Idler& screen, const CUnit& unit)
    : CUnitMember(screen, unit), m_clickGlue(this, &CNavyMember::OnClick) {
    BuildEntryText(unit);
    m_shownShips = unit.GetSubUnitCount();
    SetElementText("info_text", std::to_string(m_shownShips));
    ListenToClicks(m_clickGlue);
}

void CNavyMember::Refresh() {
    CUnit* unit = RefreshName();
    if (!unit) return;
    if (unit->GetSubUnitCount() != m_shownShips) {
        m_shownShips = unit->GetSubUnitCount();
        SetElementText("info_text", std::to_string(m_shownShips));
    }
}

void CNavyMember::Show() {
    COutLinerMember::Show();
    if (const CUnit* unit = FindUnit()) ShowElement("movment", unit->IsMoving());
}

STooltipData& CNavyMember::GetTooltip(STooltipData& tooltip, const CGuiObject* /*widget*/) {
    if (const CUnit* unit = FindUnit()) FillTooltip(tooltip, *unit, "OL_NAVY", "OL_NAVY_MOVE");
    return tooltip;
}

bool CNavyMember::OwnsWidget(const CGuiObject* widget) const {
    if (!widget) return false;
    for (const char* name : {"entry_text", "outliner_standard", "info_text"})
        if (widget == GetElement(name)) return true;
    return false;
}

void CNavyMember::OnClick() { SelectAlone(true); }
