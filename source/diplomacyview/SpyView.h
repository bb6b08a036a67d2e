#pragma once
// The province panel's pane for spying on the owner of the province shown:
// the spy actions that fit the province (capital-only ones on the owner's
// capital, port-only ones on an owned port) with their cost and chance, and
// both countries' spy efficiency and defence. A row opens a confirmation
// whose agree posts the "send_spy" order and hides the pane.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "gui/TooltipData.h"
#include "ingame/KT7Dialog.h"
#include "rules/CountryTag.h"

class CFixedWindow;
class CGuiObject;
class CInGameIdler;
class CInGameProvincePanel;
class CListboxWidget;
class CProvince;
class CSpyAction;
class CSpyView;

// The spy actions listed for a province: in load order, capital-only ones
// only on its owner's capital, port-only ones only on an owned port.
bool IsSpyActionListed(const CSpyAction& action, const CProvince& province);

// One row: the action's name, cost and chance, frozen when the list is
// built.
class CSpyActionItem : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "actionentry";
    CSpyActionItem(CInGameIdler& screen, const CSpyAction& action, const CProvince& province, CSpyView& view);
    ~CSpyActionItem() override;

    void OnClick();
    bool OwnsWidget(const CGuiObject* widget) const;
    STooltipData GetTooltip() const;
    const CSpyAction& GetAction() const { return m_action; }
    bool IsButtonEnabled() const;

private:
    CInGameIdler& m_screen;
    CButtonObserverGlue<CSpyActionItem> m_clickGlue;
    const CSpyAction& m_action;
    int32_t m_province;
    CSpyView& m_view;
};

class CStandardSpyDialog : public CKT7Dialog {
public:
    static constexpr const char* kWindowType = "DefaultSpyDialog";
    CStandardSpyDialog(CInGameIdler& screen, const CSpyAction& action, CSpyView& view);

    // Posts the order, closes, hides the spy view.
    void OnAgree() override;
    // Rebuilds the view's list and closes.
    void OnDecline() override;
    // The spy can still be sent to the province.
    bool IsValid() const override;

private:
    CInGameIdler& m_screen;
    const CSpyAction& m_action;
    CSpyView& m_view;
    int32_t m_province;
};

class CSpyView {
public:
    CSpyView(CInGameIdler& screen, CInGameProvincePanel& panel, CFixedWindow* window);
    ~CSpyView();
    CSpyView(const CSpyView&) = delete;
    CSpyView& operator=(const CSpyView&) = delete;

    void Show();
    void Hide();
    bool IsShown() const { return m_isShown; }
    void SetCountry(const CCountryTag& tag);
    void RefreshActionList();
    void OpenDialog(const CSpyAction& action);
    void OnBack();
    void GetTooltip(STooltipData& record, const CGuiObject& widget) const;

    const CCountryTag& GetShownCountry() const { return m_shownCountry; }
    CFixedWindow* GetWindow() const { return m_window; }
    CListboxWidget* GetActionList() const;
    // The panel's province: the target.
    CProvince* GetTargetProvince() const;

private:
    CInGameIdler& m_screen;
    CButtonObserverGlue<CSpyView> m_backGlue;
    CCountryTag m_shownCountry;
    CFixedWindow* m_window;
    bool m_isShown = false;
    CInGameProvincePanel& m_panel;
};
