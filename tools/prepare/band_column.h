// The Band column of a line of an export as the viewer reads that line.
#pragma once

#include <string_view>

// The viewer's BandColumn of a line as read from the export's bytes: the line end ("\n" or
// "\r\n") is dropped first, as the viewer's text-mode line channel drops the CR of a CRLF end.
std::string_view ExportBandColumn(std::string_view line, bool& found);

// The line without its "\n" or "\r\n" end: the viewer reads CRLF files as text files.
std::string_view WithoutLineEnd(std::string_view line);
