/*
 * Turns the state of the countries into text lines, so that two snapshots taken around an action
 * block can be compared as plain strings. ScriptEffectStateLines calls it once per snapshot and
 * WriteScriptEffectCase compares the lines by position, so the order and number of lines must not
 * depend on what a country holds. Objects with many keys are not read field by field: they are
 * written through the save writer and flattened onto one line.
 */
#include "kt7sim/ScriptCountryCases.h"

#include <memory>
#include <sstream>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/EnvoyPool.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "ai/AIStrategy.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"

namespace {

// A saved block's text on one line: what a strategy or a record towards
// another country holds, whatever keys it writes.
std::string ScriptCountryBlockText(const CPersistent& object) {
    CBlob blob;
    {
        // The inner block destroys the writer, and the memory file it owns, before the blob's
        // bytes are read below.
        CWriter writer(std::make_unique<CMemoryFile>(blob, true, CFile::KIND_TEXT));
        writer.WriteTopLevel(object);
    }
    std::string text;
    bool space = false;
    for (size_t i = 0; i < blob.GetSize(); ++i) {
        const char c = static_cast<char>(blob.GetData()[i]);
        if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
            // A run of white space is only remembered here and becomes one space when the next
            // visible character arrives. Leading runs are dropped because the text is still empty,
            // trailing ones because nothing follows: "\ta = 1\r\n\tb = 2\r\n" gives "a = 1 b = 2".
            space = !text.empty();
            continue;
        }
        if (space) text += ' ';
        space = false;
        text += c;
    }
    return text;
}

}  // namespace

void AppendScriptCountryStateLines(std::vector<std::string>& lines) {
    const CCountryDatabase& table = *GetCountryDatabase();
    const int32_t techTables = GetTechnologyDatabase().GetTableCount();
    // Index 0 is the placeholder country. A country found here adds five lines, even where a group
    // in them is empty, which keeps later lines at their positions.
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country) continue;
        const std::string tag = country->GetTag().GetText();
        // Raw numbers are written instead of formatted ones, so that no rounding can hide a small
        // change.
        std::ostringstream values;
        values << "country " << tag << " values inflation " << country->GetInflation().GetRaw() << " war_exhaustion "
               << country->GetWarExhaustion().GetRaw() << " manpower " << country->GetManpower().GetRaw()
               << " traditions " << country->GetArmyTradition().GetRaw() << "/" << country->GetNavyTradition().GetRaw()
               << " badboy " << country->GetBadboy().GetRaw() << " capital " << country->GetCapital() << " envoys";
        // Relies on the envoy kinds being consecutive values. The first kind is set off by a space
        // and the others by a slash: raw values 5 and 7 for the first two begin as "envoys 5/7".
        for (int32_t kind = ENVOY_COLONISTS; kind <= ENVOY_DIPLOMATS; ++kind)
            values << (kind == ENVOY_COLONISTS ? " " : "/") << country->GetEnvoys(kind).GetRaw();
        values << " loan_size " << country->GetLoanSize() << " technology";
        // Level and raw investment per technology table: levels 3 and 4 with investments 0 and 250
        // read "3:0/4:250".
        for (int32_t tech = 0; tech < techTables; ++tech)
            values << (tech == 0 ? " " : "/") << country->GetTechnology().GetLevel(tech) << ":"
                   << country->GetTechnology().GetInvestment(tech).GetRaw();
        lines.push_back(values.str());

        std::ostringstream rules;
        rules << "country " << tag << " rules religion "
              << (country->GetReligion() ? country->GetReligion()->GetName() : "-") << " government "
              << (country->GetGovernment() ? country->GetGovernment()->GetName() : "-") << " technology_group "
              << country->GetTechnologyGroup().GetName() << " culture "
              << (country->GetPrimaryCulture() ? country->GetPrimaryCulture()->GetName() : "-") << " accepted";
        for (const CCulture* culture : country->GetAcceptedCultures()) rules << " " << culture->GetName();
        rules << " ideas";
        for (const CIdea* idea : country->GetIdeas()) rules << " " << idea->GetName();
        rules << " policies";
        // Only the position is written, so a slider is known by its place in the list.
        for (const auto& policy : country->GetPolicies()) rules << " " << policy->GetPosition();
        rules << " elector " << GetEmpire().IsElector(country->GetTag()) << " force_converted "
              << country->IsForceConverted();
        lines.push_back(rules.str());

        std::ostringstream court;
        court << "country " << tag << " court advisors";
        for (const CAdvisor* advisor : country->GetAdvisors())
            court << " [" << advisor->GetName() << " " << (advisor->GetType() ? advisor->GetType()->GetName() : "-")
                  << " " << advisor->GetSkill() << "]";
        court << " ruler";
        // Without a ruler the line ends at the word "ruler", so a ruler's death or arrival still
        // shows as a change.
        if (const CMonarch* ruler = country->GetMonarch())
            court << " " << ruler->GetName() << " " << ruler->GetDIP() << "/" << ruler->GetADM() << "/"
                  << ruler->GetMIL();
        lines.push_back(court.str());

        lines.push_back("country " + tag + " ai " + ScriptCountryBlockText(country->GetAIStrategy()) + " hard " +
                        ScriptCountryBlockText(country->GetHardAIStrategy()));

        std::ostringstream towards;
        towards << "country " << tag << " towards";
        for (const auto& status : country->GetDiplomacyStatuses()) {
            if (!status) continue;
            const std::string held = ScriptCountryBlockText(*status);
            // The fresh record is made for the same other country, so the two texts differ only by
            // what has happened between the pair. A record that returns to the fresh state drops
            // out of the line, which also counts as a change.
            if (held != ScriptCountryBlockText(CDiplomacyStatus(status->GetOther())))
                towards << " [" << status->GetOther().GetText() << " " << held << "]";
        }
        if (country->IsVassal()) towards << " vassal_of " << country->GetOverlord().GetText();
        lines.push_back(towards.str());
    }
    if (const CMap* map = GetMap())
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
            if (const CProvince* province = map->GetMapProvince(id))
                lines.push_back("province " + std::to_string(id) + " religion " +
                                (province->GetReligion() ? province->GetReligion()->GetName() : "-"));
    // One line for the whole world, pushed even when no religion is enabled, so its position
    // holds.
    std::ostringstream enabled;
    enabled << "religions enabled";
    for (const CReligion* religion : GetReligionDatabase().GetReligions())
        if (religion && religion->IsEnabled()) enabled << " " << religion->GetName();
    lines.push_back(enabled.str());
}
