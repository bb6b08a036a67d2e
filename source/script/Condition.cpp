/*
 * Builds a tree of script conditions from data and walks it to test it, to describe it as text, or
 * to hand weights to an AI strategy. While reading, a class is chosen for each key, and the new
 * child reads its own value or block before its parent takes it. The walks carry an event scope
 * down the tree; context blocks swap it for another, and NOT blocks flip the negated flag for
 * texts and weights. The class registry and the name lookup are global, so they must be set up
 * before the data is read.
 */
#include "script/Condition.h"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "core/Conversions.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "script/TriggerKeywords.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The registered classes by keyword id, and the key-by-name fallbacks.
std::map<int32_t, TriggerMaker>& TriggerMakers() {
    // Built on the first call, so classes can register from static initialisers of other files in
    // whatever order those run.
    static std::map<int32_t, TriggerMaker> makers;
    return makers;
}

TriggerNameLookup g_triggerNameLookup = nullptr;

constexpr const char* kTriggerTruthFails = "(\xA7R*\xA7W)";
constexpr const char* kTriggerTruthHolds = "(\xA7G*\xA7W)";

// Three spaces for each level. A negative depth counts as 0, because its cast to size_t would ask
// for a huge string.
std::string TriggerIndent(int32_t depth) { return std::string(static_cast<size_t>(depth > 0 ? depth : 0) * 3, ' '); }

// The truth mark of a line at depth 0: red when the condition keeps its block
// from the wanted result.
std::string TriggerTruthMark(bool holds, bool negated, int32_t depth) {
    if (depth != 0) return {};
    // The wanted result is true when not negated and false when negated, so equality means
    // failure: a condition that holds under a NOT gets the failing mark.
    return holds == negated ? kTriggerTruthFails : kTriggerTruthHolds;
}


// The class for a key: a condition keyword's (registered, or a framework
// block), a name's, a scope key's; null for none (a keyword whose class is
// not registered among them).
std::unique_ptr<CTrigger> MakeTriggerForKey(const CToken& key, int32_t keyId) {
    // A known condition keyword is settled inside this branch. When it has no class it is not
    // tried as a name or a scope key either.
    if (FindTriggerKeyword(keyId)) {
        // Registered makers come first, so registering a class for KW_AND or another framework
        // keyword replaces the built-in one.
        const auto made = TriggerMakers().find(keyId);
        if (made != TriggerMakers().end()) return made->second();
        switch (keyId) {
            case KW_AND: return std::make_unique<CAndTrigger>();
            case KW_OR: return std::make_unique<COrTrigger>();
            case KW_NOT: return std::make_unique<CNotTrigger>();
            case KW_ALWAYS: return std::make_unique<CAlwaysTrigger>();
            case KW_TAG: return std::make_unique<CTagTrigger>();
            default: return nullptr;
        }
    }
    // Names are tried before scope keys, so a key the lookup claims does not become a context
    // block.
    if (g_triggerNameLookup) {
        if (std::unique_ptr<CTrigger> named = g_triggerNameLookup(key)) return named;
    }
    if (CScopeKey::IsScopeKey(key)) return std::make_unique<CContextTrigger>(key);
    return nullptr;
}

}  // namespace

std::string TriggerText(int32_t line, const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("trigger", line), key), GetScriptWorld().GetTextVariantKey());
}

// --- base --------------------------------------------------------------------

CTrigger::~CTrigger() = default;

// Nested blocks recurse through here: CreateTrigger calls the child's Read, which comes back to
// ReadToken for the entries of its block.
void CTrigger::ReadToken(CReader& reader, int32_t keyId) { CreateTrigger(reader, keyId); }

CTrigger& CTrigger::AppendChild(std::unique_ptr<CTrigger> child) {
    m_children.push_back(std::move(child));
    return *m_children.back();
}

void CTrigger::CreateTrigger(CReader& reader, int32_t keyId) {
    const CToken& key = reader.GetKeyToken();
    std::unique_ptr<CTrigger> child = MakeTriggerForKey(key, keyId);
    if (!child) {
        LogLine(LOG_ERROR, "trigger", 361) << "Unknown trigger-type " << key.GetString() << " in "
                                           << reader.GetFileName() << "\n";
        // The whole value goes: a block's entries never become siblings.
        reader.SkipBlock();
        return;
    }
    // Key id and text are set before the child reads, so its own reading can already use them.
    child->m_keyId = keyId;
    child->m_key = key.GetString();
    // Noted before Read, which moves the reader past this token, while the answer is still needed
    // afterwards.
    const bool braced = reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE;
    if (child->ReadsBlock()) {
        // A value where the block belongs is recorded by the read and dropped.
        child->Read(reader);
        // Without a brace the child is freed on return, and the parent is evaluated as if the
        // entry were absent.
        if (braced) AppendChild(std::move(child));
        return;
    }
    if (braced) {
        // A block where a value belongs is recorded and passed over whole.
        reader.ReportUnexpected();
        return;
    }
    child->ReadValue(reader.GetValueToken());
    AppendChild(std::move(child));
}

void CTrigger::ReadValue(const CToken&) {}

std::string CTrigger::ConditionText(CEventScope&, bool, int32_t) const { return {}; }

// A child gives its own line first and then its subtree at the same depth; one with an empty line
// adds only the subtree. Deeper indents come from blocks with a heading, which pass depth + 1
// themselves.
std::string CTrigger::ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const {
    std::string text;
    for (const auto& child : m_children) {
        const std::string line = child->ConditionText(scope, negated, depth);
        if (!line.empty()) {
            text += TriggerIndent(depth);
            // The child is evaluated just for its mark, so this is limited to the depth where
            // marks are shown.
            if (depth == 0) text += TriggerTruthMark(child->Evaluate(scope), negated, depth);
            text += line;
        }
        text += child->ConditionTreeText(scope, negated, depth);
    }
    return text;
}

// The base only passes the call on, with scope, flag and weight unchanged; a condition that has
// something to report must override this.
void CTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const {
    for (const auto& child : m_children) child->AccumulateShortfall(strategy, scope, negated, weight);
}

// Stops at the first child that fails. An empty block holds.
bool CTrigger::AllChildrenHold(CEventScope& scope) const {
    for (const auto& child : m_children) {
        if (!child->Evaluate(scope)) return false;
    }
    return true;
}

// --- value kinds -------------------------------------------------------------

CFixedPoint ParseTriggerFixedPoint(const CToken& token) {
    // Each step in single precision, as the data has always been read.
    const float number = StringToFloat(token.GetView());
    // Adding half a thousandth before the floor rounds to the nearest thousandth: 1.2346 becomes
    // 1.2351, then 1235.1, then 1235. The floor makes negatives work too: -0.5 becomes -0.4995,
    // then -499.5, then -500.
    const float shifted = number + 0.0005f;
    const float scaled = std::floor(shifted * 1000.0f);
    // Must come before the range checks: NaN fails both comparisons and would reach the cast,
    // which is undefined for it.
    if (std::isnan(scaled)) return CFixedPoint(0);
    // As a float this limit is really 2147483648, so the largest value let through is 2147483520,
    // which fits the cast.
    if (scaled >= 2147483647.0f) return CFixedPoint(std::numeric_limits<int32_t>::max());
    if (scaled <= -2147483648.0f) return CFixedPoint(std::numeric_limits<int32_t>::min());
    return CFixedPoint(static_cast<int32_t>(scaled));
}

void CIntTrigger::ReadValue(const CToken& token) {
    SetThis(token.GetType() == KW_THIS);
    SetFrom(token.GetType() == KW_FROM);
    // THIS and FROM are no numbers, so 0 is stored and the flags carry the meaning.
    m_value = IsThis() || IsFrom() ? 0 : token.GetInt();
}

void CValueTrigger::ReadValue(const CToken& token) { m_value = ParseTriggerFixedPoint(token); }

// Every value other than the yes keyword, a misspelt one included, counts as false and logs
// nothing here.
void CBoolTrigger::ReadValue(const CToken& token) { m_value = token.GetType() == KW_YES; }

void CTagTrigger::ReadValue(const CToken& token) {
    SetThis(token.GetType() == KW_THIS);
    SetFrom(token.GetType() == KW_FROM);
    // A literal tag is looked up once, at read time. THIS and FROM are taken from the scope at
    // each call instead.
    if (!IsThis() && !IsFrom()) m_tag = FindCountryTag(token.GetView());
}

CCountryTag CTagTrigger::GetTag(const CEventScope& scope) const {
    if (IsThis()) return scope.GetThisCountry();
    if (IsFrom()) return scope.GetThisScope().GetFromCountry();
    return m_tag;
}

// Differs from GetTag only for THIS: it takes the country held by the this-scope, where GetTag
// asks GetThisCountry.
CCountryTag CTagTrigger::GetPlainTag(const CEventScope& scope) const {
    if (IsThis()) return scope.GetThisScope().GetCountry();
    if (IsFrom()) return scope.GetThisScope().GetFromCountry();
    return m_tag;
}

// Compares with the same GetPlainTag that ConditionText prints, so the text names the country
// being tested.
bool CTagTrigger::Evaluate(CEventScope& scope) const { return scope.GetCountry() == GetPlainTag(scope); }

std::string CTagTrigger::ConditionText(CEventScope& scope, bool negated, int32_t) const {
    return TriggerText(20, negated ? "IS_NOT" : "IS") + "\xA7Y" + GetPlainTag(scope).GetName() + "\xA7W\n";
}

bool CAlwaysTrigger::Evaluate(CEventScope&) const { return GetValue(); }

std::string CAlwaysTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    // The flag inverts the wording: a value of no under a NOT gives false != true and reads
    // ALWAYS_TRUE.
    return TriggerText(21, GetValue() != negated ? "ALWAYS_TRUE" : "ALWAYS_FALSE") + "\n";
}

void CStringTrigger::ReadValue(const CToken& token) { m_value = token.GetString(); }

std::string CStringTrigger::ConditionText(CEventScope&, bool, int32_t) const {
    return "No ToolTip defined for String Trigger\n";
}

// --- logical blocks ----------------------------------------------------------

bool CAndTrigger::Evaluate(CEventScope& scope) const { return AllChildrenHold(scope); }

// Stops at the first child that holds. An empty OR is false, unlike an empty AND or NOT.
bool COrTrigger::Evaluate(CEventScope& scope) const {
    for (const auto& child : GetChildren()) {
        if (child->Evaluate(scope)) return true;
    }
    return false;
}

// The children go one level deeper and so carry no marks; the mark on the heading speaks for the
// whole block.
std::string COrTrigger::ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const {
    const bool holds = depth == 0 && Evaluate(scope);
    std::string text = TriggerIndent(depth) + TriggerTruthMark(holds, negated, depth) +
                       TriggerText(2, "OR_TRIGGER_STARTS") + ":\n";
    return text + CTrigger::ConditionTreeText(scope, negated, depth + 1);
}

void COrTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const {
    // Also keeps the division below from dividing by zero.
    if (IsEmpty()) return;
    // The alternatives share the weight by whole division: 100 over 3 children gives 33 each. 2
    // over 5 gives 0 and is raised to 1, so the shares can add up to more than the weight.
    int32_t share = weight / static_cast<int32_t>(GetChildCount());
    if (share < 1) share = 1;
    CTrigger::AccumulateShortfall(strategy, scope, negated, share);
}

// Holds only when no child holds: with one true and one false child it fails. An empty NOT holds.
bool CNotTrigger::Evaluate(CEventScope& scope) const {
    for (const auto& child : GetChildren()) {
        if (child->Evaluate(scope)) return false;
    }
    return true;
}

std::string CNotTrigger::ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const {
    // There is no heading and no extra indent; the flipped flag makes the children word themselves
    // the other way, and a NOT inside a NOT flips it back.
    return CTrigger::ConditionTreeText(scope, !negated, depth);
}

void CNotTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const {
    CTrigger::AccumulateShortfall(strategy, scope, !negated, weight);
}

// --- context block -----------------------------------------------------------

bool CContextTrigger::Evaluate(CEventScope& scope) const {
    CEventScope context = m_key.Resolve(scope);
    // A key that leads to no valid scope makes the block false, even an empty one, so a NOT around
    // it then holds.
    if (!context.IsValid()) return false;
    return AllChildrenHold(context);
}

std::string CContextTrigger::ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const {
    CEventScope context = m_key.Resolve(scope);
    std::string heading;
    // A valid tag decides the heading before the token type is looked at.
    if (m_key.GetTag().IsValid()) {
        heading = m_key.GetTag().GetName();
    } else {
        switch (m_key.GetToken().GetType()) {
            case TOKEN_INT: heading = GetScriptWorld().GetProvinceName(m_key.GetProvince()); break;
            case KW_OWNER: heading = TriggerText(3, "TRIGGER_OWNER"); break;
            case KW_CONTROLLER: heading = TriggerText(4, "TRIGGER_CONTROLLER"); break;
            case KW_EMPEROR: heading = TriggerText(5, "TRIGGER_EMPEROR"); break;
            case KW_FROM: heading = TriggerText(6, "TRIGGER_FROM"); break;
            case KW_ALLY: heading = TriggerText(7, "TRIGGER_ALLY"); break;
            case KW_THIS: heading = TriggerText(8, "TRIGGER_THIS"); break;
            case KW_CAPITAL_SCOPE: heading = TriggerText(9, "TRIGGER_CAPITAL"); break;
            case KW_SEA_ZONE: heading = TriggerText(10, "TRIGGER_SEA_ZONE"); break;
            case KW_LOCAL_ENEMY: heading = TriggerText(11, "TRIGGER_LOCAL_ENEMY"); break;
            case KW_REVOLUTION_TARGET: heading = TriggerText(12, "TRIGGER_REVOLUTION_TARGET"); break;
            case KW_OVERLORD: heading = TriggerText(13, "TRIGGER_OVERLORD"); break;
            default: break;
        }
    }
    // Only a heading at depth 0 is marked, so only there is the block evaluated.
    const bool holds = depth == 0 && Evaluate(scope);
    // Evaluate was given the outer scope because it resolves the key itself; the children's texts
    // get the resolved context.
    std::string text = TriggerIndent(depth) + TriggerTruthMark(holds, negated, depth) + heading + ":\n";
    return text + CTrigger::ConditionTreeText(context, negated, depth + 1);
}

void CContextTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated,
                                          int32_t weight) const {
    CEventScope context = m_key.Resolve(scope);
    // An invalid context adds nothing. Otherwise the children get the full weight, not a share as
    // under OR.
    if (context.IsValid()) CTrigger::AccumulateShortfall(strategy, context, negated, weight);
}

// --- registration ------------------------------------------------------------

void RegisterTriggerClass(int32_t keywordId, TriggerMaker maker) { TriggerMakers()[keywordId] = maker; }

// Asks the registry alone, so a framework block such as AND gives false unless a class was
// registered for it.
bool HasTriggerClass(int32_t keywordId) { return TriggerMakers().count(keywordId) != 0; }

// An id that is not registered is no error. For a framework keyword the built-in class applies
// again.
void UnregisterTriggerClass(int32_t keywordId) { TriggerMakers().erase(keywordId); }

// There is one lookup at a time: a new one replaces the last, and null turns the fallback off.
void SetTriggerNameLookup(TriggerNameLookup lookup) { g_triggerNameLookup = lookup; }

// Framework blocks and scope keys still work afterwards. Trees already built are unaffected, since
// they hold their own objects and not the makers.
void ClearTriggerRegistry() {
    TriggerMakers().clear();
    g_triggerNameLookup = nullptr;
}
