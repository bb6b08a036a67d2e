#pragma once
// The small window in which the player sets one message type's four
// switches: "title_text" shows the type's setting title, the check boxes
// "log_button", "popup_button", "onmap_button" and "pause_button" (checked:
// on) its log, popup, on-map and pause-popup switches. "ok_button" copies
// the boxes into the type and writes the custom message types file;
// "cancel_button" leaves the type as it was. Either ends the window, which
// its screen then deletes. The types are shared: a change holds for the
// next message.
#include <cstdint>
#include <string>

#include "gui/DialogGui.h"
#include "gui/FixedWindow.h"
#include "gui/GuiObject.h"
#include "gui/Observers.h"

class CButton;
class CFixedWindow;
class CKT7Idler;
class CMessageType;

class CMessageSettingWindow : public CUpdateable, private CWindowObserver {
public:
    // The window of the type name made and shown; a name that names no
    // window type gives none (the GUI logs it), and the window ends at once.
    CMessageSettingWindow(CKT7Idler& screen, const std::string& windowType, CMessageType& type);
    ~CMessageSettingWindow() override;
    CMessageSettingWindow(const CMessageSettingWindow&) = delete;
    CMessageSettingWindow& operator=(const CMessageSettingWindow&) = delete;

    // True while neither button was pressed.
    bool Update() override { return !m_done && m_window; }
    void OnOk();
    void OnCancel() { m_done = true; }

    void Hide();
    CFixedWindow* GetWindow() const { return m_window; }
    // The window's top-left corner goes to the screen place.
    void MoveTo(SGuiPoint place);
    SGuiPoint GetSize() const;
    const CMessageType& GetType() const { return m_type; }
    // Where OK writes the types (the working folder's custom file).
    void SetCustomFile(std::string path) { m_customFile = std::move(path); }

private:
    void OnWindowHidden(CFixedWindow& /*window*/) override {}
    // The buttons went with it.
    void OnWindowDeleted(CFixedWindow& /*window*/) override {
        m_window = nullptr;
        m_ok = m_cancel = nullptr;
    }

    CMessageType& m_type;
    bool m_done = false;
    CFixedWindow* m_window = nullptr;
    CButtonObserverGlue<CMessageSettingWindow> m_okObserver;
    CButtonObserverGlue<CMessageSettingWindow> m_cancelObserver;
    CButton* m_ok = nullptr;
    CButton* m_cancel = nullptr;
    std::string m_customFile = "messagetypes_custom.txt";
};
