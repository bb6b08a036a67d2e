// The leader commands: recruiting a leader and making the ruler a general
// (declared with the country's orders, which post them), and putting a
// leader at the head of a unit.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "commands/LeaderCommands.h"
#include "commands/OrderProvince.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/CountryOrders.h"
#include "country/EnvoyPool.h"
#include "country/Monarch.h"
#include "core/FixedPoint.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/ReferenceObject.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/GameView.h"

// A leader that only carries traits: copies keep name, type, skills and
// dates; an id a peer sends is passed over, so a template is never
// registered and never moves the leader counter. A type that names none of
// the four kinds reads as kNoLeaderType and is written as its number, so the
// template stays of no kind on every machine (a leader writes no type
// outside the four, which would read back as a general).
class CCommandLeader : public CLeader {
public:
    static constexpr int32_t kNoLeaderType = -1;

    CCommandLeader() = default;
    CCommandLeader(const CCommandLeader& other) : CLeader() {
        CopyFrom(other);
        SetActivationDate(other.GetActivationDate());
        SetDeathDate(other.GetDeathDate());
    }
    CCommandLeader& operator=(const CCommandLeader&) = delete;

    void WriteMembers(CWriter& writer) const override {
        if (!IsKnownType()) writer.WriteInt(KW_TYPE, GetType());
        CLeader::WriteMembers(writer);
    }

    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_ID) {
            CId ignored;
            reader.ReadId(ignored);
            return;
        }
        if (keyId == KW_TYPE) {
            // The base sets only the four kinds' keywords (and logs any other).
            SetType(kNoLeaderType);
            CLeader::ReadToken(reader, keyId);
            return;
        }
        CLeader::ReadToken(reader, keyId);
    }

private:
    bool IsKnownType() const { return GetType() >= CLeader::GENERAL && GetType() <= CLeader::EXPLORER; }
};

namespace {

constexpr int32_t kLeaderExpenseCategory = 19;
constexpr int32_t kLeaderTraditionDefine = 31;


bool IsColonialLeaderType(int32_t type) { return type == CLeader::CONQUISTADOR || type == CLeader::EXPLORER; }

// A new leader with the next leader id and the template's traits.
std::shared_ptr<CLeader> MakeLeaderFromTemplate(const CLeader& traits) {
    auto leader = std::make_shared<CLeader>();
    AssignLeaderId(*leader);
    leader->CopyFrom(traits);
    return leader;
}

void ReadLeaderTemplate(CReader& reader, CCommandLeader& leader) {
    CCommandLeader fresh;
    reader.ReadObject(fresh);
    leader.CopyFrom(fresh);
    leader.SetActivationDate(fresh.GetActivationDate());
    leader.SetDeathDate(fresh.GetDeathDate());
}

}  // namespace

// --- create_leader -------------------------------------------------------------------------------

CCreateLeaderCommand::CCreateLeaderCommand(const CCountryTag& tag, int32_t kind)
    : CCountryCommand(KW_CREATE_LEADER, tag), m_template(std::make_unique<CCommandLeader>()) {
    m_template->SetType(kind);
}

CCreateLeaderCommand::CCreateLeaderCommand(const CCreateLeaderCommand& other)
    : CCountryCommand(other), m_template(std::make_unique<CCommandLeader>(*other.m_template)) {}

CCreateLeaderCommand::~CCreateLeaderCommand() = default;

int32_t CCreateLeaderCommand::GetKind() const { return m_template->GetType(); }

const CLeader& CCreateLeaderCommand::GetTemplate() const { return *m_template; }

void CCreateLeaderCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteObject(KW_LEADER, *m_template);
}

void CCreateLeaderCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_LEADER) {
        ReadLeaderTemplate(reader, *m_template);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CCreateLeaderCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCreateLeaderCommand>(*this);
}

bool CCreateLeaderCommand::IsValidInGame() const {
    const CCountry* country = FindOrderCountry(GetTag());
    return country && country->CanRecruitLeader(m_template->GetType());
}

void CCreateLeaderCommand::Execute() {
    CCountry* country = FindOrderCountry(GetTag());
    if (!country) return;
    const int32_t type = m_template->GetType();
    const bool land = m_template->IsLandLeader();
    const CFixedPoint tradition = land ? country->GetArmyTradition() : country->GetNavyTradition();
    // Name first, then the skills: every machine draws them in this order.
    m_template->SetName(country->GenerateLeaderName(false));
    CFixedPoint skillSource;
    FixedMultiplyFloat(skillSource, tradition, 100.0f);
    m_template->GenerateSkills(GetTag(), skillSource);

    std::shared_ptr<CLeader> leader = MakeLeaderFromTemplate(*m_template);
    const CKT7Date today = GetCurrentGameDate();
    leader->SetActivationDate(today);
    country->AddLeader(static_cast<const CLeader*>(leader.get()));
    // The history entry holds the leader: it is saved and freed with it.
    country->AddHistoryEntry(std::make_unique<CLeaderChange>(country, std::move(leader)), today);

    country->UseEnvoy(IsColonialLeaderType(type) ? ENVOY_COLONISTS : ENVOY_DIPLOMATS);
    // Priced from the last recount: the new leader does not raise its own
    // price. The computer pays too.
    country->AddExpense(kLeaderExpenseCategory, country->GetLeaderRecruitCost(type));
    country->UpdateProvinceTotals();

    const int64_t loss = GetDefines()->GetMilitaryValue(kLeaderTraditionDefine).GetRaw();
    const CFixedPoint current = land ? country->GetArmyTradition() : country->GetNavyTradition();
    const auto kept = CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{current.GetRaw()} * (1000 - loss) / 1000));
    if (land) country->SetArmyTradition(kept);
    else country->SetNavyTradition(kept);
}

// --- convert_king --------------------------------------------------------------------------------

CConvertKingCommand::CConvertKingCommand(const CCountryTag& tag)
    : CCountryCommand(KW_CONVERT_KING, tag), m_template(std::make_unique<CCommandLeader>()) {
    if (const CCountry* country = FindOrderCountry(tag))
        if (const CMonarch* monarch = country->GetMonarch()) m_template->SetName(monarch->GetName());
}

CConvertKingCommand::CConvertKingCommand(const CConvertKingCommand& other)
    : CCountryCommand(other), m_template(std::make_unique<CCommandLeader>(*other.m_template)) {}

CConvertKingCommand::~CConvertKingCommand() = default;

const CLeader& CConvertKingCommand::GetTemplate() const { return *m_template; }

void CConvertKingCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteObject(KW_LEADER, *m_template);
}

void CConvertKingCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_LEADER) {
        ReadLeaderTemplate(reader, *m_template);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CConvertKingCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CConvertKingCommand>(*this);
}

bool CConvertKingCommand::IsValidInGame() const {
    const CCountry* country = FindOrderCountry(GetTag());
    if (!country || GetGameplayOption(GAMEPLAY_RULER) > 0 || !country->CanConvertKing()) return false;
    return !country->GetMonarch()->IsFemale();
}

void CConvertKingCommand::Execute() {
    CCountry* country = FindOrderCountry(GetTag());
    if (!country || !country->GetMonarch()) return;
    CMonarch* monarch = country->GetMonarch();
    // 0.5 plus half the army tradition, over 9.0, times the ruler's MIL.
    const int64_t half = 500 + int64_t{country->GetArmyTradition().GetRaw()} * 500 / 1000;
    const auto scale = CFixedPoint::FromRaw(static_cast<int32_t>(half * 100 * 1000 / 9000));
    CFixedPoint skillSource;
    FixedMultiplyFloat(skillSource, scale, static_cast<float>(monarch->GetMIL()));
    m_template->SetType(CLeader::GENERAL);
    m_template->GenerateSkills(GetTag(), skillSource);

    auto leader = std::make_unique<CLeader>();
    AssignLeaderId(*leader);
    leader->CopyFrom(*m_template);
    country->AddLeader(leader.get(), GetCurrentGameDate(), false);
    monarch->SetLeader(std::move(leader));
}

// --- assign_leader -------------------------------------------------------------------------------

namespace {

// The leader an id names while it lives; null when the id names none (or
// another kind of object).
CLeader* FindAssignedLeader(const CId& id) {
    if (id.IsNull()) return nullptr;
    return dynamic_cast<CLeader*>(FindObjectById(id));
}

}  // namespace

CAssignLeaderCommand::CAssignLeaderCommand() : CGameCommand(KW_ASSIGN_LEADER) {}

CAssignLeaderCommand::CAssignLeaderCommand(const CUnit& unit, const CLeader* leader)
    : CGameCommand(KW_ASSIGN_LEADER), m_unit(unit) {
    if (leader && leader->IsRealLeader()) m_leader = leader->GetId();
}

CCountryTag CAssignLeaderCommand::GetActingCountry() const {
    const CUnit* unit = m_unit.Resolve();
    return unit ? unit->GetOwner() : CCountryTag();
}

void CAssignLeaderCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    if (const CLeader* leader = FindAssignedLeader(m_leader))
        if (leader->IsRealLeader()) writer.WriteId(KW_LEADER, m_leader);
    m_unit.Write(writer, KW_UNIT);
}

void CAssignLeaderCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_LEADER: {
            CId id;
            if (reader.ReadId(id)) m_leader = id;
            return;
        }
        case KW_UNIT: m_unit.Read(reader); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CAssignLeaderCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CAssignLeaderCommand>(*this);
}

bool CAssignLeaderCommand::CanTakeLeader(const CUnit& unit) {
    if (unit.IsRetreating() || unit.IsInBattle() || unit.IsEmbarked()) return false;
    const CCountry* owner = FindOrderCountry(unit.GetOwner());
    const CProvince* location = unit.GetLocation();
    const CMap* map = GetMap();
    if (!owner || !location || !map) return false;
    if (unit.IsNavy() && map->IsSeaProvince(location->GetId())) return false;
    if (const CCountry* controller = FindOrderCountry(location->GetControllerTag()))
        if (controller->IsAtWarWith(owner->GetTag())) return false;
    return true;
}

bool CAssignLeaderCommand::IsValidInGame() const {
    const CUnit* unit = m_unit.Resolve();
    if (!unit || !CanTakeLeader(*unit)) return false;
    const CCountry* owner = FindOrderCountry(unit->GetOwner());
    // An id no object holds any more (the leader died) takes the leader away;
    // anything still found must be a leader the owner has, of the unit's kind.
    if (m_leader.IsNull() || !FindObjectById(m_leader)) return true;
    const CLeader* leader = FindAssignedLeader(m_leader);
    if (!leader || !leader->IsRealLeader()) return false;
    const auto& leaders = owner->GetLeaders();
    if (std::find(leaders.begin(), leaders.end(), leader) == leaders.end()) return false;
    return unit->IsArmy() ? leader->IsLandLeader() : leader->IsNavalLeader();
}

void CAssignLeaderCommand::Execute() {
    CUnit* unit = m_unit.Resolve();
    if (!unit) return;
    // A leader commanding another unit leaves it, which keeps the null leader.
    unit->SetLeader(FindAssignedLeader(m_leader));
}
