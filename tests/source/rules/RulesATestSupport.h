#pragma once
// Shared set-up of the culture, religion, advisor type and government tests:
// the modifier definitions, a text database of the test's own keys, a country
// look-up over a few tags, and log lines split by channel.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Culture.h"
#include "rules/ModifierDefinitions.h"
#include "support/LogCapture.h"
#include "system/Log.h"

// Log lines as "<file>:<line> <text>".
struct SRulesLog {
    std::vector<std::string> setup;
    std::vector<std::string> error;
    std::vector<std::string> other;

    void Take(const CLogCapture& capture) {
        for (const SCapturedLogLine& line : capture.Lines()) {
            const std::string text = line.file + ":" + std::to_string(line.line) + " " + line.text;
            if (line.channel == LOG_SETUP)
                setup.push_back(text);
            else if (line.channel == LOG_ERROR || line.channel == LOG_OSTREVAINE_ERROR)
                error.push_back(text);
            else
                other.push_back(text);
        }
    }
};

class CRulesATest : public ::testing::Test {
protected:
    void SetUp() override {
        InitModifierDefinitions();
        SetCountryTagFinder([](std::string_view text) {
            static const std::map<std::string, int32_t> tags = {{"OST", 1}, {"VEL", 2}, {"TAM", 3}};
            std::string upper(text.substr(0, 3));
            for (char& c : upper) c = UpperAscii(c);
            const auto it = tags.find(upper);
            return it == tags.end() ? CCountryTag() : CCountryTag(it->first, it->second);
        });
    }
    void TearDown() override { SetCountryTagFinder(nullptr); }

    // Runs `load` over the text with the log captured into `log`.
    template <class F>
    void Capture(F&& load) {
        CLogCapture capture;
        load();
        log.Take(capture);
    }

    SRulesLog log;
};
