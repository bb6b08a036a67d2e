#include "country/Advisor.h"

#include <algorithm>
#include <array>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/RulesObjects.h"
#include "script/EventScope.h"
#include "system/Log.h"

namespace {

int32_t g_nextAdvisorNumber = 1;

// The random log's names for the advisor's draws.
constexpr int32_t kAdvisorDeathCaller = 1;
constexpr int32_t kAdvisorGenerateCaller = 2;

// Each check kills an advisor past the define with ceil(age / 20) in 356.
constexpr int32_t kAdvisorDeathDivisor = 356;
constexpr int32_t kAdvisorDeathAgeStep = 20;
// Hiring costs this many months of pay when new, one less per year of age
// down to 30 - kAdvisorMaxHireYears.
constexpr int32_t kAdvisorNewHireMonths = 30;
constexpr int32_t kAdvisorMaxHireYears = 20;
constexpr int32_t kAdvisorNewDays = 365;
// A skill draw below the threshold adds 1; the first at or above it stops.
constexpr std::array<int32_t, 5> kAdvisorSkillThresholds = {66, 50, 50, 50, 50};

// A draw of the game's stream as the non-negative number the advisor rules
// count with (0 .. 2^31 - 1): a signed remainder would kill half the old
// advisors every day and favour the first types.
int32_t AdvisorDraw(int32_t caller) { return GetRandom(caller) & 0x7FFFFFFF; }

bool AdvisorsFollowHistory() { return GetGameplayOption(GAMEPLAY_ADVISOR) == 1; }

CFixedPoint AdvisorClamp(int64_t value) {
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
}

}  // namespace

std::string CAdvisorModifier::GetDisplayName() const { return m_advisor->GetName(); }

CAdvisor::CAdvisor() : m_modifier(*this), m_type(GetNullAdvisorType()), m_deathDate(GetDefaultDate()) {
    m_deathDate.SetYear(NEVER_DATE.GetYear());
}

CAdvisor::~CAdvisor() = default;

void CAdvisor::CreateId() { SetId(CId(kIdType, g_nextAdvisorNumber++)); }

void CAdvisor::SetType(const CAdvisorType* type) { m_type = type ? type : GetNullAdvisorType(); }

bool CAdvisor::HasValidLocation() const {
    const CMap* map = GetMap();
    return map && m_location >= 1 && m_location < map->GetProvinceCount();
}

void CAdvisor::UpdateModifier() {
    m_modifier.Clear();
    m_modifier.Add(*m_type);
    m_modifier.Scale(FixedFromInt(m_skill));
    m_modifier.ClearSources();
}

void CAdvisor::SetHireDateToday() { m_hireDate = GetCurrentGameDate(); }

CFixedPoint CAdvisor::GetCost(const CCountryTag& tag) const {
    if (IsComputerControlled(tag.GetIndex())) return CFixedPoint(0);
    const int64_t cost = static_cast<int64_t>(m_skill) * GetDefines()->GetEconomyValue(0).GetRaw();
    const CCountry* country = GetCountry(tag);
    const int64_t modifier = country ? country->GetTotalModifier().GetValue(MODIFIER_ADVISOR_COST).GetRaw() : 0;
    return AdvisorClamp(cost * (1000 + modifier) / 1000);
}

CFixedPoint CAdvisor::GetHireCost(const CCountryTag& tag, const CKT7Date& date) const {
    if (IsComputerControlled(tag.GetIndex())) return CFixedPoint(0);
    const int32_t years = std::min(date.GetYear() - m_date.GetYear(), kAdvisorMaxHireYears);
    const int64_t months = static_cast<int64_t>(kAdvisorNewHireMonths) - years;
    return AdvisorClamp(months * 1000 * GetCost(tag).GetRaw() / 1000);
}

bool CAdvisor::IsNew() const {
    CKT7Date yearOn = m_date;
    yearOn.AddDays(kAdvisorNewDays);
    return GetCurrentGameDate() < yearOn;
}

bool CAdvisor::IsAvailableTo(const CCountryTag& tag) const {
    if (!IsNew()) return true;
    // A new advisor serves only the country of its home province at first.
    if (!HasValidLocation()) return false;
    const CProvince* home = GetProvince(m_location);
    return home && home->GetOwnerTag().GetIndex() == tag.GetIndex();
}

bool CAdvisor::CanBeHiredBy(const CCountryTag& tag) const {
    if (!IsAvailableTo(tag)) return false;
    const CCountry* country = GetCountry(tag);
    return country && GetHireCost(tag, GetCurrentGameDate()) < country->GetTreasury();
}

CKT7Date CAdvisor::GetMonthAfterHire() const {
    CKT7Date date = m_hireDate;
    date.AddMonths(1);
    return date;
}

bool CAdvisor::HasServedAMonth() const { return !(GetCurrentGameDate() < GetMonthAfterHire()); }

bool CAdvisor::CheckDeath(const CKT7Date& date) const {
    if (AdvisorsFollowHistory()) return !(date < m_deathDate);
    const int32_t age = date.GetYear() - m_date.GetYear() - GetDefines()->GetCountryValue(0).GetRaw() / 1000;
    if (age < 0) return false;
    return (AdvisorDraw(kAdvisorDeathCaller) % kAdvisorDeathDivisor) * kAdvisorDeathAgeStep < age;
}

void CAdvisor::AnnounceDeath(const CCountryTag& tag) const {
    if (!IsValid() || tag.GetIndex() == 0 || tag.IsNone()) return;
    const int32_t player = GetPlayerCountryIndex();
    const CCountry* playerCountry = player >= 0 ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
    const CCountry* employer = GetCountry(tag);
    if (!playerCountry || !employer) return;
    const CProvince* capital = employer->GetCapitalProvince();
    if (!capital || !capital->IsDiscoveredBy(playerCountry->GetTag())) return;
    MessageParameterList parameters;
    parameters.Append({"ADVISORNAME", m_name});
    parameters.Append({"COUNTRY", tag.GetName()});
    const char* type = tag.GetIndex() == player ? "ADVISOR_DEATH" : "ADVISOR_DEATH_OTHER";
    ShowMessage(CMessage(FindMessageType(type), parameters, tag, nullptr, CCountryTag()));
}

void CAdvisor::Generate(const CProvince& province) {
    // The chances are weighed in the province's scope, seed 0.
    CEventScope scope(0);
    scope.SetProvince(province.GetId());
    const CAdvisorTypeDatabase& types = GetAdvisorTypeDatabase();
    int64_t best = 0;
    for (int32_t i = 1; i < static_cast<int32_t>(types.GetEntries().size()); ++i) {
        const CAdvisorType* type = types.GetByIndex(i);
        const int64_t draw = AdvisorDraw(kAdvisorGenerateCaller) % 100 + 10;
        const int64_t weight = draw * 1000 * type->GetChance(scope) / 1000;
        if (weight > best) {
            best = weight;
            m_type = type;
        }
    }
    m_skill = 1;
    for (const int32_t threshold : kAdvisorSkillThresholds) {
        if (AdvisorDraw(kAdvisorGenerateCaller) % 100 >= threshold) break;
        ++m_skill;
    }
    m_date = GetCurrentGameDate();
    m_location = province.GetId();
    if (const CCountry* owner = province.GetOwnerCountry()) m_name = owner->GenerateLeaderName(false);
}

void CAdvisor::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_NAME, m_name);
    writer.WriteKeyword(KW_TYPE, m_type->GetTokenId());
    writer.WriteInt(KW_SKILL, m_skill);
    writer.WriteInt(KW_LOCATION, m_location);
    writer.WriteString(KW_DATE, m_date.ToString());
    writer.WriteString(KW_HIRE_DATE, m_hireDate.ToString());
    if (AdvisorsFollowHistory()) writer.WriteString(KW_DEATH_DATE, m_deathDate.ToString());
    if (m_event) writer.WriteInt(KW_EVENT, 1);
    CReferenceObject::WriteMembers(writer);
}

void CAdvisor::Read(CReader& reader) {
    CReferenceObject::Read(reader);
    // The counter moves past every number read, kept or not, so no later
    // advisor takes the number of one a save still names; it must itself
    // stay within 1 .. 2^31 - 2 as saves hold it, so a number it cannot pass
    // that way (or no real number) is not honoured.
    bool takeId = !GetId().IsNull();
    const int32_t number = GetId().GetNumber();
    if (takeId && !IsPassableSavedNumber(number)) {
        LogLine(LOG_ERROR, "advisor", 121) << "advisor '" << m_name << "' saved with id " << number
                                            << ", outside 1 .. 2147483645; the id is not taken\n";
        takeId = false;
    }
    if (takeId && number >= g_nextAdvisorNumber) g_nextAdvisorNumber = number + 1;
    if (!HasValidLocation()) {
        LogLine(LOG_ERROR, "advisor", 120) << "advisor '" << m_name << "' has no province at location " << m_location
                                           << " in file " << reader.GetName() << "; dropped.\n";
        // It never registers, so its id stays free.
        return;
    }
    // Once, after the block: registering again under the same id would be
    // taken for a second object holding it.
    if (takeId) SetId(GetId());
}

void CAdvisor::ReadToken(CReader& reader, int32_t keyId) {
    std::string text;
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_SKILL: reader.ReadInt(m_skill); return;
        case KW_LOCATION: reader.ReadInt(m_location); return;
        case KW_DATE:
            if (reader.ReadString(text)) m_date.FromText(text);
            return;
        case KW_DEATH_DATE:
            if (reader.ReadString(text)) m_deathDate.FromText(text);
            return;
        case KW_HIRE_DATE:
            if (reader.ReadString(text)) m_hireDate.FromText(text);
            return;
        case KW_EVENT:
            // Whatever the value says: the key alone marks an event's advisor.
            m_event = true;
            reader.SkipBlock();
            return;
        case KW_TYPE: {
            if (!reader.ReadString(text)) return;
            if (const CAdvisorType* type = GetAdvisorTypeDatabase().Find(text))
                m_type = type;
            else
                LogLine(LOG_ERROR, "advisor", 99) << "unknown advisortype '" << text << "' in file " << reader.GetName() << "\n";
            return;
        }
        default: CReferenceObject::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CAdvisor> CAdvisor::ReadAdvisor(CReader& reader) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        LogLine(LOG_ERROR, "advisor", 130) << "advisor without a block in file " << reader.GetName() << "; dropped.\n";
        reader.ReportMalformed();
        return nullptr;
    }
    auto advisor = std::make_unique<CAdvisor>();
    advisor->Read(reader);
    if (!advisor->HasValidLocation()) return nullptr;
    // A block without an id of its own is a new advisor.
    if (!advisor->IsRegistered()) advisor->CreateId();
    return advisor;
}

CNullAdvisor::CNullAdvisor() { SetName(LocaliseKeyAt("advisor", 28, "NO_ADVISOR")); }

CNullAdvisor* GetNullAdvisor() {
    static CNullAdvisor* const advisor = new CNullAdvisor;
    return advisor;
}

int32_t GetNextAdvisorNumber() { return g_nextAdvisorNumber; }

void SetNextAdvisorNumber(int32_t number) { g_nextAdvisorNumber = number; }
