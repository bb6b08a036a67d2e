#include "map/RebelType.h"

#include <utility>

#include "core/SingletonOwner.h"
#include "data/Reader.h"
#include "data/Token.h"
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

CRebelType::CRebelType(std::string name) : m_name(std::move(name)), m_tokenId(::GetTokenId(m_name)) {}

void CRebelType::ReadToken(CReader& reader, int32_t) { reader.SkipBlock(); }

void CRebelTypeDatabase::Load(CReader& reader) {
    Clear();
    CRebelTypeFile file(*this);
    file.Read(reader);
}

CRebelTypeDatabase& GetRebelTypeDatabase() { return CSingletonOwner<CRebelTypeDatabase>::Get(); }

void DestroyRebelTypeDatabase() { CSingletonOwner<CRebelTypeDatabase>::Destroy(); }
