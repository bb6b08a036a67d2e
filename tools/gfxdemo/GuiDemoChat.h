#pragma once
// The chat area of gfxdemo's GUI mode: an edit box to type into and a text
// label that shows a chat buffer's text box. Enter in the edit box posts the
// typed line as a chat message command on a local session, which executes
// it through the command's frame as every machine would; the buffer tells
// its observer, which writes the shown line into the buffer's text box and
// the label shows the box. The local machine's player is "Player1". Script
// verbs:
//   chat EDITTYPE LOGTYPE   makes the area (once)
//   chatlog                 prints: chatlog "<the chat box's bytes>"
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CGui;

class CDemoChatArea {
public:
    // Null, with the reason in error, when a type makes no widget.
    static std::unique_ptr<CDemoChatArea> Create(CGui& gui, const std::string& editType, const std::string& logType,
                                                 std::string& error);
    ~CDemoChatArea();
    CDemoChatArea(const CDemoChatArea&) = delete;
    CDemoChatArea& operator=(const CDemoChatArea&) = delete;

    // The chat box's bytes.
    std::string GetLog() const;
    // The chat messages posted so far.
    int32_t GetPostedCount() const;

private:
    struct SState;
    explicit CDemoChatArea(std::unique_ptr<SState> state);
    std::unique_ptr<SState> m_state;
};

// Runs a chat verb of the script; false with the reason in error.
bool RunChatLine(CGui& gui, const std::vector<std::string>& words, std::ostream& out, std::string& error,
                 std::unique_ptr<CDemoChatArea>& area);
