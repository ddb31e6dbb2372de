#include "os/StdioFile.h"
#include "tests/TempFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using StdioFileTest = TempFolderTest;

constexpr unsigned kRead = CStdioFile::modeRead | CStdioFile::typeText;
constexpr unsigned kWrite = CStdioFile::modeWrite | CStdioFile::modeCreate | CStdioFile::typeText;

using Lines = std::vector<std::string>;

// The lines, and whether text followed the 0x1A that ended reading.
std::pair<Lines, bool> ReadAllLines(const char* path) {
    CStdioFile file;
    EXPECT_TRUE(file.Open(path, kRead));
    Lines lines;
    CString line("stale");
    while (file.ReadString(line))
        lines.push_back(line.str());
    EXPECT_TRUE(line.IsEmpty()); // the end of the file empties the target
    return {lines, file.TextAfterEnd()};
}

// The same through ReadStrings, which takes the lines of each block on several threads as
// views into the blocks it returns: read once the file has read on to its end and is gone.
std::pair<Lines, bool> ReadAllStrings(const char* path) {
    std::vector<std::string_view> views;
    std::vector<int> times;
    CStdioFile::Blocks blocks;
    bool bTextAfterEnd = false;
    {
        CStdioFile file;
        EXPECT_TRUE(file.Open(path, kRead));
        blocks = file.ReadStrings(
            [&](size_t nLines, size_t nLikely) {
                EXPECT_GE(nLikely, nLines);
                views.resize(nLines);
                times.resize(nLines);
            },
            [&](size_t nLine, std::string_view line) {
                views[nLine] = line;
                ++times[nLine];
            });
        bTextAfterEnd = file.TextAfterEnd();
    }
    EXPECT_EQ(std::count(times.begin(), times.end(), 1), static_cast<long>(times.size()));
    return {Lines(views.begin(), views.end()), bTextAfterEnd};
}

TEST_F(StdioFileTest, ReadsLinesByTextModeRules) {
    struct Case {
        std::string bytes;
        Lines lines;
        bool bTextAfterEnd = false;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nlast", {"a", "last"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"cr\rinside\r\r\n", {"cr\rinside\r"}}, // only the CR before the LF goes
        {"a\nb\x1A"
         "after\nmore\n",
         {"a", "b"},
         true},
        {"a\n\x1A"
         "b\n",
         {"a"},
         true},
        {"\x1A\r\n\x1A"
         "x",
         {},
         true},
        // Old editors end a file with 0x1A, before or after its last line end.
        {"a\r\n\x1A", {"a"}},
        {"a\x1A\r\n\x1A\n", {"a"}},
        {std::string("nul\0byte\n\xFF\xFE\x80\n", 13),
         {std::string("nul\0byte", 8), "\xFF\xFE\x80"}},
    };
    // Each as a short file, read, and after lines enough that the file is mapped.
    const Lines before(70'000, std::string(62, 'p'));
    for (const Lines& first : {Lines{}, before}) {
        std::string head;
        for (const std::string& line : first)
            head += line + "\r\n";
        for (const Case& c : cases) {
            writeFile("f.txt", head + c.bytes);
            Lines lines = first;
            lines.insert(lines.end(), c.lines.begin(), c.lines.end());
            EXPECT_TRUE(ReadAllLines("f.txt") == std::make_pair(lines, c.bTextAfterEnd))
                << testing::PrintToString(c.bytes) << " after " << first.size() << " lines";
            EXPECT_TRUE(ReadAllStrings("f.txt") == std::make_pair(lines, c.bTextAfterEnd))
                << testing::PrintToString(c.bytes) << " after " << first.size() << " lines";
        }
    }
}

TEST_F(StdioFileTest, LinesLongerThanTheReadBlockComeWhole) {
    // A file of 2 MiB is read 256 KiB at a time; one of 8 MiB is mapped whole.
    for (const size_t kFile : {2 * 1024 * 1024, 8 * 1024 * 1024}) {
        const size_t kBlock = kFile / 8;
        const std::string longLine(kBlock + 7, 'x');
        // The CR of a CR LF lands at the end of the second block and the LF at the start of
        // the third.
        const std::string split(2 * kBlock - 1 - (longLine.size() + 2), 'y');
        const std::string head = longLine + "\r\n" + split + "\r\n";
        const std::string last(kFile - head.size(), 'z');
        writeFile("f.txt", head + last);
        const Lines expected{longLine, split, last};
        EXPECT_EQ(ReadAllLines("f.txt").first, expected);
        EXPECT_EQ(ReadAllStrings("f.txt").first, expected);
    }
}

// Blocks of many lines are cut into parts for threads at line ends: each line arrives once,
// whole, with its number, whatever its length and wherever the blocks and parts end.
TEST_F(StdioFileTest, ReadStringsTakesManyLinesAsReadStringDoes) {
    // Read in blocks of 384 KiB, and mapped whole.
    for (const size_t nBytes : {3 * 1024 * 1024, 13 * 1024 * 1024}) {
        std::string bytes;
        for (int i = 0; bytes.size() < nBytes; ++i) {
            bytes +=
                std::string(static_cast<size_t>(i * 7919 % 97), static_cast<char>('a' + i % 26));
            bytes += i % 5 == 0 ? "\n" : i % 3 == 0 ? "\r\r\n" : "\r\n";
            if (i % 100'000 == 0)
                bytes += std::string(300'000, 'L') + "\r\n";
        }
        // Line ends after the 0x1A fill blocks of their own, which must not be the lines'
        // blocks.
        const std::string lineEnds(3 * 1024 * 1024, '\n');
        for (const std::string& end :
             {std::string("last line"), std::string("x\x1A\r\nafter\n"), "x\x1A" + lineEnds}) {
            writeFile("f.txt", bytes + end);
            EXPECT_EQ(ReadAllStrings("f.txt"), ReadAllLines("f.txt"));
        }
    }
}

// KiB of the file at path that this process has mapped in memory.
size_t ResidentKiB(const std::filesystem::path& path) {
    std::ifstream smaps("/proc/self/smaps");
    const std::string name = " " + std::filesystem::absolute(path).string();
    size_t nKiB = 0;
    bool bOfFile = false;
    for (std::string line; std::getline(smaps, line);) {
        // A mapping's line begins with its addresses in lower-case hexadecimal, each of its
        // fields with a capital.
        if (!line.empty() && (std::isdigit(line[0]) || (line[0] >= 'a' && line[0] <= 'f')))
            bOfFile = line.ends_with(name);
        else if (bOfFile && line.starts_with("Rss:"))
            nKiB += std::stoul(line.substr(4));
    }
    return nKiB;
}

// A list of at least nBytes.
std::string LongList(size_t nBytes) {
    std::string bytes;
    while (bytes.size() < nBytes)
        bytes += "a title\r\nhttps://example.com/\r\n";
    return bytes;
}

// f.txt, a long list, opened and its first line read.
void OpenAndReadFirstLine(CStdioFile& file) {
    ASSERT_TRUE(file.Open("f.txt", kRead));
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.str(), "a title");
}

// The check before a save reads the list file's first line: a long file is not read through
// for it.
TEST_F(StdioFileTest, TheFirstLineOfALongFileIsReadWithoutTheRest) {
    const std::string bytes = LongList(16 * 1024 * 1024);
    writeFile("f.txt", bytes);
    CStdioFile file;
    OpenAndReadFirstLine(file);
    // The system may map the cached file a large piece at a time around what is read.
    EXPECT_LT(ResidentKiB("f.txt"), bytes.size() / 1024 / 4);
}

// A mapped file cut by another program while it is read: the read fails, as a read of bytes
// the disk could not give back does, rather than taking zeros for the lines. Cut before the
// rest is read, or between the count of a stretch's lines and their taking, where the lines
// counted are no longer there: no line beyond the count is taken.
TEST_F(StdioFileTest, AMappedFileCutWhileItIsReadFailsTheRead) {
    const std::string bytes = LongList(6 * 1024 * 1024);
    // Cut once this many lines are counted: 0 before the rest is read, then among the first
    // stretch's lines and among the rest's.
    for (const size_t nCutAtLines : {0, 1, 100'000}) {
        SCOPED_TRACE(nCutAtLines);
        writeFile("f.txt", bytes);
        CStdioFile file;
        OpenAndReadFirstLine(file);
        bool bCut = false;
        const auto cutAt = [&](size_t nLines) {
            if (!bCut && nLines >= nCutAtLines)
                std::filesystem::resize_file("f.txt", 19);
            bCut = bCut || nLines >= nCutAtLines;
        };
        cutAt(0);
        size_t nRoom = 0;
        EXPECT_THROW(file.ReadStrings(
                         [&](size_t nLines, size_t) {
                             nRoom = nLines;
                             cutAt(nLines);
                         },
                         [&](size_t nLine, std::string_view) {
                             if (nLine >= nRoom)
                                 throw std::out_of_range("a line past the count");
                         }),
                     CFileException);
        EXPECT_TRUE(bCut);
    }
}

TEST_F(StdioFileTest, WritesLineFeedsAsCrLfAndKeepsOtherBytes) {
    CStdioFile file;
    ASSERT_TRUE(file.Open("out.txt", kWrite));
    file.WriteString("a\nb");
    file.WriteString(CString("\0\r\n", 3));
    file.Close();
    EXPECT_EQ(readFile("out.txt"), std::string("a\r\nb\0\r\r\n", 8));
}

// Many lines are put together in rounds of parts on several threads: every line once, in
// order, after what was written before, and the hash of the writes is that of the file.
TEST_F(StdioFileTest, WriteLinesWritesEveryLineInTextModeAndInOrder) {
    std::vector<CString> lines;
    for (int i = 0; i < 700'000; ++i)
        lines.emplace_back(i % 1000 == 0 ? "" : i % 777 == 0 ? "two\nlines" : std::to_string(i));
    std::string expected = "head\r\n";
    for (const CString& line : lines) {
        for (const char c : line.str())
            expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
        expected += "\r\n";
    }
    CStdioFile file;
    ASSERT_TRUE(file.Open("out.txt", kWrite));
    CContentHash hash;
    file.HashWrites(&hash);
    file.WriteString("head\n");
    file.WriteLines(lines.size(), [&](size_t n) { return std::string_view(lines[n].str()); });
    file.Close();
    EXPECT_TRUE(readFile("out.txt") == expected);
    CContentHash whole;
    whole.Add(expected.data(), expected.size());
    EXPECT_EQ(hash.Value(), whole.Value());
}

TEST_F(StdioFileTest, CreatesMissingFileWithoutShorteningAnExistingOne) {
    constexpr unsigned flags = kRead | CStdioFile::modeCreate | CStdioFile::modeNoTruncate;
    CStdioFile file;
    ASSERT_TRUE(file.Open("new.txt", flags));
    EXPECT_EQ(file.GetFilePath(), CString((m_folder / "new.txt").c_str()));
    file.Close();
    EXPECT_TRUE(std::filesystem::exists("new.txt"));

    writeFile("old.txt", "keep\n");
    ASSERT_TRUE(file.Open("old.txt", flags));
    CString line;
    EXPECT_TRUE(file.ReadString(line));
    file.SeekToBegin();
    EXPECT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, CString("keep"));
    file.Close();
    EXPECT_EQ(readFile("old.txt"), "keep\n");
}

TEST_F(StdioFileTest, FailuresNameTheFileAndTheCause) {
    CStdioFile file;
    CFileException error;
    EXPECT_FALSE(file.Open("missing.txt", kRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    const std::string fullPath = (m_folder / "missing.txt").string();
    EXPECT_EQ(error.m_strFileName.str(), fullPath);
    EXPECT_NE(error.GetErrorMessage().str().find(fullPath), std::string::npos);

    writeFile("plain", "");
    EXPECT_FALSE(file.Open("plain/inside.txt", kWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);

    try {
        CStdioFile::Remove("missing.txt");
        FAIL() << "removing a missing file must raise";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName.str(), fullPath);
    }
    CStdioFile::Remove("plain");
    EXPECT_FALSE(std::filesystem::exists("plain"));
}

TEST_F(StdioFileTest, ReadErrorRaises) {
    CStdioFile file;
    // A regular file whose first bytes, at address 0, cannot be read.
    ASSERT_TRUE(file.Open("/proc/self/mem", kRead));
    CString line;
    EXPECT_THROW(file.ReadString(line), CFileException);
}

// Past its size limit a file is neither read, however far the reading has come (here it grew
// meanwhile), nor written; up to it, both go on.
TEST_F(StdioFileTest, AFilePastItsSizeLimitIsNeitherReadNorWritten) {
    const auto causeOf = [](const auto& f) {
        try {
            f();
        } catch (const CFileException& error) {
            return error.m_cause;
        }
        return CFileException::none;
    };
    // Both files are of 100 bytes.
    const std::string line(99, 'x');
    for (const size_t nLimit : {size_t{100}, size_t{99}}) {
        SCOPED_TRACE(nLimit);
        const bool bFits = nLimit == 100;
        writeFile("f.txt", line + "\n");
        CStdioFile in;
        ASSERT_TRUE(in.Open("f.txt", kRead));
        in.LimitSize(nLimit);
        CString read;
        EXPECT_EQ(causeOf([&] { in.ReadString(read); }),
                  bFits ? CFileException::none : CFileException::tooLarge);
        std::ofstream("f.txt", std::ios::app) << "more\n";
        EXPECT_EQ(causeOf([&] { in.ReadString(read); }), CFileException::tooLarge);

        CStdioFile out;
        ASSERT_TRUE(out.Open("out.txt", kWrite));
        out.LimitSize(nLimit);
        EXPECT_EQ(causeOf([&] {
                      out.WriteString(CString(line.substr(1).c_str()) + "\n");
                      out.Flush();
                  }),
                  bFits ? CFileException::none : CFileException::tooLarge);
        EXPECT_EQ(std::filesystem::file_size("out.txt"), bFits ? 100 : 0);
    }
}

} // namespace
