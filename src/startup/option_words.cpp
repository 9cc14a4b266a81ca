#include "startup/option_words.h"

#include <cctype>
#include <cstddef>

#include "data/julian_date.h"
#include "data/number_scan.h"
#include "startup/command_line.h"

namespace {

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool ReadFainter(const std::string& value, ViewOptions& options) {
    const std::string word = UpperCase(value);
    if (word == "MARK") options.fainter = FainterShown::Marked;
    if (word == "HIDE") options.fainter = FainterShown::Hidden;
    return word == "MARK" || word == "HIDE";
}

bool ReadDiscrepant(const std::string& value, ViewOptions& options) {
    const std::string word = UpperCase(value);
    if (word == "GREY") options.discrepant = DiscrepantShown::Grey;
    if (word == "HIDE") options.discrepant = DiscrepantShown::Hidden;
    return word == "GREY" || word == "HIDE";
}

bool ReadErrors(const std::string& value, ViewOptions& options) {
    options.errorBars = UpperCase(value) == "ON";
    return options.errorBars;
}

bool ReadLegend(const std::string& value, ViewOptions& options) {
    options.legend = UpperCase(value) == "ON";
    return options.legend;
}

bool ReadLabels(const std::string& value, ViewOptions& options) {
    const bool julian = UpperCase(value) == "JD";
    if (julian) options.timeLabels = TimeLabels::JulianDate;
    return julian;
}

// One code or several joined by "+"; none of them empty.
bool ReadObserver(const std::string& value, ViewOptions& options) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = value.find('+', start);
        const std::string code = value.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (code.empty()) return false;
        codes.push_back(code);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    options.observers.insert(options.observers.end(), codes.begin(), codes.end());
    return true;
}

bool ReadPeriod(const std::string& value, ViewOptions& options) {
    double period = 0.0;
    if (!ReadUserDecimal(value, false, period) || !(period > 0.0)) return false;
    options.periodGiven = true;
    options.period = period;
    return true;
}

bool ReadEpoch(const std::string& value, ViewOptions& options) {
    double epoch = 0.0;
    if (!ReadJulianDate(value, epoch)) return false;
    options.epochGiven = true;
    options.epoch = epoch;
    return true;
}

struct OptionRule {
    const char* name;  // upper case
    const char* message;
    bool (*read)(const std::string& value, ViewOptions& options);
    const char* form;  // as the usage shows it
};

constexpr OptionRule OptionRules[] = {
    {"FAINTER", "Please, give \"Fainter=mark\" or \"Fainter=hide\" !", ReadFainter, "Fainter=mark|hide"},
    {"DISCREPANT", "Please, give \"Discrepant=grey\" or \"Discrepant=hide\" !", ReadDiscrepant,
     "Discrepant=grey|hide"},
    {"ERRORS", "Please, give \"Errors=on\" !", ReadErrors, "Errors=on"},
    {"LEGEND", "Please, give \"Legend=on\" !", ReadLegend, "Legend=on"},
    {"LABELS", "Please, give \"Labels=jd\" !", ReadLabels, "Labels=jd"},
    {"OBSERVER", "Please, give an observer code, \"Observer=ABC\" for instance !", ReadObserver,
     "Observer=CODE[+CODE...]"},
    {"PERIOD", "Please, give a period in days, \"Period=0.5\" for instance !", ReadPeriod, "Period=DAYS"},
    {"EPOCH", "Please, give an epoch as a Julian Date, \"Epoch=2459945.5\" for instance !", ReadEpoch,
     "Epoch=JD"},
};

// The band option, which counts only before the star name: after it, it is left alone.
constexpr char BandOptionName[] = "FILTER";

const OptionRule* RuleNamed(const std::string& name) {
    const std::string upper = UpperCase(name);
    for (const OptionRule& rule : OptionRules) {
        if (upper == rule.name) return &rule;
    }
    return nullptr;
}

bool IsOptionName(const std::string& name) { return RuleNamed(name) != nullptr || UpperCase(name) == BandOptionName; }

// The options whose value is a number. The command line splits at commas as at blanks, so a
// decimal comma ("Period=7,3") leaves the option a whole number and a word of digits after it; no
// band begins with a digit, so such a word is taken for the rest of the value, which is refused.
bool CutByADecimalComma(const OptionRule& rule, const std::vector<std::string>& words, std::size_t next) {
    const std::string name = rule.name;
    const bool number = name == "PERIOD" || name == "EPOCH";
    return number && next < words.size() && IsDecimalDigit(words[next][0]);
}

// An option word: its name, and its value after the "=", which may stand in the same word or in the
// next one or two, as "Name=value", "Name= value", "Name =value" or "Name = value". `next` is the
// index of the word after it. False for a word with no "=" in it or after it, or one of no option's
// name.
bool ReadOptionWord(const std::vector<std::string>& words, std::size_t& next, std::string& name, std::string& value) {
    const std::string& word = words[next];
    const std::size_t equals = word.find('=');
    name = word.substr(0, equals);
    if (!IsOptionName(name)) return false;
    ++next;
    if (equals != std::string::npos) {
        value = word.substr(equals + 1);
    } else if (next < words.size() && words[next][0] == '=') {
        value = words[next++].substr(1);
    } else {
        return false;
    }
    if (value.empty() && next < words.size() && words[next].find('=') == std::string::npos) value = words[next++];
    return true;
}

// A word of no option's name names a further band of the first file, by the rule of the band option.
bool ReadBandWord(const std::string& word, ViewOptions& options, std::string& message) {
    char code[BandSlotSize];
    if (BandCodeOfWord(word.c_str(), code) < 0) {
        message = "Please, give a known filter in place of \"" + word + "\", \"B\" for instance !";
        return false;
    }
    options.bands.emplace_back(code);
    return true;
}

}  // namespace

bool ReadOptionWords(const std::vector<std::string>& words, ViewOptions& options, std::string& message,
                     bool* unknownBand) {
    if (unknownBand != nullptr) *unknownBand = false;
    std::size_t next = 0;
    while (next < words.size()) {
        std::string name, value;
        const std::size_t at = next;
        const bool optionWord = ReadOptionWord(words, next, name, value);
        const OptionRule* rule = RuleNamed(name);
        if (rule != nullptr && !(optionWord && rule->read(value, options) && !CutByADecimalComma(*rule, words, next))) {
            message = rule->message;
            return false;
        }
        if (next == at) {
            // No option's name: a band of the first file, or, with an "=", a word left alone.
            if (words[at].find('=') == std::string::npos && !ReadBandWord(words[at], options, message)) {
                if (unknownBand != nullptr) *unknownBand = true;
                return false;
            }
            ++next;
        }
    }
    return true;
}

std::vector<std::string> OptionForms() {
    std::vector<std::string> forms;
    for (const OptionRule& rule : OptionRules) forms.emplace_back(rule.form);
    return forms;
}
