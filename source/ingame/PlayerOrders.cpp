/*
 * Turns an orders file into dated commands and hands them out day by day. ReadPlayerOrders opens
 * the file and gives the reader to ReadPlayerOrderEntries, which checks each top-level key and
 * lets ReadSimOrderDay build one block's commands through the factory. Entries that cannot be used
 * are counted and reading goes on. CPlayerOrderQueue then owns the commands until Take moves out
 * those that are due.
 */
#include "ingame/PlayerOrders.h"

#include <cctype>
#include <cstdint>
#include <utility>

#include "core/DiscFile.h"
#include "core/Exception.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "session/Command.h"
#include "session/CommandRegistry.h"
#include "system/Log.h"

// Counts the dots and the digits since the last dot: "1444.11.11" ends with two dots and two
// digits and passes, while "1444.11" has one dot and "1444..11" meets a dot with no digits before
// it, so both fail.
bool IsOrderDateText(const std::string& text) {
    int32_t parts = 0;
    size_t digits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = 0;
        } else if (c == '-' && i == 0) {
            continue;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 2 && digits > 0;
}

namespace {

// One date's block: its commands in order, up to and with its closing brace.
size_t ReadSimOrderDay(CReader& reader, const CCommandFactory& factory, const CKT7Date& date,
                       std::vector<SPlayerOrder>& orders) {
    size_t skipped = 0;
    while (!reader.AtBlockEnd()) {
        if (!reader.NextToken()) {
            ++skipped;
            continue;
        }
        const std::string key = reader.GetKeyToken().GetString();
        std::unique_ptr<CCommand> command;
        // A command with a value in place of its block is no command.
        if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE))
            command = factory.CreateCommand(reader, reader.GetKeyToken().GetType());
        if (!command) {
            LogLine(LOG_ERROR, "orders", __LINE__) << "Order " << key << " of " << date.ToString() << " in "
                                                      << reader.GetName() << " near line " << reader.GetLine()
                                                      << " is no command: passed over";
            // Passing over the whole block keeps its inner keys from being read as further
            // commands of this day.
            reader.SkipBlock();
            ++skipped;
            continue;
        }
        reader.ReadObject(*command);
        orders.push_back({date, std::move(command)});
    }
    // The closing brace (nothing at the end of the input).
    reader.Advance();
    return skipped;
}

}  // namespace

size_t ReadPlayerOrderEntries(CReader& reader, std::vector<SPlayerOrder>& orders) {
    const CCommandFactory factory;
    size_t skipped = 0;
    while (!reader.AtEndOfFile()) {
        if (!reader.NextToken()) {
            // A lone token or a stray closing brace: taken, so the read moves on.
            if (!reader.AtEndOfFile() && reader.AtBlockEnd()) reader.Advance();
            ++skipped;
            continue;
        }
        const std::string key = reader.GetKeyToken().GetString();
        const bool isBlock = reader.GetValueToken().IsType(TOKEN_OPEN_BRACE);
        if (!isBlock || !IsOrderDateText(key)) {
            LogLine(LOG_ERROR, "orders", __LINE__)
                << "Orders entry " << key << " in " << reader.GetName() << " near line " << reader.GetLine()
                << (isBlock ? " is not a date" : " holds no block") << ": passed over";
            reader.SkipBlock();
            ++skipped;
            continue;
        }
        const CKT7Date date(key);
        skipped += ReadSimOrderDay(reader, factory, date, orders);
    }
    return skipped;
}

// A failure to open arrives as a CException and becomes the false result, with `skipped` left
// unwritten. Problems the reader collected are only logged, and the result stays true.
bool ReadPlayerOrders(const std::string& file, std::vector<SPlayerOrder>& orders, std::string& error,
                          size_t* skipped) {
    try {
        CReader reader(std::make_unique<CTextLexer>(std::make_unique<CDiscFile>(file, CFile::KIND_TEXT, false)), file);
        const size_t passed = ReadPlayerOrderEntries(reader, orders);
        if (skipped) *skipped = passed;
        for (const SReaderError& problem : reader.GetErrors())
            LogLine(LOG_ERROR, "orders", __LINE__) << "Orders " << file << ": " << problem.GetText();
    } catch (const CException& failure) {
        error = "cannot read the orders " + file + ": " + failure.GetDescription();
        return false;
    }
    return true;
}

// m_orders is declared before m_given, so the size comes from the filled member; the parameter has
// already been moved from.
CPlayerOrderQueue::CPlayerOrderQueue(std::vector<SPlayerOrder> orders)
    : m_orders(std::move(orders)), m_given(m_orders.size(), false) {}

// The whole list is scanned at each call, so the file need not be in date order. With orders for
// 1445.3.1 and 1444.11.11, Take on 1445.1.1 gives only the second.
std::vector<std::unique_ptr<CCommand>> CPlayerOrderQueue::Take(const CKT7Date& today) {
    std::vector<std::unique_ptr<CCommand>> due;
    for (size_t index = 0; index < m_orders.size(); ++index) {
        if (m_given[index] || today < m_orders[index].date) continue;
        // Moving the command out leaves a null pointer in its slot; this flag keeps a later call
        // from handing that out.
        m_given[index] = true;
        ++m_taken;
        due.push_back(std::move(m_orders[index].command));
    }
    return due;
}
