/*
 * Writes small files into a temporary folder, reads them back through the line channel and
 * compares the text, the length and the continuation mark of the reads with what is expected. The
 * channel is one stream shared by all calls, so most tests open, read until length 0 and close, in
 * that order. ReadFileBytes makes that whole round for given bytes, while other tests take the
 * steps singly to check names, standard input, writing and a change of file between reads. On
 * Windows the C library's text mode supplies the expected reads for one more test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/line_channel.h"
#include "support/test_files.h"

namespace {

// What one read gave. `length` is what the channel reported and need not be the size of `text`: a
// cut line has 254 characters and length 255, and an empty line comes as a blank and a newline
// with length 1.
struct Read {
    std::string text;
    int32_t length;
    bool continues;
    bool operator==(const Read& o) const { return text == o.text && length == o.length && continues == o.continues; }
};

// GoogleTest finds this by the type's namespace, so it must stay beside Read. Newlines, carriage
// returns and NULs are spelled out, since failures here often differ in just these.
void PrintTo(const Read& r, std::ostream* out) {
    *out << "{\"";
    for (char c : r.text) {
        if (c == '\n') *out << "\\n";
        else if (c == '\r') *out << "\\r";
        else if (c == '\0') *out << "\\0";
        else *out << c;
    }
    *out << "\", " << r.length << (r.continues ? ", continues}" : "}");
}

// Returns the channel's own answer, 0 for opened and 1 for refused. The name is copied because the
// channel takes a writable buffer, and the length is a local because it is passed by reference.
int32_t Open(const std::string& name, int32_t mode = ChannelOpenRead) {
    std::string text = name;
    int32_t length = static_cast<int32_t>(text.size());
    return LineChannel(text.data(), length, mode);
}

void Close() {
    char unused[1] = "";
    int32_t length = 0;
    LineChannel(unused, length, ChannelClose);
}

// A test line that held this byte would seem to end there, so no test's bytes may contain it.
constexpr char Untouched = '\x7f';

// Every read of the channel until it reports length 0. The buffer is filled with a byte that no
// test line holds, so that the text written is everything before it, less the terminating NUL:
// an embedded NUL stays visible.
std::vector<Read> ReadAll() {
    std::vector<Read> reads;
    for (;;) {
        char text[ChannelBufferSize];
        // The buffer is filled again before each read, so text left from the read before cannot
        // pass for new text.
        std::memset(text, Untouched, sizeof text);
        // Starting from -1 shows that the channel itself set the 0 that ends the loop.
        int32_t length = -1;
        EXPECT_EQ(LineChannel(text, length, ChannelReadLine), 0);
        if (length == 0) {
            EXPECT_EQ(text[0], Untouched) << "the end of input leaves the caller's text untouched";
            return reads;
        }
        // `size` counts the terminating NUL: "b\n" gives 3 and a text of 2 characters. Searching
        // for the filler instead of using strlen keeps lines with a NUL inside whole.
        std::size_t size = static_cast<std::size_t>(std::find(text, text + sizeof text, Untouched) - text);
        EXPECT_TRUE(size > 0 && text[size - 1] == '\0') << "the text is terminated";
        // The continuation mark is asked for straight after its read, before the next read can
        // change it. The test on `size` keeps the subtraction from wrapping round when nothing was
        // written.
        reads.push_back({std::string(text, size > 0 ? size - 1 : 0), length, ChannelLineContinues()});
        // Ends the loop if the channel never reports the end. The largest input here has fewer
        // than 6,000 lines.
        if (reads.size() > 10000) return reads;
    }
}

// The channel is closed before `folder` goes out of scope, so the file is no longer open when its
// folder is given up.
std::vector<Read> ReadFileBytes(const std::string& bytes) {
    TempFolder folder;
    folder.Write("lines", bytes);
    EXPECT_EQ(Open(folder.File("lines")), 0);
    std::vector<Read> reads = ReadAll();
    Close();
    return reads;
}

struct ChannelCase {
    const char* name;
    std::string bytes;
    std::vector<Read> reads;
};

// The repeating alphabet makes a piece taken from the wrong offset visible, which a run of one
// letter would not.
const std::string Letters300 = [] {
    std::string s;
    for (int k = 0; k < 300; ++k) s += static_cast<char>('a' + k % 26);
    return s;
}();

// A read takes up to 256 characters and keeps 254 columns. For 300 letters the first read takes 0
// to 255, drops the last two and reports 255; the second has 44 letters and the newline, 45. A tab
// fills up to the next multiple of eight, so "a", tab, "b" becomes a, seven blanks, b and newline,
// 10 in all. After 250 letters a tab leads to column 256, past the limit: the text stops at 250
// and the length is 256.
std::vector<ChannelCase> ChannelCases() {
    // A read of a single character, newline or not, is expected as a blank and a newline with
    // length 1. Inputs with a NUL need their size given, 12 here, or the string would end at the
    // first one. The literal after \x1a is split because e and f would otherwise be read as
    // further hex digits.
    return {
        {"EmptyLineIsABlankAndNewline", "a\n\nb\n", {{"a\n", 2, false}, {" \n", 1, false}, {"b\n", 2, false}}},
        {"OneCharacterWithoutNewlineAlsoBecomesABlank", "ab\nc", {{"ab\n", 3, false}, {" \n", 1, false}}},
        {"TabAtColumnOneReachesColumnEight", "a\tb\n", {{"a       b\n", 10, false}}},
        {"TabAtColumnZeroIsEightBlanks", "\tx\n", {{"        x\n", 10, false}}},
        {"TabsAfterEightColumns", "12345678\t9\tz\n", {{"12345678        9       z\n", 26, false}}},
        {"LineOf300ComesInTwoPieces", Letters300 + "\n",
         {{Letters300.substr(0, 254), 255, true}, {Letters300.substr(256) + "\n", 45, false}}},
        {"LineOf255AndNewlineIsOneReadCutTo254", Letters300.substr(0, 255) + "\nx\n",
         {{Letters300.substr(0, 254), 255, false}, {"x\n", 2, false}}},
        // 256 characters fill a read; the newline alone is the next read, a one-character line.
        {"LineOf256LeavesItsNewlineToTheNextRead", Letters300.substr(0, 256) + "\n",
         {{Letters300.substr(0, 254), 255, true}, {" \n", 1, false}}},
        {"LineOf256AtTheEndOfTheFileDoesNotContinue", Letters300.substr(0, 256),
         {{Letters300.substr(0, 254), 255, false}}},
        {"TabThatCrossesColumn254IsNotWritten", std::string(250, 'a') + "\tb\n", {{std::string(250, 'a'), 256, false}}},
        {"CrLfReadsAsLf", "12 3\r\n45 6\r\n", {{"12 3\n", 5, false}, {"45 6\n", 5, false}}},
        {"EmptyCrLfLineIsABlankAndNewline", "a\r\n\r\nb\r\n", {{"a\n", 2, false}, {" \n", 1, false}, {"b\n", 2, false}}},
        {"LoneCarriageReturnIsAnOrdinaryCharacter", "a\rb\nc\r\r\n", {{"a\rb\n", 4, false}, {"c\r\n", 3, false}}},
        {"CarriageReturnAtTheEndOfTheFileStays", "ab\r", {{"ab\r", 3, false}}},
        {"CtrlZEndsTheInput", "ab\ncd\x1a" "ef\ngh\n", {{"ab\n", 3, false}, {"cd", 2, false}}},
        {"NulIsACharacterAndDoesNotEndTheInput", std::string("a\0b\n\0\n\0z\ncd\n", 12),
         {{std::string("a\0b\n", 4), 4, false}, {std::string("\0\n", 2), 2, false}, {std::string("\0z\n", 3), 3, false},
          {"cd\n", 3, false}}},
        {"EmptyFileEndsAtOnce", "", {}},
        {"LastLineWithoutNewline", "12 3\n45", {{"12 3\n", 5, false}, {"45", 2, false}}},
    };
}

TEST(LineChannel, ReadsFilesAsTheContractSays) {
    for (const ChannelCase& c : ChannelCases()) {
        EXPECT_EQ(ReadFileBytes(c.bytes), c.reads) << c.name;
    }
}

TEST(LineChannel, LongLineComesInPiecesOf256AndOnlyTheLastEndsTheLine) {
    std::string line(10000, 'q');
    std::vector<Read> reads = ReadFileBytes(line + "\nlast\n");
    // Stops the test on a wrong count, since the checks below index up to reads[40].
    ASSERT_EQ(reads.size(), 40u + 1u);  // ceil(10001 / 256) pieces, then "last"
    for (std::size_t k = 0; k + 1 < 40; ++k) {
        EXPECT_EQ(reads[k].length, 255) << k;
        EXPECT_TRUE(reads[k].continues) << k;
    }
    // 39 full pieces take 9,984 characters, which leaves 16 letters and the newline: length 17.
    EXPECT_EQ(reads[39], (Read{std::string(10000 - 39 * 256, 'q') + "\n", 10000 - 39 * 256 + 1, false}));
    EXPECT_EQ(reads[40], (Read{"last\n", 5, false}));
}

// The read-ahead works in blocks; a CR LF pair cut by a block boundary still reads as LF, and no
// line is lost or altered at any boundary.
TEST(LineChannel, CrLfAcrossBlockBoundariesReadsAsLf) {
    std::string bytes;
    std::vector<Read> expected;
    for (int k = 0; bytes.size() < 300000; ++k) {
        // The changing number of commas moves the CR LF pairs to ever different offsets. Lines
        // stay near 100 characters at most, so each fits one read uncut, and none is a single
        // character: k = 0 gives "0x", read as "0x\n" with length 3.
        std::string line = std::to_string(k) + std::string(static_cast<std::size_t>(k % 97), ',') + "x";
        bytes += line + "\r\n";
        expected.push_back({line + "\n", static_cast<int32_t>(line.size() + 1), false});
    }
    EXPECT_EQ(ReadFileBytes(bytes), expected);
}

TEST(LineChannel, NameEndsAtTheFirstBlankOrAfterLength) {
    TempFolder folder;
    folder.Write("star_1", "1 2\n");
    // This works only while the temporary folder's own path holds no blank, for the name would end
    // there.
    EXPECT_EQ(Open(folder.File("star_1") + " and more words"), 0);
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{"1 2\n", 4, false}}));
    Close();

    std::string name = folder.File("star_1") + "23";
    // The string ends in "star_123" but the length stops before "23", so star_1 is opened without
    // any blank to end the name.
    int32_t length = static_cast<int32_t>(name.size()) - 2;
    EXPECT_EQ(LineChannel(name.data(), length, ChannelOpenRead), 0);
    Close();
    EXPECT_EQ(Open(folder.File("star_2")), 1);
    EXPECT_EQ(Open(" " + folder.File("star_1")), 1) << "a leading blank gives an empty name";
}

// The loader's names are files by their whole name: a folder's blank is part of it, and the
// length is bounded as for mode 1 ("STDIN" is a file too: StdinIsTheExactNameOnly).
TEST(LineChannel, AFileIsOpenedByItsWholeName) {
    TempFolder folder;
    fs::create_directory(folder.path() / "my data");
    folder.Write("my data/star_1", "1 2\n");
    // A name cut at its blank would open this file instead, and the text read below would show it.
    folder.Write("my", "not this one\n");
    ASSERT_EQ(OpenChannelFile(folder.File("my data/star_1").c_str()), 0);
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{"1 2\n", 4, false}}));
    Close();

    EXPECT_EQ(OpenChannelFile(folder.File("my data/star_2").c_str()), 1);
#ifndef _WIN32
    // Windows drops a trailing blank from every file name.
    EXPECT_EQ(OpenChannelFile((folder.File("my data/star_1") + " ").c_str()), 1) << "a trailing blank is part of the name";
#endif
    EXPECT_EQ(OpenChannelFile(std::string(5000, 'n').c_str()), 1);
    EXPECT_EQ(ReadAll(), std::vector<Read>{}) << "a refused name leaves no stream to read";
}

TEST(LineChannel, NamesOf260CharactersOrMoreAreRefused) {
    TempFolder folder;
    folder.Write("f", "1 2\n");
    // The same file through ever longer names ("./" does not change the file named).
    std::string base = folder.File("f");
    // "./" is added until the name has 258 or 259 characters, depending on whether the folder's
    // path is of even or odd length. The two further "./" below make it 262 or 263, so the limit
    // of 260 lies between the two names.
    std::string dots;
    while (base.size() + dots.size() < 258) dots += "./";
    std::string longName = folder.File(dots + "f");
    ASSERT_LT(longName.size(), 260u);
#ifndef _WIN32
    EXPECT_EQ(Open(longName), 0) << "a name below 260 characters is opened";
    Close();
#endif
    std::string tooLong = folder.File(dots + "././f");
    ASSERT_GE(tooLong.size(), 260u);
    EXPECT_EQ(Open(tooLong), 1);
    EXPECT_EQ(ReadAll(), std::vector<Read>{}) << "a refused name leaves no stream to read";
    EXPECT_EQ(Open(std::string(5000, 'n')), 1);
}

TEST(LineChannel, StdinIsTheExactNameOnly) {
    TempFolder folder;
    folder.Write("input", "from standard input\n");
    // Points the process's standard input at a file; "rb" keeps Windows from translating its
    // bytes. It stays so afterwards, so a test that needs standard input has to redirect it
    // itself.
    ASSERT_NE(std::freopen(folder.File("input").c_str(), "rb", stdin), nullptr);
    EXPECT_EQ(Open("STDIN"), 0);
    EXPECT_EQ(ChannelFileBytes(), 0) << "the size of standard input is not known";
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{"from standard input\n", 20, false}}));
    Close();

    // With a blank or an underscore after it, the same letters name a file.
    fs::path before = fs::current_path();
    // A bare "STDIN" can name a file only in the current folder. From here until the old folder is
    // restored only EXPECT is used, because a failing ASSERT would return and leave the process in
    // the temporary folder.
    fs::current_path(folder.path());
    folder.Write("STDIN", "file named STDIN\n");
    EXPECT_EQ(Open("STDIN more"), 0);
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{"file named STDIN\n", 17, false}}));
    Close();
    // The loader's whole names are files only: the five letters alone name one too.
    EXPECT_EQ(OpenChannelFile("STDIN"), 0);
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{"file named STDIN\n", 17, false}}));
    Close();
    // No such file exists yet, so the refusal shows that the name was not taken for standard
    // input; once written, the same name opens.
    EXPECT_EQ(Open("STDIN_1"), 1);
    folder.Write("STDIN_1", "numbered\n");
    EXPECT_EQ(Open("STDIN_1"), 0);
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{"numbered\n", 9, false}}));
    Close();
    fs::current_path(before);
}

TEST(LineChannel, WritesTextUnchangedAndIgnoresOtherModes) {
    TempFolder folder;
    std::string name = folder.File("out");
    ASSERT_EQ(Open(name, ChannelOpenWrite), 0);
    char first[] = "first ";
    char second[] = "second\n";
    int32_t length = 99;
    EXPECT_EQ(LineChannel(first, length, ChannelWriteLine), 0);
    EXPECT_EQ(LineChannel(second, length, ChannelWriteLine), 0);
    // Modes 0 and 6 return 0 and write nothing: had either written its text, "second" would be
    // read back more than once.
    EXPECT_EQ(LineChannel(second, length, 0), 0);
    EXPECT_EQ(LineChannel(second, length, 6), 0);
    EXPECT_EQ(length, 99) << "modes that do not read leave the length alone";
    Close();
    ASSERT_EQ(Open(name), 0);
    // The channel adds no newline of its own, so the two writes join into one line of 6 + 7 = 13
    // characters.
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{"first second\n", 13, false}}));
    Close();
    EXPECT_EQ(ReadAll(), std::vector<Read>{}) << "a read after a close finds nothing";
}

TEST(LineChannel, OpeningAnotherFileStartsItsOwnLines) {
    TempFolder folder;
    folder.Write("a", "a1\na2\n");
    folder.Write("b", "b1\n");
    ASSERT_EQ(Open(folder.File("a")), 0);
    EXPECT_EQ(ChannelFileBytes(), 6);
    char text[ChannelBufferSize];
    int32_t length = 0;
    // Takes only the first of two lines, so "a2" is still unread when b is opened without a close.
    LineChannel(text, length, ChannelReadLine);
    EXPECT_STREQ(text, "a1\n");
    ASSERT_EQ(Open(folder.File("b")), 0);
    EXPECT_EQ(ChannelFileBytes(), 3) << "the size is the open file's";
    // A failed open also gives up the file that was open before, so the size falls to 0 rather
    // than staying at b's 3.
    EXPECT_EQ(Open(folder.File("missing")), 1);
    EXPECT_EQ(ChannelFileBytes(), 0) << "no file, no size";
    ASSERT_EQ(Open(folder.File("b")), 0);
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{"b1\n", 3, false}})) << "nothing read ahead from a is left";
    Close();
}

#ifdef _WIN32
// On Windows the platform's own text mode is the reference: every read of the channel equals what
// fgets with 257 bytes gives on the same file opened with "r", cut to 254 columns (no tabs here).
TEST(LineChannel, ReadsAsWindowsTextModeDoes) {
    std::string bytes = "a\r\nb\rc\r\n\r\n\r\rd\n" + Letters300 + "\r\n" + std::string(256, 'e') + "\r\n" +
                        std::string(255, 'f') + "\r\nend\r\x1a" "after\r\n";
    for (std::size_t k = 0; k < 70000; ++k) bytes += (k % 13 == 0) ? "\r\n" : (k % 29 == 0 ? "\r" : "g");
    bytes += "\r\nlast\x1atail";

    TempFolder folder;
    folder.Write("text", bytes);
    std::vector<Read> fromTextMode;
    std::FILE* file = std::fopen(folder.File("text").c_str(), "r");
    ASSERT_NE(file, nullptr);
    // fgets leaves room for the NUL, so this buffer gives pieces of up to ChannelReadSize
    // characters, as the channel's reads do.
    char raw[ChannelReadSize + 1];
    while (std::fgets(raw, sizeof raw, file) != nullptr) {
        std::string piece(raw);
        // Turns an fgets piece into the channel's form. The 256 letters e come as a full piece
        // without a newline: text of 254, length 255, continued; their newline follows alone as a
        // blank and a newline. The 255 letters f and their newline fill a piece too, but it ends
        // in a newline and so does not continue.
        std::string text = piece.size() == 1 ? " \n" : piece.substr(0, ChannelLineColumns);
        int32_t length = piece.size() == 1 ? 1 : static_cast<int32_t>(piece.size() > 254 ? 255 : piece.size());
        bool cut = piece.size() == ChannelReadSize && piece.back() != '\n';
        fromTextMode.push_back({text, length, cut});
    }
    std::fclose(file);
    // A piece that fills a read continues its line unless the input ends right after it.
    if (!fromTextMode.empty()) fromTextMode.back().continues = false;

    ASSERT_EQ(Open(folder.File("text")), 0);
    EXPECT_EQ(ReadAll(), fromTextMode);
    Close();
}
#endif

}  // namespace
