/*
 * Holds a leader's pips for fire, shock, siege and manuever, rolls them from a country's tradition
 * and modifiers, and saves and loads them. A leader and its unit point at each other, and SetUnit
 * takes the old link apart from both ends. Ids come from one file-wide counter: AssignLeaderId
 * takes the next number, and Read pushes the counter past each saved number it accepts, so later
 * leaders do not collide with loaded ones.
 */
#include "military/Leader.h"

#include <algorithm>
#include <cstdint>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "gui/TooltipData.h"
#include "military/Unit.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

int32_t g_leaderIdCounter = 1;

// The type keywords in type order.
constexpr int32_t kTypeKeywords[4] = {KW_GENERAL, KW_ADMIRAL, KW_CONQUISTADOR, KW_EXPLORER};

void ReadDateText(CReader& reader, CKT7Date& date) {
    std::string text;
    if (reader.ReadString(text)) date.FromText(text);
}

}  // namespace

// Year 9999 stands for no death date; WriteMembers leaves it out of the save.
CLeader::CLeader() { m_deathDate.SetYear(9999); }

// Unlinking through SetUnit also tells the unit, which would otherwise keep a pointer to a deleted
// leader.
CLeader::~CLeader() { SetUnit(nullptr); }

void CLeader::SetUnit(CUnit* unit) {
    if (m_unit == unit) return;
    // The link goes first: the old unit's SetLeader calls back here and must
    // find nothing left to undo.
    CUnit* old = m_unit;
    m_unit = nullptr;
    if (old) old->SetLeader(nullptr);
    // Only this end of the new link is set; the new unit is not called.
    m_unit = unit;
}

// Id, unit link and both dates are not copied.
void CLeader::CopyFrom(const CLeader& other) {
    m_name = other.m_name;
    m_shock = other.m_shock;
    m_fire = other.m_fire;
    m_manuever = other.m_manuever;
    m_siege = other.m_siege;
    m_type = other.m_type;
}

CFixedPoint CLeader::GetValue() const {
    // Fire 2, siege 1, shock 3 and manuever 4 give 4 + 4 + 6 + 4 = 18, raw 18000. Loaded pips are
    // not clamped, hence the 64-bit sum and the clamp before narrowing.
    const int64_t pips = 2 * int64_t{m_fire} + 4 * int64_t{m_siege} + 2 * int64_t{m_shock} + m_manuever;
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(pips * 1000, INT32_MIN, INT32_MAX)));
}

void CLeader::GenerateSkills(const CCountryTag& tag, CFixedPoint tradition) {
    constexpr int32_t kLeaderSkillCaller = 21;
    m_siege = m_shock = m_fire = m_manuever = 0;
    const int32_t raw = tradition.GetRaw();
    // A tradition of 45 (raw 45000) gives 4 + 1 = 5 pips; the loop then rolls against 45, 35, 25,
    // 15 and 5 for one more each.
    int32_t pips = raw / 1000 / 10 + 1;
    for (int32_t t = raw; t > 1000; t -= 10000)
        if (GetRandom(kLeaderSkillCaller) % 100 < t / 1000) ++pips;
    const CCountry* country = GetCountry(tag);
    const bool lucky = country && country->IsLucky();
    // The roll stands left of the test for luck, so it is drawn for lucky countries too and the
    // random sequence advances equally.
    if (GetRandom(kLeaderSkillCaller) % 100 < 50 || lucky) ++pips;
    for (int32_t pip = 0; pip < pips; ++pip) {
        const int32_t d = GetRandom(kLeaderSkillCaller) % 10;
        // Siege takes one pip at most, on a 0; a second 0 falls through to shock. A full skill
        // passes its pip on to the next branch, and with manuever full as well the pip is lost.
        if (d == 0 && m_siege == 0)
            m_siege = 1;
        else if (d < 4 && m_shock < 6)
            ++m_shock;
        else if (d < 7 && m_fire < 6)
            ++m_fire;
        else if (m_manuever < 6)
            ++m_manuever;
    }
    if (country) {
        const CModifier& total = country->GetTotalModifier();
        // Division truncates: a modifier of raw 1500 adds one pip, raw 900 none.
        m_fire += total.GetValue(MODIFIER_LEADER_FIRE).GetRaw() / 1000;
        m_siege += total.GetValue(MODIFIER_LEADER_SIEGE).GetRaw() / 1000;
        m_shock += total.GetValue(MODIFIER_LEADER_SHOCK).GetRaw() / 1000;
        if (IsNavalLeader()) {
            // Cleared after the modifiers, so neither a rolled siege pip nor the country's bonus
            // survives on a naval leader.
            m_siege = 0;
            m_manuever += total.GetValue(MODIFIER_LEADER_NAVAL_MANUEVER).GetRaw() / 1000;
        }
    } else if (IsNavalLeader()) {
        m_siege = 0;
    }
    m_manuever = std::clamp(m_manuever, 0, 6);
    m_fire = std::clamp(m_fire, 0, 6);
    m_shock = std::clamp(m_shock, 0, 6);
    m_siege = std::clamp(m_siege, 0, 6);
}

CNullLeader::CNullLeader() {
    SetName(FormatText(GetText(MakeSourceLocation("leader", 2), "NO_LEADER"), GetSettings().GetTextVariantKey()));
}

CNullLeader* GetNullLeader() {
    // Built on the first call and kept for good; its name is formatted then.
    static CNullLeader* const leader = new CNullLeader;
    return leader;
}

void CLeader::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_NAME, m_name);
    if (m_type >= 0 && m_type < 4) writer.WriteKeyword(KW_TYPE, kTypeKeywords[m_type]);
    writer.WriteInt(KW_MANUEVER, m_manuever);
    writer.WriteInt(KW_FIRE, m_fire);
    writer.WriteInt(KW_SHOCK, m_shock);
    writer.WriteInt(KW_SIEGE, m_siege);
    if (m_activation.GetYear() > 1) writer.WriteString(KW_ACTIVATION, m_activation.ToString());
    if (m_deathDate.GetYear() != 9999) writer.WriteString(KW_DEATH_DATE, m_deathDate.ToString());
    if (!GetId().IsNull()) CReferenceObject::WriteMembers(writer);
}

void CLeader::Read(CReader& reader) {
    CReferenceObject::Read(reader);
    if (IsRegistered() || GetId().IsNull()) return;
    // The counter moves past every saved number and must itself stay within
    // 1 .. 2^31 - 2 as saves hold it, so a number the counter cannot pass
    // (or no number at all) is not honoured.
    const int32_t number = GetId().GetNumber();
    if (!IsPassableSavedNumber(number)) {
        LogLine(LOG_ERROR, "leader", 81) << "Leader " << m_name << " saved with id " << number
                                          << ", outside 1 .. 2147483645; the id is not taken\n";
        return;
    }
    SetId(GetId());
    // Saved number 41 with the counter at 12 moves it to 42; a number below the counter leaves it
    // alone.
    if (number >= g_leaderIdCounter) g_leaderIdCounter = number + 1;
}

void CLeader::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_TYPE: {
            const CToken& value = reader.GetValueToken();
            for (int32_t i = 0; i < 4; ++i) {
                if (value.IsType(kTypeKeywords[i])) {
                    m_type = i;
                    return;
                }
            }
            LogLine(LOG_ERROR, "leader", 80)
                << "unknown leader-type '" << value.GetString() << "' in file " << reader.GetFileName() << "\n";
            reader.SkipBlock();
            return;
        }
        case KW_RANK: reader.SkipBlock(); return;
        case KW_SIEGE: reader.ReadInt(m_siege); return;
        case KW_FIRE: reader.ReadInt(m_fire); return;
        case KW_SHOCK: reader.ReadInt(m_shock); return;
        case KW_MANUEVER: reader.ReadInt(m_manuever); return;
        case KW_ACTIVATION: ReadDateText(reader, m_activation); return;
        case KW_DEATH_DATE: ReadDateText(reader, m_deathDate); return;
        default: CReferenceObject::ReadToken(reader, keyId); return;
    }
}

void AssignLeaderId(CLeader& leader) { leader.SetId(CId(CLeader::kIdType, g_leaderIdCounter++)); }

int32_t GetLeaderIdCounter() { return g_leaderIdCounter; }

void SetLeaderIdCounter(int32_t counter) { g_leaderIdCounter = counter; }

std::string CLeader::GetTypeText() const {
    static const char* const kLeaderTypeKeys[] = {"GENERAL", "ADMIRAL", "CONQUISTADOR", "EXPLORER"};
    // Guards the index into the four keys, which stand in type order; other types give an empty
    // text.
    if (m_type < GENERAL || m_type > EXPLORER) return std::string();
    return FormatText(GetText(MakeSourceLocation("leader", 1), kLeaderTypeKeys[m_type]),
                      GetSettings().GetTextVariantKey());
}

STooltipData CLeader::GetTooltip() const {
    STooltipData tooltip;
    const auto line = [&tooltip](int32_t site, const char* key, int32_t pips) {
        const std::string name =
            FormatText(GetText(MakeSourceLocation("leader", site), key), GetSettings().GetTextVariantKey());
        tooltip.text += name + ": " + std::to_string(pips) + "\n";
    };
    line(3, "FIRE", m_fire);
    line(4, "SHOCK", m_shock);
    if (!IsNavalLeader()) line(5, "SIEGE", m_siege);
    line(6, "MANUEVER", m_manuever);
    return tooltip;
}
