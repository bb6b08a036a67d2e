/*
 * Turns the entries of an effect block into a tree of child effects, runs that tree in a scope and
 * writes its tooltip. CreateEffect settles the class of an entry, appends the child and lets it
 * read its value; ExecuteEffect and EffectBlockText later walk the children in reading order. The
 * registry of constructors and fallbacks is shared by the whole program and consulted when an
 * effect is made, so registrations must come before the files are read. The value and integer
 * families both keep their amounts in thousandths.
 */
#include "script/Effect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/FixedPoint.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// A keyword whose class is still to come: it has read its value (or passed
// over its block) and does nothing.
class CSkippedBlockEffect : public CEffect {
public:
    // Entries are skipped without making children, so running or describing this effect finds
    // nothing below it.
    void ReadToken(CReader& reader, int32_t) override { reader.SkipBlock(); }
};

struct SEffectRegistry {
    std::vector<EffectMaker> m_makers;  // by keyword id
    EffectNameLookup m_nameLookup;
    ContextEffectMaker m_contextMaker;
};

SEffectRegistry& EffectRegistry() {
    static SEffectRegistry registry;
    return registry;
}

}  // namespace

// --- the base ------------------------------------------------------------------------------

CEffect::~CEffect() = default;

void CEffect::ReadToken(CReader& reader, int32_t keyId) { CreateEffect(reader, keyId); }

void CEffect::ReadValue(const CToken&) {}

CEffect& CEffect::AppendChild(std::unique_ptr<CEffect> child) {
    m_children.push_back(std::move(child));
    return *m_children.back();
}

// Sets both flags from the token, so any other text clears them.
void CEffect::SetThisFrom(const CToken& token) {
    m_this = token.GetType() == KW_THIS;
    m_from = token.GetType() == KW_FROM;
}

// The class is sought in a fixed order: the keyword table, the name look-up, the context maker,
// then a plain block. A keyword therefore hides a building or scope of the same name.
void CEffect::CreateEffect(CReader& reader, int32_t keyId) {
    const CToken& key = reader.GetKeyToken();
    // A copy, so the value handed to ReadValue does not depend on what the reader holds by then.
    const CToken value = reader.GetValueToken();
    const bool block = value.GetType() == TOKEN_OPEN_BRACE;
    std::unique_ptr<CEffect> made;
    bool readsBlock = block;
    if (const SEffectKeyword* keyword = FindEffectKeyword(keyId)) {
        // For a keyword the table decides how the value is read, not the class that gets made.
        readsBlock = keyword->m_read == EFFECT_READ_BLOCK;
        if (!readsBlock && block) {
            // A block where a value belongs: passed over whole, and recorded.
            reader.ReportUnexpected();
            return;
        }
        made = MakeEffectForKeyword(keyId);
    } else {
        const SEffectRegistry& registry = EffectRegistry();
        if (registry.m_nameLookup) made = registry.m_nameLookup(key.GetString());
        if (made) {
            readsBlock = made->ReadsBlock();
            if (!readsBlock && block) {
                reader.ReportUnexpected();
                return;
            }
        } else if (block) {
            made = registry.m_contextMaker ? registry.m_contextMaker(key) : nullptr;
            // An unknown key with a block is not logged: it becomes a plain group whose children
            // run in the unchanged scope.
            if (!made) made = std::make_unique<CEffect>();
        } else {
            LogLine(LOG_ERROR, "effect", 1) << "Unknown effect-type '" << key.GetView() << "' in " << reader.GetFileName()
                                            << "\n";
            // Nothing has been appended at this point, so the entry leaves no trace in the tree.
            return;
        }
    }
    CEffect& child = AppendChild(std::move(made));
    if (readsBlock) {
        child.Read(reader);
    } else {
        child.ReadValue(value);
    }
    // Set only after reading, so a child cannot rely on its type while it reads. ChildrenText
    // compares these ids to merge neighbouring lines.
    child.m_type = keyId;
}

// Both keywords are resolved against the this-scope, not the scope passed in, which may have moved
// to another country or province. Where that scope has no valid country, as with a province alone,
// the owner of its province stands in.
CCountryTag CEffect::GetTargetTag(const CEventScope& scope, const CCountryTag& ownTag) const {
    const CEventScope& root = scope.GetThisScope();
    if (m_this) {
        if (root.GetCountry().IsValid()) return root.GetCountry();
        return GetScriptWorld().GetProvinceOwner(root.GetProvince());
    }
    if (m_from) {
        if (root.GetFromCountry().IsValid()) return root.GetFromCountry();
        return GetScriptWorld().GetProvinceOwner(root.GetFromProvince());
    }
    return ownTag;
}

// Children share one scope object and one seed offset and run in reading order, so a later child
// sees what an earlier one changed.
void CEffect::ExecuteEffect(CEventScope& scope, int32_t seedOffset) {
    for (const auto& child : m_children) child->ExecuteEffect(scope, seedOffset);
}

std::string EffectIndent(int32_t level) {
    std::string indent;
    for (int32_t i = 0; i < level; ++i) indent += "   ";
    return indent;
}

std::string CEffect::EffectBlockText(CEventScope& scope, int32_t level, std::string prefix, int32_t seedOffset) {
    const std::string indent = EffectIndent(level);
    const std::string line = EffectText(scope, prefix, seedOffset);
    // A text of a single character counts as no line, and then the indent is left out as well.
    std::string result = line.size() > 1 ? indent + line : std::string();
    result += ChildrenText(scope, indent, level, seedOffset, false);
    return result;
}

// Joins neighbouring children of the same type into one line. With targets A, B and C, the first
// two only collect in pending, and the third is rendered with "A, B, " as its prefix. The text of
// the merged children is never asked for, so the line shows the last child's value.
std::string CEffect::ChildrenText(CEventScope& scope, const std::string& indent, int32_t childLevel,
                                  int32_t seedOffset, bool growOffset) {
    std::string result;
    std::string pending;
    int32_t offset = seedOffset;
    for (size_t i = 0; i < m_children.size(); ++i) {
        CEffect& child = *m_children[i];
        const std::string target = child.TargetText(scope);
        // The last child never waits, so pending is always used up before the loop ends. An empty
        // target also breaks a run, as there would be nothing to list.
        if (i + 1 < m_children.size() && child.GetType() == m_children[i + 1]->GetType() && !target.empty()) {
            pending += target + "\xA7W,\xA7Y ";
            continue;
        }
        result += indent + child.EffectBlockText(scope, childLevel, pending, offset);
        pending.clear();
        // Merged children skip this line, so the offset counts rendered children, not all of them.
        if (growOffset) ++offset;
    }
    return result;
}

std::string CEffect::EffectText(CEventScope&, const std::string&, int32_t) { return {}; }

std::string CEffect::TargetText(CEventScope&) { return {}; }

// --- the value families ----------------------------------------------------------------------

void CValueEffect::ReadValue(const CToken& token) {
    // Flags and value are reset first, so text that is no number leaves 0 and not an earlier
    // value.
    ClearThisFrom();
    m_value = 0;
    if (token.GetType() == KW_THIS || token.GetType() == KW_FROM) {
        SetThisFrom(token);
        return;
    }
    CToken number(token);
    CFixedPoint read;
    // The raw form is in thousandths: 2.5 is stored as 2500.
    if (number.ScanFixedPoint(read)) m_value = read.GetRaw();
}

// Stores thousandths like CValueEffect, so 5 becomes 5000. Only leading digits count: "12abc"
// gives 12000, and text without a number gives 0. A value of 3000000 wraps to -1294967296.
void CIntEffect::ReadValue(const CToken& token) {
    ClearThisFrom();
    m_value = 0;
    if (token.GetType() == KW_THIS || token.GetType() == KW_FROM) {
        SetThisFrom(token);
        return;
    }
    // Products wrap like the 32-bit counts they are.
    m_value = static_cast<int32_t>(static_cast<uint32_t>(std::atoi(token.GetText())) * 1000u);
}

// The word yes may arrive as a keyword or as a boolean token, and both count as true. Anything
// else is false, including this and from, which only set their flags.
void CBoolEffect::ReadValue(const CToken& token) {
    ClearThisFrom();
    SetThisFrom(token);
    m_value = token.GetType() == KW_YES || (token.GetType() == TOKEN_BOOL && token.GetView() == "yes");
}

// The text is kept even for this and from, so the flags must be tested before the name is used.
void CStringEffect::ReadValue(const CToken& token) {
    ClearThisFrom();
    SetThisFrom(token);
    m_name = token.GetString();
}

// --- the value texts ----------------------------------------------------------------------------

namespace {

const char* ValueTextColour(int32_t value) { return value > 0 ? "\xA7G" : value < 0 ? "\xA7R" : "\xA7Y"; }

std::string ValueTextNumber(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string ValueTextLocalised(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("effect", 12), key), GetScriptWorld().GetTextVariantKey());
}

// The substitutions every family shares: DIRECTION and WHERE.
TextSubstitutionList ValueTextBase(const CEventScope& scope, const std::string& key, bool gain) {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 13), key);
    text.AddString("DIRECTION", ValueTextLocalised(gain ? "GAIN" : "LOSE"));
    text.AddString("WHERE", "\xA7Y" + GetScriptWorld().GetProvinceName(scope.GetProvince()) + "\xA7W");
    return text;
}

std::string ValueTextRender(const TextSubstitutionList& text) {
    return FormatText(text, GetScriptWorld().GetTextVariantKey());
}

}  // namespace

// The sign goes into DIRECTION, so VALUE shows the size alone: -500 reads as a loss of 0.50. PERC
// treats the value as a multiplier and shows its distance from 1: 1250 gives +25.0%. Zero counts
// as a gain.
std::string CValueEffect::ValueText(const CEventScope& scope, const std::string& key) const {
    TextSubstitutionList text = ValueTextBase(scope, key, m_value >= 0);
    const double whole = static_cast<double>(m_value) / 1000.0;
    text.AddString("VALUE", ValueTextColour(m_value) + ValueTextNumber("%.2f", whole < 0 ? -whole : whole) + "\xA7W");
    const double factor = whole - 1.0;
    text.AddString("PERC", std::string(ValueTextColour(m_value)) + (factor > 0 ? "+" : "") +
                               ValueTextNumber("%.1f", factor * 100.0) + "%\xA7W");
    return ValueTextRender(text);
}

std::string CIntEffect::ValueText(const CEventScope& scope, const std::string& key) const {
    TextSubstitutionList text = ValueTextBase(scope, key, m_value >= 0);
    const int32_t whole = m_value / 1000;
    text.AddString("VALUE", ValueTextColour(m_value) + std::to_string(whole < 0 ? -static_cast<int64_t>(whole) : whole) +
                                "\xA7W");
    return ValueTextRender(text);
}

std::string CBoolEffect::ValueText(const CEventScope& scope, const std::string& key) const {
    return ValueTextRender(ValueTextBase(scope, key, m_value));
}

std::string CStringEffect::ValueText(const CEventScope&, const std::string&) const { return "DON'T CALL THIS ONE"; }

// The added half thousandth makes the floor round to the nearest: 0.25 becomes 250.5 and then 250,
// while -0.25 becomes -249.5 and then -250.
int32_t ReadFloatThousandths(const CToken& token) {
    const float number = token.GetFloat();
    const float scaled = (number + 0.0005f) * 1000.0f;
    const double whole = std::floor(static_cast<double>(scaled));
    if (!(whole > -2147483648.0)) return INT32_MIN;  // NaN lands here too
    // Converting a double outside the 32-bit range is undefined in C++, so both ends are cut off
    // before the cast.
    if (whole > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(whole);
}

// --- the factory ---------------------------------------------------------------------------------

const SEffectKeyword* FindEffectKeyword(int32_t keyId) {
    const std::vector<SEffectKeyword>& keywords = GetEffectKeywords();
    // The binary search needs the keyword table sorted by ascending id; an entry out of order
    // could be missed.
    const auto found = std::lower_bound(keywords.begin(), keywords.end(), keyId,
                                        [](const SEffectKeyword& entry, int32_t id) { return entry.m_keyId < id; });
    return found != keywords.end() && found->m_keyId == keyId ? &*found : nullptr;
}

// Refuses an id that is not in the effect keyword table, and the caller learns this only from the
// result. A second registration replaces the first.
bool RegisterEffectClass(int32_t keyId, EffectMaker maker) {
    if (!FindEffectKeyword(keyId)) return false;
    std::vector<EffectMaker>& makers = EffectRegistry().m_makers;
    // Ids skipped while growing hold empty makers, which MakeEffectForKeyword passes over.
    if (makers.size() <= static_cast<size_t>(keyId)) makers.resize(static_cast<size_t>(keyId) + 1);
    makers[static_cast<size_t>(keyId)] = std::move(maker);
    return true;
}

void SetEffectNameLookup(EffectNameLookup lookup) { EffectRegistry().m_nameLookup = std::move(lookup); }

void SetContextEffectMaker(ContextEffectMaker maker) { EffectRegistry().m_contextMaker = std::move(maker); }

// Drops the makers and both fallbacks together. Effects already made are not touched, but keywords
// read afterwards get their family class.
void ClearEffectRegistry() { EffectRegistry() = SEffectRegistry(); }

// A registered maker comes first; if there is none, or it returns null, the keyword's family
// supplies a class that still reads the value correctly. Null comes back only for an id outside
// the keyword table, so CreateEffect can append the result unchecked.
std::unique_ptr<CEffect> MakeEffectForKeyword(int32_t keyId) {
    const SEffectKeyword* keyword = FindEffectKeyword(keyId);
    if (!keyword) return nullptr;
    const std::vector<EffectMaker>& makers = EffectRegistry().m_makers;
    if (static_cast<size_t>(keyId) < makers.size() && makers[static_cast<size_t>(keyId)])
        if (std::unique_ptr<CEffect> made = makers[static_cast<size_t>(keyId)]()) return made;
    switch (keyword->m_family) {
        case EFFECT_FAMILY_VALUE: return std::make_unique<CValueEffect>();
        case EFFECT_FAMILY_INT: return std::make_unique<CIntEffect>();
        case EFFECT_FAMILY_BOOL: return std::make_unique<CBoolEffect>();
        case EFFECT_FAMILY_STRING: return std::make_unique<CStringEffect>();
        case EFFECT_FAMILY_BLOCK: return std::make_unique<CSkippedBlockEffect>();
        case EFFECT_FAMILY_PLAIN: break;
    }
    // The plain class ignores a single value and turns the entries of a block into children.
    return std::make_unique<CEffect>();
}
