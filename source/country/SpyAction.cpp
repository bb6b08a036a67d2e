/*
 * Loads the spy actions and works out their cost, odds and script results for a sender and a
 * target province. Load empties the database and gives the reader to a private file object, which
 * turns each top-level block into one action and holds its figures before the next is read. The
 * queries then combine those figures with the modifiers, badboy and prestige of the two countries
 * at the moment of the call. Fixed-point values are in thousandths, so a raw 1000 is one whole, or
 * 100 percent when it is a chance.
 */
#include "country/SpyAction.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/SingletonOwner.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "script/Condition.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "script/MeanTimeToHappen.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The top level of the spy actions file: every key is an action.
class CSpyActionFile : public CPersistent {
public:
    explicit CSpyActionFile(CSpyActionDatabase& database) : m_database(database) {}

    void ReadToken(CReader& reader, int32_t) override {
        const std::string name = reader.GetKeyToken().GetString();
        if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
            LogLine(LOG_ERROR, "spyaction", 1)
                << "Spy action '" << name << "' is no block in " << reader.GetFileName() << "\n";
            return;
        }
        auto action = std::make_unique<CSpyAction>(name);
        // Taken before ownership passes to the database, because the block is read into the action
        // afterwards. An action whose block has errors therefore stays in the database with
        // whatever was read.
        CSpyAction* raw = action.get();
        m_database.Add(std::move(action));
        reader.ReadObject(*raw);
        // Has to follow ReadObject, when the block's figures are in place; the cost and chance
        // formulas count on the ranges it sets.
        raw->HoldFigures();
    }

private:
    CSpyActionDatabase& m_database;
};

std::string SpyText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("spyaction", 1), key), GetSettings().GetTextVariantKey());
}

// The largest whole figure whose thousandths still fit in 32 bits.
constexpr int32_t kSpyWholeLimit = std::numeric_limits<int32_t>::max() / 1000;

// Holds a figure to lo..hi; a figure outside is logged with the action.
void ClampSpyFigure(int32_t& value, int32_t lo, int32_t hi, const std::string& action, const char* key) {
    // In range, both ends included, nothing is changed or logged.
    if (value >= lo && value <= hi) return;
    const int32_t held = std::clamp(value, lo, hi);
    LogLine(LOG_ERROR, "spyaction", 2) << "Spy action " << action << ": " << key << " " << value << " held to "
                                       << held << "\n";
    value = held;
}

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A chance in thousandths of a percent held to 1..99 percent, then whole.
int32_t SpyPercent(int64_t x) {
    // With 1000 as certainty, 700 becomes 70000 and returns 70. The clamp comes before the last
    // division, so 1000 gives 99, and 5 or any negative sum gives 1.
    const int64_t p = std::clamp<int64_t>(x * 100000 / 1000, 1000, 99000);
    return static_cast<int32_t>(p / 1000);
}

// Turns the out-parameter form into a value, so that the chance formulas can use it inside an
// expression.
CFixedPoint TimesFloat(CFixedPoint value, float factor) {
    CFixedPoint out;
    return FixedMultiplyFloat(out, value, factor);
}

}  // namespace

// The token id is looked up from m_name, not from the parameter, which has been moved from by
// then; this needs m_name declared before m_tokenId. The leading :: reaches the global function,
// which the member of the same name hides. The three script objects exist from the start, so an
// action without those keys still has something to evaluate.
CSpyAction::CSpyAction(std::string name)
    : m_name(std::move(name)),
      m_tokenId(::GetTokenId(m_name)),
      m_effect(std::make_unique<CEffect>()),
      m_trigger(std::make_unique<CAndTrigger>()),
      m_aiWeight(std::make_unique<CMeanTimeToHappen>()) {}

// Defined here because the header only declares the script classes, and unique_ptr needs their
// full types to delete them.
CSpyAction::~CSpyAction() = default;

std::string CSpyAction::GetDisplayName() const { return SpyText(m_name); }

std::string CSpyAction::GetDescription() const { return SpyText(m_name + "_desc"); }

// Known keys return from inside the switch, so only unknown ones reach the skip at the end. A flag
// is true for exactly "yes"; any other string makes it false, and a failed read leaves it as it
// was.
void CSpyAction::ReadToken(CReader& reader, int32_t keyId) {
    std::string text;
    switch (keyId) {
        case KW_CAPITAL:
            if (reader.ReadString(text)) m_capital = text == "yes";
            return;
        case KW_PORT:
            if (reader.ReadString(text)) m_port = text == "yes";
            return;
        case KW_DIFFICULTY: reader.ReadInt(m_difficulty); return;
        case KW_COST: reader.ReadInt(m_cost); return;
        case KW_BADBOY: reader.ReadInt(m_badboy); return;
        case KW_PRESTIGE: reader.ReadFixedPoint(m_prestige); return;
        case KW_EFFECT: m_effect->Read(reader); return;
        case KW_TRIGGER: m_trigger->Read(reader); return;
        case KW_AI_WILL_DO: m_aiWeight->Read(reader); return;
        default: break;
    }
    // Any other key is passed over with its whole value.
    if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) reader.SkipBlock();
}

void CSpyAction::HoldFigures() {
    // The limit is 2147483: a cost of 3000000 is held to that, and one of -5 to 0. Badboy alone
    // may be negative. Prestige is not held here, as it is read as fixed point and never
    // multiplied up.
    ClampSpyFigure(m_difficulty, 0, kSpyWholeLimit, m_name, "difficulty");
    ClampSpyFigure(m_cost, 0, kSpyWholeLimit, m_name, "cost");
    ClampSpyFigure(m_badboy, -kSpyWholeLimit, kSpyWholeLimit, m_name, "badboy");
}

int32_t CSpyAction::GetCost(const CCountryTag& sender, const CProvince& province) const {
    if (GetGameplayOption(GAMEPLAY_SPY) != 0) return 0;
    const CCountry* country = GetCountry(sender);
    const int64_t modifier = country ? country->GetTotalModifier().GetValue(MODIFIER_SPIES_COST).GetRaw() : 0;
    // The cost in thousandths: 40 ducats with a modifier of -250 give 40000 * 750 / 1000 = 30000.
    // The product is formed in 64 bits because the scaled cost alone can nearly fill 32.
    const int64_t c = ClampToInt32(static_cast<int64_t>(m_cost) * 1000 * (1000 + modifier) / 1000);
    if (m_capital) return static_cast<int32_t>(c / 1000);
    CFixedPoint factor;
    // The raw 5000 is a tax of 5. A tax of 3 gives a factor of 600, so 30000 becomes 18 ducats; a
    // tax of 1 would give 200, is raised to 400 and costs 12.
    FixedDivide(factor, province.GetBaseTax(), CFixedPoint(5000));
    factor = std::max(factor, CFixedPoint(400));
    return ClampToInt32(c * factor.GetRaw() / 1000 / 1000);
}

int32_t CSpyAction::GetSuccessChance(const CCountryTag& sender, const CProvince& province) const {
    // These tests return 0 themselves, since SpyPercent never goes below 1 and could not express
    // an impossible action.
    if (m_capital && !province.IsCapitalOfOwner()) return 0;
    if (m_port && !province.IsOwnedPort()) return 0;
    const CCountry* country = GetCountry(sender);
    const CCountry* owner = GetCountry(province.GetOwnerTag());
    // Starts from certainty and takes about 100 for each point of difficulty: difficulty 3 leaves
    // 700, or 70 percent. A spy efficiency of 100 lifts that to 80, and the owner's and the
    // province's defence are subtracted on the same scale.
    int64_t x = 1000 - TimesFloat(CFixedPoint(ClampToInt32(static_cast<int64_t>(m_difficulty) * 1000)), 0.1f).GetRaw();
    if (country) x += country->GetTotalModifier().GetValue(MODIFIER_SPY_EFFICIENCY).GetRaw();
    if (owner) x -= owner->GetTotalModifier().GetValue(MODIFIER_GLOBAL_SPY_DEFENCE).GetRaw();
    x -= province.GetModifiers().GetValue(MODIFIER_LOCAL_SPY_DEFENCE).GetRaw();
    return SpyPercent(x);
}

// Uses the countries' own standing, not the action's m_badboy and m_prestige. The sender's badboy
// raises the risk and its prestige lowers it, while the owner's work the other way. A sender with
// badboy 5 and prestige 0.2 gives 500 + 50 - 20 = 530, or 53 percent, before the owner's part.
int32_t CSpyAction::GetDiscoveryChance(const CCountryTag& sender, const CProvince& province) const {
    const CCountry* country = GetCountry(sender);
    const CCountry* owner = GetCountry(province.GetOwnerTag());
    int64_t x = 500;
    if (country) {
        x += TimesFloat(country->GetBadboy(), 0.01f).GetRaw();
        x -= TimesFloat(country->GetPrestige(), 0.1f).GetRaw();
    }
    if (owner) {
        x += TimesFloat(owner->GetPrestige(), 0.1f).GetRaw();
        x -= TimesFloat(owner->GetBadboy(), 0.01f).GetRaw();
    }
    return SpyPercent(x);
}

std::string CSpyAction::GetTooltip(const CCountryTag& sender, const CProvince& province) const {
    const auto variant = GetSettings().GetTextVariantKey();
    char cost[32];
    std::snprintf(cost, sizeof cost, "%.0f", static_cast<double>(GetCost(sender, province)));
    TextSubstitutionList costText = GetText(MakeSourceLocation("spyaction", 2), "SPYCOST");
    costText.AddString("COST", cost);
    TextSubstitutionList success = GetText(MakeSourceLocation("spyaction", 3), "SPYSUCCESS");
    success.AddString("CHANCE", std::to_string(GetSuccessChance(sender, province)));
    TextSubstitutionList discovery = GetText(MakeSourceLocation("spyaction", 4), "SPYDISCOVER");
    discovery.AddString("CHANCE", std::to_string(GetDiscoveryChance(sender, province)));
    return GetDescription() + "\n\n" + FormatText(costText, variant) + "\n" + FormatText(success, variant) + "\n" +
           FormatText(discovery, variant);
}

// Here the scope's country is the sender, unlike GetAIWeight, where it is the province's owner.
bool CSpyAction::IsPossible(const CCountryTag& sender, const CProvince& province) const {
    CEventScope scope(0);
    scope.SetCountry(sender);
    scope.SetProvince(province.GetId());
    return m_trigger->Evaluate(scope);
}

std::string CSpyAction::GetTriggerText(const CCountryTag& owner, const CProvince& province) const {
    CEventScope scope(0);
    scope.SetCountry(owner);
    scope.SetProvince(province.GetId());
    return m_trigger->ConditionTreeText(scope, false, 0);
}

void CSpyAction::ExecuteEffect(CEventScope& scope) const { m_effect->ExecuteEffect(scope, 0); }

float CSpyAction::GetAIWeight(const CCountryTag& sender, const CProvince& province) const {
    // The sender's scope is linked by pointer, so it is declared first and outlives the scope that
    // refers to it.
    CEventScope from(0);
    from.SetCountry(sender);
    CEventScope scope(0);
    scope.SetThisScope(&from);
    scope.SetCountry(province.GetOwnerTag());
    scope.SetProvince(province.GetId());
    return static_cast<float>(m_aiWeight->WeightedDays(scope)) / 1000.0f;
}

void CSpyActionDatabase::Load(CReader& reader) {
    // Without this a second load would add to the actions of the first.
    Clear();
    CSpyActionFile file(*this);
    file.Read(reader);
    int32_t number = 0;
    for (const CSpyAction* action : GetEntries())
        LogLine(LOG_SETUP, "spyaction", 3) << "SpyAction #" << number++ << " tag = " << action->GetName()
                                           << " name = " << action->GetDisplayName() << "\n";
}

CSpyActionDatabase& GetSpyActionDatabase() { return CSingletonOwner<CSpyActionDatabase>::Get(); }

void DestroySpyActionDatabase() { CSingletonOwner<CSpyActionDatabase>::Destroy(); }
