#pragma once
// The rows of the in-game message log: one laid-out line of a message's
// log text each, on a "logtext" row whose "messagelogbutton" shows it; the
// row owns its own clone of the message, so a message of several lines has
// rows that each act alone.
#include <memory>
#include <string>
#include <vector>

#include "gui/StandardListboxItem.h"

class CButton;
class CGui;
class CListboxWidget;
class CFont;
class CMessage;

class CMessageListboxItem : public CStandardlistboxItem {
public:
    CMessageListboxItem(CGui* gui, const std::string& windowType, std::unique_ptr<CMessage> message);
    ~CMessageListboxItem() override;

    CMessage& GetMessage() const { return *m_message; }
    // The row's "messagelogbutton" (null when the row type has none).
    CButton* GetButton() const;

private:
    std::unique_ptr<CMessage> m_message;
};

// The text laid out in the font within the width, then cut at every line
// feed (a final line feed leaves no empty line behind it).
std::vector<std::string> LayOutScreenLines(const std::string& text, const CFont* font, int32_t width);

// The chat lobbies' log: the text as rows of the row type, laid out as its
// "messagelogtext" shows them in a box 10 narrower, the oldest rows given
// way beyond the limit; the list is laid out again.
void AddChatLogRows(CGui& gui, CListboxWidget& list, const char* rowType, const std::string& text, size_t limit);
