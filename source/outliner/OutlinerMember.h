#pragma once
// One row of the outliner: a list box row whose window is made from a
// window type of the interface files. A row stands for one game object
// (a province, a unit, a category for the titles), keeps what it last
// showed and rewrites a text only when the value behind it changed; it
// says which category it belongs to, recognises its own widgets and builds
// their tooltip, and reacts to a click on its "outliner_standard" button.
// A category's rows are owned by their category and deleted through it.
//
// Every widget of a row carries the tooltip context "outliner": the
// screen's tooltip builder hands such widgets to the outliner, which asks
// its rows.
#include <cstdint>
#include <string>

#include "gui/StandardListboxItem.h"
#include "gui/TooltipData.h"

class CButton;
class CButtonObserver;
class CGuiObject;
class CKT7Idler;
class CProvince;
class TextSubstitutionList;

// The outliner's categories: a row's GetCategory, a category record's
// number, the numbers kept in the settings' "outliner" list.
enum EOutLinerCategory : int32_t {
    OUTLINER_TITLES = 0,
    OUTLINER_PROVINCES = 1,
    OUTLINER_SIEGES = 2,
    OUTLINER_ENEMY_SIEGES = 3,
    OUTLINER_COMBATS = 4,
    OUTLINER_ARMY_RECRUITMENTS = 5,
    OUTLINER_NAVY_RECRUITMENTS = 6,
    OUTLINER_COLONISTS_ENROUTE = 7,
    OUTLINER_BUILDING_CONSTRUCTIONS = 8,
    OUTLINER_MISSIONARY_CONSTRUCTIONS = 9,
    OUTLINER_COTS = 10,
    OUTLINER_NAVAL_COMBAT = 11,
    OUTLINER_ARMIES = 12,
    OUTLINER_NAVIES = 13,
    OUTLINER_COLONIES = 14,
    OUTLINER_CATEGORY_COUNT = 15,
};

// The localised title of a category 1 to 14; empty for any other number.
std::string GetCategoryTitle(int32_t number);

class COutLinerMember : public CStandardlistboxItem {
public:
    static constexpr const char* kTooltipContext = "outliner";
    // The log's name of the rows' texts.
    static constexpr const char* kTextSource = "outlinermembers";

    // The row window of the type, made with the screen's GUI under the
    // screen, its widgets given the context "outliner". Rows that stand for
    // a province name it here; the list matches rows with provinces by it.
    COutLinerMember(CKT7Idler& screen, const std::string& windowType, CProvince* province = nullptr);
    // Lets go of the click glue, then the base releases the row window.
    ~COutLinerMember() override;

    // Brings the row's texts and icons up to date; a text is rewritten only
    // when its value changed.
    virtual void Refresh() = 0;
    // Handed to the row window and all its widgets.
    virtual void SetTooltipContext(const std::string& text);
    virtual int32_t GetCategory() const = 0;
    // The record for one of the row's own widgets; rows whose object is gone
    // leave it empty.
    virtual STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) = 0;
    // The widget is one of the row's own (those its tooltip explains).
    virtual bool OwnsWidget(const CGuiObject* widget) const = 0;

    CKT7Idler* GetScreen() const { return m_screen; }
    // The province the row stands for (null: titles and unit rows).
    CProvince* GetProvince() const { return m_province; }
    // The glue (owned by the derived row, living as long as it) hears the
    // "outliner_standard" button from now on.
    void ListenToClicks(CButtonObserver& glue);
    // The row window's element of the name; null when the row has none.
    CGuiObject* GetElement(const char* name) const;
    // The button covering the row, which the rows' click glue hears.
    CButton* GetStandardButton() const;
    // Writes the text into the element (an instant text box or a text
    // label), counted in GetTextWrites.
    void SetElementText(const char* name, const std::string& text);
    std::string GetElementText(const char* name) const;
    // Shows or hides the element, when the row has it.
    void ShowElement(const char* name, bool shown);

    // The key's text rendered in the settings' language, a missing key
    // logged with the rows' source name and the line.
    static std::string RenderText(int32_t line, const char* key);
    // The key's text object, for fields to be added before rendering.
    static TextSubstitutionList GetRowText(int32_t line, const char* key);
    static std::string Render(const TextSubstitutionList& text);

    // Every text any row wrote since the program started.
    static int64_t GetTextWrites() { return s_textWrites; }

protected:
    // A row without a window, for rows that never reach the screen.
    COutLinerMember();

private:
    CKT7Idler* m_screen = nullptr;
    CProvince* m_province = nullptr;
    CButtonObserver* m_clickGlue = nullptr;
    static int64_t s_textWrites;
};

// The row at the head of a category's block: the category's title.
// It never changes after construction, explains nothing and hears no click.
class CTitleMember : public COutLinerMember {
public:
    static constexpr const char* kRowType = "outliner_header_entry";

    CTitleMember(CKT7Idler& screen, int32_t category);

    void Refresh() override {}
    int32_t GetCategory() const override { return OUTLINER_TITLES; }
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject* widget) override;
    bool OwnsWidget(const CGuiObject* widget) const override;
    // The category whose title the row shows.
    int32_t GetTitledCategory() const { return m_category; }

private:
    int32_t m_category;
};
