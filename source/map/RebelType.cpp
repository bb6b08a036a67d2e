/*
 * Reads the rebel types from a script file and answers which type fits a province and which
 * country a type would free there. CRebelTypeDatabase::Load runs a file reader that creates one
 * CRebelType per top-level block and hands it the block to read. Each type then keeps its rules,
 * shares and flags beside script conditions, weights and effects, which are evaluated against the
 * event scope a caller passes in. ChooseTypeFor joins the two questions: it drops types whose
 * independence rule finds no country through ChooseIndependenceTag and takes the heaviest of the
 * rest. The country database and the map are consulted at the time of the call, so answers change
 * as countries gain or lose land.
 */
#include "map/RebelType.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/FixedPoint.h"
#include "core/SingletonOwner.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/Culture.h"
#include "rules/Religion.h"
#include "game/GameState.h"
#include "map/RebelFaction.h"
#include "rules/Defines.h"
#include "rules/Settings.h"
#include "script/Condition.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "script/MeanTimeToHappen.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The top level of the rebel types file: every key is a type.
class CRebelTypeFile : public CPersistent {
public:
    explicit CRebelTypeFile(CRebelTypeDatabase& database) : m_database(database) {}

    // A key whose value is not a block is logged and adds no type, so one malformed entry does not
    // stop the others from loading.
    void ReadToken(CReader& reader, int32_t) override {
        const std::string name = reader.GetKeyToken().GetString();
        if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
            LogLine(LOG_ERROR, "rebeltypes", 22)
                << "Rebel type '" << name << "' is no block in " << reader.GetFileName() << "\n";
            return;
        }
        auto type = std::make_unique<CRebelType>(name);
        // The plain pointer is taken first because the unique_ptr gives the object up in the Add
        // call, while the block still has to be read into it. The type therefore enters the
        // database with its constructor defaults and is filled in afterwards.
        CRebelType* raw = type.get();
        m_database.Add(std::move(type));
        reader.ReadObject(*raw);
    }

private:
    // Borrowed from Load, which keeps the reader object only for the length of its own call.
    CRebelTypeDatabase& m_database;
};

// An unrecognised word becomes Other, which is not the same as None: ChooseIndependenceTag returns
// at once for None, but under Other it still scores candidates with a small flat value. Matching
// is exact, including case.
ERebelRule ParseRebelTypeRule(const std::string& text) {
    if (text == "culture") return ERebelRule::Culture;
    if (text == "culture_group") return ERebelRule::CultureGroup;
    if (text == "religion") return ERebelRule::Religion;
    if (text == "colonial") return ERebelRule::Colonial;
    if (text == "none") return ERebelRule::None;
    return ERebelRule::Other;
}

// As with the rules, an unrecognised word gives Other and is not logged.
ERebelArea ParseRebelTypeArea(const std::string& text) {
    if (text == "nation") return ERebelArea::Nation;
    if (text == "culture") return ERebelArea::Culture;
    if (text == "nation_culture") return ERebelArea::NationCulture;
    if (text == "nation_religion") return ERebelArea::NationReligion;
    if (text == "religion") return ERebelArea::Religion;
    return ERebelArea::Other;
}

// The define whose whole years, times twelve, are the default defect delay.
constexpr size_t kRebelTypeDefectDefine = 14;

// The division is on integers and drops the fraction before the multiplication: a raw value of
// 2500 gives 2 years and so 24, not 30. Without defines the delay is 0. The constructor calls this
// once per type, so defines must be loaded before the types for the value to reach them.
int32_t RebelTypeDefaultDefectDelay() {
    const CDefines* defines = GetDefines();
    if (!defines) return 0;
    return 12 * (defines->GetCountryValue(kRebelTypeDefectDefine).GetRaw() / 1000);
}

// A share read as a decimal number.
void ReadRebelTypeShare(CReader& reader, CFixedPoint& share) {
    float value = 0.0f;
    if (reader.ReadFloat(value)) share = FixedFromFloat(value);
}

// Only the exact word "yes" sets the flag; any other text clears it, even if it was set before. A
// failed read leaves the flag as it was.
void ReadRebelTypeFlag(CReader& reader, bool& flag) {
    std::string text;
    if (reader.ReadString(text)) flag = text == "yes";
}

ERebelGovernment ParseRebelTypeGovernment(const std::string& text) {
    if (text == "republic") return ERebelGovernment::Republic;
    if (text == "monarchy") return ERebelGovernment::Monarchy;
    if (text == "theocracy") return ERebelGovernment::Theocracy;
    if (text == "anti") return ERebelGovernment::Anti;
    return ERebelGovernment::Other;
}

// The live province of an id on the map; null for 0 or an id outside it.
const CProvince* RebelTypeProvinceAt(int32_t id) {
    const CMap* map = GetMap();
    if (!map || id <= 0) return nullptr;
    return map->GetMapProvince(id);
}

// A culture without a group matches nothing, not even another one without a group, since two null
// groups would otherwise compare equal.
bool RebelTypeSameCultureGroup(const CCulture* a, const CCulture* b) {
    return a && b && a->GetGroup() && a->GetGroup() == b->GetGroup();
}

bool RebelTypeSameReligionGroup(const CReligion* a, const CReligion* b) {
    return a && b && a->GetGroup() && a->GetGroup() == b->GetGroup();
}

// A country of the table that may be freed: a real tag (no rebels, natives
// or pirates) whose country holds no province.
const CCountry* RebelTypeLandlessCountry(const CCountryTag& tag) {
    if (!tag.IsValid() || tag.IsSpecial()) return nullptr;
    const CCountry* country = GetCountryDatabase()->GetCountry(tag);
    if (!country || country->GetNumOfProvinces() != 0) return nullptr;
    return country;
}

}  // namespace

// The script members are created empty here, so the methods below can use them without null checks
// even when the file leaves a key out. The token id is looked up from m_name because the parameter
// has already been moved from; this relies on m_name being declared before m_tokenId in the class.
CRebelType::CRebelType(std::string name)
    : m_name(std::move(name)),
      m_tokenId(::GetTokenId(m_name)),
      m_spawnChance(std::make_unique<CMeanTimeToHappen>()),
      m_movement(std::make_unique<CMeanTimeToHappen>()),
      m_siegeWonTrigger(std::make_unique<CAndTrigger>()),
      m_canNegotiate(std::make_unique<CAndTrigger>()),
      m_canEnforce(std::make_unique<CAndTrigger>()),
      m_siegeWonEffect(std::make_unique<CEffect>()),
      m_demandsAccepted(std::make_unique<CEffect>()),
      m_demandsEnforced(std::make_unique<CEffect>()),
      m_defectDelay(RebelTypeDefaultDefectDelay()) {}

// Defined here, where the script headers are included, because unique_ptr needs the complete type
// of the object it deletes.
CRebelType::~CRebelType() = default;

// The result serves as a weight and not as a waiting time: ChooseTypeFor prefers the larger number
// and ignores a type at 0 or below.
int32_t CRebelType::GetSpawnWeight(CEventScope& scope) const { return m_spawnChance->WeightedDays(scope); }

int32_t CRebelType::GetMovementWeight(CEventScope& scope) const { return m_movement->WeightedDays(scope); }

bool CRebelType::CanNegotiate(CEventScope& scope) const { return m_canNegotiate->Evaluate(scope); }

bool CRebelType::CanEnforce(CEventScope& scope) const { return m_canEnforce->Evaluate(scope); }

// Renders the same condition that CanNegotiate evaluates, so the text and the answer agree when
// both get the same scope.
std::string CRebelType::GetCanNegotiateText(CEventScope& scope) const {
    return m_canNegotiate->ConditionTreeText(scope, false, 0);
}

std::string CRebelType::GetCanEnforceText(CEventScope& scope) const {
    return m_canEnforce->ConditionTreeText(scope, false, 0);
}

bool CRebelType::IsSiegeWonTriggered(CEventScope& scope) const { return m_siegeWonTrigger->Evaluate(scope); }

void CRebelType::ExecuteSiegeWonEffect(CEventScope& scope) const { m_siegeWonEffect->ExecuteEffect(scope, 0); }

void CRebelType::ExecuteDemandsAccepted(CEventScope& scope) const { m_demandsAccepted->ExecuteEffect(scope, 0); }

void CRebelType::ExecuteDemandsEnforced(CEventScope& scope) const { m_demandsEnforced->ExecuteEffect(scope, 0); }

std::string CRebelType::GetSiegeWonText(CEventScope& scope) const {
    return m_siegeWonEffect->EffectBlockText(scope, 0, "", 0);
}

std::string CRebelType::GetDemandsAcceptedText(CEventScope& scope) const {
    return m_demandsAccepted->EffectBlockText(scope, 0, "", 0);
}

// The text key is the type's name with "_title" appended, so renaming a type in the file also
// needs a text under the new key.
std::string CRebelType::GetTitle() const {
    return FormatText(GetText(MakeSourceLocation("rebeltype", 1), m_name + "_title"), GetSettings().GetTextVariantKey());
}

// Handled keys return from inside the switch; only unknown ones reach the code after it.
// Enumerated fields change only when their string could be read, so a failed read keeps the
// earlier value.
void CRebelType::ReadToken(CReader& reader, int32_t keyId) {
    std::string text;
    switch (keyId) {
        case KW_INDEPENDENCE:
            if (reader.ReadString(text)) m_independence = ParseRebelTypeRule(text);
            return;
        case KW_DEFECTION:
            if (reader.ReadString(text)) m_defection = ParseRebelTypeRule(text);
            return;
        case KW_GOVERNMENT:
            if (reader.ReadString(text)) m_government = ParseRebelTypeGovernment(text);
            return;
        case KW_AREA:
            if (reader.ReadString(text)) m_area = ParseRebelTypeArea(text);
            return;
        case KW_DEFECT_DELAY: reader.ReadInt(m_defectDelay); return;
        case KW_CAVALRY: ReadRebelTypeShare(reader, m_cavalry); return;
        case KW_INFANTRY: ReadRebelTypeShare(reader, m_infantry); return;
        case KW_ARTILLERY: ReadRebelTypeShare(reader, m_artillery); return;
        case KW_GENERAL: ReadRebelTypeFlag(reader, m_general); return;
        case KW_DISBAND_ON_LEADER_DEATH: ReadRebelTypeFlag(reader, m_disbandOnLeaderDeath); return;
        case KW_RESILIENT: ReadRebelTypeFlag(reader, m_resilient); return;
        case KW_REINFORCING: ReadRebelTypeFlag(reader, m_reinforcing); return;
        case KW_SMART: ReadRebelTypeFlag(reader, m_smart); return;
        case KW_UNIT_TRANSFER: ReadRebelTypeFlag(reader, m_unitTransfer); return;
        case KW_SPAWN_CHANCE:
            m_spawnChance->Read(reader);
            return;
        case KW_MOVEMENT_EVALUATION:
            m_movement->Read(reader);
            return;
        case KW_SIEGE_WON_TRIGGER:
            m_siegeWonTrigger->Read(reader);
            return;
        case KW_CAN_NEGOTIATE_TRIGGER:
            m_canNegotiate->Read(reader);
            return;
        case KW_CAN_ENFORCE_TRIGGER:
            m_canEnforce->Read(reader);
            return;
        case KW_SIEGE_WON_EFFECT:
            m_siegeWonEffect->Read(reader);
            return;
        case KW_DEMANDS_ACCEPTED_EFFECT:
            m_demandsAccepted->Read(reader);
            return;
        case KW_DEMANDS_ENFORCED_EFFECT:
            m_demandsEnforced->Read(reader);
            return;
        default: break;
    }
    // A key no type knows: its plain value is dropped without a word; its
    // block is passed over whole (read into, its keys would be taken for the
    // type's own and its closing brace would end the type) and logged.
    if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        LogLine(LOG_ERROR, "rebeltypes", 24) << "Unknown block " << reader.GetKeyToken().GetView() << " of rebel type "
                                              << m_name << " in " << reader.GetFileName() << " line "
                                              << reader.GetLine() << " passed over\n";
        reader.SkipBlock();
    }
}

// Collects landless countries as candidates, scores each by how well it suits this type's rule and
// the province, and returns the best. The empty tag comes back when there is no province, no owner
// area, no rule, or no candidate scoring above 0.
CCountryTag CRebelType::ChooseIndependenceTag(const CProvince* province) const {
    if (!province || !province->GetOwnerArea() || m_independence == ERebelRule::None) return CCountryTag();
    const CCulture* culture = province->GetCulture();
    const CCultureGroup* group = culture ? culture->GetGroup() : nullptr;
    const CCountryTag primary = culture ? culture->GetPrimaryTag() : CCountryTag();
    const CCountryTag unionTag = group ? group->GetUnionTag() : CCountryTag();
    const CProvinceTemplate* shape = province->GetTemplate();

    // The candidates: the culture's own nation when its home lies on this
    // continent, the tags with a core here, then the countries whose home is
    // here or beside it (colonial nations also when it lies near).
    std::vector<CCountryTag> candidates;
    // Keeps a tag from entering twice, as the same country may be the primary nation, hold a core
    // and have its home next door.
    auto listed = [&candidates](const CCountryTag& tag) {
        return std::find(candidates.begin(), candidates.end(), tag) != candidates.end();
    };
    if (const CCountry* country = RebelTypeLandlessCountry(primary)) {
        const CProvince* home = RebelTypeProvinceAt(country->GetHistoricalCapital());
        if (home && home->GetContinent() == province->GetContinent()) candidates.push_back(primary);
    }
    // Cores are taken without regard to continent or colonial status, so a primary nation refused
    // above for its distant home can still enter here.
    for (const CCountryTag& core : province->GetCores())
        if (RebelTypeLandlessCountry(core) && !listed(core)) candidates.push_back(core);
    const bool colonialRule = m_independence == ERebelRule::Colonial;
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        if (!country) continue;
        const CCountryTag& tag = country->GetTag();
        // The colonial rule admits only colonial nations from this sweep, and the other rules only
        // the rest. Cores and the primary nation skip this test, which is why the scoring has to
        // check IsColonial again.
        if (!RebelTypeLandlessCountry(tag) || listed(tag) || country->IsColonial() != colonialRule) continue;
        const int32_t home = country->GetHistoricalCapital();
        if (home <= 0) continue;
        const bool beside = home == province->GetId() || (shape && shape->IsNeighbor(home));
        const bool near = country->IsColonial() && province->GetDistanceTo(home) < CFixedPoint(60000);
        if (beside || near) candidates.push_back(tag);
    }

    CCountryTag best;
    CFixedPoint bestScore(0);
    for (const CCountryTag& tag : candidates) {
        const bool core = province->HasCore(tag);
        // A culture group's union country is considered only where it already has a core.
        if (tag == unionTag && unionTag.IsValid() && !core) continue;
        const CCountry& country = *countries.GetCountry(tag);
        const int32_t home = country.GetHistoricalCapital();
        const CCulture* theirCulture = country.GetPrimaryCulture();
        const CReligion* theirReligion = country.GetReligion();
        CFixedPoint score(0);
        if (colonialRule && country.IsColonial()) {
            // Nearer homes score higher: a distance of 60000 leaves 440000. A home 500000 or more
            // away ends at 0 or below and drops out.
            score = CFixedPoint(500000) - province->GetDistanceTo(home);
        } else {
            switch (m_independence) {
                case ERebelRule::CultureGroup:
                    // These two add up: the province's own culture, if it has a group, earns
                    // 400000, while another culture of that group earns 100000.
                    if (culture && theirCulture == culture) score += CFixedPoint(300000);
                    if (RebelTypeSameCultureGroup(theirCulture, culture)) score += CFixedPoint(100000);
                    break;
                case ERebelRule::Culture:
                    if (culture && theirCulture == culture) score += CFixedPoint(400000);
                    break;
                case ERebelRule::Religion:
                    if (province->GetReligion() && theirReligion == province->GetReligion())
                        score += CFixedPoint(400000);
                    break;
                // Reached by rules without a case of their own, including the colonial rule for a
                // candidate that is no colonial nation. The small value merely lets the bonuses
                // below apply.
                default: score += CFixedPoint(1000); break;
            }
        }
        // Bonuses only rank candidates that already satisfy the rule. Under the culture rule, a
        // country of another culture stays at 0 despite a core and its home here. One of the same
        // culture that is also the primary nation with a core gets 400000 + 50000 + 100000 +
        // 200000 = 750000 before religion and home.
        if (score > CFixedPoint(0)) {
            if (tag == primary) score += CFixedPoint(50000);
            if (culture && theirCulture == culture)
                score += CFixedPoint(100000);
            else if (RebelTypeSameCultureGroup(theirCulture, culture))
                score += CFixedPoint(40000);
            if (province->GetReligion() && theirReligion == province->GetReligion())
                score += CFixedPoint(30000);
            else if (RebelTypeSameReligionGroup(theirReligion, province->GetReligion()))
                score += CFixedPoint(10000);
            if (core) score += CFixedPoint(200000);
            if (home == province->GetId()) score += CFixedPoint(300000);
            if (tag == unionTag && unionTag.IsValid()) score -= CFixedPoint(50000);
        }
        // The strict comparison leaves a tie with the candidate listed earlier, so the order of
        // collection above matters: primary nation, then cores, then neighbours.
        if (score > bestScore) {
            best = tag;
            bestScore = score;
        }
    }
    return best;
}

// Clearing first makes a second load replace the types instead of adding to them. The log numbers
// them from 0 in the order of the entries.
void CRebelTypeDatabase::Load(CReader& reader) {
    Clear();
    CRebelTypeFile file(*this);
    file.Read(reader);
    int32_t number = 0;
    for (const CRebelType* type : GetEntries())
        LogLine(LOG_SETUP, "rebeltype", 1) << "Rebel Type #" << number++ << " tag = " << type->GetName() << "\n";
}

const CRebelType* CRebelTypeDatabase::ChooseTypeFor(const CProvince& province) const {
    // Where rebels already hold the province, the type of their faction there wins outright,
    // without weighing. If no faction or type is found, the normal choice follows.
    if (province.GetControllerTag().IsRebels()) {
        const CGameState* state = GetGameState();
        if (const CRebelFaction* faction = state ? state->FindRebelFactionInProvince(province) : nullptr)
            if (faction->GetType()) return faction->GetType();
    }
    CEventScope scope(0);
    // The scope takes the owner, not the controller, so weights are judged for the owning country
    // even while someone else occupies the province.
    scope.SetCountry(province.GetOwnerTag());
    scope.SetProvince(province.GetId());
    const CRebelType* best = nullptr;
    // Starting at 0 means a type needs a positive weight, and null is returned when none has one.
    // With weights 0, 5 and 5 the second type is chosen.
    int32_t bestWeight = 0;
    for (const CRebelType* type : GetEntries()) {
        // A type that would free a country is of no use where none can be found, so it is passed
        // over before its weight is worked out.
        if (type->HasIndependenceRule() && !type->ChooseIndependenceTag(&province).IsValid()) continue;
        const int32_t weight = type->GetSpawnWeight(scope);
        // Equal weights keep the type loaded first.
        if (weight > bestWeight) {
            best = type;
            bestWeight = weight;
        }
    }
    return best;
}

CRebelTypeDatabase& GetRebelTypeDatabase() { return CSingletonOwner<CRebelTypeDatabase>::Get(); }

void DestroyRebelTypeDatabase() { CSingletonOwner<CRebelTypeDatabase>::Destroy(); }
