#pragma once
// A view or panel of the in-game screen: it opens and closes, and while open
// the screen updates it once a frame. This base shows nothing: it is what
// the screen holds of each view until the view itself is built.
#include <cstdint>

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

private:
    bool m_open = false;
    int32_t m_page = -1;
};

// The province view's pages.
enum EProvinceViewPage : int32_t {
    PROVINCE_PAGE_BUILDINGS,
    PROVINCE_PAGE_ARMY,
    PROVINCE_PAGE_MERCENARIES,
    PROVINCE_PAGE_NAVY,
    PROVINCE_PAGE_TRADE,
    PROVINCE_PAGE_SPIES,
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
