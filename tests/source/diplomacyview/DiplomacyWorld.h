#pragma once
// The province panel's world (the drawn screen over the tiny world) with
// twelve national ideas in the rules, and helpers for the diplomacy pane:
// the shown country is the panel world's other country, seen through its
// province that is not its capital.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/DiplomaticActionCommand.h"
#include "commands/SpyCommand.h"
#include "country/DiplomaticAction.h"
#include "data/Keywords.h"
#include "country/Relation.h"
#include "countryview/ViewText.h"
#include "diplomacyview/DiplomacyView.h"
#include "diplomacyview/MoneyDialogs.h"
#include "diplomacyview/SpyView.h"
#include "diplomacyview/StandardDiplomacyDialog.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/Scrollbar.h"
#include "ingame/KT7DialogGui.h"
#include "main/SpyActionWiring.h"
#include "source/provinceview/PanelWorld.h"

class DiplomacyWorld : public PanelWorld {
protected:
    // Four more ideas, so that a country has twelve slots; the spy actions
    // load with the databases as in the program.
    void EditWorld() override {
        InstallSpyActionLoad();
        const auto path = m_dir.Path() / "common" / "ideas.txt";
        std::ofstream(path, std::ios::binary | std::ios::app)
            << "\r\ntest_canon = {\r\n\tfirst_test_idea = { global_tax_modifier = 0.01 }\r\n"
               "\tsecond_test_idea = { global_tax_modifier = 0.01 }\r\n"
               "\tthird_test_idea = { global_tax_modifier = 0.01 }\r\n"
               "\tfourth_test_idea = { global_tax_modifier = 0.01 }\r\n}\r\n";
    }

    CDiplomacyView& View() const { return m_panel->GetDiplomacyPane(); }
    CFixedWindow& ViewWindow() const { return *View().GetWindow(); }
    std::string ViewLabel(const char* name) const {
        const CTextLabel* label = ViewWindow().GetTextLabel(name);
        return label ? label->GetText() : std::string("<none>");
    }
    std::vector<CDiplomaticActionItem*> Rows() const {
        std::vector<CDiplomaticActionItem*> rows;
        if (CListboxWidget* list = View().GetActionList())
            for (CStandardlistboxItem* row : list->GetRows()) rows.push_back(dynamic_cast<CDiplomaticActionItem*>(row));
        return rows;
    }
    CDiplomaticActionItem* Row(int32_t keyword) const {
        for (CDiplomaticActionItem* row : Rows())
            if (row && row->GetAction().GetActionType() == keyword) return row;
        return nullptr;
    }
    CDiplomacyStatus& PlayerStatus() const { return *m_player->GetDiplomacyStatus(m_other->GetTag().GetIndex()); }
    // The foreign province selected and the pane shown.
    void OpenForeign() {
        ASSERT_NO_FATAL_FAILURE(Open(m_foreign));
        m_panel->Show();
        ASSERT_TRUE(View().IsShown());
        ASSERT_EQ(View().GetShownCountry(), m_other->GetTag());
    }
    // The dialog the screen got last, of the kind.
    template <class T>
    T* LastDialog() const {
        const auto& updateables = m_screen->GetUpdateables();
        return updateables.empty() ? nullptr : dynamic_cast<T*>(updateables.back().get());
    }
    int32_t PostedOf(int32_t keyword) const {
        return static_cast<int32_t>(std::count(m_posted.types.begin(), m_posted.types.end(), keyword));
    }
};

// Keeps a copy of every diplomatic action posted, and the spy orders.
class CPostedActions : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override {
        if (const auto* posted = dynamic_cast<const CDiplomaticActionCommand*>(&command))
            actions.push_back(posted->GetAction().Clone());
        if (const auto* spy = dynamic_cast<const CSpyCommand*>(&command)) spies.push_back(spy->GetTarget());
    }
    std::vector<std::unique_ptr<CDiplomaticAction>> actions;
    std::vector<int32_t> spies;
};
