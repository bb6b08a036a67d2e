#pragma once
// The goto box: the player types a province's name (or its id) and the map
// camera moves to it. The window "goto_box" holds the edit line
// "goto_edit", the list "provinces" of the provinces whose names begin with
// the text (rows of the type "save_game_entry", the name in the check box
// "game"), and the buttons "goto" and "cancel". Names are compared in lower
// case; province 0 is never offered. The in-game screen keeps one box for
// its whole life; its goto button opens and closes it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/DialogGui.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"

class CCheckBox;
class CCheckBoxObservable;
class CEditBox;
class CFixedWindow;
class CGui;
class CKT7Idler;
class CListboxWidget;
class CProvince;

// One matching province: its id, its name shown in the row's "game".
class CGotoProvinceItem : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "save_game_entry";
    CGotoProvinceItem(CGui* gui, C2dObject* parent, const CProvince& province);
    int32_t GetProvinceId() const { return m_provinceId; }
    CCheckBox* GetGame() const;

private:
    int32_t m_provinceId;
};

class CGotoBox : public CUpdateable {
public:
    // The window is made hidden; the screen centres the map.
    CGotoBox(CGui& gui, CKT7Idler& screen);
    ~CGotoBox() override;
    CGotoBox(const CGotoBox&) = delete;
    CGotoBox& operator=(const CGotoBox&) = delete;

    // The rows let go of in a handler are deleted here, outside it.
    bool Update() override;

    bool IsOpen() const;
    // To the front, shown, the edit line focused.
    void Open();
    void Close();

    // Every edit of the line: the list rebuilt for the text, "goto"
    // enabled only when a whole name equals it.
    void OnTextChanged();
    // The button and Return: the first province, by id, whose name begins
    // with the text; a leading number (not 0) is a province id instead.
    void OnGoto();
    // A row's check box: that row's own province.
    void OnPick(CCheckBoxObservable& source);
    // exact: a name must equal the text, not only begin with it. The line
    // and the list are emptied and the box hidden whatever was found.
    void Goto(bool exact);

    CFixedWindow* GetWindow() const { return m_window; }
    CEditBox* GetEdit() const;
    CListboxWidget* GetList() const;
    std::vector<CGotoProvinceItem*> GetRows() const;

    // A text lowered byte by byte (the "C" locale's letters).
    static std::string Lower(const std::string& text);

private:
    void EmptyList();

    CGui& m_gui;
    CKT7Idler& m_screen;
    CFixedWindow* m_window = nullptr;
    CButtonObserverGlue<CGotoBox> m_gotoGlue;
    CButtonObserverGlue<CGotoBox> m_cancelGlue;
    CTextBufferObserverGlue<CGotoBox> m_editGlue;
    CCheckBoxObserverGlue<CGotoBox> m_rowGlue;
    int32_t m_picked = -1;
    // Rows out of the list, waiting for the next update.
    std::vector<std::unique_ptr<CGotoProvinceItem>> m_retired;
};
