#include "MakeDesktop.h"

#include "transfer/UnavailableDesktop.h"

#ifdef HAVE_ZENOTRA_X11
#include "X11Desktop.h"
#endif

namespace zenotra {

std::unique_ptr<Desktop> makeDesktop() {
#ifdef HAVE_ZENOTRA_X11
    return makeX11Desktop();
#else
    return std::make_unique<UnavailableDesktop>();
#endif
}

} // namespace zenotra
