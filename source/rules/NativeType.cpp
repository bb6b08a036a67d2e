#include "rules/NativeType.h"

#include <memory>

#include "core/Exception.h"
#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "rules/GraphicalCultureType.h"
#include "rules/Settings.h"
#include "rules/UnitType.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// Reads the top level of the natives file: every entry is a type.
class CNativeTypeFile : public CPersistent {
public:
    CNativeTypeFile(CNativeTypeDatabase& database) : m_database(database) {}

    void ReadToken(CReader& reader, int32_t) override {
        auto type = std::make_unique<CNativeType>(reader.GetKeyToken().GetString(), m_counter++);
        CNativeType* raw = type.get();
        m_database.Add(std::move(type));
        reader.ReadObject(*raw);
    }

private:
    CNativeTypeDatabase& m_database;
    int32_t m_counter = 1;
};

}  // namespace

CNativeType::CNativeType(std::string name, int32_t index)
    : m_tokenId(::GetTokenId(name)),
      m_name(std::move(name)),
      m_displayName(FormatText(GetText(MakeSourceLocation("natives", 27), m_name), GetSettings().GetTextVariantKey())),
      m_index(index),
      m_graphics(GetNullGraphicalCultureType()),
      m_unit(GetNullSubUnitDefinition()) {}

void CNativeType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_GRAPHICS: {
            // A name of no type leaves the type as it was, unlogged.
            std::string name;
            if (!reader.ReadString(name)) break;
            if (const CGraphicalCultureType* type = GetGraphicalCultureDatabase().Find(name)) m_graphics = type;
            break;
        }
        case KW_PROVINCES:
            reader.ReadIntList(m_provinces);
            break;
        case KW_UNIT: {
            // A name of no unit type leaves the unit type as it was, unlogged.
            std::string name;
            if (!reader.ReadString(name)) break;
            if (const CSubUnitDefinition* unit = GetSubUnitDefinitionDatabase().Find(name)) m_unit = unit;
            break;
        }
        default:
            // Ignored without an error. A block value is skipped: read on,
            // its closing brace would end the type early and its entries
            // would become types of their own.
            reader.SkipBlock();
            break;
    }
}

CNullNativeType* GetNullNativeType() {
    static CNullNativeType* nullType = new CNullNativeType;
    return nullType;
}

void CNativeTypeDatabase::Restart(const CStamp& stamp) {
    // The types below are freed next: the provinces they were stamped onto
    // go back to the null type first, or they would be left holding freed
    // types (a province the new file names again is stamped afresh).
    if (stamp) {
        for (CNativeType* type : GetEntries()) {
            if (type == GetNullNativeType()) continue;
            for (int32_t id : type->GetProvinces()) stamp(id, GetNullNativeType());
        }
    }
    Clear();
    AddUnowned(GetNullNativeType());
}

void CNativeTypeDatabase::Load(CReader& reader, const CStamp& stamp) {
    Restart(stamp);
    CNativeTypeFile file(*this);
    file.Read(reader);

    for (CNativeType* type : GetEntries()) {
        for (int32_t id : type->GetProvinces()) {
            if (stamp && !stamp(id, type)) {
                LogLine(LOG_ERROR, "natives", 140)
                    << "NativeType " << type->GetName() << " lists province " << id << ", which does not exist\n";
            }
        }
    }

    int32_t i = 0;
    for (CNativeType* type : GetEntries()) {
        LogLine(LOG_SETUP, "natives", 158) << "NativeType #" << i << " tag = " << type->GetName()
                                           << " name = " << type->GetDisplayName()
                                           << " provinces = " << type->GetProvinces().size() << "\n";
        ++i;
    }
}

bool CNativeTypeDatabase::LoadFile(const std::string& path, const CStamp& stamp) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
    } catch (const CFileException&) {
        LogLine(LOG_ERROR, "natives", 150) << "Could not open the natives file " << path << "\n";
        Restart(stamp);
        return false;
    }
    Load(*reader, stamp);
    return true;
}

CNativeTypeDatabase* GetNativeTypeDatabase() { return &CSingletonOwner<CNativeTypeDatabase>::Get(); }

void DestroyNativeTypeDatabase() { CSingletonOwner<CNativeTypeDatabase>::Destroy(); }
