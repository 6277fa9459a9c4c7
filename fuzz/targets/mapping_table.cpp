// The mapping files of the transfer (PostInfo2.cfg, KimlikAktar2.cfg), edited
// by hand or left by older versions: any bytes make a table, and a table
// written and read again stays the table it was.
#include "FuzzSupport.h"

#include "transfer/MappingTable.h"

using namespace zenotra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MappingTable read = MappingTable::fromBytes(fuzz::bytesOf(data, size));
    for (const MappingRow& row : read.rows()) {
        FUZZ_CHECK(!row.name.contains(u'\n'));
        MappingTable::pathOfCell(row.cell);
        FUZZ_CHECK(read.indexOf(row.name) >= 0);
    }
    // What was written once is the file's own form: from then on writing and
    // reading change nothing.
    const MappingTable once = MappingTable::fromBytes(read.toBytes());
    const MappingTable twice = MappingTable::fromBytes(once.toBytes());
    FUZZ_CHECK(once == twice);
    FUZZ_CHECK(once.toBytes() == twice.toBytes());
    return 0;
}
