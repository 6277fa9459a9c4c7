// Connection strings of the record and hotel databases, as typed into the
// settings file: parsing never fails but with the system's own error, and the
// hotel connection form gives back what it was filled with.
#include "FuzzSupport.h"

#include "hotel/HotelConnectionForm.h"
#include "records/RecordConnection.h"
#include "workspace/EException.h"

using namespace zenotra;

namespace {

bool sameForm(const HotelConnectionForm& a, const HotelConnectionForm& b) {
    return a.engine == b.engine && a.server == b.server && a.port == b.port &&
           a.database == b.database && a.user == b.user && a.password == b.password;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::textOf(data, size);
    try {
        const RecordConnection c = RecordConnection::parse(text, QStringLiteral("/opt/zenotra/"));
        FUZZ_CHECK(!c.qtDriver.isEmpty());
        FUZZ_CHECK(!c.describe().isEmpty());
    } catch (const EException& e) {
        FUZZ_CHECK(!e.message().isEmpty());
    }

    // The form read from a string, written out and read again, is the same form.
    const HotelConnectionForm form = HotelConnectionForm::fromConnectionString(text);
    if (form.server.isEmpty())
        return 0;
    const HotelConnectionForm again =
        HotelConnectionForm::fromConnectionString(form.connectionString());
    FUZZ_CHECK(sameForm(form, again));
    return 0;
}
