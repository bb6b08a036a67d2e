// The advisor pools over the sample world's rules on the generated default
// world: 24 monthly passes from the defines' start date fill the pool of
// every technology group that owns provinces to what it wants, old pooled
// advisors die without a word, every arrival in the player's group is told
// with its message type, and a second run gives the same messages and draw
// count. Each run starts from the world's generated history, which gives
// the countries their technology groups. The full-size world takes long: run
// it by hand (--gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/MessageHandler.h"
#include "data/Random.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/Defines.h"
#include "rules/Settings.h"
#include "rules/Technology.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "support/FakeGameView.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "system/System.h"
#include "worldgen/WorldGen.h"

namespace {

constexpr int32_t kAdvisorGameMonths = 24;
// Old advisors put in each group's pool before the first month, so that
// some die along the way.
constexpr int32_t kOldAdvisorsPerGroup = 3;

struct SAdvisorRun {
    std::vector<std::string> messages;  // type, then every parameter
    int32_t draws = 0;
    int32_t arrivals = 0;  // in the player's group
};

class AdvisorPoolGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
    }
    void TearDown() override {
        GetMessageHandler()->SetPresenter(nullptr);
        ResetGeneratedHistoryWorld();
        m_startUp.reset();
        DestroyDatabases();
        ShutdownSystem();
    }

    void Load(const char* preset) {
        SWorldHistorySummary summary;
        m_startUp = std::make_unique<CStartUp>();
        ASSERT_NO_FATAL_FAILURE(StartGeneratedHistoryWorld(preset, m_dir, *m_startUp, summary));
        for (const char* type : {"ADVISOR_DEATH", "ADVISOR_DEATH_OTHER", "ADVISOR_ARRIVED_PROV", "ADVISOR_ARRIVED_TECH"})
            EXPECT_NE(FindMessageType(type), GetNullMessageType()) << type;
        EXPECT_NE(LocaliseMessageKey("ADVISOR_ARRIVED_TECH_LOG").find("seeks a place at court"), std::string::npos);
        EXPECT_GT(GetAdvisorTypeDatabase().GetEntries().size(), 1u);
    }

    // One run from the history executed afresh to the start: the same seed,
    // the same old advisors.
    SAdvisorRun Run() {
        SAdvisorRun run;
        StartGeneratedHistory();
        CFakeGameStateView view(GetDefines()->GetStartDate());
        CRecordingMessagePresenter messages;
        GetMessageHandler()->SetPresenter(&messages);
        GameRandomSeed = 7;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        SetNextAdvisorNumber(1);

        // Every group wants its share, and one more share per country of it
        // that holds provinces; the history gives every group a country.
        const CTechnologyDatabase& technology = GetTechnologyDatabase();
        const int32_t groups = technology.GetGroupCount();
        std::vector<int32_t> want(static_cast<size_t>(groups), CAdvisorManagement::kWantedPerGroup);
        std::vector<int32_t> landed(static_cast<size_t>(groups), 0);
        CCountryDatabase& countries = *GetCountryDatabase();
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            CCountry* country = countries.GetCountryByIndex(index);
            if (!country || GetCountryProvinces(country->GetTag()).GetOwned().empty()) continue;
            const int32_t group = country->GetTechnologyGroup().GetIndex();
            EXPECT_GT(group, 0) << country->GetTag().GetText();
            want[static_cast<size_t>(group)] += CAdvisorManagement::kWantedPerCountry;
            ++landed[static_cast<size_t>(group)];
            if (view.playerCountry < 0) view.playerCountry = index;
        }
        for (int32_t group = 1; group < groups; ++group) EXPECT_GT(landed[static_cast<size_t>(group)], 0) << group;
        const CCountry& player = *countries.GetCountryByIndex(view.playerCountry);
        const CTechnologyGroup* playerGroup = &player.GetTechnologyGroup();

        auto management = std::make_unique<CAdvisorManagement>();
        std::vector<std::unique_ptr<CAdvisor>> old;
        for (int32_t group = 1; group < groups; ++group) {
            const int32_t home = GetCountryProvinces(countries.GetCountryByIndex(view.playerCountry)->GetTag())
                                     .GetOwned()
                                     .front();
            for (int32_t i = 0; i < kOldAdvisorsPerGroup; ++i) {
                auto advisor = std::make_unique<CAdvisor>();
                advisor->SetName("Old " + std::to_string(group) + "." + std::to_string(i));
                advisor->SetLocation(home);
                CKT7Date born = view.date;
                born.SetYear(view.date.GetYear() - 200);
                advisor->SetDate(born);
                advisor->CreateId();
                management->GetPoolAt(group)->Append(advisor.get());
                old.push_back(std::move(advisor));
            }
        }

        int32_t oldLeft = kOldAdvisorsPerGroup * (groups - 1);
        for (int32_t month = 0; month < kAdvisorGameMonths; ++month) {
            view.date.AddMonths(1);
            const size_t before = messages.GetMessages().size();
            const std::vector<CAdvisor*> playerPoolBefore = management->GetPoolAt(playerGroup->GetIndex())->GetAdvisors();
            management->MonthlyUpdate();
            for (int32_t group = 1; group < groups; ++group)
                EXPECT_EQ(management->GetPoolAt(group)->GetCount(), want[static_cast<size_t>(group)])
                    << "group " << group << " month " << month;
            EXPECT_EQ(management->GetPoolAt(0)->GetCount(), 0);
            // Each new advisor of the player's group told once, in pool order.
            std::vector<const CAdvisor*> arrived;
            for (const CAdvisor* advisor : management->GetPoolAt(playerGroup->GetIndex())->GetAdvisors())
                if (std::find(playerPoolBefore.begin(), playerPoolBefore.end(), advisor) == playerPoolBefore.end())
                    arrived.push_back(advisor);
            EXPECT_EQ(messages.GetMessages().size() - before, arrived.size()) << "month " << month;
            for (size_t i = 0; i < arrived.size() && before + i < messages.GetMessages().size(); ++i) {
                const CMessage& message = messages.GetMessages()[before + i];
                const CProvince* home = GetProvince(arrived[i]->GetLocation());
                const bool own = home->GetOwnerTag().GetIndex() == view.playerCountry;
                EXPECT_EQ(message.GetType()->GetName(), own ? "ADVISOR_ARRIVED_PROV" : "ADVISOR_ARRIVED_TECH");
                EXPECT_EQ(message.GetProvince(), home);
                EXPECT_EQ(message.GetParameters().GetParameters()[0].value, arrived[i]->GetName());
            }
            run.arrivals += static_cast<int32_t>(arrived.size());
        }
        for (const auto& advisor : old) oldLeft -= management->IsInAnyPool(advisor.get()) ? 0 : 1;
        EXPECT_LT(oldLeft, kOldAdvisorsPerGroup * (groups - 1)) << "some old advisors died";
        for (const CMessage& message : messages.GetMessages()) {
            run.messages.push_back(message.GetType()->GetName());
            for (const SMessageParameter& parameter : message.GetParameters().GetParameters())
                run.messages.push_back(parameter.key + "=" + parameter.value);
        }
        run.draws = GameRandomDrawCount;
        GetMessageHandler()->SetPresenter(nullptr);
        // The pools go before the histories that own their advisors.
        management.reset();
        ResetGeneratedHistoryWorld();
        return run;
    }

    void RunTwiceOn(const char* preset) {
        Load(preset);
        CLogCapture capture;
        const SAdvisorRun first = Run();
        const SAdvisorRun second = Run();
        for (const SCapturedLogLine& line : capture.Lines())
            EXPECT_FALSE(line.channel == LOG_ERROR && line.text.find("advisor") != std::string::npos) << line.Summary();
        EXPECT_GT(first.arrivals, 0);
        EXPECT_EQ(static_cast<int32_t>(std::count_if(first.messages.begin(), first.messages.end(),
                                                     [](const std::string& s) { return s.rfind("ADVISOR_", 0) == 0; })),
                  first.arrivals)
            << "one message per arrival, none for deaths";
        EXPECT_EQ(first.messages, second.messages);
        EXPECT_EQ(first.draws, second.draws);
        EXPECT_EQ(first.arrivals, second.arrivals);
    }

    TempDir m_dir;
    // Each run reads the history through the start-up's data folders: it
    // lives until the test ends.
    std::unique_ptr<CStartUp> m_startUp;
};

TEST_F(AdvisorPoolGameTest, DefaultWorld) { RunTwiceOn("default"); }

TEST_F(AdvisorPoolGameTest, DISABLED_FullWorld) { RunTwiceOn("full"); }

}  // namespace
