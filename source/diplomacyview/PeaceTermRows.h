#pragma once
// The rows of the peace window's term list, one per possible term of the
// open tab: a province to cede, a core to renounce, a vassal to free, a
// country to release. Each row's check box "select" adds its term to the
// view's offer or takes it out again, and the view then recolours its map
// (and, for provinces, applies its capital rule). The cost a row shows is
// worked out once, when the tab is filled.
#include <cstdint>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "rules/CountryTag.h"

class CCheckBox;
class CKT7Idler;
class CPeaceView;
class CProvince;

class CPeaceTermRow : public CStandardlistboxItem {
public:
    CPeaceTermRow(CKT7Idler& screen, CPeaceView& view, const char* windowType);
    ~CPeaceTermRow() override;
    CPeaceTermRow(const CPeaceTermRow&) = delete;
    CPeaceTermRow& operator=(const CPeaceTermRow&) = delete;

    // The row's term in or out of the offer; runs on every check and
    // uncheck of "select" (never on its enable and disable).
    virtual void Toggle() = 0;
    CCheckBox* GetSelect() const;
    // The "score" (provinces, cores) or "desc" (countries) text as filled.
    std::string GetCostText() const;

protected:
    // Sets the name, the cost and the check mark (quietly) from the offer.
    void Fill(const std::string& name, const char* costWidget, const std::string& cost, bool inOffer);
    CPeaceView& View() const { return m_view; }

private:
    CCheckBoxObserverGlue<CPeaceTermRow> m_selectObserver;
    CPeaceView& m_view;
    const char* m_costWidget = "score";
};

class CSecedeProvinceItem : public CPeaceTermRow {
public:
    CSecedeProvinceItem(CKT7Idler& screen, const CProvince& province, CPeaceView& view);
    void Toggle() override;
    // The capital rule's switches: disabling drops the check mark but not
    // the term; enabling shows the mark again when the term is in the offer.
    void Disable();
    void Enable();
    const CProvince& GetProvince() const { return m_province; }

private:
    const CProvince& m_province;
};

class CRenounceCoreItem : public CPeaceTermRow {
public:
    CRenounceCoreItem(CKT7Idler& screen, const CProvince& province, CPeaceView& view);
    void Toggle() override;

private:
    const CProvince& m_province;
};

class CCancelVassalItem : public CPeaceTermRow {
public:
    CCancelVassalItem(CKT7Idler& screen, const CCountryTag& country, CPeaceView& view);
    void Toggle() override;

private:
    CCountryTag m_country;
};

class CReleaseCountryItem : public CPeaceTermRow {
public:
    CReleaseCountryItem(CKT7Idler& screen, const CCountryTag& country, CPeaceView& view);
    void Toggle() override;

private:
    CCountryTag m_country;
};
