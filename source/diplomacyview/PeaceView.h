#pragma once
// The peace view: the player makes peace with one opponent. The small window
// "pre_peace_window" opens first with both shields, the war assessed in
// words, the war score and four choices (annex, demand, offer, white
// peace); demand and offer open "peace_window", where the terms are put
// together row by row on the term list's four tabs, with money, three
// forcing boxes, a small map of whose provinces are at stake, the terms'
// score and the opponent's likely answer. Sending posts a peace request;
// the view never changes the game itself.
//
// The in-game screen owns one view for as long as it runs, sets its
// opponent before opening it, updates it each frame while it is open (a
// false Update: the war is gone, the screen hides the view) and asks it for
// the tooltip of any widget while it is open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diplomacy/PeaceOffer.h"
#include "graphics/CallBackRenderObject.h"
#include "gui/Observers.h"
#include "ingame/InGameView.h"
#include "map/MapTypes.h"
#include "rules/CountryTag.h"

class CButton;
class CCountry;
class CFixedWindow;
class CGameMapWidget;
class CKT7Idler;
class CPeaceTermRow;
class CWar;

class CPeaceView : public CInGameView, public CCallBackRenderInterface {
public:
    static constexpr int32_t kMapWidth = 375;
    static constexpr int32_t kMapHeight = 301;
    static constexpr int32_t kTabCount = 4;

    explicit CPeaceView(CKT7Idler& screen);
    ~CPeaceView() override;
    CPeaceView(const CPeaceView&) = delete;
    CPeaceView& operator=(const CPeaceView&) = delete;

    // Empty terms with the opponent; the three forcing boxes unchecked.
    void SetOpponent(const CCountryTag& tag);
    const CCountryTag& GetOpponent() const { return m_opponent; }
    // The pre-peace window for the opponent.
    void Open() override;
    // Both windows hidden.
    void Close() override;
    // The frame's refresh; false once the two countries are at war no more.
    bool Update() override;
    // "warscore" of either window explains the score; every other widget
    // answers with the empty record.
    bool GetTooltipFor(STooltipData& record, const CGuiObject& widget) const override;
    // Draws the map once it was coloured for the terms.
    void OnCallBackRender() override { RenderMap(); }

    // The four choices and the peace window's buttons.
    void OnAnnex();
    void OnDemandPeace();
    void OnOfferPeace();
    void OnWhitePeace();
    void OnReset();
    void OnCancel();
    void OnSend();
    void OnIncreaseCash();
    void OnDecreaseCash();
    void OnTab(CButton& button);

    // Refills "peace_list" for tab 0 (provinces) .. 3 (countries).
    void FillTermList(int32_t tab);
    // Among the province rows, a demanded capital stands alone.
    void ApplyCapitalRule();
    // Colours and frames the map for the terms.
    void RefreshMap();
    void UpdateAcceptance();
    void RenderMap();

    CPeaceOffer& GetOffer() { return m_offer; }
    const CPeaceOffer& GetOffer() const { return m_offer; }
    bool IsDemandMode() const { return m_demandMode; }
    bool IsMapReady() const { return m_mapReady; }
    int32_t GetShownScore() const { return m_shownScore; }
    const std::vector<uint32_t>& GetProvinceColours() const { return m_provinceColours; }
    // The map region of the last refresh (left, top, width, height).
    const SRect& GetMapBox() const { return m_mapBox; }
    const CGameMapWidget* GetMapWidget() const { return m_map.get(); }
    CFixedWindow* GetPeaceWindow() const { return m_peaceWindow; }
    CFixedWindow* GetPrePeaceWindow() const { return m_prePeaceWindow; }
    std::vector<CPeaceTermRow*> GetRows() const;

    // The assessment of a war score for the pre-peace window's "desc":
    // "PO_PD_100" when the score reaches 100 and the opponent may be
    // annexed, else the ladder (halved, after "NOT_BROKEN", for a positive
    // score against a resolve above 99), then two line breaks and who leads.
    static std::string Assess(int32_t score, int32_t resolve, bool canAnnex, const CCountry& opponent, bool weLead,
                              bool theyLead);
    // The ladder's key for a score.
    static const char* LadderKey(int32_t score);
    // A map colour as the widget's table holds it (0x00RRGGBB).
    static uint32_t PackColour(float red, float green, float blue);

private:
    CWar* SharedWar() const;
    CCountry* Player() const;
    CCountry* Opponent() const;
    bool Leads(const CWar& war, const CCountryTag& tag) const;
    void Bind(CFixedWindow* window, const char* widget, const char* label, CButtonObserver* observer);
    void OpenPeaceWindow(bool demand);
    void SetShields(CFixedWindow* window);
    void Send();
    void SetButtonEnabled(CFixedWindow* window, const char* name, bool enabled);

    CKT7Idler& m_screen;
    CCountryTag m_opponent;
    CFixedWindow* m_prePeaceWindow = nullptr;
    CFixedWindow* m_peaceWindow = nullptr;
    bool m_mapReady = false;
    CPeaceOffer m_offer;
    int32_t m_shownScore = -1000;
    CButtonObserverGlue<CPeaceView> m_tabGlue;
    CButtonObserverGlue<CPeaceView> m_sendGlue;
    CButtonObserverGlue<CPeaceView> m_cancelGlue;
    CButtonObserverGlue<CPeaceView> m_resetGlue;
    CButtonObserverGlue<CPeaceView> m_incGlue;
    CButtonObserverGlue<CPeaceView> m_decGlue;
    CButtonObserverGlue<CPeaceView> m_annexGlue;
    CButtonObserverGlue<CPeaceView> m_demandGlue;
    CButtonObserverGlue<CPeaceView> m_whiteGlue;
    CButtonObserverGlue<CPeaceView> m_offerGlue;
    CButton* m_currentTab = nullptr;
    bool m_demandMode = false;
    std::unique_ptr<CGameMapWidget> m_map;
    std::vector<uint32_t> m_provinceColours;
    SRect m_mapBox;
};
