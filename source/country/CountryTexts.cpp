// A country's standing in words: badboy, trust and prestige levels, the
// relation-change lines, lists of names, the names of new armies and
// navies, the morale and force-limit tooltips and the diplomatic summary.
#include "country/CountryTexts.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/ActiveMission.h"
#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "country/CountryQueryHooks.h"
#include "country/Relation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/Selectable.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "rules/TechnologyStatus.h"
#include "text/TextFormat.h"

namespace {

// For texts without substitutions; callers that fill in values build their own list and format it
// with the same variant key.
std::string CountryTextOf(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("countrytexts", 1), key), GetSettings().GetTextVariantKey());
}

// Joins the names; with skipRepeats a name written before is passed over
// with its separator, counted all the same.
std::string JoinCountryTextNames(const std::vector<std::string>& names, bool skipRepeats) {
    std::string out;
    std::vector<std::string> written;
    const size_t n = names.size();
    for (size_t i = 0; i < n; ++i) {
        if (skipRepeats && std::find(written.begin(), written.end(), names[i]) != written.end()) continue;
        written.push_back(names[i]);
        out += names[i];
        // The separator depends on how many names follow: of three, the first gets a comma, the
        // second the AND text, the last nothing. A space is written before AND; one after it must
        // come from the text.
        const size_t remaining = n - i - 1;
        if (remaining >= 2)
            out += ", ";
        else if (remaining == 1)
            out += " " + CountryTextOf("AND");
    }
    return out;
}

// The player's record towards the tag, not the tag's towards the player. Null without a player, a
// database or a country at the player's index, so callers must test it.
const CDiplomacyStatus* PlayerStatusTowards(const CCountryTag& tag) {
    const int32_t player = GetPlayerCountryIndex();
    if (player <= 0 || !HasCountryDatabase()) return nullptr;
    const CCountry* country = GetCountryDatabase()->GetCountryByIndex(player);
    return country ? country->GetDiplomacyStatus(tag.GetIndex()) : nullptr;
}

std::string CountryExpiryLine(const CCountryTag& tag, bool casusBelli, bool displayDate) {
    // Keeps its default value when the player has no record with the tag; the line is written all
    // the same.
    CKT7Date date;
    if (const CDiplomacyStatus* status = PlayerStatusTowards(tag))
        date = casusBelli ? status->GetCasusBelliEndDate() : status->GetTruceEndDate();
    TextSubstitutionList expires = GetText(MakeSourceLocation("countrytexts", 2), "EXPIRES_ON");
    expires.AddString("DATE", displayDate ? date.ToDisplayString() : date.ToString());
    return tag.GetName() + " (@" + tag.GetText() + ") - " + " " + FormatText(expires, GetSettings().GetTextVariantKey());
}

// The diplomacy screens' lists end a line unless its tag is the tail's.
std::string FormatCountryExpiries(const std::vector<CCountryTag>& tags, bool casusBelli) {
    std::string out;
    for (const CCountryTag& tag : tags) {
        out += CountryExpiryLine(tag, casusBelli, false);
        if (tag.GetIndex() != tags.back().GetIndex()) out += "\n";
    }
    return out;
}

// The alerts' lists: a newline between two lines, by position.
std::string FormatCountryExpiryList(const std::vector<CCountryTag>& tags, bool casusBelli) {
    std::string out;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i > 0) out += "\n";
        out += CountryExpiryLine(tags[i], casusBelli, true);
    }
    return out;
}

// The ordinal ending of a unit number.
const char* UnitOrdinalKey(int32_t n) { return CCountry::GetOrdinalSuffixKey(n); }

// Lets the summary state each kind of relation as one line, a condition and a list.
void AddSummaryTag(std::vector<CCountryTag>& list, bool holds, const CCountryTag& tag) {
    if (holds) list.push_back(tag);
}

}  // namespace

// --- list texts -----------------------------------------------------------------------------------------

std::string FormatAndList(const std::vector<const CSelectable*>& list) {
    std::vector<std::string> names;
    // A null object still takes a place, with an empty name, so the separators count one entry per
    // object.
    for (const CSelectable* object : list) names.push_back(object ? object->GetName() : std::string());
    return JoinCountryTextNames(names, true);
}

namespace {

// Gives one name per id. An id off the map, or a missing map, yields an empty name instead of
// shortening the list.
std::vector<std::string> ProvinceListNames(const std::vector<int32_t>& ids) {
    std::vector<std::string> names;
    const CMap* map = GetMap();
    for (int32_t id : ids)
        names.push_back(map && id > 0 && id < map->GetProvinceCount() ? GetProvince(id)->GetName() : std::string());
    return names;
}

}  // namespace

// Names each province once, even if its id or its name comes up again.
std::string FormatProvinceList(const std::vector<int32_t>& ids) { return JoinCountryTextNames(ProvinceListNames(ids), true); }

// Keeps repeats, so the text has an entry for each id.
std::string MakeProvinceListText(const std::vector<int32_t>& ids) {
    return JoinCountryTextNames(ProvinceListNames(ids), false);
}

// Puts a star after each tag that is also in marked; the diplomatic summary stars the first enemy
// of a war this way.
std::string FormatTagList(const std::vector<CCountryTag>& tags, const std::vector<CCountryTag>& marked) {
    std::vector<std::string> names;
    for (const CCountryTag& tag : tags)
        names.push_back(tag.GetName() + (std::find(marked.begin(), marked.end(), tag) != marked.end() ? "*" : ""));
    return JoinCountryTextNames(names, false);
}

std::string FormatTagListWithFlags(const std::vector<CCountryTag>& tags) {
    std::vector<std::string> names;
    for (const CCountryTag& tag : tags) names.push_back(tag.GetName() + " (@" + tag.GetText() + ")");
    return JoinCountryTextNames(names, false);
}

// The two expiry texts use the plain date form and the two list texts below the display form; the
// flag picks the casus belli or the truce date.
std::string FormatCasusBelliExpiries(const std::vector<CCountryTag>& tags) { return FormatCountryExpiries(tags, true); }

std::string FormatTruceExpiries(const std::vector<CCountryTag>& tags) { return FormatCountryExpiries(tags, false); }

std::string FormatCasusBelliList(const std::vector<CCountryTag>& tags) { return FormatCountryExpiryList(tags, true); }

std::string FormatTruceList(const std::vector<CCountryTag>& tags) { return FormatCountryExpiryList(tags, false); }

// --- levels ---------------------------------------------------------------------------------------------

std::string CCountry::GetBadboyText() const {
    // Bounds in thousandths of the limit, so 1000 is the limit itself. The level is the number of
    // bounds reached, from 0 to 9: badboy 15.000 against a limit of 25.000 gives 600 and level 5.
    static constexpr int32_t kBounds[] = {10, 100, 200, 400, 600, 800, 1000, 1200, 1400};
    CFixedPoint ratio;
    FixedDivide(ratio, m_badboy, GetBadboyLimit());
    int32_t level = 0;
    while (level < 9 && ratio.GetRaw() >= kBounds[level]) ++level;
    // The player's own country has its own set of texts, with the same ten levels.
    const bool own = m_tag.GetIndex() == GetPlayerCountryIndex();
    return CountryTextOf((own ? "BADBOY" : "BADBOYOTHER") + std::to_string(level));
}

// Turns trust less distrust into nine levels, five points apart. A missing record counts as zero
// for both.
std::string CCountry::GetTrustText(int32_t index) const {
    const CDiplomacyStatus* status = GetDiplomacyStatus(index);
    const int16_t trust = static_cast<int16_t>(status ? status->GetTrust() : 0);
    const int16_t distrust = static_cast<int16_t>(status ? status->GetDistrust() : 0);
    // The shift by 20 puts an even balance at level 4. A balance of 3 gives 23, still level 4; 20
    // or more reaches level 8, and anything under -15 is level 0.
    const int16_t v = static_cast<int16_t>(trust - distrust + 20);
    int32_t level = 0;
    while (level < 8 && v >= 5 * (level + 1)) ++level;
    return CountryTextOf("TRUST" + std::to_string(level));
}

std::string CCountry::GetPrestigeText() const {
    static constexpr int32_t kBounds[] = {900, 700, 500, 300, 100, -100, -300, -500, -700, -800};
    // Starts at the top key and drops one for each bound not exceeded, so the keys run from 11
    // down to 1. A prestige of 0.200 fails four bounds and gets 7; zero gets 6.
    int32_t key = 11;
    for (int32_t bound : kBounds) {
        // Strictly above: exactly 0.900 already falls to key 10.
        if (m_prestige.GetRaw() > bound) break;
        --key;
    }
    return CountryTextOf("bg_prestige_" + std::to_string(key));
}

// Appends one coloured line to the text, so several calls build up a list; each line brings its
// own newline.
void CCountry::AppendRelationChangeLine(std::string& text, CFixedPoint amount, const std::string& key) {
    // The plus sign is written here because the number format supplies a minus but no plus. Zero
    // gets its own colour and no sign.
    if (amount.GetRaw() >= 1)
        text += "\xA7G+";
    else if (amount.GetRaw() < 0)
        text += "\xA7R";
    else
        text += "\xA7Y";
    char value[32];
    // Raw thousandths become units and are multiplied by twelve: an amount of 0.050 shows as
    // +0.60.
    std::snprintf(value, sizeof value, "%.2f", static_cast<double>(amount.GetRaw()) / 1000.0 * 12.0);
    text += value;
    text += "\xA7W: " + CountryTextOf(key) + "\n";
}

// --- unit names -------------------------------------------------------------------------------------------

bool CCountry::IsUnitNameUsed(const std::string& name) const {
    // Compares the full text over all units, so an army and a navy cannot share a name either.
    return std::any_of(m_units.begin(), m_units.end(),
                       [&name](const auto& unit) { return unit->GetName() == name; });
}

// Tries the country's own name list in order, then numbered names, and returns the first that no
// unit bears. Names are checked after the substitutions, since that is the form units carry.
std::string CCountry::GenerateUnitName(bool navy, int32_t province) const {
    const CMap* map = GetMap();
    // Empty when the province is not on the map; the names are then formed without a place.
    const std::string place =
        map && province > 0 && province < map->GetProvinceCount() ? GetProvince(province)->GetName() : std::string();
    // A name is free again once no unit bears it, so earlier entries can come back into use.
    for (const std::string& entry : navy ? GetFleetNames() : GetArmyNames()) {
        TextSubstitutionList text = GetText(MakeSourceLocation("countrytexts", 3), entry);
        text.AddString("PROVINCE", place);
        std::string name = FormatText(text, GetSettings().GetTextVariantKey());
        if (!IsUnitNameUsed(name)) return name;
    }
    // At most every unit bears one of the first (units + 1) numbered names,
    // so one of them is free unless the text leaves the number out.
    const int32_t tries = static_cast<int32_t>(m_units.size()) + 1;
    std::string name;
    for (int32_t n = 1; n <= tries; ++n) {
        TextSubstitutionList text = GetText(MakeSourceLocation("countrytexts", 4), navy ? "NAVY_NAME" : "ARMY_NAME");
        text.AddString("NUM", std::to_string(n));
        // The ending is looked up as a text of its own, so each language variant can word its
        // ordinals.
        text.AddString("ORDER", CountryTextOf(UnitOrdinalKey(n)));
        name = FormatText(text, GetSettings().GetTextVariantKey());
        if (!IsUnitNameUsed(name)) return name;
    }
    // Reached when every try was taken; the last name is then given although a unit already bears
    // it.
    return name;
}

// --- military tooltips --------------------------------------------------------------------------------------

std::string CCountry::GetLandMoraleTooltip() const {
    // The technology's value comes first, then the modifier sources. The newline between them is
    // written even if the sources text is empty.
    return CountryTextOf("COUNTRY_MORALE_TECH") + ": " + FixedPointToString(GetTechnology().GetLandMorale()) + "\n" +
           m_totalModifier.GetSourcesText(MODIFIER_LAND_MORALE, CFixedPoint(1000));
}

std::string CCountry::GetNavalMoraleTooltip() const {
    return CountryTextOf("COUNTRY_MORALE_TECH") + ": " + FixedPointToString(GetTechnology().GetNavalMorale()) + "\n" +
           m_totalModifier.GetSourcesText(MODIFIER_NAVAL_MORALE, CFixedPoint(1000));
}

namespace {

// Writes the base, then the sources of the plain modifier, then those of the factor. A kind
// without sources adds no empty line.
std::string ForceLimitTooltipOf(const CModifier& modifier, CFixedPoint base, int32_t plain, int32_t factor) {
    std::string text = CountryTextOf("BASE") + " " + FixedPointToString(base);
    for (int32_t which : {plain, factor}) {
        const std::string sources = modifier.GetSourcesText(which, CFixedPoint(1000));
        if (!sources.empty()) text += "\n" + sources;
    }
    return text;
}

}  // namespace

// The land base comes from a method of its own, while the naval one below is read from the
// country's totals.
std::string CCountry::GetLandForceLimitTooltip() const {
    return ForceLimitTooltipOf(m_totalModifier, GetLandForceLimitBase(), MODIFIER_LAND_FORCELIMIT,
                               MODIFIER_LAND_FORCELIMIT_MODIFIER);
}

std::string CCountry::GetNavalForceLimitTooltip() const {
    return ForceLimitTooltipOf(m_totalModifier, GetTotals().navalBase, MODIFIER_NAVAL_FORCELIMIT,
                               MODIFIER_NAVAL_FORCELIMIT_MODIFIER);
}

// --- the diplomatic summary -----------------------------------------------------------------------------------

std::vector<std::string> CCountry::GetDiplomaticSummary() const {
    // One pass over the country table sorts every tag into these lists, and the lines are then
    // written in a fixed order. kListCount sizes the vector, so a new kind must stand before it.
    enum : size_t {
        kTruces, kAllies, kUnionLeads, kUnionSeniors, kMarriages, kVassals, kOverlords, kCasusBelli, kGuarantors,
        kGuaranteed, kWarners, kWarned, kPaysTo, kPaidBy, kAgreements, kEmbargoing, kEmbargoed, kAccessGiven,
        kAccessHeld, kListCount
    };
    std::vector<std::vector<CCountryTag>> lists(kListCount);
    std::vector<const CWar*> wars;
    const CCountryDatabase* table = HasCountryDatabase() ? GetCountryDatabase() : nullptr;
    // Without a database the loop does not run and the lists stay empty; the lines after it are
    // still worked out.
    for (int32_t index = 0; table && index < table->GetCount(); ++index) {
        const CCountry* other = table->GetCountryByIndex(index);
        const CDiplomacyStatus* s = GetDiplomacyStatus(index);
        // Countries without provinces are left out, whatever relations are still on record with
        // them.
        if (!other || !s || other->GetProvinces().empty()) continue;
        // The same relation from the other side. It can be null, so each use below tests it first.
        const CDiplomacyStatus* t = other->GetDiplomacyStatus(m_tag.GetIndex());
        const CCountryTag& tag = other->GetTag();
        // The dependency is taken for a union if HasUnion says so; its first party is the one that
        // leads.
        const CRelation* union_ = s->HasUnion() ? s->GetDependency() : nullptr;
        const CRelation* subsidies = s->GetSubsidies();
        AddSummaryTag(lists[kAllies], s->HasAlliance(), tag);
        AddSummaryTag(lists[kUnionLeads], union_ && union_->GetFirst() == m_tag, tag);
        AddSummaryTag(lists[kUnionSeniors], s->IsInUnionUnder(), tag);
        AddSummaryTag(lists[kMarriages], s->HasRoyalMarriage(), tag);
        AddSummaryTag(lists[kVassals], s->IsOverlordOf(), tag);
        AddSummaryTag(lists[kOverlords], s->IsVassalOf(), tag);
        AddSummaryTag(lists[kCasusBelli], s->HasCasusBelli(), tag);
        AddSummaryTag(lists[kGuarantors], s->IsGuaranteedBy(), tag);
        AddSummaryTag(lists[kGuaranteed], s->IsGuaranteeing(), tag);
        AddSummaryTag(lists[kWarners], s->IsWarnedBy(), tag);
        AddSummaryTag(lists[kWarned], s->IsWarning(), tag);
        AddSummaryTag(lists[kTruces], s->HasTruce(), tag);
        // The first party of a subsidy is the payer, so one relation falls into one of the two
        // lists depending on whose tag stands first.
        AddSummaryTag(lists[kPaysTo], subsidies && subsidies->GetFirst() == m_tag, tag);
        AddSummaryTag(lists[kPaidBy], subsidies && subsidies->GetFirst() == tag, tag);
        AddSummaryTag(lists[kAgreements], s->HasTradeAgreement(), tag);
        AddSummaryTag(lists[kEmbargoing], t && t->GetTradeRefusal(), tag);
        AddSummaryTag(lists[kEmbargoed], s->GetTradeRefusal(), tag);
        // Access is recorded with the country that enjoys it: the other side's record tells who
        // was given access, this side's who grants it.
        AddSummaryTag(lists[kAccessGiven], t && t->GetMilitaryAccess(), tag);
        AddSummaryTag(lists[kAccessHeld], s->GetMilitaryAccess(), tag);
        // A war against several countries turns up in the record of each of them; the search keeps
        // it to one entry and so to one line.
        if (s->HasWar() && std::find(wars.begin(), wars.end(), s->GetWar()) == wars.end()) wars.push_back(s->GetWar());
    }

    std::vector<std::string> lines;
    // Formats one line and skips it for an empty list unless always is set, which suits a line
    // that names no country.
    auto addLine = [&lines](const char* key, const std::vector<CCountryTag>& list,
                            const std::vector<CCountryTag>& marked, bool always) {
        if (list.empty() && !always) return;
        TextSubstitutionList text = GetText(MakeSourceLocation("countrytexts", 5), key);
        text.AddString("LIST", FormatTagList(list, marked));
        lines.push_back(FormatText(text, GetSettings().GetTextVariantKey()));
    };
    for (const CWar* war : wars) {
        // The side opposite to this country's; its first tag gets the star.
        const std::vector<CCountryTag>& enemies = war->IsAttacker(m_tag) ? war->GetDefenders() : war->GetAttackers();
        std::vector<CCountryTag> leaders;
        if (!enemies.empty()) leaders.push_back(enemies.front());
        addLine("ATWARWITH", enemies, leaders, false);
    }
    const std::vector<CCountryTag> none;
    addLine("TRUCEWITH", lists[kTruces], none, false);
    addLine("ALLIEDWITH", lists[kAllies], none, false);
    addLine("LEADUNIONS", lists[kUnionLeads], none, false);
    addLine("INUNION", lists[kUnionSeniors], none, false);
    addLine("ROYALMARRIAGE", lists[kMarriages], none, false);
    const CDiplomacyStatus* towardsPlayer = GetDiplomacyStatus(GetPlayerCountryIndex());
    if (towardsPlayer && !towardsPlayer->HasOpenMarket()) addLine("OPENEDMARKET", none, none, true);
    // Each row pairs a text key with its list, and the order of the rows is the order of the
    // lines. Adding a relation here also needs a list filled in the loop above.
    static constexpr std::pair<const char*, size_t> kLaterLines[] = {
        {"LEADVASSAL", kVassals},       {"AMVASSAL", kOverlords},         {"HASCBON", kCasusBelli},
        {"GUARANTEED", kGuarantors},    {"GUARANTING", kGuaranteed},      {"WARNED", kWarners},
        {"WARNING", kWarned},           {"PAYSUB", kPaysTo},              {"GETSUB", kPaidBy},
        {"CD_AGREEMENTS", kAgreements}, {"CD_ISEMBARGOED", kEmbargoing}, {"CD_ISEMBARGOING", kEmbargoed},
        {"CD_GIVESACCESS", kAccessGiven}, {"CD_HASACCESS", kAccessHeld},
    };
    for (const auto& [key, which] : kLaterLines) addLine(key, lists[which], none, false);
    // Keeps the order of the strategy's records and drops their values, so the lines can go
    // through addLine like the others.
    auto strategyTags = [](const std::vector<CCountryValue>& records) {
        std::vector<CCountryTag> tags;
        for (const CCountryValue& record : records) tags.push_back(record.GetId());
        return tags;
    };
    addLine("RIVALSWITH", strategyTags(m_aiStrategy->GetRivalList()), none, false);
    addLine("THREATENEDBY", strategyTags(m_aiStrategy->GetThreatList()), none, false);
    // The strategy above and the mission here are used without a null test, so both objects must
    // exist before a summary is asked for.
    const CActiveMission& mission = *m_activeMission;
    if (mission.HasMission()) lines.push_back(CountryTextOf("ON_MISSION") + "'" + mission.GetName() + "'");
    return lines;
}
