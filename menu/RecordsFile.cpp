#include "RecordsFile.h"

#include "cp1251.h"

#include <algorithm>
#include <cstring>

using namespace cp1251::literals;

namespace {

constexpr std::size_t kNameBytes = 100, kScoreOffset = 104;

std::uint8_t* Entry(RecordsTable& t, std::size_t n) { return t.data() + (n - 1) * kRecordSize; }
const std::uint8_t* Entry(const RecordsTable& t, std::size_t n) { return t.data() + (n - 1) * kRecordSize; }

} // namespace

std::optional<RecordsTable> ParseRecords(std::string_view bytes) {
    if (bytes.size() < kRecordsFileSize) return std::nullopt;
    RecordsTable table;
    std::memcpy(table.data(), bytes.data(), kRecordsFileSize);
    return table;
}

std::string SerializeRecords(const RecordsTable& table) {
    return std::string(reinterpret_cast<const char*>(table.data()), table.size());
}

RecordsTable DefaultRecords() {
    RecordsTable table{};
    for (std::size_t n = 1; n <= kRecordCount; ++n) SetRecord(table, n, "Игрок"_w1251.view(), 0);
    return table;
}

std::string RecordName(const RecordsTable& table, std::size_t n) {
    const std::uint8_t* e = Entry(table, n);
    const std::size_t length = std::min<std::size_t>(e[0], kNameBytes);
    return std::string(reinterpret_cast<const char*>(e + 1), length);
}

std::uint32_t RecordScore(const RecordsTable& table, std::size_t n) {
    const std::uint8_t* s = Entry(table, n) + kScoreOffset;
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

void SetRecord(RecordsTable& table, std::size_t n, std::string_view name, std::uint32_t score) {
    std::uint8_t* e = Entry(table, n);
    const std::size_t length = std::min(name.size(), kNameBytes);
    e[0] = static_cast<std::uint8_t>(length);
    std::memcpy(e + 1, name.data(), length);
    for (std::size_t i = 0; i < 4; ++i) e[kScoreOffset + i] = static_cast<std::uint8_t>(score >> (8 * i));
}

void InsertRecord(RecordsTable& table, std::size_t n, std::string_view name, std::uint32_t score) {
    if (n < kRecordCount) std::memmove(Entry(table, n + 1), Entry(table, n), (kRecordCount - n) * kRecordSize);
    SetRecord(table, n, name, score);
}
