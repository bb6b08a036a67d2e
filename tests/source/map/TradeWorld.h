#pragma once
// The province tests' strip world with a trade management installed, the
// trade message types, and helpers to read a trade block from text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "map/CenterOfTrade.h"
#include "map/TradeManagement.h"
#include "rules/Defines.h"
#include "source/map/ProvinceWorld.h"

class CTradeWorld : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        Read("COTGAIN = { }\r\nCOTREMOVE = { }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        m_trade = std::make_unique<CTradeManagement>();
        SetTradeManagement(m_trade.get());
    }

    void TearDown() override {
        SetTradeManagement(nullptr);
        m_trade.reset();
        DestroyNullCenter();
        DestroyDefines();
        CProvinceWorld::TearDown();
    }

public:
    // A management read from the text of a trade block.
    static std::unique_ptr<CTradeManagement> ReadTrade(const std::string& text) {
        auto trade = std::make_unique<CTradeManagement>();
        CInput input = CInput::Text(text, "save.txt");
        trade->Read(*input);
        return trade;
    }
    // The defines with one economy value changed (raw thousandths).
    static void SetEconomyValue(size_t index, int32_t raw) {
        std::string list = "economy = {";
        for (size_t i = 0; i < CDefines::kEconomyCount; ++i) {
            const int32_t value = i == index ? raw : GetDefines()->GetEconomyValue(i).GetRaw();
            const int32_t magnitude = std::abs(value);
            list += std::string(value < 0 ? " -" : " ") + std::to_string(magnitude / 1000) + "." +
                    std::to_string(1000 + magnitude % 1000).substr(1);
        }
        Read(list + " }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        ASSERT_EQ(GetDefines()->GetEconomyValue(index).GetRaw(), raw);
    }
    static int32_t CountLogLines(const CLogCapture& capture, const std::string& part) {
        int32_t n = 0;
        for (const SCapturedLogLine& line : capture.Lines()) n += line.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<CTradeManagement> m_trade;
};
