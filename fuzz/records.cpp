// Any bytes as "records.qur": a table is its first 1080 bytes, written back unchanged; entries
// read and enter without touching bytes outside their own.
#include "RecordsFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<RecordsTable> table = ParseRecords(bytes);
    if (table.has_value() != (size >= kRecordsFileSize)) std::abort();
    if (!table) return 0;
    if (SerializeRecords(*table) != bytes.substr(0, kRecordsFileSize)) std::abort();
    for (std::size_t n = 1; n <= kRecordCount; ++n)
        if (RecordName(*table, n).size() > 100) std::abort();
    // A result from the bytes after the table, entered at a place the first byte picks.
    const std::string_view rest = bytes.substr(kRecordsFileSize);
    const std::size_t place = data[0] % kRecordCount + 1;
    const std::uint32_t score = RecordScore(*table, kRecordCount);
    const RecordsTable before = *table;
    InsertRecord(*table, place, rest, score);
    if (RecordName(*table, place) != rest.substr(0, 100) || RecordScore(*table, place) != score) std::abort();
    for (std::size_t n = place + 1; n <= kRecordCount; ++n) // the rest moved down whole
        if (std::memcmp(table->data() + (n - 1) * kRecordSize, before.data() + (n - 2) * kRecordSize, kRecordSize) != 0)
            std::abort();
    return 0;
}
