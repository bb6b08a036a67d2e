#pragma once
// The popup window of a message: a dialog of the window type its message
// type's popup kind selects ("DefaultPopup", "EndOfLandCombatPopup",
// "EndOfNavalCombatPopup", "NewColonyDialog"), filled from the popup's own
// copy of the message. Its answer buttons call the owner's callback with the
// message and the answer (0 the first, 1 the second): false closes the popup,
// true keeps it open to be answered again. A right click on its background
// or buttons opens the message settings of its type.
//
// The default and battle popups frame their content alike: the settings
// opener first; after the content the bottom buttons (their y the
// background's height less "popup_bottom_button_pos".y), the answer
// buttons by the type's option, the cascade (each popup 10 pixels further
// right and down than the last, 0 after 100, kept on screen) and the raise.
// A window element the popup needs and the window type lacks is one Error
// line, and the popup goes on without it.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "country/MessageHandler.h"
#include "gui/GuiObject.h"
#include "gui/Observers.h"
#include "ingame/KT7Dialog.h"

class CButton;
class CProvince;

class CMessageDialog : public CKT7Dialog {
public:
    // The window type of a popup kind; null for a kind that builds none.
    static const char* GetWindowTypeName(int32_t popupKind);
    // The rows of a naval report's ships taken, and their text.
    static constexpr const char* kCaptureRowType = "capture_ship_entry";
    // The shields of the battle reports.
    static constexpr const char* kBattleShieldType = "MarketShield";
    static constexpr const char* kSettingWindowType = "MessageSettingWindow";

    // Builds the popup of the message's type's kind in full. The callback
    // may be empty: the popup then only closes.
    CMessageDialog(CKT7Idler& screen, const CMessage& message, FMessageCallback callback,
                   const std::string& windowType);
    ~CMessageDialog() override;

    // The answer buttons: the answer into the message copy, the owner told;
    // its false closes the popup (a colony name typed is posted then), as
    // does any answer when the popup has no owner's answer.
    void OnFirstAnswer() { Answer(0); }
    void OnSecondAnswer() { Answer(1); }
    // A right click: a message setting window for the type, at the mouse
    // and 150 above, kept on the screen; the popup stays.
    void OpenMessageSettings(CButton& button);
    // The new-colony popup's name: posted as the local player's rename of
    // the colony province when it is not empty, differs from the province's
    // name and was not posted before.
    void CommitColonyName();

    const CMessage& GetMessage() const { return m_message; }
    CProvince* GetColonyProvince() const { return m_colonyProvince; }
    bool HasCallback() const { return static_cast<bool>(m_callback); }
    // The cascade's step this popup took (0 .. 10) and whether its window
    // was raised with its children.
    int32_t GetCascadeIndex() const { return m_cascadeIndex; }
    bool IsRaisedWithChildren() const { return m_raisedWithChildren; }
    // The background's size as the builder made it (its width the type's).
    SGuiPoint GetBackgroundSize() const { return m_backgroundSize; }

    // The cascade's place of a window: its screen place moved by d right and
    // d + 40 down; past the right (bottom) edge it stands 10 pixels inside
    // it, never beyond the left (top) edge.
    static SGuiPoint PlaceCascaded(SGuiPoint screenPlace, SGuiPoint size, int32_t d, int32_t screenWidth,
                                   int32_t screenHeight);
    // A settings window's place from the mouse: at the mouse x and 150 above
    // it, moved back onto the screen at the right and bottom and never above
    // or left of it.
    static SGuiPoint PlaceSettingWindow(SGuiPoint mouse, SGuiPoint size, int32_t screenWidth, int32_t screenHeight);
    // The types whose popups are raised with their children.
    static bool RaisesWithChildren(const std::string& typeName);

private:
    void Answer(int32_t answer);
    // One Error line per element the popup needs and its window lacks.
    void NoteMissing(const std::string& name);
    // An element, or one Error line naming it.
    CButton* NeedButton(const std::string& name);
    class CTextLabel* NeedLabel(const std::string& name);
    void Listen(CButton* button, CButtonObserver* observer);
    void Unlisten(CButton* button, CButtonObserver* observer);
    std::string Localised(const std::string& suffix) const;

    void BuildDefaultPopup();
    void BuildBattlePopup(bool naval);
    void BuildNewColonyPopup();
    void AddBattleShields(const std::string& key, int16_t x);
    // The frame steps around the content.
    void AttachSettingsOpener();
    void PlaceBottomButtons();
    void SetUpAnswerButtons();
    void SetBackgroundHeight(int32_t height);
    void Cascade();
    void Raise();

    CKT7Idler& m_screen;
    CMessage m_message;
    FMessageCallback m_callback;
    CButtonObserverGlue<CMessageDialog> m_firstAnswer;
    CButtonObserverGlue<CMessageDialog> m_secondAnswer;
    CButtonObserverGlue<CMessageDialog> m_settingsOpener;
    CTextBufferObserverGlue<CMessageDialog> m_nameObserver;
    CProvince* m_colonyProvince = nullptr;
    // Every observer this popup put on a button, taken off again when it goes.
    std::vector<std::pair<CButton*, CButtonObserver*>> m_listening;
    class CEditBox* m_nameBox = nullptr;
    std::set<std::string> m_postedNames;
    std::set<std::string> m_missing;
    SGuiPoint m_backgroundSize;
    int32_t m_cascadeIndex = 0;
    bool m_raisedWithChildren = false;
};
