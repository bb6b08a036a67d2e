#pragma once
// The regimental camp and the shipyard: four rows of unit types the
// province can raise, each with a banner that recruits one, and the
// province's build queue below them. Orders are commands posted to the
// screen's session.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "provinceview/SubProvinceView.h"

class CButton;
class CCountry;
class CKT7Idler;
class CSubUnitDefinition;
class TextSubstitutionList;

// Shared by the unit pages: the four row windows of a window type, placed
// from "build_unit" by "build_unit_offset", named type + index and hidden.
std::vector<CFixedWindow*> CreateUnitRows(CProvincePanel& panel, CFixedWindow* page, const std::string& rowType,
                                          CButtonObserver& banners);
void RemoveUnitRowObservers(CProvincePanel& panel, CFixedWindow* page, const std::vector<CFixedWindow*>& rows,
                            CButtonObserver& banners);
// A land row: name, category and the six combat values, cost and days.
void FillLandUnitRow(CFixedWindow& row, const CSubUnitDefinition& type, const std::string& cost, int32_t days);
// The page's localised text of a key, in the settings' variant.
std::string UnitPageText(const TextSubstitutionList& text);
std::string UnitPageText(const char* key);
// A key's text with COST, the thousandths' whole units truncated.
std::string CostText(const char* key, int32_t cost);
// The nested text whose key is the value written in decimal.
TextSubstitutionList ValueText(int32_t value);
// The player's country, or null.
CCountry* PlayerCountry(const CKT7Idler& screen);
// "The heading of that name in the page" for the three column headings.
bool IsPageLabel(const CFixedWindow* page, const CGuiObject& widget, const char* name);
// The element's type name.
std::string WidgetTypeName(const CGuiObject& widget);
// Whether the widget is the row's own element of that type name.
bool IsRowElement(const CFixedWindow& row, const CGuiObject& widget, const char* name);
// The three column headings ("label_fire", "label_shock", "label_morale")
// explain themselves by these keys; false for any other widget.
bool HeadingTooltip(const CFixedWindow* page, const CGuiObject& widget, const char* fire, const char* shock,
                    const char* morale, STooltipData& record);
// A value icon of a row and what explains it: the value's text with VALUE,
// and a detail text.
struct SUnitValueTip {
    const char* icon;
    const char* key;
    const char* detail;
    int32_t (CSubUnitDefinition::*value)() const;
};
void FillValueTooltip(const SUnitValueTip& tip, const CSubUnitDefinition& type, STooltipData& record);
// The tip of the row's value icon the widget is, if it is one of them.
template <size_t N>
bool ValueTooltip(const CFixedWindow& row, const CGuiObject& widget, const CSubUnitDefinition& type,
                  const SUnitValueTip (&tips)[N], STooltipData& record) {
    for (const SUnitValueTip& tip : tips)
        if (IsRowElement(row, widget, tip.icon)) {
            FillValueTooltip(tip, type, record);
            return true;
        }
    return false;
}

// The rows and queue both unit pages share; a page supplies its types, how
// it fills a row, when a banner may be used and its tooltips.
class CBuildUnitRowsView : public CSubProvinceView {
public:
    CBuildUnitRowsView(CProvincePanel& panel, CFixedWindow* window, const char* rowType);
    ~CBuildUnitRowsView() override;

    // Shows the page and hides the rows the last refresh left empty.
    void Show() override;
    void Refresh(CProvince* province, CFixedWindow* panelWindow) override;
    void Update() override;

    void OnBack();
    // The clicked banner's row recruits its type.
    void OnBuildUnit(CButton& banner);

    const std::vector<CFixedWindow*>& GetRows() const { return m_rows; }
    const std::vector<const CSubUnitDefinition*>& GetShownTypes() const { return m_shownTypes; }

protected:
    virtual void GetTypes(const CProvince& province, std::vector<const CSubUnitDefinition*>& types) const = 0;
    // Fills the row; the owner's cost of the type, in thousandths.
    virtual void FillRow(CFixedWindow& row, const CSubUnitDefinition& type, int32_t cost, int32_t days) = 0;
    virtual void UpdateBanner(CButton& banner, const CSubUnitDefinition& type) = 0;
    // The type row k stands for: the type pointer walks with the rows and
    // stops on the last shown type; null when none is shown.
    const CSubUnitDefinition* TypeOfRow(size_t row) const;
    CButton* Banner(size_t row) const;
    bool IsRowWidget(size_t row, const CGuiObject& widget, const char* name) const {
        return row < m_rows.size() && IsRowElement(*m_rows[row], widget, name);
    }
    // Whether the player's tag and the province's controller differ.
    bool IsOccupied() const;

    CButtonObserverGlue<CBuildUnitRowsView> m_backGlue, m_bannerGlue;
    std::vector<CFixedWindow*> m_rows;
    std::vector<const CSubUnitDefinition*> m_shownTypes;
    std::vector<float> m_shownCosts;
};

class CBuildArmyView : public CBuildUnitRowsView {
public:
    CBuildArmyView(CProvincePanel& panel, CFixedWindow* window);
    void GetTooltip(STooltipData& record, const CGuiObject& widget) override;

protected:
    void GetTypes(const CProvince& province, std::vector<const CSubUnitDefinition*>& types) const override;
    void FillRow(CFixedWindow& row, const CSubUnitDefinition& type, int32_t cost, int32_t days) override;
    void UpdateBanner(CButton& banner, const CSubUnitDefinition& type) override;

private:
    // Why a disabled banner cannot recruit the type.
    std::string DisabledReason(const CSubUnitDefinition& type) const;
};

class CBuildNavyView : public CBuildUnitRowsView {
public:
    CBuildNavyView(CProvincePanel& panel, CFixedWindow* window);
    void GetTooltip(STooltipData& record, const CGuiObject& widget) override;

protected:
    void GetTypes(const CProvince& province, std::vector<const CSubUnitDefinition*>& types) const override;
    void FillRow(CFixedWindow& row, const CSubUnitDefinition& type, int32_t cost, int32_t days) override;
    void UpdateBanner(CButton& banner, const CSubUnitDefinition& type) override;
};
