// The leader commands: recruiting a leader and making the ruler a general
// (declared with the country's orders, which post them).
#include <cstdint>
#include <memory>
#include <utility>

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
#include "data/Writer.h"
#include "military/Leader.h"
#include "rules/Defines.h"
#include "rules/GameView.h"

// A leader that only carries traits: copies keep name, type, skills and
// dates; an id a peer sends is passed over, so a template is never
// registered and never moves the leader counter.
class CCommandLeader : public CLeader {
public:
    CCommandLeader() = default;
    CCommandLeader(const CCommandLeader& other) : CLeader() {
        CopyFrom(other);
        SetActivationDate(other.GetActivationDate());
        SetDeathDate(other.GetDeathDate());
    }
    CCommandLeader& operator=(const CCommandLeader&) = delete;

    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_ID) {
            CId ignored;
            reader.ReadId(ignored);
            return;
        }
        CLeader::ReadToken(reader, keyId);
    }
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
