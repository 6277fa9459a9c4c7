/*
 * Chooses the desktop at build time: Win32 wins when both backends are compiled in, then X11, and
 * otherwise an UnavailableDesktop is returned.
 */
#include "MakeDesktop.h"

#include "transfer/UnavailableDesktop.h"

#ifdef HAVE_ZENOTRA_X11
#include "X11Desktop.h"
#endif
#ifdef HAVE_ZENOTRA_WIN32
#include "Win32Desktop.h"
#endif

namespace zenotra {

std::unique_ptr<Desktop> makeDesktop() {
#if defined(HAVE_ZENOTRA_WIN32)
    return makeWin32Desktop();
#elif defined(HAVE_ZENOTRA_X11)
    return makeX11Desktop();
#else
    return std::make_unique<UnavailableDesktop>();
#endif
}

} // namespace zenotra
