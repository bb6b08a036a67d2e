#pragma once
// A view or panel of the in-game screen: it opens and closes, and while open
// the screen updates it once a frame. This base shows nothing: it is what
// the screen holds of each view until the view itself is built.
#include <cstdint>
#include <string>

class CGuiObject;
class CSiegeCombat;
class CUnit;
struct STooltipData;

class CInGameView {
public:
    virtual ~CInGameView() = default;
    virtual void Open() { m_open = true; }
    virtual void Close() { m_open = false; }
    void Toggle() {
        if (m_open)
            Close();
        else
            Open();
    }
    bool IsOpen() const { return m_open; }
    // A view with pages turns to one (EProvinceViewPage for the province
    // view); this base only keeps the last asked (-1: none).
    virtual void ShowPage(int32_t page) { m_page = page; }
    int32_t GetPage() const { return m_page; }
    // The frame's update of an open view; false when the view finds it has
    // nothing left to show (the screen then closes or deletes it).
    virtual bool Update() { return m_open; }
    // Where the view's window stands on the screen and its size (none: all
    // 0); the offer bar and the tooltips are placed by it.
    virtual void GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const { x = y = width = height = 0; }
    // The view's window moves there (a unit entry's place in its list).
    virtual void MoveTo(int32_t /*x*/, int32_t /*y*/) {}
    // The view's own tooltip for what the mouse rests on in it (false: none).
    virtual bool GetTooltip(STooltipData& /*record*/) const { return false; }
    // The same for a widget of the view's own that the mouse rests on.
    virtual bool GetTooltipFor(STooltipData& record, const CGuiObject& /*widget*/) const { return GetTooltip(record); }
    // The player asked the view to close (its close button): the screen acts
    // on it once the view's Update has returned, so the view never ends
    // itself from inside its own call.
    virtual bool IsCloseRequested() const { return false; }
    // The view's widget of an interface type name (null: none such).
    virtual const CGuiObject* FindWidget(const std::string& /*typeName*/) const { return nullptr; }
    // The unit a unit panel or entry shows (null: none).
    virtual void SetUnit(const CUnit* unit) { m_unit = unit; }
    const CUnit* GetUnit() const { return m_unit; }
    // The siege a siege window shows (null: none, or it ended).
    virtual const CSiegeCombat* GetShownSiege() const { return nullptr; }
    // The two units a reorganise window moves regiments between.
    virtual void SetUnits(const CUnit* /*left*/, const CUnit* /*right*/) {}
    // The game takes the unit away (it is about to be deleted): a view that
    // holds it lets go of it before the screen closes the view.
    virtual void ForgetUnit(const CUnit& /*unit*/) {}

private:
    bool m_open = false;
    const CUnit* m_unit = nullptr;
    int32_t m_page = -1;
};

// The province view's pages by the number of their sub-view (the overview
// is 0).
enum EProvinceViewPage : int32_t {
    PROVINCE_PAGE_TRADE = 1,
    PROVINCE_PAGE_BUILDINGS = 2,
    PROVINCE_PAGE_ARMY = 3,
    PROVINCE_PAGE_MERCENARIES = 4,
    PROVINCE_PAGE_NAVY = 5,
    PROVINCE_PAGE_SPIES = 6,
};

// The views the screen asks the program's graphics factory for: those that
// draw through the map view live above the game's library.
enum class EInGameView : int32_t {
    PROVINCE,
    SIEGE,
    COMBAT,
    UNIT,
    SINGLE_UNIT,
    REORGANISE,
};
