/*
 * Runs the college of cardinals: seats them in provinces, prices and weighs bribes for them,
 * replaces the dead, and decides by their number which country controls the curia. DailyUpdate
 * drives it: it ends an expired crusade, fills the college while nobody is in control, and
 * otherwise draws deaths and elects again. UpdateController does nothing unless the winner
 * changes; then it logs, tells the player and recomputes both countries. Loading has to go through
 * ReadSaved, which sets the limit that the cardinals' numbers are checked against.
 */
#include "country/Papacy.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "core/SingletonOwner.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "rules/StaticModifiers.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

constexpr int32_t kPapacyRandomCaller = 24;

// A draw of the game's stream, never negative.
int32_t PapacyDraw() { return GetRandom(kPapacyRandomCaller) & 0x7FFFFFFF; }

// A diplomacy define in whole units (truncated).
int32_t PapacyWholeDefine(size_t index) { return GetDefines()->GetDiplomacyValue(index).GetRaw() / 1000; }

// No religion counts as not papal, so callers can pass a country's religion unchecked.
bool IsPapalFaith(const CReligion* religion) { return religion && religion->HasPapacy(); }

// Null for an empty tag and in a world without countries; callers have to test the result.
CCountry* PapacyCountry(const CCountryTag& tag) {
    if (!tag.IsValid() || !HasCountryDatabase()) return nullptr;
    return GetCountryDatabase()->GetCountry(tag);
}

CCountryTag PapacyOwnTag() { return HasCountryDatabase() ? GetCountryDatabase()->FindTag("PAP") : CCountryTag(); }

const CCountry* PapacyPlayer() {
    const int32_t index = GetPlayerCountryIndex();
    if (index < 0 || !HasCountryDatabase()) return nullptr;
    return GetCountryDatabase()->GetCountryByIndex(index);
}

// Does nothing for a tag without a country, such as the empty one before the first controller.
void RecomputePapacyCountry(const CCountryTag& tag) {
    if (CCountry* country = PapacyCountry(tag)) {
        country->RebuildModifiers();
        country->UpdateMaxManpower();
    }
}

std::string PapacyCountryName(const CCountryTag& tag) {
    if (const CCountry* country = PapacyCountry(tag)) return country->GetName();
    return tag.GetName();
}

std::string PapacyText(const char* key) { return LocaliseMessageKey(key); }

// A saved tag's letters; a block in its place is reported and names nobody.
CCountryTag ReadPapacyTag(CReader& reader) {
    if (reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
        reader.ReportUnexpected();
        return CCountryTag();
    }
    return HasCountryDatabase() ? ReadCountryTag(reader) : CCountryTag();
}

// The next number for a new cardinal: the game's counter, moved on. Without
// a game (a bare test world) one past the highest number seated.
int32_t TakeCardinalNumber(const CPapacy::CardinalList& cardinals) {
    // With the counter at 7 the cardinal gets 7 and the counter goes to 8. Seated numbers thus
    // stay below the counter, which CheckSavedCardinal demands on loading. Without a game, seats 3
    // and 8 give 9, and an empty college gives 1.
    if (CGameState* game = GetGameState()) {
        const int32_t number = game->GetNextCardinalNumber();
        game->SetNextCardinalNumber(number + 1);
        return number;
    }
    int32_t highest = 0;
    for (const auto& cardinal : cardinals) highest = std::max(highest, cardinal->GetId().GetNumber());
    return highest + 1;
}

// Sent only to a player of a papal faith. Both cardinals must still exist, so DailyUpdate calls
// this after seating the successor and before erasing the dead one.
void SendCardinalDeathMessage(const CCardinal& dead, const CCardinal& successor) {
    const CCountry* player = PapacyPlayer();
    if (!player || !IsPapalFaith(player->GetReligion())) return;
    MessageParameterList parameters = player->UpdateTextParameters();
    parameters.Append({"MESSENGER", PapacyText("MESSAGE_HEAD_BISH")});
    parameters.Append({"NAME", dead.GetName()});
    std::string explanation;
    if (dead.GetController() == player->GetTag()) {
        explanation = PapacyText("NEW_CARDINAL_EXPL_OURS");
    } else {
        // The field OLD belongs to this inner text, so it is filled here and the finished sentence
        // becomes a single parameter of the outer message.
        TextSubstitutionList text = GetText(MakeSourceLocation("papacy", 1), "NEW_CARDINAL_EXPL");
        text.AddString("OLD", PapacyCountryName(dead.GetController()));
        explanation = FormatText(text, GetSettings().GetTextVariantKey());
    }
    parameters.Append({"EXPLANATION", explanation});
    parameters.Append({"ORIGIN", successor.GetLocation() ? successor.GetLocation()->GetName() : std::string()});
    parameters.Append({"NEWNAME", successor.GetName()});
    parameters.Append({"CONTROLLER", PapacyCountryName(successor.GetController())});
    // With no province given, the message takes the papacy's capital as its place when that tag is
    // valid.
    ShowMessage(CMessage(FindMessageType("CARDINALDEATH"), parameters, PapacyOwnTag(), nullptr, CCountryTag()));
}

void SendCuriaMessage(const CCountryTag& controller) {
    const CCountry* player = PapacyPlayer();
    const CCountry* country = PapacyCountry(controller);
    if (!player || !country) return;
    // Stays null, and nothing is sent, when another country wins whose capital is missing or not
    // yet discovered by the player.
    const char* type = nullptr;
    if (player->GetTag() == controller) {
        type = "CURIACONTROLLER";
    } else if (const CProvince* capital = country->GetCapitalProvince();
               capital && capital->IsDiscoveredBy(player->GetTag())) {
        type = "CURIACONTROLLEROTHER";
    }
    if (!type) return;
    MessageParameterList parameters;
    parameters.Append({"CONTROLLER", country->GetName()});
    parameters.Append({"PLAYERTITLE", player->GetRulerTitle()});
    parameters.Append({"MONARCHTITLE", country->GetRulerTitle()});
    const CStaticModifier* curia = GetStaticModifierDatabase()->Find("curia_controller");
    parameters.Append({"EFFECT", curia ? curia->GetDescription() : std::string()});
    ShowMessage(CMessage(FindMessageType(type), parameters, controller, nullptr, PapacyOwnTag()));
}

}  // namespace

// --- the cardinal -------------------------------------------------------------------------

void CCardinal::SetController(const CCountryTag& tag) {
    // Only a change from a valid controller counts; the first one is free. The count makes later
    // bribes dearer and less likely to succeed. Setting the same tag again counts as well.
    if (m_controller.IsValid()) ++m_changes;
    m_controller = tag;
}

bool CCardinal::IsBribeReady() const {
    CKT7Date ready = m_lastBribe;
    // The define is cut to whole months, so 12.900 waits 12. The comparison below is strict: on
    // the very day the wait ends the cardinal is not ready yet, only from the next day on.
    ready.AddMonths(PapacyWholeDefine(8));
    return GetCurrentGameDate() > ready;
}

namespace {

// A fixed-point quantity times a whole factor, as a whole number (truncated
// toward zero).
int64_t BribeTerm(CFixedPoint value, int64_t factor) { return static_cast<int64_t>(value.GetRaw()) * factor / 1000; }

// A country without a ruler counts as DIP 0, like no country at all.
int64_t BribeDip(const CCountry* country) {
    const CMonarch* ruler = country ? country->GetMonarch() : nullptr;
    return ruler ? ruler->GetDIP() : 0;
}

// The terms of the chance that briber and controller both give, the one
// adding what the other takes: badboy, the ruler's DIP and the diplomatic
// skill, each a whole number; nothing for no country.
struct SBribeStanding {
    int64_t badboy = 0;
    int64_t dip = 0;
    int64_t skill = 0;
};

SBribeStanding BribeStanding(const CCountry* country) {
    SBribeStanding standing;
    if (!country) return standing;
    // Cut to a whole number before it enters the sum: a badboy of 4.700 is raw 4700 and counts as
    // 4.
    standing.badboy = BribeTerm(country->GetBadboy(), 1);
    standing.dip = BribeDip(country);
    standing.skill = BribeTerm(country->GetTotalModifier().GetValue(MODIFIER_DIPLOMATIC_SKILL), 1);
    return standing;
}

}  // namespace

// The steps build on each other: flat amounts first, then the missionary percentage, then the
// division. Say defines 3, 4 and 5 are 50, 10 and 5. A briber who owns the location pays 50 - 10 +
// 2 * 5 = 50 after two changes; a missionary cost of -0.200 makes that 40; if the controller is
// missing or not papal, 40 / 25 = 1.600 remains.
CFixedPoint CCardinal::GetBribeCost(const CCountryTag& briber) const {
    const CDefines& defines = *GetDefines();
    CFixedPoint cost = defines.GetDiplomacyValue(3);
    // The validity test keeps an empty briber tag from getting the owner's discount at a province
    // nobody owns.
    if (m_location && m_location->GetOwnerTag() == briber && briber.IsValid()) cost -= defines.GetDiplomacyValue(4);
    cost += FixedTimesFloat(defines.GetDiplomacyValue(5), static_cast<float>(m_changes));
    const CCountry* country = PapacyCountry(briber);
    const int64_t missionaryCost =
        country ? country->GetTotalModifier().GetValue(MODIFIER_MISSIONARY_COST).GetRaw() : 0;
    // Multiplied in 64 bits: even with a modifier of zero, a cost above 2147.483 times 1000 would
    // overflow 32 bits.
    cost = CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(cost.GetRaw()) * (1000 + missionaryCost) / 1000));
    const CCountry* controller = PapacyCountry(m_controller);
    if (!controller || !IsPapalFaith(controller->GetReligion())) cost = FixedDividedBy(cost, CFixedPoint(25000));
    return cost;
}

int32_t CCardinal::GetBribeChance(const CCountryTag& briber) const {
    const CCountry* country = PapacyCountry(briber);
    const CCountry* controller = PapacyCountry(m_controller);
    const SBribeStanding ours = BribeStanding(country);
    const SBribeStanding theirs = BribeStanding(controller);
    int64_t chance = 20;
    if (country) {
        chance += BribeTerm(country->GetTotalModifier().GetValue(MODIFIER_MISSIONARIES), 5);
        chance += BribeTerm(country->GetPrestige(), 10);
    }
    chance += -ours.badboy + theirs.badboy + ours.dip - theirs.dip + ours.skill - theirs.skill;
    const CCulture* culture = m_location ? m_location->GetCulture() : nullptr;
    if (country && culture) {
        const CCulture* primary = country->GetPrimaryCulture();
        // The two bonuses exclude each other: the primary culture gives 10, a culture of the same
        // group or an accepted one gives 5. Without a primary culture only acceptance can count.
        if (culture == primary) {
            chance += 10;
        } else if ((primary && primary->GetGroup() && primary->GetGroup() == culture->GetGroup()) ||
                   country->HasAcceptedCulture(culture)) {
            chance += 5;
        }
    }
    chance -= m_changes;
    // From the base this makes 119, so the other terms must take 25 or more before the result
    // falls below the cap of 95.
    if (!controller || !IsPapalFaith(controller->GetReligion())) chance += 99;
    if (m_location && briber.IsValid() && m_location->GetOwnerTag() == briber) chance += 20;
    // Bounded before narrowing to 32 bits; the limits leave each attempt some chance both to
    // succeed and to fail.
    return static_cast<int32_t>(std::clamp<int64_t>(chance, 1, 95));
}

// A country cannot bribe a cardinal it already controls, and a treasury exactly equal to the cost
// is enough. The waiting time is not tested here; IsBribeReady answers that separately.
bool CCardinal::CanBeBribedBy(const CCountryTag& briber) const {
    if (m_controller.GetIndex() == briber.GetIndex()) return false;
    const CCountry* country = PapacyCountry(briber);
    return country && country->GetTreasury() >= GetBribeCost(briber);
}

void CCardinal::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_NAME, m_name);
    // No location is written as 0, which the reader turns back into none because it accepts ids
    // from 1 up.
    writer.WriteInt(KW_LOCATION, m_location ? m_location->GetId() : 0);
    if (m_changes != 0) writer.WriteInt(KW_BADBOY, m_changes);
    writer.WriteString(KW_CONTROLLER, m_controller.GetText());
    writer.WriteDate(KW_LAST_BRIBE, m_lastBribe);
    CReferenceObject::WriteMembers(writer);
}

void CCardinal::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_LOCATION: {
            int32_t id = 0;
            if (!reader.ReadInt(id)) return;
            const CMap* map = GetMap();
            // An id outside 1 to the province count less one, or a missing map, leaves no
            // location, and CheckSavedCardinal then refuses the cardinal. The raw id is kept below
            // so that the log line can name it.
            m_location = map && id >= 1 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
            m_savedLocation = id;
            return;
        }
        case KW_BADBOY: reader.ReadInt(m_changes); return;
        case KW_CONTROLLER: m_controller = ReadPapacyTag(reader); return;
        case KW_LAST_BRIBE: reader.ReadDate(m_lastBribe); return;
        default: CReferenceObject::ReadToken(reader, keyId); return;
    }
}

// --- the papacy ---------------------------------------------------------------------------

CPapacy::CPapacy() = default;

CPapacy::~CPapacy() = default;

int32_t CPapacy::CountCardinalsOf(const CCountryTag& tag) const {
    int32_t count = 0;
    for (const auto& cardinal : m_cardinals) count += cardinal->GetController() == tag ? 1 : 0;
    return count;
}

// Replaces a crusade already running and starts its time anew; DailyUpdate ends it.
void CPapacy::StartCrusade(const CCountryTag& tag) {
    m_crusadeTarget = tag;
    m_crusadeStart = GetCurrentGameDate();
}

// Strict like IsBribeReady: the last day of the wait still answers no.
bool CPapacy::IsExcommunicationReady() const {
    CKT7Date ready = m_lastExcommunication;
    ready.AddMonths(PapacyWholeDefine(9));
    return GetCurrentGameDate() > ready;
}

// Name and location are left to the caller; a cardinal saved without a location is refused on
// loading. The reference is good only until the cardinal leaves the college.
CCardinal& CPapacy::AddCardinal(const CCountryTag& controller) {
    auto cardinal = std::make_unique<CCardinal>();
    cardinal->SetId(CId(CCardinal::kIdType, TakeCardinalNumber(m_cardinals)));
    cardinal->RenameController(controller);
    m_cardinals.push_back(std::move(cardinal));
    return *m_cardinals.back();
}

// Holds a weighted lottery among owned provinces of a papal faith on the same continent as their
// owner's capital. Returns false and leaves the college as it was when no province qualifies or
// there is no map or country database.
bool CPapacy::CreateCardinal() {
    const CMap* map = GetMap();
    if (!map || !HasCountryDatabase()) return false;
    // Each candidate with its entries: one, and for a papal owner as many
    // more as its missionaries times the base tax in whole units.
    std::vector<std::pair<CProvince*, int64_t>> candidates;
    int64_t total = 0;
    for (int32_t id = 0; id < map->GetProvinceCount(); ++id) {
        CProvince* province = map->GetMapProvince(id);
        if (!province || !province->GetOwnerTag().IsValid() || !IsPapalFaith(province->GetReligion())) continue;
        const CCountry* owner = PapacyCountry(province->GetOwnerTag());
        const CProvince* capital = owner ? owner->GetCapitalProvince() : nullptr;
        if (!capital || capital->GetContinent() != province->GetContinent()) continue;
        int64_t entries = 1;
        if (IsPapalFaith(owner->GetReligion())) {
            const int64_t missionaries = owner->GetTotalModifier().GetValue(MODIFIER_MISSIONARIES).GetRaw();
            // Both factors are in thousandths, hence two divisions: 1.500 missionaries and a base
            // tax of 4.000 give 1500 * 4000 / 1000 / 1000 = 6 extra entries, 7 in all. A negative
            // product is ignored, so each candidate keeps at least one entry and the total is
            // above zero for the modulo below.
            const int64_t extra = missionaries * province->GetBaseTax().GetRaw() / 1000 / 1000;
            if (extra > 0) entries += extra;
        }
        candidates.emplace_back(province, entries);
        total += entries;
    }
    if (candidates.empty()) return false;

    int64_t pick = PapacyDraw() % total;
    CProvince* location = candidates.back().first;
    // Walks the entries until the pick falls inside one: with entries 3, 1 and 2 and a pick of 3,
    // the first province reduces the pick to 0 and the second one wins.
    for (const auto& [province, entries] : candidates) {
        if (pick < entries) {
            location = province;
            break;
        }
        pick -= entries;
    }
    // Cannot be null: a province became a candidate only if its owner had a capital.
    const CCountry* owner = PapacyCountry(location->GetOwnerTag());
    auto cardinal = std::make_unique<CCardinal>();
    cardinal->SetLocation(location);
    cardinal->SetId(CId(CCardinal::kIdType, TakeCardinalNumber(m_cardinals)));
    // An owner of another faith does not get the cardinal; the papacy does.
    cardinal->RenameController(IsPapalFaith(owner->GetReligion()) ? owner->GetTag() : PapacyOwnTag());
    const std::vector<std::string>& names = owner->GetLeaderNames();
    // The name draw is skipped when the owner has no leader names, so the random stream moves on
    // by one draw less.
    if (names.empty()) {
        cardinal->SetName(owner->GetTag().GetText());
    } else {
        const int32_t draw = PapacyDraw();
        cardinal->SetName(names[static_cast<size_t>(draw) % names.size()]);
    }
    // Goes to the back, where DailyUpdate looks for the newest successor.
    m_cardinals.push_back(std::move(cardinal));
    GetCountryDayLog().CardinalMade(*m_cardinals.back());
    return true;
}

// Scores countries by index: 1000 a cardinal and 250 for the present controller. The 250 only
// settles ties: at three cardinals each the controller has 3250 against 3000, but a rival with
// four has 4000 and wins. With no cardinals seated the present controller stays.
CCountryTag CPapacy::DetermineController() const {
    if (!HasCountryDatabase()) return m_controller;
    const CCountryDatabase& countries = *GetCountryDatabase();
    std::vector<int64_t> scores(static_cast<size_t>(std::max(countries.GetCount(), 0)), 0);
    // Null for a tag outside the country list, so a cardinal that belongs to nobody scores for
    // nobody.
    auto score = [&scores](const CCountryTag& tag) -> int64_t* {
        const int32_t index = tag.GetIndex();
        return index >= 0 && static_cast<size_t>(index) < scores.size() ? &scores[static_cast<size_t>(index)] : nullptr;
    };
    if (int64_t* s = score(m_controller)) *s += 250;
    for (const auto& cardinal : m_cardinals)
        if (int64_t* s = score(cardinal->GetController())) *s += 1000;
    int64_t best = 0;
    CCountryTag result = m_controller;
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        // A score must be above the best so far, so countries with zero cannot win and the lower
        // index wins an equal score.
        if (scores[static_cast<size_t>(index)] <= best) continue;
        best = scores[static_cast<size_t>(index)];
        const CCountry* country = countries.GetCountryByIndex(index);
        if (country && !country->IsExcommunicated()) result = country->GetTag();
    }
    return result;
}

void CPapacy::UpdateController() {
    const CCountryTag old = m_controller;
    const CCountryTag chosen = DetermineController();
    if (chosen.GetIndex() == old.GetIndex()) return;
    // Stored before the countries are recomputed, so that code asking for the controller during
    // the rebuild gets the new one.
    m_controller = chosen;
    GetCountryDayLog().CuriaChanged(old, chosen);
    SendCuriaMessage(chosen);
    RecomputePapacyCountry(old);
    RecomputePapacyCountry(chosen);
}

void CPapacy::DailyUpdate() {
    const CKT7Date& today = GetCurrentGameDate();
    if (m_crusadeTarget.IsValid()) {
        CKT7Date end = m_crusadeStart;
        // A year counts as 365 days, leap years or not: a define of 5 gives 1825 days, and the
        // crusade still runs on the last of them. It ends sooner when its target has no country or
        // no provinces left.
        end.AddDays(static_cast<int64_t>(PapacyWholeDefine(10)) * 365);
        const CCountry* target = PapacyCountry(m_crusadeTarget);
        if (!target || target->GetProvinces().empty() || today > end) {
            m_crusadeTarget = CCountryTag();
            m_crusadeStart = CKT7Date();
        }
    }
    if (!m_controller.IsValid()) {
        const auto college = static_cast<size_t>(std::max(PapacyWholeDefine(7), 0));
        // The break matters: with no suitable province the college could not grow and the loop
        // would not end.
        while (m_cardinals.size() < college)
            if (!CreateCardinal()) break;
        // Assigned directly, so this first election sends no message. No deaths are drawn on such
        // a day; if nobody is found, the next day tries again.
        m_controller = DetermineController();
        return;
    }
    // The defines keep value 6 at 1.000 or more; at 1 or 2 every draw kills.
    const int32_t odds = std::max(PapacyWholeDefine(CDefines::kCardinalDeathOdds), 1);
    // The successors seated while the day's college is walked are examined
    // too, but the successors they leave wait for tomorrow: when every draw
    // kills, the day still ends.
    size_t collegeLeft = m_cardinals.size();
    // Set once the day's college is walked: the last successor examined.
    const CCardinal* lastExamined = nullptr;
    for (auto it = m_cardinals.begin(); it != m_cardinals.end();) {
        // Taken first: a successor seated while the last node is examined
        // waits for tomorrow.
        const auto next = std::next(it);
        // Compared before the erase below, which destroys the cardinal.
        const bool last = lastExamined == it->get();
        // Remainders 0 and 1 kill, so odds of 600 mean 2 in 600 a day for each cardinal. The
        // successor is seated before the old one goes; if none can be found, the old one lives on
        // and the college does not shrink. A survivor costs just one draw.
        if (PapacyDraw() % odds <= 1 && CreateCardinal()) {
            GetCountryDayLog().CardinalDied(**it);
            SendCardinalDeathMessage(**it, *m_cardinals.back());
            // Comes after the log and the message, which both read the dead cardinal.
            m_cardinals.erase(it);
        }
        if (last) break;
        // Example with A and B when every draw kills: A leaves A2 and B leaves B2 at the back. The
        // count is then 0 and B2 is marked as last. A2 and B2 are examined and replaced too, and
        // the loop stops after B2, before the newest pair. If only B dies, nothing followed it
        // when it was examined, and the loop ends there.
        if (collegeLeft > 0 && --collegeLeft == 0) {
            if (next == m_cardinals.end()) break;
            lastExamined = m_cardinals.back().get();
        }
        it = next;
    }
    // One election after all deaths, so the player hears at most once a day of a new controller
    // from here.
    UpdateController();
}

// Hands the cardinals to the papacy, each as a counted change. The election comes after the whole
// handover, when a former controller has only its bonus of 250 left.
void CPapacy::GiveUpCardinals(const CCountryTag& tag) {
    const CCountryTag papacy = PapacyOwnTag();
    for (const auto& cardinal : m_cardinals)
        if (cardinal->GetController() == tag) cardinal->SetController(papacy);
    if (m_controller == tag) UpdateController();
}

void CPapacy::PassCardinals(const CCountryTag& annexed, const CCountryTag& heir) {
    const CCountry* country = PapacyCountry(heir);
    // An heir that is missing or not of a papal faith gets nothing; the papacy receives the
    // cardinals instead.
    const CCountryTag receiver = country && IsPapalFaith(country->GetReligion()) ? heir : PapacyOwnTag();
    for (const auto& cardinal : m_cardinals) {
        if (!(cardinal->GetController() == annexed)) continue;
        cardinal->SetController(receiver);
        // Elects after each cardinal handed over, so the curia can change hands while later ones
        // still belong to the annexed country.
        UpdateController();
    }
}

void CPapacy::FollowTagChange(const CCountryTag& from, const CCountryTag& to) {
    // Swaps the two tags rather than merging them: what belonged to one goes to the other and the
    // reverse; a third tag stays as it is.
    auto follow = [&](const CCountryTag& tag) { return tag == from ? to : tag == to ? from : tag; };
    for (const auto& cardinal : m_cardinals) cardinal->RenameController(follow(cardinal->GetController()));
    if (m_crusadeTarget.IsValid()) m_crusadeTarget = follow(m_crusadeTarget);
    // An election is needed only when the controller itself was one of the two.
    if (m_controller.IsValid() && (m_controller == from || m_controller == to)) {
        m_controller = follow(m_controller);
        UpdateController();
    }
}

void CPapacy::Reset() {
    // The counter for new cardinals belongs to the game state and is not set back here.
    m_cardinals.clear();
    m_controller = CCountryTag();
    m_crusadeTarget = CCountryTag();
    m_crusadeStart = CKT7Date();
    m_lastExcommunication = CKT7Date();
}

// --- saving -------------------------------------------------------------------------------

void CPapacy::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_CONTROLLER, m_controller.GetText());
    writer.WriteString(KW_CRUSADE_TARGET, m_crusadeTarget.GetText());
    writer.WriteDate(KW_CRUSADE_START, m_crusadeStart);
    writer.WriteDate(KW_LAST_EXCOM, m_lastExcommunication);
    // Written in seat order, and reading appends in the same order, so the daily walk meets the
    // cardinals in the same sequence after loading.
    for (const auto& cardinal : m_cardinals) writer.WriteObject(KW_CARDINAL, *cardinal);
}

void CPapacy::ReadSaved(CReader& reader, int32_t nextCardinal) {
    // Valid only during this read. Outside it the limit is 0, and CheckSavedCardinal would refuse
    // each cardinal because no number is below it.
    m_readLimit = nextCardinal;
    reader.ReadObject(*this);
    m_readLimit = 0;
}

// Returns the reason for the log line, or null when the cardinal may be seated.
const char* CPapacy::CheckSavedCardinal(const CCardinal& cardinal) const {
    const CId& id = cardinal.GetId();
    if (id.GetType() != CCardinal::kIdType || id.GetNumber() < 1) return "its id is no cardinal's";
    // Works only while the cardinal is not yet registered, or it would find itself; ReadToken
    // registers it after this check.
    if (FindObjectById(id) != nullptr) return "its id is taken";
    // With the counter at 40, number 39 passes and 40 is refused, since the next new cardinal
    // would get 40 as well.
    if (id.GetNumber() >= m_readLimit) return "its number is not below the cardinal counter";
    if (!cardinal.GetLocation()) return "its location is no province";
    // The count only rises, one a change; a negative one, or one no game
    // reaches, would price a bribe below nothing (the per-change surcharge
    // wraps), so that the briber is paid for it.
    if (cardinal.GetChanges() < 0 || cardinal.GetChanges() > CCardinal::kMaxSavedChanges)
        return "its change count is out of range";
    return nullptr;
}

void CPapacy::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_CONTROLLER: m_controller = ReadPapacyTag(reader); return;
        case KW_CRUSADE_TARGET: m_crusadeTarget = ReadPapacyTag(reader); return;
        case KW_CRUSADE_START: reader.ReadDate(m_crusadeStart); return;
        case KW_LAST_EXCOM: reader.ReadDate(m_lastExcommunication); return;
        case KW_CARDINAL: {
            if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
                reader.ReportUnexpected();
                return;
            }
            auto cardinal = std::make_unique<CCardinal>();
            reader.ReadObject(*cardinal);
            // A refused cardinal is logged and destroyed, and reading goes on with the next key.
            if (const char* fault = CheckSavedCardinal(*cardinal)) {
                LogLine(LOG_ERROR, "papacy", 1)
                    << "Cardinal " << cardinal->GetId().GetNumber() << " of type " << cardinal->GetId().GetType()
                    << " (location " << cardinal->GetSavedLocation() << ") dropped from savegame: " << fault;
                return;
            }
            // Registers the cardinal under the id it was read with, now that the id is known to be
            // free.
            cardinal->SetId(cardinal->GetId());
            m_cardinals.push_back(std::move(cardinal));
            return;
        }
        default: CPersistent::ReadToken(reader, keyId); return;
    }
}

// The papacy of the running game, or a separate one when there is no game state. Callers should
// not keep the reference across the start or end of a game.
CPapacy& GetPapacy() {
    if (CGameState* game = GetGameState()) return game->GetPapacy();
    return CSingletonOwner<CPapacy>::Get();
}

// Destroys only the separate papacy; the one in a game state is not touched.
void DestroyPapacy() { CSingletonOwner<CPapacy>::Destroy(); }
