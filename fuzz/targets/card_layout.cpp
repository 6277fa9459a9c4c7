// The registration card layout file (Forms/RegCard.frx), which the clerk may
// edit or replace: any bytes either load or are refused with a reason, and a
// layout once written reads back as written.
#include "FuzzSupport.h"

#include "printing/CardLayout.h"

using namespace zenotra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CardLayout layout;
    QString error;
    bool foreign = false;
    if (!CardLayout::fromJson(fuzz::bytesOf(data, size), layout, error, foreign)) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    for (int b = 0; b < int(layout.bands.size()); ++b) {
        layout.bandTop(b);
        for (int i = 0; i < int(layout.bands.at(b).items.size()); ++i)
            layout.pageRect(b, i);
    }
    // What the program writes it reads again, and from then on unchanged.
    CardLayout once;
    FUZZ_CHECK(CardLayout::fromJson(layout.toJson(), once, error, foreign));
    CardLayout twice;
    FUZZ_CHECK(CardLayout::fromJson(once.toJson(), twice, error, foreign));
    FUZZ_CHECK(once == twice);
    return 0;
}
