// The tests' own model of an export line's columns, apart from the program's: the line split at
// every comma outside quotes, up to its line end, the quotes kept in the fields' text.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> CommaFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '\n') break;
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}
