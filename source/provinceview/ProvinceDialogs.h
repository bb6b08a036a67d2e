#pragma once
// The province panel's confirmations: moving the capital, creating and
// destroying a centre of trade, sending or recalling a missionary. Each is a
// "DefaultConfirm" dialog centred on the screen that names the province
// (and the price, where there is one), posts its one command when the
// player agrees and ends, unposted, once its order can no longer be given.
#include "ingame/KT7Dialog.h"

class CProvince;
class CProvinceOverview;
class CProvincePanel;

// Title, description ("PROV" = the province's name, then the cost line when
// there is one) and the window centred by its own size.
class CProvinceConfirmation : public CKT7Dialog {
public:
    CProvinceConfirmation(CKT7Idler& screen, CProvince* province);
    CProvince* GetTargetProvince() const { return m_targetProvince; }
    bool IsValid() const override { return CKT7Dialog::IsValid() && m_targetProvince != nullptr; }

protected:
    void SetTexts(const char* titleKey, const char* textKey, const std::string& costLine);

    CProvince* m_targetProvince;
};

class CConfirmMoveCapital : public CProvinceConfirmation {
public:
    CConfirmMoveCapital(CProvinceOverview& opener, CProvince* province);
    void OnAgree() override;

private:
    CProvinceOverview& m_opener;
};

class CConfirmCreateCoT : public CProvinceConfirmation {
public:
    CConfirmCreateCoT(CProvincePanel& opener, CProvince* province);
    void OnAgree() override;
    // The player may still create the centre there.
    bool IsValid() const override;

private:
    CProvincePanel& m_opener;
};

class CConfirmDestroyCoT : public CProvinceConfirmation {
public:
    CConfirmDestroyCoT(CProvincePanel& opener, CProvince* province);
    void OnAgree() override;
    bool IsValid() const override;

private:
    CProvincePanel& m_opener;
};

// Sends a missionary, or recalls the one under way: the mode is fixed when
// the dialog opens; agreeing looks again and tells the overview what it
// ordered.
class CConfirmMissionary : public CProvinceConfirmation {
public:
    CConfirmMissionary(CProvinceOverview& opener, CProvince* province);
    void OnAgree() override;
    void OnDecline() override;
    bool IsCancelMode() const { return m_cancelMode; }

private:
    CProvinceOverview& m_opener;
    bool m_cancelMode;
};
