// The war sentences: the template by how the war lies against the reign and
// a variant that never repeats the reign's previous war sentence; a war
// ended within the reign is told with its years and a word for its result.
#include "chronicle/BackEndData.h"

#include "chronicle/ChronicleText.h"
#include "core/Conversions.h"
#include "country/Country.h"

namespace {

// The result word of form 1, 2 or 3 by the balance; the words of a net loss
// are the first form's in every form.
void AddWarResult(TextSubstitutionList& text, int32_t form, int32_t balance, CRandomGenerator& generator) {
    // The form's number goes into both names, so form 2 fills RESULT2 from the bg_result2_ words.
    const std::string placeholder = "RESULT" + IntToString(form);
    const std::string list = "bg_result" + IntToString(form) + "_";
    if (balance > 0) {
        AddChronicleWord(text, placeholder, generator, list, 3);
        return;
    }
    // No draw here: 0 takes the form's own fourth word, bg_result3_4 for form 3, while -1, -2 and
    // anything lower give bg_result1_5, bg_result1_6 and bg_result1_7.
    const char* key = balance == 0 ? nullptr : balance == -1 ? "bg_result1_5" : balance == -2 ? "bg_result1_6" : "bg_result1_7";
    text.AddString(placeholder, ChronicleWord(key ? std::string(key) : list + "4"));
}

std::string WarYearsWord(int32_t years) { return ChronicleWord(years > 1 ? "bg_years" : "bg_year"); }

}  // namespace

// Tells this war in one sentence. previousVariant comes in as the variant of the sentence before
// and goes out as the one used here, so the caller has to hand the same variable on from war to
// war. One generator serves the whole sentence, first for the variant and then for its words, so
// moving a draw changes the words that follow it.
std::string CBackEndWar::GetChronicleText(const std::string& name, const std::string& title,
                                          int32_t& previousVariant) const {
    // Counts calendar years, not full ones: December 1400 to January 1401 gives 1, January to
    // December 1400 gives 0.
    const int32_t years = m_end.GetYear() - m_start.GetYear();
    // Built from the length of the ruler's name plus the low 32 bits of the start's time count;
    // the war's own name has no part in it.
    CRandomGenerator generator =
        MakeChronicleGenerator(ChronicleLength(name) + static_cast<uint32_t>(m_start.GetTimeCount()));
    int32_t variants = 0;
    // The third variant of an ended war is open only when the war crosses a new year. Each kind
    // listed has at least two variants, which the redraw below needs: a single one equal to
    // previousVariant would keep it looping.
    switch (m_kind) {
        case SPANNING: variants = 2; break;
        case BEGUN_ATTACKING:
        case BEGUN_DEFENDING: variants = 3; break;
        case ENDED_WITHIN:
        case WITHIN: variants = years > 0 ? 3 : 2; break;
        // Leaves previousVariant as it was, and keeps an unlisted kind from being told as an ended
        // war by the second switch.
        default: return {};
    }
    // Variants are compared by number alone, across the kinds: after a third variant a SPANNING
    // war may take either of its two, but after variant 1 it has to take 2.
    int32_t variant = DrawChronicleVariant(generator, variants);
    while (variant == previousVariant) variant = DrawChronicleVariant(generator, variants);
    previousVariant = variant;
    const std::string startYear = IntToString(m_start.GetYear());
    const std::string v = IntToString(variant);

    TextSubstitutionList text;
    switch (m_kind) {
        case SPANNING:
            text = ChronicleTemplate("bg_war_3_" + v, __LINE__);
            text.AddString("MONARCHNAME", name);
            text.AddString("WARNAME", m_name);
            break;
        case BEGUN_DEFENDING:
            text = ChronicleTemplate("bg_war_5_" + v, __LINE__);
            if (variant == 1) {
                text.AddString("YEAR", startYear);
                AddChronicleWord(text, "ADJECTIVE1", generator, "bg_war_5_adj_1_", 4);
                AddChronicleWord(text, "ADJECTIVE2", generator, "bg_war_5_adj_2_", 4);
            } else if (variant == 2) {
                const CCountry* player = GetChroniclePlayer();
                text.AddString("COUNTRY", player ? player->GetName() : std::string());
                text.AddString("YEAR", startYear);
                AddChronicleWord(text, "ADJECTIVE2", generator, "bg_war_5_adj_2_", 4);
                text.AddString("WARNAME", m_name);
            } else {
                text.AddString("MONARCHNAME", name);
                AddChronicleWord(text, "ADJECTIVE1", generator, "bg_war_5_adj_1_", 4);
                AddChronicleWord(text, "ADJECTIVE2", generator, "bg_war_5_adj_2_", 4);
                text.AddString("WARNAME", m_name);
            }
            break;
        case BEGUN_ATTACKING:
            text = ChronicleTemplate("bg_war_A_" + v, __LINE__);
            if (variant == 1) {
                text.AddString("MONARCHNAME", name);
                text.AddString("WARNAME", m_name);
                AddChronicleWord(text, "ADJECTIVE1", generator, "bg_war_A_adj_1_", 4);
                AddChronicleWord(text, "ADJECTIVE2", generator, "bg_war_A_adj_2_", 4);
            } else if (variant == 2) {
                text.AddString("MONARCHNAME", name);
                text.AddString("WARNAME", m_name);
                AddChronicleWord(text, "ADJECTIVE2", generator, "bg_war_A_adj_2_", 4);
                AddChronicleWord(text, "ADJECTIVE3", generator, "bg_war_A_adj_3_", 4);
            } else {
                AddChronicleWord(text, "ADJECTIVE1", generator, "bg_war_A_adj_1_", 4);
                AddChronicleWord(text, "ADJECTIVE2", generator, "bg_war_A_adj_2_", 4);
                text.AddString("WARNAME", m_name);
                text.AddString("YEAR", startYear);
            }
            break;
        // Reached by ENDED_WITHIN and WITHIN alone, as the first switch has returned for unlisted
        // kinds. The variant's number is also the form given to AddWarResult: variant 2 with a
        // balance of -2 puts bg_result1_6 into RESULT2.
        default: {
            // Ended within the reign.
            const int32_t balance = GetWeight();
            text = ChronicleTemplate("bg_war_1_" + v, __LINE__);
            if (variant == 1) {
                AddChronicleWord(text, "WARADJECTIVE1", generator, "bg_time_", 7);
                text.AddString("WARNAME", m_name);
                text.AddString("NUMBEROF", IntToString(years));
                text.AddString("YEARS", WarYearsWord(years));
                AddWarResult(text, 1, balance, generator);
            } else if (variant == 2) {
                text.AddString("MONARCHTITLE", title);
                text.AddString("MONARCHNAME", name);
                AddChronicleWord(text, "WARADJECTIVE2", generator, "bg_part_1_", 7);
                AddChronicleWord(text, "WARADJECTIVE1", generator, "bg_time_", 7);
                text.AddString("WARNAME", m_name);
                AddWarResult(text, 2, balance, generator);
            } else {
                AddWarResult(text, 3, balance, generator);
                text.AddString("WARNAME", m_name);
                text.AddString("STARTYEAR", ChronicleDate(m_start));
                text.AddString("NUMBEROF", IntToString(years));
                text.AddString("YEARS", WarYearsWord(years));
            }
            break;
        }
    }
    return FormatChronicle(text);
}
