/*
 * Carries out the script actions that create or remove leaders and raise new units, and builds the
 * text lines that describe them. Reading a script fills an effect's fields; execution then
 * resolves the scope's country first and stops with a log line if there is none. New leaders of
 * both kinds pass through GiveEffectLeader, which enters them in the country's list and its
 * history. The text methods change nothing in the game, and the sub-unit text resolves province
 * and type through the same helpers as the execution.
 */
#include "script/keywords/LeaderEffects.h"

#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryHistory.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "map/Province.h"
#include "military/CombatManager.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "rules/GameView.h"
#include "rules/UnitType.h"
#include "script/EventScope.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/EffectWorld.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// Indexed by leader type, 0 to 3, in the same order as the keyword arrays in
// RegisterLeaderEffects; a change of order in one must be made in the others.
constexpr const char* kCreateLeaderKeys[4] = {"CREATE_GENERAL_EFFECT", "CREATE_ADMIRAL_EFFECT",
                                              "CREATE_CONQUISTADOR_EFFECT", "CREATE_EXPLORER_EFFECT"};
constexpr const char* kDefineLeaderKeys[4] = {"DEFINE_GENERAL_EFFECT", "DEFINE_ADMIRAL_EFFECT",
                                              "DEFINE_CONQUISTADOR_EFFECT", "DEFINE_EXPLORER_EFFECT"};

// The scope's country when it is a real one; else null with one error line
// naming the action, so the placeholder country never gains leaders or units.
CCountry* FindLeaderEffectCountry(const CEventScope& scope, const CEffect& effect) {
    if (CCountry* country = FindValidEffectCountry(scope.GetCountry())) return country;
    LogLine(LOG_ERROR, "effect", 40) << GetTokenText(effect.GetType()) << ": no country in the scope ("
                                     << scope.GetCountry().GetText() << "), nothing done.\n";
    return nullptr;
}

// The leader joins the country today and its history holds it (and the
// arrival), so it is saved and freed with the history.
void GiveEffectLeader(CCountry& country, std::shared_ptr<CLeader> leader) {
    // The order matters: the country's list takes a bare pointer, which must be read before the
    // move empties the shared one. The history entry then holds the leader, so the pointer in the
    // list is good only as long as something such as that entry keeps the leader alive.
    const CKT7Date today = GetCurrentGameDate();
    leader->SetActivationDate(today);
    country.AddLeader(static_cast<const CLeader*>(leader.get()));
    country.AddHistoryEntry(std::make_unique<CLeaderChange>(&country, std::move(leader)), today);
}

std::string LeaderEffectLine(const char* key, const char* field, const std::string& value) {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 41), key);
    text.AddString(field, value);
    return FormatEffectText(text);
}

}  // namespace

// --- create_* ------------------------------------------------------------------------------

void CCreateLeaderEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = FindLeaderEffectCountry(scope, *this);
    if (!country) return;
    auto leader = std::make_shared<CLeader>();
    AssignLeaderId(*leader);
    leader->SetName(country->GenerateLeaderName(false));
    leader->SetType(m_leaderType);
    // The value is already in thousandths, so create_general = 40 arrives as 40000 and makes a
    // fixed-point 40.0 without further scaling.
    leader->GenerateSkills(country->GetTag(), CFixedPoint(m_value));
    GiveEffectLeader(*country, std::move(leader));
}

std::string CCreateLeaderEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    // The mask keeps the index inside the four-entry table whatever the type, so 5 would read
    // entry 1. The division turns 40000 back into 40 and drops a fraction: 40500 also shows 40.
    return LeaderEffectLine(kCreateLeaderKeys[m_leaderType & 3], "POWER", "\xA7G" + IntToString(m_value / 1000) + "\xA7W");
}

// --- define_* ------------------------------------------------------------------------------

void CLeaderEffect::ReadToken(CReader& reader, int32_t keyId) {
    const CToken& value = reader.GetValueToken();
    const bool known = keyId == KW_NAME || keyId == KW_FIRE || keyId == KW_SHOCK || keyId == KW_MANUEVER ||
                       keyId == KW_SIEGE;
    // None of the keys takes a block. A known key with one is reported as an error, while an
    // unknown key's block is skipped whole, so that a name or fire inside it is not taken for this
    // leader's.
    if (value.GetType() == TOKEN_OPEN_BRACE) {
        if (known)
            reader.ReportUnexpected();
        else
            reader.SkipBlock();
        return;
    }
    switch (keyId) {
        case KW_NAME: m_name = value.GetString(); return;
        // atoi stops at the first character that is not part of a number: "3.7" gives 3 and a
        // plain word gives 0, with no error. A key written twice keeps its last value.
        case KW_FIRE: m_fire = std::atoi(value.GetText()); return;
        case KW_SHOCK: m_shock = std::atoi(value.GetText()); return;
        case KW_MANUEVER: m_manuever = std::atoi(value.GetText()); return;
        case KW_SIEGE: m_siege = std::atoi(value.GetText()); return;
        default: return;
    }
}

void CLeaderEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // Cleared before anything can fail, so a run without a country does not leave the leader of an
    // earlier run to be found by GetMadeLeader.
    m_made = nullptr;
    CCountry* country = FindLeaderEffectCountry(scope, *this);
    if (!country) return;
    auto leader = std::make_shared<CLeader>();
    AssignLeaderId(*leader);
    leader->SetType(m_leaderType);
    leader->SetName(m_name);
    // The argument order is manuever, fire, shock, siege, not that of the fields. All four are
    // integers, so the compiler would not notice a swap; fire = 3 shock = 4 manuever = 2 siege = 1
    // is passed as 2, 3, 4, 1.
    leader->SetSkills(m_manuever, m_fire, m_shock, m_siege);
    // Taken before the move below, after which the local pointer is empty.
    m_made = leader.get();
    GiveEffectLeader(*country, std::move(leader));
}

std::string CLeaderEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    return LeaderEffectLine(kDefineLeaderKeys[m_leaderType & 3], "NAME", "\xA7Y" + m_name + "\xA7W");
}

// Sets the keyword itself, so that the error line for a missing country can name define_general
// when another block embeds this action.
CDefineGeneralEffect::CDefineGeneralEffect() : CLeaderEffect(CLeader::GENERAL) { SetType(KW_DEFINE_GENERAL); }

// --- kill_leader ----------------------------------------------------------------------------

void CKillLeaderEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = FindLeaderEffectCountry(scope, *this);
    if (!country) return;
    // A copy: removing changes the country's list.
    const std::vector<const CLeader*> leaders = country->GetLeaders();
    // Goes on after a match, so namesakes are all removed; a name nobody bears changes nothing and
    // logs nothing.
    for (const CLeader* leader : leaders)
        if (leader->GetName() == m_name) country->RemoveLeader(leader);
}

std::string CKillLeaderEffect::EffectText(CEventScope&, const std::string&, int32_t) {
    return LeaderEffectLine("KILL_LEADER_EFFECT", "NAME", "\xA7Y" + m_name + "\xA7W");
}

// --- sub-units --------------------------------------------------------------------------------

void CAddSubUnitEffect::ReadValue(const CToken& token) {
    // Clears all the ways of naming a province first, so that a second read cannot leave an old
    // this, from or current to override a new id.
    ClearThisFrom();
    m_current = false;
    m_value = 0;
    if (token.GetType() == KW_THIS || token.GetType() == KW_FROM) {
        SetThisFrom(token);
        return;
    }
    if (token.GetType() == KW_CURRENT) {
        m_current = true;
        return;
    }
    CIntEffect::ReadValue(token);
}

int32_t CAddSubUnitEffect::FindSubUnitProvince(const CEventScope& scope) const {
    // The id is stored in thousandths like other integer values: infantry = 151 is held as 151000
    // and divided back to 151. For this, from and current it is 0 here and is replaced below.
    int32_t id = m_value / 1000;
    if (IsThis())
        id = scope.GetThisScope().GetProvince();
    else if (IsFrom())
        id = scope.GetThisScope().GetFromProvince();
    else if (m_current)
        id = scope.GetProvince();
    return FindEffectProvince(id) ? id : 0;
}

// Gives null without a log line, since EffectText asks it too and a mere description should not
// report errors.
const CSubUnitDefinition* CAddSubUnitEffect::GetSubUnitType(const CEventScope& scope) const {
    const CCountry* country = FindValidEffectCountry(scope.GetCountry());
    const CSubUnitDefinition* type = country ? country->GetPreferredUnitType(m_category) : nullptr;
    return type && type->IsValid() ? type : nullptr;
}

void CAddSubUnitEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CCountry* country = FindLeaderEffectCountry(scope, *this);
    if (!country) return;
    CMapProvince* province = FindEffectProvince(FindSubUnitProvince(scope));
    if (!province) {
        LogLine(LOG_ERROR, "effect", 42) << GetTokenText(GetType()) << ": no province on the map for "
                                         << country->GetTag().GetText() << "'s unit, nothing done.\n";
        return;
    }
    const CSubUnitDefinition* type = GetSubUnitType(scope);
    // The last check before ids are drawn: an action that stops here or earlier takes no number
    // from the unit counter. A country with no valid type for the category gets nothing, and no
    // error is logged.
    if (!type) return;
    // The type found, not the keyword's category, decides between regiment and ship, land and
    // naval morale, and army and navy, so the parts always agree with each other.
    const bool land = type->IsLand();
    std::unique_ptr<CSubUnit> subUnit;
    if (land)
        subUnit = std::make_unique<CRegiment>();
    else
        subUnit = std::make_unique<CShip>();
    // The regiment first, then its army: two consecutive numbers of the
    // game's unit counter, alike on every machine.
    subUnit->SetId(CreateUnitId());
    subUnit->SetName(country->GenerateRegimentName(*type, province, false));
    subUnit->SetType(type);
    subUnit->SetHome(province);
    subUnit->SetMorale(land ? country->GetLandMorale() : country->GetNavalMorale());
    std::unique_ptr<CUnit> unit;
    if (land)
        unit = std::make_unique<CArmy>();
    else
        unit = std::make_unique<CNavy>();
    unit->SetId(CreateUnitId());
    unit->SetName(country->GenerateUnitName(!land, province->GetId()));
    // The country owns the unit after the move, so the remaining steps work through this bare
    // pointer.
    CUnit* placed = unit.get();
    country->AddUnit(std::move(unit));
    placed->SetLocation(province);
    placed->AddSubUnit(std::move(subUnit));
    // Comes last, when the unit already has its location and its regiment or ship, so the combat
    // manager does not meet an empty or unplaced unit.
    if (CCombatManager* combats = GetGameCombatManager()) combats->HandleUnitInProvince(*placed, *province);
}

std::string CAddSubUnitEffect::TargetText(CEventScope& scope) {
    const CMapProvince* province = FindEffectProvince(FindSubUnitProvince(scope));
    return province ? province->GetName() : std::string();
}

std::string CAddSubUnitEffect::EffectText(CEventScope& scope, const std::string& prefix, int32_t) {
    const CSubUnitDefinition* type = GetSubUnitType(scope);
    // No line is made where the execution would do nothing: without a valid country or type, or
    // without a province on the map.
    if (!type || !FindEffectProvince(FindSubUnitProvince(scope))) return {};
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 43), "ADD_SUB_UNIT_EFFECT");
    text.AddString("WHERE", "\xA7Y" + prefix + TargetText(scope) + "\xA7W");
    text.AddString("UNIT", "\xA7Y" + type->GetDisplayName() + "\xA7W");
    return FormatEffectText(text) + "\n";
}

// --- registration ------------------------------------------------------------------------------

void RegisterLeaderEffects() {
    const int32_t createKeys[4] = {KW_CREATE_GENERAL, KW_CREATE_ADMIRAL, KW_CREATE_CONQUISTADOR, KW_CREATE_EXPLORER};
    const int32_t defineKeys[4] = {KW_DEFINE_GENERAL, KW_DEFINE_ADMIRAL, KW_DEFINE_CONQUISTADOR, KW_DEFINE_EXPLORER};
    for (int32_t type = 0; type < 4; ++type) {
        // The type is captured by value because the registered function is called after the loop
        // variable is gone.
        RegisterEffectClass(createKeys[type], [type] { return std::make_unique<CCreateLeaderEffect>(type); });
        // Through the factory define_general is a plain CLeaderEffect of type 0, not a
        // CDefineGeneralEffect.
        RegisterEffectClass(defineKeys[type], [type] { return std::make_unique<CLeaderEffect>(type); });
    }
    RegisterEffectClass(KW_KILL_LEADER, [] { return std::make_unique<CKillLeaderEffect>(); });
    // The position in this array is the category handed to GetPreferredUnitType, so KW_GALLEY at
    // index 5 asks for category 5; reordering the keys would make them raise the wrong units.
    const int32_t unitKeys[7] = {KW_INFANTRY, KW_CAVALRY,   KW_ARTILLERY, KW_BIG_SHIP,
                                 KW_LIGHT_SHIP, KW_GALLEY, KW_TRANSPORT};
    for (int32_t category = 0; category < 7; ++category)
        RegisterEffectClass(unitKeys[category],
                            [category] { return std::make_unique<CAddSubUnitEffect>(category); });
}
