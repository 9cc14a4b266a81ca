#include "window/win32/program_request.h"

#include <windows.h>

#include <string>

namespace {

// The text of --help or --version, laid out for where it goes.
std::string RequestedText(ProgramRequest request, UsageLayout layout) {
    return request == ProgramRequest::Usage ? UsageText(LUMICURVE_PROGRAM_NAME, layout)
                                            : VersionText(LUMICURVE_PROGRAM_NAME);
}

// Writes `text` with Windows' line ends; false when it cannot.
bool WriteLines(HANDLE output, const std::string& text) {
    std::string lines;
    for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    DWORD written = 0;
    return WriteFile(output, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) != 0;
}

}  // namespace

// The message box's proportional font wraps the text itself: paragraphs, not columns.
void ShowRequested(ProgramRequest request) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE && GetFileType(output) != FILE_TYPE_UNKNOWN &&
        WriteLines(output, RequestedText(request, UsageLayout::Columns))) {
        return;
    }
    MessageBoxA(nullptr, RequestedText(request, UsageLayout::Paragraphs).c_str(), LUMICURVE_PROGRAM_NAME,
                MB_OK | MB_ICONINFORMATION);
}

