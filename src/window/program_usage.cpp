/*
 * Decides from the command line whether the usage, the version or the viewer is wanted, and builds
 * the text for the first two. RequestOf keeps nothing, so it can be asked before any start-up has
 * run. UsageText strings together paragraphs, items with a lead and continuations of items, which
 * all go through Flowed; there the caller's layout decides whether lines are padded and broken or
 * left for a window to wrap. Band codes and option forms come from the start-up modules, so the
 * usage follows those by itself.
 */
#include "window/program_usage.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "startup/command_line.h"
#include "startup/option_words.h"

namespace {

struct InputUse {
    const char* input;
    const char* use;
};

// Text only: nothing here binds a key, so a handler that changes needs its entry changed by hand.
constexpr InputUse KeysAndMouse[] = {
    {"right-button drag", "pans the plot"},
    {"left click twice", "zooms to the rectangle between the clicks (a right press in between cancels)"},
    {"R / Z", "zoom out / in about the centre"},
    {"wheel", "a notch up zooms in (as Z), down zooms out (as R), about the pointer"},
    {"arrows", "move the view by a tenth of its width or height (with Shift: by half)"},
    {"Home", "returns to the first view"},
    {"Backspace", "steps back through the views before"},
    {"J", "switches the time labels between dates and Julian Dates"},
    {"T", "with a period: switches between the phase view and the time view"},
    {"O", "with the middle button held: highlights the observer read off; otherwise clears"},
    {"L", "shows or hides the legend"},
    {"K", "starts the sweep along the first series (again: re-centres it)"},
    {"+ / -", "doubles / halves the sweep's speed"},
    {"S", "stops the sweep and keeps its view"},
    {"B / H", "doubles / halves the join gap of the first series (with Shift: of the others)"},
    {"C", "steps the series colours"},
    {"F", "fainter-thans: as detections, limit marks, hidden, in the same view"},
    {"D", "discrepant observations: as the others, grey, hidden, in the same view"},
    {"E", "switches the error bars on and off"},
    {"P", "saves the picture as STAR_view_N.png beside the star's files"},
    {"F5", "reads the star's files again and keeps the view"},
    {"middle button held", "shows the date and magnitude of the nearest observation"},
    {"F1", "ends the program"},
};

constexpr std::size_t LineWidth = 79;
constexpr std::size_t EntryIndent = 17;
// Leads have two blanks before them and at least one after: "middle button held" (18) takes 21
// columns and fits. An input of 20 characters or more would push its first line right of the
// others.
constexpr std::size_t KeyIndent = 22;

std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// `parts` one after the other after `lead`. In columns, filled into lines that end before
// LineWidth, the words in a column `indent` blanks in; as paragraphs, one line for the window to
// fill, the lead followed by a colon.
std::string Flowed(UsageLayout layout, const std::string& lead, std::size_t indent,
                   const std::vector<std::vector<std::string>>& parts) {
    const bool columns = layout == UsageLayout::Columns;
    std::string line = columns || lead.empty() ? lead : lead + ":";
    // Text begins at `indent`, or one blank after a lead too long for it: "  STAR" (6) is padded
    // to 17. As paragraphs nothing is padded.
    line.resize(columns ? std::max(indent, lead.empty() ? 0 : lead.size() + 1) : line.size(), ' ');
    const std::size_t start = line.size();
    std::string text;
    for (const std::vector<std::string>& words : parts) {
        for (const std::string& word : words) {
            // A line may fill LineWidth exactly: at 70 characters a word of 8 still fits (70 + 1 +
            // 8 = 79), one of 9 moves down. The test against `start` keeps an overlong first word
            // from leaving a line without text above it.
            if (columns && line.size() > start && line.size() + 1 + word.size() > LineWidth) {
                text += line + "\n";
                line = std::string(indent, ' ');
            }
            // Padding already ends in a blank, so the first word of a column gets none; after a
            // paragraph's lead, as in "STAR:", one is added.
            if (line.size() > (columns ? start : 0) && line.back() != ' ') line += ' ';
            line += word;
        }
    }
    return text + line + "\n";
}

// Slot 0 is left out. The comma is joined to the last code because Flowed would set a blank before
// it as a word of its own; back() needs at least one slot after 0.
std::vector<std::string> BandCodes() {
    std::vector<std::string> codes;
    for (int slot = 1; slot < BandSlotCount; ++slot) codes.emplace_back(BandTable.slots[slot]);
    codes.back() += ',';
    return codes;
}

std::vector<std::string> OptionList() {
    // A form is handed to Flowed as one word, so one with a blank inside would not be broken over
    // two lines.
    std::vector<std::string> forms = OptionForms();
    forms.back() += ';';
    return forms;
}

// Blanks alone give an empty string: the first erase takes everything, and npos + 1 wraps to 0 in
// the second. Tabs are kept. `text` must not be null.
std::string Trimmed(const char* text) {
    std::string trimmed = text;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    return trimmed;
}

}  // namespace

ProgramRequest RequestOf(const char* commandLine) {
    // The whole line has to match, case included: "--help SS_Cyg" and "--HELP" both go to the
    // viewer.
    const std::string request = Trimmed(commandLine);
    if (request == "--help" || request == "-h") return ProgramRequest::Usage;
    if (request == "--version") return ProgramRequest::Version;
    return ProgramRequest::View;
}

std::string UsageText(const char* programName, UsageLayout layout) {
    const std::string name = programName;
    const std::string entry = layout == UsageLayout::Columns ? "  " : "";
    auto paragraph = [layout](const char* text) { return Flowed(layout, "", 0, {WordsOf(text)}); };
    auto item = [&](const char* lead, const std::vector<std::vector<std::string>>& parts) {
        return Flowed(layout, entry + lead, EntryIndent, parts);
    };
    auto more = [layout](const std::vector<std::vector<std::string>>& parts) {
        return Flowed(layout, "", EntryIndent, parts);
    };
    // These two lines bypass Flowed and keep their breaks in both layouts. Both prefixes of the
    // second are seven characters, as wide as "usage: ".
    std::string text = "usage: " + name + " [Filter=BAND] [STAR | FILE] [OPTION...]\n" + (entry.empty() ? "   or: " : "       ") + name +
                       " --help | --version\n";
    text += paragraph("Shows the light curve of a variable star from its AAVSO exports STAR_1, STAR_2, ... (up to "
                      "STAR_1024), read from the folder the program runs in; without STAR, the default star "
                      "Quillstar88.");
    text += item("STAR", {WordsOf("the star name as its files are named; a folder may lead to them (data/SS_Cyg).")});
    text += item("FILE", {WordsOf("a path to one of the star's files (.../SS_Cyg_2) opens the star from the file's "
                                  "folder; any other file is read alone as the first series. Blanks in a path need "
                                  "no quotes.")});
    text += item("Filter=BAND", {WordsOf("keeps, in the first file only, the observations of the band:")});
    text += more({BandCodes(), WordsOf("in any case; a value beginning with VIS chooses the visual estimates.")});
    text += item("OPTION", {WordsOf("after the star name or the path, in any case:")});
    text += more({OptionList(), WordsOf("any other word names a further band of the first file.")});
    text += paragraph("A file dropped onto the window opens as FILE does, with the same band and options; F5 then "
                      "reads it again.");
    text += "\nKeys and mouse:\n";
    for (const InputUse& key : KeysAndMouse) text += Flowed(layout, entry + key.input, KeyIndent, {WordsOf(key.use)});
    return text;
}

std::string VersionText(const char* programName) { return std::string(programName) + " " + LUMICURVE_VERSION + "\n"; }
