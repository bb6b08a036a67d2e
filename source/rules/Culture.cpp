#include "rules/Culture.h"

#include <utility>

#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "rules/RulesObjects.h"
#include "system/Log.h"

namespace {

// A tag value; a block where a tag belongs is passed over whole.
CCountryTag ReadTag(CReader& reader) {
    if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipBlock();
        return CCountryTag();
    }
    return FindCountryTag(reader.GetValueToken().GetView());
}

}  // namespace

// --- cultures -----------------------------------------------------------------

CCulture::CCulture(std::string name, CCultureGroup* group)
    : m_tokenId(::GetTokenId(name)), m_name(std::move(name)), m_group(group) {
    m_displayName = LocaliseKeyAt("culture", 163, m_name);
}

CCulture::~CCulture() = default;

void CCulture::UpdateDisplayName() { m_displayName = LocaliseKeyAt("culture", 163, m_name); }

void CCulture::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_PRIMARY) {
        m_primary = ReadTag(reader);
        return;
    }
    // Keys a culture does not know are passed over without complaint; a block
    // value is passed over whole, so its entries are not taken for ours.
    reader.SkipBlock();
}

CNullCulture::CNullCulture() : CCulture("noculture", GetNullCultureGroup()) { GetGroup()->PushBack(this); }

CNullCulture::~CNullCulture() { GetGroup()->RemoveValue(this); }

// --- groups -------------------------------------------------------------------

CCultureGroup::CCultureGroup(std::string name, int32_t index) : m_name(std::move(name)), m_index(index) {
    if (m_name != "noculturegroup") m_displayName = LocaliseKeyAt("culture", 124, m_name);
}

CCultureGroup::~CCultureGroup() {
    // The list only points; the group's own cultures go with m_owned.
    Clear();
}

void CCultureGroup::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_UNION) {
        m_union = ReadTag(reader);
        return;
    }
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        // A culture is a block. Reading one here would take the group's
        // following entries for the culture's own.
        LogLine(LOG_ERROR, "culture", 140) << "Culture '" << reader.GetKeyToken().GetString() << "' of group '"
                                           << m_name << "' has no block in file " << reader.GetFileName()
                                           << " and is skipped.\n";
        return;
    }
    auto culture = std::make_unique<CCulture>(reader.GetKeyToken().GetString(), this);
    culture->Read(reader);
    PushBack(culture.get());
    m_owned.push_back(std::move(culture));
}

CNullCultureGroup::CNullCultureGroup() : CCultureGroup("noculturegroup", 0) {}

// --- the database -------------------------------------------------------------

CNullCultureGroup* GetNullCultureGroup() {
    // Kept for the whole run and never deleted by the database.
    static CNullCultureGroup* const group = new CNullCultureGroup;
    return group;
}

CNullCulture* GetNullCulture() {
    static CNullCulture* const culture = new CNullCulture;
    return culture;
}

CCultureDatabase& GetCultureDatabase() { return CSingletonOwner<CCultureDatabase>::Get(); }

void DestroyCultureDatabase() { CSingletonOwner<CCultureDatabase>::Destroy(); }

bool HasCultureDatabase() { return CSingletonOwner<CCultureDatabase>::Exists(); }

void LoadCultureDatabase(CCultureDatabase& database, CReader& reader) {
    database.Clear();
    CNullCulture* nullCulture = GetNullCulture();
    // Made once for the run: its name shows the texts in use now.
    nullCulture->UpdateDisplayName();
    database.Index(nullCulture->GetKey(), nullCulture);
    database.AppendUnowned(GetNullCultureGroup());
    database.SetNullEntry(GetNullCultureGroup());

    // Each group logs the errors of its own block; the loader logs those
    // between the groups.
    size_t logged = reader.GetErrorCount();
    int32_t counter = 1;
    ForEachNamedBlock(reader, [&](const std::string& name) {
        LogReaderErrors(reader, logged, "culture", 88);
        auto group = std::make_unique<CCultureGroup>(name, counter++);
        group->Read(reader);
        logged = reader.GetErrorCount();
        CCultureGroup* listed = database.Append(std::move(group));
        for (CCulture* culture : *listed) database.Index(culture->GetKey(), culture);
    });
    LogReaderErrors(reader, logged, "culture", 88);

    const auto& groups = database.GetEntries();
    for (size_t i = 0; i < groups.size(); ++i) {
        const CCultureGroup* group = groups[i];
        LogLine line(LOG_SETUP, "culture", 92);
        line << "Culture Group #" << i << " tag = " << group->GetKey() << " name = " << group->GetDisplayName()
             << " ===>";
        for (const CCulture* culture : *group) line << culture->GetDisplayName() << " ";
        line << "\n";
    }
}

void LoadCultureFile() {
    LoadCommonRulesFile("cultures.txt", [](CReader& reader) { LoadCultureDatabase(GetCultureDatabase(), reader); });
}
