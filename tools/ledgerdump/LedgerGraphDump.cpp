/*
 * Prints the ledger pages that are built from a graph, pies or a block of texts. The three kinds
 * are tried in turn and each prints only if the ledger has it. The result tells the caller whether
 * one was found, so that it can print its own notice otherwise.
 */
#include "LedgerGraphDump.h"

#include <cstdio>
#include <string>

#include "graphics/Color.h"
#include "graphics/PieChart.h"
#include "gui/FixedWindow.h"
#include "gui/GraphLedgerData.h"
#include "gui/InstantTextBox.h"
#include "ledger/PieChartLedgerGraphical.h"
#include "ledger/RowLedgerGraphics.h"
#include "ledger/StatisticsLedger.h"

namespace {

std::string Hex(const CColor& colour) {
    char text[16];
    // The mask drops the alpha byte: 0xFF336699 prints as "336699", and small values are padded to
    // six digits.
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour.GetArgb() & 0xFFFFFFu));
    return text;
}

void Labels(std::ostream& out, const char* what, const std::vector<std::string>& labels) {
    out << what;
    for (const std::string& label : labels) out << "\t" << label;
    out << "\n";
}

}  // namespace

bool DumpLedgerGraphPage(const CStatisticsLedger& ledger, std::ostream& out) {
    bool any = false;
    if (const CGraphLedgerData* data = ledger.GetGraphData()) {
        any = true;
        // Data without a widget prints the notice, and still counts as a page found.
        if (!ledger.GetGraphWidget()) {
            out << "no graph data\n";
        } else {
            out << "graph\tx " << data->GetLeft() << ".." << data->GetRight() << "\ty " << data->GetBottom() << ".."
                << data->GetTop() << "\n";
            Labels(out, "x labels", data->GetXLabels());
            Labels(out, "y labels", data->GetYLabels());
            for (const SGraphLedgerSeries& series : data->GetSeries()) {
                // The number of points stands before them, so an empty series shows 0.
                out << "series\t" << series.name << "\t" << Hex(series.colour) << "\t" << series.points.size();
                for (const SGraphLedgerPoint& point : series.points) out << "\t" << point.x << "," << point.y;
                out << "\n";
            }
        }
    }
    // The slot number is printed with each pie, so an empty slot shows as a gap in the numbering.
    for (size_t pie = 0; pie < 4; ++pie) {
        const auto* widget = dynamic_cast<const CPieChartLedgerGraphical*>(ledger.GetPieWidget(pie));
        if (!widget) continue;
        any = true;
        out << "pie\t" << pie << "\t" << widget->GetHeading();
        if (const CPieChartObject* drawn = widget->GetPie()) {
            uint16_t rx = 0, ry = 0;
            drawn->GetSize(rx, ry);
            // The size is added to the position: 100,50 with a size of 40 by 30 prints "140,80"
            // and then "40x30".
            out << "\t" << static_cast<int32_t>(drawn->GetPositionX()) + rx << ","
                << static_cast<int32_t>(drawn->GetPositionY()) + ry << "\t" << rx << "x" << ry;
        }
        out << "\n";
        // Slices come from the ledger, not the widget; without a list the pie's heading line
        // stands alone.
        if (const std::vector<SLedgerPieSlice>* slices = ledger.GetPieSlices(pie))
            for (const SLedgerPieSlice& slice : *slices)
                out << "slice\t" << slice.label << "\t" << slice.value << "\t"
                    << Hex(CColor(slice.red, slice.green, slice.blue, slice.alpha)) << "\n";
    }
    if (const auto* rows = dynamic_cast<const CRowLedgerGraphics*>(ledger.GetRowWidget())) {
        any = true;
        for (const CInstantTextBox* box : rows->GetChildren())
            out << "text\t" << box->GetPosition().x << "," << box->GetPosition().y << "\t" << box->GetText() << "\n";
    }
    return any;
}
