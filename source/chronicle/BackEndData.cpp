// The reign records, their consolidation and the sentences of rule and
// realm; the war sentences are in BackEndWar.cpp.
#include "chronicle/BackEndData.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "chronicle/ChronicleText.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryTexts.h"
#include "rules/Building.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "script/Decision.h"

namespace {

// The join's trim: newline, tab and blank at both ends.
std::string TrimChronicleText(const std::string& text) {
    const char* const blanks = "\n\t ";
    const size_t first = text.find_first_not_of(blanks);
    // Text that is empty or all blanks has no character to keep. Without this return substr would
    // be given npos as its start and throw std::out_of_range.
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(blanks);
    // Both positions are inclusive, hence the + 1: for "  ab " first is 2 and last is 3, which
    // gives a length of 2.
    return text.substr(first, last - first + 1);
}

// Empty text counts as blank, since all_of holds on an empty range. Newlines and tabs do not
// count, which fits text built by JoinChronicleSentence: its ends are trimmed and one space is put
// back.
bool IsBlankChronicleText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Trims the whole text after appending, then ends it with exactly one space, so the next sentence
// is already parted from this one. An empty sentence therefore leaves no mark on "A. ", but turns
// an empty text into " "; BuildReignText has to test for blank text, not for empty text.
void JoinChronicleSentence(std::string& text, const std::string& sentence) {
    text += sentence;
    text = TrimChronicleText(text);
    text += ' ';
}

// The sentences of the first eight records of a list.
template <class TRecord, class TTell>
void JoinFirstEight(std::string& text, const std::vector<TRecord>& records, TTell&& tell) {
    // The cap counts records, not sentences: a record that tells an empty sentence still uses up
    // one of the eight places. The records keep the order in which they were added.
    const size_t count = std::min<size_t>(records.size(), 8);
    for (size_t i = 0; i < count; ++i) JoinChronicleSentence(text, tell(records[i]));
}

// std::unique removes adjacent repeats only, so the sort must come first. Consolidate also relies
// on the ascending order for its set_intersection.
void SortWithoutRepeats(std::vector<int32_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

// --- the adders ------------------------------------------------------------------------------

void CBackEndData::AddWar(const std::string& name, const CKT7Date& start, const CKT7Date& end,
                          const std::vector<int32_t>& lost, const std::vector<int32_t>& gained, int32_t kind) {
    // The adders append in call order, and that order matters later: BuildReignText tells the last
    // government change, the first emperor record and the first eight of most other lists.
    m_wars.emplace_back(name, start, end, lost, gained, kind);
}

void CBackEndData::AddProvinceReligion(int32_t religion, int32_t province, const CKT7Date& date) {
    m_provinceReligions.emplace_back(religion, province, date);
}

void CBackEndData::AddReligion(const std::string& newName, const std::string& previousName, const CKT7Date& date) {
    m_religions.emplace_back(newName, previousName, date);
}

void CBackEndData::AddGovernmentChange(const std::string& newName, const std::string& previousName) {
    m_governments.emplace_back(newName, previousName);
}

void CBackEndData::AddDecision(const std::string& name) { m_decisions.emplace_back(name); }
void CBackEndData::AddAcceptedCulture(const std::string& culture) { m_acceptedCultures.emplace_back(culture); }
void CBackEndData::AddRemovedCulture(const std::string& culture) { m_removedCultures.emplace_back(culture); }
void CBackEndData::AddElector(bool elector, const CKT7Date& date) { m_electors.emplace_back(elector, date); }
void CBackEndData::AddEmperor(bool flag, const CKT7Date& date) { m_emperors.emplace_back(flag, date); }
void CBackEndData::AddIdea(const std::string& idea) { m_ideas.emplace_back(idea); }

// Must run before BuildReignText if a slider's moves are to be told as one sentence and the
// province lists are to be free of repeats. Running it again changes nothing, as by then each
// slider has one record and the two province lists share no id.
void CBackEndData::Consolidate() {
    std::map<int32_t, int32_t> sums;
    // The sum is taken in unsigned arithmetic, so that an overflow wraps round instead of being
    // undefined. Moves of +2 and -1 on one slider give 1; the map starts a slider it has not seen
    // at 0.
    for (const SBEPolicy& policy : m_policies)
        sums[policy.m_policy] = static_cast<int32_t>(static_cast<uint32_t>(sums[policy.m_policy]) +
                                                     static_cast<uint32_t>(policy.m_value));
    m_policies.clear();
    // The map runs in ascending slider order, which becomes the order of telling. The record's
    // constructor takes the value first and the slider second, the reverse of the map's pair.
    for (const auto& [index, sum] : sums) m_policies.emplace_back(sum, index);
    SortWithoutRepeats(m_gained);
    SortWithoutRepeats(m_lost);
    std::vector<int32_t> both;
    // The shared ids are collected before either list is cut, otherwise the second list could no
    // longer be compared with the full first one. Gained {3, 5, 9} and lost {5, 7} give {5},
    // leaving {3, 9} and {7}.
    std::set_intersection(m_gained.begin(), m_gained.end(), m_lost.begin(), m_lost.end(), std::back_inserter(both));
    // The binary search is valid because set_intersection writes its result in ascending order.
    auto drop = [&both](std::vector<int32_t>& ids) {
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [&both](int32_t id) { return std::binary_search(both.begin(), both.end(), id); }),
                  ids.end());
    };
    drop(m_gained);
    drop(m_lost);
}

// --- the paragraph ---------------------------------------------------------------------------

std::string CBackEndData::BuildReignText(std::string name, std::string title, bool female, bool regent,
                                         CRandomGenerator& idleForms) {
    // The first and last characters come off whatever they are: "(Anna)" has 6 characters and
    // gives substr(1, 4), "Anna". The size test keeps size() - 2 from wrapping below zero and
    // keeps substr(1) from throwing on an empty name.
    if (regent) {
        title.clear();
        name = name.size() < 2 ? std::string() : name.substr(1, name.size() - 2);
    }
    // These must be stored before the sentences are built: BuildProvincesSentence takes no
    // arguments and reads m_name and m_female. The name kept here is the regent's shortened one.
    m_name = name;
    m_female = female;
    m_title = title;

    std::string text;
    // Passed by reference through all the wars of this reign, so that each war's sentence can
    // depend on the variant used before it. It starts again at 0 for every reign.
    int32_t previousVariant = 0;
    JoinFirstEight(text, m_wars, [&](const CBackEndWar& r) { return r.GetChronicleText(name, title, previousVariant); });
    JoinFirstEight(text, m_buildings, [&](const CBackEndBuilding& r) { return r.GetChronicleText(name, title); });
    JoinFirstEight(text, m_provinceReligions,
                   [&](const CBackEndProvinceReligion& r) { return r.GetChronicleText(name, title); });
    JoinFirstEight(text, m_religions, [&](const CBackEndReligion& r) { return r.GetChronicleText(name, title); });
    // One government: the one the reign ended with.
    if (!m_governments.empty()) JoinChronicleSentence(text, m_governments.back().GetChronicleText(name, title));
    // Decisions are the one list told in full, without the cap of eight.
    for (const SBEDecision& decision : m_decisions) JoinChronicleSentence(text, decision.GetChronicleText(name, title));
    JoinFirstEight(text, m_acceptedCultures, [](const SBEAddCulture& r) { return r.GetChronicleText(); });
    JoinFirstEight(text, m_removedCultures, [](const SBERemoveCulture& r) { return r.GetChronicleText(); });
    JoinFirstEight(text, m_capitals, [&](const SBEMoveCapital& r) { return r.GetChronicleText(name, title); });
    JoinFirstEight(text, m_electors, [&](const SBEElector& r) { return r.GetChronicleText(name, title); });
    // One crowning: the first.
    if (!m_emperors.empty()) JoinChronicleSentence(text, m_emperors.front().GetChronicleText(name, title));
    JoinFirstEight(text, m_policies, [&](const SBEPolicy& r) { return r.GetChronicleText(name, title); });
    JoinFirstEight(text, m_ideas, [&](const SBEIdeas& r) { return r.GetChronicleText(name, title); });
    // Appended without the join's trim. No separator is needed here, because the text so far is
    // either empty or ends with the join's single space.
    text += BuildProvincesSentence();
    // Reached with blank text when there were no records or when all of them told empty sentences.
    // A regent gets a fixed text and takes no draw from idleForms; another ruler takes one, so the
    // order in which reigns are told decides the forms of the later idle ones.
    if (IsBlankChronicleText(text))
        text += regent ? ChronicleWord("bg_regent") : BuildIdleSentence(name, female, idleForms);
    text += "  \n  \n";
    return text;
}

// An empty list adds 0 to the seed. After Consolidate the front of a list is its lowest id, so the
// seed does not depend on the order of conquest: a name length of 4 with first ids 12 and 7 gives
// 23. The unsigned sum may wrap harmlessly.
std::string CBackEndData::BuildProvincesSentence() const {
    const uint32_t firstGained = m_gained.empty() ? 0 : static_cast<uint32_t>(m_gained.front());
    const uint32_t firstLost = m_lost.empty() ? 0 : static_cast<uint32_t>(m_lost.front());
    CRandomGenerator generator = MakeChronicleGenerator(ChronicleLength(m_name) + firstGained + firstLost);
    // One draw serves both lists, so a reign with gains and losses uses the two forms once each. A
    // draw of 1 tells the gains with the pronoun and the losses with the name; a draw of 2 does
    // the reverse.
    const bool odd = DrawChronicleVariant(generator, 2) == 2;
    // The pronoun form on an even coin for the gains, on an odd one for the
    // losses; both fill "GAINED".
    auto tell = [this](const std::vector<int32_t>& ids, bool pronounForm, const char* what) {
        TextSubstitutionList text = ChronicleTemplate(pronounForm ? "bg_pl_1" : "bg_pl_2", __LINE__);
        if (pronounForm)
            text.AddString("PRONOUN", ChroniclePronoun(m_female));
        else
            text.AddString("MONARCHNAME", m_name);
        text.AddString("PROVINCE", MakeProvinceListText(ids));
        text.AddString("GAINED", ChronicleWord(what));
        return FormatChronicle(text);
    };
    std::string sentence;
    if (!m_gained.empty()) sentence += tell(m_gained, !odd, "bg_pl_gained");
    if (!m_lost.empty()) sentence += tell(m_lost, odd, "bg_pl_lost");
    return sentence;
}

// Two generators are at work: idleForms picks the form, while a local one seeded from the name's
// length picks the adjectives. Two idle rulers with names of equal length and the same form
// therefore get the same adjectives.
std::string CBackEndData::BuildIdleSentence(const std::string& name, bool female, CRandomGenerator& idleForms) const {
    CRandomGenerator generator = MakeChronicleGenerator(ChronicleLength(name));
    // A draw of 1 is the "even" case here and leads to bg_idle_2, which takes two adjectives and a
    // pronoun. The other form, bg_idle_1, takes a single adjective.
    const bool even = DrawChronicleVariant(idleForms, 2) == 1;
    TextSubstitutionList text = ChronicleTemplate(even ? "bg_idle_2" : "bg_idle_1", __LINE__);
    text.AddString("MONARCHNAME", name);
    if (even) {
        // Both adjectives come from the same generator in turn, so swapping these two calls would
        // change the words chosen.
        AddChronicleWord(text, "ADJECTIVE2", generator, "bg_idle_afj_2_", 5);
        AddChronicleWord(text, "ADJECTIVE3", generator, "bg_idle_afj_3_", 5);
        text.AddString("PRONOUN2", ChroniclePronoun(female));
    } else {
        AddChronicleWord(text, "ADJECTIVE1", generator, "bg_idle_afj_1_", 5);
    }
    return FormatChronicle(text);
}

// --- the sentences of rule and realm ---------------------------------------------------------

std::string CBackEndBuilding::GetChronicleText(const std::string& name, const std::string& title) const {
    const CBuildingDatabase* database = GetBuildingDatabase();
    // The index is checked before the lookup. An empty result drops out in JoinChronicleSentence,
    // so a bad index costs the reign a sentence and nothing more.
    if (m_building < 0 || static_cast<size_t>(m_building) >= database->GetCount()) return {};
    const CBuilding* building = database->GetByIndex(m_building);
    if (!building || !building->IsOnMap()) return {};
    // Seeded from the building and the province alone, so the ruler has no influence on the
    // wording: building 3 in province 120 gives the seed 123 in any reign.
    CRandomGenerator generator =
        MakeChronicleGenerator(static_cast<uint32_t>(m_building) + static_cast<uint32_t>(m_province));
    const bool odd = DrawChronicleVariant(generator, 2) == 2;
    TextSubstitutionList text = ChronicleTemplate(odd ? "bg_sbuilding_1" : "bg_sbuilding_2", __LINE__);
    text.AddString("MONARCHNAME", name);
    text.AddString("MONARCHTITLE", title);
    // The two forms use different placeholder names as well as different word lists, so the
    // template key and the names filled here have to be changed together.
    if (odd) {
        AddChronicleWord(text, "DESCRIPTIVEADJECTIVE", generator, "bg_da_1_", 5);
        AddChronicleWord(text, "CONSTRUCTIONADJECTIVE", generator, "bg_ca_1_", 5);
    } else {
        AddChronicleWord(text, "DESCRIPTIVEAJECTIVE2", generator, "bg_da_2_", 5);
        AddChronicleWord(text, "CONSTRUCTIONADJECTIVE2", generator, "bg_ca_2_", 5);
    }
    text.AddString("SBUILDINGNAME", building->GetDisplayName());
    text.AddString("PROVINCE", ChronicleProvinceName(m_province));
    return FormatChronicle(text);
}

// Ruler and title are ignored; the sentence gives the date and the province. Whether the change is
// good or bad is judged by the religion the player's country has when the chronicle is told, not
// the one it had on m_date.
std::string CBackEndProvinceReligion::GetChronicleText(const std::string&, const std::string&) const {
    const CReligionDatabase& database = GetReligionDatabase();
    if (m_religion < 0 || static_cast<size_t>(m_religion) >= database.GetReligions().size()) return {};
    const CReligion* religion = database.GetReligion(m_religion);
    if (!religion || !religion->IsValid()) return {};
    const CCountry* player = GetChroniclePlayer();
    // The religions are compared by address. Without a player country the test fails and the BAD
    // form is used, which is also the one that names the religion.
    const bool ours = player && player->GetReligion() == religion;
    TextSubstitutionList text =
        ChronicleTemplate(ours ? "RELIGION_CHANGE_PROVINCE_GOOD" : "RELIGION_CHANGE_PROVINCE_BAD", __LINE__);
    text.AddString("DATE", ChronicleDate(m_date));
    text.AddString("PROVINCE", ChronicleProvinceName(m_province));
    if (!ours) text.AddString("RELIGION", religion->GetDisplayName());
    return FormatChronicle(text);
}

// Chooses one of four forms from two questions about the player's present religion: is its group
// "christian", and is it still the one this record changed to. Without a player or a religion both
// answers are no, which gives bg_rel4.
std::string CBackEndReligion::GetChronicleText(const std::string& name, const std::string& title) const {
    const CCountry* player = GetChroniclePlayer();
    const CReligion* faith = player ? player->GetReligion() : nullptr;
    const bool christian = faith && faith->GetGroup() && faith->GetGroup()->GetName() == "christian";
    // m_new is compared with the display name, so the record must hold the localised name and not
    // a script key.
    const bool current = faith && faith->GetDisplayName() == m_new;
    const char* key = christian ? (current ? "bg_rel1" : "bg_rel2") : (current ? "bg_rel3" : "bg_rel4");
    TextSubstitutionList text = ChronicleTemplate(key, __LINE__);
    text.AddString("YEAR", IntToString(m_date.GetYear()));
    // The title's placeholder is spelled so in the tables; the first form
    // names no title.
    if (!(christian && current)) text.AddString("MONRACHTITLE", title);
    text.AddString("MONARCHNAME", name);
    text.AddString("RELIGION", m_new);
    return FormatChronicle(text);
}

std::string SBEGovernmentChange::GetChronicleText(const std::string& name, const std::string&) const {
    // The new government's name goes into the seed beside the ruler's, so two changes under one
    // ruler can be worded differently.
    CRandomGenerator generator = MakeChronicleGenerator(ChronicleLength(name) + ChronicleByteSum(m_new));
    TextSubstitutionList text = ChronicleTemplate("bg_new_gov", __LINE__);
    text.AddString("GOVERNMENT", m_new);
    text.AddString("MONARCHNAME", name);
    AddChronicleWord(text, "ADJECTIVE2", generator, "bg_da_1_", 5);
    return FormatChronicle(text);
}

std::string SBEDecision::GetChronicleText(const std::string& name, const std::string&) const {
    CRandomGenerator generator = MakeChronicleGenerator(ChronicleLength(name) + ChronicleByteSum(m_name));
    const CDecisionManager& decisions = GetDecisionManager();
    // Country decisions are searched first, so they win over a religion decision of the same name.
    // If neither list has it, the recorded name itself is shown in place of the localised title.
    const CDecision* decision = decisions.FindCountryDecision(m_name);
    if (!decision) decision = decisions.FindReligionDecision(m_name);
    TextSubstitutionList text = ChronicleTemplate("bg_decision_taken", __LINE__);
    text.AddString("WHICH", decision ? ChronicleWord(decision->GetName() + "_title") : m_name);
    text.AddString("MONARCHNAME", name);
    AddChronicleWord(text, "ADJECTIVE2", generator, "bg_dec_tak_1_", 5);
    return FormatChronicle(text);
}

std::string SBEAddCulture::GetChronicleText() const {
    TextSubstitutionList text = ChronicleTemplate("bg_new_culture", __LINE__);
    text.AddString("CULTURE", m_culture);
    return FormatChronicle(text);
}

std::string SBERemoveCulture::GetChronicleText() const {
    TextSubstitutionList text = ChronicleTemplate("bg_lost_culture", __LINE__);
    text.AddString("CULTURE", m_culture);
    return FormatChronicle(text);
}

std::string SBEIdeas::GetChronicleText(const std::string&, const std::string&) const {
    // Never localised.
    return "We have a new idea" + m_idea;
}

std::string SBEEmperor::GetChronicleText(const std::string& name, const std::string& title) const {
    TextSubstitutionList text = ChronicleTemplate("bg_emperor", __LINE__);
    text.AddString("YEAR", IntToString(m_date.GetYear()));
    text.AddString("MONARCHNAME", name);
    text.AddString("MONARCHTITLE", title);
    return FormatChronicle(text);
}

std::string SBEMoveCapital::GetChronicleText(const std::string& name, const std::string&) const {
    TextSubstitutionList text = ChronicleTemplate("bg_move_capital", __LINE__);
    text.AddString("PROVINCE", ChronicleProvinceName(m_capital));
    text.AddString("MONARCHNAME", name);
    return FormatChronicle(text);
}

std::string SBEElector::GetChronicleText(const std::string&, const std::string&) const {
    // The empty sentence vanishes in the join, though a lost vote still takes one of the eight
    // places for elector records.
    if (!m_elector) return {};
    const CCountry* player = GetChroniclePlayer();
    TextSubstitutionList text = ChronicleTemplate("bg_elector", __LINE__);
    text.AddString("YEAR", IntToString(m_date.GetYear()));
    text.AddString("COUNTRY", player ? player->GetName() : std::string());
    return FormatChronicle(text);
}

// The value gives two things: its size picks the strength of the adjective and its sign picks the
// end of the slider that is named. For -3 the size is 3, so the word comes from bg_slider_2_ and
// the left name is used.
std::string SBEPolicy::GetChronicleText(const std::string& name, const std::string& title) const {
    CRandomGenerator generator = MakeChronicleGenerator(ChronicleLength(name) + static_cast<uint32_t>(m_policy) +
                                                        static_cast<uint32_t>(m_value));
    // Widened to 64 bits before the sign is turned, because the lowest 32-bit value has no
    // positive counterpart in 32 bits.
    const int64_t size = m_value < 0 ? -static_cast<int64_t>(m_value) : m_value;
    const char* list = size <= 1 ? "bg_slider_1_" : size <= 3 ? "bg_slider_2_" : "bg_slider_3_";
    const CDatabase<CPolicyDefinition>& policies = GetPolicyDatabase();
    // An unknown slider index gives null, and the sentence is still told with an empty slider
    // name.
    const CPolicyDefinition* policy =
        m_policy >= 0 && static_cast<size_t>(m_policy) < policies.GetCount() ? policies.GetByIndex(m_policy) : nullptr;
    // The sentence is the same for all three strengths; this key differs from the word list
    // "bg_slider_1_" by the missing last underscore.
    TextSubstitutionList text = ChronicleTemplate("bg_slider_1", __LINE__);
    text.AddString("MONARCHTITLE", title);
    text.AddString("MONARCHNAME", name);
    AddChronicleWord(text, "ADJECTIVE", generator, list, 3);
    text.AddString("SLIDERNAME", !policy ? std::string() : m_value < 0 ? policy->GetLeftName() : policy->GetRightName());
    return FormatChronicle(text);
}
