/*
 * Keeps the on-screen panel that lists a country's provinces, units, sieges, battles and works
 * under way, one block of rows per category. ForEachOutlinerObject finds the objects; opening
 * turns them into rows through MakeRow, and each Update compares the rows with a fresh gathering,
 * dropping, refreshing or adding rows as needed. The categories hold the rows and the listbox only
 * points at them, so a row must leave the listbox before it is deleted. The configuration's check
 * boxes change only a category's wanted flag and the settings; the next Update brings the list
 * into line. The same settings list also carries the mark that reopens the panel.
 */
#include "outliner/OutLiner.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "core/Exception.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "ingame/KT7Idler.h"
#include "map/CenterOfTrade.h"
#include "map/Construction.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "military/Unit.h"
#include "outliner/OutlinerMember.h"
#include "outliner/OutlinerMembers.h"
#include "outliner/OutlinerUnitMembers.h"
#include "rules/Settings.h"
#include "system/Log.h"

namespace {

// The order in which opening makes the titles.
constexpr std::array<int32_t, 14> kTitleOrder = {1, 14, 6, 5, 7, 8, 2, 3, 4, 9, 10, 11, 12, 13};

// The settings keep category numbers and the open mark in one list, so this serves for both.
bool InSettings(int32_t number) {
    const std::vector<int32_t>& list = GetSettings().GetOutliner();
    return std::find(list.begin(), list.end(), number) != list.end();
}

// Erases one occurrence at most; a number that is not there changes nothing.
void RemoveFirstFromSettings(int32_t number) {
    std::vector<int32_t>& list = GetSettings().GetOutliner();
    const auto found = std::find(list.begin(), list.end(), number);
    if (found != list.end()) list.erase(found);
}

// Null without a country database or a valid player tag, so callers must test the result.
const CCountry* PlayerCountry(const CKT7Idler& screen) {
    if (!HasCountryDatabase()) return nullptr;
    const CCountryTag tag = screen.GetPlayerTag();
    return tag.IsValid() ? GetCountry(tag) : nullptr;
}

}  // namespace

// The object behind the void pointer is a CUnit for armies and navies and a CProvince for the
// other categories; MakeRow casts it back by the same rule. An object may be reported twice for a
// category, as when a province has two building constructions, so callers drop the repeats. The
// owned flag changes only which province list is walked.
void ForEachOutlinerObject(const CCountry& country, bool owned,
                           const std::function<void(int32_t category, void* object)>& add) {
    // Colonists under way are listed by the province they are bound for; one without a province is
    // passed over.
    for (const CConstruction* colonist : country.GetColoniesUnderWay())
        if (colonist && colonist->GetProvince()) add(OUTLINER_COLONISTS_ENROUTE, colonist->GetProvince());
    if (CMap* map = GetMap()) {
        for (int32_t id : owned ? country.GetProvinces() : country.GetControlledProvinces()) {
            CProvince* province = map->GetMapProvince(id);
            if (!province) continue;
            add(province->IsColony() ? OUTLINER_COLONIES : OUTLINER_PROVINCES, province);
            if (!province->HasConstruction()) continue;
            // Starts afresh for each province. With two regiments and then a ship under
            // construction, the province is reported once, as an army recruitment.
            bool military = false;
            for (const CConstruction* construction : province->GetConstructions()) {
                if (!construction) continue;
                if (construction->IsMilitary() && !military) {
                    // Only the first recruitment counts, as a navy or an army.
                    military = true;
                    add(construction->IsNaval() ? OUTLINER_NAVY_RECRUITMENTS : OUTLINER_ARMY_RECRUITMENTS, province);
                } else if (construction->GetType() == KW_BUILDING_CONSTRUCTION) {
                    add(OUTLINER_BUILDING_CONSTRUCTIONS, province);
                } else if (construction->GetType() == KW_MISSIONARY_CONSTRUCTION) {
                    add(OUTLINER_MISSIONARY_CONSTRUCTIONS, province);
                }
            }
        }
    }
    if (const CTradeManagement* trade = GetTradeManagement()) {
        for (const auto& centre : trade->GetCentersOfTrade()) {
            // A centre counts when the country has a merchant there or one still on the way; a
            // centre without a record for the country is skipped.
            const CCoTMerchant* record = centre ? centre->GetMerchantRecord(country.GetTag().GetIndex()) : nullptr;
            if (record && centre->GetLocation() && (record->GetMerchantCount() > 0 || !record->GetEnroute().empty()))
                add(OUTLINER_COTS, centre->GetLocation());
        }
    }
    // One vector serves all the collectors, so it is emptied between uses to keep one kind of
    // place from being reported as another.
    std::vector<CProvince*> provinces;
    CollectSiegeLocations(provinces, country);
    for (CProvince* province : provinces) add(OUTLINER_SIEGES, province);
    provinces.clear();
    CollectBesiegedProvinces(provinces, country);
    for (CProvince* province : provinces) add(OUTLINER_ENEMY_SIEGES, province);
    provinces.clear();
    CollectBattleLocations(provinces, country, 1);
    // The vector is not emptied before the second call, and this count marks where the first
    // call's places end. With two from the first and one from the second, land is 2: indices 0 and
    // 1 are combats, index 2 a naval combat.
    const size_t land = provinces.size();
    CollectBattleLocations(provinces, country, 2);
    for (size_t i = 0; i < provinces.size(); ++i)
        add(i < land ? OUTLINER_COMBATS : OUTLINER_NAVAL_COMBAT, provinces[i]);
    for (const auto& unit : country.GetUnits())
        if (unit) add(unit->IsArmy() ? OUTLINER_ARMIES : OUTLINER_NAVIES, unit.get());
}

// The objects of each category in the order found, each once, and which of
// them a row was found for.
struct COutLiner::SCurrentSets {
    // The three members go together: index gives an object's position in both objects and seen, so
    // the two vectors must grow in step.
    struct SSet {
        std::vector<void*> objects;
        std::vector<bool> seen;
        // Looked up only, never walked: its order decides nothing.
        std::unordered_map<const void*, size_t> index;
        // The size before the push is the new object's position: the third object gets 2. A repeat
        // fails to enter the index and changes nothing.
        bool Add(void* object) {
            if (!index.emplace(object, objects.size()).second) return false;
            objects.push_back(object);
            seen.push_back(false);
            return true;
        }
        // False means that the object is no longer among the current ones, which tells Update to
        // drop its row.
        bool See(const void* object) {
            const auto found = index.find(object);
            if (found == index.end()) return false;
            seen[found->second] = true;
            return true;
        }
    };
    std::array<SSet, OUTLINER_CATEGORY_COUNT> sets;
};

// --- the configuration's rows -------------------------------------------------------------------------

CConfigMember::CConfigMember(CKT7Idler& screen, COutLiner& outliner, int32_t category, bool checked)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType),
      m_screen(screen),
      m_glue(this),
      m_category(category),
      m_outliner(outliner) {
    m_glue.SetOnChecked(&CConfigMember::OnChecked);
    m_glue.SetOnUnchecked(&CConfigMember::OnUnchecked);
    if (CCheckBox* box = GetCheckBox()) {
        box->AddObserver(&m_glue);
        // The observer is already attached, so the first state is set quietly: a call of OnChecked
        // here would add the category to the settings once more.
        if (checked)
            box->SetCheckedQuiet();
        else
            box->ClearQuiet();
    }
    if (CInstantTextBox* text = GetWindow() ? GetWindow()->GetInstantTextBox("outliner_list_text") : nullptr)
        text->SetText(GetCategoryTitle(category));
}

// The GUI may have destroyed the window already, so the check box is touched only while the GUI
// still holds it.
CConfigMember::~CConfigMember() {
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CCheckBox* box = GetCheckBox()) box->RemoveObserver(&m_glue);
}

CCheckBox* CConfigMember::GetCheckBox() const {
    return GetWindow() ? GetWindow()->GetCheckBox("outliner_checkbox") : nullptr;
}

// No rows are made here. The next Update finds the category wanted and builds them.
void CConfigMember::OnChecked() {
    m_outliner.SetCategoryWanted(m_category, true);
    // Appended without looking: a hand-edited list may hold it already.
    GetSettings().GetOutliner().push_back(m_category);
}

// The rows stay until the next Update, which still sees the category as shown and so knows to
// remove them.
void CConfigMember::OnUnchecked() {
    m_outliner.SetCategoryWanted(m_category, false);
    RemoveFirstFromSettings(m_category);
}

// --- the panel ---------------------------------------------------------------------------------------

int32_t COutLiner::MaxListHeightFor(int32_t screenHeight) {
    // Below 438 pixels the rule alone would give no list at all.
    return std::max(kLeastListHeight, ((screenHeight - 390) / 16) * 16 - 48);
}

// The order matters: the categories must exist before the settings mark them and before the
// configuration rows refer to them, and opening comes last.
COutLiner::COutLiner(CKT7Idler& screen) : m_screen(screen), m_closeGlue(this, &COutLiner::OnConfigurationClosed) {
    CGui& gui = screen.GetGui();
    // A missing window type leaves a null pointer, and the later steps allow for it.
    m_window = gui.GetType("outliner") ? gui.CreateWindow("outliner", nullptr) : nullptr;
    if (m_window) m_window->Hide();
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = gui.GetGraphics()) graphics->GetScreenSize(width, height);
    // A screen 768 high gives 378 / 16 = 23 whole steps, so 368 less 48, or 320 pixels, unless the
    // least height is greater. Without graphics the height stays 0 and the least height applies.
    m_maxListHeight = MaxListHeightFor(height);
    // Made in order from 0, so a category's number is also its index in the vector.
    for (int32_t number = 0; number < OUTLINER_CATEGORY_COUNT; ++number)
        m_categories.push_back(std::make_unique<SOutLinerCategory>(number));
    m_configWindow = gui.GetType("outliner_configuration") ? gui.CreateWindow("outliner_configuration", nullptr) : nullptr;
    if (CButton* close = m_configWindow ? m_configWindow->GetButton("close_button") : nullptr)
        close->AddObserver(&m_closeGlue);
    m_bottom = gui.GetType("outliner_bottom") ? gui.CreateIcon("outliner_bottom", nullptr) : nullptr;
    if (m_bottom && m_window) m_window->AddChild("bottom", m_bottom);
    // The spacing must be known before the panel opens, since RowHeight adds it to each row.
    if (CListboxWidget* list = GetList()) {
        list->SetProportional();
        m_spacing = list->GetSpacing();
    }

    // Naval combats start shown whatever the settings hold.
    GetCategory(OUTLINER_NAVAL_COMBAT).SetShownAndWanted(true);
    bool reopen = false;
    for (int32_t number : GetSettings().GetOutliner()) {
        if (number == kOpenMark)
            reopen = true;
        else if (number > OUTLINER_TITLES && number < OUTLINER_CATEGORY_COUNT)
            GetCategory(number).SetShownAndWanted(true);
        // A hand-edited file's other numbers name no category.
    }
    CListboxWidget* configList = GetConfigList();
    for (int32_t number = 1; number < OUTLINER_CATEGORY_COUNT; ++number) {
        m_configRows.push_back(std::make_unique<CConfigMember>(screen, *this, number, InSettings(number)));
        if (configList) configList->AddRow(m_configRows.back().get(), false);
    }
    if (configList) configList->Layout();
    if (m_configWindow) m_configWindow->Hide();
    // Opening waits until all the settings are read, because Gather makes rows only for categories
    // already marked as shown.
    if (reopen) Open();
}

// The rows go first, while the listboxes can still be cleared of them; the windows follow. The
// configuration list is likewise cleared before its rows are freed.
COutLiner::~COutLiner() {
    DeleteAllRows();
    CListboxWidget* configList = GetConfigList();
    if (configList) configList->Clear();
    m_configRows.clear();
    if (IsWindowAlive(m_configWindow)) {
        if (CButton* close = m_configWindow->GetButton("close_button")) close->RemoveObserver(&m_closeGlue);
        m_configWindow->Destroy();
    }
    if (IsWindowAlive(m_window)) m_window->Destroy();
}

// Asks the GUI whether it still holds the object, since a stored pointer alone does not show that
// its window was destroyed.
bool COutLiner::IsWindowAlive(const CGuiObject* object) const {
    return object && m_screen.GetGui().Contains(object);
}

CListboxWidget* COutLiner::GetList() const {
    return IsWindowAlive(m_window) ? m_window->GetListbox("outliner_list") : nullptr;
}

CListboxWidget* COutLiner::GetConfigList() const {
    return IsWindowAlive(m_configWindow) ? m_configWindow->GetListbox("outliner_configuration_list") : nullptr;
}

void COutLiner::Open() {
    // Gathering again would list every row twice.
    if (IsOpen()) return;
    CInGameView::Open();
    if (m_window) m_window->Show();
    // Close erases a single mark, so a second copy would make the panel reopen after it had been
    // closed.
    if (!InSettings(kOpenMark)) GetSettings().GetOutliner().push_back(kOpenMark);
    Gather();
    FillList();
}

// The rows are dropped rather than kept hidden, so the next Open gathers everything anew.
void COutLiner::Close() {
    RemoveFirstFromSettings(kOpenMark);
    CInGameView::Close();
    if (IsWindowAlive(m_window)) m_window->Hide();
    DeleteAllRows();
}

// The listbox is cleared first because it points at rows that the categories are about to delete.
// The titles go too, being members of a category of their own.
void COutLiner::DeleteAllRows() {
    if (CListboxWidget* list = GetList()) list->Clear();
    for (auto& category : m_categories) category->DeleteMembers();
}

void COutLiner::ShowConfiguration() {
    if (!IsWindowAlive(m_configWindow)) return;
    m_configWindow->Show();
    m_configWindow->BringToTop();
}

void COutLiner::OnConfigurationClosed() {
    if (IsWindowAlive(m_configWindow)) m_configWindow->Hide();
    // Written at once, changed or not.
    try {
        // A failed save is only logged: the choices still hold in memory for this session.
        GetSettings().Save(CSystemSettings::kFileName);
    } catch (const CException& e) {
        LogLine(LOG_ERROR, "outliner", 1) << "Could not save the settings to " << CSystemSettings::kFileName << ": "
                                          << e.GetDescription() << "\n";
    }
}

// Sets the wanted flag alone. The shown flag follows at the end of the category's turn in Update,
// and the difference between the two tells that pass what to remove.
void COutLiner::SetCategoryWanted(int32_t number, bool wanted) {
    if (number >= 0 && number < OUTLINER_CATEGORY_COUNT) GetCategory(number).SetWanted(wanted);
}

// Null while the panel is closed, as the titles are made by Gather and deleted on closing.
COutLinerMember* COutLiner::FindTitle(int32_t category) const {
    for (COutLinerMember* row : m_categories[OUTLINER_TITLES]->GetMembers()) {
        const auto* title = dynamic_cast<const CTitleMember*>(row);
        if (title && title->GetTitledCategory() == category) return row;
    }
    return nullptr;
}

// The category must match the object's real type, since the casts are unchecked. A category
// without a row class gives null, which both callers test.
std::unique_ptr<COutLinerMember> COutLiner::MakeRow(int32_t category, void* object) {
    CProvince& province = *static_cast<CProvince*>(object);
    switch (category) {
        case OUTLINER_PROVINCES: return CreateProvinceMember(m_screen, province);
        case OUTLINER_SIEGES: return CreateSiegeMember(m_screen, province);
        case OUTLINER_ENEMY_SIEGES: return CreateEnemySiegeMember(m_screen, province);
        case OUTLINER_COMBATS: return CreateCombatMember(m_screen, province);
        case OUTLINER_ARMY_RECRUITMENTS: return CreateArmyConstructionMember(m_screen, province);
        case OUTLINER_NAVY_RECRUITMENTS: return CreateNavyConstructionMember(m_screen, province);
        case OUTLINER_COLONISTS_ENROUTE: return CreateColonyConstructionMember(m_screen, province);
        case OUTLINER_BUILDING_CONSTRUCTIONS: return CreateBuildingConstructionMember(m_screen, province);
        case OUTLINER_MISSIONARY_CONSTRUCTIONS: return CreateMissionaryConstructionMember(m_screen, province);
        case OUTLINER_COTS: return CreateCenterOfTradeMember(m_screen, province);
        case OUTLINER_NAVAL_COMBAT: return CreateNavalCombatMember(m_screen, province);
        case OUTLINER_ARMIES: return std::make_unique<CArmyMember>(m_screen, *static_cast<CUnit*>(object));
        case OUTLINER_NAVIES: return std::make_unique<CNavyMember>(m_screen, *static_cast<CUnit*>(object));
        case OUTLINER_COLONIES: return CreateColonyMember(m_screen, province);
        default: return nullptr;
    }
}

// Without a player country the sets stay empty, and Update then drops the rows of every shown
// category.
void COutLiner::GatherSets(SCurrentSets& sets) const {
    if (const CCountry* country = PlayerCountry(m_screen))
        ForEachOutlinerObject(*country, false, [&](int32_t category, void* object) { sets.sets[category].Add(object); });
}

void COutLiner::Gather() {
    // The titles, in their order.
    for (int32_t category : kTitleOrder)
        m_categories[OUTLINER_TITLES]->AddMember(new CTitleMember(m_screen, category));
    const CCountry* country = PlayerCountry(m_screen);
    if (!country) return;
    // Rows only for the categories shown: the update makes those of a
    // category switched on later, so none waits unlisted.
    SCurrentSets made;
    // The shown test comes first, so objects of a hidden category are not even recorded. The
    // released row belongs to the category from then on.
    ForEachOutlinerObject(*country, true, [&](int32_t category, void* object) {
        SOutLinerCategory& record = GetCategory(category);
        if (!record.IsShown() || !made.sets[category].Add(object)) return;
        if (std::unique_ptr<COutLinerMember> row = MakeRow(category, object)) record.AddMember(row.release());
    });
}

// The spacing counts once for each row: with a spacing of 2, a row 20 high takes 22. Adding and
// removing rows must both use this figure, or the running height in Update would drift.
int32_t COutLiner::RowHeight(const CStandardlistboxItem& row) const { return m_spacing + row.GetSize().height; }

int32_t COutLiner::ContentHeight(const CListboxWidget& list) const {
    int32_t height = 0;
    for (const CStandardlistboxItem* row : list.GetRows()) height += RowHeight(*row);
    return height;
}

// The cast is unchecked and relies on this listbox holding nothing but outliner rows; the
// configuration's rows have a listbox of their own.
std::vector<COutLinerMember*> COutLiner::GetListedRows() const {
    std::vector<COutLinerMember*> rows;
    if (const CListboxWidget* list = GetList())
        for (CStandardlistboxItem* row : list->GetRows()) rows.push_back(static_cast<COutLinerMember*>(row));
    return rows;
}

// Blocks are listed by category number, not in the order in which the titles were made. An empty
// or hidden category gets no title.
void COutLiner::FillList() {
    CListboxWidget* list = GetList();
    if (!list) return;
    list->Clear();
    int32_t height = 0;
    for (int32_t number = 1; number < OUTLINER_CATEGORY_COUNT; ++number) {
        SOutLinerCategory& category = GetCategory(number);
        if (!category.IsShown() || category.GetMembers().IsEmpty()) continue;
        if (COutLinerMember* title = FindTitle(number)) {
            list->AddRow(title, false);
            height += RowHeight(*title);
        }
        for (COutLinerMember* row : category.GetMembers()) {
            list->AddRow(row, false);
            height += RowHeight(*row);
        }
    }
    // The rows were added without a layout, so the list is passed as changed to get one even if
    // its size stays the same.
    SizeList(*list, height, true);
}

// Gives the index just behind the category's last row. For the rows title 1, a, b, title 3, c,
// category 1 gives 3. The result is -1 both when the block ends the list and when there is none;
// titleListed tells these apart and must come in as false.
int32_t COutLiner::FindInsertPosition(int32_t category, bool& titleListed) const {
    const CListboxWidget* list = GetList();
    if (!list) return -1;
    const std::vector<CStandardlistboxItem*>& rows = list->GetRows();
    bool inBlock = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = static_cast<const COutLinerMember&>(*rows[i]);
        const int32_t kind = row.GetCategory();
        // A title carries the titles' category, not the one it names, so the next block's title
        // also ends the block before it.
        if (kind == OUTLINER_TITLES) {
            const auto* title = dynamic_cast<const CTitleMember*>(&row);
            if (title && title->GetTitledCategory() == category) titleListed = true;
        }
        if (kind == category)
            inBlock = true;
        else if (inBlock)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Gives the height added, which the caller puts on its running total; sizing the list is left to
// the caller.
int32_t COutLiner::InsertRows(int32_t category, const std::vector<COutLinerMember*>& rows) {
    CListboxWidget* list = GetList();
    if (rows.empty() || !list) return 0;
    COutLinerMember* title = FindTitle(category);
    int32_t added = 0;
    const auto append = [&](COutLinerMember* row) {
        list->AddRow(row, false);
        added += RowHeight(*row);
    };
    if (list->GetRows().empty()) {
        if (title) append(title);
        for (COutLinerMember* row : rows) append(row);
        return added;
    }
    bool titleListed = false;
    const int32_t at = FindInsertPosition(category, titleListed);
    // A block already stands here under its title, so only the rows go in, and the moving position
    // keeps them in order.
    if (at >= 0) {
        size_t position = static_cast<size_t>(at);
        for (COutLinerMember* row : rows) {
            list->InsertRow(row, position++);
            added += RowHeight(*row);
        }
        return added;
    }
    // Either the block ends the list and its title is there, or the category is new to the list. A
    // new block goes at the bottom, whatever its number.
    if (title && !titleListed) append(title);
    for (COutLinerMember* row : rows) append(row);
    return added;
}

bool COutLiner::Update() {
    CListboxWidget* list = GetList();
    // A hidden panel does no work but still reports whether it is open.
    if (!IsOpen() || !list || !m_window->IsVisible()) return IsOpen();
    int32_t height = ContentHeight(*list);
    bool changed = false;
    SCurrentSets sets;
    GatherSets(sets);
    // Takes a row off the list without deleting it. The height falls only if the row was really
    // listed, so the total keeps to the listbox.
    const auto unlist = [&](COutLinerMember* row) {
        const std::vector<CStandardlistboxItem*>& rows = list->GetRows();
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) return;
        list->RemoveRow(row, false);
        height -= RowHeight(*row);
        changed = true;
    };
    for (int32_t number = 1; number < OUTLINER_CATEGORY_COUNT; ++number) {
        SOutLinerCategory& category = GetCategory(number);
        SCurrentSets::SSet& set = sets.sets[static_cast<size_t>(number)];
        CList<COutLinerMember*>& members = category.GetMembers();
        if (category.IsShown()) {
            const bool units = number == OUTLINER_ARMIES || number == OUTLINER_NAVIES;
            for (auto* node = members.GetFirst(); node;) {
                // Read before the node can be removed, as the walk could not go on from a removed
                // node.
                auto* next = node->GetNext();
                COutLinerMember* row = node->GetValue();
                // A unit is looked up anew through its row; if it is gone, the null result drops
                // the row below.
                const void* object = units ? static_cast<const void*>(static_cast<CUnitMember*>(row)->FindUnit())
                                           : static_cast<const void*>(row->GetProvince());
                // Seeing the object also marks it, which keeps the later loop from making a second
                // row for it.
                if (category.IsWanted() && object && set.See(object)) {
                    row->Refresh();
                } else {
                    members.Remove(node);
                    // Must come before the delete: it searches the listbox for the row and reads
                    // its height.
                    unlist(row);
                    delete row;
                }
                node = next;
            }
        }
        // The title is only unlisted and stays in the titles' category, so InsertRows can list it
        // again, even later in this same pass when a category's old rows have all gone and new
        // ones arrive.
        if (members.IsEmpty() || !category.IsWanted()) {
            if (COutLinerMember* title = FindTitle(number)) {
                const std::vector<CStandardlistboxItem*>& rows = list->GetRows();
                if (std::find(rows.begin(), rows.end(), title) != rows.end()) {
                    title->Hide();
                    unlist(title);
                }
            }
        }
        if (category.IsWanted()) {
            std::vector<COutLinerMember*> made;
            // What no row was found for is new. For a category just switched on that is every
            // object, as it had no rows to mark them.
            for (size_t i = 0; i < set.objects.size(); ++i) {
                if (set.seen[i]) continue;
                if (std::unique_ptr<COutLinerMember> row = MakeRow(number, set.objects[i])) {
                    made.push_back(row.get());
                    category.AddMember(row.release());
                }
            }
            if (!made.empty()) {
                height += InsertRows(number, made);
                changed = true;
            }
        }
        // Only now may shown follow wanted: done earlier, a category just switched off would skip
        // the loop that removes its rows.
        category.SetShownAndWanted(category.IsWanted());
    }
    SizeList(*list, height, changed);
    return true;
}

void COutLiner::SizeList(CListboxWidget& list, int32_t height, bool changed) {
    height = std::max(height, 0);
    const std::vector<CStandardlistboxItem*>& rows = list.GetRows();
    // The first row sets the width for the whole list; an empty list gets none.
    const uint16_t width = rows.empty() ? 0 : rows.front()->GetSize().width;
    const int32_t cut = std::min(height, m_maxListHeight);
    const SGuiSize size{width, static_cast<uint16_t>(cut)};
    // At most one layout runs for each call. With a limit of 320, rows growing from 440 to 462
    // leave the size at 320, so the changed flag must ask for the layout.
    if (!(list.GetSize() == size)) {
        // Resizing lays the rows out again.
        list.SetSize(size.width, size.height);
        ++m_layouts;
    } else if (changed) {
        list.Layout();
        ++m_layouts;
    }
    if (m_bottom) {
        // The bottom piece sits directly under the visible part of the list, so it uses the cut
        // height and not the full one.
        const SGuiPoint at{0, static_cast<int16_t>(list.GetPosition().y + cut)};
        if (!(m_bottom->GetPosition() == at)) m_bottom->SetPosition(PackGuiPosition(at));
    }
}

// The record is emptied first, so a widget that no listed row owns gives an empty tooltip. If
// several rows claimed the widget, the last one would answer.
STooltipData& COutLiner::GetTooltip(STooltipData& tooltip, const CGuiObject* widget) const {
    tooltip = STooltipData();
    for (COutLinerMember* row : GetListedRows()) {
        if (!row->OwnsWidget(widget)) continue;
        STooltipData answer;
        tooltip = row->GetTooltip(answer, widget);
    }
    return tooltip;
}

// True even when the tooltip stays empty: the result does not tell whether a row answered.
bool COutLiner::GetTooltipFor(STooltipData& record, const CGuiObject& widget) const {
    GetTooltip(record, &widget);
    return true;
}
