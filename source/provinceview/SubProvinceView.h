#pragma once
// A page of the province panel's body: one sub-window of the panel window
// that shows one province. The panel keeps one of each and shows one at a
// time.
#include <string>

class CFixedWindow;
class CGuiObject;
class CProvince;
class CProvincePanel;
struct STooltipData;

class CSubProvinceView {
public:
    CSubProvinceView(CProvincePanel& panel, CFixedWindow* window) : m_panel(panel), m_window(window) {}
    virtual ~CSubProvinceView() = default;
    CSubProvinceView(const CSubProvinceView&) = delete;
    CSubProvinceView& operator=(const CSubProvinceView&) = delete;

    virtual void Show();
    virtual void Hide();
    // Fills the page for the province; the panel window is given only when
    // the panel itself refreshes.
    virtual void Refresh(CProvince* province, CFixedWindow* panelWindow) = 0;
    // Once a frame while the page's window is visible.
    virtual void Update() = 0;
    virtual void GetTooltip(STooltipData& record, const CGuiObject& widget) = 0;

    CFixedWindow* GetWindow() const { return m_window; }
    CProvince* GetProvince() const { return m_province; }
    CProvincePanel& GetPanel() const { return m_panel; }

protected:
    CProvincePanel& m_panel;
    CFixedWindow* m_window;
    CProvince* m_province = nullptr;
};

// The body's pages after the overview each live in their own files.
