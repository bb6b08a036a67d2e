#pragma once
// The register of centres of trade. It owns every centre, decides in which
// centre each province trades, creates a centre where trade is thin (at most
// one a month, from the best candidate) and removes one that stagnates, and
// colours the centres from "cot_colors.txt".
//
// Save block (the game's "trade" key), in this order:
//
//   cot = { location = 12 ... }     each centre in list order
//   stagnated = 31                  each recently stagnated location, oldest first
//
// A centre whose location is 0, names no province or is already another
// centre's is refused with a log line, and so is a stagnated id naming no
// province. The colours and the candidates are not saved.
//
// The game will hold one; until then its owner (a test, a tool) installs it
// with SetTradeManagement so a province that changes owner is re-assigned.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "graphics/Color.h"

class CCenterOfTrade;
class CCountry;
class CProvince;
class CReader;
class CWriter;

class CTradeManagement : public CPersistent {
public:
    // Economy values the management reads.
    static constexpr size_t kStagnationValueLimitValue = 31;
    // Stagnated locations kept out of the candidates.
    static constexpr size_t kStagnatedKept = 5;

    CTradeManagement();
    ~CTradeManagement() override;
    CTradeManagement(const CTradeManagement&) = delete;
    CTradeManagement& operator=(const CTradeManagement&) = delete;

    // --- colours ---
    // Reads color = { r g b } entries into the colours; other entries are
    // passed over.
    void ReadColours(CReader& reader);
    // "cot_colors.txt" of the common folder, when there is one.
    void LoadColours();
    const std::vector<CColor>& GetColours() const { return m_colours; }
    // The culture groups of the file, in load order, take the colours in
    // order until either runs out.
    void ColourCultureGroups() const;
    // The n-th centre takes the n-th colour; centres beyond keep theirs.
    void AssignColours();

    // --- centres ---
    const std::vector<std::unique_ptr<CCenterOfTrade>>& GetCentersOfTrade() const { return m_centers; }
    // The first centre located in the province; null when none.
    CCenterOfTrade* FindCenterAt(const CProvince* province) const;
    CCenterOfTrade* CreateCenterOfTrade(CProvince& province, bool recordHistory);
    void DestroyCenterOfTrade(CProvince& province, bool recordHistory);
    // Chooses the centre the province trades in.
    void AssignProvinceToCenter(CProvince& province);
    // Every province of the map from id 1 on. True when a province came to
    // trade in another centre (or in none): a pass that moves none leaves
    // the next one nothing to change.
    bool AssignAllProvinces();
    // Lists the centres by the id of their province and assigns every other
    // province afresh, as though none had traded anywhere: what it leaves
    // depends only on which centres there are, not on the order they were
    // made and ended in (the history reaches a date by more than one way).
    void ReassignByProvince();
    // Provinces with an owner (province 0 counted) per economy value 5.
    int32_t GetWantedCenterCount() const;
    void BuildCandidates();
    const std::vector<std::pair<CProvince*, CFixedPoint>>& GetCandidates() const { return m_candidates; }
    // The last (best) candidate becomes a centre with one merchant of its owner.
    void CreateFromBestCandidate();
    const std::vector<CProvince*>& GetStagnated() const { return m_stagnated; }
    // Every centre's arrivals, in list order.
    void DailyUpdate();
    // The month's trade: stagnated centres go (their locations join the
    // stagnated list), provinces are assigned, one centre is made while
    // fewer than wanted exist, every centre pays its merchants and grows
    // stagnant when poor, the oldest of more than five stagnated
    // locations may become a candidate again, and the colours are given.
    void MonthlyUpdate();
    // Deletes every centre and empties the lists (the colours stay).
    void Clear();

    // A score as a centre's weight for a province at that distance (raw):
    // divided by the distance beyond one and kept to 32 bits. It never
    // falls as the score grows.
    static int32_t ScaleScore(int64_t score, int64_t distance);
    // ScaleScore(score, distance) >= least, without dividing (a score of
    // -2^31 .. 2^32 and a distance of 0 .. 2^31 - 1).
    static bool ScaledScoreReaches(int64_t score, int64_t distance, int64_t least);

    // --- the save block ---
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Assigns the colours.
    void OnReadDone() override;

private:
    // A centre as the assignment weighs it: its location's priority (raw),
    // which assigning a province changes only when that province is the
    // location, its distances to the provinces by id, the location's owner,
    // whether it lies on the coast, and the most its score can be before the
    // terms that hang on the province's owner and coast.
    struct SCenterTerms {
        CCenterOfTrade* center = nullptr;
        int64_t priority = 0;
        const int32_t* distances = nullptr;
        size_t distanceCount = 0;
        const CCountry* holder = nullptr;
        bool coastal = false;
        int64_t most = 0;

        void SetPriority(int64_t value);
    };

    // The score of a centre for a province, as AssignProvinceToCenter weighs
    // it, from the centre location's priority and its distance to the
    // province (both raw).
    static CFixedPoint ScoreCenterFor(const CCenterOfTrade& center, const CProvince& province, int64_t priority,
                                      int64_t distance);
    // Every centre's terms, in list order.
    std::vector<SCenterTerms> WeighCenters();
    // AssignProvinceToCenter with the centres' terms as they stand.
    static void AssignWith(CProvince& province, const std::vector<SCenterTerms>& terms);
    void ReadCenter(CReader& reader);
    void ReadStagnated(CReader& reader);

    std::vector<CColor> m_colours;
    std::vector<std::unique_ptr<CCenterOfTrade>> m_centers;
    std::vector<std::pair<CProvince*, CFixedPoint>> m_candidates;
    std::vector<CProvince*> m_stagnated;
};

// The management the game runs with (null: none, and a change of owner
// re-assigns nothing). The caller keeps it alive while it is installed.
void SetTradeManagement(CTradeManagement* management);
CTradeManagement* GetTradeManagement();

// What the trade management is told of a province whose owner changed: it
// may trade elsewhere now.
void UpdateTradeOfProvince(CProvince& province);
