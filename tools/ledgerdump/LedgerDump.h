#pragma once
// The ledger as text, for the dump tool and its goldens: a recording screen
// that notes what the ledger asks of it (selection, centring, province
// panel, dialogs, the close request) and the orders it posts, and the page
// printed from whatever the page built: its title, number, headers, the
// shown rows (cell texts tab-separated, raw bytes) and each row's shields
// and pictures with their names. Nothing here knows a page: every page that
// builds a table prints the same way.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ingame/KT7Idler.h"
#include "ledger/LedgerScreen.h"
#include "session/Session.h"

class CStatisticsLedger;

class CLedgerDumpScreen : public CKT7Idler, public ILedgerScreen, public CSession::CPostWatcher {
public:
    using CKT7Idler::CKT7Idler;
    ~CLedgerDumpScreen() override;

    void SelectObject(CSelectable& object) override;
    void SelectProvinceById(int32_t provinceId) override;
    void CentreOnProvinceId(int32_t provinceId) override;
    void CentreOnProvince(const CProvince& province) override;
    void RequestCloseLedger(int32_t page) override;
    void RefreshLedger() override;
    void OnPosted(const CCommand& command) override;

    void SetLedger(CStatisticsLedger* ledger) { m_ledger = ledger; }
    // What was asked and posted since the last call, a line each; emptied.
    std::vector<std::string> TakeRequests();

private:
    CStatisticsLedger* m_ledger = nullptr;
    std::vector<std::string> m_requests;
};

// The page as text (see above); a page without a table prints its title and
// number only.
void DumpLedgerPage(const CStatisticsLedger& ledger, std::ostream& out);

// --- the construction page -----------------------------------------------
// Its building buttons, one line each: the name, the button's frame (its
// building's index), the overlay's frame and whether the button is disabled; nothing
// on the other pages.
void DumpBuildButtons(const CStatisticsLedger& ledger, std::ostream& out);
// The tooltip of the building button of that name, as the pointer resting
// on it shows it ("no button" when there is none).
void DumpBuildButtonTooltip(const CStatisticsLedger& ledger, const std::string& name, std::ostream& out);
