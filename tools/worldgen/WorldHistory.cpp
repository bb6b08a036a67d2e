#include "worldgen/WorldHistory.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "common/SplitMixRandom.h"
#include "core/Conversions.h"
#include "core/Exception.h"
#include "core/Path.h"
#include "country/Country.h"
#include "country/AdvisorManagement.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "game/GameState.h"
#include "history/HistoryDatabase.h"
#include "data/Random.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "graphics/Color.h"
#include "map/CenterOfTrade.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelType.h"
#include "map/TradeManagement.h"
#include "military/Leader.h"
#include "military/War.h"
#include "rules/AdvisorType.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/Government.h"
#include "rules/KT7Date.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/RulesObjects.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"
#include "rules/UnitType.h"
#include "system/Log.h"
#include "system/System.h"
#include "worldgen/WorldGen.h"

namespace {

// The share of the land provinces the countries take, in thousandths.
constexpr int32_t kHistoryOwnedShare = 700;
// The owner records stand this many years before the start.
constexpr int32_t kHistoryLandYears = 100;
constexpr int32_t kHistoryElectors = 7;
constexpr int32_t kHistoryMarriages = 4;
// Mixed into the seed for the centres of trade's own stream.
constexpr uint64_t kHistoryTradeStream = 0x5EC7C07DA7E5C0DEull;
// Every capital's building.
constexpr const char* kHistoryCapitalBuilding = "granary_hall";
// The buildings the history's years hand out, in the order it draws them.
constexpr const char* kHistoryBuildings[] = {"granary_hall", "fort1",      "fort2",       "harbour_quay",
                                             "toll_house",   "royal_mint", "weaving_mill"};
// The sample decisions the history names: the first country takes one at the
// start, and the second country's capital one of the province decisions.
constexpr const char* kHistoryCountryDecision = "found_guild_charter";
constexpr const char* kHistoryProvinceDecision = "raise_market_roads";
// The advisor who waited too long: ten years past an unhired advisor's stay.
constexpr int32_t kHistoryStaleAdvisorSkill = 6;
constexpr int32_t kHistoryStaleAdvisorExtraYears = 10;
// The least ferocity and hostileness of the natives next to a country's
// land: 6 to 9 and 7 to 9 make a monthly rising in a colony 49 to 121 in
// 10,000 under the computer, five times that under a human.
constexpr int32_t kHistoryFierceNatives = 6;
// The revolt going on over the start: its rebel type, name and leader, and
// the days before the start on which it broke out.
constexpr const char* kHistoryRevoltType = "peasant_rebels";
constexpr const char* kHistoryRevoltName = "The Salt Tax Rising";
constexpr const char* kHistoryRevoltLeader = "Edric Tallow";
constexpr int32_t kHistoryRevoltDaysBeforeStart = 75;
constexpr int32_t kHistoryHostileNatives = 7;
// Mixed into the seed for the stream that draws the world's mix of peoples
// and faiths, so that the rest of the history of a seed draws as it would
// without them.
constexpr uint64_t kHistoryMixStream = 0x6D1C5EED0F0F1C57ull;
// One owned border province in this many (no capital) is of the people of
// the country across the border.
constexpr int32_t kHistoryBorderFolkOdds = 4;
// Every second country (from the second) has a province where a sister faith
// of its own took hold (a heretic minority), every third (from the third)
// one that kept a faith of another group (heathens, whom missionaries may
// convert). The heresy took hold this many years before the start at the
// latest.
constexpr int32_t kHistoryHeresyYearsBeforeStart = 10;
// A conqueror's core comes after the years of the rules' core define (the
// game gives one then, and its start reports an owner held that long
// without one).
constexpr size_t kHistoryCoreYearsDefine = 8;
// The border war: two neighbours free of the other sample wars fight from
// six years before the start to two years after it. The attacker takes the
// defender's richest border town five years before the start and raises its
// taxes; four years before the start one of the defender's people, where
// separatists rise four months before the start and hold the town over it,
// going over to the country of their people once their defection delay has
// passed; three years before the start another, which takes its faith ten
// months before the start.
constexpr int32_t kHistoryWarTax = 12;
constexpr int32_t kHistoryBorderWarYearsBeforeStart = 6;
constexpr int32_t kHistoryBorderWarYearsAfterStart = 2;
constexpr const char* kHistoryHoldType = "separatist_rebels";
constexpr const char* kHistoryHoldName = "The League of the Old Border";
constexpr const char* kHistoryHoldLeader = "Bera Vask";
constexpr int32_t kHistoryHoldMonthsBeforeStart = 4;
// The casus belli the start inherits: a country's grievance against a
// neighbour, dated this many days before the start. The rules hold a casus
// belli for 365 days after its start, so the game's monthly sweep ends it
// within the first year of play; the history ends it the day after those
// days, so that a later start does not carry it either.
constexpr int32_t kHistoryGrievanceDaysBeforeStart = 150;
constexpr int32_t kHistoryCasusBelliDays = 365;
// The seat abroad: a country at peace over the start whose court sat these
// years before the start in a town of its own apart from its land, while
// its heartland around the old capital is at least five provinces and it
// holds eight or more in all (the computer's rule for moving a capital home
// needs the capital's land to be at most an eighth of the country's). The
// town has this many people.
constexpr int32_t kHistorySeatYearsBeforeStart = 3;
constexpr int32_t kHistorySeatHeartland = 5;
constexpr int32_t kHistorySeatProvinces = 8;
constexpr int32_t kHistorySeatPeople = 12000;
// The island holding: a port on an island nobody else ever holds, its
// people so many.
constexpr int32_t kHistoryIslandPeople = 6000;
// The one-province country's town.
constexpr int32_t kHistoryOneProvincePeople = 9000;
constexpr const char* kHistoryAdvisorGivenNames[] = {"Aldric", "Bera", "Casimir", "Dagny", "Edric", "Fenna", "Gerolt"};
constexpr const char* kHistoryAdvisorFamilyNames[] = {"Vask", "Orlen", "Mirek", "Tallow", "Brenn"};

// Text files are single-byte with CRLF line ends; a block's lines are
// indented by a tab per level.
class CHistoryText {
public:
    explicit CHistoryText(int32_t depth = 0) : m_depth(depth) {}
    void Line(const std::string& text) {
        m_text.append(static_cast<size_t>(m_depth), '\t');
        m_text += text;
        m_text += "\r\n";
    }
    void Open(const std::string& key) {
        Line(key + " = {");
        ++m_depth;
    }
    void Close() {
        --m_depth;
        Line("}");
    }
    void Value(const std::string& key, const std::string& value) { Line(key + " = " + value); }
    void Value(const std::string& key, int64_t value) { Line(key + " = " + std::to_string(value)); }
    void Quoted(const std::string& key, const std::string& value) { Line(key + " = \"" + value + "\""); }
    void Whole(const std::string& key, int64_t units) { Line(key + " = " + std::to_string(units) + ".000"); }
    bool IsEmpty() const { return m_text.empty(); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    int32_t m_depth;
};

// A dated history: blocks filed by date (equal dates in the order made), so
// the files are written in date order and read in linear time.
class CDatedHistory {
public:
    CHistoryText& Undated() { return m_undated; }
    CHistoryText& At(const CKT7Date& date) {
        m_blocks.emplace_back(date, CHistoryText(1));
        return m_blocks.back().second;
    }
    std::string Text() const {
        std::vector<const std::pair<CKT7Date, CHistoryText>*> order;
        for (const auto& block : m_blocks) order.push_back(&block);
        std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
            return a->first.GetTimeCount() < b->first.GetTimeCount();
        });
        std::string text = m_undated.Text();
        for (const auto* block : order) {
            text += block->first.ToString() + " = {\r\n";
            text += block->second.Text();
            text += "}\r\n";
        }
        return text;
    }
    bool IsEmpty() const { return m_undated.IsEmpty() && m_blocks.empty(); }

private:
    CHistoryText m_undated;
    std::vector<std::pair<CKT7Date, CHistoryText>> m_blocks;
};

// The world loaded from inside its folder as the game loads it; the working
// folder and the system are put back when it goes.
class CHistoryWorldLoad {
public:
    bool Load(const std::string& folder, std::string& error) {
        std::error_code code;
        m_previous = std::filesystem::current_path(code);
        std::filesystem::current_path(folder, code);
        if (code) {
            error = "cannot enter " + folder + ": " + code.message();
            return false;
        }
        m_entered = true;
        m_startUp.StartSystem();
        m_startUp.StartDataLanguage();
        m_startUp.CreateDataFolders();
        m_started = true;
        if (!m_startUp.BuildTextDatabase()) {
            error = "the texts of " + folder + " do not load";
            return false;
        }
        m_startUp.LoadDefines();
        // What a failed load left behind goes with this object too.
        m_loaded = true;
        try {
            LoadDatabases();
        } catch (const CException& e) {
            error = "the rules of " + folder + " do not load: " + e.GetDescription();
            return false;
        }
        if (!GetMap() || !GetMap()->IsBuilt()) {
            error = "the map of " + folder + " does not load";
            return false;
        }
        return true;
    }
    ~CHistoryWorldLoad() {
        if (m_loaded) {
            ResetProvinces();
            DestroyDatabases();
        }
        if (m_started) ShutdownSystem();
        std::error_code code;
        if (m_entered) std::filesystem::current_path(m_previous, code);
    }

private:
    CStartUp m_startUp;
    std::filesystem::path m_previous;
    bool m_entered = false;
    bool m_started = false;
    bool m_loaded = false;
};

// Land a country may hold: a land province with neighbours.
bool IsHistoryLand(const CProvince* province) {
    return province && province->IsLand() && province->GetTemplate()->GetNumNeighbors() > 0;
}

bool IsHistoryLandBorder(const SNeighbor& n) { return n.kind == NEIGHBOR_LAND || n.kind == NEIGHBOR_RIVER; }

bool IsHistoryInland(const CProvince* province) { return !province->GetTemplate()->IsCoastal(); }

CProvince* HistoryProvince(int32_t id) {
    CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
}

CKT7Date YearsFrom(const CKT7Date& date, int32_t years) {
    CKT7Date moved = date;
    moved.AddYears(years);
    return moved;
}

CKT7Date DaysFrom(const CKT7Date& date, int32_t days) {
    CKT7Date moved = date;
    moved.AddDays(days);
    return moved;
}

// year.month.day.
CKT7Date HistoryDateOf(int32_t year, int32_t month, int32_t day) {
    return CKT7Date(std::to_string(year) + "." + std::to_string(month) + "." + std::to_string(day));
}

const CGovernment* HistoryGovernment(const char* name) {
    const CGovernment* government = GetGovernmentDatabase().Find(name);
    return government && government->IsValid() ? government : nullptr;
}

// A file name part: the name as the game shows it, without the characters a
// file name cannot hold.
std::string HistoryFileName(const std::string& name) {
    std::string out;
    for (char c : name) out += (c == '/' || c == '\\' || c == ':' || c == '"' || c == '*' || c == '?') ? '_' : c;
    return out;
}

// A relation block of the diplomacy file: its two countries, its start and,
// when it has one, its end.
void WriteHistoryRelation(CHistoryText& text, const char* key, const CCountry& first, const CCountry& second,
                          const CKT7Date& begun, const CKT7Date* ended) {
    text.Open(key);
    text.Quoted("first", first.GetTag().GetText());
    text.Quoted("second", second.GetTag().GetText());
    text.Quoted("start_date", begun.ToString());
    if (ended) text.Quoted("end_date", ended->ToString());
    text.Close();
}

// What the generator decides of one country that receives land.
struct SHistoryCountry;
bool IsHistoryCrown(const SHistoryCountry& entry);

struct SHistoryCountry {
    CCountry* country = nullptr;
    int32_t capital = 0;
    std::vector<int32_t> provinces;  // the capital first, then in the order taken
    const CCulture* culture = nullptr;
    const CReligion* religion = nullptr;
    const CGovernment* government = nullptr;
    const CTechnologyGroup* group = nullptr;  // the technology group of its history
    CDatedHistory history;
    int32_t leadersMade = 0;
};

// A crown: a monarchy that is no theocracy, fit to marry, unite and reign
// over the empire.
bool IsHistoryCrown(const SHistoryCountry& entry) {
    return entry.government && entry.government->IsMonarchy() && !entry.government->IsReligious();
}

class CHistoryGenerator {
public:
    CHistoryGenerator(uint64_t seed, SWorldFiles& files, SWorldHistorySummary& summary)
        : m_random(seed),
          m_tradeRandom(seed ^ kHistoryTradeStream),
          m_files(files),
          m_summary(summary),
          m_mix(seed ^ kHistoryMixStream) {}
    void Generate();

private:
    void ShareLand();
    void DescribeProvinces();
    void MakeCourts();
    void MakeRuler(SHistoryCountry& entry, const CKT7Date& crowned, bool republic);
    void MakeLeader(SHistoryCountry& entry, const CKT7Date& date);
    void MakeReigns(SHistoryCountry& entry, size_t k);
    // A country's government, people, faith, groups, capital and rulers
    // over the period (the k-th of the landed countries).
    void MakeCourt(SHistoryCountry& entry, size_t k);
    void MakeDiplomacy();
    // An overlord with vassals of its own religion group over the start,
    // made after the wars and the period so that nothing else of the
    // history moves: see the definition.
    void MakeVassals();
    // Old friendships: the crowns of the personal union, and the first
    // couple of houses married at the start, count each other as
    // historical friends from the land date on. No number is drawn.
    void MakeHistoricalFriends();
    // The casus belli the start inherits, dated on the day given: held by
    // the first country (in the countries' order) at peace from that year to
    // the start's on its first neighbour (at the end of the day's year) that
    // nothing binds to it over those years, appended to the relations file.
    void MakeGrievance(const CKT7Date& date);
    void MakeWars();
    void MakePeriod();
    // What the land is at the start as far as the seat abroad asks: owners,
    // peoples, faiths, cores and forts, taken as the walk over the period
    // enters the start's year (what that year changes before the start only
    // brings land closer to its owner's people and faith, or adds cores).
    void NoteStartLand();
    // The seat abroad (see its constants), made once the rest of the history
    // is drawn so that nothing drawn moves: of the countries at peace in the
    // start's year that hold none of the start's rebel land and have a
    // heartland with a fortified province of their people and faith under
    // their core, the one with the most land (the first in order among
    // equals) takes the first land that nobody ever holds and that borders
    // none it ever holds (on its capital's continent if there is such land)
    // and makes it its capital, people, faith and all.
    void MakeSeatAbroad();
    // The island holding, made once the rest of the history is drawn,
    // without a draw: the first port (by id) nobody ever holds whose every
    // neighbour is sea goes to the first country in order that holds a port
    // at the start and not the colony, from the land date, people, faith,
    // core and all. Its owner reaches it only by sea.
    void MakeIslandHold();
    void SettleHeldLand(int32_t id, size_t k, int32_t people);
    // The one-province country: the first regular country of the table
    // the land left without any, and the first land free at the land date
    // (on the home continent when there is such land) next to a country's
    // land. The land is kept from the settlers of the period (reserved
    // before it, without a draw); the country is made last, so that nothing
    // drawn before moves: a crown of the people and faith of the largest
    // country at the start, which therefore sees a small kinsman to
    // protect, holding the land from the land date.
    void ReserveOneProvince();
    void MakeOneProvinceCountry();
    struct SOneProvince {
        CCountry* country = nullptr;
        int32_t province = 0;
    } m_oneProvince;
    // The revolt going on over the start, on the date given: in the first
    // province (by id) that a country holds and that is not its capital.
    void MakeStartRevolt(const CKT7Date& date);
    void AddWarFile(const std::string& name, const CDatedHistory& history);
    void WriteBattle(CHistoryText& block, int32_t location);
    bool IsFree(size_t k, int32_t from, int32_t to) const;
    // True when the two countries are allied, in union or overlord and
    // vassal in some year from `from` to `to` (the game holds no war between
    // such countries).
    bool IsBound(size_t a, size_t b, int32_t from, int32_t to) const;
    // True when the province has a land border with a province a country
    // holds.
    bool BordersOwnedLand(const CProvince& province) const;
    // The province, if any, of country `defender` on its border with country
    // `attacker` (its capital left out), drawn.
    int32_t FrontProvince(size_t attacker, size_t defender);
    // The countries with a province other than their capital on a land
    // border of the country, in table order; with `capitals`, also those
    // whose only land on the border is their capital.
    std::vector<size_t> NeighbourCountries(size_t country, bool capitals = false) const;
    void MakeAdvisors();
    // Who holds the province at the start (an index into the countries, -1
    // for nobody): the land as the period entered the start's year, with
    // the seat abroad, the island and the one-province country's land.
    int32_t StartHolder(int32_t id) const;
    // The empire, made once the rest of the history is drawn, without a
    // draw: the land the emperor holds at the start and the free land next
    // to it are the empire's from the land date (only the emperor's capital
    // lies in it, so no other country counts as a member under the rules);
    // the other electors hold land outside it.
    void MakeEmpire();
    void MakeDiscovery();
    void WriteCountries();
    // The peoples and faiths of the land date that are not their owner's:
    // border folk, heretics and heathens (on the mix stream).
    void MakeMinorities(std::vector<const CCulture*>& cultureOf, std::vector<const CReligion*>& religionOf,
                        std::vector<std::pair<int32_t, const CReligion*>>& heresies);
    // The land of `defender` on its land border with `attacker` that none of
    // the sample cases holds yet, its capital left out: the richest (then
    // the lower id); with `people`, only a province of that culture. 0 when
    // there is none.
    int32_t RichestFront(size_t attacker, size_t defender, const CCulture* people) const;
    // The province changes hands in a war: owner and controller in one block.
    // The loser keeps its core on land of its own culture group (the game
    // never drops that one); the conqueror's core comes when it has held the
    // land for the rules' years, counted from the first time it held it (at
    // once for land it held that long ago).
    CHistoryText& Conquer(int32_t id, size_t attacker, size_t defender, const CKT7Date& date);
    // The cores due by the end of the year, for land still held by the
    // country they were due to.
    void SettleCores(int32_t year);
    // The border war, begun in the year: the first neighbours (at the land
    // date) in the countries' order free of the other sample wars over its
    // years, which the wars of the period then leave alone.
    void MakeBorderWar(int32_t year);
    // The sample wars' conquests of the year, and at the end of the year
    // the town the rebels held going over.
    void MakeSampleConquests(int32_t year);
    void MakeDefection(int32_t year);
    bool IsSameCultureGroup(const CCulture* a, const CCulture* b) const {
        return a && b && a->GetGroup() && a->GetGroup() == b->GetGroup();
    }

    CSplitMixRandom m_random;
    // The centres of trade draw from a stream of their own, so that the rest
    // of the history of a seed stays what it was without them.
    CSplitMixRandom m_tradeRandom;
    // The countries' names draw from the game's own generator kind, seeded
    // from the stream.
    CRandomGenerator m_names;
    SWorldFiles& m_files;
    SWorldHistorySummary& m_summary;
    CKT7Date m_start;
    CKT7Date m_landDate;
    std::vector<CProvince*> m_land;
    std::vector<SHistoryCountry> m_countries;
    std::vector<int32_t> m_owner;  // per province id: index into m_countries, -1 none
    std::map<int32_t, CDatedHistory> m_provinces;
    CHistoryText m_advisors;
    int32_t m_advisorNumber = 0;
    CKT7Date m_end;
    // What the walk over the period has reached, per province id: the
    // religion and culture and the buildings.
    std::vector<const CReligion*> m_religionOf;
    std::vector<const CCulture*> m_cultureOf;
    std::vector<std::set<const CBuilding*>> m_buildingsOf;
    std::vector<std::set<int32_t>> m_coresOf;  // country indexes
    // Per country the years it is at war, [first, last].
    std::vector<std::vector<std::pair<int32_t, int32_t>>> m_warYears;
    // Per pair of countries (the lower index first) the years of their
    // alliances, unions and vassalage, [first, last].
    std::map<std::pair<size_t, size_t>, std::vector<std::pair<int32_t, int32_t>>> m_boundYears;
    // The royal marriages made over the start, by index.
    std::vector<std::pair<size_t, size_t>> m_marriedAtStart;
    // Per pair of countries (lower index first), the years of their wars
    // against each other, [first, last].
    std::map<std::pair<size_t, size_t>, std::vector<std::pair<int32_t, int32_t>>> m_enemyYears;
    void NoteEnemies(size_t a, size_t b, int32_t from, int32_t to) {
        m_enemyYears[{std::min(a, b), std::max(a, b)}].emplace_back(from, to);
    }
    bool AreEnemies(size_t a, size_t b, int32_t from, int32_t to) const {
        const auto found = m_enemyYears.find({std::min(a, b), std::max(a, b)});
        if (found == m_enemyYears.end()) return false;
        for (const auto& [first, last] : found->second)
            if (from <= last && first <= to) return true;
        return false;
    }
    int32_t m_warNumber = 0;
    // The mix of peoples and faiths draws from a stream of its own.
    CSplitMixRandom m_mix;
    // Per province id: the whole base tax drawn.
    std::vector<int32_t> m_taxOf;
    // Per province id, 1 for a minority, which the history's assimilation
    // passes over.
    std::vector<uint8_t> m_minority;
    // Per province id, 1 for a conquest of the border war, which no other war
    // takes nor assimilation touches.
    std::vector<uint8_t> m_sample;
    struct SDueCore {
        int32_t province = 0;
        size_t country = 0;
        CKT7Date due;
    };
    std::vector<SDueCore> m_dueCores;
    // Per province id: the day each country (by index) first held it. The
    // rules count a country's years of holding from the first (the history's
    // earliest record of it as owner), so its core comes that long after.
    std::vector<std::map<size_t, CKT7Date>> m_firstHeld;
    enum class ESampleConquest { Taxed, Converted, HeldByRebels };
    struct SSampleConquest {
        size_t attacker = 0, defender = 0;
        CKT7Date taken;
        ESampleConquest kind = ESampleConquest::Taxed;
    };
    std::vector<SSampleConquest> m_sampleConquests;
    // The land at the start (NoteStartLand), per province id.
    std::vector<int32_t> m_startOwner;
    std::vector<const CCulture*> m_startCulture;
    std::vector<const CReligion*> m_startReligion;
    std::vector<std::set<int32_t>> m_startCores;
    std::vector<uint8_t> m_startFort;
    // A province the rebels hold over the start goes over to a country of
    // its people on this date (none: 0).
    int32_t m_defecting = 0;
    size_t m_defectsTo = 0;
    CKT7Date m_defection;
};

void CHistoryGenerator::Generate() {
    m_names.Seed(static_cast<int32_t>(m_random.Next() & 0x7FFFFFFF));
    m_start = GetDefines()->GetStartDate();
    m_landDate = m_start;
    m_landDate.SetYear(std::max(m_start.GetYear() - kHistoryLandYears, 2));
    m_end = GetDefines()->GetEndDate();
    const CMap& map = *GetMap();
    m_owner.assign(static_cast<size_t>(map.GetProvinceCount()), -1);
    m_religionOf.assign(static_cast<size_t>(map.GetProvinceCount()), nullptr);
    m_cultureOf.assign(static_cast<size_t>(map.GetProvinceCount()), nullptr);
    m_buildingsOf.assign(static_cast<size_t>(map.GetProvinceCount()), {});
    m_coresOf.assign(static_cast<size_t>(map.GetProvinceCount()), {});
    m_taxOf.assign(static_cast<size_t>(map.GetProvinceCount()), 0);
    m_minority.assign(static_cast<size_t>(map.GetProvinceCount()), 0);
    m_sample.assign(static_cast<size_t>(map.GetProvinceCount()), 0);
    m_firstHeld.assign(static_cast<size_t>(map.GetProvinceCount()), {});
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        if (CProvince* province = HistoryProvince(id); IsHistoryLand(province)) m_land.push_back(province);
    ShareLand();
    DescribeProvinces();
    MakeCourts();
    MakeDiplomacy();
    m_warYears.assign(m_countries.size(), {});
    MakeWars();
    ReserveOneProvince();
    MakePeriod();
    MakeVassals();
    MakeHistoricalFriends();
    MakeAdvisors();
    MakeSeatAbroad();
    MakeIslandHold();
    MakeOneProvinceCountry();
    MakeEmpire();
    MakeDiscovery();
    WriteCountries();
    for (const auto& [id, history] : m_provinces) {
        const CProvince* province = HistoryProvince(id);
        m_files.files["history/provinces/" + std::to_string(id) + " - " + HistoryFileName(province->GetName()) +
                      ".txt"] = history.Text();
        ++m_summary.provinces;
    }
    m_files.files["history/advisors/advisors.txt"] = m_advisors.Text();
}

int32_t CHistoryGenerator::StartHolder(int32_t id) const {
    if (id <= 0 || id >= static_cast<int32_t>(m_owner.size())) return -1;
    const size_t at = static_cast<size_t>(id);
    const int32_t noted = m_startOwner.size() == m_owner.size() ? m_startOwner[at] : m_owner[at];
    if (noted >= 0) return noted;
    const bool heldApart = id == m_summary.seatAbroad.second || id == m_summary.island.second ||
                           id == m_summary.oneProvince.second;
    return heldApart ? m_owner[at] : -1;
}

void CHistoryGenerator::MakeEmpire() {
    // The electors are the first countries; the first crown among them
    // reigns at the start.
    const size_t electors = std::min(m_countries.size(), static_cast<size_t>(kHistoryElectors));
    size_t emperor = electors;
    for (size_t k = 0; k < electors && emperor == electors; ++k)
        if (IsHistoryCrown(m_countries[k])) emperor = k;
    if (emperor == electors) return;
    const int32_t reigning = static_cast<int32_t>(emperor);
    for (const CProvince* province : m_land) {
        const int32_t id = province->GetId();
        bool in = StartHolder(id) == reigning;
        if (StartHolder(id) < 0)
            for (const SNeighbor& n : province->GetTemplate()->GetNeighbors())
                in = in || (IsHistoryLandBorder(n) && StartHolder(n.id) == reigning);
        if (!in) continue;
        m_provinces[id].Undated().Value("hre", "yes");
        ++m_summary.empireProvinces;
    }
    // The last elector holding land at the start other than the emperor.
    for (size_t k = electors; k-- > 0 && m_summary.outsideElector.empty();) {
        bool holds = false;
        for (const CProvince* province : m_land) holds = holds || StartHolder(province->GetId()) == static_cast<int32_t>(k);
        if (k != emperor && holds) m_summary.outsideElector = m_countries[k].country->GetTag().GetText();
    }
}

// What each technology group knows when the game starts (no draws, so the
// rest of the history stays as it was): the continent of the first country's
// capital and every sea to all groups, land on other continents only to the
// group of the country holding a colony there (else to the first group), to
// that of the country whose seat abroad, island or only province lies
// there, and to the groups of the countries that hold land there at the
// start, which know that land and the land across its borders, so the others
// start with land overseas still to discover. A country learns a province
// only through its group while the history sets the world up, so land of
// its own that its group did not know would stay unknown to its owner (a
// world whose countries live on several continents). The rebels and the
// pirates roam everywhere and know it all.
void CHistoryGenerator::MakeDiscovery() {
    const CMap& map = *GetMap();
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    // The real groups follow the null group; MakeCourts hands them round.
    const int32_t real = technology.GetGroupCount() - 1;
    if (real < 1 || m_countries.empty()) return;
    const CProvince* home = HistoryProvince(m_countries.front().capital);
    const CContinent* homeland = home ? home->GetContinent() : nullptr;
    int32_t overseas = 1;
    if (const CProvince* colony = HistoryProvince(m_summary.colony)) {
        const int32_t owner = m_owner[static_cast<size_t>(colony->GetId())];
        if (owner >= 0) overseas = 1 + owner % real;
    }
    // The continents of the seat abroad, the island and the one-province
    // country are known to their countries' groups too.
    std::vector<std::pair<const CContinent*, int32_t>> heldAfar;
    for (const int32_t id : {m_summary.seatAbroad.second, m_summary.island.second, m_summary.oneProvince.second})
        if (const CProvince* held = HistoryProvince(id)) {
            const int32_t owner = m_owner[static_cast<size_t>(held->GetId())];
            if (owner >= 0) heldAfar.emplace_back(held->GetContinent(), 1 + owner % real);
        }
    // Per province id and group index, 1 when a country of the group holds
    // the province or land next to it at the start.
    const std::vector<int32_t>& startOwner = m_startOwner.size() == m_owner.size() ? m_startOwner : m_owner;
    std::vector<std::vector<uint8_t>> nearHome(startOwner.size(), std::vector<uint8_t>(static_cast<size_t>(real) + 1, 0));
    for (size_t id = 1; id < startOwner.size(); ++id) {
        const CProvince* held = HistoryProvince(static_cast<int32_t>(id));
        if (startOwner[id] < 0 || !held) continue;
        const size_t group = static_cast<size_t>(1 + startOwner[id] % real);
        nearHome[id][group] = 1;
        for (const SNeighbor& n : held->GetTemplate()->GetNeighbors())
            if (IsHistoryLandBorder(n) && n.id > 0 && n.id < static_cast<int32_t>(nearHome.size()))
                nearHome[static_cast<size_t>(n.id)][group] = 1;
    }
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvince* province = HistoryProvince(id);
        if (!province) continue;
        CHistoryText& known = m_provinces[id].Undated();
        const bool far = IsHistoryLand(province) && homeland && province->GetContinent() != homeland;
        const std::vector<uint8_t>* near = static_cast<size_t>(id) < nearHome.size() ? &nearHome[static_cast<size_t>(id)] : nullptr;
        for (int32_t index = 1; index <= real; ++index) {
            bool knows = !far || index == overseas || (near && (*near)[static_cast<size_t>(index)] != 0);
            for (const auto& [continent, group] : heldAfar)
                knows = knows || (province->GetContinent() == continent && index == group);
            if (const CTechnologyGroup* group = technology.GetGroup(index); group && knows)
                known.Value("discovered_by", group->GetName());
        }
        known.Value("discovered_by", "REB");
        known.Value("discovered_by", "PIR");
    }
}

// Capitals apart from each other on a shuffled walk over the land, then
// growth a province a round, breadth first over land borders, to an even
// share of seven tenths of the land; the last country whose capital lies
// inland (or the last one moved inland) grows over inland land only, and
// the first other one with a port takes a port on another continent (or
// apart from its land) as a colony.
void CHistoryGenerator::ShareLand() {
    const int32_t landCount = static_cast<int32_t>(m_land.size());
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country) continue;
        const CCountryTag& tag = country->GetTag();
        if (!tag.IsValid() || tag.IsSpecial()) continue;
        if (static_cast<int32_t>(m_countries.size()) * 2 >= landCount) break;
        m_countries.emplace_back();
        m_countries.back().country = country;
    }
    std::vector<CProvince*> order = m_land;
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<size_t>(m_random.Below(static_cast<int32_t>(i)))]);
    auto ownerOf = [this](const CProvince* p) { return m_owner[static_cast<size_t>(p->GetId())]; };
    auto findCapital = [&](bool inland) -> CProvince* {
        for (CProvince* candidate : order) {
            if (ownerOf(candidate) >= 0 || (inland && !IsHistoryInland(candidate))) continue;
            if (inland) return candidate;
            bool apart = true;
            for (const SNeighbor& n : candidate->GetTemplate()->GetNeighbors())
                if (const CProvince* next = HistoryProvince(n.id); next && ownerOf(next) >= 0) apart = false;
            if (apart) return candidate;
        }
        return nullptr;
    };
    const size_t count = m_countries.size();
    std::vector<CProvince*> capitals(count, nullptr);
    for (size_t k = 0; k < count; ++k) {
        capitals[k] = findCapital(false);
        if (!capitals[k]) break;
        m_owner[static_cast<size_t>(capitals[k]->GetId())] = static_cast<int32_t>(k);
    }
    size_t landlocked = count;
    size_t last = count;
    for (size_t k = 0; k < count && capitals[k]; ++k) {
        last = k;
        if (IsHistoryInland(capitals[k])) landlocked = k;
    }
    if (landlocked == count && last < count) {
        m_owner[static_cast<size_t>(capitals[last]->GetId())] = -1;
        if (CProvince* inland = findCapital(true)) {
            capitals[last] = inland;
            landlocked = last;
        }
        m_owner[static_cast<size_t>(capitals[last]->GetId())] = static_cast<int32_t>(last);
    }
    std::vector<std::deque<CProvince*>> frontiers(count);
    for (size_t k = 0; k < count && capitals[k]; ++k) {
        m_countries[k].capital = capitals[k]->GetId();
        m_countries[k].provinces.push_back(capitals[k]->GetId());
        frontiers[k].push_back(capitals[k]);
    }
    const int32_t owned = static_cast<int32_t>(static_cast<int64_t>(landCount) * kHistoryOwnedShare / 1000);
    const int32_t share = count == 0 ? 0 : std::max(1, owned / static_cast<int32_t>(count));
    std::vector<int32_t> targets(count);
    for (size_t k = 0; k < count; ++k) targets[k] = std::max(1, share + m_random.Between(-share / 3, share / 3));
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t k = 0; k < count; ++k) {
            SHistoryCountry& entry = m_countries[k];
            if (static_cast<int32_t>(entry.provinces.size()) >= targets[k]) continue;
            while (!frontiers[k].empty()) {
                CProvince* from = frontiers[k].front();
                CProvince* taken = nullptr;
                for (const SNeighbor& n : from->GetTemplate()->GetNeighbors()) {
                    CProvince* next = HistoryProvince(n.id);
                    if (IsHistoryLandBorder(n) && IsHistoryLand(next) && ownerOf(next) < 0 &&
                        (k != landlocked || IsHistoryInland(next))) {
                        taken = next;
                        break;
                    }
                }
                if (!taken) {
                    frontiers[k].pop_front();
                    continue;
                }
                m_owner[static_cast<size_t>(taken->GetId())] = static_cast<int32_t>(k);
                entry.provinces.push_back(taken->GetId());
                frontiers[k].push_back(taken);
                grew = true;
                break;
            }
        }
    }
    for (size_t k = 0; k < count && m_summary.colony == 0; ++k) {
        SHistoryCountry& entry = m_countries[k];
        if (entry.provinces.empty() || k == landlocked) continue;
        bool port = false;
        for (int32_t id : entry.provinces) port = port || HistoryProvince(id)->HasPort();
        if (!port) continue;
        const CProvince* capital = HistoryProvince(entry.capital);
        CProvince* colony = nullptr;
        for (int32_t pass = 0; pass < 2 && !colony; ++pass)
            for (CProvince* candidate : order) {
                if (ownerOf(candidate) >= 0 || !candidate->HasPort()) continue;
                bool touches = false;
                for (const SNeighbor& n : candidate->GetTemplate()->GetNeighbors())
                    if (const CProvince* next = HistoryProvince(n.id))
                        touches = touches || ownerOf(next) == static_cast<int32_t>(k);
                if (touches || (pass == 0 && candidate->GetContinent() == capital->GetContinent())) continue;
                colony = candidate;
                break;
            }
        if (!colony) continue;
        m_owner[static_cast<size_t>(colony->GetId())] = static_cast<int32_t>(k);
        entry.provinces.push_back(colony->GetId());
        m_summary.colony = colony->GetId();
    }
    if (landlocked < count && !m_countries[landlocked].provinces.empty())
        m_summary.landlocked = m_countries[landlocked].country->GetTag().GetText();
    // Countries left without land keep only their country file.
    m_countries.erase(std::remove_if(m_countries.begin(), m_countries.end(),
                                     [](const SHistoryCountry& entry) { return entry.provinces.empty(); }),
                      m_countries.end());
    std::fill(m_owner.begin(), m_owner.end(), -1);
    for (size_t k = 0; k < m_countries.size(); ++k)
        for (int32_t id : m_countries[k].provinces) m_owner[static_cast<size_t>(id)] = static_cast<int32_t>(k);
    m_summary.landedCountries = static_cast<int32_t>(m_countries.size());
}

// Culture and religion of each country and its land, goods and whole tax,
// manpower and city size of every land province, the owner, controller and
// core at the land date, and each capital's building. A country that a
// culture names as its nation speaks it; the others take the cultures in
// turn, and the religions go round likewise. Some of the land is of another
// people or faith than its owner (MakeMinorities).
void CHistoryGenerator::DescribeProvinces() {
    std::vector<const CCulture*> cultures;
    for (const CCultureGroup* group : GetCultureDatabase().GetEntries())
        for (const CCulture* culture : *group)
            if (culture && culture->IsValid()) cultures.push_back(culture);
    // A religion first preached after the start has no believers yet.
    std::vector<const CReligion*> religions;
    for (const CReligion* religion : GetReligionDatabase().GetReligions())
        if (religion && religion->IsValid() && !(religion->HasStartDate() && m_start < religion->GetStartDate()))
            religions.push_back(religion);
    std::vector<const CTradeGoods*> goods;
    for (const CTradeGoods* entry : GetTradeGoodsDatabase().GetEntries())
        if (entry && entry->IsValid()) goods.push_back(entry);
    const CBuilding* building = GetBuildingDatabase() ? GetBuildingDatabase()->Find(kHistoryCapitalBuilding) : nullptr;
    if (building && !building->IsValid()) building = nullptr;
    auto pick = [this](const auto& list) { return list[static_cast<size_t>(m_random.Below(static_cast<int32_t>(list.size())))]; };

    for (size_t k = 0; k < m_countries.size(); ++k) {
        if (!cultures.empty()) m_countries[k].culture = cultures[k % cultures.size()];
        for (const CCulture* culture : cultures)
            if (culture->GetPrimaryTag() == m_countries[k].country->GetTag()) m_countries[k].culture = culture;
        if (!religions.empty()) m_countries[k].religion = religions[k % religions.size()];
    }
    std::vector<const CCulture*> minorityCulture(m_owner.size(), nullptr);
    std::vector<const CReligion*> minorityReligion(m_owner.size(), nullptr);
    std::vector<std::pair<int32_t, const CReligion*>> heresies;
    MakeMinorities(minorityCulture, minorityReligion, heresies);
    for (CProvince* province : m_land) {
        const int32_t ownerIndex = m_owner[static_cast<size_t>(province->GetId())];
        SHistoryCountry* owner = ownerIndex >= 0 ? &m_countries[static_cast<size_t>(ownerIndex)] : nullptr;
        CDatedHistory& history = m_provinces[province->GetId()];
        CHistoryText& base = history.Undated();
        const size_t at = static_cast<size_t>(province->GetId());
        const CCulture* culture = owner ? owner->culture : cultures.empty() ? nullptr : pick(cultures);
        const CReligion* religion = owner ? owner->religion : religions.empty() ? nullptr : pick(religions);
        if (minorityCulture[at]) culture = minorityCulture[at];
        if (minorityReligion[at]) religion = minorityReligion[at];
        if (culture) base.Value("culture", culture->GetKey());
        if (religion) base.Value("religion", religion->GetName());
        m_cultureOf[static_cast<size_t>(province->GetId())] = culture;
        m_religionOf[static_cast<size_t>(province->GetId())] = religion;
        if (!goods.empty()) base.Value("trade_goods", pick(goods)->GetName());
        m_taxOf[at] = m_random.Between(owner ? 2 : 1, owner ? 9 : 3);
        base.Whole("base_tax", m_taxOf[at]);
        base.Whole("manpower", m_random.Between(1, owner ? 4 : 1));
        if (!owner) {
            // The free land's natives: their numbers, ferocity and hostility
            // follow the province's id, so the draws of the rest of the
            // history stay as they were. Next to a country's land, where the
            // colonists go first, they are fierce and hostile enough to rise
            // against the settlers now and then; further out they are of
            // every temper.
            const int32_t id = province->GetId();
            base.Whole("native_size", 5 + id % 26);
            if (BordersOwnedLand(*province)) {
                base.Value("native_ferocity", kHistoryFierceNatives + id % 4);
                base.Value("native_hostileness", kHistoryHostileNatives + id % 3);
            } else {
                base.Value("native_ferocity", id % 10);
                base.Value("native_hostileness", id * 7 % 10);
            }
            continue;
        }
        // 2,000 to 40,000 people; a capital three times that.
        int32_t people = m_random.Between(2, 40) * 1000;
        const bool capital = owner->capital == province->GetId();
        if (capital) people *= 3;
        base.Whole("citysize", people);
        if (capital && ownerIndex == 1) base.Quoted("decision", kHistoryProvinceDecision);
        CHistoryText& block = history.At(m_landDate);
        const std::string tag = owner->country->GetTag().GetText();
        block.Quoted("owner", tag);
        block.Quoted("controller", tag);
        block.Quoted("add_core", tag);
        m_coresOf[static_cast<size_t>(province->GetId())].insert(ownerIndex);
        m_firstHeld[at].emplace(static_cast<size_t>(ownerIndex), m_landDate);
        if (capital && building) {
            block.Value(building->GetName(), "yes");
            m_buildingsOf[static_cast<size_t>(province->GetId())].insert(building);
        }
        ++m_summary.ownedProvinces;
    }
    // The heresies took hold later, each on a day of its own.
    for (const auto& [id, faith] : heresies) {
        const int32_t first = std::max(m_landDate.GetYear() + 1, faith->HasStartDate() ? faith->GetStartDate().GetYear() + 1 : 0);
        const int32_t last = std::max(first, m_start.GetYear() - kHistoryHeresyYearsBeforeStart);
        m_provinces[id].At(HistoryDateOf(m_mix.Between(first, last), 1 + m_mix.Below(12), 1)).Value("religion", faith->GetName());
        m_religionOf[static_cast<size_t>(id)] = faith;
    }
}

void CHistoryGenerator::MakeMinorities(std::vector<const CCulture*>& cultureOf,
                                       std::vector<const CReligion*>& religionOf,
                                       std::vector<std::pair<int32_t, const CReligion*>>& heresies) {
    // Border folk: of the people of the first country across a land border
    // that speaks another tongue.
    for (const CProvince* province : m_land) {
        const int32_t id = province->GetId();
        const int32_t owner = m_owner[static_cast<size_t>(id)];
        if (owner < 0 || m_countries[static_cast<size_t>(owner)].capital == id) continue;
        const CCulture* own = m_countries[static_cast<size_t>(owner)].culture;
        const CCulture* across = nullptr;
        for (const SNeighbor& n : province->GetTemplate()->GetNeighbors()) {
            if (!IsHistoryLandBorder(n) || n.id <= 0 || n.id >= static_cast<int32_t>(m_owner.size())) continue;
            const int32_t other = m_owner[static_cast<size_t>(n.id)];
            if (other < 0 || other == owner || m_countries[static_cast<size_t>(other)].culture == own) continue;
            across = m_countries[static_cast<size_t>(other)].culture;
            break;
        }
        if (!across || m_mix.Below(kHistoryBorderFolkOdds) != 0) continue;
        cultureOf[static_cast<size_t>(id)] = across;
        m_minority[static_cast<size_t>(id)] = 1;
        m_summary.borderFolk.push_back(id);
    }
    // The faiths preached by the land date, and by the start.
    std::vector<const CReligion*> old, preached;
    for (const CReligion* religion : GetReligionDatabase().GetReligions()) {
        if (!religion || !religion->IsValid()) continue;
        if (!religion->HasStartDate() || !(m_start < religion->GetStartDate())) preached.push_back(religion);
        if (!religion->HasStartDate() || !(m_landDate < religion->GetStartDate())) old.push_back(religion);
    }
    for (size_t k = 0; k < m_countries.size(); ++k) {
        const SHistoryCountry& entry = m_countries[k];
        if (!entry.religion) continue;
        std::vector<int32_t> land;
        for (int32_t id : entry.provinces)
            if (id != entry.capital && !religionOf[static_cast<size_t>(id)]) land.push_back(id);
        for (const bool heresy : {true, false}) {
            if (heresy ? k % 2 != 1 : k % 3 != 2) continue;
            std::vector<const CReligion*> faiths;
            for (const CReligion* faith : heresy ? preached : old)
                if (faith != entry.religion && (faith->GetGroup() == entry.religion->GetGroup()) == heresy)
                    faiths.push_back(faith);
            if (faiths.empty() || land.empty()) continue;
            const size_t at = static_cast<size_t>(m_mix.Below(static_cast<int32_t>(land.size())));
            const int32_t id = land[at];
            land.erase(land.begin() + static_cast<std::ptrdiff_t>(at));
            const CReligion* faith = faiths[static_cast<size_t>(m_mix.Below(static_cast<int32_t>(faiths.size())))];
            m_minority[static_cast<size_t>(id)] = 1;
            if (heresy) {
                heresies.emplace_back(id, faith);
                m_summary.heretics.push_back(id);
            } else {
                religionOf[static_cast<size_t>(id)] = faith;
                m_summary.heathens.push_back(id);
            }
        }
    }
}

// A ruler of the country's own names (a republic's from its leader names);
// one in four leads armies himself.
void CHistoryGenerator::MakeRuler(SHistoryCountry& entry, const CKT7Date& crowned, bool republic) {
    CMonarch ruler;
    const std::string name = republic ? entry.country->GenerateLeaderName(false, &m_names)
                                      : entry.country->GenerateMonarchName(&ruler, nullptr, &m_names);
    // The ruler's change stands in a block of its own: with the ruler option
    // on, a block holding one is kept from the game's start as a whole.
    CHistoryText& block = entry.history.At(crowned);
    block.Open("monarch");
    block.Quoted("name", name.empty() ? entry.country->GetName() : name);
    block.Value("adm", m_random.Between(3, 9));
    block.Value("dip", m_random.Between(3, 9));
    block.Value("mil", m_random.Between(3, 9));
    if (ruler.IsFemale()) block.Value("female", "yes");
    if (m_random.Below(4) == 0) {
        block.Open("leader");
        block.Quoted("name", name.empty() ? entry.country->GetName() : name);
        block.Value("type", "general");
        block.Value("manuever", m_random.Between(1, 4));
        block.Value("fire", m_random.Between(1, 4));
        block.Value("shock", m_random.Between(1, 4));
        block.Value("siege", m_random.Between(0, 1));
        block.Quoted("death_date", YearsFrom(crowned, m_random.Between(30, 50)).ToString());
        block.Close();
    }
    block.Close();
}

// A leader from the date, who dies twenty to forty years later. A
// country's leaders take turns at the four kinds, generals every other
// time, so that fleets and the far shores have theirs too.
void CHistoryGenerator::MakeLeader(SHistoryCountry& entry, const CKT7Date& date) {
    static constexpr const char* kKinds[] = {"general", "admiral", "general", "conquistador", "general", "explorer"};
    CHistoryText& block = entry.history.At(date);
    block.Open("leader");
    block.Quoted("name", entry.country->GenerateLeaderName(false, &m_names));
    block.Value("type", kKinds[entry.leadersMade++ % std::size(kKinds)]);
    block.Value("manuever", m_random.Between(0, 3));
    block.Value("fire", m_random.Between(0, 3));
    block.Value("shock", m_random.Between(0, 3));
    block.Value("siege", m_random.Between(0, 1));
    block.Quoted("death_date", YearsFrom(date, m_random.Between(20, 40)).ToString());
    block.Close();
}

// Rulers one after the other from before the land date (so that a country
// never holds land without one) to the end date, reigning five to
// thirty-five years; a general every ten to twenty-five years.
void CHistoryGenerator::MakeReigns(SHistoryCountry& entry, size_t k) {
    const bool republican = entry.government->HasRepublicanName();
    // The ruler of the start came to the throne up to forty years before it.
    const CKT7Date reigning = DaysFrom(m_start, -m_random.Between(1, 40 * 365));
    CKT7Date crowned = DaysFrom(m_landDate, -m_random.Between(1, 30 * 365));
    for (;;) {
        MakeRuler(entry, crowned, republican);
        CKT7Date next = DaysFrom(crowned, m_random.Between(5 * 365, 35 * 365));
        // The reign over the start ends at the chosen day before it.
        if (crowned.GetTimeCount() < reigning.GetTimeCount() && next.GetTimeCount() >= reigning.GetTimeCount())
            next = reigning;
        // Every third country crowns a successor within two years after the start.
        if (k % 3 == 0 && crowned.GetTimeCount() <= m_start.GetTimeCount() && next.GetTimeCount() > m_start.GetTimeCount())
            next = DaysFrom(m_start, m_random.Between(1, 2 * 365));
        if (next.GetTimeCount() >= m_end.GetTimeCount()) break;
        crowned = next;
    }
    // Every fourth country gains a general within a year of the start.
    if (k % 4 == 0) MakeLeader(entry, DaysFrom(m_start, m_random.Between(1, 365)));
    for (CKT7Date date = DaysFrom(m_landDate, m_random.Between(0, 10 * 365)); date.GetTimeCount() < m_end.GetTimeCount();
         date = DaysFrom(date, m_random.Between(10 * 365, 25 * 365)))
        MakeLeader(entry, date);
}

// Governments (one republic, one theocracy, the rest crowns), capitals,
// cultures, religions, technology groups and rulers over the period; the
// first seven are electors and the first crown among them is emperor.
void CHistoryGenerator::MakeCourt(SHistoryCountry& entry, size_t k) {
    CHistoryText& base = entry.history.Undated();
    if (entry.government) base.Value("government", entry.government->GetName());
    if (entry.culture) base.Value("primary_culture", entry.culture->GetKey());
    if (entry.religion) base.Value("religion", entry.religion->GetName());
    // The groups in turn, so that every group has countries to draw
    // its advisors from; the country's units are its group's.
    if (const CTechnologyDatabase& technology = GetTechnologyDatabase(); technology.GetGroupCount() > 1) {
        const CTechnologyGroup* group =
            technology.GetGroup(1 + static_cast<int32_t>(k % static_cast<size_t>(technology.GetGroupCount() - 1)));
        if (group) {
            entry.group = group;
            base.Value("technology_group", group->GetName());
            base.Value("unit_type", group->GetName());
        }
    }
    base.Value("capital", entry.capital);
    if (k == 0) base.Quoted("decision", kHistoryCountryDecision);
    if (entry.government) MakeReigns(entry, k);
}

void CHistoryGenerator::MakeCourts() {
    const CGovernment* crown = HistoryGovernment("crown_rule");
    const CGovernment* republic = HistoryGovernment("merchant_league");
    const CGovernment* theocracy = HistoryGovernment("temple_rule");
    for (size_t k = 0; k < m_countries.size(); ++k) {
        SHistoryCountry& entry = m_countries[k];
        entry.government = k == 1 && republic ? republic : k == 2 && theocracy ? theocracy : crown;
        MakeCourt(entry, k);
    }
    bool emperor = false;
    for (size_t k = 0; k < m_countries.size() && k < static_cast<size_t>(kHistoryElectors); ++k) {
        SHistoryCountry& entry = m_countries[k];
        CHistoryText& block = entry.history.At(m_landDate);
        block.Value("elector", "yes");
        if (!emperor && IsHistoryCrown(entry)) {
            block.Value("emperor", "yes");
            emperor = true;
        }
    }
}

// The relations of the start: royal marriages without an end between pairs
// of crowns, a personal union of the last two crowns, an alliance that ends
// a year after the start. Then relations that come and go over the period:
// alliances, marriages, unions between crowns (each with its alliance) and
// vassals, each pair and kind once, lasting five to forty years (those that
// outlast the end date have no end).
void CHistoryGenerator::MakeDiplomacy() {
    CHistoryText text;
    auto relation = [&text, this](const char* key, const SHistoryCountry& first, const SHistoryCountry& second,
                                  const CKT7Date& begun, const CKT7Date* ended) {
        if (std::string(key) != "royal_marriage") {
            const size_t a = static_cast<size_t>(&first - m_countries.data());
            const size_t b = static_cast<size_t>(&second - m_countries.data());
            m_boundYears[{std::min(a, b), std::max(a, b)}].emplace_back(begun.GetYear(),
                                                                        ended ? ended->GetYear() : m_end.GetYear());
        }
        WriteHistoryRelation(text, key, *first.country, *second.country, begun, ended);
    };
    std::vector<const SHistoryCountry*> crowns;
    for (const SHistoryCountry& entry : m_countries)
        if (IsHistoryCrown(entry)) crowns.push_back(&entry);
    const SHistoryCountry* senior = crowns.size() >= 4 ? crowns[crowns.size() - 2] : nullptr;
    const SHistoryCountry* junior = senior ? crowns.back() : nullptr;
    std::set<std::pair<std::string, std::pair<const void*, const void*>>> used;
    if (senior && junior) {
        relation("union", *senior, *junior, YearsFrom(m_start, -5), nullptr);
        relation("alliance", *senior, *junior, YearsFrom(m_start, -5), nullptr);
        used.insert({"union", {senior, junior}});
        used.insert({"alliance", {senior, junior}});
    }
    int32_t marriages = 0;
    for (size_t k = 0; k + 1 < crowns.size() && marriages < kHistoryMarriages; k += 2) {
        if (crowns[k] == senior || crowns[k + 1] == senior || crowns[k + 1] == junior) break;
        relation("royal_marriage", *crowns[k], *crowns[k + 1], YearsFrom(m_start, -(3 + marriages)), nullptr);
        m_marriedAtStart.emplace_back(static_cast<size_t>(crowns[k] - m_countries.data()),
                                      static_cast<size_t>(crowns[k + 1] - m_countries.data()));
        used.insert({"royal_marriage", {crowns[k], crowns[k + 1]}});
        ++marriages;
    }
    if (m_countries.size() >= 2) {
        const CKT7Date ends = YearsFrom(m_start, 1);
        relation("alliance", m_countries[0], m_countries[m_countries.size() / 2], YearsFrom(m_start, -10), &ends);
        used.insert({"alliance", {&m_countries[0], &m_countries[m_countries.size() / 2]}});
    }
    const int32_t firstYear = m_landDate.GetYear() + 1;
    const int32_t lastYear = m_end.GetYear() - 1;
    constexpr const char* kinds[] = {"alliance", "royal_marriage", "union", "vassal"};
    for (size_t n = 0; n < 2 * m_countries.size() && m_countries.size() >= 2; ++n) {
        const char* kind = kinds[static_cast<size_t>(m_random.Below(4))];
        const bool crownsOnly = std::string(kind) != "alliance" && std::string(kind) != "vassal";
        const std::vector<const SHistoryCountry*>* pool = nullptr;
        std::vector<const SHistoryCountry*> all;
        for (const SHistoryCountry& entry : m_countries) all.push_back(&entry);
        pool = crownsOnly ? &crowns : &all;
        if (pool->size() < 2) continue;
        const size_t a = static_cast<size_t>(m_random.Below(static_cast<int32_t>(pool->size())));
        size_t b = static_cast<size_t>(m_random.Below(static_cast<int32_t>(pool->size()) - 1));
        if (b >= a) ++b;
        const SHistoryCountry* first = (*pool)[a];
        const SHistoryCountry* second = (*pool)[b];
        if (!used.insert({kind, {first, second}}).second || used.count({kind, {second, first}})) continue;
        // A union always comes with its alliance over the same years, so a
        // pair that is or was allied on its own takes no union.
        const bool isUnion = std::string(kind) == "union";
        if (isUnion && (used.count({"alliance", {first, second}}) || used.count({"alliance", {second, first}})))
            continue;
        const int32_t year = m_random.Between(firstYear, lastYear);
        const CKT7Date begun = HistoryDateOf(year, m_random.Between(1, 12), 1);
        const CKT7Date ended = YearsFrom(begun, m_random.Between(5, 40));
        const CKT7Date* end = ended.GetTimeCount() < m_end.GetTimeCount() ? &ended : nullptr;
        relation(kind, *first, *second, begun, end);
        if (isUnion) {
            relation("alliance", *first, *second, begun, end);
            used.insert({"alliance", {first, second}});
        }
    }
    m_files.files["history/diplomacy/relations.txt"] = text.Text();
}

// The largest country (by provinces, then in order) with at least two others
// of its religion group that it never fights, that never fight one another
// and that nothing but the overlord binds from ten years before the start to
// twenty after (nor a marriage at the start into another house of the
// overlord's group) takes the two smallest of them (by provinces, then in order)
// as vassals: the older turns ten a quarter into the first year, the other is
// four years younger; both end twenty years after the start. No number is
// drawn.
void CHistoryGenerator::MakeVassals() {
    const int32_t from = m_start.GetYear() - 10;
    const int32_t to = m_start.GetYear() + 20;
    const auto sameGroup = [](const SHistoryCountry& a, const SHistoryCountry& b) {
        return a.religion && b.religion && a.religion->GetGroup() && a.religion->GetGroup() == b.religion->GetGroup();
    };
    const auto isFreeOf = [this, from, to, &sameGroup](size_t overlord, size_t k) {
        if (AreEnemies(overlord, k, from, to)) return false;
        for (size_t other = 0; other < m_countries.size(); ++other)
            if (other != k && other != overlord && IsBound(k, other, from, to)) return false;
        // A house married into another of the overlord's faith group looks
        // there, not to the overlord.
        for (const auto& [a, b] : m_marriedAtStart) {
            const size_t spouse = a == k ? b : b == k ? a : k;
            if (spouse != k && spouse != overlord && sameGroup(m_countries[overlord], m_countries[spouse])) return false;
        }
        return true;
    };
    std::vector<size_t> bySize(m_countries.size());
    for (size_t k = 0; k < bySize.size(); ++k) bySize[k] = k;
    std::stable_sort(bySize.begin(), bySize.end(), [this](size_t a, size_t b) {
        return m_countries[a].provinces.size() < m_countries[b].provinces.size();
    });
    // The largest first, the earlier in order first among equals.
    std::vector<size_t> overlords(m_countries.size());
    for (size_t k = 0; k < overlords.size(); ++k) overlords[k] = k;
    std::stable_sort(overlords.begin(), overlords.end(), [this](size_t a, size_t b) {
        return m_countries[a].provinces.size() > m_countries[b].provinces.size();
    });
    for (const size_t overlord : overlords) {
        std::vector<size_t> vassals;
        for (size_t k : bySize) {
            if (vassals.size() == 2) break;
            if (k == overlord || !sameGroup(m_countries[overlord], m_countries[k]) || !isFreeOf(overlord, k)) continue;
            if (std::none_of(vassals.begin(), vassals.end(),
                             [&](size_t other) { return AreEnemies(other, k, from, to); }))
                vassals.push_back(k);
        }
        if (vassals.size() < 2) continue;
        CHistoryText text;
        const CKT7Date ends = YearsFrom(m_start, 20);
        for (size_t v = 0; v < vassals.size(); ++v) {
            CKT7Date begun = YearsFrom(m_start, -10 + 4 * static_cast<int32_t>(v));
            begun.AddMonths(3);
            WriteHistoryRelation(text, "vassal", *m_countries[overlord].country, *m_countries[vassals[v]].country, begun,
                                 &ends);
            m_boundYears[{std::min(overlord, vassals[v]), std::max(overlord, vassals[v])}].emplace_back(from, to);
        }
        m_files.files["history/diplomacy/relations.txt"] += text.Text();
        return;
    }
}

void CHistoryGenerator::MakeHistoricalFriends() {
    std::vector<size_t> crowns;
    for (size_t k = 0; k < m_countries.size(); ++k)
        if (IsHistoryCrown(m_countries[k])) crowns.push_back(k);
    std::vector<std::pair<size_t, size_t>> pairs;
    if (crowns.size() >= 4) pairs.emplace_back(crowns[crowns.size() - 2], crowns.back());
    if (!m_marriedAtStart.empty()) pairs.push_back(m_marriedAtStart.front());
    for (const auto& [a, b] : pairs) {
        m_countries[a].history.At(m_landDate).Value("historical_friend", m_countries[b].country->GetTag().GetText());
        m_countries[b].history.At(m_landDate).Value("historical_friend", m_countries[a].country->GetTag().GetText());
    }
}

void CHistoryGenerator::MakeGrievance(const CKT7Date& date) {
    const int32_t from = date.GetYear();
    const int32_t to = std::max(from, m_start.GetYear());
    // A country at peace first; in a world where every country with a
    // neighbour is at war, one whose war is with another.
    for (const bool atPeace : {true, false})
    for (size_t holder = 0; holder < m_countries.size(); ++holder) {
        if (atPeace && !IsFree(holder, from, to)) continue;
        for (size_t target : NeighbourCountries(holder, true)) {
            if (IsBound(holder, target, from, to) || AreEnemies(holder, target, from, to)) continue;
            CHistoryText text;
            const CKT7Date ended = DaysFrom(date, kHistoryCasusBelliDays + 1);
            WriteHistoryRelation(text, "casus_belli", *m_countries[holder].country, *m_countries[target].country, date,
                                 &ended);
            m_files.files["history/diplomacy/relations.txt"] += text.Text();
            m_summary.casusBelli = {m_countries[holder].country->GetTag().GetText(),
                                    m_countries[target].country->GetTag().GetText()};
            return;
        }
    }
}

void CHistoryGenerator::AddWarFile(const std::string& name, const CDatedHistory& history) {
    ++m_warNumber;
    m_files.files["history/wars/" + std::to_string(m_warNumber) + " - " + HistoryFileName(name) + ".txt"] =
        history.Text();
    ++m_summary.wars;
}

// A battle block: its name from the place, the attacker's win drawn, both
// sides' regiments and their losses in percent.
void CHistoryGenerator::WriteBattle(CHistoryText& block, int32_t location) {
    block.Open("battle");
    block.Quoted("name", "Battle of " + HistoryProvince(location)->GetName());
    block.Value("location", location);
    block.Value("result", m_random.Below(2) == 0 ? "yes" : "no");
    for (const char* side : {"attacker", "defender"}) {
        block.Open(side);
        block.Value("cavalry", m_random.Between(1, 4) * 1000);
        block.Value("artillery", m_random.Between(0, 2) * 500);
        block.Value("infantry", m_random.Between(4, 12) * 1000);
        block.Value("losses", m_random.Between(5, 40));
        block.Close();
    }
    block.Close();
}

bool CHistoryGenerator::IsBound(size_t a, size_t b, int32_t from, int32_t to) const {
    const auto found = m_boundYears.find({std::min(a, b), std::max(a, b)});
    if (found == m_boundYears.end()) return false;
    for (const auto& [first, last] : found->second)
        if (from <= last && first <= to) return true;
    return false;
}

bool CHistoryGenerator::IsFree(size_t k, int32_t from, int32_t to) const {
    for (const auto& [first, last] : m_warYears[k])
        if (from <= last && first <= to) return false;
    return true;
}

void CHistoryGenerator::MakeStartRevolt(const CKT7Date& date) {
    const CRebelType* type = GetRebelTypeDatabase().Find(kHistoryRevoltType);
    if (!type || m_countries.empty()) return;
    for (int32_t id = 1; id < static_cast<int32_t>(m_owner.size()); ++id) {
        const int32_t owner = m_owner[static_cast<size_t>(id)];
        if (owner < 0 || id == m_countries[static_cast<size_t>(owner)].capital || m_sample[static_cast<size_t>(id)]) continue;
        CHistoryText& block = m_provinces[id].At(date);
        block.Open("revolt");
        block.Value("type", type->GetName());
        block.Quoted("name", kHistoryRevoltName);
        block.Quoted("leader", kHistoryRevoltLeader);
        block.Value("size", 1);
        block.Close();
        m_summary.revolt = id;
        return;
    }
}

bool CHistoryGenerator::BordersOwnedLand(const CProvince& province) const {
    for (const SNeighbor& n : province.GetTemplate()->GetNeighbors())
        if (IsHistoryLandBorder(n) && n.id > 0 && n.id < static_cast<int32_t>(m_owner.size()) &&
            m_owner[static_cast<size_t>(n.id)] >= 0)
            return true;
    return false;
}

int32_t CHistoryGenerator::FrontProvince(size_t attacker, size_t defender) {
    std::vector<int32_t> front;
    for (int32_t id = 1; id < static_cast<int32_t>(m_owner.size()); ++id) {
        if (m_owner[static_cast<size_t>(id)] != static_cast<int32_t>(defender) || id == m_countries[defender].capital ||
            m_sample[static_cast<size_t>(id)])
            continue;
        for (const SNeighbor& n : HistoryProvince(id)->GetTemplate()->GetNeighbors())
            if (IsHistoryLandBorder(n) && n.id > 0 && n.id < static_cast<int32_t>(m_owner.size()) &&
                m_owner[static_cast<size_t>(n.id)] == static_cast<int32_t>(attacker)) {
                front.push_back(id);
                break;
            }
    }
    return front.empty() ? 0 : front[static_cast<size_t>(m_random.Below(static_cast<int32_t>(front.size())))];
}

int32_t CHistoryGenerator::RichestFront(size_t attacker, size_t defender, const CCulture* people) const {
    int32_t best = 0;
    for (int32_t id = 1; id < static_cast<int32_t>(m_owner.size()); ++id) {
        if (m_owner[static_cast<size_t>(id)] != static_cast<int32_t>(defender) || id == m_countries[defender].capital ||
            m_sample[static_cast<size_t>(id)] || (people && m_cultureOf[static_cast<size_t>(id)] != people))
            continue;
        bool front = false;
        for (const SNeighbor& n : HistoryProvince(id)->GetTemplate()->GetNeighbors())
            front = front || (IsHistoryLandBorder(n) && n.id > 0 && n.id < static_cast<int32_t>(m_owner.size()) &&
                              m_owner[static_cast<size_t>(n.id)] == static_cast<int32_t>(attacker));
        if (front && (best == 0 || m_taxOf[static_cast<size_t>(id)] > m_taxOf[static_cast<size_t>(best)])) best = id;
    }
    return best;
}

CHistoryText& CHistoryGenerator::Conquer(int32_t id, size_t attacker, size_t defender, const CKT7Date& date) {
    CHistoryText& block = m_provinces[id].At(date);
    const std::string tag = m_countries[attacker].country->GetTag().GetText();
    block.Quoted("owner", tag);
    block.Quoted("controller", tag);
    std::set<int32_t>& cores = m_coresOf[static_cast<size_t>(id)];
    if (!IsSameCultureGroup(m_cultureOf[static_cast<size_t>(id)], m_countries[defender].culture) &&
        cores.erase(static_cast<int32_t>(defender)))
        block.Quoted("remove_core", m_countries[defender].country->GetTag().GetText());
    m_dueCores.erase(std::remove_if(m_dueCores.begin(), m_dueCores.end(),
                                    [id](const SDueCore& due) { return due.province == id; }),
                     m_dueCores.end());
    const CKT7Date first = m_firstHeld[static_cast<size_t>(id)].emplace(attacker, date).first->second;
    if (!cores.count(static_cast<int32_t>(attacker))) {
        const int32_t years = GetDefines()->GetCountryValue(kHistoryCoreYearsDefine).GetRaw() / 1000;
        const CKT7Date due = DaysFrom(first, years * 365);
        if (due.GetTimeCount() <= date.GetTimeCount()) {
            // Land it held long ago is its core again at once.
            cores.insert(static_cast<int32_t>(attacker));
            block.Quoted("add_core", tag);
        } else {
            m_dueCores.push_back({id, attacker, due});
        }
    }
    m_owner[static_cast<size_t>(id)] = static_cast<int32_t>(attacker);
    ++m_summary.conquests;
    return block;
}

void CHistoryGenerator::SettleCores(int32_t year) {
    for (auto due = m_dueCores.begin(); due != m_dueCores.end();) {
        if (due->due.GetYear() > year) {
            ++due;
            continue;
        }
        if (m_owner[static_cast<size_t>(due->province)] == static_cast<int32_t>(due->country) &&
            m_coresOf[static_cast<size_t>(due->province)].insert(static_cast<int32_t>(due->country)).second)
            m_provinces[due->province].At(due->due).Quoted("add_core", m_countries[due->country].country->GetTag().GetText());
        due = m_dueCores.erase(due);
    }
}

void CHistoryGenerator::MakeBorderWar(int32_t year) {
    const int32_t last = m_start.GetYear() + kHistoryBorderWarYearsAfterStart;
    for (size_t attacker = 0; attacker < m_countries.size(); ++attacker) {
        if (!IsFree(attacker, year, last)) continue;
        for (size_t defender : NeighbourCountries(attacker)) {
            if (!IsFree(defender, year, last) || IsBound(attacker, defender, year, last)) continue;
            CDatedHistory war;
            const std::string name = "The Border War of " + m_countries[attacker].country->GetName() + " against " +
                                     m_countries[defender].country->GetName();
            war.Undated().Quoted("name", name);
            const CKT7Date begun = HistoryDateOf(year, 3, 1);
            CHistoryText& opening = war.At(begun);
            opening.Quoted("add_attacker", m_countries[attacker].country->GetTag().GetText());
            opening.Quoted("add_defender", m_countries[defender].country->GetTag().GetText());
            CHistoryText& ending = war.At(HistoryDateOf(last, 3, 1));
            ending.Quoted("rem_attacker", m_countries[attacker].country->GetTag().GetText());
            ending.Quoted("rem_defender", m_countries[defender].country->GetTag().GetText());
            m_warYears[attacker].emplace_back(year, last);
            m_warYears[defender].emplace_back(year, last);
            NoteEnemies(attacker, defender, year, last);
            AddWarFile(name, war);
            m_sampleConquests.push_back({attacker, defender, DaysFrom(YearsFrom(m_start, -5), 61), ESampleConquest::Taxed});
            m_sampleConquests.push_back({attacker, defender, DaysFrom(YearsFrom(m_start, -4), 61), ESampleConquest::HeldByRebels});
            m_sampleConquests.push_back({attacker, defender, DaysFrom(YearsFrom(m_start, -3), 61), ESampleConquest::Converted});
            m_summary.borderWar = name;
            return;
        }
    }
    // A world so small that its neighbours meet only at their capitals (no
    // border town to fight over) still gets a war between neighbours: one
    // begun in the spring before the start, without conquests, so that
    // armies of two neighbours at war stand one border apart when the game
    // begins.
    const int32_t begun = m_start.GetYear();
    for (size_t attacker = 0; attacker < m_countries.size(); ++attacker) {
        if (!IsFree(attacker, begun, last)) continue;
        for (size_t defender : NeighbourCountries(attacker, true)) {
            if (!IsFree(defender, begun, last) || IsBound(attacker, defender, begun, last)) continue;
            CDatedHistory war;
            const std::string name = "The Border War of " + m_countries[attacker].country->GetName() + " against " +
                                     m_countries[defender].country->GetName();
            war.Undated().Quoted("name", name);
            CHistoryText& opening = war.At(HistoryDateOf(begun, 3, 1));
            opening.Quoted("add_attacker", m_countries[attacker].country->GetTag().GetText());
            opening.Quoted("add_defender", m_countries[defender].country->GetTag().GetText());
            CHistoryText& ending = war.At(HistoryDateOf(last, 3, 1));
            ending.Quoted("rem_attacker", m_countries[attacker].country->GetTag().GetText());
            ending.Quoted("rem_defender", m_countries[defender].country->GetTag().GetText());
            m_warYears[attacker].emplace_back(begun, last);
            m_warYears[defender].emplace_back(begun, last);
            NoteEnemies(attacker, defender, begun, last);
            AddWarFile(name, war);
            m_summary.borderWar = name;
            return;
        }
    }
}

void CHistoryGenerator::MakeSampleConquests(int32_t year) {
    const CRebelType* rebels = GetRebelTypeDatabase().Find(kHistoryHoldType);
    const CCountryTag rebelsTag = GetCountryDatabase()->FindTag("REB");
    for (const SSampleConquest& war : m_sampleConquests) {
        if (war.taken.GetYear() != year) continue;
        const bool held = war.kind == ESampleConquest::HeldByRebels;
        if (held && (!rebels || !rebelsTag.IsValid())) continue;
        // The richest of the border; for the separatists, who rise for the
        // country of their people, the richest of the defender's people. No
        // other war takes it after.
        const int32_t id = RichestFront(war.attacker, war.defender, held ? m_countries[war.defender].culture : nullptr);
        if (id == 0) continue;
        m_sample[static_cast<size_t>(id)] = 1;
        CHistoryText& block = Conquer(id, war.attacker, war.defender, war.taken);
        switch (war.kind) {
            case ESampleConquest::Taxed:
                // The new lords raise the town's taxes in a war not yet over.
                block.Whole("base_tax", std::max(m_taxOf[static_cast<size_t>(id)], kHistoryWarTax));
                m_summary.restless.push_back(id);
                break;
            case ESampleConquest::Converted:
                // It takes its lords' faith ten months before the start, but
                // keeps its tongue.
                if (const CReligion* faith = m_countries[war.attacker].religion;
                    faith && faith != m_religionOf[static_cast<size_t>(id)]) {
                    m_provinces[id].At(DaysFrom(m_start, -304)).Value("religion", faith->GetName());
                    m_religionOf[static_cast<size_t>(id)] = faith;
                }
                m_summary.restless.push_back(id);
                break;
            case ESampleConquest::HeldByRebels: {
                const CKT7Date rose = [this] {
                    CKT7Date date = m_start;
                    date.AddMonths(-kHistoryHoldMonthsBeforeStart);
                    return date;
                }();
                CHistoryText& rising = m_provinces[id].At(rose);
                rising.Quoted("controller", rebelsTag.GetText());
                rising.Open("revolt");
                rising.Value("type", rebels->GetName());
                rising.Quoted("name", kHistoryHoldName);
                rising.Quoted("leader", kHistoryHoldLeader);
                rising.Value("size", 1);
                rising.Close();
                // The town goes over once the defection delay has passed.
                m_defection = rose;
                m_defection.AddMonths(rebels->GetDefectDelay());
                m_defecting = id;
                m_defectsTo = war.defender;
                m_summary.heldByRebels = id;
                break;
            }
        }
    }
}

void CHistoryGenerator::MakeDefection(int32_t year) {
    if (m_defecting != 0 && m_defection.GetYear() == year) {
        const std::string tag = m_countries[m_defectsTo].country->GetTag().GetText();
        CHistoryText& block = m_provinces[m_defecting].At(m_defection);
        block.Quoted("owner", tag);
        block.Quoted("controller", tag);
        block.Open("revolt");
        block.Close();
        if (m_coresOf[static_cast<size_t>(m_defecting)].insert(static_cast<int32_t>(m_defectsTo)).second)
            block.Quoted("add_core", tag);
        m_dueCores.erase(std::remove_if(m_dueCores.begin(), m_dueCores.end(),
                                        [this](const SDueCore& due) { return due.province == m_defecting; }),
                         m_dueCores.end());
        m_owner[static_cast<size_t>(m_defecting)] = static_cast<int32_t>(m_defectsTo);
        m_firstHeld[static_cast<size_t>(m_defecting)].emplace(m_defectsTo, m_defection);
    }
}

std::vector<size_t> CHistoryGenerator::NeighbourCountries(size_t country, bool capitals) const {
    std::vector<bool> found(m_countries.size(), false);
    for (int32_t id = 1; id < static_cast<int32_t>(m_owner.size()); ++id) {
        if (m_owner[static_cast<size_t>(id)] != static_cast<int32_t>(country)) continue;
        for (const SNeighbor& n : HistoryProvince(id)->GetTemplate()->GetNeighbors()) {
            if (!IsHistoryLandBorder(n) || n.id <= 0 || n.id >= static_cast<int32_t>(m_owner.size())) continue;
            const int32_t other = m_owner[static_cast<size_t>(n.id)];
            if (other >= 0 && other != static_cast<int32_t>(country) &&
                (capitals || n.id != m_countries[static_cast<size_t>(other)].capital))
                found[static_cast<size_t>(other)] = true;
        }
    }
    std::vector<size_t> out;
    for (size_t k = 0; k < found.size(); ++k)
        if (found[k]) out.push_back(k);
    return out;
}

// The sample wars. The second and third countries fight one begun two
// years before the start, with a battle in the defender's capital a year
// later; the sixth joins the defenders and leaves them half a year before
// the start; it ends three years after the start. The fourth and fifth
// ended one three years before the start. Then the border war.
void CHistoryGenerator::MakeWars() {
    auto tagOf = [this](size_t k) { return m_countries[k].country->GetTag().GetText(); };
    auto nameOf = [this](size_t k) { return m_countries[k].country->GetName(); };
    if (m_countries.size() >= 3) {
        CDatedHistory war;
        const std::string name = nameOf(1) + " against " + nameOf(2);
        war.Undated().Quoted("name", name);
        const CKT7Date begun = YearsFrom(m_start, -2);
        const CKT7Date ended = YearsFrom(m_start, 3);
        CHistoryText& opening = war.At(begun);
        opening.Quoted("add_attacker", tagOf(1));
        opening.Quoted("add_defender", tagOf(2));
        if (m_countries.size() >= 6) opening.Quoted("add_defender", tagOf(5));
        WriteBattle(war.At(YearsFrom(begun, 1)), m_countries[2].capital);
        if (m_countries.size() >= 6) war.At(DaysFrom(m_start, -182)).Quoted("rem_defender", tagOf(5));
        CHistoryText& ending = war.At(ended);
        ending.Quoted("rem_attacker", tagOf(1));
        ending.Quoted("rem_defender", tagOf(2));
        for (size_t k : {size_t{1}, size_t{2}})
            if (k < m_countries.size()) m_warYears[k].emplace_back(begun.GetYear(), ended.GetYear());
        // The sixth is at war only until it leaves, half a year before the
        // start.
        if (m_countries.size() >= 6)
            m_warYears[5].emplace_back(begun.GetYear(), DaysFrom(m_start, -182).GetYear());
        for (size_t k : {size_t{2}, size_t{5}})
            if (k < m_countries.size()) NoteEnemies(1, k, begun.GetYear(), ended.GetYear());
        AddWarFile(name, war);
    }
    if (m_countries.size() >= 5) {
        CDatedHistory war;
        const std::string name = nameOf(3) + " against " + nameOf(4);
        war.Undated().Quoted("name", name);
        CHistoryText& opening = war.At(YearsFrom(m_start, -6));
        opening.Quoted("add_attacker", tagOf(3));
        opening.Quoted("add_defender", tagOf(4));
        CHistoryText& ending = war.At(YearsFrom(m_start, -3));
        ending.Quoted("rem_attacker", tagOf(3));
        ending.Quoted("rem_defender", tagOf(4));
        for (size_t k : {size_t{3}, size_t{4}}) m_warYears[k].emplace_back(m_start.GetYear() - 6, m_start.GetYear() - 3);
        NoteEnemies(3, 4, m_start.GetYear() - 6, m_start.GetYear() - 3);
        AddWarFile(name, war);
    }
    MakeBorderWar(m_start.GetYear() - kHistoryBorderWarYearsBeforeStart);
}

// The years from the land date to the end date, one after the other, each
// with its kinds of events on days of their own, so that what one changes
// is settled before the next looks: wars between neighbours that no
// alliance, union or vassalage binds over the war's years begin (2 Feb),
// empty land next to a country is settled after the start (1 Mar), a province takes its
// owner's religion or culture (1 Apr), the wars' battles on the front
// (1 Jun), a building (1 Aug), conquests of border provinces, owner and
// controller in one block, never a capital (1 Sep: the conqueror's core
// comes once it has held the land for the rules' years, the loser keeps its
// own on land of its people), wars end with every side leaving on one day
// (1 Nov), and half-way another crown of the electors is crowned emperor
// (1 Dec). The sample wars' conquests come at the year's start, and the
// province whose rebels held it over the start goes over at the year's end.
void CHistoryGenerator::MakePeriod() {
    struct SOpenWar {
        size_t attacker = 0, defender = 0;
        int32_t lastYear = 0;
        std::string name;
        CDatedHistory history;
    };
    std::vector<SOpenWar> open;
    std::vector<int32_t> centres;  // the provinces that are centres of trade now
    // The buildings the history hands out, by name, so that the world does
    // not move when the rules file is reordered or gains buildings. No
    // capital-only ones, and no shipyards: those are built in play, as the
    // game's start hands out none.
    std::vector<const CBuilding*> buildings;
    if (const CBuildingDatabase* table = GetBuildingDatabase())
        for (const char* name : kHistoryBuildings)
            if (const CBuilding* building = table->Find(name);
                building && building->IsValid() && !building->IsCapitalOnly())
                buildings.push_back(building);
    std::vector<size_t> electors;
    for (size_t k = 0; k < m_countries.size() && k < static_cast<size_t>(kHistoryElectors); ++k)
        if (IsHistoryCrown(m_countries[k])) electors.push_back(k);
    const int32_t count = static_cast<int32_t>(m_countries.size());
    const int32_t mostWars = std::max(1, count / 4);
    auto ownedProvinces = [this]() {
        std::vector<int32_t> ids;
        for (int32_t id = 1; id < static_cast<int32_t>(m_owner.size()); ++id)
            if (m_owner[static_cast<size_t>(id)] >= 0) ids.push_back(id);
        return ids;
    };
    auto drawn = [this](const std::vector<int32_t>& ids) {
        return ids[static_cast<size_t>(m_random.Below(static_cast<int32_t>(ids.size())))];
    };
    const CKT7Date revoltDate = DaysFrom(m_start, -kHistoryRevoltDaysBeforeStart);
    const CKT7Date grievanceDate = DaysFrom(m_start, -kHistoryGrievanceDaysBeforeStart);
    for (int32_t year = m_landDate.GetYear() + 1; year < m_end.GetYear() && count >= 2; ++year) {
        MakeSampleConquests(year);
        // A new game begins with rebels in the field: they rose in the
        // winter before the start (on the land held at the year's turn).
        if (year == revoltDate.GetYear()) MakeStartRevolt(revoltDate);
        if (year == m_start.GetYear()) NoteStartLand();
        // Wars begin: a try a year for every dozen countries.
        for (int32_t attempt = 0; attempt <= count / 12; ++attempt) {
            if (static_cast<int32_t>(open.size()) >= mostWars || m_random.Below(3) != 0) continue;
            const size_t attacker = static_cast<size_t>(m_random.Below(count));
            const int32_t lastYear = std::min(year + m_random.Between(1, 5), m_end.GetYear() - 1);
            const std::vector<size_t> neighbours = NeighbourCountries(attacker);
            if (!neighbours.empty() && IsFree(attacker, year, lastYear)) {
                const size_t defender = neighbours[static_cast<size_t>(m_random.Below(static_cast<int32_t>(neighbours.size())))];
                if (IsFree(defender, year, lastYear) && !IsBound(attacker, defender, year, lastYear)) {
                    SOpenWar war;
                    war.attacker = attacker;
                    war.defender = defender;
                    war.lastYear = lastYear;
                    war.name = "The " + std::to_string(year) + " war of " + m_countries[attacker].country->GetName() +
                               " against " + m_countries[defender].country->GetName();
                    war.history.Undated().Quoted("name", war.name);
                    CHistoryText& opening = war.history.At(HistoryDateOf(year, 2, 2));
                    opening.Quoted("add_attacker", m_countries[attacker].country->GetTag().GetText());
                    opening.Quoted("add_defender", m_countries[defender].country->GetTag().GetText());
                    m_warYears[attacker].emplace_back(year, lastYear);
                    m_warYears[defender].emplace_back(year, lastYear);
                    NoteEnemies(attacker, defender, year, lastYear);
                    open.push_back(std::move(war));
                }
            }
        }
        // Empty land is settled from next door, after the start: the land
        // left free at the start is the countries' to colonise in play.
        if (year > m_start.GetYear() && m_random.Below(2) == 0) {
            std::vector<std::pair<int32_t, int32_t>> candidates;  // (province, settler)
            for (const CProvince* province : m_land) {
                if (m_owner[static_cast<size_t>(province->GetId())] >= 0 ||
                    province->GetId() == m_oneProvince.province)
                    continue;
                for (const SNeighbor& n : province->GetTemplate()->GetNeighbors())
                    if (IsHistoryLandBorder(n) && n.id > 0 && n.id < static_cast<int32_t>(m_owner.size()) &&
                        m_owner[static_cast<size_t>(n.id)] >= 0) {
                        candidates.emplace_back(province->GetId(), m_owner[static_cast<size_t>(n.id)]);
                        break;
                    }
            }
            if (!candidates.empty()) {
                const auto [id, settler] = candidates[static_cast<size_t>(m_random.Below(static_cast<int32_t>(candidates.size())))];
                const SHistoryCountry& entry = m_countries[static_cast<size_t>(settler)];
                CHistoryText& block = m_provinces[id].At(HistoryDateOf(year, 3, 1));
                const std::string tag = entry.country->GetTag().GetText();
                block.Quoted("owner", tag);
                block.Quoted("controller", tag);
                block.Quoted("add_core", tag);
                m_coresOf[static_cast<size_t>(id)].insert(settler);
                m_firstHeld[static_cast<size_t>(id)].emplace(static_cast<size_t>(settler), HistoryDateOf(year, 3, 1));
                block.Whole("citysize", m_random.Between(1, 5) * 1000);
                m_owner[static_cast<size_t>(id)] = settler;
                ++m_summary.colonies;
            }
        }
        // A province takes its owner's religion, or else its culture.
        if (m_random.Below(2) == 0) {
            std::vector<int32_t> strangers;
            for (int32_t id : ownedProvinces()) {
                const SHistoryCountry& owner = m_countries[static_cast<size_t>(m_owner[static_cast<size_t>(id)])];
                if (m_minority[static_cast<size_t>(id)] || m_sample[static_cast<size_t>(id)]) continue;
                if (m_religionOf[static_cast<size_t>(id)] != owner.religion ||
                    m_cultureOf[static_cast<size_t>(id)] != owner.culture)
                    strangers.push_back(id);
            }
            if (!strangers.empty()) {
                const int32_t id = drawn(strangers);
                const SHistoryCountry& owner = m_countries[static_cast<size_t>(m_owner[static_cast<size_t>(id)])];
                CHistoryText& block = m_provinces[id].At(HistoryDateOf(year, 4, 1));
                if (m_religionOf[static_cast<size_t>(id)] != owner.religion && owner.religion) {
                    block.Value("religion", owner.religion->GetName());
                    m_religionOf[static_cast<size_t>(id)] = owner.religion;
                } else if (owner.culture) {
                    block.Value("culture", owner.culture->GetKey());
                    m_cultureOf[static_cast<size_t>(id)] = owner.culture;
                    // A claim on land of another people lapses under the
                    // rules; the history lets it go with the tongue.
                    std::set<int32_t>& cores = m_coresOf[static_cast<size_t>(id)];
                    for (auto core = cores.begin(); core != cores.end();) {
                        const SHistoryCountry& claimant = m_countries[static_cast<size_t>(*core)];
                        if (&claimant == &owner || IsSameCultureGroup(claimant.culture, owner.culture)) {
                            ++core;
                            continue;
                        }
                        block.Quoted("remove_core", claimant.country->GetTag().GetText());
                        core = cores.erase(core);
                    }
                }
            }
        }
        // Battles on the front.
        for (SOpenWar& war : open) {
            int32_t location = FrontProvince(war.attacker, war.defender);
            if (location == 0) location = FrontProvince(war.defender, war.attacker);
            if (location == 0) location = m_countries[war.defender].capital;
            WriteBattle(war.history.At(HistoryDateOf(year, 6, 1)), location);
            ++m_summary.battles;
        }
        // A building.
        if (!buildings.empty() && m_random.Below(2) == 0) {
            const std::vector<int32_t> owned = ownedProvinces();
            if (!owned.empty()) {
                const int32_t id = drawn(owned);
                const CBuilding* building = buildings[static_cast<size_t>(m_random.Below(static_cast<int32_t>(buildings.size())))];
                if (m_buildingsOf[static_cast<size_t>(id)].insert(building).second)
                    m_provinces[id].At(HistoryDateOf(year, 8, 1)).Value(building->GetName(), "yes");
            }
        }
        // Conquests, after the cores of the land held long enough.
        SettleCores(year);
        for (SOpenWar& war : open) {
            if (m_random.Below(2) != 0) continue;
            const int32_t id = FrontProvince(war.attacker, war.defender);
            if (id == 0) continue;
            Conquer(id, war.attacker, war.defender, HistoryDateOf(year, 9, 1));
        }
        // Centres of trade, after the start (the trade of the start is the
        // game's own to found): now and then one ends, and an owned province
        // that is none becomes one, up to one for every three countries.
        if (year > m_start.GetYear()) {
            int32_t ended = 0;
            if (!centres.empty() && m_tradeRandom.Below(6) == 0) {
                const size_t at = static_cast<size_t>(m_tradeRandom.Below(static_cast<int32_t>(centres.size())));
                ended = centres[at];
                m_provinces[ended].At(HistoryDateOf(year, 10, 1)).Value("cot", "no");
                centres.erase(centres.begin() + static_cast<std::ptrdiff_t>(at));
                ++m_summary.centresEnded;
            }
            if (static_cast<int32_t>(centres.size()) < std::max(1, count / 3) && m_tradeRandom.Below(4) == 0) {
                std::vector<int32_t> candidates;
                for (int32_t id : ownedProvinces())
                    if (id != ended && std::find(centres.begin(), centres.end(), id) == centres.end())
                        candidates.push_back(id);
                if (!candidates.empty()) {
                    const int32_t id = candidates[static_cast<size_t>(m_tradeRandom.Below(static_cast<int32_t>(candidates.size())))];
                    m_provinces[id].At(HistoryDateOf(year, 10, 1)).Value("cot", "yes");
                    centres.push_back(id);
                    ++m_summary.centresOfTrade;
                }
            }
        }
        // Wars end, every side on one day.
        for (auto war = open.begin(); war != open.end();) {
            if (war->lastYear > year) {
                ++war;
                continue;
            }
            CHistoryText& ending = war->history.At(HistoryDateOf(year, 11, 1));
            ending.Quoted("rem_attacker", m_countries[war->attacker].country->GetTag().GetText());
            ending.Quoted("rem_defender", m_countries[war->defender].country->GetTag().GetText());
            AddWarFile(war->name, war->history);
            war = open.erase(war);
        }
        // Once, half-way through the period, another elector is crowned
        // emperor. Only once: the histories are applied country by country,
        // so two crownings by different countries within one stretch of
        // dates would be applied out of their order, and one undone without
        // the other would leave the wrong emperor.
        if (electors.size() >= 2 && year == (m_start.GetYear() + m_end.GetYear()) / 2) {
            const size_t k = electors[1 + static_cast<size_t>(m_random.Below(static_cast<int32_t>(electors.size()) - 1))];
            m_countries[k].history.At(HistoryDateOf(year, 12, 1)).Value("emperor", "yes");
            ++m_summary.emperors;
        }
        MakeDefection(year);
        // The grievance between neighbours as the year leaves their borders.
        if (year == grievanceDate.GetYear()) MakeGrievance(grievanceDate);
    }
    // A war still open at the end (none: each ends by the year before the
    // end date) would be written as it stands.
    for (SOpenWar& war : open) AddWarFile(war.name, war.history);
}

void CHistoryGenerator::NoteStartLand() {
    m_startOwner = m_owner;
    m_startCulture = m_cultureOf;
    m_startReligion = m_religionOf;
    m_startCores = m_coresOf;
    m_startFort.assign(m_owner.size(), 0);
    for (size_t id = 0; id < m_buildingsOf.size(); ++id)
        for (const CBuilding* building : m_buildingsOf[id])
            if (building->GetValue(MODIFIER_FORT_LEVEL).GetRaw() > 0) m_startFort[id] = 1;
}

void CHistoryGenerator::MakeSeatAbroad() {
    if (m_startOwner.size() != m_owner.size()) return;
    const int32_t startYear = m_start.GetYear();
    const auto startOwner = [this](int32_t id) {
        return id > 0 && id < static_cast<int32_t>(m_startOwner.size()) ? m_startOwner[static_cast<size_t>(id)] : -1;
    };
    size_t chosen = m_countries.size();
    size_t chosenLand = 0;
    const CProvince* town = nullptr;
    for (size_t k = 0; k < m_countries.size(); ++k) {
        const SHistoryCountry& entry = m_countries[k];
        const int32_t self = static_cast<int32_t>(k);
        bool atWar = false;
        for (const auto& [first, last] : m_warYears[k]) atWar = atWar || (first <= startYear && startYear <= last);
        if (atWar || startOwner(m_summary.revolt) == self || startOwner(m_summary.heldByRebels) == self) continue;
        std::vector<int32_t> land;
        for (int32_t id = 1; id < static_cast<int32_t>(m_startOwner.size()); ++id)
            if (startOwner(id) == self) land.push_back(id);
        if (static_cast<int32_t>(land.size()) + 1 < kHistorySeatProvinces || land.size() <= chosenLand) continue;
        // The country's land in connected parts, as the game joins a
        // holder's neighbouring provinces; a part large enough with a
        // province the court could move back to.
        std::vector<uint8_t> seen(m_startOwner.size(), 0);
        bool heartland = false;
        for (int32_t from : land) {
            if (heartland || seen[static_cast<size_t>(from)]) continue;
            std::vector<int32_t> part = {from};
            seen[static_cast<size_t>(from)] = 1;
            bool seat = false;
            for (size_t at = 0; at < part.size(); ++at) {
                const size_t id = static_cast<size_t>(part[at]);
                seat = seat || (m_startCulture[id] == entry.culture && m_startReligion[id] == entry.religion &&
                                m_startCores[id].count(self) > 0 && m_startFort[id]);
                for (const SNeighbor& n : HistoryProvince(part[at])->GetTemplate()->GetNeighbors())
                    if (startOwner(n.id) == self && !seen[static_cast<size_t>(n.id)]) {
                        seen[static_cast<size_t>(n.id)] = 1;
                        part.push_back(n.id);
                    }
            }
            heartland = seat && static_cast<int32_t>(part.size()) >= kHistorySeatHeartland;
        }
        if (!heartland) continue;
        // Land nobody holds on any date, next to none the country ever
        // holds; on the capital's continent if there is such land.
        const CProvince* capital = HistoryProvince(entry.capital);
        const CProvince* apartTown = nullptr;
        for (int32_t pass = 0; pass < 2 && !apartTown; ++pass)
            for (const CProvince* candidate : m_land) {
                const size_t id = static_cast<size_t>(candidate->GetId());
                if (m_owner[id] >= 0 || !m_firstHeld[id].empty() ||
                    (pass == 0 && candidate->GetContinent() != capital->GetContinent()))
                    continue;
                bool apart = true;
                for (const SNeighbor& n : candidate->GetTemplate()->GetNeighbors())
                    if (n.id > 0 && n.id < static_cast<int32_t>(m_firstHeld.size()) &&
                        m_firstHeld[static_cast<size_t>(n.id)].count(k) > 0)
                        apart = false;
                if (apart) {
                    apartTown = candidate;
                    break;
                }
            }
        if (!apartTown) continue;
        chosen = k;
        chosenLand = land.size();
        town = apartTown;
    }
    if (!town) return;
    SHistoryCountry& entry = m_countries[chosen];
    const int32_t id = town->GetId();
    const CKT7Date moved = YearsFrom(m_start, -kHistorySeatYearsBeforeStart);
    const std::string tag = entry.country->GetTag().GetText();
    CHistoryText& block = m_provinces[id].At(moved);
    block.Quoted("owner", tag);
    block.Quoted("controller", tag);
    block.Quoted("add_core", tag);
    if (entry.culture) block.Value("culture", entry.culture->GetKey());
    if (entry.religion) block.Value("religion", entry.religion->GetName());
    block.Whole("citysize", kHistorySeatPeople);
    // The town's tribes have settled under the court: none rise there.
    block.Whole("native_size", 0);
    entry.history.At(moved).Value("capital", id);
    m_owner[static_cast<size_t>(id)] = static_cast<int32_t>(chosen);
    m_coresOf[static_cast<size_t>(id)].insert(static_cast<int32_t>(chosen));
    m_firstHeld[static_cast<size_t>(id)].emplace(chosen, moved);
    m_summary.seatAbroad = {tag, id};
}

// Writes the province's holding from the land date: owner, controller and
// core, the holder's people and faith, a town of its own and no natives
// left; the country holds it from then on.
void CHistoryGenerator::SettleHeldLand(int32_t id, size_t k, int32_t people) {
    SHistoryCountry& entry = m_countries[k];
    const std::string tag = entry.country->GetTag().GetText();
    CHistoryText& block = m_provinces[id].At(m_landDate);
    block.Quoted("owner", tag);
    block.Quoted("controller", tag);
    block.Quoted("add_core", tag);
    if (entry.culture) block.Value("culture", entry.culture->GetKey());
    if (entry.religion) block.Value("religion", entry.religion->GetName());
    block.Whole("citysize", people);
    block.Whole("native_size", 0);
    m_owner[static_cast<size_t>(id)] = static_cast<int32_t>(k);
    m_coresOf[static_cast<size_t>(id)].insert(static_cast<int32_t>(k));
    m_firstHeld[static_cast<size_t>(id)].emplace(k, m_landDate);
    m_cultureOf[static_cast<size_t>(id)] = entry.culture;
    m_religionOf[static_cast<size_t>(id)] = entry.religion;
    if (std::find(entry.provinces.begin(), entry.provinces.end(), id) == entry.provinces.end())
        entry.provinces.push_back(id);
    ++m_summary.ownedProvinces;
}

void CHistoryGenerator::MakeIslandHold() {
    if (m_startOwner.size() != m_owner.size()) return;
    int32_t island = 0;
    for (const CProvince* candidate : m_land) {
        const size_t id = static_cast<size_t>(candidate->GetId());
        if (m_owner[id] >= 0 || !m_firstHeld[id].empty() || !candidate->HasPort()) continue;
        bool alone = true;
        for (const SNeighbor& n : candidate->GetTemplate()->GetNeighbors()) {
            const CProvince* next = HistoryProvince(n.id);
            alone = alone && (!next || !next->IsLand());
        }
        if (alone) {
            island = candidate->GetId();
            break;
        }
    }
    if (island == 0) return;
    const int32_t colonyOwner =
        m_summary.colony > 0 ? m_startOwner[static_cast<size_t>(m_summary.colony)] : -1;
    for (size_t k = 0; k < m_countries.size(); ++k) {
        if (static_cast<int32_t>(k) == colonyOwner) continue;
        bool port = false;
        for (int32_t id = 1; id < static_cast<int32_t>(m_startOwner.size()); ++id)
            port = port || (m_startOwner[static_cast<size_t>(id)] == static_cast<int32_t>(k) && HistoryProvince(id)->HasPort());
        if (!port) continue;
        SettleHeldLand(island, k, kHistoryIslandPeople);
        m_summary.island = {m_countries[k].country->GetTag().GetText(), island};
        return;
    }
}

void CHistoryGenerator::ReserveOneProvince() {
    const CCountryDatabase& table = *GetCountryDatabase();
    CCountry* spare = nullptr;
    for (int32_t index = 1; index < table.GetCount() && !spare; ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country || !country->GetTag().IsValid() || country->GetTag().IsSpecial()) continue;
        if (std::none_of(m_countries.begin(), m_countries.end(),
                         [country](const SHistoryCountry& entry) { return entry.country == country; }))
            spare = country;
    }
    if (!spare || m_countries.empty()) return;
    const CProvince* home = HistoryProvince(m_countries.front().capital);
    for (const bool homeOnly : {true, false})
        for (const CProvince* candidate : m_land) {
            const int32_t id = candidate->GetId();
            if (m_owner[static_cast<size_t>(id)] >= 0 || (homeOnly && candidate->GetContinent() != home->GetContinent()))
                continue;
            for (const SNeighbor& n : candidate->GetTemplate()->GetNeighbors())
                if (IsHistoryLandBorder(n) && n.id > 0 && n.id < static_cast<int32_t>(m_owner.size()) &&
                    m_owner[static_cast<size_t>(n.id)] >= 0) {
                    m_oneProvince = {spare, id};
                    // Its country's index once it joins the landed ones.
                    m_firstHeld[static_cast<size_t>(id)].emplace(m_countries.size(), m_landDate);
                    return;
                }
        }
}

void CHistoryGenerator::MakeOneProvinceCountry() {
    if (!m_oneProvince.country) return;
    // The largest country at the start (the first in order among equals).
    std::vector<int32_t> held(m_countries.size(), 0);
    for (const int32_t owner : m_startOwner)
        if (owner >= 0) ++held[static_cast<size_t>(owner)];
    const SHistoryCountry& kin =
        m_countries[static_cast<size_t>(std::max_element(held.begin(), held.end()) - held.begin())];
    const size_t k = m_countries.size();
    SHistoryCountry entry;
    entry.country = m_oneProvince.country;
    entry.capital = m_oneProvince.province;
    entry.culture = kin.culture;
    entry.religion = kin.religion;
    entry.government = HistoryGovernment("crown_rule");
    m_countries.push_back(std::move(entry));
    MakeCourt(m_countries.back(), k);
    SettleHeldLand(m_oneProvince.province, k, kHistoryOneProvincePeople);
    ++m_summary.landedCountries;
    m_summary.oneProvince = {m_oneProvince.country->GetTag().GetText(), m_oneProvince.province};
}

void CHistoryGenerator::MakeAdvisors() {
    const CAdvisorTypeDatabase& types = GetAdvisorTypeDatabase();
    const int32_t typeCount = static_cast<int32_t>(types.GetEntries().size()) - 1;
    if (typeCount <= 0) return;
    auto add = [&](int32_t home, int32_t skill, const CKT7Date& born) {
        const int32_t number = m_advisorNumber++;
        m_advisors.Open("advisor");
        m_advisors.Quoted("name", std::string(kHistoryAdvisorGivenNames[number % std::size(kHistoryAdvisorGivenNames)]) +
                                      " " + kHistoryAdvisorFamilyNames[number % std::size(kHistoryAdvisorFamilyNames)]);
        m_advisors.Value("type", types.GetByIndex(1 + number % typeCount)->GetName());
        m_advisors.Value("skill", skill);
        m_advisors.Value("location", home);
        m_advisors.Quoted("date", born.ToString());
        m_advisors.Close();
        ++m_summary.advisors;
    };
    // One to three advisors per country, born in its capital and further
    // provinces one to five years before the start with skills 1 to 4; every
    // fifth country gains one more within the first year.
    for (size_t i = 0; i < m_countries.size(); ++i) {
        const std::vector<int32_t>& homes = m_countries[i].provinces;
        const int32_t count = 1 + static_cast<int32_t>(i % 3);
        for (int32_t j = 0; j < count; ++j)
            add(homes[static_cast<size_t>(j) % homes.size()], 1 + static_cast<int32_t>((i + 2 * static_cast<size_t>(j)) % 4),
                YearsFrom(m_start, -(1 + static_cast<int32_t>((i + static_cast<size_t>(j)) % 5))));
        if (i % 5 == 0) add(homes.front(), 1 + m_random.Below(4), DaysFrom(m_start, m_random.Between(1, 365)));
    }
    if (!m_countries.empty()) {
        const int32_t stay = GetDefines()->GetCountryValue(1).GetRaw() / 1000;
        add(m_countries.front().capital, kHistoryStaleAdvisorSkill,
            YearsFrom(m_start, -(stay + kHistoryStaleAdvisorExtraYears)));
    }
}

// The first technology group whose start level allows blockades in some
// table (levels up to the start level count); none when no group does.
const CTechnologyGroup* BlockadingTechnologyGroup() {
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    for (int32_t index = 1; index < technology.GetGroupCount(); ++index) {
        const CTechnologyGroup* group = technology.GetGroup(index);
        if (!group) continue;
        for (const CTechnologyTable* table : technology.GetTables())
            for (int32_t level = 0; table && level < table->GetLevelCount() && level <= group->GetStartLevel(); ++level)
                if (const CTechnology* step = table->GetTechnology(level); step && step->MayBlockade()) return group;
    }
    return nullptr;
}

// The sub-units a country of the group fields from the start: for each
// category whose default the game would otherwise fill with a logged
// complaint (infantry and cavalry), the first the group's start level
// enables of the group's own unit type, else the first of no type. A
// country without a group (null) has the null group's.
std::vector<const CSubUnitDefinition*> StartingUnits(const CTechnologyGroup* group) {
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    if (!group) group = technology.GetGroup(0);
    const int32_t start = group ? group->GetStartLevel() : 0;
    const int32_t own = group && group->IsValid() ? group->GetTokenId() : KW_NONE;
    std::vector<const CSubUnitDefinition*> enabled;
    for (const CTechnologyTable* table : technology.GetTables())
        for (int32_t level = 0; table && level < table->GetLevelCount() && level <= start; ++level)
            if (const CTechnology* step = table->GetTechnology(level))
                for (const CSubUnitDefinition* unit : step->GetEnabledUnits())
                    if (unit && unit->IsValid()) enabled.push_back(unit);
    std::vector<const CSubUnitDefinition*> chosen;
    for (const int32_t category : {UNIT_INFANTRY, UNIT_CAVALRY}) {
        const CSubUnitDefinition* pick = nullptr;
        for (const int32_t type : {own, static_cast<int32_t>(KW_NONE)})
            for (const CSubUnitDefinition* unit : enabled)
                if (!pick && unit->GetCategory() == category && unit->GetUnitType() == type) pick = unit;
        if (pick) chosen.push_back(pick);
    }
    return chosen;
}

// The country files of the countries list by tag, as paths below the world
// folder (the list's "TAG = "file"" lines; a file outside the folder is
// left out).
std::map<std::string, std::string> CountryFilePaths() {
    std::map<std::string, std::string> paths;
    std::ifstream in(ResolvePath(ResolveCommonFile("countries.txt")), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 9 || line[0] == '#' || line.compare(3, 4, " = \"") != 0) continue;
        const size_t end = line.find('"', 7);
        if (end == std::string::npos || !IsPathInsideDataFolder(line.substr(7, end - 7))) continue;
        const std::string path = ResolvePath(ResolveCommonFile(line.substr(7, end - 7)));
        if (!path.empty() && path[0] != '/') paths.emplace(line.substr(0, 3), path);
    }
    return paths;
}

// A file for every country of the table from index 1: the countries
// without land (the rebels, natives, pirates and any left over) name their
// religion only, the pirates also their technology group. A country file
// that names no historical units (a generated world's) gets those its group
// fields from the start, so that the game does not fall back on the first
// it finds and complain of each.
void CHistoryGenerator::WriteCountries() {
    const CCountryDatabase& table = *GetCountryDatabase();
    const std::map<std::string, std::string> countryFiles = CountryFilePaths();
    std::vector<const CReligion*> religions;
    for (const CReligion* religion : GetReligionDatabase().GetReligions())
        if (religion && religion->IsValid()) religions.push_back(religion);
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country) continue;
        std::string text;
        const CTechnologyGroup* group = nullptr;
        auto landed = std::find_if(m_countries.begin(), m_countries.end(),
                                   [country](const SHistoryCountry& entry) { return entry.country == country; });
        if (landed != m_countries.end()) {
            text = landed->history.Text();
            group = landed->group;
        } else {
            CHistoryText plain;
            if (!religions.empty()) plain.Value("religion", religions.front()->GetName());
            // The pirates put to sea from the start. A new game sets every
            // table to the country's technology group's start level, whatever
            // levels the history names, so they take a group that starts
            // them with blockades.
            if (country->GetTag().IsPirates())
                if ((group = BlockadingTechnologyGroup())) plain.Value("technology_group", group->GetName());
            text = plain.Text();
        }
        m_files.files["history/countries/" + country->GetTag().GetText() + " - " + HistoryFileName(country->GetName()) +
                      ".txt"] = text;
        ++m_summary.countries;
        const auto file = countryFiles.find(country->GetTag().GetText());
        if (!country->GetHistoricalUnits().empty() || file == countryFiles.end()) continue;
        const std::vector<const CSubUnitDefinition*> units = StartingUnits(group);
        std::ifstream in(file->second, std::ios::binary);
        if (!in.is_open() || units.empty()) continue;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
        bytes += "historical_units = {";
        for (const CSubUnitDefinition* unit : units) bytes += " " + unit->GetName();
        bytes += " }\r\n";
        m_files.files[file->second] = bytes;
    }
}

}  // namespace

bool GenerateWorldHistory(const std::string& folder, uint64_t seed, SWorldFiles& history,
                          SWorldHistorySummary& summary, std::string& error) {
    CHistoryWorldLoad world;
    if (!world.Load(folder, error)) return false;
    summary = SWorldHistorySummary();
    CHistoryGenerator(seed, history, summary).Generate();
    return true;
}

bool WriteWorldWithHistory(const SWorldOptions& options, const std::string& folder, std::string& error) {
    SWorldFiles map;
    SWorldFiles history;
    SWorldHistorySummary summary;
    return GenerateWorld(options, map, error) && WriteWorldFiles(map, folder, error) >= 0 &&
           GenerateWorldHistory(folder, options.seed, history, summary, error) &&
           WriteWorldHistory(history, folder, error) >= 0;
}

int32_t WriteWorldHistory(const SWorldFiles& history, const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    const int32_t written = WriteWorldFiles(history, folder, error);
    if (written < 0) return written;
    for (const char* sub : kWorldHistoryFolders) {
        std::error_code code;
        std::vector<fs::path> stale;
        for (fs::directory_iterator it(fs::path(folder) / sub, code), end; !code && it != end; it.increment(code)) {
            const fs::path& path = it->path();
            if (path.extension() != ".txt") continue;
            if (!history.files.count(std::string(sub) + "/" + path.filename().string())) stale.push_back(path);
        }
        for (const fs::path& path : stale) {
            fs::remove(path, code);
            if (code) {
                error = "cannot remove " + path.string() + ": " + code.message();
                return -1;
            }
        }
    }
    return written;
}

namespace {

void DumpHistoryProvince(std::ostream& out, const CProvince& province, bool centres) {
    out << "province " << province.GetId() << " owner " << province.GetOwnerTag().GetText() << " controller "
        << province.GetControllerTag().GetText() << " cores";
    // The cores by tag: one that undoing puts back joins the list at its end.
    std::vector<std::string> cores;
    for (const CCountryTag& core : province.GetCores()) cores.push_back(core.GetText());
    std::sort(cores.begin(), cores.end());
    for (const std::string& core : cores) out << ' ' << core;
    out << " culture " << (province.GetCulture() ? province.GetCulture()->GetKey() : "-") << " religion "
        << (province.GetReligion() ? province.GetReligion()->GetName() : "-") << " goods "
        << (province.GetTradeGoods() ? province.GetTradeGoods()->GetName() : "-") << " tax "
        << FixedPointToString(province.GetBaseTax()) << " manpower " << FixedPointToString(province.GetManpower())
        << " citysize " << FixedPointToString(province.GetCitySize()) << " buildings";
    if (const CBuildingDatabase* buildings = GetBuildingDatabase())
        for (size_t index = 1; index < buildings->GetCount(); ++index) {
            const CBuilding* building = buildings->GetByIndex(static_cast<int64_t>(index));
            if (building && building->IsValid() && province.HasBuilding(building)) out << ' ' << building->GetName();
        }
    if (const CCenterOfTrade* centre = province.GetCenterOfTrade();
        centres && centre && centre->GetLocation() == &province)
        out << " cot";
    out << "\n";
}

void DumpHistoryCountry(std::ostream& out, const CCountry& country) {
    out << "country " << country.GetTag().GetText() << " government "
        << (country.GetGovernment() ? country.GetGovernment()->GetName() : "-") << " culture "
        << (country.GetPrimaryCulture() ? country.GetPrimaryCulture()->GetKey() : "-") << " accepted";
    for (const CCulture* culture : country.GetAcceptedCultures()) out << ' ' << culture->GetKey();
    out << " religion " << (country.GetReligion() ? country.GetReligion()->GetName() : "-") << " capital "
        << country.GetCapital();
    if (const CMonarch* ruler = country.GetMonarch())
        out << " ruler \"" << ruler->GetName() << "\" " << ruler->GetADM() << '/' << ruler->GetDIP() << '/'
            << ruler->GetMIL();
    // The leaders by name: a ruler's own general taken back by undoing his
    // successor's crowning rejoins the list at its end.
    std::vector<std::string> leaders;
    for (const CLeader* leader : country.GetLeaders()) leaders.push_back(leader->GetName());
    std::sort(leaders.begin(), leaders.end());
    out << " leaders";
    for (const std::string& leader : leaders) out << " \"" << leader << '"';
    out << "\n";
}

const char* HistoryRelationName(int32_t type) {
    switch (type) {
        case KW_ALLIANCE: return "alliance";
        case KW_UNION: return "union";
        case KW_ROYAL_MARRIAGE: return "royal_marriage";
        case KW_VASSAL: return "vassal";
        case KW_CASUS_BELLI: return "casus_belli";
        case KW_OPEN_MARKET: return "open_market";
        default: return nullptr;
    }
}

void DumpHistoryWar(std::ostream& out, const char* list, const CWar& war) {
    out << list << " \"" << war.GetName() << "\" attackers";
    for (const CCountryTag& tag : war.GetAttackers()) out << ' ' << tag.GetText();
    out << " defenders";
    for (const CCountryTag& tag : war.GetDefenders()) out << ' ' << tag.GetText();
    out << "\n";
}

// Keeps the Error-channel lines of the walk. The log system owns the
// manager, so the lines live in a buffer shared with the check.
class CHistoryCheckLog : public CLogManager {
public:
    explicit CHistoryCheckLog(std::shared_ptr<std::vector<std::string>> errors) : m_errors(std::move(errors)) {}
    void Write(uint32_t channel, const std::string&, int32_t, const std::string& text) override {
        if (channel != LOG_ERROR) return;
        std::string line = text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        m_errors->push_back(line);
    }

private:
    std::shared_ptr<std::vector<std::string>> m_errors;
};

// The invariants at one stop of the walk.
void CheckHistoryInvariants(const std::string& when, std::vector<std::string>& problems) {
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* country = table.GetCountryByIndex(index);
        if (!country || country->GetProvinces().empty()) continue;
        const std::string tag = country->GetTag().GetText();
        if (!country->GetMonarch() || !country->GetMonarch()->IsValid())
            problems.push_back(when + ": " + tag + " holds land without a ruler");
        const CProvince* capital = HistoryProvince(country->GetCapital());
        if (!capital || !(capital->GetOwnerTag() == country->GetTag()))
            problems.push_back(when + ": " + tag + " does not hold its capital " + std::to_string(country->GetCapital()));
    }
    const CMap& map = *GetMap();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvince* province = map.GetMapProvince(id);
        if (province && province->HasOwner() && !province->GetControllerTag().IsValid())
            problems.push_back(when + ": province " + std::to_string(id) + " has an owner and no controller");
    }
}

// What the map modes show at the start: an empire with an elector whose land
// lies wholly outside it, a province held by another than its owner (where
// the sides of a war over the start meet at a town that is no capital), and a
// country holding land that has not discovered all of it once the new game's
// discovery has spread. Adds a problem for each missing fact; the facts
// found, as words for the summary.
std::string CheckHistoryStartFacts(std::vector<std::string>& problems) {
    const CMap& map = *GetMap();
    // A new game's countries learn what their groups know as its season is
    // settled (four spreads a province).
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        if (CProvince* province = map.GetMapProvince(id))
            for (int32_t i = 0; i < 4; ++i) province->SpreadDiscovery(true);
    const CCountryDatabase& table = *GetCountryDatabase();
    int32_t empire = 0;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        if (const CProvince* province = map.GetMapProvince(id); province && province->IsInEmpire()) ++empire;
    std::string outside;
    for (const CCountryTag& elector : GetEmpire().GetElectors()) {
        const CCountry* country = table.GetCountryByIndex(elector.GetIndex());
        if (!country || country->GetProvinces().empty()) continue;
        bool in = false;
        for (const int32_t id : country->GetProvinces())
            if (const CProvince* province = HistoryProvince(id)) in = in || province->IsInEmpire();
        if (!in && outside.empty()) outside = elector.GetText();
    }
    if (empire == 0) problems.push_back("the start: no province is in the empire");
    if (outside.empty()) problems.push_back("the start: no elector's land lies wholly outside the empire");
    std::string occupied;
    for (int32_t id = 1; id < map.GetProvinceCount() && occupied.empty(); ++id) {
        const CProvince* province = map.GetMapProvince(id);
        if (!province || !province->HasOwner()) continue;
        const CCountryTag& controller = province->GetControllerTag();
        if (controller.IsValid() && controller.GetIndex() != province->GetOwnerTag().GetIndex())
            occupied = std::string(controller.GetText()) + " holds " + std::to_string(id) + " of " +
                       province->GetOwnerTag().GetText();
    }
    // A war over the start whose sides meet at a town that is no capital
    // has one held by another than its owner (the border war's town that
    // separatists hold; the history never takes a capital).
    bool front = false;
    auto fronts = [&](const CWar& war) {
        for (const CCountryTag& attacker : war.GetAttackers())
            for (const CCountryTag& defender : war.GetDefenders()) {
                const CCountry* held = table.GetCountryByIndex(defender.GetIndex());
                if (!held) continue;
                for (const int32_t id : held->GetProvinces()) {
                    const CProvince* town = HistoryProvince(id);
                    if (!town || id == held->GetCapital()) continue;
                    for (const SNeighbor& n : town->GetTemplate()->GetNeighbors()) {
                        const CProvince* next = HistoryProvince(n.id);
                        front = front || (IsHistoryLandBorder(n) && next && next->HasOwner() &&
                                          next->GetOwnerTag().GetIndex() == attacker.GetIndex());
                    }
                }
            }
    };
    for (const auto& war : GetGameWars()) fronts(*war);
    for (const CWar* war : GetHistoryDatabase().GetActiveWars()) fronts(*war);
    if (occupied.empty() && front) problems.push_back("the start: no province is held by another than its owner");
    if (occupied.empty()) occupied = "every province is held by its owner";
    int32_t holders = 0, unaware = 0;
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* country = table.GetCountryByIndex(index);
        if (!country || country->GetProvinces().empty()) continue;
        ++holders;
        bool missing = false;
        for (int32_t id = 1; id < map.GetProvinceCount() && !missing; ++id)
            if (const CProvince* province = map.GetMapProvince(id)) missing = !province->IsDiscoveredBy(index);
        unaware += missing;
    }
    if (unaware == 0) problems.push_back("the start: every country that holds land has discovered every province");
    return "at the start " + outside + " is an elector outside the empire of " + std::to_string(empire) +
           " provinces, " + occupied + ", " + std::to_string(unaware) + " of " + std::to_string(holders) +
           " countries holding land have land to discover";
}

}  // namespace

void DumpWorldHistoryState(std::ostream& out, bool centres) {
    if (const CMap* map = GetMap())
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
            if (const CProvince* province = map->GetMapProvince(id); province && province->IsLand())
                DumpHistoryProvince(out, *province, centres);
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index)
        if (const CCountry* country = table.GetCountryByIndex(index)) DumpHistoryCountry(out, *country);
    // The relations in order of their lines: one that undoing puts back
    // joins the game's list at its end.
    std::vector<std::string> relations;
    for (const auto& relation : GetGameRelations()) {
        const char* name = HistoryRelationName(relation->GetType());
        if (!name) continue;
        relations.push_back(std::string("relation ") + name + ' ' + relation->GetFirst().GetText() + ' ' +
                            relation->GetSecond().GetText() + ' ' + relation->GetStartDate().ToString() + "\n");
    }
    std::sort(relations.begin(), relations.end());
    for (const std::string& line : relations) out << line;
    // The wars in order of their lines too: a war the re-sort moves joins
    // the end of its list.
    std::ostringstream wars;
    for (const auto& war : GetGameWars()) DumpHistoryWar(wars, "war", *war);
    for (const CWar* war : GetHistoryDatabase().GetActiveWars()) DumpHistoryWar(wars, "history war", *war);
    std::vector<std::string> warLines;
    std::istringstream warText(wars.str());
    for (std::string line; std::getline(warText, line);) warLines.push_back(line);
    std::sort(warLines.begin(), warLines.end());
    for (const std::string& line : warLines) out << line << "\n";
    const CEmpire& empire = GetEmpire();
    out << "emperor " << empire.GetEmperor().GetText() << " electors";
    for (const CCountryTag& elector : empire.GetElectors()) out << ' ' << elector.GetText();
    out << "\n";
}

std::vector<std::string> CheckWorldHistory(const std::string& folder, std::string& summary) {
    std::vector<std::string> problems;
    auto errors = std::make_shared<std::vector<std::string>>();
    {
        CHistoryWorldLoad world;
        if (!world.Load(folder, summary)) {
            problems.push_back(summary);
            return problems;
        }
        CGameState game;
        SetGameState(&game);
        game.SetupNewGame();
        // The walk's lines from here: what the rules and the countries' own
        // files say while they load is the world's load, not its history.
        SetLogManager(new CHistoryCheckLog(errors));
        const CKT7Date start = GetDefines()->GetStartDate();
        const CKT7Date end = GetDefines()->GetEndDate();
        game.SetCurrentDate(start);
        CHistoryDatabase& history = GetHistoryDatabase();
        history.Clear();
        history.Load();
        history.Execute(BEFORE_HISTORY_DATE, HISTORY_BASE_DATE);
        history.Execute(HISTORY_BASE_DATE, start);

        // Twenty seeded dates between the start and the end, in order.
        CSplitMixRandom random(1);
        const int64_t days = static_cast<int64_t>((end.GetTimeCount() - start.GetTimeCount()) / CGregorianDate::kMicrosecondsPerDay);
        std::vector<CKT7Date> stops{start};
        std::vector<int64_t> offsets;
        for (int32_t i = 0; i < 20 && days > 1; ++i) offsets.push_back(1 + static_cast<int64_t>(random.Next() % static_cast<uint64_t>(days - 1)));
        std::sort(offsets.begin(), offsets.end());
        for (int64_t offset : offsets) stops.push_back(DaysFrom(start, static_cast<int32_t>(offset)));
        stops.push_back(end);

        auto state = [&problems](const CKT7Date& date, const char* way) {
            CheckHistoryInvariants(date.ToString() + " (" + way + ")", problems);
            std::ostringstream dump;
            DumpWorldHistoryState(dump, true);
            return dump.str();
        };
        size_t reported = 0;
        auto errorsSince = [&](const std::string& when) {
            for (; reported < errors->size(); ++reported) problems.push_back(when + ": error logged: " + (*errors)[reported]);
        };
        errorsSince("the start " + start.ToString());
        std::vector<std::string> forwards{state(start, "forwards")};
        for (size_t i = 1; i < stops.size(); ++i) {
            history.Execute(stops[i - 1], stops[i]);
            game.SetCurrentDate(stops[i]);
            forwards.push_back(state(stops[i], "forwards"));
            errorsSince(stops[i].ToString() + " (forwards)");
        }
        int32_t differing = 0;
        for (size_t i = stops.size() - 1; i > 0; --i) {
            history.Execute(stops[i], stops[i - 1]);
            game.SetCurrentDate(stops[i - 1]);
            const std::string backwards = state(stops[i - 1], "backwards");
            errorsSince(stops[i - 1].ToString() + " (backwards)");
            if (backwards == forwards[i - 1]) continue;
            ++differing;
            // The first line that differs names the object.
            std::istringstream a(forwards[i - 1]), b(backwards);
            std::string lineA, lineB;
            while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB) {
            }
            problems.push_back(stops[i - 1].ToString() + ": reached backwards differs from forwards: \"" + lineA +
                               "\" against \"" + lineB + "\"");
        }
        // Back at the start: what the map modes show of it.
        const std::string facts = CheckHistoryStartFacts(problems);
        summary = "history walked over " + std::to_string(stops.size()) + " dates from " + start.ToString() + " to " +
                  end.ToString() + " and back; " + facts;
        history.Clear();
        game.GetAdvisors().ClearPools();
        GetEmpire().Clear();
        ClearGameRelations();
        ClearGameWars();
        SetGameState(nullptr);
    }
    SetLogManager(nullptr);
    return problems;
}

bool GetWorldMapColours(const std::string& folder, std::vector<SWorldMapColour>& colours, std::string& error) {
    colours.clear();
    {
        CHistoryWorldLoad world;
        if (!world.Load(folder, error)) return false;
        CGameState game;
        SetGameState(&game);
        // A new game gives the regions and the culture groups their colours.
        game.SetupNewGame();
        const CCountryDatabase& table = *GetCountryDatabase();
        for (int32_t index = 1; index < table.GetCount(); ++index)
            if (const CCountry* country = table.GetCountryByIndex(index))
                colours.push_back({"country", country->GetTag().GetText(), country->GetColor().GetArgb()});
        for (const CReligion* religion : GetReligionDatabase().GetReligions())
            if (religion && religion->IsValid())
                colours.push_back({"religion", religion->GetName(), religion->GetColor().GetArgb()});
        for (const CCultureGroup* group : GetCultureDatabase().GetEntries())
            if (group && group->GetIndex() != 0)
                colours.push_back({"culture group", group->GetKey(), group->GetColor().GetArgb()});
        for (const auto& region : GetMap()->GetRegions())
            colours.push_back({"region", region->GetName(), region->GetColor().GetArgb()});
        int32_t number = 0;
        for (const CColor& colour : game.GetTrade().GetColours())
            colours.push_back({"area", std::to_string(++number), colour.GetArgb()});
        GetEmpire().Clear();
        ClearGameRelations();
        ClearGameWars();
        SetGameState(nullptr);
    }
    return true;
}
