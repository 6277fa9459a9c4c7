// The copy-data block a second start sends the running copy: any bytes are
// judged complete, incomplete or invalid without reading past them; a complete
// block is exactly the encoding of the path it gives, and no prefix of it is
// complete.
#include "FuzzSupport.h"

#include "shell/HandOffPayload.h"

using namespace zenotra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray received = fuzz::bytesOf(data, size);
    QString path;
    const HandOffPayload::Check check = HandOffPayload::decode(received, &path);
    if (check == HandOffPayload::Check::Complete) {
        FUZZ_CHECK(HandOffPayload::encode(path) == received);
        // A few cuts: each decode reads the whole prefix.
        for (const qsizetype cut :
             {qsizetype(0), qsizetype(3), qsizetype(4), received.size() / 2, received.size() - 1})
            FUZZ_CHECK(HandOffPayload::decode(received.left(cut), nullptr) ==
                       HandOffPayload::Check::Incomplete);
    }
    if (check == HandOffPayload::Check::Incomplete)
        FUZZ_CHECK(received.size() <
                   HandOffPayload::countBytes + qsizetype(HandOffPayload::maxBytes));

    // The input's UTF-16 code units as a path: a well-formed one without NUL
    // that fits goes through unchanged, any other is refused.
    const QString units(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    QString back;
    const HandOffPayload::Check again =
        HandOffPayload::decode(HandOffPayload::encode(units), &back);
    const bool fits = 2 * units.size() + 2 <= qsizetype(HandOffPayload::maxBytes);
    const bool wellFormed = units.isValidUtf16() && !units.contains(QChar(0));
    if (fits && wellFormed) {
        FUZZ_CHECK(again == HandOffPayload::Check::Complete);
        FUZZ_CHECK(back == units);
    } else {
        FUZZ_CHECK(again == HandOffPayload::Check::Invalid);
    }
    return 0;
}
