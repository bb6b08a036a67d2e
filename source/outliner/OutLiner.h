#pragma once
// The outliner: the panel listing, under category titles, what the player's
// country holds and what goes on around it (provinces, colonies, sieges,
// battles, recruitments, constructions, colonists under way, centres of
// trade, armies and navies), one row each. The player opens and closes it
// with the top bar's outliner button and chooses the listed categories in
// a configuration window with a check box per category; both choices live
// in the settings' "outliner" list (1 to 14: the category is wanted; 15:
// the panel was open) and so survive between games.
//
// Opening gathers a row for every object of every shown category and lists
// them by category number, each block under its title. Every frame while
// open the update keeps the rows whose object is still there (refreshing
// them), drops the others (a title goes with its block's last row), adds
// rows for new objects behind their category's block (at the end of the
// list when the category has none listed), and makes each category's shown
// follow its wanted. The list is cut at the greatest height the screen
// allows, the bottom piece standing at its foot; it is laid out again only
// when rows came or went.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "ingame/InGameView.h"
#include "outliner/OutlinerCategory.h"

class CCheckBox;
class CCountry;
class CFixedWindow;
class CGuiObject;
class CIcon;
class CKT7Idler;
class CListboxWidget;
class COutLiner;
class COutLinerMember;
class CProvince;
class CUnit;
struct STooltipData;

// Every object the categories list for the country, with its category, in
// the order rows are made: colonists under way; each province of the list
// (owned at opening, controlled in the frame's upkeep) as a province or a
// colony, then its constructions (the first recruitment as a navy's or an
// army's, each building, each missionary); the centres of trade it trades
// in; the provinces of its sieges and of the sieges of its provinces; of
// its battles, land before naval, each province once; its units in their
// order. The object is the province, or the unit for armies and navies.
void ForEachOutlinerObject(const CCountry& country, bool owned,
                           const std::function<void(int32_t category, void* object)>& add);

// A row of the configuration window: a category's check box and title.
class CConfigMember : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "outliner_configuration_entry";

    // The box set as given without telling anyone.
    CConfigMember(CKT7Idler& screen, COutLiner& outliner, int32_t category, bool checked);
    ~CConfigMember() override;

    // The category is wanted, its number appended to the settings' list.
    void OnChecked();
    // The category is no longer wanted, the first of its number taken out.
    void OnUnchecked();
    int32_t GetCategory() const { return m_category; }
    CCheckBox* GetCheckBox() const;

private:
    CKT7Idler& m_screen;
    CCheckBoxObserverGlue<CConfigMember> m_glue;
    int32_t m_category;
    COutLiner& m_outliner;
};

class COutLiner : public CInGameView {
public:
    // The settings' mark of an open panel.
    static constexpr int32_t kOpenMark = 15;
    // The list is never cut shorter than this.
    static constexpr int32_t kLeastListHeight = 16;

    // Builds the panel and its configuration hidden, the categories wanted
    // by the settings; reopens when they say the panel was open.
    explicit COutLiner(CKT7Idler& screen);
    ~COutLiner() override;
    COutLiner(const COutLiner&) = delete;
    COutLiner& operator=(const COutLiner&) = delete;

    // ((height - 390) / 16) x 16 - 48, at least kLeastListHeight.
    static int32_t MaxListHeightFor(int32_t screenHeight);

    // Shows the panel, marks it open in the settings and gathers every row;
    // nothing while it is open already.
    void Open() override;
    // Takes the open mark out, hides the panel and deletes every row.
    void Close() override;
    // The frame's upkeep of an open panel.
    bool Update() override;
    // The list box emptied and filled again from the categories, by number,
    // each shown block under its title; sized.
    void FillList();
    // The new rows of the category put into the list (behind the category's
    // block, or at the end with the title when none is listed); the height
    // added.
    int32_t InsertRows(int32_t category, const std::vector<COutLinerMember*>& rows);
    // The list's index of the row in front of which the category's new rows
    // go: the first row after the category's block; -1 when the category
    // has no row listed or its block ends the list. Notes whether the
    // category's title is listed.
    int32_t FindInsertPosition(int32_t category, bool& titleListed) const;

    void ShowConfiguration();
    // The configuration's close button: hidden, the settings file written.
    void OnConfigurationClosed();
    void SetCategoryWanted(int32_t number, bool wanted);

    // The hovered widget's record from the rows owning it, the last one
    // winning; empty when none does.
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) const;
    bool GetTooltipFor(STooltipData& record, const CGuiObject& widget) const override;

    SOutLinerCategory& GetCategory(int32_t number) { return *m_categories[static_cast<size_t>(number)]; }
    int32_t GetMaxListHeight() const { return m_maxListHeight; }
    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetConfigWindow() const { return m_configWindow; }
    CListboxWidget* GetList() const;
    CListboxWidget* GetConfigList() const;
    CIcon* GetBottom() const { return m_bottom; }
    // The listed rows in order.
    std::vector<COutLinerMember*> GetListedRows() const;
    // The title row of the category in category 0's list; null when none.
    COutLinerMember* FindTitle(int32_t category) const;
    // How often the list was laid out (sizing that changed the size included).
    int64_t GetLayoutCount() const { return m_layouts; }

private:
    // What the categories hold now, for the player's country.
    struct SCurrentSets;
    void Gather();
    void GatherSets(SCurrentSets& sets) const;
    // The row of the category for the object (a province, or the unit for
    // armies and navies); null when the kind makes none.
    std::unique_ptr<COutLinerMember> MakeRow(int32_t category, void* object);
    // Appends the row to its category, when the kind made one and the
    // category is shown.
    void AddGathered(int32_t category, void* object);
    int32_t ContentHeight(const CListboxWidget& list) const;
    int32_t RowHeight(const CStandardlistboxItem& row) const;
    // The list sized to the running height (cut at the maximum) and the
    // bottom at its foot; laid out when changed or resized.
    void SizeList(CListboxWidget& list, int32_t height, bool changed);
    void DeleteAllRows();
    bool IsWindowAlive(const CGuiObject* object) const;

    CKT7Idler& m_screen;
    CFixedWindow* m_window = nullptr;
    CFixedWindow* m_configWindow = nullptr;
    CIcon* m_bottom = nullptr;
    int32_t m_maxListHeight = kLeastListHeight;
    std::vector<std::unique_ptr<SOutLinerCategory>> m_categories;
    std::vector<std::unique_ptr<CConfigMember>> m_configRows;
    CButtonObserverGlue<COutLiner> m_closeGlue;
    int32_t m_spacing = 0;
    int64_t m_layouts = 0;
};
