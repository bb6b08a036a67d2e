#include "map/TradeManagement.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "rules/RulesObjects.h"
#include "system/Log.h"

namespace {

CTradeManagement* g_tradeManagement = nullptr;

// The lowest score a centre can beat.
constexpr int32_t kTradeLowestScore = -1000000000;

// The province of an id inside the map's table; null otherwise.
CProvince* TradeProvinceAt(int32_t id) {
    const CMap* map = GetMap();
    if (!map || id < 0 || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

int32_t TradeProvinceCount() {
    const CMap* map = GetMap();
    return map ? map->GetProvinceCount() : 0;
}

CFixedPoint TradeMapDistance(const CProvince& a, const CProvince& b) {
    const CMap* map = GetMap();
    return map ? map->GetDistance(a.GetId(), b.GetId()) : CFixedPoint(0);
}

const CReligionGroup* TradeReligionGroupOf(const CReligion* religion) {
    return religion ? religion->GetGroup() : nullptr;
}

// The colours file: color = { r g b } entries, in file order.
class CCotColourList : public CPersistent {
public:
    explicit CCotColourList(std::vector<CColor>& colours) : m_colours(colours) {}

    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId != KW_COLOR) {
            reader.SkipBlock();
            return;
        }
        CColor colour;
        colour.Read(reader);
        m_colours.push_back(colour);
    }

private:
    std::vector<CColor>& m_colours;
};

// COTGAIN and COTREMOVE, unless the player has not discovered the province
// while discovery counts.
void PostCenterMessage(const char* type, CProvince& province) {
    if (IsDiscoveryOn() && !province.IsDiscoveredBy(GetPlayerCountryIndex())) return;
    MessageParameterList parameters;
    AppendTradeTextParameters(parameters);
    parameters.Append({"PROV", province.GetName()});
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_GOV")});
    ShowMessage(CMessage(FindMessageType(type), parameters, province.GetOwnerTag(), &province, CCountryTag()));
}

}  // namespace

// The player's country's parameters that open every trade message.
void AppendTradeTextParameters(MessageParameterList& parameters) {
    const CCountry* player = GetCountryDatabase()->GetCountryByIndex(GetPlayerCountryIndex());
    if (!player) return;
    parameters.Append({"MONARCHNAME", player->GetMonarch() ? player->GetMonarch()->GetName() : std::string()});
    parameters.Append({"COUNTRY", player->GetName()});
    parameters.Append({"MONARCHTITLE", player->GetRulerTitle()});
    parameters.Append({"ACTUALMONARCHTITLE", player->GetRulerTitle()});
}

// --- the province's side -------------------------------------------------------------

CFixedPoint CProvince::GetTradeManagementPriority() const {
    if (!HasOwner()) return CFixedPoint(-1000);
    CFixedPoint priority = GetGoodsProduced() + CFixedPoint(100);
    if (m_centerOfTrade && m_centerOfTrade->GetLocation()) {
        const CFixedPoint distance = TradeMapDistance(*this, *m_centerOfTrade->GetLocation());
        priority = priority + FixedMultiply(distance, CFixedPoint(10000));
    }
    if (const CCountry* owner = GetOwnerCountry())
        priority = priority + FixedMultiply(owner->GetTradeEfficiency(), CFixedPoint(3000));
    return priority;
}

// --- the management -------------------------------------------------------------------

CTradeManagement::CTradeManagement() = default;

CTradeManagement::~CTradeManagement() {
    if (g_tradeManagement == this) g_tradeManagement = nullptr;
    Clear();
}

void CTradeManagement::ReadColours(CReader& reader) {
    CCotColourList list(m_colours);
    list.Read(reader);
}

void CTradeManagement::LoadColours() {
    // Only the map's looks hang on it: without the list every region, culture
    // group and centre keeps the colour it has.
    LoadOptionalCommonRulesFile("cot_colors.txt", [this](CReader& reader) { ReadColours(reader); });
}

void CTradeManagement::ColourCultureGroups() const {
    size_t next = 0;
    for (CCultureGroup* group : GetCultureDatabase().GetEntries()) {
        if (next >= m_colours.size()) return;
        if (group && group->GetIndex() != 0) group->SetColor(m_colours[next++]);
    }
}

void CTradeManagement::AssignColours() {
    const size_t n = std::min(m_centers.size(), m_colours.size());
    for (size_t i = 0; i < n; ++i) m_centers[i]->SetColour(m_colours[i]);
}

CCenterOfTrade* CTradeManagement::FindCenterAt(const CProvince* province) const {
    for (const auto& center : m_centers)
        if (center->GetLocation() == province) return center.get();
    return nullptr;
}

CCenterOfTrade* CTradeManagement::CreateCenterOfTrade(CProvince& province, bool recordHistory) {
    // A province seats one centre: a second one there (a script's "cot = yes"
    // on a centre) could not be saved, as a save names centres by location.
    if (CCenterOfTrade* seated = FindCenterAt(&province)) return seated;
    m_centers.push_back(std::make_unique<CCenterOfTrade>(&province));
    CCenterOfTrade* center = m_centers.back().get();
    if (CCenterOfTrade* old = province.GetCenterOfTrade()) old->RemoveProvince(&province);
    province.SetCenterOfTrade(center);
    center->AddProvince(&province);
    if (recordHistory) province.AddHistoryEntry(std::make_unique<CCoTChange>(&province, true), GetCurrentGameDate());
    PostCenterMessage("COTGAIN", province);
    return center;
}

void CTradeManagement::DestroyCenterOfTrade(CProvince& province, bool recordHistory) {
    if (recordHistory) province.AddHistoryEntry(std::make_unique<CCoTChange>(&province, false), GetCurrentGameDate());
    const auto found = std::find_if(m_centers.begin(), m_centers.end(),
                                    [&province](const auto& center) { return center->GetLocation() == &province; });
    if (found == m_centers.end()) return;
    std::unique_ptr<CCenterOfTrade> removed = std::move(*found);
    m_centers.erase(found);
    province.SetCenterOfTrade(GetNullCenter());
    // A copy: re-assigning never touches the removed centre's list, but the
    // walk must not depend on that.
    const std::vector<CProvince*> members = removed->GetProvinces();
    for (CProvince* member : members) {
        member->SetCenterOfTrade(GetNullCenter());
        AssignProvinceToCenter(*member);
    }
    PostCenterMessage("COTREMOVE", province);
}

namespace {

// The terms of a centre's score for a province that may raise it; the rest
// only lower it.
constexpr int64_t kTradeSameOwner = 25000;
constexpr int64_t kTradeAtPeace = 5000;
constexpr int64_t kTradeNoCasusBelli = 2000;
constexpr int64_t kTradeDependency = 5000;
constexpr int64_t kTradeRoyalMarriage = 2000;
constexpr int64_t kTradeAcceptedCulture = 10000;
constexpr int64_t kTradeSameReligion = 5000;
constexpr int64_t kTradeSameCoast = 5000;
constexpr int64_t kTradeCoastalCenter = 10000;
// Those that hang on the two countries' relations, and those that need the
// location to have an owner.
constexpr int64_t kTradeMostRelationBonus = kTradeAtPeace + kTradeNoCasusBelli + kTradeDependency + kTradeRoyalMarriage;
constexpr int64_t kTradeMostHolderBonus = kTradeAcceptedCulture + kTradeSameReligion;

bool IsCoastalProvince(const CProvince& province) {
    const CProvinceTemplate* at = province.GetTemplate();
    return at && at->IsCoastal();
}

}  // namespace

int32_t CTradeManagement::ScaleScore(int64_t score, int64_t distance) {
    if (distance > 1000) score = score * 1000 / distance;
    return static_cast<int32_t>(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
}

bool CTradeManagement::ScaledScoreReaches(int64_t score, int64_t distance, int64_t least) {
    // The clamp keeps every value of 32 bits in its place.
    if (least <= INT32_MIN) return true;
    if (least > INT32_MAX) return false;
    if (distance <= 1000) return score >= least;
    // The quotient rounds towards zero: at least a positive bound when the
    // product reaches it, above the bound less one otherwise.
    const int64_t scaled = score * 1000;
    return least > 0 ? scaled >= least * distance : scaled > (least - 1) * distance;
}

CFixedPoint CTradeManagement::ScoreCenterFor(const CCenterOfTrade& center, const CProvince& province,
                                             int64_t priority, int64_t distance) {
    const CProvince& location = *center.GetLocation();
    const CCountry* owner = province.GetOwnerCountry();
    const CCountry* holder = location.GetOwnerCountry();
    int64_t score = priority;
    const bool unknown = IsDiscoveryOn() && owner && !location.IsDiscoveredBy(owner->GetTag());
    if (unknown) {
        if (!(holder && province.IsDiscoveredBy(holder->GetTag())))
            score -= location.GetContinent() == province.GetContinent() ? 999900 : 9999901;
    } else {
        const CDiplomacyStatus* status = owner && holder ? owner->GetDiplomacyStatus(holder->GetTag().GetIndex()) : nullptr;
        if (holder && holder == owner) score += kTradeSameOwner;
        if (!(owner && holder && IsAtWarWith(owner->GetTag(), holder->GetTag()))) score += kTradeAtPeace;
        if (!(status && status->HasImplicitCasusBelli())) score += kTradeNoCasusBelli;
        if (status && status->HasDependency()) score += kTradeDependency;
        if (status && status->HasRoyalMarriage()) score += kTradeRoyalMarriage;
        if (status && status->GetTradeRefusal()) score -= 50000;
        if (holder) {
            if (holder->HasAcceptedCulture(province.GetCulture())) score += kTradeAcceptedCulture;
            if (TradeReligionGroupOf(holder->GetReligion()) != TradeReligionGroupOf(province.GetReligion())) score -= 10000;
            if (holder->GetReligion() && holder->GetReligion() == province.GetReligion()) score += kTradeSameReligion;
        }
        const CProvinceTemplate* at = location.GetTemplate();
        const CProvinceTemplate* from = province.GetTemplate();
        const bool atCoast = at && at->IsCoastal();
        if (atCoast == (from && from->IsCoastal())) score += kTradeSameCoast;
        if (atCoast) score += kTradeCoastalCenter;
    }
    return CFixedPoint(ScaleScore(score, distance));
}

void CTradeManagement::SCenterTerms::SetPriority(int64_t value) {
    priority = value;
    // Every bonus of the relations, the culture and the religion (a centre
    // the owner has not discovered scores its priority or less).
    most = priority + kTradeMostRelationBonus;
    if (holder) most += kTradeMostHolderBonus;
    if (coastal) most += kTradeCoastalCenter;
}

std::vector<CTradeManagement::SCenterTerms> CTradeManagement::WeighCenters() {
    std::vector<SCenterTerms> terms;
    terms.reserve(m_centers.size());
    for (const auto& center : m_centers) {
        const CProvince& location = *center->GetLocation();
        const std::vector<int32_t>& distances = center->GetDistances();
        SCenterTerms& weighed = terms.emplace_back();
        weighed.center = center.get();
        weighed.distances = distances.data();
        weighed.distanceCount = distances.size();
        weighed.holder = location.GetOwnerCountry();
        weighed.coastal = IsCoastalProvince(location);
        weighed.SetPriority(location.GetTradeManagementPriority().GetRaw());
    }
    return terms;
}

void CTradeManagement::AssignWith(CProvince& province, const std::vector<SCenterTerms>& terms) {
    CCenterOfTrade* current = province.GetCenterOfTrade();
    if (!province.HasOwner()) {
        if (current) {
            current->RemoveProvince(&province);
            province.SetCenterOfTrade(GetNullCenter());
        }
        return;
    }
    if (current && current->GetLocation() == &province) return;
    constexpr size_t kNone = SIZE_MAX;
    const auto id = static_cast<size_t>(province.GetId());
    const CCountry* owner = province.GetOwnerCountry();
    const bool coastal = IsCoastalProvince(province);
    // The centre the province trades in is mostly the best again: weighed
    // first, it leaves most others unable to beat it before their scores.
    size_t first = kNone;
    for (size_t i = 0; i < terms.size() && first == kNone; ++i)
        if (terms[i].center == current) first = i;
    size_t best = kNone;
    int32_t bestScore = kTradeLowestScore;
    for (size_t step = first == kNone ? 1 : 0; step <= terms.size(); ++step) {
        const size_t i = step == 0 ? first : step - 1;
        if (step != 0 && i == first) continue;
        const SCenterTerms& center = terms[i];
        // Only a higher score takes the place of the best so far, and of
        // equal scores the centre listed first wins.
        const int64_t least = int64_t{bestScore} + (best != kNone && i < best ? 0 : 1);
        const int64_t distance = id < center.distanceCount
                                     ? center.distances[id]
                                     : TradeMapDistance(province, *center.center->GetLocation()).GetRaw();
        // A centre that could not beat it with the owners' and the coasts'
        // terms as they are and every other bonus is not weighed further.
        int64_t most = center.most;
        if (center.holder && center.holder == owner) most += kTradeSameOwner;
        if (center.coastal == coastal) most += kTradeSameCoast;
        if (!ScaledScoreReaches(most, distance, least)) continue;
        const int32_t score = ScoreCenterFor(*center.center, province, center.priority, distance).GetRaw();
        if (score >= least) {
            bestScore = score;
            best = i;
        }
    }
    if (current) current->RemoveProvince(&province);
    if (best == kNone) {
        // No centre at all: the province trades nowhere.
        province.SetCenterOfTrade(nullptr);
        return;
    }
    CCenterOfTrade* chosen = terms[best].center;
    province.SetCenterOfTrade(chosen);
    chosen->AddProvince(&province);
}

void CTradeManagement::AssignProvinceToCenter(CProvince& province) {
    const CCenterOfTrade* current = province.GetCenterOfTrade();
    const bool weighs = province.HasOwner() && !(current && current->GetLocation() == &province);
    AssignWith(province, weighs ? WeighCenters() : std::vector<SCenterTerms>());
}

bool CTradeManagement::AssignAllProvinces() {
    std::vector<SCenterTerms> terms = WeighCenters();
    const int32_t count = TradeProvinceCount();
    // A location's priority counts the distance to the centre it trades in,
    // which may be another one until its own turn here.
    std::vector<bool> isLocation(static_cast<size_t>(std::max(count, 0)), false);
    for (const SCenterTerms& center : terms) {
        const int32_t at = center.center->GetLocation()->GetId();
        if (at >= 0 && at < count) isLocation[static_cast<size_t>(at)] = true;
    }
    bool moved = false;
    for (int32_t id = 1; id < count; ++id) {
        CProvince* province = TradeProvinceAt(id);
        if (!province) continue;
        const CCenterOfTrade* before = province->GetCenterOfTrade();
        AssignWith(*province, terms);
        moved = moved || province->GetCenterOfTrade() != before;
        if (!isLocation[static_cast<size_t>(id)]) continue;
        for (SCenterTerms& center : terms)
            if (center.center->GetLocation() == province) center.SetPriority(province->GetTradeManagementPriority().GetRaw());
    }
    return moved;
}

void CTradeManagement::ReassignByProvince() {
    const auto provinceId = [](const std::unique_ptr<CCenterOfTrade>& center) {
        return center->GetLocation() ? center->GetLocation()->GetId() : 0;
    };
    std::stable_sort(m_centers.begin(), m_centers.end(),
                     [&provinceId](const auto& a, const auto& b) { return provinceId(a) < provinceId(b); });
    const int32_t count = TradeProvinceCount();
    for (int32_t id = 0; id < count; ++id) {
        CProvince* province = TradeProvinceAt(id);
        CCenterOfTrade* current = province ? province->GetCenterOfTrade() : nullptr;
        if (!current || current->GetLocation() == province) continue;
        current->RemoveProvince(province);
        province->SetCenterOfTrade(nullptr);
    }
    AssignAllProvinces();
}

int32_t CTradeManagement::GetWantedCenterCount() const {
    int32_t owned = 0;
    const int32_t count = TradeProvinceCount();
    for (int32_t id = 0; id < count; ++id)
        if (const CProvince* province = TradeProvinceAt(id); province && province->HasOwner()) ++owned;
    // The defines keep the divisor at 1.000 or more.
    const int32_t perCenter = std::max(GetDefines()->GetEconomyValue(CDefines::kProvincesPerCenterOfTrade).GetRaw() / 1000, 1);
    return owned / perCenter;
}

void CTradeManagement::BuildCandidates() {
    m_candidates.clear();
    const int32_t count = TradeProvinceCount();
    for (int32_t id = 0; id < count; ++id) {
        CProvince* province = TradeProvinceAt(id);
        if (!province || !province->HasOwner() || province->IsColony() || !province->HasCore(province->GetOwnerTag()))
            continue;
        if (std::find(m_stagnated.begin(), m_stagnated.end(), province) != m_stagnated.end()) continue;
        const CCenterOfTrade* center = province->GetCenterOfTrade();
        const CProvince* location = center ? center->GetLocation() : nullptr;
        if (location == province) continue;
        int64_t score = province->GetTradeManagementPriority().GetRaw();
        if (location) {
            if (location->GetTemplate() && location->GetTemplate()->IsNeighbor(province->GetId())) {
                score = score * 1000 / 10000;
                if (location->GetOwnerTag() == province->GetOwnerTag()) score = score * 1000 / 10000;
            }
        }
        m_candidates.emplace_back(province, CFixedPoint(static_cast<int32_t>(score)));
    }
    // Ascending; of equal scores the province met first stands at the back,
    // where the best is taken.
    std::reverse(m_candidates.begin(), m_candidates.end());
    std::stable_sort(m_candidates.begin(), m_candidates.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
}

void CTradeManagement::CreateFromBestCandidate() {
    if (m_candidates.empty()) return;
    CProvince* province = m_candidates.back().first;
    m_candidates.pop_back();
    CCenterOfTrade* center = CreateCenterOfTrade(*province, true);
    if (CCoTMerchant* record = center->GetMerchantRecord(province->GetOwnerTag().GetIndex())) record->SetMerchantCount(1);
}

void CTradeManagement::DailyUpdate() {
    for (const auto& center : m_centers) center->UpdateArrivals();
}

void CTradeManagement::MonthlyUpdate() {
    const CDefines* defines = GetDefines();
    const CFixedPoint limit = defines->GetEconomyValue(CCenterOfTrade::kStagnationLimitValue);
    std::vector<CProvince*> stagnant;
    for (const auto& center : m_centers)
        if (!(center->GetStagnation() < limit)) stagnant.push_back(center->GetLocation());
    for (CProvince* location : stagnant) {
        DestroyCenterOfTrade(*location, true);
        m_stagnated.push_back(location);
    }
    // A pass that moves no province changes nothing the next one reads: each
    // province's centre and so each location's priority stay, and every
    // centre's list is already in the order a pass leaves it (the provinces
    // it walks appended by id after those it passes over). The second pass
    // is needed only after a move or a new centre.
    const bool moved = AssignAllProvinces();
    const size_t centres = m_centers.size();
    if (GetWantedCenterCount() > static_cast<int32_t>(m_centers.size())) {
        BuildCandidates();
        CreateFromBestCandidate();
    }
    if (moved || m_centers.size() != centres) AssignAllProvinces();
    const CFixedPoint poor = defines->GetEconomyValue(kStagnationValueLimitValue);
    for (const auto& center : m_centers) {
        const int32_t payments = center->DistributeIncome();
        int64_t growth = payments < 2 ? 100 : 0;
        const CFixedPoint value = center->GetValue();
        if (value < FixedDividedBy(poor, CFixedPoint(2000))) growth += 500;
        if (value < FixedDividedBy(poor, CFixedPoint(4000))) growth += 2000;
        if (value < FixedDividedBy(poor, CFixedPoint(8000))) growth += 4000;
        center->SetStagnation(center->GetStagnation() + CFixedPoint(static_cast<int32_t>(growth * 1000 / 12000)));
    }
    if (m_stagnated.size() > kStagnatedKept) m_stagnated.erase(m_stagnated.begin());
    AssignColours();
}

void CTradeManagement::Clear() {
    for (const auto& center : m_centers)
        for (CProvince* province : center->GetProvinces())
            if (province->GetCenterOfTrade() == center.get()) province->SetCenterOfTrade(nullptr);
    m_centers.clear();
    m_candidates.clear();
    m_stagnated.clear();
}

void CTradeManagement::WriteMembers(CWriter& writer) const {
    for (const auto& center : m_centers) writer.WriteObject(KW_COT, *center);
    for (const CProvince* province : m_stagnated) writer.WriteInt(KW_STAGNATED, province->GetId());
}

void CTradeManagement::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_COT: ReadCenter(reader); return;
        case KW_STAGNATED: ReadStagnated(reader); return;
        default: reader.SkipBlock(); return;
    }
}

void CTradeManagement::ReadCenter(CReader& reader) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        LogLine(LOG_ERROR, "trademanagement", 300) << "centre of trade without a block in file " << reader.GetName()
                                                   << "; passed over.\n";
        return;
    }
    auto center = std::make_unique<CCenterOfTrade>();
    reader.ReadObject(*center);
    const int32_t id = center->GetReadLocationId();
    CProvince* location = id != 0 ? TradeProvinceAt(id) : nullptr;
    const char* refusal = nullptr;
    if (!location)
        refusal = "names no province";
    else if (FindCenterAt(location))
        refusal = "is already a centre of trade";
    if (refusal) {
        LogLine(LOG_ERROR, "trademanagement", 310) << "centre of trade at location " << id << " " << refusal
                                                   << " in file " << reader.GetName() << "; refused.\n";
        return;
    }
    center->SetLocation(location);
    // The location trades in its own centre, as when the centre is made.
    if (CCenterOfTrade* old = location->GetCenterOfTrade()) old->RemoveProvince(location);
    location->SetCenterOfTrade(center.get());
    center->AddProvince(location);
    m_centers.push_back(std::move(center));
}

void CTradeManagement::ReadStagnated(CReader& reader) {
    int32_t id = 0;
    if (!reader.ReadInt(id)) return;
    // Province 0 is never a centre's location, so never a stagnated one.
    CProvince* province = id != 0 ? TradeProvinceAt(id) : nullptr;
    if (!province) {
        LogLine(LOG_ERROR, "trademanagement", 320) << "stagnated centre of trade at location " << id
                                                   << " names no province in file " << reader.GetName()
                                                   << "; refused.\n";
        return;
    }
    m_stagnated.push_back(province);
}

void CTradeManagement::OnReadDone() { AssignColours(); }

void SetTradeManagement(CTradeManagement* management) { g_tradeManagement = management; }

CTradeManagement* GetTradeManagement() { return g_tradeManagement; }

void UpdateTradeOfProvince(CProvince& province) {
    if (g_tradeManagement) g_tradeManagement->AssignProvinceToCenter(province);
}
