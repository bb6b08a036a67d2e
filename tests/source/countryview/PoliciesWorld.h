/*
 * Gives a test a country in a known state on a live screen and records the orders that the screen
 * posts. EditWorld changes the government rules on disk, which counts only if it runs before they
 * are read. SetUp has the base class build the world, attaches the watcher, settles the country
 * and fetches the tab last. A test may then change the country further before Open(); the helpers
 * reach the widgets through m_tab and so need a SetUp that succeeded.
 */
#pragma once
// The in-game screen over the tiny world (the province panel's fixture) with
// the policies tab built: the player's country governed as a tribal council
// whose conversions are 0.2 into crown rule, 1.25 into temple rule, 1.5 into
// the merchant league and 0 into the patriarchal see; every technology at its
// last level but government technology at level 4 (three idea slots, level 6
// opens the fourth); the policies may change today; stability +1.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/GovernanceCommands.h"
#include "countryview/IdeaChoice.h"
#include "countryview/PoliciesView.h"
#include "countryview/ViewText.h"
#include "gui/GuiButton.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/SpriteButton.h"
#include "gui/TooltipData.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/TechnologyStatus.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/provinceview/PanelWorld.h"

// What the screen posts of the policies tab's orders.
class CPolicyOrders : public CSession::CPostWatcher {
public:
    // Any command adds its type, while its details go only to the list of its kind. The size of
    // types is thus the count of all orders, and an index into positions counts policy changes
    // alone.
    void OnPosted(const CCommand& command) override {
        types.push_back(command.GetCommandType());
        if (const auto* policies = dynamic_cast<const CChangePolicies*>(&command)) positions.push_back(policies->GetPositions());
        if (const auto* idea = dynamic_cast<const CChangeIdea*>(&command)) {
            ideas.push_back(idea->GetIdea());
            slots.push_back(idea->GetSlot());
        }
        if (const auto* fog = dynamic_cast<const CChangeFoG*>(&command)) governments.push_back(fog->GetGovernment());
    }
    std::vector<int32_t> types;
    std::vector<std::vector<int32_t>> positions;
    std::vector<const CIdea*> ideas;
    // Grows together with ideas: equal indexes belong to one order.
    std::vector<int32_t> slots;
    std::vector<const CGovernment*> governments;
};

class PoliciesWorld : public PanelWorld {
protected:
    void EditWorld() override {
        const auto path = m_dir.Path() / "common" / "governments.txt";
        // Binary, both here and when writing, so that the \r\n pairs in the searched text match on
        // platforms that translate line ends.
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string old = "\tallowed_conversion = {\r\n\t\tcrown_rule = 1.0\r\n\t\ttemple_rule = 1.0\r\n\t}";
        const size_t tribal = text.find("tribal_council = {");
        ASSERT_NE(tribal, std::string::npos);
        // The search starts at the tribal council, so an equal block of an earlier government is
        // left alone.
        const size_t at = text.find(old, tribal);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, old.size(),
                     "\tallowed_conversion = {\r\n\t\tcrown_rule = 0.2\r\n\t\ttemple_rule = 1.25\r\n"
                     "\t\tmerchant_league = 1.5\r\n\t\tpatriarchal_see = 0\r\n\t}");
        std::ofstream(path, std::ios::binary) << text;
    }

    void SetUp() override {
        // The ideas' conditions are read with the condition keywords.
        RegisterScriptKeywords();
        PanelWorld::SetUp();
        // A fatal failure in the base class ends only its own function, so this one has to stop by
        // itself before it uses the screen.
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        SetGovernment("tribal_council");
        CTechnologyStatus& status = m_player->GetTechnologyStatus();
        // Levels count from 0, so the last one is the level count less one.
        for (const CTechnologyTable* table : GetTechnologyDatabase().GetTables())
            status.SetLevel(table->GetIndex(), table->GetName() == "government_tech" ? 4 : table->GetLevelCount() - 1);
        status.RebuildBonuses();
        // The slot tests rest on level 4 giving three ideas, so a change in the rules stops here
        // with a clear cause.
        ASSERT_EQ(m_player->GetTechnology().GetAllowedIdeas(), 3);
        // A copy, because RemoveIdea changes the country's ideas during the loop.
        const std::vector<const CIdea*> held = m_player->GetIdeas();
        for (const CIdea* idea : held)
            if (idea && idea->IsValid()) m_player->RemoveIdea(idea);
        for (const CIdea* idea : m_player->GetIdeas()) ASSERT_FALSE(idea && idea->IsValid());
        // The difference brings stability to 1000 raw from any start: from 2000 the change is
        // -1000.
        m_player->ChangeStability(CFixedPoint(1000) - m_player->GetStability());
        m_player->SetNextPolicyChangeDate(State().GetCurrentDate());
        for (const auto& policy : m_player->GetPolicies()) policy->SetPosition(0);
        m_player->RebuildModifiers();
        // One policy for each definition, which lets PolicyIndex serve as an index into the
        // country's list.
        ASSERT_EQ(m_player->GetPolicies().size(), GetPolicyDatabase().GetCount());
        m_tab = dynamic_cast<CPoliciesView*>(m_screen->GetCountryTab(1));
        ASSERT_NE(m_tab, nullptr) << "tab 1 is the policies tab";
    }

    void SetGovernment(const char* name) {
        const CGovernment* government = GetGovernmentDatabase().Find(name);
        // Leaves only this helper: the caller runs on with the former government and the test
        // counted as failed.
        ASSERT_NE(government, nullptr) << name;
        m_player->SetGovernment(government, false);
    }
    // The panel open on the tab, its frame's refresh run.
    void Open() {
        m_screen->ShowPoliciesTab();
        m_tab->Refresh();
    }
    static const CIdea* Idea(const char* name) { return GetIdeaDatabase().Find(name); }
    static int32_t PolicyIndex(const char* name) {
        const CPolicyDefinition* definition = GetPolicyDatabase().Find(name);
        // -1 for an unknown name; Slider() must not be given it, as its cast would make it a huge
        // index.
        return definition ? definition->GetIndex() : -1;
    }
    CScrollbar& Slider(int32_t index) const { return *m_tab->GetSlider(static_cast<size_t>(index)); }
    CButton& Decrease(int32_t index) const { return *Slider(index).GetFirstArrow(); }
    CButton& Increase(int32_t index) const { return *Slider(index).GetSecondArrow(); }
    STooltipData TooltipOf(const CGuiObject& widget) const {
        STooltipData record;
        // The result is dropped, so a widget without a tooltip shows only as an empty record.
        m_tab->Tooltip(record, widget);
        return record;
    }
    CSelectNewIdea* Choice(const CIdea* idea) const {
        for (const auto& group : m_tab->GetIdeaChoices())
            for (const auto& choice : group)
                if (&choice->GetIdea() == idea) return choice.get();
        return nullptr;
    }

    CPolicyOrders m_orders;
    CPoliciesView* m_tab = nullptr;
};
