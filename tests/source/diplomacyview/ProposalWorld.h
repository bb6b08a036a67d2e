#pragma once
// The drawn in-game screen over the tiny world (the province panel's
// world), with this machine's player the primary human of its country and
// what the screen posts written down: the proposals' answers, the loan and
// succession orders.
#include "source/provinceview/PanelWorld.h"

#include <memory>
#include <string>
#include <vector>

#include "commands/DiplomaticActionCommand.h"
#include "commands/EconomyCommands.h"
#include "commands/StandingCommands.h"
#include "countryview/ViewText.h"
#include "country/CountryOrders.h"
#include "country/DiplomaticAction.h"
#include "country/GameRelations.h"
#include "diplomacy/OpenProposals.h"
#include "diplomacyview/DiploMessageHandler.h"
#include "diplomacyview/ProposalDialog.h"
#include "ingame/KT7DialogGui.h"
#include "military/War.h"
#include "rules/GameView.h"

// "<kind> <answer>" for an answered action, "extend_loan", "pay_loan",
// "cancel_loan", "succession TARGET FIRST SECOND".
class CWrittenAnswers : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override {
        if (const auto* carried = dynamic_cast<const CDiplomaticActionCommand*>(&command))
            texts.push_back(carried->GetAction().GetShortKey() + " " + std::to_string(carried->GetAction().GetType()));
        else if (dynamic_cast<const CExtendLoanCommand*>(&command))
            texts.push_back("extend_loan");
        else if (dynamic_cast<const CPayLoanCommand*>(&command))
            texts.push_back("pay_loan");
        else if (dynamic_cast<const CCancelLoanCommand*>(&command))
            texts.push_back("cancel_loan");
        else if (const auto* war = dynamic_cast<const CCreateSuccessionWarCommand*>(&command))
            texts.push_back("succession " + war->GetTarget().GetText() + " " + war->GetFirst().GetText() + " " +
                            war->GetSecond().GetText());
    }
    std::vector<std::string> texts;
};

class ProposalWorld : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_answers);
        const int32_t machine = State().GetLocalMachineId();
        if (!State().GetLocalPlayer()) State().AddPlayer("tester", machine);
        State().FindPlayer(machine).tag = m_player->GetTag();
        State().FindPlayer(machine).primaryLocal = true;
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index) {
            CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
            if (country && !country->GetTag().IsSpecial() && country != m_player) m_others.push_back(country);
        }
        ASSERT_GE(m_others.size(), 5u);
    }
    void TearDown() override {
        if (m_screen && m_screen->GetSession()) m_screen->GetSession()->SetPostWatcher(nullptr);
        GetGameDiplomacy().GetOpenProposals().Clear();
        ClearGameWars();
        ClearGameRelations();
        PanelWorld::TearDown();
    }

    CCountryTag Player() const { return m_player->GetTag(); }
    CCountryTag Other(size_t n) const { return m_others[n]->GetTag(); }
    static std::string Text(const char* key) { return PanelText(key); }

    // The proposal as its command leaves it: held open by the game and
    // waiting in the player's list.
    void Offer(std::unique_ptr<CDiplomaticAction> action) {
        if (action->GetType() == 0 && action->NeedsAnswer())
            GetGameDiplomacy().GetOpenProposals().Record(*action, action->GetDate());
        m_player->AddPendingDiplomaticAction(std::move(action));
    }
    // The screen's own part of a frame: the open dialogs, the bar, then the
    // hand-over of the player's waiting actions.
    void Frame() {
        m_screen->UpdateUpdateables();
        m_screen->UpdateOfferIcons();
        m_screen->AskPlayerOffers();
    }
    CDiploMessageHandler& Bar() const { return *m_screen->GetOfferIcons(); }
    void SetDate(const char* date) { State().SetCurrentDate(CKT7Date(date)); }
    // The open (handed over) dialogs of a kind.
    template <class T>
    std::vector<T*> Open() const {
        std::vector<T*> found;
        for (const auto& updateable : m_screen->GetUpdateables())
            if (auto* dialog = dynamic_cast<T*>(updateable.get())) found.push_back(dialog);
        return found;
    }
    static std::string Description(const CKT7Dialog& dialog) {
        return dialog.GetWindow()->GetTextLabel("Description")->GetText();
    }
    static CButton& Button(const CKT7Dialog& dialog, const char* name) { return *dialog.GetWindow()->GetButton(name); }

    CWrittenAnswers m_answers;
    std::vector<CCountry*> m_others;
};
