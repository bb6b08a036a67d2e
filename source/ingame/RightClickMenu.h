#pragma once
// The map's right-click menu: a right click on a province opens a small
// window at the mouse, window type "rightClickMenu", whose list "options"
// holds the orders that fit the province: raise a regiment or ship of each
// type the province offers, hire one of the first four mercenary offers,
// send a colonist, close. Each entry is a row of the window type
// "right_click_entry" with one button "button"; a click posts the order
// through the owner's session and marks the entry done, and the next frame
// hides the menu. The buttons follow the player's means every frame (a
// treasury that falls below a unit's cost disables its button).
//
// The menu's owner is the in-game screen; the entries reach it only through
// CRightClickMenuOwner, so that any screen may own the menu.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "rules/CountryTag.h"

class CButton;
class CCommand;
class CCountry;
class CFixedWindow;
class CGui;
class CProvince;
class CSession;
class CSubUnitDefinition;

// What the entries need of the screen that owns the menu.
class CRightClickMenuOwner {
public:
    virtual ~CRightClickMenuOwner() = default;
    // The GUI manager the entries' windows are made with.
    virtual CGui& GetMenuGui() = 0;
    // The menu window (the entries' parent); null when there is none.
    virtual CFixedWindow* GetMenuWindow() = 0;
    // The session the orders are posted to; null: they are dropped.
    virtual CSession* GetMenuSession() = 0;
    // The local player's country.
    virtual CCountryTag GetMenuPlayerTag() const = 0;
};

// An entry's order side.
class CRightClickItemInterface {
public:
    virtual ~CRightClickItemInterface() = default;
    // Whether the order may be given now.
    virtual bool IsEnabled() const = 0;
    // Each frame while the menu exists: the entry's button enabled when the
    // order may be given, else disabled.
    virtual void Update() = 0;
    // The button's click: posts the order and marks the entry done.
    virtual void Execute() = 0;
    // The entry was acted on: the menu is to be hidden.
    virtual bool IsDone() const = 0;
};

// The row and button every entry shares: the row's window of the type
// "right_click_entry", its button "button" showing the text and bound to
// Execute, and the done flag.
class CRightClickEntry : public CRightClickItemInterface, public CStandardlistboxItem {
public:
    static constexpr const char* kEntryType = "right_click_entry";
    static constexpr const char* kButtonName = "button";

    CRightClickEntry(CRightClickMenuOwner& owner, const std::string& text);
    ~CRightClickEntry() override;

    void Update() override;
    bool IsDone() const override { return m_done; }
    // The row's button; null without one.
    CButton* GetButton() const;

protected:
    // Posted as the player's through the owner's session; the entry is done.
    void Post(std::unique_ptr<CCommand> command);
    // The player's country; null when it has none.
    CCountry* GetPlayer() const;

    CRightClickMenuOwner& m_owner;
    bool m_done = false;

private:
    // A click after the entry was done (in the frame before the menu hides)
    // gives no second order.
    void OnClick();

    CGui& m_gui;
    CButtonObserverGlue<CRightClickEntry> m_glue;
};

// Raises a regiment or ship of the type in the province.
class CRightClickBuildUnitsItem : public CRightClickEntry {
public:
    CRightClickBuildUnitsItem(CRightClickMenuOwner& owner, const CSubUnitDefinition& unitType, CProvince& province);
    bool IsEnabled() const override;
    void Execute() override;

private:
    const CSubUnitDefinition& m_unitType;
    CProvince& m_province;
};

// Sends a colonist to the province; its text is not localised.
class CRightClickSendColonistItem : public CRightClickEntry {
public:
    static constexpr const char* kText = "Send Colonist";

    CRightClickSendColonistItem(CRightClickMenuOwner& owner, CProvince& province);
    bool IsEnabled() const override;
    void Execute() override;

private:
    CProvince& m_province;
};

// Hires a mercenary company of the type from its home into the province:
// "MERC_INF" for infantry, "MERC_CAV" for any other category.
class CRightClickMercenaryItem : public CRightClickEntry {
public:
    CRightClickMercenaryItem(CRightClickMenuOwner& owner, const CSubUnitDefinition& unitType, CProvince& province,
                             const CProvince& home);
    bool IsEnabled() const override;
    void Execute() override;

private:
    CProvince& m_province;
    const CProvince& m_home;
    const CSubUnitDefinition& m_unitType;
};

// Closes the menu; posts nothing.
class CRightClickCloseItem : public CRightClickEntry {
public:
    explicit CRightClickCloseItem(CRightClickMenuOwner& owner);
    bool IsEnabled() const override { return true; }
    void Execute() override { m_done = true; }
};

// The most mercenary offers the menu lists.
constexpr size_t kRightClickMercenaries = 4;
// The row every menu starts with.
constexpr const char* kEmptyRightClickEntryType = "empty_right_click_entry";

// Fills the owner's menu window's list "options" for the province: an empty
// row first, then Send Colonist (a land province without owner, or the
// player's colony), then, in a province the player owns and controls that
// is neither a colony nor under siege, a Build entry per regiment type the
// province offers, per ship type when the player holds a core there, and a
// Mercenary entry per offer (at most four) when it is not overseas. With the
// empty row alone the window is hidden; else Close is added, the window
// sized to its rows and shown. False when the menu stays hidden.
bool BuildRightClickMenu(CRightClickMenuOwner& owner, CProvince& province);
// The options list's size for its rows (header and Close counted) by its
// first row: 20 wider than the row, one row more high than the rows and 7
// more (14 with exactly three rows, a single option).
SGuiSize RightClickListSize(int32_t rows, SGuiSize firstRow);
// The frame's step while the menu exists: every entry updated, then the
// window hidden when any entry is done.
void UpdateRightClickMenu(CRightClickMenuOwner& owner);
// The menu's top-left corner for a window of that size opened at the mouse:
// at the mouse, but left of (above) it by the width (height) and 10 more
// where it would pass the screen's right (bottom) edge.
SGuiPoint PlaceRightClickMenu(SGuiPoint mouse, SGuiPoint size, int32_t screenWidth, int32_t screenHeight);
