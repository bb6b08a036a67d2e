// The lucky nations: up to eight computer countries the game favours. The
// marks are chosen on every machine alike from the game's random stream,
// for a new game and again after an annexation.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "game/WorldWalk.h"
#include "rules/Government.h"
#include "rules/Technology.h"
#include "system/Log.h"

namespace {

constexpr int32_t kLuckyPlaces = 8;
constexpr int32_t kLuckOption = 13;
constexpr int32_t kLuckyDrawCaller = 34;

// A country without provinces counts as absent, and null is accepted, so what LuckyFind returns
// can be passed straight in.
bool LuckyExists(const CCountry* country) { return country && country->GetNumOfProvinces() > 0; }

CCountry* LuckyFind(const char* tag) {
    const CCountryDatabase* table = GetCountryDatabase();
    if (!table) return nullptr;
    const CCountryTag found = table->FindTag(tag);
    return found.IsValid() ? GetCountry(found) : nullptr;
}

// The first of the two that owns land; the second (which may own none)
// otherwise.
CCountry* LuckyEither(const char* preferred, const char* fallback) {
    CCountry* first = LuckyFind(preferred);
    return LuckyExists(first) ? first : LuckyFind(fallback);
}

// Entries may be null or landless, so the caller has to filter them. In 1720, for example, the
// SPA/CAS, TUR and POR entries drop out while SWE stays; PRU needs at least seven provinces and
// NED at least six.
std::vector<CCountry*> LuckyHistoricalCandidates(int32_t year) {
    std::vector<CCountry*> list;
    if (year < 1700) {
        list.push_back(LuckyEither("SPA", "CAS"));
        list.push_back(LuckyFind("TUR"));
    }
    list.push_back(LuckyEither("RUS", "MOS"));
    list.push_back(LuckyEither("GBR", "ENG"));
    list.push_back(LuckyFind("FRA"));
    list.push_back(LuckyFind("HAB"));
    if (CCountry* prussia = LuckyFind("PRU"); prussia && prussia->GetNumOfProvinces() > 6) list.push_back(prussia);
    if (CCountry* dutch = LuckyFind("NED"); dutch && dutch->GetNumOfProvinces() > 5) list.push_back(dutch);
    if (year < 1700) list.push_back(LuckyFind("POR"));
    if (year < 1750) list.push_back(LuckyFind("SWE"));
    return list;
}

// The random candidate's score: land held as cores, the technology group
// and the tax base, cut for governments with long terms, plus a draw.
int32_t LuckyScore(const CCountry& country, bool logRandom) {
    const int64_t groupModifier = country.GetTechnologyGroup().GetModifier().GetRaw();
    const int64_t b = groupModifier * 100000 / 1000;
    const int64_t cores = static_cast<int64_t>(country.GetCoreProvinces().size());
    const int64_t owned = country.GetNumOfProvinces();
    const int64_t tax = country.GetTotalBaseTax().GetRaw();
    // The doubled tax stops counting at a raw 50000, so a very rich country gains no more than
    // 100000 here.
    const int64_t t = std::min<int64_t>(tax * 2, 100000);
    if (logRandom) {
        LogLine(LOG_RANDOM, "gamestate", 2014) << "Lucky Check " << country.GetName();
        LogLine(LOG_RANDOM, "gamestate", 2015) << "TechgroupMod " << groupModifier / 1000;
        LogLine(LOG_RANDOM, "gamestate", 2016) << "Tax " << tax / 1000;
    }
    // Each core beyond the number of provinces owned adds 10000, and each province beyond the
    // number of cores takes 10000 off. With a raw modifier of 1000, five cores, three provinces
    // and a raw tax of 10000, g is 20000 + 100000 + 20000 = 140000.
    int64_t g = (cores - owned) * 10000 + b + t;
    const CGovernment* government = country.GetGovernment();
    if (government && government->GetPolicyChangeInterval(country).GetRaw() > 1250) g = g * 1000 / 10000;
    if (g < 0) g = 0;
    // One value is drawn for every scored country, even when g is 0, so all machines must score
    // the same countries in the same order to stay in step. For g = 140000 the score is the draw
    // modulo 141, plus 140 / 8 = 17.
    const int64_t r = GetRandom(kLuckyDrawCaller);
    return static_cast<int32_t>(r % (g / 1000 + 1) + (g / 1000) / 8);
}

void LuckyMark(CCountry& country, int32_t sourceLine, const std::string& text) {
    country.SetLucky(true);
    LogLine(LOG_GAME, "gamestate", sourceLine) << country.GetTag().GetText() << text;
}

}  // namespace

void CGameState::ChooseLuckyNations() {
    const int32_t luck = GetGameplayOption(kLuckOption);
    // This setting takes the mark from every country that owns land and ends before any draw.
    if (luck == 2) {
        ForEachWorldCountry(0, [](CCountry& country) {
            if (LuckyExists(&country)) country.SetLucky(false);
        });
        return;
    }
    // Only marked countries that still own land use up a place, so an annexed one frees its place
    // for the next choice.
    int32_t free = kLuckyPlaces;
    ForEachWorldCountry(0, [&](CCountry& country) {
        if (LuckyExists(&country) && country.IsLucky()) --free;
    });
    // The historical list goes first and needs no draw; what it leaves free is filled by score
    // below. Skipping countries already marked keeps them from being counted against the places
    // twice.
    if (luck == 0) {
        for (CCountry* candidate : LuckyHistoricalCandidates(m_date.GetYear())) {
            if (!LuckyExists(candidate) || candidate->IsLucky() || GetCountryController(candidate->GetTag()) != 0)
                continue;
            LuckyMark(*candidate, 1960, " is a 'lucky' nation (historical).");
            --free;
        }
    }
    // With no place left nothing is scored, so the random stream is not advanced.
    if (free <= 0) return;
    struct SLuckyCandidate {
        CCountry* country;
        int32_t score;
    };
    std::vector<SLuckyCandidate> candidates;
    const bool logRandom = IsRandomLogEnabled();
    // Serves only the log line below; the choice itself rests on the order of the list.
    int32_t best = 0;
    ForEachWorldCountry(0, [&](CCountry& country) {
        if (!LuckyExists(&country)) {
            if (logRandom) LogLine(LOG_RANDOM, "gamestate", 1984) << "Luckycheck: " << country.GetName() << " does not exist.";
            return;
        }
        if (GetCountryController(country.GetTag()) != 0) {
            if (logRandom) LogLine(LOG_RANDOM, "gamestate", 1994) << "Luckycheck: " << country.GetName() << " Not AI.";
            return;
        }
        if (country.IsLucky()) {
            if (logRandom) LogLine(LOG_RANDOM, "gamestate", 2004) << "Luckycheck: " << country.GetName() << " allready Lucky.";
            return;
        }
        const int32_t score = LuckyScore(country, logRandom);
        // After every equal score: earlier countries first.
        auto at = candidates.begin();
        while (at != candidates.end() && at->score >= score) ++at;
        candidates.insert(at, {&country, score});
        if (score > best) {
            if (logRandom) LogLine(LOG_RANDOM, "gamestate", 2044) << "compare " << score << " best " << best;
            best = score;
        }
    });
    // The list runs from the highest score down. With two places free and scores 157, 90 and 90,
    // the 157 and the 90 met first in the walk are marked. A score of 0 can still win a place when
    // candidates are few.
    for (size_t i = 0; i < candidates.size() && static_cast<int32_t>(i) < free; ++i)
        LuckyMark(*candidates[i].country, 2058, " is a 'lucky' nation." + std::to_string(candidates[i].score));
}
