/*
 * Checks and carries out the console's cheat words as commands. WouldAct decides whether a word
 * with its arguments can act now, and Execute repeats the same lookups, so both draw on the shared
 * helpers that turn typed words into a country, province, rebel type or budget slider. Words that
 * bring their own target, such as die or pirate, are handled before the acting country is looked
 * up; the rest act for that country. IsValidInGame adds two conditions: a local session, and an
 * argument list that was not too long when read.
 */
#include "commands/ConsoleCheatCommand.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/OrderProvince.h"
#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DistributionSetting.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/NativeUprising.h"
#include "map/Pirates.h"
#include "map/Province.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"
#include "rules/GameView.h"
#include "rules/Technology.h"
#include "script/Event.h"
#include "script/EventManager.h"
#include "script/EventScope.h"
#include "session/Session.h"

namespace {

// The ledger category that goes straight to the treasury.
constexpr int32_t kCheatIncomeCategory = 14;
const CFixedPoint kCheatCash = CFixedPoint(5000000);
const CFixedPoint kCheatStability = CFixedPoint(6000);
const CFixedPoint kCheatEnvoys = CFixedPoint(5000);
// Goes through FixedFromFloat when used, which keeps thousandths, so the digits past the third do
// not reach the country's prestige.
constexpr float kCheatPrestige = 0.17459f;
constexpr float kDefaultInvestment = 500.0f;
// The code a local game's session answers with.
constexpr int32_t kLocalSessionTypeCode = 5;

// The envoy pools the envoy words fill.
struct SEnvoyCheat {
    const char* word;
    int32_t kind;
};
constexpr SEnvoyCheat kEnvoyCheats[] = {
    {"spy", 3}, {"diplomat", 4}, {"missionary", 2}, {"merchant", 1}, {"colonist", 0},
};

// Null doubles as the answer that the word is no envoy cheat, and IsCheatWord and Execute both
// rely on that.
const SEnvoyCheat* FindEnvoyCheat(const std::string& word) {
    for (const SEnvoyCheat& cheat : kEnvoyCheats)
        if (word == cheat.word) return &cheat;
    return nullptr;
}

// The word names a country of the table (not "---").
CCountry* ArgumentCountry(const std::vector<std::string>& arguments, size_t index) {
    if (index >= arguments.size() || !GetCountryDatabase()) return nullptr;
    return FindOrderCountry(GetCountryDatabase()->FindTag(arguments[index]));
}

// A missing word and an id outside the map both come back as null, so callers need a single test.
CProvince* ArgumentProvince(const std::vector<std::string>& arguments, size_t index) {
    if (index >= arguments.size()) return nullptr;
    return FindOrderProvince(StringToInt(arguments[index]));
}

// A revolt's province is owned land.
bool MayRevolt(const CProvince* province) { return province && province->IsLand() && province->GetOwnerTag().IsValid(); }

// With one word there is no rebel type, only a province, so null does not by itself mean an
// unknown name. WouldAct refuses the null only when two words were given.
const CRebelType* ArgumentRebelType(const std::vector<std::string>& arguments) {
    return arguments.size() >= 2 ? GetRebelTypeDatabase().Find(arguments[0]) : nullptr;
}

// The province a revolt rises in: the second word after a rebel type, else
// the first.
CProvince* RevoltProvince(const std::vector<std::string>& arguments) {
    return ArgumentProvince(arguments, arguments.size() >= 2 ? 1 : 0);
}

// The country's budget slider of the table's name.
CDistributionSetting* FindInvestSlider(const CCountry& country, const std::string& table) {
    // The name must be a technology table as well as a slider's key, so sliders for anything else
    // cannot be reached from the console.
    if (!GetTechnologyDatabase().FindTable(table)) return nullptr;
    for (const auto& slider : country.GetDistribution())
        if (slider && slider->GetKey() == table) return slider.get();
    return nullptr;
}

// With the table name alone the amount is 500.0. A second word must pass ReadConsoleAmount, and a
// bad one fails rather than falling back to the default.
bool ReadInvestAmount(const std::vector<std::string>& arguments, CFixedPoint& amount) {
    if (arguments.size() < 2) {
        amount = FixedFromFloat(kDefaultInvestment);
        return true;
    }
    return ReadConsoleAmount(arguments[1], amount);
}

bool HasLocalSession() {
    const CSession* session = GetSession();
    return session && session->GetSessionTypeCode() == kLocalSessionTypeCode;
}

}  // namespace

int32_t GetConsoleRevoltSize(CFixedPoint manpower, CFixedPoint baseTax) {
    // Both raw values are thousandths and are summed in 64 bits so that large ones cannot wrap.
    // Manpower 2.5 and base tax 3.0 give 2500 + 1500 = 4000, so size 4; 0.3 and 0.5 give 300 + 250
    // = 550, which divides to 0 and is lifted to 1.
    const int64_t raw = static_cast<int64_t>(manpower.GetRaw()) + FixedDividedBy(baseTax, CFixedPoint(2000)).GetRaw();
    return static_cast<int32_t>(std::clamp<int64_t>(raw / 1000, 1, std::numeric_limits<int32_t>::max()));
}

bool ReadConsoleAmount(const std::string& word, CFixedPoint& amount) {
    const float value = StringToFloat(word);
    // The fixed-point value holds thousandths in 32 bits.
    constexpr float kLargest = 2147483.0f;
    // Negating value > 0 refuses zero, negatives and NaN in one test. The upper bound keeps the
    // raw value, 2147483 * 1000, below the 32-bit limit of 2147483647.
    if (!std::isfinite(value) || !(value > 0.0f) || value > kLargest) return false;
    amount = FixedFromFloat(value);
    // A tiny positive number such as 0.0001 is less than one thousandth and becomes raw 0, so it
    // is refused here.
    return amount.GetRaw() > 0;
}

const CEvent* FindConsoleEvent(const CCountryTag& player, const std::vector<std::string>& arguments,
                               CEventScope& scope, std::string& fault) {
    fault.clear();
    if (arguments.empty()) return nullptr;
    CCountryTag country = player;
    int32_t province = 0;
    // The second word is read both as a province id and as a country tag, and it replaces the
    // player's country even when it names none. A number that is no tag therefore leaves the
    // country invalid, and a country event is refused for it.
    if (arguments.size() >= 2) {
        province = StringToInt(arguments[1]);
        country = GetCountryDatabase() ? GetCountryDatabase()->FindTag(arguments[1]) : CCountryTag();
    }
    const int32_t id = StringToInt(arguments[0]);
    const auto* event = dynamic_cast<const CEvent*>(FindObjectById(kEventIdType, id));
    if (!event) {
        fault = "There is no event with ID #" + std::to_string(id);
        return nullptr;
    }
    const std::string invalid = "Target tag is invalid.";
    // A province outside the map is no target either.
    if ((!country.IsValid() && province == 0) || (province != 0 && !FindOrderProvince(province))) {
        fault = invalid;
        return nullptr;
    }
    // The caller's scope is written only from here on, after the id and target have passed the
    // first checks; a null return below still leaves it reset.
    scope = CEventScope(0);
    // A province event aimed at a country runs in that country's capital. An unknown country gives
    // province 0, which FindOrderProvince refuses.
    if (GetEventManager().IsProvinceEvent(*event)) {
        if (province == 0) {
            const CCountry* owner = FindOrderCountry(country);
            province = owner ? owner->GetCapital() : 0;
        }
        if (!FindOrderProvince(province)) {
            fault = invalid;
            return nullptr;
        }
        scope.SetProvince(province);
    } else {
        if (!FindOrderCountry(country)) {
            fault = invalid;
            return nullptr;
        }
        scope.SetCountry(country);
    }
    return event;
}

CConsoleCheatCommand::CConsoleCheatCommand() : CCountryCommand(KW_CONSOLE_CHEAT, CCountryTag()) {}

CConsoleCheatCommand::CConsoleCheatCommand(const CCountryTag& country, std::string word,
                                           std::vector<std::string> arguments)
    : CCountryCommand(KW_CONSOLE_CHEAT, country), m_word(std::move(word)), m_arguments(std::move(arguments)) {
    // Extra words are cut silently here, while ReadToken records the same excess and makes the
    // command invalid: an order read from a stream is refused, not run in shortened form.
    if (m_arguments.size() > kMaxArguments) m_arguments.resize(kMaxArguments);
}

void CConsoleCheatCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteString(KW_NAME, m_word);
    writer.WriteKey(KW_ARGS);
    writer.BeginBlock();
    for (const std::string& argument : m_arguments) writer.WriteQuotedString(argument);
    writer.EndBlock();
}

void CConsoleCheatCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_NAME) {
        reader.ReadString(m_word);
        return;
    }
    if (keyId == KW_ARGS) {
        // Read into a local list first, so that m_arguments is replaced whole and already cut to
        // kMaxArguments.
        std::vector<std::string> arguments;
        reader.ReadStringList(arguments);
        if (arguments.size() > kMaxArguments) {
            m_tooManyArguments = true;
            arguments.resize(kMaxArguments);
        }
        m_arguments = std::move(arguments);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CConsoleCheatCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CConsoleCheatCommand>(*this);
}

bool CConsoleCheatCommand::IsCheatWord(const std::string& word) {
    static const char* const kWords[] = {"die",      "kill_advisor", "native",     "pirate", "cash",
                                         "stability", "prestige",    "discover",   "undiscover", "revolt",
                                         "invest",   "event"};
    if (FindEnvoyCheat(word)) return true;
    return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* known) { return word == known; });
}

bool CConsoleCheatCommand::WouldAct(const CCountryTag& country, const std::string& word,
                                    const std::vector<std::string>& arguments) {
    // Unknown words are turned away first, which lets the last line return true for the words that
    // need nothing but a country: the envoy words, cash, stability and prestige.
    if (!IsCheatWord(word) || arguments.size() > kMaxArguments) return false;
    if (word == "die") {
        const CCountry* target = ArgumentCountry(arguments, 0);
        return target && target->GetMonarch();
    }
    if (word == "kill_advisor") {
        const CCountry* target = ArgumentCountry(arguments, 0);
        return target && !target->GetAdvisors().empty();
    }
    if (word == "native") return ArgumentProvince(arguments, 0) != nullptr;
    if (word == "pirate") {
        const CProvince* zone = ArgumentProvince(arguments, 0);
        return zone && !zone->IsLand();
    }
    if (word == "event") {
        CEventScope scope;
        std::string fault;
        return FindConsoleEvent(country, arguments, scope, fault) != nullptr;
    }
    // The rest act for the acting country.
    const CCountry* self = FindOrderCountry(country);
    if (!self) return false;
    if (word == "discover" || word == "undiscover") return ArgumentProvince(arguments, 0) != nullptr;
    if (word == "revolt") {
        // A given rebel type must exist; with a single word the type is left for the rebel manager
        // to fit to the province.
        if (arguments.empty() || (arguments.size() >= 2 && !ArgumentRebelType(arguments))) return false;
        return MayRevolt(RevoltProvince(arguments));
    }
    if (word == "invest") {
        CFixedPoint amount;
        return !arguments.empty() && FindInvestSlider(*self, arguments[0]) && ReadInvestAmount(arguments, amount);
    }
    return true;
}

bool CConsoleCheatCommand::IsValidInGame() const {
    return CCountryCommand::IsValidInGame() && !m_tooManyArguments && HasLocalSession() &&
           WouldAct(GetTag(), m_word, m_arguments);
}

std::string CConsoleCheatCommand::GetInvalidReason() const {
    // The session is tested again to tell its failure from the others, which share the second
    // text.
    if (!HasLocalSession()) return "console cheats are for a game without network";
    return "the console's words no longer act";
}

void CConsoleCheatCommand::Execute() {
    const std::vector<std::string>& words = m_arguments;
    if (m_word == "die") {
        CCountry* target = ArgumentCountry(words, 0);
        if (!target || !target->GetMonarch()) return;
        // The ruler is recorded before SetMonarch(nullptr), since afterwards GetMonarch no longer
        // gives the old one.
        target->AddPreviousMonarch(target->GetMonarch());
        // As a ruler dead of age.
        target->SetMonarch(nullptr, false, false);
        return;
    }
    if (m_word == "kill_advisor") {
        CCountry* target = ArgumentCountry(words, 0);
        if (!target || target->GetAdvisors().empty()) return;
        // The first advisor of the list dies. The pointer is kept because the announcement follows
        // the removal, when the front of the list is no longer this advisor.
        CAdvisor* advisor = target->GetAdvisors().front();
        target->RemoveAdvisor(advisor);
        advisor->AnnounceDeath(target->GetTag());
        return;
    }
    if (m_word == "native") {
        if (CProvince* province = ArgumentProvince(words, 0)) RaiseNativeUprising(*province, true, 1);
        return;
    }
    if (m_word == "pirate") {
        CProvince* zone = ArgumentProvince(words, 0);
        if (zone && !zone->IsLand()) SpawnPirates(*zone, CCountryTag());
        return;
    }
    if (m_word == "event") {
        CEventScope scope;
        std::string fault;
        if (const CEvent* event = FindConsoleEvent(GetTag(), words, scope, fault)) event->ExecuteImmediate(scope);
        return;
    }
    CCountry* self = FindOrderCountry(GetTag());
    if (!self) return;
    if (const SEnvoyCheat* envoys = FindEnvoyCheat(m_word)) {
        self->AddEnvoys(envoys->kind, kCheatEnvoys);
    } else if (m_word == "cash") {
        self->AddIncome(kCheatIncomeCategory, kCheatCash);
    } else if (m_word == "stability") {
        self->ChangeStability(kCheatStability);
    } else if (m_word == "prestige") {
        self->ChangePrestige(FixedFromFloat(kCheatPrestige));
    } else if (m_word == "discover") {
        if (CProvince* province = ArgumentProvince(words, 0))
            province->Discover(GetTag(), GetCurrentGameDate(), false, false);
    } else if (m_word == "undiscover") {
        if (CProvince* province = ArgumentProvince(words, 0)) province->Undiscover(GetTag());
    } else if (m_word == "revolt") {
        CProvince* province = RevoltProvince(words);
        if (!MayRevolt(province)) return;
        const int32_t size = GetConsoleRevoltSize(province->GetManpower(), province->GetBaseTax());
        if (words.size() >= 2) {
            if (const CRebelType* type = ArgumentRebelType(words))
                GetRebelManager().SpawnRebels(*province, *type, size, CCountryTag());
        } else {
            GetRebelManager().SpawnRebelsOfFittingType(*province, size, CCountryTag());
        }
    } else if (m_word == "invest") {
        CFixedPoint amount;
        CDistributionSetting* slider = words.empty() ? nullptr : FindInvestSlider(*self, words[0]);
        if (slider && ReadInvestAmount(words, amount)) slider->Invest(amount);
    }
}
