/*
 * Builds a confirmation dialog whose key picks both its texts and the request sent to the owning
 * screen on agreeing.
 */
#include "ingame/QuitDialog.h"

#include <utility>

#include "ingame/KT7Idler.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

std::string QuitText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("kt7idler", 4), key), GetSettings().GetTextVariantKey());
}

}  // namespace

CQuitDialog::CQuitDialog(CKT7Idler& screen, std::string key)
    : CKT7Dialog(screen, "DefaultDialog"), m_key(std::move(key)) {
    SetTitle(QuitText(m_key + "_TITLE"));
    SetDescription(QuitText(m_key + "_DESC"));
}

void CQuitDialog::OnAgree() {
    // Any key other than "RESIGN" takes the quit branch, so a new key needs its own case here.
    if (m_key == "RESIGN")
        GetOwner().RequestGameOver();
    else
        GetOwner().RequestQuit();
    Close();
}
