/*
 * Records what a ledger asks of its screen as lines of text, and prints the page the ledger has
 * built. Requests and posted orders collect in one list in the order they arrive, until
 * TakeRequests hands them over and empties it. The printing functions read the ledger's widgets
 * directly, so a page printed after a click shows what the click changed. A page without a table
 * is passed on to the graph printer.
 */
#include "LedgerDump.h"

#include "LedgerGraphDump.h"
#include "gui/Button.h"
#include "gui/TooltipData.h"

#include <algorithm>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Writer.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/GuiType.h"
#include "gui/InstantTextBox.h"
#include "gui/TableLedgerData.h"
#include "gui/TooltipData.h"
#include "ingame/InGameView.h"
#include "ledger/GraphicalTableLedger.h"
#include "ledger/StatisticsLedger.h"
#include "map/Province.h"
#include "session/Command.h"

CLedgerDumpScreen::~CLedgerDumpScreen() = default;

void CLedgerDumpScreen::SelectObject(CSelectable& object) {
    // The cast gives null for anything that is not a province, and such an object is noted without
    // an id.
    const auto* province = dynamic_cast<const CProvince*>(&object);
    m_requests.push_back(province ? "select province " + std::to_string(province->GetId()) : "select object");
}

void CLedgerDumpScreen::SelectProvinceById(int32_t provinceId) {
    m_requests.push_back("show province " + std::to_string(provinceId));
}

void CLedgerDumpScreen::CentreOnProvinceId(int32_t provinceId) {
    m_requests.push_back("centre province " + std::to_string(provinceId));
}

void CLedgerDumpScreen::CentreOnProvince(const CProvince& province) {
    m_requests.push_back("centre province " + std::to_string(province.GetId()));
}

void CLedgerDumpScreen::RequestCloseLedger(int32_t page) { m_requests.push_back("close page " + std::to_string(page)); }

void CLedgerDumpScreen::RefreshLedger() {
    m_requests.push_back("refresh");
    // Unlike the other requests this one is also carried out, so that a page printed afterwards is
    // up to date. Before SetLedger it is only noted.
    if (m_ledger) m_ledger->Refresh();
}

void CLedgerDumpScreen::OnPosted(const CCommand& command) {
    CBlob bytes;
    {
        // The inner block ends the writer's life before the blob is read, so whatever it does on
        // closing is already in the bytes.
        CWriter writer(std::make_unique<CMemoryFile>(bytes, true, CFile::KIND_TEXT));
        writer.SetDepth(1);
        writer.WriteObject(command.GetCommandType(), command);
    }
    std::string text(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
    // Carriage returns go first, so that the trailing line ends can then be stripped as plain
    // newlines: "a\r\nb\r\n" becomes "a\nb". Newlines inside the order stay, so one posted entry
    // may span several lines.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    m_requests.push_back("posted " + text);
}

std::vector<std::string> CLedgerDumpScreen::TakeRequests() {
    std::vector<std::string> taken;
    // Swapping with a fresh vector both hands over the lines and leaves the member empty.
    taken.swap(m_requests);
    // Dialogs are not noted as they open: one line is added for each updateable the screen holds
    // now, after all recorded requests.
    for (size_t i = 0; i < GetUpdateableCount(); ++i) taken.emplace_back("dialog");
    return taken;
}

namespace {

// Null and objects of another kind both give an empty text, so callers can pass a lookup's result
// unchecked.
std::string TextOf(const CGuiObject* object) {
    const auto* box = dynamic_cast<const CInstantTextBox*>(object);
    return box ? box->GetText() : std::string();
}

std::string TypeOf(const CGuiObject& object) { return object.GetType() ? object.GetType()->GetName() : "-"; }

}  // namespace

void DumpLedgerPage(const CStatisticsLedger& ledger, std::ostream& out) {
    const CFixedWindow* window = ledger.GetWindow();
    out << "page\t" << ledger.GetCurrentPage() << "\n";
    // The title and number lines are printed even without a window, with nothing after the tab.
    out << "title\t" << (window ? TextOf(window->GetInstantTextBox("header")) : std::string()) << "\n";
    out << "number\t" << (window ? TextOf(window->GetInstantTextBox("page_number")) : std::string()) << "\n";
    const CGraphicalTableLedger* table = ledger.GetTableWidget();
    if (!table) {
        // The graph, pie and block pages print what they built instead.
        if (!DumpLedgerGraphPage(ledger, out)) out << "no table\n";
        return;
    }
    out << "table\t" << table->GetOriginX() << "," << table->GetOriginY() << "\t" << table->GetTableWidth() << "x"
        << table->GetTableHeight() << "\n";
    out << "headers";
    for (const CGuiObject* header : table->GetHeaderTexts()) out << "\t" << TextOf(header);
    out << "\n";
    for (const CGuiObject* icon : table->GetHeaderIcons()) out << "header icon\t" << icon->GetName() << "\n";
    const CTableLedgerData* model = ledger.GetTableModel();
    // The first figure is the model's full row count, the second the rows that have an area on the
    // table at present.
    out << "rows\t" << (model ? model->GetRowCount() : 0) << "\tshown\t" << table->GetRowAreas().size() << "\n";
    if (model) out << "sort\t" << model->GetSortKey() << "\t" << (model->IsAscending() ? "ascending" : "descending") << "\n";
    // The row objects by the row they stand in: texts at its top, shields 8
    // above it, pictures at it.
    for (const auto& [area, first] : table->GetRowAreas()) {
        out << "row\t" << first.GetRowKey();
        // A text belongs to the row only if its y equals the row's top exactly; cells follow the
        // order of the table's list.
        for (const CGuiObject* text : table->GetCellTexts())
            if (text->GetPosition().y == area.top) out << "\t" << TextOf(text);
        out << "\n";
        for (const CGuiObject* object : table->GetCellObjects()) {
            const int32_t y = object->GetPosition().y;
            // With a row top of 100, objects at y 92 to 100 are taken. Rows 8 or less apart could
            // print the same object twice.
            if (y < area.top - 8 || y > area.top) continue;
            // The x is counted from the table's left edge: an object at 65 in a table at 40 prints
            // 25.
            out << "  " << TypeOf(*object) << "\t" << object->GetName() << "\t" << object->GetValue() << "\t"
                << object->GetPosition().x - table->GetOriginX() << "\n";
        }
    }
}

void DumpBuildButtons(const CStatisticsLedger& ledger, std::ostream& out) {
    const auto& buttons = ledger.GetBuildButtons();
    const auto& overlays = ledger.GetBuildButtonOverlays();
    // Button k and overlay k belong together, and the shorter list ends the walk.
    for (size_t k = 0; k < buttons.size() && k < overlays.size(); ++k)
        out << "button\t" << buttons[k]->GetName() << "\t" << buttons[k]->GetLayer() << "\t" << overlays[k]->GetLayer()
            << "\t" << (buttons[k]->IsEnabled() ? "enabled" : "disabled") << "\n";
}

void DumpBuildButtonTooltip(const CStatisticsLedger& ledger, const std::string& name, std::ostream& out) {
    for (CButton* button : ledger.GetBuildButtons()) {
        if (button->GetName() != name) continue;
        // The pointer rests on it: an enabled button shows the over look.
        const int32_t state = button->GetState();
        // The state must be set before the tooltip is asked for and put back afterwards, so that
        // the dump leaves the button as it found it. A disabled button keeps its own state
        // throughout.
        if (button->IsEnabled()) button->SetState(CButton::STATE_HOVER);
        STooltipData record;
        ledger.GetBuildButtonTooltip(record, *button);
        button->SetState(state);
        out << "tooltip\t" << name << "\n" << record.header << "\n--\n" << record.text << "\n";
        return;
    }
    out << "tooltip\t" << name << "\tno button\n";
}
