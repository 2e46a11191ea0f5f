#include "TextReader.h"
#include "in_process.h"
#include "u_Songs.h"

namespace {

TEST(TextReader, IntegersSkipBlanksAndLineEndsAndTheRestOfTheirLine) {
    auto in = files::TextReader::FromText("  \r\n\r\n\t 800 wide\r\n-12\n+7 \nnext line\n2147483647\n-2147483648");
    EXPECT_EQ(in.ReadInt(), 800);
    EXPECT_EQ(in.ReadInt(), -12);
    EXPECT_EQ(in.ReadInt(), 7);
    EXPECT_EQ(in.ReadLine(), "next line") << "the rest of the +7 line was skipped, not this one";
    EXPECT_EQ(in.ReadInt(), 2147483647);
    EXPECT_EQ(in.ReadInt(), -2147483647 - 1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.ReadInt(), 0) << "past the end";
    EXPECT_EQ(in.ReadLine(), "");
}

TEST(TextReader, OnlyWholeSignedDecimalRunsAreNumbers) {
    const struct {
        const char* run;
        bool ok;
        std::int32_t value;
    } cases[] = {{"0", true, 0},        {"-0", true, 0},        {"0800", true, 800},
                 {"+5", true, 5},       {"800px", false, 0},    {"-", false, 0},
                 {"+", false, 0},       {"+-5", false, 0},      {"--5", false, 0},
                 {"2147483648", false, 0}, {"-2147483649", false, 0}, {"1e3", false, 0},
                 {"0x10", false, 0},    {"", false, 0}};
    for (const auto& c : cases) {
        std::int32_t v = -99;
        EXPECT_EQ(files::ParseInt32(c.run, v), c.ok) << c.run;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.run;
        }
    }
}

TEST(TextReader, LinesEndAtLfAndKeepEverythingElse) {
    auto in = files::TextReader::FromText("  spaced  \r\nbare\ncr\rinside\r\n\r\nlast");
    EXPECT_EQ(in.ReadLine(), "  spaced  ");
    EXPECT_EQ(in.ReadLine(), "bare");
    EXPECT_EQ(in.ReadLine(), "cr\rinside");
    EXPECT_EQ(in.ReadLine(), "");
    EXPECT_EQ(in.ReadLine(), "last") << "a last line without its line end";
    EXPECT_TRUE(in.AtEnd());
}

class SongList : public InProcess {};

// "fN.mid" and "T N" for melodies 0 to count - 1.
std::string ListOf(int count, const std::string& eol = "\r\n") {
    std::string list;
    for (int n = 0; n < count; ++n)
        list += "f" + std::to_string(n) + ".mid" + eol + "T " + std::to_string(n) + eol;
    return list;
}

TEST_F(SongList, CrLfAndLfListsLoadAlike) {
    for (const std::string& list : {ListOf(50), ListOf(50, "\n")}) {
        Write("Data/List.txt", list);
        LoadSongList();
        EXPECT_EQ(Songs[0].File, "f0.mid");
        EXPECT_EQ(Songs[0].Title, "T 0");
        EXPECT_EQ(Songs[49].File, "f49.mid");
        EXPECT_EQ(Songs[49].Title, "T 49");
    }
}

TEST_F(SongList, AShortListLeavesTheRestEmptyAndTextsStayWhole) {
    const std::string long_title(300, 'x');
    std::string list = "a.mid\r\n  Spaced title  \r\nb.mid\r\n" + long_title + "\r\n";
    for (int n = 2; n < 30; ++n) list += "f" + std::to_string(n) + "\r\nT\r\n";
    list.resize(list.size() - 2); // the 60th line has no line end
    Write("Data/List.txt", list);
    for (auto& s : Songs) s = {"stale", "stale"};
    LoadSongList();
    EXPECT_EQ(Songs[0].Title, "  Spaced title  ");
    EXPECT_EQ(Songs[1].Title, long_title);
    EXPECT_EQ(Songs[29].File, "f29");
    EXPECT_EQ(Songs[29].Title, "T");
    for (int n = 30; n < 50; ++n) {
        EXPECT_EQ(Songs[static_cast<std::size_t>(n)].File, "") << n;
        EXPECT_EQ(Songs[static_cast<std::size_t>(n)].Title, "") << n;
    }
}

TEST_F(SongList, LinesAfterTheHundredthAreIgnored) {
    Write("Data/List.txt", ListOf(51));
    LoadSongList();
    EXPECT_EQ(Songs[49].File, "f49.mid");
    EXPECT_EQ(Songs[49].Title, "T 49");
}

} // namespace
