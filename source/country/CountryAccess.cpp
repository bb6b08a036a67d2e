/*
 * Answers by tag who is at war with whom and who may enter which land, and starts or ends wars and
 * access. The questions first settle what needs no country object, then find the country and let
 * its own rules decide. Questions about land provinces go through the memo open on the thread, if
 * there is one, which keeps answers for a single asking country. A memo notices no change in the
 * world, so wars and access must not be altered while one is open.
 */
#include "country/CountryAccess.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "map/Province.h"
#include "military/War.h"
#include "country/EmpireMembers.h"
#include "rules/CountryTag.h"

namespace {

// Null for index 0 and while there is no country database, so every caller has to cope with a tag
// that has no country object.
CCountry* AccessCountryOf(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

thread_local CProvinceAccessMemo* t_accessMemo = nullptr;

// A tag's whole value (its letters and its index) as one word: equal words
// are equal tags in every respect the access rules ask.
static_assert(sizeof(CCountryTag) == sizeof(uint64_t) && std::is_trivially_copyable_v<CCountryTag>);
uint64_t AccessTagWord(const CCountryTag& tag) {
    uint64_t word = 0;
    // Copying the bytes avoids an aliasing violation, and the size assertion above guarantees that
    // they fill the word exactly.
    std::memcpy(&word, &tag, sizeof word);
    return word;
}

// A null c means the tag has no country object: land without a valid owner is then open to it, and
// owned land only to rebels.
bool ComputeAccessToProvince(const CCountry* c, const CCountryTag& country, const CProvince& province) {
    if (c) return c->HasAccessToProvince(province);
    if (!province.GetOwnerTag().IsValid()) return true;
    return country.IsRebels();
}

}  // namespace

// The previous memo is remembered before this one takes its place, so the destructor can put it
// back. Memos must therefore close in reverse order of opening and on the same thread, as local
// objects do.
CProvinceAccessMemo::CProvinceAccessMemo(bool open) : m_open(open), m_outer(t_accessMemo) {
    if (m_open) t_accessMemo = this;
}

CProvinceAccessMemo::~CProvinceAccessMemo() {
    if (m_open) t_accessMemo = m_outer;
}

CProvinceAccessMemo* CProvinceAccessMemo::Current() { return t_accessMemo; }

bool CProvinceAccessMemo::AnswerLand(const CCountryTag& country, const CProvince& province) {
    const uint64_t asker = AccessTagWord(country);
    if (!m_claimed) {
        m_claimed = true;
        m_asker = asker;
        // Looked up once, together with the war state, and reused for every later question of this
        // country.
        m_askerCountry = AccessCountryOf(country);
        m_askerAtWar = m_askerCountry && m_askerCountry->IsAtWar();
    } else if (asker != m_asker) {
        return ComputeAccessToProvince(AccessCountryOf(country), country, province);
    }
    // The empire counts only for a country at war.
    const bool empire = m_askerAtWar && IsEmpireProvince(province.GetId());
    const uint64_t owner = AccessTagWord(province.GetOwnerTag());
    const uint64_t controller = AccessTagWord(province.GetControllerTag());
    for (int32_t i = 0; i < m_count; ++i) {
        const SEntry& entry = m_entries[i];
        if (entry.owner == owner && entry.controller == controller && entry.empire == empire) return entry.answer;
    }
    const bool answer = ComputeAccessToProvince(m_askerCountry, country, province);
    // When all 16 entries are taken, a further combination is still answered correctly but
    // computed again each time.
    if (m_count < kRoom) m_entries[m_count++] = SEntry{owner, controller, empire, answer};
    return answer;
}

bool IsAtWarWith(const CCountryTag& country, const CCountryTag& other) {
    // Has to precede the special test: otherwise a special tag would be at war with itself.
    if (country.GetIndex() == other.GetIndex()) return false;
    // The tags alone settle the special ones before any look-up.
    if (country.IsSpecial() || other.IsSpecial()) return true;
    const CCountry* c = AccessCountryOf(country);
    return c && c->IsAtWarWith(other);
}

bool HasAccessToCountry(const CCountryTag& country, const CCountryTag& other) {
    if (country.GetIndex() == other.GetIndex()) return true;
    const CCountry* c = AccessCountryOf(country);
    return c && c->HasAccessToCountry(other);
}

bool HasAccessToProvince(const CCountryTag& country, const CProvince& province) {
    // The sea is open to everyone: the country's rules open it whether or
    // not it is at war with the owner or the controller.
    if (!province.IsLand()) return true;
    // Sea provinces have already returned, which matters because an entry does not record whether
    // its province is land.
    if (CProvinceAccessMemo* memo = t_accessMemo) return memo->AnswerLand(country, province);
    return ComputeAccessToProvince(AccessCountryOf(country), country, province);
}

void SetAtWar(const CCountryTag& a, const CCountryTag& b, bool atWar) {
    if (a.GetIndex() == b.GetIndex()) return;
    if (atWar) {
        // For a special tag IsAtWarWith is true even without a war in the game, so only between
        // two ordinary countries does it show that nothing needs adding.
        if (IsAtWarWith(a, b) && !a.IsSpecial() && !b.IsSpecial()) return;
        // The joins enter the war's history today: its start date.
        CWar* added = AddGameWar(std::make_unique<CWar>());
        added->SetActionDate(GetCurrentGameDate());
        added->AddAttacker(a, true);
        added->AddDefender(b, true);
        const CCountry* actor = AccessCountryOf(a);
        const CDiplomacyStatus* status = actor ? actor->GetDiplomacyStatus(b.GetIndex()) : nullptr;
        added->GenerateName(false, false, status && status->HasCasusBelli());
        return;
    }
    // Matches are gathered first, so that ending a war cannot disturb the walk over the game's
    // wars.
    std::vector<CWar*> ended;
    for (const auto& war : GetGameWars())
        if ((war->IsAttacker(a) && war->IsDefender(b)) || (war->IsAttacker(b) && war->IsDefender(a)))
            ended.push_back(war.get());
    for (CWar* war : ended) EndGameWar(war);
}

void SetMilitaryAccess(const CCountryTag& country, const CCountryTag& other, bool access) {
    // The mark goes on the country's own status towards the other, not the reverse; without a
    // country or status nothing happens.
    if (CCountry* c = AccessCountryOf(country))
        if (CDiplomacyStatus* status = c->GetDiplomacyStatus(other.GetIndex())) status->SetMilitaryAccess(access);
}

void ClearWarsAndAccess() {
    // Wars are cleared even without a country database; only the access marks need one.
    ClearGameWars();
    if (!HasCountryDatabase()) return;
    CCountryDatabase* database = GetCountryDatabase();
    for (int32_t i = 0; i < database->GetCount(); ++i)
        if (CCountry* country = database->GetCountryByIndex(i))
            for (const auto& status : country->GetDiplomacyStatuses()) status->SetMilitaryAccess(false);
}
