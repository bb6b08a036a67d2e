#pragma once
// A view or panel of the in-game screen: it opens and closes, and while open
// the screen updates it once a frame. This base shows nothing: it is what
// the screen holds of each view until the view itself is built.
#include <cstdint>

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
    // The unit a unit panel or entry shows (null: none).
    virtual void SetUnit(const CUnit* unit) { m_unit = unit; }
    const CUnit* GetUnit() const { return m_unit; }
    // The page of a view of several (the province view's buildings: 2).
    virtual void ShowPage(int32_t page) { m_page = page; }
    int32_t GetPage() const { return m_page; }

private:
    bool m_open = false;
    const CUnit* m_unit = nullptr;
    int32_t m_page = 0;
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
