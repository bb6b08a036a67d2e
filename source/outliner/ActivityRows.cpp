// The battle, construction and centre-of-trade rows.
#include <memory>

#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "gui/FixedWindow.h"
#include "gui/PictureButton.h"
#include "ingame/KT7Idler.h"
#include "map/CenterOfTrade.h"
#include "map/ConstructionKinds.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "outliner/OutlinerMembers.h"
#include "outliner/OutlinerRows.h"
#include "rules/Building.h"
#include "rules/KT7Date.h"
#include "rules/UnitType.h"
#include "text/TextFormat.h"

namespace {

// Returns a share, not a bare pointer, so the combat stays alive while the caller reads it. A
// battle that has ended but still lies in the province counts as none.
std::shared_ptr<CCombat> RunningBattle(const CProvince& province) {
    std::shared_ptr<CCombat> combat = province.GetCombat();
    return combat && !combat->HasEnded() ? combat : nullptr;
}

const CCountry* RowPlayerCountry(const CKT7Idler& screen) {
    return GetCountryDatabase() ? GetCountry(screen.GetPlayerTag()) : nullptr;
}

// Without a game the default date stands in, so the day counts can still be worked out.
CKT7Date Today() {
    const CGameState* game = GetGameState();
    return game ? game->GetCurrentDate() : CKT7Date();
}

}  // namespace

// --- battles -------------------------------------------------------------------------------------

std::string CCombatMember::StrengthText(const std::string& attacker, const std::string& defender,
                                        bool playerIsAttacker) {
    // The player's side gets \xA7G and the other \xA7R, with \xA7W after each number to end the
    // colour. A player who is not among the attackers is treated as the defender. The hex escape
    // takes every hex digit that follows it, so a letter from A to F straight after \xA7 would
    // need a split string.
    return std::string(playerIsAttacker ? " \xA7G" : " \xA7R") + attacker + (playerIsAttacker ? "\xA7W - \xA7R" : "\xA7W - \xA7G") +
           defender + "\xA7W";
}

// WriteStrength uses both shown values and the player's side, so all three are settled before it
// is called at the end. If the battle is already over, the row keeps its starting values.
CCombatMember::CCombatMember(CKT7Idler& screen, CProvince& province, bool naval)
    : COutLinerMember(screen, kRowType, &province), m_naval(naval), m_clickGlue(this, &CCombatMember::OnClick) {
    const std::shared_ptr<CCombat> combat = RunningBattle(province);
    if (combat) {
        m_shownAttacker = SideValue(*combat, true);
        m_shownDefender = SideValue(*combat, false);
    }
    ListenToClicks(m_clickGlue);
    // The side is fixed now: countries joining later do not turn the colours.
    if (combat)
        for (const CCountryTag& tag : combat->GetAttacker().GetCountries())
            if (tag.GetIndex() == screen.GetPlayerTag().GetIndex()) m_playerIsAttacker = true;
    SetElementText("entry_text", province.GetName());
    WriteStrength();
}

// The number the row compares and shows: ships counted one by one at sea, on land the total
// strength with its thousandths as a fraction, so a raw 12500 gives 12.5.
float CCombatMember::SideValue(const CCombat& combat, bool attacker) const {
    const CCombatant& side = attacker ? combat.GetAttacker() : combat.GetDefender();
    if (m_naval) return static_cast<float>(side.GetUnits().CountShips());
    return static_cast<float>(static_cast<double>(side.GetUnits().GetTotalStrength().GetRaw()) / 1000.0);
}

std::string CCombatMember::NumberText(float value) const {
    return m_naval ? FloatToString(value) : FormatMenCount(FixedFromFloat(value));
}

void CCombatMember::WriteStrength() {
    SetElementText("info_text", StrengthText(NumberText(m_shownAttacker), NumberText(m_shownDefender), m_playerIsAttacker));
}

// Once the battle has ended the row keeps its last numbers; taking the row away is not done here.
void CCombatMember::Refresh() {
    const std::shared_ptr<CCombat> combat = RunningBattle(*GetProvince());
    if (!combat) return;
    const float attacker = SideValue(*combat, true);
    const float defender = SideValue(*combat, false);
    // Exact float comparison works because both values come from whole numbers by the same
    // conversion, so an unchanged side gives an identical float. The text is rewritten only on a
    // change.
    if (attacker == m_shownAttacker && defender == m_shownDefender) return;
    m_shownAttacker = attacker;
    m_shownDefender = defender;
    WriteStrength();
}

std::string CCombatMember::LandTooltip(const CCombat& combat) const {
    std::string text;
    for (const bool attacker : {true, false}) {
        const CCombatant& side = attacker ? combat.GetAttacker() : combat.GetDefender();
        // Equal flags mean this is the player's side. For a defending player the attacker's pass
        // gives true == false, so \xA7R, and the defender's pass false == false, so \xA7G.
        const char* colour = attacker == m_playerIsAttacker ? " \xA7G" : " \xA7R";
        // The attacker's heading opens the text, so only the defender's needs a line break before
        // it.
        if (!attacker) text += "\n";
        text += RenderText(__LINE__, attacker ? "ATTACKER" : "DEFENDER");
        text += "\n" + CGameState::ListCountryNames(side.GetCountries());
        // A side may fight without a leader; its line is then left out.
        if (const CLeader* leader = side.GetLeader()) text += "\n" + leader->GetName();
        constexpr struct {
            int32_t category;
            const char* label;
        } kArms[] = {{UNIT_INFANTRY, "INFANTRY"}, {UNIT_CAVALRY, "CAVALRY"}, {UNIT_ARTILLERY, "ARTILLERY"}};
        for (const auto& arm : kArms)
            text += "\n" + RenderText(__LINE__, arm.label) + colour + FormatMenCount(side.GetUnits().GetTotal(arm.category)) +
                    "\xA7W";
    }
    return text;
}

std::string CCombatMember::NavalTooltip(const CCombat& combat) const {
    std::string text = combat.GetName();
    // Looked up once, since both sides end with the same word.
    const std::string ships = RenderText(__LINE__, "OL_SHIPS");
    for (const bool attacker : {true, false}) {
        const CCombatant& side = attacker ? combat.GetAttacker() : combat.GetDefender();
        const char* colour = attacker == m_playerIsAttacker ? " \xA7G" : " \xA7R";
        if (!attacker) text += "\n-";
        if (const CLeader* leader = side.GetLeader()) text += "\n" + leader->GetName();
        // The values the row last showed, not counted afresh.
        text += "\n" + std::string(colour) + FloatToString(attacker ? m_shownAttacker : m_shownDefender) + "\xA7W " + ships;
    }
    return text;
}

STooltipData& CCombatMember::GetTooltip(STooltipData& tooltip, const CGuiObject* /*widget*/) {
    // After the battle has ended the tooltip is handed back as it came in.
    if (const std::shared_ptr<CCombat> combat = RunningBattle(*GetProvince()))
        tooltip.header = m_naval ? NavalTooltip(*combat) : LandTooltip(*combat);
    return tooltip;
}

bool CCombatMember::OwnsWidget(const CGuiObject* widget) const {
    return IsRowElement(*this, widget, {"entry_text", "outliner_standard", "info_text"});
}

// While the battle runs, a click picks the player's first unit in it, looking through the
// attackers before the defenders. If the player has none there, the click does nothing and the old
// selection stays. After the battle it selects the province instead.
void CCombatMember::OnClick() {
    CKT7Idler& screen = *GetScreen();
    CProvince& province = *GetProvince();
    const std::shared_ptr<CCombat> combat = RunningBattle(province);
    if (!combat) {
        screen.ClearSelection();
        screen.CentreOnProvince(province);
        screen.SelectObject(province);
        return;
    }
    const CCountryTag player = screen.GetPlayerTag();
    // Unit owners are not compared with an invalid player tag; the click then changes nothing.
    if (!player.IsValid()) return;
    for (const CCombatant* side : {&combat->GetAttacker(), &combat->GetDefender()})
        for (CUnit* unit : side->GetUnits().GetUnits())
            if (unit && unit->GetOwner() == player) {
                // Cleared only once a unit is found, so a fruitless click does not lose the
                // selection.
                screen.ClearSelection();
                screen.SelectObject(*unit);
                if (unit->GetLocation()) screen.CentreOnProvinceId(unit->GetLocation()->GetId());
                return;
            }
}

// --- constructions -------------------------------------------------------------------------------

int32_t ConstructionDaysLeft(const CKT7Date& completion, const CKT7Date& today) {
    // Counts 365 days to every year and no leap days. From day 360 of 1500 to day 5 of 1501 it
    // gives 365 + 5 - 360 = 10. A completion date already past gives a negative number.
    return (completion.GetYear() * 365 + completion.GetDayOfYear()) - (today.GetYear() * 365 + today.GetDayOfYear());
}

std::string DaysText(int32_t days) { return IntToString(days) + "\xE4"; }

// The chance comes in as a fraction: 0.25 is shown as 25 percent.
std::string ChanceText(float chance) { return RoundedText(chance * 100.0f, 2) + "%"; }

// Takes the kind as an argument because the base class needs the row type before m_kind has been
// set. Building and missionary rows share the standard layout.
const char* CConstructionMember::RowType(EConstructionRow kind) {
    switch (kind) {
        case CONSTRUCTION_ROW_ARMY: return "outliner_buildarmy_entry";
        case CONSTRUCTION_ROW_NAVY: return "outliner_buildnavy_entry";
        case CONSTRUCTION_ROW_COLONY: return "outliner_buildcolony_entry";
        default: return "outliner_standard_entry";
    }
}

CConstructionMember::CConstructionMember(CKT7Idler& screen, CProvince& province, EConstructionRow kind)
    : COutLinerMember(screen, RowType(kind), &province), m_kind(kind), m_clickGlue(this, &CConstructionMember::OnClick) {
    // FindConstruction reads m_kind and the province; both are set by the initialiser list, so it
    // can be called from here on. It may find nothing, and the row then shows its starting
    // numbers.
    const CConstruction* construction = FindConstruction();
    if (kind == CONSTRUCTION_ROW_MISSIONARY) {
        SetElementText("entry_text", province.GetName());
        ListenToClicks(m_clickGlue);
        if (construction) m_shownChance = MissionaryChance();
        SetElementText("info_text", ChanceText(m_shownChance));
        // Missionary rows show a chance instead of days, so they are finished here and skip the
        // rest.
        return;
    }
    // A colony row subscribes before its texts are set, army, navy and building rows after them,
    // further down. The two conditions exclude each other, so no row listens twice.
    if (kind == CONSTRUCTION_ROW_COLONY) ListenToClicks(m_clickGlue);
    if (construction) m_shownDays = ConstructionDaysLeft(construction->GetCompletionDate(), Today());
    if (kind == CONSTRUCTION_ROW_BUILDING) {
        // The cast of a null construction is null again, so the one test of building below also
        // covers a row without a construction.
        const auto* building = dynamic_cast<const CBuildingConstruction*>(construction);
        SetElementText("entry_text",
                       building && building->GetBuiltType() ? building->GetBuiltType()->GetDisplayName() : std::string());
    } else {
        SetElementText("entry_text", province.GetName());
    }
    SetElementText("info_text", DaysText(m_shownDays));
    if (kind != CONSTRUCTION_ROW_COLONY) ListenToClicks(m_clickGlue);
    if ((kind == CONSTRUCTION_ROW_ARMY || kind == CONSTRUCTION_ROW_NAVY) && construction) SetUnitTypeFrame(*construction);
}

int32_t CConstructionMember::GetCategory() const {
    switch (m_kind) {
        case CONSTRUCTION_ROW_ARMY: return OUTLINER_ARMY_RECRUITMENTS;
        case CONSTRUCTION_ROW_NAVY: return OUTLINER_NAVY_RECRUITMENTS;
        case CONSTRUCTION_ROW_COLONY: return OUTLINER_COLONISTS_ENROUTE;
        case CONSTRUCTION_ROW_BUILDING: return OUTLINER_BUILDING_CONSTRUCTIONS;
        default: return OUTLINER_MISSIONARY_CONSTRUCTIONS;
    }
}

// Looks the construction up afresh on each call instead of keeping a pointer, which would dangle
// once the construction is finished or cancelled. The first match in the province's list wins, so
// a second one of the same kind shows only when the first is gone. Army and navy rows both take
// any military construction; only the row's kind tells them apart.
const CConstruction* CConstructionMember::FindConstruction() const {
    for (const CConstruction* construction : GetProvince()->GetConstructions()) {
        if (!construction) continue;
        switch (m_kind) {
            case CONSTRUCTION_ROW_ARMY:
            case CONSTRUCTION_ROW_NAVY:
                if (construction->IsMilitary()) return construction;
                break;
            case CONSTRUCTION_ROW_COLONY:
                if (dynamic_cast<const CColonyConstruction*>(construction)) return construction;
                break;
            case CONSTRUCTION_ROW_BUILDING:
                if (construction->IsBuilding()) return construction;
                break;
            case CONSTRUCTION_ROW_MISSIONARY:
                if (dynamic_cast<const CMissionaryConstruction*>(construction)) return construction;
                break;
        }
    }
    return nullptr;
}

void CConstructionMember::SetUnitTypeFrame(const CConstruction& construction) {
    const auto* military = dynamic_cast<const CMilitaryConstruction*>(&construction);
    CIcon* icon = GetWindow() ? GetWindow()->GetIcon("unit_type") : nullptr;
    // Any of the three may be missing, for instance in a layout without the icon; the frame then
    // stays as it is.
    if (!military || !military->GetBuiltType() || !icon) return;
    // Layers start one above the categories: category 0 shows layer 1.
    icon->SetLayer(military->GetBuiltType()->GetCategory() + 1);
}

// Worked out for the owner of the province, as a fraction: a raw 350 gives 0.35. Without an owner
// the chance is zero.
float CConstructionMember::MissionaryChance() const {
    const CCountry* owner = GetProvince()->GetOwnerCountry();
    if (!owner) return 0.0f;
    return static_cast<float>(GetMissionaryChance(*owner, *GetProvince()).GetRaw()) / 1000.0f;
}

void CConstructionMember::Refresh() {
    const CConstruction* construction = FindConstruction();
    // A finished or cancelled construction leaves the last text standing.
    if (!construction) return;
    if (m_kind == CONSTRUCTION_ROW_MISSIONARY) {
        const float chance = MissionaryChance();
        if (chance == m_shownChance) return;
        m_shownChance = chance;
        SetElementText("info_text", ChanceText(chance));
        return;
    }
    // Set before the check for unchanged days, because the next construction in the province can
    // be of another type and yet have the same number of days left. The navy row renews its frame
    // in NavyTooltip instead.
    if (m_kind == CONSTRUCTION_ROW_ARMY) SetUnitTypeFrame(*construction);
    const int32_t days = ConstructionDaysLeft(construction->GetCompletionDate(), Today());
    if (days == m_shownDays) return;
    m_shownDays = days;
    SetElementText("info_text", DaysText(days));
}

std::string CConstructionMember::ArmyTooltip(const CConstruction& construction) const {
    // The unchecked cast relies on FindConstruction, which gives army and navy rows only
    // constructions that report themselves as military.
    const auto& military = static_cast<const CMilitaryConstruction&>(construction);
    const CSubUnitDefinition* type = military.GetBuiltType();
    if (!type) return {};
    TextSubstitutionList head = GetRowText(__LINE__, "OL_BUILD_ARMY");
    head.AddString("TYPE", type->GetDisplayName());
    head.AddString("PROV", GetProvince()->GetName());
    std::string text = Render(head);
    // Each line carries its own separator because the manoeuvre line takes a colon where the
    // others take a space. A further value needs only another entry here.
    const struct {
        const char* label;
        const char* separator;
        int32_t value;
    } lines[] = {
        {"OFFENSIVE_FIRE", " ", type->GetOffensiveFire()},     {"DEFENSIVE_FIRE", " ", type->GetDefensiveFire()},
        {"OFFENSIVE_SHOCK", " ", type->GetOffensiveShock()},   {"DEFENSIVE_SHOCK", " ", type->GetDefensiveShock()},
        {"OFFENSIVE_MORALE", " ", type->GetOffensiveMorale()}, {"DEFENSIVE_MORALE", " ", type->GetDefensiveMorale()},
        {"MANEUVER", ": ", type->GetManeuver()},
    };
    for (const auto& line : lines) text += "\n" + RenderText(__LINE__, line.label) + line.separator + IntToString(line.value);
    return text;
}

// Not const, unlike the other tooltip makers: it also renews the unit icon, which Refresh does for
// army rows only.
std::string CConstructionMember::NavyTooltip(const CConstruction& construction) {
    SetUnitTypeFrame(construction);
    const auto& military = static_cast<const CMilitaryConstruction&>(construction);
    const CSubUnitDefinition* type = military.GetBuiltType();
    if (!type) return {};
    // The type check comes first, as both the heading and the lines below read from the type.
    TextSubstitutionList head = GetRowText(__LINE__, "OL_BUILD_NAVY");
    head.AddString("TYPE", type->GetDisplayName());
    head.AddString("PROV", GetProvince()->GetName());
    std::string text = Render(head);
    const struct {
        const char* label;
        int32_t value;
    } lines[] = {{"CANNONS", type->GetBaseCannons()}, {"HULLSIZE", type->GetHullSize()}, {"SAILSPEED", type->GetSailSpeed()}};
    for (const auto& line : lines) text += "\n" + RenderText(__LINE__, line.label) + ": " + IntToString(line.value);
    return text;
}

std::string CConstructionMember::ColonyTooltip() const {
    const CProvince& province = *GetProvince();
    const CCountry* player = RowPlayerCountry(*GetScreen());
    // The chance is the player's, not the owner's. The raw thousandths become a fraction and then
    // percent: 350 gives 35. Without a player country it is zero.
    const float chance =
        player ? static_cast<float>(GetColonistChance(*player, province).GetRaw()) / 1000.0f * 100.0f : 0.0f;
    const std::string none = RenderText(__LINE__, "OL_NONE");
    TextSubstitutionList text = GetRowText(__LINE__, "OL_COLONISTS_DESC");
    text.AddString("CHANCE", RoundedText(chance, 2));
    text.AddString("NUM", province.IsPopulated() ? RoundedText(province.GetCitySize(), 0) : none);
    // Multiplying the raw value by 100 shows a hundred times the stored size, without decimals: a
    // native size of 2.500 reads 250.
    text.AddString("NATIVES", province.HasNatives()
                                  ? RoundedText(CFixedPoint(province.GetNativeSize().GetRaw() * 100), 0)
                                  : none);
    return Render(text);
}

std::string CConstructionMember::BuildingTooltip(const CConstruction& construction) const {
    // Counts the days afresh instead of using m_shownDays, so the tooltip is right even if the row
    // has not been refreshed today.
    return GetProvince()->GetName() + "\n" + construction.GetCompletionDate().ToString() + "(" +
           IntToString(ConstructionDaysLeft(construction.GetCompletionDate(), Today())) + " " +
           RenderText(__LINE__, "DAYS") + ")";
}

STooltipData& CConstructionMember::GetTooltip(STooltipData& tooltip, const CGuiObject* /*widget*/) {
    const CConstruction* construction = FindConstruction();
    // Covers every case below: the tooltip makers take the construction by reference and never see
    // a null.
    if (!construction) return tooltip;
    switch (m_kind) {
        case CONSTRUCTION_ROW_ARMY: tooltip.header = ArmyTooltip(*construction); break;
        case CONSTRUCTION_ROW_NAVY: tooltip.header = NavyTooltip(*construction); break;
        case CONSTRUCTION_ROW_COLONY: tooltip.header = ColonyTooltip(); break;
        case CONSTRUCTION_ROW_BUILDING: tooltip.header = BuildingTooltip(*construction); break;
        case CONSTRUCTION_ROW_MISSIONARY: {
            const CCountry* player = RowPlayerCountry(*GetScreen());
            // Uses the player's country, while the row's own text uses the owner's through
            // MissionaryChance, so the two can differ when the province belongs to someone else.
            const float chance =
                player ? static_cast<float>(GetMissionaryChance(*player, *GetProvince()).GetRaw()) / 1000.0f * 100.0f
                       : 0.0f;
            TextSubstitutionList text = GetRowText(__LINE__, "OL_MISSION_DESC");
            text.AddString("CHANCE", RoundedText(chance, 2));
            tooltip.header = Render(text);
            break;
        }
    }
    return tooltip;
}

bool CConstructionMember::OwnsWidget(const CGuiObject* widget) const {
    if (IsRowElement(*this, widget, {"entry_text", "outliner_standard", "info_text"})) return true;
    // Only army and navy rows answer for the unit icon. The null test on widget keeps a missing
    // icon from matching a null widget.
    return widget && (m_kind == CONSTRUCTION_ROW_ARMY || m_kind == CONSTRUCTION_ROW_NAVY) && GetElement("unit_type") == widget;
}

// Only moves the map; unlike the battle and trade rows it leaves the selection alone.
void CConstructionMember::OnClick() { GetScreen()->CentreOnProvinceId(GetProvince()->GetId()); }

// --- centres of trade ----------------------------------------------------------------------------

std::string MerchantsText(int32_t placed, int32_t travelling) {
    // Two placed and three on their way give "2(+3)"; with none on their way just "2".
    std::string text = IntToString(placed);
    if (travelling >= 1) text += "(+" + IntToString(travelling) + ")";
    return text;
}

CCenterOfTradeMember::CCenterOfTradeMember(CKT7Idler& screen, CProvince& province)
    : COutLinerMember(screen, kRowType, &province), m_clickGlue(this, &CCenterOfTradeMember::OnClick) {
    SetElementText("entry_text", province.GetName());
    ListenToClicks(m_clickGlue);
    // Without a record for the player the info text is not written at all, so it keeps what the
    // layout gives it.
    if (const CCoTMerchant* record = PlayerRecord()) {
        m_placed = record->GetMerchantCount();
        m_travelling = static_cast<int32_t>(record->GetEnroute().size());
        SetElementText("info_text", MerchantsText(m_placed, m_travelling));
    }
}

// Gives null when no valid centre lies in the province. The pointer is borrowed from the province
// or from the trade management's list and is looked up again on every use.
const CCenterOfTrade* CCenterOfTradeMember::FindCentre() const {
    // The centre the province trades in is the one that lies there, unless
    // the trade management placed the province at another: then the
    // game's list names the centre of the province.
    const CCenterOfTrade* centre = GetProvince()->GetCenterOfTrade();
    // The location test is the point here: a province can trade in a centre that lies elsewhere,
    // and that one must not be shown in this row.
    if (centre && centre->IsValid() && centre->GetLocation() == GetProvince()) return centre;
    if (const CTradeManagement* trade = GetTradeManagement())
        for (const auto& listed : trade->GetCentersOfTrade())
            if (listed && listed->IsValid() && listed->GetLocation() == GetProvince()) return listed.get();
    return nullptr;
}

const CCoTMerchant* CCenterOfTradeMember::PlayerRecord() const {
    const CCenterOfTrade* centre = FindCentre();
    // Records are kept by country index, so each player sees only their own merchants.
    return centre ? centre->GetMerchantRecord(GetScreen()->GetPlayerTag().GetIndex()) : nullptr;
}

void CCenterOfTradeMember::Refresh() {
    const CCoTMerchant* record = PlayerRecord();
    // When the record is gone the last numbers stay on the row.
    if (!record) return;
    const int32_t placed = record->GetMerchantCount();
    const auto travelling = static_cast<int32_t>(record->GetEnroute().size());
    // Both counts must match to skip the update: an arriving merchant can raise one while lowering
    // the other.
    if (placed == m_placed && travelling == m_travelling) return;
    m_placed = placed;
    m_travelling = travelling;
    SetElementText("info_text", MerchantsText(placed, travelling));
}

// The result points into the record's own list, so it must be used before that list changes; null
// means nobody is travelling. Of two equal dates the first one listed is kept.
const CKT7Date* CCenterOfTradeMember::EarliestArrival(const CCoTMerchant& record) {
    const CKT7Date* earliest = nullptr;
    for (const CCoTEnroute& merchant : record.GetEnroute())
        if (!earliest || merchant.GetDate() < *earliest) earliest = &merchant.GetDate();
    return earliest;
}

STooltipData& CCenterOfTradeMember::GetTooltip(STooltipData& tooltip, const CGuiObject* /*widget*/) {
    const CCoTMerchant* record = PlayerRecord();
    if (!record) return tooltip;
    // PlayerRecord finds a record only through FindCentre, so the same lookup cannot come back
    // null here.
    const CCenterOfTrade& centre = *FindCentre();
    TextSubstitutionList text = GetRowText(__LINE__, "OL_COT_DESC");
    text.AddString("TOTAL", RoundedText(centre.GetValue(), 2));
    text.AddInt("NUM", record->GetMerchantCount());
    text.AddString("VALUE", RoundedText(record->GetValue(), 2));
    tooltip.header = Render(text);
    // The second part appears only while merchants are travelling. It gives their total number but
    // only the earliest date.
    if (const CKT7Date* arrival = EarliestArrival(*record)) {
        TextSubstitutionList enroute = GetRowText(__LINE__, "OL_ENROUTE_COT_DESC");
        enroute.AddInt("NUM", static_cast<int32_t>(record->GetEnroute().size()));
        enroute.AddString("DATE", arrival->ToDisplayString());
        tooltip.header += "\n" + Render(enroute);
    }
    return tooltip;
}

bool CCenterOfTradeMember::OwnsWidget(const CGuiObject* widget) const {
    return IsRowElement(*this, widget, {"entry_text", "outliner_standard", "info_text"});
}

void CCenterOfTradeMember::OnClick() {
    CKT7Idler& screen = *GetScreen();
    CProvince& province = *GetProvince();
    screen.CentreOnProvinceId(province.GetId());
    // A province already selected keeps its selection and open views. Otherwise the old views are
    // closed and the old selection cleared before the new one is made.
    if (!province.IsSelected()) {
        screen.CloseViews();
        screen.ClearSelection();
        screen.SelectObject(province);
    }
    // Comes last, after the selection has settled on this province, and also runs when it was
    // selected already, so a second click brings the view back.
    screen.ShowProvinceView();
}

// --- the makers the list building calls ------------------------------------------------------------

std::unique_ptr<COutLinerMember> CreateCombatMember(CKT7Idler& screen, CProvince& province) {
    // No running battle means no row, so callers must expect null from this maker and from the
    // naval one.
    if (!RunningBattle(province)) return nullptr;
    return std::make_unique<CCombatMember>(screen, province);
}
std::unique_ptr<COutLinerMember> CreateNavalCombatMember(CKT7Idler& screen, CProvince& province) {
    if (!RunningBattle(province)) return nullptr;
    return std::make_unique<CNavalCombatMember>(screen, province);
}
// Unlike the battle makers, this one and those below test nothing and always return a row. For a
// province without such a construction, the row would show its starting numbers.
std::unique_ptr<COutLinerMember> CreateArmyConstructionMember(CKT7Idler& screen, CProvince& province) {
    return std::make_unique<CArmyConstructionMember>(screen, province);
}
std::unique_ptr<COutLinerMember> CreateNavyConstructionMember(CKT7Idler& screen, CProvince& province) {
    return std::make_unique<CNavyConstructionMember>(screen, province);
}
std::unique_ptr<COutLinerMember> CreateColonyConstructionMember(CKT7Idler& screen, CProvince& province) {
    return std::make_unique<CColonyConstructionMember>(screen, province);
}
std::unique_ptr<COutLinerMember> CreateBuildingConstructionMember(CKT7Idler& screen, CProvince& province) {
    return std::make_unique<CBuildingConstructionMember>(screen, province);
}
std::unique_ptr<COutLinerMember> CreateMissionaryConstructionMember(CKT7Idler& screen, CProvince& province) {
    return std::make_unique<CMissionaryConstructionMember>(screen, province);
}
std::unique_ptr<COutLinerMember> CreateCenterOfTradeMember(CKT7Idler& screen, CProvince& province) {
    // Made even where the player has no merchant record; the row then carries the province's name
    // but no merchant count.
    return std::make_unique<CCenterOfTradeMember>(screen, province);
}
