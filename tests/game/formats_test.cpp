// The game's files as bytes, without a disk: what reading and writing agree on.
#include "PlayerFile.h"
#include "RecordsFile.h"
#include "SetupFile.h"
#include "SongListFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TEST(SetupFormat, WhatIsWrittenReadsBackTheSame) {
    SetupValues extremes{-2147483647 - 1, 2147483647, 255, true, true, true, 0, 255, true};
    SetupValues mixed{1024, 768, 16, true, false, true, 7, 0, false};
    for (const SetupValues& v : {SetupValues{}, extremes, mixed}) {
        const std::string text = SerializeSetup(v);
        const SetupParse back = ParseSetup(text);
        ASSERT_EQ(back.outcome, SetupParse::kRead);
        EXPECT_EQ(back.values.ScreenWidth, v.ScreenWidth);
        EXPECT_EQ(back.values.ScreenHeight, v.ScreenHeight);
        EXPECT_EQ(back.values.ColorDepth, v.ColorDepth);
        EXPECT_EQ(back.values.FullScreen, v.FullScreen);
        EXPECT_EQ(back.values.VSync, v.VSync);
        EXPECT_EQ(back.values.Shadows, v.Shadows);
        EXPECT_EQ(back.values.MusicVolume, v.MusicVolume);
        EXPECT_EQ(back.values.SoundVolume, v.SoundVolume);
        EXPECT_EQ(back.values.DeveloperMode, v.DeveloperMode);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
    }
    EXPECT_EQ(SerializeSetup(SetupValues{}).size(), 217u) << "the defaults' file";
}

TEST(SetupFormat, OutcomesOfTheHeaderAndTheNumbers) {
    const std::string good = SerializeSetup(SetupValues{});
    EXPECT_EQ(ParseSetup("").outcome, SetupParse::kWrongHeader);
    EXPECT_EQ(ParseSetup("_brenox game_ \r\n").outcome, SetupParse::kWrongHeader);
    EXPECT_EQ(ParseSetup("_brenox game_").outcome, SetupParse::kRead) << "a header alone: the rest reads as 0";
    std::string bad = good;
    bad.replace(bad.find("600"), 3, "6OO");
    EXPECT_EQ(ParseSetup(bad).outcome, SetupParse::kBadNumber);
}

TEST(RecordsFormat, ATableIsTheFirst1080BytesWrittenBackAsTheyWere) {
    std::string file(1200, '\0');
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7);
    EXPECT_FALSE(ParseRecords(file.substr(0, 1079)));
    const auto table = ParseRecords(file);
    ASSERT_TRUE(table);
    EXPECT_EQ(SerializeRecords(*table), file.substr(0, 1080));
    const RecordsTable defaults = DefaultRecords();
    for (std::size_t n = 1; n <= 10; ++n) {
        EXPECT_EQ(RecordName(defaults, n), "\xC8\xE3\xF0\xEE\xEA");
        EXPECT_EQ(RecordScore(defaults, n), 0u);
    }
}

TEST(RecordsFormat, EnteringAResultMovesTheRestDownWhole) {
    RecordsTable t = DefaultRecords();
    for (std::size_t n = 1; n <= 10; ++n) SetRecord(t, n, "p" + std::to_string(n), static_cast<std::uint32_t>(100 - n));
    InsertRecord(t, 3, std::string(150, 'x'), 4000000000u);
    EXPECT_EQ(RecordName(t, 3), std::string(100, 'x')) << "a name is cut to 100";
    EXPECT_EQ(RecordScore(t, 3), 4000000000u);
    EXPECT_EQ(RecordName(t, 2), "p2");
    EXPECT_EQ(RecordName(t, 4), "p3");
    EXPECT_EQ(RecordName(t, 10), "p9") << "the tenth left";
    InsertRecord(t, 10, "last", 1);
    EXPECT_EQ(RecordName(t, 10), "last");
    EXPECT_EQ(RecordName(t, 9), "p8");
}

TEST(SongListFormat, WrittenListsReadBackAndShortOnesLeaveTheRestEmpty) {
    SongList songs;
    for (int n = 0; n < kSongCount; ++n) songs[static_cast<std::size_t>(n)] = {"f" + std::to_string(n) + ".mid", " T\r" + std::to_string(n) + " "};
    const SongList back = ParseSongList(SerializeSongList(songs));
    for (std::size_t n = 0; n < songs.size(); ++n) {
        EXPECT_EQ(back[n].File, songs[n].File);
        EXPECT_EQ(back[n].Title, songs[n].Title);
    }
    const SongList short_list = ParseSongList("a.mid\nA\r\nb.mid");
    EXPECT_EQ(short_list[0].Title, "A");
    EXPECT_EQ(short_list[1].File, "b.mid");
    EXPECT_EQ(short_list[1].Title, "");
    EXPECT_EQ(short_list[49].File, "");
}

TEST(PlayerFormat, TheFirstLineCutTo100) {
    const struct {
        std::string file, name;
    } cases[] = {{"Name\r\nsecond\r\n", "Name"}, {"Name\n", "Name"},  {"Name", "Name"},
                 {"Name\r", "Name\r"},            {"", ""},            {std::string(150, 'y') + "\r\n", std::string(100, 'y')},
                 {" \tspaced \r\n", " \tspaced "}};
    for (const auto& c : cases) EXPECT_EQ(ParsePlayerName(c.file), c.name) << c.file;
    EXPECT_EQ(SerializePlayerName("Name"), "Name\r\n");
}

} // namespace
