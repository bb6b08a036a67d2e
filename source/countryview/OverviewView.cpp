/*
 * Fills the country panel's overview tab: government, ruler, culture, religion, a coloured
 * diplomatic summary, prestige and reputation figures, a sortable relation list, modifier icons
 * and the choice of a vassal to release. Show rebuilds these from the player's country, while
 * Refresh only rewrites the figures when one differs from the remembered value and keeps the
 * vassal button up to date. The sort buttons flip a direction flag and refill the relation list.
 * Tooltip first asks the modifier rows, then goes by the widget's name, and looks in the relation
 * and vassal rows for names that list rows use. The modifier rows live in their box, with plain
 * pointers kept beside it, so box and pointers must be refilled together.
 */
#include "countryview/OverviewView.h"

#include <cstdint>
#include <string_view>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "countryview/CultureTooltip.h"
#include "countryview/TabWidgets.h"
#include "countryview/VassalSelect.h"
#include "countryview/ViewText.h"
#include "game/GameState.h"
#include "graphics/InstantText.h"
#include "graphics/TextWrap.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/GuiTextBoxTypes.h"
#include "gui/OverlappingElementsBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "rules/TimedModifier.h"
#include "rules/TriggeredModifiers.h"

namespace {

const char* const kOverviewTag = "country_overview";
const char* const kTempModTag = "overview_temp_mod_box";
const char* const kVassalSelect = "domesticpanel_vassal_select";
const char* const kTextRowType = "domestic_entry";
// Used twice for the summary rows: as the wrapping width when the text box has no type to ask, and
// as the fixed width of each filled row.
constexpr int32_t kTextRowWidth = 180;
constexpr int32_t kWrapHeight = 2000;
const std::string kOverviewYellow = "\xA7Y";
const std::string kOverviewWhite = "\xA7W";

// Falls back to a default-constructed date when there is no game state.
CKT7Date OverviewToday() {
    const CGameState* state = GetGameState();
    return state ? state->GetCurrentDate() : CKT7Date();
}

// An instant text box, or a text label where the interface file made one
// (a label answers the pointer over its whole box).
std::string Sources(const CCountry& country, int32_t definition) {
    return country.GetTotalModifier().GetSourcesText(definition, CFixedPoint(1000));
}

// Raw values count thousandths, so raw / 10 is a hundred times the value: 0.25 has raw 250 and
// shows as 25 with no decimals, or 25.00 with two.
std::string Hundredfold(CFixedPoint value, int decimals) {
    return ViewDecimal(static_cast<float>(value.GetRaw()) / 10.0f, decimals);
}

// Current value over limit, both brought from thousandths to units: raw 12500 and raw 30000 give
// "12.50/30.00".
std::string BadboyHeader(const CCountry& country) {
    return ViewDecimal(static_cast<float>(country.GetBadboy().GetRaw()) / 1000.0f, 2) + "/" +
           ViewDecimal(static_cast<float>(country.GetBadboyLimit().GetRaw()) / 1000.0f, 2);
}

// An unknown modifier name gives an empty text, which leaves the tooltip with its header alone.
std::string StaticEffects(const char* name) {
    const CStaticModifier* modifier = GetStaticModifierDatabase()->Find(name);
    return modifier ? modifier->GetEffectsText() : std::string();
}

// Whether the country is listed among the relations: it owns land, is not
// the player, and the player has seen its capital.
bool IsRelationListed(const CCountry& country, const CCountryTag& player) {
    if (country.GetNumOfProvinces() == 0 || country.GetTag() == player) return false;
    const CGameState* state = GetGameState();
    // With discovery off, or without a game state, owning land and not being the player is enough.
    // Otherwise a capital that cannot be found counts as unseen and keeps the country off the
    // list.
    if (!state || !state->IsDiscoveryOn()) return true;
    const CProvince* capital = GetMap() ? GetMap()->GetMapProvince(country.GetCapital()) : nullptr;
    return capital && capital->IsDiscoveredBy(player);
}

}  // namespace

// ---------------------------------------------------------------------------

CTempModEntry::CTempModEntry(CKT7Idler& screen, const CStaticModifier& modifier, const CKT7Date& expiry)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType),
      m_screen(screen),
      m_modifier(modifier),
      m_expiry(expiry),
      m_iconGlue(this, &CTempModEntry::OnClick) {
    if (CIcon* icon = GetWindow() ? GetWindow()->GetIcon("strip_temp_mods") : nullptr) {
        // The modifier's icon number picks the frame of the strip. The observer on the same icon
        // is taken off again in the destructor.
        icon->SetLayer(modifier.GetIcon());
        icon->AddObserver(&m_iconGlue);
    }
}

CTempModEntry::~CTempModEntry() {
    // The window is touched only if the interface still contains it, since the row may be
    // destroyed after its window has gone.
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CIcon* icon = GetWindow()->GetIcon("strip_temp_mods")) icon->RemoveObserver(&m_iconGlue);
}

bool CTempModEntry::HasWidget(const CGuiObject* widget) const {
    // The window's search passes over icons: the row's own is asked by name.
    return Owns(widget) || (GetWindow() && widget && GetWindow()->GetIcon("strip_temp_mods") == widget);
}

STooltipData CTempModEntry::GetTooltip() const {
    STooltipData record;
    record.header = m_modifier.GetDisplayName() + "\n" + m_modifier.GetEffectsText();
    record.text = m_modifier.GetDescription();
    // The date line appears only for an expiry later than today. Triggered modifiers are built
    // with the date -1.1.1 and so get none, and neither does a timed modifier that expires today.
    if (m_expiry > OverviewToday()) record.text += "\n" + ViewText("EXPIRES_ON", {{"DATE", m_expiry.ToDisplayString()}});
    return record;
}

// ---------------------------------------------------------------------------

COverviewView::COverviewView(CInGameIdler& owner)
    : CCountryTab(owner),
      m_nationGlue(this, &COverviewView::SortByNation),
      m_relationGlue(this, &COverviewView::SortByRelation),
      m_vassalGlue(this, &COverviewView::OpenVassalSelection),
      m_backGlue(this, &COverviewView::CloseVassalSelection) {
    CFixedWindow* window = CreateTabWindow("domesticpanel_overview", kOverviewTag);
    if (!window) return;
    // Each child is looked up by name and may be absent. The destructor repeats the same lookups
    // to detach the same glues, so a button added here needs its counterpart there.
    if (CButton* button = window->GetButton("sortby_nation_button")) button->AddObserver(&m_nationGlue);
    if (CButton* button = window->GetButton("sortby_relation_button")) button->AddObserver(&m_relationGlue);
    if (CButton* button = window->GetButton("vassalls_button")) button->AddObserver(&m_vassalGlue);
    if (CFixedWindow* select = window->GetSubWindow(kVassalSelect))
        if (CButton* back = select->GetButton("back_button")) back->AddObserver(&m_backGlue);
    window->SetTag(kOverviewTag);
}

COverviewView::~COverviewView() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    // Rows are deleted before the buttons are detached, all while the window still exists. The
    // glues are members of this view, so no button may keep one after it is destroyed.
    for (const char* name : {"domestictext_textlist", "domestictext_relationlist"})
        if (CListboxWidget* list = window->GetListbox(name)) list->DeleteAll();
    if (CListboxWidget* list = GetVassalList()) list->DeleteAll();
    if (COverlappingElementsBox* box = window->GetOverlappingElementsBox("temp_mods_box")) box->DeleteAll();
    if (CButton* button = window->GetButton("sortby_nation_button")) button->RemoveObserver(&m_nationGlue);
    if (CButton* button = window->GetButton("sortby_relation_button")) button->RemoveObserver(&m_relationGlue);
    if (CButton* button = window->GetButton("vassalls_button")) button->RemoveObserver(&m_vassalGlue);
    if (CFixedWindow* select = window->GetSubWindow(kVassalSelect))
        if (CButton* back = select->GetButton("back_button")) back->RemoveObserver(&m_backGlue);
}

// Null when the player's tag is invalid, there is no country database, or the database has no such
// country; callers test for it before they use the country.
const CCountry* COverviewView::Player() const {
    const CCountryTag tag = GetOwner().GetPlayerTag();
    return tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
}

CListboxWidget* COverviewView::GetVassalList() const {
    CFixedWindow* window = GetWindow();
    CFixedWindow* select = window ? window->GetSubWindow(kVassalSelect) : nullptr;
    return select ? select->GetListbox("domesticpanel_vassal_select_list") : nullptr;
}

// Marks a release as under way. The button stays disabled until Refresh finds that the country
// owns provinces, or that it no longer exists in the database, and drops the mark.
void COverviewView::SetPendingVassal(const CCountryTag& country) {
    m_pendingVassal = country;
    if (CButton* button = GetWindow() ? GetWindow()->GetButton("vassalls_button") : nullptr) button->Disable();
}

// Splits at line feeds and gives each line without a colour code the colour carried from before. A
// line with its own code is left as it is and sets the carried colour: yellow if it holds the
// yellow code, otherwise white. So "\xA7Yone", "two", "\xA7Wthree", "four" become yellow one,
// yellow two, white three, white four. Lines before the first code get no prefix.
std::vector<std::string> COverviewView::ColourLines(const std::string& wrapped) {
    // A line feed at the very end closes the last line; it opens none.
    std::string_view text = wrapped;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::vector<std::string> lines;
    std::string carried;
    size_t start = 0;
    // Runs at least once, so an empty text still gives one empty line, while a blank line in the
    // middle gives a line of its own.
    while (true) {
        const size_t end = text.find('\n', start);
        std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (line.find('\xA7') == std::string::npos)
            line = carried + line;
        else
            carried = line.find(kOverviewYellow) != std::string::npos ? kOverviewYellow : kOverviewWhite;
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void COverviewView::Show() {
    // Each Show starts with relations descending, so the first click on the relation button after
    // it sorts ascending. The nation direction is not reset and carries on from its last use.
    m_relationDescending = true;
    CCountryTab::Show();
    CFixedWindow* window = GetWindow();
    const CCountry* country = Player();
    if (!window || !country) return;
    const std::string name = country->GetTag().GetName();
    const CGovernment* government = country->GetGovernment();
    // A missing government, like a missing ruler or culture below, leaves its place in the text
    // empty rather than the text of an earlier fill.
    SetTabText(window, "domestictext_typeofgov",
               ViewText("CV_GOVTTYPE",
                        {{"COUNTRY", name}, {"GOVT", government ? government->GetDisplayName() : std::string()}}));
    const CMonarch* monarch = country->GetMonarch();
    SetTabText(window, "domestictext_ruler", ViewText("CV_RULEDBY", {{"NAME", monarch ? monarch->GetName() : std::string()}}));
    const CCulture* culture = country->GetPrimaryCulture();
    SetTabText(window, "domestictext_culture", culture ? culture->GetName() : std::string());
    FillDiplomaticText(*country);
    if (CIcon* icon = window->GetIcon("overview_religion_icon"))
        icon->SetLayer(country->GetReligion() ? country->GetReligion()->GetIndex() : 0);
    FillNumbers(*country);
    FillRelations({m_relationDescending, false});
    // A vassal choice left open earlier is closed here, so the tab comes back with its main
    // content.
    if (CFixedWindow* select = window->GetSubWindow(kVassalSelect)) select->Hide();
    const int32_t own = country->GetTag().GetIndex();
    // The two shields are set both ways, shown or hidden, because the window keeps its state from
    // the Show before. Holders are compared by country index.
    if (CIcon* shield = window->GetIcon("shield_hre")) {
        if (GetEmpire().GetEmperor().GetIndex() == own) shield->Show(); else shield->Hide();
    }
    if (CIcon* shield = window->GetIcon("shield_vatican")) {
        if (GetPapacy().GetController().GetIndex() == own) shield->Show(); else shield->Hide();
    }
    // Has to run before the tags are set below, because it replaces the rows and the two vectors
    // that the loops go through.
    FillTempModifiers(*country);
    window->SetTag(kOverviewTag);
    // The temporary-modifier rows answer through their own tag.
    for (CTempModEntry* row : m_triggeredModifiers) row->SetTag(kTempModTag);
    for (CTempModEntry* row : m_timedModifiers) row->SetTag(kTempModTag);
}

// Writes the three figures and remembers what was shown, which is what Refresh compares against. A
// figure added here needs its remembered value and its test there, or it will stay old until
// another one changes.
void COverviewView::FillNumbers(const CCountry& country) {
    CFixedWindow* window = GetWindow();
    SetTabText(window, "domestictext_victorypoints", Hundredfold(country.GetPrestige(), 0));
    m_shownRank = country.GetPrestigeRank();
    SetTabText(window, "domestictext_ranking", "#" + IntToString(m_shownRank));
    m_shownReputation = country.GetBadboyText();
    SetTabText(window, "domestictext_reputation", m_shownReputation);
    // Kept in units, by the same division as in Refresh. An unchanged raw value therefore gives
    // exactly the same float, and the plain comparison there holds.
    m_shownPrestige = static_cast<float>(country.GetPrestige().GetRaw()) / 1000.0f;
}

// Wrapped to the row's box and split at the line feeds, each line coloured
// as the lines before it left off.
void COverviewView::FillDiplomaticText(const CCountry& country) {
    CListboxWidget* list = GetWindow()->GetListbox("domestictext_textlist");
    if (!list) return;
    list->DeleteAll();
    CGui& gui = GetOwner().GetGui();
    // The first row is made before the text is wrapped, because its text box supplies the font and
    // width for the wrapping. It is then reused for the first line, and further rows are made only
    // from the second line on.
    auto* first = new CStandardlistboxItem(&gui, nullptr, kTextRowType);
    list->AddRow(first, false);
    CInstantTextBox* box = first->GetWindow() ? first->GetWindow()->GetInstantTextBox("text") : nullptr;
    if (box) box->SetText(std::string());
    const CFont* font = box && box->GetTextObject() ? box->GetTextObject()->GetFont() : nullptr;
    const auto* type = box ? dynamic_cast<const CInstantTextBoxType*>(box->GetType()) : nullptr;
    const int32_t width = type ? type->GetMaxWidth() : kTextRowWidth;
    // Each line of the summary ends in a line feed; the last opens no row.
    std::string summary = country.GetDiplomaticSummaryText();
    while (!summary.empty() && summary.back() == '\n') summary.pop_back();
    // Wrapping comes before colouring: a coloured sentence broken over two lines has its code only
    // in the first, and ColourLines then passes the colour on to the second.
    const std::string wrapped = JoinLines(SplitIntoLines(summary, font, width));
    const std::vector<std::string> lines = ColourLines(wrapped);
    CStandardlistboxItem* row = first;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            row = new CStandardlistboxItem(&gui, nullptr, kTextRowType);
            list->AddRow(row, false);
        }
        CFixedWindow* rowWindow = row->GetWindow();
        CInstantTextBox* text = rowWindow ? rowWindow->GetInstantTextBox("text") : nullptr;
        if (!text) continue;
        text->SetText(lines[i]);
        // The text must be set first, since the row takes its height from the measured text.
        rowWindow->SetSize({static_cast<int16_t>(kTextRowWidth), static_cast<int16_t>(text->GetTextSize().y)});
    }
    list->Layout();
}

// Rebuilds the list from the whole country database. The sort's first value asks for descending
// order, the second for sorting by nation instead of by relation.
void COverviewView::FillRelations(const SRelationSort& sort) {
    CFixedWindow* window = GetWindow();
    CListboxWidget* list = window ? window->GetListbox("domestictext_relationlist") : nullptr;
    const CCountry* player = Player();
    if (!list || !player) return;
    list->DeleteAll();
    const CCountryTag own = player->GetTag();
    CRelationList records;
    const CCountryDatabase& countries = *GetCountryDatabase();
    // An index may yield no country, hence the null test. Records are put in their sorted place
    // one by one, so the rows can be added in order afterwards without sorting the list itself.
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        if (country && IsRelationListed(*country, own))
            records.InsertSorted({country->GetTag(), GetRelationValue(own, country->GetTag())}, sort);
    }
    for (const SRelationRecord& record : records.GetRecords())
        list->AddRow(new CRelationEntry(GetOwner(), record.tag, own), false);
    list->Layout();
}

void COverviewView::FillTempModifiers(const CCountry& country) {
    COverlappingElementsBox* box = GetWindow()->GetOverlappingElementsBox("temp_mods_box");
    // The pointers are dropped before the box deletes the rows they point to. They are cleared
    // even when there is no box, so Tooltip and Show find empty vectors rather than old rows.
    m_triggeredModifiers.clear();
    m_timedModifiers.clear();
    if (!box) return;
    // Hidden while its rows are replaced, and shown again only after the new layout.
    box->Hide();
    box->DeleteAll();
    const CKT7Date never("-1.1.1");
    for (const CTriggeredModifier* modifier : country.GetTriggeredModifiers()) {
        if (!modifier) continue;
        auto* row = new CTempModEntry(GetOwner(), *modifier, never);
        m_triggeredModifiers.push_back(row);
        box->AddElement(row, false);
    }
    for (const auto& timed : country.GetTimedModifiers()) {
        // An entry without a modifier is skipped, because the row keeps a reference to the
        // modifier and needs one to exist.
        if (!timed || !timed->GetModifier()) continue;
        auto* row = new CTempModEntry(GetOwner(), *timed->GetModifier(), timed->GetDate());
        m_timedModifiers.push_back(row);
        box->AddElement(row, false);
    }
    box->Layout();
    box->Show();
}

void COverviewView::SortByRelation() {
    // The flag flips before the list is filled, so each click reverses the last order: after Show
    // has listed relations descending, the first click lists them ascending.
    m_relationDescending = !m_relationDescending;
    FillRelations({m_relationDescending, false});
}

// Works as SortByRelation does but on its own flag, so switching between the two buttons does not
// mix up their directions.
void COverviewView::SortByNation() {
    m_nationDescending = !m_nationDescending;
    FillRelations({m_nationDescending, true});
}

// Does nothing unless the choice window, its list and the player's country are all there, so the
// tab is not hidden with nothing to take its place.
void COverviewView::OpenVassalSelection() {
    CFixedWindow* window = GetWindow();
    const CCountry* player = Player();
    CFixedWindow* select = window ? window->GetSubWindow(kVassalSelect) : nullptr;
    CListboxWidget* list = GetVassalList();
    if (!select || !list || !player) return;
    window->Hide();
    select->Show();
    // The list is built afresh at each opening, as the countries that can be released may have
    // changed. Each entry is given this view along with its country.
    list->DeleteAll();
    std::vector<CCountryTag> releasable;
    player->GetReleasableCountries(releasable);
    for (const CCountryTag& tag : releasable) list->AddRow(new CVassalEntry(GetOwner(), tag, *this), false);
    list->Layout();
    window->SetTag(kOverviewTag);
    select->Show();
    window->BringToTop();
}

void COverviewView::Refresh() {
    CFixedWindow* window = GetWindow();
    const CCountry* country = Player();
    if (!window || !country) return;
    // With no release pending, the button follows whether the country can release vassals. While
    // one is pending this branch is skipped, which keeps the button as SetPendingVassal left it.
    if (!m_pendingVassal.IsValid()) {
        if (CButton* button = window->GetButton("vassalls_button")) {
            if (country->CanReleaseVassals()) button->Enable(); else button->Disable();
        }
    } else if (const CCountry* vassal = GetCountryDatabase()->GetCountry(m_pendingVassal);
               !vassal || vassal->GetNumOfProvinces() > 0) {
        // Only the mark is cleared here; the button is set again by the next Refresh, through the
        // branch above.
        m_pendingVassal = CCountryTag();
    }
    const float prestige = static_cast<float>(country->GetPrestige().GetRaw()) / 1000.0f;
    // Any one difference rewrites all three figures. Relations and modifiers are not compared here
    // and wait for the next Show or, for the relations, a sort button.
    if (prestige != m_shownPrestige || country->GetPrestigeRank() != m_shownRank ||
        country->GetBadboyText() != m_shownReputation)
        FillNumbers(*country);
}

// Returns whether the widget has a tooltip. A recognised widget can still give an empty record,
// for instance when the country has no government. Most branches fall through to the trimming at
// the end; modifier rows and the government text return before it.
bool COverviewView::Tooltip(STooltipData& record, const CGuiObject& widget) const {
    record = STooltipData();
    CFixedWindow* window = GetWindow();
    const CCountry* country = Player();
    if (!window || !country) return false;
    // A widget of the temporary-modifier box: its row answers, untrimmed.
    for (const std::vector<CTempModEntry*>* rows : {&m_triggeredModifiers, &m_timedModifiers})
        for (const CTempModEntry* row : *rows)
            if (row->HasWidget(&widget)) {
                record = row->GetTooltip();
                return true;
            }
    const std::string& name = widget.GetName();
    const std::string countryName = country->GetTag().GetName();
    if (name == "vassalls_button") {
        if (m_pendingVassal.IsValid())
            record.header = ViewText("VASSALPENDING");
        else
            record.header = ViewText(country->CanReleaseVassals() ? "LIBERATE_VASSAL" : "NOVASSALS");
    } else if (name == "domestictext_reputation") {
        record.header = BadboyHeader(*country);
        // White is added after the trimming, so the text closes in white even though its last
        // part, the sources of the limit, is yellow.
        record.text = TrimProvinceText(ViewText("BADBOY_DRO_1") + kOverviewYellow + Sources(*country, MODIFIER_BADBOY) +
                                       kOverviewWhite + ViewText("BADBOY_DRO_2") + kOverviewYellow +
                                       Sources(*country, MODIFIER_BADBOY_LIMIT)) +
                      kOverviewWhite;
    } else if (name == "label_reputation") {
        record.header = BadboyHeader(*country);
    } else if (name == "domestictext_victorypoints") {
        record.header = ViewText("CVIEW_PRESTIGE", {{"VALUE", Hundredfold(country->GetPrestige(), 2)}});
        // The heading is added only when there are sources to list under it, so no heading stands
        // alone; the decay below is handled in the same way.
        if (const std::string gain = Sources(*country, MODIFIER_PRESTIGE); !gain.empty())
            record.header += "\n" + ViewText("CVIEW_PRESTIGE_GAIN") + "\n" + gain;
        if (const std::string decay = Sources(*country, MODIFIER_PRESTIGE_DECAY); !decay.empty())
            record.header += "\n" + ViewText("CVIEW_PRESTIGE_DECAY") + "\n" + decay;
        record.text = ViewText("CVIEW_PRESTIGE_DESC") + "\n" + ViewText("CVIEW_PRESTIGE_AFFECTS") + "\n" +
                      country->GetPrestigeModifier().GetEffectsText();
    } else if (name == "domestictext_ranking") {
        record.header = ViewText("CVIEW_RANK", {{"VALUE", "#" + IntToString(country->GetPrestigeRank())}});
    } else if (name == "domestictext_culture") {
        BuildCultureTooltip(*country, "PRIMARYCULTURE", "SECONDARYCULTURE", record.header, record.text);
    } else if (name == "domestictext_typeofgov") {
        // Shown as it is built: its lines end where they should.
        const CGovernment* government = country->GetGovernment();
        if (!government) return true;
        record.header = kOverviewYellow + government->GetDisplayName() + kOverviewWhite + "\n";
        // A duration of zero or less means no election line. Otherwise the next date is the last
        // election plus the term: an election in 1450 with a term of 4 years gives 1454.
        if (const int32_t term = government->GetDuration(); term > 0) {
            CKT7Date next = country->GetLastElection();
            next.AddYears(term);
            record.header += ViewText("NEXT_ELECTION") + ": " + kOverviewYellow + next.ToDisplayString() + kOverviewWhite + "\n";
        }
        record.header += government->GetTooltip(*country);
        return true;
    } else if (name == "shield_hre") {
        const CMonarch* monarch = country->GetMonarch();
        record.header =
            ViewText("HRE_EMPEROR", {{"RULERNAME", monarch ? monarch->GetName() : std::string()}, {"NAME", countryName}});
        record.text = StaticEffects("emperor");
    } else if (name == "shield_vatican") {
        record.header = ViewText("IS_PAPAL_CONTROLLER", {{"NAME", countryName}});
        record.text = StaticEffects("curia_controller");
    } else if (name == "name" || name == "value" || name == "vassal_selection_button" || name == "provinces") {
        // The names "name" and "value" are first looked for in the relation rows, and in the
        // vassal rows only if no relation row owns the widget. The other two names go straight to
        // the vassal rows. If no row owns the widget, the record stays empty but the result is
        // still true.
        bool found = false;
        if (name == "name" || name == "value")
            if (CListboxWidget* list = window->GetListbox("domestictext_relationlist"))
                for (CStandardlistboxItem* row : list->GetRows())
                    if (const auto* entry = dynamic_cast<const CRelationEntry*>(row); entry && entry->OwnsWidget(&widget)) {
                        entry->GetTooltip(record);
                        found = true;
                        break;
                    }
        if (!found)
            if (CListboxWidget* list = GetVassalList())
                for (CStandardlistboxItem* row : list->GetRows())
                    if (const auto* entry = dynamic_cast<const CVassalEntry*>(row); entry && entry->Owns(&widget)) {
                        record = entry->GetTooltip();
                        break;
                    }
    } else {
        return false;
    }
    record.header = TrimProvinceText(record.header);
    record.text = TrimProvinceText(record.text);
    return true;
}
