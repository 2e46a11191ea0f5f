// "records.qur" as bytes: ten entries of 108 bytes, 1080 in all, no header. An entry is a length
// byte, 100 name bytes, three loose bytes and a little-endian 32-bit score; bytes nobody reads
// are kept as they were.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr std::size_t kRecordCount = 10, kRecordSize = 108, kRecordsFileSize = kRecordCount * kRecordSize;

using RecordsTable = std::array<std::uint8_t, kRecordsFileSize>;

// The table a file holds: its first 1080 bytes; nullopt for a shorter file (the game's run-time
// error 100).
std::optional<RecordsTable> ParseRecords(std::string_view bytes);
std::string SerializeRecords(const RecordsTable& table);

// Ten entries "Игрок" with 0, every other byte 0.
RecordsTable DefaultRecords();

// Entry n, 1 to 10. A name length above 100 comes only from a file the game did not write: it
// reads as 100.
std::string RecordName(const RecordsTable& table, std::size_t n);
std::uint32_t RecordScore(const RecordsTable& table, std::size_t n);
// Only the length byte, the name's own characters (at most 100) and the score change.
void SetRecord(RecordsTable& table, std::size_t n, std::string_view name, std::uint32_t score);
// Enters a result at place n, moving the entries below it down whole; the tenth leaves.
void InsertRecord(RecordsTable& table, std::size_t n, std::string_view name, std::uint32_t score);
