/*
 * Runs script blocks whose children act on another country or province, or only by chance, and
 * builds the text that describes them. A context block resolves a single scope; iterators collect
 * candidates, move a copy of the scope to each and run the children where the limit passes;
 * pickers draw one of the passing candidates. The random effects leave the scope where it is and
 * draw on a percentage or on weights. Text methods follow the same selection steps as the
 * executing ones, so a change to one side usually needs its match on the other.
 */
#include "script/keywords/ScopeEffects.h"

#include <algorithm>
#include <cstdlib>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "game/GameState.h"
#include "map/CenterOfTrade.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/TradeManagement.h"
#include "rules/GameView.h"
#include "script/EventScope.h"
#include "script/keywords/EffectWorld.h"
#include "text/TextFormat.h"

namespace {

// "(" + name + "): \n", the header of a country's lines.
std::string ScopeEffectCountryHeader(const CCountryTag& tag) {
    // When no valid country is found, the tag's own name stands in, so the header is not left
    // empty.
    const CCountry* country = FindValidEffectCountry(tag);
    return "(" + (country ? country->GetName() : tag.GetName()) + "): \n";
}

// The neighbours of a province in adjacency order (none for no province).
std::vector<int32_t> ScopeEffectNeighbours(int32_t province) {
    std::vector<int32_t> out;
    const CMapProvince* found = FindEffectProvince(province);
    const CProvinceTemplate* shape = found ? found->GetTemplate() : nullptr;
    if (!shape) return out;
    for (const SNeighbor& neighbour : shape->GetNeighbors()) out.push_back(neighbour.id);
    return out;
}

bool ScopeEffectHasOwner(int32_t province) {
    const CMapProvince* found = FindEffectProvince(province);
    return found && found->HasOwner();
}

int32_t ScopeEffectCountryCount() { return GetCountryDatabase()->GetCount(); }

// An index without a country yields an empty tag, so callers can go on without a null check.
CCountryTag ScopeEffectCountryAt(int32_t index) {
    const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
    return country ? country->GetTag() : CCountryTag();
}

bool ScopeEffectOwnsProvinces(const CCountryTag& tag) {
    const CCountry* country = FindValidEffectCountry(tag);
    return country && !country->GetProvinces().empty();
}

}  // namespace

// --- context blocks ------------------------------------------------------------------------

void CContextEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    CEventScope resolved = m_key.Resolve(scope);
    if (resolved.IsValid()) CEffect::ExecuteEffect(resolved, 0);
}

std::string CContextEffect::HeaderOf(const CEventScope& resolved) const {
    // The local player's own country gets no header, so its lines stand without a name; the same
    // goes for a scope with no valid country.
    if (!resolved.IsValid() || !resolved.GetCountry().IsValid() || IsLocalPlayerCountry(resolved.GetCountry()))
        return {};
    return ScopeEffectCountryHeader(resolved.GetCountry());
}

std::string CContextEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    return HeaderOf(m_key.Resolve(scope));
}

std::string CContextEffect::EffectBlockText(CEventScope& scope, int32_t level, std::string, int32_t seedOffset) {
    // Resolved once for header and children: a drawn ally names the country
    // whose lines follow, and is drawn once, as when the block runs.
    CEventScope resolved = m_key.Resolve(scope);
    if (!resolved.IsValid()) return {};
    const std::string indent = EffectIndent(level);
    const std::string children = ChildrenText(resolved, indent, level + 1, seedOffset, true);
    // Tested before the header is added, so a block whose children have nothing to say does not
    // leave a lone header behind.
    if (children.empty()) return {};
    return indent + HeaderOf(resolved) + children;
}

// --- iterators -----------------------------------------------------------------------------

void CMultipleTargetEffect::ReadToken(CReader& reader, int32_t keyId) {
    // The limit is kept apart from the children: it decides whether they run and is not itself an
    // effect. Every other key becomes a child.
    if (keyId == KW_LIMIT) {
        m_limit.Read(reader);
        return;
    }
    CreateEffect(reader, keyId);
}

void CCountryIteratorEffect::ExecuteEffect(CEventScope& scope, int32_t seedOffset) {
    // The list is complete before the first child runs, so countries that the children add or
    // remove do not disturb this walk.
    std::vector<CCountryTag> candidates;
    GetCandidates(scope, candidates);
    // One copy serves the whole loop and only its country is set again, so anything else a child
    // changes on it carries over to the next country. The caller's scope keeps its own country,
    // which the skip test below relies on.
    CEventScope copy(scope);
    for (const CCountryTag& tag : candidates) {
        if (tag.GetIndex() == scope.GetCountry().GetIndex()) continue;
        copy.SetCountry(tag);
        // The limit is tested right before each country's turn, so it sees what the children did
        // for the countries before it.
        if (Passes(copy)) CEffect::ExecuteEffect(copy, seedOffset);
    }
}

std::string CCountryIteratorEffect::EffectBlockText(CEventScope& scope, int32_t level, std::string prefix,
                                                    int32_t seedOffset) {
    std::vector<CCountryTag> candidates;
    GetCandidates(scope, candidates);
    CEventScope copy(scope);
    std::string result;
    for (const CCountryTag& tag : candidates) {
        if (tag.GetIndex() == scope.GetCountry().GetIndex()) continue;
        copy.SetCountry(tag);
        // IsListed filters the text alone; the executing loop does not ask it. Nothing is executed
        // between these tests, so every limit is judged on the state as it stands now.
        if (!Passes(copy) || !IsListed(tag)) continue;
        result += ScopeEffectCountryHeader(tag);
        result += CEffect::EffectBlockText(copy, level, prefix, seedOffset);
    }
    return result;
}

void CAnyCountryEffect::ExecuteEffect(CEventScope& scope, int32_t seedOffset) {
    // The count is read again after every country: the children may add some.
    CEventScope copy(scope);
    // Index 0 is left out, here and in the other walks over the country database.
    for (int32_t index = 1; index < ScopeEffectCountryCount(); ++index) {
        const CCountryTag tag = ScopeEffectCountryAt(index);
        if (tag.GetIndex() == scope.GetCountry().GetIndex()) continue;
        copy.SetCountry(tag);
        if (Passes(copy)) CEffect::ExecuteEffect(copy, seedOffset);
    }
}

// ExecuteEffect above walks the database itself and does not use this fixed list.
void CAnyCountryEffect::GetCandidates(const CEventScope&, std::vector<CCountryTag>& out) const {
    for (int32_t index = 1; index < ScopeEffectCountryCount(); ++index) out.push_back(ScopeEffectCountryAt(index));
}

// Countries without provinces are kept out of the text, though the effect still runs on them when
// they pass the limit.
bool CAnyCountryEffect::IsListed(const CCountryTag& tag) const { return ScopeEffectOwnsProvinces(tag); }

void CAnyNeighborCountryEffect::GetCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const {
    if (const CCountry* country = FindEffectCountry(scope.GetCountry()))
        out.insert(out.end(), country->GetNeighbors().begin(), country->GetNeighbors().end());
}

void CProvinceIteratorEffect::ExecuteEffect(CEventScope& scope, int32_t seedOffset) {
    std::vector<int32_t> candidates;
    GetCandidates(scope, candidates);
    // Used when CopiesPerProvince is false: changes the children make to this scope, other than
    // the province, are still there for the next one. In the other mode each province starts from
    // a fresh copy of the caller's scope.
    CEventScope shared(scope);
    for (int32_t province : candidates) {
        if (CopiesPerProvince()) {
            CEventScope copy(scope);
            copy.SetProvince(province);
            if (Passes(copy)) CEffect::ExecuteEffect(copy, seedOffset);
            continue;
        }
        shared.SetProvince(province);
        if (Passes(shared)) CEffect::ExecuteEffect(shared, seedOffset);
    }
}

std::string CProvinceIteratorEffect::EffectBlockText(CEventScope& scope, int32_t level, std::string prefix,
                                                     int32_t seedOffset) {
    std::vector<int32_t> candidates;
    GetCandidates(scope, candidates);
    CEventScope shared(scope);
    std::string result;
    for (int32_t province : candidates) {
        // The same choice of scope as in ExecuteEffect, so that limits are tested on a scope
        // prepared the same way. Provinces get no header of their own, unlike the countries above.
        if (CopiesPerProvince()) {
            CEventScope copy(scope);
            copy.SetProvince(province);
            if (Passes(copy)) result += CEffect::EffectBlockText(copy, level, prefix, seedOffset);
            continue;
        }
        shared.SetProvince(province);
        if (Passes(shared)) result += CEffect::EffectBlockText(shared, level, prefix, seedOffset);
    }
    return result;
}

void CAnyOwnedEffect::GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const {
    // A copy: the children may change what the country owns.
    if (const CCountry* country = FindEffectCountry(scope.GetCountry())) out = country->GetProvinces();
}

void CAnyNeighborProvinceEffect::GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const {
    for (int32_t province : ScopeEffectNeighbours(scope.GetProvince()))
        if (ScopeEffectHasOwner(province)) out.push_back(province);
}

void CRegionScopeEffect::GetCandidates(const CEventScope&, std::vector<int32_t>& out) const {
    // Without a region the list stays empty and the block does nothing.
    if (m_region) out = m_region->GetProvinces();
}

// --- random pickers -------------------------------------------------------------------------

bool CRandomPickerEffect::Pick(CEventScope& scope, CEventScope& picked) const {
    std::vector<int32_t> candidates;
    GetCandidates(scope, candidates);
    std::vector<int32_t> passing;
    // Limits are tested on a probe, so moving from candidate to candidate leaves the caller's
    // country and province alone.
    CEventScope probe(scope);
    for (int32_t candidate : candidates) {
        SetCandidate(probe, candidate);
        if (Passes(probe)) passing.push_back(candidate);
    }
    // Returns before drawing, so a block with no passing candidate uses up no draw.
    if (passing.empty()) return false;
    // Each passing candidate has one index, so with three of them the draw must give 0, 1 or 2.
    // The copy into picked comes after the draw and therefore carries the scope as the draw left
    // it.
    const int32_t n = scope.Draw(static_cast<int32_t>(passing.size()));
    picked = scope;
    SetCandidate(picked, passing[static_cast<size_t>(n)]);
    return true;
}

void CRandomPickerEffect::ExecuteEffect(CEventScope& scope, int32_t seedOffset) {
    CEventScope picked(scope);
    if (Pick(scope, picked)) CEffect::ExecuteEffect(picked, ChildOffset(seedOffset));
}

std::string CRandomPickerEffect::EffectBlockText(CEventScope& scope, int32_t level, std::string prefix,
                                                 int32_t seedOffset) {
    CEventScope picked(scope);
    // The text makes its own pick, by the same steps as ExecuteEffect, and describes just the
    // candidate drawn here.
    if (!Pick(scope, picked)) return {};
    return CEffect::EffectBlockText(picked, level, prefix, seedOffset);
}

// Candidates are database indices rather than tags, because Pick handles plain integers for
// countries and provinces alike; SetCandidate turns the index back into a tag. Countries without
// provinces cannot be drawn.
void CRandomCountryEffect::GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const {
    for (int32_t index = 1; index < ScopeEffectCountryCount(); ++index) {
        const CCountryTag tag = ScopeEffectCountryAt(index);
        if (tag.GetIndex() == scope.GetCountry().GetIndex() || !ScopeEffectOwnsProvinces(tag)) continue;
        out.push_back(index);
    }
}

void CRandomCountryEffect::SetCandidate(CEventScope& scope, int32_t candidate) const {
    scope.SetCountry(ScopeEffectCountryAt(candidate));
}

void CRandomProvincePickerEffect::SetCandidate(CEventScope& scope, int32_t candidate) const {
    scope.SetProvince(candidate);
}

void CRandomOwnedEffect::GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const {
    if (const CCountry* country = FindEffectCountry(scope.GetCountry())) out = country->GetProvinces();
}

void CRandomNeighborProvinceEffect::GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const {
    for (int32_t province : ScopeEffectNeighbours(scope.GetProvince()))
        if (ScopeEffectHasOwner(province)) out.push_back(province);
}

void CRandomCenterOfTradeEffect::GetCandidates(const CEventScope&, std::vector<int32_t>& out) const {
    CGameState* state = GetGameState();
    if (!state) return;
    // A centre without a location has no province id to offer, so it is passed over.
    for (const auto& center : state->GetTrade().GetCentersOfTrade())
        if (center && center->GetLocation()) out.push_back(center->GetLocation()->GetId());
}

void CRandomEmptyNeighborProvinceEffect::GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const {
    const CMapProvince* current = FindEffectProvince(scope.GetProvince());
    // Discovery is judged for the owner of the scope's province, not for the scope's country. An
    // unowned province gives an empty tag.
    const CCountryTag owner = current ? current->GetOwnerTag() : CCountryTag();
    for (int32_t id : ScopeEffectNeighbours(scope.GetProvince())) {
        const CMapProvince* neighbour = FindEffectProvince(id);
        if (!neighbour || !neighbour->IsLand() || neighbour->HasOwner()) continue;
        // With discovery switched off, any unowned land neighbour counts.
        if (IsDiscoveryOn() && !neighbour->IsDiscoveredBy(owner)) continue;
        out.push_back(id);
    }
}

// --- random and random_list --------------------------------------------------------------------

void CRandomEffect::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_CHANCE) {
        CreateEffect(reader, keyId);
        return;
    }
    const CToken& value = reader.GetValueToken();
    if (value.GetType() == TOKEN_OPEN_BRACE) {
        reader.ReportUnexpected();
        return;
    }
    // Stored in thousandths, so 25 becomes 25000. The multiplication is unsigned because an
    // oversized number then wraps, where a signed overflow would be undefined.
    m_value = static_cast<int32_t>(static_cast<uint32_t>(std::atoi(value.GetText())) * 1000u);
}

void CRandomEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // The chance is compared in whole per cent: at 25, draws 0 to 24 run the children and 25 to 99
    // do not. The children get the caller's scope itself, not a copy.
    if (scope.Draw(100) < m_value / 1000) CEffect::ExecuteEffect(scope, 0);
}

std::string CRandomEffect::EffectBlockText(CEventScope& scope, int32_t level, std::string, int32_t seedOffset) {
    TextSubstitutionList text = GetText(MakeSourceLocation("effect", 3), "RANDOM_EFFECT");
    text.AddInt("CHANCE", m_value / 1000);
    // Brackets are added only around two or more children, to show that the one chance covers them
    // all.
    const bool several = GetChildCount() > 1;
    std::string result = FormatEffectText(text);
    if (several) result += " (\n";
    result += EffectIndent(level) + ChildrenText(scope, "", 0, seedOffset, false);
    if (several) result += ")";
    return result + "\n";
}

namespace {

// A key made of an optional minus and decimal digits only.
bool IsRandomListWeight(std::string_view key) {
    // Accepts "10" and "-5", but refuses an empty key, a lone minus, "+5" and "1.5".
    if (!key.empty() && key.front() == '-') key.remove_prefix(1);
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void CRandomListEffect::ReadToken(CReader& reader, int32_t) {
    // The weight is the key itself, a number rather than a keyword, so the key's text is read and
    // the keyword id is ignored.
    const CToken& key = reader.GetKeyToken();
    if (!IsRandomListWeight(key.GetView())) {
        reader.SkipBlock();  // not an entry: passed over whole
        return;
    }
    if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
        reader.ReportUnexpected();
        return;
    }
    const int32_t weight = std::atoi(key.GetText());
    // The total stays within 32 bits whatever the weights.
    m_total = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(m_total) + weight, INT32_MIN, INT32_MAX));
    // Weight and child are added together, after the checks that can reject an entry.
    // ExecuteEffect and EffectText pair them by index, so neither may be added without the other.
    m_weights.push_back(weight);
    AppendChild(std::make_unique<CEffect>()).Read(reader);
}

void CRandomListEffect::ExecuteEffect(CEventScope& scope, int32_t) {
    // An empty list, or weights that sum to zero or less, runs nothing and makes no draw.
    if (m_total <= 0) return;
    const int32_t r = scope.Draw(m_total);
    int64_t sum = 0;
    for (size_t i = 0; i < m_weights.size() && i < GetChildCount(); ++i) {
        sum += m_weights[i];
        // The first entry whose running sum exceeds the draw wins. Weights 10, 30 and 60 with a
        // draw of 25 give sums 10 and then 40, so the second runs. An entry of zero or negative
        // weight cannot win, since it does not raise the sum.
        if (sum > r) {
            GetChild(i).ExecuteEffect(scope, 0);
            return;
        }
    }
}

std::string CRandomListEffect::EffectText(CEventScope& scope, const std::string&, int32_t) {
    TextSubstitutionList list = GetText(MakeSourceLocation("effect", 4), "RANDOM_LIST_EFFECT");
    list.AddInt("SIZE", static_cast<int32_t>(m_weights.size()));
    std::string result = FormatEffectText(list);
    for (size_t i = 0; i < m_weights.size() && i < GetChildCount(); ++i) {
        TextSubstitutionList chance = GetText(MakeSourceLocation("effect", 5), "RANDOM_EFFECT");
        // Thousandths of a per cent, shown whole; no share without a positive total.
        const int64_t share = m_total > 0 ? static_cast<int64_t>(m_weights[i]) * 100000 / m_total : 0;
        // A weight of 1 in a total of 3 gives 33333, shown as 33. Fractions are cut off, so the
        // percentages shown may add up to less than 100.
        chance.AddInt("CHANCE", static_cast<int32_t>(share / 1000));
        result += FormatEffectText(chance);
        const std::string entry = GetChild(i).EffectBlockText(scope, 0, "", 0);
        // A text of one character or none, such as a bare line break, counts as empty and is
        // replaced by the "no effect" wording, so each chance is followed by something.
        result += entry.size() > 1 ? entry : LocaliseEffectKey("NO_EFFECT");
        result += "\n";
    }
    return result;
}

std::string CRandomListEffect::EffectBlockText(CEventScope& scope, int32_t level, std::string prefix,
                                               int32_t seedOffset) {
    // EffectText already writes out every entry, so only the indent of the first line is added
    // here.
    return EffectIndent(level) + EffectText(scope, prefix, seedOffset);
}
