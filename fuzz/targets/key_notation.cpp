// The key notation of transfer templates and before/after sequences, typed by
// hand into the settings: any text gives key presses (problems are reported,
// never fatal), and text escaped for the notation types exactly itself.
#include "FuzzSupport.h"

#include "transfer/KeyNotation.h"

using namespace zenotra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::textOf(data, size);
    const QList<KeyStroke> strokes = KeyNotation::parse(text, nullptr);
    for (const KeyStroke& s : strokes)
        FUZZ_CHECK(s.key.has_value() != (s.character != 0));
    KeyNotation::namedKey(text);

    const QList<KeyStroke> typed = KeyNotation::parse(KeyNotation::escape(text), nullptr);
    QList<KeyStroke> expected;
    for (const uint c : text.toUcs4()) {
        if (c < 0x20 || c == 0x7F)
            continue; // no key produces a control character
        KeyStroke s;
        s.character = char32_t(c);
        expected.append(s);
    }
    FUZZ_CHECK(typed == expected);
    return 0;
}
