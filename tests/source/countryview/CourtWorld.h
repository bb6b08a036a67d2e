#pragma once
// The in-game screen over the tiny world with the player's country chosen,
// and advisors made for the court tests: each read from its save block (so
// that its dates and id are those given), kept by the fixture, and taken
// out of the country and the pools again before the world goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "data/ObjectId.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "map/Map.h"
#include "map/Province.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "source/main/InGamePanelsWorld.h"
#include "source/provinceview/PanelOrders.h"

class CourtWorld : public InGamePanelsWorld {
protected:
    void SetUp() override {
        InGamePanelsWorld::SetUp();
        if (HasFatalFailure()) return;
        m_player = &PlayFirstCountry();
        m_tag = m_player->GetTag();
        // A province of the player's to be the home of new advisors.
        for (int32_t id = 1; GetMap() && id < GetMap()->GetProvinceCount(); ++id)
            if (CProvince* p = GetMap()->GetMapProvince(id); p && p->GetOwnerTag() == m_tag) {
                m_home = id;
                break;
            }
        if (m_home == 0)
            for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
                if (CProvince* p = GetMap()->GetMapProvince(id); p && p->IsLand()) {
                    p->SetOwner(m_tag, Today(), false, false);
                    p->SetController(m_tag, Today(), false);
                    m_home = id;
                    break;
                }
        ASSERT_GT(m_home, 0) << "the player owns a province";
        ASSERT_NE(State().GetAdvisors().GetPool(m_tag), nullptr);
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (CProvince* p = GetMap()->GetMapProvince(id); p && p->IsLand() && !(p->GetOwnerTag() == m_tag)) {
                m_abroad = id;
                break;
            }
        ASSERT_GT(m_abroad, 0);
        ClearCourt();
        Pool().Clear();
        m_screen->GetSession()->SetPostWatcher(&m_orders);
    }
    void TearDown() override {
        if (m_screen && m_screen->GetSession()) m_screen->GetSession()->SetPostWatcher(nullptr);
        if (m_player) ClearCourt();
        if (GetGameState())
            for (const auto& advisor : m_advisors) State().GetAdvisors().RemoveFromPools(advisor.get());
        InGamePanelsWorld::TearDown();
    }

    CAdvisorPool& Pool() const { return *State().GetAdvisors().GetPool(m_tag); }
    void ClearCourt() {
        while (!m_player->GetAdvisors().empty()) m_player->RemoveAdvisor(m_player->GetAdvisors().front());
    }
    CKT7Date Today() const { return State().GetCurrentDate(); }
    // The date moved by whole years, months and days.
    CKT7Date Shifted(int32_t years, int32_t months = 0, int32_t days = 0) const {
        CKT7Date date = Today();
        if (years) date.AddMonths(12 * years);
        if (months) date.AddMonths(months);
        if (days) date.AddDays(days);
        return date;
    }

    // An advisor of the type and skill, appeared on the date, hired on the
    // hire date, living in the province (the player's own by default).
    CAdvisor& MakeAdvisor(const std::string& name, const std::string& type, int32_t skill, const CKT7Date& date,
                          const CKT7Date& hired = CKT7Date("1.1.1"), int32_t location = 0) {
        const std::string text = "advisor = { name = \"" + name + "\" type = " + type +
                                 " skill = " + std::to_string(skill) +
                                 " location = " + std::to_string(location ? location : m_home) + " date = \"" +
                                 date.ToString() + "\" hire_date = \"" + hired.ToString() + "\" id = { id = " +
                                 std::to_string(m_nextId++) + " type = 39 } }\n";
        CInput input = CInput::Text(text, "court.txt");
        EXPECT_TRUE(input->NextToken());
        m_advisors.push_back(CAdvisor::ReadAdvisor(*input));
        EXPECT_NE(m_advisors.back(), nullptr) << text;
        m_advisors.back()->UpdateModifier();
        return *m_advisors.back();
    }
    CAdvisor& Pooled(const std::string& name, int32_t skill, const CKT7Date& date, int32_t location = 0) {
        CAdvisor& advisor = MakeAdvisor(name, "coin_warden", skill, date, CKT7Date("1.1.1"), location);
        Pool().Append(&advisor);
        return advisor;
    }
    CAdvisor& Seated(const std::string& name, const CKT7Date& hired, const std::string& type = "war_scholar") {
        CAdvisor& advisor = MakeAdvisor(name, type, 3, Shifted(-5), hired);
        m_player->AddAdvisor(&advisor);
        return advisor;
    }

    static std::string Text(CFixedWindow* window, const char* name) {
        if (!window) return "<no window>";
        if (CInstantTextBox* box = window->GetInstantTextBox(name)) return box->GetText();
        if (CTextLabel* label = window->GetTextLabel(name)) return label->GetText();
        return "<no " + std::string(name) + ">";
    }

    CCountry* m_player = nullptr;
    CCountryTag m_tag;
    int32_t m_home = 0;
    int32_t m_abroad = 0;
    int32_t m_nextId = 9001;
    std::vector<std::unique_ptr<CAdvisor>> m_advisors;
    CWrittenOrders m_orders;
};
