/*
 * Reads the government types and answers what each one allows: conversions, royal marriages,
 * policy positions, titles and how often policies may change. Loading takes two passes, because a
 * conversion may name a government further down the file: names are kept as text first and turned
 * into a table by index once all governments exist. Policy limiters are looked up at once, so the
 * policies have to be loaded earlier. One global ruler option can switch off conversions and
 * marriages for every government.
 */
#include "rules/Government.h"

#include <algorithm>
#include <utility>

#include "core/Conversions.h"
#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/Localisation.h"
#include "text/TextFormat.h"

namespace {

int32_t& RulerOption() {
    static int32_t option = 0;
    return option;
}

// A key is present when the text database has it and its text is not the
// key itself. Asking the database first keeps absent variants out of it.
bool IsPresent(const std::string& key, std::string& text) {
    // The out parameter may be overwritten even when the answer is false, so callers use it only
    // after true.
    if (!GetTextDatabase()->HasKey(key)) return false;
    text = LocaliseKeyAt("government", 300, key);
    return text != key;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here. m_tokenId
// must stay declared before m_name, because the name is moved away there.
CGovernment::CGovernment(std::string name, int32_t index)
    : m_tokenId(::GetTokenId(name)), m_name(std::move(name)), m_index(index) {}

CGovernment::~CGovernment() = default;

void CGovernment::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_DURATION:
            reader.ReadInt(m_duration);
            return;
        case KW_ADM_EFFICIENCY:
            reader.ReadFixedPoint(m_admEfficiency);
            return;
        case KW_ALLOWED_CONVERSION:
            ReadConversions(reader);
            return;
        case KW_MINIMUM_POLICY:
            ReadLimiter(reader, false);
            return;
        case KW_MAXIMUM_POLICY:
            ReadLimiter(reader, true);
            return;
        case KW_RELIGION:
            m_religion = ReadYesFlag(reader);
            return;
        case KW_ROYAL_MARRIAGE:
            m_royalMarriage = ReadYesFlag(reader);
            return;
        case KW_REPUBLICAN_NAME:
            m_republicanName = ReadYesFlag(reader);
            return;
        case KW_PAPACY:
            m_papacy = ReadYesFlag(reader);
            return;
        case KW_REPUBLIC:
            m_republic = ReadYesFlag(reader);
            return;
        case KW_MONARCHY:
            m_monarchy = ReadYesFlag(reader);
            return;
        case KW_VALID_FOR_NEW_COUNTRY:
            m_validForNewCountry = ReadYesFlag(reader);
            return;
        default:
            // A government is also a modifier: keys that are not its own are offered to the
            // modifier, so effects stand directly in the government's block.
            CModifier::ReadToken(reader, keyId);
            return;
    }
}

void CGovernment::ReadConversions(CReader& reader) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    while (!reader.AtBlockEnd()) {
        if (!reader.NextToken()) continue;
        // Taken before the number is read, because reading on may replace the key token. The name
        // stays unchecked until ResolveConversions.
        std::string name = reader.GetKeyToken().GetString();
        CFixedPoint value(0);
        // An entry whose value does not read as a number is left out.
        if (reader.ReadFixedPoint(value)) m_allowedConversions.emplace_back(std::move(name), value);
    }
    // The loop also ends when the file does; then there is no closing brace to step over.
    if (reader.AtEndOfFile()) {
        reader.ReportUnterminatedBlock();
        return;
    }
    reader.Advance();
}

void CGovernment::ReadLimiter(CReader& reader, bool isMaximum) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // One entry, "<policy> = <position>". Any other count is read to the
    // closing brace, so the government's own keys after it stay its own.
    int32_t entries = 0;
    std::string policyName;
    int32_t limit = 0;
    bool haveLimit = false;
    while (!reader.AtBlockEnd()) {
        if (!reader.NextToken()) continue;
        ++entries;
        if (entries == 1) {
            policyName = reader.GetKeyToken().GetString();
            haveLimit = reader.ReadInt(limit);
        } else {
            // Later entries are counted but not used, and a block value among them is passed over
            // whole so that its contents are not counted too.
            reader.SkipBlock();
        }
    }
    if (reader.AtEndOfFile()) {
        reader.ReportUnterminatedBlock();
    } else {
        reader.Advance();
    }

    if (entries != 1) {
        LogLine(LOG_ERROR, "government", 170)
            << "Policy limiter of government '" << m_name << "' holds " << entries
            << " entries instead of one in file " << reader.GetFileName() << ".\n";
    }
    // Two or more entries are logged above, yet the first one still applies; an empty block or a
    // first value that is no number adds no limiter.
    if (entries == 0 || !haveLimit) return;

    // Unlike conversions, the policy name is resolved right here, so an unknown one is dropped for
    // good.
    const CPolicyDefinition* policy = GetPolicyDatabase().Find(policyName);
    if (!policy) {
        LogLine(LOG_ERROR, "government", 163)
            << "Unknown policy >'" << policyName << "'<==  as limiter for government." << GetDisplayName() << "\n";
        return;
    }
    SPolicyLimiter limiter;
    limiter.policyName = policy->GetDisplayName();
    limiter.policyIndex = policy->GetIndex();
    limiter.isMaximum = isMaximum;
    limiter.limit = limit;
    m_limiters.push_back(std::move(limiter));
}

std::string CGovernment::GetDisplayName() const { return LocaliseKeyAt("government", 60, m_name); }

std::string CGovernment::GetDescription() const { return LocaliseKeyAt("government", 66, m_name + "_desc"); }

// Looks for the most specific text of a key and returns the key itself when there is none, which
// callers test for. For key "k", a vassal, culture c of group g and religion r of group s, the
// order is k_vassal_c, k_vassal_g, k_vassal_r, k_vassal_s, k_vassal, k_c, k_g, k_r, k_s.
std::string CGovernment::ResolveTextKey(const std::string& key, const CReligion* religion, const CCulture* culture,
                                        bool vassal) {
    std::string text;
    if (vassal) {
        const std::string vassalKey = key + "_vassal";
        // Passing false stops the recursion after one level, so "_vassal" is added once.
        const std::string resolved = ResolveTextKey(vassalKey, religion, culture, false);
        if (resolved != vassalKey) return resolved;
        if (IsPresent(vassalKey, text)) return text;
    }
    if (culture) {
        if (IsPresent(key + "_" + culture->GetKey(), text)) return text;
        if (culture->GetGroup() && IsPresent(key + "_" + culture->GetGroup()->GetKey(), text)) return text;
    }
    if (religion) {
        if (IsPresent(key + "_" + religion->GetName(), text)) return text;
        if (religion->GetGroup() && IsPresent(key + "_" + religion->GetGroup()->GetName(), text)) return text;
    }
    return key;
}

std::string CGovernment::GetLocalisedName(const CReligion* religion, const CCulture* culture, bool vassal) const {
    const std::string resolved = ResolveTextKey(m_name, religion, culture, vassal);
    // Getting the bare key back means no variant exists, so the plain name is used.
    if (resolved == m_name) return GetDisplayName();
    return resolved;
}

std::string CGovernment::GetRulerTitle(bool female, const CReligion* religion, const CCulture* culture,
                                       bool vassal) const {
    std::string key = m_name + "_ruler";
    // The suffix goes on before any variant, giving names such as x_ruler_female_vassal. When no
    // variant is found the female key itself is localised; there is no step back to the male
    // title.
    if (female) key += "_female";
    const std::string resolved = ResolveTextKey(key, religion, culture, vassal);
    if (resolved == key) return LocaliseKeyAt("government", 80, key);
    return resolved;
}

std::string CGovernment::GetTooltip(const CCountryView& country) const {
    const STextVariantKey options = GetSettings().GetTextVariantKey();
    std::string text;
    // A duration of 0 means the ruler stays for life.
    if (m_duration != 0) {
        TextSubstitutionList term = GetText(MakeSourceLocation("government", 92), "TERM_DURATION");
        term.AddInt("YEARS", m_duration);
        text += FormatText(term, options);
    } else {
        text += FormatText(GetText(MakeSourceLocation("government", 96), "TERM_FOR_LIFE"), options);
    }
    text += "\n";
    text += FormatText(GetText(MakeSourceLocation("government", 99), "ADM_EFF_EFFECT"), options);
    // The hex escape ends at Y because Y is no hex digit; a letter from A to F in its place would
    // be taken into the escape.
    text += ": \xA7Y";
    text += FixedPointToStringFixed(GetPolicyChangeInterval(country), 1);
    text += "\xA7W\n";
    text += GetEffectsText();
    return text;
}

// An option of 1 or more rules out marriages, while CanConvertTo is stopped by exactly 1.
bool CGovernment::AllowsRoyalMarriage() const { return GetGovernmentRulerOption() < 1 && m_royalMarriage; }

CFixedPoint CGovernment::GetConversionValue(const CGovernment& other) const {
    const int32_t index = other.GetIndex();
    // The table is empty until ResolveConversions has run, so before that every conversion reads
    // as 0, not allowed.
    if (index < 0 || static_cast<size_t>(index) >= m_conversionTable.size()) return CFixedPoint(0);
    return m_conversionTable[static_cast<size_t>(index)];
}

bool CGovernment::CanConvertTo(const CGovernment& other) const {
    if (GetGovernmentRulerOption() == 1) return false;
    return GetConversionValue(other) > CFixedPoint(0);
}

CFixedPoint CGovernment::GetPolicyChangeInterval(const CCountryView& country) const {
    return GetPolicyChangeInterval(country.GetNumOfProvinces(), m_admEfficiency);
}

CFixedPoint CGovernment::GetPolicyChangeInterval(int32_t provinces, CFixedPoint admEfficiency) {
    // The first ten provinces count in full and those beyond by half. With 14 provinces and an
    // efficiency of 1.000: 96 + 10 + 4 / 2 = 108, and 108 / 12 = 9.000. With none it is 96 / 12 =
    // 8.000. A higher efficiency value makes the interval longer.
    CFixedPoint base = CFixedPoint(96000) + FixedFromInt(std::min(provinces, 10));
    // At exactly 10 provinces this adds 0, so the two ranges meet without a jump.
    if (provinces >= 10) base += FixedDividedBy(FixedFromInt(provinces - 10), CFixedPoint(2000));
    const CFixedPoint scaled = FixedMultiply(base, admEfficiency);
    return FixedDividedBy(scaled, CFixedPoint(12000));
}

// Adds up how far the country stands outside each limit. A maximum of 2 with position 4 gives 2, a
// minimum of -1 with position -2 gives 1, so the revolt risk is 3.000. Standing on the limit
// itself costs nothing.
CStaticModifier CGovernment::GetPolicyRestrictionModifier(const CPolicyPositionView& country) const {
    CStaticModifier modifier("policy_restricted");
    CFixedPoint sum(0);
    for (const SPolicyLimiter& limiter : m_limiters) {
        const int32_t position = country.GetPolicyPosition(limiter.policyIndex);
        if (limiter.isMaximum && position > limiter.limit) {
            sum += FixedFromFloat(static_cast<float>(position - limiter.limit));
        } else if (!limiter.isMaximum && position < limiter.limit) {
            sum += FixedFromFloat(static_cast<float>(limiter.limit - position));
        }
    }
    modifier.SetValue(MODIFIER_GLOBAL_REVOLT_RISK, sum);
    return modifier;
}

void CGovernment::ResolveConversions(const CDatabase<CGovernment>& database) {
    // Sized for all entries and filled with 0, so a second run starts afresh and governments not
    // listed stay forbidden.
    m_conversionTable.assign(database.GetCount(), CFixedPoint(0));
    for (const auto& [name, value] : m_allowedConversions) {
        const CGovernment* other = database.Find(name);
        if (!other) {
            LogLine(LOG_ERROR, "government", 248) << "Unknown government ==>'" << name
                                                  << "'<==  as allowed conversion for." << GetDisplayName() << "\n";
            continue;
        }
        const int32_t index = other->GetIndex();
        if (index >= 0 && static_cast<size_t>(index) < m_conversionTable.size())
            m_conversionTable[static_cast<size_t>(index)] = value;
    }
}

// Index 0 belongs to this one; the loader numbers the governments of the file from 1.
CNullGovernment::CNullGovernment() : CGovernment("nogovernment", 0) {}

CGovernmentDatabase& GetGovernmentDatabase() { return CSingletonOwner<CGovernmentDatabase>::Get(); }

void DestroyGovernmentDatabase() { CSingletonOwner<CGovernmentDatabase>::Destroy(); }

bool HasGovernmentDatabase() { return CSingletonOwner<CGovernmentDatabase>::Exists(); }

CNullGovernment* GetNullGovernment() {
    // Kept for the whole run: countries fall back to it, and no database
    // deletes it.
    static CNullGovernment* const nullGovernment = new CNullGovernment;
    return nullGovernment;
}

int32_t GetGovernmentRulerOption() { return RulerOption(); }

void SetGovernmentRulerOption(int32_t option) { RulerOption() = option; }

void LoadGovernmentDatabase(CGovernmentDatabase& database, CReader& reader) {
    database.Clear();
    // Added as unowned because the null government outlives the database and must not be deleted
    // with its entries.
    database.AddUnowned(GetNullGovernment());
    database.SetNullEntry(GetNullGovernment());

    // Each government logs the errors of its own block; the loader logs
    // those between the governments.
    size_t logged = reader.GetErrorCount();
    int32_t counter = 1;
    ForEachNamedBlock(reader, [&](const std::string& name) {
        // Reports what went wrong between the previous block and this one.
        LogReaderErrors(reader, logged, "government", 430);
        CGovernment* government = database.Add(std::make_unique<CGovernment>(name, counter++));
        government->Read(reader);
        // Moves the mark past errors the government has already logged, so they are not reported a
        // second time.
        logged = reader.GetErrorCount();
    });
    // Catches errors after the last block, which no further callback would report.
    LogReaderErrors(reader, logged, "government", 430);

    // Must wait until every block is read: the tables are sized by the database's count and look
    // up governments by name.
    for (CGovernment* government : database.GetEntries()) government->ResolveConversions(database);

    const auto& entries = database.GetEntries();
    for (size_t k = 0; k < entries.size(); ++k) {
        const CGovernment* government = entries[k];
        int32_t legal = 0;
        // Follows CanConvertTo: with the option at 1 no conversion is legal, so the count stays 0.
        // The option therefore has to be set before loading for this line to be right.
        if (GetGovernmentRulerOption() != 1) {
            for (const CGovernment* other : entries)
                if (government->GetConversionValue(*other) > CFixedPoint(0)) ++legal;
        }
        LogLine(LOG_SETUP, "government", 434)
            << "Government #" << k << " tag = " << government->GetName() << " name = " << government->GetDisplayName()
            << " num_of_legal_conversions = " << legal << "\n";
    }
}

void LoadGovernments() {
    // The policies must already be in their database, or the limiters in this file are logged as
    // unknown and dropped.
    LoadCommonRulesFile("governments.txt",
                        [](CReader& reader) { LoadGovernmentDatabase(GetGovernmentDatabase(), reader); });
}
