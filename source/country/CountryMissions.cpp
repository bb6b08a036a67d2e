// The country's mission: completed, failed or newly chosen.
#include <memory>
#include <string>

#include "ai/AIStrategy.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDayLog.h"
#include "country/CountryNotices.h"
#include "country/MessageHandler.h"
#include "data/Random.h"
#include "rules/GameView.h"
#include "system/Log.h"

namespace {

// A cancelled mission stays out of the choice for five years of 365 days.
constexpr int32_t kMissionCancelLockDays = 1825;

void LogMissionStep(const std::string& text) {
    if (IsRandomLogEnabled()) LogLine(LOG_RANDOM, "countrymissions", 1) << text << "\n";
}

}  // namespace

CKT7Date CCountry::GetMissionCancelLockEnd() const {
    CKT7Date end = m_lastMissionCancel;
    end.AddDays(kMissionCancelLockDays);
    return end;
}

void CCountry::UpdateMission() {
    const bool own = IsLocalPlayerCountry(*this);
    CActiveMission& mission = *m_activeMission;
    if (mission.HasMission()) {
        const bool success = mission.IsSuccessful();
        if (!success && !mission.ShouldAbort()) return;
        LogMissionStep(m_tag.GetText() + (success ? " was successful with " : " aborts mission ") + mission.GetName() +
                       " with " + mission.GetTargetCountry().GetText());
        m_lastMission = mission.GetName();
        // The texts are made only for a message someone is shown: localising
        // them for every country's every mission was most of the month's text work.
        const char* shown = success ? (own ? "MISSIONDONEUS" : LocalPlayerKnowsCapitalOf(*this) ? "MISSIONDONEOTHER" : nullptr)
                                    : (own ? "MISSIONFAILEDUS" : nullptr);
        if (shown) {
            MessageParameterList parameters = UpdateTextParameters();
            parameters.Append({"COUNTRY", GetName()});
            parameters.Append({"MISSION", mission.GetTitle()});
            parameters.Append({"DESC", mission.GetEffectText()});
            ShowMessage(CMessage(FindMessageType(shown), parameters, m_tag, nullptr, CCountryTag()));
        }
        if (success) mission.ApplyEffect();
        GetCountryDayLog().MissionChanged(*this, success ? "done" : "aborted", mission);
        m_activeMission = std::make_unique<CActiveMission>();
        // The computed strategy weighs the mission's goal: it is made anew.
        m_aiStrategy->Refresh();
        return;
    }
    const std::string excluded = GetCurrentGameDate() < GetMissionCancelLockEnd() ? m_cancelledMission : std::string();
    mission.Choose(m_tag, excluded);
    LogMissionStep(m_tag.GetText() + " picked the new mission - " + mission.GetName() + " with " +
                   mission.GetTargetCountry().GetText());
    if (!mission.HasMission()) return;
    GetCountryDayLog().MissionChanged(*this, "chosen", mission);
    if (own) {
        MessageParameterList parameters = UpdateTextParameters();
        parameters.Append({"COUNTRY", GetName()});
        parameters.Append({"HEADER", mission.GetHeader()});
        parameters.Append({"MISSION", mission.GetTitle()});
        parameters.Append({"DESC", mission.GetDescription()});
        ShowMessage(CMessage(FindMessageType("NEWMISSIONUS"), parameters, m_tag, nullptr, CCountryTag()));
    }
    m_aiStrategy->Refresh();
}
