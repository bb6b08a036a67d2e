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
#include "script/EventScope.h"
#include "script/MeanTimeToHappen.h"
#include "system/Log.h"

namespace {

// The top level of the rebel types file: every key is a type.
class CRebelTypeFile : public CPersistent {
public:
    explicit CRebelTypeFile(CRebelTypeDatabase& database) : m_database(database) {}

    void ReadToken(CReader& reader, int32_t) override {
        const std::string name = reader.GetKeyToken().GetString();
        if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
            LogLine(LOG_ERROR, "rebeltypes", 22)
                << "Rebel type '" << name << "' is no block in " << reader.GetFileName() << "\n";
            return;
        }
        auto type = std::make_unique<CRebelType>(name);
        CRebelType* raw = type.get();
        m_database.Add(std::move(type));
        reader.ReadObject(*raw);
    }

private:
    CRebelTypeDatabase& m_database;
};

ERebelRule ParseRebelTypeRule(const std::string& text) {
    if (text == "culture") return ERebelRule::Culture;
    if (text == "culture_group") return ERebelRule::CultureGroup;
    if (text == "religion") return ERebelRule::Religion;
    if (text == "colonial") return ERebelRule::Colonial;
    if (text == "none") return ERebelRule::None;
    return ERebelRule::Other;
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

CRebelType::CRebelType(std::string name)
    : m_name(std::move(name)), m_tokenId(::GetTokenId(m_name)), m_spawnChance(std::make_unique<CMeanTimeToHappen>()) {}

CRebelType::~CRebelType() = default;

int32_t CRebelType::GetSpawnWeight(CEventScope& scope) const { return m_spawnChance->WeightedDays(scope); }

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
        case KW_SPAWN_CHANCE: m_spawnChance->Read(reader); return;
        // The rest of a type is not used yet; a key no type knows is dropped
        // the same way. A block is skipped whole, so its keys are never taken
        // for the type's own.
        default: reader.SkipBlock(); return;
    }
}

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
    auto listed = [&candidates](const CCountryTag& tag) {
        return std::find(candidates.begin(), candidates.end(), tag) != candidates.end();
    };
    if (const CCountry* country = RebelTypeLandlessCountry(primary)) {
        const CProvince* home = RebelTypeProvinceAt(country->GetHistoricalCapital());
        if (home && home->GetContinent() == province->GetContinent()) candidates.push_back(primary);
    }
    for (const CCountryTag& core : province->GetCores())
        if (RebelTypeLandlessCountry(core) && !listed(core)) candidates.push_back(core);
    const bool colonialRule = m_independence == ERebelRule::Colonial;
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        if (!country) continue;
        const CCountryTag& tag = country->GetTag();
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
        if (tag == unionTag && unionTag.IsValid() && !core) continue;
        const CCountry& country = *countries.GetCountry(tag);
        const int32_t home = country.GetHistoricalCapital();
        const CCulture* theirCulture = country.GetPrimaryCulture();
        const CReligion* theirReligion = country.GetReligion();
        CFixedPoint score(0);
        if (colonialRule && country.IsColonial()) {
            score = CFixedPoint(500000) - province->GetDistanceTo(home);
        } else {
            switch (m_independence) {
                case ERebelRule::CultureGroup:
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
                default: score += CFixedPoint(1000); break;
            }
        }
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
        if (score > bestScore) {
            best = tag;
            bestScore = score;
        }
    }
    return best;
}

void CRebelTypeDatabase::Load(CReader& reader) {
    Clear();
    CRebelTypeFile file(*this);
    file.Read(reader);
    int32_t number = 0;
    for (const CRebelType* type : GetEntries())
        LogLine(LOG_SETUP, "rebeltype", 1) << "Rebel Type #" << number++ << " tag = " << type->GetName() << "\n";
}

CRebelTypeDatabase& GetRebelTypeDatabase() { return CSingletonOwner<CRebelTypeDatabase>::Get(); }

void DestroyRebelTypeDatabase() { CSingletonOwner<CRebelTypeDatabase>::Destroy(); }
