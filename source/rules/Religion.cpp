/*
 * Builds the religions and their groups from the rules file, answers lookups by name or index, and
 * keeps the few values that change in play. Loading runs in two passes: the first creates and
 * reads the religions, the second turns the conversion names into pointers, since a name may
 * belong to a religion further down. The database owns what it read, while the null group and null
 * religion are separate objects that survive every reload. A new game resets the changing values
 * before it enables the religions already begun.
 */
#include "rules/Religion.h"

#include <utility>

#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "rules/Database.h"
#include "rules/GameView.h"
#include "rules/RulesObjects.h"
#include "system/Log.h"

// --- groups -------------------------------------------------------------------

CReligionGroup::CReligionGroup(std::string name, int32_t index) : m_name(std::move(name)), m_index(index) {
    // The null group keeps an empty display name, so its log line shows none.
    if (m_name != "none") m_displayName = LocaliseKeyAt("religion", 177, m_name);
}

// --- religions ----------------------------------------------------------------

CReligion::CReligion(std::string name, CReligionGroup* group, int32_t index)
    : m_index(index),
      m_name(std::move(name)),
      m_tokenId(::GetTokenId(m_name)),
      m_group(group),
      m_provinceModifier(m_name),
      m_countryModifier(m_name) {
    // Uses m_name, because the parameter has been moved from by now.
    m_displayName = LocaliseKeyAt("religion", 197, m_name);
}

CReligion::~CReligion() = default;

void CReligion::UpdateDisplayName() { m_displayName = LocaliseKeyAt("religion", 197, m_name); }

void CReligion::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_COLOR:
            reader.ReadObject(m_color);
            return;
        case KW_ALLOWED_CONVERSION:
            reader.ReadStringList(m_allowedConversionNames);
            return;
        case KW_PROVINCE:
            reader.ReadObject(m_provinceModifier);
            return;
        case KW_COUNTRY:
            reader.ReadObject(m_countryModifier);
            return;
        case KW_DATE:
            // A block where a date belongs is reported and skipped whole; otherwise its entries
            // would be read as keys of the religion.
            if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
                reader.ReportMalformed();
                reader.SkipBlock();
                return;
            }
            m_startDate.FromText(reader.GetValueToken().GetString());
            return;
        case KW_PAPACY:
            m_papacy = ReadYesFlag(reader);
            return;
        case KW_ANNEX:
            m_annex = ReadYesFlag(reader);
            return;
        case KW_HERETIC:
            // Heretic names stay plain text; unlike the conversions they are never resolved to
            // religions.
            reader.ReadStringList(m_hereticNames);
            return;
        default:
            // Passed over without complaint; a block value whole, so its
            // entries are not taken for the religion's own.
            reader.SkipBlock();
            return;
    }
}

// Works on raw values, where 1000 stands for 1.000. With a rating of 2.000 and 5 of 10 provinces,
// the share is raw 500 and the result 2000 * 550 / 1000 = 1100, or 1.100. The added 50 leaves a
// twentieth of the rating even when no province follows the religion.
CFixedPoint CReligion::GetValueForCountry(const CReligionCountryView& country) const {
    const CCountryView& view = country.GetCountry();
    CFixedPoint value = m_countryModifier.RateForCountryFull(view);
    const CFixedPoint ofReligion = FixedFromInt(country.GetNumOfProvincesOfReligion(*this));
    const CFixedPoint share = FixedDividedBy(ofReligion, FixedFromInt(view.GetNumOfProvinces()));
    // The product is formed in 64 bits because two raw values multiplied can exceed 32 bits before
    // the division brings them down.
    value = CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(value.GetRaw()) * (50 + share.GetRaw()) / 1000));
    // Each cardinal adds 10.000, independent of the share. This comes before the doubling for the
    // capital, so cardinals count twice there: 1.100 with one cardinal becomes 11.100, then
    // 22.200.
    if (m_papacy) value += CFixedPoint(country.GetNumOfCardinals() * 10000);
    if (country.GetCapitalReligion() == this)
        value = CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(value.GetRaw()) * 2000 / 1000));
    return value;
}

// Needs every religion to be indexed already, as a name not found is dropped silently.
void CReligion::ResolveConversions(const CReligionDatabase& database) {
    for (const std::string& name : m_allowedConversionNames) {
        CReligion* religion = database.Find(name);
        if (religion && religion != this) m_allowedConversions.PushBack(religion);
    }
    m_allowedConversionNames.clear();
    m_allowedConversionNames.shrink_to_fit();
}

CFixedPoint CReligion::GetAnnexFactor(const CReligion& other) const {
    // One annexable religion of the two is enough, so the factor is the same whichever side asks.
    return (m_annex || other.m_annex) ? CFixedPoint(200) : CFixedPoint(1000);
}

bool CReligion::IsEnabled() const {
    // A year of 1 or less means that no start date was given, and the religion is then enabled
    // whatever its enabled date holds.
    if (m_startDate.GetYear() <= 1) return true;
    return m_enabledDate.GetYear() > 1;
}

CNullReligion::CNullReligion() : CReligion("noreligion", GetNullReligionGroup(), 0) {
    // The null religion enters its group here and not in Load, so repeated loads do not list it
    // twice.
    GetGroup()->GetReligions().PushBack(this);
}

CNullReligion::~CNullReligion() { GetGroup()->GetReligions().RemoveValue(this); }

// --- the database -------------------------------------------------------------

CReligionDatabase::CReligionDatabase() : m_index(CHashTable<SIndexEntry>::kDatabaseBuckets) {}

CReligionDatabase::~CReligionDatabase() { Clear(); }

// Drops the index and the plain pointers before the objects they refer to. Pointers to religions
// or groups handed out earlier are dead afterwards, except those to the null ones, which are not
// among the owned.
void CReligionDatabase::Clear() {
    m_index.Clear();
    m_groups.clear();
    m_religions.clear();
    // Starts at 1 because number 0 belongs to the null religion.
    m_religionCount = 1;
    // Religions first: their groups' lists only point to them.
    m_ownedReligions.clear();
    m_ownedGroups.clear();
}

void CReligionDatabase::Index(CReligion* religion) {
    m_index.Add(HashString(religion->GetName()), SIndexEntry{religion->GetName(), religion});
}

CReligion* CReligionDatabase::Find(std::string_view name) const {
    // Names are compared as well, since different names can share a hash.
    const SIndexEntry* found =
        m_index.Find(HashString(name), [name](const SIndexEntry& e) { return e.name == name; });
    return found ? found->religion : nullptr;
}

CReligion* CReligionDatabase::GetReligion(int32_t i) const {
    // The negative test must come before the cast, which would turn -1 into a huge unsigned
    // number.
    if (i >= 0 && static_cast<size_t>(i) < m_religions.size()) return m_religions[static_cast<size_t>(i)];
    CReligion* null = GetNullReligion();
    LogIndexOutOfRange(i, m_religions.size(), null->GetName());
    return null;
}

CReligionGroup* CReligionDatabase::FindGroup(std::string_view name) const {
    for (CReligionGroup* group : m_groups)
        if (group->GetName() == name) return group;
    return nullptr;
}

void CReligionDatabase::Load(CReader& reader) {
    Clear();
    CNullReligion* nullReligion = GetNullReligion();
    // Made once for the run: its name shows the texts in use now.
    nullReligion->UpdateDisplayName();
    Index(nullReligion);
    m_groups.push_back(GetNullReligionGroup());
    m_religions.push_back(nullReligion);

    // Each religion logs the errors of its own block; the loader logs those
    // between the religions and the groups.
    size_t logged = reader.GetErrorCount();
    ForEachNamedBlock(reader, [&](const std::string& groupName) {
        // The null group already sits in the vector, so the first group of the file gets index 1
        // and each index matches its position there.
        m_ownedGroups.push_back(std::make_unique<CReligionGroup>(groupName, static_cast<int32_t>(m_groups.size())));
        CReligionGroup* group = m_ownedGroups.back().get();
        m_groups.push_back(group);
        ForEachNamedBlock(reader, [&](const std::string& name) {
            // Logs what gathered since the last mark, before this religion's own block adds to the
            // errors.
            LogReaderErrors(reader, logged, "religion", 120);
            m_ownedReligions.push_back(std::make_unique<CReligion>(name, group, m_religionCount));
            CReligion* religion = m_ownedReligions.back().get();
            group->GetReligions().PushBack(religion);
            Index(religion);
            religion->Read(reader);
            // Moves the mark past the errors of the block just read, so the loader does not log
            // them a second time.
            logged = reader.GetErrorCount();
            // Vector and counter grow together from the null religion at 0, which keeps a
            // religion's index equal to its position; GetReligion relies on that.
            m_religions.push_back(religion);
            ++m_religionCount;
        });
    });
    LogReaderErrors(reader, logged, "religion", 120);

    for (CReligionGroup* group : m_groups)
        for (CReligion* religion : group->GetReligions()) religion->ResolveConversions(*this);

    for (size_t i = 0; i < m_groups.size(); ++i) {
        const CReligionGroup* group = m_groups[i];
        LogLine line(LOG_SETUP, "religion", 133);
        line << "Religion Group #" << i << " tag = " << group->GetName() << " name = " << group->GetDisplayName()
             << " ===>";
        for (const CReligion* religion : group->GetReligions()) line << religion->GetDisplayName() << " ";
        line << "\n";
    }
}

// Run this before EnableReligionsStartedBy, as it would wipe the enabled dates set there.
void CReligionDatabase::ResetForNewGame() {
    for (CReligion* religion : m_religions) {
        religion->SetDefender(CCountryTag());
        religion->SetProvinceCount(0);
        if (religion->HasStartDate()) religion->ResetEnabledDate();
    }
}

// The start date itself counts as begun. A religion starting in 1500 is enabled as of 1500 when
// today is 1600, and is left alone when today is 1450.
void CReligionDatabase::EnableReligionsStartedBy(const CKT7Date& today) {
    for (CReligion* religion : m_religions)
        if (religion->HasStartDate() && !(today < religion->GetStartDate()))
            religion->SetEnabledDate(religion->GetStartDate());
}

CReligionDatabase& GetReligionDatabase() { return CSingletonOwner<CReligionDatabase>::Get(); }

void DestroyReligionDatabase() { CSingletonOwner<CReligionDatabase>::Destroy(); }

bool HasReligionDatabase() { return CSingletonOwner<CReligionDatabase>::Exists(); }

CReligionGroup* GetNullReligionGroup() {
    // Kept for the whole run and never deleted by the database.
    static CReligionGroup* const group = new CReligionGroup("none", -1);
    return group;
}

CNullReligion* GetNullReligion() {
    // Its constructor asks for the null group, so the group is made first whichever of the two is
    // requested.
    static CNullReligion* const religion = new CNullReligion;
    return religion;
}

void LoadReligions() {
    LoadCommonRulesFile("religion.txt", [](CReader& reader) { GetReligionDatabase().Load(reader); });
}
