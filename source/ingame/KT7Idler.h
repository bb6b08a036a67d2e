#pragma once
// The current screen as the commands reach it: the pause with its grace for
// the player who paused, the autosave request, the start of the game, the
// bookmark choice, the session the screen plays through and the map's
// refreshes the game asks for, flushed once a frame. This is the
// headless screen (no drawing, no dialogs); the drawn screens derive from it
// and the front end and in-game screens override what they act on.
//
// The pause rule: a pause remembers who paused and, for 30 seconds of the
// clock, only that player's toggle lifts it; a forced pause (the authority's)
// is lifted only by another forced one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/DialogGui.h"
#include "gui/TooltipData.h"
#include "map/MapScreen.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CCountry;
class CDiploMessageHandler;
class CDiplomacyDialog;
class CFixedWindow;
class CEvent;
class CGameState;
class CMessage;
class CMouse;
class CProvince;
class CSelectable;
class CSession;
class CUnit;

// A bookmark as the set-up commands carry it.
class CBookmark;

class CKT7Idler : public CMapScreen {
public:
    static constexpr int32_t kPauseGraceSeconds = 30;

    // Seconds of some steady clock; the system clock when none is given.
    using Clock = std::function<double()>;
    explicit CKT7Idler(CSession* session = nullptr, Clock clock = {});
    ~CKT7Idler() override;

    SPickCamera GetPickCamera() const override { return {}; }

    CSession* GetSession() const { return m_session; }
    void SetSession(CSession* session) { m_session = session; }
    // True on every machine of a host or client session; false in a local
    // game (and without a session). The game's rules ask it.
    bool IsMultiplayer() const;

    bool IsPaused() const { return m_paused; }
    bool IsPauseForced() const { return m_forcedPause; }
    const std::string& GetPauser() const { return m_pauser; }
    // The seconds left of the pauser's grace (30 at the pause, 0 after 30 s).
    int32_t GetPauseGrace() const;
    void Pause(bool forced, const std::string& playerName);

    // The unit is about to be deleted: the screen's selection lets go of it.
    virtual void DeselectUnit(const CUnit& /*unit*/) {}
    // The player's selection of units: emptied, and a unit added (an army
    // that boards a fleet hands the selection to the fleet). Nothing here.
    virtual void ClearUnitSelection() {}
    virtual void SelectUnit(CUnit& /*unit*/) {}

    // The daily tick's notices after the day's, the month's and the year's
    // work (the in-game screen's messages and autosave); nothing here.
    virtual void OnNewDay() {}
    virtual void OnNewMonth() {}
    virtual void OnNewYear() {}
    // The screen goes to what the message is about (a domestic tab, a
    // province, the papacy view); true. Nothing here.
    virtual bool GoToMessageSubject(const CMessage& /*message*/) { return true; }
    // A message for the message log, which the screen keeps; none here.
    virtual void AddLogMessage(std::unique_ptr<CMessage> /*message*/) {}
    // An information dialog with a title and a description, both already
    // localised; the headless screen shows nothing.
    virtual void ShowInfoDialog(const std::string& /*title*/, const std::string& /*description*/) {}

    // The tooltip record of what lies under the mouse; an empty record here.
    virtual void GetHoverTooltip(STooltipData& /*record*/) {}

    // The screen's clock, in seconds.
    double GetClock() const { return Now(); }
    // Where the mouse points on the screen; the headless screen has none.
    virtual void GetMousePosition(int32_t& x, int32_t& y) const { x = y = 0; }
    // The local player's country (the game state's player tag).
    CCountryTag GetPlayerTag() const;
    // The open ledger's page is built again; no ledger here.
    virtual void RefreshLedger() {}

    // The window framework the screen's popups are made with: the one set
    // (the program's), else the screen's own, which knows no types.
    CGui& GetGui() { return m_externalGui ? *m_externalGui : m_gui; }
    void SetGui(CGui* gui) { m_externalGui = gui; }
    // A proposal's dialog for this machine's player, with its offer icon
    // (1 .. 13) and the proposing country: an icon of the pending-offer bar
    // only while this machine's players entry is its country's primary
    // human (a second player of the country never sees proposals), and on
    // a screen that keeps a bar; else deleted unanswered.
    virtual void AddPendingOffer(std::unique_ptr<CDiplomacyDialog> dialog, int32_t offerKind,
                                 const CCountryTag& actor);
    // The pending-offer bar: made on the container (none: the icons stay
    // windowless) with the clock's time, updated every frame with it,
    // dropped with its waiting dialogs. A new bar holds nothing, while the
    // game may hold proposals to the player still open (a loaded save, a
    // screen entered again): the next hand-over asks them anew.
    void MakeOfferIcons(CFixedWindow* container);
    void UpdateOfferIcons();
    void DropOfferIcons();
    CDiploMessageHandler* GetOfferIcons() const { return m_offerIcons.get(); }
    // The frame's hand-over of the player's waiting actions: each asks its
    // recipient (an offer becomes a dialog), then the list is emptied. The
    // first one after a new bar that finds this machine's entry the primary
    // human of a country first queues copies of the game's open proposals
    // to that country that it does not wait for yet.
    void AskPlayerOffers();
    // The answer dialogs: those waiting behind their icons, then the open
    // ones, each in the order they came.
    std::vector<CDiplomacyDialog*> GetOfferDialogs() const;
    // Updated every frame (UpdateUpdateables) until its Update answers false,
    // then removed and deleted.
    void AddUpdateable(std::unique_ptr<CUpdateable> updateable);
    void UpdateUpdateables();
    size_t GetUpdateableCount() const { return m_updateables.size(); }
    const std::vector<std::unique_ptr<CUpdateable>>& GetUpdateables() const { return m_updateables; }
    // Events whose window is open on this screen.
    bool IsEventShown(const CEvent* event) const;
    void AddShownEvent(const CEvent* event);
    void RemoveShownEvent(const CEvent* event);

    // The autosave, one course on every in-game screen. The request (the
    // month's rule, or doautosave) is seen by the next frame, which only
    // shows the notice; the authority then writes the save once the day
    // after that frame's is settled, so a save's bytes never depend on how
    // the frames fell. In a networked game the authority alone decides
    // (doautosave yes) and ends it (doautosave no): every machine shows the
    // notice from the one to the other. False clears the notice as well.
    void SetAutosaveRequest(bool request);
    bool HasAutosaveRequest() const { return m_autosaveRequest; }
    bool IsAutosaveNoticeShown() const { return m_autosaveNotice; }
    // The day's work is done: the opponents' queue empty, their orders out.
    static bool IsDaySettled(const CGameState& state);

    // The game is to start (the front end starts it on its next frame).
    virtual void StartGame() { m_startRequested = true; }
    bool IsStartRequested() const { return m_startRequested; }
    // The front end's game setup view shows the bookmark; other screens
    // ignore it.
    virtual void SelectBookmark(const CBookmark& /*bookmark*/) {}
    virtual void ClearBookmark() {}

    // The map's refresh at a new start date (the history moved owners): the
    // owners' colours as the front end shows them, when there is a graphical
    // map (ShowMapCountryColours).
    void RefreshMap() const;

    // The map's refreshes asked since the last flush: the flags (EMapUpdate)
    // ORed together and up to kMapUpdateQueueLimit province ids in the order
    // asked (an id may stand more than once; 0 queues none; ids past the limit
    // keep only their flags).
    static constexpr size_t kMapUpdateQueueLimit = 110;
    // The flags the graphical map's refresh takes (all but the colour flag).
    static constexpr int32_t kMapRefreshFlags = MAP_UPDATE_PROVINCE | MAP_UPDATE_FOG_OF_WAR | MAP_UPDATE_DISCOVERY |
                                                MAP_UPDATE_WINTER_STARTED | MAP_UPDATE_WINTER_LEVEL;
    void QueueMapUpdate(int32_t flags, int32_t provinceId) override;
    void ClearMapUpdates();
    int32_t GetMapUpdateFlags() const { return m_mapUpdateFlags; }
    const std::vector<int32_t>& GetMapUpdateQueue() const { return m_mapUpdateQueue; }
    // Once a frame, when flags are pending: the colour flag recolours the map
    // mode shown (OnMapColoursChanged), any of the flags 0x1F hand the flags
    // and the queued ids to the graphical map; then both are cleared (before
    // those calls: what they queue waits for the next flush).
    void FlushMapUpdates();

    // The mouse whose cursor shows the busy one while the screen saves or
    // refreshes the whole map; none on a screen without a pointer.
    virtual CMouse* GetBusyCursorMouse() const { return nullptr; }
    // The busy cursor for the life of the object, the normal one after it
    // (the frame's own choice returns with the next frame).
    class CBusyCursor {
    public:
        static constexpr int32_t kBusy = 1;
        static constexpr int32_t kNormal = 0;
        explicit CBusyCursor(const CKT7Idler& screen);
        ~CBusyCursor();
        CBusyCursor(const CBusyCursor&) = delete;
        CBusyCursor& operator=(const CBusyCursor&) = delete;

    private:
        CMouse* m_mouse;
    };

    // --- What the game asks of whichever screen is current -------------------
    // The screens that keep no selection, views, tutorial or exits of their
    // own answer these neutrally; the drawn in-game screen overrides them.

    // The selected map objects: -1 for a screen that keeps no selection.
    virtual int32_t GetSelectionCount() const { return -1; }
    virtual bool IsArmySelected() const { return false; }
    virtual void SelectObject(CSelectable& /*object*/) {}
    // Null: every selected object in turn.
    virtual void DeselectObject(CSelectable* /*object*/) {}
    // Deselected by the next frame, after the opponents' slice (null: all).
    virtual void QueueDeselect(CSelectable* /*object*/) {}
    virtual void ClearSelection() {}
    // The selectable object under the mouse this frame; none here.
    virtual CSelectable* GetHoveredObject() const { return nullptr; }
    virtual void SelectProvinceById(int32_t /*provinceId*/) {}
    // The map camera looks at the province's map position.
    virtual void CentreOnProvinceId(int32_t /*provinceId*/) {}
    virtual void CentreOnProvince(const CProvince& /*province*/) {}
    // The first unit group (0 to 9) holding the unit's id; -1 for none.
    virtual int32_t GetUnitGroup(const CUnit& /*unit*/) const { return -1; }
    // The province view opens (on the page of the centre of trade its
    // province trades in) and the siege view closes.
    virtual void ShowProvinceView() {}
    virtual void CloseSiegeView() {}
    // A province shown (null: none): its view, or its siege's.
    virtual void SelectProvince(CProvince* /*province*/) {}
    // A unit joined or left the selection: its entry beside the map.
    virtual void AddUnitEntry(CUnit& /*unit*/) {}
    virtual void RemoveUnitEntry(const CUnit& /*unit*/) {}
    virtual void TogglePapacyView() {}
    virtual void ClosePapacyView() {}
    virtual void OpenPeaceView() {}
    virtual void ClosePeaceView() {}
    virtual void ShowReorgPanel() {}
    virtual void CloseReorgPanel() {}
    virtual void CloseViews() {}
    virtual void RefreshCountryTab() {}
    virtual void RequestCountryTabRebuild() {}
    // Which provinces the player sees, worked out again (CMapScreen's; the
    // daily work and the player's discoveries ask it).
    void UpdateVisibility() override {}
    // The frame's exits: the program's end, and the chronicle.
    virtual void RequestQuit() {}
    virtual void RequestGameOver() {}
    // startgame reached a networked game's screen.
    virtual void OnStartGame() {}
    // A click on a top-bar alert's icon, with the alert's key.
    virtual void OnAlertClicked(const std::string& /*key*/) {}
    // Ends a running tutorial; when on, starts one at chapter - 1 (at
    // least 0).
    virtual void StartTutorial(bool /*on*/, int32_t /*chapter*/) {}
    virtual bool IsTutorialRunning() const { return false; }
    // The front end's set-up and scenario screens follow the commands.
    virtual void OnSetupChanged() {}
    virtual void OnBookmarkChanged() {}
    // An interface action as a short text (the tutorial's pages send them):
    // the command, two arguments and a number. Only the in-game screen
    // acts on them.
    virtual void ExecuteTextCommand(const std::string& /*command*/, const std::string& /*argument*/,
                                    const std::string& /*second*/, int32_t /*number*/) {}

protected:
    // The screen's own pause or unpause (the game's start, the end of time,
    // a local game's pause key): nobody's, so it has no grace and any
    // player's toggle lifts it; a forced pause stays forced.
    void SetLocalPause(bool paused);

    // The month's autosave rule (the screen's OnNewMonth): none in a
    // tutorial; due by the setting (IsAutosaveDue). Alone, the request is set
    // when due and dropped when not; in a networked game the authority posts
    // doautosave yes when due and the others do nothing.
    void ApplyMonthlyAutosave(const CGameState& state);
    // The frame's autosave step: true when it wrote the autosave this frame.
    bool RunAutosaveStep(const CGameState& state);

    // The colour flag reached the flush: a screen with map modes recolours
    // the one shown; nothing here.
    virtual void OnMapColoursChanged() {}

private:
    double Now() const;
    // Queues copies of the open proposals to the country it does not wait for.
    void QueueOpenProposals(CCountry& country);

    CSession* m_session;
    Clock m_clock;
    bool m_paused = false;
    bool m_forcedPause = false;
    std::string m_pauser;
    double m_pauseTime = 0.0;
    bool m_autosaveRequest = false;
    bool m_autosaveNotice = false;
    // The date of the frame that showed the notice first.
    CKT7Date m_autosaveAsked;
    bool m_startRequested = false;
    int32_t m_mapUpdateFlags = 0;
    std::vector<int32_t> m_mapUpdateQueue;
    CGui m_gui;
    CGui* m_externalGui = nullptr;
    std::vector<std::unique_ptr<CUpdateable>> m_updateables;
    std::unique_ptr<CDiploMessageHandler> m_offerIcons;
    bool m_askOpenProposals = false;
    std::vector<const CEvent*> m_shownEvents;
};
