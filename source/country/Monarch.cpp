/*
 * Turns a ruler's three skills into a country modifier and effect texts, draws and saves the
 * skills, and numbers the monarchs. UpdateModifier has to be called after a skill changes, because
 * the setters, Randomise and the reader leave the stored modifier as it was. Ids come from one
 * shared counter, which reading a saved monarch moves past the number read. Monarchs made through
 * CreateMonarch are owned by a store here, so other code may hold plain pointers to them until
 * DestroyCreatedMonarchs.
 */
#include "country/Monarch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "military/Leader.h"
#include "rules/RulesObjects.h"
#include "rules/StaticModifiers.h"

namespace {

int32_t g_nextMonarchNumber = 1;

// The random log's name for the monarch's skill draws.
constexpr int32_t kRandomiseCaller = 23;

const CStaticModifier* FindStatic(const char* name) {
    return GetStaticModifierDatabase()->Find(name);
}

// Base 1 and a draw of 14 give 1 + 3 + 2 = 6; base 2 and a draw of 5 give 10, kept to 9.
int32_t DrawSkill(int32_t base) { return std::clamp(base + 3 + GetRandom(kRandomiseCaller) % 6, 3, 9); }

std::string SkillEffectsText(const char* name, int32_t skill) {
    const CStaticModifier* source = FindStatic(name);
    if (!source) return {};
    // Scaled on a copy, because the database's modifier holds the effect of one skill point and is
    // shared.
    CStaticModifier scaled(*source);
    scaled.Scale(FixedFromInt(skill));
    return scaled.GetEffectsText();
}

}  // namespace

std::string CMonarchModifier::GetDisplayName() const { return LocaliseKey("CURRENT_MONARCH"); }

CMonarch::CMonarch() = default;

CMonarch::~CMonarch() = default;

void CMonarch::AssignNewMonarchId() { SetId(CId(kIdType, g_nextMonarchNumber++)); }

void CMonarch::Randomise(const std::string& name, int32_t base) {
    m_name = name;
    m_dip = DrawSkill(base);
    m_adm = DrawSkill(base);
    m_mil = DrawSkill(base);
}

void CMonarch::UpdateModifier() {
    // Cleared first, or a second call would add the skills on top of the earlier result.
    m_modifier.Clear();
    const std::pair<const char*, int32_t> skills[] = {
        {"monarch_adm", m_adm}, {"monarch_dip", m_dip}, {"monarch_mil", m_mil}};
    for (const auto& [name, skill] : skills) {
        const CStaticModifier* source = FindStatic(name);
        if (!source) continue;
        CModifier scaled;
        scaled.CopyValues(*source);
        scaled.Scale(FixedFromInt(skill));
        m_modifier.Add(scaled);
    }
    // The ruler is one source of the country's modifiers, not three.
    m_modifier.ClearSources();
}

std::string CMonarch::GetADMEffectsText() const { return SkillEffectsText("monarch_adm", m_adm); }
std::string CMonarch::GetDIPEffectsText() const { return SkillEffectsText("monarch_dip", m_dip); }
std::string CMonarch::GetMILEffectsText() const { return SkillEffectsText("monarch_mil", m_mil); }

void CMonarch::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_NAME, m_name);
    writer.WriteInt(KW_DIP, m_dip);
    writer.WriteInt(KW_ADM, m_adm);
    writer.WriteInt(KW_MIL, m_mil);
    if (m_female) writer.WriteKeyword(KW_FEMALE, KW_YES);
    if (m_regent) writer.WriteKeyword(KW_REGENT, KW_YES);
    CReferenceObject::WriteMembers(writer);
    if (m_leader) writer.WriteObject(KW_LEADER, *m_leader);
}

void CMonarch::Read(CReader& reader) {
    CReferenceObject::Read(reader);
    // A block without an id stays unregistered and does not move the counter.
    if (GetId().IsNull()) return;
    // Once, after the block: registering again under the same id would be
    // taken for a second object holding it.
    SetId(GetId());
    // Reading number 9 while the counter is at 5 moves it to 10; reading 3 leaves it alone.
    if (GetId().GetNumber() >= g_nextMonarchNumber) g_nextMonarchNumber = GetId().GetNumber() + 1;
}

void CMonarch::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_DIP: reader.ReadInt(m_dip); return;
        case KW_MIL: reader.ReadInt(m_mil); return;
        case KW_ADM: reader.ReadInt(m_adm); return;
        case KW_REGENT: m_regent = ReadYesFlag(reader); return;
        case KW_FEMALE: m_female = ReadYesFlag(reader); return;
        case KW_LEADER: {
            if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
                reader.ReportMalformed();
                return;
            }
            m_leader = std::make_unique<CLeader>();
            m_leader->Read(reader);
            // Asked only after the read, since the block itself may bring the id.
            if (!m_leader->IsRegistered()) AssignLeaderId(*m_leader);
            return;
        }
        default: CReferenceObject::ReadToken(reader, keyId); return;
    }
}

void CMonarch::SetLeader(std::unique_ptr<CLeader> leader) { m_leader = std::move(leader); }

CNullMonarch::CNullMonarch() {
    SetName("No Ruler");
    SetADM(6);
    SetDIP(6);
    SetMIL(6);
}

CNullMonarch* GetNullMonarch() {
    // Never deleted, so pointers to it stay good until the program ends.
    static CNullMonarch* const monarch = new CNullMonarch;
    return monarch;
}

int32_t GetNextMonarchNumber() { return g_nextMonarchNumber; }

void SetNextMonarchNumber(int32_t number) { g_nextMonarchNumber = number; }

namespace {

std::vector<std::unique_ptr<CMonarch>>& CreatedMonarchStore() {
    // Held by pointer, so that growth of the vector does not move monarchs others point to.
    static std::vector<std::unique_ptr<CMonarch>> monarchs;
    return monarchs;
}

}  // namespace

CMonarch* CreateMonarch() {
    CreatedMonarchStore().push_back(std::make_unique<CMonarch>());
    return CreatedMonarchStore().back().get();
}

// Leaves the pointers handed out by CreateMonarch dangling, so their holders must be cleared
// first.
void DestroyCreatedMonarchs() { CreatedMonarchStore().clear(); }
