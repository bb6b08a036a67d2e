/*
 * Reads decision files into one table and one list per category, finds decisions by name and
 * answers whether a decision applies, what it does and how much weight the computer gives it. Load
 * empties the database, then LoadFile hands each category block to a small reader that adds a
 * decision and lets it read its own block. The lists own the decisions and the hash tables only
 * point at them, so both must change together.
 */
#include "script/Decision.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "script/Condition.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "script/MeanTimeToHappen.h"
#include "script/ScriptWorld.h"
#include "script/ScriptFiles.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The decisions of one category block: every key names a decision.
class CDecisionCategoryReader : public CPersistent {
public:
    explicit CDecisionCategoryReader(std::function<CDecision&(const std::string&)> add) : m_add(std::move(add)) {}
    void ReadToken(CReader& reader, int32_t) override {
        if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
            // A value where a decision's block belongs is no decision.
            reader.ReportUnexpected();
            return;
        }
        // The decision is entered in the database before its block is read, so even one with an
        // empty block can be found.
        m_add(reader.GetKeyToken().GetString()).Read(reader);
        ++m_count;
    }
    int32_t GetCount() const { return m_count; }

private:
    std::function<CDecision&(const std::string&)> m_add;
    int32_t m_count = 0;
};

std::string LocaliseDecisionText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("decision", 1), key), GetScriptWorld().GetTextVariantKey());
}

std::unique_ptr<CDecisionManager>& DecisionManagerSlot() {
    static std::unique_ptr<CDecisionManager> manager;
    return manager;
}

}  // namespace

// --- a decision ------------------------------------------------------------------------------

CDecision::CDecision(std::string name)
    : m_name(std::move(name)),
      m_potential(std::make_unique<CAndTrigger>()),
      m_allow(std::make_unique<CAndTrigger>()),
      m_effect(std::make_unique<CEffect>()),
      m_aiWillDo(std::make_unique<CMeanTimeToHappen>()) {}

// Defined here because the header only forward-declares the block classes, and unique_ptr needs
// the complete types to delete them.
CDecision::~CDecision() {
    m_aiWillDo.reset();
    m_effect.reset();
    m_allow.reset();
    m_potential.reset();
}

// The four blocks exist from construction, so a key that is left out still has an object to
// evaluate or run, and a repeated key reads into the same object instead of a fresh one.
void CDecision::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_POTENTIAL: m_potential->Read(reader); return;
        case KW_ALLOW: m_allow->Read(reader); return;
        case KW_EFFECT: m_effect->Read(reader); return;
        case KW_AI_WILL_DO: m_aiWillDo->Read(reader); return;
        default: reader.SkipBlock(); return;  // a block value is passed over whole
    }
}

std::string CDecision::GetTitle(const CEventScope&) const { return LocaliseDecisionText(m_name + "_title"); }

std::string CDecision::GetDescription(const CEventScope&) const { return LocaliseDecisionText(m_name + "_desc"); }

std::string CDecision::GetEffectText(CEventScope& scope) const { return m_effect->EffectBlockText(scope, 0, "", 0); }

float CDecision::GetAIWeight(CEventScope& scope) const {
    // The base in thousandths, scaled in order by the holding modifiers'
    // factors (products in 64 bits, truncated, kept within 32 bits).
    int64_t weight = static_cast<int64_t>(m_aiWillDo->GetDays()) * 1000;
    for (const auto& modifier : m_aiWillDo->GetModifiers()) {
        if (!modifier->Evaluate(scope)) continue;
        // With a base of 1, factors 0.5 and 3 give 1000, 500, 1500 and so a weight of 1.5. Each
        // step drops what is below a thousandth, so the order of modifiers can matter: a weight of
        // 1 halved becomes 0 and no later factor brings it back.
        weight = std::clamp<int64_t>(weight * modifier->GetFactor().GetRaw() / 1000, INT32_MIN, INT32_MAX);
    }
    return static_cast<float>(weight) / 1000.0f;
}

bool CDecision::IsPotential(CEventScope& scope) const { return m_potential->Evaluate(scope); }

bool CDecision::IsAllowed(CEventScope& scope) const { return m_allow->Evaluate(scope); }

void CDecision::Execute(CEventScope& scope) const { m_effect->ExecuteEffect(scope, 0); }

// --- the database --------------------------------------------------------------------------------

CDecisionManager::CDecisionManager() {
    // One table per category, in enum order, because the other methods index m_tables by category
    // without checking its size.
    for (int32_t i = 0; i < CATEGORY_COUNT; ++i) m_tables.emplace_back(CHashTable<SNamedDecision>::kDatabaseBuckets);
}

CDecisionManager::~CDecisionManager() = default;

void CDecisionManager::Clear() {
    for (int32_t i = 0; i < CATEGORY_COUNT; ++i) {
        // The table goes before the list, since its entries point at decisions the list owns.
        // Pointers handed out by the find methods dangle after this.
        m_tables[i] = CHashTable<SNamedDecision>(CHashTable<SNamedDecision>::kDatabaseBuckets);
        m_lists[i].clear();
    }
}

CDecision& CDecisionManager::Add(ECategory category, const std::string& name) {
    // Each decision has its own allocation, so the table's pointers and the returned reference
    // stay valid when the list grows.
    m_lists[category].push_back(std::make_unique<CDecision>(name));
    CDecision& decision = *m_lists[category].back();
    m_tables[category].Add(HashString(name), SNamedDecision{&decision});
    return decision;
}

const CDecision* CDecisionManager::Find(ECategory category, const std::string& name) const {
    // Different names can share a hash, so the full name decides the match.
    const SNamedDecision* found = m_tables[category].Find(
        HashString(name), [&name](const SNamedDecision& entry) { return entry.m_decision->GetName() == name; });
    return found ? found->m_decision : nullptr;
}

const CDecision* CDecisionManager::FindDecision(const std::string& name) const {
    if (const CDecision* decision = FindCountryDecision(name)) return decision;
    if (const CDecision* decision = FindProvinceDecision(name)) return decision;
    return FindReligionDecision(name);
}

int32_t CDecisionManager::LoadFile(CReader& reader, const std::string& path) {
    int32_t count = 0;
    while (!reader.AtBlockEnd()) {
        // A failed read only goes back to the loop test; AtBlockEnd is what ends the loop.
        if (!reader.NextToken()) continue;
        ECategory category;
        switch (reader.GetKeyToken().GetType()) {
            case KW_COUNTRY_DECISIONS: category = COUNTRY_DECISIONS; break;
            case KW_RELIGION_DECISIONS: category = RELIGION_DECISIONS; break;
            case KW_PROVINCE_DECISIONS: category = PROVINCE_DECISIONS; break;
            default:
                LogLine(LOG_ERROR, "decision", 1) << "Corrupt Decision Table Entry - " << reader.GetKeyToken().GetView()
                                                  << " in " << path << "\n";
                // Decisions from the earlier blocks of this file stay in the database and are
                // counted; only the rest of the file is lost.
                return count;
        }
        CDecisionCategoryReader block([this, category](const std::string& name) -> CDecision& {
            return Add(category, name);
        });
        block.Read(reader);
        count += block.GetCount();
    }
    return count;
}

void CDecisionManager::Load(const std::vector<std::string>& paths) {
    // LoadFile only adds, so without this a second Load would list every decision twice.
    Clear();
    ReadScriptFiles(paths, {"decision", 2, 3, "Decisions"},
                    [this](CReader& reader, const std::string& path) { return LoadFile(reader, path); });
}

CDecisionManager& GetDecisionManager() {
    std::unique_ptr<CDecisionManager>& manager = DecisionManagerSlot();
    if (!manager) manager = std::make_unique<CDecisionManager>();
    return *manager;
}

// References from GetDecisionManager are invalid after this; the next call to it makes an empty
// database that must be loaded again.
void DestroyDecisionManager() { DecisionManagerSlot().reset(); }
