#pragma once
// The pending-offer icon bar above the message log: each proposal waiting
// for the player's answer is an icon showing its kind and the proposing
// country's flag. A click opens the proposal's dialog, a right click
// declines it; left alone it blinks from its 25th day and declines on its
// 32nd. Icons that do not fit the row wait unseen until earlier ones go.
//
// Blinking follows the screen's clock (decoration); expiry follows the game
// date, so the answer lands on the same day on every kind of screen. A
// screen without a bar (the headless game) keeps the icons windowless.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "gui/TooltipData.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CButton;
class CDiploMessageHandler;
class CDiplomacyDialog;
class CFixedWindow;
class CGuiObject;
class CKT7Idler;

class CDiploIcon {
public:
    static constexpr int32_t kBlinkDays = 24;
    static constexpr int32_t kExpiryDays = 31;
    static constexpr const char* kWindowType = "diplomessageicon_entry_window";
    static constexpr const char* kButton = "diplomessageicon_button";
    static constexpr const char* kFlag = "flag";
    static constexpr const char* kTooltipTag = "diplo_message";

    CDiploIcon(std::unique_ptr<CDiplomacyDialog> dialog, int32_t type, CDiploMessageHandler& handler,
               const CCountryTag& tag);
    ~CDiploIcon();
    CDiploIcon(const CDiploIcon&) = delete;
    CDiploIcon& operator=(const CDiploIcon&) = delete;

    // False once the icon is to go: clicked, right-clicked, its dialog
    // answered another way, or past its expiry (the decline posted then).
    bool Update(double elapsed);
    // The dialog opens and goes to the screen's per-frame list.
    void OnClick();
    // The proposal declined (when the icon still holds it); the icon goes.
    void OnRightClick();

    CFixedWindow* GetWindow() const { return m_window; }
    CDiplomacyDialog* GetDialog() const { return m_dialog.get(); }
    int32_t GetType() const { return m_type; }
    const CCountryTag& GetTag() const { return m_tag; }
    const CKT7Date& GetArrivalDate() const { return m_arrival; }
    const CKT7Date& GetBlinkDate() const { return m_blink; }
    const CKT7Date& GetExpiryDate() const { return m_expiry; }
    bool IsPlaced() const { return m_placed; }
    void SetPlaced(bool placed) { m_placed = placed; }
    bool IsFinished() const { return m_finished; }
    // The button's last alpha (1.0 or 0.1).
    float GetAlpha() const { return m_alpha; }
    // The widget is the icon's button or flag.
    bool Owns(const CGuiObject& widget) const;

private:
    void OnRightButton(CButton&) { OnRightClick(); }
    void SetAlpha(float alpha);

    CDiploMessageHandler& m_handler;
    CFixedWindow* m_window = nullptr;
    // The window's "diplomessageicon_button", looked up once.
    CButton* m_button = nullptr;
    std::unique_ptr<CDiplomacyDialog> m_dialog;
    int32_t m_type;
    CCountryTag m_tag;
    CKT7Date m_arrival;
    CKT7Date m_blink;
    CKT7Date m_expiry;
    CButtonObserverGlue<CDiploIcon> m_clickObserver;
    CButtonObserverGlue<CDiploIcon> m_rightClickObserver;
    float m_alpha = 1.0f;
    bool m_finished = false;
    bool m_placed = false;
};

class CDiploMessageHandler {
public:
    static constexpr const char* kContainerType = "diplomessageicons_window";
    static constexpr const char* kOffsetType = "diplomessageicon_offset";
    static constexpr const char* kIconName = "diploicon_";

    // The container is the screen's bar window (none: icons stay unseen);
    // now is the screen's clock in seconds.
    CDiploMessageHandler(CKT7Idler& screen, CFixedWindow* container, double now);
    ~CDiploMessageHandler();
    CDiploMessageHandler(const CDiploMessageHandler&) = delete;
    CDiploMessageHandler& operator=(const CDiploMessageHandler&) = delete;

    // A new icon at the end of the row; the dialog's offer sound plays.
    void AddDialog(std::unique_ptr<CDiplomacyDialog> dialog, int32_t type, const CCountryTag& tag);
    // Each frame with the screen's clock: icons that are done go, and the
    // row closes up.
    void Update(double now);
    // The hovered icon's tooltip; an empty record for any other widget.
    STooltipData GetTooltip(const CGuiObject& widget) const;
    // Places the icons that fit, in order, and names them by place.
    void Layout();

    CKT7Idler& GetScreen() const { return m_screen; }
    CFixedWindow* GetContainer() const { return m_container; }
    const std::vector<std::unique_ptr<CDiploIcon>>& GetIcons() const { return m_icons; }
    // The dialogs still waiting behind their icons, in arrival order.
    std::vector<CDiplomacyDialog*> GetWaitingDialogs() const;

private:
    CKT7Idler& m_screen;
    CFixedWindow* m_container;
    std::vector<std::unique_ptr<CDiploIcon>> m_icons;
    double m_startTime;
};
