#include "map/RebelType.h"

#include <utility>

#include "core/SingletonOwner.h"
#include "data/Reader.h"
#include "data/Token.h"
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

}  // namespace

ERebelRule ParseRebelRule(const std::string& text) {
    if (text == "culture") return ERebelRule::Culture;
    if (text == "culture_group") return ERebelRule::CultureGroup;
    if (text == "religion") return ERebelRule::Religion;
    if (text == "colonial") return ERebelRule::Colonial;
    if (text == "none") return ERebelRule::None;
    return ERebelRule::Other;
}

CRebelType::CRebelType(std::string name)
    : m_name(std::move(name)), m_tokenId(::GetTokenId(m_name)), m_spawnChance(std::make_unique<CMeanTimeToHappen>()) {}

CRebelType::~CRebelType() = default;

int32_t CRebelType::GetSpawnWeight(CEventScope& scope) const { return m_spawnChance->WeightedDays(scope); }

CCountryTag CRebelType::ChooseIndependenceTag(const CProvince*) const { return CCountryTag(); }

void CRebelType::ReadToken(CReader& reader, int32_t) { reader.SkipBlock(); }

void CRebelTypeDatabase::Load(CReader& reader) {
    Clear();
    CRebelTypeFile file(*this);
    file.Read(reader);
}

CRebelTypeDatabase& GetRebelTypeDatabase() { return CSingletonOwner<CRebelTypeDatabase>::Get(); }

void DestroyRebelTypeDatabase() { CSingletonOwner<CRebelTypeDatabase>::Destroy(); }
