#pragma once
// A screen of the front end: the front end makes each one when it is
// entered, keeps it in its table of views and drives the current one. A
// view never owns the windows it is built on (sub-windows of the front
// end's root window, or windows it makes itself) and reaches the front end
// only through the owner's operations.
#include <string>

#include "gui/TooltipData.h"

class CFrontEnd;
class CGuiObject;
class CProvince;
class CBookmark;

class CFrontEndView {
public:
    explicit CFrontEndView(CFrontEnd* owner) : m_owner(owner) {}
    virtual ~CFrontEndView() = default;
    CFrontEndView(const CFrontEndView&) = delete;
    CFrontEndView& operator=(const CFrontEndView&) = delete;

    // A switch to this view: Activate, then Show; the view left gets Hide.
    virtual void Activate() {}
    virtual void Show() {}
    virtual void Hide() {}
    // Every frame while this view is current.
    virtual void Update() {}
    // A left click on a province with an owner.
    virtual void OnProvinceClicked(CProvince& /*province*/) {}
    // The tooltip of a widget of a "gamesetup" window; empty here.
    virtual void GetWidgetTooltip(STooltipData& record, CGuiObject* /*widget*/) { record = STooltipData(); }
    // The set-up commands' bookmark choice (through the front end).
    virtual void SelectBookmark(const CBookmark& /*bookmark*/) {}
    virtual const std::string& GetBookmarkName() const {
        static const std::string empty;
        return empty;
    }
    virtual void ClearBookmark() {}
    // The front end's ResetView.
    virtual void Reset() {}

protected:
    CFrontEnd* GetOwner() const { return m_owner; }

private:
    CFrontEnd* m_owner;
};
