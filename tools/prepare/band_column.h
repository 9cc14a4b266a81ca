// The Band column of a line of a comma-separated export.
#pragma once

#include <string_view>

// The text of the fifth comma-separated field, without the line end. Commas inside a quoted field
// do not separate (a doubled quote inside quotes stands for one quote character). A line with
// fewer than five fields has no band: `found` is then false.
std::string_view BandColumn(std::string_view line, bool& found);

// The line without its "\n" or "\r\n" end: the viewer reads CRLF files as text files.
std::string_view WithoutLineEnd(std::string_view line);
