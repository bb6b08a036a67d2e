#pragma once
// A row of the menu's message settings panel: the type's setting title and
// four icon boxes for its log, popup, on-map and pause switches. The boxes
// read the other way round from the setting window's: a switch that is on
// shows as an unchecked box. A box's change goes into the type at once and
// writes nothing; the panel's close writes the custom file.
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"

class CGuiObject;
class CMessageType;
struct STooltipData;

class CMessageSettingsItem : public CStandardlistboxItem {
public:
    // The row window of the type, named "message_setting_item".
    CMessageSettingsItem(CGui& gui, const std::string& windowType, CMessageType& type);
    ~CMessageSettingsItem() override;

    // Both box events: the four boxes copied into the type.
    void OnIconChanged();
    // The hovered widget is the row's log, dialog or map box (the pause
    // box has no tooltip).
    bool IsIcon(const CGuiObject* hovered) const;
    // The record emptied, then the hovered icon's text.
    void GetIconTooltip(STooltipData& record, const CGuiObject* hovered) const;
    CMessageType& GetType() const { return m_type; }

private:
    CGui& m_gui;
    CMessageType& m_type;
    CCheckBoxObserverGlue<CMessageSettingsItem> m_iconObserver;
};
