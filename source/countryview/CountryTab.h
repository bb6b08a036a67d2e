#pragma once
// The country panel's tabs. The in-game screen keeps eight of them in the
// order overview, policies, economy, court, military, religion, leaders,
// mission and drives them only through this interface: Show when a tab
// becomes current (or is re-shown), CommitChanges and then Hide when it stops
// being current or the panel closes, Refresh once a frame while the panel is
// open on it, Tooltip for a widget carrying one of the panel's tooltip tags.
// A tab never changes the game state itself: it posts commands, or opens a
// dialog that does.
#include <cstdint>
#include <memory>
#include <string>

class CFixedWindow;
class CGuiObject;
class CInGameIdler;
struct STooltipData;

class CCountryTab {
public:
    explicit CCountryTab(CInGameIdler& owner) : m_owner(owner) {}
    CCountryTab(const CCountryTab&) = delete;
    CCountryTab& operator=(const CCountryTab&) = delete;
    virtual ~CCountryTab();

    // Fills every widget from the game state, then shows the window.
    virtual void Show();
    virtual void Hide();
    // Posts what the player set on the tab but did not send yet; always
    // called just before Hide.
    virtual void CommitChanges() {}
    virtual void Refresh() {}
    // The tooltip of a hovered widget of the tab (false: none).
    virtual bool Tooltip(STooltipData& /*record*/, const CGuiObject& /*widget*/) const { return false; }
    // The tab's key ("OVERVIEW", ...).
    virtual std::string Name() const = 0;

    bool IsShown() const { return m_shown; }
    // The tab's window (null when its type is missing or it was released).
    CFixedWindow* GetWindow() const;
    CInGameIdler& GetOwner() const { return m_owner; }

protected:
    // Makes the tab's window of the type, hidden, the tooltip tag set on it
    // (it spreads to every child); a window made before is released first.
    CFixedWindow* CreateTabWindow(const std::string& windowType, const std::string& tooltipTag);
    void ReleaseTabWindow();

private:
    CInGameIdler& m_owner;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
};

// The eight tabs' fixed facts by index.
struct SCountryTabInfo {
    const char* window;  // window type
    const char* header;  // key written into the panel's header line
    const char* button;  // the panel's tab button
    const char* name;    // the tab's Name()
    const char* tag;     // tooltip tag on its window
};
inline constexpr int32_t kCountryTabCount = 8;
const SCountryTabInfo& GetCountryTabInfo(int32_t index);

// Makes tab index (0..7) for the in-game screen; null outside them.
std::unique_ptr<CCountryTab> MakeCountryTab(CInGameIdler& owner, int32_t index);
