#pragma once
// One row of the set-up screen's saved-game list: the file's title (its name
// up to the first ".kt7"), the game date its save holds and the shield of
// the country that was played, read from the save's first two entries, and
// the box that chooses it. Before it is chosen a click on the shield checks
// its box; once chosen, the click picks the saved country.
#include <memory>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"
#include "session/LargeFile.h"

class CButton;
class CCheckBox;
class CGameSetup;
class CGui;

class CSavegameItem : public CStandardlistboxItem {
public:
    // folder: the save folder the file lies in (its path is folder + name).
    CSavegameItem(CGui* gui, const std::string& fileName, const std::string& folder, CGameSetup& screen);
    ~CSavegameItem() override;

    // The shield's click.
    void OnSelect();
    void SetChosen(bool chosen) { m_chosen = chosen; }
    bool IsChosen() const { return m_chosen; }

    const std::string& GetFileName() const { return m_fileName; }
    const CCountryTag& GetSavedCountry() const { return m_country; }
    const CKT7Date& GetSavedDate() const { return m_date; }
    CCheckBox* GetCheckBox() const;
    CButton* GetShield() const;

private:
    // Reads the date and the player from the save's head; a file that cannot
    // be read or has no such head leaves the row as far as it got.
    void ReadHead(const std::string& path);

    std::string m_fileName;
    CCountryTag m_country;
    CKT7Date m_date;
    CGameSetup* m_screen;
    CButtonObserverGlue<CSavegameItem> m_glue;
    bool m_chosen = false;
    bool m_shieldObserved = false;
};

// The title a save file's row shows: the name up to its first ".kt7" (the
// whole name without one).
std::string SavegameTitle(const std::string& fileName);
// The text of a transfer's progress in a player's row: yellow while it runs,
// green once done, the share in whole percent (truncated).
std::string SaveProgressText(float fraction, bool done);

// The set-up screen's part under the large-file handler's fixed id: the
// transfer commands reach the screen through it on every machine.
class CSetupSaveHandler : public CLargefileHandlerInterface {
public:
    explicit CSetupSaveHandler(CGameSetup& screen);
    void OnProgress(int32_t machineId, float progress, bool done) override;
    void OnTransferStarted(std::unique_ptr<CLargeFile> created, CLargeFile& transfer) override;
    CSession* GetSession() override;

private:
    CGameSetup* m_screen;
};
