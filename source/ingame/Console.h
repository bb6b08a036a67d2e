#pragma once
// The developer console: a one-line entry ("console_edit") over a list of
// the last 16 replies ("console_list", a row a "ConsoleText" label). The
// screen that owns it makes it when entered, closed, and toggles it with the
// section sign, which never types into the line. Return runs the line: its
// leading and trailing blanks, tabs and line feeds go, the box empties, and
// in a networked game every line (the empty one too) answers "No cheats in
// MP"; otherwise the words (split at every single blank) run the first
// console word of the table that matches exactly (ConsoleCommands.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/ListboxItem.h"
#include "gui/Observers.h"
#include "gui/Option.h"

class CEditBox;
class CGraphics;
class CGui;
class CTextLabel;
template <class T>
class CSimpleListbox;

// One reply row: its text on a label, made hidden; the GUI deletes the label
// released with the row at its next pass.
class CConsoleMemberOption : public COption, public TListboxItem {
public:
    CConsoleMemberOption(CGui* gui, const std::string& text);
    ~CConsoleMemberOption() override;
    CConsoleMemberOption(const CConsoleMemberOption&) = delete;
    CConsoleMemberOption& operator=(const CConsoleMemberOption&) = delete;

    const std::string& GetText() const { return m_text; }
    CTextLabel* GetLabel() const { return m_label; }

    void SetPosition(int16_t x, int16_t y) override;
    void Destroy() override;
    SGuiSize GetSize() const override;
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override;
    void AttachTo(C2dObject* parent) override;
    void BringToFront() override;
    void SendToBack() override;
    bool Owns(const CGuiObject* object) const override;

private:
    std::string m_text;
    CTextLabel* m_label = nullptr;
};

class CConsole {
public:
    static constexpr int32_t kMaxLines = 16;
    // The section sign: the toggle key of every screen's console.
    static constexpr int32_t kToggleCharacter = 0xA7;
    using FRunner = std::function<void(CConsole& console, const std::vector<std::string>& words)>;

    // Closed. Without the interface's types the console has no entry or list
    // (it still keeps its replies).
    CConsole(CGraphics* graphics, CGui* gui);
    ~CConsole();
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    void Open();
    void Close();
    void Toggle() { IsOpen() ? Close() : Open(); }
    bool IsOpen() const { return m_open; }
    // The entry and then the list to the front again (each frame while open).
    void KeepOnTop();
    // A reply row at the end; past 16 the oldest goes.
    void AddLine(const std::string& text);
    // Return in the entry.
    void ExecuteLine();

    // What runs the words of a line (the console words by default).
    void SetRunner(FRunner runner) { m_runner = std::move(runner); }
    CGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }
    CEditBox* GetEditBox() const { return m_edit; }
    // The replies kept, oldest first (the list's rows' texts).
    const std::vector<std::string>& GetLines() const { return m_lines; }
    CSimpleListbox<CConsoleMemberOption>* GetList() const { return m_list.get(); }

private:
    void RunLine(const std::string& line);

    std::vector<std::string> m_lines;
    CGraphics* m_graphics;
    CGui* m_gui;
    std::unique_ptr<CSimpleListbox<CConsoleMemberOption>> m_list;
    CTextBufferObserverGlue<CConsole> m_entry;
    CEditBox* m_edit = nullptr;
    FRunner m_runner;
    bool m_open = false;
};

// The line as the console runs it: leading and trailing "\n\t " stripped.
std::string StripConsoleLine(const std::string& line);
